// The condition predicates of the random dungeon that mark the kind of monster group whose
// condition is being evaluated ("RandomDangeonIsSpecialMonster", "...IsLargeMonster",
// "...IsExtraMonster", "...IsGimmickMonster"): each sets its mark on the floor record (nothing
// without one) and holds. The placement builders read and clear the marks around each group.
#pragma once

#include <cstdint>

namespace vesk {

struct ConditionValue;

void PredicateRandomDungeonMonsterMark(ConditionValue* result, int8_t argumentCount,
                                       ConditionValue* const* arguments, uint32_t nameHash);

}  // namespace vesk
