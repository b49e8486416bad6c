// Held function calls: adding, refreshing and the per-frame walk, and the published list.
#include "game/system/hold_func.h"

namespace vesk {
namespace hold_func_detail {
HoldFuncList g_staticHoldFuncList;
// Null until SetupHoldFuncList or SetHoldFuncList publishes a list; until then AddHoldFunc on it
// answers 0 and the walk does nothing.
HoldFuncList* g_holdFuncList = nullptr;
}  // namespace hold_func_detail

HOLD_FUNC_REQUEST MakeHoldFuncRequest(uint32_t holdKey) {
    HOLD_FUNC_REQUEST request;
    for (varo::ScriptValue& argument : request.arguments) argument = varo::ScriptValue::None();
    request.holdKey = holdKey;
    return request;
}

bool CreateHoldFuncList(HoldFuncList* list, uint32_t capacity) {
    if (list == nullptr) return true;
    list->SetEqualKeyFirst(false);
    list->Create(kHoldFuncArea, capacity, true);
    return true;
}

uint32_t AddHoldFunc(HoldFuncList* list, const HOLD_FUNC_REQUEST& request) {
    if (list == nullptr || list->GetFreeCount() == 0) return 0;
    const uint16_t count = request.argumentCount;
    if (count > HOLD_FUNC_INFO::kArgumentCount) return 0;  // more than an entry holds: refused
    // For a key already held, the request's own start, update and release are ignored: the entry
    // keeps the callbacks of its first issue.
    if (HOLD_FUNC_INFO* entry = FindHoldFunc(*list, request.holdKey)) {
        // The update callback sees the new arguments before they are stored.
        if (entry->update != nullptr) entry->update(entry->holdKey, request.arguments, count);
        // Places past the new count keep their older values, but callbacks get argumentCount with
        // the array: going from 3 arguments to 1 leaves two stale values outside the count.
        for (uint16_t i = 0; i < count; ++i) entry->arguments[i] = request.arguments[i];
        entry->argumentCount = count;
        entry->held = 1;
        return entry->holdKey;
    }
    HOLD_FUNC_INFO entry;
    entry.update = request.update;
    entry.release = request.release;
    for (uint16_t i = 0; i < count; ++i) entry.arguments[i] = request.arguments[i];
    entry.argumentCount = count;
    entry.holdKey = request.holdKey;
    entry.held = 1;
    if (list->CopyInsert(entry) == nullptr) return 0;
    // Start runs only once the entry is in the list, so a failed insert returns 0 without starting
    // an effect that no entry would release.
    if (request.start != nullptr) request.start(request.holdKey, request.arguments, count);
    return request.holdKey;
}

void UpdateHoldFuncs(HoldFuncList* list) {
    if (list == nullptr || !list->IsCreated()) return;
    varo::ListNode* node = list->GetHeadNode();
    while (node != nullptr) {
        varo::ListNode* const next = list->GetNextNode(node);  // taken before the entry may go
        HOLD_FUNC_INFO* entry = list->GetElement(node);
        // A key issued once has held 1; the next walk lowers it to 0 and the walk after that
        // releases it, unless AddHoldFunc has set it back to 1 in between.
        if (entry->held == 1) {
            entry->held = 0;
        } else if (entry->release != nullptr) {
            // The callback reads its arguments from the entry itself, so it has to run before the
            // node is removed.
            entry->release(entry->holdKey, entry->arguments, entry->argumentCount);
            list->Remove(node);
        }
        node = next;
    }
}

HoldFuncList& GetStaticHoldFuncList() {
    return hold_func_detail::g_staticHoldFuncList;
}

HoldFuncList* GetHoldFuncList() {
    return hold_func_detail::g_holdFuncList;
}

HoldFuncList* SetHoldFuncList(HoldFuncList* list) {
    HoldFuncList* const previous = hold_func_detail::g_holdFuncList;
    hold_func_detail::g_holdFuncList = list;
    return previous;
}

void SetupHoldFuncList(uint32_t configValue) {
    // Only the low 16 bits count: 0x10040 gives a capacity of 64, while 0x10000 gives 0, so no
    // list is created although the pointer is still published.
    const uint32_t capacity = configValue & 0xFFFFu;
    if (capacity != 0) CreateHoldFuncList(&hold_func_detail::g_staticHoldFuncList, capacity);
    hold_func_detail::g_holdFuncList = &hold_func_detail::g_staticHoldFuncList;
}

void ReleaseHoldFuncList() {
    if (hold_func_detail::g_holdFuncList != nullptr) hold_func_detail::g_holdFuncList->Release();
}

bool HoldFuncManagerPreUpdate(varo::CComponentType*, uint32_t phase) {
    // The phase is compared as a whole value, not tested as a bit, so 0x3 would not start the
    // walk.
    if (phase == 0x2) UpdateHoldFuncs(hold_func_detail::g_holdFuncList);
    return true;
}

}  // namespace vesk
