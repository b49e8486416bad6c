// The laboratory's dodiv list made by its class name in the running program: set up on the
// laboratory's layer, its stage steps with the program's frames, shows only the current
// character, lets the laboratory's script command hide a loaded stage character and deletes its
// stage characters when it is detached.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/command/lua_command_kingdom.h"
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

}  // namespace
}  // namespace varo
