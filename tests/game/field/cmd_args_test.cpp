// Command argument tables (first entry of a name wins, copies into full tables refused), the
// saturating counters and the Funya unit check.
#include "game/world/cmd_args.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "game/funya/funya_units.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks two small name-keyed stores, the argument table and the keyed parameter block, along with
// the capped counters, the Funya unit check and the reading of typed values. Both stores hold the
// same entry type, so the tests fill slots directly with one shared builder and then look at which
// slot a lookup, copy or setter picked. A name hash of 0 marks a free slot throughout. The unit
// test works on records that outlive it, so it clears them before and after; the other tests use
// only local data.
CMD_ARG_ENTRY Entry(uint32_t name, uint32_t set, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0) {
    CMD_ARG_ENTRY e;
    e.words[0] = w0;
    e.words[1] = w1;
    e.words[2] = w2;
    e.set = set;
    e.nameHash = name;
    return e;
}

// Entry words are raw 32-bit integers, so a float is stored by its bit pattern, not converted:
// 0.5f becomes 0x3F000000, while a cast would give 0. The memcpy keeps this free of aliasing
// trouble.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(CmdArgsTest, LookupsTakeTheFirstEntryOfTheName) {
    CMD_ARG_TABLE table;
    table.entries[2] = Entry("TASK"_h, 0, 5);
    table.entries[4] = Entry("TASK"_h, 1, 9);
    table.entries[5] = Entry("DELAY"_h, 1, Bits(0.5f));
    table.entries[6] = Entry("POS"_h, 1, Bits(1.0f), Bits(2.0f), Bits(3.0f));
    // Presence goes by name alone: the first TASK entry counts although its set field is 0.
    EXPECT_TRUE(HasCmdArg(table, "TASK"_h));
    EXPECT_EQ(GetCmdArgInt(table, "TASK"_h), 0);  // the first, unset entry answers
    EXPECT_EQ(GetCmdArgFloat(table, "DELAY"_h), 0.5f);
    EXPECT_EQ(GetCmdArgVector(table, "POS"_h).z, 3.0f);
    // A name that is not in the table reads as zero.
    EXPECT_EQ(GetCmdArgVector(table, "ORDER"_h).x, 0.0f);
    // Unused entries carry the hash 0, yet asking for 0 must not match them.
    EXPECT_FALSE(HasCmdArg(table, 0));

    ClearCmdArg(table, "TASK"_h);
    EXPECT_EQ(GetCmdArgInt(table, "TASK"_h), 9);  // now the second one is the first
    ClearCmdArg(table, "CMDID"_h);
}

TEST(CmdArgsTest, CopyOverTheSameNameElseIntoTheFirstFreeEntry) {
    CMD_ARG_TABLE source;
    source.entries[0] = Entry("ELEMENT"_h, 1, 4);
    source.entries[1] = Entry("CMDID"_h, 1, 8);
    CMD_ARG_TABLE destination;
    destination.entries[0] = Entry("X"_h, 1, 1);
    destination.entries[3] = Entry("CMDID"_h, 0, 2);
    // Entry 1 is free and comes before entry 3, but the entry already named CMDID is preferred.
    // Its set field was 0, so reading 8 afterwards shows that the whole entry was copied, not just
    // its words.
    EXPECT_TRUE(CopyCmdArg(destination, "CMDID"_h, source));
    EXPECT_EQ(GetCmdArgInt(destination, "CMDID"_h), 8);
    EXPECT_EQ(destination.entries[1].nameHash, 0u);
    EXPECT_TRUE(CopyCmdArg(destination, "ELEMENT"_h, source));
    EXPECT_EQ(destination.entries[1].nameHash, "ELEMENT"_h);
    // The source has no SUBACT, so there is nothing to copy, even though the destination still has
    // free entries.
    EXPECT_FALSE(CopyCmdArg(destination, "SUBACT"_h, source));

    CMD_ARG_TABLE full;
    for (uint32_t i = 0; i < kCmdArgCount; ++i) full.entries[i] = Entry(100 + i, 1, i);
    EXPECT_FALSE(CopyCmdArg(full, "ELEMENT"_h, source));
    // A refused copy must leave each held name in its place.
    for (uint32_t i = 0; i < kCmdArgCount; ++i) EXPECT_EQ(full.entries[i].nameHash, 100 + i);
}

TEST(CmdArgsTest, CountersHoldAtTheirCaps) {
    uint32_t big = 999999998u;
    CountUpCapped(big);
    EXPECT_EQ(big, 999999999u);
    CountUpCapped(big);
    EXPECT_EQ(big, 999999999u);
    uint16_t small = 9998;
    CountUpCapped16(small);
    CountUpCapped16(small);
    EXPECT_EQ(small, 9999);
}

TEST(CmdArgsTest, FunyaUnitUsableOnlyWhenItsRecordAndSquadPlaceMatch) {
    ClearFunyaUnits();
    FUNYA_UNIT& unit = *GetFunyaUnitRecord(7);
    // The low half of the handle is the unit number, here 7 to match the record fetched above; the
    // high half, 3, is the generation.
    unit.unitHandle = 0x00030007u;
    unit.memberHandle = 0x00020001u;
    struct Case {
        FUNYA_UNIT_REF ref;
        bool usable;
    };
    const Case cases[] = {
        {{0x00030007u, 0x00020001u}, true},
        {{0, 0x00020001u}, false},
        {{0x00040007u, 0x00020001u}, false},  // another generation
        {{0x00030007u, 0}, false},
        {{0x00030007u, 0x00020002u}, false},  // not its squad place
        {{0x00030069u, 0x00020001u}, false},  // unit number 105
    };
    for (const Case& c : cases) EXPECT_EQ(IsFunyaUnitUsable(c.ref), c.usable) << std::hex << c.ref.reference;
    ClearFunyaUnits();
}

TEST(KeyedParamBlockTest, SettersOverwriteANameInPlaceTakeTheLowestFreeSlotAndRefuseAThirteenth) {
    KeyedParamBlock block;
    block.entries[0] = Entry("A"_h, kKeyedSlotScalar, 1);
    EXPECT_TRUE(SetKeyedSlot12(block, "B"_h, 5));
    EXPECT_EQ(block.entries[1].nameHash, "B"_h);
    EXPECT_TRUE(SetKeyedSlot12(block, "B"_h, 6));  // same name: same slot, last value
    EXPECT_EQ(block.entries[1].words[0], 6u);
    EXPECT_EQ(block.entries[2].nameHash, 0u);
    // A vector under a name that holds a scalar replaces its type.
    EXPECT_TRUE(SetKeyedSlotVec3(block, "B"_h, varo::TVector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(block.entries[1].set, kKeyedSlotVector);
    EXPECT_EQ(block.entries[1].words[2], Bits(3.0f));
    // A freed slot in the middle is taken before later free ones.
    block.entries[0] = CMD_ARG_ENTRY{};
    EXPECT_EQ(block.FindSlot("C"_h), &block.entries[0]);

    for (uint32_t i = 0; i < kCmdArgCount; ++i) block.entries[i] = Entry(100 + i, kKeyedSlotScalar, i);
    EXPECT_FALSE(SetKeyedSlot12(block, "NEW"_h, 1));
    EXPECT_FALSE(SetKeyedSlotVec3(block, "NEW"_h, varo::TVector3()));
    // Slot i holds the name 100 + i, so 105 is found in slot 5 and needs no free slot.
    EXPECT_TRUE(SetKeyedSlot12(block, 105, 77));  // a held name still takes its value
    EXPECT_EQ(block.entries[5].words[0], 77u);

    // A key of 0 lands in the first free slot, which stays free.
    KeyedParamBlock empty;
    EXPECT_TRUE(SetKeyedSlot12(empty, 0, 9));
    // The stored 9 does not reserve the slot, because its name is still 0; the next new name is
    // given the same slot.
    EXPECT_EQ(empty.FindSlot("X"_h), &empty.entries[0]);

    KeyedParamBlock copy;
    // A nonzero value outside the entries lets the comparison and the later clear show that both
    // cover this field too.
    block.trailing = 3;
    CopyParamBlock(copy, block);
    EXPECT_EQ(std::memcmp(&copy, &block, sizeof copy), 0);
    copy.Clear();
    for (const CMD_ARG_ENTRY& slot : copy.entries) {
        EXPECT_EQ(slot.nameHash, 0u);
        EXPECT_EQ(slot.set, kKeyedSlotEmpty);
        EXPECT_EQ(slot.words[0], 0u);
    }
    EXPECT_EQ(copy.trailing, 0u);
}

TEST(KeyedParamBlockTest, TypedValuesReadAsIntInt64AndFloatByType) {
    struct Case {
        TypedValue32 value;
        int32_t asInt;
        int64_t asInt64;
        float asFloat;
    };
    // Floats are cut toward zero, so -2.75 reads as -2. 1e10 does not fit 32 bits and gives
    // INT32_MIN, but fits 64. The int -5 widens by its bit pattern, to 4294967291. The largest
    // unsigned value rounds up to 4294967296 as a float. The unknown type 9 reads as 0 in each
    // form.
    const Case cases[] = {
        {{static_cast<uint32_t>(-5), kTypedValueInt}, -5, 0xFFFFFFFBll, -5.0f},
        {{0xFFFFFFFFu, kTypedValueUnsigned}, -1, 0xFFFFFFFFll, 4294967296.0f},
        {{Bits(-2.75f), kTypedValueFloat}, -2, -2, -2.75f},
        {{Bits(1.0e10f), kTypedValueFloat}, INT32_MIN, 10000000000ll, 1.0e10f},
        {{7, 9}, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTypedValueInt(c.value), c.asInt);
        EXPECT_EQ(GetTypedValueInt64(c.value), c.asInt64);
        EXPECT_EQ(GetTypedValueFloat(c.value), c.asFloat);
    }
    // After the leading word come pairs of value and type, so element i starts at word 1 + 2 * i:
    // element 0 is the int 3, element 1 the float 0.5, which reads as 0 when cut to an integer.
    const uint32_t array[] = {2, 3, kTypedValueInt, Bits(0.5f), kTypedValueFloat};
    EXPECT_EQ(GetTypedArrayInt(array, 0), 3);
    EXPECT_EQ(GetTypedArrayFloat(array, 1), 0.5f);
    EXPECT_EQ(GetTypedArrayInt64(array, 1), 0);
}

}  // namespace
}  // namespace vesk
