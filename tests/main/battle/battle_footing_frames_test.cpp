// Battle footings over the program's frames, on a field resting in free movement: a preset
// footing appearing, carrying the leader and coming back, and footings going with their battle area
// when it is left or won.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/input/input_device_set.h"
#include "engine/light/light_data.h"
#include "engine/menu/resource_group.h"
#include "engine/input/pad.h"
#include "engine/object/object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/occlusion.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_events.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/btl_services.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/chara_mot_event.h"
#include "game/collision/col_info.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/footing_config.h"
#include "game/data/maps/map_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/put_ground_component.h"
#include "game/event/condition_services.h"
#include "game/event/event_controller.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/world_camera.h"
#include "game/field/hud/world_hud.h"
#include "game/map/compass_guides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/object/property_values.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/timer/timer_list.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/always_effect_recorder.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/object_effects.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::AlwaysEffectRecorder;

// The tests put their groups, leader, footings and effect objects into the program's own managers,
// not into the fixture, so nothing is undone when the fixture goes. What the code under test does
// not remove itself, a test has to free at its end, leader and generate group included.
class BattleFootingFrames : public test::ProgramFrames {
protected:
    BattleFootingFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// A battle area's footings go with its battle: leaving the area over the field's frames deletes
// every footing the battle manager holds, with its effect object.
TEST_F(BattleFootingFrames, LeavingABattleAreaInTheFieldsFramesDeletesItsFootings) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    // Without a leader the field has no character to stand in the area; it is released by
    // DropLeader at the end of the test.
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    // With a quota of 1 and no defeat counted the group is not won by itself, so the area stays
    // open until the test closes it.
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_fight"_h, true));
    // The battle area is told by the encounter id in the play status, which is 0 outside an area;
    // the battle manager is not asked.
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    // Switching the group on does not enter the area by itself: the field's frames do. The loop
    // stops at the first frame that shows the encounter, and the assert after it tells an entry
    // from four frames spent in vain.
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());
    // A bare object plays the part of the footing's effect. The footing knows it by search handle
    // alone, so its deletion shows that the manager followed the handle.
    CObject* effect = CreateObjectInArea<CObject>(7, "footing_effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    vesk::CFootingManager::SETTING_FOOTING_INFO footing;
    footing.id = HashName("area_rock");
    footing.objectHandle = effect->GetSearchHandle();
    // The record goes straight into the list, without AddFooting or a preset entry, so no frame
    // has to make it appear first. The list holds a copy, and the local record keeps the handle
    // for the lookup after that copy is gone.
    ASSERT_NE(battle->GetFootingManager().GetFootings().CopyInsert(footing), nullptr);
    // Raised from 0 so that the reset to 0 on leaving can be seen.
    battle->GetFootingManager().level = 1;

    // Switched off with no defeat counted, the area is left and not won; the won case has its own
    // test below.
    ASSERT_TRUE(generator->SetGroupActive("footing_fight"_h, false));
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    EXPECT_FALSE(inArea());
    EXPECT_EQ(battle->GetFootingManager().GetFootings().GetCount(), 0u);
    EXPECT_EQ(battle->GetFootingManager().level, 0);
    EXPECT_EQ(FindObjectBySearchHandle(footing.objectHandle), nullptr);  // deleted with the frames
    generator->FreeGenerateGroup("footing_fight"_h);
    DropLeader(*world, leader);
    // Lets a caption the battle opened close again, for at most 600 frames, so that it does not
    // hang over into what runs next.
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// A preset footing over a battle area's frames: it appears as an effect held by its own gimmick
// property with a box collision under its trigger id, carries the leader standing on it (its
// place follows the effect object), vanishes after its life time and comes back after its
// respawn time. A footing does not appear on the leader's place, and one that needs a level the
// battle has not reached and has no condition is dropped.
TEST_F(BattleFootingFrames, AFootingAppearsCarriesTheLeaderVanishesAndComesBackInTheBattleFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    // The origin matters here: the second footing below is laid on the same place and must be held
    // back by the leader.
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    // Listens from before the area is entered, so other effects may be recorded too; the check
    // further down therefore looks at the last one played only.
    AlwaysEffectRecorder effects;
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_stand"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_stand"_h, true));
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());

    vesk::FootingEffect body{};
    body.second = 0x5501;  // the effect
    // These are full edge lengths: the box is 2 wide, 0.5 high and 2 deep. The collision made from
    // it holds half of that, so its height reads 0.25, and the top face lies 0.25 above the
    // footing's position.
    body.values[0] = body.values[2] = 2.0f;
    body.values[1] = 0.5f;
    vesk::FootingLayout places[3]{};
    places[0] = {"footing_far"_h, {10.0f, 0.0f, 10.0f}, 0.0f};
    places[1] = {"footing_under"_h, {0.0f, 0.0f, 0.0f}, 0.0f};  // the leader stands there
    places[2] = {"footing_level"_h, {-10.0f, 0.0f, 10.0f}, 0.0f};
    vesk::FootingEntry items[3]{};
    // The entries start out alike and differ only in what is set after the loop. In the second of
    // values18To19 a 255 asks for no level, as the first footing shows by appearing, while the 2
    // given to the third holds it to a level.
    for (uint32_t i = 0; i < 3; ++i) {
        items[i].layout = &places[i];
        items[i].effect = &body;
        items[i].values18To19[0] = items[i].values18To19[1] = 255;
        items[i].value22 = items[i].value23 = 255;
    }
    items[0].values3To4[0] = 1.0f;  // follows its object
    // At 1/60 s a frame, 0.5 s of life is about 30 frames and 0.25 s until the return about 15.
    // The two waiting loops below allow 60 frames each, so a timer that never ends fails the test
    // and does not hang it.
    items[0].values20To21[0] = 0.5f;  // life time
    items[0].values20To21[1] = 0.25f;  // respawn time
    items[2].values18To19[1] = 2;  // needs level 2
    vesk::CFootingManager& footings = battle->GetFootingManager();
    // The entries are handed over by address and themselves point at the places and the shared
    // effect. All of these are locals of the test, which stay alive until DeleteAllFootings has
    // emptied the list.
    for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(footings.AddFooting(&items[i], places[i].name));
    EXPECT_FALSE(footings.AddFooting(&items[0], places[0].name));  // a listed id
    // AddFooting accepted all three; whether a footing appears, waits or is dropped is settled in
    // this frame.
    Frames(1);
    const uint32_t far = places[0].name;
    // Points at the manager's own record, so later frames show through it. It must not be read
    // once the footings are deleted.
    const vesk::CFootingManager::SETTING_FOOTING_INFO* footing = footings.Find(far);
    ASSERT_NE(footing, nullptr);
    ASSERT_EQ(footing->spawned, 1);
    // Two different refusals: the footing under the leader stays listed with spawned at 0, whereas
    // the one short of its level is taken out of the list and can no longer be found.
    EXPECT_EQ(footings.Find(places[1].name)->spawned, 0);
    EXPECT_EQ(footings.Find(places[2].name), nullptr);
    EXPECT_EQ(effects.played.back(), 0x5501u);
    CObject* object = FindObjectBySearchHandle(footing->objectHandle);
    ASSERT_NE(object, nullptr);
    // The component sits on the effect's own object and holds that object's handle while the
    // footing stands. Both pointers are used again after the footing has vanished and returned, so
    // vanishing must let go of the effect without deleting the object.
    auto* holder = FindComponent<vesk::CMapGimmickEffectProperty>(object);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_effectHandle, object->GetSearchHandle());
    EXPECT_TRUE(holder->m_hold);
    // The collision is listed under the footing's id, and the rest of the test takes its presence
    // as the sign that the footing is standing.
    vesk::OneplaceColList& volumes = vesk::GetOneplaceColList();
    ASSERT_NE(volumes.FindByKey(far), nullptr);
    EXPECT_FLOAT_EQ(volumes.FindByKey(far)->size[1], 0.25f);

    vesk::MapObject* record = vesk::GetMapObjectManager()->FindMapObjectByHandle(leader);
    ASSERT_NE(record, nullptr);
    // The footing follows its object, so moving the object brings the footing to the leader. A
    // frame must run before the next step, which reads the footing's new height: for a leader at
    // height 0 the footing comes to 0 and the leader is then put at 0.25.
    object->SetLocalPos(record->position);
    Frames(1);
    record->position.y = footing->position.y + 0.25f;  // on its top face
    // The touch is worked out in the frame from the leader's place, so the marks below can be read
    // only after it.
    Frames(1);
    EXPECT_EQ(footings.IsFootingTouched(far), 1);
    EXPECT_EQ(footings.playerOnFooting, 1);
    vesk::IConditionBattleQuery* query = vesk::GetConditionBattleQuery();
    ASSERT_NE(query, nullptr);
    // A point 0.5 to the side of the leader, who stands on the footing's middle. With 0 as second
    // argument the place passes even with a last argument of 0.0. With 1 the last argument is a
    // reach from the footing: 0.5 to the side is within 1.0 but not within 0.25.
    const float at[3] = {record->position.x + 0.5f, record->position.y, record->position.z};
    EXPECT_EQ(query->QueryFootingPlace(far, 0, at, 0.0f), 1);
    EXPECT_EQ(query->QueryFootingPlace(far, 1, at, 1.0f), 1);
    EXPECT_EQ(query->QueryFootingPlace(far, 1, at, 0.25f), 0);

    for (int i = 0; i < 60 && volumes.FindByKey(far) != nullptr; ++i) Frames(1);
    EXPECT_EQ(volumes.FindByKey(far), nullptr);  // gone with its life time
    EXPECT_EQ(holder->m_effectHandle, 0u);  // let go to fade
    int back = 0;
    // Counts the frames from the loss of the collision to its return. A footing that never came
    // back would leave the count at 60 and pass the lower bound, which is why the collision is
    // looked up again after the loop.
    while (back < 60 && volumes.FindByKey(far) == nullptr) {
        Frames(1);
        ++back;
    }
    EXPECT_NE(volumes.FindByKey(far), nullptr);
    // 0.25 s is 15 frames of 1/60 s; the bound of 14 leaves one frame for the step at which the
    // wait begins.
    EXPECT_GE(back, 14);  // the respawn time of 0.25 s
    // The same object is held once more: the return takes up the old effect object and makes no
    // new one.
    EXPECT_EQ(holder->m_effectHandle, object->GetSearchHandle());

    // No frame runs between this call and the checks, so list, collision and the player's mark
    // must all be cleared by the call itself.
    footings.DeleteAllFootings();
    EXPECT_EQ(footings.GetFootings().GetCount(), 0u);
    EXPECT_EQ(volumes.FindByKey(far), nullptr);
    EXPECT_EQ(footings.playerOnFooting, 0);
    ASSERT_TRUE(generator->SetGroupActive("footing_stand"_h, false));
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    generator->FreeGenerateGroup("footing_stand"_h);
    DropLeader(*world, leader);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}


// A field battle area won in the program's frames lets its footings go with it: the footing
// gimmick list is emptied and each footing's object deleted.
TEST_F(BattleFootingFrames, ClearingABattleAreaInTheFieldsFramesReleasesItsFootings) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_won"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    // One defeat is needed and none is counted yet, which keeps the area open until the test
    // writes the defeat itself.
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_won"_h, true));
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());
    CObject* effect = CreateObjectInArea<CObject>(7, "footing_effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    vesk::CFootingManager::SETTING_FOOTING_INFO footing;
    footing.id = HashName("won_rock");
    footing.objectHandle = effect->GetSearchHandle();
    // Listed by hand, with no preset entry behind it; the local record keeps the handle so the
    // object can still be looked up after the list is emptied.
    ASSERT_NE(battle->GetFootingManager().GetFootings().CopyInsert(footing), nullptr);

    fight->defeated = 1;  // the quota is met with no enemy left standing
    // The group is still switched on here, so it is the met quota that ends the area, the other
    // way out from the leaving test.
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    EXPECT_FALSE(inArea());
    EXPECT_EQ(battle->GetFootingManager().GetFootings().GetCount(), 0u);
    EXPECT_EQ(FindObjectBySearchHandle(footing.objectHandle), nullptr);
    generator->FreeGenerateGroup("footing_won"_h);
    DropLeader(*world, leader);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// In a battle area, a script playing the footing commands for a battle character starts the
// command effect of a command given without a battle request at the footing's place plus the
// command's offset, striking for that character, and counts it.
TEST_F(BattleFootingFrames, AScriptPlaysAFootingsEffectCommandAtTheFootingInABattle) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_cmd"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_cmd"_h, true));
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());

    const uint32_t commandId = HashName("footing_cmd_fx");
    // Declared outside the block below so that it outlives the loan of its define. The 0x5603 is
    // given again to the effect controller, which ties the command's effect to the objects counted
    // there.
    test::OwnerCmdEffectRecord record(commandId, 0, 0x5603);
    {
        test::CmdEffectDefineLoan loan(&record.define, 1);
        ASSERT_TRUE(loan.IsLent());
        test::ObjectMakingEffects effects("footing_cmd_effect", GetEffectController(), 0x5603);
        // The test's controller takes the place of the running one, which must be put back before
        // the block ends, or the program would be left with a pointer to a dead local.
        IEffectController* previous = SetEffectController(&effects);
        constexpr uint32_t kChara = 0x30000 | 9;
        // The low 16 bits of a character handle are its index: 0x30009 gives slot 9. Writing the
        // whole handle into inUse is enough for the script's lookup to accept it, and the old
        // value is kept because the slot belongs to the live battle.
        vesk::BtlCharaWork& slot = battle->m_charas[kChara & 0xFFFF];
        const uint32_t slotWas = slot.inUse;
        slot.inUse = kChara;

        vesk::CFootingManager& footings = battle->GetFootingManager();
        vesk::FootingEntry item{};
        item.values18To19[0] = item.values18To19[1] = 255;
        item.value22 = item.value23 = 255;
        ASSERT_TRUE(footings.AddFooting(&item, "footing_cmd_place"_h));
        // A reference into the manager's list, as is the command taken from it below; both end
        // with DeleteAllFootings.
        vesk::CFootingManager::SETTING_FOOTING_INFO& footing = *footings.Find("footing_cmd_place"_h);
        // Written by hand, and no frame runs before the script call, so the place and the timer
        // are still as set here when the command plays.
        footing.position = TVector3(4.0f, 1.0f, -2.0f);
        vesk::CFootingManager::FOOTING_COMMAND& command = footing.commands[0];
        command.commandId = commandId;
        command.offset[1] = 0.5f;
        command.maxCount = 3;
        command.interval = 0.5f;
        command.started = 1;
        // The timer already equals the interval and the count of 0 is below the maximum of 3, so
        // the started command is due at the very next call.
        command.timer = 0.5f;
        vesk::test::LuaCommandRunner lua(&vesk::funcLuaBattleCommand, "funcLuaBattleCommand");
        // The command takes the character's handle, and the runner gives the script's result back
        // as text.
        EXPECT_EQ(lua.Run("CMND_FOOTING_CMD_PLAY", vesk::test::LuaArgs({kChara})), "true");
        EXPECT_EQ(command.count, 1);
        ASSERT_EQ(effects.made, 1);
        const TVector3 at = effects.lastObject->GetLocalPos();
        // Footing place plus offset: only the height has an offset, so 1.0 + 0.5 gives 1.5 while x
        // and z stay at 4 and -2.
        EXPECT_NEAR(at.x, 4.0f, 1e-4f);
        EXPECT_NEAR(at.y, 1.5f, 1e-4f);
        EXPECT_NEAR(at.z, -2.0f, 1e-4f);
        // The hit part of the effect names the striking character and the command. Checking both
        // shows that the handle passed by the script reached the effect.
        const auto* hit = FindComponent<vesk::CBattleCmdEffParam>(effects.lastObject);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->m_owner, kChara);
        EXPECT_EQ(hit->m_cmdId, commandId);

        footings.DeleteAllFootings();
        slot.inUse = slotWas;
        // Put back before the made objects are deleted and the frame runs, so that frame already
        // uses the program's own controller.
        SetEffectController(previous);
        for (CObject* object : effects.objects) CObject::Delete(object);
        // Deleted objects go with the frames; this one runs while the define is still lent.
        Frames(1);
    }
    ASSERT_TRUE(generator->SetGroupActive("footing_cmd"_h, false));
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    generator->FreeGenerateGroup("footing_cmd"_h);
    DropLeader(*world, leader);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// Motion keys of a character in the program's battle state: a key names the sample data's footing
// preset and its two stepping stones are listed with the battle's footings (an unknown preset
// places nothing); a key makes every enemy of the character's generate group untargetable and
// another gives them back; a key hides the character from the minimap and another shows it again.
TEST_F(BattleFootingFrames, MotionKeysPlaceTheSamplePresetUntargetTheirGroupAndHideFromTheMinimap) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject* record = world->GetMapObjects().FindMapObjectByHandle(leader);
    ASSERT_NE(record, nullptr);
    constexpr uint32_t kGroup = 0x5A5A01;
    constexpr uint32_t kSlot = 0x5A5A10;
    // The group is never switched on, so this test enters no battle area: the keys need only the
    // battle character and its group.
    ASSERT_NE(generator->AddGenerateGroup(kGroup, vesk::kGenerateGroupField), nullptr);
    ASSERT_NE(generator->AddGenerateChara(kSlot, kGroup), nullptr);
    // This second slot has no battle character of its own. If it changes along with the first, the
    // key went through the whole group and not only to the character that sent it.
    ASSERT_NE(generator->AddGenerateChara(kSlot + 1, kGroup), nullptr);
    // The leader's field object joins as the enemy of the first slot. That is the path the keys
    // take: from the model object to the field record, its battle character, its slot and the
    // group.
    const uint32_t chara = battle->AddEnemyChara(leader, kSlot);
    ASSERT_NE(chara, 0u);
    // The character's model object: the motion keys reach its field record by its name.
    CObject* owner = CreateObjectInArea<CObject>(7, "party_leader", nullptr, 0);
    ASSERT_NE(owner, nullptr);
    vesk::CCharaMotEvent events;
    events.SetObject(owner);
    // Sends one motion key and returns whether it was taken. Only the first argument varies,
    // holding the key's own parameters, or an array of length 0 when there are none. The arguments
    // point into the parameter vector and the timing array, which live until SendEvent has
    // returned.
    auto key = [&events](const char* name, std::vector<ParamValue> params) {
        float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
        ParamValue args[4];
        args[0] = params.empty() ? ParamValue{0, kParamArray, 0}
                                 : ParamValue::Values(params.data(), static_cast<uint32_t>(params.size()));
        args[1] = ParamValue::UInt("attack01"_h);
        args[2] = ParamValue::Array32(kParamFloat, timing, 5);
        args[3] = ParamValue::UInt(0x00010001u);
        return events.SendEvent(CalcNameHash(name), args, 4);
    };

    vesk::CFootingManager& footings = battle->GetFootingManager();
    // Tried before the real preset, so that the 2 counted afterwards can come from the sample
    // preset alone.
    EXPECT_FALSE(key("OnEventFootPlaceSetting", {ParamValue::UInt("no_such_preset"_h)}));
    EXPECT_EQ(footings.GetFootings().GetCount(), 0u);
    EXPECT_TRUE(key("OnEventFootPlaceSetting", {ParamValue::UInt("sample_stones"_h)}));
    EXPECT_EQ(footings.GetFootings().GetCount(), 2u);
    ASSERT_NE(footings.Find("sample_stone_a"_h), nullptr);
    ASSERT_NE(footings.Find("sample_stone_b"_h), nullptr);
    // The stones have their places as soon as the key returns, as no frame has run since.
    EXPECT_FLOAT_EQ(footings.Find("sample_stone_b"_h)->position.x, -4.0f);
    // A key without its parameter is refused, and the same is asked of the target key further
    // down.
    EXPECT_FALSE(key("OnEventFootPlaceSetting", {}));

    // The parameter and the stored mark run opposite ways: 0 switches targeting off and sets
    // noTarget to 1, while 1 clears it.
    EXPECT_TRUE(key("OnEventSetTarget", {ParamValue::Int(0)}));
    EXPECT_EQ(generator->FindChara(kSlot)->noTarget, 1);
    EXPECT_EQ(generator->FindChara(kSlot + 1)->noTarget, 1);
    EXPECT_TRUE(key("OnEventSetTarget", {ParamValue::Int(1)}));
    EXPECT_EQ(generator->FindChara(kSlot)->noTarget, 0);
    EXPECT_EQ(generator->FindChara(kSlot + 1)->noTarget, 0);
    EXPECT_FALSE(key("OnEventSetTarget", {}));

    EXPECT_TRUE(key("OnEventSetMiniMapDisp", {ParamValue::Int(0)}));
    // Only the minimap bit is compared, so other flags of the record may hold what they like. Here
    // too a parameter of 0 hides and 1 shows.
    EXPECT_NE(record->mapFlags & vesk::kMapObjectMinimapHidden, 0);
    EXPECT_TRUE(key("OnEventSetMiniMapDisp", {ParamValue::Int(1)}));
    EXPECT_EQ(record->mapFlags & vesk::kMapObjectMinimapHidden, 0);

    // The event component lets go of the model object before that object is deleted. After it the
    // battle character goes before its slots, and the slots before their group, so nothing is
    // freed while something added later still refers to it.
    events.SetObject(nullptr);
    footings.DeleteAllFootings();
    battle->DeleteChara(chara);
    generator->FreeGenerateChara(kSlot);
    generator->FreeGenerateChara(kSlot + 1);
    generator->FreeGenerateGroup(kGroup);
    CObject::Delete(owner);
    DropLeader(*world, leader);
    // One frame for the deletions to go through before the test ends.
    Frames(1);
}

}  // namespace
}  // namespace varo
