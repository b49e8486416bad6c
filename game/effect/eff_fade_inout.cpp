// The dissolve fade's timeline (see eff_fade_inout.h).
#include "game/effect/eff_fade_inout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_requests.h"
#include "engine/model/render_event.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace eff_fade_inout_detail {


// The smallest edge width the dissolve divides by.
constexpr float kMinEdgeWidth = 1.0e-4f;

// The target's model box: its centre and its full size; false for an object without a model.
bool EffFadeTargetBox(varo::CObject* target, varo::TVector3* centre, varo::TVector3* size) {
    // The cast gives null for a null target as well, so callers may pass whatever Target() found.
    // On a false return neither output is written, and callers must set their own fallback.
    auto* model = dynamic_cast<varo::CModelObject*>(target);
    if (model == nullptr) return false;
    const varo::TVector3& lo = model->GetModel().m_boxMin;
    const varo::TVector3& hi = model->GetModel().m_boxMax;
    *centre = varo::TVector3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    *size = varo::TVector3(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
    return true;
}

}  // namespace eff_fade_inout_detail

// The ramp array holds start value, end value, start fraction and end fraction of the length. With
// ramp {0, 1, 0.25, 0.75} and length 2 the change runs from 0.5 to 1.5, so t = 1 gives 0.5.
float EvalEffFadeRamp(const float ramp[4], float t, float length) {
    const float from = length * ramp[2], to = length * ramp[3];
    // Testing the end first keeps the division below sound: past both tests from <= t < to, so to
    // - from is above zero. A ramp whose two fractions are equal becomes a step, and a length of 0
    // gives the end value at once.
    if (t >= to) return ramp[1];
    if (t < from) return ramp[0];
    return ramp[0] + (t - from) / (to - from) * (ramp[1] - ramp[0]);
}

// Progress is a ramp with fixed values 0 and 1, so the definition supplies just the two fractions.
float EvalEffFadeProgress(const float points[2], float t, float length) {
    const float ramp[4] = {0.0f, 1.0f, points[0], points[1]};
    return EvalEffFadeRamp(ramp, t, length);
}

// Fills vertex rows 0 to 4 and the pixel rows; vertex row 5, the centre in the world, is left for
// UpdatePhase08 to write afterwards.
void BuildEffFadeUniforms(EFF_FADE_UNIFORMS* out, const EFF_FADE_TIMELINE& t, float timeCount,
                          const varo::TVector3& centre, const varo::TVector3& extent, float aspect, float ramp1,
                          float ramp2, float progress) {
    using namespace eff_fade_inout_detail;
    if (out == nullptr) return;
    // The clamp bounds the reciprocal stored in v[3][3] to about 10000 and keeps it finite for a
    // width of zero.
    const float g = t.edgeWidth > kMinEdgeWidth ? t.edgeWidth : kMinEdgeWidth;
    // The diagonal of the full box, but at least twice the edge width, so that a target without a
    // box still gets a usable range.
    const float radius = std::max(std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z), 2.0f * g);
    float (&v)[6][4] = out->vertex;
    for (int i = 0; i < 4; ++i) {
        v[0][i] = t.color[i];
        v[1][i] = timeCount * t.scroll[i];
    }
    v[2][0] = centre.x;
    v[2][1] = centre.y;
    v[2][2] = centre.z;
    v[2][3] = t.c;
    v[3][0] = t.d[0];
    v[3][1] = t.d[1];
    // Moves from g at progress 0 down to g - radius at progress 1. For an extent of (3, 4, 0) and
    // g = 0.5 the radius is 5 and the value goes from 0.5 to -4.5; with a zero extent it goes from
    // g to -g.
    v[3][2] = g - radius * progress;
    v[3][3] = 1.0f / g;
    v[4][0] = aspect;
    v[4][1] = t.fadeType == 0 ? 1.0f : 0.0f;
    v[4][2] = v[4][3] = 0.0f;
    // The five values of b are interleaved: indices 0, 2 and 4 go to the first pixel row, 1 and 3
    // to the second, each as one minus the value.
    out->pixel[0][0] = 1.0f - t.b[0];
    out->pixel[0][1] = 1.0f - t.b[2];
    out->pixel[0][2] = 1.0f - t.b[4];
    out->pixel[0][3] = t.a;
    out->pixel[1][0] = 1.0f - t.b[1];
    out->pixel[1][1] = 1.0f - t.b[3];
    // The second ramp goes out as it is while the first goes out as one minus its value, so a
    // first ramp of 1 sends 0.
    out->pixel[1][2] = ramp2;
    out->pixel[1][3] = 1.0f - ramp1;
}

// clang-format off
VARO_PROPERTY_TABLE(CEffFadeInOutComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_time_cnt),
    VARO_PROP(m_time_length),
    VARO_PROP(m_fadeParamNameCrc),
    VARO_PROP(m_charaNameCrc),
    VARO_PROP(m_effectCenterPos),
    VARO_PROP(m_fadeTypes),
    VARO_PROP(m_isAddEffHold),
    VARO_PROP(m_isFadeEnd),
    VARO_PROP(m_isDrawEnable),
    VARO_PROP(m_isDetachEnable),
    VARO_PROP(m_changePriority),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CEffFadeInOutComponent::StaticComponentType() {
    // Phase 02 moves the timeline and phase 08 builds the drawing copy from the result, so the
    // component needs both bits.
    static varo::CComponentType s_type("CEffFadeInOutComponent", varo::kPhase02 | varo::kPhase08);
    return &s_type;
}

bool CEffFadeInOutComponent::FindFadeRecords(uint32_t fadeId, EFF_FADE_TIMELINE* out) {
    // Without a registered provider the answer is false, the same as for an unknown id.
    const IEffFadeRecords* records = Seam<IEffFadeRecords>::Get();
    return records != nullptr && records->FindFade(fadeId, out);
}

void CEffFadeInOutComponent::Register() {
    TAddPropertyCreator::Register();
    // If the object has no model component yet, HookFadeModel sets the callback when Start runs
    // with a target.
    if (varo::gmdCObjModelComponent* model = varo::FindModelComponent(GetObject())) model->m_renderCallback = &DrawFade;
}

// The fade model points into the target's model, so that link is cut first; then the pack
// reference is given back and the copy marked as not drawn before the base class detaches.
void CEffFadeInOutComponent::Detach() {
    HookFadeModel(nullptr);
    ReleaseTexturePack();
    Stop();
    m_draw.drawn = 0;
    TAddPropertyCreator::Detach();
}

// Makes the fade object's model take the target's model as its instance source. The pointer is
// borrowed, so it has to be cleared when the target goes, which UpdatePhase08 and Detach do by
// passing null.
void CEffFadeInOutComponent::HookFadeModel(varo::CObject* target) {
    auto* fadeObject = dynamic_cast<varo::CModelObject*>(GetObject());
    if (fadeObject == nullptr) return;
    auto* source = dynamic_cast<varo::CModelObject*>(target);
    // The fade object itself is excluded, since its model would otherwise be its own source.
    fadeObject->GetModel().m_pInstanceSource =
        source != nullptr && source != fadeObject ? &source->GetModel() : nullptr;
    // A null target ends here: the link is cleared, while callback and priority stay as they were.
    if (target == nullptr) return;
    if (varo::gmdCObjModelComponent* model = varo::FindModelComponent(fadeObject)) {
        model->m_renderCallback = &DrawFade;
        model->SetPriority(m_drawPriority);
    }
}

void CEffFadeInOutComponent::ReleaseTexturePack() {
    // Balances the AddRef made in Start. Clearing the file name as well makes the next Start
    // request its pack again, and clearing the resolved flag keeps UpdatePhase08 from reading
    // textures through a null pack.
    if (m_pTexturePack != nullptr) m_pTexturePack->DecRef();
    m_pTexturePack = nullptr;
    m_texturePackFile = nullptr;
    m_texturesResolved = 0;
}

// All or nothing: the indices are gathered locally and copied out once all four names are found,
// so a failed call leaves the caller's array unchanged. A pack still loading gives false, and
// UpdatePhase08 asks again on its next run.
bool ResolveEffFadeTextures(const varo::CResTexture& pack, const uint32_t (&names)[4], uint32_t (&out)[4]) {
    if (!pack.IsLoaded()) return false;
    uint32_t found[4];
    for (uint32_t i = 0; i < 4; ++i) {
        found[i] = pack.FindTextureIndex(names[i]);
        // An index at or beyond the texture count is treated as a name the pack does not have.
        if (found[i] >= pack.GetTextureCount()) return false;
    }
    for (uint32_t i = 0; i < 4; ++i) out[i] = found[i];
    return true;
}

// Works from the copy made in UpdatePhase08 instead of the live timeline, so what is drawn belongs
// to one finished update. A null argument returns before the event is touched; the other refusals
// switch the draw off.
bool CEffFadeInOutComponent::DrawFade(varo::gmdCObjModelComponent* component, void* renderArgument) {
    if (component == nullptr || renderArgument == nullptr) return false;
    auto& event = *static_cast<varo::MODEL_RENDER_EVENT*>(renderArgument);
    // The lookup must not create a component here, hence false; the area value is then unused.
    const CEffFadeInOutComponent* fade = FindOrAddEffFadeInOut(component->GetObject(), false, 0);
    constexpr uint16_t kMainPass = 0;
    if (fade == nullptr || fade->m_draw.drawn == 0 || event.passCode != kMainPass || event.context == nullptr) {
        event.drawOff = 1;
        return false;
    }
    constexpr uint32_t kBlockSlot = 11;
    const DRAW_COPY& copy = fade->m_draw;
    varo::CDrawContext& context = *event.context;
    event.technique = "inout"_h;
    context.SetVertexUniformBlock(kBlockSlot, sizeof copy.uniforms.vertex, copy.uniforms.vertex);
    context.SetPixelUniformBlock(kBlockSlot, sizeof copy.uniforms.pixel, copy.uniforms.pixel);
    for (uint32_t i = 0; i < 4; ++i) context.SetTexture(varo::CDrawContext::kStagePixel, i, copy.textures[i], nullptr);
    return true;
}

varo::CObject* CEffFadeInOutComponent::Target() const {
    // The target is kept as a search handle and looked up on each call, so callers must handle
    // null when the object is gone.
    return varo::FindObjectBySearchHandle(m_targetHandle);
}

void CEffFadeInOutComponent::SetTargetDrawn(bool drawn) const {
    if (varo::CObject* target = Target()) target->SetFlag(varo::kObjectDisplay, drawn);
}

// Prepares a fade without running it: the end flag stays true, which blocks both updates until
// Start. The delay given here is consumed by UpdatePhase02 after that.
void CEffFadeInOutComponent::Setup(uint32_t charaNameCrc, uint32_t targetHandle, uint32_t fadeId, float delay) {
    m_charaNameCrc = varo::hash32{charaNameCrc};
    m_targetHandle = targetHandle;
    m_fadeParamNameCrc = varo::hash32{fadeId};
    m_delay = delay;
    if (varo::CObject* owner = GetObject()) owner->SetTag(5);
    m_hasRecords = FindFadeRecords(fadeId, &m_timeline) ? 1 : 0;
    m_isFadeEnd = true;
}

bool CEffFadeInOutComponent::Start() {
    // The records are read again rather than reused from Setup, so Start also works after Stop or
    // a finished fade has cleared m_hasRecords. Failure leaves the fade stopped.
    if (!FindFadeRecords(m_fadeParamNameCrc, &m_timeline)) {
        Stop();
        return false;
    }
    m_hasRecords = 1;
    varo::CObject* drawn = Target();
    // Must be settled before HookFadeModel, which hands it to the model component. A zero in the
    // definition means the component's own priority is used.
    m_drawPriority = m_timeline.priority != 0 ? m_timeline.priority : m_changePriority;
    HookFadeModel(drawn);
    // The set's texture pack, asked for once per file; its four textures resolve at draw time.
    const char* file = m_timeline.textureFile != nullptr && m_timeline.textureFile[0] != '\0' ? m_timeline.textureFile
                                                                                              : nullptr;
    // A restart with the same file name keeps the pack and its reference; a different name, or
    // none, releases the old one first.
    if (file == nullptr || m_texturePackFile == nullptr || std::strcmp(file, m_texturePackFile) != 0) {
        ReleaseTexturePack();
        if (file != nullptr) {
            m_pTexturePack = varo::RequestTextureLoad(kFadeTextureArea, file, true);
            if (m_pTexturePack != nullptr) m_pTexturePack->AddRef();
            m_texturePackFile = file;
        }
    }
    // Cleared even when the pack is kept, because the new definition may name other textures in
    // the same file.
    m_texturesResolved = 0;
    m_fadeTypes = m_timeline.fadeType;
    // A fade in hides the target until the switch time and then shows it; the other types show it
    // first and hide it at the switch.
    if (m_fadeTypes == kFadeIn) {
        m_isDrawEnable = false;
        SetTargetDrawn(false);
    } else {
        m_isDrawEnable = true;
        // Not set for a fade in, since UpdatePhase02 reads it just when another type switches.
        m_isDetachEnable = m_timeline.detach == 1;
        SetTargetDrawn(true);
    }
    m_time_cnt = 0.0f;
    m_time_length = m_timeline.length;
    // The points are fractions of the length: a length of 2 with a switch point of 0.5 switches at
    // time 1.
    m_switchTime = m_time_length * m_timeline.switchPoint;
    m_effectTime = m_time_length * m_timeline.effectPoint;
    m_effectCenterPos = varo::TVector3();
    varo::CObject* target = Target();
    varo::TVector3 centre, size;
    if (m_timeline.centreMode == 1 && eff_fade_inout_detail::EffFadeTargetBox(target, &centre, &size))
        m_effectCenterPos = centre;
    // The definition's node, when the target has it.
    m_hasAttachNode = m_timeline.attachNode != 0;
    // A node the target lacks becomes 0, which AddEffect replaces with the skeleton's first node;
    // m_hasAttachNode still remembers that the definition named one.
    m_attachNode = m_hasAttachNode && target != nullptr && target->FindNode(m_timeline.attachNode) != 0
                       ? m_timeline.attachNode
                       : 0u;
    m_effectHandle = 0;
    // Evaluated for time 0 because UpdatePhase08 can already draw while a delay is running, before
    // UpdatePhase02 computes any values.
    m_ramp1 = EvalEffFadeRamp(m_timeline.ramp1, 0.0f, m_time_length);
    m_ramp2 = EvalEffFadeRamp(m_timeline.ramp2, 0.0f, m_time_length);
    m_progress = EvalEffFadeProgress(m_timeline.progress, 0.0f, m_time_length);
    m_isAddEffHold = m_timeline.hold == 1;
    m_isFadeEnd = false;
    m_stateBits = 0;
    return true;
}

// Ends the timeline and forgets the effect without ending it. The texture pack stays referenced
// for a later Start, and the target's visibility is not changed.
void CEffFadeInOutComponent::Stop() {
    m_isFadeEnd = true;
    m_hasRecords = 0;
    m_effectHandle = 0;
}

void CEffFadeInOutComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    float step = GetDeltaTime();
    // Writing the test as a negated comparison rejects a NaN step along with zero and negative
    // ones.
    if (owner == nullptr || !owner->IsActiveInHierarchy() || !(step > 0.0f) || m_isFadeEnd) return;
    if (m_delay > 0.0f) {
        m_delay -= step;
        if (m_delay > 0.0f) return;
        // With a delay of 0.05 left and a step of 0.08, the delay becomes -0.03 and the timeline
        // starts with 0.03, so no time is lost at the boundary.
        step = -m_delay;  // the part of the frame beyond the delay
        m_delay = 0.0f;
    }
    if (m_hasRecords == 0) return;
    m_time_cnt += step;
    // The rest of the update still runs after the end is reached, so a long step does not jump
    // over events: with length 1 and a switch point of 0.5, a single step of 2 still switches the
    // target before the fade closes.
    if (m_time_cnt >= m_time_length) m_isFadeEnd = true;
    m_ramp1 = EvalEffFadeRamp(m_timeline.ramp1, m_time_cnt, m_time_length);
    m_ramp2 = EvalEffFadeRamp(m_timeline.ramp2, m_time_cnt, m_time_length);
    m_progress = EvalEffFadeProgress(m_timeline.progress, m_time_cnt, m_time_length);
    // The state bit makes the switch happen once per Start, although the time stays beyond the
    // switch point afterwards.
    if ((m_stateBits & kStateSwitched) == 0 && m_time_cnt >= m_switchTime) {
        m_stateBits |= kStateSwitched;
        if (m_fadeTypes == kFadeIn) {
            m_isDrawEnable = true;
        } else {
            m_isDrawEnable = false;
            // Once released, the fade keeps the last matrix taken from the target and no longer
            // holds its effect.
            if (m_isDetachEnable) m_stateBits |= kStateReleased;
        }
        SetTargetDrawn(m_isDrawEnable);
        if (m_visibilityCallback != nullptr) m_visibilityCallback(m_charaNameCrc, m_isDrawEnable);
    }
    if ((m_stateBits & kStateEffectDone) == 0 && m_time_cnt >= m_effectTime) {
        // Marked before the effect is tried, so a missing target or a failed creation is not
        // attempted again.
        m_stateBits |= kStateEffectDone;
        if (m_timeline.effectId != 0) {
            if (varo::CObject* target = Target()) AddEffect(*target);
        }
    }
    HoldEffect();
    if (m_isFadeEnd) {
        // With the records flag cleared UpdatePhase08 returns early, so nothing is drawn in the
        // closing frame. Dropping the handle also stops the holding of the effect.
        m_hasRecords = 0;
        m_ramp1 = 1.0f;
        m_progress = 0.0f;
        m_effectHandle = 0;
    }
}

void CEffFadeInOutComponent::AddEffect(varo::CObject& target) {
    varo::IEffectController* effects = varo::GetEffectController();
    varo::CObject* owner = GetObject();
    if (effects == nullptr || owner == nullptr) return;
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = m_timeline.effectId;
    // The effect takes over the tag of the fade object, which Setup sets to 5.
    play.tag = owner->GetTag();
    varo::CEffectObjComponent* effect = effects->CreateEffect(play);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return;
    m_effectHandle = object->GetSearchHandle();
    // The definition's node, else the first node of the target's skeleton.
    uint32_t node = m_attachNode;
    // Reached when the definition names no node or the target lacks the named one. The node stays
    // 0 if the target has no skeleton or no bones.
    if (node == 0) {
        auto* model = dynamic_cast<varo::CModelObject*>(&target);
        const varo::CResSkeleton* skeleton = model != nullptr ? model->GetModel().GetSkeleton() : nullptr;
        if (skeleton != nullptr && model->GetModel().GetBoneCount() > 0) node = skeleton->GetBoneNameHash(0);
    }
    object->SetAttachKey(target.GetNameCrc(), node);
    object->SetInheritFlags(7);
    if (m_isAddEffHold) effect->SetHold(0.0f);
    varo::TVector3 centre, size;
    // Fitting to the box applies when the definition names no node at all. A named node that the
    // target lacks still falls back to the first bone above, but the effect keeps its own size and
    // place.
    if (!m_hasAttachNode && eff_fade_inout_detail::EffFadeTargetBox(&target, &centre, &size)) {
        object->SetLocalScale(size);
        object->SetLocalPos(centre);
    }
}

void CEffFadeInOutComponent::HoldEffect() {
    if (m_effectHandle == 0) return;
    varo::IEffectController* effects = varo::GetEffectController();
    varo::CEffectObjComponent* effect = effects != nullptr ? effects->GetEffectComponent(m_effectHandle) : nullptr;
    // Either lookup failing means the effect is gone; forgetting the handle saves the lookups on
    // later updates.
    if (effect == nullptr || effects->GetEffectObject(m_effectHandle) == nullptr) {
        m_effectHandle = 0;
        return;
    }
    if (m_isAddEffHold && (m_stateBits & kStateReleased) == 0) effect->SetHold(0.0f);
}

void CEffFadeInOutComponent::UpdatePhase08() {
    // Cleared before any early return, so an ended fade or unresolved textures leave DrawFade with
    // nothing to draw; it is set again at the very end, after the copy is complete.
    m_draw.drawn = 0;
    varo::CObject* target = Target();
    // A target that is gone leaves nothing for the fade object's model to draw.
    if (target == nullptr) HookFadeModel(nullptr);
    if (m_isFadeEnd || m_hasRecords == 0) return;
    if (m_texturesResolved == 0 && m_pTexturePack != nullptr)
        m_texturesResolved = ResolveEffFadeTextures(*m_pTexturePack, m_timeline.textureHashes, m_textureIndex) ? 1 : 0;
    // After release, or when the target is gone, the matrix keeps its last value and the dissolve
    // stays where the target was.
    if ((m_stateBits & kStateReleased) == 0 && target != nullptr) {
        const varo::TMatrix34& w = target->GetWorldMatrix();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) m_fadeMatrix.m[r][c] = w.m[r][c];
        }
    }
    varo::TVector3 centre, extent;
    // The failed box test leaves the extent unwritten, so it is set here; BuildEffFadeUniforms
    // then falls back on its minimum radius.
    if (!eff_fade_inout_detail::EffFadeTargetBox(target, &centre, &extent)) extent = varo::TVector3();
    if (m_timeline.scaleByMatrix != 0) {
        float axis[3];
        for (int c = 0; c < 3; ++c) {
            const float x = m_fadeMatrix.m[0][c], y = m_fadeMatrix.m[1][c], z = m_fadeMatrix.m[2][c];
            // The length of a matrix column is the scale along that axis: a column of (0, 2, 0)
            // gives 2, so a box side of 3 becomes 6.
            axis[c] = std::sqrt(x * x + y * y + z * z);
        }
        extent = varo::TVector3(extent.x * axis[0], extent.y * axis[1], extent.z * axis[2]);
    }
    const varo::CCamera* camera = varo::GetCurrentCamera();
    const float aspect = camera != nullptr ? camera->GetAspect() : varo::CCamera::kDefaultAspect;
    BuildEffFadeUniforms(&m_uniforms, m_timeline, m_time_cnt, m_effectCenterPos, extent, aspect, m_ramp1, m_ramp2,
                         m_progress);
    // The dissolve centre in the world.
    const varo::TVector3& p = m_effectCenterPos;
    for (int r = 0; r < 3; ++r)
        m_uniforms.vertex[5][r] = m_fadeMatrix.m[r][0] * p.x + m_fadeMatrix.m[r][1] * p.y + m_fadeMatrix.m[r][2] * p.z + m_fadeMatrix.m[r][3];
    m_uniforms.vertex[5][3] = 1.0f;
    // Copied after vertex row 5 is written, so the drawing copy has all six rows.
    m_draw.uniforms = m_uniforms;
    if (m_texturesResolved != 0) {
        // The pack cannot be null here, because ReleaseTexturePack clears the resolved flag
        // together with the pointer.
        for (uint32_t i = 0; i < 4; ++i) m_draw.textures[i] = m_pTexturePack->GetTexture(m_textureIndex[i]);
        m_draw.drawn = 1;
    }
}

// An existing component is returned whatever the create flag says; the area is used just for a new
// one. The result is null for a null object, or when creation gives nothing of this type.
CEffFadeInOutComponent* FindOrAddEffFadeInOut(varo::CObject* object, bool create, uint8_t areaId) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<CEffFadeInOutComponent*>(object->FindProperty("CEffFadeInOutComponent"_h, false)))
        return found;
    if (!create) return nullptr;
    return dynamic_cast<CEffFadeInOutComponent*>(varo::CreateRegisteredObject(object, areaId, "CEffFadeInOutComponent"_h));
}

bool CompleteEffFadeInOutClass() {
    return varo::CompleteAndBindClass<CEffFadeInOutComponent>("CEffFadeInOutComponent"_h);
}

namespace eff_fade_inout_detail {
// Wraps the registration for the start-up record, dropping its result.
void CompleteAtStartup() {
    CompleteEffFadeInOutClass();
}
VARO_STARTUP_RECORD(kEffFadeInOutRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace eff_fade_inout_detail

}  // namespace vesk
