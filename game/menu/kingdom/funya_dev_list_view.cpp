/*
 * Lists the Funya designs whose conditions hold and carries a making from the yes/no question to
 * the closing banner. OnSetup creates the 3D character object, OnSetupEnd builds m_entries once
 * the screen's layers are ready, and SetupItem fills the rows and, for the row under the cursor,
 * sets m_selectedIndex, the material panel and the model. OnDecide opens the question, whose
 * answer finds the view again through a free function and runs MakeFunya. That starts
 * m_telopTimer, which Update counts down to the banner. Input stays off and the draw priorities
 * stay raised until OnFunyaMadeTelopEnd.
 */
#include "game/menu/kingdom/funya_dev_list_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/menu/common_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"

namespace vesk {

using varo::operator""_h;

namespace funya_dev_view_detail {

constexpr uint8_t kFunyaDevTrophyKind = 22;
constexpr int32_t kFunyaDevBackgroundPriority = 42;
// Where the Funya stands when the table has no place for it.
constexpr KingdomCharaPlace kFunyaDevDefaultPlace{1.25f, 0.41f, 2.2f, -0.4f};

// Null while the table is absent or still loading, so callers have one test for both cases.
const GDSFunyaDevelopConfig* FunyaDevTable() {
    const auto* table = LoadedGameTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// A missing name or a missing first form gives an empty string. Longer text is cut to 63 bytes
// plus the terminator.
void CopyFunyaDevName(char (&out)[64], const varo::NounInfoRecord* name) {
    const char* text = name != nullptr && name->forms[0] != nullptr ? name->forms[0] : "";
    std::snprintf(out, sizeof out, "%s", text);
}

// The view on the laboratory's list layer, looked up when a window or banner answers.
CMenuFunyaDevListView* FindFunyaDevView() {
    // Null when the layer has no list view or one of another type; the window and banner callbacks
    // then do nothing.
    return dynamic_cast<CMenuFunyaDevListView*>(
        FindMenuLayerListView(CMenuKingdomLaboratory::kName, CMenuFunyaDevListView::kListLayer));
}

// The window holds this free function and no view pointer, so an answer that arrives after the
// view has gone finds nothing and is dropped.
void OnFunyaDevConfirmClosed(int32_t result, void*) {
    if (CMenuFunyaDevListView* view = FindFunyaDevView()) view->OnFunyaMakeConfirm(result);
}

void OnFunyaDevTelopClosed(uint64_t) {
    if (CMenuFunyaDevListView* view = FindFunyaDevView()) view->OnFunyaMadeTelopEnd();
}

// A null font leaves the part's current font alone; the price text uses this, the name text passes
// a font each time.
void SetFunyaDevText(varo::CMenuLayerObject& item, uint32_t part, const char* text, const char* font) {
    varo::SetMenuLayerText(item, part, text);
    if (font == nullptr) return;
    if (varo::CMenuText* shown = varo::FindMenuLayerTextPart(item, part)) shown->SetFontId(varo::CalcNameHash(font));
}

}  // namespace funya_dev_view_detail

using namespace funya_dev_view_detail;

// Passes on at most one argument: values has a single slot, so a larger count is cut to 1 and args
// is not read when count is 0. Without a controller, screen or layer script the call is silently
// skipped.
void CMenuFunyaDevListView::CallScript(const char* name, const int32_t* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[1];
    if (count > 0) values[0] = CLuaMenuObject::Integer(args[0]);
    screen->CallLayerFunction(name, values, std::min(count, 1));
}

// Covers a view destroyed without Detach. After Detach the handle is 0, so deletion is not
// requested a second time.
CMenuFunyaDevListView::~CMenuFunyaDevListView() {
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr)
        object->RequestDelete();
}

// Succeeds even when no character object could be made: the list works without a model, since
// everything that uses one tests GetMenuChara for null.
bool CMenuFunyaDevListView::OnSetup(varo::CMenuLayerObject&) {
    // A repeated setup keeps the object already made; creating another would overwrite the only
    // handle to the first.
    if (m_charaObject != 0) return true;
    const varo::CMenuObject* laboratory = varo::GetMenuObject(CMenuKingdomLaboratory::kName);
    if (laboratory == nullptr) laboratory = GetOwnerScreen();
    // Made from the laboratory's area only: an object of no area would never be freed.
    if (laboratory == nullptr) return true;
    if (varo::CObject* object =
            varo::CreatePooledObject(laboratory->m_layerModelHeapId, "funya_dev_menu_chara_3d", nullptr, 0)) {
        // The search handle is kept and not the pointer, so each later use looks the object up
        // again and gets null once it is gone.
        m_charaObject = object->GetSearchHandle();
        AddKingdomMenuChara3D(object);
    }
    return true;
}

// The model is an object of its own, not a part of the layer, so it has to be hidden explicitly
// when the layer starts to close.
bool CMenuFunyaDevListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
    if (eventHash == "CMenuLayerObjectCloseStart"_h) HideFunyaModel();
    return true;
}

void CMenuFunyaDevListView::Detach() {
    // Hiding finds the character through m_charaObject, so it has to come before the handle is
    // cleared.
    HideFunyaModel();
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr)
        object->RequestDelete();
    m_charaObject = 0;
    varo::CMenuListView::Detach();
}

CKingdomMenuChara3D* CMenuFunyaDevListView::GetMenuChara() const {
    return FindKingdomMenuChara3D(m_charaObject);
}

void CMenuFunyaDevListView::HideFunyaModel() {
    if (CKingdomMenuChara3D* chara = GetMenuChara()) chara->SetView(false, false);
}

// Poses the entry's model at the laboratory place and starts a motion. SetupItem calls it for an
// owned Funya under the cursor with no follow-up; MakeFunya calls it with the warp followed by the
// dance and a blend of 0.2. Does nothing without the character object.
void CMenuFunyaDevListView::ShowFunyaModel(const FunyaDevEntry& entry, uint32_t motion, uint32_t followUp, float blend) {
    CKingdomMenuChara3D* chara = GetMenuChara();
    if (chara == nullptr) return;
    chara->SetView(true, false);
    KingdomCharaSetup setup;
    setup.model = entry.charaBaseId;
    setup.motion = motion;
    const float* place = CKingdomMenuChara3D::GetActionPosition(kModelPlace);
    // The place is read as four consecutive floats; the default stands in when the table gives
    // null.
    setup.place = place != nullptr ? KingdomCharaPlace{place[0], place[1], place[2], place[3]} : kFunyaDevDefaultPlace;
    setup.objectValue = kModelObjectValue;
    setup.reflectionProbe = 1;
    chara->SetSetup(setup);
    KingdomCharaMotion request;
    request.motion = motion;
    request.followUp = followUp;
    request.param1 = blend;
    request.param2 = -1.0f;
    request.loop = 1;  // no return to the standing loop: the follow-up (or the motion) holds
    chara->SetMotion(request);
}

// A menu name of 0 means the kind has no banner menu, which counts as closed. While the banner is
// open Decide plays no sound of its own and OnDecide refuses.
bool CMenuFunyaDevListView::IsTelopOpen() const {
    const uint32_t menu = GetKingdomTelopMenuName(kTelopKind);
    return menu != 0 && varo::GetMenuObject(menu) != nullptr;
}

// Works in two passes: the designs whose condition holds are gathered first, then one entry is
// filled for each, so entry k belongs to open[k]. Without a loaded table or any designs the list
// is left empty.
void CMenuFunyaDevListView::BuildFunyaDevList() {
    m_entries.clear();
    const GDSFunyaDevelopConfig* table = FunyaDevTable();
    if (table == nullptr || table->m_develops.GetCount() == 0) return;
    std::vector<const FunyaDevelopRecord*> open;
    for (uint32_t i = 0; i < table->m_develops.GetCount(); ++i) {
        const FunyaDevelopRecord* design = table->m_develops.At(static_cast<int32_t>(i));
        if (EvaluateCondition(design->condition)) open.push_back(design);
    }
    // Sized to all open designs before filling, so a break further down shortens what is filled
    // but not the number of rows.
    m_entries.resize(open.size());
    int32_t discount = 0;
    const bool discounted = GetFunyaGoldDiscountTech(&discount);
    const GameDataTableSet* data = GetGameDataContainer();
    const auto* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    for (size_t k = 0; k < open.size(); ++k) {
        const FunyaDevelopRecord& design = *open[k];
        const FunyaMaterialsRecord* info = design.id != 0 ? table->FindMaterials(design.id) : nullptr;
        const varo::NounInfoRecord* name = design.id != 0 ? GetCharaBaseName(design.id) : nullptr;
        // A design without its material information or name ends the list; the rows after it stay blank.
        if (info == nullptr || name == nullptr) break;
        FunyaDevEntry& entry = m_entries[k];
        CopyFunyaDevName(entry.name, name);
        entry.charaBaseId = design.id;
        entry.paramId = design.hash2;
        entry.materialCount = info->count;
        // A negative table price counts as 0, because the cast alone would turn it into a huge
        // unsigned price.
        const uint32_t price = info->value2 > 0 ? static_cast<uint32_t>(info->value2) : 0u;
        entry.price = discounted ? ApplyDevelopDiscount(price, discount) : price;
        // Owned goes by the parameter id, not the character base id; without the save data the
        // entry counts as not owned.
        entry.owned = data != nullptr && data->charaStatus.HasCharaOfParam(1, entry.paramId) ? 1 : 0;
        // Materials are handled five at a time throughout, in the rows as in the payment, so a
        // larger count stops the filling before any material is read.
        if (entry.materialCount > 5) break;
        for (uint32_t m = 0; m < entry.materialCount; ++m) {
            // Added in 64 bits so the sum cannot wrap before the range check. With first 10, count
            // 3 and 12 records in the table, indices 10 and 11 are read and 12 ends the loop,
            // leaving the third material blank.
            const int64_t at = int64_t{info->first} + m;
            if (at < 0 || at >= table->m_materials.GetCount()) break;
            const DevelopMaterial& material = *table->m_materials.At(static_cast<int32_t>(at));
            entry.materials[m].itemId = material.itemId;
            // Kept within 16 bits: a table count of 70000 becomes 65535 and does not wrap to 4464.
            entry.materials[m].count = static_cast<uint16_t>(std::min<uint32_t>(material.count, 0xFFFF));
            const ItemHeader* item = items != nullptr ? items->FindItem(material.itemId) : nullptr;
            // An item missing from the item table keeps its id and count and only shows an empty
            // name.
            CopyFunyaDevName(entry.materials[m].name, item != nullptr ? GDSItemConfig::GetItemName(*item) : nullptr);
        }
    }
}

namespace {

// An entry's materials as the items its making takes.
struct FunyaDevMaterials {
    ItemTake items[5];
    uint32_t count = 0;
    explicit FunyaDevMaterials(const FunyaDevEntry& entry) {
        // Bounded by the array as well as by the count, because an entry can carry a materialCount
        // above 5.
        for (uint32_t m = 0; m < entry.materialCount && m < 5; ++m)
            items[count++] = {entry.materials[m].itemId, entry.materials[m].count};
    }
};

}  // namespace

// Money is tested before materials, so a player short of both is told about the money. Ownership
// is not part of this answer; SetupItem, Decide and OnDecide test entry.owned themselves.
CMenuFunyaDevListView::Refusal CMenuFunyaDevListView::CanMakeFunya(const FunyaDevEntry& entry) const {
    const int32_t money = GetMoney();
    // The sign is tested first, as a negative amount cast to unsigned would pass for a fortune.
    // Holding exactly the price is enough: 500 against a price of 500 goes on to the materials.
    if (money < 0 || static_cast<uint32_t>(money) < entry.price) return kNoMoney;
    const FunyaDevMaterials materials(entry);
    return HoldsItems(materials.items, materials.count) ? kCanMake : kNoMaterial;
}

// Returns false until every layer the first row setup writes to is ready. All the tests come
// before the money text and the list are touched, so a false return has changed nothing.
bool CMenuFunyaDevListView::OnSetupEnd(varo::CMenuLayerObject&) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || !IsMenuLayerReady(screen->FindLayerInstance("mat_info_base"_h, 0))) return false;
    // The five material rows fill with the first item under the cursor: all of them first.
    for (uint32_t i = 0; i < 5; ++i) {
        varo::CMenuLayerObject* row = screen->FindLayerInstance("mat_info_baseitem"_h, i);
        if (!IsMenuLayerReady(row) || !row->IsOpened() || GetNamingSetting(*row) == nullptr) return false;
    }
    varo::CMenuLayerObject* detail = screen->FindLayerInstance("funya_dev_detail_infoitem"_h, 0);
    if (detail == nullptr || GetNamingSetting(*detail) == nullptr) return false;
    SetCoinText(CMenuKingdomLaboratory::kName, "labo_money"_h);
    BuildFunyaDevList();
    ResetList();
    return true;
}

// Runs for each row being drawn, but only the row under the cursor goes past the cursor test at
// the end, where the selection, material panel, model and script are updated.
bool CMenuFunyaDevListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (m_entries.empty() || index < 0 || static_cast<size_t>(index) >= m_entries.size() || GetOwnerScreen() == nullptr) {
        return false;
    }
    const FunyaDevEntry& entry = m_entries[static_cast<size_t>(index)];
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    // Without a naming setting the plain hash is used as the node name.
    auto name = [&](uint32_t hash) { return naming != nullptr ? naming->GetName(hash, 0) : hash; };
    // The grey name font covers owned entries as well as those that cannot be made, while the node
    // set on the next line is for the second case alone.
    const bool greyed = entry.owned != 0 || CanMakeFunya(entry) != kCanMake;
    item.SetNodeVisible(name("_240_deactive01"_h), entry.owned == 0 && CanMakeFunya(entry) != kCanMake);
    const uint32_t nameText = name("_text_fnyaname01"_h);
    const uint32_t priceText = name("_text_price"_h);
    const uint32_t currencyText = name("_text_fnt"_h);
    // The three text parts are needed together. When one is missing the row's texts and icon are
    // skipped, but the cursor handling below still runs.
    if (varo::FindMenuLayerTextPart(item, nameText) != nullptr && varo::FindMenuLayerTextPart(item, priceText) != nullptr &&
        varo::FindMenuLayerTextPart(item, currencyText) != nullptr) {
        SetFunyaDevText(item, nameText, entry.name, greyed ? "list_name01_font_gy" : "list_name01_font");
        // Seven digits and the terminator fill the buffer exactly, hence the cap: a price of
        // 12345678 shows as 9999999. Only the display is capped; entry.price keeps its value for
        // the money check.
        char price[8];
        std::snprintf(price, sizeof price, "%u", std::min(entry.price, 9999999u));
        SetFunyaDevText(item, priceText, price, nullptr);
        // An owned entry shows this node in place of its price and currency.
        item.SetNodeVisible(name("_210_dic_cmn00"_h), entry.owned != 0);
        varo::SetMenuLayerTextVisible(item, priceText, entry.owned == 0);
        varo::SetMenuLayerTextVisible(item, currencyText, entry.owned == 0);
        item.SetNodeVisible(name("_210_ic00"_h), true);
        if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item)) {
            ICON_SWAP_REQUEST request;
            request.node = name("_210_ic00"_h);
            request.textureSlot = "fnya_dic01"_h;
            request.a = "funya"_h;
            request.b = "funya"_h;
            request.c = entry.charaBaseId;
            request.kind = CMenuIconSwapComponent::kGroupTexture;
            icons->SetIcon(request);
        }
    }
    const int32_t cursor = GetCursorIndex();
    if (index != cursor) return true;
    // Redrawing the row already selected stops here, so the panel is not refilled and the model's
    // motion does not start over.
    if (!changed && static_cast<uint32_t>(cursor) == m_selectedIndex) return true;
    // This index is what OnFunyaMakeConfirm acts on when the answer comes, so it has to follow the
    // cursor.
    m_selectedIndex = static_cast<uint32_t>(index);
    m_currentParamId = entry.paramId;
    FillFunyaMaterialPanel(entry);
    // The previous row's model goes first, since an entry not yet owned shows none and would
    // otherwise leave the old one standing.
    HideFunyaModel();
    if (entry.owned != 0) ShowFunyaModel(entry, kMotionWarp, 0, 0.0f);
    CallScript("ChangeFocusUpdate", nullptr, 0);
    return true;
}

// Passes the materials as ten numbers, five item ids followed by their five counts. Two materials
// fill list[0], list[1] and list[5], list[6]; the zeros left over stand for the unused rows.
void CMenuFunyaDevListView::FillFunyaMaterialPanel(const FunyaDevEntry& entry) {
    uint32_t list[10] = {};
    for (uint32_t m = 0; m < 5 && m < entry.materialCount; ++m) {
        list[m] = entry.materials[m].itemId;
        list[m + 5] = entry.materials[m].count;
    }
    // Only the ids are kept in the view, with 0 for the unused places.
    std::copy(list, list + 5, m_materialIds);
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    for (uint32_t i = 0; i < 5; ++i) {
        varo::CMenuLayerObject* row = screen->FindLayerInstance("mat_info_baseitem"_h, i);
        const varo::CMenuNamingSetting* naming = row != nullptr ? GetNamingSetting(*row) : nullptr;
        const uint32_t node = naming != nullptr ? naming->GetName("_pos_recipe_list00"_h, 0) : "_pos_recipe_list00"_h;
        if (row != nullptr) row->SetNodeVisibleInTree(node, true);
    }
    FillMaterialRows(GetOwnerMenu(), "mat_info_baseitem"_h, list, 1, false);
}

// Picks the sound by the same tests OnDecide uses to refuse, so the two must be changed together
// or the sound will contradict the message.
bool CMenuFunyaDevListView::Decide() {
    const FunyaDevEntry* entry = GetSelectedEntry();
    if (entry != nullptr && !IsTelopOpen()) {
        PlayUiSound(entry->owned != 0 || CanMakeFunya(*entry) != kCanMake ? "sy0003"_h : "sy0001"_h);
    }
    return varo::CMenuListView::Decide();
}

// Only a question gets the close callback, so closing a plain notice can never start a making.
void CMenuFunyaDevListView::OpenMessage(uint32_t text, bool question, const uint32_t* values, uint32_t count) {
    m_lastMessage = text;
    INVENTORY_VIEW_WINDOW note;
    OpenInventoryViewWindow(note, question ? INVENTORY_VIEW_WINDOW::kYesNo : INVENTORY_VIEW_WINDOW::kSingle, 0, text,
                            values, count, question ? &OnFunyaDevConfirmClosed : nullptr, nullptr, GetOwnerMenu(), 0,
                            0, 0);
}

// Nothing is taken here: true means only that the question was opened. Ownership is tested before
// the cost, so an owned Funya gets its own message even when money or materials are short.
bool CMenuFunyaDevListView::OnDecide() {
    const FunyaDevEntry* entry = GetSelectedEntry();
    if (entry == nullptr || IsTelopOpen()) return false;
    if (entry->owned != 0) {
        OpenMessage("kg_menu_no_sel_txt_04"_h, false, nullptr, 0);
        return false;
    }
    switch (CanMakeFunya(*entry)) {
        case kNoMoney: OpenMessage("sysmes_shop_cant_buy_money"_h, false, nullptr, 0); return false;
        case kNoMaterial: OpenMessage("make_cant_material_txt_01"_h, false, nullptr, 0); return false;
        case kCanMake: break;
    }
    // Parameter id first, then price: the order in which the question's text receives its values.
    const uint32_t values[2] = {entry->paramId, entry->price};
    OpenMessage("fnya_kg_make_confirm_txt_01"_h, true, values, 2);
    return true;
}

// Answer 0 is the yes; any other closes without effect. The index is checked again because the
// list may have been rebuilt while the window was open.
void CMenuFunyaDevListView::OnFunyaMakeConfirm(int32_t answer) {
    if (answer != 0 || m_selectedIndex >= m_entries.size()) return;
    FunyaDevEntry& entry = m_entries[m_selectedIndex];
    if (!MakeFunya(entry)) return;
    // The entry is a reference into m_entries, so the list counts this Funya as owned at once,
    // without a rebuild.
    entry.owned = 1;
    // Filled again because the making has just used up some of the materials held.
    FillFunyaMaterialPanel(entry);
    SetCoinText(CMenuKingdomLaboratory::kName, "labo_money"_h);
    PlayUiSound("sy0047"_h);
    // Off until the banner has closed.
    SetInputEnable(false);
}

// Raising pushes a background and lowering pops one, so the calls must come in pairs: MakeFunya
// raises and OnFunyaMadeTelopEnd lowers. An early return between the two would leave the
// background on the stack.
void CMenuFunyaDevListView::SetMakingPriorities(bool raised) {
    CCommonMenu* common = GetCommonMenu();
    if (common != nullptr) {
        common->SetDrawPriority(raised ? 1 : 0);
        if (raised) {
            common->PushBackground(CMenuKingdomLaboratory::kName, GetListLayer(), kFunyaDevBackgroundPriority);
        } else {
            common->PopBackground();
        }
    }
    if (varo::CMenuObject* laboratory = varo::GetMenuObject(CMenuKingdomLaboratory::kName)) {
        laboratory->SetDrawPriority(raised ? 1 : 0);
    }
}

bool CMenuFunyaDevListView::MakeFunya(const FunyaDevEntry& entry) {
    // Everything the making needs is checked before anything is taken: a refusal leaves money,
    // materials and party as they were, and the list takes input again.
    if (CanMakeFunya(entry) != kCanMake || !CanAddFunyaToParty(entry.paramId)) {
        SetInputEnable(true);
        return false;
    }
    // The new Funya warps in and dances; shown only once the making can no longer be refused.
    // The Funya joins before the payment is taken: a party that refuses it costs nothing, and the
    // payment, checked above with nothing changed since, is then taken whole.
    CharaHandle handle;
    // Both the result and the handle are tested, so a join that reports success without a
    // character is refused before any payment.
    if (!AddFunyaToParty(&handle, entry.paramId, nullptr) || !handle) {
        SetInputEnable(true);
        return false;
    }
    const FunyaDevMaterials materials(entry);
    TakeItems(materials.items, materials.count);
    // The price is limited to kMoneyMax before the cast, so it stays a valid signed number when
    // negated: a price of 1200 adds -1200.
    AddMoney(-static_cast<int32_t>(std::min(entry.price, static_cast<uint32_t>(kMoneyMax))));
    ShowFunyaModel(entry, kMotionWarp, kMotionDance, 0.2f);
    SetMakingPriorities(true);
    // Copied out of the entry because the banner opens some frames later, from Update.
    m_telopCharaBaseId = entry.charaBaseId;
    m_telopTimer = kTelopDelay;
    if (CGDDPlayData* play = GetPlayData()) {
        uint16_t& made = play->m_Permanent.m_createFunyaTypeNum;
        // Stops at kMadeCountMax, because a 16-bit counter that wrapped would hand the trophy
        // check a small number again. The check receives the raised count.
        made = made < kMadeCountMax ? static_cast<uint16_t>(made + 1) : kMadeCountMax;
        CheckTrophyConditions(kFunyaDevTrophyKind, false, made, 0, false);
    }
    return true;
}

void CMenuFunyaDevListView::Update(float frameTime) {
    // A value of 0 or more means a banner is due; -1 means idle. With 0.05 left and frames of
    // 0.03, the first leaves 0.02 and the second drops below 0 and opens the banner.
    if (m_telopTimer >= 0.0f) {
        m_telopTimer -= frameTime;
        if (m_telopTimer <= 0.0f) {
            // Set back before the banner opens. A timer that landed exactly on 0 would otherwise
            // pass the test above in the next frame and open a second one.
            m_telopTimer = -1.0f;
            ShowFunyaMadeTelop();
        }
    }
    varo::CMenuListView::Update(frameTime);
}

// The banner reports its end through a free function that looks the view up, as the question does.
void CMenuFunyaDevListView::ShowFunyaMadeTelop() {
    KingdomTelopRequest request;
    request.kind = kTelopKind;
    request.values[0] = m_telopCharaBaseId;
    request.values[1] = "fnya_kg_make_finish_txt_01"_h;
    request.closeEnd = &OnFunyaDevTelopClosed;
    request.closeEndUser = MakeKingdomTelopUser(CMenuKingdomLaboratory::kName);
    // Without a banner to wait for, the list comes back at once rather than staying without input.
    if (!ShowKingdomTelop(request)) OnFunyaMadeTelopEnd();
}

// Undoes what the making left in place: lowers the priorities, gives input back and returns the
// model to standing. It is reached from the banner's close callback or directly when no banner
// could be shown, and a missing model does not stop the first two steps.
void CMenuFunyaDevListView::OnFunyaMadeTelopEnd() {
    SetMakingPriorities(false);
    SetInputEnable(true);
    if (CKingdomMenuChara3D* chara = GetMenuChara()) {
        KingdomCharaMotion stand;
        stand.motion = kMotionStand;
        stand.param1 = 0.25f;
        stand.param2 = -1.0f;
        stand.loop = 0;  // back to the standing loop
        chara->SetMotion(stand);
    }
}

// Handles the material panel's events; unknown ones are accepted with true and have no effect. The
// value argument is not used.
bool CMenuFunyaDevListView::OnListEvent(uint32_t eventHash, int32_t) {
    const FunyaDevEntry* entry = GetSelectedEntry();
    switch (eventHash) {
        case "mat_info_ctrl_start"_h: {
            // With no entry or no materials there is nothing to look through, so the event is
            // accepted without text change or sound.
            if (entry == nullptr || entry->materialCount == 0) return true;
            const int32_t on = 1;
            CallScript("UpdateLaboText", &on, 1);
            PlayUiSound("sy0002"_h);
            return true;
        }
        case "mat_info_ctrl_end"_h: {
            const int32_t off = 0;
            CallScript("UpdateLaboText", &off, 1);
            PlayUiSound("sy0006"_h);
            return true;
        }
        case "move_focus_matview"_h: return GetOwnerScreen() != nullptr;
        default: return true;
    }
}

}  // namespace vesk
