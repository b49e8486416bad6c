// The colour fade and the mesh visibility timer (see chara_color_fade.h).
#include "game/chara/look/chara_color_fade.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CColorFadeComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_dstColor),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CColorFadeComponent::StaticComponentType() {
    static varo::CComponentType s_type("CColorFadeComponent", varo::kPhase02);
    return &s_type;
}

CColorFadeComponent::CColorFadeComponent() {
    m_fadeIn = varo::EaseTimer{0.0f, 0.0f, 0, 0, 0.0f};
    m_fadeOut = varo::EaseTimer{0.0f, 0.0f, 0, 0, 0.0f};
}

// Each update runs one stage: the fade-in, then the hold, then the fade-out. Time left over when a
// stage ends is not carried into the next. The stages move on before the model is checked, so a
// slow load uses up part of the fade.
void CColorFadeComponent::UpdatePhase02() {
    const float dt = GetDeltaTime();
    // The negated test also turns away a NaN step.
    if (!(dt > 0.0f) || m_done != 0) return;
    float w = 0.0f;
    if (m_fadeIn.IsBusy()) {
        m_fadeIn.Advance(dt);
        w = static_cast<float>(m_fadeIn.progress) / 65535.0f;
    } else if (m_holdTime > 0.0f) {
        m_holdTime = m_holdTime > dt ? m_holdTime - dt : 0.0f;
        w = 1.0f;
    } else if (m_fadeOut.IsBusy()) {
        m_fadeOut.Advance(dt);
        w = 1.0f - static_cast<float>(m_fadeOut.progress) / 65535.0f;
    } else {
        // The frame that finds the three stages over still goes on with w at 0, so a ready model
        // gets its start colour back before the done byte stops later updates.
        m_done = 1;
    }
    varo::gmdCObjModel* model = varo::GetObjectModel(GetObject());
    if (model == nullptr || model->IsBusy()) return;
    // Captured before the first write below; read later, the start colour would already contain
    // the tint.
    if (m_captured == 0) {
        m_startColor = model->m_colour;
        m_captured = 1;
    }
    // Start 1.0, target 0.2 and w 0.5 give 1.0 + (0.2 - 1.0) * 0.5 = 0.6.
    if (w > 0.0f) {
        model->m_colour.x = m_startColor.x + (m_dstColor.x - m_startColor.x) * w;
        model->m_colour.y = m_startColor.y + (m_dstColor.y - m_startColor.y) * w;
        model->m_colour.z = m_startColor.z + (m_dstColor.z - m_startColor.z) * w;
        model->m_colour.w = m_startColor.w + (m_dstColor.w - m_startColor.w) * w;
    } else {
        model->m_colour = m_startColor;
    }
}

varo::CComponentType* CMeshVisbleTimerComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMeshVisbleTimerComponent", varo::kPhase02);
    return &s_type;
}

void CMeshVisbleTimerComponent::UpdatePhase02() {
    const float dt = GetDeltaTime();
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (m_active[i] == 0) continue;
        varo::CObject* owner = GetObject();
        if (owner == nullptr) return;
        TIMER_SLOT& slot = m_slots[i];
        slot.remaining -= dt;
        // A slot with 0.3 s left and a 0.5 s step falls to -0.2 and fires now; one filled with 0
        // fires at the next update.
        if (slot.remaining > 0.0f) continue;
        if (varo::gmdCObjModel* model = varo::GetObjectModel(owner)) model->SetMeshVisible(slot.meshNameCrc, slot.visibleAfter != 0);
        // The slot is freed even when the owner has no model, so the change is not tried again.
        slot = TIMER_SLOT{};
        m_active[i] = 0;
    }
}

bool CompleteCharaColorFadeClasses() {
    bool done = varo::CompleteAndBindClass<CColorFadeComponent>("CColorFadeComponent"_h);
    // "&=" does not short-circuit: the second class is bound even if the first one failed.
    done &= varo::CompleteAndBindClass<CMeshVisbleTimerComponent>("CMeshVisbleTimerComponent"_h);
    return done;
}

namespace chara_color_fade_detail {
void CompleteAtStartup() {
    CompleteCharaColorFadeClasses();
}
VARO_STARTUP_RECORD(kCharaColorFadeRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace chara_color_fade_detail

}  // namespace vesk
