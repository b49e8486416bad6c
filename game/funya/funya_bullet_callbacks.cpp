// The bullet callback that calls a funya squad onto the field where a bullet ends, with nice balls
// to go with it. It lives with the funya manager, which it drives; the battle's callback list
// calls it by name once the start-up record below has installed it.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/cmd_callbacks.h"
#include "game/battle/command_hooks.h"
#include "game/funya/funya_manager.h"

namespace vesk {
namespace funya_bullet_callbacks_detail {

using varo::operator""_h;

// The random stream the summon chance draws from.
constexpr uint16_t kFieldsFunyaRandomChannel = 2;
constexpr float kFieldsFunyaSummonRise = 1.0f;
constexpr float kFieldsFunyaBallRise = 0.5f;

// A uniform draw in [0, 1] (both ends reachable, so a chance of 0 still summons on an exact 0).
float FieldsFunyaDraw() {
    varo::IRand* rand = varo::GetRandomChannel(kFieldsFunyaRandomChannel);
    return rand != nullptr ? rand->RandFloat() : 1.0f;
}

// "CB_CreateFieldsFunya": B = {squad, tries (1 when absent), chance in percent (100 when absent),
// balls}. Each try that the chance allows summons the squad 1.0 above the bullet; then the balls
// drop 0.5 above it.
bool CallbackCreateFieldsFunya(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    if (bullet == nullptr) return true;
    if (count < 1) return false;
    const varo::ParamValue* own = count >= 2 && args != nullptr && args[1] != nullptr ? args[1]->GetValues() : nullptr;
    const uint32_t values = own != nullptr ? args[1]->m_count : 0;
    const uint32_t squad = values >= 1 ? static_cast<uint32_t>(own[0].GetInt()) : 0;
    const int32_t tries = values >= 2 ? own[1].GetInt() : 1;
    const float chance = values >= 3 ? own[2].GetFloat() : 100.0f;
    const int32_t balls = values >= 4 ? own[3].GetInt() : 0;
    const varo::TMatrix34& m = bullet->GetWorldMatrix();
    const varo::TVector3 at(m.m[0][3], m.m[1][3], m.m[2][3]);
    CFunyaManager* funya = GetFunyaManager();
    for (int32_t i = 0; i < tries; ++i) {
        if (FieldsFunyaDraw() > chance / 100.0f || funya == nullptr) continue;
        const float position[4] = {at.x, at.y + kFieldsFunyaSummonRise, at.z, 0.0f};
        funya->SummonFunyaSquad(false, squad, 0, position);
    }
    if (balls != 0) DropCmdCallbackBalls(balls, varo::TVector3(at.x, at.y + kFieldsFunyaBallRise, at.z));
    return true;
}

void InstallFunyaBulletCallbacks() {
    SetCommandHookOperation("CB_CreateFieldsFunya"_h, &CallbackCreateFieldsFunya);
}

VARO_STARTUP_RECORD(kFunyaBulletCallbacksRecord, varo::StartupKind::kNameTable, varo::kStartupRankGame,
                    &InstallFunyaBulletCallbacks, nullptr, nullptr);

}  // namespace funya_bullet_callbacks_detail
}  // namespace vesk
