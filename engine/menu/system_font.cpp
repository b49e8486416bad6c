// Font colours, the extra glyph sets and the system font's set-up.
#include "engine/menu/system_font.h"

#include <cstring>

#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"

namespace varo {

// Holds the texture and binding side of the menu fonts: dropping a held texture, mapping colour
// letters and numbers to RGB, and setting up glyph sets and fonts. A glyph set owns one texture
// reference from Init until Release, while a font stores only pointers to its glyph sets and font
// resource.
void DropHeldTexture(CResTexture*& texture) {
    if (texture == nullptr) return;
    texture->DecRef();
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    if (loads != nullptr && texture->GetRefCount() <= 1) {
        // The lookup is by name hash, so the pointer comparison keeps a load entry that belongs to
        // another texture from being removed.
        const auto* entry = loads->Find(texture->GetNameHash());
        if (entry != nullptr && entry->resource == texture) loads->Remove(texture->GetNameHash(), true);
    }
    texture = nullptr;
}

uint32_t DefaultFontColour(uint8_t colour) {
    static constexpr uint32_t kColours[12] = {0,        0xFFFFFF, 0xC01111, 0xC29F13, 0x348028, 0x2351B9,
                                              0xD7AF5F, 0xE08000, 0xA06040, 0x8A2BE2, 0xFF69B4, 0xFFFF99};
    // Numbers from 12 up would index past the table, so they share the 0 of colour 0.
    return colour < 12 ? kColours[colour] : 0;
}

uint8_t FontColourLetterNumber(char letter) {
    static constexpr char kLetters[] = "WRYGNSOTVPL";
    // The bound leaves out the string's terminator, so a null character gives 0. G sits at index 3
    // and returns 4, which is 0x348028 in the built-in table.
    for (uint8_t i = 0; i < sizeof kLetters - 1; ++i) {
        if (kLetters[i] == letter) return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

bool CSystemGaiji::Init(const char* name, const char* texturePath, const char* glyphTablePath,
                        uint8_t allocatorId) {
    // Lets Init be called again without leaking the earlier texture reference; it also leaves the
    // set disabled until SetEnable.
    Release();
    m_nameHash = name != nullptr ? CalcNameHash(name) : 0;
    m_glyphTableHash = glyphTablePath != nullptr ? CalcNameHash(glyphTablePath) : 0;
    m_technique2d = FindShaderEffect("2d"_h);
    m_technique3d = FindShaderEffect("3d"_h);
    m_texture = RequestResource<CResTexture, &SetupResourceKind<CResTexture>>(texturePath, allocatorId);
    if (m_texture == nullptr) return false;
    m_texture->AddRef();
    return true;
}

void CSystemGaiji::Release() {
    DropHeldTexture(m_texture);
    m_enabled = 0;
}

CSystemFont::CSystemFont() {
    InitTextDrawSetting(&m_style);
}

bool CSystemFont::Setup(const SystemGaijiTable& gaiji, const FontStyleRecord* style) {
    m_setUp = 0;
    m_gaiji = gaiji;
    if (style == nullptr) {
        InitTextDrawSetting(&m_style);
        m_resource = nullptr;
        m_fontId = 0;
        m_technique = 0;
        m_setUp = 1;
        return true;
    }
    // m_setUp is already 0 here, so IsSetUp reports false after this failure.
    if (style->font == nullptr) return false;
    CopyTextDrawSetting(&m_style, style->setting);
    m_resource = static_cast<CResFont*>(style->font);
    m_fontId = style->styleNameHash;
    m_technique = style->value0;
    m_setUp = 1;
    return true;
}

bool CSystemFont::RegisterTextTag(const char* open, const char* close) {
    // Both lengths are checked before either copy, so a refusal keeps the old pair. 15 characters
    // fit with the terminator; 16 are refused.
    if (open == nullptr || close == nullptr || std::strlen(open) >= sizeof m_openTag ||
        std::strlen(close) >= sizeof m_closeTag)
        return false;
    std::strcpy(m_openTag, open);
    std::strcpy(m_closeTag, close);
    return true;
}

}  // namespace varo
