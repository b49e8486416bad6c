// The skill-slot rules of a command request and start: a skill whose cool-down runs is refused at
// the request door, a dodiv only when its recharge runs with no charge left; a costed start from a
// palette slot restarts that slot's cool-down and a charged-skill start uses one charge.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_action.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The tests drive command requests and command starts for one fighter and read its slot timers and
// charges back. SetUp installs two global sources, the owner-model callback and the character data
// table, and TearDown puts the former ones back. The fighter's data has one skill in skill slot 1
// and one dodiv in dodiv slot 2, and each case rewrites their state before it acts. The first test
// goes through the manager's request check; the second adds the command to the list directly and
// starts it.
varo::CObject* g_skillSlotOwnerModel = nullptr;
// A plain function, because the source is installed as a function pointer and can capture nothing;
// that is why the model sits in a global. It answers for charaId 1, which SetUp gives the fighter,
// and null for others.
varo::CObject* SkillSlotOwnerModel(const BtlCharaWork& chara) {
    return chara.charaId == 1 ? g_skillSlotOwnerModel : nullptr;
}

class BtlCmdSkillSlotTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        g_skillSlotOwnerModel = MakeObject("owner");
        FindOrAddCharaAction(g_skillSlotOwnerModel);
        // The setters return what was installed before, and TearDown needs that value to put it
        // back.
        previousModel = SetBtlCmdOwnerModelSource(&SkillSlotOwnerModel);
        table = std::make_unique<CBtlCharaDataTable>();
        previousTable = SetBtlCharaDataTable(table.get());
        owner = manager->AddEnemyChara(0, 0);
        BtlCharaWork& chara = *manager->GetChara(owner);
        chara.charaId = 1;
        chara.sideFlags = kBtlSideStandard;
        // The 9 here, in data.handle and in Data() must agree: the fighter reaches its timers and
        // charges through this handle, and the tests edit the same slot directly.
        chara.dataHandle = 9;
        BtlCharaData& data = Data();
        data.handle = SlotHandle{9};
        data.maxHp = data.curHp = 100;
        data.maxMp = 50;
        data.curMp = 50.0f;
        // The command and the skill have different hashes, so the cases can tell a match by one
        // from a match by the other.
        data.skill[1].cmdId = "fire_skill"_h;
        data.skill[1].skillId = "tech_fire"_h;
        data.skill[1].cooldown = 4.0f;
        data.dodiv[2].cmdId = "dodiv_cut"_h;
        data.dodiv[2].skillId = "tech_cut"_h;
        data.dodiv[2].interval = 6.0f;
        data.dodiv[2].maxCharges = 2;
    }
    // The global table is switched back while the fixture's own table still exists, so the global
    // never points at a destroyed one.
    void TearDown() override {
        SetBtlCharaDataTable(previousTable);
        SetBtlCmdOwnerModelSource(previousModel);
        manager.reset();
        g_skillSlotOwnerModel = nullptr;
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaData& Data() { return table->m_slots[9]; }

    std::unique_ptr<CBattleManager> manager;
    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previousTable = nullptr;
    BtlCmdOwnerModelFn previousModel = nullptr;
    uint32_t owner = 0;
};

TEST_F(BtlCmdSkillSlotTest, TheRequestDoorRefusesACoolingSkillAndAnEmptyRechargingDodiv) {
    struct Case {
        const char* name;
        uint32_t cmdId;
        uint32_t skillId;
        // Packs two request flags: 0 is a plain request, 1 sets the dodiv flag and 2 sets the
        // forced flag.
        uint8_t dodiv;
        float skillTimer;
        float dodivTimer;
        uint8_t charges;
        bool accepted;
    };
    // With skillId 0 the command id is matched against the slot's command and its skill. A
    // non-zero skillId decides instead: "fire_skill" with "tech_other" passes although slot 1
    // still has 1.5 to run.
    const Case cases[] = {
        {"ready skill", "fire_skill"_h, 0, 0, 0.0f, 0.0f, 0, true},
        {"cooling skill by command", "fire_skill"_h, 0, 0, 1.5f, 0.0f, 0, false},
        {"cooling skill by its technic", "tech_fire"_h, 0, 0, 1.5f, 0.0f, 0, false},
        {"cooling skill by skill id", "other"_h, "tech_fire"_h, 0, 1.5f, 0.0f, 0, false},
        {"skill id of another slot", "fire_skill"_h, "tech_other"_h, 0, 1.5f, 0.0f, 0, true},
        {"a command of no slot", "slash"_h, 0, 0, 1.5f, 0.0f, 0, true},
        {"dodiv flag ignores the skill timer", "fire_skill"_h, 0, 1, 1.5f, 0.0f, 0, true},
        {"recharging dodiv with a charge", "dodiv_cut"_h, 0, 1, 0.0f, 3.0f, 1, true},
        {"recharging dodiv without charges", "dodiv_cut"_h, 0, 1, 0.0f, 3.0f, 0, false},
        {"idle dodiv without charges", "dodiv_cut"_h, 0, 1, 0.0f, 0.0f, 0, true},
        {"forced past a cooling skill", "fire_skill"_h, 0, 2, 1.5f, 0.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data().skillState[1].timer = c.skillTimer;
        Data().dodivState[2].timer = c.dodivTimer;
        Data().dodivState[2].charges = c.charges;
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = c.cmdId;
        request.skillId = c.skillId;
        request.dodiv = c.dodiv == 1 ? 1 : 0;
        request.forced = c.dodiv == 2 ? 1 : 0;
        request.ignoreCost = 1;
        // Starts non-zero so that a refusal has to write 0; a handle left untouched would stay 77
        // and fail the check below.
        uint32_t handle = 77;
        EXPECT_EQ(manager->CheckCmdRequest(&handle, request), c.accepted);
        EXPECT_EQ(handle != 0, c.accepted);
        if (handle != 0) manager->m_cmdList.DeleteCmd(handle);
    }
}

TEST_F(BtlCmdSkillSlotTest, ACostedPaletteStartRestartsItsCooldownAndAChargedSkillUsesACharge) {
    BTL_HIT_ATTR attr;
    attr.mpCost = 5;
    BtlCmdRecord record{};
    struct Case {
        const char* name;
        int32_t menuSlot;
        uint8_t attackKind;  // 2: a shot, whose start bears its cost
        uint8_t useSkillCharge;
        float cooldownAfter;
        uint8_t chargesAfter;
        float rechargeAfter;
    };
    // In the first row the timer goes from 0 to 4.0, the slot's cooldown. In the last, slot 2
    // indexes the dodiv: its charges go from 2 to 1 and its timer takes the 6.0 interval.
    const Case cases[] = {
        {"costed start from the skill's slot", 1, 2, 0, 4.0f, 2, 0.0f},
        {"uncosted start leaves the cooldown", 1, 1, 0, 0.0f, 2, 0.0f},
        {"no palette slot", -1, 2, 0, 0.0f, 2, 0.0f},
        {"charged skill uses a charge and starts its recharge", 2, 1, 1, 0.0f, 1, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data().skillState[1].timer = 0.0f;
        Data().dodivState[2].timer = 0.0f;
        Data().dodivState[2].charges = 2;
        // Refilled so that no case depends on the MP an earlier start spent.
        Data().curMp = 50.0f;
        manager->GetChara(owner)->lastCmd = 0;
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = "cast"_h;
        request.slot = c.menuSlot;
        request.useSkillCharge = c.useSkillCharge;
        // Added straight to the list, so the request check of the other test plays no part here.
        const uint32_t handle = manager->m_cmdList.AddCmd(request);
        BTL_CMD_INFO& cmd = *manager->m_cmdList.FindBtlCmdInfo(handle);
        // The command just points at these locals, so it is deleted at the end of the pass, before
        // they go out of scope.
        cmd.hitParam.attr = &attr;
        cmd.hitParam.cmd = &record;
        cmd.hitParam.kinds.attackKind = c.attackKind;
        ASSERT_TRUE(manager->m_cmdList.StartCmd(cmd));
        EXPECT_FLOAT_EQ(Data().skillState[1].timer, c.cooldownAfter);
        EXPECT_EQ(Data().dodivState[2].charges, c.chargesAfter);
        EXPECT_FLOAT_EQ(Data().dodivState[2].timer, c.rechargeAfter);
        manager->m_cmdList.DeleteCmd(handle);
    }
}

}  // namespace
}  // namespace vesk
