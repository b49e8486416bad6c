// The battle command list: adding, updating, ending and deleting command records, their end and
// avoid objects and the motion blur they drive (starting a command is in btl_cmd_start.cpp).
// Every handle is tested on use; a record whose owner is gone runs on without the owner's steps.
#include "game/battle/commands/btl_cmd_list.h"

#include <cstring>
#include <cmath>

#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_eff_resources.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/access/money_queries.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/effect/game_effect_manager.h"
#include "game/world/cmd_args.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {

namespace btl_cmd_list_detail {

using varo::operator""_h;

// The default model source; null when the character has no field object or the object carries no
// model.
varo::CObject* CmdListFieldModel(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

// Never null: the setter puts the default back when it is given null, so the getter can call it
// without a test.
BtlCmdOwnerModelFn g_cmdOwnerModel = &CmdListFieldModel;

BtlCharaData* CmdListCharaData(const BtlCharaWork& chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
}

// A table that exists but is not loaded reads as missing, so callers need only the null test.
const GDSBattleCmd* CmdListTable() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

BTL_CMD_TARGET CmdListTargetOf(const BtlCmdTarget& target) {
    BTL_CMD_TARGET out;
    out.handle = target.handle;
    out.sub = target.part;
    out.kind = target.kind;
    out.flag = target.option;
    return out;
}

const StatusEffectRecord* CmdListSteffRecord(uint32_t effectId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleSteff* table = root != nullptr ? root->GetTable<GDSBattleSteff>(GameDataSlot::BattleSteff) : nullptr;
    // Only the low 16 bits of the id are looked up: 0x00010025 finds record 0x25.
    return table != nullptr && table->IsLoaded() ? table->FindBattleSteffRecord(static_cast<uint16_t>(effectId & 0xFFFFu))
                                                 : nullptr;
}

// The key every object of a handle shares, 0 when the handle names no object.
uint32_t CmdListObjKey(CBattleManager& manager, uint32_t objectHandle) {
    const BTL_CMD_OBJ* object = objectHandle != 0 ? GetCmdObj(manager, objectHandle) : nullptr;
    return object != nullptr ? object->key : 0;
}

// Deleting goes by key, so every object sharing the key and their hits go together. The handle is
// cleared even when its object is already gone, which keeps the caller's field from holding a dead
// handle.
void CmdListDeleteObj(CBattleManager& manager, uint32_t& objectHandle) {
    if (const uint32_t key = CmdListObjKey(manager, objectHandle); key != 0) manager.DeleteCmdObjsAndHits(key);
    objectHandle = 0;
}

// The hit setting's BattleHit record with the setting's overrides; id 0 when there is none.
BTL_HIT_PROPERTY CmdListResolveProperty(BtlHitParam& block) {
    BTL_HIT_PROPERTY resolved;
    if (block.hit == nullptr) return resolved;
    const BattleHitRecord* record = FindBattleHitRecord(static_cast<uint32_t>(block.hit->hitId));
    if (record == nullptr) return resolved;
    const BTL_HIT_PROPERTY base = MakeBtlHitProperty(*record);
    const BTL_HIT_PROPERTY* kept = block.property;
    // The block borrows a local record for the length of this call. The old pointer must be put
    // back before returning, or the block would point into a finished stack frame.
    block.property = &base;
    ResolveHitProperty(block, resolved);
    block.property = kept;
    return resolved;
}

// The placement record of a command's charge effects: its definition and phase, the owner's
// and the main target's field objects.
CMD_EFF_PHASE_PLAY CmdListChargeRecord(CBattleManager& manager, const BTL_CMD_INFO& cmd) {
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = cmd.effectDefine;
    record.phase = cmd.phase;
    record.ownBattleChara = cmd.owner;
    record.playCmd = cmd.handle;
    // The battle handle is set either way; the field object is filled in only for an owner that
    // still exists, and the target's two handles only for a target that does.
    if (const BtlCharaWork* owner = manager.GetChara(cmd.owner)) record.ownChara = owner->objectHandle;
    if (const BtlCharaWork* target = manager.GetChara(cmd.targets[0].handle)) {
        record.targetBattleChara = target->inUse;
        record.targetChara = target->objectHandle;
    }
    return record;
}

// The phase effect a cancelled command leaves fades out, and its motion sounds fade with it
// (never quicker than 0.4 s, so a cut-off command does not clip its sounds).
void CmdListFadePhaseEffect(uint32_t effectObject) {
    constexpr float kPhaseSoundFadeMin = 0.4f;
    varo::CObject* object = effectObject != 0 ? varo::FindObjectBySearchHandle(effectObject) : nullptr;
    if (object == nullptr) return;
    float fadeTime = 0.0f;
    // An effect without a fade property is not faded itself, but its sounds still stop over the
    // minimum time. A fade of 0.25 s gives the sounds 0.4 s, one of 1.5 s gives them 1.5 s.
    if (varo::CEffectObjFadeProperty* fade = varo::FindComponent<varo::CEffectObjFadeProperty>(object)) {
        varo::StartEffectFade(*fade);
        fadeTime = fade->m_fadeOutTime;
    }
    CEffectManager::STOP_SOUNDS_REQUEST request;
    request.effectHandle = effectObject;
    request.fadeTime = fadeTime > kPhaseSoundFadeMin ? fadeTime : kPhaseSoundFadeMin;
    GetEffectManager().StopEffectSounds(request);
}

// What every end of a command leaves with its owner: a command that trims funya ends the trim,
// and a charged special tells the funya it has struck (sender kind 3, event 11) at the owner's
// chest, with power 4 and no element.
void CmdListEndFunyaSteps(const BTL_CMD_INFO& cmd, BtlCharaWork* owner) {
    // Reached from a normal end, from a cancel and from the step into the ending state. Each
    // command should pass here once, since every pass with a post-attack event pushes another
    // request.
    if (owner == nullptr) return;
    if ((cmd.hitParam.attrFlags & kHitAttrFunyaTrim) != 0) owner->funyaHangState = 0;
    if (cmd.postAttackEvent == 0) return;
    owner->chargeFlag = 0;
    constexpr uint32_t kAttackSenderKind = 3;
    constexpr uint32_t kAttackEventCode = 11;
    constexpr float kChestHeightRate = 0.8f;
    FUNYA_REQUEST request;
    request.otherId = owner->inUse;
    request.count = kAttackSenderKind;
    request.kind = kAttackEventCode;
    request.params.Clear();
    varo::TVector3 at{0.0f, 0.0f, 0.0f};
    if (const MapObject* object = GetBtlCharaMapObject(*owner); object != nullptr && object->HasModel()) {
        at = object->position;
        // An owner 1.5 high gives a point 1.2 above its position. An invalid size adds nothing,
        // and an owner without a model leaves the point at the origin.
        at.y += kChestHeightRate * (object->charaSize.valid != 0 ? object->charaSize.height : 0.0f);
    }
    SetKeyedSlotVec3(request.params, "POS"_h, at);
    SetKeyedSlot12(request.params, "POW"_h, 4);
    SetKeyedSlot12(request.params, "ELEMENT"_h, 6);
    GetFunyaRequestQueue().Push(request);  // a full queue drops it
}

}  // namespace btl_cmd_list_detail

using namespace btl_cmd_list_detail;
using varo::operator""_h;

// Returns the source that was set before, so a caller can restore it later.
BtlCmdOwnerModelFn SetBtlCmdOwnerModelSource(BtlCmdOwnerModelFn source) {
    const BtlCmdOwnerModelFn previous = g_cmdOwnerModel;
    g_cmdOwnerModel = source != nullptr ? source : &CmdListFieldModel;
    return previous;
}

varo::CObject* GetBtlCmdOwnerModel(const BtlCharaWork& chara) {
    return g_cmdOwnerModel(chara);
}

// 0 stands for a missing model or action as well as for an action reporting 0. CheckCmdEnd reads
// it as the owner being done, so an owner without a model does not hold its command.
uint8_t GetBtlCmdOwnerPhase(const BtlCharaWork& owner) {
    varo::CObject* model = GetBtlCmdOwnerModel(owner);
    const CCharaAction* actor = model != nullptr ? FindCharaAction(model) : nullptr;
    return actor != nullptr ? actor->GetAttackPhaseClass() : 0;
}

// ---- Records.

BTL_CMD_INFO* BtlCmdInfoList::FindBtlCmdInfo(uint32_t handle) {
    // A handle is the serial in the upper 16 bits over the slot in the lower 16: serial 5 in slot
    // 3 is 0x00050003. Once the slot is reused under serial 9 the old handle no longer matches and
    // finds nothing.
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kCapacity || m_records[slot].handle != handle) return nullptr;
    return &m_records[slot];
}

const BTL_CMD_INFO* BtlCmdInfoList::FindBtlCmdInfo(uint32_t handle) const {
    // The cast is harmless because the other overload only reads the records.
    return const_cast<BtlCmdInfoList*>(this)->FindBtlCmdInfo(handle);
}

BTL_CMD_INFO* BtlCmdInfoList::AddBtlCmdInfo(const BTL_CMD_INFO& record) {
    uint32_t slot = 0;
    while (slot < kCapacity && m_records[slot].handle != 0) ++slot;
    if (slot == kCapacity) return nullptr;
    BTL_CMD_INFO& cmd = m_records[slot];
    cmd = record;
    // Set after the copy, which would otherwise overwrite it with the handle of the record passed
    // in.
    cmd.handle = static_cast<uint32_t>(m_serial) << 16 | slot;
    // The serial skips 0 when it wraps; with serial 0 the record in slot 0 would get handle 0,
    // which marks a free slot.
    if (++m_serial == 0) m_serial = 1;
    return &cmd;
}

void BtlCmdInfoList::RemoveBtlCmdInfo(uint32_t handle) {
    // Resetting the record clears its handle and so frees the slot. The storage stays, so a
    // reference held across a call still reads; that is why callers compare the handle afterwards
    // instead of testing a pointer.
    if (BTL_CMD_INFO* cmd = FindBtlCmdInfo(handle)) InitCmdInfo(*cmd);
}

// Takes a slot first and fills it in place: the request's fields, the attacker's values, the hit
// block, the table records, then the permission test. Nothing is started here; Update does that
// for a waiting record. 0 means either a full list or a refused command.
uint32_t BtlCmdInfoList::AddCmd(const BTL_CMD_REQ& request) {
    BTL_CMD_INFO fresh;
    InitCmdInfo(fresh);
    BTL_CMD_INFO* made = AddBtlCmdInfo(fresh);
    if (made == nullptr) return 0;
    BTL_CMD_INFO& cmd = *made;
    cmd.cmdId = request.cmdId;
    // The main target first; the further ones fill the slots after it.
    cmd.targets[0] = CmdListTargetOf(request.target);
    // Targets beyond the room left after the main one are dropped without notice, and targetCount
    // counts the main target too: two further targets give 3.
    const uint32_t further = request.targetCount < kBtlCmdTargetMax - 1 ? request.targetCount : kBtlCmdTargetMax - 1;
    for (uint32_t i = 0; i < further; ++i) cmd.targets[1 + i] = CmdListTargetOf(request.targets[i]);
    cmd.targetCount = 1 + further;
    cmd.funyaSquad = request.funyaSquad;
    // A squad command the player picked from the palette is an order; any other is a support.
    cmd.ordered = (request.flags & kBtlCmdRequestPalette) != 0 ? 1 : 0;
    cmd.comboStep = request.comboStep;
    cmd.chain = request.chain;
    cmd.needsFreeAction = request.needsFreeAction;
    cmd.noCost = request.noCost;
    cmd.addPoints = request.addPoints;
    cmd.guardCancel = request.guardCancel;
    cmd.standalone = request.standalone;
    cmd.useSkillCharge = request.useSkillCharge;
    cmd.dodivIconReset = request.dodivIconReset;
    cmd.dodivStart = request.dodivStart;
    cmd.isCutIn = (request.chain | request.needsFreeAction | request.comboStep | request.noCost | request.guardCancel) != 0;
    // Update does not start a held record; it only keeps the owner's heldCmd on it until its state
    // is changed or it is ended.
    cmd.state = request.startHeld != 0 ? kBtlCmdHeld : kBtlCmdWaiting;
    cmd.menuSlot = request.slot;
    cmd.inputAngle = request.angle;
    cmd.inputKind = request.inputKind;
    cmd.reqFlag = request.reqFlag;
    for (uint32_t i = 0; i < 16; ++i) cmd.reqBlock[i] = request.reqBlock[i];
    cmd.reqValueA = request.reqValueA;
    cmd.reqValueB = request.reqValueB;
    cmd.byteValue = request.option;
    cmd.values[0] = request.target.handle;
    // A slot of -1, no palette slot, is kept here as 0xFFFFFFFF.
    cmd.values[1] = static_cast<uint32_t>(request.slot);
    cmd.values[2] = request.flags;

    BtlCharaWork* owner = m_manager->GetChara(request.actor);
    // An actor that no longer exists does not stop the command: the record goes on with no owner
    // set and without attacker values.
    if (owner != nullptr) {
        cmd.owner = request.actor;
        CalcAttackerParams(cmd.cmdId, cmd.owner, cmd.hitParam);
        // The request's own values are written after CalcAttackerParams, so they stand over
        // anything it put in these fields.
        cmd.hitParam.index = request.slot;
        std::memcpy(cmd.hitParam.attackerValues, request.attackerValues, sizeof cmd.hitParam.attackerValues);
        std::memcpy(cmd.hitParam.attackerValuesB, request.attackerValuesB, sizeof cmd.hitParam.attackerValuesB);
        cmd.hitParam.attackerByte = request.attackerByte;
        // A skill slot holding the command's skill hands the block the value of the variant of
        // its level.
        const uint32_t skill = request.baseCmdId != 0 ? request.baseCmdId : request.cmdId;
        const GDSBattleCmd* levels = CmdListTable();
        const BtlCmdLevelRecord* list = levels != nullptr ? levels->FindCmdLevelList(skill) : nullptr;
        const BtlCharaData* data = list != nullptr ? GetBtlCharaDataOf(*owner) : nullptr;
        for (uint32_t s = 0; data != nullptr && s < kBtlSkillSlotCount; ++s) {
            const BTL_SKILL_SLOT& slot = data->skill[s];
            if (slot.cmdId != skill) continue;
            for (uint32_t v = 0; v < list->variantCount && v < kBtlSkillVariantMax; ++v) {
                // The variant is matched by its flagByte, not by its index: a slot at level 3
                // takes the variant whose flagByte is 3. Without a match the value stays as it
                // was.
                if (list->variants[v].flagByte == slot.level) cmd.hitParam.skillVariantValue = list->variants[v].value;
            }
        }
    }
    BuildBtlHitParam(cmd.cmdId, cmd.hitParam, cmd.hitParam);
    if (const GDSBattleCmd* table = CmdListTable(); table != nullptr && cmd.hitParam.cmd != nullptr) {
        // A hit setting already in the block is kept; the table's own is only the fallback.
        if (cmd.hitParam.hit == nullptr) cmd.hitParam.hit = table->GetHit(*cmd.hitParam.cmd);
        cmd.effectEntry = table->GetBase(*cmd.hitParam.cmd);
        cmd.subRecord = FindCmdSubRecord(*cmd.hitParam.cmd);
        cmd.cmdClass = GetBtlCmdClass(*cmd.hitParam.cmd);
    }
    cmd.hitTemplate = cmd.hitParam.hit;
    // Resolved once and stored: CheckCmdEnd, CancelCmd and the object spawns later read `targeted`
    // from this copy instead of resolving again.
    cmd.hitProperty = CmdListResolveProperty(cmd.hitParam);
    cmd.category = cmd.hitParam.kinds.gaugeKind;
    cmd.noReaction[0] = (cmd.hitParam.attrFlags & kHitAttrNoReaction) != 0 ? 1 : 0;
    cmd.noReaction[1] = owner != nullptr && owner->actNoReaction != 0 ? 1 : 0;
    if (owner != nullptr && !CheckCmdPermission(cmd, *owner)) {
        // The refused record leaves at the next update.
        cmd.endRequested = 1;
        return 0;
    }
    // A continuation releases the owner's charged command.
    if (cmd.noCost != 0 && owner != nullptr) {
        // Looked up by handle, so a charge that has already ended is passed over. The mark stops
        // the charge from growing in RunCharge.
        if (BTL_CMD_INFO* charged = FindBtlCmdInfo(owner->chargeCmd)) charged->released = 1;
    }
    // A squad's command hits with its leading unit's attack, at the level of the character the
    // player controls.
    uint32_t funyaAttack = 0, funyaKind = 0;
    const IFunyaSquadLeaders* funya = cmd.funyaSquad != 0 ? Seam<IFunyaSquadLeaders>::Get() : nullptr;
    // The seam is asked only for a command with a squad. When no leader is found, the attacker
    // values set above remain.
    if (funya != nullptr && funya->GetSquadAttack(cmd.funyaSquad, funyaAttack, funyaKind)) {
        cmd.hitParam.funyaPower = funyaAttack;
        cmd.hitParam.attackRate = 1.0f;
        cmd.hitParam.funyaKind = funyaKind;
        cmd.hitParam.funyaSlot = static_cast<uint8_t>(cmd.funyaSquad);
        cmd.hitParam.funyaRequest[0] = request.funyaBytes[0];
        cmd.hitParam.funyaRequest[1] = request.funyaBytes[1];
        const BtlCharaWork* player = m_manager->FindCharaBySide(kBtlSideControlled);
        // Level 1 stands in when no character carries the controlled flag.
        cmd.hitParam.level = player != nullptr ? GetBtlCharaLevel(*player) : 1u;
    }
    // Compared whole and not as a mask, so a character with a further side flag does not take this
    // branch.
    if (owner != nullptr && (owner->sideFlags == kBtlSideBoss || owner->sideFlags == kBtlSideMidRank)) {
        cmd.hitParam.bossComboValues[0] = owner->combo.bossValues[0];
        cmd.hitParam.bossComboValues[1] = owner->combo.bossValues[1];
    }
    return cmd.handle;
}

CmdBulletRequest* CmdBulletRequestList::Post(const CmdBulletRequest& request) {
    for (CmdBulletRequest& record : m_records) {
        if (record.inUse != 0) continue;
        record = request;
        // Set after the copy, so the stored record counts as taken whatever the caller's inUse
        // was.
        record.inUse = 1;
        ++m_count;
        return &record;
    }
    // No free record: the request is not queued and the caller has to cope with null.
    return nullptr;
}

void CmdBulletRequestList::Release(CmdBulletRequest* request) {
    // A pointer outside the pool or a record already free is ignored, so the count goes down once
    // for each posted request.
    if (request < m_records || request >= m_records + kCapacity || request->inUse == 0) return;
    *request = CmdBulletRequest{};
    --m_count;
}

void CmdBulletRequestList::ReleaseOfCmd(uint32_t cmdHandle) {
    for (CmdBulletRequest& record : m_records) {
        if (record.inUse != 0 && record.cmdHandle == cmdHandle) Release(&record);
    }
}

CmdBulletRequest* CmdBulletRequestList::FindOfCmd(uint32_t cmdHandle) {
    for (CmdBulletRequest& record : m_records) {
        if (record.inUse != 0 && cmdHandle != 0 && record.cmdHandle == cmdHandle) return &record;
    }
    return nullptr;
}

void CmdBulletRequestList::Clear() {
    for (CmdBulletRequest& record : m_records) record = CmdBulletRequest{};
    m_count = 0;
}

// The plain defaults are not enough: no palette slot is -1 rather than 0, and the hit block has
// its own initial values. Use this for a fresh record.
void InitCmdInfo(BTL_CMD_INFO& cmd) {
    cmd = BTL_CMD_INFO{};
    cmd.menuSlot = -1;
    InitBtlHitParam(cmd.hitParam);
}

const BtlCmdPhaseEntry& BtlCmdInfoPhase(const BTL_CMD_INFO& cmd, uint32_t index) {
    // The count is cut to the last valid index before use. Entries count from 1 and entry 0 is the
    // fallback, so index 0 and any index past the count both read entry 0.
    const uint32_t count = cmd.phaseTableCount < kBtlCmdPhaseTableSize ? cmd.phaseTableCount : kBtlCmdPhaseTableSize - 1;
    return index >= 1 && index <= count ? cmd.phaseTable[index] : cmd.phaseTable[0];
}

bool SetBtlCmdInfoPhase(BTL_CMD_INFO& cmd, const BtlCmdPhaseEntry& entry, uint32_t index) {
    if (index >= kBtlCmdPhaseTableSize) return false;
    cmd.phaseTable[index] = entry;
    // The count follows the highest index written: setting entry 3 of an empty table makes it 3,
    // and entries 1 and 2 then read as they stand.
    if (index > cmd.phaseTableCount) cmd.phaseTableCount = index;
    return true;
}

// Refuses only commands of categories 5 to 8. Elsewhere a missing permission merely drops the
// input kind to 0 and the command still runs. Without character data or a command record, or with
// a class other than 1, nothing is checked.
bool BtlCmdInfoList::CheckCmdPermission(BTL_CMD_INFO& cmd, const BtlCharaWork& owner) {
    const BtlCharaData* data = CmdListCharaData(owner);
    if (data == nullptr || cmd.hitParam.cmd == nullptr || cmd.cmdClass != 1) return true;
    const BTL_CMD_PERMISSIONS& allow = data->cmdPermissions;
    if (cmd.category >= 5 && cmd.category <= 8) {
        // A command with a charge record depends on the charge permission alone; the input kinds
        // and the special permission are not looked at.
        if (cmd.subRecord != nullptr) return allow.charged != 0;
        if ((allow.inputKind4 == 0 && cmd.inputKind == 4) ||
            (allow.inputKind12 == 0 && (cmd.inputKind == 1 || cmd.inputKind == 2)) ||
            (allow.inputKind8 == 0 && cmd.inputKind == 8))
            cmd.inputKind = 0;
        return allow.special > 0;
    }
    if (allow.skillInputKind4 == 0 && cmd.inputKind == 4) cmd.inputKind = 0;
    return true;
}

// The record is cleared last, because the steps before it still need its object handles and its
// owner.
void BtlCmdInfoList::DeleteCmd(uint32_t handle) {
    BTL_CMD_INFO* cmd = FindBtlCmdInfo(handle);
    if (cmd == nullptr) return;
    for (uint32_t& object : cmd->objects) CmdListDeleteObj(*m_manager, object);
    CmdListDeleteObj(*m_manager, cmd->avoidObj);
    // A dropped held command no longer holds its owner's decisions.
    if (BtlCharaWork* owner = m_manager->GetChara(cmd->owner); owner != nullptr && owner->heldCmd == handle) {
        owner->heldCmd = 0;
    }
    m_manager->m_bulletRequests.ReleaseOfCmd(handle);  // its bullet requests go with it
    RemoveBtlCmdInfo(handle);
}

// Only the records and the blur state are reset. Command objects, effects and the owners' fields
// are not touched, so commands that should clean up need EndAllCmds and an Update first.
void BtlCmdInfoList::Clear() {
    for (BTL_CMD_INFO& cmd : m_records) cmd = BTL_CMD_INFO{};
    m_serial = 1;
    blurScale = blurAlpha = blurFromScale = blurFromAlpha = blurFadeTime = 0.0f;
    blurScaleRate = 1.0f;
    blurLevel = blurPrevLevel = 0;
    blurMode = 0;
    blurRequested = blurPrevRequested = blurWritten = 0;
}

// ---- End requests and queries.

bool BtlCmdInfoList::EndCmd(uint32_t handle, uint32_t reason) {
    // Only marks the record. The cancel steps and the deletion follow when Update next visits the
    // slot, and until then the handle still finds it.
    BTL_CMD_INFO* cmd = FindBtlCmdInfo(handle);
    if (cmd == nullptr) return false;
    cmd->endRequested = 1;
    cmd->endReason = reason;
    return true;
}

// Unlike the other end calls this leaves each record's end reason as it was.
void BtlCmdInfoList::EndAllCmds() {
    for (BTL_CMD_INFO& cmd : m_records) {
        if (cmd.handle != 0) cmd.endRequested = 1;
    }
}

uint32_t BtlCmdInfoList::EndCmdsOfChara(uint32_t owner, uint32_t reason) {
    uint32_t marked = 0;
    for (BTL_CMD_INFO& cmd : m_records) {
        // An owner of 0 matches nothing, so records without an owner are not ended by accident.
        if (owner == 0 || cmd.handle == 0 || cmd.owner != owner) continue;
        cmd.endRequested = 1;
        cmd.endReason = reason;
        ++marked;
    }
    return marked;
}

uint32_t BtlCmdInfoList::EndCmdsOfCharaExcept(uint32_t owner, uint32_t cmdId, uint32_t keep) {
    uint32_t marked = 0;
    for (BTL_CMD_INFO& cmd : m_records) {
        if (owner == 0 || cmd.handle == 0 || cmd.owner != owner || cmd.cmdId != cmdId) continue;
        // Ending records are spared because they are only waiting for their remaining objects;
        // marking them would cancel those last steps.
        if (cmd.handle == keep || cmd.state == kBtlCmdEnding) continue;
        cmd.endRequested = 1;
        cmd.endReason = 0;
        ++marked;
    }
    return marked;
}

BTL_CMD_INFO* BtlCmdInfoList::FindCmdOfChara(uint32_t owner) {
    for (BTL_CMD_INFO& cmd : m_records) {
        if (owner != 0 && cmd.handle != 0 && cmd.owner == owner) return &cmd;
    }
    return nullptr;
}

// Same search as FindCmdOfChara, narrowed to a command that was requested with dodivStart.
BTL_CMD_INFO* BtlCmdInfoList::FindDodivCmdOfChara(uint32_t owner) {
    for (BTL_CMD_INFO& cmd : m_records) {
        if (owner != 0 && cmd.handle != 0 && cmd.owner == owner && cmd.dodivStart != 0) return &cmd;
    }
    return nullptr;
}

// Counts effects, not commands: one running command with two matching effects adds 2. Waiting,
// held and ending commands add nothing.
uint32_t BtlCmdInfoList::CountRunningCmdSteffKind7() const {
    uint32_t count = 0;
    for (const BTL_CMD_INFO& cmd : m_records) {
        if (cmd.handle == 0 || cmd.state != kBtlCmdRunning || cmd.effectEntry == nullptr) continue;
        const BtlHitParam& block = cmd.hitParam;
        for (uint32_t i = 0; block.steffs != nullptr && i < block.steffCount; ++i) {
            const StatusEffectRecord* record = CmdListSteffRecord(static_cast<uint32_t>(block.steffs[i].steffId));
            if (record != nullptr && record->handler != nullptr && record->value2 == 7) ++count;
        }
    }
    return count;
}

// ---- The frame.

// The command's own avoid object does not count: it never keeps its command alive.
bool BtlCmdInfoList::LiveObjectOfCmd(const BTL_CMD_INFO& cmd) const {
    CBtlCmdObjList& objects = m_manager->m_cmdObjList;
    for (const BTL_CMD_OBJ* o = objects.First(); o != nullptr; o = objects.Next(o)) {
        // Objects already ending do not count, so a command is not kept waiting for their last
        // frames.
        if (o->cmdHandle == cmd.handle && o->ending == 0 && (cmd.avoidObj == 0 || o->handle != cmd.avoidObj)) return true;
    }
    return false;
}

void BtlCmdInfoList::Update(float dt) {
    // Cleared before the records run; a charging command sets it again, and UpdateBlur after the
    // loop compares the result with the last frame's.
    blurRequested = 0;
    for (uint32_t slot = 0; slot < kCapacity; ++slot) {
        BTL_CMD_INFO& cmd = m_records[slot];
        // Copied because the steps below may delete the record or let its slot be taken again.
        // Comparing against the copy tells whether it is still the same command.
        const uint32_t handle = cmd.handle;
        if (handle == 0) continue;
        // Comes before the state switch, so a command marked while waiting is cancelled without
        // ever starting.
        if (cmd.endRequested != 0) {
            CancelCmd(cmd);
            DeleteCmd(handle);
            continue;
        }
        switch (cmd.state) {
        case kBtlCmdWaiting:
            // When the start does not succeed the state is left alone here, and a record still
            // waiting is tried again on the next update.
            if (StartCmd(cmd) && cmd.handle == handle) {
                cmd.state = kBtlCmdRunning;
                LoadStartedCmdResources(cmd);
            }
            break;
        case kBtlCmdRunning:
            RunCmd(cmd, dt);
            break;
        case kBtlCmdEnding:
            // The combo and funya steps were done when RunCmd moved the record into this state, so
            // only the refunds remain. Going through NormalEndCmd here would send the funya
            // request a second time.
            if (CheckCmdEnd(cmd)) {
                FinishCmdCosts(cmd);
                DeleteCmd(handle);
            } else if (cmd.avoidObj != 0 && !LiveObjectOfCmd(cmd)) {
                CmdListDeleteObj(*m_manager, cmd.avoidObj);
            }
            break;
        case kBtlCmdHeld:
            // Written again each frame while the command is held; DeleteCmd clears it.
            if (BtlCharaWork* owner = m_manager->GetChara(cmd.owner)) owner->heldCmd = handle;
            break;
        default:
            continue;  // a record the list did not make is left alone
        }
        // A record deleted above has handle 0 and must not spawn an avoid object.
        if (cmd.handle == handle) UpdateAvoid(cmd, dt);
    }
    UpdateBlur(dt);
}

// One frame of a running command: phase change, bullet, charge, objects, avoid timer, then the end
// test. prevPhase is updated only after the phase steps, as StartPhaseEffects needs both the old
// and the new phase.
void BtlCmdInfoList::RunCmd(BTL_CMD_INFO& cmd, float dt) {
    BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    cmd.phase = owner != nullptr ? GetBtlCmdOwnerPhase(*owner) : 0;
    if (cmd.phase != cmd.prevPhase) {
        const uint32_t handle = cmd.handle;
        OnCmdPhaseChange(cmd);
        // The phase steps may have ended this command; anything written after that would land in a
        // free or reused slot.
        if (cmd.handle != handle) return;
        // A continuation's strike earns tension points.
        if (cmd.phase == 4 && cmd.noCost != 0 && cmd.addPoints != 0) AddTensionPointsOfKind(2, 1.0f);
    }
    if (cmd.bulletFired == 0 && cmd.funyaSquad == 0 && cmd.effectDefine != nullptr && cmd.effectDefine->bullet != nullptr) {
        // Set before the call, so the bullet is asked for once even if none could be made.
        cmd.bulletFired = 1;
        cmd.bulletObj = FireBtlCmdBullet(*m_manager, cmd);
    }
    if (cmd.subRecord != nullptr) RunCharge(cmd, owner, dt);
    if (owner != nullptr) {
        for (const uint32_t object : cmd.objects) {
            const BTL_CMD_OBJ* made = object != 0 ? GetCmdObj(*m_manager, object) : nullptr;
            // An object of this command that has begun to end marks the owner's combo as hit;
            // objects already gone are not found and add nothing.
            if (made != nullptr && made->ending != 0) owner->combo.hitFlag = 1;
        }
    }
    // A lifetime of 0 or less at the start means no time limit: the object then stays until the
    // command drops it. avoidSpawned stays set after the timer runs out, so no second one is made.
    if (cmd.avoidObj != 0 && cmd.avoidSpawned != 0 && cmd.avoidLife > 0.0f) {
        cmd.avoidLife -= dt;
        if (cmd.avoidLife <= 0.0f) CmdListDeleteObj(*m_manager, cmd.avoidObj);
    }
    cmd.prevPhase = cmd.phase;
    if (CheckCmdEnd(cmd)) {
        NormalEndCmd(cmd);
        return;
    }
    // Runs in the single frame in which CheckCmdEnd moved the record to ending. The command's own
    // objects go now, and those made by events live on until the ending state sees them finished.
    if (cmd.state != kBtlCmdEnding) return;
    if (owner != nullptr && owner->combo.cmd == cmd.handle) owner->combo.cmd = 0;
    CmdListEndFunyaSteps(cmd, owner);
    for (uint32_t& object : cmd.objects) CmdListDeleteObj(*m_manager, object);
}

void BtlCmdInfoList::LoadStartedCmdResources(const BTL_CMD_INFO& cmd) {
    const BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    // Without a living owner or its data there is no resource list to load into, and the command
    // runs without this step.
    BtlCharaData* data = owner != nullptr && table != nullptr ? table->GetBtlCharaData(owner->dataHandle) : nullptr;
    if (data != nullptr) LoadCmdEffectResources(cmd.cmdId, data->resList);
}

// A charged command grows its charge until a continuation releases it; once the charge has run
// for the definition's start time its effects start on the owner and follow its charge level.
void BtlCmdInfoList::RunCharge(BTL_CMD_INFO& cmd, BtlCharaWork* owner, float dt) {
    const float start = GetCmdChargeStartTime(cmd.effectDefine);
    // A released charge still runs up to the start time. With a start of 0.5 s and a release at
    // 0.3 s it grows to about 0.5 s and stops; without a release it keeps growing. With no effect
    // definition a release stops it at once.
    if (!(cmd.released != 0 && (cmd.effectDefine == nullptr || cmd.chargeTime >= start))) cmd.chargeTime += dt;
    if (cmd.effectDefine == nullptr || cmd.chargeTime < start || owner == nullptr) return;
    if (GetBtlCharaMapObject(*owner) == nullptr) return;
    const uint16_t level = CalcCmdChargeLevel(*owner, cmd);
    // The effects are started once and found again by their instance handle. A start that returns
    // 0 is tried again next frame.
    if (FindCmdEffectInstance(owner->chargeEffectInstance) == nullptr) {
        const CMD_EFF_PHASE_PLAY record = CmdListChargeRecord(*m_manager, cmd);
        // New effects begin at level 1 at most; a charge already at level 3 starts them at 1, and
        // UpdateChargeLevel below is then given the 3.
        if (StartChargeEffects(&owner->chargeEffectInstance, record, level < 1 ? level : uint16_t{1}) == 0) return;
    }
    // The controlled character charging with creatures absorbed blurs the picture by its level.
    if ((owner->sideFlags & kBtlSideControlled) != 0 && (owner->absorbedFunya[0] != 0 || owner->absorbedFunya[1] != 0)) {
        blurRequested = 1;
        blurLevel = level;
    }
    varo::CObject* model = GetBtlCmdOwnerModel(*owner);
    const CCharaAction* actor = model != nullptr ? FindCharaAction(model) : nullptr;
    // Without a model or an action the level is passed on but not applied.
    const bool apply = actor != nullptr && actor->GetAttackPhaseClass() != 1;  // not "ATTACK_IN"
    UpdateChargeLevel(owner->chargeEffectInstance, cmd.effectDefine, cmd.owner, level, apply);
}

void BtlCmdInfoList::OnCmdPhaseChange(BTL_CMD_INFO& cmd) {
    const uint32_t handle = cmd.handle;
    StartPhaseEffects(cmd);
    // Only a continuation goes further, and only if the phase effects did not end the command.
    if (cmd.handle != handle || cmd.noCost == 0) return;
    // A continuation fires the charge it released: the fired effect flies on, the charging ones
    // are let go; a charge that could not fire lets all three go.
    const BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    const uint32_t charge = owner != nullptr ? owner->chargeEffectInstance : 0;
    if (FindCmdEffectInstance(charge) == nullptr) return;
    if (FireChargeEffect(charge, CmdListChargeRecord(*m_manager, cmd))) {
        TerminateChargeEffects(charge, false, 0);
        TerminateChargeEffects(charge, false, 1);
    } else {
        TerminateChargeEffects(charge, false, kChargeEffectsAll);
    }
}

void BtlCmdInfoList::StartPhaseEffects(BTL_CMD_INFO& cmd) {
    if (cmd.funyaSquad != 0 || cmd.effectDefine == nullptr) return;
    const uint32_t handle = cmd.handle;
    // The started flags have one entry per phase; a phase beyond them starts nothing.
    if (cmd.phase < kBtlCmdPhaseCount)
        cmd.phaseEffectStarted[cmd.phase] = StartBtlCmdPhaseEffect(*m_manager, cmd, cmd.phase, 1.0f) ? 1 : 0;
    // A phase effect may end its own command (a strike that lands at once).
    if (cmd.handle != handle) return;
    const uint8_t previous = cmd.prevPhase;
    // An effect that did not start in its own phase gets one more try as the phase is left. If
    // phase 2 failed, the change to 3 starts effect 3 and then tries 2 again. Phase 0 is left out.
    if (previous != 0 && previous < kBtlCmdPhaseCount && cmd.phaseEffectStarted[previous] == 0)
        cmd.phaseEffectStarted[previous] = StartBtlCmdPhaseEffect(*m_manager, cmd, previous, 1.0f) ? 1 : 0;
}

// More than a query: it can move the record to ending or spawn the command's end object. An owner
// still in an attack phase holds the command, then live objects do, then an end object not yet
// made; only after these may it be deleted.
bool BtlCmdInfoList::CheckCmdEnd(BTL_CMD_INFO& cmd) {
    const BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    if (owner != nullptr && GetBtlCmdOwnerPhase(*owner) > 0) return false;
    // Skips the walk over the object list for commands that have made no objects by events.
    if ((cmd.eventObjCount != 0 || cmd.objSerial != 0) && LiveObjectOfCmd(cmd)) {
        cmd.state = kBtlCmdEnding;
        return false;
    }
    // Only from the running state, so a command already ending never makes a new end object.
    if (cmd.hitProperty.targeted != 0 && cmd.objects[0] == 0 && cmd.eventObjCount == 0 && cmd.state == kBtlCmdRunning) {
        BTL_CMD_EVENT_OBJ_REQ request;
        request.cmdHandle = cmd.handle;
        cmd.objects[0] = cmd.effectEntry != nullptr && cmd.funyaSquad == 0 ? SpawnCmdObj(*m_manager, cmd)
                                                                            : SpawnCmdObjOfEvent(*m_manager, request);
        // An end object that cannot be made (a full object list) does not hold the command.
        return cmd.objects[0] == 0;
    }
    return true;
}

// Pays the refunds on both natural ends; CancelCmd does not call it, so a cancelled command gives
// nothing back.
void BtlCmdInfoList::FinishCmdCosts(BTL_CMD_INFO& cmd) {
    const BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    BtlCharaData* data = owner != nullptr ? CmdListCharaData(*owner) : nullptr;
    if (data == nullptr) return;
    if (cmd.refundMp > 0) {
        // Capped at the maximum: 95 MP and a refund of 10 give 100 when the maximum is 100. A
        // refund of 0 or less changes nothing.
        const float mp = data->curMp + static_cast<float>(cmd.refundMp);
        data->curMp = mp < static_cast<float>(data->maxMp) ? mp : static_cast<float>(data->maxMp);
    }
    if (cmd.refundHp != 0) {
        // Kept within 0 and the maximum: a negative refund never wraps the counter.
        const int64_t hp = static_cast<int64_t>(data->curHp) + cmd.refundHp;
        data->curHp = hp < 0 ? 0u : hp > data->maxHp ? data->maxHp : static_cast<uint32_t>(hp);
    }
}

void BtlCmdInfoList::NormalEndCmd(BTL_CMD_INFO& cmd) {
    FinishCmdCosts(cmd);
    if (BtlCharaWork* owner = m_manager->GetChara(cmd.owner)) {
        // Cleared only when the combo still points at this command, so a newer one that has taken
        // its place keeps its entry. The busy mark goes in either case.
        if (owner->combo.cmd == cmd.handle) owner->combo.cmd = 0;
        owner->combo.busy = 0;
        CmdListEndFunyaSteps(cmd, owner);
    }
    // Last, since it resets the record that `cmd` refers to.
    DeleteCmd(cmd.handle);
}

// Undoes what the command left with its owner and in the effects. The record and its objects
// remain; Update deletes them right after this call.
void BtlCmdInfoList::CancelCmd(BTL_CMD_INFO& cmd) {
    BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    // A cancelled charge takes its effects with it, unless it handed them to a continuation.
    if (owner != nullptr && GetBtlCharaMapObject(*owner) != nullptr && (cmd.endReason == 1 || cmd.keepEffect == 0))
        TerminateChargeEffects(owner->chargeEffectInstance, true, kChargeEffectsAll);
    // Only the effect of the current phase is faded, and only if it really started; effects of
    // earlier phases run out by themselves.
    if (owner != nullptr && GetBtlCharaMapObject(*owner) != nullptr && cmd.phase < kBtlCmdPhaseCount &&
        cmd.phaseEffectStarted[cmd.phase] != 0)
        CmdListFadePhaseEffect(cmd.phaseEffect[cmd.phase]);
    if (owner != nullptr) {
        if (owner->combo.cmd == cmd.handle) {
            owner->combo.cmd = 0;
            // Tells the owner's combo that its command was cut off; NormalEndCmd does not set it.
            owner->combo.cmdEnded = 1;
        }
        owner->combo.busy = 0;
        // Both fields are compared first, because the owner may already point at a later command.
        if (owner->lastCmd == cmd.handle) owner->lastCmd = 0;
        if (owner->chargeCmd == cmd.handle) owner->chargeCmd = 0;
        CmdListEndFunyaSteps(cmd, owner);
        // Only the party leader's commands are tied to the palette, so another character's cancel
        // leaves its clicks running.
        if (owner == FindLeaderBattleActor()) StopBattleCmdPalletClicks();
    }
    // A standalone command that made no object still lands its hit.
    if (cmd.standalone != 0 && cmd.objects[0] == 0 && cmd.hitProperty.targeted != 0) {
        BTL_HIT_INFO hit;
        hit.cmdId = cmd.cmdId;
        hit.cmdHandle = cmd.handle;
        hit.attacker = cmd.owner;
        hit.hitParam = cmd.hitParam;
        // Only the main target is hit this way; the further targets are not passed on.
        hit.targetId = cmd.targets[0].handle;
        hit.targetSub = cmd.targets[0].sub;
        hit.targetKind = cmd.targets[0].kind;
        m_manager->m_hitManager.RegisterBtlHit(hit);
    }
    // A cancelled command takes the owner's status 29 with it.
    const BtlCharaData* data = owner != nullptr ? CmdListCharaData(*owner) : nullptr;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data != nullptr && statuses != nullptr && data->addStatusSlot != 0 && statuses->HasStatus(data->addStatusSlot, 29))
        statuses->RemoveStatusIdByHandle(data->addStatusSlot, 29, false);
}

void BtlCmdInfoList::UpdateAvoid(BTL_CMD_INFO& cmd, float dt) {
    // At most one avoid object per command, and only while the command is in the chosen phase. The
    // wait below therefore counts only time spent in that phase.
    if (cmd.avoidEnable == 0 || cmd.avoidSpawned != 0 || cmd.avoidPhase != cmd.phase) return;
    // With a delay of 0.1 s and frames of 0.04 s the wait reaches 0.04, 0.08 and 0.12, and the
    // fourth call goes on to spawn.
    if (cmd.avoidDelay > 0.0f && cmd.avoidDelay > cmd.avoidWait) {
        cmd.avoidWait += dt;
        return;
    }
    const BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    const MapObject* base = owner != nullptr ? GetBtlCharaMapObject(*owner) : nullptr;
    if (base == nullptr) return;
    const uint32_t side = owner->sideFlags;
    // A squad's command counts as the party's side whatever its owner's flags are.
    const bool partySide = (side & kBtlSidePartyMask) != 0 || cmd.funyaSquad != 0;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("avoid_cmdObj_%u_%u", cmd.handle, cmd.avoidSerial);
    request.owner = cmd.owner;
    request.cmdHandle = cmd.handle;
    request.cmdId = cmd.cmdId;
    request.sideFlags = side;
    request.funyaSquad = cmd.funyaSquad;
    request.mask = partySide ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
    // Either side value turns the mask round to the opposite side. avoidSideA goes first:
    // avoidSideB counts only when it is 0, and then only as 1.
    if (cmd.avoidSideA != 0 || cmd.avoidSideB != 0) {
        request.mask = partySide ? kCmdObjMaskEnemySide : kCmdObjMaskPartySide;
        request.areaA = cmd.avoidSideA;
        request.areaB = cmd.avoidSideB != 0 && cmd.avoidSideA == 0 ? 1 : 0;
    }
    request.hitParam = cmd.hitParam;
    request.singleShape = 1;
    if (cmd.avoidFollow != 0 && base->HasModel()) {
        request.hasModel = 1;
        request.follows = 1;
        if (const varo::CObject* model = GetModelObject(base->model)) request.model = model->GetSearchHandle();
    }
    const float yaw = base->rotation.y;
    BTL_CMD_OBJ_SHAPE& shape = request.shapes[0];
    request.shapeCount = 1;
    // Shape 2 uses a radius and a height; every other value gives the shape that needs a radius
    // alone.
    if (cmd.avoidShape == 2) {
        shape.kind = 3;
        shape.size[0] = cmd.avoidRadius;
        shape.size[1] = cmd.avoidHeight;
    } else {
        shape.kind = 1;
        shape.size[0] = cmd.avoidRadius;
    }
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Turns the offset by the owner's yaw. At a yaw of 90 degrees an offset of 2 along z lands 2
    // further along x and leaves z unchanged.
    shape.x = base->position.x + cmd.avoidOffsetX * c + cmd.avoidOffsetZ * s;
    shape.y = base->position.y + cmd.avoidOffsetY;
    shape.z = base->position.z - (cmd.avoidOffsetX * s - cmd.avoidOffsetZ * c);
    // The definition's yaw is in degrees and the factor makes it radians: 90 becomes about 1.571.
    // The owner's yaw is already in radians.
    shape.rotation = yaw + cmd.avoidYaw * 0.017453292f;
    request.offsetX = cmd.avoidOffsetX;
    request.offsetY = cmd.avoidOffsetY;
    request.offsetZ = cmd.avoidOffsetZ;
    request.offsetYaw = cmd.avoidYaw * 0.017453292f;
    request.active = 1;
    const BTL_CMD_OBJ* object = SpawnBtlCmdObj(*m_manager, request);
    // avoidSpawned is still 0 here, so a failed spawn is tried again next frame as long as the
    // phase lasts.
    if (object == nullptr) return;
    cmd.avoidObj = object->handle;
    ++cmd.avoidSerial;
    cmd.avoidSpawned = 1;
}

void BtlCmdInfoList::UpdateBlur(float dt) {
    blurWritten = 0;
    // A new request starts a fade-in of one second from the values the pipeline holds at that
    // moment, and the same values are where the later fade-out returns to.
    if (blurRequested != 0 && blurPrevRequested == 0) {
        blurMode = 0;
        blurFadeTime = 1.0f;
        blurScaleRate = 1.0f;
        const varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        blurFromScale = pipeline.m_motionBlurScale;
        blurFromAlpha = pipeline.m_motionBlurAlpha;
    } else if (blurRequested == 0 && blurPrevRequested != 0) {
        blurMode = 2;
        blurFadeTime = 1.0f;
    } else if (blurRequested != 0 && blurFadeTime <= 0.0f) {
        blurMode = 1;
    }
    blurPrevRequested = blurRequested;
    // With no request and the fade-out finished nothing is written, and blurWritten stays 0.
    if (blurRequested == 0 && !(blurMode == 2 && blurFadeTime > 0.0f)) return;
    // A level that rises above an earlier nonzero one doubles the steady scale, from 2 to 4. The
    // rate stays until the next fade-in sets it back to 1.
    if (blurPrevLevel != 0 && blurPrevLevel < blurLevel) blurScaleRate = 2.0f;
    blurPrevLevel = blurLevel;
    constexpr float kTargetScale = 2.0f;
    constexpr float kTargetAlpha = 1.0f;
    if (blurMode == 0) {
        // blurFadeTime runs from 1 down to 0. From a scale of 0.5 with 0.75 left, the fade-in
        // gives 0.5 + 1.5 * 0.25 = 0.875; the fade-out below gives 1.625 at the same time left.
        blurScale = blurFromScale + (kTargetScale - blurFromScale) * (1.0f - blurFadeTime);
        blurAlpha = blurFromAlpha + (kTargetAlpha - blurFromAlpha) * (1.0f - blurFadeTime);
    } else if (blurMode == 1) {
        blurScale = kTargetScale * blurScaleRate;
        blurAlpha = kTargetAlpha;
    } else {
        blurScale = blurFromScale + (kTargetScale - blurFromScale) * blurFadeTime;
        blurAlpha = blurFromAlpha + (kTargetAlpha - blurFromAlpha) * blurFadeTime;
    }
    // Lowered after use, so the first frame of a fade writes its exact starting values.
    if (blurFadeTime > 0.0f) blurFadeTime -= dt;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("motionBlurScale"_h, blurScale));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("motionBlurAlpha"_h, blurAlpha));
    blurWritten = 1;
}

// ---- Command objects of a command.

uint32_t SpawnCmdObj(CBattleManager& manager, BTL_CMD_INFO& cmd) {
    if (cmd.effectEntry == nullptr) return 0;
    const BtlCharaWork* owner = manager.GetChara(cmd.owner);
    // Unlike SpawnCmdObjOfEvent this needs a living owner, whose side decides the collision mask.
    if (owner == nullptr || cmd.hitProperty.targeted == 0) return 0;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.cmdHandle = cmd.handle;
    request.cmdId = cmd.cmdId;
    request.owner = cmd.owner;
    request.sideFlags = owner->sideFlags;
    request.funyaSquad = cmd.funyaSquad;
    request.hitParam = cmd.hitParam;
    request.mask = GetCmdObjCollisionMask(cmd.hitParam, owner->sideFlags);
    request.immediate = 1;
    request.target = cmd.targets[0];
    const uint8_t filter = GetBtlHitFirstFilter(cmd.hitParam);
    // One serial covers the whole call; the member copies add their slot number to the key, which
    // keeps the keys of a single call apart.
    const uint32_t serial = cmd.spawnSerial++;
    uint32_t made = 0;
    if (filter == 4) {
        // Every other party member gets its own copy first.
        for (uint32_t i = 0; i < CBattleManager::kCharaCount; ++i) {
            const BtlCharaWork& member = manager.m_charas[i];
            if (member.inUse == 0 || (member.sideFlags & kBtlSidePartyMask) == 0) continue;
            // The owner is left out because the last request below is aimed at it. The main target
            // gets no copy either.
            if (member.inUse == cmd.targets[0].handle || member.inUse == cmd.owner) continue;
            BTL_CMD_OBJ_REQ copy;
            CopyBtlCmdObjRequest(copy, request);
            copy.key = MakeCmdObjKey("cmdObj_%08x_%02u_%02u", cmd.handle, serial, i);
            copy.target = BTL_CMD_TARGET{member.inUse, 0, 1, 0};
            copy.pulsed = 1;
            if (const BTL_CMD_OBJ* object = SpawnBtlCmdObj(manager, copy)) made = object->handle;
        }
    }
    // Filters 1 and 4 turn the object on the command's own owner. A squad's command keeps its
    // target, since the owner is not the unit that acts.
    if ((filter == 1 || filter == 4) && cmd.funyaSquad == 0) request.target = BTL_CMD_TARGET{cmd.owner, 0, 1, 0};
    request.key = MakeCmdObjKey("cmdObj_%08x_%02u", cmd.handle, serial);
    const BTL_CMD_OBJ* object = SpawnBtlCmdObj(manager, request);
    // The main object's handle is preferred; the last copy's is returned only when the main one
    // could not be made, so the caller does not take the spawn for a failure.
    return object != nullptr ? object->handle : made;
}

uint32_t SpawnCmdObjOfEvent(CBattleManager& manager, const BTL_CMD_EVENT_OBJ_REQ& event) {
    BTL_CMD_INFO* cmd = manager.GetCmdInfo(event.cmdHandle);
    if (cmd == nullptr) return 0;
    const BtlCharaWork* owner = manager.GetChara(cmd->owner);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    // The key takes in the event index as well as the two counters, so events with different
    // indices get different keys even while the counters stand still.
    request.key = MakeCmdObjKey("cmdObj_%08x_%02u_%02u_%02u", cmd->handle, cmd->eventObjCount, cmd->objSerial,
                                event.eventIndex);
    request.cmdHandle = cmd->handle;
    request.cmdId = cmd->cmdId;
    request.owner = cmd->owner;
    // The owner may be gone by the time the event comes; the object is then made with fixed side
    // flags instead of being refused.
    request.sideFlags = owner != nullptr ? owner->sideFlags : 0x0Bu;
    request.funyaSquad = cmd->funyaSquad;
    request.hitParam = cmd->hitParam;
    request.hitParam.share = event.share;
    request.mask = GetCmdObjCollisionMask(cmd->hitParam, request.sideFlags);
    request.target = cmd->targets[0];
    request.pulsed = event.pulsed;
    // A pulsed object starts inactive.
    if (event.pulsed != 0) request.active = 0;
    // With a model the shapes come from its hit set, and failing to fill them makes no object. The
    // guard shapes are an extra whose result is not checked. Without a model the object acts at
    // once on its target, which needs a targeted hit.
    if (event.model != nullptr) {
        if (!FillCmdObjShapesFromModel(request, event.model, event.hitSetId)) return 0;
        if (event.guardSetId != 0) FillCmdObjGuardShapesFromModel(request, event.model, event.guardSetId);
    } else {
        if (cmd->hitProperty.targeted == 0) return 0;
        request.immediate = 1;
        const uint8_t filter = GetBtlHitFirstFilter(cmd->hitParam);
        if (filter == 1 || filter == 4) request.target = BTL_CMD_TARGET{cmd->owner, 0, 1, 0};
    }
    const BTL_CMD_OBJ* object = SpawnBtlCmdObj(manager, request);
    return object != nullptr ? object->handle : 0;
}

uint32_t SpawnBtlCmdObjModelOfCmd(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t cmdObjId) {
    // The record's event count is only copied here and not raised.
    CMD_OBJ_MODEL_SPAWN spawn;
    spawn.cmdHandle = cmd.handle;
    spawn.cmdId = cmd.cmdId;
    spawn.owner = cmd.owner;
    spawn.target = cmd.targets[0];
    spawn.hitParam = cmd.hitParam;
    spawn.eventObjCount = cmd.eventObjCount;
    spawn.phase = phase;
    spawn.cmdObjId = cmdObjId;
    const BTL_CMD_OBJ* object = SpawnCmdObjModel(manager, spawn);
    return object != nullptr ? object->handle : 0;
}

bool StartBtlCmdPhaseEffect(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, float rate) {
    return StartCmdPhaseEffect(manager, cmd, phase, nullptr, nullptr, rate);
}

}  // namespace vesk
