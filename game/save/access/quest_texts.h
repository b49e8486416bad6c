// The texts the player reads about quests: the progress line of a quest purpose, the purpose
// line of a Zaduzorav request and the target list of a quest phase. Each builds into a fixed
// buffer from a text template whose tags ("TARGET1_NUM", "TARGET1_CNT", "TARGET1", "HL1", ...)
// are replaced from a table; tags a builder does not fill stay as they are for the later text
// pass, and a text too long for its buffer is cut at a character boundary. A builder that lacks
// its table, record or template answers false. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

struct QuestDataRecord;
struct VS_QUEST_ZADUZORAV_INFO;

inline constexpr size_t kQuestLineCapacity = 255;
inline constexpr size_t kQuestTargetListCapacity = 256;

// The highlight mode: 1 before building for the field info window ("HL1" gives "[CL]"), 0 before
// building for a menu ("[CN]"). It is the menus' global switch "bUseAnotherColor_Tag_HL" (read
// each time a text is built), reached through the seam below; without the link a switch of its
// own stands in.
void SetQuestTextHighlightMode(uint8_t mode);
uint8_t GetQuestTextHighlightMode();

class IHighlightColorSwitch {
public:
    virtual bool UsesAnotherColor() const = 0;
    virtual void SetAnotherColor(bool on) const = 0;

protected:
    ~IHighlightColorSwitch() = default;
};

bool BuildQuestProgressText(char (&out)[kQuestLineCapacity], const QuestDataRecord* quest, uint32_t phase);
// The accepted request of `orderId`, else `entry` (a board entry, or null); text ids of 0 take
// the order type's own templates.
bool BuildZaduzoravPurposeText(char (&out)[kQuestLineCapacity], uint32_t orderId, const VS_QUEST_ZADUZORAV_INFO* entry,
                               uint32_t textId, uint32_t outerTextId);
// The purpose line the database gives one of its quests (kind 5) whose step has no purpose text
// of its own, by where the quest stands: not yet taken (below step 2), under way (2-254) or done
// (255), the database texts "database_purpose_open", "database_purpose_progress" and
// "database_purpose_done". Null for another kind, without the database texts or the wording.
const char* GetDatabasePurposeText(const QuestDataRecord* quest, uint32_t step);
bool BuildQuestTargetList(char (&out)[kQuestTargetListCapacity], uint32_t questId);
// Only the two highlight pairs of `text`.
void ConvertHighlightTags(char (&out)[kQuestLineCapacity], const char* text);
// ---- The quest area of the field info window. The window is a menu screen, above the play data:
// the menu module (game/menu/town/quest_info_display.h) answers this seam (game/system/seam.h) for the
// play data's quest updates; without an answer there is no window and nothing is shown.
class IQuestInfoWindow {
public:
    // Whether the info window is open with its quest area shown.
    virtual bool IsQuestShown() const = 0;
    // ShowQuestProgressInfo and ShowZaduzoravQuestInfo (quest_info_display.h).
    virtual bool ShowQuestProgress(const QuestDataRecord* quest, uint32_t phase, bool showBanner) const = 0;
    virtual bool ShowZaduzoravQuest(uint32_t orderId) const = 0;

protected:
    ~IQuestInfoWindow() = default;
};
const IQuestInfoWindow* GetQuestInfoWindow();

// The quest's title text, or null.
const char* GetQuestTitleText(const QuestDataRecord* quest);
const char* GetQuestTitleTextById(uint32_t questId);

}  // namespace vesk
