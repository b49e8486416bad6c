// Command argument lookups, the saturating counters and the Funya unit check.
#include "game/world/cmd_args.h"

#include <cstring>

#include "engine/foundation/float_convert.h"

namespace vesk {

// Words 1 and 2 of a slot keep their old bits here, and a scalar write leaves them alone too, so y
// and z mean something only in a slot last written as a vector.
void KeyedParamBlock::Clear() {
    for (CMD_ARG_ENTRY& slot : entries) {
        slot.words[0] = 0;
        slot.set = kKeyedSlotEmpty;
        slot.nameHash = 0;
    }
    trailing = 0;
}

// A caller can't tell from the result whether the name was found or a free slot was picked, so it
// has to write the key along with the value, as both slot initialisers do.
CMD_ARG_ENTRY* KeyedParamBlock::FindSlot(uint32_t key) {
    CMD_ARG_ENTRY* firstFree = nullptr;
    for (CMD_ARG_ENTRY& slot : entries) {
        if (slot.nameHash != 0) {
            if (slot.nameHash == key) return &slot;
        } else if (firstFree == nullptr) {
            firstFree = &slot;
        }
    }
    // Reached only after all slots were compared, because cleared entries leave holes. With slot 0
    // free and the key in slot 3, returning at slot 0 would store the name twice.
    return firstFree;
}

void InitKeyedScalarSlot(CMD_ARG_ENTRY& slot, uint32_t value, uint32_t key) {
    slot.words[0] = value;
    slot.set = kKeyedSlotScalar;
    slot.nameHash = key;
}

// The floats are copied as bit patterns, so the vector getter gives back exactly the stored x, y
// and z.
void InitKeyedVectorSlot(CMD_ARG_ENTRY& slot, const varo::TVector3& value, uint32_t key) {
    std::memcpy(&slot.words[0], &value.x, 4);
    std::memcpy(&slot.words[1], &value.y, 4);
    std::memcpy(&slot.words[2], &value.z, 4);
    slot.set = kKeyedSlotVector;
    slot.nameHash = key;
}

// The cast to unsigned keeps all 32 bits, so a negative int and the bit pattern of a float both
// survive the trip through the word.
bool SetKeyedSlot12(KeyedParamBlock& block, uint32_t key, int32_t value) {
    CMD_ARG_ENTRY* slot = block.FindSlot(key);
    if (slot == nullptr) return false;
    InitKeyedScalarSlot(*slot, static_cast<uint32_t>(value), key);
    return true;
}

bool SetKeyedSlotVec3(KeyedParamBlock& block, uint32_t key, const varo::TVector3& value) {
    CMD_ARG_ENTRY* slot = block.FindSlot(key);
    if (slot == nullptr) return false;
    InitKeyedVectorSlot(*slot, value, key);
    return true;
}

void CopyParamBlock(KeyedParamBlock& destination, const KeyedParamBlock& source) {
    destination = source;
}

namespace cmd_args_detail {
float TypedWordAsFloat(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
}  // namespace cmd_args_detail

// An unsigned word above 0x7FFFFFFF comes out negative here: 0xFFFFFFFF reads as -1.
int32_t GetTypedValueInt(const TypedValue32& value) {
    switch (value.type) {
        case kTypedValueInt:
        case kTypedValueUnsigned: return static_cast<int32_t>(value.value);
        case kTypedValueFloat: return varo::TruncToI32(cmd_args_detail::TypedWordAsFloat(value.value));
        default: return 0;
    }
}

// The word is unsigned before it is widened, so the bits 0xFFFFFFFF give 4294967295 for both
// integer types, where the 32-bit reader gives -1.
int64_t GetTypedValueInt64(const TypedValue32& value) {
    switch (value.type) {
        case kTypedValueInt:
        case kTypedValueUnsigned: return static_cast<int64_t>(value.value);
        case kTypedValueFloat:
            return varo::TruncToI64(static_cast<double>(cmd_args_detail::TypedWordAsFloat(value.value)));
        default: return 0;
    }
}

// Here the two integer types do differ: 0xFFFFFFFF is -1.0 as signed and about 4.29e9 as unsigned.
// Integers beyond 24 significant bits are rounded to the nearest float.
float GetTypedValueFloat(const TypedValue32& value) {
    switch (value.type) {
        case kTypedValueInt: return static_cast<float>(static_cast<int32_t>(value.value));
        case kTypedValueUnsigned: return static_cast<float>(value.value);
        case kTypedValueFloat: return cmd_args_detail::TypedWordAsFloat(value.value);
        default: return 0.0f;
    }
}

namespace cmd_args_detail {
TypedValue32 TypedArrayElement(const void* array, uint32_t index) {
    TypedValue32 value;
    // Skips the 4-byte header, then 8 bytes per pair, so element 2 starts at byte 20. memcpy lets
    // the array sit at any alignment; the index is not checked against the header word.
    std::memcpy(&value, static_cast<const unsigned char*>(array) + 4 + size_t{8} * index, sizeof value);
    return value;
}
}  // namespace cmd_args_detail

int32_t GetTypedArrayInt(const void* array, uint32_t index) {
    return GetTypedValueInt(cmd_args_detail::TypedArrayElement(array, index));
}
int64_t GetTypedArrayInt64(const void* array, uint32_t index) {
    return GetTypedValueInt64(cmd_args_detail::TypedArrayElement(array, index));
}
float GetTypedArrayFloat(const void* array, uint32_t index) {
    return GetTypedValueFloat(cmd_args_detail::TypedArrayElement(array, index));
}

const CMD_ARG_ENTRY* FindCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    // Free entries carry the name 0, so without this test a search for 0 would return a free entry
    // as if it were a match.
    if (nameHash == 0) return nullptr;
    for (const CMD_ARG_ENTRY& entry : table.entries) {
        if (entry.nameHash == nameHash) return &entry;
    }
    return nullptr;
}

// Casting the const away is allowed because the table passed in is itself non-const; both
// overloads thus share one search.
CMD_ARG_ENTRY* FindCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash) {
    return const_cast<CMD_ARG_ENTRY*>(FindCmdArg(static_cast<const CMD_ARG_TABLE&>(table), nameHash));
}

namespace cmd_args_detail {
// The getters read through this, so an entry that is named but not set gives the same 0 as a
// missing one. The type in the set word is not compared: a scalar read of a vector entry returns
// its x.
const CMD_ARG_ENTRY* FindSet(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = FindCmdArg(table, nameHash);
    return entry != nullptr && entry->set != 0 ? entry : nullptr;
}
float AsFloat(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
}  // namespace cmd_args_detail

int32_t GetCmdArgInt(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    return entry != nullptr ? static_cast<int32_t>(entry->words[0]) : 0;
}

// The word is reinterpreted, not converted. An entry stored as the int 1 reads as about 1.4e-45,
// so the reader must know how the value was written.
float GetCmdArgFloat(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    return entry != nullptr ? cmd_args_detail::AsFloat(entry->words[0]) : 0.0f;
}

varo::TVector3 GetCmdArgVector(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    if (entry == nullptr) return varo::TVector3();
    using cmd_args_detail::AsFloat;
    return varo::TVector3(AsFloat(entry->words[0]), AsFloat(entry->words[1]), AsFloat(entry->words[2]));
}

// Counts an entry that is named but not set, so true does not promise that the getters find a
// value.
bool HasCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    return FindCmdArg(table, nameHash) != nullptr;
}

// An unset source entry is copied as well and overwrites a set one of the same name. On false the
// destination is unchanged.
bool CopyCmdArg(CMD_ARG_TABLE& destination, uint32_t nameHash, const CMD_ARG_TABLE& source) {
    const CMD_ARG_ENTRY* from = FindCmdArg(source, nameHash);
    if (from == nullptr) return false;
    CMD_ARG_ENTRY* to = FindCmdArg(destination, nameHash);
    if (to == nullptr) {
        for (CMD_ARG_ENTRY& entry : destination.entries) {
            if (entry.nameHash == 0) {
                to = &entry;
                break;
            }
        }
    }
    if (to == nullptr) return false;
    *to = *from;
    return true;
}

// A name of 0 finds nothing, so free entries are left alone. Only the first entry of the name is
// freed.
void ClearCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash) {
    CMD_ARG_ENTRY* entry = FindCmdArg(table, nameHash);
    if (entry == nullptr) return;
    entry->words[0] = 0;
    entry->set = 0;
    entry->nameHash = 0;
}

void CountUpCapped(uint32_t& counter) {
    constexpr uint32_t kCap = 999999999u;
    // Comparing before adding keeps a counter at 0xFFFFFFFF from wrapping to 0; it drops to the
    // cap instead.
    counter = counter >= kCap ? kCap : counter + 1;
}

void CountUpCapped16(uint16_t& counter) {
    constexpr uint16_t kCap = 9999;
    // The same order of test and add: 9998 becomes 9999, and 9999 or more gives 9999.
    counter = counter >= kCap ? kCap : static_cast<uint16_t>(counter + 1);
}

}  // namespace vesk
