// The funya's unit effects: an element trail while a unit's jump attack flies and a blow trail
// while a strong blow carries it, each on the unit's character and kept one frame at a time; and
// the marker over the squad whose attack request stands in this frame's input.
#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_unit_effects_detail {

// The element trails by element 0-5; element 6 has none, larger values take element 0's.
constexpr uint32_t kElementEffects[7] = {"eb05800"_h, "eb05810"_h, "eb05820"_h, "eb05830"_h,
                                         "eb05840"_h, "eb05850"_h, 0};
constexpr uint8_t kElementTrail = 0;
constexpr uint8_t kBlowTrail = 1;
constexpr float kEffectHeight = 0.21f;
// The squad slot state bits 3 and 4 (an attack request in this frame's input) that a marker shows.
constexpr uint32_t kMarkedSlotBits = 24;
// The order flag of a support order, whose squad takes the other marker.
constexpr uint8_t kSupportOrderFlag = 20;

uint32_t UnitEffectId(uint8_t element) {
    return kElementEffects[element < 7 ? element : 0];
}

MapObject* CharaObject(const FUNYA_CHARA& chara) {
    CScnGameWorld* world = chara.m_charaHandle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara.m_charaHandle) : nullptr;
}

void ReleaseUnitEffect(FUNYA_UNIT_EFFECT& entry, uint16_t& count) {
    if (varo::CObject* object = entry.effect != 0 ? varo::FindObjectBySearchHandle(entry.effect) : nullptr) {
        varo::CObject::Delete(object);
    }
    entry = FUNYA_UNIT_EFFECT{};
    if (count > 0) --count;
}

// One setting of the effect's particles through the particle controller (kinds: 2 rate scale,
// 3 life scale, 5 shown, 6 stepped with its source).
void SetUnitEffectParticles(uint32_t effect, uint32_t kind, varo::ParamValue value) {
    varo::IParticleController* particles = varo::GetParticleController();
    if (particles == nullptr) return;
    varo::PARTICLE_PARAM_REQUEST request;
    request.targetHandle = effect;
    request.kind = kind;
    request.values[0] = value;
    particles->ApplyParticleCommand(request);
}

}  // namespace funya_unit_effects_detail

using namespace funya_unit_effects_detail;

uint32_t CFunyaManager::SpawnFunyaUnitEffect(uint32_t unitHandle, uint8_t kind, bool particlesOff) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
    const MapObject* object = chara != nullptr ? CharaObject(*chara) : nullptr;
    if (object == nullptr) return 0;
    FUNYA_UNIT_EFFECT* free = nullptr;
    for (FUNYA_UNIT_EFFECT& entry : m_unitEffects) {
        if (entry.inUse == 0) {
            free = &entry;
            break;
        }
    }
    const uint32_t effectId = UnitEffectId(unit->element);
    if (free == nullptr || effectId == 0) return 0;
    // On the character's model, a little above its root.
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = effectId;
    play.attachTarget = object->model.serial;
    play.position = varo::TVector3(0.0f, kEffectHeight, 0.0f);
    play.flagA = 5;
    varo::CEffectObjComponent* effect = varo::CreateEffect(play);
    const varo::CObject* made = effect != nullptr ? effect->GetObject() : nullptr;
    if (made == nullptr) return 0;
    const uint32_t handle = made->GetSearchHandle();
    // A blow's trail sheds fewer, shorter-lived particles, shown and stepped with the unit.
    if (kind == kBlowTrail) {
        SetUnitEffectParticles(handle, 2, varo::ParamValue::Float(0.65f));
        SetUnitEffectParticles(handle, 3, varo::ParamValue::Float(0.5f));
        SetUnitEffectParticles(handle, 5, varo::ParamValue::Int(1));
        SetUnitEffectParticles(handle, 6, varo::ParamValue::Int(1));
    }
    if (particlesOff) SetUnitEffectParticles(handle, 5, varo::ParamValue::Int(0));
    free->unitHandle = unitHandle;
    free->effect = handle;
    free->kind = kind;
    free->inUse = 1;
    ++m_unitEffectCount;
    return free->effect;
}

void CFunyaManager::UpdateFunyaUnitEffects(float /*dt*/) {
    uint32_t seen = 0;
    for (FUNYA_UNIT_EFFECT& entry : m_unitEffects) {
        if (seen >= m_unitEffectCount) break;
        if (entry.inUse == 0) continue;
        ++seen;
        const FUNYA_UNIT* unit = GetFunyaUnit(entry.unitHandle);
        const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
        const bool live = chara != nullptr && chara->m_active != 0 && CharaObject(*chara) != nullptr;
        bool keep = live;
        if (live && entry.kind == kElementTrail) {
            keep = chara->m_jumpState > kFunyaJumpRequested && chara->m_jumpActive != 0 && chara->m_jumpAttack != 0 &&
                   chara->m_jumpPlayId == 0;
        } else if (live && entry.kind == kBlowTrail) {
            keep = chara->m_jumpState > kFunyaJumpRequested;
        }
        varo::CEffectObjComponent* effect = keep ? varo::GetEffectComponent(entry.effect) : nullptr;
        if (effect != nullptr) {
            effect->SetHold(0.0f);
            continue;
        }
        --seen;  // the count falls with the release
        ReleaseUnitEffect(entry, m_unitEffectCount);
    }
}

void CFunyaManager::UpdateFunyaSquadMarkers(float /*dt*/) {
    const uint16_t picked = PickFunyaSquadSlotByBits(kMarkedSlotBits);
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        uint32_t& marker = m_squadMarkers[slot - 1];
        varo::CEffectObjComponent* kept = marker != 0 ? varo::GetEffectComponent(marker) : nullptr;
        if (kept != nullptr && slot == picked) {
            kept->SetHold(0.0f);
            continue;
        }
        marker = 0;  // not kept: it lapses by itself
        if (slot != picked) continue;
        const FUNYA_SQUAD_SLOT& record = m_slots[slot - 1];
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* over = world != nullptr && record.attachValue != 0
                                    ? world->GetMapObjects().FindMapObjectByHandle(static_cast<uint32_t>(record.attachValue))
                                    : nullptr;
        if (over == nullptr) continue;
        varo::EFFECT_PLAY_PARAM play;
        varo::InitEffectPlayParam(&play);
        play.effectId = record.orderFlag == kSupportOrderFlag ? "eb00910"_h : "eb00900"_h;
        play.attachTarget = over->model.serial;
        play.stages[0].motionHash = "in"_h;
        play.stages[1].motionHash = "loop"_h;
        play.stages[2].motionHash = "out"_h;
        play.flagA = 5;
        varo::CEffectObjComponent* effect = varo::CreateEffect(play);
        const varo::CObject* made = effect != nullptr ? effect->GetObject() : nullptr;
        marker = made != nullptr ? made->GetSearchHandle() : 0;
    }
}

void CFunyaManager::ReleaseAllFunyaUnitEffects() {
    for (FUNYA_UNIT_EFFECT& entry : m_unitEffects) {
        if (entry.inUse != 0) ReleaseUnitEffect(entry, m_unitEffectCount);
    }
    m_unitEffectCount = 0;
}

}  // namespace vesk
