// The effect definition and environment effect set lookups.
#include "game/save/access/effect_queries.h"

#include "game/data/effects/eff_map_env_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/loaded_table.h"

namespace vesk {

// Reads the effect and map environment tables, fetching them anew on each call, so a table that is
// not loaded simply gives no record or position.
const EffectDefineRecord* FindEffectConfigRecord(uint32_t effectId) {
    const auto* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    return table != nullptr ? table->FindEffectFile(effectId) : nullptr;
}

bool IsEffectRandomStart(const EffectDefineRecord* record) {
    return record != nullptr && record->values[0] != 0;
}

// Id 0 is turned away before the search, so it gives -1 whatever the table holds.
int32_t FindEnvEffectSetPosition(uint32_t setId) {
    const auto* table = LoadedGameTable<GDSEffMapEnv>(GameDataSlot::EffMapEnv);
    return table != nullptr && setId != 0 ? table->FindEnvChasePosition(setId) : -1;
}

// Goes through the position lookup to share its rules for id 0 and a missing table; -1 must not
// reach At.
const EnvChaseRecord* FindEnvEffectSet(uint32_t setId) {
    const int32_t position = FindEnvEffectSetPosition(setId);
    const auto* table = LoadedGameTable<GDSEffMapEnv>(GameDataSlot::EffMapEnv);
    return position >= 0 && table != nullptr ? table->m_chases.At(position) : nullptr;
}

}  // namespace vesk
