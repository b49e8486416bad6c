// Element interface policies: what happens to an element when it enters and leaves a list.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Each letter stands for one special call on an element, in call order. The string is shared by
// all the tests here, so SetUp empties it before each one.
std::string g_log;

struct Owning {
    uint32_t key = 0;
    // A unique_ptr makes the record move-only, so the list has to take it and relocate it by
    // moving.
    std::unique_ptr<std::string> text;
    static constexpr auto kListKey = &Owning::key;
};

struct FakeRes {
    hash32 name;
    int loaded = 0;
    static constexpr auto kListKey = &FakeRes::name;
    FakeRes() { g_log += 'C'; }
    ~FakeRes() { g_log += 'D'; }
    void Release() { g_log += 'R'; }
};

struct Payload {
    int value = 0;
    ~Payload() { g_log += 'F'; }
};

struct OwnedRecord {
    uint8_t allocatorId = 0;
    uint32_t key = 0;
    Payload* payload = nullptr;
    static constexpr auto kListKey = &OwnedRecord::key;
    static constexpr auto kListOwnerId = &OwnedRecord::allocatorId;
    static constexpr auto kListOwned = &OwnedRecord::payload;
};

struct MenuObj {
    // Puts the key at offset 4, so a policy that read the key from the start of the object would
    // find 0 instead of 20 or 10.
    uint32_t pad = 0;
    uint32_t key = 0;
    int terms = 0;
    static constexpr auto kListKey = &MenuObj::key;
    void Term() { ++terms; }
};

struct SeqRes {
    hash32 name;
    int refs = 1;
    static constexpr auto kListKey = &SeqRes::name;
    void DecRef() { --refs; }
};

struct InputCtrl {
    uint32_t key = 0;
    uint32_t mask = 0;
    int* releases = nullptr;
    static constexpr auto kListKey = &InputCtrl::key;
    void Release() {
        // A default control has a null counter, so Release on one only clears the mask.
        if (releases) ++*releases;
        mask = 0;
    }
};

struct Glyph {
    uint16_t handle = 0;
    uint16_t width = 0;
    static constexpr auto kListKey = &Glyph::handle;
};

class ListDataIfTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    test::TestAllocator allocator;
    // Declared after the allocator it points to, so it is destroyed first. Both areas are needed:
    // lists are created in kAreaConstant, and payloads are allocated from kAreaTemporary.
    test::AllocatorTableScope table{&allocator, {kAreaConstant, kAreaTemporary}};
};

TEST_F(ListDataIfTest, RefElementsDropWhatTheyHoldAndMoveOnResize) {
    CListData<Owning, uint32_t, CListDataMemory<1>, CListDataRefIF<Owning, uint32_t, 1>> list;
    ASSERT_TRUE(list.Create(kAreaConstant, 3, true));
    // The keys land in slots 0, 1 and 2 in this order, so key 1 sits in slot 1, which is read
    // after the removal. Key 2 gets a string of 'c' and key 3 one of 'd'.
    for (uint32_t k : {3u, 1u, 2u}) {
        Owning o;
        o.key = k;
        o.text = std::make_unique<std::string>(std::string(40, static_cast<char>('a' + k)));
        ASSERT_NE(list.CopyInsert(std::move(o)), nullptr);
    }
    EXPECT_TRUE(list.RemoveByKey(1));  // the string is freed by the element's destructor
    EXPECT_EQ(list.GetElementAt(1)->text, nullptr);
    uint16_t capacity = 8;
    ASSERT_TRUE(list.Resize(capacity));  // the strings move to the new buffer
    ASSERT_NE(list.FindByKey(2), nullptr);
    EXPECT_EQ(*list.FindByKey(2)->text, std::string(40, 'c'));
    EXPECT_EQ(*list.FindByKey(3)->text, std::string(40, 'd'));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    Owning again;
    again.key = 9;
    again.text = std::make_unique<std::string>("still usable after a clear, with a long text");
    list.CopyInsert(std::move(again));
    list.Release();  // frees the remaining string: the leak checker sees no leak
}

TEST_F(ListDataIfTest, ResourcesReleaseThenDestructInPlace) {
    using ResList = CListData<FakeRes, hash32, CListDataMemory<1>, CListDataResBaseIF<FakeRes, hash32, 1>>;
    ResList list;
    ASSERT_TRUE(list.Create(kAreaConstant, 2, true));
    EXPECT_EQ(g_log, "CC");  // every slot holds a constructed resource
    g_log.clear();
    ListNode* node = list.InsertKey("Tex"_h);
    // InsertKey uses the resource that Create already built in the slot, so nothing is constructed
    // or destroyed here.
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(list.FindByKey("Tex"_h), list.GetElement(node));
    list.Remove(node);
    EXPECT_EQ(g_log, "RDC");  // release, destructor, then the free slot's default resource
    g_log.clear();
    list.InsertKey("A"_h);
    list.Release();
    EXPECT_EQ(g_log, "RD");  // only live elements are destroyed
}

TEST_F(ListDataIfTest, RefReleaseFinalisesAndFreesOwnedObjectsUnlessNotOwned) {
    CListData<OwnedRecord, uint32_t, CListDataMemory<1>, CListDataRefReleaseIF<OwnedRecord, uint32_t, 1>>
        list;
    ASSERT_TRUE(list.Create(kAreaConstant, 4, true));
    auto make = [] {
        // The memory and the object are made separately, so giving a payload up also takes two
        // steps: its destructor logs 'F', and the allocator counts a free.
        void* memory = AllocateFromAllocator(sizeof(Payload), kAreaTemporary);
        return ::new (memory) Payload{};
    };
    Payload* owned = make();
    Payload* borrowed = make();
    list.CopyInsert({kAreaTemporary, 1, owned});
    // The flag shares the id byte with the area, so one field says both where the memory came from
    // and whether the list may free it.
    list.CopyInsert({static_cast<uint8_t>(kAreaTemporary | kAreaNotOwned), 2, borrowed});
    list.CopyInsert({kAreaTemporary, 3, nullptr});
    // Taken after the inserts as the base for the counts below. OwnedRecord has no destructor of
    // its own, so the temporaries passed to CopyInsert leave the payloads alone.
    const uint32_t frees = allocator.FreeCalls();

    EXPECT_TRUE(list.RemoveByKey(1));
    EXPECT_EQ(g_log, "F");
    EXPECT_EQ(allocator.FreeCalls(), frees + 1);
    EXPECT_TRUE(list.RemoveByKey(2));
    EXPECT_EQ(g_log, "FF");  // finalised, but its memory belongs to someone else
    EXPECT_EQ(allocator.FreeCalls(), frees + 1);
    EXPECT_TRUE(list.RemoveByKey(3));  // nothing held: nothing done
    EXPECT_EQ(g_log, "FF");
    // The removal already ran the destructor, so only the memory is given back here. Without this
    // the final count of live blocks would be 1.
    FreeToAllocator(borrowed, kAreaTemporary);
    list.Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    EXPECT_EQ(allocator.BadFrees(), 0u);
}

TEST_F(ListDataIfTest, PointerListsReadKeysThroughThePointer) {
    MenuObj a{0, 20, 0}, b{0, 10, 0};
    CListData<MenuObj*, uint32_t, CListDataMemory<1>, CListDataPtrIF<MenuObj*>> menus;
    ASSERT_TRUE(menus.Create(kAreaConstant, 4, true));
    menus.CopyInsert(&a);
    menus.CopyInsert(&b);
    menus.CopyInsert(nullptr);  // key 0, and nothing to terminate
    EXPECT_EQ(*menus.FindByKey(10), &b);
    // Key 0 sorts before 10 and 20, so the null entry is at position 0. GetElement gives the
    // address of the slot, and the stored pointer is read through it.
    EXPECT_EQ(*menus.GetElement(menus.GetNodeAtKeyPos(0)), nullptr);
    EXPECT_TRUE(menus.RemoveByKey(10));
    EXPECT_EQ(b.terms, 1);
    EXPECT_TRUE(menus.RemoveByKey(0));
    menus.Release();
    // Only a was still in the list, so Release terminates it. The object b had its one call when
    // key 10 was removed.
    EXPECT_EQ(a.terms, 1);

    // The objects live on the stack and DecRef only lowers a number, so a count of 0 deletes
    // nothing. Clear must drop one reference for each entry: 2 becomes 1 and 1 becomes 0.
    SeqRes r1{"one"_h, 2}, r2{"two"_h, 1};
    CListData<const SeqRes*, uint32_t, CListDataMemory<1>, CListDataResRefPtrIF<const SeqRes*, uint32_t>>
        seqs;
    ASSERT_TRUE(seqs.Create(kAreaConstant, 4, true));
    seqs.CopyInsert(&r1);
    seqs.CopyInsert(&r2);
    EXPECT_EQ(*seqs.FindByKey("two"_h), &r2);
    seqs.Clear();
    EXPECT_EQ(r1.refs, 1);
    EXPECT_EQ(r2.refs, 0);
    seqs.Release();
}

TEST_F(ListDataIfTest, InputControlsAndGlyphs) {
    int releases = 0;
    CListData<InputCtrl, uint32_t, CListDataMemory<1>, CListDataInputCtrlIF<InputCtrl, uint32_t>> inputs;
    ASSERT_TRUE(inputs.Create(kAreaConstant, 4, true));
    inputs.CopyInsert({7, 0xF0, &releases});
    inputs.CopyInsert({8, 0x0F, &releases});
    EXPECT_TRUE(inputs.RemoveByKey(7));
    EXPECT_EQ(releases, 1);
    // Key 7 was inserted first and so used slot 0, where its mask was 0xF0.
    EXPECT_EQ(inputs.GetElementAt(0)->mask, 0u);  // the free slot holds a default control
    inputs.Release();
    EXPECT_EQ(releases, 2);

    CListData<Glyph, uint16_t, CListDataMemory<1>, CListDataHandleIF<Glyph, uint16_t>> glyphs;
    ASSERT_TRUE(glyphs.Create(kAreaConstant, 4, true));
    // The largest 16-bit value must work as an ordinary key. It goes in first but sorts after 3,
    // so it ends at position 1.
    glyphs.InsertKey(0xFFFF);
    glyphs.InsertKey(3);
    glyphs.FindByKey(0xFFFF)->width = 12;
    EXPECT_EQ(glyphs.GetKey(glyphs.GetNodeAtKeyPos(1)), 0xFFFF);
    EXPECT_EQ(glyphs.FindByKey(0xFFFF)->width, 12);
    glyphs.Release();
}

}  // namespace
}  // namespace varo
