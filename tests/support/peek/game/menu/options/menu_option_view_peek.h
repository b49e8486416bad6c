// Readers of what game/menu/options/menu_option_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/options/menu_option_view.h"

namespace vesk {

struct MenuOptionViewPeek {
    static const char* GetDuplicateMessage(const CMenuOptionView& o) { return o.m_message; }
    static bool IsMessageWindowPending(const CMenuOptionView& o) { return o.m_pendingWindow.framesLeft != 0; }
    // ---- State ----
    static uint32_t GetSizeCount(const CMenuOptionView& o) { return o.m_sizeCount; }
    static uint32_t GetVoiceSampleBank(const CMenuOptionView& o) { return o.m_voiceSampleBank; }
    static uint8_t GetFlipToggled(const CMenuOptionView& o) { return o.m_flipToggled; }
};

}  // namespace vesk
