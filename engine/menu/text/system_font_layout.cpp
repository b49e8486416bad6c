// The system font's layout and drawing: markup and the colour stack, tabs, the line-breaking
// classes, line fitting and balanced wrap, measurement, the glyph quads of a string and the draw
// routine with its inline icons; the extra glyph sets' icon strips.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/text/code_page.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/text/system_font.h"
#include "engine/render/device/device_unit.h"
#include "platform/gfx/gfx_objects.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_transform.h"
#include "engine/render/res_texture.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/render/screen_layout.h"
#include "engine/render/shader_library.h"
#include "engine/render/render_target.h"

namespace varo {

// ---- Colour stack ----

const float* PushColor(FontColorStack& stack, const float colour[4]) {
    // A full stack keeps its count and takes the colour into `scratch`, so the caller still gets a
    // usable pointer but no later pop brings that colour back. The pointer refers into `stack`: it
    // lives no longer than the stack, and a further push on a full stack overwrites the scratch
    // colour.
    float* entry = stack.count < FontColorStack::kDepth ? stack.entries[stack.count++] : stack.scratch;
    for (int i = 0; i < 4; ++i) entry[i] = colour[i];
    return entry;
}

const float* PopColor(FontColorStack& stack) {
    if (stack.count == 0) return nullptr;
    // The removed entry is zeroed and the colour beneath it is returned. The result is null both
    // for a stack that was already empty and for one that has just become empty; LayoutString
    // takes null to mean the text's own colour.
    float* top = stack.entries[--stack.count];
    for (int i = 0; i < 4; ++i) top[i] = 0.0f;
    return stack.count > 0 ? stack.entries[stack.count - 1] : nullptr;
}

void ClearColorStack(FontColorStack& stack) { stack = FontColorStack{}; }

uint32_t PackColorRgba(const float colour[4]) {
    uint32_t rgba = 0;
    // Component 0 ends in the top byte and component 3 in the lowest. Adding 0.5 before the cast
    // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, so {1, 0.5, 0, 1} packs to 0xFF8000FF.
    for (int i = 0; i < 4; ++i) {
        const float v = colour[i] > 0.0f ? (colour[i] < 1.0f ? colour[i] : 1.0f) : 0.0f;  // NaN gives 0
        rgba = rgba << 8 | static_cast<uint32_t>(v * 255.0f + 0.5f);
    }
    return rgba;
}

void UnpackColorRgba(uint32_t rgba, float out[4]) {
    // The inverse of PackColorRgba, top byte first: 0xFF8000FF gives 1, 128 / 255 (about 0.502), 0
    // and 1. Packing that result again yields the same four bytes.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(rgba >> (24 - 8 * i) & 0xFFu) / 255.0f;
}

uint32_t ParseHexColor(const char* text) {
    uint32_t rgb = 0;
    for (int i = 0; i < 6; ++i) {
        const char c = text != nullptr ? text[i] : '\0';
        rgb = rgb << 4 | HexCharValue(c);
        if (c == '\0') {
            // With "F0" the loop stops at i = 2, when three digits have been shifted in; 4 * 3 =
            // 12 more bits bring the value to 0xF00000. Null text takes the same path at i = 0.
            rgb <<= 4 * (5 - i);  // the missing digits count as 0; nothing past the terminator is read
            break;
        }
    }
    return rgb;
}

// Turns the body of a colour tag into a change of the stack and returns the colour now in force. A
// one-character body pops; otherwise '#' introduces six hex digits and other bodies name a palette
// colour by their second character. Null covers a missing stack, a body that is no colour tag and
// a pop that empties the stack, so callers cannot tell these apart.
const float* CFont::ApplyColorTag(const char* tag, int32_t length, FontColorStack* stack,
                                  const float current[4]) const {
    if (stack == nullptr || ClassifyTag(tag, length) != 0) return nullptr;
    if (length == 1) return PopColor(*stack);
    const uint32_t rgb =
        tag[0] == '#' ? ParseHexColor(tag + 1) : LookupColour(FontColourLetterNumber(tag[1])) & 0xFFFFFFu;
    // A tag carries no alpha, so it is taken from `current`, or is 1 without one. LayoutString
    // passes the text's own colour here, which keeps half-transparent text half transparent inside
    // its tags.
    const float colour[4] = {static_cast<float>(rgb >> 16 & 0xFFu) / 255.0f, static_cast<float>(rgb >> 8 & 0xFFu) / 255.0f,
                             static_cast<float>(rgb & 0xFFu) / 255.0f, current != nullptr ? current[3] : 1.0f};
    return PushColor(*stack, colour);
}

namespace font_layout_detail {

// ---- Reading the text ----

enum class FontItemKind : uint8_t { kEnd, kChar, kNewline, kColour, kBreak, kTab, kHyphen, kIcon, kRuby, kCallbackTag };

// One step of the text reader. `bytes` is the length in the source, brackets included, and is what
// a loop adds to its position; it is 0 just for kEnd. `body` points into the source text without a
// terminator of its own, so it must be read together with `bodyLength` and while that text is
// alive.
struct FontItem {
    FontItemKind kind = FontItemKind::kEnd;
    uint32_t code = 0;
    int32_t bytes = 0;
    const char* body = nullptr;  // tag body (colour, icon name, ruby, callback tag)
    int32_t bodyLength = 0;
    uint32_t iconHash = 0;
};

constexpr int32_t kIconNameLimit = 255;
// These two codes stand in for whole items where the fitting code expects a character. A packed
// UTF-8 character has a lead byte of at most 0xF7, so its code cannot reach 0xFFFFFFFD.
constexpr uint32_t kRubyGroupCode = 0xFFFFFFFEu;  // a ruby group in the break classes: a non-word
constexpr uint32_t kIconCode = 0xFFFFFFFDu;

// The length of the character at `p`, without crossing the terminator. In UTF-8 the lead byte
// decides: 0xE3 gives 3, while a stray continuation byte or a lead from 0xF8 up counts as a single
// byte, so that malformed text still moves forward. In code-page text a lead of 0x81 to 0x9F, or
// from 0xE0 up, takes the following byte with it.
int32_t FontItemCharBytes(const uint8_t* p, bool codePage) {
    if (p[0] == 0) return 0;
    int32_t length = 1;
    if (!codePage) {
        const uint8_t lead = p[0];
        if ((lead & 0xC0u) == 0xC0u && (lead & 0xF8u) != 0xF8u)
            length = (lead & 0xF0u) == 0xF0u ? 4 : (lead & 0xE0u) == 0xE0u ? 3 : 2;
    } else if (((p[0] >= 0x81u && p[0] <= 0x9Fu) || p[0] >= 0xE0u) && p[1] != 0) {
        length = 2;
    }
    // A character cut short by the end of the text is shortened to the bytes that are there: E3 81
    // 00 yields 2 and not 3. Without this a reader adding the length to its position would step
    // over the terminator.
    for (int32_t i = 1; i < length; ++i) {
        if (p[i] == 0) return i;
    }
    return length;
}

// The code used for glyph lookup and the break classes is the character's bytes read as one
// big-endian number, not its Unicode code point: E3 81 82 becomes 0xE38182. Double-byte code-page
// characters are converted, so they meet the same tables; single bytes stay as they are.
uint32_t PackFontCode(const uint8_t* p, int32_t bytes, bool codePage) {
    uint32_t code = 0;
    for (int32_t i = 0; i < bytes; ++i) code = code << 8 | p[i];
    if (codePage && bytes == 2) code = ConvertAnsiCharToUtf8(code);
    return code;
}

// The item at `at`. Ruby groups are recognised only when `ruby` (the font has a ruby set).
FontItem ReadFontItem(const char* text, int32_t at, bool codePage, bool ruby) {
    FontItem item;
    const auto* p = reinterpret_cast<const uint8_t*>(text) + at;
    if (p[0] == 0) return item;
    // A line break is a line feed, a carriage return, the pair of both, or the two typed
    // characters backslash and n. The pair is taken as one item of two bytes, since reading it as
    // two items would add an empty line.
    if (p[0] == '\n' || p[0] == '\r' || (p[0] == '\\' && p[1] == 'n')) {
        item.kind = FontItemKind::kNewline;
        item.code = '\n';
        item.bytes = p[0] == '\n' ? 1 : p[0] == '\r' ? (p[1] == '\n' ? 2 : 1) : 2;
        return item;
    }
    if (p[0] == '[' || p[0] == '<') {
        const char close = p[0] == '[' ? ']' : '>';
        const char* body = reinterpret_cast<const char*>(p + 1);
        // The tag ends at the first closing bracket anywhere ahead. When there is none, the
        // opening bracket falls through to the bottom of the function and becomes an ordinary
        // character.
        const char* end = std::strchr(body, close);
        if (end != nullptr) {
            const auto length = static_cast<int32_t>(end - body);
            item.body = body;
            item.bodyLength = length;
            item.bytes = length + 2;
            // Anything between angle brackets is a callback tag, whatever its body says. It is
            // consumed from the text even when no callback is set, so "<x>" takes no room in a
            // line.
            if (close == '>') {
                item.kind = FontItemKind::kCallbackTag;
                return item;
            }
            // The order of these tests decides what a body means: colour first, then the fixed
            // names, then the icon mark, and last the ruby slash. A slash in an icon name is
            // therefore part of the name and does not make the item a ruby group.
            if (ClassifyTag(body, length) == 0) {
                item.kind = FontItemKind::kColour;
                return item;
            }
            if (length == 3 && std::strncmp(body, "WBR", 3) == 0) return item.kind = FontItemKind::kBreak, item;
            if (length == 3 && std::strncmp(body, "TAB", 3) == 0) return item.kind = FontItemKind::kTab, item;
            if (length == 1 && body[0] == '-') return item.kind = FontItemKind::kHyphen, item;
            if (length >= 1 && body[0] == '$') {
                item.kind = FontItemKind::kIcon;
                item.code = kIconCode;
                // A name past the limit names no icon; the tag keeps its advance.
                item.iconHash = length - 1 <= kIconNameLimit ? static_cast<uint32_t>(HashName(std::string_view(body + 1, static_cast<size_t>(length - 1)))) : 0;
                return item;
            }
            // Without a ruby set a body such as "base/ruby" is not recognised here and appears
            // literally, brackets included.
            if (ruby && std::memchr(body, '/', static_cast<size_t>(length)) != nullptr) {
                item.kind = FontItemKind::kRuby;
                item.code = kRubyGroupCode;
                return item;
            }
            // An unknown tag is ordinary text: the fields set above are cleared and just the
            // opening bracket is returned as a character. "[abc]" thus comes out as five
            // characters over five calls.
            item = FontItem{};
        }
    }
    item.kind = FontItemKind::kChar;
    item.bytes = FontItemCharBytes(p, codePage);
    item.code = PackFontCode(p, item.bytes, codePage);
    return item;
}

// ---- Line-breaking classes ----

// Packed codes of a UTF-8 list, sorted.
std::vector<uint32_t> PackedCodeSet(const char* utf8) {
    // The list goes through the same length and packing functions as the text itself, so a code
    // read from a string compares equal to its entry here. The sort is required by the binary
    // search in InFontCodeSet; a repeated character in the list does no harm.
    std::vector<uint32_t> codes;
    const auto* p = reinterpret_cast<const uint8_t*>(utf8);
    while (*p != 0) {
        const int32_t bytes = FontItemCharBytes(p, false);
        codes.push_back(PackFontCode(p, bytes, false));
        p += bytes;
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool InFontCodeSet(const std::vector<uint32_t>& set, uint32_t code) {
    return std::binary_search(set.begin(), set.end(), code);
}

const std::vector<uint32_t>& NoLineStartSet() {
    // Characters that must not open a line, such as closing brackets, full stops and small kana.
    // The set is built on first use, and the language makes that initialisation run once even when
    // several threads arrive together.
    static const std::vector<uint32_t> set = PackedCodeSet(
        "」』＞〉）〕］、。？！ー’”ぁぃぅぇぉっゃゅょゎァィゥェォッャュョんン》】ヽヾゝゞ〃仝々―〟：；｝｣．，!%),.:;?]}");
    return set;
}

const std::vector<uint32_t>& WordCharSet() {
    // Characters after which a line may not be cut. Besides Latin punctuation the list holds
    // opening brackets, which therefore stay with what follows them, and the non-breaking hyphen
    // and no-break space given as raw bytes.
    static const std::vector<uint32_t> set = PackedCodeSet(
        "『「（〔［＜〈《【〝］｜｝｢｣！），．：；？】„、。〉》』”«»\xE2\x80\x91‘’“\xC2\xA0!#&'()*,.:;<=>?[]^_`{}~\"@");
    return set;
}

bool HyphenatedWordsLanguage() {
    // Languages that join words with "-" keep them together; the start-up sets the layout value.
    return GetFontLayoutValue() == kFontLayoutRussian;
}

bool IsFontNoLineStart(uint32_t code) {
    return InFontCodeSet(NoLineStartSet(), code);
}

// FitLine asks this of the previous character: true means that no break opportunity lies right
// after it. A space is not a word character, so a line can be cut behind one; kana and kanji are
// not either, so a cut can fall between two of them.
bool IsFontWordChar(uint32_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return true;
    if (code == 0xA1 || code == 0xBF) return true;
    // The ranges compare packed bytes, not code points: EF BC 90 is the fullwidth zero and EF BD
    // 9A the fullwidth small z. What lies between the digits and the letters is included too.
    if (code >= 0xEFBC90u && code <= 0xEFBD9Au) return true;  // fullwidth digits and letters
    if (code >= 0xC2A0u && code <= 0xD18Fu) return true;  // Latin-1 to Cyrillic
    if (code == '-' && HyphenatedWordsLanguage()) return true;
    return InFontCodeSet(WordCharSet(), code);
}

// The ruby group's base and ruby texts (bounds inside the body).
struct FontRubyParts {
    const char* base;
    int32_t baseLength;
    const char* ruby;
    int32_t rubyLength;
};

bool IsRubySeparator(char c) {
    return c == ' ' || c == '\t' || c == '/';
}

// Takes two runs out of the body, with spaces, tabs and slashes counting equally as separators.
// "AB / cd ef" gives base "AB" and ruby "cd", and "ef" is ignored. A space thus ends the base just
// as the slash does. A missing part comes back with length 0, and both pointers refer into the
// body.
FontRubyParts SplitRubyBody(const char* body, int32_t length) {
    int32_t at = 0;
    while (at < length && IsRubySeparator(body[at])) ++at;
    const int32_t baseStart = at;
    while (at < length && !IsRubySeparator(body[at])) ++at;
    const int32_t baseEnd = at;
    while (at < length && IsRubySeparator(body[at])) ++at;
    const int32_t rubyStart = at;
    while (at < length && !IsRubySeparator(body[at])) ++at;
    return {body + baseStart, baseEnd - baseStart, body + rubyStart, at - rubyStart};
}

// Calls fn(code) for every character of a bounded UTF-8 run.
template <class Fn>
void ForEachRunChar(const char* run, int32_t length, Fn&& fn) {
    const auto* p = reinterpret_cast<const uint8_t*>(run);
    int32_t at = 0;
    while (at < length) {
        int32_t bytes = FontItemCharBytes(p + at, false);
        // FontItemCharBytes knows of the terminator but not of the end of this run. A character
        // that would reach past `length` is taken as a single byte, so the walk stays inside the
        // run and still advances.
        if (bytes <= 0 || at + bytes > length) bytes = 1;
        fn(PackFontCode(p + at, bytes, false));
        at += bytes;
    }
}

}  // namespace font_layout_detail

using namespace font_layout_detail;

// ---- Metrics ----

float CSystemFont::GlyphScale(const FONT_STYLE& style) const {
    // The reduction is taken off before dividing by the size the glyph sheet was made for: sizeX
    // 32 with a reduction of 2 and a base of 60 gives 0.5. Without a usable base size the scale is
    // 1, which also avoids a division by zero. The result is not clamped, so a reduction above the
    // size makes it negative.
    const float size = static_cast<float>(style.main.sizeX) - static_cast<float>(m_sizeReduction);
    const int32_t base = m_resource != nullptr ? m_resource->GetGlyphSet(0).baseSize : 0;
    return base > 0 ? size / static_cast<float>(base) : 1.0f;
}

float CSystemFont::VerticalScale(const FONT_STYLE& style) const {
    // Uses sizeY and its own reduction but the same base size as GlyphScale, so a style with
    // unequal sizes stretches the glyphs.
    const float size = static_cast<float>(style.main.sizeY) - static_cast<float>(m_heightReduction);
    const int32_t base = m_resource != nullptr ? m_resource->GetGlyphSet(0).baseSize : 0;
    return base > 0 ? size / static_cast<float>(base) : 1.0f;
}

// The pen advance of one character without letter spacing; callers add the spacing themselves.
// Fitting, measuring and drawing all take their widths from here, so a change has to serve the
// three alike or lines would be cut at one width and drawn at another.
float CSystemFont::CharAdvance(uint32_t code, const FONT_STYLE& style, bool ruby) const {
    const int32_t set = ruby ? 1 : 0;
    const FontGlyphSet* glyphs = m_resource != nullptr ? &m_resource->GetGlyphSet(set) : nullptr;
    if (glyphs == nullptr || glyphs->glyphs == nullptr || glyphs->glyphCount <= 0) {
        // No glyph table: every character one cell of the style's size.
        return static_cast<float>(ruby ? style.ruby.sizeX : style.main.sizeX);
    }
    // The index is used as it comes, so FindGlyph has to give a valid one even for a code the set
    // does not hold.
    const int32_t index = m_resource->FindGlyph(set, code);
    const float scale = ruby ? (glyphs->baseSize > 0 ? static_cast<float>(style.ruby.sizeX) / glyphs->baseSize : 1.0f)
                             : GlyphScale(style);
    return static_cast<float>(glyphs->glyphs[index].advance) * scale;
}

// The distance from the pen to the next tab stop; stops lie at multiples of d, the width of
// `codeByte` spaces cut to a whole number. With d = 40 and the pen at 52.5 the result is 40 - 12 -
// 0.5 = 27.5, which lands on 80. A pen already on a stop moves a full 40.
float CSystemFont::TabAdvance(float pen, const FONT_STYLE& style) const {
    const auto d = static_cast<float>(static_cast<int32_t>(CharAdvance(' ', style) * static_cast<float>(style.codeByte)));
    // Because d was cut to a whole number, passing this test means it is at least 1, which the
    // remainder below needs as its divisor.
    if (!(d > 0.0f)) return 0.0f;
    const auto whole = static_cast<float>(static_cast<int64_t>(pen));
    const float fraction = pen - whole;
    const auto stop = static_cast<float>(static_cast<int64_t>(whole) % static_cast<int64_t>(d));
    return d - stop - fraction;
}

// The distance between two lines, ruby row included. With a vertical scale of 0.5, a line height
// of 40 and a `lineValue2` of 4 it is 24; a ruby set of line height 20 and base 20 drawn at size
// 10, with a `rubyValue` of 2, raises it to 36.
float CSystemFont::LinePitch(const FONT_STYLE& style) const {
    const int32_t lineHeight = m_resource != nullptr ? m_resource->GetGlyphSet(0).lineHeight : 0;
    float pitch = lineHeight > 0 ? VerticalScale(style) * static_cast<float>(lineHeight)
                                 : static_cast<float>(style.main.sizeY) - static_cast<float>(m_heightReduction);
    // The cast to int16_t reads the stored value as signed, so 0xFFFE means -2 and draws the lines
    // closer together.
    pitch += static_cast<float>(static_cast<int16_t>(style.lineValue2));
    if (style.rubiFlag1 != 0) {
        const FontGlyphSet* ruby = m_resource != nullptr ? &m_resource->GetGlyphSet(1) : nullptr;
        if (ruby != nullptr && ruby->baseSize > 0)
            pitch += static_cast<float>(ruby->lineHeight) * static_cast<float>(style.ruby.sizeY) / ruby->baseSize;
        pitch += static_cast<float>(static_cast<int32_t>(style.rubyValue));
    }
    return pitch;
}

namespace font_layout_detail {

// The advance of a ruby group: its base (with letter spacing between base characters), or the
// ruby when wider and the ruby line flag is set.
float RubyGroupAdvance(const CSystemFont& font, const FontItem& item, const FONT_STYLE& style, float* baseOut,
                       float* rubyOut) {
    // For two base characters of 20 with a spacing of 2 the base is 42; five ruby characters of 10
    // make 50, without letter spacing. The group then advances 50 when `rubiFlag1` is set, and 42
    // when it is not, in which case the ruby overhangs its neighbours. Both widths are handed back
    // because LayoutString centres the one against the other.
    const FontRubyParts parts = SplitRubyBody(item.body, item.bodyLength);
    const auto spacing = static_cast<float>(static_cast<int16_t>(style.lineValue1));
    float base = 0.0f;
    int32_t baseCount = 0;
    ForEachRunChar(parts.base, parts.baseLength, [&](uint32_t code) {
        base += font.CharAdvance(code, style) + (baseCount++ > 0 ? spacing : 0.0f);
    });
    float ruby = 0.0f;
    ForEachRunChar(parts.ruby, parts.rubyLength, [&](uint32_t code) { ruby += font.CharAdvance(code, style, true); });
    if (baseOut != nullptr) *baseOut = base;
    if (rubyOut != nullptr) *rubyOut = ruby;
    return ruby > base && style.rubiFlag1 != 0 ? ruby : base;
}

// Gives the advance of the items that FitLine treats as characters. Tabs are handled before this
// call, since their width depends on where the pen stands.
float ItemAdvance(const CSystemFont& font, const FontItem& item, const FONT_STYLE& style) {
    if (item.kind == FontItemKind::kIcon) return static_cast<float>(style.gaijiSizeX);
    if (item.kind == FontItemKind::kRuby) return RubyGroupAdvance(font, item, style, nullptr, nullptr);
    return font.CharAdvance(item.code, style);
}

}  // namespace font_layout_detail

// Counts what a gradual display steps through: characters, tabs and icons as one, a ruby group as
// the characters of its base. Colour tags, callback tags, soft hyphens and breaks add nothing.
// Null or empty text, and text made of tags alone, count as 1, so the result is never 0. The
// encoding comes from the font's default setting, not from a style argument.
int32_t CSystemFont::CountCharacters(const char* text) const {
    if (text == nullptr) return 1;
    const bool codePage = m_defaultSetting.codeValue != 0;
    const bool ruby = m_resource != nullptr && m_resource->HasRubySet();
    int32_t count = 0;
    for (int32_t at = 0;;) {
        const FontItem item = ReadFontItem(text, at, codePage, ruby);
        if (item.kind == FontItemKind::kEnd) break;
        at += item.bytes;
        if (item.kind == FontItemKind::kChar || item.kind == FontItemKind::kTab || item.kind == FontItemKind::kIcon) {
            ++count;
        } else if (item.kind == FontItemKind::kRuby) {
            const FontRubyParts parts = SplitRubyBody(item.body, item.bodyLength);
            ForEachRunChar(parts.base, parts.baseLength, [&](uint32_t) { ++count; });
        }
    }
    return count > 0 ? count : 1;
}

// ---- Line fitting ----

FontLineFit CSystemFont::FitLine(const char* text, const FONT_STYLE& style, int32_t mode, float limit) const {
    FontLineFit fit;
    if (text == nullptr) return fit;
    // A limit that is zero, negative or not a number selects the style's area width. If that is
    // zero as well, nothing wraps, whatever the mode.
    if (!(limit > 0.0f)) limit = style.drawAreaWidth;
    const bool limited = (mode == 0 || mode == 1) && limit > 0.0f;
    const bool codePage = style.codeValue != 0;
    const bool ruby = m_resource != nullptr && m_resource->HasRubySet();
    const auto spacing = static_cast<float>(static_cast<int16_t>(style.lineValue1));
    // The full state of the scan at a place where the line could be cut, so that a cut can go back
    // there without reading the text again. A count of -1 means that no such place has been seen.
    struct Cut {
        int32_t count = -1;
        int32_t at = 0;
        float pen = 0.0f;
        float advances = 0.0f;
        uint32_t previous = 0;
        float previousAdvance = 0.0f;
    };
    // `lineStart` is the last place where the next character may open a line and the previous one
    // allows a break after it; `word` is the last word boundary; `hyphen` is the last soft hyphen
    // with room for its dash.
    Cut lineStart, word, hyphen;
    float t = 0.0f, advances = 0.0f;
    int32_t count = 0, at = 0;
    uint32_t previous = 0;
    float previousAdvance = 0.0f;
    bool hasPrevious = false;
    const float hyphenAdvance = CharAdvance('-', style);
    const auto finish = [&](int32_t characters, int32_t bytes, float pen, float sum, uint32_t last, float lastAdvance,
                            bool lastIsSpace) {
        fit.characters = characters;
        fit.bytes = bytes;
        fit.advances = sum;
        // The pen has spacing added after each character, so the last one comes off again. One
        // trailing space is taken off as well: two characters of 10 and a space of 5 with spacing
        // 1 leave the pen at 28; 28 - 1 = 27, less 5 + 1, gives 21, which is 10 + 1 + 10.
        float width = characters > 0 ? pen - spacing : 0.0f;
        if (lastIsSpace && last == ' ' && characters > 0) {
            width -= lastAdvance + spacing;
            fit.advances -= lastAdvance;
        }
        fit.width = width > 0.0f ? width : 0.0f;
    };
    for (;;) {
        const FontItem item = ReadFontItem(text, at, codePage, ruby);
        if (item.kind == FontItemKind::kEnd) break;
        // These tags take no width and do not count as characters, but their bytes belong to the
        // line. A colour tag right in front of the character that overflows can thus end the upper
        // line; LayoutString keeps its colour stack from line to line, so the colour still applies
        // below.
        if (item.kind == FontItemKind::kColour || item.kind == FontItemKind::kCallbackTag) {
            at += item.bytes;
            continue;
        }
        if (item.kind == FontItemKind::kBreak || item.kind == FontItemKind::kNewline) {
            // The break is stepped over before the loop ends, so it is part of this line's bytes
            // and the next call starts behind it.
            at += item.bytes;
            if (mode == 0 || mode == 2) {  // modes 1 and 3 skip them
                fit.endedByBreak = true;
                break;
            }
            continue;
        }
        if (item.kind == FontItemKind::kTab) {
            const float d = TabAdvance(t, style);
            t += d;
            advances += d;
            at += item.bytes;
            ++count;
            continue;
        }
        if (item.kind == FontItemKind::kHyphen) {
            at += item.bytes;
            // A soft hyphen becomes a cutting place only if the dash still fits behind the text so
            // far, since LayoutString draws that dash at the end of the cut line.
            if (limit > hyphenAdvance + t) hyphen = Cut{count, at, t, advances, previous, previousAdvance};
            continue;
        }
        const uint32_t c = item.code;
        // Both places are updated before the overflow test below, so the spot right in front of
        // the current character can itself be the one chosen. That is how a line that overflows
        // exactly at a space gets cut before this space.
        if (hasPrevious) {
            if (!IsFontNoLineStart(c) && !IsFontWordChar(previous))
                lineStart = Cut{count, at, t, advances, previous, previousAdvance};
            if (!IsFontWordChar(previous) || c == ' ') word = Cut{count, at, t, advances, previous, previousAdvance};
        }
        const float l = ItemAdvance(*this, item, style);
        // Text that fills the limit exactly still fits, and the letter spacing behind the last
        // character does not count against it. `count > 0` lets a first character through even
        // when it is wider than the limit; without it the line would take no bytes and the
        // callers' loops could not advance.
        if (limited && limit < t + l && count > 0) {
            // The plain cut lies right before the overflowing character and is moved back by the
            // rules below. With five cells of 10 and a limit of 45, "ab cd" overflows at d: the
            // previous character c is a word character, so the cut returns to the word boundary at
            // 3 characters. The space is trimmed, the width is 20, and "cd" opens the next line. A
            // word longer than the line has no boundary to return to and is cut where it
            // overflows.
            Cut cut{count, at, t, advances, previous, previousAdvance};
            // Applies when the overflowing character may not open a line: a full stop after kana
            // takes the kana before it down to the next line.
            if (IsFontNoLineStart(c) && lineStart.count > 0) cut = lineStart;
            if (IsFontWordChar(previous) && word.count > 0) cut = word;
            bool atHyphen = false;
            // The soft hyphen wins when it keeps more characters on the line than the cut found so
            // far.
            if (hyphen.count > cut.count) {
                cut = hyphen;
                atHyphen = true;
            }
            finish(cut.count, cut.at, cut.pen, cut.advances, cut.previous, cut.previousAdvance, true);
            fit.cutAtHyphen = atHyphen;
            fit.wrapped = true;
            return fit;
        }
        t += l + spacing;
        advances += l;
        ++count;
        previous = c;
        previousAdvance = l;
        hasPrevious = true;
        at += item.bytes;
    }
    finish(count, at, t, advances, previous, previousAdvance, true);
    return fit;
}

// Looks for a narrower wrap width that makes the lines of a paragraph more alike in length without
// adding lines. It lays the text out at full width and then in steps of one character size down to
// half: a width of 300 and a step of 40 try 300, 260, 220 and 180. A result of 0 means that
// nothing was chosen, and callers keep their own limit.
float CSystemFont::BalancedWrapWidth(const char* text, const FONT_STYLE& style) const {
    const float w = style.drawAreaWidth;
    if (text == nullptr || !(w > 0.0f)) return 0.0f;
    float step = static_cast<float>(style.main.sizeX) - static_cast<float>(m_sizeReduction);
    // A size at or below the reduction would give a step that does not shrink the width, so a
    // tenth of the area is used instead.
    if (!(step > 0.0f)) step = w * 0.1f;
    constexpr int32_t kTrials = 128;
    constexpr int32_t kLines = 128;
    float bestWidth = 0.0f;
    float bestSpread = w;
    int32_t firstLines = -1;
    float width = w;
    for (int32_t trial = 0; trial < kTrials && width > w / 2.0f; ++trial, width -= step) {
        const char* at = text;
        int32_t lines = 0;
        float longest = 0.0f, shortest = 0.0f;
        bool any = false;
        while (*at != '\0' && lines < kLines) {
            const FontLineFit line = FitLine(at, style, 0, width);
            if (line.bytes <= 0) break;
            ++lines;
            // Empty lines are left out; a blank line between paragraphs would otherwise be the
            // shortest line and hide how even the others are.
            if (line.width > 0.0f) {
                if (!any || line.width > longest) longest = line.width;
                if (!any || line.width < shortest) shortest = line.width;
                any = true;
            }
            at += line.bytes;
        }
        // The first trial, at full width, sets the number of lines allowed. Once a narrower width
        // needs more, the search stops.
        if (firstLines < 0) firstLines = lines;
        else if (lines > firstLines) break;
        const float spread = any ? longest - shortest : 0.0f;
        // The comparison is strict, so of several widths with an equal spread the widest one,
        // tried first, is kept.
        if (spread < bestSpread) {
            bestSpread = spread;
            bestWidth = width;
        }
    }
    return bestWidth;
}

// ---- Measurement ----

uint32_t CSystemFont::MeasureText(const char* text, uint16_t* width, uint16_t* height, const FONT_STYLE& style,
                                  float widthLimit) const {
    // Saved before the outputs are cleared, because a vertically centred style hands the caller's
    // own nonzero height back at the end.
    const uint16_t heightIn = height != nullptr ? *height : 0;
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    if (text == nullptr) return 0;
    // Fractions are cut off, values at or below zero become 0, and large ones stop at 65535 where
    // a plain cast would be undefined.
    const auto clampU16 = [](float v) { return static_cast<uint16_t>(v <= 0.0f ? 0.0f : v < 65535.0f ? v : 65535.0f); };
    // An empty string counts as one line of width 0 and reports the character height alone,
    // without the line spacing that LinePitch would add.
    if (text[0] == '\0') {
        if (height != nullptr) *height = clampU16(static_cast<float>(style.main.sizeY) - m_heightReduction);
        return 1;
    }
    const float pitch = LinePitch(style);
    const bool box = style.drawAreaWidth != 0.0f || style.drawAreaHeight != 0.0f;
    float limit = widthLimit;
    if (box && style.codeFlag2 != 0 && style.codeFlag1 != 0) {
        const float balanced = BalancedWrapWidth(text, style);
        if (balanced > 0.0f) limit = balanced;
    }
    // Wrapping needs both the word-wrap flag and an area; otherwise lines end at explicit breaks
    // alone.
    const int32_t mode = box && style.codeFlag1 != 0 ? 0 : 2;
    uint32_t lines = 0;
    float widest = 0.0f, measured = 0.0f;
    const char* at = text;
    // The body runs at least once, and a text ending in a line feed gets one more pass: "A"
    // followed by a line feed measures as two lines. In that last pass FitLine takes no bytes, and
    // the line is counted before the loop ends.
    do {
        const FontLineFit line = FitLine(at, style, mode, limit);
        ++lines;
        // Without a box the width is the advances alone.
        const float w = box ? line.width : line.advances;
        if (w > widest) widest = w;
        if (static_cast<int32_t>(lines) == style.measuredLine) measured = w;
        if (line.bytes <= 0) break;
        at += line.bytes;
    } while (*at != '\0' || (at > text && (at[-1] == '\n')));
    // `measuredLine` counts from 1 and selects a single line's width; at 0 the widest line is
    // reported. If the text has fewer lines than that, the width is 0.
    if (width != nullptr) *width = clampU16(style.measuredLine > 0 ? measured : widest);
    if (height != nullptr) {
        const bool middle = (style.codeBits & 0xF0u) == 0x10u;
        *height = middle && heightIn != 0 ? heightIn : clampU16(pitch * static_cast<float>(lines));
    }
    return lines;
}

uint32_t CSystemFont::MeasureWith(const char* text, bool codePage, uint16_t* width, uint16_t* height, uint16_t size,
                                  uint16_t verticalSize, float widthLimit, bool wordWrap, float wrapWidth,
                                  float boxHeight) const {
    // The default style with the given values and the file style's icon size.
    TextDrawSetting style;
    InitTextDrawSetting(&style);
    style.main.sizeX = size;
    style.main.sizeY = verticalSize;
    style.codeFlag1 = wordWrap ? 1 : 0;
    style.drawAreaWidth = wrapWidth;
    style.drawAreaHeight = boxHeight;
    style.gaijiSizeX = m_defaultSetting.gaijiSizeX;
    style.gaijiSizeY = m_defaultSetting.gaijiSizeY;
    style.codeValue = codePage ? 1u : 0u;
    // Clearing the height here keeps an old value in the caller's variable from being taken for
    // the height that MeasureText may pass through. MeasureWithSetting does the same for the same
    // reason.
    if (height != nullptr) *height = 0;
    return MeasureText(text, width, height, style, widthLimit);
}

bool CSystemFont::Measure(const char* text, uint16_t* width, uint16_t* height, uint16_t sizeX, uint16_t sizeY,
                          bool wrap, float areaWidth, float areaHeight) const {
    // MeasureText returns 0 lines just for null text, so false means that there was no string; an
    // empty one still gives true.
    return MeasureWith(text, m_defaultSetting.codeValue != 0, width, height, sizeX, sizeY, 0.0f, wrap, areaWidth,
                       areaHeight) != 0;
}

bool CSystemFont::MeasureWithSetting(const char* text, uint16_t* width, uint16_t* height,
                                     const TextDrawSetting& setting, float widthLimit) const {
    if (height != nullptr) *height = 0;
    return MeasureText(text, width, height, setting, widthLimit) != 0;
}

// ---- Layout of a string ----

namespace font_layout_detail {

// Counts quads beyond the capacity without storing them, so `count` can exceed what the array
// holds and readers must take the smaller of the two. A null array makes it a pure count.
struct FontQuadWriter {
    FontTextLayout* out;
    void Add(const FontGlyphQuad& quad) {
        if (out->quads != nullptr && out->count < out->capacity) out->quads[out->count] = quad;
        ++out->count;
    }
};

}  // namespace font_layout_detail

// Turns a string into glyph quads and icon entries in pixels relative to the text's position. Each
// line is fitted by FitLine first and then read again item by item, so both passes must treat
// every kind of item alike. `visibleCount` hides items but does not influence the fitting: text
// revealed step by step keeps its line breaks and alignment from the first character on.
void CSystemFont::LayoutString(const char* text, const FONT_STYLE& style, int32_t visibleCount, FontTextLayout* out,
                               FontTagCallback callback, void* user) const {
    if (out == nullptr) return;
    out->count = 0;
    out->lines = 0;
    out->iconCount = 0;
    out->tagCalls = 0;
    if (text == nullptr || text[0] == '\0') return;
    FontQuadWriter writer{out};
    const bool codePage = style.codeValue != 0;
    const bool rubySet = m_resource != nullptr && m_resource->HasRubySet();
    const auto spacing = static_cast<float>(static_cast<int16_t>(style.lineValue1));
    const float pitch = LinePitch(style);
    const float scale = GlyphScale(style);
    const float vscale = VerticalScale(style);
    const FontGlyphSet* mainSet = m_resource != nullptr ? &m_resource->GetGlyphSet(0) : nullptr;
    const FontGlyphSet* rubyGlyphs = rubySet ? &m_resource->GetGlyphSet(1) : nullptr;
    const float rubyScale = rubyGlyphs != nullptr && rubyGlyphs->baseSize > 0
                                ? static_cast<float>(style.ruby.sizeX) / rubyGlyphs->baseSize : 1.0f;
    const float rubyVScale = rubyGlyphs != nullptr && rubyGlyphs->baseSize > 0
                                 ? static_cast<float>(style.ruby.sizeY) / rubyGlyphs->baseSize : 1.0f;
    const float rubyLine = rubyGlyphs != nullptr ? rubyGlyphs->lineHeight * rubyVScale : 0.0f;
    const bool box = style.drawAreaWidth != 0.0f || style.drawAreaHeight != 0.0f;
    const bool wrap = style.codeFlag1 != 0 && box;
    // A limit of 0 makes FitLine fall back on the area width, which is also what happens when
    // BalancedWrapWidth finds nothing.
    float limit = 0.0f;
    if (wrap && style.codeFlag2 != 0) limit = BalancedWrapWidth(text, style);
    const uint32_t hAlign = style.codeBits & 0xFu;
    const uint32_t vAlign = style.codeBits & 0xF0u;

    // The first line starts below its line spacing and, with ruby enabled, below the ruby row,
    // which is drawn upwards from the base line's top. The same parts are contained in LinePitch,
    // so measured height and drawn lines agree.
    float top = static_cast<float>(static_cast<int16_t>(style.lineValue2));
    if (style.rubiFlag1 != 0) top += rubyLine + static_cast<float>(static_cast<int32_t>(style.rubyValue));
    if (vAlign == 0x10u || vAlign == 0x20u) {
        // `h` starts at 0 on purpose: MeasureText would return a nonzero height unchanged for the
        // centred case. In an area of height 100, two lines of pitch 20 leave 60, so centred text
        // moves down by 30 and bottom-aligned text by 60. Text taller than the area moves up.
        uint16_t w = 0, h = 0;
        MeasureText(text, &w, &h, style, 0.0f);
        const float room = style.drawAreaHeight - static_cast<float>(h);
        top += vAlign == 0x10u ? room / 2.0f : room;
    }

    // The glyphs take the colour on top of the tag stack, else the text's own colour.
    FontColorStack colours;
    float fill[4];
    UnpackColorRgba(style.main.colour, fill);
    // Points into `colours` at the colour in force, or is null while no tag is open. It is
    // refreshed after every colour tag, because a pop clears the entry it pointed to.
    const float* topColour = nullptr;
    const auto currentColour = [&] { return topColour != nullptr ? PackColorRgba(topColour) : style.main.colour; };
    int32_t shown = 0;
    const auto visible = [&] { return visibleCount < 0 || shown < visibleCount; };

    // One glyph quad of set `set` at pen (x, y).
    const auto addGlyph = [&](int32_t set, uint32_t code, float x, float y, uint32_t colour, uint16_t line) {
        const FontGlyphSet* glyphs = set == 1 ? rubyGlyphs : mainSet;
        const float s = set == 1 ? rubyScale : scale;
        const float vs = set == 1 ? rubyVScale : vscale;
        const TextBlockSetting& block = set == 1 ? style.ruby : style.main;
        // The edge width widens the quad on all four sides, and the cast reads it as signed. For a
        // glyph of bearing 4 and width 40 at scale 0.5, with the pen at 100 and an edge of 1, the
        // quad runs from 100 + 2 - 1 = 101 to 100 + 22 + 1 = 123.
        const auto m = static_cast<float>(static_cast<int16_t>(block.futiWidth));
        FontGlyphQuad quad{};
        if (glyphs != nullptr && glyphs->glyphs != nullptr && glyphs->glyphCount > 0) {
            const FontGlyph& g = glyphs->glyphs[m_resource->FindGlyph(set, code)];
            const float h = static_cast<float>(glyphs->lineHeight);
            quad.x0 = x + g.bearing * s - m;
            quad.x1 = x + (g.bearing + g.width) * s + m;
            quad.y0 = y - m;
            quad.y1 = y + static_cast<float>(static_cast<int32_t>(h * vs)) + m;
            // Texture coordinates are kept in texels here; DrawSystemFontRecord divides them by
            // the sheet's size. The extra two texels across and one down leave a border around the
            // glyph's own cell.
            quad.u0 = g.x - m - 2.0f;
            quad.v0 = g.y - m - 1.0f;
            quad.u1 = g.x + g.width + m + 2.0f;
            quad.v1 = g.y + h + m + 1.0f;
            quad.page = g.page;
        } else {
            // Without a glyph table the quad is one cell of the style's size, matching the advance
            // that CharAdvance gives in that case; its texture coordinates stay 0.
            const float cell = static_cast<float>(block.sizeX);
            quad.x0 = x - m;
            quad.x1 = x + cell + m;
            quad.y0 = y - m;
            quad.y1 = y + static_cast<float>(block.sizeY) + m;
        }
        quad.colour = colour;
        quad.edgeColour = block.futiColour;
        quad.code = code;
        quad.line = line;
        quad.ruby = set == 1 ? 1 : 0;
        writer.Add(quad);
    };

    const char* at = text;
    float y = top;
    bool afterWrap = false;
    uint16_t line = 0;
    while (*at != '\0' || line == 0) {
        const FontLineFit fit = FitLine(at, style, wrap ? 0 : 2, limit);
        if (fit.bytes <= 0 && *at != '\0') break;  // no progress: stop drawing
        float x = 0.0f;
        const float boxWidth = style.drawAreaWidth;
        // With an area width of 0 these formulas still work: the line is then centred on the
        // text's position, or ends at it.
        if (hAlign == 1) x = (boxWidth - fit.width) / 2.0f;
        else if (hAlign == 2) x = boxWidth - fit.width;
        int32_t cursor = 0;
        const auto lineEnd = static_cast<int32_t>(fit.bytes);
        // Spaces and tabs at the start of a line are dropped only after an automatic wrap and in
        // text that is neither centred nor right-aligned. Behind an explicit break they stay, so
        // deliberate indentation survives.
        bool leading = afterWrap && hAlign != 1 && hAlign != 2;
        int32_t placed = 0;
        while (cursor < lineEnd) {
            const FontItem item = ReadFontItem(at, cursor, codePage, rubySet);
            if (item.kind == FontItemKind::kEnd) break;
            cursor += item.bytes;
            switch (item.kind) {
                case FontItemKind::kColour:
                    // Tags are handled before the visibility test, so colours stay right and
                    // callbacks run even for the part of the text that is still hidden.
                    topColour = ApplyColorTag(item.body, item.bodyLength, &colours, fill);
                    continue;
                case FontItemKind::kCallbackTag:
                    if (callback != nullptr) {
                        callback(item.body, static_cast<uint32_t>(item.bodyLength), user);
                        ++out->tagCalls;
                    }
                    continue;
                case FontItemKind::kNewline:
                case FontItemKind::kBreak:
                case FontItemKind::kHyphen:
                    continue;
                default:
                    break;
            }
            if (placed >= fit.characters) continue;  // a trailing item past the fit (skipped)
            if (leading && (item.kind == FontItemKind::kTab || (item.kind == FontItemKind::kChar && item.code == ' '))) {
                // Dropped items still count as placed, since `fit.characters` includes them, but
                // they do not use up `visibleCount`.
                ++placed;
                continue;
            }
            leading = false;
            if (!visible()) {
                ++placed;
                continue;
            }
            ++placed;
            ++shown;
            if (item.kind == FontItemKind::kTab) {
                x += TabAdvance(x, style);
                continue;
            }
            if (item.kind == FontItemKind::kIcon) {
                // A full icon list or a name hash of 0 leaves out the picture, yet the pen moves
                // on below, so the rest of the line stands where FitLine placed it.
                if (out->iconCount < FontTextLayout::kIconCapacity && item.iconHash != 0) {
                    FONT_ICON_ENTRY& icon = out->icons[out->iconCount++];
                    icon = FONT_ICON_ENTRY{};
                    icon.nameHash = item.iconHash;
                    icon.x = static_cast<int32_t>(x);
                    // This is the vertical centre of the icon, half a line pitch below the line's
                    // top; DrawIcons takes off half the icon's height later.
                    icon.y = static_cast<int32_t>(y + pitch / 2.0f + static_cast<int16_t>(style.gaijiValue));
                    icon.width = style.gaijiSizeX;
                    icon.height = style.gaijiSizeY;
                    // Icons keep their own colours and follow just the alpha of the text around
                    // them, so they fade together with it.
                    icon.colour[0] = icon.colour[1] = icon.colour[2] = 1.0f;
                    icon.colour[3] = static_cast<float>(currentColour() & 0xFFu) / 255.0f;
                    icon.depth = style.depth;
                    icon.screenAnchor = style.screenAlign;
                    icon.fitMode = static_cast<int32_t>(style.screenStretch);
                }
                x += static_cast<float>(style.gaijiSizeX) + spacing;
                continue;
            }
            if (item.kind == FontItemKind::kRuby) {
                float baseWidth = 0.0f, rubyWidth = 0.0f;
                const float advance = RubyGroupAdvance(*this, item, style, &baseWidth, &rubyWidth);
                const FontRubyParts parts = SplitRubyBody(item.body, item.bodyLength);
                float bx = x;
                // With a base of 40 and a ruby of 60 that widens the group, the base starts 10
                // further right; setting `rubiFlag2` leaves it at the left edge. When the ruby
                // does not widen the group, the advance equals the base width and the shift is 0.
                if (rubyWidth > baseWidth && style.rubiFlag2 == 0) bx += (advance - baseWidth) / 2.0f;
                int32_t baseChars = 0;
                ForEachRunChar(parts.base, parts.baseLength, [&](uint32_t code) {
                    // Visibility was tested once for the whole group, so the group appears at once
                    // with its first character and `shown` may jump past `visibleCount`.
                    if (baseChars++ > 0) ++shown;  // the group counts its base characters
                    addGlyph(0, code, bx, y, currentColour(), line);
                    bx += CharAdvance(code, style) + spacing;
                });
                // Centres the ruby over the group. When `rubiFlag1` is off and the ruby is wider,
                // the difference is negative: an advance of 40 and a ruby of 60 start it 10 to the
                // left of the base.
                float rx = x + (advance - rubyWidth) / 2.0f;
                const float ry = y - rubyLine - static_cast<float>(static_cast<int32_t>(style.rubyValue));
                ForEachRunChar(parts.ruby, parts.rubyLength, [&](uint32_t code) {
                    // Ruby characters outside this range are drawn as '?' from the main set, and
                    // the pen then moves by the main set's advance, so it follows the glyph
                    // actually drawn.
                    const bool kana = code >= 0xE38080u && code <= 0xE383BCu;  // U+3000 to U+30FC
                    if (kana) addGlyph(1, code, rx, ry, style.ruby.colour, line);
                    else addGlyph(0, '?', rx, ry, style.ruby.colour, line);
                    rx += kana ? CharAdvance(code, style, true) : CharAdvance('?', style);
                });
                x += advance + spacing;
                continue;
            }
            addGlyph(0, item.code, x, y, currentColour(), line);
            x += CharAdvance(item.code, style) + spacing;
        }
        // The soft hyphen itself was skipped in the loop; its dash appears just where the line was
        // really cut there. It is not part of `fit.characters`.
        if (fit.cutAtHyphen && visible()) addGlyph(0, '-', x, y, currentColour(), line);
        ++line;
        ++out->lines;
        afterWrap = fit.wrapped;
        y += pitch;
        if (*at == '\0') break;
        at += fit.bytes;
        if (*at == '\0' && !fit.endedByBreak) break;
    }
}

// ---- Queued draws ----

namespace font_layout_detail {

constexpr uint8_t kFontFrameArea = kAreaOneFrame;

// The copy a queued draw works on: the record with its text behind it.
CSystemFont::DATA* CopyFontRecord(const CSystemFont::DATA& record, const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    const size_t bytes = sizeof(CSystemFont::DATA) + length + 1;
    void* memory = AllocateFromAllocator(bytes, kFontFrameArea, {16, 0});
    if (memory == nullptr) return nullptr;
    auto* copy = static_cast<CSystemFont::DATA*>(memory);
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    char* stored = reinterpret_cast<char*>(copy + 1);
    if (length > 0) std::memcpy(stored, text, length);
    stored[length] = '\0';
    // The copied pointer still refers to the caller's text, which may be a buffer on the stack, as
    // in Printf. It has to be redirected to the stored text before the record is queued.
    copy->text = stored;
    copy->textCapacity = static_cast<uint32_t>(length + 1);
    copy->pooledText = 0;
    return copy;
}

// Stored with release and loaded with acquire, so whatever the setting thread prepared before
// installing the observer is visible to the thread that calls it.
std::atomic<FontDrawObserver> g_fontDrawObserver{nullptr};

// While a world-space record's icons are handed to the glyph sets: the clip transform of the
// record's text, so that its icons stand in the text's plane beside its glyphs.
thread_local const TMatrix44* t_worldIconClip = nullptr;

struct GaijiSprite {
    const CTextureView* texture;
    float x, y, width, height;
    float colour[4];
    float depth;
    float left, right, top, bottom;
    int32_t anchor;
    int32_t fitMode;
    int32_t worldSpace;
};

// The glyphs a context's text scratch holds from its first text on: a longer text later in a
// steady scene (a counter's price line, say) would otherwise grow it there.
constexpr size_t kFontScratchGlyphs = 256;

// The working room of text and icon drawing, kept by the draw context that records them.
struct FontScratch final : CDrawScratch {
    FontScratch() {
        quads.reserve(kFontScratchGlyphs);
        // Twenty floats per vertex: four each for position, fill colour and edge colour, two
        // texture coordinates, the page, the ruby mark and four for the glyph's texture rectangle.
        // The number recurs where DrawSystemFontRecord fills the array and must change there too.
        vertices.reserve(kFontScratchGlyphs * 4 * 20);
        indices.reserve(kFontScratchGlyphs * 6);
    }
    std::vector<FontGlyphQuad> quads;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Kept apart from the glyph arrays because DrawIcons can run inside DrawSystemFontRecord with
    // the same context and so with the same scratch.
    std::vector<GaijiSprite> gaijiSprites;
    std::vector<float> gaijiVertices;
};

// A context's text scratch; a layout without a context (observed only) uses the thread's own.
FontScratch& FontScratchOf(CDrawContext* context) {
    // The slot is allocated once and shared by all contexts; each context then keeps its own
    // FontScratch under that number.
    static const uint32_t slot = AllocateDrawScratchSlot();
    if (context != nullptr) return context->GetScratch<FontScratch>(slot);
    thread_local FontScratch unrecorded;
    return unrecorded;
}

void FloatColour(uint32_t rgba, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((rgba >> (24 - 8 * i)) & 0xFFu) / 255.0f;
}

}  // namespace font_layout_detail

const CSystemFont::DATA* CSystemFont::QueueRecordCopy(const DATA& record, const char* text) {
    DATA* copy = CopyFontRecord(record, text);
    if (copy == nullptr) return nullptr;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // Without a device unit that accepts nodes the copy is still made and returned, but nothing
    // draws it. Null means that the memory could not be had.
    if (unit != nullptr && unit->IsAcceptingNodes()) unit->AddNode<&DrawSystemFontRecord>(copy, this);
    return copy;
}

bool CSystemFont::DrawString(uint32_t handle) {
    DATA* entry = FindFontString(handle);
    // A handle belonging to another font is refused, so the entry is not drawn with this font's
    // glyphs.
    if (entry == nullptr || entry->owner != this) return false;
    // The depth state follows the font's current style at each draw; the other settings stay as
    // they were stored with the string. The true returned below means that the handle was
    // accepted, not that a copy was queued.
    entry->setting.drawState = m_style.drawState;
    ++entry->drawCount;
    QueueRecordCopy(*entry, entry->text);
    return true;
}

CSystemFont::DATA CSystemFont::MakeScreenTextRecord(float x, float y) const {
    DATA record{};
    CopyTextDrawSetting(&record.setting, m_style);
    std::memcpy(record.matrix, m_matrix, sizeof record.matrix);
    record.owner = this;
    record.posX = x;
    record.posY = y;
    record.posWeight = 1.0f;
    // A negative count shows the whole text.
    record.showCount = -1;
    record.glyphInfo = m_glyphInfo;
    record.setting.measuredLine = 1;
    return record;
}

const CSystemFont::DATA* CSystemFont::DrawText(float x, float y, const char* text, float areaWidth,
                                              float areaHeight) {
    DATA record = MakeScreenTextRecord(x, y);
    record.setting.drawAreaWidth = areaWidth;
    record.setting.drawAreaHeight = areaHeight;
    return QueueRecordCopy(record, text != nullptr ? text : "");
}

const CSystemFont::DATA* CSystemFont::DrawTextCoded(float x, float y, const char* text, uint32_t alignment,
                                                   int32_t encoding) {
    DATA record = MakeScreenTextRecord(x, y);
    // The low four bits choose the horizontal alignment (1 centred, 2 right) and the next four the
    // vertical one (0x10 middle, 0x20 bottom), as LayoutString reads them. The area stays that of
    // the font's style.
    record.setting.codeBits = alignment;
    record.setting.codeValue = static_cast<uint32_t>(encoding);
    return QueueRecordCopy(record, text != nullptr ? text : "");
}

// A failed format leaves the empty text (VFormatToBuffer), so a bad argument draws nothing.
#define VARO_FONT_PRINTF(buffer, format)                                           \
    char buffer[kPrintfCapacity];                                                  \
    va_list args;                                                                  \
    va_start(args, format);                                                        \
    if (format != nullptr) VFormatToBuffer(buffer, sizeof buffer, format, args);   \
    else buffer[0] = '\0';                                                         \
    va_end(args)

const FontStringData* CFont::Printf(float x, float y, const char* format, ...) {
    // The buffer lives on the stack until the function returns, which is enough because the draw
    // call copies the text into its record. `va_start` has to stand in the variadic function
    // itself, hence a macro and not a helper function.
    VARO_FONT_PRINTF(buffer, format);
    // An area of 0 by 0 switches wrapping off; explicit breaks still start new lines.
    return DrawText(x, y, buffer, 0.0f, 0.0f);
}
const FontStringData* CFont::PrintfEncoded(float x, float y, int32_t encoding, const char* format, ...) {
    VARO_FONT_PRINTF(buffer, format);
    return DrawTextCoded(x, y, buffer, 0, encoding);
}
const FontStringData* CFont::PrintfInArea(float x, float y, float width, float height, const char* format, ...) {
    VARO_FONT_PRINTF(buffer, format);
    return DrawText(x, y, buffer, width, height);
}
const FontStringData* CFont::PrintfCoded(float x, float y, uint32_t alignment, int32_t encoding,
                                         const char* format, ...) {
    VARO_FONT_PRINTF(buffer, format);
    return DrawTextCoded(x, y, buffer, alignment, encoding);
}

#undef VARO_FONT_PRINTF

// ---- World-space transform and texture level of detail ----

namespace font_layout_detail {

// A distance of 0 leaves distance out of the level-of-detail choice. The value stands alone and
// guards no other data, so relaxed access suffices.
std::atomic<float> g_fontLodDistance{0.0f};

// Levels of a glyph texture: its own count, the full chain when it asks for one.
uint32_t FontTextureMipCount(const CTextureView* view) {
    if (view == nullptr || view->m_pTexture == nullptr) return 0;
    const plat::gfx::TextureDesc& desc = view->m_pTexture->GetDesc();
    if (desc.mipLevels != 0) return desc.mipLevels;
    // Halves the longer side down to 1: a sheet of 1024 by 512 has 11 levels.
    uint32_t levels = 1;
    for (uint32_t size = std::max(desc.width, desc.height); size > 1; size >>= 1) ++levels;
    return levels;
}

}  // namespace font_layout_detail

void SetFontLodDistance(float distance) {
    font_layout_detail::g_fontLodDistance.store(distance, std::memory_order_relaxed);
}
float GetFontLodDistance() {
    return font_layout_detail::g_fontLodDistance.load(std::memory_order_relaxed);
}

// Combines two estimates, one from the glyphs' scale and distance and one from the viewport, and
// returns their mean. With 5 levels and a scale of 0.375 the scale part is 1 + (0.5 - 0.375) /
// 0.25 = 1.5. A viewport ratio of 0.5 adds 4 - 2 = 2, so the result is 1.75; at a ratio of 1 it is
// 0.75.
float CalcFontTextureLod(uint32_t mipCount, float glyphScale, float viewportRatio, float distanceSteps) {
    if (mipCount == 0) return 0.0f;
    const float last = static_cast<float>(mipCount - 1);
    // Shrunk glyphs read a smaller level: between 1/2^i and 1/2^(i+1) of full size the level
    // runs from i to i + 1.
    float scalePart = 0.0f;
    if (!(glyphScale >= 1.0f)) {
        // The last level remains if no step of the loop matches, as for a scale of 0. The negated
        // test above sends a scale that is not a number here as well.
        scalePart = last;
        float n = 1.0f;
        for (uint32_t i = 0; i + 1 < mipCount; ++i, n *= 0.5f) {
            if (n / 2.0f <= glyphScale) {
                scalePart = static_cast<float>(i) + (n - glyphScale) / (n / 2.0f);
                break;
            }
        }
    }
    // A negative value means that distance plays no part. Otherwise the scale part doubles, up to
    // the last level, once the text is further away than that many steps: 1.5 becomes 3 when
    // `distanceSteps` is above 3.
    if (distanceSteps >= 0.0f) {
        const float doubled = std::min(2.0f * scalePart, last);
        if (doubled < distanceSteps) scalePart = doubled;
    }
    // A viewport smaller than its target shows the text smaller too.
    const float basePart = last - std::min(last, last * viewportRatio);
    return (scalePart + basePart) / 2.0f;
}

TMatrix44 FontRecordWorldMatrix(const CSystemFont::DATA& record, const TMatrix44& view) {
    TMatrix44 world;
    std::memcpy(world.m, record.matrix, sizeof world.m);
    // Without the billboard flag the stored matrix is used as it is. With it only the upper 3 by 3
    // part is turned, and the position in the fourth column stays. Using the transpose as the
    // inverse holds as long as the view's upper part is a pure rotation.
    if (record.setting.billFlag == 0) return world;
    // The camera's rotation is the transpose of the view's; it turns the text's own axes.
    TMatrix44 faced = world;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += view.m[k][r] * world.m[k][c];
            faced.m[r][c] = sum;
        }
    }
    return faced;
}

void DrawSystemFontRecord(CDrawContext* context, CSystemFont::DATA* record, const CSystemFont* font) {
    if (record == nullptr || font == nullptr || record->text == nullptr) return;
    const FONT_STYLE& style = record->setting;
    // Four vertices per text byte is the most a text can need.
    const size_t capacity = std::strlen(record->text) + 1;
    FontScratch& scratch = FontScratchOf(context);
    scratch.quads.resize(capacity);
    FontTextLayout layout;
    layout.quads = scratch.quads.data();
    layout.capacity = static_cast<uint32_t>(capacity);
    font->LayoutString(record->text, style, record->showCount, &layout, record->tagCallback, record->tagUser);
    // Runs before the context is checked, so a layout can be observed without being drawn. The
    // quads belong to the scratch, which the next text on it reuses, so an observer must copy what
    // it wants to keep.
    if (const FontDrawObserver observer = g_fontDrawObserver.load(std::memory_order_acquire)) observer(*record, layout);
    if (context == nullptr) return;
    const uint32_t quads = layout.count < layout.capacity ? layout.count : layout.capacity;

    // Screen text: the fit of the anchor and mode scales pixels to clip space.
    float sx = 1.0f, sy = -1.0f, ox = 0.0f, oy = 0.0f, px = record->posX, py = record->posY;
    const bool world = record->glyphInfo.worldPlacement != 0;
    // World-space text: pixels scale to world units by the depth value, then the record's world
    // transform, the view and the projection take them to clip space.
    TMatrix44 clipFromText;
    float viewportRatio = 1.0f;
    {
        const RenderTarget* rt = context->GetRenderTarget();
        const CDrawContext::Rect32& viewport = context->GetViewport();
        if (rt != nullptr && rt->width > 0 && rt->height > 0 && viewport.width > 0 && viewport.height > 0)
            viewportRatio = (static_cast<float>(viewport.width) / static_cast<float>(rt->width) +
                             static_cast<float>(viewport.height) / static_cast<float>(rt->height)) /
                            2.0f;
    }
    float distanceSteps = -1.0f;
    if (world) {
        // In world space `style.depth` is the size of one pixel in world units, whereas on screen
        // it is the depth written to the vertices. The record's x and y are dropped, since its
        // matrix already gives the position.
        sx = style.depth;
        sy = -style.depth;
        px = py = 0.0f;
        const TMatrix44 worldMatrix = FontRecordWorldMatrix(*record, context->GetTransform(1));
        clipFromText = MultiplyTransform44(context->GetTransform(7), worldMatrix);
        const float lodDistance = GetFontLodDistance();
        if (lodDistance > 0.0f && GetCurrentCamera() != nullptr) {
            const TMatrix44& eye = context->GetTransform(12);
            float squared = 0.0f;
            for (int r = 0; r < 3; ++r) {
                const float d = worldMatrix.m[r][3] - eye.m[r][3];
                squared += d * d;
            }
            // The distance between text and eye in units of the set distance: 30 away with a
            // distance of 10 gives 3. It stays at -1, meaning unused, for screen text and without
            // a camera or a set distance.
            distanceSteps = std::sqrt(squared) / lodDistance;
        }
    } else {
        const ScreenLayoutTarget target = GetScreenLayoutTarget(context->GetRenderTarget());
        const float w = static_cast<float>(target.referenceWidth != 0 ? target.referenceWidth : target.width);
        const float h = static_cast<float>(target.referenceHeight != 0 ? target.referenceHeight : target.height);
        // Leaves before any render state is pushed, so there is nothing to undo.
        if (!(w > 0.0f) || !(h > 0.0f)) return;
        const ScreenFit fit = CalcScreenFit(target, style.screenAlign, static_cast<uint8_t>(style.screenStretch));
        // Maps pixels to clip space, with y turned over because pixels count downwards. At a width
        // of 1920 and a fit scale of 1, pixel 960 gives 960 * 2 / 1920 - 1 = 0, the middle.
        sx = 2.0f / (w * fit.scaleX);
        sy = -2.0f / (h * fit.scaleY);
        ox = fit.offsetX;
        oy = fit.offsetY;
    }
    CResTexture* texture = font->GetResource() != nullptr ? font->GetResource()->GetGlyphSet(0).texture : nullptr;
    const float tw = texture != nullptr && texture->GetWidth(0) > 0 ? static_cast<float>(texture->GetWidth(0)) : 1.0f;
    const float th = texture != nullptr && texture->GetHeight(0) > 0 ? static_cast<float>(texture->GetHeight(0)) : 1.0f;

    if (quads > 0) {
        CShaderLibrary* library = GetShaderLibrary();
        // The font's own program when the library has it; else the technique already selected.
        if (SHADER_PROGRAM* program = library != nullptr && font->GetProgram() != 0 ? library->GetProgram(font->GetProgram()) : nullptr)
            context->SetProgram(program);
        // From here to PopRenderState the block has no early exit; one added later would have to
        // restore the state, the scissor and the sampler level itself.
        context->PushRenderState();
        context->SetRenderState(render_state::kDepthEnable, style.drawState);
        if (style.clipOn != 0)
            context->SetScissorVirtual(static_cast<float>(style.clipX), static_cast<float>(style.clipY),
                                       static_cast<float>(style.clipWidth), static_cast<float>(style.clipHeight),
                                       style.screenAlign, static_cast<uint8_t>(style.screenStretch));
        // Three registers: the main set's two parameters and one over its sheet's size, both
        // edge widths, then the ruby set's parameters and sheet size (its own sheet when it has
        // one).
        CResTexture* rubyTexture = font->GetResource() != nullptr ? font->GetResource()->GetGlyphSet(1).texture : nullptr;
        const float rw = rubyTexture != nullptr && rubyTexture->GetWidth(0) > 0 ? static_cast<float>(rubyTexture->GetWidth(0)) : tw;
        const float rh = rubyTexture != nullptr && rubyTexture->GetHeight(0) > 0 ? static_cast<float>(rubyTexture->GetHeight(0)) : th;
        const float constants[12] = {style.main.futiOffsetX, style.main.futiOffsetY, 1.0f / tw, 1.0f / th,
                                     static_cast<float>(static_cast<int16_t>(style.main.futiWidth)),
                                     static_cast<float>(static_cast<int16_t>(style.ruby.futiWidth)), 0.0f, 0.0f,
                                     style.ruby.futiOffsetX, style.ruby.futiOffsetY, 1.0f / rw, 1.0f / rh};
        context->SetPixelConstants(0, constants, 3);
        scratch.vertices.resize(size_t{quads} * 4 * 20);
        scratch.indices.resize(size_t{quads} * 6);
        float* v = scratch.vertices.data();
        for (uint32_t q = 0; q < quads; ++q) {
            const FontGlyphQuad& g = scratch.quads[q];
            float fill[4], edge[4];
            FloatColour(g.colour, fill);
            FloatColour(g.edgeColour, edge);
            const float xs[2] = {g.x0, g.x1}, ys[2] = {g.y0, g.y1}, us[2] = {g.u0, g.u1}, vs[2] = {g.v0, g.v1};
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner selects left or right and bit 1 top or bottom, which gives
                // top left, top right, bottom left, bottom right. The index order 0 1 2, 2 1 3
                // below relies on this numbering.
                const int cx = corner & 1, cy = corner >> 1;
                if (world) {
                    const float local[4] = {(px + xs[cx]) * sx, (py + ys[cy]) * sy, 0.0f, 1.0f};
                    for (int r = 0; r < 4; ++r) {
                        float sum = 0.0f;
                        for (int k = 0; k < 4; ++k) sum += clipFromText.m[r][k] * local[k];
                        *v++ = sum;
                    }
                } else {
                    *v++ = (px + ox + xs[cx]) * sx - 1.0f;
                    *v++ = (py + oy + ys[cy]) * sy + 1.0f;
                    *v++ = style.depth;
                    *v++ = 1.0f;
                }
                for (float f : fill) *v++ = f;
                for (float e : edge) *v++ = e;
                *v++ = us[cx] / tw;
                *v++ = vs[cy] / th;
                *v++ = static_cast<float>(g.page);
                *v++ = static_cast<float>(g.ruby);
                *v++ = (g.u0 + 0.0f) / tw;
                *v++ = g.v0 / th;
                *v++ = g.u1 / tw;
                *v++ = g.v1 / th;
            }
            static constexpr uint32_t kOrder[6] = {0, 1, 2, 2, 1, 3};
            for (uint32_t i = 0; i < 6; ++i) scratch.indices[q * 6 + i] = q * 4 + kOrder[i];
        }
        CTextureView* view = texture != nullptr ? texture->GetTexture(0) : nullptr;
        context->SetTexture(CDrawContext::kStagePixel, 0, view, view != nullptr ? view->m_pTexture : nullptr);
        // The glyph texture's level of detail for this draw, as the sampler's lowest level (tenths).
        const float lod = CalcFontTextureLod(FontTextureMipCount(view), font->GlyphScale(style), viewportRatio,
                                             distanceSteps);
        // Put back afterwards by value: the sampler stack may already be full.
        const uint8_t previousMinLod = context->GetSamplerState(0, sampler_state::kMinLod);
        context->SetSamplerState(0, sampler_state::kMinLod,
                                 static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, lod * 10.0f + 0.5f))));
        context->SetVertexData(scratch.vertices.data(), quads * 4 * CSystemFont::kVertexStride,
                               CSystemFont::kVertexStride, 0);
        context->DrawIndexedData(scratch.indices.data(), quads * 6);
        context->SetSamplerState(0, sampler_state::kMinLod, previousMinLod);
        if (style.clipOn != 0) context->ResetScissor();
        context->PopRenderState();
    }

    // The icons go to the extra glyph sets in order until each is drawn.
    if (layout.iconCount > 0) {
        // Icon entries are relative to the text, so its position is added before they are handed
        // on; for world-space text that position is 0 and the transform does the work. This part
        // also runs for a text consisting of icons alone.
        for (uint32_t i = 0; i < layout.iconCount; ++i) {
            FONT_ICON_ENTRY& icon = layout.icons[i];
            icon.x += static_cast<int32_t>(px + 0.0f);
            icon.y += static_cast<int32_t>(py + 0.0f);
            icon.worldSpace = world ? 1 : 0;
        }
        t_worldIconClip = world ? &clipFromText : nullptr;
        DrawGaijiIconsWith(font->GetGaijiTable(), context, layout.icons, layout.iconCount);
        // The pointer refers to a local matrix, so it must be cleared before this function
        // returns.
        t_worldIconClip = nullptr;
    }
}

void SetFontDrawObserver(FontDrawObserver observer) {
    font_layout_detail::g_fontDrawObserver.store(observer, std::memory_order_release);
}

// ---- Extra glyph sets ----

void CSystemGaiji::SetTexture(CResTexture* texture) {
    DropHeldTexture(m_texture);
    m_texture = texture;
    // The set holds a reference of its own on the texture. Null leaves the set without one, and
    // DrawIcons then draws nothing.
    if (m_texture != nullptr) m_texture->AddRef();
}

// Draws those entries whose name this set's texture knows and marks them as done. Entries it does
// not know stay untouched, so a further set can be offered the same array. The result is the
// number taken, which is counted even without a context.
uint32_t CSystemGaiji::DrawIcons(CDrawContext* context, FONT_ICON_ENTRY* entries, uint32_t count) {
    if (m_enabled == 0 || m_texture == nullptr || entries == nullptr) return 0;
    FontScratch& scratch = FontScratchOf(context);
    std::vector<GaijiSprite>& sprites = scratch.gaijiSprites;
    sprites.clear();
    for (uint32_t i = 0; i < count; ++i) {
        FONT_ICON_ENTRY& entry = entries[i];
        if (entry.nameHash == 0) continue;
        const uint32_t index = m_texture->FindTextureIndex(entry.nameHash);
        TexUvRect uv{};
        const CTextureView* view = m_texture->GetTextureAndUv(index, &uv);
        if (view == nullptr) continue;
        GaijiSprite sprite{};
        sprite.texture = view;
        sprite.x = static_cast<float>(entry.x);
        sprite.y = static_cast<float>(entry.y) - static_cast<float>(entry.height) / 2.0f;
        sprite.width = static_cast<float>(entry.width);
        sprite.height = static_cast<float>(entry.height);
        for (int c = 0; c < 4; ++c) sprite.colour[c] = entry.colour[c];
        sprite.depth = entry.depth;
        sprite.left = uv.u;
        sprite.right = uv.u + uv.width;
        sprite.top = uv.v;
        sprite.bottom = uv.v + uv.height;
        sprite.anchor = entry.screenAnchor;
        sprite.fitMode = entry.fitMode;
        sprite.worldSpace = entry.worldSpace;
        sprites.push_back(sprite);
        // A hash of 0 marks the entry as taken, so the next set skips it instead of drawing the
        // icon twice.
        entry.nameHash = 0;
    }
    const auto built = static_cast<uint32_t>(sprites.size());
    if (context == nullptr) return built;
    size_t start = 0;
    while (start < sprites.size()) {
        // Gather the group of the first ungrouped sprite's texture right behind it, in order.
        size_t end = start + 1;
        // Swapping needs no second array: for textures A B A C A the steps give A A B C A and then
        // A A A C B. The group keeps its order, while the remaining sprites may change places.
        for (size_t j = start + 1; j < sprites.size(); ++j) {
            if (sprites[j].texture != sprites[start].texture) continue;
            if (j != end) std::swap(sprites[j], sprites[end]);
            ++end;
        }
        const GaijiSprite& first = sprites[start];
        // Scale, fit mode and technique come from the first sprite and serve the whole group, so
        // icons passed in one call should agree on them. The entries of one text do, since
        // LayoutString fills them from a single style.
        float sx = first.depth, sy = -first.depth;
        bool hasScreen = false;
        float aspect = 1.0f;
        if (first.worldSpace == 0) {
            const ScreenLayoutTarget target = GetScreenLayoutTarget(context->GetRenderTarget());
            const float w = static_cast<float>(target.referenceWidth != 0 ? target.referenceWidth : target.width);
            const float h = static_cast<float>(target.referenceHeight != 0 ? target.referenceHeight : target.height);
            const ScreenFit fit = CalcScreenFit(target, static_cast<uint8_t>(first.anchor),
                                                static_cast<uint8_t>(first.fitMode));
            sx = w > 0.0f ? 2.0f / (w * fit.scaleX) : 0.0f;
            sy = h > 0.0f ? -2.0f / (h * fit.scaleY) : 0.0f;
            hasScreen = w > 0.0f && h > 0.0f;
            aspect = CalcScreenAspect(target);
        }
        const uint32_t n = static_cast<uint32_t>(end - start);
        // Four vertices for each sprite and two for each join: one sprite needs 4, three need 16.
        // The number must match exactly what the loop below writes, ten floats per vertex.
        const uint32_t vertexCount = 6 * n - 2;
        scratch.gaijiVertices.assign(size_t{vertexCount} * 10, 0.0f);
        float* v = scratch.gaijiVertices.data();
        // World-space icons of a text being drawn go through that text's transform, as its
        // glyphs do; offered by another caller they keep the plain pixel-to-world mapping.
        const TMatrix44* worldClip = first.worldSpace != 0 ? t_worldIconClip : nullptr;
        const auto put = [&](const GaijiSprite& s, float x, float y, float u, float tv) {
            if (worldClip != nullptr) {
                const float local[4] = {x * sx, y * sy, 0.0f, 1.0f};
                for (int r = 0; r < 4; ++r) {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k) sum += worldClip->m[r][k] * local[k];
                    *v++ = sum;
                }
            } else {
                // Each sprite's own anchor places its edge terms (world-space sprites have none).
                float gx = 0.0f, gy = 0.0f;
                if (hasScreen) CalcAlignSquares(&gx, &gy, aspect, static_cast<uint8_t>(s.anchor));
                *v++ = x * sx - 1.0f - gx;
                *v++ = 1.0f + gy + y * sy;
                *v++ = 0.0f;
                *v++ = 1.0f;
            }
            for (float c : s.colour) *v++ = c;
            *v++ = u;
            *v++ = tv;
        };
        for (size_t k = start; k < end; ++k) {
            const GaijiSprite& s = sprites[k];
            const float x0 = s.x, x1 = s.x + s.width, yt = s.y, yb = s.y + s.height;
            // Repeating the last corner of one sprite and the first of the next gives triangles
            // without area, so a single strip can hold separate rectangles with nothing visible
            // between them.
            if (k > start) put(s, x0, yb, s.left, s.bottom);  // repeats the first of this sprite
            put(s, x0, yb, s.left, s.bottom);
            put(s, x1, yb, s.right, s.bottom);
            put(s, x0, yt, s.left, s.top);
            put(s, x1, yt, s.right, s.top);
            if (k + 1 < end) put(s, x1, yt, s.right, s.top);  // repeats the last of this sprite
        }
        // The set's "2d" or "3d" technique (found when the set was made; else the one selected).
        if ((first.worldSpace != 0 ? m_technique3d : m_technique2d) != 0)
            context->SetTechnique(first.worldSpace != 0 ? "3d"_h : "2d"_h, 1);
        context->SetTexture(CDrawContext::kStagePixel, 0, first.texture,
                            first.texture != nullptr ? first.texture->m_pTexture : nullptr);
        context->SetVertexData(scratch.gaijiVertices.data(), vertexCount * kVertexStride, kVertexStride, 0);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, vertexCount);
        start = end;
    }
    return built;
}

}  // namespace varo
