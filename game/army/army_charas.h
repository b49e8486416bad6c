// The army characters' easy-action block: the action data files of the battle (16, shared by the
// characters that use the same file) and 492 easy-action players, one per army character, all in
// memory area 36. The army characters' frame update steps every player in use first; the AI jobs
// play, push and test actions on their own units' players between the frames. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_SOLDIER;

inline constexpr uint32_t kArmyCharaSlots = 492;
inline constexpr uint32_t kArmyCharaActDataCapacity = 16;
inline constexpr uint8_t kArmyCharaAreaId = 36;

// One army character: the figure a soldier shows, played by a field object of the field object
// table and driven by an easy-action player of the block. Slot handles as the other army tables
// (army_units.h).
struct ARMY_BTL_CHARA {
    uint32_t handle = 0;  // 0: free slot
    uint32_t objHandle = 0;  // its field object
    uint32_t actionPlayer = 0;  // its easy-action player
    uint32_t charaId = 0;
    uint32_t owner = 0;  // the soldier or figure it shows
    uint32_t baseFlags = 0;  // the side bits of the force it belongs to
    uint8_t isPlayer = 0;  // the player's own character
    uint8_t frameFlag = 0;  // cleared for every character once a frame
    // Its action state (5: blown away, the soldier it showed released) and the blow that threw it.
    uint8_t actionState = 0;
    float blow[3] = {};
    uint8_t blowBig = 0;
    uint8_t blowSecond = 0;
    float appearWait = 0.0f;  // seconds before it shows
    // The fade of a soldier rejoining its unit: 2 start, 3 fading out, 4 erased, 5 fading in,
    // 0 none.
    uint8_t gatherState = 0;
    float fadeValue = 1.0f;
    float fadeTime = 0.0f;
    float gatherTimer = 0.0f;
};
inline constexpr uint8_t kArmyCharaBlownAway = 5;

// An action started on a character's easy-action player: the action's id, its blend time (-1:
// the data's own) and its tag byte.
struct ARMY_CHARA_ACTION {
    uint32_t actionId = 0;
    float blend = -1.0f;
    uint8_t flag = 0;
};
// Starts the action on the character's player (it interrupts what plays); the action's instance,
// also written to `outInstance` when given; 0 for an absent character or player, or a refused
// action.
uint32_t PlayArmyCharaAction(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                             const ARMY_CHARA_ACTION& action);

// The character of `handle`, or null when the slot no longer holds it.
ARMY_BTL_CHARA* FindArmyChara(CArmyBattleData& data, uint32_t handle);
// The army character that plays a soldier; null when it has none (or it has gone).
ARMY_BTL_CHARA* GetArmyUnitChara(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier);
// Where the character stands and which way it faces: those of its field object; the zero vector
// and 0 when that object's handle is stale.
varo::TVector3 GetArmyCharaPos(const ARMY_BTL_CHARA& chara);
float GetArmyCharaYaw(const ARMY_BTL_CHARA& chara);
// Clears the per-frame byte of every character.
void ClearArmyCharaFrameFlags(CArmyBattleData& data);

// The easy-action block made; false (the battle goes on without players) when it cannot be.
bool InitArmyCharaTable(CArmyBattleData& data);
// A character ended: its field object's model released and the record reset, its player stopped,
// the slot freed.
void ReleaseArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara);
// Once per battle: every character ended, every player reset, the data references dropped, the
// block released.
void ReleaseAllArmyCharas(CArmyBattleData& data);
// The per-frame update of the army characters: every easy-action player in use is stepped.
void UpdateArmyCharas(CArmyBattleData& data, float dt);

}  // namespace vesk
