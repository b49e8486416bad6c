// The road tests' save comparison on small save files made here: the first differing byte is
// told by its offset, its block and the field item it lies in; files only one folder holds and
// files of different sizes fail too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/runs/road_checks.h"
#include "tests/support/temp_folder.h"

namespace varo::test {
namespace {

void PutRoadTestU32(std::vector<char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// One framed block of `type` (version 1) around `payload`.
void PutRoadTestBlock(std::vector<char>& out, uint32_t type, const std::vector<char>& payload) {
    const uint32_t versionAndType = 1u << 12 | type;
    PutRoadTestU32(out, 0xFFEEu | versionAndType << 16);
    PutRoadTestU32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    PutRoadTestU32(out, 0xEFFFu | versionAndType << 16);
}

// Block 0 (play data, bytes 0 to 23): field 0xAAAA0001 of 4 bytes, its value at 16. Block 1
// (flag status, from 24, its payload from 32): record 0xBBBB0001 holding field 0xBBBB0002 of 2
// bytes, its value at 48; 62 bytes in all.
std::vector<char> RoadTestSave() {
    std::vector<char> first;
    PutRoadTestU32(first, 0xAAAA0001u);
    PutRoadTestU32(first, 4);
    PutRoadTestU32(first, 7);
    std::vector<char> second;
    PutRoadTestU32(second, 0xBBBB0001u);
    PutRoadTestU32(second, 1u << 24);
    PutRoadTestU32(second, 0xBBBB0002u);
    PutRoadTestU32(second, 2);
    second.push_back(1);
    second.push_back(2);
    PutRoadTestU32(second, 0xBBBB0001u);
    PutRoadTestU32(second, 2u << 24);
    std::vector<char> file;
    PutRoadTestBlock(file, 1, first);
    PutRoadTestBlock(file, 2, second);
    return file;
}

TEST(RoadChecks, AnOffsetIsToldByItsBlockAndItsItem) {
    const std::vector<char> file = RoadTestSave();
    const struct {
        size_t offset;
        const char* expected;
    } cases[] = {
        {2, "block 0 (play data, type 1) in its header"},
        {18, "block 0 (play data, type 1) at byte 10 of its payload, in item 0xAAAA0001 at byte 2 of its 4"},
        {21, "block 0 (play data, type 1) in its trailer"},
        {34, "block 1 (flag status, type 2) at byte 2 of its payload, in the header of item 0xBBBB0001"},
        {49, "block 1 (flag status, type 2) at byte 17 of its payload, in item 0xBBBB0001 > 0xBBBB0002 at byte 1 of its 2"},
        {file.size(), "past the last whole block"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeSaveOffset(file, c.offset), c.expected) << c.offset;
}

TEST(RoadChecks, SaveFoldersMatchOnlyWithTheSameFilesAndBytes) {
    TempFolder folder;
    const std::vector<char> save = RoadTestSave();
    std::vector<char> changed = save;
    changed[49] ^= 0x10;
    std::vector<char> longer = save;
    longer.push_back(0);
    auto write = [&](const std::string& name, const std::vector<char>& bytes) {
        ASSERT_TRUE(folder.Write(name + "/SLOT/data.bin", bytes.data(), bytes.size()));
    };
    write("a", save);
    write("same", save);
    write("changed", changed);
    write("longer", longer);
    ASSERT_TRUE(folder.Write("extra/SLOT/data.bin", save.data(), save.size()));
    ASSERT_TRUE(folder.Write("extra/SYSTEM/data.bin", save.data(), save.size()));

    EXPECT_TRUE(SaveFoldersMatch(folder.Join("a"), folder.Join("same")));
    const std::string differs = SaveFoldersMatch(folder.Join("a"), folder.Join("changed")).message();
    EXPECT_NE(differs.find("SLOT/data.bin differs first at byte 49 (0x02 and 0x12), block 1 (flag status, type 2)"),
              std::string::npos)
        << differs;
    const std::string sizes = SaveFoldersMatch(folder.Join("a"), folder.Join("longer")).message();
    EXPECT_NE(sizes.find("has 62 and 63 bytes"), std::string::npos) << sizes;
    const std::string extra = SaveFoldersMatch(folder.Join("a"), folder.Join("extra")).message();
    EXPECT_NE(extra.find("SYSTEM/data.bin is only in"), std::string::npos) << extra;
    EXPECT_FALSE(SaveFoldersMatch(folder.Join("none"), folder.Join("none")));
}

// Field by field: the changed field is told by where it is and both values; an exception lets it
// differ, and one that must differ fails on equal values.
TEST(RoadChecks, SaveFieldsMatchFieldByFieldButForTheExceptions) {
    const std::vector<char> save = RoadTestSave();
    std::vector<char> changed = save;
    changed[49] ^= 0x10;
    const std::vector<SaveFieldItem> items = ReadSaveFieldItems(save);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].where, "flag status > 0xBBBB0001 > 0xBBBB0002");
    EXPECT_EQ(items[1].offset, 48u);
    EXPECT_TRUE(SaveFieldsMatch(save, save, {}));
    const std::string differs = SaveFieldsMatch(save, changed, {}).message();
    EXPECT_NE(differs.find("flag status > 0xBBBB0001 > 0xBBBB0002 holds 0102 and 0112"), std::string::npos) << differs;
    const SaveFieldException let{2, {0xBBBB0001u, 0xBBBB0002u}};
    EXPECT_TRUE(SaveFieldsMatch(save, changed, {let}));
    const SaveFieldException must{2, {0xBBBB0001u, 0xBBBB0002u}, true};
    EXPECT_FALSE(SaveFieldsMatch(save, save, {must}));
    EXPECT_FALSE(SaveFieldsMatch(save, std::vector<char>(save.begin(), save.begin() + 30), {}));
}

TEST(RoadChecks, TheHeapIsFlatWithinTheSlackAndNeverWithoutItsLines) {
    const std::vector<std::string> lines = {"heap at a: 1000 bytes", "heap at b: 17384 bytes", "heap at c: 17385 bytes"};
    EXPECT_TRUE(HeapStaysFlat(lines, "heap at a: ", "heap at b: "));
    EXPECT_FALSE(HeapStaysFlat(lines, "heap at a: ", "heap at c: "));
    EXPECT_TRUE(HeapStaysFlat(lines, "heap at c: ", "heap at a: "));  // a fall is flat enough
    EXPECT_FALSE(HeapStaysFlat(lines, "heap at a: ", "heap at d: "));
}

}  // namespace
}  // namespace varo::test
