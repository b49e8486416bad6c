// The character base file read back: every value of a base record with the defaults of the short
// forms, names resolved in "CharaText" (or kept as text ids when it is not loaded), the fourth
// string falling back to the third, the side lists and their sorts, and bad files.
#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
constexpr uint8_t kCharaBaseTableArea = 14;

// The root fixture supplies the text table in which names are looked up. SetNames fills that table
// directly, so a test chooses whether names exist before the load, after it or not at all.
class CharaBaseFileTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    bool Load(const std::vector<uint8_t>& image) {
        return GDSCharaBase::GetLoadCallback()(kCharaBaseTableArea, &table,
                                               const_cast<uint8_t*>(image.data()),
                                               static_cast<uint32_t>(image.size()));
    }
    // Word entries (variant 0) for the text ids, in "CharaText".
    void SetNames(std::vector<uint32_t> ids) {
        nouns.assign(ids.size(), varo::NounInfoRecord{});
        for (size_t i = 0; i < ids.size(); ++i) nouns[i].idHash = ids[i];
        varo::CResText* text = Root().GetTable<varo::CResText>(GameDataSlot::CharaText);
        // The ids must be in place before this point, since the table is given the vector's own
        // storage and then sorted. Marking it loaded comes last, when the entries are complete.
        text->m_nouns.Init(nouns.data(), static_cast<uint32_t>(nouns.size()));
        text->m_nouns.SortOnce();
        text->MarkLoaded(nullptr, 0);
    }
    // A test may already have released the table, as the first one does, so Release also has to
    // work on an emptied table.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(table.m_records.GetCount(), 0u);
    }
    // Backs the entries handed to the text table, so it is a member and not a local of SetNames.
    std::vector<varo::NounInfoRecord> nouns;
    GDSCharaBase table;
};

// The twelve mandatory values of a base entry.
cfgw::EntryBuilder& BaseEntry(cfgw::Writer& w, int32_t id, int32_t textId) {
    // Two values are wider than their fields on purpose: 0x10002 reads back as 2 and 0x106 as 6.
    // The builder is returned so that callers can append optional values, which are told apart by
    // position alone.
    return w.Entry("CHARA_BASE_INFO").Int(id).Int(0x10002).Int(textId).Int(4).Int(5).Int(0x106).Int(7).Int(50).Int(9)
        .Int(10).Int(11).Str("icons/c");
}

cfgw::Writer EveryTagFile() {
    cfgw::Writer w;
    w.Entry("CHARA_BASE_INFO_LIST_BEG").Int(4);
    // The full form: 16 values follow the twelve mandatory ones, 28 in all. A value can't be
    // skipped, so a later one needs all those before it.
    BaseEntry(w, 30, 300).Int(13).Int(14).Int(15).Str("Name").Int(17).Str("ja").Str("en").Float(0.5f).Float(2.0f)
        .Int(3).Int(6).Str("cmd_default_attack").Int(0x2C2)  // flag, through rank, the AI's two defaults
        .Int(3).Int(0x41).Int(2);  // base type, AI flags, fly type
    BaseEntry(w, 10, 100);  // the shortest form
    // Stops at the 18th value, the third string, so both the fourth string and the numbers after
    // it are left to their defaults.
    BaseEntry(w, 20, 0).Int(0).Int(0).Int(0).Str("N").Int(0).Str("ja_only");  // the fourth takes the third
    BaseEntry(w, 40, 999);  // a text id "CharaText" does not hold
    BaseEntry(w, 50, 1);  // beyond the count: refused
    w.Entry("CHARA_BASE_INFO_LIST_END");
    w.Entry("AIR_POSTURE_INFO_REF_PARAM").Int(1).Int(2);  // no air posture yet: refused
    w.Entry("AIR_POSTURE_PARAM_LIST_BEG").Int(2);
    w.Entry("AIR_POSTURE_PARAM").Float(1.5f);
    w.Entry("AIR_POSTURE_PARAM").Float(2.5f);
    w.Entry("AIR_POSTURE_PARAM_LIST_END");
    w.Entry("AIR_POSTURE_INFO_LIST_BEG").Int(1);
    w.Entry("AIR_POSTURE_INFO").Int(77);
    // 0x101 is one more than a byte holds and reads back as 1, the same as the plain 1 beside it.
    w.Entry("AIR_POSTURE_INFO_REF_PARAM").Int(0x101).Int(1);
    w.Entry("AIR_POSTURE_INFO_LIST_END");
    w.Entry("RACE_TYPE_TEXTID_INFO_LIST_BEG").Int(3);
    w.Entry("RACE_TYPE_TEXTID_INFO").Int(9).Int(900);
    // Only the low byte of the race type is kept, so 0x102 is found as race type 2.
    w.Entry("RACE_TYPE_TEXTID_INFO").Int(0x102).Int(200);
    w.Entry("RACE_TYPE_TEXTID_INFO");  // no values: the record stays zero
    w.Entry("RACE_TYPE_TEXTID_INFO_LIST_END");
    w.Entry("FUNYA_FACIAL_INFO_LIST_BEG").Int(2);
    // The ids 8 and 3 are written in descending order, so the lookup order can't come from the
    // file order.
    w.Entry("FUNYA_FACIAL_INFO").Int(8).Int(80).Int(1).Float(0.25f).Int(2).Float(0.75f);
    w.Entry("FUNYA_FACIAL_INFO").Int(3).Int(30).Int(5).Float(1.0f).Int(6).Float(2.0f);
    w.Entry("FUNYA_FACIAL_INFO_LIST_END");
    return w;
}

TEST_F(CharaBaseFileTest, RecordsHoldEveryValueAndResolveTheirNames) {
    // Runs before Load so that names resolve during the read. Ids 999 and 0 are left out, which
    // gives records 40 and 20 no name.
    SetNames({100, 300});
    ASSERT_TRUE(Load(EveryTagFile().Build()));
    ASSERT_EQ(table.m_records.GetCount(), 4u);
    EXPECT_TRUE(table.m_records.IsSorted());
    // File order is 30, 10, 20, 40; the fifth entry, 50, found the list of four full.
    EXPECT_EQ(table.m_records.At(0)->charaId, 10u);  // sorted by id
    EXPECT_EQ(table.FindById(0), nullptr);
    EXPECT_EQ(table.FindById(50), nullptr);

    const CHARA_BASE_INFO* full = table.FindById(30);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->value2, 2);
    EXPECT_EQ(full->nameTextId, 300u);
    ASSERT_NE(full->nameText, nullptr);
    EXPECT_EQ(full->nameText->idHash, 300u);
    // The part ids are not stored in file order: values 4 and 5 fill slots 0 and 2, and values 10
    // and 11 fill slots 1 and 3.
    EXPECT_EQ(full->partIds[0], 4);
    EXPECT_EQ(full->partIds[2], 5);
    EXPECT_EQ(full->partIds[1], 10);
    EXPECT_EQ(full->partIds[3], 11);
    EXPECT_EQ(full->value6, 6);
    EXPECT_EQ(full->value7, 7);
    EXPECT_EQ(full->sizeClass, 50);
    EXPECT_EQ(full->actionSet, 9);
    EXPECT_STREQ(full->iconFolder, "icons/c");
    EXPECT_EQ(full->value13, 13);
    EXPECT_EQ(full->value14, 14);
    EXPECT_EQ(full->value15, 15);
    EXPECT_STREQ(full->nameString, "Name");
    EXPECT_EQ(full->nameSourceId, 17);
    EXPECT_STREQ(full->voiceNames[0], "ja");
    EXPECT_STREQ(full->voiceNames[1], "en");
    EXPECT_EQ(full->scales[0], 0.5f);
    EXPECT_EQ(full->scales[1], 2.0f);
    // The file holds 3; any nonzero value would be expected to read as true, not just 1.
    EXPECT_TRUE(full->flag);
    EXPECT_EQ(full->throughRank, 6);
    // A command can be given by name or by number: the string is stored as its CRC-32, while the
    // integer 0x2C2 is stored unchanged.
    EXPECT_EQ(full->defaultAttackCmd, varo::ConstCrc32("cmd_default_attack"));
    EXPECT_EQ(full->defaultSecondCmd, 0x2C2u);
    EXPECT_EQ(full->baseType, 3);
    EXPECT_EQ(full->aiFlags, 0x41);
    EXPECT_EQ(full->flyType, kCharaFlyAtHeightHigh);

    const CHARA_BASE_INFO* shortest = table.FindById(10);
    EXPECT_NE(shortest->nameText, nullptr);
    EXPECT_EQ(shortest->value13, 0);
    EXPECT_EQ(shortest->value15, 0);
    EXPECT_EQ(shortest->nameSourceId, 0);
    EXPECT_EQ(shortest->nameString, nullptr);
    EXPECT_EQ(shortest->voiceNames[0], nullptr);
    EXPECT_EQ(shortest->voiceNames[1], nullptr);
    // Scales default to 1, unlike the other omitted numbers, which default to 0.
    EXPECT_EQ(shortest->scales[0], 1.0f);
    EXPECT_EQ(shortest->scales[1], 1.0f);
    EXPECT_FALSE(shortest->flag);
    EXPECT_EQ(shortest->throughRank, 0);
    EXPECT_EQ(shortest->defaultAttackCmd, 0u);
    EXPECT_EQ(shortest->baseType, 0);
    EXPECT_EQ(shortest->aiFlags, 0);
    EXPECT_EQ(shortest->flyType, 0);

    const CHARA_BASE_INFO* thirdOnly = table.FindById(20);
    EXPECT_EQ(thirdOnly->nameText, nullptr);  // text id 0
    EXPECT_STREQ(thirdOnly->voiceNames[1], "ja_only");
    // Compares addresses, not text: the fallback shares the third string's pointer and makes no
    // copy.
    EXPECT_EQ(thirdOnly->voiceNames[1], thirdOnly->voiceNames[0]);
    EXPECT_EQ(table.FindById(40)->nameText, nullptr);
    EXPECT_EQ(GDSCharaBase::GetName(*table.FindById(40)), nullptr);

    // Side lists.
    ASSERT_EQ(table.m_airPostureParams.GetCount(), 2u);
    EXPECT_EQ(table.m_airPostureParams.At(1)->value, 2.5f);
    const AirPostureInfoRecord* posture = table.FindAirPostureInfo(77);
    ASSERT_NE(posture, nullptr);
    EXPECT_EQ(posture->params[0], 1);
    EXPECT_EQ(posture->params[1], 1);
    ASSERT_EQ(table.m_raceTypeTexts.GetCount(), 3u);
    // The entry without values still counts as a record. With race type 0 it moves from last in
    // the file to first, giving 0, 2, 9.
    EXPECT_EQ(table.m_raceTypeTexts.At(0)->raceType, 0);  // the empty entry sorts first
    EXPECT_EQ(table.m_raceTypeTexts.At(0)->textId, 0);
    EXPECT_EQ(table.FindRaceTypeText(2)->textId, 200);
    EXPECT_EQ(table.FindRaceTypeText(9)->textId, 900);
    EXPECT_EQ(table.FindRaceTypeText(5), nullptr);
    ASSERT_EQ(table.m_funyaFacials.GetCount(), 2u);
    EXPECT_EQ(table.m_funyaFacials.At(0)->creatureId, 3u);  // keyed by the creature id, not the first field
    const FunyaFacialRecord* facial = table.FindFunyaFacial(8);
    ASSERT_NE(facial, nullptr);
    EXPECT_EQ(facial->value2, 80);
    EXPECT_EQ(facial->pairs[0].value, 1);
    EXPECT_EQ(facial->pairs[1].weight, 0.75f);

    // Ends the life of the records, so the pointers taken above are not used from here on.
    table.Release();
    EXPECT_EQ(table.FindById(30), nullptr);
    EXPECT_EQ(table.FindRaceTypeText(9), nullptr);
}

TEST_F(CharaBaseFileTest, NamesReadWithoutTheTextTableResolveOnceItIsLoaded) {
    ASSERT_TRUE(Load(EveryTagFile().Build()));
    const CHARA_BASE_INFO* record = table.FindById(30);
    EXPECT_EQ(record->nameText, nullptr);  // never the raw id in the pointer
    EXPECT_EQ(record->nameTextId, 300u);
    EXPECT_EQ(GDSCharaBase::GetName(*record), nullptr);
    SetNames({300});
    // There is no second Load: the name is found through the text id kept in the record, which is
    // why that id is stored even when nothing resolves.
    ASSERT_NE(GDSCharaBase::GetName(*record), nullptr);
    EXPECT_EQ(GDSCharaBase::GetName(*record)->idHash, 300u);
}

TEST_F(CharaBaseFileTest, BadFilesLeaveNothingBehind) {
    cfgw::Writer w;
    // Neither a negative count nor a huge one makes the load fail. The list is refused, the
    // entries under it are dropped, and reading goes on to the end.
    w.Entry("CHARA_BASE_INFO_LIST_BEG").Int(-1);
    BaseEntry(w, 1, 0);
    w.Entry("FUNYA_FACIAL_INFO_LIST_BEG").Int(0x7FFFFFFF);
    w.Entry("FUNYA_FACIAL_INFO").Int(1).Int(1).Int(1).Float(1).Int(1).Float(1);
    w.Entry("CHARA_BASE_INFO_LIST_END");
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(table.m_records.GetCount(), 0u);
    EXPECT_EQ(table.FindFunyaFacial(1), nullptr);
    // Empties the table so that the checks below speak for the cut file alone.
    table.Release();

    std::vector<uint8_t> image = EveryTagFile().Build();
    // Unlike a bad count, a file cut in half fails as a whole: Load returns false and the table
    // does not count as loaded.
    image.resize(image.size() / 2);
    EXPECT_FALSE(Load(image));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
