// The battle popup table: adding with group merge and the free-slot stack, the per-frame step
// of each popup (delay, stay renewal, scatter, visibility, the state timeline) and its release.
#include "game/menu/battle/battle_popups.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/anime/animation.h"
#include "engine/model/bone_pose.h"
#include "engine/app/frame_services.h"
#include "engine/foundation/text/language_code.h"
#include "engine/runtime/frame_clock.h"
#include "engine/file/res_text.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/data/text_queries.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/windows/menu_loading.h"
#include "game/menu/windows/menu_popup.h"
#include "game/model/model_controller.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"

namespace vesk {
using varo::operator""_h;

namespace battle_popups_detail {

BattlePopupTable g_popupTable;
uint16_t g_popupGeneration = 0;
uint32_t g_popupNameCounter = 0;
uint32_t g_rollCounter = 0;  // shared by every popup's scatter roll, 0-5

constexpr uint8_t kPopupLayerHideBit = 0x40;  // the timeline's own hide reason
constexpr uint8_t kPopupLayerReleasedBit = 0x01;
constexpr uint32_t kPopupLayerDisableBit = 0x1;  // the pool's: an instance is off until filled

struct PopupCameraFrame {
    bool camera = false;
    varo::TVector3 eye;
    varo::TVector3 ref;
    varo::TVector3 dir{0.0f, 0.0f, 1.0f};
    varo::TVector3 up{0.0f, 1.0f, 0.0f};
    varo::TVector3 right;
};

varo::TVector3 PopupNormalised(const varo::TVector3& v, const varo::TVector3& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return fallback;
    return varo::TVector3(v.x / length, v.y / length, v.z / length);
}

PopupCameraFrame TakePopupCameraFrame() {
    PopupCameraFrame frame;
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return frame;
    frame.camera = true;
    frame.eye = camera->GetEye();
    frame.ref = camera->GetRef();
    const varo::TVector3 d(frame.ref.x - frame.eye.x, frame.ref.y - frame.eye.y, frame.ref.z - frame.eye.z);
    frame.dir = PopupNormalised(d, varo::TVector3(0.0f, 0.0f, 1.0f));
    frame.up = PopupNormalised(camera->GetUp(), varo::TVector3(0.0f, 1.0f, 0.0f));
    const varo::TVector3& a = frame.dir;
    const varo::TVector3& b = frame.up;
    frame.right = varo::TVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return frame;
}

// The anchor of a live field object (its bone's place on its model, else its position, raised by
// a share of its body height and, toward the camera, moved by its body radius); `out` stays as it
// is for anything else.
void GetPopupTargetPosition(varo::TVector3& out, uint32_t target, uint32_t bone, float heightFactor,
                            bool towardCamera) {
    const CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object =
        world != nullptr && target != 0 ? world->GetMapObjects().FindMapObjectByHandle(target) : nullptr;
    if (object == nullptr) return;
    varo::TVector3 at = object->position;
    varo::CObject* model = bone != 0 ? GetModelObject(object->model) : nullptr;
    if (model != nullptr) {
        uint32_t cell = 0;
        const uint32_t node = model->FindNode(bone) & 0xFFFFu;
        const varo::TMatrix34* matrix =
            node != 0 && node != 0xFFFFu ? model->GetNodeWorldMatrix(&cell, bone) : nullptr;
        if (matrix != nullptr) at = varo::TransformPointByMatrix34(*matrix, varo::TVector3());
    }
    if (object->charaSize.valid != 0) at.y += heightFactor * object->charaSize.height;
    if (towardCamera && object->charaSize.valid != 0) {
        const PopupCameraFrame frame = TakePopupCameraFrame();
        if (frame.camera) {
            const float r = object->charaSize.radius;
            at = varo::TVector3(at.x - r * frame.dir.x, at.y - r * frame.dir.y, at.z - r * frame.dir.z);
        }
    }
    out = at;
}

bool PopupObjectNameTaken(uint32_t nameHash) {
    if (varo::IObjectSearch* search = varo::GetObjectSearch()) {
        return search->Get(search->FindByName(nameHash, 0xFFFFFFFFu)) != nullptr;
    }
    const varo::CObject* root = varo::GetRootObject();
    return root != nullptr && root->FindChild(nameHash) != nullptr;
}

// The prefix completed by the next value of the name counter (in hexadecimal) until no object of
// that name exists; a hash of 0 would match free layout instances, so it is never taken.
uint32_t MakeUniquePopupName(char* name, size_t size, size_t prefixLength) {
    for (;;) {
        ++g_popupNameCounter;
        std::snprintf(name + prefixLength, size - prefixLength, "%x", g_popupNameCounter);
        const uint32_t hash = varo::CalcNameHash(name);
        if (hash != 0 && !PopupObjectNameTaken(hash)) return hash;
        name[prefixLength] = '\0';
    }
}

// The layout of the kind (by the request's flags) and the kind's anchor switches.
uint32_t ChoosePopupLayout(BattlePopup& popup) {
    const uint32_t flags = popup.flags;
    switch (popup.kind) {
        case kPopupDamage:
            popup.scatter = popup.depthScale = 1;
            if ((flags & (1u << 13)) != 0 || (flags & (1u << 9)) != 0) return "battle_damage_guard"_h;
            if ((flags & (1u << 8)) != 0 && (flags & (1u << 1)) != 0) return "battle_damage_crt"_h;
            return "battle_damage"_h;
        case kPopupNice:
            popup.follow = 1;
            if (flags == 1) return "popup_nice_field"_h;
            if (flags == 2) return "popup_nice_field_s"_h;
            return "battle_nice"_h;
        case kPopupChance:
            popup.follow = 1;
            return "battle_chance"_h;
        case kPopupLevelUp:
            popup.follow = 1;
            return "battle_levelup"_h;
        case kPopupExp:
            return "battle_damage"_h;
        case kPopupBalloon:
            popup.follow = popup.depthScale = popup.towardCamera = 1;
            return "battle_balloon"_h;
        case kPopupAlert:
            popup.follow = 1;
            return flags == 1 ? "popup_alart_battle"_h : "popup_alart"_h;
        case kPopupItemGet:
            if (flags == 1) {
                popup.follow = 1;
                return "popup_item_get_chara"_h;
            }
            return "popup_item_get"_h;
        case kPopupDoubleAlert:
            popup.follow = 1;
            return "popup_double_alart"_h;
        case kPopupQuestion:
            popup.follow = 1;
            return "popup_question"_h;
        case kPopupCrush:
            return "popup_crush"_h;
        case kPopupMapName:
            popup.depthScale = 1;
            return "popup_mapname"_h;
        case kPopupArmyRecovery:
            popup.follow = 1;
            return "popup_army_milforce_recovery"_h;
        default:
            return 0;
    }
}

// A balloon on the right half of the screen opens toward the left (animation 5); with a text id
// and no flags its text is the word of that id, else its plain text.
void PreparePopupBalloon(BattlePopup& popup) {
    popup.animation = 4;
    if (varo::CCamera* camera = varo::GetCurrentCamera()) {
        // Projected onto a unit screen, x is the share of the width whatever the display's size.
        const varo::CVector2 at =
            varo::ProjectToScreen(popup.position, 1.0f, 1.0f, camera->UpdateView(), camera->GetProjection());
        if (std::isfinite(at.x) && at.x > 0.5f) popup.animation = 5;
    }
    if (popup.flags != 0 || popup.extraId == 0) return;
    const char* text = nullptr;
    if (WordEntry word = GetSystemText(popup.extraId)) {
        text = word->forms[0];
    } else if (TextEntry entry = GetSystemTextById(popup.extraId)) {
        text = *entry;
    }
    if (text != nullptr) std::snprintf(popup.text, sizeof(popup.text), "%s", text);
}

bool SetupBattlePopup(BattlePopup& popup, int32_t kind, SlotHandle handle, uint16_t slot,
                      const BattlePopupRequest& request) {
    popup.kind = kind;
    popup.handle = handle;
    popup.target = request.target;
    popup.bone = request.bone;
    popup.basePosition = request.position;
    popup.displayTime = request.displayTime;
    popup.startDelay = request.startDelay;
    popup.hideMask = ~request.ignoreMask;
    // A group outside the table would index past the group references at release.
    popup.group = request.group >= 0 && request.group < BattlePopupTable::kCapacity ? request.group : -1;
    popup.value = request.value;
    popup.heightFactor = request.heightFactor;
    popup.flags = request.flags;
    popup.extraId = request.extraId;
    popup.text[0] = '\0';
    if (popup.target != 0) {
        GetPopupTargetPosition(popup.basePosition, popup.target, popup.bone, popup.heightFactor, false);
    }
    popup.animation = 0;
    for (float& offset : popup.scatterOffset) offset = 0.0f;
    popup.position = popup.basePosition;
    popup.dismissed = popup.playing = popup.offsetRolled = popup.scatter = 0;
    popup.follow = popup.depthScale = popup.towardCamera = popup.ready = 0;
    popup.stay = popup.keepAlive = request.stay != 0 ? 1 : 0;
    if (popup.stay != 0) popup.displayTime = -1.0f;
    const uint32_t layout = ChoosePopupLayout(popup);
    if (kind == kPopupBalloon) PreparePopupBalloon(popup);
    char name[64];
    const int prefix = std::snprintf(name, sizeof(name), "popup_obj_%d_%x_", kind, slot);
    popup.popupId = MakeUniquePopupName(name, sizeof(name), static_cast<size_t>(prefix));
    CMenuPopup* screen = GetMenuPopup();
    if (screen == nullptr) return false;
    popup.layerHash = layout;
    popup.layerInstance = screen->AllocPopupLayer(layout, popup.popupId);
    return true;
}

void RollPopupOffset(BattlePopup& popup) {
    static constexpr float kA[6] = {0.02f, -0.02f, 0.02f, -0.02f, 0.02f, -0.02f};
    static constexpr float kB[6] = {-0.125f, 0.375f, -0.625f, 0.125f, -0.375f, 0.625f};
    if (popup.target != 0) {
        GetPopupTargetPosition(popup.basePosition, popup.target, popup.bone, popup.heightFactor,
                               popup.towardCamera != 0);
    }
    if (popup.scatter == 0) return;
    const auto random = [](int32_t n) { return varo::GetRandomIntRange(0, 0, n - 1); };
    popup.scatterOffset[1] = kB[g_rollCounter] * 0.6f;
    const int32_t i = random(6);
    const int32_t r = random(181);
    popup.scatterOffset[0] = static_cast<float>(r + 20) * 0.1f * kA[i];
    const int32_t j = random(6);
    const int32_t k = random(4);
    popup.scatterOffset[2] = static_cast<float>(k + 1) * kA[j];
    g_rollCounter = (g_rollCounter + 1) % 6;
}

void UpdatePopupPosition(BattlePopup& popup, const PopupCameraFrame& frame) {
    popup.position = popup.basePosition;
    if (popup.scatter == 0) return;
    const varo::TVector3& b = popup.basePosition;
    const float dx = b.x - frame.eye.x, dy = b.y - frame.eye.y, dz = b.z - frame.eye.z;
    const float g = std::fmax(1.0f, 0.1f * std::sqrt(dx * dx + dy * dy + dz * dz));
    const float s0 = popup.scatterOffset[0] * g, s1 = popup.scatterOffset[1] * g, s2 = popup.scatterOffset[2];
    popup.position.x += s0 * frame.right.x + s1 * frame.up.x + s2 * frame.up.x;
    popup.position.y += s0 * frame.right.y + s1 * frame.up.y + s2 * frame.up.y;
    popup.position.z += s0 * frame.right.z + s1 * frame.up.z + s2 * frame.up.z;
}

bool IsPopupInView(const BattlePopup& popup, const PopupCameraFrame& frame) {
    return !frame.camera || IsPopupInFront(popup.position, frame.eye, frame.ref);
}

bool IsArmyPopupMap() {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && IsMapKindOf367(world->GetWorldMapId());
}

// The layer's model steps with its own step scale only, not with its component type's time scale.
void SetPopupOwnTimeScale(varo::CMenuLayerObject& layer) {
    layer.SetModelFlag40(false);
}

// The damage number: the guard layout's font, the critical layout's plate hidden, the number's
// digits with the style of its hit flags at the scale of its value.
void FillPopupDamage(BattlePopup& popup, varo::CMenuLayerObject& layer) {
    if (popup.layerHash == "battle_damage_guard"_h) {
        char pack[48];
        std::snprintf(pack, sizeof pack, "btl03_02_%s.q7tx",
                      varo::GetLanguageCode(varo::GetFrameServices().GetGameLanguage()));
        const uint32_t texture = (popup.flags & (1u << 13)) != 0 ? "btl_fnt_dsad00"_h : "btl_fnt_gd00"_h;
        layer.SetTexture(varo::CalcNameHash(pack), texture, "btl_fnt_gd00"_h, 0, false);
    } else if (popup.layerHash == "battle_damage_crt"_h) {
        layer.SetNodeVisibleInTree("btl03_01_popbg"_h, false);
    }
    // The digits' text: the magnitude in 64 bits (the most negative value has no 32-bit absolute
    // value). The digit sprites themselves are a menu primitive's, which the layouts do not carry
    // yet, so the filling ends here as it does for a layout without a primitive.
    std::snprintf(popup.text, sizeof(popup.text), "%lld", std::llabs(static_cast<long long>(popup.value)));
}

// The map-name plate: the name of the spot, and the plate stretched with the name's drawn width
// when its model has the horizontal scale gauge.
void FillPopupMapName(BattlePopup& popup, varo::CMenuLayerObject& layer) {
    WordEntry word = GetSystemText(popup.extraId);
    const char* name = word != nullptr ? word->forms[0] : nullptr;
    std::snprintf(popup.text, sizeof(popup.text), "%s", name != nullptr ? name : "");
    varo::SetMenuLayerText(layer, "_text_mapname"_h, popup.text);
    varo::CObject* model = layer.GetModelObject();
    auto* gauges = model != nullptr ? static_cast<varo::CMenuRateAnimeCtrl*>(static_cast<varo::CComponent*>(
                                          model->FindProperty("CMenuRateAnimeCtrl"_h)))
                                    : nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauges != nullptr ? gauges->FindEntry("scale_hori"_h) : nullptr;
    if (entry == nullptr) return;
    gauges->Setup(entry, 0);
    entry->minimum = kMapNamePlateNarrow;
    entry->maximum = kMapNamePlateWide;
    uint16_t width = 0, height = 0;
    const varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, "_text_mapname"_h);
    if (text != nullptr) text->CalcStringSize(&width, &height, popup.text, false, 0.0f, 0.0f, true);
    gauges->SetRate(entry, 0, GetMapNamePlateRate(static_cast<float>(width)));
}

// What the layout instance shows, filled once when the popup is first placed; the instance is
// then drawn and enabled.
void FillPopupContent(BattlePopup& popup, varo::CMenuLayerObject& layer) {
    switch (popup.kind) {
        case kPopupDamage:
            FillPopupDamage(popup, layer);
            break;
        case kPopupExp:
            std::snprintf(popup.text, sizeof(popup.text), "EXP\n%d", popup.value);
            varo::SetMenuLayerText(layer, "_text_btl03"_h, popup.text);
            break;
        case kPopupBalloon:
            varo::SetMenuLayerText(
                layer, popup.animation == 4 ? "_text_200_btl07_00_01"_h : "_text_200_btl07_00_02"_h, popup.text);
            break;
        case kPopupAlert:
            SetPopupOwnTimeScale(layer);
            if (popup.flags == 2) {
                if (varo::CObject* model = layer.GetModelObject()) {
                    const varo::TVector3 scale(0.35f, 0.35f, 0.35f);
                    const varo::TVector3& was = model->GetLocalScale();
                    if (was.x != scale.x || was.y != scale.y || was.z != scale.z) model->SetLocalScale(scale);
                    model->SetLocalPosOffset(varo::TVector3(0.0f, 0.9f, 0.0f));
                }
            }
            break;
        case kPopupItemGet:
            // The item's own icon, or the key item mark of the count; the icon's bone is drawn
            // larger on army maps.
            if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(layer)) {
                ICON_SWAP_REQUEST icon;
                icon.node = "_220_icon00"_h;
                icon.textureSlot = "ic_dmy_00"_h;
                icon.showWhenApplied = 1;
                icon.hideUntilApplied = 1;
                if (popup.extraId != 0) {
                    icon.kind = CMenuIconSwapComponent::kItemIcon;
                    icon.a = popup.extraId;
                } else {
                    icon.kind = CMenuIconSwapComponent::kGroupTexture;
                    icon.a = "item"_h;
                    icon.b = "key"_h;
                    icon.c = popup.value == 1 ? "iex0003"_h : "iex0001"_h;
                }
                icons->SetIcon(icon);
            }
            if (varo::IsMenuLayerModelReady(layer)) {
                if (varo::BONE_POSE* icon = varo::GetMenuLayerBonePose(layer, varo::FindMenuLayerBone(layer, "_icon01"_h))) {
                    const float scale = IsArmyPopupMap() ? 2.125f : 1.0f;
                    icon->scale.x = scale;
                    icon->scale.y = scale;
                }
            }
            break;
        case kPopupMapName:
            FillPopupMapName(popup, layer);
            break;
        case kPopupArmyRecovery:
            varo::SetMenuLayerTextNumber(layer, "_text_count"_h, static_cast<uint32_t>(popup.value), 0);
            if (varo::CObject* model = layer.GetModelObject()) model->SetLocalScale(varo::TVector3(0.03f, 0.03f, 0.03f));
            break;
        case kPopupNice:
        case kPopupChance:
        case kPopupLevelUp:
        case kPopupDoubleAlert:
        case kPopupQuestion:
            SetPopupOwnTimeScale(layer);
            break;
        default:
            break;
    }
    layer.m_hideBits = static_cast<uint8_t>(layer.m_hideBits & ~kPopupLayerReleasedBit);
    layer.SetDisabled(true, kPopupLayerDisableBit);
}

// A popup layout seen through a 2D menu camera: drawn on the menu screen, not in the world.
bool IsPopupOnMenuScreen(varo::CObject& model) {
    const auto* render =
        dynamic_cast<const varo::CMenuRenderComponent*>(model.FindProperty("CMenuRenderComponent"_h));
    const varo::CAMERA_SETTING* camera =
        render != nullptr ? varo::CResMenuCameraData::GetInstance().FindCamera(render->m_cameraName) : nullptr;
    return camera != nullptr && camera->kindHash == "2d"_h;
}

// The anchor follows its target, the scattered place is taken, the scale follows the depth, and
// the army recovery count rises; only for a layout model with an animation component. A layout
// drawn on the menu screen then goes to where the camera sees its world point, at the size it
// would have there.
void UpdatePopupTransform(BattlePopup& popup, varo::CMenuLayerObject& layer, const PopupCameraFrame& frame) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr || varo::FindAnimation(model) == nullptr) return;
    const bool shown = layer.IsDrawn();
    if (popup.follow != 0 && shown) {
        RollPopupOffset(popup);
        popup.position = popup.basePosition;
        model->SetLocalPos(popup.position);
    }
    if (popup.scatter != 0 && shown) model->SetLocalPos(popup.position);
    float scale = 1.0f;
    if (popup.depthScale != 0 && shown && frame.camera) {
        const varo::TVector3& p = popup.position;
        const float depth = (p.x - frame.eye.x) * frame.dir.x + (p.y - frame.eye.y) * frame.dir.y +
                            (p.z - frame.eye.z) * frame.dir.z;
        scale = GetPopupDepthScale(depth, IsArmyPopupMap());
        model->SetLocalScale(varo::TVector3(scale, scale, scale));
    }
    if (shown && IsPopupOnMenuScreen(*model)) {
        varo::TVector3 screen;
        float screenScale = 0.0f;
        // A point behind the camera is left where it was: the popups' view test hides it.
        if (ProjectWorldLayout(popup.position, scale, screen, screenScale)) {
            model->SetLocalPos(screen);
            model->SetLocalScale(varo::TVector3(screenScale, screenScale, screenScale));
        }
    }
    if (popup.kind == kPopupArmyRecovery) {
        popup.basePosition.y += varo::GetFrameTime() * 0.2f * varo::GetGlobalTimeScale();
    }
}

// The layer's animation n ended on the track, or there is nothing that could play it.
bool PopupAnimationEnded(const varo::CMenuLayerObject& layer, uint32_t n, uint32_t track) {
    return layer.GetModelObject() == nullptr || layer.IsAnimationEnd(n, track, 0);
}

bool PopupAnimationLoops(const varo::CMenuLayerObject& layer, uint32_t n) {
    varo::CMenuAnimation* animation = layer.GetMenuAnimation();
    return animation != nullptr && animation->IsLooping(n, animation->FindMotionSet(0));
}

// The timeline of one popup on its layout instance (opening on track 0, display on track 1,
// closing on track 2); true when it has finished. A layout without a model or without animations
// ends each phase at once, so only the display time holds it.
bool StepPopupState(BattlePopup& popup, float t, bool visible, const PopupCameraFrame& frame) {
    CMenuPopup* screen = GetMenuPopup();
    varo::CMenuLayerObject* layer =
        screen != nullptr ? screen->FindPopupLayer(popup.layerHash, popup.layerInstance, popup.popupId)
                          : nullptr;
    if (layer == nullptr) return true;
    if (popup.ready == 0) {
        // A layout model still loading or busy waits; a layer without a model is ready once set up.
        if (!layer->IsInUse() || layer->IsSetupPending()) return false;
        if (layer->GetModelObject() != nullptr && !layer->CanAnimate()) return false;
        popup.ready = 1;
    }
    // Motions still being readied: nothing happens this frame.
    if (varo::CMenuAnimation* animation = layer->GetMenuAnimation()) {
        varo::gmdCAnimation* component = animation->GetAnimation();
        if (component != nullptr && component->IsLoading()) return false;
    }
    const uint32_t n = popup.animation;
    switch (popup.state) {
        case kPopupStateNew:
            if (varo::CObject* model = layer->GetModelObject()) model->SetLocalPos(popup.position);
            FillPopupContent(popup, *layer);
            popup.state = kPopupStateOpen;
            [[fallthrough]];
        case kPopupStateOpen:
            layer->PlayAnimationByIndex(n, 0, 0);
            popup.playing = 1;
            popup.state = kPopupStateOpening;
            break;
        case kPopupStateOpening:
            if (PopupAnimationEnded(*layer, n, 0)) popup.state = kPopupStateShown;
            break;
        case kPopupStateShown:
            if (popup.displayTime >= 0.0f) {
                popup.displayTime -= t;
                if (popup.displayTime <= 0.0f) {
                    popup.displayTime = 0.0f;
                    if (PopupAnimationEnded(*layer, n, 1) || PopupAnimationLoops(*layer, n)) {
                        layer->PlayAnimationByIndex(n, 2, 0);
                        popup.state = kPopupStateClosing;
                    }
                }
            }
            break;
        case kPopupStateClosing:
            if (!PopupAnimationEnded(*layer, n, 2)) break;
            popup.state = kPopupStateDone;
            [[fallthrough]];
        default:
            popup.playing = 0;
            return true;
    }
    UpdatePopupTransform(popup, *layer, frame);
    if (popup.playing != 0 && visible) {
        layer->m_hideBits = static_cast<uint8_t>(layer->m_hideBits & ~kPopupLayerHideBit);
    } else {
        layer->m_hideBits = static_cast<uint8_t>(layer->m_hideBits | kPopupLayerHideBit);
    }
    return false;
}

// True when the popup has finished and its slot can be released.
bool StepBattlePopup(BattlePopup& popup, uint32_t hiddenBits, const PopupCameraFrame& frame, float dt) {
    if (!popup.handle) return false;
    float t = dt;
    if (popup.startDelay > 0.0f) {
        popup.startDelay -= dt;
        if (popup.startDelay <= 0.0f) {
            t = dt - popup.startDelay;  // the frame time plus the overrun
            popup.startDelay = 0.0f;
        }
    }
    if (popup.stay != 0 && popup.keepAlive == 0) popup.dismissed = 1;
    popup.keepAlive = 0;
    if (popup.dismissed != 0) {
        popup.displayTime = 0.0f;
        popup.startDelay = 0.0f;
    }
    if (popup.startDelay > 0.0f) return false;
    if (popup.offsetRolled == 0) {
        RollPopupOffset(popup);
        popup.offsetRolled = 1;
    }
    UpdatePopupPosition(popup, frame);
    const bool visible = (hiddenBits & popup.hideMask) == 0 && IsPopupInView(popup, frame);
    return StepPopupState(popup, t, visible, frame);
}

// The layout instance given back (hidden first) and the layout fields cleared.
void ReleasePopupLayer(BattlePopup& popup) {
    if (popup.popupId == 0) return;
    if (CMenuPopup* screen = GetMenuPopup()) {
        varo::CMenuLayerObject* layer =
            screen->FindPopupLayer(popup.layerHash, popup.layerInstance, popup.popupId);
        if (layer != nullptr) {
            layer->StopAnimation(popup.animation, 0);
            layer->m_hideBits = static_cast<uint8_t>(layer->m_hideBits | kPopupLayerReleasedBit);
            layer->SetDisabled(false, kPopupLayerDisableBit);
        }
        screen->FreePopupLayer(popup.layerHash, popup.layerInstance, popup.popupId);
    }
    popup.popupId = popup.layerHash = popup.layerInstance = 0;
}

void ReleasePopupRecord(BattlePopup& popup) {
    ReleasePopupLayer(popup);
    popup.handle = SlotHandle{};
    popup.target = popup.bone = 0;
    popup.group = -1;
    popup.animation = 0;
    popup.state = kPopupStateNew;
    popup.playing = popup.offsetRolled = 0;
}

bool PopupHandleCurrent(const BattlePopupTable& table, SlotHandle handle) {
    const uint16_t slot = handle.Slot();
    return handle.Generation() != 0 && slot < BattlePopupTable::kCapacity &&
           table.generations[slot] == handle.Generation();
}

// The table is built and reset with the game's systems, and cleared when they are released.
bool MakeBattlePopups() {
    ResetBattlePopups(g_popupTable);
    return true;
}
void ResetBattlePopupsSystem() {
    ResetBattlePopups(g_popupTable);
}
void ReleaseBattlePopups() {
    ClearBattlePopups(g_popupTable);
    g_popupTable.running = 0;
}
const GAME_SYSTEM_HOOKS kBattlePopupHooks{16, "popup and damage-number layers", &MakeBattlePopups,
                                          &ResetBattlePopupsSystem, &ReleaseBattlePopups};
const CGameSystemRegistrar g_battlePopupRegistrar(kBattlePopupHooks);

}  // namespace battle_popups_detail

using namespace battle_popups_detail;

BattlePopupTable& GetBattlePopupTable() {
    return g_popupTable;
}

SlotHandle AddBattlePopup(BattlePopupTable& table, int32_t kind, const BattlePopupRequest& request) {
    const int32_t g = request.group >= 0 && request.group < BattlePopupTable::kCapacity ? request.group : -1;
    if (g >= 0 && table.groupPopups[g] >= 0) {
        BattlePopup& merged = table.popups[table.groupPopups[g]];
        if (merged.handle && merged.kind == kind) {
            merged.value += request.value;
            return merged.handle;
        }
    }
    if (table.usedCount >= BattlePopupTable::kCapacity) return SlotHandle{};
    const uint16_t slot = table.freeSlots[table.usedCount];
    if (slot >= BattlePopupTable::kCapacity) return SlotHandle{};  // a corrupt stack takes nothing
    g_popupGeneration = NextSlotGeneration(g_popupGeneration);
    table.generations[slot] = g_popupGeneration;
    const SlotHandle handle = SlotHandle::Make(slot, g_popupGeneration);
    if (g >= 0) table.groupPopups[g] = static_cast<int16_t>(slot);
    // A popup whose set-up found no screen still holds the slot and ends at its first step.
    SetupBattlePopup(table.popups[slot], kind, handle, slot, request);
    table.freeSlots[table.usedCount] = BattlePopupTable::kTaken;
    ++table.usedCount;
    return handle;
}

SlotHandle AddBattlePopup(int32_t kind, const BattlePopupRequest& request) {
    return AddBattlePopup(g_popupTable, kind, request);
}

BattlePopupRequest MakeBonePopupRequest(uint32_t target, uint32_t bone, float displayTime) {
    BattlePopupRequest request;
    request.target = target;
    request.bone = bone;
    request.displayTime = displayTime;
    return request;
}

void DismissBattlePopup(SlotHandle handle) {
    if (PopupHandleCurrent(g_popupTable, handle)) g_popupTable.popups[handle.Slot()].dismissed = 1;
}

void KeepBattlePopupAlive(SlotHandle handle) {
    if (PopupHandleCurrent(g_popupTable, handle)) g_popupTable.popups[handle.Slot()].keepAlive = 1;
}

const BattlePopup* FindBattlePopup(const BattlePopupTable& table, SlotHandle handle) {
    return PopupHandleCurrent(table, handle) ? &table.popups[handle.Slot()] : nullptr;
}

void ReleaseBattlePopupSlot(BattlePopupTable& table, uint16_t slot) {
    if (slot >= BattlePopupTable::kCapacity || !table.popups[slot].handle || table.usedCount == 0) return;
    BattlePopup& popup = table.popups[slot];
    table.freeSlots[table.usedCount - 1] = slot;
    table.generations[slot] = 0;
    if (popup.group >= 0 && popup.group < BattlePopupTable::kCapacity) table.groupPopups[popup.group] = -1;
    ReleasePopupRecord(popup);
    --table.usedCount;
}

void UpdateBattlePopups(BattlePopupTable& table, float dt) {
    if (table.running == 0) return;
    const PopupCameraFrame frame = TakePopupCameraFrame();
    for (uint16_t slot = 0; slot < BattlePopupTable::kCapacity; ++slot) {
        if (StepBattlePopup(table.popups[slot], table.hiddenBits, frame, dt))
            ReleaseBattlePopupSlot(table, slot);
    }
}

void UpdatePopups(float dt) {
    UpdateBattlePopups(g_popupTable, dt);
}

void ResetBattlePopups(BattlePopupTable& table) {
    g_popupGeneration = 0;
    table.usedCount = 0;
    table.hiddenBits = 0;
    for (uint16_t i = 0; i < BattlePopupTable::kCapacity; ++i) {
        ReleasePopupRecord(table.popups[i]);
        table.freeSlots[i] = i;
        table.generations[i] = 0;
        table.groupPopups[i] = -1;
    }
    table.running = 1;
}

void ClearBattlePopups(BattlePopupTable& table) {
    for (uint16_t slot = 0; slot < BattlePopupTable::kCapacity; ++slot) ReleaseBattlePopupSlot(table, slot);
}

float GetPopupDepthScale(float depth, bool armyMap) {
    if (armyMap) return CalcDepthRampScale(depth, 0.1f, 25.0f);
    if (depth < 6.0f) {
        const float k = 1.0f - depth / 6.0f;
        return 1.0f - k * k;
    }
    if (depth > 8.5f) return depth * 0.0941176f + 0.2f;
    return 1.0f;
}

uint32_t GetPopupDigitStyle(uint32_t flags) {
    const auto bit = [flags](uint32_t n) { return (flags & (1u << n)) != 0; };
    if (bit(13)) return 0;
    const char* name = "_enemy";
    if (bit(0)) {
        name = bit(9) ? "_party_guard" : bit(8) ? "_party_crt" : "_party";
    } else if (bit(1)) {
        if (bit(9)) {
            name = "_enemy_guard";
        } else if (bit(8)) {
            name = bit(12) && bit(11) ? "_enemy_crt_we_b" : bit(12) ? "_enemy_crt_we" : bit(11) ? "_enemy_crt_b" : "_enemy_crt";
        } else {
            name = bit(12) && bit(11) ? "_enemy_we_b" : bit(12) ? "_enemy_we" : bit(11) ? "_enemy_b" : "_enemy";
        }
    }
    if (bit(3)) {
        name = "_poison";
    } else if (bit(4)) {
        name = "_cure";
    } else if (bit(5)) {
        name = "_cure_mp";
    }
    return varo::CalcNameHash(name);
}

float GetPopupDigitScale(int32_t value) {
    const CMainMenuParam& param = GetMainMenuParam();
    if (value <= param.m_damagePop_sCompDamage00) return param.m_damagePop_fScaleDamage00;
    if (value <= param.m_damagePop_sCompDamage01) return param.m_damagePop_fScaleDamage01;
    if (value <= param.m_damagePop_sCompDamage02) return param.m_damagePop_fScaleDamage02;
    return param.m_damagePop_fMaxScaleDamage;
}

bool IsPopupInFront(const varo::TVector3& position, const varo::TVector3& eye, const varo::TVector3& ref) {
    const float px = position.x - eye.x, py = position.y - eye.y, pz = position.z - eye.z;
    const float lx = ref.x - eye.x, ly = ref.y - eye.y, lz = ref.z - eye.z;
    return px * lx + py * ly + pz * lz > 0.0f;
}

float GetMapNamePlateRate(float width) {
    if (width <= kMapNamePlateNarrow) return 0.0f;
    if (width >= kMapNamePlateWide) return 1.0f;
    return (width - kMapNamePlateNarrow) / (kMapNamePlateWide - kMapNamePlateNarrow);
}

void ResetBattlePopupCounters() {
    g_popupGeneration = 0;
    g_popupNameCounter = 0;
    g_rollCounter = 0;
}

}  // namespace vesk
