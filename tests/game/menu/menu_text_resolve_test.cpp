// The menu text resolver over a screen text file: a text id found among the file's texts is
// written through the grammar's one-tag pattern, one found among its words through the name
// formatter, an id found nowhere leaves the text as it is; the store keeps one string per live
// text, gives the slot of a released text to the next, and resolves nothing more once full.
#include "game/menu/menu_text_resolve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kTextArea = 12;

class MenuTextResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("TEXT_INFO_BEGIN").Int(1);
        w.Entry("TEXT_INFO").Hash("_text_title").Int(0).Str("sample title");
        w.Entry("TEXT_INFO_END");
        w.Entry("NOUN_INFO_BEGIN").Int(1);
        // File order: forms 2, 3, 4, 0, 5, 6, 7, 1.
        w.Entry("NOUN_INFO").Hash("_text_item").Int(0).Str("f2").Str("f3").Str("f4").Str("potion").Str("f5").Str("f6")
            .Str("f7").Str("f1").Int(3).Int(1).Int(0).Int(500);
        w.Entry("NOUN_INFO_END");
        image = w.Build();
        ASSERT_TRUE(varo::LoadTextTable(&table, kTextArea, image.data(), static_cast<uint32_t>(image.size())));
        layer.m_nameHash = "layer"_h;
    }
    void TearDown() override {
        varo::ReleaseMenuLayerTexts(layer);
        varo::ReleaseTextTable(kTextArea, &table);
    }
    std::string Shown(varo::MenuTextHandle handle) {
        const varo::CMenuTextObject* text = varo::GetMenuText(handle);
        return text != nullptr && text->text != nullptr ? std::string(text->text, text->textLength) : "(none)";
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTextArea}};
    std::vector<uint8_t> image;
    varo::CResText table;
    varo::CMenuLayerObject layer;
};

TEST_F(MenuTextResolveTest, TextsWordsAndMissesOfTheScreensFile) {
    const varo::MenuTextHandle title = varo::CreateMenuText(layer, "_text_title"_h);
    const varo::MenuTextHandle item = varo::CreateMenuText(layer, "_text_item"_h);
    const varo::MenuTextHandle other = varo::CreateMenuText(layer, "_text_other"_h);
    for (varo::MenuTextHandle h : {title, item, other}) ResolveMenuTextFrom(&table, h);
    EXPECT_EQ(Shown(title), "<Cap>sample title</Cap>");
    EXPECT_NE(Shown(item).find("potion"), std::string::npos);
    EXPECT_EQ(Shown(other), "(none)");  // no hit: unchanged
    ResolveMenuTextFrom(nullptr, other);  // no file and no game tables: still nothing
    EXPECT_EQ(Shown(other), "(none)");
    ResolveMenuTextFrom(&table, 0);  // no text: nothing happens
    EXPECT_EQ(CountResolvedMenuTexts(), 2u);
}

TEST_F(MenuTextResolveTest, TheStoreReusesTheSlotsOfReleasedTextsAndStopsWhenFull) {
    std::vector<varo::MenuTextHandle> texts;
    for (uint32_t i = 0; i < kResolvedMenuTextCapacity; ++i) {
        texts.push_back(varo::CreateMenuText(layer, "_text_title"_h));
        ResolveMenuTextFrom(&table, texts.back());
    }
    EXPECT_EQ(CountResolvedMenuTexts(), kResolvedMenuTextCapacity);
    const varo::MenuTextHandle late = varo::CreateMenuText(layer, "_text_title"_h);
    ResolveMenuTextFrom(&table, late);
    EXPECT_EQ(Shown(late), "(none)");  // full: not resolved, nothing of another text overwritten
    EXPECT_EQ(Shown(texts.front()), "<Cap>sample title</Cap>");
    ResolveMenuTextFrom(&table, texts.front());  // again: its own slot
    EXPECT_EQ(CountResolvedMenuTexts(), kResolvedMenuTextCapacity);
    varo::ReleaseMenuText(texts.front());
    ResolveMenuTextFrom(&table, late);  // the released text's slot
    EXPECT_EQ(Shown(late), "<Cap>sample title</Cap>");
}

}  // namespace
}  // namespace vesk
