// CMenuLeafBookNewsView: the news page of the leaf book, a menu component on the model of one
// layer: one news text above a column of comment lines (one layer object per line, alternating
// between a left and a right bone), clipped to the rectangle of a bone of the model and scrolled
// under it. Menu data creates it by class name and gives its properties; "CMenuLayerObjectSetupDone"
// binds it to its layer until it is set up. The set-up waits for the layer's model, reads the
// clip rectangle and the scroll start, and ends by marking the view set up (it never goes back);
// every later frame applies the clip rectangle again. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

class CMenuLeafBookNewsView final
    : public varo::TAddPropertyCreator<CMenuLeafBookNewsView, varo::TComponent<CMenuLeafBookNewsView>> {
public:
    static constexpr uint32_t kPhaseMask = 0x2 | 0x8;
    static varo::CComponentType* StaticComponentType();
    VARO_PROPERTY_TABLE_DECLARE();

    CMenuLeafBookNewsView() { m_receivesMessages = 1; }
    // "CMenuLayerObjectSetupDone" {menu id, layer, offset} binds the view (ignored once set up);
    // "CMenuLayerObjectOpenStart" and "CMenuLayerObjectCloseStart" are answered; others are not.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    void UpdatePhase08() override;

    // The layer the properties name, or null.
    varo::CMenuLayerObject* FindLayer() const;

    uint32_t m_menuObjName = 0;
    uint32_t m_menuLayerName = 0;
    uint32_t m_menuLayerIdx = 0;
    uint32_t m_menuCommentLayerName = 0;
    uint32_t m_newsID = 0;
    uint32_t m_commentPosBoneL = 0;
    uint32_t m_commentPosBoneR = 0;
    uint32_t m_scrollBasePosBone = 0;
    uint32_t m_scissorAreaBone = 0;
    uint32_t m_enableCommentNum = 0;
    float m_fCommnetOffsetValue = 0.0f;
    float m_fScrollBaseArea = 0.0f;
    float m_fScrollOffsetArea = 0.0f;
    float m_fScrollMoveValue = 0.0f;
    float m_fScrollInitPosY = 0.0f;
    uint32_t m_scrollBoneName = 0;
    uint32_t m_scrollMeshName = 0;
    float m_fScissorRectX = 0.0f;
    float m_fScissorRectY = 0.0f;
    float m_fScissorRectW = 0.0f;
    float m_fScissorRectH = 0.0f;
    bool m_isSetup = false;

private:
    void ApplyClip(varo::CMenuLayerObject& layer);

    uint16_t m_scrollBoneIndex = 0xFFFF;
};

}  // namespace vesk
