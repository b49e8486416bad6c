// CMenuSkillView: the main menu's skill list of one character: either the skills it has learned
// (type 0) or the positions of its filled skill slots (type 1). The type takes effect at the next
// rebuild. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace vesk {

class CMenuSkillView : public varo::TAddPropertyCreator<CMenuSkillView, varo::CMenuListView> {
public:
    static constexpr uint32_t kSkillCapacity = 128;
    static constexpr uint8_t kTypeLearned = 0;
    static constexpr uint8_t kTypeSlots = 1;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_skillCount); }
    // The list emptied and filled for the character and type; false when the handle names no
    // character (the list stays empty).
    bool BuildSkillList();
    // The entry under the cursor; 0 for an empty list.
    uint32_t GetCurrentSkillId() const;

    uint32_t m_charaHandle = 0;
    uint8_t m_viewType = kTypeLearned;
    uint32_t m_skillIds[kSkillCapacity] = {};
    uint32_t m_skillCount = 0;
};

}  // namespace vesk
