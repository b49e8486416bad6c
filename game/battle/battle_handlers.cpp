// The battle handler rows in id order, sorted by unsigned id at compile time (the empty row of key
// 0 sorts first), and the handlers that still answer "not handled".
#include "game/battle/battle_handlers.h"

#include <array>

namespace vesk {
namespace battle_handler {
int32_t BattleHandler1(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler2(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler3(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler4(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler5(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler6(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler7(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler8(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler9(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler10(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler11(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler12(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler13(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler14(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler15(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler16(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler17(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler18(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler19(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler20(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler21(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler22(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler23(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler24(void*) {
    return kBattleNotHandled;
}
int32_t BattleHandler25(void*) {
    return kBattleNotHandled;
}
}  // namespace battle_handler

namespace battle_handlers_detail {
constexpr auto kBattleHandlerRows = varo::MakeSortedDispatchRows<varo::DispatchKeyOrder::kUnsigned>(
    std::array<BattleHandlerRow, kBattleHandlerCount>{{
        {1, battle_handler::BattleHandler1},   {2, battle_handler::BattleHandler2},
        {3, battle_handler::BattleHandler3},   {4, battle_handler::BattleHandler4},
        {5, battle_handler::BattleHandler5},   {6, battle_handler::BattleHandler6},
        {7, battle_handler::BattleHandler7},   {8, battle_handler::BattleHandler8},
        {9, battle_handler::BattleHandler9},   {10, battle_handler::BattleHandler10},
        {11, battle_handler::BattleHandler11}, {12, battle_handler::BattleHandler12},
        {13, battle_handler::BattleHandler13}, {14, battle_handler::BattleHandler14},
        {15, battle_handler::BattleHandler15}, {16, battle_handler::BattleHandler16},
        {17, battle_handler::BattleHandler17}, {18, battle_handler::BattleHandler18},
        {19, battle_handler::BattleHandler19}, {20, battle_handler::BattleHandler20},
        {21, battle_handler::BattleHandler21}, {22, battle_handler::BattleHandler22},
        {23, battle_handler::BattleHandler23}, {24, battle_handler::BattleHandler24},
        {25, battle_handler::BattleHandler25}, {0, nullptr},
    }});
static_assert(varo::DispatchRowsSorted<varo::DispatchKeyOrder::kUnsigned>(kBattleHandlerRows.data(),
                                                                          kBattleHandlerCount));
static_assert(kBattleHandlerRows[0].key == 0 && kBattleHandlerRows[0].handler == nullptr);
}  // namespace battle_handlers_detail

const BattleHandlerRow* GetBattleHandlerTable() {
    return battle_handlers_detail::kBattleHandlerRows.data();
}

BattleHandler FindBattleHandler(uint32_t id) {
    const BattleHandlerRow* row = varo::FindDispatchRow<varo::DispatchKeyOrder::kUnsigned>(
        battle_handlers_detail::kBattleHandlerRows.data(), kBattleHandlerCount, id);
    return row != nullptr ? row->handler : nullptr;
}

}  // namespace vesk
