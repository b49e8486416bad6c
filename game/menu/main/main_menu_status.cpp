// The main menu's equipment comparison (see main_menu_status.h).
#include "game/menu/main/main_menu_status.h"

#include <cstdio>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/object/object.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace main_menu_status_detail {

using varo::operator""_h;

// Works out what a piece of equipment would change by really wearing it: CompareMemberEquip reads
// the member's values, then TryOn equips the candidate in the live save records, sets the battle
// data up again, reads once more and puts the records back from a TrialSnapshot. The values and
// differences can then go to FillEquipCompareLayer, which writes texts and gauge rates.
// FillFunyaStatusPanels stands apart and shows squad records from the save data without changing
// them.
constexpr const char* kValueNodes[kEquipCompareValueCount] = {"text_weapon_near", "text_weapon_far",
                                                              "text_weapon_magic", "text_armor", "text_armor_magic"};
constexpr const char* kDiffNodes[kEquipCompareValueCount] = {"text_weapon_near_diff", "text_weapon_far_diff",
                                                             "text_weapon_magic_diff", "text_armor_diff",
                                                             "text_armor_magic_diff"};
// The three tables and the value arrays share one index, so a change of order in one must be made
// in all.
constexpr uint32_t kGauges[kEquipCompareValueCount] = {"weapon_near"_h, "weapon_far"_h, "weapon_magic"_h, "armor"_h,
                                                       "armor_magic"_h};
constexpr float kGaugeFull = 999.0f;
constexpr uint32_t kPartySize = 7;

// Fails without battle data or when the member has battle slot 0. The array is written only after
// a successful read, so it stays as it was on false.
bool ReadMemberValues(CharaHandle chara, int32_t (&out)[kEquipCompareValueCount]) {
    const IPartyBattleData* battle = GetPartyBattleData();
    const uint32_t slot = GetMemberBattleSlot(chara);
    PartyBattleValues values;
    if (battle == nullptr || slot == 0 || !battle->Read(slot, values)) return false;
    for (uint32_t i = 0; i < kEquipCompareValueCount; ++i) out[i] = CalcEquipCompareValue(values, i);
    return true;
}

// Looks through the worn pieces and the three main and three sub weapon slots. An empty slot would
// match an empty handle, so the item must be a real one; CompareMemberEquip turns 0 away before it
// gets here.
bool Wears(const VS_CHARA_STATUS_P& status, ItemHandle item) {
    for (const ItemHandle& h : status.equip_hadle)
        if (h.value == item.value) return true;
    for (uint32_t i = 0; i < 3; ++i)
        if (status.wepon_slotHdl_main[i].value == item.value || status.wepon_slotHdl_sub[i].value == item.value) return true;
    return false;
}

// What a trial may change, kept to be written back: the two characters' status and work records
// and the inventory records of every piece either of them holds, the candidate included.
class TrialSnapshot {
public:
    // Must run before the trial touches the records it copies. The wearer can be the character
    // itself, and the same status is then kept once.
    void AddChara(const CGDDCharaStatus& charas, CharaHandle handle) {
        const CharaListEntry* entry = charas.GetCharaStatusEntryOfHandle(handle);
        if (entry == nullptr || entry->status == nullptr || m_charaCount >= 2) return;
        for (uint32_t i = 0; i < m_charaCount; ++i)
            if (m_charas[i].entry.status == entry->status) return;
        CharaCopy& copy = m_charas[m_charaCount++];
        copy.entry = *entry;
        copy.status = *entry->status;
        if (entry->work != nullptr) copy.work = *entry->work;
    }
    // Keeps the record's address with a copy of its contents. A handle of 0 or one without an
    // equipment record is passed over, and a record met again through another slot is not kept
    // twice.
    void AddItem(const CGDDInventoryStatus& inventory, ItemHandle handle) {
        if (handle.value == 0 || m_itemCount >= kItemCapacity) return;
        VS_INVINFO_EQUIPMENT_P* record = inventory.GetEquipmentRecordOfHandle(handle);
        if (record == nullptr) return;
        for (uint32_t i = 0; i < m_itemCount; ++i)
            if (m_items[i].record == record) return;
        m_items[m_itemCount++] = {record, *record};
    }
    // Takes the handles from the kept status copies, so both characters must be added first.
    void AddHeldItems(const CGDDInventoryStatus& inventory) {
        for (uint32_t c = 0; c < m_charaCount; ++c) {
            const VS_CHARA_STATUS_P& status = m_charas[c].status;
            for (const ItemHandle& h : status.equip_hadle) AddItem(inventory, h);
            for (uint32_t i = 0; i < 3; ++i) {
                AddItem(inventory, status.wepon_slotHdl_main[i]);
                AddItem(inventory, status.wepon_slotHdl_sub[i]);
            }
        }
    }
    // Writes through the kept pointers, so the status, work and inventory records must stay at the
    // same addresses from the snapshot to here.
    void Restore() const {
        for (uint32_t i = 0; i < m_charaCount; ++i) {
            *m_charas[i].entry.status = m_charas[i].status;
            if (m_charas[i].entry.work != nullptr) *m_charas[i].entry.work = m_charas[i].work;
        }
        for (uint32_t i = 0; i < m_itemCount; ++i) *m_items[i].record = m_items[i].copy;
    }

private:
    // Two characters with 6 worn pieces, 3 main and 3 sub weapons each, plus the candidate: 2 x 12
    // + 1 = 25. The limit in AddItem therefore drops nothing.
    static constexpr uint32_t kItemCapacity = 2 * 12 + 1;
    struct CharaCopy {
        CharaListEntry entry{};
        VS_CHARA_STATUS_P status{};
        CharaWork work{};
    };
    struct ItemCopy {
        VS_INVINFO_EQUIPMENT_P* record;
        VS_INVINFO_EQUIPMENT_P copy;
    };
    CharaCopy m_charas[2];
    uint32_t m_charaCount = 0;
    ItemCopy m_items[kItemCapacity] = {};
    uint32_t m_itemCount = 0;
};

// The party member (or the character itself) wearing the piece; an empty handle for none.
CharaHandle FindWearer(const GameDataTableSet& data, CharaHandle chara, ItemHandle item) {
    const CGDDCharaStatus& charas = data.charaStatus;
    if (const VS_CHARA_STATUS_P* own = charas.GetCharaStatus(chara); own != nullptr && Wears(*own, item)) return chara;
    for (uint32_t i = 0; i < kPartySize; ++i) {
        const CharaHandle member{data.partyStatus.m_Collection.handles[i].value};
        const VS_CHARA_STATUS_P* status = member.value != 0 ? charas.GetCharaStatus(member) : nullptr;
        if (status != nullptr && Wears(*status, item)) return member;
    }
    return CharaHandle{};
}

// The member's values with the candidate worn in the slot; false when it cannot be worn there.
bool TryOn(CharaHandle chara, ItemHandle candidate, uint32_t slot, int32_t (&out)[kEquipCompareValueCount]) {
    GameDataTableSet* data = GetGameDataContainer();
    CGDDInventoryStatus* inventory = data != nullptr ? &data->inventoryStatus : nullptr;
    const IPartyBattleData* battle = GetPartyBattleData();
    const uint32_t battleSlot = GetMemberBattleSlot(chara);
    if (inventory == nullptr || battle == nullptr || battleSlot == 0 ||
        inventory->GetEquipmentRecordOfHandle(candidate) == nullptr)
        return false;
    CGDDCharaStatus& charas = data->charaStatus;
    // The battle data gives its state back first, so what is kept is what the member has now.
    battle->WriteBack(battleSlot);
    const CharaHandle wearer = FindWearer(*data, chara, candidate);
    TrialSnapshot snapshot;
    // Everything is kept before the first change below. The candidate is added on its own because
    // nobody may be wearing it.
    snapshot.AddChara(charas, chara);
    if (wearer.value != 0) snapshot.AddChara(charas, wearer);
    snapshot.AddHeldItems(*inventory);
    snapshot.AddItem(*inventory, candidate);
    // Slots 0 and 1 ask for the weapon set index; the other slots get 255. Anything above 2 is
    // passed on as -1, so set 1 stays 1 and 255 becomes -1.
    const uint32_t set = slot <= 1 ? charas.GetCharaEquipSlotIndex(chara, slot) : 255u;
    if (wearer.value != 0) charas.UnequipCharaItem(wearer, candidate);
    bool worn = charas.EquipCharaColumn(chara, candidate, slot, set <= 2 ? static_cast<int8_t>(set) : -1);
    if (worn) {
        // The battle data must take up the changed records before it is read, or the values would
        // still be those of the old equipment.
        battle->Setup(battleSlot);
        worn = ReadMemberValues(chara, out);
    }
    // Runs even when the piece was refused, because the unequip above may already have changed
    // records. The records go back before the second Setup, or the battle data would keep the
    // trial's equipment.
    snapshot.Restore();
    battle->Setup(battleSlot);
    return worn;
}

void SetGauge(varo::CMenuRateAnimeCtrl* gauges, uint32_t id, int32_t value, int32_t diff) {
    if (gauges == nullptr) return;
    float rates[3];
    CalcEquipCompareGaugeRates(value, diff, rates);
    for (int32_t track = 0; track < 3; ++track) gauges->SetRateById(id, track, rates[track]);
}

}  // namespace main_menu_status_detail

using namespace main_menu_status_detail;

// With base 100, bonus 5 and rates 115 and 100 the product is 105 x 115 x 100 = 1207500, which
// scales to 120.75 and gives 120. An index past the last value gives 0.
int32_t CalcEquipCompareValue(const PartyBattleValues& values, uint32_t i) {
    if (i >= kEquipCompareValueCount) return 0;
    const int32_t(&layers)[4] = values.scaledStats[i];
    // The base is a 16-bit field; the products stay in 64 bits until the scale.
    const int64_t sum = static_cast<int64_t>(static_cast<uint16_t>(layers[0])) + layers[1];
    const int64_t product = sum * layers[2] * layers[3];
    return varo::TruncToI32(static_cast<float>(product) * 0.0001f);
}

// Value 500 with difference 100 gives about 0.60, 0.50, 0.50; with -100 it gives 0.50, 0.50, 0.40.
// The cap of 1 applies to the current share before the step is added, so 950 with +100 gives about
// 1.05 on track 0.
void CalcEquipCompareGaugeRates(int32_t value, int32_t diff, float (&rates)[3]) {
    const float shown = value == 0 ? 0.0f : static_cast<float>(value) / kGaugeFull;
    const float y = shown < 1.0f ? shown : 1.0f;
    const float step = static_cast<float>(diff) / kGaugeFull;
    rates[0] = y + (diff > 0 ? step : 0.0f);
    rates[1] = y;
    rates[2] = y + (diff < 0 ? step : 0.0f);
}

bool CompareMemberEquip(CharaHandle chara, ItemHandle current, ItemHandle candidate, int32_t slot,
                        EQUIP_COMPARE_VALUES& out) {
    // Cleared first, so the early returns below report differences of 0.
    out = EQUIP_COMPARE_VALUES{};
    if (chara.value == 0 || !ReadMemberValues(chara, out.value)) return false;
    if (candidate.value == 0 || candidate.value == current.value || slot < 0 || slot > 5) return true;
    int32_t with[kEquipCompareValueCount] = {};
    if (!TryOn(chara, candidate, static_cast<uint32_t>(slot), with)) return true;
    for (uint32_t i = 0; i < kEquipCompareValueCount; ++i) out.diff[i] = with[i] - out.value[i];
    return true;
}

void FillEquipCompareLayer(varo::CMenuLayerObject& layer, const EQUIP_COMPARE_VALUES& values) {
    varo::CObject* model = layer.GetModelObject();
    auto* gauges = model != nullptr && !layer.IsSetupPending()
                       ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                       : nullptr;
    for (uint32_t i = 0; i < kEquipCompareValueCount; ++i) {
        const int32_t d = values.diff[i];
        const uint32_t style = d > 0 ? "fontstyle_up"_h : d < 0 ? "fontstyle_down"_h : "fontstyle_def"_h;
        const uint32_t valueNode = varo::CalcNameHash(kValueNodes[i]);
        const uint32_t diffNode = varo::CalcNameHash(kDiffNodes[i]);
        varo::SetMenuLayerTextFont(layer, valueNode, style);
        varo::SetMenuLayerTextFont(layer, diffNode, style);
        char text[24];
        // Shows the value with the candidate: 100 with a difference of 20 reads 120 and (+20),
        // with -20 it reads 80 and (-20), where %d brings its own minus sign.
        std::snprintf(text, sizeof text, "%d", values.value[i] + d);
        varo::SetMenuLayerText(layer, valueNode, text);
        if (d > 0) {
            std::snprintf(text, sizeof text, "(+%d)", d);
        } else if (d < 0) {
            std::snprintf(text, sizeof text, "(%d)", d);
        } else {
            // An empty text clears a difference left by an earlier fill.
            text[0] = '\0';
        }
        varo::SetMenuLayerText(layer, diffNode, text);
        // Gets the current value, not the sum shown above, since the rates add the difference
        // themselves.
        SetGauge(gauges, kGauges[i], values.value[i], d);
    }
}

// With singleLayer and a negative index the slots all write to copy 0, so the last squad filled is
// what remains there.
void FillFunyaStatusPanels(varo::CMenuObject& screen, uint32_t layerHash, int32_t index, bool singleLayer) {
    constexpr uint32_t kSquadSlots = 5;
    const GameDataTableSet* data = GetGameDataContainer();
    const varo::CMenuLayerObject* first = screen.FindLayerObject(layerHash, 0);
    varo::CObject* model = first != nullptr ? first->GetModelObject() : nullptr;
    const auto* naming = model != nullptr ? dynamic_cast<const varo::CMenuNamingSetting*>(
                                                model->FindProperty("CMenuNamingSetting"_h, false))
                                          : nullptr;
    if (data == nullptr || naming == nullptr) return;
    const uint32_t nameNode = naming->GetName("text_name"_h, 0);
    const uint32_t unitNode = naming->GetName("text_unit"_h, 0);
    const uint32_t levelNode = naming->GetName("text_lv"_h, 0);
    const auto& squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    // Index 2 gives the range 2 to 2, a negative one 0 to 4. An index above 4 fails the loop's
    // second test at once and fills nothing.
    const uint32_t from = index < 0 ? 0u : static_cast<uint32_t>(index);
    const uint32_t to = index < 0 ? kSquadSlots - 1 : static_cast<uint32_t>(index);
    for (uint32_t slot = from; slot <= to && slot < kSquadSlots; ++slot) {
        const CharaHandle squad = squads[slot].charaHdl;
        const CharaListEntry* entry = squad ? GetCharaStatus(squad) : nullptr;
        // A skipped squad's panel is left as it was, not emptied.
        if (entry == nullptr || entry->status == nullptr || GetCharaStatusParam(squad) == nullptr ||
            GetCharaBaseOfStatus(squad) == nullptr)
            continue;
        varo::CMenuLayerObject* panel = screen.FindLayerObject(layerHash, singleLayer ? 0 : slot);
        if (panel == nullptr) continue;
        char text[256] = {};
        if (const varo::NounInfoRecord* word = GetCharaNameOfStatus(squad)) {
            varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
            text[sizeof text - 1] = '\0';
        }
        if (nameNode != 0) CopyMenuLayerText(*panel, nameNode, text);
        const uint32_t capacity = entry->work != nullptr ? entry->work->perLevelLimit : 0u;
        // The buffer is reused, so each text must be handed to the panel before the next is
        // formatted. Seven of 20 reads 07/20; without a work record the limit shows as 00.
        std::snprintf(text, sizeof text, "%02u/%02u", static_cast<uint32_t>(entry->status->funyaNum), capacity);
        if (unitNode != 0) CopyMenuLayerText(*panel, unitNode, text);
        // Only the low byte of nowLv is shown: 0x0119 reads as 25.
        std::snprintf(text, sizeof text, "%u", entry->status->nowLv & 0xFFu);
        if (levelNode != 0) CopyMenuLayerText(*panel, levelNode, text);
    }
}

}  // namespace vesk
