// The coin exchange's windows and its running state (see coin_exchange.h).
#include "game/menu/town/coin_exchange.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace coin_exchange_detail {

using varo::operator""_h;

// Runs the exchange as a chain of general windows whose close callbacks carry it forward, with the
// count and rate kept in one shared state between them. StartCoinExchange sets the rate and opens
// the number window; its answer stores the count and opens the confirmation, whose close raises a
// map flag and queues a trigger command. ShowKingdomCurrencyGain is a separate, later entry that
// needs the count and rate still stored. No coin or currency moves until its message closes.
constexpr uint32_t kCoinItem = "isk9010"_h;
constexpr uint32_t kAfterFlag = "tmp_isk9010_after_flg"_h;
constexpr uint32_t kTalkFlag = "tmp_qsb121_talk_flg"_h;
// The quest whose progress decides whether a cancelled exchange sets the talk flag.
constexpr int32_t kTalkQuestKind = 0;
constexpr uint32_t kTalkQuestIndex = 450;

COIN_EXCHANGE_STATE g_state;

uint32_t HeldCoins() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->inventoryStatus.GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(kCoinItem), false, false)
                           : 0u;
}

// Opened, and up: a window the screen's script gave no layer never closes, so it never answers.
bool OpenWindow(const GENERAL_WINDOW_REQUEST& request) {
    if (!OpenGeneralWindow(request)) return false;
    const CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    return screen != nullptr && screen->IsWindowOpen();
}

// Leaves the count alone; ApplyCoinExchange sets that back to 0 itself.
void EndExchange() {
    g_state.running = 0;
    g_state.rate = 0;
}

void CheckEqualizer() {
    if (GameDataTableSet* data = GetGameDataContainer()) data->partyStatus.CheckEqualizerPick();
}

// Takes `count` coins off their stacks, one stack after another.
void RemoveCoins(uint32_t count) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    CGDDInventoryStatus& inventory = data->inventoryStatus;
    const uint32_t id = CGDDInventoryStatus::ResolveUniqueItem(kCoinItem);
    while (count > 0) {
        const ItemHandle handle = inventory.FindFirstHandleOfItem(id);
        // The total is taken before and after each removal, since one stack may hold fewer coins
        // than asked: wanting 5, a drop from 7 to 4 leaves 2 for the next round. A total that does
        // not fall ends the loop, which could otherwise run for ever.
        const uint32_t before = inventory.GetItemCount(id, false, false);
        if (!handle || !inventory.RemoveItem(handle, count)) break;
        const uint32_t after = inventory.GetItemCount(id, false, false);
        if (after >= before) break;
        count -= std::min(count, before - after);
    }
}

void ApplyCoinExchange(int32_t, void*) {
    SetTempMapBitFlag(&kAfterFlag, 0);
    const int32_t before = GetKingdomPoints();
    // AddKingdomPoints is given a difference, so the capped sum is turned back into one: at
    // 9,990,000 with 5 coins at 3,000 the sum stops at 9,999,999 and 9,999 is added. This has to
    // run before the count and rate are cleared below.
    AddKingdomPoints(AddCoinExchangeGain(before, g_state.count, g_state.rate) - before);
    RemoveCoins(g_state.count);
    g_state.count = 0;
    EndExchange();
    CheckEqualizer();
}

void OnCoinExchangeConfirmed(int32_t, void*) {
    SetTempMapBitFlag(&kAfterFlag, 1);
    CheckEqualizer();
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, 11, "para_ns00150"_h, 0);
    // The running flag alone drops here: the count and rate are kept because
    // ShowKingdomCurrencyGain and ApplyCoinExchange still read them.
    g_state.running = 0;
}

void OnCoinExchangeCount(int32_t count, void*) {
    if (count > 0) {
        GENERAL_WINDOW_MSG message;
        message.head.textId = 21;
        message.head.values[0] = kCoinItem;
        message.head.values[1] = static_cast<uint32_t>(count);
        message.head.scriptName = "j0002"_h;
        message.head.scriptNumber = 2.0f;
        message.head.closeCallback = &OnCoinExchangeConfirmed;
        message.backResult = 1;
        g_state.count = static_cast<uint32_t>(count);
        GENERAL_WINDOW_REQUEST request;
        request.message = &message;
        // A confirmation that cannot open would leave the exchange running for ever.
        if (OpenWindow(request)) return;
    }
    // Reached with a count of 0 or less, and when the confirmation did not come up.
    EndExchange();
    GameDataTableSet* data = GetGameDataContainer();
    const uint8_t progress = data != nullptr ? data->questStatus.GetQuestPhase(kTalkQuestKind, kTalkQuestIndex) : 0;
    if (progress == 2 || progress == 3) SetTempMapBitFlag(&kTalkFlag, 1);
}

}  // namespace coin_exchange_detail

using namespace coin_exchange_detail;

const COIN_EXCHANGE_STATE& GetCoinExchangeState() {
    return g_state;
}

int32_t AddCoinExchangeGain(int32_t currency, uint32_t count, uint32_t rate) {
    // Widened before multiplying: 1,000,000 coins at 3,000 make 3,000,000,000, more than an
    // int32_t holds.
    const int64_t sum = int64_t{currency} + int64_t{count} * int64_t{rate};
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMoneyMax));
}

bool StartCoinExchange() {
    const uint32_t held = HeldCoins();
    if (held == 0) return true;
    GENERAL_WINDOW_NUM number;
    number.head.textId = 102;
    number.head.values[0] = "sysmes_kg_exchange"_h;
    number.head.values[1] = kCoinItem;
    number.head.values[2] = 1;
    number.head.closeCallback = &OnCoinExchangeCount;
    number.scriptValueA = "sysmes_get_total_kg"_h;
    number.scriptValueB = "sys_currency_kg"_h;
    number.minimum = 1;
    number.maximum = held;
    number.scriptValueC = kCoinExchangeRate;
    number.scriptByte = 8;
    // Rate and flag are set before the window opens, so its close callback finds them in place; a
    // failed open takes both back.
    g_state.rate = kCoinExchangeRate;
    g_state.running = 1;
    GENERAL_WINDOW_REQUEST request;
    request.number = &number;
    if (OpenWindow(request)) return true;
    EndExchange();
    return false;
}

bool ShowKingdomCurrencyGain() {
    if (GetScnGameWorld() == nullptr) return false;
    GENERAL_WINDOW_MSG message;
    message.head.textId = 29;
    message.head.values[0] = "sysmes_kg_get"_h;
    // Counted from 0, so the message shows the gain and not the new balance: 5 coins give 15,000.
    message.head.values[1] = static_cast<uint32_t>(AddCoinExchangeGain(0, g_state.count, g_state.rate));
    message.head.values[2] = 2;
    message.head.scriptName = "j0002"_h;
    message.head.scriptNumber = 2.0f;
    message.head.closeCallback = &ApplyCoinExchange;
    message.backResult = 1;
    g_state.running = 1;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    if (OpenWindow(request)) return true;
    g_state.running = 0;
    return false;
}

}  // namespace vesk
