// The funya manager: everything the game knows about the funya present in the world, in one block
// of fixed capacity made with the game systems (number 20), emptied at each field end and
// released at teardown. It holds the five squad records (party squad slots 1-5), the funya
// characters, the request list and command context, the weapon list, and the per-slot order and
// status records; the unit records are funya_units.h's. Its frame step runs as the field's funya
// step. The global reference is null before the game systems are made and after they are
// released; callers outside the funya code test it. Invariants: every member handle stored in a
// unit names a squad whose member entry at that index holds the unit, and a squad's count is the
// number of its nonzero members. Main thread only.
#pragma once

#include <cstdint>

#include "game/funya/funya_chara.h"
#include "game/funya/funya_absorb.h"
#include "game/funya/funya_bursts.h"
#include "game/funya/funya_commands.h"
#include "game/funya/funya_support.h"
#include "game/funya/funya_types.h"
#include "game/funya/funya_units.h"
#include "game/funya/funya_weapons.h"

namespace vesk {

struct GUIDE_INFO;

struct FUNYA_SQUAD {
    uint16_t slot = 0;  // party squad slot 1-5 while in use; 0: free
    uint32_t members[kFunyaSquadMemberCount] = {};  // unit handles; member 0 leads
    uint8_t count = 0;
    uint8_t started = 0;  // the squad took its start step on the current map
};

struct FUNYA_SQUAD_ORDER {
    int32_t order = 0;  // 0 none, 1 return, 2 go
    FUNYA_TARGET first;
    FUNYA_TARGET second;
    int32_t extra = 0;
    uint8_t pending = 0;
};

struct FUNYA_SQUAD_SLOT {
    FUNYA_TARGET target;
    int32_t attachValue = 0;
    uint32_t orderValue = 0;
    uint32_t stateBits = 0;
    float ranking = -1.0f;
    uint8_t orderFlag = 0;
};

// An effect shown on a unit's character while the unit's jump lasts: kind 0 its element's trail
// in a jump attack, kind 1 the trail of a strong blow.
struct FUNYA_UNIT_EFFECT {
    uint32_t unitHandle = 0;
    uint32_t effect = 0;  // the effect object's search handle
    uint8_t kind = 0;
    uint8_t inUse = 0;
};
inline constexpr uint32_t kFunyaUnitEffectCount = 420;

struct FUNYA_ORDER_STATE {
    uint16_t orderedSlot = 0;  // 0: no order
    float orderTime = 0.0f;
    float orderDuration = -1.0f;
    uint32_t orderValue = 0;
    float autoSupportTimer = 0.0f;
    uint8_t orderFlag = 0;
};

// What the field's funya step hands over each frame.
struct FUNYA_FRAME_CTX {
    uint8_t battleState = 0;  // the world's free-control byte
    float dt = 0.0f;
};

struct FUNYA_UNIT_CREATE_INFO {
    uint32_t squadChara = 0;  // a leader's squad character handle; 0 for a follower
    uint32_t charaParamId = 0;
    uint32_t stats[kFunyaStatCount] = {};
    uint8_t large = 0;  // a leader
    float position[3] = {};
    float yaw = 0.0f;
    uint8_t followRequested = 0;
    uint8_t wild = 0;
};

class CFunyaManager {
public:
    CFunyaManager();
    CFunyaManager(const CFunyaManager&) = delete;
    CFunyaManager& operator=(const CFunyaManager&) = delete;

    // ---- life: set up once after construction, reset at each field end, torn down at exit ----
    bool SetUp();
    void Reset();
    void TearDown();

    // ---- the field and battle scenes ----
    // Registers "common/action/funya/act_funya.cfg.bin" when no id is kept (the field start).
    bool LoadFunyaActData() { return m_chara.LoadActData(); }
    // The act data registered for this visit is still loading (the field's ready check).
    bool IsFunyaActDataLoading() const { return m_chara.IsActDataLoading(); }
    // The frame step: requests, then commands and events, the unit tasks, and (after the later
    // steps' places) the characters' frame.
    void UpdateFunyaManager(const FUNYA_FRAME_CTX& frame);
    // Any unit in use whose character is not ready yet; false while the appearance is locked.
    bool IsAnyFunyaUnitBusy() const;
    // Every unit stopped and hidden (their called and present marks cleared), their characters
    // out of the frame update.
    void HoldFunyaUnits();
    void StopAllFunyaUnits();
    // Each squad leader is sent the appear command with "RESET" = value and queued to follow
    // its target again (value 1 at a battle's start and on map entry, 0 at a map's first free
    // frame).
    void ResetFunyaSquadActions(int32_t resetValue);
    // A hold (hold != 0) or release request for every leader; false when the list is full.
    bool QueueFunyaSceneRequest(uint8_t hold, uint16_t onlyInMode);
    // The combat leftovers of a scene gone: the weapons emptied.
    void ClearFunyaCombatState();
    // The weapons' model objects in or out of the frame (the field hidden behind a menu or the
    // game over).
    void SetListObjectsActive(bool active) { m_weapons.SetListObjectsActive(active); }
    // Every unit's task queue emptied (its units keep their task slots) and the event queue
    // emptied: what a map left behind does not run on the next one.
    void ClearFunyaUnitTasks();
    // While set, every unit's task queue is emptied each frame.
    void SetTasksSuspended(bool suspended) { m_context.suspendTasks = suspended ? 1 : 0; }
    void SetAppearanceLocked(bool locked) { m_chara.m_appearanceLocked = locked ? 1 : 0; }
    bool QueueFunyaFollowTask(uint32_t unitHandle, const FUNYA_TARGET& target);

    // ---- the party's squads (funya_squads.cpp) ----
    // Keeps the units in step with the party's five funya slots: the units of squads no longer
    // placed (or of every squad where the map allows no funya) are released, placed squads get
    // their leader and followers, followers are refilled to the squad's follower count. `appear`
    // also queues each new leader's appearance.
    void UpdatePartyFunyaSquads(bool appear);
    // The start step of the squads just synchronised: every squad in use is marked started.
    // Returns how many were.
    uint32_t StartFunyaSquads();
    // The summoned squad (slot 5): its followers released (each lowering its follower count),
    // the squad taken out of the party, then its leader released.
    void DisbandFunyaSquadMembers();
    // The summoned squad of slot 5: one more follower when it exists, else the funya joins the
    // party in slot 5 (its start position saved when given: x, y, z, yaw). False when neither.
    bool AddSummonedFunyaSquad(bool flag, uint32_t funyaId, const float* position);
    // Adds or grows the summoned squad, synchronises, then calls every unit of it not yet present
    // or called: each follows (the leader the party leader, a follower its leader) and appears at
    // `position` (x, y, z, yaw; none: where it stands) or at its place.
    bool SummonFunyaSquad(bool flag, uint32_t funyaId, uint8_t direct, const float* position);
    // The unit handle; 0 when the unit table is full.
    uint32_t CreateFunyaUnit(const FUNYA_UNIT_CREATE_INFO& info);
    // The unit record alone (CreateFunyaUnit adds its character): set up from the info's data.
    uint32_t AllocFunyaUnit(const FUNYA_UNIT_CREATE_INFO& info);
    // The leader's object-world record brought up to its funya character: the body's previous
    // and current positions, its facing and its smoothed speed and step.
    void SyncFunyaUnitWorldObject(uint32_t unitHandle);
    // 0 when released, else the low 16 bits of the handle.
    uint32_t ReleaseFunyaUnit(uint32_t unitHandle);
    bool ReleaseFunyaFollower(uint32_t unitHandle);
    // A unit lost for good: a follower lowers its squad's follower count; a leader takes its
    // squad's other members with it and its squad out of the party; then the unit is released.
    void DismissFunyaUnit(uint32_t unitHandle);
    void RemoveFunyaSquadFromParty(uint32_t squadHandle, bool removeFromCollection);

    // ---- squad records (slot 1-5) ----
    FUNYA_SQUAD* GetSquad(uint32_t slot);
    uint32_t SetFunyaSquadLeader(FUNYA_SQUAD& squad, uint16_t slot, uint32_t unitHandle);
    uint32_t AddFunyaSquadMember(FUNYA_SQUAD& squad, uint32_t unitHandle);
    bool RemoveFunyaSquadMember(FUNYA_SQUAD& squad, uint32_t memberHandle);
    bool SetFunyaSquadLeaderForSlot(uint16_t slot, uint32_t unitHandle);
    bool SwapFunyaSquadRecords(uint16_t a, uint16_t b);
    // Every unit of the squad released and the record emptied; true also for an empty record.
    bool ClearFunyaSquad(uint16_t slot);
    void DetachFunyaUnitFromSquad(uint32_t unitHandle);
    void FreeFunyaUnit(uint32_t unitHandle);

    // ---- bonus passes on the squad leaders (funya_bonuses.cpp) ----
    // The passive set the map (or the random dungeon floor's happening) lays on the squads.
    void SetMapPassiveSetId(uint32_t setId) { m_mapPassiveSetId = setId; }
    // Looks the map passive set up and applies each of its effects to every placed squad's live
    // leader (stat bonuses of kinds 81 and 82); the entry is emptied when the set is missing.
    void ApplyMapFunyaPassives();
    // The party's bonuses laid afresh (after every synchronisation of squads): the set bonuses
    // the party's squads meet (entries 0-15), each placed squad's leader's extra passive (entries
    // 16-20) and the unit-cycle bonus they give, then RecalcFunyaLeaderBonuses, then each
    // leader's effective sums merged again.
    void ApplyPartyFunyaBonuses();
    // Every placed squad's live leader loses its bonus stats and sums and takes every effect of
    // the set-bonus entries; then each member's hit points become its hit point base plus bonus.
    void RecalcFunyaLeaderBonuses();
    // The 21 bonus passive entries: the set bonuses (0-15), then the leaders' extra passives.
    static constexpr uint32_t kSetBonusEntries = 16;
    static constexpr uint32_t kBonusEntries = 21;
    // The set-bonus entries alone.
    struct SetBonusView {
        const FUNYA_PASSIVE_REF* first;
        const FUNYA_PASSIVE_REF* begin() const { return first; }
        const FUNYA_PASSIVE_REF* end() const { return first + kSetBonusEntries; }
    };
    SetBonusView GetSetBonusEntries() const { return SetBonusView{m_bonusPassives}; }
    float GetUnitCycleBonus() const { return m_unitCycleBonus; }

    // ---- statistics (funya_stats.cpp) ----
    // Each placed squad's leader set up again from its squad's character status, and its
    // followers with the squad's statistics (the member record of the squad's element).
    void RefreshPartyFunyaUnits();

    // Each member of every placed squad: hit points = base + bonus, within 0..32767.
    void RefreshFunyaSquadHitPoints();

    // The squad in party funya slot 1-5 marked once more in the play data (its use counter);
    // false for an empty slot or a counter at its limit.
    bool RefreshSquadStatus(uint16_t slot);

    // ---- squad orders (slot 1-5), taken by the next frame's order step ----
    // The order into slot 1-5, or into all five for slot 0, pending; any other slot: nothing.
    void ForwardSquadTargets(const FUNYA_SQUAD_ORDER& order, uint32_t slot);
    // Every live unit of the squad in slot 1-5 is put at the place (x, y, z, yaw in radians) on its
    // next update, set down on the ground with `toGround`; false for a free slot or one without a
    // unit standing in the field.
    bool WarpFunyaSquad(uint16_t slot, const float (&posRot)[4], bool toGround);
    // Every leader standing at least `distance` from the party's leading member leaves and comes
    // back at that member.
    void CallFunyaSquadsBack(float distance);
    // The unit moved to (x, y, z, yaw): by command it vanishes and shows up there; otherwise its
    // move request is written (unless one is already taken this frame) and it follows again.
    void MoveFunyaUnit(uint32_t unitHandle, bool byCommand, const float (&posRot)[4]);
    // A leader guiding the party: the guide's bands and speeds in its object-world record, its
    // route's first point in its waypoint ring, and a walk to the guide's target; a member only
    // walks (to nowhere). Stopping ends the walk.
    void StartFunyaGuide(uint32_t unitHandle);
    void StopFunyaGuide(uint32_t unitHandle);
    // The party's placed guide changed: a funya squad that guided stops, one that guides now starts.
    void OnPartyGuideChanged(const GUIDE_INFO& before, const GUIDE_INFO& after);
    void SetSquadOrder(uint32_t slot, const FUNYA_SQUAD_ORDER& order);
    const FUNYA_SQUAD_ORDER* GetSquadOrder(uint32_t slot) const;

    // The frame's separation pass: every overlapping pair of active units is pushed apart
    // through the second unit's extra move displacement; members never push their leader.
    void SeparateFunyaUnits(float dt);

    // ---- lookups ----
    FUNYA_UNIT* FindFunyaUnitByFunyaChara(uint32_t charaHandle) const;
    // The unit whose funya character stands as that field object; null when none does.
    FUNYA_UNIT* FindFunyaUnitByWorldChara(uint32_t objectHandle);
    FUNYA_SQUAD_SLOT* GetFunyaSquadSlot(uint32_t slot);
    // The slot 1-5 whose record carries every bit 0-4 that `bits` asks for, the smallest ranking
    // value winning (the earlier slot on a tie); 0 when none qualifies.
    uint16_t PickFunyaSquadSlotByBits(uint32_t bits) const;
    // {the controlled party member's field object, kind 1}.
    FUNYA_TARGET GetPartyLeaderTarget() const;
    // The play state's mode value: the battle the party fights in (its battle area or encounter,
    // 1 for a battle without one; the phase status's battle word), 0 outside battle. Hold requests
    // for one mode do nothing outside it, and a held leader is brought back from outside the
    // battle area it names.
    uint32_t GetPlayModeValue() const;
    void ResetOrderStateForHold();

    CFunyaCharaManager& GetCharaManager() { return m_chara; }
    const CFunyaCharaManager& GetCharaManager() const { return m_chara; }
    FunyaRequestList& GetRequests() { return m_requests; }
    FUNYA_CMD_CTX& GetCommandContext() { return m_context; }
    CFunyaWeaponList& GetWeapons() { return m_weapons; }
    CFunyaAbsorbTable& GetAbsorbs() { return m_absorbs; }
    CFunyaBurstManager& GetBursts() { return m_bursts; }
    const FUNYA_ORDER_STATE& GetOrderState() const { return m_orderState; }
    // The support effect object a squad slot 1-5 shows while ordered (0: none).
    void SetSupportEffect(uint16_t slot, uint32_t effectHandle) {
        if (slot >= 1 && slot <= kFunyaSquadCount) m_supportEffects[slot - 1] = effectHandle;
    }

    // ---- support orders (funya_support.cpp) ----
    // Finds the squad that gives the requested support and records its order; false when no
    // squad or no value answers, or the named leader is not ready while the request checks it.
    bool FindFunyaSupportSquad(const FUNYA_SUPPORT_REQ& request);
    // No order any more, the automatic support timer set to `timer`; with `fade` the previously
    // ordered squad's support effect fades out.
    void CancelFunyaOrder(float timer, bool fade);

    // ---- unit effects (funya_unit_effects.cpp) ----
    // The unit's element effect (kind 0) or blow effect (kind 1) on its character, in the first
    // free entry; its effect handle, 0 for a stale unit or a full list.
    uint32_t SpawnFunyaUnitEffect(uint32_t unitHandle, uint8_t kind, bool particlesOff);
    // Every entry's effect deleted and the list emptied.
    void ReleaseAllFunyaUnitEffects();
    // The marker effect slot 1-5 keeps, 0 when none.
    uint32_t GetSquadMarker(uint32_t slot) const {
        return slot >= 1 && slot <= kFunyaSquadCount ? m_squadMarkers[slot - 1] : 0;
    }

    // The field's funya-attack block: while set the funya's attack tasks end at once and their
    // battle movement attacks nothing. The field's event state sets it for the event's length.
    uint8_t attackBlocked = 0;
    void SetFunyaAttackBlocked(bool blocked) { attackBlocked = blocked ? 1 : 0; }

private:
    // The frame's later steps (the funya's behaviour).
    // What one unit should be asked to do next, as commands (and a squad motion cancel request).
    void ThinkFunyaUnit(FUNYA_UNIT& unit);
    void UpdateFunyaWeapons(float dt);
    void SyncFunyaWorldObjects();
    void UpdateFunyaSquadStatus(const FUNYA_FRAME_CTX& frame);
    // The squad status step's parts: a held leader's slot record, the automatic support and one
    // unit's battle mode timers and counters.
    void FillFunyaSquadSlot(const FUNYA_UNIT& leader, const FUNYA_CHARA& chara, const FUNYA_FRAME_CTX& frame);
    void RunFunyaAutoSupport(float dt);
    void StepFunyaUnitBattle(FUNYA_UNIT& unit, const FUNYA_UNIT* leader, float dt);
    // The squad's level byte against the level byte of the first unit of slot 5 (both stay 0:
    // nothing raises them).
    bool IsSquadLevelEnough(uint16_t slot) const;
    void RunFunyaSquadOrders(float dt);
    void UpdateFunyaAbsorbs(float dt);
    void UpdateFunyaUnitEffects(float dt);
    void UpdateFunyaBursts(float dt);
    void UpdateFunyaSquadMarkers(float dt);
    void EmptySquadRecords();
    void EmptyOrders();
    void RestampFunyaSquad(uint16_t slot);
    // Creates `count` followers of the squad in `slot` and puts each into its record.
    void CreateFollowers(uint16_t slot, uint32_t memberParamId, const uint32_t (&stats)[kFunyaStatCount],
                         uint32_t count);

    FUNYA_SQUAD m_squads[kFunyaSquadCount];
    float m_unitCycleBonus = 0.0f;
    CFunyaCharaManager m_chara;
    FunyaRequestList m_requests;
    FUNYA_CMD_CTX m_context;
    CFunyaWeaponList m_weapons;
    FUNYA_UNIT_EFFECT m_unitEffects[kFunyaUnitEffectCount];
    uint16_t m_unitEffectCount = 0;
    CFunyaAbsorbTable m_absorbs;
    CFunyaBurstManager m_bursts;
    FUNYA_SQUAD_ORDER m_orders[kFunyaSquadCount];
    FUNYA_SQUAD_SLOT m_slots[kFunyaSquadCount];
    FUNYA_ORDER_STATE m_orderState;
    uint32_t m_supportEffects[kFunyaSquadCount] = {};
    uint32_t m_squadMarkers[kFunyaSquadCount] = {};  // the squad marker effect of each slot, 0 none
    uint32_t m_mapPassiveSetId = 0;
    uint32_t m_mapPassiveEntryId = 0;
    FUNYA_PASSIVE_REF m_bonusPassives[kBonusEntries];
    friend struct FunyaManagerPeek;  // read accessors only tests use
};

// The manager of the game systems, or null.
CFunyaManager* GetFunyaManager();
// The leading unit of the unit's squad, or null when the unit is in no squad or its leader is stale.
FUNYA_UNIT* GetFunyaSquadLeaderOf(const FUNYA_UNIT& unit);
// Removes the weapons whose hit carries that name hash (nothing without a manager or for 0).
void RemoveFunyaWeaponsByHitKey(uint32_t key);
// Made (from the game systems' memory area) and set up once; true when it exists after the call.
bool CreateFunyaManager();
void ResetFunyaManager();
void DestroyFunyaManager();

// ---- unit statistics (funya_stats.cpp) ----
struct PassiveEffectRecord;
struct FunyaPassiveSkillRecord;
// The unit's data from its CharaParam record: stats, element, kinds, passives, blink interval,
// own sums and hit points; false (the unit left as it was) without the record.
bool SetUpFunyaUnit(FUNYA_UNIT& unit, uint32_t charaParamId, const uint32_t (&stats)[kFunyaStatCount]);
// The squad's CharaParam id and its 25 stats from its character status; false without one.
bool BuildFunyaUnitCreateInfo(uint32_t squadHandle, FUNYA_UNIT_CREATE_INFO& info);
// One effect of category 2 into the sums (nothing for null or another category).
void AddFunyaPassiveEffect(FUNYA_PASSIVE_SUMS& sums, const PassiveEffectRecord* effect);
void CalcFunyaOwnPassives(FUNYA_UNIT& unit);
// The bonus stats 0 and the bonus sums cleared (their multipliers and sum D 1.0).
void ResetFunyaUnitBonuses(FUNYA_UNIT& unit);
void MergeFunyaPassiveSums(FUNYA_UNIT& unit);
// Any effect of the unit's two own passive skills is of that effect type.
bool FunyaPassivesHaveEffectType(const FUNYA_UNIT& unit, uint32_t type);
// The ten damage multipliers of a squad reference (all 1.0 before the passives): the squad's
// leader's own passives, every squad's party-wide passives and the set bonuses.
void CalcFunyaDamageMultipliers(CFunyaManager& manager, uint32_t squadRef, float (&out)[kFunyaDamageMultiplierCount]);
// Element damage against the unit's resistance, at least 1; the hit points never below 0.
void ApplyFunyaElementDamage(FUNYA_UNIT& unit, uint16_t amount, uint8_t element);
// The squad's development experience; on a change the manager's units (when there is one) are
// set up again and the play record's funya level total follows (0-9999). False when the squad
// has no status or gains nothing.
bool AddFunyaSquadExp(uint32_t squadHandle, uint32_t amount);
// Attack stat 5 + element plus its bonus for elements 0-5; 0 for any other.
uint32_t GetFunyaElementAttack(const FUNYA_UNIT& unit, uint8_t element);
enum class FunyaCooldownKind : uint8_t { Support, Order };
// (2 - the tension ratio) x time, times the squad leader's support or order cooldown factor when
// the unit's squad has a live leader, stored as its support or order cooldown.
void SetFunyaUnitCooldown(uint32_t unitHandle, float time, FunyaCooldownKind which);
// The squad motion's time of a unit in a squad: (the leader's base time - the other members)
// x the leader's squad motion factor; -1 outside a squad or with a stale leader.
float CalcFunyaSquadMotionTime(uint32_t unitHandle);
void SetFunyaSquadMotionTime(uint32_t unitHandle);
// A unit out of battle or engaged starts its engagement with the battle character (1.5 s to
// close in, the skill time of the battle parameters for its second blow); one already fighting
// that character takes the nonzero blow bytes, its skill time restarting with a new second blow.
void EngageFunyaUnit(FUNYA_UNIT& unit, uint32_t battleChara, uint8_t value, uint8_t a, uint8_t b);
// The CharaParam id a squad's followers are made with.
uint32_t FunyaFollowerParamId(uint32_t squadParamId);

// ---- party funya slots (play data only; funya_squads.cpp) ----
// The slot 1-5 the squad holds; 0 for handle 0 or none.
uint16_t GetFunyaSquadSlotOf(uint32_t squadHandle);
// The squad in that slot leaves it (it stays in the party's collection).
void RemoveFunyaSquadFromSlot(uint16_t slot);
// Nothing when the squad already holds a slot; otherwise the slot's squad leaves and this one
// takes it. False when nothing was placed.
bool SetFunyaSquadSlot(uint32_t squadHandle, uint16_t slot);
// The two squads exchange slots; either handle may be 0 (an empty slot), moving the other alone.
void SwapFunyaSquadSlots(uint32_t a, uint32_t b);
// A squad's size from its funya parameters (0 without them).
uint8_t GetFunyaSquadSize(uint32_t charaParamId);
// The squad in party funya slot 1-5 marked once more in the play data (its use counter); false for
// an empty slot or a counter at its limit.
bool CountFunyaSquadUse(uint16_t slot);
// The sizes of the squads in slots 1-4 (the summoned squad never counts).
uint32_t SumPartyFunyaSquadSize();
// A funya joins the party (at level `value`, clamped to 0-255) in the first free slot 1-4, or
// without a slot when none is free or the placed squads would total more than ten; then the
// squads are synchronised with their appearance; a squad entry in use that already holds the slot
// chosen (slot 0 included) leaves the party as it is and only synchronises. False without the
// party or the parameter record.
bool AddPartyFunyaSquad(uint32_t charaParamId, int32_t value);

// ---- set bonuses (funya_bonuses.cpp) ----
// Whether the party's squads (slot 5 aside), each standing for one of its two kinds, meet every
// requirement of the record.
bool IsFunyaSetBonusMet(const FunyaPassiveSkillRecord& record);
// The met records in table order, a later record of one group with a higher level replacing the
// lower ones; at most 16. The count.
uint32_t CollectFunyaSetBonuses(const FunyaPassiveSkillRecord* (&out)[16]);
// The display name of element 0-4; the empty string for any other or a missing text.
const char* GetFunyaElementName(uint8_t element);
// Lays the field world's Funya buff (a passive set id; 0: none) on the squads afresh: the party's
// bonuses are laid again (the leaders' bonus stats cleared), the buff is applied as the map
// passive set, and each member's hit points become its base plus bonus. Nothing without a
// manager.
void ApplyFunyaBuffs();

}  // namespace vesk
