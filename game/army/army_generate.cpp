// The generation list of an army battle (see army_generate.h).
#include "game/army/army_generate.h"

#include <cmath>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_progress.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_player_units.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_units.h"
#include "game/army/units/army_unit_services.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace {
using varo::operator""_h;
constexpr uint16_t kArmyGenerateRandomChannel = 8;
constexpr uint32_t kArmyTroopMembers = 4;
constexpr uint8_t kArmyTalkGenerationEnd = 201;
constexpr uint8_t kArmyTalkGenerationAnnounce = 215;
constexpr uint8_t kArmyRowAtOnce = 0;
constexpr uint8_t kArmyRowSpawner = 1;
constexpr uint8_t kArmyRowWaits = 2;
// The character who leads the player's own group.
constexpr uint32_t kArmyPlayerLeaderCharaId = "cp00010"_h;
// The AI configuration the player's own group is made with.
constexpr uint32_t kArmyPlayerAiConfigId = "army_ai_in_fighter_01"_h;
// The giant's character.
constexpr uint32_t kArmyGiantCharaId = "cb00000"_h;

const GDSArmyBattleMissionEnemyInfo* GenerateTable() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig)
                        : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The row's variant: the only one, the first while the mission fixes its first play and has not
// been cleared, else the one the weighted draw lands in; null when none.
const ArmyGenerateGroup* PickArmyVariant(const ArmyGenerateRecord& row) {
    if (row.groups == nullptr || row.groupCount == 0) return nullptr;
    if (row.groupCount == 1) return &row.groups[0];
    const ArmyBattleMissionRecord* mission = GetArmyCurrentMission();
    if (mission != nullptr && ArmyMissionFirstPlayFixed(*mission) != 0 &&
        !IsArmyMissionCleared(GetArmyBattleManager().m_missionId))
        return &row.groups[0];
    if (row.weightTotal == 0) return nullptr;  // a draw below 0 lands nowhere
    const uint32_t r = varo::NextInt(kArmyGenerateRandomChannel, row.weightTotal);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < row.groupCount; ++i) {
        if (r >= sum && r < sum + row.groups[i].weight) return &row.groups[i];
        sum += row.groups[i].weight;
    }
    return nullptr;
}

void RefreshArmyGenerateSummary(CArmyBattleData& data) {
    data.generationSummary[0] = data.generationSummary[1] = 0;
    if (data.generations.created == 0) return;
    for (const ARMY_BTL_GENERATE_INFO& entry : data.generations.list) {
        if (entry.state < kArmyGenerateIdle || entry.state > kArmyGenerateDone) continue;
        if ((entry.side & kArmySideMaskEnemy) != 0) data.generationSummary[0] = 1;
        if ((entry.side & kArmySideMaskSpecial) != 0) data.generationSummary[1] = 1;
    }
}

// An entry used up: an enemy force counts as defeated, the mission is told (kind 203, else a
// talk line), its groups report the force as removed.
void EndArmyGenerate(CArmyBattleData& data, const ARMY_BTL_GENERATE_INFO& entry) {
    // An enemy force at its end is one more defeated in the play data's lifetime count.
    if ((entry.side & kArmySideMaskEnemy) != 0) {
        if (GameDataTableSet* save = GetGameDataContainer())
            CPlayData::AddCappedCount(save->playData.m_Permanent.m_killEnemyArmyNum, 1);
    }
    CScnGameWorld* world = GetScnGameWorld();
    const bool taken = world != nullptr && QueueTriggerCommand(*world, kArmyTriggerGenerationUsedUp, entry.genId, 0);
    if (!taken) {
        PlayArmyTalk(kArmyTalkGenerationEnd, entry.genId, 0, 0);
        if (entry.announce != 0) PlayArmyTalk(kArmyTalkGenerationAnnounce, entry.genId, entry.charaId, entry.charaId);
    }
    ReportArmyGroupMemberRemoved(data, entry.genId);
}

// A group of the generation (below the high-water mark) with a member unit still standing.
bool HasArmyActiveGroupOfGeneration(CArmyBattleData& data, uint32_t genId) {
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.generationId != genId) continue;
        for (const uint32_t member : group.members) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, member);
            if (unit != nullptr && unit->dead == 0) return true;
        }
    }
    return false;
}

uint32_t CountArmyGroupsOfEntry(CArmyBattleData& data, uint32_t key) {
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot)
        count += data.groups[slot].handle != 0 && data.groups[slot].generateKey == key ? 1u : 0u;
    return count;
}

// One generation of the entry: a group built from its direct request or its row's variant.
void GenerateFromEntry(CArmyBattleData& data, ARMY_BTL_GENERATE_INFO& entry) {
    entry.generated = 1;
    ARMY_BTL_GENERATE_REQUEST request;
    request.entryKey = entry.key;
    request.genId = entry.genId;
    request.value = entry.value;
    request.flags = entry.side;
    if (entry.directUnitId != 0) {
        request.unitId = entry.directUnitId;
        request.position = {entry.directPosition[0], entry.directPosition[1], entry.directPosition[2]};
        request.yaw = entry.directYaw;
        request.summon = 1;
        request.aiName = entry.directWord0;
    } else {
        const GDSArmyBattleMissionEnemyInfo* table = GenerateTable();
        const ArmyGenerateRecord* row = table != nullptr ? table->FindMissionGenerate(entry.genId) : nullptr;
        const ArmyGenerateGroup* variant = row != nullptr ? PickArmyVariant(*row) : nullptr;
        if (variant == nullptr) {
            entry.state = kArmyGenerateUsedUp;
            return;
        }
        request.variant = variant;
        // The variant's name names its AI configuration (and the path of the same name).
        request.aiName = variant->pathName != nullptr && variant->pathName[0] != '\0'
                             ? varo::CalcNameHash(variant->pathName)
                             : 0u;
        request.position = {variant->position[0], variant->position[1], variant->position[2]};
        request.yaw = variant->angle6;
        // A base's troops march out of its gate: ahead of the base by 7 for a character-led troop,
        // 5 for any other, facing the way the base faces.
        const ARMY_BTL_GIMMICK* base = row->v5 == kArmyRowSpawner ? GetArmyGimmick(data.gimmicks, entry.owner) : nullptr;
        if (base != nullptr && base->kind == kArmyGimmickBase) {
            const ArmyGroupRecord* troop = table->FindMissionGroup(variant->troopId);
            const float ahead = troop != nullptr && troop->kind == 2 ? 7.0f : 5.0f;
            request.position = {base->position.x + std::sin(base->rotation) * ahead, base->position.y,
                                base->position.z + std::cos(base->rotation) * ahead};
            request.yaw = base->rotation;
        }
        request.marker = entry.respawnFlag;
    }
    const uint32_t groupsBefore = CountArmyGroupsOfEntry(data, entry.key);
    if (!GenerateArmyGroup(data, request) && CountArmyGroupsOfEntry(data, entry.key) == groupsBefore) {
        // Nothing came and nothing will be lost later: an entry without a spawner is used up. A
        // group built in part stands on the field and counts as generated, so its loss ends the
        // entry as any other's does.
        entry.state = entry.owner == 0 ? kArmyGenerateUsedUp : kArmyGenerateDone;
        return;
    }
    ++entry.alive;
    ++entry.total;
    entry.state = kArmyGenerateDone;
}

// The troop record a request names through its variant; null for a direct request or a record
// the table does not have.
const ArmyGroupRecord* ArmyRequestTroop(const ARMY_BTL_GENERATE_REQUEST& request) {
    const GDSArmyBattleMissionEnemyInfo* table = request.variant != nullptr ? GenerateTable() : nullptr;
    return table != nullptr ? table->FindMissionGroup(request.variant->troopId) : nullptr;
}

// A troop record a group can be built from: it has members, and a single-unit troop (kind 1) has
// only one.
bool IsArmyTroopBuildable(const ArmyGroupRecord& troop) {
    if (troop.data == nullptr || troop.dataCount == 0) return false;
    return troop.kind != 1 || troop.dataCount == 1;
}

// One member of a generated group: its unit (a kept unit of the same generation and id comes back
// with its hit points and statuses), its soldiers and their figures, and its place in the group.
// False when the build must end: no unit slot, or a soldier or figure that could not be made.
bool AddGeneratedArmyUnit(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ARMY_MEMBER_UNIT& member, bool summon,
                          bool loadScript) {
    ARMY_BTL_UNIT* unit = CreateArmyMemberUnit(data, group, member);
    if (unit == nullptr) return false;
    // A base without a name has no script ("army_.lua.bin" is no file): it takes no slot.
    if (loadScript && unit->charaBase != nullptr && unit->charaBase->nameString != nullptr &&
        unit->charaBase->nameString[0] != '\0') {
        char path[255];
        const int32_t length = std::snprintf(path, sizeof path, "common/script/lua/army_battle/army_%s.lua.bin",
                                             unit->charaBase->nameString);
        if (length > 0 && static_cast<uint32_t>(length) < sizeof path)
            CreateArmyScript(data.scripts, &unit->scriptSlot, path, static_cast<uint32_t>(length));
    }
    if (ARMY_BTL_KEPT_UNIT* kept = member.unitId != 0 ? FindKeptUnit(data, group.groupId, member.unitId) : nullptr) {
        unit->hp = kept->hp;
        const uint8_t steps = CalcSoldierSteps(*unit);
        unit->soldierSteps = steps == 0 ? 1 : steps;
        if (ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(data.statuses, kept->statusRecord)) {
            // The kept record goes on with the new unit, its timers running again.
            if (ARMY_BTL_UNIT_STATUS* fresh = GetUnitStatus(data.statuses, unit->statusRecord))
                ClearUnitStatus(data.statuses, *fresh);
            record->owner = unit->handle;
            unit->statusRecord = kept->statusRecord;
            PauseUnitStatusTimers(data.statuses, unit->statusRecord, false);
        }
        *kept = ARMY_BTL_KEPT_UNIT{};
    }
    const bool made = CreateArmyUnitSoldiers(data, group, *unit, unit->soldierSteps, summon ? "召喚"_h : 0u);
    // A unit whose soldiers came only in part still stands with them.
    AddTroopUnit(group, unit->handle);
    return made;
}

// The leader of a character-led group: a soldier of no unit, played by a figure of `figureId` at
// the group's place. The group and its generation entry take `charaId`; false, with nothing left
// behind, when the soldier or its figure could not be made.
bool CreateArmyGroupLeaderSoldier(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint32_t charaId, uint32_t figureId,
                                  uint32_t entryKey) {
    ARMY_BTL_SOLDIER_SETUP setup;
    setup.troop = group.handle;
    setup.sideFlags = group.side;
    setup.leader = 1;
    ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, CreateArmySoldier(data, setup));
    if (soldier == nullptr) return false;
    ARMY_CHARA_CREATE_INFO figure;
    figure.charaId = figureId;
    figure.flags = group.side;
    figure.position[0] = group.position.x;
    figure.position[1] = group.position.y;
    figure.position[2] = group.position.z;
    figure.yaw = group.yaw;
    figure.owner = soldier->handle;
    soldier->chara = CreateArmyChara(data, nullptr, figure);
    if (soldier->chara == 0) {
        ReleaseArmySoldier(data, *soldier);
        return false;
    }
    group.leaderSoldier = soldier->handle;
    group.leaderCharaId = charaId;
    ARMY_BTL_GENERATE_INFO* entry =
        entryKey != 0 && data.generations.created != 0 ? data.generations.list.FindByKey(entryKey) : nullptr;
    if (entry != nullptr) entry->charaId = charaId;
    return true;
}

// The giant's group stands where it was built and reaches further with its hit collisions; its
// unit's soldiers are hit as the giant itself once the group has no other unit.
void MarkArmyGiant(CArmyBattleData& data, ARMY_BTL_GROUP& group, const varo::TVector3& at) {
    group.giant = 1;
    group.hitColRange = GetArmyBattleGlobalParam().golaExpandHitColRange;
    group.position = at;
    group.homePoint = at;
    if (ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[group.memberCount - 1])) {
        for (const uint32_t handle : unit->soldiers) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle)) soldier->giant = 1;
        }
    }
}

// A group given up while it is built was never counted on its generation entry (the entry counts
// it once the build answers): it leaves without being counted off.
void ReleaseUnbuiltArmyGroup(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    group.generateKey = 0;
    ReleaseArmyTroop(data, group);
}

}  // namespace

uint32_t ArmyGenerateSideBit(uint8_t kind) {
    switch (kind) {
        case 1: return 0x04;
        case 2: return 0x08;
        case 3: return 0x02;
        case 4: return 0x10;
        default: return 0;
    }
}

bool AddArmyGenerate(CArmyBattleData& data, const ARMY_GENERATE_ADD& add) {
    if (add.row == nullptr && (add.unitId == 0 || add.id == 0)) return false;
    ARMY_BTL_GENERATE_INFO* entry = data.generations.Add();
    if (entry == nullptr) return false;
    const uint32_t key = entry->key;
    *entry = ARMY_BTL_GENERATE_INFO{};
    entry->key = key;
    entry->side = add.side;
    if (const ArmyGenerateRecord* row = add.row) {
        entry->genId = row->id;
        entry->limit = row->v5 == kArmyRowSpawner ? static_cast<int8_t>(row->v6) : 1;
        entry->interval = row->v4;
        entry->maxAlive = row->v7 != 0 ? row->v7 : 1;
        entry->state = kArmyGenerateNow;
        if (row->v5 == kArmyRowWaits) entry->state = kArmyGenerateIdle;
        // A spawner row belongs to the gimmick it names; one not active yet starts the row on its
        // timer, which runs once the gimmick is active. Without the gimmick the row generates as
        // an ordinary one.
        if (row->v5 == kArmyRowSpawner) {
            if (const ARMY_BTL_GIMMICK* owner = FindArmyGimmick(data.gimmicks, row->v3)) {
                entry->owner = owner->handle;
                if (owner->active == 0) entry->state = kArmyGenerateTimer;
            }
        }
    } else {
        entry->genId = add.id;
        entry->state = kArmyGenerateNow;
        entry->limit = 1;
        entry->maxAlive = 1;
        entry->directUnitId = add.unitId;
        entry->directPosition[0] = add.position.x;
        entry->directPosition[1] = add.position.y;
        entry->directPosition[2] = add.position.z;
        entry->directYaw = add.yaw;
        entry->directWord0 = add.words[0];
        entry->directWord1 = add.words[1];
        entry->ownerUnit = add.ownerUnit;
    }
    RefreshArmyGenerateSummary(data);
    return true;
}

ARMY_BTL_GENERATE_INFO* FindArmyGenerate(CArmyBattleData& data, uint32_t genId) {
    if (data.generations.created == 0 || genId == 0) return nullptr;
    for (ARMY_BTL_GENERATE_INFO& entry : data.generations.list) {
        if (entry.genId == genId) return &entry;
    }
    return nullptr;
}

bool IsArmyGenerateDone(CArmyBattleData& data, uint32_t genId) {
    const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, genId);
    return entry != nullptr && entry->state != kArmyGenerateIdle && entry->state != kArmyGenerateTimer;
}

void SetArmyGenerateAnnounce(CArmyBattleData& data, uint32_t entryKey) {
    ARMY_BTL_GENERATE_INFO* entry =
        entryKey != 0 && data.generations.created != 0 ? data.generations.list.FindByKey(entryKey) : nullptr;
    if (entry != nullptr) entry->announce = 1;
}

void OnArmyGroupLost(CArmyBattleData& data, uint32_t entryKey, bool backToIdle) {
    if (entryKey == 0 || data.generations.created == 0) return;
    ARMY_BTL_GENERATE_INFO* entry = data.generations.list.FindByKey(entryKey);
    if (entry == nullptr) return;
    if (entry->alive != 0) --entry->alive;
    if ((entry->limit > 0 && entry->total >= entry->limit) || entry->owner == 0)
        entry->state = backToIdle ? kArmyGenerateIdle : kArmyGenerateUsedUp;
}

void OnArmyGimmickLost(CArmyBattleData& data, uint32_t gimmickId) {
    if (data.generations.created == 0 || gimmickId == 0) return;
    bool ended = false;
    for (ARMY_BTL_GENERATE_INFO& entry : data.generations.list) {
        if (entry.owner == 0) continue;
        const ARMY_BTL_GIMMICK* owner = GetArmyGimmick(data.gimmicks, entry.owner);
        if (owner == nullptr || owner->id != gimmickId) continue;
        entry.owner = 0;
        if (entry.state != kArmyGenerateIdle && entry.state != kArmyGenerateTimer && entry.state != kArmyGenerateDone)
            continue;
        if (HasArmyActiveGroupOfGeneration(data, entry.genId)) continue;
        // Nothing of it is left on the field and nothing more will come: the next frame of the
        // list ends it (and reports it removed); its mission groups hear now that it is beaten.
        entry.state = kArmyGenerateUsedUp;
        ReportArmyGroupMemberBeaten(data, entry.genId);
        ended = true;
    }
    if (!ended) return;
    RefreshArmyGenerateSummary(data);
    CheckArmyFieldTriggers(data);
}

bool StartArmyGenerate(CArmyBattleData& data, uint32_t genId, uint32_t value) {
    ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(data, genId);
    if (entry == nullptr || (entry->state != kArmyGenerateIdle && entry->state != kArmyGenerateTimer)) return false;
    entry->state = kArmyGenerateNow;
    entry->value = value;
    return true;
}

void UpdateArmyGenerateList(CArmyBattleData& data, float dt) {
    if (data.run.generations == 0 || data.generations.created == 0) return;
    uint32_t ended[kArmyGenerateCapacity];
    uint32_t endedCount = 0;
    for (ARMY_BTL_GENERATE_INFO& entry : data.generations.list) {
        switch (entry.state) {
            case kArmyGenerateTimer:
                // Counts down only while its spawner stands and is active.
                if (const ARMY_BTL_GIMMICK* owner = GetArmyGimmick(data.gimmicks, entry.owner);
                    owner != nullptr && owner->active != 0) {
                    entry.timer -= dt;
                    if (entry.timer <= 0.0f) {
                        entry.state = kArmyGenerateNow;
                        // A base that carries the mission's marker hands it to the troops it sends.
                        if (owner->objectiveMarker != 0) entry.respawnFlag = 1;
                    }
                }
                break;
            case kArmyGenerateNow:
                GenerateFromEntry(data, entry);
                break;
            case kArmyGenerateDone:
                if (GetArmyGimmick(data.gimmicks, entry.owner) != nullptr && entry.alive < entry.maxAlive &&
                    (entry.limit < 0 || entry.total <= entry.limit)) {
                    entry.timer = entry.interval;
                    entry.state = kArmyGenerateTimer;
                }
                break;
            default:
                break;
        }
        if (entry.state == kArmyGenerateUsedUp) ended[endedCount++] = entry.key;
    }
    for (uint32_t i = 0; i < endedCount; ++i) {
        const ARMY_BTL_GENERATE_INFO* entry = data.generations.list.FindByKey(ended[i]);
        if (entry == nullptr) continue;
        const ARMY_BTL_GENERATE_INFO copy = *entry;
        data.generations.list.RemoveByKey(ended[i]);
        RefreshArmyGenerateSummary(data);
        EndArmyGenerate(data, copy);
    }
    RefreshArmyGenerateSummary(data);
    if (endedCount != 0) CheckArmyFieldTriggers(data);
}

bool GenerateArmyGroup(CArmyBattleData& data, const ARMY_BTL_GENERATE_REQUEST& request) {
    varo::TVector3 position = request.position;
    float yaw = request.yaw;
    const bool player = (request.flags & kArmySideBitPlayerGroup) != 0;
    const ArmyGroupRecord* troop = player ? nullptr : ArmyRequestTroop(request);
    if (!player) {
        // A variant must name a troop it can build; a direct request brings its one unit.
        if (request.variant != nullptr && (troop == nullptr || !IsArmyTroopBuildable(*troop))) return false;
        if (request.variant == nullptr && request.unitId == 0) return false;
    }
    if (player && data.m_playerStart.set != 0) {
        position = data.m_playerStart.position;
        yaw = data.m_playerStart.yaw;
    } else if (player) {
        if (const ArmyBattleMissionRecord* mission = GetArmyCurrentMission()) {
            position = {mission->position[0], mission->position[1], mission->position[2]};
            yaw = mission->angle8;
        }
    }
    // The player's group is the one of slot 0, and only one; every other group keeps off that slot.
    if (player && data.groups[0].handle != 0) return false;
    // Every group is built on the ground below its place (a place over no ground stays as given).
    static constexpr uint32_t kArmyGenerateGroundFilter[4] = {257u, 0u, 0u, 0u};
    SnapArmyPosToGround(&position, varo::TVector3(position), kArmyGenerateGroundFilter);
    // The troop itself: keyed by its entry, known by the generation's id, of the request's side;
    // the player's group is led by its character over four units, a direct request's keeps kind
    // 0. Its AI configuration must exist (the player's is the fighters' own), else no troop; a
    // troop the player does not steer comes with its moving sensor.
    ARMY_BTL_TROOP_SETUP setup;
    setup.key = request.entryKey;
    setup.troopId = request.genId;
    setup.flags = request.flags & 0xFFu;
    setup.type = player ? uint8_t{2} : (troop != nullptr ? troop->kind : uint8_t{0});
    setup.position = position;
    setup.angle = yaw;
    setup.aiConfigId = player ? kArmyPlayerAiConfigId : request.aiName;
    ARMY_BTL_GROUP* group = GetArmyTroop(data, CreateArmyTroop(data, setup));
    if (group == nullptr) return false;
    group->objectiveMarker = request.marker != 0 ? 1 : 0;
    // How far the group sees an opposing force: the battle range its variant's range byte names
    // (the common tables' default without a record); the army's own default without the tables.
    GameDataRoot* root = GetGameDataRoot();
    const auto* common =
        root != nullptr ? root->GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig) : nullptr;
    if (common != nullptr && common->IsLoaded())
        group->sightRadius = common->GetBattleRange(request.variant != nullptr ? request.variant->v8 : 0u);
    // A troop a base sends is tied to it: it goes when the base falls or is switched off.
    if (const ARMY_BTL_GENERATE_INFO* entry = data.generations.created != 0 && request.entryKey != 0
                                                  ? data.generations.list.FindByKey(request.entryKey)
                                                  : nullptr) {
        const ARMY_BTL_GIMMICK* base = GetArmyGimmick(data.gimmicks, entry->owner);
        if (base != nullptr && base->kind == kArmyGimmickBase) LinkArmyTroopToBase(data, *group, base->id);
    }
    // The turn rate of a pass in radians: the player's own is tuned apart from the AI's.
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    group->turnStep = (player ? tuning.playerRotSpeed : tuning.aiRotSpeed) * (3.14159265f / 180.0f);
    // The player's group is led by the player's own character, whom the units keep formation
    // round; its units are the party's, set up from the briefing (SetUpPlayerUnits).
    // Without its leader nobody steers it: the slot is given back.
    if (player) {
        if (CreateArmyGroupLeaderSoldier(data, *group, kArmyPlayerLeaderCharaId, kArmyPlayerLeaderCharaId,
                                         request.entryKey))
            return true;
        ReleaseUnbuiltArmyGroup(data, *group);
        return false;
    }

    ARMY_MEMBER_UNIT members[kArmyTroopMembers];
    uint32_t count = 0;
    if (troop != nullptr) {
        for (uint32_t i = 0; i < troop->dataCount && count < kArmyTroopMembers; ++i) {
            const ArmyGroupData& record = troop->data[i];
            members[count].charaParamId = record.charaParamId;
            members[count].unitId = record.v2;
            members[count].level = record.v3;
            ++count;
        }
    } else {
        members[count++].charaParamId = request.unitId;
    }
    // A troop led by a character (kind 2) has a leader of its own, outside its units, played by
    // the troop's first member that has army records; without one nobody leads it and the slot
    // is given back, as with the player's.
    if (group->kind == 2) {
        const CHARA_PARAM_INFO* lead = nullptr;
        uint32_t leadId = 0;
        for (uint32_t i = 0; i < count && lead == nullptr; ++i) {
            lead = FindArmyMemberParam(members[i].charaParamId);
            leadId = members[i].charaParamId;
        }
        if (lead == nullptr ||
            !CreateArmyGroupLeaderSoldier(data, *group, leadId, lead->charaBaseId, request.entryKey)) {
            ReleaseUnbuiltArmyGroup(data, *group);
            return false;
        }
        // An announced troop's leader carries its name over the field, and its force's end is
        // announced too.
        if ((request.flags & kArmyRequestAnnounceGroup) != 0) {
            AddArmyLeaderName(group->handle);
            SetArmyGenerateAnnounce(data, request.entryKey);
        }
    }
    const bool summon = request.summon != 0;
    for (uint32_t i = 0; i < count; ++i) {
        ARMY_MEMBER_UNIT& member = members[i];
        // A member whose character has no army records or model has no unit on the field.
        if (FindArmyMemberParam(member.charaParamId) == nullptr) continue;
        member.orderIndex = static_cast<uint8_t>(group->memberCount);
        member.value = request.value;
        if (group->leaderCharaId == 0) {
            group->leaderCharaId = member.charaParamId;
            ARMY_BTL_GENERATE_INFO* entry = request.entryKey != 0 && data.generations.created != 0
                                                ? data.generations.list.FindByKey(request.entryKey)
                                                : nullptr;
            if (entry != nullptr) entry->charaId = member.charaParamId;
        }
        const bool made = AddGeneratedArmyUnit(data, *group, member, summon, (request.flags & kArmyRequestLoadScripts) != 0);
        if (member.charaParamId == kArmyGiantCharaId && group->memberCount != 0) MarkArmyGiant(data, *group, position);
        if (!made) {
            UpdateGroupTotals(data, *group);
            return false;
        }
    }
    UpdateGroupTotals(data, *group);
    return true;
}

}  // namespace vesk
