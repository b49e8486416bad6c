// What an executed hit does to its target: HP lowered by the computed damage, the HP floors and
// the keep-alive rules, deaths of enemies only at 0, heals that never kill, the reaction gauge,
// the break gauge and its break, the popup flag word, the rumble on the controlled character,
// the attacker's hit stop by level and the reaction requests (a heal never flinches, a full
// queue drops).
#include "game/battle/hits/btl_hit_apply.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_orb_watch.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/events/trigger_config.h"
#include "game/effect/effect_hit_callback.h"
#include "game/input/pad_vibration.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/orb_mission_state.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/accepting_achievements.h"
#include "tests/support/battle_cmd_commands.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/trophy_rows.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A heal handler for the tests: 50 HP back.
int32_t HealFifty(void* result, const void*) {
    auto* r = static_cast<BTL_DAMAGE_RESULT*>(result);
    r->hpDamage -= 50;
    r->heal = 1;
    return 1;
}

// A blow that names an amount without running a damage handler.
int32_t BareHundred(void* result, const void*) {
    static_cast<BTL_DAMAGE_RESULT*>(result)->hpDamage += 100;
    return 1;
}

// A blow on MP alone: 10 MP burnt.
int32_t BurnTen(void* result, const void*) {
    auto* r = static_cast<BTL_DAMAGE_RESULT*>(result);
    r->mpDamage += 10;
    r->hpComputed = 1;
    return 1;
}

// 10 MP given back, with a critical flag so that its popup shows.
int32_t GiftTenMp(void* result, const void*) {
    auto* r = static_cast<BTL_DAMAGE_RESULT*>(result);
    r->mpDamage -= 10;
    r->heal = 1;
    r->critical = 1;
    return 1;
}

// A stage-2 blow of the fighting style: 10 HP.
int32_t StageTwoTen(void* result, const void*) {
    auto* r = static_cast<BTL_DAMAGE_RESULT*>(result);
    r->hpDamage += 10;
    r->hpComputed = 1;
    r->dodivStage = 2;
    return 1;
}

// A stage-1 blow of the fighting style: 10 HP.
int32_t StageOneTen(void* result, const void*) {
    StageTwoTen(result, nullptr);
    static_cast<BTL_DAMAGE_RESULT*>(result)->dodivStage = 1;
    return 1;
}

StatusEffectHook HitApplyTestLookup(uint32_t id) {
    if (id == 1803) return &StageTwoTen;
    if (id == 1804) return &StageOneTen;
    if (id == 1801) return &BurnTen;
    if (id == 1802) return &GiftTenMp;
    if (id == 1000) return &BtlStEffHpDamage;
    if (id == 1700) return &BareHundred;
    if (id == 1500) return &HealFifty;
    if (id == 1600) return &BtlStEffSuicideAtk;
    if (id == 1601) return &BtlStEffErase;
    return nullptr;
}

class BtlHitApplyTest : public varo::test::ObjectPhysicsFixture {
public:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        SetBattleGlobalParamDefaults();
        GetBattleGlobalParam().damageRandomPercent = 0;
        previousLookup = SetBtlSteffLookup(&HitApplyTestLookup);
        previousTable = GetBtlCharaDataTable();
        manager = std::make_unique<CBattleManager>();
        table = std::make_unique<CBtlCharaDataTable>();
        SetBtlCharaDataTable(table.get());
        attacker = AddFighter(1, kBtlSideControlled);
        target = AddFighter(2, kBtlSideStandard);
        entry.steffId = 1000;
        entry.params[1].f = 1.0f;
        entry.params[1].type = 2;
        entry.byteValue = 3;
        hit.hitParam.steffs = &entry;
        hit.hitParam.steffCount = 1;
        hit.hitParam.physPower = 10;  // 10 x 30 - 0.65 = 299.35: 299 damage
        hit.hitParam.level = 1;
        hit.attacker = attacker;
        hit.targetId = target;
        hit.targetKind = kHitTargetChara;
        varo::SeedRandomChannels(7);
    }
    void TearDown() override {
        manager.reset();
        SetBtlCharaDataTable(previousTable);
        SetBtlSteffLookup(previousLookup);
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    uint32_t AddFighter(uint16_t slot, uint32_t side) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        BtlCharaData& data = table->m_slots[slot];
        data.handle = SlotHandle{slot};
        data.level = 1;
        data.maxHp = 1000;
        data.curHp = 1000;
        data.maxMp = 100;
        data.curMp = 50.0f;
        return handle;
    }
    BtlCharaData& Data(uint16_t slot) { return table->m_slots[slot]; }
    BtlCharaWork& Work(uint32_t handle) { return *manager->GetChara(handle); }
    void Apply() { ApplyBtlHitEvent(hit, manager.get()); }

    BtlSteffLookupFn previousLookup = nullptr;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> manager;
    std::unique_ptr<CBtlCharaDataTable> table;
    uint32_t attacker = 0;
    uint32_t target = 0;
    BtlCmdSteffRecord entry{};
    BTL_HIT_INFO_EXE hit;
};

TEST_F(BtlHitApplyTest, AHitLowersHpByTheDamageAndCountsForThePlayer) {
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u - 299u);
    EXPECT_EQ(Work(target).lastAttacker, attacker);
    EXPECT_FLOAT_EQ(Work(target).reactionGauge, 10.0f);
    EXPECT_EQ(manager->playerHitCount, 1u);
    EXPECT_EQ(Work(target).dead, 0);
    // Without a manager, or for a stale target, nothing happens.
    ApplyBtlHitEvent(hit, nullptr);
    hit.targetId = target + 0x10000;
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u - 299u);
    // The debug switch keeps the last attacker as it was while the blow still lands.
    Work(target).lastAttacker = 0;
    hit.targetId = target;
    BtlDebugNoLastAttacker() = true;
    Apply();
    BtlDebugNoLastAttacker() = false;
    EXPECT_EQ(Work(target).lastAttacker, 0u);
    EXPECT_EQ(Data(2).curHp, 1000u - 2 * 299u);
}

// The battle scripts' damage and popup switches: harmless attacks and a target proof against
// blows take no HP, an attacker kept from popups shows none while its blow still lands, and a
// target asking for popups where it is hit has them at the contact point.
TEST_F(BtlHitApplyTest, AnAttackerMadeHarmlessOrSilentByItsScriptIsHeld) {
    BattlePopupTable& popups = GetBattlePopupTable();
    ClearBattlePopups(popups);
    const auto shownCount = [&popups] {
        int n = 0;
        for (const BattlePopup& popup : popups.popups) n += popup.handle.value != 0 ? 1 : 0;
        return n;
    };
    Work(attacker).atkNoDamage = 1;
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u);
    Work(attacker).atkNoDamage = 0;
    Work(target).generateOptions.noDamage = 1;  // the target's own switch holds the same way
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u);
    Work(target).generateOptions.noDamage = 0;
    ClearBattlePopups(popups);
    Work(attacker).atkNoPopup = 1;
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u - 299u);
    EXPECT_EQ(shownCount(), 0);
    Work(attacker).atkNoPopup = 0;
    Apply();
    EXPECT_EQ(shownCount(), 1);
    ClearBattlePopups(popups);
    // A target whose script wants popups where it is hit gets its popup at the contact point.
    Work(target).popupAtHitPos = 1;
    hit.contactPoint[0] = 3.0f;
    hit.contactPoint[1] = 1.5f;
    Apply();
    Work(target).popupAtHitPos = 0;
    const BattlePopup* shown = nullptr;
    for (const BattlePopup& popup : popups.popups) {
        if (popup.handle.value != 0) shown = &popup;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->target, 0u);
    EXPECT_FLOAT_EQ(shown->basePosition.x, 3.0f);
    EXPECT_FLOAT_EQ(shown->basePosition.y, 1.5f);
    ClearBattlePopups(popups);
}

// What the striking projectile's hit callback was handed.
struct BtlHitCheckSeen {
    int calls = 0;
    varo::CObject* owner = nullptr;
    int32_t callbackId = 0;
    int32_t struckObject = 0;
    int32_t firstUserValue = 0;
};
BtlHitCheckSeen g_btlHitCheckSeen;
bool RecordBtlHitCheck(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    ++g_btlHitCheckSeen.calls;
    g_btlHitCheckSeen.owner = owner;
    if (count == 2) {
        g_btlHitCheckSeen.callbackId = args[0].GetValues()[0].GetInt();
        g_btlHitCheckSeen.struckObject = args[0].GetValues()[1].GetInt();
        g_btlHitCheckSeen.firstUserValue = args[1].GetValues()[0].GetInt();
    }
    return true;
}

// A blow that lands is put to the striking object's own hit check: its callback hears the
// attacker's id it was given and the struck character's field object.
TEST_F(BtlHitApplyTest, ALandedBlowRunsTheStrikingObjectsHitCallback) {
    CBattleManager* previous = SetBattleManager(manager.get());
    varo::CObject* shot = MakeObject("hitcheck_shot");
    CEffectHitCallbackProperty* hook = FindOrAddEffectHitCallbackProperty(shot, true);
    ASSERT_NE(hook, nullptr);
    hook->m_callback = &RecordBtlHitCheck;
    hook->m_callbackId = 0x77;
    hook->m_userValues[0] = varo::ParamValue::Int(5);
    Work(target).objectHandle = 0x1234;
    hit.attackerModel = shot->GetSearchHandle();
    g_btlHitCheckSeen = {};
    Apply();
    SetBattleManager(previous);
    EXPECT_EQ(g_btlHitCheckSeen.calls, 1);
    EXPECT_EQ(g_btlHitCheckSeen.owner, shot);
    EXPECT_EQ(g_btlHitCheckSeen.callbackId, 0x77);
    EXPECT_EQ(g_btlHitCheckSeen.struckObject, 0x1234);
    EXPECT_EQ(g_btlHitCheckSeen.firstUserValue, 5);
}

TEST_F(BtlHitApplyTest, FloorsAndKeepAliveRulesHoldTheLastHp) {
    struct Case {
        const char* name;
        uint32_t side;
        float floorPercent;
        uint8_t mayDie;
        uint32_t hp;
        uint32_t hpLeft;
        uint8_t dead;
    };
    const Case cases[] = {
        {"enemy dies", kBtlSideStandard, -1.0f, 0, 200, 0, 1},
        {"floor of 0% keeps 1 HP", kBtlSideStandard, 0.0f, 0, 200, 1, 0},
        {"floor of 25% keeps a quarter", kBtlSideStandard, 25.0f, 0, 400, 250, 0},
        {"a floor above the HP leaves it", kBtlSideStandard, 25.0f, 0, 200, 200, 0},
        {"party member that may not die", kBtlSideParty, -1.0f, 0, 200, 1, 0},
        {"party member that may die", kBtlSideParty, -1.0f, 1, 200, 0, 1},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Work(target).sideFlags = c.side;
        Work(target).hpFloorPercent = c.floorPercent;
        Work(target).mayDie = c.mayDie;
        Data(2).curHp = c.hp;
        entry.byteValue = c.side == kBtlSideParty ? 8 : 3;
        Apply();
        EXPECT_EQ(Data(2).curHp, c.hpLeft) << c.name;
        EXPECT_EQ(Work(target).dead, c.dead) << c.name;
    }
}

// The core guardian's blows never take the last HP unless they strike the part "hit_core"; any
// other attacker's lethal blow kills.
TEST_F(BtlHitApplyTest, TheCoreGuardiansBlowsKillOnlyThroughTheCore) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "core_guardian";
    desc.modelHash = "cb00010"_h;
    const uint32_t guardian = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(guardian, 0u);
    struct Case {
        const char* name;
        bool fromGuardian;
        uint32_t part;
        uint32_t hpLeft;
    };
    const Case cases[] = {
        {"the guardian's blow on the body", true, 0, 1},
        {"the guardian's blow on another part", true, "hit_arm"_h, 1},
        {"the guardian's blow on the core", true, "hit_core"_h, 0},
        {"another attacker", false, 0, 0},
    };
    for (const Case& c : cases) {
        Data(2).curHp = 200;  // below the blow's 299
        Work(target).dead = Work(target).dying = 0;
        Work(attacker).objectHandle = c.fromGuardian ? guardian : 0;
        hit.targetSub = c.part;
        Apply();
        EXPECT_EQ(Data(2).curHp, c.hpLeft) << c.name;
    }
    Work(attacker).objectHandle = 0;
    SetScnGameWorld(previousWorld);
}

// The blow that fells the last party member standing sets the world's party-defeat flag, which
// the scenes' defeat check files the game over from; while a member still stands (the controlled
// attacker) a fallen member leaves it clear, and a member down without a blow sets nothing.
TEST_F(BtlHitApplyTest, TheBlowThatFellsTheLastMemberDefeatsTheParty) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    Work(target).sideFlags = kBtlSideParty;
    Work(target).mayDie = 1;
    entry.byteValue = 8;
    Data(2).curHp = 200;
    Apply();
    ASSERT_EQ(Work(target).dead, 1);
    EXPECT_FALSE(world->IsPartyDefeated());  // the attacker still stands
    Work(target).dead = 0;
    Data(2).curHp = 200;
    Data(1).curHp = 0;  // the attacker down, no blow felled it
    EXPECT_FALSE(world->IsPartyDefeated());
    Apply();
    ASSERT_EQ(Work(target).dead, 1);
    EXPECT_TRUE(world->IsPartyDefeated());
    SetScnGameWorld(previousWorld);
}

TEST_F(BtlHitApplyTest, PoisonTicksOnThePartyNeverTakeTheLastHpAndHealsNeverKill) {
    Work(target).sideFlags = kBtlSideParty;
    Work(target).mayDie = 1;
    Data(2).curHp = 100;
    entry.byteValue = 8;
    hit.cmdId = "poison_slip_damage"_h;
    Apply();
    EXPECT_EQ(Data(2).curHp, 1u);
    EXPECT_EQ(Work(target).dead, 0);

    entry.steffId = 1500;
    hit.cmdId = 0;
    Apply();
    EXPECT_EQ(Data(2).curHp, 51u);
    EXPECT_EQ(Work(target).dead, 0);
    // A heal shows no flinch.
    const BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
    ASSERT_GT(queue.count, 0u);
    EXPECT_EQ(queue.requests[queue.count - 1].level, 0);
    EXPECT_EQ(queue.requests[queue.count - 1].noReaction, 1);
    // A dead target takes nothing more.
    Work(target).dead = 1;
    Apply();
    EXPECT_EQ(Data(2).curHp, 51u);
}

TEST_F(BtlHitApplyTest, TheBreakGaugeFallsAndBreaksAtItsThreshold) {
    BTL_HIT_ATTR attr;
    attr.reactionValue = 40;
    hit.hitParam.attr = &attr;
    Work(target).breakGaugeActive = 1;
    Work(target).breakGauge = 100.0f;
    Apply();
    EXPECT_FLOAT_EQ(Work(target).breakGauge, 60.0f);
    Work(target).reactThreshold[0] = 40.0f;
    Work(target).reactThreshold[1] = 1.0f;
    Apply();
    EXPECT_EQ(Work(target).breakCount, 1);
    EXPECT_FLOAT_EQ(Work(target).breakGauge, 0.0f);
    const BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
    EXPECT_EQ(queue.requests[queue.count - 1].level, 4);
    EXPECT_TRUE(BtlEffectLogHas("default_charge_break"_h));
}

// The hits' effects go to the effect manager, named and placed where the hit landed; each request
// is noted in the effect log whether or not it started.
struct AskedEffects : varo::IEffectController {
    uint32_t count = 0;
    uint32_t lastId = 0;
    varo::TVector3 lastPosition{0.0f, 0.0f, 0.0f};
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        ++count;
        lastId = request.effectId;
        lastPosition = request.position;
        return nullptr;
    }
};

TEST(BtlHitEffects, TheProgramsPlayerAsksTheEffectManagerAtTheContact) {
    AskedEffects effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    const float contact[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(PlayBtlEffect("default_hit"_h, contact), 0u);  // no resource: nothing started
    varo::SetEffectController(previous);
    EXPECT_EQ(effects.count, 1u);
    EXPECT_EQ(effects.lastId, static_cast<uint32_t>("default_hit"_h));
    EXPECT_FLOAT_EQ(effects.lastPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(effects.lastPosition.z, 3.0f);
    EXPECT_TRUE(BtlEffectLogHas("default_hit"_h));
}

TEST_F(BtlHitApplyTest, RumbleOnTheControlledCharacterAndHitStopOnTheAttacker) {
    BTL_HIT_ATTR attr;
    attr.reactionLevel = 4;
    attr.reactionPowerBonus = 10;
    hit.hitParam.attr = &attr;
    Apply();  // on an enemy: the attacker stops by the reaction level, shifted to index 3
    EXPECT_FLOAT_EQ(Work(attacker).hitStop, 0.094f);
    EXPECT_FLOAT_EQ(Work(attacker).hitStopReset, 0.06f);
    const PadVibrationRequests& rumbles = GetPadVibrationRequests();
    GetPadVibrationRequests().Init();
    EXPECT_FALSE(rumbles.SlotAt(0).handle);
    std::swap(hit.attacker, hit.targetId);
    entry.byteValue = 3;
    Apply();  // on the controlled character: a request the main scene mixes into the pad
    EXPECT_TRUE(rumbles.SlotAt(0).handle);
    EXPECT_FLOAT_EQ(rumbles.SlotAt(0).remainingTime, 0.2f);
    EXPECT_FLOAT_EQ(rumbles.SlotAt(0).firstStrength, 0.7f);
    EXPECT_FLOAT_EQ(rumbles.SlotAt(0).secondStrength, 1.0f);
    EXPECT_EQ(rumbles.SlotAt(0).priority, 0);
    GetPadVibrationRequests().Init();
    EXPECT_FLOAT_EQ(Work(target).hitStop, 0.0f);  // hits on the party never stop by reaction
}

// The status flash by target: enemies, the one party member with its own, everyone else; none
// when no damage handler ran or a forced hit effect (a steal) stands in for it.
TEST(BtlHitFlashTest, TheFlashFollowsTheTargetsSideAndCharacterAndNeedsADamageHandler) {
    struct Case {
        uint32_t side;
        uint32_t charaId;
        uint8_t hpComputed;
        uint8_t forceHitEffect;
        uint32_t flash;
    };
    const Case cases[] = {
        {kBtlSideStandard, 0, 1, 0, "default_hit_effect"_h},
        {kBtlSideBoss, "para_cp00020"_h, 1, 0, "default_hit_effect"_h},
        {kBtlSideParty, "para_cp00010"_h, 1, 0, "default_hit_effect_party01"_h},
        {kBtlSideControlled, "para_cp00020"_h, 1, 0, "default_hit_effect_party02"_h},
        {0, 0, 1, 0, "default_hit_effect_party01"_h},
        {kBtlSideStandard, 0, 0, 0, 0},
        {kBtlSideParty, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        BtlCharaWork target{};
        target.sideFlags = c.side;
        target.charaId = c.charaId;
        BTL_DAMAGE_RESULT r;
        r.hpComputed = c.hpComputed;
        r.forceHitEffect = c.forceHitEffect;
        EXPECT_EQ(GetBtlHitFlashName(r, target), c.flash) << c.side << " " << c.charaId;
    }
}

TEST_F(BtlHitApplyTest, AStruckCommandObjectTakesTheHitAndTheAttackerStops) {
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = "wall"_h;
    request.life = -1.0f;
    BTL_CMD_OBJ* wall = SpawnBtlCmdObj(*manager, request);
    ASSERT_NE(wall, nullptr);
    BTL_HIT_ATTR attr;
    attr.hitStopLevel = 2;
    hit.hitParam.attr = &attr;
    hit.targetKind = kHitTargetCmdObj;
    hit.targetId = "wall"_h;
    Apply();
    EXPECT_EQ(wall->hited, 1);
    EXPECT_FLOAT_EQ(Work(attacker).hitStop, 0.062f);
    EXPECT_EQ(Data(2).curHp, 1000u);  // no battle character was struck
    SetBattleManager(previous);
}

// A status record that freezes (status 10) for ten seconds.
const AddStatusRecord* FindFreezeRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 10;
        r.value2 = kAddStatusStackSeparate;
        r.value3 = 1;
        r.value4 = 10.0f;
        return r;
    }();
    static const AddStatusRecord record{"freeze"_h, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(BtlHitApplyTest, FrozenTargetsFallToHeavyOrBurningHitsAndBreaksDuringASummonChargeStun) {
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindFreezeRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    Data(2).addStatusSlot = statuses->AllocChara(2);
    BTL_ADD_STATUS_REQ freeze;
    freeze.addStatusId = "freeze"_h;
    ASSERT_TRUE(statuses->AddStatus(Data(2).addStatusSlot, freeze, true));
    BTL_REACTION_CONTEXT context;
    context.targetData = &Data(2);
    const auto build = [&](uint8_t level, uint8_t fire) {
        BTL_DAMAGE_RESULT r;
        r.hpDamage = 10;
        r.hpComputed = 1;
        r.reactionLevel = level;
        r.fireTick = fire;
        BTL_REACTION_REQUEST q;
        BuildBtlReactionRequest(r, context, q, &Work(target));
        return q;
    };
    const BTL_REACTION_REQUEST light = build(1, 0);
    EXPECT_EQ(light.level, 0);
    EXPECT_EQ(light.noReaction, 1);
    EXPECT_EQ(light.fall, 0);
    const BTL_REACTION_REQUEST burnt = build(1, 1);
    EXPECT_EQ(burnt.fall, 1);
    EXPECT_EQ(burnt.noReaction, 0);

    BTL_DAMAGE_RESULT broken;
    broken.reactThreshold = 1;
    broken.guarded = 1;
    context.targetCmdHash = "ce2xxxx_samon_charge_C8"_h;
    BTL_REACTION_REQUEST q;
    BuildBtlReactionRequest(broken, context, q, &Work(target));
    EXPECT_EQ(q.level, 4);
    EXPECT_EQ(q.shown, 1);
    EXPECT_EQ(broken.guarded, 0);
    EXPECT_TRUE(BtlEffectLogHas("summon_charge_break"_h));
    SetBtlAddStatusTable(previous);
    statuses->Term();
}

// A status record that locks its character's reactions (flag C of its record) for ten seconds.
const AddStatusRecord* FindReactionLockRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 44;
        r.value2 = kAddStatusStackSeparate;
        r.value3 = 1;
        r.value4 = 10.0f;
        return r;
    }();
    static const AddStatusRecord record{"lock"_h, kAddStatusGroupFlagC, &row, 1};
    return id == record.id ? &record : nullptr;
}

// What the struck character's action plays decides part of its reaction: a weak point struck
// while it lies down is a heavy blow; an airborne target already reacting keeps its reaction;
// the part rules' boss shows nothing while it acts on its own; a reaction-locked target does not
// flinch; and the trigger rules' call and counter commands are asked of the target itself.
TEST_F(BtlHitApplyTest, TheTargetsActionAndTheTriggerActionsShapeItsReaction) {
    ASSERT_TRUE(manager->CreateLists(7));
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "reacting";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    CCharaAction action;
    body->components.action = &action;
    Work(target).objectHandle = object;
    BTL_REACTION_CONTEXT context;
    context.manager = manager.get();
    context.attacker = &Work(attacker);
    context.targetData = &Data(2);

    struct Case {
        const char* what;
        uint8_t actionId, category, damageStage;
        uint8_t weakPoint, special, flyMode;
        uint8_t level;  // the result's reaction level
        uint8_t wantLevel, wantNoReaction, wantStunFall;
    };
    const Case cases[] = {
        {"a weak point on a downed target", kActIdDown, kActCategoryHit, 0, 1, 0, 0, 1, 4, 0, 0},
        {"a weak point while it gets up", kActIdDownOut, kActCategoryHit, 0, 1, 0, 0, 1, 4, 0, 0},
        {"a weak point in the down's third stage", kActIdDown, kActCategoryHit, 2, 1, 0, 0, 1, 1, 0, 0},
        {"a weak point on a standing target", kActIdStand, kActCategoryMove, 0, 1, 0, 0, 1, 1, 0, 0},
        {"airborne, free", kActIdStand, kActCategoryMove, 0, 0, 0, 1, 1, 4, 0, 1},
        {"airborne, already reacting", kActIdDamage, kActCategoryHit, 0, 0, 0, 1, 1, 1, 0, 0},
        {"the boss moving freely", kActIdWalk, kActCategoryMove, 0, 0, 1, 0, 2, 2, 0, 0},
        {"the boss in its own action", kActIdAttack, kActCategoryBattle, 0, 0, 1, 0, 2, 0, 1, 0},
        {"the boss celebrating", kActIdWin, kActCategoryMove, 0, 0, 1, 0, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        action.CurrentPart().actionId = c.actionId;
        action.CurrentPart().category = c.category;
        action.CurrentPart().damageStage = c.damageStage;
        context.flyMode = c.flyMode;
        BTL_DAMAGE_RESULT r;
        r.hpDamage = 10;
        r.hpComputed = 1;
        r.reactionLevel = c.level;
        r.weakPoint = c.weakPoint;
        r.specialTarget = c.special;
        BTL_REACTION_REQUEST q;
        BuildBtlReactionRequest(r, context, q, &Work(target));
        EXPECT_EQ(q.level, c.wantLevel);
        EXPECT_EQ(q.noReaction, c.wantNoReaction);
        EXPECT_EQ(q.stunFall, c.wantStunFall);
    }
    action.CurrentPart().actionId = kActIdStand;
    action.CurrentPart().category = kActCategoryMove;
    context.flyMode = 0;

    // The call command starts at once; the counter waits its delay on the target.
    BTL_TRIGGER_ACTION actions;
    actions.callCmd = 1;
    actions.actionCmd = "called_cmd"_h;
    actions.counterReady = 1;
    actions.counterCmd = "counter_cmd"_h;
    context.actions = &actions;
    BTL_DAMAGE_RESULT light;
    light.hpComputed = 1;
    light.reactionLevel = 2;
    BTL_REACTION_REQUEST q;
    BuildBtlReactionRequest(light, context, q, &Work(target));
    EXPECT_EQ(q.noReaction, 1);
    const BTL_CMD_INFO* called = FindRunningBtlCmd(*manager, target);
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->cmdId, "called_cmd"_h);
    EXPECT_EQ(called->targets[0].handle, attacker);
    ASSERT_EQ(Work(target).reservedPending, 1);
    EXPECT_EQ(Work(target).reservedRequest.cmdId, "counter_cmd"_h);
    EXPECT_FLOAT_EQ(Work(target).reservedRequest.delay, GetBattleGlobalParam().reflectionCounterDelay);
    // A heavy blow takes the counter's place: nothing more is reserved.
    Work(target).reservedPending = 0;
    actions.callCmd = 0;
    BTL_DAMAGE_RESULT heavy;
    heavy.hpComputed = 1;
    heavy.reactionLevel = 3;
    BuildBtlReactionRequest(heavy, context, q, &Work(target));
    EXPECT_EQ(Work(target).reservedPending, 0);
    context.actions = nullptr;

    // A reaction-locked target keeps still.
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindReactionLockRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    Data(2).addStatusSlot = statuses->AllocChara(Data(2).handle.value);
    BTL_ADD_STATUS_REQ lock;
    lock.addStatusId = "lock"_h;
    ASSERT_TRUE(statuses->AddStatus(Data(2).addStatusSlot, lock, true));
    BTL_DAMAGE_RESULT locked;
    locked.hpComputed = 1;
    locked.reactionLevel = 3;
    BuildBtlReactionRequest(locked, context, q, &Work(target));
    EXPECT_EQ(q.level, 0);
    SetBtlAddStatusTable(previous);
    statuses->Term();

    body->components.action = nullptr;
    Work(target).objectHandle = 0;
    world->GetMapObjects().DeleteMapObject(object);
    SetScnGameWorld(previousWorld);
}

varo::CObject* g_reactionModel = nullptr;
varo::CObject* ReactionOwnerModel(const BtlCharaWork&) {
    return g_reactionModel;
}

// The frame hands the queued requests to the target's action controller (16 at most) and empties
// the queue; a blow that fells a flying enemy knocks it down at the heaviest level.
TEST_F(BtlHitApplyTest, QueuedReactionsReachTheTargetsActionAndAFlyingTargetFallsHeavily) {
    ASSERT_TRUE(manager->CreateLists(7));
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "struck";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    CCharaAction action;
    body->components.action = &action;
    Work(target).objectHandle = object;
    g_reactionModel = MakeObject("struck_model");
    CCharaActParam* param = FindOrAddCharaActParam(g_reactionModel);
    ASSERT_NE(param, nullptr);
    const BtlCmdOwnerModelFn previousModel = SetBtlCmdOwnerModelSource(&ReactionOwnerModel);

    struct Case {
        const char* what;
        uint32_t mode;
        uint8_t wantLevel;
    };
    for (const Case& c : {Case{"standing", 0, 2}, Case{"flying", "FLY_MODE"_h, 4}}) {
        SCOPED_TRACE(c.what);
        param->m_fpMode = c.mode;
        Data(2).curHp = 10;  // the blow is lethal
        Work(target).dead = 0;
        Apply();
        BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
        ASSERT_EQ(queue.count, 1u);
        EXPECT_EQ(queue.requests[0].level, c.wantLevel);
        DeliverBtlReactionQueues(*manager);
        EXPECT_EQ(queue.count, 0u);
        ASSERT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), 1u);
        EXPECT_EQ(action.GetHitReaction(0)->fatal, 1);
        EXPECT_EQ(action.GetHitReaction(0)->damageLevel, c.wantLevel);
        action.TakeHitReactions();
    }
    // More than the action holds: the rest are dropped.
    BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
    for (uint32_t i = 0; i < BTL_REACTION_QUEUE::kCapacity; ++i) QueueBtlReactionRequest(queue, {});
    ASSERT_TRUE(action.AddHitReaction({}));
    DeliverBtlReactionQueues(*manager);
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), CCharaAction::kHitReactionCapacity);
    EXPECT_EQ(queue.count, 0u);

    SetBtlCmdOwnerModelSource(previousModel);
    g_reactionModel = nullptr;
    body->components.action = nullptr;
    Work(target).objectHandle = 0;
    world->GetMapObjects().DeleteMapObject(object);
    SetScnGameWorld(previousWorld);
}

// The stun popup sits on the head bone, or 0.7 above the origin of a model taller than 3.0.
TEST_F(BtlHitApplyTest, TheStunPopupStandsAboveATallModelsOrigin) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "stunned";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    body->position = varo::TVector3(1.0f, 2.0f, 3.0f);
    body->charaSize.valid = 1;
    Work(target).objectHandle = object;
    BTL_TRIGGER_ACTION stun;
    stun.stun = 1;
    BTL_REACTION_CONTEXT context;
    context.actions = &stun;
    for (const float height : {2.0f, 3.5f}) {
        SCOPED_TRACE(height);
        body->charaSize.height = height;
        BattlePopupTable& popups = GetBattlePopupTable();
        ResetBattlePopups(popups);
        BTL_DAMAGE_RESULT r;
        BTL_REACTION_REQUEST q;
        BuildBtlReactionRequest(r, context, q, &Work(target));
        const BattlePopup* shown = nullptr;
        for (const BattlePopup& popup : popups.popups) {
            if (popup.handle) shown = &popup;
        }
        ASSERT_NE(shown, nullptr);
        if (height > 3.0f) {
            EXPECT_EQ(shown->target, 0u);
            EXPECT_FLOAT_EQ(shown->position.y, 2.0f + 0.7f);
            EXPECT_FLOAT_EQ(shown->position.x, 1.0f);
        } else {
            EXPECT_EQ(shown->target, object);
            EXPECT_EQ(shown->bone, "c_head"_h);
        }
    }
    ClearBattlePopups(GetBattlePopupTable());
    Work(target).objectHandle = 0;
    world->GetMapObjects().DeleteMapObject(object);
    SetScnGameWorld(previousWorld);
}

// The direction the hit application gives a reaction: the damage floor throws back a target
// facing it in action state 3 (direction kind 3, toward the contact), a guard turns to the blow
// while the guard rotation is on, and a target broken three times takes no direction unless its
// action's state word keeps it.
TEST_F(BtlHitApplyTest, TheReactionsDirectionFollowsTheFloorTheGuardAndTheBreaks) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "turned";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    CCharaAction action;
    body->components.action = &action;
    body->rotation = varo::TVector3(0.0f, 0.0f, 0.0f);  // facing +z
    Work(target).objectHandle = object;

    struct Case {
        const char* what;
        uint32_t cmd;
        uint8_t actionId;
        float contact[3];
        uint8_t guarded;
        bool guardRotation;
        uint8_t breaks;
        uint64_t state;
        uint8_t wantKind;
    };
    const Case cases[] = {
        {"the floor ahead, walking in", "cb00200_damage_floor"_h, kBtlDamageFloorActionState, {0, 0, 2}, 0, true, 0, 0, 3},
        {"the floor off to the side", "cb00200_damage_floor"_h, kBtlDamageFloorActionState, {2, 0, 1}, 0, true, 0, 0, 0},
        {"the floor ahead, standing", "cb00200_damage_floor"_h, kActIdStand, {0, 0, 2}, 0, true, 0, 0, 0},
        {"a guarded blow", 0, kActIdGuard, {2, 0, 0}, 1, true, 0, 0, 1},
        {"a guarded blow, rotation off", 0, kActIdGuard, {2, 0, 0}, 1, false, 0, 0, 0},
        {"an unguarded blow", 0, kActIdStand, {2, 0, 0}, 0, true, 0, 0, 0},
        {"a guard broken three times", 0, kActIdGuard, {2, 0, 0}, 1, true, 3, 0, 0},
        {"broken three times, its action keeps it", 0, kActIdGuard, {2, 0, 0}, 1, true, 3, kBtlKeepDirectionWhenBroken, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetBattleGlobalParam().isGuardRotation = c.guardRotation;
        action.CurrentPart().actionId = c.actionId;
        action.CurrentPart().condition.state[0] = c.state;
        Work(target).breakCount = c.breaks;
        BTL_HIT_INFO_EXE struck = hit;
        struck.cmdId = c.cmd;
        for (int i = 0; i < 3; ++i) struck.contactPoint[i] = c.contact[i];
        BTL_DAMAGE_RESULT r;
        r.guarded = c.guarded;
        BTL_REACTION_REQUEST q;
        CompleteBtlReactionRequest(q, r, struck, &Work(attacker), Work(target));
        EXPECT_EQ(q.directionKind, c.wantKind);
        if (c.wantKind != 0) {
            const float length = std::sqrt(c.contact[0] * c.contact[0] + c.contact[2] * c.contact[2]);
            EXPECT_FLOAT_EQ(q.direction[0], c.contact[0] / length);
            EXPECT_FLOAT_EQ(q.direction[2], c.contact[2] / length);
        }
    }
    SetBattleGlobalParamDefaults();
    GetBattleGlobalParam().damageRandomPercent = 0;
    body->components.action = nullptr;
    Work(target).objectHandle = 0;
    Work(target).breakCount = 0;
    world->GetMapObjects().DeleteMapObject(object);
    SetScnGameWorld(previousWorld);
}

TEST(BtlHitApplyRules, PopupFlagsByResult) {
    BTL_DAMAGE_RESULT r;
    r.hpDamage = 10;
    r.critical = 1;
    EXPECT_EQ(GetBtlHitPopupFlags(r, kBtlSideStandard, 10), kHitPopupEnemy | kHitPopupCritical);
    EXPECT_EQ(GetBtlHitPopupFlags(r, kBtlSideParty, 10), kHitPopupPlayerSide | kHitPopupCritical);
    r.mpDamage = -5;  // an MP gain drops the side, poison and heal bits
    r.poisonTick = 1;
    EXPECT_EQ(GetBtlHitPopupFlags(r, kBtlSideParty, 10), kHitPopupCritical);
    BTL_DAMAGE_RESULT none;
    EXPECT_EQ(GetBtlHitPopupFlags(none, kBtlSideStandard, 0), kHitPopupEnemy | kHitPopupNoChange);
    for (uint8_t BTL_DAMAGE_RESULT::*flag : {&BTL_DAMAGE_RESULT::selfDestruct, &BTL_DAMAGE_RESULT::erase,
                                             &BTL_DAMAGE_RESULT::forceHitEffect}) {
        BTL_DAMAGE_RESULT hidden = r;
        hidden.*flag = 1;
        EXPECT_EQ(GetBtlHitPopupFlags(hidden, kBtlSideStandard, 10), 0u);
    }
}

TEST(BtlHitApplyRules, HitStopTimesByLevel) {
    SetBattleGlobalParamDefaults();
    struct Case {
        uint32_t level;
        bool shift;
        float stop;
        float reset;
    };
    const Case cases[] = {{1, true, 0.032f, 0.06f}, {4, true, 0.094f, 0.06f}, {4, false, 0.142f, 0.06f},
                          {5, false, 0.0f, 0.0f},   {0, false, 0.0f, 0.0f},   {9, false, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        float stop = -1.0f;
        float reset = -1.0f;
        GetBtlHitStopTime(c.level, &stop, &reset, c.shift);
        EXPECT_FLOAT_EQ(stop, c.stop) << c.level;
        EXPECT_FLOAT_EQ(reset, c.reset) << c.level;
    }
    BtlCharaWork attacker{};
    BtlHitParam block;
    ApplyBtlHitStop(&attacker, block, "cp00060_skill11_01"_h, 4, 0, true);
    EXPECT_FLOAT_EQ(attacker.hitStop, 0.0f);  // this command never stops
}

TEST(BtlHitApplyRules, HpFloorAndAFullReactionQueue) {
    bool floored = false;
    EXPECT_EQ(ApplyBtlHpFloor(-50, 1000, 0.0f, &floored), 1);
    EXPECT_TRUE(floored);
    EXPECT_EQ(ApplyBtlHpFloor(100, 1000, 25.0f, &floored), 250);
    EXPECT_EQ(ApplyBtlHpFloor(300, 1000, 25.0f, &floored), 300);
    EXPECT_FALSE(floored);
    EXPECT_EQ(ApplyBtlHpFloor(-50, 1000, -1.0f, &floored), -50);
    BTL_REACTION_QUEUE queue;
    for (uint32_t i = 0; i < BTL_REACTION_QUEUE::kCapacity; ++i) EXPECT_TRUE(QueueBtlReactionRequest(queue, {}));
    EXPECT_FALSE(QueueBtlReactionRequest(queue, {}));
    EXPECT_EQ(queue.count, BTL_REACTION_QUEUE::kCapacity);
    for (uint32_t hash : {"ce2xxxx_samon_start"_h, "ce2xxxx_samon_charge_A1"_h, "ce2xxxx_samon_charge_B7"_h,
                          "ce2xxxx_samon_charge_C8"_h}) {
        EXPECT_TRUE(IsSummonChargeCmd(hash)) << hash;
    }
    for (uint32_t hash : {"ce2xxxx_samon_charge_D1"_h.value, "ce2xxxx_samon_charge_C9"_h.value, 0u}) {
        EXPECT_FALSE(IsSummonChargeCmd(hash));
    }
}

// The record the action controller plays for a reaction request.
TEST(BtlReactionDelivery, TheActionsHitRecordCarriesTheReactionsLevelFallAndDirection) {
    const float at[3] = {1.0f, 0.0f, 2.0f};
    BTL_REACTION_REQUEST flinch;
    flinch.attackerObject = 77;
    flinch.level = 2;
    flinch.directionKind = 1;
    flinch.direction[0] = 0.0f;
    flinch.direction[2] = -1.0f;
    HitReactionRequest h = MakeHitReactionRequest(flinch, at);
    EXPECT_EQ(h.attacker, 77u);
    EXPECT_EQ(h.damageLevel, 2);
    EXPECT_EQ(h.reactionKind, 1);
    EXPECT_EQ(h.directionMode, 1u);  // pushed away from the contact in front of it
    EXPECT_FLOAT_EQ(h.hitYawOrX, 1.0f);
    EXPECT_FLOAT_EQ(h.hitZ, 1.0f);
    EXPECT_EQ(h.knockDown, 0);

    BTL_REACTION_REQUEST blast;
    blast.level = 4;
    blast.fall = 1;
    blast.directionKind = 2;
    blast.direction[0] = 1.0f;
    h = MakeHitReactionRequest(blast, at);
    EXPECT_EQ(h.knockDown, 1);
    EXPECT_EQ(h.fatal, 0);
    EXPECT_EQ(h.directionMode, 2u);
    EXPECT_NEAR(h.hitYawOrX, 1.5707963f, 1e-5f);

    BTL_REACTION_REQUEST death;
    death.fall = 1;
    death.lethal = 1;
    death.backAttack = 1;
    h = MakeHitReactionRequest(death, at);
    EXPECT_EQ(h.fatal, 1);
    EXPECT_EQ(h.knockDown, 0);  // the death is the fall
    EXPECT_EQ(h.directionMode, 3u);

    BTL_REACTION_REQUEST still;
    still.noReaction = 1;
    h = MakeHitReactionRequest(still, at);
    EXPECT_EQ(h.notReactable, 1);
    EXPECT_EQ(h.reactionKind, 0);

    BTL_REACTION_REQUEST revival;
    revival.revive = 1;
    h = MakeHitReactionRequest(revival, at);
    EXPECT_EQ(h.forced, 1);
    EXPECT_EQ(h.reviveCheck, 1);
    EXPECT_EQ(h.noShake, 1);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST_F(BtlHitApplyTest, FunyaAndHitableTargetsTakeTheirOwnPathAndNoCharacterIsHurt) {
    FunyaRequestQueue& funya = GetFunyaRequestQueue();
    funya.Clear();
    hit.targetKind = kHitTargetFunya;
    hit.targetId = 0x4242;
    hit.contactPoint[0] = 3.0f;
    Apply();
    FUNYA_REQUEST request;
    ASSERT_TRUE(funya.Pop(&request));
    EXPECT_EQ(request.kind, 3u);
    EXPECT_EQ(request.subjectId, 0x4242u);
    EXPECT_EQ(GetCmdParamInt(request.params, "POW"_h), 10);
    EXPECT_FLOAT_EQ(GetCmdParamVector(request.params, "POS"_h).x, 3.0f);
    hit.hitParam.physPower = 0;  // neither a power nor an element: the Funya hears nothing
    Apply();
    EXPECT_EQ(funya.GetCount(), 0u);

    manager->m_hitables[5] = BTL_HITABLE_OBJ{0x99, "hitable_spark"_h, 0};
    GetBtlEffectLog() = BTL_EFFECT_LOG{};
    hit.targetKind = kHitTargetHitable;
    hit.targetId = 0x99;
    Apply();
    EXPECT_EQ(manager->m_hitables[5].hits, 1u);
    EXPECT_TRUE(BtlEffectLogHas("hitable_spark"_h));
    hit.targetId = 0x98;  // unknown: nothing
    Apply();
    EXPECT_EQ(manager->m_hitables[5].hits, 1u);
    EXPECT_EQ(Data(2).curHp, 1000u);
}

TEST_F(BtlHitApplyTest, AnUnengagedAiTargetTakesOnlyItsAttackersRunningCommandOrAForcedHit) {
    struct Case {
        const char* name;
        uint8_t hasAi, engaged, mayDie, forced;
        uint32_t hitCmd;  // 1: the attacker's running command
        bool hurt;
    };
    const Case cases[] = {
        {"no AI record", 0, 0, 0, 0, 0, true},
        {"unengaged, another command", 1, 0, 0, 0, 0, false},
        {"engaged", 1, 1, 0, 0, 0, true},
        {"unengaged, the running command", 1, 0, 0, 0, 1, true},
        {"unengaged, forced", 1, 0, 0, 1, 0, true},
        {"unengaged, may die", 1, 0, 1, 0, 0, true},
    };
    manager->m_cmds[1] = BTL_CMD_INFO{1, 0x123, attacker};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data(2).curHp = 1000;
        BtlCharaWork& t = Work(target);
        manager->m_aiTable.ReleaseRecord(t.inUse);
        if (c.hasAi != 0) {
            BtlAiChara* ai = manager->m_aiTable.Get(manager->m_aiTable.Create(BtlAiCreateRequest{0, t.inUse, 0, 0}));
            ASSERT_NE(ai, nullptr);
            ai->engaged = c.engaged;
            ai->forced = c.forced;
        }
        t.mayDie = c.mayDie;
        hit.cmdHandle = c.hitCmd;
        Apply();
        EXPECT_EQ(Data(2).curHp < 1000u, c.hurt);
    }
    manager->m_aiTable.Clear();  // the records go back to their area before its check
}

const AddStatusRecord* FindMiasmaRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 42;
        r.value2 = kAddStatusStackSeparate;
        r.value3 = 1;
        r.value4 = 10.0f;
        return r;
    }();
    static const AddStatusRecord record{"miasma_phase"_h, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(BtlHitApplyTest, APartHitWearsThePartDownAndBreaksItAndAMiasmaPhaseTakesItsMiasmaPart) {
    CBattleCharaPartData* horn = manager->m_partDataList.Add(target);
    CBattleCharaPartData* miasma = manager->m_partDataList.Add(target);
    ASSERT_NE(horn, nullptr);
    ASSERT_NE(miasma, nullptr);
    horn->partId = "horn"_h;
    horn->partFlags = kBtlPartHitsArePartHits;
    horn->alwaysActive = 1;
    horn->hp = horn->maxHp = 500;
    miasma->partId = "miasma"_h;
    miasma->alwaysActive = 1;
    miasma->hp = miasma->maxHp = 1000;
    EXPECT_EQ(manager->FindCharaPartData(target, "horn"_h), horn);
    EXPECT_EQ(manager->FindCharaPartData(attacker, "horn"_h), nullptr);
    EXPECT_EQ(manager->FindCharaPartData(0, "horn"_h), nullptr);

    hit.targetSub = "horn"_h;
    Apply();
    EXPECT_EQ(horn->hp, 500 - 299);
    EXPECT_EQ(Data(2).curHp, 1000u);  // a part hit spares the body
    EXPECT_EQ(horn->broken, 0);
    Apply();
    EXPECT_EQ(horn->hp, 0);
    EXPECT_EQ(horn->broken, 1);
    horn->hpLocked = 1;
    horn->hp = 50;
    Apply();
    EXPECT_EQ(horn->hp, 50);  // a locked part keeps its HP

    // In a miasma phase every hit goes to the miasma part.
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindMiasmaRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    Data(2).addStatusSlot = statuses->AllocChara(2);
    BTL_ADD_STATUS_REQ phase;
    phase.addStatusId = "miasma_phase"_h;
    ASSERT_TRUE(statuses->AddStatus(Data(2).addStatusSlot, phase, true));
    uint8_t flag = 0;
    EXPECT_EQ(FindBtlHitPart(*manager, Work(target), "horn"_h, &flag), miasma);
    EXPECT_EQ(flag, 1);
    hit.targetSub = 0;
    Apply();
    EXPECT_EQ(miasma->hp, 1000 - 299);
    EXPECT_EQ(Data(2).curHp, 1000u);
    SetBtlAddStatusTable(previous);
    statuses->Term();
}


// The play record keeps what the party did to enemies: the damage dealt in total, the highest
// single blow and the enemy parts broken. Blows on the party count for none of them.
// Without the physics fixture: the play data root keeps its own allocator for the whole test.
class BtlHitRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBattleGlobalParamDefaults();
        GetBattleGlobalParam().damageRandomPercent = 0;
        previousLookup = SetBtlSteffLookup(&HitApplyTestLookup);
        previousTable = SetBtlCharaDataTable(&table);
        for (uint16_t slot : {uint16_t{1}, uint16_t{2}}) {
            const uint32_t handle = manager.AddEnemyChara(0, 0);
            manager.GetChara(handle)->sideFlags = slot == 1 ? kBtlSideControlled : kBtlSideStandard;
            manager.GetChara(handle)->dataHandle = slot;
            BtlCharaData& d = table.m_slots[slot];
            d.handle = SlotHandle{slot};
            d.level = 1;
            d.maxHp = d.curHp = 1000;
            d.maxMp = 100;
            d.curMp = 50.0f;
            (slot == 1 ? attacker : target) = handle;
        }
        entry.steffId = 1000;
        entry.params[1].f = 1.0f;
        entry.params[1].type = 2;
        entry.byteValue = 3;
        hit.hitParam.steffs = &entry;
        hit.hitParam.steffCount = 1;
        hit.hitParam.physPower = 10;  // 299 damage
        hit.hitParam.level = 1;
        hit.attacker = attacker;
        hit.targetId = target;
        hit.targetKind = kHitTargetChara;
        varo::SeedRandomChannels(7);
    }
    void TearDown() override {
        SetBtlCharaDataTable(previousTable);
        SetBtlSteffLookup(previousLookup);
        SetBattleGlobalParamDefaults();
    }
    void Apply() { ApplyBtlHitEvent(hit, &manager); }
    test::PlayDataRootFixture data;
    CBattleManager manager;
    CBtlCharaDataTable table;
    BtlSteffLookupFn previousLookup = nullptr;
    CBtlCharaDataTable* previousTable = nullptr;
    uint32_t attacker = 0;
    uint32_t target = 0;
    BtlCmdSteffRecord entry{};
    BTL_HIT_INFO_EXE hit;
};

TEST_F(BtlHitRecordTest, DamageToEnemiesAndTheirBrokenPartsGoIntoThePlayRecord) {
    auto& record = data.Data().playData.m_Permanent;
    record.m_allDamage = 999999900u;
    record.m_maxOneDamage = 250;
    Apply();
    EXPECT_EQ(record.m_allDamage, 999999999u);  // held at the cap
    EXPECT_EQ(record.m_maxOneDamage, 299u);
    record.m_allDamage = 0;
    hit.hitParam.physPower = 5;  // a lighter blow leaves the highest one
    Apply();
    EXPECT_GT(record.m_allDamage, 0u);
    EXPECT_LT(record.m_allDamage, 299u);
    EXPECT_EQ(record.m_maxOneDamage, 299u);
    const uint32_t dealt = record.m_allDamage;
    std::swap(hit.attacker, hit.targetId);  // the enemy strikes back
    Apply();
    EXPECT_EQ(record.m_allDamage, dealt);
    std::swap(hit.attacker, hit.targetId);
    hit.hitParam.physPower = 10;
    CBattleCharaPartData* horn = manager.m_partDataList.Add(target);
    ASSERT_NE(horn, nullptr);
    horn->partId = "horn"_h;
    horn->partFlags = kBtlPartHitsArePartHits;
    horn->alwaysActive = 1;
    horn->hp = horn->maxHp = 200;
    hit.targetSub = "horn"_h;
    record.m_partsBreakNum = 4;
    Apply();
    EXPECT_EQ(horn->broken, 1);
    EXPECT_EQ(record.m_partsBreakNum, 5u);
}

// A blow that changes a record's points raises its notice with a short hold; the battle frame
// counts the hold down and then takes a party member's notice (the status panels are redrawn).
// Clearing by handle needs a handle naming a live record.
TEST_F(BtlHitRecordTest, ABlowRaisesTheNoticeAndTheFrameTakesAPartyMembersAfterItsHold) {
    std::swap(hit.attacker, hit.targetId);  // the enemy strikes the player
    Apply();
    BtlCharaData& player = table.m_slots[1];
    ASSERT_LT(player.curHp, 1000u);
    EXPECT_EQ(player.notice, 1);
    EXPECT_FLOAT_EQ(player.noticeTimer, kBtlCharaNoticeHold);
    manager.Update(0.1f);
    EXPECT_EQ(player.notice, 1);  // still held
    manager.Update(0.2f);
    EXPECT_EQ(player.notice, 0);
    EXPECT_FLOAT_EQ(player.noticeTimer, 0.0f);
    // An enemy's notice is never taken by the frame; by handle it clears.
    std::swap(hit.attacker, hit.targetId);
    Apply();
    BtlCharaData& enemy = table.m_slots[2];
    EXPECT_EQ(enemy.notice, 1);
    manager.Update(0.5f);
    EXPECT_EQ(enemy.notice, 1);
    for (uint32_t handle : {0u, 3u, 256u + 2u, 0x10002u}) {
        ClearBtlCharaNoticeFlag(table, &handle);
        EXPECT_EQ(enemy.notice, 1) << handle;
    }
    ClearBtlCharaNoticeFlag(table, nullptr);
    const uint32_t handle = 2;
    ClearBtlCharaNoticeFlag(table, &handle);
    EXPECT_EQ(enemy.notice, 0);
    // A cleared record holds neither.
    enemy.notice = 1;
    enemy.noticeTimer = 1.0f;
    ResetBtlCharaDataRecord(enemy);
    EXPECT_EQ(enemy.notice, 0);
    EXPECT_FLOAT_EQ(enemy.noticeTimer, 0.0f);
}

// A character that ends itself by its own command: a self-destruct without a delay of its own
// leaves it dying for its command's death delay when the command has one, else dead; an erase
// asking for the delay leaves it dying for it, else dead and erased. The death is handled once,
// as it begins.
TEST_F(BtlHitRecordTest, SelfDestructAndEraseLeaveTheCharacterDyingForTheCommandsDeathDelay) {
    std::vector<BtlCmdRecord> commands(2);
    std::vector<uint16_t> index;
    commands[0].cmdId = 77;
    commands[0].deathDelay = 2.5f;
    commands[1].cmdId = 78;  // no delay
    for (BtlCmdRecord& c : commands) c.baseIndex = c.firstSteffIndex = c.hitIndex = -1;
    GDSBattleCmd& cmds = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    test::InitBattleCmdCommands(cmds, commands, index);
    cmds.MarkLoaded(nullptr, 0);
    struct Case {
        int32_t steff;  // 1600 self-destruct, 1601 erase
        int32_t param;  // its first parameter: the delay of its own / the erase's delay wish
        uint32_t cmd;
        uint8_t dying, dead, erased;
        float delay;
    };
    const Case cases[] = {
        {1600, 0, 77, 1, 0, 0, 2.5f},
        {1600, 0, 78, 0, 1, 0, 0.0f},
        {1600, 1, 77, 0, 1, 0, 0.0f},  // a delay of its own: dead at once
        {1601, 1, 77, 1, 0, 0, 2.5f},
        {1601, 0, 77, 0, 1, 1, 0.0f},
        {1601, 1, 78, 0, 1, 1, 0.0f},
        {1601, 1, 0, 0, 1, 1, 0.0f},  // no command
    };
    for (const Case& c : cases) {
        BtlCharaWork& self = *manager.GetChara(target);
        self.dead = self.dying = self.erased = 0;
        self.dyingDelay = 0.0f;
        table.m_slots[2].curHp = 1000;
        manager.enemiesDefeated = 0;
        BtlCmdSteffRecord own{};
        own.steffId = c.steff;
        own.byteValue = 1;  // on the attacker itself
        own.params[0].i = c.param;
        own.paramCount = 1;
        hit.hitParam.steffs = &own;
        hit.attacker = target;
        hit.cmdId = c.cmd;
        Apply();
        const std::string where = std::to_string(c.steff) + " " + std::to_string(c.param) + " " + std::to_string(c.cmd);
        EXPECT_EQ(self.dying, c.dying) << where;
        EXPECT_EQ(self.dead, c.dead) << where;
        EXPECT_EQ(self.erased, c.erased) << where;
        EXPECT_FLOAT_EQ(self.dyingDelay, c.delay) << where;
        if (c.steff == 1600) {
            EXPECT_EQ(manager.enemiesDefeated, 1) << where;  // handled as its death began
            Apply();  // a dying or dead character takes no second death
            EXPECT_EQ(manager.enemiesDefeated, 1) << where;
        }
    }
    data.Unload(GameDataSlot::BattleCmd);
}

TEST_F(BtlHitApplyTest, TheArmouredBossFallsTheWayItsLastBrokenKindOfPartLetsIt) {
    Data(2).paramHash = "para_cb00320"_h;
    auto part = [&](uint32_t id, uint8_t category, int32_t hp) {
        CBattleCharaPartData* p = manager->m_partDataList.Add(target);
        p->partId = id;
        p->partFlags = kBtlPartHitsArePartHits;
        p->alwaysActive = 1;
        p->category = category;
        p->hp = p->maxHp = hp;
        return p;
    };
    part("wing_l"_h, 1, 100)->broken = 1;
    part("wing_r"_h, 1, 100);
    part("leg"_h, 4, 5000);
    const BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
    hit.targetSub = "leg"_h;
    Apply();  // a whole leg: no fall
    ASSERT_GT(queue.count, 0u);
    EXPECT_EQ(queue.requests[queue.count - 1].partCategory, 0u);
    hit.targetSub = "wing_r"_h;
    Apply();  // the last wing breaks
    ASSERT_GT(queue.count, 0u);
    EXPECT_EQ(queue.requests[queue.count - 1].partCategory, static_cast<uint32_t>("all_air_parts"_h));
    EXPECT_EQ(queue.requests[queue.count - 1].level, 4);
}

TEST_F(BtlHitApplyTest, AShotOnASphereShowsTheHardHitAndHurtsNothing) {
    Work(target).fpMode = "SPHERE_MODE"_h;
    hit.hitParam.kinds.attackKind = 2;
    hit.hitParam.kinds.secondKind = 1;
    GetBtlEffectLog() = BTL_EFFECT_LOG{};
    Apply();
    EXPECT_TRUE(BtlEffectLogHas("default_status_hard_hit"_h));
    EXPECT_EQ(Data(2).curHp, 1000u);
}

TEST_F(BtlHitApplyTest, PartFlagsDecideThePartDamageAndTheShareOfTheBodyDamage) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint8_t mainPart;
        int32_t partHp;  // left of 500
        uint32_t bodyHp;  // left of 1000
    };
    const Case cases[] = {
        {"a part hit", kBtlPartHitsArePartHits, 0, 500 - 299, 1000},
        {"an armour part", kBtlPartHitsArePartHits | kBtlPartArmour, 0, 500, 1000},
        {"a main armour part", kBtlPartHitsArePartHits | kBtlPartArmour, 1, 500 - 299, 1000},
        {"one at a time", kBtlPartHitsArePartHits | kBtlPartOneAtATime, 0, 499, 1000},
        {"half the body damage through", kBtlPartScalesDamage, 0, 500 - 299, 1000 - 149},
    };
    CBattleCharaPartData* part = manager->m_partDataList.Add(target);
    ASSERT_NE(part, nullptr);
    part->partId = "shell"_h;
    part->alwaysActive = 1;
    part->maxHp = 500;
    part->damageRate = 0.5f;
    hit.targetSub = "shell"_h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        part->partFlags = c.flags;
        part->mainPart = c.mainPart;
        part->hp = 500;
        Data(2).curHp = 1000;
        Apply();
        EXPECT_EQ(part->hp, c.partHp);
        EXPECT_EQ(Data(2).curHp, c.bodyHp);
    }
}


TEST_F(BtlHitApplyTest, APopupOfAPartHitStandsAtThePartsShape) {
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleCharaPartData* part = manager->m_partDataList.Add(target);
    ASSERT_NE(part, nullptr);
    part->partId = "tail"_h;
    part->alwaysActive = 1;
    part->hp = part->maxHp = 500;
    HIT_COL_REGIST_INFO shape;
    InitHitColRegistInfo(&shape);
    shape.shapeKind = kColSphere;
    shape.params[0] = 0.5f;
    shape.transform.m[0][3] = 7.0f;
    ASSERT_NE(manager->m_colList.AddShapes(&part->colKey, &shape, 1), 0u);
    BattlePopupTable& popups = GetBattlePopupTable();
    ClearBattlePopups(popups);
    hit.targetSub = "tail"_h;
    Apply();
    const BattlePopup* shown = nullptr;
    for (const BattlePopup& popup : popups.popups) {
        if (popup.handle.value != 0) shown = &popup;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->target, 0u);
    EXPECT_FLOAT_EQ(shown->basePosition.x, 7.0f);
    EXPECT_EQ(shown->value, 299);
    ClearBattlePopups(popups);
}

// The orb missions a battle's hits report, on the run's mission state with every mission drawn:
// the third hit of kind 2, a defeat by a hit of kind 1, a steal that reaches its roll, the counts
// of the battle's events and funya runs; and the field's reports when battle mode ends, made once.
TEST_F(BtlHitApplyTest, HitsDefeatsAndStealsReportTheirOrbMissions) {
    OrbMissionState& orbs = GetOrbMissionState();
    const OrbMissionState kept = orbs;
    const auto drawAll = [&] {
        for (ORB_MISSION_ENTRY& e : orbs.entries) e = ORB_MISSION_ENTRY{0, 0, 0, {1, 1}, {0, 0}, {1, 1}, 0, 0, 1};
    };
    const auto achieved = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
            if (orbs.entries[i].achieved != 0) out.push_back(i);
        }
        return out;
    };
    drawAll();
    manager->orbHitKind2Count = 9;
    manager->enemiesDefeated = 99;
    BeginOrbMissionBattle(*manager, "cp00010"_h, false, false);
    EXPECT_EQ(manager->orbMarks.running, 1);
    EXPECT_EQ(manager->orbHitKind2Count, 0u);  // the battle's counts start again
    EXPECT_EQ(manager->enemiesDefeated, 0);
    hit.hitParam.kinds.attackKind = 2;
    entry.steffId = 1500;  // a heal of kind 2 is no hit of the battle
    Apply();
    EXPECT_EQ(manager->orbHitKind2Count, 0u);
    entry.steffId = 1000;
    Apply();
    Apply();
    EXPECT_TRUE(achieved().empty());
    Apply();
    EXPECT_EQ(achieved(), std::vector<uint32_t>{18});
    BTL_DAMAGE_RESULT steal;
    steal.stealTried = 1;  // missed, yet rolled
    ApplyBtlSteal(steal, &Work(attacker), Work(target));
    EXPECT_EQ(achieved(), (std::vector<uint32_t>{18, 34}));
    hit.hitParam.kinds.attackKind = 1;
    Data(2).curHp = 100;
    Apply();
    ASSERT_EQ(Work(target).dead, 1);
    EXPECT_EQ(manager->enemiesDefeated, 1);
    EXPECT_EQ(achieved(), (std::vector<uint32_t>{17, 18, 34}));

    for (int i = 0; i < 6; ++i) CountOrbBattleEvent(*manager);
    for (int i = 0; i < 3; ++i) CountOrbFunyaRun(*manager);
    EXPECT_EQ(achieved(), (std::vector<uint32_t>{5, 6, 7, 8, 9, 17, 18, 34}));

    drawAll();
    EndOrbMissionBattle(*manager);  // mark 2 clear, kind mark A, mark 3, the leader
    EXPECT_EQ(achieved(), (std::vector<uint32_t>{0, 1, 2, 4, 28}));
    EXPECT_EQ(manager->orbMarks.running, 0);
    WatchOrbSteal();  // after the battle its missions take no more reports
    EXPECT_EQ(orbs.entries[34].achieved, 0);
    drawAll();
    EndOrbMissionBattle(*manager);
    EXPECT_TRUE(achieved().empty());
    orbs = kept;
}

TEST_F(BtlHitApplyTest, APartyMemberTheAiDrivesMayStepOutOfTheBlow) {
    Work(target).sideFlags = kBtlSideParty;
    CBattleManager* previousBattle = SetBattleManager(manager.get());  // the AI records are the running battle's
    BtlAiChara* ai = GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, target, 0, 0}));
    ASSERT_NE(ai, nullptr);
    ai->active = 1;
    ai->canAct = [](uint32_t) { return true; };
    GetBattleGlobalParam().partyDamageAvoidRateBase = 100.0f;
    // A hit from its own side is never avoided.
    Apply();
    EXPECT_EQ(ai->think.reserved.id, 0u);
    Data(2).curHp = 1000;
    // An enemy's hit with a sure avoid misses, the avoid step is reserved.
    Work(attacker).sideFlags = kBtlSideStandard;
    Apply();
    EXPECT_EQ(Data(2).curHp, 1000u);
    EXPECT_EQ(ai->think.reserved.id, "avoid_step_front"_h);
    // Once the step is gone and the recast holds, the next hit lands (on an engaged AI).
    ai->engaged = 1;
    ai->think.reserved = BtlAiAction{};
    Apply();
    EXPECT_LT(Data(2).curHp, 1000u);
    GetBtlAiManager().ReleaseRecord(target);
    GetBtlAiManager().Clear();
    SetBattleManager(previousBattle);
}

// A character linked to the target shares its blows: the same damage while the link is active and
// it stands, never from a poison tick or a blow without a damage handler; emptied, it falls with
// the hit (its defeat handled, the hit lethal, its death camera run and marked) while its target
// lives on.
TEST_F(BtlHitApplyTest, ALinkedCharacterTakesTheSameBlowAndFallsWithIt) {
    struct Case {
        const char* what;
        uint8_t active, dead, dying;
        uint32_t cmd;
        int32_t steff;
        uint32_t linkedHp, linkedLeft;
        bool felled;
    };
    const Case cases[] = {
        {"active", 1, 0, 0, 0, 1000, 1000, 701, false},
        {"inactive", 0, 0, 0, 0, 1000, 1000, 1000, false},
        {"dead", 1, 1, 0, 0, 1000, 1000, 1000, false},
        {"dying", 1, 0, 1, 0, 1000, 1000, 1000, false},
        {"poison tick", 1, 0, 0, "poison_slip_damage"_h, 1000, 1000, 1000, false},
        {"fire tick", 1, 0, 0, "slip_damage_fire"_h, 1000, 1000, 701, false},
        {"no damage handler", 1, 0, 0, 0, 1700, 1000, 1000, false},
        {"lethal to the linked one", 1, 0, 0, 0, 1000, 200, 0, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const uint32_t linked = AddFighter(3, kBtlSideBoss);
        Work(target).linkChara = linked;
        Work(target).linkActive = c.active;
        Work(linked).dead = c.dead;
        Work(linked).dying = c.dying;
        Data(3).curHp = c.linkedHp;
        entry.steffId = c.steff;
        hit.cmdId = c.cmd;
        hit.hitParam.kinds.secondKind = 2;  // a lethal blow on an enemy knocks it up
        manager->markDeathCameraTargets = 1;
        ASSERT_TRUE(manager->m_eventList.Create(7, 4, false));
        Apply();
        EXPECT_EQ(Data(3).curHp, c.linkedLeft) << c.what;
        EXPECT_EQ(Data(2).curHp, c.steff == 1000 ? 701u : 1000u) << c.what;
        EXPECT_EQ(Work(linked).dead, c.felled || c.dead ? 1 : 0) << c.what;
        EXPECT_EQ(Work(target).dead, 0) << c.what;
        EXPECT_EQ(manager->m_eventList.GetCount(), c.felled ? 1u : 0u) << c.what;  // the linked one's defeat
        EXPECT_EQ(manager->bossDeathCamera, c.felled ? 1 : 0) << c.what;
        EXPECT_EQ(Work(linked).deathCameraMarked, c.felled ? 1 : 0) << c.what;
        const BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[target & 0xFFFFu];
        if (c.steff == 1000) {
            ASSERT_GT(queue.count, 0u) << c.what;
            EXPECT_EQ(queue.requests[queue.count - 1].deathKnockUp, c.felled ? 1 : 0) << c.what;
        }
    }
    // A link to the target itself doubles nothing.
    TearDown();
    SetUp();
    Work(target).linkChara = target;
    Work(target).linkActive = 1;
    Apply();
    EXPECT_EQ(Data(2).curHp, 701u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// HP and MP change through the character data's operations: the no-damage flag, the heal and MP
// gain rates, the MP a blow gives (not a poison tick), an MP cost larger than what is left, and
// the popup showing the amounts actually applied.
TEST_F(BtlHitApplyTest, HpAndMpChangeByTheCharacterDatasOwnRules) {
    struct Case {
        const char* what;
        int32_t steff;
        uint32_t cmd;
        bool noDamage;
        uint32_t hp;
        float mp, healRate, mpGainRate;
        uint32_t mpOnDamage;
        uint32_t hpLeft;
        float mpLeft;
        int32_t shown;  // the popup's value; 0 for none
    };
    const Case cases[] = {
        {"a blow gives MP", 1000, 0, false, 1000, 50.0f, 1.0f, 2.0f, 7, 701, 64.0f, 299},
        {"a poison tick gives none", 1000, "poison_slip_damage"_h, false, 1000, 50.0f, 1.0f, 1.0f, 7, 701, 50.0f, 299},
        {"no-damage flag, lethal blow", 1000, 0, true, 100, 50.0f, 1.0f, 1.0f, 7, 100, 50.0f, 299},
        // A computed blow takes at least 1 HP.
        {"MP cost beyond what is left", 1801, 0, false, 1000, 5.5f, 1.0f, 1.0f, 0, 999, 0.5f, 1},
        {"MP cost under the no-damage flag", 1801, 0, true, 1000, 50.0f, 1.0f, 1.0f, 0, 1000, 50.0f, 1},
        {"a heal at half rate", 1500, 0, false, 500, 50.0f, 0.5f, 1.0f, 0, 525, 50.0f, -25},
        {"MP given at double rate", 1802, 0, false, 1000, 50.0f, 1.0f, 2.0f, 0, 1000, 70.0f, -20},
    };
    BattlePopupTable& popups = GetBattlePopupTable();
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ClearBattlePopups(popups);
        entry.steffId = c.steff;
        hit.cmdId = c.cmd;
        Data(2).curHp = c.hp;
        Data(2).curMp = c.mp;
        Data(2).totals.healRate = c.healRate;
        Data(2).totals.mpGainRate = c.mpGainRate;
        Data(2).totals.mpOnDamage = c.mpOnDamage;
        const uint32_t flags = GetBattleFlagWord();
        if (c.noDamage) GetBattleFlagWord() |= kBattleFlagNoDamage;
        Apply();
        GetBattleFlagWord() = flags;
        EXPECT_EQ(Data(2).curHp, c.hpLeft) << c.what;
        EXPECT_FLOAT_EQ(Data(2).curMp, c.mpLeft) << c.what;
        EXPECT_EQ(Work(target).dead, 0) << c.what;
        const BattlePopup* shown = nullptr;
        for (const BattlePopup& popup : popups.popups) {
            if (popup.handle.value != 0) shown = &popup;
        }
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_EQ(shown->value, c.shown) << c.what;
    }
    ClearBattlePopups(popups);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The funya hear of a party member healed by a hit, and a character felled while it holds funya
// throws them off from just below its head, by force.
TEST_F(BtlHitApplyTest, TheFunyaHearOfAHealedPartyMemberAndOfAFallenHoldersFunya) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    struct Case {
        const char* what;
        uint32_t side;
        int32_t steff;
        uint32_t hp;
        uint8_t held;
        uint32_t kind;  // the message expected; 0 for none of kinds 11 and 16
    };
    const Case cases[] = {
        {"a healed party member", kBtlSideParty, 1500, 500, 0, kBtlFunyaHealed},
        {"a healed enemy", kBtlSideStandard, 1500, 500, 0, 0},
        {"a holder felled", kBtlSideStandard, 1000, 200, 3, kBtlFunyaThrowOff},
        {"a holder struck, standing", kBtlSideStandard, 1000, 1000, 3, 0},
        {"a felled character holding none", kBtlSideStandard, 1000, 200, 0, 0},
    };
    for (const Case& c : cases) {
        MAP_OBJECT_DESC desc;
        desc.name = "struck";
        const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
        MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
        ASSERT_NE(body, nullptr);
        body->position = varo::TVector3(1.0f, 2.0f, 3.0f);
        body->charaSize.valid = 1;
        body->charaSize.height = 2.0f;
        Work(target).sideFlags = c.side;
        Work(target).mayDie = 1;
        Work(target).dead = Work(target).dying = 0;
        Work(target).objectHandle = object;
        Work(target).absorbedFunya[1] = c.held;
        Data(2).curHp = c.hp;
        entry.steffId = c.steff;
        entry.byteValue = 8;  // on either side
        FunyaRequestQueue& queue = GetFunyaRequestQueue();
        queue.Clear();
        Apply();
        FUNYA_REQUEST seen;
        FUNYA_REQUEST request;
        while (queue.Pop(&request)) {
            if (request.kind == kBtlFunyaThrowOff || request.kind == kBtlFunyaHealed) seen = request;
        }
        EXPECT_EQ(seen.kind, c.kind) << c.what;
        if (c.kind != 0) {
            EXPECT_EQ(seen.otherId, target) << c.what;
            EXPECT_EQ(seen.count, 3u) << c.what;  // sent by a battle character
        }
        if (c.kind == kBtlFunyaThrowOff) {
            const varo::TVector3 at = GetCmdParamVector(seen.params, "POS"_h);
            EXPECT_FLOAT_EQ(at.y, 2.0f + 0.8f * 2.0f) << c.what;
            EXPECT_FLOAT_EQ(at.x, 1.0f) << c.what;
            EXPECT_EQ(GetCmdParamInt(seen.params, "POW"_h), 4) << c.what;
            EXPECT_EQ(GetCmdParamInt(seen.params, "FORCE"_h), 1) << c.what;
            EXPECT_EQ(GetCmdParamInt(seen.params, "ELEMENT"_h), 6) << c.what;
        }
        Work(target).objectHandle = 0;
        world->GetMapObjects().DeleteMapObject(object);
    }
    GetFunyaRequestQueue().Clear();
    SetScnGameWorld(previousWorld);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A blow that took HP fires the character-damaged trigger for its target and for a linked
// character that shared it.
TEST_F(BtlHitRecordTest, TheDamagedTriggerFiresForTheTargetAndTheLinkedCharacterThatSharedTheBlow) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    CTriggerScriptRunner& runner = world->GetGeneralTriggerRunner();
    ASSERT_TRUE(runner.Init(8));
    TriggerRow rows[] = {{160, 0, 1, 0, 0, 0, nullptr}};
    GDSTriggerConfig* triggers = data.Root().GetTable<GDSTriggerConfig>(GameDataSlot::MapTriggerConfig);
    triggers->m_rows.Init(rows, 1);
    triggers->MarkLoaded(nullptr, 0);
    const uint32_t linked = manager.AddEnemyChara(0, 0);
    manager.GetChara(linked)->dataHandle = 3;
    manager.GetChara(linked)->charaId = "para_linked"_h;
    table.m_slots[3].handle = SlotHandle{3};
    table.m_slots[3].maxHp = table.m_slots[3].curHp = 1000;
    BtlCharaWork& struck = *manager.GetChara(target);
    struck.charaId = "para_struck"_h;
    struck.linkChara = linked;
    for (const uint8_t active : {uint8_t{1}, uint8_t{0}}) {
        struck.linkActive = active;
        runner.Init(8);
        Apply();
        std::vector<uint32_t> fired;
        for (uint32_t i = 0; i < vesk::TriggerScriptRunnerPeek::GetRingCount(runner); ++i) {
            if (runner.GetRingEntry(i).kind == 160) fired.push_back(runner.GetRingEntry(i).id);
        }
        const std::vector<uint32_t> expected =
            active != 0 ? std::vector<uint32_t>{"para_struck"_h, "para_linked"_h} : std::vector<uint32_t>{"para_struck"_h};
        EXPECT_EQ(fired, expected) << int{active};
    }
    SetScnGameWorld(previousWorld);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The attacker's MP gain on a landed blow is credited to its command's gauge kind: the kind's MP
// recovery rate and the MP gain rate both apply; a hit without a command gives none.
TEST_F(BtlHitApplyTest, TheAttackersMpGainTakesItsGaugeKindsRecoveryRate) {
    struct Case {
        const char* what;
        uint8_t gaugeKind;
        bool command;
        float mpLeft;
    };
    const Case cases[] = {
        {"a skill's gauge kind", 3, true, 50.0f + 4.0f * 2.0f * 1.5f},
        {"a special's gauge kind", 6, true, 50.0f + 4.0f * 3.0f * 1.5f},
        {"no gauge kind", 0, true, 50.0f + 4.0f * 1.5f},
        {"no command", 3, false, 50.0f},
    };
    BtlCmdRecord command{};
    BTL_HIT_ATTR attr;
    attr.gaugeGain = 4;
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Data(1).totals.mpRecoverRate[0] = 2.0f;
        Data(1).totals.mpRecoverRate[1] = 3.0f;
        Data(1).totals.mpGainRate = 1.5f;
        hit.hitParam.attr = &attr;
        hit.hitParam.cmd = c.command ? &command : nullptr;
        hit.hitParam.kinds.gaugeKind = c.gaugeKind;
        Apply();
        EXPECT_FLOAT_EQ(Data(1).curMp, c.mpLeft) << c.what;
    }
}

// A blow the struck part keeps for its own gauge (a miasma part) leaves the HP gauge untold: the
// enemy's panel comes up only for the body's HP change.
TEST_F(BtlHitApplyTest, APartThatKeepsTheGaugeLeavesTheHudsHpGaugeUntold) {
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));  // on the fixture's counted area
    CBattleManager* previousManager = SetBattleManager(manager.get());
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    CBattleCharaPartData* miasma = manager->m_partDataList.Add(target);
    ASSERT_NE(miasma, nullptr);
    miasma->partId = "miasma"_h;
    miasma->partFlags = kBtlPartHitsArePartHits;
    miasma->alwaysActive = 1;
    miasma->hp = miasma->maxHp = 1000;
    entry.steffId = 1500;  // a heal: the body's HP changes through the part too
    Data(2).curHp = 500;
    hit.targetSub = "miasma"_h;
    Apply();
    EXPECT_EQ(Data(2).curHp, 550u);
    EXPECT_EQ(GetCharaStatusMenu()->FindPanel(target), nullptr);
    hit.targetSub = 0;
    Apply();
    EXPECT_EQ(Data(2).curHp, 600u);
    EXPECT_NE(GetCharaStatusMenu()->FindPanel(target), nullptr);
    SetBattleManager(previousManager);
    manager.reset();
    DestroyMenuController();
}

// The achievements of blows and defeats: stage-2 blows of a battle as their count passes 2 and 4,
// an enemy felled free of the listed statuses, one felled frozen, and the felling blows
// of note.
TEST_F(BtlHitRecordTest, StageTwoBlowsAndEnemyDefeatsReachTheirAchievements) {
    using test::TrophyRow;
    std::vector<TrophyGameConfigInfo> rows = {TrophyRow("stage_two_3", 37, 3),  TrophyRow("stage_two_5", 37, 5),
                                              TrophyRow("plain_defeat", 38, 0), TrophyRow("frozen_defeat", 39, 0),
                                              TrophyRow("felled_1", 40, 1),     TrophyRow("felled_2", 40, 2),
                                              TrophyRow("felled_3", 40, 3),     TrophyRow("felled_4", 40, 4)};
    GDSTrophyConfig& trophies = test::LoadTrophyRows(data.Root(), rows);
    varo::test::AcceptedAchievementRun achievements;
    ASSERT_TRUE(achievements.Started());
    const auto ids = [](std::initializer_list<const char*> names) {
        std::vector<uint32_t> out;
        for (const char* n : names) out.push_back(varo::CalcNameHash(n));
        return out;
    };

    entry.steffId = 1803;
    const std::vector<std::vector<uint32_t>> afterBlow = {
        {}, {}, ids({"stage_two_3"}), ids({"stage_two_3"}), ids({"stage_two_3", "stage_two_5"})};
    for (const std::vector<uint32_t>& expected : afterBlow) {
        Apply();
        EXPECT_EQ(achievements.Requested(), expected) << manager.dodivStage2Count;
    }
    achievements.Drain();

    // A plain blow fells the enemy free of statuses.
    entry.steffId = 1000;
    table.m_slots[2].curHp = 1;
    Apply();
    ASSERT_EQ(manager.GetChara(target)->dead, 1);
    EXPECT_EQ(achievements.Requested(), ids({"plain_defeat"}));
    achievements.Drain();

    // Frozen (status 10), the other one.
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindFreezeRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    table.m_slots[2].addStatusSlot = statuses->AllocChara(2);
    BTL_ADD_STATUS_REQ freeze;
    freeze.addStatusId = "freeze"_h;
    ASSERT_TRUE(statuses->AddStatus(table.m_slots[2].addStatusSlot, freeze, true));
    manager.GetChara(target)->dead = 0;
    table.m_slots[2].curHp = 1;
    Apply();
    EXPECT_EQ(manager.GetChara(target)->dead, 1);
    EXPECT_EQ(achievements.Requested(), ids({"frozen_defeat"}));
    SetBtlAddStatusTable(previous);
    statuses->Term();
    achievements.Drain();

    // Felling blows of note by their command and stage: the kind-40 trophy of their number (after
    // the plain defeat of each).
    struct Case {
        const char* cmd;
        uint16_t steff;
        uint32_t hp;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"dodiv02_041_03", 1000, 1, ids({"plain_defeat", "felled_1"})},
        {"dodiv02_050", 1000, 1, ids({"plain_defeat", "felled_2"})},
        {"dodiv02_031_04", 1000, 1, ids({"plain_defeat", "felled_3"})},
        // A stage-1 blow of a family.
        {"dodiv02_030_02", 1804, 1, ids({"plain_defeat", "felled_3", "felled_4"})},
        {"dodiv02_040_03", 1000, 1000, {}},  // a blow that leaves the enemy standing
        {"other_cmd", 1000, 1, ids({"plain_defeat"})},
    };
    for (const Case& c : cases) {
        manager.GetChara(target)->dead = 0;
        table.m_slots[2].curHp = c.hp;
        hit.cmdId = varo::ConstCrc32(c.cmd);
        entry.steffId = c.steff;
        Apply();
        EXPECT_EQ(achievements.Requested(), c.expected) << c.cmd;
        achievements.Drain();
    }
    test::UnloadTrophyRows(trophies);
}

// The last stand keeps a character at 1 HP against a lethal blow only while its HP is above the
// passive's share of the maximum; felling one that has it reports its felling-blow achievement.
TEST_F(BtlHitRecordTest, TheLastStandHoldsALethalBlowOnlyAboveItsShareOfTheMaximumHp) {
    using test::TrophyRow;
    std::vector<TrophyGameConfigInfo> rows = {TrophyRow("plain_defeat", 38, 0), TrophyRow("felled_last_stand", 40, 6)};
    GDSTrophyConfig& trophies = test::LoadTrophyRows(data.Root(), rows);
    varo::test::AcceptedAchievementRun achievements;
    ASSERT_TRUE(achievements.Started());
    const uint32_t plain = varo::CalcNameHash("plain_defeat");
    const uint32_t felled = varo::CalcNameHash("felled_last_stand");
    struct Case {
        const char* what;
        uint8_t lastStand;
        uint32_t hp;  // before the 299-point blow; the last stand holds above 200
        uint32_t hpAfter;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"no last stand", 0, 250, 0, {plain}},
        {"above the share", 1, 250, 1, {}},
        {"at the share", 1, 200, 0, {plain, felled}},
        {"below the share", 1, 150, 0, {plain, felled}},
        {"not lethal", 1, 1000, 701, {}},
    };
    BtlCharaData& d = table.m_slots[2];
    d.totals.lastStandRate = 0.2f;
    for (const Case& c : cases) {
        manager.GetChara(target)->dead = 0;
        d.totals.lastStandFlag = c.lastStand;
        d.curHp = c.hp;
        Apply();
        EXPECT_EQ(d.curHp, c.hpAfter) << c.what;
        EXPECT_EQ(manager.GetChara(target)->dead, c.hpAfter == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(achievements.Requested(), c.expected) << c.what;
        achievements.Drain();
    }
    test::UnloadTrophyRows(trophies);
}

}  // namespace
}  // namespace vesk
