// Status visuals on a field character over the program's frames: the character builder gives the
// model its status component, an event's command starts a status visual on it, the frames fade it
// in and write its shading into the character's light data, and the erase command fades it out
// until the component holds nothing. The status and effect tables get two records for the test only.
// And a script's timed hold on a character's always-on effects runs down in the field frames, and
// the sample data's slip damage, put on the leader by the script command, hits it each second on
// the field's frames until it ends.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <initializer_list>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"
#include "game/chara/map_object_build.h"
#include "game/command/lua_command_general.h"
#include "game/data/battle_add_status.h"
#include "game/data/effect_define_config.h"
#include "game/data/effect_status_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/status_eff_component.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_controller.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/light/chara_light_data.h"
#include "game/model/model_controller.h"
#include "game/scene/scene_rpg.h"
#include "game/scene/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class StatusEffectFrames : public test::ProgramFrames {
protected:
    StatusEffectFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(StatusEffectFrames, AnEventsStatusVisualShadesAFieldCharacterInTheFramesUntilErased) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* statuses = root->GetTable<vesk::GDSEffectStatusConfig>(vesk::GameDataSlot::EffectStatusConfig);
    auto* effects = root->GetTable<vesk::GDSEffectConfig>(vesk::GameDataSlot::EffectConfig);
    ASSERT_TRUE(statuses != nullptr && effects != nullptr);
    if (statuses->IsLoaded() || effects->IsLoaded()) GTEST_SKIP() << "the sample data brings its own effect tables";
    vesk::EffectColorAnimRecord track{};
    track.id = 7;
    track.curve.inPlace = 1;
    track.curve.count = 1;
    track.curve.inPlaceColors[0][0] = 0.5f;  // half red
    track.curve.inPlaceColors[0][1] = 1.0f;
    track.curve.inPlaceColors[0][2] = 1.0f;
    vesk::EffStatusRecord poison{};
    poison.name = "frames_poison";
    poison.nameHash = CalcNameHash(poison.name);
    for (int32_t& id : poison.values2to6) id = 7;
    poison.value7 = 1.0f;  // duration
    poison.values10to16[1] = poison.values10to16[2] = 1.0f;
    poison.values10to16[5] = poison.values10to16[6] = 0.1f;  // fades
    poison.values17to19[2] = 1;  // mix
    effects->m_colorAnims.Init(&track, 1);
    effects->MarkLoaded(nullptr, 0);
    statuses->m_statuses.Init(&poison, 1);
    statuses->MarkLoaded(nullptr, 0);
    // The tables go back to not loaded however the test ends.
    struct Restore {
        vesk::GDSEffectStatusConfig* statuses;
        vesk::GDSEffectConfig* effects;
        ~Restore() {
            statuses->m_statuses.Reset();
            statuses->ClearLoaded();
            effects->m_colorAnims.Reset();
            effects->ClearLoaded();
        }
    } restore{statuses, effects};

    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    // A sample character built with its light data and its status component.
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "status_walker");
    vesk::MapObject* walker = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(walker, nullptr);
    walker->buildFlags[1] |= vesk::kBuildBLightData | vesk::kBuildBStatusEffect;
    walker->position = TVector3(40.0f, 30.0f, 40.0f);
    for (int i = 0; i < 600 && walker->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(walker->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    auto* light = dynamic_cast<vesk::CCharaLightData*>(model->FindProperty("CCharaLightData"_h, false));
    ASSERT_NE(light, nullptr);
    vesk::CStatusEffComponent* status = vesk::FindOrAddStatusEffComponent(model, false);
    ASSERT_NE(status, nullptr);

    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    vesk::CEventPlayer* player = vesk::GetEventPlayer();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 20 && player->GetState() <= vesk::kEventPlayerLoading; ++i) Frames(1);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, handle, 1), 0u);
    // The event waits while the test runs its commands.
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 1));
    vesk::EventCommand wait = vesk::EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.0f);
    wait.Add(ParamValue::Float(1.0e9f));
    ASSERT_TRUE(part.trackStorage.AddCommand(wait));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    auto run = [](const char* name) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), 0.0f);
        command.Add(ParamValue::Text("hero"));
        command.Add(ParamValue::Text("frames_poison"));
        return vesk::DispatchEventCommands(command, nullptr, 0);
    };
    EXPECT_EQ(run("CMND_EV_REGIST_STATUS_EFFECT"), vesk::kEventResultDone);
    EXPECT_EQ(status->GetList(0).GetCount(), 1);
    Frames(20);
    EXPECT_TRUE(status->IsShadingActive());
    EXPECT_NEAR(light->m_params.charaStatusColor.x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(light->m_params.charaStatusColor.y, 1.0f);

    EXPECT_EQ(run("CMND_EV_ERASE_STATUS_EFFECT"), vesk::kEventResultDone);
    for (int i = 0; i < 30 && status->GetList(0).GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(status->GetList(0).GetCount(), 0);
    EXPECT_FALSE(status->IsShadingActive());

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    objects.DeleteMapObject(handle);
    Frames(1);
    SettleField(*field);
}

// A script's timed hold raises its flag bit on a character's always-on effects every field frame
// until its time runs out.
TEST_F(StatusEffectFrames, AScriptsTimedHoldRaisesItsBitOverTheFieldFramesUntilItEnds) {
    ASSERT_NE(EnterField(), nullptr);
    CObject* chara = CreatePooledObject(kAreaEffectObj, "hold_frames_chara", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    vesk::CChrAlwaysEffComponent* effects = vesk::AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    const uint32_t hold = vesk::AddHold(chara->GetSearchHandle());
    ASSERT_NE(hold, 0u);
    vesk::StartTimedHold(hold, 0.5f);
    Frames(10);
    EXPECT_TRUE(effects->IsHoldApplied(2));
    Frames(40);
    EXPECT_FALSE(effects->IsHoldApplied(2));
    EXPECT_EQ(vesk::FindHold(hold)->bit, 255u);
    vesk::FreeHold(hold);
    chara->RequestDelete();
    Frames(1);
}

// The sample data's added status 9001 (the start-up loads its table), put on the controlled
// member through the script command. On the sample map the party stands as battle characters, so
// its deal hook lands as the hit "slip_damage", whose battle command deals 12 (less what the
// member's defence takes off): once a second on the field's frames, the first a second after it
// was put on, twice in its 3 s, and then the status is gone. The member's HP is put back.
TEST_F(StatusEffectFrames, TheSampleSlipDamageHitsTheLeaderEachSecondOnTheFieldUntilItEnds) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* table = root->GetTable<vesk::GDSBattleAddStatus>(vesk::GameDataSlot::BattleAddStatus);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->IsLoaded());
    ASSERT_NE(table->FindBattleAddStatusRecord(9001), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t battleHandle = world->GetControlledPartySlot().battleCharaHandle;
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    const vesk::BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleHandle) : nullptr;
    ASSERT_NE(chara, nullptr);
    vesk::BtlCharaData* data = vesk::GetBtlCharaDataTable()->GetBtlCharaData(chara->dataHandle);
    ASSERT_NE(data, nullptr);
    const uint32_t hp = data->curHp;
    const uint32_t tenth = data->maxHp / 10;
    ASSERT_GT(hp, 3 * tenth);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_SET_ADD_STATUS")) + ", " +
                             std::to_string(battleHandle) + ", 9001)";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);
    EXPECT_TRUE(statuses->HasStatus(data->addStatusSlot, 3));
    Frames(30);
    EXPECT_EQ(data->curHp, hp) << "no tick before its first second";
    Frames(40);
    const uint32_t tick = hp - data->curHp;
    EXPECT_GT(tick, 0u);
    EXPECT_LE(tick, 12u);
    Frames(180);
    EXPECT_EQ(data->curHp, hp - 2 * tick) << "a second tick, and none after its 3 s";
    EXPECT_FALSE(statuses->HasStatus(data->addStatusSlot, 3));
    data->curHp = hp;
}

}  // namespace
}  // namespace varo
