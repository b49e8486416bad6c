// The leaf book part: field tables and entry scans.
#include "game/save/flags/leaf_book_flag_status.h"

#include <cstring>

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(VS_LEAF_BOOK_FLAG_INST_DATA, nullptr){
    // Entries are listed in the struct's own field order.
    VARO_PROP(newsID),
    VARO_PROP(emoStampType),
    VARO_PROP(commentUpdateStatus),
    VARO_PROP(addNumber),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(VS_LEAF_BOOK_FLAG_STATUS_P, nullptr){
    VARO_PROP(InstData),
    VARO_PROP(addNewsNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CGDDLeafBookFlagStatus, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

VS_LEAF_BOOK_FLAG_INST_DATA* CGDDLeafBookFlagStatus::GetLeafBookEntry(uint16_t entry) {
    // Entry 199 is the last valid one; 200 and above give null. A free entry is returned as well,
    // so the caller has to look at newsID.
    return entry < kEntryCount ? &m_Permanent.InstData[entry] : nullptr;
}

const VS_LEAF_BOOK_FLAG_INST_DATA* CGDDLeafBookFlagStatus::Find(const uint32_t* newsId) const {
    // Id 0 marks a free entry, so a search for it would match the first free one.
    if (newsId == nullptr || *newsId == 0) return nullptr;
    for (const VS_LEAF_BOOK_FLAG_INST_DATA& e : m_Permanent.InstData) {
        if (e.newsID == *newsId) return &e;
    }
    return nullptr;
}

VS_LEAF_BOOK_FLAG_INST_DATA* CGDDLeafBookFlagStatus::FindOrTake(const uint32_t* newsId) {
    if (newsId == nullptr || *newsId == 0) return nullptr;
    for (VS_LEAF_BOOK_FLAG_INST_DATA& e : m_Permanent.InstData) {
        if (e.newsID == *newsId) return &e;
        // Stopping at the first free entry relies on the book being filled from the front with no
        // holes: a hole before the item's own entry would give the item a second one.
        if (e.newsID == 0) {
            // Only the id is written; addNewsNum does not move.
            e.newsID = varo::hash32(*newsId);
            return &e;
        }
    }
    return nullptr;
}

void CGDDLeafBookFlagStatus::AddLeafBookNews(const uint32_t* newsId) {
    // An item that a setter has already put in the book counts as present and keeps order number
    // 0.
    if (newsId == nullptr || *newsId == 0 || Find(newsId) != nullptr) return;
    for (VS_LEAF_BOOK_FLAG_INST_DATA& e : m_Permanent.InstData) {
        if (e.newsID == 0) {
            e.newsID = varo::hash32(*newsId);
            // The number is taken before the counter moves: after a reset the first item added
            // gets 0 and the second gets 1.
            e.addNumber = m_Permanent.addNewsNum;
            m_Permanent.addNewsNum = static_cast<uint16_t>(m_Permanent.addNewsNum + 1);
            return;
        }
    }
}

uint16_t CGDDLeafBookFlagStatus::GetLeafBookNewsAddNumber(const uint32_t* newsId) const {
    const VS_LEAF_BOOK_FLAG_INST_DATA* e = Find(newsId);
    // 0 is also the number of the first item added, so it does not tell whether the item is
    // present.
    return e != nullptr ? e->addNumber : 0;
}

uint8_t CGDDLeafBookFlagStatus::GetLeafBookCommentStatus(const uint32_t* newsId) const {
    const VS_LEAF_BOOK_FLAG_INST_DATA* e = Find(newsId);
    return e != nullptr ? e->commentUpdateStatus : 0;
}

void CGDDLeafBookFlagStatus::SetLeafBookCommentStatus(const uint32_t* newsId, uint8_t value) {
    // A null or zero id, or a new item in a full book, gives null here and the value is dropped.
    if (VS_LEAF_BOOK_FLAG_INST_DATA* e = FindOrTake(newsId)) e->commentUpdateStatus = value;
}

uint8_t CGDDLeafBookFlagStatus::GetLeafBookEmoStamp(const uint32_t* newsId) const {
    const VS_LEAF_BOOK_FLAG_INST_DATA* e = Find(newsId);
    return e != nullptr ? e->emoStampType : 0;
}

void CGDDLeafBookFlagStatus::SetLeafBookEmoStamp(const uint32_t* newsId, uint8_t value) {
    if (VS_LEAF_BOOK_FLAG_INST_DATA* e = FindOrTake(newsId)) e->emoStampType = value;
}

void CGDDLeafBookFlagStatus::ResetLeafBook() {
    // All-zero bytes are the empty book: every id reads as free and the order numbers start again
    // at 0.
    std::memset(static_cast<void*>(&m_Permanent), 0, sizeof m_Permanent);
}

}  // namespace vesk
