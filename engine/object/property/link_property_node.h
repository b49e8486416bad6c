// TLinkCPropertyNode: a property base that links every instance of class T into one global doubly
// linked list (head, tail, count). Linking puts an instance at the tail; unlinking takes it out
// from anywhere and is harmless for an instance not in the list. The list owns nobody.
#pragma once

#include <cstdint>

namespace varo {

template <class T, class Base>
class TLinkCPropertyNode : public Base {
public:
    TLinkCPropertyNode() = default;
    ~TLinkCPropertyNode() override { UnlinkNode(); }

    void LinkNodeAtTail() {
        if (IsLinked()) return;
        Node* self = this;
        m_pPrevNode = s_pTail;
        m_pNextNode = nullptr;
        if (s_pTail != nullptr) {
            s_pTail->m_pNextNode = self;
        } else {
            s_pHead = self;
        }
        s_pTail = self;
        ++s_count;
    }
    void UnlinkNode() {
        if (!IsLinked()) return;
        if (m_pPrevNode != nullptr) {
            m_pPrevNode->m_pNextNode = m_pNextNode;
        } else {
            s_pHead = m_pNextNode;
        }
        if (m_pNextNode != nullptr) {
            m_pNextNode->m_pPrevNode = m_pPrevNode;
        } else {
            s_pTail = m_pPrevNode;
        }
        m_pPrevNode = nullptr;
        m_pNextNode = nullptr;
        --s_count;
    }
    bool IsLinked() const { return s_pHead == this || m_pPrevNode != nullptr; }

    T* GetPrevNode() const { return AsT(m_pPrevNode); }
    T* GetNextNode() const { return AsT(m_pNextNode); }
    static T* GetHead() { return AsT(s_pHead); }
    static T* GetTail() { return AsT(s_pTail); }
    static void SetHead(T* node) { s_pHead = node; }
    static void SetTail(T* node) { s_pTail = node; }
    static uint32_t GetNodeCount() { return s_count; }

private:
    // Links are kept as the base type: an instance unlinks itself in this base's destructor,
    // after the derived part has gone.
    using Node = TLinkCPropertyNode;
    static T* AsT(Node* node) { return node != nullptr ? static_cast<T*>(node) : nullptr; }

    Node* m_pPrevNode = nullptr;
    Node* m_pNextNode = nullptr;
    static inline Node* s_pHead = nullptr;
    static inline Node* s_pTail = nullptr;
    static inline uint32_t s_count = 0;
};

}  // namespace varo
