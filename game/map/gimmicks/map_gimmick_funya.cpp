/*
 * Runs each act as a set of small state machines, one per funya, stepped by UpdateFunyaActions. An
 * added act first creates its map objects and waits until none of them is still loading; a start
 * request then scatters the funya on a ring around the origin with staggered delays. From there
 * each funya goes from ready through warping and warped to flying and done, with StartFunyaFlight
 * and MoveFunyaFlight carrying its effect to the target. The curve settings are shared by all
 * acts, and the acts live in a fixed list whose positions serve as their addresses.
 */
#include "game/map/gimmicks/map_gimmick_funya.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/line_operate_param.h"
#include "engine/foundation/curve.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace map_gimmick_funya_detail {

using varo::operator""_h;
using varo::TVector3;

constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
constexpr uint32_t kWarpMotion = "ワープ1戻"_h;
// WarpProgress must exceed this before a funya is swapped for its effect, so the last quarter of
// the motion is normally not seen.
constexpr float kWarpDoneRatio = 0.75f;
constexpr int32_t kWarpFrames = 16;
constexpr uint32_t kEndEffectTag = 7;

float Random01() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// Like Random01, this falls back to 0 without a random channel, so an act still runs, only with a
// fixed pattern. An n of 0 also gives 0 without asking the generator.
uint32_t RandomBelow(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n != 0 ? random->Rand(n) : 0;
}

float FunyaLength(const TVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector without length gives a default vector instead of a division by zero; StartFunyaFlight
// meets this case when a funya already stands on the target.
TVector3 FunyaNormalised(const TVector3& v) {
    const float length = FunyaLength(v);
    return length > 0.0f ? TVector3(v.x / length, v.y / length, v.z / length) : TVector3();
}

TVector3 Xyz(const varo::TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

// The count comes from whoever filled the record, so it is capped here to keep the loops inside
// the funya array: 12 is treated as 10.
uint32_t FunyaCount(const CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO& action) {
    return std::min<uint32_t>(action.count, CMapGimmickFunyaController::kFunyaCapacity);
}

// The funya's map object: "funya_<act>_<index>", a character model, registered but not built yet.
uint32_t CreateFunyaObject(CMapObjectManager& objects, uint32_t actionId, uint32_t index, bool smallKind,
                           uint32_t charaId) {
    char name[MapObject::kNameSize];
    // Act id 0x1a and index 3 give "funya_0000001a_3". The object id is the hash of this name, so
    // acts with different ids get differently named objects.
    std::snprintf(name, sizeof name, "funya_%08x_%u", actionId, index);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.id = varo::HashName(name);
    desc.kind = smallKind ? 16u : 64u;
    desc.charaId = charaId;
    desc.words[0] = 0x060EC3A3u;
    desc.flags0 = 0x80;
    desc.flags1 = 0x12;
    desc.byteValue = 0x20;
    desc.values[0] = 1.0f;
    const uint32_t handle = objects.CreateMapObject(desc);
    if (handle != 0) objects.UnloadMapObject(handle);
    return handle;
}

// How far the object's main motion has come (0-1); 1 when no motion can be read, so that an act
// never waits on a funya without a model.
float WarpProgress(CMapObjectManager& objects, uint32_t handle) {
    const MapObject* record = objects.FindMapObjectByHandle(handle);
    varo::CObject* built = record != nullptr ? FindMapObjectCharaObject(*record) : nullptr;
    auto* animation =
        built != nullptr ? dynamic_cast<varo::gmdCAnimation*>(built->FindProperty("gmdCAnimation"_h)) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t entry = 0;
    if (player == nullptr || varo::FindMotionPlayEntry(player, &entry, 0, 0) == 0) return 1.0f;
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* info = player->GetEntry(entry);
    // A motion that reached its end or has no frame range counts as complete. The range test also
    // keeps the division below from dividing by zero.
    if (info == nullptr || info->m_reachedEnd != 0 || info->m_endFrame <= info->m_startFrame) return 1.0f;
    // With start 0 and end 16, frame 12 gives 0.75, which is not yet above kWarpDoneRatio; frame
    // 13 gives 0.8125 and lets the funya go on.
    return (info->m_frame - info->m_startFrame) / static_cast<float>(info->m_endFrame - info->m_startFrame);
}

void SetShown(CMapObjectManager& objects, uint32_t handle, bool shown) {
    if (MapObject* record = objects.FindMapObjectByHandle(handle)) {
        record->flags0 = shown ? (record->flags0 | kMapObjectShown) : (record->flags0 & ~kMapObjectShown);
    }
}

// Returns the search handle of the effect's object, or 0 when no effect was made, so callers must
// test it before looking the effect up. With hold set, the effect starts held and UpdateAction
// renews the hold while it flies.
uint32_t PlayEffect(uint32_t effectId, const TVector3& at, uint32_t tag, bool hold) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = at;
    request.tag = tag;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    if (object == nullptr) return 0;
    if (hold) component->SetHold(0.0f);
    return object->GetSearchHandle();
}

void ReleaseFunyaObjects(CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO& action) {
    CMapObjectManager* objects = GetMapObjectManager();
    // Walks the whole array and not just the act's count; unused entries hold handle 0 and are
    // skipped. Handles are zeroed as they go, so a second call deletes no object twice.
    for (CMapGimmickFunyaController::FUNYA& funya : action.funya) {
        if (objects != nullptr && funya.objectHandle != 0) objects->DeleteMapObject(funya.objectHandle);
        funya.objectHandle = 0;
    }
    if (action.endEffectId != 0) varo::ReleaseEffectResource(&action.endEffectId);
    if (action.absorbEffectId != 0) varo::ReleaseEffectResource(&action.absorbEffectId);
}

}  // namespace map_gimmick_funya_detail

using namespace map_gimmick_funya_detail;

void CMapGimmickFunyaController::LookUpCurve() {
    // A record once found is kept, so the table is searched again only after
    // TermFunyaGimmickController has cleared the pointer. When the record is missing, m_curve
    // keeps its defaults or earlier values and flights still work.
    if (m_curveRecord != nullptr) return;
    const auto* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    m_curveRecord = config != nullptr ? config->FindCmdEffBulletInfo("funya_absorb"_h) : nullptr;
    if (m_curveRecord == nullptr) return;
    const float* v = m_curveRecord->floats9to16;
    // The order follows the CURVE fields, from unitLength to maxSpeed; the value at v[0] is not
    // used here.
    m_curve = CURVE{v[1], v[2], v[3], v[4], v[5], v[6]};
}

bool CMapGimmickFunyaController::InitFunyaGimmickController() {
    m_allocatorId = kAreaId;
    // A list that already exists is kept, so calling this twice does not create it again. The
    // result speaks for the list alone: a missing curve record is no failure.
    const bool made = m_actions.IsCreated() || m_actions.Create(kAreaId, kCapacity, true);
    LookUpCurve();
    return made;
}

void CMapGimmickFunyaController::TermFunyaGimmickController() {
    if (m_actions.IsCreated()) {
        m_actions.Clear();
        m_actions.Release();
    }
    m_curveRecord = nullptr;
}

CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO* CMapGimmickFunyaController::FindAction(uint32_t position) const {
    if (!m_actions.IsCreated() || position >= kCapacity) return nullptr;
    // The bound on position is tested before this cast, since a large value would otherwise be cut
    // to 16 bits and could name a real act.
    MAP_GIM_FUNYA_INFO* action = m_actions.GetElementAt(static_cast<uint16_t>(position));
    // A free slot's node holds no key position: only a listed act answers.
    const varo::ListNode* node = action != nullptr ? m_actions.GetNode(action) : nullptr;
    return node != nullptr && node->keyPos != varo::kListNone ? action : nullptr;
}

uint32_t CMapGimmickFunyaController::AddFunyaAction(const MAP_GIM_FUNYA_INFO& action) {
    // The act is copied into the list, so later changes to the caller's record have no effect on
    // it.
    if (!m_actions.IsCreated() || m_actions.IsFull()) return 0;
    MAP_GIM_FUNYA_INFO* added = m_actions.GetElement(m_actions.CopyInsert(action));
    if (added == nullptr) return 0;
    if (added->endEffectId != 0 && added->absorbEffectId != 0) {
        varo::LoadEffectResource(added->endEffectId);
        varo::LoadEffectResource(added->absorbEffectId);
    }
    // Offset from the first element plus 1, which leaves 0 free for failure. The other methods
    // take the position itself, so an act at element 2 is returned as 3 and must be passed as 2.
    return static_cast<uint32_t>(added - m_actions.GetElementAt(0)) + 1;
}

void CMapGimmickFunyaController::RemoveFunyaAction(uint32_t position) {
    MAP_GIM_FUNYA_INFO* action = FindAction(position);
    if (action == nullptr) return;
    // The objects go first, because their handles are stored in the element being removed.
    ReleaseFunyaObjects(*action);
    m_actions.RemoveElement(action);
}

void CMapGimmickFunyaController::ResetFunyaActions() {
    if (!m_actions.IsCreated()) return;
    for (MAP_GIM_FUNYA_INFO& action : m_actions) ReleaseFunyaObjects(action);
    m_actions.Clear();
}

void CMapGimmickFunyaController::PlayFunyaAction(uint32_t position) {
    // This just leaves a request. UpdateAction takes it up once the act's objects are ready, so an
    // act may be started while they still load; a request during play places all funya anew.
    if (MAP_GIM_FUNYA_INFO* action = FindAction(position)) action->startRequest = 1;
}

bool CMapGimmickFunyaController::IsFunyaActionPlaying(uint32_t position) const {
    const MAP_GIM_FUNYA_INFO* action = FindAction(position);
    // Done is set when a run ends and cleared when the next one starts, so an act that was added
    // but not yet started also counts as playing.
    return action != nullptr && action->done == 0;
}

bool CMapGimmickFunyaController::IsFirstFunyaEnded(uint32_t position) const {
    const MAP_GIM_FUNYA_INFO* action = FindAction(position);
    return action != nullptr && action->firstEnded != 0;
}

void CMapGimmickFunyaController::StartFunyaFlight(FUNYA& funya, const TVector3& target, const CURVE& curve,
                                                   float random) {
    const TVector3 d(target.x - funya.place.x, target.y - funya.place.y, target.z - funya.place.z);
    const float length = FunyaLength(d);
    const TVector3 direction = FunyaNormalised(d);
    // The distance in units of unitLength, not capped at 1. With the default curve a distance of
    // 2.5 gives 0.5 and an acceleration of 10 + 25 * 0.5 = 22.5; a distance of 10 gives 2 and an
    // acceleration of 60.
    const float reach = curve.unitLength != 0.0f ? length / curve.unitLength : 0.0f;
    // Points back from the target and upwards, so the effect first swings away and then curves in.
    // The added 0.8 keeps the vector from having no length, even when direction has none.
    const TVector3 up = FunyaNormalised(TVector3(-direction.x, std::fabs(direction.y) + 0.8f, -direction.z));
    // With the default curve, a random value of 0.5 and a reach of 1, this is 6 + 24 * 0.5 = 18. A
    // longer launch tangent makes a wider arc.
    const float launch = curve.tangentMin + (curve.tangentMax - curve.tangentMin) * random * reach;
    funya.startTangent = TVector3(up.x * launch, up.y * launch, up.z * launch);
    funya.endTangent = direction;
    funya.acceleration = curve.accelerationMin + (curve.accelerationMax - curve.accelerationMin) * reach;
    funya.maxSpeed = curve.maxSpeed;
    funya.speed = 0.0f;
    funya.length = length;
    funya.startPoint = funya.place;
    // A replayed act flies again from the start.
    funya.travelled = 0.0f;
    funya.progress = 0.0f;
}

bool CMapGimmickFunyaController::MoveFunyaFlight(FUNYA& funya, const TVector3& target, float dt) {
    // A flight without length has nothing to divide by, so the funya is put on the target and
    // reported as arrived in its first step.
    if (funya.length > 0.0f) {
        const float speed = funya.speed;
        funya.speed += dt * funya.acceleration;
        // Distance under constant acceleration, from the speed before this step. From rest with
        // acceleration 35 and dt 0.1 it is 0.175, and the speed becomes 3.5.
        float step = funya.acceleration * dt * dt * 0.5f + speed * dt;
        if (funya.speed > funya.maxSpeed) {
            funya.speed = funya.maxSpeed;
            step = funya.maxSpeed * dt;
        }
        funya.travelled += step;
        // Progress is measured against the straight distance and used as the curve parameter, so
        // the speed seen along the bent path differs from funya.speed. The cap at 1 makes the last
        // step end on the target.
        funya.progress = std::min(funya.travelled / funya.length, 1.0f);
        funya.place = varo::CalcHermite(funya.startPoint, target, funya.startTangent, funya.endTangent, funya.progress);
    } else {
        funya.place = target;
    }
    return funya.progress >= 1.0f || funya.length <= 0.0f;
}

void CMapGimmickFunyaController::UpdateFunyaActions(float dt) {
    if (!m_actions.IsCreated()) return;
    for (MAP_GIM_FUNYA_INFO& action : m_actions) UpdateAction(action, dt);
}

void CMapGimmickFunyaController::UpdateAction(MAP_GIM_FUNYA_INFO& action, float dt) {
    CMapObjectManager* objects = GetMapObjectManager();
    if (objects == nullptr) return;
    const uint32_t count = FunyaCount(action);
    // Objects are created in one update and tested from the next one on, so an act needs at least
    // two updates before it can start. An object that no longer exists counts as ready, so it
    // cannot hold up the rest.
    if (action.created == 0) {
        bool pending = false;
        for (uint32_t i = 0; i < count; ++i) {
            FUNYA& funya = action.funya[i];
            if (funya.state == kFunyaNone) {
                funya.objectHandle = CreateFunyaObject(*objects, action.id, i, action.smallKind != 0, action.charaId);
                funya.state = kFunyaLoading;
            } else if (funya.state == kFunyaLoading) {
                if (objects->FindMapObjectByHandle(funya.objectHandle) == nullptr ||
                    !objects->IsMapObjectLoadingByHandle(funya.objectHandle)) {
                    funya.state = kFunyaReady;
                }
            }
            if (funya.state == kFunyaNone || funya.state == kFunyaLoading) pending = true;
        }
        // A start request stays set across this return and is served once every funya is ready.
        if (pending) return;
        action.created = 1;
    }
    const TVector3 target = Xyz(action.target);
    if (action.startRequest != 0) {
        float a0 = Random01() * kFullTurn;
        if (a0 > kHalfTurn) a0 -= kFullTurn;
        uint32_t order[kFunyaCapacity];
        for (uint32_t i = 0; i < count; ++i) order[i] = i;
        // Shuffles the order of appearance. The index decides where a funya stands and its place
        // in the shuffled order decides when it starts, so neighbours on the ring do not simply
        // appear one after the other.
        for (uint32_t i = count; i > 1; --i) std::swap(order[i - 1], order[RandomBelow(i)]);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t k = order[i];
            FUNYA& funya = action.funya[k];
            // With a delayStep of 0.5 and four funya the delays are 0, 0.5, 1 and 1.5.
            funya.startDelay = static_cast<float>(i) * action.delayStep;
            // Each funya gets an equal share of the circle, turned by the common random angle:
            // with four, index 1 stands a quarter turn after index 0.
            const float angle = a0 + static_cast<float>(k) / static_cast<float>(count) * kFullTurn;
            const float r = action.minDistance + Random01() * (action.maxDistance - action.minDistance);
            // Sine goes to x and cosine to z, which matches the atan2(x, z) used for the yaw
            // below. The height varies by half of heightJitter to either side, so 2 gives -1 to
            // +1.
            funya.place = TVector3(action.origin.x + std::sin(angle) * r,
                                   action.origin.y + (Random01() - 0.5f) * action.heightJitter,
                                   action.origin.z + std::cos(angle) * r);
            funya.state = kFunyaReady;
            if (MapObject* record = objects->FindMapObjectByHandle(funya.objectHandle)) {
                record->placed = 1;
                record->placedPosition = funya.place;
                record->placedYaw = std::atan2(target.x - funya.place.x, target.z - funya.place.z);
            }
        }
        action.startRequest = 0;
        action.playing = 1;
        action.done = 0;
    }
    if (action.playing == 0) return;
    bool running = false;
    for (uint32_t i = 0; i < count; ++i) {
        FUNYA& funya = action.funya[i];
        // A funya whose object is gone is passed over before the running test, so it cannot keep
        // the act from finishing.
        if (objects->FindMapObjectByHandle(funya.objectHandle) == nullptr) continue;
        if (funya.state == kFunyaReady && funya.startDelay >= 0.0f) {
            funya.startDelay -= dt;
            // The test is strict, so a delay of 0 starts in the first update with a positive dt,
            // while a dt of 0 starts nothing.
            if (funya.startDelay < 0.0f) {
                SetShown(*objects, funya.objectHandle, true);
                CMapObjectManager::MotionRequest request;
                request.motion = kWarpMotion;
                request.blend = -1.0f;
                // The request's mode word carries the warp's 16 frames; a non-zero mode plays the
                // warp once rather than looping it.
                request.mode = kWarpFrames;
                objects->SetMapObjectEntry(funya.objectHandle, request);
                funya.state = kFunyaWarping;
            }
        } else if (funya.state == kFunyaWarping) {
            if (WarpProgress(*objects, funya.objectHandle) > kWarpDoneRatio) funya.state = kFunyaWarped;
        } else if (funya.state == kFunyaWarped) {
            // The model is hidden in the same step in which its effect appears at the same place,
            // so one seems to turn into the other.
            SetShown(*objects, funya.objectHandle, false);
            funya.effectHandle = PlayEffect(action.absorbEffectId, funya.place, 0, true);
            StartFunyaFlight(funya, target, m_curve, Random01());
            if (varo::CObject* effect = funya.effectHandle != 0 ? varo::GetEffectObject(funya.effectHandle) : nullptr)
                varo::DeactivateLineEffect(varo::FindLineOperateParam(effect));
            funya.state = kFunyaFlying;
        } else if (funya.state == kFunyaFlying) {
            if (MoveFunyaFlight(funya, target, dt)) {
                // Written at each arrival but meaningful from the first, so IsFirstFunyaEnded can
                // answer while other funya are still flying.
                action.firstEnded = 1;
                if (action.endEffectId != 0) PlayEffect(action.endEffectId, target, kEndEffectTag, false);
                funya.state = kFunyaDone;
            } else if (funya.effectHandle != 0) {
                // The hold is renewed along with the position in every step of the flight; on
                // arrival neither is touched again.
                if (varo::CObject* effect = varo::GetEffectObject(funya.effectHandle)) effect->SetLocalPos(funya.place);
                if (varo::CEffectObjComponent* component = varo::GetEffectComponent(funya.effectHandle))
                    component->SetHold(0.0f);
            }
        }
        // Tested after this update's state change, so the act ends in the same update in which its
        // last funya arrives.
        if (funya.state >= kFunyaReady && funya.state <= kFunyaFlying) running = true;
    }
    // Also reached at once by an act with no funya. The act stays listed with its objects, so
    // PlayFunyaAction can run it again.
    if (!running) {
        action.done = 1;
        action.playing = 0;
    }
}

}  // namespace vesk
