// The game-data root for play-data tests: a test allocator behind memory areas 3, 6, 7, 8, 10,
// 14, 15, 19 and 36 (the world services' tables and the physics record among them), the root
// and its container set up as at start-up (every part constructed and readied), and helpers that
// install table records the fixture keeps for the test's life. The root is shut down, and the allocator checked empty, when
// the fixture ends.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/save/game_data_container.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

class PlayDataRootFixture {
public:
    struct FlagRow {
        const char* name;
        uint16_t index;
        uint16_t count = 0;
    };

    PlayDataRootFixture();
    ~PlayDataRootFixture();
    PlayDataRootFixture(const PlayDataRootFixture&) = delete;
    PlayDataRootFixture& operator=(const PlayDataRootFixture&) = delete;

    GameDataRoot& Root() { return *GetGameDataRoot(); }
    GameDataTableSet& Data() { return *GetGameDataContainer(); }

    // Installs list `list` of the flag table in `slot` (FlagConfig or MapFlagConfig), sorted by
    // hash or in the given order, and marks the table loaded.
    void SetFlags(GameDataSlot slot, uint8_t list, const std::vector<FlagRow>& rows, bool sorted = true);
    // {text id, text} pairs into a text table (variant 0), marked loaded.
    void SetTexts(GameDataSlot slot, const std::vector<std::pair<const char*, const char*>>& texts);
    void SetCharaParams(const std::vector<CHARA_PARAM_INFO>& records);
    // Base records of the ids; each gets `iconName` as its own name (null: none, so no face icon).
    void SetCharaBases(const std::vector<uint32_t>& ids, const char* iconName = nullptr);
    // {quest id, title text id} pairs.
    void SetQuests(const std::vector<std::pair<uint32_t, uint32_t>>& quests);
    // One spot per flag name hash (0 allowed).
    void SetTeleSpots(const std::vector<uint32_t>& flagHashes);
    void Unload(GameDataSlot slot) { Root().GetSlot(slot)->ClearLoaded(); }

    // The fixture's areas installed together with further ones (an allocator scope of its own
    // would leave the play data without its areas); with none, the fixture's alone.
    void InstallAreas(std::initializer_list<std::pair<uint8_t, varo::IAllocator*>> extra = {});

    varo::test::TestAllocator alloc;

private:
    static constexpr uint8_t kAreas[] = {3, 6, 7, 8, 10, 14, 15, 19, 36};
    varo::test::AllocatorTableScope m_scope{&alloc, {kAreas[0], kAreas[1], kAreas[2], kAreas[3], kAreas[4], kAreas[5],
                                                     kAreas[6], kAreas[7], kAreas[8]}};
    std::deque<std::vector<FLAG_INFO_PARAM>> m_flagRecords;
    std::deque<std::vector<varo::TextInfoRecord>> m_texts;
    std::vector<CHARA_PARAM_INFO> m_params;
    std::vector<CHARA_BASE_INFO> m_bases;
    std::vector<QuestDataRecord> m_quests;
    std::vector<TELE_SPOT_INFO> m_spots;
};

// Further areas next to the play data's for a scope; the play data's alone again at its end.
class PlayDataExtraAreas {
public:
    PlayDataExtraAreas(PlayDataRootFixture& data, std::initializer_list<std::pair<uint8_t, varo::IAllocator*>> extra)
        : m_data(data) {
        m_data.InstallAreas(extra);
    }
    ~PlayDataExtraAreas() { m_data.InstallAreas(); }
    PlayDataExtraAreas(const PlayDataExtraAreas&) = delete;
    PlayDataExtraAreas& operator=(const PlayDataExtraAreas&) = delete;

private:
    PlayDataRootFixture& m_data;
};

}  // namespace vesk::test
