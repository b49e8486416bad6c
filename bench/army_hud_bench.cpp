// The army heads-up screen's frame with nothing changing: four leaders, the gauges steady, 36
// friend and 64 enemy hit-point bars on still units near the player, against a loop that only
// reads the same values. The screen runs on a counting menu engine: the rate, position and scale
// writes per frame are reported (all expected 0 once the first frame wrote them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_player_cmd.h"

namespace {

// Steps an army battle HUD whose inputs no longer change and counts the engine writes that still
// happen, next to a loop that only reads the same records. The subclass swaps the engine calls for
// stubs, so no layout data, model or camera is needed; WriteRate and PlaceLayer feed the shared
// write counter. The scene publishes its battle data through the global manager, opens the layers,
// lets the HUD settle, and only then adds the unit bars. Each benchmark builds its own scene
// before its timed loop, so setup is not part of the measured time.
class CountingArmyHud final : public vesk::CMenuArmyBattle {
public:
    uint64_t writes = 0;

protected:
    // The 1 keeps the first name of group 0 from being 0: group 0, n 0 gives 1, and n 1 gives 2.
    uint32_t PartName(const varo::CMenuLayerObject&, uint32_t group, uint32_t n) const override { return group + n + 1; }
    bool HasNames(const varo::CMenuLayerObject&) const override { return true; }
    bool HasPanelParts(varo::CMenuLayerObject&, bool) override { return true; }
    bool WriteRate(varo::CMenuLayerObject&, uint32_t, int32_t, float) override {
        ++writes;
        return true;
    }
    void SetupRateEntry(varo::CMenuLayerObject&, uint32_t) override {}
    void PlayNamedAnimation(varo::CMenuLayerObject&, uint32_t, uint32_t) override {}
    void PlayAnimationOf(varo::CMenuLayerObject&, uint32_t, uint32_t, uint32_t) override {}
    void StopAnimationOf(varo::CMenuLayerObject&, uint32_t, uint32_t) override {}
    // Code that waits for an animation to end sees it finished at the first query, since nothing
    // plays here.
    bool IsAnimationOfEnded(varo::CMenuLayerObject&, uint32_t, uint32_t, uint32_t) override { return true; }
    bool HasMotionSet(varo::CMenuLayerObject&, uint32_t) override { return false; }
    void SetNodeShown(varo::CMenuLayerObject&, uint32_t, bool) override {}
    void SetNodeTreeShown(varo::CMenuLayerObject&, uint32_t, bool) override {}
    void SetTextTreeShown(varo::CMenuLayerObject&, uint32_t, bool) override {}
    void SetText(varo::CMenuLayerObject&, uint32_t, const char*) override {}
    void SetTextShown(varo::CMenuLayerObject&, uint32_t, bool) override {}
    void SetNumber(varo::CMenuLayerObject&, uint32_t, uint32_t) override {}
    void SetIcon(varo::CMenuLayerObject&, const vesk::ICON_SWAP_REQUEST&) override {}
    void SendLayerEvent(uint32_t, uint32_t) override {}
    // Track 0 goes straight to its held state, because no opening animation runs that could bring
    // it there.
    void OpenLayer(varo::CMenuLayerObject& layer) override { layer.m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld; }
    void CloseLayer(varo::CMenuLayerObject&) override {}
    void SetLayerHidden(varo::CMenuLayerObject& layer, bool hidden) override { layer.m_visible = hidden ? 0 : 1; }
    // The engine's own rule: a position or scale reaches the model only when it changed.
    void PlaceLayer(varo::CMenuLayerObject&, const varo::TVector3& at) override {
        if (at.x != m_at.x || at.y != m_at.y || at.z != m_at.z) ++writes;
        m_at = at;
    }
    void ScaleLayer(varo::CMenuLayerObject&, float) override {}
    // Each point gets the same depth and a success result, so what is shown cannot vary with a
    // camera.
    bool CameraDepth(const varo::TVector3&, float& depth) const override {
        depth = 5.0f;
        return true;
    }
    bool PlayerPosition(vesk::CArmyBattleData&, varo::TVector3& at) const override {
        at = varo::TVector3();
        return true;
    }
    bool IsArmyGroupLoading() const override { return false; }

private:
    varo::TVector3 m_at;
};

struct ArmyHudBenchScene {
    std::unique_ptr<vesk::CArmyBattleData> data = std::make_unique<vesk::CArmyBattleData>();
    CountingArmyHud hud;

    void Make() {
        // The manager gets a plain pointer while the scene keeps ownership, so the destructor has
        // to clear it again.
        vesk::GetArmyBattleManager().m_pData = data.get();
        hud.Reset(vesk::CMenuArmyBattle::kName);
        for (uint32_t layer : {vesk::CMenuArmyBattle::kGaugeLayer, vesk::CMenuArmyBattle::kSkillLayer,
                               vesk::CMenuArmyBattle::kGuideLayer, vesk::CMenuArmyBattle::kForceLayer,
                               vesk::CMenuArmyBattle::kChartLayer, vesk::CMenuArmyBattle::kRebuildLayer})
            hud.AddLayerObject(layer);
        // Gauge and maximum are equal and nonzero: the ratio is 1, and the read-only loop can
        // divide by the maximum.
        data->m_commandGauge = data->m_commandGaugeMax = 100.0f;
        data->m_features[vesk::kArmyFeatureGauge] = 1;
        data->m_features[vesk::kArmyFeatureSkill] = 1;
        data->m_specialGauge = 40.0f;
        // Slots 0 to 3 are the leaders. Their handles go into both the unit table and
        // m_playerUnit, so a lookup from either finds the same record.
        for (uint32_t slot = 0; slot < 4; ++slot) {
            vesk::ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = vesk::ArmySlotHandle::Make(1, slot).value;
            unit.leaderCharaId = 0x100 + slot;
            data->m_playerUnit[slot] = unit.handle;
        }
        hud.Start();
        hud.SetBriefingDone();
        // Four steps run while only the leaders exist; the remaining units and their bars join
        // afterwards.
        for (int i = 0; i < 4; ++i) hud.StepHud(*data, 1.0f / 60.0f);
        // Starts at 4 so the leader records stay untouched. Side bits alternate with the slot (4
        // gets 0x02, 5 gets 0x04) and z cycles through 0 to 4.
        for (uint32_t slot = 4; slot < vesk::kArmyUnitSlots; ++slot) {
            vesk::ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = vesk::ArmySlotHandle::Make(1, slot).value;
            unit.sideFlags = slot % 2 == 0 ? 0x02 : 0x04;
            unit.hp = unit.maxHp = 100.0f;
            unit.position = varo::TVector3(1.0f, 0.0f, static_cast<float>(slot % 5));
            // Added after the record is filled, so the bar's handle already leads to a unit with
            // hit points and a position.
            hud.AddUnitHpBar(unit.handle);
        }
        hud.StepHud(*data, 1.0f / 60.0f);  // the first frame writes what it shows
    }
    // The destructor body runs before the members are destroyed, so the manager lets go of the
    // data before it is freed.
    ~ArmyHudBenchScene() { vesk::GetArmyBattleManager().m_pData = nullptr; }
};

void BM_ArmyHudStepUnchanged(benchmark::State& state) {
    ArmyHudBenchScene scene;
    scene.Make();
    // Drops the writes made during setup, leaving only those of the timed frames.
    scene.hud.writes = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        scene.hud.StepHud(*scene.data, 1.0f / 60.0f);
        ++frames;
    }
    // An average over the run: 5 writes in 1000 frames show as 0.005, so even a rare write is
    // visible. The test avoids dividing by zero frames.
    state.counters["writes_per_frame"] = frames != 0 ? static_cast<double>(scene.hud.writes) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ArmyHudStepUnchanged);

// The same source values read and compared, nothing written.
void BM_ArmyHudReadOnlyLoop(benchmark::State& state) {
    ArmyHudBenchScene scene;
    scene.Make();
    for (auto _ : state) {
        // With the scene's values this is 100 / 100 + 40 * 0.01 = 1.4.
        float sum = scene.data->m_commandGauge / scene.data->m_commandGaugeMax + scene.data->m_specialGauge * 0.01f;
        for (uint32_t handle : scene.data->m_playerUnit) {
            if (const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(*scene.data, handle)) sum += unit->reviveTimer;
        }
        // Leaders are skipped here because the scene sets no maxHp for them; the other units each
        // add 100 / 100 + 1 = 2.
        for (uint32_t slot = 4; slot < vesk::kArmyUnitSlots; ++slot) {
            const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(*scene.data, scene.data->unitTable.units[slot].handle);
            if (unit != nullptr) sum += unit->hp / unit->maxHp + unit->position.x;
        }
        // Keeps the sum alive, as the compiler could otherwise remove the reads being timed.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ArmyHudReadOnlyLoop);

}  // namespace
