// The quest area of the field info window: the navigated quest's title and progress line, the
// story or sub-quest style of the area, the quest title banner of a phase that asks for one, and
// the purpose line of an accepted request. Every write needs the open window and is skipped
// without it; the answers say whether the quest had what the area shows.
#include "game/menu/town/quest_info_display.h"

#include "engine/file/res_text.h"
#include "engine/menu/text/noun_grammar.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/text_queries.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/quest_texts.h"
#include "game/save/quest_status.h"
#include "game/system/seam.h"

namespace vesk {
namespace quest_info_display_detail {

constexpr int32_t kStoryQuestKind = 5;

// Whole characters only: a title too long for the line is cut before the character that does not fit.
void CopyLine(char (&line)[kRpgInfoTextCapacity], const char* text) {
    varo::CopyWholeChars(line, sizeof line, text);
}

uint32_t NaviQuestId() {
    const CGDDQuestStatus* status = GetQuestStatus();
    return status != nullptr ? status->m_Permanent.QuestNaviId.value : 0;
}

// The request's title: its word in the request texts, else its plain text.
const char* RequestTitle(uint32_t textId) {
    if (const varo::NounInfoRecord* word = GetZaduzoravQuestWord(textId)) {
        if (word->forms[0] != nullptr) return word->forms[0];
    }
    return TextOf(GetZaduzoravQuestText(textId));
}

}  // namespace quest_info_display_detail

using namespace quest_info_display_detail;

const char* GetZaduzoravRequestTitle(uint32_t textId) {
    return RequestTitle(textId);
}

bool ShowQuestProgressInfo(const QuestDataRecord* quest, uint32_t phase, bool showBanner) {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    if (quests == nullptr || quest == nullptr || quest->kind == kStoryQuestKind || phase < 2 || phase > 254)
        return false;
    const QuestPhaseRecord* record = quests->FindQuestPhase(quest, static_cast<uint8_t>(phase));
    const char* title = GetQuestTitleText(quest);
    if (record == nullptr || title == nullptr) return false;
    const uint32_t naviId = NaviQuestId();
    const QuestDataRecord* navi = naviId != 0 ? quests->FindQuestRecord(naviId) : nullptr;
    const bool storyStyle = navi == nullptr || navi->kind == kStoryQuestKind;
    const bool navigated = naviId != 0 && naviId == quest->questId;
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    if (showBanner && record->flag != 0 && window != nullptr) {
        // A sub-quest banner: both style flags cleared.
        CopyLine(window->bannerText, title);
        window->storyStyle = 0;
        window->bannerLayout = 0;
        ShowQuestTitleTelop(navigated);
        window->bannerText[0] = '\0';
    }
    if (navigated) {
        ClearRpgInfoQuestArea();
        if (window != nullptr) {
            CopyLine(window->titleLine, title);
            SetQuestTextHighlightMode(1);
            char line[kQuestLineCapacity];
            if (BuildQuestProgressText(line, quest, phase)) CopyLine(window->progressLine, line);
            const uint32_t alternative = record->alternativeTextId;
            SetRpgInfoPurpose(false, false, window->progressLine,
                              alternative != 0 ? TextOf(GetQuestPurposeText(alternative)) : nullptr);
        }
    } else if (window != nullptr) {
        window->storyStyle = storyStyle ? 1 : 0;
    }
    GetRpgInfoQuestButton(navigated);
    return true;
}

bool ShowZaduzoravQuestInfo(uint32_t orderId) {
    const auto* orders = LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    CGDDQuestStatus* status = GetQuestStatus();
    if (orders == nullptr || status == nullptr || status->FindAcceptedZaduzoravQuest(orderId) == nullptr)
        return false;
    SetQuestTextHighlightMode(1);
    char line[kQuestLineCapacity];
    BuildZaduzoravPurposeText(line, orderId, nullptr, 0, 0);
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    const ZaduzoravOrderRecord* record = orders->FindZaduzoravQuestRecord(orderId);
    const char* title = record != nullptr ? RequestTitle(record->textId) : nullptr;
    if (window == nullptr || title == nullptr) return false;
    window->bannerPending = 0;
    window->titleLine[0] = '\0';
    window->progressLine[0] = '\0';
    window->storyStyle = 0;
    window->questShown = 1;
    CopyLine(window->titleLine, title);
    CopyLine(window->progressLine, line);
    SetRpgInfoPurpose(false, true, window->progressLine, nullptr);
    GetRpgInfoQuestButton(true);
    return true;
}

const QuestDataRecord* GetCurrentNaviQuest() {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const uint32_t naviId = NaviQuestId();
    return quests != nullptr && naviId != 0 ? quests->FindQuestRecord(naviId) : nullptr;
}

bool RefreshNaviQuestInfo() {
    const CGDDQuestStatus* status = GetQuestStatus();
    const QuestDataRecord* quest = GetCurrentNaviQuest();
    if (quest == nullptr || status == nullptr) return false;
    return ShowQuestProgressInfo(quest, status->GetQuestPhase(quest->kind, quest->number), false);
}

namespace quest_info_display_detail {

// The play data's quest updates reach the window through this answer.
class CQuestInfoWindow final : public IQuestInfoWindow {
public:
    bool IsQuestShown() const override {
        const RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
        return window != nullptr && window->questShown != 0;
    }
    bool ShowQuestProgress(const QuestDataRecord* quest, uint32_t phase, bool showBanner) const override {
        return ShowQuestProgressInfo(quest, phase, showBanner);
    }
    bool ShowZaduzoravQuest(uint32_t orderId) const override { return ShowZaduzoravQuestInfo(orderId); }
};

const CQuestInfoWindow g_questInfoWindow;
const SeamLink<IQuestInfoWindow> g_questInfoWindowLink(g_questInfoWindow);

// The play data's item notices reach the open window's item line; with no window open they go.
class CRpgInfoItemNotice final : public IRpgInfoItemNotice {
public:
    void PostItemLine(uint32_t noticeClass, uint32_t itemId) const override {
        if (CMenuRpgInfo* window = GetRpgInfoMenu()) window->PostItemLine(noticeClass, itemId);
    }
};

const CRpgInfoItemNotice g_rpgInfoItemNotice;
const SeamLink<IRpgInfoItemNotice> g_rpgInfoItemNoticeLink(g_rpgInfoItemNotice);

}  // namespace quest_info_display_detail

}  // namespace vesk
