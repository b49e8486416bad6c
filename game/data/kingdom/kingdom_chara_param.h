// The kingdom character parameter file: its staged load and its readers. The people attribute
// list should come first in the file: a character's attribute names become bits by their
// positions in the list as read so far.
#pragma once

#include <cstdint>

#include "game/data/kingdom/kingdom_tables.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

bool LoadKingdomCharaParam(GDSKingdomCharaParam* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaParam_KINGDOM_NPC_ATTR_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaParam_KINGDOM_NPC_ATTR(varo::CParamCursor& cursor);

}  // namespace vesk
