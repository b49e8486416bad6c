// The fonts of the menu engine: CFont (the named-colour lookup every font holds), CSystemFont (a
// font bound to one style and its font resource, with the extra glyph sets and a text tag pair)
// and CSystemGaiji (an extra glyph set: a texture pack drawn with the "2d" and "3d" techniques).
// Strings are created, changed and measured on the main thread; a queued draw works on its own
// copy of the string (frame memory), so a string released after DrawString stays drawable.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/menu/text/font_style.h"

namespace varo {

class CResFont;
class CResTexture;
class CDrawContext;

// The text style of a font and of every string it makes.
using FONT_STYLE = TextDrawSetting;

// The colours of colour tags, {red, green, blue, alpha} in [0, 1]. Sixteen entries are kept; a
// push beyond them writes the scratch entry and leaves the count at 16, so the next pop removes
// the 16th entry. The glyphs take the top entry, or the text's own colour when the stack is empty.
struct FontColorStack {
    static constexpr uint32_t kDepth = 16;
    float entries[kDepth][4] = {};
    uint32_t count = 0;
    float scratch[4] = {};
};
// Pushes the colour; the entry written (the scratch entry when the stack is full).
const float* PushColor(FontColorStack& stack, const float colour[4]);
// Clears the top entry and lowers the count; the new top, null when the stack is (or was) empty.
const float* PopColor(FontColorStack& stack);
void ClearColorStack(FontColorStack& stack);
// 0xRRGGBBAA of a stack colour (each channel rounded, clamped to [0, 1]), and back.
uint32_t PackColorRgba(const float colour[4]);
void UnpackColorRgba(uint32_t rgba, float out[4]);
// Six characters read as hexadecimal digits into 0xRRGGBB; any other character counts as 0 (a
// text ending early reads its terminator and stops there).
uint32_t ParseHexColor(const char* text);
// colour number -> 0xRRGGBB.
using FontColorFn = uint32_t (*)(uint8_t colour);

// One inline icon of a drawn text, handed to the extra glyph sets (name hash 0: drawn or empty).
struct FONT_ICON_ENTRY {
    uint32_t nameHash;
    int32_t x;
    int32_t y;  // the middle of the line plus the style's icon offset
    int32_t width;
    int32_t height;
    float colour[4];
    float depth;
    int32_t screenAnchor;
    int32_t fitMode;
    int32_t worldSpace;
};

// Drops a holder's reference on a texture and clears the pointer. When the load manager's entry is
// then the texture's only other holder, its pending load is ended with it, so no load entry is
// left pointing at a texture whose list goes away first.
void DropHeldTexture(CResTexture*& texture);

// The built-in colours: 1 white, 2 red, 3 yellow, ... 11 light yellow; any other number 0.
uint32_t DefaultColorCode(uint8_t colour);
// What a bracketed tag of message text is, from the text after the opening bracket and its
// length in characters: 0 a colour tag ("#" of length 1 or 7, "C" of length 1 or 2), 1 "WBR",
// 2 "TAB", 3 a single minus sign, -1 anything else (also a null tag).
int32_t ClassifyTag(const char* tag, int32_t length);
// The colour number of a "C" colour tag's letter (W 1, R 2, Y 3, G 4, N 5, S 6, O 7, T 8, V 9,
// P 10, L 11), 0 for any other letter.
uint8_t FontColourLetterNumber(char letter);

// What a font draws from, copied into each of its string entries. A world-placement word that is
// not 0 means the text component hands the entry a whole transform.
struct FontGlyphInfo {
    const void* source = nullptr;
    uint16_t paramA = 0;
    uint16_t paramB = 0;
    uint32_t word = 0;
    uint32_t worldPlacement = 0;
    uint32_t fontId = 0;
};

// A "<" ... ">" tag met while a string is drawn: its body, the body's length and the value
// installed with the handler; true when handled. Such tags are never drawn nor measured.
using FontTagCallback = bool (*)(const char* body, uint32_t length, void* user);

// A text filter: the text into out[capacity] (terminated, never longer than that), with the
// names of the tag pair it handles. False when it could not filter.
using TextFilter = bool (*)(char* out, uint32_t capacity, const char* in, const char* open, const char* close);

class CSystemFont;

// One string entry of the shared string list (all zero: a free entry), and the record of a
// one-shot text.
struct FontStringData {
    uint32_t handle;
    uint8_t keep;
    uint8_t pooledText;
    char* text;
    uint32_t textCapacity;
    const CSystemFont* owner;
    TextDrawSetting setting;
    float matrix[16];
    float posX;
    float posY;
    float posWeight;
    int32_t showCount;
    uint32_t drawCount;  // times queued for drawing
    FontGlyphInfo glyphInfo;
    FontTagCallback tagCallback;
    void* tagUser;
};

// The font interface the menu texts talk to. A string entry is named by a 32-bit handle (0 never
// names one); every entry operation ignores a stale or zero handle and answers false.
class CFont {
public:
    CFont() = default;
    virtual ~CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    void SetColorCallback(FontColorFn callback) {
        m_colorCallback = callback != nullptr ? callback : &DefaultColorCode;
    }
    uint32_t LookupColour(uint8_t colour) const { return m_colorCallback(colour); }
    // Applies the body of a bracket tag (`length` characters after the opening bracket) to the
    // stack: "#" and "C" alone pop; "#RRGGBB" pushes that colour and "C" with a letter the colour
    // callback's colour of the letter (any other letter black), each with the alpha of `current`.
    // The entry now on top; null when the stack became empty or the tag is no colour tag.
    const float* ApplyColorTag(const char* tag, int32_t length, FontColorStack* stack, const float current[4]) const;

    // Characters of the text as the font lays it out with its default setting; at least 1.
    virtual int32_t CountCharacters(const char* text) const = 0;
    // A new entry with the current setting, show count -1 and a copy of the text; 0 when the
    // entry list is full or the text cannot be stored.
    // `weight` places it: 1 on the screen, 0 with its transform.
    virtual uint32_t CreateStringEx(float x, float y, float weight, const char* text, bool convert) = 0;
    // CreateStringEx with weight 0.
    virtual uint32_t CreateString(float x, float y, const char* text, bool convert) {
        return CreateStringEx(x, y, 0.0f, text, convert);
    }
    virtual bool ReleaseString(uint32_t handle) = 0;
    // The entry's own copy of its text, null when none.
    virtual const char* GetString(uint32_t handle) const { (void)handle; return nullptr; }

    virtual bool SetStringDrawArea(uint32_t handle, float width, float height) = 0;
    virtual bool SetStringColor(uint32_t handle, uint32_t colour) = 0;
    virtual bool SetStringRubyColor(uint32_t handle, uint32_t colour) { (void)handle, (void)colour; return true; }
    // The main and the ruby border colour.
    virtual bool SetStringBorderColor(uint32_t handle, uint32_t colour) = 0;
    // 16 floats: the entry's transform.
    virtual bool SetStringMatrix(uint32_t handle, const float* matrix) = 0;
    // Weight 1 places on the screen, 0 with the transform.
    virtual bool SetStringPos(uint32_t handle, float x, float y, float weight) = 0;
    virtual bool SetStringWorldScale(uint32_t handle, float scale) = 0;
    virtual bool SetStringShowCount(uint32_t handle, int32_t count) = 0;
    virtual bool SetStringClip(uint32_t handle, bool on) = 0;
    virtual bool SetStringClipRect(uint32_t handle, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual bool SetStringScreenAlign(uint32_t handle, uint8_t align) = 0;
    virtual bool SetStringScreenStretch(uint32_t handle, uint32_t stretch) = 0;
    // The current setting's draw-state flag.
    virtual void SetDrawState(uint8_t flag) = 0;

    // ---- Life of the font ----
    // The list the font's string entries live in; true.
    virtual bool SetDataList(void* list) = 0;
    // End of use: the font's live string entries are released and the font is unbound.
    virtual void Term() = 0;
    // The per-frame step.
    virtual void Update() = 0;
    // What the font draws from (the glyph-info record's source), and its two parameter words.
    virtual const void* GetGlyphSource() const = 0;
    virtual const uint16_t* GetGlyphParamA() const = 0;
    virtual const uint16_t* GetGlyphParamB() const = 0;
    // The converter new entries made with the convert flag pass through, with the opening and
    // closing names of the tag pair it handles. A plain font keeps none.
    virtual bool SetTextConverter(TextFilter converter, const char* open, const char* close) {
        (void)converter, (void)open, (void)close;
        return false;
    }
    virtual bool HasTextConverter() const { return false; }

    // ---- The paired setters ----
    // Each changes one value of the current setting (which later entries and one-shot texts
    // copy) or of one entry's own setting (false for a handle that names no entry of the font).
    virtual void ResetSetting() = 0;
    virtual void SetLineSpacing(int16_t spacing) = 0;
    virtual void SetCharSpacing(int16_t spacing) = 0;
    virtual bool SetStringRubySize(uint32_t handle, uint16_t x, uint16_t y) = 0;
    virtual void SetRubySize(uint16_t x, uint16_t y) = 0;
    virtual bool SetStringRubyValue(uint32_t handle, uint32_t value) = 0;
    virtual void SetRubyValue(uint32_t value) = 0;
    virtual bool SetStringWrap(uint32_t handle, bool on) = 0;
    virtual void SetWrap(bool on) = 0;
    virtual bool SetStringFit(uint32_t handle, bool on) = 0;
    virtual void SetFit(bool on) = 0;
    virtual bool SetStringRuby(uint32_t handle, bool on) = 0;
    virtual void SetRuby(bool on) = 0;
    virtual bool SetStringRubyMode(uint32_t handle, uint8_t mode) = 0;
    virtual void SetRubyMode(uint8_t mode) = 0;
    // 16 floats, rows of four: the transform later entries and one-shot texts copy.
    virtual void SetMatrix(const float* matrix) = 0;
    virtual bool SetStringAlign(uint32_t handle, uint32_t flags) = 0;
    virtual void SetAlign(uint32_t flags) = 0;
    virtual bool SetStringBorderWidth(uint32_t handle, uint16_t width) = 0;
    virtual void SetBorderWidth(uint16_t width) = 0;
    virtual bool SetStringRubyBorderWidth(uint32_t handle, uint16_t width) = 0;
    virtual void SetRubyBorderWidth(uint16_t width) = 0;
    // The main and the ruby border colour.
    virtual void SetBorderColor(uint32_t colour) = 0;
    virtual void SetClip(bool on) = 0;
    virtual void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual bool SetStringDrawState(uint32_t handle, uint8_t flag) = 0;
    virtual void SetScreenAlign(uint8_t align) = 0;
    virtual void SetScreenStretch(uint32_t stretch) = 0;
    virtual void SetWorldScale(float scale) = 0;
    // Replaces the text: in place while it fits the entry's buffer, else stored anew.
    virtual bool SetStringText(uint32_t handle, const char* text) = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual void SetRubyColor(uint32_t colour) { (void)colour; }
    virtual void SetSize(uint16_t x, uint16_t y) = 0;
    virtual bool SetStringSize(uint32_t handle, uint16_t x, uint16_t y) = 0;
    virtual bool SetStringSpacing(uint32_t handle, int16_t letter, int16_t line) = 0;
    // Queues the entry for drawing.
    virtual bool DrawString(uint32_t handle) = 0;

    // One-shot texts: a record of the current setting and transform with a private copy of the
    // text, queued like DrawString for this frame only; null (nothing drawn) when the record
    // cannot be had. DrawText lays the text in a draw area (0 x 0: none), DrawTextCoded with
    // those alignment flags and that encoding (0 UTF-8).
    virtual const FontStringData* DrawText(float x, float y, const char* text, float areaWidth, float areaHeight) = 0;
    virtual const FontStringData* DrawTextCoded(float x, float y, const char* text, uint32_t alignment,
                                                int32_t encoding) = 0;
    // Alignment flags and an encoding belong to DrawTextCoded: integers never pass as a draw area.
    const FontStringData* DrawText(float x, float y, const char* text, uint32_t alignment, int32_t encoding) = delete;
    // printf formatting into 512 bytes, a longer result cut to 511 and a failed one drawn as the
    // empty text, then DrawText (draw area 0 x 0, or the one given) or DrawTextCoded (alignment
    // 0, or the one given).
    static constexpr uint32_t kPrintfCapacity = 512;
    virtual const FontStringData* Printf(float x, float y, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    virtual const FontStringData* PrintfEncoded(float x, float y, int32_t encoding, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    virtual const FontStringData* PrintfInArea(float x, float y, float width, float height, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    virtual const FontStringData* PrintfCoded(float x, float y, uint32_t alignment, int32_t encoding,
                                              const char* format, ...) __attribute__((format(printf, 6, 7)));

    virtual uint32_t GetColor() const = 0;
    virtual uint32_t GetRubyColor() const { return 0; }
    virtual uint32_t GetBorderColor() const { return 0; }
    virtual uint16_t GetSizeX() const = 0;
    virtual uint16_t GetSizeY() const = 0;
    // Alignment flags of the default setting.
    virtual uint32_t GetAlign() const { return m_defaultSetting.codeBits; }
    const FontGlyphInfo* GetGlyphInfo() const { return &m_glyphInfo; }
    void SetGlyphInfo(const FontGlyphInfo& info) { m_glyphInfo = info; }
    const TextDrawSetting* GetDefaultSetting() const { return &m_defaultSetting; }

    // Size of the text laid out with a setting built from these values.
    virtual bool Measure(const char* text, uint16_t* width, uint16_t* height, uint16_t sizeX, uint16_t sizeY,
                         bool wrap, float areaWidth, float areaHeight) const = 0;
    // Size of the text laid out with that setting (width limit 0: none); true when it has a line.
    // A null text gives width 0 and false.
    virtual bool MeasureWithSetting(const char* text, uint16_t* width, uint16_t* height,
                                    const TextDrawSetting& setting, float widthLimit) const = 0;

protected:
    FontGlyphInfo m_glyphInfo;
    TextDrawSetting m_defaultSetting{};

private:
    FontColorFn m_colorCallback = &DefaultColorCode;
    friend struct FontPeek;  // read accessors only tests use
};

// The number of characters of the first line of `text` (at least 1); `bytes` receives the bytes
// consumed, line break included. Tags are bracketed: colour tags and WBR count nothing, TAB one
// character, a tag starting with $ is skipped and its closing bracket counts one. A line ends at
// LF, CR LF, a lone CR or the two characters backslash and n; the break counts as one character.
// `encoding` 0 reads UTF-8, any other Shift-JIS.
int32_t CountFontLineCharacters(const char* text, int32_t encoding, int32_t* bytes);

// An extra glyph set: it draws the inline icons whose names its pictures carry.
class CGaiji {
public:
    virtual ~CGaiji() = default;
    // Drops the reference to its icon texture.
    virtual void Release() = 0;
    // The set's id, the CRC-32 of its name, into `out`.
    virtual void GetId(uint32_t* out) const = 0;
    // A disabled set draws nothing.
    virtual void SetEnabled(bool enabled) = 0;
    // Draws the entries it has pictures for (their name hash then becomes 0); the number drawn, 0
    // while disabled.
    virtual uint32_t DrawIcons(CDrawContext* context, FONT_ICON_ENTRY* entries, uint32_t count) = 0;
};

class CSystemGaiji : public CGaiji {
public:
    static constexpr uint32_t kVertexStride = 40;  // position xyzw, colour rgba, uv

    CSystemGaiji() = default;
    ~CSystemGaiji() override { Release(); }
    CSystemGaiji(const CSystemGaiji&) = delete;
    CSystemGaiji& operator=(const CSystemGaiji&) = delete;

    // Requests the texture pack (one reference held) and keeps the name hash and the technique
    // ids of "2d" and "3d" (0 without a shader library). False when the request gives nothing.
    bool Init(const char* name, const char* texturePath, const char* glyphTablePath, uint8_t allocatorId);
    // Drops the texture reference. Safe twice.
    void Release() override;
    void GetId(uint32_t* out) const override {
        if (out != nullptr) *out = m_nameHash;
    }
    void SetEnabled(bool enabled) override { m_enabled = enabled ? 1 : 0; }
    // Sprites of one texture go out as one triangle strip of 6n - 2 vertices.
    uint32_t DrawIcons(CDrawContext* context, FONT_ICON_ENTRY* entries, uint32_t count) override;
    // A texture pack given directly (tests and tools); a reference is taken.
    void SetTexture(CResTexture* texture);
    bool IsEnabled() const { return m_enabled != 0; }
    uint32_t GetNameHash() const { return m_nameHash; }
    uint32_t GetGlyphTableHash() const { return m_glyphTableHash; }
    uint16_t GetTechnique2d() const { return m_technique2d; }
    uint16_t GetTechnique3d() const { return m_technique3d; }
    CResTexture* GetTexture() const { return m_texture; }

private:
    CResTexture* m_texture = nullptr;
    uint32_t m_nameHash = 0;
    uint32_t m_glyphTableHash = 0;
    uint16_t m_technique2d = 0;
    uint16_t m_technique3d = 0;
    uint8_t m_enabled = 1;  // a set draws from the moment it is made
};

// The table of extra glyph sets a font is given.
struct SystemGaijiTable {
    CSystemGaiji* sets = nullptr;
    uint32_t count = 0;
};


// Filtered text is held to this many bytes, terminator included.
inline constexpr uint32_t kTextFilterCapacity = 8192;


// What line fitting gives for one line.
struct FontLineFit {
    int32_t characters = 0;  // characters placed on the line
    int32_t bytes = 0;  // bytes of the line, up to where the rest begins
    float width = 0.0f;  // t - letter spacing, less a trailing space
    float advances = 0.0f;  // the advances alone (no letter spacing)
    bool endedByBreak = false;  // a newline or a break tag ended it
    bool cutAtHyphen = false;  // broken at a soft hyphen (a "-" is drawn at its end)
    bool wrapped = false;  // ended by the width limit
};

// One glyph quad of a laid-out string, in pixels relative to the string's pen origin (y down),
// with its texture rectangle in texels.
struct FontGlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t colour;  // 0xRRGGBBAA
    uint32_t edgeColour;
    uint32_t code;  // packed code of the glyph drawn
    uint16_t line;  // 0-based
    uint8_t page;
    uint8_t ruby;
};

// A laid-out string: the quads (up to the capacity given), the inline icons (at most 16) and the
// line count.
struct FontTextLayout {
    static constexpr uint32_t kIconCapacity = 16;
    FontGlyphQuad* quads = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;  // quads made (may pass the capacity; only the first `capacity` are kept)
    uint32_t lines = 0;
    FONT_ICON_ENTRY icons[kIconCapacity] = {};
    uint32_t iconCount = 0;
    uint32_t tagCalls = 0;  // "<...>" tags handed to the tag handler
};

// One value of a text style as the font's paired setters change it: on one string (by handle) or
// on the current style that later strings and one-shot texts copy. Fields a kind does not use
// are ignored.
struct FontStyleEdit {
    enum Kind : uint8_t {
        kRubySize,  // a: size, b: vertical size of the ruby set
        kRubyGap,  // a: pixels between ruby and base line
        kWordWrap,  // a: on (non-zero) or off; the same for the four switches below
        kBalancedWrap,
        kRubyLine,  // a ruby line is kept above every line
        kKeepRubyAlignment,  // a ruby wider than its base keeps the base's place
        kDepthTest,
        kAlignment,  // a: bits 0-3 horizontal, 4-7 vertical
        kEdgeWidth,  // a: edge width of the main set
        kRubyEdgeWidth,
        kEdgeColour,  // a: 0xRRGGBBAA, main and ruby together
        kFillColour,
        kRubyFillColour,
        kScissor,  // a: on or off
        kScissorRect,  // a, b, c, d: x, y, width, height
        kScreenAnchor,  // a: anchor code
        kFitMode,  // a: fit mode
        kDepth,  // value: z of screen text, world size of a pixel of world-space text
        kSize,  // a: size, b: vertical size of the main set
        kLetterSpacing,  // a
        kLineSpacing,  // a
    };
    Kind kind;
    int32_t a = 0, b = 0, c = 0, d = 0;
    float value = 0.0f;
};
// Writes the edit into a style.
void ApplyFontStyleEdit(TextDrawSetting& style, const FontStyleEdit& edit);

class CSystemFont : public CFont {
public:
    // One string of the shared string list.
    using DATA = FontStringData;

    static constexpr uint32_t kVertexStride = 80;  // position, fill, edge, texture, cell: 5 x float4

    CSystemFont();
    ~CSystemFont() override = default;

    // Binds the glyph-set table and the style (null: the default style, no resource). A style
    // whose font resource is missing fails (false); the font is then left unbound.
    bool Setup(const SystemGaijiTable& gaiji, const FontStyleRecord* style);
    // The converter: each name up to 15 characters; a null converter removes it. False, with
    // nothing changed, for a null or longer name.
    bool SetTextConverter(TextFilter converter, const char* open, const char* close) override;
    bool HasTextConverter() const override { return m_filter != nullptr; }
    bool SetDataList(void* list) override;
    void Term() override;
    void Update() override {}
    const void* GetGlyphSource() const override { return m_glyphInfo.source; }
    const uint16_t* GetGlyphParamA() const override { return &m_glyphInfo.paramA; }
    const uint16_t* GetGlyphParamB() const override { return &m_glyphInfo.paramB; }
    // The language's size and height reductions (pixels taken off the size and the vertical size
    // before scaling).
    void SetLanguageReduction(int16_t size, int16_t height) {
        m_sizeReduction = size, m_heightReduction = height;
    }

    int32_t CountCharacters(const char* text) const override;
    uint32_t CreateStringEx(float x, float y, float weight, const char* text, bool convert) override;
    bool ReleaseString(uint32_t handle) override;
    const char* GetString(uint32_t handle) const override;
    bool SetStringDrawArea(uint32_t handle, float width, float height) override;
    bool SetStringColor(uint32_t handle, uint32_t colour) override;
    bool SetStringRubyColor(uint32_t handle, uint32_t colour) override;
    bool SetStringBorderColor(uint32_t handle, uint32_t colour) override;
    bool SetStringMatrix(uint32_t handle, const float* matrix) override;
    bool SetStringPos(uint32_t handle, float x, float y, float weight) override;
    bool SetStringWorldScale(uint32_t handle, float scale) override;
    bool SetStringShowCount(uint32_t handle, int32_t count) override;
    bool SetStringClip(uint32_t handle, bool on) override;
    bool SetStringClipRect(uint32_t handle, int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetStringScreenAlign(uint32_t handle, uint8_t align) override;
    bool SetStringScreenStretch(uint32_t handle, uint32_t stretch) override;
    bool SetStringText(uint32_t handle, const char* text) override;
    // One value on the string (false for a handle that names no string of this font) or on the
    // current style: the paired setters all come down to these two.
    bool EditStringStyle(uint32_t handle, const FontStyleEdit& edit);
    void EditStyle(const FontStyleEdit& edit) { ApplyFontStyleEdit(m_style, edit); }
    void ResetSetting() override { m_style = m_defaultSetting; }
    void SetLineSpacing(int16_t spacing) override { EditStyle({FontStyleEdit::kLineSpacing, spacing}); }
    void SetCharSpacing(int16_t spacing) override { EditStyle({FontStyleEdit::kLetterSpacing, spacing}); }
    bool SetStringRubySize(uint32_t handle, uint16_t x, uint16_t y) override {
        return EditStringStyle(handle, {FontStyleEdit::kRubySize, x, y});
    }
    void SetRubySize(uint16_t x, uint16_t y) override { EditStyle({FontStyleEdit::kRubySize, x, y}); }
    bool SetStringRubyValue(uint32_t handle, uint32_t value) override {
        return EditStringStyle(handle, {FontStyleEdit::kRubyGap, static_cast<int32_t>(value)});
    }
    void SetRubyValue(uint32_t value) override { EditStyle({FontStyleEdit::kRubyGap, static_cast<int32_t>(value)}); }
    bool SetStringWrap(uint32_t handle, bool on) override { return EditStringStyle(handle, {FontStyleEdit::kWordWrap, on}); }
    void SetWrap(bool on) override { EditStyle({FontStyleEdit::kWordWrap, on}); }
    bool SetStringFit(uint32_t handle, bool on) override {
        return EditStringStyle(handle, {FontStyleEdit::kBalancedWrap, on});
    }
    void SetFit(bool on) override { EditStyle({FontStyleEdit::kBalancedWrap, on}); }
    bool SetStringRuby(uint32_t handle, bool on) override { return EditStringStyle(handle, {FontStyleEdit::kRubyLine, on}); }
    void SetRuby(bool on) override { EditStyle({FontStyleEdit::kRubyLine, on}); }
    bool SetStringRubyMode(uint32_t handle, uint8_t mode) override {
        return EditStringStyle(handle, {FontStyleEdit::kKeepRubyAlignment, mode});
    }
    void SetRubyMode(uint8_t mode) override { EditStyle({FontStyleEdit::kKeepRubyAlignment, mode}); }
    bool SetStringAlign(uint32_t handle, uint32_t flags) override {
        return EditStringStyle(handle, {FontStyleEdit::kAlignment, static_cast<int32_t>(flags)});
    }
    void SetAlign(uint32_t flags) override { EditStyle({FontStyleEdit::kAlignment, static_cast<int32_t>(flags)}); }
    bool SetStringBorderWidth(uint32_t handle, uint16_t width) override {
        return EditStringStyle(handle, {FontStyleEdit::kEdgeWidth, width});
    }
    void SetBorderWidth(uint16_t width) override { EditStyle({FontStyleEdit::kEdgeWidth, width}); }
    bool SetStringRubyBorderWidth(uint32_t handle, uint16_t width) override {
        return EditStringStyle(handle, {FontStyleEdit::kRubyEdgeWidth, width});
    }
    void SetRubyBorderWidth(uint16_t width) override { EditStyle({FontStyleEdit::kRubyEdgeWidth, width}); }
    void SetBorderColor(uint32_t colour) override { EditStyle({FontStyleEdit::kEdgeColour, static_cast<int32_t>(colour)}); }
    void SetClip(bool on) override { EditStyle({FontStyleEdit::kScissor, on}); }
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        EditStyle({FontStyleEdit::kScissorRect, x, y, width, height});
    }
    bool SetStringDrawState(uint32_t handle, uint8_t flag) override {
        return EditStringStyle(handle, {FontStyleEdit::kDepthTest, flag});
    }
    void SetScreenAlign(uint8_t align) override { EditStyle({FontStyleEdit::kScreenAnchor, align}); }
    void SetScreenStretch(uint32_t stretch) override {
        EditStyle({FontStyleEdit::kFitMode, static_cast<int32_t>(stretch)});
    }
    void SetWorldScale(float scale) override { EditStyle({FontStyleEdit::kDepth, 0, 0, 0, 0, scale}); }
    void SetColor(uint32_t colour) override { EditStyle({FontStyleEdit::kFillColour, static_cast<int32_t>(colour)}); }
    void SetRubyColor(uint32_t colour) override {
        EditStyle({FontStyleEdit::kRubyFillColour, static_cast<int32_t>(colour)});
    }
    void SetSize(uint16_t x, uint16_t y) override { EditStyle({FontStyleEdit::kSize, x, y}); }
    bool SetStringSize(uint32_t handle, uint16_t x, uint16_t y) override {
        return EditStringStyle(handle, {FontStyleEdit::kSize, x, y});
    }
    bool SetStringSpacing(uint32_t handle, int16_t letter, int16_t line) override {
        return EditStringStyle(handle, {FontStyleEdit::kLetterSpacing, letter}) &&
               EditStringStyle(handle, {FontStyleEdit::kLineSpacing, line});
    }
    void SetMatrix(const float* matrix) override;
    const TextDrawSetting& GetFileStyle() const { return m_defaultSetting; }
    // The string's style, or null; its line spacing plus the whole pixels of one scaled line of
    // the main set (the vertical size less the language's height reduction), 0 for no string.
    const TextDrawSetting* GetStringStyle(uint32_t handle) const;
    uint32_t GetStringLinePitch(uint32_t handle) const;
    // The "<...>" tag handler of the entry (null removes it).
    bool SetStringTagCallback(uint32_t handle, FontTagCallback callback, void* user);
    // The sum of the body lengths of the entry's "<...>" tags; 0 for a stale handle.
    uint32_t GetStringTagLength(uint32_t handle) const;
    void SetDrawState(uint8_t flag) override { EditStyle({FontStyleEdit::kDepthTest, flag}); }
    // Queues a copy of the entry (text included, in frame memory) for this frame's draws.
    bool DrawString(uint32_t handle) override;
    uint32_t GetColor() const override { return m_style.main.colour; }
    uint32_t GetRubyColor() const override { return m_style.ruby.colour; }
    uint32_t GetBorderColor() const override { return m_style.main.futiColour; }
    uint16_t GetSizeX() const override { return m_style.main.sizeX; }
    uint16_t GetSizeY() const override { return m_style.main.sizeY; }
    bool Measure(const char* text, uint16_t* width, uint16_t* height, uint16_t sizeX, uint16_t sizeY, bool wrap,
                 float areaWidth, float areaHeight) const override;
    // The measurement with the default style carrying these values and the file style's icon
    // size: code page text or UTF-8, the sizes, the width limit, word wrap and the box. The lines.
    uint32_t MeasureWith(const char* text, bool codePage, uint16_t* width, uint16_t* height, uint16_t size,
                         uint16_t verticalSize, float widthLimit, bool wordWrap, float wrapWidth,
                         float boxHeight) const;
    bool MeasureWithSetting(const char* text, uint16_t* width, uint16_t* height, const TextDrawSetting& setting,
                            float widthLimit) const override;
    // The measurement: the widest line (or the measured line alone) and the sum of line pitches;
    // lines are fitted to the box when the style has one (balanced when the style asks).
    // `height` in: a non-zero height kept for middle alignment. Returns the number of lines (0
    // for a null text).
    uint32_t MeasureText(const char* text, uint16_t* width, uint16_t* height, const FONT_STYLE& style,
                         float widthLimit) const;
    uint32_t MeasureLines(const char* text, const TextDrawSetting& setting, uint16_t* width, uint16_t* height) const {
        return MeasureText(text, width, height, setting, 0.0f);
    }

    // ---- Layout ----
    // Fits one line from `text`: mode 0 normal, 1 newlines and break tags skipped, 2 they end
    // the line and no width limit, 3 neither (one line). A limit not above 0 takes the style's
    // wrap width; without either there is no limit.
    FontLineFit FitLine(const char* text, const FONT_STYLE& style, int32_t mode, float limit) const;
    // The wrap width that evens out line lengths; 0 when no trial beats the full width.
    float BalancedWrapWidth(const char* text, const FONT_STYLE& style) const;
    // Pen advance of one character at the style's scale (ruby set when `ruby`); a character the
    // glyph table lacks takes its first glyph.
    float CharAdvance(uint32_t code, const FONT_STYLE& style, bool ruby = false) const;
    // The tab advance from pen `pen`.
    float TabAdvance(float pen, const FONT_STYLE& style) const;
    // One line's pitch of the style.
    float LinePitch(const FONT_STYLE& style) const;
    // Lays a string out as its draw would (visible count, alignment, box, colours, icons, the
    // tag handler called for each "<...>" tag); the quads are relative to the pen origin.
    void LayoutString(const char* text, const FONT_STYLE& style, int32_t visibleCount, FontTextLayout* out,
                      FontTagCallback callback = nullptr, void* user = nullptr) const;

    // ---- One-shot texts (a record of the current state in frame memory) ----
    const DATA* DrawText(float x, float y, const char* text, float areaWidth, float areaHeight) override;
    const DATA* DrawTextCoded(float x, float y, const char* text, uint32_t alignment, int32_t encoding) override;
    const DATA* DrawText(float x, float y, const char* text, uint32_t alignment, int32_t encoding) = delete;

    // Height of one line of the entry's setting; 0 for a stale handle.
    uint16_t GetLineHeight(uint32_t handle) const;
    // The live entry of this font, or null.
    const DATA* FindString(uint32_t handle) const;
    // The current setting (new entries copy it).
    TextDrawSetting& GetCurrentSetting() { return m_style; }

    bool IsSetUp() const { return m_setUp != 0; }
    uint32_t GetFontId() const { return m_fontId; }
    CResFont* GetResource() const { return m_resource; }
    uint16_t GetTechnique() const { return m_technique; }
    // The program of the font's effect for its 80-byte glyph vertices (0 without one).
    uint16_t GetProgram() const { return m_program; }
    const TextDrawSetting& GetStyle() const { return m_style; }
    const SystemGaijiTable& GetGaijiTable() const { return m_gaiji; }

private:
    const DATA* QueueRecordCopy(const DATA& record, const char* text);
    // A one-off screen text's record at (x, y): the font's current style and matrix, every glyph
    // shown, measured as one line.
    DATA MakeScreenTextRecord(float x, float y) const;

public:
    // (size - language reduction) / base size of the main glyph set (1 without a base size).
    float GlyphScale(const FONT_STYLE& style) const;
    float VerticalScale(const FONT_STYLE& style) const;

private:

    SystemGaijiTable m_gaiji;
    CResFont* m_resource = nullptr;
    TextDrawSetting m_style{};
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t m_fontId = 0;
    uint16_t m_technique = 0;
    uint16_t m_program = 0;
    uint8_t m_setUp = 0;
    int16_t m_sizeReduction = 0;
    int16_t m_heightReduction = 0;
    TextFilter m_filter = nullptr;
    char m_openTag[16] = {};
    char m_closeTag[16] = {};
    friend struct SystemFontPeek;  // read accessors only tests use
};

// The draw routine of a queued record (run by the draw context): one draw of 80-byte glyph
// vertices, then the inline icons offered to the font's extra glyph sets in order.
void DrawSystemFontRecord(CDrawContext* context, CSystemFont::DATA* record, const CSystemFont* font);

// The distance over which world-space text steps one mip level further from the camera; the
// start-up hands it over from the menu font setting. 0 or less: distance plays no part.
void SetFontLodDistance(float distance);
float GetFontLodDistance();
// The glyph texture's level of detail for one draw: `mipCount` levels (0: the value is 0),
// glyph scale `glyphScale`, `viewportRatio` the mean of the viewport-to-target width and height
// ratios, `distanceSteps` the camera's distance to the text over the LOD distance (negative when
// the distance rule does not apply: screen text, no camera or no LOD distance).
float CalcFontTextureLod(uint32_t mipCount, float glyphScale, float viewportRatio, float distanceSteps);
// The world transform of a world-space record (column vectors, translation in the last column):
// its matrix, or with camera facing set its matrix with the axes turned by the camera's rotation
// (the transpose of the view's rotation), so the text stays parallel to the screen at its place.
TMatrix44 FontRecordWorldMatrix(const CSystemFont::DATA& record, const TMatrix44& view);

// Told of every record the draw routine lays out (the record and its glyph quads), for tools
// and tests that watch what is drawn; null (the default) tells no one.
using FontDrawObserver = void (*)(const CSystemFont::DATA& record, const FontTextLayout& layout);
void SetFontDrawObserver(FontDrawObserver observer);

}  // namespace varo
