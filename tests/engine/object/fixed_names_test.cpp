/*
 * Pins compile-time name hashes to the run-time hash and to literal values, so a change in a
 * name's spelling, spacing or encoding fails here, then checks bounded list reads.
 */
#include "engine/object/fixed_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace varo {
namespace {

// The constants agree with the run-time hash of the same bytes, taken exactly as written.
TEST(FixedNamesTest, ConstantsEqualTheRunTimeHashOfTheirExactBytes) {
    // Seven characters at three UTF-8 bytes each give 21; saving the source in another encoding
    // would change the hash.
    EXPECT_EQ(std::strlen("基本アクション"), 21u);
    EXPECT_EQ("基本アクション"_h, CalcNameHash("基本アクション"));
    EXPECT_EQ("基本アクション"_h, 0xC755E708u);
    EXPECT_EQ(names::kGpuNeo, CalcNameHash("GPU|NEO"));
    EXPECT_EQ(names::kGpuNeo, 0xD03D846Au);
    EXPECT_NE(names::kGpuNeo, CalcNameHash("GPU"));
    // The space after the comma counts towards the 33 bytes; dropping it gives another hash.
    EXPECT_EQ(std::strlen("RES_DATA_MULTI_NAME(EventText, 2)"), 33u);
    EXPECT_EQ(names::kEventText[2], 0x31B774AEu);
    EXPECT_NE(names::kEventText[2], CalcNameHash("RES_DATA_MULTI_NAME(EventText,2)"));
    EXPECT_NE(names::kEventText[2], CalcNameHash("EventText"));
    EXPECT_EQ(names::kSortIndex, CalcNameHash("__SORT_INDEX"));
    EXPECT_NE(names::kPhsyx, CalcNameHash("PHYSX"));
    EXPECT_EQ(names::kCameraCtrlSheck, CalcNameHash("CAMERA_CTRL_SHECK"));
}

TEST(FixedNamesTest, ListsAreReadByNumberWithinTheirLength) {
    EXPECT_EQ(names::NameAt(names::kEventSubtitleConfig, 3),
              CalcNameHash("RES_DATA_MULTI_NAME(EventSubtitleConfig, 3)"));
    // Index 3 still reads a name, 4 gives 0.
    EXPECT_EQ(names::NameAt(names::kEventSubtitleConfig, 4), 0u);
    EXPECT_EQ(names::NameAt(names::kEventData, 0xFFFFFFFFu), 0u);
}

}  // namespace
}  // namespace varo
