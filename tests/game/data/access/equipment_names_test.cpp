// Equipment epithets and display names: an accessory's quality rank text, a passive's name, the
// level name of an item, and the name built from the template or, in Russian, by joining.
#include "game/save/access/equipment_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/items/item_config.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// forms[0] keeps the pointer itself, so the text must outlive the record; the callers pass string
// literals. The other forms stay null, and the id is stored as its hash.
varo::NounInfoRecord Noun(const char* id, const char* text, uint8_t flags = 0) {
    varo::NounInfoRecord r{};
    r.forms[0] = text;
    r.idHash = varo::CalcNameHash(id);
    r.grammarFlags = flags;
    return r;
}

// A sword (kind 60) named "Sword" and a ring (kind 92) named "Ring"; the passive "p_fire" is
// named by the battle skill word "Flaming" (which goes first).
class EquipmentNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names come first because the equipment records on the next line keep pointers into
        // this vector. Adding to m_itemNames later could move its elements and leave those
        // pointers dangling.
        m_itemNames = {Noun("n_sword", "Sword"), Noun("n_ring", "Ring")};
        m_equipment = {Equipment("sword", 60, &m_itemNames[0]), Equipment("ring", 92, &m_itemNames[1])};
        m_index = {{"sword"_h, 0, kItemEquipment}, {"ring"_h, 1, kItemEquipment}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), 2);
        items.m_lists.index.Init(m_index.data(), 2);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        m_skillWords = {Noun("w_flaming", "Flaming", 1)};
        Nouns(GameDataSlot::BattleSkillText, m_skillWords);
        m_systemWords = {Noun("item_acc_quality_rank_4_text", "Fine")};
        Nouns(GameDataSlot::SystemText, m_systemWords);
        // The two templates put the epithet in different places: the first gives "Flaming Sword"
        // for the sword, the second "Ring (Fine)" for the ring.
        m_data.SetTexts(GameDataSlot::SystemText, {{"item_other_name_text", "<OTHER_NAME> <ITEM_NAME>"},
                                                   {"item_acc_other_name_text", "<ITEM_NAME> (<OTHER_NAME>)"}});
        // The last value is the hash of the word that names the passive. "p_plain" below leaves it
        // out, which makes it the passive without a name.
        m_passives.AddSkill({"p_fire"_h, 1, 0, 0, 0, 0, {}, "w_flaming"_h});
        m_passives.AddSkill({"p_plain"_h, 1});
        m_passives.Install();
    }
    // The language code is global and one test switches it to Russian, so it is put back for the
    // tests that follow. The item lists are cleared here because m_data is declared before the
    // vectors and so is destroyed after them.
    void TearDown() override {
        m_passives.Clear();
        varo::GetSystemGlobalParam().languageCode = varo::LANGUAGE_CODE_JA;
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    // Serves both word tables. The table reads the caller's vector directly, so the vector has to
    // stay in place while the table is in use, and a later change to an element shows in lookups.
    void Nouns(GameDataSlot slot, std::vector<varo::NounInfoRecord>& words) {
        varo::CResText& table = *m_data.Root().GetTable<varo::CResText>(slot);
        table.m_nouns.Init(words.data(), static_cast<uint32_t>(words.size()));
        table.m_nouns.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }
    // The kind argument (60 or 92) lands in header.category; header.kind is the item class,
    // kItemEquipment for both pieces.
    static ItemEquipmentRecord Equipment(const char* id, uint8_t kind, const varo::NounInfoRecord* name) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = kind;
        r.header.nameText = name;
        return r;
    }
    // The id is held twice, in the entry and in its status, because one epithet query takes the
    // entry and the other takes the status alone. The status id is written after InitItemStatus,
    // so the initialisation cannot overwrite it.
    static VS_INVINFO_EQUIPMENT_P Piece(uint32_t itemId) {
        VS_INVINFO_EQUIPMENT_P p{};
        p.item_id_crc = itemId;
        InitItemStatus(&p.status);
        p.status.itemId = itemId;
        return p;
    }
    // Tells three outcomes apart: a refusal reads "<false>", a success that wrote nothing would
    // read "untouched", and otherwise the built name comes back.
    std::string Name(const VS_INVINFO_EQUIPMENT_P& piece) {
        char out[256] = "untouched";
        return BuildEquipmentDisplayName(&piece, out, sizeof out) ? std::string(out) : std::string("<false>");
    }

    test::PlayDataRootFixture m_data;
    test::PassiveTableBuilder m_passives;
    std::vector<varo::NounInfoRecord> m_itemNames;
    std::vector<varo::NounInfoRecord> m_skillWords;
    std::vector<varo::NounInfoRecord> m_systemWords;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
};

TEST_F(EquipmentNamesTest, EpithetsComeFromRankPassiveOrNothing) {
    VS_INVINFO_EQUIPMENT_P ring = Piece("ring"_h);
    ring.status.rareQuality = 3;  // rank 3 reads the text of rank 4
    // The assertion ends the test on null, so the next line can dereference the result.
    ASSERT_NE(GetEquipmentEpithetOfEntry(&ring), nullptr);
    EXPECT_STREQ(GetEquipmentEpithetOfEntry(&ring)->forms[0], "Fine");
    for (uint8_t rank : {0, 6}) {
        ring.status.rareQuality = rank;
        EXPECT_EQ(GetEquipmentEpithetOfEntry(&ring), nullptr) << int(rank);
    }
    VS_INVINFO_EQUIPMENT_P sword = Piece("sword"_h);
    // A sword takes its epithet from the passive in its first skill slot, where the ring used its
    // quality rank.
    sword.status.skillId[0] = "p_fire"_h;
    ASSERT_NE(GetEquipmentEpithet(&sword.status), nullptr);
    EXPECT_STREQ(GetEquipmentEpithet(&sword.status)->forms[0], "Flaming");
    sword.status.skillId[0] = "p_plain"_h;  // a passive without a name gives none
    EXPECT_EQ(GetEquipmentEpithet(&sword.status), nullptr);
    EXPECT_EQ(GetEquipmentEpithet(nullptr), nullptr);
    EXPECT_EQ(GetEquipmentEpithetOfEntry(nullptr), nullptr);
}

TEST_F(EquipmentNamesTest, DisplayNamesFollowTheTemplateOrTheRussianJoin) {
    VS_INVINFO_EQUIPMENT_P sword = Piece("sword"_h);
    sword.status.skillId[0] = "p_fire"_h;
    // The passive leads to the word "Flaming", which replaces <OTHER_NAME> in the first template,
    // while "Sword" replaces <ITEM_NAME>.
    EXPECT_EQ(Name(sword), "Flaming Sword");
    VS_INVINFO_EQUIPMENT_P ring = Piece("ring"_h);
    ring.status.rareQuality = 3;
    EXPECT_EQ(Name(ring), "Ring (Fine)");
    // With rank 0 the epithet is null, and the accessory template is not used: the result is
    // "Ring", without empty brackets.
    ring.status.rareQuality = 0;
    EXPECT_EQ(Name(ring), "Ring");  // no epithet: the item name alone

    varo::GetSystemGlobalParam().languageCode = varo::LANGUAGE_CODE_RU;
    EXPECT_EQ(Name(sword), "Flaming Sword");  // the epithet goes first: joined by a blank
    // The installed table sees this change at once because it reads m_skillWords itself. The
    // epithet now follows the noun, and this order is joined without a blank.
    m_skillWords[0].derivedFlags = 0x1;  // a Russian modifier marked to follow its noun
    EXPECT_EQ(Name(sword), "SwordFlaming");
    EXPECT_EQ(Name(ring), "Ring");

    // This id is not in the item index, so there is no item name to build from and the call
    // returns false.
    VS_INVINFO_EQUIPMENT_P unknown = Piece("nothing"_h);
    EXPECT_EQ(Name(unknown), "<false>");
    char out[8];
    EXPECT_FALSE(BuildEquipmentDisplayName(nullptr, out, sizeof out));
}

}  // namespace
}  // namespace vesk
