// How the party's funya squads help in battle: which squad gives a support and how the order is
// recorded in the manager's order state, which support kind the battle situation asks for, the
// scan of battle characters around a point into target candidates, and how a leader's attack
// style turns those candidates into a target. Main thread only.
//
// The scan keeps two lists: the first ("enemy" candidates) holds the characters of the party's
// two fighting sides, whose health and statuses the support choice reads; the second ("ally"
// candidates) holds the hostile sides that carry their targetable mark.
#pragma once

#include <cstdint>

#include "game/funya/funya_types.h"

namespace vesk {

class CFunyaManager;
struct FUNYA_TECHNIQUE;

// What a caller asks a support squad for.
struct FUNYA_SUPPORT_REQ {
    uint16_t slot = 0;  // 0: find one
    uint8_t element = 0;
    uint8_t supportKind = 0;  // a command kind
    uint32_t value = 0;  // 0: take the found technique's id
    uint8_t check = 0;  // the leader must be ready
    float time = 0.0f;  // becomes the order duration
    uint8_t kind = 0;  // becomes the order flag
};

struct FUNYA_SUPPORT_PICK {
    uint16_t slot = 0;
    uint32_t techniqueId = 0;
    float range = 0.0f;
};

struct FUNYA_SUPPORT_ASK {
    uint8_t anyState = 0;  // leaders need not be ready
    uint16_t askingSlot = 0;  // never picked
};

struct FUNYA_TARGET_CANDIDATE {
    FUNYA_TARGET target;  // a battle character, kind 3
    float distanceSq = 0.0f;
    float healthRatio = 0.0f;
    uint8_t status = 0;
    uint8_t special = 0;
    uint8_t near = 0;
};

inline constexpr uint32_t kFunyaScanEnemyCount = 4;
inline constexpr uint32_t kFunyaScanAllyCount = 32;

// The best references are indices into their list, -1 when none.
struct FUNYA_TARGET_SCAN {
    FUNYA_TARGET_CANDIDATE enemies[kFunyaScanEnemyCount];
    FUNYA_TARGET_CANDIDATE allies[kFunyaScanAllyCount];
    uint32_t enemyCount = 0;
    uint32_t allyCount = 0;
    int32_t nearestEnemy = -1;
    int32_t weakestEnemy = -1;
    int32_t statusEnemy = -1;
    int32_t nearEnemy = -1;
    int32_t specialEnemy = -1;
    int32_t nearestAlly = -1;
    int32_t weakestAlly = -1;
};

struct FUNYA_SCAN_PREFERENCE {
    uint8_t preferPlain = 0;
    uint8_t preferMarked = 0;
};

inline constexpr int32_t kFunyaProfileNoSlot = 5;

struct FUNYA_ATTACK_PROFILE {
    int32_t allySlot = kFunyaProfileNoSlot;  // 0 nearest, 1 weakest
    int32_t enemySlot = kFunyaProfileNoSlot;
    float limits[10] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};  // -1: none
    int32_t mode = 0;
    int32_t fallback = 0;
    uint32_t techniqueBits = 0;
};

struct FUNYA_ATTACK_CHOICE {
    FUNYA_TARGET target;
    uint32_t commandId = 0;
    uint8_t ally = 0;
    uint8_t byTechnique = 0;
    uint8_t near = 0;
    uint32_t allyMode = 0;
    uint32_t choosingBits = 0;  // the technique bits that chose the target
};

// The profile of attack style 0-4 (any other style: style 0's).
FUNYA_ATTACK_PROFILE FunyaAttackProfile(uint8_t attackStyle);

uint32_t GetFunyaTechniqueBits(const FUNYA_TECHNIQUE& technique);
uint32_t GetFunyaTechniqueCmd(const FUNYA_TECHNIQUE& technique, uint32_t bits);
uint32_t GetFunyaPassiveSupportCmd(uint32_t unitHandle);

bool PickFunyaSupportByKind(FUNYA_SUPPORT_PICK& pick, uint8_t kind, const FUNYA_SUPPORT_ASK& request);
bool ChooseFunyaSupport(FUNYA_SUPPORT_PICK& pick, const FUNYA_SUPPORT_ASK& request);

void ScanFunyaTargets(const float (&position)[3], FUNYA_TARGET_SCAN& scan, const FUNYA_SCAN_PREFERENCE& preference);
// The enemy candidates and the references over them; shared by the scan and its tests.
void AddFunyaEnemyCandidate(FUNYA_TARGET_SCAN& scan, const FUNYA_TARGET_CANDIDATE& candidate);

bool ChooseFunyaAttack(FUNYA_ATTACK_CHOICE& choice, uint32_t unitHandle);
void ChooseFunyaTarget(FUNYA_ATTACK_CHOICE& choice, const FUNYA_TARGET_SCAN& scan, const FUNYA_ATTACK_PROFILE& profile);
bool ChooseFunyaEnemy(FUNYA_ATTACK_CHOICE& choice, const FUNYA_TARGET_SCAN& scan, const FUNYA_ATTACK_PROFILE& profile);

// A funya's jump-attack hit volume struck: the jump attack of the funya whose volume carries the
// command object name hash ends, its volume is released, and its unit is knocked over at
// `position`. Nothing for a hash no volume carries.
void OnFunyaJumpAttackHit(uint32_t cmdObjNameHash, const float (&position)[3]);

}  // namespace vesk
