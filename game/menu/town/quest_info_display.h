// The quest area of the field info window: the navigated quest's title and progress line, the
// story or sub-quest style of the area, the quest title banner of a phase that asks for one, and
// the purpose line of an accepted request. Every write needs the open window and is skipped
// without it; the answers say whether the quest had what the area shows. The play data reaches
// these through a seam (IQuestInfoWindow, game/save/access/quest_texts.h). Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct QuestDataRecord;

// The quest in `phase` on the info window: its title banner when asked and the phase wants one;
// for the navigated quest the title and progress lines, else only the story style of the area;
// then the quest button's refresh. False for no quest, a story quest, a phase outside 2..254, the
// table not loaded, or no phase record or title.
bool ShowQuestProgressInfo(const QuestDataRecord* quest, uint32_t phase, bool showBanner);
// The accepted request's title and purpose line on the info window; false when the table is not
// loaded, the request is not accepted, or there is no window or title.
bool ShowZaduzoravQuestInfo(uint32_t orderId);
// The "QuestConfig" record of the quest the navigation follows ("QuestNaviId"); null when none
// is followed, the table is not loaded or the id names no quest record (a request).
const QuestDataRecord* GetCurrentNaviQuest();
// A request's title by its text id: its word in the request texts, else its plain text; null
// when neither exists.
const char* GetZaduzoravRequestTitle(uint32_t textId);
// The navigated quest in its current phase, without a banner; false when "QuestNaviId" names no
// quest record (none, or a request).
bool RefreshNaviQuestInfo();

}  // namespace vesk
