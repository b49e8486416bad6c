// The global control-flag word and its rebuild from the character control records.
#include "game/save/flags/funya_ctrl_flags.h"

#include <iterator>

#include "game/save/game_data_container.h"
#include "game/data/limit_config.h"

namespace vesk {
namespace funya_ctrl_flags_detail {
uint32_t g_word = 0;
// Lists each id from 0 to 16 once. The masks are combined with OR, so the order does not alter the
// word.
constexpr uint32_t kOrder[kCtrlFlagIdCount] = {3, 4, 2, 1, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
}  // namespace funya_ctrl_flags_detail

uint32_t GetFunyaCtrlFlagWord() {
    return funya_ctrl_flags_detail::g_word;
}

void SetFunyaCtrlFlagWord(uint32_t word) {
    funya_ctrl_flags_detail::g_word = word;
}

uint32_t GetCtrlFlagMask(uint32_t id) {
    // Id 0 gives bit 0, and id 1 gives bits 1 and 2. Id 2 gives 4, which is bit 2 again, so that
    // bit alone does not tell ids 1 and 2 apart.
    if (id == 0) return 0x1u;
    if (id == 1) return 0x6u;
    return id < kCtrlFlagIdCount ? 1u << id : 0u;
}

uint32_t UpdateCtrlFlag() {
    uint32_t word = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    const GDSCommonLimitConfig* limits = data != nullptr ? &data->CommonLimitConfig : nullptr;
    for (const uint32_t id : funya_ctrl_flags_detail::kOrder) {
        if (limits != nullptr && limits->IsCharaCtrlAllowed(id)) word |= GetCtrlFlagMask(id);
    }
    // Replaces whatever SetFunyaCtrlFlagWord stored. Without a container the word becomes 0.
    funya_ctrl_flags_detail::g_word = word;
    return word;
}

}  // namespace vesk
