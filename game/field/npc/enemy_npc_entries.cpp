// The enemy generator's view of the field above it: its roaming enemies' NPC entries (made,
// removed, switched, asked whether they chase and whether their enemy goes at the end of a battle
// scene), and the heads-up update it runs when its spawns or quest marks changed.
#include "game/battle/enemies/enemy_defeats.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/field/hud/field_hud.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_data.h"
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
    bool HasEntry(uint32_t id) const override {
        const CCharaNpcController* npcs = GetNpcController();
        return npcs != nullptr && npcs->FindNpcData(id) != nullptr;
    }
    bool AddEnemyEntry(const EnemyNpcRegistration& registration) const override {
        CCharaNpcController* npcs = GetNpcController();
        return npcs != nullptr && npcs->AddEnemyNpc(registration) != 0;
    }
    void RemoveEnemyEntry(uint32_t id) const override {
        CCharaNpcController* npcs = GetNpcController();
        const CNpcData* npc = npcs != nullptr ? npcs->FindNpcData(id) : nullptr;
        if (npc != nullptr && npc->enemyEntry != 0) npcs->RemoveNpc(id);
    }
    void SetRoaming(uint32_t id, bool roaming) const override {
        if (CCharaNpcController* npcs = GetNpcController()) npcs->SetEnemyNpcRoaming(id, roaming);
    }
    bool IsChasing(uint32_t id) const override {
        const CCharaNpcController* npcs = GetNpcController();
        return npcs != nullptr && npcs->IsEnemyNpcChasing(id);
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
