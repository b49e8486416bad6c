// The party's HP refill for events and scripts (see party_hp_recovery.h).
#include "game/battle/fighters/party_hp_recovery.h"

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace party_hp_recovery_detail {

// The running battle's character playing the battle data slot, 0 when none.
uint32_t FindBattleCharaOfData(uint32_t dataId) {
    const CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || dataId == 0) return 0;
    for (const BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse != 0 && chara.dataHandle == dataId) return chara.inUse;
    }
    return 0;
}

// Sets the HP of a member's battle data and shows the change on the gauge of its battle character
// when it fights in the running battle: a member already full is told of a change of 0, one
// without a maximum has no gauge share to show.
void SetMemberHp(CBtlCharaDataTable& table, uint32_t dataId, BtlCharaData& chara, uint32_t wanted) {
    const uint32_t before = chara.curHp;
    table.SetBtlCharaHp(dataId, wanted);
    const uint32_t fighter = FindBattleCharaOfData(dataId);
    if (fighter == 0 || chara.maxHp == 0) return;
    NotifyHpGaugeChange(-static_cast<int32_t>(chara.curHp - before), chara.curHp, chara.maxHp, fighter);
}

uint32_t RaiseWithin(uint32_t value, uint32_t raise) { return value > UINT32_MAX - raise ? UINT32_MAX : value + raise; }

}  // namespace party_hp_recovery_detail

uint32_t RecoverAllPartyHp() {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return 0;
    uint32_t count = 0;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        if (!member.handle) continue;
        BtlCharaData* chara = table->GetBtlCharaData(member.battleDataId);
        if (chara == nullptr) continue;
        // The table holds the HP to the maximum; a maximum of 0 still moves the HP by one.
        const uint32_t raise = chara->maxHp != 0 ? chara->maxHp : 1;
        party_hp_recovery_detail::SetMemberHp(*table, member.battleDataId, *chara,
                                              party_hp_recovery_detail::RaiseWithin(chara->curHp, raise));
        ++count;
    }
    return count;
}

void RecoverAllPartyMp() {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const BtlCharaData* chara = member.handle ? table->GetBtlCharaData(member.battleDataId) : nullptr;
        if (chara != nullptr) table->AddBtlCharaMp(member.battleDataId, static_cast<float>(chara->maxMp), true);
    }
}

bool RecoverPartyMemberRate(CharaHandle member, float hpPercent, float mpPercent) {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const PartyMemberWork* work = data != nullptr && member ? data->partyStatus.FindMemberWork(member) : nullptr;
    BtlCharaData* chara = work != nullptr && table != nullptr ? table->GetBtlCharaData(work->battleDataId) : nullptr;
    if (chara == nullptr) return false;
    // A NaN or negative share gives nothing; a share above 100 percent is held by the maximum.
    const auto share = [](uint32_t maximum, float percent) {
        if (!(percent > 0.0f)) return 0.0f;
        return static_cast<float>(maximum) * (percent > 100.0f ? 1.0f : percent / 100.0f);
    };
    const uint32_t hpRaise = static_cast<uint32_t>(share(chara->maxHp, hpPercent));
    if (hpRaise != 0) {
        party_hp_recovery_detail::SetMemberHp(*table, work->battleDataId, *chara,
                                              party_hp_recovery_detail::RaiseWithin(chara->curHp, hpRaise));
    }
    const float mpRaise = share(chara->maxMp, mpPercent);
    if (mpRaise > 0.0f) table->AddBtlCharaMp(work->battleDataId, mpRaise, true);
    return true;
}

void ClearPartyHarmStatuses() {
    GameDataTableSet* data = GetGameDataContainer();
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data == nullptr || table == nullptr || statuses == nullptr) return;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const BtlCharaData* chara = member.handle ? table->GetBtlCharaData(member.battleDataId) : nullptr;
        if (chara != nullptr && chara->addStatusSlot != 0) {
            statuses->RemoveStatusGroup(chara->addStatusSlot, varo::ConstCrc32("del_status_group_player_harm"), true);
        }
    }
}

uint32_t RunPartyHealEffect() {
    using varo::operator""_h;
    GameDataTableSet* data = GetGameDataContainer();
    CScnGameWorld* world = data != nullptr ? GetScnGameWorld() : nullptr;
    if (world == nullptr) return 0;
    uint32_t count = 0;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const uint32_t handle = member.handle ? member.words[kMemberObjectHandle] : 0;
        const MapObject* object = handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
        if (object == nullptr) continue;
        const float at[3] = {object->position.x, object->position.y, object->position.z};
        PlayBtlEffect("default_heal_small"_h, at);
        ++count;
    }
    return count;
}

}  // namespace vesk
