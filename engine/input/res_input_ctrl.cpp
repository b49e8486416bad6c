// CResInputCtrl: the control data block in one allocation.
#include "engine/input/res_input_ctrl.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// Owns the lifetime of one control's data block: SetData drops the old block, then copies header
// and commands into a new one that Release frees. FindCommand searches that copy in order.
void CResInputCtrl::Release() {
    if (m_data != nullptr && (m_allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(m_data, m_allocatorId);
    m_data = nullptr;
    m_dataSize = 0;
}

bool CResInputCtrl::SetData(const INPUT_CTRL_RECORD& record) {
    // Runs before the checks, so a failed call also loses the old data. The record's commands must
    // therefore not lie in this resource's own block.
    Release();
    if (record.commandCount != 0 && record.commands == nullptr) return false;
    // Set only after Release, which needs the old id to free the old block.
    m_allocatorId = kDataAllocatorId;
    const uint64_t size = sizeof(INPUT_CTRL_DATA) + uint64_t{record.commandCount} * sizeof(INPUT_CMD_INFO);
    // The size is computed in 64 bits but kept in the 32-bit m_dataSize.
    if (size > UINT32_MAX) return false;
    void* block = AllocateZeroedFromAllocator(size, m_allocatorId, {alignof(INPUT_CTRL_DATA), 0});
    if (block == nullptr) return false;  // left unloaded
    auto* data = ::new (block) INPUT_CTRL_DATA{};
    data->groupMask = record.groupMask;
    data->priority = record.priority;
    data->commandCount = record.commandCount;
    // Set even for 0 commands, so an empty control still counts as loaded.
    data->commands = reinterpret_cast<INPUT_CMD_INFO*>(data + 1);
    if (record.commandCount != 0)
        std::memcpy(data->commands, record.commands, size_t{record.commandCount} * sizeof(INPUT_CMD_INFO));
    m_data = data;
    m_dataSize = static_cast<uint32_t>(size);
    return true;
}

const INPUT_CMD_INFO* CResInputCtrl::FindCommand(uint32_t actionHash) const {
    if (m_data == nullptr || m_data->commands == nullptr) return nullptr;
    for (uint32_t i = 0; i < m_data->commandCount; ++i) {
        if (m_data->commands[i].actionHash == actionHash) return &m_data->commands[i];
    }
    return nullptr;
}

uint32_t GetResEntryCount(const CResInputCtrl* resource) {
    return resource != nullptr ? resource->GetCommandCount() : 0;
}

}  // namespace varo
