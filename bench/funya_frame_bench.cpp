// The funya manager's whole frame (UpdateFunyaManager, its twelve steps) with 105 units in five
// full squads (a leader and twenty followers each), every unit with its game character on the
// world's object table and a follow task at its head (the leaders follow the party's leading
// member, the followers their leader), the separation pass over all of them. The figure is the
// frame's time against the 16.7 ms frame (target: at most 12 %, about 2 ms); the frame's
// allocations, of the memory areas and of the heap, are counted (none are expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_funyaFrameAllocator;

struct FunyaFrameField {
    std::unique_ptr<vesk::CScnGameWorld> world;
    vesk::CScnGameWorld* previousWorld = nullptr;
    vesk::MapObject* leader = nullptr;
    vesk::CFunyaManager* funya = nullptr;
    bool ok = false;

    FunyaFrameField() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_funyaFrameAllocator;
        varo::InstallAllocatorTable(entries);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        if (!vesk::SetupGameData()) return;
        world = std::make_unique<vesk::CScnGameWorld>();
        previousWorld = vesk::SetScnGameWorld(world.get());
        vesk::MAP_OBJECT_DESC desc;
        desc.name = "bench_party_leader";
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        leader = world->GetMapObjects().FindMapObjectByHandle(handle);
        if (leader == nullptr) return;
        world->GetFieldPartySlot(0).objectHandle = handle;
        if (!vesk::CreateFunyaManager()) return;
        funya = vesk::GetFunyaManager();
        for (uint16_t slot = 1; slot <= vesk::kFunyaSquadCount; ++slot) {
            vesk::FUNYA_UNIT_CREATE_INFO info;
            info.large = 1;
            info.position[0] = static_cast<float>(slot) * 3.0f;
            const uint32_t head = funya->CreateFunyaUnit(info);
            if (head == 0 || !funya->SetFunyaSquadLeaderForSlot(slot, head)) return;
            Ready(head, vesk::FUNYA_TARGET{});
            for (uint32_t i = 0; i < vesk::kFunyaSquadMemberCount - 1; ++i) {
                vesk::FUNYA_UNIT_CREATE_INFO member;
                member.position[0] = info.position[0] + std::sin(static_cast<float>(i)) * 1.5f;
                member.position[2] = std::cos(static_cast<float>(i)) * 1.5f;
                const uint32_t unit = funya->CreateFunyaUnit(member);
                const uint32_t place = unit != 0 ? funya->AddFunyaSquadMember(*funya->GetSquad(slot), unit) : 0;
                if (place == 0) return;
                vesk::GetFunyaUnit(unit)->memberHandle = place;
                Ready(unit, vesk::FUNYA_TARGET{head, vesk::kFunyaTargetUnit});
            }
        }
        ok = true;
    }
    // Present, alive and shown, following its target (no character table here: the hit points
    // are given, or the think step would send the followers to their death).
    void Ready(uint32_t unit, const vesk::FUNYA_TARGET& target) {
        vesk::FUNYA_UNIT* record = vesk::GetFunyaUnit(unit);
        record->present = 1;
        record->hitPoints = 100;
        record->followTarget = target;
        if (vesk::FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(record->charaHandle)) {
            chara->m_active = 1;
            chara->m_showState = vesk::kFunyaShowRequested;
        }
        funya->QueueFunyaFollowTask(unit, target);
    }
    ~FunyaFrameField() {
        vesk::DestroyFunyaManager();
        if (world != nullptr) world->GetMapObjects().Reset();
        vesk::SetScnGameWorld(previousWorld);
        world.reset();
        vesk::ShutdownGameData();
        varo::ResetAllAllocators();
    }
    // The party's leading member walks a circle.
    void Walk(uint32_t n) {
        const float a = static_cast<float>(n % 3600u) * 0.001745329f;
        leader->position = varo::TVector3(20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a));
    }
};

void BM_FunyaFrameFiveFullSquads(benchmark::State& state) {
    FunyaFrameField field;
    if (!field.ok) {
        state.SkipWithError("no funya field");
        return;
    }
    const vesk::FUNYA_FRAME_CTX frame{0, 1.0f / 60.0f};
    uint32_t n = 0;
    for (int i = 0; i < 8; ++i) {  // past the first frames' appearance and task starts
        field.Walk(++n);
        field.funya->UpdateFunyaManager(frame);
    }
    const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
    uint64_t heap = 0;
    for (auto _ : state) {
        field.Walk(++n);
        varo::bench::HeapCountScope count;
        field.funya->UpdateFunyaManager(frame);
        heap += count.Stop();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["area_allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / frames;
    state.counters["heap_allocations_per_frame"] = varo::bench::kHeapCounted ? static_cast<double>(heap) / frames : -1.0;
    uint32_t units = 0;
    for (uint32_t i = 0; i < vesk::kFunyaUnitCount; ++i) units += vesk::GetFunyaUnitRecord(i)->unitHandle != 0 ? 1u : 0u;
    state.counters["units"] = units;
}
BENCHMARK(BM_FunyaFrameFiveFullSquads)->Unit(benchmark::kMicrosecond);

}  // namespace
