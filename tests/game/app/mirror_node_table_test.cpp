// The left-right mirror hook over a small skeleton: partners both ways, the "edit_" prefix,
// markers that do not count, names cut at 255 characters, indices out of range and the mode.
#include "game/app/mirror_node_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

// A skeleton built from names, with its sorted hash index.
struct TestSkeleton {
    std::vector<std::string> storage;
    std::vector<const char*> names;
    std::vector<uint32_t> hashes;
    std::vector<uint16_t> nodes;
    varo::SkeletonNodeTable table;

    explicit TestSkeleton(std::vector<std::string> nodeNames) : storage(std::move(nodeNames)) {
        for (const std::string& s : storage) names.push_back(s.c_str());
        nodes.resize(storage.size());
        std::iota(nodes.begin(), nodes.end(), uint16_t{0});
        std::sort(nodes.begin(), nodes.end(), [&](uint16_t a, uint16_t b) {
            return varo::CalcNameHash(names[a]) < varo::CalcNameHash(names[b]);
        });
        for (const uint16_t n : nodes) hashes.push_back(varo::CalcNameHash(names[n]));
        table = {static_cast<uint16_t>(storage.size()), names.data(), hashes.data(), nodes.data()};
    }
};

std::vector<uint16_t> Mirror(const TestSkeleton& skeleton, std::vector<uint16_t> input, uint32_t mode = 0,
                             uint32_t* result = nullptr) {
    std::vector<uint16_t> output(input.size(), 0xBEEF);
    varo::NODE_TABLE_SETUP setup;
    setup.skeleton = &skeleton.table;
    setup.entryCount = static_cast<uint16_t>(input.size());
    setup.input = input.data();
    setup.output = output.data();
    setup.mode = mode;
    const uint32_t r = BuildMirrorNodeTable(setup);
    if (result != nullptr) *result = r;
    return output;
}

TEST(MirrorNodeTable, MapsPartnersAndKeepsTheRest) {
    const std::string longLeft = "l_" + std::string(300, 'x');
    // Beyond 255 characters only the first 255 count: the partner's hash is over "r_" + 253 x.
    const std::string cutRight = "r_" + std::string(253, 'x');
    TestSkeleton skeleton({"l_a1", "r_a1", "edit_l_a1", "edit_r_a1", "l_lonely", "L_a1", "la1", "center",
                           "edit", "l", "", longLeft, cutRight});
    uint32_t result = 0;
    const auto out = Mirror(skeleton, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 500}, 0, &result);
    EXPECT_EQ(result, 1u);
    // Index 11 (l_ + 300 x) is mirrored on its first 255 characters and finds the node named
    // r_ + 253 x. That node mirrors to l_ + 253 x, which no node is named (the long node's hash
    // covers all its characters), so it keeps its own index. 13 and 500 are out of range.
    const std::vector<uint16_t> expected = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 12, 13, 500};
    EXPECT_EQ(out, expected);
}

TEST(MirrorNodeTable, NonZeroModeWritesNothing) {
    TestSkeleton skeleton({"l_a", "r_a"});
    uint32_t result = 7;
    const auto out = Mirror(skeleton, {0, 1}, 1, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(out, (std::vector<uint16_t>{0xBEEF, 0xBEEF}));
}

TEST(MirrorNodeTable, EmptyTableRunsAndReportsTheVariant) {
    TestSkeleton skeleton({"l_a"});
    uint32_t result = 0;
    EXPECT_TRUE(Mirror(skeleton, {}, 0, &result).empty());
    EXPECT_EQ(result, 1u);
}

}  // namespace
}  // namespace vesk
