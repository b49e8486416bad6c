// The character upkeep's hold and funya steps.
#include "game/battle/fighters/btl_chara_upkeep.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/system/seam.h"
#include "game/world/cmd_args.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Keeps a battle character and its field object in step, and tells the funya how to react to it.
// UpdateBtlCharaHold turns the body's action into collision settings and the funya-blocked mark;
// UpdateBtlCharaFunya reads that mark, so it has to run second. Funya orders leave as messages on
// a shared queue, with a few marks in the character remembering what was sent. Other functions
// attach and clear the object's battle block, copy state both ways through it, and take over the
// requests the field left there.
constexpr uint32_t kFunyaUnitRecords = 105;
constexpr uint32_t kFunyaSenderBattleChara = 3;
constexpr float kFunyaRangeGrowth = 0.1f;  // of the base range per second
constexpr float kFunyaRangeMax = 1.5f;  // of the base range
constexpr float kFunyaThrowOffHeight = 0.8f;  // of the body's height
constexpr int32_t kFunyaNoElement = 6;

// The sender goes into otherId by its inUse value, and the count field carries the kind of sender
// rather than a number of funya. The release, throw-off and healed messages pass unit 0, as they
// name no single unit.
FUNYA_REQUEST FunyaMessage(uint32_t unit, const BtlCharaWork& sender, uint32_t code) {
    FUNYA_REQUEST message;
    message.subjectId = unit;
    message.otherId = sender.inUse;
    message.count = kFunyaSenderBattleChara;
    message.kind = code;
    return message;
}

// The party's other members draw funya gently; anyone else takes them by force.
int32_t EngageForce(const BtlCharaWork& chara) {
    return (chara.sideFlags & kBtlSidePartyAiMask) != 0 ? 0 : 1;
}

// Engages one unit. TRANS is added only for a character that is absorbing; the plain in-range
// engage leaves the key out.
void SendEngage(const BtlCharaWork& chara, uint32_t unit, bool transfer) {
    FUNYA_REQUEST message = FunyaMessage(unit, chara, kBtlFunyaEngage);
    SetKeyedSlot12(message.params, "FORCE"_h, EngageForce(chara));
    if (transfer) SetKeyedSlot12(message.params, "TRANS"_h, 1);
    GetFunyaRequestQueue().Push(message);  // a full queue drops it
}

// Handle 0 and a missing world both give null, so callers need just the one test.
const MapObject* FindObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The funya let go of a character that absorbed them: the absorbed ones end with it when it asked
// for them, else every one on it is thrown off from just below its head.
void SendRelease(const BtlCharaWork& chara, const MapObject* object, bool endAbsorbed) {
    // Only one of the two messages goes out. The absorb end needs no object, whereas the throw-off
    // sends nothing without one, since its position comes from the object.
    if (endAbsorbed) {
        FUNYA_REQUEST message = FunyaMessage(0, chara, kBtlFunyaAbsorbEnd);
        SetKeyedSlot12(message.params, "NO_LEADER_DEL"_h, 1);
        SetKeyedSlot12(message.params, "ABSORB_RESERV_DEL"_h, 1);
        SetKeyedSlot12(message.params, "FORCE_DEL"_h, 1);
        SetKeyedSlot12(message.params, "ELEMENT"_h, kFunyaNoElement);
        GetFunyaRequestQueue().Push(message);
        return;
    }
    SendBtlFunyaThrowOff(chara, object, false);
}

}  // namespace

void SendBtlFunyaThrowOff(const BtlCharaWork& chara, const MapObject* object, bool force) {
    if (object == nullptr) return;
    FUNYA_REQUEST message = FunyaMessage(0, chara, kBtlFunyaThrowOff);
    // Without a valid size the height counts as 0 and the point falls on the object's own
    // position. With a height of 1.5 and y = 2 the point lies at 2 + 0.8 x 1.5 = 3.2.
    const float height = object->charaSize.valid != 0 ? object->charaSize.height : 0.0f;
    SetCmdParamVector(message.params, "POS"_h,
                      varo::TVector3(object->position.x, object->position.y + kFunyaThrowOffHeight * height,
                                     object->position.z));
    SetKeyedSlot12(message.params, "POW"_h, 4);
    if (force) SetKeyedSlot12(message.params, "FORCE"_h, 1);
    SetKeyedSlot12(message.params, "ELEMENT"_h, kFunyaNoElement);
    GetFunyaRequestQueue().Push(message);  // a full queue drops it
}

void SendBtlFunyaHealed(const BtlCharaWork& chara) { GetFunyaRequestQueue().Push(FunyaMessage(0, chara, kBtlFunyaHealed)); }

bool IsBtlCharaActionHeld(const CCharaAction& action) {
    const ActionPart& part = action.GetCurrentPart();
    // A disabled action, or one in script mode, does not count as a hold even when its id is a
    // down.
    if (!action.GetEnable() || part.mode == kActModeScript) return false;
    return part.actionId == kActIdDown || part.actionId == kActIdDownOut ||
           (part.actionId == kActIdDamage && part.damageStage == 4);
}

namespace {
// The object's body: the one it keeps, else its model's own.
CCharaCollision* HoldBodyOf(const MapObject& object) {
    return object.components.collision != nullptr ? object.components.collision : FindMapObjectBody(object);
}
}  // namespace

void UpdateBtlCharaHold(BtlCharaWork& chara, MapObject* object) {
    // Without an object or an action the collision settings stay as they were, but the blocked
    // mark at the end is still written, from dead and dying alone.
    const CCharaAction* action = object != nullptr ? FindMapObjectAction(*object) : nullptr;
    const bool held = action != nullptr && IsBtlCharaActionHeld(*action);
    if (action != nullptr) {
        if ((chara.sideFlags & kBtlSidePartyMask) != 0) {
            const uint8_t id = action->GetCurrentPart().actionId;
            // Narrower than held in one way, as being struck to the ground does not count here. It
            // is wider in another: it looks at the id alone, so a scripted or suspended down still
            // clears colMovable.
            const bool down = id == kActIdDown || id == kActIdDownOut;
            chara.colMovable = down || chara.dead != 0 || chara.dying != 0 ? 0 : 1;
        }
        // Tested apart from the party mask above, so a character with both a party bit and the
        // controlled bit goes through both parts.
        const bool own = (chara.sideFlags & kBtlSideEnemyMask) != 0 || (chara.sideFlags & kBtlSideControlled) != 0;
        if (CCharaCollision* body = own ? HoldBodyOf(*object) : nullptr) {
            const uint32_t word = body->GetMaskWord();
            // Only the block bit changes and the rest of the filter word is carried over: 0x203
            // becomes 0x003 while held and returns to 0x203 afterwards.
            const uint32_t wanted = held ? word & ~kBtlControllerBlockBit : word | kBtlControllerBlockBit;
            if (wanted != word) body->SetCharaControllerFilter(wanted);
        }
    }
    // Rewritten on each call, which also replaces a block that UpdateBtlCharaFunya set for a
    // sealed character; a lasting seal has to be passed in again each frame.
    chara.funyaAbsorbBlocked = held || chara.dead != 0 || chara.dying != 0 ? 1 : 0;
}

void UpdateBtlCharaFunya(BtlCharaWork& chara, const MapObject* object, float dt, bool sealed) {
    const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
    const bool holder = chara.funyaAbsorbOn != 0;
    // Taken before the seal is applied, so the release below judges the block that
    // UpdateBtlCharaHold left.
    bool blocked = chara.funyaAbsorbBlocked != 0;
    if (chara.absorbStarted != 0) {
        // Absorbing: every unit is drawn to it.
        if (funya != nullptr) {
            for (uint32_t i = 0; i < kFunyaUnitRecords; ++i) {
                if (const uint32_t unit = funya->GetUnitHandleAt(i)) SendEngage(chara, unit, true);
            }
        }
        // Remembers that funya were drawn, so that a release can follow once absorbing is over.
        // funyaAbsorbAsked likewise remembers a request seen at any time during the absorbing.
        chara.funyaAbsorbSent = 1;
        if (chara.absorbRequest.requested != 0) chara.funyaAbsorbAsked = 1;
    } else if ((!holder || blocked) && chara.funyaAbsorbSent != 0) {
        // Once, when it can no longer hold what it drew.
        const bool endAbsorbed = chara.absorbRequest.requested != 0 && chara.funyaAbsorbAsked != 0;
        // Clearing the marks keeps the release from being sent again on the next call.
        chara.funyaAbsorbSent = 0;
        chara.funyaAbsorbAsked = 0;
        SendRelease(chara, object, endAbsorbed);
    }
    // Comes after the release branch, so the seal itself sends no release in this call; it drops
    // the range to its base and stops the in-range engages below.
    if (sealed) {
        chara.funyaAbsorbBlocked = 1;
        blocked = true;
    }
    const float base = GetBattleGlobalParam().funyaAbsorbRange;
    if (!holder || blocked) {
        chara.funyaAbsorbRange = base;
        return;
    }
    // A base of 10 gains 1 per second and stops at 15 after five seconds. Scaling by dt keeps the
    // growth independent of the frame rate. Holders outside the party mask keep the range they
    // have.
    if ((chara.sideFlags & kBtlSidePartyMask) != 0)
        chara.funyaAbsorbRange = std::min(chara.funyaAbsorbRange + kFunyaRangeGrowth * base * dt, kFunyaRangeMax * base);
    if (funya == nullptr) return;
    for (uint32_t i = 0; i < kFunyaUnitRecords; ++i) {
        const uint32_t unit = funya->GetUnitHandleAt(i);
        uint32_t unitObject = 0;
        if (unit == 0 || !funya->GetUnitObject(unit, unitObject)) continue;
        const MapObject* body = FindObject(unitObject);
        if (body == nullptr) continue;
        const float at[3] = {body->position.x, body->position.y, body->position.z};
        // Sent again on each call while the unit stays in range, since nothing here records which
        // units were already engaged.
        if (IsInFunyaAbsorbRange(chara, at)) SendEngage(chara, unit, false);
    }
}

namespace {
// What the battle shows the field of its character: who fights, alive or not, its added
// statuses and the funya it absorbed.
void WriteBtlCharaObject(const BtlCharaWork& chara, MAP_OBJECT_BATTLE& block) {
    block.paramId = chara.charaId;
    block.deadOrDying = chara.dead != 0 || chara.dying != 0 ? 1 : 0;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const uint32_t slot = GetBtlCharaStatusSlot(chara);
    // Slot 0 means no status record; an empty set is then written, so earlier statuses do not
    // linger on the object.
    block.statusSet = statuses != nullptr && slot != 0 ? statuses->GetStatusSet(slot) : varo::Bits128{};
    block.absorbedFunya = uint32_t{chara.absorbedFunya[0]} + chara.absorbedFunya[1];
}
}  // namespace

void AttachBtlCharaObject(const BtlCharaWork& chara) {
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return;
    // Cleared first so that nothing from an earlier character stays. present and gaugeSegments
    // must be set before the gauge update at the end, which does nothing while either is 0.
    ClearMapObjectBattle(object->battle);
    object->battle.present = 1;
    const CHARA_PARAM_INFO* param = chara.charaId != 0 ? GetCharaParam(chara.charaId) : nullptr;
    object->battle.gaugeSegments = param != nullptr ? param->mpGaugeSegments : 0u;
    WriteBtlCharaObject(chara, object->battle);
    UpdateBtlCharaMpGauge(chara, true);
}

void DetachBtlCharaObject(const BtlCharaWork& chara) {
    if (MapObject* object = GetBtlCharaMapObject(chara)) ClearMapObjectBattle(object->battle);
}

void SyncBtlCharaObject(CBattleManager& manager, BtlCharaWork& chara, MapObject& object) {
    MAP_OBJECT_BATTLE& block = object.battle;
    if (block.present == 0) return;
    WriteBtlCharaObject(chara, block);
    chara.down = block.down;
    chara.hidden = block.hidden;
    chara.awake = block.awake;
    chara.unable = block.unable;
    chara.cmdFlags = block.cmdFlags;
    // The stage its body's death starts from: the last one it showed alive.
    if (chara.dead == 0 && chara.dying == 0) chara.deathState = block.deathState;
    RefreshBtlFpMode(manager, chara);  // state bits rebuilt from the current FP mode
    UpdateBtlCharaMpGauge(chara, true);
    // The action's layer rules find the battle character again by its parameter id.
    const CCharaAction* action = FindMapObjectAction(object);
    CCharaActParam* param = action != nullptr ? action->GetActParam() : nullptr;
    // Three places are tried in turn: the action's own parameter, the one found through the
    // action's object, and last the one found through the map object.
    if (param == nullptr && action != nullptr && action->GetObject() != nullptr) param = FindCharaActParam(action->GetObject());
    if (param == nullptr) param = FindMapObjectActParam(object);
    if (param != nullptr) param->m_paramIdCrc = chara.charaId;
}

void TakeBtlCharaObjectRequests(BtlCharaWork& chara, MapObject& object) {
    MAP_OBJECT_BATTLE& block = object.battle;
    if (block.present == 0) return;
    // Copied and cleared together, so a request lasts until the next call: the character's entry
    // is overwritten even with 0, which ends the previous request.
    for (uint32_t i = 0; i < 2; ++i) {
        chara.frameRequests[i] = block.frameRequests[i];
        block.frameRequests[i] = 0;
    }
    if (block.deleteMark != 0) {
        chara.colMovable = 1;
        object.flags1 = static_cast<uint8_t>(object.flags1 | kMapObjectCollision);
        block.deleteMark = 0;
    }
    // A restore wins over a save asked for in the same frame: it is the later state the field wants.
    if (block.restoreRequest != 0) {
        object.flags1 = static_cast<uint8_t>(object.flags1 & ~kMapObjectContact);
        block.savedPosition = object.position;
    } else if (block.saveRequest != 0) {
        object.flags1 = static_cast<uint8_t>(object.flags1 | kMapObjectContact);
    }
    // Both are cleared whichever branch ran, so a save passed over for a restore is dropped and
    // not carried into the next frame.
    block.saveRequest = 0;
    block.restoreRequest = 0;
}

// With enabled false nothing is written and the old gauge value stays.
void UpdateBtlCharaMpGauge(const BtlCharaWork& chara, bool enabled) {
    MapObject* object = enabled ? GetBtlCharaMapObject(chara) : nullptr;
    if (object == nullptr || object->battle.present == 0 || object->battle.gaugeSegments == 0) return;
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    if (data == nullptr) return;
    // Current MP is a float and loses its fraction here, so 49.9 counts as 49 until the full point
    // is reached.
    object->battle.gaugeValue = GetBtlSegmentedMpGauge(static_cast<uint32_t>(data->curMp), data->maxMp, object->battle.gaugeSegments);
}

}  // namespace vesk
