// Message grammar: value tags with safe specifications, conditional blocks and their missing
// tags, the count rules, the noun tag's prefixes, the German and Russian cases, the grammar blocks
// of a name, the capitalisation filter and the UTF-8 routines.
#include "engine/menu/text/grammar_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "engine/file/res_text.h"
#include "engine/object/property/system_global_param.h"

namespace varo {
namespace {

// Runs one text through ExpandGrammarText with NAME as the noun's tag and hands back the result.
// By default there is no count name and no capitalisation. The call is expected to succeed, so
// tests of a refused call use the engine functions directly.
std::string Grammar(const char* text, const NounInfoRecord* word, const char* plain,
                    const char* countName = nullptr, uint32_t count = 0, uint8_t capitalise = 0) {
    char out[kGrammarTextCapacity];
    EXPECT_TRUE(
        ExpandGrammarText(out, sizeof out, text, "NAME", word, plain, capitalise, "NAME", countName, count));
    // The conversion to std::string copies the text out of the local buffer, and EXPECT_EQ then
    // compares contents rather than pointers.
    return out;
}

// A tag is replaced only when its whole name is in the table and its specification is accepted.
// Otherwise it stays in the text as written, and the call still succeeds.
TEST(GrammarText, ValueTagsTakeTheirSpecificationButNeverAFormatOfTheirOwn) {
    NAMED_VALUE table[3];
    // The number after the name is the name's length, 6 for VALUE1 and 1 for S, so it must change
    // with the name. The kind says which later field holds the value: the integer 7 here, the
    // string "str" in the next entry.
    table[0] = {"VALUE1", 6, NAMED_VALUE::kDecimal, 7};
    table[1] = {"S", 1, NAMED_VALUE::kString, 0, 0.0f, "str"};
    char out[64];
    // VALUE12 begins with the six characters of VALUE1 but is another name, so matching a prefix
    // is not enough. The specification 03 pads 7 to 007, while n is refused.
    ASSERT_TRUE(ReplaceNamedValues(out, sizeof out, "<VALUE1:03>|<VALUE1>|<S>|<VALUE12>|<VALUE1:n>", table));
    EXPECT_STREQ(out, "007|7|str|<VALUE12>|<VALUE1:n>");
    EXPECT_TRUE(ReplaceNamedValues(out, sizeof out, "<VALUE1:%s>", table));
    EXPECT_STREQ(out, "<VALUE1:%s>");
    // Flags, width and precision in printf's order, the numbers no wider than a value's buffer:
    // other specifications stay text (a huge width or precision would cost memory and seconds).
    struct Case {
        const char* text;
        // A null means that only the length is checked. With the value 7, +04 counts the sign in
        // the width and gives +007, -3 pads on the right, and .3 asks for three digits. 4-3 is
        // refused because the flag follows the width, and 256 because it is one past the largest
        // width. The last row is accepted despite its length: its leading zeros do not count
        // towards the number, which is 255.
        const char* out;
    } specs[] = {{"<VALUE1:+04>", "+007"}, {"<VALUE1:-3>", "7  "}, {"<VALUE1:.3>", "007"}, {"<VALUE1:255.0>", nullptr},
                 {"<VALUE1:4-3>", "<VALUE1:4-3>"}, {"<VALUE1:1.2.3>", "<VALUE1:1.2.3>"},
                 {"<VALUE1:256>", "<VALUE1:256>"}, {"<VALUE1:.2000000000>", "<VALUE1:.2000000000>"},
                 {"<VALUE1:2000000000>", "<VALUE1:2000000000>"}, {"<VALUE1:00000000000255>", nullptr}};
    for (const Case& c : specs) {
        // Twice the room of the widest result, so a length of 255 comes from the padding and not
        // from a cut at the end of the buffer.
        char wide[512];
        ReplaceNamedValues(wide, sizeof wide, c.text, table);
        if (c.out != nullptr) {
            EXPECT_STREQ(wide, c.out) << c.text;
        } else {
            EXPECT_EQ(std::string(wide).size(), 255u) << c.text;  // formatted, padded to the width
        }
    }
    // 00007 needs six bytes with its terminator. Four bytes hold three digits and the terminator,
    // so the text is cut to 000 and the false result reports the cut.
    char small[4];
    EXPECT_FALSE(ReplaceNamedValues(small, sizeof small, "<VALUE1:05>", table));
    EXPECT_STREQ(small, "000");
}

// Resolving a block keeps one passage and removes its tags. That happens only when every tag the
// caller names is found; otherwise the whole text is copied as it was.
TEST(GrammarText, ABlockNeedsItsEndAndEveryTagItNames) {
    char out[128];
    // A tag is given in parts and without its keyword: MALE_ and X match <IF_MALE_X> as the
    // opening tag and <ENDIF_MALE_X> as the end. The keyword follows from the argument's place in
    // the call, which is why ifTag and endTag can be equal.
    const BLOCK_TAG ifTag{{"MALE_", "X"}}, endTag{{"MALE_", "X"}}, elseTag{{"FEMALE_", "X"}};
    ResolveConditionalBlock(out, sizeof out, "a<IF_MALE_X>he<ELSE_FEMALE_X>she<ENDIF_MALE_X>b", true, ifTag,
                            endTag, elseTag, false, {});
    EXPECT_STREQ(out, "aheb");
    // With the condition false the passage after ELSE is kept, so a + she + b gives asheb.
    ResolveConditionalBlock(out, sizeof out, "a<IF_MALE_X>he<ELSE_FEMALE_X>she<ENDIF_MALE_X>b", false, ifTag,
                            endTag, elseTag, false, {});
    EXPECT_STREQ(out, "asheb");
    // No ENDIF, or a named ELSE missing: unchanged.
    ResolveConditionalBlock(out, sizeof out, "a<IF_MALE_X>he", true, ifTag, endTag, elseTag, false, {});
    EXPECT_STREQ(out, "a<IF_MALE_X>he");
    // The block is closed and its condition is true, but elseTag names an ELSE that the text
    // lacks, so even this complete block is left alone.
    ResolveConditionalBlock(out, sizeof out, "<IF_MALE_X>he<ENDIF_MALE_X>", true, ifTag, endTag, elseTag,
                            false, {});
    EXPECT_STREQ(out, "<IF_MALE_X>he<ENDIF_MALE_X>");
}

// R1, R234 and ELSE follow the Russian plural rule, which looks at the last digit and at the last
// two. 21 ends in 1 and takes a, but 11 is an exception and takes c. 23 and 104 end in 3 and 4 and
// take b, while 12 is an exception again. 0 fits neither rule and falls to ELSE.
TEST(GrammarText, TheCountRulesChooseTheirPassage) {
    const char* r = "<IF_R1 N>a<ELSEIF_R234 N>b<ELSE_R N>c<ENDIF_R N>";
    const struct {
        uint32_t count;
        const char* text;
    } cases[] = {{21, "a"}, {11, "c"}, {23, "b"}, {12, "c"}, {1, "a"}, {104, "b"}, {0, "c"}};
    for (const auto& c : cases) EXPECT_EQ(Grammar(r, nullptr, nullptr, "N", c.count), c.text) << c.count;
    // IF_SGL holds for 1 alone, IF_SGL_FR for 0 as well, since French uses the singular with zero.
    // Both blocks close with the same ENDIF_SGL, so each opening tag has to pair with the end that
    // follows it.
    const char* sgl =
        "<IF_SGL N>one<ELSE_NOT_SGL>many<ENDIF_SGL> <IF_SGL_FR N>un<ELSE_NOT_SGL>des<ENDIF_SGL>";
    EXPECT_EQ(Grammar(sgl, nullptr, nullptr, "N", 1), "one un");
    EXPECT_EQ(Grammar(sgl, nullptr, nullptr, "N", 0), "many un");
    EXPECT_EQ(Grammar(sgl, nullptr, nullptr, "N", 2), "many des");
}

// One count serves twice here: it chooses the passage of the count blocks and is written where the
// tag <N> stands.
TEST(GrammarText, ACountedMessageWritesItsCountIntoTheValueTag) {
    char out[64];
    // The arguments keep the order of ExpandGrammarText. "*" stands where the noun's tag goes, and
    // there is neither a word nor a plain name, so only the count has an effect.
    EXPECT_TRUE(ExpandGrammarTextWithCount(out, sizeof out, "<N> <IF_SGL N>item<ELSE_NOT_SGL>items<ENDIF_SGL>",
                                           "*", nullptr, nullptr, 0, nullptr, "N", 3));
    EXPECT_STREQ(out, "3 items");
    // The count tag takes a specification like a named value: 1 is written as 001, and the block
    // still sees the number 1 and picks the singular.
    EXPECT_TRUE(ExpandGrammarTextWithCount(out, sizeof out, "<N:03> <IF_SGL N>item<ELSE_NOT_SGL>items<ENDIF_SGL>",
                                           "*", nullptr, nullptr, 0, nullptr, "N", 1));
    EXPECT_STREQ(out, "001 item");
    // An empty count name resolves the count blocks and leaves every tag as it is.
    EXPECT_TRUE(ExpandGrammarTextWithCount(out, sizeof out, "<> <IF_SGL >one<ELSE_NOT_SGL>many<ENDIF_SGL>", "*",
                                           nullptr, nullptr, 0, nullptr, "", 2));
    EXPECT_STREQ(out, "<> many");
    // The five digits alone overflow four bytes. Only the failure and a terminator inside the
    // buffer are promised here, not which characters remain.
    char small[4];
    EXPECT_FALSE(ExpandGrammarTextWithCount(small, sizeof small, "<N> items", "*", nullptr, nullptr, 0, nullptr,
                                            "N", 12345));
    EXPECT_LT(std::strlen(small), sizeof small);
}

// The prefix in front of NAME selects the article and the number, and the word record supplies the
// text for them. If there is no record the plain name is used.
TEST(GrammarText, TheNounTagTakesTheFormItsPrefixAsksFor) {
    NounInfoRecord word{};
    // Slot 0 is the singular noun and slot 1 the plural; the later slots hold articles. The
    // articles have no trailing space here: the expansion puts one between article and noun, as in
    // "a sword".
    word.forms[0] = "sword";
    word.forms[1] = "swords";
    word.forms[2] = "the";
    word.forms[3] = "a";
    word.forms[5] = "the";
    word.grammarFlags = 0x10 | 0x1;  // consonant, masculine
    // Both tags are replaced, not just the first, and </Cap> is written after each name so that
    // CapitaliseText can later find where the name ends.
    EXPECT_EQ(Grammar("<NAME>/<NAME>", &word, nullptr), "sword</Cap>/sword</Cap>");
    EXPECT_EQ(Grammar("take <INDEF_ART_NAME>", &word, nullptr), "take a sword</Cap>");
    // The final 1 turns capitalisation on: <Cap> goes in front of the article, not the noun, and
    // <TC> becomes <Cap>. With 0, <TC> disappears, as the case without any name shows.
    EXPECT_EQ(Grammar("<DEF_ART_PLR_NAME><TC>", &word, nullptr, nullptr, 0, 1), "<Cap>the swords</Cap><Cap>");
    EXPECT_EQ(Grammar("<NAME>", nullptr, "Gem"), "Gem</Cap>");
    EXPECT_EQ(Grammar("<NAME><TC>", nullptr, nullptr), "<NAME>");  // nothing to name with
    // The word's grammar picks the blocks; a second block of a kind is resolved in a later pass.
    const char* text =
        "<IF_VOWEL_NAME>an<ELSE_CONSONANT_NAME>a<ENDIF_VOWEL_NAME> "
        "<IF_MALE_NAME>he<ELSEIF_FEMALE_NAME>she<ELSE_NEUTRAL_NAME>it<ENDIF_MALE_NAME> "
        "<IF_MALE_NAME>his<ELSEIF_FEMALE_NAME>her<ELSE_NEUTRAL_NAME>its<ENDIF_MALE_NAME>";
    EXPECT_EQ(Grammar(text, &word, nullptr), "a he his");
    // Clearing 0x10 makes the word start with a vowel, and 0x2 replaces 0x1, so the first block
    // and both gender blocks change their passage together.
    word.grammarFlags = 0x2;  // vowel, feminine
    EXPECT_EQ(Grammar(text, &word, nullptr), "an she her");
    // The last-letter rule also works without a word record. It looks at the plain name, and Boss
    // ends in s, so only the apostrophe is kept.
    EXPECT_EQ(Grammar("<IF_LAST_LETTER_S_NAME>'<ELSE_NOT_LAST_LETTER_S_NAME>'s<ENDIF_LAST_LETTER_S_NAME>",
                      nullptr, "Boss"),
              "'");
}

TEST(GrammarText, ANameByGrammarIsTheCapitalisedMainForm) {
    NounInfoRecord word{};
    word.forms[0] = "Haus";
    word.forms[2] = "ein ";
    char out[64];
    // The plain name is just a fallback: when a word record is given, its main form wins and
    // "ignored" does not appear.
    ASSERT_TRUE(FormatNameByGrammar(out, sizeof out, &word, "ignored"));
    EXPECT_STREQ(out, "<Cap>Haus</Cap>");  // no article
    ASSERT_TRUE(FormatNameByGrammar(out, sizeof out, nullptr, "Forest Path"));
    EXPECT_STREQ(out, "<Cap>Forest Path</Cap>");
    // With neither a record nor a plain name the call succeeds and writes an empty text, without
    // the <Cap> tags around nothing.
    ASSERT_TRUE(FormatNameByGrammar(out, sizeof out, nullptr, nullptr));
    EXPECT_STREQ(out, "");
    // A capacity of 0 leaves no room even for the terminator, so the call has to fail.
    EXPECT_FALSE(FormatNameByGrammar(out, 0, &word, nullptr));
}

// The base-form template follows the language of the system parameters.
TEST(GrammarText, ANameByGrammarTakesTheBaseFormOfTheLanguage) {
    // This is a reference into the shared system parameters, so assigning to it changes the
    // language for later callers too. The copy below is put back at the end of the test.
    LANGUAGE_CODE& language = GetSystemGlobalParam().languageCode;
    const LANGUAGE_CODE saved = language;
    NounInfoRecord word{};
    // <ges> stands for the genitive ending. The base form is nominative, where that ending is
    // empty, so the tag vanishes from the name.
    word.forms[0] = "Schwert<ges>";
    word.grammarFlags = 0x0;  // neuter
    char out[64];
    language = LANGUAGE_CODE_DE;
    ASSERT_TRUE(FormatNameByGrammar(out, sizeof out, &word, nullptr));
    EXPECT_STREQ(out, "<Cap>Schwert</Cap>");  // nominative, no article
    ASSERT_TRUE(FormatPlainName(out, sizeof out, "Wald"));
    // A plain name gets the closing tag only; the opening one is left to the surrounding message.
    EXPECT_STREQ(out, "Wald</Cap>");
    ASSERT_TRUE(FormatPlainName(out, sizeof out, nullptr));
    EXPECT_STREQ(out, "");
    language = saved;
}

// FormatModifierTextIn takes the language as an argument, so the table can mix languages without
// touching the system parameters. The noun gives gender and number, and the case information,
// where present, gives case and article.
TEST(GrammarText, AModifierAgreesWithItsNounInEachLanguage) {
    NounInfoRecord feminine{};
    feminine.grammarFlags = 0x2;
    NounInfoRecord masculine{};
    masculine.grammarFlags = 0x1;
    NounInfoRecord plural{};
    plural.grammarFlags = 0x1 | 0x4;
    NounInfoRecord modifier{};
    NAME_CASE_INFO dative;
    // Case 3 is the dative, article 1 the definite one, and column 0 holds the weak adjective
    // endings that follow a definite article.
    dative.nounCase = 3;
    dative.article = 1;
    dative.adjectiveColumn = 0;
    // The modifier's own tags carry the agreement. In the French row the feminine noun keeps <e>
    // and <ae> and drops <ao>, giving "brillante dara". A count of 2 picks the second form in
    // Japanese. Korean yields an empty text but still succeeds. inFront is 0 for French and
    // Italian, where the modifier follows its noun.
    struct Case {
        int32_t language;
        const NounInfoRecord* noun;
        const char* singular;
        const char* pluralForm;
        uint32_t count;
        const NAME_CASE_INFO* caseInfo;
        const char* out;
        uint8_t inFront;
    } cases[] = {
        {LANGUAGE_CODE_DE, &feminine, "scharfe<adj2>", nullptr, 1, &dative, "scharfen", 1},  // weak feminine dative
        {LANGUAGE_CODE_DE, &masculine, "scharfe<adj2>", nullptr, 1, nullptr, "scharfer", 1},  // strong nominative
        {LANGUAGE_CODE_DE, &plural, "scharfe<adj2>", "scharfe<adj2>", 1, &dative, "scharfe", 1},  // plural noun: nominative, no article
        {LANGUAGE_CODE_FR, &feminine, "brillant<e> d<ao>r<ae>", nullptr, 1, nullptr, "brillante dara", 0},
        {LANGUAGE_CODE_IT, &masculine, "lucent<ae>", nullptr, 1, nullptr, "lucente", 0},
        {LANGUAGE_CODE_JA, &masculine, "sharp", "sharps", 2, nullptr, "sharps", 1},
        {LANGUAGE_CODE_RU, &feminine, "остр<Sgl>", nullptr, 1, nullptr, "острая", 1},
        {LANGUAGE_CODE_RU, &masculine, "остр<Sgl>", nullptr, 1, &dative, "острому", 1},
        {LANGUAGE_CODE_RU, &masculine, "остр<Plr>", "остр<Plr>", 3, nullptr, "острые", 1},
        {LANGUAGE_CODE_KO, &masculine, "x", nullptr, 1, nullptr, "", 1},
    };
    for (const Case& c : cases) {
        // One modifier serves every row, so both forms are set each time. A null plural also
        // clears what the row before left there.
        modifier.forms[0] = c.singular;
        modifier.forms[1] = c.pluralForm;
        char out[64];
        // 9 is neither answer, so a call that forgot to write the result would be noticed.
        uint8_t inFront = 9;
        ASSERT_TRUE(FormatModifierTextIn(c.language, c.noun, &modifier, out, sizeof out, c.count, c.caseInfo, &inFront));
        EXPECT_STREQ(out, c.out) << c.language << " " << c.singular;
        EXPECT_EQ(inFront, c.inFront) << c.language << " " << c.singular;
    }
    // English takes the modifier's article and prefix unless the noun's prefix was used.
    modifier.forms[0] = "keen";
    modifier.forms[2] = "the";
    NAME_CASE_INFO definite;
    definite.article = 1;
    char out[32];
    ASSERT_TRUE(FormatModifierTextIn(LANGUAGE_CODE_EN, &masculine, &modifier, out, sizeof out, 1, &definite, nullptr));
    EXPECT_STREQ(out, "the keen");
    // Once the noun has used the article, repeating it before the modifier would give two, so only
    // "keen" is left.
    definite.prefixUsed = 1;
    ASSERT_TRUE(FormatModifierTextIn(LANGUAGE_CODE_EN, &masculine, &modifier, out, sizeof out, 1, &definite, nullptr));
    EXPECT_STREQ(out, "keen");
    // A Russian modifier marked to follow its noun does not go in front.
    modifier.forms[0] = "остр<Sgl>";
    // The same masculine noun gave 1 in the table above. Only this bit on the modifier makes the
    // difference.
    modifier.derivedFlags = 0x1;
    uint8_t inFront = 9;
    ASSERT_TRUE(FormatModifierTextIn(LANGUAGE_CODE_RU, &masculine, &modifier, out, sizeof out, 1, nullptr, &inFront));
    EXPECT_EQ(inFront, 0);
    // A null buffer is refused even though a size is given with it.
    EXPECT_FALSE(FormatModifierTextIn(LANGUAGE_CODE_EN, &masculine, &modifier, nullptr, 4, 1, nullptr, nullptr));
}

TEST(GrammarText, GermanCasesFillTheArticleAndEndingTagsOfTheName) {
    NounInfoRecord word{};
    // <defm> is the definite masculine article and <ges> the genitive ending. The dative fills in
    // dem and leaves the ending empty; the genitive gives des and es, hence "des Schildes".
    word.forms[0] = "<defm> Schild<ges>";
    word.forms[2] = "";
    word.grammarFlags = 0x1;  // masculine
    EXPECT_EQ(Grammar("mit <DEF_ART_SGL_DAT_NAME>", &word, nullptr), "mit dem Schild</Cap>");
    EXPECT_EQ(Grammar("<DEF_ART_SGL_GEN_NAME>", &word, nullptr), "des Schildes</Cap>");
    // An indefinite article takes column 1; a proper noun turns it definite unless told to keep it.
    word.forms[0] = "<indefm> gross<adjm> Schild";
    // The adjective tag adds only the letter r, so any e before it has to be part of the stem, as
    // in the "scharfe<adj2>" forms above.
    EXPECT_EQ(Grammar("<INDEF_ART_SGL_NOM_NAME>", &word, nullptr), "ein grossr Schild</Cap>");
    word.grammarFlags = 0x1 | 0x8;
    // 0x8 marks the proper noun. Treated as definite, it leaves <indefm> and <adjm> empty, and the
    // space that stood after the article tag remains at the front.
    EXPECT_EQ(Grammar("<INDEF_ART_SGL_NOM_NAME>", &word, nullptr), " gross Schild</Cap>");

    char out[64];
    for (int32_t badCase : {0, 5, 99, -1}) {  // outside 1..4 every tag is empty, never past the table
        ASSERT_TRUE(ApplyGermanTags(out, sizeof out, "<defm>|<adjn>|<ges>", badCase, 1, 0));
        EXPECT_STREQ(out, "||") << badCase;
    }
    // Without an article the adjective still needs an ending, so column 1 gives s for <adjn>.
    ASSERT_TRUE(ApplyGermanTags(out, sizeof out, "<defm><indefn>|<adjn>", 4, 0, 1));
    EXPECT_STREQ(out, "|s");  // no article: the article tags are empty
}

TEST(GrammarText, RussianCasesTakeTheirEndingsAndTheAccusativeRule) {
    NounInfoRecord word{};
    word.forms[0] = "рыб<аыой>";
    // The slot is 8 plus the number of the case. The form is chosen by case first, then the ending
    // is picked from the list between its brackets.
    word.forms[8 + 4] = "рыб<аыой>";  // instrumental singular
    word.forms[8 + 3] = "кот<_а>";  // accusative singular
    EXPECT_EQ(Grammar("<SGL_I_NAME>", &word, nullptr), "рыбой</Cap>");
    // The underscore stands for an empty ending, so the nominative of this list is the bare stem.
    EXPECT_EQ(Grammar("<SGL_A_NAME>", &word, nullptr), "кот</Cap>");  // inanimate: nominative ending
    word.derivedFlags = 0x2;  // animate
    EXPECT_EQ(Grammar("<SGL_A_NAME>", &word, nullptr), "коту</Cap>");  // animate: the third ending
    char out[32];
    // Russian has six cases, so 7 is past the last one. Both lists are removed and the text around
    // them stays.
    ASSERT_TRUE(DeclineRussianNoun(out, sizeof out, "x<ьи>|<ков>", 7, false));
    EXPECT_STREQ(out, "x|");
}

TEST(GrammarText, CapitalisationFollowsItsTags) {
    // The tag names are passed without their brackets, and both tags are removed from the output
    // whether or not a letter was changed.
    const auto cap = [](const char* in) {
        char out[128];
        EXPECT_TRUE(CapitaliseText(out, sizeof out, in, "Cap", "/Cap"));
        return std::string(out);
    };
    EXPECT_EQ(cap("<Cap>élan"), "Élan");
    // After <Cap> a leading space leaves the word small when no </Cap> follows. With the closing
    // tag in the next case, the first letter behind the space is raised.
    EXPECT_EQ(cap("<Cap> hello"), " hello");
    EXPECT_EQ(cap("<Cap> hello</Cap>"), " Hello");
    // The colour code in square brackets is copied and skipped, so its letters do not use up the
    // capital.
    EXPECT_EQ(cap("<Cap>[#FF0000]word"), "[#FF0000]Word");
    // Only the first letter changes, and the ß inside the word is kept. As the first letter
    // itself, in the next case, it becomes a single S.
    EXPECT_EQ(cap("<Cap>straße"), "Straße");
    EXPECT_EQ(cap("<Cap>ß"), "S");
    EXPECT_EQ(cap("<Cap>яблоко"), "Яблоко");
    EXPECT_EQ(cap("<Cap>漢a"), "漢a");  // a wide character ends it unchanged
    EXPECT_EQ(cap("a</Cap>b"), "ab");
    // É takes two bytes and the terminator one. The second é would need two more, so one byte
    // stays unused rather than holding half a character. Unlike ReplaceNamedValues, a cut here
    // still returns true.
    char small[4];
    EXPECT_TRUE(CapitaliseText(small, sizeof small, "<Cap>éé", "Cap", "/Cap"));
    EXPECT_STREQ(small, "É");  // cut on a character boundary
    EXPECT_FALSE(CapitaliseText(small, sizeof small, nullptr, "Cap", "/Cap"));
}

TEST(GrammarText, Utf8RoundTripsAndAlwaysMovesOn) {
    char buffer[64];
    char* cursor = buffer;
    const char* end = buffer + sizeof buffer;
    // One code point for each encoded length from one to six bytes. The last two lie above the
    // Unicode range and use the old five- and six-byte forms, which the routines still accept.
    const uint32_t points[] = {0x41, 0xE9, 0x3042, 0x1F600, 0x200000, 0x7FFFFFFF};
    uint32_t expectedLength = 1;
    // Utf8Encode moves the cursor past what it wrote, so the points end up one after another, 21
    // bytes in total.
    for (uint32_t cp : points) EXPECT_EQ(Utf8Encode(cursor, end, cp), expectedLength++) << cp;
    *cursor = '\0';
    const char* read = buffer;
    for (uint32_t cp : points) EXPECT_EQ(Utf8Decode(read), cp);
    EXPECT_EQ(Utf8Decode(read), 0u);
    EXPECT_EQ(read, cursor);  // the terminator is not passed

    // The literal is split because a hex escape would otherwise take the letter a as another
    // digit. E3 opens a three-byte sequence that the terminator cuts after two bytes.
    const char stray[] = "\x80\xFE" "a\xE3\x81";  // stray bytes, then a sequence cut by the end
    read = stray;
    EXPECT_EQ(Utf8Decode(read), 0xFFFDu);
    EXPECT_EQ(Utf8Decode(read), 0xFFFDu);
    EXPECT_EQ(Utf8Decode(read), uint32_t('a'));
    // The value of the cut sequence is left open. What matters is that reading stops at the
    // terminator and does not step over it.
    Utf8Decode(read);
    EXPECT_EQ(*read, '\0');

    // The argument is the first byte of a sequence. BF can only continue one and FF never occurs,
    // so both give 0; FD is the highest byte that opens a six-byte form.
    EXPECT_EQ(Utf8Length(0x7F), 1u);
    EXPECT_EQ(Utf8Length(0xBF), 0u);
    EXPECT_EQ(Utf8Length(0xFD), 6u);
    EXPECT_EQ(Utf8Length(0xFF), 0u);
    char tiny[3];
    EXPECT_EQ(Utf8WriteCodePoint(tiny, sizeof tiny, 0x3042), 0u);  // three bytes need four with the end
    EXPECT_STREQ(tiny, "");
    // Two bytes and the terminator fill the three exactly, so this is the largest character that
    // fits.
    EXPECT_EQ(Utf8WriteCodePoint(tiny, sizeof tiny, 0xE9), 2u);
    EXPECT_STREQ(tiny, "é");
}

}  // namespace
}  // namespace varo
