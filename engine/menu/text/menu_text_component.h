// CMenuText: the component that shows one string of a menu in one font. It never lays out or
// copies glyphs itself: it owns one string entry of its bound font (m_message points at the
// font's copy, valid while the handle is), pushes its colours, position, clip, screen fit and
// show count into that entry at every draw, animates the number of characters shown and asks
// the font for sizes. A text without a font does nothing. A text placed on a layer object is one
// of the layer's text parts: the layer's text pool entry points at it until either goes.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/camera/camera.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CSystemFont;

// Screen alignment code of a text (one byte); the screen fit mode is SCREEN_STRETCH.
using SCREEN_ALIGN = uint8_t;

class CMenuText : public TAddPropertyCreator<CMenuText, TComponent<CMenuText>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase02 | kPhase08;
    static constexpr uint32_t kRenderListLimit = 512;

    CMenuText() = default;
    ~CMenuText() override;

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    // Releases the string entry (found again through the font id), then leaves as a component.
    void Detach() override;
    void UpdatePhase02() override { StepShowString(); }
    void UpdatePhase08() override { RegisterDraw(); }
    // Called by the menu render list, not by the component walk.
    void UpdatePhase80() override { Draw(); }

    // ---- Text ----
    // Replaces the shown string (null or empty: none). The show counter is left as it is.
    void SetString(const char* text);
    // "%u", or zero-padded to `digits` digits when digits is not 0.
    void SetNumber(uint32_t value, uint32_t digits);
    // Stores the id and binds its font (null when none); an existing entry stays where it is.
    void SetFontId(uint32_t id);
    // Hook at the end of every SetString.
    virtual void OnSetString() {}

    // ---- Frame ----
    // The type-writer step: more characters shown as the frame time accumulates.
    void StepShowString();
    // Enters the menu render list while drawable (the list holds at most 512 entries a frame).
    void RegisterDraw();
    void Draw();
    // Pushes the text's state into its entry and queues it; false when the font refuses.
    bool ApplyToFont();
    // The colour darkened by the fade (the alpha byte kept).
    uint32_t FadeColor(uint32_t colour) const;

    // ---- Queries ----
    bool CalcStringSize(uint16_t* width, uint16_t* height, const char* text, bool wrap, float areaWidth,
                        float areaHeight, bool useEntrySetting) const;
    // Size of the current string with the entry's setting in a square area; the line count, 0
    // without an entry.
    uint32_t MeasureWrapped(uint16_t* width, uint16_t* height, float size) const;
    // The widest line of the current string in characters (at least 1) and the line count; 0
    // without font or string.
    int32_t CountLinesAndColumns(int32_t* lines) const;
    // Characters of the first line of text (at least 1) and its bytes, break included; 0
    // without font.
    int32_t CountLineCharacters(const char* text, const TextDrawSetting* setting, int32_t* bytes) const;
    uint16_t GetLineHeight() const;
    uint8_t GetEntryWrap() const;
    uint8_t GetEntryFit() const;
    uint16_t GetFontSizeX() const;
    uint32_t GetFontAlign() const;
    bool IsDrawable() const;
    bool IsWorldFont() const;

    // ---- Plain stores and reads ----
    void SetPosition(float x, float y, float z) { m_position[0] = x, m_position[1] = y, m_position[2] = z; }
    // x, y, width, height, each truncated.
    void SetClipRect(const float rect[4]);
    void SetClipOn(bool on) { m_clipOn = on ? 1 : 0; }
    void SetFade(float fade) { m_fade = fade < 0.0f ? 0.0f : fade > 1.0f ? 1.0f : fade; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    void SetScreenAlign(SCREEN_ALIGN align) { m_screenAlign = align; }
    void SetScreenStretch(SCREEN_STRETCH stretch) { m_screenStretch = stretch; }
    void SetScale(float x, float y, float z) { m_scale[0] = x, m_scale[1] = y, m_scale[2] = z; }
    void SetDrawAreaOverride(float width, float height) { m_drawAreaWidthOverride = width, m_drawAreaHeightOverride = height; }
    void SetShowAnimation(bool on) { m_showAnimation = on ? 1 : 0; }
    void SetNameHash(uint32_t hash) { m_nameHash = hash; }
    // Binds a font without a lookup (the layer object that already holds it).
    void SetFont(CSystemFont* font, uint32_t id) { m_font = font, m_fontstyle = id; }
    const char* GetMessage() const { return m_message; }
    CSystemFont* GetFont() const { return m_font; }
    uint32_t GetNameHash() const { return m_nameHash; }
    bool GetDrawAreaFlag() const { return m_drawAreaFlag; }
    float* GetOffset() { return m_offset; }

    // The layer text pool entry that points at this text (0: none); cleared on both sides when
    // either goes.
    void SetLayerTextHandle(MenuTextHandle handle) { m_layerText = handle; }
    MenuTextHandle GetLayerTextHandle() const { return m_layerText; }

    float m_position[3] = {0.0f, 0.0f, 0.0f};
    const char* m_message = nullptr;
    CSystemFont* m_font = nullptr;
    uint32_t m_stringHandle = 0;
    uint32_t m_releasedHandle = 0;
    uint32_t m_fontstyle = 0;
    uint32_t m_nameHash = 0;
    int32_t m_settingValue = 0;
    int32_t m_numShowString = 0;
    int32_t m_cntShowString = -1;
    float m_placedWidth = 0.0f;
    int32_t m_clipRect[4] = {0, 0, 0, 0};
    uint8_t m_clipOn = 0;
    float m_ftimeShowStep = 0.05f;
    float m_fcntShowStep = 0.0f;
    float m_fade = 0.0f;
    float m_alpha = 1.0f;
    uint8_t m_visible = 1;
    float m_drawAreaWidthOverride = -1.0f;
    float m_drawAreaHeightOverride = -1.0f;
    float m_drawAreaWidth = 0.0f;
    float m_drawAreaHeight = 0.0f;
    bool m_drawAreaFlag = false;
    SCREEN_ALIGN m_screenAlign = 0;
    SCREEN_STRETCH m_screenStretch = kScreenStretchNone;
    float m_lastTranslation[3] = {0.0f, 0.0f, 0.0f};
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    uint8_t m_showAnimation = 1;
    uint8_t m_convertText = 1;
    // Whether the text is depth tested against the scene (its string's depth-test state at each
    // draw); scripts choose it, the 2-D menu pass draws without a depth buffer.
    uint8_t m_depthTest = 0;
    // A talk line's choice tag: the SystemText id whose variants are the choices (0: none), the
    // tag's data (all ones when reset), whether the choices were set up from it, and whether the
    // line carries one.
    uint32_t m_choiceTextId = 0;
    uint8_t m_choiceTagData[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool m_choiceSetupEnd = false;
    uint32_t m_hasChoiceTag = 0;
    void ClearChoiceTag() {
        m_choiceTextId = 0;
        for (uint8_t& byte : m_choiceTagData) byte = 0xFF;
        m_choiceSetupEnd = false;
        m_hasChoiceTag = 0;
    }

private:
    void ReleaseHeldString();
    void DropLayerText();
    MenuTextHandle m_layerText = 0;
    friend struct MenuTextPeek;  // read accessors only tests use
};

// ---- Text parts of a layer object ----
// Adds the text as the layer's text part of that name (a text pool entry pointing at it); 0 when
// the pool is full, the hash is 0 or the text already belongs to a layer.
MenuTextHandle AddMenuLayerTextPart(const CMenuLayerObject& layer, uint32_t nameHash, CMenuText* text);
// The layer's `offset`-th text part of the name, or null (none, or a plain text object).
CMenuText* FindMenuLayerTextPart(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t offset = 0);
// SetNumber on the layer's text part of the name; false when the layer has none. (A string goes
// through SetMenuLayerText, which serves both the layout's texts and these parts.)
bool SetMenuLayerTextNumber(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t value, uint32_t digits);

}  // namespace varo
