// Readers of what game/menu/kingdom/menu_kingdom.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/kingdom/menu_kingdom.h"

namespace vesk {

// Scalars come back as copies and stay as they were when read. The readers that return a reference
// or a pointer show the live object instead, so their results change as the menu does and must not
// outlive it.
struct MenuKingdomPeek {
    static uint8_t GetPrevMode(const CMenuKingdom& o) { return o.m_prevMode; }
    // Signed, unlike the previous mode above: a stored -1 reads as -1, where an unsigned byte
    // would give 255.
    static int8_t GetSubState(const CMenuKingdom& o) { return o.m_subState; }
    static int32_t GetReqEnterBuilding(const CMenuKingdom& o) { return o.m_reqEnterBuilding; }
    static bool IsReturnToFree(const CMenuKingdom& o) { return o.m_returnToFree != 0; }
    static bool IsEndRequested(const CMenuKingdom& o) { return o.m_endRequest != 0; }
    static bool IsScriptLocked(const CMenuKingdom& o) { return o.m_scriptLock != 0; }
    static bool ArePopupsShown(const CMenuKingdom& o) { return o.m_showPopups != 0; }
    static bool IsStatusShown(const CMenuKingdom& o) { return o.m_statusShown != 0; }
    static uint32_t GetOpenMenu(const CMenuKingdom& o) { return o.m_openMenu; }
    static uint32_t GetOpenMenuGroup(const CMenuKingdom& o) { return o.m_openMenuGroup; }
    static uint32_t GetPickedBuilding(const CMenuKingdom& o) { return o.m_pickedBuilding; }
    // To compare the position before and after a step, copy the vector first. Two references taken
    // from the same menu name the same member, so they would always compare the same object with
    // itself.
    static const varo::TVector3& GetPickHitPos(const CMenuKingdom& o) { return o.m_pickHitPos; }
    static const varo::TVector3& GetMoveVec(const CMenuKingdom& o) { return o.m_moveVec; }
    static float GetZoomDelta(const CMenuKingdom& o) { return o.m_zoomDelta; }
    static float GetRotateDelta(const CMenuKingdom& o) { return o.m_rotateDelta; }
    // The pointer carries no element count, so the caller has to take the bounds from the
    // declaration of the field.
    static const int16_t* GetPickPos(const CMenuKingdom& o) { return o.m_pickPos; }
    // The type is nested in the menu class, so a test that names it needs the full class
    // definition; a forward declaration of the menu is not enough.
    static const CMenuKingdom::Drag& GetDrag(const CMenuKingdom& o) { return o.m_drag; }
    static const CMenuKingdom::CursorLayer& GetCursorLayer(const CMenuKingdom& o) { return o.m_cursorLayer; }
    static float GetFrameTimeOfStep(const CMenuKingdom& o) { return o.m_frameTime; }
};

}  // namespace vesk
