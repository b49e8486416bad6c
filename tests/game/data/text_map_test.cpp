// The text map table from files made by the configuration writer: key order and the key form,
// the voice cues (a number in a cue's place, an empty second cue, a record that ends early) and
// loads that are refused (a string table starting with a zero byte among them) or run out of
// memory.
#include "game/data/text_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/config/cfg_format.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kTextMapArea = 12;

class TextMapTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return LoadTextMap(&table, kTextMapArea, image.data(), static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTextMapArea}};
    std::vector<uint8_t> image;
    GDSTextMap table;
};

TEST_F(TextMapTest, CuesAndKeys) {
    cfgw::Writer w;
    w.Entry("TEXT_WASHA_MAP_BEGIN").Int(4);
    // text id, variant, speaker, talker flag, talker name, voice cue, facial, second cue
    w.Entry("TEXT_WASHA_MAP").Hash("T").Int(2).Hash("GUIDE").Int(1).Hash("NAME").Str("vo_a").Hash("SMILE").Str("vo_b");
    w.Entry("TEXT_WASHA_MAP").Hash("T").Int(1).Hash("GUIDE").Int(0).Hash("NAME").Str("vo_c").Int(0).Str("");
    w.Entry("TEXT_WASHA_MAP").Hash("U").Int(0).Hash("GUIDE").Int(0).Hash("NAME").Int(5).Int(0).Int(9);
    w.Entry("TEXT_WASHA_MAP").Hash("V").Int(0).Hash("GUIDE").Int(0).Hash("NAME").Str("mute");
    w.Entry("TEXT_WASHA_MAP_END");
    ASSERT_TRUE(Load(w));
    EXPECT_TRUE(table.m_records.IsSorted());

    const TextMapRecord* a = table.Find("T"_h, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextMapRecord::GetKey(*a), (uint64_t{"T"_h} << 32) | 2u);
    EXPECT_EQ(a->speakerCharaId, "GUIDE"_h);
    EXPECT_EQ(a->talkerFlag, 1);
    EXPECT_EQ(a->talkerNameId, "NAME"_h);
    EXPECT_STREQ(a->voiceCue, "vo_a");
    EXPECT_EQ(a->facialId, "SMILE"_h);
    EXPECT_STREQ(a->secondVoiceCue, "vo_b");
    // An empty second cue answers the first for both voice languages.
    const TextMapRecord* c = table.Find("T"_h, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->secondVoiceCue, c->voiceCue);
    // Numbers in the cues' places are skipped.
    const TextMapRecord* u = table.Find("U"_h, 0);
    EXPECT_EQ(u->voiceCue, nullptr);
    EXPECT_EQ(u->secondVoiceCue, nullptr);
    // A record that ends after its first cue: no facial expression, no second cue.
    const TextMapRecord* v = table.Find("V"_h, 0);
    EXPECT_STREQ(v->voiceCue, "mute");
    EXPECT_EQ(v->facialId, 0u);
    EXPECT_EQ(v->secondVoiceCue, nullptr);
    EXPECT_EQ(table.Find("T"_h, 3), nullptr);
    EXPECT_EQ(table.Find(0, 0), nullptr);

    EXPECT_EQ(alloc.LiveBlocks(), 2u);  // records and strings
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.Find("T"_h, 2), nullptr);
    ASSERT_TRUE(Load(w));  // loaded again
    EXPECT_NE(table.Find("T"_h, 2), nullptr);
}

TEST_F(TextMapTest, RefusedLoadsChangeNothing) {
    cfgw::Writer w;
    w.Entry("TEXT_WASHA_MAP_BEGIN").Int(1);
    w.Entry("TEXT_WASHA_MAP").Hash("T").Int(0).Hash("G").Int(0).Hash("N").Str("vo");
    image = w.Build();
    EXPECT_FALSE(LoadTextMap(nullptr, kTextMapArea, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(LoadTextMap(&table, 0, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(LoadTextMap(&table, kTextMapArea, image.data(), 0));
    alloc.FailAfter(0);
    EXPECT_FALSE(Load(w));
    alloc.SetFailing(false);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // A count too large for a block takes nothing.
    cfgw::Writer huge;
    huge.Entry("TEXT_WASHA_MAP_BEGIN").Int(0x7FFFFFFF);
    ASSERT_TRUE(Load(huge));
    EXPECT_EQ(table.m_records.m_pRecords, nullptr);
    table.Release();
    // A string table that starts with a zero byte is not copied, and the cues would point into
    // the file, which goes after the load: refused.
    image = w.Build();
    varo::CfgBinHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    image[header.stringTableOffset] = 0;
    EXPECT_FALSE(LoadTextMap(&table, kTextMapArea, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
