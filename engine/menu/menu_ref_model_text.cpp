// The model-placed menu text (see menu_ref_model_text.h).
#include "engine/menu/menu_ref_model_text.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera_setting.h"
#include "engine/foundation/math.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/render/main_render_target.h"
#include "engine/render/render_target.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/system_font.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/rect2d_list.h"

namespace varo {
namespace ref_model_text_detail {

void CompleteRefModelMenuTextClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CRefModelMenuText>("CRefModelMenuText"_h);
}

VARO_STARTUP_RECORD(kRefModelMenuTextClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteRefModelMenuTextClass, nullptr, nullptr);

constexpr const char* kRefTextNodePrefix = "_text_";

// The loaded layout skeleton of a model object, or null.
const CResSkeleton* RefTextSkeleton(CObject* object) {
    gmdCObjModel* model = object != nullptr ? GetObjectModel(object) : nullptr;
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    return skeleton != nullptr && skeleton->IsLoaded() ? skeleton : nullptr;
}

// Calls fn(part index, node, node name) for every text node, in stored order.
template <class Fn>
void ForEachRefTextNode(const CResSkeleton& skeleton, Fn&& fn) {
    const char* name = skeleton.GetNodeNameBlock();
    if (name == nullptr) return;
    uint16_t part = 0;
    for (uint16_t node = 0; node < skeleton.GetBoneCount(); ++node) {
        if (std::strncmp(name, kRefTextNodePrefix, std::strlen(kRefTextNodePrefix)) == 0) {
            if (fn(part, node)) return;
            ++part;
        }
        name += std::strlen(name) + 1;
    }
}

// p' = M p for an affine matrix.
void RefTextTransform(const TMatrix34& m, const float p[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
}

// Drawn here and up the parent chain (a root object does not look above itself), not pending deletion.
bool RefTextModelDrawn(const CObject* object) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(kObjectDisplay) || o->HasFlag(kObjectPendingDelete)) return false;
        if (o->HasFlag(kObjectRoot)) break;
    }
    return object != nullptr;
}

// The text node's matrix as the layout's text table reads it: how far the node's current
// model-space matrix has moved from its layout (bind) matrix, C x B^-1. The layout gives the part's
// position and box as the node's bind translation and scale, so an unmoved node is the identity
// and an animated one carries its move, turn and scale to the text. The identity for a node the
// model does not have, and for a bind matrix without an inverse (a box of no size).
TMatrix34 RefTextNodeMatrix(CObject* object, uint16_t node) {
    const gmdCObjModel* model = object != nullptr ? GetObjectModel(object) : nullptr;
    const CResSkeleton* skeleton = RefTextSkeleton(object);
    TMatrix34 current;
    if (model == nullptr || skeleton == nullptr || node >= skeleton->GetBoneCount() ||
        !model->GetBoneModelMatrix(node, current))
        return GetIdentityMatrix34();
    const TMatrix34 bind = skeleton->GetBindMatrix(node);
    const float det = bind.m[0][0] * (bind.m[1][1] * bind.m[2][2] - bind.m[1][2] * bind.m[2][1]) -
                      bind.m[0][1] * (bind.m[1][0] * bind.m[2][2] - bind.m[1][2] * bind.m[2][0]) +
                      bind.m[0][2] * (bind.m[1][0] * bind.m[2][1] - bind.m[1][1] * bind.m[2][0]);
    if (!(std::fabs(det) > 1e-12f)) return GetIdentityMatrix34();
    TMatrix34 out;
    MulMatrix34(out, current, InverseMatrix34(bind));
    return out;
}

}  // namespace ref_model_text_detail

using namespace ref_model_text_detail;

bool GetMenuLayoutModelView(CObject* object, MENU_LAYOUT_MODEL_VIEW* out) {
    const CResSkeleton* skeleton = RefTextSkeleton(object);
    if (skeleton == nullptr || out == nullptr) return false;
    *out = MENU_LAYOUT_MODEL_VIEW{};
    out->world = &object->GetWorldMatrix();
    for (int axis = 0; axis < 3; ++axis) out->scale[axis] = GetMatrixAxisLength(*out->world, axis);
    uint16_t parts = 0;
    ForEachRefTextNode(*skeleton, [&](uint16_t, uint16_t) {
        ++parts;
        return false;
    });
    out->partCount = parts;
    return true;
}

bool GetMenuLayoutTextPart(CObject* object, uint16_t index, MENU_LAYOUT_TEXT_PART* out) {
    const CResSkeleton* skeleton = RefTextSkeleton(object);
    if (skeleton == nullptr || out == nullptr) return false;
    bool found = false;
    ForEachRefTextNode(*skeleton, [&](uint16_t part, uint16_t node) {
        if (part != index) return false;
        const BONE_POSE pose = skeleton->GetBindPose(node);
        out->boxWidth = std::fabs(pose.scale.x);
        out->boxHeight = std::fabs(pose.scale.y);
        out->position[0] = pose.translation.x;
        out->position[1] = pose.translation.y;
        out->position[2] = pose.translation.z;
        out->node = node;
        found = true;
        return true;
    });
    return found;
}

void DrawAreaFrame(float x, float y, float width, float height, uint8_t screenAlign, SCREEN_STRETCH screenStretch) {
    CRect2DList* list = GetRect2DList();
    if (list == nullptr) return;
    const float bars[4][4] = {
        {x + 2.0f, y, width - 2.0f, 2.0f},  // top
        {x, y + height - 2.0f, width - 2.0f, 2.0f},  // bottom
        {x + width - 2.0f, y + 2.0f, 2.0f, height - 2.0f},  // right
        {x, y, 2.0f, height - 2.0f},  // left
    };
    for (const auto& bar : bars) {
        RECT2D_RECORD record;
        record.x = bar[0];
        record.y = bar[1];
        record.width = bar[2];
        record.height = bar[3];
        record.screenAlign = screenAlign;
        record.screenStretch = screenStretch;
        list->Add(record);
    }
}

CObject* CRefModelMenuText::GetLayoutObject() const {
    CObject* owner = GetObject();
    if (owner == nullptr) return nullptr;
    return GetObjectModel(owner) != nullptr ? owner : owner->GetParent();
}

bool CRefModelMenuText::ResetPlacement(uint16_t alphaNode) {
    m_sortValue = 10;
    m_alphaNodeIndex = alphaNode;
    m_attachHash &= 0x80000000u;
    SetScale(1.0f, 1.0f, 1.0f);
    return true;
}

void CRefModelMenuText::GetModelBoxSize(uint16_t* width, uint16_t* height) {
    MENU_LAYOUT_TEXT_PART part;
    if (!GetMenuLayoutTextPart(GetLayoutObject(), m_textPartIndex, &part)) return;
    if (width != nullptr) *width = static_cast<uint16_t>(part.boxWidth);
    if (height != nullptr) *height = static_cast<uint16_t>(part.boxHeight);
}

bool CRefModelMenuText::CollectCorners(const uint8_t* vertices, uint32_t size, uint32_t count, uint32_t stride,
                                       uint32_t format, uint16_t alphaNode) {
    m_sortValue = 10;
    m_alphaNodeIndex = alphaNode;
    m_attachHash &= 0x80000000u;
    const bool floats = format >= 1 && format <= 4;
    const bool shorts = format >= 17 && format <= 20;
    if (vertices == nullptr || (!floats && !shorts)) return false;
    const uint32_t bytes = floats ? 12u : 6u;
    m_cornerCount = 0;
    for (uint32_t v = 0; v < count && m_cornerCount < 4; ++v) {
        const uint64_t at = uint64_t{v} * stride;
        if (at + bytes > size) break;  // never read past the stream
        float p[3];
        if (floats) {
            std::memcpy(p, vertices + at, 12);
        } else {
            int16_t s[3];
            std::memcpy(s, vertices + at, 6);
            for (int i = 0; i < 3; ++i) p[i] = float(s[i]) * (1.0f / 32767.0f);
        }
        bool seen = false;
        for (uint32_t c = 0; c < m_cornerCount && !seen; ++c)
            seen = m_corners[c][0] == p[0] && m_corners[c][1] == p[1] && m_corners[c][2] == p[2];
        if (!seen) std::memcpy(m_corners[m_cornerCount++], p, sizeof p);
    }
    return true;
}

void ProjectMenuTextCorners(const CResMenuCameraData& table, const CAMERA_SETTING& camera, uint16_t w, uint16_t h,
                            float corners[4][3]) {
    // The record's eye and target are points of the menu camera table (a missing one is the origin).
    TVector4 eye, target;
    table.GetVector(camera.eyeIndex, &eye);
    table.GetVector(camera.targetIndex, &target);
    const TMatrix44 viewMatrix =
        MakeLookAtMatrix(TVector3(eye.x, eye.y, eye.z), TVector3(target.x, target.y, target.z), camera.roll);
    TMatrix44 projection{};
    MakeProjectionMatrix(&projection, camera, camera.angle, w, h);
    const float halfW = static_cast<float>(w) * 0.5f, halfH = static_cast<float>(h) * 0.5f;
    for (int c = 0; c < 4; ++c) {
        const TVector4 p(corners[c][0], corners[c][1], corners[c][2], 1.0f);
        TVector4 seen, clip;
        MulMatrix44Vec4(seen, viewMatrix, p);
        MulMatrix44Vec4(clip, projection, seen);
        // Viewport rows (w/2, 0, 0, w/2), (0, -h/2, 0, h/2), (0, 0, 1, 0), (0, 0, 0, 1).
        float x = halfW * clip.x + halfW * clip.w;
        float y = -halfH * clip.y + halfH * clip.w;
        float z = clip.z;
        if (clip.w != 0.0f) {
            x /= clip.w;
            y /= clip.w;
            z /= clip.w;
        }
        corners[c][0] = x;
        corners[c][1] = y;
        corners[c][2] = z;
    }
}

bool CRefModelMenuText::PlaceFromPart(const MENU_LAYOUT_MODEL_VIEW& view, const MENU_LAYOUT_TEXT_PART& part, float* m,
                                      float* l) {
    // M = W x N: the model's world matrix and the text node's own move from its layout place.
    TMatrix34 w;
    MulMatrix34(w, *view.world, RefTextNodeMatrix(GetLayoutObject(), part.node));
    float local[3];
    for (int i = 0; i < 3; ++i) local[i] = part.position[i] + m_offset[i] + m_extraOffset[i];
    float p[3];
    RefTextTransform(w, local, p);
    *m = part.boxWidth;
    *l = part.boxHeight;
    if (IsWorldFont()) {
        SetPosition(p[0], p[1], p[2]);
        SetScale(GetMatrixAxisLength(w, 0), GetMatrixAxisLength(w, 1), GetMatrixAxisLength(w, 2));
        return true;
    }
    float x = p[0], y = -p[1];
    if (m_keepBox == 0) {
        const float scaledWidth = GetMatrixAxisLength(w, 0) * *m;
        const float scaledHeight = GetMatrixAxisLength(w, 1) * *l;
        const uint32_t align = GetFontAlign();
        const uint32_t horizontal = align & 0xF, vertical = (align >> 4) & 0xF;
        if (horizontal == 1) x -= (scaledWidth - *m) / 2.0f;
        if (horizontal == 2) x -= scaledWidth - *m;
        if (vertical == 1) y -= (scaledHeight - *l) / 2.0f;
        if (vertical == 2) y -= scaledHeight - *l;
        *m = scaledWidth;
        *l = scaledHeight;
    }
    SetPosition(x, y, 0.0f);
    return true;
}

bool CRefModelMenuText::PlaceFromCorners(const MENU_LAYOUT_MODEL_VIEW& view, float* m, float* l) {
    if (m_cornerCount < 4) return false;
    float world[4][3];
    for (int c = 0; c < 4; ++c) RefTextTransform(*view.world, m_corners[c], world[c]);
    // The layout format carries no camera record of its own: the menu camera table's record of
    // the text's camera id projects the corners onto the screen; without one they stay in world
    // space and the text takes the model's scale.
    const CAMERA_SETTING* camera =
        m_cameraRecordId != 0 ? CResMenuCameraData::GetInstance().FindCamera(m_cameraRecordId) : nullptr;
    if (camera != nullptr) {
        // The display size of the main render target (its own size where the display size is 0).
        const RenderTarget* screen = GetMainRenderTarget();
        const uint16_t w = screen == nullptr ? 0 : screen->referenceWidth != 0 ? screen->referenceWidth : screen->width;
        const uint16_t h =
            screen == nullptr ? 0 : screen->referenceHeight != 0 ? screen->referenceHeight : screen->height;
        ProjectMenuTextCorners(CResMenuCameraData::GetInstance(), *camera, w, h, world);
    } else {
        SetScale(view.scale[0], view.scale[1], view.scale[2]);
    }
    SetPosition(world[1][0], world[1][1], world[1][2]);
    *m = world[3][0] - world[1][0];
    *l = world[3][1] - world[1][1];
    return true;
}

bool CRefModelMenuText::UpdatePlacement() {
    CObject* model = GetLayoutObject();
    if (model == nullptr || !model->HasFlag(kObjectEnabled) || model->HasFlag(kObjectPendingDelete)) return false;
    if (!model->HasFlag(kObjectRoot) && !model->IsActiveInHierarchy()) return false;
    MENU_LAYOUT_MODEL_VIEW view;
    if (!GetMenuLayoutModelView(model, &view)) return false;
    float m = 0.0f, l = 0.0f;
    if (view.partCount != 0) {
        // A part index outside the table skips the placement (the text keeps its last one).
        MENU_LAYOUT_TEXT_PART part;
        if (!GetMenuLayoutTextPart(model, m_textPartIndex, &part) || !PlaceFromPart(view, part, &m, &l)) return false;
    } else if (!PlaceFromCorners(view, &m, &l)) {
        return false;
    }
    m_drawAreaWidth = m;
    m_drawAreaHeight = l;
    if (m_drawAreaFlag) DrawAreaFrame(m_position[0], m_position[1], m, l, view.screenAlign, view.screenStretch);
    m_screenAlign = view.screenAlign;
    m_screenStretch = view.screenStretch;
    m_placedWidth = m;
    return true;
}

void CRefModelMenuText::RegisterModelDraw() {
    if (!IsDrawable()) return;
    CMenuRender* render = GetCurrentMenuRender();
    if (render == nullptr || !render->IsEnabled() || render->GetEntryCount() >= kRenderListLimit) return;
    CMenuRender::RENDER_INIT_INFO info;
    info.m_pComponent = this;
    info.m_sortValue = static_cast<uint32_t>(m_sortValue);
    info.m_pass = static_cast<uint32_t>(m_renderPass);
    info.m_depthEntry = 0;
    info.m_depth = 0.0f;
    if (IsWorldFont()) {
        // In front of the view-space depth of where the text was last drawn.
        const CCamera* camera = GetCurrentCamera();
        const TMatrix44 view = camera != nullptr ? camera->GetView() : TMatrix44{};
        const float* t = m_lastTranslation;
        const float z = view.m[2][0] * t[0] + view.m[2][1] * t[1] + view.m[2][2] * t[2] + view.m[2][3];
        info.m_depthEntry = 1;
        info.m_depth = -z - 0.3f;
    }
    render->Append(info);
}

void CRefModelMenuText::DrawPlaced() {
    CObject* model = GetLayoutObject();
    if (!RefTextModelDrawn(model) || !UpdatePlacement()) return;
    if (GetFont() != nullptr && IsDrawable()) ApplyToFont();
}

}  // namespace varo
