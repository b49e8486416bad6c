#include "engine/foundation/text/text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

// A heap copy of exactly the text and its terminator, so that AddressSanitizer catches any read
// past the terminator.
std::unique_ptr<char[]> ExactText(const std::string& text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

TEST(FormatToBuffer, ResultAndTruncationAtCapacity) {
    char buffer[8];
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "1234567"), 7u);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%d%d", 1234, 5678), 8u);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(FormatToBuffer(buffer, 1, "%s", "x"), 1u);
    EXPECT_STREQ(buffer, "");

    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(FormatToBuffer(buffer, 0, "%s", "anything"), 0u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'z'));
}

TEST(FormatToBuffer, FixedArrayForms) {
    const std::string long300(300, 'q');
    char b255[255];
    std::memset(b255, 'z', sizeof b255);
    EXPECT_EQ(FormatString255(b255, "%s", long300.c_str()), 255u);
    EXPECT_EQ(std::strlen(b255), 254u);
    EXPECT_EQ(b255[254], '\0');

    char b256[256];
    EXPECT_EQ(FormatString256(b256, "%s", std::string(255, 'a').c_str()), 255u);
    EXPECT_EQ(FormatString256(b256, "%s", std::string(256, 'a').c_str()), 256u);
    EXPECT_EQ(std::strlen(b256), 255u);

    char b32[32];
    EXPECT_EQ(FormatString32(b32, "id %08X", 0xCBF43926u), 11u);
    EXPECT_STREQ(b32, "id CBF43926");
    EXPECT_EQ(FormatString32(b32, "%s", long300.c_str()), 32u);
    EXPECT_EQ(std::strlen(b32), 31u);

    char b64[64];
    EXPECT_EQ(FormatString64(b64, "%s/%s", "data", "map"), 8u);
    EXPECT_EQ(FormatString64(b64, "%s", long300.c_str()), 64u);
    EXPECT_EQ(std::strlen(b64), 63u);
}

TEST(Utf8Text, CharLengthCutAtTerminator) {
    struct Case {
        const char* text;
        uint32_t length;
    } const cases[] = {
        {"", 1},
        {"A", 1},
        {"\x80\x80", 1},  // continuation byte where a character should begin
        {"\xF8\x80\x80\x80", 1},  // 11111xxx
        {"\xC3\xA9", 2},
        {"\xE3\x81\x82", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xC3", 1},  // next byte is the terminator
        {"\xE3\x81", 2},  // 3-byte lead, one byte, terminator
        {"\xF0\x9F", 2},
        {"\xF0\x9F\x98", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto text = ExactText(c.text);
        EXPECT_EQ(GetUtf8CharLength(text.get()), c.length);
    }
}

TEST(Utf8Text, CharCodesAndLineFeeds) {
    struct Case {
        const char* text;
        uint32_t code;
        uint32_t length;
    } const cases[] = {
        {"", 0, 1},
        {"a", 'a', 1},
        {"\xE3\x81\x82", 0x00E38182u, 3},
        {"\xF0\x9F\x98\x80", 0xF09F9880u, 4},
        {"\n", 10, 1},
        {"\r", 10, 1},
        {"\r\n", 10, 2},
        {"\\n", 10, 2},
        {"\\t", '\\', 1},
        {"\xE3\x81", 0xE381u, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto text = ExactText(c.text);
        uint32_t length = 99;
        EXPECT_EQ(GetTextCharCode(text.get(), &length), c.code);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Utf8Text, FindCharLimitAndStepping) {
    const auto abcd = ExactText("abcd");
    EXPECT_EQ(FindCharInText(abcd.get(), 'c', 3), abcd.get() + 2);
    EXPECT_EQ(FindCharInText(abcd.get(), 'd', 3), nullptr);
    EXPECT_EQ(FindCharInText(abcd.get(), 'd', 0), abcd.get() + 3);
    EXPECT_EQ(FindCharInText(abcd.get(), 'x', 0), nullptr);
    EXPECT_EQ(FindCharInText(abcd.get(), 0, 0), nullptr);

    // The escape and CR LF are stepped over one byte at a time.
    const auto escaped = ExactText("a\\nb");
    EXPECT_EQ(FindCharInText(escaped.get(), 10, 0), escaped.get() + 1);
    EXPECT_EQ(FindCharInText(escaped.get(), 'n', 0), escaped.get() + 2);
    const auto crlf = ExactText("a\r\nb");
    EXPECT_EQ(FindCharInText(crlf.get(), 10, 0), crlf.get() + 1);

    const auto wide = ExactText("x\xE3\x81\x82y");
    EXPECT_EQ(FindCharInText(wide.get(), 0xE38182u, 0), wide.get() + 1);
    EXPECT_EQ(FindCharInText(wide.get(), 'y', 2), nullptr);
    EXPECT_EQ(FindCharInText(wide.get(), 'y', 3), wide.get() + 4);
}

TEST(Utf8Text, SpanAndCharSet) {
    static constexpr uint32_t kBlank[] = {' ', '\t'};
    uint32_t span = 99;
    const auto text = ExactText(" \tab cd");
    EXPECT_EQ(FindSpanInText(text.get(), 7, kBlank, 2, &span), text.get() + 2);
    EXPECT_EQ(span, 2u);
    EXPECT_EQ(FindSpanInText(text.get(), 3, kBlank, 2, &span), text.get() + 2);
    EXPECT_EQ(span, 1u);  // cut at the length
    EXPECT_EQ(FindSpanInText(text.get(), 2, kBlank, 2, &span), nullptr);
    EXPECT_EQ(span, 0u);
    EXPECT_EQ(FindSpanInText(text.get(), 0, kBlank, 2, &span), nullptr);

    EXPECT_TRUE(IsCharInSet(text.get() + 1, kBlank, 2));
    EXPECT_FALSE(IsCharInSet(text.get() + 2, kBlank, 2));
    EXPECT_FALSE(IsCharInSet(text.get(), kBlank, 0));
}

// The table of the path templates: two names, plus one that only a tag with a nested opening
// character can reach and one with multi-byte text.
class NamedTagTest : public testing::Test {
protected:
    const NamedTagEntry m_entries[5] = {
        {"MAP_BASE_PATH"_h, "data/map/"},     {"MAP"_h, "m01"}, {"x<MAP"_h, "Q"},
        {"JP"_h, "\xE3\x81\x82\xE3\x81\x84"},  // two 3-byte characters
        {"MAP"_h, "second entry never wins"},
    };
    NamedTagTable m_table{m_entries, 5};

    // Expands into a buffer of exactly `size` bytes.
    std::string Expand(const std::string& text, uint32_t size, bool* fitted) {
        std::vector<char> out(size + 1, 'z');  // one guard byte past the buffer
        const auto source = ExactText(text);
        *fitted = ReplaceDelimitedText(out.data(), size, source.get(), kNamedTagDesc, &m_table);
        EXPECT_EQ(out[size], 'z') << "wrote past the output";
        if (size == 0) return std::string();
        EXPECT_NE(std::memchr(out.data(), '\0', size), nullptr) << "output not terminated";
        return std::string(out.data());
    }
};

TEST_F(NamedTagTest, Expansion) {
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"a<MAP>b", "am01b"},
        {"a<NOPE>b", "ab"},
        {"a<MAP b", "a<MAP b"},  // unclosed: copied as text
        {"a<MAP_BASE_PATH><MAP>/x.bin", "adata/map/m01/x.bin"},
        {"< MAP\t>", "m01"},
        {"<\tMAP two words>", "m01"},
        {"<x<MAP>", "Q"},  // the nested opening character belongs to the word
        {"<<MAP>", ""},  // word "<MAP" is not in the table
        {"<a <MAP>", ""},  // first word "a"
        {"< \t >z", "z"},  // blank tag
        {"<>z", "z"},
        {">a<", ">a<"},
        {"", ""},
        {"<MAP>>", "m01>"},
        {"\xE3\x81\x82<JP>", "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool fitted = false;
        EXPECT_EQ(Expand(c.text, 64, &fitted), c.expected);
        EXPECT_TRUE(fitted);
    }
}

// Every output size from 0 to past the full result: the output is the longest prefix that ends on
// a character boundary and fits before the terminator, and the result says whether all fitted.
TEST_F(NamedTagTest, TruncationAtEveryBoundary) {
    struct Case {
        const char* text;
        const char* full;
        std::vector<uint32_t> boundaries;  // byte offsets where a cut may fall
    } const cases[] = {
        {"ab<MAP_BASE_PATH>cd<NOPE>e<MAP>f", "abdata/map/cdem01f", {}},
        {"x<JP>y", "x\xE3\x81\x82\xE3\x81\x84y", {0, 1, 4, 7, 8}},
        {"\xE3\x81\x82<MAP>\xE3\x81\x84<q", "\xE3\x81\x82m01\xE3\x81\x84<q", {0, 3, 4, 5, 6, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        const std::string full = c.full;
        for (uint32_t size = 0; size <= full.size() + 2; ++size) {
            SCOPED_TRACE(testing::Message() << c.text << " size " << size);
            uint32_t keep = size == 0 ? 0 : std::min<uint32_t>(size - 1, full.size());
            if (!c.boundaries.empty()) {
                uint32_t best = 0;
                for (uint32_t b : c.boundaries) {
                    if (b <= keep) best = b;
                }
                keep = best;
            }
            bool fitted = true;
            const std::string out = Expand(c.text, size, &fitted);
            EXPECT_EQ(out, full.substr(0, keep));
            EXPECT_EQ(fitted, size > full.size());
        }
    }
}

TEST_F(NamedTagTest, TypicalPathInto256Bytes) {
    char out[256];
    EXPECT_TRUE(ReplaceDelimitedText(out, sizeof out, "<MAP_BASE_PATH><MAP>/<MAP>_collision.bin",
                                     kNamedTagDesc, &m_table));
    EXPECT_STREQ(out, "data/map/m01/m01_collision.bin");
}

// The callback sees the tag bytes, and a room that leaves space for the terminator.
TEST(ReplaceDelimitedText, CallbackArgumentsAndMisbehaviour) {
    struct Seen {
        std::vector<std::string> tags;
        std::vector<uint32_t> rooms;
        uint32_t answer = 0;
    } seen;
    const auto record = [](const char* tag, uint32_t length, char*, uint32_t room,
                           void* context) -> uint32_t {
        auto* s = static_cast<Seen*>(context);
        s->tags.emplace_back(tag, length);
        s->rooms.push_back(room);
        return s->answer;
    };
    const DelimitedTagDesc desc{record, '[', ']'};
    char out[10];
    EXPECT_TRUE(ReplaceDelimitedText(out, sizeof out, "abc[x y]d[]e", desc, &seen));
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(seen.tags, (std::vector<std::string>{"x y", ""}));
    EXPECT_EQ(seen.rooms, (std::vector<uint32_t>{6, 5}));

    // A callback that claims more than the room: the output keeps what the room allowed.
    seen.answer = 1000;
    std::memset(out, 'k', sizeof out);
    EXPECT_FALSE(ReplaceDelimitedText(out, sizeof out, "ab[t]cd", desc, &seen));
    EXPECT_EQ(std::string(out), "abkkkkkkk");

    const DelimitedTagDesc none{nullptr, '<', '>'};
    EXPECT_TRUE(ReplaceDelimitedText(out, sizeof out, "a<b>c", none, nullptr));
    EXPECT_STREQ(out, "ac");
    EXPECT_TRUE(ReplaceDelimitedText(out, sizeof out, nullptr, none, nullptr));
    EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace varo
