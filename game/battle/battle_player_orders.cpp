// The battle manager's side of the player's battle orders (see battle_player_orders.h).
#include "game/battle/battle_player_orders.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/math.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle_cmd.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace player_orders_detail {

// Neighbours are looked for within this ground distance of the player.
constexpr float kNeighbourRangeSq = 10000.0f;

// The listed battle-character entry with the identity, its serial in `serial`; null when none.
const CTargetObjectBtlChara* FindListedBtlChara(const CBattleTargetManager& targets, uint32_t handle, uint32_t part,
                                                uint32_t* serial) {
    // An entry matches on handle and part together, so two parts of one character are separate
    // targets. The cast skips entries that are not battle characters, and `serial` is written only
    // on a match.
    for (int16_t i = 0; i < targets.GetCount(); ++i) {
        const CTargetProxy& entry = targets.GetEntry(i);
        const auto* chara = dynamic_cast<const CTargetObjectBtlChara*>(entry.GetTarget());
        if (chara != nullptr && chara->battleHandle == handle && chara->partId == part) {
            if (serial != nullptr) *serial = entry.GetId();
            return chara;
        }
    }
    return nullptr;
}

// The battle-character entry of a serial, or null.
const CTargetObjectBtlChara* BtlCharaOfSerial(const CBattleTargetManager& targets, uint32_t serial) {
    const CTargetProxy* entry = targets.Find(serial);
    return entry != nullptr ? dynamic_cast<const CTargetObjectBtlChara*>(entry->GetTarget()) : nullptr;
}

// The lock is kept in two places, the character's own target and the target manager's current
// entry, and both are written here so that they agree. The caller must pass the serial of the same
// entry as `target`. The kind of 1 is what makes IsBtlTargetLocked answer true.
void LockBtlTarget(CBattleTargetManager& targets, BtlCharaWork& chara, const CTargetObjectBtlChara& target,
                   uint32_t serial) {
    chara.target = BTL_CHARA_TARGET{target.battleHandle, target.partId, 1};
    targets.currentHandle = target.battleHandle;
    targets.currentSubId = target.partId;
    targets.SetCurrentId(serial);
}

bool LockAutoBtlTarget(CBattleTargetManager& targets, BtlCharaWork& chara) {
    // The automatic target is held as a serial and looked up again here, since its entry may have
    // left the list. On failure the present lock is unchanged.
    const CTargetObjectBtlChara* target = BtlCharaOfSerial(targets, targets.autoTarget);
    if (target == nullptr || target->battleHandle == 0) return false;
    LockBtlTarget(targets, chara, *target, targets.autoTarget);
    return true;
}

// The enabled battle character in front of the camera nearest the locked one on screen to its
// right (or left): the smallest horizontal offset along the camera's right-hand side.
const CTargetObjectBtlChara* FindScreenNeighbour(const CBattleTargetManager& targets,
                                                 const CTargetObjectBtlChara& locked, bool right, uint32_t* serial) {
    varo::TVector3 eye;
    varo::TVector3 forward(0.0f, 0.0f, 1.0f);
    if (const varo::CCamera* camera = varo::GetCamera(0)) {
        eye = camera->GetEye();
        varo::TVector3 view = varo::SubVec3(camera->GetRef(), eye);
        // Dropping the height makes left and right independent of camera pitch. A camera looking
        // straight down leaves almost no length to divide by, so the +Z default is kept then.
        view.y = 0.0f;
        const float length = varo::LengthVec3(view);
        if (length > 1e-6f && std::isfinite(length)) forward = varo::ScaleVec3(view, 1.0f / length);
    }
    // The ground direction turned a quarter: forward (0, 0, 1) gives side (1, 0, 0).
    const varo::TVector3 side(forward.z, 0.0f, -forward.x);
    const varo::TVector3* lockedAt = locked.GetTargetPosition();
    if (lockedAt == nullptr) return nullptr;
    const float lockedX = varo::DotVec3(varo::SubVec3(*lockedAt, eye), side);
    const CTargetObjectBtlChara* best = nullptr;
    float bestOffset = 0.0f;
    for (int16_t i = 0; i < targets.GetCount(); ++i) {
        const CTargetProxy& entry = targets.GetEntry(i);
        const auto* chara = dynamic_cast<const CTargetObjectBtlChara*>(entry.GetTarget());
        // Identity is compared as well as address, so another entry for the same handle and part
        // cannot be chosen as its own neighbour.
        if (chara == nullptr || chara == &locked || !chara->IsTargetEnabled() ||
            (chara->battleHandle == locked.battleHandle && chara->partId == locked.partId))
            continue;
        const varo::TVector3* at = chara->GetTargetPosition();
        if (at == nullptr) continue;
        const varo::TVector3 fromEye = varo::SubVec3(*at, eye);
        // Targets behind the eye are dropped; their sideways offset alone would not show that they
        // are out of view.
        if (varo::DotVec3(fromEye, forward) < 0.0f) continue;
        if (targets.hasPlayer != 0) {
            const float dx = at->x - targets.playerPosition.x;
            const float dz = at->z - targets.playerPosition.z;
            // The limit is 100 units, compared squared to spare a root. Exactly 100 is out, and
            // the negated test also drops a NaN position.
            if (!(dx * dx + dz * dz < kNeighbourRangeSq)) continue;
        }
        // With the locked target at 2 along the side axis and others at 5, 9 and -1, the offsets
        // are 3, 7 and -3: right takes the one at 5, left the one at -1.
        const float offset = varo::DotVec3(fromEye, side) - lockedX;
        // An offset of exactly 0 counts as right, so a target in line with the locked one is
        // reached from one side only.
        if (right ? offset < 0.0f : offset >= 0.0f) continue;
        const float distance = std::fabs(offset);
        // The strict comparison lets the earlier list entry win a tie.
        if (best == nullptr || distance < bestOffset) {
            best = chara;
            bestOffset = distance;
            if (serial != nullptr) *serial = entry.GetId();
        }
    }
    return best;
}

}  // namespace player_orders_detail

bool IsBtlTargetLocked(const CBattleManager& manager) {
    const BtlCharaWork* chara = manager.m_targetManager.controlled;
    return chara != nullptr && chara->target.kind != 0;
}

bool SearchBattleTarget(CBattleManager& manager, uint32_t command) {
    using namespace player_orders_detail;
    CBattleTargetManager& targets = manager.m_targetManager;
    // `inUse` holds the slot's full handle, and going through GetChara yields the manager's
    // writable slot for it.
    BtlCharaWork* chara = targets.controlled != nullptr ? manager.GetChara(targets.controlled->inUse) : nullptr;
    if (chara == nullptr) return false;
    const bool locked = chara->target.kind != 0;
    uint32_t lockedSerial = 0;
    // Null while `locked` is true means that the locked target is no longer listed; the cases
    // below treat that differently from having no lock.
    const CTargetObjectBtlChara* lockedTarget =
        locked ? FindListedBtlChara(targets, chara->target.handle, chara->target.part, &lockedSerial) : nullptr;
    switch (command) {
    case kBtlSearchDecide:
        // The same order toggles: it drops an existing lock, otherwise it takes the automatic
        // target.
        if (locked) {
            chara->target = BTL_CHARA_TARGET{};
            return true;
        }
        return LockAutoBtlTarget(targets, *chara);
    case kBtlSearchRelease:
        chara->target = BTL_CHARA_TARGET{};
        return true;
    case kBtlSearchLeft:
    case kBtlSearchRight: {
        if (!locked) return LockAutoBtlTarget(targets, *chara);
        // A side step needs a listed starting point. The stale lock is not cleared here; the keep
        // order does that.
        if (lockedTarget == nullptr) return false;
        uint32_t serial = 0;
        const CTargetObjectBtlChara* next =
            FindScreenNeighbour(targets, *lockedTarget, command == kBtlSearchRight, &serial);
        if (next == nullptr) return false;  // nothing on that side: the lock stays
        LockBtlTarget(targets, *chara, *next, serial);
        return true;
    }
    case kBtlSearchKeep:
        // Drops a lock whose target has left the list, and answers whether a listed target is
        // still locked.
        if (locked && lockedTarget == nullptr) chara->target = BTL_CHARA_TARGET{};
        return lockedTarget != nullptr;
    case kBtlSearchAimSub:
    case kBtlSearchAimSubLevel:
    case kBtlSearchAimRelease:
    case kBtlSearchAim:
        // The aim orders only ask whether there is something to aim at, locked or automatic; they
        // change no lock.
        return lockedTarget != nullptr || BtlCharaOfSerial(targets, targets.autoTarget) != nullptr;
    default:
        return false;
    }
}

BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara) {
    return manager.m_cmdList.FindCmdOfChara(chara);
}

BTL_CMD_INFO* FindBtlCmdOfCharaById(CBattleManager& manager, uint32_t chara, uint32_t cmdId, bool waitingOnly) {
    if (chara == 0 || cmdId == 0) return nullptr;
    for (BTL_CMD_INFO& cmd : manager.m_cmds) {
        // A free slot has handle 0, and a command already asked to end no longer counts even if it
        // still occupies its slot.
        if (cmd.handle == 0 || cmd.owner != chara || cmd.cmdId != cmdId || cmd.endRequested != 0) continue;
        if (waitingOnly && cmd.state != kBtlCmdWaiting) continue;
        return &cmd;
    }
    return nullptr;
}

// Answers -1 when nothing runs. A 0 may mean either that the command's record could not be found
// or that its type is 0.
int32_t GetRunningBtlCmdKind(CBattleManager& manager, uint32_t chara) {
    const BTL_CMD_INFO* running = FindRunningBtlCmd(manager, chara);
    if (running == nullptr) return -1;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    const BtlCmdRecord* cmd =
        table != nullptr && table->IsLoaded() ? table->FindBattleCommand(running->cmdId) : nullptr;
    return cmd != nullptr ? cmd->cmdType : 0;
}

void InitBtlCmdRequest(BtlCmdRequest& request) {
    request = BtlCmdRequest{};
}

bool CBattleManager::IsAnyCharaRunningCmd(uint32_t cmdId) const {
    if (cmdId == 0) return false;
    for (const BTL_CMD_INFO& cmd : m_cmds) {
        // The low 16 bits of a handle are the slot index, checked against the slot count before
        // use. Comparing the whole handle keeps out commands of a former occupant: owner
        // 0x00020003 counts only while slot 3 holds exactly 0x00020003.
        const uint32_t slot = cmd.owner & 0xFFFFu;
        if (cmd.handle != 0 && cmd.cmdId == cmdId && cmd.owner != 0 && slot < kCharaCount &&
            m_charas[slot].inUse == cmd.owner)
            return true;
    }
    return false;
}

// One character is kept, so the last caller wins if several report.
void NoteSupportGaugeFilling(CBattleManager& manager, uint32_t chara) {
    manager.supportChara = chara;
    manager.supportCharging = 1;
}

bool HandOverBattleControl(CBattleManager& manager, uint8_t direction, const varo::TVector3& ground,
                           uint32_t oldObject, uint32_t newObject) {
    // The new character is looked up before anything is written, which is what leaves a failed
    // call without effect.
    BtlCharaWork* now = manager.FindCharaByObject(newObject);
    if (now == nullptr) return false;
    // The old character loses the flag before the new one gains it, so the two do not both carry
    // it. When both objects lead to one character nothing is cleared. The target manager's
    // `controlled` pointer is not changed here.
    if (BtlCharaWork* before = manager.FindCharaByObject(oldObject); before != nullptr && before != now)
        before->sideFlags &= ~static_cast<uint32_t>(kBtlSideControlled);
    now->sideFlags |= kBtlSideControlled;
    manager.charaChangeDirection = direction;
    // The change is recorded by handle, which can be checked against the slot later, unlike a
    // pointer.
    manager.charaChangeChara = now->inUse;
    manager.charaChangeGround[0] = ground.x;
    manager.charaChangeGround[1] = ground.y;
    manager.charaChangeGround[2] = ground.z;
    return true;
}

}  // namespace vesk
