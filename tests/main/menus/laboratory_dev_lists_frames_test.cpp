// The laboratory's dodiv list made by its class name in the running program: set up on the
// laboratory's layer, its stage steps with the program's frames, shows only the current
// character and deletes its stage characters when it is detached.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/menu/menu_access.h"
#include "game/menu/skill_dev_lists.h"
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

    list->DestroyCharas();
    Frames(1);
    EXPECT_EQ(list->GetChara(0), nullptr);
    EXPECT_EQ(list->m_charaObjects[0], 0u);
    layer->m_listView = nullptr;
    holder->RequestDelete();
    ASSERT_TRUE(vesk::CloseMenuScreen(kLaboratory));
    Frames(2);
}

}  // namespace
}  // namespace varo
