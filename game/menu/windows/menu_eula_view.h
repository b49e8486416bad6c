// CMenuEulaView: a menu component that shows a long text (the end-user agreement) in a clipped,
// scrollable area of a menu layer, configured through its properties from the menu data. The
// text is the menu's 7 text entries joined; each line ends with the two characters backslash and
// "n", and text after the last such pair is not shown. The scroll bone moves within [Y0, Y0 + R]
// (R: the lines' total height minus the box height; a text shorter than its box cannot scroll);
// a line is shown while it overlaps the box at the scroll offset. Scrolling happens only in
// frames in which the owner set "m_scroll_enable". Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/object/component_type.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

// One line of the joined text: its first character, its length, its height and its text object.
struct EULA_LINE {
    uint32_t offset = 0;
    uint32_t length = 0;
    float height = 0.0f;
    varo::MenuTextHandle text = 0;
};

// Splits `text` at every backslash-"n" pair into `lines` (at most `capacity`); answers the number
// of lines the text holds (text after the last pair is not a line).
uint32_t SplitEulaLines(const char* text, EULA_LINE* lines, uint32_t capacity);

// The scroll state of the view: the bone's start height Y0, the range R, the bar's visible share
// A = |R - Y0|, the bone's height y and the offset O = y - Y0.
struct EulaScroll {
    float startY = 0.0f;
    float range = 0.0f;
    float baseArea = 0.0f;
    float y = 0.0f;
    float offset = 0.0f;

    void Start(float boneY, float totalHeight, float boxHeight);
    // Moves by a stick value (nothing at 0): y - clamp(x, -1, 1) x moveValue, kept within
    // [Y0, Y0 + max(R, 0)].
    void Scroll(float stickValue, float moveValue);
    // The knob's height and vertical scale for the track's vertical scale; false (hide the knob
    // scale) when max(R, 0) + A is not above 0.
    bool KnobPose(float knobStartY, float trackScaleY, float* knobY, float* knobScaleY) const;
};

// Whether a line at top T with height H shows in a box of height B at offset O.
inline bool IsEulaLineShown(float top, float height, float offset, float boxHeight) {
    return top + height >= offset && top <= offset + boxHeight;
}

class CMenuEulaView final
    : public varo::TAddPropertyCreator<CMenuEulaView, varo::TComponent<CMenuEulaView>> {
public:
    static constexpr uint32_t kPhaseMask = 0x2 | 0x8;
    static varo::CComponentType* StaticComponentType();
    VARO_PROPERTY_TABLE_DECLARE();

    CMenuEulaView();
    ~CMenuEulaView() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    void UpdatePhase02() override;
    void UpdatePhase08() override;

    // Builds the lines from the joined text (each line `lineHeight` high) and starts the scroll
    // for a box of `boxHeight` and the bone at `boneY`. A second call releases the lines first
    // and builds nothing (the next call builds).
    bool BuildLines(const char* const (&entries)[7], float lineHeight, float boxHeight, float boneY);
    uint32_t GetLineCount() const { return m_lineCount; }
    const char* GetText() const { return m_pText; }
    EulaScroll& GetScroll() { return m_scroll; }

    uint32_t m_menuObjName = 0;
    uint32_t m_menuLayerName = 0;
    uint32_t m_menuLayerIdx = 0;
    uint32_t m_scrollBasePosBone = 0;
    uint32_t m_scissorAreaBone = 0;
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
    int8_t m_isSetup = -1;  // -1 not bound to a layer yet, 0 bound, 1 set up
    bool m_scroll_enable = false;
    // The text the screen's script asked to show, and whether that request changed it (the
    // request's answer for the view's next refresh).
    int32_t m_textIndex = 0;
    bool m_textChanged = false;

    // The layer the properties name (menu object, layer, offset), or null.
    varo::CMenuLayerObject* FindLayer() const;
    uint16_t GetScrollBoneIndex() const { return m_scrollBoneIndex; }

private:
    void ReleaseLines();
    // The lines built on the layer from the template "_text_mess" and the menu's text; false
    // (nothing built) without template, or when lines existed and were released instead.
    bool BuildLayerLines(varo::CMenuLayerObject& layer);
    void UpdateClipRect(varo::CMenuLayerObject& layer);
    void UpdateScrollBar(varo::CMenuLayerObject& layer);
    void UpdateLineVisibility();
    void Layout(varo::CMenuLayerObject& layer);

    uint16_t m_scrollBoneIndex = 0xFFFF;
    float m_knobStartY = 0.0f;
    EULA_LINE* m_pLines = nullptr;
    uint16_t m_lineCount = 0;
    char* m_pText = nullptr;
    EulaScroll m_scroll;
    uint32_t m_textId;
    varo::MenuTextHandle m_template = 0;
    friend struct MenuEulaViewPeek;  // read accessors only tests use
};

// Completes the class's registration, so menu data can create the view by its class name (a
// start-up record does it; true once bound).
bool CompleteMenuEulaViewClass();

}  // namespace vesk
