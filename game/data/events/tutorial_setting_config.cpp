// The tutorial settings table: installs and lookups by tutorial id.
#include "game/data/events/tutorial_setting_config.h"

#include "game/data/game_data_root.h"

namespace vesk {

namespace tutorial_setting_detail {
// Serves the tutorial lists, either loaded or installed from caller arrays, through a table that
// can be overridden. A non-null g_table is returned ahead of the root slot's table, whether or not
// it is loaded.
GDSTutorialSettingConfig* g_table = nullptr;
}  // namespace tutorial_setting_detail

GDSTutorialSettingConfig::~GDSTutorialSettingConfig() {
    Release();
    ClearLists();
}

void GDSTutorialSettingConfig::MarkInstalled() {
    // The Set calls may come in any order and number: the first one marks the table loaded, later
    // ones only swap their list.
    if (!IsLoaded()) MarkLoaded(&ReleaseMemoryTable, GetDataSize());
}

void GDSTutorialSettingConfig::SetTutorials(const TutorialRecord* rows, uint32_t count) {
    // A null array is installed as an empty list whatever count comes with it. The const_cast only
    // satisfies Init.
    m_tutorials.Init(const_cast<TutorialRecord*>(rows), rows != nullptr ? count : 0);
    MarkInstalled();
}

void GDSTutorialSettingConfig::SetTutorialTitles(const RealtimeRecord* rows, uint32_t count) {
    m_titles.Init(const_cast<RealtimeRecord*>(rows), rows != nullptr ? count : 0);
    MarkInstalled();
}

void GDSTutorialSettingConfig::SetWindows(const WindowRecord* rows, uint32_t count) {
    m_windows.Init(const_cast<WindowRecord*>(rows), rows != nullptr ? count : 0);
    MarkInstalled();
}

const GDSTutorialSettingConfig::TutorialRecord* GDSTutorialSettingConfig::FindTutorial(uint32_t tutorialId) const {
    return FindTableRecord(*this, m_tutorials, tutorialId);
}

const GDSTutorialSettingConfig::RealtimeRecord* GDSTutorialSettingConfig::FindTutorialTitle(
    uint32_t tutorialId) const {
    return FindTableRecord(*this, m_titles, tutorialId);
}

void GDSTutorialSettingConfig::ClearLists() {
    m_tutorials.Clear();
    m_titles.Clear();
    m_windowTextures.Clear();
    m_windowTexturesKb.Clear();
    m_windows.Clear();
}

GDSTutorialSettingConfig* GetTutorialSettingConfig() {
    if (tutorial_setting_detail::g_table != nullptr) return tutorial_setting_detail::g_table;
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSTutorialSettingConfig>(GameDataSlot::TutorialSettingConfig) : nullptr;
}

void SetTutorialSettingConfig(GDSTutorialSettingConfig* table) {
    // Only the pointer is kept, so the table must stay alive while it is set. Setting null brings
    // the root slot's table back.
    tutorial_setting_detail::g_table = table;
}

}  // namespace vesk
