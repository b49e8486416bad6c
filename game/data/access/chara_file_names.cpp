// Character and model file names. Paths are formatted into work buffers first and copied out
// whole, so a caller's buffer never holds half a path.
#include "game/data/access/chara_file_names.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text_format.h"
#include "game/data/chara_config.h"
#include "game/data/effect_config.h"
#include "game/data/event_table_config.h"
#include "game/data/game_data_root.h"
#include "game/data/map_config.h"
#include "game/data/table_query.h"

namespace vesk {
namespace chara_file_names_detail {

// Folds three cases into one null: no data root, no table in the slot, or a table not yet loaded.
// Callers therefore test a single pointer before they query.
template <class T>
const T* LoadedTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Refuses rather than truncates: the longest text that fits is capacity - 1 characters, since the
// terminator is copied with it. On failure `out` is left untouched. `text` must not be null, as
// its length is taken first.
bool CopyWhole(char* out, uint32_t capacity, const char* text) {
    const size_t length = std::strlen(text);
    if (out == nullptr || length >= capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

}  // namespace chara_file_names_detail

using chara_file_names_detail::LoadedTable;

bool ReplaceExtensionWithMevbin(char* out, uint32_t capacity, const char* path) {
    static constexpr char kExtension[] = "mevbin";
    if (out == nullptr || path == nullptr) return false;
    const size_t length = std::strlen(path);
    size_t dot = 0;
    // Searches backwards for the last dot and stops at index 1, so a name that merely begins with
    // a dot counts as having no extension and `dot` stays 0.
    for (size_t i = length; i-- > 1;) {
        if (path[i] == '.') {
            dot = i;
            break;
        }
    }
    // sizeof(kExtension) is 7 with the terminator, so the result takes dot + 8 bytes. For
    // "a/b.mdl" the dot is at 3: a capacity of 11 passes (10 < 11) and 10 is refused.
    if (dot == 0 || dot + sizeof(kExtension) >= capacity) return false;
    // The dot itself is kept, and memmove lets `out` and `path` be the same buffer.
    std::memmove(out, path, dot + 1);
    std::memcpy(out + dot + 1, kExtension, sizeof(kExtension));
    return true;
}

bool BuildCharaModelFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    const GDSCharaModel* models = LoadedTable<GDSCharaModel>(GameDataSlot::CharaModel);
    return models != nullptr && models->BuildModelPath(out, capacity, modelId);
}

bool BuildModelEffectEventFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    const GDSCharaModel* models = LoadedTable<GDSCharaModel>(GameDataSlot::CharaModel);
    const GDSEffectConfig* effects = LoadedTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    const CharaModelRecord* model = models != nullptr ? models->FindModel(modelId) : nullptr;
    if (effects == nullptr || model == nullptr || model->fileName == nullptr) return false;
    const char* name = model->fileName;
    const size_t length = std::strlen(name);
    size_t start = 0;
    // The length test keeps length - 2 from wrapping below zero. Starting there skips a separator
    // at the very end, so the stem is not empty because of one. For "pc/ab.mdl" the scan starts at
    // 7, finds the slash at 2 and sets start to 3.
    if (length >= 3) {
        for (size_t i = length - 2; i >= 1; --i) {
            if (name[i] == '/' || name[i] == '\\') {
                start = i + 1;
                break;
            }
        }
    }
    // The zero fill and the 63 character limit keep the stem terminated; a longer name is cut.
    char stem[64] = {};
    std::strncpy(stem, name + start, sizeof(stem) - 1);
    // Cuts at the first dot, not the last, so "ab.c.mdl" gives "ab".
    if (char* dot = std::strchr(stem, '.')) *dot = '\0';
    char path[kCharaPathCapacity];
    return effects->BuildEventEffectPath(path, sizeof(path), stem) &&
           chara_file_names_detail::CopyWhole(out, capacity, path);
}

// The event file sits beside the model: same path, other extension. It fails when the model path
// cannot be built or has no extension to replace.
bool BuildModelMotionEventFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    char path[kCharaPathCapacity] = {};
    return BuildCharaModelFileName(path, sizeof(path), modelId) && ReplaceExtensionWithMevbin(out, capacity, path);
}

bool BuildCharaMotionFileNameOfMotion(char* out, uint32_t capacity, const uint32_t& motionId) {
    const GDSCharaMotion* motions = LoadedTable<GDSCharaMotion>(GameDataSlot::CharaMotion);
    return motions != nullptr && motions->BuildMotionSetPath(out, capacity, motionId, false);
}

bool BuildMotionEventFileName(char* out, uint32_t capacity, const uint32_t& motionId) {
    char path[kCharaPathCapacity] = {};
    return BuildCharaMotionFileNameOfMotion(path, sizeof(path), motionId) &&
           ReplaceExtensionWithMevbin(out, capacity, path);
}

// Fills the parts pattern with two numbers, the first unpadded and the second padded to two
// digits: 3 and 7 become "3" and "07".
bool BuildPartsFileName(char* out, uint32_t capacity, const uint32_t& partsId, uint8_t first, uint8_t second) {
    using varo::operator""_h;
    const GDSCharaParts* parts = LoadedTable<GDSCharaParts>(GameDataSlot::CharaParts);
    char pattern[64];
    if (parts == nullptr || !parts->BuildPartsPath(pattern, sizeof(pattern), partsId)) return false;
    char firstText[32];
    char secondText[32];
    varo::FormatToBuffer(firstText, sizeof(firstText), "%d", first);
    varo::FormatToBuffer(secondText, sizeof(secondText), "%02d", second);
    // The tags are matched by name hash and point into the two local text buffers, which must stay
    // alive until the replacement below is done.
    const varo::NamedTagEntry tags[] = {{"&&"_h, firstText}, {"##"_h, secondText}};
    varo::NamedTagTable table{tags, 2};
    char path[kCharaPathCapacity];
    return varo::ReplaceDelimitedText(path, sizeof(path), pattern, varo::kNamedTagDesc, &table) &&
           chara_file_names_detail::CopyWhole(out, capacity, path);
}

// The first table in kOrder that holds the id wins, so a duplicate id in a later table is hidden.
// Tables not loaded are skipped.
const EventEnvRecord* FindEventEnvRecord(const uint32_t& id) {
    static constexpr GameDataSlot kOrder[] = {GameDataSlot::EventEnvConfig, GameDataSlot::EventEnvConfigScenario,
                                              GameDataSlot::EventEnvConfigQuest,
                                              GameDataSlot::EventEnvConfigArmyBattle};
    for (GameDataSlot slot : kOrder) {
        const GDSEventEnvConfig* table = LoadedTable<GDSEventEnvConfig>(slot);
        if (const EventEnvRecord* record = table != nullptr ? table->FindEventEnv(id) : nullptr) return record;
    }
    return nullptr;
}

// One shared bit is enough: flags 4 with mask 6 gives true. A mask of 0 or an unknown map gives
// false.
bool IsMapFlagSet(const uint32_t& mapId, uint32_t mask) {
    const GDSMapConfig* maps = LoadedTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMap(mapId) : nullptr;
    return map != nullptr && (static_cast<uint32_t>(map->flags) & mask) != 0;
}

namespace chara_file_names_detail {

constexpr uint16_t kBuildingCountMax = 999;

// The counter is chosen by member pointer, so the callers share one null test and one cap: 998
// becomes 999 and then stays. Without the data container the count is dropped.
void IncCapped(uint16_t CPlayData::PERMANENT::*field) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    uint16_t& value = data->playData.m_Permanent.*field;
    if (value < kBuildingCountMax) ++value;
}

}  // namespace chara_file_names_detail

void IncDevelopBuildingCount() {
    chara_file_names_detail::IncCapped(&CPlayData::PERMANENT::m_DevelopBuildingCnt);
}
void IncRankupBuildingCount() {
    chara_file_names_detail::IncCapped(&CPlayData::PERMANENT::m_RankupBuildingCnt);
}
// Stops at the same 999 as the two building counters.
void IncGetKingdomScoutCount() {
    chara_file_names_detail::IncCapped(&CPlayData::PERMANENT::m_GetKingdomScout);
}

}  // namespace vesk
