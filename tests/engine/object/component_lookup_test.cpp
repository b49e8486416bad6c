// Finding a component by its exact run-time class, and the shared zero word.
#include <gtest/gtest.h>

#include <new>

#include "engine/object/component_lookup.h"
#include "tests/engine/object/object_fixture.h"

namespace varo::test {
namespace {

class LookupBaseLink : public CProperty {};
class LookupDerivedLink : public LookupBaseLink {};
class LookupOtherLink : public CProperty {};

constexpr uint8_t kLookupArea = 7;  // the fixture's malloc-backed area

// Links made in the fixture's area, destroyed with their owner.
template <class T>
T* MakeLookupLink() {
    void* memory = AllocateFromAllocator(sizeof(T), kLookupArea, ALLOC_ALIGN{16, 0});
    T* link = ::new (memory) T();
    link->SetMemHandle(kLookupArea);
    return link;
}

using ComponentLookupTest = ObjectSystemTest;

TEST_F(ComponentLookupTest, MatchesTheExactClassFromTheHead) {
    CObject* o = Make("holder");
    auto* derived = MakeLookupLink<LookupDerivedLink>();
    auto* base = MakeLookupLink<LookupBaseLink>();
    auto* secondBase = MakeLookupLink<LookupBaseLink>();
    o->PushProperty(secondBase);
    o->PushProperty(base);
    o->PushProperty(derived);  // list order: derived, base, secondBase

    EXPECT_EQ(FindComponent<LookupBaseLink>(o), base);  // the derived link at the head is skipped
    EXPECT_EQ(FindComponent<LookupDerivedLink>(o), derived);
    EXPECT_EQ(FindComponent<LookupOtherLink>(o), nullptr);
    EXPECT_EQ(FindComponent<LookupBaseLink>(nullptr), nullptr);

    o->RemoveProperty(base);
    EXPECT_EQ(FindComponent<LookupBaseLink>(o), secondBase);
    CObject::Delete(o);
}

TEST(ZeroHandleRefTest, OneWordHoldingZero) {
    uint32_t* word = ZeroHandleRef();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(*word, 0u);
    EXPECT_EQ(ZeroHandleRef(), word);
}

}  // namespace
}  // namespace varo::test
