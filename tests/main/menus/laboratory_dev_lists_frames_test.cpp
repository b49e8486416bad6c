// The laboratory's dodiv list made by its class name in the running program: set up on the
// laboratory's layer, its stage steps with the program's frames, shows only the current
// character, lets the laboratory's script command hide a loaded stage character and deletes its
// stage characters when it is detached. The magic list lays its item out on the frames and fills
// its skill pane with the row's skill, named from the sample's skill texts. The equipment list
// waits on the frames for its side panels, lists the design of the sample armour, and the
// laboratory script's commands read its entry and make the piece into the inventory. The funya
// growth list lists the party's funya whose favourite items the kingdom texts name, shows the one
// under the cursor as its 3D funya and feeds it an item over the frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/command/lua_command_kingdom.h"
#include "game/data/chara_skill_learn.h"
#include "game/data/develop_info_list.h"
#include "game/data/equip_development_config.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/magic_development_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/play_data.h"
#include "game/save/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"
#include "game/menu/equip_dev_list_view.h"
#include "game/menu/funya_grow_lists.h"
#include "game/menu/kingdom_menu_chara3d.h"
#include "game/menu/menu_access.h"
#include "game/menu/skill_dev_lists.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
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

TEST_F(LaboratoryDevListFrames, TheMagicListFillsItsSkillPaneOnTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* learn = root->GetTable<vesk::GDSCharaSkillLearn>(vesk::GameDataSlot::CharaSkillLearn);
    auto* config = root->GetTable<vesk::GDSMagicDevelopmentConfig>(vesk::GameDataSlot::MagicDevelopmentConfig);
    ASSERT_TRUE(learn != nullptr && config != nullptr);
    if (learn->IsLoaded() || config->IsLoaded()) GTEST_SKIP() << "the sample data brings its own learning tables";
    // The party's first member stands for the laboratory's first character while the test runs.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_InfoPermanent.partyList.m_buffer[0].charaHdl;
    vesk::VS_CHARA_STATUS_P* status = leader ? data->charaStatus.GetCharaStatus(leader) : nullptr;
    ASSERT_NE(status, nullptr);
    struct RestoreParam {
        vesk::VS_CHARA_STATUS_P* status;
        hash32 id;
        ~RestoreParam() { status->param_id_crc = id; }
    } restoreParam{status, status->param_id_crc};
    status->param_id_crc = hash32("para_cp00010"_h);
    constexpr uint32_t index = 0;
    ASSERT_EQ(vesk::FindPartySlotOfChara(index), 0u);
    const vesk::CHARA_PARAM_INFO* param = vesk::GetCharaStatusParam(leader);
    ASSERT_NE(param, nullptr) << "the sample's laboratory character";

    // The character learns the sample's one technique as a magic skill of one level.
    constexpr uint32_t kSkill = "tech_funya_aim"_h;
    vesk::DevelopInfoRecord level{};
    level.value1 = 1;
    level.value3 = 100;
    vesk::DevelopEntryRecord entry{};
    entry.id = kSkill;
    entry.infos = &level;
    entry.infoCount = 1;
    vesk::SkillLearnCfgRecord row{};
    row.skillId = static_cast<int32_t>(kSkill);
    vesk::SkillLearnInfoRecord rows{static_cast<int32_t>(param->paramId), 0, 1};
    learn->m_lists.skillCfgs.Init(&row, 1);
    learn->m_lists.skills.Init(&rows, 1);
    learn->MarkLoaded(nullptr, 0);
    config->m_entries.Init(&entry, 1);
    config->MarkLoaded(nullptr, 0);
    // The tables go back to not loaded however the test ends.
    struct Restore {
        vesk::GDSCharaSkillLearn* learn;
        vesk::GDSMagicDevelopmentConfig* config;
        ~Restore() {
            learn->m_lists.ForEachList([](auto& list) { list.Clear(); });
            learn->ClearLoaded();
            config->m_entries.Clear();
            config->ClearLoaded();
        }
    } restore{learn, config};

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

TEST_F(LaboratoryDevListFrames, TheEquipmentListWaitsForItsPanelsListsTheDesignAndTheScriptMakesThePiece) {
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
                                "equip_dev_material_add_listitem"_h}) {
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
    EXPECT_TRUE(vesk::DeleteItemByHandle(vesk::ItemHandle{list->m_devItemHandle}, 1));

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
