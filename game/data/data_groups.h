// Named data groups, event data slots and quest trigger tables. A group is a property class
// listing bound resources with their path templates; requesting it takes one reference per
// resource in the group's memory area (the first starts the read), releasing gives one back.
// The event slots' five resources and the quests' trigger tables are requested with paths
// built from "DataNamedPath" templates. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/class_path_resources.h"

namespace varo {
class vrqCSequence_Res;
}

namespace vesk {

using varo::TextTagArgs;

// Empties the list and adds "LG" (GetLanguageSuffix) and "VLG" (GetVoiceLanguageCode); callers
// append their own tags after these two. Returns the list.
TextTagArgs& InitTextTagArgs(TextTagArgs& tags);

// Per group: IsLoading (a read in flight), Request (true when every request was accepted) and
// Release (true when every listed resource was found).
#define GAME_DATA_GROUP(Name, Area, Tags)            \
    bool Is##Name##Loading();                        \
    bool Request##Name(const TextTagArgs* tags = nullptr); \
    bool Release##Name();
#include "game/data/data_groups.def"
#undef GAME_DATA_GROUP

// Loads the sequence script of a "DataNamedPath" key into `slot`, its template expanded by the
// tags into 128 characters. False when the key has no template, the slot already holds a script
// or the script could not be requested.
bool LoadNamedScript(varo::vrqCSequence_Res** slot, uint32_t keyHash, const TextTagArgs* tags);
// The path LoadNamedScript reads for the key and tags, into out[capacity]; false without the key.
bool GetNamedScriptPath(uint32_t keyHash, const TextTagArgs* tags, char* out, uint32_t capacity);

// Warms the file cache with the files a "PrecedeLoadConfig" record names: the listed resources of
// its data group from the second one on, then its "DataNamedPath" keys, each path expanded by
// the tags (256 characters). False when the table is not loaded, the id is 0 or has no record.
// A key without a template is skipped.
bool PrecedeLoad(const uint32_t& id, const TextTagArgs* tags);

inline constexpr uint8_t kEventDataAreaId = 35;
inline constexpr uint8_t kQuestTriggerAreaId = 12;

// Requests the five resources of event slot `slot` (0-3) in area 35 with paths from
// "DataNamedPath" expanded by the tags. False when a resource is not registered or its request
// was refused; kinds without a template are skipped.
bool RequestEventData(const TextTagArgs* tags, uint32_t slot);
// The same, answering which resources took their reference (bit n: kind n), so that a caller can
// give back exactly those (ReleaseEventDataKinds); 0 for a slot above 3.
uint32_t RequestEventDataKinds(const TextTagArgs* tags, uint32_t slot);
void ReleaseEventDataKinds(uint32_t slot, uint32_t kinds);
// True while a registered resource of the slot has a read in flight.
bool IsEventDataLoading(uint32_t slot);
// One reference of each of the twenty event resources given back; true when all were found.
bool ReleaseAllEventData();

// The trigger table name of a quest: "qsb%03d" (kind 0), "qsa%03d" (kind 1), "qsc%03d" (kind
// 2). False for another kind or a short buffer.
bool FormatQuestTriggerName(int32_t kind, uint32_t number, char* out, uint32_t capacity);
// The root's trigger table index of a quest, or -1 for a kind above 2 or a position outside
// the kind's range.
int32_t GetQuestTriggerIndex(int32_t kind, uint32_t position);
// Binds and requests the trigger table of every quest of "QuestConfig" in area 12. False when
// "QuestConfig" is not loaded, "DataNamedPath" has no "QuestTriggerConfig", or a table could not
// be bound or requested.
bool RequestQuestTriggers();
// True while a quest's trigger table has a read in flight (false when "QuestConfig" is not loaded).
bool IsQuestTriggerLoading();
// One reference of every quest's trigger table given back; false when "QuestConfig" is not loaded.
bool ReleaseQuestTriggers();

}  // namespace vesk
