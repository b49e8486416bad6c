// Effect and sound tables: the "Default" marking (also past 255 entries), references taken and
// dropped per define, lazy kind definitions, position caches across reloads, loci matched by any
// key, and the path builders.
#include "game/data/effect_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"

namespace vesk {
namespace {

struct RecordingEffects : varo::IEffectController {
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        taken.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { dropped.push_back(effectId); }
    std::vector<uint32_t> taken, dropped;
};

TEST(EffChrAlwaysTest, DefaultDefineIsMarkedOncePerEntry) {
    std::vector<EffChrAlwaysEntry> many(300, EffChrAlwaysEntry{});
    EffChrAlwaysEntry other[1] = {{5, 0, 1, 0, 0, nullptr, nullptr}};
    EffChrAlwaysDefine defines[2] = {{varo::ConstCrc32("Default"), many.data(), 300}, {7, other, 1}};
    TRecordList<EffChrAlwaysDefine> staged;
    staged.Init(defines, 2);
    GDSEffChrAlways table;
    table.AdoptLoadedLists(staged);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.GetDefaultDefine(), &defines[0]);
    EXPECT_EQ(many[0].value2, 128u);
    EXPECT_EQ(many[299].value2, 128u);
    EXPECT_EQ(other[0].value2, 1u);
    EXPECT_EQ(table.FindDefine(7), &defines[1]);
    table.Release();
    EXPECT_EQ(table.GetDefaultDefine(), nullptr);

    EffChrAlwaysDefine none[1] = {{8, other, 1}};
    staged.Init(none, 1);
    table.AdoptLoadedLists(staged);
    EXPECT_EQ(table.GetDefaultDefine(), nullptr);
}

TEST(EffChrAlwaysTest, ReferencesAndKindDefinitions) {
    RecordingEffects recorder;
    const varo::EFFECT_MANAGER_STARTUP startup{&recorder, nullptr};
    varo::SetEffectManagerStartup(&startup);
    varo::StartEffectManager(1, 1, 1);
    EffChrAlwaysEntry entries[2] = {{11, 0, 0, 3, 0, nullptr, nullptr}, {12, 0, 0, 0, 4, nullptr, nullptr}};
    EffChrAlwaysDefine define{1, entries, 2};
    GDSEffChrAlways::RequestDefineEffects(&define);
    GDSEffChrAlways::ReleaseDefineEffects(&define);
    EXPECT_EQ(recorder.taken, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(recorder.dropped, (std::vector<uint32_t>{11, 12}));
    varo::StopEffectManager();
    varo::SetEffectManagerStartup(nullptr);

    CmdEffPosKindDef posKinds[1] = {{3, {}}};
    GDSCmdEffConfig effects;
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entries[0], &effects), nullptr);  // not loaded: looked up again
    effects.m_posKinds.Init(posKinds, 1);
    effects.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entries[0], &effects), &posKinds[0]);
    EXPECT_EQ(GDSEffChrAlways::GetPosKindDef(&entries[0], nullptr), &posKinds[0]);  // cached
    EXPECT_EQ(GDSEffChrAlways::GetSclKindDef(&entries[0], &effects), nullptr);  // kind id 0
    EXPECT_EQ(GDSEffChrAlways::GetSclKindDef(&entries[1], &effects), nullptr);
    effects.Release();
}

TEST(EffectConfigTest, PositionCachesResolveAgainAfterAReload) {
    EffectDefineRecord first[2] = {{4, 40}, {6, 60}};
    EffectDefineRecord second[1] = {{6, 61}};
    GDSEffectConfig table;
    GDSEffectConfig::Lists lists;
    lists.defines.Init(first, 2);
    table.AdoptLoadedLists(lists, "eff/", "abc\0def", 8, "event/");
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EffectPositionCache cache{6, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EXPECT_EQ(cache.position, 1);
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EffectPositionCache missing{5, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&missing), nullptr);
    EXPECT_EQ(missing.resolved, 0);

    const int32_t offsets[3] = {4, -1, 8};
    EXPECT_STREQ(table.GetTextAt(&offsets[0]), "def");
    EXPECT_EQ(table.GetTextAt(&offsets[1]), nullptr);
    EXPECT_EQ(table.GetTextAt(&offsets[2]), nullptr);
    char path[48];
    ASSERT_TRUE(table.BuildEventEffectPath(path, sizeof(path), "ev01"));
    EXPECT_STREQ(path, "event/ev01/ev01_eff.mevbin");
    EXPECT_FALSE(table.BuildEffectPath(path, sizeof(path), nullptr));

    table.Release();
    lists.defines.Init(second, 1);
    table.AdoptLoadedLists(lists, nullptr, nullptr, 0, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindCachedEffect(&cache), &second[0]);  // not position 1 of the old load
    EXPECT_EQ(cache.position, 0);
    table.Release();
}

TEST(EffMapEnvTest, CachedPositionsMissOnceAfterEachInstall) {
    EnvChaseRecord chases[2] = {{3}, {9}};
    TRecordList<EnvChaseRecord> staged;
    staged.Init(chases, 2);
    GDSEffMapEnv table;
    table.AdoptLoadedLists(staged);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    uint16_t generation = 0;
    int32_t position = -1;
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 9), &chases[1]);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 3), &chases[1]);  // the cache answers
    EnvChaseRecord reloaded[1] = {{3}};
    staged.Init(reloaded, 1);
    table.AdoptLoadedLists(staged);
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 3), &reloaded[0]);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 7), &reloaded[0]);
    table.Release();
}

TEST(EffectLocusTest, AnyKeyMatchesWithItsFlags) {
    LocusDefineRecord loci[2] = {{{1, 2, 3}}, {{4, 5, 6}}};
    TRecordList<LocusDefineRecord> staged;
    staged.Init(loci, 2);
    TRecordList<PendingRecord> system;
    GDSEffectLocusConfig table;
    table.AdoptLoadedLists(staged, system);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    bool matched[3] = {true, true, true};
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 9, 9, 6), &loci[1]);
    EXPECT_FALSE(matched[0]);
    EXPECT_FALSE(matched[1]);
    EXPECT_TRUE(matched[2]);
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 1, 2, 0), &loci[0]);
    EXPECT_TRUE(matched[0] && matched[1] && !matched[2]);
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 7, 7, 7), nullptr);
    EXPECT_FALSE(matched[0] || matched[1] || matched[2]);
    table.Release();
}

}  // namespace
}  // namespace vesk
