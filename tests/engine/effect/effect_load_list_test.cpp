// The effect load list: one entry per id with its first flag, the three queries, unregistering
// by reference count and the clean pass over loaded, missing and in-flight resources.
#include "engine/effect/effect_load_list.h"

#include <gtest/gtest.h>

#include "tests/engine/effect/effect_fixture.h"

namespace varo::test {
namespace {

class EffectLoadListTest : public EffectManagerTestBase {
protected:
    // The list gives back its memory before the base TearDown, which expects no live blocks.
    void TearDown() override {
        m_loads.Release();
        m_loads.Release();  // twice is harmless
        EffectManagerTestBase::TearDown();
    }
    const CLoadEffList::EffectResList* Resources() {
        return TResListRegistry<CResEffectBase>::GetCurrentList();
    }

    CLoadEffList m_loads;
};

// With room for two, id 7 registered twice takes one place and keeps flag 0. Id 8 takes the second
// place, and id 9 is dropped without an error, so the count stays at 2.
TEST_F(EffectLoadListTest, RegisterKeepsOneEntryWithItsFirstFlagAndAFullListIgnores) {
    ASSERT_TRUE(m_loads.Create(2));
    m_loads.Register(7, 0);
    m_loads.Register(7, 1);
    EXPECT_EQ(m_loads.GetList().GetCount(), 1u);
    EXPECT_FALSE(m_loads.Query(2, 0));  // every entry registered with flag 0
    m_loads.Register(8, 1);
    m_loads.Register(9, 1);  // full
    EXPECT_EQ(m_loads.GetList().GetCount(), 2u);
    EXPECT_FALSE(m_loads.Query(1, 9));
}

// Kind 0 asks whether the list holds anything, kind 1 whether it holds the given id, and kind 2
// whether an entry has a non-zero flag. Kinds 0 and 2 ignore the id. The unknown kind 3 answers
// false even for a registered id.
TEST_F(EffectLoadListTest, QueriesByKind) {
    ASSERT_TRUE(m_loads.Create(4));
    EXPECT_FALSE(m_loads.Query(0, 0));
    m_loads.Register(5, 0);
    m_loads.Register(6, 1);
    struct Case {
        uint32_t kind, id;
        bool expected;
    };
    for (const Case& c :
         {Case{0, 0, true}, Case{1, 5, true}, Case{1, 4, false}, Case{2, 0, true}, Case{3, 5, false}}) {
        EXPECT_EQ(m_loads.Query(c.kind, c.id), c.expected) << c.kind << " " << c.id;
    }
    // Leaves only id 5, whose flag is 0, so kind 2 turns false although the list isn't empty.
    m_loads.Remove(6);
    EXPECT_FALSE(m_loads.Query(2, 0));
}

// Id 1 has a reference and stays. Id 2 has a resource without references, and id 3 has no resource
// at all, so both go.
TEST_F(EffectLoadListTest, UnregisterRemovesOnlyUnreferencedOrMissingResources) {
    ASSERT_TRUE(m_loads.Create(4));
    CResEffectBase* held = AddModelEffect(1, false);
    held->AddRef();
    AddModelEffect(2, false);  // no references
    for (uint32_t id : {1u, 2u, 3u}) m_loads.Register(id, 0);
    for (uint32_t id : {1u, 2u, 3u}) m_loads.Unregister(Resources(), id);
    EXPECT_TRUE(m_loads.Query(1, 1));
    EXPECT_FALSE(m_loads.Query(1, 2));
    EXPECT_FALSE(m_loads.Query(1, 3));
}

TEST_F(EffectLoadListTest, CleanKeepsOnlyWhatIsStillLoading) {
    ASSERT_TRUE(m_loads.Create(8));
    CResEffectBase* loaded = AddModelEffect(1, true);
    CResEffectBase* pending = AddModelEffect(2, false);
    static_cast<FakeEffectSubResource*>(pending->GetResource(0))->m_pending = true;
    AddModelEffect(3, false);  // neither loaded nor loading: a load that failed
    CResEffectBase* inFlight = AddModelEffect(4, false);
    // A non-zero load handle alone counts as a load in flight, even though the sub-resource of
    // this entry isn't pending.
    inFlight->SetLoadHandle(0x55);
    for (uint32_t id : {1u, 2u, 3u, 4u, 5u}) m_loads.Register(id, 1);
    m_loads.Clean(Resources());
    for (uint32_t id : {1u, 3u, 5u}) EXPECT_FALSE(m_loads.Query(1, id)) << id;
    for (uint32_t id : {2u, 4u}) EXPECT_TRUE(m_loads.Query(1, id)) << id;
    // The handle is invented and belongs to no real load, so it is cleared before tear-down
    // releases the entry.
    inFlight->SetLoadHandle(0);
    (void)loaded;
}

}  // namespace
}  // namespace varo::test
