// The item panel filler on a layer whose naming table names its texts and count fonts: the
// shortage font against the required count (signed), the required count shown only from 1, the
// remaining count when something remains, the description, and the refusal without a table or
// with an excluded model.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/object_flags.h"
#include "game/data/items/item_config.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/data/events/event_condition.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ItemInfoPanelFill : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        ItemEquipmentRecord ring{};
        ring.header.itemId = "ring"_h;
        ring.header.kind = kItemEquipment;
        ring.header.category = 92;
        ring.header.headByte = 3;
        ring.header.stackMax = 1;
        ring.header.descText = &m_description;
        m_equipment = {ring};
        m_index = {{"ring"_h, 0, kItemEquipment}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        screen.Reset("shop_menu"_h);
        layer = screen.AddLayerObject("item_info"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = MakeObject("item_info_layout");
        ASSERT_NE(layer->m_model, nullptr);
        for (const char* group : kTexts) {
            varo::CMenuText& text = parts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            ASSERT_NE(varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash((std::string("_") + group).c_str()), &text), 0u);
        }
    }
    void TearDown() override {
        layer->m_model = nullptr;  // the fixture's tree owns it
        varo::ReleaseMenuLayerTexts(*layer);
        screen.Reset(0);
        for (varo::CMenuText& t : parts) t.Detach();
        varo::ReleaseFontUtility();
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        varo::test::CustomParamTest::TearDown();
    }
    // The layer's own naming table: each text group names "_<group>"; with `fonts` the two count
    // fonts name fonts of their own (which this test's font list lacks: a text part then takes
    // no text, so the counts are read without them).
    void NameParts(bool fonts) {
        auto* table = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->Create(layer->m_model->GetMemHandle(), 16, 16));
        for (const char* group : kTexts)
            ASSERT_TRUE(table->AddGroup(varo::CalcNameHash(group), (std::string("_") + group).c_str(), 0, 0));
        if (fonts) {
            ASSERT_TRUE(table->AddGroup("font_count_default"_h, "count_font", 0, 0));
            ASSERT_TRUE(table->AddGroup("font_count_lack"_h, "count_lack_font", 0, 0));
        }
        table->Sort();
    }
    varo::CMenuText& Text(const char* group) {
        for (size_t i = 0; i < std::size(kTexts); ++i)
            if (std::string(kTexts[i]) == group) return parts[i];
        return parts.front();
    }
    std::string Message(const char* group) {
        const char* m = Text(group).GetMessage();
        return m != nullptr ? m : "";
    }

    static constexpr const char* kTexts[] = {"text_itemname", "text_itemcount", "text_reqcount", "text_slash",
                                             "text_itemdesc"};
    const char* m_description = "A plain ring.";
    test::PlayDataRootFixture data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    varo::CMenuObject screen;
    varo::CMenuLayerObject* layer = nullptr;
    std::deque<varo::CMenuText> parts;
};

TEST_F(ItemInfoPanelFill, TheCountTakesTheShortageFontBelowTheRequiredCount) {
    NameParts(true);
    VS_INVINFO_MENU entry{};
    entry.itemId = "ring"_h;
    struct Case {
        uint16_t count;
        int32_t required;
        uint32_t font;
        const char* requiredText;
    };
    const Case cases[] = {
        {3, 3, "count_font"_h, "3"},       // enough
        {2, 3, "count_lack_font"_h, "3"},  // one short
        {0, 0, "count_font"_h, ""},        // no required count: nothing shown, never short
        {0, -1, "count_font"_h, ""},
    };
    for (const Case& c : cases) {
        entry.count = c.count;
        ITEM_PANEL_INFO info;
        info.entry = &entry;
        info.required = c.required;
        ASSERT_TRUE(FillItemInfoPanel(*layer, info, false));
        EXPECT_EQ(Text("text_itemcount").m_fontstyle, c.font) << c.count << "/" << c.required;
        EXPECT_EQ(Message("text_reqcount"), c.requiredText) << c.required;
        EXPECT_EQ(Message("text_slash"), "/");
        EXPECT_EQ(Message("text_itemdesc"), "A plain ring.");
    }
}

TEST_F(ItemInfoPanelFill, TheCountsAnUnknownItemAndNoTable) {
    EXPECT_FALSE(FillItemInfoPanel(*layer, nullptr, "ring"_h, 5));
    EXPECT_EQ(Message("text_itemcount"), "old");
    NameParts(false);
    // A model taken out of the frame (flag bit 3) is not filled either.
    const uint16_t flags = layer->m_model->GetFlags();
    layer->m_model->SetFlags(static_cast<uint16_t>(flags | varo::kObjectPendingDelete));
    EXPECT_FALSE(FillItemInfoPanel(*layer, nullptr, "ring"_h, 5));
    layer->m_model->SetFlags(flags);
    EXPECT_EQ(Message("text_itemcount"), "old");
    ASSERT_TRUE(FillItemInfoPanel(*layer, nullptr, "ring"_h, 5));
    EXPECT_EQ(Message("text_itemcount"), "5");
    EXPECT_EQ(Message("text_reqcount"), "");
    ASSERT_TRUE(FillItemInfoPanel(*layer, nullptr, "missing"_h, 1));
    EXPECT_EQ(Message("text_itemname"), "");
    EXPECT_EQ(Message("text_itemdesc"), "");  // the "unknown" text (none in this data)
    EXPECT_EQ(Message("text_itemcount"), "1");
    // Something remaining (a battle item's uses) shows the remaining count when the screen has no
    // text to word it; nothing remaining shows the count held.
    VS_INVINFO_MENU entry{};
    entry.itemId = "ring"_h;
    entry.count = 4;
    entry.battleRemaining = 2;
    ITEM_PANEL_INFO info;
    info.entry = &entry;
    ASSERT_TRUE(FillItemInfoPanel(*layer, info, false));
    EXPECT_EQ(Message("text_itemcount"), "2");
    entry.battleRemaining = 0;
    ASSERT_TRUE(FillItemInfoPanel(*layer, info, false));
    EXPECT_EQ(Message("text_itemcount"), "4");
    // No entry at all: empty counts.
    ASSERT_TRUE(FillItemInfoPanel(*layer, ITEM_PANEL_INFO{}, false));
    EXPECT_EQ(Message("text_itemcount"), "");
}

// The item notes of the ring: "note_a" (type 1), "note_b" (type 2, not known yet), "note_c" (a
// hint, type 3), "note_d" (type 2), "note_e" (type 1, no text names it); the crown's only note is
// "note_e". Lines of `group` ("text_subdescinfo" 2, "text_area_name" 4) join the layer's texts.
class ItemNotePanels : public ItemInfoPanelFill {
protected:
    void SetUp() override {
        ItemInfoPanelFill::SetUp();
        m_never = test::ConditionTextPushing(0);
        const ConditionBuffer* never = DecodeConditionText(m_never.data(), m_never.data());
        m_notes = {{"note_a"_h, 1, nullptr}, {"note_b"_h, 2, never}, {"note_c"_h, 3, nullptr},
                   {"note_d"_h, 2, nullptr}, {"note_e"_h, 1, nullptr}};
        m_ranges = {{"ring"_h, 0, 5}, {"crown"_h, 4, 1}};
        GDSItemNoteConfig& notes = Notes();
        notes.m_notes.Init(m_notes.data(), static_cast<uint32_t>(m_notes.size()));
        notes.m_ranges.Init(m_ranges.data(), static_cast<uint32_t>(m_ranges.size()));
        notes.m_ranges.SortOnce();
        notes.MarkLoaded(nullptr, 0);
        data.SetTexts(GameDataSlot::SystemText, {{"note_a", "Shines."},
                                                 {"note_c", "Sold in town."},
                                                 {"note_d", "Found by the lake."},
                                                 {"unknown", "Unknown"},
                                                 {"unknown_equip_psv_skill", "???"}});
        ItemEquipmentRecord crown = m_equipment[0];
        crown.header.itemId = "crown"_h;
        m_equipment.push_back(crown);
        m_index.push_back({"crown"_h, 1, kItemEquipment});
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.ClearLists();
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Notes().ClearLists();
        varo::ReleaseMenuLayerTexts(*layer);
        for (varo::CMenuText& t : lines) t.Detach();
        ItemInfoPanelFill::TearDown();
    }
    GDSItemNoteConfig& Notes() { return *data.Root().GetTable<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig); }
    void AddLines(const char* group, uint32_t count) {
        auto* table = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(table, nullptr);
        if (table->GetName("text_itemname"_h, 0) == 0) ASSERT_TRUE(table->Create(layer->m_model->GetMemHandle(), 16, 16));
        ASSERT_TRUE(table->AddGroup(varo::CalcNameHash(group), (std::string("_") + group + "%02d").c_str(),
                                    static_cast<int32_t>(count), 0));
        table->Sort();
        for (uint32_t i = 0; i < count; ++i) {
            varo::CMenuText& text = lines.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            char name[64];
            std::snprintf(name, sizeof name, "_%s%02u", group, i);
            ASSERT_NE(varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(name), &text), 0u);
        }
    }
    std::string Line(uint32_t i) {
        const char* m = lines[i].GetMessage();
        return m != nullptr ? m : "";
    }

    std::string m_never;
    std::vector<ItemNoteRecord> m_notes;
    std::vector<ItemNoteRangeRecord> m_ranges;
    std::deque<varo::CMenuText> lines;
};

// The two lines are the first notes that are not hints: one not known yet is passed over, or in
// the equipment mode stands as the unknown note; a note no text names shows "unknown" while the
// item has notes enough for its line.
TEST_F(ItemNotePanels, TheNoteLinesAreTheFirstTwoNotesThatAreNotHints) {
    NameParts(false);
    AddLines("text_subdescinfo", 2);
    struct Case {
        uint32_t item;
        uint32_t mode;
        const char* line0;
        const char* line1;
    };
    const Case cases[] = {
        {"ring"_h, 0, "Shines.", "Found by the lake."},
        {"ring"_h, 2, "Shines.", "Found by the lake."},
        {"ring"_h, 1, "Shines.", "???"},
        {"crown"_h, 0, "Unknown", ""},  // one note, named by no text
        {"missing"_h, 0, "", ""},
    };
    for (const Case& c : cases) {
        VS_INVINFO_MENU entry{};
        entry.itemId = c.item;
        entry.count = 1;
        ITEM_PANEL_INFO info;
        info.entry = &entry;
        info.descriptionMode = c.mode;
        ASSERT_TRUE(FillItemInfoPanel(*layer, info, false));
        EXPECT_EQ(Line(0), c.line0) << c.mode;
        EXPECT_EQ(Line(1), c.line1) << c.mode;
    }
}

class OneScreen final : public varo::IMenuController {
public:
    explicit OneScreen(varo::CMenuObject& screen) : m_screen(screen) {}
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == "shop_menu"_h ? &m_screen : nullptr; }

private:
    varo::CMenuObject& m_screen;
};

// Every note in order up to four, one not known yet as the unknown note, the lines past the
// notes not drawn; nothing for an item without a record or a screen without the layer.
TEST_F(ItemNotePanels, TheNoteListShowsTheFirstFourNotesInOrder) {
    NameParts(false);
    AddLines("text_area_name", 4);
    OneScreen screens(screen);
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&screens);
    ASSERT_TRUE(FillItemNoteList("shop_menu"_h, "item_info"_h, "ring"_h));
    EXPECT_EQ(Line(0), "Shines.");
    EXPECT_EQ(Line(1), "???");
    EXPECT_EQ(Line(2), "Sold in town.");
    EXPECT_EQ(Line(3), "Found by the lake.");
    ASSERT_TRUE(FillItemNoteList("shop_menu"_h, "item_info"_h, "crown"_h));
    EXPECT_EQ(Line(0), "???");  // known, but no text names it
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(lines[1].m_visible, 0);
    EXPECT_EQ(lines[0].m_visible, 1);
    EXPECT_FALSE(FillItemNoteList("shop_menu"_h, "item_info"_h, "missing"_h));
    EXPECT_FALSE(FillItemNoteList("shop_menu"_h, "other"_h, "ring"_h));
    EXPECT_FALSE(FillItemNoteList("main_menu"_h, "item_info"_h, "ring"_h));
    EXPECT_EQ(Line(0), "???");
    varo::SetCurrentMenuController(previous);
}

// The screen's "inventory_remaining" words what remains of what is held: the count blocks of
// each value take the value's number, then the values are written in.
class RemainingTextScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t) override { return nullptr; }
    const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t) override {
        return menuId == "shop_menu"_h && textId == "inventory_remaining"_h
                   ? "<VALUE1> <IF_SGL VALUE1>use<ELSE_NOT_SGL>uses<ENDIF_SGL> of <VALUE2>"
                   : nullptr;
    }
};

TEST_F(ItemInfoPanelFill, TheRemainingCountIsWordedByTheScreensTextWithItsCountBlocks) {
    NameParts(false);
    RemainingTextScreens screens;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&screens);
    VS_INVINFO_MENU entry{};
    entry.itemId = "ring"_h;
    entry.count = 4;
    ITEM_PANEL_INFO info;
    info.entry = &entry;
    for (const auto& [remaining, text] : {std::pair<uint32_t, const char*>{1, "1 use of 0"}, {3, "3 uses of 0"}}) {
        entry.battleRemaining = remaining;
        ASSERT_TRUE(FillItemInfoPanel(*layer, info, false));
        EXPECT_EQ(Message("text_itemcount"), text);  // nothing held: the owned total is 0
    }
    varo::SetCurrentMenuController(previous);
}

// The item lists' sort captions by list kind: count, order and the text source; an unknown kind
// leaves the request alone.
TEST(InventorySortCaptions, EachListKindGetsItsCaptionsFromTheMainMenu) {
    const struct {
        uint32_t kind;
        std::vector<const char*> captions;
    } cases[] = {
        {kInventorySortItems, {"inventory_sort_01", "inventory_sort_02", "inventory_sort_07"}},
        {kInventorySortEquipment,
         {"inventory_sort_04", "inventory_sort_05", "inventory_sort_06", "inventory_sort_07", "inventory_sort_01",
          "inventory_sort_02"}},
        {kInventorySortKeyItems, {"inventory_sort_01", "inventory_sort_02"}},
        {kInventorySortAccessories,
         {"inventory_sort_04", "inventory_sort_05", "inventory_sort_07", "inventory_sort_01", "inventory_sort_02"}},
    };
    for (const auto& c : cases) {
        GENERAL_WINDOW_SORT sort;
        ASSERT_TRUE(SetInventorySortCaptions(sort, c.kind));
        ASSERT_EQ(sort.entryCount, c.captions.size()) << c.kind;
        for (uint32_t i = 0; i < sort.entryCount; ++i) EXPECT_EQ(sort.entryValues[i], varo::CalcNameHash(c.captions[i])) << c.kind;
        EXPECT_EQ(sort.head.values[6], "main_menu"_h);
    }
    GENERAL_WINDOW_SORT untouched;
    untouched.entryCount = 4;
    EXPECT_FALSE(SetInventorySortCaptions(untouched, kInventorySortEquipList));
    EXPECT_EQ(untouched.entryCount, 4u);
    EXPECT_EQ(untouched.head.values[6], 0u);

    // The caption lists themselves also know the equipment list's five (no table order); the
    // four above are the same lists.
    uint32_t count = 9;
    const uint32_t* equipList = GetInventorySortCaptionList(kInventorySortEquipList, &count);
    ASSERT_NE(equipList, nullptr);
    const char* const expected[] = {"inventory_sort_04", "inventory_sort_05", "inventory_sort_06", "inventory_sort_07",
                                    "inventory_sort_02"};
    ASSERT_EQ(count, 5u);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(equipList[i], varo::CalcNameHash(expected[i])) << i;
    for (const auto& c : cases) {
        ASSERT_NE(GetInventorySortCaptionList(c.kind, &count), nullptr);
        EXPECT_EQ(count, c.captions.size());
    }
    EXPECT_EQ(GetInventorySortCaptionList(5, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace vesk
