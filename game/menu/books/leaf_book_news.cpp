// The leaf book's news arrivals.
#include "game/menu/books/leaf_book_news.h"

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/data/events/event_condition.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/limit_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/flags/leaf_book_flag_status.h"

namespace vesk {
using varo::operator""_h;

namespace leaf_book_news_detail {

// Goes through the news table in sort-number order, enters items whose condition holds and then
// releases their comments, reporting both kinds of arrival as bits. The open flag in the save
// tells whether an item was entered before, so a later call skips that step but still looks for
// further comments. The last two functions map list states to icon name hashes and share nothing
// with the rest.
const LeafBookNewsRecord* FirstNewsWithSortNumber(const GDSLeafBookConfig& table, int32_t number) {
    for (uint32_t i = 0; i < table.m_news.GetCount(); ++i) {
        const LeafBookNewsRecord& news = table.m_news.Data()[i];
        if (static_cast<int16_t>(news.value12) == number) return &news;
    }
    return nullptr;
}

// The comments of an entered item released while their conditions hold; true when one was.
bool ReleaseNewsComments(const GDSLeafBookConfig& table, const LeafBookNewsRecord& news,
                         CGDDLeafBookFlagStatus& book) {
    // A zero or negative count gives no pages, so the loop does not run and the saved status is
    // not written.
    const uint8_t pages = static_cast<uint8_t>(news.commentCount > 0 ? news.commentCount : 0);
    // The saved status is the number of comments already released and so also the index of the
    // next one. With 2 of 5 released the loop starts at comment 2; if comments 2 and 3 pass and 4
    // fails, 4 is stored, and comment 4 is tried first next time. A later comment cannot overtake
    // a blocked one.
    uint8_t shown = book.GetLeafBookCommentStatus(&news.id);
    bool released = false;
    while (shown < pages) {
        const LeafBookComment* comment = table.GetNewsComment(&news, shown);
        if (comment == nullptr || !EvaluateCondition(comment->condition)) break;
        ++shown;
        released = true;
        if (news.h14 != 0) SetGlobalLeafBookFlag(&news.h14, 1);
    }
    if (released) book.SetLeafBookCommentStatus(&news.id, shown);
    return released;
}

}  // namespace leaf_book_news_detail

using namespace leaf_book_news_detail;

uint32_t UpdateLeafBookNews() {
    const auto* limits = LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    static constexpr uint32_t kLeafBookTop = "leaf_book_top"_h;
    if (limits != nullptr && !limits->CheckLimit(kLeafBookTop)) return 0;
    const auto* table = LoadedGameTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
    GameDataTableSet* data = GetGameDataContainer();
    if (table == nullptr || data == nullptr) return 0;
    CGDDLeafBookFlagStatus& book = data->leafBookFlagStatus;
    uint32_t result = 0;
    const int32_t count = static_cast<int32_t>(table->m_news.GetCount());
    // With 10 items the numbers tried are 0 to 9. Gaps are passed over, and an item numbered 10 or
    // more is not reached.
    for (int32_t number = 0; number < count; ++number) {
        const LeafBookNewsRecord* news = FirstNewsWithSortNumber(*table, number);
        // H10 is the item's open flag, raised when the item enters the book; an item without one
        // could never be listed and is passed over.
        if (news == nullptr || news->h10 == 0) continue;
        if (!GetGlobalLeafBookFlag(&news->h10)) {
            if (!EvaluateCondition(news->condition)) continue;
            SetGlobalLeafBookFlag(&news->h10, 1);
            book.AddLeafBookNews(&news->id);
            result |= kLeafBookNewsAdded;
        }
        // Reached by items entered in this same pass too, so one call can return both bits, 1 | 2
        // = 3.
        if (ReleaseNewsComments(*table, *news, book)) result |= kLeafBookPageAdded;
    }
    return result;
}

uint32_t GetLeafBookMarkIcon(bool isNew) {
    return isNew ? "lb_ico_04"_h : "lb_ico_bg01"_h;
}

uint32_t GetLeafBookKindIcon(uint32_t kind) {
    constexpr uint32_t kKindIcons[4] = {"lb_ico_00"_h, "lb_ico_01"_h, "lb_ico_02"_h, "lb_ico_03"_h};
    return kind >= 1 && kind <= 4 ? kKindIcons[kind - 1] : 0u;
}

}  // namespace vesk
