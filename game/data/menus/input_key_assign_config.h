// GDSInputKeyAssign (root slot "InputKeyAssignConfig"): the game's alternative input layouts. Each
// key assignment names the input-control set it replaces and carries its own array of input
// commands, in the input layer's own command record, which the game hands to the input layer
// when it applies the assignment. Loaded in place (text form read too); the list keeps file order
// and lookups by id scan it.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/input/res_input_ctrl.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "INPUT_KEY_ASSIGN_INFO".
struct INPUT_KEY_ASSIGN_INFO {
    uint32_t id;  // 0 for an entry without its second value: never found
    uint32_t controlSet;
    uint32_t commandCount;
    varo::INPUT_CMD_INFO* commands;  // null until its command list is read
    static uint64_t GetKey(const INPUT_KEY_ASSIGN_INFO& r) { return r.id; }
};

class GDSInputKeyAssign final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSInputKeyAssign";

    ~GDSInputKeyAssign() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_assigns.Clear(); }
    // By id (a scan: the first in file order), 0 a key like any other; null while not loaded.
    const INPUT_KEY_ASSIGN_INFO* FindKeyAssign(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_assigns, key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<INPUT_KEY_ASSIGN_INFO> m_assigns;
};

bool LoadInputKeyAssign(GDSInputKeyAssign* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_CMD_BGN(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_CMD_END(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_END(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_PAD_INFO(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_KEYBOARD_INFO(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_MOUSE_INFO(varo::CParamCursor& cursor);
int32_t ReadInputKeyAssign_INPUT_ARIAS_NAME(varo::CParamCursor& cursor);

}  // namespace vesk
