// A field party of real characters for the party's set-up, battle mode and equipment tests: the
// field world of FieldWorldFixture on a town map (kind 2), five characters with parameter and
// base records, an item table (two swords, a shield, a bow and a ring), and a battle manager and
// battle character data table published for the test. Slot 0 starts empty.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk::test {

class FieldPartyFixture : public FieldWorldFixture {
protected:
    static constexpr uint32_t kCharaCount = 5;
    static constexpr uint32_t kFirstChara = 0x7001;
    static constexpr uint32_t kFirstBase = 0x8001;

    void SetUp() override {
        FieldWorldFixture::SetUp();
        Party().Reset();
        world->GetFieldPartySlot(0) = FieldPartySlot{};
        SetWorldMap(varo::ConstCrc32("t02"), 2);
        m_params.level1[0] = m_params.level99[0] = 100;
        m_params.level1[1] = m_params.level99[1] = 10;
        std::vector<CHARA_PARAM_INFO> params;
        std::vector<uint32_t> bases;
        for (uint32_t i = 0; i < kCharaCount; ++i) {
            params.push_back({kFirstChara + i, kFirstBase + i, &m_params});
            bases.push_back(kFirstBase + i);
        }
        root.SetCharaParams(params);
        root.SetCharaBases(bases);
        m_items = {Item("sword_a", 60), Item("sword_b", 60), Item("shield", 60), Item("bow", 63), Item("ring", 92)};
        for (const ItemEquipmentRecord& e : m_items) {
            m_index.push_back({e.header.itemId, static_cast<int16_t>(m_index.size()), kItemEquipment});
        }
        GDSItemConfig& items = *root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_items.data(), static_cast<uint32_t>(m_items.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        m_previousData = SetBtlCharaDataTable(m_data.get());
        m_previousBattle = SetBattleManager(m_battle.get());
    }
    void TearDown() override {
        SetBattleManager(m_previousBattle);
        SetBtlCharaDataTable(m_previousData);
        root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        FieldWorldFixture::TearDown();
    }
    static ItemEquipmentRecord Item(const char* id, uint8_t category) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = category;
        r.header.headByte = 1;
        return r;
    }

    CGDDPartyStatus& Party() { return root.Data().partyStatus; }
    CBattleManager& Battle() { return *m_battle; }
    CBtlCharaDataTable& Data() { return *m_data; }
    uint8_t Controlled() { return root.Data().playData.m_controlledCharaIndex; }

    // Character i (0-4) at position i of the line-up and of the party order.
    CharaHandle AddMember(uint32_t i, PARTY_CHARA_TYPE type, bool present, bool leader) {
        const CharaHandle handle = CreateCharaStatus(0, kFirstChara + i, 1);
        EXPECT_TRUE(handle);
        PARTY_CHARA_INFO_P& member = Party().m_InfoPermanent.partyList.m_buffer[i];
        member = PARTY_CHARA_INFO_P{};
        member.charaHdl = handle;
        member.partyType = type;
        member.isMain = present;
        member.isLeader = leader;
        Party().m_Collection.handles[i] = handle;
        return handle;
    }
    PartyMemberWork& Work(CharaHandle member) { return *Party().FindMemberWork(member); }
    uint32_t ObjectOf(CharaHandle member) {
        const PartyMemberWork* work = Party().FindMemberWork(member);
        return work != nullptr ? work->words[kMemberObjectHandle] : 0;
    }
    // An item of the table, equipped in a hand (set 0-2 of the main hand, 1 the off hand) or an
    // equipment column (2-5).
    ItemHandle Equip(CharaHandle member, const char* item, uint32_t column, int8_t set = 0) {
        const ItemHandle handle = root.Data().inventoryStatus.AddItem(varo::CalcNameHash(item), 1, nullptr);
        EXPECT_TRUE(root.Data().charaStatus.EquipCharaColumn(member, handle, column, set));
        return handle;
    }

    BattleParamRecord m_params{};
    std::vector<ItemEquipmentRecord> m_items;
    std::vector<ItemIndexRecord> m_index;
    std::unique_ptr<CBattleManager> m_battle = std::make_unique<CBattleManager>();
    std::unique_ptr<CBtlCharaDataTable> m_data = std::make_unique<CBtlCharaDataTable>();
    CBattleManager* m_previousBattle = nullptr;
    CBtlCharaDataTable* m_previousData = nullptr;
};

}  // namespace vesk::test
