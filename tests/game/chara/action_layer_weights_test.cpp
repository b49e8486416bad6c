// The layer weight rules of the permanent extra motions on a real animation player: the table's
// names, the position blend and its edges, the timer blend, the status switches, the core cycle
// that waits for its layer to finish, the battle phase choice, and that no rule writes a track
// past the set's motion count.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/model/anime/play_anime.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_services_miasma.h"
#include "game/chara/action/action_layer_weights.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/chara/chara_parts_param.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kLayerTestArea = 14;

class ActionLayerWeightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kLayerTestArea, 4, 32));
        uint32_t handle = 0;
        ASSERT_NE(varo::FindOrAddPlayAnime(&varo::GetPlayAnimeLists().players, &handle, "layer_chara"_h), 0u);
        player = varo::GetPlayAnime(&varo::GetPlayAnimeLists().players, handle);
        ASSERT_NE(player, nullptr);
        // Nine layers play, one more than any set may use, at their start weights.
        for (uint32_t i = 0; i < 9; ++i) {
            uint32_t entry = 0;
            player->Play(&entry, 0x100 + i, 0, static_cast<uint8_t>(kActLayerFirstTrack + i), 0, 0);
            ASSERT_NE(entry, 0u);
            Layer(i)->m_weight = i == 0 ? 1.0f : 0.0f;
            Layer(i)->m_startFrame = 2;
            Layer(i)->m_frame = 10.0f;
        }
    }
    void TearDown() override { varo::ReleasePlayAnimeLists(); }

    varo::PLAY_MANAGE_INFO* Layer(uint32_t i) const {
        return player->FindEntryOn(static_cast<uint8_t>(kActLayerFirstTrack + i), 0);
    }
    static ACT_MULTI_MOT_INFO Set(uint8_t count) {
        ACT_MULTI_MOT_INFO info{};
        info.count = count;
        return info;
    }
    bool Run(const char* rule, uint8_t count) {
        const LayerWeightHandler handler = FindLayerWeightHandler(varo::CalcNameHash(rule));
        EXPECT_NE(handler, nullptr) << rule;
        const ACT_MULTI_MOT_INFO info = Set(count);
        return handler != nullptr && handler(&info, player, &param);
    }
    void ExpectWeights(std::initializer_list<float> weights) const {
        uint32_t i = 0;
        for (float w : weights) {
            EXPECT_FLOAT_EQ(Layer(i)->m_weight, w) << "layer " << i;
            ++i;
        }
    }
    void SetStatus(uint32_t bit, bool on) {
        const uint32_t mask = 1u << (bit % 32);
        param.m_stateFlags[bit / 32] = on ? (param.m_stateFlags[bit / 32] | mask) : (param.m_stateFlags[bit / 32] & ~mask);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kLayerTestArea}};
    varo::gmdCObjPlayAnime* player = nullptr;
    CCharaActParam param;
};

TEST_F(ActionLayerWeightsTest, TheTableKnowsItsEightNamesAndRefusesMissingArguments) {
    for (const char* rule : {"MP_MATERIAL_CHANGE", "TIME_MATERIAL_CHANGE", "ANGRY_MATERIAL_CHANGE", "SUICIDE_TIMER_CHANGE",
                             "cb00400_core_change", "co00100_core_change", "RAMIKIRU_CHANGE", "MAMONO_CHANGE"}) {
        const LayerWeightHandler handler = FindLayerWeightHandler(varo::CalcNameHash(rule));
        ASSERT_NE(handler, nullptr) << rule;
        const ACT_MULTI_MOT_INFO info = Set(2);
        EXPECT_FALSE(handler(nullptr, player, &param)) << rule;
        EXPECT_FALSE(handler(&info, nullptr, &param)) << rule;
        EXPECT_FALSE(handler(&info, player, nullptr)) << rule;
    }
    EXPECT_EQ(FindLayerWeightHandler("mp_material_change"_h), nullptr);  // names keep their spelling
    EXPECT_EQ(FindLayerWeightHandler(0), nullptr);
    // TIME_MATERIAL_CHANGE plays the layers on as they started.
    EXPECT_TRUE(Run("TIME_MATERIAL_CHANGE", 3));
    ExpectWeights({1.0f, 0.0f, 0.0f});
}

TEST_F(ActionLayerWeightsTest, ThePositionValueBlendsTheTwoLayersAroundIt) {
    const struct {
        float v;
        uint8_t count;
        float weights[4];
    } cases[] = {
        {1.25f, 4, {0.0f, 0.75f, 0.25f, 0.0f}},
        {0.0f, 4, {1.0f, 0.0f, 0.0f, 0.0f}},
        {3.0f, 4, {1.0f, 0.0f, 0.0f, 1.0f}},  // the last layer at its full weight, the rest untouched
        {2.0f, 4, {0.0f, 0.0f, 1.0f, 0.0f}},  // (1, 2] holds 2
        {-1.0f, 4, {0.0f, 0.0f, 0.0f, 0.0f}},  // below 0: every layer but the last goes out
        {0.5f, 1, {1.0f, 0.0f, 0.0f, 0.0f}},  // one layer always shows
    };
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 4; ++i) Layer(i)->m_weight = i == 0 ? 1.0f : 0.0f;
        param.m_layerPosition = c.v;
        EXPECT_TRUE(Run("MP_MATERIAL_CHANGE", c.count)) << c.v;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Layer(i)->m_weight, c.weights[i]) << c.v << " layer " << i;
    }
    EXPECT_FALSE(Run("MP_MATERIAL_CHANGE", 0));
}

TEST_F(ActionLayerWeightsTest, TheTimerBlendsIntoTheNextLayerAndHoldsTheLast) {
    param.m_layerTimerIndex = 1;
    param.m_layerTimerRate = 0.25f;
    EXPECT_TRUE(Run("SUICIDE_TIMER_CHANGE", 4));
    ExpectWeights({0.0f, 0.75f, 0.25f, 0.0f});
    param.m_layerTimerIndex = 3;  // k = n - 1
    EXPECT_TRUE(Run("SUICIDE_TIMER_CHANGE", 4));
    ExpectWeights({0.0f, 0.0f, 0.0f, 1.0f});
    param.m_layerTimerIndex = 200;
    EXPECT_TRUE(Run("SUICIDE_TIMER_CHANGE", 4));
    ExpectWeights({0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(ActionLayerWeightsTest, StatusBitsSwitchTheLayersAndFixedLayersPastTheSetAreLeftAlone) {
    EXPECT_TRUE(Run("ANGRY_MATERIAL_CHANGE", 2));
    ExpectWeights({1.0f, 0.0f});
    SetStatus(30, true);
    EXPECT_TRUE(Run("ANGRY_MATERIAL_CHANGE", 2));
    ExpectWeights({0.0f, 1.0f});

    // The overlay keeps its base layer and adds the angry one, with the keep flag on both.
    Layer(2)->m_weight = 0.5f;
    EXPECT_TRUE(Run("co00100_core_change", 3));
    ExpectWeights({1.0f, 1.0f, 0.5f});
    EXPECT_NE(Layer(0)->m_playFlags & 0x400u, 0u);
    EXPECT_NE(Layer(1)->m_playFlags & 0x400u, 0u);
    SetStatus(30, false);
    EXPECT_TRUE(Run("co00100_core_change", 3));
    ExpectWeights({1.0f, 0.0f, 0.5f});

    EXPECT_TRUE(Run("MAMONO_CHANGE", 4));
    ExpectWeights({0.0f, 0.0f, 0.0f, 1.0f});
    SetStatus(72, true);
    EXPECT_TRUE(Run("MAMONO_CHANGE", 4));
    ExpectWeights({0.0f, 1.0f, 0.0f, 0.0f});
    // A set of two has no layer 3: the status switch writes only its own two layers.
    SetStatus(72, false);
    Layer(3)->m_weight = 0.5f;
    EXPECT_TRUE(Run("MAMONO_CHANGE", 2));
    ExpectWeights({0.0f, 0.0f, 0.0f, 0.5f});
}

TEST_F(ActionLayerWeightsTest, TheCoreCycleWaitsForItsLayerToFinishWhateverTheStatus) {
    const uint32_t kOpen = 46;
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 0u);
    ExpectWeights({1.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    SetStatus(kOpen, true);
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 1u);
    EXPECT_FLOAT_EQ(Layer(1)->m_frame, 2.0f);  // rewound to its start
    ExpectWeights({0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    SetStatus(kOpen, false);
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 1u);  // layer 1 still plays
    Layer(1)->m_reachedEnd = 1;
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 2u);
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 3u);  // closed: layer 3 rewinds
    EXPECT_FLOAT_EQ(Layer(3)->m_frame, 2.0f);
    Layer(3)->m_reachedEnd = 1;
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 0u);
    param.m_layerCoreState = 9;  // a value the cycle does not know starts it over
    EXPECT_TRUE(Run("cb00400_core_change", 5));
    EXPECT_EQ(param.m_layerCoreState, 0u);
    // A set of four motions has no layer 4 to light.
    Layer(4)->m_weight = 0.25f;
    EXPECT_TRUE(Run("cb00400_core_change", 4));
    EXPECT_FLOAT_EQ(Layer(4)->m_weight, 0.25f);
}

// The battle answers the phase rule: the battle character of the parameter id, the id of the
// miasma phase it stands in and whether its HP ran out.
TEST_F(ActionLayerWeightsTest, TheBattlePhaseChoosesTheLayerAndNoHpShowsTheLast) {
    auto manager = std::make_unique<CBattleManager>();
    CBattleManager* previousManager = SetBattleManager(manager.get());
    auto data = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(data.get());
    // Phase index i has the id i + 1.
    MiasmaPhaseData phases[11] = {};
    for (uint8_t i = 0; i < 11; ++i) phases[i].values[0] = static_cast<uint8_t>(i + 1);
    BTL_MIASMA_PHASE_TABLE table;
    table.phases = phases;
    table.phaseCount = 11;
    const BTL_MIASMA_PHASE_TABLE* previousPhases = SetBtlMiasmaPhaseTable(&table);
    BtlCharaWork& boss = *manager->GetChara(manager->AddEnemyChara(0, 0));
    boss.dataHandle = 5;
    BtlCharaData& record = data->m_slots[5];
    record.handle = SlotHandle{5};
    record.maxHp = 100;

    const struct {
        const char* paramId;
        uint8_t phase;
        bool hpZero;
        uint32_t layer;
    } cases[] = {
        {"para_ce20001_labyrinth", 2, false, 3}, {"para_ce20001_labyrinth", 5, false, 4},
        {"para_ce20002_labyrinth", 11, false, 3}, {"para_ce20003_labyrinth", 3, false, 4},
        {"para_other", 1, false, 0},  {"para_other", 5, false, 1}, {"para_other", 8, false, 2},
        {"para_other", 9, false, 3},  {"para_other", 10, false, 4}, {"para_other", 1, true, 4},
    };
    for (const auto& c : cases) {
        param.m_paramIdCrc = varo::CalcNameHash(c.paramId);
        boss.charaId = param.m_paramIdCrc;
        boss.miasmaPhase = static_cast<int16_t>(c.phase - 1);
        record.curHp = c.hpZero ? 0 : 100;
        EXPECT_TRUE(Run("RAMIKIRU_CHANGE", 6)) << c.paramId;
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(Layer(i)->m_weight, i == c.layer ? 1.0f : 0.0f) << c.paramId << " " << int(c.phase);
    }
    // No battle character of the id: nothing changes.
    boss.charaId = "para_nobody"_h;
    EXPECT_FALSE(Run("RAMIKIRU_CHANGE", 6));
    EXPECT_FLOAT_EQ(Layer(4)->m_weight, 1.0f);
    // Outside any phase the byte is 0: the last layer of an ordinary character.
    boss.charaId = param.m_paramIdCrc;
    boss.miasmaPhase = -1;
    record.curHp = 100;
    EXPECT_TRUE(Run("RAMIKIRU_CHANGE", 6));
    EXPECT_FLOAT_EQ(Layer(4)->m_weight, 1.0f);

    SetBtlMiasmaPhaseTable(previousPhases);
    SetBtlCharaDataTable(previousData);
    SetBattleManager(previousManager);
}

}  // namespace
}  // namespace vesk
