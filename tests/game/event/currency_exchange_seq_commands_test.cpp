// The currency exchange's sequence commands: both openers give 1, and the busy poll stays 0 when
// nothing could open (no coin held, no field for the gain window).
#include <gtest/gtest.h>

#include "game/command/sequence/seq_command_handlers.h"
#include "game/menu/town/coin_exchange.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(CurrencyExchangeSeqCommands, OpenersAnswerOneAndTheBusyPollFollowsTheExchange) {
    test::PlayDataRootFixture fixture;
    test::SeqCommandHarness seq;
    EXPECT_EQ(seq.Run(seq_cmd::IsCurrencyExchangeBusyCmd, {}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::OpenCurrencyExchangeCmd, {}), 1);  // no coin: nothing opens
    EXPECT_EQ(seq.Run(seq_cmd::IsCurrencyExchangeBusyCmd, {}), 0);
    EXPECT_EQ(seq.Run(seq_cmd::OpenCurrencyGetCmd, {}), 1);  // no field: no window
    EXPECT_EQ(seq.Run(seq_cmd::IsCurrencyExchangeBusyCmd, {}), 0);
    EXPECT_EQ(GetCoinExchangeState().running, 0);
}

}  // namespace
}  // namespace vesk
