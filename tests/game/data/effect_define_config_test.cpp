// The effect definition table: position caches across reloads, the path builders and the file
// read back (definitions, groups, character effects with motions, ground attributes, textures,
// colour animations with keys in place or in a block), bad entries refused and every block
// given back.
#include "game/data/effects/effect_define_config.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The first test adopts lists from local arrays to check caches, text offsets and paths; the
// others load written files through the callback. EffectFileOf writes one file with every kind of
// list, mixing good entries with ones that are refused or incomplete, and ColorKeys adds its
// colour curves. The fixture maps both the table's area and the work area to one heap, so a block
// left behind by either shows up when a test ends.
TEST(EffectConfigTest, PositionCachesResolveAgainAfterAReload) {
    // Zeroed first, so only the ids that the lookup needs have to be set.
    EffectDefineRecord first[2] = {};
    first[0].id = 4;
    first[1].id = 6;
    EffectDefineRecord second[1] = {};
    second[0].id = 6;
    GDSEffectConfig table;
    GDSEffectConfig::Lists lists;
    lists.defines.Init(first, 2);
    // Eight bytes with both terminators, so offset 4 reads "def" while offset 8 is already
    // outside.
    table.AdoptLoadedLists(lists, "eff/", "abc\0def", 8, "event/");
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EffectPositionCache cache{6, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EXPECT_EQ(cache.position, 1);
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EffectPositionCache missing{5, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&missing), nullptr);
    // Still unresolved: a miss is not stored as a position.
    EXPECT_EQ(missing.resolved, 0);

    const int32_t offsets[3] = {4, -1, 8};
    EXPECT_STREQ(table.GetTextAt(&offsets[0]), "def");
    EXPECT_EQ(table.GetTextAt(&offsets[1]), nullptr);
    EXPECT_EQ(table.GetTextAt(&offsets[2]), nullptr);
    char path[48];
    ASSERT_TRUE(table.BuildEventEffectPath(path, sizeof(path), "ev01"));
    EXPECT_STREQ(path, "event/ev01/ev01_eff.mevbin");
    EXPECT_FALSE(table.BuildEffectPath(path, sizeof(path), nullptr));

    // The old lists must go before new ones are adopted; the cache is left untouched on purpose
    // and still says position 1, which the new list of one record does not have.
    table.Release();
    lists.defines.Init(second, 1);
    table.AdoptLoadedLists(lists, nullptr, nullptr, 0, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindCachedEffect(&cache), &second[0]);  // not position 1 of the old load
    EXPECT_EQ(cache.position, 0);
    table.Release();
}

constexpr uint8_t kEffectDefineArea = 12;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

class EffectFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSEffectConfig::GetLoadCallback()(kEffectDefineArea, &table, image.data(),
                                                  static_cast<uint32_t>(image.size()));
    }
    // Index records are set up before the load and reset only after the table has been released.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);  // the work area's key arrays included
        ResetSortIndexRecords();
    }
    ManagedHeap alloc;
    // The load also takes blocks from the work area, so that id needs an allocator too; sharing
    // one heap lets a single count cover both.
    varo::test::AllocatorTableScope scope{&alloc, {kEffectDefineArea, GDSEffectConfig::kWorkAreaId}};
    std::vector<uint8_t> image;
    GDSEffectConfig table;
};

// Colour keys i = 0..n-1: time i, colour (i, i + 1, i + 2, 1).
void ColorKeys(cfgw::Writer& w, int32_t id, int32_t n, int32_t announced) {
    w.Entry("EFF_COLOR_ANIM_DEF_PARAM").Int(id);
    w.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG").Int(announced);
    for (int32_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        w.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA").Float(f).Float(f).Float(f + 1).Float(f + 2).Float(1);
    }
    w.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END");
}

// Without a base path the list is still opened and closed, but left empty.
cfgw::Writer EffectFileOf(bool withBasePath) {
    cfgw::Writer w;
    w.Entry("EFFECT_DEFINE_BASE_PATH_LIST_BEG");
    if (withBasePath) w.Entry("EFFECT_DEFINE_BASE_PATH").Str("fx/");
    w.Entry("EFFECT_DEFINE_BASE_PATH_LIST_END");
    w.Entry("EFFECT_DEFINE_INFO_LIST_BEG").Int(2);
    // The 40 characters of the last name are more than the record holds; 31 of them are read back.
    w.Entry("EFFECT_DEFINE_INFO").Int(30).Str("fire.eff").Int(3).Int(4).Int(5).Str(std::string(40, 's'));
    w.Entry("EFFECT_DEFINE_INFO").Int(10).Str("ice.eff").Int(-1).Int(0).Int(7).Int(6);  // not a string
    w.Entry("EFFECT_DEFINE_INFO").Int(50).Str("late.eff");  // past the count: refused
    w.Entry("EFFECT_DEFINE_INFO_LIST_END");
    w.Entry("EFF_GROUP_DEF_PARAM_LIST_BEG").Int(2);
    // The values that follow belong to the definition most recently opened, so the order of these
    // entries matters.
    w.Entry("EFF_GROUP_DEF_PARAM").Int(7);
    w.Entry("EFF_GROUP_DEF_PARAM_DATA_LIST_BEG").Int(2);
    for (int32_t v : {70, 71, 72}) w.Entry("EFF_GROUP_DEF_PARAM_DATA").Int(v);  // the third past the count
    w.Entry("EFF_GROUP_DEF_PARAM_DATA_LIST_END");
    w.Entry("EFF_GROUP_DEF_PARAM").Int(5);
    w.Entry("EFF_GROUP_DEF_PARAM_DATA").Int(50);  // no values opened: refused
    w.Entry("EFF_GROUP_DEF_PARAM_LIST_END");
    w.Entry("EFF_CHR_DEF_BASE_PATH").Str("chr/");
    w.Entry("EFF_CHR_DEF_PARAM_LIST_BEG").Int(3);
    w.Entry("EFF_CHR_DEF_PARAM_MOT_DATA").Int(1);  // no motion yet: refused
    // The stored hash is taken from the name with "mdl_" in front, here "mdl_pc001".
    w.Entry("EFF_CHR_DEF_PARAM").Int(40).Int(0).Str("pc001");
    w.Entry("EFF_CHR_DEF_PARAM_MOT_LIST_BEG").Int(2);
    // 0x105 reads back as 5: only the low byte is kept.
    w.Entry("EFF_CHR_DEF_PARAM_MOT").Int(0x105);
    w.Entry("EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG").Int(1);
    w.Entry("EFF_CHR_DEF_PARAM_MOT_DATA").Int(11);
    w.Entry("EFF_CHR_DEF_PARAM_MOT_DATA").Int(12);  // past the count: refused
    w.Entry("EFF_CHR_DEF_PARAM_MOT").Int(6);
    w.Entry("EFF_CHR_DEF_PARAM_MOT").Int(7);  // past the motion count: refused
    w.Entry("EFF_CHR_DEF_PARAM_MOT_LIST_END");
    w.Entry("EFF_CHR_DEF_PARAM").Int(20);  // one value: hash 0
    w.Entry("EFF_CHR_DEF_PARAM").Int(60).Int(0).Str("");  // an empty name: hash 0, offset kept
    w.Entry("EFF_CHR_DEF_PARAM_LIST_END");
    // Two records are enough for three entries, because the one without values uses none up.
    w.Entry("EFF_GROUND_ATR_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("EFF_GROUND_ATR_DEF_INFO").Int(1).Int(2).Int(3).Int(4).Int(5).Int(6);
    w.Entry("EFF_GROUND_ATR_DEF_INFO").CountByte(0);  // no values: taken, nothing read
    w.Entry("EFF_GROUND_ATR_DEF_INFO").Int(9).Int(8);
    w.Entry("EFF_GROUND_ATR_DEF_INFO_LIST_END");
    w.Entry("EFF_TEX_DEF_INFO_LIST_BEG").Int(3);
    w.Entry("EFF_TEX_DEF_INFO").Int(5).Str("b.tex").Int(1);
    w.Entry("EFF_TEX_DEF_INFO").Int(2).Str("a.tex");
    w.Entry("EFF_TEX_DEF_INFO").Int(5).Str("c.tex").Int(3);  // the same id again: the first is found
    w.Entry("EFF_TEX_DEF_INFO_LIST_END");
    w.Entry("EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG").Int(4);
    // Eleven keys are the most this file shows held inside the record; the next curve has twelve
    // and goes to a block.
    ColorKeys(w, 3, 11, 11);
    ColorKeys(w, 1, 12, 12);
    // Three keys announced and none given: the curve ends with count 0, not 3.
    ColorKeys(w, 2, 0, 3);
    ColorKeys(w, 4, 3, 2);  // the third key is past the count
    w.Entry("EFF_COLOR_ANIM_DEF_PARAM_LIST_END");
    return w;
}

TEST_F(EffectFile, EveryListReadBack) {
    ASSERT_TRUE(Load(EffectFileOf(true)));
    const EffectDefineRecord* fire = table.FindEffectFile(30);
    ASSERT_NE(fire, nullptr);
    // The file gives 30 before 10.
    EXPECT_EQ(table.m_files.Data()[0].id, 10u);  // sorted at its end
    EXPECT_STREQ(fire->fileName, "fire.eff");
    EXPECT_EQ(fire->values[2], 5);
    EXPECT_EQ(std::string(fire->secondName), std::string(31, 's'));
    EXPECT_STREQ(table.FindEffectFile(10)->secondName, "");
    EXPECT_EQ(table.FindEffectFile(50), nullptr);
    EXPECT_EQ(table.m_defines.GetCount(), 2u);  // the second list: allocated with the first
    char path[64];
    ASSERT_TRUE(table.BuildEffectFilePath(path, sizeof(path), 30));
    // The base path of the file joined with the name of definition 30.
    EXPECT_STREQ(path, "fx/fire.eff");
    // Event paths start from the character base path, not from "fx/".
    ASSERT_TRUE(table.BuildEventEffectPath(path, sizeof(path), "pc001"));
    EXPECT_STREQ(path, "chr/pc001/pc001_eff.mevbin");

    const EffectGroupRecord* group = table.FindGroup(7);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->data.count, 2);
    EXPECT_EQ(group->data.values[1], 71u);
    // The refused value left group 5 itself in the table, with no values.
    EXPECT_EQ(table.FindGroup(5)->data.values, nullptr);

    const EffectCharaRecord* chara = table.FindChara(40);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->modelNameHash, varo::CalcNameHash("mdl_pc001"));
    EXPECT_NE(chara->modelNameOffset, 0u);
    ASSERT_EQ(chara->motionCount, 2);
    EXPECT_EQ(chara->motions[0].value1, 5u);
    ASSERT_EQ(chara->motions[0].data.count, 1);
    EXPECT_EQ(chara->motions[0].data.values[0], 11u);
    EXPECT_EQ(chara->motions[1].value1, 6u);
    EXPECT_EQ(table.FindChara(20)->modelNameHash, 0u);
    EXPECT_EQ(table.FindChara(60)->modelNameHash, 0u);

    // Ground attributes are read by position rather than by id, so the bounds are checked on both
    // sides below.
    ASSERT_NE(table.GetGroundAttributeAt(1), nullptr);
    EXPECT_EQ(table.GetGroundAttributeAt(0)->values[5], 6);
    EXPECT_EQ(table.GetGroundAttributeAt(1)->values[0], 9);  // file order; the empty entry took nothing
    EXPECT_EQ(table.GetGroundAttributeAt(2), nullptr);
    EXPECT_EQ(table.GetGroundAttributeAt(-1), nullptr);
    EXPECT_STREQ(table.FindTexture(5)->name, "b.tex");
    // The entry stopped after its name, and the value it lacks reads as 0.
    EXPECT_EQ(table.FindTexture(2)->value3, 0);

    struct CurveCase {
        uint32_t id;
        uint32_t count;
        bool inPlace;
    };
    for (const CurveCase& c :
         {CurveCase{3, 11, true}, CurveCase{1, 12, false}, CurveCase{2, 0, true}, CurveCase{4, 2, true}}) {
        const EffectColorAnimRecord* anim = table.FindColorAnim(c.id);
        ASSERT_NE(anim, nullptr) << c.id;
        EXPECT_EQ(anim->curve.count, c.count) << c.id;
        EXPECT_EQ(anim->curve.inPlace != 0, c.inPlace) << c.id;
        // The key times gathered while loading must not stay attached to the finished record.
        EXPECT_EQ(anim->keyTimes, nullptr) << c.id;
        // The count is unsigned, so 0 - 1 would wrap to a huge index in the checks below.
        if (c.count == 0) continue;
        const uint32_t last = c.count - 1;
        EXPECT_EQ(anim->curve.GetTimes()[last], static_cast<float>(last)) << c.id;
        // Colours lie flat, four floats to a key: for eleven keys the last is key 10, index 42 is
        // its third component, and the value is 12.
        EXPECT_EQ(anim->curve.GetColors()[last * 4 + 2], static_cast<float>(last + 2)) << c.id;
        EXPECT_EQ(anim->curve.GetColors()[last * 4 + 3], 1.0f) << c.id;
    }
    EXPECT_EQ(table.m_colorAnims.Data()[0].id, 1u);  // sorted: the curves held in place moved with them
    // Id 3 was first in the file and is third after the sort, so its times must be reached from
    // where the record lies now, not through an address taken before the move.
    EXPECT_EQ(table.FindColorAnim(3)->curve.GetTimes()[10], 10.0f);
}

TEST_F(EffectFile, BasePathDefaultsAndCurveBytes) {
    ASSERT_TRUE(Load(EffectFileOf(false)));
    ASSERT_NE(table.m_pEffectPath, nullptr);
    // With no base path given, the pointer is set to the start of the string table instead of
    // staying null.
    EXPECT_EQ(table.m_pEffectPath, table.m_pStringTable);  // offset 0 of the copy
    table.Release();
    // Keys are counted at 20 bytes each whether they are held in place or in a block.
    auto sizeWith = [&](int32_t keys) {
        cfgw::Writer w;
        w.Entry("EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG").Int(1);
        ColorKeys(w, 1, keys, keys);
        EXPECT_TRUE(Load(w));
        const uint32_t size = table.GetDataSize();
        table.Release();
        return size;
    };
    // Taking away the size without keys leaves only the bytes of the keys.
    const uint32_t none = sizeWith(0);
    // A key is one time and four colour floats, 5 * 4 = 20 bytes, so 11 keys make 220 and 12 make
    // 240.
    EXPECT_EQ(sizeWith(11) - none, 220u);
    EXPECT_EQ(sizeWith(12) - none, 240u);
}

TEST_F(EffectFile, UnclosedKeysAndBadFilesGiveEveryBlockBack) {
    cfgw::Writer open = EffectFileOf(true);
    // The colour list had already been closed; it is opened again here and left without an end.
    open.Entry("EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG").Int(1);
    open.Entry("EFF_COLOR_ANIM_DEF_PARAM").Int(8);
    open.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG").Int(2);
    open.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG").Int(3);  // opened again: the first arrays go back
    open.Entry("EFF_COLOR_ANIM_DEF_PARAM_DATA").Float(1).Float(1).Float(1).Float(1).Float(1);
    ASSERT_TRUE(Load(open));  // the keys never closed: the load gives the arrays back
    // Keys reach the curve only when their list is closed, so the one key written above is not
    // counted.
    EXPECT_EQ(table.FindColorAnim(8)->curve.count, 0u);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    const cfgw::Writer w = EffectFileOf(true);
    cfgw::Knobs cut;
    cut.truncateAt = w.Build().size() - 3;
    // Losing three bytes at the end refuses the whole file, including the lists that were read
    // completely.
    EXPECT_FALSE(Load(w, cut));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk
