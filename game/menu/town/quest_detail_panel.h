// The quest screens' detail and scout panels: the quest information a panel is filled from
// (built from the quest table, the quest status and, for an offered order, the order's data),
// and the two fillers. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/town/quest_panel.h"
#include "game/save/quest_status.h"

namespace vesk {

inline constexpr int32_t kQuestKindScout = 1;
inline constexpr int32_t kQuestKindStory = 5;

struct QUEST_INFO {
    QUEST_PANEL_INFO panel;  // what the detail panel shows; its type is the quest record's kind
    uint32_t scoutCharaId = 0;  // the scout character's CharaParam id, 0: none
    VS_QUEST_ZADUZORAV_INFO order = {};  // the order data an offered order came with
};

// Fills `out` for the quest: zeroed when the quest table or the quest status is missing, and
// with only the id (and the order data) when the quest has no record.
void BuildQuestInfo(uint32_t questId, QUEST_INFO& out, const VS_QUEST_ZADUZORAV_INFO* order);

// The detail panel on the layer (copy 0) of the screen: the quest panel of the info's quest
// (FillQuestInfoPanel). `page` 0 is the overview page.
void SetupQuestDetailPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t page);
// The scout panel on the layer (copy 0): shown with the scout's rank text for a scout quest,
// hidden for any other. Nothing when the screen, the layer or its model is missing.
void SetupQuestScoutPanel(uint32_t menuHash, uint32_t layerHash, const QUEST_INFO& info, uint32_t rank);

}  // namespace vesk
