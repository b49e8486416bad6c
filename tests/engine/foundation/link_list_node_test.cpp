#include "engine/foundation/link_list_node.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

class Node : public ILinkListNode {
public:
    ILinkListNode* GetPrev() const override { return m_prev; }
    ILinkListNode* GetNext() const override { return m_next; }
    void SetPrev(ILinkListNode* node) override { m_prev = node; }
    void SetNext(ILinkListNode* node) override { m_next = node; }

private:
    ILinkListNode* m_prev = nullptr;
    ILinkListNode* m_next = nullptr;
};

TEST(LinkListNode, UnlinkJoinsTheNeighbours) {
    Node a, b, c;
    a.LinkNext(&b);
    c.LinkPrev(&b);  // b <-> c
    ASSERT_EQ(a.GetNext(), &b);
    ASSERT_EQ(b.GetNext(), &c);
    ASSERT_EQ(c.GetPrev(), &b);
    b.Unlink();
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrev(), &a);
    EXPECT_EQ(b.GetPrev(), nullptr);
    EXPECT_EQ(b.GetNext(), nullptr);
}

TEST(LinkListNode, UnlinkAtTheEndsAndOutsideAnyChain) {
    Node a, b;
    a.LinkNext(&b);
    a.Unlink();  // first node: only its next side changes
    EXPECT_EQ(a.GetNext(), nullptr);
    EXPECT_EQ(b.GetPrev(), nullptr);
    EXPECT_EQ(a.GetPrev(), nullptr);

    Node lone;
    lone.Unlink();
    EXPECT_EQ(lone.GetPrev(), nullptr);
    EXPECT_EQ(lone.GetNext(), nullptr);
}

TEST(LinkListNode, LinkNextOverwritesWithoutUnlinking) {
    Node a, b, c;
    a.LinkNext(&b);
    a.LinkNext(&c);
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrev(), &a);
    EXPECT_EQ(b.GetPrev(), &a);  // the old next still points back: the owner mends it

    // Inserting X after A whose next is B takes the owner two steps.
    Node x;
    Node p, q;
    p.LinkNext(&q);
    x.LinkNext(&q);
    p.LinkNext(&x);
    EXPECT_EQ(p.GetNext(), &x);
    EXPECT_EQ(x.GetPrev(), &p);
    EXPECT_EQ(x.GetNext(), &q);
    EXPECT_EQ(q.GetPrev(), &x);

    a.LinkNext(nullptr);
    EXPECT_EQ(a.GetNext(), nullptr);
}

}  // namespace
}  // namespace varo
