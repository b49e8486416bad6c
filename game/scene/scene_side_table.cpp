// The scene side table's static instance, constant-initialised before the main code.
#include "game/scene/scene_side_table.h"

namespace vesk {
namespace scene_side_table_detail {
constinit CSceneSideTable g_sceneSideTable;
}  // namespace scene_side_table_detail

void CSceneSideTable::Clear() {
    for (SceneSideEntry& entry : m_entries) entry = SceneSideEntry{};
    for (void*& pointer : m_pointers) pointer = nullptr;
    m_count = 0;
}

CSceneSideTable& GetSceneSideTable() {
    return scene_side_table_detail::g_sceneSideTable;
}

}  // namespace vesk
