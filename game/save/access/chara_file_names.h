// The data-file names of characters and models: model, motion, motion-event ("mevbin") and
// effect-event files built from the character tables' base paths and file names, the event
// environment record of an id across the four event environment tables, and small lookups and
// capped play counters that the kingdom and map code use. Every builder writes a terminated path
// into the caller's buffer only when the whole path fits and its tables, ids and records are
// there; otherwise it answers false and leaves the buffer as it was. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/config_table.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

struct EventEnvRecord;

// Paths are built in work buffers of this size; longer paths fail.
inline constexpr uint32_t kCharaPathCapacity = 128;

// `path` with the text after its last '.' (searched from the end down to index 1) replaced by
// "mevbin" ("a/b.ext" gives "a/b.mevbin"). False without such a '.', or when the result does not
// fit.
bool ReplaceExtensionWithMevbin(char* out, uint32_t capacity, const char* path);

// "<model base path><model file name>" of a model id (an alias id stands for its model).
bool BuildCharaModelFileName(char* out, uint32_t capacity, const uint32_t& modelId);
// "<character effect base path><stem>/<stem>_eff.mevbin", the stem being the model file name
// without its folders and from its first '.' on.
bool BuildModelEffectEventFileName(char* out, uint32_t capacity, const uint32_t& modelId);
// The model path with its extension replaced by "mevbin".
bool BuildModelMotionEventFileName(char* out, uint32_t capacity, const uint32_t& modelId);
// "<motion base path><first file>" of a motion record.
bool BuildCharaMotionFileNameOfMotion(char* out, uint32_t capacity, const uint32_t& motionId);

// The motion file of a motion record with its extension replaced by "mevbin".
bool BuildMotionEventFileName(char* out, uint32_t capacity, const uint32_t& motionId);
// "<parts base path><file template>" with the tags "<&&>" = first number ("%d") and "<##>" =
// second number ("%02d") filled in.
bool BuildPartsFileName(char* out, uint32_t capacity, const uint32_t& partsId, uint32_t first, uint8_t second);

// ---- Motion files of a character's look parts -----------------------------------------------------
// The motion record is the one of the character's look part `partIndex` (0-3). The expanded
// builders format "<motion base path><file>" and fill the tag "<TYPE>" with a motion type code:
// "010", "020", "500", "200" by type index 0-3.

struct CHARA_BASE_INFO;

// First file, "TYPE" 200.
bool BuildCharaBaseMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
// Third file (the first when it has none), "TYPE" 500.
bool BuildCharaMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
// Second file, "TYPE" of the type index.
bool BuildCharaSubMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex,
                                 uint32_t typeIndex);
// First file, "TYPE" of the type index.
bool BuildCharaPartMotionFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex,
                                  uint32_t typeIndex);
// "<motion base path><third file>" without tags; false when the record has no third file.
bool BuildCharaAltMotionPath(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
// "<motion base path><second file>" with `useSecond` (false when absent), else the first file.
bool BuildCharaMotionPath(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex, bool useSecond);
// The base, motion, sub (type 0) and part (type 0) motion files with "mevbin" extensions.
bool BuildCharaBaseMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
bool BuildCharaMotionEffFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
bool BuildCharaSubMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
bool BuildCharaPartMotionEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
// The effect event file of the character's model for a part (GetCharaModelRecord).
bool BuildCharaEffectEventFileName(char* out, uint32_t capacity, const uint32_t& charaId, uint32_t partIndex);
// BuildPartsFileName with the base record's parts number and size class.
bool BuildCharaPartsFileName(char* out, uint32_t capacity, const uint32_t& partsId, const uint32_t& charaId);
bool BuildCharaPartsFileNameOfRecord(char* out, uint32_t capacity, const uint32_t& partsId,
                                     const CHARA_BASE_INFO* record);

// The record of the id in "EventEnvConfig", else "EventEnvConfigScenario", else
// "EventEnvConfigQuest", else "EventEnvConfigArmyBattle"; null when none holds it.
const EventEnvRecord* FindEventEnvRecord(const uint32_t& id);
// Whether the map record's flag word has a bit of `mask`; false without the record.
bool IsMapFlagSet(const uint32_t& mapId, uint32_t mask);

// The flag sets of kinds 23 (new marks, 1,560 bits) and 30 (equipment development, 512 bits) by
// flag name: false / nothing for a table that is not loaded, id 0 or an unknown flag.
inline bool GetFlagKind23(const uint32_t& flagId) {
    return GetGlobalNewFlag(&flagId);
}
inline void SetFlagKind30(const uint32_t& flagId) {
    SetGlobalEquipDevFlag(&flagId);
}

// An item id drawn from the drop list "drop_dodiv02_freeze_ball_lv2" by the entries' rates
// (random channel 1) into `out`; false (out 0) without the table, the list or any rate.
bool RollDodivFreezeBallDrop(uint32_t& out);

// One more developed building, ranked-up building or kingdom scout, each stopping at 999.
void IncDevelopBuildingCount();
void IncRankupBuildingCount();
void IncGetKingdomScoutCount();

}  // namespace vesk
