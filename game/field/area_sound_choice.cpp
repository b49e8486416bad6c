// What the place asks of the music and the ambient sound: the current map's id and the records
// of the map sound tables, answered for the game sound manager below this module.
#include "game/data/maps/map_sound_config.h"
#include "game/map/map_sound_regions.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/game_system_global_param.h"

namespace vesk {
namespace area_sound_choice_detail {

class FieldAreaSoundChoice final : public IAreaSoundChoice {
public:
    // No play state keeps a special music id yet: battles choose their music outright.
    uint32_t GetSpecialMusicId() const override { return 0; }
    uint32_t GetMapSoundId() const override {
        const CScnGameWorld* world = GetScnGameWorld();
        return world != nullptr ? world->GetWorldMapId() : 0;
    }
    bool FindRecordCue(uint32_t kind, uint32_t id, uint32_t* cue) const override {
        static constexpr uint32_t kLists[3] = {GDSMapSoundConfig::kMapBgm, GDSMapSoundConfig::kMapSurround,
                                               GDSMapSoundConfig::kBattleBgm};
        const GDSMapSoundConfig* sounds = LoadedGameTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
        if (kind >= 3 || id == 0 || sounds == nullptr) return false;
        // The map's music gives way to the music of the sound region the leader stands in.
        if (kind == 0 && id == GetMapSoundId()) {
            if (const MapSoundEntry* place = FirstEnabledEntry(GetMapSoundAreaRecord())) {
                *cue = static_cast<uint32_t>(place->sound);
                return true;
            }
        }
        const MapSoundEntry* entry = FirstEnabledEntry(sounds->FindMapSoundRecord(kLists[kind], id));
        if (entry == nullptr) return false;
        *cue = static_cast<uint32_t>(entry->sound);
        return true;
    }
    // Neither the sound areas nor the maps name an ambient set yet.
    bool FindAmbientSet(uint32_t*, float*) const override { return false; }
    float GetAmbientFadeTime() const override { return GetGameSystemGlobalParam().surFadeTime; }
};

const FieldAreaSoundChoice g_areaSoundChoice;
const SeamLink<IAreaSoundChoice> g_areaSoundChoiceLink(g_areaSoundChoice);

}  // namespace area_sound_choice_detail
}  // namespace vesk
