// The fonts of the menu engine: CFont (the named-colour lookup every font holds), CSystemFont (a
// font bound to one style and its font resource, with the extra glyph sets and a text tag pair)
// and CSystemGaiji (an extra glyph set: a texture pack drawn with the "2d" and "3d" techniques).
// These are the start of the font classes: set-up, colours and bindings; layout and drawing come
// with the menu engine. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/font_style.h"

namespace varo {

class CResFont;
class CResTexture;

// Drops a holder's reference on a texture and clears the pointer. When the load manager's entry is
// then the texture's only other holder, its pending load is ended with it, so no load entry is
// left pointing at a texture whose list goes away first.
void DropHeldTexture(CResTexture*& texture);

// Colour number -> 0xRRGGBB.
using FontColorFn = uint32_t (*)(uint8_t colour);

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
    FontColorFn GetColorCallback() const { return m_colorCallback; }
    uint32_t LookupColour(uint8_t colour) const { return m_colorCallback(colour); }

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
    // Queues the entry for drawing.
    virtual bool DrawString(uint32_t handle) = 0;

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
};

// The number of characters of the first line of `text` (at least 1); `bytes` receives the bytes
// consumed, line break included. Tags are bracketed: colour tags and WBR count nothing, TAB one
// character, a tag starting with $ is skipped and its closing bracket counts one. A line ends at
// LF, CR LF, a lone CR or the two characters backslash and n; the break counts as one character.
// `encoding` 0 reads UTF-8, any other Shift-JIS.
int32_t CountFontLineCharacters(const char* text, int32_t encoding, int32_t* bytes);

class CSystemGaiji {
public:
    CSystemGaiji() = default;
    ~CSystemGaiji() { Release(); }
    CSystemGaiji(const CSystemGaiji&) = delete;
    CSystemGaiji& operator=(const CSystemGaiji&) = delete;

    // Requests the texture pack (one reference held) and keeps the name hash and the technique
    // ids of "2d" and "3d" (0 without a shader library). False when the request gives nothing.
    bool Init(const char* name, const char* texturePath, const char* glyphTablePath, uint8_t allocatorId);
    // Drops the texture reference. Safe twice.
    void Release();
    void SetEnable(bool enable) { m_enabled = enable ? 1 : 0; }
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
    uint8_t m_enabled = 0;
};

// The table of extra glyph sets a font is given.
struct SystemGaijiTable {
    CSystemGaiji* sets = nullptr;
    uint32_t count = 0;
};

// A text filter: the text into out[capacity] (terminated, never longer than that), with the
// names of the tag pair it handles. False when it could not filter.
using TextFilter = bool (*)(char* out, uint32_t capacity, const char* in, const char* open, const char* close);

// Filtered text is held to this many bytes, terminator included.
inline constexpr uint32_t kTextFilterCapacity = 8192;

class CSystemFont : public CFont {
public:
    // One string of the shared string list (zero: a free entry).
    struct DATA {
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
    };

    CSystemFont();
    ~CSystemFont() override = default;

    // Binds the glyph-set table and the style (null: the default style, no resource). A style
    // whose font resource is missing fails (false); the font is then left unbound.
    bool Setup(const SystemGaijiTable& gaiji, const FontStyleRecord* style);
    // Installs the filter new strings pass through when created with the filter flag, and the
    // opening and closing names of the tag pair it handles (each up to 15 characters). A null
    // filter removes it. False, with nothing changed, for a null or longer name.
    bool SetTextFilter(TextFilter filter, const char* open, const char* close);
    bool HasTextFilter() const { return m_filter != nullptr; }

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
    void SetDrawState(uint8_t flag) override { m_style.drawState = flag; }
    bool DrawString(uint32_t handle) override;
    uint32_t GetColor() const override { return m_style.main.colour; }
    uint32_t GetRubyColor() const override { return m_style.ruby.colour; }
    uint32_t GetBorderColor() const override { return m_style.main.futiColour; }
    uint16_t GetSizeX() const override { return m_style.main.sizeX; }
    uint16_t GetSizeY() const override { return m_style.main.sizeY; }
    bool Measure(const char* text, uint16_t* width, uint16_t* height, uint16_t sizeX, uint16_t sizeY, bool wrap,
                 float areaWidth, float areaHeight) const override;
    bool MeasureWithSetting(const char* text, uint16_t* width, uint16_t* height, const TextDrawSetting& setting,
                            float widthLimit) const override;
    // The layout: every character one cell of the main size plus the character spacing, lines of
    // the main height plus the line spacing, wrapped at the draw area width when wrap is on;
    // the measured line, when not 0, alone. A fit setting shrinks the size into the draw area.
    // Returns the number of lines (0 for a null text).
    uint32_t MeasureLines(const char* text, const TextDrawSetting& setting, uint16_t* width, uint16_t* height) const;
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
    const TextDrawSetting& GetStyle() const { return m_style; }
    const SystemGaijiTable& GetGaijiTable() const { return m_gaiji; }
    const char* GetOpenTag() const { return m_openTag; }
    const char* GetCloseTag() const { return m_closeTag; }

private:
    SystemGaijiTable m_gaiji;
    CResFont* m_resource = nullptr;
    TextDrawSetting m_style{};
    uint32_t m_fontId = 0;
    uint16_t m_technique = 0;
    uint8_t m_setUp = 0;
    TextFilter m_filter = nullptr;
    char m_openTag[16] = {};
    char m_closeTag[16] = {};
};

}  // namespace varo
