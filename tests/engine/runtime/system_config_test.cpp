/*
 * Builds configuration entries with cfgw::Writer, parses them and checks what the lookups answer
 * afterwards. The parser keeps its results in process-wide state and a repeated parse changes
 * nothing, so the fixture resets that state around each test and again between two parses that
 * must both take effect. Results are read from three places: the key list, the fixed-value slots
 * and the memory-area definitions. Many tests run the same entries through the binary and the text
 * form and expect the same answers. A derived fixture adds a data root on disk for the tests of
 * path building, file size and loading.
 */
#include "engine/runtime/system_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/config/tag_catalogue.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/system_config_names.h"
#include "tests/support/test_data.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// The reset comes first so that results left by an earlier test in the same process cannot turn a
// parse into a no-op, and last so that nothing leaks into later tests.
class SystemConfigTest : public testing::Test {
protected:
    void SetUp() override { ResetSystemConfig(); }
    void TearDown() override { ResetSystemConfig(); }

    // Callers pass temporaries such as w.Build(), whose bytes are freed when the calling statement
    // ends. Whatever a test checks afterwards, area names included, is read once the image is
    // gone.
    static bool Parse(const std::vector<uint8_t>& image) {
        return ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size()));
    }
    static bool ParseText(const std::string& text) {
        return ParseSystemConfig(text.data(), static_cast<uint32_t>(text.size()));
    }
    // Parses the writer's entries in each form in turn (from a clean state) and runs check.
    template <class Check>
    static void ParseBothForms(const cfgw::Writer& w, Check check) {
        // The text is built before the first parse, so entries with no text form fail here and not
        // halfway through the loop. The assertions in this helper and in the check lambdas leave
        // only the function they stand in; the calling test runs on.
        const std::optional<std::string> text = w.BuildText();
        ASSERT_TRUE(text.has_value());
        for (const bool binary : {true, false}) {
            SCOPED_TRACE(binary ? "binary" : "text");
            // Without this the second form would be ignored, because a parse after a successful
            // one answers true and changes nothing. The check would then pass on the binary
            // results twice.
            ResetSystemConfig();
            ASSERT_TRUE(binary ? Parse(w.Build()) : ParseText(*text));
            check();
        }
    }
    // Writes one record whose display name equals its area name. The size is given in two parts
    // that the parser adds up: mib * 1048576 + kib * 1024, so (2, 0) becomes 2097152.
    static void MemInfo(cfgw::Writer& w, const char* area, int32_t mib, int32_t kib) {
        w.Entry("MEM_INFO")
            .Str(area)
            .Str(area)
            .Int(0)
            .Int(0)
            .Int(mib)
            .Int(kib)
            .Int(16)
            .Str("CPU")
            .Str("NORMAL")
            .Str("NONE");
    }
};

TEST_F(SystemConfigTest, CatalogueListsTheTableOnceWithAReaderPerTag) {
    const TagCatalogueEntry* entry = FindTagCatalogueEntry("common/system/vsk_config.cfg.bin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->table, &GetSystemConfigTagTable());
    const char* const expected[] = {"VSK_DEF_LIST_BEG", "VSK_INFO",          "VSK_DEF_LIST_END",
                                    "MEM_MAX_SIZE_PS4", "MEM_MAX_SIZE_DX11", "MEM_DEF_LIST_BEG",
                                    "MEM_INFO",         "MEM_DEF_LIST_END"};
    // This has to stop the test on a mismatch, since the loop below uses the catalogue's count to
    // index expected.
    ASSERT_EQ(entry->tagCount, std::size(expected));
    std::set<TagReaderFn> readers;
    for (uint16_t i = 0; i < entry->tagCount; ++i) {
        EXPECT_STREQ(entry->tagNames[i], expected[i]);
        readers.insert(entry->table->rows[i].reader);
    }
    // The set keeps one copy of equal pointers, so two tags sharing a reader would leave it
    // smaller than the list of names.
    EXPECT_EQ(readers.size(), std::size(expected));
    uint32_t listed = 0;
    // The lookup by path finds an entry however often it is listed, so a duplicate shows only by
    // walking the whole chain and counting.
    for (const TagCatalogueEntry* e = FirstTagCatalogueEntry(); e != nullptr; e = e->next)
        listed += e == entry ? 1 : 0;
    EXPECT_EQ(listed, 1u);
}

TEST_F(SystemConfigTest, KeysDefaultsAndFixedValues) {
    cfgw::Writer without;
    // A list that was read but lacks the key must answer the caller's default, just as an empty
    // list does.
    without.Entry("VSK_DEF_LIST_BEG").Int(8);
    without.Entry("VSK_INFO").Str("JOB_MAX").Int(10);
    ParseBothForms(without, [] { EXPECT_EQ(GetSystemConfigValue("JOB_THREAD_NUM"_h, 3), 3); });

    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(8);
    w.Entry("VSK_INFO").Str("JOB_THREAD_NUM").Int(6);
    w.Entry("VSK_INFO").Str("DUP").Int(1);
    w.Entry("VSK_INFO").Str("OTHER").Int(5);
    w.Entry("VSK_INFO").Str("DUP").Int(2);
    w.Entry("VSK_INFO").Str("FONT_MAX_NUM").Int(0);
    w.Entry("VSK_INFO").Str("CAMERA_CTRL_EVENT").Int(42);
    w.Entry("VSK_INFO").Str("").Int(9);  // the empty name is key 0
    w.Entry("VSK_DEF_LIST_END");
    ParseBothForms(w, [] {
        EXPECT_EQ(GetSystemConfigValue("JOB_THREAD_NUM"_h, 3), 6);
        EXPECT_EQ(GetSystemConfigValue("DUP"_h, 0), 1);  // the first of equal keys
        ASSERT_NE(FindSystemConfigRecord("DUP"_h), nullptr);
        EXPECT_EQ(FindSystemConfigRecord("DUP"_h)->value, 1);
        EXPECT_EQ(GetSystemConfigValue(0, -1), 9);
        // Fixed keys go to their slots only; a stored 0 stays 0 for its user to interpret.
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapFontMaxNum], 0);
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapCameraCtrlEvent], 42);
        EXPECT_EQ(GetSystemConfigFixedCount(), 2u);
        // A fixed key is invisible to the list lookups even though it was read: its slot holds 42,
        // yet GetSystemConfigValue answers the caller's -7. Code that needs such a key must read
        // the slot.
        EXPECT_EQ(FindSystemConfigEntry("CAMERA_CTRL_EVENT"_h), nullptr);
        EXPECT_EQ(GetSystemConfigValue("CAMERA_CTRL_EVENT"_h, -7), -7);
        // Seven VSK_INFO entries were written and two went to fixed slots, which leaves five. Both
        // DUP records are among them: a repeated key still takes up room in the list, although
        // lookups see only the first.
        EXPECT_EQ(GetSystemConfigList().GetCount(), 5u);
    });
}

TEST_F(SystemConfigTest, LookupBeforeParseAndStoredZeroAndFullWordValues) {
    // Nothing read yet: the list is empty and every lookup answers its default.
    EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 1024), 1024);
    // These lookups depend on the reset in SetUp; with the results of another test still in place
    // they could answer stored values.
    EXPECT_EQ(GetSystemConfigValue("RUN_JOB_BUFF_SIZE"_h, 512), 512);

    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(4);
    w.Entry("VSK_INFO").Str("JOB_MAX").Int(0);  // a stored 0 is a value, not "absent"
    w.Entry("VSK_INFO").Str("RUN_JOB_BUFF_SIZE").Int(-1);  // the full 32-bit word comes back
    w.Entry("VSK_DEF_LIST_END");
    ParseBothForms(w, [] {
        EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 1024), 0);
        EXPECT_EQ(static_cast<uint32_t>(GetSystemConfigValue("RUN_JOB_BUFF_SIZE"_h, 512)), 0xFFFFFFFFu);
        EXPECT_EQ(GetSystemConfigValue("JOB_THREAD_NUM"_h, 3), 3);
    });
}

// A bad list start does not fail the parse, which ParseBothForms still expects to answer true. It
// only leaves no list for the keys that follow, so neither 10 nor 11 is stored for JOB_MAX.
// MDL_MNG_NUM needs no list and reaches its slot.
TEST_F(SystemConfigTest, ARefusedListLeavesDefaultsWhileFixedKeysStillWork) {
    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(4).Int(4);  // two values: refused
    w.Entry("VSK_INFO").Str("JOB_MAX").Int(10);
    w.Entry("VSK_INFO").Str("MDL_MNG_NUM").Int(300);
    w.Entry("VSK_DEF_LIST_BEG").Int(-1);  // a capacity that no list can have
    w.Entry("VSK_INFO").Str("JOB_MAX").Int(11);
    ParseBothForms(w, [] {
        EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 1024), 1024);
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapMdlMngNum], 300);
    });
}

TEST_F(SystemConfigTest, MemorySizesAndRecordsThatCannotBePlaced) {
    cfgw::Writer w;
    MemInfo(w, "DEVICE", 1, 0);  // before any list start: nowhere to go
    w.Entry("MEM_DEF_LIST_BEG");
    MemInfo(w, "NONE", 16, 512);
    MemInfo(w, "DEVICE", 4096, 0);  // 4 GiB does not fit in 32 bits
    MemInfo(w, "DEVICE", -1, 0);  // neither does a negative size
    MemInfo(w, "DEVICE", 4095, 1023);  // the largest size that fits
    w.Entry("MEM_DEF_LIST_END");
    ParseBothForms(w, [] {
        const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
        // Five records were written, but the one before the list start and the two with impossible
        // sizes take no index. The records that were accepted therefore sit next to each other at
        // 0 and 1.
        ASSERT_EQ(defs.count, 2u);
        EXPECT_EQ(defs.defs[0].size, 17301504u);  // 16 MiB + 512 KiB
        // 4095 MiB + 1023 KiB is 4194303 KiB, or 4294966272 bytes. One KiB more would be 2^32,
        // which wraps to 0 in 32 bits.
        EXPECT_EQ(defs.defs[1].size, 0xFFFFFC00u);
        // The flag stays set although the last record fits, so it speaks for the whole list and
        // not for the latest record. Overflow is separate: it reports too many records, not too
        // large a size.
        EXPECT_TRUE(defs.oversize);
        EXPECT_FALSE(defs.overflow);
    });
}

TEST_F(SystemConfigTest, TheMaximumSizeTagsChangeNothing) {
    // Builds the same entries with or without the two maximum-size tags. One tag stands inside the
    // open key list and the other between the two lists, so a reader that closed or replaced a
    // list would show in the counts below.
    const auto build = [](bool withMaxima) {
        cfgw::Writer w;
        w.Entry("VSK_DEF_LIST_BEG").Int(2);
        w.Entry("VSK_INFO").Str("JOB_MAX").Int(5);
        if (withMaxima) w.Entry("MEM_MAX_SIZE_PS4").Int(1).Int(2);
        w.Entry("VSK_DEF_LIST_END");
        if (withMaxima) w.Entry("MEM_MAX_SIZE_DX11").Int(4096).Int(2048);
        w.Entry("MEM_DEF_LIST_BEG");
        // A size of zero is accepted and takes index 0, which is why DEVICE is looked up at index
        // 1 below.
        MemInfo(w, "NONE", 0, 0);
        MemInfo(w, "DEVICE", 2, 0);
        w.Entry("MEM_DEF_LIST_END");
        return w;
    };
    for (const bool withMaxima : {false, true}) {
        SCOPED_TRACE(withMaxima ? "with maxima" : "without");
        ParseBothForms(build(withMaxima), [] {
            EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 0), 5);
            EXPECT_EQ(GetSystemConfigList().GetCount(), 1u);
            ASSERT_EQ(GetMemoryAreaDefinitions().count, 2u);
            EXPECT_EQ(GetMemoryAreaDefinitions().defs[1].size, 2u * 1048576u);
        });
    }
}

// The file on disk under a data root of the test's own.
class SystemConfigFileTest : public SystemConfigTest {
protected:
    void SetUp() override {
        SystemConfigTest::SetUp();
        // A root per process and test: the plain and the shuffled runs go side by side.
        m_root = testing::TempDir() + "vsk_config_root_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        SetSystemConfigDataRoot(m_root.c_str());
    }
    // The image is released and the directory removed while the root is still set; the root is
    // withdrawn before m_root is destroyed, and the base reset comes last.
    void TearDown() override {
        ReleaseSystemConfigImage(&m_holder);
        std::error_code error;
        // The overload with an error code does not throw, and a directory that was never made is
        // no error. The missing-file test relies on that, as it writes nothing.
        std::filesystem::remove_all(m_root, error);
        SetSystemConfigDataRoot(nullptr);
        SystemConfigTest::TearDown();
    }
    void WriteFile(const std::vector<uint8_t>& bytes) {
        std::error_code error;
        std::filesystem::create_directories(m_root + "/common/system", error);
        // The error code is checked and not the return value, because create_directories answers
        // false when the directories already exist. A failed assertion here returns from WriteFile
        // only, not from the test.
        ASSERT_FALSE(error) << error.message();
        std::FILE* f = std::fopen((m_root + "/common/system/vsk_config.cfg.bin").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        // Closing flushes the buffered bytes; before that the size on disk could still be short of
        // what was written.
        std::fclose(f);
    }
    std::string m_root;
    // TearDown releases whatever image a test loads into this holder, so the tests do not release
    // it themselves.
    SYSTEM_CONFIG_IMAGE m_holder;
};

TEST_F(SystemConfigFileTest, LoadsTheFileBelowTheDataRoot) {
    EXPECT_STREQ(GetSystemConfigDataRoot(), m_root.c_str());
    char path[1024];
    ASSERT_TRUE(BuildSystemConfigPath(path, sizeof path));
    EXPECT_EQ(std::string(path), m_root + "/common/system/vsk_config.cfg.bin");
    const std::vector<uint8_t> image = test::CanonicalSystemConfigImage();
    WriteFile(image);
    // The size query works on the file itself and needs no loaded image.
    EXPECT_EQ(GetSystemConfigFileSize(), static_cast<int32_t>(image.size()));
    LoadSystemConfig(&m_holder);
    ASSERT_NE(m_holder.image, nullptr);
    ASSERT_EQ(m_holder.size, static_cast<int32_t>(image.size()));
    EXPECT_EQ(std::vector<uint8_t>(m_holder.image, m_holder.image + m_holder.size), image);
    // A holder with an image is left alone.
    uint8_t* first = m_holder.image;
    LoadSystemConfig(&m_holder);
    // Comparing the pointer, not the bytes, is what shows that the second call did not load again:
    // a fresh copy of the same file would hold equal bytes.
    EXPECT_EQ(m_holder.image, first);
    ASSERT_TRUE(ParseSystemConfig(m_holder.image, static_cast<uint32_t>(m_holder.size)));
    EXPECT_EQ(GetMemoryAreaDefinitions().count, kAreaCount);
}

TEST_F(SystemConfigFileTest, AMissingFileIsReportedAndLeavesNoImage) {
    // Failures are reported on stdout. Google Test allows one capture at a time, so each one must
    // be ended before the next begins.
    testing::internal::CaptureStdout();
    LoadSystemConfig(&m_holder);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m_holder.image, nullptr);
    // The size is -1 and not 0 on failure, so a caller must test the image or the sign before
    // casting the size to unsigned.
    EXPECT_EQ(m_holder.size, -1);
    EXPECT_EQ(printed, "error: cannot open the file " + m_root + "/common/system/vsk_config.cfg.bin\n");
    EXPECT_FALSE(ParseSystemConfig(m_holder.image, 0));

    testing::internal::CaptureStdout();
    EXPECT_EQ(GetSystemConfigFileSize(), -1);
    // The size query and the loader report the same failure in the same words, path included.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);

    // A root too long for any path is never cut to a shorter, different one.
    SetSystemConfigDataRoot(std::string(2000, 'r').c_str());
    char path[1024];
    EXPECT_FALSE(BuildSystemConfigPath(path, sizeof path));
    // On failure the buffer is left as an empty string, so a caller that ignores the result does
    // not open a cut-off path. A root of 2000 characters cannot fit in the 1024 bytes given.
    EXPECT_STREQ(path, "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetSystemConfigFileSize(), -1);
    // The capture is ended just to keep the expected report out of the test log; its text is not
    // compared.
    testing::internal::GetCapturedStdout();
}

TEST_F(SystemConfigTest, CanonicalConfigurationInBothForms) {
    const std::string text = test::CanonicalSystemConfigText();
    const std::vector<uint8_t> image = test::CanonicalSystemConfigImage();
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(image.empty());
    // The canonical text and image come ready-made from the test support code and not from one
    // Writer, so the loop of ParseBothForms is repeated here with its reset.
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        ResetSystemConfig();
        ASSERT_TRUE(binary ? Parse(image) : ParseText(text));
        // The default of 7 differs from the stored 1024 on purpose, so a lookup that fell back to
        // its default could not pass.
        EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 7), 1024);
        EXPECT_EQ(GetSystemConfigValue("MEM_POOL_NUM"_h, 0), 4096);
        EXPECT_EQ(GetSystemConfigValue("NOT_A_KEY"_h, 77), 77);
        EXPECT_EQ(FindSystemConfigEntry("NOT_A_KEY"_h), nullptr);
        // Fixed capacity keys go to their slots, not to the list.
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapFontMaxNum], 64);
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapCameraCtrlBase], 100);
        EXPECT_EQ(GetSystemConfigFixedCount(), 2u);
        EXPECT_EQ(FindSystemConfigEntry("FONT_MAX_NUM"_h), nullptr);

        const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
        ASSERT_NE(defs.defs, nullptr);
        EXPECT_EQ(defs.count, kAreaCount);
        // Areas are indexed by position, so using kAreaTemporary here holds only because the
        // canonical records stand in the order of the area constants.
        const MEMORY_AREA_DEF& temporary = defs.defs[kAreaTemporary];
        EXPECT_STREQ(temporary.name, "TEMPORARY");
        EXPECT_EQ(temporary.size, 16u * 1048576u);
        EXPECT_EQ(temporary.alignment, 16u);
        EXPECT_EQ(temporary.kind, 0);
        EXPECT_EQ(temporary.attribute, 0);
        EXPECT_EQ(defs.defs[4].size, 1048576u + 512u * 1024u);  // 1 MiB + 512 KiB
        EXPECT_EQ(defs.defs[3].kind, 1);  // DB
        EXPECT_EQ(defs.defs[11].alias, 6);  // NPTOOLKIT aliases SYSTEM_WORK
        EXPECT_EQ(defs.defs[12].kind, 4);  // HEAP_AND_POOL
    }
}

TEST_F(SystemConfigTest, MemInfoRecordsDefineAreasByPositionAndSkipUnknownAreas) {
    cfgw::Writer w;
    w.Entry("MEM_DEF_LIST_BEG");
    w.Entry("MEM_INFO")
        .Str("second")
        .Str("TEMPORARY")
        .Int(0)
        .Int(0)
        .Int(1)
        .Int(0)
        .Int(16)
        .Str("GPU|NEO")
        .Str("DB")
        .Str("NONE");
    // An unknown area name drops the record without using up an index, so the next accepted record
    // becomes area 1 and not 2.
    w.Entry("MEM_INFO")
        .Str("skipped")
        .Str("NO_SUCH_AREA")
        .Int(0)
        .Int(0)
        .Int(1)
        .Int(0)
        .Int(16)
        .Str("CPU")
        .Str("NORMAL")
        .Str("NONE");
    // The area is given as a hash here and not as a string, and both must be recognised. The three
    // ODD names have no meaning to the parser, yet the record is kept with a fallback for each of
    // them.
    w.Entry("MEM_INFO")
        .Str("first?")
        .Hash("DEVICE")
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(64)
        .Int(0)
        .Str("ODD")
        .Str("ODD")
        .Str("ODD");
    w.Entry("MEM_DEF_LIST_END");
    ASSERT_TRUE(Parse(w.Build()));
    const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
    ASSERT_EQ(defs.count, 2u);
    EXPECT_STREQ(defs.defs[0].name, "second");  // the first accepted record is area 0
    EXPECT_EQ(defs.defs[0].kind, 1);
    EXPECT_EQ(defs.defs[0].attribute, 0);
    EXPECT_STREQ(defs.defs[1].name, "first?");
    // The record gives 0 MiB and 64 KiB, so the second part counts even when the first is zero.
    EXPECT_EQ(defs.defs[1].size, 64u * 1024u);
    EXPECT_EQ(defs.defs[1].attribute, -1);  // unknown attribute kept as -1
    EXPECT_EQ(defs.defs[1].kind, 0);  // unknown kind: NORMAL
    EXPECT_EQ(defs.defs[1].alias, 0);  // unknown alias: none
    // Slots past count keep a null name, so a loop over the definitions must stop at count.
    EXPECT_EQ(defs.defs[2].name, nullptr);
}

TEST_F(SystemConfigTest, BoundsAndRepeats) {
    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(2);
    w.Entry("VSK_INFO").Str("A").Int(1);
    w.Entry("VSK_INFO").Str("B").Int(2);
    w.Entry("VSK_INFO").Str("C").Int(3);  // list full: dropped
    w.Entry("MEM_DEF_LIST_BEG");
    // This record would be area 0 if the second list start did not discard it.
    w.Entry("MEM_INFO").Str("leaked?").Str("NONE").Int(0).Int(0).Int(0).Int(0).Int(0).Str("").Str("").Str("");
    w.Entry("MEM_DEF_LIST_BEG");  // a repeated list start replaces the first list
    // Two records more than there are areas. The index wraps, so the extra ones repeat the names
    // at 0 and 1; those names are valid, which leaves lack of room as the reason they are refused.
    for (uint32_t i = 0; i < kAreaCount + 2; ++i) {
        w.Entry("MEM_INFO")
            .Str(kAreaNames[i % kAreaCount])
            .Str(kAreaNames[i % kAreaCount])
            .Int(0)
            .Int(0)
            .Int(1)
            .Int(0)
            .Int(0)
            .Str("CPU")
            .Str("NORMAL")
            .Str("NONE");
    }
    ASSERT_TRUE(Parse(w.Build()));
    EXPECT_EQ(GetSystemConfigValue("A"_h, 0), 1);
    EXPECT_EQ(GetSystemConfigValue("B"_h, 0), 2);
    EXPECT_EQ(GetSystemConfigValue("C"_h, -5), -5);
    const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
    EXPECT_EQ(defs.count, kAreaCount);
    EXPECT_TRUE(defs.overflow);
    // Index 0 holds the first record of the second list, which shows that the earlier one is gone
    // and was not merely followed by the new ones.
    EXPECT_STREQ(defs.defs[0].name, "NONE");
    // Parsed once: a second parse changes nothing and answers true.
    cfgw::Writer other;
    other.Entry("VSK_INFO").Str("A").Int(9);
    EXPECT_TRUE(Parse(other.Build()));
    EXPECT_EQ(GetSystemConfigValue("A"_h, 0), 1);
}

TEST_F(SystemConfigTest, RefusedInput) {
    EXPECT_FALSE(ParseSystemConfig(nullptr, 10));
    const char text[] = "VSK_DEF_LIST_BEG 4;";
    // The text itself is well formed; the zero length alone makes the parser refuse it.
    EXPECT_FALSE(ParseSystemConfig(text, 0));
    // "VSK_DEF_LIST_BEG" takes exactly one value; "VSK_INFO" without a list is dropped.
    EXPECT_TRUE(ParseText("VSK_DEF_LIST_BEG 4, 5; VSK_INFO \"K\", 3;"));
    EXPECT_EQ(GetSystemConfigValue("K"_h, -1), -1);
    // A truncated binary image reads what lies inside it and nothing past it.
    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(4);
    w.Entry("VSK_INFO").Str("K").Int(3);
    cfgw::Knobs knobs;
    // The image claims 40 entries but holds two, so a reader that trusted the count would run past
    // the end.
    knobs.entryCount = 40;
    // The text above parsed successfully even though its list was refused, so without a reset the
    // image below would not be read.
    ResetSystemConfig();
    // Both temporaries live until the end of the statement, so the pointer is valid during the
    // call. The result is not asserted; what matters is that the entry lying inside the image was
    // read.
    ParseSystemConfig(w.Build(knobs).data(), static_cast<uint32_t>(w.Build(knobs).size()));
    EXPECT_EQ(GetSystemConfigValue("K"_h, -1), 3);
}

}  // namespace
}  // namespace varo
