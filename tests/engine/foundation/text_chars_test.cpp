// Character routines: line breaks in every form, cut sequences, counting, cutting by characters
// with and without a mark, full-width digits, markup escapes, UTF-8 validation and hex text.
#include "engine/foundation/text/text_chars.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"

namespace varo {
namespace {

// A break can be a real control character or the two written characters backslash and n. CR LF
// counts once with length 2, a lone CR counts too, and a written \t is no break.
TEST(TextChars, LineBreaksInEveryFormAreOneCharacter) {
    struct Case {
        const char* text;
        uint32_t offset, length, count;
    };
    const Case cases[] = {
        {"a\r\nb", 1, 2, 1}, {"a\\nb", 1, 2, 1}, {"a\nb\rc", 1, 1, 2}, {"a\\tb", 0, 0, 0}, {"abc", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The 99 has to be overwritten in every row: with no break found, the length is set to 0
        // and the pointer is null.
        uint32_t length = 99;
        const char* at = FindNextLineBreakUtf8(c.text, &length);
        if (c.count == 0) {
            EXPECT_EQ(at, nullptr) << c.text;
        } else {
            EXPECT_EQ(at, c.text + c.offset) << c.text;
        }
        EXPECT_EQ(length, c.length) << c.text;
        EXPECT_EQ(CountLineBreaksUtf8(c.text), c.count) << c.text;
    }
    uint32_t length = 0;
    // The written form is decoded to the line feed code, but the length stays 2 so that the caller
    // steps over both bytes.
    EXPECT_EQ(ReadAnsiChar("\\n", &length), kTextLineFeed);
    EXPECT_EQ(length, 2u);
}

TEST(TextChars, AnAnsiTrailByteIsNeverReadAsABackslash) {
    // 0x95 0x5C is one double-byte character whose trail byte equals '\\'; the 'n' after it is text.
    const char text[] = "\x95\x5Cn";
    EXPECT_EQ(FindNextLineBreakAnsi(text, nullptr), nullptr);
    uint32_t length = 0;
    EXPECT_EQ(ReadAnsiChar(text, &length), 0x955Cu);
    EXPECT_EQ(length, 2u);
    // The pair and the n make two characters; counting bytes would give 3.
    EXPECT_EQ(CountAnsiChars(text), 2u);
    EXPECT_EQ(GetAnsiCharLength("\x95"), 1u);  // a lead byte before the terminator
}

TEST(TextChars, CutSequencesStopAtTheTerminator) {
    // The lead byte 0xE3 announces three bytes but only two are there. The length stops at the
    // terminator, so stepping by it cannot jump past the end of the text.
    EXPECT_EQ(GetUtf8CharLength("\xE3\x81"), 2u);
    EXPECT_EQ(CountUtf8Chars("a\xE3\x81"), 2u);
    const char* cut = "\xE3\x81";
    EXPECT_EQ(NextUtf8Char(cut), cut + 2);
    // At the terminator the step is zero, so a loop that only calls NextUtf8Char would not
    // advance; it has to test for the end itself.
    EXPECT_EQ(NextUtf8Char(cut + 2), cut + 2);
    EXPECT_EQ(Utf8CodeLength(0xE38182), 3u);
    // Codes are the UTF-8 bytes packed into one number, first byte highest. The two rows sit on
    // either side of a boundary of the half-width range.
    EXPECT_TRUE(IsHalfWidthUtf8Code(0xEFBE90));
    EXPECT_FALSE(IsHalfWidthUtf8Code(0xEFBE91));
}

TEST(TextChars, SubstringAndTruncateCutAtCharacters) {
    const char* text = "\xE3\x81\x82\xE3\x81\x84uvw";  // two 3-byte characters, then uvw: 5 characters
    char out[32];
    EXPECT_EQ(SubstringByChars(out, sizeof out, text, 3, 5), 5u);  // fits: whole, start ignored
    EXPECT_STREQ(out, text);
    EXPECT_EQ(SubstringByChars(out, sizeof out, text, 1, 2), 2u);
    EXPECT_STREQ(out, "\xE3\x81\x84u");
    EXPECT_EQ(SubstringByChars(out, sizeof out, text, 4, 3), 1u);  // the text ends first
    EXPECT_STREQ(out, "w");
    // The first character needs 3 bytes and the terminator 1, which leaves one of the 5 bytes. The
    // next character needs 3, so it is left out whole.
    EXPECT_EQ(SubstringByChars(out, 5, text, 0, 3), 1u);  // room for one character only
    EXPECT_STREQ(out, "\xE3\x81\x82");

    // The result counts the mark as well: two characters kept plus three dots make 5.
    EXPECT_EQ(TruncateWithMark(out, sizeof out, text, 0, 2, "...", false), 5u);
    EXPECT_STREQ(out, "\xE3\x81\x82\xE3\x81\x84...");
    // With true the mark goes in front. Start 3 skips both wide characters and the u, leaving vw.
    EXPECT_EQ(TruncateWithMark(out, sizeof out, text, 3, 2, "..", true), 4u);
    EXPECT_STREQ(out, "..vw");
    EXPECT_EQ(TruncateWithMark(out, sizeof out, "ab", 0, 2, "...", true), 2u);  // not cut: no mark
    EXPECT_STREQ(out, "ab");
    char tiny[4];
    // Four bytes leave three for characters. The mark takes its two first and the text gets what
    // remains, a single a, although 5 characters were asked for.
    TruncateWithMark(tiny, sizeof tiny, "abcdef", 0, 5, "..", false);
    EXPECT_STREQ(tiny, "a..");
}

TEST(TextChars, StripAndReplaceLineBreaks) {
    char out[16];
    EXPECT_TRUE(StripTrailingLineBreak(out, sizeof out, "ab\r\n"));
    EXPECT_STREQ(out, "ab");
    EXPECT_TRUE(StripTrailingLineBreak(out, sizeof out, "ab\\n"));
    EXPECT_STREQ(out, "ab");
    // A break in the middle does not count. The result is false, but the text is still copied, so
    // the output can be used either way.
    EXPECT_FALSE(StripTrailingLineBreak(out, sizeof out, "a\nb"));
    EXPECT_STREQ(out, "a\nb");
    char text[] = "a\r\nb\\tc\\nd";
    // Works in place and keeps the length: each two-byte form, the written \t included, becomes
    // two spaces.
    ReplaceLineBreaksWithSpaces(text);
    EXPECT_STREQ(text, "a  b  c  d");
}

TEST(TextChars, FullWidthDigitsDropLeadingZerosAndRefuseWhatDoesNotFit) {
    // Filled with ones so that the terminator and the cleared units below are seen to be written.
    uint16_t out[4] = {1, 1, 1, 1};
    // Three digits would be 042; the leading zero is dropped and two units are returned.
    // Full-width digits start at 0xFF10, so 4 is 0xFF14.
    EXPECT_EQ(WriteFullWidthDigits(out, 4, 42, 3, TextEncoding::kUtf8), 2u);
    EXPECT_EQ(out[0], 0xFF14);
    EXPECT_EQ(out[1], 0xFF12);
    EXPECT_EQ(out[2], 0);
    // The value 0 keeps one digit, here the full-width zero in the ANSI code page, instead of an
    // empty text.
    EXPECT_EQ(WriteFullWidthDigits(out, 4, 0, 3, TextEncoding::kAnsi), 1u);
    EXPECT_EQ(out[0], 0x824F);
    // Four digits and the terminator need five units. Nothing is written in part: the result is 0
    // and the whole buffer is cleared.
    EXPECT_EQ(WriteFullWidthDigits(out, 4, 1234, 4, TextEncoding::kUtf8), 0u);
    for (uint16_t c : out) EXPECT_EQ(c, 0);
}

TEST(TextChars, MarkupEscapesRoundTrip) {
    char text[] = "a&b=[{<%\\\xE3\x81\x82";
    EscapeMarkup(text);
    // Each markup character is replaced by one control byte, so the text can be changed in place.
    // The literal is split after \x07 because the b that follows would be read as another hex
    // digit.
    EXPECT_STREQ(text, "a\x07" "b\x08\x10\x11\x12\x14\x16\xE3\x81\x82");
    UnescapeMarkup(text);
    EXPECT_STREQ(text, "a&b=[{<%\\\xE3\x81\x82");
    // 9 is not one of the escape codes, and the escape count is returned to say so.
    EXPECT_EQ(UnescapeMarkupCode(9), kMarkupEscapeCount);
}

TEST(TextChars, ValidUtf8PrefixStopsAtTheFirstFault) {
    struct Case {
        const char* text;
        uint32_t limit, expected;
    };
    const Case cases[] = {
        {"ab\xE3\x81\x82", 5, 5}, {"ab\xE3\x81\x82", 4, 2},  // cut by the limit
        {"ab\x13" "c", 9, 2},    {"a\x81" "b", 9, 1},         // 0x13; a continuation as lead
        {"a\xE3" "bc", 9, 1},    {"a\xF8" "b", 9, 1},         // broken sequence; invalid lead
    };
    // The length ends on a whole character: with a limit of 4, the three-byte character starting
    // at byte 2 is cut, so 2 is returned.
    for (const Case& c : cases) EXPECT_EQ(ValidUtf8PrefixLength(c.text, c.limit), c.expected) << c.text;
}

TEST(TextChars, HexTextAndNamedValues) {
    const uint8_t bytes[] = {0x0A, 0xFF, 0x10};
    char hex[7];
    EXPECT_TRUE(BytesToHex(hex, sizeof hex, bytes, 3));
    EXPECT_STREQ(hex, "0aff10");
    // Three bytes need six digits and the terminator. With 6 bytes of room the call fails and
    // leaves an empty string, not a shortened one.
    EXPECT_FALSE(BytesToHex(hex, 6, bytes, 3));
    EXPECT_STREQ(hex, "");
    uint8_t back[4] = {};
    EXPECT_EQ(HexToBytes(back, 4, "aFf10"), 3u);  // odd: the first byte from one digit
    EXPECT_EQ(back[0], 0x0A);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_EQ(back[2], 0x10);
    // The output capacity ends the conversion after one byte, and the remaining digits are
    // ignored.
    EXPECT_EQ(HexToBytes(back, 1, "1234"), 1u);
    EXPECT_EQ(HexDigitChar(16), '?');
    // An invalid digit gives 0, the same as the digit 0, so the caller cannot tell them apart from
    // the result.
    EXPECT_EQ(HexCharValue('g'), 0u);

    // The null ends the list of names; values runs parallel to it and has no end mark. A miss
    // returns 0, so a value of 0 would look like one.
    const char* names[] = {"one", "two", nullptr};
    const uint32_t values[] = {1, 2};
    EXPECT_EQ(LookUpNamedValue(names, values, "two"), 2u);
    EXPECT_EQ(LookUpNamedValue(names, values, "six"), 0u);
    EXPECT_EQ(LookUpNamedValue(nullptr, values, "one"), 0u);
}

TEST(TextChars, CharactersConvertBetweenEncodings) {
    struct Case {
        TextEncoding from, to;
        uint32_t code, expected;
    };
    const Case cases[] = {
        {TextEncoding::kUtf8, TextEncoding::kAnsi, 0xE38182, 0x82A0},        // hiragana a
        {TextEncoding::kAnsi, TextEncoding::kUtf8, 0x82A0, 0xE38182},
        {TextEncoding::kUtf8, TextEncoding::kAnsi, 0xF09F9880, '#'},         // no ANSI counterpart
        {TextEncoding::kUtf8, TextEncoding::kAnsi, '?', '?'},                // a real question mark
        {TextEncoding::kUtf8, TextEncoding::kSingleByte, 0xE38182, '#'},
        {TextEncoding::kAnsi, TextEncoding::kSingleByte, 'A', 'A'},
        {TextEncoding::kSingleByte, TextEncoding::kUtf8, 0xE9, 0xE9},        // from single bytes: unchanged
        {TextEncoding::kUtf8, TextEncoding::kUtf8, 0xE38182, 0xE38182},
    };
    // The mark # replaces only what the target cannot hold. A real question mark stays as it is
    // and must not be taken for a failed conversion.
    for (const Case& c : cases) EXPECT_EQ(ConvertCharEncoding(c.from, c.to, c.code, '#'), c.expected) << c.code;

    char out[16];
    bool complete = false;
    // The result counts bytes: one for a, two for the ANSI character, two for CR LF and one for
    // the mark. A replaced character still counts as complete.
    EXPECT_EQ(ConvertTextEncoding(TextEncoding::kUtf8, TextEncoding::kAnsi, out, sizeof out,
                                  "a\xE3\x81\x82\r\n\xF0\x9F\x98\x80", '#', &complete), 6u);
    EXPECT_STREQ(out, "a\x82\xA0\r\n#");
    EXPECT_TRUE(complete);
    EXPECT_EQ(ConvertTextEncoding(TextEncoding::kAnsi, TextEncoding::kUtf8, out, 5, "a\x82\xA0\x82\xA0", '#',
                                  &complete), 4u);  // the second character does not fit whole
    // The a and three bytes fill four of the five, and the last holds the terminator. Only this
    // lack of room makes complete false.
    EXPECT_STREQ(out, "a\xE3\x81\x82");
    EXPECT_FALSE(complete);
    EXPECT_EQ(ConvertTextEncoding(TextEncoding::kSingleByte, TextEncoding::kUtf8, out, sizeof out, "\xE9z", '#'), 2u);
    EXPECT_STREQ(out, "\xE9z");
}

TEST(TextChars, SetSearchesStepByWholeCharactersInEveryEncoding) {
    // 0x95 0x5C is one ANSI character whose trail byte equals the backslash.
    const uint32_t slash[] = {'\\'};
    EXPECT_FALSE(IsCharInSet(TextEncoding::kAnsi, "\x95\x5C", slash, 1));
    EXPECT_TRUE(IsCharInSet(TextEncoding::kSingleByte, "\\", slash, 1));
    EXPECT_TRUE(IsCharInSet(TextEncoding::kAnsi, "\x82\xA0", std::array<uint32_t, 1>{0x82A0}.data(), 1));

    uint32_t span = 0;
    // The bytes are two backslashes, the pair 0x95 0x5C, b, a backslash and c; the limit of 8 also
    // takes in the terminator.
    const char* ansi = "\\\\\x95\x5C" "b\\c";
    const char* token = FindTokenNotInSet(TextEncoding::kAnsi, ansi, 8, slash, 1, &span);
    EXPECT_EQ(token, ansi + 2);
    // Read as ANSI, the token is the pair and the b, three bytes up to the real backslash. Read as
    // single bytes, the 0x5C in the pair is a backslash and ends the token after one byte.
    EXPECT_EQ(span, 3u);
    token = FindTokenNotInSet(TextEncoding::kSingleByte, ansi, 8, slash, 1, &span);
    EXPECT_EQ(token, ansi + 2);
    EXPECT_EQ(span, 1u);
    EXPECT_EQ(FindTokenNotInSet(TextEncoding::kUtf8, "  ", 2, std::array<uint32_t, 1>{' '}.data(), 1, &span),
              nullptr);

    const char* text = "x[ab]c]";
    // The span runs from the first opening character to the first closing one after it, so the
    // later bracket is not reached.
    const char* inside = FindSpanBetween(TextEncoding::kUtf8, text, '[', ']', &span);
    EXPECT_EQ(inside, text + 2);
    EXPECT_EQ(span, 2u);
    EXPECT_EQ(FindSpanBetween(TextEncoding::kAnsi, "x[ab", '[', ']', &span), nullptr);
    // A missing closing character also resets the span, which still held 2 from the call before.
    EXPECT_EQ(span, 0u);
}

TEST(TextChars, TagExpansionAndUnderscoreSearch) {
    // Tags are found by the hash of their name, so the table holds hashes and no tag text.
    const NamedTagEntry entries[] = {{CalcNameHash("who"), "Ann"}};
    char out[32];
    EXPECT_TRUE(ExpandTextTags(out, sizeof out, "hi <who>!", NamedTagTable{entries, 1}));
    EXPECT_STREQ(out, "hi Ann!");

    char big[kExpandedTagTextSize];
    // The delimiters are part of the description, so with brackets chosen the <who> is ordinary
    // text and stays unchanged.
    const DelimitedTagDesc brackets{&ExpandNamedTag, '[', ']'};
    NamedTagTable table{entries, 1};
    EXPECT_TRUE(ExpandTextTags(big, "[who] <who>", brackets, &table));
    EXPECT_STREQ(big, "Ann <who>");

    const char* name = "\xE3\x81\x82_b";
    // The search steps over the three bytes of the first character and returns the address of the
    // underscore itself; without one it returns null.
    EXPECT_EQ(FindNextUnderscore(name), name + 3);
    EXPECT_EQ(FindNextUnderscore("ab"), nullptr);
}

}  // namespace
}  // namespace varo
