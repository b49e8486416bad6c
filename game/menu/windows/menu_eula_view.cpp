// The agreement text view: its lines, scroll and layer events (see menu_eula_view.h).
#include "game/menu/windows/menu_eula_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_text.h"
#include "engine/model/model.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace vesk {
using varo::operator""_h;

namespace menu_eula_view_detail {
// Allocation and release of the joined text and the line array must name the same area.
constexpr uint8_t kAreaId = 13;
// Parts of the agreement layer that stay outside the clip rectangle.
constexpr uint32_t kEulaUnclippedTexts[] = {"_text_title"_h, "_text_bottun01"_h, "_text_bottun01_on"_h,
                                            "_text_bottun02"_h, "_text_bottun02_on"_h};

// Any missing link, from controller to input control, reads as 0, which Scroll takes as no
// movement.
float EulaStickValue() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    const varo::CInputCtrl* ctrl = input != nullptr ? input->GetInputCtrl() : nullptr;
    return ctrl != nullptr ? ctrl->GetActionAxis("CMD_FREE_MOVE_RY"_h) : 0.0f;
}
}  // namespace menu_eula_view_detail

// Lines end at the two characters backslash and n, not at a newline byte. With "ab" and "cd" each
// followed by that pair, the records are {0, 2} and {4, 2} and the result is 2. Text after the
// last pair forms no line. The result counts past capacity, so a call with null lines gives the
// size to allocate.
uint32_t SplitEulaLines(const char* text, EULA_LINE* lines, uint32_t capacity) {
    if (text == nullptr) return 0;
    uint32_t count = 0, start = 0;
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        // Looking one character ahead stays inside the text, because at worst it reads the
        // terminator.
        if (text[i] != '\\' || text[i + 1] != 'n') continue;
        if (count < capacity && lines != nullptr) lines[count] = {start, i - start, 0.0f};
        ++count;
        start = i + 2;
        // Together with the loop's own step this passes over the n of the pair.
        ++i;
    }
    return count;
}

// Puts the view back at the top and derives the ranges. With boneY 10, a total height of 500 and a
// box of 200, range is 300 and baseArea is 290. A text shorter than the box leaves range negative,
// which Scroll and KnobPose treat as 0.
void EulaScroll::Start(float boneY, float totalHeight, float boxHeight) {
    startY = boneY;
    y = boneY;
    offset = 0.0f;
    range = totalHeight - boxHeight;
    baseArea = std::fabs(range - startY);
}

// A negative stick value moves the text on, a positive one moves it back. From startY 10 and y 10,
// a stick of -0.5 with moveValue 8 gives y 14 and offset 4. The stick is limited to -1..1, so
// moveValue is the largest step of one call.
void EulaScroll::Scroll(float stickValue, float moveValue) {
    if (stickValue == 0.0f) return;
    const float x = stickValue < -1.0f ? -1.0f : (stickValue > 1.0f ? 1.0f : stickValue);
    // A text shorter than its box has a negative range: it stays at the top.
    const float bottom = startY + (range > 0.0f ? range : 0.0f);
    float next = y - x * moveValue;
    if (next < startY) next = startY;
    if (next > bottom) next = bottom;
    y = next;
    offset = y - startY;
}

// The knob's size is baseArea's share of the span, and its position falls by the scrolled share of
// the track. With startY 0, range 300 and baseArea 300 the span is 600, so the scale is 0.5, and
// at y 300 the knob sits half of trackScaleY below its start.
bool EulaScroll::KnobPose(float knobStartY, float trackScaleY, float* knobY, float* knobScaleY) const {
    const float span = (range > 0.0f ? range : 0.0f) + baseArea;
    // Guards the division; on false neither output is written, so the caller must not use them.
    if (!(span > 0.0f)) return false;
    const float s = 1.0f / span;
    *knobY = knobStartY - std::fabs(startY - y) * s * trackScaleY;
    *knobScaleY = s * baseArea;
    return true;
}

varo::CComponentType* CMenuEulaView::StaticComponentType() {
    static varo::CComponentType type("CMenuEulaView", kPhaseMask);
    return &type;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuEulaView, CComponent::PropertyTable()){
    VARO_PROP(m_menuObjName),
    VARO_PROP(m_menuLayerName),
    VARO_PROP(m_menuLayerIdx),
    VARO_PROP(m_scrollBasePosBone),
    VARO_PROP(m_scissorAreaBone),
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
    VARO_PROP(m_scroll_enable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CMenuEulaView::CMenuEulaView() : m_textId("main_text_en"_h) {
    m_receivesMessages = 1;
}

// Detach may have released the lines already; ReleaseLines clears the pointers and the count, so
// running it again does nothing.
CMenuEulaView::~CMenuEulaView() {
    ReleaseLines();
}

// A negative m_isSetup means no layer has reported yet, 0 that the lines are waiting to be built,
// 1 that they are built. Only a negative value is raised to 0, so a repeated message does not make
// a finished view build again.
bool CMenuEulaView::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "CMenuLayerObjectSetupDone"_h) {
        if (m_isSetup < 0) m_isSetup = 0;
        const uint32_t* args = static_cast<const uint32_t*>(argument);
        // The three values are the keys FindLayer uses; with fewer than three the earlier ones are
        // kept.
        if (args != nullptr && count >= 3) {
            m_menuObjName = args[0];
            m_menuLayerName = args[1];
            m_menuLayerIdx = args[2];
        }
        return true;
    }
    if (hash == "CMenuLayerObjectOpenStart"_h) {
        if (m_isSetup < 0) m_isSetup = 0;
        return true;
    }
    return hash == "CMenuLayerObjectCloseStart"_h;
}

void CMenuEulaView::ReleaseLines() {
    // The text objects go first: their handles are stored in m_pLines and their strings point into
    // m_pText, so both blocks must still exist here.
    for (uint32_t i = 0; m_pLines != nullptr && i < m_lineCount; ++i) varo::ReleaseMenuTextAndPart(m_pLines[i].text);
    if (m_pLines != nullptr) varo::FreeToAllocator(m_pLines, menu_eula_view_detail::kAreaId);
    if (m_pText != nullptr) varo::FreeToAllocator(m_pText, menu_eula_view_detail::kAreaId);
    m_pLines = nullptr;
    m_pText = nullptr;
    m_lineCount = 0;
}

void CMenuEulaView::Detach() {
    ReleaseLines();
    TAddPropertyCreator::Detach();
}

// Joins the entries into one block and cuts it into lines. Finding an earlier build, it only
// releases that and returns false, so a later call starts afresh. A failure further down can leave
// m_pText allocated; BuildLayerLines then calls ReleaseLines.
bool CMenuEulaView::BuildLines(const char* const (&entries)[7], float lineHeight, float boxHeight, float boneY) {
    using menu_eula_view_detail::kAreaId;
    if (m_pLines != nullptr || m_pText != nullptr) {
        ReleaseLines();
        return false;
    }
    // Starts at 1 for the terminator.
    size_t total = 1;
    for (const char* entry : entries) total += entry != nullptr ? std::strlen(entry) : 0;
    m_pText = static_cast<char*>(varo::AllocateFromAllocator(total, kAreaId));
    if (m_pText == nullptr) return false;
    m_pText[0] = '\0';
    for (const char* entry : entries) {
        if (entry != nullptr) std::strcat(m_pText, entry);
    }
    // The first pass only counts; the second, below, fills an array of exactly that size.
    const uint32_t count = SplitEulaLines(m_pText, nullptr, 0);
    // m_lineCount has 16 bits, so a larger count could not be stored.
    if (count > 0xFFFF) return false;
    if (count != 0) {
        m_pLines = static_cast<EULA_LINE*>(varo::AllocateFromAllocator(sizeof(EULA_LINE) * count, kAreaId));
        if (m_pLines == nullptr) return false;
        SplitEulaLines(m_pText, m_pLines, count);
        for (uint32_t i = 0; i < count; ++i) m_pLines[i].height = lineHeight;
    }
    // Set only once the records are filled, so a ReleaseLines after an earlier failure does not
    // walk unwritten handles.
    m_lineCount = static_cast<uint16_t>(count);
    // A first estimate with every line at the same height; BuildLayerLines starts the scroll again
    // with the measured sum.
    m_scroll.Start(boneY, lineHeight * static_cast<float>(count), boxHeight);
    m_fScrollInitPosY = m_scroll.startY;
    m_fScrollBaseArea = m_scroll.baseArea;
    m_fScrollOffsetArea = m_scroll.range;
    return true;
}

varo::CMenuLayerObject* CMenuEulaView::FindLayer() const {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuObjName);
    return menu != nullptr ? menu->FindLayerObject(m_menuLayerName, m_menuLayerIdx) : nullptr;
}

// Gives each line a text object modelled on the layer's "_text_mess" template. False means nothing
// was kept, and UpdatePhase02 tries again in a later frame because m_isSetup is still 0.
bool CMenuEulaView::BuildLayerLines(varo::CMenuLayerObject& layer) {
    if (m_pLines != nullptr || m_pText != nullptr) {
        ReleaseLines();
        return false;
    }
    m_template = varo::FindMenuText(layer, "_text_mess"_h, 0);
    const varo::CMenuTextObject* tmpl = varo::GetMenuText(m_template);
    if (tmpl == nullptr) return false;
    const char* entries[7] = {};
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // Without a controller all seven entries stay null, which BuildLines takes as empty text.
    for (uint32_t i = 0; i < 7 && controller != nullptr; ++i) entries[i] = controller->GetMenuText(m_menuObjName, m_textId, i);
    const varo::BONE_POSE* bone = varo::GetMenuLayerBonePose(layer, m_scrollBoneIndex);
    const float lineHeight = varo::MeasureMenuTextHeight(tmpl->style, 1.0f, "", 0);
    if (!BuildLines(entries, lineHeight, tmpl->boxHeight, bone != nullptr ? bone->translation.y : 0.0f)) {
        ReleaseLines();
        return false;
    }
    // Every line takes the template's settings and draws through a part like the template's,
    // placed the height of the lines above it lower.
    const varo::CMenuTextObject style = *tmpl;
    float top = 0.0f;
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        EULA_LINE& line = m_pLines[i];
        // Replaces the estimate with the line's own height, which the placement, the scroll range
        // and the visibility test then use.
        line.height = varo::MeasureMenuTextHeight(style.style, 1.0f, m_pText + line.offset, line.length);
        // The count limit in BuildLines keeps the index at five digits or fewer, so the longest
        // name needs 15 bytes with its terminator.
        char name[16];
        std::snprintf(name, sizeof(name), "eulaText_%03u", static_cast<unsigned>(i));
        line.text = varo::CreateMenuTextLike(layer, m_template, name, -top);
        if (varo::CMenuTextObject* text = varo::GetMenuText(line.text)) {
            text->boxHeight = 0.0f;
            // This points into the joined text, where the line has no terminator of its own, so
            // textLength must go with it and m_pText must outlive the object.
            text->text = m_pText + line.offset;
            text->textLength = line.length;
            if (text->part != nullptr) {
                // The part keeps a copy of the line, which ends at its pair in the joined text.
                char* end = m_pText + line.offset + line.length;
                const char kept = *end;
                *end = '\0';
                text->part->SetString(m_pText + line.offset);
                *end = kept;
            }
        }
        top += line.height;
    }
    // startY is passed back in unchanged, which is why only the range and base area are copied to
    // the properties again.
    m_scroll.Start(m_scroll.startY, top, style.boxHeight);
    m_fScrollOffsetArea = m_scroll.range;
    m_fScrollBaseArea = m_scroll.baseArea;
    return true;
}

void CMenuEulaView::UpdateClipRect(varo::CMenuLayerObject& layer) {
    using namespace menu_eula_view_detail;
    varo::MENU_CLIP_RECT rect;
    // When the bone gives no rectangle, the previous values and clipping stay in force.
    if (!varo::GetMenuLayerBoneRect(layer, varo::FindMenuLayerBone(layer, m_scissorAreaBone), &rect)) return;
    m_fScissorRectX = rect.x;
    m_fScissorRectY = rect.y;
    m_fScissorRectW = rect.w;
    m_fScissorRectH = rect.h;
    varo::ApplyMenuLayerClip(layer, rect);
    // Must follow ApplyMenuLayerClip, which would otherwise leave the title and button texts
    // clipped like the rest. Each name may occur several times, so k runs until no further text is
    // found.
    for (uint32_t name : kEulaUnclippedTexts) {
        for (uint32_t k = 0;; ++k) {
            varo::CMenuTextObject* text = varo::GetMenuText(varo::FindMenuText(layer, name, k));
            if (text == nullptr) break;
            text->clip.enabled = 0;
        }
    }
}

// The name in m_scrollMeshName serves twice, for the mesh that is shown and for the bone whose
// scale gives the track length. Without that bone the length counts as 1; without a knob bone
// nothing is moved.
void CMenuEulaView::UpdateScrollBar(varo::CMenuLayerObject& layer) {
    if (layer.m_pModel == nullptr) return;
    layer.m_pModel->SetMeshVisible(m_scrollMeshName, true);
    const varo::BONE_POSE* track = varo::GetMenuLayerBonePose(layer, varo::FindMenuLayerBone(layer, m_scrollMeshName));
    varo::BONE_POSE* knob = varo::GetMenuLayerBonePose(layer, varo::FindMenuLayerBone(layer, m_scrollBoneName));
    if (knob == nullptr) return;
    float y = 0.0f, scaleY = 0.0f;
    if (!m_scroll.KnobPose(m_knobStartY, track != nullptr ? track->scale.y : 1.0f, &y, &scaleY)) return;
    knob->translation.y = y;
    knob->scale.y = scaleY;
}

// Each line's offset is the template's own, plus the scroll, minus the heights above it: with
// baseY 5, offset 30 and top 40 it becomes -5. Without a template the box height and baseY are 0.
void CMenuEulaView::UpdateLineVisibility() {
    const varo::CMenuTextObject* tmpl = varo::GetMenuText(m_template);
    const float box = tmpl != nullptr ? tmpl->boxHeight : 0.0f;
    const auto* placed = tmpl != nullptr ? dynamic_cast<const varo::CRefModelMenuText*>(tmpl->part) : nullptr;
    const float baseY = placed != nullptr ? placed->m_extraOffset[1] : 0.0f;
    float top = 0.0f;
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        if (varo::CMenuTextObject* text = varo::GetMenuText(m_pLines[i].text)) {
            const bool shown = IsEulaLineShown(top, m_pLines[i].height, m_scroll.offset, box);
            text->visible = shown ? 1 : 0;
            if (auto* part = dynamic_cast<varo::CRefModelMenuText*>(text->part)) {
                // The line's part moves up as the text scrolls.
                part->SetVisible(shown);
                part->m_extraOffset[1] = baseY + m_scroll.offset - top;
            }
        }
        // Advanced even when the line's text object is gone, so the lines below keep their places.
        top += m_pLines[i].height;
    }
}

void CMenuEulaView::Layout(varo::CMenuLayerObject& layer) {
    UpdateClipRect(layer);
    UpdateScrollBar(layer);
}

void CMenuEulaView::UpdatePhase02() {
    // Until the layer and its model are there the view stays not set up and tries again each
    // frame; scrolling is allowed only in frames the owner enabled.
    varo::CMenuLayerObject* layer = FindLayer();
    // Building and scrolling are separate branches, so the frame that builds the lines does not
    // scroll them yet.
    if (layer != nullptr && m_isSetup == 0 && varo::IsMenuLayerModelReady(*layer)) {
        m_scrollBoneIndex = varo::FindMenuLayerBone(*layer, m_scrollBasePosBone);
        UpdateClipRect(*layer);
        // 0xFFFF is treated as no bone found; m_isSetup then stays 0. The bone's height becomes
        // the scroll's startY, so it has to be found before the lines are built.
        if (m_scrollBoneIndex != 0xFFFF && BuildLayerLines(*layer)) {
            const varo::BONE_POSE* knob =
                varo::GetMenuLayerBonePose(*layer, varo::FindMenuLayerBone(*layer, m_scrollBoneName));
            // Kept once, before Layout first moves the knob; KnobPose measures from this resting
            // height each time.
            m_knobStartY = knob != nullptr ? knob->translation.y : 0.0f;
            Layout(*layer);
            m_isSetup = 1;
        }
    } else if (layer != nullptr && m_isSetup == 1 && m_scroll_enable) {
        m_scroll.Scroll(menu_eula_view_detail::EulaStickValue(), m_fScrollMoveValue);
        if (varo::BONE_POSE* bone = varo::GetMenuLayerBonePose(*layer, m_scrollBoneIndex)) bone->translation.y = m_scroll.y;
    }
    // Cleared in every frame, also before the setup is done, so an old permission does not carry
    // over and the owner must set it again.
    m_scroll_enable = false;
    // Comes after the scroll step so that the lines are placed with this frame's offset.
    if (m_isSetup == 1) UpdateLineVisibility();
}

// Takes the clip rectangle and the knob again from the current bones and scroll, once the lines
// are built.
void CMenuEulaView::UpdatePhase08() {
    if (m_isSetup != 1) return;
    if (varo::CMenuLayerObject* layer = FindLayer()) Layout(*layer);
}

// True only when the class is found in the registry and its creator is no longer pending.
bool CompleteMenuEulaViewClass() {
    const uint32_t hash = "CMenuEulaView"_h;
    varo::CompleteAndBindClass<CMenuEulaView>(hash);
    varo::ClassRegistration* registration = varo::FindClassRegistration(hash);
    return registration != nullptr && !varo::IsClassCreatorPending(registration);
}

namespace menu_eula_view_detail {
// Drops the result, so a class that could not be completed is not reported at startup.
void CompleteEulaViewAtStartup() {
    CompleteMenuEulaViewClass();
}
VARO_STARTUP_RECORD(kMenuEulaViewRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteEulaViewAtStartup, nullptr, nullptr);
}  // namespace menu_eula_view_detail

}  // namespace vesk
