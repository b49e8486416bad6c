// The miasma phase machine over a small table: binding, the first selection, the active time
// running out and the cycle starting again, a transition by its condition into a phase with a
// start delay, the reserve pool, and indices outside the table.
#include "game/battle/btl_services_miasma.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_parts_param.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

bool g_miasmaGo = false;
bool MiasmaGoCheck(void* chara, const void* function, const void*) {
    return chara != nullptr && function != nullptr && g_miasmaGo;
}

const PartsCheckFunc kFuncs[] = {{&MiasmaGoCheck, {}, 0}};
const MiasmaPhaseNext kNexts[] = {{20, 0, 1}};
// Phase 0 (id 10): group 1, one part, 1 s on, 0.5 s off, goes to id 20 on the check. Phase 1
// (id 20): group 2, two parts, after a 0.5 s delay. Phase 2 belongs to no record.
const MiasmaPhaseData kPhases[] = {
    {{10, 1, 1}, {1.0f, 0.5f, 0.0f}, 0, 1},
    {{20, 2, 2}, {2.0f, 0.0f, 0.5f}, 0, 0},
    {{30, 1, 1}, {1.0f, 0.0f, 0.0f}, 0, 0},
};
const MiasmaPhaseInfo kInfos[] = {{5, 0, 2}};
const BTL_MIASMA_PHASE_TABLE kTable{kPhases, 3, kNexts, 1, kFuncs, 1, kInfos, 1};

class BtlMiasmaPhaseTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->Init());
        previous = SetBtlMiasmaPhaseTable(&kTable);
        g_miasmaGo = false;
        handle = manager->AddEnemyChara(0, 0);
        manager->GetChara(handle)->charaId = 5;
        manager->GetChara(handle)->active = 1;
        for (uint8_t i = 0; i < 5; ++i) {
            parts[i] = manager->m_partDataList.Add(handle);
            parts[i]->phaseGroup = i < 2 ? 1 : 2;  // 0-1 group 1; 2 ordinary and 3-4 reserve of group 2
            parts[i]->phaseReserve = i >= 3 ? 1 : 0;
        }
    }
    void TearDown() override {
        SetBtlMiasmaPhaseTable(previous);
        manager.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaWork& Chara() { return *manager->GetChara(handle); }
    uint32_t Marked(uint8_t group) const {
        uint32_t n = 0;
        for (const CBattleCharaPartData* p : parts) n += p->phaseGroup == group && p->stickyMeshOn != 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<CBattleManager> manager;
    const BTL_MIASMA_PHASE_TABLE* previous = nullptr;
    uint32_t handle = 0;
    CBattleCharaPartData* parts[5] = {};
};

TEST_F(BtlMiasmaPhaseTest, APhaseExposesItsGroupForItsActiveTimeThenPausesAndStartsAgain) {
    ASSERT_TRUE(BindCharaBattleRecord(*manager, handle));
    EXPECT_EQ(Chara().miasmaPhase, 0);
    EXPECT_EQ(Chara().miasma, 1);
    UpdateMiasmaPhases(*manager, 0.1f);  // entered with no start delay: chosen at once
    EXPECT_EQ(Marked(1), 1u);
    EXPECT_EQ(Marked(2), 0u);
    EXPECT_FLOAT_EQ(Chara().miasmaActiveTimer, 1.0f);
    EXPECT_FLOAT_EQ(Chara().miasmaCycleTimer, 1.5f);
    UpdateMiasmaPhases(*manager, 1.0f);  // on time over, pause left
    EXPECT_EQ(Marked(1), 0u);
    UpdateMiasmaPhases(*manager, 0.5f);  // the cycle runs out: chosen again
    EXPECT_EQ(Marked(1), 1u);
}

TEST_F(BtlMiasmaPhaseTest, ATransitionWaitsForItsConditionAndTheNewPhaseForItsDelay) {
    ASSERT_TRUE(BindCharaBattleRecord(*manager, handle));
    UpdateMiasmaPhases(*manager, 0.1f);
    g_miasmaGo = true;
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Chara().miasmaPhase, 1);
    EXPECT_EQ(Marked(2), 0u);  // its 0.5 s start delay runs
    UpdateMiasmaPhases(*manager, 0.5f);
    // Two picks: the one ordinary part of group 2 first, then one of the reserve parts.
    EXPECT_EQ(Marked(2), 2u);
    EXPECT_NE(parts[2]->stickyMeshOn, 0);
    EXPECT_EQ(Marked(1), 0u);
}

TEST_F(BtlMiasmaPhaseTest, MissingRecordsAndIndicesOutsideTheTableStopTheMachine) {
    Chara().charaId = 6;
    EXPECT_FALSE(BindCharaBattleRecord(*manager, handle));
    EXPECT_FALSE(BindCharaBattleRecord(*manager, handle + 0x10000));
    UpdateMiasmaPhases(*manager, 0.1f);  // unbound: nothing
    EXPECT_EQ(Marked(1) + Marked(2), 0u);
    Chara().charaId = 5;
    ASSERT_TRUE(BindCharaBattleRecord(*manager, handle));
    Chara().miasma = 0;
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Marked(1), 0u);
    Chara().miasma = 1;
    Chara().miasmaPhase = 3;
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Chara().miasmaPhase, -1);
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Marked(1) + Marked(2), 0u);
}

// A negative run of transitions in the data is an empty run: the phase takes none (read as a
// huge count it would walk on into the transitions of the phases after it).
TEST_F(BtlMiasmaPhaseTest, ANegativeTransitionCountIsAnEmptyRun) {
    static const MiasmaPhaseData phases[] = {kPhases[0], {{20, 2, 2}, {2.0f, 0.0f, 0.5f}, 0, -1}, kPhases[2]};
    static const BTL_MIASMA_PHASE_TABLE table{phases, 3, kNexts, 1, kFuncs, 1, kInfos, 1};
    SetBtlMiasmaPhaseTable(&table);
    ASSERT_TRUE(BindCharaBattleRecord(*manager, handle));
    UpdateMiasmaPhases(*manager, 0.1f);
    g_miasmaGo = true;
    UpdateMiasmaPhases(*manager, 0.1f);  // phase 0's transition into phase 1
    ASSERT_EQ(Chara().miasmaPhase, 1);
    UpdateMiasmaPhases(*manager, 0.5f);  // its start delay out: chosen, on for 2 s
    EXPECT_FLOAT_EQ(Chara().miasmaCycleTimer, 2.0f);
    UpdateMiasmaPhases(*manager, 0.1f);  // the check still passes, but phase 1 has no way out
    EXPECT_EQ(Chara().miasmaPhase, 1);
    EXPECT_FLOAT_EQ(Chara().miasmaCycleTimer, 1.9f);
}

// A motion's miasma setting starts the machine (no value, or a value other than 0) and stops it
// (a first value of 0); a stale handle is refused.
TEST_F(BtlMiasmaPhaseTest, TheMiasmaSettingStartsAndStopsTheMachine) {
    ASSERT_TRUE(manager->SetMiasma(handle, nullptr, 0));
    EXPECT_EQ(Chara().miasmaPhase, 0);
    const varo::ParamValue off = varo::ParamValue::Int(0);
    ASSERT_TRUE(manager->SetMiasma(handle, &off, 1));
    EXPECT_EQ(Chara().miasma, 0);
    EXPECT_EQ(Chara().miasmaPhase, -1);
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Marked(1) + Marked(2), 0u);
    const varo::ParamValue on = varo::ParamValue::Int(1);
    ASSERT_TRUE(manager->SetMiasma(handle, &on, 1));
    EXPECT_EQ(Chara().miasma, 1);
    UpdateMiasmaPhases(*manager, 0.1f);
    EXPECT_EQ(Marked(1), 1u);
    EXPECT_FALSE(manager->SetMiasma(handle + 0x10000, nullptr, 0));
    // Nothing installed and no parts parameters loaded: no record to start from.
    SetBtlMiasmaPhaseTable(nullptr);
    EXPECT_FALSE(manager->SetMiasma(handle, &on, 1));
}

}  // namespace
}  // namespace vesk
