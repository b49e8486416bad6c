// The command object list, the spawn, the per-frame update with the collision volumes and motion
// windows, deletion and the key queries. An object's model is an engine object named by its
// search handle, so a model that went away reads as missing, never as a dangling pointer.
#include "game/battle/commands/battle_cmd_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/loaded_table.h"
#include "game/map/map_wind_manager.h"

namespace vesk {
namespace battle_cmd_obj_detail {

using varo::operator""_h;

// One serial for every command object handle; never 0 when used.
uint16_t g_cmdObjSerial = 0;

// A turn about the vertical axis plus a translation in the last column. Local +z becomes (sin, 0,
// cos), so a yaw of 90 degrees points it along +x. UpdateCmdObjCollision reads the yaw back from
// the same two cells, so the sign convention must stay the same in both.
varo::TMatrix34 CmdObjYawMatrix(float x, float y, float z, float yaw) {
    varo::TMatrix34 m = MakeColIdentity();
    const float c = std::cos(yaw), s = std::sin(yaw);
    m.m[0][0] = c, m.m[0][2] = s, m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][0] = -s, m.m[2][2] = c, m.m[2][3] = z;
    return m;
}

// Registers the shapes under one new collision key; 0 when there are none or they do not fit.
uint32_t RegisterCmdObjShapes(CBattleManager& manager, const BTL_CMD_OBJ& object, const BTL_CMD_OBJ_SHAPE* shapes,
                              uint32_t count, uint32_t group, uint32_t mask, uint8_t enable, ColHitFn contact,
                              ColBeginFn begin = nullptr, ColEndFn end = nullptr) {
    if (count == 0) return 0;
    // Sized for the hit shapes but used for the guard shapes too. The callers clamp their counts,
    // and the guard limit must not exceed kCmdObjHitShapeMax.
    HIT_COL_REGIST_INFO records[kCmdObjHitShapeMax];
    for (uint32_t i = 0; i < count; ++i) {
        HIT_COL_REGIST_INFO& r = records[i];
        InitHitColRegistInfo(&r);
        const BTL_CMD_OBJ_SHAPE& shape = shapes[i];
        // The key is shared by all objects of one name, so the handle in userWords is what tells
        // this object from its siblings.
        r.ownerId = object.key;
        r.secondId = shape.subId;
        r.positionSource = kColPosTransform;
        r.transform = CmdObjYawMatrix(shape.x, shape.y, shape.z, shape.rotation);
        r.group = group;
        r.mask = mask;
        r.shapeKind = shape.kind;
        for (uint32_t p = 0; p < 4; ++p) r.params[p] = shape.size[p];
        r.hit = contact;
        r.begin = begin;
        r.end = end;
        r.enable = enable;
        r.userWords[0] = object.handle;  // the owning object, by handle
    }
    // Starts at 0 so that a registration that gives no handle reads as no collision.
    uint32_t handle = 0;
    manager.m_colList.AddShapes(&handle, records, count);
    return handle;
}

// Null both for an object that never had a model and for one whose model is gone, so callers must
// be ready for it at any time.
varo::CObject* CmdObjEngineModel(const BTL_CMD_OBJ& object) {
    return object.model != 0 ? varo::FindObjectBySearchHandle(object.model) : nullptr;
}

// Tells objects run by the model part from those that merely follow an engine model. The former
// have hasModel 0 after their spawn.
bool CmdObjModelRunning(const BTL_CMD_OBJ& object) {
    return object.modelObj.mapObject != 0;
}

// The hit and guard shapes follow the model: a shape set's parts by their world matrices, a single
// shape by the model's place, offsets and yaw.
// A request naming more shapes than an object's slots hold keeps the first ones; the first such
// request of each kind is reported (a command's data repeats it on every use).
void ReportShapeOverflowOnce(const char* kind, uint32_t count, uint32_t capacity) {
    static bool s_hitReported = false;
    static bool s_guardReported = false;
    // The first letter picks the flag: 'h' for "hit", everything else counts as guard. A new kind
    // of text would share the guard's single report.
    bool& reported = kind[0] == 'h' ? s_hitReported : s_guardReported;
    if (reported) return;
    reported = true;
    varo::ReportBadData(varo::DataPlace{"command object shapes"}, "%u %s shapes, %u kept", count, kind, capacity);
}

// Builds one update per registered shape and sends them as a batch. When neither a shape set nor
// the single shape applies, nothing is sent and the shapes stay where they were.
void UpdateCmdObjCollision(CBattleManager& manager, BTL_CMD_OBJ& object) {
    if (object.hasModel == 0 || CmdObjModelRunning(object)) return;
    varo::CObject* model = CmdObjEngineModel(object);
    if (model == nullptr) return;
    CColCollection* collection = FindColCollection(model);
    // One buffer serves both batches, so the hit shapes must be sent before the guard part fills
    // it again.
    COL_SHAPE_UPDATE updates[kCmdObjHitShapeMax] = {};
    // Fills the first `count` updates from the named set. False means that nothing was filled, and
    // the buffer must then not be sent.
    auto fromSet = [&](uint32_t setId, uint32_t count, bool open) -> bool {
        COL_GROUP_INFO* set = collection != nullptr && setId != 0 ? collection->FindColSetByName(setId) : nullptr;
        if (set == nullptr || count == 0) return false;
        // Runs over the number of registered shapes and not over the size of the set, as the batch
        // has to cover each shape under the key.
        for (uint32_t i = 0; i < count; ++i) {
            COL_SHAPE_UPDATE& u = updates[i];
            // Clears what an earlier batch left here; a part skipped below would otherwise keep
            // the transform and enable of a hit shape.
            u = COL_SHAPE_UPDATE{};
            COL_GROUP_MEMBER* member = set->GetMember(i);
            COL_PART_WORLD* world = set->GetWorldShape(i);
            if (member == nullptr || world == nullptr) continue;  // no part: stays disabled
            u.transform = world->world;
            u.secondPoint = varo::TVector3(world->endPoint.x, world->endPoint.y, world->endPoint.z);
            u.hasTransform = 1;
            u.enable = open && member->enabled != 0 ? 1 : 0;
        }
        return true;
    };
    if (object.hitColKey != 0 && object.hitShapeCount != 0) {
        // With a motion window both flags are needed: an active object with motionWindow 1 and
        // hitWindow 0 keeps its shapes disabled. Without one, active alone decides.
        const bool open = object.active != 0 && (object.motionWindow == 0 || object.hitWindow != 0);
        if (fromSet(object.colSetId, object.hitShapeCount, open)) {
            manager.m_colList.SetShape(object.hitColKey, updates, object.hitShapeCount);
        } else if (object.singleShape != 0 && object.follows != 0 && object.colSetId == 0) {
            const varo::TMatrix34& m = model->GetWorldMatrix();
            // Takes only the yaw, so a model's pitch and roll don't tilt the shape.
            const float yaw = std::atan2(m.m[0][2], m.m[2][2]);
            const float c = std::cos(yaw), s = std::sin(yaw);
            // Turns the offset into the model's heading. At a yaw of 90 degrees, an offsetZ of 2
            // moves the shape by 2 along +x and leaves z alone.
            const float x = m.m[0][3] + c * object.offsetX + s * object.offsetZ;
            const float z = m.m[2][3] - s * object.offsetX + c * object.offsetZ;
            COL_SHAPE_UPDATE& u = updates[0];
            u = COL_SHAPE_UPDATE{};
            u.transform = CmdObjYawMatrix(x, m.m[1][3] + object.offsetY, z, yaw + object.offsetYaw);
            u.hasTransform = 1;
            // The single shape opens with active alone; the motion window counts only for shape
            // sets.
            u.enable = object.active;
            manager.m_colList.SetShape(object.hitColKey, updates, 1);
        }
    }
    // Guard shapes open by guardWindow alone, whatever active says. The set is read last in the
    // condition, so the buffer is filled only when there are guard shapes to send.
    if (object.guardColKey != 0 && object.guardShapeCount != 0 &&
        fromSet(object.guardSetId, object.guardShapeCount, object.guardWindow != 0)) {
        manager.m_colList.SetShape(object.guardColKey, updates, object.guardShapeCount);
    }
}

// The keyed window track of a shape set in the entry's motion: the track of the target named by
// the set in the visibility animation the entry resolved, its keys {frame, on} (at most
// `capacity`). No such track gives no keys and track -1.
uint16_t ReadCmdObjMotionKeys(varo::CObject* model, const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry,
                              uint32_t setId, BTL_CMD_OBJ_KEY* keys, uint16_t capacity, int16_t& track) {
    // Set first so that each early return reads as "not found", which makes UpdateCmdObjHitWindows
    // search again on its next call.
    track = -1;
    constexpr uint32_t kVisibilityKind = 3;
    varo::gmdCAnimation* animation = varo::FindAnimation(model);
    if (animation == nullptr || entry == nullptr || setId == 0 || entry->m_kindRef[kVisibilityKind] == 0) return 0;
    varo::gmdCShareObjAnimeList* lists[4] = {};
    animation->GetKindLists(lists);
    varo::gmdCShareObjAnimeList::RES_DATA* element = nullptr;
    uint16_t motion = 0;
    uint32_t motionHash = 0;
    const varo::gmdCShareObjAnimeList* list = lists[kVisibilityKind];
    // The channel may still name the motion played before: only the entry's own motion counts.
    if (list == nullptr || !list->Resolve(entry->m_kindRef[kVisibilityKind], &element, &motion) ||
        !list->GetMotionInformation(entry->m_kindRef[kVisibilityKind], nullptr, nullptr, &motionHash) ||
        motionHash != entry->m_motionHash || element->m_pAnime == nullptr || !element->m_pAnime->IsLoaded()) {
        return 0;
    }
    const varo::CResAnime& anime = *element->m_pAnime;
    // The index comes from the reference, so it is checked against the resource before a motion is
    // read with it.
    if (motion >= anime.GetMotionCount()) return 0;
    const uint16_t target = anime.FindTarget(setId);
    const varo::ANIME_MOTION& m = anime.GetMotion(motion);
    // The bound keeps t within int16_t, the type of the track number given back.
    for (uint32_t t = 0; t < m.trackCount && t < 0x7FFF; ++t) {
        const varo::ANIME_TRACK& record = anime.GetTrack(m.FirstTrack() + t);
        // Tracks without a curve are passed over; the first one left for this target decides, and
        // later ones are not merged in.
        if (record.target != target || record.curveCount == 0) continue;
        const varo::ANIME_CURVE& curve = anime.GetCurve(record.FirstCurve());
        // Keys past the capacity are dropped from the end, so the hit window then holds the state
        // of the last key kept.
        const uint16_t count = curve.keyCount < capacity ? curve.keyCount : capacity;
        const uint16_t* times = anime.GetKeyTimes(curve);
        const uint8_t* data = anime.GetKeyData(curve);
        for (uint16_t i = 0; i < count; ++i) {
            keys[i].time = float(times[i]);
            // Keys lie `stride` bytes apart, and only the first byte of each is read: zero is off,
            // other values are on.
            keys[i].on = data[size_t{i} * curve.stride] != 0 ? 1 : 0;
        }
        // Set even when the curve has no keys, so the search isn't repeated for the rest of this
        // motion.
        track = static_cast<int16_t>(t);
        return count;
    }
    return 0;
}

// Gives back what the object holds outside its list slot: collision shapes, model part and
// character data. The slot itself is left for the caller to remove.
void ReleaseCmdObj(CBattleManager& manager, BTL_CMD_OBJ& object) {
    if (object.hitColKey != 0) manager.m_colList.Remove(object.hitColKey);
    if (object.guardColKey != 0) manager.m_colList.Remove(object.guardColKey);
    object.hitColKey = object.guardColKey = 0;
    CmdObjModel(manager, object).Release();
    // Cleared only after Release, which works through this same object.
    object.modelObj = BTL_CMD_OBJ_MODEL{};
    if (object.charaData != 0) {
        if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->ReleaseBtlCharaData(object.charaData);
        object.charaData = 0;
    }
}

// The owner keeps the handles of the objects it sustains. They are wiped here while the object
// still knows its own handle and owner, so this must run before the list removal. Without the
// owner there are no slots to clear.
void DetachFromKeeper(CBattleManager& manager, const BTL_CMD_OBJ& object) {
    if (object.keepAlive == 0) return;
    BtlCharaWork* owner = manager.GetChara(object.owner);
    if (owner == nullptr) return;
    for (uint32_t& slot : owner->cmdObjSlots) {
        if (slot == object.handle) slot = 0;
    }
}

// The model's world position; false without a model.
bool CmdObjModelPosition(const BTL_CMD_OBJ& object, float (&out)[3]) {
    varo::CObject* model = object.hasModel != 0 ? CmdObjEngineModel(object) : nullptr;
    if (model == nullptr) return false;
    const varo::TMatrix34& m = model->GetWorldMatrix();
    out[0] = m.m[0][3], out[1] = m.m[1][3], out[2] = m.m[2][3];
    return true;
}

// Considers only objects whose engine model can be found; one with nothing but collision shapes is
// passed over. Distances are compared squared, so no root is taken.
template <class Accept>
BTL_CMD_OBJ* FindNearestCmdObjOf(CBattleManager& manager, const float (&position)[3], float range, Accept accept) {
    BTL_CMD_OBJ* best = nullptr;
    float bestSq = range * range;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        float at[3];
        if (!accept(*o) || !CmdObjModelPosition(*o, at)) continue;
        const float dx = at[0] - position[0], dy = at[1] - position[1], dz = at[2] - position[2];
        const float sq = dx * dx + dy * dy + dz * dz;
        if (sq <= bestSq) {
            // The range is inclusive, and of equal distances the object earlier in the list wins.
            // With a range of 5 the limit is 25: squared distances of 25, 9 and 9 pick the second
            // object.
            if (best == nullptr || sq < bestSq) best = o;
            bestSq = sq;
        }
    }
    return best;
}

}  // namespace battle_cmd_obj_detail

using namespace battle_cmd_obj_detail;

// ---- The list.

uint16_t CBtlCmdObjList::SlotOf(const BTL_CMD_OBJ* object) const {
    // A pointer from outside the array, null included, has no slot. A slot whose handle is 0 is
    // free and gives none either.
    if (object < m_objs || object >= m_objs + kCapacity) return kNone;
    const auto slot = static_cast<uint16_t>(object - m_objs);
    return m_objs[slot].handle != 0 ? slot : kNone;
}

// Takes the lowest free slot but links it at the tail, so a walk follows the order of spawning and
// not that of the slots.
BTL_CMD_OBJ* CBtlCmdObjList::Add() {
    if (IsFull()) return nullptr;
    uint16_t slot = 0;
    while (m_objs[slot].handle != 0) ++slot;
    // Skipping 0 at the wrap keeps the handle of slot 0 from becoming 0, which marks a free slot.
    if (++g_cmdObjSerial == 0) g_cmdObjSerial = 1;
    BTL_CMD_OBJ& object = m_objs[slot];
    object = BTL_CMD_OBJ{};
    // Slot in the high half, serial in the low half: slot 3 with serial 5 gives 0x00030005.
    object.handle = uint32_t{slot} << 16 | g_cmdObjSerial;
    m_prev[slot] = m_tail;
    m_next[slot] = kNone;
    if (m_tail != kNone) m_next[m_tail] = slot;
    else m_head = slot;
    m_tail = slot;
    ++m_count;
    return &object;
}

// Only unlinks and clears. Shapes, model and character data must have been released before,
// because their handles are lost with the entry.
void CBtlCmdObjList::Remove(BTL_CMD_OBJ* object) {
    const uint16_t slot = SlotOf(object);
    if (slot == kNone) return;
    if (m_prev[slot] != kNone) m_next[m_prev[slot]] = m_next[slot];
    else m_head = m_next[slot];
    if (m_next[slot] != kNone) m_prev[m_next[slot]] = m_prev[slot];
    else m_tail = m_prev[slot];
    // Puts the handle back to 0, which frees the slot. Next() then gives null for this object, so
    // a walk that deletes must fetch the next object first.
    m_objs[slot] = BTL_CMD_OBJ{};
    --m_count;
}

BTL_CMD_OBJ* CBtlCmdObjList::First() {
    return m_head != kNone ? &m_objs[m_head] : nullptr;
}

BTL_CMD_OBJ* CBtlCmdObjList::Next(const BTL_CMD_OBJ* object) {
    const uint16_t slot = SlotOf(object);
    return slot != kNone && m_next[slot] != kNone ? &m_objs[m_next[slot]] : nullptr;
}

// Finds the oldest object of the key, as the list is in spawn order.
BTL_CMD_OBJ* CBtlCmdObjList::FindBtlCmdObj(uint32_t key) {
    for (BTL_CMD_OBJ* o = First(); o != nullptr; o = Next(o)) {
        if (o->key == key) return o;
    }
    return nullptr;
}

BTL_CMD_OBJ* CBtlCmdObjList::NextBtlCmdObjSameKey(const BTL_CMD_OBJ* object) {
    // Checked before the key is read, so null or a removed object ends the walk.
    if (SlotOf(object) == kNone) return nullptr;
    for (BTL_CMD_OBJ* o = Next(object); o != nullptr; o = Next(o)) {
        if (o->key == object->key) return o;
    }
    return nullptr;
}

BTL_CMD_OBJ* CBtlCmdObjList::Get(uint32_t handle) {
    const uint32_t slot = handle >> 16;
    // The whole handle is compared, so 0x00030005 no longer resolves once slot 3 has been reused
    // under serial 9. Handle 0 is refused separately because it would match a free slot 0.
    if (handle == 0 || slot >= kCapacity || m_objs[slot].handle != handle) return nullptr;
    return &m_objs[slot];
}

uint32_t MakeCmdObjKey(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so 63 characters are the longest name that
    // fits beside the terminator. A negative value is a formatting error.
    if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        // A cut name could share its hash with another object's: no key rather than a wrong one.
        varo::ReportBadData(varo::DataPlace{"command object name"}, "name of format \"%s\" does not fit", format);
        return 0;
    }
    return varo::CalcNameHash(text);
}

void InitBtlCmdObjReq(BTL_CMD_OBJ_REQ& request) {
    request = BTL_CMD_OBJ_REQ{};
    static_assert(std::is_trivially_copyable_v<BtlHitParam>);
    // The hit block starts as all zero bytes, whatever defaults its members declare; the assertion
    // above keeps such a fill valid for the type.
    std::memset(static_cast<void*>(&request.hitParam), 0, sizeof request.hitParam);
}

void CopyBtlCmdObjRequest(BtlCmdObjRequest& destination, const BtlCmdObjRequest& source) {
    destination = source;
}

// ---- Spawn.

BTL_CMD_OBJ* SpawnBtlCmdObj(CBattleManager& manager, const BTL_CMD_OBJ_REQ& request) {
    // The slot comes first because shapes and model part are tied to the object's handle. With a
    // full list nothing else has been taken yet, so null can be returned at once.
    BTL_CMD_OBJ* object = manager.m_cmdObjList.Add();
    if (object == nullptr) return nullptr;
    BTL_CMD_OBJ& o = *object;
    o.key = request.key;
    o.cmdHandle = request.cmdHandle;
    o.cmdId = request.cmdId;
    o.owner = request.owner;
    o.target = request.target;
    o.funyaSquad = request.funyaSquad;
    o.life = request.life;
    o.offsetX = request.offsetX, o.offsetY = request.offsetY, o.offsetZ = request.offsetZ;
    o.offsetYaw = request.offsetYaw;
    o.hasModel = request.hasModel;
    o.pulsed = request.pulsed;
    o.active = request.active;
    o.noRehit = request.noRehit;
    o.requestFlagC = request.requestFlagC;
    o.immediate = request.immediate;
    o.requestFlagA = request.requestFlagA;
    o.requestFlagB = request.requestFlagB;
    o.selfApply = request.selfApply;
    o.persistent = request.persistent;
    o.singleShape = request.singleShape;
    o.areaA = request.areaA;
    o.areaB = request.areaB;
    o.follows = request.follows;
    o.hitParam = request.hitParam;
    // Kept on the object for the mask test of FindNearestCmdObjModel.
    o.cmdFlags = request.hitParam.attrFlags;

    if (request.cmdObjRecord != nullptr) {
        // A model command object: the model is its own; the object gives its slot back when the
        // model does not start.
        CMD_OBJ_MODEL_START_REQ start;
        start.key = request.key;
        start.objHandle = o.handle;
        start.cmdHandle = request.cmdHandle;
        start.cmdId = request.cmdId;
        start.sideFlags = request.sideFlags;
        start.mask = request.mask;
        start.owner = request.owner;
        start.target = request.target;
        start.hitParam = request.hitParam;
        start.hitWord = request.hitWord;
        for (uint32_t i = 0; i < 3; ++i) start.fixedPosition[i] = request.fixedPosition[i];
        for (uint32_t i = 0; i < 4; ++i) start.fixedRotation[i] = request.fixedRotation[i];
        start.useFixedPosition = request.useFixedPosition;
        start.useFixedRotation = request.useFixedRotation;
        start.funyaSquad = request.funyaSquad;
        start.define = request.cmdObjRecord;
        // Plain removal is enough on failure: no shapes or character data have been taken yet. On
        // success the function returns below without registering the request's shapes, guard
        // shapes or character data.
        if (CmdObjModel(manager, o).Start(start) == 0) {
            manager.m_cmdObjList.Remove(object);
            return nullptr;
        }
        o.hasModel = 0;  // no engine model of its own: the model part places and moves it
        return object;
    }
    if (o.hasModel != 0) {
        o.model = request.model;
        o.colSetId = request.colSetId;
        o.colSetId2 = request.colSetId2;
        o.motionWindow = request.motionWindow;
        // The spawn still succeeds, but the object is marked and goes in the next UpdateCmdObjs.
        // Clearing hasModel keeps the window and collision updates from looking for a model until
        // then.
        if (o.model == 0) {
            o.deleted = 1;
            o.hasModel = 0;
        }
    }
    // An immediate object gets no hit shapes, as its first update registers a hit range for it
    // instead. Guard shapes below are made regardless.
    if (o.immediate == 0) {
        const uint32_t count = request.shapeCount < kCmdObjHitShapeMax ? request.shapeCount : kCmdObjHitShapeMax;
        if (request.shapeCount > kCmdObjHitShapeMax) ReportShapeOverflowOnce("hit", request.shapeCount, kCmdObjHitShapeMax);
        // Area objects report no contact of their own; the others take the request's or the
        // default one.
        const ColHitFn contact = o.areaA != 0 || o.areaB != 0 ? nullptr
                                 : request.contact != nullptr ? request.contact
                                                              : &OnCmdObjContact;
        // A beam collects its contacts over each pass and cuts them at its end.
        const bool beam = request.beamLength > 0.0f && contact == &OnCmdObjContact;
        // A request with its own contact function is no beam even when it gives a length, and
        // neither is an area object.
        if (beam) {
            o.beamLength = request.beamLength;
            o.beamFilter = request.beamFilter;
            o.beamPierce = request.beamPierce;
        }
        o.hitColKey = RegisterCmdObjShapes(manager, o, request.shapes, count, kCmdObjColGroup, request.mask, o.active,
                                           contact, beam ? &OnBeamBegin : nullptr, beam ? &OnBeamEnd : nullptr);
        // Count and key stay in step: if the registration failed, the count is 0 too and later
        // updates leave the shapes alone.
        o.hitShapeCount = o.hitColKey != 0 ? count : 0;
    }
    if (request.guardShapeCount != 0) {
        const uint32_t count =
            request.guardShapeCount < kCmdObjGuardShapeMax ? request.guardShapeCount : kCmdObjGuardShapeMax;
        if (request.guardShapeCount > kCmdObjGuardShapeMax) {
            ReportShapeOverflowOnce("guard", request.guardShapeCount, kCmdObjGuardShapeMax);
        }
        // Guard shapes take the side flags as their group. They have mask 0 and no contact
        // function, and they start enabled.
        o.guardColKey = RegisterCmdObjShapes(manager, o, request.guardShapes, count, request.guardSideFlags, 0, 1,
                                             nullptr);
        o.guardShapeCount = o.guardColKey != 0 ? count : 0;
        o.guardSetId = request.guardSetId;
    }
    // An object that can be struck keeps battle character data of its own, at its owner's level.
    if (request.dataParamId != 0) {
        if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) {
            BTL_CHARA_CREATE_INFO info;
            info.paramId = request.dataParamId;
            const BtlCharaWork* owner = manager.GetChara(request.owner);
            // Without a living owner the data is made at level 1. It is given back in
            // ReleaseCmdObj.
            info.level = owner != nullptr ? GetBtlCharaLevel(*owner) : uint8_t{1};
            o.charaData = table->AllocBtlCharaData(info);
        }
    }
    return object;
}

// ---- Per frame.

bool WalkCmdObjKeys(const BTL_CMD_OBJ_KEY* keys, uint16_t count, uint16_t& pos, float time, bool anyReached) {
    // No keys means open, so a shape set without a window track is not held shut.
    if (count == 0 || keys == nullptr) return true;
    // This mode asks whether a key that is on was reached since the last call, so a window shorter
    // than a frame isn't lost. With keys {10, on} and {12, off}, a step from 9 to 13 passes both
    // and gives true; the next call passes none and gives false.
    if (anyReached) {
        bool open = false;
        if (pos < count && time >= keys[pos].time && keys[pos].on != 0) open = true;
        while (pos < count && time >= keys[pos].time) {
            if (keys[pos].on != 0) open = true;
            ++pos;
        }
        return open;
    }
    while (pos < count && time >= keys[pos].time) ++pos;
    // Before the first key, a track with one key counts as open and a longer one as closed. With
    // keys {10, on} and {20, off}, time 5 gives false, 15 gives true and 20 gives false.
    if (pos == 0) return count < 2;
    return keys[pos - 1].on != 0;
}

void UpdateCmdObjHitWindows(CBattleManager&, BTL_CMD_OBJ& object) {
    varo::CObject* model = CmdObjEngineModel(object);
    // An object that lost its model is only marked here; UpdateCmdObjs does the removal.
    if (model == nullptr) {
        object.deleted = 1;
        return;
    }
    varo::gmdCAnimation* animation = varo::FindAnimation(model);
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry =
        player != nullptr ? player->GetEntry(player->GetLowestEntry(nullptr)) : nullptr;
    // With nothing playing, motion and time are 0, which reads as a change of motion if one was
    // playing before.
    const uint32_t motion = entry != nullptr ? entry->m_motionHash : 0;
    const float time = entry != nullptr ? entry->m_frame : 0.0f;  // in the keys' unit, frames
    // A new motion is read again from its start; a motion whose track was not found yet (its
    // visibility channel may resolve a frame later) is looked up again.
    const bool changed = motion != object.hitTrackMotion;
    object.hitTrackMotion = motion;
    if (changed || object.hitTrack < 0) {
        // The walk only moves forward, so new keys need the position back at the start.
        object.hitKeyPos = 0;
        object.hitKeyCount = ReadCmdObjMotionKeys(model, entry, object.colSetId, object.hitKeys, kCmdObjHitKeyMax,
                                                  object.hitTrack);
    }
    if (changed || object.guardTrack < 0) {
        object.guardKeyPos = 0;
        object.guardKeyCount = ReadCmdObjMotionKeys(model, entry, object.guardSetId, object.guardKeys,
                                                    kCmdObjGuardKeyMax, object.guardTrack);
    }
    // While the track isn't found there are no keys, and the walk then leaves the window open.
    if (object.hitShapeCount != 0 && object.motionWindow != 0) {
        object.hitWindow = WalkCmdObjKeys(object.hitKeys, object.hitKeyCount, object.hitKeyPos, time, false) ? 1 : 0;
    }
    // Guard keys are walked as events: the window opens in an update that passes a key that is on.
    // The hit window above holds the state of the last key passed.
    if (object.guardShapeCount != 0) {
        object.guardWindow =
            WalkCmdObjKeys(object.guardKeys, object.guardKeyCount, object.guardKeyPos, time, true) ? 1 : 0;
    }
}

// The walk can go on from the current object because UpdateCmdObjHitWindows marks objects but
// removes none.
void UpdateAllCmdObjHitWindows(CBattleManager& manager) {
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->hasModel != 0 && !CmdObjModelRunning(*o)) UpdateCmdObjHitWindows(manager, *o);
    }
}

// True when a wind was refreshed or added. It needs an active object with registered hit shapes,
// and the place and size come from the entry found for their key.
bool UpdateCmdObjWind(CBattleManager& manager, const BTL_CMD_OBJ& object) {
    if (object.active == 0 || object.hitColKey == 0) return false;
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const uint32_t cmdId = object.cmdId;
    const BtlCmdRecord* cmd = commands != nullptr ? commands->FindBattleCmdRecord(cmdId) : nullptr;
    const float strength = cmd != nullptr ? cmd->value11 : 0.0f;
    // Written as a negated comparison so that a strength that is not a number is refused as well.
    if (!(strength > 0.0f)) return false;
    const COL_INFO* shape = manager.m_colList.FindEntry(object.hitColKey);
    if (shape == nullptr) return false;
    const float* p = shape->params;
    float size = 0.0f, height = 0.0f;
    // Each shape kind keeps its extents in other parameters. Kind 2 with values 2, 0, 1 gives size
    // 2 and height 1, which become wind extents of 3, 1.5 and 3 below. Other kinds raise no wind.
    switch (shape->shapeKind) {
    case 1: size = height = p[0]; break;
    case 3: case 4: case 8: size = std::max(p[0], p[1]); height = p[1]; break;
    case 6: size = p[0]; height = p[3]; break;
    case 2: case 5: case 7: size = p[0]; height = p[2]; break;
    default: return false;
    }
    if (size == 0.0f) return false;
    // Exactly -1 in the data asks for the default of 0.4.
    const float falloff = cmd->value12 == -1.0f ? 0.4f : cmd->value12;
    // Derived from the object's key, so objects that share a key also share one wind, and the one
    // updated last places it.
    const uint32_t key = MakeCmdObjKey("wind_%08x", object.key);
    const varo::TVector3 position(shape->transform.m[0][3], shape->transform.m[1][3], shape->transform.m[2][3]);
    // A moving source is refreshed in place (which also restarts its short life); a new one lives
    // half a second unless the object keeps it up.
    if (CMapWindManager::SETTING_WIND_INFO* wind = CMapWindManager::FindWind(key)) {
        CMapWindManager::UpdateWind(key, position, falloff);
        // Set by hand because UpdateWind is given only the place and the falloff.
        wind->strength = strength;
        return true;
    }
    CMapWindManager::WIND_SETTING setting;
    setting.extent[0] = setting.extent[2] = 1.5f * size;
    setting.extent[1] = 1.5f * height;
    setting.strength = strength;
    setting.kind = 1;
    setting.flags = kCmdObjWindFlags;
    return CMapWindManager::AddWind(setting, key, position, falloff, 0.5f);
}

// One pass settles hits, model, pulse, keeping and life in that order, and each step only marks
// the object. Deletion is decided once at the end, and just the surviving objects get their wind
// and shapes updated.
void UpdateCmdObjs(CBattleManager& manager, float dt) {
    CBtlCmdObjList& list = manager.m_cmdObjList;
    for (BTL_CMD_OBJ* o = list.First(); o != nullptr;) {
        // Fetched before anything is deleted, since a removed object no longer leads to its
        // successor.
        BTL_CMD_OBJ* next = list.Next(o);
        // The ending flag set here keeps the hit range from being registered a second time.
        if (o->immediate != 0 && o->ending == 0) {
            manager.m_hitManager.RegisterBtlHitRange(MakeCmdObjHitInfo(*o));
            o->deleted = o->noRehit = o->ending = 1;
        }
        // A noted strike ends the object. The model is told now, because the object and its model
        // handle are gone after the deletion below.
        if (o->hited != 0) {
            o->deleted = 1;
            o->hited = 0;
            if (varo::CObject* model = CmdObjEngineModel(*o)) {
                varo::ParamValue args[3] = {varo::ParamValue::UInt(o->lastHitBy), varo::ParamValue::UInt(o->lastHitOwner),
                                            varo::ParamValue::Int(1)};
                model->SendEvent("OnObjHited"_h, args, 3);
            }
        }
        if (CmdObjModelRunning(*o) && !CmdObjModel(manager, *o).Update(dt)) o->deleted = 1;
        // A pulsed object is active for one update per request: the pulse is copied and cleared,
        // and the next update switches it off again unless PulseCmdObj was called in between.
        // Several calls before one update count as one.
        if (o->pulsed != 0) {
            o->active = o->pulse;
            o->pulse = 0;
        }
        if (o->keepAlive != 0 && o->keptAlive == 0) o->deleted = 1;
        // Cleared in each update, so whoever sustains the object must set it again before the next
        // one, or the line above deletes it.
        o->keptAlive = 0;
        if (o->active != 0) o->activeTime += dt;
        // A life of 0 at the start means no limit. With 0.05 left and steps of 0.03, the first
        // update leaves 0.02 and the second falls below 0 and deletes the object.
        if (o->life > 0.0f) {
            o->life -= dt;
            if (o->life <= 0.0f) o->deleted = 1;
        }
        if (o->deleted != 0) {
            // Every object of the key goes with it; the walk resumes after the last of them.
            const uint32_t key = o->key;
            while (next != nullptr && next->key == key) next = list.Next(next);
            manager.DeleteCmdObjsAndHits(key);
        } else {
            // Runs before the collision update, so the wind takes the place the shape had before
            // this update moves it.
            UpdateCmdObjWind(manager, *o);
            UpdateCmdObjCollision(manager, *o);
        }
        o = next;
    }
}

// ---- Deletion.

void DeleteCmdObj(CBattleManager& manager, BTL_CMD_OBJ* object) {
    // Looking the handle up again refuses an object already removed from the list, so a repeated
    // call does nothing.
    if (object == nullptr || manager.m_cmdObjList.Get(object->handle) != object) return;
    // The order matters: detaching needs the handle and owner, releasing needs the collision keys,
    // and the removal clears them all.
    DetachFromKeeper(manager, *object);
    ReleaseCmdObj(manager, *object);
    manager.m_cmdObjList.Remove(object);
}

uint32_t CBattleManager::DeleteCmdObjs(uint32_t key) {
    uint32_t removed = 0;
    for (BTL_CMD_OBJ* o = m_cmdObjList.FindBtlCmdObj(key); o != nullptr;) {
        // Must be read before the deletion, which clears the entry it is found from.
        BTL_CMD_OBJ* next = m_cmdObjList.NextBtlCmdObjSameKey(o);
        DeleteCmdObj(*this, o);
        ++removed;
        o = next;
    }
    return removed;
}

uint32_t CBattleManager::DeleteCmdObjsAndHits(uint32_t key) {
    const uint32_t removed = DeleteCmdObjs(key);
    // Hit entries go by key as well, even when no object of that key was left to delete.
    m_hitManager.RemoveCmdEntriesByKey(key);
    return removed;
}

void ClearCmdObjs(CBattleManager& manager, bool sparePersistent) {
    CBtlCmdObjList& list = manager.m_cmdObjList;
    for (BTL_CMD_OBJ* o = list.First(); o != nullptr;) {
        BTL_CMD_OBJ* next = list.Next(o);
        // Only a sparing clear honours the persistent flag.
        if (sparePersistent && o->persistent != 0) {
            o = next;
            continue;
        }
        // Objects in states 0, 1 and 4 don't take this branch and are deleted below.
        if (sparePersistent && CmdObjModelRunning(*o) && o->modelObj.state != 0 && o->modelObj.state != 1 &&
            o->modelObj.state != 4) {
            // A model object in its own ending runs that ending out instead of vanishing.
            o->modelObj.state = 4;
            // Lets later sparing clears pass the object by while its ending runs.
            o->persistent = 1;
            o = next;
            continue;
        }
        DeleteCmdObj(manager, o);
        o = next;
    }
}

void DestroyCmdObjList(CBattleManager& manager) {
    // Persistent objects and running endings go too, each through DeleteCmdObj, so that their
    // shapes and data are given back.
    ClearCmdObjs(manager, false);
}

// ---- Queries.

BTL_CMD_OBJ* FindCmdObjByKey(CBattleManager& manager, uint32_t key) {
    return manager.m_cmdObjList.FindBtlCmdObj(key);
}

uint32_t CountCmdObjsByKey(CBattleManager& manager, uint32_t key, bool liveOnly) {
    uint32_t count = 0;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.FindBtlCmdObj(key); o != nullptr; o = manager.m_cmdObjList.NextBtlCmdObjSameKey(o)) {
        // An object that is ending still sits in the list until it is deleted; liveOnly leaves it
        // out.
        if (!liveOnly || o->ending == 0) ++count;
    }
    return count;
}

uint32_t CountLiveCmdObjsOfCmd(CBattleManager& manager, uint32_t cmdHandle) {
    uint32_t count = 0;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->cmdHandle == cmdHandle && o->ending == 0) ++count;
    }
    return count;
}

bool HasCmdObjOfCmdId(CBattleManager& manager, uint32_t cmdId) {
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        // Tests the deletion mark and not the ending flag, so an object still running its ending
        // counts here, unlike in the two counts above.
        if (o->cmdId == cmdId && o->deleted == 0) return true;
    }
    return false;
}

bool PulseCmdObj(CBattleManager& manager, uint32_t key) {
    // Only the first object of the key is pulsed. The request is taken up by the next
    // UpdateCmdObjs, and it has an effect only on an object spawned as pulsed.
    BTL_CMD_OBJ* o = manager.m_cmdObjList.FindBtlCmdObj(key);
    if (o == nullptr) return false;
    o->pulse = 1;
    return true;
}

BTL_CMD_OBJ* GetCmdObj(CBattleManager& manager, uint32_t handle) {
    return manager.m_cmdObjList.Get(handle);
}

// One shared flag is enough to match, and a mask of 0 matches nothing. The range is a plain
// distance, squared inside.
BTL_CMD_OBJ* FindNearestCmdObjModel(CBattleManager& manager, const float (&position)[3], uint32_t mask, float range) {
    return FindNearestCmdObjOf(manager, position, range, [mask](const BTL_CMD_OBJ& o) { return (o.cmdFlags & mask) != 0; });
}

// Gives the first object in spawn order within reach, which need not be the nearest. The limit is
// already squared: a distance of 3 is passed as 9.
BTL_CMD_OBJ* FindCmdObjInRange(CBattleManager& manager, const float (&position)[3], float rangeSq) {
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        float at[3];
        if (!CmdObjModelPosition(*o, at)) {
            // An object without a model is placed by its hit shape, and one with neither is passed
            // over.
            const COL_INFO* shape = o->hitColKey != 0 && manager.m_colList.IsCreated() ? manager.m_colList.FindEntry(o->hitColKey) : nullptr;
            if (shape == nullptr) continue;
            at[0] = shape->transform.m[0][3], at[1] = shape->transform.m[1][3], at[2] = shape->transform.m[2][3];
        }
        const float dx = at[0] - position[0], dy = at[1] - position[1], dz = at[2] - position[2];
        if (dx * dx + dy * dy + dz * dz <= rangeSq) return o;
    }
    return nullptr;
}

// The count is nonzero only where the guard shapes were really registered, so a failed
// registration doesn't make an object a guard.
BTL_CMD_OBJ* FindNearestGuardCmdObj(CBattleManager& manager, const float (&position)[3], float range) {
    return FindNearestCmdObjOf(manager, position, range, [](const BTL_CMD_OBJ& o) { return o.guardShapeCount != 0; });
}

bool FindCmdObjArea(CBattleManager& manager, bool partySide, uint32_t owner, CMD_OBJ_AREA& out, uint32_t kind) {
    // The caller's side looks for areas that act on the opposite side: a party caller needs the
    // enemy bits in the shape's mask.
    const uint32_t side = partySide ? kCmdObjMaskEnemySide : kCmdObjMaskPartySide;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->active == 0) continue;
        // Kind 2 takes both area types, kind 1 only areaB, and other values only objects that are
        // no area at all.
        const bool areaMatch = kind == 2   ? (o->areaA != 0 || o->areaB != 0)
                               : kind == 1 ? o->areaB != 0
                                           : (o->areaA == 0 && o->areaB == 0);
        if (!areaMatch) continue;
        const COL_INFO* shape = o->hitColKey != 0 ? manager.m_colList.FindEntry(o->hitColKey) : nullptr;
        if (shape == nullptr || shape->shapeKind != kColSphere) continue;
        // An object without an owning character is matched by its creature squad number instead.
        // An owner argument of 0 accepts everyone.
        const uint32_t who = o->owner != 0 ? o->owner : static_cast<uint32_t>(o->funyaSquad);
        if (owner != 0 && who != owner) continue;
        // All bits of the side must be present; a partial overlap is not enough.
        if ((shape->mask & side) != side) continue;
        // Stays 0 for an object that was matched by its squad. `out` is written only on success.
        out.owner = o->owner;
        out.shapeKind = shape->shapeKind;
        for (uint32_t i = 0; i < 4; ++i) out.size[i] = shape->params[i];
        out.position[0] = shape->transform.m[0][3];
        out.position[1] = shape->transform.m[1][3];
        out.position[2] = shape->transform.m[2][3];
        return true;
    }
    return false;
}

}  // namespace vesk
