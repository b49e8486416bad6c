// The global control-flag word.
#include "game/funya/funya_ctrl_flags.h"

namespace vesk {
namespace funya_ctrl_flags_detail {
uint32_t g_word = 0;
}  // namespace funya_ctrl_flags_detail

uint32_t GetFunyaCtrlFlagWord() {
    return funya_ctrl_flags_detail::g_word;
}

void SetFunyaCtrlFlagWord(uint32_t word) {
    funya_ctrl_flags_detail::g_word = word;
}

}  // namespace vesk
