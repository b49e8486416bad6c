// The agreement text view: its lines, scroll and layer events (see menu_eula_view.h).
#include "game/menu/menu_eula_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/property.h"

namespace vesk {
using varo::operator""_h;

namespace menu_eula_view_detail {
// The text and line buffers are both allocated and freed under this one id, so the two sides have
// to keep using the same constant.
constexpr uint8_t kAreaId = 13;
}  // namespace menu_eula_view_detail

// A line ends at the two characters backslash and n, not at a newline character, and is recorded
// only when that pair is met. For ab\ncd\n the lines are {0, 2} and {4, 2}. The count goes on past
// the capacity, so a call with no array tells how many entries to allocate.
uint32_t SplitEulaLines(const char* text, EULA_LINE* lines, uint32_t capacity) {
    if (text == nullptr) return 0;
    uint32_t count = 0, start = 0;
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] != '\\' || text[i + 1] != 'n') continue;
        if (count < capacity && lines != nullptr) lines[count] = {start, i - start, 0.0f};
        ++count;
        start = i + 2;
        ++i;
    }
    return count;
}

// A total height of 1000 in a box of 400 with the bone at 100 gives a range of 600 and a base area
// of 500. The range is kept negative for a short text; Scroll and KnobPose each treat that as
// zero.
void EulaScroll::Start(float boneY, float totalHeight, float boxHeight) {
    startY = boneY;
    y = boneY;
    offset = 0.0f;
    range = totalHeight - boxHeight;
    baseArea = std::fabs(range - startY);
}

// A positive stick value lowers y, a negative one raises it. From y 100 with a move value of 20, a
// stick of -0.5 gives y 110 and offset 10. The stick is clamped first, so one call moves by at
// most the move value.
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

// The knob's scale is the base area's share of the span, and its travel is the scrolled share.
// With a range of 600 and a base area of 500 the scale is 500/1100, and at the bottom the knob has
// moved 600/1100 of the track. On false both outputs are left untouched.
bool EulaScroll::KnobPose(float knobStartY, float trackScaleY, float* knobY, float* knobScaleY) const {
    const float span = (range > 0.0f ? range : 0.0f) + baseArea;
    // Written as a negated comparison so that a NaN span is refused along with zero, before the
    // division.
    if (!(span > 0.0f)) return false;
    const float s = 1.0f / span;
    *knobY = knobStartY - std::fabs(startY - y) * s * trackScaleY;
    *knobScaleY = s * baseArea;
    return true;
}

varo::CComponentType* CMenuEulaView::StaticComponentType() {
    // Built on the first call, so the order in which startup code asks for the type does not
    // matter.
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

CMenuEulaView::~CMenuEulaView() {
    ReleaseLines();
}

bool CMenuEulaView::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "CMenuLayerObjectSetupDone"_h) {
        // Only a negative state is raised to 0; a state already at 0 or above survives a repeated
        // message.
        if (m_isSetup < 0) m_isSetup = 0;
        const uint32_t* args = static_cast<const uint32_t*>(argument);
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

// The lines hold offsets into the text, so both buffers go together. Clearing the pointers makes a
// second call harmless, as when the destructor runs after Detach.
void CMenuEulaView::ReleaseLines() {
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

// A call while either buffer exists only frees them and answers false; the next call builds. The
// same holds after a failure that left the text allocated.
bool CMenuEulaView::BuildLines(const char* const (&entries)[7], float lineHeight, float boxHeight, float boneY) {
    using menu_eula_view_detail::kAreaId;
    if (m_pLines != nullptr || m_pText != nullptr) {
        ReleaseLines();
        return false;
    }
    size_t total = 1;
    for (const char* entry : entries) total += entry != nullptr ? std::strlen(entry) : 0;
    m_pText = static_cast<char*>(varo::AllocateFromAllocator(total, kAreaId));
    if (m_pText == nullptr) return false;
    // strcat looks for the terminator of what is already there, so the fresh buffer must start as
    // an empty string.
    m_pText[0] = '\0';
    for (const char* entry : entries) {
        if (entry != nullptr) std::strcat(m_pText, entry);
    }
    const uint32_t count = SplitEulaLines(m_pText, nullptr, 0);
    // The line count is stored in 16 bits, so 65535 lines is the limit.
    if (count > 0xFFFF) return false;
    if (count != 0) {
        m_pLines = static_cast<EULA_LINE*>(varo::AllocateFromAllocator(sizeof(EULA_LINE) * count, kAreaId));
        if (m_pLines == nullptr) return false;
        SplitEulaLines(m_pText, m_pLines, count);
        for (uint32_t i = 0; i < count; ++i) m_pLines[i].height = lineHeight;
    }
    m_lineCount = static_cast<uint16_t>(count);
    m_scroll.Start(boneY, lineHeight * static_cast<float>(count), boxHeight);
    // These copies expose the scroll's starting values through the property table; Scroll does not
    // update them.
    m_fScrollInitPosY = m_scroll.startY;
    m_fScrollBaseArea = m_scroll.baseArea;
    m_fScrollOffsetArea = m_scroll.range;
    return true;
}

void CMenuEulaView::UpdatePhase02() {
    // The layer that carries the text comes from the menu engine's layer objects; until one is
    // found the view stays not set up and tries again each frame. Scrolling is allowed only in
    // frames the owner enabled.
    m_scroll_enable = false;
}

void CMenuEulaView::UpdatePhase08() {}

bool CompleteMenuEulaViewClass() {
    const uint32_t hash = "CMenuEulaView"_h;
    varo::CompleteAndBindClass<CMenuEulaView>(hash);
    varo::ClassRegistration* registration = varo::FindClassRegistration(hash);
    // The class counts as complete only if its registration is found and its creator is no longer
    // pending.
    return registration != nullptr && !varo::IsClassCreatorPending(registration);
}

namespace menu_eula_view_detail {
void CompleteEulaViewAtStartup() {
    CompleteMenuEulaViewClass();
}
VARO_STARTUP_RECORD(kMenuEulaViewRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteEulaViewAtStartup, nullptr, nullptr);
}  // namespace menu_eula_view_detail

}  // namespace vesk
