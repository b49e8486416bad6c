// The character upkeep's hold and funya steps, run through the battle frame: what a held (down
// or ground-struck) character's action does to its collision and funya block, the funya let go
// once by a character that absorbed them, and the absorb range of a character that holds funya.
#include "game/battle/fighters/btl_chara_upkeep.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/data/battle/battle_cmd.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/game/battle/battle_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlCharaUpkeepTest : public test::BattleWorldFixture {
protected:
    void SetUp() override {
        BattleWorldFixture::SetUp();
        GetFunyaRequestQueue().Clear();
    }
    void TearDown() override {
        GetFunyaRequestQueue().Clear();
        BattleWorldFixture::TearDown();
    }
    // The waiting funya messages, oldest first (taken from the queue).
    std::vector<FUNYA_REQUEST> TakeMessages() {
        std::vector<FUNYA_REQUEST> out;
        FUNYA_REQUEST message;
        while (GetFunyaRequestQueue().Pop(&message)) out.push_back(message);
        return out;
    }
};

TEST_F(BtlCharaUpkeepTest, AHeldCharacterLeavesTheCollisionTestsOrItsControllersBlockBitAndIsFunyaBlocked) {
    struct Case {
        const char* what;
        uint32_t side;
        uint8_t actionId, damageStage, mode, dead;
        uint8_t movable;  // the slot's, for the party side (others keep 1)
        bool blockBit;  // the controller's, for enemies and the controlled one (others keep 0x101)
        uint8_t blocked;
    };
    const Case cases[] = {
        {"a member standing", kBtlSideParty, kActIdIdle, 0, kActModePlain, 0, 1, false, 0},
        {"a member down", kBtlSideParty, kActIdDown, 0, kActModePlain, 0, 0, false, 1},
        {"a member dead", kBtlSideParty, kActIdIdle, 0, kActModePlain, 1, 0, false, 1},
        {"an enemy standing", kBtlSideStandard, kActIdIdle, 0, kActModePlain, 0, 1, true, 0},
        {"an enemy struck to the ground", kBtlSideStandard, kActIdDamage, 4, kActModePlain, 0, 1, false, 1},
        {"an enemy struck", kBtlSideStandard, kActIdDamage, 2, kActModePlain, 0, 1, true, 0},
        {"an enemy down in a script", kBtlSideBoss, kActIdDownOut, 0, kActModeScript, 0, 1, true, 0},
        {"the controlled one down", kBtlSideControlled, kActIdDownOut, 0, kActModePlain, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BtlCharaWork& chara = Chara(c.side, c.what);
        MapObject& object = *Object(chara.objectHandle);
        varo::CObject* model = MakeObject(c.what);
        CCharaAction action;
        action.CurrentPart().actionId = c.actionId;
        action.CurrentPart().damageStage = c.damageStage;
        action.CurrentPart().mode = c.mode;
        CCharaCollision* body = CreateCharaCollision(model, 7);
        ASSERT_NE(body, nullptr);
        body->SetCharaControllerFilter(0x101);
        object.components.action = &action;
        object.components.collision = body;
        chara.dead = c.dead;
        manager->Update(0.1f);
        EXPECT_EQ(chara.colMovable, c.movable);
        const uint32_t own = (c.side & (kBtlSideEnemyMask | kBtlSideControlled)) != 0 ? (c.blockBit ? 0x301u : 0x101u) : 0x101u;
        EXPECT_EQ(body->GetMaskWord(), own);
        EXPECT_EQ(chara.funyaAbsorbBlocked, c.blocked);
        object.components.action = nullptr;
        object.components.collision = nullptr;
        manager->DeleteChara(chara.inUse);
    }
}

// The frame tells the action parameters of a battle character's body its parameter id, by which
// the action's layer rules find the battle character again.
TEST_F(BtlCharaUpkeepTest, TheBodysActionParametersLearnTheParameterId) {
    BtlCharaWork& chara = Chara(kBtlSideStandard, "param_id_body");
    chara.charaId = "para_ce20002_labyrinth"_h;
    MapObject& object = *Object(chara.objectHandle);
    varo::CObject* model = MakeObject("param_id_body");
    CCharaActParam* param = FindOrAddCharaActParam(model);
    CCharaAction* action = FindOrAddCharaAction(model);
    ASSERT_NE(param, nullptr);
    ASSERT_NE(action, nullptr);
    object.components.action = action;
    manager->Update(0.1f);
    EXPECT_EQ(param->m_paramIdCrc, static_cast<uint32_t>("para_ce20002_labyrinth"_h));
    object.components.action = nullptr;
    manager->DeleteChara(chara.inUse);
}

// A character that absorbed funya lets them go once it cannot hold them: thrown off from below
// its head, or, when it asked for the absorbed ones, ended with them. Nothing more afterwards.
TEST_F(BtlCharaUpkeepTest, FunyaAbsorbedByACharacterAreLetGoOnceWhenItCanNoLongerHoldThem) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        BtlCharaWork& chara = Chara(kBtlSideControlled, asked ? "absorber_asked" : "absorber");
        MapObject& object = *Object(chara.objectHandle);
        object.position = varo::TVector3(1.0f, 2.0f, 3.0f);
        object.charaSize.valid = 1;
        object.charaSize.height = 2.0f;
        chara.absorbStarted = 1;
        chara.absorbRequest.requested = asked ? 1 : 0;
        manager->Update(0.1f);
        EXPECT_EQ(chara.funyaAbsorbSent, 1);
        TakeMessages();
        chara.absorbStarted = 0;  // it no longer absorbs and holds none
        manager->Update(0.1f);
        const std::vector<FUNYA_REQUEST> messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        const FUNYA_REQUEST& m = messages[0];
        EXPECT_EQ(m.subjectId, 0u);  // every unit
        EXPECT_EQ(m.otherId, chara.inUse);
        EXPECT_EQ(m.count, 3u);
        EXPECT_EQ(GetCmdParamInt(m.params, "ELEMENT"_h), 6);
        if (asked) {
            EXPECT_EQ(m.kind, kBtlFunyaAbsorbEnd);
            EXPECT_EQ(GetCmdParamInt(m.params, "NO_LEADER_DEL"_h), 1);
            EXPECT_EQ(GetCmdParamInt(m.params, "ABSORB_RESERV_DEL"_h), 1);
            EXPECT_EQ(GetCmdParamInt(m.params, "FORCE_DEL"_h), 1);
        } else {
            EXPECT_EQ(m.kind, kBtlFunyaThrowOff);
            const varo::TVector3 at = GetCmdParamVector(m.params, "POS"_h);
            EXPECT_FLOAT_EQ(at.y, 2.0f + 0.8f * 2.0f);
            EXPECT_EQ(GetCmdParamInt(m.params, "POW"_h), 4);
        }
        EXPECT_EQ(chara.funyaAbsorbSent, 0);
        manager->Update(0.1f);
        EXPECT_TRUE(TakeMessages().empty());
        manager->DeleteChara(chara.inUse);
    }
}

// A party member that holds funya widens its absorb range by a tenth of the base each second up
// to one and a half times it; blocked (or holding none) it falls back to the base at once.
TEST_F(BtlCharaUpkeepTest, AFunyaHoldersAbsorbRangeGrowsToItsCapAndFallsBackWhenBlocked) {
    const float base = GetBattleGlobalParam().funyaAbsorbRange;
    BtlCharaWork& member = Chara(kBtlSideParty, "holder");
    member.funyaAbsorbOn = 1;
    member.funyaAbsorbRange = base;
    for (int i = 0; i < 10; ++i) manager->Update(0.1f);
    EXPECT_NEAR(member.funyaAbsorbRange, 1.1f * base, 1e-4f);
    for (int i = 0; i < 100; ++i) manager->Update(0.1f);
    EXPECT_FLOAT_EQ(member.funyaAbsorbRange, 1.5f * base);
    member.dying = 1;
    manager->Update(0.1f);
    EXPECT_FLOAT_EQ(member.funyaAbsorbRange, base);
}

// A running command's base record: an enemy's lock state 2 moves on to 3 under a releasing one
// (1 falls to 0 in any case, party AI members keep theirs), and an enemy under status 29 whose
// command seals funya is funya-blocked: its absorb range falls back.
TEST_F(BtlCharaUpkeepTest, ARunningCommandsBaseFlagsReleaseTheLockAndSealAnEnemysFunya) {
    test::BattleDataTables tables;
    CBtlCharaDataTable& data = tables.data;
    BtlAddStatusTable& statuses = tables.statuses;
    const float base = GetBattleGlobalParam().funyaAbsorbRange;
    struct Case {
        const char* what;
        uint32_t side;
        uint32_t flags;  // of the running command's base record
        bool runs;
        bool status29;
        uint32_t lockBefore, lockAfter;
        bool sealed;
    } cases[] = {
        {"a releasing command", kBtlSideStandard, kBtlCmdBaseLockRelease, true, false, 2, 3, false},
        {"a command that does not release", kBtlSideStandard, kBtlCmdBaseFunyaSeal, true, false, 2, 2, false},
        {"no command", kBtlSideStandard, 0, false, false, 2, 2, false},
        {"a one-frame lock", kBtlSideStandard, 0, false, false, 1, 0, false},
        {"the lock is the enemies' and the leader's", kBtlSideParty, kBtlCmdBaseLockRelease, true, false, 1, 1,
         false},
        {"a sealing command under status 29", kBtlSideStandard, kBtlCmdBaseFunyaSeal, true, true, 0, 0, true},
        {"status 29 without a sealing command", kBtlSideStandard, kBtlCmdBaseLockRelease, true, true, 2, 3, false},
        {"a sealing command without status 29", kBtlSideStandard, kBtlCmdBaseFunyaSeal, true, false, 0, 0, false},
        {"a party member is never sealed", kBtlSideControlled, kBtlCmdBaseFunyaSeal, true, true, 0, 0, false},
    };
    uint16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BtlCharaWork& chara = Chara(c.side, c.what);
        chara.dataHandle = slot;
        data.m_slots[slot].handle = SlotHandle{slot};
        data.m_slots[slot].addStatusSlot = statuses.AllocChara(slot);
        ++slot;
        if (c.status29)
            statuses.GetChara(data.m_slots[chara.dataHandle].addStatusSlot)->statusSet.word[0] |=
                uint64_t{1} << kBtlFunyaSealStatus;
        BtlCmdBaseRecord record{};
        record.flags = c.flags;
        if (c.runs) {
            manager->m_cmds[1] = BTL_CMD_INFO{1, 0x500, chara.inUse};
            manager->m_cmds[1].effectEntry = &record;
        }
        chara.lockState = c.lockBefore;
        chara.funyaAbsorbOn = 1;
        chara.funyaAbsorbRange = 1.2f * base;
        manager->Update(0.1f);
        EXPECT_EQ(chara.lockState, c.lockAfter);
        EXPECT_EQ(chara.funyaAbsorbBlocked, c.sealed ? 1 : 0);
        if (c.sealed) EXPECT_FLOAT_EQ(chara.funyaAbsorbRange, base);
        manager->m_cmds[1] = BTL_CMD_INFO{};
        manager->DeleteChara(chara.inUse);
    }
}

}  // namespace
}  // namespace vesk
