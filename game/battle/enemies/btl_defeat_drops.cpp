// The drop steps of a defeated enemy.
#include "game/battle/enemies/btl_defeat_drops.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/drop_items.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_system_global_param.h"
#include "game/data/items/item_config.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/item_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_defeat_drops_detail {

float DefeatDropRandom() {
    varo::IRand* rand = varo::GetRandomChannel(0);
    return rand != nullptr ? rand->RandFloat() : 0.0f;
}

uint32_t DefeatDifficulty() {
    const GameDataTableSet* container = GetGameDataContainer();
    const uint32_t level = container != nullptr ? container->playData.m_Permanent.m_GameDifficulty : 0;
    return level < 3 ? level : 0;
}

// A drawn item thrown from the enemy, its drop kind from the item (a treasure chest for
// equipment); the lifetime matters only for the pick-up kinds.
bool ThrowDefeatItem(CDropItemManager& drops, const MapObject& object, uint32_t drawnId, float lifetime) {
    DROP_ITEM_SPAWN_INFO request;
    request.owner = object.handle;
    request.position = object.position;
    request.lifetime = lifetime;
    request.kind = DROP_KIND_ITEM;
    request.itemId = drawnId;
    ClassifyDropItem(&request.kind, &request.itemId, &request.value, drawnId, 0);
    return drops.SpawnDropItem(request);
}

// The table of a rank's name: the record's own when it names one, else the current map's table of
// the boss or the normal name.
void ChooseDefeatTable(ITEM_DROP_SOURCE& source, uint32_t own, bool boss, uint32_t bossName, uint32_t normalName) {
    source.commonTable1 = own;
    source.mapTable2 = own != 0 ? 0u : (boss ? bossName : normalName);
}

bool ThrowTableDrop(CDropItemManager& drops, const MapObject& object, const EnemyDropRecord& record) {
    // Written as "not at or below" so that a chance that is not a number never drops.
    if (!(DefeatDropRandom() <= record.chancePercent / 100.0f)) return false;
    ITEM_TABLE_DRAW request;
    request.commonTable1 = record.itemTable;
    request.requiredKind = kItemEquipment;
    ITEM_DRAW_RESULT drawn;
    if (!DrawFromItemTables(request, drawn) || drawn.itemId == 0) return false;
    ThrowDefeatItem(drops, object, drawn.itemId, -1.0f);
    return true;
}

bool ThrowEquipmentDrop(CDropItemManager& drops, const BtlCharaWork& chara, const MapObject& object,
                        const EnemyDropRecord& record, const DefeatDropBonuses& bonuses) {
    if (record.equipTable == 0) {
        const float chance = bonuses.equipChance + static_cast<float>(GetGameSystemGlobalParam().treasureDropRate);
        if (!(DefeatDropRandom() <= chance / 100.0f)) return false;
    }
    ITEM_DROP_SOURCE source;
    ChooseDefeatTable(source, record.equipTable, record.rank == 1, varo::ConstCrc32("map_boss_equip"),
                      varo::ConstCrc32("map_normal_equip"));
    source.factor1 = 1.0f + bonuses.equip / 100.0f;
    source.factor2 = GetDefeatRarityRate(chara);
    // Held to 0-255: a rank boost below 0 (or not a number) in the file counts as none.
    source.rankBoost = record.rareRank >= 255.0f ? 255 : record.rareRank > 0.0f ? static_cast<uint8_t>(record.rareRank) : 0;
    ITEM_DRAW_RESULT drawn;
    if (!DrawEquipmentDrop(source, drawn) || drawn.itemId == 0) return false;
    ThrowDefeatItem(drops, object, drawn.itemId, -1.0f);
    return true;
}

// Materials: one draw, three for a character of base type 3 or above (the larger creatures).
uint32_t ThrowMaterialDrops(CDropItemManager& drops, const BtlCharaWork& chara, const MapObject& object,
                            const EnemyDropRecord& record) {
    ITEM_DROP_SOURCE source;
    ChooseDefeatTable(source, record.materialTable, record.rank == 1, varo::ConstCrc32("map_boss_material"),
                      varo::ConstCrc32("map_normal_material"));
    source.drawCount = chara.baseType < 3 ? 1 : 3;
    ITEM_DRAW_RESULT drawn[3];
    DrawMaterialDrops(source, drawn);
    uint32_t thrown = 0;
    for (uint32_t i = 0; i < source.drawCount; ++i) {
        if (drawn[i].itemId != 0 && ThrowDefeatItem(drops, object, drawn[i].itemId, -1.0f)) ++thrown;
    }
    return thrown;
}

bool ThrowMoneyDrop(CDropItemManager& drops, const MapObject& object, const BtlCharaData& data,
                    const DefeatDropBonuses& bonuses) {
    // A bonus below -100 % leaves nothing to throw rather than wrapping to a fortune.
    const float scaled = static_cast<float>(data.dropReward) * (1.0f + bonuses.money / 100.0f);
    const uint32_t amount = scaled >= 4294967040.0f ? 4294967040u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
    if (amount == 0) return false;
    DROP_ITEM_SPAWN_INFO request;
    request.owner = object.handle;
    request.position = object.position;
    request.kind = DROP_KIND_MONEY;
    request.itemId = amount;
    return drops.SpawnDropItem(request);
}

// A battle item of "common_btl"; the pick-ups (green and blue souls, nice balls) vanish after the
// nice-ball lifetime.
bool ThrowBattleItemDrop(CDropItemManager& drops, const MapObject& object, const DefeatDropBonuses& bonuses) {
    ITEM_DRAW_RESULT drawn;
    if (!DrawBattleDrop(drawn, 1.0f + bonuses.niceBall / 100.0f)) return false;
    const ItemHeader* item = GetItemRecord(drawn.itemId);
    const bool pickUp = item != nullptr && item->category >= 120 && item->category <= 122;
    return ThrowDefeatItem(drops, object, drawn.itemId, pickUp ? GetBattleGlobalParam().niceBallLifeTime : -1.0f);
}

}  // namespace btl_defeat_drops_detail

using namespace btl_defeat_drops_detail;

DefeatDropBonuses GetPartyDropBonuses() {
    DefeatDropBonuses bonuses;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return bonuses;
    const int32_t (&values)[8] = data->partyStatus.work.partyBonus;
    bonuses.money = static_cast<float>(values[kPartyBonusMoney]);
    bonuses.equipChance = static_cast<float>(values[kPartyBonusEquipChance]);
    bonuses.equip = static_cast<float>(values[kPartyBonusEquip]);
    bonuses.niceBall = static_cast<float>(values[kPartyBonusNiceBall]);
    return bonuses;
}

float GetDefeatRarityRate(const BtlCharaWork& chara) {
    const CBattleGlobalParam& param = GetBattleGlobalParam();
    const uint32_t level = DefeatDifficulty();
    if (chara.miasma != 0) return param.diffLV_RareItemRateMiasma[level];
    if ((chara.sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0) return param.diffLV_RareItemRateBoss[level];
    return param.diffLV_RareItemRate[level];
}

DefeatDropOutcome ThrowDefeatDrops(CDropItemManager& drops, const BtlCharaWork& chara, const BtlCharaData& data,
                                   const EnemyDropRecord& record, const MapObject& object,
                                   const DefeatDropBonuses& bonuses) {
    DefeatDropOutcome outcome;
    outcome.table = ThrowTableDrop(drops, object, record);
    if (outcome.table) return outcome;
    outcome.equipment = ThrowEquipmentDrop(drops, chara, object, record, bonuses);
    if (outcome.equipment) return outcome;
    outcome.materials = ThrowMaterialDrops(drops, chara, object, record);
    outcome.money = ThrowMoneyDrop(drops, object, data, bonuses);
    outcome.battleItem = ThrowBattleItemDrop(drops, object, bonuses);
    return outcome;
}

}  // namespace vesk
