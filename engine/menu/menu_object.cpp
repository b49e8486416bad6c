// The menu screen and layer objects and the installed menu controller (see menu_object.h).
#include "engine/menu/menu_object.h"

#include <cstdio>
#include <cstring>

#include "engine/file/file_access.h"
#include "engine/foundation/bad_data.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/text/system_font.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/menu/menu_ref_model_text.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/res_menu_data.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_setup.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/setup_callbacks.h"

namespace varo {

namespace menu_object_detail {
// Set by SetCurrentMenuController alone, and null while no controller is installed, so the code
// here tests it before use. It is not owned: nothing here deletes the controller.
IMenuController* g_controller = nullptr;

// The object set-up hook's menu step: a model object made for a menu goes to the controller.
void OnMenuObjectSetUp(CObject* object, const void* setupRecord) {
    if (g_controller != nullptr) g_controller->OnSetupMenuObject(object, setupRecord);
}
}  // namespace menu_object_detail

// ---- The layer object ----

namespace menu_layer_object_detail {
constexpr uint32_t kSetupDoneEvent = "CMenuLayerObjectSetupDone"_h;
constexpr uint32_t kOpenStartEvent = "CMenuLayerObjectOpenStart"_h;
constexpr uint32_t kCloseStartEvent = "CMenuLayerObjectCloseStart"_h;

// The layer's model's components learn that the layer starts to open or to close (a list view
// comes back from or goes into its suspension, a map component starts or stops): {menu id, layer
// hash, instance}, as with the set-up.
void SendLayerModelEvent(CMenuLayerObject& layer, uint32_t menuId, uint32_t eventHash) {
    // A layer still loading is skipped, because its components learn which layer they belong to
    // only from the event SetupCheck sends at the end of the set-up.
    if (layer.m_model == nullptr || layer.m_loading != 0) return;
    uint32_t ids[3] = {menuId, layer.m_nameHash, layer.m_instance};
    layer.m_model->SendEvent(eventHash, ids, 3);
}
constexpr uint32_t kCloseEndEvent = "CMenuLayerObjectCloseEnd"_h;

using LayerTrack = MENU_LAYER_TRACK;
}  // namespace menu_layer_object_detail

// Gives a slot its state from before the first opening. The name, the copy number, the focus table
// and the set-up mark are written afterwards by AddLayerObject and CreateLayerCopies, so this has
// to run before them.
void CMenuLayerObject::Init(CMenuObject* menu) {
    m_menu = menu;
    for (MENU_LAYER_TRACK& track : m_tracks) track = MENU_LAYER_TRACK{};
    m_linkLayer = 0;
    m_linkInstance = 0;
    m_updateOffBits = 0;
    m_drawOffBits = 0;
    m_disableBits = 0;
    m_focusCount = 0;
    m_focusGroup = 0;
    m_cursor = 0;
    m_stateSet = 0;
    m_hold = 0;
    m_loading = 0;
    m_immediate = 0;
    m_preloadCtrlPending = 0;
    m_preloadFocusPending = 0;
    m_pressedArea = -1;
    m_ownerState = 0;
}

bool CMenuLayerObject::Load(uint8_t heapId, uint8_t secondHeapId, uint8_t modelHeapId, const char* objectName,
                            const char* path) {
    // A file that is not there would leave the layer loading for ever: it goes on without a model.
    if (path == nullptr || path[0] == '\0' || !FileExists(path)) return false;
    // A layer that has a model already keeps it and only goes through the set-up wait again.
    if (m_model == nullptr) {
        CObject* object = CreateModelObjectFromFile(heapId, modelHeapId, secondHeapId, objectName, path, nullptr, 0);
        if (object == nullptr) return false;
        m_model = object;
    }
    m_heapId = heapId;
    // The model stays undrawn until its opening runs: StepOpenTrack, ShowNow or ActivateLayer
    // takes this bit away again.
    SetHidden(false, kBitNotOpened);
    m_loading = 1;
    return true;
}

// True means there is nothing left to wait for, with or without a model; false means ask again at
// the next step. Both Update and PostStep call it, and once m_loading is 0 a further call does
// nothing, so the set-up events go out once per load.
bool CMenuLayerObject::SetupCheck() {
    using namespace menu_layer_object_detail;
    if (m_loading == 0) return true;
    auto* resource = m_model != nullptr ? static_cast<CResObject*>(m_model->m_pResObject) : nullptr;
    // A missing resource counts as unreadable, and so does one whose load has ended without data.
    // One still loading is neither, and goes on to the waiting tests below.
    const bool unreadable = resource == nullptr || (resource->IsLoadDone() && !resource->IsLoaded());
    // Set up from its file without making a model: nothing will ever come.
    const bool modelless = m_model != nullptr && m_model->HasFlag(kObjectResSetUp) && FindModelComponent(m_model) == nullptr;
    // A model whose skeleton file could not be read never gets its bones, so never sets up.
    const gmdCObjModel* built = m_model != nullptr ? GetObjectModel(m_model) : nullptr;
    const CResSkeleton* skeleton = built != nullptr ? built->GetSkeleton() : nullptr;
    const bool boneless = built != nullptr && built->GetBoneCount() == 0 && skeleton != nullptr &&
                          skeleton->IsLoadDone() && !skeleton->IsLoaded() && !skeleton->IsLoadPending();
    if (m_model == nullptr || unreadable || modelless || boneless) {
        // The layout model cannot come: the layer goes on without one.
        if (m_model != nullptr) CObject::Delete(m_model);
        m_model = nullptr;
        m_loading = 0;
        return true;
    }
    const gmdCObjModelComponent* component = FindModelComponent(m_model);
    gmdCObjModel* model = GetObjectModel(m_model);
    // The model is published through m_pModel only after these tests, so whoever finds it set has
    // a model with its set-up done and its pose made.
    if (component == nullptr || !component->IsSetupDone() || model == nullptr || model->IsBusy()) return false;
    if (!model->IsPoseReady() && !model->ResetPose()) return false;
    m_pModel = model;
    // Parts, render component and gauges are built while m_loading is still 1. It is cleared
    // before the events go out, because ApplyDrawType, SendLayerModelEvent and the primitive
    // makers refuse a loading layer, and a listener may call them at once.
    BuildMenuLayerParts(*this);
    SetupRenderComponent();
    BuildMenuRateGauges(m_model, m_heapId);
    m_loading = 0;
    NotifyLayerEvent(kMevSetupLayer);
    // The model's components learn their layer: {menu id, layer hash, instance}.
    uint32_t ids[3] = {GetMenuId(), m_nameHash, m_instance};
    m_model->SendEvent(kSetupDoneEvent, ids, 3);
    return true;
}

void CMenuLayerObject::ApplyDrawType() {
    auto* render = m_model != nullptr && m_loading == 0
                       ? static_cast<CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h))
                       : nullptr;
    // Without a ready render component the requests stay pending and are taken up by a later call.
    if (render == nullptr) return;
    // The one-time requests come first and the screen's draw override last, so a changed override
    // wins over a request made in the same frame.
    if (m_pendingDrawType != 0) {
        GiveDrawType(static_cast<uint32_t>(m_pendingDrawType));
        m_pendingDrawType = 0;
    }
    if (m_resetDrawType != 0) {
        GiveDrawType(m_defaultDrawType);
        m_resetDrawType = 0;
    }
    // A screen's draw override (a screen raised in front of the heads-up, a window on top) takes
    // effect here; without this nothing would ever move the layer to another pass.
    if (m_drawPriority != m_appliedDrawPriority) {
        // m_drawPriority is given here as a draw type. It is applied only when it changes: going
        // from 0 to 5 gives type 5, and going back to 0 gives the default type the set-up noted,
        // or 2 when that is 0.
        GiveDrawType(m_drawPriority != 0 ? m_drawPriority : m_defaultDrawType != 0 ? m_defaultDrawType : 2u);
        m_appliedDrawPriority = m_drawPriority;
    }
}

void CMenuLayerObject::GiveDrawType(uint32_t drawType) {
    auto* render = static_cast<CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h));
    if (render == nullptr) return;
    render->m_drawType = drawType;
    // The layer's texts and primitives are drawn in the same pass as its model.
    CMenuText* parts[64];
    const uint32_t count = CollectMenuLayerTextParts(*this, parts, 64);
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* text = dynamic_cast<CRefModelMenuText*>(parts[i])) text->m_renderPass = static_cast<int32_t>(drawType);
    }
    for (CObject* child = m_model->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* primitive = dynamic_cast<CRefModelMenuPrimitive*>(child->FindProperty("CRefModelMenuPrimitive"_h));
        if (primitive != nullptr) primitive->m_drawType = drawType;
    }
}

uint32_t CMenuLayerObject::GetDrawPriority() const {
    const auto* render = m_model != nullptr
                             ? dynamic_cast<const CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h))
                             : nullptr;
    return render != nullptr ? render->m_drawPriority : 0;
}

// With parts, a priority of 10 puts the model at 10 and its texts and primitives at 11. Without a
// render component nothing is changed, not even the parts.
void CMenuLayerObject::SetDrawPriority(int32_t priority, bool withParts) {
    auto* render =
        m_model != nullptr ? dynamic_cast<CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h)) : nullptr;
    if (render == nullptr) return;
    render->m_drawPriority = static_cast<uint32_t>(priority);
    if (!withParts) return;
    // The layer's texts and primitives stay in front of its model.
    CMenuText* parts[64];
    const uint32_t count = CollectMenuLayerTextParts(*this, parts, 64);
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* text = dynamic_cast<CRefModelMenuText*>(parts[i])) text->m_sortValue = priority + 1;
    }
    for (CObject* child = m_model->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* primitive = dynamic_cast<CRefModelMenuPrimitive*>(child->FindProperty("CRefModelMenuPrimitive"_h));
        if (primitive != nullptr) primitive->m_drawPriority = static_cast<uint32_t>(priority + 1);
    }
}

// Unlike SetDrawPriority with parts, this moves the model and its texts but leaves the primitives
// where they are, and it does nothing while the layer loads.
void CMenuLayerObject::SetPartsDrawPriority(int32_t priority) {
    if (m_loading != 0) return;
    auto* render =
        m_model != nullptr ? dynamic_cast<CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h)) : nullptr;
    if (render == nullptr) return;
    render->m_drawPriority = static_cast<uint32_t>(priority);
    CMenuText* parts[64];
    const uint32_t count = CollectMenuLayerTextParts(*this, parts, 64);
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* text = dynamic_cast<CRefModelMenuText*>(parts[i])) text->m_sortValue = priority + 1;
    }
}

CMenuCursorCtrl* CMenuLayerObject::GetCursorCtrl() const {
    // An object marked for deletion still has its properties, so the mark is tested before one is
    // handed out.
    if (m_model == nullptr || m_model->HasFlag(kObjectPendingDelete)) return nullptr;
    return dynamic_cast<CMenuCursorCtrl*>(m_model->FindProperty("CMenuCursorCtrl"_h));
}

bool CMenuLayerObject::IsCursorMoving() const {
    const CMenuCursorCtrl* cursor = GetCursorCtrl();
    // The cursor counts as moving only while its OK flash runs. StepDecideTrack and
    // UpdateInputReadiness rely on this to hold a decide, and the input, until the flash has
    // ended.
    return cursor != nullptr && cursor->GetFlashMode() == CMenuCursorCtrl::kFlashOk;
}

bool CMenuLayerObject::IsAnimationPlaying() const {
    CMenuAnimation* animation = GetMenuAnimation();
    return animation != nullptr && animation->IsBusy();
}

bool CMenuLayerObject::IsAnimationActive(uint32_t n) const {
    CMenuAnimation* animation = GetMenuAnimation();
    return animation != nullptr && animation->GetEntryFlag(n) != 0;
}

void CMenuLayerObject::SetAnimationFrames(float start, float end) {
    if (CMenuAnimation* animation = GetMenuAnimation()) animation->SetPlaybackValues(start, end);
}

void CMenuLayerObject::EvaluateAnimationNow() {
    if (CMenuAnimation* animation = GetMenuAnimation()) animation->Refresh();
}

void CMenuLayerObject::SetDrawPriorityWithText(int32_t priority) {
    if (m_model == nullptr || m_model->HasFlag(kObjectPendingDelete)) return;
    SetDrawPriority(priority, true);
}

CRefModelMenuPrimitive* CMenuLayerObject::FindPrimitive(uint32_t childHash) const {
    if (m_model == nullptr) return nullptr;
    for (CObject* child = m_model->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (childHash != 0 && child->GetNameCrc() != childHash) continue;
        auto* primitive = dynamic_cast<CRefModelMenuPrimitive*>(child->FindProperty("CRefModelMenuPrimitive"_h));
        // With a hash, the first child of that name settles the search, even when it carries no
        // primitive and the answer is null. With hash 0, children without a primitive are passed
        // over until one has it.
        if (primitive != nullptr || childHash != 0) return primitive;
    }
    return nullptr;
}

CRefModelMenuPrimitive* CMenuLayerObject::CreatePrimitiveForNode(uint16_t node, const char* objectName) {
    gmdCObjModel* model = m_model != nullptr && m_loading == 0 ? GetObjectModel(m_model) : nullptr;
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    if (skeleton == nullptr || !skeleton->IsLoaded() || node >= skeleton->GetBoneCount()) return nullptr;
    const char* name = objectName;
    if (name == nullptr || name[0] == '\0') {
        name = skeleton->GetNodeNameBlock();
        // The name block holds the node names one after the other, each ended by a zero, so a
        // node's name is reached by stepping over the ones before it. In a block of root, body,
        // text, node 2 skips two names and lands on text.
        for (uint16_t i = 0; name != nullptr && i < node; ++i) name += std::strlen(name) + 1;
        if (name == nullptr) name = "primitive";
    }
    CObject* child = CreateObjectInArea<CObject>(m_heapId, name, m_model, 0);
    if (child == nullptr) return nullptr;
    auto* primitive =
        static_cast<CRefModelMenuPrimitive*>(CreateRegisteredObject(child, m_heapId, "CRefModelMenuPrimitive"_h));
    if (primitive == nullptr) {
        // The child object exists only to carry the primitive. When the component cannot be made
        // it is deleted again, so the model does not keep an empty child.
        CObject::Delete(child);
        return nullptr;
    }
    primitive->Init(0);
    primitive->m_anchorNode = node;
    if (const auto* render = dynamic_cast<const CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h))) {
        // One above the model's priority, the same rule SetDrawPriority keeps when it moves the
        // parts.
        primitive->m_drawPriority = render->m_drawPriority + 1;
        primitive->m_drawType = render->GetEffectiveDrawType() != 0 ? render->GetEffectiveDrawType() : render->m_drawType;
    }
    primitive->m_width = primitive->m_height = 1.0f;
    return primitive;
}

namespace menu_layer_object_detail {
// Size, colour and letter spacing of a font; false for an id that names none.
bool TakeFontLook(uint32_t fontId, float* width, float* height, float colour[4], float* spacing) {
    // On an unknown font none of the outputs is written, so the caller's defaults or the values it
    // read from the setting stay in force.
    const CSystemFont* font = FindFont(fontId);
    if (font == nullptr) return false;
    *width = static_cast<float>(font->GetSizeX());
    *height = static_cast<float>(font->GetSizeY());
    // Red is the top byte, then green, then blue. The lowest byte is ignored and alpha is set to
    // 1: 0xFF800000 becomes 1.0, about 0.5, 0.0, 1.0.
    const uint32_t rgb = font->GetColor();
    colour[0] = static_cast<float>((rgb >> 24) & 0xFF) / 255.0f;
    colour[1] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    colour[2] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    colour[3] = 1.0f;
    *spacing = static_cast<float>(static_cast<int16_t>(font->GetDefaultSetting()->lineValue1));
    return true;
}
}  // namespace menu_layer_object_detail

// Writes the look of a primitive from the first list that has the key. When no list has it, the
// primitive gets a 1 by 1 size, white, zero values and the setting key 0, so what an earlier
// setting left is replaced in either case.
void CMenuLayerObject::ApplyPrimitiveSetting(uint32_t key, CRefModelMenuPrimitive& primitive,
                                             const ResObjectEntry* setting) {
    using menu_layer_object_detail::TakeFontLook;
    if (setting == nullptr) setting = FindMenuModelSetting(m_model, "MenuPrimitiveSetting"_h);
    float width = 1.0f, height = 1.0f, value = 0.0f, fontValue = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t matched = 0;
    const uint32_t lists = GetMenuSettingListCount(setting);
    for (uint32_t i = 0; i < lists; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        if (list.key != key) continue;
        matched = key;
        const uint32_t count = list.Count();
        // The short form is a font id and a value. The long form is width, height, three colour
        // parts from 0 to 255 and a value, with an optional font id after them. The list 20, 30,
        // 255, 128, 0, 1.5 gives a size of 20 by 30, orange, and the value 1.5.
        if (count == 2) {
            value = list.Float(1);
            TakeFontLook(static_cast<uint32_t>(list.Int(0)), &width, &height, colour, &fontValue);
        } else if (count >= 6) {
            width = list.Float(0);
            height = list.Float(1);
            for (uint32_t c = 0; c < 3; ++c) colour[c] = list.Float(2 + c) / 255.0f;
            value = list.Float(5);
            // A seventh entry that names a known font replaces the size and the colour read just
            // before, while the value stays the list's own. A list of any other length matches the
            // key but leaves the defaults.
            if (count >= 7) TakeFontLook(static_cast<uint32_t>(list.Int(6)), &width, &height, colour, &fontValue);
        }
        break;
    }
    primitive.m_settingKey = matched;
    primitive.m_value = value;
    primitive.m_fontValue = fontValue;
    primitive.m_width = width;
    primitive.m_height = height;
    for (uint32_t c = 0; c < 4; ++c) primitive.m_color[c] = colour[c];
}

bool CMenuLayerObject::ResetPrimitives(uint32_t key) {
    if (m_model == nullptr) return false;
    // The setting is looked up once and handed to each primitive, which spares a search per child.
    const ResObjectEntry* setting = FindMenuModelSetting(m_model, "MenuPrimitiveSetting"_h);
    bool any = false;
    for (CObject* child = m_model->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* primitive = dynamic_cast<CRefModelMenuPrimitive*>(child->FindProperty("CRefModelMenuPrimitive"_h));
        if (primitive == nullptr) continue;
        primitive->Clear();
        ApplyPrimitiveSetting(key, *primitive, setting);
        any = true;
    }
    return any;
}

CRefModelMenuPrimitive* CMenuLayerObject::CreatePrimitive(uint32_t materialNodeHash, uint32_t jointHash, uint32_t styleHash,
                                                          const char* objectName) {
    gmdCObjModel* model = m_model != nullptr && m_loading == 0 ? GetObjectModel(m_model) : nullptr;
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    if (skeleton == nullptr || !skeleton->IsLoaded()) return nullptr;
    // A material node of 0 stands for node 0, and a joint of 0 for the material node. The
    // primitive is anchored on the joint; the material node otherwise only has to exist, as 0xFFFF
    // from FindBone refuses the call.
    const uint16_t materialNode = materialNodeHash != 0 ? skeleton->FindBone(materialNodeHash) : 0;
    const uint16_t joint = jointHash != 0 ? skeleton->FindBone(jointHash) : materialNode;
    if (materialNode == 0xFFFF || joint == 0xFFFF) return nullptr;
    CRefModelMenuPrimitive* primitive = CreatePrimitiveForNode(joint, objectName);
    if (primitive != nullptr) ApplyPrimitiveSetting(styleHash, *primitive, nullptr);
    return primitive;
}

CRefModelMenuPrimitive* CMenuLayerObject::CreatePrimitiveByNodeHash(uint32_t nodeHash, uint32_t key, const char* objectName) {
    gmdCObjModel* model = m_model != nullptr && m_loading == 0 ? GetObjectModel(m_model) : nullptr;
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    // Stricter than CreatePrimitive: a node must be named, and the model must carry a menu
    // animation as well.
    if (nodeHash == 0 || skeleton == nullptr || !skeleton->IsLoaded() || GetMenuAnimation() == nullptr) return nullptr;
    const uint16_t node = skeleton->FindBone(nodeHash);
    if (node == 0xFFFF) return nullptr;
    CRefModelMenuPrimitive* primitive = CreatePrimitiveForNode(node, objectName);
    if (primitive != nullptr) ApplyPrimitiveSetting(key, *primitive, nullptr);
    return primitive;
}

CRefModelMenuPrimitive* CMenuLayerObject::CreateBattleTextPrimitive(uint32_t key, const char* objectName) {
    return CreatePrimitiveByNodeHash("_text_btl03"_h, key, objectName);
}

void CMenuLayerObject::SetupRenderComponent() {
    auto* render = m_model != nullptr ? static_cast<CMenuRenderComponent*>(m_model->FindProperty("CMenuRenderComponent"_h))
                                      : nullptr;
    if (render == nullptr) return;
    const CResMenuData* data = m_menu != nullptr ? m_menu->GetMenuData() : nullptr;
    const MENU_LAYER_INFO* info = data != nullptr ? data->FindLayerInfo(m_nameHash) : nullptr;
    // The placement from the menu data goes in before SetupFromModel runs. The draw type is noted
    // after it, so that a later reset returns to the type the set-up left.
    if (info != nullptr) render->ApplyLayerPlacement(info->screenAlignH, info->screenAlignV, info->safeRateH, info->safeRateV);
    render->SetupFromModel();
    m_defaultDrawType = render->m_drawType;
}

// Lets go of what the layer holds, and may be called on a slot that holds nothing: Reset and the
// destructor call it on every slot. It does not clear the slot's other fields, so callers that
// reuse the slot assign a fresh object afterwards.
void CMenuLayerObject::Release() {
    // The pointer's list must not keep an object that is reused for another layer.
    if (IMenuController* controller = menu_object_detail::g_controller) controller->GetMenuCollision().RemoveLayer(this);
    // Parts and texts are released before the model they were collected from is deleted.
    ReleaseMenuLayerParts(*this);
    ReleaseMenuLayerTexts(*this);
    if (m_model != nullptr) CObject::Delete(m_model);
    m_model = nullptr;
    m_pModel = nullptr;
}

// The layer's own frame step. Nothing below runs while the model is loading, so a request made
// meanwhile waits in its track. Track 2 has no step here: the state animations are started
// directly by SetStateAnimation.
void CMenuLayerObject::PostStep() {
    SetupCheck();
    if (m_loading != 0) return;
    ApplyTextures();
    StepOpenTrack(0);
    StepOpenTrack(1);
    StepDecideTrack(3);
    StepDecideTrack(4);
    if (m_preloadCtrlPending != 0) {
        // The mark is cleared before the event goes out, so a focus change made by the listener
        // sets it again and is told at the next step instead of being lost.
        m_preloadCtrlPending = 0;
        NotifyLayerEvent(kMevPreloadCtrl);
    }
    if (m_preloadFocusPending != 0) {
        m_preloadFocusPending = 0;
        NotifyLayerEvent(kMevPreloadFocus);
    }
}

// Runs track 0 (open and close) or track 1 (deactivate and activate) through idle, playing in,
// held and playing out, at most one state per step. The request mark starts the way in and playOut
// the way out. A layer without an animation passes through as well, since IsAnimationEnd is then
// true.
void CMenuLayerObject::StepOpenTrack(uint32_t c) {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[c];
    // An immediate layer does not wait for a running close or an earlier opening: any pending
    // request starts over from idle in this same step.
    if (m_immediate != 0 && t.request != 0) t.state = LayerTrack::kIdle;
    switch (t.state) {
        case LayerTrack::kIdle:
            if (t.request != 0) {
                // The model is enabled here but drawn only from the next step on, in the
                // playing-in state, when its opening animation has already been started.
                if (c == 0) SetDisabled(true, kBitNotOpened);
                PlayAnimationByIndex(c, 0, 0);
                t.state = LayerTrack::kPlayingIn;
                t.request = 0;
            } else {
                // A close asked of a layer that is idle has nothing to play and is dropped.
                t.playOut = 0;
            }
            break;
        case LayerTrack::kPlayingIn:
            if (c == 0) SetHidden(true, kBitNotOpened);
            if (IsAnimationEnd(c, 0, 0)) {
                t.state = LayerTrack::kHeld;
                t.request = 0;
                if (c == 0) {
                    NotifyLayerEvent(kMevOpenEndLayer);
                } else {
                    // On track 1 the way in leads to the inactive state: at its end the layer is
                    // told inactive and hidden, and the way out shows it again.
                    NotifyLayerEvent(kMevDeactiveLayer);
                    SetHidden(false, kBitDeactivated);
                }
            }
            // A close cuts the opening short.
            if (t.playOut != 0) t.state = LayerTrack::kHeld;
            break;
        case LayerTrack::kHeld:
            if (t.playOut == 0) {
                // An open asked of a layer already open is used up here; left set, it would reopen
                // the layer after its next close.
                t.request = 0;
                break;
            }
            // The focus state animation closes along with the layer, under the same motion set it
            // was opened with.
            if (c == 0 && m_stateSet != 0) PlayAnimationByIndex(2, 2, m_stateSet);
            if (c == 1) {
                NotifyLayerEvent(kMevActiveLayer);
                SetHidden(true, kBitDeactivated);
            }
            PlayAnimationByIndex(c, 2, 0);
            t.state = LayerTrack::kPlayingOut;
            break;
        case LayerTrack::kPlayingOut:
            // (An immediate layer asked to open went idle above.)
            if (!IsAnimationEnd(c, 2, 0)) break;
            // The request mark is left alone, so an open asked for while the close was playing
            // starts at the next step from idle.
            t.playOut = 0;
            t.state = LayerTrack::kIdle;
            if (c == 0) {
                NotifyLayerEvent(kMevCloseEndLayer);
                // The model's components hear that their layer has finished closing, so they can
                // let go of what they hold for it until it opens again.
                if (m_model != nullptr) {
                    uint32_t ids[3] = {GetMenuId(), m_nameHash, m_instance};
                    m_model->SendEvent(menu_layer_object_detail::kCloseEndEvent, ids, 3);
                }
            }
            break;
        default: break;
    }
}

CMenuAnimation* CMenuLayerObject::GetMenuAnimation() const {
    return m_model != nullptr ? static_cast<CMenuAnimation*>(static_cast<CComponent*>(m_model->FindProperty("CMenuAnimation"_h)))
                              : nullptr;
}

void CMenuLayerObject::PlayAnimationByIndex(uint32_t n, uint32_t track, uint32_t setHash) {
    if (CMenuAnimation* animation = GetMenuAnimation()) animation->PlayBySetName(n, track, setHash);
}

void CMenuLayerObject::PlayAnimation(uint32_t nameHash, uint32_t track, uint32_t setHash) {
    CMenuAnimation* animation = GetMenuAnimation();
    if (animation != nullptr) PlayAnimationByIndex(FindAnimationIndex(nameHash), track, setHash);
}

uint16_t CMenuLayerObject::FindAnimationIndex(uint32_t nameHash) const {
    // Without motion data there is no name table: the name reads as animation 0, as the name
    // queries of the layer scripts read it.
    CMenuAnimation* animation = GetMenuAnimation();
    uint16_t index = 0;
    if (animation == nullptr || !animation->FindMotionIndex(nameHash, &index)) index = 0;
    return index;
}

void CMenuLayerObject::SetAnimationEndFrame(uint32_t n, uint32_t track, uint32_t setHash) {
    if (CMenuAnimation* animation = GetMenuAnimation()) animation->SetEndFrame(n, track, setHash);
}

void CMenuLayerObject::StopAnimation(uint32_t n, uint32_t setHash) {
    if (CMenuAnimation* animation = GetMenuAnimation()) animation->Stop(n, setHash);
}

bool CMenuLayerObject::IsAnimationEnd(uint32_t n, uint32_t track, uint32_t setHash) const {
    CMenuAnimation* animation = GetMenuAnimation();
    return animation == nullptr || animation->IsEnd(n, track, animation->FindMotionSet(setHash));
}

bool CMenuLayerObject::HasCloseMotion() const {
    CMenuAnimation* animation = GetMenuAnimation();
    // The close motion is looked up by the name of track 2. OnCloseMenu uses this to choose
    // between playing a layer out and removing it at the next step.
    return animation != nullptr && animation->HasMotion(animation->GetTrackName(2));
}

bool CMenuLayerObject::IsAnimationEndAll(uint32_t n, uint32_t setHash) const {
    if (m_loading != 0) return true;
    return IsAnimationEnd(n, 0, setHash) && IsAnimationEnd(n, 1, setHash) && IsAnimationEnd(n, 2, setHash);
}

// The same four states as StepOpenTrack, for the decide. RequestDecide sets the request and
// playOut together, so the track goes in, is held for one step and goes out without a further
// call. Its animations use the motion set of the current focus state.
void CMenuLayerObject::StepDecideTrack(uint32_t c) {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[c];
    // Track 3 plays the decide with the cursor's OK flash and tells its end; track 4 plays the
    // companion animation beside it.
    CMenuCursorCtrl* cursor = c == 3 ? GetCursorCtrl() : nullptr;
    if (m_immediate != 0 && t.request != 0) t.state = LayerTrack::kIdle;
    switch (t.state) {
        case LayerTrack::kIdle:
            if (t.request != 0) {
                // The flash is not restarted when it runs already, and not started while the
                // cursor's animation is locked. The decide then depends on the animation alone.
                if (cursor != nullptr && cursor->GetFlashMode() != CMenuCursorCtrl::kFlashOk &&
                    !cursor->m_isPlayCsrAnimeLock)
                    cursor->PlayOkAnime(CMenuCursorCtrl::kFlashOk);
                PlayAnimationByIndex(c, 0, m_stateSet);
                t.state = LayerTrack::kPlayingIn;
                t.request = 0;
            } else {
                t.playOut = 0;
            }
            break;
        case LayerTrack::kPlayingIn:
            if (IsAnimationEnd(c, 0, m_stateSet)) {
                t.state = LayerTrack::kHeld;
                t.request = 0;
            }
            break;
        case LayerTrack::kHeld:
            if (t.playOut == 0) {
                t.request = 0;
                break;
            }
            PlayAnimationByIndex(c, 2, m_stateSet);
            t.state = LayerTrack::kPlayingOut;
            break;
        case LayerTrack::kPlayingOut:
            // The decide is told once its animation and the cursor's flash have both ended.
            if (!IsAnimationEnd(c, 2, m_stateSet) || (cursor != nullptr && IsCursorMoving())) break;
            t.playOut = 0;
            t.state = LayerTrack::kIdle;
            if (c == 3) NotifyLayerEvent(kMevDecideFocus);
            break;
        default: break;
    }
}

// Only marks the opening; PostStep carries it out. With restart the track begins again from idle
// whatever it was doing. Without it, a layer held open simply drops the request, and one playing
// its close opens after the close has ended.
void CMenuLayerObject::RequestOpen(uint8_t restart) {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[0];
    m_closedMark = 0;
    t.request = 1;
    if (restart != 0) {
        t.state = LayerTrack::kIdle;
        t.playOut = 0;
    }
    // The enable bit is cleared at once rather than at the step, and a close asked for earlier is
    // forgotten.
    if (m_immediate != 0) {
        SetDisabled(true, kBitNotOpened);
        t.playOut = 0;
    }
}

void CMenuLayerObject::RequestClose(uint8_t instant) {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[0];
    m_closedMark = 1;
    t.playOut = 1;
    if (instant != 0) {
        // Putting the track in held makes the next step start the close without waiting for the
        // opening to end. The model is enabled too, since a layer cut off this early may not have
        // been enabled yet.
        t.state = LayerTrack::kHeld;
        SetDisabled(true, kBitNotOpened);
    }
    // StepOpenTrack sends an immediate layer with a pending request back to idle, which would open
    // it again over this close.
    if (m_immediate != 0) t.request = 0;
}

// Track 1 runs backwards to its name: in means inactive, so activating asks for the way out. From
// idle there is nothing to leave, and a deactivation not yet started is withdrawn.
void CMenuLayerObject::RequestActivate() {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[1];
    t.request = 0;
    if (t.state == LayerTrack::kPlayingIn || t.state == LayerTrack::kHeld) t.playOut = 1;
}

void CMenuLayerObject::RequestDeactivate() {
    using menu_layer_object_detail::LayerTrack;
    LayerTrack& t = m_tracks[1];
    // Refused only when the layer already rests inactive. During a reactivation the request waits
    // and deactivates the layer again afterwards.
    if (t.playOut != 0 || t.state != LayerTrack::kHeld) t.request = 1;
}

// Takes back a close at any point of it. The close animation is set to its last frame and stopped,
// and the track returns to idle with its close mark cleared, so the layer can be opened like one
// that has finished closing.
void CMenuLayerObject::CancelClose() {
    if (m_keptOpen != 0) return;
    m_closedMark = 0;
    m_tracks[0].state = MENU_LAYER_TRACK::kIdle;
    m_tracks[0].playOut = 0;
    if (!IsAnimationEnd(0, 2, 0)) {
        SetAnimationEndFrame(0, 2, 0);
        StopAnimation(0, 0);
    }
}

// Puts the layer in the state an ended opening would leave: drawn, enabled, animation past its
// opening, track held. No open-end event is sent, so ResumeLayer sends it after this call.
void CMenuLayerObject::ShowNow() {
    if (!CanAnimate()) return;
    SetHidden(true, kBitNotOpened);
    SetDisabled(true, kBitNotOpened);
    SetAnimationEndFrame(0, 0, 0);
    PlayAnimationByIndex(0, 1, 0);
    m_tracks[0].state = MENU_LAYER_TRACK::kHeld;
}

void CMenuLayerObject::SetModelFlag40(bool on) {
    // The argument is inverted on the way to the object: true clears the time-independent flag and
    // false sets it.
    if (m_model != nullptr) m_model->SetFlag(kObjectTimeIndependent, !on);
}

// The counterpart of ShowNow. It tells nobody, so a caller that needs the close-end handling runs
// it itself, as SuspendLayer does. A layer without a ready model is left unchanged, which is why
// CloseAllLayersNow marks its layers for removal as well.
void CMenuLayerObject::ForceClose() {
    if (!CanAnimate()) return;
    if (!IsAnimationEnd(0, 2, 0)) StopAnimation(0, 0);
    SetHidden(false, kBitNotOpened);
    m_tracks[0].request = 0;
    m_tracks[0].playOut = 0;
    m_tracks[0].state = MENU_LAYER_TRACK::kIdle;
}

void CMenuLayerObject::FinishClose() {
    StopAnimation(0, 0);
    // The focus state animation must not stay in the middle of a motion: it is stopped, set to the
    // last frame of its close and stopped there.
    if (m_stateSet != 0 && !IsAnimationEndAll(2, m_stateSet)) {
        StopAnimation(2, m_stateSet);
        SetAnimationEndFrame(2, 2, m_stateSet);
        StopAnimation(2, m_stateSet);
    }
    SetHidden(false, kBitNotOpened);
    SetDisabled(false, kBitNotOpened);
}

void CMenuLayerObject::RequestDecide() {
    using menu_layer_object_detail::LayerTrack;
    // A decide needs a layer that is fully open with no close asked for, and no decide waiting or
    // playing. Without this a second press would queue another decide behind the first.
    const bool open = m_tracks[0].state == LayerTrack::kHeld && m_tracks[0].playOut == 0;
    if (!open || m_tracks[3].state != LayerTrack::kIdle || m_tracks[3].request != 0) return;
    // With neither a state animation nor a cursor there is nothing that could play. OnEnter
    // decides such a layer directly instead.
    if (m_stateSet == 0 && GetCursorCtrl() == nullptr) return;
    for (uint32_t c : {3u, 4u}) {
        m_tracks[c].request = 1;
        m_tracks[c].playOut = 1;
    }
}

// Each reason to hold a model back has its own bit, and the object flag is set only when no bit is
// left. A layer hidden both as not opened and because its screen is off stays hidden when only one
// of the two is lifted.
void CMenuLayerObject::ApplyBits(uint32_t bits, uint16_t flag) {
    if (m_model != nullptr) m_model->SetFlag(flag, bits == 0);
}

// Here, in SetHidden and in SetDisabled, on = true removes the reason and so lets the model
// update, draw or run; false adds it. SetHidden(true, bit) therefore shows the layer as far as
// that bit goes.
void CMenuLayerObject::SetUpdateStopped(bool on, uint32_t bit) {
    m_updateOffBits = on ? m_updateOffBits & ~bit : m_updateOffBits | bit;
    ApplyBits(m_updateOffBits, kObjectEnable2);
}

void CMenuLayerObject::SetHidden(bool on, uint32_t bit) {
    m_drawOffBits = on ? m_drawOffBits & ~bit : m_drawOffBits | bit;
    ApplyBits(m_drawOffBits, kObjectDisplay);
}

void CMenuLayerObject::SetDisabled(bool on, uint32_t bit) {
    m_disableBits = on ? m_disableBits & ~bit : m_disableBits | bit;
    ApplyBits(m_disableBits, kObjectEnabled);
}

namespace menu_layer_object_detail {
bool ModelFlagHolds(const CObject* model, uint16_t flag) {
    // Asks for more than the layer's own bits: an object above the model that is inactive also
    // makes the answer false.
    return model != nullptr && model->HasFlag(flag) && !model->HasFlag(kObjectPendingDelete) &&
           model->IsActiveInHierarchy();
}
}  // namespace menu_layer_object_detail

bool CMenuLayerObject::IsUpdating() const {
    return menu_layer_object_detail::ModelFlagHolds(m_model, kObjectEnable2);
}

bool CMenuLayerObject::IsDrawn() const {
    return menu_layer_object_detail::ModelFlagHolds(m_model, kObjectDisplay);
}

bool CMenuLayerObject::IsShown() const {
    return menu_layer_object_detail::ModelFlagHolds(m_model, kObjectEnabled);
}

// Takes a new focus group and count. A new group announces the control and the focus again, a new
// count only the focus, and the same pair changes nothing. The events themselves go out at the
// next PostStep.
void CMenuLayerObject::SetFocusRange(uint32_t groupHash, int16_t count) {
    bool changed = false;
    if (groupHash != m_focusGroup) {
        m_focusGroup = groupHash;
        m_preloadCtrlPending = 1;
        changed = true;
    }
    if (count != m_focusCount) {
        m_focusCount = count;
        changed = true;
    }
    if (changed) {
        m_preloadFocusPending = 1;
        // The state animation belonged to an item of the old range. Clearing the set lets the next
        // SetStateAnimation start its set without first closing the old one.
        m_stateSet = 0;
    }
    // The cursor must stay inside the range: with the cursor on 7 and a new count of 5 it goes to
    // 4. An empty range leaves it as it is.
    if (m_focusGroup != 0 && m_focusCount > 0 && static_cast<int32_t>(m_cursor) >= m_focusCount) {
        m_cursor = static_cast<uint32_t>(m_focusCount - 1);
        m_preloadFocusPending = 1;
    }
}

bool CMenuLayerObject::SetFocusPos(int32_t position, bool wrap) {
    if (m_focusGroup == 0 || m_focusCount < 1) return false;
    int32_t to = position;
    // Any step past an end goes to an end, not round by the excess. With 5 entries, position 5 and
    // position 7 both give 0 with wrap and 4 without; -1 gives 4 with wrap and 0 without.
    if (to >= m_focusCount) to = wrap ? 0 : m_focusCount - 1;
    else if (to < 0) to = wrap ? m_focusCount - 1 : 0;
    // False means the focus did not move, so callers send no move command. That includes wrapping
    // in a range of one entry.
    if (static_cast<uint32_t>(to) == m_cursor) return false;
    m_cursor = static_cast<uint32_t>(to);
    m_preloadFocusPending = 1;
    return true;
}

bool CMenuLayerObject::MoveFocusBy(int32_t delta, bool wrap) {
    const MENU_LAYER_TRACK& decide = m_tracks[3];
    // A decide that waits or plays belongs to the item under the cursor, so the focus may not
    // leave it until the decide has ended.
    if (decide.state != MENU_LAYER_TRACK::kIdle || decide.request != 0) return false;
    return SetFocusPos(static_cast<int32_t>(m_cursor) + delta, wrap);
}

void CMenuLayerObject::ResetFocus() {
    // A focus state animation still opening or idling is put on the end of its close.
    if (m_stateSet != 0 && GetMenuAnimation() != nullptr &&
        (!IsAnimationEnd(2, 0, m_stateSet) || !IsAnimationEnd(2, 1, m_stateSet))) {
        StopAnimation(2, m_stateSet);
        SetAnimationEndFrame(2, 2, m_stateSet);
    }
    m_cursor = 0;
    m_stateSet = 0;
}

void CMenuLayerObject::StartStateAnimation(uint32_t setHash) {
    // A close of the same set still running is finished first, so the open starts clean.
    if (!IsAnimationEnd(2, 2, setHash)) {
        SetAnimationEndFrame(2, 2, setHash);
        StopAnimation(2, setHash);
    }
    PlayAnimationByIndex(2, 0, setHash);
}

// Moves the focus state animation to another set: the old set plays its close while the new one
// opens. Set 0 is refused, as 0 stands for no state.
void CMenuLayerObject::SetStateAnimation(uint32_t setHash) {
    if (setHash == 0 || GetMenuAnimation() == nullptr) return;
    if (setHash != m_stateSet) {
        if (m_stateSet != 0) PlayAnimationByIndex(2, 2, m_stateSet);
        StartStateAnimation(setHash);
        m_stateSet = setHash;
    } else if (IsAnimationEnd(2, 0, setHash) && IsAnimationEnd(2, 1, setHash)) {
        StartStateAnimation(setHash);
    }
    // Sent even when the set did not change and nothing was restarted.
    NotifyLayerEvent(kMevChangeFocus);
}

bool CMenuLayerObject::CanAnimate() const {
    if (m_model == nullptr) return false;
    const gmdCObjModelComponent* component = FindModelComponent(m_model);
    const gmdCObjModel* model = GetObjectModel(m_model);
    return component != nullptr && component->IsSetupDone() && model != nullptr && !model->IsBusy();
}

const ResObjectEntry* CMenuLayerObject::FindSetting(uint32_t settingHash) const {
    return FindMenuModelSetting(m_model, settingHash);
}

bool CMenuLayerObject::HasModelSettings() const {
    const auto* resource = m_model != nullptr ? static_cast<const CResObject*>(m_model->m_pResObject) : nullptr;
    return resource != nullptr && resource->GetEntryCount() != 0;
}

uint32_t CMenuLayerObject::GetMenuId() const {
    return m_menu != nullptr ? m_menu->m_menuId : 0;
}

void CMenuLayerObject::NotifyLayerEvent(uint32_t eventId, uint32_t a) {
    // An argument of 0 is replaced by the layer's own name, so the receiver can find the layer
    // from the second and fourth values alone.
    if (m_menu != nullptr) m_menu->NotifyEvent(eventId, m_nameHash, a != 0 ? a : m_nameHash, m_instance);
}

// ---- The screen ----

CMenuObject::~CMenuObject() {
    // Slots without a model are released as well. The layers go before the menu data, which is
    // given up last.
    for (CMenuLayerObject& layer : m_layers) layer.Release();
    if (m_pMenuData != nullptr) m_pMenuData->DecRef();
    m_pMenuData = nullptr;
}

// Makes the object ready for the screen menuId, or for no screen with 0, whatever it held before.
// It ends in the waiting state, from which Update brings the new screen up.
void CMenuObject::Reset(uint32_t menuId) {
    if (m_menuId != 0) {
        // The old screen is ended and taken off the input list while m_menuId still names it.
        // After the change its registration could no longer be found from here.
        Term();
        IMenuController* controller = menu_object_detail::g_controller;
        if (CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr) {
            if (input->IsRegistered(m_menuId)) input->Unregister(m_menuId);
        }
    }
    SetMenuData(nullptr);
    m_eventCallback = nullptr;
    m_textCallback = nullptr;
    for (MENU_CTRL_ENTRY& entry : m_ctrlEntries) entry = MENU_CTRL_ENTRY{};
    for (uint32_t& group : m_groupStack) group = 0;
    m_groupStackCount = 0;
    m_ctrlEntryCount = 0;
    m_ctrlPriority = 0;
    m_ctrlOrder = 0;
    m_startGroup = 0;
    m_cmdInputReady = 0;
    m_focusInputReady = 0;
    m_inputHandled = 0;
    m_keepWhenEmpty = 0;
    m_holdOpen = 0;
    m_parked = 0;
    m_keepCtrlRegistration = 0;
    m_openStage = 0;
    m_enteredByDecide = 0;
    m_ended = 0;
    m_dataFailed = 0;
    m_menuId = menuId;
    // Counts openings, not releases, so a screen opened again under the same id can be told from
    // its earlier opening.
    if (menuId != 0) ++m_openSerial;
    m_screenState = kWaitingData;
    m_inputEnable = 1;
    m_inputLock = 0;
    m_suspended = 0;
    m_active = 1;
    m_visible = 1;
    m_category = 0;
    m_currentScreen = 0;
    for (CMenuLayerObject& layer : m_layers) {
        // Assigning a fresh object alone would lose the model pointer, so the slot is released
        // first.
        layer.Release();
        layer = CMenuLayerObject{};
    }
    m_groupLayerCount = 0;
    for (CMenuLayerGroup& group : m_groups) {
        group.Clear();
        group.m_shown = 0;
    }
    m_curGroup = nullptr;
}

const CMenuLayerObject* CMenuObject::FindLayerObject(uint32_t nameHash, uint32_t offset) const {
    if (nameHash == 0) return nullptr;
    for (uint32_t i = 0; i < kLayerCapacity; ++i) {
        if (m_layers[i].m_nameHash != nameHash) continue;
        // The offset counts layer objects from the first of the name on, in layer order.
        for (uint32_t k = i; k < kLayerCapacity; ++k) {
            if (!m_layers[k].IsInUse()) continue;
            // What is returned need not carry the name. With slots holding A, A, B, asking for A
            // with offset 2 gives B. FindLayerInstance is the search that matches the copy number.
            if (offset == 0) return &m_layers[k];
            --offset;
        }
        return nullptr;
    }
    return nullptr;
}

CMenuLayerObject* CMenuObject::FindLayerObject(uint32_t nameHash, uint32_t offset) {
    return const_cast<CMenuLayerObject*>(static_cast<const CMenuObject*>(this)->FindLayerObject(nameHash, offset));
}

// Ends the hold of a screen that was kept while empty. Update then returns it to running once no
// layer is loading, so the code that gives the screen something to show calls this.
void CMenuObject::WakeFromPark() {
    if (m_parked == 0) return;
    m_parked = 0;
    m_holdOpen = 0;
}

// Takes the first unused slot. The layer starts with its set-up pending and not open, as copy 0
// until the caller numbers it; the pending mark is what Update waits on before it activates the
// layer.
CMenuLayerObject* CMenuObject::AddLayerObject(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    WakeFromPark();
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) continue;
        layer.Release();
        layer = CMenuLayerObject{};
        layer.Init(this);
        layer.m_nameHash = nameHash;
        layer.m_setupPending = 1;
        return &layer;
    }
    // A page that silently misses a layer shows nothing of it: say which.
    ReportBadData({.source = "menu data", .record = "MENU_LAYER_INFO", .tag = nameHash},
                  "screen %08x has no room for another layer object (%u in use)", m_menuId, kLayerCapacity);
    return nullptr;
}

bool CMenuObject::SetLayerOpen(uint32_t nameHash, uint32_t offset, bool open) {
    CMenuLayerObject* layer = FindLayerObject(nameHash, offset);
    if (!open) {
        if (layer == nullptr) return false;
        // Removal rather than a played close: the next Update releases the layer.
        // CloseLayerOnEvent is the way that plays the close motion.
        layer->m_closing = 1;
        return true;
    }
    // A layer asked to open shows something again: a parked screen takes it up (it may be a
    // member its group made closed, so no new object wakes the screen).
    WakeFromPark();
    // A layer the menu data knows is made with all its copies.
    if (layer == nullptr && IsMenuDataLoaded() && m_pMenuData->FindLayerInfo(nameHash) != nullptr)
        return OpenLayerCopies(nameHash);
    if (layer == nullptr) layer = AddLayerObject(nameHash);
    if (layer == nullptr) return false;
    // Only marks the layer. Update activates it once its set-up is done, and a removal or an early
    // close asked for before is withdrawn.
    layer->m_open = 1;
    layer->m_closing = 0;
    layer->m_closeRequested = 0;
    return true;
}

bool CMenuObject::IsAnyLayerLoading() const {
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && layer.IsSetupPending()) return true;
    }
    return false;
}

void CMenuObject::SetCurrentGroup(const uint32_t* layerNames, uint32_t count) {
    m_groupLayerCount = 0;
    if (layerNames == nullptr) return;
    // Names past kGroupCapacity are left out, so IsGroupLoading does not wait for them.
    for (uint32_t i = 0; i < count && i < kGroupCapacity; ++i) m_groupLayers[m_groupLayerCount++] = layerNames[i];
}

bool CMenuObject::IsGroupLoading() const {
    for (uint32_t i = 0; i < m_groupLayerCount; ++i) {
        const CMenuLayerObject* layer = FindLayerObject(m_groupLayers[i], 0);
        // A member that was never made does not count as loading, so a missing layer cannot keep
        // the group waiting.
        if (layer != nullptr && layer->IsSetupPending()) return true;
    }
    return false;
}

// Forgets which groups were entered and puts the focus of each layer back to the top. The layers
// stay made and open; only their input and their place in a group are gone.
void CMenuObject::ResetLayerGroups() {
    ClearGroupStack();
    ResetGroups();
    m_groupLayerCount = 0;
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        m_ctrlEntries[i].takesInput = 0;
        m_ctrlEntries[i].enabled = 0;
    }
    for (CMenuLayerObject& layer : m_layers) layer.m_cursor = 0;
}

bool CMenuObject::IsBusy() const {
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && (layer.IsSetupPending() || layer.m_closing != 0)) return true;
    }
    return false;
}

void CMenuObject::OnSuspendMenu(uint8_t instant) {
    m_suspended = 1;
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) SuspendLayer(layer.m_nameHash, layer.m_instance, instant);
    }
}

void CMenuObject::OnResumeMenu(uint8_t instant) {
    m_suspended = 0;
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) ResumeLayer(layer.m_nameHash, layer.m_instance, instant);
    }
}

void CMenuObject::SuspendLayer(uint32_t layerHash, uint32_t instance, uint8_t instant) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    // A layer that is closed with no opening on its way is not marked, so a resume does not open
    // something the player had not seen before the suspension.
    if (layer == nullptr || (layer->IsClosed() && layer->m_tracks[0].request == 0)) return;
    // A layer that may not be suspended closes like the others but carries no mark, and
    // ResumeLayer then leaves it closed.
    if (layer->m_canSuspend != 0) layer->m_suspended = 1;
    if (instant != 0) {
        layer->ForceClose();
        // ForceClose sends no event, so the end of the close is handled here directly.
        OnCloseEndLayer(layerHash, instance);
    } else {
        NotifyCloseLayer(*layer);
    }
}

void CMenuObject::ResumeLayer(uint32_t layerHash, uint32_t instance, uint8_t instant) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || layer->m_suspended == 0) return;
    // The mark is taken off before the opening is told, so a second resume does not open the layer
    // twice.
    layer->m_suspended = 0;
    if (instant != 0) {
        layer->ShowNow();
        NotifyEvent(kMevOpenEndLayer, layerHash, layerHash, instance);
    } else {
        NotifyOpenLayer(*layer);
    }
}

void CMenuObject::NotifyOpenLayer(const CMenuLayerObject& layer) {
    NotifyEvent(kMevOpenLayer, layer.m_nameHash, layer.m_nameHash, layer.m_instance);
}

void CMenuObject::NotifyOpenLayerAll(uint32_t layerHash) {
    const MENU_LAYER_INFO* info = IsMenuDataLoaded() && layerHash != 0 ? m_pMenuData->FindLayerInfo(layerHash) : nullptr;
    if (info == nullptr) return;
    for (uint32_t i = 0; i < info->instanceCount; ++i) NotifyEvent(kMevOpenLayer, layerHash, layerHash, i);
}

void CMenuObject::NotifyCloseLayerAll(uint32_t layerHash) {
    const MENU_LAYER_INFO* info = IsMenuDataLoaded() && layerHash != 0 ? m_pMenuData->FindLayerInfo(layerHash) : nullptr;
    if (info == nullptr) return;
    for (uint32_t i = 0; i < info->instanceCount; ++i) NotifyEvent(kMevCloseLayer, layerHash, layerHash, i);
}

void CMenuObject::RequestOpenLayer(uint32_t layerHash, uint32_t instance, uint8_t restart) {
    if (CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) layer->RequestOpen(restart);
}

void CMenuObject::RequestCloseLayer(uint32_t layerHash, uint32_t instance, uint8_t instant) {
    if (CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) layer->RequestClose(instant);
}

void CMenuObject::NotifyCloseLayer(const CMenuLayerObject& layer) {
    NotifyEvent(kMevCloseLayer, layer.m_nameHash, layer.m_nameHash, layer.m_instance);
}

// Answers an open event according to how far the copy has come: one not yet activated is only
// marked, one open and staying open is left alone, and one closed or on its way out is opened
// again. A layer already marked for removal is not rescued.
void CMenuObject::OpenLayerOnEvent(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || layer->m_closing != 0) return;
    WakeFromPark();
    layer->m_closeRequested = 0;
    if (layer->m_activated == 0) {
        // Opened by the screen's next step, which tells it.
        layer->m_open = 1;
        return;
    }
    if (!layer->IsClosed() && layer->m_tracks[0].playOut == 0) return;
    layer->m_open = 1;
    // The request is set before the components and the screen are told, so they find the layer
    // already opening.
    RequestOpenLayer(layerHash, instance, 0);
    menu_layer_object_detail::SendLayerModelEvent(*layer, m_menuId, menu_layer_object_detail::kOpenStartEvent);
    OnOpenLayer(layerHash, instance);
    // A control layer takes input again each time it opens (its close, or the screen, may have
    // handed the input elsewhere), as at its first open.
    EnableOpenedLayerControl(*layer);
}

void CMenuObject::CloseLayerOnEvent(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr) return;
    if (layer->m_activated == 0) {
        // Opened and closed before its set-up ended (a window replaced in the frame it was
        // opened): dropping the close would leave it open and drawn for good.
        if (layer->m_open != 0 && layer->m_closing == 0) layer->m_closeRequested = 1;
        return;
    }
    // A layer already closed gets no second close, and its listeners no second close event.
    if (layer->IsClosed()) return;
    StartLayerClose(*layer);
}

// Starts the played close of an activated layer. RequestClose sets the close mark, and by it
// Update later knows, when it removes the layer, that the components and the screen have been
// told.
void CMenuObject::StartLayerClose(CMenuLayerObject& layer) {
    const uint32_t layerHash = layer.m_nameHash;
    const uint32_t instance = layer.m_instance;
    layer.RequestClose(0);
    menu_layer_object_detail::SendLayerModelEvent(layer, m_menuId, menu_layer_object_detail::kCloseStartEvent);
    // A control layer lets go of the input as its close starts: while it plays out, the keys go
    // to the layers that stay (or to none), not to a page that is leaving.
    if (instance == 0 && FindCtrlEntry(layerHash) != nullptr) SetCtrlLayerEnable(layerHash, false);
    OnCloseLayer(layerHash, instance);
}

void CMenuObject::SetActive(bool active) {
    m_active = active ? 1 : 0;
    for (CMenuLayerObject& layer : m_layers) {
        layer.m_updateEnable = m_active;
        // The screen's switch has a bit of its own, so turning the screen on again does not run a
        // layer that something else has stopped. SetVisible keeps the same rule for drawing.
        if (layer.IsInUse()) layer.SetUpdateStopped(active, CMenuLayerObject::kBitScreenOff);
    }
}

void CMenuObject::SetVisible(bool visible) {
    m_visible = visible ? 1 : 0;
    for (CMenuLayerObject& layer : m_layers) {
        layer.m_visible = m_visible;
        if (layer.IsInUse()) layer.SetHidden(visible, CMenuLayerObject::kBitScreenOff);
    }
}

void CMenuObject::SetDrawPriority(uint8_t priority) {
    for (CMenuLayerObject& layer : m_layers) {
        // Only stored here. Each layer takes it up in ApplyDrawType when it differs from the value
        // applied last.
        if (layer.IsInUse()) layer.m_drawPriority = priority;
    }
}

// SetDrawType and ResetDrawType each withdraw the other's pending request, so the last one called
// before the layers apply it is the one that counts.
void CMenuObject::SetDrawType(int32_t drawType) {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        layer.m_pendingDrawType = drawType;
        layer.m_resetDrawType = 0;
    }
}

void CMenuObject::ResetDrawType() {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        layer.m_pendingDrawType = 0;
        layer.m_resetDrawType = 1;
    }
}

void CMenuObject::SetAllLayersHidden(uint8_t bits, bool hidden) {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        // Here the argument has its plain sense: true adds the bits. With 1 already set, hiding
        // with 2 gives 3 and showing with 2 returns to 1, so the other reason stays.
        layer.m_hideBits = static_cast<uint8_t>(hidden ? layer.m_hideBits | bits : layer.m_hideBits & ~bits);
    }
}

// The screen's frame step. A new screen waits for its menu data, then for OnInit, then for its
// layers, and runs from the update after the last layer is ready. After the state work come the
// removal, set-up and activation of each layer, then the test for an empty screen, and the input
// last.
void CMenuObject::Update() {
    // A lock set by a script holds the input back for the frames up to this step.
    m_inputLock = 0;
    if (m_screenState == kWaitingData) {
        // A screen that was given no menu data has nothing to wait for and passes on in this same
        // update.
        if (m_pMenuData != nullptr && !m_pMenuData->IsLoaded()) {
            // A setting file that could not be read leaves the screen without menu data.
            if (!m_pMenuData->IsLoadDone()) return;
            SetMenuData(nullptr);
            // The screen then goes on as one without data: NotifyEvent sends nothing for it, and
            // only layers added by code can appear.
            m_dataFailed = 1;
        }
        if (m_pMenuData != nullptr) InitFromMenuData();
        m_screenState = kInitialising;
    }
    if (m_screenState == kInitialising) {
        // OnInit is asked again at each update until it answers true, and the layers are not
        // touched while it waits.
        if (!OnInit()) return;
        m_screenState = kSettingUpLayers;
        if (IsMenuDataLoaded()) NotifyEvent(kMevSetupMenu, 0, 0, 0);
    }
    if (m_screenState == kRunning) {
        Step();
        StepStagedOpening();
    } else if (m_parked != 0) {
        Step();
    }
    bool removed = false;
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        // A layer closing with its screen leaves once its close motion has played (or once it
        // closed some other way, or after 254 steps whatever its tracks do, so the screen always
        // ends); one asked to open again meanwhile stays.
        if (layer.m_closeWithScreen != 0) {
            // OnCloseMenu sets the counter to 1, so it reaches 255 at the 254th step. A close
            // taken back in the meantime clears playOut, and the layer then drops the mark and
            // stays.
            if (layer.IsClosed() || ++layer.m_closeWithScreen == 0xFF ||
                (layer.m_tracks[0].state == MENU_LAYER_TRACK::kPlayingOut && layer.IsAnimationEnd(0, 2, 0)))
                layer.m_closing = 1;
            else if (layer.m_tracks[0].playOut == 0)
                layer.m_closeWithScreen = 0;
        }
        if (layer.m_closing != 0) {
            removed = true;
            // The name, the copy number and the activation are kept apart because the slot is
            // cleared below, while the control entry and the close-end call still need them.
            const uint32_t name = layer.m_nameHash;
            const uint16_t instance = layer.m_instance;
            const bool opened = layer.m_activated != 0;
            // A layer whose close already started (closed and kept by a group change) was told.
            if (opened && layer.m_closedMark == 0) {
                menu_layer_object_detail::SendLayerModelEvent(layer, m_menuId, menu_layer_object_detail::kCloseStartEvent);
                OnCloseLayer(name, instance);
            }
            layer.Release();
            layer = CMenuLayerObject{};
            // The slot is already empty at this point, so the input goes to the layers that
            // remain. The close-end call comes last, when the layer can no longer be found.
            if (instance == 0 && FindCtrlEntry(name) != nullptr) SetCtrlLayerEnable(name, false);
            if (opened) OnCloseEndLayer(name, instance);
            continue;
        }
        // A layer with a model is set up once its model is; one without at the step after the
        // one that asked for it.
        if (layer.m_setupPending != 0 && layer.m_loading != 0) layer.SetupCheck();
        // The two kinds of layer wait differently. With a model the set-up mark follows m_loading.
        // Without one the age is 0 at the first step and the mark stays; at the second it is
        // cleared.
        if (layer.m_setupPending != 0 && layer.m_model != nullptr) layer.m_setupPending = layer.m_loading;
        else if (layer.m_setupPending != 0 && layer.m_setupAge++ != 0) layer.m_setupPending = 0;
        if (layer.m_setupPending == 0 && layer.m_open != 0 && layer.m_activated == 0) {
            ActivateLayer(layer);
            // A close that came before the activation: the opening just asked for is cut short.
            if (layer.m_closeRequested != 0) {
                // The activation must come first even for a layer that closes at once: its open
                // and close events then arrive in pairs and its tracks run to their end.
                layer.m_closeRequested = 0;
                StartLayerClose(layer);
            }
        }
    }
    // Tested after the layer loop, so a layer that became ready in this update is counted. Step
    // then runs for the first time in the next one.
    if (m_screenState == kSettingUpLayers && m_holdOpen == 0 && !IsAnyLayerLoading()) m_screenState = kRunning;
    // A screen of menu data whose last shown layer left ends (the owner removes it); the members
    // made with their group that were never asked to open go with it.
    bool anyShown = false;
    for (const CMenuLayerObject& layer : m_layers) anyShown = anyShown || layer.IsLive();
    // Both endings need a layer that left in this update. A screen that has not shown anything yet
    // is therefore neither ended nor parked for being empty.
    if (removed && !anyShown && m_keepWhenEmpty == 0 && m_ended == 0 && IsMenuDataLoaded()) {
        m_ended = 1;
        NotifyEvent(kMevEndMenu, 0, 0, 0);
    } else if (removed && !anyShown && m_keepWhenEmpty != 0 && m_screenState == kRunning) {
        // A kept screen left empty holds, taking no input, until it shows something again.
        m_screenState = kSettingUpLayers;
        m_holdOpen = 1;
        m_parked = 1;
        m_cmdInputReady = 0;
        m_focusInputReady = 0;
    }
    if (m_screenState == kRunning) UpdateInputReadiness();
    // Runs in each state, since a screen that has just stopped running must also leave the input
    // list.
    UpdateRegistration();
}

void CMenuObject::PostStep() {
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) layer.PostStep();
    }
}

void CMenuObject::SetMenuData(CResMenuData* data) {
    if (data == m_pMenuData) return;
    // The new data is taken hold of before the old is let go. Setting the same data again returns
    // above and leaves its count unchanged.
    if (data != nullptr) data->AddRef();
    if (m_pMenuData != nullptr) m_pMenuData->DecRef();
    m_pMenuData = data;
}

bool CMenuObject::IsMenuDataLoaded() const {
    return m_pMenuData != nullptr && m_pMenuData->IsLoaded();
}

uint32_t CMenuObject::GetLayerInstanceCount(uint32_t layerHash) const {
    const MENU_LAYER_INFO* info = IsMenuDataLoaded() ? m_pMenuData->FindLayerInfo(layerHash) : nullptr;
    // At least 1, also for a layer the data does not know or before the data has come, so loops
    // over the copies reach the first one.
    return info != nullptr && info->instanceCount > 1 ? info->instanceCount : 1;
}

const CMenuLayerObject* CMenuObject::FindLayerInstance(uint32_t nameHash, uint32_t instance) const {
    if (nameHash == 0) return nullptr;
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.m_nameHash == nameHash && layer.m_instance == instance) return &layer;
    }
    return nullptr;
}

CMenuLayerObject* CMenuObject::FindLayerInstance(uint32_t nameHash, uint32_t instance) {
    return const_cast<CMenuLayerObject*>(static_cast<const CMenuObject*>(this)->FindLayerInstance(nameHash, instance));
}

void CMenuObject::InitFromMenuData() {
    m_ctrlEntryCount = 0;
    const uint32_t groups = m_pMenuData->GetFocusGroupCount();
    for (uint32_t i = 0; i < groups && m_ctrlEntryCount < kCtrlEntryCapacity; ++i) {
        const MENU_FOCUS_GROUP* group = m_pMenuData->GetFocusGroup(static_cast<int32_t>(i));
        // The entries start with their input off. A layer turns its own on when it opens as a
        // control member of a group.
        m_ctrlEntries[m_ctrlEntryCount++] = {group, group->nameHash, 0, 0};
    }
    // Layers opened before the data arrived become what the data says: all their copies, with
    // their focus tables.
    uint32_t opened[kLayerCapacity];
    // The names are gathered first because OpenLayerCopies adds layers to the table being walked.
    // A name that is listed twice does no harm, as its copies are then found instead of made.
    uint32_t openedCount = 0;
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && layer.m_open != 0 && m_pMenuData->FindLayerInfo(layer.m_nameHash) != nullptr)
            opened[openedCount++] = layer.m_nameHash;
    }
    for (uint32_t i = 0; i < openedCount; ++i) OpenLayerCopies(opened[i]);
}

// Makes the copies that are missing and brings those already there up to the data. With a count of
// 3 and copy 0 present, copies 1 and 2 are added. True when at least one copy exists afterwards;
// none is opened here.
bool CMenuObject::CreateLayerCopies(uint32_t layerHash, const MENU_CREATE_OPTIONS* options) {
    const uint32_t copies = GetLayerInstanceCount(layerHash);
    const MENU_FOCUS_GROUP* focus = IsMenuDataLoaded() ? m_pMenuData->FindFocusGroup(layerHash) : nullptr;
    bool made = false;
    for (uint32_t i = 0; i < copies; ++i) {
        CMenuLayerObject* layer = FindLayerInstance(layerHash, i);
        if (layer == nullptr) layer = AddLayerObject(layerHash);
        if (layer == nullptr) break;  // a full layer table leaves the further copies out
        // The number must be set before the model is loaded, since LoadLayerModel puts it into the
        // object's name.
        layer->m_instance = static_cast<uint16_t>(i);
        // A focus group is found under the layer's own name, so the hash stored here is the
        // layer's, and 0 marks a layer without focus entries.
        layer->m_focusGroup = focus != nullptr ? layerHash : 0;
        layer->m_focusCount = focus != nullptr ? static_cast<int16_t>(focus->entryCount) : 0;
        if (options != nullptr && options->common != 0) layer->m_common = 1;
        LoadLayerModel(*layer, options);
        made = true;
    }
    return made;
}

bool CMenuObject::CreateLayer(uint32_t layerHash, const MENU_CREATE_OPTIONS* options) {
    // A layer made already (its group made it) is there to use.
    if (layerHash != 0 && FindLayerInstance(layerHash, 0) != nullptr) return true;
    if (layerHash == 0) return false;
    if (!IsMenuDataLoaded() || m_pMenuData->FindLayerInfo(layerHash) == nullptr) return false;
    return CreateLayerCopies(layerHash, options);
}

// Copies a path and puts each tag's text in place of the tag. With the tag lang given as en,
// ui/<lang>/top becomes ui/en/top; a tag not in the list is removed and leaves ui//top. Without
// any tags given, the brackets are copied as they stand, as is an opening bracket that has no
// closing one.
bool ReplaceMenuPathTags(const char* path, const MENU_CREATE_OPTIONS* options, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (path == nullptr) return true;
    const bool tagged = options != nullptr && options->tags != nullptr && options->tagCount != 0;
    uint32_t length = 0;
    bool fits = true;
    auto put = [&](const char* text, uint32_t count) {
        for (uint32_t i = 0; i < count && text[i] != '\0'; ++i) {
            // One place is kept for the closing zero. A capacity of 4 and the text abcdef give abc
            // and a false result, and the output is still a proper string.
            if (length + 1 >= capacity) {
                fits = false;
                return;
            }
            out[length++] = text[i];
        }
    };
    for (const char* p = path; *p != '\0';) {
        const char* close = tagged && *p == '<' ? std::strchr(p + 1, '>') : nullptr;
        if (close == nullptr) {
            put(p, 1);
            ++p;
            continue;
        }
        const uint32_t hash = static_cast<uint32_t>(HashName(std::string_view(p + 1, static_cast<size_t>(close - p - 1))));
        for (uint32_t i = 0; i < options->tagCount; ++i) {
            const MENU_PATH_TAG& tag = options->tags[i];
            if (tag.tagHash == hash && tag.text != nullptr) {
                put(tag.text, 0xFFFFFFFFu);
                break;
            }
        }
        p = close + 1;
    }
    out[length] = '\0';
    return fits;
}

bool CMenuObject::OpenLayerCopies(uint32_t layerHash) {
    if (!CreateLayerCopies(layerHash)) return false;
    for (CMenuLayerObject& layer : m_layers) {
        // Every copy is marked, including those made earlier, and one waiting for removal is kept.
        if (layer.m_nameHash != layerHash) continue;
        layer.m_open = 1;
        layer.m_closing = 0;
    }
    return true;
}

// The base of a layer in the current group or in "common", or null.
namespace menu_object_detail {
const MENU_LAYER_GROUP_BASE* FindGroupBase(const CResMenuData& data, const MENU_LAYER_GROUP* group, uint32_t layer) {
    if (group == nullptr) return nullptr;
    for (uint32_t i = 0; i < group->baseCount; ++i) {
        const MENU_LAYER_GROUP_BASE* base = data.GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
        if (base != nullptr && base->layerHash == layer) return base;
    }
    return nullptr;
}
}  // namespace menu_object_detail

void CMenuObject::LoadLayerModel(CMenuLayerObject& layer, const MENU_CREATE_OPTIONS* options) {
    // A layer that has its model keeps it, so creating the copies of a layer again does not load
    // anything twice.
    if (layer.m_model != nullptr || !IsMenuDataLoaded()) return;
    const MENU_LAYER_INFO* info = m_pMenuData->FindLayerInfo(layer.m_nameHash);
    if (info == nullptr) return;
    // Every copy of every screen gets its own object name: the layer's name (with the options'
    // suffix), the copy's number (after the first) and the menu id. A name past the bound is cut
    // and reported.
    char base[256];
    const char* object = info->objectName != nullptr ? info->objectName : "";
    if (options != nullptr && options->suffix != 0) std::snprintf(base, sizeof base, "%s_%08x", object, options->suffix);
    else std::snprintf(base, sizeof base, "%s", object);
    char name[256];
    // For an object named list on the screen 1234abcd, the first copy is list_1234abcd and copy 2
    // is list_2_1234abcd.
    const int length = layer.m_instance == 0
                           ? std::snprintf(name, sizeof name, "%s_%08x", base, m_menuId)
                           : std::snprintf(name, sizeof name, "%s_%u_%08x", base, layer.m_instance, m_menuId);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
        ReportBadData({.source = "menu data", .record = "MENU_LAYER_INFO", .tag = layer.m_nameHash},
                      "layer object name of %d characters cut to %zu", length, sizeof name - 1);
    }
    char path[256];
    if (!ReplaceMenuPathTags(info->resourcePath, options, path, sizeof path)) {
        ReportBadData({.source = "menu data", .record = "MENU_LAYER_INFO", .tag = layer.m_nameHash},
                      "layer model path with its tags replaced cut to %zu characters", sizeof path - 1);
    }
    // The result is not needed: a layer whose file is not there has neither a model nor the
    // loading mark, and Update sets it up as a layer without a model.
    layer.Load(m_layerHeapId, m_layerModelHeapId, m_layerModelHeapId, name, path);
}

// The first opening of a layer whose set-up has ended, run once per slot by Update. Later openings
// go through OpenLayerOnEvent, which is why m_activated is set before anything is told: a listener
// that opens or closes the layer again must find it active.
void CMenuObject::ActivateLayer(CMenuLayerObject& layer) {
    layer.m_activated = 1;
    menu_layer_object_detail::SendLayerModelEvent(layer, m_menuId, menu_layer_object_detail::kOpenStartEvent);
    OnOpenLayer(layer.m_nameHash, layer.m_instance);
    if (layer.m_model != nullptr) {
        // Its tracks open it; their end is told by the layer's own step.
        layer.RequestOpen(0);
    } else {
        // Nothing to animate: the layer is open at once.
        layer.SetDisabled(true, CMenuLayerObject::kBitNotOpened);
        layer.SetHidden(true, CMenuLayerObject::kBitNotOpened);
        // The open track starts out held, so a later close goes through the same states as for a
        // layer with a model.
        layer.m_tracks[0].state = MENU_LAYER_TRACK::kHeld;
    }
    if (!IsMenuDataLoaded()) return;
    // A layer with a model told its set-up itself.
    if (layer.m_model == nullptr) NotifyEvent(kMevSetupLayer, layer.m_nameHash, layer.m_nameHash, layer.m_instance);
    // For a layer without a model, only the first copy goes on to the control and the open-end
    // event.
    if (layer.m_instance != 0) return;
    EnableOpenedLayerControl(layer);
    if (layer.m_model == nullptr) NotifyEvent(kMevOpenEndLayer, layer.m_nameHash, layer.m_nameHash, layer.m_instance);
}

void CMenuObject::EnableOpenedLayerControl(const CMenuLayerObject& layer) {
    if (!IsMenuDataLoaded() || layer.m_instance != 0) return;
    // The current group's entry decides before the one in common, so a group can list a common
    // layer with its own control setting.
    const MENU_LAYER_GROUP_BASE* base =
        menu_object_detail::FindGroupBase(*m_pMenuData, GetCurrentGroupEntry(), layer.m_nameHash);
    if (base == nullptr) base = menu_object_detail::FindGroupBase(*m_pMenuData, m_pMenuData->GetCommonGroup(), layer.m_nameHash);
    if (base != nullptr && base->control) SetCtrlLayerEnable(layer.m_nameHash, true);
}

const MENU_LAYER_GROUP* CMenuObject::GetCurrentGroupEntry() const {
    return IsMenuDataLoaded() ? m_pMenuData->FindLayerGroup(GetTopGroup()) : nullptr;
}

// Makes a group the current one and opens its members, together with those of common. False for a
// group the data does not have or a full stack. Layers of the group before are not closed here;
// ChangeLayerGroup does that before it calls this.
bool CMenuObject::OpenGroup(uint32_t groupHash) {
    const MENU_LAYER_GROUP* group = IsMenuDataLoaded() ? m_pMenuData->FindLayerGroup(groupHash) : nullptr;
    if (group == nullptr) return false;
    WakeFromPark();
    PrepareGroup(groupHash);
    // Re-opening the current group keeps the stack as it is; a full stack refuses the group.
    if (GetTopGroup() != groupHash && !PushGroup(groupHash)) return false;
    m_curGroup = AddGroupObject(groupHash, group);
    if (m_curGroup != nullptr) m_curGroup->m_shown = 1;
    m_groupLayerCount = 0;
    for (uint32_t i = 0; i < group->baseCount && m_groupLayerCount < kGroupCapacity; ++i) {
        const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
        if (base != nullptr) m_groupLayers[m_groupLayerCount++] = base->layerHash;
    }
    for (const MENU_LAYER_GROUP* opened : {m_pMenuData->GetCommonGroup(), group}) {
        if (opened == nullptr) continue;
        for (uint32_t i = 0; i < opened->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base =
                m_pMenuData->GetLayerGroupBase(opened->firstBase + static_cast<int32_t>(i));
            if (base == nullptr || !base->autoOpen) continue;
            // A member with an opening stage is made now and opens in its stage's turn; a held
            // screen makes every member and opens none.
            if (base->openOrder > 0 || m_holdOpen != 0) {
                CreateLayerCopies(base->layerHash);
                continue;
            }
            OpenLayerCopies(base->layerHash);
        }
    }
    // The members of "common" are marked as the group's own (they stay through group changes).
    if (const MENU_LAYER_GROUP* common = m_pMenuData->GetCommonGroup()) {
        for (uint32_t i = 0; i < common->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(common->firstBase + static_cast<int32_t>(i));
            for (CMenuLayerObject& layer : m_layers) {
                if (base != nullptr && layer.IsInUse() && layer.m_nameHash == base->layerHash) layer.m_common = 1;
            }
        }
    }
    // Members of order 0 are open or on their way by now. This picks the lowest order above 0, or
    // 0 when there are no stages.
    m_openStage = NextOpenStage(0);
    // A control layer of the group that was already running when the group came (a screen's
    // first layer, asked for before its data was read, whose model was ready at once) found no
    // group to take its control from: it takes it now, as it would have had it opened with it.
    for (uint32_t i = 0; i < group->baseCount; ++i) {
        const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
        const CMenuLayerObject* layer = base != nullptr && base->control ? FindLayerInstance(base->layerHash, 0) : nullptr;
        if (layer != nullptr && layer->m_activated != 0 && layer->m_closing == 0 && !IsCtrlTakingInput(base->layerHash))
            SetCtrlLayerEnable(base->layerHash, true);
    }
    return true;
}

void CMenuObject::OnSetupMenu() {
    OpenInitialGroup();
}

void CMenuObject::OpenInitialGroup() {
    if (!IsMenuDataLoaded()) return;
    // A start group chosen for this screen goes first. When it cannot be opened, the data's own
    // start group is taken.
    if (m_startGroup != 0 && OpenGroup(m_startGroup)) return;
    if (const MENU_LAYER_GROUP* start = m_pMenuData->GetStartGroup()) OpenGroup(start->nameHash);
}

// Brings the current group back to being shown without touching the stack: members that closed are
// opened again, those still open stay as they are, and the opening stages start over.
void CMenuObject::OnOpenMenu() {
    if (!IsMenuDataLoaded()) return;
    if (GetTopGroup() == 0) {
        OpenInitialGroup();
        return;
    }
    for (const MENU_LAYER_GROUP* group : {m_pMenuData->GetCommonGroup(), GetCurrentGroupEntry()}) {
        if (group == nullptr) continue;
        for (uint32_t i = 0; i < group->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
            if (base != nullptr && base->autoOpen && base->openOrder <= 0) OpenMemberCopies(base->layerHash);
        }
    }
    m_openStage = NextOpenStage(0);
}

// Opens each copy by the state it is in. A layer without a first copy is made anew, one still
// setting up is only marked, a closed one is opened again, and one open or marked for removal is
// left alone.
void CMenuObject::OpenMemberCopies(uint32_t layerHash) {
    if (FindLayerInstance(layerHash, 0) == nullptr) {
        OpenLayerCopies(layerHash);
        return;
    }
    for (uint32_t copy = 0; copy < GetLayerInstanceCount(layerHash); ++copy) {
        CMenuLayerObject* layer = FindLayerInstance(layerHash, copy);
        if (layer == nullptr || layer->m_closing != 0) continue;
        if (layer->m_activated == 0) {
            layer->m_open = 1;  // activated by the step once set up
            layer->m_closeRequested = 0;
        } else if (layer->IsClosed()) {
            OpenLayerOnEvent(layerHash, copy);
        }
    }
}

// The lowest opening order above after, over the common and the current group. With orders 0, 2, 5
// and 2, after 0 comes 2, after 2 comes 5, and after 5 the answer is 0, which ends the staged
// opening.
int32_t CMenuObject::NextOpenStage(int32_t after) const {
    if (!IsMenuDataLoaded() || GetTopGroup() == 0) return 0;
    int32_t next = 0;
    for (const MENU_LAYER_GROUP* group : {m_pMenuData->GetCommonGroup(), GetCurrentGroupEntry()}) {
        if (group == nullptr) continue;
        for (uint32_t i = 0; i < group->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
            if (base == nullptr || !base->autoOpen || base->openOrder <= after) continue;
            if (next == 0 || base->openOrder < next) next = base->openOrder;
        }
    }
    return next;
}

// Opens at most one stage per update. What it waits for is the set-up of this stage's layers, not
// the end of the opening motion of the stage before, so stages can overlap on the screen.
void CMenuObject::StepStagedOpening() {
    if (m_openStage == 0) return;
    if (!IsMenuDataLoaded() || GetTopGroup() == 0) {
        m_openStage = 0;
        return;
    }
    const int32_t stage = m_openStage;
    const MENU_LAYER_GROUP* groups[2] = {m_pMenuData->GetCommonGroup(), GetCurrentGroupEntry()};
    // The stage waits until every copy of its members is set up (a suspended copy is not waited
    // for; a held one holds the stage).
    for (const MENU_LAYER_GROUP* group : groups) {
        for (uint32_t i = 0; group != nullptr && i < group->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
            if (base == nullptr || !base->autoOpen || base->openOrder != stage) continue;
            for (uint32_t copy = 0; copy < GetLayerInstanceCount(base->layerHash); ++copy) {
                const CMenuLayerObject* layer = FindLayerInstance(base->layerHash, copy);
                if (layer == nullptr || layer->m_suspended != 0) continue;
                if (layer->IsSetupPending() || layer->m_hold != 0) return;
            }
        }
    }
    // A second pass is needed because the first may return halfway: a stage opens as a whole or
    // not at all.
    for (const MENU_LAYER_GROUP* group : groups) {
        for (uint32_t i = 0; group != nullptr && i < group->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
            if (base != nullptr && base->autoOpen && base->openOrder == stage) OpenMemberCopies(base->layerHash);
        }
    }
    m_openStage = NextOpenStage(stage);
}

void CMenuObject::Reopen() {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_closing == 0 || layer.m_keptOpen != 0) continue;
        layer.m_closing = 0;
        layer.CancelClose();
    }
    // The members are opened by the event rather than here. A screen without an owner answers it
    // at once with OnOpenMenu; otherwise the owner's callback receives it.
    NotifyEvent(kMevOpenMenu, 0, 0, 0);
}

void CMenuObject::RegisterControl() {
    IMenuController* controller = menu_object_detail::g_controller;
    CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    if (input == nullptr || m_menuId == 0 || m_ctrlPriority == 0 || input->IsRegistered(m_menuId)) return;
    input->Register(m_menuId, m_ctrlPriority, m_ctrlOrder);
    // Registered ahead of running, the screen would be taken off again by UpdateRegistration. This
    // mark prevents that, and UpdateInputReadiness clears it once the screen runs.
    m_keepCtrlRegistration = 1;
}

void CMenuObject::OnCloseMenu() {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        // A shown layer whose layout has a close motion plays it before it leaves (the screen
        // stays while one plays); the others leave at the next step.
        if (layer.m_activated != 0 && layer.m_closing == 0 && !layer.IsClosed() && layer.HasCloseMotion()) {
            CloseLayerOnEvent(layer.m_nameHash, layer.m_instance);
            // Also the first count of the step limit in Update, so it has to be 1 and not just any
            // mark.
            layer.m_closeWithScreen = 1;
            continue;
        }
        layer.m_closing = 1;
    }
    ClearGroupStack();
}

void CMenuObject::CloseAllLayersNow() {
    for (CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        layer.ForceClose();
        // Needed besides ForceClose, which does nothing to a layer without a ready model. Update
        // removes the layer at its next step in either case.
        layer.m_closing = 1;
    }
}

const MENU_CTRL_ENTRY* CMenuObject::FindCtrlEntry(uint32_t nameHash) const {
    if (nameHash == 0) return nullptr;
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        if (m_ctrlEntries[i].nameHash == nameHash) return &m_ctrlEntries[i];
    }
    return nullptr;
}

bool CMenuObject::IsCtrlTakingInput(uint32_t nameHash) const {
    const MENU_CTRL_ENTRY* entry = FindCtrlEntry(nameHash);
    return entry != nullptr && entry->takesInput != 0;
}

void CMenuObject::SetCtrlLayerEnable(uint32_t nameHash, bool on) {
    auto* entry = const_cast<MENU_CTRL_ENTRY*>(FindCtrlEntry(nameHash));
    if (entry == nullptr) return;
    // Both marks are written, then UpdateCtrlLayers works out again who really takes input.
    // Turning a layer on does not give it the input while another with a higher priority is on.
    entry->takesInput = entry->enabled = on ? 1 : 0;
    UpdateCtrlLayers();
}

// Of the entries turned on, only those with the highest priority take input. With priorities 3, 5
// and 5 on, the two with 5 take it; when both are turned off, the 3 gets it back, because its
// enabled mark was never cleared.
void CMenuObject::UpdateCtrlLayers() {
    uint16_t top = 0;
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        const MENU_CTRL_ENTRY& entry = m_ctrlEntries[i];
        if (entry.enabled != 0 && entry.group != nullptr && entry.group->ctrlPriority > top) top = entry.group->ctrlPriority;
    }
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        MENU_CTRL_ENTRY& entry = m_ctrlEntries[i];
        if (entry.enabled == 0) continue;
        const uint16_t priority = entry.group != nullptr ? entry.group->ctrlPriority : 0;
        entry.takesInput = priority >= top ? 1 : 0;
    }
}

bool CMenuObject::MoveFocusInc(uint32_t layerHash, bool wrap) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
    // A decide in progress holds the focus; the move's "MEV_SYS_PRELOAD_FOCUS" follows at the
    // layer's step.
    if (layer == nullptr || !layer->MoveFocusBy(1, wrap)) return false;
    ChangeFocus(layerHash);
    // The layer is looked up again after ChangeFocus, and CallCommandCallback ignores a null one.
    CallCommandCallback(FindLayerInstance(layerHash, 0), "CMD_FCS_NEXT"_h);
    return true;
}

bool CMenuObject::MoveFocusDec(uint32_t layerHash, bool wrap) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
    if (layer == nullptr || !layer->MoveFocusBy(-1, wrap)) return false;
    ChangeFocus(layerHash);
    CallCommandCallback(FindLayerInstance(layerHash, 0), "CMD_FCS_BACK"_h);
    return true;
}

void CMenuObject::OnEnter(uint32_t layerHash) {
    const CMenuLayerObject* first = FindLayerInstance(layerHash, 0);
    if (first == nullptr) return;
    // In a layer of several copies each copy stands for one item, and the first copy's cursor says
    // which. With 5 copies and the cursor on 3, copy 3 plays and reports the decide. A single
    // layer decides on itself.
    const uint32_t n = GetLayerInstanceCount(layerHash) > 1 ? first->m_cursor : 0;
    CMenuLayerObject* layer = FindLayerInstance(layerHash, n);
    if (layer == nullptr) return;
    if (n != 0 && layer->m_focusGroup != 0 && layer->m_focusCount > 0) layer->SetFocusPos(static_cast<int32_t>(n), true);
    if (layer->IsFullyOpen()) {
        if (layer->m_stateSet != 0 || layer->GetCursorCtrl() != nullptr) {
            // The decide animation plays; its end decides the item (OnDecideFocus).
            layer->RequestDecide();
        } else {
            // A layer with nothing to play a decide on is decided at once.
            NotifyEvent(kMevDecideFocus, layerHash, layerHash, n);
        }
    }
    // Sent on each press, also when the layer is not fully open and no decide was started. The
    // decide has its own command, CMD_DECIDE, which OnDecideFocus sends later.
    CallCommandCallback(FindLayerInstance(layerHash, n), "CMD_ENTER"_h);
}

void CMenuObject::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* decided = FindLayerInstance(layerHash, instance);
    if (decided == nullptr) return;
    CallCommandCallback(decided, "CMD_DECIDE"_h);
    // Looked up after the callback, which may have removed the layer. The cursor of the first copy
    // picks the entry whose target group is entered; a target of 0 leaves the screen where it is.
    const CMenuLayerObject* first = FindLayerInstance(layerHash, 0);
    if (first == nullptr || !IsMenuDataLoaded()) return;
    const MENU_FOCUS_BASE_INFO* entry = m_pMenuData->GetFocusEntry(first->m_focusGroup, static_cast<int32_t>(first->m_cursor));
    if (entry == nullptr || entry->target == 0) return;
    // Set before the event, as a screen without an owner changes its group inside this call and
    // ChangeLayerGroup reads the mark to reset the focus.
    m_enteredByDecide = 1;
    NotifyEvent(kMevChangeLayerGroup, layerHash, entry->target, 0);
}

void CMenuObject::OnBack(uint32_t layerHash) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
    if (layer == nullptr) return;
    CallCommandCallback(layer, "CMD_BACK"_h);
    // The callback may have closed the layer.
    if (FindLayerInstance(layerHash, 0) == nullptr) return;
    if (const uint32_t below = GetPrevGroup()) {
        // Both groups stay above the count as popped groups: the one below is pushed again by
        // the group change, the one left keeps its layers until another group is entered.
        m_groupStackCount = static_cast<uint16_t>(m_groupStackCount - 2);
        // Set before the change, which a screen without an owner makes at once.
        m_enteredByDecide = 0;
        NotifyEvent(kMevChangeLayerGroup, layerHash, below, 0);
        return;
    }
    // There is no group below, so Back leaves the screen: the stack is emptied and the layers
    // close.
    TrimGroupStack(0);
    PopGroup();
    OnCloseMenu();
}

void CMenuObject::OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
    if (layer != nullptr) CallCommandCallback(layer, "CMD_FUNCTION"_h, a, static_cast<int32_t>(b));
}

void CMenuObject::CallCommandCallback(CMenuLayerObject* layer, uint32_t commandHash, uint32_t a, int32_t b) {
    if (m_commandCallback != nullptr && layer != nullptr) m_commandCallback(this, layer, commandHash, a, b);
}

// Replaces the current group by another, in this order: close what the new group lacks, drop what
// was only made ahead, open the new members, put the focus right, and announce the opening. An
// unknown group changes nothing.
void CMenuObject::ChangeLayerGroup(uint32_t groupHash) {
    const MENU_LAYER_GROUP* group = IsMenuDataLoaded() ? m_pMenuData->FindLayerGroup(groupHash) : nullptr;
    if (group == nullptr) return;
    const MENU_LAYER_GROUP* common = m_pMenuData->GetCommonGroup();
    // The layers the new group lacks close but stay made: a Back re-enters their group with them
    // as they were (their focus too); the next other group entered drops those that no group left
    // on the stack holds. One still setting up stays made but will not open; one made ahead for
    // a group never entered (while the focus rested on its entry) has nothing to keep and goes.
    uint32_t unshown[kLayerCapacity];
    uint32_t unshownCount = 0;
    for (CMenuLayerObject& layer : m_layers) {
        // A layer marked for removal is left to Update, as closing it again would tell its
        // listeners twice.
        if (!layer.IsInUse() || layer.m_closing != 0) continue;
        if (menu_object_detail::FindGroupBase(*m_pMenuData, group, layer.m_nameHash) != nullptr) continue;
        if (menu_object_detail::FindGroupBase(*m_pMenuData, common, layer.m_nameHash) != nullptr) continue;
        if (layer.m_activated == 0) {
            // Only noted here and destroyed after the loop, so the table does not change while it
            // is walked. Copy 0 stands for all the copies of its name.
            if (layer.m_open == 0 && layer.m_instance == 0) unshown[unshownCount++] = layer.m_nameHash;
            layer.m_open = 0;
            layer.m_closeRequested = 0;  // it will not open, so there is no close to carry out
            continue;
        }
        NotifyEvent(kMevCloseLayer, layer.m_nameHash, layer.m_nameHash, layer.m_instance);
    }
    for (uint32_t i = 0; i < unshownCount; ++i) DestroyLayers(unshown[i]);
    OpenGroup(groupHash);
    for (uint32_t i = 0; i < group->baseCount; ++i) {
        const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
        if (base == nullptr) continue;
        for (uint32_t copy = 0; copy < GetLayerInstanceCount(base->layerHash); ++copy) {
            CMenuLayerObject* layer = FindLayerInstance(base->layerHash, copy);
            if (layer == nullptr || layer->m_activated == 0) continue;
            // A group entered by decide starts its layers' focus at the top; one come back to by
            // Back keeps it.
            if (m_enteredByDecide != 0 && layer->m_focusGroup != 0) layer->ResetFocus();
            // A member still playing its close (a quick Back) opens again instead.
            if (copy == 0 && layer->m_closedMark != 0 && !layer->IsClosed()) layer->CancelClose();
        }
    }
    // Reopens the current group's members: those kept from an earlier visit are closed, and
    // OpenGroup only marks layers that have been activated before.
    Reopen();
}

// Sends a screen event. Without loaded menu data it is dropped. With an owner's callback the event
// goes there and the screen does nothing itself; without one it is answered inside this call, so
// state that the answer reads must be set beforehand.
void CMenuObject::NotifyEvent(uint32_t eventId, uint32_t arg0, uint32_t a, uint32_t b) {
    if (!IsMenuDataLoaded()) return;
    if (m_eventCallback != nullptr) {
        m_eventCallback(eventId, this, arg0, a, b);
        return;
    }
    // Without an owner the screen answers its own events at once.
    switch (eventId) {
        case kMevSetupMenu: OnSetupMenu(); return;
        case kMevOpenMenu: OnOpenMenu(); return;
        case kMevDecideFocus: OnDecideFocus(a, b); return;
        case kMevChangeLayerGroup: ChangeLayerGroup(a); return;
        case kMevSuspendMenu: OnSuspendMenu(0); return;
        case kMevResumeMenu: OnResumeMenu(0); return;
        case kMevOpenLayer: OpenLayerOnEvent(a, b); return;
        case kMevCloseLayer: CloseLayerOnEvent(a, b); return;
        default: return;
    }
}

// Works out afresh at each running update what the input may do: nothing, focus moves only, or
// moves and commands. Both marks start at 0, so each early return leaves exactly the permission
// reached by then.
void CMenuObject::UpdateInputReadiness() {
    m_inputHandled = 0;
    m_keepCtrlRegistration = 0;
    m_cmdInputReady = 0;
    m_focusInputReady = 0;
    if (!CheckCtrlPriority() || GetTopGroup() == 0 || m_suspended != 0) return;
    for (uint32_t i = 0; i < m_ctrlEntryCount; ++i) {
        const MENU_CTRL_ENTRY& entry = m_ctrlEntries[i];
        // A layer that is on but outranked by a higher priority does not hold the input back.
        if (entry.enabled == 0 || entry.takesInput == 0) continue;
        for (const CMenuLayerObject& layer : m_layers) {
            if (layer.m_nameHash != entry.nameHash || !layer.IsInUse()) continue;
            // A decide under way (the cursor's OK move) holds every input until it has ended.
            if (layer.IsCursorMoving()) return;
            if (!layer.IsFullyOpen()) {
                m_focusInputReady = 1;  // focus moves, nothing is decided yet
                return;
            }
        }
    }
    if (const MENU_LAYER_GROUP* group = GetCurrentGroupEntry()) {
        for (uint32_t i = 0; i < group->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
            // Members marked to be waited for hold back the commands while they open, even when
            // they take no input themselves. One that was never asked to open is not waited for.
            if (base == nullptr || !base->wait) continue;
            const CMenuLayerObject* layer = FindLayerInstance(base->layerHash, 0);
            if (layer != nullptr && layer->m_open != 0 && !layer->IsFullyOpen()) {
                m_focusInputReady = 1;
                return;
            }
        }
    }
    m_focusInputReady = 1;
    m_cmdInputReady = 1;
}

// Keeps the input list in step with the screen state: a running screen with a control priority is
// on it, and one that stops running, for example by being parked, is taken off. Priority 0 means
// the screen never registers.
void CMenuObject::UpdateRegistration() {
    IMenuController* controller = menu_object_detail::g_controller;
    CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    if (input == nullptr || m_menuId == 0) return;
    const bool registered = input->IsRegistered(m_menuId);
    if (registered && m_screenState != kRunning && m_keepCtrlRegistration == 0) input->Unregister(m_menuId);
    else if (!registered && m_screenState == kRunning && m_ctrlPriority != 0) input->Register(m_menuId, m_ctrlPriority, m_ctrlOrder);
}

void IMenuController::OnSetupMenuObject(CObject*, const void*) {}

namespace menu_object_detail {
// The category walk of ResumeMenus and SuspendMenus.
void ForEachMenuOfCategory(IMenuController& controller, uint16_t category, bool direct, uint32_t eventId) {
    for (uint32_t i = 0; i < controller.GetMenuCount(); ++i) {
        CMenuObject* menu = controller.GetMenuAt(i);
        if (menu == nullptr || !menu->IsInUse() || menu->m_category != category) continue;
        if (eventId == kMevCloseMenu) {
            // The direct way hides the layers at once and marks them for removal; the other leaves
            // the close to the screen's owner.
            if (direct) menu->CloseAllLayersNow();
            else if (menu->IsMenuDataLoaded() && menu->m_eventCallback != nullptr) menu->m_eventCallback(eventId, menu, 0, 0, 0);
            continue;
        }
        if (direct || menu->GetMenuData() == nullptr) {
            // A screen without menu data drops its events, so it is told at once (as its queued
            // record would tell it) or a resume could never reach it.
            const uint8_t instant = direct ? 1 : 0;
            if (eventId == kMevResumeMenu) menu->OnResumeMenu(instant);
            else menu->OnSuspendMenu(instant);
        } else if (menu->IsMenuDataLoaded() && menu->m_eventCallback != nullptr) {
            menu->m_eventCallback(eventId, menu, 0, 0, 0);
        }
    }
}
}  // namespace menu_object_detail

void IMenuController::ResumeMenus(uint16_t category, bool direct) {
    menu_object_detail::ForEachMenuOfCategory(*this, category, direct, kMevResumeMenu);
}

void IMenuController::SuspendMenus(uint16_t category, bool direct) {
    menu_object_detail::ForEachMenuOfCategory(*this, category, direct, kMevSuspendMenu);
}

void IMenuController::CloseMenus(uint16_t category, bool direct) {
    menu_object_detail::ForEachMenuOfCategory(*this, category, direct, kMevCloseMenu);
}

void IMenuController::CloseAllMenus() {
    // Goes over the screens of all categories and asks no owner, so no close motion is played.
    for (uint32_t i = 0; i < GetMenuCount(); ++i) {
        CMenuObject* menu = GetMenuAt(i);
        if (menu != nullptr && menu->IsInUse()) menu->CloseAllLayersNow();
    }
}

void IMenuController::ForEachMenuLayerObject(MenuLayerVisitor visit, void* user) {
    if (visit == nullptr) return;
    for (uint32_t i = 0; i < GetMenuCount(); ++i) {
        CMenuObject* menu = GetMenuAt(i);
        if (menu == nullptr || !menu->IsInUse()) continue;
        for (uint32_t j = 0; j < CMenuObject::kLayerCapacity; ++j) {
            // The index handed on is the slot in the screen's table, not the copy number of the
            // layer.
            if (menu->m_layers[j].IsInUse()) visit(menu->m_layers[j], j, user);
        }
    }
}

IMenuController* GetCurrentMenuController() {
    return menu_object_detail::g_controller;
}

void SetCurrentMenuController(IMenuController* controller) {
    menu_object_detail::g_controller = controller;
    // The set-up hook's menu step follows the installed controller.
    SetupCallbackServices services = SetSetupCallbackServices(SetupCallbackServices{});
    if (controller != nullptr) services.menuObjectSetUp = &menu_object_detail::OnMenuObjectSetUp;
    else if (services.menuObjectSetUp == &menu_object_detail::OnMenuObjectSetUp) services.menuObjectSetUp = nullptr;
    SetSetupCallbackServices(services);
}

CMenuObject* GetMenuObject(uint32_t menuId) {
    IMenuController* controller = menu_object_detail::g_controller;
    // Id 0 marks an object without a screen, so it is refused before the controller is asked.
    return controller != nullptr && menuId != 0 ? controller->GetMenuObject(menuId) : nullptr;
}

}  // namespace varo
