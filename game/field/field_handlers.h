// The field handler table of the object world records: {unsigned id, handler} rows for ids 1 to 3
// and 5 to 7 with a default handler, constant data sorted by unsigned id at compile time and
// searched with FindSortedTableValue. A handler takes the record and returns a number the caller
// interprets. The rows are the NPC behaviour kinds' handlers (the record is the NPC step's, the
// number the kind to change to, 0 to keep it); an absent id gets the default, which answers
// kFieldNotHandled (0).
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/foundation/sorted_key_table.h"

namespace vesk {

using FieldRecordHandler = int32_t (*)(void* record);
inline constexpr int32_t kFieldNotHandled = 0;
inline constexpr int32_t kFieldHandlerCount = 6;

const varo::SortedKeyTable<FieldRecordHandler>& GetFieldHandlerTable();
// The handler of id, or the table's default handler for an absent id.
FieldRecordHandler FindFieldHandler(uint32_t id);

namespace field_handler {
// What an absent id gets: a function of its own, apart from the rows' handlers.
int32_t DefaultFieldHandler(void* record);

#define FIELD_HANDLER(id, name, state) VARO_DECLARE_HANDLER(FieldRecordHandler, name, state)
#include "game/field/field_handlers.def"
#undef FIELD_HANDLER
}  // namespace field_handler

}  // namespace vesk
