// InputConfig: the walk of the configuration image over the input tag table, the record array,
// the release of everything the readers built, and the start-up's resources.
#include "engine/input/input_config.h"

#include "engine/config/cfg_reader.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"

namespace varo {

// Works in two stages. The tag readers first build a chain of controls inside the result, which
// reaches them as the reader's user data; the chain is then flattened into one record array sized
// by the number of controls opened.
uint32_t InputConfig::Load(InputConfigResult* result, const void* image, uint32_t size) {
    if (result == nullptr) return 0;
    // Lets a result be reused, but Free follows its pointers, so it must have been initialised.
    Free(result);
    if (image == nullptr || size == 0) return 0;

    CfgBinReader reader;
    if (!reader.SetTagTable(GetInputCtrlTagTable())) return 0;
    reader.SetUserData(result);
    reader.Open(image, size);
    if (reader.IsBinary()) {
        if (reader.GetEntryCount() == 0) return 0;
        // The body is empty because the tag table's readers do the work during ReadNext.
        while (reader.ReadNext(true) != nullptr) {
        }
    } else if (!reader.ParseText()) {
        return 0;
    }

    if (result->readCount == 0) return 0;
    auto* records = static_cast<INPUT_CTRL_RECORD*>(AllocateZeroedFromAllocator(
        uint64_t{result->readCount} * sizeof(INPUT_CTRL_RECORD), kInputConfigAreaId, {alignof(INPUT_CTRL_RECORD), 0}));
    if (records == nullptr) return 0;
    uint32_t i = 0;
    // Both limits are tested, so neither a short chain nor a small array is overrun; the count is
    // what was really copied.
    for (const InputConfigControl* c = result->first; c != nullptr && i < result->readCount; c = c->next, ++i) {
        // The record borrows the control's command array, so it is valid only until Free.
        records[i] = {c->nameHash, c->groupMask, c->priority, c->commandCount, c->commands};
    }
    result->controls = records;
    result->count = i;
    return i;
}

void InputConfig::Free(InputConfigResult* result) {
    if (result == nullptr) return;
    for (InputConfigControl* c = result->first; c != nullptr;) {
        // The link is read before the node holding it is freed.
        InputConfigControl* next = c->next;
        for (InputConfigCommandNode* n = c->head; n != nullptr;) {
            InputConfigCommandNode* following = n->next;
            FreeToAllocator(n, kInputConfigAreaId);
            n = following;
        }
        if (c->commands != nullptr) FreeToAllocator(c->commands, kInputConfigAreaId);
        FreeToAllocator(c, kInputConfigAreaId);
        c = next;
    }
    if (result->controls != nullptr) FreeToAllocator(result->controls, kInputConfigAreaId);
    *result = InputConfigResult{};
}

uint32_t CreateInputControlResources(const void* image, uint32_t size) {
    InputConfigResult result;
    const uint32_t count = InputConfig::Load(&result, image, size);
    TResList<CResInputCtrl>* list = TResListRegistry<CResInputCtrl>::GetCurrentList();
    uint32_t set = 0;
    // Without a current list nothing is set, but the parsed result is still freed below.
    for (uint32_t i = 0; i < count && list != nullptr; ++i) {
        CResInputCtrl* resource = list->FindOrAdd(result.controls[i].nameHash);
        if (resource == nullptr) continue;  // a full list: the control is skipped
        if (!resource->SetData(result.controls[i])) continue;
        // The reference is added only once the data has been accepted.
        resource->AddRef();
        ++set;
    }
    // Has to follow the loop, because the records passed to SetData point into the memory freed
    // here.
    InputConfig::Free(&result);
    return set;
}

}  // namespace varo
