// The battle's answer when a gimmick lets a character go (IGimmickBattleRelease,
// game/map/gimmicks/map_gimmick_ref.h): a no-damage mark a gimmick script gave the character's battle
// character does not outlive the gimmick.
#include "game/battle/battle_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/system/seam.h"

namespace vesk {
namespace gimmick_battle_release_detail {

class CGimmickBattleRelease final : public IGimmickBattleRelease {
public:
    void ClearGimmickMark(uint32_t mapObjectHandle) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr || mapObjectHandle == 0) return;
        if (BtlCharaWork* chara = battle->FindCharaByObject(mapObjectHandle)) chara->invincible = 0;
    }
};

const CGimmickBattleRelease g_gimmickBattleRelease;
const SeamLink<IGimmickBattleRelease> g_gimmickBattleReleaseLink(g_gimmickBattleRelease);

}  // namespace gimmick_battle_release_detail
}  // namespace vesk
