// CResInputCtrl: an input mapping resource, the binding of named actions to device inputs
// through fixed-size assignment entries. An entry is identified by its key pair {action hash,
// second key}; its bit number names the action's bit in an input control's state mask. The
// mapping's entries are never edited in place: player assignments go into override sets.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

struct INPUT_ASSIGN_ENTRY {
    uint32_t actionHash;
    uint32_t key;  // second key of the entry's identity (the device input it binds)
    uint8_t bit;  // the action's bit in the control's state mask (taken modulo 64)
    uint8_t reserved[7];
};
static_assert(sizeof(INPUT_ASSIGN_ENTRY) == 16);

// The mapping's data record as loaded.
struct INPUT_CTRL_DATA {
    uintptr_t reference;
    uint32_t tag;
    uint32_t entryCount;
    const INPUT_ASSIGN_ENTRY* entries;
};

// A resource of the input-mapping list (keyed by its name hash); the data it points at belongs
// to the loader of the mapping file.
class CResInputCtrl : public CResBase {
public:
    CResInputCtrl() = default;
    CResInputCtrl(uint32_t id, const INPUT_CTRL_DATA& data) : m_id(id), m_data(data) {}

    void Release() override { m_data = INPUT_CTRL_DATA{}; }
    bool IsLoaded() const override { return m_data.entries != nullptr; }
    uint32_t GetHeaderWord() const override { return m_data.tag; }
    uint32_t GetDataSize() const override {
        return static_cast<uint32_t>(m_data.entryCount * sizeof(INPUT_ASSIGN_ENTRY));
    }

    uint32_t GetId() const { return m_id; }
    const INPUT_CTRL_DATA& GetData() const { return m_data; }
    void SetData(uint32_t id, const INPUT_CTRL_DATA& data) {
        m_id = id;
        m_data = data;
    }

private:
    uint32_t m_id = 0;
    INPUT_CTRL_DATA m_data{};
};

}  // namespace varo
