// Input mapping override sets: the merge, the process-wide lists and the manager.
#include "engine/input/input_override.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"

namespace varo {

InputOverrideSetList& GetInputOverrideSetList() {
    static InputOverrideSetList list;
    return list;
}

InputMergeList& GetInputMergeList() {
    static InputMergeList list;
    return list;
}

InputOverrideSet::InputOverrideSet() : prev(nullptr), next(nullptr) {
    ClearPayload();
    GetInputOverrideSetList().Append(this);
}

void InputOverrideSet::ClearPayload() {
    entries = nullptr;
    groupMask = 0;
    priority = 0;
    sourceId = 0;
    count = 0;
    allocatorId = 0;
    built = 0;
}

void InputOverrideSet::Release() {
    if (entries != nullptr && (allocatorId & kAreaNotOwned) == 0) FreeToAllocator(entries, allocatorId);
    ClearPayload();
}

const INPUT_CMD_INFO* InputOverrideSet::FindEntry(uint32_t actionHash) const {
    if (entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].actionHash == actionHash) return &entries[i];
    }
    return nullptr;
}

namespace {

bool SameAssignKey(const INPUT_CMD_INFO& a, const INPUT_CMD_INFO& b) {
    return a.actionHash == b.actionHash && a.aliasHash == b.aliasHash;
}

bool MergeListHasPlayerNode(const InputMergeList& list, const INPUT_CMD_INFO& base) {
    for (const InputMergeNode* node = list.first; node != nullptr; node = node->next) {
        if (node->isDefault == 0 && SameAssignKey(node->entry, base)) return true;
    }
    return false;
}

}  // namespace

bool InputOverrideSet::Merge(const CResInputCtrl* mapping, const INPUT_CMD_INFO* playerEntries,
                             uint32_t n, uint8_t newAllocatorId) {
    if (mapping == nullptr) return false;
    if (playerEntries == nullptr) n = 0;
    const INPUT_CTRL_DATA* data = mapping->GetData();
    const INPUT_CMD_INFO* base = data != nullptr ? data->commands : nullptr;
    uint32_t baseCount = base != nullptr ? data->commandCount : 0;
    uint64_t mask = data != nullptr ? data->groupMask : 0;
    int32_t order = data != nullptr ? data->priority : 0;
    if (entries != nullptr) {
        if (sourceId != mapping->GetNameHash()) return false;
        base = entries;
        baseCount = count;
        mask = groupMask;
        order = priority;
    }

    // Every player entry becomes at most one node (its key pair is expanded once) and every base
    // entry at most one default node, so one temporary block holds all the nodes of the merge
    // and freeing it frees them at once.
    const uint64_t nodeBound = uint64_t{baseCount} + n;
    InputMergeNode* nodes = nullptr;
    if (nodeBound != 0) {
        nodes = static_cast<InputMergeNode*>(
            AllocateFromAllocator(nodeBound * sizeof(InputMergeNode), kAreaTemporary, {16, 0}));
        if (nodes == nullptr) return false;  // nothing touched yet
    }
    InputMergeList& list = GetInputMergeList();
    list.Reset();
    uint64_t used = 0;
    for (uint32_t b = 0; b < baseCount; ++b) {
        if (MergeListHasPlayerNode(list, base[b])) continue;
        bool matched = false;
        for (uint32_t p = 0; p < n; ++p) {
            if (!SameAssignKey(playerEntries[p], base[b])) continue;
            InputMergeNode* node = &nodes[used++];
            list.AppendCleared(node);
            node->entry = playerEntries[p];
            node->entry.actionBit = base[b].actionBit;
            node->isDefault = 0;
            matched = true;
        }
        if (!matched) {
            InputMergeNode* node = &nodes[used++];
            list.AppendCleared(node);
            node->entry = base[b];
            node->isDefault = 1;
        }
    }

    Release();
    bool ok = false;
    if (list.count != 0) {
        auto* merged = static_cast<INPUT_CMD_INFO*>(AllocateFromAllocator(
            uint64_t{list.count} * sizeof(INPUT_CMD_INFO), newAllocatorId, {16, 0}));
        if (merged != nullptr) {
            allocatorId = newAllocatorId;
            count = list.count;
            entries = merged;
            uint32_t i = 0;
            while (InputMergeNode* node = list.first) {
                merged[i++] = node->entry;
                list.Unlink(node);
            }
            built = 1;
            groupMask = mask;
            priority = order;
            sourceId = mapping->GetNameHash();
            ok = true;
        }
    }
    list.Reset();
    if (nodes != nullptr) FreeToAllocator(nodes, kAreaTemporary);
    return ok;
}

InputOverrideSet* CInputOverrideManager::FindInputOverride(uint32_t id) const {
    for (InputOverrideSet* set = GetInputOverrideSetList().first; set != nullptr; set = set->next) {
        if (set->sourceId == id) return set;
    }
    return nullptr;
}

void CInputOverrideManager::DestroySet(InputOverrideSet* set) {
    set->Release();
    GetInputOverrideSetList().Unlink(set);
    set->~InputOverrideSet();
    FreeToAllocator(set, m_allocatorId);  // nothing is freed when bit 7 is set
}

InputOverrideSet* CInputOverrideManager::ApplyInputOverride(const CResInputCtrl* mapping,
                                                            const INPUT_CMD_INFO* entries,
                                                            uint32_t count) {
    if (mapping == nullptr) return nullptr;
    InputOverrideSet* set = FindInputOverride(mapping->GetNameHash());
    if (set == nullptr) {
        void* memory = AllocateFromAllocator(sizeof(InputOverrideSet), m_allocatorId, {16, 0});
        if (memory == nullptr) return nullptr;
        set = ::new (memory) InputOverrideSet();
    }
    if (!set->Merge(mapping, entries, count, m_allocatorId)) {
        DestroySet(set);
        return nullptr;
    }
    return set;
}

void CInputOverrideManager::RemoveInputOverride(uint32_t id) {
    if (InputOverrideSet* set = FindInputOverride(id)) DestroySet(set);
}

void CInputOverrideManager::RemoveAllInputOverrides() {
    while (InputOverrideSet* set = GetInputOverrideSetList().first) DestroySet(set);
}

CInputOverrideManager& GetInputOverrideManager() {
    static CInputOverrideManager manager;
    return manager;
}

}  // namespace varo
