// The character action parameters: the defaults of a new one, the reset that keeps the tuning,
// the property table the stored values reach, the move command, the enable switches with their
// bounded table, the centre node lookup and a field character's move request.
#include "game/chara/action/chara_act_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/chara/action/chara_act_param_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(CharaActParamTest, ANewOneHasItsDefaultsAndTheTuningOfItsTable) {
    CCharaActParam p;
    EXPECT_FLOAT_EQ(p.m_moveSpeedRate, 1.0f);
    EXPECT_FLOAT_EQ(p.m_moveRotSpeed, 9.0f);
    EXPECT_FLOAT_EQ(p.m_moveSpeed, 0.0f);
    EXPECT_FLOAT_EQ(p.m_jumpHeight, 0.0f);
    EXPECT_EQ(p.m_centerNameCrc, "c_c2"_h);
    EXPECT_EQ(p.m_jumpInAirMaxNum, 1);
    EXPECT_FLOAT_EQ(p.m_overrideValues[0], -1.0f);
    EXPECT_FLOAT_EQ(p.m_limits[1], -1.0f);
    EXPECT_FLOAT_EQ(p.m_thirdOverride, 1.0f);
    EXPECT_EQ(p.m_stateBytes[2], 1);
    EXPECT_FLOAT_EQ(p.m_moveAccelInitSpeed, 0.01f);
    EXPECT_FLOAT_EQ(p.m_moveBlock.firstValue, 1.5f);
    EXPECT_FLOAT_EQ(p.m_moveBlock.baseSpeedRate, 1.0f);
    EXPECT_FLOAT_EQ(p.m_limit, 17.0f);

    // 32 entries after the base's, in the table's order, each reading its member.
    const varo::PropertyDescTable* table = CCharaActParam::PropertyTable();
    ASSERT_EQ(table->m_count, 32u);
    EXPECT_STREQ(table->m_entries[0].m_name, "m_charaColState");
    EXPECT_STREQ(table->m_entries[22].m_name, "m_isLookAtNoLimit");
    EXPECT_STREQ(table->m_entries[31].m_name, "JUMP_DOWN_MOVE_LIMIT");
    struct Case {
        const char* name;
        float value;
    };
    const Case tuning[] = {
        {"JUMP_HEIGHT", -0.7f},         {"JUMP_HEIGHT_ROW", -10.0f},        {"JUMP_HEIGHT_W", -0.3f},
        {"JUMP_HEIGHT_ROW_W", -4.5f},   {"WALK_START_DURATION", 0.95f},     {"ACT_JUMP_DOWN_MOVE_LIMIT", -0.7f},
        {"MOT_CHANGE_WATER_DEPTH", 0.3f}, {"JUMP_DOWN_MOVE_LIMIT", -10.0f}, {"m_moveDecelWait", 1.0f},
    };
    // The read goes by name hash into a float that starts at 0. No expected value in the list is
    // 0, so a lookup that reports success without writing anything still fails here.
    for (const Case& c : tuning) {
        float read = 0.0f;
        ASSERT_TRUE(table->GetRawByHash(varo::CalcNameHash(c.name), &p, &read, sizeof read)) << c.name;
        EXPECT_FLOAT_EQ(read, c.value) << c.name;
    }
    // A stored value reaches its member by name.
    ASSERT_TRUE(table->SetValueByHash("MOT_CHANGE_WATER_DEPTH"_h, &p, varo::ParamValue::Float(0.6f)));
    EXPECT_FLOAT_EQ(vesk::CharaActParamPeek::GetMotChangeWaterDepth(p), 0.6f);
    // The same path for an integer property: the stored 2 replaces the default of 1 checked above,
    // although the property name differs from the member's.
    ASSERT_TRUE(table->SetValueByHash("JUMP_IN_AIR_MAX_NUM"_h, &p, varo::ParamValue::Int(2)));
    EXPECT_EQ(p.m_jumpInAirMaxNum, 2);
}

TEST(CharaActParamTest, TheResetKeepsTheTuningAndTheKeptStateAndClearsTheRest) {
    CCharaActParam p;
    // These members get values away from their defaults, such as 0.2 against 0.01 for
    // m_moveAccelInitSpeed, so a reset that touched them would show.
    p.m_jumpHeightTune = -2.0f;
    p.m_walkStartDuration = 0.5f;
    p.m_centerNameCrc = "c_spine"_h;
    p.m_isAttackMode = true;
    p.m_isWantJump = true;
    p.m_isFallOff = true;
    p.m_charaColEnvMat = 7;
    p.m_firstSwitch = 1;
    p.m_moveAccelInitSpeed = 0.2f;
    p.m_moveBlock.entryCount = 3;
    // What the reset returns to its defaults.
    p.m_turningSwitch = p.m_secondSwitch = 1;
    p.m_moveDir = varo::TVector3(1.0f, 0.0f, 0.0f);
    p.m_moveSpeed = 4.0f;
    p.m_moveSpeedRate = 2.0f;
    p.m_moveRotSpeed = 1.0f;
    p.m_jumpHeight = 3.0f;
    p.m_isTargetMode = true;
    p.m_targetNameCrc = "boss"_h;
    p.m_fpMode = "FLY_MODE"_h;
    p.m_scale = 3.0f;
    // This fills both the command and its block with target 9, so the zeros checked after the
    // reset come from the reset and not from a new object.
    p.SetMoveCommand(9, false, 1.0f, 2);

    p.InitCharaActParam();
    EXPECT_FLOAT_EQ(p.m_jumpHeightTune, -2.0f);
    EXPECT_FLOAT_EQ(p.m_walkStartDuration, 0.5f);
    EXPECT_EQ(p.m_centerNameCrc, "c_spine"_h);
    EXPECT_TRUE(p.m_isAttackMode);
    EXPECT_TRUE(p.m_isWantJump);
    EXPECT_TRUE(p.m_isFallOff);
    EXPECT_EQ(p.m_charaColEnvMat, 7u);
    // The three switches do not share one fate: the first keeps its 1, while the turning and
    // second switches go back to 0.
    EXPECT_EQ(p.m_firstSwitch, 1);
    EXPECT_FLOAT_EQ(p.m_moveAccelInitSpeed, 0.2f);
    EXPECT_EQ(p.m_moveBlock.entryCount, 3u);

    EXPECT_EQ(p.m_turningSwitch, 0);
    EXPECT_EQ(p.m_secondSwitch, 0);
    EXPECT_FLOAT_EQ(p.m_moveDir.x, 0.0f);
    EXPECT_FLOAT_EQ(p.m_moveSpeed, 0.0f);
    EXPECT_FLOAT_EQ(p.m_moveSpeedRate, 1.0f);
    EXPECT_FLOAT_EQ(p.m_moveRotSpeed, 9.0f);
    EXPECT_FLOAT_EQ(p.m_jumpHeight, 0.0f);
    EXPECT_FALSE(p.m_isTargetMode);
    EXPECT_EQ(p.m_targetNameCrc, 0u);
    EXPECT_EQ(p.m_fpMode, 0u);
    EXPECT_FLOAT_EQ(p.m_scale, 1.0f);
    EXPECT_EQ(p.m_moveCommand, 0);
    EXPECT_EQ(p.m_moveCommandBlock.target, 0u);
}

TEST(CharaActParamTest, AMoveCommandIsDirectOrNotByItsFlags) {
    CCharaActParam p;
    // The leftover 77 shows that a new command clears the block's value instead of keeping that of
    // the command before.
    p.m_moveCommandBlock.value = 77;
    p.SetMoveCommand(0x10002, true, 2.5f, 4);
    EXPECT_EQ(p.m_moveCommand, CCharaActParam::kMoveCommandTarget);
    EXPECT_EQ(p.m_moveCommandBlock.target, 0x10002u);
    EXPECT_FLOAT_EQ(p.m_moveCommandBlock.speedValue, 2.5f);
    // The second argument decides the flags: true leaves them at 0, false gives 16 in the call
    // below.
    EXPECT_EQ(p.m_moveCommandBlock.flags, 0u);
    EXPECT_EQ(p.m_moveCommandBlock.value, 0);
    EXPECT_EQ(p.m_moveCommandValue, 4u);
    p.SetMoveCommand(3, false, 1.0f, 0);
    EXPECT_EQ(p.m_moveCommandBlock.flags, 16u);
}

// The numbered entries are set in place or added; a ninth number is refused and the eight stay;
// the all-switch enables with its entry and disables clearing every entry.
TEST(CharaActParamTest, EnableSwitchesKeepABoundedNumberedTable) {
    CCharaActParam p;
    CHARA_MOVE_BLOCK& b = p.m_moveBlock;
    // Eight numbers, 10 to 80, fill the table in order, so number n * 10 sits at index n - 1. The
    // index checks below rely on this.
    for (uint32_t n = 1; n <= 8; ++n) ASSERT_TRUE(p.SetEnableFlags(kCharaEnableNumbered, n * 10, true, 0.0f));
    EXPECT_EQ(b.entryCount, 8u);
    // The table is already full, so this succeeds only if an existing number is looked for before
    // the room is checked. Number 30 is at index 2, and fromKind5 records which of the two
    // numbered kinds wrote it last.
    ASSERT_TRUE(p.SetEnableFlags(kCharaEnableNumberedKind5, 30, false, 0.0f));  // updated in place
    EXPECT_EQ(b.entries[2].flag, 0);
    EXPECT_EQ(b.entries[2].fromKind5, 1);
    EXPECT_FALSE(p.SetEnableFlags(kCharaEnableNumbered, 90, true, 0.0f));
    EXPECT_EQ(b.entryCount, 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(b.entries[i].number, (i + 1) * 10);
    // A count beyond the table (a stored value) never indexes past it.
    b.entryCount = 200;
    EXPECT_FALSE(p.SetEnableFlags(kCharaEnableNumbered, 91, true, 0.0f));
    // Number 80 is in the last slot, index 7, so the bounded search must still reach all eight
    // entries while the count reads 200.
    ASSERT_TRUE(p.SetEnableFlags(kCharaEnableNumbered, 80, false, 0.0f));

    // A plain kind switches the flag one below its number: kind 3 sets index 2.
    ASSERT_TRUE(p.SetEnableFlags(3, 0, true, 0.25f));
    EXPECT_EQ(b.enableFlags[2], 1);
    EXPECT_FLOAT_EQ(b.enableValue, 0.25f);
    ASSERT_TRUE(p.SetEnableFlags(1, 0, true, 0.5f));
    EXPECT_FLOAT_EQ(b.enableValue, 0.25f);  // only kind 3 stores its value
    // Kinds outside the known ones are refused, negative numbers included, instead of being turned
    // into an index.
    EXPECT_FALSE(p.SetEnableFlags(6, 0, true, 0.0f));
    EXPECT_FALSE(p.SetEnableFlags(-2, 0, true, 0.0f));

    // Number 5 is not in the table and does not matter when disabling: the flags, the count (still
    // 200 here) and the entries are all cleared.
    ASSERT_TRUE(p.SetEnableFlags(kCharaEnableAll, 5, false, 0.0f));
    for (uint8_t f : b.enableFlags) EXPECT_EQ(f, 0);
    EXPECT_EQ(b.entryCount, 0u);
    EXPECT_EQ(b.entries[0].number, 0u);
    // Enabling starts from the emptied table, so number 5 becomes its single entry.
    ASSERT_TRUE(p.SetEnableFlags(kCharaEnableAll, 5, true, 0.0f));
    for (uint8_t f : b.enableFlags) EXPECT_EQ(f, 1);
    ASSERT_EQ(b.entryCount, 1u);
    EXPECT_EQ(b.entries[0].number, 5u);
    EXPECT_EQ(b.entries[0].flag, 1);
}

// An object whose only node is "c_c2", two units above its place.
class CentreNodeObject : public varo::CObject {
public:
    CentreNodeObject(uint8_t memHdl, const char* name, varo::CObject* parent, uint32_t list)
        : CObject(memHdl, name, parent, list) {}
    // 0xFFFF stands for a node that was not found; the 4 is the index the handle check below
    // expects.
    uint32_t FindNode(uint32_t nodeHash) override { return nodeHash == "c_c2"_h ? 4u : 0xFFFFu; }
    // The matrix is kept in a member because the caller gets a pointer to it; it holds until the
    // next call overwrites it. A matrix comes back for any name, so only FindNode tells a missing
    // node apart.
    const varo::TMatrix34* GetNodeWorldMatrix(uint32_t* cell, uint32_t nodeHash) override {
        m_node = GetWorldMatrix();
        if (nodeHash == "c_c2"_h) m_node.m[1][3] += 2.0f;
        if (cell != nullptr) *cell = 0;
        return &m_node;
    }
    varo::TMatrix34 m_node;
};

class CharaActParamNodeTest : public varo::test::ObjectSystemTest {};

TEST_F(CharaActParamNodeTest, TheCentreNodeGivesItsMatrixAndAMissingOneNoneWithAnInvalidHandle) {
    CCharaActParam p;
    EXPECT_EQ(p.GetAttachedNodeMatrix(), nullptr);  // no owner
    auto* model = varo::CreateObjectInArea<CentreNodeObject>(kArea, "chara", nullptr, 0);
    model->SetLocalPos(varo::TVector3(1.0f, 0.5f, 0.0f));
    p.SetObject(model);
    const varo::TMatrix34* m = p.GetAttachedNodeMatrix();
    ASSERT_NE(m, nullptr);
    // The object stands at height 0.5 and the node adds 2, which gives 2.5 in the translation's y,
    // row 1 and column 3.
    EXPECT_FLOAT_EQ(m->m[1][3], 2.5f);
    // The stored handle is the node index with the valid bit added, so index 0 can also be told
    // from no node.
    EXPECT_EQ(p.m_centerNode, 4u | CCharaActParam::kNodeValid);

    // Only the name changes, while the handle still holds the valid bit of the last lookup. The
    // null result shows that the name is looked up again, and the bit must go so that no stale
    // node is used.
    p.m_centerNameCrc = "c_missing"_h;
    EXPECT_EQ(p.GetAttachedNodeMatrix(), nullptr);
    EXPECT_EQ(p.m_centerNode & CCharaActParam::kNodeValid, 0u);
    // A plain object has no nodes at all.
    varo::CObject* plain = Make("plain");
    p.m_centerNameCrc = "c_c2"_h;
    p.SetObject(plain);
    EXPECT_EQ(p.GetAttachedNodeMatrix(), nullptr);
    EXPECT_EQ(p.m_centerNode & CCharaActParam::kNodeValid, 0u);
    // The parameters let go of their owner before the model is deleted, so they never point at a
    // dead object.
    p.SetObject(nullptr);
    varo::CObject::Delete(model);
}

TEST(CharaActParamTest, AMoveRequestGivesDirectionSpeedAndFacingAndAZeroMoveStands) {
    CCharaActParam p;
    WriteCharaMoveRequest(p, varo::TVector3(1.0f, 0.0f, 1.0f), 0.3f, varo::TVector3(0.0f, 0.0f, -0.5f), kCharaMoveRun,
                          1.5f);
    // The move (0, 0, -0.5) is split into its unit direction, z -1, and its length 0.5 as the
    // speed.
    EXPECT_FLOAT_EQ(p.m_moveDir.z, -1.0f);
    EXPECT_FLOAT_EQ(p.m_moveSpeed, 0.5f);
    EXPECT_FLOAT_EQ(p.m_moveSpeedRate, 1.5f);
    // Facing along -z is half a turn about y, and both pi and -pi describe it, so the sign is left
    // open.
    EXPECT_NEAR(std::fabs(p.m_moveRot.y), 3.14159265f, 1e-5f);
    EXPECT_EQ(p.m_moveState, kCharaMoveRun);
    // The request passed a position with z 1, but a moving character does not store it; the
    // standing requests below do.
    EXPECT_FLOAT_EQ(p.m_refPosition.z, 0.0f);

    // Standing (or a move that is no number): the facing stays, the speed of the last move too.
    for (const varo::TVector3& move : {varo::TVector3(), varo::TVector3(NAN, 0.0f, 0.0f)}) {
        // Both moves are given as a run at rate 2, yet the state becomes standing and the rate
        // stays at the 1.5 of the last real move. The facing passed in, 0.3, replaces the half
        // turn.
        WriteCharaMoveRequest(p, varo::TVector3(1.0f, 0.0f, 1.0f), 0.3f, move, kCharaMoveRun, 2.0f);
        EXPECT_FLOAT_EQ(p.m_moveDir.x, 0.0f);
        EXPECT_FLOAT_EQ(p.m_moveDir.z, 0.0f);
        EXPECT_FLOAT_EQ(p.m_moveRot.y, 0.3f);
        EXPECT_EQ(p.m_moveState, kCharaMoveStand);
        EXPECT_FLOAT_EQ(p.m_moveSpeedRate, 1.5f);
        EXPECT_FLOAT_EQ(p.m_refPosition.x, 1.0f);
    }
}

}  // namespace
}  // namespace vesk
