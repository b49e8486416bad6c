// The hit command objects built from a model's collision shape sets. Shapes are placed where
// their bones are at the spawn; a set larger than a request holds is cut to it and reported, so
// no request is written past its end.
#include "game/battle/hits/hit_cmd_objs.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/object/object.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace hit_cmd_objs_detail {

using varo::operator""_h;

// A shape bound to a bone sits where the bone is now; an unbound one at its offset.
void PlaceColPartShape(const COL_PART_INFO& part, BTL_CMD_OBJ_SHAPE& shape) {
    // An unbound part gets the identity matrix, so its offset is used as it stands: offset (1, 2,
    // 3) places the shape at (1, 2, 3).
    const varo::TMatrix34 m = part.nodeHandle != 0 ? ColShape::GetWorldMatrix(part) : MakeColIdentity();
    const varo::TVector4& o = part.offsetPos;
    // The offset is rotated by the upper 3x3 and then moved by the fourth column, so it turns with
    // the bone instead of staying along the world axes.
    shape.x = m.m[0][0] * o.x + m.m[0][1] * o.y + m.m[0][2] * o.z + m.m[0][3];
    shape.y = m.m[1][0] * o.x + m.m[1][1] * o.y + m.m[1][2] * o.z + m.m[1][3];
    shape.z = m.m[2][0] * o.x + m.m[2][1] * o.y + m.m[2][2] * o.z + m.m[2][3];
    // Only the heading survives: the angle of the matrix's third column in the XZ plane, plus the
    // part's own Y rotation. For the identity that is atan2(0, 1) = 0, leaving offsetRot.y. The
    // sum is not wrapped to one turn.
    shape.rotation = std::atan2(m.m[0][2], m.m[2][2]) + part.offsetRot.y;
    shape.subId = part.partNameCrc;
    shape.kind = part.shapeType;
    for (uint32_t p = 0; p < 4; ++p) shape.size[p] = part.params[p];
}

// A set cut to the request's room is reported once for its model, set and room: hit objects of
// one attack are spawned again and again.
void ReportCutShapeSet(varo::CObject& model, uint32_t setId, uint32_t count, uint32_t capacity) {
    // The last 32 reported keys form a ring shared by all calls. When it is full the oldest key is
    // overwritten, so a set can be reported again after 32 other reports.
    static uint32_t reported[32] = {};
    static uint32_t next = 0;
    // Capacity is part of the key, so one set cut both as hit shapes and as guard shapes is
    // reported for each when the two limits differ. Handle 5, set 7 and capacity 8 give (5 * 31 +
    // 7) * 31 + 8 = 5030.
    const uint32_t key = (model.GetSearchHandle() * 31u + setId) * 31u + capacity;
    for (const uint32_t seen : reported) {
        if (seen == key) return;
    }
    reported[next] = key;
    next = (next + 1) % 32;
    varo::ReportBadData(varo::DataPlace{model.GetName()}, "shape set %08x holds %u shapes, %u used", setId, count,
                        capacity);
}

// Copies up to `capacity` shapes of the set; the count copied (a cut reported once).
uint32_t CopyColSetShapes(varo::CObject* model, uint32_t setId, BTL_CMD_OBJ_SHAPE* out, uint32_t capacity,
                          bool& found) {
    // The flag tells a missing set from an empty one: both return 0, but an empty set leaves found
    // true and its caller goes on to build an object without shapes.
    found = false;
    CColCollection* collection = model != nullptr ? FindColCollection(model) : nullptr;
    COL_GROUP_INFO* set = collection != nullptr && setId != 0 ? collection->FindColSetByName(setId) : nullptr;
    if (set == nullptr) return 0;
    found = true;
    uint32_t count = set->colInfoNum;
    // The cut comes before the copy loop, which relies on count never passing the size of the
    // caller's array.
    if (count > capacity) {
        ReportCutShapeSet(*model, setId, count, capacity);
        count = capacity;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry is reset first, so a member without a part leaves a default shape and the
        // later shapes keep the index they have in the set.
        out[i] = BTL_CMD_OBJ_SHAPE{};
        COL_GROUP_MEMBER* member = set->GetMember(i);
        // A member naming no part keeps its place, empty.
        if (member != nullptr && member->part != nullptr) PlaceColPartShape(*member->part, out[i]);
    }
    return count;
}

// The model object of a battle character's field object, or null.
varo::CObject* BtlCharaModelObject(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

// Counts the OnEventHit events of the motion in the player's lowest entry, asking with a null
// buffer since only the number matters. With no animation, player or entry it gives 0, which
// CreateEventHitCmdObjsOfCount takes as one object active from the start. The effect's motion must
// therefore be playing before this is called.
uint32_t CountEventHitEvents(varo::CObject* effect) {
    varo::gmdCAnimation* animation = varo::FindAnimation(effect);
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry =
        player != nullptr ? player->GetEntry(player->GetLowestEntry(nullptr)) : nullptr;
    if (entry == nullptr) return 0;
    const uint32_t motion = entry->m_motionHash;
    const uint32_t count = animation->GetMotionEvents(nullptr, 0, motion, "OnEventHit"_h);
    return count < kEventHitObjMax ? count : kEventHitObjMax;
}

}  // namespace hit_cmd_objs_detail

using namespace hit_cmd_objs_detail;

// On false the request is unchanged, since the copy returns before writing any shape when the set
// is not found. Callers can then drop the request without undoing anything.
bool FillCmdObjShapesFromModel(BTL_CMD_OBJ_REQ& request, varo::CObject* model, uint32_t setId) {
    bool found = false;
    const uint32_t count = CopyColSetShapes(model, setId, request.shapes, kCmdObjHitShapeMax, found);
    if (!found) return false;
    request.model = model->GetSearchHandle();
    request.colSetId = setId;
    request.shapeCount = count;
    request.hasModel = 1;
    return true;
}

// Adds only the guard fields. It does not set the request's model or hasModel, so it works as an
// addition to FillCmdObjShapesFromModel and not in its place.
bool FillCmdObjGuardShapesFromModel(BTL_CMD_OBJ_REQ& request, varo::CObject* model, uint32_t guardSetId) {
    bool found = false;
    const uint32_t count = CopyColSetShapes(model, guardSetId, request.guardShapes, kCmdObjGuardShapeMax, found);
    if (!found) return false;
    request.guardSetId = guardSetId;
    request.guardShapeCount = count;
    request.guardSideFlags = kCmdObjGuardSideFlags;
    return true;
}

// The owner may be null: the object then has owner handle 0 and side flags 0x0B. The index goes
// into the key, so objects of one owner and model need different indices to be told apart. A split
// object is pulsed and starts inactive; an unsplit one keeps the active state that
// InitBtlCmdObjReq gave it.
BTL_CMD_OBJ* SpawnHitCmdObj(CBattleManager& manager, const BtlCharaWork* owner, const BtlHitParam& block,
                            varo::CObject* model, uint32_t setId, bool split, uint32_t index) {
    if (model == nullptr || block.cmd == nullptr) return nullptr;
    const uint32_t ownerHandle = owner != nullptr ? owner->inUse : 0;
    const uint32_t sideFlags = owner != nullptr ? owner->sideFlags : 0x0Bu;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("cmdHIT_%08x_%08x_%02u", ownerHandle, model->GetSearchHandle(), index);
    request.owner = ownerHandle;
    request.cmdId = static_cast<uint32_t>(block.cmd->cmdId);
    request.hitParam = block;
    request.sideFlags = sideFlags;
    // The mask is worked out from the hit block and the side flags together, so both must be
    // settled before this call.
    request.mask = GetCmdObjCollisionMask(block, sideFlags);
    request.pulsed = split ? 1 : 0;
    if (split) request.active = 0;
    if (!FillCmdObjShapesFromModel(request, model, setId)) return nullptr;
    return SpawnBtlCmdObj(manager, request);
}

// Makes one object per hit event and stores their handles in param.m_eventObjs. The result is the
// number of entries written there, not of objects made: a failed spawn still counts and leaves a 0
// in its entry. Only the early refusal returns 0.
uint32_t CreateEventHitCmdObjsOfCount(CBattleManager& manager, const BtlCharaWork* owner, varo::CObject* effect,
                                      CBattleCmdEffParam& param, uint32_t count) {
    if (effect == nullptr || param.m_hitPart == 0 || param.m_hitParam.cmd == nullptr || param.m_cmdDefine == nullptr) {
        return 0;
    }
    // The count also indexes m_eventObjs, so a caller's larger number is cut here even though
    // CountEventHitEvents has already capped its own.
    if (count > kEventHitObjMax) count = kEventHitObjMax;
    // With no hit events there is nothing to pulse the object, so a single unsplit one is made and
    // set active at once.
    if (count == 0) {
        BTL_CMD_OBJ* object = SpawnHitCmdObj(manager, owner, param.m_hitParam, effect, param.m_hitPart, false, 0);
        param.m_eventObjs[0] = object != nullptr ? object->handle : 0;
        if (object == nullptr) return 1;
        object->active = 1;
        if (param.m_cmdDefine->callbackId == "CB_CommandCreate"_h && object->hitColKey != 0) {
            // The creation callback's objects are told apart by their collision entries.
            for (varo::ListNode* n = manager.m_colList.Find(ColHandleKey(object->hitColKey)); n != nullptr;
                 n = manager.m_colList.NextSameKey(n)) {
                if (COL_INFO* entry = manager.m_colList.GetElement(n)) entry->flags[0] |= 0x02;
            }
        }
        object->motionWindow = 1;
        return 1;
    }
    const BTL_HIT_PROPERTY* property = param.m_hitParam.property;
    const float rate = property != nullptr ? property->shareRate : 0.0f;
    // The count test also keeps the division by count - 1 below from dividing by zero.
    const bool byRate = rate > 0.0f && count > 1;
    for (uint32_t i = 0; i < count; ++i) {
        BTL_CMD_OBJ* object = SpawnHitCmdObj(manager, owner, param.m_hitParam, effect, param.m_hitPart, true, i);
        // The handle is stored at the event's own index, 0 on failure, so a failed spawn does not
        // shift the objects of later events.
        param.m_eventObjs[i] = object != nullptr ? object->handle : 0;
        if (object == nullptr) continue;
        object->deleted = 0;
        if (count > 1) {
            BTL_HIT_SHARE& share = object->hitParam.share;
            const bool last = i == count - 1;
            // The shares of all hits add up to 1. With shareRate 0.4 and 4 hits, the first three
            // get 0.6 / 3 = 0.2 each and the last gets 0.4; without a rate each of the 4 gets
            // 0.25. A single hit skips this and keeps the share it was spawned with.
            share.share = byRate ? (last ? rate : (1.0f - rate) / float(count - 1)) : 1.0f / float(count);
            share.lastHit = last ? 1 : 0;
            share.multiHit = 1;
        }
    }
    return count;
}

uint32_t CreateEventHitCmdObjs(CBattleManager& manager, const BtlCharaWork* owner, varo::CObject* effect,
                               CBattleCmdEffParam& param) {
    // The event count is not taken for a null effect; the 0 passed instead does no harm, as the
    // callee refuses a null effect first.
    return CreateEventHitCmdObjsOfCount(manager, owner, effect, param, effect != nullptr ? CountEventHitEvents(effect) : 0);
}

// Derives side and mask from the effect's parameters alone, for when no character can be asked.
// Hit mode 1 counts as the party and any other as the enemy; the target kind then picks the
// opposite side, the own side or both. Mode 1 with kind 3 gives the party-side mask, with kind 1
// the enemy-side mask.
void CmdEffObjDefaultSide(const CBattleCmdEffParam& param, uint32_t& sideFlags, uint32_t& mask) {
    const bool party = param.m_hitMode == 1;
    sideFlags = party ? kBtlSidePartyMask : kBtlSideEnemyMask;
    // Without a target handle the kind is read as 1, so the effect is aimed at the opposing side.
    const uint32_t kind = param.m_target.handle != 0 ? param.m_target.kind : 1u;
    switch (kind) {
        case 1: case 2: case 4: case 6: case 10: mask = party ? kCmdObjMaskEnemySide : kCmdObjMaskPartySide; break;
        case 3: case 5: case 7: mask = party ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide; break;
        case 8: case 9: mask = kCmdObjMaskBothSides; break;
        // An unlisted kind gives an empty mask.
        default: mask = 0; break;
    }
}

BTL_CMD_OBJ* SpawnCmdEffObj(CBattleManager& manager, varo::CObject* effect, const CBattleCmdEffParam& param,
                            uint32_t index, bool pulsed) {
    if (effect == nullptr) return nullptr;
    const BtlCharaWork* owner = manager.GetChara(param.m_owner);
    const BTL_CMD_INFO* cmd = manager.GetCmdInfo(param.m_cmdHandle);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    // The command's event object count is part of the key beside the index. A command that is no
    // longer found contributes 0.
    request.key = MakeCmdObjKey("cmdEff%08x_%08x_%02u_%02u", uint32_t(effect->GetNameCrc()), param.m_cmdHandle, index,
                                cmd != nullptr ? cmd->eventObjCount : 0u);
    request.owner = param.m_owner;
    request.cmdHandle = param.m_cmdHandle;
    request.cmdId = param.m_cmdId;
    request.target = param.m_target;
    request.funyaSquad = param.m_funyaSquad;
    request.hitParam = param.m_hitParam;
    request.dataParamId = param.m_dataParam;
    // The live owner's flags come first, then 0x0B for a squad's effect, then 0. That last 0 is
    // replaced below when the parameters still have their record.
    request.sideFlags = owner != nullptr ? owner->sideFlags : param.m_funyaSquad != 0 ? 0x0Bu : 0u;
    request.mask = GetCmdObjCollisionMask(param.m_hitParam, request.sideFlags);
    // This has to follow the two assignments above, because it overwrites both the side flags and
    // the mask.
    if (owner == nullptr && param.m_funyaSquad == 0 && param.record != nullptr) {
        // An effect that outlives its character keeps the side it was cast for.
        CmdEffObjDefaultSide(param, request.sideFlags, request.mask);
    }
    request.pulsed = pulsed ? 1 : 0;
    if (pulsed) request.active = 0;
    if (!FillCmdObjShapesFromModel(request, effect, param.m_hitPart)) return nullptr;
    // The guard set is optional: its result is ignored, so a guard set missing from the model
    // still leaves a working hit object. A missing hit set has already ended the spawn.
    if (param.m_guardSet != 0) FillCmdObjGuardShapesFromModel(request, effect, param.m_guardSet);
    return SpawnBtlCmdObj(manager, request);
}

// Unlike SpawnHitCmdObj, this needs a live owner and takes a ready key, so keeping keys distinct
// is up to the caller.
BTL_CMD_OBJ* SpawnCmdObjForChara(CBattleManager& manager, uint32_t key, uint32_t ownerHandle, const BtlHitParam& block,
                                 varo::CObject* model, uint32_t setId) {
    const BtlCharaWork* owner = manager.GetChara(ownerHandle);
    if (owner == nullptr || model == nullptr || block.cmd == nullptr) return nullptr;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = key;
    request.owner = ownerHandle;
    request.cmdId = static_cast<uint32_t>(block.cmd->cmdId);
    request.hitParam = block;
    request.sideFlags = owner->sideFlags;
    request.mask = GetCmdObjCollisionMask(block, owner->sideFlags);
    if (!FillCmdObjShapesFromModel(request, model, setId)) return nullptr;
    return SpawnBtlCmdObj(manager, request);
}

// Makes an object with one shape at the character's map position instead of shapes from a model,
// and attaches it to one of the character's commands. It starts inactive and pulsed.
BTL_CMD_OBJ* SpawnManualCmdObj(CBattleManager& manager, const BtlCharaWork& chara, const int32_t* value1,
                               const int32_t* value2, uint8_t kind) {
    BTL_CMD_INFO* cmd = nullptr;
    for (BTL_CMD_INFO& record : manager.m_cmdList.m_records) {
        if (chara.inUse == 0 || record.handle == 0 || record.owner != chara.inUse) continue;
        // The first command of the character is kept as a fallback and a running one replaces it.
        // With a waiting command at record 2 and a running one at record 5, record 5 is used and
        // the search ends there.
        if (cmd == nullptr || record.state == kBtlCmdRunning) cmd = &record;
        if (record.state == kBtlCmdRunning) break;
    }
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (cmd == nullptr || object == nullptr) return nullptr;
    // A slot is free when its handle no longer resolves, so slots of objects that are gone get
    // reused without being cleared. If every slot holds a live object, nothing is made.
    uint32_t slot = 0;
    while (slot < kBtlCmdObjMax && manager.m_cmdObjList.Get(cmd->objects[slot]) != nullptr) ++slot;
    if (slot == kBtlCmdObjMax) return nullptr;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("cmdMAN_%08x_%08x_%02u", chara.inUse, cmd->handle, slot);
    request.owner = chara.inUse;
    request.cmdHandle = cmd->handle;
    request.cmdId = cmd->cmdId;
    request.target = cmd->targets[0];
    // The hit block must be built before the mask below, which reads it.
    BuildCmdHitBlock(request.hitParam, chara.inUse, cmd->cmdId);
    request.sideFlags = chara.sideFlags;
    request.mask = GetCmdObjCollisionMask(request.hitParam, chara.sideFlags);
    request.pulsed = 1;
    request.active = 0;
    request.singleShape = 1;
    request.hasPosition = 1;
    request.position[0] = object->position.x;
    request.position[1] = object->position.y;
    request.position[2] = object->position.z;
    request.shapeCount = 1;
    request.shapes[0].kind = 1;
    request.shapes[0].size[0] = kManualCmdObjRadius;
    BTL_CMD_OBJ* made = SpawnBtlCmdObj(manager, request);
    if (made == nullptr) return nullptr;
    made->manual = 1;
    made->manualKind = kind;
    made->manualValues[0] = value1 != nullptr ? *value1 : 0;
    made->manualValues[1] = value2 != nullptr ? *value2 : 0;
    // Recording the handle is what marks the slot as taken. Without it the next call would pick
    // the same slot and build the same key.
    cmd->objects[slot] = made->handle;
    return made;
}

// Can be called repeatedly: the object in the slot is reused while its handle resolves and made
// anew when it does not. True means that the arguments, owner and model were usable; it is
// returned even if the spawn gave no object.
bool EnsureCharaHitCmdObj(CBattleManager& manager, uint32_t ownerHandle, uint32_t cmdId, uint32_t setId,
                          uint32_t slot) {
    if (slot >= 6 || cmdId == 0 || setId == 0) return false;
    BtlCharaWork* owner = manager.GetChara(ownerHandle);
    varo::CObject* model = owner != nullptr ? BtlCharaModelObject(*owner) : nullptr;
    if (model == nullptr) return false;
    BTL_CMD_OBJ* object = manager.m_cmdObjList.Get(owner->cmdObjSlots[slot]);
    if (object == nullptr) {
        // The block of the command as the character deals it; the attacker's own values join it
        // when the damage calculation takes them.
        BtlHitParam block;
        BuildCmdHitBlock(block, ownerHandle, cmdId);
        object = SpawnHitCmdObj(manager, owner, block, model, setId, false, slot);
        // A failed spawn stores 0, so the next call finds the slot empty and tries again.
        owner->cmdObjSlots[slot] = object != nullptr ? object->handle : 0;
    }
    if (object != nullptr) {
        // Both flags are set on every call, for a reused object as well as a new one.
        object->keepAlive = 1;
        object->keptAlive = 1;
    }
    return true;
}

// Fills a request for the object left by a dying character. Both refusals come before
// InitBtlCmdObjReq, so on false the caller's request is untouched. The owner must still hold its
// slot (inUse not 0), because its handle goes into the key, the owner field and the attacker
// values.
bool MakeDeathBurstRequest(const BTL_DEATH_BURST_REQ& death, BTL_CMD_OBJ_REQ& request) {
    using varo::operator""_h;
    const BtlCharaWork* owner = death.owner;
    if (owner == nullptr || owner->inUse == 0) return false;
    const uint32_t cmdId = owner->charaId == "para_cb00430_first"_h ? "cb00430_vacuum"_h : "cb00430_blow"_h;
    const CmdObjDefineRecord* define = FindCmdObjModelDefine(cmdId);
    if (define == nullptr) return false;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("cmdObjDeath%08x%08x", owner->generateId, owner->inUse);
    request.owner = owner->inUse;
    uint32_t target = death.target;
    // With no target given, the leader is aimed at. If there is no leader either, handle and kind
    // are both 0, which FindCmdTargetObject answers with null.
    if (target == 0) {
        const BtlCharaWork* leader = FindLeaderBattleActor();
        target = leader != nullptr ? leader->inUse : 0;
    }
    request.target = BTL_CMD_TARGET{target, 0, target != 0 ? 1u : 0u, 0};
    request.cmdId = cmdId;
    request.cmdObjRecord = define;
    BtlHitParam attacker;
    InitBtlHitParam(attacker);
    attacker.shooterId = owner->inUse;
    // The order matters: the attacker block is initialised, given its shooter and filled with the
    // owner's values before BuildBtlHitParam combines it with the command into the request.
    CalcAttackerParams(cmdId, owner->inUse, attacker);
    BuildBtlHitParam(cmdId, attacker, request.hitParam);
    // The burst strikes the side the owner fought.
    request.sideFlags = (owner->sideFlags & kBtlSideEnemyMask) != 0 ? kBtlSidePartyAiMask : kBtlSideEnemyMask;
    request.mask = GetCmdObjCollisionMask(request.hitParam, request.sideFlags);
    request.hasModel = 1;
    // Without a position, neither position field is set here and the request keeps its initial
    // values.
    if (death.hasPosition != 0) {
        request.hasPosition = 1;
        for (uint32_t i = 0; i < 3; ++i) request.position[i] = death.position[i];
        // The model object stands where the owner fell.
        request.useFixedPosition = 1;
        for (uint32_t i = 0; i < 3; ++i) request.fixedPosition[i] = death.position[i];
    }
    if (death.hasBlock != 0) {
        request.hasBlock = 1;
        // The size is that of the request's block, so death.block must be at least as large.
        std::memcpy(request.block, death.block, sizeof(request.block));
    }
    return true;
}

BTL_CMD_OBJ* SpawnDeathBurstCmdObj(CBattleManager& manager, const BTL_DEATH_BURST_REQ& death) {
    BTL_CMD_OBJ_REQ request;
    if (!MakeDeathBurstRequest(death, request)) return nullptr;
    return SpawnBtlCmdObj(manager, request);
}

// Resets the block first, so whatever the caller had put in it is lost and own values must be
// added afterwards. No attacker values are calculated here, unlike in MakeDeathBurstRequest.
void BuildCmdHitBlock(BtlHitParam& block, uint32_t shooter, uint32_t cmdId) {
    InitBtlHitParam(block);
    block.shooterId = shooter;
    SetBtlHitParamCommand(block, cmdId);
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    // The hit record is found through block.cmd, so SetBtlHitParamCommand has to run first.
    // Without the table or the command, hit stays as the initialisation left it.
    if (table != nullptr && block.cmd != nullptr) block.hit = table->GetHit(*block.cmd);
}

// Takes only the set's first member and writes it as the request's single shape, replacing
// shapes[0] and the shape count. An empty set, or a first member without a part, returns false
// with the request unchanged; later members are not tried.
bool GetColPartMatrix(BTL_CMD_OBJ_REQ& request, varo::CObject* object, uint32_t setId) {
    CColCollection* collection = object != nullptr ? FindColCollection(object) : nullptr;
    COL_GROUP_INFO* set = collection != nullptr && setId != 0 ? collection->FindColSetByName(setId) : nullptr;
    const COL_GROUP_MEMBER* member = set != nullptr && set->colInfoNum != 0 ? set->GetMember(0) : nullptr;
    if (member == nullptr || member->part == nullptr) return false;
    request.shapes[0] = BTL_CMD_OBJ_SHAPE{};
    PlaceColPartShape(*member->part, request.shapes[0]);
    request.shapeCount = 1;
    request.singleShape = 1;
    return true;
}

}  // namespace vesk
