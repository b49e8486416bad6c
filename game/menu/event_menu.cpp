// The event screen's one picture and its filter (see event_menu.h).
#include "game/menu/event_menu.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"

namespace vesk {
namespace event_menu_detail {
using varo::operator""_h;

constexpr uint32_t kOnePictureLayer = "one_picture"_h;
constexpr uint32_t kPictureMaterial = "ill_dmy00"_h;
constexpr uint32_t kFilterClass = "CMenuEventOnePictureFilter"_h;
constexpr const char* kFilterTexturePath = "#/menu/image/filter/filter.q7tx";
constexpr uint8_t kPictureArea = 28;
// One frame at 60 per second, used to turn fade lengths given in frames into seconds: 30 frames
// make 0.5.
constexpr float kFrameSeconds = 0.016666668f;

// Takes the pointer by reference and nulls it, so dropping twice releases the reference only once.
void DropReference(varo::CResTexture*& texture) {
    if (texture != nullptr) texture->DecRef();
    texture = nullptr;
}

// A texture whose load is over (loaded or failed).
bool IsReady(const varo::CResTexture* texture) {
    // Ready does not mean usable: a failed load passes too, so callers that need the pixels also
    // ask IsLoaded. Null is never ready.
    return texture != nullptr && !texture->IsLoadPending();
}

}  // namespace event_menu_detail

using namespace event_menu_detail;

// ---- The filter ---------------------------------------------------------------------------------

varo::CComponentType* CMenuEventOnePictureFilter::StaticComponentType() {
    static varo::CComponentType s_type("CMenuEventOnePictureFilter", varo::kPhase02);
    return &s_type;
}

void CMenuEventOnePictureFilter::UpdatePhase02() {
    if (m_loading != 0 && IsReady(m_texture)) m_loading = 0;
    // The texture is let go here and not in RequestClear, which leaves SetSlot the time until this
    // phase to call the clear off.
    if (m_clearRequested != 0) {
        DropTexture();
        m_clearRequested = 0;
    }
}

void CMenuEventOnePictureFilter::Detach() {
    DropTexture();
    TComponent::Detach();
}

void CMenuEventOnePictureFilter::DropTexture() {
    DropReference(m_texture);
    m_loading = 0;
}

// Holds at most one reference: while a texture is held, another call succeeds without a new load.
// The loading flag starts at 0 when the load is already over.
bool CMenuEventOnePictureFilter::RequestTexture() {
    if (m_texture != nullptr) return true;
    varo::CResTexture* texture = varo::RequestTextureLoad(kPictureArea, kFilterTexturePath, false);
    if (texture == nullptr) return false;
    texture->AddRef();
    m_texture = texture;
    m_loading = IsReady(texture) ? 0 : 1;
    return true;
}

void CMenuEventOnePictureFilter::RequestClear() {
    if (m_clearRequested != 0) return;
    // The slots go back to their defaults at once, while the texture stays until the next phase. A
    // repeated request returns above, as the first is still pending.
    for (FILTER_SLOT& slot : m_slots) slot = FILTER_SLOT{};
    m_clearRequested = 1;
}

bool CMenuEventOnePictureFilter::SetSlot(uint32_t slot, const FILTER_SLOT& settings) {
    if (slot >= kOnePictureSlotCount) return false;
    m_slots[slot] = settings;
    // A slot in use again cancels a pending clear, so the texture is kept. Slots already reset by
    // that clear do not come back.
    m_clearRequested = 0;
    m_closeRequested = 0;
    m_applied = 0;
    return true;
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
    // The filter sits on the model of the picture layer with offset 0, so there is none until that
    // layer has its model.
    varo::CMenuLayerObject* layer = FindPictureLayer(0);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return nullptr;
    return dynamic_cast<CMenuEventOnePictureFilter*>(model->FindProperty(kFilterClass, true));
}

void CMenuEventMenu::RequestPicture(const char* path) {
    if (path == nullptr) return;
    char full[kPathCapacity];
    const int written = std::snprintf(full, sizeof full, "#/menu/image/%s", path);
    if (written < 0 || static_cast<size_t>(written) >= sizeof full) return;  // a cut path names another file
    varo::CResTexture* texture = varo::RequestTextureLoad(kPictureArea, full, false);
    if (texture == nullptr) return;
    // The new reference is taken before the old one is released: when the same picture is
    // requested again, its count cannot fall to zero in between. The returns above leave the
    // current picture untouched.
    texture->AddRef();
    ReleasePicture();
    // These three follow ReleasePicture because it clears the pointer, the hash and the state.
    m_picture = texture;
    m_pictureHash = varo::FileNameKey(full);
    m_pictureState = kPictureLoading;
}

bool CMenuEventMenu::IsPictureReady() const {
    return IsReady(m_picture);
}

bool CMenuEventMenu::IsPictureFailed() const {
    // Without a picture this is false as well, so "not failed" does not mean that there is one.
    return IsReady(m_picture) && !m_picture->IsLoaded();
}

void CMenuEventMenu::ReleasePicture() {
    DropReference(m_picture);
    m_pictureHash = 0;
    m_pictureState = kPictureNone;
}

void CMenuEventMenu::UpdateTransform() {
    // State B is where the picture rests until a move (state A) is asked for; the move's easing
    // over its frames is drawn by the layer's animation, the transform is where it ends.
    const SCROLL_SCALE& s = m_scrollA.set != 0 ? m_scrollA : m_scrollB;
    m_transform.x = s.x;
    m_transform.y = s.y;
    // The scale is relative to kFullSize: a size of half that gives 0.5. Zero or a negative size
    // counts as not given and yields 1, so the picture cannot vanish or flip.
    m_transform.scale = s.size > 0.0f ? s.size / kFullSize : 1.0f;
}

void CMenuEventMenu::PlaceLayerModel() {
    varo::CMenuLayerObject* layer = FindPictureLayer(0);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return;
    model->SetLocalPos(varo::TVector3(m_transform.x, m_transform.y, 0.0f));
    model->SetLocalScale(varo::TVector3(m_transform.scale, m_transform.scale, 1.0f));
}

// False only when the load has succeeded but Step has not yet moved the state on from
// kPictureLoading. No picture, a load still running and a failed load all return true with nothing
// applied.
bool CMenuEventMenu::ApplyPictureState() {
    if (m_picture == nullptr || !IsPictureReady() || !m_picture->IsLoaded()) return true;
    switch (m_pictureState) {
        case kPictureLoaded:
            // This call only computes the transform and marks the picture shown; the model is
            // placed by the next call, through the case below.
            UpdateTransform();
            m_pictureState = kPictureShown;
            return true;
        case kPictureShown:
            // Step adds one per step while the picture is shown, so the counter holds the steps
            // since the last apply.
            m_frameCounter = 0;
            UpdateTransform();
            PlaceLayerModel();
            return true;
        case kPictureLoading:
            return false;
        default:
            return true;
    }
}

void CMenuEventMenu::ShowPicture(uint32_t nameHash) {
    varo::CMenuLayerObject* layer = FindPictureLayer(0);
    if (layer == nullptr || nameHash == 0) return;
    uint32_t index = 0;
    // The hash names one texture inside a loaded pack; the index found with it selects that
    // texture for the material and for the size below.
    varo::CResTexture* pack = varo::CResTexture::FindInList(varo::TResListRegistry<varo::CResTexture>::GetCurrentList(),
                                                            nameHash, &index);
    if (pack == nullptr || !pack->IsLoaded()) return;
    // The size is stored only once the material has taken the texture, so after any early return
    // it still describes the previous picture.
    if (!layer->SetMaterialTexture(kPictureMaterial, pack, index, false)) return;
    m_pictureWidth = static_cast<float>(pack->GetWidth(index));
    m_pictureHeight = static_cast<float>(pack->GetHeight(index));
}

// Resets this screen's own state only; the layer's material and its model's placement are not
// touched here.
void CMenuEventMenu::ResetPicture() {
    ReleasePicture();
    m_scrollA = SCROLL_SCALE{};
    m_scrollB = SCROLL_SCALE{};
    m_frameAnime = FRAME_ANIME{};
    m_crossFade = CROSS_FADE{};
    m_shake = SHAKE{};
    m_fades[0] = FADE_CHANNEL{};
    m_fades[1] = FADE_CHANNEL{};
    m_frameCounter = 0;
    m_pictureWidth = 0.0f;
    m_pictureHeight = 0.0f;
    m_transform = PICTURE_TRANSFORM{};
}

bool CMenuEventMenu::IsFadeDone() const {
    for (const FADE_CHANNEL& fade : m_fades) {
        if (fade.active == 0) continue;
        // The first active channel gives the answer. With 30 frames it is done once more than 0.5
        // seconds have elapsed; with 0 frames it is done immediately. No active channel counts as
        // done.
        return fade.frames == 0 || fade.elapsed > static_cast<float>(fade.frames) * kFrameSeconds;
    }
    return true;
}

void CMenuEventMenu::Step() {
    CLuaMenuObject::Step();
    // Runs after the base step, so a picture requested there whose load is already over moves on
    // in the same step. A failed load stays in kPictureLoading.
    if (m_pictureState == kPictureLoading && IsPictureReady() && m_picture->IsLoaded()) m_pictureState = kPictureLoaded;
    const float dt = varo::GetFrameTime();
    for (FADE_CHANNEL& fade : m_fades) {
        // Time is added in seconds and only while the channel is active; nothing here switches a
        // finished one off.
        if (fade.active != 0) fade.elapsed += dt;
    }
    if (m_crossFade.on != 0) m_crossFade.elapsed += dt;
    if (m_shake.on != 0) m_shake.elapsed += dt;
    if (m_pictureState == kPictureShown) ++m_frameCounter;
}

void CMenuEventMenu::Term() {
    // The texture reference is given back before the base class ends the screen.
    ReleasePicture();
    CLuaMenuObject::Term();
}

CMenuEventMenu* GetEventMenu() {
    // A screen registered under this name but of another class also gives null.
    return dynamic_cast<CMenuEventMenu*>(varo::GetMenuObject(kEventMenuName));
}

}  // namespace vesk
