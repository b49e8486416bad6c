// cfgw::Writer: lays out header, entries, string table, padding, second section and footer, then
// applies the corruption knobs to the finished bytes.
#include "tools/cfgwriter/writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/config/cfg_format.h"
#include "engine/foundation/hash.h"

namespace cfgw {

namespace {

// Collects entries and keys through chained calls, then renders them as a binary image or as
// source text. Values are held as records of kind, type code, word and text; the text is kept
// because the binary form needs it for the string table and the text form for quoting. Build lays
// the file out front to back, with the knobs replacing single fields or bytes, while BuildText
// gives up on entries it has no notation for. Both are const, so one writer can serve several
// builds.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    varo::StoreLe32(out.data() + at, v);
}

void PadTo(std::vector<uint8_t>& out, size_t multiple, uint8_t fill = 0) {
    while (out.size() % multiple != 0) out.push_back(fill);
}

}  // namespace

EntryBuilder& EntryBuilder::Int(int32_t value) {
    return Raw(varo::kCfgInt, static_cast<uint32_t>(value));
}

EntryBuilder& EntryBuilder::Float(float value) {
    return Raw(varo::kCfgFloat, std::bit_cast<uint32_t>(value));
}

EntryBuilder& EntryBuilder::Str(std::string_view text) {
    // A value past the limit is dropped without notice, here and in Hash and Raw.
    if (m_values.size() < varo::kCfgMaxValues) {
        m_values.push_back({ValueRecord::Kind::kString, varo::kCfgString, 0, std::string(text)});
    }
    return *this;
}

EntryBuilder& EntryBuilder::Hash(std::string_view name) {
    if (m_values.size() < varo::kCfgMaxValues) {
        // The binary form gets a plain integer word; the name stays so that BuildText can write it
        // inside CRC32().
        m_values.push_back(
            {ValueRecord::Kind::kHash, varo::kCfgInt, varo::HashName(name).value, std::string(name)});
    }
    return *this;
}

EntryBuilder& EntryBuilder::Raw(uint8_t code, uint32_t word) {
    if (m_values.size() < varo::kCfgMaxValues) {
        // Two bits remain of the code, to fit its slot in the type bytes: 5 becomes 1. The word
        // goes out as given, even with the string code, since the kind is kWord.
        m_values.push_back({ValueRecord::Kind::kWord, static_cast<uint8_t>(code & 3u), word, {}});
    }
    return *this;
}

// Replaces the count byte alone; the type bytes and values still follow the real number.
EntryBuilder& EntryBuilder::CountByte(uint8_t n) {
    m_countByte = n;
    return *this;
}

EntryBuilder& Writer::Entry(std::string_view tag) {
    EntryBuilder& e = m_entries.emplace_back();
    e.m_name = std::string(tag);
    e.m_tag = varo::HashName(tag).value;
    return e;
}

EntryBuilder& Writer::Entry(uint32_t tagHash) {
    EntryBuilder& e = m_entries.emplace_back();
    e.m_tag = tagHash;
    return e;
}

Writer& Writer::Key(uint32_t key, std::string_view text) {
    m_keys.emplace_back(key, std::string(text));
    return *this;
}

Writer& Writer::Footer(bool on) {
    m_footer = on;
    return *this;
}

std::vector<uint8_t> Writer::Build(const Knobs& knobs) const {
    // String table: first-use order, each string once.
    std::vector<uint8_t> strings;
    std::map<std::string, uint32_t> offsets;
    auto stringOffset = [&](const std::string& s) -> uint32_t {
        // An empty string takes no room in the table and gets a marker instead. Others are stored
        // once: ab, c, ab give 0, 3, 0.
        if (s.empty()) return varo::kCfgEmptyString;
        auto it = offsets.find(s);
        if (it != offsets.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(strings.size());
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back(0);
        offsets.emplace(s, at);
        return at;
    };

    std::vector<uint8_t> out(varo::kCfgHeaderSize, 0);
    for (const EntryBuilder& e : m_entries) {
        const size_t start = out.size();
        const uint32_t n = static_cast<uint32_t>(e.m_values.size());
        PutWord(out, e.m_tag);
        out.push_back(e.m_countByte ? *e.m_countByte : static_cast<uint8_t>(n));
        // Type codes go four to a byte, lowest bits first: codes 1 and 2 give 1 + 2 * 4 = 9. Five
        // values need 2 bytes, so tag, count and types take 7 bytes and are padded to 8 before the
        // value words.
        std::vector<uint8_t> types((n + 3) / 4, 0);
        for (uint32_t i = 0; i < n; ++i)
            types[i / 4] |= static_cast<uint8_t>(e.m_values[i].code << ((i % 4) * 2));
        out.insert(out.end(), types.begin(), types.end());
        while ((out.size() - start) % 4 != 0) out.push_back(0);
        for (const ValueRecord& v : e.m_values) {
            uint32_t word = v.word;
            if (v.kind == ValueRecord::Kind::kString) {
                word = stringOffset(v.text);
                // The marker is spared the bias, so an empty string stays empty.
                if (word != varo::kCfgEmptyString)
                    word = static_cast<uint32_t>(word + knobs.stringOffsetBias);
            }
            PutWord(out, word);
        }
    }
    const uint32_t tableOffset = static_cast<uint32_t>(out.size());
    // Removes the last terminator and fills up to a 16-byte boundary, so the padding below adds no
    // zero. With the table at 32 and 6 bytes of strings, 5 remain, 11 fillers follow and the
    // measured size is 16.
    if (knobs.unterminatedStrings && !strings.empty()) {
        strings.pop_back();
        while ((tableOffset + strings.size()) % 16 != 0) strings.push_back('x');
    }
    const uint32_t tableSize = static_cast<uint32_t>(strings.size());
    out.insert(out.end(), strings.begin(), strings.end());
    PadTo(out, 16);
    // The overrides change these header words and nothing else; the body stays as laid out.
    varo::StoreLe32(out.data() + 0, knobs.entryCount.value_or(static_cast<uint32_t>(m_entries.size())));
    varo::StoreLe32(out.data() + 4, knobs.stringTableOffset.value_or(tableOffset));
    varo::StoreLe32(out.data() + 8, knobs.stringTableSize.value_or(tableSize));
    varo::StoreLe32(out.data() + 12, knobs.headerWord3.value_or(0));

    if (!m_keys.empty()) {
        const size_t section = out.size();
        // Counts from the section start: four words, then 8 bytes per key, so 2 keys give 32. Text
        // offsets count from the area start, and repeated texts are stored again.
        const uint32_t areaOffset = static_cast<uint32_t>(16 + 8 * m_keys.size());
        std::vector<uint8_t> area;
        std::vector<uint8_t> records;
        for (const auto& [key, text] : m_keys) {
            PutWord(records, key);
            PutWord(records, static_cast<uint32_t>(area.size()));
            area.insert(area.end(), text.begin(), text.end());
            area.push_back(0);
        }
        const uint32_t areaSize = static_cast<uint32_t>(area.size());
        // Rounded up to agree with the padding loop below: 32 + 5 = 37 becomes 48.
        const uint32_t sectionSize =
            static_cast<uint32_t>(varo::CfgRoundUp16(uint64_t{areaOffset} + areaSize));
        PutWord(out, knobs.secondSectionSize.value_or(sectionSize));
        PutWord(out, static_cast<uint32_t>(m_keys.size()));
        PutWord(out, areaOffset);
        PutWord(out, areaSize);
        out.insert(out.end(), records.begin(), records.end());
        out.insert(out.end(), area.begin(), area.end());
        while ((out.size() - section) % 16 != 0) out.push_back(0);
    }
    if (m_footer) {
        PutWord(out, varo::kCfgFooterMark);
        out.push_back(varo::kCfgFooterByte);
        out.resize(out.size() + 11, 0);
    }
    out.insert(out.end(), knobs.trailing.begin(), knobs.trailing.end());
    // Cutting comes last so that it can reach any part, trailing bytes included; a limit at or
    // past the end changes nothing.
    if (knobs.truncateAt && *knobs.truncateAt < out.size()) out.resize(*knobs.truncateAt);
    return out;
}

namespace {

void AppendQuoted(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out.push_back(c);
        }
    }
    out.push_back('"');
}

bool AppendFloat(std::string& out, float f) {
    if (!std::isfinite(f)) return false;
    char buf[128];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // float, with no exponent.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), f, std::chars_format::fixed);
    if (r.ec != std::errc()) return false;
    std::string text(buf, r.ptr);
    // Keeps a whole number distinct from an integer: 2 becomes 2.0.
    if (text.find('.') == std::string::npos) text += ".0";
    out += text;
    return true;
}

}  // namespace

std::optional<std::string> Writer::BuildText() const {
    std::string out;
    for (const EntryBuilder& e : m_entries) {
        // The text form writes an entry by its name and has no way to override its count.
        if (e.m_name.empty() || e.m_countByte) return std::nullopt;
        out += e.m_name;
        for (size_t i = 0; i < e.m_values.size(); ++i) {
            const ValueRecord& v = e.m_values[i];
            out += i == 0 ? " " : ", ";
            switch (v.kind) {
                case ValueRecord::Kind::kString:
                    AppendQuoted(out, v.text);
                    break;
                case ValueRecord::Kind::kHash:
                    out += "CRC32(";
                    AppendQuoted(out, v.text);
                    out += ")";
                    break;
                case ValueRecord::Kind::kWord:
                    if (v.code == varo::kCfgInt) {
                        // Written as signed, so the word 0xFFFFFFFF becomes -1.
                        out += std::to_string(static_cast<int32_t>(v.word));
                    } else if (v.code == varo::kCfgFloat) {
                        if (!AppendFloat(out, std::bit_cast<float>(v.word))) return std::nullopt;
                    } else {
                        return std::nullopt;
                    }
                    break;
            }
        }
        out += ";\n";
    }
    return out;
}

}  // namespace cfgw
