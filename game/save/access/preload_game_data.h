// The game data preloading reads, over the model table ("CharaModel"), the character tables and
// the map table ("MapConfig"). A model id stands for its own model in both model slots; a
// character id gives the model ids of its first two look parts, whose motion files are the extra
// paths loaded into them. A map id's preload path is its base folder and object file. Every
// answer is "none" while a table is not loaded. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/preload_manager.h"

namespace vesk {

class CPreLoadGameData final : public varo::IPreLoadGameData {
public:
    bool GetModelIds(uint32_t id, uint32_t outModelIds[2]) override;
    bool IsModelTableReady() override;
    const char* GetModelFolderPrefix() override;
    const char* GetModelName(uint32_t modelId) override;
    // Kind 0: the look part's base motion file; kind 1: its first sub-motion file.
    bool GetExtraModelPath(uint32_t id, uint32_t index, uint32_t kind, char* out) override;
    // The model file of the id in the model table.
    bool GetObjectPath(uint32_t id, char* out) override;
    bool FindPreLoadPath(uint32_t id, const char** outPath, const char** outSuffix) override;
};

// The one the game hands the preload manager.
CPreLoadGameData& GetPreLoadGameData();

}  // namespace vesk
