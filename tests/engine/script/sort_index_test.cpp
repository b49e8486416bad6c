/*
 * Tests how "__SORT_INDEX" entries in a config image reach the receivers on the SortIndex stack. A
 * test builds an image with the writer and loads it through a small table whose "LIST" reader
 * pushes a receiver. The index entries that follow then fill that receiver's buffer until it
 * reports itself full and leaves the stack. The tests check the buffers, the stack depth and the
 * shortfall count, all of which are shared state that the fixture resets before a test.
 */
#include "engine/script/sort_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/config/config.h"
#include "engine/config/tag_dispatch.h"
#include "engine/config/tag_table_load.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// A receiver of the kind record readers push: rows x columns indices into a caller buffer.
class TestReceiver final : public ISortIndexReceiver {
public:
    void Set(uint16_t* buffer, uint32_t total) {
        m_buffer = buffer;
        m_total = total;
        m_received = 0;
    }
    // Returns true on the call that stores the last expected value, which is the signal to take
    // the receiver off the stack. With a total of 6, calls one to five return false and the sixth
    // returns true. The bound check keeps a further call from writing past the total.
    bool Receive(CParamCursor& cursor) override {
        const int32_t value = cursor.GetInt();
        if (m_received < m_total) m_buffer[m_received++] = static_cast<uint16_t>(value);
        return m_received >= m_total;
    }
    uint32_t GetMissing() const override { return m_total - m_received; }

private:
    uint16_t* m_buffer = nullptr;
    uint32_t m_total = 0;
    uint32_t m_received = 0;
};

// A record schema whose "LIST" record (rows, columns) pushes a receiver for its own buffer.
uint16_t g_sortBuffers[4][8];
// Static storage, because the stack keeps a pointer to the receiver and the entries arrive only
// after the "LIST" reader has returned.
TestReceiver g_sortReceivers[4];
uint32_t g_sortLists = 0;
int32_t ReadSortIndexTestList(CParamCursor& cursor) {
    const int32_t rows = cursor.GetInt();
    const int32_t columns = cursor.GetInt();
    // One slot serves each "LIST" record, picked by the same index in both arrays; SetUp starts
    // the numbering again at 0.
    if (g_sortLists >= 4) return 0;
    TestReceiver& receiver = g_sortReceivers[g_sortLists];
    receiver.Set(g_sortBuffers[g_sortLists++], static_cast<uint32_t>(rows * columns));
    return SortIndex::PushReceiver(&receiver) ? 1 : 0;
}
TagDispatchRow g_sortIndexListRows[] = {{"LIST"_h, &ReadSortIndexTestList}, {0, nullptr}};
TagDispatchTable g_sortIndexListTable{g_sortIndexListRows, 0, 0};

class SortIndexTest : public testing::Test {
protected:
    void SetUp() override {
        SortIndex::Reset();
        // Every untouched uint16_t reads 0xEEEE afterwards, so a test can tell a slot that was
        // never written from one that received a small index.
        std::memset(g_sortBuffers, 0xEE, sizeof g_sortBuffers);
        g_sortLists = 0;
    }
    void TearDown() override {
        SortIndex::Shutdown();
        ResetConfigReaderGlobals();
    }
    static bool Load(const cfgw::Writer& w, bool binary) {
        const std::optional<std::string> text = w.BuildText();
        // An image with no text form makes the load fail here, before the empty optional could be
        // dereferenced below.
        if (!binary && !text) return false;
        const cfgtest::ExactImage image =
            binary ? cfgtest::ExactImage(w.Build()) : cfgtest::ExactImage(*text);
        return LoadTagTableImage(g_sortIndexListTable, image.data(), image.size, nullptr);
    }
};

TEST_F(SortIndexTest, ATwoByThreeReceiverIsPoppedAfterTheSixthEntryInEitherForm) {
    cfgw::Writer w;
    w.Entry("LIST").Int(2).Int(3);
    // The first value is 0x1000A, stored as 10. The seventh would be stored as 16, but 2 x 3 = 6
    // slots are already full by then.
    for (int i = 0; i < 7; ++i) w.Entry("__SORT_INDEX").Int(0x10000 + 10 + i);  // low 16 bits kept
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // The fixture's own SetUp ran once for the whole test, so the second pass needs fresh
        // buffers and list numbering.
        SetUp();
        EXPECT_TRUE(Load(w, binary));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g_sortBuffers[0][i], 10 + i);
        EXPECT_EQ(g_sortBuffers[0][6], 0xEEEE) << "the seventh entry found no receiver";
        EXPECT_EQ(SortIndex::GetDepth(), 0u);
        EXPECT_EQ(SortIndex::GetShortfallCount(), 0u);
    }
}

TEST_F(SortIndexTest, EntriesGoToTheNewestReceiverAndTheSurplusToTheOneBelow) {
    cfgw::Writer w;
    w.Entry("LIST").Int(1).Int(2);  // outer
    w.Entry("LIST").Int(1).Int(1);  // inner, on top
    w.Entry("__SORT_INDEX").Int(7);
    w.Entry("__SORT_INDEX").Int(8);
    w.Entry("__SORT_INDEX").Int(9);
    EXPECT_TRUE(Load(w, true));
    // The inner list holds 1 x 1 = 1 index, so 7 fills and pops it; 8 and 9 then go to the outer
    // list of two.
    EXPECT_EQ(g_sortBuffers[1][0], 7);
    EXPECT_EQ(g_sortBuffers[0][0], 8);
    EXPECT_EQ(g_sortBuffers[0][1], 9);
    EXPECT_EQ(SortIndex::GetDepth(), 0u);
}

TEST_F(SortIndexTest, AShortFileDropsItsReceiverSoTheNextFileCannotWriteIntoIt) {
    cfgw::Writer shortFile;
    shortFile.Entry("LIST").Int(1).Int(3);
    shortFile.Entry("__SORT_INDEX").Int(1);
    EXPECT_TRUE(Load(shortFile, true));
    EXPECT_EQ(SortIndex::GetDepth(), 0u);
    // The count goes up once per dropped receiver, not per missing entry: two of three entries are
    // missing here, yet it is 1.
    EXPECT_EQ(SortIndex::GetShortfallCount(), 1u);

    // A later file with entries and no list of its own: they reach no receiver.
    cfgw::Writer later;
    for (int i = 0; i < 3; ++i) later.Entry("__SORT_INDEX").Int(50 + i);
    EXPECT_TRUE(Load(later, true));
    EXPECT_EQ(g_sortBuffers[0][0], 1);
    EXPECT_EQ(g_sortBuffers[0][1], 0xEEEE);
}

// The shortfall's message names the file being read (the name a load's scope gives), and says so
// when the bytes came without one; the scope puts the outer name back.
TEST_F(SortIndexTest, TheShortfallMessageNamesTheFileBeingRead) {
    cfgw::Writer shortFile;
    // Four entries are expected and one is given, hence the 3 in both messages.
    shortFile.Entry("LIST").Int(2).Int(2);
    shortFile.Entry("__SORT_INDEX").Int(1);
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case c : {Case{"common/map/map_config.cfg.bin",
                              "sort index: common/map/map_config.cfg.bin ended 3 \"__SORT_INDEX\" entries short"},
                         Case{nullptr, "sort index: a file without a name ended 3 \"__SORT_INDEX\" entries short"}}) {
        SetUp();
        testing::internal::CaptureStderr();
        {
            const ConfigSourceScope source(c.name);
            EXPECT_TRUE(Load(shortFile, true));
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Checked after the inner block has closed, since the name is restored when the scope
        // object is destroyed.
        EXPECT_EQ(GetConfigSourceName(), nullptr);
    }
}

TEST_F(SortIndexTest, ANinthReceiverAndNullAreRefusedAndAnEmptyStackIgnoresEntries) {
    TestReceiver receivers[9];
    uint16_t buffers[9][1];
    for (int i = 0; i < 9; ++i) receivers[i].Set(buffers[i], 1);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(SortIndex::PushReceiver(&receivers[i]));
    EXPECT_FALSE(SortIndex::PushReceiver(&receivers[8]));
    EXPECT_EQ(SortIndex::GetTop(), &receivers[7]);
    // Empties the stack while the local receivers still exist; TearDown runs only after they are
    // gone. Each of the eight still lacks its one entry, so the count rises to 8.
    SortIndex::PopTo(0);
    EXPECT_EQ(SortIndex::GetShortfallCount(), 8u);
    EXPECT_FALSE(SortIndex::PushReceiver(nullptr));

    cfgw::Writer w;
    for (int i = 0; i < 5; ++i) w.Entry("__SORT_INDEX").Int(i);
    EXPECT_TRUE(Load(w, true));
    EXPECT_EQ(SortIndex::GetDepth(), 0u);
}

// Every file type's "__SORT_INDEX" reader answers 1, with a receiver on the stack or without.
TEST_F(SortIndexTest, TheReaderAnswersOneInAllCases) {
    CfgBinReader reader;
    const TagDispatchRow* row = reader.FindTagReader("__SORT_INDEX"_h);
    ASSERT_NE(row, nullptr);
    CParamCursor empty;
    EXPECT_EQ(row->reader(empty), 1);  // an empty stack
    uint16_t buffer[1] = {};
    TestReceiver receiver;
    receiver.Set(buffer, 1);
    // Pushed by hand before the load rather than by a "LIST" record. The single entry fills it, so
    // it is popped and the last call meets an empty stack again.
    ASSERT_TRUE(SortIndex::PushReceiver(&receiver));
    cfgw::Writer w;
    w.Entry("__SORT_INDEX").Int(5);
    EXPECT_TRUE(Load(w, true));
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(row->reader(empty), 1);  // taken by nobody again
}

}  // namespace
}  // namespace varo
