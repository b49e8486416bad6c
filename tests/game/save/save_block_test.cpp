// The save-block codec on a small test part with plain, nested and array-of-record fields: round
// trips, the framing rules, reading by name across changed layouts, and hand-made corrupt blocks
// that must be refused with the part left byte for byte as it was.
#include "game/save/save_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"

// The preprocessor splits macro arguments at bare commas before expanding them, so a plain
// `CTestPart<N, Type>` would reach VARO_PROPERTY_TABLE as two arguments.
#define SAVE_TEST_COMMA ,

namespace vesk {
namespace {

struct Inner {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint32_t a = 0;
    uint16_t b = 0;
};

// The array length is a parameter so that one stored payload can be read into a part with fewer or
// more elements than were saved.
template <uint32_t N>
struct Outer {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint32_t x = 0;
    char name[6] = {};
    Inner one;
    Inner many[N];
};

// clang-format off
VARO_PROPERTY_TABLE(Inner, nullptr){
    VARO_PROP(a),
    VARO_PROP(b),
} VARO_PROPERTY_TABLE_END;

template <uint32_t N>
VARO_PROPERTY_TABLE(Outer<N>, nullptr){
    VARO_PROP(x),
    VARO_PROP(name),
    VARO_PROP(one),
    VARO_PROP(many),
} VARO_PROPERTY_TABLE_END;
// clang-format on

template <uint32_t N, uint32_t Type = 7>
class CTestPart : public CGDDSerialize {
public:
    static const varo::PropertyDescTable* PropertyTable();
    // With a type of 0 the part accepts a block of another type; a nonzero type must equal the one
    // in the block.
    uint32_t GetTypeId() const override { return Type; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    // Must not be 0: a block of version 0 is read as the raw record even when the part has a field
    // table.
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(m_Permanent); }
    void* GetData() override { return &m_Permanent; }

    Outer<N> m_Permanent;
};

// clang-format off
template <uint32_t N, uint32_t Type>
VARO_PROPERTY_TABLE(CTestPart<N SAVE_TEST_COMMA Type>, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// A part with no field table: its payload is the raw record.
class CRawPart : public CGDDSerialize {
public:
    uint32_t GetTypeId() const override { return 9; }
    uint32_t GetDataSize() const override { return sizeof(m_record); }
    void* GetData() override { return m_record; }
    // With the 12 bytes of framing, these 20 bytes make a block of exactly 32.
    uint8_t m_record[20] = {};
};

using Part3 = CTestPart<3>;

// Gives every field a different nonzero value, so a skipped field or a swapped array element shows
// up in Same.
void Fill(Part3& p) {
    p.m_Permanent.x = 0x11223344;
    std::memcpy(p.m_Permanent.name, "abcde", 6);
    p.m_Permanent.one = {5, 6};
    for (uint32_t i = 0; i < 3; ++i) p.m_Permanent.many[i] = {100 + i, static_cast<uint16_t>(200 + i)};
}

// Field by field: the records have padding bytes that no copy looks at.
template <uint32_t N>
bool Same(const Outer<N>& a, const Outer<N>& b) {
    if (a.x != b.x || std::memcmp(a.name, b.name, sizeof a.name) != 0) return false;
    if (a.one.a != b.one.a || a.one.b != b.one.b) return false;
    for (uint32_t i = 0; i < N; ++i) {
        if (a.many[i].a != b.many[i].a || a.many[i].b != b.many[i].b) return false;
    }
    return true;
}

// Saves into a buffer of `capacity` bytes and trims it to what was written. The check is
// EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> SavedBlockBytes(CGDDSerialize& part, uint32_t capacity = 4096) {
    std::vector<uint8_t> out(capacity);
    uint32_t written = 0;
    EXPECT_TRUE(part.Save(out.data(), capacity, written));
    out.resize(written);
    return out;
}

// Payload builder for hand-made blocks.
struct Payload {
    std::vector<uint8_t> bytes;
    // Appends the low byte first, whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
    Payload& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // An item header is 8 bytes: the name hash, then a word with the kind in the top 8 bits and
    // the value in the low 24. The value is a byte size for a Field and an element count for an
    // ArrayBegin. It must not exceed 0xFFFFFF, or it would run into the kind.
    Payload& Item(const char* name, SaveItemKind kind, uint32_t value) {
        return U32(varo::CalcNameHash(name)).U32(uint32_t{static_cast<uint8_t>(kind)} << 24 | value);
    }
    Payload& Field(const char* name, const void* data, uint32_t size) {
        Item(name, SaveItemKind::Field, size);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    Payload& FieldU32(const char* name, uint32_t v) { return Field(name, &v, 4); }
};

// Frames a payload without looking into it, so a malformed payload still gets a correct magic,
// length and trailer and the load has to fail on the items themselves. The length counts the
// payload alone, not the 12 bytes around it. The defaults match Part3.
std::vector<uint8_t> Block(const std::vector<uint8_t>& payload, uint32_t type = 7, uint32_t version = 1) {
    std::vector<uint8_t> b;
    const uint16_t word = MakeVersionAndType(version, type);
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(kSaveBlockMagic);
    u16(word);
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(n >> (8 * i)));
    b.insert(b.end(), payload.begin(), payload.end());
    u16(kSaveBlockTrailer);
    u16(word);
    return b;
}

// Copies the used count out on failure too, so that a caller can check that a refused load reports
// 0.
bool LoadInto(CGDDSerialize& part, const std::vector<uint8_t>& block, uint32_t* usedOut = nullptr) {
    uint32_t used = 0;
    const bool ok = part.Load(block.data(), static_cast<uint32_t>(block.size()), used);
    if (usedOut) *usedOut = used;
    return ok;
}

TEST(SaveBlockTest, FieldTablePartRoundTripsAndFramesItsBlock) {
    Part3 source;
    Fill(source);
    const std::vector<uint8_t> block = SavedBlockBytes(source);
    // Payload: outer record (16) + x (12) + name (14) + one (16 + 12 + 10) + array (8 + 3 * (22 + 8)).
    const uint32_t payload = 16 + 12 + 14 + 38 + 8 + 3 * 30;
    // The payload is 178 bytes, so the block is 190: 8 bytes of magic, version and type word and
    // length in front, 4 bytes of trailer behind.
    ASSERT_EQ(block.size(), payload + 12);
    EXPECT_EQ(block[0], 0xEE);
    EXPECT_EQ(block[1], 0xFF);
    // Version 1 sits above the low 12 bits and type 7 within them, giving 0x1007; the trailer
    // repeats the same word.
    EXPECT_EQ(block[2] | block[3] << 8, 0x1007);
    EXPECT_EQ(block[4] | block[5] << 8, static_cast<int>(payload));
    EXPECT_EQ(block[8 + payload], 0xFF);
    EXPECT_EQ(block[9 + payload], 0xEF);
    EXPECT_EQ(block[10 + payload] | block[11 + payload] << 8, 0x1007);

    Part3 target;
    uint32_t used = 0;
    ASSERT_TRUE(LoadInto(target, block, &used));
    EXPECT_EQ(used, block.size());
    EXPECT_TRUE(Same(target.m_Permanent, source.m_Permanent));
}

TEST(SaveBlockTest, RawPartWritesItsRecordOnceAndNeedsExactCapacity) {
    CRawPart part;
    for (uint8_t i = 0; i < 20; ++i) part.m_record[i] = i;
    std::vector<uint8_t> out(32);
    uint32_t written = 0;
    // One byte short of the 20 + 12 needed.
    EXPECT_FALSE(part.Save(out.data(), 31, written));
    EXPECT_EQ(written, 0u);
    ASSERT_TRUE(part.Save(out.data(), 32, written));
    EXPECT_EQ(written, 32u);
    EXPECT_EQ(out[2] | out[3] << 8, 9);  // version 0, type 9
    EXPECT_EQ(std::memcmp(out.data() + 8, part.m_record, 20), 0);
    EXPECT_FALSE(part.Save(nullptr, 64, written));
}

TEST(SaveBlockTest, FieldTableSaveFailsWhenThePayloadDoesNotFit) {
    Part3 part;
    // The part is not filled, which does not matter here: item sizes follow from the field layout,
    // not from the values.
    const uint32_t full = static_cast<uint32_t>(SavedBlockBytes(part).size());
    std::vector<uint8_t> out(full);
    // Starts nonzero so that the 0 expected below proves a failed save resets it.
    uint32_t written = 7;
    EXPECT_FALSE(part.Save(out.data(), full - 1, written));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(part.Save(out.data(), full, written));
}

TEST(SaveBlockTest, TypeIdMustMatchUnlessThePartHasNone) {
    Part3 source;
    Fill(source);
    std::vector<uint8_t> block = SavedBlockBytes(source);
    CTestPart<3, 8> other;
    EXPECT_FALSE(LoadInto(other, block));
    EXPECT_EQ(other.m_Permanent.x, 0u);
    CTestPart<3, 0> any;
    EXPECT_TRUE(LoadInto(any, block));
    EXPECT_EQ(any.m_Permanent.x, 0x11223344u);
}

TEST(SaveBlockTest, VersionZeroBlockIsReadAsTheRawRecord) {
    Part3 source;
    Fill(source);
    Part3 target;
    // The whole record is copied, padding included, which is why this test can compare with memcmp
    // instead of Same.
    std::vector<uint8_t> raw(sizeof source.m_Permanent);
    std::memcpy(raw.data(), &source.m_Permanent, raw.size());
    ASSERT_TRUE(LoadInto(target, Block(raw, 7, 0)));
    EXPECT_EQ(std::memcmp(&target.m_Permanent, &source.m_Permanent, raw.size()), 0);
    // A shorter raw record fills only its first bytes.
    Part3 partial;
    // Lies far beyond the 4 bytes loaded next, which cover just `x`, so it must survive.
    partial.m_Permanent.many[2].a = 77;
    ASSERT_TRUE(LoadInto(partial, Block(std::vector<uint8_t>(raw.begin(), raw.begin() + 4), 7, 0)));
    EXPECT_EQ(partial.m_Permanent.x, 0x11223344u);
    EXPECT_EQ(partial.m_Permanent.many[2].a, 77u);
}

TEST(SaveBlockTest, TrailerSecondWordIsNotChecked) {
    Part3 source;
    Fill(source);
    std::vector<uint8_t> block = SavedBlockBytes(source);
    // The last two bytes are the repeated version and type word; the trailer mark in the two bytes
    // before them stays intact.
    block[block.size() - 1] = 0x5A;
    block[block.size() - 2] = 0xA5;
    Part3 target;
    EXPECT_TRUE(LoadInto(target, block));
    EXPECT_EQ(target.m_Permanent.x, 0x11223344u);
}

TEST(SaveBlockTest, FieldsAreMatchedByNameAcrossChangedLayouts) {
    // The second word must go nowhere. `name` follows `x` in the record and is loaded earlier in
    // this payload, so an overrun would spoil the string checked below.
    const uint32_t longX[2] = {0xAABBCCDD, 0x99999999};
    const uint16_t shortX = 0x1234;
    Payload p;
    // The items come in a different order from the members of Outer, and the elements leave out
    // `b`.
    p.Item("m_Permanent", SaveItemKind::RecordBegin, 0)
        .Field("unknown_field", "zzzz", 4)
        .Field("name", "xy", 2)  // shorter: only the first bytes change
        .Item("many", SaveItemKind::ArrayBegin, 3);
    for (uint32_t i = 0; i < 3; ++i) p.FieldU32("a", 10 + i).Item("many", SaveItemKind::ElementEnd, 3);
    // The `a` inside this unknown record must be skipped with it, although the name exists in
    // Inner.
    p.Item("gone", SaveItemKind::RecordBegin, 0).FieldU32("a", 5).Item("gone", SaveItemKind::RecordEnd, 0);
    p.Item("x", static_cast<SaveItemKind>(9), 0);  // unknown kind: header skipped
    p.Field("x", longX, 8);  // longer: fills the field, the rest is skipped
    p.Item("m_Permanent", SaveItemKind::RecordEnd, 0);

    CTestPart<2> two;
    std::memcpy(two.m_Permanent.name, "abcde", 6);
    ASSERT_TRUE(LoadInto(two, Block(p.bytes)));
    EXPECT_EQ(two.m_Permanent.x, 0xAABBCCDDu);
    EXPECT_STREQ(two.m_Permanent.name, "xycde");
    EXPECT_EQ(two.m_Permanent.many[0].a, 10u);
    EXPECT_EQ(two.m_Permanent.many[1].a, 11u);  // the third element is skipped

    CTestPart<4> four;
    four.m_Permanent.many[3].a = 55;
    ASSERT_TRUE(LoadInto(four, Block(p.bytes)));
    EXPECT_EQ(four.m_Permanent.many[2].a, 12u);
    EXPECT_EQ(four.m_Permanent.many[3].a, 55u);  // not stored: keeps its value

    // A top-level closing item ends the read; what follows it is not read.
    Payload q;
    // Two bytes for a four-byte field: on a little-endian host they replace the low half, turning
    // 0xFFFF0000 into 0xFFFF1234.
    q.Item("m_Permanent", SaveItemKind::RecordBegin, 0).Field("x", &shortX, 2);
    // The first end closes the record; the second has nothing open to close and so ends the read.
    // The valid record after it would set `x` to 1 if it were read.
    q.Item("m_Permanent", SaveItemKind::RecordEnd, 0).Item("m_Permanent", SaveItemKind::RecordEnd, 0);
    q.Item("m_Permanent", SaveItemKind::RecordBegin, 0)
        .FieldU32("x", 1)
        .Item("m_Permanent", SaveItemKind::RecordEnd, 0);
    Part3 three;
    three.m_Permanent.x = 0xFFFF0000;
    ASSERT_TRUE(LoadInto(three, Block(q.bytes)));
    EXPECT_EQ(three.m_Permanent.x, 0xFFFF1234u);

    // An empty payload loads and changes nothing.
    ASSERT_TRUE(LoadInto(three, Block({})));
    EXPECT_EQ(three.m_Permanent.x, 0xFFFF1234u);
}

// Every refused block leaves the part byte for byte as it was.
TEST(SaveBlockTest, CorruptBlocksAreRefusedAndChangeNothing) {
    Part3 source;
    Fill(source);
    const std::vector<uint8_t> good = SavedBlockBytes(source);

    // Opens and closes records in balance, so depth is the one thing that varies. From the second
    // level on, the name matches no field of Outer, yet these unknown records still count towards
    // the limit.
    auto nested = [](uint32_t depth) {
        Payload p;
        for (uint32_t i = 0; i < depth; ++i) p.Item("m_Permanent", SaveItemKind::RecordBegin, 0);
        p.FieldU32("x", 1);
        for (uint32_t i = 0; i < depth; ++i) p.Item("m_Permanent", SaveItemKind::RecordEnd, 0);
        return p.bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = good;
        b[0] = 0xEF;
        cases.push_back({"bad magic", b});
    }
    {
        std::vector<uint8_t> b = good;
        // Fourth byte from the end: the low byte of the trailer mark.
        b[good.size() - 4] = 0;
        cases.push_back({"bad trailer", b});
    }
    {
        std::vector<uint8_t> b = good;
        // The length's low byte goes from 178 to 179 without a carry, so the block would need 191
        // bytes and has 190.
        b[4] += 1;  // length one past the trailer's place
        cases.push_back({"length past the end", b});
    }
    {
        std::vector<uint8_t> b = good;
        // Sets the top bit of the 32-bit length, which would be negative if taken as signed.
        b[7] = 0x80;
        cases.push_back({"huge length", b});
    }
    {
        Payload p;
        // The header promises 4000 bytes of value, but the payload ends right after it.
        p.Item("m_Permanent", SaveItemKind::RecordBegin, 0).Item("x", SaveItemKind::Field, 4000);
        cases.push_back({"field value past the payload", Block(p.bytes)});
    }
    {
        Payload p;
        p.Item("m_Permanent", SaveItemKind::RecordBegin, 0).FieldU32("x", 9);
        // Three bytes cannot hold an 8-byte item header.
        p.bytes.insert(p.bytes.end(), {1, 2, 3});
        cases.push_back({"item header cut", Block(p.bytes)});
    }
    {
        Payload p;
        // The value of `x` is complete and valid here, so this case shows that nothing is stored
        // before the whole payload has been accepted.
        p.Item("m_Permanent", SaveItemKind::RecordBegin, 0).FieldU32("x", 9);
        cases.push_back({"record never closed", Block(p.bytes)});
    }
    {
        Payload p;
        // The largest count a header can hold, with a single element behind it.
        p.Item("m_Permanent", SaveItemKind::RecordBegin, 0).Item("many", SaveItemKind::ArrayBegin, 0xFFFFFF);
        p.FieldU32("a", 9).Item("many", SaveItemKind::ElementEnd, 1);
        cases.push_back({"array count past the payload", Block(p.bytes)});
    }
    cases.push_back({"nesting too deep", Block(nested(kSaveMaxNesting + 1))});
    // The cuts run from 0, an empty block, to 189, one byte short of the full 190, so they fall in
    // the header, the items and the trailer.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }

    for (const Case& c : cases) {
        Part3 target;
        // These differ from both the defaults and the values in the blocks, so a reset of the part
        // is caught as well as a partial load.
        target.m_Permanent.x = 0xDEADBEEF;
        target.m_Permanent.many[1].b = 4242;
        const Part3 before = target;
        uint32_t used = 99;
        EXPECT_FALSE(LoadInto(target, c.block, &used)) << c.what;
        EXPECT_EQ(used, 0u) << c.what;
        EXPECT_TRUE(Same(target.m_Permanent, before.m_Permanent)) << c.what;
    }
    // The deepest nesting allowed still loads.
    Part3 deep;
    EXPECT_TRUE(LoadInto(deep, Block(nested(kSaveMaxNesting))));
    uint32_t used = 0;
    // A null block is refused even with a nonzero size.
    EXPECT_FALSE(deep.Load(nullptr, 100, used));
}

}  // namespace
}  // namespace vesk
