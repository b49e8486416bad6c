/*
 * Checks the way from an error code to the text a player reads. A code's hash finds a table row,
 * whose number goes into the header line and whose text id picks the message; the message comes
 * from a file lookup if that gives a non-empty string, otherwise from the built-in lists, with
 * English as the fallback language. Most message tests go through one helper that composes without
 * showing anything. The last test covers the reporting calls themselves and has to restore the
 * global language and text source it changes.
 */
#include "engine/runtime/error_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/runtime/error_code.h"
#include "tests/support/error_capture.h"

namespace varo {
namespace {

// The message buffer is static and overwritten by each call, so text and caption are handed out as
// copies. Pass a caption pointer only where the caption matters.
std::u16string Compose(uint32_t code, bool fatal, int32_t language, int32_t variant = -1,
                       ErrorTextFileLookupFn lookup = nullptr, std::u16string* caption = nullptr) {
    static ErrorCodeMessage message;
    ComposeErrorCodeMessage(code, fatal, language, variant, lookup, &message);
    if (caption != nullptr) *caption = message.caption;
    return message.text;
}

TEST(ErrorCodeTableTest, HoldsEveryCodeTheSystemRaisesWithItsNumberAndText) {
    // number is what the player sees, textId selects the message, and codes may share a text:
    // 2000021 and 4000030 both use 1010.
    struct Row {
        hash32 code;
        uint32_t number;
        uint32_t textId;
    };
    const Row rows[] = {
        {"ErrorCode_None"_h, 0, 0},
        {"ErrorCode_PreInit_MultipleBootApp"_h, 1000010, 1000010},
        {"ErrorCode_PreInit_Steam_NotLaunchClient"_h, 1000100, 1000100},
        {"ErrorCode_Init_DX11_InitEnd"_h, 2000021, 1010},
        {"ErrorCode_Env_MemoryAlloc"_h, 4000000, 1030},
        {"ErrorCode_Env_KillSteamClient"_h, 4000030, 1010},
        {"ErrorCode_SaveLoad_LoadError"_h, 6000010, 6000010},
        {"ErrorCode_Unknown"_h, 99999999, 1010},
    };
    for (const Row& row : rows) {
        const ERROR_CODE_INFO* info = FindErrorCodeInfo(row.code);
        ASSERT_NE(info, nullptr) << row.number;
        EXPECT_EQ(info->number, row.number);
        EXPECT_EQ(info->textId, row.textId);
        // The stored name must hash to the code that found the row, so a misspelt name fails here.
        EXPECT_EQ(CalcNameHash(info->name), static_cast<uint32_t>(row.code));
    }
    uint32_t count = 0;
    const ERROR_CODE_INFO* table = GetErrorCodeTable(&count);
    EXPECT_EQ(count, 36u);
    // Comparing addresses also catches two rows with the same hash, since the lookup could return
    // only one of them.
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(FindErrorCodeInfo(table[i].nameHash), &table[i]);
    EXPECT_EQ(FindErrorCodeInfo(0), nullptr);
    EXPECT_EQ(FindErrorCodeInfo("ErrorCode_NotAName"_h), nullptr);
}

// Every text in each of the seven languages, and the English fallback of the others.
TEST(ErrorTextTest, EachLanguageGetsItsOwnTextAndOthersFallBackToEnglish) {
    struct Case {
        int32_t language;
        int32_t variant;
        const char16_t* text;
        int32_t usedLanguage;
    };
    const Case cases[] = {
        {0, -1, u"コントローラーが切断されました。", 0},
        {1, -1, u"Controller disconnected.", 1},
        {2, -1, u"La manette a été déconnectée.", 2},
        {3, -1, u"Mando no conectado.", 3},
        {6, -1, u"Kein Controller vorhanden.", 6},
        {7, -1, u"Controller non connesso.", 7},
        {12, -1, u"Контроллер отключен.", 12},
        {4, -1, u"Controller disconnected.", 1},  // Portuguese has no built-in texts
        {3, 0, u"Controller disconnected.", 1},  // nor has any regional variant
    };
    for (const Case& c : cases) {
        // Both values are passed in and written back, so each case works on copies. Spanish with
        // variant 0 goes in as (3, 0) and returns as (1, -1), the language the text was really
        // found in.
        int32_t language = c.language;
        int32_t variant = c.variant;
        const char16_t* text = FindBuiltinErrorText(4000020, &language, &variant);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), c.text) << c.language;
        EXPECT_EQ(language, c.usedLanguage);
        EXPECT_EQ(variant, -1);
    }
    int32_t language = 2, variant = -1;
    EXPECT_EQ(FindBuiltinErrorText(0, &language, &variant), nullptr);
    EXPECT_EQ(FindBuiltinErrorText(999, &language, &variant), nullptr);
    // When an id has no text at all, the language is left as it was instead of being switched to
    // English.
    EXPECT_EQ(language, 2);
    // Every list has its seven languages.
    for (uint32_t id : {1000u, 1001u, 1002u, 1010u, 1020u, 1030u, 1000010u, 1000100u, 2000020u, 2000022u,
                        4000010u, 4000020u, 6000000u, 6000010u}) {
        const ErrorTextList* list = FindBuiltinErrorTextList(id);
        ASSERT_NE(list, nullptr) << id;
        EXPECT_EQ(list->count, 7u);
    }
}

TEST(ErrorTextTest, SpecialCharactersAreKept) {
    int32_t language = 0, variant = -1;
    // Text 1000 is the header template; composing puts the eight-digit number where the
    // placeholder stands.
    EXPECT_EQ(std::u16string(FindBuiltinErrorText(1000, &language, &variant)),
              u"エラーコード\u3000E-<ERROR_CODE>");
    language = 6;
    const std::u16string german = FindBuiltinErrorText(2000022, &language, &variant);
    // The no-break space keeps the amount and its unit on one line, so it must not turn into a
    // plain space.
    EXPECT_NE(german.find(u"2048\u00A0MiB"), std::u16string::npos);
    language = 1;
    EXPECT_EQ(std::u16string(FindBuiltinErrorText(1000010, &language, &variant)),
              u"\"Quorvel Two\" is already running.");
}

TEST(ErrorMessageTest, FatalReportStartsWithTheCodeLineAndIsCaptionedAppEnd) {
    std::u16string caption;
    EXPECT_EQ(Compose("ErrorCode_PreInit_MultipleBootApp"_h, true, 1, -1, nullptr, &caption),
              u"ERROR CODE E-01000010\n\"Quorvel Two\" is already running.");
    EXPECT_EQ(caption, u"Closing application.");
    EXPECT_EQ(Compose("ErrorCode_Init_DX11_InitEnd"_h, true, 1),
              u"ERROR CODE E-02000021\nAn unknown error occurred.");
    // Unknown hashes, hash 0 and "ErrorCode_None" (text 0) all end at text 1010.
    EXPECT_EQ(Compose("ErrorCode_Bogus"_h, true, 1), u"ERROR CODE E-99999999\nAn unknown error occurred.");
    // Hash 0 has no row and becomes 99999999, while "ErrorCode_None" has a row numbered 0 and
    // prints eight zeros.
    EXPECT_EQ(Compose(0, true, 1), u"ERROR CODE E-99999999\nAn unknown error occurred.");
    EXPECT_EQ(Compose("ErrorCode_None"_h, true, 1), u"ERROR CODE E-00000000\nAn unknown error occurred.");
    EXPECT_EQ(Compose("ErrorCode_Env_MemoryAlloc"_h, true, 0, -1, nullptr, &caption),
              u"エラーコード\u3000E-"
              u"04000000\nメモリの確保に失敗しました。\n使用中のメモリを空けてから再度実行してください。");
    EXPECT_EQ(caption, u"アプリケーションを終了します");
}

TEST(ErrorMessageTest, WarningIsTheMessageAloneCaptionedAppWarn) {
    std::u16string caption;
    EXPECT_EQ(Compose("ErrorCode_Env_ControllerDisconnect"_h, false, 2, -1, nullptr, &caption),
              u"La manette a été déconnectée.");
    EXPECT_EQ(caption, u"Attention");
    // The English fallback carries the caption with it.
    EXPECT_EQ(Compose("ErrorCode_Env_ControllerDisconnect"_h, false, 4, -1, nullptr, &caption),
              u"Controller disconnected.");
    EXPECT_EQ(caption, u"Error Report");
}

// Plays the part of a loaded language file: null means no entry for the key. The three entries
// cover a multi-byte character, an empty text and a byte that is never valid UTF-8.
const char* FileTexts(uint64_t key) {
    if (key == MakeErrorTextKey(4000020)) return "Pad weg \xE2\x80\x94 bitte verbinden";
    if (key == MakeErrorTextKey(1010)) return "";  // empty: the built-in text stays
    if (key == MakeErrorTextKey(6000010)) return "bad \xFF byte";
    return nullptr;
}

TEST(ErrorMessageTest, TheTextFileReplacesOnlyTheMessage) {
    std::u16string caption;
    EXPECT_EQ(Compose("ErrorCode_Env_ControllerDisconnect"_h, true, 6, -1, &FileTexts, &caption),
              u"Fehlercode E-04000020\nPad weg \u2014 bitte verbinden");
    EXPECT_EQ(caption, u"App wird beendet.");
    EXPECT_EQ(Compose("ErrorCode_Text_Unknown"_h, false, 1, -1, &FileTexts), u"An unknown error occurred.");
    // Only the invalid byte is replaced; the text on both sides of it survives.
    EXPECT_EQ(Compose("ErrorCode_SaveLoad_LoadError"_h, false, 1, -1, &FileTexts), u"bad \uFFFD byte");
}

// Answers every key with 3000 characters. The string is static so that the returned pointer stays
// valid after the call.
const char* LongFileText(uint64_t) {
    static const std::string text(3000, 'x');
    return text.c_str();
}

TEST(ErrorMessageTest, LongTextsAreCutAndTerminated) {
    const std::u16string warning =
        Compose("ErrorCode_Env_ControllerDisconnect"_h, false, 1, -1, &LongFileText);
    // The capacity includes the terminator, which leaves one unit fewer for text.
    EXPECT_EQ(warning.size(), kErrorMessageCapacity - 1);
    const std::u16string fatal = Compose("ErrorCode_Env_ControllerDisconnect"_h, true, 1, -1, &LongFileText);
    // The header line shares the same buffer, so a fatal report holds less of the message but ends
    // at the same length.
    EXPECT_EQ(fatal.size(), kErrorMessageCapacity - 1);
    EXPECT_EQ(fatal.rfind(u"ERROR CODE E-04000020\nxxx", 0), 0u);
}

TEST(Utf16ConversionTest, RoundTripsAndCutsAtCharacterBoundaries) {
    char16_t out[8];
    // The four bytes encode U+1F600, which needs two units: 1 + 2 + 1 = 4, terminator not counted.
    EXPECT_EQ(ConvertUtf8ToUtf16("a\xF0\x9F\x98\x80z", out, 8), 4u);  // a, surrogate pair, z
    EXPECT_EQ(out[1], 0xD83D);
    // Of three units one is kept for the terminator and one goes to the letter. The pair needs
    // two, so it is dropped whole and out[1] becomes the terminator.
    EXPECT_EQ(ConvertUtf8ToUtf16("a\xF0\x9F\x98\x80z", out, 3), 1u);  // the pair does not fit
    EXPECT_EQ(out[1], 0);
    // 0xE3 opens a three-byte sequence; the two bytes present give a single replacement character.
    EXPECT_EQ(ConvertUtf8ToUtf16("\xE3\x81", out, 8), 1u);  // truncated sequence
    EXPECT_EQ(out[0], 0xFFFD);
    char utf8[16];
    // Two bytes for the accented letter, three for the replacement of the lone surrogate and one
    // for the exclamation mark make 6.
    EXPECT_EQ(ConvertUtf16ToUtf8(u"é\xD800!", utf8, sizeof utf8), 6u);
    EXPECT_STREQ(utf8, "\xC3\xA9\xEF\xBF\xBD!");
}

// The reporter composes in the current language and hands caption and text to the show hook.
TEST(ShowErrorCodeMessageTest, UsesTheCurrentLanguageAndReportsTheBox) {
    int32_t savedLanguage = 0, savedVariant = 0;
    GetErrorTextLanguage(&savedLanguage, &savedVariant);
    test::ErrorCapture capture;
    SetErrorTextLanguage(2, -1);
    EXPECT_TRUE(ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h));
    EXPECT_FALSE(ShowErrorCodeFatal("ErrorCode_Init_NotFoundBootFile"_h));
    ASSERT_EQ(capture.Errors().size(), 2u);
    EXPECT_EQ(capture.Errors()[0].caption, u"Attention");
    EXPECT_EQ(capture.Errors()[0].text, u"La manette a été déconnectée.");
    EXPECT_TRUE(capture.Saw("ErrorCode_Init_NotFoundBootFile"_h, true));
    EXPECT_EQ(capture.Errors()[1].caption, u"L'application va être fermée.");
    EXPECT_EQ(capture.Errors()[1].text.rfind(u"Code d'erreur E-02000000\nÉchec de la lecture", 0), 0u);

    // Before any language is set, the detector installed by the shell decides (German here).
    SetErrorTextLanguage(-1, -1);
    // The detector is asked because the language was just set to -1. The old source is kept for
    // the restore at the end.
    const ErrorTextSource previous = SetErrorTextSource(
        {nullptr, [](int32_t* language, int32_t* variant) { *language = 6, *variant = -1; }});
    // Emptied so that index 0 below is the new warning and not the French one.
    capture.Clear();
    ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0].caption, u"Warnung");
    int32_t language = 0;
    GetErrorTextLanguage(&language, nullptr);
    // The detected language has become the current one, not just the language of that single
    // report.
    EXPECT_EQ(language, 6);
    SetErrorTextSource(previous);
    SetErrorTextLanguage(savedLanguage, savedVariant);
}

}  // namespace
}  // namespace varo
