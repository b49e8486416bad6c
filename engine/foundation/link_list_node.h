// Intrusive doubly linked node: a derived class keeps its own previous and next pointers and
// implements the four accessors; linking only sets the pointers it names. The owner of a chain
// keeps its head, tail and count and serialises every change to it.
#pragma once

#include "engine/foundation/dont_copy.h"

namespace varo {

class ILinkListNode : public CDontCopy {
public:
    virtual ILinkListNode* GetPrev() const = 0;
    virtual ILinkListNode* GetNext() const = 0;
    virtual void SetPrev(ILinkListNode* node) = 0;
    virtual void SetNext(ILinkListNode* node) = 0;

    // This node's next becomes `node` and node's previous becomes this node. What either was
    // linked to before is not looked at.
    virtual void LinkNext(ILinkListNode* node) {
        SetNext(node);
        if (node != nullptr) node->SetPrev(this);
    }

    // This node's previous becomes `node` and node's next becomes this node.
    virtual void LinkPrev(ILinkListNode* node) {
        SetPrev(node);
        if (node != nullptr) node->SetNext(this);
    }

    // Takes this node out of its chain: the neighbours are joined and each side of this node
    // that had a neighbour becomes null. A node in no chain is left untouched.
    virtual void Unlink() {
        ILinkListNode* prev = GetPrev();
        ILinkListNode* next = GetNext();
        if (prev != nullptr) {
            prev->SetNext(next);
            SetPrev(nullptr);
        }
        if (next != nullptr) {
            next->SetPrev(prev);
            SetNext(nullptr);
        }
    }

protected:
    ILinkListNode() = default;
    // Not virtual: nodes are never deleted through this interface, and a derived class's own
    // virtual operations follow the seven above.
    ~ILinkListNode() = default;
};

}  // namespace varo
