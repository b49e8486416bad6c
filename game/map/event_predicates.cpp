// The event registry's predicates (field, event, quest, kingdom and dungeon), linked to the
// registry before the main code runs; the registry's binding sorts them by name hash.
#include "game/data/event_condition.h"
#include "game/map/random_dungeon_predicates.h"

namespace vesk {
namespace event_predicates_detail {

ConditionPredicateEntry g_eventPredicates[] = {
    {"RandomDangeonIsSpecialMonster", 0, &PredicateRandomDungeonMonsterMark},
    {"RandomDangeonIsLargeMonster", 0, &PredicateRandomDungeonMonsterMark},
    {"RandomDangeonIsExtraMonster", 0, &PredicateRandomDungeonMonsterMark},
    {"RandomDangeonIsGimmickMonster", 0, &PredicateRandomDungeonMonsterMark},
    {nullptr, 0, nullptr},
};
const ConditionTableLink g_eventPredicatesLink(GetEventConditionRegistry(), g_eventPredicates);

}  // namespace event_predicates_detail
}  // namespace vesk
