// The character parameter and character base tables (root slots "CharaParam" and "CharaBase"), as
// far as the play data reads them: a parameter record's id and the id of the CharaBase record it
// names (its second id); a base record's id.
#pragma once

#include <cstdint>

#include "game/data/record_table.h"

namespace vesk {

struct CHARA_PARAM_INFO {
    uint32_t id = 0;
    uint32_t charaBaseId = 0;
};

struct CHARA_BASE_INFO {
    uint32_t id = 0;
};

class GDSCharaParam : public RecordTableView<CHARA_PARAM_INFO> {};
class GDSCharaBase : public RecordTableView<CHARA_BASE_INFO> {};

}  // namespace vesk
