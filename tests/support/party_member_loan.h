// What program-level character tests borrow from the running program: the first party member's
// run-time entry standing for a test character holding a test weapon object, and a running
// battle command in a free slot of the battle manager. Each goes back as it was when its scope
// ends (no frames should see the borrowed member's own objects meanwhile).
#pragma once

#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"

namespace varo::test {

class PartyMemberLoan {
public:
    // The member's field object becomes `body`, its last weapon pair {weapon, item of `itemId`},
    // that item added to the inventory and held in the member's first weapon set.
    PartyMemberLoan(uint32_t body, uint32_t weapon, uint32_t itemId) : m_data(vesk::GetGameDataContainer()) {
        if (m_data == nullptr) return;
        for (vesk::PartyMemberWork& work : m_data->partyStatus.work.members) {
            if (m_member == nullptr && work.handle) m_member = &work;
        }
        if (m_member == nullptr) return;
        m_item = m_data->inventoryStatus.AddItem(itemId, 1, nullptr);
        m_keptWeapon = m_data->charaStatus.GetCharaWeaponSetItem(m_member->handle, 0, 0);
        if (!m_item || !m_data->charaStatus.EquipCharaWeaponSet(m_member->handle, m_item, 0, 0)) return;
        m_keptObject = m_member->words[vesk::kMemberObjectHandle];
        m_keptPair = m_member->pairs[5];
        m_member->words[vesk::kMemberObjectHandle] = body;
        m_member->pairs[5] = vesk::PartyMemberWork::Pair{weapon, vesk::CharaHandle{m_item.value}};
        m_lent = true;
    }
    ~PartyMemberLoan() {
        if (m_lent) {
            m_member->words[vesk::kMemberObjectHandle] = m_keptObject;
            m_member->pairs[5] = m_keptPair;
            m_data->charaStatus.UnequipCharaWeaponSet(m_member->handle, 0, 0, false);
            if (m_keptWeapon) m_data->charaStatus.EquipCharaWeaponSet(m_member->handle, m_keptWeapon, 0, 0);
        }
        if (m_item) m_data->inventoryStatus.RemoveItem(m_item, 1);
    }
    PartyMemberLoan(const PartyMemberLoan&) = delete;
    PartyMemberLoan& operator=(const PartyMemberLoan&) = delete;
    bool IsLent() const { return m_lent; }
    vesk::ItemHandle Item() const { return m_item; }

private:
    vesk::GameDataTableSet* m_data;
    vesk::PartyMemberWork* m_member = nullptr;
    vesk::ItemHandle m_item;
    vesk::ItemHandle m_keptWeapon;
    uint32_t m_keptObject = 0;
    vesk::PartyMemberWork::Pair m_keptPair{};
    bool m_lent = false;
};

// A running command (phase 4) of `owner` in the free command slot of `handle`'s low bits; null
// when that slot is taken. Cleared when the scope ends.
class RunningCommandLoan {
public:
    RunningCommandLoan(vesk::CBattleManager& battle, uint32_t handle, uint32_t commandId, uint32_t owner) {
        vesk::BTL_CMD_INFO& slot = battle.m_cmds[handle & 0xFFFFu];
        if (slot.handle != 0) return;
        slot = vesk::BTL_CMD_INFO{};
        slot.handle = handle;
        slot.cmdId = commandId;
        slot.owner = owner;
        slot.phase = 4;
        m_command = &slot;
    }
    ~RunningCommandLoan() {
        if (m_command != nullptr) *m_command = vesk::BTL_CMD_INFO{};
    }
    RunningCommandLoan(const RunningCommandLoan&) = delete;
    RunningCommandLoan& operator=(const RunningCommandLoan&) = delete;
    vesk::BTL_CMD_INFO* Get() const { return m_command; }

private:
    vesk::BTL_CMD_INFO* m_command = nullptr;
};

}  // namespace varo::test
