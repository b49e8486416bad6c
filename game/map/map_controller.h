// CMapController: the game's map controller over the field world's 1,024 map entries. It takes
// entries for create requests, steps their creation each frame (StepMapCtrlObjectCreate), answers
// loading questions, finds an entry's object, delivers named map events to it and frees entries
// whose object or model went away. One instance for the run, installed as the engine's map
// controller by the game-data set-up and ended by its teardown. Main thread only. Without a
// field world every operation answers false, null or -1.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/map_controller.h"
#include "game/world/map/map_entry_table.h"

namespace vesk {

class CMapController final : public varo::IMapController {
public:
    void Term() override { ReleaseAllMaps(); }
    bool CreateMap(uint8_t allocatorId, uint32_t* outIndex, const varo::MapCreateInfo& info) override;
    bool CreateMapKept(uint8_t allocatorId, uint32_t* outIndex, const varo::MapCreateInfo& info) override;
    bool IsKindLoading(uint8_t kind) override;
    bool IsMapLoading(uint32_t index) override;
    bool IsAnyMapLoading() override;
    // The engine's frame call: the same step as Build.
    bool Update() override { return Build(); }
    // The field's map build step: every used entry being created (states 1 to 3) takes its next
    // creation step, in table order. Always true.
    bool Build();
    bool ReleaseMap(uint32_t index) override;
    bool ReleaseAllMaps() override;
    bool CollectReleasedMaps() override;
    varo::CObject* GetMapObject(uint32_t index) override;
    uint32_t FindMapByName(const uint32_t* nameHash) override;
    uint8_t SendEventToCurrentMap(const uint32_t* eventHash, void** args, uint32_t count, uint8_t activeOnly) override;
    uint8_t SendMapMessage(uint32_t index, varo::MapMessageBatch* message, uint8_t activeOnly) override;
    uint8_t SendMapEvent(uint32_t index, const uint32_t* eventHash, void** args, uint32_t count,
                         uint8_t activeOnly) override;
    uint32_t GetCurrentMap() override { return m_currentMap; }
    void SetCurrentMap(uint32_t index) override { m_currentMap = index; }
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }

private:
    uint32_t m_currentMap = varo::kInvalidMapIndex;
};

// The game's controller (one instance).
CMapController& GetMapControllerInstance();
// Start-up (game system 21): installs the game's map controller and map actor controller in the
// engine (and the cameras' light query) and makes the hide points. The map's object lists are
// game systems of their own (map_game_systems.cpp).
void InstallMapControllers();
// Teardown: ends the map controller, clears the engine's pointers and releases the hide points.
void TermMapControllers();

// The field's per-frame message to the current map: one "MapMessageInfo" (active-only) with
// "OnUpdateActiveRange" (the reference position; left empty when null), "OnUpdateLodAndClip"
// (the camera position), "OnUpdateEffectObject" (its argument), "OnUpdateMapGameData" and
// "OnSetObstruction", then the full map actor calculation. The answer of the message.
uint8_t SendFieldFrameMapMessage(const varo::TVector3* reference, const varo::TVector3& camera, void* effectArgument);

// ---- Map entries (the map-objects side of the controller) ----------------------------------

// Takes the first free entry and fills it from the request; -1 when the table is full. A data
// id of 0 is refused (-1): such an entry would still count as free, and the next request would
// take it again over whatever the first caller keeps in it.
uint32_t AddMapCtrlObject(MapTables& tables, uint8_t allocatorId, const varo::MapCreateInfo& info);
// Marks the object for deletion, queues the model's release and frees the entry; false when
// the entry is free or the index invalid.
bool ReleaseMapCtrlObject(MapTables& tables, uint32_t index);
// Frees every used map actor whose owner is the entry's engine object (none without one).
void ReleaseMapCtrlObjectActors(MapTables& tables, uint32_t index);
// True when the handle names a live field object whose actor (actorId, below 1024) is used, the
// ship is not boarded, the map's record exists with bit 7 of its flags set, and the actor's
// flags have none of the bits 12 to 14.
bool TestMapObjectActorFlags(uint32_t handle, uint32_t mapId);
// Every used entry released as by ReleaseMapCtrlObject, in index order.
void ReleaseAllMapCtrlObjects(MapTables& tables);
// Whether the entry is used and its creation still runs (states 1 to 3).
bool IsMapCtrlObjectBusy(const MapTables& tables, uint32_t index);

// ---- Map actor entries ---------------------------------------------------------------------

// What a new actor starts with: its flags and its group mask.
struct MapActorRequest {
    uint32_t flags = 0;
    uint32_t groupMask = 0x0101;
};
// Takes the first free actor (index -1) for the request; its index, or -1 when all 1024 are used.
int32_t AddMapActorEntry(MapTables& tables, const MapActorRequest& request);
// Frees a used actor back to its construction values; false for a free one or an index of 1024
// or more.
bool FreeMapActorEntry(MapTables& tables, uint32_t index);
// Every used actor freed.
void FreeAllMapActorEntries(MapTables& tables);
// The map data of the used actor at `index` back to none (the actor stays used); false for a
// free one or an index of 1024 or more.
bool ReinitMapActorEntry(MapTables& tables, uint32_t index);
// The same for every used actor.
void ReinitAllMapActorEntries(MapTables& tables);
// One step of an entry's creation (states 1-3): the model from the map's record (or through the
// root map), the creation events, the handler by kind; state 4 when done, -1 on failure.
void StepMapCtrlObjectCreate(MapTables& tables, uint32_t index);

}  // namespace vesk
