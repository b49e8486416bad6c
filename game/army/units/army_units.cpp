// The army unit and soldier tables: lookups, membership and the values derived from a unit (see
// army_units.h).
#include "game/army/units/army_units.h"
#include "game/army/units/army_unit_services.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_progress.h"
#include "game/army/army_rewards.h"
#include "game/army/army_statuses.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_common_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/save/access/chara_status_queries.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

// An inactive part gives null just like an index past the table, so callers need a single test.
const ARMY_SOLDIER_PART* GetSoldierPart(const ARMY_BTL_SOLDIER& soldier, uint32_t part) {
    return part < kArmySoldierPartSlots && soldier.parts[part].active != 0 ? &soldier.parts[part] : nullptr;
}

// Looks the soldier up by handle instead of reading `resolvedSoldiers`, so it does not depend on
// ResolveArmyUnitSoldiers having run.
ARMY_BTL_SOLDIER* GetUnitSoldier(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint32_t slot) {
    return slot < kArmyUnitSoldiers ? GetArmySoldier(data, unit.soldiers[slot]) : nullptr;
}

// Returns the slot whether or not a unit is in it; the caller must check `handle` for 0.
ARMY_BTL_UNIT* GetArmyUnitSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmyUnitSlots ? &data.unitTable.units[index] : nullptr;
}

// The whole record is overwritten, including the `mapActor` index, so a marker still on the map
// has to be removed with RemoveArmyUnitMapActor first.
void ResetArmyUnit(ARMY_BTL_UNIT& unit) {
    unit = ARMY_BTL_UNIT{};
}

ARMY_BTL_SOLDIER* GetArmySoldierSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmySoldierSlots ? &data.unitTable.soldiers[index] : nullptr;
}

// A defeated unit that is being revived still counts as standing; a handle that finds no unit does
// not.
bool IsArmyUnitStanding(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    return unit != nullptr && (unit->dead == 0 || unit->reviving != 0);
}

// Fills the first empty slot. A full unit is left unchanged without any report to the caller, and
// a soldier already listed is not looked for. `resolvedEpoch` is zeroed because the pointers in
// `resolvedSoldiers` were made before this soldier joined.
void AddUnitSoldier(ARMY_BTL_UNIT& unit, uint32_t soldier) {
    for (uint32_t& slot : unit.soldiers) {
        if (slot != 0) continue;
        slot = soldier;
        unit.resolvedEpoch = 0;
        return;
    }
}

// Turns the soldier handles of every unit slot, empty ones included, into direct pointers, and
// stamps each unit with the `linkEpoch` they were made under. AddUnitSoldier clears that stamp, so
// this has to run again after a soldier joins.
void ResolveArmyUnitSoldiers(CArmyBattleData& data) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        for (uint32_t k = 0; k < kArmyUnitSoldiers; ++k) unit.resolvedSoldiers[k] = GetArmySoldier(data, unit.soldiers[k]);
        unit.resolvedEpoch = data.unitTable.linkEpoch;
    }
}

// A percentage: 30 of 120 gives 25. A unit without maximum HP gives 0 instead of a division by
// zero. The result is not capped at 100.
float GetUnitHpRate(const ARMY_BTL_UNIT& unit) {
    return unit.maxHp != 0.0f ? unit.hp * 100.0f / unit.maxHp : 0.0f;
}

// HP in tenths, rounded up: 31 of 100 is 3.1 and gives 4, and 1 of 1000 still gives 1. Only a unit
// with no HP left, or without a maximum, gives 0.
uint8_t CalcSoldierSteps(const ARMY_BTL_UNIT& unit) {
    if (!(unit.hp > 0.0f) || unit.maxHp == 0.0f) return 0;
    const float steps = std::ceil(unit.hp * 10.0f / unit.maxHp);
    // Written as a negated test so that NaN ends here too, before the cast below.
    if (!(steps >= 1.0f)) return 1;
    return steps >= 10.0f ? 10 : static_cast<uint8_t>(steps);
}

namespace {
// A value derived from data, truncated toward zero; negatives and NaN give 0.
uint32_t ArmyTruncAtZero(float value) {
    if (!(value > 0.0f)) return 0;
    // As a float this limit is rounded to 4294967296, so every value too large for 32 bits is
    // capped before the conversion.
    return value >= 4294967295.0f ? 0xFFFFFFFFu : varo::TruncToU32(value);
}
}  // namespace

// With attack 100, defence 50, a factor of 2 and 300 maximum HP this gives 600. It uses the
// maximum and not the current HP, so damage does not lower it.
uint32_t CalcUnitWarPotential(const ARMY_BTL_UNIT& unit) {
    const float factor = GetArmyBattleGlobalParam().enemyMillitaryForceFactor;
    return ArmyTruncAtZero((unit.attack + unit.defence) * factor + unit.maxHp);
}

// Adds up the enemy's active gimmicks and the living enemy units reached through the groups. A
// unit that no group lists as a member is not counted, and without battle data the sum is 0.
uint32_t CalcArmyEnemyWarPotential() {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return 0;
    const float factor = GetArmyBattleGlobalParam().enemyMillitaryForceFactor;
    uint32_t sum = 0;
    const ARMY_BTL_GIMMICK_AREA& gimmicks = data->gimmicks;
    for (uint32_t i = 0; i < gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = gimmicks.records[i];
        if (g.handle == 0 || g.destroyed != 0 || (g.side & kArmyGimmickEnemyMask) == 0 || g.active == 0) continue;
        // The same formula as CalcUnitWarPotential. Each entry is truncated before it is added, so
        // two entries of 10.6 make 20 and not 21.
        sum += ArmyTruncAtZero((g.attack + g.defence) * factor + g.maxHp);
    }
    for (uint32_t i = 0; i < data->groupHighWater && i < kArmyGroupSlots; ++i) {
        const ARMY_BTL_GROUP& group = data->groups[i];
        if (group.handle == 0 || group.destroyed != 0) continue;
        // Only a group of kind 2 has four member places to look at; for other kinds just the first
        // is read.
        const uint32_t members = group.kind == 2 ? 4 : 1;
        for (uint32_t m = 0; m < members; ++m) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group.members[m]);
            // The side is read from the unit itself, not from its group.
            if (unit == nullptr || unit->dead != 0 || (unit->sideFlags & kArmySideEnemy) == 0) continue;
            sum += CalcUnitWarPotential(*unit);
        }
    }
    return sum;
}

namespace {

// A missing root, a missing table and one that is still loading all give null, so callers need one
// test and treat the data as absent.
template <class Table>
const Table* ArmyUnitLoadedTable(GameDataSlot slot) {
    GameDataRoot* root = GetGameDataRoot();
    const Table* table = root != nullptr ? root->GetTable<Table>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The first free unit slot at or after `start`; kArmyUnitSlots when none.
uint32_t FindFreeArmyUnitSlot(const CArmyBattleData& data, uint32_t start) {
    for (uint32_t slot = start; slot < kArmyUnitSlots; ++slot) {
        if (data.unitTable.units[slot].handle == 0) return slot;
    }
    return kArmyUnitSlots;
}

// The unit's skill is its command: a unit whose command has a record has one. Its menu command of
// the same id gives the picture and the military force it costs; its recast is the command's,
// over from the start.
void SetUpArmyUnitSkill(ARMY_BTL_UNIT& unit, const GDSArmyBattleMenuCmdData* menuCommands) {
    // `cmdId` stays set even when its record was not found; `skill` at 0 is what says the unit has
    // no skill. `cmdRecord` must be filled in before this runs.
    unit.skill = unit.cmdRecord != nullptr ? unit.cmdId : 0;
    unit.skillState = ARMY_UNIT_SKILL_STATE{};
    if (unit.skill == 0) return;
    const ArmyBattleMenuCmdRecord* menu = menuCommands != nullptr ? menuCommands->FindMenuCommand(unit.cmdId) : nullptr;
    // Without a menu command the picture and cost keep their cleared values, while the recast is
    // still taken from the command record.
    if (menu != nullptr) {
        unit.skillState.iconId = menu->fourthHash;
        unit.skillState.powerCost = menu->value;
    }
    const float recast = ArmyCmdRecastTime(*unit.cmdRecord);
    // The comparison turns a negative or NaN recast into 0.
    unit.skillState.recastTotal = recast > 0.0f ? recast : 0.0f;
}

// The unit's marker on the map: the old one removed, a new one for any leader but the empty
// character.
void PlaceArmyUnitMapActor(ARMY_BTL_UNIT& unit) {
    // Runs before any early return, so a unit never holds two markers, and one whose leader is the
    // empty character ends up with none.
    RemoveArmyUnitMapActor(unit);
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr) return;
    if (unit.leaderCharaId == varo::ConstCrc32("cb00000")) return;
    int32_t index = -1;
    // `mapActor` is written only after the add succeeded; on failure it stays at -1, which
    // RemoveArmyUnitMapActor reads as no marker.
    if (!actors->AddActor(&index, 7) || index < 0) return;
    const float position[3] = {unit.position.x, unit.position.y, unit.position.z};
    varo::MapActorProbe probe;
    probe.rayLength = 3.0f;
    probe.groupMask = 257;
    actors->SetActorPosition(index, position, &probe);
    unit.mapActor = index;
}

// The troop learns of its new unit: whether it has a solo unit (and so does its generation
// entry), and its leader character when it has none yet.
void TellTroopOfArmyUnit(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint8_t infoSolo) {
    ARMY_BTL_TROOP* troop = GetArmyTroop(data, unit.group);
    if (troop == nullptr) return;
    // Or-ed in, so one solo unit marks the troop for good and later units cannot clear it.
    troop->hasSoloUnit |= static_cast<uint8_t>(IsSoloUnit(unit) || infoSolo != 0 ? 1 : 0);
    if (troop->hasSoloUnit != 0 && data.generations.created != 0) {
        // Every entry with the troop's generation key is marked, whereas the leader below goes to
        // the single entry found by `groupId`.
        for (ARMY_BTL_GENERATE_INFO& entry : data.generations.list) {
            if (entry.key == troop->generateKey) entry.hasSoloUnit = 1;
        }
    }
    // The first unit with a nonzero leader character decides; units added later leave it as it is.
    if (troop->leaderCharaId == 0) {
        troop->leaderCharaId = unit.leaderCharaId;
        if (ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, troop->groupId)) entry->charaId = unit.leaderCharaId;
    }
}

}  // namespace

// The -1 test makes a second call do nothing. The index is forgotten even when there is no map
// controller to remove the actor from.
void RemoveArmyUnitMapActor(ARMY_BTL_UNIT& unit) {
    if (unit.mapActor == -1) return;
    if (varo::IMapActorController* actors = varo::GetMapActorController()) actors->RemoveActor(unit.mapActor);
    unit.mapActor = -1;
}

// Each cue is the hash of the base name, an underscore and a number padded to four digits. For a
// base name and id of "nc00030" the first number is 170, so the text is "nc00030_0170" and its
// hash goes to `kArmyVoiceHurt1`. The id alone chooses the number table; the name only supplies
// the text.
void MakeArmyUnitVoices(const char* baseName, uint32_t baseId, uint32_t (&voices)[kArmyUnitVoiceCount]) {
    // Numbers in the order hurt 1, hurt 2, defeat, recovery, request kinds 0-2.
    static constexpr uint16_t kCommon[kArmyUnitVoiceCount] = {40, 50, 60, 70, 80, 90, 100};
    static constexpr uint16_t kNc30[kArmyUnitVoiceCount] = {170, 180, 190, 200, 210, 220, 230};
    static constexpr uint16_t kNc50[kArmyUnitVoiceCount] = {220, 230, 240, 250, 260, 270, 280};
    const uint16_t* numbers = baseId == varo::ConstCrc32("nc00030") ? kNc30 : baseId == varo::ConstCrc32("nc00050") ? kNc50 : kCommon;
    // The unit keeps them as recovery, hurt 1, hurt 2, defeat, then the request voices.
    static constexpr uint8_t kOrder[kArmyUnitVoiceCount] = {kArmyVoiceHurt1, kArmyVoiceHurt2, kArmyVoiceDefeat,
                                                            kArmyVoiceRecovery, kArmyVoiceRequest0,
                                                            kArmyVoiceRequest0 + 1, kArmyVoiceRequest0 + 2};
    for (uint32_t i = 0; i < kArmyUnitVoiceCount; ++i) {
        char text[96];
        // A name too long for the buffer is cut, still terminated, and the shortened text is what
        // gets hashed. A null name leaves just the underscore and number.
        std::snprintf(text, sizeof(text), "%s_%04u", baseName != nullptr ? baseName : "", numbers[i]);
        voices[kOrder[i]] = varo::HashName(text);
    }
}

// Returns 0, with no table changed, when the setup has no army info or no slot is free. Missing
// character parameters do not stop the creation: the unit is made without HP, attack or defence.
// The steps depend on each other, as the identity, side and command fields set first are read by
// the skill, stats, status, area and sensor steps after them.
uint32_t CreateArmyUnit(CArmyBattleData& data, const ARMY_BTL_UNIT_SETUP& setup) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    const ArmyUnitInfo* info = setup.armyInfo;
    if (info == nullptr) return 0;
    // Slots 0-7 are kept for the player's own units.
    const uint32_t start = (setup.sideFlags & 0x1u) != 0 || setup.lowSlots != 0 ? 0 : 8;
    const uint32_t slot = FindFreeArmyUnitSlot(data, start);
    if (slot == kArmyUnitSlots) return 0;
    ARMY_BTL_UNIT& unit = data.unitTable.units[slot];
    // Has to come before the handle and the other fields are written, since it wipes the whole
    // record.
    ResetArmyUnit(unit);
    // The handle carries a generation number besides the slot, so it names this use of the slot
    // and not just the place in the table.
    unit.handle = ArmySlotHandle::Make(NextArmyGeneration(data.unitTable.unitGeneration), slot).value;
    unit.missionId = setup.unitId;
    unit.sideFlags = unit.startSide = setup.sideFlags;
    unit.group = setup.troop;
    unit.orderIndex = setup.orderIndex;
    unit.playerSlot = setup.orderIndex;
    unit.charaParamId = setup.charaParamId;
    unit.leaderCharaId = setup.leaderCharaId;
    unit.value = setup.value;
    unit.fixedLevel = setup.fixedLevel;
    unit.solo = info->solo;
    unit.speed = info->speed > 0.0f ? info->speed : 0.0f;
    unit.type = info->unitType;
    unit.soldierCharaId = info->soldierCharaId;
    unit.cmdId = info->cmdId;
    unit.hasArmyInfo = 1;
    unit.expRate = info->expRate;
    unit.goldBase = info->goldBase;
    unit.dropItem = info->dropItem;
    unit.dropRate = info->dropRate;
    const auto* cmds = ArmyUnitLoadedTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    // Looked up before SetUpArmyUnitSkill, which decides from this record whether the unit has a
    // skill.
    unit.cmdRecord = cmds != nullptr && info->cmdId != 0 ? cmds->FindArmyBattleCmdRecord(info->cmdId) : nullptr;
    SetUpArmyUnitSkill(unit, ArmyUnitLoadedTable<GDSArmyBattleMenuCmdData>(GameDataSlot::ArmyBattleMenuCmdConfig));
    // Kept within 1 to 99, the span ArmyLevelValue interpolates over: 0 becomes 1 and 120 becomes
    // 99.
    unit.baseLevel = setup.level == 0 ? 1 : (setup.level > 99 ? 99 : setup.level);
    unit.level = unit.baseLevel;

    const auto* params = ArmyUnitLoadedTable<GDSCharaParam>(GameDataSlot::CharaParam);
    const CHARA_PARAM_INFO* param = params != nullptr ? params->FindById(setup.charaParamId) : nullptr;
    const auto* armyTable = ArmyUnitLoadedTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
    const BattleParamRecord* armyChara = nullptr;
    if (armyTable != nullptr) {
        armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kArmy, setup.charaParamId);
        // The enemy list is searched only when the army list does not have the character.
        if (armyChara == nullptr) armyChara = armyTable->FindArmyChara(GDSArmyBattleCharaParam::kEnemy, setup.charaParamId);
    }
    if (param != nullptr && armyChara != nullptr && setup.armyParams != nullptr) {
        const auto* bases = ArmyUnitLoadedTable<GDSCharaBase>(GameDataSlot::CharaBase);
        unit.charaBase = bases != nullptr ? bases->FindById(param->charaBaseId) : nullptr;
        unit.armyChara = armyChara;
        unit.armyParams = *setup.armyParams;
        unit.hasArmyParams = 1;
        float hp = setup.armyParams->hp;
        const CharaListEntry* party =
            setup.partyCharaStatus != 0 ? GetCharaStatus(CharaHandle{setup.partyCharaStatus}) : nullptr;
        if (party != nullptr && party->status != nullptr) {
            unit.charaStatus = setup.partyCharaStatus;
            unit.partyCharaId = party->status->param_id_crc;
            // A party member enters with its current HP, and that also becomes its maximum here:
            // 350 HP left means a unit with a maximum of 350.
            hp = static_cast<float>(party->status->nowHp);
        }
        // HP given by the setup wins over both the parameters and the party member. The cap comes
        // last so that it holds for whichever source was used.
        if (setup.hp > 0.0f) hp = setup.hp;
        if (hp > kArmyUnitHpCap && !IsSoloUnit(unit)) hp = kArmyUnitHpCap;
        // `baseHp` keeps the starting value apart from `maxHp`, so CalcArmyUnitStats can work out
        // a raised maximum from it again without the raises adding up.
        unit.hp = unit.maxHp = unit.baseHp = hp;
        unit.idle = 1;
        // Needs `charaStatus`, `baseHp` and `armyParams` in place. It may change a party unit's
        // HP, so the soldier steps are worked out after it.
        CalcArmyUnitStats(data, unit);
        unit.soldierSteps = IsSoloUnit(unit) ? 1 : CalcSoldierSteps(unit);
    }

    const auto* passives = ArmyUnitLoadedTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    const uint32_t passiveId = unit.hasArmyParams != 0 ? unit.armyParams.passiveSkill : 0;
    unit.passive = passives != nullptr && passiveId != 0 ? passives->FindArmyBattlePassiveSkillRecord(passiveId) : nullptr;
    unit.statusRecord = CreateUnitStatus(data.statuses, unit.handle);
    // Both bits of 0x90 are part of the 0x98 that IsSoloUnit tests, so a unit given an HP bar here
    // is always a solo one.
    if ((unit.sideFlags & 0x90u) != 0) AddArmyUnitHpBar(unit.handle);
    AddArmySoldierIcon(unit.handle);

    if (unit.charaBase != nullptr) {
        const auto* common = ArmyUnitLoadedTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
        const ArmyCharaVoiceRecord* voice =
            common != nullptr ? common->FindArmyCharaVoice(unit.charaBase->charaId) : nullptr;
        unit.voiceBank = voice != nullptr ? voice->v2 : 0u;
        MakeArmyUnitVoices(unit.charaBase->nameString, unit.charaBase->charaId, unit.voices);
    }

    // Relies on the command record and player slot stored above.
    RegisterArmyUnitArea(data, unit);
    if (!IsSoloUnit(unit) && cmds != nullptr) {
        // The words are taken in the order 1, 0, 2, so the first command slot holds word 1. Solo
        // units get no type commands.
        const uint32_t ids[3] = {cmds->GetUnitTypeCmdWord1(unit.type), cmds->GetUnitTypeCmdWord0(unit.type),
                                 cmds->GetUnitTypeCmdWord2(unit.type)};
        for (uint32_t i = 0; i < 3; ++i) {
            unit.cmdSlots[i].cmdId = ids[i];
            unit.cmdSlots[i].record = ids[i] != 0 ? cmds->FindArmyBattleCmdRecord(ids[i]) : nullptr;
        }
    }
    TellTroopOfArmyUnit(data, unit, info->solo);
    PlaceArmyUnitMapActor(unit);
    RegisterArmyUnitBodyCol(data, unit);
    uint8_t typeKind = 0;
    float typeShape[4] = {};
    unit.typeReach =
        cmds != nullptr && cmds->GetUnitTypeCmdShape(unit.type, 0, &typeKind, typeShape) ? typeShape[0] : 0.0f;
    return unit.handle;
}

// CreateArmyUnit sets `charaStatus` only after the party member was found, so a setup handle that
// leads nowhere gives an ordinary unit.
bool IsPartyUnit(const ARMY_BTL_UNIT& unit) {
    return unit.charaStatus != 0;
}

// Solo by its army info or by its side bits. A solo unit is exempt from the HP cap, has a single
// soldier step and gets no type commands. 0x80 and 0x10 are both in the mask, so exchanging one
// for the other keeps the unit solo.
bool IsSoloUnit(const ARMY_BTL_UNIT& unit) {
    return unit.solo != 0 || (unit.sideFlags & 0x98u) != 0;
}

// A straight line from the level 1 value to the level 99 value, cut to a whole number. From 100 to
// 590 the step is about 5, so level 11 comes to about 150. The level should be at least 1, as 0
// would fall a step below `value1`.
uint32_t ArmyLevelValue(int32_t value1, int32_t value99, uint8_t level) {
    // The order of the single-precision steps is kept: a level-99 unit may fall one short.
    const float k = 1.0f / 98.0f;
    const float step = static_cast<float>(value99 - value1) * k;
    const float value = step * static_cast<float>(static_cast<int32_t>(level) - 1) + static_cast<float>(value1);
    return ArmyTruncAtZero(value);
}

void CalcArmyUnitStats(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    // Starting from `baseLevel` each time keeps repeated calls from building on a level that was
    // already adjusted.
    unit.level = unit.baseLevel;
    const bool party = IsPartyUnit(unit);
    // Party units and units with a fixed level keep their own level; the others take the one the
    // mission gives.
    if (!party && unit.fixedLevel == 0) unit.level = GetArmyMissionLevel(unit.level);
    if (party) {
        // During the briefing bonus the maximum is raised by a percentage: 400 base HP with a
        // `briefingHp` of 20 gives 120 * 400 * 0.01, or 480.
        unit.maxHp = data.m_briefingHp != 0
                         ? (GetArmyBattleGlobalParam().briefingHp + 100.0f) * unit.baseHp * 0.01f
                         : unit.baseHp;
        // Every call fills a party unit's HP up to its maximum, so calling this for a damaged one
        // undoes the damage. Other units keep their HP.
        unit.hp = unit.maxHp;
        // The party character's attack and defence, each at least 1; the level stays the one
        // worked out above.
        const uint8_t level = unit.level;
        SetUnitStatsFromParty(unit);
        unit.level = level;
        return;
    }
    if (unit.hasArmyParams == 0) return;
    unit.attack = static_cast<float>(ArmyLevelValue(unit.armyParams.attack1, unit.armyParams.attack99, unit.level));
    unit.defence = static_cast<float>(ArmyLevelValue(unit.armyParams.defence1, unit.armyParams.defence99, unit.level));
}

// A unit holds one request at a time. A pending kind 0 cannot be displaced by another kind, while
// any other pending kind gives way to the newest: with 0 waiting, a request for 2 is dropped, but
// with 1 waiting it becomes 2.
void RequestUnitVoice(ARMY_BTL_UNIT& unit, uint8_t kind) {
    if (unit.voiceRequest == 0 || unit.voiceKind != 0 || kind == 0) {
        unit.voiceRequest = 1;
        unit.voiceKind = kind;
    }
}

// A slot out of range or without a cue plays nothing. A unit without a voice bank plays its cue as
// a plain army sound.
void PlayArmyUnitVoice(const ARMY_BTL_UNIT& unit, uint32_t slot) {
    const uint32_t cue = slot < kArmyUnitVoiceCount ? unit.voices[slot] : 0u;
    if (cue == 0) return;
    if (unit.voiceBank == 0) {
        PlayArmySound(cue);
        return;
    }
    PlayGameSoundInBank(GetGameSoundManager(), nullptr, cue, unit.voiceBank, nullptr);
}

// Plays what RequestUnitVoice left on each living unit and clears it, so a request sounds once. A
// kind of 3 or more is cleared without a sound, and a dead unit's request stays where it is.
void PlayUnitVoices(CArmyBattleData& data) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || unit.dead != 0 || unit.voiceRequest == 0) continue;
        if (unit.voiceKind < 3) PlayArmyUnitVoice(unit, kArmyVoiceRequest0 + unit.voiceKind);
        unit.voiceRequest = 0;
    }
}

// Both ids must match, so the same unit id kept for another troop is a different entry.
ARMY_BTL_KEPT_UNIT* FindKeptUnit(CArmyBattleData& data, uint32_t troopId, uint32_t unitId) {
    for (ARMY_BTL_KEPT_UNIT& entry : data.unitTable.kept) {
        if (entry.troopId == troopId && entry.unitId == unitId) return &entry;
    }
    return nullptr;
}

// Free entries hold 0 in `unit`, so a key of 0 would return a free entry and not null; ask with a
// real key.
ARMY_BTL_PENDING_UNIT* FindPendingUnit(CArmyBattleData& data, uint32_t key) {
    for (ARMY_BTL_PENDING_UNIT& entry : data.unitTable.pendingUnits) {
        if (entry.unit == key) return &entry;
    }
    return nullptr;
}

ARMY_BTL_PENDING_UNIT* GetPendingUnitSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmyPendingUnitCount ? &data.unitTable.pendingUnits[index] : nullptr;
}

// Refuses an entry whose `unit` is 0, because that value marks a free slot and the next add would
// overwrite it. Also false when the table is full. The key is not checked for duplicates;
// FindPendingUnit returns the one in the lower slot.
bool AddPendingUnit(CArmyBattleData& data, const ARMY_BTL_PENDING_UNIT& entry) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    if (entry.unit == 0) return false;
    for (ARMY_BTL_PENDING_UNIT& slot : data.unitTable.pendingUnits) {
        if (slot.unit != 0) continue;
        slot = entry;
        return true;
    }
    return false;
}

}  // namespace vesk
