// CInputCtrl: action tests over the mapping or its built override set.
#include "engine/input/input_ctrl.h"

#include "engine/input/input_override.h"
#include "engine/input/res_input_ctrl.h"

namespace varo {

bool CInputCtrl::IsActionOn(uint32_t actionHash) const {
    const INPUT_ASSIGN_ENTRY* entries = nullptr;
    uint32_t count = 0;
    if (m_override != nullptr && m_override->built) {
        entries = m_override->entries;
        count = m_override->count;
    } else if (m_mapping != nullptr) {
        entries = m_mapping->GetData().entries;
        count = m_mapping->GetData().entryCount;
    }
    if (entries == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].actionHash == actionHash && (m_stateMask >> (entries[i].bit & 63u)) & 1u) return true;
    }
    return false;
}

}  // namespace varo
