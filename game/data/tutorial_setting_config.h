// The tutorial settings table: the tutorial records (pages, kind 1) and the tutorial title
// records (realtime hints, kind 2), each found by tutorial id. A record's second field is the
// game flag that records that the tutorial was seen. The table does not own its rows: the
// loader (or a test) hands it rows that outlive it.
#pragma once

#include <cstdint>

namespace vesk {

class GDSTutorialSettingConfig {
public:
    struct TutorialRecord {
        uint32_t tutorialId;
        uint32_t seenFlag;
    };

    void SetTutorials(const TutorialRecord* rows, uint32_t count);
    void SetTutorialTitles(const TutorialRecord* rows, uint32_t count);

    // The record of `tutorialId`, or null.
    const TutorialRecord* FindTutorial(uint32_t tutorialId) const;
    const TutorialRecord* FindTutorialTitle(uint32_t tutorialId) const;

private:
    const TutorialRecord* m_tutorials = nullptr;
    uint32_t m_tutorialCount = 0;
    const TutorialRecord* m_titles = nullptr;
    uint32_t m_titleCount = 0;
};

// The game's loaded table, or null before it is loaded.
GDSTutorialSettingConfig* GetTutorialSettingConfig();
void SetTutorialSettingConfig(GDSTutorialSettingConfig* table);

}  // namespace vesk
