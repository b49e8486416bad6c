// The special treasure box's orb flight: the effect list, the particle schedule, the stages of
// the aura, the particles' sway and flight, and the momodama count running down.
#include "game/map/gimmicks/tbox_sp_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/line_operate_param.h"
#include "engine/foundation/curve.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/model/model_controller.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
namespace tbox_effect_detail {

using varo::operator""_h;
using varo::TVector3;

constexpr uint32_t kAuraEffect = "ee03071"_h;
constexpr uint32_t kParticleEffect = "ee03080"_h;
constexpr uint16_t kChannel = 2;

// A uniform draw in [0, 1): the raw word's top 24 bits, so 1 is never reached.
float Unit(varo::IRand& random) {
    // A float holds 24 bits exactly, so the shifted word converts without rounding; the largest
    // result is 16777215/16777216.
    return static_cast<float>(random.Rand(0) >> 8) * (1.0f / 16777216.0f);
}

// The schedule, the sway phases and the launch tangents all draw from this one channel, so adding,
// dropping or reordering a draw changes the values that later draws get.
varo::IRand& Random() {
    return *varo::GetRandomChannel(kChannel);
}

TVector3 Add(const TVector3& a, const TVector3& b) {
    return TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
TVector3 Scale(const TVector3& v, float s) {
    return TVector3(v.x * s, v.y * s, v.z * s);
}
float Length(const TVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// v / |v|, or zero when the length is 0.
TVector3 Normalised(const TVector3& v) {
    const float length = Length(v);
    return length > 0.0f ? Scale(v, 1.0f / length) : TVector3();
}

// Returns the new instance's search handle, or 0 when nothing was created. Callers store the 0 as
// "no instance": the aura is then tried again, while a particle goes on through its states without
// a visible effect.
uint32_t Play(uint32_t effectId, const TVector3& position) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.flagA = 1;  // lit by the scene
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    if (object == nullptr) return 0;
    component->SetHold(0.0f);
    return object->GetSearchHandle();
}

// Keeps an instance alive this frame; false when it no longer exists.
bool KeepAlive(uint32_t handle) {
    varo::CEffectObjComponent* component = handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
    if (component == nullptr) return false;
    component->SetHold(0.0f);
    return true;
}

// The line part (trail) of an instance: its line operation parameter, null when the instance is
// gone or has no line part.
varo::CEffObjLineOperateParam* InstanceLine(uint32_t handle) {
    return varo::FindLineOperateParam(handle != 0 ? varo::GetEffectObject(handle) : nullptr);
}

// Moving also holds the instance for the frame. A particle that is no longer moved is therefore no
// longer kept alive, which is how an arrived orb goes away without an explicit delete.
void MoveInstance(uint32_t handle, const TVector3& position) {
    if (varo::CObject* object = handle != 0 ? varo::GetEffectObject(handle) : nullptr)
        object->SetLocalPos(position);
    KeepAlive(handle);
}

// The aura's in, loop and out segments of a stage, restarted from the first.
void SetAuraSegments(varo::CEffectObjComponent& aura, uint32_t in, uint32_t loop, uint32_t out) {
    aura.SetStage(0, in, 0);
    aura.SetStage(1, loop, 1);
    aura.SetStage(2, out, 2);
    aura.SetCurrentStage(0);
    varo::PlayAnimeOnObject(&aura);
}

// The box's motion for a stage of the aura, blended in over 0.3 s.
void RequestBoxMotion(uint32_t boxHandle, uint32_t motion) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || boxHandle == 0) return;
    CMapObjectManager::MotionRequest request;
    request.motion = motion;
    request.blend = 0.3f;
    world->GetMapObjects().SetMapObjectEntry(boxHandle, request);
}

// The world position of a node of an object's model; false without the model or the node.
bool FindModelNodePosition(const MapObject& object, uint32_t node, TVector3& out) {
    // `out` is written only on success, so a caller may fill in a fallback first and ignore the
    // result, as Start does with the destination.
    varo::CObject* model = GetModelObject(object.model);
    if (model == nullptr) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, node);
    if (m == nullptr) return false;
    // The translation is the fourth column of the 3x4 matrix.
    out = TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

const CmdEffBulletInfo* FindFlightRecord() {
    const auto* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    return config != nullptr ? config->FindCmdEffBulletInfo("funya_absorb"_h) : nullptr;
}

}  // namespace tbox_effect_detail

using namespace tbox_effect_detail;

// ---- Life ---------------------------------------------------------------------------------------

void CRandomDungeonTBoxSPEffect::Init() {
    m_allocatorId = kAllocatorId;
    // A repeated Init keeps the existing list and any record already found; only the flight values
    // are always rebuilt.
    if (!m_list.IsCreated()) m_list.Create(kAllocatorId, kCapacity, true);
    if (m_pFlightRecord == nullptr) m_pFlightRecord = FindFlightRecord();
    m_flight = TBoxFlightValues{};
    if (m_pFlightRecord != nullptr) {
        const float* v = m_pFlightRecord->floats9to16;
        // The floats are taken by position, so the field order of TBoxFlightValues has to match
        // the record's first seven floats of this group.
        m_flight = TBoxFlightValues{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    }
    m_active = 1;
}

void CRandomDungeonTBoxSPEffect::Term() {
    m_active = 0;
    if (m_list.IsCreated()) {
        m_list.Clear();
        m_list.Release();
    }
    // The record belongs to the loaded game table, so the pointer is dropped, not freed, and the
    // next Init looks it up again.
    m_pFlightRecord = nullptr;
    m_flight = TBoxFlightValues{};
    m_allocatorId = 0;
}

// Empties the list but leaves it created, whereas Term also releases it and forgets the flight
// data.
void CRandomDungeonTBoxSPEffect::Clear() {
    if (m_list.IsCreated()) m_list.Clear();
}

// An id is the list slot plus 1, so 0 can mean "none" and id 1 is slot 0. The used-node check
// turns down a slot that has been freed. An id carries nothing else, so it must not be kept after
// End: a later effect may take the same slot.
CRandomDungeonTBoxSPEffect::RD_TBOX_EFF_INFO* CRandomDungeonTBoxSPEffect::GetEffect(uint32_t id) const {
    if (id == 0 || id > kCapacity || !m_list.IsCreated()) return nullptr;
    const uint16_t slot = static_cast<uint16_t>(id - 1);
    const varo::ListNode* node = m_list.GetNodeAt(slot);
    return node != nullptr && m_list.IsUsedNode(node) ? m_list.GetElementAt(slot) : nullptr;
}

// ---- Start ----------------------------------------------------------------------------------------

uint32_t CRandomDungeonTBoxSPEffect::Start(const RD_TBOX_EFF_INFO& request) {
    varo::LoadEffectResource(kAuraEffect);
    varo::LoadEffectResource(kParticleEffect);
    if (!m_list.IsCreated()) return 0;
    // The list has a fixed number of nodes; when none is free the start fails with 0 and running
    // effects are left alone.
    varo::ListNode* node = m_list.PopFreeNode();
    if (node == nullptr) return 0;
    RD_TBOX_EFF_INFO* effect = m_list.GetElement(node);
    *effect = RD_TBOX_EFF_INFO{};
    // Only the box handle, particle count and stage kind are taken from the request. All other
    // fields were just reset, so a caller cannot preset handles, timers or state.
    effect->boxHandle = request.boxHandle;
    // The particles live in a fixed array, so the count is capped here and again in
    // ScheduleParticles.
    effect->particleCount = std::min<uint16_t>(request.particleCount, kParticleCapacity);
    effect->stageKind = request.stageKind;
    m_list.InsertNode(node, m_list.GetTailNode());
    effect->minRadius = 0.3f;
    effect->maxRadius = 1.7f;
    effect->heightSpread = 0.9f;
    // When the world, the box or the leader is missing, the positions keep their reset values and
    // the effect still starts.
    if (CScnGameWorld* world = GetScnGameWorld()) {
        CMapObjectManager& objects = world->GetMapObjects();
        if (const MapObject* box = effect->boxHandle != 0 ? objects.FindMapObjectByHandle(effect->boxHandle) : nullptr) {
            if (const MapObject* leader = objects.FindMapObjectByHandle(GetControlledPartyHandle(*world))) {
                // Points from the box to the leader with the height left out. It is zero when both
                // stand on the same spot, and the swarm then centres on the leader.
                const TVector3 away = Normalised(TVector3(leader->position.x - box->position.x, 0.0f,
                                                          leader->position.z - box->position.z));
                // The centre lies 0.4 behind the leader as seen from the box: with the box at x =
                // 0 and the leader at x = 2 it is at x = 2.4.
                effect->startCentre = Add(leader->position, Scale(away, 0.4f));
                // The swarm forms above the leader's head.
                if (leader->charaSize.valid != 0) effect->startCentre.y += leader->charaSize.height + 0.5f;
            }
            effect->boxPosition = box->position;
            // The particles end in the box's mouth; a model without the node leaves the origin.
            FindModelNodePosition(*box, "c_atc10"_h, effect->destination);
        }
    }
    // Has to follow the radii, height spread and start centre set above, because every particle
    // position is derived from them.
    ScheduleParticles(*effect, Random());
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    // The count at the start is kept because UpdateEffect works out each frame's remaining count
    // from it, not from the previous frame's count.
    effect->startCount = floor != nullptr ? floor->momodama : 0;
    return static_cast<uint32_t>(m_list.GetSlot(node)) + 1;
}

// Gives each particle its place in the ring, its wait before it appears and its hover time before
// it flies. `delay` and `hover` computed in one pass belong to the next particle. Particle 0 gets
// 0.36 and 0.35; then g becomes 0.72 and delay 0.86, so particle 1 appears at 0.86 and hovers
// 0.21. Up to the adjustments after the loop, each later particle takes off at g + 0.35, here
// 1.07.
void CRandomDungeonTBoxSPEffect::ScheduleParticles(RD_TBOX_EFF_INFO& effect, varo::IRand& random) {
    const uint32_t count = std::min<uint32_t>(effect.particleCount, kParticleCapacity);
    const float a0 = varo::WrapAnglePi(varo::kTwoPi * Unit(random));
    uint8_t pool[kParticleCapacity];
    uint32_t poolSize = kParticleCapacity;
    for (uint32_t i = 0; i < kParticleCapacity; ++i) pool[i] = static_cast<uint8_t>(i);
    float delay = 0.36f;
    float hover = 0.35f;
    float g = 0.36f;
    for (uint32_t i = 0; i < count; ++i) {
        TBoxEffectParticle& p = effect.particles[i];
        const uint32_t left = count - i;
        // Draws one of the slots still unused. With a single one left there is no draw, as Rand(0)
        // and a range of 1 are not needed for it.
        const uint32_t at = left >= 2 ? random.Rand(left) : 0;
        const uint32_t slot = pool[at];
        p.timer = delay;
        p.hoverTime = hover;
        float rmax = effect.maxRadius;
        float h = effect.heightSpread;
        // The first ten form a tighter core: with Start's values the outer radius is 1.4 * 0.4 +
        // 0.3 = 0.86 instead of 1.7, and the height spread is halved to 0.45.
        if (i < 10) {
            rmax = (effect.maxRadius - effect.minRadius) * 0.4f + effect.minRadius;
            h = effect.heightSpread * 0.5f;
        }
        // The slots divide the circle evenly and a0 turns the whole ring, so orbs never share an
        // angle, while the shuffled slots hide the order in which they appear.
        const float angle = varo::kTwoPi / static_cast<float>(count) * static_cast<float>(slot) + a0;
        const float radius = effect.minRadius + Unit(random) * (rmax - effect.minRadius);
        const float dy = (Unit(random) - 0.5f) * h;
        p.position = p.hoverCentre =
            Add(effect.startCentre, TVector3(std::sin(angle) * radius, dy, std::cos(angle) * radius));
        const float sx = Unit(random) - 0.5f;
        const float sz = Unit(random) - 0.5f;
        p.swayDirection = Normalised(TVector3(sx, 0.0f, sz));
        // Both draws can be exactly 0.5, which gives no direction; the x axis then stands in so
        // that the orb still sways sideways.
        if (Length(p.swayDirection) == 0.0f) p.swayDirection = TVector3(1.0f, 0.0f, 0.0f);
        const float fi = static_cast<float>(i);
        // Both factors fall from 1 at particle 0 to 0 at particle 40, s faster at first. The gap
        // between appearances thus shrinks from 0.50 towards 0.07. Past 40 the formula would go
        // negative, so 0 is used.
        const float r = i <= 40 ? 1.0f - std::pow(fi, 0.6f) / std::pow(40.0f, 0.6f) : 0.0f;
        const float s = i <= 40 ? 1.0f - std::pow(fi, 0.25f) / std::pow(40.0f, 0.25f) : 0.0f;
        g += 0.28f * r + 0.08f;
        delay += 0.43f * s + 0.07f;
        if (i < 7) {
            hover = g - delay + 0.35f;
        } else {
            // From particle 7 on, the time between appearing and leaving is shortened by a random
            // factor y between x and v0. In the first band x slides from 0.9 towards 0.8, in the
            // second from 0.3 towards 0.1; particle 14, for example, draws y between about 0.853
            // and 0.9.
            const bool first = i < 22;
            const float start = first ? 7.0f : 22.0f;
            const float end = first ? 22.0f : 60.0f;
            const float v0 = first ? 0.9f : 0.3f;
            const float v1 = first ? 0.8f : 0.1f;
            const float x = v0 - (fi - start) / (end - start) * (v0 - v1);
            const float y = x + Unit(random) * (v0 - x);
            hover = (g - delay) * y + 0.35f;
            // g is pulled back by the same factor, so delay + hover still equals g + 0.35 and the
            // following particles build on the shortened time.
            g = delay + y * (g - delay);
        }
        // The entries are shifted down, not swapped with the last one, so the first `left` entries
        // are exactly the unused slots below count. With count 4 and slot 1 drawn first, the next
        // draw picks among 0, 2 and 3.
        for (uint32_t k = at; k + 1 < poolSize; ++k) pool[k] = pool[k + 1];
        --poolSize;
        p.state = TBoxEffectParticle::kWaiting;
    }
    // With four or more, the first two orbs hover longer by the gap between particles 0 and 3,
    // about 1.13 s, and all others appear 0.306 s later. The gap has to be read before the timers
    // are moved.
    if (count >= 4) {
        const float t0 = effect.particles[0].timer;
        const float d3 = effect.particles[3].timer - t0;
        effect.particles[0].hoverTime += d3;
        effect.particles[1].hoverTime += d3;
        for (uint32_t i = 2; i < count; ++i) effect.particles[i].timer += 0.85f * t0;
    } else {
        for (uint32_t i = 0; i < count && i < 2; ++i) effect.particles[i].hoverTime += 0.6f;
    }
    // Only the momodama count runs on this duration; it leaves out the adjustments just above and
    // does not decide when the effect ends.
    effect.duration = g;
}

// Start only prepares an effect; its particles and clock stand still until this call. An unknown
// id does nothing.
void CRandomDungeonTBoxSPEffect::Activate(uint32_t id) {
    if (RD_TBOX_EFF_INFO* effect = GetEffect(id)) effect->state = kRunning;
}

bool CRandomDungeonTBoxSPEffect::IsRunning(uint32_t id) const {
    const RD_TBOX_EFF_INFO* effect = GetEffect(id);
    return effect != nullptr && effect->state == kRunning;
}

// Removes the effect and releases the two effect resources its Start loaded. An id that no longer
// resolves returns early, so calling it twice in a row does not release them twice.
void CRandomDungeonTBoxSPEffect::End(uint32_t id) {
    RD_TBOX_EFF_INFO* effect = GetEffect(id);
    if (effect == nullptr) return;
    m_list.Remove(m_list.GetNode(effect));
    varo::ReleaseEffectResource(&kAuraEffect);
    varo::ReleaseEffectResource(&kParticleEffect);
}

// ---- The frame step ---------------------------------------------------------------------------

void CRandomDungeonTBoxSPEffect::Update(float dt) {
    if (!m_list.IsCreated()) return;
    for (RD_TBOX_EFF_INFO& effect : m_list) UpdateEffect(effect, dt);
}

void CRandomDungeonTBoxSPEffect::StepAura(RD_TBOX_EFF_INFO& effect, float dt) {
    // Looked up before a possible Play, so an aura created in this call is first handled on the
    // next frame; Play has already held it for this one.
    varo::CEffectObjComponent* aura =
        effect.auraHandle != 0 ? varo::GetEffectComponent(effect.auraHandle) : nullptr;
    if (effect.auraHandle == 0 && effect.stage == 1) {
        // Tried again every frame of stage 1 until the effect manager plays it.
        effect.auraHandle = Play(kAuraEffect, effect.boxPosition);
        if (effect.auraHandle != 0) RequestBoxMotion(effect.boxHandle, "立ち3L"_h);
    } else if (aura != nullptr && effect.stage != effect.previousStage) {
        if (effect.stage == 2) {
            SetAuraSegments(*aura, "in2"_h, "loop2"_h, "out2"_h);
            RequestBoxMotion(effect.boxHandle, "立ち4L"_h);
        }
        if (effect.stage == 3) {
            SetAuraSegments(*aura, "in3"_h, "loop3"_h, "out3"_h);
            RequestBoxMotion(effect.boxHandle, "立ち5L"_h);
        }
    }
    // The end: one frame after the last particle arrived. An aura that vanished (or was never
    // played) does not hold the effect open.
    if (effect.allAbsorbed != 0) {
        effect.endTimer += dt;
        if (effect.endTimer > 0.0f) effect.stage = 4;
    }
    // At stage 4 the aura is no longer held and its handle is forgotten. The ended effect stays in
    // the list until End removes it.
    if (effect.stage != 4) {
        if (aura != nullptr) aura->SetHold(0.0f);
        return;
    }
    effect.auraHandle = 0;
    effect.state = kEnded;
}

void CRandomDungeonTBoxSPEffect::UpdateEffect(RD_TBOX_EFF_INFO& effect, float dt) {
    if (effect.state == kRunning) {
        StepAura(effect, dt);
        // Stored after StepAura and before the particles choose a new stage, so the next StepAura
        // sees a change exactly once and restarts the aura's segments only then.
        effect.previousStage = effect.stage;
        uint32_t absorbed = 0;
        for (uint32_t k = 0; k < kParticleCapacity; ++k) {
            TBoxEffectParticle& p = effect.particles[k];
            switch (p.state) {
                case TBoxEffectParticle::kWaiting:
                case TBoxEffectParticle::kHovering:
                    // Waiting and hovering share the timer. At most one change of state happens
                    // per frame, and time left over past zero is not carried on.
                    p.timer -= dt;
                    if (p.timer <= 0.0f) {
                        if (p.state == TBoxEffectParticle::kWaiting) {
                            p.effectHandle = Play(kParticleEffect, p.position);
                            varo::ActivateLineEffect(InstanceLine(p.effectHandle));
                            // The first two orbs sway wider and more slowly than the rest.
                            const bool first = k < 2;
                            p.sway1Amplitude = first ? 0.03f : 0.02f;
                            p.sway1Period = first ? 2.5f : 1.5f;
                            p.sway2Amplitude = first ? 0.12f : 0.08f;
                            p.sway2Period = first ? 5.5f : 1.3f;
                            // A random part of each period is added so that the orbs do not move
                            // in step.
                            p.sway1Phase += Unit(Random()) * p.sway1Period;
                            p.sway2Phase += Unit(Random()) * p.sway2Period;
                            p.state = TBoxEffectParticle::kHovering;
                            p.timer = p.hoverTime;
                        } else {
                            AimParticle(effect.destination, p, k, m_flight, Random());
                            p.state = TBoxEffectParticle::kFlying;
                            p.timer = 0.0f;
                        }
                    }
                    // This also runs in the frame an orb is aimed, which keeps its instance held;
                    // the flight still begins from the start point AimParticle stored.
                    if (p.effectHandle != 0 && varo::GetEffectComponent(p.effectHandle) != nullptr) {
                        SwayTBoxParticle(p, dt);
                    }
                    break;
                case TBoxEffectParticle::kFlying:
                    if (FlyTBoxParticle(effect.destination, p, dt)) p.state = TBoxEffectParticle::kAbsorbed;
                    break;
                case TBoxEffectParticle::kAbsorbed:
                    // An orb that lands in this frame is counted from the next frame on.
                    ++absorbed;
                    break;
                default:
                    break;
            }
        }
        if (effect.stage != 4) {
            if (absorbed >= effect.particleCount) effect.allAbsorbed = 1;
            if (absorbed > 0) {
                effect.stage = 1;
                // The stage follows the number of arrived orbs: kind 1 stays at 1, kind 2 reaches
                // 2 with the 9th orb, and kind 3 reaches 2 with the 8th and 3 with the 23rd.
                if (effect.stageKind == 2 && absorbed > 8) effect.stage = 2;
                if (effect.stageKind == 3) effect.stage = absorbed > 22 ? 3 : absorbed > 7 ? 2 : 1;
            }
        }
        effect.elapsed += dt;
    }
    // Runs for every effect in the list, not just running ones. Before Activate it writes the
    // start count back, and after the end it writes 0, so other changes to momodama are
    // overwritten until End is called.
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) {
        // A duration of 0 would divide by zero; any elapsed time then counts as past the end.
        const float r =
            effect.duration > 0.0f ? effect.elapsed / effect.duration : (effect.elapsed > 0.0f ? 2.0f : 0.0f);
        // With a start count of 100 and r = 0.255, 25.5 is cut to 25 and 75 remain.
        int32_t count =
            effect.startCount - varo::TruncToI32(static_cast<float>(effect.startCount) * std::min(r, 1.0f));
        // The end of the effect forces 0 even when the clock has not yet reached the duration.
        if (r > 1.0f || effect.state == kEnded) count = 0;
        floor->momodama = std::clamp(count, 0, kMomodamaMax);
    }
    UpdateRandomDungeonHud();
}

// ---- Particles ------------------------------------------------------------------------------------

void CRandomDungeonTBoxSPEffect::AimParticle(const varo::TVector3& destination, TBoxEffectParticle& particle,
                                             uint32_t index, const TBoxFlightValues& flight,
                                             varo::IRand& random) {
    // Without an instance the flight fields are left untouched; FlyTBoxParticle treats a distance
    // of 0 as already arrived.
    if (particle.effectHandle == 0 || varo::GetEffectComponent(particle.effectHandle) == nullptr) return;
    const TVector3 d(destination.x - particle.position.x, destination.y - particle.position.y,
                     destination.z - particle.position.z);
    const float distance = Length(d);
    const TVector3 n = Normalised(d);
    // The orb first swings back from the box and upwards: for n = (1, 0, 0) the direction is about
    // (-0.78, 0.62, 0).
    const TVector3 c = Normalised(TVector3(-n.x, std::fabs(n.y) + 0.8f, -n.z));
    // The ratio is not capped, so at twice the reference distance t is 2, and both the launch
    // tangent and the acceleration grow beyond their maximum settings.
    const float t = flight.referenceDistance != 0.0f ? distance / flight.referenceDistance : 0.0f;
    const float launch =
        flight.minLaunchSpeed + (flight.maxLaunchSpeed - flight.minLaunchSpeed) * Unit(random) * t;
    particle.startTangent = Scale(c, launch);
    // Later orbs fly faster: index 15 gives a factor of about 3. The first three are slowed, index
    // 0 to 0.6 and index 2 to about 0.76.
    float f = 1.0f + static_cast<float>(index) * 0.13333334f;
    if (index < 3) f *= 0.6f;
    particle.acceleration =
        f * (flight.minAcceleration + (flight.maxAcceleration - flight.minAcceleration) * t);
    particle.maxSpeed = f * flight.maxSpeed;
    particle.endTangent = n;
    particle.flightStart = particle.position;
    particle.distance = distance;
    particle.speed = 0.0f;
    particle.travelled = 0.0f;
    particle.progress = 0.0f;
    // The trail left while hovering is reset for the flight.
    varo::DeactivateLineEffect(InstanceLine(particle.effectHandle));
}

bool CRandomDungeonTBoxSPEffect::FlyTBoxParticle(const varo::TVector3& destination,
                                                 TBoxEffectParticle& particle, float dt) {
    if (particle.distance > 0.0f) {
        const float s = particle.speed;
        particle.speed += particle.acceleration * dt;
        // Uses the speed from before this frame, as constant acceleration requires: from rest with
        // acceleration 2 and dt 0.5 the step is 0.25. At the speed limit the step is simply
        // maxSpeed * dt.
        float step = s * dt + 0.5f * particle.acceleration * dt * dt;
        if (particle.speed > particle.maxSpeed) {
            particle.speed = particle.maxSpeed;
            step = particle.maxSpeed * dt;
        }
        particle.travelled += step;
        // Progress is measured against the straight distance, not the curve's length, and capped
        // at 1 so that the orb ends exactly on the destination.
        particle.progress = std::min(particle.travelled / particle.distance, 1.0f);
        particle.position = varo::CalcHermite(particle.flightStart, destination, particle.startTangent,
                                              particle.endTangent, particle.progress);
    } else {
        particle.position = destination;
    }
    const bool done = particle.progress >= 1.0f || particle.distance <= 0.0f;
    // On arrival the instance is neither moved nor held any more.
    if (!done) MoveInstance(particle.effectHandle, particle.position);
    return done;
}

// The position is rebuilt from hoverCentre each frame, vertical sway first and sideways sway on
// top, so no drift builds up. Phases are in seconds: with period 1.5 and phase 0.375 the sine is 1
// and the orb is a full amplitude up. A period of 0 gives no sway.
void CRandomDungeonTBoxSPEffect::SwayTBoxParticle(TBoxEffectParticle& particle, float dt) {
    particle.sway1Phase += dt;
    const float a1 =
        particle.sway1Period > 0.0f ? varo::kTwoPi * particle.sway1Phase / particle.sway1Period : 0.0f;
    particle.position =
        Add(particle.hoverCentre, TVector3(0.0f, particle.sway1Amplitude * std::sin(a1), 0.0f));
    particle.sway2Phase += dt;
    const float a2 =
        particle.sway2Period > 0.0f ? varo::kTwoPi * particle.sway2Phase / particle.sway2Period : 0.0f;
    particle.position =
        Add(particle.position, Scale(particle.swayDirection, particle.sway2Amplitude * std::sin(a2)));
    MoveInstance(particle.effectHandle, particle.position);
}

// ---- The script commands ---------------------------------------------------------------------------

void ChooseTBoxEffectShape(int32_t momodama, uint8_t& stageKind, uint16_t& particleCount) {
    const int32_t m = std::max(momodama, 0);
    // One orb stands for 15 momodama, with at least 1.
    const int32_t q = m / 15 != 0 ? m / 15 : 1;
    if (m <= 200) {
        stageKind = 1;
        particleCount = static_cast<uint16_t>(m < 10 ? m : 10);
    } else if (m <= 400) {
        stageKind = 2;
        // The lower limit of 20 holds up to 314 momodama; 390 gives 26. It is also above the 8
        // arrivals that stage 2 needs.
        particleCount = static_cast<uint16_t>(std::clamp(q, 20, 40));
    } else {
        stageKind = 3;
        // Counts just above 400 are raised to 33, enough to pass the 22 arrivals for stage 3; from
        // 600 on the limit of 40 applies.
        particleCount = static_cast<uint16_t>(std::clamp(q, 33, 40));
    }
}

// Returns the effect id for the two functions below, or 0 when nothing was started. Momodama is
// not deducted here; UpdateEffect counts it down while the orbs fly.
uint32_t RunAllOrbTBoxEvent(uint32_t boxId) {
    CScnGameWorld* world = GetScnGameWorld();
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (world == nullptr || floor == nullptr || boxId == 0 || floor->momodama <= 0) return 0;
    const MapObjectTables* tables = world->GetMapObjects().GetTables();
    const TBoxInfo* box = nullptr;
    const uint32_t count = tables != nullptr ? std::min<uint32_t>(tables->tboxes.count, TBoxTable::kCapacity) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (tables->tboxes.records[i].id == boxId) {
            box = &tables->tboxes.records[i];
            break;
        }
    }
    if (box == nullptr) return 0;
    CRandomDungeonTBoxSPEffect::RD_TBOX_EFF_INFO request;
    request.boxHandle = box->objectHandle;
    ChooseTBoxEffectShape(floor->momodama, request.stageKind, request.particleCount);
    const uint32_t id = floor->tboxEffect.Start(request);
    if (id != 0) floor->tboxEffect.Activate(id);
    return id;
}

bool IsAllOrbTBoxEventPlaying(uint32_t id) {
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    return floor != nullptr && id != 0 && floor->tboxEffect.IsRunning(id);
}

// Needed even after the effect has finished playing, since only this frees its list slot and stops
// it from writing momodama.
void StopAllOrbTBoxEvent(uint32_t id) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor != nullptr && id != 0) floor->tboxEffect.End(id);
}

}  // namespace vesk
