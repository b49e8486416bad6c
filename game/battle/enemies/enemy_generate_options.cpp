// The enemy generate manager's slot queries and the options scripts and the battle core set on
// slots and groups. A mirrored option is written on the slot and, while the slot's battle
// character lives, on that character too; a spawn copies them all to the next one.
#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_data.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"

namespace vesk {

using enemy_data::LiveBattleChara;

namespace {

// Runs f on the group's slots: all of them, or only `slotId` when it is not 0.
template <class F>
void ForGroupSlots(EnemyGenerateManager& manager, uint32_t groupId, uint32_t slotId, F f) {
    for (uint32_t i = 0; i < manager.GetGenerateCharaCount(); ++i) {
        GENERATE_CHARA_INFO& slot = manager.GetGenerateChara(i);
        // Entries with id 0 are passed over even when their group id matches, so a caller asking
        // for group 0 doesn't reach blank entries.
        if (slot.id == 0 || slot.groupId != groupId) continue;
        // A slot id narrows the group and doesn't replace it: a slot with this id in another group
        // has already been passed over above.
        if (slotId != 0 && slot.id != slotId) continue;
        f(slot);
    }
}

// The slot is written first and the character is given the stored 0 or 1, so the two agree. With
// no living character only the slot changes, and CopyGenerateOptions hands the value on at the
// next spawn.
void MirrorNoTarget(GENERATE_CHARA_INFO& slot, bool value) {
    slot.noTarget = value ? 1 : 0;
    if (BtlCharaWork* chara = LiveBattleChara(slot)) chara->untargetable = slot.noTarget;
}

// Both values are replaced together, so switching damage off again with hitEffect false also
// clears a hit effect set by an earlier call.
void MirrorNoDamage(GENERATE_CHARA_INFO& slot, bool value, bool hitEffect) {
    slot.noDamage = value ? 1 : 0;
    slot.hitEffectOnNoDamage = hitEffect ? 1 : 0;
    if (BtlCharaWork* chara = LiveBattleChara(slot)) {
        chara->generateOptions.noDamage = slot.noDamage;
        chara->generateOptions.hitEffectOnNoDamage = slot.hitEffectOnNoDamage;
    }
}

}  // namespace

// Brings a character in line with its slot, including what the setters below stored before it
// existed. With a null group, encountValue and guardian keep what the character already held. An
// option added to the slot has to be copied here too, or it is lost at the next spawn.
void enemy_data::CopyGenerateOptions(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO* group,
                                     BtlCharaWork& chara) {
    BTL_GENERATE_OPTIONS& options = chara.generateOptions;
    chara.untargetable = slot.noTarget;
    chara.cannotDie = slot.noDeath;
    chara.noDisappear = slot.noDisappearOnDeath;
    options.noDamage = slot.noDamage;
    options.hitEffectOnNoDamage = slot.hitEffectOnNoDamage;
    options.battleFloat = slot.battleFloat;
    options.noHpBar = slot.noHpBar;
    options.fieldOption = slot.fieldOption;
    options.optionA = slot.optionA;
    options.optionB = slot.optionB;
    options.optionC = slot.optionC;
    options.optionD = slot.optionD;
    options.optionE = slot.optionE;
    options.spawnPointId = slot.spawnPointId;
    const auto* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
    const CHARA_BASE_INFO* base = bases != nullptr ? bases->FindById(slot.charaBaseId) : nullptr;
    // A table that isn't loaded and an id without a record both end as movement kind 0.
    options.movementKind = base != nullptr ? MovementKind(*base) : 0;
    if (group != nullptr) {
        options.encountValue = group->encountValue;
        options.guardian = group->guardian;
    }
    // The summon fields are for slots with extra set, which AddMonster does and
    // ResetGroupCharasReady undoes. For other slots they are left untouched, not zeroed.
    if (slot.extra == 0) return;
    options.summoned[0] = options.summoned[1] = 1;
    options.summonCmdOut = slot.summonCmdOut;
    options.summonValue = slot.summonValue;
    // The indexes shift by one: slot bytes 1 and 2 become option bytes 0 and 1, and slot byte 0
    // isn't copied here.
    options.spawnBytes[0] = slot.spawnBytes[1];
    options.spawnBytes[1] = slot.spawnBytes[2];
    // Bytes 0 and 1 go along only with a nonzero summonValue, while bytes 2 and 3 below are copied
    // either way.
    if (slot.summonValue != 0) {
        options.summonBytes[0] = slot.summonBytes[0];
        options.summonBytes[1] = slot.summonBytes[1];
    }
    options.summonBytes[2] = slot.summonBytes[2];
    options.summonBytes[3] = slot.summonBytes[3];
    options.summonValue2 = slot.summonValue2;
}

uint32_t EnemyGenerateManager::GetCharaGroupId(uint32_t slotId) const {
    const GENERATE_CHARA_INFO* slot = FindChara(slotId);
    return slot != nullptr ? slot->groupId : 0;
}

// The group is looked up by id and not through the slot's group pointer. A slot that DropGroup
// detached still holds its old group id, but the lookup finds nothing and the result is 0, as for
// an unknown slot.
uint32_t EnemyGenerateManager::GetCharaGroupKind(uint32_t slotId) const {
    const GENERATE_CHARA_INFO* slot = FindChara(slotId);
    const GENERATE_GROUP_INFO* group = slot != nullptr ? FindEncounter(slot->groupId) : nullptr;
    return group != nullptr ? group->kind : 0;
}

void EnemyGenerateManager::SetCharaNoDeath(uint32_t slotId, bool value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->noDeath = value ? 1 : 0;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->cannotDie = slot->noDeath;
}

void EnemyGenerateManager::SetCharaValue(uint32_t slotId, bool noDisappearOnDeath) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->noDisappearOnDeath = noDisappearOnDeath ? 1 : 0;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->noDisappear = slot->noDisappearOnDeath;
}

// This option isn't stored on the slot and CopyGenerateOptions doesn't set it. A call before the
// spawn therefore does nothing, and a later spawn of the same slot needs its own call.
void EnemyGenerateManager::SetCharaNoDeathMotion(uint32_t slotId, bool value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (BtlCharaWork* chara = slot != nullptr ? LiveBattleChara(*slot) : nullptr) {
        chara->generateOptions.noDeathMotion = value ? 1 : 0;
    }
}

void EnemyGenerateManager::SetCharaNoHpBar(uint32_t slotId, bool value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->noHpBar = value ? 1 : 0;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->generateOptions.noHpBar = slot->noHpBar;
}

// A living character gets the value at once, whatever the slot's extra is. The next spawn gets it
// only if extra is set, because CopyGenerateOptions stops before the summon fields otherwise.
void EnemyGenerateManager::SetCharaSummonCmdOut(uint32_t slotId, uint8_t value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->summonCmdOut = value;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->generateOptions.summonCmdOut = value;
}

// The third byte is index 2, which a spawn copies without looking at summonValue.
void EnemyGenerateManager::SetCharaSummonByte3(uint32_t slotId, uint8_t value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->summonBytes[2] = value;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->generateOptions.summonBytes[2] = value;
}

// Value and first byte belong together: at a spawn the byte is copied only while the value is
// nonzero. With value 0 and byte 5, a living character gets the 5 but the next one doesn't.
void EnemyGenerateManager::SetCharaSummonValue(uint32_t slotId, uint32_t value, uint8_t byte1) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->summonValue = value;
    slot->summonBytes[0] = byte1;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) {
        chara->generateOptions.summonValue = value;
        chara->generateOptions.summonBytes[0] = byte1;
    }
}

// Sets the second summon byte to 1. Like the first, it reaches a later spawn only when summonValue
// is nonzero.
void EnemyGenerateManager::SetSummonFlag(uint32_t slotId) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->summonBytes[1] = 1;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->generateOptions.summonBytes[1] = 1;
}

void EnemyGenerateManager::SetCharaBattleFloat(uint32_t slotId, float value) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->battleFloat = value;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) chara->generateOptions.battleFloat = value;
}

// The arguments come with e before d, the reverse of the method's name. Both are bytes, so a
// swapped call still compiles.
void EnemyGenerateManager::SetCharaOptionsDE(uint32_t slotId, uint8_t e, uint8_t d) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr) return;
    slot->optionE = e;
    slot->optionD = d;
    if (BtlCharaWork* chara = LiveBattleChara(*slot)) {
        chara->generateOptions.optionE = e;
        chara->generateOptions.optionD = d;
    }
}

// Kept on the slot alone; CopyGenerateOptions doesn't pass it to the character.
void EnemyGenerateManager::SetCharaDeathTriggerDelay(uint32_t slotId, float seconds) {
    if (GENERATE_CHARA_INFO* slot = FindChara(slotId)) slot->deathTriggerDelay = seconds;
}

// A spawned slot is refused and left as it is, respawn included, so its state isn't pulled from
// under a character in battle. False also covers an unknown slot.
bool EnemyGenerateManager::SetCharaReady(uint32_t slotId, bool respawn) {
    GENERATE_CHARA_INFO* slot = FindChara(slotId);
    if (slot == nullptr || slot->state == kGenerateSpawned) return false;
    slot->state = kGenerateReady;
    slot->respawn = respawn ? 1 : 0;
    return true;
}

// A slotId of 0 means the whole group. Spawned and waiting slots are both changed.
void EnemyGenerateManager::SetGroupCharaFlag(uint32_t groupId, bool noTarget, uint32_t slotId) {
    ForGroupSlots(*this, groupId, slotId, [&](GENERATE_CHARA_INFO& slot) { MirrorNoTarget(slot, noTarget); });
}

void EnemyGenerateManager::SetGroupCharaNoDamage(uint32_t groupId, bool noDamage, uint32_t slotId, bool hitEffect) {
    ForGroupSlots(*this, groupId, slotId,
                  [&](GENERATE_CHARA_INFO& slot) { MirrorNoDamage(slot, noDamage, hitEffect); });
}

// Written to the slots only: characters already in battle keep their old value, and the new one
// arrives with the next spawn.
void EnemyGenerateManager::SetGroupOptionA(uint32_t groupId, bool value) {
    ForGroupSlots(*this, groupId, 0, [&](GENERATE_CHARA_INFO& slot) { slot.optionA = value ? 1 : 0; });
}

// Slots that aren't ready at the time of the call are skipped and don't get the mark later, so the
// group has to be made ready first.
void EnemyGenerateManager::SetGroupSpawnEngaged(uint32_t groupId) {
    ForGroupSlots(*this, groupId, 0, [](GENERATE_CHARA_INFO& slot) {
        if (slot.state == kGenerateReady) slot.spawnEngaged = 1;
    });
}

void EnemyGenerateManager::SetGroupIgnoreActive(uint32_t groupId) {
    ForGroupSlots(*this, groupId, 0, [](GENERATE_CHARA_INFO& slot) {
        if (slot.state == kGenerateReady) slot.ignoreActive = 1;
    });
}

// Makes the waiting slots ready again and leaves spawned ones alone. Clearing extra means the next
// spawn of these slots gets no summon fields, even if the slots still hold values. The result is
// true even when no slot belonged to the group.
bool EnemyGenerateManager::ResetGroupCharasReady(uint32_t groupId, bool respawn, uint8_t fieldOption) {
    ForGroupSlots(*this, groupId, 0, [&](GENERATE_CHARA_INFO& slot) {
        if (slot.state == kGenerateSpawned) return;
        slot.state = kGenerateReady;
        slot.respawn = respawn ? 1 : 0;
        slot.extra = 0;
        slot.fieldOption = fieldOption;
    });
    return true;
}

}  // namespace vesk
