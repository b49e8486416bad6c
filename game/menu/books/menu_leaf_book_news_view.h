// CMenuLeafBookNewsView: the news panel of the leaf book, a menu component on the model of the
// news layer. Below the news (filled by the leaf book's list view) it shows the entry's revealed
// reader comments as speech bubbles, copies of a bubble layer placed at a left or a right bone
// and alternating sides unless a comment names its own. The column is clipped to the rectangle of
// a bone and scrolls vertically by moving the scroll base bone, with a scroll bar whose knob shows
// the visible share. Menu data creates it by class name and gives its properties;
// "CMenuLayerObjectSetupDone" binds it to its layer until it is set up. The set-up waits for the
// layer's model and never goes back; every later frame refreshes the clip, the bubbles and the
// bar. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/math_types.h"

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

    // After `m_newsID` was set: the bubbles filled for the entry, the column back at the top, and
    // a refresh.
    void SetNewsEntry();
    // Scrolls the column by x (an analog value in -1..1 scaled by `m_fScrollMoveValue` with
    // `analog`), between the top and the end of the comments. Whether it scrolled; `endReached`
    // (when given) tells whether the request had to be stopped at the end.
    bool ScrollNews(float x, bool analog, bool* endReached);

    // The layer the properties name, or null.
    varo::CMenuLayerObject* FindLayer() const;
    // The side (1 left, 2 right) of bubble i, 0 for one not shown.
    uint8_t GetBubbleSide(uint32_t i) const { return i < kBubbleCapacity ? m_sides[i] : 0; }

    static constexpr uint32_t kBubbleCapacity = 64;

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
    // The model's bone world matrices brought up to date from its local pose; false without a
    // ready model.
    bool UpdateWorld(varo::CMenuLayerObject& layer);
    // The world translation of a bone (its local translation without world matrices); false
    // without the bone.
    bool BoneWorldPoint(varo::CMenuLayerObject& layer, uint32_t boneHash, varo::TVector3* out) const;
    void ComputeClipRect(varo::CMenuLayerObject& layer);
    void FillComments();
    void Refresh();
    varo::CMenuLayerObject* FindCommentLayer(uint32_t copy) const;

    std::vector<varo::TMatrix34> m_world;
    uint8_t m_sides[kBubbleCapacity] = {};
    float m_knobRestY = 0.0f;
    uint16_t m_scrollBoneIndex = 0xFFFF;
    friend struct MenuLeafBookNewsViewPeek;  // read accessors only tests use
};

}  // namespace vesk
