// Search handles: building, lookups over one or all lists, and every kind of bad handle.
#include "engine/object/search_list.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "tests/engine/object/object_fixture.h"

namespace varo::test {
namespace {

class SearchListTest : public ObjectSystemTest {};

// The last argument of Make picks the list, and root, made without one, lands in list 0. A handle
// carries list, serial and slot, and 0 stands for no object.
TEST_F(SearchListTest, HandleLayoutAndLookup) {
    IObjectSearch* search = GetObjectSearch();
    ASSERT_NE(search, nullptr);
    CObject* root = Make("rootObject");
    CObject* a = Make("alpha", root, 0);
    CObject* b = Make("beta", root, 1);
    const uint32_t ha = a->GetSearchHandle();
    const uint32_t hb = b->GetSearchHandle();
    EXPECT_EQ(SearchHandle::List(ha), 0u);
    EXPECT_EQ(SearchHandle::List(hb), 1u);
    EXPECT_NE(SearchHandle::Serial(ha), SearchHandle::Serial(hb));
    EXPECT_EQ(search->Get(ha), a);
    EXPECT_EQ(search->Get(hb), b);
    EXPECT_EQ(search->FindByName(CalcNameHash("alpha"), 0), ha);
    EXPECT_EQ(search->FindByName(CalcNameHash("alpha"), 1), 0u);
    // A list number past the lists made, such as 99, searches them all and finds beta in list 1.
    // Count treats 7 the same way and adds 2 + 1, whereas First(3) below gives 0.
    EXPECT_EQ(search->FindByName(CalcNameHash("beta"), 99), hb);
    EXPECT_EQ(search->Count(0), 2u);  // root and alpha
    EXPECT_EQ(search->Count(1), 1u);
    EXPECT_EQ(search->Count(7), 3u);
    EXPECT_EQ(search->First(0), root->GetSearchHandle());
    // Iteration follows the order of creation within one list: root, alpha, then 0 for the end. It
    // does not run on into list 1, where beta is.
    EXPECT_EQ(search->Next(root->GetSearchHandle()), ha);
    EXPECT_EQ(search->Next(ha), 0u);
    EXPECT_EQ(search->First(3), 0u);
}

TEST_F(SearchListTest, AllListsPreferTheHighestNumberedList) {
    CObject* root = Make("rootObject");
    CObject* base = Make("twin", root, 0);
    CObject* inst = Make("twin", root, 1);
    IObjectSearch* search = GetObjectSearch();
    EXPECT_EQ(search->Get(search->FindByName(CalcNameHash("twin"), 0xFFFFFFFFu)), inst);
    EXPECT_EQ(search->Get(search->FindByName(CalcNameHash("twin"), 0)), base);
}

TEST_F(SearchListTest, BadHandlesGiveNull) {
    CObject* root = Make("rootObject");
    CObject* a = Make("alpha", root);
    IObjectSearch* search = GetObjectSearch();
    const uint32_t h = a->GetSearchHandle();
    const uint32_t slot = SearchHandle::Slot(h);
    const uint32_t serial = SearchHandle::Serial(h);
    // Each entry after the zero handle spoils one part of a valid handle, except the last, which
    // sets every bit. Get must therefore check list, slot range, occupancy and serial before it
    // returns an object.
    const uint32_t cases[] = {
        0,
        SearchHandle::Make(2, serial, static_cast<uint16_t>(slot)),  // list past the lists made
        SearchHandle::Make(3, serial, static_cast<uint16_t>(slot)),
        SearchHandle::Make(0, serial, 5000),  // beyond the capacity
        SearchHandle::Make(0, serial, 40),  // a free slot
        SearchHandle::Make(0, serial + 1, static_cast<uint16_t>(slot)),  // forged serial
        SearchHandle::Make(1, serial, static_cast<uint16_t>(slot)),  // right slot, wrong list
        0xFFFFFFFFu,
    };
    for (uint32_t bad : cases) {
        EXPECT_EQ(search->Get(bad), nullptr) << std::hex << bad;
        EXPECT_EQ(search->Next(bad), 0u) << std::hex << bad;
        search->Remove(bad);  // ignored
    }
    // The valid handle still resolves, so none of the Remove calls above took out the entry that
    // shares its slot or serial.
    EXPECT_EQ(search->Get(h), a);
}

TEST_F(SearchListTest, StaleHandleStaysNullWhenTheSlotIsReused) {
    CObjectSearchList list;  // two slots, so the freed one is the one handed out next
    const uint32_t capacities[1] = {2};
    ASSERT_TRUE(list.Create(capacities, 1, kArea));
    // The local list is installed before any object is made, so that the objects register in it.
    // SetObjectSearch returns the former search, which has to be put back before the local list is
    // released.
    IObjectSearch* previous = SetObjectSearch(&list);
    CObject* root = Make("rootObject");
    CObject* a = Make("alpha", root);
    const uint32_t old = a->GetSearchHandle();
    // Root and alpha fill both slots, so deleting alpha leaves a single free slot for bravo. Only
    // the serial then tells the old handle from the new one.
    CObject::Delete(a);
    CObject* b = Make("bravo", root);
    EXPECT_EQ(SearchHandle::Slot(b->GetSearchHandle()), SearchHandle::Slot(old));
    EXPECT_EQ(list.Get(old), nullptr);
    EXPECT_EQ(list.Get(b->GetSearchHandle()), b);
    EXPECT_EQ(list.FindByName(CalcNameHash("alpha"), 0), 0u);
    list.Remove(old);  // a stale handle removes nothing
    // The two are root and bravo. Had Remove gone by slot alone, bravo would have been dropped.
    EXPECT_EQ(list.Count(0), 2u);
    CObject::Delete(root);
    SetObjectSearch(previous);
    list.Release();
}

TEST_F(SearchListTest, SerialWrapsToOneNeverZero) {
    CObject* root = Make("rootObject");
    // The value set counts as the last serial handed out: the next object gets kMaxSerial, and the
    // one after it wraps to 1. Root is made beforehand so that it does not use up one of these
    // serials.
    CObjectSearchList::SetSerial(SearchHandle::kMaxSerial - 1);
    CObject* a = Make("a", root);
    CObject* b = Make("b", root);
    EXPECT_EQ(SearchHandle::Serial(a->GetSearchHandle()), SearchHandle::kMaxSerial);
    EXPECT_EQ(SearchHandle::Serial(b->GetSearchHandle()), 1u);
}

TEST_F(SearchListTest, FullListLeavesTheObjectUnfound) {
    CObjectSearchList list;
    const uint32_t capacities[1] = {1};
    ASSERT_TRUE(list.Create(capacities, 1, kArea));
    IObjectSearch* previous = SetObjectSearch(&list);
    // Root takes the only slot. The second object is still created and usable, but its handle
    // stays 0 and a search by name cannot find it.
    CObject* root = Make("rootObject");
    CObject* second = Make("second", root);
    EXPECT_NE(root->GetSearchHandle(), 0u);
    EXPECT_EQ(second->GetSearchHandle(), 0u);
    EXPECT_EQ(list.FindByName(CalcNameHash("second"), 0), 0u);
    // Deleting an object that never got a slot must work too, and it happens while the local list
    // is still installed.
    CObject::Delete(second);
    CObject::Delete(root);
    SetObjectSearch(previous);
    list.Release();
}

}  // namespace
}  // namespace varo::test
