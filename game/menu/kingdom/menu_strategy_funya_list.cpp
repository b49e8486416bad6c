/*
 * Runs the page on which the player puts funyas into the party's squads, previews the summed cost
 * and sees the bonus of a completed set. SetupList starts a resource load and SetupData turns the
 * page away until everything has arrived, then builds and sorts the entries and fills the panels.
 * The party's squad records hold the real assignment; m_squadHandles is a copy by squad index that
 * has to be refreshed after every change made through IMainMenuField. Moving the cursor leads to
 * ShowItem, which previews the cost, and deciding leads to AssignSquad, which changes the party.
 * The sort and assist windows answer later through plain callbacks that carry the list as their
 * user pointer.
 */
#include "game/menu/kingdom/menu_strategy_funya_list.h"

#include <cstdio>
#include <utility>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/funya_config.h"
#include "game/data/chara/funya_param_fields.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/kingdom/funya_info_layer.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_status.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/system/seam.h"

namespace vesk {
namespace strategy_funya_list_detail {

using varo::operator""_h;

// The trophies a completed funya set earns.
constexpr uint8_t kTrophyKindFunyaSet = 15;
constexpr uint32_t kSetBonusPanel = "strategy_funya_info_sorotta"_h;
constexpr float kCostPipInterval = 0.1f;
// StepCostCountUp builds node names from 1 to this count, so the cost panel's pips are numbered 01
// to 10. A larger total leaves all ten lit.
constexpr uint32_t kCostPips = 10;
constexpr uint32_t kSquadInfoPanel = "strategy_funya_info"_h;
constexpr uint32_t kDetailInfoPanel = "strategy_funya_more_infoitem"_h;
constexpr uint32_t kStrategyListLayer = "strategy_funya_list"_h;
constexpr uint32_t kStrategyListItem = "strategy_funya_listitem"_h;
constexpr uint32_t kStrategyCostPanel = "strategy_funya_cost"_h;
constexpr uint32_t kStrategyBookGroup = "GameDataPictorialBook"_h;
constexpr uint8_t kStrategyBookArea = 13;
constexpr uint32_t kStrategyAssistChoices = 3;
constexpr uint32_t kStrategyHideBg = "main_list_hide_bg"_h;
// The sort choices in sort-kind order: book number, cost, level, the two stat sums, name.
constexpr uint32_t kStrategySortTexts[6] = {"strategy_fnya_sort_01"_h, "strategy_fnya_sort_03"_h,
                                            "strategy_fnya_sort_04"_h, "strategy_fnya_sort_05"_h,
                                            "strategy_fnya_sort_06"_h, "strategy_fnya_sort_02"_h};
constexpr uint32_t kStrategyAssistTexts[3] = {"strategy_assist_01"_h, "strategy_assist_02"_h, "strategy_assist_03"_h};

// A layer the set-up waits on: there, with a live model and a naming table. A table that names
// nothing yet counts as none: a layout may carry an empty table that the page's script names
// once the layer's set-up reaches it, and a fill before that would draw nothing.
bool StrategyItemLayerReady(const varo::CMenuLayerObject* layer) {
    const varo::CMenuNamingSetting* naming = layer != nullptr ? varo::FindLayerNamingSetting(*layer) : nullptr;
    return layer != nullptr && layer->GetModelObject() != nullptr &&
           !layer->GetModelObject()->HasFlag(varo::kObjectPendingDelete) && naming != nullptr &&
           naming->GetNameCount() != 0;
}

// A lighter test than StrategyItemLayerReady: it looks at the layer's load and set-up state, not
// at its model or naming table.
bool StrategyPanelReady(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && layer->m_loading == 0 && !layer->IsSetupPending();
}

// The list layer is not open and its open track idle (or it is gone).
bool StrategyListClosed(varo::CMenuObject& screen) {
    const varo::CMenuLayerObject* list = screen.FindLayerObject(kStrategyListLayer, 0);
    return list == nullptr || (list->m_open == 0 && list->IsClosed());
}

// The four functions from here on only unpack the user pointer. OpenSortWindow and
// OpenAssistWindow pass the list itself, so the list has to exist for as long as a window can
// still call back.
void StrategySortCursorFn(int32_t choice, void* user) { static_cast<CMenuStrategyFunyaList*>(user)->OnSortCursor(choice); }
void StrategySortDecideFn(int32_t choice, void* user) { static_cast<CMenuStrategyFunyaList*>(user)->OnSortDecide(choice); }
void StrategyAssistCursorFn(int32_t choice, void* user) {
    static_cast<CMenuStrategyFunyaList*>(user)->OnAssistCursor(choice);
}
void StrategyAssistDecideFn(int32_t choice, void* user) {
    static_cast<CMenuStrategyFunyaList*>(user)->OnAssistDecide(choice);
}

// A choice window of the list on the window screen, opened with it when it is not open; a window
// it shows now is closed first. The answer goes back to the main menu.
bool OpenStrategyChoiceWindow(uint32_t title, const uint32_t* texts, uint32_t count, int8_t selection,
                              GeneralWindowCursorFn cursorMoved, GeneralWindowCloseFn decided, void* user) {
    GENERAL_WINDOW_SORT sort = MakeListChoiceWindow(title, texts, count, selection, cursorMoved, decided, user);
    sort.head.scriptNumber = 2.0f;
    sort.head.values[6] = "main_menu"_h;
    return OpenInventoryViewChoiceWindow(sort);
}

// The squad records of the party (five; slot number 5 is the summoned squad).
const PARTY_FUNYA_INFO_P* StrategySquadRecords() {
    // Null while there is no game data container, so callers test the pointer before they index
    // the five records.
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer : nullptr;
}

bool IsStrategyFunyaInAnySquad(uint32_t handle) {
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    // Handle 0 means no funya. Without this test it would match a record that has a team but no
    // funya in it.
    if (squads == nullptr || handle == 0) return false;
    for (uint32_t i = 0; i < 5; ++i) {
        if (squads[i].charaHdl.value == handle && squads[i].teamId != 0) return true;
    }
    return false;
}

constexpr uint32_t kStrategyFunyaKind = 1;
constexpr uint16_t kStrategySummonSlot = 5;

// Goes from param id to param record to character base id, and looks that up in the funya book.
// Any missing link gives 0, which puts the entry ahead of the numbered ones when sorting by book.
uint16_t StrategyFunyaBookNumber(uint32_t paramId) {
    const auto* books = LoadedGameTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    const PictorialBookEntry* entry =
        books != nullptr && param != nullptr ? books->Find(GDSPictorialBookConfig::kFunyaBook, param->charaBaseId) : nullptr;
    return entry != nullptr ? entry->value5 : 0;
}

// A handle without param data costs 0, so CalcTotalCost can add the result without a check.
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
    // The book number was stored in the entry by BuildEntries, so this kind is answered before the
    // record checks and works even when the status can't be found.
    if (kind == 0) return entry.book;
    if (status == nullptr || status->status == nullptr || status->work == nullptr || param == nullptr || base == nullptr)
        return 0;
    switch (kind) {
    case 1: return param->funyaParams != nullptr ? funya_param_fields::Cost(*param->funyaParams) : 0u;
    case 2: return status->status->nowLv & 0xFFu;
    // Only the low 8 bits are taken as the level, the same mask used when an entry's level is
    // filled in.
    case 3: return static_cast<uint32_t>(GetCharaStatTotal(*status->work, 2));
    case 4: return static_cast<uint32_t>(GetCharaStatTotal(*status->work, 0));
    // Sorting by name compares the number of the name text, not its letters.
    case 5: return base->nameText != nullptr ? base->nameText->number : 0u;
    default: return 0;
    }
}

// Gives the screen as a script screen, or null when it is another kind of object or has no layer
// script. Callers then leave out the script call and carry on.
CLuaMenuObject* StrategyScriptScreen(varo::CMenuObject& screen) {
    auto* own = dynamic_cast<CLuaMenuObject*>(&screen);
    return own != nullptr && own->HasLayerScript() ? own : nullptr;
}

// The completed set bonus of the highest rank; the first of equal ranks.
const FunyaPassiveSkillRecord* FindBestFunyaSetBonus(const IMainMenuField& field) {
    const FunyaPassiveSkillRecord* sets[16] = {};
    const uint32_t count = field.CollectFunyaSetBonuses(sets);
    const FunyaPassiveSkillRecord* best = nullptr;
    // The second bound keeps the walk inside the 16 slots should the returned count be larger.
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        // The strict comparison is what keeps the first of equal ranks: with ranks 2, 3, 3 the
        // second set wins and the third doesn't replace it.
        if (sets[i] != nullptr && (best == nullptr || sets[i]->small2 > best->small2)) best = sets[i];
    }
    return best;
}

}  // namespace strategy_funya_list_detail

// Appends one entry and fails only when the array is full. A handle that is 0 or has no status
// still takes a place, with param id and level left at their initial values.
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
    // Set before any work is done, so a second call returns at once and leaves the entries in the
    // order SortEntries gave them.
    m_entriesBuilt = true;
    m_entryCount = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const auto& held = data->partyStatus.m_FunyaCollection;
    const PARTY_FUNYA_INFO_P* squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    // The number of held funyas, capped so that the writes below stay inside m_entries.
    const uint32_t wanted = held.count < kEntryCapacity ? held.count : kEntryCapacity;
    uint32_t count = 0;
    // The walk covers the whole capacity and not just the first held.count places, because empty
    // places are skipped and can lie between filled ones. It stops early once the wanted number of
    // entries is found.
    for (uint32_t p = 0; p < held.kCapacity && count < wanted; ++p) {
        const CharaHandle handle = held.handles[p];
        if (!handle || handle.Kind() != kStrategyFunyaKind) continue;
        // The first five held places are matched with the squad record of the same index, and the
        // summoned squad's funya is kept off the list. The p < 5 test also keeps the index inside
        // the five records.
        if (p < 5 && squads[p].teamId == kStrategySummonSlot) continue;
        const CharaListEntry* status = GetCharaStatus(handle);
        if (status == nullptr || status->status == nullptr || status->work == nullptr) continue;
        const uint32_t paramId = status->status->param_id_crc.value;
        // One funya without a name record makes the whole list empty instead of leaving out just
        // that entry.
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
    // The member is written only after the full walk, so a partly built list is never counted.
    m_entryCount = count;
}

void CMenuStrategyFunyaList::SortEntries() {
    using namespace strategy_funya_list_detail;
    // An empty list or an unknown sort kind returns before the ResetList at the end, so a caller
    // that needs the reset in those cases has to do it itself, as SetupData does.
    if (m_sortKind >= kSortKinds || m_entryCount == 0) return;
    uint32_t keys[kEntryCapacity] = {};
    // Keys are looked up once per entry and then swapped together with the entries, so keys[i]
    // belongs to m_entries[i] throughout.
    for (uint32_t i = 0; i < m_entryCount; ++i) keys[i] = StrategyFunyaSortKey(m_entries[i], m_sortKind);
    // Book number and name run upwards; cost, level and the stat sums run from highest to lowest.
    const bool ascending = m_sortKind == 0 || m_sortKind == 5;
    for (uint32_t i = 0; i + 1 < m_entryCount; ++i) {
        for (uint32_t j = i + 1; j < m_entryCount; ++j) {
            // Equal keys fall back to the lower book number in both directions. Sorting by cost,
            // the entries 3 (book 1), 5 (book 9) and 5 (book 4) end up as 5 (book 4), 5 (book 9),
            // 3 (book 1).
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

// Sums the cost of the placed funyas. With replace set, the selected squad is left out and
// candidateCost takes its place: for squad costs 3, 2, 4, 1 with index 2 selected and a candidate
// of 5, the result is 3 + 2 + 1 + 5 = 11 instead of 10. Without replace, candidateCost is ignored.
uint32_t CMenuStrategyFunyaList::CalcTotalCost(bool replace, uint8_t candidateCost) const {
    using namespace strategy_funya_list_detail;
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    uint32_t total = 0;
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (replace && static_cast<int32_t>(i) == m_selectedIndex) continue;
        for (uint32_t r = 0; squads != nullptr && r < 5; ++r) {
            // Team ids count from 1 while squad indexes count from 0, hence the i + 1. Team id 0
            // therefore never matches a squad.
            if (squads[r].teamId != i + 1) continue;
            if (squads[r].charaHdl.value != 0) total += StrategyFunyaCost(squads[r].charaHdl.value);
            break;
        }
    }
    return replace ? total + candidateCost : total;
}

// Reads the param id from the funya's current status rather than from the copy in the entry. Gives
// 0 for an empty list, a cursor outside the entries or a handle without a record.
uint32_t CMenuStrategyFunyaList::GetSelectFunyaParamId() const {
    const int32_t index = GetCursorIndex();
    if (m_entryCount == 0 || index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return 0;
    const uint32_t handle = m_entries[index].handle;
    const CHARA_PARAM_INFO* param = handle != 0 ? GetCharaStatusParam(CharaHandle{handle}) : nullptr;
    return param != nullptr ? param->paramId : 0;
}

void CMenuStrategyFunyaList::StartCostCountUp(varo::CMenuLayerObject& layer, uint8_t from, uint8_t to) {
    using namespace strategy_funya_list_detail;
    // Replaces any count still running. The elapsed time starts at a full interval, so the first
    // step with a frame time above zero draws at once instead of waiting.
    m_costCountUp = CostCountUp{&layer, kCostPipInterval, kCostPipInterval, to, from, 1};
    auto* screen = dynamic_cast<CLuaMenuObject*>(layer.m_menu);
    // The count above is already set, so without a layer script the pips still move and only the
    // script's own animation is left out.
    if (screen == nullptr || !screen->HasLayerScript()) return;
    const varo::ScriptValue args[3] = {CLuaMenuObject::Number(kCostPipInterval), CLuaMenuObject::Integer(from),
                                       CLuaMenuObject::Integer(to)};
    screen->CallLayerFunction("StartCountUpAnim", args, 3);
}

void CMenuStrategyFunyaList::StepCostCountUp(float frameTime) {
    using namespace strategy_funya_list_detail;
    CostCountUp& count = m_costCountUp;
    if (count.running == 0) return;
    count.elapsed += frameTime;
    if (!(count.elapsed > count.interval)) return;
    // The excess time is dropped, so one call moves the display by one pip at most, however long
    // the frame was.
    count.elapsed = 0.0f;
    // If the layer has gone out of use, the count still runs to its end and only the drawing is
    // skipped.
    if (count.layer != nullptr && count.layer->IsInUse()) {
        for (uint32_t k = 1; k <= kCostPips; ++k) {
            char name[24];
            std::snprintf(name, sizeof name, "_210_cst_ic%02u", k);
            count.layer->SetNodeVisible(varo::CalcNameHash(name), k <= count.shown);
        }
    }
    // The test comes after the drawing, so the target value itself is shown before the count is
    // cleared. From 3 to 5 the steps draw 3, 4 and 5, and the count ends on the step that drew 5.
    if (count.shown == count.target) {
        count = CostCountUp{};
        return;
    }
    // Moves one towards the target from either side, so a falling total counts down.
    count.shown = static_cast<uint8_t>(count.shown < count.target ? count.shown + 1 : count.shown - 1);
}

void CMenuStrategyFunyaList::UpdateSetBonus(varo::CMenuObject& screen, bool playEffect) {
    using namespace strategy_funya_list_detail;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    if (field != nullptr) field->UpdatePartyFunyaSquads();
    // Over the cost limit the shown bonus and its stored id stay as they are; the squad update
    // above has already been done.
    if (IsOverCost()) return;
    const FunyaPassiveSkillRecord* best = field != nullptr ? FindBestFunyaSetBonus(*field) : nullptr;
    if (best == nullptr) {
        ClearSetBonus(screen);
        return;
    }
    // The same bonus as before needs nothing new, so its effect isn't replayed and the trophy
    // check isn't repeated each time a squad changes.
    if (m_setBonusId != 0 && m_setBonusId == best->id) return;
    m_setBonusId = best->id;
    CheckTrophyConditions(kTrophyKindFunyaSet, false, 1, 0, false);
    ShowSetBonus(screen, *best, playEffect);
}

// Rebuilds the copy of the squads by index: the record with team id 2 fills m_squadHandles[1].
// Each place is cleared first, so a squad that lost its funya reads 0.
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
    // The first panel stands for the whole row: while it has no model, none of the panels is
    // touched.
    if (first == nullptr || first->GetModelObject() == nullptr) return;
    for (uint32_t i = 0; i < kSquads; ++i) {
        varo::CMenuLayerObject* panel = screen.FindLayerObject(layerName, i);
        // Clearing comes before the fill and also happens for empty squads, so a removed funya
        // doesn't stay on its panel.
        ClearFunyaInfoLayer(&screen, panel);
        // m_squadHandles is only a copy, so the handle is also checked against the party's records
        // before it is drawn.
        if (m_squadHandles[i] != 0 && IsStrategyFunyaInAnySquad(m_squadHandles[i]))
            SetupFunyaInfoLayerOfChara(&screen, panel, &m_squadHandles[i], static_cast<uint32_t>(m_infoPage), false);
    }
}

void CMenuStrategyFunyaList::UpdateMeshes(varo::CMenuObject& screen) {
    using namespace strategy_funya_list_detail;
    if (!m_setupDone) return;
    if (CLuaMenuObject* own = StrategyScriptScreen(screen)) own->CallLayerFunction("UpdateAllMesh", nullptr, 0);
    // After the script's pass over the whole page, the squads without a funya are switched one by
    // one, named by their index from 0.
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (m_squadHandles[i] == 0) MeshSwitch(screen, kSquadInfoPanel, static_cast<int32_t>(i));
    }
    if (m_entryCount == 0) MeshSwitch(screen, kDetailInfoPanel, 0);
    RefreshInfoLayers(screen, kSquadInfoPanel);
}

// Puts a funya into a squad, or empties the squad when the handle is 0. If A is in squad 0 and B
// in squad 2, assigning A to index 2 swaps them; if squad 2 is empty, A leaves slot 1 and goes
// into slot 3. A funya that is in no squad is simply placed, in place of whatever was there.
void CMenuStrategyFunyaList::AssignSquad(varo::CMenuObject& screen, uint32_t handle, uint32_t index) {
    using namespace strategy_funya_list_detail;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    // The bound also catches a negative index from a caller that casts it: -1 becomes the largest
    // uint32_t and is turned away.
    if (index >= kSquads || field == nullptr) return;
    const auto slot = static_cast<uint16_t>(index + 1);
    if (handle != 0 && handle == m_squadHandles[index]) return;
    // kSquads serves as "not in another squad", since real indexes are all below it.
    uint32_t from = kSquads;
    for (uint32_t k = 0; handle != 0 && k < kSquads; ++k) {
        if (k != index && m_squadHandles[k] == handle) from = k;
    }
    if (handle == 0) {
        field->RemoveFunyaSquadFromSlot(slot);
    } else if (from < kSquads && m_squadHandles[index] != 0) {
        field->SwapFunyaSquadSlots(handle, m_squadHandles[index]);
    } else if (from < kSquads) {
        // The funya is taken out of its old slot before it is placed in the new one, so it isn't
        // asked to be in two slots at once.
        field->RemoveFunyaSquadFromSlot(static_cast<uint16_t>(from + 1));
        field->PlaceFunyaSquadInSlot(slot, handle);
    } else {
        field->PlaceFunyaSquadInSlot(slot, handle);
    }
    // The party has changed by now, so the copy has to be refreshed before the panels, which are
    // drawn from it.
    RefreshSquadSlots();
    RefreshInfoLayers(screen, kSquadInfoPanel);
    UpdateMeshes(screen);
}

bool CMenuStrategyFunyaList::OnListEvent(uint32_t eventHash, int32_t value) {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(GetOwnerMenu());
    if (screen == nullptr || screen->m_menuId != "main_menu"_h) return false;
    switch (eventHash) {
    case "updateFunyaCost"_h: {
        const uint32_t total = CalcTotalCost(false, 0);
        // UpdateCostDisplay reads m_totalCost as the value the pips start from, so the new total
        // is stored only after the call. The other way round the count would start at its own
        // target.
        UpdateCostDisplay(*screen, total);
        m_totalCost = static_cast<int32_t>(total);
        return false;
    }
    case "removeFunya"_h: {
        // The handle is looked at before AssignSquad clears it, so the sound plays only when there
        // was a funya to remove.
        if (value >= 0 && static_cast<uint32_t>(value) < kSquads && m_squadHandles[value] != 0) PlayUiSound("sy0039"_h);
        if (value >= 0) AssignSquad(*screen, 0, static_cast<uint32_t>(value));
        const uint32_t total = CalcTotalCost(false, 0);
        MeshSwitch(*screen, kSquadInfoPanel, value);
        UpdateCostDisplay(*screen, total);
        m_totalCost = static_cast<int32_t>(total);
        UpdateSetBonus(*screen, true);
        return true;
    }
    case "open_sort"_h:
        OpenSortWindow();
        return true;
    case "open_assist"_h:
        // The page's own key for the assist order of the member the main menu has selected.
        if (const auto* menu = dynamic_cast<const CMainMenu*>(screen)) m_assistMember = menu->m_selectedMember;
        // The member is noted before the window opens because OnAssistDecide gives the chosen
        // order to that member when the answer comes.
        OpenAssistWindow();
        return true;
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
    // Decides on the entry last shown in the detail panel, not on the cursor's own index, and
    // falls back to the first entry when that number is past the end.
    const uint32_t shown = m_shownEntry < m_entryCount ? m_shownEntry : 0u;
    // The party is changed first, since both the set bonus and the meshes are worked out from the
    // new squads; the script leaves the list last.
    AssignSquad(*screen, m_entries[shown].handle, static_cast<uint32_t>(m_selectedIndex));
    UpdateSetBonus(*screen, true);
    UpdateMeshes(*screen);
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
    // Reset even when there is no panel, so that completing the same set again counts as a new
    // bonus in UpdateSetBonus.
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
    const PassiveSkillRecord* skill = passives != nullptr ? passives->FindBattlePassiveSkillRecord(bonus.id2) : nullptr;
    // A missing skill record gives text id 0, and both texts are then written as empty, which
    // removes those of the bonus shown before.
    const uint32_t nameId = skill != nullptr ? passive_fields::NameTextId(*skill) : 0u;
    char name[256] = {};
    if (const WordEntry word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr) {
        varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        // Ends the string within the buffer, whatever length the formatter wrote.
        name[sizeof name - 1] = '\0';
    }
    const char* info = nameId != 0 ? texts->FindText(nameId, 0) : nullptr;
    CopyMenuLayerText(*panel, "_text_skill_name01"_h, name);
    CopyMenuLayerText(*panel, "_text_skill_info00"_h, info != nullptr ? info : "");
    // SetupData passes false here, so a set that was already complete when the page opens shows
    // its text without the effect.
    if (!playEffect) return;
    panel->PlayAnimation("OK"_h, 0, 0);
    if (varo::CMenuLayerObject* effect = screen.FindLayerObject("strategy_funya_sorotta"_h, 0)) effect->RequestOpen(1);
    auto* own = dynamic_cast<CLuaMenuObject*>(&screen);
    if (own != nullptr && own->HasLayerScript()) own->CallLayerFunction("CheckStartFunyaSorotta", nullptr, 0);
}

CMenuStrategyFunyaList::~CMenuStrategyFunyaList() {
    using namespace strategy_funya_list_detail;
    // Matches the load in SetupList: only a list that made the load gives it back.
    if (m_holdsBookResources) varo::ReleaseClassPathResources(kStrategyBookGroup);
}

bool CMenuStrategyFunyaList::SetupList(varo::CMenuLayerObject& list) {
    using namespace strategy_funya_list_detail;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    // The saved sort kind isn't range-checked here. An unusable value such as -1 becomes 255,
    // which SortEntries turns down, leaving the entries in the order they are held.
    if (const CGDDPlayData* play = GetPlayData())
        m_sortKind = static_cast<uint8_t>(play->m_Permanent.m_StrategyFunyaSortType);
    // Only starts the load; SetupData does the waiting. The flag prevents a second load and tells
    // the destructor that a release is due.
    if (!m_holdsBookResources && !varo::IsClassPathResourceBusy(kStrategyBookGroup)) {
        varo::LoadClassPathResources(kStrategyBookArea, kStrategyBookGroup, nullptr);
        m_holdsBookResources = true;
    }
    return true;
}

// Gives false while something is still missing. None of these checks changes the list, so the call
// can be repeated until everything is there.
bool CMenuStrategyFunyaList::SetupData() {
    using namespace strategy_funya_list_detail;
    if (varo::IsClassPathResourceBusy(kStrategyBookGroup)) return false;
    const varo::ResourceGroupRef* groups = varo::GetResourceGroupRef();
    if (varo::IsResourceGroupLoading(groups, "funya"_h) || varo::IsResourceGroupLoading(groups, "common"_h)) return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (!StrategyItemLayerReady(screen->FindLayerObject(kStrategyListItem, i))) return false;
    }
    if (!StrategyPanelReady(screen->FindLayerObject(kSetBonusPanel, 0))) return false;
    for (uint32_t i = 0; i < kSquads; ++i) {
        if (!StrategyPanelReady(screen->FindLayerObject(kSquadInfoPanel, i))) return false;
    }
    // Has to come before the calls below, because RefreshInfoLayers and UpdateMeshes do nothing
    // until it is set.
    m_setupDone = true;
    BuildEntries();
    RefreshSquadSlots();
    SortEntries();
    ResetList();
    UpdateSetBonus(*screen, false);
    // Comes after the sort and the reset: it looks for the funya's position in the sorted entries,
    // and a reset would lose the cursor it sets.
    SelectCurrentSquad();
    RefreshInfoLayers(*screen, kSquadInfoPanel);
    UpdateMeshes(*screen);
    return true;
}

bool CMenuStrategyFunyaList::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    // The cursor is put on the squad's funya before the base class handles the opening.
    if (eventHash == kEventOpenStart) SelectCurrentSquad();
    return CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

void CMenuStrategyFunyaList::Detach() {
    if (const IMainMenuField* field = Seam<IMainMenuField>::Get()) field->UpdatePartyFunyaSquads();
    // With no entries left, OnDecide, SelectCurrentSquad and GetSelectFunyaParamId all return
    // early from here on.
    m_entryCount = 0;
    m_shownEntry = 0;
    CMenuListView::Detach();
}

// Moves the cursor to the funya of the selected squad; index 1 looks for team id 2. If that funya
// isn't among the entries the cursor goes to the first one, and if no record has the team id it
// stays where it is.
void CMenuStrategyFunyaList::SelectCurrentSquad() {
    using namespace strategy_funya_list_detail;
    if (m_entryCount == 0 || m_selectedIndex < 0 || m_selectedIndex > 3) return;
    const PARTY_FUNYA_INFO_P* squads = StrategySquadRecords();
    const auto slot = static_cast<uint16_t>(m_selectedIndex + 1);
    for (uint32_t r = 0; squads != nullptr && r < 5; ++r) {
        if (squads[r].teamId != slot) continue;
        int32_t index = 0;
        for (uint32_t e = 0; e < m_entryCount; ++e) {
            if (m_entries[e].handle == squads[r].charaHdl.value) {
                index = static_cast<int32_t>(e);
                break;
            }
        }
        SetSelectIndex(index);
        return;
    }
}

bool CMenuStrategyFunyaList::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    // Once the end of the items has been reached and the list is closed, items are refused and the
    // last entry counts as the shown one.
    if (m_endReached && StrategyListClosed(*screen)) {
        m_shownEntry = m_entryCount != 0 ? m_entryCount - 1 : 0;
        return false;
    }
    // Without a redraw, only the item under the cursor is drawn, and only if it isn't the shown
    // one already. With entry 4 shown and the cursor on 5, item 5 is drawn and the others are left
    // alone.
    if (!redraw && (index != GetCursorIndex() || static_cast<uint32_t>(index) == m_shownEntry)) return true;
    ShowItem(item, index);
    return true;
}

bool CMenuStrategyFunyaList::ShowItem(varo::CMenuLayerObject& item, int32_t index) {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || index < 0) return false;
    // Tested before the entry range, so blank items past the last entry count too. With 12
    // locators it is set from index 10 on.
    if (index >= m_scroll.locatorNum - 2) m_endReached = true;
    ClearFunyaInfoLayer(screen, &item);
    item.SetNodeVisible("_210_ic00"_h, static_cast<uint32_t>(index) < m_entryCount);
    if (static_cast<uint32_t>(index) >= m_entryCount) {
        item.SetNodeVisible("_220_elem_ic01"_h, false);
        return false;
    }
    const StrategyFunyaEntry& entry = m_entries[index];
    SetupFunyaInfoLayerOfChara(screen, &item, &entry.handle, static_cast<uint32_t>(m_infoPage), false);
    // The item itself is filled even while the list is closed, but the detail panel, the cost and
    // the model follow only while it is open.
    if (StrategyListClosed(*screen)) return false;
    if (index != GetCursorIndex()) return true;
    SetupFunyaInfoLayerOfChara(screen, screen->FindLayerObject(kDetailInfoPanel, 0), &entry.handle,
                               static_cast<uint32_t>(m_infoPage), false);
    m_shownEntry = static_cast<uint32_t>(index);
    bool placed = false;
    // A funya that is already in some squad can only move or swap places, which leaves the sum as
    // it is, so the plain total is shown. For any other funya the total is worked out as if it
    // replaced the selected squad's.
    for (uint32_t handle : m_squadHandles) placed = placed || handle == entry.handle;
    const uint32_t total =
        placed ? CalcTotalCost(false, 0) : CalcTotalCost(true, static_cast<uint8_t>(StrategyFunyaCost(entry.handle)));
    UpdateCostDisplay(*screen, total);
    m_totalCost = static_cast<int32_t>(total);
    if (entry.handle != 0) {
        if (CLuaMenuObject* own = StrategyScriptScreen(*screen)) {
            const varo::ScriptValue arg = CLuaMenuObject::Unsigned(entry.handle);
            own->CallLayerFunction("ShowFunyaModel", &arg, 1);
        }
    }
    return true;
}

bool CMenuStrategyFunyaList::UpdateCostDisplay(varo::CMenuObject& screen, uint32_t total) {
    using namespace strategy_funya_list_detail;
    varo::CMenuLayerObject* panel = screen.FindLayerObject(kStrategyCostPanel, 0);
    if (!StrategyItemLayerReady(panel)) return false;
    const MenuPanelParts parts{*panel, varo::FindLayerNamingSetting(*panel)};
    // A total equal to the limit is still allowed; only a larger one counts as over.
    const bool over = total > static_cast<uint32_t>(kCostLimit);
    parts.Font("text_funya_cost"_h, parts.FontOfGroup(over ? "font_over"_h : "font_normal"_h));
    if (!over && parts.Name("mesh_over"_h) != 0) panel->PlayAnimation("over"_h, 2, "Default"_h);
    if (over) panel->PlayAnimation("over"_h, 0, "Default"_h);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    const uint32_t textId = over ? "strategy_totalcost_02"_h : "strategy_totalcost_01"_h;
    const char* text = controller != nullptr ? controller->GetMenuText(screen.m_menuId, textId, 0) : nullptr;
    // Without a text the count isn't started, though the font and the animation have already been
    // switched.
    if (text == nullptr) return false;
    parts.Text("text_funya_cost"_h, text);
    // The pips run from the last stored total to the new one, so 6 to 9 draws 6, 7, 8 and 9. A
    // negative stored value starts at 0.
    const uint32_t from = m_totalCost > 0 ? static_cast<uint32_t>(m_totalCost) : 0u;
    StartCostCountUp(*panel, static_cast<uint8_t>(from), static_cast<uint8_t>(total));
    SetLayerIcon(*panel, "_220_tac_cst_ic11"_h, "tac_cst_dic02"_h, "font"_h, "font02"_h, "db_no00"_h, true);
    SetLayerIcon(*panel, "_220_tac_cst_ic12"_h, "tac_cst_dic03"_h, "font"_h, "font02"_h, "db_no01"_h, true);
    return true;
}

bool CMenuStrategyFunyaList::OpenSortWindow() {
    using namespace strategy_funya_list_detail;
    // The position of a text in the array is the number the window answers with, and OnSortDecide
    // stores it directly as the sort kind, so the texts can't be reordered on their own.
    return OpenStrategyChoiceWindow("systems_subwindow_head_01"_h, kStrategySortTexts, kSortKinds,
                                    static_cast<int8_t>(m_sortKind), &StrategySortCursorFn, &StrategySortDecideFn, this);
}

// Only changes the text while the cursor moves; the entries aren't sorted until the choice is
// decided.
void CMenuStrategyFunyaList::OnSortCursor(int32_t choice) {
    if (choice < 0 || choice >= kSortKinds) return;
    const varo::ScriptValue arg = CLuaMenuObject::Integer(choice);
    CallMenuScreenFunction(GetOwnerMenu(), "SetSortText", &arg, 1);
}

void CMenuStrategyFunyaList::OnSortDecide(int32_t choice) {
    // Runs before the range test, so the script also closes up after a cancelled window, whose
    // answer is out of range.
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateText_CloseSortWindow", nullptr, 0);
    if (choice < 0 || choice >= kSortKinds || choice == m_sortKind) return;
    m_sortKind = static_cast<uint8_t>(choice);
    // The sort resets the list: the cursor is put back where it stood.
    const int32_t row = m_scroll.cursorRow;
    const int32_t column = m_scroll.cursorColumn;
    SortEntries();
    ForceRedraw();
    // The cursor returns to the same row and column, not to the same funya, which may now be
    // elsewhere in the list.
    FocusItem(row, column, m_scroll.showFocus != 0);
    // SetupList reads this back, so the list opens next time with the same sorting.
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_StrategyFunyaSortType = static_cast<char>(choice);
}

bool CMenuStrategyFunyaList::OpenAssistWindow() {
    using namespace strategy_funya_list_detail;
    // The backdrop opens only with a window: a window that waits for its screen and then fails
    // answers as cancelled, and the decide callback closes the backdrop again.
    if (!OpenStrategyChoiceWindow("strategy_order"_h, kStrategyAssistTexts, kStrategyAssistChoices, 0,
                                  &StrategyAssistCursorFn, &StrategyAssistDecideFn, this))
        return false;
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->NotifyEvent(varo::kMevOpenLayer, kStrategyHideBg, kStrategyHideBg, 0);
    return true;
}

void CMenuStrategyFunyaList::OnAssistCursor(int32_t choice) {
    using namespace strategy_funya_list_detail;
    if (choice < 0 || static_cast<uint32_t>(choice) >= kStrategyAssistChoices) return;
    PlayUiSound("sy0005"_h);
    const varo::ScriptValue arg = CLuaMenuObject::Integer(choice);
    CallMenuScreenFunction(GetOwnerMenu(), "SetAssistTextOnMainMenuText", &arg, 1);
}

void CMenuStrategyFunyaList::OnAssistDecide(int32_t choice) {
    using namespace strategy_funya_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    // The backdrop and the script's window state are closed before the choice is checked, because
    // a cancelled window has to clear them as well.
    if (screen != nullptr) screen->NotifyEvent(varo::kMevCloseLayer, kStrategyHideBg, kStrategyHideBg, 0);
    CallMenuScreenFunction(GetOwnerMenu(), "CloseAssistWindow", nullptr, 0);
    if (choice < 0 || static_cast<uint32_t>(choice) >= kStrategyAssistChoices) return;
    m_assistChoice = static_cast<uint32_t>(choice);
    PlayUiSound("sy0001"_h);
    GameDataTableSet* data = GetGameDataContainer();
    // Keeps the member number inside the seven places this code uses; a larger number changes no
    // order.
    if (data == nullptr || m_assistMember >= 7) return;
    const CharaHandle member = data->partyStatus.m_Collection.handles[m_assistMember];
    // An empty place gives no record, so nothing is written, but the status panel below is still
    // refilled.
    if (PARTY_CHARA_INFO_P* record = member ? data->partyStatus.FindPartyMember(member) : nullptr)
        record->assistType = static_cast<uint8_t>(choice);
    if (screen != nullptr)
        FillCharaStatusPanel(*screen, "strategy_chara_statusitem"_h, static_cast<int32_t>(m_assistMember), 2, false);
}

}  // namespace vesk
