/*
 * Checks that a sequence command number leads to the right handler, first in the two sorted entry
 * arrays and then through the links built over them. The links are shared global state:
 * SetupMainSeqCommands hangs the main table under the engine's root link, and
 * SetupBattleSeqCommands makes the battle link lead on to the link it is given. They therefore
 * have to be reset between tests. The last test needs no tables: it calls handlers directly and
 * tells a refusal from a handled answer of 0.
 */
#include "game/command/sequence/seq_command_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/foundation/seq/seq_context.h"
#include "engine/object/dispatch_sort.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/map/map_refresh.h"

namespace vesk {
namespace {

using varo::DispatchKeyOrder;

class SeqCommandTablesTest : public testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so the check that nothing binds before set-up
    // holds whichever test ran before it.
    void TearDown() override { ResetSeqCommandTables(); }
};

TEST_F(SeqCommandTablesTest, EntriesAscendBySignedIdAndEveryIdIsFound) {
    struct Table {
        const varo::SequenceCommandEntry* entries;
        uint32_t count;
        int32_t first;
        int32_t last;
    };
    // The last two numbers are the lowest and highest id of each array, so a command added at
    // either end needs them changed here.
    const Table tables[] = {{GetMainSeqCommandEntries(), kMainSeqCommandCount, 2000, 19900},
                            {GetBattleSeqCommandEntries(), kBattleSeqCommandCount, 30000, 30201}};
    for (const Table& t : tables) {
        // Ids are compared as signed numbers although the entry stores them unsigned; the lookups
        // and the sort below use the same order.
        EXPECT_TRUE(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(t.entries, t.count));
        EXPECT_EQ(static_cast<int32_t>(t.entries[0].number), t.first);
        EXPECT_EQ(static_cast<int32_t>(t.entries[t.count - 1].number), t.last);
        std::set<uint32_t> ids;
        for (uint32_t i = 0; i < t.count; ++i) {
            const varo::SequenceCommandEntry& e = t.entries[i];
            ids.insert(e.number);
            ASSERT_NE(e.handler, nullptr) << e.number;
            EXPECT_EQ(FindSeqCommand(static_cast<int32_t>(e.number), t.entries, t.count, nullptr), e.handler);
            // Compares addresses, so the search has to land on this very row and not just on one
            // with the same handler.
            EXPECT_EQ(varo::FindDispatchRow<DispatchKeyOrder::kSigned>(t.entries, t.count, e.number), &e);
        }
        EXPECT_EQ(ids.size(), t.count);  // no id twice
        // A second sort leaves the sorted array as it is.
        std::vector<varo::SequenceCommandEntry> copy(t.entries, t.entries + t.count);
        varo::SortDispatchRows<DispatchKeyOrder::kSigned>(copy.data(), t.count);
        // Comparing the numbers is enough to show the order, since no id appears twice.
        for (uint32_t i = 0; i < t.count; ++i) EXPECT_EQ(copy[i].number, t.entries[i].number);
    }
    // Ids of several commands that share one handler.
    EXPECT_EQ(FindSeqCommand(10451, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr),
              &seq_cmd::AlwaysTrueCmd);
    // 10451 and 19900 lead to one function, so a handler does not identify a single id.
    EXPECT_EQ(FindSeqCommand(19900, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr),
              &seq_cmd::AlwaysTrueCmd);
    EXPECT_EQ(FindSeqCommand(10683, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr),
              &seq_cmd::RemovePartyMemberCmd);
}

// The order of the steps matters: nothing set up, then the main table alone, then the battle table
// in front of it, then all of it reset.
TEST_F(SeqCommandTablesTest, ChainsBindOnlyTheIdsOfTheirTables) {
    // Not set up: no range, so nothing binds.
    EXPECT_EQ(varo::SequenceCommandLink::Find(&GetMainSeqCommands(), 2000), nullptr);
    SetupMainSeqCommands();
    const varo::SequenceCommandLink* main = &GetMainSeqCommands();
    // The range is that of the main entries, 2000 to 19900; an id inside it can still have no
    // entry.
    EXPECT_EQ(main->first, 2000u);
    EXPECT_EQ(main->last, 19900u);
    EXPECT_EQ(main->next, nullptr);
    // Sequence files bind through the engine's root link, which now leads to the main table.
    EXPECT_EQ(varo::SequenceCommandLinkRoot.next, main);
    EXPECT_EQ(varo::SequenceCommandLink::Find(&varo::SequenceCommandLinkRoot, 10000), &seq_cmd::RequestMapJumpCmd);
    EXPECT_EQ(varo::SequenceCommandLink::Find(main, 2000), &seq_cmd::SetObjectPropertyCmd);
    EXPECT_EQ(varo::SequenceCommandLink::Find(main, 2002), nullptr);  // inside the range, no entry
    EXPECT_EQ(varo::SequenceCommandLink::Find(main, 25000), nullptr);  // outside every range
    EXPECT_EQ(varo::SequenceCommandLink::Find(main, 30000), nullptr);  // the battle table is not chained
    // 1999 lies just below the first id. -5 would be 4294967291 if read as unsigned; neither
    // matches an entry.
    EXPECT_EQ(FindSeqCommand(1999, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr), nullptr);
    EXPECT_EQ(FindSeqCommand(-5, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr), nullptr);

    SetupBattleSeqCommands(&GetMainSeqCommands());
    const varo::SequenceCommandLink* battle = &GetBattleSeqCommands();
    EXPECT_EQ(varo::SequenceCommandLink::Find(battle, 30160), &seq_cmd::IsCharaModelLoadingCmd);
    EXPECT_EQ(varo::SequenceCommandLink::Find(battle, 30001), nullptr);
    // 10280 is below the battle table's first id, 30000, so the search moves on to the main table.
    EXPECT_EQ(varo::SequenceCommandLink::Find(battle, 10280), &seq_cmd::RefreshMapSetupCmd);  // via next

    // Reset here so that its effect can be checked. TearDown resets once more, so the call has to
    // bear being repeated.
    ResetSeqCommandTables();
    EXPECT_EQ(varo::SequenceCommandLinkRoot.next, nullptr);
    EXPECT_EQ(GetMainSeqCommands().table, nullptr);
    EXPECT_EQ(GetBattleSeqCommands().next, nullptr);
}

TEST_F(SeqCommandTablesTest, PendingHandlersAnswerNotHandledAndTheBuiltOnesAnswer) {
    varo::ExprContext frame;
    // One result serves all the calls and is not cleared between them, so a check may see what an
    // earlier handler left.
    varo::ExprValue result{};
    varo::ExprValue arg{};
    // A command given fewer arguments than it needs answers "not handled"; with them and no army
    // battle it answers int 0.
    EXPECT_EQ(seq_cmd::ClearArmyAiMarkCmd(&result, frame, &arg, 0), seq_cmd::kSeqCommandNotHandled);
    // The same argument is passed as in the call before; only the count, 1 instead of 0, turns the
    // refusal into an answer.
    EXPECT_EQ(seq_cmd::ClearArmyAiMarkCmd(&result, frame, &arg, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 0);
    // A battle command without a battle manager answers int 0.
    EXPECT_EQ(seq_cmd::AddBattleCmdRequestCmd(&result, frame, &arg, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.m_kind, varo::kExprInt);
    EXPECT_EQ(result.ToInt(), 0);

    EXPECT_EQ(seq_cmd::AlwaysTrueCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    // The result still holds 1 from the command before, so the 0 read next was written by this
    // one.
    EXPECT_EQ(seq_cmd::ItemReservedCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 0);

    // The map set-up commands: no argument refuses; a kind name answers by kind.
    const MapRefreshServices previous = SetMapRefreshServices(MapRefreshServices{});
    EXPECT_EQ(seq_cmd::RefreshMapSetupCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandNotHandled);
    arg.SetString("FUNC_POINT_MAPPER");
    // The kind name alone decides the answer: it gives 1 although the refresh services were
    // replaced by empty ones.
    EXPECT_EQ(seq_cmd::RefreshMapSetupCmd(&result, frame, &arg, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    arg.SetString("NOT_A_KIND");
    // An unknown kind still counts as handled and gives 0, unlike the call without arguments.
    EXPECT_EQ(seq_cmd::RefreshMapSetupCmd(&result, frame, &arg, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 0);
    // The argument still holds the unknown kind name here.
    EXPECT_EQ(seq_cmd::IsMapSetupPendingCmd(&result, frame, &arg, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 0);
    // The services are global, so the earlier ones are put back for later tests.
    SetMapRefreshServices(previous);
}

}  // namespace
}  // namespace vesk
