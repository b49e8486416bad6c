// Text pools: packing, reuse, cutting to fit, alignment padding, walking, and SetText's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/text/text_pool.h"
#include "tests/support/peek/engine/foundation/text/text_pool_peek.h"

namespace varo {
namespace {

TEST(TextPool, AddStringPacksReusesAndCuts) {
    char storage[8];
    std::memset(storage, 0x55, sizeof storage);
    TextPool pool;
    ASSERT_TRUE(pool.Attach(storage, 8));
    const char* abc = pool.AddString("abc", true);
    ASSERT_EQ(abc, storage);
    EXPECT_EQ(pool.AddString("abc", true), abc);  // reused, counted once
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(varo::TextPoolPeek::GetUsed(pool), 4u);
    const char* def = pool.AddString("defgh", true);  // cut to the room left
    EXPECT_STREQ(def, "def");
    EXPECT_TRUE(pool.IsFull());
    EXPECT_EQ(pool.AddString("x", false), nullptr);
    EXPECT_EQ(pool.AddString("", false), TextPool::EmptyString());
    EXPECT_EQ(pool.Find("def"), def);
    EXPECT_EQ(pool.Find("de"), nullptr);

    TextPool copies;
    char more[16];
    copies.Attach(more, 16);
    const char* a = copies.AddString("ab", false);
    const char* b = copies.AddString("ab", false);
    EXPECT_NE(a, b);
    EXPECT_EQ(copies.GetCount(), 2u);
}

TEST(TextPool, AlignmentPadsWithZeros) {
    char storage[16];
    std::memset(storage, 0x55, sizeof storage);
    TextPool pool;
    pool.Attach(storage, 16);
    pool.SetAlignment(4);
    pool.AddString("ab", false);
    EXPECT_EQ(varo::TextPoolPeek::GetUsed(pool), 4u);
    EXPECT_EQ(std::memcmp(storage, "ab\0\0", 4), 0);
    pool.AddString("c", false);
    EXPECT_EQ(pool.NextString(0, nullptr), storage);
    EXPECT_STREQ(pool.NextString(1, nullptr), "c");
    EXPECT_STREQ(pool.NextString(0, storage), "c");
    EXPECT_EQ(pool.NextString(2, nullptr), nullptr);
    EXPECT_EQ(pool.NextString(0, storage + 4), nullptr);  // after the last string
    EXPECT_EQ(pool.NextString(0, storage + 12), nullptr);  // outside the used bytes
}

TEST(TextPool, ReadOnlyAndEmptyPoolsRefuse) {
    TextPool none;
    EXPECT_EQ(none.AddString("a", false), nullptr);
    EXPECT_EQ(none.SetText("a", 1, 1, true), nullptr);
    EXPECT_FALSE(none.Open());
    char storage[4] = {'x', 'y', 0, 0};
    TextPool zero;
    zero.Attach(storage, 0);  // storage but no capacity: never writes
    EXPECT_FALSE(varo::TextPoolPeek::IsWritable(zero));
    EXPECT_EQ(zero.AddString("a", false), nullptr);
    EXPECT_EQ(zero.SetText("abc", 3, 1, true), nullptr);
    EXPECT_EQ(zero.AppendBytes("a", 1, 1), nullptr);
    EXPECT_EQ(storage[0], 'x');
    EXPECT_TRUE(zero.Open());
    EXPECT_FALSE(zero.Open());
}

TEST(TextPool, SetTextStaysInsideTheStorage) {
    struct Row {
        uint32_t size;
        bool allowCut;
        bool accepted;
        uint32_t copied;
    };
    const Row rows[] = {
        {5, false, true, 5},  {7, false, true, 7},  // 7 bytes and the terminator fill 8
        {8, false, false, 0},  // size == capacity: no room for the terminator
        {8, true, true, 7},   {18, true, true, 7},  // capacity + 10 with cut: capacity - 1 bytes
    };
    const std::string source(32, 'q');
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        char storage[9];
        storage[8] = '#';  // guard byte after the capacity
        TextPool pool;
        pool.Attach(storage, 8);
        char* text = pool.SetText(source.data(), r.size, 3, r.allowCut);
        EXPECT_EQ(text != nullptr, r.accepted);
        if (text != nullptr) {
            EXPECT_EQ(varo::TextPoolPeek::GetUsed(pool), r.copied);
            EXPECT_EQ(std::strlen(text), r.copied);
            EXPECT_EQ(pool.GetCount(), 3u);
        }
        EXPECT_EQ(storage[8], '#');
    }
    // The room counts from text, not from start.
    char storage[9];
    storage[8] = '#';
    TextPool pool;
    pool.Attach(storage, 8);
    pool.AddString("abc", false);
    ASSERT_EQ(pool.SetText("abc", 3, 1, false), storage);
    EXPECT_EQ(pool.SetText(source.data(), 8, 1, true), storage);
    EXPECT_EQ(varo::TextPoolPeek::GetUsed(pool), 7u);
    EXPECT_EQ(storage[8], '#');
    EXPECT_EQ(pool.SetText(nullptr, 4, 1, true), storage);
}

TEST(TextPool, ResetAndAppendBytes) {
    char storage[8];
    TextPool pool;
    pool.Attach(storage, 8);
    void* at = pool.AppendBytes("\1\2\3", 3, 2);
    EXPECT_EQ(at, storage);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(pool.AppendBytes("12345678", 6, 1), nullptr);
    ASSERT_TRUE(pool.Reset());
    EXPECT_EQ(varo::TextPoolPeek::GetUsed(pool), 0u);
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(pool.End(), storage);
}

}  // namespace
}  // namespace varo
