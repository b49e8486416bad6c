// The reaction a hit asks of its target: the request record the target's action controller
// plays (flinch, knock-down, fall, nothing), the actions the trigger rules leave for it, the
// build step with its stun and charge-break side effects, and the per-character queue of pending
// requests (16; a 17th in one frame is dropped).
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct HitReactionRequest;
struct BTL_DAMAGE_RESULT;
struct BtlCharaWork;
struct BtlCharaData;
struct BTL_HIT_ATTR;

struct BTL_REACTION_REQUEST {
    uint32_t cmdHash = 0;  // the attacker's command
    uint32_t attackerObject = 0;  // the attacker's field object: the action turns from it when no direction is given
    float value = 0.0f;
    uint32_t partId = 0;
    uint8_t playerSide = 0;  // the target is on the player's side
    uint8_t level = 0;  // 0 none, 1-3 flinches, 4 heavy
    uint8_t reactionClass = 0;
    uint8_t directionKind = 0;  // 0 none, 1 toward the contact, 2 the attacker's direction, 3 the floor's
    float direction[3] = {};
    uint8_t fall = 0;  // the target falls or dies
    uint8_t shown = 0;  // counts as a visible hit
    uint8_t stunFall = 0;
    uint8_t noReaction = 0;
    uint32_t partCategory = 0;
    uint8_t deathKnockUp = 0;
    uint8_t revive = 0;
    // Copies of the result's flags.
    uint8_t guarded = 0;
    uint8_t lethal = 0;
    uint8_t partBroken = 0;
    uint8_t backAttack = 0;
    uint8_t guardStance = 0;
    uint8_t reactThreshold = 0;
    uint8_t reaction7 = 0;
};

// What the trigger rules (and the counter step) ask of a hit's reaction. The actions write: a
// counter ("PlayCounterCmd": command and ready), a command for the owner ("PlayChangeCmd": the
// action command; "PlayForceCmd": the same with call command set), a break ("PlayBreakEvent":
// stun), a blow-off ("PlayBlowOff": force knockdown), a damage level ("DamageLvSetting": the
// reaction level override) and a chance time ("PlayChanceTimeEvent").
struct BTL_TRIGGER_ACTION {
    uint32_t counterCmd = 0;
    uint32_t actionCmd = 0;
    uint8_t counterReady = 0;
    float counterDelay = 0.0f;
    uint8_t stun = 0;
    uint8_t forceKnockdown = 0;
    uint8_t callCmd = 0;
    uint32_t reactionLevelOverride = 0;  // 0 none
    uint8_t chanceTime = 0;
    // A funya special: the squad it takes (0 none) and the two values a later event gives it.
    int16_t funyaSquad = 0;
    int32_t funyaValues[2] = {};
};

struct BTL_REACTION_QUEUE {
    static constexpr uint32_t kCapacity = 16;
    BTL_REACTION_REQUEST requests[kCapacity];
    uint32_t count = 0;
};

// What the build reads of the hit besides the result.
struct BTL_REACTION_CONTEXT {
    CBattleManager* manager = nullptr;
    const BtlCharaWork* attacker = nullptr;
    const BtlCharaData* targetData = nullptr;
    const BTL_HIT_ATTR* attr = nullptr;
    const BTL_TRIGGER_ACTION* actions = nullptr;
    uint32_t cmdHash = 0;
    uint32_t targetCmdHash = 0;  // the target's running command, 0 none
    float contact[3] = {};
    uint8_t flyMode = 0;  // the target's action state is "FLY_MODE"
    uint8_t partyWiped = 0;
};

// A stun popup stands above the origin of a model taller than this, else on its head bone.
inline constexpr float kBtlStunPopupTallModel = 3.0f;
inline constexpr float kBtlStunPopupRaise = 0.7f;

// The hit application's direction rules: the damage floor throws back a target in action state
// 3 facing the contact point within this cosine; a target broken three times keeps a direction
// only while its action's state word carries the keep bit.
inline constexpr uint8_t kBtlDamageFloorActionState = 3;
inline constexpr float kBtlDamageFloorFacing = 0.807f;
inline constexpr uint64_t kBtlKeepDirectionWhenBroken = 0x80000;

// Fills the request from the result and the trigger actions and carries out the stun and
// charge-break side effects; may change the result (guarded, lethal, hpComputed, knockdown, the
// stun popup flag). Nothing without a target.
void BuildBtlReactionRequest(BTL_DAMAGE_RESULT& result, const BTL_REACTION_CONTEXT& context,
                             BTL_REACTION_REQUEST& request, BtlCharaWork* target);

// Queues a request on the character's pending list; false when it is full (the request dropped).
bool QueueBtlReactionRequest(BTL_REACTION_QUEUE& queue, const BTL_REACTION_REQUEST& request);

// The hit record the target's action controller plays for a reaction request: the level as the
// damage level, a fall as a knock-down (a death as fatal), no reaction as a record the action
// does not take, a revival as a forced revive, and the direction (toward the contact or the floor:
// a hit position that far from the target; the attacker's direction: its yaw; none after a blow
// from behind: from behind; none: the action turns from the attacker). `targetPos` is the target's
// position.
HitReactionRequest MakeHitReactionRequest(const BTL_REACTION_REQUEST& request, const float (&targetPos)[3]);

// Hands every character's pending reaction requests to its action controller (16 a frame; the
// rest dropped) and empties the queues. Characters without a body or an action lose theirs.
void DeliverBtlReactionQueues(CBattleManager& manager);

// True for the target's summon-charge commands ("ce2xxxx_samon_start", ..._charge_start and
// ..._charge_A1-A8, B1-B8, C1-C8), whose break plays "summon_charge_break".
bool IsSummonChargeCmd(uint32_t cmdHash);

}  // namespace vesk
