// The contacts of command object shapes and the hits they take. A contact names its target by
// the touched entry, builds one hit record and hands it to the hit manager (a beam collects its
// contacts first); a rule that refuses the contact leaves the lists untouched.
#include "game/battle/cmd_obj_contact.h"

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_cmd_eff_param.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"

namespace vesk {
namespace cmd_obj_contact_detail {

using varo::operator""_h;

// Turns collision contacts of command object shapes into hit records, zone marks on characters and
// state changes on struck objects. A contact resolves its entries back to battle data, tells the
// attacking object's model, fills a BTL_HIT_INFO and either registers it with the hit manager or
// stores it here for a beam. A beam pass has to run OnBeamBegin, its contacts, then OnBeamEnd,
// since this one buffer is shared and handed over only at the end. OnCmdObjHitByAttack works the
// other way and applies damage to an object that was struck.
BEAM_CONTACT_BUFFER g_beamContacts;

// Command objects whose attack attribute carries this bit are never struck by other objects.
constexpr uint32_t kCmdObjProtectedAttr = 0x20000;

BTL_CMD_OBJ* ContactCmdObj(CBattleManager& manager, const COL_INFO* entry) {
    return entry != nullptr ? GetCmdObj(manager, entry->userWords[0]) : nullptr;
}

// Both kinds count when a command object is touched, while OnCmdObjContact accepts only
// kBtlColCmdObj as the attacking shape.
bool IsCmdObjShapeKind(uint32_t kind) {
    return kind == kBtlColCmdObj || kind == kBtlColCmdObj2;
}

// Another command object the attacking one may not strike: itself, a deleted one, one of the same
// command, or a protected one.
bool IsCmdObjOutOfReach(const BTL_CMD_OBJ& attacking, const BTL_CMD_OBJ* touched) {
    if (touched == nullptr) return true;
    // A cmdHandle of 0 means no command, so two objects that both hold 0 are not taken for the
    // same command and can still strike each other.
    return touched == &attacking || touched->deleted != 0 ||
           (touched->cmdHandle != 0 && touched->cmdHandle == attacking.cmdHandle) ||
           (touched->cmdFlags & kCmdObjProtectedAttr) != 0;
}

varo::CObject* ContactModel(const BTL_CMD_OBJ& object) {
    return object.model != 0 ? varo::FindObjectBySearchHandle(object.model) : nullptr;
}

// The target of a contact, written into the record; false when the contact hits nothing.
bool FillContactTarget(CBattleManager& manager, const BTL_CMD_OBJ& attacking, const COL_INFO& other,
                       BTL_HIT_INFO& hit) {
    const uint32_t kind = other.positionSource;
    // Body bits are tested first and that branch always returns, so an entry with body bits and an
    // unlisted kind hits nothing, even if it carries object bits too.
    if ((other.group & kBtlColBodyBits) != 0) {
        if (kind == kBtlColCharaBody) {
            BtlCharaWork* target = manager.GetChara(other.userWords[0]);
            if (target == nullptr) return false;
            hit.targetId = target->inUse;
            hit.targetSub = other.secondId;
            hit.targetKind = kHitTargetChara;
            return true;
        }
        if (kind == kBtlColFunyaBody) {
            // Only the enemy side (or an object of nobody) strikes funya.
            const BtlCharaWork* owner = manager.GetChara(attacking.owner);
            // An owner handle that no longer resolves does not count as nobody: with owner 7 gone
            // the result is false, while owner 0 with funyaSquad 0 gives true.
            const bool enemy = owner != nullptr ? (owner->sideFlags & kBtlSideEnemyMask) != 0
                                                : attacking.owner == 0 && attacking.funyaSquad == 0;
            if (!enemy) return false;
            hit.targetId = other.userWords[0];
            hit.targetKind = kHitTargetFunya;
            return true;
        }
        return false;
    }
    if ((other.group & kBtlColObjectBits) != 0) {
        if (kind == kBtlColHitable) {
            hit.targetId = other.ownerId;
            hit.targetKind = kHitTargetHitable;
            return true;
        }
        if (kind == kBtlColGimmick) return true;  // the gimmick starts; the record has no target
        if (IsCmdObjShapeKind(kind)) {
            const BTL_CMD_OBJ* touched = ContactCmdObj(manager, &other);
            // The reach test also refuses a null object, so it has to come before touched->model
            // is read. An object without a model cannot be a target.
            if (IsCmdObjOutOfReach(attacking, touched) || touched->model == 0) return false;
            hit.targetId = touched->key;
            hit.targetData = touched->charaData;
            hit.targetModel = touched->model;
            hit.targetSub = touched->guardSetId;
            hit.targetKind = kHitTargetCmdObj;
            return true;
        }
    }
    return false;
}

}  // namespace cmd_obj_contact_detail

BEAM_CONTACT_BUFFER& GetBeamContactBuffer() {
    return cmd_obj_contact_detail::g_beamContacts;
}

// Builds a record without any contact: the target is the one stored in the object, and the contact
// frame, points, model and shape fields keep the record's initial values.
BTL_HIT_INFO MakeCmdObjHitInfo(const BTL_CMD_OBJ& object) {
    BTL_HIT_INFO hit;
    hit.attackerKey = object.key;
    hit.attacker = object.owner;
    hit.cmdId = object.cmdId;
    hit.cmdHandle = object.cmdHandle;
    hit.targetId = object.target.handle;
    hit.targetSub = object.target.sub;
    hit.targetKind = object.target.kind;
    hit.hitParam = object.hitParam;
    hit.funyaSquad = object.funyaSquad;
    hit.selfApply = object.selfApply;
    return hit;
}

void OnCmdObjContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* result) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || own->positionSource != kBtlColCmdObj) return;
    BTL_CMD_OBJ* attacking = ContactCmdObj(*manager, own);
    if (attacking == nullptr) return;
    const bool passThrough = (other->flags[0] & kBtlColPassThrough) != 0;

    BTL_HIT_INFO hit;
    varo::CObject* model = ContactModel(*attacking);
    if (model != nullptr && !passThrough) {
        // This test runs before the event, so an object out of reach causes no OnHit on the model.
        // Other refusals come later from FillContactTarget, after OnHit has been sent.
        if (IsCmdObjShapeKind(other->positionSource) && IsCmdObjOutOfReach(*attacking, ContactCmdObj(*manager, other))) {
            return;
        }
        // Elements 4 to 6 of the result are the contact point, the same values stored in
        // contactPoint below; without a result the model gets zeros.
        varo::ParamValue args[3] = {varo::ParamValue::Float(result != nullptr ? result->f[4] : 0.0f),
                                    varo::ParamValue::Float(result != nullptr ? result->f[5] : 0.0f),
                                    varo::ParamValue::Float(result != nullptr ? result->f[6] : 0.0f)};
        model->SendEvent("OnHit"_h, args, 3);
        if (auto* param = static_cast<CBattleCmdEffParam*>(model->FindProperty("CBattleCmdEffParam"_h, false))) {
            hit.attackerElapsed = param->m_elapsed;
        }
    }
    if (!FillContactTarget(*manager, *attacking, *other, hit)) return;

    hit.cmdId = attacking->cmdId;
    hit.attackerKey = attacking->key;
    hit.selfApply = attacking->selfApply;
    hit.cmdHandle = attacking->cmdHandle;
    hit.attacker = attacking->owner;
    if (attacking->selfApply != 0) {
        // The object applies its hit to whoever touches it: that character is the attacker.
        hit.attacker = hit.targetKind == kHitTargetChara ? hit.targetId : 0;
    }
    hit.funyaSquad = attacking->funyaSquad;
    // The transform is three rows of four with the translation in column 3. So hitPos is the
    // origin of the attacking shape, while contactPoint is where the shapes met.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) hit.contactFrame[r][c] = own->transform.m[r][c];
        hit.hitPos[r] = own->transform.m[r][3];
        hit.contactPoint[r] = result != nullptr ? result->f[4 + r] : 0.0f;
    }
    if (model != nullptr) hit.attackerModel = attacking->model;
    hit.otherShape = other->key;
    hit.shapeKind = own->shapeKind;
    for (int i = 0; i < 4; ++i) hit.shapeParams[i] = own->params[i];
    hit.hitParam = attacking->hitParam;

    // Set before the no-hit test, so a contact flagged kBtlColNoHit still marks the object as
    // ending although it registers nothing. A pass-through contact leaves the object running but
    // can still register its hit.
    if (!passThrough) attacking->ending = 1;
    if (((own->flags[0] | other->flags[0]) & kBtlColNoHit) != 0) return;
    // A beam is recognised by its begin callback, so a beam shape must be set up with OnBeamBegin;
    // with any other callback its hits go straight to the hit manager.
    if (own->begin == &OnBeamBegin) {
        BEAM_CONTACT_BUFFER& beam = g_beamContacts;
        // Contacts past kBeamContactMax are dropped, and the earliest ones are kept.
        if (beam.count < kBeamContactMax) beam.contacts[beam.count++] = hit;
        return;
    }
    manager->m_hitManager.RegisterBtlHitRange(hit);
}

void OnBeamBegin(COL_INFO*) {
    cmd_obj_contact_detail::g_beamContacts.count = 0;
}

void OnBeamEnd(COL_INFO*) {
    // No scene ray and no pierce levels yet: every contact of the pass reaches its target.
    CBattleManager* manager = GetBattleManager();
    BEAM_CONTACT_BUFFER& beam = cmd_obj_contact_detail::g_beamContacts;
    // Hits are registered in the order the contacts arrived. The buffer is emptied below even
    // without a manager, so no contact carries over into the next pass.
    if (manager != nullptr) {
        for (uint32_t i = 0; i < beam.count; ++i) manager->m_hitManager.RegisterBtlHitRange(beam.contacts[i]);
    }
    beam.count = 0;
}

void OnAvoidZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT*) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || other->positionSource != kBtlColCharaBody) return;
    BtlCharaWork* chara = manager->GetChara(other->userWords[0]);
    if (chara == nullptr) return;
    // The trigger is set even when the zone's object is gone or has no model; avoidModel then
    // keeps its previous value.
    chara->zone.avoidTrigger = 1;
    if (const BTL_CMD_OBJ* zone = ContactCmdObj(*manager, own); zone != nullptr && zone->model != 0) {
        chara->zone.avoidModel = zone->model;
    }
}

void OnZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT*) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || other->positionSource != kBtlColCharaBody) return;
    BtlCharaWork* chara = manager->GetChara(other->userWords[0]);
    if (chara == nullptr) return;
    BTL_CHARA_ZONE& zone = chara->zone;
    // Each contact overwrites the whole zone record, so for a character inside several zones the
    // last one reported stays.
    zone.inZone = 1;
    zone.position[0] = own->transform.m[0][3];
    zone.position[1] = own->transform.m[1][3];
    zone.position[2] = own->transform.m[2][3];
    zone.shapeKind = own->shapeKind;
    for (int i = 0; i < 4; ++i) zone.shapeSize[i] = own->params[i];
}

// Returns false only when the key finds no object. True means the object was found, not that it
// lost hit points or was finished. The hit parameter and target arguments are not read.
bool OnCmdObjHitByAttack(uint32_t objectKey, uint32_t attacker, const CMD_OBJ_HIT_VALUES& values,
                         const BtlHitParam&, const BTL_CMD_TARGET&, uint32_t damage, const float (&position)[3]) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    BTL_CMD_OBJ* object = manager != nullptr ? FindCmdObjByKey(*manager, objectKey) : nullptr;
    if (object == nullptr) return false;
    // An object without character data has no hit points, so the first strike finishes it, with no
    // event and no striker recorded.
    if (object->charaData == 0) {
        object->hited = 1;
        return true;
    }
    // Once finished, an object ignores further strikes, so its recorded striker stays the one that
    // finished it.
    if (object->hited != 0) return true;
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(object->charaData) : nullptr;
    // The subtraction stops at zero: 120 damage against 100 hp leaves 0, and 30 leaves 70.
    // Protection does not lessen this damage; it only matters for the own-side rule below.
    if (data != nullptr) data->hp = damage >= data->hp ? 0 : data->hp - damage;
    const bool protect = values.protect != 0 || (object->cmdFlags & kCmdObjProtectedAttr) != 0;
    const bool kill = values.kill != 0;
    if (varo::CObject* model = ContactModel(*object)) {
        varo::ParamValue args[7] = {varo::ParamValue::UInt(object->lastHitBy),
                                    varo::ParamValue::UInt(object->lastHitOwner),
                                    varo::ParamValue::Int(0),
                                    varo::ParamValue::UInt(values.cmdHandle),
                                    varo::ParamValue::Float(position[0]),
                                    varo::ParamValue::Float(position[1]),
                                    varo::ParamValue::Float(position[2])};
        model->SendEvent("OnObjHited"_h, args, 7);
    }
    // An object struck by its own side loses everything, unless it is protected.
    const BtlCharaWork* owner = manager->GetChara(object->owner);
    const BtlCharaWork* striker = manager->GetChara(attacker);
    // Sides are compared only as party or not party, so two characters outside the party also
    // count as the same side. Both must resolve, otherwise only the plain damage applies.
    if (data != nullptr && owner != nullptr && striker != nullptr && !protect &&
        ((owner->sideFlags & kBtlSidePartyMask) != 0) == ((striker->sideFlags & kBtlSidePartyMask) != 0)) {
        data->hp = 0;
    }
    // An object with hit points left stays open to later strikes and records no striker. A kill
    // value finishes it whatever remains, and so does character data that cannot be found.
    if (data != nullptr && data->hp > 0 && !kill) return true;
    object->lastHitOwner = attacker;
    object->lastHitBy = values.value;
    object->hited = 1;
    return true;
}

}  // namespace vesk
