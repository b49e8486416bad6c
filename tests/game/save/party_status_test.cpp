// The party part: collections and their order rules, the counters recounted on load, the raw
// image and copies that stay bound to their own arrays.
#include "game/save/party/party_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/save/game_data_container.h"
#include "game/save/party/chara_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Checks the party part in isolation: how its collections place, move and drop handles, what a
// load recomputes, and how its lists stay bound to their own arrays. Most handles are invented
// numbers with no character behind them, which is enough for the order rules. Where releasing or
// looking up matters, characters are added to the root's character part, which the party reaches
// by itself. The parties under test are local objects, separate from the one inside the root.
CharaHandle H(uint32_t v) {
    return CharaHandle{v};
}

// Fields other than the handle and type stay zero, so a test can place members directly without
// going through the joining rules or their counters.
PARTY_CHARA_INFO_P Member(CharaHandle handle, PARTY_CHARA_TYPE type) {
    PARTY_CHARA_INFO_P m{};
    m.charaHdl = handle;
    m.partyType = type;
    return m;
}

// Lists all seven positions, free ones as 0, so a comparison shows where the gaps are and not just
// the order.
std::vector<uint32_t> Values(const CCollectionBase<7>& c) {
    std::vector<uint32_t> out;
    for (const CharaHandle& h : c.handles) out.push_back(h.value);
    return out;
}

std::vector<uint8_t> SavedPartyBytes(CGDDSerialize& part) {
    std::vector<uint8_t> out(8192);
    uint32_t written = 0;
    EXPECT_TRUE(part.Save(out.data(), 8192, written));
    out.resize(written);
    return out;
}

// The root set up as at start-up: its character part is the one the party releases from.
class PartyStatusTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Base classes are built before members, so the root already exists when this reference is
    // bound.
    CGDDCharaStatus& m_charas = Data().charaStatus;
};

TEST_F(PartyStatusTest, RosterPlacesGuestsAtTheBackAndCompactsBelowTheLimit) {
    CGDDPartyStatus party;
    PARTY_CHARA_INFO_P guest{};
    guest.partyType = kPartyCharaGuest2;
    // The info marks the handle as a guest, which sends it to the last of the seven positions; an
    // Add without info takes the first free one from the front.
    EXPECT_TRUE(party.m_Collection.Add(H(0x70000), &guest));
    EXPECT_EQ(party.m_Collection.handles[6], H(0x70000));
    EXPECT_TRUE(party.m_Collection.Add(H(0x10000)));
    EXPECT_EQ(party.m_Collection.handles[0], H(0x10000));
    EXPECT_FALSE(party.m_Collection.Add(CharaHandle{}));

    const CharaHandle b = m_charas.AddChara(0, 2);
    party.m_Collection.Clear();
    party.m_Collection.Add(H(0xA0000));
    party.m_Collection.Add(b);
    party.m_Collection.Add(H(0xC0000));
    party.m_Collection.Add(H(0xF0000), &guest);
    EXPECT_EQ(party.m_Collection.count, 4u);
    // The limit of 6 lets only positions 0 to 5 close up: 0xC0000 moves from 2 to 1, while the
    // guest at 6 keeps its place.
    party.m_Collection.RemoveAt(1, 6);
    EXPECT_EQ(Values(party.m_Collection), (std::vector<uint32_t>{0xA0000, 0xC0000, 0, 0, 0, 0, 0xF0000}));
    EXPECT_EQ(party.m_Collection.count, 3u);
    EXPECT_EQ(m_charas.GetCharaStatusEntryOfHandle(b), nullptr);  // the character was released
    // Position 1 now holds 0xC0000, which moved down above, so this call takes it out and the
    // count goes from 3 to 2. Position 40 is outside the array and changes nothing.
    party.m_Collection.RemoveAt(1, 6);  // a free position: nothing
    party.m_Collection.RemoveAt(40, 6);
    EXPECT_EQ(party.m_Collection.count, 2u);
    party.m_Collection.Remove(H(0xF0000), -1);  // no limit: everything compacts
    EXPECT_EQ(Values(party.m_Collection), (std::vector<uint32_t>{0xA0000, 0, 0, 0, 0, 0, 0}));

    // The count is stored apart from the handles, so emptying the array by hand means setting it
    // to 0 as well.
    for (uint32_t i = 0; i < 7; ++i) party.m_Collection.handles[i] = CharaHandle{};
    party.m_Collection.count = 0;
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(party.m_Collection.Add(H((i + 1) << 16)));
    EXPECT_FALSE(party.m_Collection.Add(H(0x90000)));
}

TEST_F(PartyStatusTest, MoveAndSwapKeepTheOrderRules) {
    CGDDPartyStatus party;
    for (uint32_t v : {0xA0000u, 0xB0000u, 0xC0000u, 0xD0000u}) party.m_Collection.Add(H(v));
    EXPECT_TRUE(party.m_Collection.Move(3, 0));
    EXPECT_EQ(Values(party.m_Collection),
              (std::vector<uint32_t>{0xD0000, 0xA0000, 0xB0000, 0xC0000, 0, 0, 0}));
    // The target index is where the handle ends up once it has been taken out: 0xD0000 leaves 0,
    // the next two step down, and it lands at 2.
    EXPECT_TRUE(party.m_Collection.Move(0, 2));
    EXPECT_EQ(Values(party.m_Collection),
              (std::vector<uint32_t>{0xA0000, 0xB0000, 0xD0000, 0xC0000, 0, 0, 0}));
    // Moving a handle onto its own position succeeds and changes nothing.
    EXPECT_TRUE(party.m_Collection.Move(2, 2));
    EXPECT_FALSE(party.m_Collection.Move(4, 0));  // not below the count
    EXPECT_FALSE(party.m_Collection.Move(0, 4));
    EXPECT_TRUE(party.m_Collection.Swap(0, 3));
    EXPECT_EQ(party.m_Collection.handles[0], H(0xC0000));
    // Position 5 exists in the array but lies beyond the four handles held, so it cannot take part
    // in a swap.
    EXPECT_FALSE(party.m_Collection.Swap(0, 5));
    EXPECT_EQ(party.m_Collection.IndexOf(H(0xC0000)), 0);
    // Positions 4 to 6 are free and hold null handles, yet a search for the null handle must not
    // report one of them.
    EXPECT_EQ(party.m_Collection.IndexOf(CharaHandle{}), -1);
}

TEST_F(PartyStatusTest, FreshPartySavesDefaultsAndLoadRecounts) {
    CGDDPartyStatus fresh;
    const std::vector<uint8_t> freshBlock = SavedPartyBytes(fresh);

    CGDDPartyStatus party;
    // These edits differ from the defaults, so the load has to put 255 and 0 back and not merely
    // leave unchanged fields alone.
    party.m_InfoPermanent.partyArmyList.m_buffer[30].mainNo = 2;
    party.m_InfoPermanent.equalizer.pick[16].right = 4;
    party.m_InfoPermanent.partyList.num = 3;
    uint32_t used = 0;
    ASSERT_TRUE(party.Load(freshBlock.data(), static_cast<uint32_t>(freshBlock.size()), used));
    EXPECT_EQ(party.m_InfoPermanent.partyList.num, 0u);
    for (const PARTY_ARMY_INFO_P& a : party.m_InfoPermanent.partyArmyList.m_buffer) EXPECT_EQ(a.mainNo, 255);
    EXPECT_EQ(party.m_InfoPermanent.equalizer.pick[16].right, 0);

    CGDDPartyStatus source;
    // Written straight into the buffer with gaps, so no counter in the source is kept up to date
    // and the right totals can only come from the recount on load.
    source.m_InfoPermanent.partyList.m_buffer[0] = Member(H(0x10000), kPartyCharaGuest2);
    source.m_InfoPermanent.partyList.m_buffer[3] = Member(H(0x20000), kPartyCharaGuest2);
    source.m_InfoPermanent.partyList.m_buffer[5] = Member(H(0x30000), kPartyCharaGuest1);
    source.m_InfoPermanent.guideInfo.mapId = varo::hash32(1234);
    source.m_Collection.Add(H(0x10000));
    source.m_Collection.Add(H(0x20000));
    source.m_Collection.count = 6;  // a damaged count
    const std::vector<uint8_t> block = SavedPartyBytes(source);
    ASSERT_TRUE(party.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_EQ(party.m_InfoPermanent.type2Count, 2u);
    // The single kPartyCharaGuest1 member counts as regular; the two kPartyCharaGuest2 members
    // have their own counter.
    EXPECT_EQ(party.m_InfoPermanent.regularCount, 1u);
    // Two handles are present, so the saved 6 is replaced by 2. Trusting it would make Move and
    // Swap accept free positions.
    EXPECT_EQ(party.m_Collection.count, 2u);
    EXPECT_EQ(party.m_InfoPermanent.guideInfo.mapId, 1234u);
    EXPECT_EQ(party.m_InfoPermanent.partyList.m_pBinding, party.m_InfoPermanent.partyList.m_buffer);
}

TEST_F(PartyStatusTest, RawImageAndCopiesStayBoundToTheirOwnArrays) {
    CGDDPartyStatus source;
    source.m_InfoPermanent.partyFunyaList.m_buffer[4] = {H(0x50000), 5};
    source.m_ArmyCollection.Add(H(0x60000));
    std::vector<uint8_t> raw(CGDDPartyStatus::kRawSize);
    uint32_t n = 0;
    // A buffer one byte short is refused in both directions; nothing is cut to fit.
    EXPECT_FALSE(source.CopyOut(raw.data(), CGDDPartyStatus::kRawSize - 1, n));
    ASSERT_TRUE(source.CopyOut(raw.data(), CGDDPartyStatus::kRawSize, n));
    EXPECT_EQ(n, 1448u);

    CGDDPartyStatus target;
    EXPECT_FALSE(target.CopyIn(raw.data(), CGDDPartyStatus::kRawSize - 1, n));
    ASSERT_TRUE(target.CopyIn(raw.data(), CGDDPartyStatus::kRawSize, n));
    EXPECT_EQ(target.m_InfoPermanent.partyFunyaList.m_buffer[4].teamId, 5);
    EXPECT_EQ(target.m_ArmyCollection.handles[0], H(0x60000));
    // The list reaches its entries through a pointer. It must name the target's own buffer, or the
    // target would read the source's entries, and a dead object once the source is gone.
    EXPECT_EQ(target.m_InfoPermanent.partyFunyaList.m_pBinding,
              target.m_InfoPermanent.partyFunyaList.m_buffer);
    EXPECT_EQ(target.m_InfoPermanent.partyArmyList.m_capacity, 31u);

    // A plain member-by-member copy would take over the source's pointer, so copying has to bind
    // each list again.
    const CGDDPartyStatus copy(source);
    EXPECT_EQ(copy.m_InfoPermanent.partyList.m_pBinding, copy.m_InfoPermanent.partyList.m_buffer);
    EXPECT_EQ(copy.m_InfoPermanent.partyFunyaList.m_buffer[4].teamId, 5);
}

TEST_F(PartyStatusTest, LookupsByIdSkipReleasedCharacters) {
    CGDDPartyStatus party;
    const CharaHandle a = m_charas.AddChara(0, 100);
    const CharaHandle b = m_charas.AddChara(0, 200);
    const CharaHandle f = m_charas.AddChara(1, 300);
    party.m_Collection.Add(a);
    party.m_Collection.Add(b);
    party.m_FunyaCollection.Add(f);
    EXPECT_EQ(party.FindRosterCharaById(200), b);
    EXPECT_EQ(party.FindFunyaById(300), f);
    EXPECT_FALSE(party.FindRosterCharaById(300));
    // Only the character part is told; the roster keeps b's handle. The lookup therefore has to
    // check that the character still exists before returning it.
    m_charas.ReleaseChara(b);
    EXPECT_FALSE(party.FindRosterCharaById(200));

    party.m_InfoPermanent.partyList.m_buffer[1].charaHdl = a;
    party.work.members[0].handle = a;
    party.m_InfoPermanent.equalizer.groupLevel[3] = 2;
    // Has to clear the saved record, the working data and the collections together, with army
    // entries going back to 255 rather than 0.
    party.Reset();
    EXPECT_FALSE(party.m_InfoPermanent.partyList.m_buffer[1].charaHdl);
    EXPECT_FALSE(party.work.members[0].handle);
    EXPECT_EQ(party.m_InfoPermanent.equalizer.groupLevel[3], 0);
    EXPECT_EQ(party.m_InfoPermanent.partyArmyList.m_buffer[0].mainNo, 255);
    EXPECT_EQ(party.m_Collection.count, 0u);
}

}  // namespace
}  // namespace vesk
