// Readers of what game/world/navi/navi_mesh_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

struct MapNaviMeshManagerPeek {
    static float GetAgentHeight(const CMapNaviMeshManager& o) { return o.m_agentHeight; }
    // The map's navigation cost factor: a map jump sets it by the destination's kind (wide maps
    // weigh more than towns and dungeons).
    static float GetCostFactor(const CMapNaviMeshManager& o) { return o.m_costFactor; }
};

}  // namespace vesk
