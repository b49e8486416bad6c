// The random dungeon predicates over the dungeon manager and the active floor's record: the
// dungeon, the floor and its kinds, the danger, the momodama and its bank, whether every enemy
// group is beaten, and the monster marks. Without a floor record the floor's values read as 0
// (the last floor as 1).
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/event/condition_services.h"
#include "game/command/event/event_predicates.h"
#include "game/map/dungeon/random_dungeon_state.h"

namespace vesk::cond {

namespace event_predicates_dungeon_detail {
const RandomDungeonFloor* Floor() {
    return GetRandomDungeonFloor();
}
// The floor number, at least 1; 0 without a floor record.
uint32_t FloorNumber() {
    return GetRandomDungeonFloorNumber();
}
}  // namespace event_predicates_dungeon_detail

using namespace event_predicates_dungeon_detail;

void RandomDangeonIsDungeonId(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(GetRandomDungeonState().dungeonId == ArgU32(count, args, 0));
}

void IsClearRandomDungeon(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t dungeon = ArgU32(count, args, 0);
    if (dungeon != 0) result->SetResult(IsDungeonCleared(dungeon));
}

void RandomDangeonGetFloorNum(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(FloorNumber());
}

// Without a floor record the floor is 0 and the last floor 1, so the next floor is the last.
void RandomDungeonIsNextFloorLast(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const RandomDungeonFloor* floor = Floor();
    const uint32_t last = floor != nullptr ? floor->lastFloor : 1;
    result->SetResult(FloorNumber() + 1 == last);
}

// The dungeon record's rest floors are its safety floors.
void RandomDungeonIsNextFloorSafety(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const uint32_t next = FloorNumber() + 1;
    if (next <= 0xFF) result->SetResult(IsRestFloor(GetRandomDungeonState().dungeonId, static_cast<uint8_t>(next)));
}

void RandomDangeonGetDungeonFloorType(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(uint32_t{floor->floorType});
}

void RandomDangeonGetDungeonFloorDetailType(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(uint32_t{floor->detailType});
}

void RandomDangeonGetTimeZoneType(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(uint32_t{floor->timeZoneType});
}

void RandomDangeonGetHappeningFloorType(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (Floor() != nullptr) result->SetResult(uint32_t{GetFloorHappening()});
}

void RandomDangeonIsHappeningFloor(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (Floor() != nullptr) result->SetResult(GetFloorHappening() != 0);
}

void RandomDangeonGetDnagerLv(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(int32_t{static_cast<int8_t>(floor->dangerLevel)});
}

// The gauge rounded down, then its low byte as a signed byte (200 reads as -56).
void RandomDangeonGetDangerGauge(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const RandomDungeonFloor* floor = Floor();
    if (floor == nullptr) return;
    const int32_t whole = varo::TruncToI32(std::floor(floor->dangerGauge));
    result->SetResult(int32_t{static_cast<int8_t>(static_cast<uint8_t>(whole & 0xFF))});
}

void RandomDangeonGetMomodamaNum(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(static_cast<uint32_t>(floor->momodama));
}

// The count reaches max(2, ceil((f / 2)^2 / 300 * n)) for floor f.
void RandomDangeonGetMomodamaNumLB(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const RandomDungeonFloor* floor = Floor();
    if (floor == nullptr) return;
    const int64_t bound = GetMomodamaThreshold(static_cast<int32_t>(ArgU32(count, args, 0)));
    result->SetResult(int64_t{static_cast<uint32_t>(floor->momodama)} >= bound);
}

void RandomDangeonGetMomodamaBankType(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(uint32_t{floor->bank.type});
}

void RandomDangeonGetMomodamaBankState(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (const RandomDungeonFloor* floor = Floor()) result->SetResult(uint32_t{floor->bank.state});
}

// Every enemy group of the floor that the enemy generate manager holds is beaten; holds without
// a floor record or without a battle side to ask.
void RandomDangeonIsAllDefeat(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const RandomDungeonFloor* floor = Floor();
    IConditionBattleQuery* battle = GetConditionBattleQuery();
    if (floor == nullptr || battle == nullptr) {
        result->SetResult(true);
        return;
    }
    for (const FloorObjectEntry& enemy : floor->layout.enemies) {
        if (enemy.objectId == 0 || enemy.roomBlockId == 0) continue;
        bool found = false;
        const bool defeated = battle->IsGenerateGroupDefeated(enemy.objectId, &found);
        if (found && !defeated) return;
    }
    result->SetResult(true);
}

// The marks record the kind of monster group whose condition runs, and hold.
void RandomDangeonIsSpecialMonster(ConditionValue* result, int8_t count, ConditionValue* const* args,
                                   uint32_t nameHash) {
    PredicateRandomDungeonMonsterMark(result, count, args, nameHash);
}
void RandomDangeonIsLargeMonster(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t nameHash) {
    PredicateRandomDungeonMonsterMark(result, count, args, nameHash);
}
void RandomDangeonIsExtraMonster(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t nameHash) {
    PredicateRandomDungeonMonsterMark(result, count, args, nameHash);
}
void RandomDangeonIsGimmickMonster(ConditionValue* result, int8_t count, ConditionValue* const* args,
                                   uint32_t nameHash) {
    PredicateRandomDungeonMonsterMark(result, count, args, nameHash);
}

}  // namespace vesk::cond
