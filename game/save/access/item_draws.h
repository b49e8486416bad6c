// Which item a treasure, an enemy or a gathering point gives: weighted draws over the common and
// map item tables, tried in a fixed order, and the fixed-purpose draws built on them. Draws use
// random channel 0; a losing entry that hits ends a draw with nothing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct ItemTableRow;
class GDSItemTableConfig;

struct ITEM_TABLE_DRAW {
    uint32_t commonTable1 = 0;
    uint32_t mapTable1 = 0;
    uint32_t commonTable2 = 0;
    uint32_t mapTable2 = 0;
    uint32_t commonTable3 = 0;
    int32_t requiredKind = 0;  // 0: any
    float factor1 = 0.0f;  // weight factors of scaled entries; 0 or less: none
    float factor2 = 0.0f;
    uint8_t rankBoost = 0;  // nonzero: equipment weights come from the rare drop rates
    uint8_t rankBoostAdd = 0;
    uint8_t ignoreLose = 0;
};

struct ITEM_LOT_PARAM {
    int32_t requiredKind = 0;
    float factor1 = 0.0f;
    float factor2 = 0.0f;
    uint32_t rankBoost = 0;
    uint32_t rankBoostAdd = 0;
    uint8_t ignoreLose = 0;
    uint8_t firstTable = 0;  // the draw is from common table 1
};

struct ITEM_DRAW_RESULT {
    uint32_t itemId = 0;
    uint32_t count = 0;
    uint32_t reserved = 0;  // never written by a draw
};

// What the fixed-purpose draws read of a drop source record.
struct ITEM_DROP_SOURCE {
    uint32_t commonTable1 = 0;
    uint32_t commonTable2 = 0;
    uint32_t mapTable2 = 0;
    float factor1 = 0.0f;
    float factor2 = 0.0f;
    uint8_t drawCount = 0;
    uint8_t rankBoost = 0;
    uint8_t rankBoostAdd = 0;
    uint32_t requiredKind = 0;
    uint8_t ignoreLose = 0;
};

bool DrawFromItemTables(const ITEM_TABLE_DRAW& request, ITEM_DRAW_RESULT& out);
// False for id 0, a missing table or a table that is not loaded.
bool DrawFromTable(const GDSItemTableConfig& config, uint32_t tableId, const ITEM_LOT_PARAM& param,
                   ITEM_DRAW_RESULT& out);
bool DrawFromList(const ItemTableRow* entries, uint32_t count, const ITEM_LOT_PARAM& param, ITEM_DRAW_RESULT& out);

bool DrawHitableDrop(uint32_t mapTable, uint8_t ignoreLose, ITEM_DRAW_RESULT& out);
bool DrawBattleDrop(ITEM_DRAW_RESULT& out, float factor);
// source.drawCount draws into out[0..]; always true.
bool DrawMaterialDrops(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT* out);
bool DrawZozozDrops(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT* out);
bool DrawEquipmentDrop(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT& out);
bool DrawSourceDrop(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT& out);
// Mode 4 weighs scaled entries by the drop factor of the current game difficulty.
bool DrawMapDrop(uint32_t mapTable, uint32_t mode, ITEM_DRAW_RESULT& out);
bool DrawAllTables(const ITEM_TABLE_DRAW& request, ITEM_DRAW_RESULT& out);

}  // namespace vesk
