// The player's army units (see army_player_units.h).
#include "game/army/army_player_units.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_charas.h"
#include "game/army/army_groups.h"
#include "game/army/army_progress.h"
#include "game/army/army_troops.h"
#include "game/army/army_unit_damage.h"
#include "game/data/army_config.h"
#include "game/data/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/chara_status.h"
#include "game/save/game_data_container.h"

namespace vesk {

namespace army_player_units_detail {
// The kinds of party slots 0 to 3, kept in their units.
constexpr uint8_t kArmyPartySlotKinds[4] = {1, 0, 2, 3};

// The party entry of a main formation slot, or null.
const PARTY_ARMY_INFO_P* FindPartySlotEntry(uint32_t slot) {
    const GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return nullptr;
    for (const PARTY_ARMY_INFO_P& member : container->partyStatus.m_InfoPermanent.partyArmyList.m_buffer) {
        // An entry with an empty handle is skipped even when its slot number matches, so it can't
        // hide a later one for the same slot.
        if (member.charaHdl && member.mainNo == slot) return &member;
    }
    return nullptr;
}

// The unit taken out of its slot: its soldiers and their figures released, out of group slot 0,
// and freed.
void RemovePlayerUnit(CArmyBattleData& data, uint32_t slot) {
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, data.m_playerUnit[slot]);
    // Cleared before the null test, so a handle that no longer resolves doesn't stay in the slot.
    data.m_playerUnit[slot] = 0;
    if (unit == nullptr) return;
    for (uint32_t& soldierHandle : unit->soldiers) {
        if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle)) {
            // The figure is reached through the soldier's handle to it, so it has to go before the
            // soldier does.
            if (ARMY_BTL_CHARA* figure = FindArmyChara(data, soldier->chara)) ReleaseArmyChara(data, *figure);
            ReleaseArmySoldier(data, *soldier);
        }
        soldierHandle = 0;
    }
    ARMY_BTL_GROUP& group = data.groups[0];
    if (group.handle != 0) {
        RemoveTroopUnit(group, unit->handle);
        // Tested after the soldiers are released: a leader from this unit no longer resolves and
        // is cleared, while one from another unit stays.
        if (group.leaderSoldier != 0 && GetArmySoldier(data, group.leaderSoldier) == nullptr) group.leaderSoldier = 0;
    }
    ReleaseArmyUnit(data, *unit, false);
}

// Group slot 0, made at the mission's start place when it is free; null when another group
// holds the slot.
ARMY_BTL_GROUP* PlayerGroup(CArmyBattleData& data, uint32_t groupId) {
    ARMY_BTL_GROUP& group = data.groups[0];
    // An occupied slot is reused only when it carries the player flag; its place and leader
    // character are then left as they are.
    if (group.handle != 0) return (group.side & kArmyGroupPlayer) != 0 ? &group : nullptr;
    varo::TVector3 position;
    float yaw = 0.0f;
    if (const ArmyBattleMissionRecord* mission = GetArmyCurrentMission()) {
        position = {mission->position[0], mission->position[1], mission->position[2]};
        yaw = mission->angle8;
    }
    if (AddArmyGroup(data, groupId, position, yaw) != group.handle || group.handle == 0) return nullptr;
    // This flag is how the next call recognises the group, so the units of later party slots join
    // it instead of being turned away.
    group.side = kArmyGroupPlayer;
    group.leaderCharaId = groupId;
    return &group;
}
}  // namespace army_player_units_detail

using namespace army_player_units_detail;

// The record's fields are numbered by position, so this is where each number gets its meaning. The
// solo flag is reduced to 0 or 1.
ArmyUnitInfo MakeArmyUnitInfo(const ArmyParamRecord& record) {
    ArmyUnitInfo info;
    info.value = static_cast<uint32_t>(record.value2);
    info.cmdId = static_cast<uint32_t>(record.value5);
    info.soldierCharaId = static_cast<uint32_t>(record.value4);
    info.unitType = record.value3;
    info.expRate = record.value6;
    info.goldBase = record.value7;
    info.dropItem = static_cast<uint32_t>(record.value8);
    info.dropRate = record.value9;
    info.solo = record.value10 ? 1 : 0;
    return info;
}

// Index 0 holds hit points, 2 attack and 3 defence. Hit points are taken at level 1 only; the
// level 99 figure isn't carried over.
ArmyUnitParamBlock MakeArmyUnitParams(const BattleParamRecord& record) {
    ArmyUnitParamBlock block;
    block.hp = static_cast<float>(record.level1[0]);
    block.attack1 = record.level1[2];
    block.defence1 = record.level1[3];
    block.attack99 = record.level99[2];
    block.defence99 = record.level99[3];
    return block;
}

void SetUpPlayerUnits(CArmyBattleData& data) {
    for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) {
        const PARTY_ARMY_INFO_P* entry = FindPartySlotEntry(slot);
        // Slots without an entry are passed on too, with an empty handle, so a unit left from an
        // earlier choice is released.
        AssignPlayerUnit(data, slot, entry != nullptr ? entry->charaHdl : CharaHandle{});
    }
    // AssignPlayerUnit doesn't touch the totals, so they are summed once here after all four slots
    // are settled.
    if (data.groups[0].handle != 0) UpdateGroupTotals(data, data.groups[0]);
}

void AssignPlayerUnit(CArmyBattleData& data, uint32_t slot, CharaHandle status) {
    if (slot >= kArmyPlayerUnits) return;
    const CharaListEntry* character = status.value != 0 ? GetCharaStatus(status) : nullptr;
    // A handle without a live status is treated as empty before the comparison below, so the
    // slot's old unit is released rather than kept.
    if (character == nullptr || character->status == nullptr) status = CharaHandle{};
    // Nothing is rebuilt for the same character, so a level gained since the unit was made isn't
    // picked up here.
    if (const ARMY_BTL_UNIT* current = GetArmyUnit(data, data.m_playerUnit[slot]);
        current != nullptr && status.value != 0 && current->charaStatus == status.value)
        return;
    // The old unit goes before the new character is checked; if a check below fails, the slot ends
    // up empty.
    RemovePlayerUnit(data, slot);
    if (status.value == 0) return;
    // The character needs its army records and a model to stand on the field.
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(status);
    GameDataRoot* root = GetGameDataRoot();
    const auto* armyTable =
        root != nullptr ? root->GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam) : nullptr;
    const BattleParamRecord* armyChara = nullptr;
    if (param != nullptr && armyTable != nullptr) {
        // The army records come first; the enemy records are only a fallback for a character
        // without one there.
        armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kArmy, param->paramId);
        if (armyChara == nullptr) armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kEnemy, param->paramId);
    }
    if (param == nullptr || param->armyBattleParams == nullptr || armyChara == nullptr ||
        GetCharaBaseOfStatus(status) == nullptr)
        return;
    // Asked for only after the checks above, so a character that can't take the field never causes
    // the group to be made. The first unit's parameter id becomes the group's id.
    ARMY_BTL_GROUP* group = PlayerGroup(data, param->paramId);
    if (group == nullptr) return;
    const ArmyUnitInfo info = MakeArmyUnitInfo(*param->armyBattleParams);
    const ArmyUnitParamBlock params = MakeArmyUnitParams(*armyChara);
    ARMY_BTL_UNIT_SETUP setup;
    setup.charaParamId = param->paramId;
    setup.partyCharaStatus = status.value;
    // Both blocks are locals passed by address, so they must live until CreateArmyUnit returns.
    setup.armyInfo = &info;
    setup.armyParams = &params;
    setup.leaderCharaId = param->charaBaseId;
    // Only the low byte of the level is kept: 99 stays 99, but 300 would become 44.
    setup.level = static_cast<uint8_t>(character->status->nowLv & 0xFFu);
    setup.sideFlags = kArmyGroupPlayer;
    setup.troop = group->handle;
    setup.orderIndex = static_cast<uint8_t>(slot);
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, CreateArmyUnit(data, setup));
    if (unit == nullptr) return;
    // The kind is not the slot number: slot 0 gets 1 and slot 1 gets 0, while orderIndex above
    // keeps the slot itself.
    unit->playerOrder = kArmyPartySlotKinds[slot];
    // Its soldiers, the first leading it, each with its figure where the group stands.
    const uint8_t count = unit->soldierSteps;
    // With a count of 5 the steps run 0 to 4 and lastStep is 4; step 0 is the leader.
    for (uint8_t step = 0; step < count; ++step) {
        ARMY_BTL_SOLDIER_SETUP soldierSetup;
        soldierSetup.unit = unit->handle;
        soldierSetup.troop = group->handle;
        soldierSetup.sideFlags = unit->sideFlags;
        soldierSetup.lastStep = static_cast<uint8_t>(count - 1);
        soldierSetup.step = step;
        soldierSetup.leader = step == 0 ? 1 : 0;
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, CreateArmySoldier(data, soldierSetup));
        // Stops adding soldiers, but the unit still joins the group with those made so far.
        if (soldier == nullptr) break;
        AddUnitSoldier(*unit, soldier->handle);
        ARMY_CHARA_CREATE_INFO figure;
        // The leader wears the character's own base id and the others the soldier character, while
        // variantId is the unit's parameter id for both.
        figure.charaId = soldier->leader != 0 ? unit->leaderCharaId : unit->soldierCharaId;
        figure.flags = unit->sideFlags;
        figure.position[0] = group->position.x;
        figure.position[1] = group->position.y;
        figure.position[2] = group->position.z;
        figure.yaw = group->yaw;
        figure.owner = soldier->handle;
        figure.variantId = unit->charaParamId;
        // Soldier and figure refer to each other: the figure has the soldier as owner, and
        // RemovePlayerUnit follows this handle to release it.
        soldier->chara = CreateArmyChara(data, nullptr, figure);
        if (soldier->chara == 0) break;
        // The first party slot's leader leads the player's own group.
        if (slot == 0 && step == 0) group->leaderSoldier = soldier->handle;
    }
    AddTroopUnit(*group, unit->handle);
    // Stored last, so every early return above leaves the slot at 0.
    data.m_playerUnit[slot] = unit->handle;
}

// Sums maximum hit points, so both totals start full whatever damage the units have. Units of 1200
// and 800 with two empty places give 2000.
void UpdateGroupTotals(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    // Only a group of kind 2 uses all four member places; otherwise the first alone counts.
    const uint32_t members = group.kind == 2 ? 4u : 1u;
    float hp = 0.0f;
    for (uint32_t i = 0; i < members; ++i) {
        if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[i])) hp += unit->maxHp;
    }
    group.hpSum = hp;
    group.maxHpSum = hp;
    group.hpSumKnown = 1;
}

}  // namespace vesk
