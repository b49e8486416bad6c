// How the enemy generate manager reads its configuration records: the enemy placement record's
// fields by role (the table keeps them under their file positions), the placement entries, the
// encounter record's bytes, the character base record's movement kind and collision class, and
// the live battle character of a slot.
#pragma once

#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/battle/encount_config.h"

namespace vesk::enemy_data {

// ---- Enemy placement record ("ENEMY_PLACEMENT_CONFIG"), fields by role.
inline uint32_t PlacementId(const EnemyPlacementRecord& r) { return static_cast<uint32_t>(r.id); }
inline uint32_t AreaId(const EnemyPlacementRecord& r) { return static_cast<uint32_t>(r.value6); }
inline uint32_t FormationId(const EnemyPlacementRecord& r) { return static_cast<uint32_t>(r.value12); }
inline float RespawnTime(const EnemyPlacementRecord& r) { return r.value5; }
inline int16_t EncountKey(const EnemyPlacementRecord& r) { return static_cast<int16_t>(r.value9); }
inline uint8_t SpawnQuota(const EnemyPlacementRecord& r) { return r.value2; }
inline uint8_t MaxAlive(const EnemyPlacementRecord& r) { return r.value3; }
inline uint8_t SizeClass(const EnemyPlacementRecord& r) { return r.value8; }
inline uint8_t Respawn(const EnemyPlacementRecord& r) { return r.value15; }
inline uint8_t SharedActivation(const EnemyPlacementRecord& r) { return r.flag4; }
inline uint8_t IgnoreActive(const EnemyPlacementRecord& r) { return r.flag10; }
inline uint8_t SeaGroup(const EnemyPlacementRecord& r) { return r.flag7; }
inline uint8_t FixedTerritory(const EnemyPlacementRecord& r) { return r.value14; }
inline uint8_t NoLevelCheck(const EnemyPlacementRecord& r) { return r.flag16; }
inline uint8_t NearClearEnabled(const EnemyPlacementRecord& r) { return r.flag17; }

// ---- Placement entries: slot id, encounter id (0: draw one), spawn point id (0: pick one) and
// the entry value the NPC controller is given.
inline uint32_t EntrySlotId(const EnemyPlacementParam& p) { return static_cast<uint32_t>(p.id); }
inline uint32_t EntryEncountId(const EnemyPlacementParam& p) { return static_cast<uint32_t>(p.value); }
inline uint32_t EntrySpawnPointId(const EnemyPlacementParam& p) { return static_cast<uint32_t>(p.fourth); }
inline uint64_t EntryValue(const EnemyPlacementParam& p) { return reinterpret_cast<uintptr_t>(p.text); }

// ---- Encounter record: its value and the four bytes the group takes.
inline uint32_t EncountValue(const EncountRecord& r) { return static_cast<uint32_t>(r.value4); }
inline uint8_t EncountOption(const EncountRecord& r) { return r.value5; }
inline uint8_t Guardian(const EncountRecord& r) { return r.flag6; }
inline uint8_t VictoryTelop(const EncountRecord& r) { return r.value7; }
inline uint8_t VictoryMusic(const EncountRecord& r) { return r.value8; }
inline uint8_t LockOnMode(const EncountRecord& r) { return r.lockOnMode; }

// ---- Character base record.
inline uint8_t MovementKind(const CHARA_BASE_INFO& r) { return r.value13; }
inline uint8_t CollisionClass(const CHARA_BASE_INFO& r) { return r.value14; }

// The slot's battle character while its handle is live: the battle manager's own rule (a record
// below 195 whose stored handle is equal). The manager hands out record 0 as well, so an enemy
// there keeps its mirrored options.
inline BtlCharaWork* LiveBattleChara(const GENERATE_CHARA_INFO& slot) {
    CBattleManager* battle = slot.battleChara != 0 ? GetBattleManager() : nullptr;
    return battle != nullptr ? battle->GetChara(slot.battleChara) : nullptr;
}

// Everything the slot's options give a battle character made for it: the mirrored options, the
// group's encounter value and guardian flag and, for extra slots, the summon values.
void CopyGenerateOptions(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO* group, BtlCharaWork& chara);

}  // namespace vesk::enemy_data
