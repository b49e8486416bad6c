// The light manager: the first-free invariant, deferred removal, tags and ids, the hook.
#include "engine/light/light_manager.h"

#include <gtest/gtest.h>

#include "engine/model/render_event.h"
#include "engine/object/object_link.h"
#include "engine/render/draw/draw_context.h"
#include "tests/support/peek/engine/light/light_manager_peek.h"

namespace varo {
namespace {

// Each test gets its own slot array and a manager that works directly on it, so a test can write
// m_slots and see the effect through m_manager. The constructor publishes nothing: a test of the
// free functions has to pass m_manager to SetLightManager and put the previous manager back.
class LightManagerTest : public ::testing::Test {
protected:
    LightManagerTest() {
        for (LIGHT_SLOT& s : m_slots) s.Clear();
        m_manager.Reset(m_slots, CLightManager::kCapacity);
    }
    // The braces are positional: owner, key, type hash, id. The trailing 1 is the enabled value.
    // On a full table the result is kLightIndexNone.
    LightIndex Add(CObjectLink* owner, int32_t key = 0, uint32_t id = 0) {
        return m_manager.AddLight({owner, key, 0x1234u, id}, 1);
    }
    // The index check needs an empty table, as slot i must go to the i-th add. A failed ASSERT
    // returns from this helper alone; the calling test runs on.
    void Fill() {
        for (uint32_t i = 0; i < CLightManager::kCapacity; ++i) ASSERT_EQ(Add(&m_owner), i);
    }

    // Declared before the manager that works on it, so it is destroyed after it.
    LIGHT_SLOT m_slots[CLightManager::kCapacity];
    CLightManager m_manager;
    CProperty m_owner;
};

TEST_F(LightManagerTest, FillsInOrderAndRefusesWhenFull) {
    Fill();
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), -1);
    EXPECT_EQ(Add(&m_owner), kLightIndexNone);
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), -1);

    // A freed slot of a full table is the next one taken.
    m_manager.RemoveLight(5);
    // RemoveLight only marks slot 5. This update empties it and moves the first free index from -1
    // to 5; without it the next add would still be refused.
    m_manager.Update();
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), 5);
    EXPECT_EQ(Add(&m_owner), 5);
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), -1);
}

TEST_F(LightManagerTest, RemovalIsDeferredAndFreesTheLowestSlot) {
    // Slot i gets id 100 + i, which is why id 107 below means slot 7.
    for (int i = 0; i < 10; ++i) Add(&m_owner, i % 2, 100 + i);
    m_manager.RemoveLight(7);
    m_manager.RemoveLight(3);
    // Still there until the update.
    EXPECT_EQ(m_manager.GetLight(7)->m_pOwner, &m_owner);
    EXPECT_EQ(m_manager.FindLightById(107), 7);
    m_manager.Update();
    // Slot 7 was released first, yet 3 is reported: the index is the lowest free slot, whatever
    // the order of removal.
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), 3);
    EXPECT_EQ(m_manager.GetLight(7)->m_pOwner, nullptr);
    EXPECT_EQ(m_manager.FindLightById(107), kLightIndexNone);
    EXPECT_EQ(Add(&m_owner), 3);
    // With 3 taken again, the first free index has to skip the used slots 4 to 6; after 7 it skips
    // 8 and 9 and reaches 10.
    EXPECT_EQ(Add(&m_owner), 7);
    EXPECT_EQ(Add(&m_owner), 10);

    // Out of range and "none" are ignored.
    m_manager.RemoveLight(kLightIndexNone);
    m_manager.RemoveLight(500);
    m_manager.Update();
    // Slots 0 to 10 are in use, so 11 shows that neither ignored removal freed anything.
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), 11);
}

// Slots 0 and 2 have key 1, slot 1 has key 2 and slot 3 has key 3. The key removal takes 0 and 2,
// the orphan removal takes 3, and a single update carries out both, leaving slot 1.
TEST_F(LightManagerTest, GroupRemovals) {
    CProperty other;
    Add(&m_owner, 1);
    Add(&other, 2);
    Add(&m_owner, 1);
    Add(&other, 3);
    // Clearing the owner does not free the slot. It stays in use with a null owner, which is what
    // RemoveOrphanLights looks for.
    m_manager.GetLight(3)->m_pOwner = nullptr;  // its owner went away
    m_manager.RemoveLightsByKey(1);
    m_manager.RemoveOrphanLights();
    m_manager.Update();
    EXPECT_FALSE(m_manager.IsUsed(0));
    EXPECT_TRUE(m_manager.IsUsed(1));
    EXPECT_FALSE(m_manager.IsUsed(2));
    EXPECT_FALSE(m_manager.IsUsed(3));
    m_manager.RemoveAllLights();
    m_manager.Update();
    EXPECT_FALSE(m_manager.IsUsed(1));
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(m_manager), 0);
}

TEST_F(LightManagerTest, UnusedSlotsReadAsTheDefaultLight) {
    const LightIndex index = Add(&m_owner);
    // Index 1 is inside the table but free, unlike the other two, so a range check alone would not
    // be enough.
    for (LightIndex bad : {LightIndex{1}, LightIndex{200}, kLightIndexNone}) {
        const CLightObject* light = m_manager.GetLight(bad);
        EXPECT_EQ(light->m_pOwner, nullptr);
        EXPECT_EQ(light->m_typeHash, 0u);
        EXPECT_EQ(m_manager.GetLightTag(bad), 0xFFFF);
        m_manager.SetLightTag(bad, 9);  // ignored
        EXPECT_EQ(m_manager.GetLightTag(bad), 0xFFFF);
    }
    // A write through the default object does not stick.
    m_manager.GetLight(LightIndex{1})->m_pOwner = &m_owner;
    // Read through a fresh GetLight call, since the rule is about what the next caller gets.
    EXPECT_EQ(m_manager.GetLight(LightIndex{1})->m_pOwner, nullptr);

    EXPECT_EQ(m_manager.GetLightTag(index), 0xFFFF);
    m_manager.SetLightTag(index, 42);
    EXPECT_EQ(m_manager.GetLightTag(index), 42);
}

TEST_F(LightManagerTest, AddCopiesTheDescriptionAndUpdateTracksTheOwner) {
    const LightIndex index = m_manager.AddLight({&m_owner, 7, 0xABCDu, 0x55u}, 1);
    const LIGHT_SLOT* slot = m_manager.GetSlot(index);
    EXPECT_EQ(slot->key, 7);
    EXPECT_EQ(slot->tag, 0xFFFF);
    EXPECT_EQ(slot->light.m_typeHash, 0xABCDu);
    EXPECT_EQ(slot->light.m_id, 0x55u);
    EXPECT_EQ(slot->light.m_pPrevOwner, &m_owner);
    EXPECT_EQ(slot->light.m_enabled, 1);
    EXPECT_EQ(slot->light.m_timeFlag, 1);
    EXPECT_EQ(slot->light.m_used, 1);

    CProperty replacement;
    // From this write until the update, m_pOwner and m_pPrevOwner differ; Update then copies the
    // current owner into the previous one.
    m_manager.GetLight(index)->m_pOwner = &replacement;
    m_manager.Update();
    EXPECT_EQ(slot->light.m_pPrevOwner, &replacement);
}

// Slot 0 really holds id 0, so a plain comparison would find it; 0 counts as no id. Slots 1 and 2
// share id 9, and the lower one is returned.
TEST_F(LightManagerTest, IdZeroIsNeverFound) {
    Add(&m_owner, 0, 0);
    Add(&m_owner, 0, 9);
    Add(&m_owner, 0, 9);
    EXPECT_EQ(m_manager.FindLightById(0), kLightIndexNone);
    EXPECT_EQ(m_manager.FindLightById(9), 1);
}

TEST_F(LightManagerTest, HookGetsTheSlotsOnlyWhenSet) {
    // Static so that the hook, a lambda without captures, can reach them. The count is set to 0
    // below because statics keep their value if the test runs again in one process.
    static int calls = 0;
    static LIGHT_SLOT* seen = nullptr;
    calls = 0;
    m_manager.CallHook(nullptr, nullptr);
    EXPECT_EQ(calls, 0);
    m_manager.SetHook([](LIGHT_SLOT* slots, uint32_t capacity, void*, void*) {
        ++calls;
        seen = slots;
        EXPECT_EQ(capacity, CLightManager::kCapacity);
    });
    m_manager.CallHook(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, m_slots);
    m_manager.Reset(m_slots, CLightManager::kCapacity);  // drops the hook
    m_manager.CallHook(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
}

// Holders and the persistent flag decide whether borrowers may use a slot; a freed slot forgets
// both, and unused indices change nothing.
TEST_F(LightManagerTest, HoldersAndThePersistentFlagMakeASlotUsable) {
    const LightIndex a = Add(&m_owner, 0x77);
    EXPECT_FALSE(m_manager.IsUsable(a));
    EXPECT_EQ(m_manager.AddLightRef(a), 1);
    EXPECT_TRUE(m_manager.IsUsable(a));
    EXPECT_EQ(m_manager.ReleaseLightRef(a), 0);
    EXPECT_EQ(m_manager.ReleaseLightRef(a), 0);  // never below 0
    EXPECT_FALSE(m_manager.IsUsable(a));
    m_manager.SetPersistent(a, true);
    EXPECT_TRUE(m_manager.IsUsable(a));
    EXPECT_EQ(m_manager.GetLightKey(a), 0x77);
    m_manager.RemoveLight(a);
    m_manager.Update();
    EXPECT_FALSE(m_manager.IsPersistent(a));
    // The slot is free now, so no holder is counted and the result is 0.
    EXPECT_EQ(m_manager.AddLightRef(a), 0);
    EXPECT_EQ(m_manager.AddLightRef(kLightIndexNone), 0);
    m_manager.SetPersistent(200, true);
    // Slot 0 is the lowest free one, so the new light lands on the same index, where a holder
    // count or persistent flag left from the old light would show.
    EXPECT_EQ(Add(&m_owner), a);
    EXPECT_EQ(m_manager.GetLightRefCount(a), 0);
    EXPECT_FALSE(m_manager.IsPersistent(a));
}

TEST_F(LightManagerTest, TheDrawFilterAcceptsOnlyLiveEnabledOwnedLights) {
    CDrawContext context;
    MODEL_RENDER_EVENT draw;
    draw.context = &context;
    const LightIndex live = Add(&m_owner);
    const LightIndex off = m_manager.AddLight({&m_owner, 0, 0x1234u, 0}, 0);
    const LightIndex orphan = Add(&m_owner);
    // The slot stays in use; just the owner is gone, so the filter has to check the owner
    // separately.
    m_slots[orphan].light.m_pOwner = nullptr;
    const LightIndex leaving = Add(&m_owner);
    m_manager.RemoveLight(leaving);
    EXPECT_TRUE(m_manager.AcceptsDraw(live, draw));
    EXPECT_FALSE(m_manager.AcceptsDraw(off, draw));
    EXPECT_FALSE(m_manager.AcceptsDraw(orphan, draw));
    EXPECT_FALSE(m_manager.AcceptsDraw(leaving, draw));  // until the update empties it
    EXPECT_FALSE(m_manager.AcceptsDraw(20, draw));  // not in use
    EXPECT_FALSE(m_manager.AcceptsDraw(kLightIndexNone, draw));
    // The light itself is accepted above, so the missing context is the sole reason for this
    // refusal.
    MODEL_RENDER_EVENT noContext;
    EXPECT_FALSE(m_manager.AcceptsDraw(live, noContext));
}

// The slot functions reach the published manager: a released slot answers until the update,
// "none" is ignored, the lowest slot of a shared id is found, orphans are released together;
// without a manager they change nothing.
TEST_F(LightManagerTest, SlotFunctionsWorkOnThePublishedManager) {
    CLightManager* previous = SetLightManager(&m_manager);
    Add(&m_owner, 0, 50);
    Add(&m_owner, 0, 60);
    Add(&m_owner, 0, 60);
    const LightIndex orphan = Add(nullptr, 0, 70);
    EXPECT_TRUE(SetLightTag(1, 9));
    EXPECT_EQ(GetLightTag(1), 9);
    EXPECT_EQ(GetLightTag(kLightIndexNone), 0xFFFF);
    EXPECT_EQ(FindLightById(60), 1);
    EXPECT_EQ(FindLightById(0), kLightIndexNone);
    EXPECT_TRUE(ReleaseLight(1));
    // True here, and again below without a manager, so the result does not tell whether a slot was
    // released.
    EXPECT_TRUE(ReleaseLight(kLightIndexNone));
    EXPECT_EQ(GetLightTag(1), 9);  // until the update
    ReleaseOrphanLights();
    UpdateLights();
    EXPECT_EQ(m_manager.GetLightTag(1), 0xFFFF);
    EXPECT_FALSE(m_manager.IsUsed(orphan));
    // Slot 1 is empty after the update, so the search moves on to slot 2, the other holder of id
    // 60.
    EXPECT_EQ(FindLightById(60), 2);
    EXPECT_TRUE(m_manager.IsUsed(0));
    SetLightManager(nullptr);
    EXPECT_TRUE(ReleaseLight(0));
    // Slot 0 of m_manager still holds id 50, but the free functions no longer reach that table.
    EXPECT_EQ(FindLightById(50), kLightIndexNone);
    UpdateLights();
    ReleaseOrphanLights();
    // m_manager dies with the fixture, so leaving it published would leave a dangling pointer for
    // later tests.
    SetLightManager(previous);
}

TEST_F(LightManagerTest, OwnedLightsGroupsAndOwnerWritesOnThePublishedManager) {
    CLightManager* previous = SetLightManager(&m_manager);
    CProperty other;
    const LightIndex a = AddOwnedLight({&m_owner, 5, 0x77u, 40}, 0);
    const LightIndex b = AddOwnedLight({&m_owner, 5, 0x77u, 41}, 1);
    const LightIndex c = AddOwnedLight({&m_owner, 6, 0x77u, 42}, 1);
    ASSERT_EQ(a, 0);
    const CLightObject* light = GetLightSlot(a);
    EXPECT_EQ(light->m_pOwner, &m_owner);
    EXPECT_EQ(light->m_pPrevOwner, &m_owner);
    EXPECT_EQ(light->m_typeHash, 0x77u);
    EXPECT_EQ(light->m_id, 40u);
    EXPECT_EQ(light->m_enabled, 0);
    EXPECT_EQ(light->m_timeFlag, 1);
    EXPECT_EQ(GetLightTag(a), 0xFFFF);

    EXPECT_TRUE(SetLightOwner(b, &other, 0x88u, 0));
    EXPECT_EQ(GetLightSlot(b)->m_pOwner, &other);
    EXPECT_EQ(GetLightSlot(b)->m_typeHash, 0x88u);
    EXPECT_EQ(GetLightSlot(b)->m_enabled, 0);
    // Unlike SetLightOwner, this leaves the enabled value alone: c was added with 1 and keeps it.
    EXPECT_TRUE(SetLightOwnerNoFlag(c, &other, 0x99u));
    EXPECT_EQ(GetLightSlot(c)->m_typeHash, 0x99u);
    EXPECT_EQ(GetLightSlot(c)->m_enabled, 1);
    // A free slot is not written, and reads as the default light.
    EXPECT_TRUE(SetLightOwner(20, &other, 1u, 1));
    // Compares addresses: both calls return the same default object for a free slot.
    EXPECT_EQ(GetLightSlot(20), m_manager.GetLight(20));
    EXPECT_EQ(GetLightSlot(20)->m_pOwner, nullptr);

    // The group is the key, not the owner: b now belongs to another owner but still has key 5, so
    // it goes together with a. Slot c has key 6 and stays.
    EXPECT_TRUE(ReleaseLightGroup(5));
    EXPECT_TRUE(m_manager.IsUsed(a));  // marked until the update
    UpdateLights();
    EXPECT_FALSE(m_manager.IsUsed(a));
    EXPECT_FALSE(m_manager.IsUsed(b));
    EXPECT_TRUE(m_manager.IsUsed(c));

    // A full table gives no slot.
    for (uint32_t i = 0; i < CLightManager::kCapacity - 1; ++i) AddOwnedLight({&m_owner, 0, 0, 0}, 1);
    // Slot c was the one light left, so the capacity - 1 adds above filled the table exactly.
    EXPECT_EQ(AddOwnedLight({&m_owner, 0, 0, 0}, 1), kLightIndexNone);
    SetLightManager(nullptr);
    EXPECT_EQ(AddOwnedLight({&m_owner, 0, 0, 0}, 1), kLightIndexNone);
    // Without a manager there is no default light to fall back on, so the result is null and
    // callers must check for it.
    EXPECT_EQ(GetLightSlot(0), nullptr);
    SetLightManager(previous);
}

// Works on the global manager, so the previous one is saved and put back. A cleared slot is not
// all zeros: its tag is 0xFFFF and its time flag is 1.
TEST(LightManagerStartup, InitPublishesAnEmptyTable) {
    CLightManager* previous = GetLightManager();
    InitLightManager();
    CLightManager* manager = GetLightManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCapacity(), CLightManager::kCapacity);
    EXPECT_EQ(varo::LightManagerPeek::GetFirstFreeIndex(*manager), 0);
    EXPECT_EQ(manager->GetSlot(0)->tag, 0xFFFF);
    EXPECT_EQ(manager->GetSlot(0)->light.m_timeFlag, 1);
    SetLightManager(previous);
}

}  // namespace
}  // namespace varo
