// The scene state machine's change protocol over a scripted machine: first build after a reset,
// successor named in Update or Leave, the pending number, the return to the previous state, and
// an unknown number that leaves the machine idle.
#include "game/scene/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct Owner {
    std::vector<std::string> log;
    // Per state number: the successor Update names (0 none), the one Leave names (0 none), and
    // whether Update finishes.
    uint8_t updateNext[8] = {};
    uint8_t leaveNext[8] = {};
    bool finish[8] = {};
};

class ScriptedState final : public ISceneState<Owner> {
public:
    explicit ScriptedState(uint8_t number) : m_number(number) {}
    ~ScriptedState() override = default;
    void Enter(StateStepContext<Owner>& c) override { Log(c, "enter"); }
    bool Update(StateStepContext<Owner>& c) override {
        Log(c, "update");
        if (c.scene->updateNext[m_number] != 0) c.nextState = c.scene->updateNext[m_number];
        return c.scene->finish[m_number];
    }
    void Leave(StateStepContext<Owner>& c) override {
        Log(c, "leave");
        if (c.scene->leaveNext[m_number] != 0) c.nextState = c.scene->leaveNext[m_number];
    }

private:
    void Log(StateStepContext<Owner>& c, const char* step) {
        c.scene->log.push_back(std::to_string(m_number) + step + std::to_string(c.previousState));
    }
    uint8_t m_number;
};

// Builds states 1..5; 6 and above (and 0) build nothing.
class ScriptedMachine final : public IStateMachine<Owner> {
public:
    State* MakeState(uint8_t number) override {
        if (number == 0 || number > 5) return nullptr;
        return Build<ScriptedState>(number);
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    void Frame() {
        auto c = ScriptedMachine::MakeStepContext(&owner, nullptr, 0.016f);
        machine.Step(c);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(owner.log);
        return out;
    }
    Owner owner;
    ScriptedMachine machine;
};

using Log = std::vector<std::string>;

TEST_F(StateMachineTest, AfterResetTheFirstFrameEntersAndUpdatesStateOne) {
    machine.Reset();
    Frame();
    EXPECT_EQ(Take(), (Log{"1enter0", "1update0"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"1update0"}));
}

TEST_F(StateMachineTest, TheSuccessorEntersInTheFrameOfTheLastUpdateAndLeaveOverridesUpdate) {
    machine.Reset();
    owner.updateNext[1] = 2;
    owner.finish[1] = true;
    Frame();
    EXPECT_EQ(Take(), (Log{"1enter0", "1update0", "1leave0", "2enter1"}));
    owner.updateNext[2] = 3;
    owner.leaveNext[2] = 4;
    owner.finish[2] = true;
    Frame();
    EXPECT_EQ(Take(), (Log{"2update1", "2leave1", "4enter2"}));
    EXPECT_EQ(machine.GetCurrentNumber(), 4);
}

TEST_F(StateMachineTest, NamingNoSuccessorTakesThePendingNumberThenReturnsToThePrevious) {
    machine.Reset();
    owner.updateNext[1] = 3;
    owner.finish[1] = true;
    Frame();  // 1 -> 3
    owner.finish[3] = true;
    machine.SetPendingNumber(5);
    Take();
    Frame();  // 3 -> pending 5
    EXPECT_EQ(Take(), (Log{"3update1", "3leave1", "5enter3"}));
    owner.finish[5] = true;
    Frame();  // 5 -> back to 3 (the one it came from)
    EXPECT_EQ(Take(), (Log{"5update3", "5leave3", "3enter5"}));
    Frame();  // and 3 -> back to 5: two states hand control back and forth
    EXPECT_EQ(Take(), (Log{"3update5", "3leave5", "5enter3"}));
}

TEST_F(StateMachineTest, AnUnknownNumberLeavesTheMachineIdleAndRetried) {
    machine.Reset();
    owner.updateNext[1] = 6;
    owner.finish[1] = true;
    Frame();
    EXPECT_EQ(Take(), (Log{"1enter0", "1update0", "1leave0"}));
    EXPECT_EQ(machine.GetState(), nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(machine.GetCurrentNumber(), 6);

    // The very first state finishing with nothing to return to: previous 0 builds nothing.
    ScriptedMachine fresh;
    fresh.Reset();
    owner.updateNext[1] = 0;
    auto c = ScriptedMachine::MakeStepContext(&owner, nullptr, 0.0f);
    fresh.Step(c);
    EXPECT_EQ(fresh.GetState(), nullptr);
    EXPECT_EQ(fresh.GetCurrentNumber(), 0);
}

}  // namespace
}  // namespace vesk
