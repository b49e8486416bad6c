// The leaf book's news page view (see menu_leaf_book_news_view.h).
#include "game/menu/books/menu_leaf_book_news_view.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"

namespace vesk {
using varo::operator""_h;

namespace menu_leaf_book_news_view_detail {
// Fills, places and scrolls the comment bubbles of one news item, clipped to a rectangle taken
// from a bone. OnMessage stores which layer to use, UpdatePhase02 waits for its model, measures
// the rest positions and fills the page once, and after that UpdatePhase08 refreshes it. Scrolling
// only moves the base bone; Refresh rebuilds m_world from the pose and derives the clip rectangle,
// the bubble positions and the scroll knob from it. m_world must therefore be brought up to date
// before a bone position is read.
constexpr uint32_t kLeafBookBubbleHideBit = 1u << 6;
constexpr uint32_t kLeafBookAuthorCapacity = 256;
}  // namespace menu_leaf_book_news_view_detail
using namespace menu_leaf_book_news_view_detail;

// The type object is a function-local static, so every call returns the same one.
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
        // The argument must hold at least three words: menu name, layer name and layer index. They
        // are taken only before set-up; a later message still answers true but changes nothing, so
        // the view stays with the layer it measured.
        if (!m_isSetup && args != nullptr && count >= 3) {
            m_menuObjName = args[0];
            m_menuLayerName = args[1];
            m_menuLayerIdx = args[2];
        }
        return true;
    }
    return hash == "CMenuLayerObjectOpenStart"_h || hash == "CMenuLayerObjectCloseStart"_h;
}

// The layer is looked up by name on each call and no pointer is kept, so callers must be ready for
// null each time.
varo::CMenuLayerObject* CMenuLeafBookNewsView::FindLayer() const {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuObjName);
    return menu != nullptr ? menu->FindLayerObject(m_menuLayerName, m_menuLayerIdx) : nullptr;
}

// A comment layer name of 0 means no bubbles: copy 0 is already null, and FillComments counts no
// copies.
varo::CMenuLayerObject* CMenuLeafBookNewsView::FindCommentLayer(uint32_t copy) const {
    varo::CMenuObject* menu = m_menuCommentLayerName != 0 ? varo::GetMenuObject(m_menuObjName) : nullptr;
    return menu != nullptr ? menu->FindLayerObject(m_menuCommentLayerName, copy) : nullptr;
}

bool CMenuLeafBookNewsView::UpdateWorld(varo::CMenuLayerObject& layer) {
    varo::gmdCObjModel* model = layer.m_pModel;
    // Readiness is asked before the model is dereferenced, so the two tests must keep this order.
    if (!varo::IsMenuLayerModelReady(layer) || model->GetSkeleton() == nullptr) return false;
    const uint16_t bones = model->GetBoneCount();
    m_world.resize(bones);
    // The matrices come from the current local pose, so a bone moved by ScrollNews or SetNewsEntry
    // counts from here on. They are also copied to the model's own bone matrices, where it has
    // them, to keep the two in step.
    model->GetSkeleton()->UpdateAllWorldMatrices(m_world.data(), model->GetLocalPose());
    if (varo::TMatrix34* own = model->GetBoneMatrices()) std::copy(m_world.begin(), m_world.end(), own);
    return true;
}

// Sends the origin through the bone's matrix, which gives the bone's position. An index outside
// m_world, as before the first UpdateWorld, falls back to the bone's local translation. The layer
// model's own world matrix is not applied here, unlike in ComputeClipRect.
bool CMenuLeafBookNewsView::BoneWorldPoint(varo::CMenuLayerObject& layer, uint32_t boneHash,
                                           varo::TVector3* out) const {
    const uint16_t bone = varo::FindMenuLayerBone(layer, boneHash);
    const varo::BONE_POSE* pose = varo::GetMenuLayerBonePose(layer, bone);
    if (pose == nullptr) return false;
    *out = bone < m_world.size() ? varo::TransformPointByMatrix34(m_world[bone], varo::TVector3())
                                 : varo::TVector3(pose->translation.x, pose->translation.y, pose->translation.z);
    return true;
}

void CMenuLeafBookNewsView::ComputeClipRect(varo::CMenuLayerObject& layer) {
    const uint16_t bone = varo::FindMenuLayerBone(layer, m_scissorAreaBone);
    const varo::BONE_POSE* pose = varo::GetMenuLayerBonePose(layer, bone);
    if (pose == nullptr) return;  // the rectangle the menu data gave stays
    varo::TVector3 point(pose->translation.x, pose->translation.y, pose->translation.z);
    // 0xFFFF also serves as "no parent": m_world has at most 65535 entries, so the size test below
    // fails and the bone's translation is used as it is.
    const uint16_t parent = layer.m_pModel->GetSkeleton() != nullptr ? layer.m_pModel->GetSkeleton()->GetParent(bone)
                                                                     : 0xFFFF;
    if (parent < m_world.size()) point = varo::TransformPointByMatrix34(m_world[parent], point);
    const auto& root = layer.m_pModel->m_worldMatrix.m;
    const float x = root[0][0] * point.x + root[0][1] * point.y + root[0][2] * point.z + root[0][3];
    const float y = root[1][0] * point.x + root[1][1] * point.y + root[1][2] * point.z + root[1][3];
    m_fScissorRectX = x;
    // The rectangle's y runs opposite to the model's: a point at x 40, y 120 gives x 40, y -120.
    // The size is the bone's scale, so a scale of 600 by 400 is a rectangle 600 wide and 400 high.
    m_fScissorRectY = -y;
    m_fScissorRectW = pose->scale.x;
    m_fScissorRectH = pose->scale.y;
}

void CMenuLeafBookNewsView::UpdatePhase02() {
    if (m_isSetup) return;
    varo::CMenuLayerObject* layer = FindLayer();
    if (layer == nullptr || layer->m_pModel == nullptr) return;
    if (!varo::IsMenuLayerModelReady(*layer)) {
        // A busy model is left for a later call. An idle one has its pose reset and is tested once
        // more. Every early return leaves m_isSetup false, so the whole step is tried again next
        // time.
        if (layer->m_pModel->IsBusy() || !layer->m_pModel->ResetPose(0) || !varo::IsMenuLayerModelReady(*layer)) return;
    }
    m_scrollBoneIndex = varo::FindMenuLayerBone(*layer, m_scrollBasePosBone);
    UpdateWorld(*layer);
    ComputeClipRect(*layer);
    if (const varo::BONE_POSE* base = varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex)) {
        // The base bone's rest height has to be read before anything scrolls: ScrollNews takes it
        // as the upper end of the page and Refresh measures the scrolled distance from it.
        m_fScrollInitPosY = base->translation.y;
    }
    varo::TVector3 left, base;
    if (BoneWorldPoint(*layer, m_commentPosBoneL, &left) && BoneWorldPoint(*layer, m_scrollBasePosBone, &base)) {
        // The height between the left comment bone and the scroll base, for example 300 and -100
        // giving 400. Refresh uses it as the visible part of the page. If either bone is missing,
        // the earlier value stays.
        m_fScrollBaseArea = std::fabs(left.y - base.y);
    }
    if (const varo::BONE_POSE* knob =
            varo::GetMenuLayerBonePose(*layer, varo::FindMenuLayerBone(*layer, m_scrollBoneName))) {
        // Refresh subtracts from this rest height and not from the knob's current one, so the
        // shift does not add up from call to call.
        m_knobRestY = knob->translation.y;
    }
    // Comes after the measuring, because the Refresh inside it needs those values.
    SetNewsEntry();
    m_isSetup = true;
}

void CMenuLeafBookNewsView::UpdatePhase08() {
    if (m_isSetup) Refresh();
}

// Refills the bubbles and puts the page back to its top. The base bone's index and rest height
// must be known by then, and the closing Refresh moves the bubbles to match the reset bone.
void CMenuLeafBookNewsView::SetNewsEntry() {
    FillComments();
    if (varo::CMenuLayerObject* layer = FindLayer()) {
        if (varo::BONE_POSE* base = varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex)) {
            base->translation.y = m_fScrollInitPosY;
        }
    }
    Refresh();
}

void CMenuLeafBookNewsView::FillComments() {
    // Copies are counted up to the first missing one. The limit also keeps the bubble index inside
    // m_sides.
    uint32_t copies = 0;
    while (copies < kBubbleCapacity && FindCommentLayer(copies) != nullptr) ++copies;
    uint32_t shown = 0;
    const GDSLeafBookConfig* table = LoadedGameTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
    const LeafBookNewsRecord* news = table != nullptr ? table->FindLeafBookRecord(m_newsID) : nullptr;
    const GameDataTableSet* data = GetGameDataContainer();
    // Without a record or the save container, shown stays 0. The loop below uses news and table
    // only for bubbles under shown, so this test is also what keeps it from following a null
    // pointer.
    if (news != nullptr && data != nullptr) {
        shown = data->leafBookFlagStatus.GetLeafBookCommentStatus(&m_newsID);
        // With 6 comments released and 4 copies of the bubble layer, 4 are filled.
        if (shown > copies) shown = copies;
    }
    m_enableCommentNum = shown;
    for (uint8_t& side : m_sides) side = 0;
    varo::CMenuLayerObject* first = FindCommentLayer(0);
    // The part names are read from the first copy and used for all of them. A missing setting
    // gives 0 for each name, and the steps that need that name are then skipped.
    const varo::CMenuNamingSetting* naming =
        first != nullptr && first->m_model != nullptr
            ? dynamic_cast<const varo::CMenuNamingSetting*>(first->m_model->FindProperty("CMenuNamingSetting"_h, false))
            : nullptr;
    auto name = [naming](uint32_t key) { return naming != nullptr ? naming->GetName(key, 0) : 0u; };
    const uint32_t textParts[2] = {name("text_comment_l"_h), name("text_comment_r"_h)};
    const uint32_t authorParts[2] = {name("text_comment_chara_l"_h), name("text_comment_chara_r"_h)};
    const uint32_t trees[2] = {name("bone_comment_base_l"_h), name("bone_comment_base_r"_h)};
    uint8_t previous = 0;
    for (uint32_t i = 0; i < copies; ++i) {
        varo::CMenuLayerObject* bubble = FindCommentLayer(i);
        if (bubble == nullptr) continue;
        bubble->SetHidden(i < shown, kLeafBookBubbleHideBit);
        if (i >= shown) continue;
        // With firstComment 20, bubble 3 reads row 23 of the comment table. A row outside the
        // table leaves the bubble's side at 0, and Refresh does not place such a bubble.
        const int32_t position = static_cast<int16_t>(news->firstComment) + static_cast<int32_t>(i);
        if (position < 0 || static_cast<uint32_t>(position) >= table->m_comments.GetCount()) continue;
        const LeafBookComment& comment = table->m_comments.Data()[position];
        uint8_t side = comment.style;
        // Style 0 takes the side opposite the previous bubble, starting with 2: styles 0, 0, 1, 0
        // give sides 2, 1, 1, 2.
        if (side == 0) side = previous != 2 ? 2 : 1;
        previous = side;
        m_sides[i] = side;
        const uint32_t s = side == 1 ? 0 : 1;
        // Each bubble layer holds a left and a right tree, so one is turned on and the other off.
        // Texts are switched by a call of their own beside the nodes.
        for (uint32_t t = 0; t < 2; ++t) {
            if (trees[t] == 0) continue;
            bubble->SetNodeVisibleInTree(trees[t], t == s);
            varo::SetMenuTextVisibleInTree(*bubble, trees[t], t == s);
        }
        float authorWidth = 0.0f;
        if (authorParts[0] != 0 && authorParts[1] != 0) {
            const varo::NounInfoRecord* word = comment.c5 != 0 ? GetCharaWord(comment.c5) : nullptr;
            // The base name is the fallback when the first lookup was not made or found nothing.
            if (word == nullptr) word = GetCharaBaseName(comment.c1);
            char author[kLeafBookAuthorCapacity] = {};
            varo::FormatNameByGrammar(author, sizeof author, word, nullptr);
            varo::SetMenuLayerText(*bubble, authorParts[s], author);
            authorWidth = CalcLayerTextSize(*bubble, authorParts[s]);
        }
        if (textParts[0] != 0 && textParts[1] != 0) {
            const char* text = TextOf(GetLeafBookText(comment.c2));
            varo::SetMenuLayerText(*bubble, textParts[s], text != nullptr ? text : "");
            const float textWidth = CalcLayerTextSize(*bubble, textParts[s]);
            const varo::CMenuTextObject* box = varo::GetMenuText(varo::FindMenuText(*bubble, textParts[s]));
            auto* rate = bubble->m_model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(
                                                          bubble->m_model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                                    : nullptr;
            // A box without width leaves the bubble at its size rather than dividing by zero.
            if (box != nullptr && box->boxWidth > 0.0f && rate != nullptr) {
                // The wider of author and text decides, with 10 percent added: widths 120 and 200
                // in a box of 400 give 1 - 220 / 400 = 0.45. A longer text gives a smaller rate,
                // and one as wide as the box gives -0.1.
                const float longer = authorWidth > textWidth ? authorWidth : textWidth;
                rate->SetRateById("size"_h, 0, 1.0f - longer * 1.1f / box->boxWidth);
            }
        }
    }
}

// Works in a fixed order: matrices, clip rectangle, bubbles, scroll knob, each step using the one
// before. With no news id or a model that is not ready, it changes nothing.
void CMenuLeafBookNewsView::Refresh() {
    if (m_newsID == 0) return;
    varo::CMenuLayerObject* layer = FindLayer();
    if (layer == nullptr || !UpdateWorld(*layer)) return;
    ComputeClipRect(*layer);
    varo::MENU_CLIP_RECT rect;
    rect.x = m_fScissorRectX;
    rect.y = m_fScissorRectY;
    rect.w = m_fScissorRectW;
    rect.h = m_fScissorRectH;
    // Puts the one rectangle on a layer in two places, its clip and the scissor callback of its
    // model. The page and its bubbles are separate layers, so each needs the call to be cut at the
    // same edges.
    auto scissor = [&rect](varo::CMenuLayerObject& target, int32_t rootNode) {
        varo::ApplyMenuLayerClip(target, rect);
        if (varo::CDrawSettingCallBackMenuScissor* callback = varo::GetOrAddScissorCallback(target.m_model)) {
            callback->m_enabled = 1;
            callback->m_x = varo::TruncToI32(rect.x);
            callback->m_y = varo::TruncToI32(rect.y);
            callback->m_width = varo::TruncToI32(rect.w);
            callback->m_height = varo::TruncToI32(rect.h);
            callback->m_rootNode = rootNode;
        }
    };
    // A base bone that was not found (0xFFFF) is passed as -1, the same value the bubbles get.
    scissor(*layer, m_scrollBoneIndex == 0xFFFF ? -1 : m_scrollBoneIndex);
    // The count is also an exposed property and need not come from FillComments, so it is limited
    // again before it indexes m_sides.
    const uint32_t shown = m_enableCommentNum < kBubbleCapacity ? m_enableCommentNum : kBubbleCapacity;
    for (uint32_t i = 0; i < shown; ++i) {
        varo::CMenuLayerObject* bubble = FindCommentLayer(i);
        if (bubble == nullptr || m_sides[i] == 0) continue;
        varo::TVector3 at;
        if (!BoneWorldPoint(*layer, m_sides[i] == 1 ? m_commentPosBoneL : m_commentPosBoneR, &at)) continue;
        // Bubbles go downward from their side's bone: with an offset of 150, bubble 0 is at the
        // bone and bubble 2 is 300 below it. The index counts both sides together, so left and
        // right bubbles do not share a row.
        at.y -= static_cast<float>(i) * m_fCommnetOffsetValue;
        if (bubble->m_model != nullptr) {
            const varo::TVector3& now = bubble->m_model->GetLocalPos();
            if (now.x != at.x || now.y != at.y || now.z != at.z) bubble->m_model->SetLocalPos(at);
        }
        scissor(*bubble, -1);
    }
    if (varo::CMenuTextObject* title = varo::GetMenuText(varo::FindMenuText(*layer, "_text_news_title00"_h))) {
        // Takes the title out of the clipping; it stands after the clip was applied to the layer.
        title->clip.enabled = 0;
    }
    layer->SetNodeVisible(m_scrollMeshName, shown > 0);
    if (shown == 0) return;
    // An offset area of 50, a base area of 400 and 5 comments at 150 make a total of 1200.
    const float total = m_fScrollOffsetArea + m_fScrollBaseArea + static_cast<float>(shown) * m_fCommnetOffsetValue;
    const varo::BONE_POSE* base = varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex);
    const varo::BONE_POSE* bar = varo::GetMenuLayerBonePose(*layer, varo::FindMenuLayerBone(*layer, m_scrollMeshName));
    varo::BONE_POSE* knob = varo::GetMenuLayerBonePose(*layer, varo::FindMenuLayerBone(*layer, m_scrollBoneName));
    // No length to scroll over: the knob stays where it is.
    if (total <= 0.0f || base == nullptr || bar == nullptr || knob == nullptr) return;
    const float offset = std::fabs(m_fScrollInitPosY - base->translation.y);
    // With that total, a page scrolled by 300 on a bar of scale 600 puts the knob 300 / 1200 * 600
    // = 150 below its rest height. The knob's own scale is the visible share, 400 / 1200, or one
    // third.
    knob->translation.y = m_knobRestY - offset / total * bar->scale.y;
    knob->scale.y = m_fScrollBaseArea / total;
}

// Returns true whenever there is a page to scroll, even if the limits kept it from moving; false
// means no comments, no layer or no base bone.
bool CMenuLeafBookNewsView::ScrollNews(float x, bool analog, bool* endReached) {
    if (endReached != nullptr) *endReached = false;
    if (m_enableCommentNum == 0) return false;
    varo::CMenuLayerObject* layer = FindLayer();
    varo::BONE_POSE* base = layer != nullptr ? varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex) : nullptr;
    if (base == nullptr) return false;
    // An analog x is a stick value: 1.5 counts as 1, and with a move value of 20 the step is 20.
    // Otherwise x is already the distance. A positive x lowers the bone's y and so moves toward
    // the top of the page.
    if (analog) x = (x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x) * m_fScrollMoveValue;
    // A rest height of 100, an offset area of 50 and 5 comments at 150 give 900, so the bone's y
    // stays between 100 and 900.
    const float bottom =
        m_fScrollInitPosY + m_fScrollOffsetArea + static_cast<float>(m_enableCommentNum) * m_fCommnetOffsetValue;
    float p = base->translation.y - x;
    if (p < m_fScrollInitPosY) p = m_fScrollInitPosY;
    // The end is reported only when the step would go past it: with a bottom of 900, landing on
    // 900 reports nothing, while 901 is cut back to 900 and does.
    if (p > bottom) {
        p = bottom;
        if (endReached != nullptr) *endReached = true;
    }
    base->translation.y = p;
    // Refreshed at once, so the bubbles, clip and knob match the new position before the call
    // returns.
    Refresh();
    return true;
}

namespace menu_leaf_book_news_view_detail {
void CompleteLeafBookNewsViewAtStartup() {
    varo::CompleteAndBindClass<CMenuLeafBookNewsView>("CMenuLeafBookNewsView"_h);
}
// The startup record carries the function's address, so the class is registered without a direct
// call to it.
VARO_STARTUP_RECORD(kLeafBookNewsViewRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteLeafBookNewsViewAtStartup, nullptr, nullptr);
}  // namespace menu_leaf_book_news_view_detail

}  // namespace vesk
