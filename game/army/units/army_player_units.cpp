// The player's army units (see army_player_units.h).
#include "game/army/units/army_player_units.h"

#include "engine/foundation/math.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_troops.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/army/units/army_unit_damage.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/record_lookups.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"

namespace vesk {

namespace army_player_units_detail {
// The kinds of party slots 0 to 3, kept in their units.
constexpr uint8_t kArmyPartySlotKinds[4] = {1, 0, 2, 3};

// The party entry of a main formation slot, or null.
const PARTY_ARMY_INFO_P* FindPartySlotEntry(uint32_t slot) {
    // The first matching entry wins, and an entry without a character handle is passed over even
    // when its slot number matches. The pointer leads into the container's own party list, so it
    // is good only while that list stays as it is.
    const GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return nullptr;
    for (const PARTY_ARMY_INFO_P& member : container->partyStatus.m_InfoPermanent.partyArmyList.m_buffer) {
        if (member.charaHdl && member.mainNo == slot) return &member;
    }
    return nullptr;
}

// The unit taken out of its slot: its soldiers and their figures released, out of group slot 0,
// and freed.
void RemovePlayerUnit(CArmyBattleData& data, uint32_t slot) {
    // The slot is cleared even when its handle no longer finds a unit, so calling this on an empty
    // or stale slot is harmless and leaves 0 behind.
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, data.m_playerUnit[slot]);
    data.m_playerUnit[slot] = 0;
    if (unit == nullptr) return;
    RemoveArmySoldierIcon(unit->handle);
    ReleaseArmyUnitSoldiers(data, *unit);
    ARMY_BTL_GROUP& group = data.groups[0];
    if (group.handle != 0) {
        // The group knows the unit by its handle, so this has to run while the unit can still be
        // read, before ReleaseArmyUnit below.
        RemoveTroopUnit(group, unit->handle);
        // The leader may have been one of the soldiers just released. The lookup can show that
        // only after ReleaseArmyUnitSoldiers, and a leader from another unit still resolves and
        // keeps its place.
        if (group.leaderSoldier != 0 && GetArmySoldier(data, group.leaderSoldier) == nullptr) group.leaderSoldier = 0;
    }
    ReleaseArmyUnit(data, *unit, false);
}

// Group slot 0, generated as the player's own group when it is free (at the mission's start
// place, led by the player's character over four units); null when another group holds the slot
// or the group could not be made.
ARMY_BTL_GROUP* PlayerGroup(CArmyBattleData& data, uint32_t groupId) {
    ARMY_BTL_GROUP& group = data.groups[0];
    // A group already in slot 0 is handed back as it is, and `groupId` is then ignored. The id
    // counts only for the call that finds the slot free.
    if (group.handle != 0) return (group.side & kArmyGroupPlayer) != 0 ? &group : nullptr;
    ARMY_BTL_GENERATE_REQUEST request;
    request.genId = groupId;
    request.flags = kArmySideBitPlayerGroup;
    // Success alone is not enough: the callers work on slot 0, so the group has to have landed
    // there.
    if (!GenerateArmyGroup(data, request) || group.handle == 0) return nullptr;
    return &group;
}
}  // namespace army_player_units_detail

using namespace army_player_units_detail;

ArmyUnitInfo MakeArmyUnitInfo(const ArmyParamRecord& record) {
    ArmyUnitInfo info;
    // `value2` is read twice: converted to unsigned here, and unconverted as the unit's speed
    // further down.
    info.value = static_cast<uint32_t>(record.value2);
    info.cmdId = static_cast<uint32_t>(record.value5);
    info.soldierCharaId = static_cast<uint32_t>(record.value4);
    info.unitType = record.value3;
    info.expRate = record.value6;
    info.goldBase = record.value7;
    info.dropItem = static_cast<uint32_t>(record.value8);
    info.dropRate = record.value9;
    info.solo = record.value10 ? 1 : 0;
    info.speed = record.value2;
    return info;
}

ArmyUnitInfo MakeArmyUnitInfo(const CHARA_PARAM_INFO& param) {
    // A character without an army record starts from a default info. The id and kind are filled in
    // afterwards because the record overload does not set them.
    ArmyUnitInfo info = param.armyBattleParams != nullptr ? MakeArmyUnitInfo(*param.armyBattleParams) : ArmyUnitInfo{};
    info.paramId = param.paramId;
    info.kind = kingdom::PeopleEntry(&param) != nullptr ? ArmyUnitInfo::kKindCitizen : ArmyUnitInfo::kKindOther;
    return info;
}

ArmyUnitParamBlock MakeArmyUnitParams(const BattleParamRecord& record, const ArmyParamRecord& army) {
    ArmyUnitParamBlock block;
    block.passiveSkill = army.passiveSkill;
    // Hit points come from the level 1 row alone, while attack and defence are taken from both the
    // level 1 and level 99 rows, at the same indexes 2 and 3.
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
        // A slot without an entry passes the null handle, which makes AssignPlayerUnit remove
        // whatever unit stood there.
        AssignPlayerUnit(data, slot, entry != nullptr ? entry->charaHdl : CharaHandle{});
    }
    // AssignPlayerUnit does not refresh the group's totals, so they are summed once here, after
    // the last slot has settled.
    if (data.groups[0].handle != 0) UpdateGroupTotals(data, data.groups[0]);
}

void AssignPlayerUnit(CArmyBattleData& data, uint32_t slot, CharaHandle status) {
    if (slot >= kArmyPlayerUnits) return;
    const CharaListEntry* character = status.value != 0 ? GetCharaStatus(status) : nullptr;
    // A handle whose character or status cannot be found is treated as null, so the slot is
    // emptied. Past the null test below, `character` and its status are therefore known to exist,
    // which the level read relies on.
    if (character == nullptr || character->status == nullptr) status = CharaHandle{};
    // The same character in the same slot keeps its unit, soldiers and figures; nothing is
    // rebuilt. A null handle never leaves here, so it goes on to the removal.
    if (const ARMY_BTL_UNIT* current = GetArmyUnit(data, data.m_playerUnit[slot]);
        current != nullptr && status.value != 0 && current->charaStatus == status.value)
        return;
    // The old unit goes before the new character's records are checked. From here on, each early
    // return leaves the slot at 0 rather than with its former unit.
    RemovePlayerUnit(data, slot);
    if (status.value == 0) return;
    // The character needs its army records and a model to stand on the field.
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(status);
    // Tested before PlayerGroup, so a character that cannot take the field does not cause a group
    // to be generated.
    if (param == nullptr || FindArmyMemberParam(param->paramId) == nullptr) return;
    ARMY_BTL_GROUP* group = PlayerGroup(data, param->paramId);
    if (group == nullptr) return;
    ARMY_MEMBER_UNIT member;
    member.charaParamId = param->paramId;
    // A party member's unit goes by its character's parameter id: the id its talks, command
    // triggers and level-up message name it with.
    member.unitId = param->paramId;
    member.partyStatus = status.value;
    // The unit's level is one byte: 99 stays 99, and anything above 255 would lose its upper bits.
    member.level = static_cast<uint8_t>(character->status->nowLv & 0xFFu);
    member.orderIndex = static_cast<uint8_t>(slot);
    ARMY_BTL_UNIT* unit = CreateArmyMemberUnit(data, *group, member);
    if (unit == nullptr) return;
    // Slots 0, 1, 2 and 3 give 1, 0, 2 and 3, while `orderIndex` above keeps the plain slot
    // number. The table has four entries, so `kArmyPlayerUnits` must not grow past four without
    // it.
    unit->playerOrder = kArmyPartySlotKinds[slot];
    // A soldier or figure that could not be made leaves the unit with the ones it has.
    CreateArmyUnitSoldiers(data, *group, *unit, unit->soldierSteps, 0);
    AddTroopUnit(*group, unit->handle);
    data.m_playerUnit[slot] = unit->handle;
}

const CHARA_PARAM_INFO* FindArmyMemberParam(uint32_t charaParamId) {
    const CHARA_PARAM_INFO* param = charaParamId != 0 ? GetCharaParam(charaParamId) : nullptr;
    if (param == nullptr || param->armyBattleParams == nullptr || GetCharaBase(param->charaBaseId) == nullptr)
        return nullptr;
    GameDataRoot* root = GetGameDataRoot();
    const auto* armyTable =
        root != nullptr ? root->GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam) : nullptr;
    if (armyTable == nullptr) return nullptr;
    // One row is enough, in either the army or the enemy table. CreateArmyMemberUnit relies on
    // this result and reads the root, the table and the row without testing them again, so
    // loosening a check here would let it read through null.
    const bool values = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kArmy, charaParamId) != nullptr ||
                        armyTable->FindArmyChara(GDSArmyBattleCharaParam::kEnemy, charaParamId) != nullptr;
    return values ? param : nullptr;
}

ARMY_BTL_UNIT* CreateArmyMemberUnit(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ARMY_MEMBER_UNIT& member) {
    const CHARA_PARAM_INFO* param = FindArmyMemberParam(member.charaParamId);
    if (param == nullptr) return nullptr;
    GameDataRoot* root = GetGameDataRoot();
    const auto* armyTable = root->GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
    const BattleParamRecord* armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kArmy, param->paramId);
    // The army row takes precedence; the enemy row serves only a character that has none.
    if (armyChara == nullptr) armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kEnemy, param->paramId);
    // The setup holds pointers to `info` and `params`, so both must stay in scope until
    // CreateArmyUnit has returned.
    const ArmyUnitInfo info = MakeArmyUnitInfo(*param);
    const ArmyUnitParamBlock params = MakeArmyUnitParams(*armyChara, *param->armyBattleParams);
    ARMY_BTL_UNIT_SETUP setup;
    setup.unitId = member.unitId;
    setup.charaParamId = param->paramId;
    setup.partyCharaStatus = member.partyStatus;
    setup.armyInfo = &info;
    setup.armyParams = &params;
    setup.leaderCharaId = param->charaBaseId;
    setup.level = member.level;
    setup.value = member.value;
    setup.sideFlags = group.side;
    setup.troop = group.handle;
    setup.orderIndex = member.orderIndex;
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, CreateArmyUnit(data, setup));
    if (unit == nullptr) return nullptr;
    // The unit starts where its group stands. These fields are not part of the setup, so they are
    // written once the new handle has resolved to a unit.
    unit->position = group.position;
    unit->yaw = group.yaw;
    unit->rebuild = group.rebuild;
    return unit;
}

bool CreateArmyUnitSoldiers(CArmyBattleData& data, const ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit, uint8_t count,
                            uint32_t startAction) {
    // A count of 0 makes nothing and still returns true. A count of 3 runs steps 0, 1 and 2, each
    // with `lastStep` 2, and step 0 is the leader.
    if (count > kArmyUnitSoldiers) count = kArmyUnitSoldiers;
    for (uint8_t step = 0; step < count; ++step) {
        ARMY_BTL_SOLDIER_SETUP soldierSetup;
        soldierSetup.unit = unit.handle;
        soldierSetup.troop = group.handle;
        soldierSetup.sideFlags = unit.sideFlags;
        soldierSetup.lastStep = static_cast<uint8_t>(count - 1);
        soldierSetup.step = step;
        soldierSetup.leader = step == 0 ? 1 : 0;
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, CreateArmySoldier(data, soldierSetup));
        if (soldier == nullptr) return false;
        // The soldier joins the unit before its figure is made. If the figure fails, the soldier
        // stays in the unit with `chara` 0, and nothing made earlier is undone.
        AddUnitSoldier(unit, soldier->handle);
        ARMY_CHARA_CREATE_INFO figure = MakeArmySoldierFigure(unit, *soldier, group.position, group.yaw);
        figure.startAction = startAction;
        soldier->chara = CreateArmyChara(data, nullptr, figure);
        if (soldier->chara == 0) return false;
    }
    return true;
}

void UpdateGroupTotals(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    // A group of kind 2 has all four member places read, any other just the first. Places whose
    // handle finds no unit add nothing.
    const uint32_t members = group.kind == 2 ? 4u : 1u;
    float hp = 0.0f;
    float speed = 0.0f;
    for (uint32_t i = 0; i < members; ++i) {
        if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[i])) {
            hp += unit->maxHp;
            speed += unit->speed;
        }
    }
    // The group moves at its members' mean speed; with no member, or members whose records give
    // no speed, it keeps the speed it has.
    if (group.memberCount != 0 && speed > 0.0f) group.speed = group.baseSpeed = speed / group.memberCount;
    // Both sums come from the units' maximum hit points, so a call puts the group's total back to
    // full whatever damage its units have taken.
    group.hpSum = hp;
    group.maxHpSum = hp;
    group.hpSumKnown = 1;
    // Two units stand side by side, square to the heading: the player's side turned right of
    // it, any other left; any other count faces the heading itself.
    constexpr float kArmyQuarterTurn = 1.57079633f;
    // For a two-unit player group, a heading of 0 gives about 1.57; a heading of 3.0 gives 4.57,
    // which wraps to about -1.71.
    group.formationYaw = group.memberCount == 2
                             ? varo::WrapAnglePi(group.yaw + ((group.side & kArmyGroupPlayer) != 0 ? kArmyQuarterTurn
                                                                                                  : -kArmyQuarterTurn))
                             : group.yaw;
}

void SetGroupTarget(ARMY_BTL_GROUP& group, const varo::TVector3& position, float yaw) {
    // Warp and move get the same point and heading, so no walk remains after the warp. The group's
    // own position and heading are left to the caller, and `formationYaw` loses any quarter turn
    // UpdateGroupTotals gave it.
    group.warpRequest[0] = group.warpRequest[1] = 1;
    group.warpPoint = position;
    group.warpYaw = yaw;
    group.movePoint = position;
    group.moveYaw = yaw;
    group.formationYaw = yaw;
}

bool PlacePlayer(CArmyBattleData& data) {
    const ARMY_BTL_GROUP& group = data.groups[0];
    const ARMY_BTL_SOLDIER* leader = group.handle != 0 ? GetArmySoldier(data, group.leaderSoldier) : nullptr;
    const ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
    CMapObjectManager* objects = chara != nullptr && chara->objHandle != 0 ? GetMapObjectManager() : nullptr;
    // The leader's soldier, its character and that character's field object must all exist. Until
    // they do, this returns false with nothing changed, so it can be called again later.
    if (objects == nullptr || objects->FindMapObjectByHandle(chara->objHandle) == nullptr) return false;
    // Copies: the warp writes the group's own position and heading.
    const varo::TVector3 at = group.position;
    const float yaw = group.yaw;
    RequestPlayerWarp(data, at, yaw, true);
    data.m_playerPlaced = 1;
    return true;
}

void RequestPlayerWarp(CArmyBattleData& data, const varo::TVector3& position, float yaw, bool now) {
    // There is one pending warp: a newer request overwrites an older one that has not been
    // applied. Without `now`, it waits in these fields for a call to ApplyPlayerWarp.
    data.m_warpPending = 1;
    data.m_warpPos = position;
    data.m_warpYaw = yaw;
    if (now) ApplyPlayerWarp(data, true);
}

bool ApplyPlayerWarp(CArmyBattleData& data, bool resettle) {
    using varo::operator""_h;
    const uint32_t object = GetArmyPlayerChara(data);
    CMapObjectManager* objects = object != 0 ? GetMapObjectManager() : nullptr;
    MapObject* figure = objects != nullptr ? objects->FindMapObjectByHandle(object) : nullptr;
    // Cleared before the figure is tested, so a request that finds no figure is dropped, not
    // retried.
    data.m_warpPending = 0;
    if (figure == nullptr) return false;
    const varo::TVector3 at = data.m_warpPos;
    const float yaw = data.m_warpYaw;
    figure->placedPosition = at;
    figure->placedYaw = yaw;
    figure->placed = 1;
    for (const uint32_t handle : data.m_playerUnit) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
        const ARMY_BTL_TROOP* troop = unit != nullptr ? GetArmyTroop(data, unit->group) : nullptr;
        if (troop == nullptr) continue;
        // This comes before the merge test, so units already with the player's group lose the
        // status too.
        EndStatusById(data.statuses, unit->statusRecord, "skill_rush_01"_h);
        // A unit out on its own (a rush, a build) comes back to the player's group with the player.
        if (troop->mergeTarget != 0) {
            // The unit's mode ends before it changes troop, and its merge request and command are
            // cleared last, so neither is left over once it is back.
            EndArmyUnitMode(data, *unit);
            MoveUnitToMergeTroop(data, *unit);
            unit->mergeRequest = 0;
            unit->unitCommand = 0;
        }
        // Its soldiers may be placed by warp again (round the player's new place).
        for (const uint32_t soldierHandle : unit->soldiers) {
            const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
            if (ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr)
                chara->warpDone = 0;
        }
    }
    ARMY_BTL_GROUP& group = data.groups[0];
    if (group.handle != 0) {
        // Position and heading are set here because SetGroupTarget fills only the targets; without
        // this the group would still be recorded at its old place.
        group.position = at;
        group.yaw = yaw;
        SetGroupTarget(group, at, yaw);
    }
    // Runs last, when the units are back and the group has its new place and targets.
    if (resettle) ResettlePlayerGroupAi(data.ai);
    return true;
}

}  // namespace vesk
