// The set-up of a battle character's collision: the body shapes a character gets in the battle
// collision list (CBattleManager::m_colList) when its map object is ready, kept on its pose by the
// battle frame and removed with the character. A slot holds at most one body owner handle; a
// character whose shapes are not there yet (no map object, no body set) is set up again later.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct CHARA_PARAM_INFO;
struct MapObject;

// Collision group of a character from its side flags: 32 for the controlled character, 1 for
// the other party members, 2 for enemies and anyone without party bits.
inline constexpr uint32_t kBtlColGroupPartyAi = 1;
inline constexpr uint32_t kBtlColGroupEnemy = 2;
inline constexpr uint32_t kBtlColGroupControlled = 32;
uint32_t GetBtlCharaColGroup(uint32_t sideFlags);

// One shape of a character's collision set, in world space.
inline constexpr uint32_t kBtlCharaColShapeMax = 64;  // one add call carries at most this many
struct BTL_CHARA_COL_SHAPE {
    varo::TMatrix34 transform;
    uint8_t kind = 0;  // a collision shape kind (kColSphere, kColCapsule, ...)
    uint8_t bone = 0;
    float params[4] = {};
};

// Where a character's collision sets come from: fills at most `capacity` shapes of set `setId`
// (0 = the body) for the map object and returns their count, 0 when the set is missing or empty.
using BtlCharaColSetFn = uint32_t (*)(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out,
                                      uint32_t capacity);
// Installs the source; null brings back the default: the sets of the character's model (the body
// is its battle hit set, a part the set named by the part id), each shape where its part stands
// this frame; a body whose model has no battle hit set gets one sphere standing on its position
// (its collision size's radius and height, else 0.5).
BtlCharaColSetFn SetBtlCharaColSetSource(BtlCharaColSetFn source);
uint32_t GetBtlCharaColSet(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity);

// The character controller's collision filter of an enemy: bosses and mid-rank enemies do not
// stand on the platforms the others ride.
inline constexpr uint32_t kBtlEnemyControllerFilterStrong = 0x301;
inline constexpr uint32_t kBtlEnemyControllerFilter = 0x4301;

// The set-up callback: registers the body shapes of character `handle` when it has none yet and
// gives a character without party bits its controller filter. 1 when done (or already done); 0
// when the character, its map object or its body set is missing or the list has no room, so it
// may be called again.
int32_t SetupBtlCharaCollision(CBattleManager& manager, uint32_t handle);
// The battle frame's shape pass: every used character with a map object has its body shapes
// moved to its current pose (those not set up yet are set up), enabled while it may move.
void UpdateBtlCharaShapes(CBattleManager& manager);
// The maid style's proximity sensor of a party member (part of the shape pass): on while either
// request byte is set and the member fights in "dodiv_01_maid", off in the first frame without;
// its shapes follow the pose while on and are handed over once more when it goes off.
// Moves the owner's collision entries to the set's current shapes, each with `enable`; when the
// set no longer matches the entries (missing, empty or another size) they are switched off.
void MoveBtlCharaColSet(CBattleManager& manager, uint32_t colKey, const MapObject& object, uint32_t setId,
                        uint8_t enable);
void UpdateBtlCharaSensor(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object);
// The segmented MP gauge for `segments` segments: 0 at no MP, `segments` when full, otherwise
// the index i of the segment whose end (i + 1) x s (s = maxMp / segments, whole) is the first not
// below MP, plus MP / that end. 0 without segments; with a segment size of 0 (fewer MP than
// segments) `segments` x MP / maxMp.
float GetBtlSegmentedMpGauge(uint32_t mp, uint32_t maxMp, uint32_t segments);
// Removes the character's entries from the collision list (its delete calls this).
void ReleaseBtlCharaCollision(CBattleManager& manager, BtlCharaWork& chara);

// The set id of a party member's dodiv sensor shapes in its collision sets; they are registered
// switched off.
inline constexpr uint32_t kBtlCharaSensorSetId = 0x53454E53u;

// ---- The battle data of a battle character.
// What an enemy's drop record makes of it: its side by the record's rank (1 a boss, 2 or 3 mid-rank,
// else standard, also without a record) and the tables a steal draws from; with neither steal
// table it counts as already stolen from.
void ApplyEnemyDropRecord(BtlCharaWork& chara, const CHARA_PARAM_INFO* param);
// The base type of the character base record the parameter names, and with aiFlags its AI flag
// byte (0 both without a parameter or base record).
void CopyCharaBaseBytes(BtlCharaWork& chara, const CHARA_PARAM_INFO* param, bool aiFlags);
// The character's weapons from its parameter's two weapon type codes (first slot, other slot):
// each code of a weapon gives its slot's kind and flag; no hand is taken yet. Without a
// parameter it holds none.
void SetupBtlCharaWeapons(BtlCharaWork& chara, const CHARA_PARAM_INFO* param);
// A temporary summon's six state bytes from its request's three flags: the first flag in bytes
// 0-3, the first or the second in byte 4, the third in byte 5.
void SetSummonStateBytes(BtlCharaWork& chara, const uint8_t (&flags)[3]);
// An enemy's battle data slot made from its parameter row at its level (level 0 counts as 1) and
// owned by the character; its parameter id becomes its character id. 0 when the character is
// stale, no table is published or the table is full.
uint32_t SetupEnemyBattleData(CBattleManager& manager, uint32_t handle, uint32_t paramId, uint8_t level);
// The enemy's second field object deleted with it (nothing without one or a field world).
void ReleaseEnemyAttachObject(BtlCharaWork& chara);
// What the character's delete gives back: its AI record, and the battle data slot it owns.
void ReleaseBtlCharaBattleData(CBattleManager& manager, BtlCharaWork& chara);
// The character upkeep's share: the skill cooldowns and dodiv timers of its data run by dt.
void UpdateBtlCharaDataTimers(BtlCharaWork& chara, float dt);
// At the battle's end every party character's data goes back into its character status.
void SaveBattlePartyData(CBattleManager& manager);

}  // namespace vesk
