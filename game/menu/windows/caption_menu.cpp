// The caption screen: the caption's request, its timing step and the layer work each step asks
// for. The screen destroys itself once its caption has closed.
#include "game/menu/windows/caption_menu.h"

#include "engine/foundation/text/text_chars.h"

#include <cstring>

#include "engine/file/file_access.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_layout_check.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace caption_menu_detail {
constexpr uint32_t kCaptionMenuId = "caption_menu"_h;
constexpr uint32_t kCaptionLayer = "caption_menu"_h;
// The layout's text node that shows the caption's name.
constexpr uint32_t kCaptionNameText = "_text_caption_name"_h;
constexpr uint32_t kCaptionHideBit = 0x40;
constexpr uint32_t kCaptionSuspendBit = 0x20;
constexpr uint8_t kCaptionFrontPriority = 3;

void CopyCaptionString(char* out, size_t capacity, const char* in) {
    // A name or text too long for its array is cut before a character it would split.
    varo::CopyTextCutUtf8(out, static_cast<uint32_t>(capacity), in);
}
}  // namespace caption_menu_detail

CaptionAction StepCaptionTiming(CAPTION_TIMING& timing, const CAPTION_LAYER_VIEW& view, float scaledTime) {
    switch (timing.state) {
        case kCaptionCreated:
            if (!view.deleting) timing.state = timing.waitStart != 0 ? kCaptionWaitStart : kCaptionOpening;
            return kCaptionNoAction;
        case kCaptionOpening:
            if (view.sceneHolds) return kCaptionNoAction;
            timing.state = kCaptionOpenAnime;
            return kCaptionOpenLayer;
        case kCaptionOpenAnime:
            if (view.openEnded) timing.state = kCaptionShown;
            return kCaptionNoAction;
        case kCaptionShown:
            timing.elapsed += scaledTime;
            if (timing.displayTime > 0.0f && timing.elapsed < timing.displayTime) return kCaptionNoAction;
            if (!view.loopEnded && !view.loopRepeats) return kCaptionNoAction;
            if (timing.keepShown != 0) return kCaptionNoAction;
            timing.state = kCaptionClosing;
            return kCaptionCloseLayer;
        case kCaptionClosing:
            if (view.closeEnded) timing.state = kCaptionWaitClose;
            return kCaptionNoAction;
        case kCaptionWaitClose:
            if (timing.waitClose == 0) timing.state = kCaptionFinishing;
            return kCaptionNoAction;
        case kCaptionFinishing:
            timing.state = kCaptionClosed;
            return kCaptionDestroy;
        default:  // waiting for its start, or closed
            return kCaptionNoAction;
    }
}

void CMenuCaption::SetCaption(const CAPTION_REQUEST& request) {
    using namespace caption_menu_detail;
    CopyCaptionString(m_name, sizeof m_name, request.name);
    if (request.text != nullptr) {
        CopyCaptionString(m_text, sizeof m_text, request.text);
        m_textPart = request.textPart;
    }
    m_openSound = request.openSound;
    m_flags = request.flags;
    m_timing.waitStart = request.waitStart;
    m_timing.keepShown = request.keepShown;
    m_timing.waitClose = request.waitClose;
    m_showOverSuspend = request.showOverSuspend;
    m_frontPriority = request.frontPriority;
    m_timing.displayTime = request.displayTime;
    m_timing.elapsed = 0.0f;
    m_questGuide = (request.flags & 0x1) != 0 ? 1 : 0;
}

varo::CMenuLayerObject* CMenuCaption::FindCaptionLayer() {
    return FindLayerObject(caption_menu_detail::kCaptionLayer, 0);
}

void CMenuCaption::Start() {
    using namespace caption_menu_detail;
    m_started = 1;
    SetLayerOpen(kCaptionLayer, 0, true);
    // Nothing shows before the caption's opening step.
    if (varo::CMenuLayerObject* layer = FindCaptionLayer()) layer->SetHidden(false, kCaptionHideBit);
}

void CMenuCaption::StartCaption() {
    if (m_timing.waitStart != 0 && m_timing.state == kCaptionWaitStart) m_timing.state = kCaptionOpening;
}

void CMenuCaption::CloseCaption() {
    if (m_timing.waitClose != 0 && m_timing.state == kCaptionWaitClose) m_timing.state = kCaptionFinishing;
}

void CMenuCaption::RequestClose() {
    if (varo::CMenuLayerObject* layer = FindCaptionLayer()) layer->RequestClose(0);
    m_timing.state = kCaptionClosing;
}

bool CMenuCaption::IsCounting() const {
    return m_timing.state == kCaptionShown && m_timing.displayTime > 0.0f && m_timing.displayTime > m_timing.elapsed;
}

bool CMenuCaption::IsShowing() const {
    return m_timing.state >= kCaptionOpening && m_timing.state <= kCaptionShown;
}

void CMenuCaption::EndQuestGuide(int32_t flag) {
    if (m_questGuide == 0) return;
    SetRpgInfoTelopFlag(0);
    m_questGuide = 0;
    PlayQuestGuideAnime(flag);
}

void CMenuCaption::Term() {
    // Ended before its close: the field info window's quest guide is told so.
    EndQuestGuide(1);
    CLuaMenuObject::Term();
}

void CMenuCaption::Step() {
    using namespace caption_menu_detail;
    CLuaMenuObject::Step();
    if (m_timing.state == kCaptionClosed) return;
    if (m_started == 0) Start();
    varo::CMenuLayerObject* layer = FindCaptionLayer();
    // Waits for its layout, texts included: a name set before the layer's texts exist is lost.
    if (layer == nullptr || layer->IsLoading() || layer->GetMenuAnimation() == nullptr) {
        // A layout that will never come cannot show the caption: it is named and the caption
        // ends as after its close, so that what waits on it goes on.
        char layout[varo::kDataPathCapacity];
        if (layer != nullptr && FindUnreadLayout(*this, kCaptionLayer, 0, layout, sizeof layout)) {
            varo::ReportBadData({layout}, "the caption's layout could not be read: the caption%s%s%s is not shown",
                                m_name[0] != '\0' ? " \"" : "", m_name, m_name[0] != '\0' ? "\"" : "");
            m_timing.state = kCaptionClosed;
            CloseMenuScreen(kCaptionMenuId);
        }
        return;
    }

    if (m_frontPriority != 0 && layer->m_drawPriority != kCaptionFrontPriority) {
        layer->m_drawPriority = kCaptionFrontPriority;
    }
    if (m_showOverSuspend != 0 && m_timing.state >= kCaptionOpenAnime && m_timing.state <= kCaptionClosing) {
        layer->SetHidden(true, kCaptionSuspendBit);
    }

    CAPTION_LAYER_VIEW view;
    view.deleting = layer->m_closing != 0 && m_timing.state == kCaptionCreated;
    view.openEnded = layer->IsAnimationEnd(0, 0, 0);
    view.loopEnded = layer->IsAnimationEnd(0, 1, 0);
    // The layer's idle track always plays its motion in a loop: it never holds the close.
    view.loopRepeats = true;
    view.closeEnded = layer->IsAnimationEnd(0, 2, 0);
    const float scaled = varo::GetGlobalTimeScale() * varo::GetFrameTime();
    switch (StepCaptionTiming(m_timing, view, scaled)) {
        case kCaptionOpenLayer:
            layer->m_closing = 0;
            layer->RequestOpen(1);
            if (m_textPart != 0) varo::SetMenuLayerText(*layer, m_textPart, m_text);
            varo::SetMenuLayerText(*layer, kCaptionNameText, m_name);
            layer->SetHidden(true, kCaptionHideBit);
            if (m_openSound != 0) {
                PlayGameSoundCue(GetGameSoundManager(), nullptr, m_openSound, nullptr);
            }
            break;
        case kCaptionCloseLayer:
            layer->RequestClose(0);
            EndQuestGuide(0);
            break;
        case kCaptionDestroy:
            layer->SetHidden(false, kCaptionHideBit);
            // The controller keeps the object until this step has returned.
            CloseMenuScreen(kCaptionMenuId);
            break;
        default: break;
    }
}

void PlayQuestGuideAnime(int32_t flag) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* window = controller != nullptr ? controller->FindScreen("rpg_info_window"_h) : nullptr;
    if (window == nullptr || !window->HasLayerScript()) return;
    const varo::ScriptValue args[] = {CLuaMenuObject::Integer(flag)};
    window->CallLayerFunction("PlayUpdateQuestGuideAnime", args, 1);
}

bool IsCaptionShowing() {
    const CMenuCaption* caption = GetCaptionMenu();
    return caption != nullptr && caption->IsCounting();
}

CMenuCaption* GetCaptionMenu() {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(caption_menu_detail::kCaptionMenuId) : nullptr;
    return static_cast<CMenuCaption*>(screen);
}

}  // namespace vesk
