// Readers of what game/map/arrangement/map_annotate_param.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/map/arrangement/map_annotate_param.h"

namespace vesk {

struct MapAnnotateParamPeek {
    static varo::CResShMesh* GetShMesh(const CMapAnnotateParam& o) { return o.m_pShMesh; }
    static varo::CResShMesh* GetPreviousShMesh(const CMapAnnotateParam& o) { return o.m_pPrevShMesh; }
    static uint32_t GetGimmickId(const CMapAnnotateParam& o) { return o.m_gimmickId; }
    static uint8_t GetLevelCount(const CMapAnnotateParam& o) { return o.m_levelCount; }
    static uint32_t GetLodCount(const CMapAnnotateParam& o) { return o.m_lodCount; }
};

}  // namespace vesk
