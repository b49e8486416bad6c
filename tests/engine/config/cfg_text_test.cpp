// Text form: statements, values, functions, comments, error recovery, encodings and bounds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/support/peek/engine/config/cfg_reader_peek.h"

namespace varo {
namespace {

using cfgtest::ExactImage;
using cfgtest::Recorder;

int32_t TakeOk(CParamCursor& c) {
    auto* r = static_cast<Recorder*>(c.GetUserData());
    r->seen.push_back({"OK", "OK"_h, cfgtest::RenderValues(c)});
    return 1;
}

struct Parsed {
    std::vector<cfgtest::Seen> seen;
    uint32_t errors = 0;
    CfgTextErrorInfo last{};
};

// Parses text with a table that knows "OK"; every other tag reaches the default recorder.
Parsed Parse(std::string_view text, CfgTextEncoding encoding = CfgTextEncoding::kShiftJis) {
    TagDispatchRow rows[] = {{"OK"_h, &TakeOk}, {0, nullptr}};
    TagDispatchTable table{rows, 0, 0};
    Recorder rec;
    ExactImage img(text);
    CfgBinReader r;
    r.SetTagTable(table);
    r.SetUserData(&rec);
    r.SetDefaultReader(&cfgtest::RecordDefault);
    r.Open(img.data(), img.size);
    EXPECT_FALSE(r.IsBinary());
    r.SetTextEncoding(encoding);
    EXPECT_TRUE(r.ParseText());
    return {rec.seen, r.GetTextErrorCount(), varo::CfgBinReaderPeek::GetTextLastError(r)};
}

std::vector<std::string> ValuesOf(const Parsed& p) {
    std::vector<std::string> out;
    for (const auto& s : p.seen) out.push_back(s.values);
    return out;
}

TEST(CfgText, MemInfoStatementHasTheSpecifiedTypeCodes) {
    static std::string codes;
    codes.clear();
    TagDispatchRow rows[] = {{"MEM_INFO"_h,
                              [](CParamCursor& c) {
                                  for (; c.HasValue(); c.Skip())
                                      codes += static_cast<char>('0' + c.PeekType());
                                  return 1;
                              }},
                             {0, nullptr}};
    TagDispatchTable table{rows, 0, 0};
    ExactImage img(std::string_view(
        "MEM_INFO \"SYSTEM_WORK\", \"SYSTEM_WORK\", 16, 0, 16, 0, 0, \"CPU\", \"NORMAL\", \"NONE\";"));
    CfgBinReader r;
    r.SetTagTable(table);
    r.Open(img.data(), img.size);
    ASSERT_TRUE(r.Walk());
    EXPECT_EQ(codes, "3311111333");
}

TEST(CfgText, ValuesAndFunctions) {
    const struct {
        const char* text;
        const char* values;
    } rows[] = {
        {"OK 0x1F, -7, 2.5, ToRadian(180);", "i31 i-7 f2.5 f3.14159274"},
        {"OK CRC32(\"ABC\");", "i-1551695032"},  // 0xA3830348
        {"OK Hash('') , NameHash ( 'ABC' );", "i0 i-1551695032"},
        {"OK Sum(1, 2, 3), Sum(1, 2.5), Average(1, 2), Ave(1.5, 2, 4);", "i6 f3.5 f1.5 f2.5"},
        {"OK ToDegree(1), ToInt(-2.9), ToInt(7), ToFloat(3), Sqrt(16), Sqr(2.25);",
         "f57.2957802 i-2 i7 f3 f4 f1.5"},
        {"OK 0, -0, .5, -.25, 0.125, 00000000.5e;", nullptr},  // "e" after a number is an error
        {"OK 0, -0, .5, -.25, 0.125, 0xffffffff, 0XaB;", "i0 i0 f0.5 f-0.25 f0.125 i-1 i171"},
        {"OK -2147483648, 2147483647, -   5;", "i-2147483648 i2147483647 i-5"},
        {"OK 3.14159265358979323846264338327950288, 0.000000000000000000000000000000000000001;",
         "f3.14159274 f1.00000022e-39"},
        {"OK \"a'b\", 'c\"d', \"tab\\there\", \"q\\\"\\'\\\\\", \"keep\\x\";",
         "s'a'b' s'c\"d' s'tab\there' s'q\"'\\' s'keep\\x'"},
        {"OK \"l1\\r\\nl2\\nl3\", \"cr\r\nlf\nx\";", "s'l1\nl2\nl3' s'cr\nlf\nx'"},
        {"OK;", ""},
        {"OK\t1 ,\n 2\r\n;", "i1 i2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const Parsed p = Parse(row.text);
        if (row.values == nullptr) {
            EXPECT_TRUE(p.seen.empty());
            EXPECT_EQ(p.errors, 1u);
            continue;
        }
        EXPECT_EQ(p.errors, 0u);
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_EQ(p.seen[0].values, row.values);
    }
    // "-0.0" keeps its sign bit; "-0" is the integer 0.
    static float f;
    TagDispatchRow rows2[] = {{"OK"_h,
                               [](CParamCursor& c) {
                                   f = c.GetFloat();
                                   return 1;
                               }},
                              {0, nullptr}};
    TagDispatchTable table{rows2, 0, 0};
    ExactImage img(std::string_view("OK -0.0;"));
    CfgBinReader r;
    r.SetTagTable(table);
    r.Open(img.data(), img.size);
    r.Walk();
    EXPECT_TRUE(std::signbit(f));
}

// A bad statement is skipped up to its semicolon and the next one is read.
TEST(CfgText, ErrorsSkipTheStatementOnly) {
    const struct {
        const char* bad;
        CfgTextError error;
    } rows[] = {
        {"X 01;", CfgTextError::kBadNumber},
        {"X 1.;", CfgTextError::kBadNumber},
        {"X 1.2.3;", CfgTextError::kBadNumber},
        {"X -;", CfgTextError::kBadNumber},
        {"X 0x;", CfgTextError::kBadNumber},
        {"X 0x123456789;", CfgTextError::kBadNumber},
        {"X -0x1;", CfgTextError::kBadNumber},
        {"X 2147483648;", CfgTextError::kOverflow},
        {"X -2147483649;", CfgTextError::kOverflow},
        {"X 1 2;", CfgTextError::kMisplaced},
        {"X 1,,2;", CfgTextError::kMisplaced},
        {"X ,1;", CfgTextError::kMisplaced},
        {"X 1,;", CfgTextError::kMisplaced},
        {"X ;", CfgTextError::kMisplaced},
        {"X (1);", CfgTextError::kMisplaced},
        {"X, 1;", CfgTextError::kBadAfterTag},
        {";", CfgTextError::kMissingTag},
        {"!X 1;", CfgTextError::kBadTagStart},
        {"X Foo(1);", CfgTextError::kUnknownFunction},
        {"X CRC32x(\"a\");", CfgTextError::kUnknownFunction},
        {"X Sum(Sum(1));", CfgTextError::kUnknownFunction},
        {"X Sum();", CfgTextError::kBadArgument},
        {"X Sum(1,);", CfgTextError::kMisplaced},
        {"X ToInt(1, 2);", CfgTextError::kBadArgument},
        {"X Hash(1);", CfgTextError::kBadArgument},
        {"X Sum(1, \"2\");", CfgTextError::kBadArgument},
        {"X ToRadian 180;", CfgTextError::kMisplaced},
        {"X 1 'a;b' /* ; */ // ;\n;", CfgTextError::kMisplaced},  // skipping passes quoted/commented ';'
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bad);
        const Parsed p = Parse(std::string(row.bad) + "\nOK 1;");
        EXPECT_EQ(ValuesOf(p), std::vector<std::string>{"i1"});
        EXPECT_EQ(p.errors, 1u);
        EXPECT_EQ(p.last.error, row.error);
    }
}

TEST(CfgText, CommentsAndStatementShapes) {
    const Parsed p = Parse(
        "# a comment line; OK 99;\n"
        "   # indented comment line\n"
        "/* a block\n comment; OK 98; */ OK 1; // OK 97;\n"
        "OK 2 /* inside */ , /* c */ 3;\n"
        "OK 4, #5;\n"  // '#' is a comment only first on a line
        "OTHER;\n"
        "OK 6, 7");  // the text ends in the middle of the value 7
    EXPECT_EQ(ValuesOf(p), (std::vector<std::string>{"i1", "i2 i3", "", "i6"}));
    EXPECT_EQ(p.seen[2].via, "default");
    EXPECT_EQ(p.seen[2].tag, "OTHER"_h.value);
    EXPECT_EQ(p.errors, 1u);
    EXPECT_EQ(p.last.line, 6u);
    EXPECT_EQ(p.last.column, 7u);
    // Other ends of the text: a tag alone, a dangling comma, a zero byte.
    EXPECT_EQ(ValuesOf(Parse("OK 1;OK")), (std::vector<std::string>{"i1", ""}));
    EXPECT_EQ(ValuesOf(Parse("OK 1, 2,")), (std::vector<std::string>{"i1 i2"}));
    EXPECT_EQ(ValuesOf(Parse("OK 1, \"open")), (std::vector<std::string>{"i1"}));
    EXPECT_EQ(ValuesOf(Parse(std::string_view("OK 1;\0OK 2;", 11))), (std::vector<std::string>{"i1"}));
    EXPECT_TRUE(Parse("  \n /* only comments").seen.empty());
}

// The one-line statements data files are made of go through a single-pass scanner; the same
// statement with a line break after its tag goes through the general parser. Both must build the
// same entry (or the same error) for every shape the scanner takes or hands on, and the lines
// after them must count the same.
TEST(CfgText, OneLineStatementsReadAsTheGeneralParserReadsThem) {
    const char* const statements[] = {
        "OK 1, -2, 0, -0, 7.25, -0.5, 123456789, 1234567890, 0.1234567891, 16777215.5;",
        "OK 01, 1;", "OK 1.;", "OK 1.5.5;", "OK -;", "OK - 5;", "OK 0x10, 12x;", "OK 1e5;", "OK 99999999999;",
        "OK 16777216.0, 1677721.65, 0.0000000001;",
        "OK \"plain\", \"\", \"with space and ,;\", \"esc\\n\", \"\xe3\x81\x82\", 'single';",
        "OK CRC32(\"ITEM_NAME\"), Hash(\"\"), meGenerateNameHash(\"x\"), CRC(\"y\"), NameHash(\"z\");",
        "OK CRC32( \"a\"), CRC32(\"a\" ), CRC32('a'), Sum(1, 2), Unknown(\"a\"), CRC32(1);",
        "OK 1 , 2\t,\t3  ;", "OK 1,2,3;", "OK 1,, 2;", "OK 1 2;", "OK 1, \"a\"b;", "OK ,1;", "OK ;",
        "OK;", "OTHER_TAG_WITH_A_LONG_NAME_OVER_SIXTEEN 3;", "O\xe3\x81\x82K 1;", "_x-1 2;",
        "OK 1, /* c */ 2;", "OK 1, // c\n 2;", "OK 1, #2;",
        // Digit runs around the eight bytes read at once, and the bytes just outside '0'-'9'.
        "OK 1234567, 12345678, 123456789, -9999999, 1, -7654321;",
        "OK 0.1234567, 0.12345678, 1.0000001, 1677721.5, 0.000000001, 0.0000001;", "OK 9999999.9;",
        "OK 12345678.5;", "OK 7.00000001;", "OK 00.5;", "OK 1/;", "OK 2:;", "OK 5/2;", "OK 1:2;", "OK 1.2/;",
        // Bytes just outside the name classes.
        "O@K 1;", "A[ 1;", "Z` 1;", "a{ 1;", "0: 1;", "_/ 1;", "OK\x7f 1;",
    };
    std::vector<std::string> lengths;  // names, strings and hashed texts about 16 and 32 bytes long
    for (const size_t n : {15u, 16u, 17u, 31u, 32u, 33u}) {
        const std::string text(n, 'a' + static_cast<char>(n % 26));
        lengths.push_back(std::string(n, 'N') + " 1;");
        lengths.push_back("OK \"" + text + "\", CRC32(\"" + text + "\");");
        lengths.push_back("OK \"" + text.substr(0, n - 1) + "\\n\";");
    }
    std::vector<std::string> all(std::begin(statements), std::end(statements));
    all.insert(all.end(), lengths.begin(), lengths.end());
    for (const std::string& one : all) {
        std::string general = one;
        if (const size_t blank = general.find(' '); blank != std::string::npos) general.insert(blank + 1, "\n");
        for (const char* after : {"\nOK 5;\nOK 6 x;", "", "\r\nOK 5;", "OK 5;"}) {
            SCOPED_TRACE(one + after);
            const Parsed fast = Parse(one + after, CfgTextEncoding::kUtf8);
            const Parsed slow = Parse(general + after, CfgTextEncoding::kUtf8);
            ASSERT_EQ(fast.seen.size(), slow.seen.size());
            for (size_t i = 0; i < fast.seen.size(); ++i) {
                EXPECT_EQ(fast.seen[i].tag, slow.seen[i].tag);
                EXPECT_EQ(fast.seen[i].via, slow.seen[i].via);
                EXPECT_EQ(fast.seen[i].values, slow.seen[i].values);
            }
            EXPECT_EQ(fast.errors, slow.errors);
            EXPECT_EQ(fast.last.error, slow.last.error);
        }
    }
    // Many statements in a row, each its own entry, with the lines counted.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "OK " + std::to_string(i) + ", \"s" + std::to_string(i) + "\", CRC32(\"t\");\n";
    many += "OK x;";
    const Parsed p = Parse(many);
    ASSERT_EQ(p.seen.size(), 40u);
    EXPECT_EQ(p.seen[39].values, "i39 s's39' i" + std::to_string(static_cast<int32_t>("t"_h.value)));
    EXPECT_EQ(p.errors, 1u);
    EXPECT_EQ(p.last.line, 41u);
    EXPECT_EQ(p.last.column, 4u);
}

// Decimal numbers of every length the scanners take, against the standard library's reading:
// integers exactly, decimals correctly rounded to the nearest float (both paths of the parser
// share the one-pass number scanner, so only an outside reading can check it).
TEST(CfgText, NumbersReadAsTheirDecimalValue) {
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((seed >> 33) % range);
    };
    std::string text;
    std::vector<std::string> numbers;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        const uint32_t whole = 1 + next(9);
        const uint32_t fraction = next(12);  // 0: an integer
        std::string number = next(4) == 0 ? "-" : "";
        for (uint32_t d = 0; d < whole; ++d) {
            number += static_cast<char>('0' + (d == 0 && whole > 1 ? 1 + next(9) : next(10)));
        }
        if (fraction != 0) {
            number += '.';
            for (uint32_t d = 0; d < fraction; ++d) number += static_cast<char>('0' + (next(3) == 0 ? 0 : next(10)));
        }
        char rendered[64];
        if (fraction == 0) {
            std::snprintf(rendered, sizeof rendered, "i%lld", std::stoll(number));
        } else {
            std::snprintf(rendered, sizeof rendered, "f%.9g", static_cast<double>(std::strtof(number.c_str(), nullptr)));
        }
        text += "OK " + number + (i % 2 == 0 ? ";\n" : ", 1;\n");
        numbers.push_back(number);
        expected.push_back(std::string(rendered) + (i % 2 == 0 ? "" : " i1"));
    }
    const Parsed p = Parse(text);
    EXPECT_EQ(p.errors, 0u);
    ASSERT_EQ(p.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p.seen[i].values, expected[i]) << numbers[i];
}

// Line breaks of every kind count lines and restart the column; "#" opens a comment only after
// nothing but blanks on its line (a comment before it counts as something).
TEST(CfgText, LinesColumnsAndLineStartComments) {
    struct {
        const char* text;
        uint32_t errors, line, column;
    } const rows[] = {
        {"\r\nOK 1;\r\n  X ,;\nOK 1;", 1, 3, 5},
        {"OK 1;\rX ,;\nOK 1;", 1, 2, 3},
        {"OK 1; /* c */ # 5;\nOK 1;", 1, 1, 15},
        {"OK 1;\n\t # 5;\nOK 1;", 0, 0, 0},
        {"OK 1;\n/* a\n*/ # 5;\nOK 1;", 1, 3, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const Parsed p = Parse(row.text);
        EXPECT_EQ(ValuesOf(p), (std::vector<std::string>{"i1", "i1"}));
        EXPECT_EQ(p.errors, row.errors);
        if (row.errors != 0) {
            EXPECT_EQ(p.last.line, row.line);
            EXPECT_EQ(p.last.column, row.column);
        }
    }
}

TEST(CfgText, BuffersAndValueCountAreBounded) {
    std::string values = "OK 0";
    for (int i = 1; i < 128; ++i) values += ", " + std::to_string(i);
    EXPECT_EQ(Parse(values + ";").seen.size(), 1u);
    Parsed p = Parse(values + ", 128; OK 1;");
    EXPECT_EQ(ValuesOf(p), std::vector<std::string>{"i1"});
    EXPECT_EQ(p.last.error, CfgTextError::kTooManyValues);

    const std::string name(2047, 'N');
    p = Parse(name + " 1;" + name + "N 2; OK 1;");
    ASSERT_EQ(p.seen.size(), 2u);
    EXPECT_EQ(p.seen[0].tag, HashName(std::string_view(name)).value);
    EXPECT_EQ(p.last.error, CfgTextError::kNameTooLong);

    // 2048 bytes of strings per statement, terminators included.
    const std::string s1(1000, 'a'), s2(1046, 'b');
    p = Parse("OK \"" + s1 + "\", \"" + s2 + "\";");
    EXPECT_EQ(p.errors, 0u);
    p = Parse("OK \"" + s1 + "\", \"" + s2 + "b\"; OK 1;");
    EXPECT_EQ(ValuesOf(p), std::vector<std::string>{"i1"});
    EXPECT_EQ(p.last.error, CfgTextError::kStringTooLong);
}

// UTF-8 text read with the default Shift-JIS rule: the lead-byte rule must not take a closing
// quote, comma or semicolon as the second byte of a character.
TEST(CfgText, ShiftJisLeadBytesNeverSwallowDelimiters) {
    const std::string utf8 = "\xE3\x81\x82";  // "あ" in UTF-8: E3 81 | 82 "
    for (CfgTextEncoding enc :
         {CfgTextEncoding::kShiftJis, CfgTextEncoding::kUtf8, CfgTextEncoding::kSingleByte}) {
        SCOPED_TRACE(static_cast<int>(enc));
        const Parsed p = Parse("OK \"" + utf8 + "\", '" + utf8 + "', 1;\nOK 2;", enc);
        EXPECT_EQ(ValuesOf(p), (std::vector<std::string>{"s'" + utf8 + "' s'" + utf8 + "' i1", "i2"}));
        EXPECT_EQ(p.errors, 0u);
    }
    // A real Shift-JIS character whose second byte is a backslash stays whole.
    const std::string hyou = "\x95\x5C";  // 表
    EXPECT_EQ(ValuesOf(Parse("OK \"" + hyou + "\";")), std::vector<std::string>{"s'" + hyou + "'"});
    // A lead byte as the very last byte of the text is taken alone (here as a one-byte tag).
    EXPECT_EQ(ValuesOf(Parse("OK 1;\x81")), (std::vector<std::string>{"i1", ""}));
    EXPECT_EQ(CfgTextCharLength(CfgTextEncoding::kShiftJis, reinterpret_cast<const uint8_t*>("\x81\""), 2),
              1u);
    EXPECT_EQ(CfgTextCharLength(CfgTextEncoding::kShiftJis, reinterpret_cast<const uint8_t*>("\x81\x40"), 2),
              2u);
    EXPECT_EQ(
        CfgTextCharLength(CfgTextEncoding::kUtf8, reinterpret_cast<const uint8_t*>("\xF0\x9F\x98\x80"), 3),
        3u);
    EXPECT_EQ(CfgTextCharLength(CfgTextEncoding::kUtf8, reinterpret_cast<const uint8_t*>("\xE3\""), 2), 1u);
}

TEST(CfgText, TextStringsResolveOnlyInsideTheStatement) {
    static std::string got;
    got.clear();
    TagDispatchRow rows[] = {{"OK"_h,
                              [](CParamCursor& c) {
                                  CfgBinReader* r = c.GetReader();
                                  const uint32_t off = c.PeekNumericType() == 0 ? c.GetStringOffset() : 0;
                                  got += r->GetTextString(off) ? r->GetTextString(off) : "<null>";
                                  got += r->GetTextString(off + 100) ? "?" : "|";  // past the used bytes
                                  got += r->GetString(off) ? "?" : "|";  // no string table in text
                                  got += r->GetTextString(kCfgEmptyString)[0] == 0 ? "e" : "?";
                                  return 1;
                              }},
                             {0, nullptr}};
    TagDispatchTable table{rows, 0, 0};
    ExactImage img(std::string_view("OK \"abc\";"));
    CfgBinReader r;
    r.SetTagTable(table);
    r.Open(img.data(), img.size);
    r.Walk();
    EXPECT_EQ(got, "abc||e");
}

TEST(CfgText, FindNextAndCallerBuffers) {
    ExactImage img(std::string_view("A 1;\nB 2;\nC 3;\nB 4;"));
    CfgBinReader r;
    r.Open(img.data(), img.size);
    ASSERT_TRUE(r.FindNext("B"_h, true));
    const CfgTextEntry* e = r.ParseStatement(false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->tag, "B"_h.value);
    EXPECT_EQ(LoadLe32(&r.GetTextValues()[0]), 2u);
    EXPECT_TRUE(r.FindNext("B"_h, false));
    EXPECT_EQ(LoadLe32(&r.GetTextValues()[0]), 4u);
    EXPECT_FALSE(r.FindNext("A"_h, false));

    // A caller's string buffer takes the place of the reader's own and bounds the strings.
    char strings[8];
    CfgBinReader small;
    ExactImage text(std::string_view("S \"abc\", \"de\"; S \"abcd\", \"efg\";"));
    small.Open(text.data(), text.size);
    small.SetTextStringBuffer(sizeof strings, strings);
    ASSERT_NE(small.ParseStatement(false), nullptr);
    EXPECT_STREQ(small.GetTextString(4), "de");
    EXPECT_EQ(small.GetTextString(4), strings + 4);
    EXPECT_EQ(small.ParseStatement(false), nullptr);  // 9 bytes do not fit
    EXPECT_EQ(varo::CfgBinReaderPeek::GetTextLastError(small).error, CfgTextError::kStringTooLong);

    CfgTextWorkAreas areas;
    CfgBinReader own;
    own.Open(text.data(), text.size);
    own.SetTextWorkAreas(&areas);
    ASSERT_NE(own.ParseStatement(false), nullptr);
    EXPECT_EQ(areas.entry.count, 2u);
    EXPECT_STREQ(areas.strings + 4, "de");
}

TEST(CfgText, EntryBuildingHelpersRefuseBadInput) {
    uint8_t types[2] = {};
    uint32_t values[5] = {};
    char buffer[8];
    uint32_t used = 0;
    EXPECT_TRUE(CfgPutInt(types, values, 5, 0, -3));
    EXPECT_TRUE(CfgPutFloat(types, values, 5, 4, 1.5f));
    EXPECT_FALSE(CfgPutInt(types, values, 5, 5, 1));
    EXPECT_FALSE(CfgPutInt(types, values, 5, -1, 1));
    EXPECT_TRUE(CfgPutString(types, values, 5, 1, "abc", buffer, sizeof buffer, &used));
    EXPECT_EQ(used, 4u);
    EXPECT_FALSE(CfgPutString(types, values, 5, 2, "abcd", buffer, sizeof buffer, &used));  // 5 > 4 left
    EXPECT_FALSE(CfgPutString(types, values, 5, 2, nullptr, buffer, sizeof buffer, &used));
    EXPECT_EQ(CfgTypeCode(types, 0), kCfgInt);
    EXPECT_EQ(CfgTypeCode(types, 1), kCfgTextString);
    EXPECT_EQ(CfgTypeCode(types, 4), kCfgFloat);
    EXPECT_EQ(std::bit_cast<float>(values[4]), 1.5f);
}

}  // namespace
}  // namespace varo
