// The program's start-up and the engine's frame services, on the program started in this process
// (tests/support/program_fixture.h) and resting at the title's menu: the memory areas, the
// configuration readers, the sample tables the start-up's data groups read, input, the device,
// lights, movies, sound, cameras and the heap over the frames.
#include <gtest/gtest.h>

#include <memory>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/screen_settings.h"
#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/camera/camera_setting.h"
#include "engine/config/tag_dispatch.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_host.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/resource_group.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model_requests.h"
#include "engine/model/model_setup.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/global_param.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/frame_uniform.h"
#include "engine/pipeline/light_tiles.h"
#include "engine/pipeline/passes/pass_tonemap.h"
#include "engine/pipeline/passes/smaa_tables.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/pipeline/passes/smaa_tables.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/draw/draw_context_transform.h"
#include "engine/render/occlusion.h"
#include "engine/render/occlusion_raster.h"
#include "engine/render/res_texture.h"
#include "engine/render/screen_pass.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture_anime.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_transform.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"
#include "engine/save/user_achievement_controller.h"
#include "engine/script/event_controller_iface.h"
#include "engine/script/global_property_list.h"
#include "engine/sound/sound_manager.h"
#include "game/app/main_component.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/data_groups.h"
#include "game/data/events/event_condition.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/events/trigger_config.h"
#include "game/data/flag_config.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/data/main_scene_data.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/data/record_lookups.h"
#include "game/event/condition_services.h"
#include "game/event/event_controller.h"
#include "game/event/event_play_record.h"
#include "game/field/fix_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/map_wind_manager.h"
#include "game/menu/menu_icon_manager.h"
#include "game/object/property_values.h"
#include "game/physics/bone_offset_property.h"
#include "game/save/achievement_manager.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/scene/scene_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/scene_state_trg.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_devices.h"
#include "platform/os/message_queue.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/error_capture.h"
#include "tests/support/peek/engine/camera/camera_peek.h"
#include "tests/support/peek/engine/object/component_type_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"
#include "tests/support/peek/game/save/achievement_manager_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/peek/game/world/navi/navi_mesh_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tests/support/sound_stub.h"
#include "tests/support/test_data.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class StartupFrames : public test::ProgramFrames {};

// The start-up's memory areas come with their families: a model made in the character objects'
// area takes its resources from the character resources' area.
TEST_F(StartupFrames, TheStartUpInstallsTheAreaFamilies) {
    const uint8_t* chara = RelatedAreasOf(15);
    EXPECT_EQ(chara[0], 15);
    EXPECT_EQ(chara[1], 16);
    EXPECT_EQ(chara[2], 17);
    EXPECT_EQ(RelatedAreasOf(20)[0], 19);  // map resources belong to the map objects' family
}

// Every configuration file read after the start-up finds the fallback table and the default
// reader.
TEST_F(StartupFrames, TheStartUpPublishesTheConfigurationReadersGlobals) {
    EXPECT_EQ(GetGlobalTagTable().count, 1u);
    EXPECT_EQ(GetProcessDefaultTagReader(), &DefaultTagReaderNoop);
}

// The options screen writes each option by property name into the live system save data: the
// property set "CSystemSaveData" is bound to it at start-up.
TEST_F(StartupFrames, TheSystemSaveDataTakesOptionValuesByPropertyName) {
    vesk::CSystemSaveData* save = vesk::GetSystemSaveDataPart();
    ASSERT_NE(save, nullptr);
    const uint8_t saved = save->m_SEVol;
    EXPECT_TRUE(SetGlobalParamValue("CSystemSaveData"_h, "SEVol"_h, ParamValue::Int(3)));
    EXPECT_EQ(save->m_SEVol, 3);
    save->m_SEVol = saved;
}

// The play record is the property set "CPlayData_PERMANENT": a lifetime counter is read and
// written by its field name in the live record.
TEST_F(StartupFrames, ThePlayRecordTakesItsCountersByFieldName) {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(IsGlobalParamPlaceholder(FindGlobalParam("CPlayData_PERMANENT"_h)));
    uint32_t& jumps = data->playData.m_Permanent.m_jumpNum;
    const uint32_t saved = jumps;
    EXPECT_TRUE(SetGlobalParamValue("CPlayData_PERMANENT"_h, "m_jumpNum"_h, ParamValue::Int(41)));
    EXPECT_EQ(jumps, 41u);
    EXPECT_FALSE(SetGlobalParamValue("CPlayData_PERMANENT"_h, "m_noSuchCounter"_h, ParamValue::Int(1)));
    jumps = saved;
}

// The game's event controller is bound at start-up and every frame's "CEventUtility" phases step
// whatever is bound: the update at 60 frames per second, then the late update.
TEST_F(StartupFrames, TheFramesStepTheBoundEventController) {
    ASSERT_EQ(GetBoundEventController(), &vesk::GetEventController());
    struct Counting final : IEventController {
        void Terminate() override {}
        void Update(float, float fps) override { updates += fps == 60.0f ? 1 : 100; }
        void LateUpdate(float) override { lates += updates; }
        bool Start(uint32_t) override { return false; }
        bool IsWaitingForCut() const override { return false; }
        void ReleaseHold() override {}
        bool IsRunning() const override { return false; }
        void End() override {}
        int updates = 0;
        int lates = 0;
    } counting;
    BindEventController(&counting);
    Frames(2);
    BindEventController(&vesk::GetEventController());
    EXPECT_EQ(counting.updates, 2);
    EXPECT_EQ(counting.lates, 1 + 2);  // each late update after that frame's update
}

TEST_F(StartupFrames, TheStartUpLeavesTheDrawContextsRecordingInParallel) {
    EXPECT_TRUE(GetParallelRecording());
}

// The antialiasing pass's lookup images are the data build's, read at start-up, not computed.
TEST_F(StartupFrames, TheAntialiasingLookupImagesAreReadFromTheBuiltData) {
    EXPECT_TRUE(varo::GetSmaaLookupImages().fromFile);
}

TEST_F(StartupFrames, TheDeviceFrameCounterAdvancesOncePerFrame) {
    const uint32_t before = GetFrameCounter();
    Frames(5);
    EXPECT_EQ(GetFrameCounter(), before + 5);
}

// A mapping a game system would have: "CMD_ENTER" on the Return key being pressed.
void MakeEnterMapping(CResInputCtrl* mapping, uint8_t bit) {
    INPUT_CMD_INFO command{};
    command.actionHash = "CMD_ENTER"_h;
    command.actionBit = bit;
    command.flags = INPUT_CMD_HAS_KEYBOARD;
    command.keyPressed.Set(kKeyReturn);
    ASSERT_TRUE(mapping->SetData({"TEST_MAP"_h, 0x1, 10, 1, &command}));
}

TEST_F(StartupFrames, TheInputHostMeasuresTheImageAspectAgainstTheDisplay) {
    const IInputHost& host = GetInputHost();
    // {display width, height, target width, height, layout mode}
    EXPECT_FLOAT_EQ(host.CalcImageAspect({1920, 1080, 1920, 1080, 0}), 1.0f);
    EXPECT_FLOAT_EQ(host.CalcImageAspect({1440, 1080, 1920, 1080, 0}), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(host.CalcImageAspect({1920, 1080, 1920, 1080, 1}), 2.0f);
    EXPECT_FLOAT_EQ(host.CalcImageAspect({1920, 1080, 1920, 1080, 2}), 1.0f);
    EXPECT_FLOAT_EQ(host.CalcImageAspect({0, 0, 0, 0, 0}), 1.0f);  // no size: no fit
}

TEST_F(StartupFrames, AKeyPressReachesTheInputControlList) {
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 3);
    CInputCtrlList& list = GetInputCtrlList();
    ASSERT_TRUE(list.IsCreated());
    CInputCtrl* control = list.Insert(CInputCtrlList::kTimerAllocatorId, "TEST_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);

    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_TRUE(control->IsActionOn("CMD_ENTER"_h));
    Frames(1);  // still held: pressed only in the first frame
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    Frames(1);
    list.Remove("TEST_CTRL"_h);
    EXPECT_EQ(mapping.GetRefCount(), 0u);
    mapping.Release();  // its block goes back while the memory areas exist
}

// The sample input configuration's menu control, made at start-up, driven by a scripted input
// file replayed into the input layer frame by frame as the headless program replays one.
TEST_F(StartupFrames, AScriptedInputFileReachesTheSampleMenuControlsNamedActions) {
    CResInputCtrl* menuMap = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash("MAIN_MENU"_h);
    ASSERT_NE(menuMap, nullptr);
    ASSERT_TRUE(menuMap->IsLoaded());
    CInputCtrl* menu = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "SCRIPT_MENU"_h, menuMap);
    ASSERT_NE(menu, nullptr);
    menu->SetEnabled(true);
    test::InputScript script;
    ASSERT_TRUE(script.Load("2 key RETURN down\n3 key RETURN up\n4 key DOWN down\n6 key DOWN up\n"));
    std::vector<uint32_t> enter, down;
    for (uint32_t frame = 1; frame <= 7; ++frame) {
        script.Step();
        if (menu->IsActionOn("CMD_ENTER"_h)) enter.push_back(frame);
        if (menu->IsActionOn("CMD_DOWN"_h)) down.push_back(frame);
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_EQ(enter, std::vector<uint32_t>{2});  // pressed: one frame
    EXPECT_EQ(down, std::vector<uint32_t>{4});  // repeats only after its delay
    EXPECT_TRUE(GetInputCtrlList().Remove("SCRIPT_MENU"_h));
}

bool KeepBuffer(uint32_t requestId, void* buffer, uint32_t, void*) {
    if (buffer != nullptr) FreeToAllocator(buffer, CResLoadManager::GetFiles().GetAllocator(requestId) & kAreaIdMask);
    return true;
}

// A resource whose load ran to its end: its record is released by the next frame start.
TEST_F(StartupFrames, AFinishedLoadRequestIsSweptByTheFrame) {
    static CResInputCtrl resource;
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    ASSERT_NE(loads, nullptr);
    resource.SetNameHash("test/finished_load"_h);
    resource.AddRef();  // the requester's own reference
    const uint32_t entry = loads->Add(&resource, 0);
    ASSERT_NE(entry, 0u);
    ASSERT_NE(loads->Load(entry, "common/system/vsk_config.cfg.bin", &KeepBuffer, 0, 0), 0u);
    EXPECT_EQ(resource.GetRefCount(), 2u);
    for (int i = 0; i < 600 && loads->Find("test/finished_load"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(loads->Find("test/finished_load"_h), nullptr);
    EXPECT_EQ(resource.GetRefCount(), 1u);  // the record's reference went with it
    resource.DecRef();
}

// A texture pack asked to step its animation is advanced by the frame set-up and handed to the
// render side, whose command of the same frame composites it and clears its updated mark.
TEST_F(StartupFrames, AnAdvancedAnimatedTexturePackIsCompositedInTheSameFrame) {
    TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
    ASSERT_NE(textures, nullptr);
    test::TexPackKey key;
    key.speedU = 0.1f;
    key.duration = 100;
    test::TexPackWriter writer;
    writer.AddImage("src", 4, 4).AddTarget("rt", 4, 4).AddAnim("a", {key});
    const std::vector<uint8_t> image = writer.Build();
    constexpr uint8_t kPackArea = 24;  // a resource area of the program's
    void* bytes = AllocateFromAllocator(image.size(), kPackArea, {16, 0});
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, image.data(), image.size());
    constexpr uint32_t kPackName = "test/animated_pack"_h;
    CResTexture* pack = textures->AddWithKey(kPackName);
    ASSERT_NE(pack, nullptr);
    struct PackRelease {
        TResList<CResTexture>* list;
        CResTexture* pack;
        ~PackRelease() {
            pack->DecRef();
            list->RemoveByHash(kPackName);
        }
    } release{textures, pack};
    pack->AddRef();  // the frame's sweep keeps a referenced pack
    ASSERT_TRUE(pack->Setup(kPackArea, bytes, static_cast<uint32_t>(image.size())));
    ASSERT_NE(pack->GetAnimState(), nullptr);
    EXPECT_EQ(GetTextureAnimeDrawList(), &GetPendingTextureAnimeList());
    EXPECT_NE(GetTextureAnimationEffect(), 0u);  // the start-up set the compositing effect up

    pack->RequestAnimation();
    Frames(1);
    FinishKickedDraws();  // the compositing node runs on a draw worker, maybe after the frame returns
    const auto* offset =
        reinterpret_cast<const TEX_ANIME_OFFSET*>(static_cast<uint8_t*>(pack->GetAnimState()) + 8);
    EXPECT_GT(offset->u, 0.0f);  // advanced by the frame's time
    EXPECT_FALSE(pack->IsAnimationRequested());
    EXPECT_FALSE(pack->IsAnimationUpdated());  // the render side took it
}

// The start-up's data groups load the sample flag file through its readers: each group's flags
// land in the list its selector names.
TEST_F(StartupFrames, TheSampleFlagsAreReadAtStartUp) {
    for (int i = 0; i < 600 && (vesk::GetFlagConfig() == nullptr || !vesk::GetFlagConfig()->IsLoaded()); ++i) Frames(1);
    const vesk::GDSFlagConfig* flags = vesk::GetFlagConfig();
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(flags->IsLoaded());
    const uint32_t seen = "FLAG_OPENING_SEEN"_h;
    const uint32_t tutorial = "FLAG_TUTORIAL_DONE"_h;
    const uint32_t chapter = "FLAG_CHAPTER"_h;
    ASSERT_NE(flags->FindFlagInList(0, &tutorial), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &tutorial)->index, 1);
    EXPECT_NE(flags->FindFlagInList(0, &seen), nullptr);
    EXPECT_NE(flags->FindFlagInList(6, &chapter), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &chapter), nullptr);
}

// The quests come with the first data group, so the main scene's request of their trigger tables,
// made as that group finishes, finds them: the sample quest's table is bound under its name and
// loaded before the start-up data counts as loaded.
TEST_F(StartupFrames, TheSampleQuestsTriggerTableIsBoundAndLoadedAtStartUp) {
    for (int i = 0; i < 600 && !vesk::IsMainSceneDataReady(); ++i) Frames(1);
    ASSERT_TRUE(vesk::IsMainSceneDataReady());
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    vesk::GDSTriggerConfig* table = root->GetQuestTrigger(static_cast<uint32_t>(vesk::GetQuestTriggerIndex(0, 0)));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FindResource("qsb001"_h), static_cast<CResData*>(table));
    EXPECT_TRUE(table->IsLoaded());
    EXPECT_FALSE(vesk::IsQuestTriggerLoading());
    const uint32_t villager = 9999;
    const uint32_t any = 0;
    EXPECT_NE(table->FindTriggerRow(11, villager, any), nullptr);
}

// The start-up's data groups load the sample villagers and their talks through their readers:
// the NPC and preset lookups, the group's cell, the base talk by phase and the talk's line run.
TEST_F(StartupFrames, TheSampleNpcTablesAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* talk = static_cast<const vesk::GDSNpcTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcTalkConfig));
    for (int i = 0; i < 600 && (talk == nullptr || !talk->IsLoaded()); ++i) {
        Frames(1);
        talk = static_cast<const vesk::GDSNpcTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcTalkConfig));
    }
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(talk->IsLoaded());
    const auto* npcs = static_cast<const vesk::GDSNpcConfig*>(root->GetSlot(vesk::GameDataSlot::NpcConfig));
    const auto* base = static_cast<const vesk::GDSNpcBaseTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcBaseTalkConfig));
    ASSERT_TRUE(npcs != nullptr && npcs->IsLoaded());
    ASSERT_TRUE(base != nullptr && base->IsLoaded());

    const vesk::NpcBaseRecord* guide = npcs->FindNpcBase("NPC_GUIDE"_h);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->charaId, "CHARA_GUIDE"_h);
    EXPECT_EQ(guide->iconName, "mm_guide"_h);
    const vesk::NpcAppearRecord* look = npcs->GetPresetAppear(npcs->FindNpcPreset("NPC_SHOPKEEPER"_h), 0);
    ASSERT_NE(look, nullptr);
    EXPECT_STREQ(look->name, "shopkeeper_body");
    const vesk::NpcGroupRecord* village = npcs->FindNpcGroup("GROUP_VILLAGE"_h);
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->cellCount, 1);
    EXPECT_EQ(village->cells[0].npcCount, 3);

    const vesk::BaseTalkConfigRecord* later = base->FindBaseTalkConfig(base->FindBaseTalkInfo("NPC_GUIDE"_h), 20005);
    ASSERT_NE(vesk::GDSNpcBaseTalkConfig::PickBaseTalk(later), nullptr);
    EXPECT_EQ(vesk::GDSNpcBaseTalkConfig::PickBaseTalk(later)->textId, "TALK_BYE"_h);

    const vesk::TalkInfo* info = talk->FindTalkInfo("NPC_GUIDE"_h);
    ASSERT_NE(info, nullptr);
    const vesk::TalkLine* first = talk->GetTalkLine(info, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lineIdCount, 2);
    EXPECT_EQ(first->firstLineId[1].textId, "TALK_BYE"_h);
    uint32_t index = 0;
    EXPECT_EQ(talk->FindNextTalkLine(info, 0, 1, &index), talk->GetTalkLine(info, 2));
}

// The start-up's data groups load the sample items through their readers: each kind's record is
// found through the id index with the values of its entry.
TEST_F(StartupFrames, TheSampleItemsAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* items = static_cast<const vesk::GDSItemConfig*>(root->GetSlot(vesk::GameDataSlot::ItemConfig));
    for (int i = 0; i < 600 && (items == nullptr || !items->IsLoaded()); ++i) {
        Frames(1);
        items = static_cast<const vesk::GDSItemConfig*>(root->GetSlot(vesk::GameDataSlot::ItemConfig));
    }
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->IsLoaded());
    const vesk::ItemConsumeRecord* herb = items->FindConsumeItem(1001);
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(herb->header.stackMax, 99);
    EXPECT_STREQ(herb->header.string, "herb");
    const vesk::ItemEquipmentRecord* sword = items->FindEquipmentItem(3001, false);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->header.category, 63);
    EXPECT_EQ(sword->stats[7], 10);
    EXPECT_EQ(sword->stats[6], 5);
    EXPECT_EQ(sword->locusId, 0u);
    const vesk::ItemEquipmentRecord* blade = items->FindEquipmentItem(3002, false);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->header.headWord1, -1);
    EXPECT_EQ(blade->header.price, 0);
    EXPECT_EQ(blade->locusId, 0x62u);  // its weapon trail id
    EXPECT_EQ(items->FindItem(2999), nullptr);  // no sample item has that id
}

// The start-up's data groups load the sample part sets through their reader: the big slime's
// head and tail with their level values and their named values as the sample file gives them.
TEST_F(StartupFrames, TheSamplePartSetsAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* parts = root->GetTable<vesk::GDSCharaPartsParam>(vesk::GameDataSlot::CharaPartsParam);
    for (int i = 0; i < 600 && (parts == nullptr || !parts->IsLoaded()); ++i) {
        Frames(1);
        parts = root->GetTable<vesk::GDSCharaPartsParam>(vesk::GameDataSlot::CharaPartsParam);
    }
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(parts->IsLoaded());
    const vesk::PartsParamInfo* set = parts->FindPartsParam("para_sample_slime_big"_h);
    ASSERT_NE(set, nullptr);
    const vesk::PartsParamData* head = parts->FindPartsParamData(set, "hit_head"_h);
    const vesk::PartsParamData* tail = parts->FindPartsParamData(set, "hit_tail"_h);
    ASSERT_TRUE(head != nullptr && tail != nullptr);
    EXPECT_EQ(head->values2to5[0], 120);
    EXPECT_EQ(head->values7to10[0], 960);
    EXPECT_EQ(head->meshBits, 0xFF02);
    EXPECT_EQ(head->flags, 0x04u | 0x08u | 0x10u | 0x80u | 0x100u);
    EXPECT_EQ(head->elementResists[1], 50);
    EXPECT_EQ(head->elementResists[4], 100);
    EXPECT_EQ(head->damageRate, 0.5f);
    EXPECT_EQ(head->category, 1);
    EXPECT_EQ(head->phaseGroup, 0x81);
    EXPECT_EQ(head->targetPriority, 10);
    EXPECT_EQ(tail->meshBits, 0xFFFF);
    EXPECT_EQ(tail->flags, 0u);
    EXPECT_EQ(tail->category, 4);
    EXPECT_EQ(tail->phaseGroup, 1);
    EXPECT_EQ(tail->targetPriority, 5);
    EXPECT_EQ(set->farTarget, 1);  // aimed at from afar, the tail excepted
    EXPECT_EQ(head->nearTarget, 0);
    EXPECT_EQ(tail->nearTarget, 1);
    EXPECT_EQ(parts->FindPartsParam("para_sample_slime"_h), nullptr);  // the small slime has none
}

// The start-up makes the navigation manager's path-search queue: three search workers with their
// jobs, 512 request slots, and handles for requests once a mesh is registered.
TEST_F(StartupFrames, TheStartUpMakesThePathSearchQueue) {
    vesk::NaviPathSearchQueue& queue = vesk::GetNaviMeshManager().GetQueue();
    ASSERT_TRUE(queue.IsCreated());
    EXPECT_EQ(queue.GetSlotCount(), 512u);
    ASSERT_EQ(queue.GetWorkerCount(), 3u);
    EXPECT_STREQ(GetJobManager().GetJobName(queue.GetWorker(2)->jobId), "navi_astar[2]");
    EXPECT_EQ(vesk::MapNaviMeshManagerPeek::GetAgentHeight(vesk::GetNaviMeshManager()), 2.0f);
    EXPECT_EQ(vesk::GetNaviMeshManager().CreateNaviRequest(), 0u);  // no mesh registered
    EXPECT_TRUE(queue.IsWorkerIdle());
}

// The game systems' start-up leaves the map wind list made and empty.
TEST_F(StartupFrames, TheStartUpMakesTheMapWindList) {
    vesk::CMapWindManager::WindList& winds = vesk::CMapWindManager::GetList();
    ASSERT_TRUE(winds.IsCreated());
    EXPECT_EQ(winds.GetCapacity(), vesk::CMapWindManager::kCapacity);
}

TEST_F(StartupFrames, AControllerUnpluggedForTheCountdownRaisesTheWarning) {
    test::ErrorCapture errors;
    plat::input::XInputSlot pad;
    pad.connected = true;
    plat::input::SetXInputSlot(0, pad);
    Frames(2);
    pad.connected = false;
    plat::input::SetXInputSlot(0, pad);
    // The countdown runs 10 frames after the last frame the pad was seen; the frame after that
    // shows the warning.
    Frames(vesk::CMainComponent::kControllerGraceFrames);
    EXPECT_FALSE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(1);
    EXPECT_TRUE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(20);
    EXPECT_EQ(errors.Errors().size(), 1u);  // once
}

// Alt+Enter asks for the other screen mode; the next frame applies it and the Enter press does
// not reach the input controls.
TEST_F(StartupFrames, AltEnterTogglesTheScreenModeAndTakesTheEnterPress) {
    if (!IsFullScreenAvailable()) GTEST_SKIP() << "the display offers no full-screen mode";
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 0);
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "ALT_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    const uint8_t before = GetScreenState().currentMode;
    plat::input::SetKeyDown(0xA4, true);  // left alt
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    const uint8_t after = GetScreenState().currentMode;
    EXPECT_NE(after, before);
    EXPECT_EQ(after == 2, before != 2);
    GetInputCtrlList().Remove("ALT_CTRL"_h);
    mapping.Release();
    plat::input::SetKeyDown(0xA4, true);  // and back, as the program had it
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    EXPECT_EQ(GetScreenState().currentMode, before);
}

// The GPU timer marks each frame's begin on the worker that records the frame: the begin node
// reaches the unit's own list, not the occluder pass flipped last before it.
TEST_F(StartupFrames, TheGpuTimerMarksEveryFrame) {
    GPU_TIMER* timer = GetFrameGpuTimer();
    ASSERT_NE(timer, nullptr);
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    ASSERT_NE(unit, nullptr);
    Frames(1);
    unit->FinishKickedDraws();  // the frame's recordings are done
    const uint32_t before = timer->beginIndex;
    Frames(1);
    unit->FinishKickedDraws();
    EXPECT_EQ(timer->beginIndex, (before + 1) % kGpuTimerRingSize);
    EXPECT_EQ(GetOccluderPasses().ready, 1u);  // the passes have their geometry
}

// The start-up binds the event system, so the "CEventEndUtility" type answers that it exists and
// its phase goes on past the hook.
TEST_F(StartupFrames, TheEventEndTypeSeesTheBoundEventSystem) {
    ASSERT_NE(GetBoundEventController(), nullptr);
    CComponentType* type = GetManagerComponentType(ManagerType::kEventEndUtility, 0x4);
    ASSERT_NE(type, nullptr);
    static bool s_passed;
    s_passed = false;
    type->SetPostUpdate([](CComponentType*, uint32_t) { s_passed = true; });
    type->UpdatePhase(0x4);
    type->SetPostUpdate(nullptr);
    EXPECT_TRUE(s_passed);
}

// The frame timer's display switch: while it is on, each frame reads the timer after its present
// (the reading measures the timer's frequency); off, the frames leave the last reading alone.
TEST_F(StartupFrames, TheFrameLoopReadsTheGpuTimerWhileItsDisplayIsOn) {
    ASSERT_NE(GetFrameGpuTimer(), nullptr);
    EXPECT_FALSE(IsGpuTimerDisplayOn());  // off at start-up
    SetGpuTimerDisplay(true);
    Frames(4);
    EXPECT_GT(GetGpuTimerFrequency(), 0.0);
    EXPECT_GE(GetLastFrameGpuTime(), 0.0);
    SetGpuTimerDisplay(false);
    const double last = GetLastFrameGpuTime();
    Frames(2);
    EXPECT_EQ(GetLastFrameGpuTime(), last);
}

// Each frame's end draws the boards queued in it into the processor-side depth buffer from the
// frame's camera, before the passes flip: a board over the whole view at depth 0.5 hides a box
// behind it and not one in front of it, and the next frame, without boards, hides nothing.
TEST_F(StartupFrames, TheFrameDrawsItsBoardOccludersIntoTheProcessorDepthBuffer) {
    Frames(1);
    const OCCLUSION_CAMERA& buffer = GetFrameOcclusion();
    ASSERT_NE(buffer.depth, nullptr);
    ASSERT_EQ(buffer.width, kFrameOcclusionWidth);
    ASSERT_EQ(buffer.height, kFrameOcclusionHeight);
    const uint32_t texels = kFrameOcclusionWidth * kFrameOcclusionHeight;
    const auto nearTexels = [&buffer](float below) {
        uint32_t n = 0;
        for (uint32_t i = 0; i < texels; ++i) n += buffer.depth[i] < below ? 1u : 0u;
        return n;
    };
    EXPECT_EQ(nearTexels(1.0f), 0u);  // the program queues no boards of its own

    // The board's quad reaches clip space as (x, y, 0.5, 1): the frame camera's inverse after a
    // push to depth 0.5. Boxes given in clip space go through the same inverse.
    const TMatrix44 inverse = InverseMatrix44(buffer.viewProjection);
    TMatrix44 toDepth{};
    for (int i = 0; i < 4; ++i) toDepth.m[i][i] = 1.0f;
    toDepth.m[3][2] = 0.5f;
    const TMatrix44 board = MultiplyTransform44(toDepth, inverse);
    OCCLUDER_DESC desc;
    desc.shape = OccluderShape::kBoard;
    desc.matrix = &board;
    ASSERT_TRUE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));
    Frames(1);
    EXPECT_GT(nearTexels(0.51f), texels * 9 / 10);
    const OCCLUSION_BOX behind{{-0.1f, -0.1f, 0.7f}, {0.1f, 0.1f, 0.8f}};
    const OCCLUSION_BOX inFront{{-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.3f}};
    EXPECT_TRUE(IsBoxOccludedInFrame(behind, inverse));
    EXPECT_FALSE(IsBoxOccludedInFrame(inFront, inverse));

    Frames(1);
    EXPECT_EQ(nearTexels(1.0f), 0u);
    EXPECT_FALSE(IsBoxOccludedInFrame(behind, inverse));
}

// A predication object whose release was asked for stays readable through the next frame's
// sweep and is gone after the one after.
TEST_F(StartupFrames, TheFrameSweepsReleasedPredicationObjects) {
    OcclusionQueryPool& list = GetPredicationList();
    const OcclusionHandle handle = list.Create(0x51CE, 0, 1);
    ASSERT_NE(handle.value, 0u);
    ASSERT_TRUE(list.RequestRelease(handle));
    Frames(1);
    EXPECT_NE(list.Get(handle), nullptr);
    Frames(1);
    EXPECT_EQ(list.Get(handle), nullptr);
}

// A black fade started by a scene runs on the main scene's frame, by the frame's time (once the
// main scene has finished its boot wait and is stepped).
TEST_F(StartupFrames, TheMainSceneAdvancesTheFades) {
    for (int i = 0; i < 600; ++i) {
        const vesk::CScene* main = vesk::FindScene("SceneMain"_h);
        if (main != nullptr && main->m_ready != 0) break;
        Frames(1);
    }
    FADE_SLOT_SET* fades = GetFadeSlotSet();
    ASSERT_NE(fades, nullptr);
    // The slot the title's own fades leave alone.
    static constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    StartFade(fades, kFadeSlotOnDraw, kClear, kBlack, 10 * kFirstFrameTime, true);
    Frames(5);
    const float half = GetFadeAlpha(fades, kFadeSlotOnDraw);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Frames(6);
    EXPECT_FLOAT_EQ(GetFadeAlpha(fades, kFadeSlotOnDraw), 1.0f);
    ClearFadeSlot(fades, kFadeSlotOnDraw);
}

// The pipeline's post techniques draw with the sample data's own effects, and the compute
// shaders its frame dispatches (the light tiles, the exposure measurement) are loaded.
TEST_F(StartupFrames, ThePipelinesPostTechniquesAndComputeShadersAreTheSampleDatas) {
    CRenderPipeline& pipeline = GetRenderPipeline();
    for (uint32_t technique :
         {uint32_t{kTechTonemap}, uint32_t{kTechBloom}, uint32_t{kTechGauss}, uint32_t{kTechFXAA},
          uint32_t{kTechDepthOfField}, uint32_t{kTech2dDirectCutout}, uint32_t{kTech2dDirectNoAlpha},
          uint32_t{kTech2dDirectDepth}, uint32_t{kTech2dDepthMs}, uint32_t{kTech2dUvOffset},
          uint32_t{kTech2dMulti5}, uint32_t{kTechEdge}, uint32_t{kTechEdgeTone}, uint32_t{kTechEdgeComposi},
          uint32_t{kTechVignette}, uint32_t{kTechTemporalAA}, uint32_t{kTechSSAO}, uint32_t{kTechSSR},
          uint32_t{kTechSSRComposi}, uint32_t{kTechSunShaft}, uint32_t{kTechRadialBlur},
          uint32_t{kTechMotionBlur}, uint32_t{kTechDyingEffect}, uint32_t{kTechFringe}}) {
        const SHADER_PROGRAM* program = GetShaderLibrary()->GetProgram(pipeline.m_programs[technique]);
        ASSERT_NE(program, nullptr) << GetPipelineTechniqueName(technique);
        EXPECT_EQ(program->effectHash, CalcNameHash(GetPipelineTechniqueName(technique)));
    }
    Frames(2);
    EXPECT_TRUE(IsLightTileShaderLoaded(pipeline));
    for (uint32_t slot : {kLumTexReduction, kLumBufferReduction, kLumBufferReductionOut2, kLumBufferLerp})
        EXPECT_NE(pipeline.GetLoadedComputeShader(slot), nullptr) << GetPipelineComputeShaderPath(slot);
}

// Each draw context's compute device dispatches on that context's own deferred context, so the
// frames' compute steps reach the device: the exposure measurement moves on from frame to frame
// (its texture reduction, then its buffer reduction), where a device without a context would
// drop every dispatch and leave the tone map with nothing measured.
TEST_F(StartupFrames, TheDrawContextsComputeDevicesDispatchTheExposureMeasurement) {
    CDeviceUnit* unit = GetDeviceUnitInstance();
    ASSERT_NE(unit, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        CDrawContext* context = unit->GetDrawContext(i);
        ASSERT_NE(context, nullptr);
        const auto* compute = dynamic_cast<const CComputeDeviceDX11*>(context->GetComputeDevice());
        ASSERT_NE(compute, nullptr) << i;
        EXPECT_NE(compute->GetContext(), nullptr) << i;
        EXPECT_EQ(compute->GetContext(), context->GetDeferredContext()) << i;
    }
    const CRenderPipeline& pipeline = GetRenderPipeline();
    std::set<uint32_t> steps;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        FinishKickedDraws();
        steps.insert(GetLuminanceMeasureState(pipeline));
    }
    EXPECT_EQ(steps, (std::set<uint32_t>{0u, 1u}));
}

// Each frame the pipeline's active light data fills its own blocks, and the frame uniform holds its
// fog rows after the pipeline's part: what the scene passes read.
TEST_F(StartupFrames, TheFramesUploadTheActiveLightDataAndItsFogRows) {
    CRenderPipeline& pipeline = GetRenderPipeline();
    CLightData* light = pipeline.m_lightData;
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(light->HasUniformBlocks());
    Frames(1);
    const CUniformBlock* before = light->m_mapLightBlocks.current;
    Frames(1);
    const CUniformBlock* mapLight = light->m_mapLightBlocks.current;
    EXPECT_NE(mapLight, before);  // written again, into the other block
    ASSERT_NE(mapLight->GetDeviceBuffer(), nullptr);
    EXPECT_EQ(std::memcmp(mapLight->GetDeviceBuffer()->GetBytes(), &light->m_params.mapLight,
                          offsetof(MAP_LIGHT_PARAM, shadowMatrices)),
              0);
    const CUniformBlock* frame = pipeline.m_frameUniforms.current;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetDeviceBuffer(), nullptr);
    float fog[kLightFogRowFloats];
    BuildFogRows(light, fog);
    EXPECT_EQ(std::memcmp(frame->GetDeviceBuffer()->GetBytes() + kFrameUniformPipelineBytes, fog, sizeof(fog)), 0);
}

// The window losing the focus pauses every sound; getting it back resumes them (the movies' side
// is in the movie area's tests).
TEST_F(StartupFrames, LosingTheFocusPausesSoundsUntilItComesBack) {
    CSoundManager& sound = GetSoundManager();
    // Start-up set the sound manager up with its cue-sheet thread.
    EXPECT_TRUE(sound.IsInitialized());
    EXPECT_TRUE(sound.IsThreadStarted());
    // A sound that plays on until stopped, on the program's own sound manager (set up again as
    // the game had it once the test is over).
    const vesk::GAME_SOUND_INIT init =
        vesk::GameSoundManagerPeek::GetInit(vesk::GetGameSoundManagerInstance());
    auto playing = std::make_unique<test::PlayingSound>(GetAllocator(32) ? 32 : kAreaConstant, 0x51);
    ASSERT_TRUE(playing->ok);
    const PlayHandle object = playing->handle;
    Frames(2);
    auto paused = [&] {
        const CSoundManager::PlayObject* played = sound.FindPlayObject(object);
        return played != nullptr && played->paused != 0 && playing->controller.IsPaused(played->voice);
    };
    // In a window: an exclusive full screen gives itself up (minimised) once it loses the focus.
    ScreenState& screen = GetScreenState();
    const uint8_t mode = screen.currentMode;
    if (mode == 2) {
        screen.requestedMode = 0;
        screen.requestedIndex = screen.windowIndex;
        Frames(2);
    }
    ASSERT_NE(screen.currentMode, 2);
    plat::os::WindowState window = plat::os::GetWindowState();
    ASSERT_TRUE(window.foreground);
    window.foreground = false;
    plat::os::SetWindowState(window);
    Frames(1);
    EXPECT_TRUE(paused());  // the frame's sound update ran the request
    window.foreground = true;
    plat::os::SetWindowState(window);
    Frames(2);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(sound.IsPlaying(object));
    playing.reset();
    ASSERT_TRUE(vesk::GetGameSoundManagerInstance().Start(init));
    if (mode == 2) {
        screen.requestedMode = 2;
        screen.requestedIndex = screen.fullScreenIndex;
        Frames(2);
    }
}


// The compute shaders the start-up asked for arrive in the frames that follow.
TEST_F(StartupFrames, TheStartUpComputeShadersLoad) {
    const CComputeShaderManager* shaders = GetComputeShaderManager();
    ASSERT_NE(shaders, nullptr);
    for (int i = 0; i < 600 && shaders->IsLoading(); ++i) Frames(1);
    EXPECT_FALSE(shaders->IsLoading());
    for (uint32_t i = 0; i < shaders->GetCount(); ++i) {
        ASSERT_NE(shaders->GetEntry(i), nullptr);
        EXPECT_TRUE(shaders->GetEntry(i)->IsLoaded()) << i;
    }
}

TEST_F(StartupFrames, TheStartUpMakesFourCamerasAndTheFramesRunTheirControllers) {
    ASSERT_EQ(GetCameraCount(), 4u);
    EXPECT_STREQ(GetCamera(0)->GetName(), "Main Camera");
    EXPECT_STREQ(GetCamera(3)->GetName(), "Camera4");
    EXPECT_EQ(GetCurrentCamera(), GetCamera(0));
    EXPECT_TRUE(IsCameraActive(0));

    // A chase camera made by class name, as the field scene makes it, follows over the frames.
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(AddMainCameraComponent("CCameraCtrlChase"_h));
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(FindCameraComponent("CCameraCtrlChase"_h), chase);
    vesk::CHASE_FOLLOW_SET set;
    set.position = TVector4(3.0f, 0.0f, 0.0f, 0.0f);
    chase->ApplyFollowSet(set);
    Frames(120);
    const TVector3& ref = GetCamera(0)->GetRef();
    EXPECT_NEAR(ref.x, 3.0f, 0.05f);
    EXPECT_NEAR(ref.y, 1.95f, 0.05f);
    EXPECT_NEAR(varo::CameraPeek::GetSavedState(*GetCamera(0)).ref.x, ref.x, 0.05f);  // the type's hook ran
    GetCamera(0)->RemoveProperty(chase);
    EXPECT_EQ(FindCameraComponent("CCameraCtrlChase"_h), nullptr);
}

// The field's controllers made by class name on camera 0 in the field's order, the battle switch
// over the frames, the commands' numbering, and their removal.
TEST_F(StartupFrames, TheFieldCamerasRunAndTheBattleCameraTakesOverForABattle) {
    ASSERT_TRUE(vesk::FieldCamerasStart());
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(vesk::FindCameraCtrl(0));
    auto* battle = dynamic_cast<vesk::CCameraCtrlBattle*>(vesk::FindCameraCtrl(1));
    auto* interp = dynamic_cast<vesk::CCameraCtrlInterPolate*>(vesk::FindCameraCtrl(2));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(interp, nullptr);
    for (uint32_t n : {3u, 4u, 5u, 6u}) EXPECT_NE(vesk::FindCameraCtrl(n), nullptr) << n;
    EXPECT_EQ(vesk::FindCameraCtrl(7), nullptr);  // the event camera comes with events
    EXPECT_EQ(chase->GetPriority(), 100);  // "CAMERA_CTRL_BASE" of the sample configuration
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battle->GetEnable());

    vesk::CHASE_FOLLOW_SET set;
    set.position = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    chase->ApplyFollowSet(set);
    Frames(30);
    vesk::FieldCamerasSetBattle(true);
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_TRUE(vesk::CameraCtrlBattlePeek::IsResetPending(*battle));
    vesk::CAMERA_CYLINDER player, foe;
    player.radius = 0.5f, player.height = 1.5f, player.valid = true;
    foe.position = TVector3(0.0f, 0.0f, -6.0f), foe.radius = 0.5f, foe.height = 1.5f, foe.valid = true;
    battle->SetPlayer(player);
    battle->SetTarget(foe);
    Frames(60);
    EXPECT_FALSE(vesk::CameraCtrlBattlePeek::IsResetPending(*battle));
    // Player and foe both in front of the camera.
    EXPECT_FLOAT_EQ(battle->GetTargetPos().z, -6.0f);
    const TVector3 eye = GetCamera(0)->GetEye();
    const TVector3 view = SubVec3(GetCamera(0)->GetRef(), eye);
    EXPECT_GT(DotVec3(view, SubVec3(TVector3(0.0f, 0.75f, -6.0f), eye)), 0.0f);
    EXPECT_GT(DotVec3(view, SubVec3(TVector3(0.0f, 0.75f, 0.0f), eye)), 0.0f);
    vesk::FieldCamerasSetBattle(false);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battle->GetEnable());
    Frames(10);
    ASSERT_NE(AddMainCameraComponent("CCameraCtrlKingdom"_h), nullptr);  // left by the kingdom menu
    vesk::FieldCamerasEnd();
    EXPECT_EQ(FindCameraComponent("CCameraCtrlKingdom"_h), nullptr);
    for (uint32_t n = 0; n < 9; ++n) EXPECT_EQ(vesk::FindCameraCtrl(n), nullptr) << n;
}

// The menu camera over the sample menu camera data the start-up loaded: a perspective shot, a
// second (orthographic) shot, and the camera as it was before the first once it ends.
TEST_F(StartupFrames, TheMenuCameraShowsTheSampleShotsAndGivesTheCameraBack) {
    CCamera* camera = GetCamera(0);
    ASSERT_NE(camera, nullptr);
    Frames(1);
    const TVector3 eye = camera->GetEye(), ref = camera->GetRef();
    const float fov = camera->GetFov(), nearZ = camera->GetNear(), farZ = camera->GetFar();
    const float aspect = camera->GetAspect();
    const SCREEN_STRETCH stretch = camera->GetScreenStretch();

    ASSERT_TRUE(vesk::SetMenuCamera("chara_status"_h));
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 1.2f);
    EXPECT_FLOAT_EQ(camera->GetEye().z, 3.5f);
    EXPECT_FLOAT_EQ(camera->GetRef().y, 1.0f);
    EXPECT_NEAR(camera->GetFov(), 30.0f * kPi / 180.0f, 1e-6f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 100.0f);
    EXPECT_TRUE(camera->IsPerspective());
    EXPECT_EQ(camera->GetScreenStretch(), kScreenStretchNarrow);

    ASSERT_TRUE(vesk::SetMenuCamera("world_map"_h));  // a second shot before the end
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 50.0f);
    EXPECT_FALSE(camera->IsPerspective());
    EXPECT_FALSE(vesk::SetMenuCamera("no_such_camera"_h));

    ASSERT_TRUE(vesk::EndMenuCamera());
    EXPECT_EQ(FindCameraComponent("CCameraCtrlMenu"_h), nullptr);
    EXPECT_FLOAT_EQ(camera->GetEye().x, eye.x);
    EXPECT_FLOAT_EQ(camera->GetEye().y, eye.y);
    EXPECT_FLOAT_EQ(camera->GetEye().z, eye.z);
    EXPECT_FLOAT_EQ(camera->GetRef().z, ref.z);
    EXPECT_FLOAT_EQ(camera->GetFov(), fov);
    EXPECT_FLOAT_EQ(camera->GetNear(), nearZ);
    EXPECT_FLOAT_EQ(camera->GetFar(), farZ);
    EXPECT_FLOAT_EQ(camera->GetAspect(), aspect);
    EXPECT_TRUE(camera->IsPerspective());
    EXPECT_EQ(camera->GetScreenStretch(), stretch);
    EXPECT_FALSE(vesk::EndMenuCamera());

    // A refresh without a menu camera makes one first, then shows the same shot.
    ASSERT_TRUE(vesk::RefreshMenuCamera("chara_status"_h));
    EXPECT_NE(FindCameraComponent("CCameraCtrlMenu"_h), nullptr);
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 1.2f);
    // On the running controller only the shot changes: the end still gives the field's camera back.
    const CComponent* ctrl = FindCameraComponent("CCameraCtrlMenu"_h);
    ASSERT_TRUE(vesk::RefreshMenuCamera("world_map"_h));
    EXPECT_EQ(FindCameraComponent("CCameraCtrlMenu"_h), ctrl);
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 50.0f);
    EXPECT_FALSE(vesk::RefreshMenuCamera("no_such_camera"_h));
    ASSERT_TRUE(vesk::EndMenuCamera());
    EXPECT_FLOAT_EQ(camera->GetEye().y, eye.y);
    EXPECT_TRUE(camera->IsPerspective());
    Frames(1);
}

// The start-up's data groups read the sample one-place objects and Zaduzorav orders: the
// signpost's icon and attached effect, the gate's effect, the minimap mark's run and the order
// with its data and reward.
TEST_F(StartupFrames, TheSampleOneplaceObjectsAndOrdersAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto oneplace = [root] {
        return static_cast<const vesk::GDSOneplaceConfig*>(root->GetSlot(vesk::GameDataSlot::OneplaceConfig));
    };
    auto orders = [root] {
        return static_cast<const vesk::GDSZaduzoravQuestConfig*>(
            root->GetSlot(vesk::GameDataSlot::ZaduzoravQuestConfig));
    };
    for (int i = 0; i < 600 && (oneplace() == nullptr || !oneplace()->IsLoaded() || orders() == nullptr ||
                                !orders()->IsLoaded());
         ++i)
        Frames(1);
    const vesk::GDSOneplaceConfig* objects = oneplace();
    ASSERT_TRUE(objects != nullptr && objects->IsLoaded());
    const vesk::OneplaceFuncRecord* signpost = objects->FindFuncPoint("FP_SIGNPOST"_h);
    ASSERT_NE(signpost, nullptr);
    EXPECT_EQ(signpost->iconKind, 5);
    EXPECT_EQ(signpost->position[2], -4.0f);
    ASSERT_NE(signpost->effect, nullptr);
    EXPECT_EQ(signpost->effect->effectNameHash, "eff_sparkle"_h);
    EXPECT_EQ(objects->FindFuncPoint("FP_WELL"_h)->iconKind, 0);
    ASSERT_NE(objects->FindCollision("COL_GATE"_h), nullptr);
    EXPECT_EQ(objects->FindCollision("COL_GATE"_h)->effect->effectNameHash, "eff_gate_glow"_h);
    EXPECT_EQ(objects->FindTreasureBox("TBOX_VILLAGE"_h)->value5, "ITEM_POTION"_h);
    uint32_t marks = 0;
    ASSERT_NE(objects->GetMinimapData(objects->FindMinimapInfo(1), &marks), nullptr);
    EXPECT_EQ(marks, 1u);

    const vesk::GDSZaduzoravQuestConfig* quests = orders();
    ASSERT_TRUE(quests != nullptr && quests->IsLoaded());
    const vesk::ZaduzoravOrderRecord* order = quests->FindZaduzoravQuestRecord(1);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->textId, 10u);
    ASSERT_NE(quests->GetOrderData(order->dataRefs[0]), nullptr);
    EXPECT_EQ(quests->GetOrderData(order->dataRefs[0])->value1, 100u);
    EXPECT_EQ(quests->GetOrderReward(order->rewardRefs[0])->value1, 500u);
    EXPECT_EQ(quests->FindConsumeItem(100)->value2, 3);
    EXPECT_TRUE(quests->NoQuestAddConditionHolds());
}

// The start-up loads the sample keyboard glyph file into the process-wide table, which keeps its
// strings once the file's bytes are gone.
TEST_F(StartupFrames, TheStartUpLoadsTheKeyboardGlyphTable) {
    const vesk::GDSMenuKbGaijiConfig& glyphs = vesk::GetMenuKbGaijiConfig();
    ASSERT_TRUE(glyphs.IsLoaded());
    EXPECT_STREQ(glyphs.GetKeyGlyph(0, 1), "[Enter]");
    EXPECT_STREQ(glyphs.GetKeyGlyph(1, 0), "[Space]");
    EXPECT_STREQ(glyphs.GetKeyGlyph(1, 2), "[Esc]");
}

// The menu icon manager comes with the menu controller and lends the menu engine its group
// table; once the main scene is ready its resident data is held and nothing of it still loads.
TEST_F(StartupFrames, TheStartUpMakesTheMenuIconManagerAndTheMainSceneHoldsTheResidentData) {
    const vesk::CMenuIconManager* icons = vesk::GetMenuIconManager();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(varo::GetResourceGroupRef(), &icons->m_groups);
    const vesk::CScene* main = nullptr;
    for (int i = 0; i < 600; ++i) {
        main = vesk::FindScene("SceneMain"_h);
        if (main != nullptr && main->m_ready) break;
        Frames(1);
    }
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->m_ready);
    EXPECT_TRUE(vesk::IsFixDataHeld());
    EXPECT_FALSE(vesk::AnyAutoGroupLoading());
}

// A phase update that is due counts as a pending scene change even without a request.
TEST_F(StartupFrames, ADuePhaseUpdateIsAPendingSceneChange) {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    const uint32_t next = data->phaseStatus.GetNextPhaseNumber();
    data->phaseStatus.SetNextPhaseNumber(data->phaseStatus.GetCurrentPhaseNumber());
    EXPECT_FALSE(trigger.IsSceneChangePending());
    data->phaseStatus.SetNextPhaseNumber(data->phaseStatus.GetCurrentPhaseNumber() + 10000);
    EXPECT_TRUE(trigger.IsSceneChangePending());
    data->phaseStatus.SetNextPhaseNumber(next);
}

// Thousands of frames: after a warm-up the heap does not grow with the frame count.
TEST_F(StartupFrames, HeapUseStaysFlatOverThousandsOfFrames) {
    Frames(300);
    const size_t warm = HeapInUse();
    Frames(3000);
    const size_t later = HeapInUse();
    EXPECT_LT(later, warm + 64 * 1024) << "grew by " << (later - warm) << " bytes over 3000 frames";
}

// The main scene's resident data reads the common NPC file once through the file loader; its
// first action type becomes the default action type of every NPC.
TEST_F(StartupFrames, TheBootReadsTheCommonNpcFile) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(9));
    for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    EXPECT_TRUE(npcs->IsTemplateLoaded());
    EXPECT_FALSE(npcs->IsLoading());
    EXPECT_EQ(npcs->GetTemplate().actTypeCount, 2u);
    EXPECT_EQ(npcs->GetTemplate().createRange[0], 30.0f);
    EXPECT_EQ(npcs->GetDefaultActType().id, static_cast<uint32_t>("villager"_h));
    EXPECT_EQ(npcs->GetDefaultActType().motions[3], static_cast<uint32_t>("tlk1"_h));
    EXPECT_FALSE(npcs->LoadCommonNpcFile());  // read once
}

// The start-up publishes the store's achievement controller and the world services make the
// achievement requests; without trophy rows in the data the achievements never start, and their
// first refresh waits in the queue through the frames.
TEST_F(StartupFrames, TheAchievementRequestsComeWithTheWorldServices) {
    EXPECT_NE(GetAchievementController(), nullptr);
    EXPECT_TRUE(vesk::IsGameSystemCreated(39));
    Frames(2);
    const vesk::CAchievementManager& achievements = vesk::GetAchievementManager();
    if (!achievements.IsInitialized()) {
        ASSERT_NE(vesk::AchievementManagerPeek::GetQueueHead(achievements), nullptr);
        EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueHead(achievements)->kind,
                  vesk::CAchievementManager::kRequestRefresh);
    }
}

// The program installs the model operations of effects when it starts the effect manager: the
// current stage's motion of an effect plays on the effect object's animation, and a motion its
// motion table lacks is refused.
TEST_F(StartupFrames, TheEffectManagerStartUpLetsEffectStagesPlayTheirMotions) {
    const EFFECT_MODEL_OPS& ops = GetEffectModelOps();
    ASSERT_NE(ops.playMotion, nullptr);
    ASSERT_NE(ops.hasAnimation, nullptr);
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "effect_stage_figure",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    auto* effect =
        dynamic_cast<CEffectObjComponent*>(CreateRegisteredObject(figure, kCharaRes, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    effect->SetStage(0, "step"_h, 0);
    effect->SetStage(1, "no_such_motion"_h, 1);
    effect->SetCurrentStage(0);
    gmdCAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (animation == nullptr || animation->IsLoading()); ++i) {
        Frames(1);
        animation = FindAnimation(figure);
    }
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(ops.hasAnimation(figure));
    const uint32_t handle = PlayAnimeOnObject(effect);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(effect->GetPlayHandle(), handle);
    const PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_motionHash, "step"_h);
    effect->SetCurrentStage(1);
    EXPECT_EQ(PlayAnimeOnObject(effect), 0u);
    CObject::Delete(figure);
    Frames(2);
}

// The program's start-up makes the character navigation list and the light animation list with
// the other game systems; they stay for its frames.
TEST_F(StartupFrames, TheNavigationAndLightAnimationListsComeWithTheGameSystems) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(28));
    EXPECT_TRUE(vesk::IsGameSystemCreated(30));
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->GetAreaId(), vesk::LightAnimeList::kAreaId);
    Frames(2);
    EXPECT_EQ(vesk::GetLightAnimeList(), lights);
}

// The program's start-up makes the subsystems' world services through the registry, in their
// order, and the map lists it made are the ones the field uses.
TEST_F(StartupFrames, TheStartUpMakesTheSubsystemServicesThroughTheRegistry) {
    for (const uint16_t n : {2, 3, 10, 11, 18, 21, 22, 23, 25, 26, 27, 32, 40, 41, 42, 43})
        EXPECT_TRUE(vesk::IsGameSystemCreated(n)) << n;
    EXPECT_NE(vesk::GetEventPlayRecord(), nullptr);
    EXPECT_TRUE(vesk::GetPlBlockList().IsCreated());
    EXPECT_TRUE(vesk::GetColShapeList().IsCreated());
    Frames(2);
    EXPECT_TRUE(vesk::IsGameSystemCreated(21));
}

// In the program the bone offset manager's phase-0x4 update is a job of its type on the job
// workers, and the frames run it.
TEST_F(StartupFrames, TheBoneOffsetUpdateRunsAsATypeJob) {
    varo::CComponentType* type = vesk::GetBoneOffsetManagerType();
    EXPECT_TRUE(type->HasTypeJob());
    EXPECT_NE(varo::ComponentTypePeek::GetJobPhaseMask(*type) & varo::kPhase04, 0u);
    Frames(3);
    EXPECT_TRUE(varo::GetBoneOffsetManager().IsCreated());
}

// A layer model that a "2d" menu camera sees, with its safe-area rates set, is moved by its
// alignment offset from where its screen placed it when the render list draws it: at the render
// scale of 1 the offset is 0 and the model stays where it was put.
TEST_F(StartupFrames, TheMenuRenderListMovesA2dLayerModelByItsAlignmentOffset) {
    CMenuRender* render = GetCurrentMenuRender();
    ASSERT_NE(render, nullptr);
    CObject* layer = CreateObjectInArea<CObject>(7, "align_offset_layer", nullptr, 0);
    ASSERT_NE(layer, nullptr);
    auto* placement = static_cast<CMenuRenderComponent*>(CreateRegisteredObject(layer, 7, "CMenuRenderComponent"_h));
    ASSERT_NE(placement, nullptr);
    placement->ApplyLayerPlacement(CMenuRenderComponent::kAlignLeft, CMenuRenderComponent::kAlignTop, 1.0f, 1.0f);
    layer->SetLocalPos(TVector3(30.0f, 40.0f, 5.0f));
    CAMERA_SETTING camera{};
    camera.kindHash = "2d"_h;
    CMenuRender::RENDER_INIT_INFO info;
    info.m_pModel = layer;
    info.m_pCameraSetting = &camera;
    info.m_sortValue = 99;
    ASSERT_TRUE(render->Append(info));
    Frames(1);
    EXPECT_EQ(layer->GetLocalPos().x, 30.0f);
    EXPECT_EQ(layer->GetLocalPos().y, 40.0f);
    EXPECT_EQ(layer->GetLocalPos().z, 5.0f);
    // A position the screen writes later is the new base.
    layer->SetLocalPos(TVector3(-12.0f, 7.0f, 0.0f));
    ASSERT_TRUE(render->Append(info));
    Frames(1);
    EXPECT_EQ(layer->GetLocalPos().x, -12.0f);
    EXPECT_EQ(layer->GetLocalPos().y, 7.0f);
    CObject::Delete(layer);
    Frames(2);
}

// An object the last frame's draw may still read (a render event walks the links of every drawn
// model's object and of the root) loses a link only once that draw has finished, whatever the link.
TEST_F(StartupFrames, DestroyingAnyObjectLinkWaitsForTheDrawInFlight) {
    CObject* holder = CreateObjectInArea<CObject>(7, "link_fence_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(CreateRegisteredObject(holder, 0, "gmdCLookAtComponent"_h), nullptr);
    Frames(2);
    CDeviceUnit* unit = GetDeviceUnitInstance();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->IsFrameSubmitted());
    CObject::Delete(holder);
    EXPECT_FALSE(unit->IsFrameSubmitted());
    Frames(2);
}

// The program's start-up makes every world service of the creation list whose owner registers it
// (all but the message text tag data, 17, and the map structure data, 33, which no owner holds).
TEST_F(StartupFrames, TheStartUpMakesEveryRegisteredWorldService) {
    for (uint16_t n = 1; n <= vesk::kGameSystemCount; ++n) {
        if (n == 17 || n == 33) continue;
        EXPECT_TRUE(vesk::IsGameSystemCreated(n)) << n;
    }
    Frames(1);
    EXPECT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemOrbMission));
}

// The world's time-scale fade runs on the program's frames: its delay is counted down first, and
// the part of the frame the delay did not use moves the fade on, so the scale starts to change in
// the frame the delay runs out and then reaches its target.
TEST_F(StartupFrames, TheFramesCountTheWorldsFadeDelayDownAndPassTheRestOn) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    TimeScaleFade& fade = world->GetTimeScaleFade();
    ASSERT_EQ(GetTimeScaleFadeRecord(), &fade);
    SetTimeScaleFade(&fade, 0.5f, 1.0f, 20.0f * kFirstFrameTime, 1.5f * kFirstFrameTime, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(GetTimeScale(), 0.5f);  // half a frame of delay left
    EXPECT_GT(fade.delay, 0.0f);
    Frames(1);
    EXPECT_NEAR(GetTimeScale(), 0.5125f, 1e-4f);  // half a frame into the twenty-frame fade
    Frames(25);
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    world->ResetTimeScaleFade();
}

// The class names the tree defines as property or component classes: a "class" or "struct"
// opening a base list that leads (directly or through another such class) to CProperty,
// CComponent or their creator templates, in the engine's and the game's sources.
std::set<std::string> Wire72PropertyClassNames(const std::string& root) {
    std::map<std::string, std::string> bases;
    for (const char* top : {"engine", "game"}) {
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root + "/" + top, error)) {
            const std::string path = file.path().string();
            if (path.size() < 2 || (path.compare(path.size() - 2, 2, ".h") != 0 && path.rfind(".cpp") != path.size() - 4))
                continue;
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* keyword : {"class ", "struct "}) {
                for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                    size_t p = at + std::strlen(keyword);
                    size_t end = p;
                    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
                    if (end == p) continue;
                    const std::string name = text.substr(p, end - p);
                    const size_t open = text.find_first_of("{;(", end);
                    if (open == std::string::npos || text[open] != '{') continue;
                    const std::string head = text.substr(end, open - end);
                    const size_t colon = head.find(':');
                    if (colon != std::string::npos) bases[name] += " " + head.substr(colon + 1);
                }
            }
        }
    }
    const std::set<std::string> roots{"CProperty", "CComponent", "TComponent", "TAddPropertyCreator"};
    std::set<std::string> found;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, list] : bases) {
            if (found.count(name) != 0) continue;
            std::string word;
            for (const char c : list + " ") {
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    word += c;
                    continue;
                }
                if (!word.empty() && word != name && (roots.count(word) != 0 || found.count(word) != 0)) {
                    found.insert(name);
                    grew = true;
                    break;
                }
                word.clear();
            }
        }
    }
    return found;
}

// The registry's lines say which classes the game completes at start-up (VARO_GAME_CLASS) and
// which are not built yet (VARO_PENDING_CLASS); after the program's start-up each line must tell
// the truth, so a class that gets built moves its line, and no placeholder stays for it.
TEST_F(StartupFrames, EveryClassLineSaysWhetherTheGameCompletesItAtStartUp) {
    std::ifstream in(test::TestDataDir() + "/../../engine/app/registered_classes.cpp");
    ASSERT_TRUE(in.good());
    std::string completedButPending, pendingButCompleted;
    uint32_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        for (const bool game : {true, false}) {
            const std::string macro = game ? "VARO_GAME_CLASS(\"" : "VARO_PENDING_CLASS(\"";
            const size_t at = line.find(macro);
            if (at == std::string::npos || line.find("#define") != std::string::npos) continue;
            const size_t begin = at + macro.size();
            const std::string name = line.substr(begin, line.find('"', begin) - begin);
            ++lines;
            const ClassRegistration* r = FindClassRegistration(varo::ConstCrc32(name));
            ASSERT_NE(r, nullptr) << name;
            if (game && IsClassCreatorPending(r)) completedButPending += " " + name;
            if (!game && !IsClassCreatorPending(r)) pendingButCompleted += " " + name;
        }
    }
    EXPECT_GT(lines, 100u);
    EXPECT_TRUE(completedButPending.empty())
        << "marked as completed by the game but not built:" << completedButPending;
    EXPECT_TRUE(pendingButCompleted.empty())
        << "built at start-up but still marked pending:" << pendingButCompleted;
}

// After the program's start-up every registered class that the tree builds as a property or
// component class can be created by name: none of them still has the creator that answers null.
TEST_F(StartupFrames, EveryRegisteredClassTheTreeBuildsHasItsCreatorAfterStartUp) {
    const std::set<std::string> built = Wire72PropertyClassNames(test::TestDataDir() + "/../..");
    ASSERT_GT(built.size(), 100u);  // the scan found the tree's classes
    std::vector<std::string> pending;
    for (ClassRegistration* r = GetClassRegistrations(); r != nullptr; r = r->m_pNext) {
        if (!IsClassCreatorPending(r) || r->m_pName == nullptr) continue;
        if (built.count(r->m_pName) != 0) pending.push_back(r->m_pName);
    }
    std::string names;
    for (const std::string& name : pending) names += " " + name;
    EXPECT_TRUE(pending.empty()) << "built but not creatable by name:" << names;
    // Data that names one of them builds it.
    for (const uint32_t hash : {"CSkySphere"_h, "CMapDoor"_h, "CMapGimmick"_h, "CMenuAnimation"_h}) {
        ClassRegistration* r = FindClassRegistration(hash);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(IsClassCreatorPending(r)) << r->m_pName;
    }
}

// A row's condition text, as a table holds it, evaluated by the program: the event registry and
// the program's own game data answer it.
bool ConditionTextHolds(const vesk::test::CondBytes& code, int units) {
    std::string text = vesk::test::CondText(vesk::test::CondCode(units, code));
    const vesk::ConditionBuffer* condition = vesk::ReadRecordCondition(text.data(), text.data() + text.size() + 1, "test");
    return vesk::EvaluateCondition(condition);
}

// The start-up binds both condition registries with their predicates, installs the battle's and
// the army battle's answers and the scenes' title return, jump by id and encounter battle, and
// makes the global property list of the system configuration's size; the main scene's chain
// binds the main table alone.
TEST_F(StartupFrames, TheStartUpBindsThePredicatesAndMakesTheGlobalValues) {
    EXPECT_EQ(vesk::GetEventConditionRegistry().boundCount, 106);
    EXPECT_EQ(vesk::GetBtlAiConditionFuncSet().boundCount, 55);
    EXPECT_NE(vesk::GetConditionBattleQuery(), nullptr);
    EXPECT_NE(vesk::GetConditionArmyQuery(), nullptr);
    EXPECT_NE(vesk::GetSeqSceneServices().returnToTitle, nullptr);
    EXPECT_NE(vesk::GetSeqSceneServices().requestMapJumpById, nullptr);
    EXPECT_NE(vesk::GetSeqSceneServices().requestEncounterBattle, nullptr);
    GlobalPropertyList* list = GetGlobalPropertyList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCapacity(), 64u);

    // The story phase the program holds, through a condition: GetPhase() == phase.
    const vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const auto phase = static_cast<int32_t>(data->phaseStatus.GetCurrentPhaseNumber());
    using vesk::test::CondCat;
    EXPECT_TRUE(ConditionTextHolds(
        CondCat({vesk::test::CondCallInts("GetPhase", {}), vesk::test::CondInt(phase), vesk::test::CondOp(120)}), 5));
    EXPECT_FALSE(ConditionTextHolds(
        CondCat({vesk::test::CondCallInts("GetPhase", {}), vesk::test::CondInt(phase + 1), vesk::test::CondOp(120)}),
        5));

    // Sequence files bind through the root: the main table's commands, not the battle table's.
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 10500), &vesk::seq_cmd::SetGlobalBitFlag);
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 2100), &vesk::seq_cmd::PutPropertyValueCmd);
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 10190), &vesk::seq_cmd::ControlNpcCmd);
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 10001), &vesk::seq_cmd::RequestEncounterBattleCmd);
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 30000), nullptr);
}

// The readers of the values scripts and scenes leave under their own names still find them once
// a name is stored by the one rule: a name stored twice is read as the newer, and held once.
TEST_F(StartupFrames, AValueStoredTwiceIsReadAsTheNewerAndOnlyOnce) {
    GlobalPropertyList* list = GetGlobalPropertyList();
    ASSERT_NE(list, nullptr);
    const uint32_t before = list->GetCount();
    ASSERT_TRUE(vesk::PropertyValues::Put("startup_probe"_h, 0, ParamValue::Int(1)));
    ASSERT_TRUE(vesk::PropertyValues::Put("startup_probe"_h, 0, ParamValue::Int(2)));
    EXPECT_EQ(list->GetCount(), before + 1);
    EXPECT_EQ(vesk::PropertyValues::GetInt("startup_probe"_h), 2);
    EXPECT_TRUE(vesk::PropertyValues::Remove("startup_probe"_h));
    EXPECT_EQ(vesk::PropertyValues::Get("startup_probe"_h), nullptr);
    EXPECT_EQ(list->GetCount(), before);
}

// The effects the engine draws its 2D layers and the fallback with are the sample data's own,
// each pass's shaders carry their SPIR-V code, and each effect makes a program for the layout its
// pass feeds it (the vertex shaders' inputs are all fed, or the program would be refused).
TEST_F(StartupFrames, TheSampleEffectsCarryCodeAndMakeProgramsForTheirLayouts) {
    // A skinned mesh's position, blend weights (floats), blend indices (unsigned bytes) and texture
    // coordinate; a rigid mesh's position, normal and texture coordinate.
    static constexpr VERTEX_DECL_ELEMENT kSkinnedLayout[4] = {
        {1, 0, 0, 2}, {5, 16, 0, 2}, {6, 32, 0, 30}, {10, 36, 0, 16}};
    static constexpr VERTEX_DECL_ELEMENT kMeshLayout[3] = {{1, 0, 0, 6}, {2, 12, 0, 6}, {10, 24, 0, 16}};
    static constexpr VERTEX_DECL_ELEMENT kMovieLayout[3] = {{1, 0x00, 0, 6}, {8, 0x0C, 0, 2}, {10, 0x1C, 0, 16}};
    uint32_t quadCount = 0, overlayCount = 0;
    const VERTEX_DECL_ELEMENT* quad = GetQuadVertexLayout(&quadCount);
    const VERTEX_DECL_ELEMENT* overlay = GetColorObjectVertexLayout(&overlayCount);
    VERTEX_DECL_ELEMENT screen[3];
    static_assert(sizeof(screen) == sizeof(kScreenProgramSelector));
    std::memcpy(screen, kScreenProgramSelector, sizeof(screen));
    const struct {
        const char* effect;
        const VERTEX_DECL_ELEMENT* layout;
        uint32_t count;
    } cases[] = {
        {"Error", overlay, overlayCount},  // a position is all it needs
        {"2d", screen, 3},
        {"2d", quad, quadCount},
        {"2d_direct", screen, 3},
        {"2d_direct_nt", overlay, overlayCount},
        {"2d_nt", screen, 3},
        {"ReflectionGround", quad, quadCount},
        {"chr_basic", kMeshLayout, 3},  // the normal left unread
        {"menu_panel", overlay, overlayCount},  // a layout mesh's position (the colour left unread)
        {"Effect_T1", overlay, overlayCount},  // a particle node's position and colour
        {"chr_skin", kSkinnedLayout, 4},
        {"Tonemap", quad, quadCount},
        {"Bloom", quad, quadCount},
        {"Gauss", quad, quadCount},
        {"ycbcr", kMovieLayout, 3},  // the movie layer's position, colour and texture coordinate
    };
    const uint16_t fallback = FindShaderEffect("Error"_h);
    for (const auto& c : cases) {
        const uint32_t hash = CalcNameHash(c.effect);
        const uint16_t index = FindShaderEffect(hash);
        const SHADER_EFFECT* effect = GetShaderEffect(index);
        ASSERT_NE(effect, nullptr) << c.effect;
        EXPECT_EQ(effect->nameHash, hash) << c.effect << " falls back to the default effect";
        if (hash != "Error"_h) EXPECT_NE(index, fallback) << c.effect;
        EXPECT_NE(GetShaderProgramIndex(index, c.layout, c.count), 0) << c.effect << ": no program for its layout";
        CShaderLibrary* library = GetShaderLibrary();
        ASSERT_NE(library, nullptr);
        for (uint16_t pass = 0; pass < effect->passCapacity && effect->passes[pass].nameHash != 0; ++pass) {
            for (const SHADER_HOLDER* holder : {library->GetVertexShader(effect, pass), library->GetPixelShader(effect, pass)}) {
                ASSERT_NE(holder, nullptr) << c.effect << " pass " << pass;
                ASSERT_NE(holder->shader, nullptr) << c.effect << " pass " << pass;
                const plat::gfx::ShaderBlobInfo& info = holder->shader->GetInfo();
                ASSERT_GE(info.payloadSize, 20u) << info.name << " carries no code";
                uint32_t magic = 0;
                std::memcpy(&magic, holder->shader->GetBlob().data() + info.payloadOffset, 4);
                EXPECT_EQ(magic, 0x07230203u) << info.name;
            }
        }
    }
}

}  // namespace
}  // namespace varo
