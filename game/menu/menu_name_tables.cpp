// The menu name tables' rows, written in their builders' order.
#include "game/menu/menu_name_tables.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace menu_name_tables_detail {
using Row = varo::NameNumberRow<uint32_t>;

// The ids run in groups with gaps, such as 0x10206 followed by 0x10250, so an id can't be worked
// out from a row's position. A new row needs kMenuEventNameCount raised with it: too small a count
// does not compile, and too large a one leaves zero rows at the end that a search for hash 0 would
// match.
constexpr Row kMenuEventRows[kMenuEventNameCount] = {
    {"MEV_SYS_SETUP_MENU"_h, 0x10000},         {"MEV_SYS_END_MENU"_h, 0x10001},
    {"MEV_SYS_SUSPEND_MENU"_h, 0x10002},       {"MEV_SYS_RESUME_MENU"_h, 0x10003},
    {"MEV_SYS_OPEN_MENU"_h, 0x10004},          {"MEV_SYS_CLOSE_MENU"_h, 0x10005},
    {"MEV_SYS_INPUT_CMND"_h, 0x10100},         {"MEV_SYS_INPUT_FOCUS"_h, 0x10101},
    {"MEV_SYS_DECIDE_FOCUS"_h, 0x10102},       {"MEV_SYS_CHANGE_FOCUS"_h, 0x10103},
    {"MEV_SYS_CHANGE_CTRL_FOCUS"_h, 0x10104},  {"MEV_SYS_DECIDE_SUB_FOCUS"_h, 0x10105},
    {"MEV_SYS_CHANGE_LAYER_GROUP"_h, 0x10106}, {"MEV_SYS_FUNCTION"_h, 0x10107},
    {"MEV_SYS_SETUP_LAYER"_h, 0x10200},        {"MEV_SYS_OPEN_LAYER"_h, 0x10201},
    {"MEV_SYS_CLOSE_LAYER"_h, 0x10202},        {"MEV_SYS_ACTIVE_LAYER"_h, 0x10203},
    {"MEV_SYS_DEACTIVE_LAYER"_h, 0x10204},     {"MEV_SYS_OPEN_END_LAYER"_h, 0x10205},
    {"MEV_SYS_CLOSE_END_LAYER"_h, 0x10206},    {"MEV_SYS_UPDATE_LAYER"_h, 0x10250},
    {"MEV_SYS_LIST_CTRL_MENU"_h, 0x10280},     {"MEV_SYS_PRELOAD_CTRL"_h, 0x10300},
    {"MEV_SYS_PRELOAD_FOCUS"_h, 0x10301},
};
// Here the numbers do equal the row positions, 0 to 3, but lookups read the number stored in the
// row, so reordering the rows would not change a result.
constexpr Row kListCommandRows[kListCommandNameCount] = {
    {"LIST_CMD_SETUP_END"_h, 0},
    {"LIST_CMD_UPDATE_INDEX"_h, 1},
    {"LIST_CMD_ENTER"_h, 2},
    {"LIST_CMD_DECIDE"_h, 3},
};
// Name and value are the same hash in each row, so finding a row tells only that the name is a
// known command.
constexpr Row kInputCommandRows[kInputCommandNameCount] = {
    {"CMD_ENTER"_h, "CMD_ENTER"_h},
    {"CMD_BACK"_h, "CMD_BACK"_h},
    {"CMD_CANCEL"_h, "CMD_CANCEL"_h},
    {"CMD_FUNCTION"_h, "CMD_FUNCTION"_h},
    {"CMD_SUB_ENTER"_h, "CMD_SUB_ENTER"_h},
    {"CMD_FCS_NEXT"_h, "CMD_FCS_NEXT"_h},
    {"CMD_FCS_BACK"_h, "CMD_FCS_BACK"_h},
    {"CMD_FCS_PAGE_NEXT"_h, "CMD_FCS_PAGE_NEXT"_h},
    {"CMD_FCS_PAGE_BACK"_h, "CMD_FCS_PAGE_BACK"_h},
    {"CMD_FCS_CHANGE"_h, "CMD_FCS_CHANGE"_h},
    {"CMD_FCS_CTRL_CHANGE"_h, "CMD_FCS_CTRL_CHANGE"_h},
    {"CMD_MOUSE_MOVE"_h, "CMD_MOUSE_MOVE"_h},
    {"CMD_MOUSE_L_ON"_h, "CMD_MOUSE_L_ON"_h},
    {"CMD_MOUSE_L_DOWN"_h, "CMD_MOUSE_L_DOWN"_h},
    {"CMD_MOUSE_L_UP"_h, "CMD_MOUSE_L_UP"_h},
    {"CMD_MOUSE_WHEEL_UP"_h, "CMD_MOUSE_WHEEL_UP"_h},
    {"CMD_MOUSE_WHEEL_DOWN"_h, "CMD_MOUSE_WHEEL_DOWN"_h},
};
}  // namespace menu_name_tables_detail

// The pointer carries no length; a caller walking the rows must stop at kMenuEventNameCount, and
// likewise at the matching count for the two tables below.
const varo::NameNumberRow<uint32_t>* GetMenuEventNames() {
    return menu_name_tables_detail::kMenuEventRows;
}
const varo::NameNumberRow<uint32_t>* GetListCommandNames() {
    return menu_name_tables_detail::kListCommandRows;
}
const varo::NameNumberRow<uint32_t>* GetInputCommandNames() {
    return menu_name_tables_detail::kInputCommandRows;
}

// The rows are not sorted by hash, so the search has to be linear; a binary search would miss
// names.
uint32_t FindMenuEventId(uint32_t nameHash, uint32_t fallback) {
    const auto* row =
        varo::FindNameRowLinear(menu_name_tables_detail::kMenuEventRows, kMenuEventNameCount, nameHash);
    return row != nullptr ? row->number : fallback;
}
// 0 is a real result here (LIST_CMD_SETUP_END), so a caller that must notice an unknown name needs
// a fallback outside 0 to 3.
uint32_t FindListCommandNumber(uint32_t nameHash, uint32_t fallback) {
    const auto* row =
        varo::FindNameRowLinear(menu_name_tables_detail::kListCommandRows, kListCommandNameCount, nameHash);
    return row != nullptr ? row->number : fallback;
}
// A hash of 0 is turned away before the search, so it is never taken for a command.
bool IsInputCommandName(uint32_t nameHash) {
    return nameHash != 0 && varo::FindNameRowLinear(menu_name_tables_detail::kInputCommandRows,
                                                    kInputCommandNameCount, nameHash) != nullptr;
}

}  // namespace vesk
