#include "game/menu/main/menu_skill_view.h"

#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"

namespace vesk {

bool CMenuSkillView::BuildSkillList() {
    m_skillCount = 0;
    const CharaHandle chara{m_charaHandle};
    if (m_charaHandle == 0 || GetCharaStatus(chara) == nullptr) return false;
    if (m_viewType == kTypeSlots) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            if (GetCharaStatusColumn(chara, slot) != 0) m_skillIds[m_skillCount++] = slot;
        }
        return true;
    }
    m_skillCount = ListLearntCharaSkills(chara, m_skillIds, kSkillCapacity);
    return true;
}

uint32_t CMenuSkillView::GetCurrentSkillId() const {
    const int32_t index = GetCursorIndex();
    return m_skillCount != 0 && index >= 0 && static_cast<uint32_t>(index) < m_skillCount ? m_skillIds[index] : 0;
}

}  // namespace vesk
