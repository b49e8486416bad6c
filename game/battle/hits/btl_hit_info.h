// The battle's hit records: the record a contact or a command fills (BTL_HIT_INFO), its forms in
// the range list (a volume that keeps touching a target), the executed-hit list (one delivery to
// the damage code) and the history (one entry per hit a range delivered), and the 128-bit handle
// that keys all three lists. Records are plain data: copying one copies everything it says.
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_cmd.h"

namespace vesk {

class CBattleManager;

// The key of the hit lists, two unsigned 64-bit halves compared first half first. Range form:
// {attacker, target id} in the first half and {target kind, attacker key} in the second (the low
// 32 bits first); serial form: {serial, 0}.
struct UNIQUE_HIT_HDL {
    uint64_t first = 0;
    uint64_t second = 0;

    static constexpr UNIQUE_HIT_HDL Range(uint32_t attacker, uint32_t targetId, uint32_t targetKind,
                                          uint32_t attackerKey) {
        return UNIQUE_HIT_HDL{uint64_t{attacker} | (uint64_t{targetId} << 32),
                              uint64_t{targetKind} | (uint64_t{attackerKey} << 32)};
    }
    static constexpr UNIQUE_HIT_HDL Serial(uint64_t serial) { return UNIQUE_HIT_HDL{serial, 0}; }
    constexpr uint32_t Attacker() const { return static_cast<uint32_t>(first); }
    constexpr uint32_t TargetId() const { return static_cast<uint32_t>(first >> 32); }
    constexpr uint32_t TargetKind() const { return static_cast<uint32_t>(second); }
    constexpr uint32_t AttackerKey() const { return static_cast<uint32_t>(second >> 32); }

    friend constexpr bool operator==(const UNIQUE_HIT_HDL& a, const UNIQUE_HIT_HDL& b) {
        return a.first == b.first && a.second == b.second;
    }
    friend constexpr bool operator<(const UNIQUE_HIT_HDL& a, const UNIQUE_HIT_HDL& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};
static_assert(sizeof(UNIQUE_HIT_HDL) == 16);

// Target kinds of a hit record.
inline constexpr uint32_t kHitTargetChara = 1;
inline constexpr uint32_t kHitTargetFunya = 2;
inline constexpr uint32_t kHitTargetHitable = 4;
inline constexpr uint32_t kHitTargetCmdObj = 6;

// The command's hit setting record: its BattleHit id and up to three overrides of the property.
using BTL_HIT_SETTING = BtlCmdHitRecord;

// One hit: who strikes whom with which command object, where, and with which parameter block.
struct BTL_HIT_INFO {
    UNIQUE_HIT_HDL key;  // set when the record enters a list
    uint32_t cmdId = 0;
    uint32_t attackerKey = 0;  // name key of the attacking command object, 0 none
    uint32_t attackerModel = 0;  // model object handle of the attacking command object, 0 none
    uint32_t cmdHandle = 0;
    BtlHitParam hitParam;
    uint32_t attacker = 0;  // attacking battle character handle, 0 none
    uint32_t targetId = 0;  // by kind: battle character, funya, hitable object id, command object key
    uint32_t targetSub = 0;  // part id of a character; model sub id of a command object
    uint32_t targetShape = 0;  // index of the touched shape within a character's collision set
    uint32_t targetKind = 0;  // kHitTarget*
    uint8_t partFlag = 0;
    uint32_t targetData = 0;  // battle character data handle of a command object target
    float hitPos[3] = {};  // contact position on the attacking shape
    float contactPoint[3] = {};
    float contactFrame[3][4] = {};  // rows of the attacking shape's matrix
    int16_t funyaSquad = 0;  // 1-5, 0 none
    uint8_t playerSource = 0;  // from the player side without a character
    uint8_t selfApply = 0;  // the attacking object applies its hit to whoever touches it
    uint32_t targetModel = 0;  // model object handle of a command object target
    uint32_t otherShape = 0;  // a value of the touched collision entry
    float attackerElapsed = 0.0f;  // seconds the attacking object had run at the contact
    uint8_t shapeKind = 0;
    float shapeParams[4] = {};

    static constexpr auto kListKey = &BTL_HIT_INFO::key;
};

// The request the battle code fills before registering a hit: no handle yet, the hit parameter
// block's defaults, everything else 0 (the contact frame identity: rows of the unit matrix).
using BtlHitRequest = BTL_HIT_INFO;
inline void InitBtlHitReq(BtlHitRequest& request) {
    request = BtlHitRequest{};
    request.contactFrame[0][0] = 1.0f;
    request.contactFrame[1][1] = 1.0f;
    request.contactFrame[2][2] = 1.0f;
}

// The battle core's 32 working hit requests, each built with InitBtlHitReq when the program
// starts (kept for producers that need a request beyond their own stack record).
inline constexpr uint32_t kBtlHitRequestPoolCount = 32;
BtlHitRequest* GetBtlHitRequestPool();

// The request that gives a command effect's object its damage: who holds it, the first direction
// value and the count, the hit parameter block (with its defaults), the command id and a second
// value, and the hit scale of the command effect data.
struct CmdEffRequest {
    uint32_t holder = 0;  // battle character handle
    float firstValue = 0.0f;
    float secondValue = 0.0f;
    uint32_t count = 0;
    uint8_t flag = 0;
    BtlHitParam hitParam;
    uint32_t cmdId = 0;
    uint32_t secondWord = 0;
    float hitScale = 0.0f;
};
inline void InitCmdEffReq(CmdEffRequest& request) {
    request = CmdEffRequest{};
}

// A hit being carried out: delivered once per update, `execCount` times, after `delay`.
struct BTL_HIT_INFO_EXE : BTL_HIT_INFO {
    int32_t execCount = 0;
    float delay = 0.0f;
    uint8_t ended = 0;
};

// A registered hit range: kept alive by contacts (`aliveCount`) or by a `life`, registers its
// executed hit once after `firstDelay`.
struct BTL_HIT_INFO_RANGE : BTL_HIT_INFO {
    int32_t aliveCount = 0;
    float firstDelay = 0.0f;
    float life = -1.0f;  // at most 0: none
    float value20 = 0.0f;
    uint8_t registered = 0;
    uint8_t ended = 0;
};

// One delivered hit of a range, under the range's key.
struct BTL_HIT_RANGE_HISTORY {
    UNIQUE_HIT_HDL key;
    static constexpr auto kListKey = &BTL_HIT_RANGE_HISTORY::key;
};

// What the hit manager hands each executed hit to (the hit application), with its context.
using BtlOnHitFn = void (*)(BTL_HIT_INFO_EXE hit, CBattleManager* context);

}  // namespace vesk
