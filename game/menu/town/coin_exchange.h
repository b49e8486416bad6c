// The exchange of the coin item "isk9010" into kingdom currency at 3,000 a coin, through general
// windows: a number window asks how many coins, a message confirms them, and a later message
// shows the currency gained and applies it. While a window of the exchange is up the exchange is
// running (sequences poll it); however a window of it closes, its close ends or continues the
// flow, so the running flag never outlives the windows. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kCoinExchangeRate = 3000;

struct COIN_EXCHANGE_STATE {
    uint32_t count = 0;  // coins being exchanged
    uint32_t rate = 0;  // currency per coin while an exchange is open
    uint8_t running = 0;
};
const COIN_EXCHANGE_STATE& GetCoinExchangeState();

// Asks how many of the held coins to exchange; true with no coin held (nothing opens), false when
// the window could not open.
bool StartCoinExchange();
// Shows the currency the stored coins give and applies it when the window closes; false without
// a field or when the window could not open.
bool ShowKingdomCurrencyGain();

// The currency after a gain of count x rate, computed in 64 bits: never below 0, capped at
// 9,999,999.
int32_t AddCoinExchangeGain(int32_t currency, uint32_t count, uint32_t rate);

}  // namespace vesk
