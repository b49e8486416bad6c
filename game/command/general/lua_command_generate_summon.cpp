// The "funcLuaBattleCommand" command by which a battle script has an enemy summon one more enemy:
// the new enemy is an extra slot of the summoner's generate group, made from the summoner's own
// slot, and it remembers whom it belongs to (the summoner, or the summoner's parent when the
// summoner passes its parent on). The group cap and the battle's character limit are tested
// before anything is made. Also the emergence of a hidden enemy that waits for its script.
#include <bit>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk::cmd_battle {

namespace generate_summon_detail {

// Most members (alive own enemies and summoned ones) a group of enemies may reach by summoning.
constexpr uint32_t kSummonGroupLimit = 20;
// The enemy kinds whose summons count against their group and link to them by default.
constexpr uint32_t kSummonCappedKinds = kBtlSideEnemyMask;
constexpr uint32_t kSummonLinkedKinds = kBtlSideBoss | kBtlSideMidRank;

// The level of a summon from its summoner's: one to five lower, never below 1.
uint8_t SummonLevel(uint8_t level, uint32_t draw) {
    return draw + 1 < level ? static_cast<uint8_t>(level - draw - 1) : 1;
}

}  // namespace generate_summon_detail

// (btl summoner, setting B, setting A, x, y, z, yaw, link = false, extra count = 0, option = false)
// → whether a summon was made and its generate id.
bool CMND_GENERATE_SUMMON_MONSTER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace generate_summon_detail;
    CBattleManager* battle = argumentCount >= 7 ? GetBattleManager() : nullptr;
    EnemyGenerateManager* generator = battle != nullptr ? GetEnemyGenerateManager() : nullptr;
    if (generator == nullptr) return false;
    const uint32_t summonerHandle = context->GetNumber(0);
    const bool link = argumentCount >= 8 && context->GetBool(7);
    const int32_t extraCount = argumentCount >= 9 ? context->GetInt(8) : 0;
    const bool option = argumentCount >= 10 && context->GetBool(9);

    const BtlCharaWork* summoner = battle->GetChara(summonerHandle);
    if (summoner == nullptr || battle->m_partyCount + battle->m_enemyCount >= kBtlCharaCount) {
        return context->PushBool(false);
    }
    const GENERATE_CHARA_INFO* record = generator->FindChara(summoner->generateId);
    if ((summoner->sideFlags & kSummonCappedKinds) != 0 && record != nullptr) {
        if (const GENERATE_GROUP_INFO* group = generator->FindEncounter(record->groupId)) {
            const int64_t members = int64_t{group->alive} + group->extraAlive + extraCount + 1;
            if (members > kSummonGroupLimit) return context->PushBool(false);
        }
    }
    if (summoner->dead != 0 || summoner->erased != 0 || record == nullptr) return true;

    GENERATE_CHARA_INFO spawn{};
    spawn.encountId = record->encountId;
    spawn.charaParamId = static_cast<uint32_t>(context->GetInt(2));
    spawn.charaBaseId = static_cast<uint32_t>(context->GetInt(1));
    varo::IRand* random = varo::GetRandomChannel(0);
    spawn.level = SummonLevel(record->level, random != nullptr ? random->Rand(5) : 0);
    for (int32_t i = 0; i < 4; ++i) spawn.position[i] = context->GetFloat(3 + i);
    for (uint32_t i = 0; i < 4; ++i) spawn.spawnExtra[i] = record->spawnExtra[i];
    const uint32_t groupId = record->groupId;  // the add below may move the records

    uint32_t newId = 0;
    if (!generator->AddMonster(groupId, spawn, &newId)) return context->PushBool(false) && context->PushUnsigned(0);

    // Whom the summon belongs to: a summoned summoner with its parent link set passes its parent on.
    const BTL_GENERATE_OPTIONS& own = summoner->generateOptions;
    uint32_t parentHandle = summoner->inUse;
    if (own.summoned[0] != 0 && own.summonBytes[0] != 0 && own.summonValue != 0) parentHandle = own.summonValue;
    generator->SetCharaSummonValue(newId, parentHandle, 0);
    const BtlCharaWork* parent = parentHandle == summoner->inUse ? summoner : battle->GetChara(parentHandle);
    if (link || (parent != nullptr && (parent->sideFlags & kSummonLinkedKinds) != 0)) generator->SetSummonFlag(newId);
    if (option) generator->SetCharaSummonByte3(newId, 1);
    return context->PushBool(true) && context->PushUnsigned(newId);
}

// (fld, value, [no HP bar]) → true once the hidden battle character of the field character comes
// out: its AI (when it has one) is told to play the emergence action at its current target with
// the value, and it and its generate slot become active. False alone while the field character
// still loads; false without a battle, the field character, a character waiting to emerge, its
// built model or its action.
bool CMND_EMERGENCE_SUMMON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    CBattleManager* battle = GetBattleManager();
    CScnGameWorld* world = battle != nullptr ? GetScnGameWorld() : nullptr;
    if (argumentCount < 2 || world == nullptr) return false;
    const uint32_t field = context->GetNumber(0);
    MapObject* object = field != 0 ? world->GetMapObjects().FindMapObjectByHandle(field) : nullptr;
    if (object == nullptr) return false;
    if (IsMapObjectLoading(*object)) return context->PushBool(false);
    BtlCharaWork* chara = battle->FindCharaByObject(field);
    if (chara == nullptr || chara->waitingEmerge == 0) return false;
    const CModelController* models = GetModelController();
    if (models == nullptr || !models->IsModelReady(object->model) || object->components.action == nullptr) return false;
    if (BtlAiChara* ai = chara->aiHandle != 0 ? battle->m_aiTable.Get(chara->aiHandle) : nullptr) {
        BtlAiActionRequest request;
        request.action.id = "ai_emergence_summon"_h;
        request.action.targetHandle = chara->target.handle;
        request.action.targetPart = chara->target.part;
        request.action.targetKind = chara->target.kind;
        request.action.param = std::bit_cast<uint32_t>(context->GetFloat(1));
        request.action.force = 1;
        request.forced = 1;
        ai->ReserveAction(request);
    }
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) enemies->SetCharaActive(chara->generateId, true);
    chara->active = 1;
    chara->generateOptions.noHpBar = argumentCount >= 3 && context->GetBool(2) ? 1 : 0;
    chara->waitingEmerge = 0;
    return context->PushBool(true);
}

}  // namespace vesk::cmd_battle
