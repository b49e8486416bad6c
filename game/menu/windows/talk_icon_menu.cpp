// The talk-icon menu's slots and the icon request at a field object.
#include "game/menu/windows/talk_icon_menu.h"

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "game/data/record_lookups.h"
#include "game/menu/menu_access.h"
#include "game/system/seam.h"
#include "game/model/model_controller.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace talk_icon_detail {

// A class belongs to a family when it shares a bit with the mask: 0x0E is 2 + 4 + 8 and 0x70 is 16
// + 32 + 64. The class 1024 of a free slot has no bit in either mask.
constexpr uint32_t kTalkFamily = 0x0E;
constexpr uint32_t kMarkerFamily = 0x70;
// A slot that holds this class does not take another class from a later request until PlaceIcon
// has put the balloon's class back to 1024.
constexpr uint32_t kTalkIconClassKept = 2;
constexpr uint32_t kTalkLayer = "talk_icon"_h;
constexpr uint32_t kMarkLayer = "maker_icon"_h;
constexpr uint32_t kBalloonPack = "balloonicon00.q7tx"_h;
constexpr uint32_t kBalloonMaterial = "b_ic011"_h;
constexpr uint32_t kMarkPack = "fld03_00.q7tx"_h;
constexpr uint32_t kMarkMaterial = "fld_mark01"_h;
constexpr uint32_t kMarkSmall = "fld_s_mark01"_h;
constexpr uint32_t kTalkIconHiddenNode = "_120_icon_x"_h;
// The animation that shows the highlight: PlaceIcon plays it with index 1 when the highlight
// starts and with index 2 when it ends.
constexpr uint32_t kTalkIconAnime = 4;

// Frees a slot but keeps its layer pointer. The defaults bring back owner 0, class 1024, show mode
// 2 and step 0, so the next owner starts with a full set-up.
void ResetTalkSlot(TALK_ICON_SLOT& slot) {
    varo::CMenuLayerObject* layer = slot.layer;
    slot = TALK_ICON_SLOT{};
    slot.layer = layer;
}

// The owner alone marks a slot as taken. Class and show mode cannot serve for this, because
// PlaceIcon writes the free values 1024 and 2 into balloons that are still in use.
bool IsTalkSlotUsed(const TALK_ICON_SLOT& slot) {
    return slot.icon.owner != 0;
}

// The share of the way to the camera that some button codes move their balloon.
float TalkIconCameraPull(uint8_t code) {
    // With code 13 a balloon 10 units from the eye is drawn 0.4 units nearer to it. The default
    // code 23 gives 0 and leaves the icon at its place.
    switch (code) {
        case 12:
        case 14: return 0.02f;
        case 13:
        case 15: return 0.04f;
        case 17: return 0.08f;
        default: return 0.0f;
    }
}

// The field object of a handle while it is live, else null.
const MapObject* FindLiveTalkIconObject(uint32_t handle) {
    // Slots keep the handle and not the object's address, so the object is looked up again at each
    // use and one that has gone is not followed.
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

constexpr uint32_t kTalkIconAnchorBone = "c_head"_h;
// Above the bone when the object gives no offset of its own.
constexpr float kTalkIconAnchorRise = 0.28f;

// Objects of the field object table in these states (their model's build under way or done,
// MapObjectLoadState 2-4) hang their icon at a bone of their model.
bool IsTalkIconModelState(int32_t loadState) {
    return loadState == kMapObjectLoadBuilding || loadState == kMapObjectLoadStaging || loadState == kMapObjectLoadReady;
}

}  // namespace talk_icon_detail

using namespace talk_icon_detail;

varo::TVector3 GetTalkIconAnchor(const MapObject& object) {
    TALK_ICON_OBJECT_INFO info;
    if (const ITalkIconObjectInfo* source = Seam<ITalkIconObjectInfo>::Get()) info = source->DescribeTalkIconObject(object);
    const varo::TVector3& p = object.position;
    // The fallback for each early return below. Without settings the height is 0, so it is the
    // object's own position.
    const varo::TVector3 raised(p.x, p.y + info.height, p.z);
    if (!IsTalkIconModelState(object.loadState)) return raised;
    varo::CObject* holder = GetModelObject(object.model);
    varo::gmdCObjModel* model = holder != nullptr ? varo::GetObjectModel(holder) : nullptr;
    if (model == nullptr || model->GetBoneCount() == 0) return raised;
    const uint16_t bone = model->FindBoneIndex(info.bone != 0 ? info.bone : kTalkIconAnchorBone);
    varo::TMatrix34 matrix;
    // 0xFFFF is the index of a bone that was not found; it must be ruled out before the matrix is
    // asked for.
    if (bone == 0xFFFF || !model->GetBoneModelMatrix(bone, matrix)) return raised;
    // The last column of the matrix holds the bone's place in model space; its turning part is not
    // used.
    const varo::TVector3 local(matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]);
    varo::TVector3 v = varo::RotateVectorByMatrix(varo::EulerToMatrix34(object.rotation), local);
    const varo::TVector3& offset = info.offset;
    // The standard rise counts only when all three parts are zero. An offset with just a sideways
    // part also replaces the 0.28.
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
        v = varo::TVector3(v.x + offset.x, v.y + offset.y, v.z + offset.z);
    } else {
        v.y += kTalkIconAnchorRise;
    }
    const float size = info.sizeFactor;
    return varo::TVector3(p.x + object.scale.x * size * v.x, p.y + object.scale.y * size * v.y,
                          p.z + object.scale.z * size * v.z);
}

// The balloon bits are tested first. For a class in neither family the result is null and the two
// outputs are left as they were, so a caller must test the result before it uses them.
TALK_ICON_SLOT* CTalkIconCtrl::SlotsOf(uint32_t iconClass, uint32_t* count, uint32_t* layerHash) {
    if ((iconClass & kTalkFamily) != 0) {
        *count = kTalkSlots;
        *layerHash = kTalkLayer;
        return m_talk;
    }
    if ((iconClass & kMarkerFamily) != 0) {
        *count = kMarkerSlots;
        *layerHash = kMarkLayer;
        return m_markers;
    }
    return nullptr;
}

bool CTalkIconCtrl::RequestIcon(const TalkIconRequest& request) {
    uint32_t count = 0, layerHash = 0;
    TALK_ICON_SLOT* slots = SlotsOf(request.iconClass, &count, &layerHash);
    // Owner 0 marks a free slot: such a request could never be found again.
    if (slots == nullptr || request.owner == 0) return false;
    // An index equal to the count means that no slot has been found yet; both searches stop as
    // soon as it changes.
    uint32_t index = count;
    // The owner is searched through the whole family before a free slot is considered. In one
    // joint pass an owner in slot 5 would get a second icon in slot 2 if that one had become free.
    for (uint32_t i = 0; i < count && index == count; ++i) {
        if (slots[i].icon.owner == request.owner) index = i;
    }
    for (uint32_t i = 0; i < count && index == count; ++i) {
        if (!IsTalkSlotUsed(slots[i])) index = i;
    }
    // The family is full: a 17th balloon owner or a 13th mark owner is turned away, and no icon
    // already shown gives way.
    if (index == count) return false;
    TALK_ICON_SLOT& slot = slots[index];
    slot.layer = FindLayerObject(layerHash, index);
    // A closing slot must finish first. The request counts as handled but nothing of it is stored,
    // so the owner has to ask again once the slot is free.
    if (slot.step == 3 || slot.step == 4) return true;
    const uint32_t held = slot.icon.iconClass;
    // These two classes use different mark textures, and the texture is set only in step 0, so the
    // switch sends the slot back there.
    if (slots == m_markers && IsTalkSlotUsed(slot) &&
        ((held == 16 && request.iconClass == 64) || (held == 64 && request.iconClass == 16))) {
        slot.step = 0;
    }
    // The old mode is read before the request is merged in, as it decides below how much the new
    // one may change.
    const uint32_t heldMode = slot.icon.showMode;
    // The anchor is stored along with the position: PlaceIcon follows the object while it lives
    // and falls back to the position when it does not.
    slot.icon.owner = request.owner;
    slot.icon.anchor = request.anchor;
    for (int k = 0; k < 3; ++k) slot.icon.position[k] = request.position[k];
    slot.icon.scale = request.scale;
    slot.icon.iconType = request.iconType;
    slot.icon.word = request.word;
    slot.requested = true;
    // Two requests for one balloon between two steps, first class 2 and then class 4, leave it at
    // class 2.
    if (held != kTalkIconClassKept) slot.icon.iconClass = request.iconClass;
    // A held mode of 0 or 1 comes from an earlier request that still counts, and it can only be
    // raised to 1: modes 0 then 1 give 1, and so do 1 then 0. A free slot or a balloon already
    // placed holds 2 and takes the new mode as it is.
    if (heldMode < 2) {
        if (request.showMode == 1) slot.icon.showMode = 1;
    } else {
        slot.icon.showMode = request.showMode;
    }
    return true;
}

// A class without a balloon bit is searched among the marks, even one that belongs to neither
// family. Owner 0 finds nothing, since free slots are passed over.
const TALK_ICON_SLOT* CTalkIconCtrl::FindSlot(uint32_t owner, uint32_t iconClass) const {
    const bool talk = (iconClass & kTalkFamily) != 0;
    const TALK_ICON_SLOT* slots = talk ? m_talk : m_markers;
    const uint32_t count = talk ? kTalkSlots : kMarkerSlots;
    for (uint32_t i = 0; i < count; ++i) {
        if (IsTalkSlotUsed(slots[i]) && slots[i].icon.owner == owner) return &slots[i];
    }
    return nullptr;
}

// The pointer leads into the slot itself and changes with it: after a balloon has been placed its
// class reads 1024 and its mode 2 until the next request.
const TalkIconRequest* CTalkIconCtrl::FindIcon(uint32_t owner, uint32_t iconClass) const {
    const TALK_ICON_SLOT* slot = FindSlot(owner, iconClass);
    return slot != nullptr ? &slot->icon : nullptr;
}

uint32_t CTalkIconCtrl::CountIcons() const {
    uint32_t n = 0;
    for (const TALK_ICON_SLOT& slot : m_talk) n += IsTalkSlotUsed(slot) ? 1 : 0;
    for (const TALK_ICON_SLOT& slot : m_markers) n += IsTalkSlotUsed(slot) ? 1 : 0;
    return n;
}

// An owner that already has a mark gets it changed in place, and its position, anchor and mode
// stay. A new owner goes through RequestIcon with just owner, class and scale; position zero and
// anchor 0 stand until another request for it fills them.
bool CTalkIconCtrl::SetMarkerIcon(uint32_t owner, uint32_t iconClass, float scale) {
    if ((iconClass & kMarkerFamily) == 0 || owner == 0) return false;
    for (TALK_ICON_SLOT& slot : m_markers) {
        if (!IsTalkSlotUsed(slot) || slot.icon.owner != owner) continue;
        if (slot.icon.iconClass != iconClass) slot.step = 0;  // another mark texture
        slot.icon.iconClass = iconClass;
        slot.icon.scale = scale;
        slot.requested = true;
        return true;
    }
    TalkIconRequest request;
    request.owner = owner;
    request.iconClass = iconClass;
    request.scale = scale;
    return RequestIcon(request);
}

// Ends an icon at once, without the close steps 3 and 4. The layer is dealt with before the reset,
// because the reset clears the highlight flag that tells whether an animation has to be stopped.
void CTalkIconCtrl::EndSlot(TALK_ICON_SLOT& slot) {
    if (slot.layer != nullptr && slot.layer->IsInUse()) {
        if (slot.highlight) slot.layer->StopAnimation(kTalkIconAnime, 0);
        slot.layer->ForceClose();
    }
    ResetTalkSlot(slot);
}

void CTalkIconCtrl::RemoveMarkerIcon(uint32_t owner) {
    for (TALK_ICON_SLOT& slot : m_markers) {
        if (IsTalkSlotUsed(slot) && slot.icon.owner == owner) EndSlot(slot);
    }
}

void CTalkIconCtrl::RemoveIcon(uint32_t owner) {
    // Free slots carry owner 0, so without this test the first free mark slot would count as a
    // match.
    if (owner == 0) return;
    // One call ends one icon. An owner with both a mark and a balloon loses the mark first and
    // needs a second call for the balloon.
    for (TALK_ICON_SLOT& slot : m_markers) {
        if (slot.icon.owner == owner) return EndSlot(slot);
    }
    for (TALK_ICON_SLOT& slot : m_talk) {
        if (slot.icon.owner == owner) return EndSlot(slot);
    }
}

void CTalkIconCtrl::RemoveAllMarks() {
    for (TALK_ICON_SLOT& slot : m_markers) {
        // Free slots fail this test by their class 1024, so no separate test for use is needed.
        if ((slot.icon.iconClass & kMarkerFamily) != 0) EndSlot(slot);
    }
}

// The array is as long as the mark family, so it cannot overflow. Entries past the returned count
// are not written.
uint32_t CTalkIconCtrl::GetMarkerOwners(uint32_t (&owners)[kMarkerSlots]) const {
    uint32_t n = 0;
    for (const TALK_ICON_SLOT& slot : m_markers) {
        if (IsTalkSlotUsed(slot)) owners[n++] = slot.icon.owner;
    }
    return n;
}

// Unlike ResetTalkSlot this also drops the layer pointers, and it closes no layer.
void CTalkIconCtrl::Clear() {
    for (TALK_ICON_SLOT& slot : m_talk) slot = TALK_ICON_SLOT{};
    for (TALK_ICON_SLOT& slot : m_markers) slot = TALK_ICON_SLOT{};
}

void CTalkIconCtrl::Term() {
    // The slots let go of their layers before the base ends. The destructor calls Term again,
    // which is harmless for slots already cleared.
    Clear();
    CLuaMenuObject::Term();
}

void CTalkIconCtrl::Step() {
    CLuaMenuObject::Step();
    // Slots are not touched until the screen has run once. After that the flag stays set, and a
    // later change of the screen's state no longer holds them back.
    if (!m_started) {
        if (!IsRunning()) return;
        m_started = true;
    }
    // The screen stays open with no icon shown: when its last layer has closed and it waits set
    // up again, it runs on at once so that the next request opens its slot.
    if (m_screenState == kSettingUpLayers) m_screenState = kRunning;
    // While an army battle or its menu holds the game the icons stay as they are: no balloon
    // closes for want of a request and none opens.
    if (const IArmyBattleView* army = Seam<IArmyBattleView>::Get(); army != nullptr && army->GetControlMode() != 0) return;
    for (uint32_t i = 0; i < kTalkSlots; ++i) UpdateSlot(m_talk[i], i, true);
    for (uint32_t i = 0; i < kMarkerSlots; ++i) UpdateSlot(m_markers[i], i, false);
}

// Moves one icon on by one step per call. A balloon is set up in its first call, told to open in
// the second and then stays shown at step 2. The first call without a new request sets step 3, and
// the call after that asks the layer to close and sets step 4. The slot becomes free when the
// layer has closed.
void CTalkIconCtrl::UpdateSlot(TALK_ICON_SLOT& slot, uint32_t index, bool balloon) {
    // A free slot has nothing to show; a slot without its layer copy does nothing.
    if (!IsTalkSlotUsed(slot)) return;
    if (slot.layer == nullptr || !slot.layer->IsInUse()) slot.layer = FindLayerObject(balloon ? kTalkLayer : kMarkLayer, index);
    if (slot.layer == nullptr) return;
    switch (slot.step) {
        case 0:
            SetUpIcon(slot, balloon);
            slot.step = 1;
            break;
        case 1:
            NotifyOpenLayer(*slot.layer);
            slot.step = 2;
            break;
        case 3:
            NotifyCloseLayer(*slot.layer);
            slot.step = 4;
            break;
        case 4:
            // A layer that never came to open has no close end to report: once it stands closed
            // the slot is freed here, or it would stay taken for good.
            if (slot.layer->IsClosed() && slot.layer->m_open == 0 && slot.layer->m_closing == 0) {
                ResetTalkSlot(slot);
                return;
            }
            break;
        default: break;
    }
    // Placing must come before the request flag is cleared, since PlaceIcon reads the flag to
    // decide on the highlight.
    PlaceIcon(slot, balloon);
    if (slot.requested) {
        // A mark keeps its flag, so it does not reach the close branch below and stays until it is
        // removed.
        if (balloon) slot.requested = false;
    } else if (slot.step != 4) {
        slot.step = 3;
    }
}

// Runs in step 0, before PlaceIcon sets a balloon's class back to 1024; GetTalkButtonIcon still
// needs the requested class here.
void CTalkIconCtrl::SetUpIcon(TALK_ICON_SLOT& slot, bool balloon) {
    varo::CMenuLayerObject& layer = *slot.layer;
    if (balloon) {
        const uint32_t icon = GetTalkButtonIcon(slot.icon.iconClass, slot.icon.iconType);
        // With no icon for this class and code the layer keeps the texture it has.
        if (icon != 0) layer.SetTexture(kBalloonPack, icon, kBalloonMaterial, 0, false);
        layer.SetAnimationEndFrame(kTalkIconAnime, 2, 0);
        layer.StopAnimation(kTalkIconAnime, 0);
        return;
    }
    layer.SetTexture(kMarkPack, slot.icon.iconClass == 64 ? kMarkSmall : kMarkMaterial, kMarkMaterial, 0, false);
    layer.m_immediate = 1;
    // A mark switched between 16 and 64 may still stand open; it is closed here so that step 1 can
    // open it again with the new texture.
    if (!layer.IsClosed()) layer.ForceClose();
}

void CTalkIconCtrl::PlaceIcon(TALK_ICON_SLOT& slot, bool balloon) {
    varo::CMenuLayerObject& layer = *slot.layer;
    layer.SetNodeVisible(kTalkIconHiddenNode, false);
    // The highlight changes only on a fresh request. Between requests a balloon's mode is 2, which
    // would otherwise end the highlight while the balloon is closing.
    if (slot.requested) {
        if (slot.icon.showMode == 1) {
            if (!slot.highlight) {
                layer.StopAnimation(kTalkIconAnime, 0);
                layer.PlayAnimationByIndex(kTalkIconAnime, 1, 0);
                slot.highlight = true;
            }
        } else if (slot.highlight) {
            layer.PlayAnimationByIndex(kTalkIconAnime, 2, 0);
            slot.highlight = false;
        }
    }
    varo::TVector3 at(slot.icon.position[0], slot.icon.position[1], slot.icon.position[2]);
    // A live anchor wins over the stored position, so the icon follows a moving object even
    // between requests.
    if (const MapObject* object = FindLiveTalkIconObject(slot.icon.anchor)) at = GetTalkIconAnchor(*object);
    float base = balloon ? 1.0f : 0.4f;
    if (balloon) {
        const CScnGameWorld* world = GetScnGameWorld();
        const uint32_t mapId = world != nullptr ? world->GetWorldMapId() : 0;
        if (world != nullptr && IsMapKindOf367(mapId)) base = 2.4f;
    }
    float depthFactor = 1.0f;
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera != nullptr) {
        const varo::TMatrix44& view = camera->GetView();
        // The third row of the view matrix gives the place along the view axis, negated so that
        // points in front of the camera have a positive depth. It is measured before the pull
        // below, so the pull does not alter the size factor.
        const float depth = -(view.m[2][0] * at.x + view.m[2][1] * at.y + view.m[2][2] * at.z + view.m[2][3]);
        depthFactor = GetTalkIconDistanceFactor(depth);
        const float pull = TalkIconCameraPull(slot.icon.iconType);
        if (pull > 0.0f) {
            const varo::TVector3& eye = camera->GetEye();
            at = varo::TVector3(at.x + (eye.x - at.x) * pull, at.y + (eye.y - at.y) * pull, at.z + (eye.z - at.z) * pull);
        }
    }
    if (varo::CObject* model = layer.GetModelObject()) {
        // A balloon with base 1 and scale 2 at depth 5.5 gets 1 * 2 * 0.75 = 1.5; a mark with
        // scale 1 at depth 24 gets 0.4 * 1 * 1.5 = 0.6.
        const float s = base * slot.icon.scale * depthFactor;
        const varo::TVector3 scale(s, s, s);
        const varo::TVector3& now = model->GetLocalScale();
        // Scale and position are written only when they differ, so an icon at rest causes no
        // change to its model.
        if (now.x != scale.x || now.y != scale.y || now.z != scale.z) model->SetLocalScale(scale);
        const varo::TVector3& pos = model->GetLocalPos();
        if (pos.x != at.x || pos.y != at.y || pos.z != at.z) model->SetLocalPos(at);
    }
    // Mode 2 lets the next request set its mode freely, and 1024 ends the hold of class 2. Marks
    // are not asked for each frame, so they keep both values.
    if (balloon) {
        // A request in the next step sets them again.
        slot.icon.showMode = 2;
        slot.icon.iconClass = 1024;
    }
}

void CTalkIconCtrl::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    const TALK_ICON_SLOT* slot = nullptr;
    if (layerHash == kTalkLayer && instance < kTalkSlots) slot = &m_talk[instance];
    if (layerHash == kMarkLayer && instance < kMarkerSlots) slot = &m_markers[instance];
    // A layer copy whose slot is free is held back by not calling the base. Layers outside the two
    // icon families always go on to it.
    if (slot != nullptr && !IsTalkSlotUsed(*slot)) return;
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
}

void CTalkIconCtrl::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    TALK_ICON_SLOT* slot = nullptr;
    if (layerHash == kTalkLayer && instance < kTalkSlots) slot = &m_talk[instance];
    if (layerHash == kMarkLayer && instance < kMarkerSlots) slot = &m_markers[instance];
    if (slot != nullptr) {
        varo::CMenuLayerObject* layer = FindLayerObject(layerHash, instance);
        // The flag has to be read before the slot is reset below. An animation that has already
        // ended is not stopped again.
        if (layer != nullptr && slot->highlight && !layer->IsAnimationEnd(kTalkIconAnime, 1, 0))
            layer->StopAnimation(kTalkIconAnime, 0);
        ResetTalkSlot(*slot);
        if (layer != nullptr) layer->ForceClose();
    }
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
}

uint32_t GetTalkButtonIcon(uint32_t iconClass, uint32_t iconType) {
    // Codes 0 to 22; codes 7 to 18 are "b_ic101" to "b_ic112".
    static constexpr uint32_t kButtonIcons[23] = {
        "b_ic011"_h, "b_ic001"_h, "b_ic002"_h, "b_ic003"_h, "b_ic012"_h, "b_ic004"_h, "b_ic200"_h, "b_ic101"_h,
        "b_ic102"_h, "b_ic103"_h, "b_ic104"_h, "b_ic105"_h, "b_ic106"_h, "b_ic107"_h, "b_ic108"_h, "b_ic109"_h,
        "b_ic110"_h, "b_ic111"_h, "b_ic112"_h, "b_ic004"_h, "b_ic004"_h, "b_ic113"_h, "b_ic114"_h,
    };
    // A code below 23 decides the icon whatever the class is. With the default code 23 the class
    // decides, so class 4 shows "b_ic002".
    if (iconType < 23) return kButtonIcons[iconType];
    switch (iconClass) {
        case 2: return "b_ic001"_h;
        case 4: return "b_ic002"_h;
        case 8: return "b_ic011"_h;
        default: return 0;
    }
}

// The parts meet without a jump: depth 11 gives 1, and 12 / 24 + 0.5 is 1 as well. Further values
// are 0.75 at depth 5.5 and 1.5 at depth 24.
float GetTalkIconDistanceFactor(float depth) {
    if (depth < 11.0f) {
        const float r = 1.0f - depth / 11.0f;
        return 1.0f - r * r;
    }
    if (depth > 12.0f) return depth / 24.0f + 0.5f;
    return 1.0f;
}

TalkIconRequest MakeTalkIconRequest(const varo::TVector3& at, uint32_t anchor, uint32_t owner, uint32_t iconClass,
                                    uint32_t showMode, float scale, uint8_t iconType) {
    TalkIconRequest request;
    request.position[0] = at.x;
    request.position[1] = at.y;
    request.position[2] = at.z;
    request.anchor = anchor;
    request.owner = owner;
    request.iconClass = iconClass;
    request.showMode = showMode;
    request.scale = scale;
    request.iconType = iconType;
    return request;
}

// The result is also null when the object registered under this name is of another class.
CTalkIconCtrl* GetTalkIconMenu() {
    return IsMenuScreenOpen(kTalkLayer) ? dynamic_cast<CTalkIconCtrl*>(varo::GetMenuObject(kTalkLayer)) : nullptr;
}

// The object's position is stored as it is now, and the anchor goes along so that PlaceIcon can
// follow the object and its bone later.
bool CTalkIconCtrl::RequestIconAt(uint32_t owner, uint32_t anchor, uint32_t iconClass, uint32_t showMode, float scale) {
    const MapObject* object = FindLiveTalkIconObject(anchor);
    if (object == nullptr || !IsReady()) return false;
    return RequestIcon(MakeTalkIconRequest(object->position, anchor, owner, iconClass, showMode, scale));
}

bool CTalkIconCtrl::RequestIconForObject(const TalkIconRequest& request) {
    if (!IsReady()) return false;
    TalkIconRequest placed = request;
    // Unlike RequestIconAt, an anchor that is not live does not refuse the request: it goes on
    // with the position the caller gave.
    if (const MapObject* object = FindLiveTalkIconObject(request.anchor)) {
        placed.position[0] = object->position.x;
        placed.position[1] = object->position.y;
        placed.position[2] = object->position.z;
    }
    return RequestIcon(placed);
}

// With anchor 0 there is nothing to follow, so the icon stays at this position until a new request
// moves it.
bool CTalkIconCtrl::RequestIconPos(uint32_t owner, const varo::TVector3& at, uint32_t iconClass) {
    return IsReady() && RequestIcon(MakeTalkIconRequest(at, 0, owner, iconClass, 0, 2.0f));
}

}  // namespace vesk
