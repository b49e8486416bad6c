// Font colours, the extra glyph sets and the system font's set-up.
#include "engine/menu/text/system_font.h"

#include <cstring>

#include "engine/file/res_load_manager.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/res_font.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"

namespace varo {

// Turns font styles and message text into string entries that can be drawn, and reads bracket tags
// and lines in UTF-8 or Shift-JIS. Setup binds a font to a style and its resource; each string
// created afterwards takes its own copy of the current style, matrix and glyph info, so later
// changes to the font leave it alone. Entries live in one list shared by the fonts, so handle
// operations first check that the entry belongs to the calling font. Style edits, on the font or
// on one string, go through ApplyFontStyleEdit. Term releases the font's strings and unbinds it.
void DropHeldTexture(CResTexture*& texture) {
    if (texture == nullptr) return;
    texture->DecRef();
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    // Our own reference is already gone here, so a count of 1 or less means that at most the load
    // manager still holds the texture.
    if (loads != nullptr && texture->GetRefCount() <= 1) {
        // The lookup goes by name hash, so the pointer is compared as well: an entry of that name
        // holding another resource must stay.
        const auto* entry = loads->Find(texture->GetNameHash());
        if (entry != nullptr && entry->resource == texture) loads->Remove(texture->GetNameHash(), true);
    }
    texture = nullptr;
}

uint32_t DefaultColorCode(uint8_t colour) {
    static constexpr uint32_t kColours[12] = {0,        0xFFFFFF, 0xC01111, 0xC29F13, 0x348028, 0x2351B9,
                                              0xD7AF5F, 0xE08000, 0xA06040, 0x8A2BE2, 0xFF69B4, 0xFFFF99};
    // Number 0 and unknown numbers both give 0, so a caller cannot tell them apart from the
    // result.
    return colour < 12 ? kColours[colour] : 0;
}

int32_t ClassifyTag(const char* tag, int32_t length) {
    if (tag == nullptr || length <= 0) return -1;
    // The length decides along with the first letter: "#" (1) and "#C01111" (7) are colour tags,
    // while "#C01" (4) falls through to -1.
    if ((tag[0] == '#' && (length == 1 || length == 7)) || (tag[0] == 'C' && (length == 1 || length == 2))) return 0;
    // The tag is not terminated at its end, as the closing bracket and the rest of the text
    // follow, so the comparison is held to three bytes.
    if (length == 3 && std::strncmp(tag, "WBR", 3) == 0) return 1;
    if (length == 3 && std::strncmp(tag, "TAB", 3) == 0) return 2;
    if (length == 1 && tag[0] == '-') return 3;
    return -1;
}

uint8_t FontColourLetterNumber(char letter) {
    static constexpr char kLetters[] = "WRYGNSOTVPL";
    // The string's terminator is left out of the search; otherwise a zero letter would match and
    // give 12. The numbers index DefaultColorCode's table: 'Y' is at index 2, gives 3, and so
    // 0xC29F13.
    for (uint8_t i = 0; i < sizeof kLetters - 1; ++i) {
        if (kLetters[i] == letter) return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

bool CSystemGaiji::Init(const char* name, const char* texturePath, const char* glyphTablePath,
                        uint8_t allocatorId) {
    // Drops the texture of an earlier Init before the pointer is overwritten. It also clears the
    // enabled flag, so it has to come before the next line.
    Release();
    m_enabled = 1;  // made enabled; the start-up turns off the pad family not in use
    m_nameHash = name != nullptr ? CalcNameHash(name) : 0;
    m_glyphTableHash = glyphTablePath != nullptr ? CalcNameHash(glyphTablePath) : 0;
    m_technique2d = FindShaderEffect("2d"_h);
    m_technique3d = FindShaderEffect("3d"_h);
    m_texture = RequestResource<CResTexture, &SetupResourceKind<CResTexture>>(texturePath, allocatorId);
    // On failure the set stays enabled with its hashes and technique ids filled in; only the
    // texture is missing.
    if (m_texture == nullptr) return false;
    m_texture->AddRef();
    return true;
}

void CSystemGaiji::Release() {
    DropHeldTexture(m_texture);
    // The name hash and technique ids are kept, so the set can still be identified after its
    // texture is gone.
    m_enabled = 0;
}

namespace system_font_detail {

// Result of walking one line: the characters counted and the bytes passed over. The two differ
// because tags and multi-byte characters take more bytes than they count.
struct FontLineWalk {
    int32_t count = 0;
    int32_t bytes = 0;
    bool broke = false;  // ended at a line break (counted in `count`)
};

// Bytes of the character at `p` (0 at the terminator); a sequence cut by the terminator ends there.
int32_t FontCharBytes(const uint8_t* p, int32_t encoding) {
    if (p[0] == 0) return 0;
    int32_t length = 1;
    if (encoding == 0) {
        const uint8_t lead = p[0];
        // The longest form is tested first, since a four-byte lead also passes the three-byte
        // mask: 0xE3 gives 3, 0xF0 gives 4. A stray continuation byte or a lead from 0xF8 up stays
        // at 1, so a walk moves on even through malformed text.
        if ((lead & 0xC0u) == 0xC0u && (lead & 0xF8u) != 0xF8u) length = (lead & 0xF0u) == 0xF0u ? 4 : (lead & 0xE0u) == 0xE0u ? 3 : 2;
    } else if (((p[0] >= 0x81u && p[0] <= 0x9Fu) || p[0] >= 0xE0u) && p[1] != 0) {
        // A Shift-JIS second byte can equal '[', ']' or a backslash, as in 0x83 0x5C. Taking both
        // bytes together keeps it from being read as a tag or line break. Bytes 0xA0 to 0xDF stand
        // alone.
        length = 2;
    }
    for (int32_t i = 1; i < length; ++i) {
        // Keeps a cut sequence from stepping over the terminator: 0xE3 0x81 0x00 gives 2, and the
        // caller then finds the end.
        if (p[i] == 0) return i;
    }
    return length;
}

// Characters between an opening bracket at `open` and the next closing one; -1 when no bracket
// closes it. `inner` receives the bytes between the brackets.
int32_t FontTagLength(const uint8_t* open, int32_t encoding, int32_t* inner) {
    int32_t at = 1;
    int32_t characters = 0;
    while (open[at] != 0 && open[at] != ']') {
        at += FontCharBytes(open + at, encoding);
        ++characters;
    }
    if (open[at] != ']') return -1;
    *inner = at - 1;
    // Characters are returned for ClassifyTag's length tests, while the byte count serves for
    // skipping: "[TAB]" stops at offset 4 and gives 3 for both, but a multi-byte body gives more
    // bytes than characters.
    return characters;
}

// Walks up to and including the first line break, or to the end of the text. For "[TAB]A" followed
// by LF, the tab makes 1 character and 5 bytes, the letter 2 and 6, the break 3 and 7.
FontLineWalk WalkFontLine(const char* text, int32_t encoding) {
    FontLineWalk walk;
    const auto* p = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
    int32_t at = 0;
    while (p[at] != 0) {
        const uint8_t c = p[at];
        if (c == '\n' || (c == '\\' && p[at + 1] == 'n') || c == '\r') {
            // LF and a lone CR take one byte; CR LF and the written pair of backslash and n take
            // two.
            at += c == '\n' ? 1 : (c == '\r' && p[at + 1] != '\n') ? 1 : 2;
            ++walk.count;
            walk.broke = true;
            break;
        }
        if (c == '[') {
            int32_t inner = 0;
            const int32_t length = FontTagLength(p + at, encoding, &inner);
            if (length >= 0) {
                const char* tag = reinterpret_cast<const char*>(p + at + 1);
                const int32_t kind = ClassifyTag(tag, length);
                const bool tab = kind == 2;
                // Other bracketed text, the minus tag included, is not skipped: its opening
                // bracket counts below as an ordinary character and its body follows one by one,
                // so "[-]" counts 3. A bracket that is never closed is treated the same way.
                if (kind == 0 || kind == 1 || tab || tag[0] == '$') {
                    walk.count += tab || tag[0] == '$' ? 1 : 0;
                    // The two extra bytes are the brackets themselves.
                    at += inner + 2;
                    continue;
                }
            }
        }
        at += FontCharBytes(p + at, encoding);
        ++walk.count;
    }
    walk.bytes = at;
    // An empty text, or one holding only colour tags, still counts 1. For an empty text the bytes
    // stay 0, so a caller stepping line by line must test for the terminator and not rely on the
    // count.
    if (walk.count < 1) walk.count = 1;
    return walk;
}

}  // namespace system_font_detail

int32_t CountFontLineCharacters(const char* text, int32_t encoding, int32_t* bytes) {
    const system_font_detail::FontLineWalk walk = system_font_detail::WalkFontLine(text, encoding);
    if (bytes != nullptr) *bytes = walk.bytes;
    return walk.count;
}

CSystemFont::CSystemFont() {
    InitTextDrawSetting(&m_style);
    InitTextDrawSetting(&m_defaultSetting);
}

bool CSystemFont::Setup(const SystemGaijiTable& gaiji, const FontStyleRecord* style) {
    // Cleared first, so every failing return below leaves IsSetUp false.
    m_setUp = 0;
    // Only the pointer and count are copied; the array of sets must outlive its use by this font.
    m_gaiji = gaiji;
    // Without a style the font counts as set up but has no resource, technique or program.
    if (style == nullptr) {
        InitTextDrawSetting(&m_style);
        InitTextDrawSetting(&m_defaultSetting);
        m_resource = nullptr;
        m_fontId = 0;
        m_glyphInfo = FontGlyphInfo{};
        m_technique = 0;
        m_program = 0;
        m_setUp = 1;
        return true;
    }
    if (style->font == nullptr) return false;
    CopyTextDrawSetting(&m_style, style->setting);
    // The second copy is what ResetSetting returns to; edits to the current style do not touch it.
    CopyTextDrawSetting(&m_defaultSetting, style->setting);
    // The style's font pointer is cast without a check and no reference is taken here, so the
    // style must name a CResFont that stays alive while the font is bound.
    m_resource = static_cast<CResFont*>(style->font);
    m_fontId = style->styleNameHash;
    // The binding its strings copy; a style whose CODE flag is set is a world-space font.
    m_glyphInfo.source = style->font;
    m_glyphInfo.paramA = style->value0;
    m_glyphInfo.paramB = style->value1;
    m_glyphInfo.word = style->codeNameHash;
    m_glyphInfo.worldPlacement = style->codeFlag != 0 ? 1u : 0u;
    m_glyphInfo.fontId = m_fontId;
    m_technique = style->value0;
    // The glyph vertices' layout: five four-float elements (position, fill colour, edge colour,
    // texture coordinates with page and ruby flag, the glyph's cell). Without a shader library
    // (tools, tests of the layout alone) there is nothing to make it for; with one, a font whose
    // effect cannot take the layout cannot draw and its set-up fails.
    static constexpr VERTEX_DECL_ELEMENT kGlyphLayout[5] = {
        {1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
        {8, 16, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
        {9, 32, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
        {10, 48, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
        {11, 64, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
    };
    // Cleared before the test, so a repeated set-up without a library or technique does not keep
    // an old program index.
    m_program = 0;
    if (GetShaderLibrary() != nullptr && m_technique != 0) {
        m_program = GetShaderProgramIndex(m_technique, kGlyphLayout, 5);
        if (m_program == 0) return false;
    }
    m_setUp = 1;
    return true;
}

bool CSystemFont::SetTextConverter(TextFilter filter, const char* open, const char* close) {
    // Both names are checked before anything is written. The comparison leaves room for the
    // terminator: 15 characters fit the 16-byte arrays, 16 are refused. Even a null filter needs
    // two non-null names.
    if (open == nullptr || close == nullptr || std::strlen(open) >= sizeof m_openTag ||
        std::strlen(close) >= sizeof m_closeTag)
        return false;
    m_filter = filter;
    std::strcpy(m_openTag, open);
    std::strcpy(m_closeTag, close);
    return true;
}

// The string entries of every font live in the one process-wide list (the glyph cache), so the
// list given is only acknowledged.
bool CSystemFont::SetDataList(void* list) {
    (void)list;
    return true;
}

void CSystemFont::Term() {
    // The destructor does not release strings, so Term has to run before the font is destroyed;
    // the entries keep a pointer to their owner.
    ReleaseFontStringsOf(this);
    m_setUp = 0;
    m_resource = nullptr;
    m_glyphInfo = FontGlyphInfo{};
    m_filter = nullptr;
}

// ---- String entries ----

const CSystemFont::DATA* CSystemFont::FindString(uint32_t handle) const {
    const DATA* entry = FindFontString(handle);
    // The shared list also finds other fonts' strings; the owner test makes such a handle look
    // stale.
    return entry != nullptr && entry->owner == this ? entry : nullptr;
}

namespace system_font_detail {
// The entry of the font for a setter, or null.
CSystemFont::DATA* MutableFontString(const CSystemFont* font, uint32_t handle) {
    CSystemFont::DATA* entry = FindFontString(handle);
    return entry != nullptr && entry->owner == font ? entry : nullptr;
}
}  // namespace system_font_detail

uint32_t CSystemFont::CreateStringEx(float x, float y, float weight, const char* text, bool convert) {
    // Texts come from data and scripts: the filter's output is held to its buffer, so a longer
    // text is cut there (on a character boundary) rather than written past it.
    char filtered[kTextFilterCapacity];
    // When the filter is absent or reports failure, the text is stored as it came.
    if (convert && m_filter != nullptr && text != nullptr &&
        m_filter(filtered, sizeof filtered, text, m_openTag, m_closeTag))
        text = filtered;
    // The text may now lie in the local buffer, which ends with this call, so the entry has to
    // keep its own copy.
    DATA* entry = AcquireFontString(text);
    if (entry == nullptr) return 0;
    entry->owner = this;
    CopyTextDrawSetting(&entry->setting, m_style);
    std::memcpy(entry->matrix, m_matrix, sizeof entry->matrix);
    entry->posX = x;
    entry->posY = y;
    entry->posWeight = weight;
    entry->showCount = -1;
    entry->glyphInfo = m_glyphInfo;
    return entry->handle;
}

bool CSystemFont::ReleaseString(uint32_t handle) {
    // The ownership test runs first, so one font cannot release another font's string.
    return FindString(handle) != nullptr && ReleaseFontString(handle);
}

// The pointer leads into the entry's own buffer; do not keep it across SetStringText or
// ReleaseString.
const char* CSystemFont::GetString(uint32_t handle) const {
    const DATA* entry = FindString(handle);
    return entry != nullptr ? entry->text : nullptr;
}

// Declares `entry` and returns from the enclosing method, so it must be the last statement there
// and needs a parameter called `handle`. Several assignments are joined by commas inside an extra
// pair of parentheses, or the preprocessor would split them into separate arguments.
#define VARO_FONT_ENTRY_SETTER(body)                                                       \
    DATA* entry = system_font_detail::MutableFontString(this, handle);                     \
    if (entry == nullptr) return false;                                                    \
    body;                                                                                  \
    return true

bool CSystemFont::SetStringDrawArea(uint32_t handle, float width, float height) {
    VARO_FONT_ENTRY_SETTER((entry->setting.drawAreaWidth = width, entry->setting.drawAreaHeight = height));
}
bool CSystemFont::SetStringColor(uint32_t handle, uint32_t colour) {
    VARO_FONT_ENTRY_SETTER(entry->setting.main.colour = colour);
}
bool CSystemFont::SetStringRubyColor(uint32_t handle, uint32_t colour) {
    VARO_FONT_ENTRY_SETTER(entry->setting.ruby.colour = colour);
}
bool CSystemFont::SetStringBorderColor(uint32_t handle, uint32_t colour) {
    // Main text and ruby share one border colour, as with the kEdgeColour edit.
    VARO_FONT_ENTRY_SETTER((entry->setting.main.futiColour = colour, entry->setting.ruby.futiColour = colour));
}
bool CSystemFont::SetStringMatrix(uint32_t handle, const float* matrix) {
    if (matrix == nullptr) return false;
    VARO_FONT_ENTRY_SETTER(std::memcpy(entry->matrix, matrix, sizeof entry->matrix));
}
bool CSystemFont::SetStringPos(uint32_t handle, float x, float y, float weight) {
    VARO_FONT_ENTRY_SETTER((entry->posX = x, entry->posY = y, entry->posWeight = weight));
}
bool CSystemFont::SetStringWorldScale(uint32_t handle, float scale) {
    VARO_FONT_ENTRY_SETTER(entry->setting.depth = scale);
}
bool CSystemFont::SetStringShowCount(uint32_t handle, int32_t count) {
    VARO_FONT_ENTRY_SETTER(entry->showCount = count);
}
bool CSystemFont::SetStringClip(uint32_t handle, bool on) {
    VARO_FONT_ENTRY_SETTER(entry->setting.clipOn = on ? 1 : 0);
}
bool CSystemFont::SetStringClipRect(uint32_t handle, int32_t x, int32_t y, int32_t width, int32_t height) {
    VARO_FONT_ENTRY_SETTER((entry->setting.clipX = x, entry->setting.clipY = y, entry->setting.clipWidth = width,
                            entry->setting.clipHeight = height));
}
bool CSystemFont::SetStringScreenAlign(uint32_t handle, uint8_t align) {
    VARO_FONT_ENTRY_SETTER(entry->setting.screenAlign = align);
}
bool CSystemFont::SetStringScreenStretch(uint32_t handle, uint32_t stretch) {
    VARO_FONT_ENTRY_SETTER(entry->setting.screenStretch = stretch);
}
bool CSystemFont::SetStringTagCallback(uint32_t handle, FontTagCallback callback, void* user) {
    // Removing the handler also drops its user value, so no pointer to a finished owner stays
    // behind.
    VARO_FONT_ENTRY_SETTER((entry->tagCallback = callback, entry->tagUser = callback != nullptr ? user : nullptr));
}

bool CSystemFont::SetStringText(uint32_t handle, const char* text) {
    DATA* entry = system_font_detail::MutableFontString(this, handle);
    // A null text is refused and the old text stays.
    if (entry == nullptr || text == nullptr) return false;
    const size_t length = std::strlen(text);
    // Strictly less leaves room for the terminator: a capacity of 16 takes up to 15 bytes. The
    // text is stored without passing the converter, which only CreateStringEx applies.
    if (entry->text != nullptr && length < entry->textCapacity) {
        // The new text may be part of this same buffer, for example a pointer from GetString moved
        // forward, so the copy must allow overlap.
        std::memmove(entry->text, text, length + 1);
        return true;
    }
    return ReplaceFontStringText(handle, text);
}

void ApplyFontStyleEdit(TextDrawSetting& style, const FontStyleEdit& edit) {
    // Keeps the low 16 bits, so a negative spacing survives as its bit pattern: -2 is stored as
    // 65534 and GetStringLinePitch reads it back as -2.
    const auto u16 = [](int32_t v) { return static_cast<uint16_t>(v); };
    const auto flag = [](int32_t v) { return static_cast<uint8_t>(v != 0 ? 1 : 0); };
    const auto colour = [](int32_t v) { return static_cast<uint32_t>(v); };
    // A kind outside the list matches no case and leaves the style unchanged.
    switch (edit.kind) {
        case FontStyleEdit::kRubySize: style.ruby.sizeX = u16(edit.a), style.ruby.sizeY = u16(edit.b); break;
        case FontStyleEdit::kRubyGap: style.rubyValue = static_cast<uint32_t>(edit.a); break;
        case FontStyleEdit::kWordWrap: style.codeFlag1 = flag(edit.a); break;
        case FontStyleEdit::kBalancedWrap: style.codeFlag2 = flag(edit.a); break;
        case FontStyleEdit::kRubyLine: style.rubiFlag1 = flag(edit.a); break;
        case FontStyleEdit::kKeepRubyAlignment: style.rubiFlag2 = flag(edit.a); break;
        case FontStyleEdit::kDepthTest: style.drawState = flag(edit.a); break;
        case FontStyleEdit::kAlignment: style.codeBits = static_cast<uint32_t>(edit.a); break;
        case FontStyleEdit::kEdgeWidth: style.main.futiWidth = u16(edit.a); break;
        case FontStyleEdit::kRubyEdgeWidth: style.ruby.futiWidth = u16(edit.a); break;
        case FontStyleEdit::kEdgeColour: style.main.futiColour = style.ruby.futiColour = colour(edit.a); break;
        case FontStyleEdit::kFillColour: style.main.colour = colour(edit.a); break;
        case FontStyleEdit::kRubyFillColour: style.ruby.colour = colour(edit.a); break;
        case FontStyleEdit::kScissor: style.clipOn = flag(edit.a); break;
        case FontStyleEdit::kScissorRect:
            style.clipX = edit.a, style.clipY = edit.b, style.clipWidth = edit.c, style.clipHeight = edit.d;
            break;
        case FontStyleEdit::kScreenAnchor: style.screenAlign = static_cast<uint8_t>(edit.a); break;
        case FontStyleEdit::kFitMode: style.screenStretch = static_cast<uint32_t>(edit.a); break;
        // The one kind that reads the float field; the others use the integers.
        case FontStyleEdit::kDepth: style.depth = edit.value; break;
        case FontStyleEdit::kSize: style.main.sizeX = u16(edit.a), style.main.sizeY = u16(edit.b); break;
        case FontStyleEdit::kLetterSpacing: style.lineValue1 = u16(edit.a); break;
        case FontStyleEdit::kLineSpacing: style.lineValue2 = u16(edit.a); break;
    }
}

bool CSystemFont::EditStringStyle(uint32_t handle, const FontStyleEdit& edit) {
    VARO_FONT_ENTRY_SETTER(ApplyFontStyleEdit(entry->setting, edit));
}

void CSystemFont::SetMatrix(const float* matrix) {
    // A null matrix keeps the current one. Strings already made hold their own copy and do not
    // move.
    if (matrix != nullptr) std::memcpy(m_matrix, matrix, sizeof m_matrix);
}

const TextDrawSetting* CSystemFont::GetStringStyle(uint32_t handle) const {
    const DATA* entry = FindString(handle);
    return entry != nullptr ? &entry->setting : nullptr;
}

uint32_t CSystemFont::GetStringLinePitch(uint32_t handle) const {
    const DATA* entry = FindString(handle);
    if (entry == nullptr) return 0;
    const int32_t lineHeight = m_resource != nullptr ? m_resource->GetGlyphSet(0).lineHeight : 0;
    // The fraction is dropped before the spacing is added: a scale of 1.5 on a line height of 33
    // gives 49, and a spacing of -4 makes the pitch 45.
    const auto scaled = static_cast<int32_t>(VerticalScale(entry->setting) * static_cast<float>(lineHeight));
    return static_cast<uint32_t>(static_cast<int16_t>(entry->setting.lineValue2) + scaled);
}

uint32_t CSystemFont::GetStringTagLength(uint32_t handle) const {
    const DATA* entry = FindString(handle);
    if (entry == nullptr || entry->text == nullptr) return 0;
    uint32_t total = 0;
    // Adds up the bytes between the angle brackets, without the brackets: "a<ab>b<cde>" gives 2 +
    // 3 = 5. A second '<' before the closing one belongs to the body, so "<a<b>" gives 3.
    for (const char* at = std::strchr(entry->text, '<'); at != nullptr; at = std::strchr(at + 1, '<')) {
        const char* end = std::strchr(at + 1, '>');
        // An unclosed '<' adds nothing, and no later tag can be closed either, so the search ends.
        if (end == nullptr) break;
        total += static_cast<uint32_t>(end - at - 1);
        at = end;
    }
    return total;
}

#undef VARO_FONT_ENTRY_SETTER

uint16_t CSystemFont::GetLineHeight(uint32_t handle) const {
    const DATA* entry = FindString(handle);
    if (entry == nullptr) return 0;
    const float pitch = LinePitch(entry->setting);
    // Held to 0..65535 before the cast, because converting a float outside the target's range is
    // undefined. Within it the fraction is dropped: 37.8 gives 37.
    return static_cast<uint16_t>(pitch <= 0.0f ? 0.0f : pitch < 65535.0f ? pitch : 65535.0f);
}

}  // namespace varo
