// The party's battle data as the play data and the field world reach it (IPartyBattleData,
// game/save/party/party_battle_data.h): the battle character data table and the running battle's
// characters.
#include "game/save/party/party_battle_data.h"

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/data/battle/battle_add_status.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace party_battle_data_detail {

// Looks for the first meal status that is still in force among the character's added statuses.
// Without one, out is left as the caller passed it, so its meal fields must be cleared beforehand.
void ReadMeal(const BtlCharaData& data, PartyBattleValues& out) {
    constexpr int32_t kMealStatus = 32;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(data.addStatusSlot) : nullptr;
    if (record == nullptr) return;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        // A status that is already ending no longer counts as a meal, even though its entry still
        // has a handle.
        if (entry.handle == 0 || entry.ending != 0 || entry.statusId != kMealStatus) continue;
        const TIMER_INFO* timer = statuses->GetTimers().Get(entry.timer);
        out.hasMeal = 1;
        out.mealPassiveId = entry.param != nullptr ? entry.param->passiveSkillId : 0u;
        // The time left comes from the running timer; when the timer is not found, the full
        // duration of the entry stands in for it.
        out.mealSeconds = timer != nullptr ? timer->remaining : entry.duration;
        return;
    }
}

// The object holds no state: each call fetches the table or the battle again, because either may
// be absent. That is also why methods that change battle data can be const here.
class CPartyBattleData final : public IPartyBattleData {
public:
    bool HasTable() const override { return GetBtlCharaDataTable() != nullptr; }

    // Answers false and leaves out untouched when there is no table or no slot for the id.
    bool Read(uint32_t id, PartyBattleValues& out) const override {
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(id) : nullptr;
        if (data == nullptr) return false;
        out.hp = data->curHp;
        out.maxHp = data->maxHp;
        out.maxMp = data->maxMp;
        out.mp = data->curMp;
        out.level = data->level;
        out.exp = data->curExp;
        out.nextExp = data->nextExp;
        out.addStatusHandle = data->addStatusSlot;
        // The copy runs by index over the battle data's count, so a smaller array in out would be
        // written past its end. The check stops the build instead.
        static_assert(sizeof out.passiveIds / sizeof out.passiveIds[0] == kBtlPassiveEntryCount);
        for (uint32_t i = 0; i < kBtlPassiveEntryCount; ++i) out.passiveIds[i] = data->passive[i].passiveId;
        static_assert(sizeof out.shortcutSkillIds / sizeof out.shortcutSkillIds[0] == kBtlSkillSlotCount);
        for (uint32_t i = 0; i < kBtlSkillSlotCount; ++i) out.shortcutSkillIds[i] = data->skill[i].skillId;
        ReadMeal(*data, out);
        out.expBonus = data->expBonus;
        for (uint32_t i = 0; i < 4; ++i) out.partyBonus[i] = data->partyBonus[i];
        // Five neighbouring stats go out as rows 0 to 4: row 0 is stat 2, row 4 is stat 6. The
        // columns keep the value, the passives' addition, the passives' rate and the status layer
        // apart.
        for (uint32_t i = 0; i < 5; ++i) {
            const uint32_t stat = 2 + i;
            out.scaledStats[i][0] = data->stats[stat];
            out.scaledStats[i][1] = data->passiveAdd[stat];
            out.scaledStats[i][2] = data->passiveRate[stat];
            out.scaledStats[i][3] = data->statusLayer[stat];
        }
        return true;
    }

    // Without the table this does nothing and reports nothing, as do Setup and Refresh.
    void WriteBack(uint32_t id) const override {
        if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->WriteBackBtlCharaData(id);
    }

    void Setup(uint32_t id) const override {
        if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->SetupBtlCharaData(id);
    }

    void Refresh(uint32_t id) const override {
        if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->RefreshBtlCharaData(id);
    }

    bool RecalcPassives(uint32_t id, uint32_t status) const override {
        CBtlCharaDataTable* table = GetBtlCharaDataTable();
        BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(id) : nullptr;
        if (data == nullptr) return false;
        // The update clears the running status; a given one takes its place.
        table->RecalcBtlCharaPassives(id);
        data->statusSlotId = status;
        return true;
    }

    // A battle character takes precedence: its id alone decides and the slot id is ignored. If no
    // battle runs then, the amount is dropped and does not go to the slot.
    void AddExp(uint32_t battleChara, uint32_t id, uint32_t amount) const override {
        const CBattleManager* manager = GetBattleManager();
        if (battleChara != 0) {
            if (manager != nullptr) AddBtlCharaExp(*manager, battleChara, amount);
        } else if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) {
            table->AddBtlCharaExp(id, amount);
        }
    }

    bool HasBattleManager() const override { return GetBattleManager() != nullptr; }

    // objectHandle is written only when the answer is true.
    bool FindBattleCharaObject(uint32_t battleChara, uint32_t& objectHandle) const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleChara) : nullptr;
        if (chara == nullptr) return false;
        objectHandle = chara->objectHandle;
        return true;
    }

    // Carries the HP and MP of the fighting members from their battle slots into the character
    // status. Members are matched to battle records by character handle; a member without a record
    // keeps its stored values.
    void StorePartyBattleValues() const override {
        const CBattleManager* battle = GetBattleManager();
        GameDataTableSet* c = GetGameDataContainer();
        if (battle == nullptr || c == nullptr) return;
        for (const CharaHandle& member : c->partyStatus.m_Collection.handles) {
            // An empty party place has handle 0 and would otherwise match a record in use that has
            // no character handle.
            if (member.value == 0) continue;
            for (const BtlCharaWork& record : battle->m_charas) {
                if (record.inUse == 0 || record.charaHandle.value != member.value) continue;
                // A slot that is not this record's any more answers nothing.
                const CBtlCharaDataTable* table = GetBtlCharaDataTable();
                const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.dataHandle) : nullptr;
                if (data == nullptr) break;
                c->charaStatus.SetCharaHp(member, data->curHp);
                // The fraction of the magic points is dropped: 12.9 is stored as 12.
                c->charaStatus.SetCharaMp(member, varo::TruncToU32(data->curMp));
                break;
            }
        }
    }

    // Goes from the controlled party slot to its party handle, from there to the battle record and
    // on to that character's skill. Each link that is missing makes the answer 0.
    int32_t GetLeaderBld090Value() const override {
        using varo::operator""_h;
        const CGDDPlayData* play = GetPlayData();
        const CScnGameWorld* world = GetScnGameWorld();
        const CBattleManager* battle = GetBattleManager();
        if (play == nullptr || world == nullptr || battle == nullptr) return 0;
        const auto slot = static_cast<int8_t>(play->m_controlledCharaIndex);
        // The index is read as signed, so 255 counts as -1 and falls back to slot 0.
        const uint32_t party = world->GetPartyHandle(slot < 0 ? 0u : static_cast<uint32_t>(slot));
        for (const BtlCharaWork& record : battle->m_charas) {
            if (record.inUse == 0 || record.partyHandle != party) continue;
            static constexpr uint32_t kTechnique = "bld_090"_h;
            const DodivLearnCfgRecord* skill = GetContentSkillOfChara(record.charaHandle, kTechnique, true);
            // The first matching record decides, even when it lacks the skill. A value of 1.8 is
            // answered as 1.
            return skill != nullptr ? varo::TruncToI32(skill->floats[0]) : 0;
        }
        return 0;
    }

    // The namespace is needed: inside the class the plain name means this method, which would call
    // itself without end.
    void ChargeWeaponGauges(CharaHandle handle, float units) const override { vesk::ChargeWeaponGauges(handle, units); }
};

// Defined before the link, since objects of one file are initialised in the order of their
// definitions.
const CPartyBattleData g_partyBattleData;
const SeamLink<IPartyBattleData> g_partyBattleDataLink(g_partyBattleData);

}  // namespace party_battle_data_detail
}  // namespace vesk
