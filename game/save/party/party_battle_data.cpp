// The party's battle data as the play data reaches it (see party_battle_data.h).
#include "game/save/party/party_battle_data.h"

#include "game/system/seam.h"

namespace vesk {

const IPartyBattleData* GetPartyBattleData() {
    return Seam<IPartyBattleData>::Get();
}

}  // namespace vesk
