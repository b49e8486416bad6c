// How script commands, menus, events and quest rewards change the people of the game: a
// character joins or leaves the party, a funya joins or leaves a squad, a scouted character
// becomes a kingdom resident (and an army unit when it can), the line-up follows the story
// phase, and the equalizer and story phase are read and set. Every operation acts on the one
// game-data root and answers null, 0 or false (changing nothing) when a table is not loaded or an
// id is 0 or unknown; an add that fails half-way releases the character it created.
#pragma once

#include <cstdint>

#include "engine/foundation/generation_handle.h"
#include "engine/foundation/hash.h"
#include "game/save/play_handles.h"

namespace vesk {

struct KINGDOM_CHARA_DATA_P;
struct PHASE_DATA;
struct PHASE_INFO;

// What an add takes besides the parameter id; the defaults apply without one.
struct CHARA_ADD_OPTIONS {
    uint8_t level = 1;
    uint8_t rank = 0;  // the resident rank of a scouted character
    uint32_t partyType = 0;  // PARTY_CHARA_TYPE
    uint16_t squadId = 0;  // the squad ("teamId") a funya joins; 0: none
};

// ---- Kingdom lookups ------------------------------------------------------------------------
// The first resident, in slot order, with that parameter id; null for 0 or none. (The resident's
// parameter record is GetResidentCharaParam of kingdom_queries.h.)
const KINGDOM_CHARA_DATA_P* FindResidentByParamId(uint32_t paramId);
// The kingdom technology (ability record) of `id`, when it exists and its learned flag is set:
// its first three values (the value, the second value that defaults to the value + 1, and the
// development parameter) go to the outputs given. False otherwise, the outputs untouched.
bool GetKingdomModeEntry(uint32_t id, int32_t* a, int32_t* b, int32_t* c);

// ---- Party members (`out` gets the new handle, 0 when nothing was added) ----------------------
bool JoinPartyCharacter(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options);
// Out of the line-up; with `removeFromRoster` off the roster as well, its entry freed.
void RemovePartyMemberAndChara(CharaHandle handle, bool removeFromRoster);
bool ScoutKingdomResident(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options);
bool AddFunyaToParty(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options);
// Whether AddFunyaToParty would take the Funya: its parameters exist, the party holds fewer than
// 110 Funya and none of that parameter id.
bool CanAddFunyaToParty(uint32_t paramId);
void RemoveFunyaFromParty(CharaHandle handle, bool removeFromCollection);
void SetPartyMemberFlag(uint32_t charaId, bool on);
// The average level of the members that resolve (integer division); 1 when none or 0.
uint16_t GetPartyAverageLevel();
// The line-up the current story phase demands ("CtrlCharaConfig"), else the default one.
void ApplyCtrlCharaConfig();
// The placed guide follows the saved guide info: when the two differ, or the placed copy belongs
// to another map than `mapId`, the copy takes the saved info and the answer is true: the field
// then takes away the guide it placed and places the saved one when its map is `mapId`.
bool SyncPartyGuide(varo::hash32 mapId);
void ClearPartyGuide();
void SetPartyGuideGroup(uint32_t groupLayoutIndex, uint32_t groupIndex);
void SetPartyGuideLayout(uint32_t layoutIndex);

// ---- Equalizer ------------------------------------------------------------------------------
uint8_t GetEqualizerGroupLevel(uint32_t group);
uint32_t GetEqualizerGroupNextLevelValue(uint32_t group);
bool CanLevelUpEqualizerGroup(uint32_t group);
// Every pick, enable byte and group level cleared, the bonuses recomputed.
void ResetEqualizerPicks();
// Stores the pick when it may be set; the bonuses are recomputed either way.
void StoreEqualizerPick(uint32_t entry, uint32_t side, uint32_t value);
uint32_t GetEqualizerPickValue(uint32_t entry, uint32_t side);
bool IsEqualizerEntryEnabled(uint32_t entry);
void EnableEqualizerEntry(uint32_t entry);
// The maximum byte of the entry's "CharaEqualizer" row.
uint32_t GetEqualizerEntryValue(uint32_t entry, uint32_t side);

// ---- Story phase ----------------------------------------------------------------------------
// The field owes a phase update: the play status asks for one (a loaded game, a forced update),
// or the next phase differs from the current one.
bool IsPhaseChangePending();
const PHASE_DATA* GetNextPhaseRecord();
// The next phase follows the current one once its condition holds: the next record of the
// table, or the next chapter's phase 0 after the last record. True when it advanced.
bool AdvancePhaseWhenReady();
const char* GetPhasePurposeText();
const char* GetPhaseSubPurposeText();
// Entry `index` of list 0 or 1 of the phase, when its condition holds.
const char* GetPhaseTextEntry(uint32_t phaseNumber, uint32_t index, uint32_t list);
const PHASE_INFO* GetCurrentPhaseInfo();
// The saved time of day itself (the override left aside), the pending values, the override.
float GetGameTimeStored();
void SetGameTimeStored(float seconds);
void SetPendingGameTime(float seconds);
void SetPendingGameTimeOverride(float seconds);
void ClearGameTimeOverride();
// The forced music and surround sound (name hashes; 0: none).
uint32_t GetForcedBgm();
void SetForcedBgm(uint32_t hash);
uint32_t GetForcedSurround();
void SetForcedSurround(uint32_t hash);
// The requested event and its kind; the active event is cleared.
void RequestPhaseEvent(uint32_t eventId, uint8_t requestKind);
uint32_t GetRequestedEventId();
uint8_t GetEventRequestKind();
uint32_t GetActiveEventId();
void SetActiveEventId(uint32_t eventId);
// The kind stored with the previous map when its id matches, else with the current one; false
// when neither matches.
bool FindVisitedMapKind(uint32_t mapId, uint8_t* kind);

}  // namespace vesk
