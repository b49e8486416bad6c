// The quest panel and the purpose text's breaks at its markers (see quest_panel.h).
#include "game/menu/town/quest_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/data/game_data_slots.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/main/item_notes.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_item_name.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/town/quest_info_display.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/quest_texts.h"
#include "game/save/items/inventory_status.h"
#include "game/save/quest_status.h"

namespace vesk {

namespace quest_panel_detail {

constexpr char kBreakMarker[] = "<oc>";
// The terminator is not counted, which leaves 4: the distance from a marker's start to the text
// after it.
constexpr uint32_t kBreakMarkerLength = sizeof kBreakMarker - 1;

// Null is copied as an empty text and a capacity of 0 writes nothing at all. For any other
// capacity the result is terminated, however long the text is.
void CopyCut(char* out, const char* text, uint32_t capacity) {
    if (capacity == 0) return;
    std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

using varo::operator""_h;

constexpr uint32_t kQuestPanelTextCapacity = 256;
constexpr uint32_t kQuestPurposeCapacity = 255;

void QuestPanelSystemText(const MenuPanelParts& parts, uint32_t group, uint32_t id, uint32_t n = 0) {
    parts.Text(group, GetSystemTextString(id), n);
}

// A word written through its grammar (empty without the word).
void QuestPanelWord(const MenuPanelParts& parts, uint32_t group, WordEntry word, uint32_t n = 0) {
    char text[kQuestPanelTextCapacity] = {};
    // A failed format may leave part of a word in the buffer, so it is emptied. The node is
    // written in each case, which replaces the word of the quest shown before.
    if (word != nullptr && !varo::FormatNameByGrammar(text, sizeof text, word, nullptr)) text[0] = '\0';
    text[sizeof text - 1] = '\0';
    parts.Text(group, text, n);
}

// A text of the screen's own text table; null while the screen or its texts are not there.
const char* QuestPanelMenuText(uint32_t menuId, uint32_t textId) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    return controller != nullptr && varo::GetMenuObject(menuId) != nullptr ? controller->GetMenuText(menuId, textId, 0)
                                                                            : nullptr;
}

// A texture of the shared "common" pack into the material the group names.
void QuestPanelCommonTexture(const MenuPanelParts& parts, CMenuIconSwapComponent* icons, uint32_t materialGroup,
                             uint32_t texture) {
    ICON_SWAP_REQUEST request;
    request.textureSlot = parts.Name(materialGroup);
    // A name of 0 means the layer's naming table has no such material; nothing is requested then
    // and the material keeps its texture.
    if (icons == nullptr || request.textureSlot == 0) return;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.a = "common"_h;
    request.b = "common"_h;
    request.c = texture;
    icons->SetIcon(request);
}

// The icon an item shows: a unique piece shows its base equipment's.
uint32_t QuestPanelIconItem(uint32_t itemId) {
    // The lookup answers for kind 40 items. A record without a base item falls back to the item's
    // own id, so the caller does not get 0 for a real item.
    const ItemUniqueRecord* unique = GetKind40ItemRecord(itemId);
    return unique != nullptr && unique->baseItemId != 0 ? unique->baseItemId : itemId;
}

// The client's name: a request's is the desk's; an ordinary quest's the client id's word among
// the people's names, else the characters'.
WordEntry QuestPanelClientWord(const QUEST_PANEL_INFO& info, bool request) {
    const uint32_t id = request ? "name_ns00320"_h : info.clientId;
    // No id gives no word, and QuestPanelWord then writes the client line empty.
    if (id == 0) return nullptr;
    const WordEntry npc = GetNpcWord(id);
    return npc != nullptr ? npc : GetCharaWord(id);
}

// The item the detail page is about and whether it is still sought (1) or found (2); 0: none.
uint32_t QuestPanelPurposeItem(const QUEST_PANEL_INFO& info, bool request, uint32_t& itemId) {
    // For a request `itemId` is set whatever its state, so the returned state decides whether it
    // may be used. For a quest it stays 0 unless a progress record matches.
    itemId = 0;
    if (request) {
        itemId = info.requestedItemId;
        // Request states 1 and 2 both count as still sought, 3 as found; any other state shows no
        // purpose item.
        return info.requestState == 1 || info.requestState == 2 ? 1u : info.requestState == 3 ? 2u : 0u;
    }
    const auto* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const QuestDataRecord* quest = quests != nullptr ? quests->FindQuestRecord(info.questId) : nullptr;
    const QuestPhaseRecord* purpose = quest != nullptr ? quests->FindPurpose(quest, info.step) : nullptr;
    if (purpose == nullptr) return 0;
    // The phase's progress records lie in one run of the table: first 40 with count 3 reads 40, 41
    // and 42. The first record of kind 1 or 3 decides and later ones are not looked at; kind 3
    // answers sought (1), kind 1 found (2).
    for (uint32_t i = 0; i < purpose->progressCount; ++i) {
        const QuestProgressRecord* p = quests->m_progress.At(static_cast<int32_t>(uint32_t{purpose->firstProgress} + i));
        if (p == nullptr || (p->kind != 1 && p->kind != 3)) continue;
        itemId = p->id;
        return p->kind == 3 ? 1u : 2u;
    }
    return 0;
}

// The purpose line of the quest as its kind builds it, cut at its box by the break markers.
void QuestPanelPurpose(const MenuPanelParts& parts, const QUEST_PANEL_INFO& info, bool request) {
    parts.Text("text_purpose"_h, " ");
    // The mode has to be chosen before the text is built. The field info window sets 1 for its own
    // lines, so the panel cannot count on finding 0 here.
    SetQuestTextHighlightMode(0);
    char text[kQuestLineCapacity] = {};
    if (request) {
        BuildZaduzoravPurposeText(text, info.questId, nullptr, 0, 0);
    } else if (info.type == kQuestPanelDatabase) {
        // A database quest's line was already chosen by BuildQuestPanelInfo and just has its
        // highlight tags converted; the other kinds are built anew from the quest's id.
        ConvertHighlightTags(text, info.purpose);
    } else {
        const auto* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        const QuestDataRecord* quest = quests != nullptr && info.questId != 0 ? quests->FindQuestRecord(info.questId) : nullptr;
        // Steps 0 and 1 are shown as phase 2, so a quest not yet under way, or one read without
        // the quest status, asks for the text of phase 2. Step 5 stays 5.
        if (quest == nullptr || !BuildQuestProgressText(text, quest, std::max<uint32_t>(info.step, 2))) text[0] = '\0';
    }
    const uint32_t node = parts.Name("text_purpose"_h);
    char wrapped[kQuestPurposeCapacity] = {};
    // The text part supplies both the box width and the measuring. If the node has no name or no
    // part, null is passed and the text is copied without breaks.
    WrapTextAtBreakMarkers(wrapped, text, sizeof wrapped,
                           node != 0 ? varo::FindMenuLayerTextPart(parts.layer, node) : nullptr);
    parts.Text("text_purpose"_h, wrapped);
}

// One reward item's name and count in the item's font, and its icon.
void QuestPanelRewardItem(const MenuPanelParts& parts, CMenuIconSwapComponent* icons,
                          const QUEST_PANEL_REWARD_ITEM& item, uint32_t n) {
    const ItemHeader* record = item.itemId != 0 ? GetItemRecord(item.itemId) : nullptr;
    char name[kQuestPanelTextCapacity] = {};
    uint32_t font = "rare01_01_font"_h;
    // Rarity belongs to an item's status, not to its id, so for kind 40 a fresh status is made as
    // if the item had just been obtained, and its rarity picks the font. Other items keep the
    // default font set above.
    if (record != nullptr && record->kind == 40) {
        ITEM_STATUS fresh{};
        InitObtainedItemStatus(&fresh, item.itemId);
        font = GetRarityFont(fresh.rarity, false);
        if (!FormatItemNameText(name, sizeof name, "<ITEM>", 0, "ITEM", item.itemId, 0, nullptr, nullptr, 1)) name[0] = '\0';
    } else if (record != nullptr && record->nameText != nullptr &&
               !varo::FormatNameByGrammar(name, sizeof name, record->nameText, nullptr)) {
        name[0] = '\0';
    }
    name[sizeof name - 1] = '\0';
    parts.Text("item_name"_h, name, n);
    // Name and count are written even when the item has no record; the name is then empty and the
    // icon below is left out.
    parts.Number("item_count"_h, item.count, n);
    const uint32_t nameNode = parts.Name("item_name"_h, n);
    const uint32_t countNode = parts.Name("item_count"_h, n);
    for (uint32_t node : {nameNode, countNode}) {
        // The font is set through the layer first; when that is refused it is set on the text part
        // directly, if there is one.
        if (node == 0 || varo::SetMenuLayerTextFont(parts.layer, node, font)) continue;
        if (varo::CMenuText* part = varo::FindMenuLayerTextPart(parts.layer, node)) part->SetFontId(font);
    }
    // FillQuestInfoPanel has hidden this mesh beforehand, so it appears only once the icon request
    // was taken. A refused request leaves the slot without an icon.
    if (record != nullptr &&
        parts.Icon(icons, "item_meshname"_h, "item_icontex"_h, CMenuIconSwapComponent::kItemIcon,
                   QuestPanelIconItem(item.itemId), 0, 0, n)) {
        parts.Node("item_meshname"_h, true, n);
    }
}

}  // namespace quest_panel_detail

// `out` is not reset here: fields without data keep what they held, so callers should pass a fresh
// one, as BuildQuestInfo does. The quest record is read first; if the id also names a request, the
// second half then overwrites type, name and reward.
void BuildQuestPanelInfo(uint32_t questId, QUEST_PANEL_INFO& out, const VS_QUEST_ZADUZORAV_INFO* request) {
    const auto* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const auto* orders = LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    CGDDQuestStatus* status = GetQuestStatus();
    // An order's own id wins over `questId` for the request lookup, while the quest record is
    // still sought by `questId`.
    const uint32_t requestId = request != nullptr && request->orderId.value != 0 ? request->orderId.value : questId;
    const QuestDataRecord* quest = quests != nullptr && questId != 0 ? quests->FindQuestRecord(questId) : nullptr;
    const ZaduzoravOrderRecord* order = orders != nullptr && requestId != 0 ? orders->FindZaduzoravQuestRecord(requestId) : nullptr;
    out.questId = questId;
    if (quest != nullptr) {
        const uint8_t step = status != nullptr ? status->GetQuestPhase(quest->kind, quest->number) : 0;
        const QuestPhaseRecord* purpose = quests->FindPurpose(quest, step);
        const QuestRewardRecord* reward = quests->m_rewards.At(quest->rewardIndex);
        // Without its purpose or reward record a quest counts as having no data: nothing but the
        // id has been set, and the request half is skipped as well.
        if (purpose == nullptr || reward == nullptr) return;
        out.type = static_cast<uint32_t>(quest->kind);
        out.number = quest->value3;
        out.valueA = quest->position;
        out.step = step;
        out.recommendedLevel = quest->value2;
        out.valueB = quest->scoutValue;
        out.valueC = quest->flag;
        out.clientId = static_cast<uint32_t>(quest->value10);
        out.name = quest->nameTextId != 0 ? GetQuestTitleText(quest->nameTextId) : nullptr;
        out.description = quest->secondTextId != 0 ? TextOf(GetQuestPurposeText(quest->secondTextId)) : nullptr;
        if (purpose->textId != 0) out.purpose = TextOf(GetQuestPurposeText(purpose->textId));
        // Runs after the phase's own text was tried, so a database quest gets its special line
        // only when that text is missing.
        if (out.purpose == nullptr && quest->kind == kQuestPanelDatabase) out.purpose = GetDatabasePurposeText(quest, step);
        out.exp = static_cast<uint32_t>(reward->amount);
        out.money = static_cast<uint32_t>(reward->money);
        out.kingdomCurrency = static_cast<uint32_t>(reward->kingdomCurrency);
        out.rewardId = static_cast<uint32_t>(reward->grantedId);
        // This is the table's count and may be larger than the array. The copy below and the loop
        // in FillQuestInfoPanel each test kQuestPanelRewardItems as well, and both tests are
        // needed.
        out.itemCount = reward->itemCount;
        for (uint32_t i = 0; i < reward->itemCount && i < kQuestPanelRewardItems; ++i) {
            const QuestRewardItemRecord* item = quests->m_rewardItems.At(static_cast<int32_t>(uint32_t{reward->firstItem} + i));
            // A missing item record leaves a gap: the count is not lowered and the later items
            // keep their slots.
            if (item == nullptr) continue;
            out.items[i] = {item->itemId, static_cast<uint16_t>(item->count)};
        }
    }
    if (order != nullptr) {
        out.type = kQuestPanelRequest;
        out.name = GetZaduzoravRequestTitle(order->textId);
        const VS_QUEST_ZADUZORAV_INFO* entry = request;
        // Data handed in by the caller is used as it is. Otherwise an accepted request goes before
        // one on the board, since the accepted entry carries the player's progress. With no entry
        // at all the requested item and state are left untouched.
        if (entry == nullptr && status != nullptr) {
            entry = status->FindAcceptedZaduzoravQuest(requestId);
            if (entry == nullptr) entry = status->FindBoardZaduzoravQuest(requestId);
        }
        if (entry != nullptr) {
            out.requestedItemId = entry->info.target_id_crc.value;
            out.requestValue1 = entry->info.need_num;
            out.requestValue2 = entry->info.count;
            out.requestState = entry->phase;
        }
        ZADUZORAV_REWARD reward;
        if (status != nullptr) status->CalcZaduzoravReward(requestId, reward, false);
        out.exp = static_cast<uint32_t>(reward.exp);
        out.money = reward.money;
        // Zero makes FillQuestInfoPanel show the money line in gold.
        out.kingdomCurrency = 0;
        out.rewardId = 0;
        uint32_t items = 0;
        while (items < 2 && reward.itemIds[items] != 0) ++items;
        out.itemCount = items + 1;
        // The points take slot 0 as an item of their own, which is why the count is one more than
        // the real items. Counts are 16 bits wide: 70000 points are listed as 65535, where a plain
        // cast would wrap to 4464.
        out.items[0] = {varo::CalcNameHash("im9010"), static_cast<uint16_t>(std::min<uint32_t>(reward.points, 0xFFFF))};
        for (uint32_t i = 0; i < items; ++i) out.items[i + 1] = {reward.itemIds[i], reward.itemCounts[i]};
    }
}

// Nothing is written unless the layer, a fillable model and the naming table are all there. Each
// part is then set or cleared for the current quest and page, because the same layer is filled
// again when either changes. Page 0 is the overview with the rewards; any other page is the detail
// page with the purpose item and its hints.
void FillQuestInfoPanel(uint32_t menuId, uint32_t layerHash, const QUEST_PANEL_INFO& info, uint32_t page) {
    using namespace quest_panel_detail;
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerHash, 0) : nullptr;
    const varo::CMenuNamingSetting* naming = layer != nullptr ? varo::FindLayerNamingSetting(*layer) : nullptr;
    if (layer == nullptr || !HasFillablePanelModel(*layer) || naming == nullptr) return;
    const MenuPanelParts parts{*layer, naming};
    CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(*layer);
    const bool request = info.type == kQuestPanelRequest || info.type == kQuestPanelRequestAccepted;
    const bool database = info.type == kQuestPanelDatabase;
    const bool detail = page != 0;
    uint32_t purposeItem = 0;
    // On the overview page the state stays 0, so the icon and hint steps below need no page test
    // of their own to leave the item out.
    const uint32_t purposeState = detail ? QuestPanelPurposeItem(info, request, purposeItem) : 0;

    parts.Text("text_qstname"_h, info.name);
    if (!request) {
        char number[24];
        // A database number packs two parts: 1203 becomes "12-3", the second part without padding.
        // Other quests get at least three digits, so 7 becomes "007".
        if (database) std::snprintf(number, sizeof number, "%d-%d", info.number / 100, info.number % 100);
        else std::snprintf(number, sizeof number, "%03d", info.number);
        parts.Text("text_qstno"_h, number);
        QuestPanelSystemText(parts, "text_head_recommend_lv"_h, "sysmes_quest_recommend_lv"_h);
        QuestPanelSystemText(parts, "text_head_lv"_h, "sysmes_quest_lv"_h);
        parts.Number("text_lv"_h, info.recommendedLevel);
    }
    // Set on both paths, so the level heads hidden for a request come back when the layer next
    // shows a quest.
    parts.TextVisible("text_head_recommend_lv"_h, !request);
    parts.TextVisible("text_head_lv"_h, !request);
    if (database) {
        parts.Text("text_head_client"_h, "");
        parts.Text("text_client"_h, "");
    } else {
        QuestPanelSystemText(parts, "text_head_client"_h, "sysmes_quest_client"_h);
        QuestPanelWord(parts, "text_client"_h, QuestPanelClientWord(info, request));
    }
    parts.Text("text_descript"_h, info.description);

    // The reward header: the page's, in the detail page by how far the purpose item is.
    if (!detail) {
        QuestPanelSystemText(parts, "text_head_rw"_h, "sysmes_quest_reward"_h);
    } else if (purposeState == 1) {
        QuestPanelSystemText(parts, "text_head_rw"_h, "sysmes_inventory_info_06"_h);
    } else if (purposeState == 2) {
        if (const char* found = QuestPanelMenuText("main_menu"_h, "database_masyoki_map"_h)) parts.Text("text_head_rw"_h, found);
    } else {
        QuestPanelSystemText(parts, "text_head_rw"_h, "sysmes_inventory_info_07"_h);
    }

    // Which page's parts are drawn.
    parts.Node("bone_page"_h, !detail, 0);
    parts.Node("bone_page"_h, detail, 1);
    for (uint32_t group : {"text_exp"_h, "text_exp_font"_h, "text_money"_h, "text_head_money"_h})
        parts.TextVisible(group, !detail);
    for (uint32_t n = 0; n < 4; ++n) parts.TextVisible("text_hint"_h, detail, n);

    // Experience and money; a database quest does not tell its reward.
    const char* unknownReward = database ? QuestPanelMenuText(menuId, "database_masyoki_reward_unknown"_h) : nullptr;
    if (unknownReward != nullptr) parts.Text("text_exp"_h, unknownReward);
    else parts.Number("text_exp"_h, info.exp);
    QuestPanelSystemText(parts, "text_exp_font"_h, "sysmes_quest_exp_unit"_h);
    QuestPanelCommonTexture(parts, icons, "tex_exp"_h, "para_ic30"_h);
    // One line serves both currencies. A reward of 50 kingdom currency and 300 money shows 50 with
    // the kingdom word and icon, and the 300 is not shown.
    const bool kingdom = info.kingdomCurrency != 0;
    if (unknownReward != nullptr) parts.Text("text_money"_h, unknownReward);
    else parts.Number("text_money"_h, kingdom ? info.kingdomCurrency : info.money);
    QuestPanelWord(parts, "text_head_money"_h, GetSystemText(kingdom ? "sys_currency_kg"_h : "sys_currency_gold"_h));
    QuestPanelCommonTexture(parts, icons, "tex_money"_h, kingdom ? "cmn_ic02"_h : "cmn_ic01"_h);

    // The purpose item's icon, shown once it arrives, only while it is sought.
    const bool sought = detail && purposeState == 1;
    parts.Node("item_purpose_meshname"_h, sought);
    if (sought && purposeItem != 0) {
        const bool asked = parts.Icon(icons, "item_purpose_meshname"_h, "item_purpose_dummytex"_h,
                                      CMenuIconSwapComponent::kItemIcon, QuestPanelIconItem(purposeItem));
        // The mesh was switched on above, so a refused icon request has to switch it off again or
        // it would stand there without the item's picture.
        if (!asked) parts.Node("item_purpose_meshname"_h, false);
    } else if (sought) {
        parts.Node("item_purpose_meshname"_h, false);
    }

    // Hints: where to find a sought or found item (its notes of types 2 and 3).
    for (uint32_t n = 0; n < 4; ++n) parts.Text("text_hint"_h, "", n);
    // Also taken on the overview page, where the hint lines are filled but not visible.
    if (purposeState == 0) {
        QuestPanelSystemText(parts, "text_hint"_h, "item_important_subdata_000"_h);
    } else {
        ITEM_NOTE_LINE hints[4];
        // The mask has bits 2 and 3 set, one for each note type. The limit of 4 matches both the
        // array and the number of hint lines; lines beyond `count` keep the empty text just
        // written.
        const uint32_t count = CollectItemNotes(purposeItem, (1u << 2) | (1u << 3), hints, 4);
        for (uint32_t n = 0; n < count; ++n) {
            char text[kItemNoteTextCapacity];
            FormatItemNoteLine(text, sizeof text, hints[n]);
            parts.Text("text_hint"_h, text, n);
        }
    }

    // Reward items, in the overview page.
    for (uint32_t n = 0; n < kQuestPanelRewardItems; ++n) {
        // Emptied up to the panel's limit and not the quest's count, so going from three rewards
        // to one leaves no old names, counts or icons behind.
        parts.Text("item_name"_h, "", n);
        parts.Text("item_count"_h, "", n);
        parts.Node("item_meshname"_h, false, n);
    }
    if (!detail) {
        for (uint32_t n = 0; n < info.itemCount && n < kQuestPanelRewardItems; ++n)
            QuestPanelRewardItem(parts, icons, info.items[n], n);
    }

    QuestPanelSystemText(parts, "text_head_purpose"_h, "sysmes_quest_next_purpose"_h);
    parts.Node("mesh_purpose"_h, true);
    QuestPanelPurpose(parts, info, request);
    // Done last, after the parts are filled; the early return at the top leaves the layer's bit as
    // it was.
    layer->SetHidden(true, kQuestPanelHiddenBit);
}

// Breaks as late as it can: a line runs on until the text up to the next marker no longer fits,
// and is then broken at the marker before. A width equal to the box already counts as too wide.
// `measure` can be handed pieces that still contain unbroken markers.
void WrapTextAtBreakMarkersWith(char* out, const char* text, uint32_t capacity, float boxWidth,
                                const QuestWrapMeasure& measure) {
    using namespace quest_panel_detail;
    if (capacity == 0) return;
    // Text that fits, or cannot be measured, is copied as it stands with its markers in it; they
    // are taken out only on the path below.
    if (text == nullptr || !measure || measure(text) < boxWidth) {
        CopyCut(out, text, capacity);
        return;
    }
    // The markers of a bounded copy.
    char copy[kQuestWrapCopyCapacity];
    CopyCut(copy, text, sizeof copy);
    uint32_t markers[kQuestWrapMarkerLimit];
    uint32_t markerCount = 0;
    // Markers beyond the limit, or beyond the end of the copy, are not collected. The text around
    // them is still kept, since the result is put together from `whole`.
    for (const char* at = std::strstr(copy, kBreakMarker); at != nullptr && markerCount < kQuestWrapMarkerLimit;
         at = std::strstr(at + kBreakMarkerLength, kBreakMarker)) {
        markers[markerCount++] = static_cast<uint32_t>(at - copy);
    }
    bool breaks[kQuestWrapMarkerLimit] = {};
    // Marker positions of the copy hold in the text itself (the copy is its prefix).
    const std::string whole(text);
    auto width = [&](uint32_t from, uint32_t to) { return measure(whole.substr(from, to - from).c_str()); };
    uint32_t lineStart = 0;
    for (uint32_t j = 0; j < markerCount; ++j) {
        // The first marker has none before it to break at, so it is passed over here. The test
        // against `lineStart` keeps the unsigned length in `width` from wrapping.
        if (markers[j] < lineStart || width(lineStart, markers[j]) < boxWidth || j == 0) continue;
        // With a box of 100 and pieces of 60, 50 and 30, markers taking no width, marker 1
        // measures 110 and so marker 0 breaks. The new line holds 50, then 80 with the tail, and
        // marker 1 stays unbroken.
        breaks[j - 1] = true;
        lineStart = markers[j - 1] + kBreakMarkerLength;
        // The piece between the two markers is too wide even on its own line. Breaking after it as
        // well keeps the next piece from being added to it.
        if (width(lineStart, markers[j]) >= boxWidth) {
            breaks[j] = true;
            lineStart = markers[j] + kBreakMarkerLength;
        }
    }
    // The loop measures up to markers only, so the tail behind the last one is tested here. This
    // is also the sole chance of a break for a text with one marker: 60 and 50 in a box of 100
    // break here.
    if (markerCount != 0 && !breaks[markerCount - 1] && width(lineStart, static_cast<uint32_t>(whole.size())) >= boxWidth)
        breaks[markerCount - 1] = true;
    // The pieces between the markers, a newline for each break.
    std::string result;
    uint32_t from = 0;
    for (uint32_t j = 0; j < markerCount; ++j) {
        // Each collected marker is dropped whether or not it breaks, so none of them reaches the
        // screen as text.
        result.append(whole, from, markers[j] - from);
        if (breaks[j]) result.push_back('\n');
        from = markers[j] + kBreakMarkerLength;
    }
    result.append(whole, from, std::string::npos);
    CopyCut(out, result.c_str(), capacity);
}

void WrapTextAtBreakMarkers(char* out, const char* text, uint32_t capacity, const varo::CMenuText* part) {
    if (part == nullptr) {
        quest_panel_detail::CopyCut(out, text, capacity);
        return;
    }
    // A negative override means none is set; 0 is a real width and is taken.
    const float boxWidth = part->m_drawAreaWidthOverride >= 0.0f ? part->m_drawAreaWidthOverride : part->m_drawAreaWidth;
    WrapTextAtBreakMarkersWith(out, text, capacity, boxWidth, [part](const char* piece) {
        uint16_t width = 0;
        uint16_t height = 0;
        // Measured by the part that will show the text, so its own settings count. The width comes
        // back as a whole number and is widened for the comparison with the box.
        part->CalcStringSize(&width, &height, piece, false, 0.0f, 0.0f, true);
        return static_cast<float>(width);
    });
}

}  // namespace vesk
