// The inventory's item use answered by the battle side: what an item's battle command targets,
// the lasting dish effect of a character, and the use itself on a party member.
#include "game/battle/commands/btl_item_use.h"
#include "game/battle/btl_services.h"
#include "game/menu/main/inventory_view.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/system/seam.h"

namespace vesk {
namespace inventory_item_use_detail {

// The battle status a dish leaves on the one who ate it.
constexpr uint32_t kDishStatus = 32;

class InventoryItemUse final : public IInventoryItemUse {
public:
    bool CanActOn(uint32_t itemId, uint32_t charaHandle) const override {
        const uint8_t filter = GetItemUseTargetFilter(itemId);
        return charaHandle != 0 && (filter == 1 || filter == 2 || filter == 4);
    }
    bool TargetsWholeParty(uint32_t itemId) const override { return GetItemUseTargetFilter(itemId) == 4; }
    bool HasDishEffect(uint32_t charaHandle) const override {
        const GameDataTableSet* data = GetGameDataContainer();
        const VS_CHARA_STATUS_P* status = data != nullptr ? data->charaStatus.GetCharaStatus(CharaHandle{charaHandle}) : nullptr;
        if (status == nullptr) return false;
        for (const BTL_PARAM_ADD_STATUS& entry : status->addStatus)
            if (entry.statusId == kDishStatus) return true;
        return false;
    }
    void Apply(uint32_t itemId, uint32_t battleCharaHandle, uint32_t charaHandle) const override {
        uint32_t dataHandle = 0;
        if (const GameDataTableSet* data = GetGameDataContainer()) {
            for (const PartyMemberWork& member : data->partyStatus.work.members)
                if (member.handle.value == charaHandle) dataHandle = member.battleDataId;
        }
        UseItemOnChara(0, itemId, battleCharaHandle, dataHandle);
    }
};

const InventoryItemUse g_inventoryItemUse;
const SeamLink<IInventoryItemUse> g_inventoryItemUseLink(g_inventoryItemUse);

}  // namespace inventory_item_use_detail
}  // namespace vesk
