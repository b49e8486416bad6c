// The end of a benchmark's field world with the object system under it: the world's objects
// reset and the world unpublished and freed, the game data shut down, the object roots deleted
// and the object system ended, every memory area reset. Callers free what they published on the
// world (a battle manager, table caches) first.
#pragma once

#include <memory>

#include "engine/foundation/allocator.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"

namespace varo::bench {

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
