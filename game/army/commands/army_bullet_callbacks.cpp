// The bullet callback that turns an army shot's bullet, where it ends, into its command's follow-up
// hit. It lives with the army battle, which it drives; the battle's callback list calls it by name
// once the start-up record below has installed it.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/param_value.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/battle/command_hooks.h"

namespace vesk {
namespace army_bullet_callbacks_detail {

using varo::operator""_h;

// "CB_ArmyBtlCommandCreate": A[2], the bullet's first common argument, is the army command object
// that fired it; its follow-up hit starts there.
bool CallbackArmyBtlCommandCreate(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 2 || args == nullptr || args[0] == nullptr) return false;
    const varo::ParamValue* a = args[0]->GetValues();
    if (a == nullptr || args[0]->m_count < 3) return false;
    const uint32_t shot = static_cast<uint32_t>(a[2].GetInt());
    if (shot == 0) return false;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) SpawnArmyHitCmd(*data, shot);
    return true;
}

void InstallArmyBulletCallbacks() {
    SetCommandHookOperation("CB_ArmyBtlCommandCreate"_h, &CallbackArmyBtlCommandCreate);
}

VARO_STARTUP_RECORD(kArmyBulletCallbacksRecord, varo::StartupKind::kNameTable, varo::kStartupRankGame,
                    &InstallArmyBulletCallbacks, nullptr, nullptr);

}  // namespace army_bullet_callbacks_detail
}  // namespace vesk
