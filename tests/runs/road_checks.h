// Checks the road tests share: two save folders the same byte for byte (the first difference
// told by its offset, its save block and the field item it lies in), and a run's heap flat between
// two of the heap lines the program prints.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace varo::test {

// Where byte `offset` of a save file lies: "block 3 (phase status, type 3) at byte 120 of its
// payload, in item 0x1234ABCD > 0x0BADF00D at byte 4 of its value" (item name hashes outermost
// first), or what the file holds there when its blocks cannot be walked to it.
std::string DescribeSaveOffset(const std::vector<char>& file, size_t offset);

// The two folders hold the same files (by their paths under the folder), each with the same
// bytes. On failure: the first path only one holds, or the first file whose bytes differ with
// the first differing byte (DescribeSaveOffset) or the sizes.
::testing::AssertionResult SaveFoldersMatch(const std::string& first, const std::string& second);

// The number after `label` in the first line holding it, or -1.
long long NumberAfterLabel(const std::vector<std::string>& lines, const std::string& label);

// The heap in use the line with `lateLabel` reports is at most `slack` bytes above the one with
// `earlyLabel` (both labels end where the number begins); fails when either line is missing.
::testing::AssertionResult HeapStaysFlat(const std::vector<std::string>& lines, const std::string& earlyLabel,
                                         const std::string& lateLabel, long long slack = 16 * 1024);
// The heap over a road's last 600 frames, from the two lines a headless run with an end prints.
::testing::AssertionResult HeapFlatOverTheLast600Frames(const std::vector<std::string>& lines);

}  // namespace varo::test
