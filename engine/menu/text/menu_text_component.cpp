// The menu text component: its type, class registration, property table, string entry, draw
// push, sizes and line counts, and the layer's text parts.
#include "engine/menu/text/menu_text_component.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"

namespace varo {
namespace menu_text_component_detail {

// Runs from the startup record below. The registration is bound to the class only when completing
// it succeeds, and it is looked up by the same name hash, so both calls must keep the same name.
void CompleteMenuTextClass() {
    using varo::operator""_h;
    if (CompleteClassRegistration("CMenuText"_h, &CMenuText::Create, static_cast<uint32_t>(sizeof(CMenuText)))) {
        CMenuText::BindRegistration(FindClassRegistration("CMenuText"_h));
    }
}

VARO_STARTUP_RECORD(kMenuTextClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuTextClass, nullptr, nullptr);

// A value written into the message from data sets the string through SetString, and only a text
// value does: raw bytes or a pointer value would let data choose the address the text reads.
bool CopyMenuTextMessageIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                           uint32_t offset) {
    // A refused write returns before SetString is reached, so the text shown so far stays.
    if (desc == nullptr || source == nullptr || length != 0 || offset != 0) return false;
    const auto* value = static_cast<const ParamValue*>(source);  // a value record comes whole
    if (value->m_type != kParamText) return false;
    static_cast<CMenuText*>(object)->SetString(value->GetText());
    return true;
}

// True when `text` lies inside the entry text the component holds now.
bool PointsIntoMessage(const CMenuText& component, const char* text) {
    // The held text ends at its terminator, and that position still counts as inside. With "abc"
    // held, a pointer to its "bc" is inside, and so is one to the terminator; a separate copy of
    // "abc" is not.
    const char* message = component.m_message;
    if (message == nullptr || text == nullptr) return false;
    const size_t length = std::strlen(message);
    return text >= message && text <= message + length;
}

// Alpha as a byte: the float's [0, 1] range over 0-255, truncated.
uint32_t MenuTextAlphaByte(float alpha) {
    const float clamped = alpha >= 0.0f ? (alpha <= 1.0f ? alpha : 1.0f) : 0.0f;  // NaN reads as 0
    // Truncation means 0.5 gives 127.5 and so 127; only a full 1.0 reaches 255.
    return static_cast<uint32_t>(static_cast<int32_t>(clamped * 255.0f)) & 0xFFu;
}

}  // namespace menu_text_component_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuText, CComponent::PropertyTable()){
    // The message is the one entry with its own copy-in, because its pointer belongs to a font
    // string entry and must change together with the handle and the character count.
    VARO_PROP_NAMED(m_message, "m_message", ::varo::CopyFieldOut,
                    &::varo::menu_text_component_detail::CopyMenuTextMessageIn),
    VARO_PROP(m_fontstyle),
    VARO_PROP(m_cntShowString),
    VARO_PROP(m_ftimeShowStep),
    VARO_PROP(m_numShowString),
    VARO_PROP(m_fcntShowStep),
    VARO_PROP(m_drawAreaWidth),
    VARO_PROP(m_drawAreaHeight),
    VARO_PROP(m_drawAreaFlag),
    VARO_PROP(m_screenAlign),
    VARO_PROP(m_screenStretch),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuText::StaticComponentType() {
    // Built on the first call and shared by every later one, so the pointer can be compared and
    // kept.
    static CComponentType s_type("CMenuText", kPhaseMask);
    return &s_type;
}

CMenuText::~CMenuText() {
    ReleaseHeldString();
    DropLayerText();
}

// Gives up the held entry and leaves the text empty. Running it again does nothing more, so
// SetString, Detach and the destructor can each call it without checking first.
void CMenuText::ReleaseHeldString() {
    if (m_stringHandle != 0) {
        // The entry goes back to the shared list by its handle, whichever font made it: a font
        // bound since would refuse it (and leak it), and a text that outlives the fonts (the list
        // already gone) must not reach a font at all.
        if (FindFontString(m_stringHandle) != nullptr) ReleaseFontString(m_stringHandle);
        // Remembered past the release so that an OnSetString override can still tell which record
        // the text had before; the talk text uses it to take its tag handler off. It stays
        // unchanged when nothing was held.
        m_releasedHandle = m_stringHandle;
    }
    m_stringHandle = 0;
    // The message points into the released entry, so it has to go together with the handle.
    m_message = nullptr;
}

void CMenuText::Detach() {
    ReleaseHeldString();
    DropLayerText();
    CComponent::Detach();
}

void CMenuText::DropLayerText() {
    CMenuTextObject* entry = GetMenuText(m_layerText);
    // The layer entry is released only while it still names this component as its part; an entry
    // that now belongs to another text is left alone.
    if (entry != nullptr && entry->part == this) ReleaseMenuText(m_layerText);
    m_layerText = 0;
}

// ---- Text ----

void CMenuText::SetString(const char* text) {
    // Without a font nothing changes: the old string stays and OnSetString is not run.
    if (m_font == nullptr) return;
    // Counted before the release below, since the text may lie in the entry about to go.
    m_numShowString = m_font->CountCharacters(text != nullptr ? text : "");
    const bool hasText = text != nullptr && text[0] != '\0';
    // A text taken from the entry itself must outlive the entry's release.
    const bool aliases = hasText && menu_text_component_detail::PointsIntoMessage(*this, text);
    // Only an aliasing text gets its new entry while the old one is still held. In the other case
    // the old entry is released first, so the two are not held at once.
    const uint32_t created = aliases ? m_font->CreateString(m_position[0], m_position[1], text, m_convertText != 0) : 0;
    ReleaseHeldString();
    if (hasText) {
        m_stringHandle = aliases ? created : m_font->CreateString(m_position[0], m_position[1], text, m_convertText != 0);
        // The message is the font's stored string, not the caller's pointer, so a caller may pass
        // a local buffer, as SetNumber does.
        m_message = m_font->GetString(m_stringHandle);
    }
    // Runs for a null or empty text too, then with handle 0, so an override can drop what it kept
    // from the last string.
    OnSetString();
}

void CMenuText::SetNumber(uint32_t value, uint32_t digits) {
    char buffer[64];
    if (digits == 0) {
        FormatToBuffer(buffer, sizeof buffer, "%u", value);
    } else {
        char format[16];
        // Two passes: the first writes the digit count into a format, the second formats the
        // value. For value 37 and 4 digits the format becomes "%.4u" and the text "0037". The
        // count is a minimum, so 12345 keeps its five digits.
        FormatToBuffer(format, sizeof format, "%%.%uu", digits);
        FormatToBuffer(buffer, sizeof buffer, format, value);
    }
    SetString(buffer);
}

void CMenuText::SetFontId(uint32_t id) {
    m_fontstyle = id;
    // The string already held is not made again. It stays with the font that created it until the
    // next SetString.
    m_font = FindFont(id);
}

// ---- Frame ----

void CMenuText::StepShowString() {
    // A negative count means the whole string is shown, and a count at the total means the reveal
    // has ended; neither has anything left to step.
    if (m_stringHandle == 0 || m_cntShowString < 0 || m_cntShowString >= m_numShowString || m_showAnimation == 0)
        return;
    const float t = m_fcntShowStep + GetDeltaTime();
    m_fcntShowStep = t;
    if (t < m_ftimeShowStep) return;
    if (!(m_ftimeShowStep > 0.0f)) {
        // No time per step: everything at once.
        m_cntShowString = -1;
        m_fcntShowStep = 0.0f;
        return;
    }
    int32_t n = 1;
    if (t > 0.0f) {
        const float steps = t / m_ftimeShowStep;
        // Compared as floats before the cast, so a very long frame cannot produce a step count too
        // large for an int; it is capped at the string's length.
        n = steps < static_cast<float>(m_numShowString) ? static_cast<int32_t>(steps) : m_numShowString;
        if (n < 1) n = 1;
    }
    m_cntShowString = m_cntShowString + n < m_numShowString ? m_cntShowString + n : m_numShowString;
    // The unused time carries over, which keeps the pace independent of the frame rate. With a
    // step of 2 and 7 gathered, n is 3 and 1 is left for the next frame.
    m_fcntShowStep = t - static_cast<float>(n) * m_ftimeShowStep;
}

void CMenuText::RegisterDraw() {
    if (!IsDrawable()) return;
    CMenuRender* render = GetCurrentMenuRender();
    // A full render list drops the text for this frame only; nothing is kept to retry.
    if (render == nullptr || !render->IsEnabled() || render->GetEntryCount() >= kRenderListLimit) return;
    CMenuRender::RENDER_INIT_INFO info;
    info.m_pComponent = this;
    info.m_sortValue = static_cast<uint32_t>(GetPriority());
    info.m_pass = 2;
    info.m_depthEntry = 0;
    info.m_depth = 0.0f;
    render->Append(info);
}

void CMenuText::Draw() {
    // Asked again here because the text, font or visibility may have changed since RegisterDraw.
    if (IsDrawable()) ApplyToFont();
}

// Darkens the three upper bytes by the fade and keeps the lowest, the alpha. A fade of 0.5 turns
// 0xFFFFFF80 into 0x7F7F7F80, and a fade of 1 leaves only the alpha.
uint32_t CMenuText::FadeColor(uint32_t colour) const {
    if (!(m_fade > 0.0f)) return colour;
    uint32_t out = colour & 0xFFu;
    for (uint32_t shift = 8; shift <= 24; shift += 8) {
        const float byte = static_cast<float>((colour >> shift) & 0xFFu);
        const uint32_t faded = static_cast<uint32_t>(byte * (1.0f / 255.0f) * (1.0f - m_fade) * 255.0f) & 0xFFu;
        out |= faded << shift;
    }
    return out;
}

// Writes the component's whole state into the string entry before each draw, so field changes need
// no notification of their own.
bool CMenuText::ApplyToFont() {
    if (m_font == nullptr) return false;
    const uint32_t h = m_stringHandle;
    // A negative override means none. A value from 0 up is stored in the property itself, so it
    // remains after the override is switched off.
    if (m_drawAreaWidthOverride >= 0.0f) m_drawAreaWidth = m_drawAreaWidthOverride;
    if (m_drawAreaHeightOverride >= 0.0f) m_drawAreaHeight = m_drawAreaHeightOverride;
    m_font->SetStringDrawArea(h, m_drawAreaWidth, m_drawAreaHeight);
    const uint32_t a = menu_text_component_detail::MenuTextAlphaByte(m_alpha);
    // The font's own alpha byte is masked out and replaced by the component's. The ruby colour
    // below takes the same alpha but no fade.
    m_font->SetStringColor(h, (FadeColor(m_font->GetColor()) & ~0xFFu) | a);
    m_font->SetStringRubyColor(h, (m_font->GetRubyColor() & ~0xFFu) | a);
    m_font->SetStringBorderColor(h, (FadeColor(m_font->GetBorderColor()) & ~0xFFu) | a);
    if (IsWorldFont()) {
        // Scale on the diagonal and position in the fourth column. As the matrix carries the
        // position, the string's own position is set to zero afterwards.
        const float matrix[16] = {m_scale[0], 0.0f, 0.0f, m_position[0], 0.0f, m_scale[1], 0.0f, m_position[1],
                                  0.0f, 0.0f, m_scale[2], m_position[2], 0.0f, 0.0f, 0.0f, 1.0f};
        for (uint32_t i = 0; i < 3; ++i) m_lastTranslation[i] = m_position[i];
        m_font->SetStringMatrix(h, matrix);
        m_font->SetStringPos(h, 0.0f, 0.0f, 0.0f);
        m_font->SetStringWorldScale(h, 1.0f);
    } else {
        m_font->SetStringPos(h, m_position[0], m_position[1], 1.0f);
    }
    m_font->SetStringShowCount(h, m_cntShowString);
    m_font->SetStringClip(h, m_clipOn != 0);
    m_font->SetStringScreenAlign(h, m_screenAlign);
    m_font->SetStringScreenStretch(h, m_screenStretch);
    // The draw takes the font's draw state: the text's own depth choice.
    m_font->SetDrawState(m_depthTest);
    if (m_clipOn != 0) m_font->SetStringClipRect(h, m_clipRect[0], m_clipRect[1], m_clipRect[2], m_clipRect[3]);
    return m_font->DrawString(h);
}

// ---- Queries ----

bool CMenuText::CalcStringSize(uint16_t* width, uint16_t* height, const char* text, bool wrap, float areaWidth,
                               float areaHeight, bool useEntrySetting) const {
    if (m_font == nullptr) {
        if (width != nullptr) *width = 0;
        if (height != nullptr) *height = 0;
        return true;
    }
    const char* measured = text != nullptr ? text : m_message;
    const CSystemFont::DATA* entry = useEntrySetting ? m_font->FindString(m_stringHandle) : nullptr;
    if (entry != nullptr) {
        // A copy, so measuring with another area or wrap leaves the entry's drawing settings
        // untouched.
        TextDrawSetting setting = entry->setting;
        setting.drawAreaWidth = areaWidth;
        setting.drawAreaHeight = areaHeight;
        setting.codeFlag1 = wrap ? 1 : 0;
        setting.measuredLine = 0;
        m_font->MeasureWithSetting(measured, width, height, setting, 0.0f);
    } else {
        m_font->Measure(measured, width, height, m_font->GetSizeX(), m_font->GetSizeY(), wrap, areaWidth, areaHeight);
    }
    return true;
}

// Uses one size for both the width and the height of the area and keeps the entry's own wrap flag.
// Without an entry it returns 0 and does not write the outputs.
uint32_t CMenuText::MeasureWrapped(uint16_t* width, uint16_t* height, float size) const {
    const CSystemFont::DATA* entry = m_font != nullptr ? m_font->FindString(m_stringHandle) : nullptr;
    if (entry == nullptr) return 0;
    TextDrawSetting setting = entry->setting;
    setting.drawAreaWidth = size;
    setting.drawAreaHeight = size;
    setting.measuredLine = 0;
    return m_font->MeasureLines(m_message, setting, width, height);
}

int32_t CMenuText::CountLineCharacters(const char* text, const TextDrawSetting* setting, int32_t* bytes) const {
    if (bytes != nullptr) *bytes = 0;
    if (m_font == nullptr) return 0;
    const TextDrawSetting* used = setting != nullptr ? setting : m_font->GetDefaultSetting();
    return CountFontLineCharacters(text, static_cast<int32_t>(used->codeValue), bytes);
}

int32_t CMenuText::CountLinesAndColumns(int32_t* lines) const {
    if (lines != nullptr) *lines = 0;
    if (m_font == nullptr || m_message == nullptr) return 0;
    // Any held message reports at least one column, even when its lines are empty.
    int32_t widest = 1;
    int32_t count = 0;
    const char* at = m_message;
    do {
        int32_t bytes = 0;
        const int32_t characters = CountLineCharacters(at, nullptr, &bytes);
        if (characters > widest) widest = characters;
        ++count;
        // Advances by bytes, not characters, since one character may take several bytes. Lines of
        // 5, 9 and 3 characters give a count of 3 and a return of 9.
        at += bytes;
    } while (*at != '\0');
    if (lines != nullptr) *lines = count;
    return widest;
}

uint16_t CMenuText::GetLineHeight() const {
    return m_font != nullptr ? m_font->GetLineHeight(m_stringHandle) : 0;
}

uint8_t CMenuText::GetEntryWrap() const {
    const CSystemFont::DATA* entry = m_font != nullptr ? m_font->FindString(m_stringHandle) : nullptr;
    return entry != nullptr ? entry->setting.codeFlag1 : 0;
}

uint8_t CMenuText::GetEntryFit() const {
    const CSystemFont::DATA* entry = m_font != nullptr ? m_font->FindString(m_stringHandle) : nullptr;
    return entry != nullptr ? entry->setting.codeFlag2 : 0;
}

uint16_t CMenuText::GetFontSizeX() const {
    return m_font != nullptr ? m_font->GetSizeX() : 0;
}

uint32_t CMenuText::GetFontAlign() const {
    return m_font != nullptr ? m_font->GetAlign() : 0;
}

bool CMenuText::IsDrawable() const {
    return m_visible != 0 && m_message != nullptr && m_stringHandle != 0 && m_font != nullptr;
}

bool CMenuText::IsWorldFont() const {
    return m_font != nullptr && m_font->GetGlyphInfo()->worldPlacement != 0;
}

void CMenuText::SetClipRect(const float rect[4]) {
    if (rect == nullptr) return;
    // The cast drops the fraction towards zero: 10.9 becomes 10 and -0.5 becomes 0.
    for (uint32_t i = 0; i < 4; ++i) m_clipRect[i] = static_cast<int32_t>(rect[i]);
}

// ---- Text parts of a layer ----

MenuTextHandle AddMenuLayerTextPart(const CMenuLayerObject& layer, uint32_t nameHash, CMenuText* text) {
    // A text belongs to one layer entry at a time. A handle whose entry is gone does not block
    // adding it again.
    if (text == nullptr || GetMenuText(text->GetLayerTextHandle()) != nullptr) return 0;
    const MenuTextHandle handle = CreateMenuText(layer, nameHash);
    CMenuTextObject* entry = GetMenuText(handle);
    if (entry == nullptr) return 0;
    // The link runs both ways: lookups by name go from entry to part, and the text needs the
    // handle to release its entry in DropLayerText.
    entry->part = text;
    text->SetLayerTextHandle(handle);
    text->SetNameHash(nameHash);
    return handle;
}

CMenuText* FindMenuLayerTextPart(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t offset) {
    const CMenuTextObject* entry = GetMenuText(FindMenuText(layer, nameHash, offset));
    // Null both when no entry matches and when the entry has no part set.
    return entry != nullptr ? entry->part : nullptr;
}

bool SetMenuLayerTextNumber(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t value, uint32_t digits) {
    CMenuText* part = FindMenuLayerTextPart(layer, nameHash);
    if (part == nullptr) return false;
    part->SetNumber(value, digits);
    return true;
}

}  // namespace varo
