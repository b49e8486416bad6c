// The battle target objects, the battle target manager's admission and choice, and the battle
// manager's frame that rebuilds its target table.
#include "game/battle/btl_targets.h"

#include <utility>

#include "game/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_cmd_obj_target.h"
#include "game/field/game_world.h"
#include "game/field/map_object.h"
#include "game/map/map_object_tables.h"

namespace vesk {

namespace btl_targets_detail {

// Rebuilds the table of things the controlled character can aim at and picks the nearest and the
// current one. CBattleManager::UpdateTargets clears the registry, sets the player's place and the
// range, registers command objects, enemies and props, and then runs the manager's Update. The
// target objects hold handles and look their map object up again at each question, so an object
// that has gone answers null or a zero place. The current choice is carried over the rebuild by
// battle handle and sub id, not by its serial.
const MapObject* BtlTargetObjectOf(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// Half the body height serves as the middle of the body: a height of 1.8 gives 0.9. An invalid
// size or a height of 0 falls back to 0.5, so the aim point still lies above the ground.
float BtlTargetHalfHeight(const MapObject& object) {
    return object.charaSize.valid != 0 && object.charaSize.height > 0.0f ? object.charaSize.height * 0.5f : 0.5f;
}

// Height is left out on purpose of the sum, and the result stays squared, so it must be compared
// with a squared range.
float BtlTargetGroundDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace btl_targets_detail

using namespace btl_targets_detail;

// The place is copied into m_place, so the pointer does not depend on the map object living on.
// The next call overwrites that copy.
const varo::TVector3* CTargetObjectBtlChara::GetTargetPosition() const {
    if (UsesPart()) return &partPosition;
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    if (object == nullptr) return nullptr;
    m_place = object->position;
    return &m_place;
}

float CTargetObjectBtlChara::GetTargetYaw() const {
    if (UsesPart()) return partYaw;
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    return object != nullptr ? object->GetYaw() : 0.0f;
}

// Both limits are exclusive: a target 1.9 above the player passes and one exactly 2.0 above does
// not.
bool CTargetObjectBtlChara::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    const varo::TVector3* place = GetTargetPosition();
    if (place == nullptr) return false;
    const float dy = place->y - playerPosition.y;
    return dy < 2.0f && dy > -2.0f;
}

// Unlike GetTargetPosition, this looks at partId alone. A part that follows the character
// therefore stands at the character's place but is aimed at through its own cursorPosition. The
// answer is never null for a valid out; a vanished object gives the zero vector.
varo::TVector3* CTargetObjectBtlChara::GetAimPoint(varo::TVector3* out) const {
    if (partId != 0) {
        *out = cursorPosition;
        return out;
    }
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    if (object == nullptr) {
        *out = varo::TVector3();
        return out;
    }
    *out = object->position;
    out->y += BtlTargetHalfHeight(*object);
    return out;
}

const varo::TVector3* CTargetObjectHitableObj::GetTargetPosition() const {
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    if (object == nullptr) return nullptr;
    m_place = object->position;
    return &m_place;
}

float CTargetObjectHitableObj::GetTargetYaw() const {
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    return object != nullptr ? object->GetYaw() : 0.0f;
}

varo::TVector3* CTargetObjectHitableObj::GetAimPoint(varo::TVector3* out) const {
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    *out = object != nullptr ? object->position : varo::TVector3();
    if (object != nullptr) out->y += BtlTargetHalfHeight(*object);
    return out;
}

bool CBattleTargetManager::Admits(const ITargetObject& target) const {
    // Without a player or a limit the target's place is not even asked for, so a target with no
    // place is admitted as well. With range 10, a target 6 away in x and 8 in z gives 36 + 64 =
    // 100 and is just admitted.
    if (hasPlayer == 0 || range < 0.0f) return true;
    const varo::TVector3* place = target.GetTargetPosition();
    return place != nullptr && BtlTargetGroundDistanceSq(*place, playerPosition) <= range * range;
}

void CBattleTargetManager::Update(float) {
    nearestTarget = autoTarget = 0;
    float best = 0.0f;
    for (int16_t i = 0; i < GetCount(); ++i) {
        const CTargetProxy& entry = GetEntry(i);
        const varo::TVector3* place = entry.GetTargetPosition();
        if (!entry.IsTargetEnabled() || place == nullptr) continue;
        const float d = hasPlayer != 0 ? BtlTargetGroundDistanceSq(*place, playerPosition) : 0.0f;
        // The comparison is strict, so the first listed of two equally near targets wins. Without
        // a player each distance is 0 and the first enabled target with a place is taken.
        if (nearestTarget == 0 || d < best) {
            nearestTarget = entry.GetId();
            best = d;
        }
    }
    autoTarget = nearestTarget;
    uint32_t current = 0;
    // The table has been rebuilt since the last choice, so the current target is searched by what
    // it is. The loop ends at the first match, and a target that is no longer enabled does not
    // match.
    if (currentHandle != 0) {
        for (int16_t i = 0; i < GetCount() && current == 0; ++i) {
            const CTargetProxy& entry = GetEntry(i);
            auto* battle = dynamic_cast<const CTargetObjectBtlBase*>(entry.GetTarget());
            uint32_t sub = 0;
            if (battle != nullptr && entry.IsTargetEnabled() && battle->GetTargetHandle() == currentHandle &&
                *battle->GetTargetSubId(&sub) == currentSubId)
                current = entry.GetId();
        }
    }
    if (current == 0) current = autoTarget;
    SetCurrentId(current);
    const CTargetProxy* chosen = Find(current);
    auto* battle = chosen != nullptr ? dynamic_cast<const CTargetObjectBtlBase*>(chosen->GetTarget()) : nullptr;
    // The identity is stored again from the target really chosen, so that the next frame searches
    // for that one. With nothing listed both values become 0 and the search is skipped.
    currentHandle = battle != nullptr ? battle->GetTargetHandle() : 0;
    currentSubId = 0;
    if (battle != nullptr) battle->GetTargetSubId(&currentSubId);
}

void CBattleManager::UpdateTargets(float dt) {
    CBattleTargetManager& targets = m_targetManager;
    targets.Clear();
    // The controlled character, its place and the range must be set before anything registers,
    // because Admits reads them for each target.
    targets.controlled = FindCharaBySide(kBtlSideControlled);
    const MapObject* player = targets.controlled != nullptr ? BtlTargetObjectOf(targets.controlled->objectHandle) : nullptr;
    targets.hasPlayer = player != nullptr ? 1 : 0;
    if (player != nullptr) targets.playerPosition = player->position;
    // A targetRange of 0 means no limit and becomes -1; passed on as 0 it would admit only targets
    // standing on the player's spot.
    targets.range = targetRange > 0.0f ? targetRange : -1.0f;

    // The command objects' guard shapes come first, under the same range as everything else. (A
    // character's state bit that hides it while such a target is listed is not kept yet.)
    RegisterCmdObjTargets(*this, targets, [](const CTargetManager& registry, const CTargetObjectBtlCmdObj& target) {
        return static_cast<const CBattleTargetManager&>(registry).Admits(target);
    });
    for (const BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.untargetable != 0) continue;
        // A dead or dying enemy stays in the list only while targetableDown is set.
        if ((chara.dead != 0 || chara.dying != 0) && chara.targetableDown == 0) continue;
        // An enemy of a generate group counts once its group has engaged it.
        if (chara.generateId != 0 && chara.active == 0) continue;
        if (BtlTargetObjectOf(chara.objectHandle) == nullptr) continue;
        CTargetObjectBtlChara target;
        target.objectHandle = chara.objectHandle;
        target.battleHandle = chara.inUse;
        target.size = -1.0f;
        // An inactive enemy outside a generate group is still listed, but as not enabled, so
        // Update does not choose it.
        target.enabled = chara.active;
        targets.RegisterAdmitted(target);
    }
    // The map's hitable props that stand whole (their intact object) can be aimed at by hand.
    CScnGameWorld* world = GetScnGameWorld();
    const MapObjectTables* tables = world != nullptr ? std::as_const(world->GetMapObjects()).GetTables() : nullptr;
    if (tables != nullptr) {
        // At most the first 128 prop records are looked at.
        const uint32_t count = tables->hitables.count < 128 ? tables->hitables.count : 128;
        for (uint32_t i = 0; i < count; ++i) {
            const HitableObjInfo& prop = tables->hitables.records[i];
            if (prop.active == 0 || prop.broken != 0 || BtlTargetObjectOf(prop.intactHandle) == nullptr) continue;
            CTargetObjectHitableObj target;
            target.objectHandle = prop.intactHandle;
            targets.RegisterAdmitted(target);
        }
    }
    targets.Update(dt);
}

uint8_t CBattleManager::GetNearestTargetType() const {
    const CTargetProxy* nearest = m_targetManager.Find(m_targetManager.nearestTarget);
    return nearest != nullptr ? nearest->GetTargetKind() : kTargetKindNone;
}

// The pointer leads into the target's own storage, so read it at once and do not keep it across
// the next UpdateTargets.
const varo::TVector3* CBattleManager::GetCurrentTargetPos() const {
    const CTargetProxy* current = m_targetManager.Find(m_targetManager.GetCurrentId());
    return current != nullptr ? current->GetTargetPosition() : nullptr;
}

uint32_t CBattleManager::GetCurrentTargetId() const {
    const CTargetProxy* current = m_targetManager.Find(m_targetManager.GetCurrentId());
    return current != nullptr ? current->GetTargetHandle() : 0;
}

}  // namespace vesk
