// The quest screens' detail and scout panels (see quest_detail_panel.h).
#include "game/menu/town/quest_detail_panel.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_panel_parts.h"

namespace vesk {
namespace quest_detail_panel_detail {

using varo::operator""_h;

constexpr uint32_t kQuestPanelText = 256;

// One null answer covers a missing screen, a missing layer and a layer whose model is not there
// yet, so the caller needs a single test.
varo::CMenuLayerObject* QuestPanelLayer(uint32_t menuHash, uint32_t layerHash) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuHash);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerHash, 0) : nullptr;
    return layer != nullptr && layer->GetModelObject() != nullptr ? layer : nullptr;
}

}  // namespace quest_detail_panel_detail

void BuildQuestInfo(uint32_t questId, QUEST_INFO& out, const VS_QUEST_ZADUZORAV_INFO* order) {
    out = QUEST_INFO{};
    const auto* config = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    if (config == nullptr || status == nullptr) return;
    if (order != nullptr) out.order = *order;
    // The order data stands for the request entry only when it names one.
    BuildQuestPanelInfo(questId, out.panel, order != nullptr && order->orderId.value != 0 ? order : nullptr);
    // No table gives a quest's scout character: it stays 0 until one does.
}

void SetupQuestDetailPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t page) {
    FillQuestInfoPanel(menuHash, layerHash, info.panel, page);
}

void SetupQuestScoutPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t rank) {
    using namespace quest_detail_panel_detail;
    varo::CMenuLayerObject* layer = QuestPanelLayer(menuHash, layerHash);
    if (layer == nullptr) return;
    const bool scout = info.panel.type == static_cast<uint32_t>(kQuestKindScout);
    // Written before the return for other kinds, so a layer last used for a scout quest is brought
    // up to date too.
    layer->SetHidden(scout, kQuestPanelHiddenBit);
    if (!scout) return;
    char rankName[32];
    // The rank picks the word by name: rank 3 gives "kingdom_rank_3". The prefix and ten digits
    // need 24 bytes with the terminator, so 32 cannot cut the name.
    std::snprintf(rankName, sizeof rankName, "kingdom_rank_%u", rank);
    char text[kQuestPanelText] = {};
    // Without the word, `text` stays empty and is still written below, so the rank of an earlier
    // quest does not stay on the panel.
    if (const WordEntry word = GetKingdomNounText(varo::CalcNameHash(rankName)))
        varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
    text[sizeof text - 1] = '\0';
    const MenuPanelParts parts{*layer, varo::FindLayerNamingSetting(*layer)};
    parts.Text("text_rank"_h, text);
}

}  // namespace vesk
