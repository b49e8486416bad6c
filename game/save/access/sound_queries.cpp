// Sound choices over the root's sound tables.
#include "game/save/access/sound_queries.h"

#include "game/data/effect_config.h"
#include "game/data/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/map_sound_config.h"

namespace vesk {
namespace sound_queries_detail {

const GDSMapSoundConfig* MapSounds() {
    return LoadedGameTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
}

}  // namespace sound_queries_detail

const MapSoundEntry* FirstEnabledEntry(const MapSoundRecord* record) {
    return MapSoundRecord::FirstEnabledEntry(record);
}

const MapSoundEntry* FirstEnabledEntryOf(const MapSoundEntry* entries, uint32_t count) {
    if (entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (EvaluateCondition(entries[i].condition)) return entries + i;
    }
    return nullptr;
}

const MapSoundEntry* SelectMapSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectMapSoundEntry(mapId) : nullptr;
}
const MapSoundEntry* SelectAmbientSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectAmbientSoundEntry(mapId) : nullptr;
}
const MapSoundEntry* SelectBattleSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectBattleSoundEntry(mapId) : nullptr;
}

const GDSMotionSoundConfig* GetMotionSeTable(uint32_t kind) {
    static constexpr GameDataSlot kSlots[4] = {GameDataSlot::CharaMotionSEConfig, GameDataSlot::EffectMotionSEConfig,
                                               GameDataSlot::MenuMotionSEConfig, GameDataSlot::StatusEffMotionSEConfig};
    const GameDataRoot* root = GetGameDataRoot();
    return kind < 4 && root != nullptr ? root->GetTable<GDSMotionSoundConfig>(kSlots[kind]) : nullptr;
}

const MotionSoundModel* FindMotionSeRecord(uint32_t kind, uint32_t modelNameHash) {
    const GDSMotionSoundConfig* table = GetMotionSeTable(kind);
    const MotionSoundModel* model = table != nullptr ? table->FindModel(modelNameHash) : nullptr;
    if (model == nullptr || model->alias == 0) return model;
    return table->FindModel(model->alias);
}

}  // namespace vesk
