// The kingdom banners: the banner screen (game_screens.h) and the free functions that open and
// find them (kingdom_menus.h).
#include <cstdio>
#include <iterator>
#include <string_view>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/items/item_config.h"
#include "game/data/text_queries.h"
#include "game/menu/kingdom/disenchant_list_view.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_create_primitive.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_item_name.h"
#include "game/save/access/item_queries.h"

namespace vesk {
using varo::operator""_h;

namespace kingdom_telop_detail {

// Base layers carry the banner's closing callbacks; base and info layers alike are set up when
// they open. TelopLayerIn accepts arrays of exactly four, so a fifth layer in either list needs
// its signature changed too.
constexpr uint32_t kTelopBaseLayers[] = {"kingdom_telop_base_normal"_h, "kingdom_telop_base_left"_h,
                                         "kingdom_telop_base_disenchant"_h, "kingdom_telop_base_levelup_chara"_h};
constexpr uint32_t kTelopInfoLayers[] = {"kingdom_telop_info_equip"_h, "kingdom_telop_info_levelup"_h,
                                         "kingdom_telop_info_levelparam"_h, "kingdom_people_chart_data"_h};
constexpr uint32_t kTelopTextCapacity = 512;

bool TelopLayerIn(const uint32_t (&layers)[4], uint32_t layerHash) {
    for (uint32_t layer : layers) {
        if (layer == layerHash) return true;
    }
    return false;
}

// The kingdom telop text's tags: the noun text under its tag, the number under its own.
struct TelopTextTags {
    uint32_t nounTag;
    // Borrowed from the text table, not copied, and null when the noun has no entry.
    const char* noun;
    uint32_t numberTag;
    // Room for any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char number[16];
};

// Callback for ReplaceDelimitedText. The tag comes with a length and is hashed through a view of
// that length, so it need not be terminated. An unknown tag, or the noun's tag without a noun,
// writes nothing and returns 0.
uint32_t WriteTelopTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context) {
    const auto* tags = static_cast<const TelopTextTags*>(context);
    const uint32_t name = varo::HashName(std::string_view(tag, tagLength)).value;
    const char* text = name == tags->nounTag && tags->noun != nullptr ? tags->noun
                       : name == tags->numberTag                        ? tags->number
                                                                        : nullptr;
    if (text == nullptr) return 0;
    uint32_t length = 0;
    while (text[length] != '\0') ++length;
    // At most `room` characters are copied and no terminator is written, yet the returned length
    // is that of the whole text, even when the copy was cut.
    for (uint32_t i = 0; i < length && i < room; ++i) output[i] = text[i];
    return length;
}

}  // namespace kingdom_telop_detail

using namespace kingdom_telop_detail;

// Kinds count from 1 while the name table counts from 0, so kind 11 reads kNames[10]. Kind 0 and
// kinds past the table give 0, which the callers here take as "no such banner".
uint32_t GetKingdomTelopMenuName(uint32_t kind) {
    return kind >= 1 && kind <= std::size(CMenuKingdomTelop::kNames) ? CMenuKingdomTelop::kNames[kind - 1] : 0u;
}

bool IsKingdomTelopOpen(uint32_t kind) {
    const uint32_t name = GetKingdomTelopMenuName(kind);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    return name != 0 && controller != nullptr && controller->GetMenuObject(name) != nullptr;
}

bool IsAnyKingdomTelopOpen() {
    for (uint32_t kind = 1; kind <= std::size(CMenuKingdomTelop::kNames); ++kind) {
        if (IsKingdomTelopOpen(kind)) return true;
    }
    return false;
}

// Opens the screen and then looks it up again by name, because OpenMenuScreen is only tested for
// success here. A name of 0 gives null without opening anything, which is how an unknown banner
// kind fails.
varo::CMenuObject* OpenMenuByName(uint32_t nameHash) {
    if (nameHash == 0 || !OpenMenuScreen(nameHash, 0)) return nullptr;
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    return controller != nullptr ? controller->GetMenuObject(nameHash) : nullptr;
}

// The request is stored only once the screen exists and is of the banner class. On false neither
// callback has been stored, so the caller must not wait for them.
bool ShowKingdomTelop(const KingdomTelopRequest& request) {
    auto* telop = dynamic_cast<CMenuKingdomTelop*>(OpenMenuByName(GetKingdomTelopMenuName(request.kind)));
    if (telop == nullptr) return false;
    // SetupTelopLayer reads the stored kind and values, so they count for the layers that open
    // after this call.
    telop->SetRequest(request.kind, request.values, request.closeEnd, request.closeEndUser, request.closeStart,
                      request.closeStartUser);
    return true;
}

// Fills the text's two tags through WriteTelopTag. The output is emptied before the lookup, so a
// missing text leaves "" along with false. A missing noun is no failure: its tag is just replaced
// by nothing.
bool FormatKingdomTelopText(char* out, uint32_t capacity, uint32_t textId, uint32_t nounTextId, uint32_t nounTag,
                            int32_t number, uint32_t numberTag) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    const TextEntry text = GetKingdomText(textId);
    if (text == nullptr || *text == nullptr) return false;
    TelopTextTags tags{};
    tags.nounTag = nounTag;
    const WordEntry noun = GetKingdomNounText(nounTextId);
    tags.noun = noun != nullptr ? noun->forms[0] : nullptr;
    tags.numberTag = numberTag;
    std::snprintf(tags.number, sizeof tags.number, "%d", number);
    varo::DelimitedTagDesc desc;
    desc.callback = &WriteTelopTag;
    varo::ReplaceDelimitedText(out, capacity, *text, desc, &tags);
    return true;
}

// Made to be stored as a banner's callback: the user value carries the id of the menu to tell, not
// a pointer. The menu is looked up afresh when the banner closes, so one that has gone meanwhile
// is simply skipped.
void OnCloseKingdomTelop(uint64_t user) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    const uint32_t menuId = KingdomTelopUserMenu(user);
    auto* screen = controller != nullptr && menuId != 0 ? dynamic_cast<CLuaMenuObject*>(controller->GetMenuObject(menuId))
                                                        : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    char name[64] = "onCloseKingdomTelop";
    // The screen's script can name its own handler in this global; without a string there the
    // default name is called. Names longer than 63 characters are cut by the buffer.
    const varo::ScriptValue named = screen->GetLayerScript().GetGlobal("g_close_kingdom_telop_callback");
    if (named.type == varo::kScriptString && named.value.s != nullptr) std::snprintf(name, sizeof name, "%s", named.value.s);
    screen->CallLayerFunction(name, nullptr, 0);
}

bool CMenuKingdomTelop::IsBaseLayer(uint32_t layerHash) {
    return TelopLayerIn(kTelopBaseLayers, layerHash);
}

bool CMenuKingdomTelop::IsInfoLayer(uint32_t layerHash) {
    return TelopLayerIn(kTelopInfoLayers, layerHash);
}

// Makes sure the one who opened the banner hears of its end even when the screen is torn down
// before its base layer finished closing. The close-start callback is dropped without a call.
void CMenuKingdomTelop::Term() {
    // The callback is copied out and the members are cleared before it runs, so neither a nested
    // Term nor the base class's Term below can fire it a second time.
    const Callback closeEnd = m_closeEndCalled == 0 ? m_closeEnd : nullptr;
    m_closeEnd = nullptr;
    m_closeStart = nullptr;
    m_closeEndCalled = 1;
    if (closeEnd != nullptr) closeEnd(m_closeEndUser);
    CLuaMenuObject::Term();
}

void CMenuKingdomTelop::SetRequest(uint8_t kind, const uint32_t (&values)[kValueCount], Callback closeEnd,
                                   uint64_t closeEndUser, Callback closeStart, uint64_t closeStartUser) {
    m_kind = kind;
    // The values are copied, so the caller's request may go out of scope while the banner is still
    // open.
    for (uint32_t i = 0; i < kValueCount; ++i) m_values[i] = values[i];
    m_closeEnd = closeEnd;
    m_closeEndUser = closeEndUser;
    m_closeStart = closeStart;
    m_closeStartUser = closeStartUser;
    // Arms Term again: until a base layer reports its closing as finished, the end callback is
    // still owed.
    m_closeEndCalled = 0;
}

// The click is looked at after the base class's step, so any state that step changes is already in
// place.
void CMenuKingdomTelop::Step() {
    CLuaMenuObject::Step();
    CloseOnClick();
}

void CMenuKingdomTelop::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    // Runs after the base class has handled the opening, so what the setup shows, hides or writes
    // is applied on top of that.
    if (IsBaseLayer(layerHash) || IsInfoLayer(layerHash)) SetupTelopLayer(layerHash, instance);
}

void CMenuKingdomTelop::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    // Info layers closing on their own do not count as the banner closing; only a base layer sets
    // off the callback, and it does so before the base class handles the close.
    if (IsBaseLayer(layerHash) && m_closeStart != nullptr) m_closeStart(m_closeStartUser);
    CLuaMenuObject::OnCloseLayer(layerHash, instance);
}

void CMenuKingdomTelop::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    if (IsBaseLayer(layerHash) && m_closeEnd != nullptr) {
        // Marked before the call, so a callback that leads to Term does not get notified again
        // from there.
        m_closeEndCalled = 1;
        m_closeEnd(m_closeEndUser);
    }
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
}

// Turns a left mouse press into a back command. The pointer's position is not tested, so a press
// anywhere closes the banner, provided some control could take the input.
void CMenuKingdomTelop::CloseOnClick() {
    if (!IsRunning()) return;
    // Below the controller's input order limit the screen takes no input this frame, as the
    // menu engine's own input step decides.
    CheckCtrlPriority();
    if (m_cmdInputReady == 0 || m_inputEnable == 0 || m_inputLock != 0) return;
    CMenuController* controller = GetMenuController();
    varo::CMenuInput* menuInput = controller != nullptr ? controller->GetMenuInput() : nullptr;
    const varo::CInputCtrl* input = menuInput != nullptr ? menuInput->GetInputCtrl() : nullptr;
    if (input == nullptr || !input->IsActionOn("CMD_MOUSE_L_DOWN"_h)) return;
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        const varo::MENU_CTRL_ENTRY* entry = GetCtrlEntry(i);
        // The command goes to the first control that is enabled and takes input; the ones before
        // it are passed over. If that control has no name nothing is queued, and the search ends
        // there all the same.
        if (entry == nullptr || entry->takesInput == 0 || entry->enabled == 0) continue;
        // The queue refuses a record equal to one still queued, so a second click adds nothing.
        if (entry->nameHash != 0) controller->QueueCommand(m_menuId, entry->nameHash, "CMD_BACK"_h);
        return;
    }
}

// The layer's script draws first and the switch then adjusts its work for the kinds that need item
// or character names. The other kinds rest on the script alone.
void CMenuKingdomTelop::SetupTelopLayer(uint32_t layerHash, uint32_t instance) {
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, instance);
    if (layer == nullptr) return;
    // The script gets the layer hash, the instance and then all the request's values in order, so
    // value i is its argument 2 + i, counted from 0.
    varo::ScriptValue args[2 + kValueCount] = {Unsigned(layerHash), Unsigned(instance)};
    for (uint32_t i = 0; i < kValueCount; ++i) args[2 + i] = Unsigned(m_values[i]);
    CallScriptFunction("SetupTelopLayer", args, 2 + static_cast<int32_t>(kValueCount));
    char text[kTelopTextCapacity];
    switch (m_kind) {
        case 5:
        case 6: {  // cooking results: the item and its count
            // The item's part is shown and the skill's parts are hidden, as one layout holds both.
            // The icon and the text below then use value 0 as the item id and value 1 as the
            // count.
            layer->SetNodeVisibleInTree("_pos_dic_itm01"_h, true);
            layer->SetNodeVisible("_210_dic_skl01"_h, false);
            layer->SetNodeVisibleInTree("_pos_dic_skl01"_h, false);
            if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(*layer)) {
                ICON_SWAP_REQUEST request;
                request.node = "_210_dic_itm01"_h;
                request.textureSlot = "dic_itm01"_h;
                request.kind = CMenuIconSwapComponent::kItemIcon;
                request.a = m_values[0];
                icons->SetIcon(request);
            }
            for (uint32_t node : {"_pos_text_set00"_h, "_pos_text_set01"_h, "_pos_text_set02"_h})
                layer->SetNodeVisibleInTree(node, false);
            layer->SetNodeVisible("_210_lv_arw01"_h, false);
            layer->SetNodeVisible("_210_lv_arw00"_h, false);
            const TextEntry message = GetTextAnyTable("kgcook_make_finish_txt_01"_h);
            if (message == nullptr || *message == nullptr) return;
            FormatItemNameText(text, sizeof text, *message, 0, "ITEM_NAME", m_values[0], 0, nullptr, "ITEM_NUM",
                               m_values[1]);
            varo::SetMenuLayerText(*layer, "_text_message03"_h, text);
            return;
        }
        case 7: {  // a Funya development: the character's name in the development's text
            for (uint32_t node : {"_pos_dic_itm01"_h, "_pos_dic_skl01"_h, "_pos_text_set01"_h, "_pos_text_set02"_h,
                                  "_pos_text_set03"_h})
                layer->SetNodeVisibleInTree(node, false);
            // Here value 0 is the character and value 1 the id of the text. The unused parts are
            // already hidden by now, so a missing text leaves them hidden and the message as the
            // script set it.
            const TextEntry message = GetTextAnyTable(m_values[1]);
            if (message == nullptr || *message == nullptr) return;
            FormatItemNameText(text, sizeof text, *message, 1, "CHARA_NAME", m_values[0], 0, nullptr, nullptr, 0);
            varo::SetMenuLayerText(*layer, "_text_message00"_h, text);
            return;
        }
        case 11:
            SetupDisenchantTelopLayer(*layer, layerHash, instance);
            return;
        default:
            return;
    }
}

// Called for each base and info layer of a kind 11 banner, but only two of them get anything.
// Value 0 is the message's text id and value 1 the handle of the piece.
void CMenuKingdomTelop::SetupDisenchantTelopLayer(varo::CMenuLayerObject& layer, uint32_t layerHash, uint32_t) {
    // The banner shows the piece as the disenchant list does, so it needs that list.
    if (CMenuDisenchantListView::FindOpen() == nullptr) return;
    const ItemHandle handle{m_values[1]};
    if (layerHash == "kingdom_telop_info_equip"_h) {
        // A handle of another kind, or one whose entry has gone or now holds another piece,
        // leaves the panel as the script drew it.
        const VS_INVINFO_EQUIPMENT_P* equipment = handle.Kind() == 1 ? GetEquipmentRecordOfHandle(handle) : nullptr;
        if (equipment == nullptr) return;
        // The panel's grade goes through the layer model's number component.
        GetOrAddCreatePrimitiveComponent(layer);
        FillEquipStatusPanel(layer, nullptr, equipment, nullptr, nullptr, 0);
        return;
    }
    if (layerHash != "kingdom_telop_base_disenchant"_h) return;
    const TextEntry message = GetKingdomText(m_values[0]);
    const ItemHeader* record = GetItemRecordOfHandle(handle);
    // Without the message or the item's record the function ends here, so the common menu below is
    // not requested either.
    if (message == nullptr || *message == nullptr || record == nullptr) return;
    char text[kTelopTextCapacity];
    FormatItemNameText(text, sizeof text, *message, 0, "ITEM_NAME", record->itemId, 0, nullptr, nullptr, 0);
    varo::SetMenuLayerText(layer, "_text_message00"_h, text);
    // kNames[10] is the name of kind 11, the banner being set up, since kinds count from 1.
    RequestCommonMenu(kNames[10], layerHash, 49);
}

}  // namespace vesk
