// Checks the road tests share: two save folders the same byte for byte (the first difference
// told by its offset, its save block and the field item it lies in), and a run's heap flat between
// two of the heap lines the program prints.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

// One field item of a save file: the block type it lies in, the name hashes of the records and
// arrays around it (outermost first) and its own last, where it is ("inventory status > 0x...[2] >
// 0x..."), and its value's bytes.
struct SaveFieldItem {
    uint32_t blockType = 0;
    std::vector<uint32_t> names;
    std::string where;
    size_t offset = 0;  // of its value in the file
    std::vector<char> value;
};
// Every field item of every block, in file order; empty for a file whose blocks cannot be walked.
std::vector<SaveFieldItem> ReadSaveFieldItems(const std::vector<char>& file);

// A field the comparison lets differ: its block type and its names (outermost first); with
// `mustDiffer` it must hold different values (a play clock that did not run would tell of a file
// saved twice without play between).
struct SaveFieldException {
    uint32_t blockType;
    std::vector<uint32_t> names;
    bool mustDiffer = false;
};
// The two save files hold the same field items in the same places with the same values, field by
// field, but for the fields of `exceptions`. On failure: the first items that differ (at most
// 10), where they are and both values.
::testing::AssertionResult SaveFieldsMatch(const std::vector<char>& first, const std::vector<char>& second,
                                           const std::vector<SaveFieldException>& exceptions);

// The fields two saves of one play, made with play between, must differ in and may only differ in:
// the save's minute and second, the play time and the phase's game time.
std::vector<SaveFieldException> SaveClockFields();

// The number after `label` in the first line holding it, or -1.
long long NumberAfterLabel(const std::vector<std::string>& lines, const std::string& label);

// The heap in use the line with `lateLabel` reports is at most `slack` bytes above the one with
// `earlyLabel` (both labels end where the number begins); fails when either line is missing.
::testing::AssertionResult HeapStaysFlat(const std::vector<std::string>& lines, const std::string& earlyLabel,
                                         const std::string& lateLabel, long long slack = 16 * 1024);
// The heap over a road's last 600 frames, from the two lines a headless run with an end prints.
::testing::AssertionResult HeapFlatOverTheLast600Frames(const std::vector<std::string>& lines);

// One blow of a battle as the run's trace gives it ("battle: party 0x... hits enemy 0x... with
// 0x...: hp A to B of M"): who struck whom with which command, and the target's hit points before
// and after and at most.
struct BattleBlow {
    std::string by;
    unsigned attacker = 0;
    std::string side;
    unsigned target = 0;
    unsigned command = 0;
    long long before = 0;
    unsigned after = 0;
    unsigned most = 0;
};
std::vector<BattleBlow> BattleBlows(const std::vector<std::string>& lines);

// One move an enemy's AI starts, as the run's trace gives it ("battle: 0x... starts move 0x...
// (type T) at (X, Z), D from its target"; D is -1 without a target).
struct EnemyMove {
    unsigned chara = 0;
    unsigned move = 0;
    unsigned type = 0;
    float x = 0.0f, z = 0.0f, distance = 0.0f;
};
std::vector<EnemyMove> EnemyMoves(const std::vector<std::string>& lines);

}  // namespace varo::test
