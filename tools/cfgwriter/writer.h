// cfgw::Writer builds binary configuration images (.cfg.bin) from records: a tag and its typed
// values. It makes every test fixture and the sample data, so it also has knobs that break its
// own output in the ways a reader must survive. Strings are pooled into the string table in
// first-use order; "" is written as 0xFFFFFFFF, never as an offset.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfgw {

class Writer;

// One value as written: its 2-bit type code and 32-bit word, or a string resolved at Build.
struct ValueRecord {
    enum class Kind : uint8_t { kWord, kString, kHash };
    Kind kind = Kind::kWord;
    uint8_t code = 1;
    uint32_t word = 0;
    std::string text;  // kString: the string; kHash: the hashed name (word holds the hash)
};

class EntryBuilder {
public:
    EntryBuilder& Int(int32_t value);
    EntryBuilder& Float(float value);
    EntryBuilder& Str(std::string_view text);  // code 0, string table
    EntryBuilder& Hash(std::string_view name);  // code 1, the name hash of name
    EntryBuilder& Raw(uint8_t code, uint32_t word);  // anything, unchecked (bad offsets, code 3)
    // Writes n as the entry's value count byte whatever values follow (a lying count).
    EntryBuilder& CountByte(uint8_t n);

    const std::string& Name() const { return m_name; }
    uint32_t TagHash() const { return m_tag; }
    const std::vector<ValueRecord>& Values() const { return m_values; }

private:
    friend class Writer;
    std::string m_name;  // empty when the entry was given by hash
    uint32_t m_tag = 0;
    std::vector<ValueRecord> m_values;  // at most 255; further values are dropped
    std::optional<uint8_t> m_countByte;
};

// Ways to break the image. Zero-initialised knobs leave it sound.
struct Knobs {
    std::optional<uint32_t> entryCount;  // header word 0 (e.g. past the data)
    std::optional<uint32_t> stringTableOffset;  // header word 1
    std::optional<uint32_t> stringTableSize;  // header word 2 (a wrong main-section size)
    std::optional<uint32_t> headerWord3;
    std::optional<uint32_t> secondSectionSize;  // the second section's size word
    int64_t stringOffsetBias = 0;  // added to every string offset written
    // The string table loses its last zero and is filled with 'x' up to the end of the main
    // section, so the last string runs to the end of the image.
    bool unterminatedStrings = false;
    std::optional<size_t> truncateAt;  // the image is cut to this many bytes
    std::vector<uint8_t> trailing;  // bytes appended after everything
};

class Writer {
public:
    EntryBuilder& Entry(std::string_view tag);
    EntryBuilder& Entry(uint32_t tagHash);
    // A record of the optional second section (keyed strings); any key makes the section.
    Writer& Key(uint32_t key, std::string_view text);
    Writer& Footer(bool on = true);

    size_t EntryCount() const { return m_entries.size(); }
    const std::deque<EntryBuilder>& Entries() const { return m_entries; }

    std::vector<uint8_t> Build(const Knobs& knobs = {}) const;
    // The text form of the entries, for text/binary round trips. Empty when an entry has no
    // name or a value has no text form (raw string offsets, NaN or infinite floats).
    std::optional<std::string> BuildText() const;

private:
    std::deque<EntryBuilder> m_entries;  // a deque keeps builders in place while more are added
    std::vector<std::pair<uint32_t, std::string>> m_keys;
    bool m_footer = false;
};

// A statement error of the text form.
struct TextError {
    uint32_t line;
    uint32_t column;
    std::string message;
};

// Parses the text form (UTF-8) into writer entries. False, with every error listed, when a
// statement is bad or the input is not text.
bool CompileText(std::string_view text, Writer* out, std::vector<TextError>* errors);

// Text form straight to a binary image; empty on error.
std::vector<uint8_t> CompileTextToImage(std::string_view text, std::vector<TextError>* errors);

}  // namespace cfgw
