// The funya weapon list: 64 entries keyed by unit, emptied by its clear; its models' objects
// switched in and out of the frame together, an entry whose model has gone skipped.
#include "game/funya/funya_weapons.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

// The list gets its blocks from a heap of its own, apart from the controller's, so the leak count
// at the end speaks for the list alone.
class FunyaWeaponsTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(controller.Init(kArea, 4, 3));
        previous = SetModelController(&controller);
        ASSERT_TRUE(weapons.Init(CFunyaWeaponList::kAreaId, CFunyaWeaponList::kCapacity));
    }
    // Order matters: the list gives up its blocks before they are counted, and the previous
    // controller is put back before this one ends, so the global pointer is not left on a
    // terminated controller.
    void TearDown() override {
        weapons.Term();
        SetModelController(previous);
        controller.Term();
        EXPECT_EQ(weaponHeap.LiveBlocks(), 0u);
        CustomParamTest::TearDown();
    }
    // Returns null when the list has no room, which the capacity check below relies on.
    FUNYA_WEAPON* Add(uint32_t unit, const MDL_HANDLE& model) {
        FUNYA_WEAPON* weapon = weapons.GetEntries().GetElement(weapons.GetEntries().InsertKey(unit));
        if (weapon != nullptr) weapon->model = model;
        return weapon;
    }

    varo::test::TestAllocator weaponHeap{"WEAPONS"};
    // Declared after the heap whose address it holds, so it is also destroyed before it.
    varo::test::AllocatorTableScope areas{{{kArea, &m_heap}, {CFunyaWeaponList::kAreaId, &weaponHeap}}};
    CModelController controller;
    CModelController* previous = nullptr;
    CFunyaWeaponList weapons;
};

TEST_F(FunyaWeaponsTest, ModelObjectsGoInAndOutOfTheFrameTogether) {
    MDL_CREATE_INFO info;
    info.name = "funya_far_1";
    info.memoryArea = kArea;
    const MDL_HANDLE model = *controller.AddModel(info);
    varo::CObject* object = controller.GetModelObject(model);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(Add(0x10001, model), nullptr);
    ASSERT_NE(Add(0x10002, MDL_HANDLE{model.serial, 3}), nullptr);  // its model has gone
    weapons.SetListObjectsActive(false);
    EXPECT_FALSE(object->HasFlag(varo::kObjectEnabled));
    weapons.SetListObjectsActive(true);
    EXPECT_TRUE(object->HasFlag(varo::kObjectEnabled));

    // Two entries are already in, so units 3 to 64 add 62 more and fill the list. The next key,
    // 0x20000, is new, so its refusal comes from the capacity and not from a duplicate.
    for (uint32_t unit = 3; unit <= CFunyaWeaponList::kCapacity; ++unit) ASSERT_NE(Add(0x10000 + unit, model), nullptr);
    EXPECT_EQ(Add(0x20000, model), nullptr);  // 64 entries
    weapons.Clear();
    EXPECT_EQ(weapons.GetEntries().GetCount(), 0u);
}

}  // namespace
}  // namespace vesk
