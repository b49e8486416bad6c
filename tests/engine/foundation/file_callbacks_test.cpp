/*
 * Checks the table of stdio-backed file functions, first on a real file and then on missing files
 * and null handles.
 */
#include "engine/foundation/file_callbacks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace varo {
namespace {

TEST(FileCallbacksTest, ReadsAFileThroughTheTable) {
    // One file per process: the plain and the shuffled runs of this program go side by side.
    const std::string path = ::testing::TempDir() + "file_callbacks_test_" + std::to_string(::getpid()) + ".bin";
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("0123456789", out);
        // Closing flushes the ten bytes to disk before the table opens the same path.
        std::fclose(out);
    }
    const FileCallbacks& io = GetStdioFileCallbacks();
    FILE* file = io.open(path.c_str());
    ASSERT_NE(file, nullptr);
    // Seeking to the end and asking for the position is how a caller learns the file size.
    EXPECT_EQ(io.seek(file, 0, SEEK_END), 0);
    EXPECT_EQ(io.tell(file), 10);
    EXPECT_EQ(io.seek(file, 6, SEEK_SET), 0);
    // Zero-filled, so the four bytes read are followed by a terminator and can be compared as a
    // string.
    char buffer[8] = {};
    EXPECT_EQ(io.read(buffer, sizeof buffer, file), 4u);  // only what is left
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(io.close(file), 0);
    std::remove(path.c_str());
}

// The C library leaves these calls undefined for a null FILE*, so the table has to answer by
// itself: -1 from seek, tell and close, and 0 bytes from read.
TEST(FileCallbacksTest, MissingFilesAndNullHandlesFailCleanly) {
    const FileCallbacks& io = GetStdioFileCallbacks();
    EXPECT_EQ(io.open("/nonexistent/dir/file.bin"), nullptr);
    EXPECT_EQ(io.open(nullptr), nullptr);
    char buffer[4];
    EXPECT_EQ(io.seek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(io.tell(nullptr), -1);
    EXPECT_EQ(io.read(buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(io.close(nullptr), -1);
}

}  // namespace
}  // namespace varo
