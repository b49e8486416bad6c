// Named callback lists: data files name code by hash, and readers turn the hash into a callback by
// walking a singly linked list of static {name hash, callback} nodes. Nodes are appended in
// registration order and never removed, so the first node registered under a name is the one
// found. A node is linked at most once.
#pragma once

#include <cstdint>

namespace varo {

template <typename Callback>
struct TNamedCallbackNode {
    const char* name = nullptr;  // constant text, may be null
    uint32_t nameHash = 0;
    uint32_t reserved = 0;  // always 0
    Callback callback = nullptr;
    TNamedCallbackNode* next = nullptr;
    bool linked = false;
};

template <typename Callback>
class TNamedCallbackList {
public:
    using Node = TNamedCallbackNode<Callback>;

    // Appends node with its hash and callback; false for null or an already linked node.
    bool Register(Node* node, uint32_t nameHash, Callback callback) {
        if (node == nullptr || node->linked) return false;
        ++m_count;
        node->next = nullptr;
        node->nameHash = nameHash;
        node->callback = callback;
        node->reserved = 0;
        node->linked = true;
        if (m_tail != nullptr) {
            m_tail->next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
        return true;
    }

    // The first node with nameHash; null for hash 0 (without walking) or an unregistered name.
    const Node* FindNode(uint32_t nameHash) const {
        if (nameHash == 0) return nullptr;
        for (const Node* node = m_head; node != nullptr; node = node->next) {
            if (node->nameHash == nameHash) return node;
        }
        return nullptr;
    }
    Callback Find(uint32_t nameHash) const {
        const Node* node = FindNode(nameHash);
        return node != nullptr ? node->callback : nullptr;
    }

    uint32_t GetCount() const { return m_count; }
    const Node* GetHead() const { return m_head; }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    uint32_t m_count = 0;
};

}  // namespace varo
