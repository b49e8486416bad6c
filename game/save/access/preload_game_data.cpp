// The preload reads of the game data (see preload_game_data.h). Paths are written only whole,
// into the manager's buffers of varo::kPreLoadPathCapacity bytes.
#include "game/save/access/preload_game_data.h"

#include "game/data/chara/chara_model_tables.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_file_names.h"

namespace vesk {

// Answers the preload manager from the loaded tables at call time, so an answer can change once a
// table is loaded and nothing is cached between calls. An id becomes model ids first, and each
// model id then becomes a name under the folder prefix, while motion, object and map paths are
// built straight from the id. The strings handed back by pointer belong to the tables and are not
// copied. The assertion ties the manager's path size to the limit of the character path builders
// that fill its buffers.
static_assert(varo::kPreLoadPathCapacity <= kCharaPathCapacity);

// The model table is asked first, so an id found there never reaches the character lookup. On
// false the output array is left untouched.
bool CPreLoadGameData::GetModelIds(uint32_t id, uint32_t outModelIds[2]) {
    if (id == 0) return false;
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    if (models != nullptr && models->FindModel(id) != nullptr) {
        outModelIds[0] = outModelIds[1] = id;
        return true;
    }
    uint32_t parts[4];
    GetCharaLookParts(parts, id);
    // One empty look part is accepted: parts 0 and 7 give true with a 0 in the first slot, so
    // callers must expect a 0 id in either slot.
    if (parts[0] == 0 && parts[1] == 0) return false;
    outModelIds[0] = parts[0];
    outModelIds[1] = parts[1];
    return true;
}

bool CPreLoadGameData::IsModelTableReady() {
    return LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel) != nullptr;
}

// Falls back to an empty string rather than null, so the result can be joined to a name without a
// test, unlike GetModelName, which gives null for an unknown model.
const char* CPreLoadGameData::GetModelFolderPrefix() {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    return models != nullptr && models->m_pBasePath != nullptr ? models->m_pBasePath : "";
}

const char* CPreLoadGameData::GetModelName(uint32_t modelId) {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    const CharaModelRecord* model = models != nullptr ? models->FindModel(modelId) : nullptr;
    return model != nullptr ? model->fileName : nullptr;
}

// The index chooses the look part, 0 or 1, in the same order as the slots filled by GetModelIds;
// anything higher is refused before a builder runs.
bool CPreLoadGameData::GetExtraModelPath(uint32_t id, uint32_t index, uint32_t kind, char* out) {
    if (out == nullptr || index > 1) return false;
    switch (kind) {
        case 0: return BuildCharaBaseMotionFileName(out, varo::kPreLoadPathCapacity, id, index);
        case 1: return BuildCharaSubMotionFileName(out, varo::kPreLoadPathCapacity, id, index, 0);
        default: return false;
    }
}

bool CPreLoadGameData::GetObjectPath(uint32_t id, char* out) {
    return out != nullptr && id != 0 && BuildCharaModelFileName(out, varo::kPreLoadPathCapacity, id);
}

// Both outputs are written only when the map record exists; on false they keep what the caller had
// in them.
bool CPreLoadGameData::FindPreLoadPath(uint32_t id, const char** outPath, const char** outSuffix) {
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMapRecord(id) : nullptr;
    if (map == nullptr) return false;
    *outPath = map->basePath;
    *outSuffix = map->objectFile;
    return true;
}

CPreLoadGameData& GetPreLoadGameData() {
    static CPreLoadGameData data;
    return data;
}

}  // namespace vesk
