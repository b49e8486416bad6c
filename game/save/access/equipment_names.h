// The names an equipment piece is shown with: its epithet (an accessory's quality rank text, its
// passive's name, or the level name its item takes at the piece's level) and its full display
// name (item name and epithet through the item-name template of the language). Null or false
// when a table is not loaded or a record is missing. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/text_queries.h"

namespace vesk {

struct ITEM_STATUS;
struct VS_INVINFO_EQUIPMENT_P;

// The weapon index of an item kind byte: kinds 60-65 give 0-5, kind 91 gives 9, others 10.
uint32_t GetWeaponIndexOfKind(uint8_t kind);

// The epithet word of a piece ("SystemText" for an accessory's quality rank, "BattleSkillText"
// otherwise), or null.
WordEntry GetEquipmentEpithet(const ITEM_STATUS* status);
WordEntry GetEquipmentEpithetOfEntry(const VS_INVINFO_EQUIPMENT_P* entry);
// The piece's display name into out[capacity] (the singular-noun form of the name text); false
// for a null entry or buffer, or an item without a record or name.
bool BuildEquipmentDisplayName(const VS_INVINFO_EQUIPMENT_P* entry, char* out, uint32_t capacity);

}  // namespace vesk
