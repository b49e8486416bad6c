// The funya gimmick objects' update, activation and use (see crover_gimmicks.h).
#include "game/map/gimmicks/crover_gimmicks.h"

#include <algorithm>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/physics/col_dynamic.h"

namespace vesk {

using varo::operator""_h;

namespace crover_gimmicks_detail {

constexpr uint32_t kEffectPointList = 0;
constexpr uint32_t kCroverEffect = "ee04000"_h;
constexpr uint32_t kEffectIn = "in2"_h;
constexpr uint32_t kEffectLoop = "loop2"_h;
constexpr uint32_t kEffectOut = "out2"_h;
constexpr uint32_t kMotionClosedLoop = "立ち1L"_h;
constexpr uint32_t kMotionOpening = "立ち2入"_h;
constexpr uint32_t kMotionOpenLoop = "立ち2L"_h;
constexpr uint32_t kMotionAdditive = "立ち1加算1"_h;
// Speed of a record that is already open when it is set up. It lies above the 260 at which the
// opening ramp stops, so the ramp leaves such a record unchanged.
constexpr float kActiveSpeed = 280.0f;
// Build option bit 25: the object's collision stands for its closed pose (creation flag 0x08).
constexpr uint32_t kCroverClosedCollisionOption = 1u << 25;
constexpr float kOpeningTopSpeed = 260.0f;
// Both step values apply per update call and are not scaled by the frame time.
constexpr float kSpeedStepGrowth = 0.2f;
constexpr float kSpeedStepMax = 10.0f;
constexpr float kUseBlend = 16.0f;

// Null when there is no object, or when the property found is not an animation, so callers need
// only one test.
varo::gmdCAnimation* CroverAnimationOf(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<varo::gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h)) : nullptr;
}

// Null both for an unknown handle and for a record whose character object is not built yet;
// callers treat the two alike and try again later.
varo::CObject* BuiltObjectOf(CMapObjectManager& objects, uint32_t handle) {
    const MapObject* record = objects.FindMapObjectByHandle(handle);
    return record != nullptr ? FindMapObjectCharaObject(*record) : nullptr;
}

// The play entry of the object's main motion (track 0 of motion set 0), null when none plays.
varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* MainMotionEntry(CMapObjectManager& objects, uint32_t handle) {
    varo::gmdCAnimation* animation = CroverAnimationOf(BuiltObjectOf(objects, handle));
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t entry = 0;
    // A result of 0 from the lookup means nothing plays there, and `entry` must not be used then.
    if (player == nullptr || varo::FindMotionPlayEntry(player, &entry, 0, 0) == 0) return nullptr;
    return player->GetEntry(entry);
}

bool SetCroverEntry(CMapObjectManager& objects, uint32_t handle, uint32_t motion, uint32_t mode, uint8_t entry) {
    CMapObjectManager::MotionRequest request;
    request.motion = motion;
    request.nextMotion = 0;
    request.blend = -1.0f;
    request.mode = static_cast<int32_t>(mode);
    request.slot = entry;
    return objects.SetMapObjectEntry(handle, request);
}

CColDynamic* FindOrAddCroverCollision(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty("CColDynamic"_h, false);
    // The second lookup runs only when the first finds no collision, so an existing one is reused.
    // FindCroverCollision makes just the first lookup.
    if (link == nullptr) link = object->FindProperty("CColDynamic"_h, true);
    return dynamic_cast<CColDynamic*>(link);
}

CColDynamic* FindCroverCollision(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<CColDynamic*>(object->FindProperty("CColDynamic"_h, false)) : nullptr;
}

// One box at the object's "c_gbl" node, in the gimmick collision group.
void ResetCroverShapes(CColDynamic& collision) {
    // Only slot 0 is described; the other slots are passed with their default values.
    COL_DYNAMIC_INFO shapes[kColDynamicSlots];
    shapes[0].nullNameCrc = "c_gbl"_h;
    shapes[0].boxWidth = 0.5f;
    shapes[0].boxHeight = 1.2f;
    shapes[0].boxDepth = 0.5f;
    shapes[0].filterData[0] = 1;
    shapes[0].filterData[1] = 7;
    collision.SetDynInfoList(shapes);
}

// Tells that the effect has moved on from its "in2" or "out2" stage by comparing the current
// stage's motion with "loop2". A missing component counts as not looping, so the states waiting on
// it stay where they are.
bool EffectPlaysLoop(uint32_t effect) {
    const varo::CEffectObjComponent* component = varo::GetEffectComponent(effect);
    return component != nullptr && component->GetStage(component->GetCurrentStage()).motionHash == kEffectLoop;
}

void HoldCroverEffect(uint32_t effect) { varo::GetEffectController()->SetFadeOut(effect, 0.0f); }

// A record holds no reference to its point; the point's link is the only connection, so the search
// compares addresses. Records must therefore stay in their slots while points link to them.
FuncPointInfo* LinkedPoint(MapObjectTables& tables, const FunyaGimmickObjInfo& record) {
    for (FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) {
        if (point.link == &record) return &point;
    }
    return nullptr;
}

bool CroverFlagSet(const FunyaGimmickObjInfo& record) {
    // A flag hash of 0 means the record has no flag and counts as not set.
    return record.flagHash != 0 && GetGlobalBitFlag(&record.flagHash);
}

// 1. The idle motion entries and the collision, once the model is on its way.
void SetUpCroverModel(CMapObjectManager& objects, MapObjectTables& tables, FunyaGimmickObjInfo& record) {
    if (!objects.IsMapObjectLoadingByHandle(record.objectHandle)) return;
    MapObject* object = objects.FindMapObjectByHandle(record.objectHandle);
    // The pending mark is cleared only when the idle motion is accepted; a refusal leaves it set
    // and the same request is made on the next update.
    if (record.motionPending != 0) {
        if (const FuncPointInfo* point = LinkedPoint(tables, record)) object->position = point->position;
        if (record.state != 0) {
            if (SetCroverEntry(objects, record.objectHandle, kMotionOpenLoop, 0, 0)) {
                // Only an open record gets the active speed here; a closed one keeps the speed it
                // already holds.
                record.motionSpeed = kActiveSpeed;
                record.motionPending = 0;
            }
        } else if (SetCroverEntry(objects, record.objectHandle, kMotionClosedLoop, 0, 0)) {
            record.motionPending = 0;
        }
    }
    // Without the idle motion in entry 0, the additive motion, the speed and the collision all
    // wait.
    if (record.motionPending != 0) return;
    SetCroverEntry(objects, record.objectHandle, kMotionAdditive, 1, 1);
    SetMapObjectMotionSpeed(objects, record.objectHandle, record.motionSpeed);
    varo::CObject* built = FindMapObjectCharaObject(*object);
    if (built == nullptr) {
        record.motionPending = 1;  // the set-up is repeated next frame
        return;
    }
    if (CColDynamic* collision = FindOrAddCroverCollision(built)) {
        ResetCroverShapes(*collision);
        // A closed record has its box set up but disabled; UpdateCroverOpening enables it when the
        // opening motion has ended.
        collision->SetEnable(record.state != 0);
    }
}

// 2. The effect: held, the timer and expiry, the state steps. False when the record was freed.
bool UpdateCroverEffect(CScnGameWorld& world, MapObjectTables& tables, FunyaGimmickObjInfo& record, float dt) {
    // Without an effect the timer does not run and expiry is not handled. Returning true still
    // lets the opening step run for this record.
    if (record.effectHandle == 0) return true;
    CMapObjectManager& objects = world.GetMapObjects();
    HoldCroverEffect(record.effectHandle);
    // A timer that starts at 0 never expires the record. With 0.05 left and steps of 0.03, the
    // first update leaves 0.02 and the second goes below 0 and sets the expiry mark.
    if (record.timer > 0.0f) {
        record.timer -= dt;
        if (record.timer <= 0.0f) record.expired = 1;
    }
    if (record.expired != 0) {
        if (FuncPointInfo* point = LinkedPoint(tables, record)) {
            // The point is emptied before the record, because LinkedPoint finds it by the record's
            // address and the link must not outlive the record's contents. With id 0, neither
            // FindCroverFuncPoint nor a later set-up matches this point.
            point->id = 0;
            point->link = nullptr;
            point->shape = FuncPointInfo{}.shape;
            point->position = varo::TVector3();
        }
        // Resetting the record gives it id 0, which makes the slot available to
        // AddFunyaGimmickObject.
        record = FunyaGimmickObjInfo{};
        return false;
    }
    switch (record.state) {
        case 3:
            // State 3 is set by SetMapObjectIdleMotion and lasts until the effect's entry stage
            // gives way to the loop.
            if (EffectPlaysLoop(record.effectHandle)) {
                record.state = 1;
                // The sync recomputes the state of every linked record from its flag, this one
                // included, so the 1 written above lasts only if the flag is set. It also copies
                // the layout shapes into the points, which has to happen before the trigger areas
                // are collected.
                SyncCroverFuncPoints(tables);
                CollectTriggerAreas(world, false);
            }
            break;
        case 1:
            // The getter gives 0 for a motion that is missing or has ended, so those cases also
            // lead to a new write whenever the wanted speed is not 0.
            if (GetMapObjectMotionSpeed(objects, record.objectHandle) != record.motionSpeed)
                SetMapObjectMotionSpeed(objects, record.objectHandle, record.motionSpeed);
            break;
        case 0:
        case 2:
            // State 2 comes from JumpOnCrover, whose "out2" stage is followed by the loop;
            // reaching the loop makes the record active again, and the next jump can then spend a
            // use.
            if (EffectPlaysLoop(record.effectHandle)) record.state = 1;
            break;
        default:
            break;
    }
    return true;
}

// 3. Opening: the open loop follows the opening motion once it has ended, and the speed ramps.
// A record whose object is not built yet stays opening; the later records still run.
void UpdateCroverOpening(CMapObjectManager& objects, FunyaGimmickObjInfo& record) {
    if (record.opening == 0) return;
    varo::CObject* built = BuiltObjectOf(objects, record.objectHandle);
    // Leaving here also skips the flag and the speed ramp, so neither advances before there is an
    // object to open.
    if (built == nullptr) return;
    if (CroverAnimationOf(built) != nullptr) {
        // The closed pose's collision option goes once the object starts to open.
        MapObject* object = objects.FindMapObjectByHandle(record.objectHandle);
        if (object != nullptr) object->buildOpt &= ~kCroverClosedCollisionOption;
        const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = MainMotionEntry(objects, record.objectHandle);
        // The play call stands last so that it is tried only once the opening motion has reached
        // its end. If it fails, `opening` stays set and the switch is tried again on the next
        // update.
        if (entry != nullptr && entry->m_motionHash == kMotionOpening && entry->m_reachedEnd != 0 &&
            PlayMapObjectMotion(objects, record.objectHandle, kMotionOpenLoop, 0.0f, 0, false)) {
            record.opening = 0;
            if (CColDynamic* collision = FindCroverCollision(built)) collision->SetEnable(true);
        }
    }
    // Storing the flag while the object opens is what lets SyncCroverFuncPoints and a later set-up
    // treat the record as open.
    if (record.flagHash != 0) SetGlobalBitFlag(&record.flagHash, 1);
    // The step itself grows, so the speed rises ever faster: from a step of 0, three calls add
    // 0.2, 0.4 and 0.6, or 1.2 in all. The step reaches its limit of 10 after about 50 calls, by
    // which time the speed has gained about 255.
    record.speedStep = std::min(record.speedStep + kSpeedStepGrowth, kSpeedStepMax);
    // The last step is cut off at 260; a speed already at or above that is not lowered.
    if (record.motionSpeed < kOpeningTopSpeed)
        record.motionSpeed = std::min(record.motionSpeed + record.speedStep, kOpeningTopSpeed);
    SetMapObjectMotionSpeed(objects, record.objectHandle, record.motionSpeed);
}

// Null until the object manager has been created, so each entry point taking the world can stop
// early.
MapObjectTables* CroverTables(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    return objects.IsCreated() ? objects.GetTables() : nullptr;
}

// The object a placement makes for a record: closed unless its flag is set, its model asked for.
uint32_t CreateCroverObject(CMapObjectManager& objects, uint32_t pointId, bool flagged) {
    char name[MapObject::kNameSize];
    // The name is built from the point id in eight hex digits: 0x1a2b gives "crover_00001a2b". A
    // name longer than the buffer would be cut off.
    std::snprintf(name, sizeof name, "crover_%08x", pointId);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.kind = (1u << 4) | (1u << 25);
    desc.attribute = 2;
    desc.group = kPlacedObjectGroup;
    desc.scaleHint = 1.0f;
    // An unflagged object starts with the closed pose's collision; UpdateCroverOpening clears the
    // matching build option when the object opens.
    desc.flags0 = flagged ? 0 : 0x08;
    desc.flags1 = 0x02;
    desc.modelHash = "np80150"_h;
    const uint32_t handle = objects.CreateMapObject(desc);
    // Creation alone is not taken as a load request: the load state is set here by hand.
    if (MapObject* object = objects.FindMapObjectByHandle(handle)) object->loadState = kMapObjectLoadRequested;
    return handle;
}

}  // namespace crover_gimmicks_detail

using namespace crover_gimmicks_detail;

// Gives 0 for an unknown object, for no main motion and for a motion that has ended, so 0 does not
// tell these apart.
float GetMapObjectMotionSpeed(CMapObjectManager& objects, uint32_t handle) {
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = MainMotionEntry(objects, handle);
    return entry != nullptr && entry->m_reachedEnd == 0 ? entry->m_speed : 0.0f;
}

// The speed belongs to the play entry, not to the object, so a call made while no main motion
// plays stores nothing and returns false. The wanted value is kept in the record's motionSpeed,
// from which the updates write it again.
bool SetMapObjectMotionSpeed(CMapObjectManager& objects, uint32_t handle, float speed) {
    varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = MainMotionEntry(objects, handle);
    if (entry == nullptr) return false;
    entry->m_speed = speed;
    return true;
}

bool PlayMapObjectMotion(CMapObjectManager& objects, uint32_t handle, uint32_t motion, float blend, uint8_t layer,
                         bool useEntry) {
    if (objects.FindMapObjectByHandle(handle) == nullptr) return false;
    // On this path `blend` is not a blend length: it is converted to an integer and used as the
    // request's mode, so 1.0 becomes mode 1.
    if (useEntry) return SetCroverEntry(objects, handle, motion, static_cast<uint32_t>(blend), layer);
    varo::gmdCAnimation* animation = CroverAnimationOf(BuiltObjectOf(objects, handle));
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t current = 0;
    // The new motion takes over from one already playing on the layer. On a layer with nothing
    // playing the call fails, so the first motion has to come through SetCroverEntry.
    if (player == nullptr || varo::FindMotionPlayEntry(player, &current, layer, 0) == 0) return false;
    uint32_t play = 0;
    animation->PlayMotion(&play, motion, 0, current);
    // `play` keeps its 0 when no motion was started, and the fade of the current motion is then
    // left untouched.
    if (play == 0) return false;
    if (varo::gmdCObjPlayAnime* now = animation->GetPlayer()) {
        // The fade restarts from zero with the given length; the opening step passes 0 for its
        // change to the open loop, while a use passes 16.
        now->m_fadeElapsed = 0.0f;
        now->m_fadeLength = blend;
    }
    return true;
}

void SetEffectMotion(uint32_t effect, uint32_t first, uint32_t second) {
    varo::CEffectObjComponent* component = effect != 0 ? varo::GetEffectComponent(effect) : nullptr;
    if (component == nullptr) return;
    // The effect is rewound to play `first`, then `second`, with the third stage emptied. The
    // stages are filled before the current stage returns to 0 and playback starts, so playback
    // begins on the new motions.
    component->SetStage(0, first, 0);
    component->SetStage(1, second, 1);
    component->SetStage(2, 0, 2);
    component->SetCurrentStage(0);
    varo::PlayAnimeOnObject(component);
    component->SetHold(0.0f);
}

uint32_t PlayEffectAt(uint32_t effectId, uint32_t m1, uint32_t m2, uint32_t m3, const varo::TVector3& position,
                      uint8_t flag) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.stages[0] = {m1, 0};
    request.stages[1] = {m2, 1};
    request.stages[2] = {m3, 2};
    request.flagA = flag;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    // Zero is what the records read as "no effect", so a failed creation needs no separate report.
    if (object == nullptr || object->GetSearchHandle() == 0) return 0;
    for (uint32_t i = 0; i < 3; ++i) component->SetStage(i, request.stages[i].motionHash, request.stages[i].kind);
    component->SetHold(0.0f);
    return object->GetSearchHandle();
}

FunyaGimmickObjInfo* FindCroverById(MapObjectTables& tables, uint32_t id) {
    // Id 0 marks a free slot; without this test the search would return the first empty record as
    // a match.
    if (id == 0) return nullptr;
    for (FunyaGimmickObjInfo& record : tables.funyaGimmicks.records) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

FuncPointInfo* FindCroverFuncPoint(MapObjectTables& tables, uint32_t id) {
    if (id == 0) return nullptr;
    for (FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) {
        // The link is required as well as the id, so a point that no record has claimed is not
        // returned.
        if (point.id == id && point.link != nullptr) return &point;
    }
    return nullptr;
}

uint32_t SetCroverActive(MapObjectTables& tables, uint32_t id) {
    // Only the state changes: flag, motion and effect are untouched, and the next sync recomputes
    // the state from the flag. The id comes back even when no record has it.
    if (FunyaGimmickObjInfo* record = FindCroverById(tables, id)) record->state = 1;
    return id;
}

void SyncCroverFuncPoints(MapObjectTables& tables) {
    for (FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) {
        FunyaGimmickObjInfo* record = point.link;
        if (record == nullptr) continue;
        const bool active = CroverFlagSet(*record);
        if (active) {
            // A layout group that cannot be found leaves the point with the shape it had.
            if (FindLayoutGroup(record->layoutGroupId) != nullptr) {
                if (const AreaShape* shape = FindLayoutGroupOnly(record->layoutGroupId)) point.shape = *shape;
            }
            // The entry effect restarts only on the change from closed to open. The test has to
            // come before the state is overwritten below, or the change could no longer be seen.
            if (record->state == 0) SetEffectMotion(record->effectHandle, kEffectIn, kEffectLoop);
        }
        // This replaces states 2 and 3 too: a record in the middle of a use becomes 1 with its
        // flag set and 0 without it.
        record->state = active ? 1 : 0;
    }
}

uint32_t SetMapObjectIdleMotion(CScnGameWorld& world, uint32_t id, bool startLooping) {
    MapObjectTables* tables = CroverTables(world);
    FunyaGimmickObjInfo* record = tables != nullptr ? FindCroverById(*tables, id) : nullptr;
    if (record == nullptr) return 0;
    // State 3 makes UpdateCroverEffect wait for the effect's loop, while `opening` separately
    // drives the motion, flag and speed in UpdateCroverOpening; the two may finish on different
    // frames.
    record->state = 3;
    record->opening = 1;
    PlayMapObjectMotion(world.GetMapObjects(), record->objectHandle, startLooping ? kMotionOpenLoop : kMotionOpening,
                        kUseBlend, 0, false);
    const FuncPointInfo* point = LinkedPoint(*tables, *record);
    // A record without a linked point has no position for an effect, so 0 is returned although its
    // state and motion have already changed.
    if (point == nullptr) return 0;
    record->effectHandle = PlayEffectAt(kCroverEffect, kEffectIn, kEffectLoop, 0, point->position, startLooping ? 1 : 0);
    return record->effectHandle;
}

void JumpOnCrover(CScnGameWorld& world, uint32_t id) {
    MapObjectTables* tables = CroverTables(world);
    FunyaGimmickObjInfo* record = tables != nullptr ? FindCroverById(*tables, id) : nullptr;
    if (record == nullptr) return;
    // A count of 0 means unlimited uses. The state test keeps a second call during the same bounce
    // from spending another use: with 3 left, two quick calls leave 2.
    if (record->usesLeft != 0 && record->state != 2) {
        --record->usesLeft;
        // The last use brings the count to 0, which alone would read as unlimited; the expiry mark
        // is what makes UpdateCroverEffect free the record on its next pass.
        if (record->usesLeft == 0) record->expired = 1;
    }
    record->state = 2;
    // An expiring effect gets no loop after "out2", since the record will not become active again.
    SetEffectMotion(record->effectHandle, kEffectOut, record->expired != 0 ? 0 : kEffectLoop);
    PlayMapObjectMotion(world.GetMapObjects(), record->objectHandle, kMotionOpening, kUseBlend, 0, false);
}

FunyaGimmickObjInfo* AddFunyaGimmickObject(MapObjectTables& tables, const FUNYA_GIMMICK_OBJ_DESC& desc) {
    // A known id reuses its own slot, so adding it twice makes no duplicate; otherwise the first
    // slot with id 0 is taken. Null is returned when the table is full.
    FunyaGimmickObjInfo* record = FindCroverById(tables, desc.id);
    for (uint32_t i = 0; record == nullptr && i < FunyaGimmickTable::kCapacity; ++i) {
        if (tables.funyaGimmicks.records[i].id == 0) record = &tables.funyaGimmicks.records[i];
    }
    if (record == nullptr) return nullptr;
    *record = FunyaGimmickObjInfo{};
    record->id = desc.id;
    record->layoutGroupId = desc.layoutGroupId;
    record->effectHandle = desc.effectHandle;
    record->objectHandle = desc.objectHandle;
    record->flagHash = desc.flagHash;
    record->state = desc.state;
    record->dataByte = desc.dataByte;
    record->usesLeft = desc.usesLeft;
    record->dataWord = desc.dataWord;
    record->timer = desc.timer;
    // A new record has no motion yet; this mark hands that work to SetUpCroverModel.
    record->motionPending = 1;
    const uint32_t index = static_cast<uint32_t>(record - tables.funyaGimmicks.records);
    // The count is one past the highest slot used, not the number of records: filling slot 4
    // raises a count of 2 to 5, while refilling slot 0 leaves it alone.
    tables.funyaGimmicks.count = std::max(tables.funyaGimmicks.count, index + 1);
    return record;
}

void ClearFunyaGimmickObjects(CMapObjectManager& objects, MapObjectTables& tables) {
    for (FunyaGimmickObjInfo& record : tables.funyaGimmicks.records) {
        // The objects go first, because their handles are known only from the records emptied
        // below.
        if (record.objectHandle != 0 && objects.FindMapObjectByHandle(record.objectHandle) != nullptr)
            objects.DeleteMapObject(record.objectHandle);
    }
    // The points keep no link to an emptied record.
    for (FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) point.link = nullptr;
    // Searches here walk every slot rather than the first `count`, so the slots themselves have to
    // be emptied.
    tables.funyaGimmicks.Fill(FunyaGimmickObjInfo{});
    tables.funyaGimmicks.Clear();
}

void SetFunyaGimmickEffectFlag(MapObjectTables& tables, bool on) {
    for (const FunyaGimmickObjInfo& record : tables.funyaGimmicks.records) {
        if (record.effectHandle == 0) continue;
        if (varo::CObject* effect = varo::GetEffectObject(record.effectHandle)) effect->SetFlag(varo::kObjectDisplay, on);
    }
}

void SetupFunyaGimmickObjects(CMapObjectManager& objects, MapObjectTables& tables) {
    const GDSOneplaceConfig* table = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const uint32_t count = table != nullptr ? table->m_funyaGimmicks.GetCount() : 0;
    // A missing table and an empty one are treated alike: the gimmicks already placed are removed.
    if (count == 0) {
        ClearFunyaGimmickObjects(objects, tables);
        return;
    }
    constexpr uint32_t kTypeWord = "funya_gimmick_type"_h;
    for (uint32_t r = 0; r < count; ++r) {
        const OneplaceFunyaGimmickRecord& config = table->m_funyaGimmicks.Data()[r];
        if (config.id == 0) continue;
        for (FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) {
            // A record is placed only where a point's id equals its name hash; with no such point
            // nothing is created for it.
            if (point.id == 0 || point.id != config.nameHash) continue;
            const bool flagged = config.value8 != 0 && GetGlobalBitFlag(&config.value8);
            uint32_t effect = 0;
            if (flagged) {
                // Only an open gimmick shows its effect from the start; a closed one keeps handle
                // 0 until it is used.
                effect = PlayEffectAt(kCroverEffect, kEffectIn, kEffectLoop, kEffectOut, point.position, 0);
                if (FindLayoutGroup(config.value7) != nullptr) {
                    if (const AreaShape* shape = FindLayoutGroupOnly(config.value7)) point.shape = *shape;
                }
            }
            const int32_t state = flagged ? 1 : 0;
            // A record that is already listed keeps its object, remaining uses and timer; running
            // the set-up again refreshes its effect, state and link without refilling the uses.
            if (FunyaGimmickObjInfo* held = FindCroverById(tables, config.id)) {
                held->effectHandle = effect;
                held->state = state;
                point.link = held;
                point.words[0] = kTypeWord;
                // The existing object may not be built yet, in which case there is no collision to
                // switch here and SetUpCroverModel sets it from the state.
                if (const MapObject* object = objects.FindMapObjectByHandle(held->objectHandle)) {
                    if (CColDynamic* collision = FindCroverCollision(FindMapObjectCharaObject(*object)))
                        collision->SetEnable(flagged);
                }
                SetCroverEntry(objects, held->objectHandle, flagged ? kMotionOpenLoop : kMotionClosedLoop, 0, 0);
                SetMapObjectMotionSpeed(objects, held->objectHandle,
                                        flagged ? kActiveSpeed : FunyaGimmickObjInfo::kInactiveSpeed);
                break;
            }
            FUNYA_GIMMICK_OBJ_DESC desc;
            desc.id = config.id;
            desc.layoutGroupId = config.value7;
            desc.effectHandle = effect;
            desc.objectHandle = CreateCroverObject(objects, config.nameHash, flagged);
            desc.flagHash = config.value8;
            desc.state = state;
            desc.dataByte = config.value3;
            desc.usesLeft = config.values[0];
            desc.dataWord = static_cast<uint32_t>(config.values[1]);
            // A full table gives null, which leaves the point unlinked and its type word
            // unchanged.
            point.link = AddFunyaGimmickObject(tables, desc);
            if (point.link != nullptr) point.words[0] = kTypeWord;
        }
    }
}

void UpdateCroverGimmicks(CScnGameWorld& world, float dt) {
    MapObjectTables* tables = CroverTables(world);
    // Nothing advances without a controlled member, timers included.
    if (tables == nullptr || FindControlledMember(world) == nullptr) return;
    CMapObjectManager& objects = world.GetMapObjects();
    for (FunyaGimmickObjInfo& record : tables->funyaGimmicks.records) {
        // Without an object and an effect a record has nothing to set up, hold or open.
        if (record.objectHandle == 0 && record.effectHandle == 0) continue;
        SetUpCroverModel(objects, *tables, record);
        // False means the record was just emptied, so the opening step must not run on it.
        if (!UpdateCroverEffect(world, *tables, record, dt)) continue;
        UpdateCroverOpening(objects, record);
    }
}

}  // namespace vesk
