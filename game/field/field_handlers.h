// The field handler table of the object world records: {unsigned id, handler} rows for ids 1 to 3
// and 5 to 7 with a default handler, constant data sorted by unsigned id at compile time and
// searched with FindSortedTableValue. A handler takes the record and returns a number the caller
// interprets; each answers kFieldNotHandled until the field code fills it in place.
#pragma once

#include <cstdint>

#include "engine/foundation/sorted_key_table.h"

namespace vesk {

using FieldRecordHandler = int32_t (*)(void* record);
inline constexpr int32_t kFieldNotHandled = 0;
inline constexpr int32_t kFieldHandlerCount = 6;

const varo::SortedKeyTable<FieldRecordHandler>& GetFieldHandlerTable();
// The handler of id, or the table's default handler for an absent id.
FieldRecordHandler FindFieldHandler(uint32_t id);

namespace field_handler {
int32_t DefaultFieldHandler(void* record);
int32_t FieldHandler1(void* record);
int32_t FieldHandler2(void* record);
int32_t FieldHandler3(void* record);
int32_t FieldHandler5(void* record);
int32_t FieldHandler6(void* record);
int32_t FieldHandler7(void* record);
}  // namespace field_handler

}  // namespace vesk
