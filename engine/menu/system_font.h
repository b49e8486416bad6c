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
uint32_t DefaultFontColour(uint8_t colour);
// The colour number of a "C" colour tag's letter (W 1, R 2, Y 3, G 4, N 5, S 6, O 7, T 8, V 9,
// P 10, L 11), 0 for any other letter.
uint8_t FontColourLetterNumber(char letter);

class CFont {
public:
    CFont() = default;
    virtual ~CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    void SetColorCallback(FontColorFn callback) {
        m_colorCallback = callback != nullptr ? callback : &DefaultFontColour;
    }
    FontColorFn GetColorCallback() const { return m_colorCallback; }
    uint32_t LookupColour(uint8_t colour) const { return m_colorCallback(colour); }

private:
    FontColorFn m_colorCallback = &DefaultFontColour;
};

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

class CSystemFont : public CFont {
public:
    // One string of the shared string list.
    struct DATA {
        uint32_t handle;
        uint8_t keep;
        uint8_t pooledText;
        char* text;
    };

    CSystemFont();
    ~CSystemFont() override = default;

    // Binds the glyph-set table and the style (null: the default style, no resource). A style
    // whose font resource is missing fails (false); the font is then left unbound.
    bool Setup(const SystemGaijiTable& gaiji, const FontStyleRecord* style);
    // Registers the opening and closing names of the text tag pair the font's filter handles
    // (each up to 15 characters). False for a null or longer name.
    bool RegisterTextTag(const char* open, const char* close);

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
    char m_openTag[16] = {};
    char m_closeTag[16] = {};
};

}  // namespace varo
