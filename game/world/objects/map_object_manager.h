// CMapObjectManager: the map-object manager's tables that the field reaches: the 512-slot field
// object table addressed by slot handles, the two 1024-entry placed-object tables, one layout
// record table per kind and the ship and airship ride records. The tables live in one block of
// memory area 7 taken by Create, which the operations that fill the tables call when the block
// is not there yet; lookups never take it. Without the block (no area) every lookup answers null
// and nothing is created. The field world holds the manager. The door and gimmick managers are the
// map's (map_door_controller.h, map_gimmick_manager.h). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/physics/ray_query.h"
#include "game/world/objects/map_object_lists.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;
struct PlacedObjectEntry;
struct PlacedSubEntry;
class ShipInfo;
class AirShipInfo;
struct MapObjectTables;
class CMapDoor;

// The kind bits of the characters (player, party, NPCs and the other living kinds): their
// objects keep their models when the props give theirs back.
inline constexpr uint32_t kMapObjectKindKept = 0x10061;

// What a new field object is made from: its name (up to 31 characters), model, model flags and
// id, and what its users start it with (character id, object kind, the two flag bytes, the six
// description words, two values and a byte).
// The builder group of every object the map's placement builders make; NPCs and the characters
// an event creates with actions are of it too.
inline constexpr int32_t kPlacedObjectGroup = 9;
// The builder group of the characters that walk the field with a body of their own: party
// members and enemies.
inline constexpr int32_t kMapObjectWalkerGroup = 11;
// Kind bits of the field characters: a party member; a character built on the zozoz's skeleton
// (the party members of types 2 and 3, the enemies a battle makes); an NPC; a field enemy.
inline constexpr uint32_t kMapObjectKindParty = 0x1;
inline constexpr uint32_t kMapObjectKindZozoz = 0x10000;
inline constexpr uint32_t kMapObjectKindNpc = 0x4;
inline constexpr uint32_t kMapObjectKindFieldEnemy = 0x380;
// Either bit: a character whose model shows mesh groups (a Funya, the NPCs and scene characters
// that ask for them).
inline constexpr uint32_t kMapObjectKindMeshGroups = 0x60;
// Kind bits of the other objects with a model of their own: a menu's character weapon; an army
// battle gimmick; an army unit of the player's side or of the enemy's, with the bit of a unit
// that plays actions of its own.
inline constexpr uint32_t kMapObjectKindMenuWeapon = 0x400;
inline constexpr uint32_t kMapObjectKindArmyGimmick = 0x8000;
inline constexpr uint32_t kMapObjectKindArmyPlayerUnit = 0x800;
inline constexpr uint32_t kMapObjectKindArmyEnemyUnit = 0x1000;
inline constexpr uint32_t kMapObjectKindArmyOwnAction = 0x800000;
// The builder groups of the army battle's units and gimmicks.
inline constexpr int32_t kArmyUnitGroup = 2;
inline constexpr int32_t kArmyGimmickGroup = 8;

struct MAP_OBJECT_DESC {
    const char* name = nullptr;
    uint32_t modelHash = 0;  // name hash of the model
    uint32_t flags = 0;  // flags to apply to the model object (bits 0-2)
    uint32_t id = 0;  // 0: the name hash
    uint32_t charaId = 0;
    // The model's file, when the object names its model by path (null: none); the record keeps
    // at most 255 bytes of it.
    const char* modelPath = nullptr;
    uint32_t kind = 0;  // object kind bits, tested by the builder and the field
    uint8_t flags0 = 0;
    uint8_t flags1 = 0;
    // An army unit's model flags (2, 4 for the specially drawn model, 0x20 for a unit with actions
    // of its own, 0x40 for one that takes the extra value), kept for the builder as they stand;
    // no kind bits.
    uint32_t modelFlags = 0;
    uint8_t onSpecialMap = 0;  // the current map is of kind 3, 6 or 7
    uint32_t words[6] = {};
    float values[2] = {};
    uint8_t byteValue = 0;
    uint8_t buildFlagsD = 0;  // the builder's fourth flag byte (bit 4: the movement enabled)
    int32_t attribute = 2;  // the record's attribute; 2 is also what a reset leaves
    int32_t group = 0;  // the builder group (kPlacedObjectGroup for placed objects)
    float scaleHint = 1.0f;  // the creator's size guess; the table does not keep it
};

// The airship landing spot the field's probe found this frame, kept for the landing mark and the
// landing command; `probe` is the point ahead of the airship that was tested.
struct AIRSHIP_LANDING_PROBE {
    uint8_t valid = 0;
    varo::TVector3 ground;
    varo::RAY_HIT_SHAPE_INFO shape;  // all zero unless a ground hit stood
    varo::TVector3 probe;
    varo::TVector3 lastProbe;  // the point ahead, written while no landing is tested
};

// What the builder takes from a creation's three flag bytes (bits r0-r23, byte 0 holding r0-r7):
// its option word and extra option byte, and the display bits (bit 0 always, bits 1 and 2 set
// while r20 and r21 are clear). `kind` is the object's kind bits: any of 0x380 sets extra bit 0.
struct MAP_OBJECT_BUILD_OPTIONS {
    uint32_t buildOpt = 0;
    uint8_t buildOptEx = 0;
    uint8_t dispFlags = 0;
};
MAP_OBJECT_BUILD_OPTIONS MapCreationFlags(const uint8_t (&flags)[3], uint32_t kind);

class CMapObjectManager {
public:
    static constexpr uint32_t kObjectCount = 512;
    static constexpr uint32_t kPlacedEntryCount = 1024;
    static constexpr uint8_t kAreaId = 7;

    CMapObjectManager();
    ~CMapObjectManager();
    CMapObjectManager(const CMapObjectManager&) = delete;
    CMapObjectManager& operator=(const CMapObjectManager&) = delete;

    // Takes the tables' block (once); false when the area gives none.
    bool Create();
    bool IsCreated() const { return m_tables != nullptr; }
    // The tables, made when missing (null when they cannot be).
    MapObjectTables* GetTables();
    const MapObjectTables* GetTables() const { return m_tables; }

    // Takes the first free slot, resets it, names it and answers its handle; 0 when the table is
    // full or does not exist. Handles are slot | generation << 16 with one generation counter for
    // the whole process that skips 0, so a slot used again never answers an old handle. The name
    // is kept to 31 bytes; its hash is that of the whole name.
    uint32_t CreateMapObject(const MAP_OBJECT_DESC& desc);
    // Releases the record's model and frees the slot; a stale handle does nothing (false).
    bool DeleteMapObject(uint32_t handle);
    // Releases the record's built model (load state 0); the slot stays taken. False for a stale
    // handle.
    bool ReleaseMapObjectModelByHandle(uint32_t handle);
    // Asks for the record's model again (load state 1, UnloadMapObject of map_object_model.h);
    // the slot stays taken. False for a stale handle.
    bool UnloadMapObject(uint32_t handle);
    // Every object in use deleted as by DeleteMapObject.
    void DeleteAllMapObjects();
    // False for a stale handle, else whether the record or one of its files is loading.
    bool IsMapObjectLoadingByHandle(uint32_t handle) const;
    // Hangs the object on `parent` at the bone (a name hash): an attach request that the field's
    // character step makes once both models exist; an attachment the object had ends first
    // (AttachMapObjectTo). False for a stale handle of either.
    bool AttachMapObject(uint32_t handle, uint32_t parent, uint32_t boneHash);
    // The record whose slot (below 512) stores the same handle, else null.
    MapObject* FindMapObjectByHandle(uint32_t handle);
    const MapObject* FindMapObjectByHandle(uint32_t handle) const;
    // The first record in slot order whose id, or else whose name hash, equals `id`; 0 finds
    // nothing.
    MapObject* FindMapObjectById(uint32_t id);
    // A motion request on a live object, written to entry `slot` (0-5) of its motion entries:
    // the current half from the request, and with a follow-up motion a second half alike but for
    // its motion. Entry 0 is also handed to the character's drive, which plays it: blended in
    // over `blend` seconds (-1 the default) and played once when `mode` is non-zero. False for a
    // stale handle or a slot of 6 or more.
    struct MotionRequest {
        uint32_t motion = 0;
        uint32_t nextMotion = 0;  // 0: none
        int32_t start = 0;
        float blend = -1.0f;
        int32_t mode = 0;
        uint8_t slot = 0;
    };
    bool SetMapObjectEntry(uint32_t handle, const MotionRequest& request);

    const PlacedObjectEntry& GetPlacedEntry(uint32_t index) const;
    const PlacedSubEntry& GetPlacedSubEntry(uint32_t index) const;
    // The ride records, the tables made when missing.
    ShipInfo* GetShip();
    AirShipInfo* GetAirShip();

    // When the party goes to another map: both vehicles' objects released and their records
    // reset (places kept), then every kind's layout records released as in ClearMapObjectTable.
    // The characters' objects stay.
    void ReleaseAllMapObjects();
    // Everything emptied, in this order: both ride records reset, every object deleted, the map
    // pieces and map actors released, then the sound areas and regions, the map's function and
    // effect points, the breakable props, boxes, monuments, statues, pop-ups, teleport spots,
    // labyrinth doors and objects, the one-place collisions with their effect points, and last
    // the army mission flags. The slot generations stay, so old handles stay stale.
    void ClearMapObjectTable();
    // Every object that is not a character (none of the kind bits kMapObjectKindKept) gives back
    // its built model; the records stay and ask for it again with UnloadMapObject.
    void ReleaseUnkeptMapObjectModels();
    // The world's reset: ClearMapObjectTable.
    void Reset();

    // The map's one-place collision volumes (GetOneplaceColList, capacity 128, memory area 7): made
    // with the object tables (or here, when a builder asks first), emptied with the map's objects and
    // released with the manager; null when the list cannot be made.
    OneplaceColList* GetOneplaceCollisions();

    void SetLandingProbe(const AIRSHIP_LANDING_PROBE& probe) { m_landing = probe; }
    const AIRSHIP_LANDING_PROBE& GetLandingProbe() const { return m_landing; }

private:
    void ReleaseLayoutKinds();

    MapObjectTables* m_tables = nullptr;
    AIRSHIP_LANDING_PROBE m_landing;
};

// The manager of the field world, or null while there is no world.
CMapObjectManager* GetMapObjectManager();

// The map's part of releasing the object tables' records (the effect points' and collision
// points' effects, the funya gimmicks' objects), in that order: the map module answers through a
// seam (game/system/seam.h); without an answer the map keeps its parts.
class IMapObjectRelease {
public:
    virtual void ReleaseMapParts(CMapObjectManager& manager, MapObjectTables& tables) const = 0;

protected:
    ~IMapObjectRelease() = default;
};

}  // namespace vesk
