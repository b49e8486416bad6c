// Filling an NPC record: from an NPC configuration file (its 38 tag readers, bound in the NPC file
// tag table) on top of what the template record gives, or from a dungeon placement, then the
// NPC placed on its first route point with its first state. A reader answers 1 for an entry it
// took and 0 for one it refused; a refused entry changes nothing. Counts from a file are checked
// (above 0, at most kNpcMaxCount) and an array is declared once.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "game/field/npc/npc_data.h"

namespace vesk {

// The NPC files' tag table (common/res/map/common/npc_common.cfg.bin, npc_file_tags.cpp).
varo::TagDispatchTable& GetNpcFileTagTable();

inline constexpr int32_t kNpcMaxCount = 4096;
inline constexpr uint32_t kNpcStringBufferSize = 1024;

// What a dungeon placement gives of an NPC (source mode 1).
struct NpcPlacementRecord {
    float nearDistance = 1.0f;
    float nearHalfAngle = 1.0471976f;
    float hearing[2] = {1.0f, 1.0f};
    int32_t hearingMode = 1;
    uint32_t noticeFlags = 0;
    float spareTuning = 3.0f;
    uint8_t placementBytes[3] = {};
    float moveSpeed[2] = {0.5f, 1.0f};
    const NpcRoutePoint* points = nullptr;
    uint32_t pointCount = 0;
};

inline constexpr uint32_t kNpcSourceFile = 0;
inline constexpr uint32_t kNpcSourcePlacement = 1;

// The source of a record: a file image (mode 0) or a dungeon placement (mode 1).
struct NpcLoadSource {
    uint32_t mode = kNpcSourceFile;
    const void* image = nullptr;
    uint32_t size = 0;
    const NpcPlacementRecord* placement = nullptr;
};

// Fills the record from its source, then places it on its first route point with its first
// kind. Mode 0 inherits from the template record first and reads the file's entries over the
// running template of the motion sets (null: all zero). False only when the extra text buffer
// cannot be had.
bool LoadNpcData(CNpcData* record, const NpcLoadSource& source, const NpcActType* runningTemplate);
// On its first route point, with its first kind (run by both sources).
void PlaceNpcOnRoute(CNpcData* record);

#define VESK_NPC_FILE_READERS(X)                                                                         \
    X(LOAD_MOTION) X(SET_FLAG) X(NEAR_RANGE) X(HEARING_RANGE) X(FAR_RANGE) X(ROUTE_TYPE) X(AI_TYPE)       \
    X(ACT_TYPE_NUM) X(ACT_TYPE_BEGIN) X(ACT_TYPE) X(ACT_TYPE_END) X(SET_ACT_TYPE) X(USE_ACT_TYPE)         \
    X(CREATE_RANGE) X(DELETE_RANGE) X(MOVE_SPEED) X(IDOLING_TIME) X(ACT_CHANGE_TIME) X(FIND_RECAST_TIME)  \
    X(SET_SCALE) X(CHR_ATTACH) X(SET_COL_HIT_SKIP) X(POINT_MAX) X(POINT) X(ADD_PT_ATTR) X(ADD_PT_RANGE)   \
    X(ADD_PT_TIME) X(ADD_PT_ACTION_SET) X(NPC_TYPE) X(BASE_STATE) X(SET_LOOK_AT) X(SET_EDIT_PARTS)        \
    X(SET_IGNORE_COLLISION) X(SET_FACIAL) X(SET_AI_GUIDE_RANGE) X(SET_AI_GUIDE_ID) X(SET_OUTER_ACT_MOT)   \
    X(RANOM_DUNGEON_POINT)
#define VESK_DECLARE_NPC_FILE_READER(TAG) int32_t ReadNpcFile_##TAG(varo::CParamCursor& cursor);
VESK_NPC_FILE_READERS(VESK_DECLARE_NPC_FILE_READER)
#undef VESK_DECLARE_NPC_FILE_READER

}  // namespace vesk
