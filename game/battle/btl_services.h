// Small services of the battle manager that scenes, script commands, menus and the battle's own
// passes call: the typed event posters, the dodiv target list, the end camera record, the
// characters' five control bytes with their saved copy, the trance charge, HP bars, part upkeep,
// the side code and the item-effect checks. Each takes the manager and answers false, 0 or
// nothing for a stale handle; none keeps state of its own.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct COL_SHAPE_UPDATE;
struct CmdEffDefineInfo;

// Event posters (type: 1 nice ball with 1, 4 item command, 5 item drop, 6 golden ball with a
// command hash, 9 command effect): false when the event list refused.
bool PostBtlEventNiceBall(CBattleManager& manager, uint32_t chara);
bool PostBtlEventItemCmd(CBattleManager& manager, uint32_t chara, uint32_t itemId);
bool PostBtlEventItemDrop(CBattleManager& manager, uint32_t chara, uint32_t itemId);
bool PostBtlEventGoldenBall(CBattleManager& manager, uint32_t chara, uint32_t cmdHash);
bool PostBtlEventCmdEffect(CBattleManager& manager, uint32_t chara, uint32_t cmdEffectId);

// True when the id is among the stage-1 dodiv targets (at most 10).
bool IsDodivTargetListed(const CBattleManager& manager, uint32_t targetId);
// The end-camera record made active at a position, or with a focus model and defeated character.
void SetEndCameraPosition(CBattleManager& manager, const float (&position)[3]);
void SetEndCameraFocus(CBattleManager& manager, uint32_t focusModel, uint32_t defeated);

// The five control bytes of every live character: saved once (until restored), written back,
// all set; one byte set on the live characters whose side flags share a bit with the mask.
void SaveCharaControlFlags(CBattleManager& manager);
void RestoreCharaControlFlags(CBattleManager& manager);
void EnableCharaControlFlags(CBattleManager& manager);
void SetCharaFlagBySide(CBattleManager& manager, uint32_t byteIndex, uint8_t value, uint32_t sideMask);
// Expires the character's avoid-counter timer while it runs.
void StopAvoidCounterTimer(CBattleManager& manager, uint32_t handle);

// Adds to the trance charge, kept within 0 .. "tranceChargeTime".
void AddTranceCharge(CBattleManager& manager, float amount);
// The HP bar rate of a character: max(HP / max HP, "hpBarViewMinRate"), 0 at 0 HP or max 0.
float GetCharaHpBarRate(uint32_t hp, uint32_t maxHp);
// Refreshes the HP bar of every live, not dead character sharing a side bit with the group.
void RefreshEnemyHpBars(CBattleManager& manager, uint32_t sideMask);

// Part upkeep: every active part back to its maximum HP and unbroken; every part removed with
// its collision entries.
void RestoreCharaParts(CBattleManager& manager, uint32_t handle);
void RemoveCharaParts(CBattleManager& manager, uint32_t handle);
// The character's part of the id removed with its collision entries; false when it has none.
bool RemoveCharaPart(CBattleManager& manager, uint32_t handle, uint32_t partId);
// Clears part flag bits on every part of the character.
void ClearCharaPartFlags(CBattleManager& manager, uint32_t handle, uint32_t flags);
// The battle's lists brought forward one frame in their order: the command objects, the collision
// tests, then the hit lists.
void UpdateBtlLists(CBattleManager& manager, float dt);

// 0x12 for a character on the player's side (side flags 0x0F), 0x29 otherwise.
uint32_t GetCharaSideCode(const BtlCharaWork& chara);
// Whether an item effect entry acts on the character: 1001, 1005, 1015 a living character below
// max HP; 1011, 1012, 1016 one below max MP; 1002 a living one; 1003 a living one holding the
// status; 1014 a fallen one (HP 0); any other id never.
bool CanApplyItemEffect(CBattleManager& manager, uint32_t handle, uint32_t effectId, uint32_t statusId);

// The running command of a character: of the id; in the phase.
bool IsCharaCmdRunning(CBattleManager& manager, uint32_t handle, uint32_t cmdId);
bool IsCharaCmdPhase(CBattleManager& manager, uint32_t handle, uint8_t phase);
// Status tests and removal on the character's added-status record (a stale handle or no record:
// false).
bool HasCharaStatus(CBattleManager& manager, uint32_t handle, int32_t statusId);
bool HasCharaStatusOf(CBattleManager& manager, uint32_t handle, uint32_t addStatusId);
bool RemoveCharaStatusGroup(CBattleManager& manager, uint32_t handle, uint32_t addStatusId);
// Sets the deleted mark of the first command object of the key; false when there is none.
bool MarkCmdObjDeleted(CBattleManager& manager, uint32_t key);

// Empties the AI record of a live character (every field back to its start, the record free).
void ClearAiRecord(CBattleManager& manager, uint32_t handle);
// The owner id of the battle collision entry at an index; 0 for an index out of range or unused.
uint32_t GetColInfoOwner(CBattleManager& manager, uint32_t index);

// ---- The command list: a command not started yet (waiting, or held back for its start) keeps
// the list busy; a stale handle does not.
bool IsCmdListBusy(CBattleManager& manager, uint32_t cmdHandle);
// The owner's commands turn to another battle character (its body, no part); the number turned.
uint32_t RetargetCharaCmd(CBattleManager& manager, uint32_t owner, uint32_t target);
// Every command whose main target is the battle character ends (reason 0); the number marked.
uint32_t EndCharaCmdByTarget(CBattleManager& manager, uint32_t target);
// The owner's commands of the id end (reason 0), those already ending left alone.
uint32_t EndCharaCmdOf(CBattleManager& manager, uint32_t owner, uint32_t cmdId);

// The collision entry writer: moves, enables or disables an owner's shapes (see
// CColInfoList::SetShape); nothing without the list.
void WriteColInfo(CBattleManager& manager, uint32_t colHandle, const COL_SHAPE_UPDATE* updates, uint32_t count);

// The sound the battle holds (the avoid counter's) paused and resumed; nothing without one.
void PauseBattleSound(CBattleManager& manager);
void ResumeBattleSound(CBattleManager& manager);

// HP and MP of each party member with a battle character, from its battle data to its character
// status (`toBattle` false) or from the status to the battle data (within the data's maxima);
// the member's panel is told of the change. The number of members written.
uint32_t SyncPartyHpMp(CBattleManager& manager, bool toBattle);

// The named part of the battle character owning a field object, when breakable (part flag
// kBtlPartBreakable) and its mesh conditions pass: marked for breaking with its break effect
// started at the part, or the effect it already plays started over. False when nothing broke.
bool BreakPartOfObject(CBattleManager& manager, uint32_t objectHandle, uint32_t partId);

// Generated enemies that strayed from the territory of the enemy group `groupId` (radius scaled
// by `radiusRate`; nothing unless that is above 0): those at or beyond the radius across the
// ground, 50 or more above or below its centre, or (unless `skipPlaceTest`) walking characters
// whose controller lost the ground (gravity on, airborne), whose generate slot is spawned and not being removed, warp back to
// the slot's position with their movement dropped and a teleport effect. The number returned.
uint32_t ReturnCharasToBattleArea(CBattleManager& manager, uint32_t groupId, float radiusRate, bool skipPlaceTest);

// What the field does for a battle character's field object warped by the battle: its teleport
// effect (the field's PlayTeleportEffect). Without the seam no effect plays.
class IBtlFieldTeleport {
public:
    virtual void PlayTeleport(uint32_t objectHandle) const = 0;

protected:
    ~IBtlFieldTeleport() = default;
};

// Every party member whose battle character has a field object is kept from harm for the next
// kPartyProtectionTime seconds (its object's protection timer); the number protected.
inline constexpr float kPartyProtectionTime = 3.0f;
uint32_t SetPartyGuardTime(CBattleManager& manager);
// The hit phase of a command effect definition played on every party member's battle character;
// the number of members whose effect started (0 without a definition).
uint32_t PlayPartyHitEffect(CBattleManager& manager, const CmdEffDefineInfo* define);
// Once per battle character: its field object fades in from clear over kCharaSpawnFadeTime
// seconds. False for a stale handle, a character without an object, or one already started.
inline constexpr float kCharaSpawnFadeTime = 0.5f;
bool StartCharaSpawnEffect(CBattleManager& manager, uint32_t handle);
// The kind word (category) of an item's battle command record; 0 when the item has none.
uint32_t GetItemCmdKind(uint32_t itemId);

// Every party member with a live battle character loses its harmful statuses (the group
// "del_status_group_player_harm"), gets its HP and MP back in full and its gauge redrawn.
void RecoverParty(CBattleManager& manager);

// ---- Item use from the menus. Usable on a character in battle when at least one effect entry of
// the item's battle command would act on it (an elixir at full HP but low MP still helps).
bool CanUseItemOnChara(CBattleManager& manager, uint32_t itemId, uint32_t handle);
// Uses the item on a party member: on its battle character while it stands in the battle
// (`handle` non-zero), else on its battle character data. False when nothing could run.
bool UseItemOnChara(uint32_t itemHandle, uint32_t itemId, uint32_t handle, uint32_t dataHandle);

}  // namespace vesk
