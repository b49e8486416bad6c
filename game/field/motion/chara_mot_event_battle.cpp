// The motion events that change the battle state of the owner's own battle character (found
// through its field object): switches that last a while, its removal from the battle, its hit
// setting, the battle triggers and talks a motion fires, and its breakable parts (switches,
// healing, the mesh changes a break shows once). Each returns false when the field object, the
// battle character, the named part or a needed parameter is missing, and true after its change.
#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/effect/chr_always_eff.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/footing_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/event/world_events.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_battle_detail {

constexpr uint8_t kTriggerCommandUsed = 167;
constexpr uint8_t kTriggerPartsDestroyed = 168;
constexpr uint32_t kTalkCommandUsed = 155;
constexpr uint32_t kTalkPartsDestroyed = 156;

// A switch of the owner's battle character from p0 (non-zero sets it).
bool SetBattleCharaSwitch(varo::CObject* owner, const varo::ParamValue* args, uint32_t count,
                          uint8_t BtlCharaWork::*field) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (chara == nullptr || !call.Has(0)) return false;
    chara->*field = call.Int(0) != 0 ? 1 : 0;
    return true;
}

// A battle trigger of the kind, or when no trigger row takes it, a random battle talk.
bool FireBattleTriggerOrTalk(uint8_t triggerKind, uint32_t talkKind, uint32_t id, uint32_t argument) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && QueueTriggerCommand(*world, triggerKind, id, argument)) return true;
    PlayRandomTalk(talkKind, id, argument);
    return true;
}

// The added-status record of the battle character's data slot (0 for none).
uint32_t AddStatusSlotOf(const BtlCharaWork& chara) {
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    return slot != nullptr ? slot->addStatusSlot : 0;
}

// The owner's battle character and its part p0, or null for either missing.
CBattleCharaPartData* FindMotEventPart(const MotEventCall& call, BtlCharaWork** outChara = nullptr) {
    BtlCharaWork* chara = FindMotEventBattleChara(call.owner);
    CBattleManager* battle = GetBattleManager();
    if (chara == nullptr || battle == nullptr || !call.Has(0)) return nullptr;
    if (outChara != nullptr) *outChara = chara;
    return battle->FindCharaPartData(chara->inUse, call.Hash(0));
}

// A part switch from p1 (both parameters needed).
bool SetPartSwitch(varo::CObject* owner, const varo::ParamValue* args, uint32_t count, uint8_t CBattleCharaPartData::*field,
                   bool inverted) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleCharaPartData* part = FindMotEventPart(call);
    if (part == nullptr || !call.Has(1)) return false;
    const bool on = call.Int(1) != 0;
    part->*field = on != inverted ? 1 : 0;
    return true;
}

void HealMotEventPart(CBattleCharaPartData& part) {
    part.hp = part.maxHp;
    part.broken = 0;
}

// The breaks whose mesh and effect changes were shown: the part record keeps no such mark, so it
// is kept here per {character, part} and forgotten once the part is seen whole again (healed).
struct ShownPartBreak {
    uint32_t chara = 0;  // 0: a free entry
    uint32_t partId = 0;
};
constexpr uint32_t kShownPartBreakCapacity = 64;
ShownPartBreak g_shownPartBreaks[kShownPartBreakCapacity];

ShownPartBreak* FindShownPartBreak(uint32_t chara, uint32_t partId) {
    for (ShownPartBreak& entry : g_shownPartBreaks) {
        if (entry.chara == chara && entry.partId == partId) return &entry;
    }
    return nullptr;
}

// Frees the entries whose part is gone or whole again (a deleted character, a part healed by
// the battle itself).
void SweepShownPartBreaks(CBattleManager& battle) {
    for (ShownPartBreak& entry : g_shownPartBreaks) {
        if (entry.chara == 0) continue;
        const CBattleCharaPartData* part =
            battle.GetChara(entry.chara) != nullptr ? battle.FindCharaPartData(entry.chara, entry.partId) : nullptr;
        if (part == nullptr || part->broken == 0) entry = ShownPartBreak{};
    }
}

// Marks the break shown; false when it was shown already or no entry is free even after a
// sweep (then the break is not shown, so a full table never repeats the changes).
bool MarkPartBreakShown(CBattleManager& battle, uint32_t chara, uint32_t partId) {
    if (FindShownPartBreak(chara, partId) != nullptr) return false;
    for (int pass = 0; pass < 2; ++pass) {
        for (ShownPartBreak& entry : g_shownPartBreaks) {
            if (entry.chara == 0) {
                entry = ShownPartBreak{chara, partId};
                return true;
            }
        }
        SweepShownPartBreaks(battle);
    }
    return false;
}

void ForgetPartBreakShown(uint32_t chara, uint32_t partId) {
    if (ShownPartBreak* entry = FindShownPartBreak(chara, partId)) *entry = ShownPartBreak{};
}

}  // namespace chara_mot_event_battle_detail

using namespace chara_mot_event_battle_detail;

void ClearMotEventShownPartBreaks() {
    for (ShownPartBreak& entry : g_shownPartBreaks) entry = ShownPartBreak{};
}

bool OnMotEventCharaPartsEnbale(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleCharaPartData* part = FindMotEventPart(call);
    if (part == nullptr) return false;
    part->disabled = call.Has(1) && call.Int(1) == 0 ? 1 : 0;
    if (call.Has(2)) part->alwaysActive = call.Int(2) != 0 ? 1 : 0;
    return true;
}

bool OnMotEventCharaPartsHeal(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = nullptr;
    CBattleCharaPartData* part = FindMotEventPart(call, &chara);
    CBattleManager* battle = GetBattleManager();
    if (part == nullptr || battle == nullptr) return false;
    // The part's heal conditions may hold the heal back; the key still counts as handled.
    if (!CheckCharaPartConditions(*chara, *part, kBtlPartHealConditions)) return true;
    const int32_t mode = call.Int(1, 0);
    const int32_t all = call.Int(2, 0);
    if (all != 0) {
        if (part->broken == 0) return true;
        for (CBattleCharaPartData* p = battle->m_partDataList.First(chara->inUse); p != nullptr;
             p = battle->m_partDataList.Next(p)) {
            HealMotEventPart(*p);
            ForgetPartBreakShown(chara->inUse, p->partId);
        }
        return true;
    }
    if (mode == 1 && part->broken == 0) return true;
    HealMotEventPart(*part);
    ForgetPartBreakShown(chara->inUse, part->partId);
    return true;
}

bool OnMotEventCharaPartsMainTarget(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetPartSwitch(owner, args, count, &CBattleCharaPartData::mainPart, false);
}

bool OnMotEventCharaPartsDisableBreak(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetPartSwitch(owner, args, count, &CBattleCharaPartData::breakable, true);
}

bool OnMotEventCharaPartsNoHpChange(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetPartSwitch(owner, args, count, &CBattleCharaPartData::hpLocked, false);
}

bool OnMotEventBreakParts(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = nullptr;
    CBattleCharaPartData* part = FindMotEventPart(call, &chara);
    if (part == nullptr) return false;
    if (part->broken == 0) {
        ForgetPartBreakShown(chara->inUse, part->partId);
        return false;
    }
    if (!MarkPartBreakShown(*GetBattleManager(), chara->inUse, part->partId)) return false;
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    for (uint32_t i = 1; i < call.paramCount;) {
        const int32_t code = call.Int(i);
        if (code == 0) {
            if (i + 2 >= call.paramCount) break;
            if (model != nullptr) model->SetMeshVisible(call.Hash(i + 1), call.Int(i + 2) == 1);
            i += 3;
        } else if (code == 1) {
            // The always-effect tag, for this frame.
            if (i + 1 >= call.paramCount) break;
            SetAlwaysEffTagByHandle(owner != nullptr ? owner->GetSearchHandle() : 0u, static_cast<int16_t>(call.Int(i + 1)));
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

bool OnMotEventBtlNoDeath(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::cannotDie);
}

bool OnMotEventBtlNoDeadNpcAttack(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::noDeadNpcAttack);
}

bool OnMotEventBtlSetBindAbnormalResist(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::bindAbnormalResist);
}

bool OnMotEventSetTarget(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const BtlCharaWork* chara = FindMotEventBattleChara(owner);
    EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    if (chara == nullptr || enemies == nullptr || !call.Has(0)) return false;
    const uint32_t group = enemies->GetCharaGroupId(chara->generateId);
    if (group == 0) return false;
    enemies->SetGroupCharaFlag(group, call.Int(0) != 1, 0);
    return true;
}

bool OnMotEventFootPlaceSetting(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || !call.Has(0)) return false;
    return battle->GetFootingManager().CreatePresetFooting(call.Hash(0));
}

bool OnMotEventDeleteBattleChara(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    CBattleManager* battle = GetBattleManager();
    if (chara == nullptr || battle == nullptr) return false;
    return battle->DeleteChara(chara->inUse);
}

// The key's values go to the battle's miasma setting of the owner's battle character as they are.
bool OnMotEventMiasmaSet(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    CBattleManager* battle = GetBattleManager();
    if (chara == nullptr || battle == nullptr) return false;
    return battle->SetMiasma(chara->inUse, call.params, call.paramCount);
}

bool OnMotEventSettingHitFlag(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    if (FindCharaParam(owner) == nullptr || FindCharaActParam(owner) == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) chara = FindMotEventBattleChara(owner);
    if (chara == nullptr) return false;
    chara->hitSetting = call.Int(0) == 1 ? 1 : 0;
    return true;
}

bool OnMotEventBattleActTrigger(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const uint32_t argument = static_cast<uint32_t>(call.Int(1, 0));
    // A command effect or bullet speaks for the character that used its command.
    auto* effect = owner != nullptr ? dynamic_cast<CBattleCmdEffParam*>(owner->FindProperty("CBattleCmdEffParam"_h, false))
                                    : nullptr;
    if (effect != nullptr) {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(effect->m_owner) : nullptr;
        if (chara == nullptr) return false;
        if (call.Hash(0) == "PARTS_DESTORY"_h) {
            return FireBattleTriggerOrTalk(kTriggerPartsDestroyed, kTalkPartsDestroyed, chara->charaId, argument);
        }
        return FireBattleTriggerOrTalk(kTriggerCommandUsed, kTalkCommandUsed, chara->charaId, effect->m_cmdId);
    }
    if (FindCharaActParam(owner) == nullptr) return false;
    if (call.Hash(0) == "PARTS_DESTORY"_h) {
        const BtlCharaWork* chara = FindMotEventBattleChara(owner);
        if (chara == nullptr) return false;
        return FireBattleTriggerOrTalk(kTriggerPartsDestroyed, kTalkPartsDestroyed, chara->charaId, argument);
    }
    const BTL_CMD_INFO* command = FindMotEventCommand(owner);
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (command == nullptr || chara == nullptr) return false;
    return FireBattleTriggerOrTalk(kTriggerCommandUsed, kTalkCommandUsed, chara->charaId, command->cmdId);
}

bool OnMotEventAddStatus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (chara == nullptr || !call.Has(0)) return false;
    if (call.Has(1)) {
        switch (call.Int(1)) {
            case 0: {
                // Only a character wetter than the minimum (p2 of a three-value key); its wetness
                // component is looked for, never made here.
                const float minimum = call.paramCount == 3 && call.Float(2) > 0.0f ? call.Float(2) : 0.0f;
                const CCharaWaterWetComponent* wet = FindCharaWaterWetComponent(owner);
                if (wet == nullptr || !(wet->GetCurrentLevel() > minimum)) return true;
                break;
            }
            case 1: {
                CBattleManager* battle = GetBattleManager();
                const CBattleCharaPartData* part =
                    battle != nullptr && call.Has(2) ? battle->FindCharaPartData(chara->inUse, call.Hash(2)) : nullptr;
                if (part == nullptr || part->broken == 0) return true;
                break;
            }
            case 2:
                if (!call.Has(2) || static_cast<uint32_t>(call.Int(2)) != chara->charaId) return true;
                break;
            default:
                return true;
        }
    }
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const uint32_t slot = AddStatusSlotOf(*chara);
    if (statuses == nullptr || slot == 0) return false;
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = static_cast<uint32_t>(call.Int(0));
    request.giver = chara->inUse;
    statuses->AddStatus(slot, request, false);
    return true;
}

bool OnMotEventDelAddStatus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (chara == nullptr || statuses == nullptr || !call.Has(0)) return false;
    const uint32_t slot = AddStatusSlotOf(*chara);
    if (slot == 0) return false;
    statuses->RemoveStatusByKeyByHandle(slot, static_cast<uint32_t>(call.Int(0)), true);
    return true;
}

bool OnMotEventBtlCtrlStop(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (owner == nullptr || battle == nullptr || call.paramCount < 3) return false;
    // The same stop request the script command makes: the super-mode camera pass holds the
    // characters of the mask's sides while its shot plays.
    CBattleManager::SUPER_MODE_REQUEST& request = battle->m_superMode;
    request.sideMask = static_cast<uint32_t>(call.Int(0));
    request.protect = call.Int(1) != 0 ? 1 : 0;
    request.hold = call.Int(2) != 0 ? 1 : 0;
    request.pending = 1;
    return true;
}

}  // namespace vesk
