// The 2D rectangle list (see rect2d_list.h).
#include "engine/render/rect2d_list.h"

namespace varo {
namespace rect2d_list_detail {
CRect2DList g_rect2dList;
bool g_rect2dListCreated = false;
}  // namespace rect2d_list_detail

bool CRect2DList::Add(const RECT2D_RECORD& record) {
    // Keeps m_count at or below kCapacity, the bound Get relies on; the 256th record goes to index
    // 255.
    if (m_count >= kCapacity) return false;
    m_records[m_count++] = record;
    return true;
}

CRect2DList* GetRect2DList() {
    // The list object itself is static, so this flag alone decides whether callers can reach it.
    return rect2d_list_detail::g_rect2dListCreated ? &rect2d_list_detail::g_rect2dList : nullptr;
}

void CreateRect2DList() {
    rect2d_list_detail::g_rect2dList.Clear();
    rect2d_list_detail::g_rect2dListCreated = true;
}

void ReleaseRect2DList() {
    rect2d_list_detail::g_rect2dList.Clear();
    rect2d_list_detail::g_rect2dListCreated = false;
}

}  // namespace varo
