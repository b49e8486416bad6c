// CParamCursor: conversions by type code, peeks, type tests and reads past the last value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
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


// Both reader kinds read one entry alike: every getter, peek and type test, from every index
// (before the first value, inside, at and past the count), in binary images (with and without a
// copy of the string table) and in the text form. Each kind is bound to the same tags in a table
// of its own and the walks' records are compared.
namespace both_kinds {

std::vector<std::string>* g_out = nullptr;

template <class Values>
void Record(Values v) {
    std::string line;
    char buf[96];
    const auto add = [&](const char* s) {
        line += s ? "'" + std::string(s) + "'" : std::string("<null>");
        line += ' ';
    };
    const int32_t count = static_cast<int32_t>(v.GetCount());
    for (int32_t i = -1; i <= count + 1; ++i) {
        Values p = v;
        p.SetIndex(i);
        std::snprintf(buf, sizeof buf, "[%d] t%d n%d %d%d%d%d r%u h%u i%d f%08x ", i, p.PeekType(),
                      p.PeekNumericType(), p.IsInt(), p.IsFloat(), p.IsNumber(), p.IsStringValue(), p.GetRemaining(),
                      p.PeekHash().value, p.PeekInt(), std::bit_cast<uint32_t>(p.PeekFloat()));
        line += buf;
        add(p.PeekString());
        Values g = p;
        std::snprintf(buf, sizeof buf, "g%d %08x %u %u ", g.GetInt(), std::bit_cast<uint32_t>(g.GetFloat()),
                      g.GetHash().value, g.GetStringOffset());
        line += buf;
        add(g.GetString());
        add(g.GetStringOrEmpty());
        g.Skip(2);
        std::snprintf(buf, sizeof buf, "@%d %d ", g.GetIndex(), g.HasValue());
        line += buf;
    }
    std::snprintf(buf, sizeof buf, "%d %p %p", v.GetReader() != nullptr, v.GetUserData(),
                  static_cast<void*>(v.GetLoadContext()));
    line += buf;
    g_out->push_back(line);
}

int32_t ByCursor(CParamCursor& c) {
    Record(c);
    return 1;
}
int32_t OfValues(CParamValues v) {
    Record(v);
    return 1;
}

}  // namespace both_kinds

TEST(ParamCursor, BothReaderKindsReadEveryEntryAlike) {
    using namespace both_kinds;
    cfgw::Writer w;
    w.Entry("MIXED").Int(-7).Float(2.75f).Float(-3.0e9f).Str("NAME").Str("").Hash("HASHED").Raw(kCfgTextString, 0);
    w.Entry("EMPTY");
    w.Entry("SHORT").Int(1);
    // Offsets at the table's limit, past it, negative and the empty string's word.
    w.Entry("EDGES").Str("AB").Raw(kCfgString, 2).Raw(kCfgString, 3).Raw(kCfgString, 0x80000000u)
        .Raw(kCfgString, kCfgEmptyString).Raw(kCfgInt, kCfgEmptyString);
    w.Entry("UNBOUND").Int(4);  // no row: neither kind is called
    w.Entry("MIXED").Str("last").Float(0.5f).Int(2147483647);  // the last entry, read past its count
    TagDispatchRow cursorRows[] = {{"MIXED"_h, &ByCursor}, {"EMPTY"_h, &ByCursor}, {"SHORT"_h, &ByCursor},
                                   {"EDGES"_h, &ByCursor}, {0, nullptr}};
    TagDispatchRow valueRows[] = {{"MIXED"_h, ByValues<&OfValues>}, {"EMPTY"_h, ByValues<&OfValues>},
                                  {"SHORT"_h, ByValues<&OfValues>}, {"EDGES"_h, ByValues<&OfValues>},
                                  {0, nullptr}};
    TagDispatchTable cursorTable{cursorRows, 0, 0};
    TagDispatchTable valueTable{valueRows, 0, 0};
    int userData = 0;
    CfgLoadContext context{&userData, 0, {}, 0};
    const auto walk = [&](const uint8_t* image, uint32_t size, TagDispatchTable& table, bool copyTable,
                          bool asContext, bool byReadNext) {
        std::vector<std::string> out;
        g_out = &out;
        CfgBinReader reader;
        reader.SetTagTable(table);
        if (asContext) {
            reader.SetLoadContext(&context);
        } else {
            reader.SetUserData(&userData);
        }
        reader.Open(image, size);
        std::vector<char> copy(reader.GetStringTableSize() + 1);
        if (copyTable) EXPECT_NE(reader.CopyStringTable(copy.data(), static_cast<uint32_t>(copy.size()), nullptr), nullptr);
        if (byReadNext) {
            while (reader.ReadNext(true) != nullptr) {
            }
        } else {
            reader.Walk();
        }
        g_out = nullptr;
        return out;
    };
    // The text form has no raw words: its own entries, with strings of the text kind.
    cfgw::Writer t;
    t.Entry("MIXED").Int(-7).Float(2.75f).Str("NAME").Str("").Hash("HASHED");
    t.Entry("EMPTY");
    t.Entry("SHORT").Int(1);
    t.Entry("UNBOUND").Int(4);
    t.Entry("EDGES").Str("AB").Str("ABC");
    t.Entry("MIXED").Str("last").Float(0.5f).Int(2147483647);
    const ExactImage binary(w.Build());
    const std::optional<std::string> text = t.BuildText();
    ASSERT_TRUE(text.has_value());
    const ExactImage textImage(*text);
    for (int form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        const bool copyTable = form == 1;
        const bool asContext = form == 2;
        const ExactImage& image = form == 3 ? textImage : binary;
        const std::vector<std::string> byCursor = walk(image.data(), image.size, cursorTable, copyTable, asContext, false);
        ASSERT_EQ(byCursor.size(), 5u);
        EXPECT_EQ(walk(image.data(), image.size, valueTable, copyTable, asContext, false), byCursor);
        if (form != 3) EXPECT_EQ(walk(image.data(), image.size, valueTable, copyTable, asContext, true), byCursor);
    }
    // Through a cursor (what every holder of a row's cursor reader calls), from its index on.
    cfgw::Writer one;
    one.Entry("E").Int(3).Str("X").Float(1.5f);
    OneEntry e(one);
    std::vector<std::string> viaCursor, direct;
    CParamCursor c = e.Cursor();
    c.Skip();
    g_out = &direct;
    ByCursor(c);
    g_out = &viaCursor;
    EXPECT_EQ(valueRows[0].reader(c), 1);
    g_out = nullptr;
    EXPECT_EQ(viaCursor, direct);
    EXPECT_EQ(c.GetIndex(), 1);  // the cursor stays where it was
    EXPECT_EQ(CParamCursor(CParamValues(c)).GetIndex(), 1);
}

}  // namespace
}  // namespace varo
