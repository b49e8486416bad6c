// Node lookups of the production cameras through the matrix cache.
#include "game/camera/camera_nodes.h"

#include "engine/object/matrix_cache.h"

namespace vesk {

using varo::MatrixCacheWord;

bool FindCameraNode(uint32_t* handle, uint32_t objectName, uint32_t nodeName) {
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (cache == nullptr || handle == nullptr || objectName == 0) return false;
    return cache->Find(handle, objectName, nodeName) && MatrixCacheWord::HasSlot(*handle);
}

const varo::TMatrix34* GetCameraNodeMatrix(uint32_t* handle, uint32_t objectName, uint32_t nodeName) {
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (cache == nullptr || handle == nullptr || objectName == 0) return nullptr;
    // The entry that answers for the node now; a cached handle of a released entry must not be read.
    uint32_t live = 0;
    if (!cache->Find(&live, objectName, nodeName) || !MatrixCacheWord::HasSlot(live)) {
        ResetCameraNodeHandle(handle);
        return nullptr;
    }
    if (MatrixCacheWord::Slot(*handle) != MatrixCacheWord::Slot(live) || !MatrixCacheWord::HasSlot(*handle))
        *handle = live;
    return cache->Get(handle, true);
}

}  // namespace vesk
