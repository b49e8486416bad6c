// Funya support and target choice: technique bits, the support squad's order with its checks,
// the scan of battle characters around a point, the support kind the party's state asks for, and
// the attack styles' target choice over a scan.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_support.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

FUNYA_TARGET_CANDIDATE Candidate(uint32_t handle, float distanceSq, float health) {
    FUNYA_TARGET_CANDIDATE c;
    c.target = FUNYA_TARGET{handle, kFunyaTargetBattleChara};
    c.distanceSq = distanceSq;
    c.healthRatio = health;
    return c;
}

void AddAlly(FUNYA_TARGET_SCAN& scan, const FUNYA_TARGET_CANDIDATE& c) {
    const int32_t index = static_cast<int32_t>(scan.allyCount++);
    scan.allies[index] = c;
    if (scan.nearestAlly < 0 || c.distanceSq < scan.allies[scan.nearestAlly].distanceSq) scan.nearestAlly = index;
    if (scan.weakestAlly < 0 || c.healthRatio < scan.allies[scan.weakestAlly].healthRatio) scan.weakestAlly = index;
}

TEST(FunyaSupportBitsTest, CommandKindsMapToTechniqueBits) {
    struct Case {
        uint8_t kind;
        uint32_t bits;
    };
    const Case cases[] = {{5, 1}, {7, 2}, {14, 4}, {16, 4}, {18, 4}, {20, 4}, {8, 16}, {15, 32}, {19, 32},
                          {17, 64}, {21, 64}, {6, 0}, {0, 0}};
    for (const Case& c : cases) {
        FUNYA_TECHNIQUE technique{1, 0x900, c.kind, 0};
        EXPECT_EQ(GetFunyaTechniqueBits(technique), c.bits) << int(c.kind);
        EXPECT_EQ(GetFunyaTechniqueCmd(technique, c.bits), c.bits != 0 ? 0x900u : 0u);
    }
    EXPECT_EQ(GetFunyaTechniqueBits(FUNYA_TECHNIQUE{1, 0, 5, 0}), 0u);  // no battle command
    EXPECT_EQ(GetFunyaTechniqueCmd(FUNYA_TECHNIQUE{1, 0x900, 5, 0}, 2u), 0u);
}

TEST(FunyaTargetChoiceTest, ANearEnemyWinsAndTheFifthEnemyIsNotRecorded) {
    FUNYA_TARGET_SCAN scan;
    for (uint32_t i = 0; i < 4; ++i) AddFunyaEnemyCandidate(scan, Candidate(10 + i, 200.0f + i, 0.9f));
    FUNYA_TARGET_CANDIDATE fifth = Candidate(20, 1.0f, 0.1f);
    fifth.near = 1;
    AddFunyaEnemyCandidate(scan, fifth);
    EXPECT_EQ(scan.enemyCount, 4u);
    EXPECT_EQ(scan.nearEnemy, -1);
    EXPECT_EQ(scan.nearestEnemy, 0);

    FUNYA_TARGET_CANDIDATE near = Candidate(30, 100.0f, 1.0f);
    near.near = 1;
    FUNYA_TARGET_SCAN withNear;
    AddFunyaEnemyCandidate(withNear, Candidate(31, 4.0f, 0.2f));
    AddFunyaEnemyCandidate(withNear, near);
    AddAlly(withNear, Candidate(40, 1.0f, 0.1f));
    FUNYA_ATTACK_CHOICE choice;
    ChooseFunyaTarget(choice, withNear, FunyaAttackProfile(1));
    EXPECT_EQ(choice.target.value, 30u);
    EXPECT_EQ(choice.near, 1);
    EXPECT_EQ(choice.ally, 0);
}

TEST(FunyaTargetChoiceTest, StyleTwoTakesItsNearestAllyOnlyCloserThanItsLimit) {
    for (const float allyDistance : {25.0f, 10.0f}) {
        FUNYA_TARGET_SCAN scan;
        AddFunyaEnemyCandidate(scan, Candidate(11, 300.0f, 0.5f));
        AddAlly(scan, Candidate(40, allyDistance, 1.0f));
        FUNYA_ATTACK_CHOICE choice;
        ChooseFunyaTarget(choice, scan, FunyaAttackProfile(2));
        // The enemy written by the enemy step stays unless the ally step takes the ally.
        EXPECT_EQ(choice.target.value, allyDistance < 20.0f ? 40u : 11u) << allyDistance;
        EXPECT_EQ(choice.ally, allyDistance < 20.0f ? 1 : 0);
        EXPECT_EQ(choice.byTechnique, 0);
    }
}

TEST(FunyaTargetChoiceTest, TechniqueBitsChooseTheirTargets) {
    FUNYA_TARGET_SCAN scan;
    AddFunyaEnemyCandidate(scan, Candidate(11, 50.0f, 0.9f));
    AddFunyaEnemyCandidate(scan, Candidate(12, 80.0f, 0.25f));
    FUNYA_TARGET_CANDIDATE special = Candidate(13, 90.0f, 1.0f);
    special.special = 1;
    AddFunyaEnemyCandidate(scan, special);
    AddAlly(scan, Candidate(40, 10.0f, 1.0f));
    struct Case {
        uint32_t bits;
        uint32_t target;
        uint32_t choosing;
        uint8_t ally;
    };
    const Case cases[] = {
        {1u, 12, 1u, 0},    // the weakest below half health
        {16u, 13, 16u, 0},  // a special enemy
        {4u, 11, 12u, 0},   // the nearest enemy within the style's range
        {32u, 40, 96u, 1},  // the nearest ally
    };
    for (const Case& c : cases) {
        FUNYA_ATTACK_PROFILE profile = FunyaAttackProfile(0);
        profile.techniqueBits = c.bits;
        FUNYA_ATTACK_CHOICE choice;
        EXPECT_TRUE(ChooseFunyaEnemy(choice, scan, profile)) << c.bits;
        EXPECT_EQ(choice.target.value, c.target) << c.bits;
        EXPECT_EQ(choice.choosingBits, c.choosing) << c.bits;
        EXPECT_EQ(choice.ally, c.ally) << c.bits;
    }
    // Without bits the style's enemy slot is written, but the answer is no.
    FUNYA_ATTACK_CHOICE plain;
    EXPECT_FALSE(ChooseFunyaEnemy(plain, scan, FunyaAttackProfile(0)));
    EXPECT_EQ(plain.target.value, 11u);
}

class FunyaSupportTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        previousTable = SetBtlCharaDataTable(&table);
        battle = std::make_unique<CBattleManager>();
        previousBattle = SetBattleManager(battle.get());
        for (uint16_t slot = 1; slot <= 2; ++slot) PlaceSquad(slot, 0);
        funya->UpdatePartyFunyaSquads(false);
        for (uint16_t slot = 1; slot <= 2; ++slot) {
            FUNYA_UNIT& leader = Leader(slot);
            leader.present = 1;
            leader.hold = 1;
            leader.blinkFlag = 0;  // past its first blink: ready
            leader.element = static_cast<uint8_t>(slot);
            leader.techniques[1] = FUNYA_TECHNIQUE{0x700u + slot, 0x800u + slot, slot == 1 ? uint8_t{5} : uint8_t{8}, 0};
        }
        MAP_OBJECT_DESC info;
        info.name = "party_leader";
        leaderObject = world->GetMapObjects().CreateMapObject(info);
        world->GetFieldPartySlot(0).objectHandle = leaderObject;
    }
    void TearDown() override {
        SetBattleManager(previousBattle);
        battle.reset();
        SetBtlCharaDataTable(previousTable);
        FunyaFixture::TearDown();
    }
    FUNYA_UNIT& Leader(uint16_t slot) { return *GetFunyaUnit(funya->GetSquad(slot)->members[0]); }
    // A battle character of the given sides standing at x with hp of 100.
    BtlCharaWork& AddChara(uint32_t sides, float x, uint32_t hp) {
        MAP_OBJECT_DESC info;
        info.name = "fighter";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(x, 0.0f, 0.0f);
        BtlCharaWork& chara = *battle->GetChara(battle->AddEnemyChara(object, 0));
        chara.sideFlags = sides;
        chara.dataHandle = table.AllocBtlCharaData(BTL_CHARA_CREATE_INFO{});
        BtlCharaData& data = *table.GetBtlCharaData(chara.dataHandle);
        data.maxHp = 100;
        data.curHp = hp;
        return chara;
    }

    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    uint32_t leaderObject = 0;
};

TEST_F(FunyaSupportTest, ASupportSquadIsFoundAndOrderedAndANamedLeaderIsCheckedOnlyWhenAsked) {
    FUNYA_SUPPORT_REQ request;
    request.element = 9;  // no squad of that element: the support kind finds one
    request.supportKind = 8;
    request.time = 4.0f;
    request.kind = 20;
    ASSERT_TRUE(funya->FindFunyaSupportSquad(request));
    const FUNYA_ORDER_STATE& order = funya->GetOrderState();
    EXPECT_EQ(order.orderedSlot, 2);
    EXPECT_EQ(order.orderValue, 0x702u);  // the found technique's id
    EXPECT_FLOAT_EQ(order.orderDuration, 4.0f);
    EXPECT_EQ(order.orderFlag, 20);
    EXPECT_FLOAT_EQ(order.autoSupportTimer, 0.0f);

    // A named squad whose leader still cools down: refused only when the request checks it.
    Leader(1).orderCooldown = 1.0f;
    FUNYA_SUPPORT_REQ named;
    named.slot = 1;
    named.value = 0x55;
    named.check = 1;
    EXPECT_FALSE(funya->FindFunyaSupportSquad(named));
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 2);  // the earlier order stands
    named.check = 0;
    ASSERT_TRUE(funya->FindFunyaSupportSquad(named));
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 1);
    EXPECT_EQ(funya->GetOrderState().orderValue, 0x55u);
    named.value = 0;  // no value and none found for a named squad
    EXPECT_FALSE(funya->FindFunyaSupportSquad(named));

    funya->CancelFunyaOrder(5.0f, true);
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 0);
    EXPECT_FLOAT_EQ(funya->GetOrderState().orderDuration, -1.0f);
    EXPECT_FLOAT_EQ(funya->GetOrderState().autoSupportTimer, 5.0f);
}

TEST_F(FunyaSupportTest, TheScanKeepsFiftyUnitsAndTheSupportFollowsThePartysState) {
    AddChara(kBtlSideParty, 3.0f, 50);
    AddChara(kBtlSidePartyRole1, 51.0f, 10);  // beyond 50 units: never a candidate
    BtlCharaWork& foe = AddChara(kBtlSideStandard, 6.0f, 100);
    const float origin[3] = {};
    FUNYA_TARGET_SCAN scan;
    ScanFunyaTargets(origin, scan, FUNYA_SCAN_PREFERENCE{});
    EXPECT_EQ(scan.enemyCount, 1u);
    EXPECT_FLOAT_EQ(scan.enemies[0].healthRatio, 0.5f);
    EXPECT_EQ(scan.allyCount, 0u);  // a hostile character without its targetable mark
    foe.funyaTargetMarks = kBtlFunyaMarkAlly;
    ScanFunyaTargets(origin, scan, FUNYA_SCAN_PREFERENCE{});
    ASSERT_EQ(scan.allyCount, 1u);
    EXPECT_EQ(scan.nearestAlly, 0);
    EXPECT_FLOAT_EQ(scan.allies[0].distanceSq, 36.0f);

    // Two members below 0.7 of their health ask for kind 5 (squad 1's technique).
    AddChara(kBtlSideParty, 4.0f, 60);
    FUNYA_SUPPORT_PICK pick;
    ASSERT_TRUE(ChooseFunyaSupport(pick, FUNYA_SUPPORT_ASK{}));
    EXPECT_EQ(pick.slot, 1);
    EXPECT_EQ(pick.techniqueId, 0x701u);
    EXPECT_FLOAT_EQ(pick.range, 10.0f);
    // A special member within range asks for kind 8 first; the asking squad never gives it.
    AddChara(kBtlSideParty, 8.0f, 100).funyaTargetMarks = kBtlFunyaMarkSpecialA;
    ASSERT_TRUE(ChooseFunyaSupport(pick, FUNYA_SUPPORT_ASK{}));
    EXPECT_EQ(pick.slot, 2);
    FUNYA_SUPPORT_ASK asking;
    asking.askingSlot = 2;
    ASSERT_TRUE(ChooseFunyaSupport(pick, asking));
    EXPECT_EQ(pick.slot, 1);
    // A leader not ready gives nothing unless any state will do.
    Leader(1).blinkFlag = 1;
    EXPECT_FALSE(ChooseFunyaSupport(pick, asking));
    asking.anyState = 1;
    EXPECT_TRUE(ChooseFunyaSupport(pick, asking));
    // Any state will not bring a leader that is held back, gone or leaving.
    for (const auto unready : {+[](FUNYA_UNIT& l) { l.hold = 0; }, +[](FUNYA_UNIT& l) { l.present = 0; },
                               +[](FUNYA_UNIT& l) { l.leaving = 1; }}) {
        FUNYA_UNIT kept = Leader(1);
        unready(Leader(1));
        EXPECT_FALSE(ChooseFunyaSupport(pick, asking));
        Leader(1) = kept;
        EXPECT_TRUE(ChooseFunyaSupport(pick, asking));
    }
    // With no squad at all nothing is chosen, whoever is in range.
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) funya->ClearFunyaSquad(slot);
    EXPECT_FALSE(ChooseFunyaSupport(pick, FUNYA_SUPPORT_ASK{}));
}

TEST_F(FunyaSupportTest, ALeaderChoosesItsAttackFromItsOwnPlaceWithItsTechniques) {
    BtlCharaWork& member = AddChara(kBtlSideParty, 2.0f, 20);
    FUNYA_UNIT& leader = Leader(1);
    leader.techniques[2] = FUNYA_TECHNIQUE{0x711, 0x811, 5, 0};
    FUNYA_ATTACK_CHOICE choice;
    ASSERT_TRUE(ChooseFunyaAttack(choice, leader.unitHandle));
    EXPECT_EQ(choice.target.value, member.inUse);
    EXPECT_EQ(choice.byTechnique, 1);
    EXPECT_EQ(choice.commandId, 0x811u);
    // While its support cools down the bits are off: the plain choice, no command.
    leader.supportCooldown = 1.0f;
    ASSERT_TRUE(ChooseFunyaAttack(choice, leader.unitHandle));
    EXPECT_EQ(choice.byTechnique, 0);
    EXPECT_EQ(choice.commandId, 0u);
    EXPECT_FALSE(ChooseFunyaAttack(choice, 0x12345u));
}

TEST_F(FunyaSupportTest, AJumpAttackHitEndsTheJumpAndKnocksItsUnitOver) {
    FUNYA_UNIT& leader = Leader(2);
    CFunyaCharaManager& charas = funya->GetCharaManager();
    FUNYA_CHARA& chara = *charas.GetChara(leader.charaHandle);
    const uint32_t index = chara.m_handle & 0xFFFFu;
    chara.m_jumpAttack = 1;
    charas.GetJumpHit(index).nameHash = 0x5151u;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    OnFunyaJumpAttackHit(0x5152u, at);  // no volume carries it
    EXPECT_EQ(chara.m_jumpAttack, 1);
    OnFunyaJumpAttackHit(0x5151u, at);
    EXPECT_EQ(chara.m_jumpAttack, 0);
    EXPECT_EQ(charas.GetJumpHit(index).release, 1);
    const FUNYA_CMD* knock = FindFunyaCommand(funya->GetCommandContext(), kFunyaCmdKnockOver, leader.unitHandle);
    ASSERT_NE(knock, nullptr);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(knock->params, "DIST"_h), -0.5f);
    EXPECT_FLOAT_EQ(GetCmdParamVector(knock->params, "POS"_h).z, 3.0f);
    EXPECT_EQ(GetCmdParamInt(knock->params, "NOT_SATICTION"_h), 1);
}

// A jump attack carries a hit volume of the battle's command objects, named from the program-wide
// counter; the volume follows the character, and goes when the attack ends.
TEST_F(FunyaSupportTest, AJumpAttackCarriesItsHitVolumeUntilTheAttackEnds) {
    ASSERT_TRUE(battle->CreateLists(7));
    ResetFunyaJumpHitCounter();
    CFunyaCharaManager& charas = funya->GetCharaManager();
    FUNYA_CHARA& chara = *charas.GetChara(Leader(1).charaHandle);
    const uint32_t index = chara.m_handle & 0xFFFFu;
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(chara.m_charaHandle);
    ASSERT_NE(object, nullptr);
    object->position = varo::TVector3(1.0f, 0.0f, 2.0f);
    charas.Update(0.0f);
    EXPECT_EQ(charas.GetJumpHit(index).hitHandle, 0u);  // no jump attack: no volume

    chara.m_jumpAttack = 1;
    charas.Update(0.0f);
    const FUNYA_JUMP_HIT& hit = charas.GetJumpHit(index);
    EXPECT_EQ(hit.nameHash, varo::ConstCrc32("funya_hit_0"));
    ASSERT_NE(hit.hitHandle, 0u);
    EXPECT_NE(battle->m_cmdObjList.FindBtlCmdObj(hit.nameHash), nullptr);
    object->position = varo::TVector3(4.0f, 0.0f, 2.0f);
    chara.m_jumpAttack = 1;  // the frame may end a landed jump's attack; this one flies on
    charas.Update(0.0f);
    const COL_INFO* entry = battle->m_colList.FindEntry(static_cast<uint32_t>(hit.hitHandle));
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], 4.0f);

    const uint32_t name = hit.nameHash;
    chara.m_jumpAttack = 0;
    charas.Update(0.0f);
    EXPECT_EQ(charas.GetJumpHit(index).hitHandle, 0u);
    EXPECT_EQ(battle->m_cmdObjList.FindBtlCmdObj(name), nullptr);
    chara.m_jumpAttack = 1;
    charas.Update(0.0f);
    EXPECT_EQ(charas.GetJumpHit(index).nameHash, varo::ConstCrc32("funya_hit_1"));
}

// The script's support request: a squad with a support technique of kind 6 answers; a request
// below the standing order's priority is refused without a look.
TEST_F(FunyaSupportTest, TheScriptAsksForASupportSquadByPriority) {
    Leader(2).techniques[1].commandKind = 6;
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaBattleCommand(L);
    const auto run = [&](const std::string& args) {
        const std::string code =
            "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash("CMND_BTL_REQUEST_SUPPORT")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    };
    EXPECT_STREQ(run(", 0, 0"), "false");  // too few arguments
    EXPECT_STREQ(run(", 0, 0, 3.0"), "true");
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 2);
    EXPECT_EQ(funya->GetOrderState().orderValue, 0x702u);
    EXPECT_EQ(funya->GetOrderState().orderFlag, 20);
    EXPECT_STREQ(run(", 1, 9, 3.0, false, 10"), "false");
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 2);
    EXPECT_STREQ(run(", 1, 9, 3.0, false, 30"), "true");
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 1);
    EXPECT_EQ(funya->GetOrderState().orderValue, 9u);
    lua_close(L);
}

}  // namespace
}  // namespace vesk
