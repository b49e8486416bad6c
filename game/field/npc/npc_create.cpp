// Making and releasing NPCs: the record from its source, the field character and its attachment,
// the talk flag and layout index, the AI record and the object-world entry with its parts; the
// reload of changed appearances. A creation that fails part-way releases and removes everything
// it made, so no record or character outlives a failure.
#include <cmath>
#include <cstdio>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_model.h"
#include "game/save/access/chara_appearance.h"
#include "game/world/map/map_queries.h"
#include "game/battle/enemies/enemy_npc_registration.h"
#include "game/data/battle/ai_type_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/data/table_query.h"
#include "game/field/behavior/behavior_world.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/field/npc/npc_motion.h"
#include "game/world/objects/map_object_manager.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"

namespace vesk {

namespace npc_create_detail {


const GDSAiTypeConfig* AiTable() {
    return NpcGameTable<GDSAiTypeConfig>(GameDataSlot::AiTypeConfig);
}

const GDSNpcConfig* NpcTable() {
    return NpcGameTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
}

// Yields null both when the game data container is missing and when its list has not been created,
// so callers need a single null test.
PlayStateList<DATA_EXIST_NPC>* LayoutList() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->npcLists.present.IsCreated() ? &data->npcLists.present : nullptr;
}

// The talk flag: the NPC stands in the layout list, or one of its appearances holds.
bool NpcConditionMet(uint32_t npcId) {
    if (const PlayStateList<DATA_EXIST_NPC>* list = LayoutList()) {
        // An entry without a presence does not settle the flag; the search then goes on to the
        // appearance conditions below.
        const DATA_EXIST_NPC* entry = list->FindByKey(npcId);
        if (entry != nullptr && entry->presence != nullptr) return true;
    }
    const GDSNpcConfig* table = NpcTable();
    const NpcPresetRecord* preset = table != nullptr ? table->FindNpcPreset(npcId) : nullptr;
    // The index is passed on as a uint8_t, so the loop stops at 256: index 256 would wrap to 0 and
    // test the first appearance again. A preset with a count of 300 has its appearances 0 to 255
    // tested.
    for (uint32_t i = 0; preset != nullptr && i < preset->count && i < 256; ++i) {
        const NpcAppearRecord* appear = table->GetPresetAppear(preset, static_cast<uint8_t>(i));
        if (appear != nullptr && ConditionHolds(appear->condition)) return true;
    }
    return false;
}

// The NPC's position in the layout list, or -1. On the kingdom map the kingdom's character
// list lays the NPCs out: the position of the NPC's element there, -1 while it has no spot.
int16_t LayoutIndexOf(uint32_t npcId) {
    if (IsMapKind7(CurrentNpcMapId())) {
        const CGDDKingdomStatus* kingdom = GetKingdomStatus();
        // Without a kingdom status the answer is -1, the same value that stands for an NPC without
        // a spot.
        return kingdom != nullptr ? static_cast<int16_t>(kingdom->GetNpcLayoutIndex(npcId)) : -1;
    }
    const PlayStateList<DATA_EXIST_NPC>* list = LayoutList();
    if (list == nullptr) return -1;
    // The index counts entries in iteration order, so it holds for the list as it stands now: an
    // NPC in the third entry gets 2, and an entry added or removed ahead of it would make the
    // stored number stale.
    int16_t index = 0;
    for (const DATA_EXIST_NPC& entry : *list) {
        if (entry.npcId == npcId) return index;
        ++index;
    }
    return -1;
}

// The AI entries of a record (its hobby run), each with its value, byte and condition.
template <class F>
void ForEachAiEntry(const GDSAiTypeConfig& table, const AI_AI_INFO& info, F f) {
    // hobbyLink0 is the first index of the run and hobbyLink1 its length: 10 and 3 visit entries
    // 10, 11 and 12. The run ends at the first entry the table cannot give, so later ones are not
    // visited either.
    for (uint32_t i = 0; i < info.hobbyLink1; ++i) {
        const AI_HOBY_INFO* entry = table.GetHobby(static_cast<int32_t>(info.hobbyLink0 + i));
        if (entry == nullptr) break;
        f(*entry);
    }
}

// An enemy's area as a route point: its centre, its radius and, when its yaw holds, the yaw.
NpcRoutePoint EnemyAreaPoint(const EnemyNpcArea& area) {
    NpcRoutePoint point;
    point.x = area.x;
    point.y = area.y;
    point.z = area.z;
    point.radius = area.radius;
    point.yaw = area.yaw;
    // The yaw is copied in either case; the flag tells readers of the point whether it counts.
    point.flags = area.flag != 0 ? kNpcPointHasYaw : 0;
    return point;
}

// Both formats used here fit the 32 bytes: "npc_atc_" and eight hex digits take 17 with the
// terminator. Id 0x1A2B becomes npc_00001a2b. A longer format would be cut short by snprintf, not
// overrun the buffer.
void MakeCharacterName(char (&out)[32], const char* format, uint32_t npcId) {
    std::snprintf(out, sizeof out, format, npcId);
}

}  // namespace npc_create_detail

using namespace npc_create_detail;

// Makes a filled record without a character or a world entity; CreateNpc and AddEnemyNpc add those
// afterwards. A record already held under the same id is released and replaced. The result is null
// when the list is not created, no element can be had or the source fails to load.
CNpcData* CCharaNpcController::AddNpcData(const NpcCreateInfo& info) {
    if (!m_npcs.IsCreated()) return nullptr;
    RemoveNpcData(info.npcId);
    CNpcData* record = m_npcs.GetElement(m_npcs.InsertKey(info.npcId));
    if (record == nullptr) return nullptr;
    // Arrays the element still holds are freed here with the allocatorId it still carries, so this
    // has to come before the record is constructed anew and given its new allocator.
    ReleaseNpcDataBuffers(record);
    ConstructNpcData(record);
    record->templateRecord = &m_template;
    record->npcId = info.npcId;
    record->flags |= kNpcBindMotions;
    record->stateByte |= kNpcLoaded;
    record->kindWord &= ~0xFFFu;
    record->SetBaseKind(info.baseKind);
    // ReleaseNpcDataBuffers returns the record's arrays to this allocator, and the failure path
    // below already calls it, so the id must be set before loading starts.
    record->allocatorId = m_setAllocatorId;
    record->npcType = info.npcType;
    if ((info.npcType & (0x2u | 0x8u)) != 0) record->flags |= kNpcYawFollowsHead;
    if (!LoadNpcData(record, info.source, &m_defaultActType)) {
        // No character or entity exists at this point, so freeing the buffers and dropping the
        // element undoes everything; the fuller ReleaseNpc is not needed.
        ReleaseNpcDataBuffers(record);
        m_npcs.RemoveElement(record);
        return nullptr;
    }
    return record;
}

// Builds the NPC's character, or takes over the one named by reuseHandle. Reuse skips just the
// creation step: attachment, position, yaw, scale, edit parts and look parts are applied either
// way. Returns 0 when there is no game world or the handle finds no character.
uint32_t CCharaNpcController::CreateNpcCharacter(CNpcData& npc, uint32_t reuseHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return 0;
    CMapObjectManager& objects = world->GetMapObjects();
    const uint8_t specialMap = IsMapKindOf367(CurrentNpcMapId()) ? 1 : 0;
    uint32_t handle = reuseHandle;
    if (handle == 0) {
        char name[32];
        MakeCharacterName(name, "npc_%08x", npc.npcId);
        MAP_OBJECT_DESC desc;
        desc.name = name;
        desc.id = npc.npcId;  // the NPC's character is found by the NPC's id
        desc.charaId = npc.characterId;
        desc.group = kPlacedObjectGroup;
        desc.kind = (npc.flags2 & kNpcColHitSkip) != 0 ? 0x1000000u : kMapObjectKindNpc;
        if (const CHARA_BASE_INFO* base = GetCharaBase(npc.characterId)) {
            if (base->value7 == 6) desc.kind |= 0x40u;
            if (base->value7 == 7) desc.kind |= 0x20u;
        }
        // With ignoreCollision 0 and flag 0x4000 clear the byte is 0xCA | 0x04 = 0xCE; with the
        // flag set as well it is 0xDE.
        desc.flags0 = static_cast<uint8_t>(0xCAu | (npc.ignoreCollision == 0 ? 0x4u : 0u) |
                                           ((npc.flags & 0x4000u) != 0 ? 0x10u : 0u));
        // Here the flag works the other way round: 0x40000 clear gives 0x2A, set gives 0x0A.
        desc.flags1 = static_cast<uint8_t>(0x0Au | ((npc.flags & 0x40000u) == 0 ? 0x20u : 0u));
        // The character is shown and its builder's run-time switches (controller, part collision,
        // movement, look-at) follow from the same creation bytes as its components do: the table's
        // display bits, and the top byte of its build options.
        const uint8_t creationFlags[3] = {desc.flags0, desc.flags1, 0};
        const MAP_OBJECT_BUILD_OPTIONS options = MapCreationFlags(creationFlags, desc.kind);
        desc.flags = options.dispFlags;
        // Shifting by 24 keeps the top byte alone, so build options of 0x12345678 would leave
        // 0x12.
        desc.buildFlagsD = static_cast<uint8_t>(options.buildOpt >> 24);
        desc.onSpecialMap = specialMap;
        handle = objects.CreateMapObject(desc);
    }
    // An attachment needs a character to hang on, so it is made after the character's handle is
    // known. Its own handle goes straight into the record, which lets ReleaseNpc delete it even if
    // the steps below fail.
    if (npc.attachModelHash != 0 && handle != 0) {
        char name[32];
        MakeCharacterName(name, "npc_atc_%08x", npc.npcId);
        MAP_OBJECT_DESC desc;
        desc.name = name;
        desc.onSpecialMap = specialMap;
        // No creation bytes: shown with both display switches, as every creation leaves them.
        const uint8_t noFlags[3] = {0, 0, 0};
        desc.flags = MapCreationFlags(noFlags, desc.kind).dispFlags;
        desc.modelPath = npc.StringAt(npc.attachNameOffset);
        npc.attachHandle = objects.CreateMapObject(desc);
        if (MapObject* attachment = objects.FindMapObjectByHandle(npc.attachHandle)) {
            // It hangs on the NPC's character at that bone, placed by the offset from it, once
            // both models are built.
            AttachMapObjectTo(*attachment, handle, npc.attachModelHash);
            attachment->position = npc.attachOffset;
        }
    }
    MapObject* character = objects.FindMapObjectByHandle(handle);
    if (character == nullptr) return 0;
    character->position = npc.position;
    character->rotation.y = npc.yaw;
    character->scale = varo::TVector3(npc.scale, npc.scale, npc.scale);
    // The loop is bounded by both arrays, so changing the size of one cannot make it run past the
    // other.
    for (uint32_t i = 0; i < kNpcEditParts && i < MapObject::kPartSlots; ++i) {
        MAP_OBJECT_PART_SLOT& part = character->parts.records[i];
        // A part is filled in where the slot is still empty (-1) and the NPC names a part for it;
        // parts the character already has, as a reused one may, stay as they are.
        if (part.partId == -1 && npc.editParts[i] != 0) part.partId = static_cast<int32_t>(npc.editParts[i]);
    }
    character->drive.isNpc = 1;
    // These look parts are also the baseline that RefreshNpcModels compares with later to decide
    // whether the model must be reloaded.
    GetCharaLookParts(character->drive.lookParts, npc.characterId);
    return handle;
}

// Enters the NPC in the behaviour world and adds the components its AI kind and base kind call
// for. aiIndex counts from one, with 0 for no AI record. The result is true on all paths, even
// without a world or an entity, so an NPC can exist without behaviour and the result does not tell
// callers whether it was linked.
bool CCharaNpcController::LinkNpcToWorld(CNpcData& npc, uint32_t aiIndex) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return true;
    npc.behaviorHandle = world->AddWorldObject(npc.npcId);
    if (npc.behaviorHandle == 0) return true;
    const uint32_t handle = npc.behaviorHandle;
    if (BEHAVIOR_BODY* body = world->GetOrAdd<BEHAVIOR_BODY>(handle, kBehaviorBody)) {
        body->position = npc.position;
        // Both positions start equal, so the body begins without a displacement between the
        // previous and the current one.
        body->previousPosition = npc.position;
        body->facing = npc.yaw;
        body->radius = npc.radius;
        body->yieldWeight = 1.0f;
        // The spacing is the body's diameter: a radius of 0.5 gives 1.0.
        body->spacing = npc.radius * 2.0f;
        body->layerBits = (npc.npcType & kNpcTypeShip) != 0 ? 2 : 1;
    }
    const GDSAiTypeConfig* table = AiTable();
    // The one-based index is turned back into a table position here, so 3 reads entry 2.
    const AI_AI_INFO* ai = aiIndex != 0 && table != nullptr ? table->m_infos.At(static_cast<int32_t>(aiIndex - 1)) : nullptr;
    const uint32_t aiKind = ai != nullptr ? static_cast<uint32_t>(ai->value2) : 0;
    // Without an AI record aiKind is 0. The blocks under aiWalker dereference table and ai
    // untested, so they rely on the walker kinds being nonzero.
    const bool aiWalker = aiKind == kNpcAiKindFollow || aiKind == kNpcAiKindWalk || aiKind == kNpcAiKindGuide;
    const uint32_t baseKind = npc.BaseKind();
    if (aiWalker) {
        if (BEHAVIOR_TALK* talk = world->GetOrAdd<BEHAVIOR_TALK>(handle, kBehaviorTalk)) {
            ForEachAiEntry(*table, *ai, [&](const AI_HOBY_INFO& entry) {
                // Ids 3 to 33 map to bits 1 to 31, so id 3 sets 0x2 and id 33 sets the top bit.
                // The range test keeps the shift within 32 bits.
                if (entry.hobbyId >= 3 && entry.hobbyId <= 33) talk->topicBits |= 1u << (entry.hobbyId - 2);
                // Id 1 stands for no fixed topic: it sets one bit drawn at random, which may be a
                // bit another entry has already set.
                if (entry.hobbyId == 1) talk->topicBits |= 1u << varo::GetRandomIntRange(0, 0, 31);
            });
        }
        if (BEHAVIOR_VISIT* visit = world->GetOrAdd<BEHAVIOR_VISIT>(handle, kBehaviorVisit)) {
            ForEachAiEntry(*table, *ai, [&](const AI_HOBY_INFO& entry) {
                // Both arrays hold kVisitCategories elements' worth of entries at most; whatever
                // follows in the run once they are full is dropped, so the table's order decides
                // which entries get in.
                if (visit->count >= kVisitCategories) return;
                if (entry.condition != nullptr && ConditionHolds(entry.condition)) return;
                visit->categories[visit->count] = static_cast<uint16_t>(entry.hobbyId);
                visit->weights[visit->count] = entry.value;
                ++visit->count;
            });
        }
    }
    const NpcRoutePoint* first = npc.GetRoutePoint(0);
    // A home is built around the first route point, so an NPC without points gets none, whatever
    // its kind.
    if ((baseKind == kNpcKindWander || aiKind == kNpcAiKindFollow) && first != nullptr) {
        if (BEHAVIOR_HOME* home = world->GetOrAdd<BEHAVIOR_HOME>(handle, kBehaviorHome)) {
            home->origin = varo::TVector3(first->x, first->y, first->z);
            home->wanderRadius = first->radius;
            home->homeFacing = first->yaw;
            const NpcRoutePoint* second = npc.GetRoutePoint(1);
            // A second point with a radius gives pursuit an area of its own; AddEnemyNpc passes
            // its placement area there. Otherwise pursuit is centred on the origin with twice the
            // first radius: 5 becomes 10, stored squared as 100.
            if (second != nullptr && second->radius > 0.0f) {
                home->pursuitCentre = varo::TVector3(second->x, second->y, second->z);
                home->pursuitRangeSq = NpcSquare(second->radius);
            } else {
                home->pursuitCentre = home->origin;
                home->pursuitRangeSq = NpcSquare(first->radius * 2.0f);
            }
            // A wanderer whose area is 0.1 or smaller has no room to walk in and is marked as
            // fixed.
            if (baseKind == kNpcKindWander && first->radius <= 0.1f) home->fixed = 1;
            if (aiKind == kNpcAiKindFollow) {
                // This replaces the radius set above. The pursuit range is not affected, since it
                // was worked out from the route point and not from this field.
                home->wanderRadius = -1.0f;
                home->randomNaviPoint = 1;
                home->giveWayLock = 1;
            }
            home->pursuitDisabled = IsMapKindOf367(CurrentNpcMapId()) ? 0 : 1;
            home->rawPoint = npc.placementBytes[0];
            home->spare = npc.placementBytes[1];
            home->notice = npc.placementBytes[2];
        }
    }
    if (aiWalker || baseKind == kNpcKindWander) {
        if (BEHAVIOR_STEER* steer = world->GetOrAdd<BEHAVIOR_STEER>(handle, kBehaviorSteer)) steer->losTimer = 10.0f;
        if (BEHAVIOR_AVOID* avoid = world->GetOrAdd<BEHAVIOR_AVOID>(handle, kBehaviorAvoid)) avoid->clearance = 2.5f;
        if (BEHAVIOR_SIGHT* sight = world->GetOrAdd<BEHAVIOR_SIGHT>(handle, kBehaviorSight)) {
            // Enemy-contact NPCs see by their own distance and half angle. The others get a fixed
            // cone cosine of 0.5, which is a half angle of 60 degrees, and a range of 10 beyond
            // their radius.
            if ((npc.npcType & kNpcTypeEnemyContact) != 0) {
                sight->range = npc.nearDistance;
                sight->coneCos = std::cos(npc.nearHalfAngle);
                sight->noticeTime = npc.spareTuning;
            } else {
                sight->range = npc.radius + 10.0f;
                sight->coneCos = 0.5f;
                sight->noticeTime = 0.0f;
            }
            sight->instant = static_cast<uint8_t>(npc.noticeFlags & 0x1u);
        }
        if (BEHAVIOR_ROUTE* route = world->GetOrAdd<BEHAVIOR_ROUTE>(handle, kBehaviorRoute)) {
            route->arrival = &OnNpcRoutePointReached;
            // The route keeps the address of the record itself, so the record must stay where it
            // is for as long as the entity exists. ReleaseNpc destroys the entity before the
            // record's element is removed.
            route->arrivalContext = &npc;
            // A route is started from two points upward; a single point serves as the home and
            // leaves the route empty.
            if (npc.GetRoutePointCount() >= 2) PushNpcRoutePoint(*route, *first);
        }
    }
    if (aiKind == kNpcAiKindGuide) {
        const NpcAiGuide* guide = npc.aiGuide;
        // A guide with a first id is sent along a route. One without it, or no guide data at all,
        // gets the distance watch instead.
        if (guide != nullptr && guide->ids[0] != 0) {
            SetNpcGuideRoute(npc.npcId, static_cast<int32_t>(guide->ids[0]), static_cast<float>(guide->ids[1]));
        } else if (BEHAVIOR_WATCH* watch = world->GetOrAdd<BEHAVIOR_WATCH>(handle, kBehaviorWatch)) {
            const float* r = guide != nullptr ? guide->ranges : nullptr;
            float* squares[6] = {&watch->nearSq, &watch->nearReleaseSq, &watch->middleSq,
                                 &watch->middleReleaseSq, &watch->farSq, &watch->farReleaseSq};
            // The order of the pointers above must match the order of ranges. Distances are stored
            // squared, so 3 becomes 9, and without guide data all six are 0.
            for (uint32_t i = 0; i < 6; ++i) *squares[i] = r != nullptr ? NpcSquare(r[i]) : 0.0f;
            watch->losTimer = 0.1f;
            watch->chatterTimer = 1.0f;
        }
    }
    return true;
}

// Runs the creation in order: record, character, talk flag and layout index, AI record, world
// entry. Returns the character's handle, or 0 on failure. An existing NPC with the same id is
// already gone by then, since AddNpcData replaces it first.
uint32_t CCharaNpcController::CreateNpc(const NpcCreateInfo& info, uint32_t reuseHandle) {
    CNpcData* npc = AddNpcData(info);
    if (npc == nullptr) return 0;
    // CreateNpcCharacter reads this id for the model, the kind bits and the look parts, so it must
    // be set before that call.
    npc->characterId = info.characterId;
    // A failure part-way gives back everything made so far: the character, the record.
    const auto fail = [&]() -> uint32_t {
        // This goes through ReleaseNpc, which deletes the character named in the record, including
        // one handed in through reuseHandle once it is stored there. The npc pointer must not be
        // used after this.
        RemoveNpcData(info.npcId);
        return 0;
    };
    npc->mapObjectHandle = CreateNpcCharacter(*npc, reuseHandle);
    if (npc->mapObjectHandle == 0) return fail();
    npc->conditionMet = NpcConditionMet(npc->npcId) ? 1 : 0;
    npc->layoutIndex = LayoutIndexOf(npc->npcId);
    if (const NpcBaseRecord* base = FindNpcRecord(npc->npcId)) {
        npc->tableByte = base->hidden;
        npc->tableValue = base->iconName;
    }
    uint32_t aiIndex = 0;
    if (npc->aiType != 0) {
        const GDSAiTypeConfig* table = AiTable();
        const AI_AI_INFO* ai = table != nullptr ? table->FindAiInfo(npc->aiType) : nullptr;
        if (ai == nullptr) return fail();  // an AI type the table does not know
        // From here on aiType holds the one-based position in the table instead of the id looked
        // up: a record found at position 2 stores 3. Running the lookup again on the changed value
        // would search for the wrong id.
        aiIndex = static_cast<uint32_t>(ai - table->m_infos.Data()) + 1;
        npc->aiType = aiIndex;
    }
    LinkNpcToWorld(*npc, aiIndex);
    if (npc->aiGuide != nullptr) {
        // LinkNpcToWorld reads the guide's ids and ranges, so it is freed after that call.
        // Clearing the pointer keeps ReleaseNpcDataBuffers from freeing it a second time.
        varo::FreeToAllocator(npc->aiGuide, kNpcAiGuideAreaId);  // creation was its last use
        npc->aiGuide = nullptr;
    }
    npc->flags &= ~kNpcShown;
    return npc->mapObjectHandle;
}

// Gives back what the record refers to but leaves its element in the list; RemoveNpcData takes
// that out.
void CCharaNpcController::ReleaseNpc(CNpcData& record) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        CMapObjectManager& objects = world->GetMapObjects();
        // A roaming enemy's character was handed in by AddEnemyNpc and not made here, so it is
        // left standing; just the record's other holdings go.
        if (record.enemyEntry == 0) objects.DeleteMapObject(record.mapObjectHandle);
        objects.DeleteMapObject(record.attachHandle);
    }
    if (record.behaviorHandle != 0) {
        if (CBehaviorWorld* behaviour = GetBehaviorWorld()) behaviour->DestroyEntity(record.behaviorHandle);
    }
    if (m_events.IsCreated() && record.npcId != 0) RemoveNpcEvents(m_events, record.npcId);
    // This comes last because it sets the handles used above to 0.
    ReleaseNpcDataBuffers(&record);
}

// An unknown id is ignored, which lets AddNpcData call this before each insertion. The release
// must precede RemoveElement, as it still reads the record.
void CCharaNpcController::RemoveNpcData(uint32_t npcId) {
    CNpcData* npc = m_npcs.IsCreated() ? m_npcs.FindByKey(npcId) : nullptr;
    if (npc == nullptr) return;
    ReleaseNpc(*npc);
    m_npcs.RemoveElement(npc);
}

void CCharaNpcController::RemoveNpc(uint32_t npcId) {
    if (FindNpcData(npcId) != nullptr) RemoveNpcData(npcId);
}

// ---- roaming enemies ----

uint32_t CCharaNpcController::AddEnemyNpc(const EnemyNpcRegistration& r) {
    const MapObject* character = FindNpcCharacter(r.fieldObject);
    if (character == nullptr || r.id == 0 || !m_npcs.IsCreated()) return 0;
    if (const CNpcData* taken = FindNpcData(r.id); taken != nullptr && taken->enemyEntry == 0) return 0;
    // The order matters: LinkNpcToWorld takes point 0 as the home area and point 1 as the pursuit
    // area. The points and the placement record are locals, so pointers to them are good for this
    // call alone.
    const NpcRoutePoint points[2] = {EnemyAreaPoint(r.wander), EnemyAreaPoint(r.placement)};
    NpcPlacementRecord placement;
    placement.nearDistance = r.viewDistance;
    placement.nearHalfAngle = r.viewHalfAngle;
    placement.hearing[0] = r.secondDistance;
    placement.hearing[1] = r.secondHeight;
    placement.hearingMode = r.secondMode;
    placement.noticeFlags = r.viewFlag;
    placement.spareTuning = r.viewValue;
    placement.placementBytes[2] = r.viewByte;
    placement.moveSpeed[0] = r.speedFactor1;
    placement.moveSpeed[1] = r.speedFactor2;
    placement.points = points;
    placement.pointCount = 2;
    NpcCreateInfo info;
    info.npcId = r.id;
    info.npcType = r.mode;
    info.baseKind = r.profile;
    info.characterId = r.modelId;
    info.source.mode = kNpcSourcePlacement;
    info.source.placement = &placement;
    CNpcData* npc = AddNpcData(info);
    if (npc == nullptr) return 0;
    // Set after AddNpcData, which constructs the record anew. From here on ReleaseNpc leaves the
    // character alone and the enemy calls below accept the record.
    npc->enemyEntry = 1;
    npc->enemyEntryValue = r.entryValue;
    npc->enemyLevel = r.level;
    npc->enemyLevelDifference = r.levelDifference;
    npc->enemyPlacementHalfDepth = r.placement.halfDepth;
    npc->characterId = r.modelId;
    npc->nearHeight = r.findHeight;
    npc->mapObjectHandle = r.fieldObject;
    // The enemy stands where its generator placed it, not on its area's centre.
    npc->position = character->position;
    npc->yaw = character->GetYaw();
    // Position and yaw must be set by now, because they are copied into the body. With AI index 0
    // the enemy gets no talk or visit component; its base kind alone decides whether it wanders.
    LinkNpcToWorld(*npc, 0);
    npc->flags &= ~kNpcShown;
    return r.fieldObject;
}

// Ordinary NPCs are refused, so this cannot switch the behaviour of one whose id is passed by
// mistake.
bool CCharaNpcController::SetEnemyNpcRoaming(uint32_t npcId, bool roaming) {
    const CNpcData* npc = FindNpcData(npcId);
    return npc != nullptr && npc->enemyEntry != 0 && EnableNpcBehaviour(npcId, roaming);
}

bool CCharaNpcController::IsEnemyNpcChasing(uint32_t npcId) const {
    const CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr || npc->enemyEntry == 0 || FindNpcCharacter(npc->mapObjectHandle) == nullptr) return false;
    const CBehaviorWorld* world = GetBehaviorWorld();
    const BEHAVIOR_HOME* home = world != nullptr ? world->FindHome(npc->behaviorHandle) : nullptr;
    // The comparison relies on the order of the home states: the requested pursuit and all states
    // numbered after it count as chasing.
    return home != nullptr && home->state >= kHomePursuitRequested;
}

// ---- appearance reloads ----

bool CCharaNpcController::RefreshNpcModels() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !m_npcs.IsCreated()) return false;
    bool reloaded = false;
    for (CNpcData& npc : m_npcs) {
        MapObject* character = world->GetMapObjects().FindMapObjectByHandle(npc.mapObjectHandle);
        if (character == nullptr) continue;
        uint32_t parts[4] = {};
        GetCharaLookParts(parts, npc.characterId);
        bool differs = false;
        // One differing part is enough: 1, 2, 3, 4 against 1, 2, 5, 4 reloads the whole character.
        for (uint32_t i = 0; i < 4; ++i) differs |= character->drive.lookParts[i] != parts[i];
        if (!differs) continue;
        UnloadMapObject(*character);
        character->rootPosition = varo::TVector3();
        // The new parts are stored after the old model is unloaded and before loading starts.
        // Storing them also makes the next refresh find no difference and leave the character
        // alone.
        for (uint32_t i = 0; i < 4; ++i) character->drive.lookParts[i] = parts[i];
        LoadMapObjectParts(*character);
        LoadMapObjectEffectFiles(*character);
        m_reloadWait = 1;
        reloaded = true;
    }
    return reloaded;
}

// Meant to be called repeatedly until both flags are clear. The pending flag falls as soon as the
// general loading is over, the wait flag only when no NPC character or attachment is still
// loading.
void CCharaNpcController::PollNpcModelReload() {
    if (m_reloadPending == 0 && m_reloadWait == 0) return;
    if (IsLoading()) return;
    m_reloadPending = 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && m_npcs.IsCreated()) {
        const CMapObjectManager& objects = world->GetMapObjects();
        for (const CNpcData& npc : m_npcs) {
            const MapObject* character = objects.FindMapObjectByHandle(npc.mapObjectHandle);
            const MapObject* attachment = objects.FindMapObjectByHandle(npc.attachHandle);
            // One model still loading ends the call with m_reloadWait set, so the next call checks
            // all NPCs again from the start.
            if ((character != nullptr && IsMapObjectLoading(*character)) ||
                (attachment != nullptr && IsMapObjectLoading(*attachment)))
                return;
        }
    }
    m_reloadWait = 0;
}

}  // namespace vesk
