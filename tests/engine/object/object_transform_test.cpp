// World matrices: the cache hit, following targets by name (chains, inheritance flags, a target
// that goes away) and writing a world matrix back with a zero-length axis.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/foundation/math.h"
#include "engine/model/model_object.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/object/object_peek.h"

namespace varo::test {
namespace {

// Objects enter the matrix cache at their first world-matrix request; a frame asks every object,
// so targets are found by name from then on.
class ObjectTransformTest : public ObjectSystemTest {
protected:
    static void Frame(std::initializer_list<CObject*> objects) {
        for (CObject* o : objects) o->GetWorldMatrix();
    }
};

// The setters' change counters count in their low 15 bits and keep the top bit.
TEST(ObjectChangeCounter, CountsInFifteenBitsAndKeepsTheTopBit) {
    const uint16_t cases[][2] = {{0x0000, 0x0001}, {0x7FFF, 0x0000}, {0xFFFF, 0x8000}, {0x8001, 0x8002}};
    for (const auto& c : cases) {
        uint16_t counter = c[0];
        EXPECT_EQ(BumpChangeCounter(counter), c[0]);
        EXPECT_EQ(counter, c[1]) << c[0];
    }
}

// The flag walks up to a root: the display (0x4) and second enable (0x2) flags on every object up
// to the first root, none pending deletion; a chain without a root answers false.
TEST_F(ObjectTransformTest, TheFlagWalksStopAtTheFirstRoot) {
    CObject* top = Make("walk_top");
    CObject* child = Make("walk_child", top);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetParent(), top);
    struct Case {
        uint16_t childSet, childClear, topSet, topClear;
        bool chain2, chain4;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true, true},  // the top is a root
        {kObjectRoot, 0, 0, kObjectEnable2 | kObjectDisplay, true, true},  // the child's own root ends it
        {0, 0, 0, kObjectDisplay, true, false},
        {0, 0, 0, kObjectEnable2, false, true},
        {0, 0, kObjectPendingDelete, 0, false, false},
        {kObjectRoot | kObjectPendingDelete, 0, 0, 0, false, false},
        {0, 0, 0, kObjectRoot, false, false},  // no root up the chain
    };
    const uint16_t childFlags = child->GetFlags();
    const uint16_t topFlags = top->GetFlags();
    for (const Case& c : cases) {
        child->SetFlags(static_cast<uint16_t>((childFlags | c.childSet) & ~c.childClear));
        top->SetFlags(static_cast<uint16_t>((topFlags | c.topSet) & ~c.topClear));
        EXPECT_EQ(IsFlaggedUpChain2(child), c.chain2) << &c - cases;
        EXPECT_EQ(IsFlaggedUpChain4(child), c.chain4) << &c - cases;
    }
    child->SetFlags(childFlags);
    top->SetFlags(topFlags);
    EXPECT_FALSE(IsFlaggedUpChain2(nullptr));
}

TEST_F(ObjectTransformTest, WorldMatrixIsCachedUntilTheTransformChanges) {
    CObject* root = Make("root");
    CObject* o = Make("o", root);
    o->SetLocalPos(TVector3(1.0f, 2.0f, 3.0f));
    const TMatrix34* first = &o->GetWorldMatrix();
    EXPECT_EQ(first->m[1][3], 2.0f);
    EXPECT_NE(GetMatrixCache()->GetIfCurrent(o->GetMatrixEntry(), nullptr), nullptr);
    EXPECT_EQ(&o->GetWorldMatrix(), first);
    o->SetLocalScale(TVector3(2.0f, 2.0f, 2.0f));
    o->SetLocalPosOffset(TVector3(1.0f, 0.0f, 0.0f));  // in the object's scaled space
    EXPECT_EQ(GetMatrixCache()->GetIfCurrent(o->GetMatrixEntry(), nullptr), nullptr);
    EXPECT_EQ(o->GetWorldMatrix().m[0][3], 3.0f);
    EXPECT_EQ(o->GetWorldMatrix().m[0][0], 2.0f);
    // Parenthood alone does not move an object.
    CObject* child = Make("child", o);
    EXPECT_EQ(child->GetWorldMatrix().m[0][3], 0.0f);
}

TEST_F(ObjectTransformTest, FollowersTrackTheirTargetsThroughAChain) {
    CObject* root = Make("root");
    CObject* chain[4];
    chain[0] = Make("link0", root);
    for (int i = 1; i < 4; ++i) {
        const char* names[] = {"link0", "link1", "link2", "link3"};
        chain[i] = Make(names[i], root);
        chain[i]->SetAttach(chain[i - 1], true, 0, false);
        chain[i]->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
    }
    chain[0]->SetLocalPos(TVector3(10.0f, 0.0f, 0.0f));
    Frame({chain[0], chain[1], chain[2]});
    EXPECT_EQ(chain[3]->GetWorldMatrix().m[0][3], 13.0f);
    // A follower sees its target's new matrix once the target has been asked again; the frame
    // asks targets before followers.
    chain[0]->SetLocalPos(TVector3(20.0f, 0.0f, 0.0f));
    Frame({chain[0], chain[1], chain[2]});
    EXPECT_EQ(chain[3]->GetWorldMatrix().m[0][3], 23.0f);
    chain[1]->SetLocalRotXYZ(TVector3(0.0f, 0.0f, 1.5707964f));  // link2 and link3 swing onto y
    Frame({chain[0], chain[1], chain[2]});
    const TMatrix34& end = chain[3]->GetWorldMatrix();
    EXPECT_NEAR(end.m[0][3], 21.0f, 1e-5f);
    EXPECT_NEAR(end.m[1][3], 2.0f, 1e-5f);
}

TEST_F(ObjectTransformTest, InheritanceFlagsPickParts) {
    CObject* root = Make("root");
    CObject* target = Make("target", root);
    target->SetLocalPos(TVector3(5.0f, 0.0f, 0.0f));
    target->SetLocalScale(TVector3(3.0f, 3.0f, 3.0f));
    CObject* f = Make("follower", root);
    f->SetAttach(target, true, 0, false);
    f->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
    Frame({target});
    EXPECT_EQ(f->GetWorldMatrix().m[0][3], 8.0f);  // the whole target matrix
    f->SetInheritFlags(kInheritNodeTranslation);
    EXPECT_EQ(f->GetWorldMatrix().m[0][3], 6.0f);
    EXPECT_EQ(f->GetWorldMatrix().m[0][0], 1.0f);
    f->SetInheritFlags(kInheritNodeScale);
    EXPECT_EQ(f->GetWorldMatrix().m[0][3], 3.0f);
    EXPECT_EQ(f->GetWorldMatrix().m[1][1], 3.0f);
}

TEST_F(ObjectTransformTest, FollowerStaysWhereItWasWhenTheTargetGoes) {
    CObject* root = Make("root");
    CObject* target = Make("target", root);
    target->SetLocalPos(TVector3(4.0f, 5.0f, 6.0f));
    CObject* f = Make("follower", root);
    f->SetAttachKey(static_cast<uint32_t>(target->GetNameCrc()), 0);
    f->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
    Frame({target});
    EXPECT_EQ(f->GetWorldMatrix().m[0][3], 5.0f);
    CObject::Delete(target);
    const TMatrix34& m = f->GetWorldMatrix();
    EXPECT_EQ(m.m[0][3], 5.0f);
    EXPECT_EQ(m.m[1][3], 5.0f);
    EXPECT_EQ(f->GetLocalPos().x, 5.0f);
    EXPECT_FALSE(MatrixCacheWord::HasSlot(varo::ObjectPeek::GetAttachHandle(*f)));
}

TEST_F(ObjectTransformTest, WriteBackKeepsAZeroLengthAxis) {
    CObject* root = Make("root");
    CObject* target = Make("target", root);
    target->SetLocalScale(TVector3(0.0f, 2.0f, 1.0f));
    target->SetLocalPos(TVector3(0.0f, 0.0f, 7.0f));
    CObject* f = Make("follower", root);
    f->SetAttach(target, true, 0, false);
    Frame({target, f});
    f->DropAttachment(true);
    EXPECT_EQ(f->GetAttachTargetCrc(), 0u);
    const TVector3& s = f->GetLocalScale();
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 2.0f);
    const TVector4& r = f->GetLocalRot();
    EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z) || std::isnan(r.w));
    EXPECT_EQ(f->GetLocalPos().z, 7.0f);
    const TMatrix34& m = f->GetWorldMatrix();
    EXPECT_EQ(m.m[2][3], 7.0f);
    EXPECT_NEAR(m.m[1][1], 2.0f, 1e-6f);
}

TEST_F(ObjectTransformTest, FullCacheGivesTheIdentity) {
    TermObjectSystem();
    m_cacheCapacity = 1;
    ASSERT_TRUE(InitObjectSystem(1, 8, 8));
    CObject* root = Make("root");
    root->GetWorldMatrix();
    CObject* o = Make("o", root);
    o->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(&o->GetWorldMatrix(), &GetIdentityMatrix34());
    EXPECT_EQ(o->GetMatrixEntry(), nullptr);
}

TEST_F(ObjectTransformTest, AttachLoopEnds) {
    CObject* root = Make("root");
    CObject* a = Make("a", root);
    CObject* b = Make("b", root);
    a->SetAttachKey(static_cast<uint32_t>(b->GetNameCrc()), 0);
    b->SetAttachKey(static_cast<uint32_t>(a->GetNameCrc()), 0);
    a->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
    Frame({a, b});
    a->SetLocalPos(TVector3(2.0f, 0.0f, 0.0f));
    const TMatrix34& m = a->GetWorldMatrix();
    EXPECT_FALSE(std::isnan(m.m[0][3]));
}

}  // namespace
}  // namespace varo::test
