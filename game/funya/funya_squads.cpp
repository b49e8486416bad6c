// The party's funya squads in the world: unit creation and release, the squad records, and the
// synchronisation with the party's five funya slots, entries and saved squad positions. A unit
// is never left outside its squad: a follower that finds no place in its squad's record is
// released at once, and a squad's units are released whole, so no funya character is lost.
#include "game/funya/funya_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/file/preload_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/funya/funya_object_world.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/save/access/chara_status_queries.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/save/party/party_status.h"

namespace vesk {

namespace funya_squads_detail {

// Add and Remove on the preload manager both pass this category; the two must agree for a key to
// be given back.
constexpr uint32_t kPreloadCategory = 1;
// A leader's body in the object world: its radius, the spacing the walkers keep and its yield.
constexpr float kWorldBodyRadius = 0.2f;
constexpr float kWorldBodySpacing = 0.5f;
constexpr float kWorldBodyYield = 1.0f;
constexpr uint8_t kFunyaSummonTrigger = 178;  // a squad summoned in battle, by its funya id

CGDDPartyStatus* Party() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// Funya stand in the world only on maps of kind 2, 4 and 8.
bool IsFunyaMapAllowed() {
    // Without a world the kind is 0, which is not allowed, so a synchronisation then takes the
    // units of every squad away.
    const CScnGameWorld* world = GetScnGameWorld();
    const uint8_t kind = world != nullptr ? GetMapKind(world->GetWorldMapId()) : 0;
    return kind == 2 || kind == 4 || kind == 8;
}

// An empty handle is skipped before the comparison, so an empty `squad` cannot match an unused
// entry of the list.
const PARTY_FUNYA_INFO_P* FindSlotEntry(const CGDDPartyStatus& party, CharaHandle squad) {
    for (const PARTY_FUNYA_INFO_P& entry : party.m_InfoPermanent.partyFunyaList.m_buffer) {
        if (entry.charaHdl && entry.charaHdl == squad) return &entry;
    }
    return nullptr;
}

// The leader is not part of this number: a squad whose status says 4 stands with 5 units.
uint32_t FollowerCount(CharaHandle squad) {
    const CharaListEntry* entry = GetCharaStatus(squad);
    return entry != nullptr && entry->status != nullptr ? entry->status->funyaNum : 0;
}


// The key the squad's resources are preloaded under: the first word of its CharaBase record.
uint32_t SquadPreloadKey(CharaHandle squad) {
    // 0 stands for no key, and the synchronisation then asks for no preload.
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(squad);
    return base != nullptr ? base->charaId : 0;
}

// The phase status's funya flag: the battle the party fights in (its battle word, 0 outside
// battle). A squad made or summoned during a battle is held for it.
uint32_t PhaseFunyaFlag() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->phaseStatus.m_battleWord : 0;
}

// Caps at the largest int16_t: 40000 becomes 32767, where a plain cast would give -25536.
int16_t ClampHitPoints(uint32_t value) {
    return static_cast<int16_t>(value > 0x7FFFu ? 0x7FFFu : value);
}

}  // namespace funya_squads_detail

const IFunyaObjectWorld* GetFunyaObjectWorld() {
    return Seam<IFunyaObjectWorld>::Get();
}

using namespace funya_squads_detail;

// The character table keeps no battle block with a member id and no member list yet, so the
// followers are made from their squad's own record: without one they would stand with no
// statistics and 0 hit points.
uint32_t FunyaFollowerParamId(uint32_t squadParamId) {
    return squadParamId;
}

// ---- units ----

uint32_t CFunyaManager::AllocFunyaUnit(const FUNYA_UNIT_CREATE_INFO& info) {
    // Fills the unit record alone. The unit has no character, no running tasks and no place in a
    // squad yet; CreateFunyaUnit adds the first two and its callers the third.
    FUNYA_UNIT* unit = AllocFunyaUnitRecord();
    if (unit == nullptr) return 0;
    unit->squadChara = info.squadChara;
    SetUpFunyaUnit(*unit, info.charaParamId, info.stats);
    unit->bodyRadius = 0.15f;
    unit->avoidDistance = 5.0f;
    // Half a turn to either side, so the view covers the full circle.
    unit->viewHalfAngle = 3.14159265f;
    // Two such units are pushed once their centres are 0.6 or less apart: at 0.5 the overlap is
    // 0.1, while the free gap between their bodies is still 0.5 - 0.15 - 0.15 = 0.2.
    unit->spacingRadius = 0.3f;
    unit->wild = info.wild;
    unit->ready = 1;
    // Must follow SetUpFunyaUnit, which is handed the stats the sum is read from.
    unit->hitPoints = ClampHitPoints(unit->stats[0] + unit->bonusStats[0]);
    return unit->unitHandle;
}

// The record comes first because the character is created with the unit's handle. Returns 0 only
// when no unit record was to be had. The new unit has no member handle: the caller must give it a
// place in a squad or release it again.
uint32_t CFunyaManager::CreateFunyaUnit(const FUNYA_UNIT_CREATE_INFO& info) {
    const uint32_t handle = AllocFunyaUnit(info);
    FUNYA_UNIT* unit = GetFunyaUnit(handle);
    if (unit == nullptr) return 0;

    FUNYA_CHARA_CREATE_INFO chara;
    chara.charaBaseId = unit->charaBaseId;
    chara.large = info.large;
    chara.unitHandle = unit->unitHandle;
    chara.position[0] = info.position[0];
    chara.position[1] = info.position[1];
    chara.position[2] = info.position[2];
    chara.yaw = info.yaw;
    unit->charaHandle = m_chara.CreateChara(chara);
    // The low 16 bits of a unit handle index the task slots: handle 0x00030005 belongs to slot 5.
    // ReleaseFunyaUnit and ClearFunyaSquad switch the same slot off again.
    m_context.slots[unit->unitHandle & 0xFFFFu].tasksEnabled = 1;
    if (info.followRequested != 0) {
        if (FUNYA_CHARA* created = m_chara.GetChara(unit->charaHandle)) created->m_followRequested = 1;
    }
    // A leader stands in the object world too, keyed by its funya character.
    if (info.large != 0) {
        const IFunyaObjectWorld* world = GetFunyaObjectWorld();
        const uint32_t object = world != nullptr ? world->AddObject(unit->charaHandle) : 0;
        if (object != 0) {
            // Stored before the sync call, which finds the body part through this field. Without a
            // world, or with a full one, the field stays unset and the leader works on without a
            // record.
            unit->worldObject = object;
            SyncFunyaUnitWorldObject(unit->unitHandle);
        }
    }
    return unit->unitHandle;
}

// Copies the character's place and movement into the unit's body part in the object world. A unit
// whose worldObject is 0, as for followers, gets no part and the call does nothing.
void CFunyaManager::SyncFunyaUnitWorldObject(uint32_t unitHandle) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
    BEHAVIOR_BODY* body =
        chara != nullptr ? GetOrAddFunyaObjectPart<BEHAVIOR_BODY>(unit->worldObject, kBehaviorBody) : nullptr;
    if (body == nullptr) return;
    // The old place has to be kept before the new one overwrites it, since the distance below is
    // taken between the two.
    body->previousPosition = body->position;
    body->position = varo::TVector3(chara->m_pos[0], chara->m_pos[1], chara->m_pos[2]);
    body->facing = chara->m_yaw;
    body->radius = kWorldBodyRadius;
    body->spacing = kWorldBodySpacing;
    body->yieldWeight = kWorldBodyYield;
    // Nine tenths of the old value plus one tenth of the new: a speed that jumps from 0 to 1 shows
    // as 0.1, 0.19, 0.271 on successive calls. The weights count calls, not time, so the smoothing
    // depends on how often this runs.
    body->smoothedSpeed = 0.9f * body->smoothedSpeed + 0.1f * chara->m_moveSpeed;
    const float dx = body->position.x - body->previousPosition.x;
    const float dy = body->position.y - body->previousPosition.y;
    const float dz = body->position.z - body->previousPosition.z;
    body->smoothedDistance = 0.9f * body->smoothedDistance + 0.1f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns 0 once the unit is released. A handle that names no unit changes nothing and gives back
// its low 16 bits, so a stale 0x00030005 returns 5.
uint32_t CFunyaManager::ReleaseFunyaUnit(uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return unitHandle & 0xFFFFu;
    // The world record goes while the unit still knows its handle; FreeFunyaUnit below resets the
    // unit's record.
    if (unit->worldObject != 0) {
        if (const IFunyaObjectWorld* world = GetFunyaObjectWorld()) world->ReleaseObject(unit->worldObject);
        unit->worldObject = 0;
    }
    m_chara.DeleteChara(unit->charaHandle);
    m_context.slots[unitHandle & 0xFFFFu].tasksEnabled = 0;
    // For a leader this clears the whole squad record and resets the followers still in it. For a
    // follower it empties just that one place.
    FreeFunyaUnit(unitHandle);
    return 0;
}

// Besides releasing the unit, this lowers the status counter of the squad's character, which a
// plain ReleaseFunyaUnit leaves alone. Use it when the squad really loses a funya, not when its
// units merely leave the map.
bool CFunyaManager::ReleaseFunyaFollower(uint32_t unitHandle) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return false;
    // The leader is looked up before the release, because the follower's member handle is the way
    // to its squad and is lost with the record.
    const FUNYA_SQUAD* squad = GetSquad(FunyaMemberHandle{unit->memberHandle}.Slot());
    const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
    if (leader != nullptr) DecCharaStatusCounter(CharaHandle{leader->squadChara});
    // The unit was found above, so 0 here means that it was released.
    return ReleaseFunyaUnit(unitHandle) == 0;
}

// Works on the play data alone: the party slot, the saved position and the work entry. The squad's
// units stay in the world, and the caller has to release them itself.
void CFunyaManager::RemoveFunyaSquadFromParty(uint32_t squadHandle, bool removeFromCollection) {
    CGDDPartyStatus* party = Party();
    const CharaHandle squad{squadHandle};
    if (party == nullptr || !squad) return;
    // The squad may already have left its slot, as in the release pass of the synchronisation; the
    // work entry below is still cleaned up then.
    if (FindSlotEntry(*party, squad) != nullptr) RemoveFunyaFromParty(squad, removeFromCollection);
    if (PartyFunyaWork* entry = party->FindFunyaSquadWork(squad)) {
        // A saved position left behind would be taken as the start of the squad the next time the
        // same handle is placed. Emptying its handle is enough, since the synchronisation searches
        // by handle.
        for (PartyPlacementSlot& saved : party->work.squadPlacement) {
            if (saved.handle == squad) {
                saved.handle = CharaHandle{};
                break;
            }
        }
        *entry = PartyFunyaWork{};
    }
}

// ---- squad records ----

uint32_t CFunyaManager::SetFunyaSquadLeader(FUNYA_SQUAD& squad, uint16_t slot, uint32_t unitHandle) {
    // Accepts an empty record only. The unit itself is not touched: the returned member handle
    // (index 0 of the slot) is for the caller to store, and 0 means refused.
    if (squad.slot != 0 || squad.members[0] != 0 || slot == 0 || unitHandle == 0) return 0;
    squad.slot = slot;
    squad.members[0] = unitHandle;
    ++squad.count;
    return FunyaMemberHandle::Make(0, slot).value;
}

// Gives the unit the first free place from index 1 on, index 0 being the leader's. With places 1
// and 3 taken, the new follower gets 2. The record needs a leader first. The returned handle must
// be stored in the unit by the caller; 0 means there was no place.
uint32_t CFunyaManager::AddFunyaSquadMember(FUNYA_SQUAD& squad, uint32_t unitHandle) {
    if (squad.slot == 0 || squad.members[0] == 0 || squad.count >= kFunyaSquadMemberCount || unitHandle == 0) return 0;
    for (uint16_t index = 1; index < kFunyaSquadMemberCount; ++index) {
        if (squad.members[index] != 0) continue;
        squad.members[index] = unitHandle;
        ++squad.count;
        return FunyaMemberHandle::Make(index, squad.slot).value;
    }
    return 0;
}

// Refuses the leader and a handle that belongs to another squad. The unit's own memberHandle is
// not changed here.
bool CFunyaManager::RemoveFunyaSquadMember(FUNYA_SQUAD& squad, uint32_t memberHandle) {
    const FunyaMemberHandle member{memberHandle};
    if (squad.slot == 0 || squad.members[0] == 0 || squad.slot != member.SquadRef()) return false;
    const uint16_t index = member.Index();
    if (index < 1 || index >= kFunyaSquadMemberCount || squad.members[index] == 0) return false;
    // The hole stays: moving later members up would make the indices in their member handles
    // wrong.
    squad.members[index] = 0;
    --squad.count;
    return true;
}

// Writes the member handles of the units anew from the places they hold in the record. Needed
// whenever a record moves to another slot, because each unit carries the slot number in its own
// handle.
void CFunyaManager::RestampFunyaSquad(uint16_t slot) {
    FUNYA_SQUAD* squad = GetSquad(slot);
    if (squad == nullptr) return;
    // A record without a leader counts as empty and is wiped, slot number included. This is what
    // cleans the place left behind when a squad is swapped with an empty slot.
    if (squad->members[0] == 0) {
        *squad = FUNYA_SQUAD{};
        return;
    }
    squad->slot = slot;
    for (uint16_t index = 0; index < kFunyaSquadMemberCount; ++index) {
        if (FUNYA_UNIT* unit = GetFunyaUnit(squad->members[index])) {
            unit->memberHandle = FunyaMemberHandle::Make(index, slot).value;
        }
    }
}

// Exchanges the whole records, then stamps both for their new slots. With a squad in slot 2 and
// slot 4 empty, record 4 ends up with slot 4 and units naming 4, and record 2 is wiped. No unit is
// created or released.
bool CFunyaManager::SwapFunyaSquadRecords(uint16_t a, uint16_t b) {
    FUNYA_SQUAD* first = GetSquad(a);
    FUNYA_SQUAD* second = GetSquad(b);
    if (first == nullptr || second == nullptr) return false;
    // GetSquad gives pointers to the live records, so a full copy is needed for the exchange.
    const FUNYA_SQUAD kept = *first;
    *first = *second;
    *second = kept;
    RestampFunyaSquad(a);
    RestampFunyaSquad(b);
    return true;
}

// Takes a follower out of its squad and clears its member handle. A leader is left as it is, both
// in the record and in its own handle, which FreeFunyaUnit relies on.
void CFunyaManager::DetachFunyaUnitFromSquad(uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    const FunyaMemberHandle member{unit->memberHandle};
    FUNYA_SQUAD* squad = GetSquad(member.Slot());
    // The record must be in use under the slot the unit names; otherwise the unit keeps its handle
    // and no count changes.
    if (squad == nullptr || squad->members[0] == 0 || squad->slot != member.Slot()) return;
    const uint16_t index = member.Index();
    if (index < 1 || index >= kFunyaSquadMemberCount) return;  // a leader keeps its place
    // The count falls only for a place that was taken, so it stays equal to the number of occupied
    // places.
    if (squad->members[index] != 0) {
        squad->members[index] = 0;
        --squad->count;
    }
    unit->memberHandle = 0;
}

bool CFunyaManager::ClearFunyaSquad(uint16_t slot) {
    FUNYA_SQUAD* squad = GetSquad(slot);
    if (squad == nullptr) return false;
    // Every unit goes with its character and its tasks, so none is lost to the world.
    for (uint32_t& member : squad->members) {
        // `member` is a reference into the record, so the unit has to be resolved before the place
        // is emptied on the next line.
        FUNYA_UNIT* unit = GetFunyaUnit(member);
        member = 0;
        if (unit == nullptr) continue;
        m_chara.DeleteChara(unit->charaHandle);
        m_context.slots[unit->unitHandle & 0xFFFFu].tasksEnabled = 0;
        ResetFunyaUnit(*unit);
    }
    *squad = FUNYA_SQUAD{};
    return true;
}

// Gives the unit record back and keeps the squad records consistent: a follower leaves its place,
// a leader takes its whole squad along. The character and tasks of the unit itself are the
// business of ReleaseFunyaUnit, which calls this last.
void CFunyaManager::FreeFunyaUnit(uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    DetachFunyaUnitFromSquad(unitHandle);
    const FunyaMemberHandle member{unit->memberHandle};
    const FUNYA_SQUAD* squad = GetSquad(member.Slot());
    // Tested after the detach, which leaves a leader's handle in place. The comparison with
    // members[0] makes sure that just the unit heading the record clears it, and not one whose
    // member handle is 0.
    if (member.IsLeader() && squad != nullptr && squad->members[0] == unitHandle) ClearFunyaSquad(member.Slot());
    // For a leader ClearFunyaSquad has already reset this record; followers and units without a
    // squad are reset here.
    ResetFunyaUnit(*unit);
}

// Puts the unit at the head of the slot's record. A unit that already leads a squad keeps its
// followers, because its record is swapped into the slot and the squad found there goes to the old
// one. False when the unit or the slot does not resolve.
bool CFunyaManager::SetFunyaSquadLeaderForSlot(uint16_t slot, uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    FUNYA_SQUAD* squad = GetSquad(slot);
    if (unit == nullptr || squad == nullptr) return false;
    const FunyaMemberHandle member{unit->memberHandle};
    const FUNYA_SQUAD* current = GetSquad(member.Slot());
    if (member.IsLeader() && current != nullptr && current->members[0] == unitHandle) {
        // Already the leader of a squad record: that record moves to the slot.
        return member.Slot() == slot || SwapFunyaSquadRecords(slot, member.Slot());
    }
    // Another squad still in the slot is cleared with all its units before the new leader moves
    // in.
    if (squad->members[0] != 0) ClearFunyaSquad(slot);
    if (squad->slot != 0 || squad->members[0] != 0) return false;
    squad->slot = slot;
    squad->members[0] = unitHandle;
    ++squad->count;
    // Stores the member handle in the leader; until now it was in the record but did not know its
    // slot.
    RestampFunyaSquad(slot);
    return true;
}

void CFunyaManager::CreateFollowers(uint16_t slot, uint32_t memberParamId, const uint32_t (&stats)[kFunyaStatCount],
                                    uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        FUNYA_UNIT_CREATE_INFO info;
        // Just the parameter id, the statistics and the wild mark are filled. The squad's
        // character is kept by the leader, through which ReleaseFunyaFollower finds it.
        info.charaParamId = memberParamId;
        for (uint32_t stat = 0; stat < kFunyaStatCount; ++stat) info.stats[stat] = stats[stat];
        info.wild = slot == kFunyaSummonSlot ? 1 : 0;
        const uint32_t follower = CreateFunyaUnit(info);
        if (follower == 0) return;  // the unit table is full: the next synchronisation tries again
        FUNYA_SQUAD* squad = GetSquad(slot);
        const uint32_t member = squad != nullptr ? AddFunyaSquadMember(*squad, follower) : 0;
        if (member == 0) {
            // No place in the squad: a unit outside every squad would never be released.
            ReleaseFunyaUnit(follower);
            return;
        }
        // AddFunyaSquadMember fills the record alone, so the unit gets its handle here. Without
        // it, releasing the follower would not empty its place in the squad.
        GetFunyaUnit(follower)->memberHandle = member;
    }
}

// ---- synchronisation ----

uint32_t CFunyaManager::StartFunyaSquads() {
    // Counts the records in use, those already started before included.
    uint32_t started = 0;
    for (FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        squad.started = 1;
        ++started;
    }
    return started;
}

// Brings the units in line with the party's slots in two passes. Squads that must go are released
// first, so that their unit records are free again when the second pass creates units. It can be
// called at any change or repeated: a squad that already stands as the party wants it gets no
// second set of units. `appear` decides only whether new squads are given an appear request.
void CFunyaManager::UpdatePartyFunyaSquads(bool appear) {
    m_chara.m_appearanceLocked = 0;
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    const bool allowed = IsFunyaMapAllowed();
    bool changed = false;

    // Release: squads without a slot, and every squad where funya are not allowed.
    for (PartyFunyaWork& entry : party->work.squads) {
        if (!entry.leader) continue;
        const bool placed = FindSlotEntry(*party, entry.leader) != nullptr;
        // Three outcomes follow. A placed squad on an allowed map is kept. A placed squad on
        // another map loses its units but keeps its work entry, so it is made again once the map
        // allows it. A squad without a slot loses both.
        if (placed && allowed) continue;
        if (entry.unitHandle != 0) {
            const FUNYA_UNIT* leader = GetFunyaUnit(entry.unitHandle);
            const FUNYA_SQUAD* squad = leader != nullptr ? GetSquad(FunyaMemberHandle{leader->memberHandle}.Slot()) : nullptr;
            // The followers are released through the record only when this unit really heads it;
            // otherwise they would belong to another squad.
            if (squad != nullptr && squad->members[0] == entry.unitHandle) {
                TraceRoad("funya squad %u leaves", static_cast<unsigned>(squad->slot));
                // Worked from a copy, because each release empties that member's place in the live
                // record.
                const FUNYA_SQUAD members = *squad;
                for (uint32_t member : members.members) {
                    // The leader is left for last, since its release clears the whole record.
                    if (member != 0 && member != entry.unitHandle) ReleaseFunyaUnit(member);
                }
            }
            ReleaseFunyaUnit(entry.unitHandle);
        }
        entry.unitHandle = 0;
        if (!placed) {
            // Has to come before the call below, which blanks the work entry and with it the
            // preload key.
            if (entry.param != 0) varo::GetPreLoadManager().Remove(entry.param, kPreloadCategory);
            RemoveFunyaSquadFromParty(entry.leader.value, false);
        }
        changed = true;
    }

    // Create: placed squads get their units, squads with units their followers.
    for (const PARTY_FUNYA_INFO_P& slotEntry : party->m_InfoPermanent.partyFunyaList.m_buffer) {
        const CharaHandle squadHandle = slotEntry.charaHdl;
        if (!squadHandle) continue;
        const uint16_t slot = slotEntry.teamId;
        // Without a saved position the squad starts from zeros, and no follow request is set on
        // its leader.
        float start[4] = {};
        bool saved = false;
        // A saved position (x, y, z, yaw) is used once: its handle is emptied as it is read. This
        // happens even when the squad already has units and the values are not needed.
        for (PartyPlacementSlot& placement : party->work.squadPlacement) {
            if (placement.handle != squadHandle) continue;
            for (uint32_t i = 0; i < 4; ++i) start[i] = placement.posRot[i];
            placement.handle = CharaHandle{};
            saved = true;
            break;
        }
        if (party->FindFunyaSquadWork(squadHandle) == nullptr) {
            const uint32_t key = SquadPreloadKey(squadHandle);
            // The resources are asked for once, when the work entry is made, and not at later
            // synchronisations. The summoning slot and a key of 0 ask for none.
            if (party->SetFunyaSquadWork(slotEntry, key) && slot != kFunyaSummonSlot && key != 0) {
                varo::GetPreLoadManager().Add(key, kPreloadCategory);
            }
        }
        // Looked up afresh because the entry may just have been made; when it is still missing the
        // squad is passed over.
        PartyFunyaWork* entry = party->FindFunyaSquadWork(squadHandle);
        if (entry == nullptr) continue;
        FUNYA_UNIT_CREATE_INFO squadInfo;
        // Without a status the leader is still created, but no followers are.
        const bool hasStatus = BuildFunyaUnitCreateInfo(squadHandle.value, squadInfo);
        const uint32_t followers = FollowerCount(squadHandle);
        // A leader handle that no longer resolves stands for no units: the squad is made again.
        if (entry->unitHandle != 0 && GetFunyaUnit(entry->unitHandle) == nullptr) entry->unitHandle = 0;

        if (entry->unitHandle != 0) {
            const FUNYA_UNIT* leader = GetFunyaUnit(entry->unitHandle);
            const uint16_t current = FunyaMemberHandle{leader->memberHandle}.Slot();
            const FUNYA_SQUAD* currentSquad = GetSquad(current);
            // The party moved the squad to another slot, so its record follows. When squads in
            // slots 1 and 2 trade places, the first one's turn swaps both records, and the second
            // then finds itself already where it belongs.
            if (current != slot && GetSquad(slot) != nullptr && currentSquad != nullptr && currentSquad->members[0] != 0) {
                SwapFunyaSquadRecords(current, slot);
                changed = true;
            }
            const FUNYA_SQUAD* squad = GetSquad(slot);
            if (hasStatus && squad != nullptr && squad->members[0] == entry->unitHandle) {
                // The count includes the leader. With a count of 3 and a status of 4 followers, 2
                // are present and 2 more are made. A squad with more followers than its status
                // says is left as it is.
                const uint32_t present = squad->count - 1u;
                if (followers > present) {
                    CreateFollowers(slot, FunyaFollowerParamId(squadInfo.charaParamId), squadInfo.stats, followers - present);
                    changed = true;
                }
            }
            continue;
        }
        // The work entry exists by now even on a map without funya; just the units are held back.
        if (!allowed) continue;

        FUNYA_UNIT_CREATE_INFO leaderInfo = squadInfo;
        leaderInfo.squadChara = squadHandle.value;
        // `large` marks the leader: CreateFunyaUnit gives a record in the object world to such
        // units alone.
        leaderInfo.large = 1;
        leaderInfo.position[0] = start[0];
        leaderInfo.position[1] = start[1];
        leaderInfo.position[2] = start[2];
        leaderInfo.yaw = start[3];
        leaderInfo.followRequested = saved ? 1 : 0;
        leaderInfo.wild = slot == kFunyaSummonSlot ? 1 : 0;
        const uint32_t leader = CreateFunyaUnit(leaderInfo);
        // A full unit table leaves the squad without units; the next synchronisation tries again.
        if (leader == 0) continue;
        // Entered before the slot is set and taken back below if that fails, so the entry does not
        // keep the handle of a released unit.
        entry->unitHandle = leader;
        if (!SetFunyaSquadLeaderForSlot(slot, leader)) {
            // A slot number outside 1-5 names no squad record: the leader cannot stand anywhere.
            ReleaseFunyaUnit(leader);
            entry->unitHandle = 0;
            continue;
        }
        QueueFunyaFollowTask(leader, FUNYA_TARGET{});
        if (hasStatus) CreateFollowers(slot, FunyaFollowerParamId(squadInfo.charaParamId), squadInfo.stats, followers);
        if (const FUNYA_SQUAD* squad = GetSquad(slot)) {
            TraceRoad("funya squad %u stands with %u funya", static_cast<unsigned>(slot), squad->count);
        }
        // Followers get no request of their own here; the one request names the leader. With a
        // saved position it carries that place and sets noFollow.
        if (appear) {
            FUNYA_APPEAR_REQ request;
            request.position[0] = start[0];
            request.position[1] = start[1];
            request.position[2] = start[2];
            request.yaw = start[3];
            request.noFollow = saved ? 1 : 0;
            m_requests.Push(kFunyaRequestAppear, leader, request);
        }
        // The hold request names no unit; it carries the slot in onlyInMode instead.
        if (PhaseFunyaFlag() != 0) {
            FUNYA_HOLD_REQ hold;
            hold.hold = 1;
            hold.onlyInMode = slot;
            m_requests.Push(kFunyaRequestHold, 0, hold);
        }
        changed = true;
    }
    // The bonuses laid again on the squads as they now stand (the map's passive set, a dungeon
    // floor's Funya buff, included); the battle screen's funya panel shows the squads anew.
    ApplyPartyFunyaBonuses();
    ApplyMapFunyaPassives();
    // Comes after both kinds of bonus, since a unit's hit points are counted from its own value
    // plus the bonus one.
    RefreshFunyaSquadHitPoints();
    // The panel is assigned anew only when a squad was released, moved, enlarged or created.
    if (changed) {
        if (CMenuBattle* menu = GetBattleMenu()) menu->AssignFunyaStatusSlots();
    }
}

// Dissolves the summoned squad of slot 5 and takes it out of the collection as well; squads 1-4
// are not touched.
void CFunyaManager::DisbandFunyaSquadMembers() {
    const FUNYA_SQUAD* squad = GetSquad(kFunyaSummonSlot);
    const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
    if (leader == nullptr) return;
    // Both values are copied because the leader's record is reset by its release, and the squad
    // handle is needed after the followers are gone.
    const uint32_t leaderHandle = leader->unitHandle;
    const uint32_t squadChara = leader->squadChara;
    const FUNYA_SQUAD members = *squad;
    for (uint32_t member : members.members) {
        // Followers go first: each release finds the leader through the live record to lower the
        // status counter, which needs the leader still standing.
        if (member != 0 && member != leaderHandle) ReleaseFunyaFollower(member);
    }
    RemoveFunyaSquadFromParty(squadChara, true);
    ReleaseFunyaUnit(leaderHandle);
}

namespace funya_status_units_detail {

// The battle screen's funya panel shows the placed squads 1-4 whose leading unit lives (the
// summoned squad of slot 5 never), in squad order.
class CFunyaStatusUnits final : public IFunyaStatusUnits {
public:
    // The result is packed without gaps: with squads 1 and 3 standing, units[0] and units[1] are
    // filled and count is 2. When it returns false, count is 0 and `units` is untouched.
    bool CollectStatusUnits(uint32_t (&units)[kCount], uint32_t& count) const override {
        count = 0;
        CFunyaManager* manager = GetFunyaManager();
        if (manager == nullptr) return false;
        uint32_t found[kFunyaSquadCount] = {};
        uint32_t shown = 0;
        for (uint16_t slot = 1; slot <= kCount; ++slot) {
            const FUNYA_SQUAD* squad = manager->GetSquad(slot);
            const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
            if (leader == nullptr) continue;
            const FunyaMemberHandle member{leader->memberHandle};
            if (member.Index() != 0 || member.SquadRef() == kFunyaSummonSlot) continue;
            found[shown++] = leader->unitHandle;
        }
        if (shown > kCount) return false;
        for (uint32_t i = 0; i < shown; ++i) units[i] = found[i];
        count = shown;
        return true;
    }
    // The squad's level byte is its squad character's level plus one (0: the character has no
    // status record, so no level shows); the top font from the highest grow level on. A unit
    // whose hit points are gone (dying) shows greyed.
    bool DescribeStatusUnit(uint32_t unitHandle, FUNYA_STATUS_UNIT_INFO& out) const override {
        // Reset first, so a handle that names no unit leaves default values behind and not those
        // of an earlier call.
        out = FUNYA_STATUS_UNIT_INFO{};
        const FUNYA_UNIT* unit = GetFunyaManager() != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
        if (unit == nullptr) return false;
        const uint16_t slot = FunyaMemberHandle{unit->memberHandle}.Slot();
        out.inSquad = unit->memberHandle != 0 && slot >= 1 && slot <= kFunyaSquadCount ? 1 : 0;
        if (out.inSquad != 0) {
            const FUNYA_SQUAD* squad = GetFunyaManager()->GetSquad(slot);
            const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
            const CharaListEntry* entry = leader != nullptr ? GetCharaStatus(CharaHandle{leader->squadChara}) : nullptr;
            const uint32_t level = entry != nullptr && entry->status != nullptr ? (entry->status->nowLv & 0xFFu) : 0u;
            // A stored level of 9 shows as 10. 255 stays 255: one more would wrap to 0 in the
            // byte, which stands for no status.
            out.level = entry != nullptr && entry->status != nullptr ? static_cast<uint8_t>(std::min(level + 1u, 255u)) : 0;
        }
        out.levelLimit = static_cast<uint8_t>(kFunyaGrowMaxLevel);
        out.inactive = unit->dying;
        out.charaBaseId = unit->charaBaseId;
        return true;
    }
    // A squad's skill record is its squad slot record: its state bits (near the party leader, its
    // attack request started, in a fight), and the skill its leader's first technique names.
    bool DescribeHeadSquad(uint32_t squadIndex, FUNYA_HEAD_SQUAD_INFO& out) const override {
        // Fills `out` in stages and stops at the first thing missing: state bits, skill, model
        // position, bones, head. hasModel, hasBones and hasHead tell how far it got, so true does
        // not mean that all fields are set. False is kept for a missing manager or an index out of
        // range.
        out = FUNYA_HEAD_SQUAD_INFO{};
        CFunyaManager* manager = GetFunyaManager();
        if (manager == nullptr || squadIndex >= kFunyaSquadCount) return false;
        // The index counts from 0, the slots from 1: index 0 is squad 1.
        const uint16_t slot = static_cast<uint16_t>(squadIndex + 1);
        if (const FUNYA_SQUAD_SLOT* record = manager->GetFunyaSquadSlot(slot)) out.flags = record->stateBits;
        const FUNYA_SQUAD* squad = manager->GetSquad(slot);
        const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader == nullptr) return true;
        out.skillId = leader->techniques[0].id;
        const FUNYA_CHARA* chara = manager->GetCharaManager().GetChara(leader->charaHandle);
        CScnGameWorld* world = GetScnGameWorld();
        // The way to the model leads from the unit to its funya character, from there to the map
        // object, and on to the model; a missing link ends in a null model.
        const MapObject* object =
            chara != nullptr && world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
        varo::CObject* modelObject = object != nullptr ? GetModelObject(object->model) : nullptr;
        varo::gmdCObjModel* model = modelObject != nullptr ? varo::GetObjectModel(modelObject) : nullptr;
        if (model == nullptr) return true;
        out.hasModel = 1;
        out.position[0] = object->position.x;
        out.position[1] = object->position.y;
        out.position[2] = object->position.z;
        const varo::TMatrix34* bones = model->GetBoneMatrices();
        if (model->GetBoneCount() == 0 || bones == nullptr) return true;
        out.hasBones = 1;
        using varo::operator""_h;
        const uint16_t head = model->FindBoneIndex("c_head"_h);
        // 0xFFFF means that the model has no such bone. The count is checked too before the index
        // is used on the matrices.
        if (head != 0xFFFF && head < model->GetBoneCount()) {
            out.hasHead = 1;
            // Row 1, column 3 of the 3x4 matrix is the y part of its translation.
            out.headHeight = bones[head].m[1][3];
        }
        return true;
    }
};

const CFunyaStatusUnits g_funyaStatusUnits;
// Defined after the object it refers to: within one source file, objects like these are
// initialised in the order of their definitions.
const SeamLink<IFunyaStatusUnits> g_funyaStatusUnitsLink(g_funyaStatusUnits);

}  // namespace funya_status_units_detail

}  // namespace vesk

namespace vesk {

// ---- summoning ----

bool CFunyaManager::AddSummonedFunyaSquad(bool flag, uint32_t funyaId, const float* position) {
    static_cast<void>(flag);  // the summoned squad joins the same way for either flag
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    // With a squad already in the summoning slot only its counter goes up; funyaId and position
    // are not looked at, so a different funya does not replace it.
    if (const PARTY_FUNYA_INFO_P* summoned = party->FindPartyFunyaByTeam(kFunyaSummonSlot)) {
        return IncCharaStatusCounter(summoned->charaHdl);
    }
    CHARA_ADD_OPTIONS options;
    options.squadId = kFunyaSummonSlot;
    CharaHandle squad;
    if (!AddFunyaToParty(&squad, funyaId, &options) || !squad) return false;
    if (position != nullptr) {
        // `position` must point at four floats: x, y, z and the yaw.
        const float posRot[4] = {position[0], position[1], position[2], position[3]};
        party->SetSquadPlacement(squad, posRot);
    }
    return true;
}

bool CFunyaManager::SummonFunyaSquad(bool flag, uint32_t funyaId, uint8_t direct, const float* position) {
    // No position is handed on: it travels in the appear requests below, not as a saved squad
    // position.
    if (!AddSummonedFunyaSquad(flag, funyaId, nullptr)) return false;
    // Called without appear, because the loop below pushes a request for each unit itself, with
    // the position and the `direct` value the synchronisation does not know.
    UpdatePartyFunyaSquads(false);
    const FUNYA_SQUAD* squad = GetSquad(kFunyaSummonSlot);
    // Still true: the squad has joined the party even if no record can be reached.
    if (squad == nullptr) return true;
    const uint32_t leader = squad->members[0];
    for (uint32_t member : squad->members) {
        FUNYA_UNIT* unit = GetFunyaUnit(member);
        // Units already called or present are passed over, so a repeated summon reaches just the
        // ones newly made.
        if (unit == nullptr || unit->present != 0 || unit->called != 0) continue;
        unit->called = 1;
        // The squad's leader follows the party leader, the others follow the squad's leader.
        const FUNYA_TARGET target = member == leader ? GetPartyLeaderTarget() : FUNYA_TARGET{leader, kFunyaTargetUnit};
        QueueFunyaFollowTask(member, target);
        FUNYA_APPEAR_REQ request;
        if (position != nullptr) {
            for (uint32_t i = 0; i < 3; ++i) request.position[i] = position[i];
            request.yaw = position[3];
            request.noFollow = 1;
        }
        request.direct = direct;
        m_requests.Push(kFunyaRequestAppear, member, request);
        // A leader summoned during a battle is held for it with its battle movement, and the
        // funya's trigger row runs.
        if (member == leader && PhaseFunyaFlag() != 0) {
            unit->hold = 1;
            FUNYA_TASK_REQ held;
            InitFunyaTaskReq(held);
            held.task = kFunyaTaskHeldAttack;
            held.unit = member;
            IssueFunyaUnitTask(m_context, held);
            if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kFunyaSummonTrigger, funyaId, 0);
        }
    }
    return true;
}

// ---- slot operations (play data only; the units follow at the next synchronisation) ----

uint16_t GetFunyaSquadSlotOf(uint32_t squadHandle) {
    // 0 stands for a squad without a slot and for a missing party alike.
    CGDDPartyStatus* party = Party();
    const PARTY_FUNYA_INFO_P* entry = party != nullptr && squadHandle != 0 ? FindSlotEntry(*party, CharaHandle{squadHandle}) : nullptr;
    return entry != nullptr ? entry->teamId : 0;
}

void RemoveFunyaSquadFromSlot(uint16_t slot) {
    CGDDPartyStatus* party = Party();
    const PARTY_FUNYA_INFO_P* entry = party != nullptr && slot != 0 ? party->FindPartyFunyaByTeam(slot) : nullptr;
    if (entry != nullptr) RemoveFunyaFromParty(entry->charaHdl, false);
}

// Places a squad that has no slot yet; one that has a slot is refused and must be taken out first.
// Whoever holds the target slot is removed from it.
bool SetFunyaSquadSlot(uint32_t squadHandle, uint16_t slot) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr || squadHandle == 0 || slot == 0) return false;
    if (GetFunyaSquadSlotOf(squadHandle) != 0) return false;
    RemoveFunyaSquadFromSlot(slot);
    return party->SetPartyFunya(CharaHandle{squadHandle}, slot);
}

// Both slots are read before either is emptied, and both squads are taken out because
// SetFunyaSquadSlot refuses one that still has a slot. With a in 1 and b in 3, a goes to 3 and b
// to 1. If b has no slot, its slot reads 0: a cannot be set there and ends without one, while b
// takes 1.
void SwapFunyaSquadSlots(uint32_t a, uint32_t b) {
    const uint16_t slotA = GetFunyaSquadSlotOf(a);
    const uint16_t slotB = GetFunyaSquadSlotOf(b);
    RemoveFunyaSquadFromSlot(slotB);
    RemoveFunyaSquadFromSlot(slotA);
    if (a != 0 && GetFunyaSquadSlotOf(a) == 0) {
        RemoveFunyaSquadFromSlot(slotB);
        SetFunyaSquadSlot(a, slotB);
    }
    if (b != 0 && GetFunyaSquadSlotOf(b) == 0) {
        RemoveFunyaSquadFromSlot(slotA);
        SetFunyaSquadSlot(b, slotA);
    }
}

// The squad size is the funya parameters' value 3 (the one unsigned byte of the record no other
// reader takes).
uint8_t GetFunyaSquadSize(uint32_t charaParamId) {
    // An unknown id, or one without funya parameters, has size 0 and so takes nothing from the
    // limit of ten.
    const CHARA_PARAM_INFO* record = charaParamId != 0 ? GetCharaParam(charaParamId) : nullptr;
    return record != nullptr && record->funyaParams != nullptr ? record->funyaParams->value3 : 0;
}

uint32_t SumPartyFunyaSquadSize() {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return 0;
    uint32_t sum = 0;
    // Slots 1-4 only; the summoned squad does not count towards the sum.
    for (uint16_t slot = 1; slot < kFunyaSummonSlot; ++slot) {
        const PARTY_FUNYA_INFO_P* entry = party->FindPartyFunyaByTeam(slot);
        const CharaListEntry* status = entry != nullptr ? GetCharaStatus(entry->charaHdl) : nullptr;
        if (status != nullptr && status->status != nullptr) sum += GetFunyaSquadSize(status->status->param_id_crc.value);
    }
    return sum;
}

bool AddPartyFunyaSquad(uint32_t charaParamId, int32_t value) {
    CGDDPartyStatus* party = Party();
    const CHARA_PARAM_INFO* record = charaParamId != 0 ? GetCharaParam(charaParamId) : nullptr;
    if (party == nullptr || record == nullptr) return false;
    uint16_t slot = 0;
    // Takes the lowest free slot of 1-4; with all four taken `slot` stays 0 and the squad joins
    // without one.
    for (uint16_t candidate = 1; candidate < kFunyaSummonSlot && slot == 0; ++candidate) {
        if (party->FindPartyFunyaByTeam(candidate) == nullptr) slot = candidate;
    }
    // The placed squads together stay within ten: a larger one joins without a slot.
    const uint32_t size = GetFunyaSquadSize(charaParamId);
    // With 7 already placed a squad of 3 makes 10 and fits; with 8 it makes 11 and gets no slot,
    // even though one is free.
    if (slot != 0 && size + SumPartyFunyaSquadSize() > 10) slot = 0;
    CFunyaManager* manager = GetFunyaManager();
    // A squad entry already holding that slot (only an entry without a slot can) takes no second
    // funya: the squads are only synchronised.
    if (party->FindPartyFunyaByTeam(slot) != nullptr) {
        if (manager != nullptr) manager->UpdatePartyFunyaSquads(true);
        return true;
    }
    CHARA_ADD_OPTIONS options;
    // Clamped to a byte before the cast: -5 becomes 0 and 300 becomes 255.
    options.level = static_cast<uint8_t>(value < 0 ? 0 : (value > 0xFF ? 0xFF : value));
    options.squadId = slot;
    AddFunyaToParty(nullptr, charaParamId, &options);
    if (manager != nullptr) manager->UpdatePartyFunyaSquads(true);
    return true;
}

bool CountFunyaSquadUse(uint16_t slot) {
    // A slot outside 1-5 leaves `data` null, so it ends in false like an empty slot.
    GameDataTableSet* data = slot >= 1 && slot <= kFunyaSquadCount ? GetGameDataContainer() : nullptr;
    const PARTY_FUNYA_INFO_P* entry = data != nullptr ? data->partyStatus.FindPartyFunyaByTeam(slot) : nullptr;
    if (entry == nullptr || !entry->charaHdl) return false;
    return IncCharaStatusCounter(entry->charaHdl);
}

bool CFunyaManager::RefreshSquadStatus(uint16_t slot) { return CountFunyaSquadUse(slot); }

}  // namespace vesk
