// CMapActorController: the game's map actor controller over the field world's 1,024 map actors.
// Owners register actors and move them; the maps answer "CtrlOnCalcActors" and fill in each
// actor's map, floor attributes and light (only actors whose needs-update byte is set; the floor
// probe only after a position or map change). One instance for the run. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/map_controller.h"
#include "game/world/map/map_entry_table.h"

namespace varo {
class CObject;
}

namespace vesk {

class CMapActorController final : public varo::IMapActorController {
public:
    void ResetAllActors() override;
    // The lowest free actor; a full table writes -1 and answers false. (Answering true there, with
    // -1 written, would report a failure as success: callers test the answer, or the index.)
    bool AddActor(int32_t* outIndex, uint32_t flags) override;
    bool RemoveActor(int32_t index) override;
    bool SetActorFlags(int32_t index, uint32_t flags) override;
    bool SetActorPosition(int32_t index, const float (&position)[3], const varo::MapActorProbe* probe) override;
    varo::MapActorResult* GetActorData(int32_t index) override;
    bool GetActiveMaps(const varo::ActiveMapRecord** outRecords, uint32_t* outCount) override;
    bool CalcActorAtQuery(varo::MapActorResult* out, const varo::MapActorQuery& query) override;
    bool CalcActorAtPoint(varo::MapActorResult* out, const float (&position)[3], uint32_t flags) override;
    bool CalcActorForMap(varo::MapActorResult* out, uint32_t mapId, uint32_t flags) override;
    uint8_t CalcActor(int32_t index) override;
    bool CalcAllActors() override;
    int32_t GetInvalidActorIndex() override { return varo::kInvalidActorIndex; }
    // Kind 4 (a map light): the maps register each light with the light manager under its name
    // hash, so the light's slot is the id. Other kinds have no named actors: false.
    bool QueryActor(varo::MapActorResult* out, uint32_t nameHash, uint32_t kind, uint32_t reserved) override;
};

CMapActorController& GetMapActorControllerInstance();

// ---- The floor probe -----------------------------------------------------------------------

// One hit under an actor: the shape's 4 attribute words (group bits in the low 16 of word 0),
// two values and an area id.
struct MapFloorHit {
    uint32_t words[4] = {};
    uint32_t values[2] = {};
    uint32_t areaId = 0;
};
inline constexpr uint32_t kMapFloorHitCapacity = 8;

// Casts a ray straight down from `origin` over `length` with the group mask; writes up to
// `capacity` hits in distance order and answers their number.
using MapFloorRayFn = uint32_t (*)(const float (&origin)[3], float length, uint32_t groupMask, MapFloorHit* hits,
                                   uint32_t capacity);
// Replaces the scene ray (null: back to the scene's ray query). Returns the previous one.
MapFloorRayFn SetMapFloorRay(MapFloorRayFn ray);

// The floor under the actor (see the map actor rules): 0 when the probe fails, 1 when only
// other groups' surfaces were hit (nothing written), else the hit count.
uint32_t ProbeActorFloor(MapActorEntry& actor);

// ---- A map root's answer ------------------------------------------------------------------

// What a map root (the annotation root) gives the calculation of its actors.
struct MapRootActorInfo {
    varo::CObject* object = nullptr;  // the root object (its name goes to the actors)
    uint32_t mapId = 0;
    uint8_t ready = 0;  // the map entry's ready byte
    uint16_t lightSlot = 0xFFFF;
    // The area id's position in the map's area list (-1 when absent), and that area's light slot
    // (0xFFFF none); null when the map has no area entries.
    int32_t (*findArea)(const void* context, uint32_t areaId) = nullptr;
    uint16_t (*areaLight)(const void* context, int32_t position) = nullptr;
    const void* context = nullptr;
};

// The map actor index of the party member the player controls: the controlled slot's field
// object's actor in the installed field world (-1 without a world, a controlled member or an
// actor). Actors with the follow flag copy its light.
int32_t GetControlledMemberActor();

// One actor calculated by a map root with its active-map record (the caller clears the
// needs-update byte).
void CalcMapRootActor(MapTables& tables, MapActorEntry& actor, const MapRootActorInfo& info,
                      const varo::ActiveMapRecord* record);
// A map root's answer to "CtrlOnCalcActors" in its four forms (none: its active-map record and
// every actor that needs an update; actor index; actor entry and byte; entry, byte and map id).
// True when it calculated something.
bool AnswerMapRootCalcActors(MapTables& tables, const MapRootActorInfo& info, void** args, uint32_t count);

}  // namespace vesk
