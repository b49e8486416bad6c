// Message texts of the text tables under the message grammar, as the quest and item texts use it:
// a message with its value tags, conditional blocks, count rules and noun tags, a name given as a
// word entry of the noun table (its eight file forms and grammar flags) or as plain text, and the
// item name templates; the agreement text split into its lines. The input is a head of four bytes
// (capitalise and the tag's choice, the word's grammar flags, a 16-bit count) and then texts
// apart by NUL bytes: the message, the plain name, the word's eight forms, the epithet and the
// item name template; the capitalisation filter, the German and Russian case passes and UTF-8
// decoding take the message too. Tag names come from the game's code, never from a file, so the harness
// takes them from a fixed list. Every output stays terminated inside its buffer.
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/noun_grammar.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/menu/windows/menu_eula_view.h"

namespace fuzz_message_text {

namespace {

constexpr const char* kTags[] = {"NAME", "N", "ITEM", "CHARA"};
constexpr uint32_t kFieldCount = 12;  // message, plain name, eight forms, epithet, template

volatile uint32_t g_sink = 0;

// The output must be terminated inside `capacity` bytes; the bytes after it are never written.
void CheckOutput(const char* out, uint32_t capacity) {
    if (std::memchr(out, '\0', capacity) == nullptr) __builtin_trap();
    g_sink = g_sink + static_cast<uint8_t>(out[0]);
}

}  // namespace

VARO_FUZZ_TARGET(message_text) {
    varo::fuzz::SetUpEnvironment();
    if (size < 4) return 0;
    const uint8_t capitalise = data[0] & 0x3;
    const char* tag = kTags[(data[0] >> 2) & 0x3];
    const bool asWord = (data[0] & 0x10) != 0;
    const uint32_t count = static_cast<uint32_t>(data[2] | (data[3] << 8));

    // The texts as the tables hold them: each one terminated, absent ones null.
    std::vector<std::string> fields;
    const char* at = reinterpret_cast<const char*>(data + 4);
    const char* end = reinterpret_cast<const char*>(data + size);
    while (at < end && fields.size() < kFieldCount) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\0', static_cast<size_t>(end - at)));
        if (stop == nullptr) stop = end;
        fields.emplace_back(at, stop);
        at = stop + 1;
    }
    auto field = [&](uint32_t i) { return i < fields.size() ? fields[i].c_str() : nullptr; };
    const char* message = field(0);
    if (message == nullptr) return 0;

    varo::NounInfoRecord word{};
    for (uint32_t f = 0; f < varo::NounInfoRecord::kFileFormCount; ++f) word.forms[f] = field(2 + f);
    // The case forms reuse the file forms, so the German and Russian case tags meet real text.
    for (uint32_t f = varo::NounInfoRecord::kFileFormCount; f < varo::NounInfoRecord::kFormCount; ++f)
        word.forms[f] = field(2 + f % varo::NounInfoRecord::kFileFormCount);
    word.grammarFlags = data[1];
    word.derivedFlags = static_cast<uint8_t>(data[1] >> 5);
    const varo::NounInfoRecord* noun = asWord ? &word : nullptr;
    const char* plain = asWord ? nullptr : field(1);

    static char out[varo::kGrammarTextCapacity];
    // The quest texts' two passes: a count tag, then a name tag.
    varo::ExpandGrammarText(out, varo::kGrammarTextCapacity, message, tag, nullptr, nullptr, 0, nullptr, tag, count);
    CheckOutput(out, varo::kGrammarTextCapacity);
    varo::ExpandGrammarText(out, varo::kGrammarTextCapacity, message, tag, noun, plain, capitalise, tag, nullptr, 0);
    CheckOutput(out, varo::kGrammarTextCapacity);
    // A small buffer cuts the text at a whole character and nothing is written past it.
    std::memset(out, 0x5A, 64);
    varo::ExpandGrammarText(out, 17, message, tag, noun, plain, capitalise, tag, tag, count);
    CheckOutput(out, 17);
    for (size_t i = 17; i < 64; ++i)
        if (out[i] != 0x5A) __builtin_trap();

    varo::NAME_INFO info;
    varo::ExpandNounTag(out, varo::kGrammarTextCapacity, message, tag, noun, plain, capitalise, &info);
    CheckOutput(out, varo::kGrammarTextCapacity);
    g_sink = g_sink + (varo::EndsWithLetterS(message) ? 1u : 0u);

    // The font's capitalisation filter, the case tag passes (cases inside and outside their
    // tables) and a decoding loop that must always move on.
    varo::CapitaliseText(out, varo::kGrammarTextCapacity, message, "Cap", "/Cap");
    CheckOutput(out, varo::kGrammarTextCapacity);
    if (std::strlen(out) > std::strlen(message)) __builtin_trap();  // never longer than its input
    varo::CapitaliseText(out, 7, message, "Cap", "/Cap");
    CheckOutput(out, 7);
    const int32_t anyCase = static_cast<int32_t>(count % 9) - 1;
    varo::ApplyGermanTags(out, varo::kGrammarTextCapacity, message, anyCase, count % 3, data[1] % 3);
    CheckOutput(out, varo::kGrammarTextCapacity);
    varo::DeclineRussianNoun(out, 11, message, anyCase, (data[1] & 1) != 0);
    CheckOutput(out, 11);
    size_t steps = 0;
    for (const char* p = message; *p != '\0'; ++steps) {
        const char* before = p;
        varo::Utf8Decode(p);
        if (p == before || p > message + std::strlen(message)) __builtin_trap();
    }
    g_sink = g_sink + static_cast<uint32_t>(steps);

    // Value tags with the specifications the message gives them.
    varo::NAMED_VALUE values[5];
    values[0] = {"VALUE1", 6, varo::NAMED_VALUE::kDecimal, static_cast<int32_t>(count) - 100};
    values[1] = {"RATE", 4, varo::NAMED_VALUE::kFloat, 0, static_cast<float>(count) * 0.37f};
    values[2] = {"NAME", 4, varo::NAMED_VALUE::kString, 0, 0.0f, field(1)};
    values[3] = {"ID", 2, varo::NAMED_VALUE::kHex, static_cast<int32_t>(count * 7919u)};
    varo::ReplaceNamedValues(out, varo::kGrammarTextCapacity, message, values);
    CheckOutput(out, varo::kGrammarTextCapacity);
    varo::ReplaceNamedValues(out, 9, message, values);
    CheckOutput(out, 9);

    // A block of each kind the grammar passes use.
    const varo::BLOCK_TAG ifTag{{"MALE_", tag}}, endTag{{"MALE_", tag}}, elseTag{{"FEMALE_", tag}},
        elseifTag{{"NEUTRAL_", tag}};
    varo::ResolveConditionalBlock(out, varo::kGrammarTextCapacity, message, (count & 1) != 0, ifTag, endTag, elseTag,
                                  (count & 2) != 0, elseifTag);
    CheckOutput(out, varo::kGrammarTextCapacity);

    // Item names: the epithet, the other-name template and the singular form.
    varo::NounInfoRecord epithet{};
    epithet.forms[0] = field(10);
    uint8_t first = 0;
    static constexpr int32_t kModifierLanguages[] = {0, 1, 2, 3, 6, 7, 12};
    varo::NAME_CASE_INFO caseInfo;
    caseInfo.nounCase = static_cast<int32_t>(count % 9) - 1;
    caseInfo.article = static_cast<uint8_t>(count % 3);
    caseInfo.animate = data[1] & 1;
    varo::FormatModifierTextIn(kModifierLanguages[count % 7], noun, &epithet, out, 33, count, &caseInfo, &first);
    CheckOutput(out, 33);
    varo::ExpandItemOtherName(out, field(11) != nullptr ? field(11) : message, field(1), field(10));
    CheckOutput(out, varo::kItemOtherNameCapacity);
    varo::WriteSingularNounName(out, 33, field(1));
    CheckOutput(out, 33);
    varo::CopyWholeChars(out, 5, message);
    CheckOutput(out, 5);

    // The agreement text: counted, then split into as many lines, each inside the text.
    const uint32_t lines = vesk::SplitEulaLines(message, nullptr, 0);
    std::vector<vesk::EULA_LINE> split(lines);
    if (vesk::SplitEulaLines(message, split.data(), lines) != lines) __builtin_trap();
    const size_t length = std::strlen(message);
    for (const vesk::EULA_LINE& line : split)
        if (line.offset > length || line.length > length - line.offset) __builtin_trap();
    return 0;
}

}  // namespace fuzz_message_text
