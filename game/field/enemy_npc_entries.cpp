// The enemy generator's view of the NPC controller's entries: whether an entry's enemy goes at
// the end of a battle scene.
#include "game/battle/enemy_defeats.h"
#include "game/field/npc_controller.h"
#include "game/field/npc_data.h"
#include "game/system/seam.h"

namespace vesk {
namespace enemy_npc_entries_detail {

class CEnemyNpcEntries final : public IEnemyNpcEntries {
public:
    bool IsRemovedAfterBattle(uint32_t id) const override {
        const CCharaNpcController* npcs = GetNpcController();
        const CNpcData* npc = npcs != nullptr && id != 0 ? npcs->FindNpcData(id) : nullptr;
        return npc != nullptr && npc->removeAfterBattle != 0;
    }
};

const CEnemyNpcEntries g_enemyNpcEntries;
const SeamLink<IEnemyNpcEntries> g_enemyNpcEntriesLink(g_enemyNpcEntries);

}  // namespace enemy_npc_entries_detail
}  // namespace vesk
