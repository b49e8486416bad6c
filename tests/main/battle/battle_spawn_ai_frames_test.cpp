// Who fights in the field battle over the program's frames, on a field resting in free movement:
// enemies the generator builds and spawns, summons, the miasma phases, hate, targets and locks,
// the AI's think cycle and approach, a fallen leader and each enemy's own AI settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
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
#include "game/battle/hits/parts_hit_checks.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/input/pad_vibration.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_trigger.h"
#include "game/data/battle/battle_trigger.h"
#include "game/battle/btl_events.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/btl_services.h"
#include "game/battle/btl_services_miasma.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/command_hooks.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/collision/col_info.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/game_system_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/maps/footing_config.h"
#include "game/data/maps/map_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/status_eff_component.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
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
#include "tests/support/condition_assembler.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/item_table_loan.h"
#include "tests/support/program_fixture.h"
#include "tests/support/road_trace_capture.h"
#include "tests/main/battle/battle_frames.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::BattleFrames;
using test::DamageSteffOnEnemies;
using test::ResetDuelSlots;

// A field enemy built by the field's build step takes a map actor as its model is made, and the
// minimap step marks it by that actor on the floor the minimap shows (by its battle character's
// rank); deleting the enemy frees its actor.
TEST_F(BattleFrames, ABuiltFieldEnemyGetsAMapActorAndItsMinimapMarker) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "frames_marked_foe");
    vesk::MapObject* foe = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(foe, nullptr);
    foe->kind = 0x80;  // a field enemy
    foe->position = TVector3(45.0f, 0.0f, -45.0f);
    EXPECT_EQ(foe->actorId, -1);
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);
    const int32_t actorIndex = foe->actorId;
    ASSERT_GE(actorIndex, 0);
    ASSERT_LT(static_cast<uint32_t>(actorIndex), vesk::kMapActorCount);
    const vesk::MapActorEntry& actor = world->GetMapTables().actors[actorIndex];
    ASSERT_TRUE(actor.IsUsed());
    EXPECT_EQ(actor.flags & 0x7u, 0x5u);  // map membership and light, no floor probe
    EXPECT_FLOAT_EQ(actor.position[0], 45.0f);

    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t chara = battle->AddEnemyChara(handle, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags |= vesk::kBtlSideMidRank;
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    Frames(1);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    auto markerOf = [&]() -> const vesk::ARMY_MAP_MARK* {
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (mark.used != 0 && mark.objectHandle == handle) return &mark;
        }
        return nullptr;
    };
    const uint32_t area = minimap->area;
    minimap->area = static_cast<uint32_t>(actor.result.floor + 1);  // another floor: no marker
    Frames(1);
    EXPECT_EQ(markerOf(), nullptr);
    minimap->area = static_cast<uint32_t>(actor.result.floor);
    Frames(1);
    const vesk::ARMY_MAP_MARK* marker = markerOf();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_boss_m"_h);
    minimap->area = area;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);

    ASSERT_TRUE(battle->DeleteChara(chara));
    objects.DeleteMapObject(handle);
    EXPECT_FALSE(world->GetMapTables().actors[actorIndex].IsUsed());
    Frames(1);
}

// The test hero made the party's leader and main member and the field's party set up: the
// controlled battle character, or null.
vesk::BtlCharaWork* LeadBattleWithTestHero(vesk::CScnGameWorld& world, vesk::CBattleManager& battle) {
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = test::ProgramFrames::JoinTestHero();
    if (!hero) return nullptr;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(world, false);
    return battle.FindCharaBySide(vesk::kBtlSideControlled);
}

// The battle frame rebuilds the target table every frame: the controlled party member is named,
// an engaged enemy near it is listed and is its nearest target, the enemy spots the member
// and aims at it from its hate, which decays while both live and is 0 once the member is down.
TEST_F(BattleFrames, TheBattleFrameUpdatesHateAndTheTargetsOfTheControlledCharacter) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::BtlCharaWork* player = LeadBattleWithTestHero(*world, *battle);
    ASSERT_NE(player, nullptr);
    const vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    ASSERT_NE(leader, nullptr);

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_target_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position =
        TVector3(leader->position.x, leader->position.y, leader->position.z + 3.0f);
    const uint32_t enemyHandle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(enemyHandle);
    ASSERT_NE(enemy, nullptr);
    enemy->active = 1;
    const uint32_t playerSlot = player->inUse & 0xFFFFu;

    Frames(2);
    EXPECT_EQ(battle->m_targetManager.controlled, player);
    EXPECT_EQ(battle->m_targetManager.GetNearestTargetId(), enemyHandle);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);  // nothing is current until the player locks
    EXPECT_EQ(battle->GetNearestTargetType(), vesk::kBtlTargetChara);
    EXPECT_EQ(enemy->engaged, 1);
    EXPECT_EQ(enemy->target.handle, player->inUse);
    EXPECT_EQ(enemy->nearestOpponent, player->inUse);
    const float spotted = enemy->hate[playerSlot];
    EXPECT_GT(spotted, 1.0f);
    Frames(10);
    EXPECT_LT(enemy->hate[playerSlot], spotted);
    EXPECT_GE(enemy->hate[playerSlot], 1.0f);

    player->dead = 1;
    Frames(1);
    EXPECT_EQ(enemy->hate[playerSlot], 0.0f);
    EXPECT_EQ(enemy->target.kind, 0);
    player->dead = 0;
    battle->DeleteChara(enemyHandle);
    Frames(1);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);
    world->GetMapObjects().DeleteMapObject(object);
}

// An enemy of a group that does not fight on the field, spotting the party in the battle frames,
// reserves its find action aimed at the controlled character and starts its battle time again.
TEST_F(BattleFrames, AnEnemyThatSpotsThePartyInTheFramesReservesItsFindActionAtTheLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr && generator != nullptr);
    vesk::BtlCharaWork* player = LeadBattleWithTestHero(*world, *battle);
    ASSERT_NE(player, nullptr);
    const vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    ASSERT_NE(leader, nullptr);
    constexpr uint32_t kGroup = 0x5F1D01;
    constexpr uint32_t kSlot = 0x5F1D10;
    ASSERT_NE(generator->AddGenerateGroup(kGroup, vesk::kGenerateGroupSymbol), nullptr);
    ASSERT_NE(generator->AddGenerateChara(kSlot, kGroup), nullptr);

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_finder_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position =
        TVector3(leader->position.x + 2.0f, leader->position.y, leader->position.z);
    const uint32_t enemyHandle = battle->AddEnemyChara(object, kSlot);
    vesk::BtlCharaWork* enemy = battle->GetChara(enemyHandle);
    ASSERT_NE(enemy, nullptr);
    enemy->generateId = kSlot;
    if (battle->m_aiTable.GetRecord(enemyHandle) == nullptr)
        ASSERT_NE(battle->m_aiTable.Create(vesk::BtlAiCreateRequest{object, enemyHandle, 0, kSlot}), 0u);
    enemy->battleTime = 3.0f;
    enemy->active = 1;

    Frames(1);
    const vesk::BtlAiChara* ai = battle->m_aiTable.GetRecord(enemyHandle);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(enemy->engaged, 1);
    EXPECT_EQ(ai->think.reserved.id, "common_find_target"_h.value);
    EXPECT_EQ(ai->think.reserved.targetHandle, player->inUse);
    EXPECT_EQ(ai->think.reserved.targetKind, 1u);
    EXPECT_LT(enemy->battleTime, 1.0f);

    battle->DeleteChara(enemyHandle);
    world->GetMapObjects().DeleteMapObject(object);
    generator->FreeGenerateChara(kSlot);
    generator->FreeGenerateGroup(kGroup);
    Frames(1);
}

// The controlled character's surfing support, running in the battle frames while the leader
// stands by, names it the surfing partner the player's surfing order reads; without the command
// nobody is named.
TEST_F(BattleFrames, TheSurfingSupportInTheFramesNamesTheControlledCharacterAsThePartner) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::BtlCharaWork* player = LeadBattleWithTestHero(*world, *battle);
    ASSERT_NE(player, nullptr);
    Frames(1);
    EXPECT_EQ(battle->surfingPartnerOn, 0);
    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = player->inUse;
    request.cmdId = "c39001000_surfing_support"_h;
    request.forced = 1;
    uint32_t cmd = 0;
    ASSERT_TRUE(battle->CheckCmdRequest(&cmd, request));
    ASSERT_NE(cmd, 0u);
    Frames(1);
    EXPECT_EQ(battle->surfingPartnerOn, 1);
    EXPECT_EQ(battle->surfingPartner, player->inUse);
    battle->m_cmdList.EndCmdsOfChara(player->inUse, 0);
    Frames(2);
    EXPECT_EQ(battle->surfingPartnerOn, 0);
}

// An enemy the field's generator builds gets its battle body in the battle collision list at its
// set-up (owner and first user word its handle, the enemy group); a command object of the party
// touching it in the battle frames lowers its HP, and removing the enemy removes its body. A
// character whose body set is not there yet is set up by a later frame.
uint32_t FramesNoBodySet(const vesk::MapObject&, uint32_t, vesk::BTL_CHARA_COL_SHAPE*, uint32_t) { return 0; }

TEST_F(BattleFrames, AnEnemyTheGeneratorBuildsIsStruckThroughItsRegisteredBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->m_colList.IsCreated());
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_col_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_col_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->charaParamId = "para_test_hero"_h;
    slot->position[0] = 4.0f;  // clear of the leader's body at the entry point
    const vesk::BtlCharaColSetFn source = vesk::SetBtlCharaColSetSource(&FramesNoBodySet);
    const uint32_t object = generator->SpawnChara("frames_col_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_col_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_col_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(battle->GetChara(enemy)->bodyColKey, 0u);  // no body set yet
    Frames(1);
    EXPECT_EQ(battle->GetChara(enemy)->bodyColKey, 0u);
    vesk::SetBtlCharaColSetSource(source);
    Frames(1);  // the shape pass sets it up now
    const uint32_t key = battle->GetChara(enemy)->bodyColKey;
    ASSERT_NE(key, 0u);
    const vesk::COL_INFO* body = battle->m_colList.FindEntry(key);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->ownerId, enemy);
    EXPECT_EQ(body->userWords[0], enemy);
    EXPECT_EQ(body->positionSource, vesk::kBtlColCharaBody);
    EXPECT_EQ(body->group, vesk::kBtlColGroupEnemy);
    EXPECT_EQ(body->secondId, 0u);
    EXPECT_FLOAT_EQ(body->transform.m[0][3], 4.0f);
    uint32_t partyBodies = 0;
    for (const vesk::BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & vesk::kBtlSidePartyMask) == 0 || chara.objectHandle == 0) continue;
        EXPECT_NE(chara.bodyColKey, 0u);
        const vesk::COL_INFO* member = battle->m_colList.FindEntry(chara.bodyColKey);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->group, vesk::GetBtlCharaColGroup(chara.sideFlags));
        ++partyBodies;
    }
    EXPECT_GT(partyBodies, 0u);  // the field's party fights with bodies too

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(enemy)->dataHandle = 251;
    ResetDuelSlots(*table);
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesColSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = &entry;
    request.hitParam.steffCount = 1;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 4.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    vesk::BTL_CMD_OBJ* swing = vesk::SpawnBtlCmdObj(*battle, request);
    ASSERT_NE(swing, nullptr);
    Frames(10);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    EXPECT_EQ(battle->GetChara(enemy)->lastAttacker, attacker);

    // The swing points at this test's hit property: it goes before the test returns.
    if (vesk::BTL_CMD_OBJ* left = vesk::FindCmdObjByKey(*battle, "framesColSwing"_h)) vesk::DeleteCmdObj(*battle, left);
    ASSERT_TRUE(generator->RemoveChara("frames_col_foe"_h));
    EXPECT_EQ(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(battle->m_colList.FindEntry(key), nullptr);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}

// An enemy the generator brings in is built for its parameter and its group: its parts from the
// parameter's part set and its FP mode set. When its actions switch it into a mode whose row names an enemy group,
// the character upkeep applies the mode and that group's enemies are asked for, once.
TEST_F(BattleFrames, AGeneratedEnemyGetsItsPartsAndItsModeBringsInTheModesEnemyGroup) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_TRUE(battle != nullptr && generator != nullptr && root != nullptr);
    auto* parts = root->GetTable<vesk::GDSCharaPartsParam>(vesk::GameDataSlot::CharaPartsParam);
    auto* modes = root->GetTable<vesk::GDSCharaFpMode>(vesk::GameDataSlot::CharaFpMode);
    ASSERT_TRUE(parts != nullptr && modes != nullptr);
    // The sample's part sets stand aside while the test's records are in; the sample has no modes.
    ASSERT_TRUE(parts->IsLoaded());
    ASSERT_FALSE(modes->IsLoaded());
    vesk::PartsParamInfo* const sampleInfos = parts->m_infos.Data();
    const uint32_t sampleInfoCount = parts->m_infos.GetCount();
    const uint8_t sampleInfosSorted = parts->m_infos.m_sorted;
    vesk::PartsParamData* const sampleData = parts->m_data.Data();
    const uint32_t sampleDataCount = parts->m_data.GetCount();
    vesk::PartsParamData horn{};
    horn.partId = "frames_mode_horn"_h;
    horn.flags = 0x80;
    horn.values2to5[0] = horn.values7to10[0] = 300;
    vesk::PartsParamInfo set{static_cast<int32_t>("para_test_hero"_h), 0, 1};
    parts->m_infos.Init(&set, 1);
    parts->m_data.Init(&horn, 1);
    // The horn may be hit only while its bearer flies: the character parts data's hit function.
    auto* hitData = root->GetTable<vesk::GDSBattleCharaParts>(vesk::GameDataSlot::BattleCharaParts);
    ASSERT_NE(hitData, nullptr);
    ASSERT_FALSE(hitData->IsLoaded());
    vesk::BattlePartsHitFunc flying{};
    flying.check = vesk::FindPartHitCheck("CheckHitFpMode"_h);
    flying.params[0] = varo::ParamValue::Int(static_cast<int32_t>("FLY_MODE"_h));
    flying.paramCount = 1;
    vesk::BattlePartsPart hornHit{};
    hornHit.value1 = static_cast<int32_t>("frames_mode_horn"_h);
    hornHit.hitFuncRef[1] = 1;
    vesk::BattlePartsInfo hitSet{static_cast<int32_t>("para_test_hero"_h), {0, 1}};
    hitData->m_infos.Init(&hitSet, 1);
    hitData->m_parts.Init(&hornHit, 1);
    hitData->m_hitFuncs.Init(&flying, 1);
    hitData->MarkLoaded(nullptr, 0);
    vesk::FpModeData rows[2] = {};
    rows[1].value1 = static_cast<int32_t>("FLY_MODE"_h);
    rows[1].value6 = static_cast<int32_t>("frames_mode_group"_h);
    vesk::FpModeInfo info{static_cast<int32_t>("para_test_hero"_h), {0, 2}};
    modes->m_infos.Init(&info, 1);
    modes->m_infos.SortOnce();
    modes->m_data.Init(rows, 2);
    modes->MarkLoaded(nullptr, 0);

    ASSERT_NE(generator->AddGenerateGroup("frames_mode_foe_group"_h, vesk::kGenerateGroupField), nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_mode_foe"_h, "frames_mode_foe_group"_h);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->charaBaseId = 101;  // the hero's look: a model the frames build
    ASSERT_NE(generator->AddGenerateGroup("frames_mode_group"_h, vesk::kGenerateGroupField), nullptr);
    vesk::GENERATE_CHARA_INFO* waiting = generator->AddGenerateChara("frames_mode_help"_h, "frames_mode_group"_h);
    ASSERT_NE(waiting, nullptr);
    waiting->charaParamId = "para_test_hero"_h;
    const uint32_t object = generator->SpawnChara("frames_mode_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_mode_foe"_h, object);
    const uint32_t handle = generator->FindChara("frames_mode_foe"_h)->battleChara;
    vesk::BtlCharaWork* foe = battle->GetChara(handle);
    ASSERT_NE(foe, nullptr);
    const vesk::CBattleCharaPartData* part = battle->FindCharaPartData(handle, "frames_mode_horn"_h);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->hp, 300);
    EXPECT_EQ(part->partFlags, 0x80u);
    EXPECT_EQ(part->breakable, 1);
    EXPECT_EQ(foe->fpModeCount, 2);
    EXPECT_EQ(foe->generateGroup, "frames_mode_foe_group"_h);  // the generator's request names its group

    vesk::MapObject* body = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*body);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(generator->FindChara("frames_mode_help"_h)->fieldOption, 0);
    Frames(1);
    EXPECT_EQ(part->active, 0);  // on the ground the horn is out of reach
    param->m_fpMode = "FLY_MODE"_h;  // as a motion switches it
    Frames(1);
    EXPECT_EQ(battle->GetChara(handle)->fpMode, "FLY_MODE"_h);
    EXPECT_EQ(part->active, 1);  // the frame's parts pass asked its hit function
    vesk::GENERATE_CHARA_INFO* help = generator->FindChara("frames_mode_help"_h);
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->state, vesk::kGenerateIdle);
    EXPECT_EQ(help->fieldOption, 1);  // the mode's request
    help->fieldOption = 0;
    Frames(2);
    EXPECT_EQ(generator->FindChara("frames_mode_help"_h)->fieldOption, 0);  // asked once

    generator->DropGroup("frames_mode_group"_h);
    generator->DropGroup("frames_mode_foe_group"_h);
    Frames(1);
    root->GetSlot(vesk::GameDataSlot::CharaFpMode)->ClearLoaded();
    hitData->ClearLoaded();
    hitData->ClearLists();
    parts->m_infos.Init(sampleInfos, sampleInfoCount);
    parts->m_infos.m_sorted = sampleInfosSorted;
    parts->m_data.Init(sampleData, sampleDataCount);
    modes->m_infos.Clear();
    modes->m_data.Clear();
}

// The sample's big slime, brought in by the generator, carries the sample file's part set with
// the record's named values on each part; the sample slime's slot takes its drop record's bytes.
TEST_F(BattleFrames, TheSampleSlimesCarryTheirPartValuesAndTheirDropBytes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_TRUE(battle != nullptr && generator != nullptr);
    ASSERT_NE(generator->AddGenerateGroup("frames_slime_group"_h, vesk::kGenerateGroupField), nullptr);
    // The battle character of a spawned slime of the group (0 when it did not come in).
    auto spawn = [&](uint32_t id, uint32_t paramId, float x) -> uint32_t {
        vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara(id, "frames_slime_group"_h);
        if (slot == nullptr) return 0;
        slot->position[0] = x;
        slot->charaParamId = paramId;
        slot->charaBaseId = 101;
        const uint32_t object = generator->SpawnChara(id);
        if (object == 0) return 0;
        generator->MarkCharaSpawned(id, object);
        return generator->FindChara(id)->battleChara;
    };
    const uint32_t handle = spawn("frames_big_slime"_h, "para_sample_slime_big"_h, 30.0f);
    ASSERT_NE(battle->GetChara(handle), nullptr);
    const vesk::CBattleCharaPartData* head = battle->FindCharaPartData(handle, "hit_head"_h);
    const vesk::CBattleCharaPartData* tail = battle->FindCharaPartData(handle, "hit_tail"_h);
    ASSERT_TRUE(head != nullptr && tail != nullptr);
    EXPECT_GE(head->maxHp, 120);
    EXPECT_EQ(head->meshBitOn, 2);
    EXPECT_EQ(head->meshBitOff, -1);
    EXPECT_EQ(head->mainPart, 1);
    EXPECT_EQ(head->breakable, 1);
    EXPECT_EQ(head->phaseGroup, 1);
    EXPECT_EQ(head->phaseReserve, 1);
    EXPECT_EQ(head->category, 1);
    EXPECT_EQ(head->targetPriority, 10);
    EXPECT_EQ(head->damageRate, 0.5f);
    EXPECT_EQ(head->elementResist[2], 50);
    EXPECT_EQ(head->elementResist[5], 100);
    EXPECT_EQ(tail->breakable, 0);
    EXPECT_EQ(tail->meshBitOn, -1);
    EXPECT_EQ(tail->category, 4);
    EXPECT_EQ(tail->phaseReserve, 0);
    EXPECT_EQ(battle->GetChara(handle)->dropBytes[0], 4);  // no drop record
    const vesk::BtlCharaWork* slime = battle->GetChara(spawn("frames_small_slime"_h, "para_enemy_slime"_h, 34.0f));
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->dropBytes[0], 2);
    EXPECT_EQ(slime->dropBytes[1], 4);  // the record's 0
    EXPECT_EQ(slime->rankWord, 0u);  // a standard enemy
    generator->DropGroup("frames_slime_group"_h);
    Frames(1);
    EXPECT_EQ(battle->FindCharaPartData(handle, "hit_head"_h), nullptr);
}

// An enemy the generator spawns during the frames gets its battle data from its parameter row at
// set-up; a command object's hit lowers the HP of that slot, and the slot goes with the enemy.
TEST_F(BattleFrames, AnEnemySpawnedInTheFramesFightsThroughItsOwnBattleData) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_data_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_data_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    // Away from the party and its command objects.
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;  // the sample data's one battle parameter row
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_data_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_data_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_data_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    const uint32_t dataId = battle->GetChara(enemy)->dataHandle;
    const vesk::BtlCharaData* data = table->GetBtlCharaData(dataId);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->maxHp, 120u);
    EXPECT_EQ(data->curHp, 120u);
    // Its set-up gave its AI the parameter's second word (the sample hero's base record).
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(enemy);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->paramWord, 101u);
    EXPECT_EQ(battle->GetChara(enemy)->aiHandle, ai->handle);
    // The battle frame runs its think cycle: the avoid recast timer runs down.
    ai->avoidTimer = 1.0f;
    Frames(2);  // the shape pass keeps its body
    EXPECT_LT(ai->avoidTimer, 1.0f);

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[250].handle = vesk::SlotHandle{250};
    table->m_slots[250].maxHp = 1000;
    table->m_slots[250].curHp = 1000;
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesDataSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = &entry;
    request.hitParam.steffCount = 1;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 30.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    Frames(10);
    EXPECT_LT(data->curHp, 120u);
    battle->DeleteCmdObjs("framesDataSwing"_h);

    ASSERT_TRUE(generator->RemoveChara("frames_data_foe"_h));
    EXPECT_EQ(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(table->GetBtlCharaData(dataId), nullptr);  // its slot went with it
    EXPECT_EQ(vesk::GetBtlAiManager().GetRecord(enemy), nullptr);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}

// A hit of the battle frames whose effect entries name a spawn entry makes the struck enemy's
// spawns through the field's generator: new slots of its group, each with its battle character,
// around it, and the spawner's child count grows. The spawn entry is the play data's summon
// record 77 (two of the spawner's kind, 1.5 to 3 from it).
vesk::StatusEffectHook FramesSpawnSteffLookup(uint32_t id) {
    if (id == 1000) return vesk::FindStatusEffectHook("BtlStEffHpDamage"_h);
    if (id == 1001) return vesk::FindStatusEffectHook("BtlStEffSpawn"_h);
    return nullptr;
}

TEST_F(BattleFrames, AnExecutedHitWhoseDataAsksForItSpawnsCharactersThroughTheGenerator) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->AddGenerateGroup("frames_spawn_group"_h, vesk::kGenerateGroupField), nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_spawner"_h, "frames_spawn_group"_h);
    ASSERT_NE(slot, nullptr);
    slot->charaParamId = "para_test_hero"_h;
    slot->position[0] = 1.0f;
    const uint32_t object = generator->SpawnChara("frames_spawner"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_spawner"_h, object);
    const uint32_t enemy = generator->FindChara("frames_spawner"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    Frames(1);  // its body joins the collision list

    const vesk::BTL_SPAWN_ENTRY* summon = vesk::FindPlayDataSpawnEntry(77);
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->placeKind, 2);
    EXPECT_EQ(summon->placeCallback, nullptr);
    const vesk::BTL_SPAWN_CHARA_LIST* list = vesk::FindPlayDataSpawnList(5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 2u);
    const vesk::BTL_SPAWN_CHARA* second = vesk::PlayDataSpawnCharaAt(list->offset + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->charaParamId, "para_sample_slime_big"_h);
    EXPECT_EQ(second->charaBaseId, "sample_slime"_h);
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesSpawnSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(enemy)->dataHandle = 251;
    ResetDuelSlots(*table);
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) table->m_slots[s].level = 12;
    vesk::BtlCmdSteffRecord entries[2] = {DamageSteffOnEnemies(), {}};
    entries[1].steffId = 1001;
    entries[1].params[0].i = 77;
    entries[1].paramCount = 1;
    entries[1].byteValue = 3;  // on the other side
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesSpawnSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = entries;
    request.hitParam.steffCount = 2;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 1.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    Frames(10);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    const vesk::GENERATE_CHARA_INFO* spawner = generator->FindChara("frames_spawner"_h);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->spawnChildren, 2);
    std::vector<uint32_t> children;
    for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
        const vesk::GENERATE_CHARA_INFO& child = generator->GetGenerateChara(i);
        if (child.spawnParent != "frames_spawner"_h) continue;
        children.push_back(child.id);
        EXPECT_EQ(child.groupId, "frames_spawn_group"_h);
        EXPECT_EQ(child.level, 12);
        EXPECT_NE(battle->GetChara(child.battleChara), nullptr);
        const float d = std::hypot(child.position[0] - 1.0f, child.position[2]);
        EXPECT_GE(d, 1.5f - 1e-3f);
        EXPECT_LE(d, 3.0f + 1e-3f);
    }
    EXPECT_EQ(children.size(), 2u);

    vesk::SetBtlSteffLookup(previousLookup);
    vesk::DeleteCmdObj(*battle, vesk::FindCmdObjByKey(*battle, "framesSpawnSwing"_h));
    for (uint32_t id : children) generator->RemoveChara(id);
    generator->RemoveChara("frames_spawner"_h);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    generator->Reset();
}

// When the leader's battle character falls, the player step tries the automatic change to the
// next member; with no member able to take over the member-lost request is set and the leader
// stays the controlled member.
TEST_F(BattleFrames, AFallenLeaderWithNoMemberToTakeOverSetsTheMemberLostRequest) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    const uint32_t leaderHandle = leader->handle;
    uint32_t added = 0;
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leaderHandle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leaderHandle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    vesk::FieldPlayerCtrl& control = world->GetPlayerCtrl();
    control.memberLostRequest = 0;
    Frames(2);
    EXPECT_EQ(control.memberLostRequest, 0);  // standing: nothing to do
    chara->dead = 1;
    Frames(2);
    const vesk::MapObject* now = vesk::FindControlledMember(*world);
    ASSERT_NE(now, nullptr);
    if (now->handle == leaderHandle) {
        EXPECT_EQ(control.memberLostRequest, 1);
    } else {
        // Another member stood near enough: the change itself took place.
        EXPECT_EQ(control.memberLostRequest, 0);
    }

    if (vesk::BtlCharaWork* own = battle->GetChara(charaHandle)) own->dead = 0;
    control.memberLostRequest = 0;
    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A guest summoned while the battle frames run stands as a temporary character until its summon
// timer, counted down by the battle frames, ends and erases it.
TEST_F(BattleFrames, ATemporarySummonMadeInTheBattleFramesIsErasedWhenItsTimerEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    Frames(2);
    const uint32_t summoner = battle->AddEnemyChara(0, 0);
    ASSERT_NE(summoner, 0u);
    auto place = std::make_unique<vesk::MapObject>();
    place->position = {4.0f, 0.0f, 6.0f};
    vesk::SummonInfoRecord record{};
    const varo::ParamValue values[2] = {varo::ParamValue::Int(0x1234), varo::ParamValue::Float(0.5f)};
    vesk::BtlTempSummonFn guest = vesk::FindSummonRoutine("guest_spawn"_h);
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(guest(&record, battle->GetChara(summoner), place.get(), values, 2, 0, 1));
    const vesk::BtlCharaWork* summon = battle->FindCharaByParam(0x1234);
    ASSERT_NE(summon, nullptr);
    const uint32_t handle = summon->inUse;
    EXPECT_EQ(summon->sideFlags, vesk::kBtlSideTemp);
    Frames(1);
    EXPECT_NE(battle->GetChara(handle), nullptr);  // its half second has not run out
    int frames = 0;
    while (battle->GetChara(handle) != nullptr && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(battle->GetChara(handle), nullptr);
    EXPECT_EQ(battle->GetTimers().FindFirst("SummonTemporaryTimer"_h), nullptr);
    battle->DeleteChara(summoner);
    Frames(1);
}

bool g_framesMiasmaNext = false;

bool FramesMiasmaNextCheck(void*, const void*, const void*) {
    return g_framesMiasmaNext;
}

// A miasma enemy's phase machine runs in the battle frames: its first phase exposes one part of
// its group, and once the transition's condition holds the next phase exposes the other group.
TEST_F(BattleFrames, AMiasmaEnemysPhaseChangesOverTheBattleFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    static const vesk::PartsCheckFunc funcs[] = {{&FramesMiasmaNextCheck, {}, 0}};
    static const vesk::MiasmaPhaseNext nexts[] = {{2, 0, 1}};
    static const vesk::MiasmaPhaseData phases[] = {
        {{1, 1, 1}, {5.0f, 0.0f, 0.0f}, 0, 1},
        {{2, 2, 1}, {5.0f, 0.0f, 0.0f}, 0, 0},
    };
    static const vesk::MiasmaPhaseInfo infos[] = {{0x4321, 0, 2}};
    static const vesk::BTL_MIASMA_PHASE_TABLE table{phases, 2, nexts, 1, funcs, 1, infos, 1};
    const vesk::BTL_MIASMA_PHASE_TABLE* previous = vesk::SetBtlMiasmaPhaseTable(&table);
    g_framesMiasmaNext = false;
    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(enemy, 0u);
    battle->GetChara(enemy)->charaId = 0x4321;
    battle->GetChara(enemy)->active = 1;
    vesk::CBattleCharaPartData* first = battle->m_partDataList.Add(enemy);
    vesk::CBattleCharaPartData* second = battle->m_partDataList.Add(enemy);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->phaseGroup = 1;
    second->phaseGroup = 2;
    ASSERT_TRUE(vesk::BindCharaBattleRecord(*battle, enemy));
    Frames(2);
    EXPECT_EQ(battle->GetChara(enemy)->miasmaPhase, 0);
    EXPECT_NE(first->stickyMeshOn, 0);
    EXPECT_EQ(second->stickyMeshOn, 0);
    g_framesMiasmaNext = true;
    Frames(2);
    EXPECT_EQ(battle->GetChara(enemy)->miasmaPhase, 1);
    EXPECT_EQ(first->stickyMeshOn, 0);
    EXPECT_NE(second->stickyMeshOn, 0);
    battle->DeleteChara(enemy);
    vesk::SetBtlMiasmaPhaseTable(previous);
    Frames(1);
}

// The current camera's look along the ground (north without a camera or a look straight down).
TVector3 CameraLookAcross() {
    varo::CCamera* camera = varo::GetCurrentCamera() != nullptr ? varo::GetCurrentCamera() : varo::GetCamera(0);
    TVector3 look(0.0f, 0.0f, 1.0f);
    if (camera != nullptr) {
        look = varo::SubVec3(camera->GetRef(), camera->GetEye());
        look.y = 0.0f;
        if (varo::LengthVec3(look) > 1e-3f) look = varo::ScaleVec3(look, 1.0f / varo::LengthVec3(look));
        else look = TVector3(0.0f, 0.0f, 1.0f);
    }
    return look;
}

// The camera stands behind and well above the leader, looking along `look`, so its rays to what
// stands ahead pass over the leader's body whatever the field camera was doing.
void HoldCameraBehind(varo::CCamera& held, const vesk::MapObject& leader, const TVector3& look) {
    held.SetEye(varo::AddVec3(varo::SubVec3(leader.position, varo::ScaleVec3(look, 4.0f)), TVector3(0.0f, 6.0f, 0.0f)));
    held.SetRef(varo::AddVec3(leader.position, varo::ScaleVec3(look, 3.0f)));
}

// The new game's own leader, as the program's start-up made it (no member joined or put in the
// lead here): its character is built with its model, and it locks on a sample enemy ahead.
TEST_F(BattleFrames, TheNewGamesLeaderHasItsModelBuiltAndLocksOnASampleEnemy) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    ASSERT_NE(vesk::GetModelObject(leader->model), nullptr);
    vesk::BtlCharaWork* player = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->objectHandle, leader->handle);

    const TVector3 look = CameraLookAcross();
    vesk::MapObject* foe = RequestSampleRecord(world->GetMapObjects(), "frames_sample_foe");
    ASSERT_NE(foe, nullptr);
    foe->position = varo::AddVec3(leader->position, varo::ScaleVec3(look, 3.0f));
    ASSERT_TRUE(FramesUntilBuilt({foe}));
    const uint32_t enemy = battle->AddEnemyChara(foe->handle, 0);
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    battle->GetChara(enemy)->active = 1;
    varo::CCamera held("frames_sample_lock_camera");
    HoldCameraBehind(held, *leader, look);
    Frames(2);
    {
        varo::CCamera* frameCamera = varo::SetCurrentCamera(&held);
        battle->m_targetManager.Update(0.0f);
        varo::SetCurrentCamera(frameCamera);
    }
    EXPECT_EQ(battle->m_targetManager.GetNearestTargetId(), enemy);
    ASSERT_TRUE(vesk::SearchBattleTarget(*battle, vesk::kBtlSearchDecide));
    EXPECT_EQ(player->target.handle, enemy);
    Frames(2);
    EXPECT_EQ(battle->GetCurrentTargetId(), enemy);

    battle->DeleteChara(enemy);
    world->GetMapObjects().DeleteMapObject(foe->handle);
    Frames(2);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);
    EXPECT_EQ(player->target.kind, 0);
}

// The battle frames rebuild the target table and pick by it: two engaged enemies ahead of the
// controlled member are registered every frame, the nearer is the nearest and, centred before
// the camera, the one in front; the player's decision locks it and the frames keep the lock by
// its identity; the multi-lock command given every frame marks the second enemy after 0.2 s.
TEST_F(BattleFrames, TheBattleFramesRegisterTheTargetsAndTheLockAndMultiLockFollowThem) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    // The leader's body is built: a lock is decided on only for a controlled character with one.
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(LeadWithTestHero(&hero, &shipRiding), nullptr);
    vesk::BtlCharaWork* player = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(player, nullptr);
    vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    ASSERT_NE(vesk::GetModelObject(leader->model), nullptr);

    // Both enemies stand ahead of the leader along the camera's look, the second farther on and
    // to one side.
    const TVector3 look = CameraLookAcross();
    const TVector3 side(-look.z, 0.0f, look.x);
    uint32_t enemies[2] = {};
    uint32_t objects[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        vesk::MAP_OBJECT_DESC info;
        info.name = i == 0 ? "frames_lock_near" : "frames_lock_far";
        objects[i] = world->GetMapObjects().CreateMapObject(info);
        const float ahead = i == 0 ? 3.0f : 6.0f;
        const float across = i == 0 ? 0.0f : 2.5f;  // clear of the leader's body as the camera sees it
        world->GetMapObjects().FindMapObjectByHandle(objects[i])->position =
            varo::AddVec3(leader->position, varo::AddVec3(varo::ScaleVec3(look, ahead), varo::ScaleVec3(side, across)));
        enemies[i] = battle->AddEnemyChara(objects[i], 0);
        ASSERT_NE(battle->GetChara(enemies[i]), nullptr);
        battle->GetChara(enemies[i])->active = 1;
    }

    // The field camera swings round the leader while it settles (how far depends on where the
    // cases before left it); the picks look through a camera held where it stood when the
    // enemies were placed.
    varo::CCamera held("frames_lock_camera");
    HoldCameraBehind(held, *leader, look);
    Frames(2);
    vesk::CBattleTargetManager& targets = battle->m_targetManager;
    {
        varo::CCamera* frameCamera = varo::SetCurrentCamera(&held);
        targets.Update(0.0f);
        varo::SetCurrentCamera(frameCamera);
    }
    EXPECT_EQ(targets.controlled, player);
    EXPECT_GE(targets.GetCount(), 2);
    EXPECT_EQ(targets.GetNearestTargetId(), enemies[0]);
    EXPECT_EQ(targets.GetFrontTargetId(), enemies[0]);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);

    ASSERT_TRUE(vesk::SearchBattleTarget(*battle, vesk::kBtlSearchDecide));
    EXPECT_EQ(player->target.handle, enemies[0]);
    Frames(3);
    EXPECT_EQ(player->target.handle, enemies[0]);
    EXPECT_EQ(battle->GetCurrentTargetId(), enemies[0]);
    ASSERT_NE(battle->GetCurrentTargetPos(), nullptr);

    // The frames and the command look through the held camera too.
    uint32_t rows = 0;
    vesk::BTL_MULTI_LOCK_ROW marked[vesk::CBattleTargetManager::kMultiLockRows];
    for (int i = 0; i < 60 && rows < 2; ++i) {
        varo::CCamera* frameCamera = varo::SetCurrentCamera(&held);
        Frames(1);
        varo::SetCurrentCamera(&held);
        targets.SetMultiLockLimit(4);
        EXPECT_TRUE(targets.SearchBattleTarget(vesk::kBtlTargetMultiLockMark));
        varo::SetCurrentCamera(frameCamera);
        rows = targets.ExportMultiLock(marked, vesk::CBattleTargetManager::kMultiLockRows);
    }
    ASSERT_EQ(rows, 2u);
    EXPECT_EQ(marked[0].id, enemies[0]);
    EXPECT_EQ(marked[1].id, enemies[1]);
    EXPECT_EQ(marked[1].kind, 1u);
    // A frame without the command leaves the limit at 0, and the update after it forgets the list.
    Frames(2);
    targets.SetMultiLockLimit(4);
    EXPECT_EQ(targets.GetMultiLockCount(), 0u);

    for (uint32_t i = 0; i < 2; ++i) {
        battle->DeleteChara(enemies[i]);
        world->GetMapObjects().DeleteMapObject(objects[i]);
    }
    Frames(2);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);
    EXPECT_EQ(player->target.kind, 0);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
}

// A summon record naming "guest_spawn" runs the bound routine in the battle frames: the guest
// stands with its own map object, stats and battle data, and when its timer ends both it and its
// map object go.
TEST_F(BattleFrames, ANamedSummonRecordBringsAGuestWithItsMapObjectUntilItsTimerEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    Frames(2);
    const uint32_t summoner = battle->AddEnemyChara(0, 0);
    ASSERT_NE(summoner, 0u);
    auto place = std::make_unique<vesk::MapObject>();
    place->position = {4.0f, 0.0f, 6.0f};
    vesk::SummonInfoRecord record{};
    record.hook = vesk::FindSummonRoutine("guest_spawn"_h);
    record.hookParamCount = 2;
    record.hookParams[0].i = static_cast<int32_t>("para_test_hero"_h);
    record.hookParams[0].type = 1;
    record.hookParams[1].f = 0.5f;
    record.hookParams[1].type = 2;
    ASSERT_TRUE(vesk::RunSummonInfo(record, battle->GetChara(summoner), place.get(), 0, 1));
    const vesk::BtlCharaWork* summon = nullptr;
    for (const vesk::BtlCharaWork& c : battle->m_charas) {
        if (c.inUse != 0 && c.sideFlags == vesk::kBtlSideTemp) summon = &c;
    }
    ASSERT_NE(summon, nullptr);
    const uint32_t handle = summon->inUse;
    EXPECT_EQ(summon->charaId, "para_test_hero"_h);
    EXPECT_NE(summon->dataHandle, 0u);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    const uint32_t objectHandle = summon->objectHandle;
    const vesk::MapObject* body = objects.FindMapObjectByHandle(objectHandle);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->position.x, 4.0f);
    EXPECT_FLOAT_EQ(body->position.z, 6.0f);
    EXPECT_EQ(body->drive.motionHash, "戦1立ち1L"_h);  // no emergence: it stands in its battle idle
    int frames = 0;
    while (battle->GetChara(handle) != nullptr && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 0);
    EXPECT_EQ(battle->GetChara(handle), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(objectHandle), nullptr);
    battle->DeleteChara(summoner);
    Frames(1);
}

// A movement definition of the steered approach runs in the battle frame's think cycle: the
// spawned enemy's move unit keeps it current and walks toward its target while its time runs.
TEST_F(BattleFrames, TheBattleFramesThinkCycleRunsAnApproachTowardTheTarget) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GDSBattleAI* common = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI);
    ASSERT_NE(common, nullptr);
    ASSERT_FALSE(common->IsLoaded());  // the sample data has no common AI table
    vesk::BattleAiMoveDef approach{};
    approach.id = "frames_move_approach"_h;
    approach.value2 = 1;
    approach.params[0] = ParamValue::Float(1.0f);
    approach.params[1] = ParamValue::Float(3.0f);
    common->m_moveDefs.Init(&approach, 1);
    common->MarkLoaded(nullptr, 0);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_walk_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_walk_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_walk_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_walk_foe"_h, object);
    const uint32_t walker = generator->FindChara("frames_walk_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(walker);
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));  // its AI thinks once engaged

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_walk_target";
    const uint32_t targetObject = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(targetObject)->position = TVector3(30.0f, 0.0f, 20.0f);
    const uint32_t target = battle->AddEnemyChara(targetObject, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideParty;

    vesk::BtlAiMoveTarget aim;
    aim.handle = target;
    aim.kind = 1;
    ai->move.RequestMove(approach.id, aim);
    Frames(3);
    EXPECT_EQ(ai->move.current.id, approach.id);
    EXPECT_EQ(ai->move.running, 1u);
    // Its time: 3.0 x [0.5, 1.5), counted down by the frames.
    EXPECT_GT(ai->move.moveTimer, 1.0f);
    EXPECT_LT(ai->move.moveTimer, 4.5f);
    EXPECT_NEAR(ai->move.moveDir.x, 0.0f, 0.05f);
    EXPECT_GT(ai->move.moveDir.z, 0.0f);

    ai->move.RequestMove(0, vesk::BtlAiMoveTarget{});
    ASSERT_TRUE(generator->RemoveChara("frames_walk_foe"_h));
    battle->DeleteChara(target);
    world->GetMapObjects().DeleteMapObject(targetObject);
    common->m_moveDefs.Init(nullptr, 0);
    common->ClearLoaded();
    generator->Reset();
}

// A command whose record carries an attack distance sends the enemy's approach first: over the
// program's frames the battle manager's own issue callback makes the command held in the command
// list, the enemy's think cycle holds it while the approach move (here a timed wait named by the
// record) runs, then hands it back to the list as a request.
TEST_F(BattleFrames, ACommandWithAnAttackDistanceIsHeldThroughTheApproachAndThenRequested) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    vesk::GDSBattleAI* common = root->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI);
    const vesk::GDSBattleCmd* table = root->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_NE(common, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(common->IsLoaded());
    // The sample slime's bump, given a reach of 3 (for 1.5) and the wait as its approach for this
    // test.
    auto* bump = const_cast<vesk::BtlCmdRecord*>(table->FindBattleCmdRecord("slime_bump"_h));
    ASSERT_NE(bump, nullptr);
    ASSERT_EQ(bump->attackDistance, 1.5f);  // as the sample data has it
    const vesk::BtlCmdRecord kept = *bump;
    bump->attackDistance = 3.0f;
    bump->approachMoveId = static_cast<int32_t>("frames_move_wait"_h.value);
    vesk::BattleAiMoveDef wait{};
    wait.id = "frames_move_wait"_h;
    wait.value2 = vesk::AI_MOVE_WAIT;
    wait.params[0] = ParamValue::Float(1.0f);  // 0.5 to 1.5 s
    common->m_moveDefs.Init(&wait, 1);
    common->MarkLoaded(nullptr, 0);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_reach_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->alive = 1;  // a battle not yet won: the field keeps its lists
    group->quota = 1;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_reach_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->charaBaseId = 201;  // the sample slime's body
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_reach_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_reach_foe"_h, object);
    // A command waits for its owner's model: ask for it as the generator's own spawn does.
    ASSERT_TRUE(world->GetMapObjects().UnloadMapObject(object));
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    const uint32_t foe = generator->FindChara("frames_reach_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(foe);
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_reach_target";
    const uint32_t targetObject = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(targetObject)->position = TVector3(30.0f, 0.0f, 8.0f);
    const uint32_t target = battle->AddEnemyChara(targetObject, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideParty;

    vesk::BtlAiActionRequest request;
    request.action.id = "slime_bump"_h;
    request.action.kind = 1;
    request.action.targetHandle = target;
    request.action.targetKind = vesk::kBtlAiTargetChara;
    request.forced = 1;
    ASSERT_TRUE(ai->ReserveAction(request));
    uint32_t held = 0;
    for (int i = 0; i < 30 && held == 0; ++i) {
        Frames(1);
        held = battle->GetChara(foe)->heldCmd;
    }
    ASSERT_NE(held, 0u);
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->cmdId, "slime_bump"_h.value);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, vesk::kBtlCmdHeld);
    Frames(2);
    EXPECT_EQ(ai->move.current.id, wait.id);  // the approach the record names
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, vesk::kBtlCmdHeld);
    int frames = 2;
    while (battle->GetChara(foe)->heldCmd != 0 && frames < 150) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 25);  // at least half a second of the wait at 1/60 s
    EXPECT_EQ(battle->GetChara(foe)->heldCmd, 0u);
    // Released to the command list as a request, which the list starts within a frame; the
    // approach is over.
    EXPECT_EQ(ai->move.approachRequest, 0);
    if (battle->GetCmdInfo(held) != nullptr && battle->GetCmdInfo(held)->state == vesk::kBtlCmdWaiting) Frames(1);
    const vesk::BTL_CMD_INFO* started = battle->GetCmdInfo(held);
    ASSERT_NE(started, nullptr);
    EXPECT_GE(started->state, vesk::kBtlCmdRunning);
    EXPECT_NE(started->state, vesk::kBtlCmdHeld);
    EXPECT_EQ(battle->GetChara(foe)->lastCmd, held);

    *bump = kept;
    ASSERT_TRUE(generator->SetGroupActive(group->id, false));
    Frames(2);
    ASSERT_TRUE(generator->RemoveChara("frames_reach_foe"_h));
    battle->DeleteChara(target);
    world->GetMapObjects().DeleteMapObject(targetObject);
    common->m_moveDefs.Init(nullptr, 0);
    common->ClearLoaded();
    generator->Reset();
    battle->ResetBattleEscape();
}

// An enemy whose parameters name an AI of its own is set up with that AI's settings: the frames
// read its file into a table of the configuration list, the enemy's AI record finds the table
// through its handle once it is read (the common table until then), and the enemy's removal gives
// the last reference back.
TEST_F(BattleFrames, ASpawnedEnemyReadsItsOwnAiSettingsAndItsRemovalGivesThemBack) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::BtlAiConfigList* list = vesk::GetBtlAiConfigList();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(generator, nullptr);
    test::HeroAiSettingsScope settings(77);
    ASSERT_TRUE(settings.IsReady());
    const uint32_t key = settings.GetKey();
    ASSERT_FALSE(list->Contains(key));

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_ai_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_ai_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_ai_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_ai_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_ai_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(enemy);
    ASSERT_NE(ai, nullptr);
    const vesk::VS_BTL_AI_DATA* entry = list->Find(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->refCount, 1);
    EXPECT_EQ(ai->aiConfigKey, key);
    EXPECT_EQ(list->Get(ai->configHandle), entry);
    EXPECT_EQ(ai->GetConfig(), nullptr);  // still being read: the common table answers
    for (int i = 0; i < 60 && !list->IsAllLoaded(); ++i) Frames(1);
    ASSERT_TRUE(list->IsAllLoaded());
    ASSERT_EQ(ai->GetConfig(), entry->table);
    EXPECT_NE(ai->GetConfig()->FindAiPhase(77), nullptr);

    ASSERT_TRUE(generator->RemoveChara("frames_ai_foe"_h));
    EXPECT_FALSE(list->Contains(key));
    generator->Reset();
}

// The sample slime's AI bursts on its own once it is nearly felled: spawned with its parameter
// (its settings file read as the field reads it), engaged and left at 1 of its hit points, its
// think cycle picks the burst on itself, which leaves it dying for the command's delay, then dead,
// counted as defeated once; at full hit points the burst is never its choice.
TEST_F(BattleFrames, TheSampleSlimesAiBurstsWhenNearlyFelledAndDiesThroughTheDelay) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::BtlAiConfigList* list = vesk::GetBtlAiConfigList();
    ASSERT_TRUE(battle != nullptr && table != nullptr && generator != nullptr && list != nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_gasp_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->alive = 1;
    group->quota = 1;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_gasp_slime"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_enemy_slime"_h;
    slot->charaBaseId = 201;
    const uint32_t object = generator->SpawnChara("frames_gasp_slime"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_gasp_slime"_h, object);
    const uint32_t handle = generator->FindChara("frames_gasp_slime"_h)->battleChara;
    vesk::BtlCharaWork* slime = battle->GetChara(handle);
    ASSERT_NE(slime, nullptr);
    for (int i = 0; i < 60 && !list->IsAllLoaded(); ++i) Frames(1);
    ASSERT_TRUE(list->IsAllLoaded());
    vesk::BtlCharaData* data = table->GetBtlCharaData(slime->dataHandle);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));
    Frames(120);  // two seconds whole: it thinks, and never of its burst
    EXPECT_EQ(slime->dying, 0);
    EXPECT_EQ(slime->dead, 0);
    const int16_t defeated = battle->enemiesDefeated;
    data->curHp = 1;
    for (int i = 0; i < 300 && slime->dying == 0 && slime->dead == 0; ++i) Frames(1);
    ASSERT_EQ(slime->dying, 1);
    EXPECT_EQ(slime->dead, 0);
    EXPECT_GT(slime->dyingDelay, 0.0f);
    EXPECT_EQ(battle->enemiesDefeated, defeated + 1);
    for (int i = 0; i < 600 && slime->dead == 0; ++i) Frames(1);
    EXPECT_EQ(slime->dead, 1);
    EXPECT_FLOAT_EQ(slime->deathStageWait, 0.0f);  // the delay ended it, not the guard
    EXPECT_EQ(battle->enemiesDefeated, defeated + 1);
    generator->SetGroupActive(group->id, false);
    generator->RemoveChara("frames_gasp_slime"_h);
    Frames(2);
    generator->Reset();
    battle->ResetBattleEscape();
}

}  // namespace
}  // namespace varo
