// Additional content: every package is part of the game and always available. These queries tell
// whether a content package's item was handed out, keep its received flag, and whether some item
// still waits. Tables that are not loaded and missing records give 0 or false. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/save/play_handles.h"

namespace vesk {

struct DlcSettingRecord;

// Content item states.
inline constexpr uint32_t kContentItemAvailable = 1;
inline constexpr uint32_t kContentItemReceived = 2;

// The first content record (in order) that hands out the item gets its received flag set (item
// id 0 marks nothing).
void MarkContentItemReceived(uint32_t itemId);
// 0 for a null record, 2 when its received flag is set, else 1.
uint32_t GetContentItemState(const DlcSettingRecord* record);
// The state of the record of a content id; 0 without the table or the record.
uint32_t GetContentItemStateById(uint32_t contentId);
// Whether some record hands out an item, its condition holds and it was not received yet.
bool IsAnyContentItemPending();

// ---- Maps, quests, equipment and world-map areas of content packages ----------------------------
// The content id of a map; 0 without a record, or for a kind-8 map whose required level is above
// `level`.
uint32_t GetMapContentId(uint32_t mapId, uint32_t level);
// 1 << the content bit of the map's content; 0 when none.
uint32_t GetMapContentMask(uint32_t mapId, uint32_t level);
struct MAP_CONTENT_INFO {
    int32_t infoValue = 0;
    float words[4] = {};
};
// The map's info; false without a record or with an info value of 0 (which is still written).
bool GetMapContentInfo(uint32_t mapId, MAP_CONTENT_INFO& out);
uint32_t GetQuestContentId(uint32_t questId);
// The piece's content byte: `mask`, or (for 0) the content mask of the current random dungeon's
// map and floor; false for a mask of 0 or a handle that names no piece.
bool StampEquipmentContent(ItemHandle handle, uint8_t mask);
// The 16 bytes of data of the first content world-map area whose sphere holds the position.
bool FindContentWorldMapArea(const varo::TVector3& position, float out[4]);
// The full content mask: every package's bit.
uint32_t GetFullContentMask();
void StoreFullContentMask(uint32_t flagHash);
bool HasContentMaskChanged(uint32_t flagHash);
// Unlocks the pieces of received content items and every content piece; answers 0.
uint32_t UnlockContentEquipment();
// Keeps the tracked quest on additional content or on the main quest: a tracked quest of a
// content package stays; otherwise the displayed story quest becomes the tracked one (0 when it
// has no quest record). Answers 0.
uint32_t CheckContentQuests();

}  // namespace vesk
