// The sequence text compiler: statements to functions, targets, instructions and constants, then
// the "XQ32" image: a 32-byte header, the function table, the jump targets, the instructions, the
// constants and the string area (names and string constants, data offsets counted from its
// start, which lies on a 16-byte boundary). Table offsets count 4-byte units.
#include "tools/seqwriter/seq_writer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_program.h"
#include "engine/foundation/seq/seq_value.h"
#include "engine/script/res_script_kinds.h"

namespace seqw {
namespace {

using varo::ExprValue;

// Turns sequence text into a file image in two phases that share one Compiler object.
// CompileSequenceText feeds each line to Line, which splits it into words and appends to the
// growing lists of functions, instructions, constants and strings; a bad line records an error and
// reading goes on. Finish then checks how the text ended, and Build runs only if nothing failed.
// Build comes last because it reorders the functions, adds their names to the string area and
// relies on the count limits that Line has enforced.
struct BuiltinName {
    const char* name;
    int16_t number;
};
constexpr BuiltinName kBuiltins[] = {
    {"wait", 10}, {"return", 11},   {"end", 12},       {"call", 20},   {"jumpif", 30},
    {"jump", 31}, {"jumptrue", 32}, {"jumpfalse", 33}, {"assign", 100},
};

// One function as read so far. Its targets hold indexes into the whole program's instruction list,
// not offsets from the function's start, and are hashed and sorted only in Build.
struct Function {
    varo::SequenceFunction record{};
    std::string name;
    std::vector<std::pair<std::string, uint16_t>> targets;  // name, instruction
    uint32_t line = 0;
};

// Holds the state carried from line to line. While m_open is true, the last entry of m_functions
// is the function being filled. All functions share one instruction list and one constant list and
// refer to them by index.
class Compiler {
public:
    explicit Compiler(std::vector<SeqError>* errors) : m_errors(errors) {}

    bool Line(uint32_t number, std::string_view text);
    bool Finish();
    std::vector<uint8_t> Build();

private:
    // Returns false so that a caller can report and leave in one statement. The message takes its
    // line from m_line, which must be set first; with a null error list the text is dropped but
    // the failure still counts.
    bool Fail(const std::string& message) {
        if (m_errors != nullptr) m_errors->push_back({m_line, message});
        return false;
    }
    bool Tokens(std::string_view text, std::vector<std::string>* out, std::vector<bool>* quoted);
    bool Slot(const std::string& word, int32_t* out) const;
    bool Operand(const std::string& word, bool quoted, ExprValue* out);
    uint32_t AddString(const std::string& text);
    bool Number(const std::string& word, int64_t lo, int64_t hi, int64_t* out) const;

    std::vector<SeqError>* m_errors;
    uint32_t m_line = 0;
    std::vector<Function> m_functions;
    bool m_open = false;
    std::vector<varo::SequenceInstruction> m_instructions;
    std::vector<ExprValue> m_constants;
    // Zero-terminated strings back to back; m_stringOffsets finds the start of a text already
    // stored.
    std::string m_strings;
    std::map<std::string, uint32_t> m_stringOffsets;
    uint16_t m_valueCount = 0;
    bool m_valuesGiven = false;
};

// Accepts a word only if all of it is an integer in lo..hi, and leaves *out alone otherwise. Base
// 0 lets strtoll take the 0x prefix, so "0x1F" gives 31.
bool Compiler::Number(const std::string& word, int64_t lo, int64_t hi, int64_t* out) const {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    // errno catches values too large for long long, and the check on *end rejects trailing
    // characters, as in "12x".
    if (errno != 0 || end == word.c_str() || *end != '\0' || value < lo || value > hi) return false;
    *out = value;
    return true;
}

// Splits a line into words and notes for each whether it was quoted, so that Line can tell the
// string "end" from the statement end. Both vectors grow together and keep the same length.
// Carriage returns count as blanks, so CRLF text works.
bool Compiler::Tokens(std::string_view text, std::vector<std::string>* out, std::vector<bool>* quoted) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only '#' with a blank after it, or at the end of the text, starts a comment here;
        // "#door" as an operand must survive as a name hash.
        if (c == '#' && (i + 1 >= text.size() || text[i + 1] == ' ' || text[i + 1] == '\t')) break;
        if (c == '#' && out->empty()) break;  // a comment line
        if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    word += d;
                    continue;
                }
                // A backslash as the last character leaves `closed` false, so it is reported as a
                // missing quote.
                if (i >= text.size()) break;
                const char e = text[i++];
                if (e == 'n') word += '\n';
                else if (e == 't') word += '\t';
                else if (e == '"' || e == '\\') word += e;
                else return Fail(std::string("unknown escape \\") + e);
            }
            if (!closed) return Fail("a string without its closing quote");
            out->push_back(word);
            quoted->push_back(true);
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
        out->emplace_back(text.substr(i, end - i));
        quoted->push_back(false);
        i = end;
    }
    return true;
}

// Maps a slot word to the engine's variable number by adding the index to the base of its kind:
// "l3" gives kLocalBase + 3. The index is limited to 0..999.
bool Compiler::Slot(const std::string& word, int32_t* out) const {
    if (word == "result") {
        *out = varo::ExprContext::kResultVariable;
        return true;
    }
    if (word.size() < 2) return false;
    int64_t n = 0;
    // strtoll would also take a sign or leading space; the digit test keeps words such as "t+5"
    // from passing as slots.
    if (!Number(word.substr(1), 0, 999, &n) || !std::isdigit(static_cast<unsigned char>(word[1]))) return false;
    switch (word[0]) {
        case 't': *out = varo::ExprContext::kTemporaryBase + static_cast<int32_t>(n); return true;
        case 'l': *out = varo::ExprContext::kLocalBase + static_cast<int32_t>(n); return true;
        case 'a': *out = varo::ExprContext::kArgumentBase + static_cast<int32_t>(n); return true;
        case 'p': *out = varo::ExprContext::kProgramBase + static_cast<int32_t>(n); return true;
        case 'v':
            // Object values have no base, so v<n> is variable n itself; from kResultVariable on it
            // would no longer denote an object value.
            if (n >= varo::ExprContext::kResultVariable) return false;
            *out = static_cast<int32_t>(n);
            return true;
        default: return false;
    }
}

// Returns the offset of the text in the string area, storing each distinct text once. With an
// empty area, "ab" gets offset 0 and takes three bytes with its terminator, so the next new text
// gets 3.
uint32_t Compiler::AddString(const std::string& text) {
    const auto found = m_stringOffsets.find(text);
    if (found != m_stringOffsets.end()) return found->second;
    const uint32_t offset = static_cast<uint32_t>(m_strings.size());
    m_strings += text;
    m_strings += '\0';
    m_stringOffsets.emplace(text, offset);
    return offset;
}

// Tries the operand forms in turn: string, name hash, slot, unsigned, signed, float. The first
// match wins, and a word that fits none is reported.
bool Compiler::Operand(const std::string& word, bool quoted, ExprValue* out) {
    *out = ExprValue{};
    if (quoted) {
        // The value holds an offset into the string area, not a pointer; the flag marks it as
        // such.
        out->m_kind = varo::kExprString | varo::kExprDataOffset;
        out->m_data.u = AddString(word);
        return true;
    }
    if (word.size() > 1 && word[0] == '#') {
        out->SetUnsigned(varo::CalcNameHash(word.c_str() + 1));
        return true;
    }
    int32_t slot = 0;
    if (Slot(word, &slot)) {
        out->SetReference(slot);
        return true;
    }
    int64_t n = 0;
    // "7u" is read without its suffix. The lower bound of 0 turns away "-1u", which then fails the
    // other forms too.
    if (word.size() > 1 && (word.back() == 'u' || word.back() == 'U') &&
        Number(word.substr(0, word.size() - 1), 0, std::numeric_limits<uint32_t>::max(), &n)) {
        out->SetUnsigned(static_cast<uint32_t>(n));
        return true;
    }
    if (Number(word, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &n)) {
        out->SetInt(static_cast<int32_t>(n));
        return true;
    }
    // The character filter keeps out words strtof would accept by itself, such as "inf" and "nan".
    // "1e3" gets here because the integer parse stops at 'e', and becomes 1000.
    if (word.find_first_of(".eE") != std::string::npos && word.find_first_not_of("0123456789+-.eE") == std::string::npos) {
        char* end = nullptr;
        errno = 0;
        const float f = std::strtof(word.c_str(), &end);
        if (errno == 0 && end != word.c_str() && *end == '\0') {
            out->SetFloat(f);
            return true;
        }
    }
    return Fail("'" + word + "' is no operand (number, \"string\", #name or slot)");
}

// Handles one statement and appends its results. Blank and comment lines succeed without effect.
// After a failure the tables may hold part of the line, which does no harm because the caller then
// never calls Build.
bool Compiler::Line(uint32_t number, std::string_view text) {
    m_line = number;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!Tokens(text, &words, &quoted)) return false;
    if (words.empty()) return true;
    const std::string& first = words[0];
    if (!quoted[0] && first == "values") {
        int64_t n = 0;
        if (m_valuesGiven || !m_functions.empty()) return Fail("'values' comes once, before any function");
        if (words.size() != 2 || !Number(words[1], 0, 0x7FFF, &n)) return Fail("'values' takes a count 0..32767");
        m_valueCount = static_cast<uint16_t>(n);
        m_valuesGiven = true;
        return true;
    }
    if (!quoted[0] && first == "function") {
        if (m_open) return Fail("a function inside function '" + m_functions.back().name + "'");
        if (words.size() < 2 || quoted[1] || words[1].empty()) return Fail("a function needs a name");
        Function f;
        f.name = words[1];
        f.line = number;
        f.record.key = varo::CalcNameHash(f.name.c_str());
        f.record.start = static_cast<uint16_t>(m_instructions.size());
        // One temporary by default, because an instruction without a destination writes to t0.
        f.record.temporaryCount = 1;
        // Options come as name and count pairs, so a name without a count fails as well.
        for (size_t i = 2; i < words.size(); i += 2) {
            int64_t n = 0;
            if (i + 1 >= words.size() || !Number(words[i + 1], 0, 999, &n))
                return Fail("'" + words[i] + "' takes a count 0..999");
            if (words[i] == "temporaries") f.record.temporaryCount = static_cast<uint16_t>(n);
            else if (words[i] == "locals") f.record.localCount = static_cast<uint16_t>(n);
            else if (words[i] == "arguments") f.record.argumentCount = static_cast<uint16_t>(n);
            else return Fail("unknown function option '" + words[i] + "'");
        }
        for (const Function& other : m_functions) {
            // Compares hashes rather than names, so two different names with the same hash are
            // refused too; each key in the sorted table is unique.
            if (other.record.key == f.record.key) return Fail("function '" + f.name + "' given twice");
        }
        m_functions.push_back(f);
        m_open = true;
        return true;
    }
    if (!m_open) return Fail("'" + first + "' outside a function");
    Function& function = m_functions.back();
    // Only a lone "end" closes the function. With operands, or after "SLOT =", the word goes on to
    // be read as the built-in command.
    if (!quoted[0] && first == "end" && words.size() == 1) {
        // The end index is one past the last instruction: a function that starts at 3 and has two
        // instructions ends at 5.
        function.record.end = static_cast<uint16_t>(m_instructions.size());
        m_open = false;
        return true;
    }
    if (!quoted[0] && first.size() > 1 && first[0] == ':') {
        if (words.size() != 1) return Fail("a target stands alone on its line");
        for (const auto& target : function.targets) {
            if (target.first == first.substr(1)) return Fail("target '" + target.first + "' given twice");
        }
        // A target before the function's "end" line gets the index one past its last instruction.
        function.targets.emplace_back(first.substr(1), static_cast<uint16_t>(m_instructions.size()));
        return true;
    }
    // An instruction.
    size_t at = 0;
    int32_t destination = varo::ExprContext::kTemporaryBase;
    if (words.size() >= 2 && !quoted[1] && words[1] == "=") {
        if (quoted[0] || !Slot(words[0], &destination)) return Fail("'" + words[0] + "' is no slot");
        at = 2;
    } else if (function.record.temporaryCount == 0) {
        return Fail("an instruction without a slot in a function without temporaries");
    }
    if (at >= words.size() || quoted[at]) return Fail("an instruction needs a command");
    int64_t command = -1;
    for (const BuiltinName& builtin : kBuiltins) {
        if (words[at] == builtin.name) command = builtin.number;
    }
    // -1 marks that no built-in name matched; only then is the word read as a number.
    if (command < 0 && !Number(words[at], 0, 0x7FFF, &command))
        return Fail("'" + words[at] + "' is no command (a number 0..32767 or a built-in name)");
    const size_t operandCount = words.size() - at - 1;
    // The count is stored in eight bits.
    if (operandCount > 255) return Fail("more than 255 operands");
    varo::SequenceInstruction instruction{};
    // Taken before the operands are appended, so they lie together from here on: with 10 constants
    // present, three operands fill 10..12.
    instruction.firstOperand = static_cast<uint16_t>(m_constants.size());
    instruction.operandCount = static_cast<uint8_t>(operandCount);
    instruction.destination = static_cast<int16_t>(destination);
    instruction.command = static_cast<int16_t>(command);
    for (size_t i = at + 1; i < words.size(); ++i) {
        ExprValue value;
        if (!Operand(words[i], quoted[i], &value)) return false;
        m_constants.push_back(value);
    }
    // Indexes and counts are 16-bit in the file. The instruction test runs before the push and the
    // constant test after it, so both lists can reach 65535 entries.
    if (m_constants.size() > 0xFFFF || m_instructions.size() >= 0xFFFF) return Fail("the program is too large");
    m_instructions.push_back(instruction);
    return true;
}

bool Compiler::Finish() {
    if (m_open) {
        // Points the message at the line that opened the function instead of the last line of the
        // text.
        m_line = m_functions.back().line;
        return Fail("function '" + m_functions.back().name + "' has no 'end'");
    }
    if (m_functions.empty()) return Fail("no function");
    return true;
}

// Lays out the image from the finished lists. Sorting functions does not disturb their start and
// end, which are indexes into an instruction list that keeps its order.
std::vector<uint8_t> Compiler::Build() {
    std::vector<varo::SequenceFunction> functions;
    std::vector<varo::SequenceLabel> labels;
    std::stable_sort(m_functions.begin(), m_functions.end(),
                     [](const Function& a, const Function& b) { return a.record.key < b.record.key; });
    for (Function& f : m_functions) {
        // Names must be added before the string area is copied into the image below.
        f.record.name = AddString(f.name);
        std::vector<varo::SequenceLabel> own;
        for (const auto& target : f.targets) {
            varo::SequenceLabel label{};
            label.name = AddString(target.first);
            label.key = varo::CalcNameHash(target.first.c_str());
            label.target = target.second;
            own.push_back(label);
        }
        std::stable_sort(own.begin(), own.end(),
                         [](const varo::SequenceLabel& a, const varo::SequenceLabel& b) { return a.key < b.key; });
        // Each function's targets form one run in the shared table: after runs of 2 and 3 targets,
        // the next starts at 5.
        f.record.firstLabel = static_cast<uint16_t>(labels.size());
        f.record.labelCount = static_cast<uint16_t>(own.size());
        labels.insert(labels.end(), own.begin(), own.end());
        functions.push_back(f.record);
    }
    // Reserves the header's room with zeros; it is filled once the offsets are known.
    std::vector<uint8_t> image(sizeof(varo::SequenceFileHeader), 0);
    // Pads to the alignment, copies the bytes and returns the start in 4-byte units. The first
    // table follows the 32-byte header directly, so its offset is 8. Aligning to 16 keeps the
    // division exact.
    auto append = [&image](const void* bytes, size_t size, size_t align) {
        while (image.size() % align != 0) image.push_back(0);
        const size_t at = image.size();
        image.resize(at + size);
        if (size != 0) std::memcpy(image.data() + at, bytes, size);
        return at / 4;
    };
    varo::SequenceFileHeader header{};
    std::memcpy(header.magic, "XQ32", 4);
    const size_t labelOffset = append(functions.data(), functions.size() * sizeof(varo::SequenceFunction), 16);
    const size_t jumpOffset = append(labels.data(), labels.size() * sizeof(varo::SequenceLabel), 16);
    const size_t commandOffset =
        append(m_instructions.data(), m_instructions.size() * sizeof(varo::SequenceInstruction), 16);
    const size_t constantOffset = append(m_constants.data(), m_constants.size() * sizeof(ExprValue), 16);
    const size_t stringOffset = append(m_strings.data(), m_strings.size(), 16);
    // The strings come last and have the largest offset, so testing it covers the other tables.
    // The 16-bit casts made earlier for targets are also covered, since a table that is too long
    // is dropped here.
    if (stringOffset > 0xFFFF || functions.size() > 0xFFFF || labels.size() > 0xFFFF) {
        m_line = 0;
        Fail("the program is too large for the file's 16-bit offsets");
        return {};
    }
    // The header's label fields describe the function table, and its jump fields the targets.
    header.labelCount = static_cast<uint16_t>(functions.size());
    header.labelOffset = static_cast<uint16_t>(labelOffset);
    header.jumpCount = static_cast<uint16_t>(labels.size());
    header.jumpOffset = static_cast<uint16_t>(jumpOffset);
    header.commandCount = static_cast<uint16_t>(m_instructions.size());
    header.commandOffset = static_cast<uint16_t>(commandOffset);
    header.constantCount = static_cast<uint16_t>(m_constants.size());
    header.constantOffset = static_cast<uint16_t>(constantOffset);
    header.valueCount = m_valueCount;
    header.stringOffset = static_cast<uint16_t>(stringOffset);
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

}  // namespace

// Keeps going after a bad line so that one run reports as many problems as possible. A successful
// image is never empty, as it has at least the header, so callers can test for emptiness.
std::vector<uint8_t> CompileSequenceText(std::string_view text, std::vector<SeqError>* errors) {
    if (errors != nullptr) errors->clear();
    Compiler compiler(errors);
    bool ok = true;
    uint32_t number = 0;
    size_t start = 0;
    // `<=` lets empty text count as one blank line. For "a\nb" the starts are 0 and 2, then 4 ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        if (!compiler.Line(number, text.substr(start, end - start))) ok = false;
        start = end + 1;
    }
    if (!compiler.Finish()) ok = false;
    if (!ok) return {};
    return compiler.Build();
}

}  // namespace seqw
