// The army mission flags' choice and builder (see army_mission_flags.h).
#include "game/map/army_mission_flags.h"

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

using varo::operator""_h;

namespace army_mission_flags_detail {

// Decides which army mission flags stand on the map and keeps their map objects in step with the
// saved list. SetupArmyMissionFlags drives the work: it ends rests that have run their time, then
// draws a new list through ChooseArmyMissionFlags or just refreshes the fixed flags. After that it
// turns the saved pairs into table slots, releases slots that no pair claimed and places missing
// objects. The saved status holds pairs of flag and mission, while the slots hold the flag's
// record and its object handle.
constexpr uint32_t kFlagModel = "ob00010"_h;
constexpr uint32_t kFlagKind = 0x4000000;
constexpr uint32_t kHandledGroupCapacity = 9;
constexpr uint16_t kChoiceChannel = 0;

const GDSArmyMissionFlag* ArmyFlagTable() {
    return LoadedGameTable<GDSArmyMissionFlag>(GameDataSlot::ArmyMissionFlagConfig);
}

const ArmyBattleMissionRecord* FindArmyFlagMission(uint32_t missionId) {
    const auto* missions = LoadedGameTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    // Mission id 0 means none and is not looked up.
    return missions != nullptr && missionId != 0 ? missions->FindArmyBattleMissionRecord(missionId) : nullptr;
}

bool IsArmyFlagMissionCleared(uint32_t missionId) {
    const IOnePlaceBattleLinks* links = Seam<IOnePlaceBattleLinks>::Get();
    // Without the links a mission counts as not cleared.
    return links != nullptr && links->IsArmyMissionCleared(missionId);
}

// Fixed flags (types 1 and 2) stand whenever their first mission is open.
bool IsFixedArmyFlag(const ArmyMissionFlagRecord& flag) {
    return flag.secondByte == 1 || flag.secondByte == 2;
}
// Types 3 and 4 keep offering a mission that was cleared.
bool KeepsClearedMission(const ArmyMissionFlagRecord& flag) {
    return flag.secondByte == 3 || flag.secondByte == 4;
}

// Play seconds now: those stored when the clock started and the (capped) seconds since.
uint32_t ArmyFlagPlaySeconds(const CGDDPlayData& play) {
    // Added in 64 bits so that a sum beyond 32 bits is held at the largest value instead of
    // wrapping round to an early time.
    const uint64_t now = uint64_t{play.GetPlayTimeBase()} + play.GetRunningSeconds();
    return now > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(now);
}

// A span in minutes has passed between two play times; a start later than now has not.
bool ArmyFlagMinutesPassed(uint32_t now, uint32_t since, uint32_t minutes) {
    // Signed 64-bit arithmetic makes a start later than now negative rather than huge. With now
    // 1000, since 400 and 10 minutes, 600 >= 600 holds, so the exact moment counts as passed.
    return int64_t{now} - int64_t{since} >= int64_t{minutes} * 60;
}

// A flag together with the mission ArmyFlagOffer has already drawn for it, so placing the
// candidate needs no further draw for the mission.
struct FlagCandidate {
    const ArmyMissionFlagRecord* flag;
    uint32_t missionId;
};

void PlaceCandidate(CGDDArmyMissionFlagStatus& status, const FlagCandidate& candidate) {
    VS_ARMY_MISSION_FLAG_INST_DATA pair;
    pair.flagId = varo::hash32(candidate.flag->id);
    pair.missionId = varo::hash32(candidate.missionId);
    status.AddArmyMissionPop(pair);  // a full list drops the surplus
}

// The candidate a record offers this time. False stops the whole choice (an empty or unknown
// mission entry); otherwise `out` holds the candidate when the record offers one.
bool ArmyFlagOffer(const GDSArmyMissionFlag& table, CGDDArmyMissionFlagStatus& status,
                   const ArmyMissionFlagRecord& flag, std::vector<uint32_t>& buffer, bool& offers,
                   uint32_t& missionId) {
    offers = false;
    buffer.clear();
    uint32_t open = 0;
    const uint32_t limit = table.GetLargestMissionCount();
    for (uint32_t k = 0; k < flag.missionCount; ++k) {
        // A flag's missions lie side by side in the table: firstMission 5 and missionCount 3 mean
        // entries 5, 6 and 7.
        const ArmyMissionRecord* entry = table.GetMission(uint32_t{flag.firstMission} + k);
        if (entry == nullptr || entry->nameHash == 0 || FindArmyFlagMission(entry->nameHash) == nullptr) {
            varo::ReportBadData({"army mission flag configuration", varo::kNoDataOffset, nullptr, flag.id},
                                "mission entry %u of the flag is %s", k,
                                entry == nullptr || entry->nameHash == 0 ? "empty" : "not an army battle mission");
            return false;
        }
        // Entries whose condition fails are passed over before the rest test, so they cannot hold
        // the flag back.
        if (!EvaluateCondition(entry->condition)) continue;
        const bool cleared = IsArmyFlagMissionCleared(entry->nameHash);
        if (cleared && !KeepsClearedMission(flag)) continue;
        // A mission resting after its last play takes the whole flag out of this choice.
        if (status.FindArmyIntervalMission(entry->nameHash) != nullptr) return true;
        // A full buffer only stops the collecting. Later entries still go through the tests above,
        // so a resting mission among them can still withdraw the flag.
        if (buffer.size() >= limit) continue;
        buffer.push_back(entry->nameHash);
        if (!cleared) {
            // Open missions stay in front of the cleared ones.
            std::swap(buffer[open], buffer.back());
            ++open;
        }
    }
    // Having nothing to offer is no error: the caller goes on with the next flag.
    if (buffer.empty()) return true;
    // Cleared missions are drawn only when no open one was found. A cleared A followed by an open
    // B ends up as B, A with `open` 1, so the pool is 1 and B is taken.
    const uint32_t pool = open > 0 ? open : static_cast<uint32_t>(buffer.size());
    missionId = buffer[varo::NextInt(kChoiceChannel, pool)];
    offers = true;
    return true;
}

ArmyMissionFlagInfo* ArmyFlagSlotFor(MapObjectTables& tables, uint32_t flagId) {
    // The flag's own slot comes before a free one, so that a flag never holds two slots.
    if (ArmyMissionFlagInfo* own = FindArmyMissionFlag(tables, flagId)) return own;
    for (ArmyMissionFlagInfo& slot : tables.armyFlags.records) {
        if (slot.data == nullptr || slot.missionId == 0) return &slot;
    }
    return nullptr;
}

// The flag's map object at its layout's place; false (nothing placed) without the layout.
bool PlaceFlagObject(CMapObjectManager& objects, ArmyMissionFlagInfo& slot) {
    const LayoutPoint* layout = FindLayoutPoint(slot.data->secondHash);
    if (layout == nullptr) return false;
    slot.flagPosition = varo::TVector3(layout->x, layout->y, layout->z);
    slot.flagYaw = layout->yaw;
    char name[MapObject::kNameSize];
    std::snprintf(name, sizeof name, "army_flag_%8x", slot.data->id);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = kFlagModel;
    desc.kind = kFlagKind;
    desc.group = kPlacedObjectGroup;
    desc.flags0 = 0x08;
    desc.flags1 = 0x02;
    slot.objectHandle = objects.CreateMapObject(desc);
    MapObject* object = objects.FindMapObjectByHandle(slot.objectHandle);
    if (object == nullptr) return false;  // the object table is full
    // Position and rotation are not set in the descriptor above, so they are written to the object
    // once it exists.
    object->position = slot.flagPosition;
    object->rotation = varo::TVector3(0.0f, slot.flagYaw, 0.0f);
    return true;
}

}  // namespace army_mission_flags_detail

using namespace army_mission_flags_detail;

ArmyMissionFlagInfo* FindArmyMissionFlag(MapObjectTables& tables, uint32_t flagId) {
    if (flagId == 0) return nullptr;
    for (ArmyMissionFlagInfo& slot : tables.armyFlags.records) {
        if (slot.data != nullptr && slot.data->id == flagId) return &slot;
    }
    return nullptr;
}

ArmyMissionFlagInfo* AddOrUpdateArmyMissionFlag(MapObjectTables& tables, uint32_t flagId, uint32_t missionId,
                                                uint8_t* placed) {
    const GDSArmyMissionFlag* table = ArmyFlagTable();
    const ArmyMissionFlagRecord* flag = table != nullptr && flagId != 0 ? table->FindMissionFlag(flagId) : nullptr;
    if (flag == nullptr || FindArmyFlagMission(missionId) == nullptr) return nullptr;
    if (placed != nullptr) *placed = 1;
    // The slot's object handle is left alone, so a flag that only changes its mission keeps the
    // object already standing.
    ArmyMissionFlagInfo* slot = ArmyFlagSlotFor(tables, flagId);
    if (slot == nullptr) return nullptr;
    slot->data = flag;
    slot->missionId = missionId;
    return slot;
}

void ReleaseArmyMissionFlag(CMapObjectManager& objects, ArmyMissionFlagInfo& slot) {
    // The object is deleted first, because the reset below wipes the handle needed for it.
    if (slot.objectHandle != 0) objects.DeleteMapObject(slot.objectHandle);
    slot = ArmyMissionFlagInfo{};
}

void ChooseArmyMissionFlags() {
    const GDSArmyMissionFlag* table = ArmyFlagTable();
    GameDataTableSet* data = GetGameDataContainer();
    if (table == nullptr || data == nullptr) return;
    CGDDArmyMissionFlagStatus& status = data->armyMissionFlagStatus;
    const uint32_t candidateLimit = table->GetLargestGroupSize();
    if (candidateLimit == 0 || table->GetLargestMissionCount() == 0) return;
    uint8_t handled[kHandledGroupCapacity];
    uint32_t handledCount = 0;
    std::vector<FlagCandidate> candidates;
    std::vector<uint32_t> buffer;
    for (uint32_t r = 0; r < table->m_flags.GetCount(); ++r) {
        const ArmyMissionFlagRecord& first = *table->m_flags.At(static_cast<int32_t>(r));
        // Records of group 0 take no part in the choice.
        if (first.group == 0) continue;
        bool seen = false;
        // Only the first record met of a group leads to a draw; the others are reached through its
        // chain.
        for (uint32_t h = 0; h < handledCount; ++h) seen = seen || handled[h] == first.group;
        if (seen) continue;
        // A group that finds the list full is handled again each time it is met.
        if (handledCount < kHandledGroupCapacity) handled[handledCount++] = first.group;
        candidates.clear();
        uint32_t chain = 0;
        // The chain length is capped by the number of records, so links that form a ring cannot
        // keep the loop running for ever.
        for (const ArmyMissionFlagRecord* flag = &first; flag != nullptr && chain < table->m_flags.GetCount();
             flag = flag->next, ++chain) {
            if (!EvaluateCondition(flag->condition)) continue;
            bool offers = false;
            uint32_t missionId = 0;
            // Stops the whole choice, not just this group; pairs placed for earlier groups stay in
            // the status.
            if (!ArmyFlagOffer(*table, status, *flag, buffer, offers, missionId)) return;
            if (offers && candidates.size() < candidateLimit) candidates.push_back({flag, missionId});
        }
        // Up to two candidates give one pick, three or more give two. Fixed flags go first and
        // each uses up a pick, but they are all placed even when the picks run out. Of four
        // candidates with one fixed, that one is placed and one more is drawn from the other
        // three.
        uint32_t picks = candidates.size() < 3 ? 1 : 2;
        for (size_t c = 0; c < candidates.size();) {
            if (!IsFixedArmyFlag(*candidates[c].flag)) {
                ++c;
                continue;
            }
            PlaceCandidate(status, candidates[c]);
            // The next candidate moves into position c, so c is not advanced here.
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(c));
            if (picks > 0) --picks;
        }
        for (; picks > 0 && !candidates.empty(); --picks) {
            const uint32_t pick = varo::NextInt(kChoiceChannel, static_cast<uint32_t>(candidates.size()));
            PlaceCandidate(status, candidates[pick]);
            // Removed so that a second pick cannot draw the same flag again.
            candidates.erase(candidates.begin() + pick);
        }
    }
}

void SetupArmyMissionFlags(CMapObjectManager& objects, MapObjectTables& tables, bool refreshAllowed, bool forceRefresh) {
    const GDSArmyMissionFlag* table = ArmyFlagTable();
    GameDataTableSet* data = GetGameDataContainer();
    if (table == nullptr || data == nullptr) return;
    CGDDArmyMissionFlagStatus& status = data->armyMissionFlagStatus;
    VS_ARMY_MISSION_FLAG_STATUS_P& saved = status.m_Permanent;
    const uint32_t now = ArmyFlagPlaySeconds(data->playData);
    // Rests end before the choice below, so a mission whose time is up can be offered in this same
    // call. Common value 2 is the length of a rest in minutes.
    for (uint32_t i = 0; i < CGDDArmyMissionFlagStatus::kEntryCount; ++i) {
        const VS_ARMY_INTERVAL_MISSION_DATA& rest = saved.clearMissions[i];
        if (rest.missionId != 0 && ArmyFlagMinutesPassed(now, rest.clearTiming, table->GetCommonValue2()))
            status.ClearArmyIntervalMission(i);
    }
    // Marks from the last call are wiped; a slot gets its mark back only when a saved pair claims
    // it further down.
    for (ArmyMissionFlagInfo& slot : tables.armyFlags.records) slot.present = 0;

    // A stored time of 0 counts as due at once. Common value 1 is the number of minutes between
    // draws.
    const bool due = saved.lotteryFlagTiming == 0 || ArmyFlagMinutesPassed(now, saved.lotteryFlagTiming, table->GetCommonValue1());
    // A forced refresh needs neither the elapsed time nor the permission.
    if ((due && refreshAllowed) || forceRefresh) {
        // ChooseArmyMissionFlags only adds pairs, so the old ones have to go first.
        status.ClearArmyMissionPops();
        ChooseArmyMissionFlags();
        saved.lotteryFlagTiming = now;
    } else {
        for (uint32_t r = 0; r < table->m_flags.GetCount(); ++r) {
            const ArmyMissionFlagRecord& flag = *table->m_flags.At(static_cast<int32_t>(r));
            // Between draws only fixed flags are brought up to date, so one whose condition has
            // come true need not wait for the next draw. Just the first mission counts here, and
            // it must be open and not cleared.
            if (!IsFixedArmyFlag(flag) || !EvaluateCondition(flag.condition) || flag.missionCount == 0) continue;
            const ArmyMissionRecord* entry = table->GetMission(flag.firstMission);
            const uint32_t missionId = entry != nullptr ? entry->nameHash : 0u;
            if (missionId == 0 || FindArmyFlagMission(missionId) == nullptr || !EvaluateCondition(entry->condition) ||
                IsArmyFlagMissionCleared(missionId))
                continue;
            // An existing pair is changed in place, so the flag does not appear twice in the list.
            if (VS_ARMY_MISSION_FLAG_INST_DATA* pair = status.FindArmyMissionPop(flag.id)) {
                pair->missionId = varo::hash32(missionId);
            } else {
                status.AddArmyMissionPop({varo::hash32(flag.id), varo::hash32(missionId)});
            }
        }
    }

    for (const VS_ARMY_MISSION_FLAG_INST_DATA& pair : saved.pop_flags) {
        const ArmyMissionFlagRecord* flag = pair.flagId != 0 ? table->FindMissionFlag(pair.flagId.value) : nullptr;
        if (flag == nullptr) continue;
        // Tested again because a mission may have been cleared or sent to rest since the pair was
        // saved. Such a pair stays in the saved list but claims no slot.
        if (IsArmyFlagMissionCleared(pair.missionId) && !KeepsClearedMission(*flag)) continue;
        if (pair.missionId != 0 && status.FindArmyIntervalMission(pair.missionId) != nullptr) continue;
        if (ArmyMissionFlagInfo* slot = AddOrUpdateArmyMissionFlag(tables, pair.flagId, pair.missionId)) slot->present = 1;
    }
    for (ArmyMissionFlagInfo& slot : tables.armyFlags.records) {
        // No pair claimed this slot in the loop above, so its flag goes together with its object.
        if (slot.data != nullptr && slot.missionId != 0 && slot.present == 0) ReleaseArmyMissionFlag(objects, slot);
    }
    for (ArmyMissionFlagInfo& slot : tables.armyFlags.records) {
        if (slot.data == nullptr || slot.missionId == 0) continue;
        // A stored handle is not proof enough: if its object no longer exists, the flag is placed
        // anew.
        if (slot.objectHandle != 0 && objects.FindMapObjectByHandle(slot.objectHandle) != nullptr) continue;
        // The result is not needed: a flag that could not be placed keeps its slot, and the next
        // call tries again while a pair still claims it.
        PlaceFlagObject(objects, slot);
    }
}

}  // namespace vesk
