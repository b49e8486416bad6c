// The node visibility and texture commands of a layer script on a set-up layout model (bones
// "root", "arm", "head"; nodes "body", "hat", "cape"; materials "skin", "cloth"): nodes hidden, and the
// textures a script holds by tagged handle: queried, given back once (a second unload or a forged
// value finds nothing), kept when the layer is missing; pictures of the image folder handed over.
#include <gtest/gtest.h>

#include <string>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_text.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/class_registry.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/general/script_texture_handles.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class TextureCommandScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuEngineTextureCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        object = MakeModel("icon_layout");
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(varo::FindModelComponent(object)->PollSetup());
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("icon_menu"_h);
        layer = screens.screen.AddLayerObject("icon"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = object;
        layer->m_pModel = varo::GetObjectModel(object);
        ASSERT_TRUE(layer->CanAnimate());
        runner.SetMenuObj("icon_menu"_h);
    }
    void TearDown() override {
        layer->m_model = nullptr;  // the fixture owns the model
        layer->m_pModel = nullptr;
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    std::string Run(const char* command, const std::string& args) { return runner.Run(command, args); }

    varo::CModelObject* object = nullptr;
    TextureCommandScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

const std::string kIconLayer = ", " + std::to_string("icon"_h);
std::string IconNode(const char* name) {
    return ", " + std::to_string(varo::CalcNameHash(name));
}

TEST_F(MenuEngineTextureCommands, NodesAreShownAndHidden) {
    ASSERT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer + IconNode("hat")), "true");
    EXPECT_EQ(Run("CMND_SET_MESH_VISIBLE", kIconLayer + ", 0, false"), "true");  // node 0: nothing
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer + IconNode("hat")), "true");
    EXPECT_EQ(Run("CMND_SET_MESH_VISIBLE", kIconLayer + IconNode("hat") + ", false"), "true");
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer + IconNode("hat")), "false");
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer + IconNode("body")), "true");
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer + IconNode("tail")), "false");  // not in the table
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", ", 5" + IconNode("body")), "false");  // no layer
    EXPECT_EQ(Run("CMND_SET_MESH_VISIBLE", kIconLayer + IconNode("hat")), "false");  // short
    EXPECT_EQ(Run("CMND_IS_MESH_VISIBLE", kIconLayer), "false");
    EXPECT_EQ(Run("CMND_SEARCH_BONE_SET_MESH_VISIBLE", kIconLayer + IconNode("hat")), "false");
}

TEST_F(MenuEngineTextureCommands, AScriptsTextureIsCheckedOnEveryUseAndGivenBackOnce) {
    varo::CResTexture texture;
    texture.AddRef();  // its owner's reference
    void* handle = MakeScriptTextureHandle(&texture);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(texture.GetRefCount(), 2u);
    runner.SetGlobalPointer("tex", handle);
    runner.SetGlobalPointer("forged", &texture);
    EXPECT_EQ(Run("CMND_GET_REFCOUNT_TEXTURE", ", tex"), "2");
    EXPECT_EQ(Run("CMND_GET_REFCOUNT_TEXTURE", ", tex, 1"), "false");
    EXPECT_EQ(Run("CMND_GET_REFCOUNT_TEXTURE", ", forged"), "0");
    EXPECT_EQ(Run("CMND_IS_LOADING_TEXTURE", ", tex"), "false");
    EXPECT_EQ(Run("CMND_IS_ENABLE_TEXTURE", ", tex"), "false");  // an empty pack
    ASSERT_EQ(Run("CMND_UPDATE_POSE", kIconLayer + ", 0, 0"), "true");  // the model's pose made
    ASSERT_TRUE(varo::IsMenuLayerModelReady(*layer));
    EXPECT_EQ(Run("CMND_UNLOAD_TEXTURE", ", forged" + kIconLayer + IconNode("cloth")), "false");

    // A missing layer leaves the script's reference (and handle) alone.
    EXPECT_EQ(Run("CMND_UNLOAD_TEXTURE", ", tex, 5" + IconNode("cloth")), "true");
    EXPECT_EQ(texture.GetRefCount(), 2u);
    EXPECT_EQ(Run("CMND_UNLOAD_TEXTURE", ", tex" + kIconLayer + IconNode("cloth")), "true");
    EXPECT_EQ(texture.GetRefCount(), 1u);
    // Given back: the handle is stale, and the owner's reference is never taken.
    EXPECT_EQ(Run("CMND_UNLOAD_TEXTURE", ", tex" + kIconLayer + IconNode("cloth")), "false");
    EXPECT_EQ(Run("CMND_GET_REFCOUNT_TEXTURE", ", tex"), "0");
    EXPECT_EQ(texture.GetRefCount(), 1u);
    EXPECT_EQ(CountScriptTextureHandles(), 0u);
    // A new handle in the same slot does not revive the old one.
    void* again = MakeScriptTextureHandle(&texture);
    EXPECT_NE(again, handle);
    EXPECT_EQ(ResolveScriptTextureHandle(handle), nullptr);
    EXPECT_TRUE(ReleaseScriptTextureHandle(again));
}

// A picture of the menu's image folder is asked for and handed to the script as a texture
// handle; a name that would leave the folder or not fit, or a script without its screen, gets a
// null handle and asks for nothing.
TEST_F(MenuEngineTextureCommands, APictureOfTheImageFolderIsHandedOverAsAHandle) {
    ASSERT_TRUE(varo::TResListRegistry<varo::CResTexture>::CreateResourceList(kArea, 4));
    EXPECT_EQ(Run("CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE", ", 'title_01.q7tx'"), "ud");
    void* handle = runner.FirstPointer();
    const varo::CResTexture* texture = ResolveScriptTextureHandle(handle);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(varo::TResListRegistry<varo::CResTexture>::GetCurrentList()->FindByHash(
                  varo::FileNameKey("#/menu/image/title_01.q7tx")),
              texture);
    EXPECT_EQ(Run("CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE", ", 'a', 'b'"), "false");
    const std::string refused[] = {"''", "'../save/slot00.q7tx'", "'sub/../../x.q7tx'", "'/etc/x.q7tx'",
                                   "'\\\\x.q7tx'", "'c:x.q7tx'", "'" + std::string(120, 'n') + "'"};
    for (const std::string& name : refused) {
        EXPECT_EQ(Run("CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE", ", " + name), "ud") << name;
        EXPECT_EQ(runner.FirstPointer(), nullptr) << name;
    }
    runner.SetMenuObj(-1);
    EXPECT_EQ(Run("CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE", ", 'title_02.q7tx'"), "ud");
    EXPECT_EQ(runner.FirstPointer(), nullptr) << "no calling screen";
    EXPECT_EQ(CountScriptTextureHandles(), 1u);
    EXPECT_TRUE(ReleaseScriptTextureHandle(handle));
    varo::TResListRegistry<varo::CResTexture>::ReleaseList();
}

TEST_F(MenuEngineTextureCommands, SwapsNeedAReadyPackAndALayer) {
    const std::string swap = IconNode("pack") + IconNode("tex") + IconNode("cloth") + ", 0";
    EXPECT_EQ(Run("CMND_SWAP_TEXTURE_SPECIFIC_TARGET", kIconLayer + swap), "false");  // no such pack
    EXPECT_EQ(layer->FindTextureSlot("cloth"_h), nullptr);
    EXPECT_EQ(Run("CMND_SWAP_TEXTURE_SPECIFIC_TARGET", ", 5" + swap), "false");
    EXPECT_EQ(Run("CMND_SWAP_TEXTURE_SPECIFIC_TARGET", kIconLayer + IconNode("pack")), "false");  // short
    // No icon manager: nothing found, nothing changed.
    EXPECT_EQ(Run("CMND_SWAP_TEXTURE_USE_ICON_UTIL", kIconLayer + ", 0" + IconNode("cloth") + ", 1, 2, 3"), "true");
    EXPECT_EQ(layer->FindTextureSlot("cloth"_h), nullptr);
}

TEST_F(MenuEngineTextureCommands, AListViewsInputIsSwitchedOnlyWhereThereIsOne) {
    EXPECT_EQ(Run("CMND_MENU_LIST_VIEW_SET_ENABLE", kIconLayer + ", 0, false"), "false");  // no list view
    struct TextureTestListView : varo::CMenuListView {
        uint8_t InputEnabled() const { return m_inputEnabled; }
    } list;
    layer->m_listView = &list;
    EXPECT_EQ(Run("CMND_MENU_LIST_VIEW_SET_ENABLE", kIconLayer + ", 0, false"), "true");
    EXPECT_EQ(list.InputEnabled(), 0);
    EXPECT_EQ(Run("CMND_MENU_LIST_VIEW_SET_ENABLE", kIconLayer + ", 0"), "false");  // short
    layer->m_listView = nullptr;
}

TEST_F(MenuEngineTextureCommands, ADrawPriorityWithPartsPutsTheTextsInFront) {
    EXPECT_EQ(Run("CMND_GET_DRAW_PRIORITY", kIconLayer + ", 0"), "0");  // no render setting
    EXPECT_EQ(Run("CMND_SET_DRAW_PRIORITY", kIconLayer + ", 0, 12, true"), "true");
    auto* render = dynamic_cast<varo::CMenuRenderComponent*>(
        varo::CreateRegisteredObject(object, 0, "CMenuRenderComponent"_h));
    ASSERT_NE(render, nullptr);
    varo::CRefModelMenuText text;
    ASSERT_NE(varo::AddMenuLayerTextPart(*layer, "_text_name"_h, &text), 0u);
    EXPECT_EQ(Run("CMND_SET_DRAW_PRIORITY", kIconLayer + ", 0, 12"), "true");
    EXPECT_EQ(Run("CMND_GET_DRAW_PRIORITY", kIconLayer + ", 0"), "12");
    EXPECT_EQ(text.m_sortValue, 0);  // without parts
    EXPECT_EQ(Run("CMND_SET_DRAW_PRIORITY_WITH_TEXT", kIconLayer + ", 0, 30"), "true");
    EXPECT_EQ(render->m_drawPriority, 30u);
    EXPECT_EQ(text.m_sortValue, 31);
    // Another screen named but missing: the calling screen's layer.
    EXPECT_EQ(Run("CMND_SET_DRAW_PRIORITY_WITH_TEXT", kIconLayer + ", 0, 40, 5"), "true");
    EXPECT_EQ(render->m_drawPriority, 40u);
    EXPECT_EQ(Run("CMND_SET_DRAW_PRIORITY_WITH_TEXT", kIconLayer + ", 0"), "false");  // short
    varo::ReleaseMenuLayerTexts(*layer);
    text.Detach();
}

// Copies 0-2 of the layer "icon" (copies 0 and 2 with a model, the first one naming its icon slot
// "face_slot" in the group "swapIcon") and a party of four in party order: regular members with
// base ids 0x6201-0x6204, each bound to live battle data.
class MenuCharaIconCommands : public MenuEngineTextureCommands {
protected:
    void SetUp() override {
        MenuEngineTextureCommands::SetUp();
        ASSERT_NE(screens.screen.AddLayerObject("icon"_h), nullptr);
        copy2 = screens.screen.AddLayerObject("icon"_h);
        ASSERT_NE(copy2, nullptr);
        copy2->m_setupPending = 0;
        copy2->m_model = secondModel = MakeModel("icon_layout_2");
        ASSERT_NE(secondModel, nullptr);
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(object->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(object->GetMemHandle(), 2, 2));
        ASSERT_TRUE(naming->AddGroup("swapIcon"_h, "face_slot", 0, 0));
        naming->Sort();
        battle.level1[0] = battle.level99[0] = 100;
        std::vector<CHARA_PARAM_INFO> params;
        std::vector<uint32_t> bases;
        for (uint32_t i = 0; i < 4; ++i) {
            params.push_back({0x7201 + i, 0x6201 + i, &battle, nullptr, nullptr, nullptr, nullptr});
            bases.push_back(0x6201 + i);
        }
        data.SetCharaParams(params);
        data.SetCharaBases(bases);
        previousTable = SetBtlCharaDataTable(&table);
        CGDDPartyStatus& party = data.Data().partyStatus;
        for (uint32_t i = 0; i < 4; ++i) {
            const CharaHandle chara = CreateCharaStatus(0, 0x7201 + i, 1);
            ASSERT_TRUE(chara);
            party.m_Collection.handles[i] = chara;
            party.m_InfoPermanent.partyList.m_buffer[i].charaHdl = chara;
            party.m_InfoPermanent.partyList.m_buffer[i].partyType = kPartyCharaRegular;
            ASSERT_TRUE(table.BindBtlCharaData(i + 1, chara));
            party.work.members[i].handle = chara;
            party.work.members[i].battleDataId = i + 1;
        }
    }
    void TearDown() override {
        copy2->m_model = nullptr;
        SetBtlCharaDataTable(previousTable);
        MenuEngineTextureCommands::TearDown();
    }
    CMenuIconSwapComponent* Swap(varo::CObject* model) { return FindMenuIconSwap(model); }

    test::PlayDataRootFixture data;
    BattleParamRecord battle{};
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = nullptr;
    varo::CMenuLayerObject* copy2 = nullptr;
    varo::CModelObject* secondModel = nullptr;
};

TEST_F(MenuCharaIconCommands, OneSlotTakesItsOwnCopyAndCountsOnlyRegularMembers) {
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", kIconLayer + ", 2"), "true");
    EXPECT_EQ(Swap(object), nullptr);  // copy 0 untouched
    CMenuIconSwapComponent* swap = Swap(secondModel);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->GetSlot(0).textureSlot, "face_slot"_h);  // the first copy's naming
    EXPECT_EQ(swap->GetSlot(0).a, 0x6203u);  // the third member
    EXPECT_EQ(swap->GetSlot(0).kind, CMenuIconSwapComponent::kCharaFace);

    // A guest in slot 1 is not counted: position 2 is the member of slot 3.
    data.Data().partyStatus.m_InfoPermanent.partyList.m_buffer[1].partyType = kPartyCharaGuest1;
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", kIconLayer + ", 2"), "true");
    EXPECT_EQ(swap->GetSlot(0).a, 0x6204u);
    // A member without a party entry ends the walk: no icon.
    data.Data().partyStatus.m_InfoPermanent.partyList.m_buffer[0].charaHdl = CharaHandle{};
    EXPECT_FALSE(SetMemberFaceIcon(screens.screen, "icon"_h, 2, 0, 2, "other_slot"_h, 0, 0));
    // A character id names the character directly.
    EXPECT_TRUE(SetMemberFaceIcon(screens.screen, "icon"_h, 2, 0, 2, "other_slot"_h, 0x6202, 0));
    EXPECT_EQ(swap->GetSlot(1).a, 0x6202u);
}

TEST_F(MenuCharaIconCommands, AllSlotsNeedLiveBattleDataAndTheLayer) {
    table.Clear();  // no member has live battle data
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", kIconLayer), "true");
    EXPECT_EQ(Swap(object), nullptr);
    ASSERT_TRUE(table.BindBtlCharaData(1, data.Data().partyStatus.m_Collection.handles[0]));
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", ", 5"), "true");  // no layer: nothing
    EXPECT_EQ(Swap(object), nullptr);
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", kIconLayer + ", -1, 1, 9"), "true");  // past the party order
    EXPECT_EQ(Swap(object), nullptr);
    EXPECT_EQ(Run("CMND_UPDATE_CHARA_ICON", kIconLayer), "true");
    ASSERT_NE(Swap(object), nullptr);
    EXPECT_EQ(Swap(object)->GetSlot(0).a, 0x6201u);
    EXPECT_EQ(Swap(secondModel), nullptr);  // member 2 has no battle data

    // The main menu's command of the name is the same operation.
    ASSERT_TRUE(table.BindBtlCharaData(3, data.Data().partyStatus.m_Collection.handles[2]));
    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    EXPECT_EQ(mainMenu.Run("UPDATE_CHARA_ICON", kIconLayer + ", 2"), "true") << "no calling screen: nothing";
    EXPECT_EQ(Swap(secondModel), nullptr);
    mainMenu.SetMenuObj("icon_menu"_h);
    EXPECT_EQ(mainMenu.Run("UPDATE_CHARA_ICON"), "false") << "short";
    EXPECT_EQ(mainMenu.Run("UPDATE_CHARA_ICON", kIconLayer + ", 2"), "true");
    ASSERT_NE(Swap(secondModel), nullptr);
    EXPECT_EQ(Swap(secondModel)->GetSlot(0).a, 0x6203u);
}

}  // namespace
}  // namespace vesk
