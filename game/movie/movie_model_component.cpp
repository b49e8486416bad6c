// The movie on a model (see movie_model_component.h).
#include "game/movie/movie_model_component.h"

#include "engine/file/empty_data_headers.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/mesh_data.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_model_kinds.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/object/component_type.h"
#include "engine/object/fixed_names.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"

namespace vesk {

using varo::operator""_h;

namespace movie_model_detail {

// The effect a primitive draws with: its material's when the part carries a material table (the
// model's own copy, else the mesh's; a missing or unloaded material has none), else the technique
// its mesh file gives it.
const varo::SHADER_EFFECT* EffectOfDraw(const varo::MESH_PART_INFO& part, const varo::MESH_GEOMETRY& geometry,
                                        uint32_t primitive) {
    // Pointer and count are switched together, so the material index below is always checked
    // against the table it is used with. A part table with a count of 0 counts as absent.
    const varo::MATERIAL_TABLE_ENTRY* table = part.m_pMaterialTable;
    uint32_t tableCount = part.m_materialTableCount;
    if (table == nullptr || tableCount == 0) {
        table = geometry.materialTable;
        tableCount = geometry.materialTableCount;
    }
    if (table != nullptr && tableCount != 0) {
        const uint16_t material = geometry.primitives[primitive].materialIndex;
        // A bad index gives no effect instead of falling back to the mesh's technique: index 3 in
        // a table of 3 returns null, which makes MaterialsShowMovie answer false.
        if (material >= tableCount) return nullptr;
        const varo::MATERIAL_TABLE_ENTRY& entry = table[material];
        // The kind is tested before the cast to CResMaterial below, and the loaded state before
        // its effect index is read.
        if (entry.kind != varo::kMaterialEntryMaterial || entry.resource == nullptr || !entry.resource->IsLoaded())
            return nullptr;
        return varo::GetShaderEffect(static_cast<const varo::CResMaterial*>(entry.resource)->m_effectIndex);
    }
    // Reached only when neither the part nor the geometry has a material table.
    const varo::CResMesh* mesh = part.m_pMesh;
    if (mesh == nullptr || primitive >= mesh->GetPrimitiveCount()) return nullptr;
    return varo::GetShaderEffect(mesh->GetPrimitiveTechniqueId(primitive));
}

void CompleteAtStartup() {
    CompleteMovieModelClass();
}
VARO_STARTUP_RECORD(kMovieModelRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace movie_model_detail

using namespace movie_model_detail;

// clang-format off
VARO_PROPERTY_TABLE(CMovieModelComponent, varo::CComponent::PropertyTable()){
    // Register reads the path and the set-up message reads the start flag, so data must have set
    // each of them by then.
    VARO_PROP(m_videoPath),
    VARO_PROP(m_isBuiledStart),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMovieModelComponent::StaticComponentType() {
    // Phase 0x2 has nothing to do: the decoder's own step advances the movie.
    static varo::CComponentType s_type("CMovieModelComponent", varo::kPhase02);
    return &s_type;
}

CMovieModelComponent::CMovieModelComponent() {
    // Messages are how this component works: set-up decides m_valid and the render event binds the
    // planes.
    m_receivesMessages = 1;
}

CMovieModelComponent::~CMovieModelComponent() {
    // Covers a component destroyed without Detach. After a Detach the handle and holders are
    // already empty, so closing again changes nothing.
    CloseMovie();
}

void CMovieModelComponent::Register() {
    varo::CComponent::Register();
    SetEnable(true);
    // Registering again must not lose the handle of a movie that is still open, so that one is
    // closed first.
    CloseMovie();
    varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder();
    if (decoder == nullptr || m_videoPath == nullptr || m_videoPath[0] == '\0') return;
    // Started, then held paused until the set-up or a script resumes it.
    decoder->OpenAndStart(&m_movie, m_videoPath);
    // With no movie the handle stays empty, and OnRender switches the model's draws off.
    if (!m_movie) return;
    decoder->Pause(m_movie);
    decoder->SetOutputTextures(m_movie, m_holders, varo::kVideoPlaneCount);
}

void CMovieModelComponent::Detach() {
    varo::CComponent::Detach();
    CloseMovie();
}

void CMovieModelComponent::CloseMovie() {
    // A draw already handed to the device may still read the planes: it ends first.
    bool bound = false;
    // The wait for the device is made only if some plane has a texture, so closing an unopened
    // movie costs no stall. The order matters: draws end, the video is released, then the holders
    // let go of their textures.
    for (const varo::VIDEO_TEXTURE_HOLDER& holder : m_holders) bound = bound || holder.texture != nullptr;
    if (bound) varo::FinishKickedDraws();
    if (m_movie) varo::ReleaseVideo(m_movie);
    m_movie = {};
    for (varo::VIDEO_TEXTURE_HOLDER& holder : m_holders) holder.Release();
    for (varo::CTextureView& view : m_bindViews) {
        view.m_pTexture = nullptr;  // borrowed: the holders released them
        view.m_pShaderView = nullptr;
    }
}

bool CMovieModelComponent::MaterialsShowMovie() const {
    const varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr) return false;
    const varo::gmdCObjModel& model = owner->GetModel();
    for (uint8_t slot = 0; slot < model.GetSlotCount(); ++slot) {
        const varo::MESH_GEOMETRY* geometry = model.GetPartGeometry(slot);
        const varo::MESH_PART_INFO* part = model.GetPart(slot);
        // Slots without a part or geometry draw nothing, so they do not count against the model.
        if (geometry == nullptr || part == nullptr) continue;
        for (uint32_t p = 0; p < geometry->primitiveCount; ++p) {
            const varo::SHADER_EFFECT* effect = EffectOfDraw(*part, *geometry, p);
            // One primitive is enough to refuse the model: two with the "ycbcr" effect and a third
            // whose material is not loaded give false.
            if (effect == nullptr || effect->nameHash != varo::kYcbcrShaderHash) return false;
        }
    }
    // A model with no primitives at all also ends here and passes.
    return true;
}

bool CMovieModelComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "OnSetup_gmdObjModelComponent"_h) {
        // The verdict is taken at set-up and kept, so materials changed later are not looked at
        // until the message comes again. The message counts as handled even when the model is
        // refused.
        m_valid = MaterialsShowMovie() ? 1 : 0;
        // Without the start flag the movie stays paused on its own until ApplyStatus resumes it.
        if (m_valid != 0 && m_isBuiledStart && m_movie) varo::ResumeVideo(m_movie);
        return true;
    }
    if (hash == varo::names::kGmdCObjectOnRender) {
        // The argument is checked before the cast, since OnRender takes the event by reference.
        if (argument == nullptr || count < 1) return false;
        return OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    }
    return false;
}

bool CMovieModelComponent::OnRender(varo::MODEL_RENDER_EVENT& event) {
    // The root object hears every model's draws: only the owner's model is ours.
    const varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr || event.model != &owner->GetModel()) return false;
    // A closed movie (handle 0) is never ready in a decoder: its draws stay off.
    if (m_valid == 0 || !varo::IsVideoReady(m_movie)) {
        event.drawOff = 1;
        return false;
    }
    // With no context there is nothing to bind to, but the draw itself stays on.
    if (event.context == nullptr) return true;
    // Each plane slot is set on every draw, so none keeps a texture from an earlier one. If the
    // decoder fills only three planes, slots 0 to 2 get the movie and slot 3 gets the white view.
    const varo::CTextureView& fallback = varo::GetRenderPipeline().m_views[varo::kViewWhite];
    for (uint32_t i = 0; i < varo::kVideoPlaneCount; ++i) {
        const varo::VIDEO_TEXTURE_HOLDER& holder = m_holders[i];
        if (holder.texture == nullptr || holder.view == nullptr) {
            event.context->SetPixelTexture(i, &fallback, fallback.m_pTexture);
            continue;
        }
        // The view is a member rather than a local, so the address handed to the context stays
        // valid after this call. It is refilled from the holder on each draw and so follows a
        // changed texture.
        varo::CTextureView& view = m_bindViews[i];
        view.m_pTexture = holder.texture;
        view.m_pShaderView = holder.view;
        event.context->SetPixelTexture(i, &view, holder.texture);
    }
    return true;
}

void CMovieModelComponent::ApplyStatus(int32_t status) {
    // A refused model ignores every status, close included; its movie is then closed by Detach,
    // the destructor or another Register.
    if (m_valid == 0 || !m_movie) return;
    switch (status) {
    case kStatusPause:
        varo::PauseVideo(m_movie);
        break;
    case kStatusResume:
        varo::ResumeVideo(m_movie);
        break;
    case kStatusClose:
        // m_valid stays set, but the handle is now empty: later statuses return at the first test,
        // and draws are switched off.
        CloseMovie();
        break;
    default:
        break;
    }
}

CMovieModelComponent* FindMovieModelComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The cast is checked, so a property of another type gives null as well.
    return dynamic_cast<CMovieModelComponent*>(object->FindProperty("CMovieModelComponent"_h, false));
}

bool CompleteMovieModelClass() {
    return varo::CompleteAndBindClass<CMovieModelComponent>("CMovieModelComponent"_h);
}

}  // namespace vesk
