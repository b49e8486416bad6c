// Readers of what game/menu/game_screens.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/game_screens.h"

namespace vesk {

// The flag is compared with zero here, so a test sees a plain bool whatever nonzero value the
// screen stores: 1 and 2 both read as true.
struct MenuFacilityScreenPeek {
    static bool HoldsGroup(const CMenuFacilityScreen& o) { return o.m_holdsGroup != 0; }
};

}  // namespace vesk

namespace vesk {

// The three states are separate fields and each call reads just one. To check a combination, read
// them with no update of the reception in between, or the values may belong to different moments.
struct MenuGeneralReceptionPeek {
    static uint8_t GetHostState(const CMenuGeneralReception& o) { return o.m_hostState; }
    static uint8_t GetTalkState(const CMenuGeneralReception& o) { return o.m_talkState; }
    static uint8_t GetHandOverState(const CMenuGeneralReception& o) { return o.m_handOverState; }
};

}  // namespace vesk

namespace vesk {

struct MenuKingdomLaboratoryPeek {
    static bool IsTelopClosePending(const CMenuKingdomLaboratory& o) { return o.m_telopClosePending != 0; }
    // Returned as the raw number, unlike the two flags beside it, so a test can tell one nonzero
    // step from another.
    static uint8_t GetDodivTelopStep(const CMenuKingdomLaboratory& o) { return o.m_dodivTelopStep; }
    static bool IsBackgroundPushed(const CMenuKingdomLaboratory& o) { return o.m_backgroundPushed != 0; }
};

}  // namespace vesk

namespace vesk {

struct MenuDisenchantPeek {
    static float GetEffectSpeed(const CMenuDisenchant& o) { return o.m_effectSpeed; }
};

}  // namespace vesk

namespace vesk {

struct MenuOptionPeek {
    static uint32_t GetOptionValue(const CMenuOption& o) { return o.m_optionValue; }
    static bool IsNextPressed(const CMenuOption& o) { return o.m_nextPressed != 0; }
    // Stays signed on the way out, so a stored -1 arrives as -1 and not as a large unsigned
    // number.
    static int32_t GetDraggedKnob(const CMenuOption& o) { return o.m_draggedKnob; }
};

}  // namespace vesk

namespace vesk {

struct MenuShopPeek {
    // Lends the view without passing on ownership: the shop's smart pointer still holds it, so the
    // caller must not delete it. The result is null while the shop holds no view, and it dangles
    // once the shop destroys or replaces that view. Though the shop is const here, the view is
    // not, so a test can change it through this pointer.
    static CMenuShopListView* GetBuyView(const CMenuShop& o) { return o.m_buyView.get(); }
};

}  // namespace vesk
