// Path routines: file names, extensions, joining, normalising (cut and refused inputs included)
// and the 64-bit key look-up.
#include "engine/foundation/text/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace varo {
namespace {

TEST(PathText, FileNameAndExtension) {
    const char* cases[][3] = {
        // path, file name, extension ("-" for null)
        {"a/", "a/", "-"},       {"dir/file", "file", "-"},
        {"dir/", "dir/", "-"},   {"x\\y.bin", "y.bin", "bin"},
        {"a.b.c", "a.b.c", "c"}, {".hidden", ".hidden", "-"},
        {"name.", "name.", "-"}, {"/root", "/root", "-"},
        {"", "", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_STREQ(FindFileName(c[0]), c[1]);
        const char* ext = FindFileExtension(c[0]);
        EXPECT_STREQ(ext != nullptr ? ext : "-", c[2]);
    }
    EXPECT_STREQ(FindFileNameN("dir/file/xx", 8), "file/xx");  // length 8: "dir/file"
    EXPECT_EQ(FindFileExtensionN("a.b", 1), nullptr);
}

TEST(PathText, JoinPath) {
    char out[32];
    JoinPath(out, "dir", 3, "file", 4, '/');
    EXPECT_STREQ(out, "dir/file");
    JoinPath(out, "dir\\", 4, "file", 4, '/');
    EXPECT_STREQ(out, "dir\\file");
    JoinPath(out, "", 0, "file", 4, '/');
    EXPECT_STREQ(out, "file");
}

TEST(PathText, NormalizePath) {
    char out[64];
    EXPECT_EQ(NormalizePath(out, sizeof out, "a\\b/../c/./d"), 5u);
    EXPECT_STREQ(out, "a/c/d");
    EXPECT_EQ(NormalizePath(out, sizeof out, "x\\y\\z"), 5u);
    EXPECT_STREQ(out, "x/y/z");
    EXPECT_EQ(NormalizePath(out, sizeof out, "../a"), 1u);  // nothing before ".." to drop
    EXPECT_STREQ(out, "a");
    // Cut after a drop: terminated inside the buffer, the capacity returned. Cut with nothing
    // dropped: the copy is cut the same way, and the path's own length is returned.
    char small[4];
    EXPECT_EQ(NormalizePath(small, sizeof small, "abc/./def"), 4u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(NormalizePath(small, sizeof small, "abcdef"), 6u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(NormalizePath(small, sizeof small, "a\\bcd"), 5u);
    EXPECT_STREQ(small, "a/b");
    // More than 32 components: refused.
    std::string deep;
    for (int i = 0; i < 33; ++i) deep += "d/";
    deep.pop_back();
    EXPECT_EQ(NormalizePath(out, sizeof out, deep.c_str()), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(NormalizePath(out, 0, "a"), 0u);
}

struct Keyed {
    uint64_t key;
    uint8_t rest[24];
};

TEST(PathText, FindEntryByKey64) {
    const Keyed sorted[] = {{1, {}}, {5, {}}, {0x8000000000000000ull, {}}, {0xFFFFFFFFFFFFFFFFull, {}}};
    const KeyTable64<Keyed> table{sorted, 4};
    for (const Keyed& k : sorted) EXPECT_EQ(FindEntryByKey64(table, k.key, true), &k);
    EXPECT_EQ(FindEntryByKey64(table, 4, true), nullptr);
    EXPECT_EQ(FindEntryByKey64(table, 0, true), nullptr);
    EXPECT_EQ(FindEntryByKey64(table, 5, false), &sorted[1]);
    EXPECT_EQ(FindEntryByKey64(KeyTable64<Keyed>{sorted, 0}, 1, true), nullptr);
    EXPECT_EQ(FindEntryByKey64(KeyTable64<Keyed>{nullptr, 4}, 1, false), nullptr);
}

}  // namespace
}  // namespace varo
