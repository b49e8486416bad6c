// The talk text's selection tag read from a tag body of a given length: the four-digit choice
// text and the two values, nothing read past the body, and anything short of a whole tag refused.
#include "engine/menu/text/menu_talk_win_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "tests/support/peek/engine/menu/text/menu_text_component_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(TalkWinTextSelection, OnlyAWholeTagInsideItsBodyIsHandled) {
    TALK_TEXT_SELECTION tag;
    const char* whole = "SEL0012 1/2";
    ASSERT_TRUE(ReadTalkSelectionTag(whole, static_cast<uint32_t>(std::strlen(whole)), &tag));
    EXPECT_EQ(tag.choiceTextHash, CalcNameHash("sysmes_sel_0012"));
    EXPECT_EQ(tag.firstValue, 1);
    EXPECT_EQ(tag.secondValue, 2);
    EXPECT_EQ(tag.selected, 1u);

    struct Case {
        const char* body;
        uint32_t length;
    } const refused[] = {
        {"SEL", 3},          // the tag alone
        {"SEL0012 1/2", 9},  // the body ends before the second value (the rest lies past it)
        {"SEL12 1 2", 9},    // fewer than four digits
        {"SEL0012 x 2", 11},
        {"SEL00a2 1 2", 11},
        {"SLE0012 1 2", 11},
        {"SEL0012 1 2", 0},
    };
    for (const Case& c : refused) {
        TALK_TEXT_SELECTION untouched;
        untouched.firstValue = 7;
        EXPECT_FALSE(ReadTalkSelectionTag(c.body, c.length, &untouched)) << c.body << " " << c.length;
        EXPECT_EQ(untouched.firstValue, 7) << c.body;
        EXPECT_EQ(untouched.selected, 0u) << c.body;
    }
    EXPECT_FALSE(ReadTalkSelectionTag(nullptr, 4, &tag));
}

class TalkWinTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    void SetUp() override {
        ASSERT_TRUE(CreateGlyphCache(8, 7));
        ASSERT_TRUE(CreateSystemFonts(1));
        font = GetSystemFont(0);
        ASSERT_TRUE(font->Setup({}, nullptr));
    }
    void TearDown() override { ReleaseFontUtility(); }
    // The tags of the text's record as its draw meets them.
    void DrawTags(const CMenuTalkWinText& text) {
        const CSystemFont::DATA* record = font->FindString(varo::MenuTextPeek::GetStringHandle(text));
        ASSERT_NE(record, nullptr);
        FontTextLayout layout;
        font->LayoutString(record->text, record->setting, -1, &layout, record->tagCallback, record->tagUser);
    }
    test::TestAllocator alloc{"TALKTEXT"};
    test::AllocatorTableScope areas{&alloc, {7}};
    CSystemFont* font = nullptr;
};

TEST_F(TalkWinTextTest, TheDrawnSelectionTagFillsTheTextOnceItsHandlerIsInstalled) {
    CMenuTalkWinText text;
    text.SetFontId(0);
    text.SetString("Buy something?<SEL0012 1/2>");
    EXPECT_EQ(text.m_tagLengthTotal, 11u);
    DrawTags(text);  // no handler before the text's step
    EXPECT_EQ(text.m_selectionFlag, 0u);
    text.UpdatePhase02();
    DrawTags(text);
    // The draw keeps what it met to itself until the main thread takes it over.
    EXPECT_EQ(text.m_selectionFlag, 0u);
    EXPECT_EQ(text.m_hasChoiceTag, 0u);
    EXPECT_TRUE(text.TakeDrawnSelection());
    EXPECT_EQ(text.m_selectionFlag, 1u);
    EXPECT_EQ(text.m_choiceTextHash, CalcNameHash("sysmes_sel_0012"));
    EXPECT_EQ(text.m_firstChoice, 1);
    EXPECT_EQ(text.m_secondChoice, 2);
    EXPECT_EQ(text.m_hasChoiceTag, 1u);
    EXPECT_EQ(text.m_choiceTextId, text.m_choiceTextHash);
    EXPECT_FALSE(CMenuTalkWinText::OnTextTag("SEL", 3, &text));
    EXPECT_FALSE(CMenuTalkWinText::OnTextTag("SEL0012 1/2", 0, &text));
    EXPECT_FALSE(CMenuTalkWinText::OnTextTag("SEL0012 1/2", 11, nullptr));

    // A new string: the old record loses the handler, the total follows the new one, and the
    // old string's tag goes with it (a plain line after a question asks nothing).
    const uint32_t old = varo::MenuTextPeek::GetStringHandle(text);
    text.SetString("plain");
    EXPECT_EQ(text.m_tagLengthTotal, 0u);
    EXPECT_EQ(font->FindString(old), nullptr);
    EXPECT_EQ(text.m_selectionFlag, 0u);
    EXPECT_EQ(text.m_choiceTextHash, 0u);
    EXPECT_EQ(text.m_firstChoice, -1);
    EXPECT_EQ(text.m_hasChoiceTag, 0u);
    text.UpdatePhase02();
    EXPECT_EQ(font->FindString(varo::MenuTextPeek::GetStringHandle(text))->tagUser, &text);
    DrawTags(text);
    EXPECT_TRUE(text.TakeDrawnSelection());
    EXPECT_EQ(text.m_selectionFlag, 0u);
}

TEST_F(TalkWinTextTest, ATagDrawnBeforeAResetIsNotTakenOverAfterIt) {
    CMenuTalkWinText text;
    text.SetFontId(0);
    text.SetString("Buy?<SEL0003 0 1>");
    text.UpdatePhase02();
    DrawTags(text);
    text.ClearSelection();
    EXPECT_TRUE(text.TakeDrawnSelection());
    EXPECT_EQ(text.m_selectionFlag, 0u);
    // The next draw meets the tag again; the text's step takes it over.
    DrawTags(text);
    text.UpdatePhase02();
    EXPECT_EQ(text.m_selectionFlag, 1u);
    EXPECT_EQ(text.m_choiceTextHash, CalcNameHash("sysmes_sel_0003"));
    EXPECT_EQ(text.m_secondChoice, 1);
}

TEST_F(TalkWinTextTest, ATalkTextIsMadeOnAnObjectByName) {
    CObject* holder = CreateObjectInArea<CObject>(7, "talk_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    CMenuTalkWinText* text = AddMenuTalkWinText(holder);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_firstChoice, -1);
    EXPECT_EQ(holder->FindProperty("CMenuTalkWinText"_h), text);
    CObject::Delete(holder);
}

}  // namespace
}  // namespace varo
