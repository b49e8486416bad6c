// Opening funya jizo statues and activating teleport spots, with their trophies.
#include "game/map/arrangement/placed_object_ops.h"

#include "game/data/loaded_table.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/save/access/money_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

namespace placed_object_ops_detail {

constexpr uint8_t kTeleSpotTrophyKind = 7;
constexpr uint8_t kFunyaJizoTrophyKind = 8;

// Gives null without a manager or before it has been created, so callers need a single null test
// for both cases.
MapObjectTables* PlacedTables() {
    CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
}

// Id 0 would match the first free slot and not a placed object, so the two callers below turn it
// away beforehand.
template <class Table>
auto* FindPlacedById(Table& table, uint32_t id) {
    decltype(&table.records[0]) found = nullptr;
    for (auto& record : table.records) {
        if (record.id == id) {
            found = &record;
            break;
        }
    }
    return found;
}

}  // namespace placed_object_ops_detail

using namespace placed_object_ops_detail;

FunyaJizoInfo* FindFunyaJizo(uint32_t id) {
    MapObjectTables* tables = id != 0 ? PlacedTables() : nullptr;
    return tables != nullptr ? FindPlacedById(tables->funyaJizos, id) : nullptr;
}

TeleSpotInfo* FindTeleSpotSlot(uint32_t id) {
    MapObjectTables* tables = id != 0 ? PlacedTables() : nullptr;
    return tables != nullptr ? FindPlacedById(tables->teleSpots, id) : nullptr;
}

void ActivateFunyaJizo(uint32_t id) {
    if (FunyaJizoInfo* statue = FindFunyaJizo(id)) {
        statue->conditionMet = 1;  // opened
        // The flag's hash is known here just through the slot, so a statue that is not placed sets
        // no flag. SetupFunyaJizo reads the same flag back on its next run.
        SetGlobalBitFlag(&statue->condition, 1);
    }
    // Runs even when no slot was found, and after the flag is written, so the counts already see
    // this opening.
    CheckTrophyConditions(kFunyaJizoTrophyKind, AreAllFunyaJizoFlagsSet(), CountFlagsInRange(), 0, false);
}

void ActivateTeleSpot(uint32_t id) {
    if (TeleSpotInfo* spot = FindTeleSpotSlot(id)) spot->disabled = 1;  // activated: no longer a target
    const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    // Here the flag comes from the data record and not from the slot, so a known spot is flagged
    // even when it is not placed on the current map.
    if (const TELE_SPOT_INFO* record = spots != nullptr && id != 0 ? spots->FindTeleSpot(id) : nullptr)
        SetGlobalBitFlag(&record->flagNameHash, 1);
    CheckTrophyConditions(kTeleSpotTrophyKind, false, CountTeleSpots(0), 0, false);
}

// An id without a slot is ignored.
void SetFunyaJizoEventRunning(uint32_t id, uint8_t running) {
    if (FunyaJizoInfo* statue = FindFunyaJizo(id)) statue->byteA = running;
}

}  // namespace vesk
