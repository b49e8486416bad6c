// The shared pool of model objects (CModelObject): capacity from "GMD_OBJECT_MAX_NUM" at start-up
// (0: no pool), with the same rules as the plain object pool of the class registry.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"

namespace varo {

CClassPool& GetModelObjectPool();
bool CreateModelObjectPool(uint8_t allocatorId, uint32_t capacity);
void ReleaseModelObjectPool();
// Start-up: both object pools in area 7 with the capacities of "OBJECT_MAX_NUM" and
// "GMD_OBJECT_MAX_NUM" (0 when absent); true when both are as asked.
bool CreateObjectPoolsFromConfig();
// A model object (its object part, then its model part) in a free slot of the model object pool,
// else in memory of the area of `allocatorId`; null when the area gives none.
CModelObject* CreatePooledModelObject(uint8_t allocatorId, const char* name, CObject* parent, uint32_t searchList);

}  // namespace varo
