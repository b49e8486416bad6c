// The minimap markers of the field's NPCs and army flags, and the minimap's floor switch.
#include "game/field/hud/world_minimap.h"

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/quest_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/table_query.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/hud/field_hud.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

uint32_t GetNpcMinimapIcon(uint32_t npcId) {
    const NpcBaseRecord* record = FindNpcRecord(npcId);
    if (record != nullptr && record->hidden != 0) return 0;
    const uint32_t fallback = record != nullptr && record->iconName != 0 ? record->iconName : "mm_npc"_h;
    return GetNpcQuestMarkName(npcId, fallback);
}

namespace world_minimap_detail {

// The one walk of the NPCs the minimap and the map screen mark: every NPC with a field object
// that is not hidden from the minimap, that `want` takes (asked before the icon's table search)
// and whose icon is known, with its object handle and icon.
template <class Want, class Visit>
void ForEachMarkedNpc(CScnGameWorld& world, CCharaNpcController& npcs, Want&& want, Visit&& visit) {
    for (const CNpcData& npc : npcs.GetNpcs()) {
        const MapObject* object =
            npc.mapObjectHandle != 0 ? world.GetMapObjects().FindMapObjectByHandle(npc.mapObjectHandle) : nullptr;
        if (object == nullptr || (object->mapFlags & kMapObjectMinimapHidden) != 0) continue;
        if (!want(npc.mapObjectHandle)) continue;
        const uint32_t icon = GetNpcMinimapIcon(npc.npcId);
        if (icon != 0) visit(npc.mapObjectHandle, icon, *object);
    }
}

// Files markers into the table: the marker of an object is kept when it is there, else a new
// one goes into the first free entry. The table is read once, when the filer is made (the used
// objects into a small hash set, the first free entry noted), so a frame filing a marker for each
// of many NPCs does not read the whole table for each of them. Only filing may change the table
// while the filer lives.
class MinimapMarkFiler {
public:
    explicit MinimapMarkFiler(MinimapMarkTable& table) : m_table(table) {
        for (uint32_t i = 0; i < MinimapMarkTable::kCapacity; ++i) {
            if (table.marks[i].used != 0) Insert(table.marks[i].objectHandle);
        }
        m_free = NextFree(0);
    }

    // False when a marker of the object is kept or the table is full: File would file nothing.
    bool CanFile(uint32_t objectHandle) const {
        return m_free < MinimapMarkTable::kCapacity && !Contains(objectHandle);
    }

    bool File(uint32_t objectHandle, uint32_t icon) {
        if (!CanFile(objectHandle)) return false;
        ARMY_MAP_MARK& mark = m_table.marks[m_free];
        mark = ARMY_MAP_MARK{};
        mark.iconHash = icon;
        mark.order = ++m_table.serial;
        mark.objectHandle = objectHandle;
        mark.used = 1;
        mark.second = 1;
        ++m_table.count;
        Insert(objectHandle);
        m_free = NextFree(m_free + 1);
        return true;
    }

private:
    static constexpr uint32_t kSlots = 2 * MinimapMarkTable::kCapacity;  // a power of two
    static uint32_t SlotOf(uint32_t handle) { return (handle * 0x9E3779B1u) >> 23; }  // 9 bits
    uint32_t NextFree(uint32_t from) const {
        while (from < MinimapMarkTable::kCapacity && m_table.marks[from].used != 0) ++from;
        return from;
    }
    bool Contains(uint32_t handle) const {
        for (uint32_t i = SlotOf(handle);; i = (i + 1) & (kSlots - 1)) {
            if (m_taken[i] == 0) return false;
            if (m_handles[i] == handle) return true;
        }
    }
    void Insert(uint32_t handle) {
        uint32_t i = SlotOf(handle);
        while (m_taken[i] != 0) {
            if (m_handles[i] == handle) return;
            i = (i + 1) & (kSlots - 1);
        }
        m_taken[i] = 1;
        m_handles[i] = handle;
    }

    MinimapMarkTable& m_table;
    uint32_t m_free = 0;
    uint32_t m_handles[kSlots] = {};
    uint8_t m_taken[kSlots] = {};
};
static_assert((2 * MinimapMarkTable::kCapacity) == 512, "SlotOf gives nine bits");

// The army flag icon of the flag records bound to the object: cleared when one of their
// missions is; 0 when no record is bound to it.
uint32_t ArmyFlagIcon(const MapObjectTables& tables, uint32_t objectHandle) {
    GameDataTableSet* data = GetGameDataContainer();
    bool bound = false;
    for (const ArmyMissionFlagInfo& flag : tables.armyFlags.records) {
        if (!flag.IsTarget() || flag.objectHandle != objectHandle) continue;
        bound = true;
        const VS_ARMY_MISSION_FLAG_INST_DATA* pop =
            data != nullptr ? data->armyMissionFlagStatus.FindArmyMissionPop(flag.FlagId()) : nullptr;
        if (pop != nullptr && IsArmyMissionCleared(pop->missionId.value)) return "mm_army_flag_clear"_h;
    }
    return bound ? static_cast<uint32_t>("mm_army_flag"_h) : 0;
}

constexpr uint32_t kMinimapNpcKinds = 0x1000004;
constexpr uint32_t kMinimapEnemyKinds = 0x380;
constexpr uint8_t kMinimapNoEnemyMapKind = 3;

// An enemy's icon: the middle boss or the large boss by its battle character's rank, else the
// plain enemy icon.
uint32_t EnemyMinimapIcon(uint32_t objectHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(objectHandle) : nullptr;
    const uint32_t side = chara != nullptr ? chara->sideFlags : 0;
    if ((side & kBtlSideMidRank) != 0) return "mm_boss_m"_h;
    if ((side & kBtlSideBoss) != 0) return "mm_boss_l"_h;
    return "mm_enemy_m"_h;
}

// An enemy is marked while its map actor stands on the floor the minimap shows and either the
// actor's own marker byte or its map's ready byte is set.
bool IsEnemyMarkedOnFloor(const MapTables& maps, int32_t actorIndex, const MinimapMarkTable& minimap) {
    if (actorIndex < 0 || static_cast<uint32_t>(actorIndex) >= kMapActorCount) return false;
    const MapActorEntry& actor = maps.actors[actorIndex];
    if (!actor.IsUsed() || actor.result.floor != static_cast<int32_t>(minimap.area)) return false;
    const varo::ActiveMapRecord* map = actor.result.activeMap;
    return actor.marker != 0 || (map != nullptr && map->ready != 0);
}

bool IsOtherFloorOpen(const GDSMapMinimap& config, uint32_t area, int32_t floor) {
    const MapMinimapOverwriteGroup* group = config.FindMapMinimapOverwriteGroup(area);
    if (group == nullptr) return false;
    for (uint32_t i = 0; i < group->count; ++i) {
        const MapMinimapOverwriteInfo* record = config.m_overwrites.At(static_cast<int32_t>(uint32_t{group->first} + i));
        if (record == nullptr || record->condition == nullptr) continue;
        if (record->value != floor && ConditionHolds(record->condition)) return true;
    }
    return false;
}

// The map screen's field icons: the same NPCs, army flags and icons the minimap marks.
class WorldMinimapFieldIcons final : public IMenuMapFieldIcons {
public:
    void ForEachNpcIcon(uint32_t floor, Visit visit, void* context) const override {
        CScnGameWorld* world = GetScnGameWorld();
        CCharaNpcController* npcs = GetNpcController();
        if (world == nullptr || npcs == nullptr) return;
        varo::IMapActorController* actors = varo::GetMapActorController();
        const MinimapMarkTable* hud = GetFieldMinimap();
        ForEachMarkedNpc(*world, *npcs, [](uint32_t) { return true; }, [&](uint32_t, uint32_t icon, const MapObject& object) {
            // The floor of the area the NPC stands in; one the map places nowhere stands on the
            // floor the field's HUD shows.
            const varo::MapActorResult* place =
                actors != nullptr && object.actorId >= 0 ? actors->GetActorData(object.actorId) : nullptr;
            const int32_t at = place != nullptr && place->floor >= 0 ? place->floor : (hud != nullptr ? hud->floor : -1);
            if (at >= 0 && static_cast<uint32_t>(at) == floor) visit(context, icon, object.position.x, object.position.z);
        });
    }
    void ForEachArmyFlagIcon(Visit visit, void* context) const override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObjectTables* tables = world != nullptr ? world->GetMapObjects().GetTables() : nullptr;
        if (tables == nullptr) return;
        for (const ArmyMissionFlagInfo& flag : tables->armyFlags.records) {
            if (!flag.IsTarget()) continue;
            const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(flag.objectHandle);
            const uint32_t icon = object != nullptr ? ArmyFlagIcon(*tables, flag.objectHandle) : 0;
            if (icon != 0) visit(context, icon, object->position.x, object->position.z);
        }
    }
    void ForEachGimmickIcon(uint32_t floor, VisitTurned visit, void* context) const override {
        const MapGimmickIconList& icons = GetMapGimmickManager().icons;
        if (!icons.IsCreated()) return;
        // An icon not placed yet has no position to draw at.
        for (const MAP_GIMMICK_ICON& icon : icons) {
            if (icon.shown == 0 || icon.computed == 0 || icon.iconType == 0 || icon.layer != floor) continue;
            visit(context, icon.iconType, icon.position[0], icon.position[2], icon.position[3]);
        }
    }
    void RebuildQuestMarks(uint32_t shownFloor, bool mapMode) const override {
        if (CScnGameWorld* world = GetScnGameWorld()) UpdateFieldHud(*world, shownFloor, mapMode);
    }
};
const WorldMinimapFieldIcons kWorldMinimapFieldIcons;
const SeamLink<IMenuMapFieldIcons> kWorldMinimapFieldIconsSeam{kWorldMinimapFieldIcons};

}  // namespace world_minimap_detail

namespace {
// The field map's own minimap table, null without its data.
const GDSMapMinimap* MapMinimapConfigOf(CScnGameWorld& world) {
    const MapLayoutSet* layout = world.GetSecondaryMapData();
    return layout != nullptr && layout->config != nullptr ? &layout->config->minimap : nullptr;
}
}  // namespace

void RefreshMinimapFloorSwitch(CScnGameWorld& world) {
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    const GDSMapMinimap* config = MapMinimapConfigOf(world);
    const bool open = config != nullptr && (minimap->area & 0xFFu) != 0 &&
                      world_minimap_detail::IsOtherFloorOpen(*config, minimap->area, minimap->floor);
    minimap->floorSwitch = open ? 1 : 0;
}

uint32_t UpdateMinimapMarkers(CScnGameWorld& world) {
    MinimapMarkTable* minimap = GetFieldMinimap();
    CCharaNpcController* npcs = GetNpcController();
    if (minimap == nullptr || npcs == nullptr) return 0;
    uint32_t filed = 0;
    world_minimap_detail::MinimapMarkFiler filer(*minimap);
    // The icon (a search of the NPC table) is looked up only for an NPC that gets a marker: a
    // crowd already marked costs no table search a frame.
    world_minimap_detail::ForEachMarkedNpc(
        world, *npcs, [&](uint32_t handle) { return filer.CanFile(handle); },
        [&](uint32_t handle, uint32_t icon, const MapObject&) {
            if (filer.File(handle, icon)) ++filed;
        });
    // The enemies on the map, by their field characters' map actors (none on maps of kind 3).
    const MapObjectTables* objects = world.GetMapObjects().GetTables();
    const MapTables* maps = GetMapTables();
    if (objects != nullptr && maps != nullptr && GetMapKind(world.GetWorldMapId()) != world_minimap_detail::kMinimapNoEnemyMapKind) {
        for (const MapObject& object : objects->objects.records) {
            if (object.handle == 0 || object.actorId == -1 || (object.mapFlags & kMapObjectMinimapHidden) != 0) continue;
            if ((object.kind & world_minimap_detail::kMinimapNpcKinds) != 0 ||
                (object.kind & world_minimap_detail::kMinimapEnemyKinds) == 0)
                continue;
            if (!world_minimap_detail::IsEnemyMarkedOnFloor(*maps, object.actorId, *minimap)) continue;
            const uint32_t icon = world_minimap_detail::EnemyMinimapIcon(object.handle);
            if (filer.File(object.handle, icon)) ++filed;
        }
    }
    // The army flags standing on the map, by the flag records bound to live field objects.
    if (const MapObjectTables* tables = world.GetMapObjects().GetTables()) {
        for (const ArmyMissionFlagInfo& flag : tables->armyFlags.records) {
            if (!flag.IsTarget() || world.GetMapObjects().FindMapObjectByHandle(flag.objectHandle) == nullptr) continue;
            const uint32_t icon = world_minimap_detail::ArmyFlagIcon(*tables, flag.objectHandle);
            if (filer.File(flag.objectHandle, icon)) ++filed;
        }
    }
    return filed;
}

void UpdateWorldMinimap(float) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    RefreshMinimapFloorSwitch(*world);
    UpdateMinimapMarkers(*world);
    // The HUD's minimap component shows the field's map: asked once per map (a map without a
    // minimap is not asked again every frame), again while its model still stands up.
    CMenuRpgInfo* window = GetRpgInfoMenu();
    CMenuMinimap* component = window != nullptr ? window->GetMinimapComponent() : nullptr;
    const uint32_t map = world->GetWorldMapId();
    if (component != nullptr && map != 0 && component->GetAskedMap() != map) component->SetMap(map);
}

void SetMinimapMap(uint32_t mapId) {
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    const MAP_DATA_INFO* record = mapId != 0 ? FindMapConfigData(mapId) : nullptr;
    SetMinimapPictureMap(*minimap, mapId, record != nullptr ? record->code : nullptr, minimap->area, minimap->floor);
    // The HUD's minimap component takes the map's scales and pack too.
    CMenuRpgInfo* window = GetRpgInfoMenu();
    if (CMenuMinimap* component = window != nullptr ? window->GetMinimapComponent() : nullptr) component->SetMap(mapId);
}

uint8_t GetMinimapState() {
    MinimapMarkTable* minimap = GetFieldMinimap();
    return minimap != nullptr ? QueryMinimapState(*minimap) : kMinimapNoMap;
}

bool IsMinimapBusy() {
    const MinimapMarkTable* minimap = GetFieldMinimap();
    return minimap != nullptr && IsMinimapPictureLoading(*minimap);
}

}  // namespace vesk
