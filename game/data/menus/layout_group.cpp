// Layout group lookup over the game data's two layout tables.
#include "game/data/menus/layout_group.h"

namespace vesk {

namespace layout_group_detail {
struct LayoutTable {
    const LAYOUT_GROUP_ENTRY* rows = nullptr;
    uint32_t count = 0;
};
LayoutTable g_layoutTables[2];
}  // namespace layout_group_detail

void SetLayoutGroupTables(const LAYOUT_GROUP_ENTRY* first, uint32_t firstCount,
                          const LAYOUT_GROUP_ENTRY* second, uint32_t secondCount) {
    layout_group_detail::g_layoutTables[0] = {first, first != nullptr ? firstCount : 0};
    layout_group_detail::g_layoutTables[1] = {second, second != nullptr ? secondCount : 0};
}

const LAYOUT_GROUP* FindLayoutGroup(int32_t groupId) {
    for (const layout_group_detail::LayoutTable& table : layout_group_detail::g_layoutTables) {
        for (uint32_t i = 0; i < table.count; ++i) {
            if (table.rows[i].groupId == groupId) return &table.rows[i].group;
        }
    }
    return nullptr;
}

}  // namespace vesk
