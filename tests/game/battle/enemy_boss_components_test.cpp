// The boss components' frames. The drum boss keeps as many fires burning as its MP gauge reaches,
// none while underground. The stomping boss's eruption points: nothing before its roar; the roar
// opens all three, each erupting at once without warning for its opening time; later cycles warn
// in the last 5 s of the cooldown, and a point's map command object stays disabled while it erupts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/game_data_slots.h"
#include "game/effect/status_eff_component.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/battle/enemies/enemy_special_components_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Each play makes an effect object that stays until the test lets it lapse.
class EruptionEffects final : public varo::IEffectController {
public:
    // Installs itself as the current effect controller for as long as it lives and puts the
    // previous one back at the end. The fixtures hold it as a member declared before the battle
    // manager, so it is in place before SetUp runs and outlasts the manager.
    EruptionEffects() { m_previous = varo::SetEffectController(this); }
    ~EruptionEffects() override { varo::SetEffectController(m_previous); }
    // The id is recorded before anything is created, so plays counts requests, even one that ends
    // in null. Only the eruption effect gets a hit shape; the warning and the drum boss's fires
    // are bare objects with an effect component.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request.effectId);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "eruption_fx", nullptr, 0);
        if (object == nullptr) return nullptr;
        if (request.effectId == "x3050000031"_h && !AddCommonHitShape(object)) return nullptr;
        return dynamic_cast<varo::CEffectObjComponent*>(varo::CreateRegisteredObject(object, 7, "CEffectObjComponent"_h));
    }
    // Answers null once the object behind the handle is gone, which is how a lapsed effect shows
    // itself to the code that polls it.
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        varo::CObject* object = varo::FindObjectBySearchHandle(handle);
        return object != nullptr ? dynamic_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h))
                                 : nullptr;
    }
    // The eruption's common hit set: one sphere.
    static bool AddCommonHitShape(varo::CObject* object) {
        auto* collection = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(object, 7, "CColCollection"_h));
        if (collection == nullptr) return false;
        // The group refers to its part by the hash of the part's name, so "blast" has to be the
        // same in both places. SetUp runs last, when both entries are filled.
        COL_PART_INFO& part = collection->m_ColPartInfo[0];
        part.partNameCrc = varo::hash32("blast"_h);
        part.shapeType = kColSphere;
        part.params[0] = 2.0f;
        collection->m_aColGroup[0].groupNameCrc = varo::hash32("cmn_hit"_h);
        collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("blast"_h), 0};
        collection->SetUp();
        return true;
    }
    // Deletes the effect's object and flushes at once, so the handle no longer resolves in the
    // next step. A handle that finds nothing deletes nothing.
    static void Lapse(uint32_t handle) {
        if (varo::CObject* object = varo::FindObjectBySearchHandle(handle)) varo::CObject::Delete(object);
        varo::FlushPendingDeletes();
    }

    std::vector<uint32_t> plays;

private:
    varo::IEffectController* m_previous = nullptr;
};

// Integers draw 0, floats 0.5.
class EruptionRandom final : public varo::IRand {
public:
    // Fixed draws make the eruption times exact numbers that the tests can compare.
    uint32_t Rand(uint32_t) override { return 0; }
    float RandFloat() override { return 0.5f; }
    uint32_t GetDrawCount() const override { return 0; }
};

// Gives the boss a field object, a battle character and a component on an owner object, along with
// the three map command objects its eruption points switch. The tests then drive it by calling its
// steps directly with chosen time steps.
class EnemyEruptionsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        previousBattle = SetBattleManager(battle.get());
        ASSERT_TRUE(battle->Init());
        previousRandom = CEnemyUruderacon::SetRandom(&random);
        const uint32_t bossObject = AddObject("boss", varo::TVector3(0.0f, 0.0f, 0.0f));
        Object(bossObject).components.action = &action;
        chara = battle->AddEnemyChara(bossObject, 0);
        varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(7, "boss_owner", nullptr, 0);
        boss = FindOrAddEnemyUruderacon(owner);
        ASSERT_NE(boss, nullptr);
        boss->Setup(ENEMY_COMPONENT_IDENTITY{"mdl_cb00200"_h, bossObject, chara});
        // One command object for each eruption point, in the order of the points; the numbers skip
        // 3. They start active, so a 0 read later shows that an eruption switched one off.
        for (uint32_t key : {"cmdObjMap_00001"_h, "cmdObjMap_00002"_h, "cmdObjMap_00004"_h}) {
            BTL_CMD_OBJ* cmdObj = battle->m_cmdObjList.Add();
            cmdObj->key = key;
            cmdObj->active = 1;
        }
        // The local variable hides the member of the same name, and TearDown needs the member to
        // find the object again.
        this->bossObject = bossObject;
        // The roar's blow, which the eruptions deal.
        roar.cmdId = static_cast<int32_t>("cb00200_roar"_h);
        GDSBattleCmd& table = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        // A table of one record and one index slot. The block is attached before it is sorted, and
        // the table is marked loaded only once both are done.
        table.m_commands.Init(&roar, 1);
        table.m_commands.AttachBlock(&roarIndex, 1);
        table.m_commands.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        root.Unload(GameDataSlot::BattleCmd);
        // The action is a member of this fixture and is destroyed before the base class's members,
        // so the field object must not keep pointing at it.
        Object(bossObject).components.action = nullptr;
        CEnemyUruderacon::SetRandom(previousRandom);
        SetBattleManager(previousBattle);
        FieldWorldFixture::TearDown();
    }
    // Only for keys that SetUp added, because the object found is read without a null check.
    uint8_t CmdObjActive(uint32_t key) { return battle->m_cmdObjList.FindBtlCmdObj(key)->active; }
    // The eruption hit volumes standing now.
    std::vector<const BTL_CMD_OBJ*> EruptionHits() {
        // Picks the volumes by the roar's command id, which SetUp does not give to the map command
        // objects. One marked deleted is left out even while it is still in the list.
        std::vector<const BTL_CMD_OBJ*> out;
        for (BTL_CMD_OBJ* o = battle->m_cmdObjList.First(); o != nullptr; o = battle->m_cmdObjList.Next(o)) {
            if (o->cmdId == "cb00200_roar"_h && o->deleted == 0) out.push_back(o);
        }
        return out;
    }
    BtlCmdRecord roar{};
    uint16_t roarIndex = 0;

    EruptionEffects effects;
    EruptionRandom random;
    CCharaAction action;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CEnemyUruderacon* boss = nullptr;
    uint32_t chara = 0;
    uint32_t bossObject = 0;
    CBattleManager* previousBattle = nullptr;
    varo::IRand* previousRandom = nullptr;
};

TEST_F(EnemyEruptionsTest, TheRoarOpensThePointsAndEachEruptionDisablesItsCommandObject) {
    boss->StepEruptions(0.1f);
    EXPECT_FALSE(vesk::EnemyUruderaconPeek::HasRoared(*boss));
    // The category and the requested name together present the roar as the boss's current action.
    // The step before, without them, left the boss not having roared.
    action.CurrentPart().category = 4;
    action.CurrentPart().requestedName = "cb00200_roar"_h;
    boss->StepEruptions(0.1f);
    ASSERT_TRUE(vesk::EnemyUruderaconPeek::HasRoared(*boss));
    EXPECT_TRUE(effects.plays.empty());
    // Opened from point 0 on: 1.5 + 1, + 3, + 5 seconds.
    const float opened[3] = {2.5f, 4.5f, 6.5f};
    // The step that notices the roar does not spend its own 0.1 s, otherwise point 0 would already
    // read 2.4.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(boss->GetEruption(i).time, opened[i]);

    boss->StepEruptions(0.1f);  // all three erupt at once, without warning
    ASSERT_EQ(effects.plays.size(), 3u);
    for (uint32_t effect : effects.plays) EXPECT_EQ(effect, "x3050000031"_h);
    // Each eruption hits as the boss's roar, from its effect, while it stands.
    ASSERT_EQ(EruptionHits().size(), 3u);
    for (const BTL_CMD_OBJ* hit : EruptionHits()) {
        EXPECT_EQ(hit->owner, chara);
        EXPECT_EQ(hit->active, 1);
        EXPECT_EQ(hit->colSetId, "cmn_hit"_h);
    }
    // The hit volume's model is the effect's own handle, and this ties its life to the effect:
    // when the effect lapses, the volume goes too.
    EXPECT_EQ(EruptionHits()[0]->model, boss->GetEruption(0).eruption);
    EXPECT_FLOAT_EQ(boss->GetEruption(0).time, 2.5f);  // the roar's time is kept
    // From here the time runs down: 2.5 less 0.5 leaves 2.0.
    boss->StepEruptions(0.5f);
    EXPECT_FLOAT_EQ(boss->GetEruption(0).time, 2.0f);
    EXPECT_EQ(CmdObjActive("cmdObjMap_00001"_h), 0);
    EXPECT_EQ(CmdObjActive("cmdObjMap_00004"_h), 0);

    // Point 0's eruption lapses: a cooldown of 12 s, its command object enabled again.
    EruptionEffects::Lapse(boss->GetEruption(0).eruption);
    // The step finds that the handle no longer resolves, clears it to 0 and starts the cooldown.
    // The 0.1 s of this step is not taken off, so the full 12 is read.
    boss->StepEruptions(0.1f);
    EXPECT_EQ(boss->GetEruption(0).eruption, 0u);
    EXPECT_FLOAT_EQ(boss->GetEruption(0).cooldown, 12.0f);
    // Two passes are needed: the window update marks the volume whose model is gone, then the
    // object update runs over the list. The other two eruptions still stand, so 3 becomes 2.
    UpdateAllCmdObjHitWindows(*battle);  // its hit volume goes with the effect
    UpdateCmdObjs(*battle, 0.1f);
    EXPECT_EQ(EruptionHits().size(), 2u);
    // The next three steps use up the cooldown: 12 less 1 leaves 11, less 6.5 leaves 4.5, less 4.5
    // leaves 0. The first is still outside the last 5 s and plays nothing, the second plays the
    // warning and the third the eruption.
    boss->StepEruptions(1.0f);
    EXPECT_EQ(CmdObjActive("cmdObjMap_00001"_h), 1);
    EXPECT_EQ(CmdObjActive("cmdObjMap_00002"_h), 0);  // still erupting
    boss->StepEruptions(6.5f);  // 4.5 left: the warning
    ASSERT_EQ(effects.plays.size(), 4u);
    EXPECT_EQ(effects.plays.back(), "x3050000032"_h);
    boss->StepEruptions(4.5f);  // the second eruption, 2 to 7 seconds long
    ASSERT_EQ(effects.plays.size(), 5u);
    EXPECT_EQ(effects.plays.back(), "x3050000031"_h);
    // The random float of 0.5 picks the middle of the range: 2 + 0.5 * (7 - 2) = 4.5. As with the
    // cooldown, the step that sets the time does not shorten it.
    EXPECT_FLOAT_EQ(boss->GetEruption(0).time, 4.5f);
    EXPECT_EQ(boss->GetEruption(0).warning, 0u);

    // A dying boss's points stand still.
    battle->GetChara(chara)->dying = 1;
    // Read after the character is marked as dying. A running eruption would drop from 4.5 to 3.5
    // in the next step.
    const float time = boss->GetEruption(0).time;
    boss->StepEruptions(1.0f);
    EXPECT_FLOAT_EQ(boss->GetEruption(0).time, time);
}

// The body's battle visual starts with its first frame and is kept on each later one.
TEST_F(EnemyEruptionsTest, TheBodyKeepsItsBattleVisualEachFrame) {
    boss->RefreshBattleVisual();  // no status component: nothing
    CStatusEffComponent* status = FindOrAddStatusEffComponent(boss->GetObject(), true);
    ASSERT_NE(status, nullptr);
    GDSEffectStatusConfig* table = root.Root().GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig);
    EffStatusRecord visual{};
    visual.name = "x30500000_battle";
    visual.nameHash = "x30500000_battle"_h;
    // All five refer to id 1, the one colour track loaded below.
    for (int32_t& track : visual.values2to6) track = 1;
    visual.value7 = 1.0f;
    table->m_statuses.Init(&visual, 1);
    table->MarkLoaded(nullptr, 0);
    EffectColorAnimRecord track{};
    track.id = 1;
    track.curve.inPlace = 1;
    track.curve.count = 1;
    GDSEffectConfig* tracks = root.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    tracks->m_colorAnims.Init(&track, 1);
    tracks->MarkLoaded(nullptr, 0);
    boss->RefreshBattleVisual();
    const uint32_t handle = status->Start(nullptr, "x30500000_battle"_h, 0);
    STATUS_EFF_PARAM* entry = status->GetParam(handle);
    ASSERT_NE(entry, nullptr);
    // Both fields are set to values the refresh has to overwrite, so the checks below cannot pass
    // on what was there before.
    entry->holdTime = 3.0f;
    entry->keepFlag = 0;
    boss->RefreshBattleVisual();  // the same entry, kept
    // Starting the visual by name gives the same handle again, so the refresh kept the running
    // entry and did not add a second one.
    EXPECT_EQ(status->Start(nullptr, "x30500000_battle"_h, 0), handle);
    EXPECT_EQ(entry->keepFlag, 1);
    EXPECT_FLOAT_EQ(entry->holdTime, 0.0f);
    // Both tables were filled from records local to this test, so they are unloaded before those
    // records go out of scope.
    root.Unload(GameDataSlot::EffectStatusConfig);
    root.Unload(GameDataSlot::EffectConfig);
}

// The drum boss: the seven played fires' position kinds stand at its object.
class EnemyDrumFiresTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        previousBattle = SetBattleManager(battle.get());
        ASSERT_TRUE(battle->Init());
        statuses->Init();
        previousStatuses = SetBtlAddStatusTable(statuses.get());
        static const uint32_t kNames[] = {"r_hir60"_h, "l_hir60"_h, "r_hir50"_h, "l_hir50"_h,
                                          "r_hir40"_h, "l_hir40"_h, "c_hir20"_h};
        item.anchorKind = kCmdEffPosObject;
        // All seven kinds share the single item, so every fire is placed the same way and only the
        // number of fires matters to the test.
        for (uint32_t i = 0; i < 7; ++i) {
            kinds[i].id = kNames[i];
            kinds[i].items.Init(&item, 1);
        }
        auto* table = root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        table->m_posKinds.Init(kinds, 7);
        table->MarkLoaded(nullptr, 0);
        owner = varo::CreateObjectInArea<varo::CObject>(7, "drum_boss", nullptr, 0);
        // Sits on the same owner as the drum component, so the test can change the boss's mode
        // through it.
        param = FindOrAddCharaActParam(owner);
        drums = FindOrAddEnemyMandla(owner);
        ASSERT_NE(drums, nullptr);
        const uint32_t body = AddObject("drum_boss_body", varo::TVector3());
        drums->Setup(ENEMY_COMPONENT_IDENTITY{"mdl_e30017000"_h, body, battle->AddEnemyChara(body, 0)});
        // Points into the field object itself, so a test sets the gauge by writing through it, and
        // only while that object exists.
        gauge = &Object(body).battle.gaugeValue;
    }
    void TearDown() override {
        root.Unload(GameDataSlot::CmdEffConfig);
        // The lists were filled from members of this fixture, so they are emptied here in addition
        // to the unload, before those members end.
        root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig)->ClearLists();
        SetBtlAddStatusTable(previousStatuses);
        statuses->Term();
        SetBattleManager(previousBattle);
        FieldWorldFixture::TearDown();
    }
    // New fires this frame.
    size_t Frame() {
        // Counts the plays this update adds, so a fire that is merely kept burning counts as 0.
        const size_t before = effects.plays.size();
        drums->UpdatePhase02();
        return effects.plays.size() - before;
    }

    EruptionEffects effects;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::unique_ptr<BtlAddStatusTable> statuses = std::make_unique<BtlAddStatusTable>();
    CmdEffPosKindItem item{};
    CmdEffPosKindDef kinds[7]{};
    varo::CObject* owner = nullptr;
    CCharaActParam* param = nullptr;
    CEnemyMandla* drums = nullptr;
    float* gauge = nullptr;  // the MP gauge the battle shows on the boss's field object
    CBattleManager* previousBattle = nullptr;
    BtlAddStatusTable* previousStatuses = nullptr;
};

TEST_F(EnemyDrumFiresTest, TheFiresFollowTheMpGaugeAndGoOutUnderground) {
    *gauge = 0.05f;
    EXPECT_EQ(Frame(), 0u);
    *gauge = 0.5f;
    // Half a gauge lights four of the seven fires, and the full gauge below plays only the missing
    // three, since 4 + 3 = 7.
    EXPECT_EQ(Frame(), 4u);  // fires 0 to 3
    EXPECT_EQ(Frame(), 0u);  // kept, not played again
    EXPECT_EQ(effects.plays.back(), "e30017030a1"_h);
    *gauge = 1.0f;
    EXPECT_EQ(Frame(), 3u);
    EXPECT_NE(drums->GetFire(6), 0u);
    // An index past the last fire answers 0 instead of reading beyond the seven.
    EXPECT_EQ(drums->GetFire(7), 0u);
    // Putting out all seven first makes the next two frames meaningful. The gauge is still full,
    // so the 0 comes from the underground mode alone, and the 7 after it shows every fire being
    // played anew.
    for (uint32_t i = 0; i < 7; ++i) EruptionEffects::Lapse(drums->GetFire(i));
    param->m_fpMode = "UNDER_GROUND_MODE"_h;
    EXPECT_EQ(Frame(), 0u);
    param->m_fpMode = 0;
    EXPECT_EQ(Frame(), 7u);  // back when it comes up
}

}  // namespace
}  // namespace vesk
