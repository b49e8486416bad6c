// Conditions of the data: the stored text form (Base64 of a compiled condition, decoded once in
// place by the record readers), the stack machine that evaluates the decoded code, and the
// predicate registries it calls by name hash. A record without a condition (null) holds; a
// condition that failed to decode or whose code runs past its block never holds. Every operand
// and nested block is checked against the bytes of its block before it is read. Evaluations
// allocate nothing; the registries are bound at start-up, before threads start.
#pragma once

#include <cstdint>

namespace vesk {

// A decoded condition: kind (0 = condition code, 0xFF = failed decode), the little-endian length
// of what follows, then the top-level block.
struct ConditionBuffer {
    uint8_t kind;
    uint8_t lengthLow;
    uint8_t lengthHigh;
    uint8_t code[1];
    uint16_t GetLength() const { return static_cast<uint16_t>(lengthLow | (lengthHigh << 8)); }
};
using COMPILED_CONDITION = ConditionBuffer;

// ---- Text form ----------------------------------------------------------------------------------
// Whole bytes of the Base64 text (characters outside the alphabet skipped); null output: count
// only. 0 for null or a text of 2 characters or fewer.
uint32_t DecodeBase64(uint8_t* output, const char* text);
uint32_t Base64DecodedSize(const char* text);
uint32_t DecodeBase64Into(uint8_t* output, const char* text);
// Decodes a condition text into `output` (which may be the text itself, or a buffer at least as
// long). A text already decoded in place is returned as it is; a failed one is marked 0xFF in
// byte 0 and gives null, as do null arguments.
ConditionBuffer* DecodeConditionText(void* output, char* text);
// The record readers' form, decoding in place: null for no text or an empty one (the record
// holds); the decoded buffer; or, for a text that does not decode or whose code is not well
// formed, a condition that never holds, reported with the text (`where` names the table). `end`
// is the end of the string block: a text whose first byte is 0 is a condition decoded earlier
// only when a well-formed buffer lies inside it (null `end`: it is taken as empty).
const ConditionBuffer* ReadRecordCondition(char* text, const char* end, const char* where);
// Whether every instruction, operand and nested block of the code fits inside its block.
bool IsConditionWellFormed(const ConditionBuffer* condition);

// ---- Values and stack ---------------------------------------------------------------------------
enum ConditionTag : uint8_t { kCondS8, kCondU8, kCondS16, kCondU16, kCondS32, kCondU32, kCondFloat };

struct ConditionValue {
    uint8_t tag = kCondS32;
    uint8_t payload[4] = {};

    int8_t ToS8() const;
    uint8_t ToU8() const;
    int16_t ToS16() const;
    uint16_t ToU16() const;
    int32_t ToS32() const;
    uint32_t ToU32() const;
    float ToFloat() const;

    // Stores x as `tag` (integers cut to the tag's width); an invalid tag stores nothing.
    void SetAs(uint8_t newTag, int64_t x);
    void SetFloat(float x);
    // Converts the value to `newTag` by the reading rules.
    void CastTo(uint8_t newTag);
    static ConditionValue Make(uint8_t tag, int64_t x);
    static ConditionValue MakeFloat(float x);

    // A predicate's result: always tag 4; a float is truncated toward zero.
    void SetResult(bool x) { SetAs(kCondS32, x ? 1 : 0); }
    void SetResult(int32_t x) { SetAs(kCondS32, x); }
    void SetResult(uint32_t x) { SetAs(kCondS32, static_cast<int32_t>(x)); }
    void SetResult(float x);

    void Increment();
    void Decrement();
    void BitNot();
    void Truth();
    // Two-operand operators, in place on the left operand.
    void Multiply(const ConditionValue& r);
    void Divide(const ConditionValue& r);
    void Modulo(const ConditionValue& r);
    void Add(const ConditionValue& r);
    void Subtract(const ConditionValue& r);
    void ShiftLeft(const ConditionValue& r);
    void ShiftRight(const ConditionValue& r);
    void Less(const ConditionValue& r);
    void LessEqual(const ConditionValue& r);
    void Greater(const ConditionValue& r);
    void GreaterEqual(const ConditionValue& r);
    void Equal(const ConditionValue& r);
    void NotEqual(const ConditionValue& r);
    void BitAnd(const ConditionValue& r);
    void BitOr(const ConditionValue& r);
    void BitXor(const ConditionValue& r);
    void LogicalAnd(const ConditionValue& r);
    void LogicalOr(const ConditionValue& r);
};

// The working tag of a two-operand operator.
uint8_t PromoteConditionTypes(uint8_t left, uint8_t right);
bool ConditionValueToBool(const ConditionValue& value);
inline bool ConditionValueIsFalse(const ConditionValue& value) {
    return !ConditionValueToBool(value);
}

struct ConditionRegistry;

struct ConditionStack {
    static constexpr int32_t kCapacity = 64;
    ConditionValue slots[kCapacity];
    int32_t count = 0;
    ConditionRegistry* registry = nullptr;
    uint8_t broken = 0;  // the code ran past a block or nested too deep: the answer is false
    uint8_t depth = 0;

    // The next slot, or null when full.
    ConditionValue* Push();
    bool Push(const ConditionValue& value);
    ConditionValue* Pop();
    ConditionValue* Top();
    ConditionValue* At(int32_t index);
};
void ResetConditionStack(ConditionStack& stack);
bool ConditionStackTopToBool(const ConditionStack& stack);

// ---- Predicates ---------------------------------------------------------------------------------
using ConditionPredicateFn = void (*)(ConditionValue* result, int8_t argumentCount, ConditionValue* const* arguments,
                                      uint32_t nameHash);

struct ConditionPredicateEntry {
    const char* name;
    uint32_t hash;  // filled when bound
    ConditionPredicateFn handler;  // null ends the table
};

struct ConditionRegistry {
    int16_t boundCount = -1;  // -1: not bound yet
    ConditionPredicateEntry* table = nullptr;
};

// Hashes every entry's name and sorts the table by hash (once; an empty table stays at 0).
void BindConditionRegistry(ConditionRegistry* registry);
// Takes `count` values off the stack as arguments (the top is the last; missing leading ones
// read as s32 0, so a handler always receives `count` arguments), calls the predicate and pushes
// its result; an unknown hash, hash 0 or no registry pushes s32 0.
void CallConditionPredicate(ConditionStack& stack, uint32_t hash, int32_t count);

// The registries: field, event, quest, kingdom and dungeon predicates; the battle AI's.
ConditionRegistry& GetEventConditionRegistry();
ConditionRegistry& GetBtlAiConditionFuncSet();
// The predicates read the game's state above the tables, so the modules that define them link
// their table to a registry: one static link object each, constructed before the main code runs
// (every program links the game whole). A registry without a linked table has an empty one, so
// every predicate call on it pushes s32 0.
class ConditionTableLink {
public:
    ConditionTableLink(ConditionRegistry& registry, ConditionPredicateEntry* table) { registry.table = table; }
    ConditionTableLink(const ConditionTableLink&) = delete;
    ConditionTableLink& operator=(const ConditionTableLink&) = delete;
};
// Binds both registries; the start-up calls it before any thread starts.
void BindConditionRegistries();

// ---- Evaluation ---------------------------------------------------------------------------------
// Runs one block of `length` available bytes; true when its length and unit count came out at 0.
bool ExecuteConditionCode(ConditionStack& stack, const uint8_t* block, int32_t length);
// False for a kind other than 0; otherwise runs the top-level block with `registry`.
bool RunConditionBuffer(ConditionStack& stack, const ConditionBuffer* buffer, ConditionRegistry* registry);
// Null holds; another kind than 0, an empty stack and broken code do not; otherwise the truth of
// the top value.
bool EvaluateCondition(const ConditionBuffer* condition);

// The machine's current lot value: the item draws set it to their rank boost while a drop entry's
// condition is evaluated.
uint32_t GetConditionLotValue();
void SetConditionLotValue(uint32_t value);

}  // namespace vesk
