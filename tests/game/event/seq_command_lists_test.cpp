// The sequence command tables against their lists: every listed id binds through the table chain;
// a NotBuilt line is served by the one shared not-built handler, a Built line by a function of its
// own, a Shared line by the handler of the line it shares; and every not-built command still answers
// "not handled" and leaves the result as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/handler_list.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"

namespace vesk {
namespace {

enum class State { Built, NotBuilt, Shared };
struct Listed {
    int32_t id;
    varo::SequenceCommandFn handler;
    State state;
};
#define SEQ_COMMAND(id, name, state) {id, seq_cmd::name, State::state},
const Listed kMainListed[] = {
#include "game/command/sequence/main_seq_commands.def"
};
const Listed kBattleListed[] = {
#include "game/command/sequence/battle_seq_commands.def"
};
#undef SEQ_COMMAND

TEST(SeqCommandLists, EveryListedIdBindsAndUnbuiltCommandsAnswerNotHandled) {
    SetupMainSeqCommands();
    SetupBattleSeqCommands(&GetMainSeqCommands());
    const varo::SequenceCommandFn notBuilt = varo::kNotBuiltHandler<varo::SequenceCommandFn>;
    struct List {
        const Listed* listed;
        uint32_t count;
        uint32_t tableCount;
    };
    const List lists[] = {{kMainListed, std::size(kMainListed), kMainSeqCommandCount},
                          {kBattleListed, std::size(kBattleListed), kBattleSeqCommandCount}};
    varo::ExprContext frame;
    uint32_t built = 0;
    for (const List& list : lists) {
        ASSERT_EQ(list.count, list.tableCount);
        for (uint32_t i = 0; i < list.count; ++i) {
            const Listed& row = list.listed[i];
            if (i > 0) {
                EXPECT_LT(list.listed[i - 1].id, row.id) << "the list is in id order";
            }
            // A Shared line takes the state of the earlier line that declares its handler.
            State state = row.state;
            for (uint32_t k = 0; state == State::Shared && k < i; ++k) {
                if (list.listed[k].handler == row.handler && list.listed[k].state != State::Shared)
                    state = list.listed[k].state;
            }
            EXPECT_NE(state, State::Shared) << row.id << " shares a handler no earlier line declares";
            const varo::SequenceCommandFn bound =
                varo::SequenceCommandLink::Find(&GetBattleSeqCommands(), static_cast<uint32_t>(row.id));
            EXPECT_EQ(bound, row.handler) << row.id;
            EXPECT_EQ(bound == notBuilt, state == State::NotBuilt) << row.id;
            if (state != State::NotBuilt) {
                ++built;
                continue;
            }
            varo::ExprValue result{};
            result.SetInt(7);
            const varo::ExprValue arg{};
            EXPECT_EQ(bound(&result, frame, &arg, 1), seq_cmd::kSeqCommandNotHandled) << row.id;
            EXPECT_EQ(result.ToInt(), 7) << row.id;
        }
    }
    EXPECT_GE(built, 5u);  // the handlers written so far
    ResetSeqCommandTables();
}

}  // namespace
}  // namespace vesk
