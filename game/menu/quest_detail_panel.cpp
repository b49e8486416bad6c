// The quest screens' detail and scout panels (see quest_detail_panel.h).
#include "game/menu/quest_detail_panel.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_panel_parts.h"

namespace vesk {
namespace quest_detail_panel_detail {

using varo::operator""_h;

// BuildQuestInfo gathers one quest's values from the quest config table and the quest status into
// a QUEST_INFO, and the two setup functions write such values into the named text groups of a menu
// layer. Neither setup function looks the quest up itself, so the info has to be built first. Both
// reach their layer through QuestPanelLayer and do nothing when it gives null.
constexpr uint32_t kQuestPanelText = 256;
// The scout panel's own draw-off reason.
constexpr uint32_t kQuestScoutHiddenBit = 0x400;

// Looks at instance 0 only. A layer that has no model object is treated like a missing one, so
// callers have a single null test to make.
varo::CMenuLayerObject* QuestPanelLayer(uint32_t menuHash, uint32_t layerHash) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuHash);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerHash, 0) : nullptr;
    return layer != nullptr && layer->GetModelObject() != nullptr ? layer : nullptr;
}

void QuestPanelSystemText(const MenuPanelParts& parts, uint32_t group, uint32_t id) {
    parts.Text(group, GetSystemTextString(id));
}

// For entries that need the grammar formatter, where QuestPanelSystemText passes a plain string.
// An id without a word leaves the buffer zeroed, and the group is given an empty string.
void QuestPanelSystemWord(const MenuPanelParts& parts, uint32_t group, uint32_t id) {
    char text[kQuestPanelText] = {};
    if (const WordEntry word = GetSystemText(id)) varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
    // Ends the text whatever the formatter left in the last byte.
    text[sizeof text - 1] = '\0';
    parts.Text(group, text);
}

}  // namespace quest_detail_panel_detail

// Clears out first and then fills it as far as the data reaches. Without the table or the status
// it stays cleared; with a quest id that is 0 or unknown only questId and order are set. order
// must not point into out, since it is copied after the clearing.
void BuildQuestInfo(uint32_t questId, QUEST_INFO& out, const VS_QUEST_ZADUZORAV_INFO* order) {
    out = QUEST_INFO{};
    const auto* config = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    if (config == nullptr || status == nullptr) return;
    out.questId = questId;
    if (order != nullptr) out.order = *order;
    const QuestDataRecord* quest = questId != 0 ? config->FindQuestRecord(questId) : nullptr;
    if (quest == nullptr) return;
    out.kind = quest->kind;
    out.number = quest->value3;
    out.phase = status->GetQuestPhase(quest->kind, quest->position);
    out.title = quest->nameTextId != 0 ? GetQuestTitleText(quest->nameTextId) : nullptr;
    // Depends on the phase set above: the purpose is looked up for the phase the quest is in now.
    if (const QuestPhaseRecord* purpose = config->FindPurpose(quest, out.phase)) out.purposeTextId = purpose->textId;
    // With no reward record the three amounts keep their cleared values.
    if (const QuestRewardRecord* reward = config->m_rewards.At(quest->rewardIndex)) {
        out.exp = reward->amount;
        out.money = reward->money;
        out.kingdomCurrency = reward->kingdomCurrency;
    }
    // No table gives a quest's scout character: it stays 0 until one does.
}

// The panels' names are those of the layer's own naming table.
void SetupQuestDetailPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t page) {
    using namespace quest_detail_panel_detail;
    varo::CMenuLayerObject* layer = QuestPanelLayer(menuHash, layerHash);
    if (layer == nullptr) return;
    const MenuPanelParts parts{*layer, varo::FindLayerNamingSetting(*layer)};
    parts.Text("text_qstname"_h, info.title);
    char number[24];
    // Story numbers are split at the hundreds without padding, so 305 becomes 3-5; the other kinds
    // are padded to three digits, so 7 becomes 007.
    if (info.kind == kQuestKindStory)
        std::snprintf(number, sizeof number, "%u-%u", info.number / 100, info.number % 100);
    else
        std::snprintf(number, sizeof number, "%03u", info.number);
    parts.Text("text_qstno"_h, number);
    QuestPanelSystemText(parts, "text_head_rw"_h, page == 0 ? "sysmes_quest_reward"_h : "sysmes_inventory_info_07"_h);
    parts.Number("text_exp"_h, info.exp);
    QuestPanelSystemText(parts, "text_exp_font"_h, "sysmes_quest_exp_unit"_h);
    // The panel has one amount for both currencies. A non-zero kingdom amount takes the place of
    // the money, even if the quest gives both, and the unit word uses the same test so that it
    // fits the number.
    const bool kingdom = info.kingdomCurrency != 0;
    parts.Number("text_money"_h, kingdom ? info.kingdomCurrency : info.money);
    QuestPanelSystemWord(parts, "text_head_money"_h, kingdom ? "sys_currency_kg"_h : "sys_currency_gold"_h);
    QuestPanelSystemText(parts, "text_head_purpose"_h, "sysmes_quest_next_purpose"_h);
    layer->SetHidden(true, kQuestScoutHiddenBit);
}

void SetupQuestScoutPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t rank) {
    using namespace quest_detail_panel_detail;
    varo::CMenuLayerObject* layer = QuestPanelLayer(menuHash, layerHash);
    if (layer == nullptr) return;
    const bool scout = info.kind == kQuestKindScout;
    layer->SetHidden(scout, kQuestScoutHiddenBit);
    // For the other kinds the rank text is left as it was.
    if (!scout) return;
    char rankName[32];
    // The noun's key is the hash of this name: rank 3 looks up kingdom_rank_3. A rank without a
    // noun gives an empty text.
    std::snprintf(rankName, sizeof rankName, "kingdom_rank_%u", rank);
    char text[kQuestPanelText] = {};
    if (const WordEntry word = GetKingdomNounText(varo::CalcNameHash(rankName)))
        varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
    text[sizeof text - 1] = '\0';
    const MenuPanelParts parts{*layer, varo::FindLayerNamingSetting(*layer)};
    parts.Text("text_rank"_h, text);
}

}  // namespace vesk
