// The effect textures the battle manager holds for the field scene: one reference to each
// texture of the effect table (never two to the same texture, a full hold keeping what it has),
// given back once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/registration.h"
#include "engine/render/res_texture.h"
#include "game/battle/battle_manager.h"
#include "game/data/config_table.h"
#include "game/data/effects/effect_define_config.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// A texture list of the test's own as the current one, so the requests have somewhere to go.
class BtlEffectTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(textures.CreateResourceList(20, 128));
        previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    }
    void TearDown() override { varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous); }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 20, 24, 36}};
    varo::TResList<varo::CResTexture> textures;
    varo::TResList<varo::CResTexture>* previous = nullptr;
};

void AdoptBtlEffectTextures(GDSEffectConfig& table, EffectTextureRecord* records, uint32_t count) {
    GDSEffectConfig::Lists lists;
    lists.textures.Init(records, count);
    table.AdoptLoadedLists(lists, "eff/", "", 1, "event/");
    table.MarkLoaded(&ReleaseListOwningTable, 0);
}

TEST_F(BtlEffectTexturesTest, EachEffectTextureIsHeldOnceAndGivenBack) {
    EffectTextureRecord records[4] = {};
    records[0] = {"#/effect/tex/fire.q7tx", 1, 0};
    records[1] = {"#/effect/tex/spark.q7tx", 2, 0};
    records[2] = {"#/effect/tex/fire.q7tx", 3, 0};  // a second record of the same file
    records[3] = {nullptr, 4, 0};  // no name: nothing requested
    GDSEffectConfig table;
    AdoptBtlEffectTextures(table, records, 4);

    auto battle = std::make_unique<CBattleManager>();
    const BTL_EFFECT_TEXTURES& held = battle->m_effectTextures;
    EXPECT_EQ(battle->PreloadEffectTextures(&table), 2u);
    ASSERT_EQ(held.count, 2u);
    for (uint32_t i = 0; i < held.count; ++i) EXPECT_EQ(held.textures[i]->GetRefCount(), 1u) << i;
    // Holding again (a field start without an end between) takes no second reference.
    EXPECT_EQ(battle->PreloadEffectTextures(&table), 0u);
    EXPECT_EQ(held.textures[0]->GetRefCount(), 1u);

    varo::CResTexture* fire = held.textures[0];
    battle->ReleaseEffectTextures();
    EXPECT_EQ(held.count, 0u);
    EXPECT_EQ(fire->GetRefCount(), 0u);
    battle->ReleaseEffectTextures();  // nothing held: nothing given back twice
    EXPECT_EQ(fire->GetRefCount(), 0u);

    GDSEffectConfig unloaded;
    EXPECT_EQ(battle->PreloadEffectTextures(&unloaded), 0u);
    EXPECT_EQ(battle->PreloadEffectTextures(nullptr), 0u);
}

TEST_F(BtlEffectTexturesTest, AFullHoldReportsTheRestAndKeepsWhatItHolds) {
    constexpr uint32_t kCount = BTL_EFFECT_TEXTURES::kCapacity + 2;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kCount; ++i) names.push_back("#/effect/tex/full_" + std::to_string(i) + ".q7tx");
    std::vector<EffectTextureRecord> records(kCount);
    for (uint32_t i = 0; i < kCount; ++i) records[i] = {names[i].c_str(), i + 1, 0};
    GDSEffectConfig table;
    AdoptBtlEffectTextures(table, records.data(), kCount);

    auto battle = std::make_unique<CBattleManager>();
    const BTL_EFFECT_TEXTURES& held = battle->m_effectTextures;
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(battle->PreloadEffectTextures(&table), BTL_EFFECT_TEXTURES::kCapacity);
    EXPECT_GT(varo::GetBadDataReportCount(), reports);
    EXPECT_EQ(held.count, BTL_EFFECT_TEXTURES::kCapacity);
    EXPECT_EQ(held.textures[BTL_EFFECT_TEXTURES::kCapacity - 1]->GetRefCount(), 1u);
    battle->ReleaseEffectTextures();
}

}  // namespace
}  // namespace vesk
