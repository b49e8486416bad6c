// The named predicates of the event condition registry (the field, event, quest, kingdom and
// dungeon conditions of the data), in vesk::cond under their names in the data. Every handler
// receives the argument count the call declared (missing leading arguments read as s32 0) and
// reads an argument it is not given as 0; results go through ConditionValue::SetResult, so they
// are always s32. A predicate whose root, part, table, manager or record is absent answers 0 or
// the default of its row. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/events/event_condition.h"
#include "game/map/dungeon/random_dungeon_predicates.h"

namespace vesk::cond {

#define EVENT_PREDICATE(name) \
    void name(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t nameHash);
#include "game/command/event/event_predicates.def"
#undef EVENT_PREDICATE

// The predicate table of the event registry (ended by a row without handler).
ConditionPredicateEntry* GetEventPredicateTable();

// Argument i read as the predicates read it; 0 for an argument the call did not pass.
inline uint32_t ArgU32(int8_t count, ConditionValue* const* args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToU32() : 0;
}
inline int32_t ArgS32(int8_t count, ConditionValue* const* args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToS32() : 0;
}
inline float ArgFloat(int8_t count, ConditionValue* const* args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToFloat() : 0.0f;
}
// The kingdom's comparisons: mode 0 V <= A, 1 V >= A, 2 V == A (unsigned); any other mode false.
bool CompareByMode(uint32_t value, uint32_t argument, uint32_t mode);

}  // namespace vesk::cond
