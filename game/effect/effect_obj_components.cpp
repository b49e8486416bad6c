// The effect object companions' types, tables and registrations (see effect_obj_components.h).
#include "game/effect/effect_obj_components.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/effect/particle_obj.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/file/res_message_queue.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/anime/animation.h"
#include "engine/model/render_event.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"
#include "engine/render/shader_library.h"
#include "game/effect/add_component.h"
#include "game/effect/game_effect_manager.h"
#include "game/effect/motion_event_effects.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CEffectLightData, varo::CComponent::PropertyTable()){
    VARO_PROP(m_useDistortion),
    VARO_PROP(m_useEffBeam),
    VARO_PROP(m_useMapEff),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CGameEffectObjComponent::StaticComponentType() {
    // The function-local static is built on the first call, so every caller gets the address of
    // the same type object.
    static varo::CComponentType s_type("CGameEffectObjComponent", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CEffectLightData::StaticComponentType() {
    static varo::CComponentType s_type("CEffectLightData", varo::kPhase04);
    return &s_type;
}

bool CGameEffectObjComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "MsgReservePlay"_h) {
        // Second half of what CreateEffect starts: for a reserved play it only stores the
        // request's byte in m_mapLight, and this call then writes it to the object's light data,
        // to its particle object and to that object's direct children.
        GetEffectManager().SetEffectMapLight(GetObject(), m_mapLight);
    } else if (hash == "AddResMotEvent"_h && argument != nullptr && count > 0) {
        // The motion-event files of the list the animation was given: each gets the pre-build
        // of the effects its events name once it is ready.
        const auto* descriptor = static_cast<const varo::ParamValue*>(argument);
        // The first parameter carries the list handle as a 64-bit integer, which is cut to the 32
        // bits the list manager takes.
        const varo::gmdCShareObjAnimeList* list =
            varo::GetShareObjAnimeListManager().Get(static_cast<uint32_t>(descriptor->GetInt64()));
        if (list == nullptr || varo::FindAnimation(GetObject()) == nullptr) return true;
        for (uint16_t n = list->m_head; n != varo::gmdCShareObjAnimeList::kNone; n = list->GetNextNode(n)) {
            const varo::gmdCShareObjAnimeList::RES_DATA* e = list->GetElementAtNode(n);
            // An empty node, a null resource and a resource of another type all end up as null
            // here and are skipped, so one list may mix resource types.
            auto* events = e != nullptr ? dynamic_cast<varo::CResMotEvent*>(e->GetResource()) : nullptr;
            if (events == nullptr) continue;
            varo::RES_MESSAGE_REQUEST prepare;
            prepare.callback = &PrepareMotionEventEffects;
            prepare.resource = events;
            varo::GetResMessageQueue().Post(prepare);
        }
    }
    return true;
}

varo::CComponentType* CRefStepScaleComponent::StaticComponentType() {
    static varo::CComponentType s_type("CRefStepScaleComponent", varo::kPhase02);
    return &s_type;
}

void CRefStepScaleComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    // The handle is resolved again on every update and the result tested, so no pointer to the
    // referenced object is kept from one frame to the next.
    const varo::CObject* ref = m_refHandle != 0 ? varo::FindObjectBySearchHandle(m_refHandle) : nullptr;
    if (owner == nullptr || ref == nullptr) return;
    owner->SetStepScale(ref->GetStepScale());
    varo::IParticleController* particles = varo::GetParticleController();
    // The step scale above is copied on every update, while the particle command is sent only
    // until it is accepted. As long as the owner has no particle object the flag stays false, so a
    // later update tries again.
    if (m_particleRequestAccepted || particles->GetParticleSetObject(owner->GetSearchHandle()) == nullptr) return;
    varo::PARTICLE_PARAM_REQUEST request;
    request.targetHandle = owner->GetSearchHandle();
    request.kind = 6;
    request.values[0] = varo::ParamValue::Int(1);
    m_particleRequestAccepted = particles->ApplyParticleCommand(request);
}

namespace effect_obj_components_detail {
// One row is four floats of 4 bytes. With kRowCount rows a block holds 3 * 16 = 48 bytes, which
// must stay equal to the size of m_rows that the upload copies.
constexpr uint32_t kRowBytes = 16;
// The two numbers count different things: view 13 of the pipeline's table is bound at pixel
// texture slot 12.
constexpr uint8_t kPixelDistortionSlot = 12;
constexpr uint32_t kDistortionView = 13;

varo::TVector4 Row(const varo::TVector3& v, float w) {
    return varo::TVector4(v.x, v.y, v.z, w);
}
}  // namespace effect_obj_components_detail

CEffectLightData::~CEffectLightData() {
    // Detach may already have released these blocks, so Release has to accept a second call on the
    // same block.
    for (varo::CUniformBlock& block : m_blocks.blocks) block.Release();
    m_blocks.current = nullptr;
}

void CEffectLightData::Register() {
    varo::TComponent<CEffectLightData>::Register();
    // A pair that already exists is kept, so registering twice does not create blocks over live
    // ones. Detach sets the pointer to null, which lets a later Register make a new pair.
    if (m_blocks.current != nullptr) return;
    const varo::CObject* owner = GetObject();
    const uint8_t area = GetMemHandle() != 0 ? GetMemHandle() : (owner != nullptr ? owner->GetMemHandle() : 0);
    varo::CreateDoubleBuffer(&m_blocks, area, kRowCount, varo::CUniformBlock::kKindConstant,
                             effect_obj_components_detail::kRowBytes);
}

void CEffectLightData::Detach() {
    for (varo::CUniformBlock& block : m_blocks.blocks) block.Release();
    // Null is the mark for "no blocks" that Register, Bind and the upload in OnMessage test, so it
    // must be set whenever the blocks are released.
    m_blocks.current = nullptr;
    varo::TComponent<CEffectLightData>::Detach();
}

void CEffectLightData::SetBeamVectors(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c) {
    using effect_obj_components_detail::Row;
    // In any other mode row 1 keeps its last value, while row 2 is rewritten every time. For
    // example, mode 2 with b = (0, 5, 0) stores (0, 5, 0, 1) in row 1.
    if (m_useEffBeam == 1) {
        m_rows[1] = Row(a, 0.0f);
    } else if (m_useEffBeam == 2) {
        m_rows[1] = Row(b, 1.0f);
    }
    m_rows[2] = Row(c, 0.0f);
}

void CEffectLightData::Refresh(const EFFECT_LIGHT_SETTINGS& settings) {
    // The mode has to be copied first, because SetBeamVectors reads it to choose between the first
    // two vectors. Without a source the present mode stays and the vectors are still applied.
    if (settings.source != nullptr) m_useEffBeam = settings.source->m_useEffBeam;
    SetBeamVectors(settings.beamA, settings.beamB, settings.beamC);
}

void ApplyEffectLightToParticles(const EFFECT_LIGHT_SETTINGS& settings, uint32_t effectHandle) {
    if (settings.source == nullptr || effectHandle == 0) return;
    varo::CObject* particles = varo::GetParticleController()->GetParticleSetObject(effectHandle);
    if (particles == nullptr) return;
    if (CEffectLightData* light = FindOrAddComponent<CEffectLightData>(particles, true)) light->Refresh(settings);
    // The walk stops at the end of the sibling chain or after the number of children counted here,
    // whichever comes first.
    uint16_t left = particles->GetChildCount();
    for (varo::CObject* child = particles->GetFirstChild(); child != nullptr && left != 0;
         child = child->GetNextSibling(), --left) {
        // Tested before FindOrAddComponent, which would otherwise add light data to children that
        // are not particle objects.
        if (varo::FindComponent<varo::CParticleObjComponent>(child) == nullptr) continue;
        if (CEffectLightData* light = FindOrAddComponent<CEffectLightData>(child, true)) light->Refresh(settings);
    }
}

void CEffectLightData::UpdatePhase04() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TMatrix34& w = owner->GetWorldMatrix();
    if (m_mapLightFlag != 0) {
        const varo::CLightManager* lights = varo::GetLightManager();
        // A map light that has gone is searched again (by id, or at the position).
        if (m_mapLightSlot != 0xFFFF && (lights == nullptr || !lights->IsUsed(m_mapLightSlot) ||
                                         lights->GetLight(m_mapLightSlot)->m_id != m_mapLightId)) {
            // Reached when the light manager is gone, the slot is no longer in use, or the slot
            // now holds a light with another id. Since a slot can be taken over by a different
            // light, its being in use does not prove that the cached light is still there.
            m_mapLightSlot = 0xFFFF;
            m_mapLight = nullptr;
            m_mapLightId = 0;
        }
        // Also entered in the same update that dropped a light, so a replacement can be found
        // without a frame's delay. While nothing is found the slot stays 0xFFFF and the search
        // runs again on each update.
        if (m_mapLightSlot == 0xFFFF && lights != nullptr) {
            uint16_t slot = m_mapLightId != 0
                                ? lights->FindLightById(m_mapLightId)
                                : varo::FindAreaLightSlot(varo::TVector3(w.m[0][3], w.m[1][3], w.m[2][3]));
            const varo::CLightData* light = slot != 0xFFFF ? varo::FindSlotLightData(slot) : nullptr;
            if (light != nullptr) {
                // Slot, data pointer and id are set together and only after the data was found,
                // since the check above compares the id with whatever the slot holds.
                m_mapLightSlot = slot;
                m_mapLight = light;
                m_mapLightId = lights->GetLight(slot)->m_id;
            }
        }
    }
    // The scale on each axis is the length of that column of the world matrix: a column (0, 3, 4)
    // gives 5. Lengths are never negative, so mirroring is lost. The fourth value of row 0 is not
    // touched.
    for (int c = 0; c < 3; ++c) {
        const float len = std::sqrt(w.m[0][c] * w.m[0][c] + w.m[1][c] * w.m[1][c] + w.m[2][c] * w.m[2][c]);
        (&m_rows[0].x)[c] = len;
    }
}

bool CEffectLightData::SetTechniqueIfPresent(varo::CDrawContext& context, uint32_t nameHash) {
    const varo::SHADER_EFFECT* effect = context.GetEffect();
    if (effect == nullptr || varo::CShaderLibrary::FindTechnique(effect, nameHash, 0) == 0xFFFF) return false;
    // Read before the technique changes so that the same variant can be selected again afterwards.
    const uint32_t subIndex = context.GetTechniqueVariant();
    context.SetTechnique(nameHash, 1);
    context.SetTechniqueVariant(subIndex);
    return true;
}

bool CEffectLightData::Bind(varo::CDrawContext* context) {
    using namespace effect_obj_components_detail;
    const varo::CLightData* light = nullptr;
    if (m_mapLightFlag != 0) {
        // There is no fall back to the default light here: with the flag set and no live map light
        // this is null, and Bind returns false.
        light = m_drawLight;
    } else {
        light = m_defaultLight;
    }
    // Without a context nothing can be bound, but the caller still learns whether there is a
    // light.
    if (context == nullptr) return light != nullptr;
    using varo::CDrawContext;
    if (light != nullptr) {
        if (const varo::CUniformBlock* main = light->m_mapLightBlocks.current) {
            context->SetUniformBlock(CDrawContext::kStageVertex, 6, main);
            context->SetUniformBlock(CDrawContext::kStagePixel, 6, main);
        }
        // An object that has its own "CCharaLightData" keeps whatever is bound at slot 9.
        if (m_hasCharaLight == 0) {
            if (const varo::CUniformBlock* second = light->m_charaBlocks.current) {
                context->SetUniformBlock(CDrawContext::kStageVertex, 9, second);
                context->SetUniformBlock(CDrawContext::kStagePixel, 9, second);
            }
        }
        if (m_blocks.current != nullptr) {
            context->SetUniformBlock(CDrawContext::kStageVertex, 11, m_blocks.current);
            context->SetUniformBlock(CDrawContext::kStagePixel, 11, m_blocks.current);
        }
    }
    // Outside the light test, so the distortion view is bound even for a draw without light data.
    if (m_useDistortion) {
        context->SetPixelTextureView(kPixelDistortionSlot, &varo::GetRenderPipeline().m_views[kDistortionView]);
    }
    using varo::operator""_h;
    const uint32_t technique = context->GetTechniqueHash();
    const uint32_t subIndex = context->GetTechniqueVariant();
    // The beam technique wins: "map_eff" is tried only when beam mode is 0 or the shader effect
    // does not offer "eff_beam".
    const bool set = (m_useEffBeam != 0 && SetTechniqueIfPresent(*context, "eff_beam"_h)) ||
                     (m_useMapEff && SetTechniqueIfPresent(*context, "map_eff"_h));
    // Only these two techniques are reset to "main"; any other current technique is left as it is.
    if (!set && (technique == "eff_beam"_h || technique == "map_eff"_h)) {
        context->SetTechnique("main"_h, 1);
        context->SetTechniqueVariant(subIndex);
    }
    return light != nullptr;
}

bool CEffectLightData::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "onParticleEffect"_h) {
        uint32_t handle = 0;
        if (argument != nullptr && count > 0) {
            // The argument is an array of pointers whose first entry points to the 32-bit handle.
            // Copying the bytes makes no assumption about the alignment of that address.
            if (const void* first = static_cast<void* const*>(argument)[0]) std::memcpy(&handle, first, sizeof handle);
        }
        varo::CObject* particles = handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
        if (particles != nullptr && particles != GetObject()) {
            if (auto* light = dynamic_cast<CEffectLightData*>(particles->FindProperty("CEffectLightData"_h, true))) {
                // The beam mode is not passed on here, as it travels through Refresh. The cached
                // light is not passed on either: the particle object looks up its own in
                // UpdatePhase04.
                light->m_mapLightFlag = m_mapLightFlag;
                light->m_useDistortion = m_useDistortion;
                light->m_useMapEff = m_useMapEff;
            }
        }
        return true;
    }
    if (hash == "uniBlockPropUpdate"_h || hash == "particleUniBlockUpdate"_h) {
        m_defaultLight = varo::GetRenderPipeline().m_lightData;
        if (m_mapLightFlag != 0) {
            // Whether the map light still stands is settled here, on the main thread: the draws
            // run on the draw workers and read only what this keeps.
            const varo::CLightManager* lights = varo::GetLightManager();
            const bool live = m_mapLightSlot != 0xFFFF && lights != nullptr && lights->IsUsed(m_mapLightSlot);
            m_drawLight = live ? m_mapLight : nullptr;
            m_drawLightSlot = live ? m_mapLightSlot : 0xFFFF;
        }
        if (m_blocks.current != nullptr) {
            // Flipping comes before mapping, so the write goes to the block that was not current
            // and leaves alone the one earlier draws bound.
            m_blocks.Flip();
            varo::MapBufferScope scope(m_blocks.current, nullptr);
            if (varo::MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
                std::memcpy(scope.write, m_rows, sizeof m_rows);
                varo::UnmapBufferScope(&scope);
            }
        }
        // Looked up once per upload and kept, so that Bind only has to read a byte while drawing.
        m_hasCharaLight = GetObject() != nullptr && GetObject()->FindProperty("CCharaLightData"_h) != nullptr ? 1 : 0;
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h) {
        auto* event = static_cast<varo::MODEL_RENDER_EVENT*>(argument);
        // The flag in the record is only ever cleared here; a successful bind leaves it as the
        // sender set it.
        if (!Bind(event != nullptr ? event->context : nullptr) && event != nullptr) event->mapLit = 0;
        return true;
    }
    if (hash == "particleObjOnRender"_h) {
        Bind(static_cast<varo::CDrawContext*>(argument));
        return true;
    }
    return false;
}

bool CEffectLightData::OnQuery(const uint32_t* hashBlock, void* argument, int32_t) {
    // The first entry of the hash block names the query, and any other name is reported as not
    // answered.
    if (hashBlock == nullptr || hashBlock[0] != "particleObjOnRender"_h) return false;
    Bind(static_cast<varo::CDrawContext*>(argument));
    return true;
}

namespace effect_obj_components_detail {
void CompleteAtStartup() {
    // These name hashes must match the ones used to look the classes up, such as
    // "CEffectLightData" in SetEffectMapLight, where a missing property is asked for by its hash
    // alone.
    varo::CompleteAndBindClass<CRefStepScaleComponent>("CRefStepScaleComponent"_h);
    varo::CompleteAndBindClass<varo::CEffectObjFadeProperty>("CEffectObjFadeProperty"_h);
    varo::CompleteAndBindClass<CGameEffectObjComponent>("CGameEffectObjComponent"_h);
    varo::CompleteAndBindClass<CEffectLightData>("CEffectLightData"_h);
}
VARO_STARTUP_RECORD(kEffectObjComponentsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace effect_obj_components_detail

}  // namespace vesk
