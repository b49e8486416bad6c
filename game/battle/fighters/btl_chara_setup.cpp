// Battle character collision set-up and the shape pass: body entries carry the character handle
// in their owner and first user word, set id 0 in their second id and the slot as back-pointer,
// which is the form the command object contacts read.
#include "game/battle/fighters/btl_chara_setup.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/model/model_component.h"
#include "engine/object/object.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_fly.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/enemies/enemy_components.h"
#include "game/chara/chara_collision.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_skills.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_chara_setup_detail {

// One of the model's collision sets (the body: its battle hit set) with every shape where its
// part stands this frame; -1 when the model has no collision collection or no such set.
int32_t ModelBtlCharaColSet(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    varo::CObject* model = object.HasModel() ? GetModelObject(object.model) : nullptr;
    CColCollection* collection = model != nullptr ? FindColCollection(model) : nullptr;
    COL_GROUP_INFO* set = nullptr;
    if (collection != nullptr) set = setId == 0 ? collection->GetBattleHitColGroup() : collection->FindColSetByName(setId);
    if (set == nullptr) return -1;
    // A set holds at most as many shapes as one add call takes; a caller asking for fewer (the
    // first shape alone) gets the first ones.
    uint32_t filled = 0;
    for (uint32_t i = 0; i < set->colInfoNum && filled < capacity; ++i) {
        const COL_GROUP_MEMBER* member = set->GetMember(i);
        const COL_PART_WORLD* world = set->GetWorldShape(i);
        if (member == nullptr || member->part == nullptr || world == nullptr) continue;  // names no part
        BTL_CHARA_COL_SHAPE& shape = out[filled++];
        shape = BTL_CHARA_COL_SHAPE{};
        shape.transform = world->world;
        shape.kind = member->part->shapeType;
        for (uint32_t p = 0; p < 4; ++p) shape.params[p] = member->part->params[p];
        if (shape.kind == kColCapsule) {
            shape.params[1] = world->endPoint.x;
            shape.params[2] = world->endPoint.y;
            shape.params[3] = world->endPoint.z;
        }
    }
    return static_cast<int32_t>(filled);
}

uint32_t DefaultBtlCharaColSet(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out,
                               uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    const int32_t fromModel = ModelBtlCharaColSet(object, setId, out, capacity);
    if (fromModel >= 0) return static_cast<uint32_t>(fromModel);
    // A body whose model gives no battle hit set stands in a sphere of its collision size.
    if (setId != 0) return 0;
    const bool sized = object.charaSize.valid != 0 && object.charaSize.radius > 0.0f;
    const float radius = sized ? object.charaSize.radius : 0.5f;
    const float height = sized && object.charaSize.height > 2.0f * radius ? object.charaSize.height : 2.0f * radius;
    BTL_CHARA_COL_SHAPE& shape = out[0];
    shape = BTL_CHARA_COL_SHAPE{};
    shape.transform = MakeColIdentity();
    shape.transform.m[0][3] = object.position.x;
    shape.transform.m[1][3] = object.position.y + height * 0.5f;
    shape.transform.m[2][3] = object.position.z;
    shape.kind = kColSphere;
    shape.params[0] = radius;
    return 1;
}

BtlCharaColSetFn gColSetSource = &DefaultBtlCharaColSet;

// A party member's dodiv sensor shapes, registered switched off (the sensor switches them on).
void RegisterBtlCharaSensors(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object) {
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    const uint32_t count = GetBtlCharaColSet(object, kBtlCharaSensorSetId, shapes, kBtlCharaColShapeMax);
    if (count == 0) return;
    HIT_COL_REGIST_INFO records[kBtlCharaColShapeMax];
    for (uint32_t i = 0; i < count; ++i) {
        HIT_COL_REGIST_INFO& r = records[i];
        InitHitColRegistInfo(&r);
        r.ownerId = chara.inUse;
        r.secondId = kBtlCharaSensorSetId;
        r.positionSource = kBtlColCharaBody;
        r.transform = shapes[i].transform;
        r.group = GetBtlCharaColGroup(chara.sideFlags);
        r.shapeKind = shapes[i].kind;
        for (uint32_t p = 0; p < 4; ++p) r.params[p] = shapes[i].params[p];
        r.enable = 0;
        r.user = &chara;
        r.userWords[0] = chara.inUse;
        r.userWords[1] = shapes[i].bone;
    }
    uint32_t owner = 0;
    if (manager.m_colList.AddShapes(&owner, records, count) == 0) return;
    chara.sensorColKey = owner;
    chara.sensorOn = 0;
}

}  // namespace btl_chara_setup_detail

uint32_t GetBtlCharaColGroup(uint32_t sideFlags) {
    if ((sideFlags & kBtlSideControlled) != 0) return kBtlColGroupControlled;
    if ((sideFlags & kBtlSidePartyAiMask) != 0) return kBtlColGroupPartyAi;
    return kBtlColGroupEnemy;
}

BtlCharaColSetFn SetBtlCharaColSetSource(BtlCharaColSetFn source) {
    const BtlCharaColSetFn previous = btl_chara_setup_detail::gColSetSource;
    btl_chara_setup_detail::gColSetSource =
        source != nullptr ? source : &btl_chara_setup_detail::DefaultBtlCharaColSet;
    return previous;
}

uint32_t GetBtlCharaColSet(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    const uint32_t count = btl_chara_setup_detail::gColSetSource(object, setId, out, capacity);
    return count < capacity ? count : capacity;  // a source never hands more than it was given room for
}

namespace btl_chara_setup_detail {

// The model's owner record of a battle character, written at each set-up that succeeds: a
// tracking character copies its two tracking bytes (it tracks, it goes with what it tracks) and
// the word is cleared.
void MarkBtlCharaModelComponent(const BtlCharaWork& chara, const MapObject* object) {
    varo::gmdCObjModelComponent* component =
        object != nullptr && object->HasModel() ? varo::FindModelComponent(GetModelObject(object->model)) : nullptr;
    if (component == nullptr) return;
    if (chara.tracking != 0) {
        component->m_ownerBytes[0] = chara.tracking;
        component->m_ownerBytes[1] = chara.bound;
    }
    component->m_ownerWord = 0;
}

}  // namespace btl_chara_setup_detail

int32_t SetupBtlCharaCollision(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    if (chara == nullptr) return 0;
    // An enemy's model-bound AI takes its parameter's second word.
    if ((chara->sideFlags & (kBtlSideEnemyMask | kBtlSideTemp)) != 0) {
        if (const CHARA_PARAM_INFO* param = chara->charaId != 0 ? GetCharaParam(chara->charaId) : nullptr) {
            // The first set-up (the one that makes its AI record) also gives its object the
            // components its model needs.
            const bool first = manager.m_aiTable.GetRecord(handle) == nullptr;
            SetupEnemyAi(handle, *param);
            if (first) AttachEnemyComponents(ENEMY_COMPONENT_REQUEST{handle, param->charaBaseId});
        }
    }
    if (chara->bodyColKey != 0) {
        btl_chara_setup_detail::MarkBtlCharaModelComponent(*chara, GetBtlCharaMapObject(*chara));
        return 1;
    }
    const MapObject* object = GetBtlCharaMapObject(*chara);
    if (object == nullptr || !manager.m_colList.IsCreated()) return 0;
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    const uint32_t count = GetBtlCharaColSet(*object, 0, shapes, kBtlCharaColShapeMax);
    if (count == 0) return 0;
    HIT_COL_REGIST_INFO records[kBtlCharaColShapeMax];
    const uint32_t group = GetBtlCharaColGroup(chara->sideFlags);
    for (uint32_t i = 0; i < count; ++i) {
        HIT_COL_REGIST_INFO& r = records[i];
        InitHitColRegistInfo(&r);
        r.ownerId = handle;
        r.secondId = 0;  // the body's set id
        r.positionSource = kBtlColCharaBody;
        r.transform = shapes[i].transform;
        r.group = group;
        r.shapeKind = shapes[i].kind;
        for (uint32_t p = 0; p < 4; ++p) r.params[p] = shapes[i].params[p];
        r.enable = chara->colMovable;
        r.user = chara;
        r.userWords[0] = handle;
        r.userWords[1] = shapes[i].bone;
        r.userWords[2] = chara->colMovable;
        r.userWords[3] = i;  // the shape's place in the set, for the hit
    }
    uint32_t owner = 0;
    if (manager.m_colList.AddShapes(&owner, records, count) == 0) return 0;
    chara->bodyColKey = owner;
    RegisterBtlCharaPartCollision(manager, *chara, *object);
    if ((chara->sideFlags & kBtlSidePartyAiMask) != 0 && chara->sensorColKey == 0) {
        btl_chara_setup_detail::RegisterBtlCharaSensors(manager, *chara, *object);
    }
    // The party's controllers keep the filter the field gave them (the controlled one too).
    if ((chara->sideFlags & kBtlSidePartyMask) == 0) {
        if (CCharaCollision* controller = FindMapObjectBody(*object)) {
            const bool strong = (chara->sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0;
            controller->SetCharaControllerFilter(strong ? kBtlEnemyControllerFilterStrong : kBtlEnemyControllerFilter);
        }
    }
    btl_chara_setup_detail::MarkBtlCharaModelComponent(*chara, object);
    return 1;
}

namespace btl_chara_setup_detail {

void FillBtlCharaShapeUpdates(const BTL_CHARA_COL_SHAPE* shapes, uint32_t count, uint8_t enable,
                              COL_SHAPE_UPDATE* updates) {
    for (uint32_t i = 0; i < count; ++i) {
        COL_SHAPE_UPDATE& u = updates[i];
        u = COL_SHAPE_UPDATE{};
        u.transform = shapes[i].transform;
        u.secondPoint = varo::TVector3(shapes[i].params[1], shapes[i].params[2], shapes[i].params[3]);
        u.enable = enable;
        u.hasTransform = 1;
    }
}

}  // namespace btl_chara_setup_detail

void MoveBtlCharaColSet(CBattleManager& manager, uint32_t colKey, const MapObject& object, uint32_t setId,
                        uint8_t enable) {
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    COL_SHAPE_UPDATE updates[kBtlCharaColShapeMax];
    const uint32_t count = GetBtlCharaColSet(object, setId, shapes, kBtlCharaColShapeMax);
    const COL_INFO* first = manager.m_colList.FindEntry(colKey);
    if (first == nullptr || count == 0 || first->chainCount != count) {
        manager.m_colList.SetShape(colKey, nullptr, 0);  // the set no longer fits: switched off
        return;
    }
    btl_chara_setup_detail::FillBtlCharaShapeUpdates(shapes, count, enable, updates);
    manager.m_colList.SetShape(colKey, updates, count);
}

void UpdateBtlCharaSensor(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object) {
    if (chara.sensorColKey == 0) return;
    const bool wanted = (chara.sensorRequest[0] != 0 || chara.sensorRequest[1] != 0) &&
                        GetCharaDodivStyle(chara.charaHandle) == varo::ConstCrc32("dodiv_01_maid");
    const bool wasOn = chara.sensorOn != 0;
    chara.sensorOn = wanted ? 1 : 0;
    if (!wanted && !wasOn) return;  // off and staying off: the shapes keep their last state
    const uint8_t enable = chara.colMovable != 0 && wanted && chara.hidden == 0 ? 1 : 0;
    MoveBtlCharaColSet(manager, chara.sensorColKey, object, kBtlCharaSensorSetId, enable);
}

void UpdateBtlCharaShapes(CBattleManager& manager) {
    if (!manager.m_colList.IsCreated()) return;
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    COL_SHAPE_UPDATE updates[kBtlCharaColShapeMax];
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || chara.objectHandle == 0) continue;
        if (chara.flySet == 0) {
            if (MapObject* object = GetBtlCharaMapObject(chara)) SetupBtlCharaFly(chara, *object);
        }
        if (chara.bodyColKey == 0) {
            SetupBtlCharaCollision(manager, chara.inUse);  // its model may be ready now
            continue;
        }
        const MapObject* object = GetBtlCharaMapObject(chara);
        if (object == nullptr) continue;
        const uint32_t count = GetBtlCharaColSet(*object, 0, shapes, kBtlCharaColShapeMax);
        const COL_INFO* first = manager.m_colList.FindEntry(chara.bodyColKey);
        if (first == nullptr || count == 0 || first->chainCount != count) {
            // The set changed size or went away: the old entries no longer fit it.
            manager.m_colList.Remove(chara.bodyColKey);
            chara.bodyColKey = 0;
            SetupBtlCharaCollision(manager, chara.inUse);
            continue;
        }
        const uint8_t enable = chara.colMovable != 0 && chara.hidden == 0 ? 1 : 0;  // hidden: kept, but off
        btl_chara_setup_detail::FillBtlCharaShapeUpdates(shapes, count, enable, updates);
        manager.m_colList.SetShape(chara.bodyColKey, updates, count);
        UpdateBtlCharaSensor(manager, chara, *object);
        UpdateBtlCharaParts(manager, chara, *object);
    }
}

float GetBtlSegmentedMpGauge(uint32_t mp, uint32_t maxMp, uint32_t segments) {
    if (segments == 0 || mp == 0) return 0.0f;
    if (mp >= maxMp) return static_cast<float>(segments);
    const uint32_t size = maxMp / segments;
    // Fewer MP than segments: no whole segment to fill, so the share spreads over all of them.
    if (size == 0) return static_cast<float>(segments) * static_cast<float>(mp) / static_cast<float>(maxMp);
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t end = (i + 1) * size;
        if (end >= mp) return static_cast<float>(i) + static_cast<float>(mp) / static_cast<float>(end);
    }
    // MP beyond the last whole segment end (maxMp not a multiple of the count): the last segment.
    return static_cast<float>(segments - 1) + static_cast<float>(mp) / static_cast<float>(maxMp);
}

void ReleaseBtlCharaCollision(CBattleManager& manager, BtlCharaWork& chara) {
    if (chara.bodyColKey != 0 && manager.m_colList.IsCreated()) manager.m_colList.Remove(chara.bodyColKey);
    chara.bodyColKey = 0;
    if (chara.sensorColKey != 0 && manager.m_colList.IsCreated()) manager.m_colList.Remove(chara.sensorColKey);
    chara.sensorColKey = 0;
    ReleaseBtlCharaParts(manager, chara.inUse);
}

void ApplyEnemyDropRecord(BtlCharaWork& chara, const CHARA_PARAM_INFO* param) {
    const EnemyDropRecord* record = param != nullptr ? param->dropRecord : nullptr;
    const uint8_t rank = record != nullptr ? record->rank : 0;
    chara.sideFlags = rank == 1 ? kBtlSideBoss : (rank == 2 || rank == 3) ? kBtlSideMidRank : kBtlSideStandard;
    if (chara.sideFlags == kBtlSideMidRank) chara.midRankValue = 5.0f;
    chara.rankWord = chara.sideFlags == kBtlSideStandard ? 0u : 2u;
    for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t byte = record != nullptr ? record->slotBytes[i] : 0;
        chara.dropBytes[i] = byte != 0 ? byte : 4;
    }
    if (rank == 3) chara.rank3State = 1;
    for (uint32_t i = 0; i < 2; ++i) chara.stealTables[i] = record != nullptr ? record->stealTables[i] : 0u;
    chara.stolenFrom = chara.stealTables[0] == 0 && chara.stealTables[1] == 0 ? 1 : 0;
}

void CopyCharaBaseBytes(BtlCharaWork& chara, const CHARA_PARAM_INFO* param, bool aiFlags) {
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    chara.baseType = base != nullptr ? base->baseType : 0;
    if (aiFlags) chara.aiFlags = base != nullptr ? base->aiFlags : 0;
}

void SetupBtlCharaWeapons(BtlCharaWork& chara, const CHARA_PARAM_INFO* param) {
    chara.weapons = BtlCharaWeapons{};
    if (param == nullptr) return;
    chara.weapons.kinds[1] = GetWeaponKindOfSubType(param->weaponKinds[0]);
    chara.weapons.kinds[0] = GetWeaponKindOfSubType(param->weaponKinds[1]);
    if (chara.weapons.kinds[1] != 0) chara.weapons.flags |= kBtlWeaponFirstHeld;
    if (chara.weapons.kinds[0] != 0) chara.weapons.flags |= kBtlWeaponSecondHeld;
}

void SetSummonStateBytes(BtlCharaWork& chara, const uint8_t (&flags)[3]) {
    for (uint32_t i = 0; i < 4; ++i) chara.summonState[i] = flags[0];
    chara.summonState[4] = flags[0] != 0 || flags[1] != 0 ? 1 : 0;
    chara.summonState[5] = flags[2];
}

uint32_t SetupEnemyBattleData(CBattleManager& manager, uint32_t handle, uint32_t paramId, uint8_t level) {
    BtlCharaWork* chara = manager.GetChara(handle);
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (chara == nullptr || table == nullptr) return 0;
    BTL_CHARA_CREATE_INFO info;
    info.paramId = paramId;
    info.level = level != 0 ? level : 1;  // below level 1 the row would be read past its start
    const uint32_t id = table->AllocBtlCharaData(info);
    if (id == 0) return 0;
    chara->dataHandle = id;
    chara->ownsData = 1;
    if (chara->charaId == 0) chara->charaId = paramId;
    if ((chara->sideFlags & kBtlSideEnemyMask) != 0) ApplyEnemyDropRecord(*chara, GetCharaParam(paramId));
    // How its death ends, as its parameter asks: with its own burst, or with its model kept.
    if (const CHARA_PARAM_INFO* param = GetCharaParam(paramId)) {
        chara->waitDeathCmd = param->deathKind == kCharaDeathBurst ? 1 : 0;
        chara->keepModel = param->deathKind == kCharaDeathKeepModel ? 1 : 0;
    }
    // An enemy whose parameter has miasma phases starts its phase machine (none: nothing).
    BindCharaBattleRecord(manager, handle);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(table->GetAddStatusSlot(id)) : nullptr) {
        record->battleHandle = handle;
    }
    return id;
}

namespace btl_chara_setup_detail {

// On a labyrinth floor its happening's battle word names the passive every enemy of the floor
// carries for as long as it lives (none off a floor or for a word that names no passive row).
void GiveLabyrinthFloorPassive(CBtlCharaDataTable& table, uint32_t dataId) {
    if (!HasFloorManager()) return;
    BtlCharaData* data = table.GetBtlCharaData(dataId);
    const uint32_t passive = GetHappeningBattleWord();
    if (data != nullptr && passive != 0) AddTempPassive(*data, passive);
}

// The second field object of the enemies that carry one: "en_<param>_attach_obj" of the model
// "ns00140" at the origin. 0 for every other enemy, outside a field world or when the object
// table is full.
uint32_t CreateEnemyAttachObject(uint32_t paramId) {
    if (paramId != "para_cb00401"_h && paramId != "para_cb00401_boss"_h) return 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return 0;
    CMapObjectManager& objects = world->GetMapObjects();
    char name[40];
    std::snprintf(name, sizeof name, "en_%08x_attach_obj", static_cast<unsigned>(paramId));
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = "ns00140"_h;
    const uint32_t handle = objects.CreateMapObject(desc);
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    object->position = varo::TVector3(0.0f, 0.0f, 0.0f);
    return handle;
}

}  // namespace btl_chara_setup_detail

uint32_t CBattleManager::AddEnemyChara(const BTL_ENEMY_CHARA_REQUEST& request) {
    using namespace btl_chara_setup_detail;
    if (request.paramId == 0 || GetCharaParam(request.paramId) == nullptr) return 0;
    const uint32_t handle = AddEnemyChara(request.objectHandle, request.generateId);
    BtlCharaWork* chara = GetChara(handle);
    if (chara == nullptr) return 0;
    chara->charaId = request.paramId;
    const uint32_t dataId = SetupEnemyBattleData(*this, handle, request.paramId, request.level);
    if (dataId == 0) {
        DeleteChara(handle);
        return 0;
    }
    // Its object's block made again now that it has its parameter (its MP gauge's segments).
    AttachBtlCharaObject(*chara);
    CBtlCharaDataTable& table = *GetBtlCharaDataTable();
    GiveLabyrinthFloorPassive(table, dataId);
    chara->generateGroup = request.generateGroup;
    chara->generateExtra = request.extraWord;
    for (uint32_t i = 0; i < 2; ++i) chara->generateBytes[i] = request.bytes[i];
    AddCharaParts(*this, *chara, request.level != 0 ? request.level : 1);
    SetupFpModes(*chara, request.paramId);
    CopyCharaBaseBytes(*chara, GetCharaParam(request.paramId), true);
    SetupBtlCharaWeapons(*chara, GetCharaParam(request.paramId));
    table.SetMp(dataId, 0.0f);
    chara->attachObject = CreateEnemyAttachObject(request.paramId);
    if (request.resetControlledTime != 0) m_controlledTimeReset = 1;
    return handle;
}

void ReleaseEnemyAttachObject(BtlCharaWork& chara) {
    if (chara.attachObject == 0) return;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetMapObjects().DeleteMapObject(chara.attachObject);
    chara.attachObject = 0;
}

void ReleaseBtlCharaBattleData(CBattleManager& manager, BtlCharaWork& chara) {
    manager.m_aiTable.ReleaseRecord(chara.inUse);
    if (chara.ownsData == 0) return;
    if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->DeleteBtlCharaData(chara.dataHandle);
    chara.dataHandle = 0;
    chara.ownsData = 0;
}

void UpdateBtlCharaDataTimers(BtlCharaWork& chara, float dt) {
    if (CBtlCharaDataTable* table = chara.dataHandle != 0 ? GetBtlCharaDataTable() : nullptr) {
        table->UpdateSkillTimers(chara.dataHandle, dt);
    }
}

void SaveBattlePartyData(CBattleManager& manager) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr) return;
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & kBtlSidePartyMask) != 0) table->SaveBtlCharaDataToStatus(chara.dataHandle);
    }
}

}  // namespace vesk
