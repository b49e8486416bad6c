// Motion sounds: one table for the four prefixes, sounds and motions by prefix, runs cut to their
// lists, models keyed by name with the base path they were read under, and the alias lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MotionSoundConfigTest, SoundsMotionsAndModelsOfEveryPrefix) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("CHARA_SOUND_LIST_BEG").Int(4);
    w.Entry("CHARA_SOUND").Int(1).Int(2);  // two values: flag 0
    w.Entry("EFFECT_SOUND").Int(7).Int(3);  // flag 1, second field 0
    w.Entry("MENU_SOUND").Int(8);
    w.Entry("STEFT_SOUND").Int(9).Int(5);
    w.Entry("CHARA_SOUND").Int(10);  // past the count
    w.Entry("CHARA_SOUND_LIST_END");
    w.Entry("MENU_MOTION_LIST_BEG").Int(3);
    w.Entry("CHARA_MOTION").Int(11).Int(99);
    w.Entry("CHARA_MOTION_REF_SOUND").Int(1).Int(9);  // cut to the 3 sounds from position 1
    w.Entry("MENU_MOTION").Int(12).Int(13).Int(14);
    w.Entry("MENU_MOTION_REF_SOUND").Int(-1).Int(2);  // outside: no run
    w.Entry("STEFT_MOTION").Int(15).Int(16);
    w.Entry("CHARA_MODEL_REF_MOTION").Int(0).Int(1);  // no model yet: refused
    w.Entry("SOUND_BASE_PATH").Str("sound/chara/");
    w.Entry("CHARA_MODEL_LIST_BEG").Int(3);
    w.Entry("CHARA_MODEL").Str("pc01").Hash("pc02");
    w.Entry("CHARA_MODEL_REF_MOTION").Int(0).Int(2);
    w.Entry("EFFECT_MODEL").Str("pc02");
    w.Entry("STEFT_MODEL").Str("");
    w.Entry("CHARA_MODEL_LIST_END");
    w.Entry("CHARA_MODEL_REF_MOTION").Int(0).Int(3);  // after the sort: no current model
    const std::vector<uint8_t> image = w.Build();
    GDSMotionSoundConfig table;
    ASSERT_TRUE(GDSMotionSoundConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                        static_cast<uint32_t>(image.size())));
    EXPECT_EQ(table.GetSoundAt(0)->value2, 2);
    EXPECT_EQ(table.GetSoundAt(0)->flag, 0);
    EXPECT_EQ(table.GetSoundAt(1)->value1, 7);
    EXPECT_EQ(table.GetSoundAt(1)->value2, 0);
    EXPECT_EQ(table.GetSoundAt(1)->flag, 1);
    EXPECT_EQ(table.GetSoundAt(3)->value1, 9);
    EXPECT_EQ(table.GetSoundAt(3)->flag, 0);
    const MotionSoundMotion* first = table.GetMotionAt(0);
    EXPECT_EQ(first->value2, 0);  // the plain motion reads one value
    EXPECT_EQ(first->firstSound, table.GetSoundAt(1));
    EXPECT_EQ(first->soundCount, 3);
    EXPECT_EQ(table.GetMotionAt(1)->value3, 14);
    EXPECT_EQ(table.GetMotionAt(1)->firstSound, nullptr);
    EXPECT_EQ(table.GetMotionAt(1)->soundCount, 0);
    EXPECT_EQ(table.GetMotionAt(2)->value2, 16);

    EXPECT_TRUE(table.m_models.IsSorted());
    const MotionSoundModel* pc01 = table.FindModel("pc01"_h);
    ASSERT_NE(pc01, nullptr);
    EXPECT_STREQ(pc01->basePath, "sound/chara/");
    EXPECT_EQ(pc01->alias, "pc02"_h);
    EXPECT_EQ(pc01->motionCount, 2);
    EXPECT_EQ(table.FindModelResolved("pc01"_h), table.FindModel("pc02"_h));
    EXPECT_NE(table.FindModel(0), nullptr);  // the empty name has hash 0
    char path[64];
    ASSERT_TRUE(GDSMotionSoundConfig::BuildRecordPath(pc01, path, sizeof path));
    EXPECT_STREQ(path, "sound/chara/pc01");
    table.Release();
    EXPECT_EQ(table.FindModel("pc01"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// One file per table object: a menu file in "MENU_" tags and a character file in "CHARA_" tags
// fill the same three lists of their own objects; a second opening starts a list again.
TEST(MotionSoundConfigTest, EachSlotObjectLoadsItsOwnPrefix) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    auto fileOf = [](const char* prefix, int32_t sound) {
        const std::string p = prefix;
        cfgw::Writer w;
        w.Entry(p + "SOUND_LIST_BEG").Int(2);
        w.Entry(p + "SOUND").Int(99);
        w.Entry(p + "SOUND_LIST_BEG").Int(1);  // starts the list again
        w.Entry(p + "SOUND").Int(sound);
        w.Entry(p + "SOUND_LIST_END");
        w.Entry(p + "MOTION_LIST_BEG").Int(1);
        w.Entry(p + "MOTION").Int(sound + 1);
        w.Entry(p + "MOTION_REF_SOUND").Int(0).Int(1);
        w.Entry(p + "MOTION_LIST_END");
        w.Entry(p + "MODEL_LIST_BEG").Int(1);
        w.Entry(p + "MODEL").Str("m");
        w.Entry(p + "MODEL_REF_MOTION").Int(0).Int(1);
        w.Entry(p + "MODEL_LIST_END");
        return w.Build();
    };
    const std::vector<uint8_t> menuImage = fileOf("MENU_", 30);
    const std::vector<uint8_t> charaImage = fileOf("CHARA_", 40);
    GDSMotionSoundConfig menu;
    GDSMotionSoundConfig chara;
    ASSERT_TRUE(GDSMotionSoundConfig::GetLoadCallback()(12, &menu, const_cast<uint8_t*>(menuImage.data()),
                                                        static_cast<uint32_t>(menuImage.size())));
    ASSERT_TRUE(GDSMotionSoundConfig::GetLoadCallback()(12, &chara, const_cast<uint8_t*>(charaImage.data()),
                                                        static_cast<uint32_t>(charaImage.size())));
    struct Case {
        GDSMotionSoundConfig* table;
        int32_t sound;
    };
    for (const Case& c : {Case{&menu, 30}, Case{&chara, 40}}) {
        ASSERT_NE(c.table->GetSoundAt(0), nullptr) << c.sound;
        EXPECT_EQ(c.table->GetSoundAt(0)->value1, c.sound);
        EXPECT_EQ(c.table->GetSoundAt(1), nullptr) << c.sound;  // the second opening's count
        EXPECT_EQ(c.table->GetMotionAt(0)->firstSound, c.table->GetSoundAt(0));
        const MotionSoundModel* model = c.table->FindModel("m"_h);
        ASSERT_NE(model, nullptr) << c.sound;
        EXPECT_EQ(model->motionCount, 1);
    }
    menu.Release();
    chara.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
