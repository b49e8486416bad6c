// The field handler rows in id order, sorted by unsigned id at compile time with the dispatch
// tables' exchange sort, and the handlers that still answer "not handled".
#include "game/field/field_handlers.h"

#include <array>

#include "engine/object/dispatch_sort.h"

namespace vesk {
namespace field_handler {
int32_t DefaultFieldHandler(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler1(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler2(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler3(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler5(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler6(void*) {
    return kFieldNotHandled;
}
int32_t FieldHandler7(void*) {
    return kFieldNotHandled;
}
}  // namespace field_handler

namespace field_handlers_detail {
using FieldRow = varo::SortedKeyEntry<FieldRecordHandler>;
constexpr auto kFieldRows =
    varo::MakeSortedDispatchRows<varo::DispatchKeyOrder::kUnsigned>(std::array<FieldRow, kFieldHandlerCount>{{
        {1, field_handler::FieldHandler1},
        {2, field_handler::FieldHandler2},
        {3, field_handler::FieldHandler3},
        {5, field_handler::FieldHandler5},
        {6, field_handler::FieldHandler6},
        {7, field_handler::FieldHandler7},
    }});
static_assert(varo::SortedTableKeysAscending(kFieldRows.data(), kFieldHandlerCount));
constexpr varo::SortedKeyTable<FieldRecordHandler> kFieldTable{kFieldRows.data(), kFieldHandlerCount,
                                                               field_handler::DefaultFieldHandler};
}  // namespace field_handlers_detail

const varo::SortedKeyTable<FieldRecordHandler>& GetFieldHandlerTable() {
    return field_handlers_detail::kFieldTable;
}

FieldRecordHandler FindFieldHandler(uint32_t id) {
    return varo::FindSortedTableValue(field_handlers_detail::kFieldTable, id);
}

}  // namespace vesk
