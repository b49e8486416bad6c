// The random dungeon's monster-mark predicates.
#include "game/map/dungeon/random_dungeon_predicates.h"

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/map/dungeon/random_dungeon_state.h"

namespace vesk {

// Only the mark lookup can fail: an unlisted name leaves the index at -1 and a missing floor
// leaves nothing to write to. The result holds in those cases too, so the predicate never rejects
// a group; its whole effect is the mark.
void PredicateRandomDungeonMonsterMark(ConditionValue* result, int8_t, ConditionValue* const*,
                                       uint32_t nameHash) {
    using varo::operator""_h;
    int32_t mark = -1;
    switch (nameHash) {
        case "RandomDangeonIsSpecialMonster"_h:
            mark = kMarkSpecial;
            break;
        case "RandomDangeonIsLargeMonster"_h:
            mark = kMarkLarge;
            break;
        case "RandomDangeonIsExtraMonster"_h:
            mark = kMarkExtra;
            break;
        case "RandomDangeonIsGimmickMonster"_h:
            mark = kMarkGimmick;
            break;
        default:
            break;
    }
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    // The index test must precede the write, since -1 would fall outside the array.
    if (floor != nullptr && mark >= 0) floor->monsterMarks[mark] = 1;
    if (result != nullptr) result->SetResult(true);
}

}  // namespace vesk
