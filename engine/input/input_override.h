// Input mapping override sets (the key-assignment sets): for a control resource whose keys the
// player reassigned, a merged copy of its commands in which the player's commands replace the
// defaults, matched by {action hash, alias hash}. Sets sit in one
// process-wide list, at most one per mapping id in practice (lookups take the first). A merge
// builds its result completely before it touches the set's entries, so a merge refused for a
// different mapping leaves the set as it was. Main (options/input) thread only; no locks.
#pragma once

#include <cstdint>

#include "engine/input/res_input_ctrl.h"

namespace varo {

// A doubly linked chain with first, last and count: the set list and the merge list.
template <class Node>
struct InputOverrideChain {
    Node* first = nullptr;
    Node* last = nullptr;
    uint32_t count = 0;

    // Links the node at the end (its payload untouched).
    void Append(Node* node) {
        node->prev = last;
        node->next = nullptr;
        if (last != nullptr) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
        ++count;
    }
    // Clears the node's payload, then links it at the end.
    void AppendCleared(Node* node) {
        node->ClearPayload();
        Append(node);
    }
    // False when the chain is empty or the node is visibly not in it.
    bool Unlink(Node* node) {
        if (count == 0 || node == nullptr) return false;
        if ((node->prev == nullptr && first != node) || (node->next == nullptr && last != node)) return false;
        if (node->prev != nullptr) {
            node->prev->next = node->next;
        } else {
            first = node->next;
        }
        if (node->next != nullptr) {
            node->next->prev = node->prev;
        } else {
            last = node->prev;
        }
        node->prev = node->next = nullptr;
        --count;
        return true;
    }
    void Reset() {
        first = last = nullptr;
        count = 0;
    }
    Node* GetFirst() const { return first; }
    Node* GetLast() const { return last; }
    uint32_t GetCount() const { return count; }
    void SetFirst(Node* node) { first = node; }
    void SetLast(Node* node) { last = node; }
    void SetCount(uint32_t n) { count = n; }
    static Node* GetNext(const Node* node) { return node->next; }
    static void SetNext(Node* node, Node* next) { node->next = next; }
};

struct InputOverrideSet {
    InputOverrideSet* prev;
    InputOverrideSet* next;
    INPUT_CMD_INFO* entries;  // owned: from the area of allocatorId
    uint64_t groupMask;  // copied from the mapping's data when built
    int32_t priority;  // copied from the mapping's data when built
    uint32_t sourceId;  // name hash of the mapping overridden: the set's lookup key
    uint32_t count;
    uint8_t allocatorId;  // bit 7: entries not owned, never freed
    uint8_t built;

    // Clears every field and appends the set at the end of the process-wide set list.
    InputOverrideSet();
    InputOverrideSet(const InputOverrideSet&) = delete;
    InputOverrideSet& operator=(const InputOverrideSet&) = delete;

    // Merges the player's entries over the mapping's (or over this set's own merged entries
    // when it has some, so successive merges accumulate). False for another mapping than the
    // set's own (nothing changes), when the merge yields no entry, and when memory runs out (the
    // set is then released).
    bool Merge(const CResInputCtrl* mapping, const INPUT_CMD_INFO* playerEntries, uint32_t n,
               uint8_t allocatorId);
    // Frees the entries (unless bit 7 of the allocator id is set) and clears every field after
    // the links.
    void Release();
    const INPUT_CMD_INFO* FindEntry(uint32_t actionHash) const;
    void ClearPayload();
};

// One merged entry while a merge runs.
struct InputMergeNode {
    InputMergeNode* prev;
    InputMergeNode* next;
    INPUT_CMD_INFO entry;
    uint8_t isDefault;  // 1: the mapping's entry, 0: a player's entry

    void ClearPayload() {
        entry = INPUT_CMD_INFO{};
        isDefault = 0;
    }
};

using InputOverrideSetList = InputOverrideChain<InputOverrideSet>;
using InputMergeList = InputOverrideChain<InputMergeNode>;
InputOverrideSetList& GetInputOverrideSetList();
InputMergeList& GetInputMergeList();  // empty between merges

// Owner of the sets; its allocator id is the area the sets themselves come from.
class CInputOverrideManager {
public:
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    InputOverrideSet* FindInputOverride(uint32_t id) const;
    // Merges into the mapping's set, creating it at the end of the list when there is none.
    // A failed merge removes the set; null then.
    InputOverrideSet* ApplyInputOverride(const CResInputCtrl* mapping, const INPUT_CMD_INFO* entries,
                                         uint32_t count);
    void RemoveInputOverride(uint32_t id);
    void RemoveAllInputOverrides();

private:
    void DestroySet(InputOverrideSet* set);
    uint8_t m_allocatorId = 0;
};

// The process-wide manager, made on first use and destroyed at exit.
CInputOverrideManager& GetInputOverrideManager();

}  // namespace varo
