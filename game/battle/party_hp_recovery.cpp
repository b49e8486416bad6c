// The party's HP refill for events and scripts (see party_hp_recovery.h).
#include "game/battle/party_hp_recovery.h"

#include <cstdint>

#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"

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
        const uint32_t before = chara->curHp;
        // The table holds the HP to the maximum; a maximum of 0 still moves the HP by one.
        const uint32_t raise = chara->maxHp != 0 ? chara->maxHp : 1;
        const uint32_t wanted = before > UINT32_MAX - raise ? UINT32_MAX : before + raise;
        table->SetBtlCharaHp(member.battleDataId, wanted);
        ++count;
        const uint32_t fighter = party_hp_recovery_detail::FindBattleCharaOfData(member.battleDataId);
        if (fighter == 0 || chara->curHp == before) continue;
        NotifyHpGaugeChange(-static_cast<int32_t>(chara->curHp - before), chara->curHp, chara->maxHp, fighter);
    }
    return count;
}

}  // namespace vesk
