// The event registry's predicate table, linked to the registry before the main code runs (the
// registry's binding at start-up hashes and sorts it), the battle AI's shared rows, and the flag
// predicates: each passes the flag's name hash to the flag service of its name.
#include "game/command/event/event_predicates.h"

#include "game/battle/ai/btl_ai_conditions.h"
#include "game/save/flags/flag_queries.h"

namespace vesk::cond {

namespace event_predicates_detail {

// Turns a list of handler names into rows that a condition registry can call by name. Static
// objects hand the finished table to the event registry and four of its handlers to the battle AI,
// both during static initialisation. The flag handlers share one signature: they read their
// arguments through the Arg helpers and answer through the result object. Setters write as a side
// effect, so how often and in what order conditions are evaluated matters.
#define EVENT_PREDICATE(name) {#name, 0, &name},
// Not const, because binding sorts the rows in place. The row of nulls must stay last: the pointer
// from GetEventPredicateTable carries no length, so that row is the only sign of the end.
ConditionPredicateEntry g_table[] = {
#include "game/command/event/event_predicates.def"
    {nullptr, 0, nullptr},
};
#undef EVENT_PREDICATE

// The battle AI's set ends with four rows that reuse handlers of this registry.
struct AiGeneralRowsLink {
    AiGeneralRowsLink() {
        // The arguments are matched by position. The two flag handlers have the same signature, so
        // swapping them would still compile and the AI would read the wrong kind of flag.
        LinkBtlAiGeneralConditions(&RandomDangeonGetHappeningFloorType, &RandomDangeonIsHappeningFloor,
                                   &GetTempBitFlag, &GetTempByteFlag);
    }
};

// Must stay below g_table: objects in one source file are initialised in the order of their
// definition.
const ConditionTableLink g_eventLink(GetEventConditionRegistry(), g_table);
const AiGeneralRowsLink g_aiLink;

}  // namespace event_predicates_detail

ConditionPredicateEntry* GetEventPredicateTable() {
    return event_predicates_detail::g_table;
}

// The value stands on the left: 3 against 5 holds in mode 0 and fails in modes 1 and 2, while 5
// against 5 holds in all three. Both sides are unsigned, so an argument of -1 arrives as
// 4294967295 and mode 0 then holds for every value.
bool CompareByMode(uint32_t value, uint32_t argument, uint32_t mode) {
    switch (mode) {
        case 0: return value <= argument;
        case 1: return value >= argument;
        case 2: return value == argument;
        default: return false;
    }
}

// ---- Flags ----------------------------------------------------------------------------------------

namespace event_predicates_detail {
// The flag name of argument 0.
uint32_t FlagOf(int8_t count, ConditionValue* const* args) {
    return ArgU32(count, args, 0);
}
}  // namespace event_predicates_detail

using event_predicates_detail::FlagOf;

void GetGlobalBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    // The vesk:: qualifier is needed: unqualified, the name would find this handler, which hides
    // the service function of the same name. The service takes the hash by address, hence the
    // local copy.
    result->SetResult(vesk::GetGlobalBitFlag(&flag));
}
void GetGlobalByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    // The braces accept no narrowing conversion, so a service returning a signed or wider type
    // would stop compiling here instead of having its value altered.
    result->SetResult(uint32_t{vesk::GetGlobalByteFlag(&flag)});
}
void GetGlobalIntFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(vesk::GetGlobalIntFlag(&flag));
}
void GetGlobalMapGimmickFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(uint32_t{vesk::GetGlobalMapGimmickFlag(&flag)});
}
// Sets nothing: the preset 0 stands whatever the flag.
void GetGlobalTBoxFlag(ConditionValue*, int8_t, ConditionValue* const*, uint32_t) {}
// Also serves the battle AI through g_aiLink, so a change here reaches both condition sets.
void GetTempBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(vesk::GetTempBitFlag(&flag));
}
void GetTempMapBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(vesk::GetTempMapBitFlag(&flag));
}
void GetTempMissionBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(vesk::GetTempMissionBitFlag(&flag));
}
// Shared with the battle AI in the same way as GetTempBitFlag.
void GetTempByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(uint32_t{vesk::GetTempByteFlag(&flag)});
}
void GetTempMapByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(uint32_t{vesk::GetTempMapByteFlag(&flag)});
}
void GetTempMissionByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    result->SetResult(uint32_t{vesk::GetTempMissionByteFlag(&flag)});
}

// The setters store and always hold; a bit flag stores whether the value is not 0.
void SetGlobalBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    // Compared with 0 rather than cast, so 2 and 256 both store 1; cutting 256 to a byte would
    // give 0.
    vesk::SetGlobalBitFlag(&flag, ArgU32(count, args, 1) != 0 ? 1 : 0);
    result->SetResult(true);
}
void SetTempBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    vesk::SetTempBitFlag(&flag, ArgU32(count, args, 1) != 0 ? 1 : 0);
    result->SetResult(true);
}
void SetTempMapBitFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    vesk::SetTempMapBitFlag(&flag, ArgU32(count, args, 1) != 0 ? 1 : 0);
    result->SetResult(true);
}
void SetGlobalByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    // The number itself is passed on, not reduced to 0 or 1 as for bit flags: 7 goes to the
    // service as 7.
    vesk::SetGlobalByteFlag(&flag, ArgU32(count, args, 1));
    result->SetResult(true);
}
void SetTempByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    vesk::SetTempByteFlag(&flag, ArgU32(count, args, 1));
    result->SetResult(true);
}
void SetTempMapByteFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    vesk::SetTempMapByteFlag(&flag, ArgU32(count, args, 1));
    result->SetResult(true);
}
void SetGlobalIntFlag(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t flag = FlagOf(count, args);
    // Read as signed, unlike the byte setters, so -1 reaches the service as -1.
    vesk::SetGlobalIntFlag(&flag, ArgS32(count, args, 1));
    result->SetResult(true);
}

}  // namespace vesk::cond
