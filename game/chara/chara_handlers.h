// The four character handler tables: {id, handler} rows (ids 10 to 14 and 20; 256 to 258 and 512
// to 514; 10 to 15; 10 to 14), constant data sorted by signed id at compile time and bisected by
// the character code. A handler answers kCharaNotHandled until the character system fills it in.
#pragma once

#include <cstdint>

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
int32_t FirstHandler10(void* chara);
int32_t FirstHandler11(void* chara);
int32_t FirstHandler12(void* chara);
int32_t FirstHandler13(void* chara);
int32_t FirstHandler14(void* chara);
int32_t FirstHandler20(void* chara);
int32_t SecondHandler256(void* chara);
int32_t SecondHandler257(void* chara);
int32_t SecondHandler258(void* chara);
int32_t SecondHandler512(void* chara);
int32_t SecondHandler513(void* chara);
int32_t SecondHandler514(void* chara);
int32_t ThirdHandler10(void* chara);
int32_t ThirdHandler11(void* chara);
int32_t ThirdHandler12(void* chara);
int32_t ThirdHandler13(void* chara);
int32_t ThirdHandler14(void* chara);
int32_t ThirdHandler15(void* chara);
int32_t FourthHandler10(void* chara);
int32_t FourthHandler11(void* chara);
int32_t FourthHandler12(void* chara);
int32_t FourthHandler13(void* chara);
int32_t FourthHandler14(void* chara);
}  // namespace chara_handler

}  // namespace vesk
