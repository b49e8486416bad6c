// The leaf book's news arrivals: news items whose conditions now hold are entered in the leaf
// book (with the next arrival number) and their open flag raised; the comments ("pages") of an
// entered item are released one after another while each one's condition holds, raising the
// item's new-comment flag. Items are visited by their sort number, the first item of each
// number; an item without an open flag is passed over. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kLeafBookNewsAdded = 1u;  // a news item was entered
inline constexpr uint32_t kLeafBookPageAdded = 2u;  // a comment was released

// The arrivals due now; nothing (0) while the common limit "leaf_book_top" keeps the leaf book
// closed or the news table is not loaded. Bits: kLeafBookNewsAdded, kLeafBookPageAdded.
uint32_t UpdateLeafBookNews();

// The icon texture name hashes of the leaf book's lists: the mark of an entry ("lb_ico_04" while
// new, else "lb_ico_bg01") and the kind icon ("lb_ico_00" to "lb_ico_03" for kinds 1 to 4, else 0).
uint32_t GetLeafBookMarkIcon(bool isNew);
uint32_t GetLeafBookKindIcon(uint32_t kind);

}  // namespace vesk
