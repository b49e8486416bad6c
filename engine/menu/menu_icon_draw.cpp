// The menu icon list (see menu_icon_draw.h).
#include "engine/menu/menu_icon_draw.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace varo {
namespace menu_icon_draw_detail {

void CompleteMenuIconDrawClass() {
    CompleteAndBindClass<CMenuIconDraw>("CMenuIconDraw"_h);
}
VARO_STARTUP_RECORD(kMenuIconDrawClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuIconDrawClass, nullptr, nullptr);

}  // namespace menu_icon_draw_detail

void InitIconDrawEntry(IconDrawEntry* entry) {
    if (entry != nullptr) *entry = IconDrawEntry{};
}

CComponentType* CMenuIconDraw::StaticComponentType() {
    static CComponentType s_type("CMenuIconDraw", kPhase02 | kPhase08);
    return &s_type;
}

uint32_t CMenuIconDraw::AddIcon(const IconDrawEntry& entry) {
    if (m_iconCount >= kIconCapacity) return m_iconCount;
    m_icons[m_iconCount] = entry;
    return m_iconCount++;
}

}  // namespace varo
