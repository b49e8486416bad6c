// The event screen's one picture and its filter (see event_menu.h).
#include "game/menu/windows/event_menu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/res_texture.h"
#include "engine/render/screen_pass.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/frame_clock.h"

namespace vesk {
namespace event_menu_detail {
using varo::operator""_h;

// Shows one event picture on up to two copies of a layer and animates its scroll, shake, fades and
// textures, while a filter component draws overlay quads from a texture pack of its own.
// LoadPicture starts the load and Step polls it through CheckLoad. PlayAction then turns the
// loaded state into the running one, in which Step advances the animations. ResetPicture gives
// everything back and returns to idle; a failed load, the end of the screen and a filter release
// with a close request lead there. The filter finds its layer by hashes, and the screen finds the
// filter on the model of copy 0.
constexpr uint32_t kOnePictureLayer = "one_picture"_h;
// Textures are set and released through this slot name; alpha and texture placement reach the same
// picture through the material name below.
constexpr uint32_t kPictureMaterialSlot = "ill_dmy00"_h;
constexpr uint32_t kPictureMaterial = "ev_ill00_mat_01"_h;
constexpr uint32_t kPicturePlane = "_230_bg00"_h;
constexpr uint32_t kFilterClass = "CMenuEventOnePictureFilter"_h;
constexpr uint32_t kFilterSetupEvent = "CMenuLayerObjectSetupDone"_h;
constexpr const char* kFilterPackPath = "#/menu/image/filter/filter.q7tx";
constexpr uint8_t kPictureArea = 28;
// One frame at 60 per second, used to wrap the looping timers a frame before their nominal end.
constexpr float kPictureFrame = 1.0f / 60.0f;
constexpr float kPictureTwoPi = 6.2831853f;
constexpr float kPicturePi = 3.14159265f;
constexpr uint32_t kFilterUniformSlot = 13;
constexpr uint16_t kFilterStride = 40;  // position xyzw, colour rgba, u v
constexpr float kFilterDefaultSize[2] = {1920.0f, 1080.0f};

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
void DropPictureReference(varo::CResTexture*& texture) {
    if (texture != nullptr) texture->DecRef();
    texture = nullptr;
}

// 0 no pack (or its load failed), 1 loading, 2 loaded.
uint8_t PackState(const varo::CResTexture* pack) {
    if (pack == nullptr) return 0;
    // Pending is asked first: what is neither pending nor loaded counts as failed and gives 0, the
    // same as no pack.
    if (pack->IsLoadPending()) return 1;
    return pack->IsLoaded() ? 2 : 0;
}

float Pow4(float x) {
    const float x2 = x * x;
    return x2 * x2;
}

varo::gmdCObjModel* LayerModel(const varo::CMenuLayerObject* layer) {
    if (layer == nullptr || layer->m_model == nullptr) return nullptr;
    return varo::GetObjectModel(layer->m_model);
}

// The mesh part holding the picture's material, with the material's index; false without one.
bool FindPictureMaterial(varo::gmdCObjModel& model, uint8_t* part, int32_t* material) {
    // The first part with the material wins. The outputs are written only on success, so callers
    // must check the result before using them.
    for (uint8_t p = 0; p < model.GetMeshPartCount(); ++p) {
        const int32_t m = model.FindMaterial(p, kPictureMaterial);
        if (m >= 0) {
            *part = p;
            *material = m;
            return true;
        }
    }
    return false;
}

varo::TMatrix44 FilterIdentity() {
    varo::TMatrix44 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

void DrawPictureFilter(varo::CDrawContext* context, CMenuEventOnePictureFilter* filter, uint64_t) {
    if (context != nullptr && filter != nullptr) filter->Draw(*context);
}

}  // namespace event_menu_detail

using namespace event_menu_detail;

// ---- The animation values -----------------------------------------------------------------------

float EaseValue(float t, uint8_t kind) {
    // The four curves run from 0 at t = 0 to 1 at t = 1. At t = 0.5 they give 0.5, 0.75, about
    // 0.684 and 0.25. An unknown kind gives 0, which leaves a scroll at its start values.
    switch (kind) {
        case 0: return t;
        case 1: return (2.0f - t) * t;
        case 2: return 1.0f - Pow4(1.0f - t * t);
        case 3: return t * t;
        default: return 0.0f;
    }
}

bool ComputePictureScroll(float planeW, float planeH, float startX, float startY, uint32_t startZoom, float endX,
                          float endY, uint32_t endZoom, PICTURE_UV* start, PICTURE_UV* end) {
    // A zero plane or zoom width would divide by zero: the picture keeps its placement.
    if (!(planeW > 0.0f) || !(planeH > 0.0f) || startZoom == 0 || endZoom == 0 || start == nullptr || end == nullptr)
        return false;
    // The zoom is a width in the plane's units, and a smaller one gives a larger scale. On a 1920
    // x 1080 plane, zoom 960 with x 480 and y 270 gives s = 2, u = 2 * 480 / 1920 = 0.5 and v = 4
    // * (0.125 - 1) + 1 = -2.5.
    const float sS = planeW / static_cast<float>(startZoom);
    const float sE = planeW / static_cast<float>(endZoom);
    start->s = sS;
    end->s = sE;
    start->u = sS * startX / planeW;
    end->u = sE * endX / planeW;
    start->v = 2.0f * sS * (startY * 0.5f / planeH - 1.0f) + 1.0f;
    end->v = 2.0f * sE * (endY * 0.5f / planeH - 1.0f) + 1.0f;
    return true;
}

// Strengths 0 to 2 are presets, each double the one before; from 3 on the caller's own amplitude
// is used.
float GetShakeAmplitude(uint8_t strength, float custom) {
    switch (strength) {
        case 0: return 0.625f;
        case 1: return 1.25f;
        case 2: return 2.5f;
        default: return custom;
    }
}

// The period is a share of the rise time, not seconds: one swing lasts rise * period. With rise 1,
// period 0.5 and amplitude 2.5, time 0.125 is a quarter swing, so the sine is 1 and the result is
// 2.5 * 0.125 = 0.3125, as the strength still grows until time reaches rise.
float GetShakeOffset(float time, float rise, float period, float amplitude) {
    if (!(rise > 0.0f) || !(period > 0.0f)) return 0.0f;
    const float h = time / rise;
    const float wave = std::sin(h / period * kPictureTwoPi) * amplitude;
    return time <= rise ? wave * h : wave;
}

// After the rise the time loops between rise and twice rise and never returns to 0, so the shake
// does not build up again. With rise 0.5 it jumps back to 0.5 on reaching about 0.983. The wave is
// equal at both ends of the loop when 1 / period is a whole number.
float AdvanceShakeTime(float time, float rise, float dt) {
    const float next = time + dt;
    if (time > rise && next >= 2.0f * rise - kPictureFrame) return rise;
    return next;
}

float GetFadeOutAlpha(float time, float duration) {
    // A zero duration, or a time past the end, gives the final value without dividing.
    if (!(duration > 0.0f) || time > duration) return 0.0f;
    const float r = time / duration;
    // Slow at first, then steep: halfway through, the alpha is 0.75 to the fourth power, about
    // 0.316.
    return Pow4(1.0f - r * r);
}

// The complement of GetFadeOutAlpha: for the same time and duration the two add up to 1.
float GetFadeInAlpha(float time, float duration) {
    if (!(duration > 0.0f) || time > duration) return 1.0f;
    const float r = time / duration;
    return 1.0f - Pow4(1.0f - r * r);
}

// Swings alphaNow between alphaLow and alphaHigh around their middle, scaled by base. With 0.2 and
// 0.8 the middle is 0.5 and the half range 0.3, so a sine of 1 gives 0.8 * base. An entry that
// does not pulse gets 1, without base.
void StepFilterPulse(PICTURE_FILTER_ENTRY& entry, float dt, float base) {
    if (!entry.pulse) {
        entry.alphaNow = 1.0f;
        return;
    }
    const float m = (entry.alphaLow + entry.alphaHigh) * 0.5f;
    if (entry.period == 0) {
        // No period to swing over: the entry holds the middle of its range.
        entry.alphaNow = m * base;
        return;
    }
    // The period counts frames at 60 per second.
    const float p = static_cast<float>(entry.period) / 60.0f;
    const float f = std::sin(entry.time / p * kPicturePi);
    // A full sine takes 2p of entry time, and entry time runs four times as fast as dt. A period
    // of 60 therefore swings once in about half a second. The alpha below uses the sine taken
    // before this advance.
    if (entry.time <= p || entry.time < 2.0f * p - kPictureFrame) entry.time += 4.0f * dt;
    else entry.time = 0.0f;
    entry.alphaNow = (m + (m - entry.alphaLow) * f) * base;
}

// Gives the largest size with the texture's shape that fits inside the view, in units where 2 is
// the whole view. A square texture in a 1920 x 1080 view takes the full height and a width of 2 /
// (1920 / 1080) = 1.125. Sizes that are not positive, NaN included, give false and leave the
// outputs alone.
bool FitFilterQuad(float w, float h, float tw, float th, float* width, float* height) {
    if (!(w > 0.0f) || !(h > 0.0f) || !(tw > 0.0f) || !(th > 0.0f) || width == nullptr || height == nullptr) return false;
    if (h / w <= th / tw) {
        *height = 2.0f;
        *width = 2.0f * (tw / th) / (w / h);
    } else {
        *width = 2.0f;
        *height = 2.0f * (th / tw) / (h / w);
    }
    return true;
}

// ---- The filter ---------------------------------------------------------------------------------

varo::CComponentType* CMenuEventOnePictureFilter::StaticComponentType() {
    static varo::CComponentType s_type("CMenuEventOnePictureFilter", kPhaseMask);
    return &s_type;
}

// The set-up event carries three hashes or numbers in this order: screen, layer, layer offset.
// Anything shorter is refused, as all three are read.
bool CMenuEventOnePictureFilter::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != kFilterSetupEvent) return false;
    const auto* ids = static_cast<const uint32_t*>(argument);
    if (ids == nullptr || count < 3) return false;
    SetPictureLayer(ids[0], ids[1], ids[2]);
    return true;
}

void CMenuEventOnePictureFilter::SetPictureLayer(uint32_t screenHash, uint32_t layerHash, uint32_t offset) {
    // The ids are stored before the shader is looked up, so the layer is known even when no
    // program can be resolved; phase 0x80 queues nothing while the program is 0.
    m_screenHash = screenHash;
    m_layerHash = layerHash;
    m_layerOffset = offset;
    const uint16_t effect = varo::FindShaderEffect("2d"_h);
    const varo::SHADER_EFFECT* shader = varo::GetShaderEffect(effect);
    if (shader == nullptr || shader->nameHash != "2d"_h) return;
    varo::VERTEX_DECL_ELEMENT declaration[3];
    static_assert(sizeof(declaration) == sizeof(varo::kScreenProgramSelector));
    std::memcpy(declaration, varo::kScreenProgramSelector, sizeof(declaration));
    m_program = varo::GetShaderProgramIndex(effect, declaration, 3);
}

// Looked up again on each call instead of keeping a pointer, since the screen or its layer may
// have gone in the meantime. A screen hash of 0 means no layer was assigned.
varo::CMenuLayerObject* CMenuEventOnePictureFilter::FindPictureLayer() const {
    varo::CMenuObject* screen = m_screenHash != 0 ? varo::GetMenuObject(m_screenHash) : nullptr;
    return screen != nullptr ? screen->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
}

void CMenuEventOnePictureFilter::DropPack() {
    DropPictureReference(m_pack);
    // The entries name textures of the pack, so they are cleared together with it.
    for (PICTURE_FILTER_ENTRY& entry : m_entries) entry = PICTURE_FILTER_ENTRY{};
}

void CMenuEventOnePictureFilter::Detach() {
    DropPack();
    m_ready = false;
    TComponent::Detach();
}

// False while the object's own model is busy. True does not mean ready: when the request gives no
// pack the answer is also true, but m_ready is not set. A pack already held is kept and not
// requested twice.
bool CMenuEventOnePictureFilter::Load() {
    varo::gmdCObjModel* model = varo::GetObjectModel(GetObject());
    if (model != nullptr && model->IsBusy()) return false;
    if (m_pack == nullptr) {
        varo::CResTexture* pack = varo::RequestTextureLoad(kPictureArea, kFilterPackPath, false);
        if (pack == nullptr) return true;
        // The filter's own reference, given back by DropPack.
        pack->AddRef();
        m_pack = pack;
    }
    // Ready means the pack was requested, not that it has loaded; drawing also asks GetState.
    m_ready = true;
    return true;
}

void CMenuEventOnePictureFilter::RequestRelease() {
    // A release already waiting for the next update is not started again.
    if (m_releaseRequested) return;
    m_releaseRequested = true;
    // A pack drawn this frame is still read by the frame's draw list: it goes at the next update.
    if (!m_drawn) DropPack();
    else for (PICTURE_FILTER_ENTRY& entry : m_entries) entry = PICTURE_FILTER_ENTRY{};
}

uint8_t CMenuEventOnePictureFilter::GetState() const {
    return PackState(m_pack);
}

bool CMenuEventOnePictureFilter::SetEntry(uint32_t index, const PICTURE_FILTER_ENTRY& entry) {
    if (index >= kOnePictureSlotCount) return false;
    m_entries[index] = entry;
    // The swing starts from the beginning, and the entry stays invisible until the next pulse step
    // computes its alpha.
    m_entries[index].time = 0.0f;
    m_entries[index].alphaNow = 0.0f;
    // A new entry calls off a release or close still waiting, which would otherwise wipe it at the
    // next update.
    m_releaseRequested = false;
    m_closeRequested = false;
    m_drawn = false;
    return true;
}

void CMenuEventOnePictureFilter::UpdatePhase08() {
    // Cleared here and set in phase 0x80, so in between it tells RequestRelease whether this
    // frame's draw list uses the pack.
    m_drawn = false;
    // A waiting release comes before everything else and ends the update, so nothing is animated
    // or appended with the pack gone.
    if (m_releaseRequested) {
        DropPack();
        m_ready = false;
        m_releaseRequested = false;
        // The close request is acted on only together with a release; alone it stays set.
        if (m_closeRequested) {
            m_closeRequested = false;
            varo::CMenuLayerObject* layer = FindPictureLayer();
            if (layer != nullptr) {
                layer->m_immediate = 0;  // the layer closes with its animation
                if (varo::CMenuObject* screen = layer->m_menu) screen->NotifyCloseLayer(*layer);
            }
            // The screen's picture and its animation settings go along with the filter.
            if (CMenuEventMenu* menu = GetEventMenu()) menu->ResetPicture();
        }
        return;
    }
    if (!m_ready) return;
    float base = 1.0f;
    if (varo::CMenuLayerObject* layer = FindPictureLayer()) {
        varo::gmdCObjModel* model = LayerModel(layer);
        if (model != nullptr) {
            // A busy model skips the whole update: the pulses stand still and the filter is not
            // appended to the menu render this time.
            if (model->IsBusy()) return;
            const varo::MESH_PART_INFO* part = model->GetPart(0);
            // The w of the part's first parameter vector serves as the alpha that scales the
            // pulsing entries, so they fade along with it.
            if (part != nullptr && part->m_pMaterialParams != nullptr) base = part->m_pMaterialParams[0].w;
        }
    }
    for (PICTURE_FILTER_ENTRY& entry : m_entries) StepFilterPulse(entry, GetDeltaTime(), base);
    if (varo::CMenuRender* render = varo::GetCurrentMenuRender()) {
        varo::CMenuRender::RENDER_INIT_INFO info;
        info.m_pComponent = this;
        info.m_sortValue = kDrawPriority;
        info.m_pass = kDrawPass;
        render->Append(info);
    }
}

void CMenuEventOnePictureFilter::UpdatePhase80() {
    // Ready alone is not enough, as the pack may still be loading or have failed.
    if (!m_ready || GetState() != 2 || m_program == 0) return;
    varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit();
    if (unit == nullptr || !unit->IsAcceptingNodes()) return;
    unit->AddNode<&DrawPictureFilter>(this);
    // Set only once the node is queued: from here on RequestRelease leaves the pack to the next
    // update.
    m_drawn = true;
}

// Draws the entries in index order, so a later one lands on top of an earlier one. An empty entry,
// or one whose texture is not in the pack, is passed over without ending the loop.
void CMenuEventOnePictureFilter::Draw(varo::CDrawContext& context) const {
    if (m_pack == nullptr || !m_pack->IsLoaded()) return;
    namespace rs = varo::render_state;
    const varo::CDrawContext::Rect32& view = context.GetViewport();
    const float w = static_cast<float>(view.width);
    const float h = static_cast<float>(view.height);
    context.SetShader(m_program);
    context.PushRenderState();
    context.SetRenderState(rs::kBlendEnable, 1);
    context.SetRenderState(rs::kDepthEnable, 0);
    context.SetRenderState(rs::kDepthWrite, 0);
    context.SetRenderState(rs::kCullMode, 1);
    // The corners are computed in the view's own -1 to 1 range, so no transform may be left in the
    // slot.
    const varo::TMatrix44 identity = FilterIdentity();
    context.SetVertexUniformBlock(kFilterUniformSlot, sizeof(identity), &identity);
    for (const PICTURE_FILTER_ENTRY& entry : m_entries) {
        if (entry.textureHash == 0) continue;
        uint32_t index = 0;
        // The texture may sit in another pack of the chain; size and view below must come from the
        // pack returned, with the index that belongs to it.
        const varo::CResTexture* pack = varo::CResTexture::FindInChain(m_pack, entry.textureHash, &index);
        if (pack == nullptr) continue;
        float tw = static_cast<float>(pack->GetWidth(index));
        float th = static_cast<float>(pack->GetHeight(index));
        // A texture that reports no size is fitted as 1920 x 1080.
        if (!(tw > 0.0f) || !(th > 0.0f)) tw = kFilterDefaultSize[0], th = kFilterDefaultSize[1];
        float qw = 0.0f, qh = 0.0f;
        if (!FitFilterQuad(w, h, tw, th, &qw, &qh)) continue;
        // Half sizes, because the quad is centred on the view.
        const float x = qw * 0.5f, y = qh * 0.5f, a = entry.alphaNow;
        const float quad[4 * 10] = {
            -x, y,  0, 1, 1, 1, 1, a, 0, 0,  //
            x,  y,  0, 1, 1, 1, 1, a, 1, 0,  //
            -x, -y, 0, 1, 1, 1, 1, a, 0, 1,  //
            x,  -y, 0, 1, 1, 1, 1, a, 1, 1,  //
        };
        // The colour blend is chosen by the texture's name. Each branch sets both factors, so
        // nothing carries over from the entry drawn before.
        if (entry.textureHash == "Memories_frame"_h) {
            context.SetRenderState(rs::kSrcBlend, 5);
            context.SetRenderState(rs::kDestBlend, 6);
        } else if (entry.textureHash == "bright"_h) {
            context.SetRenderState(rs::kSrcBlend, 5);
            context.SetRenderState(rs::kDestBlend, 2);
        } else {
            context.SetRenderState(rs::kSrcBlend, 1);
            context.SetRenderState(rs::kDestBlend, 6);
        }
        context.SetRenderState(rs::kSrcBlendAlpha, 5);
        context.SetRenderState(rs::kDestBlendAlpha, 6);
        context.SetPixelTextureView(0, pack->GetTexture(index));
        context.SetVertexData(quad, sizeof(quad), kFilterStride, 0);
        context.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    }
    context.PopRenderState();
}

bool CompleteMenuEventOnePictureFilterClass() {
    return varo::CompleteAndBindClass<CMenuEventOnePictureFilter>(kFilterClass);
}

namespace event_menu_detail {
void CompleteAtStartup() {
    CompleteMenuEventOnePictureFilterClass();
}
VARO_STARTUP_RECORD(kMenuEventOnePictureFilterRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace event_menu_detail

// ---- The screen ---------------------------------------------------------------------------------

varo::CMenuLayerObject* CMenuEventMenu::FindPictureLayer(uint32_t offset) {
    return FindLayerObject(kOnePictureLayer, offset);
}

CMenuEventOnePictureFilter* CMenuEventMenu::FindPictureFilter() {
    varo::CMenuLayerObject* layer = FindPictureLayer(0);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return nullptr;
    // The cast gives null for a property of another type, and callers treat that like having no
    // filter.
    auto* filter = dynamic_cast<CMenuEventOnePictureFilter*>(model->FindProperty(kFilterClass, true));
    // A filter made here has had no set-up event: it belongs to this layer.
    if (filter != nullptr && !filter->HasPictureLayer()) filter->SetPictureLayer(m_menuId, kOnePictureLayer, 0);
    return filter;
}

// The name becomes part of a path, so an empty one, a leading slash or backslash, a colon or two
// dots in a row are refused. The dots are looked for anywhere, which also refuses a name such as
// a..b.
bool IsMenuImageNameSafe(const char* name) {
    return name != nullptr && name[0] != '\0' && name[0] != '/' && name[0] != '\\' && std::strchr(name, ':') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

// A refused name, a path that is too long or a request that gives nothing leaves the current
// picture and state as they were.
void CMenuEventMenu::LoadPicture(const char* name) {
    if (!IsMenuImageNameSafe(name)) return;
    char full[kPathCapacity];
    const int written = std::snprintf(full, sizeof full, "#/menu/image/%s", name);
    if (written < 0 || static_cast<size_t>(written) >= sizeof full) return;  // a cut path names another file
    varo::CResTexture* texture = varo::RequestTextureLoad(kPictureArea, full, false);
    if (texture == nullptr) return;
    // Taken before the old picture is released: if both are the same texture, releasing first
    // could drop its last reference.
    texture->AddRef();
    ReleasePicture();
    m_picture = texture;
    m_pictureHash = varo::FileNameKey(full);
    m_state = kLoading;
}

uint8_t CMenuEventMenu::GetPictureState() const {
    return PackState(m_picture);
}

// GetPictureState gives 0 both without a picture and after a failed load; this tells the second
// case apart.
bool CMenuEventMenu::IsPictureFailed() const {
    return m_picture != nullptr && !m_picture->IsLoadPending() && !m_picture->IsLoaded();
}

void CMenuEventMenu::ReleasePicture() {
    DropPictureReference(m_picture);
    m_pictureHash = 0;
}

void CMenuEventMenu::SetPictureTexture(uint32_t textureHash, uint32_t offset) {
    if (GetPictureState() != 2 || textureHash == 0) return;
    varo::CMenuLayerObject* layer = FindPictureLayer(offset);
    uint32_t index = 0;
    varo::CResTexture* pack = varo::CResTexture::FindInChain(m_picture, textureHash, &index);
    // Both must exist before anything changes, so an unknown texture leaves the old one showing.
    if (layer == nullptr || pack == nullptr) return;
    layer->SetMaterialTexture(kPictureMaterialSlot, pack, index, false);
    // ApplyPictureTransform scales by this size, which both layer copies share; the placement
    // itself is not recomputed here.
    m_pictureW = static_cast<float>(pack->GetWidth(index));
    m_pictureH = static_cast<float>(pack->GetHeight(index));
}

void CMenuEventMenu::SetScrollScale(bool start, float x, float y, uint32_t zoom, uint8_t easing, uint32_t frames) {
    SCROLL_SCALE& s = start ? m_scrollStart : m_scrollEnd;
    s.x = x;
    s.y = y;
    s.zoom = zoom;
    // Easing and length belong to the whole scroll and are kept with the start values; a call for
    // the end ignores them.
    if (!start) return;
    s.easing = easing;
    s.frames = frames;
}

void CMenuEventMenu::SetPictureSizes(float planeW, float planeH, float pictureW, float pictureH) {
    m_planeW = planeW;
    m_planeH = planeH;
    m_pictureW = pictureW;
    m_pictureH = pictureH;
}

// Gives both layer copies the same placement, so they line up during a cross fade. The values are
// remembered even when the plane size is unknown and nothing can be applied.
void CMenuEventMenu::ApplyPictureTransform(const PICTURE_UV& uv) {
    m_transform = uv;
    if (!(m_planeW > 0.0f) || !(m_planeH > 0.0f)) return;
    for (uint32_t offset = 0; offset < 2; ++offset) {
        varo::CMenuLayerObject* layer = FindPictureLayer(offset);
        varo::gmdCObjModel* model = LayerModel(layer);
        if (model == nullptr || model->IsBusy()) continue;
        uint8_t p = 0;
        int32_t material = -1;
        if (!FindPictureMaterial(*model, &p, &material)) continue;
        varo::MESH_PART_INFO* part = model->GetPart(p);
        if (part == nullptr || part->m_pMesh == nullptr || part->m_pUvParams == nullptr || part->m_pUvTransforms == nullptr)
            continue;
        // The material says which transform is its first; the index is checked against the part's
        // count before it is used.
        const uint16_t slot = part->m_pMesh->GetMaterial(static_cast<uint32_t>(material)).firstUvTransform;
        if (slot >= part->m_uvTransformCount) continue;
        varo::TexTransform& t = part->m_pUvParams[slot];
        // Relates the picture's size to the plane's: a picture 960 wide on a plane of 1920 with s
        // = 2 gives 2 * 960 / 1920 = 1.
        t.scaleU = uv.s * m_pictureW / m_planeW;
        t.scaleV = uv.s * m_pictureH / m_planeH;
        // U is stored negated while V is taken as it is: ComputePictureScroll builds v with its
        // sign and base offset included.
        t.offsetU = -uv.u;
        t.offsetV = uv.v;
        // The parameters are just the source; the transform built from them has to be made again
        // after each change.
        varo::MakeUvTransform(&part->m_pUvTransforms[slot], t);
    }
}

// Gives 1, fully visible, when the model, the material or its parameter buffer is not there.
float CMenuEventMenu::GetPictureAlpha(uint32_t offset) {
    varo::gmdCObjModel* model = LayerModel(FindPictureLayer(offset));
    uint8_t p = 0;
    int32_t material = -1;
    if (model == nullptr || !FindPictureMaterial(*model, &p, &material)) return 1.0f;
    const varo::MESH_PART_INFO* part = model->GetPart(p);
    if (part == nullptr || part->m_pMaterialParams == nullptr) return 1.0f;
    // Each material owns kMaterialParamVectors vectors in a row; the alpha is the w of its first.
    return part->m_pMaterialParams[static_cast<size_t>(material) * varo::kMaterialParamVectors].w;
}

void CMenuEventMenu::SetPictureAlpha(uint32_t offset, float alpha) {
    varo::gmdCObjModel* model = LayerModel(FindPictureLayer(offset));
    uint8_t p = 0;
    int32_t material = -1;
    if (model == nullptr || !FindPictureMaterial(*model, &p, &material)) return;
    varo::MESH_PART_INFO* part = model->GetPart(p);
    // Unlike the getter, this makes the parameter buffers when the part has none yet, and gives up
    // only if that fails.
    if (part == nullptr || (part->m_pMaterialParams == nullptr && !model->MakeMaterialBuffers(p))) return;
    part->m_pMaterialParams[static_cast<size_t>(material) * varo::kMaterialParamVectors].w = alpha;
}

void CMenuEventMenu::ComputeScroll() {
    ComputePictureScroll(m_planeW, m_planeH, m_scrollStart.x, m_scrollStart.y, m_scrollStart.zoom, m_scrollEnd.x,
                         m_scrollEnd.y, m_scrollEnd.zoom, &m_start, &m_end);
}

// Starts a loaded picture, or rewinds the scroll of one already running. True with nothing done
// while no picture is loaded; false in the remaining states.
bool CMenuEventMenu::PlayAction() {
    if (GetPictureState() != 2) return true;
    switch (m_state) {
        case kLoaded:
            ComputeScroll();
            ApplyPictureTransform(m_start);
            m_state = kRunning;
            return true;
        case kRunning:
            m_scrollTime = 0.0f;
            ComputeScroll();
            if (varo::CMenuLayerObject* layer = FindPictureLayer(0)) {
                if (varo::CObject* model = layer->GetModelObject()) {
                    // A shake may have moved and scaled the model, so it goes back to the pose
                    // saved when the layer opened.
                    model->SetLocalPos(m_savedPos);
                    model->SetLocalScale(m_savedScale);
                }
            }
            return true;
        default:
            return false;
    }
}

bool CMenuEventMenu::IsFadeDone() const {
    const FADE_CHANNEL& in = m_fades[kFadeIn];
    // A fade-in that is on decides alone and the fade-out is not looked at. Zero frames count as
    // done; with 30 frames the fade is done once its time has passed 0.5 seconds.
    if (in.on) return !(in.frames != 0 && in.time <= static_cast<float>(in.frames) / 60.0f);
    const FADE_CHANNEL& out = m_fades[kFadeOut];
    return !(out.on && out.frames != 0 && out.time <= static_cast<float>(out.frames) / 60.0f);
}

void CMenuEventMenu::StopFrameAnime() {
    // Period 0 is what switches the texture loop off in RunAnimations; the first texture is then
    // put back.
    m_frameAnime.period = 0;
    m_frameAnime.time = 0.0f;
    SetPictureTexture(m_frameAnime.textures[0], 0);
}

void CMenuEventMenu::ResetPicture() {
    m_scrollStart = SCROLL_SCALE{};
    m_scrollEnd = SCROLL_SCALE{};
    m_frameAnime = FRAME_ANIME{};
    m_crossFade = CROSS_FADE{};
    m_shake = SHAKE{};
    m_fades[0] = FADE_CHANNEL{};
    m_fades[1] = FADE_CHANNEL{};
    m_scrollTime = 0.0f;
    m_savedPos = varo::TVector3(0.0f, 0.0f, 0.0f);
    m_savedScale = varo::TVector3(1.0f, 1.0f, 1.0f);
    // Skipped when idle without a picture, so repeated resets do not touch the layers' textures.
    if (m_state != kIdle || m_picture != nullptr) {
        for (uint32_t offset = 0; offset < 2; ++offset) {
            // The layers let go of the texture before the screen gives back its own reference to
            // it.
            if (varo::CMenuLayerObject* layer = FindPictureLayer(offset)) layer->ReleaseMaterialTexture(kPictureMaterialSlot);
        }
        ReleasePicture();
        m_state = kIdle;
    }
    if (varo::CMenuLayerObject* layer = FindPictureLayer(0)) {
        // The saved position was set to zero above, so this takes back what a shake has added.
        if (varo::CObject* model = layer->GetModelObject()) model->SetLocalPos(m_savedPos);
    }
}

void CMenuEventMenu::CheckLoad() {
    const uint8_t picture = GetPictureState();
    if (picture == 0) {
        // Covers a failed load as well as a missing picture; Step carries out the reset on its
        // next run.
        m_state = kResetRequested;
        return;
    }
    CMenuEventOnePictureFilter* filter = FindPictureFilter();
    // A missing filter, or one that has not requested its pack, counts as loaded so that the
    // picture does not wait for it.
    const uint8_t filterState = filter != nullptr && filter->IsReady() ? filter->GetState() : 2;
    if (picture != 2 || filterState != 2) return;
    m_pictureW = static_cast<float>(m_picture->GetWidth(0));
    m_pictureH = static_cast<float>(m_picture->GetHeight(0));
    if (varo::gmdCObjModel* model = LayerModel(FindPictureLayer(0))) {
        for (uint8_t p = 0; p < model->GetMeshPartCount(); ++p) {
            const varo::MESH_PART_INFO* part = model->GetPart(p);
            if (part == nullptr || part->m_pMesh == nullptr) continue;
            const uint16_t primitive = part->m_pMesh->FindPrimitive(kPicturePlane);
            // An index at or past the count means the plane is not in this part. If no part has
            // it, the plane size keeps its former value.
            if (primitive < part->m_pMesh->GetPrimitiveCount() &&
                model->GetSpriteSize(p, primitive, &m_planeW, &m_planeH))
                break;
        }
    }
    // No offset and scale 1: the picture is placed by the ratio of its size to the plane's.
    ApplyPictureTransform(PICTURE_UV{0.0f, 0.0f, 1.0f});
    m_state = kLoaded;
}

void CMenuEventMenu::ShowSecondLayer(bool on) {
    varo::CMenuLayerObject* layer = FindPictureLayer(1);
    if (layer == nullptr) return;
    layer->SetModelFlag40(on);
    if (varo::CObject* model = layer->GetModelObject()) model->SetFlag(varo::kObjectDisplay, on);
}

// Sets the position from the saved one plus the current offset, so the movement never adds up over
// frames. The picture is also enlarged so that its edges stay outside the plane's area at full
// swing.
void CMenuEventMenu::RunShake() {
    varo::CMenuLayerObject* layer = FindPictureLayer(0);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return;
    const float a = GetShakeAmplitude(m_shake.strength, m_shake.amplitude);
    float offset = 0.0f;
    // Without a length there is no swing, but the enlargement below still applies.
    if (m_shake.frames != 0) {
        const float rise = static_cast<float>(m_shake.frames) / 60.0f;
        offset = GetShakeOffset(m_shake.time, rise, m_shake.period, a);
        m_shake.time = AdvanceShakeTime(m_shake.time, rise, varo::GetFrameTime());
    }
    varo::TVector3 pos = m_savedPos;
    float scale = 1.0f;
    // Without a plane size the picture only moves: the cover scale would divide by zero.
    const bool sized = m_planeW > 0.0f && m_planeH > 0.0f;
    if (m_shake.axis == 1) {
        pos.x += offset;
        if (sized) {
            // Grows the plane by the amplitude on either side. With width 1920, height 1080 and a
            // = 2.5 the scale is 1925 / 1920, and the shifts of -2.5 in x and 2.5 * 1080 / 1920,
            // about 1.41, in y are half the growth in each direction.
            scale = (2.0f * a + m_planeW) / m_planeW;
            pos.x -= a;
            pos.y += a * m_planeH / m_planeW;
        }
    } else if (m_shake.axis == 0) {
        pos.y += offset;
        if (sized) {
            scale = (2.0f * a + m_planeH) / m_planeH;
            pos.x -= a * m_planeW / m_planeH;
            pos.y += a;
        }
    }
    model->SetLocalPos(pos);
    model->SetLocalScale(varo::TVector3(scale, scale, scale));
}

void CMenuEventMenu::RunCrossFade(float dt) {
    const float t = m_crossFade.time;
    const float d = static_cast<float>(m_crossFade.frames) / 60.0f;
    // The first run only prepares copy 1 with the new texture, still invisible; the fade starts
    // with the next one. This also keeps a length of zero away from the division below.
    if (t <= 0.0f) {
        ShowSecondLayer(true);
        SetPictureAlpha(1, 0.0f);
        SetPictureTexture(m_crossFade.texture, 1);
    } else if (d <= t) {
        // At the end copy 0 takes over the new texture at full alpha and copy 1 is hidden, so the
        // other animations can go on working on copy 0.
        SetPictureAlpha(0, 1.0f);
        SetPictureTexture(m_crossFade.texture, 0);
        ShowSecondLayer(false);
        m_crossFade.on = false;
    } else {
        const float k = EaseValue(t / d, m_crossFade.easing);
        // Only copy 0 changes while copy 1 stays fully opaque. With 60 frames and easing 0, a time
        // of 0.25 gives copy 0 an alpha of 0.75.
        SetPictureAlpha(0, 1.0f - k);
        SetPictureAlpha(1, 1.0f);
    }
    m_crossFade.time += dt;
}

void CMenuEventMenu::RunAnimations(float dt) {
    FRAME_ANIME& anime = m_frameAnime;
    if (anime.period != 0) {
        if (anime.time >= static_cast<float>(anime.period) / 60.0f) {
            static constexpr uint8_t kNextTexture[3] = {1, 2, 0};
            // The table gives the texture after the current step, so the order is 1, 2, 0 and
            // round again. A period of 6 changes it every 0.1 seconds or so.
            SetPictureTexture(anime.textures[kNextTexture[anime.step % 3]], 0);
            anime.step = static_cast<uint8_t>((anime.step + 1) % 3);
            anime.time = 0.0f;
        } else {
            anime.time += dt;
        }
    }
    const float scrollEnd = static_cast<float>(m_scrollStart.frames) / 60.0f;
    // The frame count is checked first, so the division by scrollEnd cannot be by zero.
    if (m_scrollStart.frames != 0 && m_scrollTime < scrollEnd) {
        const float k = EaseValue(m_scrollTime / scrollEnd, m_scrollStart.easing);
        ApplyPictureTransform(PICTURE_UV{m_start.u + (m_end.u - m_start.u) * k, m_start.v + (m_end.v - m_start.v) * k,
                                         m_start.s + (m_end.s - m_start.s) * k});
        m_scrollTime += dt;
    }
    if (m_shake.on) RunShake();
    if (m_crossFade.on) {
        RunCrossFade(dt);
        // The cross fade and the plain fades write the alpha of the same copy, so the fades wait,
        // their times included, until the cross fade is over.
        return;
    }
    FADE_CHANNEL& out = m_fades[kFadeOut];
    if (out.on && out.frames != 0) {
        const float d = static_cast<float>(out.frames) / 60.0f;
        SetPictureAlpha(0, GetFadeOutAlpha(out.time, d));
        // The time may go just past the end and then stops; IsFadeDone relies on it getting beyond
        // the length.
        if (out.time <= d) out.time += dt;
    }
    // Handled after the fade-out: if both are on, the alpha written here is the one that stays.
    FADE_CHANNEL& in = m_fades[kFadeIn];
    if (in.on && in.frames != 0) {
        const float d = static_cast<float>(in.frames) / 60.0f;
        SetPictureAlpha(0, GetFadeInAlpha(in.time, d));
        if (in.time <= d) in.time += dt;
    }
}

void CMenuEventMenu::Step() {
    CLuaMenuObject::Step();
    // A loaded picture waits here untouched, since PlayAction is what moves it on to running.
    switch (m_state) {
        case kLoading: CheckLoad(); break;
        case kRunning: RunAnimations(varo::GetFrameTime()); break;
        case kResetRequested:
            ResetPicture();
            m_state = kIdle;
            break;
        default: break;
    }
}

void CMenuEventMenu::Term() {
    // Done before the base class ends the screen, because the reset still reaches for the layers.
    ResetPicture();
    CLuaMenuObject::Term();
}

void CMenuEventMenu::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    if (layerHash != kOnePictureLayer) return;
    varo::CMenuLayerObject* layer = FindPictureLayer(instance);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return;
    if (instance == 0) {
        // The pose that shakes start from and that PlayAction restores. ResetPicture overwrites it
        // with defaults, so it is taken anew each time copy 0 opens with a model.
        m_savedPos = model->GetLocalPos();
        m_savedScale = model->GetLocalScale();
    } else if (instance == 1) {
        layer->SetDrawPriority(kPictureDrawPriority, false);
    }
}

CMenuEventMenu* GetEventMenu() {
    // Null when the screen is not open, and also when the object under that name is of another
    // type.
    return dynamic_cast<CMenuEventMenu*>(varo::GetMenuObject(kEventMenuName));
}

}  // namespace vesk
