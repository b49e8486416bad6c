// A character's weapon sparks: the variation entry that names the character's parameter id (or
// the default entry) chooses the spark effect; the locus monitor keeps the spark, which a
// second event restarts instead of making another; without a monitor or a variation none starts.
#include "game/field/motion/chara_locus_spark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/search_list.h"
#include "game/battle/bullets/scaling_along_ground.h"
#include "game/chara/chara_param.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/locus_effect.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

LocusDefineRecord Variation(uint32_t charaParam, int32_t specific, int32_t spark) {
    LocusDefineRecord r{};
    r.values2to3[0] = static_cast<int32_t>(charaParam);
    r.values2to3[1] = specific;
    r.flag4 = 1;
    r.values6to7[0] = spark;
    return r;
}

class LocusSparkTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        varo::IAllocator* areas[varo::kAreaCount] = {};
        for (uint32_t id = 0; id < varo::kAreaCount; ++id) areas[id] = varo::GetAllocator(static_cast<uint8_t>(id));
        areas[CLocusMonitorComponent::kListArea] = &sparkMemory;
        varo::InstallAllocatorTable(areas);
        CompleteScalingAlongGroundClass();
        // A specific entry of another character before this character's and the default entry.
        rows = {Variation("other"_h, 7, 0x71), Variation("para_hero"_h, 3, 0x72), Variation(0, 0, 0x73)};
        Config()->m_loci.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        Config()->MarkLoaded(nullptr, 0);
        chara = MakeObject("spark_chara");
        ASSERT_NE(chara, nullptr);
    }
    void TearDown() override {
        Config()->m_loci.Clear();
        ObjectPhysicsFixture::TearDown();
    }
    GDSEffectLocusConfig* Config() { return data.Root().GetTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig); }
    CLocusMonitorComponent* AddMonitor() {
        return dynamic_cast<CLocusMonitorComponent*>(varo::CreateRegisteredObject(chara, 7, "CLocusMonitorComponent"_h));
    }

    varo::test::TestAllocator sparkMemory{"LOCUS_SPARK"};
    test::PlayDataRootFixture data;
    std::vector<LocusDefineRecord> rows;
    varo::CObject* chara = nullptr;
};

TEST_F(LocusSparkTest, TheCharactersVariationChoosesItsSpark) {
    uint32_t handle = 0;
    uint32_t nodes[2] = {};
    // Without a parameter the character's name is its id: the default entry.
    EXPECT_EQ(SelectLocusVariation(&handle, nodes, chara), &Config()->m_loci.Data()[2]);
    EXPECT_EQ(handle, chara->GetSearchHandle());
    EXPECT_EQ(nodes[0], static_cast<uint32_t>("trc00"_h));
    EXPECT_EQ(nodes[1], static_cast<uint32_t>("trc01"_h));
    CCharaParam* param = AddCharaParam(chara);
    ASSERT_NE(param, nullptr);
    param->m_charaId = "para_hero"_h;
    EXPECT_EQ(SelectLocusVariation(nullptr, nullptr, chara), &Config()->m_loci.Data()[1]);
    // Without the default entry another character finds none.
    param->m_charaId = "stranger"_h;
    Config()->m_loci.Init(rows.data(), 2);
    EXPECT_EQ(SelectLocusVariation(nullptr, nullptr, chara), nullptr);
    EXPECT_EQ(SelectLocusVariation(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(LocusSparkTest, TheMonitorKeepsOneSparkThatTheNextEventRestarts) {
    EXPECT_EQ(PlayLocusSpark(chara), nullptr);  // no monitor
    CLocusMonitorComponent* monitor = AddMonitor();
    ASSERT_NE(monitor, nullptr);
    varo::CObject* spark = PlayLocusSpark(chara);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(monitor->m_sparkHandle, spark->GetSearchHandle());
    EXPECT_EQ(std::strncmp(spark->GetName(), "spk_", 4), 0);
    EXPECT_EQ(spark->GetTag(), 5u);
    auto* creator = dynamic_cast<CSparkCreaterComponent*>(spark->FindProperty("CSparkCreaterComponent"_h, false));
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->GetPuts().putEffect.value, 0x73u);
    EXPECT_FLOAT_EQ(creator->GetPuts().lengthSpan, 0.2f);
    // The spark's two updates without a new event end it; an event between them keeps it.
    creator->Step(0.1f);
    EXPECT_EQ(PlayLocusSpark(chara), spark);
    creator->Step(0.1f);
    EXPECT_FALSE(spark->HasFlag(varo::kObjectPendingDelete));
    creator->Step(0.1f);
    EXPECT_TRUE(spark->HasFlag(varo::kObjectPendingDelete));
    varo::FlushPendingDeletes();
    // Gone: the next event makes a new one, under a new name.
    varo::CObject* next = PlayLocusSpark(chara);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(monitor->m_sparkHandle, next->GetSearchHandle());
    // Without a variation none is made.
    Config()->m_loci.Clear();
    next->RequestDelete();
    varo::FlushPendingDeletes();
    EXPECT_EQ(PlayLocusSpark(chara), nullptr);
}

}  // namespace
}  // namespace vesk
