// The play-data root fixture.
#include "tests/support/play_data_root.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace vesk::test {

// The allocator and the area table scope are members, so both are in place before this body runs
// and the set-up can allocate from them. A failed set-up is recorded as a test failure, but
// construction still completes.
PlayDataRootFixture::PlayDataRootFixture() {
    EXPECT_TRUE(SetupGameData());
}

// Members outlive this body, so the shutdown still finds the memory areas installed and the record
// arrays alive. The leak check has to follow the shutdown, because blocks the root holds would
// count as live before it.
PlayDataRootFixture::~PlayDataRootFixture() {
    ShutdownGameData();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Builds a whole new table: an area named neither here nor in kAreas is installed as null. Extras
// are written last, so one with a fixture area's id replaces the fixture's allocator; an id of
// kAreaCount or more is skipped.
void PlayDataRootFixture::InstallAreas(std::initializer_list<std::pair<uint8_t, varo::IAllocator*>> extra) {
    varo::IAllocator* entries[varo::kAreaCount] = {};
    for (uint8_t id : kAreas) entries[id] = &alloc;
    for (const auto& [id, allocator] : extra) {
        if (id < varo::kAreaCount) entries[id] = allocator;
    }
    varo::InstallAllocatorTable(entries);
}

void PlayDataRootFixture::SetFlags(GameDataSlot slot, uint8_t list, const std::vector<FlagRow>& rows,
                                   bool sorted) {
    // Growing a deque at its end leaves its existing elements in place, so arrays given out by
    // earlier calls keep their addresses.
    std::vector<FLAG_INFO_PARAM>& records = m_flagRecords.emplace_back();
    for (const FlagRow& r : rows)
        records.push_back({varo::CalcNameHash(r.name), r.index, r.count});
    GDSFlagConfig* table = Root().GetTable<GDSFlagConfig>(slot);
    TRecordList<FLAG_INFO_PARAM> staged;
    staged.Init(records.data(), static_cast<uint32_t>(records.size()));
    // Sorting has to come before the table adopts the list; unsorted rows keep the caller's order.
    if (sorted) staged.SortOnce();
    table->AdoptFlagList(list, staged);
    table->MarkLoaded(nullptr, 0);
}

void PlayDataRootFixture::SetTexts(GameDataSlot slot,
                                   const std::vector<std::pair<const char*, const char*>>& texts) {
    std::vector<varo::TextInfoRecord>& records = m_texts.emplace_back();
    for (const auto& [id, text] : texts) records.push_back({text, 0, varo::CalcNameHash(id)});
    varo::CResText* table = Root().GetTable<varo::CResText>(slot);
    // Init waits until the loop is done, since push_back may move the array.
    table->m_texts.Init(records.data(), static_cast<uint32_t>(records.size()));
    table->m_texts.SortOnce();
    table->MarkLoaded(nullptr, 0);
}

void PlayDataRootFixture::SetCharaParams(const std::vector<CHARA_PARAM_INFO>& records) {
    // Sorting works on this copy, leaving the caller's vector as it was. A second call replaces
    // the first call's records.
    m_params = records;
    GDSCharaParam* table = Root().GetTable<GDSCharaParam>(GameDataSlot::CharaParam);
    table->m_records.Init(m_params.data(), static_cast<uint32_t>(m_params.size()));
    table->m_records.SortOnce();
    table->MarkLoaded(nullptr, 0);
}

void PlayDataRootFixture::SetCharaBases(const std::vector<uint32_t>& ids, const char* iconName) {
    m_bases.clear();
    for (uint32_t id : ids) {
        m_bases.push_back({id});
        m_bases.back().nameString = iconName;
    }
    GDSCharaBase* table = Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    // No sort here: ids {5, 3} stay in that order.
    table->m_records.Init(m_bases.data(), static_cast<uint32_t>(m_bases.size()));
    table->MarkLoaded(nullptr, 0);
}

void PlayDataRootFixture::SetQuests(const std::vector<std::pair<uint32_t, uint32_t>>& quests) {
    m_quests.clear();
    for (const auto& [id, title] : quests) {
        QuestDataRecord r{};
        r.questId = id;
        r.nameTextId = title;
        m_quests.push_back(r);
    }
    GDSQuestConfig* table = Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    table->m_quests.Init(m_quests.data(), static_cast<uint32_t>(m_quests.size()));
    table->MarkLoaded(nullptr, 0);
}

void PlayDataRootFixture::SetTeleSpots(const std::vector<uint32_t>& flagHashes) {
    m_spots.clear();
    for (uint32_t hash : flagHashes) {
        TELE_SPOT_INFO spot{};
        // Ids count from 1 in list order: two hashes give spots 1 and 2, and a hash of 0 still
        // takes an id.
        spot.id = static_cast<uint32_t>(m_spots.size() + 1);
        spot.flagNameHash = hash;
        m_spots.push_back(spot);
    }
    GDSTeleSpot* table = Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    table->m_spots.Init(m_spots.data(), static_cast<uint32_t>(m_spots.size()));
    table->MarkLoaded(nullptr, 0);
}

}  // namespace vesk::test
