// The laboratory's dodiv list made by its class name in the running program: set up on the
// laboratory's layer, its stage steps with the program's frames, shows only the current
// character, lets the laboratory's script command hide a loaded stage character and deletes its
// stage characters when it is detached. The magic list lays its item out on the frames and fills
// its skill pane with the row's skill, named from the sample's skill texts; a learning then asks
// its question, pays, plays the effect the laboratory's script names on the character, writes the
// skill once the effect has ended and gives the screen back when its banner closes. The equipment list
// waits on the frames for its side panels, lists the design of the sample armour, and the
// laboratory script's commands read its entry and make the piece into the inventory, which the
// swap control puts on the party member under the compare rows' focus. The funya
// growth list lists the party's funya whose favourite items the kingdom texts name, shows the one
// under the cursor as its 3D funya and feeds it an item over the frames.
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/script/res_script_kinds.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/kingdom/develop_info_list.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/game_data_slots.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/loaded_table.h"
#include "game/data/kingdom/magic_development_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_possession.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/flags/flag_status.h"
#include "game/save/play_data.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_access.h"
#include "game/menu/kingdom/skill_dev_lists.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class LaboratoryDevListFrames : public test::ProgramFrames {
protected:
    LaboratoryDevListFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(LaboratoryDevListFrames, TheDodivListsStageStepsWithTheFramesAndLeavesWithTheList) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* layer = laboratory->FindLayerObject("dodiv_dev_list"_h, 0);
    if (layer == nullptr) layer = laboratory->AddLayerObject("dodiv_dev_list"_h);
    ASSERT_NE(layer, nullptr);
    // The stage's characters wait for the list layer to have opened.
    ASSERT_TRUE(laboratory->SetLayerOpen("dodiv_dev_list"_h, 0, true));
    if (layer->IsClosed()) layer->RequestOpen(0);
    Frames(3);
    ASSERT_TRUE(layer->IsOpened()) << "the list layer opened with the frames";

    CObject* holder = CreatePooledObject(laboratory->m_layerModelHeapId, "dodiv_dev_list_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* list = dynamic_cast<vesk::CMenuDodivDevListView*>(CreateRegisteredObject(holder, 0, "CMenuDodivDevListView"_h));
    ASSERT_NE(list, nullptr) << "made by its class name";
    list->OnEvent(CMenuListView::kEventSetupDone, kLaboratory, "dodiv_dev_list"_h, 0);
    layer->m_listView = list;
    EXPECT_EQ(list->GetOwnerMenu(), kLaboratory);

    // The first frames: the input is held until the current character stands, then given back.
    list->m_stageReady = 0;
    list->Rebuild(true);
    Frames(3);
    EXPECT_EQ(list->m_stageReady, 1);
    EXPECT_EQ(laboratory->m_inputEnable, 1);
    EXPECT_EQ(list->m_stageDirty, 0) << "the dirty stage was stepped";
    // The program's field party may not hold the laboratory's first character: a character not
    // in the party gets no stage character.
    const bool inParty = vesk::FindPartySlotOfChara(0) < vesk::kDevStageCharas;
    EXPECT_EQ(list->GetChara(0) != nullptr, inParty);

    // A development whose effect never starts completes with the frames: nothing waits on it.
    list->m_pendingSound = 1;
    Frames(3);
    EXPECT_EQ(list->m_pendingSound, 0u);
    EXPECT_EQ(list->m_effectWaiting, 0);
    EXPECT_EQ(laboratory->m_inputEnable, 1) << "no telop to wait for: the screen is given back";
    EXPECT_FALSE(vesk::IsCommonMenuBackgroundOpen()) << "the effect's background taken down";

    // A stage character's field object is made by the frames; once it has loaded, the script
    // command hides it through its menu character and the dirty stage shows it again.
    CObject* stageObject = CreatePooledObject(laboratory->m_layerModelHeapId, "dodiv_stage_test_chr", nullptr, 0);
    ASSERT_NE(stageObject, nullptr);
    vesk::CKingdomMenuChara3D* chara = vesk::AddKingdomMenuChara3D(stageObject);
    ASSERT_NE(chara, nullptr);
    vesk::KingdomCharaSetup setup;
    setup.model = 0x4001;
    chara->SetSetup(setup);
    chara->SetView(true, false);
    const uint32_t stageHandle = stageObject->GetSearchHandle();
    list->m_charaObjects[1] = stageHandle;
    list->m_charaIndex = 1;
    Frames(2);
    vesk::MapObject* field = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(chara->m_objectHandle);
    ASSERT_NE(field, nullptr) << "the menu character's update ran in the frames";
    field->loadState = vesk::kMapObjectLoadNone;  // as the character builder leaves it
    field->flags0 |= 0x4;
    vesk::test::LuaCommandRunner lua{&vesk::funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    EXPECT_EQ(lua.Run("CMND_KG_DEV_DODIV_HIDE_MENU_CHARA", ""), "true");
    EXPECT_EQ(field->flags0 & 0x4, 0) << "hidden by the command";
    list->m_stageDirty = 1;
    Frames(1);
    EXPECT_EQ(field->flags0 & 0x4, 0x4) << "the current character shown again";

    list->DestroyCharas();
    Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(stageHandle), nullptr);
    EXPECT_EQ(list->GetChara(0), nullptr);
    EXPECT_EQ(list->m_charaObjects[0], 0u);
    layer->m_listView = nullptr;
    holder->RequestDelete();
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

TEST_F(LaboratoryDevListFrames, TheMagicListFillsItsSkillPaneAndLearnsThroughTheQuestionTheEffectAndTheBanner) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* learn = root->GetTable<vesk::GDSCharaSkillLearn>(vesk::GameDataSlot::CharaSkillLearn);
    auto* config = root->GetTable<vesk::GDSMagicDevelopmentConfig>(vesk::GameDataSlot::MagicDevelopmentConfig);
    ASSERT_TRUE(learn != nullptr && config != nullptr);
    ASSERT_TRUE(learn->IsLoaded()) << "the sample's skill learning table";
    if (config->IsLoaded()) GTEST_SKIP() << "the sample data brings its own magic development table";
    // The party's first member stands for the laboratory's first character while the test runs;
    // the flags and counters the learning writes come back as they were.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_InfoPermanent.partyList.m_buffer[0].charaHdl;
    vesk::VS_CHARA_STATUS_P* status = leader ? data->charaStatus.GetCharaStatus(leader) : nullptr;
    ASSERT_NE(status, nullptr);
    struct RestoreParam {
        vesk::GameDataTableSet* data;
        vesk::VS_CHARA_STATUS_P* status;
        hash32 id;
        vesk::CGDDFlagStatus::PERMANENT flags;
        vesk::CGDDPlayData::PERMANENT play;
        ~RestoreParam() {
            status->param_id_crc = id;
            data->flagStatus.m_Permanent = flags;
            data->playData.m_Permanent = play;
        }
    } restoreParam{data, status, status->param_id_crc, data->flagStatus.m_Permanent, data->playData.m_Permanent};
    status->param_id_crc = hash32("para_cp00010"_h);
    constexpr uint32_t index = 0;
    ASSERT_EQ(vesk::FindPartySlotOfChara(index), 0u);
    const vesk::CHARA_PARAM_INFO* param = vesk::GetCharaStatusParam(leader);
    ASSERT_NE(param, nullptr) << "the sample's laboratory character";

    // The character's learning row (the sample's aimed order) is developed as a magic skill of
    // one level.
    constexpr uint32_t kSkill = "tech_funya_aim"_h;
    vesk::DevelopInfoRecord level{};
    level.value1 = 1;
    level.value3 = 100;
    vesk::DevelopEntryRecord entry{};
    entry.id = kSkill;
    entry.infos = &level;
    entry.infoCount = 1;
    config->m_entries.Init(&entry, 1);
    config->MarkLoaded(nullptr, 0);
    // The table goes back to not loaded however the test ends.
    struct Restore {
        vesk::GDSMagicDevelopmentConfig* config;
        ~Restore() {
            config->m_entries.Clear();
            config->ClearLoaded();
        }
    } restore{config};
    const uint32_t learnFlag = "skl_hero_aim"_h;
    ASSERT_FALSE(vesk::GetGlobalSkillLearnFlag(&learnFlag)) << "not learned yet";

    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* listLayer = laboratory->AddLayerObject("magic_dev_list"_h);
    CMenuLayerObject* item = laboratory->AddLayerObject("magic_dev_listitem"_h);
    CMenuLayerObject* pane = laboratory->AddLayerObject("skill_info"_h);
    CMenuLayerObject* connector = laboratory->AddLayerObject("magic_dev_listicon"_h);
    CMenuLayerObject* materials = laboratory->AddLayerObject("mat_info_base"_h);
    CMenuLayerObject* info = laboratory->AddLayerObject("mat_info_ex_magic"_h);
    ASSERT_TRUE(listLayer != nullptr && item != nullptr && pane != nullptr && connector != nullptr &&
                materials != nullptr && info != nullptr);
    laboratory->OpenLayerOnEvent("magic_dev_list"_h, 0);
    Frames(2);  // the screen sets its new layers up

    // The pane's layout model names its first skill row; the row's text lives in the layer.
    CObject* paneModel = CreatePooledObject(laboratory->m_layerModelHeapId, "magic_skill_info_model", nullptr, 0);
    ASSERT_NE(paneModel, nullptr);
    auto* naming = dynamic_cast<CMenuNamingSetting*>(paneModel->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(paneModel->GetMemHandle(), 1, 3));
    ASSERT_TRUE(naming->AddGroup("text_skill"_h, "text_skill%d", 3, 0));
    naming->Sort();
    pane->m_model = paneModel;
    ASSERT_NE(CreateMenuText(*pane, "text_skill0"_h), 0u);
    pane->m_visible = 0;
    // The list waits for the material pane's attach locator and the material info's naming.
    CObject* materialsModel = CreatePooledObject(laboratory->m_layerModelHeapId, "magic_materials_model", nullptr, 0);
    CObject* infoModel = CreatePooledObject(laboratory->m_layerModelHeapId, "magic_info_model", nullptr, 0);
    ASSERT_TRUE(materialsModel != nullptr && infoModel != nullptr);
    ASSERT_NE(CreateRegisteredObject(materialsModel, 0, "CMenuAttachLocator"_h), nullptr);
    auto* infoNaming = dynamic_cast<CMenuNamingSetting*>(infoModel->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(infoNaming, nullptr);
    ASSERT_TRUE(infoNaming->Create(infoModel->GetMemHandle(), 1, 1));
    materials->m_model = materialsModel;
    info->m_model = infoModel;

    CObject* holder = CreatePooledObject(laboratory->m_layerModelHeapId, "magic_dev_list_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* list = dynamic_cast<vesk::CMenuMagicDevListView*>(CreateRegisteredObject(holder, 0, "CMenuMagicDevListView"_h));
    ASSERT_NE(list, nullptr);
    list->m_scroll.locatorNum = 1;
    list->m_listItemName = "magic_dev_listitem"_h;
    list->OnEvent(CMenuListView::kEventSetupDone, kLaboratory, "magic_dev_list"_h, 0);
    listLayer->m_listView = list;
    EXPECT_EQ(list->SetCharacter(index), 1);
    Frames(3);

    EXPECT_EQ(list->m_shownIndex, 0u) << "the frames laid the cursor item out";
    EXPECT_EQ(pane->m_visible, 1);
    const CMenuTextObject* name = GetMenuText(FindMenuText(*pane, "text_skill0"_h, 0));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->text, nullptr);
    EXPECT_NE(std::string(name->text).find("imed order"), std::string::npos) << name->text;

    // The development. The laboratory's script chooses the stage actions and the result effect;
    // the kingdom's action table knows one of the actions it names.
    static constexpr char kScript[] =
        "function GetActionID(kind, chara) if kind == 0 then return 12.7 end return 99 end\n"
        "function GetEffectInfo(chara) return 20817, 4660, 2.0 end\n";
    TResList<CResLua>* scripts = TResListRegistry<CResLua>::GetCurrentList();
    ASSERT_NE(scripts, nullptr);
    CResLua* chunk = scripts->AddWithKey(CalcNameHash("labo_stage_frames.lua"));
    ASSERT_NE(chunk, nullptr);
    void* bytes = AllocateFromAllocator(sizeof kScript - 1, vesk::CLuaMenuObject::kScriptResourceArea);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, kScript, sizeof kScript - 1);
    ASSERT_TRUE(chunk->SetData(vesk::CLuaMenuObject::kScriptResourceArea, bytes, sizeof kScript - 1));
    chunk->SetLoadDone();
    vesk::CLuaMenuObject* labScreen = vesk::GetMenuController()->FindScreen(kLaboratory);
    ASSERT_NE(labScreen, nullptr);
    ASSERT_TRUE(labScreen->StartLayerScript("labo_stage_frames.lua", vesk::CLuaMenuObject::kScriptStateArea,
                                            vesk::CLuaMenuObject::kScriptResourceArea));
    auto* actions = root->GetTable<vesk::GDSKingdomCharaActionConfig>(vesk::GameDataSlot::KingdomCharaActionConfig);
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->IsLoaded()) << "the sample has no kingdom action table";
    vesk::KingdomCharaActionRecord action{};
    action.id = 12;
    action.hash7 = "labo_frames_motion"_h;
    actions->m_actions.Init(&action, 1);
    actions->MarkLoaded(nullptr, 0);
    struct RestoreActions {
        vesk::GDSKingdomCharaActionConfig* table;
        TResList<CResLua>* scripts;
        ~RestoreActions() {
            table->ClearLists();
            table->ClearLoaded();
            scripts->RemoveByHash(CalcNameHash("labo_stage_frames.lua"));
        }
    } restoreActions{actions, scripts};
    EXPECT_EQ(list->GetActionId(0), 12u) << "the script's 12.7 read as an integer, known to the table";
    EXPECT_EQ(list->GetActionId(1), list->GetDefaultActionId(1)) << "an unknown action: the default";

    // The stage character stands before the development begins.
    ASSERT_TRUE(RunUntil([&] { return list->IsCharaReady(0) && list->GetChara(0) != nullptr &&
                                      list->GetChara(0)->GetModel() != nullptr; },
                         "the laboratory character's model"));

    // The result effect is watched: it lasts until the test ends it.
    struct WatchedEffects final : IEffectController {
        CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
            if (request.effectId != 20817 || object != nullptr) return nullptr;
            last = request;
            object = CreatePooledObject(area, "labo_result_effect", nullptr, 0);
            if (object == nullptr) return nullptr;
            component.SetObject(object);
            return &component;
        }
        CObject* GetEffectObject(uint32_t handle) override {
            return alive && object != nullptr && object->GetSearchHandle() == handle ? object : nullptr;
        }
        CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
            return GetEffectObject(handle) != nullptr ? &component : nullptr;
        }
        uint8_t area = 0;
        EFFECT_PLAY_PARAM last;
        CObject* object = nullptr;
        CEffectObjComponent component;
        bool alive = true;
    } effects;
    effects.area = laboratory->m_layerModelHeapId;
    struct RestoreEffects {
        IEffectController* previous;
        WatchedEffects* effects;
        ~RestoreEffects() {
            SetEffectController(previous);
            if (effects->object != nullptr) effects->object->RequestDelete();
        }
    } restoreEffects{SetEffectController(&effects), &effects};

    // The question: yes/no with the skill's kind of message, answered yes.
    vesk::AddMoney(1000);
    const int32_t money = vesk::GetMoney();
    const bool windowWasOpen = vesk::IsMenuScreenOpen("general_window_ctrl"_h);
    if (!windowWasOpen) ASSERT_TRUE(vesk::OpenMenuScreen("general_window_ctrl"_h, 1));
    ASSERT_TRUE(RunUntil([] {
        const vesk::CMenuGeneralWindow* w = vesk::GetGeneralWindowMenu(true);
        return w != nullptr && w->IsReadyForWindow() && !w->IsWindowOpen();
    }, "the general window ready"));
    list->m_shownState = 0;
    list->Decide();
    vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetWindowLayer(), "general_win_yesno"_h) << "the confirmation asks yes or no";
    const auto global = [&](const char* n) {
        const ScriptValue v = window->GetLayerScript().GetGlobal(n);
        return v.type == kScriptFloat ? static_cast<uint32_t>(v.value.f) : v.value.u;
    };
    EXPECT_EQ(global("last_text"), "magic_kg_confirm_learn_txt_01"_h);
    EXPECT_EQ(global("last_kind"), 22u) << "the skill message kind";
    ASSERT_TRUE(RunUntil([&] {
        const CMenuLayerObject* yesNo = window->FindLayerObject("general_win_yesno"_h, 0);
        return yesNo != nullptr && yesNo->IsOpened();
    }, "the question open"));
    const uint32_t learnedBefore = vesk::GetPlayData()->m_Permanent.m_lerningMagicNum;
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand("general_window_ctrl"_h, "general_win_yesno"_h, "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil([&] { return effects.object != nullptr; }, "the result effect, after the sound"));
    EXPECT_EQ(money - vesk::GetMoney(), static_cast<int32_t>(vesk::CMenuMagicDevListView::CalcPrice(level)));
    EXPECT_EQ(laboratory->m_inputEnable, 0) << "the screen waits for the development";
    // On the character's model, at the script's scale and bone, turned towards the camera's eye.
    EXPECT_EQ(effects.last.attachTarget, list->GetChara(0)->GetModel()->GetNameCrc());
    EXPECT_EQ(effects.last.attachBone, 4660u);
    EXPECT_EQ(effects.last.scale.x, 2.0f);
    EXPECT_EQ(effects.last.scale.z, 2.0f);
    if (const CCamera* camera = GetCurrentCamera()) {
        const TVector3 eye = camera->GetEye();
        if (eye.x != 0.0f || eye.z != 0.0f) {
            TVector3 facing{};
            RotateVecByQuat(facing, TVector3{0.0f, 0.0f, 1.0f}, effects.last.rotation);
            const TVector3 toEye = NormalizeVec3(eye);
            EXPECT_NEAR(facing.x, toEye.x, 1e-4f);
            EXPECT_NEAR(facing.y, toEye.y, 1e-4f);
            EXPECT_NEAR(facing.z, toEye.z, 1e-4f);
        }
    }
    Frames(3);
    EXPECT_EQ(vesk::GetPlayData()->m_Permanent.m_lerningMagicNum, learnedBefore) << "nothing written while it plays";
    effects.alive = false;
    // The effect's end completes the learning and raises the learned banner; its close (a
    // click) gives the screen back.
    ASSERT_TRUE(RunUntil([] { return vesk::IsKingdomTelopOpen(vesk::CMenuMagicDevListView::kLearnTelopKind); },
                         "the learned banner"));
    EXPECT_EQ(vesk::GetPlayData()->m_Permanent.m_lerningMagicNum, learnedBefore + 1);
    EXPECT_TRUE(vesk::GetGlobalSkillLearnFlag(&learnFlag)) << "the skill learned";
    EXPECT_EQ(laboratory->m_inputEnable, 0) << "the banner holds the screen";
    const CMenuObject* banner = GetMenuObject(vesk::GetKingdomTelopMenuName(vesk::CMenuMagicDevListView::kLearnTelopKind));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        const CMenuLayerObject* base = banner->FindLayerObject("kingdom_telop_base_normal"_h, 0);
        return base != nullptr && base->IsOpened();
    }, "the banner's base layer open"));
    Frames(3);
    PressKey(0x01);  // the left mouse button
    ASSERT_TRUE(RunUntil([&] { return laboratory->m_inputEnable == 1 && !vesk::IsAnyKingdomTelopOpen(); },
                         "the screen given back"));
    EXPECT_EQ(list->m_effectHandle, 0u);
    if (!windowWasOpen) vesk::CloseMenuScreen("general_window_ctrl"_h);

    list->DestroyCharas();
    listLayer->m_listView = nullptr;
    pane->m_model = nullptr;
    materials->m_model = nullptr;
    info->m_model = nullptr;
    ReleaseMenuLayerTexts(*pane);
    paneModel->RequestDelete();
    materialsModel->RequestDelete();
    infoModel->RequestDelete();
    holder->RequestDelete();
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

TEST_F(LaboratoryDevListFrames, TheEquipmentListWaitsForItsPanelsListsTheDesignMakesThePieceAndPutsItOn) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    // The laboratory's script names no weapon development, so its list develops armour: one open
    // design of the sample's first armour (3101), free and without materials.
    auto* designs = root->GetTable<vesk::GDSEquipDevelopmentConfig>(vesk::GameDataSlot::ArmorDevelopConfig);
    ASSERT_NE(designs, nullptr);
    if (designs->IsLoaded()) GTEST_SKIP() << "the sample data brings its own designs";
    vesk::MakeEquipRecord design{};
    design.id = 3101;
    design.value6 = 1;
    designs->m_makeEquips.Init(&design, 1);
    designs->MarkLoaded(nullptr, 0);
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    struct Restore {
        vesk::GDSEquipDevelopmentConfig* designs;
        vesk::CGDDPlayData* play;
        uint32_t made;
        ~Restore() {
            designs->ClearLists();
            designs->ClearLoaded();
            play->m_Permanent.m_createAccessoryNum = made;
        }
    } restore{designs, play, play->m_Permanent.m_createAccessoryNum};

    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* listLayer = laboratory->AddLayerObject(vesk::CMenuEquipDevListView::kListLayer);
    CMenuLayerObject* item = laboratory->AddLayerObject("equip_dev_listitem"_h);
    ASSERT_TRUE(listLayer != nullptr && item != nullptr);
    // The panels the rows fill, and the four tab icons of the armour tabs.
    std::vector<CMenuLayerObject*> panels;
    for (const uint32_t name : {"equip_info_equip"_h, "equip_dev_material_list"_h, "equip_dev_material_add_list"_h,
                                "equip_dev_material_add_listitem"_h, "shop_party_equip_listitem"_h}) {
        panels.push_back(laboratory->AddLayerObject(name));
    }
    for (uint32_t tab = 0; tab < 4; ++tab) {
        panels.push_back(laboratory->AddLayerObject("icon_new_tab_armor"_h));
        ASSERT_NE(panels.back(), nullptr);
        panels.back()->m_instance = tab;  // copies are told apart by their instance
    }
    for (CMenuLayerObject* panel : panels) ASSERT_NE(panel, nullptr);
    laboratory->OpenLayerOnEvent(vesk::CMenuEquipDevListView::kListLayer, 0);
    Frames(2);  // the screen sets its new layers up

    CObject* holder = CreatePooledObject(laboratory->m_layerModelHeapId, "equip_dev_list_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* list = dynamic_cast<vesk::CMenuEquipDevListView*>(CreateRegisteredObject(holder, 0, "CMenuEquipDevListView"_h));
    ASSERT_NE(list, nullptr) << "made by its class name";
    list->m_scroll.locatorNum = 1;
    list->m_listItemName = "equip_dev_listitem"_h;
    list->OnEvent(CMenuListView::kEventSetupDone, kLaboratory, vesk::CMenuEquipDevListView::kListLayer, 0);
    listLayer->m_listView = list;
    EXPECT_EQ(list->m_mode, vesk::CMenuEquipDevListView::kMake);
    EXPECT_EQ(list->GetTabEntryCount(0), 1u) << "the design's product is of the first armour tab";

    // Without their layouts the panels hold the set-up back: no row is laid out.
    Frames(3);
    vesk::test::LuaCommandRunner lua{&vesk::funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    const std::string layer = ", " + std::to_string(vesk::CMenuEquipDevListView::kListLayer);
    EXPECT_FALSE(list->IsSetUp());
    std::vector<CObject*> models;
    for (CMenuLayerObject* panel : panels) {
        models.push_back(CreatePooledObject(laboratory->m_layerModelHeapId, "equip_dev_panel_model", nullptr, 0));
        ASSERT_NE(models.back(), nullptr);
        panel->m_model = models.back();
        panel->m_open = 1;
        if (panel->IsClosed()) panel->RequestOpen(0);
    }
    Frames(4);
    EXPECT_TRUE(list->IsSetUp()) << "the panels are there: the list finished its set-up on the frames";
    EXPECT_EQ(lua.Run("CMND_KG_EQUIP_DEV_GET_LIST_NUM", layer), "1");
    EXPECT_EQ(lua.Run("CMND_KG_EQUIP_DEV_GET_ITEM_INFO", layer + ", 3"), "3101") << "the entry under the cursor";

    // The script's make command puts the product into the inventory and counts it.
    const uint32_t held = vesk::GetItemCountResolved(3101, false, false, false);
    const uint32_t made = play->m_Permanent.m_createAccessoryNum;
    EXPECT_EQ(lua.Run("CMND_KG_EQUIP_DEV_MAKE_ITEM", layer + ", 0"), "true");
    EXPECT_EQ(vesk::GetItemCountResolved(3101, false, false, false), held + 1);
    EXPECT_EQ(play->m_Permanent.m_createAccessoryNum, made + 1);
    const std::string piece = lua.Run("CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL", layer);
    EXPECT_EQ(piece, std::to_string(list->m_devItemHandle));
    EXPECT_NE(list->m_devItemHandle, 0u);

    // The piece made is put on the party member under the compare rows' focus: the preview fills
    // the rows with the party, the swap control equips it there.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    const vesk::ItemHandle madePiece{list->m_devItemHandle};
    EXPECT_EQ(lua.Run("CMND_KG_EQUIP_DEV_UPDATE_INFO", layer + ", 0"), "true");
    ASSERT_GT(list->m_compareRows.count, 0u) << "the party's compare rows";
    EXPECT_EQ(list->m_compareRows.rows[0].member, leader.value);
    const int32_t wornSlot = vesk::GetEquipSlotOfKind(list->m_compareRows.category);
    ASSERT_GE(wornSlot, 0);
    const vesk::ItemHandle before = data->charaStatus.GetCharaEquipItem(leader, static_cast<uint32_t>(wornSlot), -1);
    EXPECT_TRUE(list->OnListEvent("swap_equip"_h, 0));
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, static_cast<uint32_t>(wornSlot), -1).value, madePiece.value)
        << "the leader wears the piece made";
    EXPECT_TRUE(vesk::IsEquippedByParty(madePiece));
    // What the leader wore goes back on, and the piece made goes.
    if (before.value != 0) {
        EXPECT_TRUE(vesk::EquipItem(leader, before, wornSlot, 0));
    } else {
        data->charaStatus.UnequipCharaColumn(leader, static_cast<uint32_t>(wornSlot));
    }
    EXPECT_FALSE(vesk::IsEquippedByParty(madePiece));
    EXPECT_TRUE(vesk::DeleteItemByHandle(madePiece, 1));

    listLayer->m_listView = nullptr;
    for (CMenuLayerObject* panel : panels) panel->m_model = nullptr;
    for (CObject* model : models) model->RequestDelete();
    holder->RequestDelete();
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

TEST_F(LaboratoryDevListFrames, TheFunyaGrowthListShowsTheFunyaWhoseFavouriteIsNamedAndFeedsItOnTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    // The sample's panel funya likes the items the kingdom texts call "Sweets".
    const vesk::CharaHandle funya = vesk::CreateCharaStatus(1, "para_test_funya_info"_h, 1);
    ASSERT_TRUE(funya);
    auto& collection = data->partyStatus.m_FunyaCollection;
    const auto before = collection;
    uint32_t slot = 0;
    while (slot < std::size(collection.handles) && collection.handles[slot]) ++slot;
    ASSERT_LT(slot, std::size(collection.handles));
    collection.handles[slot] = funya;
    struct Restore {
        vesk::CCollectionBase<110>& collection;
        const vesk::CCollectionBase<110> before;
        vesk::CharaHandle funya;
        ~Restore() {
            collection = before;
            vesk::FreeCharaStatus(funya);
        }
    } restore{collection, before, funya};

    constexpr uint32_t kLaboratory = "kingdom_laboratory"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kLaboratory, 0));
    Frames(3);
    CMenuObject* laboratory = GetMenuObject(kLaboratory);
    ASSERT_NE(laboratory, nullptr);
    CMenuLayerObject* listLayer = laboratory->AddLayerObject("funya_grow_list"_h);
    CMenuLayerObject* item = laboratory->AddLayerObject("funya_grow_listitem"_h);
    ASSERT_TRUE(listLayer != nullptr && item != nullptr);
    laboratory->OpenLayerOnEvent("funya_grow_list"_h, 0);
    Frames(2);

    CObject* holder = CreatePooledObject(laboratory->m_layerModelHeapId, "funya_grow_list_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* list = dynamic_cast<vesk::CMenuFunyaGrowListView*>(CreateRegisteredObject(holder, 0, "CMenuFunyaGrowListView"_h));
    ASSERT_NE(list, nullptr) << "made by its class name";
    list->m_scroll.locatorNum = 1;
    list->m_listItemName = "funya_grow_listitem"_h;
    list->OnEvent(CMenuListView::kEventSetupDone, kLaboratory, "funya_grow_list"_h, 0);
    listLayer->m_listView = list;
    // Only funya whose favourite a text names are raised here: the program's own have none.
    ASSERT_EQ(list->m_entries.size(), 1u);
    EXPECT_EQ(list->m_entries[0].charaHandle, funya.value);
    EXPECT_EQ(list->m_entries[0].favoCategory, 103u);
    EXPECT_STREQ(list->m_entries[0].favoText, "Sweets");
    EXPECT_NE(list->m_charaObject, 0u) << "the 3D funya made in the laboratory";

    // The frames lay the cursor's entry out: its experience in the panel, the 3D funya its own.
    Frames(3);
    EXPECT_EQ(list->m_lastFocused, 0);
    EXPECT_EQ(list->m_panel.level, 1u);
    const vesk::CKingdomMenuChara3D* chara = list->GetMenuChara();
    ASSERT_NE(chara, nullptr);
    EXPECT_TRUE(chara->m_request.model == list->m_entries[0].modelHash || chara->m_current.model == list->m_entries[0].modelHash)
        << "the 3D funya asked for the entry's model";

    // A fed item's bar runs over the frames and ends after its duration.
    ASSERT_TRUE(list->DecideItem(3, 1001, 0.1f));
    EXPECT_FALSE(list->DecideItem(3, 1001, 0.1f)) << "one feed at a time";
    ASSERT_TRUE(RunUntil([&] { return !list->m_giveItem.pending; }, "the feed ended"));
    EXPECT_EQ(list->m_anim.animating, 0);

    const uint32_t chara3d = list->m_charaObject;
    listLayer->m_listView = nullptr;
    holder->RequestDelete();
    Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(chara3d), nullptr) << "the 3D funya went with the list";
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

}  // namespace
}  // namespace varo
