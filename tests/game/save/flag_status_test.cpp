// The flag part: its block and field layout, the limits of its sets, and the resets.
#include "game/save/flags/flag_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

// Pins down the bytes a flag part saves and the edges of its sets. SaveOf turns a part into a
// block and U32At reads words from it, so the layout test can walk the fields by offset. Other
// tests set flags at and just past a limit and check the neighbouring field for spill, or put a
// block through Load. The block carries the permanent flags; the temporary sets stay in the part
// and are cleared by Reset.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    // Copying the bytes avoids an unaligned read. The caller must keep at + 4 within the vector,
    // as nothing is checked here.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<uint8_t> SaveOf(CGDDFlagStatus& part) {
    std::vector<uint8_t> out(8192);
    uint32_t written = 0;
    EXPECT_TRUE(part.Save(out.data(), static_cast<uint32_t>(out.size()), written));
    out.resize(written);
    return out;
}

TEST(FlagStatusTest, NewPartSavesFifteenZeroFieldsInOneRecord) {
    CGDDFlagStatus part;
    const std::vector<uint8_t> block = SaveOf(part);
    // The fields hold 3272 bytes, their 8-byte headers add 120 and the two record marks 16, making
    // 3408; head, length and tail words add 12.
    ASSERT_EQ(block.size(), 3420u);
    EXPECT_EQ(U32At(block, 4), 3408u);
    EXPECT_EQ(U32At(block, 8), varo::CalcNameHash("m_Permanent"));
    // A record mark is shaped like a field header, a name hash and a word, but the word has a tag
    // in its top byte instead of a size.
    EXPECT_EQ(U32At(block, 12), 1u << 24);  // RecordBegin
    const struct {
        const char* name;
        uint32_t size;
    } fields[] = {
        {"m_globalBitFlag", 320},        {"m_globalByteFlag", 640},    {"m_globalTBoxFlag", 384},
        {"m_globalRepopTBoxFlag", 384},  {"m_globalItemGetFlag", 104}, {"m_globalItemNewFlag", 104},
        {"m_globalSkillLearnFlag", 32},  {"m_globalSkillNewFlag", 32}, {"m_globalIntFlag", 256},
        {"m_globalMapGimmickFlag", 640}, {"m_globalMapDoorFlag", 16},  {"m_globalNewFlag", 200},
        {"m_globalLeafBookFlag", 80},    {"m_globalEquipDevFlag", 64}, {"m_globalArmyBattleFlag", 16}};
    size_t at = 16;
    for (const auto& f : fields) {
        EXPECT_EQ(U32At(block, at), varo::CalcNameHash(f.name)) << f.name;
        EXPECT_EQ(U32At(block, at + 4), f.size) << f.name;
        for (uint32_t i = 0; i < f.size; ++i) ASSERT_EQ(block[at + 8 + i], 0) << f.name;
        at += 8 + f.size;
    }
    EXPECT_EQ(U32At(block, at + 4), 2u << 24);  // RecordEnd
}

TEST(FlagStatusTest, SetsStopAtTheirLimitsAndKeepSpareBitsClear) {
    CGDDFlagStatus part;
    CGDDFlagStatus::PERMANENT& p = part.m_Permanent;
    // The set has 320 * 8 = 2560 bits, so 2559 is the last index, the top bit of byte 319.
    p.m_globalBitFlag.Set(2559);
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&p);
    EXPECT_EQ(record[319], 0x80);  // bit 63 of word 39
    // Without the limit, bit 2560 would be the lowest bit of the next field, m_globalByteFlag.
    p.m_globalBitFlag.Set(2560);
    p.m_globalBitFlag.Assign(2600, 1);
    EXPECT_EQ(p.m_globalByteFlag[0], 0);
    EXPECT_FALSE(p.m_globalBitFlag.Test(2560));

    // The storage has room for 832 bits but the limit is 800. Bit 790 is bit 22 of word 12, so the
    // ten accepted bits fill 22 to 31.
    for (uint32_t i = 790; i < 832; ++i) p.m_globalItemGetFlag.Set(i);
    EXPECT_EQ(p.m_globalItemGetFlag.words[12], 0xFFC00000ull);  // bits 790..799; 800.. stay clear
    EXPECT_TRUE(p.m_globalItemGetFlag.Test(799));
    EXPECT_EQ(p.m_globalItemNewFlag.words[0], 0u);

    p.m_globalBitFlag.Assign(5, 0x100);  // low byte zero: clears
    EXPECT_FALSE(p.m_globalBitFlag.Test(5));
    part.AssignTBoxFlag(3071, 1);
    part.AssignTBoxFlag(3072, 1);
    EXPECT_TRUE(part.TestTBoxFlag(3071));
    EXPECT_FALSE(part.TestTBoxFlag(3072));
    EXPECT_EQ(p.m_globalRepopTBoxFlag.words[0], 0u);
    part.SetIntFlag(64, 7);
    EXPECT_EQ(part.GetIntFlag(64), 0);
    EXPECT_EQ(p.m_globalMapGimmickFlag[0], 0);
}

TEST(FlagStatusTest, ResetAndLoadLeaveTheTemporarySetsClear) {
    CGDDFlagStatus source;
    source.m_Permanent.m_globalBitFlag.Set(10);
    source.m_Permanent.m_globalIntFlag[3] = -5;
    const std::vector<uint8_t> block = SaveOf(source);

    CGDDFlagStatus part;
    part.m_tempBitFlag.Set(1);
    part.m_tempMapByteFlag[2] = 3;
    part.m_tempMissionBitFlag.Set(4);
    // Clears the map set; the other two temporary sets last until Reset.
    part.ClearTempMapFlags();
    EXPECT_TRUE(part.m_tempBitFlag.Test(1));
    EXPECT_TRUE(part.m_tempMissionBitFlag.Test(4));
    EXPECT_EQ(part.m_tempMapByteFlag[2], 0);

    part.Reset();
    uint32_t used = 0;
    ASSERT_TRUE(part.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_TRUE(part.m_Permanent.m_globalBitFlag.Test(10));
    EXPECT_EQ(part.m_Permanent.m_globalIntFlag[3], -5);
    EXPECT_FALSE(part.m_tempBitFlag.Test(1));
    EXPECT_FALSE(part.m_tempMissionBitFlag.Test(4));
}

TEST(FlagStatusTest, FieldOfAnotherSizeLoadsAsFarAsBothAllow) {
    // A save whose item-get set was 64 bits wider: the stored bytes fill the field and the rest
    // is skipped; the next field is read normally.
    std::vector<uint8_t> payload;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(varo::CalcNameHash("m_Permanent"));
    u32(1u << 24);
    u32(varo::CalcNameHash("m_globalItemGetFlag"));
    u32(112);
    for (int i = 0; i < 112; ++i) payload.push_back(0xFF);
    // The fields between these two are absent, so the loader must find this one by its name hash.
    u32(varo::CalcNameHash("m_globalArmyBattleFlag"));
    u32(16);
    payload.push_back(0x01);
    for (int i = 1; i < 16; ++i) payload.push_back(0);
    u32(varo::CalcNameHash("m_Permanent"));
    u32(2u << 24);
    std::vector<uint8_t> block = {0xEE, 0xFF, 0x02, 0x10};
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(n >> (8 * i)));
    block.insert(block.end(), payload.begin(), payload.end());
    block.insert(block.end(), {0xFF, 0xEF, 0x02, 0x10});

    CGDDFlagStatus part;
    uint32_t used = 0;
    ASSERT_TRUE(part.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_TRUE(part.m_Permanent.m_globalItemGetFlag.Test(799));
    // Word 12 starts at bit 768, so its low 32 bits are valid. The stored bytes fill the upper
    // half as well, and the load has to clear it.
    EXPECT_EQ(part.m_Permanent.m_globalItemGetFlag.words[12], 0xFFFFFFFFull);  // bits 800.. cleared
    EXPECT_EQ(part.m_Permanent.m_globalItemNewFlag.words[0], 0u);
    EXPECT_TRUE(part.m_Permanent.m_globalArmyBattleFlag.Test(0));
}

}  // namespace
}  // namespace vesk
