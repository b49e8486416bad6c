// Status visuals on a field character over the program's frames: the character builder gives the
// model its status component, an event's command starts a status visual on it, the frames fade it
// in and write its shading into the character's light data, and the erase command fades it out
// until the component holds nothing. The status and effect tables get two records for the test only.
// And a script's timed hold on a character's always-on effects runs down in the field frames, and
// the sample data's slip damage, put on the leader by the script command, hits it each second on
// the field's frames until it ends. A status whose deal hook plays a command effect makes the
// effect object on the holder in the status frames, striking for the holder when its switch is on.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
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
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/object_effects.h"
#include "tests/support/peek/game/effect/status_eff_component_peek.h"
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
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_NEAR(light->m_params.charaStatusColor.x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(light->m_params.charaStatusColor.y, 1.0f);

    EXPECT_EQ(run("CMND_EV_ERASE_STATUS_EFFECT"), vesk::kEventResultDone);
    for (int i = 0; i < 30 && status->GetList(0).GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(status->GetList(0).GetCount(), 0);
    EXPECT_FALSE(vesk::StatusEffComponentPeek::IsShadingActive(*status));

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

// Status 40 for half a second, dealing every 0.2 s: "DealCmdEffExecution" of "status_cmd_fx"
// with the hit switch of the record id (1 on, 2 off).
const vesk::AddStatusRecord* FindStatusCmdEffect(uint32_t id) {
    static vesk::AddStatusParam rows[2];
    static const vesk::AddStatusRecord records[2] = {{1, 0, &rows[0], 1}, {2, 0, &rows[1], 1}};
    if (id != 1 && id != 2) return nullptr;
    vesk::AddStatusParam& row = rows[id - 1];
    std::memset(static_cast<void*>(&row), 0, sizeof(row));
    row.value1 = 40;
    row.value2 = vesk::kAddStatusStackSeparate;
    row.value3 = 1;
    row.value4 = 0.5f;
    row.value5 = 1.0f;
    row.value6 = 0.2f;
    row.functions[2].nameHash = "DealCmdEffExecution"_h;
    row.functions[2].params[0] = ParamValue::UInt("status_cmd_fx"_h);
    row.functions[2].params[1] = ParamValue::Int(id == 1 ? 1 : 0);
    row.functions[2].paramCount = 2;
    return &records[id - 1];
}

TEST_F(StatusEffectFrames, AStatusCommandEffectPlaysOnTheLeaderInTheFramesAndStrikesWithItsSwitch) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t battleHandle = world->GetControlledPartySlot().battleCharaHandle;
    const vesk::BtlCharaWork* chara = battle->GetChara(battleHandle);
    ASSERT_NE(chara, nullptr);
    const vesk::BtlCharaData* data = vesk::GetBtlCharaDataTable()->GetBtlCharaData(chara->dataHandle);
    ASSERT_NE(data, nullptr);
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);

    // The record's hit phase plays "status_cmd_fx_eff" on the holder's object.
    test::OwnerCmdEffectRecord record("status_cmd_fx"_h, 4, "status_cmd_fx_eff"_h);
    test::CmdEffectDefineLoan loan(&record.define, 1);
    ASSERT_TRUE(loan.IsLent());
    statuses->SetSource({&FindStatusCmdEffect, nullptr});
    test::ObjectMakingEffects effects("status_cmd_fx", GetEffectController(), "status_cmd_fx_eff"_h);

    for (const uint32_t status : {1u, 2u}) {
        SCOPED_TRACE(status);
        const bool strikes = status == 1;
        {
            test::EffectControllerScope scope(&effects);
            effects.objects.clear();
            vesk::BTL_ADD_STATUS_REQ request;
            request.addStatusId = status;
            ASSERT_TRUE(statuses->AddStatus(data->addStatusSlot, request, true));
            for (int i = 0; i < 120 && statuses->HasStatusEntry(data->addStatusSlot, status); ++i) Frames(1);
            EXPECT_FALSE(statuses->HasStatusEntry(data->addStatusSlot, status));
        }
        // A deal at about every 0.2 s of its half second, each an effect object of its own.
        EXPECT_GE(effects.objects.size(), 2u);
        EXPECT_LE(effects.objects.size(), 4u);
        for (CObject* object : effects.objects) {
            const auto* hit = static_cast<const vesk::CBattleCmdEffParam*>(object->FindProperty("CBattleCmdEffParam"_h));
            EXPECT_EQ(hit != nullptr, strikes);
            if (hit != nullptr) {
                EXPECT_EQ(hit->m_owner, battleHandle);
                EXPECT_EQ(hit->m_cmdId, "status_cmd_fx"_h);
            }
            object->RequestDelete();
        }
    }
    statuses->SetSource({});
    Frames(1);
}

}  // namespace
}  // namespace varo
