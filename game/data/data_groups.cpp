// Data group operations, event data slots and quest trigger tables.
#include "game/data/data_groups.h"

#include <cstdio>

#include "engine/app/app_init.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/script/res_script_kinds.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "game/data/game_data_root.h"
#include "game/data/text_queries.h"

namespace vesk {
using varo::operator""_h;

namespace data_groups_detail {

constexpr uint32_t kDataNamedPath = "DataNamedPath"_h;
// The position is the kind number: it selects the resource through GetEventResourceHash and is the
// bit in the masks of RequestEventDataKinds. Reordering would pair templates with the wrong
// resources.
constexpr uint32_t kEventDataPathKeys[kEventKindCount] = {"EventData"_h, "EventText"_h, "EventTextMap"_h,
                                                          "EventSubtitleConfig"_h, "EventMotByLanguage"_h};

bool RequestGroup(uint32_t groupHash, uint8_t areaId, const TextTagArgs* tags) {
    return varo::LoadClassPathResources(areaId, groupHash, tags);
}

// One null covers a missing root, a missing table and a table not loaded yet, so the quest
// functions need a single test before walking the quests.
const GDSQuestConfig* LoadedQuestConfig() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSQuestConfig* quests = root != nullptr ? root->GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig) : nullptr;
    return quests != nullptr && quests->IsLoaded() ? quests : nullptr;
}

// The trigger table of a quest record, or null (kind above 2, position outside its range).
GDSTriggerConfig* TriggerTableOf(GameDataRoot& root, const QuestDataRecord& quest) {
    const int32_t index = GetQuestTriggerIndex(quest.kind, quest.position);
    return index >= 0 ? root.GetQuestTrigger(static_cast<uint32_t>(index)) : nullptr;
}

}  // namespace data_groups_detail

TextTagArgs& InitTextTagArgs(TextTagArgs& tags) {
    // Tags added before the call are lost, so a caller's own tags have to follow it.
    tags.Clear();
    tags.Add("LG"_h, GetLanguageSuffix());
    tags.Add("VLG"_h, GetVoiceLanguageCode());
    return tags;
}

// Each entry of the .def file expands to the three functions of one group. The name is both part
// of the function names and the string hashed to find the group, so renaming an entry also changes
// which resources are looked up. An entry with Tags 0 drops the caller's tags and passes null.
#define GAME_DATA_GROUP(Name, Area, Tags)                                                     \
    bool Is##Name##Loading() { return varo::IsClassPathResourceBusy(#Name##_h); }             \
    bool Request##Name(const TextTagArgs* tags) {                                             \
        return data_groups_detail::RequestGroup(#Name##_h, Area, (Tags) != 0 ? tags : nullptr); \
    }                                                                                         \
    bool Release##Name() { return varo::ReleaseClassPathResources(#Name##_h); }
#include "game/data/data_groups.def"
#undef GAME_DATA_GROUP

bool GetNamedScriptPath(uint32_t keyHash, const TextTagArgs* tags, char* out, uint32_t capacity) {
    const char* path = varo::GetClassPropertyString(data_groups_detail::kDataNamedPath, keyHash);
    if (path == nullptr || out == nullptr || capacity == 0) return false;
    return varo::ExpandPathTemplate(out, capacity, path, tags);
}

bool LoadNamedScript(varo::vrqCSequence_Res** slot, uint32_t keyHash, const TextTagArgs* tags) {
    const char* path = varo::GetClassPropertyString(data_groups_detail::kDataNamedPath, keyHash);
    // Without a template the slot stays untouched and nothing is requested.
    if (path == nullptr) return false;
    char expanded[128];
    varo::ExpandPathTemplate(expanded, sizeof(expanded), path, tags);
    // The script is asked for once per slot: a file not there is named, since the triggers and
    // phases that run from it would otherwise do nothing without a word.
    if (slot != nullptr && *slot == nullptr) varo::ReportAbsentDataFile(expanded, "the sequence script from it is not loaded");
    return varo::RequestSequenceResource(slot, expanded);
}

bool PrecedeLoad(const uint32_t& id, const TextTagArgs* tags) {
    using namespace data_groups_detail;
    GameDataRoot* root = GetGameDataRoot();
    const GDSPrecedeLoadConfig* table =
        root != nullptr ? root->GetTable<GDSPrecedeLoadConfig>(GameDataSlot::PrecedeLoadConfig) : nullptr;
    if (table == nullptr || !table->IsLoaded() || id == 0) return false;
    const PrecedeLoadRecord* record = table->FindPrecedeLoadRecord(id);
    if (record == nullptr) return false;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    char path[256];
    auto preload = [&](const char* text) {
        if (text == nullptr) return;  // a key without a template names no file
        // The one buffer serves every file in turn, so it is emptied before each expansion, and a
        // path that fails to expand is not preloaded.
        path[0] = '\0';
        if (varo::ExpandPathTemplate(path, sizeof(path), text, tags)) files.PreloadFile(path);
    };
    // The group's first listed resource is not preloaded.
    for (uint32_t index = 1;; ++index) {
        const char* text = varo::GetClassPathString(record->groupHash, index);
        // The listing is read without a count: the first index that has no string ends it.
        if (text == nullptr) break;
        preload(text);
    }
    // The null test sits in the loop condition, so a record with a count but no array adds no
    // files.
    for (uint32_t i = 0; record->pathIds != nullptr && i < record->pathIdCount; ++i) {
        // A missing template arrives as null and is skipped by the lambda, and the loop goes on
        // with the next key; in the loop above null means the end.
        preload(varo::GetClassPropertyString(kDataNamedPath, record->pathIds[i]));
    }
    return true;
}

namespace data_groups_detail {
// The kinds whose resources took a reference; `refused` is set when a listed one did not.
uint32_t AcquireEventKinds(const TextTagArgs* tags, uint32_t slot, bool* refused) {
    uint32_t kinds = 0;
    for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
        const char* path = varo::GetClassPropertyString(kDataNamedPath, kEventDataPathKeys[kind]);
        // A kind without a template is neither a refusal nor a bit in the result.
        if (path == nullptr) continue;
        char expanded[256];
        varo::ExpandPathTemplate(expanded, sizeof(expanded), path, tags);
        // The other kinds are the event's own to have or not; without its play data the event
        // has no commands and plays nothing.
        if (kind == 0) varo::ReportAbsentDataFile(expanded, "the event has no commands: it plays nothing");
        varo::CResData* resource = varo::FindResource(GetEventResourceHash(kind, slot));
        if (resource != nullptr && varo::AcquireResource(kEventDataAreaId, resource, expanded)) {
            // The loop runs on after a refusal, so the mask can have gaps: kinds 0 and 2 accepted
            // alone give 5.
            kinds |= 1u << kind;
        } else {
            *refused = true;
        }
    }
    return kinds;
}
}  // namespace data_groups_detail

// False does not undo anything: kinds accepted before or after the refused one keep their
// references. A caller that must give back exactly those needs the mask from
// RequestEventDataKinds.
bool RequestEventData(const TextTagArgs* tags, uint32_t slot) {
    if (slot >= kEventSlotCount) return false;
    bool refused = false;
    data_groups_detail::AcquireEventKinds(tags, slot, &refused);
    return !refused;
}

uint32_t RequestEventDataKinds(const TextTagArgs* tags, uint32_t slot) {
    if (slot >= kEventSlotCount) return 0;
    bool refused = false;
    // The refusal flag is dropped here, so a clear bit can mean a kind without a template as well
    // as a refused one.
    return data_groups_detail::AcquireEventKinds(tags, slot, &refused);
}

// Takes the mask RequestEventDataKinds returned for the same slot: 5 gives back kinds 0 and 2 and
// leaves the others alone. Bits past the last kind are ignored.
void ReleaseEventDataKinds(uint32_t slot, uint32_t kinds) {
    if (slot >= kEventSlotCount) return;
    for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
        if ((kinds >> kind & 1u) == 0) continue;
        if (varo::CResData* resource = varo::FindResource(GetEventResourceHash(kind, slot)))
            varo::DropResourceReference(resource);
    }
}

// False says only that no read is in flight; it is also the answer when nothing was requested, so
// it does not prove that the data is there.
bool IsEventDataLoading(uint32_t slot) {
    if (slot >= kEventSlotCount) return false;
    for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
        const varo::CResData* resource = varo::FindResource(GetEventResourceHash(kind, slot));
        if (resource != nullptr && resource->IsLoadPending()) return true;
    }
    return false;
}

// Goes by registration and not by a mask of accepted kinds, so it pairs with a request that was
// accepted for every kind in every slot. A missing resource turns the result false, but the rest
// are still given back.
bool ReleaseAllEventData() {
    bool result = true;
    for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) {
        for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
            varo::CResData* resource = varo::FindResource(GetEventResourceHash(kind, slot));
            if (resource == nullptr) {
                result = false;
            } else {
                varo::DropResourceReference(resource);
            }
        }
    }
    return result;
}

bool FormatQuestTriggerName(int32_t kind, uint32_t number, char* out, uint32_t capacity) {
    static constexpr const char* kFormats[3] = {"qsb%03u", "qsa%03u", "qsc%03u"};
    if (kind < 0 || kind > 2 || out == nullptr || capacity == 0) return false;
    const int written = std::snprintf(out, capacity, kFormats[kind], number);
    // snprintf returns the length the full name needs, so a result equal to the capacity already
    // means a cut name. Kind 0 with number 7 gives "qsb007", six characters, and needs a capacity
    // of 7.
    return written > 0 && static_cast<uint32_t>(written) < capacity;
}

int32_t GetQuestTriggerIndex(int32_t kind, uint32_t position) {
    if (kind < 0 || kind > 2) return -1;
    if (position >= GameDataRoot::kQuestKindCount[kind]) return -1;
    // Positions count from 0 within their kind, and the kind's base shifts them into the root's
    // common array: with a base of 100, position 7 would give 107.
    return static_cast<int32_t>(GameDataRoot::kQuestKindBase[kind] + position);
}

// Works through all quests even after a failure, so false can still leave references held by the
// tables that were accepted. "QuestConfig" has to be loaded first, since its records supply kind,
// number and position.
bool RequestQuestTriggers() {
    using namespace data_groups_detail;
    GameDataRoot* root = GetGameDataRoot();
    const GDSQuestConfig* quests = LoadedQuestConfig();
    if (root == nullptr || quests == nullptr) return false;
    const char* path = varo::GetClassPropertyString(kDataNamedPath, "QuestTriggerConfig"_h);
    if (path == nullptr) return false;
    bool result = true;
    for (uint32_t i = 0; i < quests->m_quests.GetCount(); ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        // A kind outside 0 to 2 is passed over without affecting the result, whereas a valid kind
        // with a position out of range is reported below and makes it false.
        if (quest == nullptr || quest->kind < 0 || quest->kind > 2) continue;
        GDSTriggerConfig* table = TriggerTableOf(*root, *quest);
        char name[32];
        if (table == nullptr || !FormatQuestTriggerName(quest->kind, quest->number, name, sizeof(name))) {
            std::fprintf(stderr, "game data: quest %u has no trigger table (kind %d, position %u)\n", quest->questId,
                         quest->kind, quest->position);
            result = false;
            continue;
        }
        // A table bound already keeps its entry and only takes a reference: under this name (a
        // second request) or under another quest's, when two quests of one kind name the same
        // position (the table holds the file of the quest bound first; a bound table is never
        // renamed, or the registry's key index would lose its order).
        if (!varo::IsNamedResourceRegistered(table) && !BindQuestTriggerTable(*root, table, varo::CalcNameHash(name))) {
            result = false;
            continue;
        }
        // Built anew for each quest, so the list holds one QUESTID, the name just formatted, such
        // as "qsb007".
        TextTagArgs tags;
        InitTextTagArgs(tags);
        tags.Add("QUESTID"_h, name);
        char expanded[128];
        varo::ExpandPathTemplate(expanded, sizeof(expanded), path, &tags);
        // Quests that share a table each take a reference, so two such quests leave it with two.
        // ReleaseQuestTriggers walks the same records and drops one per quest, which keeps the
        // count even.
        if (!varo::AcquireResource(kQuestTriggerAreaId, table, expanded)) result = false;
    }
    return result;
}

bool IsQuestTriggerLoading() {
    using namespace data_groups_detail;
    GameDataRoot* root = GetGameDataRoot();
    const GDSQuestConfig* quests = LoadedQuestConfig();
    if (root == nullptr || quests == nullptr) return false;
    for (uint32_t i = 0; i < quests->m_quests.GetCount(); ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        // No kind test is needed here: TriggerTableOf answers null for a kind or position out of
        // range, and such a quest is skipped.
        const GDSTriggerConfig* table = quest != nullptr ? TriggerTableOf(*root, *quest) : nullptr;
        if (table != nullptr && table->IsLoadPending()) return true;
    }
    return false;
}

// Finds the tables through the quest records, so it has to run while "QuestConfig" is still
// loaded; afterwards it returns false and the references stay.
bool ReleaseQuestTriggers() {
    using namespace data_groups_detail;
    GameDataRoot* root = GetGameDataRoot();
    const GDSQuestConfig* quests = LoadedQuestConfig();
    if (root == nullptr || quests == nullptr) return false;
    for (uint32_t i = 0; i < quests->m_quests.GetCount(); ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        GDSTriggerConfig* table = quest != nullptr ? TriggerTableOf(*root, *quest) : nullptr;
        // The count test passes over tables that hold no reference, such as those whose request
        // was refused or never made.
        if (table != nullptr && table->GetRefCount() != 0) varo::DropResourceReference(table);
    }
    return true;
}

}  // namespace vesk
