// The battle heads-up display over the program's frames, on a field resting in free movement: the
// bridge and its party panels, the screens' resource groups, the announce log, the pinch pulse.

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
#include "engine/input/pad.h"
#include "engine/light/light_data.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/resource_group.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/btl_services.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/attach_player_component.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/collision/col_info.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_ai_table.h"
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
#include "game/field/hud/world_hud.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/world_camera.h"
#include "game/funya/funya_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/compass_guides.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/windows/announce_log.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/peek/game/menu/windows/announce_log_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// Two lasting statuses (12 and 20) under one record, and their icons: the sample data has neither
// a status table nor status icons. Status 20 shows first (the lower priority).
const vesk::AddStatusRecord* FindHudFramesStatus(uint32_t id) {
    static vesk::AddStatusParam rows[2] = {};
    static const bool made = [] {
        for (vesk::AddStatusParam& r : rows) {
            std::memset(static_cast<void*>(&r), 0, sizeof(r));
            r.value2 = vesk::kAddStatusStackSeparate;
            r.value5 = 10.0f;
            r.value6 = 100.0f;
        }
        rows[0].value1 = 12;
        rows[1].value1 = 20;
        return true;
    }();
    (void)made;
    static const vesk::AddStatusRecord record{4712, 0, rows, 2};
    return id == record.id ? &record : nullptr;
}

bool FindHudFramesStatusIcon(uint32_t status, int32_t* id, uint32_t* iconHash, uint32_t* priority) {
    if (status != 12 && status != 20) return false;
    *id = static_cast<int32_t>(status) * 10;
    *iconHash = 0x5000u + status;
    *priority = status == 20 ? 3u : 9u;
    return true;
}

bool FindHudFramesStatusTexture(uint32_t iconHash, uint32_t* textureIndex) {
    *textureIndex = iconHash & 0xFFu;
    return true;
}

class BattleHudFrames : public test::ProgramFrames {
protected:
    BattleHudFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // The enemy panels' screen, running: opened for the test when no battle opened it before
    // (`opened` says so, for the test to close it again); null when it does not come up.
    vesk::CMenuCharaStatus* RunEnemyPanels(bool& opened) {
        opened = vesk::GetCharaStatusMenu() == nullptr;
        if (opened && !vesk::OpenMenuScreen(vesk::kCharaStatusMenuName, 0)) return nullptr;
        for (int i = 0;
             i < 10 && (vesk::GetCharaStatusMenu() == nullptr || !vesk::GetCharaStatusMenu()->IsRunning()); ++i)
            Frames(1);
        return vesk::GetCharaStatusMenu();
    }
    // The battle heads-up up over the field (null when it does not come up), and down again.
    static vesk::CMenuBattle* RaiseHud() {
        vesk::BTL_HUD_BRIDGE& bridge = vesk::GetBattleManager()->m_hudBridge;
        vesk::RequestBattleHud(bridge, 0, 1);
        for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
        return bridge.state == vesk::BTL_HUD_BRIDGE::kShown ? vesk::GetBattleMenu() : nullptr;
    }
    static void LowerHud() {
        vesk::BTL_HUD_BRIDGE& bridge = vesk::GetBattleManager()->m_hudBridge;
        vesk::RequestBattleHud(bridge, 1, 0);
        for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
        EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
    }
    // The field entered (`field`) with a squad of the test's own (a "para_test_hero" character)
    // in the party's first funya slot, on a map where funya stand: the map's kind set to 2 (the
    // old one kept in `oldKind`) and the field jumped there. None when it does not come.
    vesk::CharaHandle EnterWithTestSquad(vesk::CSceneRpg*& field, uint8_t& oldKind) {
        field = EnterField();
        if (field == nullptr || vesk::GetFunyaManager() == nullptr || vesk::GetBattleManager() == nullptr)
            return vesk::CharaHandle{};
        vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
        const vesk::CharaHandle squad = vesk::CreateCharaStatus(1, "para_test_hero"_h, 1);
        vesk::MAP_DATA_INFO* map = CurrentMapRecord();
        if (!squad || map == nullptr || !party.SetPartyFunya(squad, 1)) return vesk::CharaHandle{};
        oldKind = map->kind;
        map->kind = 2;
        if (!StartSampleMapJump(*field)) return vesk::CharaHandle{};
        RunFieldStates(*field);
        return squad;
    }
    // The squad taken away again and the map's kind given back (the field jumps there again).
    void PutAwayTestSquad(vesk::CSceneRpg& field, vesk::CharaHandle squad, uint8_t oldKind) {
        if (vesk::MAP_DATA_INFO* map = CurrentMapRecord()) map->kind = oldKind;
        EXPECT_TRUE(StartSampleMapJump(field));
        RunFieldStates(field);
        vesk::GetGameDataContainer()->partyStatus.RemovePartyFunya(squad);
        vesk::GetFunyaManager()->UpdatePartyFunyaSquads(false);
        vesk::FreeCharaStatus(squad);
        Frames(1);
    }
    static vesk::MAP_DATA_INFO* CurrentMapRecord() {
        auto* maps = vesk::GetGameDataRoot()->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig);
        const vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        return maps != nullptr && world != nullptr ? const_cast<vesk::MAP_DATA_INFO*>(maps->FindMapRecord(world->GetWorldMapId()))
                                                   : nullptr;
    }
    // A layout of the test's own put in place of a layer's model (the sample screen data has none
    // for it): a skeleton of the given nodes under a root, with an empty naming table for the test
    // to fill. GiveBackLayout puts the layer's own model back.
    struct TestLayout {
        std::vector<uint8_t> image;
        varo::CResSkeleton skeleton;
        varo::CModelObject* model = nullptr;
        varo::CObject* oldModel = nullptr;
        varo::gmdCObjModel* oldPose = nullptr;
        varo::CMenuNamingSetting* names = nullptr;
    };
    static bool GiveLayout(varo::CMenuLayerObject& layer, const std::vector<std::string>& nodes, const char* name,
                           TestLayout& out) {
        varo::assetwriter::SkeletonSpec spec;
        spec.bones.push_back({.name = "root"});
        for (const std::string& node : nodes) spec.bones.push_back({.name = node, .parent = 0});
        out.image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        if (!out.skeleton.Setup(varo::kAreaNotOwned, out.image.data(), static_cast<uint32_t>(out.image.size()))) return false;
        out.model = varo::CreateObjectInArea<varo::CModelObject>(varo::kAreaConstant, name, nullptr, 0);
        if (out.model == nullptr) return false;
        out.model->GetModel().SetSkeleton(&out.skeleton);
        out.oldModel = layer.m_model;
        out.oldPose = layer.m_pModel;
        layer.m_setupPending = 0;
        layer.m_model = out.model;
        layer.m_pModel = &out.model->GetModel();
        out.names = dynamic_cast<varo::CMenuNamingSetting*>(out.model->FindProperty("CMenuNamingSetting"_h, true));
        return out.names != nullptr;
    }
    // The layer's own model back, when the layer (of the screen still there) holds the test's.
    static void GiveBackLayout(uint32_t layerHash, varo::CMenuLayerObject* layer, TestLayout& layout) {
        vesk::CMenuBattle* still = vesk::GetBattleMenu();
        if (still != nullptr && still->FindLayerInstance(layerHash, 0) == layer && layer->m_model == layout.model) {
            layer->m_model = layout.oldModel;
            layer->m_pModel = layout.oldPose;
            varo::CObject::Delete(layout.model);
        }
    }
    // A field object of the world standing on its own at `at` with the model of that id, built
    // (no actions: it turns itself); null when it does not come.
    vesk::MapObject* BuildModelObject(const char* name, uint32_t modelId, const TVector3& at) {
        vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
        vesk::MAP_OBJECT_DESC info;
        info.name = name;
        info.modelHash = modelId;
        info.flags = 0x7;
        info.kind = vesk::kMapObjectKindParty;
        info.group = vesk::kMapObjectWalkerGroup;
        info.flags0 = 0x01;
        info.buildFlagsD = 0x10;
        vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(info));
        if (object == nullptr) return nullptr;
        object->modelFile[0] = '\0';
        object->modelId = modelId;
        object->position = at;
        object->loadState = vesk::kMapObjectLoadRequested;
        for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
        return vesk::GetModelObject(object->model) != nullptr ? object : nullptr;
    }
    // A standard enemy (one that gets a panel) standing on a field object; null when the battle
    // has no free record.
    static vesk::BtlCharaWork* AddStandardEnemy(vesk::CBattleManager& battle, uint32_t object) {
        vesk::BtlCharaWork* work = battle.GetChara(battle.AddEnemyChara(0, 0));
        if (work == nullptr) return nullptr;
        work->sideFlags = vesk::kBtlSideStandard;
        work->objectHandle = object;
        return work;
    }
};

// A battle the field starts brings its heads-up up over the program's frames: the party panels
// show the members of the world's party slots (their battle data, HP bar, MP segments and texts,
// read from the battle every frame), follow an HP change of the battle data on the next frame, move
// and shake the bar on a hit's gauge change, and go with their screen at the battle's end.
TEST_F(BattleHudFrames, ABattlesPartyPanelsShowThePartyFollowItsHpAndCloseWithTheBattle) {
    constexpr uint32_t kEncounter = 0xB0F8;
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 600 && battle->m_hudBridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(battle->m_hudBridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuPlayerStatus* panels = vesk::GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    for (int i = 0; i < 30 && panels->openState != vesk::kBattleStatusOpen; ++i) Frames(1);
    EXPECT_EQ(panels->openState, vesk::kBattleStatusOpen);

    // The panels hold the party slots' members, in slot order, each on its own layer copy.
    const vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    const uint32_t shown = panels->CountBattleParty();
    ASSERT_GE(shown, 1u);
    EXPECT_EQ(panels->panelCount, shown);
    for (uint32_t i = 0; i < shown; ++i) {
        EXPECT_EQ(panels->panels[i].handle, world->GetFieldPartySlot(i).battleDataHandle) << i;
        EXPECT_EQ(panels->panels[i].layerIndex, static_cast<int8_t>(i));
        EXPECT_EQ(panels->panels[i].active, 1u);
    }
    const uint32_t leader = panels->panels[0].handle;
    vesk::BtlCharaData* member = table->GetBtlCharaData(leader);
    ASSERT_NE(member, nullptr);
    ASSERT_GT(member->maxHp, 0u);
    const vesk::BattleStatusPanelView& view = panels->views[0];
    const uint32_t unit = vesk::GetBattleGlobalParam().unisonGuagePerPoint;
    EXPECT_FLOAT_EQ(view.hpRate, static_cast<float>(member->curHp) / static_cast<float>(member->maxHp));
    EXPECT_EQ(view.maxHp, member->maxHp);
    EXPECT_EQ(view.mpSegments, unit != 0 ? member->maxMp / unit : 0u);
    EXPECT_EQ(view.mpFull, unit != 0 ? static_cast<uint32_t>(member->curMp) / unit : 0u);
    EXPECT_EQ(view.level, member->level);

    // The battle data changes: the next frame's panel shows it, near death at a fifth.
    const uint32_t hp = member->curHp;
    member->curHp = member->maxHp / 5;
    Frames(1);
    EXPECT_EQ(view.hp, member->maxHp / 5);
    EXPECT_FLOAT_EQ(view.hpRate, static_cast<float>(member->maxHp / 5) / static_cast<float>(member->maxHp));
    EXPECT_EQ(view.nearDeath, 1u);
    EXPECT_EQ(panels->panels[0].faceKind, vesk::CMenuPlayerStatus::kFaceNearDeath);
    member->curHp = hp;
    Frames(1);
    EXPECT_EQ(view.nearDeath, 0u);
    // The panel finding its member down takes the running battle's mark that nobody went down
    // (looked at once, without a frame: a frame at 0 HP would start the member's fall).
    battle->orbMarks.marks[vesk::kOrbMarkNobodyDown] = 1;
    panels->UpdateFace(panels->panels[0], false);
    EXPECT_EQ(battle->orbMarks.marks[vesk::kOrbMarkNobodyDown], 1u);
    member->curHp = 0;
    panels->UpdateFace(panels->panels[0], false);
    member->curHp = hp;
    EXPECT_EQ(view.down, 1u);
    EXPECT_EQ(battle->orbMarks.marks[vesk::kOrbMarkNobodyDown], 0u);
    panels->UpdateFace(panels->panels[0], true);
    EXPECT_EQ(view.down, 0u);

    // Statuses put on the member show as its panel's icons on the next frame, by priority, and
    // go when the statuses end.
    EXPECT_EQ(view.statusIconCount, 0u);
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);
    ASSERT_NE(statuses->GetChara(member->addStatusSlot), nullptr);
    statuses->SetSource({&FindHudFramesStatus, nullptr});
    const vesk::StatusIconLookups icons =
        vesk::SetStatusIconLookups({&FindHudFramesStatusIcon, &FindHudFramesStatusTexture});
    vesk::BTL_ADD_STATUS_REQ request;
    request.addStatusId = 4712;
    EXPECT_TRUE(statuses->AddStatus(member->addStatusSlot, request, true));
    Frames(1);
    EXPECT_EQ(view.statusIconCount, 2u);
    EXPECT_EQ(view.statusIconIds[0], 200);
    EXPECT_EQ(view.statusIconIds[1], 120);
    EXPECT_EQ(view.statusIconIds[2], -1);
    statuses->RemoveAll(member->addStatusSlot, true);
    Frames(1);
    EXPECT_EQ(view.statusIconCount, 0u);
    EXPECT_EQ(view.statusIconIds[0], -1);
    vesk::SetStatusIconLookups(icons);
    statuses->SetSource({});

    // A hit's gauge change on a party AI member's battle character moves its panel's bar and
    // shakes the panel (the sample party has one member: it stands in as an AI member for it; the
    // controlled member's own changes reach its bar through the frames, as above).
    const uint32_t chara = world->GetFieldPartySlot(0).battleCharaHandle;
    vesk::BtlCharaWork* work = battle->GetChara(chara);
    ASSERT_NE(work, nullptr);
    const uint32_t side = work->sideFlags;
    work->sideFlags = vesk::kBtlSideParty;
    const uint32_t moves = view.hpMoves;
    vesk::NotifyHpGaugeChange(10, hp, member->maxHp, chara);
    work->sideFlags = side;
    EXPECT_EQ(view.hpMoves, moves + 1);
    EXPECT_EQ(view.shakes, 1u);
    EXPECT_FLOAT_EQ(view.hpRate, static_cast<float>(hp) / static_cast<float>(member->maxHp));

    // The battle's end closes the panels.
    enemies.FindEncounter(kEncounter)->quota = 0;
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_EQ(vesk::GetPlayerStatusMenu(), nullptr);
    EXPECT_EQ(battle->m_hudBridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
    data->partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The colour a layer's layout model draws one of its materials with (its first parameter
// vector's red), -1 when the model or the material is not there.
float HudFramesMaterialShade(const varo::CMenuLayerObject& layer, const char* material) {
    varo::gmdCObjModel* model = layer.m_pModel;
    const varo::MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    if (part == nullptr || part->m_pMaterialParams == nullptr) return -1.0f;
    const int32_t at = model->FindMaterial(0, varo::CalcNameHash(material));
    if (at < 0 || at >= part->m_materialCount) return -1.0f;
    return part->m_pMaterialParams[static_cast<size_t>(at) * varo::kMaterialParamVectors].x;
}

// What a weapon slot's icon component was asked to show in a texture slot: the item of an item
// icon, the texture of a group texture (0: nothing asked).
uint32_t HudFramesIconAsked(const varo::CMenuLayerObject& layer, const char* textureSlot) {
    const vesk::CMenuIconSwapComponent* icons = vesk::FindMenuIconSwap(layer.GetModelObject());
    for (uint32_t i = 0; icons != nullptr && i < vesk::CMenuIconSwapComponent::kSlotCount; ++i) {
        const vesk::CMenuIconSwapComponent::ICON_SWAP_SLOT& slot = icons->GetSlot(i);
        if (slot.textureSlot == varo::CalcNameHash(textureSlot))
            return slot.kind == vesk::CMenuIconSwapComponent::kItemIcon ? slot.a : slot.c;
    }
    return 0;
}

// A battle shows the controlled member's weapon slots beside its large panel on the sample
// layouts: each slot the weapon of its set with its icon, its attack and its charge in digits (the
// full one in the maximum's fonts), the weapon in hand drawn one step above the others, an empty
// set greyed with no number; while the weapon switch cools down the slots not in hand are drawn at
// half colour without their glow, on the slot and on the panel's frame of it.
TEST_F(BattleHudFrames, ABattlesWeaponSlotsShowTheWeaponsChargesFocusAndDimmingBesideTheLargePanel) {
    constexpr uint32_t kEncounter = 0xB0F9;
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    const uint32_t controlled =
        world->GetFieldPartySlot(vesk::GetControlledPartySlot(*world)).battleDataHandle;
    ASSERT_NE(table->GetBtlCharaData(controlled), nullptr);
    const vesk::CharaHandle hero = table->GetBtlCharaData(controlled)->statusHandle;

    // Sample swords in weapon sets 0 (in hand, charged to 99.2 of 100) and 1 (at 5); set 2 empty.
    vesk::CGDDCharaStatus& charas = data->charaStatus;
    vesk::ItemHandle kept[3];
    for (int8_t set = 0; set < 3; ++set) kept[set] = charas.GetCharaWeaponSetItem(hero, 0, set);
    const uint32_t keptSet = charas.GetCharaEquipSlotIndex(hero, 0);
    for (int8_t set = 2; set >= 0; --set) charas.UnequipCharaWeaponSet(hero, 0, set, false);
    const vesk::ItemHandle swords[2] = {data->inventoryStatus.AddItem(3001, 1, nullptr),
                                        data->inventoryStatus.AddItem(3001, 1, nullptr)};
    const float charges[2] = {99.2f, 5.0f};
    for (int8_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(swords[i]);
        ASSERT_TRUE(charas.EquipCharaWeaponSet(hero, swords[i], 0, i));
        vesk::ITEM_STATUS& gauge = data->inventoryStatus.GetEquipmentRecordOfHandle(swords[i])->status;
        gauge.powerRate[0] = 100;
        gauge.powerVal = charges[i];
    }
    ASSERT_TRUE(charas.SelectCharaWeaponSet(hero, 0, 0));
    const uint32_t swordId = data->inventoryStatus.GetEquipmentRecordOfHandle(swords[0])->item_id_crc;

    // The slots show on battle maps: the current map is taken as one for this test.
    vesk::CPhaseStatus& phase = data->phaseStatus;
    const vesk::VisitedMap currentBefore = phase.m_currentMap;
    const vesk::VisitedMap previousBefore = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), 2u);

    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    // The enemy panels, opened with the heads-up during the battle's opening, are told it runs
    // (a boss battle's panels show nothing meanwhile) and that it ended.
    const auto battleState = [] {
        const auto* scene = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return scene != nullptr ? scene->m_machine.GetCurrentNumber() : 0;
    };
    bool openingTold = false;
    for (int i = 0; i < 600 && (battle->m_hudBridge.state != vesk::BTL_HUD_BRIDGE::kShown || battleState() == vesk::kBattleInit); ++i) {
        Frames(1);
        const vesk::CMenuCharaStatus* enemyPanels = vesk::GetCharaStatusMenu();
        if (battleState() == vesk::kBattleInit && enemyPanels != nullptr && enemyPanels->mode == 1) openingTold = true;
    }
    ASSERT_EQ(battle->m_hudBridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    EXPECT_EQ(battleState(), vesk::kBattleMain);
    EXPECT_TRUE(openingTold);
    ASSERT_NE(vesk::GetCharaStatusMenu(), nullptr);
    EXPECT_EQ(vesk::GetCharaStatusMenu()->mode, 0u);
    vesk::CMenuPlayerStatus* panels = vesk::GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    for (int i = 0; i < 60 && panels->burstState != vesk::kBurstUpdating; ++i) Frames(1);
    ASSERT_EQ(panels->burstState, vesk::kBurstUpdating);
    Frames(2);  // the colour components write what the slots set at their next update

    using Status = vesk::CMenuPlayerStatus;
    varo::CMenuLayerObject* slots[3] = {};
    for (uint16_t i = 0; i < 3; ++i) {
        slots[i] = panels->FindLayerInstance(Status::kWeaponSlotLayer, i);
        ASSERT_NE(slots[i], nullptr) << i;
        ASSERT_NE(slots[i]->m_pModel, nullptr) << i;
    }
    varo::CMenuLayerObject* large = panels->FindLayerInstance(vesk::kBattleStatusLayer, 0);
    ASSERT_NE(large, nullptr);
    // The layout was taken at the first opening: the slots' draw priority from their layout.
    EXPECT_EQ(panels->weaponLayoutDone, 1u);
    EXPECT_EQ(panels->weaponBaseDrawPriority, 40);
    // The slots stand along the weapon set, a slot's pitch apart.
    for (uint16_t i = 1; i < 3; ++i) {
        const varo::TVector3& at = slots[i]->GetModelObject()->GetLocalPos();
        const varo::TVector3& first = slots[0]->GetModelObject()->GetLocalPos();
        EXPECT_FLOAT_EQ(at.x - first.x, 90.0f * i) << i;
        EXPECT_FLOAT_EQ(at.y, first.y) << i;
    }
    // The weapon set shows on the large panel only.
    EXPECT_TRUE(large->IsNodeVisible("pnl_burst_locator00"_h));
    EXPECT_TRUE(large->IsNodeVisible("pnl_btnguide"_h));
    EXPECT_FALSE(
        panels->FindLayerInstance(vesk::kBattleStatusLayer, 1)->IsNodeVisible("pnl_burst_locator00"_h));

    // Slot by slot: the weapon's icon and equipped mark, the focus, the attack and the charge.
    struct Expected {
        uint32_t icon;
        uint32_t priority;
        bool attackShown;
        uint32_t charge;
        uint32_t digitsShown;  // digit nodes shown, the sign's included
        const char* digits[4];  // the textures asked for the digit slots
        float shade;
    };
    const Expected expected[3] = {
        {swordId, 41, true, 100, 4, {"wp_max_fnt01", "wp_max_fnt00", "wp_max_fnt00", "wp_max_fnt_par"}, 1.0f},
        {swordId, 40, true, 5, 2, {"wp_01_fnt05", "wp_01_fnt_par", nullptr, nullptr}, 1.0f},
        {0, 40, false, 0, 0, {nullptr, nullptr, nullptr, nullptr}, 0.25f},
    };
    const char* const digitNodes[4] = {"wp_font00", "wp_font01", "wp_font02", "wp_font03"};
    const char* const digitSlots[4] = {"wp_digit1", "wp_digit2", "wp_digit3", "wp_digit4"};
    const char* const frames[3] = {"mat_weaponslot0", "mat_weaponslot1", "mat_weaponslot2"};
    for (uint16_t i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        const varo::CMenuLayerObject& slot = *slots[i];
        EXPECT_EQ(HudFramesIconAsked(slot, "wp_icon_dummy"), e.icon) << i;
        EXPECT_EQ(slot.IsNodeVisible("wp_equipicon"_h), e.icon != 0) << i;
        EXPECT_EQ(slot.GetDrawPriority(), e.priority) << i;
        EXPECT_EQ(slot.IsNodeVisible("wp_atk_icon"_h), e.attackShown) << i;
        const varo::MENU_LAYER_TEXT* attack = varo::FindMenuLayerText(slot, "_text_atk_param"_h);
        const varo::CMenuTextObject* text = attack != nullptr ? varo::GetMenuText(attack->text) : nullptr;
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->visible, e.attackShown ? 1u : 0u) << i;
        if (e.attackShown) {
            EXPECT_STREQ(text->text, std::to_string(panels->weaponSlots[i].attack).c_str()) << i;
            EXPECT_EQ(panels->weaponSlots[i].charge, e.charge) << i;
        }
        for (uint32_t d = 0; d < 4; ++d) {
            EXPECT_EQ(slot.IsNodeVisible(varo::CalcNameHash(digitNodes[d])), d < e.digitsShown)
                << i << " " << d;
            if (e.digits[d] != nullptr)
                EXPECT_EQ(HudFramesIconAsked(slot, digitSlots[d]), varo::CalcNameHash(e.digits[d]))
                    << i << " " << d;
        }
        EXPECT_FLOAT_EQ(HudFramesMaterialShade(slot, "mat_burst_guage"), e.shade) << i;
        EXPECT_FLOAT_EQ(HudFramesMaterialShade(*large, frames[i]), e.shade) << i;
    }
    EXPECT_EQ(panels->focusedWeaponSlot, 0u);

    // The weapon switch cools down: the set not in hand is drawn at half colour and loses its
    // glow; the one in hand and the empty one keep theirs. Once it is over all is drawn again.
    vesk::BtlCharaData* member = table->GetBtlCharaData(controlled);
    ASSERT_NE(member, nullptr);
    member->weaponRecast = 30.0f;
    Frames(2);
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*slots[1], "mat_burst_guage"), 0.5f);
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*large, "mat_weaponslot1"), 0.5f);
    EXPECT_FALSE(slots[1]->IsNodeVisible("wp_maxnow_eff"_h));
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*slots[0], "mat_burst_guage"), 1.0f);
    EXPECT_TRUE(slots[0]->IsNodeVisible("wp_maxnow_eff"_h));
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*slots[2], "mat_burst_guage"), 0.25f);
    member->weaponRecast = 0.0f;
    Frames(2);
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*slots[1], "mat_burst_guage"), 1.0f);
    EXPECT_FLOAT_EQ(HudFramesMaterialShade(*large, "mat_weaponslot1"), 1.0f);
    EXPECT_TRUE(slots[1]->IsNodeVisible("wp_maxnow_eff"_h));

    // A script locks the weapon slots (control-flag bit 12): the slots with a weapon hide at their
    // next update and stay hidden over the frames (the heads-up leaves the word as the script set
    // it); the empty slot, the background and the large panel's weapon set follow at the next
    // set-up (a focus change). Unlocked, all come back the same way.
    varo::CMenuLayerObject* background = panels->FindLayerInstance(Status::kWeaponBgLayer, 0);
    ASSERT_NE(background, nullptr);
    const auto slotsHidden = [&] {
        std::vector<bool> hidden;
        for (const varo::CMenuLayerObject* slot : slots) hidden.push_back((slot->m_drawOffBits & Status::kHidePastParty) != 0);
        return hidden;
    };
    const auto refocus = [&] {
        ASSERT_TRUE(panels->ChangeFocus(1));
        for (int i = 0; i < 30 && panels->focusState != 0; ++i) Frames(1);
        ASSERT_EQ(panels->focusState, 0);
        Frames(1);
    };
    EXPECT_EQ(slotsHidden(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(background->m_drawOffBits & Status::kHidePastParty, 0u);
    const uint32_t word = vesk::GetFunyaCtrlFlagWord();
    vesk::SetFunyaCtrlFlagWord(word | Status::kCtrlFlagHideWeaponSlots);
    Frames(3);
    EXPECT_EQ(slotsHidden(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(vesk::GetFunyaCtrlFlagWord() & Status::kCtrlFlagHideWeaponSlots, Status::kCtrlFlagHideWeaponSlots);
    refocus();
    EXPECT_EQ(slotsHidden(), (std::vector<bool>{true, true, true}));
    EXPECT_NE(background->m_drawOffBits & Status::kHidePastParty, 0u);
    large = panels->FindLayerInstance(vesk::kBattleStatusLayer, 0);
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(large->IsNodeVisible("pnl_burst_locator00"_h));
    EXPECT_FALSE(large->IsNodeVisible("pnl_btnguide"_h));
    vesk::SetFunyaCtrlFlagWord(word);
    Frames(2);
    EXPECT_EQ(slotsHidden(), (std::vector<bool>{false, false, true}));
    refocus();
    EXPECT_EQ(slotsHidden(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(background->m_drawOffBits & Status::kHidePastParty, 0u);
    large = panels->FindLayerInstance(vesk::kBattleStatusLayer, 0);
    EXPECT_TRUE(large->IsNodeVisible("pnl_burst_locator00"_h));

    enemies.FindEncounter(kEncounter)->quota = 0;
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    for (int8_t set = 1; set >= 0; --set) charas.UnequipCharaWeaponSet(hero, 0, set, false);
    for (const vesk::ItemHandle sword : swords) data->inventoryStatus.RemoveItem(sword, 1);
    phase.m_currentMap = currentBefore;
    phase.m_previousMap = previousBefore;
    for (int8_t set = 0; set < 3; ++set) {
        if (kept[set]) charas.EquipCharaWeaponSet(hero, kept[set], 0, set);
    }
    if (keptSet < 3) charas.SelectCharaWeaponSet(hero, 0, keptSet);
    data->partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The heads-up over the program's frames: the battle screen takes its resource groups before its
// layers count as up, and a notice queued on the world reaches the announce log screen (opened for
// it), whose entry leaves once the world has credited the notice's display time.
TEST_F(BattleHudFrames, TheBattleHeadsUpHoldsItsGroupsAndAQueuedNoticeCrossesTheAnnounceLog) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    const auto refs = [](uint32_t group) {
        const varo::ResourceGroupRef* table = varo::GetResourceGroupRef();
        if (table == nullptr) return 0u;
        for (const varo::ResourceGroupRef::Entry& entry : table->entries) {
            if (entry.groupId == group) return entry.refCount;
        }
        return 0u;
    };
    ASSERT_NE(varo::GetResourceGroupRef(), nullptr);
    // A battle screen an earlier battle left open keeps the one reference it took.
    const bool screenWasOpen = vesk::GetBattleMenu() != nullptr;
    const bool panelsWereOpen = vesk::GetCharaStatusMenu() != nullptr;
    const uint32_t skillBefore = refs("skill"_h);
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    ASSERT_NE(vesk::GetBattleMenu(), nullptr);
    EXPECT_EQ(vesk::GetBattleMenu()->groupsAcquired, 1u);
    EXPECT_EQ(refs("skill"_h), 1u);

    // The enemy panels came with it: an enemy's HP change puts it on a panel, which goes with the
    // enemy over the next frame.
    vesk::CMenuCharaStatus* enemies = vesk::GetCharaStatusMenu();
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->groupAcquired, 1u);
    const uint32_t foe = battle->AddEnemyChara(0, 0);
    ASSERT_NE(foe, 0u);
    battle->GetChara(foe)->sideFlags = vesk::kBtlSideStandard;
    const uint32_t panelsBefore = enemies->activeCount;
    vesk::UpdateHpGauge(1.0f, 0.5f, foe);
    ASSERT_NE(enemies->FindPanel(foe), nullptr);
    EXPECT_EQ(enemies->activeCount, panelsBefore + 1);
    Frames(1);
    EXPECT_EQ(enemies->FindPanel(foe)->state, vesk::CMenuCharaStatus::kPanelShown);
    battle->DeleteChara(foe);
    Frames(1);
    EXPECT_EQ(enemies->FindPanel(foe), nullptr);
    EXPECT_EQ(enemies->activeCount, panelsBefore);

    const uint32_t args[4] = {7, 0, 0, 0};
    ASSERT_NE(vesk::PushWorldInfoMessage(*world, "frames_notice"_h, args, 0), 0u);
    const auto noticeShown = [] {
        const vesk::CMenuAnnounceLog* log = vesk::GetAnnounceLog();
        return log != nullptr && log->m_entries[0].size != 0 && log->m_entries[0].kind == "frames_notice"_h;
    };
    for (int i = 0; i < 120 && !noticeShown(); ++i) Frames(1);
    ASSERT_TRUE(noticeShown());
    EXPECT_GT(vesk::GetAnnounceLog()->m_displayTimer, 0.0f);
    // The world's refresh draws the log at its own scale times the screen's.
    EXPECT_FLOAT_EQ(vesk::MenuAnnounceLogPeek::GetLogScale(*vesk::GetAnnounceLog()),
                    vesk::kAnnounceLogScale * vesk::kMenuScreenScale);
    const auto logEmpty = [] { return vesk::GetAnnounceLog()->m_entries[0].size == 0; };
    for (int i = 0; i < 2000 && !logEmpty(); ++i) Frames(1);
    EXPECT_TRUE(logEmpty());

    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
    vesk::CloseMenuScreen(vesk::kAnnounceLogMenuName);
    if (!panelsWereOpen) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    if (!screenWasOpen && vesk::GetBattleMenu() != nullptr) {
        vesk::CloseMenuScreen(vesk::kBattleMenuName);
        EXPECT_EQ(refs("skill"_h), 0u);
    }
    EXPECT_EQ(refs("skill"_h), skillBefore);
    Frames(1);
}

// The battle screen's pinch pulse over the frames: with the heads-up shown and the controlled
// character at exactly a fifth of its HP the dying effect fades in and pulses; above the share it
// fades out again; the style tint of a dodiv slow time lifts it to full and leaves again.
TEST_F(BattleHudFrames, ThePinchPulseAndTheStyleTintDriveTheDyingEffect) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    // The pulse plays on field battle maps: the current map is taken as one for this test.
    vesk::CPhaseStatus& phase = data->phaseStatus;
    const vesk::VisitedMap currentBefore = phase.m_currentMap;
    const vesk::VisitedMap previousBefore = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    uint32_t controlled = 0;
    for (const vesk::BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & vesk::kBtlSideControlled) != 0) controlled = chara.inUse;
        if (controlled != 0) break;
    }
    const bool added = controlled == 0;
    if (added) {
        controlled = battle->AddEnemyChara(0, 0);
        battle->GetChara(controlled)->sideFlags = vesk::kBtlSideControlled;
        battle->GetChara(controlled)->dataHandle = 250;
    }
    vesk::BtlCharaData* hp = table->GetBtlCharaData(battle->GetChara(controlled)->dataHandle);
    ASSERT_NE(hp, nullptr);
    const vesk::BtlCharaData hpBefore = *hp;
    hp->maxHp = 1000;
    hp->curHp = 200;  // exactly a fifth

    // What the pipeline draws from: the light data it copies its dying effect from every frame.
    ASSERT_NE(varo::GetRenderPipeline().m_lightData, nullptr);
    float& intensity = varo::GetRenderPipeline().m_lightData->m_params.dyingEffectFadeRate;
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuBattle* menu = vesk::GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    Frames(90);
    EXPECT_EQ(menu->pinchOn, 1u);
    float low = 2.0f, high = -1.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        low = std::min(low, intensity);
        high = std::max(high, intensity);
    }
    EXPECT_GE(low, 0.8f - 1e-4f);  // the pulse stays within its depth below full
    EXPECT_LE(high, 1.0f + 1e-4f);
    EXPECT_GT(high - low, 0.05f);  // and it does pulse

    hp->curHp = 201;  // just above the share: it fades out
    Frames(90);
    EXPECT_EQ(menu->pinchOn, 0u);
    EXPECT_FLOAT_EQ(intensity, 0.0f);

    // The tint of a dodiv slow time: on it lifts the dying effect to full in its colour.
    menu->RequestDodivEffectOn(0.2f);
    Frames(30);
    EXPECT_FLOAT_EQ(menu->dodivAmount, 1.0f);
    EXPECT_FLOAT_EQ(intensity, 1.0f);
    const varo::TVector4& tint = vesk::GetBattleGlobalParam().dodiv01_EffectColor;
    EXPECT_FLOAT_EQ(varo::GetRenderPipeline().m_lightData->m_params.dyingEffectColor.x, tint.x);
    EXPECT_FLOAT_EQ(varo::GetRenderPipeline().m_lightData->m_params.dyingEffectColor.z, tint.z);
    menu->RequestDodivEffectOff();
    Frames(60);
    EXPECT_FLOAT_EQ(menu->dodivAmount, 0.0f);
    EXPECT_FLOAT_EQ(intensity, 0.0f);

    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    *hp = hpBefore;
    if (added) battle->DeleteChara(controlled);
    phase.m_currentMap = currentBefore;
    phase.m_previousMap = previousBefore;
}

// The battle screen's world-anchored parts over the frames (the sample screen data has no layers
// for them, so the test gives the screen its "battle_target" and "escape_guage" copies): an enemy
// on a field object is registered as a target each frame, the player locks it and the frame's
// lock-keeping shows its cursor, which the screen's frames lock on with one sound; the escape gauge opens while the
// battle's escape gauge holds time and stands over the controlled character.
TEST_F(BattleHudFrames, TheFramesShowALockedTargetsCursorAndTheEscapeGaugeOverThePlayer) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    // A lock is decided on only for a controlled character whose model is built: the test hero
    // leads.
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    const vesk::MapObject* player = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(player, nullptr);
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuBattle* menu = vesk::GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<varo::CMenuLayerObject*> added;
    for (uint16_t i = 0; i < vesk::CMenuBattle::kMarkerCount; ++i) {
        if (menu->FindLayerInstance(vesk::CMenuBattle::kTargetMarkerLayer, i) != nullptr) continue;
        varo::CMenuLayerObject* layer = menu->AddLayerObject(vesk::CMenuBattle::kTargetMarkerLayer);
        ASSERT_NE(layer, nullptr);
        layer->m_instance = i;
        added.push_back(layer);
    }
    if (menu->FindLayerInstance(vesk::CMenuBattle::kEscapeGaugeLayer, 0) == nullptr)
        added.push_back(menu->AddLayerObject(vesk::CMenuBattle::kEscapeGaugeLayer));
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
    ASSERT_FALSE(menu->IsAnyLayerLoading());

    // An enemy standing on the player's own field object: in range and in sight of the camera.
    const uint32_t foe = battle->AddEnemyChara(0, 0);
    ASSERT_NE(foe, 0u);
    vesk::BtlCharaWork* work = battle->GetChara(foe);
    work->sideFlags = vesk::kBtlSideBoss;
    work->objectHandle = player->handle;
    work->active = 1;
    Frames(2);
    const uint32_t soundsBefore = menu->lockSounds;
    vesk::SearchBattleTarget(*battle, vesk::kBtlSearchDecide);
    ASSERT_NE(battle->m_targetManager.lockedTarget, 0u);
    const vesk::CMenuBattle::BATTLE_TARGET_MARKER* marker = nullptr;
    for (int i = 0; i < 30; ++i) {
        // The sample leader has no control action, so the player control's own per-frame lock
        // keeping does not run: the test keeps the lock as it would, before each frame.
        vesk::SearchBattleTarget(*battle, vesk::kBtlSearchKeep);
        Frames(1);
        for (const vesk::CMenuBattle::BATTLE_TARGET_MARKER& m : menu->markers) {
            if (m.handle == player->handle && m.state == 6) marker = &m;
        }
        if (marker != nullptr && marker->shown != 0) break;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->shown, 1u);
    EXPECT_GT(marker->shownScale, 0.0f);
    EXPECT_EQ(menu->lockSounds, soundsBefore + 1);

    // The escape gauge: time on it (not running out) shows it over the player.
    battle->escapeDisabled = 0;
    battle->escapeGauge = 100.0f;
    Frames(2);
    EXPECT_EQ(menu->escapeFirst, 0u);
    EXPECT_NEAR(menu->escapePos.y, player->position.y, 1e-3f);
    EXPECT_NEAR(menu->escapePos.x, player->position.x, 0.5f);
    EXPECT_NEAR(menu->escapePos.z, player->position.z, 0.5f);
    // The frame drains the battle's gauge after the screen read it.
    EXPECT_NEAR(menu->escapeRate, battle->escapeGauge / vesk::GetBattleGlobalParam().encountEscapeCount, 0.05f);

    // The first style's head icon while its slow time runs stands on the leader's model: the
    // field's first leader has none to stand it on, so it stays down; a leader the character
    // builder made (a hero an earlier test led with) carries it over its head.
    const vesk::IBattleHudLink* link = vesk::Seam<vesk::IBattleHudLink>::Get();
    ASSERT_NE(link, nullptr);
    vesk::BTL_HUD_HEAD_SOURCE head;
    ASSERT_TRUE(link->ReadControlledHead(head));
    const bool onModel = head.hasObject != 0 && head.hasModel != 0;
    menu->RequestDodivEffectOn(0.1f);
    menu->ShowDodivHeadIcon();
    Frames(3);
    EXPECT_EQ(menu->dodivIconShown, onModel ? 1u : 0u);
    if (!onModel || head.hasBones == 0) {
        EXPECT_FLOAT_EQ(menu->dodivIconScale, 0.0f);
    } else {
        EXPECT_GT(menu->dodivIconScale, 0.0f);
        EXPECT_GT(menu->dodivIconPos.y, player->position.y + head.headHeight);
    }
    menu->HideDodivHeadIcon();
    menu->RequestDodivEffectOff();
    Frames(40);

    battle->escapeGauge = 0.0f;
    vesk::SearchBattleTarget(*battle, vesk::kBtlSearchRelease);
    battle->DeleteChara(foe);
    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
    for (vesk::CMenuBattle::BATTLE_TARGET_MARKER& m : menu->markers) m = vesk::CMenuBattle::BATTLE_TARGET_MARKER{};
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The boss panel over the frames: a boss standing on a field object of the world is found by the
// panel's own search, shown with its HP share on the bar and its level in the name text, and the
// panel closes again once it falls. (The sample screen data has no boss layer: the test gives the
// screen its "battle_boss_status" copy.)
TEST_F(BattleHudFrames, TheBossPanelFindsABossOfTheWorldShowsItAndClosesWhenItFalls) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuBattle* menu = vesk::GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    if (menu->FindLayerInstance(vesk::CMenuBattle::kBossStatusLayer, 0) == nullptr)
        ASSERT_NE(menu->AddLayerObject(vesk::CMenuBattle::kBossStatusLayer), nullptr);
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);

    // A field object no battle character stands on yet.
    const vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    uint32_t object = 0;
    for (const vesk::MapObject& record : tables->objects.records) {
        if (record.handle != 0 && battle->FindCharaByObject(record.handle) == nullptr) object = record.handle;
        if (object != 0) break;
    }
    ASSERT_NE(object, 0u);
    const uint32_t boss = battle->AddEnemyChara(0, 0);
    ASSERT_NE(boss, 0u);
    vesk::BtlCharaWork* work = battle->GetChara(boss);
    work->sideFlags = vesk::kBtlSideMidRank;
    work->objectHandle = object;
    work->active = 1;
    work->dataHandle = 252;
    vesk::BtlCharaData& data = table->m_slots[252];
    data = vesk::BtlCharaData{};
    data.handle = vesk::SlotHandle{252};
    data.maxHp = 1000;
    data.curHp = 500;
    data.level = 7;
    for (int i = 0; i < 30 && menu->bossState != 5; ++i) Frames(1);
    ASSERT_EQ(menu->bossState, 5u);
    EXPECT_EQ(menu->bossHandle, boss);
    EXPECT_EQ(menu->bossLayer, vesk::CMenuBattle::kBossStatusLayer);
    EXPECT_FLOAT_EQ(menu->bossBarRates[0], 0.5f);
    EXPECT_NE(std::strstr(menu->bossLevelText, "7 "), nullptr);
    // The sample layout's panel makes its row of ten status icons on its bones.
    const varo::CMenuLayerObject* panel = menu->FindLayerInstance(vesk::CMenuBattle::kBossStatusLayer, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetModelObject(), nullptr);
    for (uint32_t i = 0; i < vesk::CMenuBattle::kBossStatusIconCount; ++i) {
        EXPECT_NE(menu->bossStatusIcons[i], 0u) << i;
        if (i > 0) EXPECT_NE(menu->bossStatusIcons[i], menu->bossStatusIcons[i - 1]) << i;
    }

    // Fallen, the boss keeps its panel until the battle marks it defeated.
    data.curHp = 0;
    work->dead = 1;
    Frames(3);
    EXPECT_EQ(menu->bossState, 5u);
    battle->defeatPulse.active = 1;
    for (int i = 0; i < 10 && menu->bossHandle != 0; ++i) Frames(1);
    EXPECT_EQ(menu->bossHandle, 0u);
    EXPECT_EQ(menu->bossState, 0u);
    vesk::StopBtlDefeatPulse(*battle);

    battle->DeleteChara(boss);
    data = vesk::BtlCharaData{};
    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
}

// The enemy panels' scan over the frames: a standard enemy that is not fighting gets a panel
// while its field object is within the enable distance of the controlled character (compared
// with the squared distance), stands over the object's head before the camera once the object
// has a size record, and loses the panel once it is out of reach.
TEST_F(BattleHudFrames, AnEnemyNearTheLeaderGetsItsPanelAndLosesItBeyondTheEnableDistance) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    const vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    bool panelsOpened = false;
    vesk::CMenuCharaStatus* enemies = RunEnemyPanels(panelsOpened);
    ASSERT_NE(enemies, nullptr);
    vesk::BtlCharaWork* work = AddStandardEnemy(*battle, player->handle);  // right by the leader, not fighting
    ASSERT_NE(work, nullptr);
    const uint32_t foe = work->inUse;
    Frames(1);
    ASSERT_NE(enemies->FindPanel(foe), nullptr);
    EXPECT_EQ(enemies->FindPanel(foe)->object, player->handle);
    // Shown, it carries its level and name (this enemy has no parameter record to name it) in
    // a font by the level difference.
    for (int i = 0; i < 30 && enemies->FindPanel(foe)->state != vesk::CMenuCharaStatus::kPanelShown; ++i) Frames(1);
    ASSERT_EQ(enemies->FindPanel(foe)->state, vesk::CMenuCharaStatus::kPanelShown);
    EXPECT_NE(std::strstr(enemies->FindPanel(foe)->name, "ErrorName"), nullptr);
    EXPECT_NE(enemies->FindPanel(foe)->font, 0u);
    // With a size record the panel stands over the object's head before the camera.
    vesk::MapObject* standing = vesk::FindControlledMember(*world);
    const vesk::CHARA_COLLISION_SIZE sizeBefore = standing->charaSize;
    standing->charaSize = vesk::CHARA_COLLISION_SIZE{1, 0.4f, 1.6f};
    Frames(1);
    ASSERT_NE(enemies->FindPanel(foe), nullptr);
    EXPECT_EQ(enemies->FindPanel(foe)->placed, 1u);
    EXPECT_GT(enemies->FindPanel(foe)->shownScale, 0.0f);
    {
        const vesk::CMenuCharaStatus::ENEMY_STATUS_SLOT* panel = enemies->FindPanel(foe);
        const auto index = static_cast<uint32_t>(panel - enemies->panels);
        const varo::CMenuLayerObject* copy = enemies->FindLayerInstance(vesk::CMenuCharaStatus::kPanelLayer, index);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetModelObject(), nullptr);
        // The panel stands on the 2D menu screen where the camera sees the point over its enemy
        // (not at that world point's numbers, which would put it at the screen's top left).
        const varo::CCamera* camera = varo::GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        const varo::CVector2 seen = varo::ProjectToScreen(panel->shownPos, 1920.0f, 1080.0f, camera->GetView(),
                                                          camera->GetProjectionMatrix());
        // Within a few pixels: a camera still settling moves on after the panels' step.
        const varo::TVector3& at = copy->GetModelObject()->GetLocalPos();
        EXPECT_NEAR(at.x, seen.x, 8.0f);
        EXPECT_NEAR(at.y, -seen.y, 8.0f);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 1920.0f);
        EXPECT_LT(at.y, 0.0f);
        EXPECT_GT(at.y, -1080.0f);
        const varo::CVector2 feet = varo::ProjectToScreen(standing->position, 1920.0f, 1080.0f, camera->GetView(),
                                                          camera->GetProjectionMatrix());
        EXPECT_LT(-at.y, feet.y) << "over the enemy, above its feet on the screen";
        // It is drawn at a few hundred pixels' width or less, whatever its depth scale.
        const float size = copy->GetModelObject()->GetLocalScale().x;
        EXPECT_GT(size * 120.0f, 40.0f);
        EXPECT_LT(size * 120.0f, 600.0f);
    }
    standing->charaSize = sizeBefore;

    vesk::CBattleGlobalParam& tuning = vesk::GetBattleGlobalParam();
    const float field = tuning.enemyStatusEnableDistance_Field;
    const float dungeon = tuning.enemyStatusEnableDistance_Dungeon;
    tuning.enemyStatusEnableDistance_Field = tuning.enemyStatusEnableDistance_Dungeon = -1.0f;
    Frames(1);
    EXPECT_EQ(enemies->FindPanel(foe), nullptr);
    tuning.enemyStatusEnableDistance_Field = field;
    tuning.enemyStatusEnableDistance_Dungeon = dungeon;

    battle->DeleteChara(foe);
    Frames(1);
    if (panelsOpened) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    Frames(1);
}

// The sample battles' enemies are named on their panels: each enemy's parameter record leads to
// its character record, whose name is a noun of the character texts; the panel's name text shows
// the level, then the name.
TEST_F(BattleHudFrames, TheSampleEnemiesPanelsShowTheirNames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    const vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    bool panelsOpened = false;
    vesk::CMenuCharaStatus* enemies = RunEnemyPanels(panelsOpened);
    ASSERT_NE(enemies, nullptr);
    struct Named {
        const char* param;
        const char* name;
    };
    static constexpr Named kEnemies[] = {{"para_enemy_slime", "Slime"},   {"para_enemy_bat", "Bat"},
                                         {"para_enemy_ogre", "Ogre"},     {"para_sample_slime", "Slime"},
                                         {"para_sample_flyer", "Kestrel"}, {"para_sample_floater", "Wisp"}};
    for (const Named& enemy : kEnemies) {
        SCOPED_TRACE(enemy.param);
        vesk::BtlCharaWork* work = AddStandardEnemy(*battle, player->handle);
        ASSERT_NE(work, nullptr);
        work->charaId = varo::CalcNameHash(enemy.param);
        const uint32_t foe = work->inUse;
        const auto panel = [&] { return enemies->FindPanel(foe); };
        for (int i = 0; i < 30 && (panel() == nullptr || panel()->state != vesk::CMenuCharaStatus::kPanelShown); ++i)
            Frames(1);
        ASSERT_NE(panel(), nullptr);
        ASSERT_EQ(panel()->state, vesk::CMenuCharaStatus::kPanelShown);
        const auto index = static_cast<uint32_t>(panel() - enemies->panels);
        const varo::CMenuLayerObject* copy = enemies->FindLayerInstance(vesk::CMenuCharaStatus::kPanelLayer, index);
        ASSERT_NE(copy, nullptr);
        const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(*copy, "_text_110_emy_bar01_bg00"_h);
        const varo::CMenuTextObject* text = entry != nullptr ? varo::GetMenuText(entry->text) : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text != nullptr ? text->text : ""),
                  "Lv." + std::to_string(panel()->level) + " " + enemy.name);
        battle->DeleteChara(foe);
        Frames(1);
    }
    if (panelsOpened) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    Frames(1);
}

// An enemy near the leader gets a panel on the sample panel layout, whose copy opens for it; the
// enemy's lasting statuses show on the panel's status icon nodes in the next frame (two statuses:
// two nodes) and leave them when the statuses end. The enemy reads the leader's battle data as its
// own (the sample has no enemy with statuses of its own).
TEST_F(BattleHudFrames, AnEnemyPanelOpensItsCopyAndShowsTheEnemysStatusesOnItsIconNodes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    const vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    bool panelsOpened = false;
    vesk::CMenuCharaStatus* enemies = RunEnemyPanels(panelsOpened);
    ASSERT_NE(enemies, nullptr);
    const uint32_t data = world->GetFieldPartySlot(0).battleDataHandle;
    vesk::BtlCharaData* member = table->GetBtlCharaData(data);
    ASSERT_NE(member, nullptr);
    vesk::BtlCharaWork* work = AddStandardEnemy(*battle, player->handle);
    ASSERT_NE(work, nullptr);
    const uint32_t foe = work->inUse;
    const uint32_t dataBefore = work->dataHandle;
    work->dataHandle = data;
    const auto panel = [&] { return enemies->FindPanel(foe); };
    const auto shown = [&] {
        return panel() != nullptr && panel()->state == vesk::CMenuCharaStatus::kPanelShown;
    };
    for (int i = 0; i < 30 && !shown(); ++i) Frames(1);
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(panel()->state, vesk::CMenuCharaStatus::kPanelShown);
    const auto index = static_cast<uint32_t>(panel() - enemies->panels);
    varo::CMenuLayerObject* copy = enemies->FindLayerInstance(vesk::CMenuCharaStatus::kPanelLayer, index);
    ASSERT_NE(copy, nullptr);
    Frames(2);  // the copy's open request is taken at the next frame, its opening at the one after
    EXPECT_EQ(copy->m_activated, 1u);
    EXPECT_FALSE(copy->IsClosed());
    const auto iconsShown = [&] {
        std::vector<bool> shown;
        for (const char* node : {"_110_emy_ic00", "_110_emy_ic01", "_110_emy_ic02"})
            shown.push_back(copy->IsNodeVisible(varo::CalcNameHash(node)));
        return shown;
    };
    EXPECT_EQ(iconsShown(), (std::vector<bool>{false, false, false}));

    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);
    ASSERT_NE(statuses->GetChara(member->addStatusSlot), nullptr);
    statuses->SetSource({&FindHudFramesStatus, nullptr});
    const vesk::StatusIconLookups icons =
        vesk::SetStatusIconLookups({&FindHudFramesStatusIcon, &FindHudFramesStatusTexture});
    vesk::BTL_ADD_STATUS_REQ request;
    request.addStatusId = 4712;
    EXPECT_TRUE(statuses->AddStatus(member->addStatusSlot, request, true));
    Frames(1);
    EXPECT_EQ(iconsShown(), (std::vector<bool>{true, true, false}));
    statuses->RemoveAll(member->addStatusSlot, true);
    Frames(1);
    EXPECT_EQ(iconsShown(), (std::vector<bool>{false, false, false}));
    vesk::SetStatusIconLookups(icons);
    statuses->SetSource({});

    work->dataHandle = dataBefore;
    battle->DeleteChara(foe);
    Frames(1);
    EXPECT_EQ(enemies->FindPanel(foe), nullptr);
    EXPECT_TRUE(copy->IsClosed());  // the panel's close put its copy closed
    if (panelsOpened) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    Frames(1);
}

// An enemy's panel over its object on the sample panel layout, frame by frame: new, it takes its
// minimap mark (a quest target shows it); off the field it shows its name and no bar until the
// enemy fights (its rate gauge showing the share of HP left), and only its bar while the scripts
// keep it to its bar; an object that is not shown
// hides the copy but keeps the slot; a boss battle's opening shows none of its contents; at 0 HP the
// copy hides; the generate slot's no-HP-bar option takes the panel down. On a field map (kind 3)
// the panel shows its name without a bar, and the field lock bit takes it down.
TEST_F(BattleHudFrames, AnEnemyPanelFollowsItsObjectItsFightAndItsMarksOverTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    bool panelsOpened = false;
    vesk::CMenuCharaStatus* enemies = RunEnemyPanels(panelsOpened);
    ASSERT_NE(enemies, nullptr);
    vesk::BtlCharaWork* work = AddStandardEnemy(*battle, player->handle);
    ASSERT_NE(work, nullptr);
    const uint32_t foe = work->inUse;
    work->questTarget = 1;
    const uint32_t dataBefore = work->dataHandle;
    vesk::BtlCharaData data;
    data.maxHp = data.curHp = 1000;
    vesk::BtlCharaData* own = table->GetBtlCharaData(dataBefore);
    const vesk::BtlCharaData ownBefore = own != nullptr ? *own : data;
    if (own == nullptr) {
        // Without a data slot of its own the enemy reads the leader's (its HP is not touched).
        work->dataHandle = world->GetFieldPartySlot(0).battleDataHandle;
        own = table->GetBtlCharaData(work->dataHandle);
    } else {
        own->maxHp = own->curHp = 1000;
    }
    ASSERT_NE(own, nullptr);
    const auto panel = [&] { return enemies->FindPanel(foe); };
    for (int i = 0; i < 30 && (panel() == nullptr || panel()->state != vesk::CMenuCharaStatus::kPanelShown); ++i)
        Frames(1);
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(panel()->state, vesk::CMenuCharaStatus::kPanelShown);
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()) == 3, false);
    const auto index = static_cast<uint32_t>(panel() - enemies->panels);
    varo::CMenuLayerObject* copy = enemies->FindLayerInstance(vesk::CMenuCharaStatus::kPanelLayer, index);
    ASSERT_NE(copy, nullptr);
    Frames(2);
    EXPECT_EQ(panel()->markShown, 1u);
    EXPECT_TRUE(copy->IsNodeVisible("_110_emy_mark00"_h));
    EXPECT_EQ(HudFramesIconAsked(*copy, "btl_emy_mark00"), "mm_ic0100060"_h);
    // A level change the battle reports rewrites the name with the new level.
    vesk::RefreshCharaLevel(57, foe);
    EXPECT_EQ(panel()->level, 57u);
    EXPECT_NE(std::strstr(panel()->name, "57 "), nullptr) << panel()->name;

    struct Shown {
        bool bars;
        bool texts;
    };
    const auto shown = [&] {
        return Shown{copy->IsNodeVisible("_120_emy_bar01"_h) && copy->IsNodeVisible("_110_emy_bar01_bg00"_h),
                     panel()->textsShown != 0};
    };
    EXPECT_FALSE(shown().bars);
    EXPECT_TRUE(shown().texts);
    EXPECT_FALSE(copy->IsNodeVisible("_110_emy_type"_h));
    work->active = 1;  // fighting: the bar shows beside the name
    Frames(1);
    EXPECT_TRUE(shown().bars);
    EXPECT_TRUE(shown().texts);
    // The bar is the layout's rate gauge "bar_hp": its second track shows the share of HP left,
    // never below the least shown share.
    auto* gauges = dynamic_cast<varo::CMenuRateAnimeCtrl*>(
        copy->GetModelObject()->FindProperty("CMenuRateAnimeCtrl"_h, false));
    ASSERT_NE(gauges, nullptr);
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* hpBar = gauges->FindEntry("bar_hp"_h);
    ASSERT_NE(hpBar, nullptr);
    const auto hpShare = [&] {
        return std::max(static_cast<float>(own->curHp) / static_cast<float>(own->maxHp),
                        vesk::GetBattleGlobalParam().hpBarViewMinRate);
    };
    EXPECT_FLOAT_EQ(gauges->GetTrackRate(hpBar, 1), hpShare());
    const uint32_t hpFull = own->curHp;
    own->curHp = own->maxHp / 4;
    Frames(1);
    EXPECT_FLOAT_EQ(gauges->GetTrackRate(hpBar, 1), hpShare());
    EXPECT_LT(gauges->GetTrackRate(hpBar, 1), 1.0f);
    own->curHp = hpFull;
    Frames(1);
    EXPECT_FLOAT_EQ(gauges->GetTrackRate(hpBar, 1), hpShare());
    work->active = 0;
    work->hpBarOnly = 1;  // the bar without the name
    Frames(1);
    EXPECT_TRUE(shown().bars);
    EXPECT_FALSE(shown().texts);
    work->hpBarOnly = 0;
    Frames(1);
    EXPECT_FALSE(shown().bars);
    EXPECT_TRUE(shown().texts);

    // The object not shown: the copy hides, the panel keeps its slot; shown again, so is it.
    const uint8_t flagsBefore = player->flags0;
    player->flags0 = static_cast<uint8_t>(player->flags0 & ~vesk::kMapObjectShown);
    Frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->hidden, 1u);
    EXPECT_EQ(copy->m_visible, 0u);
    player->flags0 = flagsBefore;
    Frames(1);
    EXPECT_EQ(panel()->hidden, 0u);
    EXPECT_EQ(copy->m_visible, 1u);

    // A boss in the battle while its opening runs: nothing of the panel shows, until it ends.
    const uint32_t boss = battle->AddEnemyChara(0, 0);
    ASSERT_NE(boss, 0u);
    battle->GetChara(boss)->sideFlags = vesk::kBtlSideBoss;
    work->active = 1;
    enemies->SetStartMode(true);
    Frames(1);
    EXPECT_FALSE(shown().bars);
    EXPECT_FALSE(shown().texts);
    enemies->SetStartMode(false);
    Frames(1);
    EXPECT_TRUE(shown().bars);
    EXPECT_TRUE(shown().texts);
    battle->DeleteChara(boss);
    work->active = 0;

    // Down: the copy hides (the slot stays while the character does).
    const uint32_t hpBefore = own->curHp;
    own->curHp = 0;
    Frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->hidden, 1u);
    EXPECT_FALSE(shown().texts);
    own->curHp = hpBefore;
    Frames(1);
    EXPECT_EQ(panel()->hidden, 0u);

    // The generate slot's no-HP-bar option: no panel off the field.
    work->generateOptions.noHpBar = 1;
    Frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(copy->IsClosed());
    work->generateOptions.noHpBar = 0;
    for (int i = 0; i < 30 && (panel() == nullptr || panel()->state != vesk::CMenuCharaStatus::kPanelShown); ++i)
        Frames(1);
    ASSERT_NE(panel(), nullptr);

    // On a field map: the name without a bar, even fighting; the lock bit takes the panel down.
    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap currentBefore = phase.m_currentMap;
    const vesk::VisitedMap previousBefore = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 3};
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), 3u);
    work->active = 1;
    Frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(shown().bars);
    EXPECT_TRUE(shown().texts);
    const uint32_t wordBefore = vesk::GetFunyaCtrlFlagWord();
    vesk::SetFunyaCtrlFlagWord(wordBefore | 0x1u);
    Frames(1);
    EXPECT_EQ(panel(), nullptr);
    vesk::SetFunyaCtrlFlagWord(wordBefore);
    phase.m_currentMap = currentBefore;
    phase.m_previousMap = previousBefore;
    work->active = 0;

    // A reset frees every panel and closes every copy.
    Frames(1);
    enemies->ResetPanels();
    EXPECT_EQ(enemies->activeCount, 0u);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(copy->IsClosed());

    work->questTarget = 0;
    if (dataBefore != work->dataHandle) {
        work->dataHandle = dataBefore;
    } else {
        *own = ownBefore;
    }
    battle->DeleteChara(foe);
    Frames(1);
    EXPECT_EQ(enemies->FindPanel(foe), nullptr);
    if (panelsOpened) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    Frames(1);
}

// The pedigree style's dodiv charges in the frames: while the battle screen is up, the controlled
// character's charging slot shows on both command palettes how much of its charge is left to run;
// another style leaves the palettes alone.
TEST_F(BattleHudFrames, ThePedigreeStylesDodivChargesShowOnTheCommandPalettes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    const vesk::MapObject* member = vesk::FindControlledMember(*world);
    ASSERT_NE(member, nullptr);
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(member->handle);
    ASSERT_NE(chara, nullptr);
    vesk::BtlCharaData* data = table->GetBtlCharaData(chara->dataHandle);
    ASSERT_NE(data, nullptr);
    const vesk::BtlCharaData before = *data;
    const uint32_t styleBefore = vesk::GetCharaDodivStyle(chara->charaHandle);
    vesk::SetCharaDodivStyle(chara->charaHandle, "dodiv_02_pedigree"_h);
    data->dodiv[1] = vesk::BTL_DODIV_SLOT{};
    data->dodiv[1].interval = 4.0f;  // no command: its timer stands where it is put
    data->dodivState[1] = vesk::BTL_SKILL_STATE{};
    data->dodivState[1].timer = 1.0f;

    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuBattle* menu = vesk::GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    Frames(2);
    EXPECT_FLOAT_EQ(menu->dodivPallet.slots[1].recast, 0.25f);

    vesk::SetCharaDodivStyle(chara->charaHandle, "dodiv_00_classic"_h);
    menu->dodivPallet.slots[1].recast = 0.9f;
    Frames(2);
    EXPECT_FLOAT_EQ(menu->dodivPallet.slots[1].recast, 0.9f);
    menu->dodivPallet.slots[1].recast = 0.0f;

    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    vesk::SetCharaDodivStyle(chara->charaHandle, styleBefore);
    *data = before;
}

// The zozoz power gauge over the frames: while the heads-up is up with a zozoz in the field party
// the battle raises its gauge flag and power (the trance charge on the gauge's scale), and the
// screen stands the gauge over the zozoz with the charge's share on its bar; without a zozoz the
// flag drops and the gauge stays down. (The sample screen data has no gauge layer: the test gives
// the screen its "zozoz_power_guage" copy.)
TEST_F(BattleHudFrames, TheZozozGaugeStandsOverAZozozOfTheFieldPartyWithTheTranceCharge) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::MapObject* member = const_cast<vesk::MapObject*>(vesk::FindControlledMember(*world));
    ASSERT_NE(member, nullptr);
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    vesk::CMenuBattle* menu = vesk::GetBattleMenu();
    ASSERT_NE(menu, nullptr);
    if (menu->FindLayerInstance(vesk::CMenuBattle::kZozozGaugeLayer, 0) == nullptr)
        ASSERT_NE(menu->AddLayerObject(vesk::CMenuBattle::kZozozGaugeLayer), nullptr);
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(battle->zozozGauge, 0u);  // no zozoz in the party
    EXPECT_FLOAT_EQ(menu->zozozScale, 0.0f);

    const uint32_t oldKind = member->kind;
    const float oldCharge = battle->tranceCharge;
    member->kind = vesk::kMapObjectKindZozoz;
    battle->tranceCharge = vesk::GetBattleGlobalParam().tranceChargeTime * 0.5f;
    Frames(2);
    EXPECT_EQ(battle->zozozGauge, 1u);
    EXPECT_FLOAT_EQ(battle->zozozPower, battle->tranceCharge * 20.0f);
    EXPECT_GT(menu->zozozScale, 0.0f);
    EXPECT_NEAR(menu->zozozPos.y, member->position.y + 1.5f, 1e-3f);
    EXPECT_NEAR(menu->zozozRate, battle->tranceCharge / vesk::GetBattleGlobalParam().tranceChargeTime, 0.02f);

    member->kind = oldKind;
    battle->tranceCharge = oldCharge;
    Frames(2);
    EXPECT_EQ(battle->zozozGauge, 0u);
    EXPECT_FLOAT_EQ(menu->zozozScale, 0.0f);
    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);
    menu->zozozRate = 0.0f;
    Frames(1);
}

// The funya panel over the frames: a squad placed in the party's first funya slot on a map where
// funya stand is shown in the panel's last entry once the battle heads-up is up (the sample screen
// data has no funya panel: the test gives the screen its "battle_funya_status" copy, a layout of
// its own with the naming table the panel reads its parts from); the entry shows the squad
// character's level, greys when the squad's leader is dying, and the panel stops with the heads-up.
TEST_F(BattleHudFrames, TheFunyaPanelShowsThePlacedSquadsLevelAndItsLeadersStateWhileTheHudIsUp) {
    vesk::CSceneRpg* field = nullptr;
    uint8_t oldKind = 0;
    const vesk::CharaHandle squad = EnterWithTestSquad(field, oldKind);
    ASSERT_TRUE(squad);
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    vesk::GetCharaStatus(squad)->status->nowLv = 4;
    const uint32_t leader = funya->GetSquad(1)->members[0];
    ASSERT_NE(vesk::GetFunyaUnit(leader), nullptr);

    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->funyaState, 1u);  // no panel layer yet: its set-up waits

    // The panel's layout: an icon, a state and an inactive node per entry.
    std::vector<std::string> nodes;
    for (const char* part : {"fs_icon", "fs_state", "fs_off"}) {
        for (int n = 0; n < 4; ++n) nodes.push_back(std::string(part) + std::to_string(n));
    }
    varo::CMenuLayerObject* layer = menu->FindLayerInstance(vesk::CMenuBattle::kFunyaStatusLayer, 0);
    if (layer == nullptr) layer = menu->AddLayerObject(vesk::CMenuBattle::kFunyaStatusLayer);
    ASSERT_NE(layer, nullptr);
    TestLayout layout;
    ASSERT_TRUE(GiveLayout(*layer, nodes, "frames_funya_panel", layout));
    varo::CMenuNamingSetting* names = layout.names;
    const varo::CResSkeleton& skeleton = layout.skeleton;
    ASSERT_TRUE(names->Create(layout.model->GetMemHandle(), 8, 32));
    ASSERT_TRUE(names->AddGroup("funyaStat_funyaNumText"_h, "_text_fs_num%d", 4, 0));
    ASSERT_TRUE(names->AddGroup("funyaStat_swapFaceIcon"_h, "fs_face%d", 4, 0));
    ASSERT_TRUE(names->AddGroup("funyaStat_iconMeshIdx"_h, "fs_icon%d", 4, 0));
    ASSERT_TRUE(names->AddGroup("funyaStat_iconStMeshIdx"_h, "fs_state%d", 4, 0));
    ASSERT_TRUE(names->AddGroup("funyaStat_iconDeactiveMeshIdx"_h, "fs_off%d", 4, 0));
    names->Sort();
    menu->funyaFonts[0] = "frames_funya_font"_h;
    menu->funyaFonts[1] = "frames_funya_top_font"_h;

    for (int i = 0; i < 5 && menu->funyaState != 4; ++i) Frames(1);
    ASSERT_EQ(menu->funyaState, 4u);
    Frames(1);
    // One squad: the last entry shows it, the three before stay empty.
    const vesk::FUNYA_STATUS_SLOT& entry = menu->funyaSlots[3];
    EXPECT_EQ(entry.unitHandle, leader);
    EXPECT_EQ(entry.iconMeshIndex, skeleton.FindBone("fs_icon3"_h));
    EXPECT_EQ(entry.inactiveMeshIndex, skeleton.FindBone("fs_off3"_h));
    EXPECT_EQ(entry.shown, 1u);
    EXPECT_EQ(entry.levelShown, 4);
    EXPECT_EQ(entry.levelFont, "frames_funya_font"_h);
    EXPECT_EQ(entry.inactive, 0u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(menu->funyaSlots[n].unitHandle, 0u) << n;
        EXPECT_EQ(menu->funyaSlots[n].shown, 0u) << n;
    }
    // At the top grow level the number takes the top font; a dying leader greys its entry.
    vesk::GetCharaStatus(squad)->status->nowLv = 9;
    vesk::GetFunyaUnit(leader)->dying = 1;
    Frames(1);
    EXPECT_EQ(entry.levelShown, 9);
    EXPECT_EQ(entry.levelFont, "frames_funya_top_font"_h);
    EXPECT_EQ(entry.inactive, 1u);
    vesk::GetFunyaUnit(leader)->dying = 0;

    // The screen closes with the heads-up (its data lets it go): a screen still there has its
    // panel reset.
    LowerHud();
    if (const vesk::CMenuBattle* still = vesk::GetBattleMenu()) EXPECT_EQ(still->funyaState, 0u);

    // The layout goes back (a layer the screen released took it along).
    GiveBackLayout(vesk::CMenuBattle::kFunyaStatusLayer, layer, layout);
    if (vesk::CMenuBattle* still = vesk::GetBattleMenu()) {
        still->funyaFonts[0] = still->funyaFonts[1] = 0;
        for (vesk::FUNYA_STATUS_SLOT& slot : still->funyaSlots) slot = vesk::FUNYA_STATUS_SLOT{};
    }
    PutAwayTestSquad(*field, squad, oldKind);
}

// The funya turret's aiming cursor over the frames: no turret, no cursor; a turret beside the
// player that has taken its place aims, and the cursor opens and eases toward the aim of the move
// stick (D: right) by an eighth of the way per 1/60 s; the turret gone, the cursor closes. (The
// sample screen data has no cursor layer: the test gives the screen its copy.)
TEST_F(BattleHudFrames, TheTurretCursorOpensWhileATurretAimsAndEasesTowardTheMoveSticksAim) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    if (menu->FindLayerInstance(vesk::CMenuBattle::kTurretCursorLayer, 0) == nullptr)
        ASSERT_NE(menu->AddLayerObject(vesk::CMenuBattle::kTurretCursorLayer), nullptr);
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
    Frames(1);
    varo::CMenuLayerObject* cursor = menu->FindLayerInstance(vesk::CMenuBattle::kTurretCursorLayer, 0);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->IsClosed());  // no turret aims

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* turret = BuildModelObject("frames_hud_turret", 102, varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f)));
    ASSERT_NE(turret, nullptr);
    CObject* model = vesk::GetModelObject(turret->model);
    auto* attach = dynamic_cast<vesk::CAttachPlayerComponent*>(CreateRegisteredObject(model, 0, "CAttachPlayerComponent"_h));
    ASSERT_NE(attach, nullptr);
    vesk::GetModelController()->PlayAnime(turret->model, "idle"_h, 0, 0.0f, 0, 0);
    for (int i = 0; i < 120 && attach->IsReady() == 0; ++i) Frames(1);
    ASSERT_EQ(attach->IsReady(), 1);
    // The open goes through the screen's event queue: it lands on a later frame.
    for (int i = 0; i < 3 && cursor->IsClosed(); ++i) Frames(1);
    EXPECT_FALSE(cursor->IsClosed());

    // The aim is the stick's in an encounter (the field forgets the test's encounter each frame).
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    plat::input::SetKeyDown('D', true);
    menu->turretPos = varo::TVector3();
    for (int i = 0; i < 3; ++i) {
        data->partyStatus.work.battle.encounterId = 0xB1A2;
        const varo::TVector3 before = menu->turretPos;
        Frames(1);
        const vesk::BTL_PLAYER_INPUT* input = vesk::GetBtlPlayerInput();
        ASSERT_NE(input, nullptr);
        ASSERT_GT(input->turretX, 0.0f);
        const float k = 0.125f * varo::GetFrameTime() * 60.0f;
        EXPECT_NEAR(menu->turretPos.x, before.x + (50.0f * input->turretX - before.x) * k, 1e-3f) << i;
        EXPECT_NEAR(menu->turretPos.y, before.y + (50.0f * input->turretY - before.y) * k, 1e-3f) << i;
    }
    EXPECT_GT(menu->turretPos.x, 0.0f);
    if (const CObject* layout = cursor->GetModelObject()) EXPECT_FLOAT_EQ(layout->GetLocalPos().x, menu->turretPos.x);
    plat::input::SetKeyDown('D', false);
    data->partyStatus.work.battle.encounterId = 0;

    const vesk::MDL_HANDLE turretModel = turret->model;
    objects.DeleteMapObject(turret->handle);
    for (int i = 0; i < 60 && vesk::GetModelObject(turretModel) != nullptr; ++i) Frames(1);
    for (int i = 0; i < 3 && !(cursor->IsClosed() || cursor->m_closing != 0); ++i) Frames(1);
    EXPECT_TRUE(cursor->IsClosed() || cursor->m_closing != 0);  // no turret: the cursor goes
    menu->turretPos = varo::TVector3();
    LowerHud();
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The funya head icons over the frames: a squad placed in the party's first funya slot, its
// leader standing on a field object with a model (the sample funya have none: the test gives the
// leader one), gets copy 0 of "funya_head_icon" (the sample screen data has none: the test gives
// it, with a layout naming its icon node) placed over it and opened once the squad is near the
// party leader, attacking and in a fight; held-back input hides it; the squad no longer ready, it
// closes.
TEST_F(BattleHudFrames, AFunyaSquadsHeadIconStandsOverItsLeaderWhileTheSquadIsReady) {
    vesk::CSceneRpg* field = nullptr;
    uint8_t oldKind = 0;
    const vesk::CharaHandle squad = EnterWithTestSquad(field, oldKind);
    ASSERT_TRUE(squad);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    // The squad leader stands on a field object with a model (the test hero's, 101) beside the
    // party leader: the sample funya have none.
    vesk::FUNYA_UNIT* unit = vesk::GetFunyaUnit(funya->GetSquad(1)->members[0]);
    ASSERT_NE(unit, nullptr);
    vesk::FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(unit->charaHandle);
    ASSERT_NE(chara, nullptr);
    const vesk::MapObject* member = vesk::FindControlledMember(*world);
    ASSERT_NE(member, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* body = BuildModelObject("frames_funya_leader", 101, varo::AddVec3(member->position, TVector3(1.0f, 0.0f, 0.0f)));
    ASSERT_NE(body, nullptr);
    vesk::GetModelController()->PlayAnime(body->model, "idle"_h, 0, 0.0f, 0, 0);
    const uint32_t ownBody = chara->m_charaHandle;
    chara->m_charaHandle = body->handle;
    const uint8_t ownHold = unit->hold;
    uint8_t& freeControl = world->GetSceneState().freeControl;
    const uint8_t ownFreeControl = freeControl;

    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    varo::CMenuLayerObject* layer = menu->FindLayerInstance(vesk::CMenuBattle::kFunyaHeadIconLayer, 0);
    if (layer == nullptr) layer = menu->AddLayerObject(vesk::CMenuBattle::kFunyaHeadIconLayer);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
    TestLayout layout;
    ASSERT_TRUE(GiveLayout(*layer, {"fh_icon0"}, "frames_funya_head", layout));
    varo::CMenuNamingSetting* names = layout.names;
    ASSERT_TRUE(names->Create(layout.model->GetMemHandle(), 2, 8));
    ASSERT_TRUE(names->AddGroup("icon_dummy"_h, "fh_icon%d", 1, 0));
    names->Sort();

    // The squad ready: held with the party, near the party leader, its attack asked for, the
    // world fighting under the player's hand (its squad record is filled afresh each frame).
    const vesk::FUNYA_HEAD_ICON& icon = menu->funyaHeadIcons[0];
    const auto ready = [&](bool on, int frames) {
        for (int i = 0; i < frames; ++i) {
            unit->hold = on ? 1 : ownHold;
            unit->attackRequested = on ? 1 : 0;
            freeControl = on ? 1 : 0;
            Frames(1);
        }
    };
    ready(true, 3);  // the open lands through the screen's event queue
    EXPECT_EQ(funya->GetFunyaSquadSlot(1)->stateBits & 0x19u, 0x19u);
    EXPECT_EQ(icon.open, 1u);
    EXPECT_FALSE(layer->IsClosed());
    EXPECT_EQ(icon.drawn, 1u);
    EXPECT_GT(icon.scale, 0.0f);
    // It stands on the leader's field object, a metre over the head when the model has one (the
    // object moves on a little after the screen's step of the frame).
    vesk::FUNYA_HEAD_SQUAD_INFO seen;
    ASSERT_TRUE(vesk::Seam<vesk::IFunyaStatusUnits>::Get()->DescribeHeadSquad(0, seen));
    ASSERT_EQ(seen.hasBones, 1u);
    const float raise = seen.hasHead != 0 ? seen.headHeight + 1.0f : 0.0f;
    EXPECT_NEAR(icon.position.x, body->position.x, 0.25f);
    EXPECT_NEAR(icon.position.z, body->position.z, 0.25f);
    EXPECT_NEAR(icon.position.y, body->position.y + raise, 0.25f);
    EXPECT_EQ(layer->m_drawOffBits & 0x40u, 0u);

    // Input held back (in an encounter): the icon hides.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->partyStatus.work.battle.encounterId = 0xB1A3;
    vesk::GetPlayerInputState().SetInputBlocked(true);
    ready(true, 1);
    EXPECT_EQ(icon.drawn, 0u);
    EXPECT_NE(layer->m_drawOffBits & 0x40u, 0u);
    data->partyStatus.work.battle.encounterId = 0;
    vesk::GetPlayerInputState().SetInputBlocked(false);
    ready(true, 2);
    EXPECT_EQ(icon.drawn, 1u);

    // No longer ready: the icon closes.
    ready(false, 2);
    EXPECT_EQ(icon.open, 0u);
    freeControl = ownFreeControl;
    unit->hold = ownHold;

    LowerHud();
    GiveBackLayout(vesk::CMenuBattle::kFunyaHeadIconLayer, layer, layout);
    chara->m_charaHandle = ownBody;
    objects.DeleteMapObject(body->handle);
    PutAwayTestSquad(*field, squad, oldKind);
}

}  // namespace
}  // namespace varo
