// Node lookups of the production cameras: a named object's node (its root for node 0) found in
// the matrix cache and kept as a handle word, and the node's current world matrix. A handle is
// reset keeping its top bit. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

inline void ResetCameraNodeHandle(uint32_t* handle) {
    *handle &= 0x80000000u;
}
// Finds the node's entry into *handle; false when the object or a room for the node is missing.
bool FindCameraNode(uint32_t* handle, uint32_t objectName, uint32_t nodeName);
// The node's world matrix through the cached handle (looked up again when it names no entry or
// an entry of another node); null when the object is gone.
const varo::TMatrix34* GetCameraNodeMatrix(uint32_t* handle, uint32_t objectName, uint32_t nodeName);
inline varo::TVector3 MatrixPosition(const varo::TMatrix34& m) {
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

}  // namespace vesk
