// The field's per-frame target collection and the target step that uses it.
#include "game/field/field_targets.h"

#include <type_traits>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/map/map_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/target_objects.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/world/map/map_layout_set.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"

namespace vesk {

using varo::operator""_h;

namespace {

constexpr uint32_t kLeadNpc = "p001"_h;
constexpr uint32_t kTalkIconAtLead = 2;

bool IsAlwaysShownIcon(uint8_t type) {
    switch (type) {
        case 7: case 8: case 9: case 10: case 11: case 16: case 17: case 18: case 21: return true;
        default: return false;
    }
}

bool IsBuilt(int32_t loadState) {
    return loadState == kMapObjectLoadBuilding || loadState == kMapObjectLoadStaging || loadState == kMapObjectLoadReady;
}

// The NPC's current talk record gives the icon: the icon type is its talk's (the talk entry's
// second byte value; 23 without a talk), and the record's own new byte keeps a type of 0 from
// being shown as the plain talk icon (0 without a record).
void NpcIconTypes(uint32_t npcId, uint8_t& type, uint8_t& keep) {
    type = kTalkIconTypeDefault;
    keep = 0;
    GameDataTableSet* data = GetGameDataContainer();
    const CURRENT_NPC_TALK* talk = data != nullptr ? FindCurrentNpcTalk(data->npcLists, npcId) : nullptr;
    if (talk == nullptr) return;
    keep = talk->isNew;
    if (talk->talk != nullptr) type = talk->talk->value2;
}

void PlaceIcon(const varo::TVector3& at, uint32_t anchor, uint32_t owner, uint32_t iconClass, uint8_t type) {
    CTalkIconCtrl* menu = GetTalkIconMenu();
    if (menu == nullptr || !menu->IsReady()) return;
    menu->PlaceTalkIcon(MakeTalkIconRequest(at, anchor, owner, iconClass, 0, 1.0f, type));
}

// The elements of a list at positions of its chain order. Positions asked in ascending order
// continue the walk where the last one stopped (the NPCs come in their layout order), so a frame
// walks each list once rather than once per NPC; a lower position starts over from the head.
template <class List>
class ChainCursor {
public:
    using Element = std::remove_reference_t<decltype(*std::declval<const List&>().begin())>;

    explicit ChainCursor(const List* list) : m_list(list) {}

    // The element at `position`, or null (no list, not created, negative or past the end).
    const Element* At(int32_t position) {
        if (m_list == nullptr || position < 0 || !m_list->IsCreated()) return nullptr;
        if (!m_started || position < m_position) {
            m_at = m_list->begin();
            m_position = 0;
            m_started = true;
        }
        while (m_at != m_list->end() && m_position < position) {
            ++m_at;
            ++m_position;
        }
        return m_at != m_list->end() ? &*m_at : nullptr;
    }

private:
    const List* m_list;
    decltype(std::declval<const List&>().begin()) m_at{};
    int32_t m_position = 0;
    bool m_started = false;
};

// The two lists an NPC's talk range is read from, walked along with the NPCs.
struct TalkRangeLists {
    ChainCursor<CGDDKingdomStatus::NpcList> kingdom;
    ChainCursor<PlayStateList<DATA_EXIST_NPC>> present;
};

TalkRangeLists MakeTalkRangeLists(uint8_t mapKind) {
    const CGDDKingdomStatus* kingdom = mapKind == 7 ? GetKingdomStatus() : nullptr;
    const GameDataTableSet* data = GetGameDataContainer();
    return {ChainCursor<CGDDKingdomStatus::NpcList>(kingdom != nullptr ? &kingdom->m_npcList : nullptr),
            ChainCursor<PlayStateList<DATA_EXIST_NPC>>(data != nullptr ? &data->npcLists.present : nullptr)};
}

// The talk range of an NPC, read at its list index: on kingdom maps (kind 7) the value of the
// spot its element of the kingdom's character list stands at, when the element has a spot and
// the value is at least 1.0; otherwise the value of the presence record of its entry in the
// NPC layout list, when that entry is there; -1 (the target's own reach) without either.
float NpcTalkRange(const CNpcData& npc, uint8_t mapKind, TalkRangeLists& lists) {
    constexpr float kMinKingdomRange = 1.0f;
    if (mapKind == 7) {
        const DATA_EXIST_KINGDOM_NPC* element = lists.kingdom.At(npc.layoutIndex);
        if (element != nullptr && element->spot != nullptr && element->spot->value >= kMinKingdomRange)
            return element->spot->value;
    }
    const DATA_EXIST_NPC* entry = lists.present.At(npc.layoutIndex);
    if (entry != nullptr && entry->presence != nullptr) return entry->presence->value;
    return -1.0f;
}

void CollectNpcs(CRpgTargetManager& targets, const CMapObjectManager& objects, uint8_t mapKind) {
    CCharaNpcController* npcs = GetNpcController();
    if (npcs == nullptr) return;
    TalkRangeLists lists = MakeTalkRangeLists(mapKind);
    for (const CNpcData& npc : npcs->GetNpcs()) {
        const MapObject* body = objects.FindMapObjectByHandle(npc.mapObjectHandle);
        if (body == nullptr || !IsBuilt(body->loadState)) continue;
        // Enemy kinds are never talked to.
        if ((npc.npcType & kNpcTypeEnemySight) != 0) continue;
        if (npc.conditionMet == 0 && npc.npcId != kLeadNpc) continue;
        CTargetObjectNPC target;
        target.objectHandle = npc.mapObjectHandle;
        target.npcId = npc.npcId;
        target.width = npc.radius * 2.0f;
        target.talkRange = NpcTalkRange(npc, mapKind, lists);
        NpcIconTypes(npc.npcId, target.iconType, target.keepIconType);
        targets.Register(target);
        if (IsAlwaysShownIcon(target.iconType)) {
            PlaceIcon(body->position, npc.mapObjectHandle, npc.npcId, kTalkIconAtCharacter, target.iconType);
        }
        if (npc.npcId == kLeadNpc) ShowTalkIcon(npc.npcId, npc.mapObjectHandle, kTalkIconAtLead, 1, 1.0f);
    }
}

// Every party member has a follower record, the controlled one too; the player never acts on
// the member it controls (at distance 0 it would always be the nearest target, and no NPC could
// ever be talked to).
void CollectFollowers(CRpgTargetManager& targets, CScnGameWorld& world, uint32_t controlled) {
    for (const FollowerRecord& follower : world.GetFollowers().followers) {
        if (follower.objectHandle == 0 || follower.hidden != 0 || follower.present == 0) continue;
        if (follower.objectHandle == controlled) continue;
        const MapObject* body = world.GetMapObjects().FindMapObjectByHandle(follower.objectHandle);
        CTargetObjectParty target;
        target.objectHandle = follower.objectHandle;
        target.memberId = follower.memberId;
        target.width = body != nullptr && body->charaSize.valid != 0 ? body->charaSize.radius : 0.5f;
        targets.Register(target);
    }
}

// The one-place fields every layout record gives its target.
template <class T>
T PlaceTarget(const LayoutInfoWithEff& record) {
    T target;
    target.position = record.position;
    target.yaw = record.yaw;
    target.id = record.id;
    return target;
}

void CollectPlacedThings(CRpgTargetManager& targets, MapObjectTables& block) {
    for (const TBoxInfo& box : block.tboxes.records) {
        if (!box.IsTarget()) continue;
        CTargetObjectTBox target = PlaceTarget<CTargetObjectTBox>(box);
        target.boxType = box.boxType;
        targets.Register(target);
    }
    for (const MonuInfo& monument : block.monuments.records) {
        if (monument.IsTarget()) targets.Register(PlaceTarget<CTargetObjectMonu>(monument));
    }
    for (const FunyaJizoInfo& statue : block.funyaJizos.records) {
        if (statue.IsTarget()) targets.Register(PlaceTarget<CTargetObjectFunyaJizo>(statue));
    }
    for (const TeleSpotInfo& spot : block.teleSpots.records) {
        if (spot.IsTarget()) targets.Register(PlaceTarget<CTargetObjectTeleSpot>(spot));
    }
    if (block.ship.present != 0) {
        CTargetObjectShip ship;
        ship.ship = &block.ship;
        targets.Register(ship);
    }
    for (const RandomDungeonEntInfo& entrance : block.dungeonEntrances.records) {
        if (!entrance.IsTarget()) continue;
        CTargetObjectRandDungeonEntrance target = PlaceTarget<CTargetObjectRandDungeonEntrance>(entrance);
        target.argument = entrance.words[1];
        target.objectHandle = entrance.objectHandle;
        targets.Register(target);
    }
    for (const RandomDungeonObjInfo& object : block.dungeonObjects.records) {
        if (!object.IsTarget()) continue;
        CTargetObjectRandDungeonObj target = PlaceTarget<CTargetObjectRandDungeonObj>(object);
        target.objectType = object.objectType;
        target.objectHandle = object.objectHandle;
        targets.Register(target);
    }
    for (const ArmyMissionFlagInfo& flag : block.armyFlags.records) {
        if (!flag.IsTarget()) continue;
        CTargetObjectArmyMissionFlag target;
        target.id = flag.FlagId();
        target.position = flag.flagPosition;
        target.yaw = flag.flagYaw;
        targets.Register(target);
    }
}

void CollectFuncPoints(CRpgTargetManager& targets, const MapObjectTables& block, const varo::TVector3& player) {
    for (uint8_t list = 1; list <= 2; ++list) {
        for (const FuncPointInfo& point : block.funcPoints[list - 1].records) {
            if (!point.IsActionPoint()) continue;
            if (point.iconPlacement == 2) {
                const float dx = point.position.x - player.x;
                const float dy = point.position.y - player.y;
                const float dz = point.position.z - player.z;
                if (dx * dx + dy * dy + dz * dz < point.iconRange) {
                    PlaceIcon(varo::AddVec3(point.position, point.iconOffset), 0, point.id, kTalkIconAtPlayer, point.iconType);
                }
            }
            CTargetObjectFuncPoint target = PlaceTarget<CTargetObjectFuncPoint>(point);
            target.areaShape = point.shape.kind != 0 && point.HasArea() ? &point.shape : nullptr;
            target.linkedId = point.LinkedId();
            target.iconTypeHint = point.iconType;
            target.iconPlacement = point.iconPlacement;
            target.facingFree = point.noPlayerFacing;
            target.lookAt = point.lookAt;
            target.listNumber = list;
            targets.Register(target);
        }
    }
}

void CollectNearestDoor(CRpgTargetManager& targets, const varo::TVector3& player) {
    MAP_DOOR_INFO* door = FindNearestMapDoor(player);
    if (door == nullptr) return;
    if (door->door != nullptr && door->door->m_isAuto) {
        door->autoOpenRequest = 1;
        return;
    }
    if (door->state != 0 || IsDoorPassageActive()) return;
    const varo::CObject* object = varo::GetObjectSearch()->Get(door->objectHandle);
    for (uint8_t side = 0; side < 2; ++side) {
        CTargetObjectMapDoor target;
        target.doorId = door->doorId;
        target.reachHeight = object != nullptr ? object->GetLocalScale().y : 0.0f;
        target.backSide = side;
        targets.Register(target);
    }
}

void CollectGimmicks(CRpgTargetManager& targets) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (search == nullptr) return;
    for (const MAP_GIMMICK_INFO& entry : GetMapGimmickManager().gimmicks) {
        if (entry.targetEnabled == 0) continue;
        varo::CObject* object = search->Get(entry.objectHandle);
        auto* gimmick = object != nullptr ? dynamic_cast<CMapGimmick*>(object->FindProperty("CMapGimmick"_h)) : nullptr;
        if (gimmick == nullptr) continue;
        CTargetObjectMapGimmick target;
        target.gimmickHandle = entry.objectHandle;
        target.range = gimmick->m_targetRange;
        target.frontLimit = gimmick->m_targetRot;
        target.position = varo::TransformPointByMatrix34(object->GetWorldMatrix(), gimmick->m_targetOffsetPos);
        targets.Register(target);
    }
}

void CollectMapFuncPoints(CRpgTargetManager& targets, CScnGameWorld& world) {
    const MapLayoutSet* layouts = world.GetSecondaryMapData();
    if (layouts == nullptr || layouts->config == nullptr || !layouts->config->funcPoint.IsLoaded()) return;
    for (uint32_t i = 0; i < GetLayoutRecordCount(*layouts); ++i) {
        const MapFuncPointSlot* point = FindLiveLayoutFuncPoint(*layouts, i);
        if (point == nullptr || point->flagA == 0 || point->kind != 1) continue;
        const MapFuncPointAnimeRecord* row = layouts->config->funcPoint.m_animes.At(static_cast<int16_t>(point->row));
        if (row == nullptr) continue;
        const LayoutInfoBase& layout = layouts->layouts[i];
        CTargetObjectFuncPoint target;
        target.id = point->pointId;
        target.index = i;
        target.position = varo::TVector3(layout.shape.x, layout.shape.y, layout.shape.z);
        target.yaw = layout.shape.yaw;
        target.areaShape = &layout.shape;
        target.iconPlacement = row->value11;
        target.facingFree = row->flag == 0 ? 1 : 0;
        target.listNumber = 2;
        targets.Register(target);
    }
}

}  // namespace

void CollectFieldTargets(CScnGameWorld& world) {
    const MapObject* player = FindControlledMember(world);
    if (player == nullptr) return;
    const varo::TVector3 at = player->position;
    CRpgTargetManager& targets = world.GetTargetManager();
    CMapObjectManager& objects = world.GetMapObjects();
    CollectNpcs(targets, objects, GetMapKind(world.GetWorldMapId()));
    CollectFollowers(targets, world, player->handle);
    // The layout and ride records exist once a map filled them.
    if (objects.IsCreated()) {
        CollectPlacedThings(targets, *objects.GetTables());
        CollectFuncPoints(targets, *objects.GetTables(), at);
    }
    CollectNearestDoor(targets, at);
    CollectGimmicks(targets);
    CollectMapFuncPoints(targets, world);
}

void UpdateFieldTargets(CScnGameWorld& world, bool suppress) {
    CRpgTargetManager& targets = world.GetTargetManager();
    targets.Clear();
    targets.SetPlayer(FindControlledMember(world));
    if (!suppress && !world.IsTargetHeld()) CollectFieldTargets(world);
    targets.SelectTarget();
}

}  // namespace vesk
