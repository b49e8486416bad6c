// The field handler rows, expanded from the handler list and sorted by unsigned id at compile time
// with the dispatch tables' exchange sort, and the table's default handler.
#include "game/field/field_handlers.h"

#include <array>

#include "engine/object/dispatch_sort.h"

namespace vesk {
namespace field_handler {
int32_t DefaultFieldHandler(void*) {
    return kFieldNotHandled;
}
}  // namespace field_handler

namespace field_handlers_detail {
// A handler that is not built yet answers "not handled".
static_assert(kFieldNotHandled == 0);

using FieldRow = varo::SortedKeyEntry<FieldRecordHandler>;
constexpr auto kFieldRows =
    varo::MakeSortedDispatchRows<varo::DispatchKeyOrder::kUnsigned>(std::array<FieldRow, kFieldHandlerCount>{{
#define FIELD_HANDLER(id, name, state) {id, field_handler::name},
#include "game/field/field_handlers.def"
#undef FIELD_HANDLER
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
