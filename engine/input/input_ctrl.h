// CInputCtrl: an input control reads its actions from its mapping, or from the mapping's
// override set once that set is built, against a 64-bit state mask of device bits.
#pragma once

#include <cstdint>

namespace varo {

class CResInputCtrl;
struct InputOverrideSet;

class CInputCtrl {
public:
    void SetMapping(const CResInputCtrl* mapping) { m_mapping = mapping; }
    const CResInputCtrl* GetMapping() const { return m_mapping; }
    void SetOverrideSet(const InputOverrideSet* set) { m_override = set; }
    const InputOverrideSet* GetOverrideSet() const { return m_override; }
    void SetStateMask(uint64_t mask) { m_stateMask = mask; }
    uint64_t GetStateMask() const { return m_stateMask; }

    // True when an entry of the built override set (else of the mapping) has the action's hash
    // and its bit is set in the state mask.
    bool IsActionOn(uint32_t actionHash) const;

private:
    const CResInputCtrl* m_mapping = nullptr;
    const InputOverrideSet* m_override = nullptr;
    uint64_t m_stateMask = 0;
};

}  // namespace varo
