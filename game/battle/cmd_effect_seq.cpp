// The command effect start queue and the record lookup.
#include "game/battle/cmd_effect_seq.h"

#include "game/data/battle_config.h"
#include "game/data/game_data_root.h"

namespace vesk {
namespace cmd_effect_seq_detail {
// Holds started command effects as copies in a fixed array filled from the front. Readers get the
// array itself plus its count, and nothing removes single entries, so a consumer walks the whole
// batch and then clears it.
constexpr uint32_t kCapacity = 32;
CMD_EFFECT_START g_pending[kCapacity];
uint32_t g_count = 0;
}  // namespace cmd_effect_seq_detail

const CmdEffDefineInfo* FindCmdEffectData(uint32_t id) {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || id == 0) return nullptr;
    const auto* table = root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    return table != nullptr ? table->FindEffectDefine(id) : nullptr;
}

void InitCmdBulletParam(CMD_EFFECT_START* start) {
    if (start != nullptr) *start = CMD_EFFECT_START{};
}

bool StartNextCmdEffect(const CMD_EFFECT_START& start) {
    using namespace cmd_effect_seq_detail;
    // The capacity test precedes the write, so the last index used is 31.
    if (start.effect == nullptr || g_count >= kCapacity) return false;
    g_pending[g_count++] = start;
    return true;
}

const CMD_EFFECT_START* GetPendingCmdEffects(uint32_t* count) {
    if (count != nullptr) *count = cmd_effect_seq_detail::g_count;
    return cmd_effect_seq_detail::g_pending;
}

void ClearPendingCmdEffects() {
    // Only the count is reset; old records stay until later starts overwrite them.
    cmd_effect_seq_detail::g_count = 0;
}

}  // namespace vesk
