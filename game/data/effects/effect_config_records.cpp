// The effect manager's lookups of effect files and groups, answered from the effect configuration
// table (see IEffectConfigRecords in game/effect/game_effect_manager.h).
#include "game/data/effects/effect_define_config.h"
#include "game/data/loaded_table.h"
#include "game/effect/game_effect_manager.h"
#include "game/system/seam.h"

namespace vesk {
namespace effect_config_records_detail {

// Holds no state of its own: both queries fetch the loaded table again, so a released or replaced
// table is noticed at the next call, and a missing table answers like an unknown id.
class CEffectConfigRecords final : public IEffectConfigRecords {
public:
    bool FindEffectFile(uint32_t effectId, char* path, uint32_t capacity, uint32_t animationIds[3]) const override {
        const auto* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        const EffectDefineRecord* record = table != nullptr ? table->FindEffectFile(effectId) : nullptr;
        // A non-null record proves that the table is there too, so the path call needs no test of
        // its own. The animation ids are written after both steps succeed; on false they stay
        // untouched.
        if (record == nullptr || !table->BuildEffectFilePath(path, capacity, effectId)) return false;
        for (uint32_t i = 0; i < 3; ++i) animationIds[i] = static_cast<uint32_t>(record->values[i]);
        return true;
    }
    const uint32_t* FindEffectGroup(uint32_t groupId, uint32_t* count) const override {
        const auto* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        const EffectGroupRecord* group = table != nullptr ? table->FindGroup(groupId) : nullptr;
        // An empty group can still return a non-null pointer with count 0, so callers go by the
        // count. The values belong to the table.
        if (count != nullptr) *count = group != nullptr && group->data.count > 0 ? static_cast<uint32_t>(group->data.count) : 0;
        return group != nullptr ? group->data.values : nullptr;
    }
};

const CEffectConfigRecords g_effectConfigRecords;
const SeamLink<IEffectConfigRecords> g_effectConfigRecordsLink(g_effectConfigRecords);

}  // namespace effect_config_records_detail
}  // namespace vesk
