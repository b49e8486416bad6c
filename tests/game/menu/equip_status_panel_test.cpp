// The equipment panel: parameters capped at 999 and differences clamped to +-999 (negated on
// request), the grade by category and rarity class, the comparison rows' grade steps, the burst
// gauge share kept within 0..1, the grade digits placed with leading zeros skipped and the row
// centred, and the panel filled on a layer through its naming table.
#include "game/menu/main/equip_status_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/data/items/item_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(EquipPanelParams, ParametersCapAndDifferencesClampByCategory) {
    int32_t block[25] = {};
    int32_t other[25] = {};
    block[2] = 1500, block[3] = 70, block[4] = 40, block[5] = -8, block[6] = 12, block[7] = 9;
    other[2] = 300, other[3] = 60, other[4] = 44, other[5] = -3, other[6] = 12, other[7] = 1;
    struct Case {
        uint8_t category;
        bool compare;
        bool negate;
        EQUIP_PANEL_PARAMS want;
    };
    const Case cases[] = {
        {1, true, false, {999, 40, 9, 999, -4}},  // 1,200 shows as 999; the weaker second as -4
        {1, true, true, {999, 40, 9, -999, 4}},
        {2, true, false, {70, 40, 9, 10, -4}},
        {3, true, false, {-8, 12, 0, -5, 0}},  // no lower cap; no critical rate for armour
        {5, false, false, {-8, 12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const EQUIP_PANEL_PARAMS got = CalcEquipPanelParams(c.category, block, c.compare ? other : nullptr, c.negate);
        EXPECT_EQ(got.param1, c.want.param1) << int(c.category) << c.negate;
        EXPECT_EQ(got.param2, c.want.param2) << int(c.category) << c.negate;
        EXPECT_EQ(got.critical, c.want.critical) << int(c.category);
        EXPECT_EQ(got.diff1, c.want.diff1) << int(c.category) << c.negate;
        EXPECT_EQ(got.diff2, c.want.diff2) << int(c.category) << c.negate;
    }
    // Stats at the ends of the 32-bit range clamp instead of wrapping.
    block[2] = std::numeric_limits<int32_t>::min();
    other[2] = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(CalcEquipPanelParams(1, block, other, false).diff1, -999);
    EXPECT_EQ(CalcEquipPanelParams(1, block, other, true).diff1, 999);

    char text[16];
    for (const auto& [diff, want] : {std::pair{999, "(+999)"}, std::pair{-5, "(-5)"}, std::pair{0, ""}}) {
        FormatEquipParamDiff(text, diff);
        EXPECT_STREQ(text, want) << diff;
    }
}

TEST(EquipPanelGrade, AccessoriesShowTheirRarityClassOthersTheGradeNumber) {
    ITEM_STATUS status;
    InitItemStatus(&status);
    status.baseQuality[0] = 12, status.baseQuality[1] = 30;
    status.lv[0] = 200, status.lv[1] = 60;  // the enhancement sum is taken as 8 bits: 4
    status.rarity = 3;
    EXPECT_EQ(GetEquipPanelGrade(1, status), 34u);
    EXPECT_EQ(GetEquipPanelGrade(5, status), 15u);
    status.rarity = 6;
    EXPECT_EQ(GetEquipPanelGrade(6, status), 34u);
    status.bDLCCurce = true;  // unidentified
    EXPECT_EQ(GetEquipPanelGrade(1, status), 0u);
    EXPECT_EQ(GetEquipPanelGrade(5, status), 0u);

    struct Case {
        uint8_t category;
        uint32_t grade, shown;
    };
    for (const Case& c : {Case{5, 7, 5}, Case{5, 4, 0}, Case{6, 6, 5}, Case{6, 24, 20}, Case{5, 90, 25}, Case{1, 4, 4}})
        EXPECT_EQ(GetCompareRowGrade(c.category, c.grade), c.shown) << int(c.category) << " " << c.grade;
}

TEST(EquipPanelGauge, TheBurstShareStaysWithinZeroAndOne) {
    ITEM_STATUS status;
    InitItemStatus(&status);
    struct Case {
        uint32_t base, maximum;
        float value, rate;
    };
    const Case cases[] = {
        {20, 120, 70.0f, 0.5f},  {20, 120, 500.0f, 1.0f},
        {20, 120, 0.0f, 0.0f},   {100, 100, 100.0f, 0.0f},  // maximum = base: no division
        {120, 20, 50.0f, 0.0f},  {0, 100, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        status.powerRate[4] = c.base;
        status.powerRate[0] = c.maximum;
        status.powerVal = c.value;
        EXPECT_FLOAT_EQ(CalcBurstGaugeRate(status), c.rate) << c.base << "-" << c.maximum << " at " << c.value;
    }
}

TEST(EquipPanelIcons, ParameterIconsAndRarityFonts) {
    EXPECT_EQ(GetParamIconName(0), "para_ic01"_h);
    EXPECT_EQ(GetParamIconName(4), "para_ic05"_h);
    EXPECT_EQ(GetParamIconName(5), 0u);
    EXPECT_EQ(GetRarityFont(3, false), "rare03_01_font"_h);
    EXPECT_EQ(GetRarityFont(5, true), "rare07_01_font_gy"_h);
    EXPECT_EQ(GetRarityFont(9, false), "rare01_01_font"_h);
}

// Three quads of width 10, start x 33, spacing -4.
class PrimitiveDigits : public ::testing::Test {
protected:
    void SetUp() override {
        primitive.m_width = 10.0f;
        varo::CRefModelMenuPrimitive::QUAD quad;
        for (uint32_t& id : quads) ASSERT_TRUE(primitive.AddQuad(quad, &id));
        handle.quadIds = quads;
        handle.digitCount = 3;
        handle.startX = 33.0f;
        handle.y = 2.0f;
        handle.spacing = -4.0f;
    }
    std::vector<float> Drawn() {
        std::vector<float> xs;
        for (uint32_t i = 0; i < 3; ++i) {
            const auto& q = primitive.GetQuad(quads[i] - 1);
            if (q.enabled != 0) xs.push_back(q.x);
        }
        return xs;
    }
    varo::CRefModelMenuPrimitive primitive;
    uint32_t quads[3] = {};
    NUMBER_PRIMITIVE_INFO handle;
};

TEST_F(PrimitiveDigits, LeadingZerosAreSkippedAndTheRowIsCentred) {
    struct Case {
        uint32_t value;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {7, {33.0f - 21.5f}},  // only the last quad: the row ends at 43
        {0, {33.0f - 21.5f}},
        {40, {33.0f - 24.5f, 39.0f - 24.5f}},  // 33, 39; the row ends at 49
        {120, {33.0f - 27.5f, 39.0f - 27.5f, 45.0f - 27.5f}},
        {1200, {5.5f, 11.5f, 17.5f}},  // more digits than quads: shown as 999
    };
    for (const Case& c : cases) {
        LayoutPrimitiveDigits(primitive, handle, c.value, nullptr, nullptr);
        EXPECT_EQ(Drawn(), c.xs) << c.value;
        EXPECT_FLOAT_EQ(primitive.GetQuad(quads[2] - 1).y, 2.0f);
    }
}

// A layer whose naming table names the panel's texts (no font groups: the test's texts keep the
// one font they have), a weapon compared with a weaker one.
class EquipStatusPanelFill : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        m_equipment = {Item("sword", 60, 1500, 40, 9), Item("axe", 60, 300, 44, 1), Item("ring", 92, 0, 0, 0)};
        m_index = {{"sword"_h, 0, kItemEquipment}, {"axe"_h, 1, kItemEquipment}, {"ring"_h, 2, kItemEquipment}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        screen.Reset("equip_menu"_h);
        layer = screen.AddLayerObject("equip_info"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = MakeObject("equip_info_layout");
        ASSERT_NE(layer->m_model, nullptr);
        auto* table = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->Create(layer->m_model->GetMemHandle(), 16, 16));
        for (const char* group : kTexts) {
            const std::string node = std::string("_") + group;
            ASSERT_TRUE(table->AddGroup(varo::CalcNameHash(group), node.c_str(), 0, 0));
            varo::CMenuText& text = parts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            ASSERT_NE(varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(node.c_str()), &text), 0u);
        }
        table->Sort();
        naming = table;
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
    ItemEquipmentRecord Item(const char* id, uint8_t kind, int32_t near, int32_t second, int32_t critical) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = kind;
        r.header.headByte = 3;
        r.header.stackMax = 1;
        r.stats[2] = near;
        r.stats[4] = second;
        r.stats[7] = critical;
        return r;
    }
    VS_INVINFO_EQUIPMENT_P* Add(const char* id) {
        ITEM_STATUS status;
        InitItemStatus(&status);
        status.itemId = varo::CalcNameHash(id);
        CGDDInventoryStatus& inventory = data.Data().inventoryStatus;
        return inventory.GetEquipmentRecordOfHandle(inventory.AddItem(status.itemId, 1, &status));
    }
    const varo::CMenuText& Text(const char* group) {
        for (size_t i = 0; i < std::size(kTexts); ++i)
            if (std::string(kTexts[i]) == group) return parts[i];
        return parts.front();
    }
    std::string Message(const char* group) {
        const char* m = Text(group).GetMessage();
        return m != nullptr ? m : "";
    }

    static constexpr const char* kTexts[] = {"text_para01", "text_para02", "text_para01_diff", "text_para02_diff",
                                             "text_crtparam", "text_itemcount", "text_strength"};
    test::PlayDataRootFixture data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    varo::CMenuObject screen;
    varo::CMenuLayerObject* layer = nullptr;
    const varo::CMenuNamingSetting* naming = nullptr;
    std::deque<varo::CMenuText> parts;
};

TEST_F(EquipStatusPanelFill, AWeaponShowsCappedParametersItsDifferencesAndCriticalRate) {
    const VS_INVINFO_EQUIPMENT_P* sword = Add("sword");
    const VS_INVINFO_EQUIPMENT_P* axe = Add("axe");
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(axe, nullptr);
    ASSERT_TRUE(FillEquipStatusPanel(*layer, nullptr, sword, nullptr, &axe->status, 0));
    EXPECT_EQ(Message("text_para01"), "999");
    EXPECT_EQ(Message("text_para02"), "40");
    EXPECT_EQ(Message("text_para01_diff"), "(+999)");
    EXPECT_EQ(Message("text_para02_diff"), "(-4)");
    EXPECT_EQ(Message("text_crtparam"), "9 %");
    EXPECT_EQ(Message("text_itemcount"), "");

    // Compared the other way round; and without a comparison no differences at all.
    FillEquipStatusPanel(*layer, nullptr, sword, naming, &axe->status, kEquipPanelNegateDiff);
    EXPECT_EQ(Message("text_para01_diff"), "(-999)");
    EXPECT_EQ(Message("text_para02_diff"), "(+4)");
    FillEquipStatusPanel(*layer, nullptr, sword, naming, nullptr, 0);
    EXPECT_EQ(Message("text_para01_diff"), "");
    EXPECT_EQ(Message("text_para02_diff"), "");

    // No entry: empty parameters; an accessory draws no critical rate or strength.
    FillEquipStatusPanel(*layer, nullptr, nullptr, naming, nullptr, 0);
    EXPECT_EQ(Message("text_para01"), "");
    FillEquipStatusPanel(*layer, nullptr, Add("ring"), naming, nullptr, 0);
    EXPECT_EQ(Text("text_crtparam").m_visible, 0);
    EXPECT_EQ(Text("text_strength").m_visible, 0);
}

// An item not owned shows as a fresh piece of it; an id that names no equipment fills nothing.
// The digits wait for the pack the layout names only while the screen is loading; a layout naming
// none never waits.
TEST_F(EquipStatusPanelFill, TheDigitsWaitForTheirNamedPackOnlyWhileTheScreenLoads) {
    EXPECT_FALSE(IsEquipPanelDigitPackPending(*layer, naming, true)) << "no pack named";
    auto* table = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->AddGroup("prim_num_texname"_h, "panel_digits_not_loaded", 0, 0));
    table->Sort();
    EXPECT_TRUE(IsEquipPanelDigitPackPending(*layer, naming, true)) << "named, not there, still loading";
    EXPECT_FALSE(IsEquipPanelDigitPackPending(*layer, naming, false)) << "loading over: no digits, no wait";
}

TEST_F(EquipStatusPanelFill, AnItemNotOwnedShowsAsAFreshPiece) {
    ASSERT_TRUE(FillEquipStatusPanelById(*layer, "sword"_h, naming));
    EXPECT_EQ(Message("text_para01"), "999");
    EXPECT_GE(std::stoi(Message("text_para02")), 40);  // the roll may add quality to the base 40
    EXPECT_EQ(Message("text_para01_diff"), "");
    EXPECT_EQ(data.Data().inventoryStatus.GetItemCount("sword"_h, false, false), 0u);  // nothing added
    EXPECT_FALSE(FillEquipStatusPanelById(*layer, "missing"_h, naming));
    EXPECT_FALSE(FillEquipStatusPanelById(*layer, 0, naming));
    EXPECT_EQ(Message("text_para01"), "999");
}

TEST_F(EquipStatusPanelFill, AnEmptySlotShowsZeroAndTheCandidatesValuesAsRises) {
    const VS_INVINFO_EQUIPMENT_P* sword = Add("sword");
    ASSERT_NE(sword, nullptr);
    FillEquipCompareEmpty(*layer, naming, sword->status, 60, true);
    EXPECT_EQ(Message("text_para01"), "0");
    EXPECT_EQ(Message("text_para01_diff"), "(+1500)");  // not clamped here
    EXPECT_EQ(Message("text_para02_diff"), "(+40)");
}

TEST_F(EquipStatusPanelFill, TheWearerIsFoundInTheRegisteredWeaponPlacesAndGuestsAreSkipped) {
    data.SetCharaParams({{0x7301, 0x6301, nullptr}, {0x7302, 0x6302, nullptr}});
    data.SetCharaBases({0x6301, 0x6302});
    CGDDPartyStatus& party = data.Data().partyStatus;
    const CharaHandle hero = CreateCharaStatus(0, 0x7301, 1);
    const CharaHandle guest = CreateCharaStatus(0, 0x7302, 1);
    ASSERT_TRUE(hero);
    ASSERT_TRUE(guest);
    ASSERT_TRUE(party.m_Collection.Add(hero));
    ASSERT_TRUE(party.AddPartyMember(hero, kPartyCharaRegular));
    ASSERT_TRUE(party.m_Collection.Add(guest));
    ASSERT_TRUE(party.AddPartyMember(guest, kPartyCharaGuest1));
    const VS_INVINFO_EQUIPMENT_P* sword = Add("sword");
    const VS_INVINFO_EQUIPMENT_P* axe = Add("axe");
    data.Data().charaStatus.GetCharaStatus(hero)->wepon_slotHdl_main[2] = sword->handle;
    data.Data().charaStatus.GetCharaStatus(guest)->wepon_slotHdl_main[0] = axe->handle;
    EXPECT_EQ(FindEquippingMember(sword->handle), hero);
    EXPECT_EQ(FindEquippingMemberOfEntry(*sword), hero);
    EXPECT_EQ(FindEquippingMember(axe->handle), CharaHandle{});  // a guest's piece
    EXPECT_EQ(FindEquippingMemberOfEntry(*axe), guest);
}

// Party slot questions: the playable characters by their parameter ids, the worn kind, who may
// wear what: anyone armour and accessories, a weapon only the member whose kind for its slot
// (slot 0, or the other weapon slot) is the weapon's.
TEST_F(EquipStatusPanelFill, PartySlotsOfThePlayableCharactersAndWhoMayWearWhat) {
    const uint32_t third = varo::CalcNameHash("para_cp00030");
    const uint32_t first = varo::CalcNameHash("para_cp00010");
    data.SetCharaParams({{.paramId = first, .charaBaseId = 0x6301, .weaponKinds = {60, 63}},
                         {.paramId = third, .charaBaseId = 0x6302, .weaponKinds = {0, 64}}});
    data.SetCharaBases({0x6301, 0x6302});
    CGDDPartyStatus& party = data.Data().partyStatus;
    EXPECT_EQ(FindPartySlotOfCharacter(6), 6u);
    EXPECT_EQ(FindPartySlotOfCharacter(0), 6u);  // an empty party
    const CharaHandle hero = CreateCharaStatus(0, first, 1);
    const CharaHandle mage = CreateCharaStatus(0, third, 1);
    ASSERT_TRUE(hero);
    ASSERT_TRUE(mage);
    party.m_Collection.handles[0] = hero;
    party.m_Collection.handles[2] = mage;
    EXPECT_EQ(FindPartySlotOfCharacter(0), 0u);
    EXPECT_EQ(FindPartySlotOfCharacter(2), 2u);
    EXPECT_EQ(FindPartySlotOfCharacter(3), 6u);  // "para_cp00060" is not in the party

    const VS_INVINFO_EQUIPMENT_P* ring = Add("ring");
    ASSERT_NE(ring, nullptr);
    data.Data().charaStatus.GetCharaStatus(mage)->equip_hadle[4] = ring->handle;
    EXPECT_EQ(GetEquippedItemKind(mage, 4), 92);
    EXPECT_EQ(GetEquippedItemKind(mage, 3), 0);
    EXPECT_EQ(GetEquippedItemKind(mage, 6), 0);
    const ItemHeader& ringRecord = m_equipment[2].header;
    const ItemHeader& swordRecord = m_equipment[0].header;
    EXPECT_FALSE(CanEquip(hero, 4, nullptr));
    EXPECT_FALSE(CanEquip(CharaHandle{}, 4, &ringRecord));
    struct Case {
        CharaHandle member;
        uint32_t slot;
        uint8_t kind;
        bool canEquip;
    };
    const Case cases[] = {
        {hero, 4, 92, true},   {mage, 4, 92, true},   {mage, 2, 90, true},    // armour and accessories: anyone
        {hero, 0, 60, true},   {hero, 0, 61, false},  {hero, 0, 63, false},   // slot 0 takes the first kind
        {hero, 1, 63, true},   {hero, 1, 60, false},                          // the other slot the second
        {mage, 1, 64, true},   {mage, 0, 64, false},  {mage, 0, 0, false},    // no first kind: no slot-0 weapon
        {CharaHandle{}, 0, 60, false},
    };
    for (const Case& c : cases) {
        ItemHeader record = swordRecord;
        record.category = c.kind;
        EXPECT_EQ(CanEquip(c.member, c.slot, &record), c.canEquip) << c.member.value << " slot " << c.slot << " kind " << int(c.kind);
    }
}

class RowScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen != nullptr && screen->IsInUse() && menuId == screen->m_menuId ? screen : nullptr;
    }
    varo::CMenuObject* screen = nullptr;
};

// Six row copies on the panel's screen, the party's three regular members; a ring fills one row
// per member; a main weapon three rows (its sub-slots) for each of the two members who hold its
// kind, none for the third; a second-slot weapon one row, for the member whose second kind it is;
// the rows left over are hidden.
TEST_F(EquipStatusPanelFill, ComparisonRowsListTheMembersAndHideTheRest) {
    RowScreens screens;
    screens.screen = &screen;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&screens);
    varo::CMenuLayerObject* rowCopies[6] = {};
    for (varo::CMenuLayerObject*& row : rowCopies) {
        row = screen.AddLayerObject("equip_row"_h);
        ASSERT_NE(row, nullptr);
        row->m_setupPending = 0;
    }
    data.SetCharaParams({{.paramId = 0x7301, .charaBaseId = 0x6301, .weaponKinds = {60, 0}},
                         {.paramId = 0x7302, .charaBaseId = 0x6302, .weaponKinds = {60, 0}},
                         {.paramId = 0x7303, .charaBaseId = 0x6303, .weaponKinds = {0, 63}}});
    data.SetCharaBases({0x6301, 0x6302, 0x6303});
    CGDDPartyStatus& party = data.Data().partyStatus;
    CharaHandle members[3];
    for (uint32_t i = 0; i < 3; ++i) {
        members[i] = CreateCharaStatus(0, 0x7301 + i, 1);
        ASSERT_TRUE(members[i]);
        ASSERT_TRUE(party.m_Collection.Add(members[i]));
        ASSERT_TRUE(party.AddPartyMember(members[i], kPartyCharaRegular));
    }
    const VS_INVINFO_EQUIPMENT_P* worn = Add("ring");
    data.Data().charaStatus.GetCharaStatus(members[1])->equip_hadle[4] = worn->handle;
    const VS_INVINFO_EQUIPMENT_P* candidate = Add("ring");
    NUMBER_PRIMITIVE_INFO digits[6];
    EQUIP_ROW_LIST rows;

    ASSERT_TRUE(FillEquipMemberRows(screen.m_menuId, "equip_row"_h, 1, &m_equipment[2].header, &candidate->status, digits, rows));
    EXPECT_EQ(rows.count, 3);
    EXPECT_EQ(rows.category, 5);
    for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(rows.rows[r].member, members[r].value) << r;
    for (uint32_t r = 0; r < 6; ++r) EXPECT_EQ(rowCopies[r]->m_visible, r < 3 ? 1 : 0) << r;

    const VS_INVINFO_EQUIPMENT_P* blade = Add("sword");
    ASSERT_NE(blade, nullptr);
    ASSERT_TRUE(FillEquipMemberRows(screen.m_menuId, "equip_row"_h, 0, &m_equipment[0].header, &blade->status, digits, rows));
    EXPECT_EQ(rows.count, 6);
    EXPECT_EQ(rows.category, 1);
    for (uint32_t r = 0; r < 6; ++r) {
        EXPECT_EQ(rows.rows[r].member, members[r / 3].value) << r;
        EXPECT_EQ(rows.rows[r].subSlot, r % 3) << r;
        EXPECT_EQ(rowCopies[r]->m_visible, 1) << r;
    }
    ItemHeader secondWeapon = m_equipment[0].header;
    secondWeapon.category = 63;
    ASSERT_TRUE(FillEquipMemberRows(screen.m_menuId, "equip_row"_h, 0, &secondWeapon, &blade->status, digits, rows));
    EXPECT_EQ(rows.count, 1);
    EXPECT_EQ(rows.category, 2);
    EXPECT_EQ(rows.rows[0].member, members[2].value);
    for (uint32_t r = 0; r < 6; ++r) EXPECT_EQ(rowCopies[r]->m_visible, r < 1 ? 1 : 0) << r;
    EXPECT_FALSE(FillEquipMemberRows(screen.m_menuId, "equip_row"_h, 0, nullptr, nullptr, digits, rows));

    // The alternating list flips its state each call, even when it cannot draw (no naming table).
    uint8_t state = 0;
    EXPECT_FALSE(FillEquipCompareRows(state, screen.m_menuId, "equip_row"_h, "ring"_h, digits));
    EXPECT_EQ(state, 1);
    FillEquipCompareRows(state, screen.m_menuId, "equip_row"_h, "ring"_h, digits);
    EXPECT_EQ(state, 0);
    // Only a piece of equipment in the inventory can be equipped from a row.
    EXPECT_FALSE(EquipFromRow(screen.m_menuId, "equip_row"_h, 0, ItemHandle{}, digits, rows));

    for (varo::CMenuLayerObject* row : rowCopies) varo::ReleaseMenuLayerTexts(*row);
    varo::SetCurrentMenuController(previous);
}

}  // namespace
}  // namespace vesk
