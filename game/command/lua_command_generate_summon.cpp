// The "funcLuaBattleCommand" command by which a battle script has an enemy summon one more enemy:
// the new enemy is an extra slot of the summoner's generate group, made from the summoner's own
// slot, and it remembers whom it belongs to (the summoner, or the summoner's parent when the
// summoner passes its parent on). The group cap and the battle's character limit are tested
// before anything is made.
#include <cstdint>

#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemy_generate_manager.h"
#include "game/command/lua_command_battle_handlers.h"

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

}  // namespace vesk::cmd_battle
