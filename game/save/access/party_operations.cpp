// Party member operations.
#include "game/save/access/party_operations.h"

#include <algorithm>
#include <cmath>

#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/save/items/inventory_status.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/record_lookups.h"

namespace vesk {

// Looks up and changes single party members, found by handle or by parameter id. The functions
// resolve the member or table row first, do nothing when it is absent, and leave the actual change
// to the character, party or inventory status. DevelopExpForLevel and AddDevelopExp form a pair:
// the first is the cost curve that the second hands to the general experience routine.
// DismissCharacter depends on its order, since the equipment handles it cleans up are stored in
// the very status that is released at the end.
int32_t NormalizeWeaponSet(int32_t value) {
    return value == 0 || value == 1 ? value : -1;
}

void GetCharaDodivStyleOf(uint32_t& out, CharaHandle handle) {
    const CharaListEntry* slot = GetCharaStatus(handle);
    out = slot != nullptr ? slot->status->dodiv_id.value : 0;
}

int32_t DevelopExpForLevel(const uint32_t& paramId, uint8_t level) {
    if (level < 2 || level > kDevelopLevelCap) return 0;
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    if (param == nullptr || param->funyaParams == nullptr) return 0;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSFunyaDevelopConfig* develop =
        root != nullptr ? root->GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig) : nullptr;
    // A missing table or record leaves its rate at 0. Without rate 3 the whole product, and so the
    // cost, becomes 0.
    const float f1 = develop != nullptr ? develop->GetFunyaExpRate(1) : 0.0f;
    const float f2 = develop != nullptr ? develop->GetFunyaExpRate(2) : 0.0f;
    const float f3 = develop != nullptr ? develop->GetFunyaExpRate(3) : 0.0f;
    // The companion's development rank is the first byte of its parameters (value 3).
    const float rank = static_cast<float>(param->funyaParams->value3);
    // Example: rank 2, f1 0.5, f2 0.1, f3 100 and level 3 give (0.2 + 1) x (2 x 0.5 + 1) x 100 =
    // 240.
    const float need = (rank * f2 + 1.0f) * (static_cast<float>(level - 1) * f1 + 1.0f) * f3;
    const float rounded = std::round(need);
    // Converting a float outside the int32 range is undefined, so such a result gives 0; a NaN
    // fails both comparisons and ends there too.
    return rounded > -2147483648.0f && rounded < 2147483648.0f ? static_cast<int32_t>(rounded) : 0;
}

bool AddDevelopExp(CharaHandle handle, uint32_t amount) {
    // Kind 1 is the kind AddFunyaToParty creates its characters with; other kinds have no
    // development level here.
    if (handle.Kind() != 1) return false;
    // Adapts the signed cost to the unsigned one expected. A negative need becomes 0, as a plain
    // cast would turn it into a huge cost.
    auto cost = [](const uint32_t& paramId, uint8_t level) -> uint32_t {
        const int32_t need = DevelopExpForLevel(paramId, level);
        return need > 0 ? static_cast<uint32_t>(need) : 0;
    };
    return AddCharaExpWithCost(handle, amount, cost, kDevelopLevelCap);
}

uint8_t FindCharaEquipSlotOfItem(const CharaHandle& chara, const ItemHandle& item, uint32_t set) {
    if (set > 1) return 255;
    const CharaListEntry* slot = GetCharaStatus(chara);
    for (uint8_t i = 0; i < 3; ++i) {
        ItemHandle registered{};
        if (slot != nullptr) registered = set == 0 ? slot->status->wepon_slotHdl_main[i] : slot->status->wepon_slotHdl_sub[i];
        if (registered == item) return i;
    }
    return 255;
}

void SetMemberSkillSlot(uint32_t paramId, uint32_t skillId, uint8_t slot) {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || slot > 3) return;
    const CharaHandle member = data->partyStatus.FindRosterCharaById(paramId);
    if (member) SetCharaSkillSlot(member, skillId, slot);
}

bool EquipMemberItem(uint32_t paramId, ItemHandle item) {
    const GameDataTableSet* data = GetGameDataContainer();
    // A missing container yields an empty handle, so the one test below covers both that and an
    // unknown parameter id.
    const CharaHandle member = data != nullptr ? data->partyStatus.FindRosterCharaById(paramId) : CharaHandle{};
    return member && EquipItem(member, item, -1, -1);
}

void DismissCharacter(CharaHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    VS_CHARA_STATUS_P* status = data != nullptr ? data->charaStatus.GetCharaStatus(handle) : nullptr;
    if (status == nullptr) return;
    // Worn pieces go first: these are removed from the inventory altogether, while the weapon-set
    // pieces below are only released.
    for (ItemHandle& worn : status->equip_hadle) {
        if (worn) RemoveEquipmentPiece(worn);
    }
    // Pieces kept in the weapon sets but not worn are let go, so none stays marked as held by a
    // character that no longer exists.
    for (uint32_t set = 0; set < 3; ++set) {
        for (ItemHandle piece : {status->wepon_slotHdl_main[set], status->wepon_slotHdl_sub[set]}) {
            if (piece) data->inventoryStatus.ReleaseEquipItem(piece, false);
        }
    }
    CGDDPartyStatus& party = data->partyStatus;
    party.RemovePartyMember(handle);
    // Asked only after the party entry is gone. A character in the main roster leaves through that
    // collection; one that is not there is released directly.
    if (party.m_Collection.IndexOf(handle) >= 0) {
        party.m_Collection.Remove(handle, 6);
    } else {
        data->charaStatus.ReleaseChara(handle);
    }
}

void SetPartyGuide(uint32_t guideId, uint32_t target, uint32_t value) {
    const GDSGuideInfo* guides = LoadedGameTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    GameDataTableSet* data = GetGameDataContainer();
    if (guides == nullptr || data == nullptr || guides->m_guides.Data() == nullptr) return;
    // The cap bounds the walk, and with it the row index handed on, to 32767.
    const uint32_t count = std::min<uint32_t>(guides->m_guides.GetCount(), 32768);
    for (uint32_t i = 0; i < count; ++i) {
        const GuideInfoRecord& row = guides->m_guides.Data()[i];
        if (row.nameHash != guideId) continue;
        // The row's position in the table is passed, not its id, and the first match ends the
        // walk.
        data->partyStatus.SetPartyGuide(i, row.value3, varo::hash32(target), value);
        return;
    }
}

uint32_t GetMemberBattleSlot(CharaHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    // An empty handle is turned away before the lookup, as unused work records carry an empty
    // handle too.
    PartyMemberWork* member = data != nullptr && handle ? data->partyStatus.FindMemberWork(handle) : nullptr;
    return member != nullptr ? member->battleDataId : 0;
}

}  // namespace vesk
