// What the battle manager answers and takes for the player's battle orders: the command a battle
// character runs, the support gauge being filled, the battle control handed to another party
// member, and the player's target commands on the battle target table (the lock lives in the
// controlled character's target record; the table's current entry follows it). The gauge's value
// is the player control's to change; the manager keeps it and who filled it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CBattleManager;
struct BTL_CMD_INFO;

// Whom a command aims at: kind 1 a battle character, its handle (-1 none), a part id and an
// option byte.
struct BtlCmdTarget {
    uint32_t kind = 0;
    uint32_t handle = 0xFFFFFFFFu;
    uint32_t part = 0;
    uint8_t option = 0;
};

// A command request of a battle character: the actor and its command, the main target and up to
// twelve further ones (a count of 0: the main target alone), the palette slot (-1 none), the
// direction relative to the actor's facing (radians), the flags the command record takes over,
// the checks the request door applies (forced skips them all; a delay above 0 reserves the request
// on the actor) and the values passed through to the command's objects and hit block.
struct BtlCmdRequest {
    static constexpr uint32_t kSubEntryCount = 12;
    uint32_t actor = 0;
    uint32_t cmdId = 0;
    uint32_t baseCmdId = 0;  // the skill the command was chosen for (permission check)
    BtlCmdTarget target;
    BtlCmdTarget targets[kSubEntryCount];
    uint32_t targetCount = 0;
    int32_t slot = -1;
    uint8_t paletteOption = 0;
    uint8_t option = 0;
    uint32_t flags = 0;
    float angle = 0.0f;
    uint32_t subEntries[kSubEntryCount] = {};
    int8_t funyaSquad = 0;
    uint8_t funyaBytes[2] = {};
    uint8_t comboStep = 0, chain = 0, needsFreeAction = 0, noCost = 0, addPoints = 0, guardCancel = 0;
    uint8_t standalone = 0, startHeld = 0, useSkillCharge = 0, dodivIconReset = 0, dodivStart = 0;
    uint8_t inputKind = 0;
    uint8_t reqFlag = 0;
    uint8_t reqBlock[16] = {};
    uint32_t reqValueA = 0;
    uint32_t reqValueB = 0;
    // Extra attacker values the command's hit block takes over unchanged.
    uint8_t attackerValues[16] = {};
    uint8_t attackerValuesB[8] = {};
    uint8_t attackerByte = 0;
    // The request door's checks.
    uint32_t skillId = 0;
    uint8_t dodiv = 0;
    uint8_t forced = 0;
    uint8_t checkStatus = 0;
    uint8_t ignoreCost = 0;
    float delay = 0.0f;
    uint8_t overrideReserved = 0;
    uint8_t resolved = 0;
    // The request cancels its actor's pending (delayed) request of the same command instead of
    // starting one.
    uint8_t cancel = 0;
};

// Request flags: the command comes from the command palette.
inline constexpr uint32_t kBtlCmdRequestPalette = 0x1;

// Back to an empty request: twelve empty sub-entries, no target (handle -1).
void InitBtlCmdRequest(BtlCmdRequest& request);
// CBattleManager::CheckCmdRequest and EndCmd are the command list's door (see btl_cmd_list.h).

// The first command record of a battle character (a live handle), or null.
BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara);
// A record of `cmdId` that `chara` has in the list and that is not marked to end (waiting or
// running), or null; `waitingOnly` takes only one still waiting to start.
BTL_CMD_INFO* FindBtlCmdOfCharaById(CBattleManager& manager, uint32_t chara, uint32_t cmdId, bool waitingOnly);
// The command type of the battle command table's record for the command `chara` runs: -1 when it
// runs none, 0 when the table does not list the command.
int32_t GetRunningBtlCmdKind(CBattleManager& manager, uint32_t chara);
// The player's target commands: the battle target manager's (BtlTargetCommand, btl_targets.h).
enum BtlTargetSearch : uint32_t {
    kBtlSearchDecide = 0,  // locked: the lock released; else the automatic target locked
    kBtlSearchRelease = 1,
    kBtlSearchLeft = 2,  // locked: the neighbour left of it on screen; else as decide
    kBtlSearchRight = 3,
    kBtlSearchKeep = 5,  // once a frame: the lock kept, or moved to another target when its own left
    kBtlSearchAimSub = 7,  // the multi-lock list built (8 marks one more every 0.2 s)
    kBtlSearchAimSubLevel = 8,
    kBtlSearchAimRelease = 10,  // the near-attack (10) or near-facing (11) target made the front one
    kBtlSearchAim = 11,
};
// Runs a target command of the battle target manager for its controlled character; false without
// one, for an unknown command, or with the target action's refusal.
bool SearchBattleTarget(CBattleManager& manager, uint32_t command);
// True while the controlled character has a locked target.
bool IsBtlTargetLocked(const CBattleManager& manager);

// The gauge is being filled by `chara` in this frame.
void NoteSupportGaugeFilling(CBattleManager& manager, uint32_t chara);
// Hands the battle control to the battle character of `newObject` standing on `ground`: the
// controlled side flag moves from the battle character of `oldObject` (when it has one) and the
// change is recorded with its direction (1 up, 2 down). False, with nothing changed, when
// `newObject` has no battle character.
bool HandOverBattleControl(CBattleManager& manager, uint8_t direction, const varo::TVector3& ground,
                           uint32_t oldObject, uint32_t newObject);

}  // namespace vesk
