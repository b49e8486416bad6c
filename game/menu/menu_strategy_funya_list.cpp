/*
 * Drives the main menu's funya list: it collects the party's funya, sorts them, and places them in
 * or removes them from the squad slots. Confirming an entry and the list's remove event both go
 * through AssignSquad, which changes the party through the IMainMenuField seam and then reads the
 * result back into m_squadHandles. That array is a copy of the party records, so it has to be
 * refreshed after a change and before the panels are drawn from it. Total cost and set bonus are
 * worked out from the party state, not from the entries. Slot indices here count from 0, while the
 * party's slot numbers (teamId) count from 1.
 */
#include "game/menu/menu_strategy_funya_list.h"

#include <cstdio>
#include <utility>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/grammar_text.h"
#include "engine/menu/menu_object.h"
#include "game/data/battle_passive_skill.h"
#include "game/data/chara_tables.h"
#include "game/data/funya_config.h"
#include "game/data/funya_param_fields.h"
#include "game/data/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/funya_info_layer.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/chara_status.h"
#include "game/save/party_status.h"
#include "game/system/seam.h"

namespace vesk {
namespace strategy_funya_list_detail {

using varo::operator""_h;

// The trophies a completed funya set earns.
constexpr uint8_t kTrophyKindFunyaSet = 15;
constexpr uint32_t kSetBonusPanel = "strategy_funya_info_sorotta"_h;
constexpr float kCostPipInterval = 0.1f;
constexpr uint32_t kCostPips = 10;
constexpr uint32_t kSquadInfoPanel = "strategy_funya_info"_h;
constexpr uint32_t kDetailInfoPanel = "strategy_funya_more_infoitem"_h;

// The squad records of the party (five; slot number 5 is the summoned squad).
const PARTY_FUNYA_INFO_P* StrategySquadRecords() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer : nullptr;
}

// A record counts only with a non-zero teamId, so a funya that is held but not placed gives false.
// Handle 0 is refused up front because it would otherwise match an empty record.
bool IsStrategyFunyaInAnySquad(uint32_t handle) {
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    if (squads == nullptr || handle == 0) return false;
    for (uint32_t i = 0; i < 5; ++i) {
        if (squads[i].charaHdl.value == handle && squads[i].teamId != 0) return true;
    }
    return false;
}

constexpr uint32_t kStrategyFunyaKind = 1;
constexpr uint16_t kStrategySummonSlot = 5;

// Goes from the parameter to its character base id, and from there to the book entry. A missing
// table, parameter or entry gives 0, which sorts first in the ascending book order.
uint16_t StrategyFunyaBookNumber(uint32_t paramId) {
    const auto* books = LoadedGameTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    const PictorialBookEntry* entry =
        books != nullptr && param != nullptr ? books->Find(GDSPictorialBookConfig::kFunyaBook, param->charaBaseId) : nullptr;
    return entry != nullptr ? entry->value5 : 0;
}

uint32_t StrategyFunyaCost(uint32_t handle) {
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(CharaHandle{handle});
    return param != nullptr && param->funyaParams != nullptr ? funya_param_fields::Cost(*param->funyaParams) : 0u;
}

// The entry's key for a sort kind; 0 when a record it needs is missing.
uint32_t StrategyFunyaSortKey(const StrategyFunyaEntry& entry, uint8_t kind) {
    const CharaHandle handle{entry.handle};
    const CharaListEntry* status = GetCharaStatus(handle);
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(handle);
    // Answered before the record checks because the book number is already stored in the entry, so
    // this order works even when the status can't be found.
    if (kind == 0) return entry.book;
    if (status == nullptr || status->status == nullptr || status->work == nullptr || param == nullptr || base == nullptr)
        return 0;
    switch (kind) {
    case 1: return param->funyaParams != nullptr ? funya_param_fields::Cost(*param->funyaParams) : 0u;
    case 2: return status->status->nowLv & 0xFFu;
    case 3: return static_cast<uint32_t>(GetCharaStatTotal(*status->work, 2));
    case 4: return static_cast<uint32_t>(GetCharaStatTotal(*status->work, 0));
    case 5: return base->nameText != nullptr ? base->nameText->number : 0u;
    default: return 0;
    }
}

// Gives null both for another kind of screen and for one without a layer script, so callers need a
// single test before calling a script function.
CLuaMenuObject* StrategyScriptScreen(varo::CMenuObject& screen) {
    auto* own = dynamic_cast<CLuaMenuObject*>(&screen);
    return own != nullptr && own->HasLayerScript() ? own : nullptr;
}

// The completed set bonus of the highest rank; the first of equal ranks.
const FunyaPassiveSkillRecord* FindBestFunyaSetBonus(const IMainMenuField& field) {
    const FunyaPassiveSkillRecord* sets[16] = {};
    const uint32_t count = field.CollectFunyaSetBonuses(sets);
    const FunyaPassiveSkillRecord* best = nullptr;
    // The count is checked against the array size as well, so a larger count can't read past the
    // 16 pointers. The strict comparison keeps the first of equals: ranks 2, 3, 3 select the
    // second record.
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        if (sets[i] != nullptr && (best == nullptr || sets[i]->small2 > best->small2)) best = sets[i];
    }
    return best;
}

}  // namespace strategy_funya_list_detail

// Fails only when the list is full. A handle without a status still takes up an entry, which then
// holds just the handle. The book number is not looked up here, unlike in BuildEntries.
bool CMenuStrategyFunyaList::AddEntry(uint32_t funyaHandle) {
    if (m_entryCount >= kEntryCapacity) return false;
    const CharaListEntry* status = funyaHandle != 0 ? GetCharaStatus(CharaHandle{funyaHandle}) : nullptr;
    StrategyFunyaEntry& entry = m_entries[m_entryCount++];
    entry = StrategyFunyaEntry{funyaHandle};
    if (status != nullptr && status->status != nullptr) {
        entry.paramId = status->status->param_id_crc.value;
        entry.level = static_cast<uint16_t>(status->status->nowLv & 0xFFu);
    }
    return true;
}

void CMenuStrategyFunyaList::BuildEntries() {
    using namespace strategy_funya_list_detail;
    if (m_entriesBuilt) return;
    // Set before any early return, so an attempt that ends with an empty list also counts as built
    // and later calls leave the list alone.
    m_entriesBuilt = true;
    m_entryCount = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const auto& held = data->partyStatus.m_FunyaCollection;
    const PARTY_FUNYA_INFO_P* squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    const uint32_t wanted = held.count < kEntryCapacity ? held.count : kEntryCapacity;
    uint32_t count = 0;
    // The collection can have gaps, so the scan goes by position and stops once enough entries are
    // found. With three funya at positions 0, 1 and 3 it ends before position 4. If one of them is
    // skipped, the count stays short and the scan runs to the end of the collection.
    for (uint32_t p = 0; p < held.kCapacity && count < wanted; ++p) {
        const CharaHandle handle = held.handles[p];
        if (!handle || handle.Kind() != kStrategyFunyaKind) continue;
        // The first five collection positions are paired with the squad record of the same index;
        // the summoned squad's funya is left out of the list. The p < 5 test also keeps the index
        // within the five records.
        if (p < 5 && squads[p].teamId == kStrategySummonSlot) continue;
        const CharaListEntry* status = GetCharaStatus(handle);
        if (status == nullptr || status->status == nullptr || status->work == nullptr) continue;
        const uint32_t paramId = status->status->param_id_crc.value;
        // One funya without a name empties the whole list instead of leaving out a single row.
        if (GetCharaNameOfParam(paramId) == nullptr) {
            m_entryCount = 0;
            return;
        }
        StrategyFunyaEntry& entry = m_entries[count++];
        entry.handle = handle.value;
        entry.paramId = paramId;
        entry.level = static_cast<uint16_t>(status->status->nowLv & 0xFFu);
        entry.book = StrategyFunyaBookNumber(paramId);
    }
    // The count is stored only after the scan, so a scan that is given up never exposes half of
    // the entries.
    m_entryCount = count;
}

void CMenuStrategyFunyaList::SortEntries() {
    using namespace strategy_funya_list_detail;
    if (m_sortKind >= kSortKinds || m_entryCount == 0) return;
    uint32_t keys[kEntryCapacity] = {};
    // Keys are looked up once per entry, not in every comparison. From here on keys[i] must belong
    // to m_entries[i], which is why both arrays are swapped together below.
    for (uint32_t i = 0; i < m_entryCount; ++i) keys[i] = StrategyFunyaSortKey(m_entries[i], m_sortKind);
    // Book number (0) and name number (5) run upwards; cost, level and the two stat totals run
    // from high to low.
    const bool ascending = m_sortKind == 0 || m_sortKind == 5;
    for (uint32_t i = 0; i + 1 < m_entryCount; ++i) {
        for (uint32_t j = i + 1; j < m_entryCount; ++j) {
            // On equal keys the ascending kinds put the higher book number first, the descending
            // kinds the lower one. Costs 3, 5, 5 with books 10, 20, 12 end up as 5 (book 12), 5
            // (book 20), 3 (book 10).
            const bool before = ascending
                                    ? keys[j] < keys[i] || (keys[j] == keys[i] && m_entries[i].book < m_entries[j].book)
                                    : keys[j] > keys[i] || (keys[j] == keys[i] && m_entries[i].book >= m_entries[j].book);
            if (!before) continue;
            std::swap(keys[i], keys[j]);
            std::swap(m_entries[i], m_entries[j]);
        }
    }
    ResetList();
}

// With replace set, this previews the total as if the candidate already stood in the selected
// slot: that slot's present cost is left out and the candidate's added. With slot costs 3, 2, 4,
// selected index 1 and a candidate of 5, the result is 3 + 4 + 5 = 12; without replace it is 9 and
// the candidate's cost is ignored.
uint32_t CMenuStrategyFunyaList::CalcTotalCost(bool replace, uint8_t candidateCost) const {
    using namespace strategy_funya_list_detail;
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    uint32_t total = 0;
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (replace && static_cast<int32_t>(i) == m_selectedIndex) continue;
        for (uint32_t r = 0; squads != nullptr && r < 5; ++r) {
            if (squads[r].teamId != i + 1) continue;
            if (squads[r].charaHdl.value != 0) total += StrategyFunyaCost(squads[r].charaHdl.value);
            // The first record found for a slot settles it, so a slot is never counted twice.
            break;
        }
    }
    return replace ? total + candidateCost : total;
}

// Resolves the id through the character's current status, not through the paramId stored in the
// entry. An empty list, a cursor outside it or a missing record gives 0.
uint32_t CMenuStrategyFunyaList::GetSelectFunyaParamId() const {
    const int32_t index = GetCursorIndex();
    if (m_entryCount == 0 || index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return 0;
    const uint32_t handle = m_entries[index].handle;
    const CHARA_PARAM_INFO* param = handle != 0 ? GetCharaStatusParam(CharaHandle{handle}) : nullptr;
    return param != nullptr ? param->paramId : 0;
}

void CMenuStrategyFunyaList::StartCostCountUp(varo::CMenuLayerObject& layer, uint8_t from, uint8_t to) {
    using namespace strategy_funya_list_detail;
    // Replaces a count that is still running. The elapsed time starts at a full interval, so the
    // first step with a positive frame time draws at once. The layer is kept as a plain pointer
    // across frames, hence the in-use test in StepCostCountUp.
    m_costCountUp = CostCountUp{&layer, kCostPipInterval, kCostPipInterval, to, from, 1};
    auto* screen = dynamic_cast<CLuaMenuObject*>(layer.m_menu);
    if (screen == nullptr || !screen->HasLayerScript()) return;
    const varo::ScriptValue args[3] = {CLuaMenuObject::Number(kCostPipInterval), CLuaMenuObject::Integer(from),
                                       CLuaMenuObject::Integer(to)};
    screen->CallLayerFunction("StartCountUpAnim", args, 3);
}

// Each tick draws the current value first and moves it by one afterwards, up or down. Going from 3
// to 5 draws 3, 4 and 5 on three ticks and stops on the tick that drew 5; equal start and target
// values draw once.
void CMenuStrategyFunyaList::StepCostCountUp(float frameTime) {
    using namespace strategy_funya_list_detail;
    CostCountUp& count = m_costCountUp;
    if (count.running == 0) return;
    count.elapsed += frameTime;
    if (!(count.elapsed > count.interval)) return;
    // The time beyond the interval is dropped, so a long frame still moves the count by one pip at
    // most.
    count.elapsed = 0.0f;
    if (count.layer != nullptr && count.layer->IsInUse()) {
        // Every tick sets all ten nodes, _210_cst_ic01 to _210_cst_ic10, so counting down hides
        // pips as well. A value above ten simply shows them all.
        for (uint32_t k = 1; k <= kCostPips; ++k) {
            char name[24];
            std::snprintf(name, sizeof name, "_210_cst_ic%02u", k);
            count.layer->SetNodeVisible(varo::CalcNameHash(name), k <= count.shown);
        }
    }
    if (count.shown == count.target) {
        count = CostCountUp{};
        return;
    }
    count.shown = static_cast<uint8_t>(count.shown < count.target ? count.shown + 1 : count.shown - 1);
}

void CMenuStrategyFunyaList::UpdateSetBonus(varo::CMenuObject& screen, bool playEffect) {
    using namespace strategy_funya_list_detail;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    // The squads have to be brought up to date before the completed sets are collected from the
    // same field.
    if (field != nullptr) field->UpdatePartyFunyaSquads();
    // Over the cost limit, the bonus on display and its id stay as they were; nothing is cleared
    // or announced.
    if (IsOverCost()) return;
    const FunyaPassiveSkillRecord* best = field != nullptr ? FindBestFunyaSetBonus(*field) : nullptr;
    if (best == nullptr) {
        ClearSetBonus(screen);
        return;
    }
    // The same bonus as before ends here, so the trophy check and the effect don't repeat on each
    // slot change. ClearSetBonus resets the id to 0, so a set that is broken and completed again
    // is announced again.
    if (m_setBonusId != 0 && m_setBonusId == best->id) return;
    m_setBonusId = best->id;
    CheckTrophyConditions(kTrophyKindFunyaSet, false, 1, 0, false);
    ShowSetBonus(screen, *best, playEffect);
}

// Rebuilds the whole copy from the party records. A slot without a filled record becomes 0, and so
// does every slot when there is no game data.
void CMenuStrategyFunyaList::RefreshSquadSlots() {
    using namespace strategy_funya_list_detail;
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    for (uint32_t i = 0; i < kSquads; ++i) {
        m_squadHandles[i] = 0;
        for (uint32_t r = 0; squads != nullptr && r < 5; ++r) {
            if (squads[r].teamId == i + 1 && squads[r].charaHdl.value != 0) {
                m_squadHandles[i] = squads[r].charaHdl.value;
                break;
            }
        }
    }
}

void CMenuStrategyFunyaList::RefreshInfoLayers(varo::CMenuObject& screen, uint32_t layerName) {
    using namespace strategy_funya_list_detail;
    if (!m_setupDone) return;
    const varo::CMenuLayerObject* first = screen.FindLayerObject(layerName, 0);
    // The first panel stands for all of them: until it exists and has its model, none is touched.
    if (first == nullptr || first->GetModelObject() == nullptr) return;
    for (uint32_t i = 0; i < kSquads; ++i) {
        varo::CMenuLayerObject* panel = screen.FindLayerObject(layerName, i);
        // Clearing comes first so that a slot which has become empty doesn't keep the previous
        // funya's information.
        ClearFunyaInfoLayer(&screen, panel);
        // The handle is checked against the party records again because m_squadHandles is a copy
        // and may be older than they are.
        if (m_squadHandles[i] != 0 && IsStrategyFunyaInAnySquad(m_squadHandles[i]))
            SetupFunyaInfoLayerOfChara(&screen, panel, &m_squadHandles[i], static_cast<uint32_t>(m_infoPage), false);
    }
}

void CMenuStrategyFunyaList::UpdateMeshes(varo::CMenuObject& screen) {
    using namespace strategy_funya_list_detail;
    if (!m_setupDone) return;
    if (CLuaMenuObject* own = StrategyScriptScreen(screen)) own->CallLayerFunction("UpdateAllMesh", nullptr, 0);
    // Empty slots are switched one by one after the script has gone over all meshes, and the
    // information panels are filled last.
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (m_squadHandles[i] == 0) MeshSwitch(screen, kSquadInfoPanel, static_cast<int32_t>(i));
    }
    if (m_entryCount == 0) MeshSwitch(screen, kDetailInfoPanel, 0);
    RefreshInfoLayers(screen, kSquadInfoPanel);
}

// Handle 0 empties the slot. With A and B in the first two slots and the third empty, B to index 0
// swaps the two, A to index 2 leaves slot 1 and enters slot 3, and a new C to index 0 is placed
// directly in slot 1. A funya already in the target slot changes nothing.
void CMenuStrategyFunyaList::AssignSquad(varo::CMenuObject& screen, uint32_t handle, uint32_t index) {
    using namespace strategy_funya_list_detail;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    if (index >= kSquads || field == nullptr) return;
    const auto slot = static_cast<uint16_t>(index + 1);
    if (handle != 0 && handle == m_squadHandles[index]) return;
    // kSquads is no valid index, so it marks a funya that isn't in any other slot.
    uint32_t from = kSquads;
    for (uint32_t k = 0; handle != 0 && k < kSquads; ++k) {
        if (k != index && m_squadHandles[k] == handle) from = k;
    }
    if (handle == 0) {
        field->RemoveFunyaSquadFromSlot(slot);
    } else if (from < kSquads && m_squadHandles[index] != 0) {
        field->SwapFunyaSquadSlots(handle, m_squadHandles[index]);
    } else if (from < kSquads) {
        // The old slot is given up before the new one is taken, so the funya is not asked to stand
        // in two slots at once.
        field->RemoveFunyaSquadFromSlot(static_cast<uint16_t>(from + 1));
        field->PlaceFunyaSquadInSlot(slot, handle);
    } else {
        field->PlaceFunyaSquadInSlot(slot, handle);
    }
    // The panels below draw from m_squadHandles, so the new party state must be read back first.
    RefreshSquadSlots();
    RefreshInfoLayers(screen, kSquadInfoPanel);
    UpdateMeshes(screen);
}

bool CMenuStrategyFunyaList::OnListEvent(uint32_t eventHash, int32_t value) {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(GetOwnerMenu());
    if (screen == nullptr || screen->m_menuId != "main_menu"_h) return false;
    switch (eventHash) {
    case "updateFunyaCost"_h:
        m_totalCost = static_cast<int32_t>(CalcTotalCost(false, 0));
        // The total is updated, yet the event is reported as not handled.
        return false;
    case "removeFunya"_h: {
        // The sound depends on the slot being occupied, so this test must come before AssignSquad,
        // which clears the handle.
        if (value >= 0 && static_cast<uint32_t>(value) < kSquads && m_squadHandles[value] != 0) PlayUiSound("sy0039"_h);
        if (value >= 0) AssignSquad(*screen, 0, static_cast<uint32_t>(value));
        // Has to follow the removal, since the total is summed from the party records.
        m_totalCost = static_cast<int32_t>(CalcTotalCost(false, 0));
        MeshSwitch(*screen, kSquadInfoPanel, value);
        UpdateSetBonus(*screen, true);
        return true;
    }
    case "changeFunyaInfo"_h:
        if (m_entryCount == 0) return false;
        RefreshInfoLayers(*screen, kSquadInfoPanel);
        SetupFunyaInfoLayerOfChara(screen, screen->FindLayerObject(kDetailInfoPanel, 0), &m_entries[m_shownEntry].handle,
                                   static_cast<uint32_t>(m_infoPage), false);
        UpdateMeshes(*screen);
        return true;
    default:
        return false;
    }
}

bool CMenuStrategyFunyaList::OnDecide() {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(GetOwnerMenu());
    if (m_entryCount == 0 || screen == nullptr) return false;
    // A shown index left over from a longer list falls back to the first entry.
    const uint32_t shown = m_shownEntry < m_entryCount ? m_shownEntry : 0u;
    // A negative selected index turns into a large unsigned value, which AssignSquad rejects by
    // its range check.
    AssignSquad(*screen, m_entries[shown].handle, static_cast<uint32_t>(m_selectedIndex));
    UpdateSetBonus(*screen, true);
    UpdateMeshes(*screen);
    // Called last, so the squads, bonus and panels are already current when the script leaves the
    // list.
    if (CLuaMenuObject* own = StrategyScriptScreen(*screen)) own->CallLayerFunction("BackFromFunyaList", nullptr, 0);
    return true;
}

void CMenuStrategyFunyaList::MeshSwitch(varo::CMenuObject& screen, uint32_t layerName, int32_t index) {
    using namespace strategy_funya_list_detail;
    CLuaMenuObject* own = StrategyScriptScreen(screen);
    if (own == nullptr) return;
    const varo::ScriptValue args[3] = {CLuaMenuObject::Unsigned(layerName), CLuaMenuObject::Integer(index),
                                       CLuaMenuObject::Number(-1.0f)};
    own->CallLayerFunction("MeshSwitch", args, 3);
}

void CMenuStrategyFunyaList::ClearSetBonus(varo::CMenuObject& screen) {
    using namespace strategy_funya_list_detail;
    if (const varo::CMenuLayerObject* panel = screen.FindLayerObject(kSetBonusPanel, 0)) {
        CopyMenuLayerText(*panel, "_text_skill_name01"_h, "");
        CopyMenuLayerText(*panel, "_text_skill_info00"_h, "");
    }
    // Reset even when the panel is missing, so the next completed set counts as new.
    m_setBonusId = 0;
}

// The set's passive skill names the bonus. Its description is the skill text table's text under
// the same id as its name word: the passive skill records carry no description id of their own.
void CMenuStrategyFunyaList::ShowSetBonus(varo::CMenuObject& screen, const FunyaPassiveSkillRecord& bonus, bool playEffect) {
    using namespace strategy_funya_list_detail;
    varo::CMenuLayerObject* panel = screen.FindLayerObject(kSetBonusPanel, 0);
    const auto* texts = LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText);
    if (panel == nullptr || panel->GetModelObject() == nullptr || texts == nullptr) return;
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    // Without the skill record the name id stays 0 and both texts are written empty, which removes
    // the previous bonus's wording from the panel.
    const PassiveSkillRecord* skill = passives != nullptr ? passives->FindBattlePassiveSkillRecord(bonus.id2) : nullptr;
    const uint32_t nameId = skill != nullptr ? passive_fields::NameTextId(*skill) : 0u;
    char name[256] = {};
    if (const WordEntry word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr) {
        varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        name[sizeof name - 1] = '\0';
    }
    const char* info = nameId != 0 ? texts->FindText(nameId, 0) : nullptr;
    CopyMenuLayerText(*panel, "_text_skill_name01"_h, name);
    CopyMenuLayerText(*panel, "_text_skill_info00"_h, info != nullptr ? info : "");
    // Without the effect only the texts change; the panel animation, the extra layer and the
    // script call are left out.
    if (!playEffect) return;
    panel->PlayAnimation("OK"_h, 0, 0);
    if (varo::CMenuLayerObject* effect = screen.FindLayerObject("strategy_funya_sorotta"_h, 0)) effect->RequestOpen(1);
    auto* own = dynamic_cast<CLuaMenuObject*>(&screen);
    if (own != nullptr && own->HasLayerScript()) own->CallLayerFunction("CheckStartFunyaSorotta", nullptr, 0);
}

}  // namespace vesk
