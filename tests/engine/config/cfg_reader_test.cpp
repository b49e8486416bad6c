// CfgBinReader: dispatch, tag tables, positioning, string tables and images that lie.
#include <gtest/gtest.h>

#include "engine/config/config.h"
#include "engine/foundation/bad_data.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/support/peek/engine/config/cfg_reader_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using cfgtest::ExactImage;
using cfgtest::Recorder;

int32_t TakeA(CParamCursor& c) {
    return cfgtest::RecordIntoA(c);
}
int32_t TakeB(CParamCursor& c) {
    return cfgtest::RecordIntoB(c);
}

// A fresh table per test: count and sorted flag start at 0, as before a table's first use.
struct Table {
    TagDispatchRow rows[4] = {{"BETA"_h, &TakeB}, {"ALPHA"_h, &TakeA}, {"GAMMA"_h, &TakeA}, {0, nullptr}};
    TagDispatchTable table{rows, 0, 0};
};

class CfgReaderTest : public ::testing::Test {
protected:
    void TearDown() override { ResetConfigReaderGlobals(); }

    // Walks an image through a reader with table t and the default recorder.
    void Load(const std::vector<uint8_t>& bytes) {
        image = std::make_unique<ExactImage>(bytes);
        reader.Init();
        reader.SetTagTable(t.table);
        reader.SetUserData(&rec);
        reader.SetDefaultReader(&cfgtest::RecordDefault);
        reader.Open(image->data(), image->size);
    }

    Table t;
    Recorder rec;
    CfgBinReader reader;
    std::unique_ptr<ExactImage> image;
};

TEST(TagDispatch, SortIsStableAndOnce) {
    int32_t (*const first)(CParamCursor&) = &TakeA;
    int32_t (*const second)(CParamCursor&) = &TakeB;
    TagDispatchRow rows[] = {{9, first},  {3, first}, {0xF0000000u, first},
                             {3, second}, {1, first}, {0, nullptr}};
    uint16_t count = 0;
    uint8_t sorted = 0;
    ASSERT_TRUE(SortTagDispatchTable(rows, &count, &sorted));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(sorted, 1u);
    const uint32_t order[] = {1, 3, 3, 9, 0xF0000000u};  // unsigned order
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].hash, order[i]);
    EXPECT_EQ(rows[1].reader, first);  // equal hashes keep their table order
    EXPECT_EQ(rows[2].reader, second);
    // Once sorted, the table is never touched again.
    rows[0].hash = 100;
    EXPECT_TRUE(SortTagDispatchTable(rows, &count, &sorted));
    EXPECT_EQ(rows[0].hash, 100u);
    EXPECT_FALSE(SortTagDispatchTable(nullptr, &count, &sorted));
}

TEST(TagDispatch, BisectionFindsEveryRowOfATable) {
    std::vector<TagDispatchRow> rows;
    for (uint32_t i = 0; i < 91; ++i) rows.push_back({(i * 2654435761u) | 1u, &TakeA});
    rows.push_back({0, nullptr});
    uint16_t count = 0;
    uint8_t sorted = 0;
    ASSERT_TRUE(SortTagDispatchTable(rows.data(), &count, &sorted));
    for (uint32_t i = 0; i < 91; ++i) {
        const uint32_t h = (i * 2654435761u) | 1u;
        const TagDispatchRow* row = FindTagRow(rows.data(), count, h);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->hash, h);
    }
    EXPECT_EQ(FindTagRow(rows.data(), count, 2), nullptr);
}

TEST_F(CfgReaderTest, WalkDispatchesInFileOrderToTheTagsReader) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1).Str("one");
    w.Entry("UNKNOWN").Float(2.5f);
    w.Entry("BETA");  // refused by its reader: the walk goes on
    w.Entry("GAMMA").Hash("x").Str("");
    Load(w.Build());
    ASSERT_TRUE(reader.IsBinary());
    EXPECT_TRUE(reader.Walk());
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[0].via, "A");
    EXPECT_EQ(rec.seen[0].values, "i1 s'one'");
    EXPECT_EQ(rec.seen[1].via, "default");
    EXPECT_EQ(rec.seen[1].tag, "UNKNOWN"_h.value);
    EXPECT_EQ(rec.seen[1].values, "f2.5");
    EXPECT_EQ(rec.seen[2].via, "B");
    EXPECT_EQ(rec.seen[2].values, "");
    EXPECT_EQ(rec.seen[3].values, "i" + std::to_string(static_cast<int32_t>("x"_h.value)) + " s''");
    EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), 4u);
    EXPECT_EQ(reader.ReadNext(true), nullptr);

    // Suppressed default: unknown tags vanish silently.
    rec.seen.clear();
    EXPECT_TRUE(reader.Walk(true));
    EXPECT_EQ(rec.seen.size(), 3u);
}

TEST_F(CfgReaderTest, EmptyOrNullTableReadsNothing) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1);
    TagDispatchRow onlyZero[] = {{0, nullptr}};
    TagDispatchTable empty{onlyZero, 0, 0};
    Load(w.Build());
    reader.SetTagTable(empty);
    EXPECT_EQ(reader.GetTagRowCount(), 0u);
    EXPECT_FALSE(reader.Walk());
    EXPECT_FALSE(reader.SetTagTable(nullptr, nullptr, nullptr));
    EXPECT_FALSE(reader.Walk());
    EXPECT_TRUE(rec.seen.empty());
    // The text form refuses as well.
    ExactImage text(std::string_view("ALPHA 1;"));
    reader.Open(text.data(), text.size);
    EXPECT_FALSE(reader.Walk());
    EXPECT_TRUE(rec.seen.empty());
}

TEST_F(CfgReaderTest, RunsOfOneTagCostOneBisection) {
    cfgw::Writer w;
    for (int i = 0; i < 10; ++i) w.Entry("GAMMA").Int(i);
    w.Entry("ALPHA");
    for (int i = 0; i < 5; ++i) w.Entry("BETA").Int(i);
    Load(w.Build());
    reader.Walk();
    EXPECT_EQ(rec.seen.size(), 16u);
    // ALPHA is the first row after sorting? Whatever it is, each run needs at most one search.
    EXPECT_LE(varo::CfgBinReaderPeek::GetBisectionCount(reader), 3u);
}

TEST_F(CfgReaderTest, GlobalFallbackAndDefaultReader) {
    static Recorder* sink;
    sink = &rec;
    cfgw::Writer w;
    w.Entry("__SORT_INDEX").Int(3);
    w.Entry("OTHER").Int(4);
    const std::vector<uint8_t> bytes = w.Build();

    // Before the start-up registration: no fallback table and no process default reader.
    {
        ExactImage img(bytes);
        CfgBinReader r;
        r.SetTagTable(t.table);
        r.SetUserData(&rec);
        r.Open(img.data(), img.size);
        r.Walk();
        EXPECT_TRUE(rec.seen.empty());
    }
    InitConfigReaderGlobals();
    // Registered, but no sort-index builder on the stack: the entry is ignored.
    {
        ExactImage img(bytes);
        CfgBinReader r;
        EXPECT_EQ(r.FindTagReader("OTHER"_h), nullptr);
        r.SetTagTable(t.table);
        r.SetUserData(&rec);
        r.Open(img.data(), img.size);
        EXPECT_NE(r.FindTagReader("__SORT_INDEX"_h), nullptr);
        r.Walk();
        EXPECT_TRUE(rec.seen.empty());
    }
    SetSortIndexSink([](CParamCursor& c) {
        sink->seen.push_back({"sort", 0, cfgtest::RenderValues(c)});
        return 1;
    });
    ExactImage img(bytes);
    CfgBinReader r;
    r.SetTagTable(t.table);
    r.SetUserData(&rec);
    r.Open(img.data(), img.size);
    r.Walk();
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].via, "sort");
    EXPECT_EQ(rec.seen[0].values, "i3");
}

TEST_F(CfgReaderTest, FindNextKeepsOrPassesTheEntry) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1);
    w.Entry("BETA").Int(2);
    w.Entry("GAMMA").Int(3);
    w.Entry("BETA").Int(4);
    Load(w.Build());
    ASSERT_TRUE(reader.FindNext("BETA"_h, true));
    EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), 1u);
    const uint8_t* e = reader.ReadNext(true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(LoadLe32(e), "BETA"_h.value);
    EXPECT_EQ(rec.seen.back().values, "i2");
    EXPECT_TRUE(reader.FindNext("BETA"_h, false));  // passes the second BETA
    EXPECT_EQ(reader.ReadNext(false), nullptr);
    reader.ResetPosition();
    EXPECT_FALSE(reader.FindNext("DELTA"_h, true));
    EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), 4u);
    EXPECT_EQ(reader.ReadNext(false), nullptr);  // stays at the end
    reader.ResetPosition();
    EXPECT_TRUE(reader.SkipToEnd());
    EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), 4u);
}

TEST_F(CfgReaderTest, StringTableCopyServesLookups) {
    cfgw::Writer w;
    w.Entry("ALPHA").Str("first").Str("second").Str("first");
    Load(w.Build());
    const uint32_t size = reader.GetStringTableSize();
    EXPECT_EQ(size, 13u);  // "first\0second\0", shared strings once
    char small[4];
    uint32_t needed = 0;
    EXPECT_EQ(reader.CopyStringTable(small, sizeof small, &needed), nullptr);
    EXPECT_EQ(needed, size);
    EXPECT_EQ(reader.CopyStringTable(nullptr, 100, &needed), nullptr);
    std::vector<char> copy(size);
    EXPECT_EQ(reader.CopyStringTable(copy.data(), size, &needed), copy.data());
    image.reset();  // the strings now outlive the image
    EXPECT_STREQ(reader.GetString(0), "first");
    EXPECT_EQ(reader.GetString(6), copy.data() + 6);
    EXPECT_EQ(reader.GetString(size), nullptr);
    EXPECT_STREQ(reader.GetString(kCfgEmptyString), "");
    EXPECT_EQ(reader.GetString(0x80000000u), nullptr);
}

TEST_F(CfgReaderTest, LoadContextTravelsWithTheCursor) {
    static CfgLoadContext* seenContext;
    seenContext = nullptr;
    TagDispatchRow rows[] = {{"ALPHA"_h,
                              [](CParamCursor& c) {
                                  seenContext = c.GetLoadContext();
                                  return 1;
                              }},
                             {0, nullptr}};
    TagDispatchTable table{rows, 0, 0};
    cfgw::Writer w;
    w.Entry("ALPHA");
    ExactImage img(w.Build());
    int object = 0;
    CfgLoadContext context{&object, 7, {}, 2};
    CfgBinReader r;
    r.SetTagTable(table);
    r.SetLoadContext(&context);
    r.Open(img.data(), img.size);
    r.Walk();
    ASSERT_EQ(seenContext, &context);
    EXPECT_EQ(seenContext->allocatorId, 7);
    // Plain user data is never mistaken for a context.
    r.SetUserData(&object);
    r.Walk();
    EXPECT_EQ(seenContext, nullptr);
}

// Images that lie about themselves: every walk ends early and reads nothing outside the image
// (the images are exact-size heap copies, so AddressSanitizer sees any stray read).
TEST_F(CfgReaderTest, CorruptImagesStopTheWalkInsideTheImage) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1).Str("abc");
    w.Entry("BETA").Int(2).Int(3);
    w.Entry("GAMMA").Str("last");

    struct Case {
        const char* name;
        cfgw::Knobs knobs;
        size_t dispatched;  // entries that reach a reader
    };
    std::vector<Case> cases;
    cases.push_back({"sound", {}, 3});
    {
        cfgw::Knobs k;
        k.entryCount = 1000;
        cases.push_back({"entry count past the data", k, 3});
    }
    {
        cfgw::Knobs k;
        k.entryCount = 0xFFFFFFFFu;
        k.unterminatedStrings = true;
        cases.push_back({"huge count and unterminated strings", k, 3});
    }
    {
        cfgw::Knobs k;
        k.stringOffsetBias = 1000;
        cases.push_back({"string offsets out of range", k, 3});
    }
    {
        cfgw::Knobs k;
        k.stringOffsetBias = -1000;
        cases.push_back({"negative string offsets", k, 3});
    }
    {
        cfgw::Knobs k;
        k.stringTableSize = 0;  // S shrinks: the image becomes text, which it is not either
        cases.push_back({"wrong section size", k, 0});
    }
    {
        cfgw::Knobs k;
        k.truncateAt = 40;
        cases.push_back({"short image", k, 0});
    }
    {
        cfgw::Knobs k;
        k.stringTableOffset = 20;  // the entry area ends inside the first entry
        k.stringTableSize = 56;  // round16(20 + 56) is still the image size
        cases.push_back({"string table over the entries", k, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.seen.clear();
        Load(w.Build(c.knobs));
        reader.Walk();
        EXPECT_EQ(rec.seen.size(), c.dispatched);
        // Every string either resolves inside the table or reads as null; never past it.
        for (const cfgtest::Seen& s : rec.seen)
            EXPECT_EQ(s.values.find('\x78'), std::string::npos) << s.values;
    }
}

// A binary image cut short or overwritten is neither form: a zero byte among its first four bytes
// (the entry count) with more bytes after it means it is not text.
// Open reports it once (the source, what the header asks for and what the image has) and it
// reads as an empty text; a text that only ends in zero bytes is still text.
TEST_F(CfgReaderTest, AnImageOfNeitherFormIsReportedOnceAndReadsEmpty) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1).Str("abc");
    w.Entry("BETA").Int(2).Int(3);
    const std::vector<uint8_t> whole = w.Build();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool neither;
    } cases[] = {
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), true},
        {"cut to 8 bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 8), true},
        {"text ending in zero bytes", {'A', 'L', 'P', 'H', 'A', ' ', '1', ';', 0, 0, 0}, false},
        {"text, a zero byte, more bytes", {'A', 'L', 'P', 'H', 'A', ' ', '1', ';', 0, 'B', 'E', 'T', 'A', ';'}, false},
    };
    SetBadDataEcho(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.seen.clear();
        const uint32_t reports = GetBadDataReportCount();
        image = std::make_unique<ExactImage>(c.bytes);
        reader.Init();
        reader.SetTagTable(t.table);
        reader.SetUserData(&rec);
        reader.SetDefaultReader(&cfgtest::RecordDefault);
        reader.SetSourceName("common/x.cfg.bin");
        reader.Open(image->data(), image->size);
        EXPECT_FALSE(reader.IsBinary());
        EXPECT_EQ(reader.IsNeitherForm(), c.neither);
        reader.Walk();
        EXPECT_EQ(GetBadDataReportCount(), reports + (c.neither ? 1u : 0u));
        EXPECT_EQ(rec.seen.size(), c.neither ? 0u : 1u);
        if (!c.neither) continue;
        char line[256];
        CopyLastBadDataReport(line, sizeof(line));
        const uint64_t asked = c.bytes.size() >= kCfgHeaderSize
                                   ? CfgRoundUp16(uint64_t{LoadLe32(whole.data() + 4)} + LoadLe32(whole.data() + 8))
                                   : kCfgHeaderSize;
        const std::string expected = "common/x.cfg.bin at 0x0: neither a whole binary configuration image (its header asks "
                                     "for " + std::to_string(asked) + " bytes, the image has " +
                                     std::to_string(c.bytes.size()) + ")";
        EXPECT_EQ(std::string(line).rfind(expected, 0), 0u) << line;
    }
    SetBadDataEcho(true);
}

TEST_F(CfgReaderTest, LyingValueCountsStopAtTheEntryThatDoesNotFit) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1);
    w.Entry("BETA").Int(2).CountByte(200);  // says 200 values, has 1
    w.Entry("GAMMA").Int(3);
    Load(w.Build());
    reader.SetSourceName("common/x.cfg.bin");
    const uint32_t reports = GetBadDataReportCount();
    EXPECT_TRUE(reader.Walk());
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].values, "i1");
    EXPECT_EQ(varo::CfgBinReaderPeek::GetBadEntryOffset(reader), 16u + 12u);
    EXPECT_EQ(reader.ReadNext(true), nullptr);  // stays stopped
    // Reported once, with the file and the entry's offset.
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    char line[256];
    CopyLastBadDataReport(line, sizeof(line));
    EXPECT_EQ(std::string(line).rfind("common/x.cfg.bin at 0x1C: entry 2 of the 3", 0), 0u) << line;
}

// A count overwritten smaller leaves entries between its end and the string table: they are not
// read (the count holds), but reported once with the file and where the dropped entries start,
// whether the image is walked or read entry by entry; a count that is right reports nothing.
TEST_F(CfgReaderTest, ACountThatStopsShortOfTheStringTableIsReported) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1);
    w.Entry("BETA").Int(2);
    w.Entry("GAMMA").Int(3);
    cfgw::Knobs shortCount;
    shortCount.entryCount = 1;
    SetBadDataEcho(false);
    for (const bool walk : {true, false}) {
        for (const bool lying : {true, false}) {
            SCOPED_TRACE(std::string(walk ? "walk" : "entry by entry") + (lying ? ", count 1 of 3" : ", count right"));
            rec.seen.clear();
            Load(lying ? w.Build(shortCount) : w.Build());
            reader.SetSourceName("common/x.cfg.bin");
            const uint32_t reports = GetBadDataReportCount();
            if (walk) {
                EXPECT_TRUE(reader.Walk());
            } else {
                while (reader.ReadNext(true) != nullptr) {
                }
                EXPECT_EQ(reader.ReadNext(true), nullptr);  // asked again: no second report
            }
            EXPECT_EQ(rec.seen.size(), lying ? 1u : 3u);
            EXPECT_EQ(GetBadDataReportCount(), reports + (lying ? 1u : 0u));
            if (!lying) continue;
            char line[256];
            CopyLastBadDataReport(line, sizeof(line));
            EXPECT_EQ(std::string(line).rfind("common/x.cfg.bin at 0x1C: the header counts 1 entries", 0), 0u) << line;
        }
    }
    SetBadDataEcho(true);
}

// A reader whose own step meets the entry that does not fit stops the walk there: reported once,
// the entries read counted as by ReadNext, nothing after it dispatched.
int32_t StepPastThenRecord(CParamCursor& c) {
    c.GetReader()->ReadNext(false);
    return cfgtest::RecordIntoA(c);
}

TEST_F(CfgReaderTest, AReadersStepIntoAnEntryThatDoesNotFitStopsTheWalkOnce) {
    cfgw::Writer w;
    w.Entry("ALPHA").Int(1);
    w.Entry("BETA").Int(2).CountByte(200);
    w.Entry("GAMMA").Int(3);
    for (TagDispatchRow& row : t.rows) {
        if (row.hash == "ALPHA"_h.value) row.reader = &StepPastThenRecord;
    }
    for (const bool walk : {true, false}) {
        SCOPED_TRACE(walk);
        rec.seen.clear();
        Load(w.Build());
        const uint32_t reports = GetBadDataReportCount();
        if (walk) {
            EXPECT_TRUE(reader.Walk());
        } else {
            while (reader.ReadNext(true) != nullptr) {
            }
        }
        ASSERT_EQ(rec.seen.size(), 1u);
        EXPECT_EQ(GetBadDataReportCount(), reports + 1);
        EXPECT_EQ(varo::CfgBinReaderPeek::GetBadEntryOffset(reader), 16u + 12u);
        EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), 1u);
    }
}

// Walk runs its own loop over the entries (each checked once); ReadNext(true) one at a time
// must dispatch the same entries with the same values and stop at the same place, for sound
// images, images that lie, and a reader that moves the position during the walk.
int32_t SkipOneAfterGamma(CParamCursor& c) {
    const int32_t taken = cfgtest::RecordIntoA(c);
    c.GetReader()->ReadNext(false);  // passes the next entry without dispatch
    return taken;
}

TEST_F(CfgReaderTest, WalkAndEntryByEntryReadsDispatchTheSameEntries) {
    cfgw::Writer w;
    for (int i = 0; i < 20; ++i) {
        w.Entry(i % 3 == 0 ? "ALPHA" : i % 3 == 1 ? "BETA" : "OTHER").Int(i).Str("s").Float(0.5f * i);
        if (i == 9) w.Entry("GAMMA").Int(99);
    }
    cfgw::Writer lying = w;
    lying.Entry("BETA").Int(1).CountByte(200);
    lying.Entry("ALPHA").Int(2);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> images;
    images.push_back({"sound", w.Build()});
    images.push_back({"lying count", lying.Build()});
    cfgw::Knobs more;
    more.entryCount = 1000;
    images.push_back({"count past the data", w.Build(more)});
    cfgw::Knobs fewer;
    fewer.entryCount = 7;
    images.push_back({"count short of the data", w.Build(fewer)});
    cfgw::Knobs strings;
    strings.stringOffsetBias = 3;
    images.push_back({"string offsets off", w.Build(strings)});
    for (const bool moving : {false, true}) {
        for (TagDispatchRow& row : t.rows) {
            if (row.hash == "GAMMA"_h.value) row.reader = moving ? &SkipOneAfterGamma : &TakeA;
        }
        for (const auto& [name, bytes] : images) {
            SCOPED_TRACE(std::string(name) + (moving ? ", moving reader" : ""));
            rec.seen.clear();
            Load(bytes);
            EXPECT_TRUE(reader.Walk());
            const std::vector<cfgtest::Seen> walked = rec.seen;
            const uint32_t walkedCount = varo::CfgBinReaderPeek::GetEntriesRead(reader);
            const uint32_t walkedBad = varo::CfgBinReaderPeek::GetBadEntryOffset(reader);
            rec.seen.clear();
            Load(bytes);
            while (reader.ReadNext(true) != nullptr) {
            }
            ASSERT_EQ(rec.seen.size(), walked.size());
            for (size_t i = 0; i < walked.size(); ++i) {
                EXPECT_EQ(rec.seen[i].via, walked[i].via) << i;
                EXPECT_EQ(rec.seen[i].tag, walked[i].tag) << i;
                EXPECT_EQ(rec.seen[i].values, walked[i].values) << i;
            }
            EXPECT_EQ(varo::CfgBinReaderPeek::GetEntriesRead(reader), walkedCount);
            EXPECT_EQ(varo::CfgBinReaderPeek::GetBadEntryOffset(reader), walkedBad);
        }
    }
}

TEST_F(CfgReaderTest, UnterminatedLastStringReadsAsNull) {
    cfgw::Writer w;
    w.Entry("ALPHA").Str("ok").Str("runs-off");
    cfgw::Knobs k;
    k.unterminatedStrings = true;
    Load(w.Build(k));
    ASSERT_TRUE(reader.IsBinary());
    reader.Walk();
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].values, "s'ok' s<null>");
}

}  // namespace
}  // namespace varo
