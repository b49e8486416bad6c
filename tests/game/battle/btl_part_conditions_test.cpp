// The parts-parameter checks found by name: the HP rate at exactly half, the checks that never
// hold, the running-command check with no command, the AI record checks, and false for a missing
// character, record, controller or argument.
#include "game/battle/fighters/btl_part_conditions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/data/chara/chara_parts_param.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Appends the given integers in order and raises argCount with them, starting from a zeroed
// function. Func({50}) yields args[0] = 50 with argCount 1, and Func({}) leaves argCount at 0,
// which is how the cases express a missing argument. The list has to fit the args array.
PartsCheckFunc Func(std::initializer_list<int32_t> args) {
    PartsCheckFunc f{};
    for (const int32_t arg : args) f.args[f.argCount++] = varo::ParamValue::Int(arg);
    return f;
}

// Looks the check up by its hashed name and calls it with the character, the arguments and the
// optional record. An unknown name also gives false, so a false answer alone does not show that
// the check was found; a true one does.
bool RunPartCond(uint32_t name, void* chara, const PartsCheckFunc& f, const void* record = nullptr) {
    const BtlPartsCheckFn fn = FindPartParamCheck(name);
    return fn != nullptr && fn(chara, &f, record);
}

class BtlPartConditionsTest : public varo::test::ObjectPhysicsFixture {};

TEST_F(BtlPartConditionsTest, TheChecksAnswerFromTheCharacterAndItsRecords) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    // The checks take no table argument, so the test's own table is installed globally and the
    // previous one kept for the end.
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(table.get());
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previousManager = SetBattleManager(manager.get());
    const uint32_t handle = manager->AddEnemyChara(0, 0);
    ASSERT_NE(handle, 0u);
    BtlCharaWork& chara = *manager->GetChara(handle);
    // The character reaches this slot through dataHandle 4. With 100 of 200 HP the rate is exactly
    // 50 percent, so an argument of 50 passes and 49 fails.
    table->m_slots[4].handle = SlotHandle{4};
    table->m_slots[4].maxHp = 200;
    table->m_slots[4].curHp = 100;
    chara.dataHandle = 4;
    // A record already present for this handle is reused; otherwise one is created. The result is
    // asserted further down, just before the AI checks write through it.
    BtlAiChara* ai = GetBtlAiManager().GetRecord(handle);
    if (ai == nullptr) ai = GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, handle, 0, 0}));

    struct Case {
        const char* name;
        uint32_t check;
        PartsCheckFunc function;
        bool expected;
    };
    // For CheckPlayCmd the last argument is the answer expected: with no command running, 0 passes
    // and 1 fails. The map object and controller checks differ, because they fail even when 0 is
    // expected if the thing they would ask is missing.
    const Case cases[] = {
        {"HP rate 50 at half", "CheckHPRate"_h, Func({50}), true},
        {"HP rate 49 at half", "CheckHPRate"_h, Func({49}), false},
        {"HP rate without its argument", "CheckHPRate"_h, Func({}), false},
        {"hit attribute never", "CheckHitAttr"_h, Func({0, 0}), false},
        {"weapon type never", "CheckWeaponType"_h, Func({1}), false},
        {"funya command never", "CheckFunyaCmd"_h, Func({}), false},
        {"break motion without its record", "CheckEnableBreakMot"_h, Func({}), false},
        {"no command, expected none", "CheckPlayCmd"_h, Func({"slash"_h, 0}), true},
        {"no command, expected one", "CheckPlayCmd"_h, Func({"slash"_h, 1}), false},
        {"a part that does not exist", "CheckEnableAnotherPart"_h, Func({3, 1}), false},
        {"no map object for the FP mode", "CheckFPMode"_h, Func({"FLY_MODE"_h, 0}), false},
        {"no mode controller, expected not down", "CheckIsDown"_h, Func({0}), false},
        {"no action controller for the motion", "CheckMotName"_h, Func({"stand"_h, 0}), false},
        {"motion without its expected argument", "CheckMotName"_h, Func({"stand"_h}), false},
        {"no action controller for the action id", "CheckActId"_h, Func({3, 0}), false},
    };
    // Runs each case a second time with a null character, which has to give false even where the
    // first run expects true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunPartCond(c.check, &chara, c.function), c.expected);
        EXPECT_FALSE(RunPartCond(c.check, nullptr, c.function));
    }
    // The break-motion check reads the enable byte of the record its caller hands it.
    BTL_BREAK_MOT_RECORD breakMot;
    // A fresh record has its enable byte off. Character and arguments stay the same in the next
    // two calls, so the changed byte alone turns the answer.
    EXPECT_FALSE(RunPartCond("CheckEnableBreakMot"_h, &chara, Func({}), &breakMot));
    breakMot.enable = 1;
    EXPECT_TRUE(RunPartCond("CheckEnableBreakMot"_h, &chara, Func({}), &breakMot));
    EXPECT_FALSE(RunPartCond("CheckHitAttr"_h, &chara, Func({}), &breakMot));  // the others never read it
    ASSERT_NE(ai, nullptr);
    {
        // With the phase at 2, both {2, 1} and {3, 0} hold, since the second argument says whether
        // a match is wanted. For the move value, -0.5 satisfies argument 1 and not 0.
        ai->phase = 2;
        ai->moveValue = -0.5f;
        EXPECT_TRUE(RunPartCond("CheckAiPhaseNo"_h, &chara, Func({2, 1})));
        EXPECT_TRUE(RunPartCond("CheckAiPhaseNo"_h, &chara, Func({3, 0})));
        EXPECT_TRUE(RunPartCond("CheckAiMoveVec"_h, &chara, Func({1})));
        EXPECT_FALSE(RunPartCond("CheckAiMoveVec"_h, &chara, Func({0})));
        // A value of exactly 0 does not satisfy argument 0 either, so that argument does not
        // simply mean "not negative".
        ai->moveValue = 0.0f;
        EXPECT_FALSE(RunPartCond("CheckAiMoveVec"_h, &chara, Func({0})));
    }
    BtlCharaWork stranger;  // no AI record
    stranger.inUse = 0x7777;
    // Arguments {0, 0} would ask for "not in phase 0"; without a record the answer is still false
    // rather than a match.
    EXPECT_FALSE(RunPartCond("CheckAiPhaseNo"_h, &stranger, Func({0, 0})));
    EXPECT_EQ(FindPartParamCheck("CheckHPUnder"_h), nullptr);  // of the hit vocabulary

    // The AI record belongs to a manager that outlives this test, so it is released by hand. The
    // battle manager is uninstalled before it is destroyed, so the global never points at a dead
    // object.
    GetBtlAiManager().ReleaseRecord(handle);
    SetBattleManager(previousManager);
    manager.reset();
    SetBtlCharaDataTable(previousTable);
}

}  // namespace
}  // namespace vesk
