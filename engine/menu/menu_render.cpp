// The menu renderer component: its type, class registration, set-up, render list and the draw
// nodes of its model entries.
#include "engine/menu/menu_render.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/camera/camera_setting.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/model/render_event.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/main_render_target.h"
#include "engine/render/screen_layout.h"

namespace varo {
namespace menu_render_detail {

CMenuRender* g_pCurrentMenuRender = nullptr;

const char* const kMenuRenderShaderNames[CMenuRender::kShaderCount] = {
    "Depth",         "Depth",         "InstanceDraw",          "InstanceDrawIndirect",
    "InstanceDepth", "InstanceDepth", "InstanceDepthIndirect", "InstanceDepthIndirect",
};
const CMenuRender::SETUP_INFO kMenuRenderStartupSetup = {kMenuRenderShaderNames, CMenuRender::kShaderCount};

void CompleteMenuRenderClass() {
    using varo::operator""_h;
    if (CompleteClassRegistration("CMenuRender"_h, &CMenuRender::Create,
                                  static_cast<uint32_t>(sizeof(CMenuRender)))) {
        CMenuRender::BindRegistration(FindClassRegistration("CMenuRender"_h));
    }
}

void CompleteMenuRenderComponentClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CMenuRenderComponent>("CMenuRenderComponent"_h);
}

VARO_STARTUP_RECORD(kMenuRenderComponentClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuRenderComponentClass, nullptr, nullptr);

// Writing 0 into the draw type through the property table stores 2, the main menu pass.
bool CopyMenuDrawTypeIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                        uint32_t offset) {
    if (!CopyFieldIn(desc, object, source, length, offset)) return false;
    auto* component = static_cast<CMenuRenderComponent*>(object);
    if (component->m_drawType == 0) component->m_drawType = 2;
    return true;
}

// A setting list's single value as a number (a float truncated, a text parsed) or as a name hash
// (a text hashed, a number taken as the hash itself).
int32_t MenuRenderSettingInt(const MENU_SETTING_LIST& list) {
    if (list.Count() == 0) return 0;
    if (list.TypeOf(0) == kParamText) {
        const char* text = list.value->GetText();
        return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
    }
    return list.Int(0);
}

uint32_t MenuRenderSettingHash(const MENU_SETTING_LIST& list) {
    if (list.Count() == 0) return 0;
    if (list.TypeOf(0) == kParamText) {
        const char* text = list.value->GetText();
        return text != nullptr ? CalcNameHash(text) : 0;
    }
    return static_cast<uint32_t>(list.Int(0));
}

struct MenuRenderNamedValue {
    uint32_t name;
    float value;
};

constexpr MenuRenderNamedValue kMenuHAligns[] = {{"left"_h, 1}, {"center"_h, 2}, {"right"_h, 3}};
constexpr MenuRenderNamedValue kMenuVAligns[] = {{"top"_h, 4}, {"middle"_h, 8}, {"bottom"_h, 12}};
constexpr MenuRenderNamedValue kMenuSafeRates[] = {{"safeAreaRateType_0"_h, 0.0f},
                                                   {"safeAreaRateType_1"_h, 0.25f},
                                                   {"safeAreaRateType_2"_h, 0.5f},
                                                   {"safeAreaRateType_3"_h, 0.75f},
                                                   {"safeAreaRateType_4"_h, 1.0f}};
constexpr MenuRenderNamedValue kMenuStretches[] = {{"default"_h, 0}, {"fit"_h, 1},      {"horizontal"_h, 2},
                                                   {"vertical"_h, 3}, {"overscan"_h, 4}, {"direct"_h, 5}};

template <size_t N>
bool FindMenuRenderNamed(const MenuRenderNamedValue (&table)[N], uint32_t name, float* out) {
    for (const MenuRenderNamedValue& entry : table) {
        if (entry.name == name) {
            *out = entry.value;
            return true;
        }
    }
    return false;
}

// Active, not on its way out and shown on itself and every ancestor.
bool IsMenuRenderOwnerShown(const CObject* object) {
    if (object == nullptr || !object->IsActiveInHierarchy()) return false;
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (o->HasFlag(kObjectPendingDelete) || !o->HasFlag(kObjectDisplay)) return false;
    }
    return true;
}

// A "3d" menu camera's model: culled outside near..far in front of the view; otherwise its world
// translation becomes its screen position (the setting's reference size, centred) with the depth
// mapped into the clip range, and its rotation rows take the distance fade. False when culled.
bool PlaceModelOnMenuScreen(CObject& object, gmdCObjModel& model, const CAMERA_SETTING& setting,
                            const TMatrix44& view, const TMatrix44& projection) {
    // From the object's own placement each time, so a second placement in a frame does not fade
    // the model twice.
    const TMatrix34& placedAt = object.GetWorldMatrix();
    TMatrix44 world{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] = placedAt.m[r][c];
    }
    const float p[4] = {world.m[0][3], world.m[1][3], world.m[2][3], 1.0f};
    float eye[4];
    for (int r = 0; r < 4; ++r) {
        eye[r] = view.m[r][0] * p[0] + view.m[r][1] * p[1] + view.m[r][2] * p[2] + view.m[r][3] * p[3];
    }
    const float nearZ = setting.nearClip, farZ = setting.farClip;
    const float d = -eye[2];
    // Behind or on the eye there is no screen position (and the depth below would divide by 0).
    if (!(d > 0.0f) || d < nearZ || d > farZ) return false;
    float clip[4];
    for (int r = 0; r < 4; ++r) {
        clip[r] = projection.m[r][0] * eye[0] + projection.m[r][1] * eye[1] + projection.m[r][2] * eye[2] +
                  projection.m[r][3] * eye[3];
    }
    if (clip[3] == 0.0f) return false;
    const float x = clip[0] * static_cast<float>(setting.width) * 0.5f / clip[3];
    const float y = clip[1] * static_cast<float>(setting.height) * 0.5f / clip[3];
    const float nearFade = setting.extra[0], farFade = setting.extra[1], fadeRate = setting.extra[2];
    float s = 1.0f;
    if (d < nearFade) {
        s = 1.0f - (d - nearFade) * fadeRate;
    } else if (d > farFade) {
        s = 1.0f - (d - farFade) * fadeRate;
    }
    // A fade that runs past nothing would mirror the model: it vanishes instead.
    if (s < 0.0f) s = 0.0f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) world.m[r][c] *= s;
    }
    world.m[0][3] = x;
    world.m[1][3] = y;
    world.m[2][3] = 2.0f * farZ * nearZ / d - farZ;
    world.m[3][0] = world.m[3][1] = world.m[3][2] = 0.0f;
    world.m[3][3] = 1.0f;
    model.m_worldMatrix = world;
    return true;
}

// One model draw of the menu passes: what the draw worker reads, copied on the main thread.
struct MenuModelDrawRecord {
    gmdCObjModelComponent* component = nullptr;
    TMatrix34 world{};
    uint32_t levelBit = 1;
    CMenuRender::MENU_DRAW_SETUP setup;
};

// The frame's pool of menu model draws. A layer model leaves the scene's model list, so its
// component names this list as its own: a component that goes while a queued draw may still read
// it waits for the kicked draws and drops out of the pool first.
class CMenuModelDrawList final : public IModelRenderList {
public:
    static constexpr uint32_t kCapacity = CMenuRender::kEntryCount;

    // A menu model that joins a list by itself goes to the scene's, as any other model.
    bool Add(gmdCObjModelComponent* component, ModelRenderCallback callback) override {
        return GetDefaultModelRenderList()->Add(component, callback);
    }
    void Remove(gmdCObjModelComponent* component) override {
        bool listed = false;
        for (uint32_t i = 0; i < m_count && !listed; ++i) listed = m_records[i].component == component;
        if (!listed) return;
        if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->FinishKickedDraws();
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_records[i].component == component) m_records[i].component = nullptr;
        }
    }
    // The first menu draw of a frame (the UI stages' layer groups come before the phase 0x80
    // passes) starts the pool again: the frame loop has waited for the last frame's draws.
    void StartFrame(uint32_t frame) {
        if (frame == m_frame) return;
        if (CDeviceUnit* unit = GetCurrentDeviceUnit(); unit != nullptr && unit->IsFrameSubmitted())
            unit->FinishKickedDraws();
        m_frame = frame;
        m_count = 0;
        m_queued = 0;
        m_drawn.store(0, std::memory_order_relaxed);
        m_primitives.store(0, std::memory_order_relaxed);
    }
    MenuModelDrawRecord* Take() { return m_count < kCapacity ? &m_records[m_count++] : nullptr; }
    void CountQueued() { ++m_queued; }
    void CountDrawn(uint32_t primitives) {
        m_drawn.fetch_add(1, std::memory_order_relaxed);
        m_primitives.fetch_add(primitives, std::memory_order_relaxed);
    }
    // A frame that queued no menu model has nothing to show, whatever an older frame left.
    MENU_MODEL_DRAW_STATS Stats() const {
        if (m_frame != GetFrameCounter()) return {};
        return {m_queued, m_drawn.load(std::memory_order_relaxed), m_primitives.load(std::memory_order_relaxed)};
    }

private:
    MenuModelDrawRecord m_records[kCapacity];
    uint32_t m_frame = 0;
    uint32_t m_count = 0;
    uint32_t m_queued = 0;
    std::atomic<uint32_t> m_drawn{0};
    std::atomic<uint32_t> m_primitives{0};
};

CMenuModelDrawList& GetMenuModelDrawList() {
    static CMenuModelDrawList s_list;
    return s_list;
}

// The menu draw callback: the draw state of its own, a 2D or 3D set-up's view and projection
// pushed around the model's draw.
void DrawMenuModelNode(CDrawContext* context, MenuModelDrawRecord* record, uint64_t) {
    if (context == nullptr || record == nullptr || record->component == nullptr) return;
    context->PushRenderState();
    const bool placed = record->setup.mode == 1 || record->setup.mode == 2;
    if (placed) {
        context->PushTransforms();
        context->SetTransform(1, record->setup.view);
        context->SetTransform(0, record->setup.projection);
    }
    MODEL_VIEW_RECORD view;
    const uint32_t primitives = DrawModelComponent(*context, *record->component, record->component->m_renderCallback,
                                                   &view, record->world, record->levelBit);
    if (placed) context->PopTransforms();
    context->PopRenderState();
    GetMenuModelDrawList().CountDrawn(primitives);
}

// Hands one menu model to the device unit; false when the pool is full (the pass ends).
bool QueueMenuModelDraw(CObject& object, const CMenuRender::MENU_DRAW_SETUP& setup) {
    gmdCObjModelComponent* component = FindModelComponent(&object);
    gmdCObjModel* model = component != nullptr ? component->GetModel() : nullptr;
    if (model == nullptr || !component->IsSetupDone() || !component->IsDrawable()) return true;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr || !unit->IsAcceptingNodes()) return true;
    CMenuModelDrawList& list = GetMenuModelDrawList();
    list.StartFrame(GetFrameCounter());
    // A model that another list draws stays with that list: this pool could not learn that its
    // component went.
    if (component->m_pRenderList != nullptr && component->m_pRenderList != &list) return true;
    MenuModelDrawRecord* record = list.Take();
    if (record == nullptr) return false;
    component->m_pRenderList = &list;
    for (uint8_t i = 0; i < model->GetSlotCount(); ++i) {
        if (model->IsSlotBuilt(i)) CopyVisibilityToRender(*model->GetPart(i));
    }
    record->component = component;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) record->world.m[r][c] = model->m_worldMatrix.m[r][c];
    }
    record->levelBit = model->m_levelBit;
    record->setup = setup;
    unit->AddNode<&DrawMenuModelNode>(record);
    model->m_drawn = 1;
    list.CountQueued();
    return true;
}

VARO_STARTUP_RECORD(kMenuRenderClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuRenderClass, nullptr, nullptr);

}  // namespace menu_render_detail

CMenuRender::~CMenuRender() {
    if (menu_render_detail::g_pCurrentMenuRender == this) menu_render_detail::g_pCurrentMenuRender = nullptr;
}

CComponentType* CMenuRender::StaticComponentType() {
    static CComponentType s_type("CMenuRender", kPhaseMask);
    return &s_type;
}

bool CMenuRender::Setup(const SETUP_INFO* setup) {
    if (setup == nullptr) return false;
    m_entryCount = 0;
    for (RENDER_INIT_INFO& entry : m_entries) entry = RENDER_INIT_INFO{};
    const uint32_t count = setup->shaderNames != nullptr ? setup->shaderCount : 0;
    for (uint32_t i = 0; i < kShaderCount; ++i) {
        const char* name = i < count ? setup->shaderNames[i] : nullptr;
        m_shaderHashes[i] = name != nullptr && name[0] != '\0' ? CalcNameHash(name) : 0;
    }
    m_renderScale = 1.0f;
    m_active = 1;
    menu_render_detail::g_pCurrentMenuRender = this;
    return true;
}

bool CMenuRender::Append(const RENDER_INIT_INFO& info) {
    if (m_enabled == 0 || m_entryCount >= kEntryCount) return false;
    RENDER_INIT_INFO& entry = m_entries[m_entryCount++];
    entry = info;
    entry.m_skip = 0;
    return true;
}

uint32_t CMenuRender::DrawPass(uint32_t pass, bool depthEntries) {
    // Each entry in list order goes before the first one whose sort value is not below its own,
    // so the pass reads ascending by sort value with equal values in reverse list order. One
    // sort of (value, reversed index) keys gives that order without allocating.
    uint64_t keys[kEntryCount];
    uint32_t count = 0;
    const CCamera* camera = nullptr;
    bool cameraLooked = false;
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        RENDER_INIT_INFO& entry = m_entries[i];
        if (entry.m_skip != 0 || entry.m_pass != pass || ((entry.m_depthEntry & 1u) != 0) != depthEntries) continue;
        if (entry.m_pModel != nullptr) {
            // In front of the current camera: minus the view-space z of the model's translation.
            if (!cameraLooked) camera = GetCurrentCamera(), cameraLooked = true;
            if (camera != nullptr) {
                const TMatrix44 view = camera->GetView();
                const TMatrix34& world = entry.m_pModel->GetWorldMatrix();
                entry.m_depth = -(view.m[2][0] * world.m[0][3] + view.m[2][1] * world.m[1][3] +
                                  view.m[2][2] * world.m[2][3] + view.m[2][3]);
            }
        }
        entry.m_skip = 0;
        keys[count++] = (uint64_t{entry.m_sortValue} << 16) | (0xFFFFu - i);
    }
    std::sort(keys, keys + count);
    uint16_t order[kEntryCount];
    for (uint32_t k = 0; k < count; ++k) order[k] = static_cast<uint16_t>(0xFFFFu - (keys[k] & 0xFFFFu));
    if (depthEntries) {
        // Within each run of one sort value, deepest first.
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t deepest = k;
            for (uint32_t j = k + 1; j < count && m_entries[order[j]].m_sortValue == m_entries[order[k]].m_sortValue; ++j) {
                if (m_entries[order[j]].m_depth > m_entries[order[deepest]].m_depth) deepest = j;
            }
            const uint16_t swap = order[k];
            order[k] = order[deepest];
            order[deepest] = swap;
        }
    }
    uint32_t drawn = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const RENDER_INIT_INFO& entry = m_entries[order[k]];
        MENU_DRAW_SETUP setup;
        if (entry.m_pModel != nullptr && entry.m_pCameraSetting != nullptr) {
            if (!PlaceCameraModel(entry, &setup)) continue;
            PlaceScreenModel(entry);
        }
        if (entry.m_pModel != nullptr && !menu_render_detail::QueueMenuModelDraw(*entry.m_pModel, setup)) break;
        if (CComponent* component = entry.m_pComponent) component->UpdatePhase80();
        ++drawn;
    }
    return drawn;
}

bool CMenuRender::PlaceCameraModel(const RENDER_INIT_INFO& entry, MENU_DRAW_SETUP* setup) const {
    if (entry.m_pCameraSetting == nullptr) return true;
    // The resource's record stays read-only: the camera's clip distances go into a copy. A screen
    // without a scene camera (the title, a loading screen) still sees its menus through the menu
    // camera, within the record's own clip distances.
    CAMERA_SETTING setting = *static_cast<const CAMERA_SETTING*>(entry.m_pCameraSetting);
    if (const CCamera* camera = GetCamera(m_cameraIndex)) {
        setting.nearClip = camera->GetNear();
        setting.farClip = camera->GetFar();
    }
    const CResMenuCameraData& cameras = CResMenuCameraData::GetInstance();
    TVector4 eye, target;
    cameras.GetVector(setting.eyeIndex, &eye);
    cameras.GetVector(setting.targetIndex, &target);
    MENU_DRAW_SETUP placed;
    placed.view = MakeLookAtMatrix(TVector3(eye.x, eye.y, eye.z), TVector3(target.x, target.y, target.z), setting.roll);
    CObject* object = entry.m_pModel;
    const auto* placement = dynamic_cast<const CMenuRenderComponent*>(object->FindProperty("CMenuRenderComponent"_h));
    const uint8_t alignment = placement != nullptr ? placement->GetScreenAlign() : 0;
    const uint8_t fitMode = placement != nullptr ? static_cast<uint8_t>(placement->m_screenStretch) : 0;
    const RenderTarget* screen = GetMainRenderTarget();
    if (screen == nullptr) {
        const CDeviceUnit* unit = GetCurrentDeviceUnit();
        screen = unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
    }
    MakeProjectionMatrix(&placed.projection, setting, setting.angle, screen != nullptr ? screen->width : 0,
                         screen != nullptr ? screen->height : 0);
    if (screen != nullptr) FitViewportToAspect(&placed.projection, alignment, fitMode, screen);
    if (setting.kindHash == "2d"_h) placed.mode = 1;
    bool shown = true;
    if (setting.kindHash == "3d"_h) {
        placed.mode = 2;
        auto* modelObject = dynamic_cast<CModelObject*>(object);
        gmdCObjModel* model = modelObject != nullptr ? &modelObject->GetModel() : nullptr;
        if (model != nullptr && !model->IsBusy() && object->HasFlag(kObjectDisplay)) {
            shown = menu_render_detail::PlaceModelOnMenuScreen(*object, *model, setting, placed.view,
                                                               placed.projection);
        }
    }
    if (setup != nullptr) *setup = placed;
    return shown;
}

void CMenuRender::PlaceScreenModel(const RENDER_INIT_INFO& entry) const {
    const auto* setting = static_cast<const CAMERA_SETTING*>(entry.m_pCameraSetting);
    if (setting->kindHash != "2d"_h) return;
    auto* placement = dynamic_cast<CMenuRenderComponent*>(entry.m_pModel->FindProperty("CMenuRenderComponent"_h));
    if (placement == nullptr || !placement->IsRateSet()) return;
    const float fx = placement->m_safeAreaRateH, fy = placement->m_safeAreaRateV;
    if (!(fx <= 2.0f && fy <= 2.0f)) return;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    const RenderTarget* target = unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
    if (target == nullptr) return;
    float x = 0.0f, y = 0.0f;
    CalcAlignOffset(target, &x, &y, m_renderScale, placement->GetScreenAlign(), fx, fy);
    // The offset moves the model from where its screen put it (a list row at its locator, a label
    // at its marker, a window where its caller asked), not to the screen's corner: the last offset
    // is taken back from a position this placement wrote, and a position the screen wrote since is
    // the new base.
    const TVector3& at = entry.m_pModel->GetLocalPos();
    TVector3 base = at;
    if (placement->m_screenPlaced && at.x == placement->m_screenPlacedAt[0] && at.y == placement->m_screenPlacedAt[1] &&
        at.z == placement->m_screenPlacedAt[2]) {
        base = TVector3(at.x - placement->m_screenOffset[0], at.y - placement->m_screenOffset[1], at.z);
    }
    const TVector3 placed(base.x + x, base.y + y, base.z);
    if (at.x != placed.x || at.y != placed.y || at.z != placed.z) entry.m_pModel->SetLocalPos(placed);
    placement->m_screenPlaced = true;
    placement->m_screenOffset[0] = x;
    placement->m_screenOffset[1] = y;
    placement->m_screenPlacedAt[0] = placed.x;
    placement->m_screenPlacedAt[1] = placed.y;
    placement->m_screenPlacedAt[2] = placed.z;
}

void CMenuRender::UpdatePhase80() {
    DrawPass(2, true);
    DrawPass(2, false);
}

void CMenuRender::UpdatePhase100() {
    DrawPass(3, true);
    DrawPass(3, false);
    m_entryCount = 0;
}

void CMenuRender::Detach() {
    CComponent::Detach();
    m_active = 0;
    if (menu_render_detail::g_pCurrentMenuRender == this) menu_render_detail::g_pCurrentMenuRender = nullptr;
}

// ---- The layer model's render component ----

// clang-format off
VARO_PROPERTY_TABLE(CMenuRenderComponent, CComponent::PropertyTable()){
    VARO_PROP(m_InitInfo),
    VARO_PROP(m_drawPriority),
    VARO_PROP_NAMED(m_drawType, "m_drawType", ::varo::CopyFieldOut,
                    &::varo::menu_render_detail::CopyMenuDrawTypeIn),
    VARO_PROP(m_cameraName),
    VARO_PROP(m_screenHAlign),
    VARO_PROP(m_screenVAlign),
    VARO_PROP(m_safeAreaRateH),
    VARO_PROP(m_safeAreaRateV),
    VARO_PROP(m_screenStretch),
    VARO_PROP(m_isZSort),
    VARO_PROP(m_isMerge),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuRenderComponent::StaticComponentType() {
    static CComponentType s_type("CMenuRenderComponent", kPhaseMask);
    return &s_type;
}

void CMenuRenderComponent::Register() {
    TComponent<CMenuRenderComponent>::Register();
    m_effectiveDrawType = m_drawType;
    if (gmdCObjModelComponent* model = FindModelComponent(GetObject())) model->m_joinRenderList = 0;
}

void CMenuRenderComponent::ApplyLayerPlacement(uint16_t alignH, uint16_t alignV, float rateH, float rateV) {
    if (m_screenHAlign == kUnsetAlign || m_screenVAlign == kUnsetAlign) {
        m_screenHAlign = alignH;
        m_screenVAlign = alignV;
    }
    if (m_safeAreaRateH == kUnsetRate || m_safeAreaRateV == kUnsetRate) {
        m_safeAreaRateH = rateH;
        m_safeAreaRateV = rateV;
    }
}

void CMenuRenderComponent::SetupFromModel() {
    if (m_effectiveDrawType == 0) m_effectiveDrawType = 2;
    m_InitInfo = CMenuRender::RENDER_INIT_INFO{};
    m_InitInfo.m_pass = 2;
    m_InitInfo.m_depthEntry = 0;
    // The model component may have come after this one: the model leaves the scene draw here too.
    if (gmdCObjModelComponent* model = FindModelComponent(GetObject())) model->m_joinRenderList = 0;
    ReadModelSetting();
    Apply();
}

void CMenuRenderComponent::ReadModelSetting() {
    using namespace menu_render_detail;
    const ResObjectEntry* setting = FindMenuModelSetting(GetObject(), "MenuRenderSetting"_h);
    if (setting == nullptr) return;
    bool drawTypeGiven = false;
    const uint32_t count = GetMenuSettingListCount(setting);
    for (uint32_t i = 0; i < count; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        if (list.Count() == 0) continue;
        float named = 0.0f;
        switch (list.key) {
            case "priority"_h: m_drawPriority = static_cast<uint32_t>(MenuRenderSettingInt(list)); break;
            case "drawType"_h:
                m_drawType = static_cast<uint32_t>(MenuRenderSettingInt(list));
                drawTypeGiven = true;
                break;
            case "ZSortEnabled"_h: m_isZSort = MenuRenderSettingInt(list) != 0; break;
            case "cameraName"_h: m_cameraName = MenuRenderSettingHash(list); break;
            case "screenHorizontalAlign"_h:
                if (FindMenuRenderNamed(kMenuHAligns, MenuRenderSettingHash(list), &named)) m_screenHAlign = static_cast<uint16_t>(named);
                break;
            case "screenVerticalAlign"_h:
                if (FindMenuRenderNamed(kMenuVAligns, MenuRenderSettingHash(list), &named)) m_screenVAlign = static_cast<uint16_t>(named);
                break;
            case "safeAreaRateH"_h:
                if (FindMenuRenderNamed(kMenuSafeRates, MenuRenderSettingHash(list), &named)) m_safeAreaRateH = named;
                break;
            case "safeAreaRateV"_h:
                if (FindMenuRenderNamed(kMenuSafeRates, MenuRenderSettingHash(list), &named)) m_safeAreaRateV = named;
                break;
            case "screenStretch"_h:
                if (FindMenuRenderNamed(kMenuStretches, MenuRenderSettingHash(list), &named)) m_screenStretch = static_cast<uint16_t>(named);
                break;
            case "useMergeMesh"_h: m_isMerge = MenuRenderSettingInt(list) != 0; break;
            default: break;
        }
    }
    // A setting that names no draw type draws in the main pass, whatever the property said.
    if (!drawTypeGiven) m_drawType = 2;
}

uint32_t CMenuRenderComponent::Apply() {
    CObject* owner = GetObject();
    if (owner == nullptr) return 0;
    m_InitInfo.m_pModel = owner;
    if (m_InitInfo.m_pCameraSetting == nullptr && m_cameraName != 0) {
        m_InitInfo.m_pCameraSetting = CResMenuCameraData::GetInstance().FindCamera(m_cameraName);
    }
    m_InitInfo.m_sortValue = m_drawPriority;
    m_InitInfo.m_pass = m_drawType != 0 ? m_drawType : 2;
    m_InitInfo.m_depthEntry = m_isZSort ? 1u : 0u;
    // The loaded model takes the setting's merged-mesh switch (its placement is read from this
    // component by the renderer).
    if (auto* modelObject = dynamic_cast<CModelObject*>(owner)) {
        gmdCObjModel& model = modelObject->GetModel();
        if (!model.IsBusy()) model.m_useMergedMesh = m_isMerge ? 1 : 0;
    }
    return m_InitInfo.m_pass;
}

const gmdCObjModel* CMenuRenderComponent::GetRenderObject() const {
    gmdCObjModelComponent* model = FindModelComponent(GetObject());
    return model != nullptr && model->IsSetupDone() ? model->GetModel() : nullptr;
}

bool CMenuRenderComponent::TakeHandOver(const MENU_RENDER_HANDOVER& handOver) {
    const gmdCObjModel* object = GetRenderObject();
    if (object == nullptr || handOver.renderObject != object) return false;
    m_handOver = handOver;
    return true;
}

void CMenuRenderComponent::Detach() {
    ClearHandOver();
    CComponent::Detach();
}

void CMenuRenderComponent::UpdatePhase08() {
    CObject* owner = GetObject();
    const gmdCObjModelComponent* model = FindModelComponent(owner);
    if (!menu_render_detail::IsMenuRenderOwnerShown(owner) || model == nullptr || !model->IsSetupDone()) return;
    Apply();
    CMenuRender* render = GetCurrentMenuRender();
    if (render == nullptr || !render->IsEnabled() || render->GetEntryCount() >= CMenuRender::kEntryCount) return;
    render->Append(m_InitInfo);
}

void DrawMenuLayerGroup(uint32_t group) {
    CMenuRender* render = menu_render_detail::g_pCurrentMenuRender;
    if (render == nullptr) return;
    if (group == 1) render->DrawPass(1, false);
    if (group == 4) render->DrawPass(4, true);
}

MENU_MODEL_DRAW_STATS GetMenuModelDrawStats() {
    return menu_render_detail::GetMenuModelDrawList().Stats();
}

DrawNodeCallback GetMenuModelDrawNodeCallback() {
    return kDrawNode<&menu_render_detail::DrawMenuModelNode>;
}

CMenuRender* GetCurrentMenuRender() {
    return menu_render_detail::g_pCurrentMenuRender;
}

const CMenuRender::SETUP_INFO& GetMenuRenderStartupSetup() {
    return menu_render_detail::kMenuRenderStartupSetup;
}

}  // namespace varo
