// Map data and map links: the data groups, tags and trigger sequence of one field map (requested,
// polled and released by the map-change states), the kingdom's part of the map's set-up, the
// refresh after conditions changed, the enemy generation mode of the map, and the map's links:
// the callback the placed link objects call when the player uses one, and the jump a link
// opens. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
struct TextTagArgs;
}

namespace vesk {

class GDSFuncPointConfig;

class CScnGameWorld;
struct MapJumpRequest;

// False without a world or a "MapConfig" record of the map; else requests "GameDataEncountBattle"
// (unless kept), "GameDataMap" and the map trigger sequence with the map's tags, and on a kingdom
// map (kind 7) "GameDataKingdomMode" and the kingdom's list of the map's characters.
bool RequestMapData(CScnGameWorld& world, uint32_t mapId, bool keepEncounters);
// While a data group or the trigger sequence still loads.
bool IsMapDataLoading(CScnGameWorld& world);
// Gives back what RequestMapData took (the encounters only unless kept) and the map's objects;
// the kingdom's list of map characters is emptied.
void ReleaseMapData(CScnGameWorld& world, bool keepEncounters);
// The map's NPCs set up: the NPC controller's behaviour resumed, the NPCs laid out from the NPC
// layout list (`reload`: the kingdom map's re-place of what no longer holds), the safe-area group
// found, the party's equipment models refreshed, and the enemy generation mode set (dropping
// what the generator placed when `resetEnemies`).
void SetupMapNpcs(CScnGameWorld& world, bool resetEnemies, bool reload);
// The kingdom's part of a map's set-up, before its NPCs are placed: on a kingdom map (kind 7)
// every configured building gets its record and the residents new random tags; on every map the
// kingdom's clock is brought up to the play time (at most 3,599,999 s); on "k01" and "k03" a
// development that has just completed is announced on the world's announce log.
void OnKingdomMapEnter(CScnGameWorld& world, uint32_t mapId);
// The world's active map (the "ActiveScnMap" a map jump made) released through the map
// controller and forgotten, the controller left without a current map; nothing when there is
// none.
void ReleaseActiveFieldMap(CScnGameWorld& world);
// The map objects of the current map set up again for its conditions: their conditions
// re-checked (RefreshMapObjectConditions) and the one-place collision points synced, then the
// placed objects' builders (treasure boxes, monuments, funya jizo statues, pop-ups, teleport
// spots, the dungeon floor's objects, breakable props, the map effect points with the funya
// gimmick objects, the function points, the army mission flags: `mode` allows their due refresh,
// `option` forces one); on the world map the ship and the airship are made present (each only
// once its game flag has released it).
void SetupMapObjects(CScnGameWorld& world, uint32_t mode, uint32_t option);
// The one-place objects of the current map built again from the one-place table, in the order the
// map set-up builds them: treasure boxes, monuments, funya jizo statues, pop-ups, teleport spots,
// the dungeon floor's objects and breakable props. Nothing without the object tables.
void SetupOnePlaceObjects(CScnGameWorld& world);
// Asks the current map to re-check its conditions, re-applies the current zone's lights and starts
// the "Init" of every idle map gimmick.
void RefreshMapObjectConditions(CScnGameWorld& world);
// Mode 2 when the current map's record has flag bit 0, else 1, to the enemy generator (keeping
// what it placed unless `reset`).
void SetEnemyGenerationMode(bool reset);

// The link callback of the placed link objects and the check areas (kinds 1 enter, 2 leave and
// 4 stay fire trigger kinds 21, 22 and 24 on the installed world): 0 when a trigger row or the
// link's use took it, 1 when the link object handles it. The argument is the area's value, the
// index the link's use looks its door entry up by.
uint32_t OnMapLinkTrigger(uint32_t kind, uint32_t linkId, uint32_t argument, uint32_t mode);
// The world's check-area walk at `position` with that callback: the transition of the area
// whose trigger took it (0 when none, or when it was a contact).
uint32_t TestTriggerAreas(CScnGameWorld& world, const varo::TVector3& position, uint32_t mask, bool clearContacts);
// The jump of a link (unless skipped) and its preloads, then its walk; true when a walk started
// or a door motion played. The target objects know this as running a function point.
bool UseMapLink(uint32_t linkId, uint32_t index, bool skipJump);
// The map jump of a link and the preloads of its destination.
void StartMapLinkJump(const GDSFuncPointConfig& points, uint32_t linkId);
// The walk of a link: the character its walk record names (when it stands in the field object
// table) is sent to the record's node, stopping at the node's edge, or else to the record's
// position, at the record's speed (6.0 when it gives 0). True when the walk started.
bool StartMapLinkWalk(const GDSFuncPointConfig& points, uint32_t linkId);
inline constexpr float kMapLinkWalkSpeed = 6.0f;
// The "MapPreLoadConfig" files of a link warmed with the tags: the entry of the link id, else of
// the name hash of the link it preloads, else of its destination map; the key whose entry was
// taken, 0 when none has one.
uint32_t RequestLinkPreLoadList(uint32_t linkId, uint32_t linkName, uint32_t destinationMap,
                                const varo::TextTagArgs* tags);
// The caption of the current map's link on the caption queue; false when there is none.
bool PostMapCaption(CScnGameWorld& world, uint32_t linkId);

// Where a map jump starts: the map's default position, else the request's own position, else the
// request's layout group.
varo::TVector4 GetMapStartPosition(const MapJumpRequest& request);
// The map a jump has arrived on before its arrival places the party there (0 once it has): a save
// made on it meanwhile records the place the jump puts the party, not where the leader stood on
// the map it left.
void SetPartyArrivalPending(uint32_t mapId);
// True when nothing lies within 6 units below one unit above the leader (false without a leader).
bool IsLeaderOverVoid(CScnGameWorld& world);
// The leader's position and yaw into the play data's last position (beside its map id).
void SaveLeaderPosition(CScnGameWorld& world);

// The field's services of the map refresh commands, and the save's view of where the field stands
// (its save field source), installed by the start-up.
void InstallMapRefreshServices();

}  // namespace vesk
