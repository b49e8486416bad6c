// The leaf book's news page view (see menu_leaf_book_news_view.h).
#include "game/menu/menu_leaf_book_news_view.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/property.h"

namespace vesk {
using varo::operator""_h;

// The static local is built on the first call and shared by every later one. Its mask, 0x2 | 0x8 =
// 0xA, carries one bit for each of the two update phases the class overrides.
varo::CComponentType* CMenuLeafBookNewsView::StaticComponentType() {
    static varo::CComponentType type("CMenuLeafBookNewsView", kPhaseMask);
    return &type;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuLeafBookNewsView, CComponent::PropertyTable()){
    VARO_PROP(m_menuObjName),
    VARO_PROP(m_menuLayerName),
    VARO_PROP(m_menuLayerIdx),
    VARO_PROP(m_menuCommentLayerName),
    VARO_PROP(m_newsID),
    VARO_PROP(m_commentPosBoneL),
    VARO_PROP(m_commentPosBoneR),
    VARO_PROP(m_scrollBasePosBone),
    VARO_PROP(m_scissorAreaBone),
    VARO_PROP(m_enableCommentNum),
    VARO_PROP(m_fCommnetOffsetValue),
    VARO_PROP(m_fScrollBaseArea),
    VARO_PROP(m_fScrollOffsetArea),
    VARO_PROP(m_fScrollMoveValue),
    VARO_PROP(m_fScrollInitPosY),
    VARO_PROP(m_scrollBoneName),
    VARO_PROP(m_scrollMeshName),
    VARO_PROP(m_fScissorRectX),
    VARO_PROP(m_fScissorRectY),
    VARO_PROP(m_fScissorRectW),
    VARO_PROP(m_fScissorRectH),
    VARO_PROP(m_isSetup),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CMenuLeafBookNewsView::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "CMenuLayerObjectSetupDone"_h) {
        const uint32_t* args = static_cast<const uint32_t*>(argument);
        // A null argument or fewer than three values leaves the binding alone, yet the message
        // still counts as handled. Until the set-up is done a later message overwrites an earlier
        // one, so the last layer announced wins.
        if (!m_isSetup && args != nullptr && count >= 3) {
            m_menuObjName = args[0];
            m_menuLayerName = args[1];
            m_menuLayerIdx = args[2];
        }
        return true;
    }
    return hash == "CMenuLayerObjectOpenStart"_h || hash == "CMenuLayerObjectCloseStart"_h;
}

// Looks the layer up again on each call from the three stored values. No layer pointer is kept
// between frames, so callers must test for null each time.
varo::CMenuLayerObject* CMenuLeafBookNewsView::FindLayer() const {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuObjName);
    return menu != nullptr ? menu->FindLayerObject(m_menuLayerName, m_menuLayerIdx) : nullptr;
}

// Writes the measured rectangle back into the scissor properties, which therefore hold the one
// last applied. If a later frame can't measure the bone, the else branch reuses that last
// rectangle.
void CMenuLeafBookNewsView::ApplyClip(varo::CMenuLayerObject& layer) {
    varo::MENU_CLIP_RECT rect;
    if (varo::GetMenuLayerBoneRect(layer, varo::FindMenuLayerBone(layer, m_scissorAreaBone), &rect)) {
        m_fScissorRectX = rect.x;
        m_fScissorRectY = rect.y;
        m_fScissorRectW = rect.w;
        m_fScissorRectH = rect.h;
    } else {
        // A model without the bone keeps the rectangle the menu data gave.
        rect.x = m_fScissorRectX;
        rect.y = m_fScissorRectY;
        rect.w = m_fScissorRectW;
        rect.h = m_fScissorRectH;
    }
    varo::ApplyMenuLayerClip(layer, rect);
}

// Each early return leaves m_isSetup false, so the next frame tries again until the layer exists
// and its model is ready.
void CMenuLeafBookNewsView::UpdatePhase02() {
    if (m_isSetup) return;
    varo::CMenuLayerObject* layer = FindLayer();
    if (layer == nullptr || !varo::IsMenuLayerModelReady(*layer)) return;
    m_scrollBoneIndex = varo::FindMenuLayerBone(*layer, m_scrollBasePosBone);
    // Without a pose for the bone, m_fScrollInitPosY keeps the value it had from the properties.
    if (const varo::BONE_POSE* bone = varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex)) {
        m_fScrollInitPosY = bone->translation.y;
    }
    ApplyClip(*layer);
    // Must come after ApplyClip, which has just stored the height: a clip bone 600 high gives a
    // base area of 600. This copy is taken once, while the rectangle itself is measured again
    // every frame.
    m_fScrollBaseArea = m_fScissorRectH;
    m_isSetup = true;
}

// Measures the bone anew instead of reusing the set-up's result, so the clip follows a bone that
// moves or changes size. A frame without a ready layer is skipped and m_isSetup stays true.
void CMenuLeafBookNewsView::UpdatePhase08() {
    if (!m_isSetup) return;
    varo::CMenuLayerObject* layer = FindLayer();
    if (layer == nullptr || !varo::IsMenuLayerModelReady(*layer)) return;
    ApplyClip(*layer);
}

namespace menu_leaf_book_news_view_detail {
void CompleteLeafBookNewsViewAtStartup() {
    varo::CompleteAndBindClass<CMenuLeafBookNewsView>("CMenuLeafBookNewsView"_h);
}
VARO_STARTUP_RECORD(kLeafBookNewsViewRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteLeafBookNewsViewAtStartup, nullptr, nullptr);
}  // namespace menu_leaf_book_news_view_detail

}  // namespace vesk
