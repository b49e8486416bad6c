// The battle item list's use answered by the battle side: the controlled member's battle
// character, whether an item would act on it, and the use itself.
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/btl_services.h"
#include "game/menu/battle/battle_item_view.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace battle_item_use_detail {

class BattleItemUse final : public IBattleItemUse {
public:
    bool FindActor(BATTLE_ITEM_ACTOR& out) const override {
        const BtlCharaWork* chara = FindLeaderBattleActor();
        if (chara == nullptr) return false;
        out.charaHandle = chara->inUse;
        out.dataHandle = chara->dataHandle;
        const BtlCharaData* data = GetBtlCharaDataOf(*chara);
        out.nameId = data != nullptr ? data->paramHash : 0;
        return true;
    }
    bool CanUse(uint32_t itemId, const BATTLE_ITEM_ACTOR& actor) const override {
        CBattleManager* battle = GetBattleManager();
        return battle != nullptr && CanUseItemOnChara(*battle, itemId, actor.charaHandle);
    }
    bool Use(uint32_t itemId, const BATTLE_ITEM_ACTOR& actor) const override {
        return UseItemOnChara(0, itemId, actor.charaHandle, actor.dataHandle);
    }
};

const BattleItemUse g_battleItemUse;
const SeamLink<IBattleItemUse> g_battleItemUseLink(g_battleItemUse);

}  // namespace battle_item_use_detail
}  // namespace vesk
