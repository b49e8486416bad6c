// A benchmark's field world over the object system, set up and taken down in one order.
#pragma once

#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"

namespace varo::bench {

// Every memory area on the benchmark's own allocator, the start-up registration run, the object
// system and its root made, the game data set up and an empty world published. False when a
// step failed; TearDownBenchWorld undoes whatever was made.
inline bool SetUpBenchWorld(varo::IAllocator& allocator, std::unique_ptr<vesk::CScnGameWorld>& world) {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &allocator;
    varo::InstallAllocatorTable(table);
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return false;
    if (!varo::InitObjectSystem(4096, 1024, 64)) return false;
    varo::CreateObjectInArea<varo::CObject>(7, "bench_world", nullptr, 0);
    if (!vesk::SetupGameData()) return false;
    world = std::make_unique<vesk::CScnGameWorld>();
    vesk::SetScnGameWorld(world.get());
    return true;
}

// The world's objects reset and the world unpublished and freed, the game data shut down, the
// object roots deleted and the object system ended, every memory area reset. Callers free what
// they published on the world (a battle manager, table caches) first.
inline void TearDownBenchWorld(std::unique_ptr<vesk::CScnGameWorld>& world) {
    if (world != nullptr) world->GetMapObjects().Reset();
    vesk::SetScnGameWorld(nullptr);
    world.reset();
    vesk::ShutdownGameData();
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    varo::ResetAllAllocators();
}

}  // namespace varo::bench
