// The field party: the slots and the controlled member, the switch of the leader, where the
// members stand, and the refresh of their battle data.
#include "game/world/party/field_party.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/party_bonuses.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_battle_data.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"

namespace vesk {

using varo::operator""_h;

namespace field_party_detail {

// The surfaces placement queries stop at.
constexpr uint32_t kPlacementFilter = 0x101;

struct Offset {
    float x, y, z;
};
// Offsets in the leader's own frame, indexed by follower number rather than by party slot. Entry 0
// is zero so that the leader goes through the same calculation as the others and lands exactly on
// the given point.
constexpr Offset kFollowerOffsets[kFieldPartySlotCount] = {
    {0.0f, 0.0f, 0.0f}, {1.2f, 0.0f, -1.0f}, {-1.2f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.5f}};

// The pointer leads into the game data container and is looked up anew on each call. It is null
// while there is no container, so the functions here test it before touching any member.
CGDDPartyStatus* Party() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

uint8_t WorldMapKind(const CScnGameWorld& world) {
    const uint32_t id = world.GetWorldMapId();
    return GetMapKind(id);
}

// Kind 3 is in this set and in that of IsMapKindOf367, so the two tests do not exclude each other
// and one cannot stand in for the negation of the other.
bool IsFieldMapKind(uint8_t kind) {
    return kind == 2 || kind == 3 || kind == 4 || kind == 8;
}

bool IsMapKindOf367(uint8_t kind) {
    return kind == 3 || kind == 6 || kind == 7;
}

MapObject* MemberObject(CScnGameWorld& world, const PartyMemberWork& work) {
    return world.GetMapObjects().FindMapObjectByHandle(work.words[kMemberObjectHandle]);
}

// The record's radius counts only while its valid mark is set. Callers choose their own fallback:
// 0.4 when the party is placed around the leader, 0.5 when a single member is set down.
float CollisionRadius(const MapObject& object, float fallback) {
    return object.charaSize.valid != 0 ? object.charaSize.radius : fallback;
}

// Casts a sphere from `from` towards `point` and, on a hit, scales the whole offset by the free
// share of the line. With a length of 2 and a hit at 1.5, t is 0.75 and the result lies three
// quarters of the way.
varo::TVector3 PushOutOfWalls(const varo::TVector3& from, const varo::TVector3& point, float radius) {
    const float dx = point.x - from.x;
    const float dy = point.y - from.y;
    const float dz = point.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Guards the divisions by length below. Written as a negated comparison, it also returns early
    // for a NaN length, which a plain test for zero would let through.
    if (!(length > 0.0f)) return point;
    const uint32_t filter[4] = {kPlacementFilter, 0, 0, 0};
    // Sent one unit above the feet, so that the ground under a flat walk is not a wall.
    varo::RAY_QUERY_INFO sweep;
    varo::InitRaycastQuery(sweep, varo::TVector4(from.x, from.y + 1.0f, from.z, 1.0f),
                           varo::TVector4(dx / length, dy / length, dz / length, 0.0f), length, filter,
                           varo::kRayOutDistance, radius > 0.0f ? radius : 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // A hit at or beyond the full length does not shorten the line, so the point is returned
    // exactly as given, without rounding from the scaling below.
    if (!varo::RaycastAny(sweep, hit) || !(hit.distance < length)) return point;
    // A sphere that already touches something at its start can report distance 0. The share is
    // then 0 and the result is `from` itself.
    const float t = hit.distance > 0.0f ? hit.distance / length : 0.0f;
    return varo::TVector3(from.x + dx * t, from.y + dy * t, from.z + dz * t);
}

PartyMemberWork* FindMemberOfObject(uint32_t objectHandle, PARTY_CHARA_INFO_P** record) {
    CGDDPartyStatus* party = Party();
    // Handle 0 is refused before the search because a member without a field object holds 0 in the
    // same word, and would otherwise be taken for a match.
    if (party == nullptr || objectHandle == 0) return nullptr;
    for (PartyMemberWork& work : party->work.members) {
        if (!work.handle || work.words[kMemberObjectHandle] != objectHandle) continue;
        // The record is written only on a match, so a caller that gets null back must not read it.
        // On a match it may still be null when the entry has no party record.
        if (record != nullptr) *record = party->FindPartyMember(work.handle);
        return &work;
    }
    return nullptr;
}

namespace {

// The party order's member handles (0 = empty).
CharaHandle OrderAt(const CGDDPartyStatus& party, uint32_t position) {
    return party.m_Collection.handles[position];
}

// A present (main) regular member of the line-up.
bool IsPresentRegular(CGDDPartyStatus& party, CharaHandle handle) {
    const PARTY_CHARA_INFO_P* member = handle ? party.FindPartyMember(handle) : nullptr;
    // Being in the order is not enough: the member needs a record, the main mark and the regular
    // type. Switching the leader and the all-down test both rest on this one rule.
    return member != nullptr && member->isMain && member->partyType == kPartyCharaRegular;
}

// The hit points of a member's battle data; false without the battle character data or a slot.
bool MemberHitPoints(const PartyMemberWork& work, uint32_t& hp) {
    const IPartyBattleData* battle = GetPartyBattleData();
    PartyBattleValues values;
    // On failure `hp` keeps the value the caller gave it. SwitchControlledMember relies on this by
    // presetting 1, so that a member whose hit points cannot be read still counts as able to lead.
    if (battle == nullptr || !battle->Read(work.battleDataId, values)) return false;
    hp = values.hp;
    return true;
}

// The battle data of the party's members, only while its table exists.
const IPartyBattleData* PartyBattleTable() {
    const IPartyBattleData* battle = GetPartyBattleData();
    // Merges two cases, no battle interface and an interface without its table, into one null so
    // that callers need a single test.
    return battle != nullptr && battle->HasTable() ? battle : nullptr;
}

}  // namespace
}  // namespace field_party_detail

using namespace field_party_detail;

// Without play data the index defaults to 255, which has the top bit set and gives slot 0. An
// index from 4 to 127 gives kFieldPartySlotCount, which is one past the last slot, so the result
// must be checked before it is used as an index.
uint32_t GetControlledPartySlot(const CScnGameWorld&) {
    const CGDDPlayData* play = GetPlayData();
    const uint8_t index = play != nullptr ? play->m_controlledCharaIndex : kNoControlledMember;
    if ((index & 0x80) != 0) return 0;
    return index < kFieldPartySlotCount ? index : kFieldPartySlotCount;
}

// The range test keeps the past-the-end result of GetControlledPartySlot from reaching the slot
// array.
uint32_t GetControlledPartyHandle(const CScnGameWorld& world) {
    const uint32_t slot = GetControlledPartySlot(world);
    return slot < kFieldPartySlotCount ? world.GetFieldPartySlot(slot).objectHandle : 0;
}

MapObject* FindControlledMember(CScnGameWorld& world) {
    return world.GetMapObjects().FindMapObjectByHandle(GetControlledPartyHandle(world));
}

// Takes the raw number of a member handle, not an object handle; FindMemberOfObject searches by
// the latter. The result points into the party's run-time entries and is not a copy.
PartyMemberWork* FindPartyMemberWork(uint32_t memberHandle) {
    CGDDPartyStatus* party = Party();
    return party != nullptr && memberHandle != 0 ? party->FindMemberWork(CharaHandle{memberHandle}) : nullptr;
}

void RefreshPartyBattleData(CScnGameWorld&, uint32_t status) {
    CGDDPartyStatus* party = Party();
    const IPartyBattleData* battle = PartyBattleTable();
    if (party == nullptr || battle == nullptr) return;
    for (const PartyMemberWork& member : party->work.members) {
        if (!member.handle) continue;
        // The update clears the running status; a given one takes its place.
        battle->RecalcPassives(member.battleDataId, status);
    }
    // Runs after the loop because the party values are derived from the members' data, which must
    // be recomputed first.
    ComputePartyBonuses();
}

// Walks the seven places of the party order, whereas RefreshPartyBattleData walks the run-time
// entries. A place without an entry is passed over.
void RefreshPartyBattleRecords(CScnGameWorld&) {
    CGDDPartyStatus* party = Party();
    const IPartyBattleData* battle = PartyBattleTable();
    if (party == nullptr || battle == nullptr) return;
    for (uint32_t position = 0; position < 7; ++position) {
        const PartyMemberWork* work = party->FindMemberWork(OrderAt(*party, position));
        if (work != nullptr) battle->Refresh(work->battleDataId);
    }
}

void MarkPartyMembersDirty(CScnGameWorld&) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    for (PartyMemberWork& work : party->work.members) {
        const PARTY_CHARA_INFO_P* member = work.handle ? party->FindPartyMember(work.handle) : nullptr;
        if (member != nullptr && member->isMain) work.word = 1;
    }
}

// Rebuilds everything from the party order, so it must run again after the order, a leader mark or
// a member's object handle changes. Without party data it still empties the slots and leaves no
// controlled member.
bool SelectFieldPartyMembers(CScnGameWorld& world) {
    for (uint32_t i = 0; i < kFieldPartySlotCount; ++i) world.GetFieldPartySlot(i) = FieldPartySlot{};
    uint8_t controlled = kNoControlledMember;
    CGDDPartyStatus* party = Party();
    if (party != nullptr) {
        const MapObjectTables* rides = std::as_const(world.GetMapObjects()).GetTables();
        uint32_t stored = 0;
        CharaHandle storedHandles[kFieldPartySlotCount] = {};
        for (uint32_t position = 0; position < 7 && stored < kFieldPartySlotCount; ++position) {
            const CharaHandle handle = OrderAt(*party, position);
            const PARTY_CHARA_INFO_P* member = handle ? party->FindPartyMember(handle) : nullptr;
            const PartyMemberWork* work = handle ? party->FindMemberWork(handle) : nullptr;
            // A member without an object is skipped without using up a slot, so slots fill without
            // gaps. If the second place in the order has no object, the third place goes into slot
            // 1.
            if (member == nullptr || work == nullptr || work->words[kMemberObjectHandle] == 0) continue;
            // A handle the order names twice (a damaged save, a stale entry) is one member: a
            // second slot would make the leader follow itself.
            bool placed = false;
            for (uint32_t i = 0; i < stored; ++i) placed = placed || storedHandles[i] == handle;
            if (placed) continue;
            storedHandles[stored] = handle;
            FieldPartySlot& slot = world.GetFieldPartySlot(stored);
            slot.objectHandle = work->words[kMemberObjectHandle];
            // Only the object handle is exchanged for the vehicle's. The battle handles and the
            // kind set below still come from the member in that place.
            if (stored == 0 && rides != nullptr && rides->ship.aboard != 0) slot.objectHandle = rides->ship.objectHandle;
            // Comes after the ship test, so the airship wins if both hold. Without object tables
            // the slot gets handle 0, yet it still counts as filled.
            if (stored == 0 && world.IsAirshipRiding()) slot.objectHandle = rides != nullptr ? rides->airShip.objectHandle : 0;
            slot.battleCharaHandle = work->battleCharaHandle;
            slot.battleDataHandle = work->battleDataId;
            slot.memberKind = member->partyType;
            // The index counts filled slots, not places in the order, because it is later used to
            // pick a slot. A leader in place 3 behind one skipped member is stored as 2.
            if (member->isLeader) controlled = static_cast<uint8_t>(stored);
            ++stored;
        }
    }
    if (CGDDPlayData* play = GetPlayData()) {
        play->m_controlledCharaIndex = IsFieldMapKind(WorldMapKind(world)) ? kNoControlledMember : controlled;
    }
    // Must follow the write of the controlled index, since GetControlledPartyHandle reads that
    // index back from the play data. On field map kinds the stored 255 resolves to slot 0, so that
    // slot's object becomes the player.
    world.SetPlayerHandle(GetControlledPartyHandle(world));
    // During an army battle its own player character stands in slot 0 and is the player.
    const IArmyBattleView* armyBattle = Seam<IArmyBattleView>::Get();
    if (armyBattle != nullptr && armyBattle->IsBattleRunning(nullptr)) {
        // Comes last because it overrides both the slot and the player handle set above. A handle
        // of 0 means there is no such character, and the normal choice stands.
        if (const uint32_t army = armyBattle->GetPlayerChara(); army != 0) {
            world.GetFieldPartySlot(0).objectHandle = army;
            world.SetPlayerHandle(army);
        }
    }
    return true;
}

// Changes the party order itself, not just an index. With fewer than two present regular members
// nothing is touched and the result is false.
bool SwitchControlledMember(CScnGameWorld& world, bool forward) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    // The present regular members in party order.
    uint32_t positions[7];
    uint32_t count = 0;
    for (uint32_t p = 0; p < 7; ++p) {
        // Only these places take part in the rotation; others in between keep theirs. For an order
        // of A, guest, B, C the positions are 0, 2, 3, and one step forward gives B, guest, C, A.
        if (IsPresentRegular(*party, OrderAt(*party, p))) positions[count++] = p;
    }
    if (count < 2) return false;
    // Read before the slots are refilled below; afterwards the same call would name the new
    // leader.
    const uint32_t previousHandle = GetControlledPartyHandle(world);
    CharaHandle* order = party->m_Collection.handles;
    const CharaHandle start = order[positions[0]];
    // At most one turn round: each step rotates the members by one and stops at a member that can
    // take control; coming back to the first one means nobody can.
    for (uint32_t step = 1; step < count; ++step) {
        if (forward) {
            const CharaHandle first = order[positions[0]];
            for (uint32_t i = 0; i + 1 < count; ++i) order[positions[i]] = order[positions[i + 1]];
            order[positions[count - 1]] = first;
        } else {
            const CharaHandle last = order[positions[count - 1]];
            for (uint32_t i = count - 1; i > 0; --i) order[positions[i]] = order[positions[i - 1]];
            order[positions[0]] = last;
        }
        const PartyMemberWork* work = party->FindMemberWork(order[positions[0]]);
        // The preset of 1 lets a member lead when there is no entry or no readable battle data.
        // Only hit points known to be 0 send the loop on to the next member.
        uint32_t hp = 1;
        if (work != nullptr && MemberHitPoints(*work, hp) && hp == 0) continue;
        // The new leader carries the leader mark.
        for (uint32_t i = 0; i < count; ++i) {
            // Must be done before the refill, which finds the controlled slot by this mark.
            // Writing it for every rotating member also clears it from the old leader.
            if (PARTY_CHARA_INFO_P* member = party->FindPartyMember(order[positions[i]])) member->isLeader = i == 0;
        }
        SelectFieldPartyMembers(world);
        const uint32_t nowHandle = GetControlledPartyHandle(world);
        CMapObjectManager& objects = world.GetMapObjects();
        MapObject* before = objects.FindMapObjectByHandle(previousHandle);
        MapObject* now = objects.FindMapObjectByHandle(nowHandle);
        // While a field battle is requested the members stay where they fight.
        const bool encounter = party->work.battle.encounterId != 0;
        // Both objects can be the same, for instance when slot 0 holds the vehicle before and
        // after the switch; there is then nothing to trade. The trade is written as pending
        // placements, and the positions themselves are not changed here.
        if (before != nullptr && now != nullptr && before != now && !encounter) {
            const varo::TVector3 position = before->position;
            const float yaw = before->GetYaw();
            before->placedPosition = now->position;
            before->placedYaw = now->GetYaw();
            before->placed = 1;
            now->placedPosition = position;
            now->placedYaw = yaw;
            now->placed = 1;
        }
        return true;
    }
    // The turn came back round: the order is as it started.
    for (uint32_t i = 0; i < count && order[positions[0]] != start; ++i) {
        // Always rotates forward, whichever way the search went. With A, B, C a forward search
        // ends at C, A, B and needs one rotation; a backward one ends at B, C, A and needs two.
        // The bound of `count` covers both.
        const CharaHandle first = order[positions[0]];
        for (uint32_t k = 0; k + 1 < count; ++k) order[positions[k]] = order[positions[k + 1]];
        order[positions[count - 1]] = first;
    }
    return false;
}

// Turns the offset about the vertical axis, with local z mapping to (sin yaw, cos yaw). At yaw 0,
// index 1 gives (x + 1.2, z - 1); at a quarter turn it gives (x - 1, z - 1.2). An index past 3
// wraps round.
varo::TVector3 PlaceFollowerOffset(const varo::TVector3& position, float yaw, uint32_t index) {
    const Offset& o = kFollowerOffsets[index % kFieldPartySlotCount];
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return varo::TVector3(position.x + o.x * c + o.z * s, position.y + o.y, position.z - o.x * s + o.z * c);
}

void PlacePartyAroundLeader(CScnGameWorld& world, const varo::TVector3& position, float yaw,
                            const varo::TVector3* followerPositions, bool skipControlled) {
    const uint32_t controlled = GetControlledPartySlot(world);
    CMapObjectManager& objects = world.GetMapObjects();
    uint32_t nextFollower = 1;
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        MapObject* object = objects.FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle);
        if (object == nullptr) continue;
        object->modelHidden = 0;  // a map jump hid the members when they left the map before
        const bool isLeader = slot == controlled;
        // Follower numbers go only to slots with a live object, so a missing member leaves no hole
        // in the formation. With slot 0 leading and slot 1 empty, slot 2 takes follower offset 1.
        const uint32_t index = isLeader ? 0 : nextFollower++;
        // A skipped leader has already had its model unhidden above, but gets neither a placement
        // nor the visible flag here.
        if (isLeader && skipControlled) continue;
        varo::TVector3 point = PlaceFollowerOffset(position, yaw, index);
        // The given array must hold a position for each follower that can occur, up to three. When
        // no slot is the controlled one, a fourth follower gets number 4; the bound keeps it from
        // reading past the third entry, and its offset wraps to zero.
        if (index != 0 && followerPositions != nullptr && index <= 3) point = followerPositions[index - 1];
        if (object->placed == 0) {
            // Given follower positions are tested for walls too. The leader is left out because
            // its point is the start of the cast.
            if (index != 0) point = PushOutOfWalls(position, point, CollisionRadius(*object, 0.4f));
            object->placedPosition = point;
            object->placedYaw = yaw;
            object->placed = 1;
            // The position and yaw are set at once as well as requested, so code reading the
            // object before the placement is handled already sees the new spot. Clearing the move
            // request keeps an earlier move from carrying on from there.
            object->position = point;
            object->rotation.y = yaw;
            object->moveRequest = 0;
        }
        object->flags0 |= kMapObjectVisible;
    }
}

// Sets a different flag from the one PlacePartyAroundLeader sets, and changes neither positions
// nor the model's hidden mark.
void ShowPartyObjects(CScnGameWorld& world) {
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        if (MapObject* object = world.GetMapObjects().FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle)) {
            object->flags0 |= kMapObjectShown;
        }
    }
}

// Goes through the equipment pairs of all run-time entries, not just those of the four slots, so
// weapons of members outside the field slots are hidden too.
void HidePartyWeapons(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    for (PartyMemberWork& work : party->work.members) {
        for (const PartyMemberWork::Pair& equip : work.pairs) {
            if (MapObject* object = world.GetMapObjects().FindMapObjectByHandle(equip.value)) {
                // The complement is computed as an int, so the cast brings the mask back to the
                // width of the flags. Other flags of the object stay as they are.
                object->flags0 &= static_cast<uint8_t>(~(kMapObjectWeaponShownNow | kMapObjectShown));
            }
        }
    }
}

// Looks at every run-time entry, including members that have no field slot. An entry without a
// live object does not count as loading, so false does not mean that each member has an object.
bool IsPartyLoading(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    for (const PartyMemberWork& work : party->work.members) {
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        if (object == nullptr) continue;
        const int32_t state = object->loadState;
        if (state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging) return true;
    }
    return false;
}

bool IsFieldPartyChanged(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    const IPartyBattleData* battle = GetPartyBattleData();
    if (party == nullptr || battle == nullptr || !battle->HasBattleManager()) return false;
    for (const PartyMemberWork& work : party->work.members) {
        const PARTY_CHARA_INFO_P* member = work.handle ? party->FindPartyMember(work.handle) : nullptr;
        uint32_t charaObject = 0;
        // The order of the tests matters: the battle lookup runs only for a present member, and
        // `charaObject` is used only when that lookup succeeded. The object comes from the battle
        // character, not from the member's own object word.
        const bool chara = member != nullptr && member->isMain && battle->FindBattleCharaObject(work.battleCharaHandle, charaObject);
        const MapObject* object = chara ? world.GetMapObjects().FindMapObjectByHandle(charaObject) : nullptr;
        if (object == nullptr) continue;
        const int32_t state = object->loadState;
        if (state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging) return true;
    }
    return false;
}

void RecoverFallenParty(CScnGameWorld& world) {
    const uint32_t mapId = world.GetWorldMapId();
    if (mapId != "b50"_h) return;
    const CGDDPlayData* play = GetPlayData();
    // Both the world's map and the map stored in the play data must match, so nothing is moved
    // while the two differ.
    if (play == nullptr || play->m_Permanent.m_map_id.value != mapId) return;
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        MapObject* object = world.GetMapObjects().FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle);
        // The limit itself is not a fall: a height of -4 is left alone, -4.1 is recovered.
        if (object == nullptr || !(object->position.y < -4.0f)) continue;
        // Only a placement is requested. The current position and the placed yaw stay as they are,
        // and a placement already pending is overwritten.
        object->placedPosition = varo::TVector3(0.0f, 1.0f, 0.0f);
        object->placed = 1;
    }
}

bool IsPartyAllDown(CScnGameWorld&) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr || PartyBattleTable() == nullptr) return false;
    bool any = false;
    for (uint32_t p = 0; p < 7; ++p) {
        const CharaHandle handle = OrderAt(*party, p);
        if (!IsPresentRegular(*party, handle)) continue;
        const PartyMemberWork* work = party->FindMemberWork(handle);
        uint32_t hp = 0;
        // A member whose hit points cannot be read is left out of the verdict instead of counting
        // as fallen.
        if (work == nullptr || !MemberHitPoints(*work, hp)) continue;
        if (hp != 0) return false;
        any = true;
    }
    // Still false if no member could be judged, so an empty line-up or one without readable data
    // does not pass for a defeat.
    return any;
}

// Picks a direction and distance for the slot, shortens the distance at an obstacle, then looks
// for the ground. `out` is written only once the slot is known to hold a live object; on false it
// keeps the caller's value.
bool PlacePartyMember(CScnGameWorld& world, varo::TVector3& out, const varo::TVector3& origin, float yaw,
                      uint32_t slot, float spacingAngle) {
    if (slot >= kFieldPartySlotCount) return false;
    const CMapObjectManager& objects = world.GetMapObjects();
    const MapObject* object = objects.FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle);
    if (object == nullptr) return false;
    const uint32_t leader = GetControlledPartySlot(world);
    float angle = yaw + varo::kPi;
    float distance = 0.1f;
    if (slot != leader) {
        uint32_t followers = 0;
        uint32_t order = 0;
        for (uint32_t i = 0; i < kFieldPartySlotCount; ++i) {
            // The asked slot passes this test itself when it is not the leader's, so `followers`
            // is at least 1 and `followers - 1` cannot wrap below zero.
            if (i == leader || objects.FindMapObjectByHandle(world.GetFieldPartySlot(i).objectHandle) == nullptr) continue;
            if (i < slot) ++order;
            ++followers;
        }
        // Followers alternate sides of the leader's back: right, left, then closer in.
        const uint32_t side = order % 2 == 0 ? followers - 1 - order / 2 : order / 2;
        // Centres the fan on yaw. With three followers, orders 0, 1, 2 get sides 2, 0, 1 and so
        // turn by +1, -1 and 0 times the spacing. A single follower gets side 0 and no turn.
        angle = yaw + (static_cast<float>(side) - static_cast<float>(followers - 1) * 0.5f) * spacingAngle;
        distance = 1.5f;
    }
    const varo::TVector3 direction(std::sin(angle), 0.0f, std::cos(angle));
    const float radius = CollisionRadius(*object, 0.5f);
    const uint32_t filter[4] = {kPlacementFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO sweep;
    varo::InitRaycastQuery(sweep, varo::TVector4(origin.x, origin.y + 1.0f, origin.z, 1.0f),
                           varo::TVector4(direction.x, 0.0f, direction.z, 0.0f), distance, filter,
                           varo::kRayOutDistance, radius);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (varo::RaycastAny(sweep, hit) && hit.distance < distance) distance = hit.distance;
    out = varo::TVector3(origin.x + direction.x * distance, origin.y, origin.z + direction.z * distance);
    varo::RAY_QUERY_INFO down;
    // Starts one unit above the found point and reaches 5 down, so it finds ground from 1 above to
    // 4 below the origin's height.
    varo::InitRaycastQuery(down, varo::TVector4(out.x, out.y + 1.0f, out.z, 1.0f), varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f),
                           5.0f, filter, varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
    // The result record is reused, so it is reset first to keep values of the sphere cast out of
    // the ground test.
    varo::InitHitResult(hit);
    // Without ground in reach the height stays that of the origin, and the function still returns
    // true.
    if (varo::RaycastAny(down, hit)) out.y = hit.position.y;
    return true;
}

// Uses a ray without thickness, unlike PushOutOfWalls, and leaves room through `margin` instead.
// The ray starts one unit above the origin, but the result is placed on the line between the
// original points.
void LimitPlacementByRay(varo::TVector3& target, const varo::TVector3& origin, float margin) {
    const float dx = target.x - origin.x;
    const float dy = target.y - origin.y;
    const float dz = target.z - origin.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f)) return;
    const uint32_t filter[4] = {kPlacementFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO ray;
    varo::InitRaycastQuery(ray, varo::TVector4(origin.x, origin.y + 1.0f, origin.z, 1.0f),
                           varo::TVector4(dx / length, dy / length, dz / length, 0.0f), length, filter,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (!varo::RaycastAny(ray, hit) || !(hit.distance < length)) return;
    // Halving keeps the result in front of the origin where subtracting the margin would put it
    // behind. With a margin of 0.5, a hit at 3 keeps 2.5 and a hit at 0.4 keeps 0.2; a hit at
    // exactly 0.5 keeps 0, which is the origin.
    const float keep = hit.distance < margin ? hit.distance * 0.5f : hit.distance - margin;
    const float t = keep / length;
    target = varo::TVector3(origin.x + dx * t, origin.y + dy * t, origin.z + dz * t);
}

}  // namespace vesk
