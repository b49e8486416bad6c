// The event player's cameras, its captured still screen, the party-action wait of the cut start,
// and its talkers and facial-sync characters.
#include <cstring>
#include <iterator>

#include "engine/camera/camera_list.h"
#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "engine/pipeline/camera_cut.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace event_cameras_detail {

constexpr uint32_t kEventCamera = "CCameraCtrlEvent"_h;
constexpr uint32_t kAnimeCamera = "CCameraAnimeCtrl"_h;
constexpr uint32_t kFixCamera = "CCameraCtrlFixPos"_h;
constexpr uint32_t kChaseCamera = "CCameraCtrlChase"_h;
constexpr uint32_t kBattleCamera = "CCameraCtrlBattle"_h;

void Enable(uint32_t classHash, bool on) {
    if (varo::CComponent* ctrl = varo::FindCameraComponent(classHash)) ctrl->SetEnable(on);
}

// The chase camera's enable and its restart (it takes its view from the camera again as it
// next runs); without the game's host only the enable.
void SetChase(bool enable, bool restart) {
    if (IEventHost* host = GetEventHost()) {
        host->SetChaseCamera(enable, restart);
        return;
    }
    Enable(kChaseCamera, enable);
}

bool IsEnabled(uint32_t classHash) {
    const varo::CComponent* ctrl = varo::FindCameraComponent(classHash);
    return ctrl != nullptr && ctrl->GetEnable();
}

// A camera parameter override a script gave the field camera does not carry over to the camera
// the event switches to.
void ResetCameraOverride() {
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().ClearOverride();
}

// The field object of a handle. Handle 0, a missing world and a handle the world does not find all
// give null, so callers need only one test.
MapObject* FieldObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

}  // namespace event_cameras_detail

using namespace event_cameras_detail;

// Makes one controller drive the view and turns the competing ones off. Nothing happens before the
// cut has started. A requested controller that is missing returns at once, before any camera or
// render flag changes; a hash that matches no branch changes no controller but still raises the
// render bit when setRenderFlag is set.
void CEventPlayer::SwitchEventCamera(uint32_t controllerHash, uint32_t value, bool setRenderFlag) {
    (void)value;
    if (m_cutStarted == 0) return;
    const bool keepCamera = m_keepEventCamera != 0;
    bool switched = false;
    if (controllerHash == kEventCamera) {
        if (varo::FindCameraComponent(kEventCamera) == nullptr) return;
        Enable(kEventCamera, true);
        Enable(kAnimeCamera, false);
        ResetCameraOverride();
        SetChase(false, false);
        m_eventCameraInUse = 1;
        switched = true;
    } else if (controllerHash == kAnimeCamera) {
        if (varo::FindCameraComponent(kAnimeCamera) == nullptr) return;
        Enable(kAnimeCamera, true);
        Enable(kEventCamera, false);
        ResetCameraOverride();
        SetChase(false, false);
        Enable("CCameraCtrlShake"_h, false);
        Enable("CCameraCtrlOffset"_h, false);
        varo::SendMainCameraEvent("EndPickUpCamera"_h);
        m_eventCameraInUse = 1;
        switched = true;
    } else if (controllerHash == kFixCamera) {
        // The fixed camera is accepted only while the event camera is enabled, and the event
        // camera stays enabled beside it; only the animation and chase cameras are turned off.
        if (varo::FindCameraComponent(kFixCamera) == nullptr || !IsEnabled(kEventCamera)) return;
        Enable(kFixCamera, true);
        Enable(kAnimeCamera, false);
        SetChase(false, false);
        m_eventCameraInUse = 1;
        switched = true;
    } else if (controllerHash == kChaseCamera) {
        // The chase camera picks up from where the event's camera left the view.
        SetChase(value != 0, value != 0);
        // Both event controllers go off whether value is 0 or not; with 0 the chase camera is
        // turned off too. Because switched stays false here, handing the view back never sets
        // m_cameraRenderFlag.
        Enable(kEventCamera, false);
        Enable(kAnimeCamera, false);
        ResetCameraOverride();
        m_eventCameraInUse = 0;
    }
    if (switched && keepCamera) m_cameraRenderFlag = 1;
    if (setRenderFlag) EventRenderFlags() |= kEventRenderCameraBit;
}

void CEventPlayer::SetCameraAnime(varo::CResBase* anime) {
    // The new reference is taken before the old one is given back, so setting the animation
    // already held cannot drop its last reference in between.
    if (anime != nullptr) anime->AddRef();
    if (m_cameraAnime != nullptr) m_cameraAnime->DecRef();
    m_cameraAnime = anime;
}

bool CEventPlayer::IsCameraAnimeLoading() const {
    // An animation that is neither loaded nor pending counts as not loading, so a load that ended
    // without a result does not keep a caller waiting.
    return m_cameraAnime != nullptr && !m_cameraAnime->IsLoaded() && m_cameraAnime->IsLoadPending();
}

// Turns the controller off in every case, but removes it from the main camera only when its bit in
// m_madeCameras is set. Bit i belongs to entry i of kEventCameraUses, so entry 2 is bit value 4. A
// controller without its bit stays on the camera, disabled.
void CEventPlayer::DropCamera(uint32_t classHash) {
    Enable(classHash, false);
    for (uint32_t i = 0; i < std::size(kEventCameraUses); ++i) {
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        if (kEventCameraUses[i].classHash != classHash || (m_madeCameras & bit) == 0) continue;
        // The animation goes with its camera.
        if (classHash == kAnimeCamera) SetCameraAnime(nullptr);
        varo::RemoveMainCameraComponent(classHash);
        m_madeCameras = static_cast<uint8_t>(m_madeCameras & ~bit);
    }
}

void CEventPlayer::TakeOverFieldCamera() {
    const bool keepCamera = m_keepEventCamera != 0;
    const bool eventCamera = varo::FindCameraComponent(kEventCamera) != nullptr;
    // The event camera is enabled before the chase camera hands its view over, and the field
    // controllers are turned off only after that.
    if (eventCamera && !keepCamera) Enable(kEventCamera, true);
    if (varo::FindCameraComponent(kChaseCamera) != nullptr) {
        IEventHost* host = GetEventHost();
        if (host != nullptr && host->HandChaseToEventCamera()) {
            // The event camera stands elsewhere than the chase camera did: the picture is cut.
            if (m_cameraRenderFlag != 0) EventRenderFlags() |= kEventRenderCameraBit;
            varo::SetCameraCutFlag();
        }
    }
    const bool animeCamera = varo::FindCameraComponent(kAnimeCamera) != nullptr;
    // Amounts to: no kept camera, and an event or animation camera to show. With neither of them
    // the field cameras stay on, so the view is never left without a controller here.
    if ((animeCamera && !keepCamera) || (eventCamera && !keepCamera)) {
        Enable(kChaseCamera, false);
        Enable(kBattleCamera, false);
        // The field's camera step leaves its controllers alone until the event gives the
        // camera back.
        varo::GetPostEffectGlobalParam().cameraEventPending = 1;
    }
}

void CEventPlayer::ReleaseCameras() {
    // Released here first because DropCamera lets the animation go only when the animation
    // camera's bit is set; without this line a reference could outlive the event.
    SetCameraAnime(nullptr);
    for (uint32_t hash : {kEventCamera, kFixCamera, kAnimeCamera}) DropCamera(hash);
    IEventHost* host = GetEventHost();
    if (host != nullptr) host->RestoreFieldCamera();
    varo::GetPostEffectGlobalParam().cameraEventPending = 0;
    // The request is used up even when no host is there to carry it out, so it cannot leak into a
    // later event.
    if (m_leaderRestoreSet != 0) {
        if (host != nullptr) host->RestoreLeader(m_leaderRestore, m_leaderRestoreWarp != 0);
        m_leaderRestoreSet = 0;
    }
    // The chase and battle cameras get back their saved enable states, and clearing m_cameraSaved
    // makes a second call skip this block. The recalculation comes before the requested rotation,
    // so the angles turn the recalculated camera.
    if (m_cameraSaved != 0) {
        Enable(kChaseCamera, m_savedChase != 0);
        Enable(kBattleCamera, m_savedBattle != 0);
        if (GetPart(0).env.cameraReset != 0) {
            bool recalc[2] = {true, false};
            varo::RecalcMainCamera(recalc[0], recalc[1]);
            if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().cameraReset = 1;
        }
        if (m_cameraRestoreSet != 0) varo::RotateMainCamera(m_cameraRestore[0], m_cameraRestore[1]);
        m_cameraSaved = 0;
    }
    // Cleared outside the block as well: a rotation asked for while no camera state was saved is
    // dropped, not kept for the next release.
    m_cameraRestoreSet = 0;
    m_eventCameraInUse = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().eventCameraMark = 0;
}

// Only records the request; ReleaseCameras carries it out. A second request before then replaces
// the first.
void CEventPlayer::RequestLeaderRestore(const float (&position)[4], bool warp) {
    for (int i = 0; i < 4; ++i) m_leaderRestore[i] = position[i];
    m_leaderRestoreWarp = warp ? 1 : 0;
    m_leaderRestoreSet = 1;
}

// Like the leader's request, this waits for ReleaseCameras, and it is applied there only if a
// camera state was saved.
void CEventPlayer::RequestCameraRestore(float angle1, float angle2) {
    m_cameraRestore[0] = angle1;
    m_cameraRestore[1] = angle2;
    m_cameraRestoreSet = 1;
}

void CEventPlayer::SetCaptureScreen(bool on, uint8_t mode) {
    // Asking for the state already set does nothing, even with another mode, so to change the mode
    // the capture must be turned off first.
    if ((m_captureOn != 0) == on) return;
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    if (on) {
        m_captureOn = 1;
        m_captureMode = mode;
        if (effects != nullptr) varo::StartCaptureFade(effects, 0.0f);
        m_captureOverride[mode != 0 ? 1 : 0] = 1;
        pipeline.m_captureActive = 1;
        if (IEventHost* host = GetEventHost()) host->RefreshFieldInfoWindow();
        return;
    }
    m_captureOn = 0;
    if (effects != nullptr) varo::ResetScreenEffects(effects);
    // The mode passed when turning off picks the override to clear, not the stored m_captureMode,
    // so a caller passes the mode it started with.
    if (mode != 0) {
        m_captureOverride[1] = 0;
    } else {
        // Part 0's environment may keep the first override on with its capture effects.
        const uint8_t effectsWanted = GetPart(0).env.captureEffects & 0x3u;
        // Each wanted bit is spread to two: bit 0 sets bits 0 and 2, bit 1 sets bits 1 and 3. So 1
        // gives 5, 2 gives 10 and 3 gives 15.
        m_captureOverride[0] = effectsWanted == 0 ? 0 : effectsWanted == 1 ? 5 : effectsWanted == 2 ? 0xA : 0xF;
    }
    if (IEventHost* host = GetEventHost()) host->ResumeAfterCapture();
    pipeline.m_captureRequest = 0;
    pipeline.m_captureActive = 0;
}

// True while the cut start must still wait for a party member's action. The first busy member
// decides; slots without an object are passed over.
bool CEventPlayer::WaitPartyActions() {
    const EVENT_PART& part = GetCurrentPart();
    if (part.environment == nullptr) return false;
    // Cleared before the remaining tests, so each later way out with false leaves the wait marked
    // as not running.
    m_partyWaitRunning = 0;
    IEventHost* host = GetEventHost();
    CScnGameWorld* world = GetScnGameWorld();
    if (part.env.partyWait == 0 || host == nullptr || world == nullptr) return false;
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        MapObject* object = FieldObject(world->GetFieldPartySlot(slot).objectHandle);
        if (object == nullptr || !host->IsCharaActionBusy(*object)) continue;
        // The wait gives up once m_partyWaitTime is past 1.5, however busy the member is; at
        // exactly 1.5 it still waits. The time is only read here.
        if (m_partyWaitTime > 1.5f) return false;
        m_partyWaitRunning = 1;
        return true;
    }
    return false;
}

// ---- Talkers and facial sync ---------------------------------------------------------------------

EVENT_TALKER* CEventPlayer::FindTalker(uint32_t talkerId) {
    // Id 0 marks a free slot, so a search for it would return an empty entry.
    if (talkerId == 0) return nullptr;
    for (EVENT_TALKER& talker : m_talkers) {
        if (talker.talkerId == talkerId) return &talker;
    }
    return nullptr;
}

// Takes the first free slot and refuses id 0 or a full table. It does not look for duplicates;
// RegisterTalker does that before calling.
bool CEventPlayer::AddTalker(const EVENT_TALKER& talker) {
    if (talker.talkerId == 0) return false;
    for (EVENT_TALKER& slot : m_talkers) {
        if (slot.talkerId != 0) continue;
        slot = talker;
        ++m_talkerCount;
        return true;
    }
    return false;
}

// Finds the talker's object and remembers it. The order is: already registered, the current part's
// characters, the first four party slots, then the host's NPCs. A remembered handle is returned as
// stored, without looking the object up again.
uint32_t CEventPlayer::RegisterTalker(uint32_t talkerId) {
    if (const EVENT_TALKER* cached = FindTalker(talkerId)) return cached->objectHandle;
    if (talkerId == 0) return 0;
    uint32_t found = 0;
    EventObjectList& list = GetCurrentPart().objects;
    if (list.IsCreated()) {
        for (const EvObjInfo& info : list) {
            if (info.kind != kEventObjectChara) continue;
            const MapObject* object = FieldObject(info.target);
            // A name match needs no live object, while a character id match does. If the matching
            // entry's target is 0, found stays 0 and the search goes on to the party.
            if (info.nameHash == talkerId || (object != nullptr && object->charaId == talkerId)) {
                found = info.target;
                break;
            }
        }
    }
    CScnGameWorld* world = GetScnGameWorld();
    if (found == 0 && world != nullptr) {
        for (uint32_t slot = 0; slot < 4 && found == 0; ++slot) {
            const uint32_t handle = world->GetFieldPartySlot(slot).objectHandle;
            const MapObject* object = FieldObject(handle);
            if (object != nullptr && object->charaId == talkerId) found = handle;
        }
    }
    if (found == 0) {
        if (IEventHost* host = GetEventHost()) found = host->FindNpcByChara(talkerId);
    }
    // A full table gives 0 even though the object was found, so a nonzero result means the talker
    // is registered.
    if (found == 0 || !AddTalker(EVENT_TALKER{talkerId, found})) return 0;
    return found;
}

void CEventPlayer::ResetTalkers() {
    IEventHost* host = GetEventHost();
    for (EVENT_TALKER& talker : m_talkers) {
        // Slots are walked in full, and a used one is emptied even when its object or the host is
        // gone.
        if (talker.talkerId == 0) continue;
        if (MapObject* object = FieldObject(talker.objectHandle)) {
            if (host != nullptr) host->ResetFacialMotion(*object, 0.3f);
        }
        talker = EVENT_TALKER{};
    }
    m_talkerCount = 0;
}

// Handle 0 marks a free slot and is refused. The same handle added twice takes two slots.
bool CEventPlayer::AddFacialSync(uint32_t handle) {
    if (handle == 0) return false;
    for (uint32_t& slot : m_facialSync) {
        if (slot != 0) continue;
        slot = handle;
        ++m_facialSyncCount;
        return true;
    }
    return false;
}

void CEventPlayer::ClearFacialSync() {
    for (uint32_t& slot : m_facialSync) slot = 0;
    m_facialSyncCount = 0;
}

void CEventPlayer::ApplyFacialSync() {
    IEventHost* host = GetEventHost();
    if (host == nullptr) return;
    for (uint32_t handle : m_facialSync) {
        // Free slots hold 0, which FieldObject turns into null, so they need no test of their own.
        // The list is kept for further calls.
        if (MapObject* object = FieldObject(handle)) host->SetFacialSync(*object, 0.3f);
    }
}

}  // namespace vesk
