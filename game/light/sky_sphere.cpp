// The sky sphere's slots, switch and cross-fade, and the sky parameter block.
#include "game/light/sky_sphere.h"

#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace vesk {

using varo::operator""_h;

namespace sky_sphere_detail {

// Keeps up to three sky models loaded and moves the visible weight between them. SetSkyModel,
// FadeOutSky and HideAll file a request through the blend records and m_state; Update carries it
// out, first resolving handles to objects, then waiting in PrepareSwitch for the current model,
// then stepping the fades and evening out the opacities. When the current fade has ended, its slot
// becomes m_previousSlot and the state returns to kIdle. Ranks written by RankSlots guide
// ChooseSlot when no slot is free. A separate uniform-block property answers render and update
// messages with the sky colour.
constexpr uint32_t kPathCapacity = 256;
// Render state 6 is the depth comparison; 8 lets every fragment pass.
constexpr uint32_t kDepthCompareState = 6;
constexpr uint8_t kDepthCompareAlways = 8;

float SkyOpacity(varo::CObject* object) {
    const varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
    return model != nullptr ? model->m_alpha : 0.0f;
}

void SetSkyOpacity(varo::CObject* object, float opacity) {
    if (varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr)
        model->m_alpha = opacity;
}

// The controller's entry of a live handle (its serial and index still name the entry), else null.
const MDL_OBJECT* LiveSkyEntry(const MDL_HANDLE& handle) {
    const CModelController* models = GetModelController();
    return models != nullptr && handle.serial != 0 ? models->Resolve(handle) : nullptr;
}

}  // namespace sky_sphere_detail

using sky_sphere_detail::LiveSkyEntry;
using sky_sphere_detail::SkyOpacity;
using sky_sphere_detail::SetSkyOpacity;

// ---- SKY_BLEND_INFO ------------------------------------------------------------------------------

void SKY_BLEND_INFO::Step(float dt) {
    // Only the span is scaled: at a fade time scale of 2 and speed 1, a 1-second fade lasts 2
    // seconds.
    const float span = duration * varo::GetFadeTimeScale();
    const float advanced = elapsed + dt * speed;
    // Elapsed time stops at the span, so the step that reaches it clears `active` and still yields
    // the end value below.
    elapsed = advanced < span ? advanced : span;
    active = span > elapsed ? 1 : 0;
    if (duration > 0.0f) {
        // t runs from 0 to 2 and the two halves of the curve meet at 1. Fading from 0 to 1 over 2
        // seconds, 0.5 s gives t 0.5 and weight 0.125, 1.5 s gives t 1.5 and weight 0.875. A span
        // scaled down to 0 counts as finished, which also avoids dividing by it.
        const float t = span > 0.0f ? 2.0f * elapsed / span : 2.0f;
        const float eased = t < 1.0f ? t * t / 2.0f : 1.0f - (2.0f - t) * (2.0f - t) / 2.0f;
        current = start + (target - start) * eased;
    } else {
        current = target;
    }
}

// ---- CSkySphere ----------------------------------------------------------------------------------

CSkySphere::~CSkySphere() {
    // After a Detach the slots are already empty, so this call then skips them all.
    ReleaseModels();
}

void CSkySphere::Detach() {
    ReleaseModels();
    CProperty::Detach();
}

float CSkySphere::GetWeight(uint32_t slot) const {
    return slot < kSlotCount ? SkyOpacity(m_slots[slot].object) : 0.0f;
}

void CSkySphere::EmptySlot(uint32_t slot) {
    m_slots[slot] = SKY_MODEL_SLOT();
}

void CSkySphere::ReleaseModels() {
    CModelController* models = GetModelController();
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i].handle.serial == 0) continue;
        // Without a controller no release is asked for, but the slot is emptied all the same. The
        // blend records are not touched.
        if (models != nullptr) models->ReleaseModel(m_slots[i].handle);
        EmptySlot(i);
    }
}

bool CSkySphere::SetSkyModel(const char* name, float fadeTime) {
    if (name == nullptr) return false;
    const char* pathTemplate = varo::GetClassPropertyString("DataNamedPath"_h, "MapSkyModel"_h);
    if (pathTemplate == nullptr) return false;
    const uint32_t hash = varo::CalcNameHash(name);
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        const MDL_OBJECT* entry = LiveSkyEntry(m_slots[i].handle);
        // A live slot of the same name is reused whether it is shown, fading or faded out;
        // PrepareSwitch later takes its opacity at that moment as the start of the fade.
        if (entry != nullptr && entry->nameHash == hash) {
            StartBlend(fadeTime, i);
            m_state = kSwitchRequested;
            return true;
        }
    }
    CModelController* models = GetModelController();
    if (models == nullptr) return false;
    const uint32_t slot = ChooseSlot();
    if (slot >= kSlotCount) return false;
    // The slot may still hold another sky. Emptying it also drops the cached component, so that
    // Update looks up the one of the new model.
    if (m_slots[slot].handle.serial != 0) {
        models->ReleaseModel(m_slots[slot].handle);
        EmptySlot(slot);
    }
    char path[sky_sphere_detail::kPathCapacity];
    const varo::NamedTagEntry skyName{"SKY_NAME"_h, name};
    varo::NamedTagTable tags{&skyName, 1};
    varo::ReplaceDelimitedText(path, sky_sphere_detail::kPathCapacity, pathTemplate, varo::kNamedTagDesc, &tags);
    MDL_CREATE_INFO info;
    info.loadFlag = 1;
    info.name = name;
    info.path = path;
    info.parent = nullptr;
    info.memoryArea = m_allocatorId;
    const MDL_HANDLE* added = models->AddModel(info);
    if (added == nullptr || added->serial == 0) return false;
    const MDL_HANDLE handle = *added;
    const MDL_OBJECT* entry = models->Resolve(handle);
    if (entry == nullptr || entry->object == nullptr) return false;
    // Invisible until its fade begins; PrepareSwitch reads this 0 back as the start value.
    SetSkyOpacity(entry->object, 0.0f);
    StartBlend(fadeTime, slot);
    m_slots[slot].handle = handle;
    m_state = kSwitchRequested;
    return true;
}

uint32_t CSkySphere::ChooseSlot() {
    if (m_firstFill != 0) {
        for (uint32_t slot = m_nextSlot; slot < kSlotCount; ++slot) {
            if (m_slots[slot].handle.serial != 0) continue;
            // Handing out the last slot ends the first fill. When no empty slot is left from
            // m_nextSlot on, the cyclic search below decides instead.
            if (slot == kSlotCount - 1) m_firstFill = 0;
            m_nextSlot = (slot + 1) % kSlotCount;
            return slot;
        }
    }
    // Starting at m_nextSlot, the first slot that is neither in a running fade nor the sky shown
    // last is taken. If there is none, the lowest rank wins, as that sky is the least visible:
    // with all three fading, m_nextSlot 0 and ranks 2, 0, 1, slot 1 is taken and m_nextSlot
    // becomes 2. Ranks stay within 0 to 2, so a fallback below 255 is found.
    uint32_t chosen = kNoSlot;
    uint8_t lowestRank = 255;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        const uint32_t d = (m_nextSlot + i) % kSlotCount;
        const MDL_OBJECT* entry = LiveSkyEntry(m_slots[d].handle);
        const bool busy = entry != nullptr && entry->object != nullptr && m_blends[d].active != 0;
        if (!busy && d != m_previousSlot) {
            m_nextSlot = (d + 1) % kSlotCount;
            return d;
        }
        if (m_blends[d].rank < lowestRank) {
            lowestRank = m_blends[d].rank;
            chosen = d;
        }
    }
    m_nextSlot = (chosen + 1) % kSlotCount;
    return chosen;
}

void CSkySphere::StartBlend(float fadeTime, uint32_t slot) {
    m_currentSlot = slot;
    if (slot < kSlotCount) {
        SKY_BLEND_INFO& blend = m_blends[slot];
        // The fresh record has `start` 0 only for now; PrepareSwitch replaces it with the model's
        // opacity.
        blend = SKY_BLEND_INFO();
        blend.duration = fadeTime;
        blend.target = 1.0f;
        blend.active = 1;
        blend.rank = 0;
        // A sky brought back while it is the previous one must not also be set to fade out below.
        if (slot == m_previousSlot) m_previousSlot = kNoSlot;
    }
    // `active` stays 0 in the reset record, and PrepareSwitch takes that as the sign to start this
    // fade-out. A previous slot already fading keeps its own progress.
    if (m_previousSlot < kSlotCount && m_blends[m_previousSlot].active == 0) {
        SKY_BLEND_INFO& previous = m_blends[m_previousSlot];
        previous = SKY_BLEND_INFO();
        previous.duration = fadeTime;
        previous.target = 0.0f;
    }
}

void CSkySphere::FadeOutSky(float fadeTime) {
    // This value fails the `< kSlotCount` tests just as kNoSlot does, so PrepareSwitch has no
    // model to wait for. A sky still fading in is turned round there, because its target is above
    // 0.
    m_currentSlot = ~0u;
    if (m_previousSlot < kSlotCount && m_blends[m_previousSlot].active == 0) {
        SKY_BLEND_INFO& previous = m_blends[m_previousSlot];
        previous = SKY_BLEND_INFO();
        previous.duration = fadeTime;
        previous.target = 0.0f;
    }
    m_state = kSwitchRequested;
}

void CSkySphere::HideAll() {
    for (SKY_BLEND_INFO& blend : m_blends) {
        // With duration 0, Step takes the target at once. PrepareSwitch leaves these records
        // alone, as no target is above 0 and no previous slot is named, and the last loop of
        // Update then writes opacity 0 to each loaded model.
        blend.duration = 0.0f;
        blend.target = 0.0f;
        blend.active = 1;
    }
    m_previousSlot = kNoSlot;
    m_currentSlot = kNoSlot;
    m_state = kSwitchRequested;
}

void CSkySphere::SetDrawSky(bool draw) {
    for (SKY_MODEL_SLOT& slot : m_slots) {
        const MDL_OBJECT* entry = LiveSkyEntry(slot.handle);
        if (entry != nullptr && entry->object != nullptr) entry->object->SetFlag(varo::kObjectDisplay, draw);
    }
}

void CSkySphere::PlayStandMotion(varo::CObject* object) {
    varo::CObjectLink* link = object != nullptr ? object->FindProperty("gmdCAnimation"_h) : nullptr;
    // A missing property and one of another type both give null here, so one test covers both.
    auto* animation = dynamic_cast<varo::gmdCAnimation*>(link);
    if (animation == nullptr) return;
    uint32_t play = 0;
    animation->PlayAnime(&play, "stand"_h, 0, 0, 0, 0);
}

void CSkySphere::RankSlots() {
    struct Pair {
        float weight;
        uint32_t slot;
    };
    Pair pairs[kSlotCount];
    // Sorts by the blends' own weights, not the normalized opacities. Weights 0.7, 0.1, 0.2 sort
    // into slots 1, 2, 0, so slot 0 gets rank 2, slot 1 rank 0 and slot 2 rank 1.
    for (uint32_t i = 0; i < kSlotCount; ++i) pairs[i] = {m_blends[i].current, i};
    // A cocktail shaker pass back and forth until nothing moves.
    uint32_t low = 0;
    uint32_t high = kSlotCount - 1;
    bool moved = true;
    while (moved && low < high) {
        moved = false;
        for (uint32_t i = low; i < high; ++i) {
            // The strict comparison keeps equal weights in slot order.
            if (pairs[i + 1].weight < pairs[i].weight) {
                const Pair kept = pairs[i];
                pairs[i] = pairs[i + 1];
                pairs[i + 1] = kept;
                moved = true;
            }
        }
        --high;
        for (uint32_t i = high; i > low; --i) {
            if (pairs[i].weight < pairs[i - 1].weight) {
                const Pair kept = pairs[i];
                pairs[i] = pairs[i - 1];
                pairs[i - 1] = kept;
                moved = true;
            }
        }
        ++low;
    }
    for (uint32_t place = 0; place < kSlotCount; ++place) m_blends[pairs[place].slot].rank = static_cast<uint8_t>(place);
}

void CSkySphere::NormalizeWeights() {
    const uint32_t c = m_currentSlot;
    float others = 0.0f;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (i != c && m_slots[i].object != nullptr) others += SkyOpacity(m_slots[i].object);
    }
    // Nothing to share out, and the division below would be by 0. After HideAll this leaves the
    // opacities at 0.
    if (!(others > 0.0f)) return;
    // The current sky keeps its opacity and the others share what is left in proportion. With the
    // current one at 0.25 and the others at 0.6 and 0.3, the rest is 0.75 and they become 0.5 and
    // 0.25.
    const float rest = c < kSlotCount && m_slots[c].object != nullptr ? 1.0f - SkyOpacity(m_slots[c].object) : 1.0f;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (i != c && m_slots[i].object != nullptr)
            SetSkyOpacity(m_slots[i].object, SkyOpacity(m_slots[i].object) / others * rest);
    }
}

bool CSkySphere::PrepareSwitch() {
    const uint32_t c = m_currentSlot;
    if (c < kSlotCount) {
        SKY_MODEL_SLOT& slot = m_slots[c];
        varo::CObject* object = slot.object;
        // Cleared until the model proves ready, so on an early return the fade loop and
        // NormalizeWeights pass over it and the skies already shown fill the whole weight. Update
        // resolves it again on the next call.
        slot.object = nullptr;
        const CModelController* models = GetModelController();
        if (models != nullptr && (models->HasAnyQueuedRequest(slot.handle) || models->IsModelLoading(slot.handle)))
            return false;
        if (object != nullptr) {
            const varo::gmdCObjModel* model = varo::GetObjectModel(object);
            // An object alone is not enough: its model must have finished its setup and its
            // component must have been found.
            if ((model != nullptr && model->m_setupPending != 0) || slot.component == nullptr) return false;
            slot.object = object;
            // No early return follows, so the motion is started once per switch request.
            PlayStandMotion(object);
        }
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        SKY_MODEL_SLOT& slot = m_slots[i];
        if (slot.handle.serial == 0 || slot.object == nullptr || slot.component == nullptr) continue;
        // Two kinds of slot begin a fade-out here: one still heading for a target above 0, and the
        // previous slot, whose idle record was reset by StartBlend or FadeOutSky. A slot already
        // on its way to 0 is left to finish.
        SKY_BLEND_INFO& blend = m_blends[i];
        const float opacity = SkyOpacity(slot.object);
        if (i == c) {
            // The fade starts from the opacity on screen, which NormalizeWeights may have changed,
            // and not from blend.current, so the weight does not jump.
            blend.start = opacity;
            blend.active = 1;
        } else if (blend.target > 0.0f || (i == m_previousSlot && blend.active == 0)) {
            // It fades out over its own duration from where it stands.
            blend.target = 0.0f;
            blend.elapsed = 0.0f;
            blend.start = opacity;
            blend.active = 1;
        }
    }
    m_state = kFading;
    return true;
}

void CSkySphere::Update(float dt) {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        SKY_MODEL_SLOT& slot = m_slots[i];
        if (slot.handle.serial == 0) continue;
        const MDL_OBJECT* entry = LiveSkyEntry(slot.handle);
        // The controller no longer knows the model, so the slot is freed here without a release
        // request.
        if (entry == nullptr || entry->object == nullptr) {
            EmptySlot(i);
            continue;
        }
        slot.object = entry->object;
        slot.object->SetLocalPos(varo::TVector3(m_position.x, m_position.y, m_position.z));
        if (slot.component == nullptr) slot.component = varo::FindModelComponent(slot.object);
    }
    // A step of 0 still moves the models with the camera, but leaves the switch and the fades as
    // they are.
    if (!(dt > 0.0f)) return;

    bool fade = true;
    // When the switch is ready, the state is already kFading and the first fade step follows in
    // this same update.
    if (m_state == kSwitchRequested) fade = PrepareSwitch();
    if (fade && m_state == kFading) {
        const uint32_t c = m_currentSlot;
        // No sky comes in after FadeOutSky or HideAll, so the switch is over at once; the outgoing
        // fades run on in the loop further down.
        if (c >= kSlotCount) {
            m_previousSlot = c;
            m_currentSlot = kNoSlot;
            m_state = kIdle;
        } else {
            varo::CObject* object = m_slots[c].object;
            SKY_BLEND_INFO& blend = m_blends[c];
            // The step that completes the fade clears `active`, so the branch that ends the switch
            // is reached one update later.
            if (object != nullptr && blend.active != 0) {
                blend.Step(dt);
                SetSkyOpacity(object, blend.current);
                RankSlots();
            } else {
                // Also reached when the model has gone, in which case there is no opacity to write
                // but the switch must still end.
                if (object != nullptr) SetSkyOpacity(object, blend.target);
                blend = SKY_BLEND_INFO();
                RankSlots();
                m_previousSlot = c;
                m_currentSlot = kNoSlot;
                m_state = kIdle;
            }
        }
    }

    // While the new model still loads, the state is kSwitchRequested, so the snap stays pending
    // until the fade has begun.
    if (m_snapRequest != 0 && m_currentSlot < kSlotCount && m_state == kFading) {
        for (uint32_t i = 0; i < kSlotCount; ++i) {
            if (m_slots[i].object == nullptr) continue;
            m_blends[i].Step(m_blends[i].duration);
            // The target is written directly, so a fade time scale above 1, which leaves Step
            // short of the end, does not matter to this opacity.
            SetSkyOpacity(m_slots[i].object, m_blends[i].target);
        }
        m_snapRequest = 0;
    }

    for (uint32_t i = 0; i < kSlotCount; ++i) {
        SKY_MODEL_SLOT& slot = m_slots[i];
        // The current slot was stepped above; stepping it here too would run its fade at double
        // speed.
        if (i == m_currentSlot || slot.handle.serial == 0 || slot.object == nullptr || m_blends[i].active == 0) continue;
        m_blends[i].Step(dt);
        SetSkyOpacity(slot.object, m_blends[i].current);
    }
    // Comes last, because each fade above wrote its own weight without regard to the others.
    NormalizeWeights();
}

// ---- CSkyParam -----------------------------------------------------------------------------------

void CSkyParam::Register() {
    AllocData(kBlockArea, kBlockBytes);
}

bool CSkyParam::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "gmdCObjectOnRender"_h) {
        auto* event = static_cast<varo::MODEL_RENDER_EVENT*>(argument);
        varo::CDrawContext* context = event != nullptr ? event->context : nullptr;
        // The message counts as handled even with nothing to bind to.
        if (context == nullptr) return true;
        Bind(context, kBindPixel, kPixelSlot);
        // The sky is drawn behind everything in the depth pass while the pipeline asks for it.
        if (event->passCode == 1 && varo::GetRenderPipeline().m_skyDepth != 0 &&
            context->GetRenderState(sky_sphere_detail::kDepthCompareState) != sky_sphere_detail::kDepthCompareAlways) {
            context->SetRenderState(sky_sphere_detail::kDepthCompareState, sky_sphere_detail::kDepthCompareAlways);
        }
        return true;
    }
    if (hash == "uniBlockPropUpdate"_h) {
        // Without light data the colour read last is uploaded again; before the first read that is
        // white.
        if (const varo::CLightData* light = varo::GetRenderPipeline().m_lightData)
            varo::ReadLightValue(light, "skyColor"_h, &m_skyAmbient, sizeof m_skyAmbient);
        SetData(&m_skyAmbient, kBlockBytes);
        return true;
    }
    return false;
}

// clang-format off
VARO_PROPERTY_TABLE(CSkyParam, varo::CUniformBlockProperty::PropertyTable()){
    VARO_PROP(m_skyAmbient),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CompleteSkyClasses() {
    bool done = varo::CompleteAndBindClass<CSkySphere>("CSkySphere"_h);
    // `&=` does not short-circuit, so the second class is completed even when the first one fails.
    done &= varo::CompleteAndBindClass<CSkyParam>("CSkyParam"_h);
    return done;
}

namespace sky_sphere_detail {
void CompleteAtStartup() {
    CompleteSkyClasses();
}
VARO_STARTUP_RECORD(kSkySphereRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace sky_sphere_detail

}  // namespace vesk
