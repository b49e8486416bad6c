// The four character handler tables: {id, handler} rows (ids 10 to 14 and 20; 256 to 258 and 512
// to 514; 10 to 15; 10 to 14), constant data sorted by signed id at compile time and bisected by
// the character code. The rows come from the handler list, where a handler not built yet answers
// kCharaNotHandled through the shared not-built handler.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/object/dispatch_sort.h"

namespace vesk {

using CharaHandler = int32_t (*)(void* chara);
using CharaHandlerRow = varo::DispatchRow<CharaHandler>;
inline constexpr int32_t kCharaNotHandled = 0;

enum class CharaHandlerTableId : uint8_t { kFirst, kSecond, kThird, kFourth };
inline constexpr uint32_t kCharaHandlerTableCount = 4;

// The rows of one table and their count (null and 0 for an unknown table).
const CharaHandlerRow* GetCharaHandlerTable(CharaHandlerTableId table, uint32_t* count);
// The handler of id in a table; null when the table has no such id.
CharaHandler FindCharaHandler(CharaHandlerTableId table, int32_t id);

namespace chara_handler {
#define CHARA_HANDLER(table, id, name, state) VARO_DECLARE_HANDLER(CharaHandler, name, state)
#include "game/chara/chara_handlers.def"
#undef CHARA_HANDLER
}  // namespace chara_handler

}  // namespace vesk
