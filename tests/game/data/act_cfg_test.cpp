// Action configuration files, read in both forms: actions in descending id order with later equal
// variants first, every condition reader, the action fields and their limits (motions, mesh
// switches, look-at entries), sequences, interpolations, knock-backs, multi-motions, scripts with
// their strings, the set-wide settings with their filter, and the set's memory given back whole.
#include "game/data/battle/act_cfg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/app/resource_lists.h"
#include "engine/config/cfg_format.h"
#include "engine/config/param_cursor.h"
#include "engine/file/res_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "game/data/chara/res_action_kinds.h"
#include "tests/support/peek/game/data/battle/act_cfg_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
// Writes action configuration files with the configuration writer, reads them back in binary and
// text form, and checks the lists, fields and settings that come out. The fixture's Load makes a
// fresh set in this allocator area, turns the writer's entries into file bytes and hands them to
// LoadActCfg; the tests then look straight into the set's lists. Sets allocate from the fixture's
// test allocator, and TearDown releases the current set before it counts the live blocks. The
// merge tests at the end work without files: they set the settings and base keys by hand and call
// MergeBaseParams and TryMergeBase.
constexpr uint8_t kArea = 14;

// The first action of the key in list order (the variant that orders first), or null.
const CBasicActData* FirstAction(const CActCfg& set, uint32_t key) {
    // Walks the list itself and not its key index, so the order checks do not depend on the index
    // being right. Of several variants with the same id it gives the one listed first.
    for (const CBasicActData& action : set.m_actions) {
        if (action.actionId == key) return &action;
    }
    return nullptr;
}

class ActCfgTest : public ::testing::Test {
protected:
    // Reads the file in the given form into a fresh set; the set stays until the next load.
    CActCfg& Load(const cfgw::Writer& w, bool binary, uint32_t filterId = 0) {
        // The set of an earlier Load is destroyed here, so references and record pointers taken
        // from it end with this call. Blocks it failed to give back would still show in TearDown's
        // count.
        m_set = std::make_unique<CActCfg>();
        // The area has to be set before the load, because the lists are allocated from it while
        // the file is read.
        m_set->SetAreaId(kArea);
        if (binary) {
            m_image = w.Build();
        } else {
            const std::optional<std::string> text = w.BuildText();
            EXPECT_TRUE(text.has_value());
            // Only the characters are copied, without a closing zero, so the text reader has to
            // keep to the size it is given.
            m_image.assign(text->begin(), text->end());
        }
        EXPECT_TRUE(LoadActCfg(m_set.get(), filterId, m_image.data(), static_cast<uint32_t>(m_image.size())));
        return *m_set;
    }
    void TearDown() override {
        // Tests that build their own local sets never call Load and leave this pointer null.
        if (m_set != nullptr) m_set->Release();
        m_set.reset();
        // Counted after the set is gone, so a block from any load of the test that was not given
        // back makes the test fail.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    static std::vector<const CBasicActData*> Actions(const CActCfg& set) {
        std::vector<const CBasicActData*> out;
        // The pointers go into the set's own slots, in list order. They stay good until the set is
        // released or the next Load replaces it.
        for (const CBasicActData& a : set.m_actions) out.push_back(&a);
        return out;
    }

    // The scope below hands this allocator out for the area, so it is declared first and outlives
    // both the scope and the set.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
    std::unique_ptr<CActCfg> m_set;
    std::vector<uint8_t> m_image;
};

TEST(ActCfgNames, AListRecordStartsWithEveryByteZero) {
    CScriptAction script;
    // The filler makes a byte that the start-up leaves alone visible, since none of its bytes is
    // zero. The loop below then looks at the record byte by byte, not field by field.
    std::memset(static_cast<void*>(&script), 0xA5, sizeof script);
    EXPECT_EQ(InitActCfgListRecord(&script), &script);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&script);
    for (size_t i = 0; i < sizeof script; ++i) ASSERT_EQ(bytes[i], 0u) << i;
    EXPECT_EQ(script.string, nullptr);
    ACT_MULTI_MOT_INFO multi;
    std::memset(static_cast<void*>(&multi), 0x5A, sizeof multi);
    InitActCfgListRecord(&multi);
    EXPECT_EQ(multi.count, 0u);
    // The last of the eight rates stands for the end of the array: a clear that stopped short
    // would leave the 0x5A pattern here.
    EXPECT_EQ(multi.rates[7], 0.0f);
    EXPECT_EQ(InitActCfgListRecord<CActInterpData>(nullptr), nullptr);
}

TEST(ActCfgNames, ActionNumbersAndConditionOrder) {
    EXPECT_EQ(GetActionNumber("STAND"_h), 1);
    EXPECT_EQ(GetActionNumber("GUARD_REACTION_REFLECT"_h), 30);
    EXPECT_EQ(GetActionNumber("FREE"_h), 34);
    // A name that is not an action gives 0, so 0 is no action's number. An action in a file with
    // such a name is listed under its hash instead.
    EXPECT_EQ(GetActionNumber("SWIM"_h), 0);
    ActCondition a{}, b{};
    EXPECT_EQ(CompareActCondition(a, b), 0);
    b.ground = 3;  // takes no part
    b.flags[kActFlagUnused7] = b.flags[kActFlagUnused8] = b.flags[kActFlagUnused26] = 2;  // nor the unnamed bytes
    EXPECT_EQ(CompareActCondition(a, b), 0);
    // With the fields before it equal, the last key alone decides: b has the greater value, so a
    // orders below it.
    b.flags[kActFlagReqEndBattleAct] = 1;  // the last key
    EXPECT_EQ(CompareActCondition(a, b), -1);
    // b still has the greater last flag, but resId is compared first, so the result turns from -1
    // to 1 without the flag being reached.
    a.resId = 1;  // the first key decides
    EXPECT_EQ(CompareActCondition(a, b), 1);
    // Equal again on the first key, so the comparison goes on to the target length, where 2
    // against 1 gives a the higher place, still ahead of b's last flag.
    b.resId = 1;
    a.targetLength = 2.0f;
    b.targetLength = 1.0f;
    EXPECT_EQ(CompareActCondition(a, b), 1);

    // The fields a variant can demand all order it: command, move direction, turn type, masks.
    const struct {
        const char* what;
        // Applied to one cleared condition, while the next function is applied to another; the
        // first must then compare as the greater.
        std::function<void(ActCondition&)> greater;
        std::function<void(ActCondition&)> smaller;
    } cases[] = {
        {"command id", [](ActCondition& c) { c.cmdId = 5; }, [](ActCondition&) {}},
        {"move direction bits", [](ActCondition& c) { c.moveDir = 4; }, [](ActCondition& c) { c.moveDir = 1; }},
        {"turn type", [](ActCondition& c) { c.turnType = 2; }, [](ActCondition&) {}},
        {"state mask: the high word first",
         [](ActCondition& c) { c.state[1] = 1; },
         [](ActCondition& c) { c.state[0] = ~0ull; }},
        {"change state before delete state before state",
         [](ActCondition& c) { c.changeState[0] = 1; },
         [](ActCondition& c) { c.deleteState[0] = 1; c.state[0] = 1; }},
        {"combo number signed", [](ActCondition& c) { c.comboNum = 0; }, [](ActCondition& c) { c.comboNum = -1; }},
        {"floats as floats", [](ActCondition& c) { c.targetDirRot = 0.5f; }, [](ActCondition& c) { c.targetDirRot = -1.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActCondition x, y;
        // Both start from the same cleared state, so the fields a case touches are the only
        // difference between them.
        ClearActCondition(x);
        ClearActCondition(y);
        c.greater(x);
        c.smaller(y);
        // Asked both ways round, since a sort needs the two answers to be opposite. In the state
        // mask case a 1 in the high word beats a low word with every bit set, so the high word
        // must be read first.
        EXPECT_EQ(CompareActCondition(x, y), 1);
        EXPECT_EQ(CompareActCondition(y, x), -1);
    }
}

TEST_F(ActCfgTest, ActionsGoInDescendingIdOrderLaterEqualVariantsFirst) {
    cfgw::Writer w;
    // Room for six, while seven actions follow, so the last one finds the list full.
    w.Entry("ACT_LIST_BEGIN").Int(6);
    // A priority below zero writes no condition entry at all, so such actions of one name have
    // equal conditions and their order rests on their place in the file. The speed serves as a
    // label to tell them apart.
    auto action = [&](const char* name, float speed, int32_t priority = -1) {
        w.Entry("SET_ACT_BEGIN").Str(name);
        w.Entry("MOVE_SPEED").Float(speed);
        if (priority >= 0) w.Entry("CONDITION").Str("PRIORITY").Int(priority);
        w.Entry("SET_ACT_END");
    };
    action("STAND", 1.0f);
    action("ATTACK", 2.0f);
    action("WALK", 3.0f);
    action("WALK", 4.0f);  // the same conditions: before the earlier WALK
    action("WALK", 5.0f, 9);  // orders after the others: first of the WALKs
    action("CIRCLE", 6.0f);
    action("GUARD_REACTION_REFLECT", 7.0f);  // the list is full: dropped
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        std::vector<std::pair<uint32_t, float>> order;
        // Id and speed together show both rules: the id gives the group, the speed tells which of
        // the equal ids it is.
        for (const CBasicActData* a : Actions(set)) order.emplace_back(a->actionId, a->moveSpeed);
        const std::vector<std::pair<uint32_t, float>> expected = {{22, 2.0f}, {11, 6.0f}, {4, 5.0f},
                                                                  {4, 4.0f},  {4, 3.0f},  {1, 1.0f}};
        EXPECT_EQ(order, expected);
        // The dropped action's begin still set its flag.
        EXPECT_EQ(set.m_settings.flags, kActSetEnableCircle | kActSetGuardReactionReflect);
        // The variant with priority 9 compares greater than the two without, so it heads the three
        // WALK records although it was also the last one written.
        EXPECT_EQ(FirstAction(set, 4)->moveSpeed, 5.0f);
        EXPECT_EQ(set.m_actions.FindByKey(22u)->moveSpeed, 2.0f);  // the key index
    }
}

TEST_F(ActCfgTest, GuardReactionReflectAndUnknownNames) {
    cfgw::Writer w;
    // The begin tag here is ACT_LIST_, not ACT_LIST_BEGIN, and it makes the list as well: both
    // actions are counted in it below.
    w.Entry("ACT_LIST_").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("GUARD_REACTION_REFLECT");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("MY_ACTION");
    w.Entry("SET_ACT_END");
    w.Entry("_ACT_LIST");
    CActCfg& set = Load(w, true);
    EXPECT_EQ(set.m_settings.flags, kActSetGuardReactionReflect);
    ASSERT_EQ(set.m_actions.GetCount(), 2);
    EXPECT_NE(FirstAction(set, "MY_ACTION"_h), nullptr);  // not an action name: its hash
    EXPECT_NE(FirstAction(set, 30), nullptr);
}

TEST_F(ActCfgTest, EveryConditionReader) {
    // Each case: the entries of one action, and what its condition block then holds.
    const std::vector<std::pair<std::vector<std::function<void(cfgw::Writer&)>>,
                                std::function<void(const ActCondition&)>>>
        cases = {
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("FLAG").Str("BATTLE"); }},
             [](const ActCondition& c) { EXPECT_EQ(c.flags[kActFlagBattle], 2); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("FLAG").Str("BATTLE").Int(0); }},
             [](const ActCondition& c) { EXPECT_EQ(c.flags[kActFlagBattle], 1); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("FLAG").Str("HIT_SKILL").Int(5); }},
             [](const ActCondition& c) { EXPECT_EQ(c.flags[kActFlagHitSkill], 2); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("FLAG").Str("NO_SUCH_FLAG"); }},
             [](const ActCondition& c) {
                 // An unknown flag name must not fall into some other slot, so the whole array is
                 // checked. In the cases above a flag demanded on is 2, one demanded off is 1, and
                 // 0 means no demand.
                 for (uint8_t f : c.flags) EXPECT_EQ(f, 0);
             }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("GROUND").Str("STAIRS"); }},
             [](const ActCondition& c) {
                 EXPECT_EQ(c.ground, 3);
                 // STAIRS also gives 3 in the ground field, so the neighbouring direction, action
                 // and foot fields are checked to be still zero: the value must go into its own
                 // field alone.
                 EXPECT_EQ(c.targetDir, 0);
                 EXPECT_EQ(c.changeAct, 0);
                 EXPECT_EQ(c.footType, 0);
             }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("GROUND").Str("LAVA"); }},
             [](const ActCondition& c) { EXPECT_EQ(c.ground, 9); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("MOVE_DIR").Str("LEFT"); },
              [](cfgw::Writer& w) { w.Entry("CONDITION").Str("MOVE_DIR").Str("BACK"); }},
             [](const ActCondition& c) { EXPECT_EQ(c.moveDir, 0xA); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("CHR_TYPE").Str("PARTY").Str("NPC"); }},
             [](const ActCondition& c) { EXPECT_EQ(c.chrType, 0x9); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("CHR_TYPE").Str("ALIEN"); }},
             [](const ActCondition& c) { EXPECT_EQ(c.chrType, 0x80); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("CHR_TYPE"); }},  // too few values
             [](const ActCondition& c) { EXPECT_EQ(c.chrType, 0); }},
            {{[](cfgw::Writer& w) { w.Entry("CONDITION").Str("NOT_A_CONDITION").Int(1); }},
             [](const ActCondition& c) { EXPECT_EQ(c.comboNum, -1); }},
            {{[](cfgw::Writer& w) {
                 w.Entry("CONDITION").Str("RES_ID").Str("res");
                 w.Entry("CONDITION").Str("CMD_ID").Str("cmd");
                 // More than a byte on purpose: 0x105 keeps its low eight bits and is read back as
                 // 5, as TARGET below turns 0x1234 into 0x34.
                 w.Entry("CONDITION").Str("MODE_TYPE").Int(0x105);
                 w.Entry("CONDITION").Str("TURN_TYPE").Str("RIGHT");
                 w.Entry("CONDITION").Str("JUMP").Str("UP");
                 w.Entry("CONDITION").Str("MOVE_LV").Str("RUN");
                 w.Entry("CONDITION").Str("DAMAGE_LV").Str("LL");
                 w.Entry("CONDITION").Str("TARGET").Int(0x1234);
                 // Several names in one entry add up in one mask. NOPE is not a state and adds no
                 // bit, without spoiling the two before it.
                 w.Entry("CONDITION").Str("STATE").Str("WET").Str("PETRIF").Str("NOPE");
                 w.Entry("CONDITION").Str("CHANGE_STATE").Str("SLEEP");
                 w.Entry("CONDITION").Str("DELETE_STATE").Str("GUARD");
                 w.Entry("CONDITION").Str("AIR_MOVE_DIR").Str("SIDEWAYS");
                 w.Entry("CONDITION").Str("TARGET_DIR").Str("BACK");
             }},
             [](const ActCondition& c) {
                 EXPECT_EQ(c.resId, "res"_h);
                 EXPECT_EQ(c.cmdId, "cmd"_h);
                 EXPECT_EQ(c.mode, 5);
                 EXPECT_EQ(c.turnType, 2);
                 EXPECT_EQ(c.jump, 3);
                 EXPECT_EQ(c.moveLv, 3);
                 EXPECT_EQ(c.damageLv, 4);
                 EXPECT_EQ(c.target, 0x34);
                 // The mask is two 64-bit words. Both known states fall into the first, so the
                 // second has to stay zero.
                 EXPECT_EQ(c.state[0], 0x4u | 0x100000000000000u);
                 EXPECT_EQ(c.state[1], 0u);
                 EXPECT_EQ(c.changeState[0], 0x200u);
                 EXPECT_EQ(c.deleteState[0], 0x800000u);
                 EXPECT_EQ(c.airMoveDir, 3);
                 EXPECT_EQ(c.targetDir, 3);
             }},
            {{[](cfgw::Writer& w) {
                 w.Entry("CONDITION").Str("TARGET_LENGTH").Float(2.5f);
                 // Written as an integer to show that a float field takes one too: 1 is read as
                 // 1.0.
                 w.Entry("CONDITION").Str("TARGET_LENGTH_MIN").Int(1);
                 // The file gives angles in degrees and the record holds radians, so 90 becomes
                 // 1.5707963, 45 becomes 0.7853982 and 180 becomes pi.
                 w.Entry("CONDITION").Str("TARGET_DIR_ROT").Float(90.0f);
                 w.Entry("CONDITION").Str("FOR_MOVE_ROT").Float(45.0f);
                 w.Entry("CONDITION").Str("CIRCLE_RAD").Float(180.0f);
                 // Too large for the field: 300 is 256 + 44, so 44 is kept.
                 w.Entry("CONDITION").Str("HP_RATE").Int(300);
                 w.Entry("CONDITION").Str("PRIORITY").Int(7);
                 w.Entry("CONDITION").Str("COL_STATE").Str("FLYING");
                 w.Entry("CONDITION").Str("CHANGE_ACT").Str("RUN");
                 w.Entry("CONDITION").Str("DOWN_TYPE").Str("down");
                 w.Entry("CONDITION").Str("LONG_RANGE_ATK_COUNT").Int(12);
                 // The bit above the low sixteen is dropped, which leaves 3. The field is signed
                 // and starts at -1, so a file value of 0 can be told from no demand.
                 w.Entry("CONDITION").Str("COMBO_NUM").Int(0x10003);
                 w.Entry("CONDITION").Str("NOW_MOT_NAME").Str("mot");
                 w.Entry("CONDITION").Str("FP_MODE").Str("fp");
                 w.Entry("CONDITION").Str("PART_NAME").Str("arm");
                 w.Entry("CONDITION").Str("FOOT_TYPE").Str("RIGHT");
                 w.Entry("CONDITION").Str("FUNYA_ABSORB").Int(-1);
                 w.Entry("CONDITION").Str("PARAM_ID").Str("param");
             }},
             [](const ActCondition& c) {
                 EXPECT_FLOAT_EQ(c.targetLength, 2.5f);
                 EXPECT_FLOAT_EQ(c.targetLengthMin, 1.0f);
                 EXPECT_FLOAT_EQ(c.targetDirRot, 1.5707963f);
                 EXPECT_FLOAT_EQ(c.forMoveRot, 0.7853982f);
                 EXPECT_FLOAT_EQ(c.circleRad, 3.1415927f);
                 EXPECT_EQ(c.hpRate, 300 & 0xFF);
                 EXPECT_EQ(c.priority, 7);
                 EXPECT_EQ(c.colState, 3);
                 EXPECT_EQ(c.changeAct, 7);
                 // The name is hashed and then cut to its lowest byte, unlike the 32-bit hashes of
                 // the motion, mode and part names below.
                 EXPECT_EQ(c.downType, static_cast<uint8_t>("down"_h));
                 EXPECT_EQ(c.longRangeAtkCount, 12u);
                 EXPECT_EQ(c.comboNum, 3);
                 EXPECT_EQ(c.nowMotName, "mot"_h);
                 EXPECT_EQ(c.fpMode, "fp"_h);
                 EXPECT_EQ(c.partName, "arm"_h);
                 EXPECT_EQ(c.footType, 2);
                 // The field is unsigned, so -1 from the file becomes its largest value.
                 EXPECT_EQ(c.funyaAbsorb, 0xFFFFFFFFu);
                 EXPECT_EQ(c.paramId, "param"_h);
             }},
        };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(1);
        w.Entry("SET_ACT_BEGIN").Str("STAND");
        // The entries must stand between the action's begin and end, since a condition entry
        // changes the action being built at that moment.
        for (const auto& add : cases[i].first) add(w);
        w.Entry("SET_ACT_END");
        for (bool binary : {true, false}) {
            CActCfg& set = Load(w, binary);
            // Stops the test before the next line would follow a null pointer.
            ASSERT_NE(FirstAction(set, 1), nullptr);
            cases[i].second(FirstAction(set, 1)->condition);
        }
    }
}

TEST_F(ActCfgTest, ActionFieldsAndTheirLimits) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(4);
    w.Entry("SET_ACT_BEGIN").Str("RUN");
    w.Entry("MOT_NAME").Str("run0");
    // The values after the name are read in order: rate, two integers and a flag. The motion above
    // gives none of them and keeps rate 1 and flag 0.
    w.Entry("MOT_NAME").Str("run1").Float(0.5f).Int(3).Int(4).Int(1);
    // Seven more after the two above make nine, while an action has room for eight.
    for (int i = 2; i < 9; ++i) w.Entry("MOT_NAME").Str("extra");  // the ninth is ignored
    w.Entry("MOVE_ROT_SPEED").Float(180.0f);
    w.Entry("ACT_ATTR").Str("LOOP").Str("END_TURN_TARGET").Str("NOT_AN_ATTR");
    w.Entry("IS_LOCK_MOVE").Int(1);
    w.Entry("IS_RESTART").Int(0);
    w.Entry("SET_UPDATE_TIME").Float(0.25f);
    w.Entry("ACT_VISIBLE");
    w.Entry("SET_FP_MODE").Str("fp").Int(0);
    for (const char* mesh : {"m0", "m1", "m2", "m3"})
        w.Entry("MESH_SWITCH").Str(mesh).Int(1);  // the 4th ignored
    // An integer in degrees: 90 is stored as 1.5707964 radians.
    w.Entry("ACT_MOT_MOVE_RATE").Int(90);
    w.Entry("ACT_JUMP");
    // Sets the first of the three jump rates. The other two keep their defaults of 0 and 1,
    // checked below.
    w.Entry("ACT_JUMP_RATE").Float(2.0f);
    w.Entry("ACT_FORCE_TURN").Str("LEFT");
    w.Entry("ADD_DOWN_SPEED").Float(9.5f);
    w.Entry("DOWN_TIME").Float(1.5f);
    // The slope is the change of the first two values over the third: (3 - 1) / 4 = 0.5.
    w.Entry("ACT_MOVE_ACCEL").Float(1.0f).Float(3.0f).Float(4.0f);
    w.Entry("KNOCK_BACK").Int(1);
    w.Entry("SET_ACT_END");
    // The next action keeps the jump rate, acceleration and mesh switches and takes no fifth.
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    // WALK is checked to begin with default values, so RUN's three mesh switches take up none of
    // its room and m4 is the first of its own.
    w.Entry("ACT_FLY");
    w.Entry("MESH_SWITCH").Str("m4");
    // The entry needs all three values. With two it is dropped whole, so the end value stays 0 and
    // does not become 6.
    w.Entry("ACT_MOVE_ACCEL").Float(5.0f).Float(6.0f);  // two values: no change
    w.Entry("ACT_FORCE_TURN").Str("AROUND");
    w.Entry("SET_ACT_END");
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        const CBasicActData* run = FirstAction(set, 7);
        ASSERT_NE(run, nullptr);
        // The ninth motion is dropped without harm to the eight before it.
        EXPECT_EQ(run->motionCount, 8);
        EXPECT_EQ(run->motions[0].nameHash, "run0"_h);
        EXPECT_FLOAT_EQ(run->motions[0].rate, 1.0f);
        EXPECT_EQ(run->motions[0].flag, 0);
        EXPECT_FLOAT_EQ(run->motions[1].rate, 0.5f);
        EXPECT_EQ(run->motions[1].valueA, 3);
        EXPECT_EQ(run->motions[1].valueB, 4);
        EXPECT_EQ(run->motions[1].flag, 1);
        EXPECT_FLOAT_EQ(run->moveTurnSpeed, 3.1415927f);
        // Five bits, though ACT_ATTR names just two known attributes: other entries of the action
        // set bits in the same word, so they have to add to it and not overwrite it. The unknown
        // attribute name adds nothing.
        EXPECT_EQ(run->attributes, 0x1u | 0x400000000u | 0x4u | 0x100u | 0x40u);
        EXPECT_FLOAT_EQ(run->updateTime, 0.25f);
        EXPECT_EQ(run->visible, 1);
        EXPECT_EQ(run->fpModeHash, "fp"_h);
        EXPECT_EQ(run->fpModeOn, 0);
        EXPECT_EQ(run->meshSwitchCount, 3u);
        EXPECT_EQ(run->meshSwitches[2].nameHash, "m2"_h);
        EXPECT_FLOAT_EQ(run->motMoveRate, 1.5707964f);
        // An ACT_JUMP entry without values leaves 0.5 here and a zero flag.
        EXPECT_FLOAT_EQ(run->jumpOrFly, 0.5f);
        EXPECT_EQ(run->jumpFlag, 0);
        EXPECT_FLOAT_EQ(run->jumpRate[0], 2.0f);
        EXPECT_FLOAT_EQ(run->jumpRate[1], 0.0f);
        EXPECT_FLOAT_EQ(run->jumpRate[2], 1.0f);
        EXPECT_EQ(run->forcedTurn, 1u);
        EXPECT_FLOAT_EQ(run->addDownSpeed, 9.5f);
        EXPECT_FLOAT_EQ(run->downTime, 1.5f);
        EXPECT_FLOAT_EQ(run->accelSlope, 0.5f);
        EXPECT_EQ(run->lookAt, CBasicActData::kNoLookAt);
        EXPECT_EQ(run->condition.comboNum, -1);

        const CBasicActData* walk = FirstAction(set, 4);
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->attributes, 0x200u);
        EXPECT_FLOAT_EQ(walk->jumpOrFly, 0.0f);
        // -1 marks a turn speed the file did not give. RUN's 180 degrees must not show up here.
        EXPECT_FLOAT_EQ(walk->moveTurnSpeed, -1.0f);
        EXPECT_EQ(walk->motionCount, 0);
        // Nothing of RUN carries over: no jump rate, no acceleration, its own mesh switch only.
        EXPECT_EQ(walk->jumpRateSet, 0);
        EXPECT_FLOAT_EQ(walk->accelEnd, 0.0f);
        EXPECT_EQ(walk->meshSwitchCount, 1u);
        EXPECT_EQ(walk->forcedTurn, 3u);
    }
}

TEST_F(ActCfgTest, LookAtEntriesOfTheSet) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(8);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("SET_LOOK_AT").Int(2);
    // The first coordinate counts up with the point, so points[2][0] == 2 below shows that the
    // third point is the third one written.
    for (int i = 0; i < 4; ++i)
        w.Entry("SET_LOOK_AT_POS").Float(1.0f * i).Float(2.0f).Float(3.0f);  // 4th ignored
    w.Entry("SET_LOOK_AT_POS").Float(1.0f).Float(2.0f);  // too few values
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("IDLE");
    // The target is read as a signed byte, which makes 0xFF -1.
    w.Entry("SET_LOOK_AT").Int(0xFF);  // negative target: no entry, the attribute only
    w.Entry("SET_ACT_END");
    // STAND has taken entry 0. WALK, RUN and TURN take 1, 2 and 3 in file order, and DOWN comes
    // when the four entries of the set are used up.
    for (const char* name : {"WALK", "RUN", "TURN", "DOWN"}) {  // entries 2-4, then none left
        w.Entry("SET_ACT_BEGIN").Str(name);
        w.Entry("SET_LOOK_AT_POS").Float(9.0f).Float(9.0f).Float(9.0f);
        w.Entry("SET_ACT_END");
    }
    CActCfg& set = Load(w, true);
    // Asserted because the entries are read through this pointer below. The actions hold an index
    // into this array, not the points themselves.
    ASSERT_NE(set.m_pLookAts, nullptr);
    EXPECT_EQ(set.m_lookAtCount, 4u);
    const CBasicActData* stand = FirstAction(set, 1);
    EXPECT_EQ(stand->lookAt, 0);
    EXPECT_EQ(stand->attributes, kActAttrLookAtTarget);
    EXPECT_EQ(set.m_pLookAts[0].target, 2);
    // Three points are kept per entry; the fourth and the one with too few values leave the count
    // at 3.
    EXPECT_EQ(set.m_pLookAts[0].pointCount, 3);
    EXPECT_FLOAT_EQ(set.m_pLookAts[0].points[2][0], 2.0f);
    EXPECT_EQ(FirstAction(set, 2)->lookAt, CBasicActData::kNoLookAt);
    // The attribute is set although no entry was made, so the attribute alone does not prove that
    // the action has an entry: the index has to be checked before it is used.
    EXPECT_EQ(FirstAction(set, 2)->attributes, kActAttrLookAtTarget);
    EXPECT_EQ(FirstAction(set, 4)->lookAt, 1);
    EXPECT_EQ(FirstAction(set, 10)->lookAt, 3);
    EXPECT_EQ(FirstAction(set, 14)->lookAt, CBasicActData::kNoLookAt);  // a fifth entry is not made
}

TEST_F(ActCfgTest, SequencesOfParts) {
    cfgw::Writer w;
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(2);
    w.Entry("ACT_SEQ_BEGIN").Int(7);
    w.Entry("PLAY_ACT").Int(22);
    // Attributes go to the latest part, here the one playing action 22. Both names end up in one
    // word, 0x81.
    w.Entry("ADD_ATTR").Str("CHECK_HIT").Str("QUICK_TURN");
    // The loop count is one byte: 0x1FF keeps its low eight bits and becomes 0xFF.
    w.Entry("PLAY_ACT").Int(1).Float(0.5f).Int(0x1FF).Float(2.5f);
    // The part stores on or off, so 3 is read back as 1.
    w.Entry("SET_VISIBLE").Int(3);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_BEGIN").Int(8);
    w.Entry("ADD_ATTR").Str("CHECK_HIT");  // no part yet: ignored
    // Parts 0 to 31 fill the sequence's own list of 32, and number 32 finds no room.
    for (int i = 0; i < 33; ++i) w.Entry("PLAY_ACT").Int(i);  // the 33rd is ignored
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_BEGIN").Int(9);
    w.Entry("ACT_SEQ_END");  // the list is full: dropped
    w.Entry("ACT_SEQ_LIST_END");
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        ASSERT_EQ(set.m_sequences.GetCount(), 2);
        const CSeqAction* first = set.m_sequences.FindByKey(7u);
        ASSERT_NE(first, nullptr);
        std::vector<SEQ_ACT_PART> parts;
        for (const SEQ_ACT_PART& part : first->parts) parts.push_back(part);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].kind, SEQ_ACT_PART::kPlayAct);
        EXPECT_EQ(parts[0].action, 22);
        // -1 stands for a blend length the file did not give, which keeps it apart from a given
        // length of 0.
        EXPECT_FLOAT_EQ(parts[0].blendFrames, -1.0f);
        EXPECT_EQ(parts[0].loopCount, 0);
        EXPECT_FLOAT_EQ(parts[0].stepTime, 0.0f);
        EXPECT_EQ(parts[0].enabled, 1);
        EXPECT_EQ(parts[0].attributes, 0x81);
        EXPECT_FLOAT_EQ(parts[1].blendFrames, 0.5f);
        EXPECT_EQ(parts[1].loopCount, 0xFF);
        EXPECT_FLOAT_EQ(parts[1].stepTime, 2.5f);
        EXPECT_EQ(parts[2].kind, SEQ_ACT_PART::kSetVisible);
        EXPECT_EQ(parts[2].enabled, 1);
        // A visibility part has no blend length of its own and keeps the same -1.
        EXPECT_FLOAT_EQ(parts[2].blendFrames, -1.0f);
        const CSeqAction* second = set.m_sequences.FindByKey(8u);
        ASSERT_NE(second, nullptr);
        // Count and capacity are both 32: the list was full and did not grow for the extra part.
        EXPECT_EQ(second->parts.GetCount(), 32);
        EXPECT_EQ(second->parts.GetCapacity(), 32);
    }
}

TEST_F(ActCfgTest, InterpolationsKnockBacksMultiMotionsAndScripts) {
    cfgw::Writer w;
    // The two counts share one list, so its capacity is 3 + 4 = 7.
    w.Entry("ACT_INTERP_LIST_BEGIN").Int(3).Int(4);
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("RUN").Float(6.0f);
    // Motion records keep the hashes of their names, whereas the action record above keeps action
    // numbers: STAND is 1 and RUN is 7.
    w.Entry("ACT_INTERP_MOT").Str("m_a").Str("m_b").Float(4.0f).Str("STEP_INTERP").Float(0.5f).Int(1);
    w.Entry("ACT_INTERP_BETWEEN_MOT")
        .Str("m_a")
        .Str("m_via")
        .Str("WALK")
        .Float(3.0f)
        .Str("BOUNCE")
        .Float(1.0f)
        .Int(0);
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("RUN");  // too few values
    // The capacity is cut to its low eight bits: 300 - 256 = 44.
    w.Entry("ACT_KNOCK_BACK_PARAM_BEGIN").Int(300);
    w.Entry("ACT_KNOCK_BACK_PARAM").Str("kb").Float(1.0f).Float(2.0f);
    // The last three values are optional. The record "kb" above stops after two floats and keeps
    // zeros in their place.
    w.Entry("ACT_KNOCK_BACK_PARAM").Str("kb6").Float(1.0f).Float(2.0f).Int(3).Int(4).Float(5.0f);
    w.Entry("ACT_KNOCK_BACK_PARAM_END");
    // The low eight bits of 0x101 are 1, so the second record below finds the list full.
    w.Entry("ACT_MULTI_MOT_INFO_LIST_BEGIN").Int(0x101);  // room for 1
    w.Entry("SET_MULTI_MOT_INFO_BEGIN").Str("mm").Str("second");
    w.Entry("MUTL_MOT_NAME").Str("mot0");
    w.Entry("MUTL_MOT_NAME").Str("mot1").Float(0.75f);
    // Seven after the two above make nine, one more than a record holds.
    for (int i = 2; i < 9; ++i) w.Entry("MUTL_MOT_NAME").Str("more");  // the ninth is ignored
    w.Entry("MUTL_MOT_ATTR").Str("OTHER").Str("SYNC_RATE");
    w.Entry("SET_MULTI_MOT_INFO_END");
    w.Entry("SET_MULTI_MOT_INFO_BEGIN").Str("mm2");  // the list is full
    // The entry comes after a begin that got no record. It must not be added to "mm", the one
    // record that is there.
    w.Entry("MUTL_MOT_NAME").Str("lost");  // no record of that id: ignored
    w.Entry("ACT_MULTI_MOT_INFO_LIST_END");
    w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(2);
    w.Entry("SET_SCRIPT_NAME").Str("script").Str("text arg").Int(3).Float(1.5f);
    // The reference keeps the entry open so that the loop can add values to it. The ten values are
    // in place before the next entry is started.
    auto& many = w.Entry("SET_SCRIPT_NAME").Str("many").Str("s");
    for (int i = 0; i < 10; ++i) many.Int(i);  // eight kept
    w.Entry("ACT_SCRIPT_INFO_LIST_END");
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        EXPECT_EQ(set.m_interps.GetCapacity(), 7);
        std::vector<CActInterpData> interps;
        for (const CActInterpData& interp : set.m_interps) interps.push_back(interp);
        ASSERT_EQ(interps.size(), 3u);
        EXPECT_EQ(interps[0].kind, 0);
        EXPECT_EQ(interps[0].from, 1u);
        EXPECT_EQ(interps[0].to, 7u);
        EXPECT_EQ(interps[0].mode, 0);
        EXPECT_EQ(interps[0].flag, 0);
        EXPECT_EQ(interps[1].kind, 1);
        EXPECT_EQ(interps[1].from, "m_a"_h);
        EXPECT_EQ(interps[1].mode, 2);
        EXPECT_FLOAT_EQ(interps[1].value, 0.5f);
        EXPECT_EQ(interps[1].flag, 1);
        EXPECT_EQ(interps[2].via, "m_via"_h);
        EXPECT_EQ(interps[2].to, 4u);
        EXPECT_FLOAT_EQ(interps[2].frames, 3.0f);
        // BOUNCE gives mode 0, the same as a record that names no mode.
        EXPECT_EQ(interps[2].mode, 0);

        EXPECT_EQ(set.m_knockBacks.GetCapacity(), 44);  // 300 & 0xFF
        const CActKnockBackParam* kb = set.m_knockBacks.FindByKey("kb"_h);
        ASSERT_NE(kb, nullptr);
        EXPECT_EQ(kb->d, 0);
        EXPECT_FLOAT_EQ(kb->f, 0.0f);
        const CActKnockBackParam* kb6 = set.m_knockBacks.FindByKey("kb6"_h);
        ASSERT_NE(kb6, nullptr);
        EXPECT_EQ(kb6->d, 3);
        EXPECT_EQ(kb6->e, 4);
        EXPECT_FLOAT_EQ(kb6->f, 5.0f);
        // With six values in the entry this field still stays 0: the third value goes to d, as
        // checked above.
        EXPECT_FLOAT_EQ(kb6->c, 0.0f);

        ASSERT_EQ(set.m_multiMotions.GetCount(), 1);
        const ACT_MULTI_MOT_INFO* mm = set.m_multiMotions.FindByKey("mm"_h);
        ASSERT_NE(mm, nullptr);
        EXPECT_EQ(mm->handlerName, "second"_h);
        EXPECT_EQ(mm->count, 8);
        // A motion without a rate gets -1, so it can be told from one whose rate is 0.
        EXPECT_FLOAT_EQ(mm->rates[0], -1.0f);
        EXPECT_FLOAT_EQ(mm->rates[1], 0.75f);
        // The whole word is compared, so the name OTHER is shown to add no bit.
        EXPECT_EQ(mm->flags, ACT_MULTI_MOT_INFO::kSyncRate);

        const CScriptAction* script = set.m_scripts.FindByKey("script"_h);
        ASSERT_NE(script, nullptr);
        // The text is held apart from the arguments, so only 3 and 1.5 are counted. The types tell
        // the integer (0) from the float (1).
        EXPECT_EQ(script->argCount, 2u);
        EXPECT_EQ(script->args[0].value, 3u);
        EXPECT_EQ(script->args[0].type, 0u);
        EXPECT_EQ(script->args[1].type, 1u);
        if (binary) {
            ASSERT_NE(script->string, nullptr);  // in the set's own copy
            EXPECT_STREQ(script->string, "text arg");
        } else {
            EXPECT_EQ(script->string, nullptr);  // a text file gives no string table to copy
        }
        EXPECT_EQ(set.m_scripts.FindByKey("many"_h)->argCount, 8u);
        // The eighth argument holds 7, the eighth value written, so it is the last two that were
        // dropped.
        EXPECT_EQ(set.m_scripts.FindByKey("many"_h)->args[7].value, 7u);
    }
}

TEST_F(ActCfgTest, ScriptArgumentsStopAtAString) {
    cfgw::Writer w;
    w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(1);
    // Three values follow the text: 1, a string and 5. All three are counted, but reading ends at
    // the string, so the second and third keep the value 0 and the 5 is lost.
    w.Entry("SET_SCRIPT_NAME").Str("s").Str("t").Int(1).Str("stop").Int(5);
    CActCfg& set = Load(w, true);
    const CScriptAction* script = set.m_scripts.FindByKey("s"_h);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->argCount, 3u);
    EXPECT_EQ(script->args[0].value, 1u);
    EXPECT_EQ(script->args[1].value, 0u);
    EXPECT_EQ(script->args[2].value, 0u);
}

TEST_F(ActCfgTest, SetWideSettingsAndTheirFilter) {
    // Holds the defaults, to compare with settings whose entry gives fewer values than the setting
    // has.
    const ACT_CFG_PARAM fresh;
    cfgw::Writer w;
    w.Entry("BASE_ACT_CFG").Str("base_act");
    w.Entry("ACT_MAX_MOVE_LEVEL").Str("WALK");
    // The string at the end names the set the entry is meant for. It is compared with the filter
    // id given to Load, here the hash of "my_set", so this entry is passed over and the default of
    // 5 stays.
    w.Entry("ACT_DEFAULT_INTERP_FRAME").Float(8.0f).Str("other_set");  // another set: skipped
    w.Entry("ACT_DEFAULT_MOVE_ROT_SPEED").Float(90.0f).Str("my_set");  // this set
    // One value fills both turn angles, as the two checks below show.
    w.Entry("ACT_TURN_ROT_MIN_ANGLE").Float(45.0f);
    w.Entry("ACT_CIRCLE_ROT_MIN_ANGLE").Float(10.0f);
    // Besides the threshold this entry sets a flag in the shared flags word, so that word holds
    // more than what SET_ACT_FLAG put there.
    w.Entry("ACT_THRESHOLD_TURN_WALK_ANGLE").Float(30.0f);
    w.Entry("SET_ACT_FLAG").Str("NO_TURN");
    w.Entry("SET_ACT_FLAG").Str("NO_MOVE");
    // A value of 0 takes the flag out again. NO_TURN, set before, has to stay.
    w.Entry("SET_ACT_FLAG").Str("NO_MOVE").Int(0);
    w.Entry("SET_ACT_FLAG").Str("NOT_A_FLAG");
    // The first value is an angle in degrees (20 becomes 0.34906584) and the second a plain
    // number. A missing third value leaves the default standing.
    w.Entry("ACT_MOVE_SIDE_PARAM").Float(20.0f).Float(6.0f);
    w.Entry("ACT_MOVE_FRONT_PARAM").Float(2.0f);
    w.Entry("ACT_MOVE_TOTAL_PARAM").Float(3.0f);
    w.Entry("ACT_IDLE_TIME").Float(1.0f).Float(2.0f).Str("other_set");
    w.Entry("ACT_ATTACK_ANGLE").Float(60.0f);
    w.Entry("ACT_QUICK_TURN_ROT_SPEED").Float(360.0f);
    w.Entry("ACT_CHARGE_EFFECT_SCALE").Float(2.0f);
    // Number n sets bit n - 1 for n from 1 to 32: 1 gives 0x1 and 32 gives 0x80000000. 0 and 33
    // are outside and change nothing, and they stand between the good ones to show that.
    for (int n : {1, 0, 33, 32}) w.Entry("ACT_MODE_TEX_CHANGE").Int(n);
    w.Entry("ACT_PLAY_EXT_MOT_NAME").Int(5).Float(0.5f);  // integer part 0: no flag
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // The reference goes into the set that Load just made, so it is good for this round only.
        const ACT_CFG_PARAM& s = Load(w, binary, "my_set"_h).m_settings;
        EXPECT_EQ(m_set->m_baseActCfg, "base_act"_h);
        EXPECT_EQ(s.maxMoveLevel, 2);
        EXPECT_FLOAT_EQ(s.defaultInterpFrames, 5.0f);
        EXPECT_FLOAT_EQ(s.defaultMoveTurnSpeed, 1.5707964f);
        EXPECT_EQ(s.turnMinAngles[0], 0.7853982f);
        EXPECT_EQ(s.turnMinAngles[1], 0.7853982f);
        EXPECT_FLOAT_EQ(s.circleTurnMinAngle, 0.17453292f);
        EXPECT_FLOAT_EQ(s.turnWalkThreshold, 0.5235988f);
        EXPECT_EQ(s.flags, 0x1u | kActSetThresholdTurnWalk);
        EXPECT_FLOAT_EQ(s.sideMoveAngle, 0.34906584f);
        EXPECT_FLOAT_EQ(s.sideMove[0], 6.0f);
        EXPECT_FLOAT_EQ(s.sideMove[1], fresh.sideMove[1]);
        EXPECT_FLOAT_EQ(s.frontMove[0], 2.0f);
        // ACT_MOVE_FRONT_PARAM gives a single value, so the second and third stay at 5 and 10.
        EXPECT_FLOAT_EQ(s.frontMove[1], 5.0f);
        EXPECT_FLOAT_EQ(s.frontMove[2], 10.0f);
        EXPECT_FLOAT_EQ(s.totalMove, 3.0f);
        // The idle times were meant for "other_set", so the default is still there.
        EXPECT_FLOAT_EQ(s.idleTimes[0], 7.0f);
        EXPECT_FLOAT_EQ(s.attackAngle, 1.0471976f);
        EXPECT_FLOAT_EQ(s.quickTurnSpeed, 6.2831855f);
        EXPECT_FLOAT_EQ(s.chargeEffectScale, 2.0f);
        EXPECT_EQ(s.modeTexChange, 0x80000001u);
        EXPECT_EQ(s.extMotValue, 5u);
    }
    // Without a filter id every entry applies; another filter id skips the "my_set" entry.
    EXPECT_FLOAT_EQ(Load(w, true, 0).m_settings.defaultInterpFrames, 8.0f);
    const ACT_CFG_PARAM& other = Load(w, true, "other_set"_h).m_settings;
    // The turn speed entry names "my_set" and is passed over for this filter, which leaves the -1
    // of an unset speed.
    EXPECT_FLOAT_EQ(other.defaultMoveTurnSpeed, -1.0f);
    EXPECT_FLOAT_EQ(other.idleTimes[1], 2.0f);

    cfgw::Writer ext;
    ext.Entry("ACT_PLAY_EXT_MOT_NAME").Int(5).Float(1.5f);
    // The integer part of 1.5 is not zero, so the flag is set. The 0.5 in the file above came to 0
    // and set none.
    EXPECT_EQ(Load(ext, true).m_settings.flags, kActSetPlayExtMot);
}

TEST_F(ActCfgTest, ResourceSetupTakesTheFileAndReleaseGivesEverythingBack) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("SET_LOOK_AT").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(1);
    w.Entry("PLAY_ACT").Int(1);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(1);
    w.Entry("SET_SCRIPT_NAME").Str("s").Str("arg");
    const std::vector<uint8_t> image = w.Build();
    CActCfg set("my_set"_h);
    // A size of 0 is refused although the pointer is good, and the set can still be loaded
    // afterwards.
    EXPECT_FALSE(set.Load(kArea, image.data(), 0));  // no data
    ASSERT_TRUE(set.Load(kArea, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_TRUE(set.IsLoaded());
    // Four bytes are no whole file, so the call can succeed only because the set is loaded already
    // and the data is not looked at.
    EXPECT_TRUE(set.Load(kArea, image.data(), 4));  // loaded already: nothing is read again
    EXPECT_EQ(set.m_actions.GetCount(), 1);
    EXPECT_STREQ(set.m_scripts.FindByKey("s"_h)->string, "arg");
    set.Release();
    EXPECT_FALSE(set.IsLoaded());
    // Counted while the set still exists, so the blocks were given back by Release and not by the
    // destructor.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);  // the file, the lists, the parts, look-ats and strings
}

TEST_F(ActCfgTest, DamagedFilesAndOutsideCalls) {
    cfgw::Writer w;
    // A negative capacity makes no list, so the STAND action below has nowhere to go until the
    // second list begin. WALK is thus the one action a whole file can give.
    w.Entry("ACT_LIST_BEGIN").Int(-5);  // no list
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("SET_ACT_END");  // no list: dropped
    w.Entry("ACT_SEQ_END");  // no sequence list
    w.Entry("PLAY_ACT");  // too few values
    w.Entry("ACT_INTERP_ACT").Str("a").Str("b").Float(1.0f);  // no interpolation list
    w.Entry("MUTL_MOT_NAME").Str("x");  // no multi-motion list
    w.Entry("ACT_LIST_BEGIN").Int(3);
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    w.Entry("SET_ACT_END");
    const std::vector<uint8_t> whole = w.Build();
    // Cuts the file at every seventh byte, starting with no bytes at all, so the end falls in
    // different parts of it.
    for (size_t cut = 0; cut <= whole.size(); cut += 7) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        const std::vector<uint8_t> image = w.Build(knobs);
        CActCfg set;
        set.SetAreaId(kArea);
        // The result is not checked, since a cut file may be refused or read in part. What counts
        // is that at most one action comes out and that Release can clean up after it.
        LoadActCfg(&set, 0, image.data(), static_cast<uint32_t>(image.size()));
        EXPECT_LE(set.m_actions.GetCount(), 1);
        set.Release();
    }
    CActCfg& set = Load(w, true);
    ASSERT_EQ(set.m_actions.GetCount(), 1);
    EXPECT_NE(FirstAction(set, 4), nullptr);
    // A null set and null data are refused with false, the second without touching the set it was
    // given.
    EXPECT_FALSE(LoadActCfg(nullptr, 0, whole.data(), 4));
    EXPECT_FALSE(LoadActCfg(&set, 0, nullptr, 4));
    {
        // An end with no begin commits a reset record: it names no look-at entry.
        set.Release();
        // The reference to the old set ends with the Load below, which replaces it; from there on
        // loneSet is used.
        cfgw::Writer lone;
        lone.Entry("ACT_LIST_BEGIN").Int(4);
        lone.Entry("SET_ACT_END");
        CActCfg& loneSet = Load(lone, false);
        ASSERT_EQ(loneSet.m_actions.GetCount(), 1);
        // The record has id 0 because no begin gave it one. Its look-at index must be the "none"
        // value, since a plain 0 would name the set's first entry.
        EXPECT_EQ(FirstAction(loneSet, 0)->lookAt, CBasicActData::kNoLookAt);
        EXPECT_EQ(loneSet.m_lookAtCount, 0u);
    }
    // A reader reached outside an action-file load does nothing.
    varo::CParamCursor outside;
    // The cursor belongs to no load, so the readers have no set to write to and return 0.
    EXPECT_EQ(ReadActCfg_SET_ACT_END(outside), 0);
    EXPECT_EQ(ReadActCfg_ACT_LIST_BEGIN(outside), 0);
}

// The action being built lives in a list slot from its begin: a begin repeated before the end
// starts afresh, an end without a begin lists the action as it stands (the last one, with what
// entries after that one's end changed) and leaves the listed one alone, a list made afresh takes
// the action being built, and an action never ended gives its slot back.
TEST_F(ActCfgTest, TheActionBeingBuiltAndItsSlot) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(8);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOVE_SPEED").Float(9.0f);
    w.Entry("CONDITION").Str("PRIORITY").Int(4);
    w.Entry("SET_ACT_BEGIN").Str("WALK");  // again: the STAND values go
    w.Entry("MOVE_SPEED").Float(2.0f);
    w.Entry("SET_ACT_END");
    // The listed WALK keeps its 2, while the action being built takes the 3, so the two must not
    // share one record.
    w.Entry("MOVE_SPEED").Float(3.0f);  // after the end: the next lone end takes it
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("RUN");
    w.Entry("MOVE_SPEED").Float(5.0f);
    w.Entry("SET_ACT_BEGIN").Str("RUN");  // never ended: its slot goes back
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        std::vector<std::pair<uint32_t, float>> order;
        for (const CBasicActData* a : Actions(set)) {
            order.emplace_back(a->actionId, a->moveSpeed);
            // STAND's priority of 4 must be gone, so the second begin cleared the conditions as
            // well as the speed.
            EXPECT_EQ(a->condition.priority, 0);
            EXPECT_EQ(a->condition.comboNum, -1);
            EXPECT_EQ(a->lookAt, CBasicActData::kNoLookAt);
            EXPECT_EQ(a->moveTurnSpeed, -1.0f);
        }
        // The lone end lists WALK a second time with speed 3. Its id and conditions equal the
        // first one's, so as the later of the two it comes first.
        const std::vector<std::pair<uint32_t, float>> expected = {{4, 3.0f}, {4, 2.0f}};
        EXPECT_EQ(order, expected);
        const ActList<CBasicActData>& list = set.m_actions;
        // A slot is either listed or free. One kept by the RUN that was never ended would be
        // missing from this sum.
        EXPECT_EQ(list.GetCount() + list.GetFreeCount(), list.GetCapacity());
        ASSERT_NE(list.FindByKey(4u), nullptr);
        EXPECT_EQ(list.FindByKey(4u)->actionId, 4u);
        // Every free slot, the one given back included, holds a default (zero) record again.
        static const CBasicActData kZero{};
        // Follows the free slots through their links from the head. An index outside the capacity
        // ends the chain.
        for (uint16_t slot = list.GetFreeHead(); slot < list.GetCapacity(); slot = list.GetLinks()[slot].next)
            EXPECT_EQ(std::memcmp(list.GetElementAt(slot), &kZero, sizeof kZero), 0) << "slot " << slot;
    }

    cfgw::Writer moved;
    moved.Entry("ACT_LIST_BEGIN").Int(2);
    moved.Entry("SET_ACT_BEGIN").Str("ATTACK");
    moved.Entry("MOVE_SPEED").Float(7.0f);
    // The action being built lives in a slot of the old list, so it has to be carried over before
    // that list goes: ATTACK is found in the new list with its speed of 7.
    moved.Entry("ACT_LIST_BEGIN").Int(3);  // a new list while ATTACK is being built
    moved.Entry("SET_ACT_END");
    moved.Entry("SET_ACT_BEGIN").Str("STAND");
    moved.Entry("SET_ACT_END");
    moved.Entry("SET_ACT_BEGIN").Str("WALK");  // the file ends inside an action
    CActCfg& set = Load(moved, true);
    const ActList<CBasicActData>& list = set.m_actions;
    ASSERT_EQ(list.GetCapacity(), 3);
    ASSERT_EQ(list.GetCount(), 2);
    // Three slots less ATTACK and STAND leave one, so the unfinished WALK gave its slot back.
    EXPECT_EQ(list.GetFreeCount(), 1);
    ASSERT_NE(list.FindByKey(22u), nullptr);
    EXPECT_EQ(list.FindByKey(22u)->moveSpeed, 7.0f);
    EXPECT_NE(list.FindByKey(1u), nullptr);
    EXPECT_EQ(list.FindByKey(4u), nullptr);
}

// Actions of a file in mixed order (runs of one name, names coming back, equal variants) and of a
// second file read into the same set take the list order a reference sort gives: ids descending,
// conditions descending, of equal ones the later first; the key index finds every id.
TEST_F(ActCfgTest, ActionsOfAMixedFileTakeTheOrderOfTheirIdsAndConditions) {
    const char* const names[] = {"STAND", "WALK", "RUN", "ATTACK", "GUARD", "name_a", "name_b", "name_c"};
    // A fixed seed, so each run builds the same file and a failure can be repeated.
    std::mt19937 random(11);
    // Counts on through both files, so a greater speed means a later action. The reference sort
    // uses this to settle equal ones.
    int32_t serial = 0;
    auto actions = [&](cfgw::Writer& w, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            // Gives runs of six with one name, and about one in four takes the next name instead.
            // For i = 12 that is RUN, or sometimes ATTACK. After 48 actions the names come round
            // again, so old ids return.
            const char* name = names[(i / 6 + (random() % 4 == 0 ? 1 : 0)) % 8];
            w.Entry("SET_ACT_BEGIN").Str(name);
            w.Entry("MOVE_SPEED").Float(static_cast<float>(++serial));
            // About a third get no priority, and the rest share four values, so many actions of
            // one name end up with equal conditions.
            if (random() % 3 != 0) w.Entry("CONDITION").Str("PRIORITY").Int(static_cast<int32_t>(random() % 4));
            if (random() % 2 != 0) w.Entry("CONDITION").Str("FLAG").Str("BATTLE").Int(static_cast<int32_t>(random() % 2));
            w.Entry("SET_ACT_END");
        }
    };
    auto expectReferenceOrder = [](const CActCfg& set, size_t count) {
        std::vector<const CBasicActData*> listed = Actions(set);
        // Inside the lambda this returns from the lambda only; the test itself goes on.
        ASSERT_EQ(listed.size(), count);
        // The reference sorts the same pointers, so the comparison at the end checks the very
        // records and their places, not just equal values.
        std::vector<const CBasicActData*> expected = listed;
        std::sort(expected.begin(), expected.end(), [](const CBasicActData* a, const CBasicActData* b) {
            if (a->actionId != b->actionId) return a->actionId > b->actionId;
            const int32_t order = CompareActCondition(a->condition, b->condition);
            // A positive comparison means a orders above b, which puts greater conditions first.
            // On equal conditions the greater speed, the later action, wins.
            return order != 0 ? order > 0 : a->moveSpeed > b->moveSpeed;
        });
        EXPECT_EQ(listed, expected);
        for (const CBasicActData* a : listed) {
            const CBasicActData* found = set.m_actions.FindByKey(a->actionId);
            ASSERT_NE(found, nullptr);
            // The id alone is compared, since several variants can share it.
            EXPECT_EQ(found->actionId, a->actionId);
        }
    };
    cfgw::Writer w;
    // Room for both files together, 300 + 120 actions, so none is dropped for want of a slot.
    w.Entry("ACT_LIST_BEGIN").Int(600);
    actions(w, 300);
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CActCfg& set = Load(w, binary);
        expectReferenceOrder(set, 300);
    }
    // A second file read into the set (text has no string table to refuse it): its actions go
    // among the ordered ones.
    CActCfg& set = Load(w, false);
    cfgw::Writer more;
    // The second file holds no list begin, so its actions go into the list the first file made.
    // Its speeds run from 301 on.
    actions(more, 120);
    const std::optional<std::string> text = more.BuildText();
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(LoadActCfg(&set, 0, text->data(), static_cast<uint32_t>(text->size())));
    // The first 300 actions are checked again among the new ones, so ordering after the second
    // load covers the whole list and the key index.
    expectReferenceOrder(set, 420);
}

// Without memory for the ordering work the actions stay in the file's order, the key index is
// still made over them, the fault is reported once and no block is left behind.
TEST_F(ActCfgTest, ActionsStayInFileOrderWithoutMemoryToOrderThem) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(8);
    // In order these would read 2, 4, 3, 1: ATTACK, WALK, then the STAND with priority 2 before
    // the one with 0. That differs from the file's order, so the check below can tell the two
    // apart.
    const char* const names[] = {"STAND", "ATTACK", "STAND", "WALK"};
    for (int32_t i = 0; i < 4; ++i) {
        w.Entry("SET_ACT_BEGIN").Str(names[i]);
        w.Entry("MOVE_SPEED").Float(static_cast<float>(i + 1));
        w.Entry("CONDITION").Str("PRIORITY").Int(i);
        w.Entry("SET_ACT_END");
    }
    const uint32_t reports = varo::GetBadDataReportCount();
    // One allocation succeeds and those after it fail. A binary file would also need a block for
    // its string table, so the text form is used.
    alloc.FailAfter(1);  // the text form's one block before the work: the action list
    CActCfg& set = Load(w, false);
    // Switched back so that later allocations are not affected.
    alloc.SetFailing(false);
    // The difference is taken because the counter runs on over earlier reports.
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    std::vector<float> speeds;
    for (const CBasicActData* a : Actions(set)) speeds.push_back(a->moveSpeed);
    EXPECT_EQ(speeds, (std::vector<float>{1, 2, 3, 4}));
    ASSERT_NE(set.m_actions.FindByKey(GetActionNumber("STAND"_h)), nullptr);
    // The index gives the first STAND of the file, with speed 1. In an ordered list it would be
    // the one with priority 2 and speed 3.
    EXPECT_EQ(set.m_actions.FindByKey(GetActionNumber("STAND"_h))->moveSpeed, 1.0f);
    EXPECT_EQ(set.m_actions.FindByKey(GetActionNumber("WALK"_h))->moveSpeed, 4.0f);
}

TEST_F(ActCfgTest, ScriptNamesNeverPointIntoMemoryTheSetDoesNotHold) {
    cfgw::Writer w;
    w.Entry("NOT_AN_ACTION_TAG").Str("first");  // the table's first string, zeroed below
    w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(1);
    w.Entry("SET_SCRIPT_NAME").Str("s").Str("arg");
    // The set is made here and not by Load, because the image has to be changed between building
    // and reading it, and has to be freed before the set is looked at.
    m_set = std::make_unique<CActCfg>();
    m_set->SetAreaId(kArea);
    {
        // A string table starting with a zero byte is not copied: the name is dropped (it would
        // point into the file, freed when the block ends), and the fault is reported.
        std::vector<uint8_t> image = w.Build();
        varo::CfgBinHeader header;
        // Copied out and not read through a cast pointer, so the alignment of the bytes does not
        // matter.
        std::memcpy(&header, image.data(), sizeof header);
        image[header.stringTableOffset] = 0;
        const uint32_t reports = varo::GetBadDataReportCount();
        EXPECT_TRUE(LoadActCfg(m_set.get(), 0, image.data(), static_cast<uint32_t>(image.size())));
        EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    }
    ASSERT_NE(m_set->m_scripts.FindByKey("s"_h), nullptr);
    // Checked after the image is freed: a name still pointing into it would show up here as a
    // pointer that is not null.
    EXPECT_EQ(m_set->m_scripts.FindByKey("s"_h)->string, nullptr);
    // The next Load replaces the set, and this one gives back its lists first.
    m_set->Release();

    // A set is released before it is read again: a second file would free the table copy that
    // the first file's names point into. It is refused and the set keeps what it has.
    CActCfg& set = Load(w, true);
    cfgw::Writer other;
    other.Entry("ACT_LIST_BEGIN").Int(1);
    other.Entry("SET_ACT_BEGIN").Str("STAND");
    other.Entry("SET_ACT_END");
    // Along with the action this shows whether the refused file was read at all: had it been, the
    // set would now have a base key.
    other.Entry("BASE_ACT_CFG").Str("base_act.cfg.bin");
    const std::vector<uint8_t> second = other.Build();
    EXPECT_FALSE(LoadActCfg(&set, 0, second.data(), static_cast<uint32_t>(second.size())));
    EXPECT_EQ(set.m_actions.GetCount(), 0);
    EXPECT_EQ(set.m_baseActCfg, 0u);
    ASSERT_NE(set.m_scripts.FindByKey("s"_h), nullptr);
    // The text can still be read, so the refusal came before the old table copy was freed.
    EXPECT_STREQ(set.m_scripts.FindByKey("s"_h)->string, "arg");
}

TEST(ActCfgMerge, SettingsLeftAtTheirDefaultsTakeTheBasesValues) {
    // Five settings get values a fresh block does not have. idleTimes[0] keeps its default of 7,
    // so both sides agree on it.
    ACT_CFG_PARAM base;
    base.maxMoveLevel = 2;
    base.quickTurnSpeed = 3.0f;
    base.turnWalkThreshold = 0.3f;
    base.idleTimes[1] = 30.0f;
    base.flags = 0x400;
    const struct {
        const char* what;
        // Stands for what the derived set's file would have changed before the merge.
        std::function<void(ACT_CFG_PARAM&)> file;
        std::function<void(const ACT_CFG_PARAM&)> check;
    } cases[] = {
        {"nothing set: all from the base",
         [](ACT_CFG_PARAM&) {},
         [](const ACT_CFG_PARAM& m) {
             EXPECT_EQ(m.maxMoveLevel, 2);
             // The merge goes by comparison with the defaults: a derived value equal to its
             // default counts as not given. This is why a move level written as 3 still takes the
             // base's 2.
             EXPECT_FLOAT_EQ(m.quickTurnSpeed, 3.0f);
             EXPECT_FLOAT_EQ(m.idleTimes[0], 7.0f);
             EXPECT_FLOAT_EQ(m.idleTimes[1], 30.0f);
             EXPECT_FLOAT_EQ(m.turnWalkThreshold, 0.3f);
             EXPECT_EQ(m.flags, 0x400u);
         }},
        {"a move level set to its default (3) still inherits",
         [](ACT_CFG_PARAM& s) { s.maxMoveLevel = 3; },
         [](const ACT_CFG_PARAM& m) { EXPECT_EQ(m.maxMoveLevel, 2); }},
        {"values the file changed stay, the turn-walk threshold too",
         [](ACT_CFG_PARAM& s) {
             s.maxMoveLevel = 1;
             s.turnWalkThreshold = 0.5f;
             s.flags = 0x8000;
         },
         [](const ACT_CFG_PARAM& m) {
             EXPECT_EQ(m.maxMoveLevel, 1);
             EXPECT_FLOAT_EQ(m.turnWalkThreshold, 0.5f);
             // The derived 0x8000 is kept alone. The base's 0x400 is not added to it, so one flag
             // in the derived file shuts out all the base's flags.
             EXPECT_EQ(m.flags, 0x8000u);  // the flags merge as a whole word
             EXPECT_FLOAT_EQ(m.quickTurnSpeed, 3.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CActCfg derived;
        c.file(derived.m_settings);
        EXPECT_FALSE(vesk::ActCfgPeek::IsMerged(derived));
        derived.MergeBaseParams(base);
        // The merge marks the set, even in the case where the file changed values and kept them.
        EXPECT_TRUE(vesk::ActCfgPeek::IsMerged(derived));
        c.check(derived.m_settings);
    }
}

TEST(ActCfgMerge, AMissingBaseLeavesTheSetUnmergedAndNoBaseCountsAsMerged) {
    CActCfg derived("merge_derived"_h);
    derived.m_baseActCfg = "merge_base_absent"_h;
    // False asks the caller to try again, which fits a base that may still arrive.
    EXPECT_FALSE(derived.TryMergeBase());  // no such base: not merged, asked again later
    EXPECT_FALSE(vesk::ActCfgPeek::IsMerged(derived));
    CActCfg alone("merge_alone"_h);
    // The base key is 0 here, so there is nothing to wait for and the result is true at once.
    EXPECT_TRUE(alone.TryMergeBase());  // no base at all counts as merged
}

TEST(ActCfgMerge, ADerivedSetArrivingBeforeItsBaseMergesOnceTheBaseHasLoaded) {
    varo::test::TestAllocator lists;
    // The global resource lists take their memory from this area, so the allocator has to be in
    // place before they are created and until they are released.
    varo::test::AllocatorTableScope scope{&lists, {varo::kResListAreaId}};
    varo::ResetSystemConfig();
    InstallGameResourceLists();
    ASSERT_EQ(varo::CreateResourceLists(), 0u);
    {
        CActCfg* base = varo::TResListRegistry<CActCfg>::GetGlobalList().AddWithKey("merge_base"_h);
        ASSERT_NE(base, nullptr);
        base->m_settings.maxMoveLevel = 2;
        CActCfg derived("merge_derived"_h);
        derived.m_baseActCfg = "merge_base"_h;
        // The base is listed, but its loaded mark is not set. Its level of 2 must not be taken
        // yet, because the file could still change it.
        EXPECT_FALSE(derived.TryMergeBase());  // the base is not loaded yet
        EXPECT_EQ(derived.m_settings.maxMoveLevel, 3);
        base->m_loaded = 1;
        EXPECT_TRUE(derived.TryMergeBase());
        EXPECT_EQ(derived.m_settings.maxMoveLevel, 2);
        // The merged set holds its base; the counts run over the chain; release lets it go.
        EXPECT_EQ(derived.GetBase(), base);
        // The list itself holds no counted reference, so the one counted is the merged set's. It
        // keeps the base alive while lookups go through it.
        EXPECT_EQ(base->GetRefCount(), 1u);
        // The sets were filled by hand and not by Load, so they need an area before lists can be
        // made.
        base->SetAreaId(varo::kResListAreaId);
        derived.SetAreaId(varo::kResListAreaId);
        ASSERT_TRUE(base->MakeList(base->m_actions, 2));
        ASSERT_TRUE(derived.MakeList(derived.m_actions, 2));
        CBasicActData record{};
        record.actionId = 1;
        base->m_actions.CopyInsert(record);
        derived.m_actions.CopyInsert(record);
        derived.m_actions.CopyInsert(record);
        // Two of its own and one in the base. The base below counts just its own, since the chain
        // runs from derived to base and not back.
        EXPECT_EQ(derived.CountBasicActs(), 3u);
        EXPECT_EQ(base->CountBasicActs(), 1u);
        EXPECT_EQ(derived.CountInterps(), 0u);
        EXPECT_EQ(derived.GetLookAtInfo(0), nullptr);
        // The release must drop the reference on the base too, which brings the count back to 0.
        derived.Release();
        EXPECT_EQ(derived.GetBase(), nullptr);
        EXPECT_EQ(base->GetRefCount(), 0u);
        base->m_actions.Release();
        // A base naming the derived set back is no base: nothing merged, no endless chain.
        base->m_baseActCfg = "merge_loop"_h;
        CActCfg* loop = varo::TResListRegistry<CActCfg>::GetGlobalList().AddWithKey("merge_loop"_h);
        ASSERT_NE(loop, nullptr);
        loop->m_loaded = 1;
        loop->m_baseActCfg = "merge_base"_h;
        loop->m_settings.maxMoveLevel = 3;
        // The chain runs from loop to base and back to loop. The answer is true, as for a set
        // without a base, so the caller does not keep asking, and the level stays 3 where a merge
        // would have brought 2.
        EXPECT_TRUE(loop->TryMergeBase());
        EXPECT_EQ(loop->m_settings.maxMoveLevel, 3);
    }
    // Comes after the block, so the local derived set is destroyed while the list holding its base
    // still exists.
    varo::ReleaseResourceLists();
    // Null operations under the same names undo what InstallGameResourceLists registered, so the
    // registration does not outlast this test.
    for (const char* name : {"CActCfg", "RES_EA_ACT_DATA", "RES_EASY_ROUTE_DATA"}) varo::InstallResourceListOps(name, nullptr);
}

}  // namespace
}  // namespace vesk
