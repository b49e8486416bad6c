// The effect definition and environment effect set lookups.
#include "game/data/access/effect_queries.h"

#include "game/data/access/loaded_table_internal.h"
#include "game/data/eff_map_env_config.h"
#include "game/data/effect_define_config.h"

namespace vesk {

// Finds effect definitions and environment effect sets in their loaded tables and gives null when
// the table or the record is missing.
const EffectDefineRecord* FindEffectConfigRecord(uint32_t effectId) {
    const auto* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    return table != nullptr ? table->FindEffectFile(effectId) : nullptr;
}

bool IsEffectRandomStart(const EffectDefineRecord* record) {
    return record != nullptr && record->values[0] != 0;
}

const EnvChaseRecord* FindEnvEffectSet(uint32_t setId) {
    const auto* table = LoadedGameTable<GDSEffMapEnv>(GameDataSlot::EffMapEnv);
    if (table == nullptr || setId == 0) return nullptr;
    const int32_t position = table->FindEnvChasePosition(setId);
    // A negative position means the set is unknown. The sign has to be tested before the cast,
    // which would turn -1 into 65535.
    return position >= 0 ? table->GetEnvChaseAt(static_cast<uint16_t>(position)) : nullptr;
}

}  // namespace vesk
