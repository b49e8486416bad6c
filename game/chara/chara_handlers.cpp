// The character handler rows in id order, sorted by signed id at compile time, and the handlers
// that still answer "not handled".
#include "game/chara/chara_handlers.h"

#include <array>

namespace vesk {
namespace chara_handler {
int32_t FirstHandler10(void*) {
    return kCharaNotHandled;
}
int32_t FirstHandler11(void*) {
    return kCharaNotHandled;
}
int32_t FirstHandler12(void*) {
    return kCharaNotHandled;
}
int32_t FirstHandler13(void*) {
    return kCharaNotHandled;
}
int32_t FirstHandler14(void*) {
    return kCharaNotHandled;
}
int32_t FirstHandler20(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler256(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler257(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler258(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler512(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler513(void*) {
    return kCharaNotHandled;
}
int32_t SecondHandler514(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler10(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler11(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler12(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler13(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler14(void*) {
    return kCharaNotHandled;
}
int32_t ThirdHandler15(void*) {
    return kCharaNotHandled;
}
int32_t FourthHandler10(void*) {
    return kCharaNotHandled;
}
int32_t FourthHandler11(void*) {
    return kCharaNotHandled;
}
int32_t FourthHandler12(void*) {
    return kCharaNotHandled;
}
int32_t FourthHandler13(void*) {
    return kCharaNotHandled;
}
int32_t FourthHandler14(void*) {
    return kCharaNotHandled;
}
}  // namespace chara_handler

namespace chara_handlers_detail {
using varo::DispatchKeyOrder;
constexpr auto kFirstRows =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(std::array<CharaHandlerRow, 6>{{
        {10, chara_handler::FirstHandler10},
        {11, chara_handler::FirstHandler11},
        {12, chara_handler::FirstHandler12},
        {13, chara_handler::FirstHandler13},
        {14, chara_handler::FirstHandler14},
        {20, chara_handler::FirstHandler20},
    }});
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kFirstRows.data(), 6));
constexpr auto kSecondRows =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(std::array<CharaHandlerRow, 6>{{
        {256, chara_handler::SecondHandler256},
        {257, chara_handler::SecondHandler257},
        {258, chara_handler::SecondHandler258},
        {512, chara_handler::SecondHandler512},
        {513, chara_handler::SecondHandler513},
        {514, chara_handler::SecondHandler514},
    }});
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kSecondRows.data(), 6));
constexpr auto kThirdRows =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(std::array<CharaHandlerRow, 6>{{
        {10, chara_handler::ThirdHandler10},
        {11, chara_handler::ThirdHandler11},
        {12, chara_handler::ThirdHandler12},
        {13, chara_handler::ThirdHandler13},
        {14, chara_handler::ThirdHandler14},
        {15, chara_handler::ThirdHandler15},
    }});
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kThirdRows.data(), 6));
constexpr auto kFourthRows =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(std::array<CharaHandlerRow, 5>{{
        {10, chara_handler::FourthHandler10},
        {11, chara_handler::FourthHandler11},
        {12, chara_handler::FourthHandler12},
        {13, chara_handler::FourthHandler13},
        {14, chara_handler::FourthHandler14},
    }});
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kFourthRows.data(), 5));

struct CharaTableView {
    const CharaHandlerRow* rows;
    uint32_t count;
};
constexpr CharaTableView kCharaTables[kCharaHandlerTableCount] = {
    {kFirstRows.data(), kFirstRows.size()},
    {kSecondRows.data(), kSecondRows.size()},
    {kThirdRows.data(), kThirdRows.size()},
    {kFourthRows.data(), kFourthRows.size()},
};
}  // namespace chara_handlers_detail

const CharaHandlerRow* GetCharaHandlerTable(CharaHandlerTableId table, uint32_t* count) {
    const uint32_t index = static_cast<uint32_t>(table);
    if (index >= kCharaHandlerTableCount) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    if (count != nullptr) *count = chara_handlers_detail::kCharaTables[index].count;
    return chara_handlers_detail::kCharaTables[index].rows;
}

CharaHandler FindCharaHandler(CharaHandlerTableId table, int32_t id) {
    uint32_t count = 0;
    const CharaHandlerRow* rows = GetCharaHandlerTable(table, &count);
    const CharaHandlerRow* row =
        varo::FindDispatchRow<varo::DispatchKeyOrder::kSigned>(rows, count, static_cast<uint32_t>(id));
    return row != nullptr ? row->handler : nullptr;
}

}  // namespace vesk
