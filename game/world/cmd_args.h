// Command argument tables (keyed parameter blocks): the 12 named values ("TASK", "SUBACT", "DELAY", ...) that the Funya
// action-script commands pass and copy between requests, looked up in index order by name hash
// (the first entry of a name wins); a name hash of 0 marks a free entry. Beside them the
// saturating play-data counters and the Funya unit check. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

inline constexpr uint32_t kCmdArgCount = 12;

// An int, a float or a vector of three floats, by the command's convention.
struct CMD_ARG_ENTRY {
    uint32_t words[3] = {};
    uint32_t set = 0;  // non-zero while the entry holds a value
    uint32_t nameHash = 0;  // 0: free
};
static_assert(sizeof(CMD_ARG_ENTRY) == 20);

// The type word of a keyed slot.
inline constexpr uint32_t kKeyedSlotEmpty = 0;
inline constexpr uint32_t kKeyedSlotScalar = 2;  // the first value word (an int, or a float's bits)
inline constexpr uint32_t kKeyedSlotVector = 3;  // the three value words as floats x, y, z

// The keyed parameter block that requests carry their arguments in: 12 slots, each a scalar or a
// vector under a name hash, and a trailing word. Producers set values by name and never know the
// slot; a full block refuses a new name.
struct KeyedParamBlock {
    CMD_ARG_ENTRY entries[kCmdArgCount];
    uint32_t trailing = 0;

    // Every slot's first value word, type and key 0, and the trailing word 0.
    void Clear();
    // The slot whose non-zero key equals `key`, else the first free slot, else null (one pass:
    // an existing name is overwritten in place, a new one takes the lowest free slot).
    CMD_ARG_ENTRY* FindSlot(uint32_t key);
};
using CMD_ARG_TABLE = KeyedParamBlock;

// Write {key, type 2, first value word} (a float is passed as its bit pattern) into the slot that
// FindSlot picks; false when all 12 slots hold other keys. A key of 0 lands in the first free
// slot, which then still counts as free.
bool SetKeyedSlot12(KeyedParamBlock& block, uint32_t key, int32_t value);
// The same with type 3 and the vector's x, y, z in the three value words.
bool SetKeyedSlotVec3(KeyedParamBlock& block, uint32_t key, const varo::TVector3& value);
// The slot initialisers: {value, type 2, key} and {x, y, z, type 3, key}.
void InitKeyedScalarSlot(CMD_ARG_ENTRY& slot, uint32_t value, uint32_t key);
void InitKeyedVectorSlot(CMD_ARG_ENTRY& slot, const varo::TVector3& value, uint32_t key);
// Copies the whole block (into a queue entry).
void CopyParamBlock(KeyedParamBlock& destination, const KeyedParamBlock& source);

// A typed 32-bit value: the word and its type (0 signed, 1 unsigned, 2 float; others read 0). A
// typed-value array is a header word followed by such pairs.
inline constexpr uint32_t kTypedValueInt = 0;
inline constexpr uint32_t kTypedValueUnsigned = 1;
inline constexpr uint32_t kTypedValueFloat = 2;
struct TypedValue32 {
    uint32_t value = 0;
    uint32_t type = kTypedValueInt;
};
static_assert(sizeof(TypedValue32) == 8);
// As int: types 0 and 1 the word, type 2 the float truncated toward zero (through the shared
// conversion); as int64: the word zero-extended, or the float truncated to 64 bits; as float: the
// signed word, the unsigned word, or the float.
int32_t GetTypedValueInt(const TypedValue32& value);
int64_t GetTypedValueInt64(const TypedValue32& value);
float GetTypedValueFloat(const TypedValue32& value);
// Element `index` of a typed-value array (its header word first), read the same way; the caller
// knows the array holds that element.
int32_t GetTypedArrayInt(const void* array, uint32_t index);
int64_t GetTypedArrayInt64(const void* array, uint32_t index);
float GetTypedArrayFloat(const void* array, uint32_t index);

// The first entry of that (non-zero) name, set or not; null when none.
const CMD_ARG_ENTRY* FindCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash);
CMD_ARG_ENTRY* FindCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash);
// The value of a found, set entry; 0 (the zero vector) otherwise.
int32_t GetCmdArgInt(const CMD_ARG_TABLE& table, uint32_t nameHash);
float GetCmdArgFloat(const CMD_ARG_TABLE& table, uint32_t nameHash);
varo::TVector3 GetCmdArgVector(const CMD_ARG_TABLE& table, uint32_t nameHash);
bool HasCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash);
// Copies the source's whole entry of that name over the destination's entry of the same name,
// else into its first free entry; false when the source has none or the destination no room.
bool CopyCmdArg(CMD_ARG_TABLE& destination, uint32_t nameHash, const CMD_ARG_TABLE& source);
// Frees the named entry (first value word, set word and name 0); nothing without one.
void ClearCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash);

// +1, held at 999,999,999 (a counter above it comes down to it).
void CountUpCapped(uint32_t& counter);
// +1, held at 9999.
void CountUpCapped16(uint16_t& counter);

}  // namespace vesk
