// Save manager request slots: construction and reset give the same bytes in every field.
#include "engine/save/save_manager.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"

namespace varo {

CSaveManager::RequestSlot::RequestSlot() {
    Reset();
}

void CSaveManager::RequestSlot::Reset() {
    requestId = 0;
    state = 0;
    kindFlags = 1;
    silent = 0;
    std::memset(inlineParam, 0, sizeof inlineParam);
    param = inlineParam;
    dialog = {};
    dialog.flags = 1;
    dialog.slotKind = 1;
    readBuffer = nullptr;
    dataSize = 0;
    storageHandle = 0;
    step = nullptr;
    std::memset(progress, 0, sizeof progress);
    // The file name and the listed names are one text area.
    std::memset(fileName, 0, sizeof fileName);
    std::memset(listedNames, 0, sizeof listedNames);
    listedNameCount = 0;
    result = {};
    loadOption = 1;
    runCount = 0;
}

int32_t CSaveManager::RequestSlot::GetResultCode() const {
    return result.code;
}

void CSaveManager::InitRequestSlots() {
    for (RequestSlot& slot : m_slots) slot.Reset();
}

void CSaveManager::ReleaseRequestSlot(uint32_t index) {
    RequestSlot* slot = GetRequestSlot(index);
    if (slot == nullptr) return;
    if (slot->readBuffer != nullptr) FreeToAllocator(slot->readBuffer, m_allocatorId);
    slot->readBuffer = nullptr;
    slot->Reset();
}

}  // namespace varo
