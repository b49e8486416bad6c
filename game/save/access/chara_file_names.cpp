// Character and model file names. Paths are formatted into work buffers first and copied out
// whole, so a caller's buffer never holds half a path.
#include "game/save/access/chara_file_names.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/runtime/random_channels.h"
#include "game/save/access/chara_appearance.h"
#include "game/data/loaded_table.h"
#include "game/data/chara/chara_config.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_table_config.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/record_lookups.h"
#include "game/data/table_query.h"

namespace vesk {
namespace chara_file_names_detail {

// Turns model, motion and parts ids into file paths by looking up their records in loaded game
// tables, and adds a few table lookups, a weighted item draw and capped play counters. A character
// id first goes through its look parts to a motion record, then one of that record's file names is
// joined to the table's base path and its tags are filled in. Event file variants build the
// ordinary path in a work buffer and then swap its extension. A missing table, id or name ends the
// chain early with false or null. The counters change the permanent play data, and the item draw
// takes from random channel 1.
bool CopyWhole(char* out, uint32_t capacity, const char* text) {
    const size_t length = std::strlen(text);
    // A length equal to the capacity is refused too, because the terminator needs a byte of its
    // own: ten characters need a capacity of at least 11.
    if (out == nullptr || length >= capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

}  // namespace chara_file_names_detail

bool ReplaceExtensionWithMevbin(char* out, uint32_t capacity, const char* path) {
    static constexpr char kExtension[] = "mevbin";
    if (out == nullptr || path == nullptr) return false;
    const size_t length = std::strlen(path);
    size_t dot = 0;
    // The index is tested before it is lowered, so the body sees length - 1 down to 1 and an empty
    // path never enters the loop. Index 0 is left out, which lets dot == 0 mean that nothing was
    // found.
    for (size_t i = length; i-- > 1;) {
        if (path[i] == '.') {
            dot = i;
            break;
        }
    }
    // sizeof(kExtension) is 7 because it counts the terminator, so the result takes dot + 8 bytes.
    // For "a/b.ext" the dot is at 3 and a capacity of 11 is the smallest that passes.
    if (dot == 0 || dot + sizeof(kExtension) >= capacity) return false;
    // The move copes with overlapping buffers, so out may be the same buffer as path. The dot
    // itself is kept, and the extension with its terminator is written right after it.
    std::memmove(out, path, dot + 1);
    std::memcpy(out + dot + 1, kExtension, sizeof(kExtension));
    return true;
}

bool BuildCharaModelFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    return models != nullptr && models->BuildModelPath(out, capacity, modelId);
}

namespace chara_file_names_detail {

// "<character effect base path><stem>/<stem>_eff.mevbin" of a model record.
bool BuildEffectEventOfModel(char* out, uint32_t capacity, const CharaModelRecord* model) {
    const GDSEffectConfig* effects = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    if (effects == nullptr || model == nullptr || model->fileName == nullptr) return false;
    const char* name = model->fileName;
    const size_t length = std::strlen(name);
    size_t start = 0;
    // The guard keeps length - 2 from wrapping below zero on very short names, which are used
    // whole as the stem.
    if (length >= 3) {
        // The search runs backwards from the last character but one, so a separator at the very
        // end is not taken and the stem cannot start on the terminator. In "c/ab.mdl" the slash at
        // index 1 gives start 2.
        for (size_t i = length - 2; i >= 1; --i) {
            if (name[i] == '/' || name[i] == '\\') {
                start = i + 1;
                break;
            }
        }
    }
    char stem[64] = {};
    // The buffer is zeroed and one byte is held back, so the stem stays terminated even when a
    // longer name is cut to 63 characters.
    std::strncpy(stem, name + start, sizeof(stem) - 1);
    // Cutting at the first dot drops every suffix at once: "ab.x.mdl" leaves "ab".
    if (char* dot = std::strchr(stem, '.')) *dot = '\0';
    char path[kCharaPathCapacity];
    return effects->BuildEventEffectPath(path, sizeof(path), stem) && CopyWhole(out, capacity, path);
}

}  // namespace chara_file_names_detail

bool BuildModelEffectEventFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    // The model record goes on unchecked because BuildEffectEventOfModel itself answers false for
    // a null one.
    return models != nullptr &&
           chara_file_names_detail::BuildEffectEventOfModel(out, capacity, models->FindModel(modelId));
}

bool BuildModelMotionEventFileName(char* out, uint32_t capacity, const uint32_t& modelId) {
    char path[kCharaPathCapacity] = {};
    return BuildCharaModelFileName(path, sizeof(path), modelId) && ReplaceExtensionWithMevbin(out, capacity, path);
}

bool BuildCharaMotionFileNameOfMotion(char* out, uint32_t capacity, const uint32_t& motionId) {
    const GDSCharaMotion* motions = LoadedGameTable<GDSCharaMotion>(GameDataSlot::CharaMotion);
    // The last argument is the useSecond choice of BuildMotionSetPath; false asks for the first
    // file.
    return motions != nullptr && motions->BuildMotionSetPath(out, capacity, motionId, false);
}

bool BuildMotionEventFileName(char* out, uint32_t capacity, const uint32_t& motionId) {
    char path[kCharaPathCapacity] = {};
    return BuildCharaMotionFileNameOfMotion(path, sizeof(path), motionId) &&
           ReplaceExtensionWithMevbin(out, capacity, path);
}

// Works in two passes: the table gives a path that still holds its tags, then the two numbers are
// put in their place. The caller's buffer is touched only by the final copy, so a failed
// replacement leaves it alone.
bool BuildPartsFileName(char* out, uint32_t capacity, const uint32_t& partsId, uint32_t first, uint8_t second) {
    using varo::operator""_h;
    const GDSCharaParts* parts = LoadedGameTable<GDSCharaParts>(GameDataSlot::CharaParts);
    // The path with its tags still in it is given 64 bytes, while the expanded path below gets the
    // full kCharaPathCapacity.
    char pattern[64];
    if (parts == nullptr || !parts->BuildPartsPath(pattern, sizeof(pattern), partsId)) return false;
    char firstText[32];
    char secondText[32];
    varo::FormatToBuffer(firstText, sizeof(firstText), "%u", first);
    // Only the second number is padded, and two digits is a minimum width: 3 gives "03" and 120
    // gives "120". The first number is written as it is, so 7 gives "7".
    varo::FormatToBuffer(secondText, sizeof(secondText), "%02d", second);
    const varo::NamedTagEntry tags[] = {{"&&"_h, firstText}, {"##"_h, secondText}};
    // The count must match the number of entries in tags.
    varo::NamedTagTable table{tags, 2};
    char path[kCharaPathCapacity];
    return varo::ReplaceDelimitedText(path, sizeof(path), pattern, varo::kNamedTagDesc, &table) &&
           chara_file_names_detail::CopyWhole(out, capacity, path);
}

namespace chara_file_names_detail {

// Indexed by type index, and the order is not numeric: index 2 is "500" and index 3 is "200".
// Callers pass fixed indices, so reordering the entries would change which files they ask for.
constexpr const char* kMotionTypeCodes[] = {"010", "020", "500", "200"};

// The motion record of the character's look part, or null.
const CharaMotionRecord* LookMotion(const GDSCharaMotion*& motions, const uint32_t& charaId, uint32_t partIndex) {
    // The table is handed back through the reference because callers need it for the base path. It
    // may be null when the function returns null, so callers must test the record first.
    motions = LoadedGameTable<GDSCharaMotion>(GameDataSlot::CharaMotion);
    // An index above 3 would read past the four look parts.
    if (motions == nullptr || partIndex > 3) return nullptr;
    uint32_t parts[4];
    GetCharaLookParts(parts, charaId);
    // A part id of 0 counts as no part and is not looked up.
    return parts[partIndex] != 0 ? motions->FindMotion(parts[partIndex]) : nullptr;
}

// "<base path><file>" expanded with "<TYPE>" = code.
bool ExpandMotionPath(char* out, uint32_t capacity, const GDSCharaMotion* motions, const char* file, const char* code) {
    using varo::operator""_h;
    char pattern[kCharaPathCapacity];
    // The table pointer is used without a test; BuildTypedMotion comes here only after LookMotion
    // has found a record, which implies a loaded table.
    if (!BuildTablePath(pattern, sizeof(pattern), motions->m_pBasePath, file)) return false;
    const varo::NamedTagEntry tags[] = {{"TYPE"_h, code}};
    varo::NamedTagTable table{tags, 1};
    char path[kCharaPathCapacity];
    return varo::ReplaceDelimitedText(path, sizeof(path), pattern, varo::kNamedTagDesc, &table) &&
           CopyWhole(out, capacity, path);
}

// file: 0 first, 1 second, 2 third, 3 third else first.
bool BuildTypedMotion(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex, uint32_t file,
                      uint32_t typeIndex) {
    const GDSCharaMotion* motions = nullptr;
    const CharaMotionRecord* motion = LookMotion(motions, charaId, partIndex);
    // The type index is checked here because it picks from the four codes below without another
    // test.
    if (motion == nullptr || typeIndex > 3) return false;
    // Value 3 is a choice with a fallback and not an array index: it takes entry 2 when there is
    // one and entry 0 otherwise. Values 0 to 2 index the names directly, so file must not go above
    // 3.
    const char* name = file == 3 ? (motion->fileNames[2] != nullptr ? motion->fileNames[2] : motion->fileNames[0])
                                 : motion->fileNames[file];
    // A record may lack the chosen file; a null name gives false before any path is built.
    return name != nullptr && ExpandMotionPath(out, capacity, motions, name, kMotionTypeCodes[typeIndex]);
}

// A path from `build`, its extension replaced by "mevbin".
template <class Build>
bool WithMevbin(char* out, uint32_t capacity, Build build) {
    // The source path has to fit this work buffer before its extension is replaced, so a larger
    // buffer at the caller does not raise the limit.
    char path[kCharaPathCapacity] = {};
    return build(path, static_cast<uint32_t>(sizeof(path))) && ReplaceExtensionWithMevbin(out, capacity, path);
}

}  // namespace chara_file_names_detail

bool BuildCharaBaseMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    // File 0 with type index 3, which is code "200" in kMotionTypeCodes.
    return chara_file_names_detail::BuildTypedMotion(out, capacity, charaId, partIndex, 0, 3);
}

bool BuildCharaMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    // File 3 asks for the fallback from third to first file, and type index 2 is code "500".
    return chara_file_names_detail::BuildTypedMotion(out, capacity, charaId, partIndex, 3, 2);
}

bool BuildCharaSubMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex,
                                 uint32_t typeIndex) {
    return chara_file_names_detail::BuildTypedMotion(out, capacity, charaId, partIndex, 1, typeIndex);
}

bool BuildCharaPartMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex,
                                  uint32_t typeIndex) {
    return chara_file_names_detail::BuildTypedMotion(out, capacity, charaId, partIndex, 0, typeIndex);
}

bool BuildCharaAltMotionPath(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    const GDSCharaMotion* motions = nullptr;
    const CharaMotionRecord* motion = chara_file_names_detail::LookMotion(motions, charaId, partIndex);
    // Goes back to the table with the record's motionSetId and does not pass through
    // ExpandMotionPath, so no type code is filled in here.
    return motion != nullptr && motions->BuildMotionPath(out, capacity, motion->motionSetId);
}

bool BuildCharaMotionPath(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex, bool useSecond) {
    const GDSCharaMotion* motions = nullptr;
    const CharaMotionRecord* motion = chara_file_names_detail::LookMotion(motions, charaId, partIndex);
    return motion != nullptr && motions->BuildMotionSetPath(out, capacity, motion->motionSetId, useSecond);
}

bool BuildCharaBaseMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    // The lambda captures by reference, which is fine because WithMevbin calls it before returning
    // and does not keep it.
    return chara_file_names_detail::WithMevbin(out, capacity, [&](char* path, uint32_t room) {
        return BuildCharaBaseMotionFileName(path, room, charaId, partIndex);
    });
}

bool BuildCharaMotionEffFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    return chara_file_names_detail::WithMevbin(out, capacity, [&](char* path, uint32_t room) {
        return BuildCharaMotionFileName(path, room, charaId, partIndex);
    });
}

bool BuildCharaSubMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    return chara_file_names_detail::WithMevbin(out, capacity, [&](char* path, uint32_t room) {
        // Type index 0 fixes the code to "010", so event files of the other types cannot be asked
        // for here.
        return BuildCharaSubMotionFileName(path, room, charaId, partIndex, 0);
    });
}

bool BuildCharaPartMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    return chara_file_names_detail::WithMevbin(out, capacity, [&](char* path, uint32_t room) {
        return BuildCharaPartMotionFileName(path, room, charaId, partIndex, 0);
    });
}

bool BuildCharaEffectEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex) {
    return chara_file_names_detail::BuildEffectEventOfModel(out, capacity,
                                                            GetCharaModelRecord(charaId, static_cast<int32_t>(partIndex)));
}

bool BuildCharaPartsFileNameOfRecord(char* out, uint32_t capacity, const uint32_t& partsId,
                                     const CHARA_BASE_INFO* record) {
    // The parts number is the base record's first class byte (value 6).
    return record != nullptr && BuildPartsFileName(out, capacity, partsId, record->value6, record->sizeClass);
}

bool BuildCharaPartsFileName(char* out, uint32_t capacity, const uint32_t& partsId, const uint32_t& charaId) {
    return BuildCharaPartsFileNameOfRecord(out, capacity, partsId, GetCharaBase(charaId));
}

const EventEnvRecord* FindEventEnvRecord(const uint32_t& id) {
    // The order is the priority: when several tables hold the same id, the record of the earliest
    // one is returned.
    static constexpr GameDataSlot kOrder[] = {GameDataSlot::EventEnvConfig, GameDataSlot::EventEnvConfigScenario,
                                              GameDataSlot::EventEnvConfigQuest,
                                              GameDataSlot::EventEnvConfigArmyBattle};
    for (GameDataSlot slot : kOrder) {
        const GDSEventEnvConfig* table = LoadedGameTable<GDSEventEnvConfig>(slot);
        // A table that is not loaded is passed over, and the search goes on with the next slot.
        if (const EventEnvRecord* record = table != nullptr ? table->FindEventEnv(id) : nullptr) return record;
    }
    return nullptr;
}

bool IsMapFlagSet(const uint32_t& mapId, uint32_t mask) {
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    // One shared bit is enough: flags 6 with mask 3 share bit 2 and give true. A mask of 0 gives
    // false for every map.
    return map != nullptr && (static_cast<uint32_t>(map->flags) & mask) != 0;
}

// Draws by weight in two passes over the list: the first adds up the rates, the second walks the
// rows until the drawn number falls inside one. With rates 10, 30 and 60 the total is 100; a draw
// of 25 passes the first row, becomes 15, and 15 is below 30, so the second row is taken.
bool RollDodivFreezeBallDrop(uint32_t& out) {
    using varo::operator""_h;
    out = 0;
    const GDSItemTableConfig* tables = LoadedGameTable<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig);
    const ItemTableRecord* list = tables != nullptr ? tables->FindItemTable("drop_dodiv02_freeze_ball_lv2"_h) : nullptr;
    if (list == nullptr) return false;
    uint32_t total = 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        const ItemTableRow* row = tables->GetRow(*list, i);
        // Both passes stop at the first missing row, so the total covers the same rows the second
        // pass can choose from.
        if (row == nullptr) break;
        total += row->rate;
    }
    // Leaves before the random channel is used, so a list without rates does not advance it.
    if (total == 0) return false;
    varo::IRand* random = varo::GetRandomChannel(1);
    // Without a random channel the draw is 0, which picks the first row whose rate is above 0.
    uint32_t r = random != nullptr ? random->Rand(total) : 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        const ItemTableRow* row = tables->GetRow(*list, i);
        if (row == nullptr) break;
        // The comparison is strict, so a row with rate 0 can never be chosen.
        if (r < row->rate) {
            out = static_cast<uint32_t>(row->itemId);
            return true;
        }
        r -= row->rate;
    }
    return false;
}

namespace chara_file_names_detail {

constexpr uint16_t kBuildingCountMax = 999;

// The member pointer lets one function serve several counters of the permanent play data. A value
// of 998 becomes 999 and then stays there; without a game data container nothing is counted.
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
void IncGetKingdomScoutCount() {
    chara_file_names_detail::IncCapped(&CPlayData::PERMANENT::m_GetKingdomScout);
}

}  // namespace vesk
