// The enemy generator's view of the field above it: whether an NPC entry's enemy goes at the end
// of a battle scene, and the heads-up update it runs when its spawns or quest marks changed.
#include "game/battle/enemy_defeats.h"
#include "game/battle/enemy_generate.h"
#include "game/field/field_hud.h"
#include "game/field/npc_controller.h"
#include "game/field/npc_data.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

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

class CEnemyFieldHud final : public IEnemyFieldHud {
public:
    void UpdateQuestMarks() const override {
        if (CScnGameWorld* world = GetScnGameWorld()) UpdateFieldHud(*world, 0, false);
    }
};

const CEnemyFieldHud g_enemyFieldHud;
const SeamLink<IEnemyFieldHud> g_enemyFieldHudLink(g_enemyFieldHud);

}  // namespace enemy_npc_entries_detail
}  // namespace vesk
