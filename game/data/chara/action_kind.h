// Character action kinds: the 34 standard kinds that the action code tests by number, found from
// the hash of an action's name, with the kinds' symbolic names and the table of motion names the
// diagnostics print for a motion hash. The tables are constant data sorted by the compiler
// (ascending key, every key unique); a name that is not a standard kind gives kind 0.
#pragma once

#include <cstdint>

#include "engine/foundation/text/name_table.h"

namespace vesk {

inline constexpr uint16_t kActionKindCount = 34;
inline constexpr uint8_t kActionKindCircle = 11;
inline constexpr uint8_t kActionKindGuardReactionReflect = 30;
// Action flags the standard kinds set when an action is defined.
inline constexpr uint32_t kActionFlagCircle = 0x400;
inline constexpr uint32_t kActionFlagGuardReactionReflect = 0x20000;

// {rows, 34, default 0}.
const varo::NameNumberTable<uint8_t>& GetActionKindTable();

// The kind of the action named by nameHash; 0 when it is not a standard kind (or hash 0).
uint8_t FindActionKind(uint32_t nameHash);
// The same lookup under the name the action readers use.
inline uint8_t ActNameToId(uint32_t nameHash) {
    return FindActionKind(nameHash);
}
// The symbolic name of a kind ("ACT_ID_RUN" for 7); null for 0 and for any value above 34. Only
// the low 8 bits count.
const char* ActIdToName(uint32_t id);
// The motion name whose hash is motionHash (the first 13 standard names and the battle motions);
// null for any other hash.
const char* MotionHashToName(uint32_t motionHash);
inline constexpr uint16_t kMotionNameCount = 52;

// What an action definition keeps of its name ("SET_ACT_BEGIN"): the kind number when the name is
// a standard kind (with its flag for "CIRCLE" and "GUARD_REACTION_REFLECT"), else the name hash.
struct ActionNameResolution {
    uint32_t firstField = 0;
    uint32_t flags = 0;
};
ActionNameResolution ResolveActionName(uint32_t nameHash);

}  // namespace vesk
