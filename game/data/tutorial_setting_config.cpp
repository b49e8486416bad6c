// Lookups by tutorial id over the rows the table was given (searched in order, first match).
#include "game/data/tutorial_setting_config.h"

namespace vesk {

namespace tutorial_setting_detail {
// Holds the pointer to the tutorial table in use and answers lookups by tutorial id with a linear
// search over two separate row arrays, tutorials and titles. The setters keep only a pointer and a
// count, so the rows must outlive their use here.
GDSTutorialSettingConfig* g_table = nullptr;

const GDSTutorialSettingConfig::TutorialRecord* FindRow(const GDSTutorialSettingConfig::TutorialRecord* rows,
                                                        uint32_t count, uint32_t tutorialId) {
    if (rows == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].tutorialId == tutorialId) return &rows[i];
    }
    return nullptr;
}
}  // namespace tutorial_setting_detail

void GDSTutorialSettingConfig::SetTutorials(const TutorialRecord* rows, uint32_t count) {
    m_tutorials = rows;
    // Null rows force the count to 0, whatever count was passed, so pointer and count agree.
    m_tutorialCount = rows != nullptr ? count : 0;
}

void GDSTutorialSettingConfig::SetTutorialTitles(const TutorialRecord* rows, uint32_t count) {
    m_titles = rows;
    m_titleCount = rows != nullptr ? count : 0;
}

const GDSTutorialSettingConfig::TutorialRecord* GDSTutorialSettingConfig::FindTutorial(
    uint32_t tutorialId) const {
    return tutorial_setting_detail::FindRow(m_tutorials, m_tutorialCount, tutorialId);
}

const GDSTutorialSettingConfig::TutorialRecord* GDSTutorialSettingConfig::FindTutorialTitle(
    uint32_t tutorialId) const {
    return tutorial_setting_detail::FindRow(m_titles, m_titleCount, tutorialId);
}

GDSTutorialSettingConfig* GetTutorialSettingConfig() {
    return tutorial_setting_detail::g_table;
}

// Replaces the pointer without releasing the former table; passing null makes the getter answer
// null again.
void SetTutorialSettingConfig(GDSTutorialSettingConfig* table) {
    tutorial_setting_detail::g_table = table;
}

}  // namespace vesk
