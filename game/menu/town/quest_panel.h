// The quest panel of the quest log, the database and the quest screens: one quest's number,
// name, recommended level, client, description, rewards and next purpose (the overview page), or
// the item its purpose asks for with hints where to find it (the detail page); the record the
// panel is filled from, built from the quest tables and the quest status. Also the purpose text's
// breaks: a text may carry break markers ("<oc>") where a line may break; a text too wide for its
// text part is broken at the markers where a line would overflow, and every other marker is
// dropped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace varo {
class CMenuText;
}

namespace vesk {

struct VS_QUEST_ZADUZORAV_INFO;

// Quest types of the panel: 3 and 4 are Zaduzorav requests, 5 the database (story) quests.
inline constexpr uint32_t kQuestPanelRequest = 3;
inline constexpr uint32_t kQuestPanelRequestAccepted = 4;
inline constexpr uint32_t kQuestPanelDatabase = 5;
inline constexpr uint32_t kQuestPanelRewardItems = 3;
// The quest panels' own hide reason: a filled panel clears it.
inline constexpr uint32_t kQuestPanelHiddenBit = 0x400;

struct QUEST_PANEL_REWARD_ITEM {
    uint32_t itemId = 0;
    uint16_t count = 0;
};

// What the panel shows of one quest. The quest record's values: A (its value 5), B (its scout
// value, widened), C (its flag), the recommended level (its value 2), the client's name id (its
// value 10), the description (its second text, a quest purpose text).
struct QUEST_PANEL_INFO {
    uint32_t questId = 0;
    uint32_t type = 0;
    uint16_t number = 0;
    uint8_t valueA = 0;
    uint8_t step = 0;  // the quest's state in the quest status
    uint8_t recommendedLevel = 0;
    uint32_t valueB = 0;
    const char* name = nullptr;  // null: none
    const char* description = nullptr;
    uint32_t clientId = 0;
    uint32_t exp = 0;
    uint32_t money = 0;
    uint32_t kingdomCurrency = 0;
    uint32_t rewardId = 0;
    QUEST_PANEL_REWARD_ITEM items[kQuestPanelRewardItems];
    uint32_t itemCount = 0;
    const char* purpose = nullptr;  // the current step's purpose text
    uint8_t valueC = 0;
    // Requests only.
    uint32_t requestedItemId = 0;
    uint8_t requestValue1 = 0;  // the count asked for
    uint8_t requestValue2 = 0;  // the count delivered
    uint8_t requestState = 0;  // 1-2 in progress, 3 finished
};

// Fills `out` (cleared by the caller; what is not set stays so) for the quest or request id:
// from the quest record when one exists (nothing more when the current step has no purpose entry
// or the reward index is outside the reward list), from the request record when one exists
// (`request`, else the quest status's own entry of the request, gives its values).
void BuildQuestPanelInfo(uint32_t questId, QUEST_PANEL_INFO& out, const VS_QUEST_ZADUZORAV_INFO* request);
// The panel on the layer (copy 0) of the screen, named through the layer's own naming table;
// `page` 0 is the overview page, else the detail page. Nothing when the screen, the layer, its
// model or its naming table is missing, or the model is excluded (HasFillablePanelModel).
void FillQuestInfoPanel(uint32_t menuId, uint32_t layerHash, const QUEST_PANEL_INFO& info, uint32_t page);

inline constexpr uint32_t kQuestWrapMarkerLimit = 16;
inline constexpr uint32_t kQuestWrapCopyCapacity = 1024;

// The width of a piece of text as the part would draw it on one line.
using QuestWrapMeasure = std::function<float(const char* text)>;

// Copies `text` into `out` (at most `capacity` bytes, always terminated when capacity > 0): a
// text narrower than `boxWidth` unchanged, markers included; else the markers that end a line
// about to reach the box width become newlines and the others are removed. Only the first 16
// markers of the first 1,024 bytes are considered.
void WrapTextAtBreakMarkersWith(char* out, const char* text, uint32_t capacity, float boxWidth,
                                const QuestWrapMeasure& measure);
// The same for a text part: its draw area's width and its font's measure. Without a part the text
// is copied unchanged.
void WrapTextAtBreakMarkers(char* out, const char* text, uint32_t capacity, const varo::CMenuText* part);

}  // namespace vesk
