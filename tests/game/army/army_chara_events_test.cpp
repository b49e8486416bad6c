// Army characters and what animates them, over a field world: the model's built report links the
// engine object back to its character and fades it in; the motion events, reached by name through
// the motion-event table, open the character's windows and start command objects and commands for
// its soldier; the easy-action player's play and state callbacks; the attached aura and the
// units' shield effects; two soldiers whose bodies touch engaging each other.
#include "game/army/units/army_chara_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "game/sound/motion_sound_component.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/physics/navi_mesh.h"
#include "game/collision/col_collection.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_units.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_unit_services.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/chara_param.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/easy_action.h"
#include "game/data/game_data_root.h"
#include "game/model/model_controller.h"
#include "game/world/army_contact.h"
#include "game/world/body_collision.h"
#include "game/world/objects/map_object.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_actions.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

constexpr uint32_t kEventsCmdId = 0x5005;

template <class V>
void ExpectAt(const V& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class ArmyCharaEventsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        // A soldier of unit 0, played by the character.
        ARMY_BTL_UNIT& unit = data->unitTable.units[0];
        unit.handle = ArmySlotHandle::Make(1, 0).value;
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[0];
        s.handle = ArmySlotHandle::Make(1, 0).value;
        s.unit = unit.handle;
        unit.soldiers[0] = s.handle;
        ARMY_CHARA_CREATE_INFO info;
        info.charaId = "cb10000"_h;
        info.flags = 0x04;
        info.userValue = s.handle;
        info.fadeInOnBuild = 1;
        const uint32_t handle = CreateArmyChara(*data, nullptr, info);
        ASSERT_NE(handle, 0u);
        chara = FindArmyChara(*data, handle);
        s.chara = handle;
        char name[32];
        std::snprintf(name, sizeof name, "army_%08x", handle);
        engine = varo::CreateObjectInArea<varo::CObject>(7, name, nullptr, 0);
        bare = varo::CreateObjectInArea<varo::CObject>(7, "army_other", nullptr, 0);
        commands = root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
        record.cmdId = kEventsCmdId;
        record.values.v4 = 2.5f;
        record.values.v31 = 1.0f;
        commands->m_commands.Init(&record, 1);
        commands->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        commands->m_commands.Clear();
        commands->ClearLoaded();
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    MapObject& Field() { return Object(chara->objHandle); }
    // The field object reports its model built with the engine object.
    void ReportBuilt() { Field().buildCallback(Field(), engine, Field().buildCallbackData); }
    bool Send(const char* event, std::vector<ParamValue> params, varo::CObject* owner = nullptr) {
        ParamValue args[1] = {params.empty() ? ParamValue{0, varo::kParamArray, 0}
                                             : ParamValue::Values(params.data(), static_cast<uint32_t>(params.size()))};
        MotionEventHandler handler = FindMotionEventHandler(varo::CalcNameHash(event));
        EXPECT_NE(handler, nullptr) << event;
        return handler != nullptr && handler(owner != nullptr ? owner : engine, args, 1);
    }
    uint32_t CountCmdObjs() const {
        uint32_t n = 0;
        for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) n += obj.handle != 0 ? 1 : 0;
        return n;
    }

    CArmyBattleData* data = nullptr;
    ARMY_BTL_CHARA* chara = nullptr;
    varo::CObject* engine = nullptr;
    varo::CObject* bare = nullptr;
    GDSArmyBattleCmdData* commands = nullptr;
    ArmyCmdRecord record{};
};

// The built report stops the wait, fades the figure in from nothing over a second (handed on by
// the character's update) and links the engine object once, however often it reports.
TEST_F(ArmyCharaEventsTest, TheBuiltReportLinksTheEngineObjectAndFadesIn) {
    EXPECT_EQ(FindArmyCharaOfObject(engine), nullptr);
    ReportBuilt();
    EXPECT_EQ(chara->modelPending, 0);
    EXPECT_EQ(chara->fadeInOnBuild, 0);
    EXPECT_FLOAT_EQ(Field().fade.alpha, 0.0f);
    EXPECT_FLOAT_EQ(chara->fadeAlpha, 1.0f);
    EXPECT_FLOAT_EQ(chara->fadeTime, 1.0f);
    EXPECT_EQ(FindArmyCharaOfObject(engine), chara);
    CAmryBattleCharaParam* link = FindOrAddArmyCharaParam(engine);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_handle, chara->handle);
    EXPECT_EQ(link->m_userValue, chara->userValue);
    ReportBuilt();
    uint32_t links = 0;
    for (varo::CObjectLink* l = engine->GetFirstProperty(); l != nullptr; l = l->GetNextLink())
        links += dynamic_cast<CAmryBattleCharaParam*>(l) != nullptr ? 1 : 0;
    EXPECT_EQ(links, 1u);
    // A released character no longer answers for its object.
    ReleaseArmyChara(*data, *chara);
    EXPECT_EQ(FindArmyCharaOfObject(engine), nullptr);
}

// Each window event opens its window; a turn gives its rate in degrees (none: the rate stays);
// the menu icon request lasts one frame; an object without a link answers false.
TEST_F(ArmyCharaEventsTest, TheWindowEventsOpenTheirWindows) {
    ReportBuilt();
    struct Case {
        const char* event;
        std::vector<ParamValue> params;
        uint8_t ARMY_BTL_CHARA::*window;
        float turnRate;
    };
    const std::vector<Case> cases = {
        {"OnEventArmyMotMoveEnable", {}, &ARMY_BTL_CHARA::moveWindow, 0.3f},
        {"OnEventArmyMotRotEnable", {ParamValue::Int(90)}, &ARMY_BTL_CHARA::turnWindow, 1.5707963f},
        {"OnEventArmyMotRotEnable", {}, &ARMY_BTL_CHARA::turnWindow, 0.3f},
        {"OnEventArmyMotCancelEnable", {}, &ARMY_BTL_CHARA::cancelWindow, 0.3f},
        {"OnEventArmyMotAtkNextEnable", {}, &ARMY_BTL_CHARA::attackNextWindow, 0.3f},
        {"OnEventHideMenuIcon", {}, &ARMY_BTL_CHARA::hideMenuIcon, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        chara->*c.window = 0;
        chara->turnRateOverride = 0.3f;
        EXPECT_FALSE(Send(c.event, c.params, bare));
        EXPECT_EQ(chara->*c.window, 0);
        EXPECT_TRUE(Send(c.event, c.params));
        EXPECT_EQ(chara->*c.window, 1);
        EXPECT_NEAR(chara->turnRateOverride, c.turnRate, 1e-6f);
    }
    ClearArmyCharaFrameFlags(*data);
    EXPECT_EQ(chara->hideMenuIcon, 0);
}

// A command-object event makes one object for its soldier; the same owner again keeps that object
// for another frame; fewer than three arguments make nothing. A command event starts a command
// from the soldier with its joint; command 0 starts nothing.
TEST_F(ArmyCharaEventsTest, TheCommandEventsStartObjectsAndCommandsForTheSoldier) {
    ReportBuilt();
    const ParamValue id = ParamValue::UInt(kEventsCmdId);
    EXPECT_FALSE(Send("OnEventCreateArmyCmdObj", {id, ParamValue::Int(7)}));
    EXPECT_TRUE(Send("OnEventCreateArmyCmdObj", {id, ParamValue::Int(7), ParamValue::Text("c_hand")}));
    ASSERT_EQ(CountCmdObjs(), 1u);
    ARMY_CMD_OBJ& obj = data->cmdObjs.objs[0];
    EXPECT_EQ(obj.source.handle, chara->userValue);
    EXPECT_EQ(obj.source.objHandle, chara->objHandle);
    EXPECT_EQ(obj.source.kind, kArmyActorSoldier);
    EXPECT_EQ(obj.attachJoint, "c_hand"_h);
    EXPECT_FLOAT_EQ(obj.value, 2.5f);
    obj.keep = 0;
    EXPECT_TRUE(Send("OnEventCreateArmyCmdObj", {id, ParamValue::Int(7), ParamValue::Int(0)}));
    EXPECT_EQ(CountCmdObjs(), 1u);
    EXPECT_EQ(obj.keep, 1);
    EXPECT_FALSE(Send("OnEventCreateArmyCmdObj", {id, ParamValue::Int(7), ParamValue::Int(0)}, bare));

    EXPECT_TRUE(Send("OnEventPlayArmyCmd", {ParamValue::Int(0)}));
    EXPECT_TRUE(Send("OnEventPlayArmyCmd", {id, ParamValue::Text("c_head")}));
    std::vector<const ARMY_BTL_CMD*> started;
    for (const ARMY_BTL_CMD& cmd : data->cmdPool.cmds)
        if (cmd.handle != 0) started.push_back(&cmd);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->cmdId, kEventsCmdId);
    EXPECT_EQ(started[0]->source.handle, chara->userValue);
    EXPECT_EQ(started[0]->source.kind, kArmyActorSoldier);
    EXPECT_EQ(started[0]->sourceJoint, "c_head"_h);
}

// Without a model the aura finds nothing to attach to; a hide that does not stop lets the effect
// go. The shield effect waits out its interval before it may show again.
TEST_F(ArmyCharaEventsTest, TheAuraAndTheShieldEffectKeepTheirHandlesAndInterval) {
    SetArmyCharaAura(true, chara, false);  // still loading: nothing
    EXPECT_EQ(chara->auraEffect, 0u);
    ReportBuilt();
    chara->auraEffect = 0x1234;
    SetArmyCharaAura(true, chara, false);  // one aura at a time
    EXPECT_EQ(chara->auraEffect, 0x1234u);
    SetArmyCharaAura(false, chara, false);
    EXPECT_EQ(chara->auraEffect, 0u);
    SetArmyCharaAura(true, nullptr, true);

    ARMY_BTL_UNIT& unit = data->unitTable.units[0];
    ShowArmyUnitShieldEffect(unit);
    const float interval = GetArmyBattleGlobalParam().shieldUnitEffectInterval;
    EXPECT_FLOAT_EQ(unit.shieldEffectTimer, interval);
    unit.shieldEffectTimer = interval * 0.5f;
    ShowArmyUnitShieldEffect(unit);  // a hit inside the interval shows nothing new
    EXPECT_FLOAT_EQ(unit.shieldEffectTimer, interval * 0.5f);
    UpdateArmyUnitShieldEffects(*data, interval);
    EXPECT_LE(unit.shieldEffectTimer, 0.0f);
    ShowArmyUnitShieldEffect(unit);
    EXPECT_FLOAT_EQ(unit.shieldEffectTimer, interval);
}

// Two figures with models: the chara of the fixture (soldier 0 of unit 0) and another (soldier 1
// of unit 1), each linked through its model's built report; their models animate.
class ArmyCharaModelTest : public ArmyCharaEventsTest {
protected:
    void SetUp() override {
        ArmyCharaEventsTest::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        ASSERT_TRUE(varo::CreatePlayAnimeLists(7, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(7, 16, caps, 16, 16));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        ARMY_BTL_UNIT& unit = data->unitTable.units[1];
        unit.handle = ArmySlotHandle::Make(1, 1).value;
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[1];
        s.handle = ArmySlotHandle::Make(1, 1).value;
        s.unit = unit.handle;
        unit.soldiers[0] = s.handle;
        ARMY_CHARA_CREATE_INFO info;
        info.userValue = s.handle;
        other = FindArmyChara(*data, CreateArmyChara(*data, nullptr, info));
        ASSERT_NE(other, nullptr);
        const char* names[2] = {"army_figure_a", "army_figure_b"};
        for (ARMY_BTL_CHARA* figure : {chara, other}) {
            MapObject& object = Object(figure->objHandle);
            MDL_CREATE_INFO model;
            model.name = names[figure == chara ? 0 : 1];
            model.path = "chr/figure.q7sk";
            model.loadKind = 1;
            model.memoryArea = 15;
            object.model = *world->GetModelController().AddModel(model);
            world->GetModelController().ProcessRequests();
            ASSERT_NE(varo::FindAnimation(GetModelObject(object.model), true), nullptr);
            object.buildCallback(object, GetModelObject(object.model), object.buildCallbackData);
        }
    }
    void TearDown() override {
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        if (varo::CObject* r = varo::GetRootObject()) varo::CObject::Delete(r);
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        ArmyCharaEventsTest::TearDown();
    }
    varo::gmdCObjPlayAnime* Player() {
        varo::gmdCAnimation* animation = varo::FindAnimation(GetModelObject(Field().model));
        return animation != nullptr ? animation->GetPlayer() : nullptr;
    }

    ARMY_BTL_CHARA* other = nullptr;
    CModelController* previousModels = nullptr;
};

// The player's play callback: refused while the character still loads; a motion that does not
// loop plays once, one asked for after a restartable action restarts; a negative blend takes the
// tuning's interpolation time, another its own. The state callback reads how far the motion has
// played and gives it the character's speed of the frame.
TEST_F(ArmyCharaModelTest, ThePlayerCallbacksPlayAndReadTheModelsMotion) {
    uint8_t param[16] = {};
    std::memcpy(param, &chara->handle, sizeof chara->handle);
    EaActPlayDesc desc;
    desc.motion = "walk"_h;
    desc.blendTime = -1.0f;
    chara->modelPending = 1;
    EXPECT_EQ(PlayArmyCharaMotion(&desc, nullptr, nullptr, param), 0);
    chara->modelPending = 0;
    chara->actionLoading = 1;
    EXPECT_EQ(PlayArmyCharaMotion(&desc, nullptr, nullptr, param), 0);
    EXPECT_EQ(chara->motionPlay, 0u);
    chara->actionLoading = 0;
    varo::gmdCObjPlayAnime* player = Player();
    ASSERT_NE(player, nullptr);
    struct Case {
        uint8_t looping, restart;
        float blend, expectedBlend;
        uint32_t flags;
    };
    const Case cases[] = {
        {0, 0, -1.0f, GetArmyBattleGlobalParam().armyCharaFrmIntp, 0x10},
        {1, 0, 0.0f, 0.0f, 0x00},
        {0, 1, 0.3f, 0.3f, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        desc.looping = c.looping;
        desc.previousAttr4 = c.restart;
        desc.blendTime = c.blend;
        ASSERT_EQ(PlayArmyCharaMotion(&desc, nullptr, nullptr, param), 1);
        const varo::PLAY_MANAGE_INFO* entry = player->GetEntry(chara->motionPlay);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_motionHash, "walk"_h);
        EXPECT_EQ(entry->m_playFlags & 0x30u, c.flags);
        EXPECT_FLOAT_EQ(player->m_fadeLength, c.expectedBlend);
    }
    varo::PLAY_MANAGE_INFO* entry = player->GetEntry(chara->motionPlay);
    entry->m_startFrame = 10;
    entry->m_endFrame = 50;
    entry->m_frame = 20.0f;
    entry->m_reachedEnd = 1;
    chara->motionSpeed = 1.5f;
    EaActQueryState state;
    EXPECT_EQ(QueryArmyCharaMotion(nullptr, &state, nullptr, param), 1);
    EXPECT_EQ(state.currentMotion, "walk"_h);
    EXPECT_FLOAT_EQ(state.value, 0.25f);
    EXPECT_EQ(state.phaseMotionFinished, 1);
    EXPECT_EQ(state.endRequested, 1);
    EXPECT_EQ(state.loopMayEnd, 1);
    EXPECT_FLOAT_EQ(entry->m_speed, 1.5f);
    // A motion that no longer plays leaves the record as it was; the character still answers.
    entry->m_active = 0;
    EaActQueryState untouched;
    untouched.value = 0.75f;
    EXPECT_EQ(QueryArmyCharaMotion(nullptr, &untouched, nullptr, param), 1);
    EXPECT_FLOAT_EQ(untouched.value, 0.75f);
    const uint32_t stale = chara->handle ^ 0x10000u;
    std::memcpy(param, &stale, sizeof stale);
    EXPECT_EQ(QueryArmyCharaMotion(nullptr, &state, nullptr, param), 0);
}

// A gimmick's action player plays on the gimmick's model the same way: the loop and restart
// bytes choose the play flags, a negative rate plays at 0.1; the query reads the running motion
// back; a gimmick without a built model, or a stale handle, refuses both.
TEST_F(ArmyCharaModelTest, TheGimmicksPlayerCallbacksPlayAndReadItsModelsMotion) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    ARMY_BTL_GIMMICK& g = area.records[5];
    g.handle = ArmyGimmickHandle::Make(0x7101, 5);
    g.mapObject = chara->objHandle;
    uint8_t param[16] = {};
    std::memcpy(param, &g.handle, sizeof g.handle);
    EaActPlayDesc desc;
    desc.motion = "open"_h;
    MapObject& object = Field();
    const uint8_t loadState = object.loadState;
    object.loadState = kMapObjectLoadReady;
    varo::gmdCObjPlayAnime* player = Player();
    ASSERT_NE(player, nullptr);
    struct Case {
        uint8_t looping, restart;
        float rate, speed;
        uint32_t flags;
    } cases[] = {{1, 1, 1.0f, 1.0f, 0x20}, {0, 1, 2.0f, 2.0f, 0x30}, {1, 0, -1.0f, 0.1f, 0x00}, {0, 0, 0.5f, 0.5f, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        desc.looping = c.looping;
        desc.previousAttr4 = c.restart;
        desc.rate = c.rate;
        ASSERT_EQ(PlayGimmickAnimation(&desc, nullptr, &area, param), 1);
        const varo::PLAY_MANAGE_INFO* entry = player->GetEntry(g.motionPlay);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_motionHash, "open"_h);
        EXPECT_EQ(entry->m_playFlags & 0x30u, c.flags);
        EXPECT_FLOAT_EQ(entry->m_speed, c.speed);
    }
    EaActQueryState state;
    EXPECT_EQ(OnGimmickActQuery(nullptr, &state, &area, param), 1);
    EXPECT_EQ(state.currentMotion, "open"_h);
    object.loadState = kMapObjectLoadBuilding;  // not built yet
    EXPECT_EQ(PlayGimmickAnimation(&desc, nullptr, &area, param), 0);
    object.loadState = kMapObjectLoadReady;
    const uint32_t stale = g.handle ^ 0x10000u;
    std::memcpy(param, &stale, sizeof stale);
    EXPECT_EQ(OnGimmickActQuery(nullptr, &state, &area, param), 0);
    EXPECT_FALSE(IsGimmickEaActPlaying(area, stale, 0));
    EXPECT_EQ(PlayGimmickEaAct(area, stale, ARMY_GIMMICK_ACT{"open"_h, 1.0f, 0}), 0u);
    object.loadState = loadState;
    g = ARMY_BTL_GIMMICK{};
}

// The player's own figure keeps its army hit core out of the hits once its model is built; other
// parts of the group, and other figures, keep theirs.
TEST_F(ArmyCharaModelTest, ThePlayersFigureDisablesItsHitCore) {
    varo::CObject* model = GetModelObject(Object(other->objHandle).model);
    CColCollection* parts = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(model, 0, "CColCollection"_h));
    ASSERT_NE(parts, nullptr);
    parts->m_ColPartInfo[0].partNameCrc = varo::hash32("hit_core01"_h);
    parts->m_ColPartInfo[1].partNameCrc = varo::hash32("hit_body01"_h);
    parts->m_ColPartInfo[2].partNameCrc = varo::hash32("hit_arm01"_h);
    COL_GROUP_INFO& group = parts->m_aColGroup[0];
    group.groupNameCrc = varo::hash32("army_hit_col"_h);
    const uint32_t names[3] = {"hit_body01"_h, "hit_core01"_h, "hit_arm01"_h};
    for (uint32_t i = 0; i < 3; ++i) group.partNameCrc[i].nameCrc = varo::hash32(names[i]);
    parts->SetUp();
    ASSERT_EQ(parts->GetArmyHitColGroup(), &group);
    MapObject& object = Object(other->objHandle);
    object.buildCallback(object, model, object.buildCallbackData);  // not the player's figure
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(group.GetMember(i)->enabled, 1) << i;
    other->charaId = "cb00000"_h;
    object.buildCallback(object, model, object.buildCallbackData);
    const uint8_t expected[3] = {1, 0, 1};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(group.GetMember(i)->enabled, expected[i]) << i;
}

// What a probe shape in the hit list touched: the owner, kind mask, flags and part index of each.
std::vector<ArmyContactEntry> g_partProbeTouches;
void RecordArmyPartProbeTouch(COL_INFO*, COL_INFO* other, COL_HIT_RESULT*) {
    g_partProbeTouches.push_back(ArmyContactEntryOf(*GetArmyBattleManager().m_pData, *other));
}

// A soldier's part shapes come from its figure's army hit set: none while the figure loads or
// the soldier takes no collisions; one shape per part in the list of its side with the side's
// layer, parts of a set of several carrying the part flag and their index and filling the part
// table; enabled only while the battle runs unpaused; a set of one part is one plain shape; gone
// without `create` and with the soldier.
TEST_F(ArmyCharaModelTest, ASoldiersPartShapesFollowItsFiguresArmyHitSet) {
    varo::CObject* model = GetModelObject(Object(other->objHandle).model);
    CColCollection* collection =
        dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(model, 0, "CColCollection"_h));
    ASSERT_NE(collection, nullptr);
    const uint32_t names[3] = {"hit_head01"_h, "hit_body01"_h, "hit_arm01"_h};
    for (uint32_t i = 0; i < 3; ++i) {
        collection->m_ColPartInfo[i].partNameCrc = varo::hash32(names[i]);
        collection->m_ColPartInfo[i].shapeType = kColSphere;
        collection->m_ColPartInfo[i].params[0] = 0.5f;
    }
    COL_GROUP_INFO& set = collection->m_aColGroup[0];
    set.groupNameCrc = varo::hash32("army_hit_col"_h);
    for (uint32_t i = 0; i < 3; ++i) set.partNameCrc[i].nameCrc = varo::hash32(names[i]);
    collection->SetUp();
    ASSERT_EQ(collection->GetArmyHitColGroup(), &set);

    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[1];
    soldier.chara = other->handle;
    other->modelPending = other->modelLoading = other->actionLoading = 0;
    data->m_battleRunning = 1;
    // A probe at the parts' place (the parts follow no node here: the origin) in both lists.
    HIT_COL_REGIST_INFO probe;
    probe.shapeKind = kColSphere;
    InitHitColRegistInfo(&probe);
    probe.positionSource = kColPosTransform;
    probe.mask = 0xFF;
    probe.params[0] = 1.0f;
    probe.hit = &RecordArmyPartProbeTouch;
    probe.enable = 1;
    ArmyHitKeySet probeKeys;
    ASSERT_TRUE(AddArmyColShapes(*data, &probeKeys, &probe, 1, kArmyHitListBoth));
    auto touches = [&] {
        g_partProbeTouches.clear();
        data->hitListA.UpdateHits(0.1f);
        data->hitListB.UpdateHits(0.1f);
        std::vector<ArmyContactEntry> out;
        for (const ArmyContactEntry& e : g_partProbeTouches)
            if (e.owner == soldier.handle) out.push_back(e);
        return out;
    };
    const uint32_t countA = data->hitListA.GetCount(), countB = data->hitListB.GetCount();

    // Nothing while the figure loads or the soldier takes no collisions.
    other->actionLoading = 1;
    UpdateArmySoldierPartCols(*data, soldier, true, true);
    other->actionLoading = 0;
    soldier.noCollision = 1;
    UpdateArmySoldierPartCols(*data, soldier, true, true);
    soldier.noCollision = 0;
    EXPECT_EQ(soldier.partKeys.lists, 0);

    struct Case {
        uint32_t flags;
        uint8_t list;
        uint32_t layer;
    };
    for (const Case c : {Case{0x04, kArmyHitListB, 4}, Case{0x02, kArmyHitListA, 2}, Case{0x0C, kArmyHitListB, 128}}) {
        SCOPED_TRACE(c.flags);
        soldier.flags = c.flags;
        UpdateArmySoldierPartCols(*data, soldier, true, true);
        EXPECT_EQ(soldier.partKeys.lists, c.list);
        EXPECT_EQ(data->hitListA.GetCount() + data->hitListB.GetCount(), countA + countB + 3);
        EXPECT_EQ(soldier.hasParts, 1);
        std::vector<ArmyContactEntry> got = touches();
        ASSERT_EQ(got.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].kindMask, c.layer);
            EXPECT_EQ(got[i].flags, kArmyColEntryPart);
            EXPECT_EQ(got[i].partIndex, i);
            EXPECT_EQ(soldier.parts[i].active, 1);
            EXPECT_EQ(soldier.parts[i].partId, names[i]);
        }
        EXPECT_EQ(soldier.parts[3].active, 0);
        data->m_paused = 1;  // paused: the shapes are off
        UpdateArmySoldierPartCols(*data, soldier, true, true);
        EXPECT_TRUE(touches().empty());
        data->m_paused = 0;
        UpdateArmySoldierPartCols(*data, soldier, false, false);
        EXPECT_EQ(soldier.partKeys.lists, 0);
        EXPECT_EQ(soldier.hasParts, 0);
        EXPECT_EQ(data->hitListA.GetCount(), countA);
        EXPECT_EQ(data->hitListB.GetCount(), countB);
    }

    // A set of one part: one shape as the soldier's body, no part table.
    soldier.flags = 0x04;
    set.colInfoNum = 1;
    UpdateArmySoldierPartCols(*data, soldier, true, true);
    std::vector<ArmyContactEntry> got = touches();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].flags, 0u);
    EXPECT_EQ(soldier.hasParts, 0);
    EXPECT_EQ(soldier.parts[0].active, 0);
    // The frame's pass keeps them while the figure stands and drops them with the soldier.
    UpdateArmySoldierPartShapes(*data);
    EXPECT_EQ(touches().size(), 1u);
    ReleaseArmySoldier(*data, soldier);
    EXPECT_EQ(data->hitListB.GetCount(), countB);
    RemoveArmyColShapes(*data, probeKeys);
}

// The ground placement of a new figure: over the mesh vertex nearest its reference position in
// the plane, at the reference height (no ground to snap to here); without a mesh its fallback
// position; the model goes with it.
TEST_F(ArmyCharaModelTest, TheGroundPlacementTakesTheNearestMeshVertex) {
    MapObject& object = Field();
    EXPECT_EQ(object.groundCallback, &PlaceArmyCharaOnGround);  // the creation gave it
    object.groundReferencePosition = varo::TVector3(11.4f, 3.0f, 10.2f);
    object.groundFallbackPosition = varo::TVector3(-5.0f, 1.0f, -5.0f);
    object.groundCallback(object);
    ExpectAt(object.position, -5.0f, 1.0f, -5.0f);

    const std::vector<uint8_t> bytes =
        assetwriter::WriteNaviMesh(assetwriter::MakeNaviGrid(2, 1, 1.0f, {10.0f, 0.0f, 10.0f}, false, false));
    void* block = varo::AllocateFromAllocator(bytes.size(), 7, varo::ALLOC_ALIGN{16, 0});
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
    varo::CResNaviMesh mesh(1);
    ASSERT_TRUE(mesh.SetData(7, block, static_cast<uint32_t>(bytes.size())));
    varo::CMapMeshNavi navi;
    navi.SetResource(&mesh);
    const uint16_t slot = GetNaviMeshManager().RegisterNaviMesh(&navi);
    ASSERT_NE(slot, kNaviNoMesh);
    object.groundCallback(object);
    GetNaviMeshManager().UnregisterNaviMesh(slot);
    navi.Detach();
    ExpectAt(object.position, 11.0f, 3.0f, 10.0f);
    ExpectAt(GetModelObject(object.model)->GetLocalPos(), 11.0f, 3.0f, 10.0f);
}

// An effect manager that makes one effect object and records what it is asked.
struct ArmyTestEffects : varo::IEffectController {
    varo::CObject* object = nullptr;
    varo::CEffectObjComponent* component = nullptr;
    std::vector<varo::EFFECT_PLAY_PARAM> created;
    std::vector<uint32_t> fadedOut;
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        created.push_back(request);
        return component;
    }
    bool Names(uint32_t handle) const { return object != nullptr && handle != 0 && handle == object->GetSearchHandle(); }
    varo::CObject* GetEffectObject(uint32_t handle) override { return Names(handle) ? object : nullptr; }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return Names(handle) ? component : nullptr; }
    void SetFadeOut(uint32_t handle, float) override { fadedOut.push_back(handle); }
};

// The aura goes on the figure's model at its locator and shows while the figure does (its motion
// sounds with it), every frame of the figure; a stop fades it out, a hide without one lets it go.
// The unit's shield effect stands at its unit and follows it.
TEST_F(ArmyCharaModelTest, TheAuraFollowsItsFigureAndTheShieldItsUnit) {
    ArmyTestEffects effects;
    effects.object = varo::CreateObjectInArea<varo::CObject>(7, "army_test_effect", nullptr, 0);
    effects.component =
        dynamic_cast<varo::CEffectObjComponent*>(varo::CreateRegisteredObject(effects.object, 7, "CEffectObjComponent"_h));
    ASSERT_NE(effects.component, nullptr);
    ASSERT_NE(effects.object->GetSearchHandle(), 0u);
    auto* sounds = dynamic_cast<CMotionSoundComponent*>(
        varo::CreateRegisteredObject(effects.object, 7, "CMotionSoundComponent"_h));
    varo::IEffectController* previous = varo::SetEffectController(&effects);

    SetArmyCharaAura(true, chara, false);
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0].effectId, "ea03020"_h);
    EXPECT_EQ(effects.created[0].attachTarget, GetModelObject(Field().model)->GetNameCrc());
    EXPECT_EQ(effects.created[0].attachBone, "c_c2"_h);
    EXPECT_EQ(chara->auraEffect, effects.object->GetSearchHandle());
    EXPECT_TRUE(effects.object->HasFlag(varo::kObjectDisplay));
    SetArmyCharaAura(true, chara, false);  // one aura at a time
    EXPECT_EQ(effects.created.size(), 1u);
    chara->visible = 0;
    chara->loaded = chara->ready = 1;
    UpdateArmyCharas(*data, 0.0f);
    EXPECT_FALSE(effects.object->HasFlag(varo::kObjectDisplay));
    if (sounds != nullptr) EXPECT_FALSE(sounds->GetEnable());
    SetArmyCharaAura(false, chara, true);
    EXPECT_EQ(effects.fadedOut, std::vector<uint32_t>{chara->auraEffect});
    SetArmyCharaAura(false, chara, false);
    EXPECT_EQ(chara->auraEffect, 0u);
    EXPECT_EQ(effects.fadedOut.size(), 1u);

    ARMY_BTL_UNIT& unit = data->unitTable.units[0];
    unit.position = varo::TVector3(3.0f, 0.0f, 4.0f);
    unit.soldierSteps = 7;
    ShowArmyUnitShieldEffect(unit);
    ASSERT_EQ(effects.created.size(), 2u);
    EXPECT_EQ(effects.created[1].effectId, "ea02600"_h);
    EXPECT_EQ(unit.shieldEffect, effects.object->GetSearchHandle());
    ExpectAt(effects.object->GetLocalPos(), 3.0f, 0.0f, 4.0f);
    // The new shield spans the soldiers the unit shows, over the effect's fixed range.
    EXPECT_EQ(effects.component->GetParamInts()[0], 0);
    EXPECT_EQ(effects.component->GetParamInts()[1], 7);
    EXPECT_FLOAT_EQ(effects.component->GetParamFloats()[0], 0.0f);
    EXPECT_FLOAT_EQ(effects.component->GetParamFloats()[1], 10.0f);
    unit.position = varo::TVector3(5.0f, 1.0f, 6.0f);
    unit.soldierSteps = 3;
    UpdateArmyUnitShieldEffects(*data, 0.1f);
    ExpectAt(effects.object->GetLocalPos(), 5.0f, 1.0f, 6.0f);
    EXPECT_EQ(effects.component->GetParamInts()[1], 7);  // the frame's follow moves it only
    varo::SetEffectController(previous);
}

// The summoned figure of its own action file wobbles on its model from the battle frame its loads
// end: the loop goes straight onto the model's animation, looping from its start, no blend.
TEST_F(ArmyCharaModelTest, TheSummonedFigureStartsItsWobbleWhenItsLoadsEnd) {
    CHARA_BASE_INFO base{};
    base.charaId = "ce00320"_h;
    base.nameString = "ce00320";
    GDSCharaBase& bases = *root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    bases.m_records.Init(&base, 1);
    bases.m_records.SortOnce();
    bases.MarkLoaded(nullptr, 0);
    RES_EA_ACT_DATA acts;
    ASSERT_TRUE(test::InstallArmyActionData(*data, "act_army_ce00320"_h, {}, acts));

    ARMY_CHARA_CREATE_INFO info;
    info.charaId = "ce00320"_h;
    info.flags = 0x10;
    ARMY_BTL_CHARA* figure = FindArmyChara(*data, CreateArmyChara(*data, nullptr, info));
    ASSERT_NE(figure, nullptr);
    BuildArmyChara(*data, *figure);
    EXPECT_EQ(figure->actionConfigId, "act_army_ce00320"_h);
    MapObject& object = Object(figure->objHandle);
    MDL_CREATE_INFO model;
    model.name = "army_figure_c";
    model.path = "chr/figure.q7sk";
    model.loadKind = 1;
    model.memoryArea = 15;
    object.model = *world->GetModelController().AddModel(model);
    world->GetModelController().ProcessRequests();
    varo::gmdCAnimation* animation = varo::FindAnimation(GetModelObject(object.model), true);
    ASSERT_NE(animation, nullptr);
    object.loadState = kMapObjectLoadReady;
    object.buildCallback(object, GetModelObject(object.model), object.buildCallbackData);
    test::StartArmyFight(*data);

    StepArmyBattleData(*data, 0.1f);
    const varo::PLAY_MANAGE_INFO* loop = nullptr;
    for (const varo::PLAY_MANAGE_INFO* e = animation->GetPlayer()->FirstEntry(); e != nullptr;
         e = animation->GetPlayer()->NextEntry(e))
        if (e->m_motionHash == "フニャフニャ1L"_h) loop = e;
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_playFlags & 0x30u, 0x20u);
    EXPECT_FLOAT_EQ(animation->GetPlayer()->m_fadeLength, 0.0f);
    StepArmyBattleData(*data, 0.1f);
    EXPECT_EQ(figure->ready, 1);

    ReleaseAllArmyCharas(*data);
    acts.Release();
    bases.m_records.Clear();
    bases.ClearLoaded();
}

// Touching through the body collision's army hook.
class ArmySoldierContactTest : public ArmyCharaModelTest {
protected:
    void SetUp() override {
        ArmyCharaModelTest::SetUp();
        a.mapObjectId = chara->objHandle;
        a.hitMask = 0x1000;
        b.mapObjectId = other->objHandle;
        b.hitMask = 0x800;
    }

    BODY_COL_OBJECT a;
    BODY_COL_OBJECT b;
};

// Who engages whom by the bodies' masks and the soldiers' side flags; a dead unit or a battle that
// has ended engages nobody.
TEST_F(ArmySoldierContactTest, TouchingSoldiersEngageEachOtherByTheirSides) {
    struct Case {
        const char* what;
        uint32_t maskA, flagsA, flagsB;
        uint8_t deadB;
        bool engagesA, engagesB;
    };
    const Case cases[] = {
        {"both plain soldiers", 0x1000, 0, 0, 0, true, true},
        {"the other a special figure", 0x0800, 0, 0x80, 0, true, false},
        {"the first a special figure", 0x1000, 0x10, 0, 0, false, false},
        {"side bit 0x08 on either", 0x1000, 0, 0x08, 0, false, false},
        {"a body that is no soldier's", 0x0100, 0, 0, 0, false, false},
        {"the other's unit is dead", 0x1000, 0, 0, 1, false, false},
    };
    ARMY_BTL_UNIT& unitA = data->unitTable.units[0];
    ARMY_BTL_UNIT& unitB = data->unitTable.units[1];
    ARMY_BTL_SOLDIER& soldierA = data->unitTable.soldiers[0];
    ARMY_BTL_SOLDIER& soldierB = data->unitTable.soldiers[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unitA.engaged = unitB.engaged = 0;
        unitA.target = unitB.target = ARMY_CMD_ACTOR_REF{};
        soldierA.contact = soldierB.contact = 0;
        a.hitMask = c.maskA;
        soldierA.flags = c.flagsA;
        soldierB.flags = c.flagsB;
        unitB.dead = c.deadB;
        ArmyContactHandler(&a, &b);
        EXPECT_EQ(unitA.engaged, c.engagesA ? 1 : 0);
        EXPECT_EQ(soldierA.contact, c.engagesA ? 1 : 0);
        EXPECT_EQ(unitA.target.handle, c.engagesA ? soldierB.handle : 0u);
        EXPECT_EQ(unitB.engaged, c.engagesB ? 1 : 0);
        EXPECT_EQ(unitB.target.handle, c.engagesB ? soldierA.handle : 0u);
    }
    EXPECT_EQ(unitA.target.kind, kArmyActorNone);
    a.hitMask = 0x1000;
    ReleaseArmyBattleData();  // the hook goes with the block: a touch afterwards reaches nothing
    ArmyContactHandler(&a, &b);
    ASSERT_TRUE(CreateArmyBattleData());
}

}  // namespace
}  // namespace vesk
