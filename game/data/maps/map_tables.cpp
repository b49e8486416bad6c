// The smaller map tables' installs and queries. Positions read from records are checked against
// the list they name; bisection never reads outside a position array.
#include "game/data/maps/map_tables.h"

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Map preloads -------------------------------------------------------------------------------

bool GDSMapPreLoadConfig::PreloadMapFiles(const uint32_t& id, const varo::TextTagArgs* tags) const {
    const MapPreLoadRecord* record = FindPreLoad(id);
    if (record == nullptr) return false;
    if (record->paths == nullptr) return true;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    for (int32_t i = 0; i < record->pathCount; ++i) {
        char path[256];
        path[0] = '\0';
        if (varo::ExpandPathTemplate(path, sizeof(path), record->paths[i], tags)) files.PreloadFile(path);
    }
    return true;
}

// ---- Labyrinth tables ---------------------------------------------------------------------------

}  // namespace vesk
