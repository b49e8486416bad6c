// The fixture of the field scene's program-level tests, on a field resting in free movement.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo::test {

class FieldFrames : public ProgramFrames {
protected:
    FieldFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // A placed NPC of the name on a field object of its own (its handle in `handle`); null when
    // the field, its NPCs or the object are not there. RemoveFieldNpc takes both away again.
    static vesk::CNpcData* AddFieldNpc(const char* name, uint32_t* handle) {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        vesk::CCharaNpcController* npcs = vesk::GetNpcController();
        if (world == nullptr || npcs == nullptr) return nullptr;
        vesk::MAP_OBJECT_DESC body;
        body.name = name;
        *handle = world->GetMapObjects().CreateMapObject(body);
        if (*handle == 0) return nullptr;
        vesk::NpcCreateInfo info;
        info.npcId = CalcNameHash(name);
        info.source.mode = vesk::kNpcSourcePlacement;
        vesk::CNpcData* npc = npcs->AddNpcData(info);
        if (npc != nullptr) npc->mapObjectHandle = *handle;
        return npc;
    }
    static void RemoveFieldNpc(vesk::CNpcData* npc, uint32_t handle) {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        vesk::CCharaNpcController* npcs = vesk::GetNpcController();
        if (npc != nullptr && npcs != nullptr) {
            npc->mapObjectHandle = 0;
            npcs->ReleaseNpc(*npc);
        }
        if (world != nullptr && handle != 0) world->GetMapObjects().DeleteMapObject(handle);
    }
};

}  // namespace varo::test
