// A field for the funya tests: the game data and a world (WorldFixture), the funya manager made
// as the game systems make it, a squad record in the character tables, the world standing on a
// map of a chosen kind, and helpers that place squads in the party's funya slots.
#pragma once

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/party_status.h"
#include "tests/game/field/world_fixture.h"

namespace vesk::test {

class FunyaFixture : public WorldFixture {
protected:
    static constexpr uint32_t kSquadParam = 0x5001;
    static constexpr uint32_t kSquadBase = 0x6001;
    static constexpr uint32_t kFunyaMap = varo::ConstCrc32("f01");  // kind 2: funya stand here
    static constexpr uint32_t kTownMap = varo::ConstCrc32("t01");  // kind 1: no funya

    void SetUp() override {
        WorldFixture::SetUp();
        ClearFunyaUnits();
        ASSERT_TRUE(CreateFunyaManager());
        funya = GetFunyaManager();
        InstallMaps({Map(kFunyaMap, 2), Map(kTownMap, 1)});
        EnterMap(kFunyaMap);
        GDSCharaParam* params = TableOf<GDSCharaParam>(GameDataSlot::CharaParam);
        CHARA_PARAM_INFO param{};
        param.paramId = kSquadParam;
        param.charaBaseId = kSquadBase;
        Install(params, params->m_records, {param});
        GDSCharaBase* bases = TableOf<GDSCharaBase>(GameDataSlot::CharaBase);
        CHARA_BASE_INFO base{};
        base.charaId = kSquadBase;
        Install(bases, bases->m_records, {base});
    }
    void TearDown() override {
        DestroyFunyaManager();
        EXPECT_EQ(GetFunyaManager(), nullptr);
        TableOf<GDSCharaParam>(GameDataSlot::CharaParam)->m_records.Clear();
        TableOf<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Clear();
        WorldFixture::TearDown();
    }
    static MAP_DATA_INFO Map(uint32_t id, uint8_t kind) {
        MAP_DATA_INFO map{};
        map.mapId = id;
        map.kind = kind;
        return map;
    }
    void EnterMap(uint32_t id) {
        world->GetMapTables().activeMap = 1;
        world->GetMapTables().entries[1].dataId = id;
    }
    CGDDPartyStatus& Party() { return GetGameDataContainer()->partyStatus; }
    // A new squad character with `followers` placed in party funya slot `slot`.
    CharaHandle PlaceSquad(uint16_t slot, uint8_t followers) {
        const CharaHandle squad = CreateCharaStatus(1, kSquadParam, 1);
        EXPECT_TRUE(squad);
        SetFollowers(squad, followers);
        EXPECT_TRUE(Party().SetPartyFunya(squad, slot));
        return squad;
    }
    void SetFollowers(CharaHandle squad, uint8_t followers) {
        const CharaListEntry* entry = GetCharaStatus(squad);
        ASSERT_NE(entry, nullptr);
        entry->status->funyaNum = followers;
        entry->work->stats[0][0] = 40;  // the squad's hit points
    }
    uint32_t LeaderOf(CharaHandle squad) {
        const PartyFunyaWork* entry = Party().FindFunyaSquadWork(squad);
        return entry != nullptr ? entry->unitHandle : 0;
    }
    static uint32_t UnitsInUse() {
        uint32_t count = 0;
        for (uint32_t i = 0; i < kFunyaUnitCount; ++i) count += GetFunyaUnitRecord(i)->unitHandle != 0 ? 1 : 0;
        return count;
    }
    // Every member of the squad record of `slot` names the slot and its own index.
    void ExpectSquadConsistent(uint16_t slot) {
        const FUNYA_SQUAD& squad = *funya->GetSquad(slot);
        uint32_t members = 0;
        for (uint16_t i = 0; i < kFunyaSquadMemberCount; ++i) {
            if (squad.members[i] == 0) continue;
            ++members;
            const FUNYA_UNIT* unit = GetFunyaUnit(squad.members[i]);
            ASSERT_NE(unit, nullptr) << "slot " << slot << " member " << i;
            EXPECT_EQ(unit->memberHandle, FunyaMemberHandle::Make(i, slot).value);
        }
        EXPECT_EQ(squad.count, members);
        EXPECT_EQ(squad.slot, members != 0 ? slot : 0);
    }

    CFunyaManager* funya = nullptr;
};

}  // namespace vesk::test
