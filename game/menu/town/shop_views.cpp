// The shop's buy and sell lists (see shop_views.h).
#include "game/menu/town/shop_views.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/items/shop_config.h"
#include "game/data/text_queries.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_text_resolve.h"
#include "game/menu/menu_format.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace shop_views_detail {

// The item table while it is loaded, else null.
const GDSItemConfig* ShopViewItems() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

using varo::operator""_h;

// The screen and layer names are hashed at compile time by the _h literal, so they compare as
// plain numbers with the hashes the menu passes in, and such literals can also serve as case
// labels, as in OnListEvent.
constexpr uint32_t kShopViewReception = "general_reception_menu"_h;
constexpr uint32_t kShopViewScreen = "shop_menu"_h;
constexpr uint32_t kShopPartyRowLayer = "shop_party_equip_listitem"_h;
constexpr uint32_t kShopPartyListLayer = "shop_party_equip_list"_h;
constexpr uint32_t kShopInfoEquipLayer = "shop_info_equip"_h;
constexpr uint32_t kShopInfoItemLayer = "shop_info_item"_h;
constexpr uint32_t kShopItemNumLayer = "shop_item_num"_h;
// ShopWordText and ShopItemName take their buffer as a reference to an array of exactly this size.
// Inside them sizeof is therefore the full capacity, and a buffer of another size does not
// compile.
constexpr uint32_t kShopTextCapacity = 128;
constexpr uint32_t kShopViewMoneyLayer = "shop_money"_h;
// Every consumable and every piece of equipment.
constexpr uint32_t kShopViewHeldMask = 0x67BFC;

// Two record kinds count as equipment here: the ordinary piece and the unique piece. The answer
// decides between the equipment panel with the party rows and the plain item panel, so both kinds
// must pass through this test together.
bool IsShopEquipment(const ItemHeader& record) {
    return record.kind == kItemEquipment || record.kind == kItemUnique;
}

// A side layer the shop's screen has (in use) is set up, with its model, and not leaving; one
// the screen does not have never holds the list back.
bool IsShopSideLayerSettled(const varo::CMenuLayerObject* layer) {
    return layer == nullptr || !layer->IsInUse() || IsMenuLayerReady(layer);
}

// One of the two info panels shown (opened when closed) or hidden.
void ShowShopSideLayer(varo::CMenuObject& screen, uint32_t layerHash, bool shown) {
    // Hiding only clears m_visible and leaves the layer open, so a later show needs SetLayerOpen
    // only when the layer was closed in the meantime. A screen without the layer is left as it is.
    varo::CMenuLayerObject* layer = screen.FindLayerInstance(layerHash, 0);
    if (layer == nullptr) return;
    if (shown && layer->IsClosed()) screen.SetLayerOpen(layerHash, 0, true);
    layer->m_visible = shown ? 1 : 0;
}

// The buffer is emptied before the formatting, so a null word gives an empty text, and a failed
// format empties it again in case something was partly written. The last byte is set in either
// case, so callers can read the result as a string.
void ShopWordText(char (&out)[kShopTextCapacity], const varo::NounInfoRecord* word) {
    out[0] = '\0';
    if (word != nullptr && !varo::FormatNameByGrammar(out, sizeof out, word, nullptr)) out[0] = '\0';
    out[sizeof out - 1] = '\0';
}

// The item's name as the shop's rows show it, without its markup tags (a run's road line is
// plain text); empty for an unknown or unnamed item.
void ShopItemName(char (&out)[kShopTextCapacity], uint32_t itemId) {
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    char shown[kShopTextCapacity];
    ShopWordText(shown, item != nullptr ? GDSItemConfig::GetItemName(*item) : nullptr);
    // A '<' starts a tag and a '>' ends it, and neither character is copied, nor is what stands
    // between them: "<x>Sword</x>" becomes "Sword". The test at + 1 < sizeof out keeps one byte
    // for the terminator.
    size_t at = 0;
    bool tag = false;
    for (const char* c = shown; *c != '\0' && at + 1 < sizeof out; ++c) {
        if (*c == '<') tag = true;
        else if (*c == '>') tag = false;
        else if (!tag) out[at++] = *c;
    }
    out[at] = '\0';
}

// The item panel of goods that are not equipment: the item with the count held, no required
// count, its icon shown as it arrives.
void FillShopItemPanel(varo::CMenuLayerObject& layer, const ItemHeader& record, uint32_t held, uint32_t mode, bool grayed) {
    // The panel record lives on the stack and is lent to FillItemInfoPanel by pointer for this
    // call. The count field has 16 bits, so the held count is capped first: 70,000 is shown as
    // 65,535, where a bare cast would give 4,464.
    VS_INVINFO_MENU entry{};
    entry.itemId = record.itemId;
    entry.name = record.nameText;
    entry.description = record.descText;
    entry.count = static_cast<uint16_t>(std::min<uint32_t>(held, 0xFFFFu));
    ITEM_PANEL_INFO info;
    info.entry = &entry;
    info.descriptionMode = mode;
    info.iconFlag = 1;
    FillItemInfoPanel(layer, info, grayed);
}

void PlayShopSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

CLuaMenuObject* FindShopScreen(uint32_t name) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->FindScreen(name) : nullptr;
}

CGDDInventoryStatus* ShopInventory() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->inventoryStatus : nullptr;
}

// The money text belongs to the reception screen, not to the shop's own screen, so nothing is
// shown while the reception or its money layer is missing. Both lists come through here: the buy
// list with its wallet, the sell list with the money. Sixteen bytes hold the longest 32-bit value
// with its sign.
void ShowMoneyText(int32_t value) {
    CLuaMenuObject* reception = FindShopScreen(kShopViewReception);
    varo::CMenuLayerObject* layer = reception != nullptr ? reception->FindLayerInstance(kShopViewMoneyLayer, 0) : nullptr;
    if (layer == nullptr) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    CopyMenuLayerText(*layer, "_text_num_coin"_h, text);  // the layer keeps a copy, not this buffer
}

// Calls a function of the shop screen's layer script with up to four integers; further arguments
// are dropped, both from the array and from the count handed on. Without the screen or its script
// the call is skipped silently, so callers need no test of their own.
void CallShopScript(const char* name, const int32_t* args, int32_t count) {
    CLuaMenuObject* screen = FindShopScreen(kShopViewScreen);
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[4];
    for (int32_t i = 0; i < count && i < 4; ++i) values[i] = CLuaMenuObject::Integer(args[i]);
    screen->CallLayerFunction(name, values, std::min(count, 4));
}

// Ties a window to the shop's screen name and otherwise passes the arguments through. `note` is
// the calling view's m_lastWindow, and `user` is what the callback gets back.
bool OpenShopWindow(INVENTORY_VIEW_WINDOW& note, INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text,
                    const uint32_t* args, uint32_t argCount, void (*callback)(int32_t, void*), void* user,
                    uint32_t maximum, uint32_t totalText, uint8_t style) {
    return OpenInventoryViewWindow(note, kind, form, text, args, argCount, callback, user, kShopViewScreen, maximum,
                                   totalText, style);
}

using BuyView = CMenuShopListView;
using SellView = CMenuShopSellListView;
// The windows answer through a plain function and a user pointer, and these adapters bring a
// view's method into that form. The view that opens the window must pass itself as the user
// pointer, and its class must be the one named here. A number window answers with a count, a
// yes/no window with 0 for yes.
constexpr auto OnBuyCountWindow = &ForwardWindowAnswer<BuyView, &BuyView::BuyItems>;
constexpr auto OnBuyEquipWindow = &ForwardWindowAnswer<BuyView, &BuyView::BuyEquipment>;
constexpr auto OnEquipNowWindow = &ForwardWindowAnswer<BuyView, &BuyView::OnEquipNowAnswer>;
constexpr auto OnSellCountWindow = &ForwardWindowAnswer<SellView, &SellView::OnSellCount>;
constexpr auto OnSellEquipWindow = &ForwardWindowAnswer<SellView, &SellView::OnSellEquipAnswer>;
constexpr auto OnSetSellWindow = &ForwardWindowAnswer<SellView, &SellView::OnSetSellAnswer>;
constexpr auto OnMoneyWarningWindow = &ForwardWindowAnswer<SellView, &SellView::OnMoneyWarningAnswer>;

}  // namespace shop_views_detail

using namespace shop_views_detail;

// The stock is read as a signed 16-bit value because its sign has a meaning: below 0 the goods are
// unlimited, above 0 it is the number that can be bought, and at 0 CanBuyNow refuses them.
int16_t GetShopStockLimit(const ShopItemRecord& goods) {
    return static_cast<int16_t>(goods.stock);
}

// The limit minus the purchases counted in the goods' global byte flag: limit 5 with 3 bought
// leaves 2, and with 7 bought leaves 0. Unlimited goods give 255, which is a placeholder and not a
// real count, so callers test the limit for being positive before they use this number as a bound.
uint32_t GetShopRemainingStock(const ShopItemRecord& goods) {
    const int16_t limit = GetShopStockLimit(goods);
    if (limit < 0) return 255;
    const uint32_t cap = static_cast<uint32_t>(limit) & 0xFFu;
    const uint32_t bought = GetGlobalByteFlag(reinterpret_cast<const uint32_t*>(&goods.stockFlag));
    // A counter at or past the limit leaves nothing; it never wraps round to a full stock.
    return bought >= cap ? 0u : cap - bought;
}

// Only a positive limit can sell out. Goods with a limit of 0 are therefore not sold out in this
// sense: BuildGoodsList keeps them in the list and their row is drawn inactive.
bool IsShopGoodsSoldOut(const ShopItemRecord& goods) {
    return GetShopStockLimit(goods) > 0 && GetShopRemainingStock(goods) == 0;
}

// ---- Buy list ------------------------------------------------------------------------------

CMenuShopListView::CMenuShopListView() : m_items(ShopInventory()) {}

// Lets the character at the reception desk react to a purchase or a refusal. The action comes from
// a table by the host's character id; a host outside the table, or a reception screen that is not
// there, gives false. Refuse and BuyItems ignore the result, so the reaction is decoration and the
// purchase does not depend on it.
bool PlayShopHostReaction(bool purchased) {
    struct HostActions {
        uint32_t chara;
        uint32_t refused;
        uint32_t bought;
    };
    static constexpr HostActions kHosts[] = {{"nc00060"_h, "misse_05_not_enough"_h, "mise_06_sell"_h},
                                             {"nc00190"_h, "wirrow_07_buy_not"_h, "wirrow_07_buy"_h}};
    auto* desk = dynamic_cast<CMenuGeneralReception*>(varo::GetMenuObject(CMenuGeneralReception::kName));
    if (desk == nullptr) return false;
    for (const HostActions& host : kHosts) {
        if (desk->m_hostCharaId == host.chara) return desk->PlayHostAction(purchased ? host.bought : host.refused);
    }
    return false;
}

const GDSShopConfig* CMenuShopListView::Table() const {
    return LoadedGameTable<GDSShopConfig>(GameDataSlot::ShopConfig);
}

// The type decides the currency for the whole list. m_currencyText is the name of the currency
// word that the confirmation windows get as an argument and that the rows of a gold shop show.
void CMenuShopListView::SetShopType(uint8_t type) {
    m_shopType = type;
    m_currencyText = type == kShopTypeCoinExchange ? "sys_currency_tcoin"_h : "sys_currency_gold"_h;
}

// The shop type comes from the reception's script and falls back to 0 when there is no script or
// the call fails. It has to be set before BuildGoodsList, which looks at the type for the
// equipment flag. The method also runs before the list is set up, from OnOpenLayer, and ResetList
// is left out then.
void CMenuShopListView::BindList() {
    int32_t type = 0;
    if (CLuaMenuObject* reception = FindShopScreen(kShopViewReception); reception != nullptr && reception->HasLayerScript()) {
        if (!reception->CallLayerFunctionInt("GetShopType", nullptr, 0, &type)) type = 0;
    }
    SetShopType(static_cast<uint8_t>(type));
    BuildGoodsList();
    m_current = 0;
    if (IsSetUp()) ResetList();
}

// The run's road: the goods the list offers, by name and price, in its order.
void CMenuShopListView::TraceGoods() const {
    char line[200] = "shop lists";
    size_t used = std::strlen(line);
    // snprintf returns the length the text would have had, so `used` can pass the end of the
    // buffer. With 190 bytes used and 25 more needed it becomes 215: the line stays cut and
    // terminated, and the loop condition ends the loop before sizeof line - used could wrap round.
    for (uint32_t row = 0; row < m_goodsCount && used < sizeof line; ++row) {
        const ShopItemRecord* goods = GetGoods(static_cast<int32_t>(row));
        char name[kShopTextCapacity];
        ShopItemName(name, goods != nullptr ? static_cast<uint32_t>(goods->itemId) : 0u);
        const int n = std::snprintf(line + used, sizeof line - used, "%s %s %d", row == 0 ? ":" : ",", name,
                                    GetUnitPrice(static_cast<int32_t>(row)));
        if (n < 0) break;
        used += static_cast<size_t>(n);
    }
    TraceRoad("%s", line);
}

bool CMenuShopListView::OnSetup(varo::CMenuLayerObject& list) {
    (void)list;
    BindList();
    TraceGoods();
    return true;
}

// Builds the row list anew. A row holds the index of its goods in the shop table, so after a
// rebuild the same row number can mean other goods, and callers that keep m_current must bring it
// back into range. Goods that are unavailable or sold out get no row, which is how a bought-out
// item leaves the shop.
void CMenuShopListView::BuildGoodsList() {
    m_goodsCount = 0;
    m_equipOnOffer = 0;
    const GDSShopConfig* table = Table();
    const GDSItemConfig* items = ShopViewItems();
    if (table != nullptr) {
        for (uint32_t i = 0; i < table->m_items.GetCount() && m_goodsCount < kShopGoodsCapacity; ++i) {
            const ShopItemRecord* goods = table->GetShopItem(i);
            if (goods == nullptr || !GDSShopConfig::IsShopItemAvailable(goods) || IsShopGoodsSoldOut(*goods)) continue;
            m_goods[m_goodsCount++] = static_cast<uint16_t>(i);
            const ItemHeader* item = items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId)) : nullptr;
            // One piece of equipment among the listed goods is enough to set the flag. It is told
            // to the screen's script below and is also the condition for the "open_equip_menu"
            // command.
            if (item != nullptr && (item->kind == kItemEquipment || item->kind == kItemUnique)) m_equipOnOffer = 1;
        }
    }
    // This type of shop offers no equipment page while a game world exists, whatever its goods
    // are. The override must stand after the loop, which may have set the flag, and before the
    // script is told.
    if (m_shopType == kShopTypeNoEquipFlag && GetScnGameWorld() != nullptr) m_equipOnOffer = 0;
    if (CLuaMenuObject* screen = FindShopScreen(kShopViewScreen); screen != nullptr && screen->HasLayerScript()) {
        varo::ScriptValue flag[1] = {CLuaMenuObject::Integer(m_equipOnOffer)};
        screen->CallLayerFunction("SetEquipShop", flag, 1);
    }
}

// The bound is the number of rows filled, not the capacity of the array, because entries past
// m_goodsCount may be left over from an earlier, longer list. Null also stands for a table that is
// not loaded, so callers test the result before use.
const ShopItemRecord* CMenuShopListView::GetGoods(int32_t row) const {
    const GDSShopConfig* table = Table();
    if (table == nullptr || row < 0 || static_cast<uint32_t>(row) >= m_goodsCount) return nullptr;
    return table->GetShopItem(m_goods[row]);
}

// A unique piece is priced as the base item it resolves to, provided that item is in the table;
// otherwise, and for other kinds, the id itself is used. `items` needs no second test inside the
// branch, since a found record implies a loaded table.
uint32_t CMenuShopListView::PricedItem(uint32_t itemId) const {
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item != nullptr && item->kind == kItemUnique) {
        const uint32_t base = CGDDInventoryStatus::ResolveUniqueItem(itemId);
        if (base != 0 && items->FindItem(base) != nullptr) return base;
    }
    return itemId;
}

// Goods, item table and item record must all be there, else the price is 0. A negative result is
// raised to 0, so a purchase cannot add money. Callers have to be ready for a price of 0, as
// GetBuyMaximum is before it divides.
int32_t CMenuShopListView::GetUnitPrice(int32_t row) const {
    const ShopItemRecord* goods = GetGoods(row);
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = goods != nullptr && items != nullptr ? items->FindItem(PricedItem(static_cast<uint32_t>(goods->itemId)))
                                                                  : nullptr;
    if (item == nullptr) return 0;
    return std::max(GDSShopConfig::GetShopItemPrice(goods, item->price), 0);
}

uint32_t CMenuShopListView::GetRemainingStock(int32_t row) const {
    const ShopItemRecord* goods = GetGoods(row);
    return goods != nullptr ? GetShopRemainingStock(*goods) : 0u;
}

// An exchange shop is paid in Zaduzorav points, another shop in money. TakePayment makes the same
// choice by IsCoinShop, and the two must stay in step, or a price would be checked against one
// purse and taken from the other.
int32_t CMenuShopListView::GetWallet() const {
    return IsCoinShop() ? GetZaduzoravPoints() : GetMoney();
}

// SetupItem uses this to draw a row inactive. CheckBuy makes its own tests instead, because it has
// to tell the player which condition failed.
bool CMenuShopListView::CanBuyNow(int32_t row) const {
    const ShopItemRecord* goods = GetGoods(row);
    const CGDDInventoryStatus* inventory = ShopInventory();
    if (goods == nullptr || inventory == nullptr || GetShopStockLimit(*goods) == 0) return false;
    return GetWallet() >= GetUnitPrice(row) && inventory->CanAddItem(static_cast<uint32_t>(goods->itemId), 1);
}

// Collects the held items afresh on each call, overwriting what m_items held before, and returns
// the count of the first record with this item id. Nothing is summed over several records. A
// handle without an inventory record is skipped, and an item not held gives 0.
uint32_t CMenuShopListView::HeldCount(uint32_t itemId) {
    m_items.SetInventory(ShopInventory());
    m_items.ClearCount();
    m_items.Collect(kShopViewHeldMask, nullptr);
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    for (const VS_INVINFO_MENU* record : m_items) {
        const VS_INVINFO_BASE_P* base = inventory != nullptr ? inventory->GetRecordOfHandle(record->handle) : nullptr;
        if (base != nullptr && base->item_id_crc == itemId) return record->count;
    }
    return 0;
}

// The smallest of the bounds that apply: room in the stack, the shop's cap for one purchase, what
// the wallet pays for, and the remaining stock. With a stack of 99, 90 held, a price of 300, a
// wallet of 1,000 and 2 left in stock, the room is 9, the money is enough for 3, and the result is
// 2.
uint32_t CMenuShopListView::GetBuyMaximum() const {
    const ShopItemRecord* goods = GetGoods(m_current);
    const GDSItemConfig* items = ShopViewItems();
    const CGDDInventoryStatus* inventory = ShopInventory();
    const ItemHeader* item = goods != nullptr && items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId)) : nullptr;
    if (item == nullptr || inventory == nullptr) return 0;
    const uint32_t held = inventory->GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(item->itemId), false, false);
    const uint32_t room = item->stackMax > held ? item->stackMax - held : 0u;
    const int32_t price = GetUnitPrice(m_current);
    uint32_t n = std::min(room, kShopBuyMaximum);
    // Free goods skip the wallet bound, which also keeps the division away from a price of 0. The
    // wallet is raised to at least 0 first, because a negative quotient cast to unsigned would
    // become a huge bound.
    if (price > 0) n = std::min<uint32_t>(n, static_cast<uint32_t>(std::max(GetWallet(), 0) / price));
    // Unlimited goods must not get here: their placeholder of 255 would act as a real stock.
    if (GetShopStockLimit(*goods) > 0) n = std::min(n, GetShopRemainingStock(*goods));
    return n;
}

void CMenuShopListView::Refuse(uint32_t text) {
    OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 0, text, nullptr, 0, nullptr);
    PlayShopSound("sy0003"_h);
    PlayShopHostReaction(false);
}

// Adds what the windows of this list share: the view itself as the user pointer, and the total
// line's text and style, which depend on whether the shop is paid in coins or in gold.
bool CMenuShopListView::OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text, const uint32_t* args,
                                   uint32_t argCount, void (*callback)(int32_t, void*), uint32_t maximum) {
    const bool coin = IsCoinShop();
    return OpenShopWindow(m_lastWindow, kind, form, text, args, argCount, callback, this, maximum,
                          coin ? "sysmes_item_exchange_price"_h : "sysmes_shop_total"_h, coin ? 8 : 3);
}

// Opens the window that fits the current goods, or refuses with the reason. Nothing is paid or
// granted here: that happens in BuyEquipment or BuyItems once the window has answered, and both
// check again. Money is tested before room, so a player short of both is told about the money.
void CMenuShopListView::CheckBuy() {
    const ShopItemRecord* goods = GetGoods(m_current);
    const GDSItemConfig* items = ShopViewItems();
    const CGDDInventoryStatus* inventory = ShopInventory();
    const ItemHeader* item = goods != nullptr && items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId)) : nullptr;
    if (item == nullptr || inventory == nullptr) return;
    const bool coin = IsCoinShop();
    const int32_t price = GetUnitPrice(m_current);
    const uint32_t held = HeldCount(item->itemId);
    if (GetWallet() < price) {
        Refuse(coin ? "sysmes_quest_zaduzorav_notenough"_h : "sysmes_shop_cant_buy_money"_h);
        return;
    }
    const uint32_t args[3] = {item->itemId, static_cast<uint32_t>(price), m_currencyText};
    // Equipment is bought one piece at a time, so it gets a yes/no question and the inventory is
    // asked for room for a single piece. Other goods go on to the stack test and the number
    // window.
    if (item->kind == kItemEquipment || item->kind == kItemUnique) {
        if (!inventory->CanAddItem(item->itemId, 1)) {
            Refuse("sysmes_shop_cant_buy_over_num"_h);
            return;
        }
        OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, coin ? 120u : 20u,
                   coin ? "sysmes_item_exchange_order3"_h : "sysmes_shop_buy_check"_h, args, 3,
                   OnBuyEquipWindow);
        PlayShopSound("sy0001"_h);
        UpdateGuideText(2);
        return;
    }
    // A full stack is refused before the number window opens, as there would be no count left to
    // choose.
    if (held >= item->stackMax) {
        Refuse("sysmes_shop_cant_buy_over_num"_h);
        return;
    }
    const uint32_t numberArgs[2] = {item->itemId, 1};
    OpenWindow(INVENTORY_VIEW_WINDOW::kNumber, 102, coin ? "sysmes_item_exchange_order"_h : "sysmes_shop_buy_num_select"_h,
               numberArgs, 2, OnBuyCountWindow, GetBuyMaximum());
    PlayShopSound("sy0001"_h);
    UpdateGuideText(1);
}

// The amount is brought into the range from 0 to the money limit while it still has 64 bits, then
// negated and narrowed: 1,500 becomes -1,500. A negative amount becomes 0 and changes nothing,
// instead of paying the player.
void CMenuShopListView::TakePayment(int64_t amount) {
    const int32_t delta = static_cast<int32_t>(-std::clamp<int64_t>(amount, 0, kShopMoneyMax));
    if (IsCoinShop()) AddZaduzoravPoints(delta);
    else AddMoney(delta);
}

// Goods without a positive limit have no purchases to count. The sum stops at 255, the largest
// value the byte flag holds: 250 counted and 10 bought gives 255, while a wrap to 4 would bring
// the goods back into stock.
void CMenuShopListView::CountPurchase(const ShopItemRecord& goods, uint32_t count) {
    if (GetShopStockLimit(goods) <= 0) return;
    const uint32_t* flag = reinterpret_cast<const uint32_t*>(&goods.stockFlag);
    SetGlobalByteFlag(flag, std::min<uint32_t>(GetGlobalByteFlag(flag) + count, 255u));
}

// Queues the shop's purchase trigger with the first value of the shop's settings and the item id.
// Both purchase paths come here after payment and grant. Without a world or a shop table there is
// nothing to queue, and the purchase stands all the same.
void CMenuShopListView::FirePurchaseTrigger(uint32_t itemId) {
    const GDSShopConfig* table = Table();
    CScnGameWorld* world = GetScnGameWorld();
    if (table == nullptr || world == nullptr) return;
    QueueTriggerCommand(*world, kShopPurchaseTrigger, static_cast<uint32_t>(table->m_settings.values[0]), itemId);
}

// The answer of the number window. A count below 1 ends it after the guide text is restored, and
// so does a list or inventory that is gone by now.
void CMenuShopListView::BuyItems(int32_t count) {
    UpdateGuideText(0);
    const ShopItemRecord* goods = GetGoods(m_current);
    CGDDInventoryStatus* inventory = ShopInventory();
    if (count < 1 || goods == nullptr || inventory == nullptr) return;
    const uint32_t itemId = static_cast<uint32_t>(goods->itemId);
    const uint32_t c = static_cast<uint32_t>(count);
    // The product is formed in 64 bits, because a high price times a large count can exceed 32:
    // 3,000,000 times 999 is 2,997,000,000, past the signed 32-bit range. The comparison with the
    // wallet is then made on the true total.
    const int64_t total = int64_t{GetUnitPrice(m_current)} * c;
    // Everything is checked before anything changes hands: a part-way failure takes nothing.
    if (total > GetWallet() || !inventory->CanAddItem(itemId, c)) return;
    if (GetShopStockLimit(*goods) > 0 && c > GetShopRemainingStock(*goods)) return;
    // A key item is granted without an inventory entry; anything else must have found room.
    const ItemHeader* granted = ShopViewItems() != nullptr ? ShopViewItems()->FindItem(itemId) : nullptr;
    if (!ResolveItemGrant(itemId, c, nullptr) && (granted == nullptr || granted->kind != kItemImportant)) return;
    // Payment and the stock count come after the grant has succeeded, so a failed grant costs the
    // player nothing and uses up no stock.
    TakePayment(total);
    CountPurchase(*goods, c);
    char name[kShopTextCapacity];
    ShopItemName(name, itemId);
    TraceRoad("shop sells %s x%u for %lld", name, c, static_cast<long long>(total));
    const uint32_t args[2] = {itemId, c};
    OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 102, IsCoinShop() ? "sysmes_item_exchange_order2"_h : "sysmes_shop_buy_notice"_h,
               args, 2, nullptr);
    PlayShopSound("sy0047"_h);
    PlayShopHostReaction(true);
    RefreshMoney();
    // The purchase may have sold the goods out, and then their row disappears here. `goods` was
    // read for the old rows and is not used after this point.
    BuildGoodsList();
    // Brings the cursor back into the shorter list: with five rows and the cursor on row 4, losing
    // one row leaves a count of 4 and moves the cursor to 3. An empty list gives 0, for which
    // GetGoods returns null.
    if (m_current >= static_cast<int32_t>(m_goodsCount)) m_current = std::max(static_cast<int32_t>(m_goodsCount) - 1, 0);
    if (IsSetUp()) RefreshSelect(false);
    // The id was copied before the rebuild. Reading it from the current row at this point could
    // name other goods.
    FirePurchaseTrigger(itemId);
}

// The answer of the equipment question, 0 meaning yes. Price, room and stock are checked again
// before the grant. Unlike BuyItems, this path insists on an inventory handle, because the piece
// may be put on straight away.
void CMenuShopListView::BuyEquipment(int32_t result) {
    UpdateGuideText(0);
    const ShopItemRecord* goods = GetGoods(m_current);
    CGDDInventoryStatus* inventory = ShopInventory();
    if (result != 0 || goods == nullptr || inventory == nullptr) return;
    const uint32_t itemId = static_cast<uint32_t>(goods->itemId);
    const int32_t price = GetUnitPrice(m_current);
    if (price > GetWallet() || !inventory->CanAddItem(itemId, 1)) return;
    if (GetShopStockLimit(*goods) > 0 && GetShopRemainingStock(*goods) == 0) return;
    const ItemHandle handle = ResolveItemGrant(itemId, 1, nullptr);
    if (!handle) return;
    TakePayment(price);
    // SwapEquip puts on the piece with this handle. It has to be this very piece and not merely
    // one with the same item id.
    m_lastEquipment = handle.value;
    char name[kShopTextCapacity];
    ShopItemName(name, itemId);
    TraceRoad("shop sells %s x1 for %d", name, price);
    CountPurchase(*goods, 1);
    RefreshMoney();
    FirePurchaseTrigger(itemId);
    PlayShopSound("sy0047"_h);
    const ItemHeader* record = ShopViewItems() != nullptr ? ShopViewItems()->FindItem(itemId) : nullptr;
    if (GetEquipableMemberMask(record) == 0) {
        // Nobody can wear it: the purchase is reported and the list rebuilt.
        const uint32_t args[2] = {itemId, 1};
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 118,
                   IsCoinShop() ? "sysmes_item_exchange_order2"_h : "sysmes_shop_buy_notice"_h, args, 2, nullptr);
        // The list is rebuilt at once only on this path. When someone can wear the piece, the
        // rebuild waits for OnEquipNowAnswer or EndEquipControl, so the row and its panels stay on
        // the bought goods while the player decides, even if they have just sold out.
        BuildGoodsList();
        if (m_current >= static_cast<int32_t>(m_goodsCount)) m_current = std::max(static_cast<int32_t>(m_goodsCount) - 1, 0);
        return;
    }
    // Someone can: wear it now?
    const uint32_t args[1] = {itemId};
    OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, 117,
               IsCoinShop() ? "sysmes_item_exchange_order4"_h : "sysmes_shop_buy_item_equip"_h, args, 1, OnEquipNowWindow);
    // The guide text has to be changed before m_equipMode is set, since UpdateGuideText does not
    // call the script while the equip mode is on.
    UpdateGuideText(2);
    m_equipMode = 1;
}

// Shows how the piece would suit the party's members, one row each. Without a given piece, one is
// made in the state of a newly obtained item; it lives on the stack, so it is valid for the fill
// below and no longer. An item id of 0, an unknown item or a screen without party rows leaves the
// rows untouched.
void CMenuShopListView::FillPartyRows(uint32_t itemId, const ITEM_STATUS* piece) {
    const varo::CMenuObject* screen = GetOwnerScreen();
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* record = items != nullptr && itemId != 0 ? items->FindItem(itemId) : nullptr;
    if (screen == nullptr || record == nullptr || screen->FindLayerInstance(kShopPartyRowLayer, 0) == nullptr) return;
    ITEM_STATUS fresh{};
    if (piece == nullptr) {
        InitObtainedItemStatus(&fresh, itemId);
        piece = &fresh;
    }
    FillEquipMemberRows(screen->m_menuId, kShopPartyRowLayer, m_compareMode, record, piece, m_partyDigits, m_partyRows);
}

// Puts the last bought piece on the member chosen in the party rows. It works with the same
// compare mode, digits and row data as FillPartyRows. False is returned when nothing has been
// bought yet or the piece could not be put on, and the field party is not refreshed then.
bool CMenuShopListView::SwapEquip() {
    const varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || m_lastEquipment == 0) return false;
    if (!EquipFromRow(screen->m_menuId, kShopPartyRowLayer, m_compareMode, ItemHandle{m_lastEquipment}, m_partyDigits,
                      m_partyRows))
        return false;
    // The member walks and fights with what was just put on.
    RefreshFieldPartyAfterEquip();
    return true;
}

// The answer to the question whether to wear the new piece now, 0 meaning yes. The equip mode is
// switched off first so that UpdateGuideText reaches the script in both branches, and switched on
// again at the end when a member is to be chosen.
void CMenuShopListView::OnEquipNowAnswer(int32_t result) {
    m_equipMode = 0;
    if (result != 0) {
        BuildGoodsList();
        UpdateGuideText(0);
        return;
    }
    // The party rows take the input to choose who wears it.
    if (const varo::CMenuObject* screen = GetOwnerScreen()) SetListLayerActive(true, screen->m_menuId, kShopPartyListLayer, 6);
    // Guide mode 3 does more than choose a text: Update keeps the equip mode alive only while it
    // is 3 or the equipment page runs.
    UpdateGuideText(3);
    m_equipMode = 1;
}

// Ends the choice of a member and gives the input back to the goods list. A value of 1 leaves out
// the sound. The equip mode must be cleared before UpdateGuideText, which would otherwise skip the
// script, and the rebuild that BuyEquipment put off takes place here.
void CMenuShopListView::EndEquipControl(int32_t value) {
    if (const varo::CMenuObject* screen = GetOwnerScreen()) SetListLayerActive(false, screen->m_menuId, kShopPartyListLayer, 6);
    if (value != 1) PlayShopSound("sy0006"_h);
    m_equipMode = 0;
    UpdateGuideText(0);
    BuildGoodsList();
}

void CMenuShopListView::RefreshMoney() {
    ShowMoneyText(GetWallet());
}

// The modes used here are 0 for the list, 1 for the number window, 2 for a yes/no question and 3
// for the choice of a member. The mode is stored before the early returns, because Update reads it
// even when no text is shown. The script also learns whether the goods are equipment and whether
// the shop takes coins.
void CMenuShopListView::UpdateGuideText(int32_t mode) {
    m_guideMode = mode;
    if (m_equipMode != 0) return;
    const ShopItemRecord* goods = GetGoods(m_current);
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = goods != nullptr && items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId)) : nullptr;
    if (item == nullptr) return;
    const int32_t args[3] = {item->kind == kItemEquipment || item->kind == kItemUnique ? 1 : 0, IsCoinShop() ? 1 : 0, mode};
    CallShopScript("UpdateGuideText", args, 3);
}

// The first switch sorts out foreign commands, which return false as not handled. The second one
// carries out the commands of this list.
bool CMenuShopListView::OnListEvent(uint32_t command, int32_t value) {
    switch (command) {
        case "buy_item"_h:
        case "change_show_info"_h:
        case "open_equip_menu"_h:
        case "swap_equip"_h:
        case "equip_ctrl_end"_h: break;
        default: return false;
    }
    // While the equip mode is on, the list's other commands are swallowed: true reports them as
    // handled although nothing happens. Only putting the piece on and ending the choice get
    // through.
    if (m_equipMode != 0 && command != "equip_ctrl_end"_h && command != "swap_equip"_h) return true;
    switch (command) {
        case "buy_item"_h: CheckBuy(); break;
        case "change_show_info"_h: {
            // Only equipment has party rows to show the other way.
            const ShopItemRecord* goods = GetGoods(m_current);
            const GDSItemConfig* items = ShopViewItems();
            const ItemHeader* record =
                goods != nullptr && items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId)) : nullptr;
            if (record == nullptr || !IsShopEquipment(*record)) break;
            // Flips between the two ways of comparing and fills the rows again. SwapEquip passes
            // the same mode on, so the rows shown and the piece put on follow one setting.
            m_compareMode = m_compareMode != 0 ? 0 : 1;
            FillPartyRows(record->itemId);
            PlayShopSound("sy0040"_h);
            break;
        }
        case "swap_equip"_h: SwapEquip(); break;
        case "open_equip_menu"_h:
            // The equipment page is opened only when the shop lists equipment and the request is
            // accepted. The screen's input is then switched off, and Update switches it on again
            // once the page has ended.
            if (m_equipOnOffer != 0 && RequestEquipMenu(0)) {
                m_equipMode = 1;
                m_equipPage = 1;
                if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = 0;
            }
            break;
        case "equip_ctrl_end"_h: EndEquipControl(value); break;
        default: break;
    }
    return true;
}

// The last step of the set-up. It returns false as long as a table or a needed layer is not ready,
// without having touched the goods. Layers the screen does not have are passed over, so a screen
// without side panels or party rows can still finish.
bool CMenuShopListView::OnSetupEnd(varo::CMenuLayerObject&) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || Table() == nullptr || ShopViewItems() == nullptr) return false;
    // A side layer the screen has must be set up and staying before the rows fill it.
    for (const uint32_t layer : {kShopItemNumLayer, kShopInfoItemLayer, kShopInfoEquipLayer}) {
        if (!IsShopSideLayerSettled(screen->FindLayerInstance(layer, 0))) return false;
    }
    const varo::CMenuLayerObject* firstRow = screen->FindLayerInstance(kShopPartyRowLayer, 0);
    const varo::CMenuNamingSetting* rowNaming = firstRow != nullptr ? varo::FindLayerNamingSetting(*firstRow) : nullptr;
    // The party rows are optional, but if the first is there, all six must be ready and the naming
    // table must be found, because the face icons are set by names from that table. The rows start
    // inactive, as the goods list has the input first.
    if (firstRow != nullptr) {
        if (rowNaming == nullptr) return false;
        for (uint32_t r = 0; r < 6; ++r) {
            if (!IsMenuLayerReady(screen->FindLayerInstance(kShopPartyRowLayer, r))) return false;
        }
        SetListLayerActive(false, screen->m_menuId, kShopPartyListLayer, 6);
        for (uint32_t r = 0; r < 6; ++r) {
            SetMemberFaceIcon(*screen, kShopPartyRowLayer, r, r, 2, rowNaming->GetName("tex_chr_face"_h, 0), 0,
                              rowNaming->GetName("mesh_chr_face"_h, 0));
        }
    }
    // m_infoPrepared lets the digits be prepared once, even if this method runs again for the same
    // view.
    if (varo::CMenuLayerObject* equipInfo = screen->FindLayerInstance(kShopInfoEquipLayer, 0);
        equipInfo != nullptr && m_infoPrepared == 0) {
        // Without a digit pack the grade falls back to the layer's number component.
        PrepareEquipStatusPanel(*equipInfo, m_infoDigits, screen->m_layerHeapId, nullptr);
        m_infoDigits.startX = 33.0f;
        m_infoDigits.spacing = -4.0f;
        m_infoPrepared = 1;
    }
    if (varo::CMenuLayerObject* held = screen->FindLayerInstance(kShopItemNumLayer, 0)) {
        const char* title = GetSystemTextString("shop_num_possessions"_h);
        SetMenuLayerText(*held, "_text_title"_h, title != nullptr ? title : "");
    }
    BuildGoodsList();
    m_current = 0;
    ResetList();
    return true;
}

// Draws one row and returns whether it did. An unchanged row is skipped unless the cursor is on
// it. Before the set-up is finished the list has no cursor to ask, and m_current takes its place.
bool CMenuShopListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = IsSetUp() ? GetCursorIndex() : m_current;
    if (!changed && index != cursor) return false;
    char text[9];  // a row's price: at most 9,999,999, in the row's fixed field
    const ShopItemRecord* goods = GetGoods(index);
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* record = goods != nullptr && items != nullptr ? items->FindItem(static_cast<uint32_t>(goods->itemId))
                                                                    : nullptr;
    // A row without goods or with an unknown item is blanked in its icons and texts, so nothing it
    // showed earlier stays visible.
    if (goods == nullptr || record == nullptr) {
        for (uint32_t node : {"icon_rock"_h, "mesh_iconmesh"_h, "mesh_deactive"_h, "mesh_tsubacoin_iconmesh"_h})
            item.SetNodeVisible(node, false);
        // The row's layout texts by their node names (the naming table is the panel filler's).
        for (uint32_t node : {"_text_itemname"_h, "_text_price"_h, "_text_money"_h}) SetMenuLayerText(item, node, "");
        return true;
    }
    FormatFixed(text, "%d", GetUnitPrice(index));
    SetMenuLayerText(item, "_text_price"_h, text);
    char currency[kShopTextCapacity] = {};
    // In a coin shop the currency word stays empty, since the coin icon beside the price takes its
    // place.
    if (!IsCoinShop()) ShopWordText(currency, GetSystemText(m_currencyText));
    SetMenuLayerText(item, "_text_money"_h, currency);
    item.SetNodeVisible("mesh_iconmesh"_h, true);
    item.SetNodeVisible("mesh_tsubacoin_iconmesh"_h, IsCoinShop());
    if (CMenuIconSwapComponent* icons = IsCoinShop() ? FindMenuIconSwap(item.GetModelObject()) : nullptr) {
        // The coin the exchange is paid in, beside the price.
        ICON_SWAP_REQUEST request;
        request.node = "mesh_tsubacoin_iconmesh"_h;
        request.textureSlot = "tex_tsubacoin_iconmesh"_h;
        request.kind = CMenuIconSwapComponent::kItemIcon;
        request.a = "im9010"_h;
        request.showWhenApplied = 1;
        request.hideUntilApplied = 1;
        icons->SetIcon(request);
    }
    item.SetNodeVisible("icon_rock"_h, false);
    const bool buyable = CanBuyNow(index);
    item.SetNodeVisible("mesh_deactive"_h, !buyable);
    // The row's own panel, drawn inactive when the goods cannot be bought now.
    const uint32_t itemId = static_cast<uint32_t>(goods->itemId);
    // One piece of equipment goods stands for them in the row and in the current goods' panels.
    VS_INVINFO_EQUIPMENT_P piece{};
    const bool equipment = IsShopEquipment(*record);
    if (equipment) {
        InitObtainedItemStatus(&piece.status, itemId);
        FillEquipStatusPanel(item, nullptr, &piece, nullptr, nullptr, buyable ? 0u : kEquipPanelGrayed);
    } else {
        FillShopItemPanel(item, *record, HeldCount(itemId), 0, !buyable);
    }
    // Drawing the row under the cursor also updates everything that follows the cursor: m_current,
    // the info panels, the party rows and the guide text. The piece made for the row is handed on,
    // so the panels show the same one.
    if (index == cursor) {
        m_current = cursor;
        FillCurrentGoodsPanels(*goods, equipment ? &piece : nullptr);
        UpdateGuideText(0);
    }
    return true;
}

// Some important items are counted in a global byte flag instead of the inventory. The range their
// number falls into, both ends included, picks the flag: 2245 lies between 2240 and 2255 and reads
// the second one. A number in none of the ranges, such as 2238, goes to HeldCount like an ordinary
// item.
uint32_t CMenuShopListView::GetShownHeldCount(uint32_t itemId) {
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* record = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (record != nullptr && record->kind == kItemImportant) {
        struct TreeCount {
            uint16_t first, last;
            uint32_t flag;
        };
        static constexpr TreeCount kTrees[3] = {{2220, 2235, "flg_itemcount_kihan"_h},
                                                {2240, 2255, "flg_itemcount_ouke"_h},
                                                {2260, 2275, "flg_itemcount_eichi"_h}};
        for (const TreeCount& tree : kTrees) {
            if (record->headWord2 >= tree.first && record->headWord2 <= tree.last) return GetGlobalByteFlag(&tree.flag);
        }
    }
    return HeldCount(itemId);
}

// Fills the side panels for the goods under the cursor. `piece` may be null, in which case a newly
// obtained piece is made here for equipment. The two info panels take turns: exactly one of them
// is asked to be shown at the end.
void CMenuShopListView::FillCurrentGoodsPanels(const ShopItemRecord& goods, const VS_INVINFO_EQUIPMENT_P* piece) {
    varo::CMenuObject* screen = GetOwnerScreen();
    const GDSItemConfig* items = ShopViewItems();
    const uint32_t itemId = static_cast<uint32_t>(goods.itemId);
    const ItemHeader* record = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (screen == nullptr || record == nullptr) return;
    // The party rows show again only for equipment, once filled for it.
    for (uint32_t r = 0; r < 6; ++r) {
        if (varo::CMenuLayerObject* row = screen->FindLayerInstance(kShopPartyRowLayer, r)) row->m_visible = 0;
    }
    if (varo::CMenuLayerObject* party = screen->FindLayerInstance(kShopPartyListLayer, 0)) party->m_visible = 0;
    varo::CMenuLayerObject* equipInfo = screen->FindLayerInstance(kShopInfoEquipLayer, 0);
    varo::CMenuLayerObject* itemInfo = screen->FindLayerInstance(kShopInfoItemLayer, 0);
    const bool equipment = IsShopEquipment(*record);
    char count[16];
    if (equipment) {
        // A piece of the goods as newly bought, and who of the party would wear it how.
        VS_INVINFO_EQUIPMENT_P fresh{};
        if (piece == nullptr) {
            InitObtainedItemStatus(&fresh.status, itemId);
            piece = &fresh;
        }
        // The prepared digits are passed on only if their quads exist; otherwise the panel gets
        // null and does without them.
        if (equipInfo != nullptr)
            FillEquipStatusPanel(*equipInfo, m_infoDigits.quadIds != nullptr ? &m_infoDigits : nullptr, piece, nullptr,
                                 nullptr, 0);
        FillPartyRows(itemId, &piece->status);
        std::snprintf(count, sizeof count, "%3u", HeldCount(itemId));
    } else {
        if (itemInfo != nullptr) FillShopItemPanel(*itemInfo, *record, HeldCount(itemId), record->category == 4 ? 1u : 0u, false);
        // Plain items go through GetShownHeldCount for the items counted in flags. Equipment takes
        // HeldCount directly and pads it to three places.
        std::snprintf(count, sizeof count, "%u", GetShownHeldCount(itemId));
    }
    ShowShopSideLayer(*screen, kShopInfoEquipLayer, equipment);
    ShowShopSideLayer(*screen, kShopInfoItemLayer, !equipment);
    if (varo::CMenuLayerObject* held = screen->FindLayerInstance(kShopItemNumLayer, 0)) SetMenuLayerText(*held, "_text_count"_h, count);
}

void CMenuShopListView::Update(float frameTime) {
    // The equip mode lasts while the equipment page runs (its sub-request waits or runs) or the
    // party panel is active; otherwise it ends here, and the page gives the shop its input back.
    if (m_equipPage != 0) {
        // The page's end is read from the state of the inner menu request. Once it neither waits
        // nor runs, the equip mode is dropped and the screen gets back the input that
        // "open_equip_menu" took away.
        const int32_t page = GetScnStateTrg().m_innerMenu.state;
        if (page != kRequestWaiting && page != kRequestRunning) {
            m_equipPage = 0;
            m_equipMode = 0;
            if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = 1;
        }
    } else if (m_equipMode != 0 && m_guideMode != 3) {
        m_equipMode = 0;
    }
    // A list layer still loading at the set-up is set up on once it is there.
    if (varo::CMenuLayerObject* list = m_owner != 0 ? GetListLayerObject() : nullptr;
        list != nullptr && list->m_listView == nullptr && !HasSetupFailed())
        Setup(m_owner, m_listLayer, m_listInstance);
    // Takes over the list's cursor each frame, so CheckBuy and the window answers work on the row
    // the player has selected.
    if (IsSetUp()) m_current = GetCursorIndex();
    varo::CMenuListView::Update(frameTime);
}

// ---- Sell list -----------------------------------------------------------------------------

bool CMenuShopSellListView::OnSetup(varo::CMenuLayerObject& list) {
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    // The header's tabs take the tab keys.
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->SetCtrlLayerEnable("shop_sell_listhead"_h, true);
    BindSellList();
    return true;
}

// Sets the inherited inventory view up for selling. The fields come first because RefillSellList
// already collects the items and calls the script with them. The cursor starts at the top.
void CMenuShopSellListView::BindSellList() {
    m_screen = kShopViewScreen;
    m_listName = "shop_sell_list"_h;
    m_listKind = InventoryListKind::kOther;
    m_selectMode = 0;
    m_newMarkMode = 0;
    m_hasTabLayer = 0;
    m_ready = 1;
    RefillSellList(true);
}

// A row is drawn when its content changed, or when the cursor has arrived on it since the last
// drawing, which m_lastDrawn remembers. A cursor resting on an unchanged row therefore costs
// nothing. An index without a record counts as done.
bool CMenuShopSellListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = IsSetUp() ? GetCursorIndex() : m_current;
    if (!changed && !(cursor != m_lastDrawn && index == cursor)) return false;
    const VS_INVINFO_MENU* record = index >= 0 ? m_items.At(static_cast<uint32_t>(index)) : nullptr;
    if (record == nullptr) return true;
    const bool current = index == cursor;
    const uint32_t itemId = GetRecordItemId(*record);
    const bool inactive = IsInactiveEntry(*record);
    varo::CMenuObject* screen = GetOwnerScreen();
    char text[16];
    // The sell price and its currency, for what can be sold at all.
    const auto showPrice = [&](bool shown) {
        if (shown) {
            FormatFixed(text, "%d", static_cast<int32_t>(std::min<int64_t>(
                                        SellPriceOf(CGDDInventoryStatus::ResolveUniqueItem(itemId)), INT32_MAX)));
            SetMenuLayerText(item, "_text_price"_h, text);
            char currency[kShopTextCapacity] = {};
            ShopWordText(currency, GetSystemText("sys_currency_gold"_h));
            SetMenuLayerText(item, "_text_money"_h, currency);
        }
        item.SetNodeVisible("_text_price"_h, shown);
        item.SetNodeVisible("_text_money"_h, shown);
    };
    if (IsInventoryEquipTab(m_tab)) {
        const CGDDInventoryStatus* inventory = m_items.GetInventory();
        const VS_INVINFO_EQUIPMENT_P* equipment =
            inventory != nullptr ? inventory->GetEquipmentRecordOfHandle(record->handle) : nullptr;
        // The row itself is filled only when it changed. A mere move of the cursor refreshes just
        // the side panels and the selection mark.
        if (changed) {
            item.SetNodeVisible("mesh_usefaceicon"_h, IsWornByParty(record->handle.value));
            FillEquipStatusPanel(item, nullptr, equipment, nullptr, nullptr, inactive ? kEquipPanelGrayed : 0u);
            item.SetNodeVisible("mesh_deactive"_h, inactive);
            // A worn or locked piece is drawn inactive but keeps its price, because it can be sold
            // once it is taken off or unlocked. An important one shows no price.
            showPrice(!IsImportantEntry(*record));
        }
        if (current && screen != nullptr) {
            if (varo::CMenuLayerObject* info = screen->FindLayerInstance(kShopInfoEquipLayer, 0); info != nullptr && equipment != nullptr)
                FillEquipStatusPanel(*info, m_equipPanelDigits.quadIds != nullptr ? &m_equipPanelDigits : nullptr, equipment,
                                     nullptr, nullptr, 0);
            ShowShopSideLayer(*screen, kShopInfoEquipLayer, true);
            ShowShopSideLayer(*screen, kShopInfoItemLayer, false);
            std::snprintf(text, sizeof text, "%3u", GetItemCountResolved(itemId, false, false, false));
            if (varo::CMenuLayerObject* held = screen->FindLayerInstance(kShopItemNumLayer, 0)) {
                SetMenuLayerText(*held, "_text_count"_h, text);
                held->m_visible = 1;
            }
            m_lastDrawn = index;
        }
        // ToggleSetSell refuses locked pieces, so a locked row is left without the mark's
        // handling.
        if (!IsLockedEntry(*record)) ShowSelectedMark(item, *record);
    } else {
        item.SetNodeVisible("mesh_deactive"_h, inactive);
        item.SetNodeVisible("mesh_tsubacoin_iconmesh"_h, false);
        item.SetNodeVisible("mesh_usefaceicon"_h, false);
        ITEM_PANEL_INFO panel;
        panel.entry = record;
        panel.descriptionMode = m_tab == 7 ? 1u : m_tab == 8 ? 2u : 0u;
        panel.required = -1;
        panel.iconFlag = 1;
        if (changed) {
            FillItemInfoPanel(item, panel, inactive);
            showPrice(!inactive);
        }
        if (current && screen != nullptr) {
            if (varo::CMenuLayerObject* info = screen->FindLayerInstance(kShopInfoItemLayer, 0)) FillItemInfoPanel(*info, panel, false);
            ShowShopSideLayer(*screen, kShopInfoItemLayer, true);
            ShowShopSideLayer(*screen, kShopInfoEquipLayer, false);
            std::snprintf(text, sizeof text, "%3u", static_cast<uint32_t>(record->count));
            if (varo::CMenuLayerObject* held = screen->FindLayerInstance(kShopItemNumLayer, 0)) {
                SetMenuLayerText(*held, "_text_count"_h, text);
                held->m_visible = 1;
            }
            m_lastDrawn = index;
        }
        ShowSelectedMark(item, *record);
    }
    if (current) m_current = cursor;
    return true;
}

// The selection mark and the face of the wearer share one node, "mesh_usefaceicon". That is why a
// worn piece must leave before the node is touched: the last line would hide its face, as the
// piece is not selected.
void CMenuShopSellListView::ShowSelectedMark(varo::CMenuLayerObject& item, const VS_INVINFO_MENU& record) {
    // A worn piece keeps its face icon.
    if (IsInventoryEquipTab(m_tab) && IsWornByParty(record.handle.value)) return;
    const bool selected = IsSelected(record.handle.value);
    if (selected) {
        if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item)) {
            ICON_SWAP_REQUEST request;
            request.node = "mesh_usefaceicon"_h;
            request.textureSlot = "tex_usefaceicon"_h;
            request.kind = CMenuIconSwapComponent::kGroupTexture;
            request.a = "common"_h;
            request.b = "common"_h;
            request.c = "cmn_ic04"_h;
            request.showWhenApplied = 1;
            icons->SetIcon(request);
        }
    }
    item.SetNodeVisible("mesh_usefaceicon"_h, selected);
}

// Collects the items of the tab and settles the cursor. With resetCursor it goes to the first row;
// without, it stays where it was unless the list became too short: cursor 9 in ten rows moves to 8
// when one row is gone, and to 0 when none are left.
void CMenuShopSellListView::RefillSellList(bool resetCursor) {
    BuildPartyEquipTable();
    const int32_t count = GetItemCount();
    if (resetCursor) {
        m_current = 0;
        if (IsSetUp()) ResetList();
    } else if (m_current >= count) {
        m_current = std::max(count - 1, 0);
        if (IsSetUp()) SetSelectIndex(m_current);
    }
    // The count is one past the last row, an index no row has. SetupItem therefore sees a moved
    // cursor and draws the current row and its side panels anew, even if the cursor stands where
    // it was.
    m_lastDrawn = count;
    const int32_t entries[1] = {count};
    CallScript("SetEnableSort", entries, 1);
}

// Notes which handles the party wears in the slots of the current tab, for IsWornByParty. The
// items are collected before the tab test, since RefillSellList needs the list on the other tabs
// too. Those tabs leave the table as it was, so it is to be read on tabs 1 to 6.
void CMenuShopSellListView::BuildPartyEquipTable() {
    CollectItems();
    if (m_tab < 1 || m_tab > 6) return;
    for (PARTY_EQUIP_ROW& row : m_party) row = PARTY_EQUIP_ROW{};
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    for (uint32_t slot = 0; slot < 6; ++slot) {
        const PARTY_CHARA_INFO_P& member = data->partyStatus.m_InfoPermanent.partyList.m_buffer[slot];
        // Empty places and the three guest types get no row, so what a guest wears does not count
        // as worn.
        if (member.charaHdl.value == 0 || member.partyType == kPartyCharaGuest1 || member.partyType == kPartyCharaGuest2 ||
            member.partyType == kPartyCharaGuest3)
            continue;
        const VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(member.charaHdl);
        if (status == nullptr) continue;
        PARTY_EQUIP_ROW& row = m_party[slot];
        row.chara = member.charaHdl.value;
        // Tabs 1 and 2 are the main and sub weapons with three slots per member. Each later tab
        // has a single slot, found at the tab number less one: tab 3 reads entry 2.
        if (m_tab == 1 || m_tab == 2) {
            const ItemHandle* weapons = m_tab == 1 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
            for (uint32_t k = 0; k < 3; ++k) row.worn[k] = weapons[k].value;
        } else {
            row.worn[0] = status->equip_hadle[m_tab - 1].value;
        }
    }
}

// Handle 0 stands for an empty slot and is refused first, as it would match any member with a free
// slot. The table covers the slots of the current tab, so the question makes sense for records of
// that tab.
bool CMenuShopSellListView::IsWornByParty(uint32_t handle) const {
    if (handle == 0) return false;
    for (const PARTY_EQUIP_ROW& row : m_party) {
        if (row.chara == 0) continue;
        for (uint32_t worn : row.worn)
            if (worn == handle) return true;
    }
    return false;
}

// Decides how a row is drawn. Tab 8 is inactive as a whole, equipment when it is important, worn
// or locked, and other items when their record marks them as not sellable. CheckSell tests the
// conditions one by one to give the matching message.
bool CMenuShopSellListView::IsInactiveEntry(const VS_INVINFO_MENU& record) const {
    if (m_tab == 8) return true;
    if (IsInventoryEquipTab(m_tab))
        return IsImportantEntry(record) || IsWornByParty(record.handle.value) || IsLockedEntry(record);
    return IsNotSellable(GetRecordItemId(record));
}

bool CMenuShopSellListView::IsNotSellable(uint32_t itemId) const {
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    // A unique piece's second flag names its epithet; only the other records carry the mark.
    return item != nullptr && item->kind != kItemUnique && item->flag2 != 0;
}

// An unknown item and a negative value both give 0. The result has 64 bits so that callers can
// multiply it by a count without overflow.
int64_t CMenuShopSellListView::SellPriceOf(uint32_t itemId) {
    const GDSItemConfig* items = ShopViewItems();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    return item != nullptr ? std::max<int64_t>(item->saleValue, 0) : 0;
}

void CMenuShopSellListView::Refuse(uint32_t text) {
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, 0, text, nullptr, 0, nullptr, this, 0, 0, 0);
    PlayShopSound("sy0003"_h);
}

// Only two commands are handled here. The rest, and these two as well when the shop's screen is
// not there, go to the inherited inventory view.
bool CMenuShopSellListView::OnListEvent(uint32_t command, int32_t value) {
    if (FindShopScreen(kShopViewScreen) == nullptr || (command != "sell_item"_h && command != "select_set_sell"_h))
        return CMenuInventoryEquipView::OnListEvent(command, value);
    if (command == "sell_item"_h) CheckSell();
    else ToggleSetSell();
    return true;
}

// Opens the question for a sale, or refuses with the reason. Pieces marked for a set sale take
// precedence: while there are some, the command sells the set and the row under the cursor plays
// no part. As in the buy list, nothing changes hands before the window has answered.
void CMenuShopSellListView::CheckSell() {
    if (m_selectionCount > 0) {
        const int64_t total = GetSelectionTotal();
        const uint32_t args[2] = {0, static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX))};
        OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, 20, "sysmes_shop_set_sell_check"_h, args, 2,
                       OnSetSellWindow, this, 0, 0, 0);
        m_setSellPending = 1;
        PlayShopSound("sy0001"_h);
        return;
    }
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (record == nullptr) return;
    const uint32_t itemId = GetRecordItemId(*record);
    if (m_tab == 8 || IsImportantEntry(*record)) return Refuse("sysmes_shop_cant_sell_important"_h);
    if (IsNotSellable(itemId)) return Refuse("sysmes_shop_cant_sell"_h);
    if (m_tab >= 1 && m_tab <= 6) {
        if (IsLockedEntry(*record)) return Refuse("sysmes_shop_cant_sell_rock"_h);
        if (IsWornByParty(record->handle.value)) return Refuse("sysmes_shop_cant_sell_equip"_h);
        // A yes/no window returns no count, so the single piece is noted now. OnSellEquipAnswer
        // clears it again on a no.
        m_sellCount = 1;
        const uint32_t priced = CGDDInventoryStatus::ResolveUniqueItem(itemId);
        // For equipment the window gets the handle of the piece and not its item id, because two
        // pieces of the same item can differ.
        const uint32_t args[3] = {record->handle.value, static_cast<uint32_t>(SellPriceOf(priced)), "sys_currency_gold"_h};
        OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, 20, "sysmes_shop_sell_check"_h, args, 3,
                       OnSellEquipWindow, this, 0, 0, 0);
        PlayShopSound("sy0001"_h);
        return;
    }
    if (record->count == 0) return Refuse("sysmes_shop_cant_sell_num_zero"_h);
    const uint32_t args[2] = {itemId, 1};
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kNumber, 102, "sysmes_shop_sell_num_select"_h, args, 2,
                   OnSellCountWindow, this, std::min<uint32_t>(record->count, kShopBuyMaximum), "sysmes_shop_total"_h, 1);
    const int32_t mode[1] = {2};
    CallScript("ChangeCtrlGuideView", mode, 1);
    PlayShopSound("sy0001"_h);
}

// The guide view is restored before the tests, so a cancelled window restores it too. The record
// is looked up anew and the count held to what it has now.
void CMenuShopSellListView::OnSellCount(int32_t count) {
    const int32_t mode[1] = {0};
    CallScript("ChangeCtrlGuideView", mode, 1);
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (count < 1 || record == nullptr) return;
    m_sellCount = std::min<uint32_t>(static_cast<uint32_t>(count), record->count);
    CheckMoneyThenSell();
}

void CMenuShopSellListView::OnSellEquipAnswer(int32_t result) {
    if (result == 0) CheckMoneyThenSell();
    else m_sellCount = 0;
}

int64_t CMenuShopSellListView::GetSaleValue() const {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    return record != nullptr ? int64_t{m_sellCount} * SellPriceOf(GetRecordItemId(*record)) : 0;
}

// Sells at once if the money stays within the limit, a sum exactly at the limit included. Beyond
// it the player is asked first. m_sellCount stays set during the question, because the answer
// needs it.
void CMenuShopSellListView::CheckMoneyThenSell() {
    if (GetSaleValue() + GetMoney() <= kShopMoneyMax) {
        SellCurrent();
        return;
    }
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, 0, "sysmes_shop_sell_money_over_check"_h, nullptr, 0,
                   OnMoneyWarningWindow, this, 0, 0, 0);
    m_moneyWarningPending = 1;
    PlayShopSound("sy0003"_h);
}

// One warning serves both kinds of sale, and m_sellCount tells them apart: above 0 it was the
// current row, at 0 the marked set. A no clears the count, so it cannot leak into a later sale.
void CMenuShopSellListView::OnMoneyWarningAnswer(int32_t result) {
    m_moneyWarningPending = 0;
    if (result != 0) {
        m_sellCount = 0;
        return;
    }
    if (m_sellCount > 0) SellCurrent();
    else SellSelected();
}

void CMenuShopSellListView::OnSetSellAnswer(int32_t result) {
    m_setSellPending = 0;
    if (result != 0 || m_selectionCount == 0) return;
    // Must be 0 before the money warning opens, or a yes there would sell the current row instead
    // of the set.
    m_sellCount = 0;
    if (GetSelectionTotal() + GetMoney() <= kShopMoneyMax) {
        SellSelected();
        return;
    }
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, 0, "sysmes_shop_sell_money_over_check"_h, nullptr, 0,
                   OnMoneyWarningWindow, this, 0, 0, 0);
    m_moneyWarningPending = 1;
    PlayShopSound("sy0003"_h);
}

// Sells m_sellCount pieces of the current row. Value, id, handle and whether the whole stack goes
// are read before the deletion, as the record describes the state before it. The money is paid
// only after the deletion has succeeded; if it fails, the sale ends without a trace.
void CMenuShopSellListView::SellCurrent() {
    VS_INVINFO_MENU* record = m_current >= 0 ? m_items.At(static_cast<uint32_t>(m_current)) : nullptr;
    if (record == nullptr || m_sellCount == 0) return;
    const int64_t value = GetSaleValue();
    const uint32_t itemId = GetRecordItemId(*record);
    const uint32_t handle = record->handle.value;
    const bool whole = m_sellCount >= record->count;
    if (!DeleteItemByHandle(record->handle, m_sellCount)) {
        m_sellCount = 0;
        return;
    }
    const bool equip = m_tab >= 1 && m_tab <= 6;
    const uint32_t args[2] = {itemId, equip ? 0u : m_sellCount};
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, equip ? 119u : 102u, "sysmes_shop_sell_notice"_h, args, 2,
                   nullptr, this, 0, 0, 0);
    PlayShopSound("sy0047"_h);
    char name[kShopTextCapacity];
    ShopItemName(name, itemId);
    TraceRoad("shop buys back %s x%u for %lld", name, m_sellCount, static_cast<long long>(value));
    AddMoney(static_cast<int32_t>(std::min<int64_t>(value, kShopMoneyMax)));
    ShowMoneyText(GetMoney());
    // A stack sold to the last piece has to leave the marked set, or its handle would point at
    // nothing. Selling 3 of 5 leaves the mark in place. This comes before the refill so that the
    // rows are drawn with the right marks.
    if (whole && IsSelected(handle)) ToggleSelection(handle);
    m_sellCount = 0;
    RefillSellList(false);
    if (IsSetUp()) RefreshSelect(false);
}

// Free places in the selection hold 0, so handle 0 must be refused before the search or it would
// count as selected.
bool CMenuShopSellListView::IsSelected(uint32_t handle) const {
    return handle != 0 && std::find(std::begin(m_selection), std::end(m_selection), handle) != std::end(m_selection);
}

// Unmarks a marked handle, or puts a new one into the first free place. Removing leaves a gap
// instead of moving the others: A, B, C without B is A, 0, C, and D then fills the gap. The search
// comes before the capacity test, so a full selection can still be reduced. False means that
// nothing changed.
bool CMenuShopSellListView::ToggleSelection(uint32_t handle) {
    if (handle == 0) return false;
    for (uint32_t& slot : m_selection) {
        if (slot == handle) {
            slot = 0;
            --m_selectionCount;
            return true;
        }
    }
    if (m_selectionCount >= kSetSellCapacity) {
        const uint32_t args[1] = {kSetSellCapacity};
        OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, 108, "sysmes_shop_set_sell_over_select"_h, args, 1,
                       nullptr, this, 0, 0, 0);
        PlayShopSound("sy0003"_h);
        return false;
    }
    for (uint32_t& slot : m_selection) {
        if (slot == 0) {
            slot = handle;
            ++m_selectionCount;
            break;
        }
    }
    return true;
}

void CMenuShopSellListView::ToggleSetSell() {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (record == nullptr) return;
    if (m_tab == 8 || IsImportantEntry(*record)) return Refuse("sysmes_shop_cant_sell_important"_h);
    if (m_tab >= 1 && m_tab <= 6) {
        if (IsLockedEntry(*record)) return Refuse("sysmes_shop_cant_sell_rock"_h);
        if (IsWornByParty(record->handle.value)) return Refuse("sysmes_shop_cant_sell_equip"_h);
    }
    ToggleSelection(record->handle.value);
    PlayShopSound("sy0056"_h);
    // The list is refilled with the cursor kept, and the refill resets m_lastDrawn, so the current
    // row is drawn again and shows its new mark.
    RefillSellList(false);
}

// The handles are looked up in the inventory and not in the list shown, so pieces marked on
// another tab count as well. A consumable counts with its whole stock, anything else as one piece:
// 12 at 30 and one piece at 500 make 860. Handles whose entry is gone are skipped.
int64_t CMenuShopSellListView::GetSelectionTotal() const {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    const GDSItemConfig* items = ShopViewItems();
    if (inventory == nullptr || items == nullptr) return 0;
    int64_t total = 0;
    for (uint32_t value : m_selection) {
        const ItemHandle handle{value};
        const CIGDDInventory* entry = value != 0 ? inventory->FindEntry(handle) : nullptr;
        if (entry == nullptr || !entry->IsValid() || entry->GetHandle() != handle) continue;
        const ItemHeader* item = items->FindItem(entry->GetItemId());
        if (item == nullptr) continue;
        const int64_t pieces = item->kind == kItemConsume ? int64_t{entry->GetStock()} : 1;
        total += std::max<int64_t>(item->saleValue, 0) * pieces;
    }
    return total;
}

// Follows the same rules as GetSelectionTotal but adds a price only when its deletion succeeded,
// so the player is paid for what really left the inventory. The stock is read before the deletion.
void CMenuShopSellListView::SellSelected() {
    CGDDInventoryStatus* inventory = m_items.GetInventory();
    const GDSItemConfig* items = ShopViewItems();
    if (inventory == nullptr || items == nullptr) return;
    int64_t total = 0;
    for (uint32_t value : m_selection) {
        const ItemHandle handle{value};
        const CIGDDInventory* entry = value != 0 ? inventory->FindEntry(handle) : nullptr;
        if (entry == nullptr || !entry->IsValid() || entry->GetHandle() != handle) continue;
        const ItemHeader* item = items->FindItem(entry->GetItemId());
        if (item == nullptr) continue;
        const uint32_t pieces = item->kind == kItemConsume ? entry->GetStock() : 1u;
        const int64_t price = std::max<int64_t>(item->saleValue, 0);
        if (DeleteItemByHandle(handle, pieces)) total += price * pieces;
    }
    // The sum is paid in one call and cut to the money limit while it still has 64 bits, so the
    // narrowing cannot turn it negative.
    AddMoney(static_cast<int32_t>(std::min<int64_t>(total, kShopMoneyMax)));
    ShowMoneyText(GetMoney());
    OpenShopWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, 0, "sysmes_shop_set_sell_notice"_h, nullptr, 0, nullptr,
                   this, 0, 0, 0);
    PlayShopSound("sy0047"_h);
    // The whole selection is cleared, including handles that were skipped or could not be deleted.
    // The places and the counter must be reset together, since ToggleSelection relies on both.
    for (uint32_t& slot : m_selection) slot = 0;
    m_selectionCount = 0;
    RefillSellList(false);
    if (IsSetUp()) RefreshSelect(false);
}

void CMenuShopSellListView::Update(float frameTime) {
    RetrySetup();
    if (IsSetUp()) m_current = GetCursorIndex();
    varo::CMenuListView::Update(frameTime);
}

// Changes the tab and starts at its first row. An index outside the tabs is refused and leaves
// everything as it was. The marked set is kept, so a set can be gathered across several tabs.
bool CMenuShopSellListView::SelectTab(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= kInventoryTabCount) return false;
    m_tab = static_cast<uint32_t>(index);
    RefillSellList(true);
    return true;
}

// ---- The shop screen ----------------------------------------------------------------------

namespace shop_views_detail {

// The reception screen's "shop_title" text (of its layer of that name); null empties it.
void ShowShopTitle(const char* text) {
    CLuaMenuObject* reception = FindShopScreen(kShopViewReception);
    varo::CMenuLayerObject* layer = reception != nullptr ? reception->FindLayerInstance("shop_title"_h, 0) : nullptr;
    if (layer != nullptr) SetMenuLayerText(*layer, "shop_title"_h, text != nullptr ? text : "");
}

}  // namespace shop_views_detail

CMenuShop::CMenuShop() = default;
CMenuShop::~CMenuShop() = default;

// Detaches the views that are still open while the screen exists, and only then ends the base
// object. The flags are cleared so that a later Step or OnCloseLayer does not use a detached view.
void CMenuShop::Term() {
    ShowShopTitle(nullptr);
    if (m_buyView != nullptr && m_buyOpen != 0) m_buyView->Detach();
    if (m_sellView != nullptr && m_sellOpen != 0) m_sellView->Detach();
    m_buyOpen = 0;
    m_sellOpen = 0;
    CLuaMenuObject::Term();
}

void CMenuShop::Step() {
    CLuaMenuObject::Step();
    // The windows are stepped before the views, so a change made by an answer that arrives here is
    // already seen by the view's update in the same frame.
    StepInventoryViewWindows();
    const float dt = varo::GetFrameTime();
    if (m_buyView != nullptr && m_buyOpen != 0) m_buyView->Update(dt);
    if (m_sellView != nullptr && m_sellOpen != 0) m_sellView->Update(dt);
}

// Connects a list layer with its view when the layer opens. A view is created at the first opening
// and kept when the layer closes, so settings such as the compare mode survive. Copies other than
// 0 are ignored. The data is bound before the set-up event is sent, so the list has its rows by
// then.
void CMenuShop::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    if (instance != 0) return;
    if (layerHash == "shop_buy_list"_h) {
        ShowShopTitle(GetSystemTextString("shop_board_buy"_h));
        if (m_buyView == nullptr) m_buyView = std::make_unique<CMenuShopListView>();
        m_buyOpen = 1;
        m_buyView->BindList();
        m_buyView->OnEvent(varo::CMenuListView::kEventSetupDone, m_menuId, layerHash, instance);
    } else if (layerHash == "shop_sell_list"_h) {
        ShowShopTitle(GetSystemTextString("shop_board_sell"_h));
        if (m_sellView == nullptr) m_sellView = std::make_unique<CMenuShopSellListView>();
        m_sellOpen = 1;
        m_sellView->BindSellList();
        m_sellView->OnEvent(varo::CMenuListView::kEventSetupDone, m_menuId, layerHash, instance);
    } else if (layerHash == "shop_desc_item"_h) {
        if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, 0))
            layer->SetTexture("mc00_03.q7tx"_h, "mc_bg04"_h, "mc_bg03"_h, 0, false);
    }
}

// An open flag implies that its view exists, because OnOpenLayer creates the view before it sets
// the flag; that is why the pointer is not tested. Clearing the flag stops the updates from Step,
// while the view object stays for the next opening.
void CMenuShop::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnCloseLayer(layerHash, instance);
    if (instance != 0) return;
    if (layerHash == "shop_buy_list"_h && m_buyOpen != 0) {
        m_buyView->Detach();
        m_buyOpen = 0;
    } else if (layerHash == "shop_sell_list"_h && m_sellOpen != 0) {
        m_sellView->Detach();
        m_sellOpen = 0;
    }
}

}  // namespace vesk
