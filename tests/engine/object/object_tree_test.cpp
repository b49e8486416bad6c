// Object trees: construction under the current object, activity up the hierarchy, release and
// deferred deletion (survivors included), messages to the property list and the property table.
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <new>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/object_link.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/object/object_peek.h"

namespace varo::test {
namespace {

class ObjectTreeTest : public ObjectSystemTest {};

// A link that records the messages it gets and answers with a fixed value.
class RecordingLink : public CObjectLink {
public:
    explicit RecordingLink(bool answer, std::vector<RecordingLink*>* calls)
        : m_answer(answer), m_calls(calls) {
        // Marks the link as a receiver of messages. The handle set below is 7, the same area that
        // Make allocates from.
        m_receivesMessages = 1;
        SetMemHandle(7);
    }
    // The counter is shared by all links and is not reset between tests, so a test has to compare
    // it with a value taken beforehand.
    ~RecordingLink() override { ++s_destroyed; }
    bool OnMessage(uint32_t hash, void*, int32_t count, const void* values) override {
        m_calls->push_back(this);
        // Copies three words whatever count says, so a sender has to provide at least 12 readable
        // bytes.
        std::memcpy(m_values, values, sizeof m_values);
        m_hash = hash;
        m_count = count;
        // Read during delivery, because the object's message argument is back at 0 once SendEvent
        // has returned.
        m_argumentSeen = GetObject()->GetMessageArgument();
        return m_answer;
    }
    static RecordingLink* Make(bool answer, std::vector<RecordingLink*>* calls) {
        // The link is built in area memory and must not be freed with plain delete. Once pushed it
        // belongs to the object: no test frees one, yet the fixture's TearDown expects no live
        // blocks.
        void* memory = AllocateFromAllocator(sizeof(RecordingLink), 7, ALLOC_ALIGN{16, 0});
        return ::new (memory) RecordingLink(answer, calls);
    }
    bool m_answer;
    std::vector<RecordingLink*>* m_calls;
    uint32_t m_values[3] = {};
    uint32_t m_hash = 0;
    int32_t m_count = 0;
    // Starts at -1, so a link that got no message differs from one that saw the argument 0.
    int32_t m_argumentSeen = -1;
    static inline int s_destroyed = 0;
};

TEST_F(ObjectTreeTest, ConstructionNamesRootAndCurrent) {
    const char* longName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
    CObject* root = Make(longName);
    // The stored name is cut to 31 characters, but the hash below covers all 40. Hashing GetName()
    // of such an object would therefore not give its name hash.
    EXPECT_EQ(std::strlen(root->GetName()), 31u);
    EXPECT_EQ(std::strncmp(root->GetName(), longName, 31), 0);
    EXPECT_EQ(static_cast<uint32_t>(root->GetNameCrc()), CalcNameHash(longName));
    // The first object made without a parent becomes both the root and the current object, and
    // gets the root flag.
    EXPECT_EQ(GetRootObject(), root);
    EXPECT_EQ(GetCurrentObject(), root);
    EXPECT_EQ(root->GetFlags(), kObjectDefaultFlags | kObjectRoot);

    // Set before the child exists, because the child takes the value over when it is constructed.
    root->SetGroupValue(42);
    CObject* child = Make("child");  // no parent: goes under the current object
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(child->GetHomeParent(), root);
    EXPECT_EQ(varo::ObjectPeek::GetGroupValue(*child), 42u);
    EXPECT_EQ(child->GetFlags(), kObjectDefaultFlags);
    CObject* grand = Make("grand", child);
    CObject* second = Make("second", root);
    EXPECT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(root->GetFirstChild(), child);
    EXPECT_EQ(child->GetNextSibling(), second);
    // The root has depth 0 and the child 1, which puts the grandchild at 2.
    EXPECT_EQ(grand->GetDepth(), 2);
    // Called on the root although the match lies two levels down: the search covers descendants,
    // not just direct children.
    EXPECT_EQ(root->FindChild(CalcNameHash("grand")), grand);
    EXPECT_EQ(root->FindChild(CalcNameHash("nobody")), nullptr);
    // A null name is accepted and gives an empty name with hash 0.
    CObject* empty = Make(nullptr, root);
    EXPECT_EQ(static_cast<uint32_t>(empty->GetNameCrc()), 0u);
    EXPECT_EQ(empty->GetName()[0], '\0');
}

// Children stay in append order whichever end of the list was removed before.
TEST_F(ObjectTreeTest, ChildOrderSurvivesRemovalAtEitherEnd) {
    CObject* root = Make("root");
    // Takes in the children that leave, so they stay alive and can be appended again later.
    CObject* bin = Make("bin", root);
    CObject* parent = Make("p", root);
    CObject* a = Make("a", parent);
    CObject* b = Make("b", parent);
    CObject* c = Make("c", parent);
    auto order = [&] {
        std::string names;
        for (CObject* o = parent->GetFirstChild(); o != nullptr; o = o->GetNextSibling())
            names += o->GetName();
        return names;
    };
    EXPECT_EQ(order(), "abc");
    // The end of the list has to step back to b. If it still pointed at c, the next child would be
    // linked behind an object that now lives under bin.
    c->SetParent(bin, false);  // the last child leaves
    EXPECT_EQ(order(), "ab");
    CObject* d = Make("d", parent);
    EXPECT_EQ(order(), "abd");
    // Now the head has to move on to b while the end stays at d.
    a->SetParent(bin, false);  // the first child leaves
    EXPECT_EQ(order(), "bd");
    b->SetParent(bin, false);
    d->SetParent(bin, false);  // every child gone, then one appended again
    // An emptied list must forget its end as well as its head, or the append that follows would
    // link c behind a child that has left.
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
    c->SetParent(parent, false);
    EXPECT_EQ(order(), "c");
    EXPECT_EQ(parent->GetChildCount(), 1u);
}

TEST_F(ObjectTreeTest, ActivityFollowsTheHierarchy) {
    CObject* root = Make("root");
    CObject* parent = Make("parent", root);
    CObject* child = Make("child", parent);
    CObject* grand = Make("grand", child);
    EXPECT_TRUE(grand->IsActiveInHierarchy());
    // Only the parent is disabled; the two objects below keep their own flags and are inactive
    // through the walk upwards.
    parent->SetFlag(kObjectEnabled, false);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(grand->IsActiveInHierarchy());
    child->SetFlag(kObjectRoot, true);  // activity no longer looks above the child
    EXPECT_TRUE(grand->IsActiveInHierarchy());
    child->SetFlag(kObjectPendingDelete, true);
    EXPECT_FALSE(grand->IsActiveInHierarchy());
    // Undone by hand so that the re-parenting below works with an ordinary child.
    child->SetFlag(kObjectPendingDelete, false);

    // Re-parenting moves the depth of the whole subtree.
    EXPECT_EQ(grand->GetDepth(), 3);
    // The child moves from depth 2 to 1, and its own child has to follow from 3 to 2 although that
    // one was not re-parented itself.
    child->SetParent(root);
    EXPECT_EQ(grand->GetDepth(), 2);
    EXPECT_EQ(parent->GetChildCount(), 0u);
    EXPECT_EQ(root->GetChildCount(), 2u);
    child->SetParent(nullptr);  // back to its home parent
    // A null parent does not detach the object or make it a root.
    EXPECT_EQ(child->GetParent(), parent);
    grand->SetParent(grand);  // never under itself or a descendant
    // Accepting this would make child and grand each other's parent, and walks up the tree would
    // not end.
    child->SetParent(grand);
    EXPECT_EQ(child->GetParent(), parent);
}

TEST_F(ObjectTreeTest, ReleasingTheCurrentRootLeavesNoRoot) {
    CObject* root = Make("root");
    CObject* child = Make("child", root);
    // Makes the object about to be deleted the current one. The current object then has to fall
    // back to its parent, or later objects made without a parent would go under a dead one.
    SetCurrentObject(child);
    CObject::Delete(child);
    EXPECT_EQ(GetCurrentObject(), root);
    CObject::Delete(root);
    // Deleting the root clears both globals. The fixture's TearDown tests for a null root, so it
    // does not delete this one again.
    EXPECT_EQ(GetRootObject(), nullptr);
    EXPECT_EQ(GetCurrentObject(), nullptr);
}

TEST_F(ObjectTreeTest, RequestDeleteQueuesOnceParentsFirstAndFlushDestroys) {
    CObject* root = Make("root");
    CObject* a = Make("a", root);
    CObject* b = Make("b", a);
    CObject* c = Make("c", b);
    const uint64_t before = m_alloc.LiveBlocks();
    a->RequestDelete();
    // The second request must not queue the subtree again; a duplicate would show up in the list
    // collected below.
    a->RequestDelete();
    std::vector<CObject*> queued;
    for (CObject* o = GetFirstPendingDelete(); o != nullptr; o = varo::ObjectPeek::GetNextPendingDelete(*o))
        queued.push_back(o);
    // The request takes in the whole subtree, each parent ahead of its child.
    EXPECT_EQ(queued, (std::vector<CObject*>{a, b, c}));
    // The search handle is given up at the request, while the place in the tree lasts until the
    // flush.
    EXPECT_EQ(a->GetSearchHandle(), 0u);
    EXPECT_EQ(root->FindChild(CalcNameHash("c")), c);  // still in the tree until the flush
    EXPECT_FALSE(c->IsActiveInHierarchy());
    FlushPendingDeletes();
    EXPECT_EQ(GetFirstPendingDelete(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 0u);
    // Each of the three objects accounts for exactly one block, so a, b and c bring the count down
    // by 3.
    EXPECT_EQ(m_alloc.LiveBlocks(), before - 3);
}

TEST_F(ObjectTreeTest, SurvivorMovesOnWhenItsAttachParentGoes) {
    CObject* root = Make("root");
    CObject* holder = Make("holder", root);
    CObject* carrier = Make("carrier", holder);
    CObject* rider = Make("rider", root);
    // The rider becomes a child of the carrier while its home parent stays root, and that is where
    // it returns when the carrier goes.
    rider->SetAttach(carrier, true, 0, true);
    EXPECT_EQ(rider->GetParent(), carrier);
    EXPECT_EQ(rider->GetAttachTargetCrc(), static_cast<uint32_t>(carrier->GetNameCrc()));
    CObject::Delete(carrier);
    // The carrier's parent is its home parent: the rider goes back to its own home.
    EXPECT_EQ(rider->GetParent(), root);
    // The target hash is cleared too, so the rider no longer follows the name of a deleted object.
    EXPECT_EQ(rider->GetAttachTargetCrc(), 0u);
    // Though a child of the deleted object, the rider was moved out and not released along with
    // it.
    EXPECT_FALSE(rider->HasFlag(kObjectReleased));

    CObject* other = Make("other", root);
    CObject* host = Make("host", other);
    host->SetAttach(holder, false, 0, false);  // host now lives under holder, away from home
    rider->SetAttach(host, true, 0, true);
    CObject::Delete(host);
    // The host's parent, holder, was not its home parent, other. The rider therefore goes to
    // holder and not to its own home under root, unlike in the first case.
    EXPECT_EQ(rider->GetParent(), holder);  // moved to the released object's parent
    EXPECT_FALSE(rider->HasFlag(kObjectReleased));
}

TEST_F(ObjectTreeTest, EventsReachEveryReceiver) {
    CObject* root = Make("root");
    CObject* o = Make("target", root);
    std::vector<RecordingLink*> calls;
    RecordingLink* first = RecordingLink::Make(false, &calls);
    RecordingLink* second = RecordingLink::Make(true, &calls);
    RecordingLink* third = RecordingLink::Make(false, &calls);
    o->PushProperty(third);
    o->PushProperty(second);
    // Each push puts the link at the head, so pushing in reverse gives the order first, second,
    // third.
    o->PushProperty(first);  // list order: first, second, third
    const uint32_t more[2] = {11, 12};
    // The second link answers true, yet the third is still called: an answer does not stop
    // delivery, and one true among the answers makes the result true.
    EXPECT_TRUE(o->SendEvent(0xABCD, nullptr, 3, 77, more, 2));
    EXPECT_EQ(calls, (std::vector<RecordingLink*>{first, second, third}));
    EXPECT_EQ(third->m_values[0], 0xABCDu);  // the hash takes the first extra value's place
    EXPECT_EQ(third->m_values[1], 11u);
    EXPECT_EQ(third->m_argumentSeen, 77);
    EXPECT_EQ(third->m_count, 3);
    EXPECT_EQ(o->GetMessageArgument(), 0);

    calls.clear();
    second->m_answer = false;
    // All three links get the message and answer false, so the result is false. A name that finds
    // no object also gives false, and the return value alone cannot tell the two apart.
    EXPECT_FALSE(SendEventByName(CalcNameHash("target"), 0x1));
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(SendEventByName(CalcNameHash("missing"), 0x1));

    o->RemoveProperty(second);
    // Taking out the middle link has to join its neighbours.
    EXPECT_EQ(first->GetNextLink(), third);
    // Taken after the removal, so the difference counts just the two links that the object still
    // holds when it is deleted.
    const int destroyedBefore = RecordingLink::s_destroyed;
    CObject::Delete(o);
    EXPECT_EQ(RecordingLink::s_destroyed, destroyedBefore + 2);
}

TEST_F(ObjectTreeTest, PropertyTableWritesTheTransform) {
    CObject* root = Make("root");
    CObject* o = Make("o", root);
    // An object enters the matrix cache at its first world-matrix request. Without this call
    // GetMatrixEntry would be null when the version is read below.
    o->GetWorldMatrix();
    const PropertyDescTable* table = o->GetPropertyTable();
    ASSERT_NE(table, nullptr);

    const float euler[3] = {0.0f, 1.5707964f, 0.0f};
    ASSERT_TRUE(table->SetRawByHash(CalcNameHash("localRotXYZ"), o, euler, 12));
    EXPECT_EQ(o->GetLocalRot().y, 1.5707964f);
    // The three angles go into the same member as the quaternion, with w set to 10. A unit
    // quaternion has no w above 1, so the two forms cannot be confused.
    EXPECT_EQ(o->GetLocalRot().w, 10.0f);
    const float quat[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(table->SetRawByHash(CalcNameHash("localRot"), o, quat, 16));
    EXPECT_EQ(o->GetLocalRot().w, 1.0f);

    const float pos[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(table->SetRawByHash(CalcNameHash("localPos"), o, pos, 12));
    // Copies the word and not the pointer, so later changes to the entry can be compared with it.
    const uint32_t version = *o->GetMatrixEntry();
    ASSERT_TRUE(table->SetRawByHash(CalcNameHash("localPos"), o, pos, 12));
    EXPECT_EQ(*o->GetMatrixEntry(), version);  // the same value: not marked changed
    // A single number written to a vector sets only its first component: x becomes 5 while y stays
    // 2. The value differs this time, so the version moves.
    ASSERT_TRUE(table->SetValueByHash(CalcNameHash("localPos"), o, ParamValue::Float(5.0f)));
    EXPECT_EQ(o->GetLocalPos().x, 5.0f);
    EXPECT_EQ(o->GetLocalPos().y, 2.0f);
    EXPECT_NE(*o->GetMatrixEntry(), version);

    float out[4] = {};
    // Size 0 is accepted here and the whole vector is still copied, as z in out[2] shows.
    ASSERT_TRUE(table->GetRawByHash(CalcNameHash("localPos"), o, out, 0));
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_FALSE(table->SetRawByHash(CalcNameHash("m_name"), o, "x", 2));  // read-only
    ASSERT_TRUE(table->SetValueByHash(CalcNameHash("m_stepScale"), o, ParamValue::Float(0.5f)));
    EXPECT_EQ(o->GetStepScale(), 0.5f);

    // Object members of other property tables find this table through the installed getter.
    EXPECT_EQ(GetObjectNestedTable(o, nullptr), table);
}

// The link fence runs before an object's link list changes: a link added, one removed, a whole
// object's links released. It counts how often it ran and whether the list was still whole then.
int g_fenceRuns = 0;
// The object whose links are counted. While it is null, the fence only counts its own runs.
CObject* g_fencedObject = nullptr;
// -1 stands for not recorded, since 0 would be a valid count.
int g_linksAtFirstRun = -1;
int CountLinks(const CObject* object) {
    int n = 0;
    for (const CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) ++n;
    return n;
}
void CountFenceRun() {
    // Only the first run after a reset to 0 records the count. Later runs of the same operation
    // may see a list that has already been changed.
    if (g_fenceRuns++ == 0 && g_fencedObject != nullptr) g_linksAtFirstRun = CountLinks(g_fencedObject);
}

TEST_F(ObjectTreeTest, TheLinkFenceRunsBeforeEveryLinkListChange) {
    CObject* root = Make("root");
    CObject* o = Make("fenced", root);
    std::vector<RecordingLink*> calls;
    RecordingLink* first = RecordingLink::Make(false, &calls);
    // Pushed before the fence is installed, so it adds a link to the list but no run to the count.
    o->PushProperty(RecordingLink::Make(false, &calls));
    SetObjectLinkDestroyFence(&CountFenceRun);
    g_fenceRuns = 0;
    o->PushProperty(first);
    EXPECT_EQ(g_fenceRuns, 1);
    g_fenceRuns = 0;
    g_fencedObject = o;
    o->RemoveProperty(first);
    // At least one, because an operation may run the fence more than once. The link count of the
    // first run is what proves the order.
    EXPECT_GE(g_fenceRuns, 1);
    EXPECT_EQ(g_linksAtFirstRun, 2);  // before the link was unlinked
    g_fenceRuns = 0;
    g_linksAtFirstRun = -1;
    CObject::Delete(o);
    // Cleared while the fence is still installed, so that a later run cannot walk the links of a
    // deleted object.
    g_fencedObject = nullptr;
    EXPECT_GE(g_fenceRuns, 1);
    // The fence is global and would stay in place for later tests. With null installed, adding
    // links and deleting their object run nothing, as the final check shows.
    SetObjectLinkDestroyFence(nullptr);
    g_fenceRuns = 0;
    CObject* p = Make("unfenced", root);
    p->PushProperty(RecordingLink::Make(false, &calls));
    CObject::Delete(p);
    EXPECT_EQ(g_fenceRuns, 0);
}

}  // namespace
}  // namespace varo::test
