// The field party's frame and its requests: the leader's rings and mode, the member entries bound
// to the world's field party slots, the request list and the teleports. The movement of one
// follower is in follower_movement.cpp.
#include "game/world/party/party_followers.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_config.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/access/layout_points.h"
#include "game/world/party/follower_control.h"
#include "game/world/navi/party_navi_list.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/save/party/party_status.h"

namespace vesk {

namespace party_followers_detail {

// Tracks the leader's recent motion, keeps up to four member entries in step with the world's
// slots, and runs the queued orders on them. Each leader position enters two rings: one gives the
// displacement that decides leaderMode, the other holds spaced points where a lost follower can be
// put down. A member entry and its follower record share one index, so both are filled and emptied
// together. Requests name a member by object handle, which is looked up only when the request
// runs, so an order for a member that has left is dropped. Warps first store position, yaw and
// warpPending in the entry, and TeleportIn comes after that.
constexpr float kLeaderMoveDistance = 0.378f;
// Measured over the whole frame ring, up to 19 steps, and not per second. At 60 updates a second a
// full ring spans about 0.32 s, so 3.2 units is roughly 10 units a second and the 0.378 above
// roughly 1.2.
constexpr float kLeaderRunDistance = 3.2f;
constexpr float kLeaderTrailStep = 1.0f;
// Squared limits for a usable trail point: at most 50 units from the leader, and at least about
// 1.73 units from the leader and from other members.
constexpr float kLeaderTrailFarSq = 2500.0f;
constexpr float kLeaderTrailNearSq = 3.0f;
constexpr float kEscortPointWait = 0.3f;
constexpr uint32_t kPartyRayFilter = 0x101;

// Height is ignored and no root is taken, so callers compare the result with a squared distance.
float PartyFlatDistSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Turns a leader-space offset into world axes. Yaw 0 faces +z: the offset (0, 0, 1) becomes (sin
// yaw, 0, cos yaw), which is why a yaw is read back elsewhere as atan2(x, z).
varo::TVector3 RotatePartyOffset(const varo::TVector3& offset, float yaw) {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return varo::TVector3(offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c);
}

// The distance to the first hit of a ray (the length when nothing is hit).
float PartyRayDistance(const varo::TVector3& from, const varo::TVector3& dir, float length) {
    const uint32_t filter[4] = {kPartyRayFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO ray;
    varo::InitRaycastQuery(ray, varo::TVector4(from.x, from.y, from.z, 1.0f), varo::TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, filter, varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // A hit at or beyond the length counts as no hit. Callers can therefore test "result < length"
    // to learn whether the way is blocked.
    if (!varo::RaycastAny(ray, hit) || !(hit.distance < length)) return length;
    return hit.distance;
}

// Makes room at index 0, which the caller must then write. A full ring loses its oldest entry.
void ShiftLeaderRing(varo::TVector4* ring, uint32_t& count, uint32_t capacity) {
    const uint32_t grown = count < capacity ? count + 1 : capacity;
    // Runs from the old end to the front, so each entry is copied before it is overwritten.
    for (uint32_t i = grown - 1; i > 0; --i) ring[i] = ring[i - 1];
    count = grown;
}

// The party record's member of a field object, through its run-time entry (`record` may be null).
PartyMemberWork* FindPartyWorkOfObject(uint32_t handle, PARTY_CHARA_INFO_P** record) {
    // Handle 0 marks an entry without an object, so it is refused before it could match one. On
    // failure `record` is left untouched, so callers set it to null beforehand.
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || handle == 0) return nullptr;
    CGDDPartyStatus& party = data->partyStatus;
    for (PartyMemberWork& work : party.work.members) {
        if (!work.handle || work.words[kMemberObjectHandle] != handle) continue;
        if (record != nullptr) *record = party.FindPartyMember(work.handle);
        return &work;
    }
    return nullptr;
}

// The party guide's record as the escort: its distance bands, the flags of bits 1 and 2 of its
// flag word, and the route (the first three points of a range, or its one point). Without a
// record the distances take their defaults and there is no route.
void TakeEscortRecord(FollowerEscort& escort) {
    escort = FollowerEscort{};
    const GuideInfoRecord* record = FindPartyGuideRecord();
    float bands[6];
    GetGuideDistanceBands(record, bands);
    // Stored squared, to be compared with squared distances: a band of 5 becomes 25.
    for (uint32_t i = 0; i < 6; ++i) escort.distances[i] = bands[i] * bands[i];
    escort.reactionTime = 0.1f;
    escort.weight = 1.0f;
    escort.timers[0] = 0.1f;
    escort.timers[1] = 5.0f;
    escort.timers[2] = 0.5f;
    if (record == nullptr) return;
    // A flag word of 6 (binary 110) sets both flags, and a word of 2 sets only the first.
    const auto flagWord = static_cast<uint32_t>(record->value10);
    escort.flags[0] = (flagWord >> 1) & 1u;
    escort.flags[1] = (flagWord >> 2) & 1u;
    // Skips a point that cannot be found, so routeCount counts the stored points and may be lower
    // than the range's own count.
    auto add = [&](const LayoutPoint* point, float wait) {
        if (point == nullptr) return;
        FollowerEscortPoint& to = escort.route[escort.routeCount++];
        to.position = varo::TVector3(point->x, point->y, point->z);
        to.wait = wait;
    };
    if (static_cast<uint32_t>(record->value2) == kGuideKindRange) {
        const LayoutGroupInfo* range = FindPartyGuideRange();
        // The cap of three keeps routeCount within the fixed route array.
        const uint32_t count = range != nullptr ? std::min<uint32_t>(range->count, 3) : 0;
        for (uint32_t i = 0; i < count; ++i) add(GetGroupLayoutPoint(uint64_t{range->first} + i), kEscortPointWait);
        // Marks the last stored point, which need not be the third. The single point of the other
        // branch gets no end mark and no wait.
        if (escort.routeCount != 0) escort.route[escort.routeCount - 1].end = 1;
    } else {
        add(FindPartyGuidePoint(*record), 0.0f);
    }
}

}  // namespace party_followers_detail

using namespace party_followers_detail;

// Leaves the ring contents alone, since zero counts make the next update refill them. The world's
// follower records are not touched either, so callers that release the party must empty those
// themselves.
void FieldParty::Init() {
    leaderMode = kLeaderStill;
    leaderDelta = varo::TVector3();
    modeTimer = 0.0f;
    for (FieldPartyMember& member : members) member = FieldPartyMember{};
    memberCount = 0;
    leaderPos = varo::TVector3();
    leaderYaw = 0.0f;
    frameCount = 0;
    trailCount = 0;
    for (FieldPartyRequest& request : requests) request = FieldPartyRequest{};
    requestCount = 0;
    leaderChanged = 0;
    leaderHandle = 0;
}

// Returns a value from 0 up to but not including 1. The channel is fetched on first use unless
// SetRandom has supplied a generator, and without any generator the result is 0.
float FieldParty::Random01() {
    if (m_random == nullptr) m_random = varo::GetRandomChannel(kFollowerRandomChannel);
    if (m_random == nullptr) return 0.0f;
    const float r = m_random->RandFloat();
    // 0.99999994 is the largest float below 1, so a generator that returns exactly 1 still keeps
    // the range half open.
    return r < 1.0f ? r : 0.99999994f;
}

// A free entry has handle 0, so searching for 0 would return a free entry as if it were a member.
// The early return prevents that.
FieldPartyMember* FieldParty::FindMemberByHandle(uint32_t objectHandle) {
    if (objectHandle == 0) return nullptr;
    for (FieldPartyMember& member : members) {
        if (member.objectHandle == objectHandle) return &member;
    }
    return nullptr;
}

FieldPartyMember* FieldParty::FindMemberById(uint32_t memberId) {
    if (memberId == 0) return nullptr;
    for (FieldPartyMember& member : members) {
        if (member.objectHandle != 0 && member.memberId == memberId) return &member;
    }
    return nullptr;
}

// The count includes the leader, and negative z is behind. With two members the one follower
// stands 1.5 behind; with three the pair stands 1.2 to either side and 1.0 back; a fourth member
// takes the place straight behind. Other pairs of count and slot, kFollowerNoSlot among them, give
// zero, which means the leader's own position.
varo::TVector3 FieldParty::FormationOffset(uint32_t count, uint32_t slot) {
    if (count == 2 && slot == 0) return varo::TVector3(0.0f, 0.0f, -1.5f);
    if (count >= 3 && slot == 0) return varo::TVector3(1.2f, 0.0f, -1.0f);
    if (count >= 3 && slot == 1) return varo::TVector3(-1.2f, 0.0f, -1.0f);
    if (count == 4 && slot == 2) return varo::TVector3(0.0f, 0.0f, -1.5f);
    return varo::TVector3();
}

// With the leader facing +x (yaw of a quarter turn), the offset (0, 0, -1.5) becomes (-1.5, 0, 0),
// so the point still lies behind. The scale stretches the offset and not the leader's position.
varo::TVector3 FieldParty::FormationPoint(uint32_t slot, float scale) const {
    const varo::TVector3 offset = RotatePartyOffset(FormationOffset(memberCount, slot), leaderYaw);
    return varo::TVector3(leaderPos.x + offset.x * scale, leaderPos.y + offset.y * scale, leaderPos.z + offset.z * scale);
}

// ---- The frame ------------------------------------------------------------------------------

void FieldParty::UpdateLeaderRings(const varo::TVector3& position, float dt) {
    const varo::TVector4 now(position.x, position.y, position.z, 1.0f);
    if (frameCount == 0) {
        // The first position is stored twice, so the oldest entry exists at once and the first
        // displacement is zero.
        frameRing[0] = frameRing[1] = now;
        frameCount = 2;
    } else {
        ShiftLeaderRing(frameRing, frameCount, kRingSize);
        frameRing[0] = now;
    }
    if (trailCount == 0) {
        trail[0] = trail[1] = now;
        trailCount = 2;
    } else {
        // The newest entry moves with the leader; a point is left behind each unit it goes.
        const varo::TVector3 left(trail[1].x, trail[1].y, trail[1].z);
        // The shift moves last update's position into trail[1], so the point left behind is where
        // the leader was, not where it is now. With trail[1] at 0 and the leader going from 0.9 to
        // 1.1, the point kept is 0.9. At most one point is left per update, however far the leader
        // went.
        if (varo::LengthVec3(varo::SubVec3(position, left)) > kLeaderTrailStep) ShiftLeaderRing(trail, trailCount, kRingSize);
        trail[0] = now;
    }
    const varo::TVector4& oldest = frameRing[frameCount - 1];
    // Straight displacement from the oldest kept position, height included. A leader that circles
    // back within the ring's span therefore reads as slow.
    leaderDelta = varo::TVector3(now.x - oldest.x, now.y - oldest.y, now.z - oldest.z);
    const float d = varo::LengthVec3(leaderDelta);
    switch (leaderMode) {
    case kLeaderStill:
        // The distance must stay above the limit for more than a second in a row, as one slower
        // update clears the timer. Short nudges thus do not set the party walking.
        if (d > kLeaderMoveDistance) {
            modeTimer += dt;
            if (modeTimer > 1.0f) {
                leaderMode = kLeaderWalking;
                modeTimer = 0.0f;
            }
        } else {
            modeTimer = 0.0f;
        }
        break;
    case kLeaderWalking:
    case kLeaderRunning:
        // Walking and running switch at once with no timer; only the change to stopping needs half
        // a second below the move distance.
        leaderMode = d > kLeaderRunDistance ? kLeaderRunning : kLeaderWalking;
        if (d >= kLeaderMoveDistance) {
            modeTimer = 0.0f;
        } else {
            modeTimer += dt;
            if (modeTimer > 0.5f) {
                leaderMode = kLeaderStopping;
                modeTimer = 0.0f;
            }
        }
        break;
    default:  // stopping
        // Stopping does not look at the distance. A leader that sets off again here still passes
        // through still, and needs its full second there before it counts as walking.
        modeTimer += dt;
        if (modeTimer > 0.1f) {
            leaderMode = kLeaderStill;
            modeTimer = 0.0f;
        }
        break;
    }
}

// Drops the entries whose object has left the slots, then adds the new ones, so that freed entries
// can be used again in the same pass. Known members keep their state, and only their leader mark
// is refreshed.
void FieldParty::RefreshMembers(CScnGameWorld& world) {
    FollowerControl& followers = world.GetFollowers();
    auto inSlots = [&world](uint32_t handle) {
        for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
            if (world.GetPartyHandle(slot) == handle) return true;
        }
        return false;
    };
    for (uint32_t i = 0; i < kMembers; ++i) {
        if (members[i].objectHandle == 0 || inSlots(members[i].objectHandle)) continue;
        // The navi list is keyed by the object handle, so this must come before the entry is
        // reset.
        GetPartyNaviList().Remove(members[i].objectHandle);
        members[i] = FieldPartyMember{};
        followers.followers[i] = FollowerRecord{};
    }
    uint32_t counted = 0;
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        const uint32_t handle = world.GetPartyHandle(slot);
        if (handle == 0) continue;
        bool seen = false;  // one object in two slots is one member
        for (uint32_t before = 0; before < slot; ++before) seen = seen || world.GetPartyHandle(before) == handle;
        if (seen) continue;
        if (FieldPartyMember* known = FindMemberByHandle(handle)) {
            known->isLeader = handle == leaderHandle ? 1 : 0;
            ++counted;
            continue;
        }
        PARTY_CHARA_INFO_P* record = nullptr;
        const PartyMemberWork* work = FindPartyWorkOfObject(handle, &record);
        // An object without party work gets no entry and is not counted.
        if (work == nullptr) continue;
        uint32_t index = 0;
        while (index < kMembers && members[index].objectHandle != 0) ++index;
        if (index == kMembers) index = 0;
        FieldPartyMember& member = members[index];
        member = FieldPartyMember{};
        // Without a party record the member is treated as a regular one.
        const uint32_t kind = record != nullptr ? record->partyType : kPartyCharaRegular;
        if (kind == kPartyCharaGuest2) {
            member.kind2 = 1;
            // Both of these guest kinds never get a wander chance above 0; the second also has its
            // far follow distance cut from 5 to 3.
            member.wanderChance = 0.0f;
        } else if (kind == kPartyCharaGuest3) {
            member.kind3 = 1;
            member.wanderChance = 0.0f;
            member.followFar = 3.0f;
        }
        member.guest = kind == kPartyCharaGuest1 ? 1 : 0;
        member.memberId = work->handle.value;
        member.charaHandle = work->handle.value;
        member.objectHandle = handle;
        member.isLeader = handle == leaderHandle ? 1 : 0;
        // Counted from one, so that the default 0 stays distinct from the first record.
        member.followerRecord = index + 1;
        // Gives 15 to 45 seconds, so that members who join together do not start wandering
        // together.
        member.wanderTimer = 15.0f + Random01() * 30.0f;
        followers.followers[index] = FollowerRecord{handle, member.memberId, 0, 1};
        if (member.kind2 == 0) SetFollowFlags(world, member);
        ++counted;
    }
    // A new leader: every member takes its stay flags afresh from its party record.
    if (leaderChanged != 0) {
        for (FieldPartyMember& member : members) {
            const PartyMemberWork* work = member.objectHandle != 0 ? FindPartyWorkOfObject(member.objectHandle, nullptr) : nullptr;
            if (work == nullptr) continue;
            member.stayFormation = work->stayFormation;
            member.stayPut = work->stayPut;
            TakeRunValues(world, member, *work);
        }
    }
    const uint8_t previous = memberCount;
    memberCount = static_cast<uint8_t>(counted);
    // Reforms only when the number of members changes to something other than zero. The request
    // carries no member, which RunRequest allows for this kind alone.
    if (memberCount != 0 && memberCount != previous) {
        FieldPartyRequest reform;
        reform.kind = kPartyRequestReform;
        AddRequest(reform);
    }
}

// Turning on only sets the flag, and later updates fill the party again. Turning off also drops
// the pending navi requests, the entries and the world's follower records.
void FieldParty::SetEnabled(CScnGameWorld& world, bool on) {
    enabled = on ? 1 : 0;
    if (on) return;
    GetNaviMeshManager().ResetNaviRequests();
    GetPartyNaviList().Clear();
    Clear();
    for (FollowerRecord& record : world.GetFollowers().followers) record = FollowerRecord{};
}

void FieldParty::Clear() {
    GetPartyNaviList().Destroy();
    const uint8_t keepEnabled = enabled;
    varo::IRand* random = m_random;
    Init();
    enabled = keepEnabled;
    m_random = random;
}

// Clear has already reset leaderHandle and the rings, so the leader is looked up in the world,
// with yaw 0 when there is none. Old trail points cannot draw a follower back to the former place.
void FieldParty::ResetAround(CScnGameWorld& world, const varo::TVector3& position) {
    Clear();
    for (FollowerRecord& record : world.GetFollowers().followers) record = FollowerRecord{};
    const MapObject* leader = FindControlledMember(world);
    PlacePartyAroundLeader(world, position, leader != nullptr ? leader->GetYaw() : 0.0f, nullptr, false);
}

// ---- Requests -------------------------------------------------------------------------------

bool FieldParty::AddRequest(const FieldPartyRequest& request) {
    if (request.kind > kPartyRequestTalkEnd || requestCount >= kRequestCapacity) return false;
    for (uint32_t i = 0; i < requestCount; ++i) {
        // The arguments are not compared. While a talk start for one member waits, a second one
        // with another partner is refused and the first partner stands.
        if (requests[i].kind == request.kind && requests[i].member == request.member) return false;
    }
    requests[requestCount++] = request;
    return true;
}

bool FieldParty::RequestTalkStart(uint32_t memberId, uint32_t partnerHandle) {
    const FieldPartyMember* member = FindMemberById(memberId);
    if (member == nullptr) return false;
    FieldPartyRequest request;
    request.kind = kPartyRequestTalkStart;
    request.member = member->objectHandle;
    request.args[0] = partnerHandle;
    return AddRequest(request);
}

bool FieldParty::RequestTalkEnd(uint32_t memberId) {
    const FieldPartyMember* member = FindMemberById(memberId);
    if (member == nullptr) return false;
    FieldPartyRequest request;
    request.kind = kPartyRequestTalkEnd;
    request.member = member->objectHandle;
    return AddRequest(request);
}

void FieldParty::RequestWarpIfFar(CScnGameWorld& world, const varo::TVector3& pos, float dist, uint32_t memberId) {
    for (const FieldPartyMember& member : members) {
        if (member.objectHandle == 0 || (memberId != 0 && member.memberId != memberId)) continue;
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
        // Compares squares: with `dist` 10 a member goes only when its squared distance is above
        // 100, so one at exactly 10 stays.
        if (object == nullptr || !(PartyFlatDistSq(object->position, pos) > dist * dist)) continue;
        FieldPartyRequest request;
        request.kind = kPartyRequestWarpToFormation;
        request.member = member.objectHandle;
        AddRequest(request);
    }
}

bool FieldParty::RequestEscortOn(uint32_t memberId) {
    FieldPartyMember* member = FindMemberById(memberId);
    if (member == nullptr) return false;
    // The area escort code takes the member's position first: the escort keeps the area path it
    // starts on.
    const CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(member->objectHandle) : nullptr;
    // Written when the escort is asked for, not when the request runs, as the member may have
    // moved by then. It is updated even if the request is then refused as a duplicate.
    member->escortArea = object != nullptr ? FindMapAreaPathAt(object->position) : 0;
    FieldPartyRequest request;
    request.kind = kPartyRequestEscortOn;
    request.member = member->objectHandle;
    return AddRequest(request);
}

bool FieldParty::RequestEscortOff(uint32_t memberId) {
    const FieldPartyMember* member = FindMemberById(memberId);
    if (member == nullptr) return false;
    FieldPartyRequest request;
    request.kind = kPartyRequestEscortOff;
    request.member = member->objectHandle;
    return AddRequest(request);
}

// Only marks the warp as pending; the member is not moved in this call. It keeps its present yaw,
// and nothing is written unless both the entry and the object are found.
bool FieldParty::WarpMemberTo(CScnGameWorld& world, uint32_t memberHandle, const varo::TVector3& pos) {
    FieldPartyMember* member = FindMemberByHandle(memberHandle);
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(memberHandle);
    if (member == nullptr || object == nullptr) return false;
    object->drive.warpPosition = pos;
    member->warpPosition = pos;
    member->warpYaw = object->GetYaw();
    member->warpPending = 1;
    return true;
}

// Clears goal, movement, push and jump but leaves the state, formation slot, escort, talk and any
// pending warp, so the member carries on with the same task from a standstill.
void FieldParty::StopMember(FieldPartyMember& member) {
    member.goal = varo::TVector3();
    member.hasGoal = 0;
    member.moveDir = member.wantedDir = varo::TVector3();
    member.moveClass = kFollowerStand;
    member.turnOnly = 0;
    member.dirTimer = member.idleTimer = member.standTimer = member.headingTimer = member.runTimer = 0.0f;
    member.push = member.sidePush = varo::TVector3();
    member.sideTimer = 0.0f;
    member.jumpState = 0;
    member.jumpHold = 0.0f;
    member.wanderTimer = 15.0f + Random01() * 30.0f;
}

void FieldParty::StopAllMembers() {
    for (FieldPartyMember& member : members) StopMember(member);
}

uint8_t FieldParty::GetMemberByte(uint32_t memberId) const {
    for (const FieldPartyMember& member : members) {
        if (member.objectHandle != 0 && member.memberId == memberId) return member.wait;
    }
    return 0;
}

// Covers only the members known now. One that joins later gets a fresh entry and is not held.
void FieldParty::HandToEvent() {
    for (FieldPartyMember& member : members) {
        if (member.objectHandle != 0) member.heldByEvent = 1;
    }
}

void FieldParty::EndEventHold(CScnGameWorld& world, uint32_t memberHandle) {
    FieldPartyMember* member = FindMemberByHandle(memberHandle);
    if (member == nullptr) return;
    // Released before the object is looked up, so the hold ends even if the object is gone.
    member->heldByEvent = 0;
    if (MapObject* object = world.GetMapObjects().FindMapObjectByHandle(memberHandle)) {
        object->drive.lookAtMode = kCharaLookAtNone;
        object->drive.blendTime = -1.0f;
    }
}

// The guest mark is set only when an entry is made, so a member already known stays unmarked until
// it leaves and joins again.
void FieldParty::ClearGuestFlags() {
    for (FieldPartyMember& member : members) member.guest = 0;
}

void FieldParty::TeleportAllIn(CScnGameWorld& world, bool all) {
    for (FieldPartyMember& member : members) {
        if (member.objectHandle != 0 && (all || member.warpTimer <= 0.0f)) TeleportIn(world, member);
    }
}

void FieldParty::RunRequests(CScnGameWorld& world) {
    // A request may queue another; those wait for the next frame.
    const uint32_t count = requestCount;
    // The list is copied and emptied before anything runs. A request queued by a handler is then
    // neither compared with the ones being run nor wiped afterwards.
    FieldPartyRequest listed[kRequestCapacity];
    for (uint32_t i = 0; i < count; ++i) listed[i] = requests[i];
    requestCount = 0;
    for (FieldPartyRequest& request : requests) request = FieldPartyRequest{};
    // Each handle is looked up just before its own request runs, so the result of an earlier
    // request is taken into account.
    for (uint32_t i = 0; i < count; ++i) RunRequest(world, listed[i], FindMemberByHandle(listed[i].member));
}

void FieldParty::RunRequest(CScnGameWorld& world, const FieldPartyRequest& request, FieldPartyMember* member) {
    switch (request.kind) {
    case kPartyRequestReform:
        Reform(world);
        return;
    default:
        break;
    }
    // Every kind below acts on a single member, so a request whose member has left ends here.
    if (member == nullptr) return;
    switch (request.kind) {
    case kPartyRequestCheckStuck:
        CheckStuck(world, *member);
        break;
    case kPartyRequestWarpAlongTrail:
        WarpAlongTrail(world, *member);
        break;
    case kPartyRequestWarpToFormation:
        WarpToFormation(world, *member);
        break;
    case kPartyRequestEscortOn:
        member->escortMode = 1;
        // The guide's record is read when the escort starts, and the member keeps its own copy.
        // Ending the escort only clears the mode.
        TakeEscortRecord(member->escort);
        break;
    case kPartyRequestEscortOff:
        member->escortMode = 0;
        break;
    case kPartyRequestTalkStart:
        member->talk = 1;
        member->talkPartner = request.args[0];
        break;
    case kPartyRequestTalkEnd:
        member->talk = 0;
        break;
    default:
        break;
    }
}

// Hands out slots 0, 1, 2 to the members other than the leader, in entry order, and then lets the
// first two trade places if that shortens their way. A third follower keeps slot 2.
void FieldParty::Reform(CScnGameWorld& world) {
    FieldPartyMember* followers[kMembers] = {};
    uint32_t n = 0;
    for (FieldPartyMember& member : members) {
        if (member.objectHandle != 0 && member.isLeader == 0) followers[n++] = &member;
    }
    // Each follower takes a slot in entry order; with two side slots the pair takes the cheaper
    // assignment.
    for (uint32_t i = 0; i < n; ++i) followers[i]->formationSlot = static_cast<uint8_t>(i);
    if (n >= 2) {
        const MapObject* a = world.GetMapObjects().FindMapObjectByHandle(followers[0]->objectHandle);
        const MapObject* b = world.GetMapObjects().FindMapObjectByHandle(followers[1]->objectHandle);
        if (a != nullptr && b != nullptr) {
            const varo::TVector3 left = FormationPoint(0, 1.0f);
            const varo::TVector3 right = FormationPoint(1, 1.0f);
            const float keep = PartyFlatDistSq(a->position, left) + PartyFlatDistSq(b->position, right);
            const float swap = PartyFlatDistSq(a->position, right) + PartyFlatDistSq(b->position, left);
            // Compares sums of squared distances. If staying costs 9 + 9 = 18 and trading costs 1
            // + 1 = 2, they trade. On a tie they keep entry order.
            if (swap < keep) {
                followers[0]->formationSlot = 1;
                followers[1]->formationSlot = 0;
            }
        }
    }
    for (uint32_t i = 0; i < n; ++i) followers[i]->stateChanged = 2;
}

// Starts a jump only when the way ahead is blocked on a broad front: straight on and 15 degrees to
// either side, each within 2 units and cast half a unit above the feet. One clear ray ends the
// check.
void FieldParty::CheckStuck(CScnGameWorld& world, FieldPartyMember& member) {
    if (member.jumpState != 0) return;
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    if (object == nullptr) return;
    varo::TVector3 dir = member.moveDir;
    dir.y = 0.0f;
    // A member that is not moving has no direction to normalize, so its facing is used instead.
    if (!(varo::LengthVec3(dir) > 0.0f)) dir = RotatePartyOffset(varo::TVector3(0.0f, 0.0f, 1.0f), object->GetYaw());
    dir = varo::NormalizeVec3(dir);
    const varo::TVector3 from(object->position.x, object->position.y + 0.5f, object->position.z);
    constexpr float kSide = 0.2617994f;
    const float yaw = std::atan2(dir.x, dir.z);
    for (const float turn : {0.0f, kSide, -kSide}) {
        const varo::TVector3 ray(std::sin(yaw + turn), 0.0f, std::cos(yaw + turn));
        if (!(PartyRayDistance(from, ray, 2.0f) < 2.0f)) return;
    }
    member.jumpState = 1;
    member.jumpScale = 1.0f;
}

// Looks for the newest trail point that is neither too near nor too far from the leader and has no
// other member close by, and warps the member there. When no point fits, nothing changes.
void FieldParty::WarpAlongTrail(CScnGameWorld& world, FieldPartyMember& member) {
    if (member.warped != 0) return;
    CMapObjectManager& objects = world.GetMapObjects();
    // Starts at 1 because trail[0] is the leader's own latest position.
    for (uint32_t i = 1; i < trailCount; ++i) {
        const varo::TVector3 point(trail[i].x, trail[i].y, trail[i].z);
        const float toLeader = PartyFlatDistSq(point, leaderPos);
        if (toLeader > kLeaderTrailFarSq || toLeader < kLeaderTrailNearSq) continue;
        bool taken = false;
        for (const FieldPartyMember& other : members) {
            if (&other == &member || other.objectHandle == 0) continue;
            const MapObject* body = objects.FindMapObjectByHandle(other.objectHandle);
            if (body != nullptr && PartyFlatDistSq(body->position, point) < kLeaderTrailNearSq) taken = true;
        }
        if (taken) continue;
        varo::TVector3 target = point;
        // A point more than 2 units above or below the leader may lie on another floor. The member
        // is then placed at the leader's height, at its formation offset turned half round, which
        // puts it ahead of the leader.
        if (std::fabs(point.y - leaderPos.y) > 2.0f && member.formationSlot < 3) {
            const varo::TVector3 offset = RotatePartyOffset(FormationOffset(memberCount, member.formationSlot), leaderYaw + 3.14159265f);
            const float length = varo::LengthVec3(offset);
            const varo::TVector3 from(leaderPos.x, leaderPos.y + 0.5f, leaderPos.z);
            if (length > 0.0f) {
                const varo::TVector3 dir = varo::ScaleVec3(offset, 1.0f / length);
                const float free = PartyRayDistance(from, dir, length + 0.5f);
                // Stops half a unit short of an obstacle: for an offset 1.5 long the ray is 2.0,
                // and a hit at 1.3 gives a reach of 0.8. The floor of 0.01 keeps the target off
                // the leader's exact position, so the yaw below still has a direction.
                const float reach = free < length + 0.5f ? std::fmax(free - 0.5f, 0.01f) : length;
                target = varo::TVector3(leaderPos.x + dir.x * reach, leaderPos.y, leaderPos.z + dir.z * reach);
            } else {
                target = leaderPos;
            }
        }
        member.warpPosition = target;
        member.warpYaw = std::atan2(leaderPos.x - target.x, leaderPos.z - target.z);
        member.warpPending = 1;
        // Brings in every member with a pending warp whose timer has run out, not just this one.
        for (FieldPartyMember& other : members) {
            if (other.objectHandle != 0 && other.warpPending != 0 && other.warpTimer <= 0.0f) TeleportIn(world, other);
        }
        return;
    }
}

void FieldParty::WarpToFormation(CScnGameWorld& world, FieldPartyMember& member) {
    if (world.GetMapObjects().FindMapObjectByHandle(member.objectHandle) == nullptr) return;
    const uint32_t slot = member.formationSlot < 3 ? member.formationSlot : 0;
    varo::TVector3 offset = RotatePartyOffset(FormationOffset(memberCount, slot), leaderYaw);
    float length = varo::LengthVec3(offset);
    // A slot without an offset would give a zero length to divide by, so the place straight behind
    // is used.
    if (!(length > 0.0f)) {
        offset = RotatePartyOffset(varo::TVector3(0.0f, 0.0f, -1.5f), leaderYaw);
        length = 1.5f;
    }
    const varo::TVector3 from(leaderPos.x, leaderPos.y + 0.5f, leaderPos.z);
    constexpr float kTurn = 0.62831855f;
    const bool left = FormationOffset(memberCount, slot).x < 0.0f;
    varo::TVector3 dir = varo::ScaleVec3(offset, 1.0f / length);
    float free = PartyRayDistance(from, dir, length + 0.5f);
    // Turns 36 degrees at a time until at least one unit is free; with the first ray that makes
    // ten directions, a full circle. The side slots turn toward the leader's back first. If no
    // direction is free enough, the last one tried is used.
    for (uint32_t turn = 1; turn < 10 && free < 1.0f; ++turn) {
        const float yaw = std::atan2(dir.x, dir.z) + (left ? -kTurn : kTurn);
        dir = varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw));
        free = PartyRayDistance(from, dir, length + 0.5f);
    }
    // Keeps 0.2 units from an obstacle: a hit at 1.2 gives a reach of 1.0. A hit closer than 0.2
    // puts the member on the leader's position.
    const float reach = free < length + 0.5f ? std::fmax(free - 0.2f, 0.0f) : length;
    member.warpPosition = varo::TVector3(leaderPos.x + dir.x * reach, leaderPos.y, leaderPos.z + dir.z * reach);
    // The member faces away from the leader, along the direction it was placed in.
    member.warpYaw = std::atan2(dir.x, dir.z);
    member.warpPending = 1;
    member.warped = 1;
    TeleportIn(world, member);
}

}  // namespace vesk
