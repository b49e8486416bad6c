/*
 * Drives the stack of sort index fillers through a small tag table whose LIST reader pushes a
 * filler for rows x columns 16-bit values. The __SORT_INDEX records that follow write into the
 * filler on top, which is popped when its last value arrives. Fillers, targets and the list
 * counter are shared state, so the fixture sets them up before each test and clears the fillers
 * afterwards. The last test calls the push and pop functions directly, without a file.
 */
#include "game/data/sort_index_stack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A record schema whose "LIST" record wants rows x columns indices filled into its target.
uint16_t g_sortIndexTarget[4][6];
// Row of g_sortIndexTarget that the next LIST record takes. A fifth LIST would run past the four
// rows, so the reader returns 0 for it.
int32_t g_sortIndexListCount = 0;
int32_t ReadSortIndexTestList(varo::CParamCursor& cursor) {
    const int32_t rows = cursor.GetInt();
    const int32_t columns = cursor.GetInt();
    if (g_sortIndexListCount >= 4) return 0;
    return PushSortIndexFiller(g_sortIndexTarget[g_sortIndexListCount++], static_cast<uint32_t>(rows),
                               static_cast<uint32_t>(columns))
               ? 1
               : 0;
}
// Only LIST is bound here. __SORT_INDEX has to be resolved outside this table, which is why
// InitSortIndexRecords must run before a load.
varo::TagDispatchRow g_sortIndexTestRows[] = {{"LIST"_h, &ReadSortIndexTestList}, {0, nullptr}};
varo::TagDispatchTable g_sortIndexTestTable{g_sortIndexTestRows, 0, 0};

class SortIndexStackTest : public testing::Test {
protected:
    void SetUp() override {
        InitSortIndexRecords();
        // Filling with 0xEE bytes makes an untouched 16-bit slot read 0xEEEE, which none of the
        // tests writes, so a stray write shows up.
        std::memset(g_sortIndexTarget, 0xEE, sizeof g_sortIndexTarget);
        g_sortIndexListCount = 0;
    }
    void TearDown() override {
        ResetSortIndexRecords();
        varo::UnregisterGlobalTagTable();
    }
};

TEST_F(SortIndexStackTest, AFillerOf2x3IsPoppedAfterExactlySixRecordsInEitherForm) {
    cfgw::Writer w;
    w.Entry("LIST").Int(2).Int(3);
    for (int i = 0; i < 7; ++i) w.Entry("__SORT_INDEX").Int(10 + i);  // the seventh finds no filler
    const std::optional<std::string> text = w.BuildText();
    ASSERT_TRUE(text.has_value());
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // The second pass needs a fresh start: with the counter still at 1, the text form's LIST
        // would fill row 1, and row 0 would still show the binary pass's values.
        SetUp();
        const varo::cfgtest::ExactImage image =
            binary ? varo::cfgtest::ExactImage(w.Build()) : varo::cfgtest::ExactImage(*text);
        EXPECT_TRUE(varo::LoadTagTableImage(g_sortIndexTestTable, image.data(), image.size, nullptr));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g_sortIndexTarget[0][i], 10 + i);
        // Row 0 has six columns, so this slot lies directly behind the sixth value. A seventh
        // write through the same filler would put 16 here.
        EXPECT_EQ(g_sortIndexTarget[1][0], 0xEEEE);
        EXPECT_EQ(GetSortIndexDepth(), 0u);
    }
}

TEST_F(SortIndexStackTest, RecordsGoToTheTopFillerAndAShortFileLeavesNothingPending) {
    cfgw::Writer w;
    w.Entry("LIST").Int(1).Int(2);  // outer: two values
    w.Entry("LIST").Int(1).Int(1);  // inner: one value, on top
    w.Entry("__SORT_INDEX").Int(7);  // completes the inner one
    w.Entry("__SORT_INDEX").Int(8);  // first of the outer one; the file ends before the second
    const varo::cfgtest::ExactImage image(w.Build());
    EXPECT_TRUE(varo::LoadTagTableImage(g_sortIndexTestTable, image.data(), image.size, nullptr));
    // Rows are handed out in the order the lists open, so the outer list owns row 0 and the inner
    // one row 1, although the inner list is filled first.
    EXPECT_EQ(g_sortIndexTarget[1][0], 7);
    EXPECT_EQ(g_sortIndexTarget[0][0], 8);
    EXPECT_EQ(g_sortIndexTarget[0][1], 0xEEEE);
    EXPECT_EQ(GetSortIndexDepth(), 0u);  // the loader popped the unfinished filler
}

TEST_F(SortIndexStackTest, ANinthFillerIsRefusedAndNullTargetsAreNeverPushed) {
    uint16_t targets[9][1];
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(PushSortIndexFiller(targets[i], 1, 1));
    EXPECT_FALSE(PushSortIndexFiller(targets[8], 1, 1));
    EXPECT_EQ(GetSortIndexDepth(), 8u);
    // Empties the stack, so that the refusals below come from the arguments and not from a full
    // stack.
    PopSortIndexFillersTo(0);
    EXPECT_FALSE(PushSortIndexFiller(nullptr, 1, 1));
    // 65536 x 65536 is 2 to the power of 32, which wraps to 0 in 32 bits. The size check must not
    // be fooled by the wrapped product.
    EXPECT_FALSE(PushSortIndexFiller(targets[0], 0x10000, 0x10000));
    EXPECT_EQ(GetSortIndexDepth(), 0u);
}

}  // namespace
}  // namespace vesk
