// CParamCursor: conversions by type code, peeks, type tests and reads past the last value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using cfgtest::ExactImage;

// Opens a one-entry image and gives a cursor over it.
struct OneEntry {
    explicit OneEntry(const cfgw::Writer& w, const cfgw::Knobs& k = {}) : image(w.Build(k)) {
        reader.Open(image.data(), image.size);
        entry = reader.ReadNext(false);
        const uint32_t n = entry[4];
        view = {&reader, entry + 5, entry + CfgEntryValueOffset(n), n, nullptr};
    }
    CParamCursor Cursor() const { return CParamCursor(&view); }

    ExactImage image;
    CfgBinReader reader;
    const uint8_t* entry = nullptr;
    CfgEntryView view{};
};

TEST(ParamCursor, ConversionsFollowTheTypeCode) {
    cfgw::Writer w;
    w.Entry("E").Int(1234).Float(2.9f).Float(-2.9f).Str("ABC").Str("").Int(3);
    OneEntry e(w);
    struct Row {
        int32_t asInt;
        float asFloat;
        uint32_t asHash;
        const char* asString;  // "<null>" for null
        uint32_t offset;
    } const rows[] = {
        {1234, 1234.0f, 1234u, "<null>", 0}, {2, 2.9f, 0u, "<null>", 0},         {-2, -2.9f, 0u, "<null>", 0},
        {0, 0.0f, 0xA3830348u, "ABC", 0},    {0, 0.0f, 0u, "", kCfgEmptyString}, {3, 3.0f, 3u, "<null>", 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        CParamCursor c = e.Cursor();
        c.SetIndex(static_cast<int32_t>(i));
        EXPECT_EQ(c.PeekInt(), rows[i].asInt);
        EXPECT_EQ(c.PeekFloat(), rows[i].asFloat);
        EXPECT_EQ(c.PeekHash().value, rows[i].asHash);
        const char* s = c.PeekString();
        EXPECT_STREQ(s ? s : "<null>", rows[i].asString);
        // Each advancing getter reads what its peek reads and moves by one.
        CParamCursor g = c;
        EXPECT_EQ(g.GetInt(), rows[i].asInt);
        EXPECT_EQ(g.GetIndex(), static_cast<int32_t>(i) + 1);
        g = c;
        EXPECT_EQ(g.GetFloat(), rows[i].asFloat);
        g = c;
        EXPECT_EQ(g.GetHash().value, rows[i].asHash);
        g = c;
        EXPECT_EQ(g.GetString(), c.PeekString());
        EXPECT_EQ(g.GetIndex(), static_cast<int32_t>(i) + 1);
        CParamCursor o = c;
        EXPECT_EQ(o.GetStringOffset(), rows[i].offset);
        EXPECT_EQ(o.GetIndex(), static_cast<int32_t>(i) + 1);
    }
}

TEST(ParamCursor, TypeTests) {
    cfgw::Writer w;
    w.Entry("E").Str("s").Int(1).Float(1.0f).Raw(kCfgTextString, 0);
    OneEntry e(w);
    CParamCursor c = e.Cursor();
    const struct {
        int32_t type, numeric;
        bool isInt, isFloat, isNumber, isString;
    } rows[] = {{0, 0, false, false, false, true},
                {1, 1, true, false, true, false},
                {2, 2, false, true, true, false},
                {3, 0, false, false, false, true},
                {-1, -1, false, false, false, false}};  // past the last value
    for (const auto& r : rows) {
        SCOPED_TRACE(c.GetIndex());
        EXPECT_EQ(c.PeekType(), r.type);
        EXPECT_EQ(c.PeekNumericType(), r.numeric);
        EXPECT_EQ(c.IsInt(), r.isInt);
        EXPECT_EQ(c.IsFloat(), r.isFloat);
        EXPECT_EQ(c.IsNumber(), r.isNumber);
        EXPECT_EQ(c.IsStringValue(), r.isString);
        c.Skip();
    }
}

TEST(ParamCursor, WrongKindsReadAsNothingAndStillAdvance) {
    cfgw::Writer w;
    w.Entry("E").Int(5).Int(6);
    OneEntry e(w);
    CParamCursor c = e.Cursor();
    EXPECT_EQ(c.GetString(), nullptr);  // an integer has no string
    EXPECT_EQ(c.GetInt(), 6);
    EXPECT_EQ(c.GetRemaining(), 0u);
    // Past the end: nothing is read beyond the entry, every getter answers "nothing".
    EXPECT_EQ(c.GetInt(), 0);
    EXPECT_EQ(c.GetFloat(), 0.0f);
    EXPECT_EQ(c.GetHash().value, 0u);
    EXPECT_EQ(c.GetString(), nullptr);
    EXPECT_STREQ(c.GetStringOrEmpty(), "");
    EXPECT_EQ(c.GetIndex(), 7);
    c.SetIndex(-1);
    EXPECT_EQ(c.PeekInt(), 0);
    EXPECT_EQ(CParamCursor().GetInt(), 0);
}

TEST(ParamCursor, StringOffsetsAreCheckedAgainstTheTable) {
    const uint32_t size = 8;  // the table is "AB\0last\0"
    cfgw::Writer w;
    w.Entry("E").Raw(kCfgString, 3).Raw(kCfgString, size).Raw(kCfgString, 0x80000000u).Raw(kCfgString, 1);
    w.Entry("F").Str("AB").Str("last");
    OneEntry e(w);
    ASSERT_EQ(e.reader.GetStringTableSize(), size);
    CParamCursor c = e.Cursor();
    EXPECT_STREQ(c.GetString(), "last");  // the last string's first byte
    EXPECT_EQ(c.GetString(), nullptr);  // offset == size
    EXPECT_EQ(c.GetString(), nullptr);  // negative
    EXPECT_STREQ(c.GetString(), "B");  // inside a string is still a string
}

// String hashes are remembered by offset: a second read of an offset, a reader opened again on
// another image (the same offsets naming other strings), the string table's copy and offsets
// outside the table all answer what hashing the string itself gives.
TEST(ParamCursor, StringHashesStayTrueAcrossReopensAndTheTableCopy) {
    cfgw::Writer first;
    first.Entry("E").Str("STAND").Str("WALK").Str("STAND").Raw(kCfgString, 0x7FFFFFF0u).Str("");
    cfgw::Writer second;
    second.Entry("E").Str("GUARD").Str("JUMP").Str("GUARD").Raw(kCfgString, 0x7FFFFFF0u).Str("");
    const ExactImage a(first.Build());
    const ExactImage b(second.Build());
    const auto hashes = [](CfgBinReader& reader) {
        const uint8_t* entry = reader.ReadNext(false);
        const uint32_t n = entry[4];
        const CfgEntryView view{&reader, entry + 5, entry + CfgEntryValueOffset(n), n, nullptr};
        std::vector<uint32_t> out;
        for (CParamCursor c(&view); c.HasValue();) out.push_back(static_cast<uint32_t>(c.GetHash()));
        return out;
    };
    const uint32_t stand = CalcNameHash("STAND"), walk = CalcNameHash("WALK");
    const uint32_t guard = CalcNameHash("GUARD"), jump = CalcNameHash("JUMP");
    CfgBinReader reader;
    reader.Open(a.data(), a.size);
    EXPECT_EQ(hashes(reader), (std::vector<uint32_t>{stand, walk, stand, 0, 0}));
    reader.Open(b.data(), b.size);  // same offsets, other strings
    EXPECT_EQ(hashes(reader), (std::vector<uint32_t>{guard, jump, guard, 0, 0}));
    reader.Open(a.data(), a.size);
    std::vector<char> copy(reader.GetStringTableSize());
    ASSERT_NE(reader.CopyStringTable(copy.data(), static_cast<uint32_t>(copy.size()), nullptr), nullptr);
    EXPECT_EQ(hashes(reader), (std::vector<uint32_t>{stand, walk, stand, 0, 0}));
    // A cursor without a reader hashes nothing and remembers nothing.
    EXPECT_EQ(static_cast<uint32_t>(CParamCursor().GetHash()), 0u);
}

TEST(ParamCursor, FloatToIntEdges) {
    const struct {
        float in;
        int32_t out;
    } rows[] = {{2.9f, 2},
                {-2.9f, -2},
                {-0.5f, 0},
                {2147483520.0f, 2147483520},
                {2147483648.0f, INT32_MIN},
                {-2147483648.0f, INT32_MIN},
                {-3.0e9f, INT32_MIN},
                {std::numeric_limits<float>::infinity(), INT32_MIN},
                {std::numeric_limits<float>::quiet_NaN(), INT32_MIN}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(TruncToI32(r.in), r.out);
        cfgw::Writer w;
        w.Entry("E").Float(r.in);
        OneEntry e(w);
        EXPECT_EQ(e.Cursor().PeekInt(), r.out);
    }
    // The compile-time form (the range test) and the run-time form (the conversion instruction
    // where there is one) answer alike, for doubles too.
    static_assert(TruncToI32(2147483648.0f) == INT32_MIN && TruncToI32(-2147483648.0f) == INT32_MIN);
    static_assert(TruncToI32(-2.9f) == -2 && TruncToI32(-2147483648.9) == INT32_MIN);
    const struct {
        double in;
        int32_t out;
    } wide[] = {{2147483647.9, 2147483647},
                {-2147483648.9, INT32_MIN},
                {-2147483649.0, INT32_MIN},
                {2147483648.0, INT32_MIN},
                {-7.5, -7},
                {std::numeric_limits<double>::quiet_NaN(), INT32_MIN}};
    for (const auto& r : wide) {
        SCOPED_TRACE(r.in);
        volatile double in = r.in;  // converted at run time
        EXPECT_EQ(TruncToI32(static_cast<double>(in)), r.out);
    }
    // Integer to float rounds to nearest.
    cfgw::Writer w;
    w.Entry("E").Int(16777217);
    OneEntry e(w);
    EXPECT_EQ(e.Cursor().PeekFloat(), 16777216.0f);
}

}  // namespace
}  // namespace varo
