// The kingdom screen's running presentation (its own steps, effect and busy flag), read by tests.
#pragma once

#include "game/menu/kingdom/menu_kingdom.h"

namespace vesk {

struct KingdomPresentationPeek {
    static const KingdomPresentation& Of(const CMenuKingdom& screen) { return screen.m_show; }
};

}  // namespace vesk
