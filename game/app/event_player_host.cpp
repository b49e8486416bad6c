// The game's event host: what the event player asks of the menus, the field's characters and
// NPCs, the party and the cameras, answered by the modules that hold them. One static instance,
// linked before the main code runs.
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_action_state.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/camera/event_play_cameras.h"
#include "game/camera/scene_display.h"
#include "game/command/event/event_chara_access.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/general/lua_command_general.h"
#include "game/event/event_host.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_talk_chara.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/data/maps/map_config.h"
#include "game/world/party/field_party.h"
#include "game/world/map/map_queries.h"
#include "game/light/chara_light_data.h"
#include "game/effect/status_eff_component.h"
#include "game/map/camera_inputs.h"
#include "game/scene/main_pipeline.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/map_wind_manager.h"
#include "game/scene/field/field_backdrop.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_talk_win.h"

namespace vesk {
using varo::operator""_h;

namespace event_player_host_detail {

// Answers the event player's requests by passing them on to the menu, world, NPC, light and camera
// modules. The host has no fields: world, model, animation and camera are looked up again on each
// call that needs them, so nothing goes stale between frames. Motion requests go from the map
// object to its model, on to the animation and finally to the play entry named by a handle. A link
// missing on the way gives null, which the methods turn into a refusal or into doing nothing. A
// static link object registers the single instance.
varo::CObject* ModelOf(MapObject& object) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && object.HasModel() ? world->GetModelController().GetModelObject(object.model) : nullptr;
}

using PlayEntry = varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO;

varo::gmdCAnimation* AnimationOf(MapObject& object) {
    varo::CObject* model = ModelOf(object);
    return model != nullptr ? varo::FindAnimation(model, false) : nullptr;
}

// Handle 0 stands for no motion, matching what PlayTalkMotion returns on failure. Null also covers
// a lost model, animation or entry, so callers must check the result before each use.
PlayEntry* EntryOf(MapObject& object, uint32_t playHandle) {
    varo::gmdCAnimation* animation = playHandle != 0 ? AnimationOf(object) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    return player != nullptr ? player->GetEntry(playHandle) : nullptr;
}

// Stateless apart from what the modules hold, so the calls depend on no earlier call to this
// object. Objects and models are borrowed for the length of one call.
class CEventPlayerHost final : public IEventHost {
public:
    bool OpenMenu(uint32_t menuId) override { return OpenMenuScreen(menuId, 0); }
    bool CloseMenu(uint32_t menuId) override { return CloseMenuScreen(menuId); }
    void ResetEventMenu() override {
        varo::CMenuObject* menu = varo::GetMenuObject("event_menu"_h);
        if (menu == nullptr) return;
        // The menu is activated and its layer groups reset before any layer is closed.
        menu->SetActive(true);
        menu->ResetLayerGroups();
        for (varo::CMenuLayerObject& layer : menu->m_layers) {
            // Layers not in use are left untouched.
            if (layer.IsInUse()) layer.ForceClose();
        }
    }
    void CloseAllTalkWindows() override { CMenuTalkWin::CloseAllTalkWindows(); }
    void RefreshFieldInfoWindow() override { vesk::RefreshFieldInfoWindow(); }
    void ResumeAfterCapture() override { RestoreFieldAfterMenu(); }

    // Writes only the object's facial record: expression 0, to be reached over `blend`, with the
    // record marked active. The model itself is not touched here.
    void ResetFacialMotion(MapObject& object, float blend) override {
        object.facial.expression = 0;
        object.facial.blendTime = blend;
        object.facial.active = 1;
    }
    bool SetFacialSync(MapObject& object, float value) override { return SetMapObjectFacialBlend(object, value); }
    bool IsCharaActionBusy(MapObject& object) override {
        // A character without an action component counts as idle, so nothing waits on an action
        // that cannot exist.
        return object.components.action != nullptr && object.components.action->IsActionBusy();
    }
    void FollowInterestObject(MapObject& object, uint32_t interestId) override {
        CBehaviorWorld* world = GetBehaviorWorld();
        if (world == nullptr) return;
        varo::TVector3 lookAt;
        // When no point can be given for the interest, the method leaves before writing, and the
        // character keeps the look-at it had.
        if (!world->GetInterests().FollowEventCharacter(interestId, object.position, object.rotation.y, &lookAt)) return;
        // Mode and point are set together, so the mode never refers to a point left from an
        // earlier target.
        object.drive.lookAtMode = kCharaLookAtPoint;
        object.drive.lookAtPoint = lookAt;
    }
    // Clears what the model's simulation carried over from the previous cut: cloth, then IK, then
    // wetness. Without a model there is nothing to clear.
    void ResetCharaForCut(MapObject& object, uint8_t environmentKind) override {
        varo::CObject* model = ModelOf(object);
        if (model == nullptr) return;
        // The cloth is reset in either case; environment kinds 2 and 3 merely add one true
        // argument to the event, and the others send none.
        if (environmentKind == 2 || environmentKind == 3) {
            bool withWind = true;
            model->SendEvent("ResetCloth"_h, &withWind, 1);
        } else {
            model->SendEvent("ResetCloth"_h, nullptr, 0);
        }
        model->SendEvent("ResetIK"_h, nullptr, 0);
        // Water the character waded through in the last cut does not follow it into this one.
        if (auto* wet = dynamic_cast<CCharaWaterWetComponent*>(model->FindProperty("CCharaWaterWetComponent"_h, false)))
            wet->ClearState();
    }
    // Gives a field character back after an event, using what was saved in `info` when the event
    // took it. The steps on the model are skipped if it has none, but the flags, colours and
    // control on the map object are restored regardless.
    void RestoreAssignedChara(MapObject& object, const EvObjInfo& info) override {
        // It looks where the field has it look again (nowhere until the field asks).
        object.lookAt = MAP_OBJECT_LOOK_AT_REQUEST{};
        object.lookAtEnabled = 0;
        // Its own action control comes back on, from a clean state (the event's motions may have
        // switched it off).
        if (object.components.action != nullptr) object.components.action->SetEnable(true);
        ResetCharaActionState(object);
        if (varo::CObject* model = ModelOf(object)) {
            // Uses the IK bits saved at the take-over, so switches the event changed return to the
            // character's earlier setting and not to a fixed default.
            RestoreEventCharaModelSwitches(*model, info.saved.ikBits);
            // Its cloth's reach as it was when the event took it (its own 1.0 when it had no
            // cloth then but the event scaled one).
            if (info.saved.clothSaved != 0 || info.clothScaled != 0) {
                // With clothSaved set and a clothScale of 0.6 this sends 0.6; with clothSaved 0
                // but clothScaled set it sends 1.0. When both are 0 the event is not sent at all.
                float reach[2] = {info.saved.clothSaved != 0 ? info.saved.clothScale : 1.0f, 0.0f};
                model->SendEvent("SetMaxDistanceScale"_h, reach, 2);
            }
            if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, false)) status->SetEventHold(false);
            // Removes the shadow only if the event added it; one the character already had stays.
            if (info.omniShadowAdded != 0) {
                if (varo::CObjectLink* caster = model->FindProperty("COmnidirectionalShadow"_h, false))
                    model->RemoveProperty(caster);
            }
        }
        // An event light it took goes: it follows the light of the place it stands in again,
        // landing on it at once.
        if (info.lightApplied != 0 && (info.saved.lightFlags & kMapObjectLightFollow) != 0)
            object.lightFlags = static_cast<uint8_t>(object.lightFlags | kMapObjectLightFollow | kMapObjectLightSnap);
        // The saved colours and bits are applied only when the record says the character was taken
        // over. Otherwise the object keeps its present ones.
        if (info.saved.takenOver != 0) {
            SetEventCharaColourWords(object, info.saved.colourWords[0], info.saved.colourWords[1]);
            const uint8_t bits = info.saved.clearedBits;
            // Clears the one bit and sets it again from the saved copy, leaving the other flags as
            // they are. A bit that was off before the event therefore ends off, even if something
            // switched it on meanwhile.
            object.stateFlags = static_cast<uint8_t>((object.stateFlags & ~kMapObjectHideNearCamera) |
                                                     ((bits & kEventSavedNearCameraFade) != 0 ? kMapObjectHideNearCamera : 0));
            object.status = static_cast<uint8_t>((object.status & ~kMapObjectStatusEncounter) |
                                                 ((bits & kEventSavedEncounter) != 0 ? kMapObjectStatusEncounter : 0));
        }
        // Control is handed back last, after the saved state is in place, so the field behaviour
        // does not start from the event's leftovers.
        object.eventControlled = 0;
        object.behaviorActive = 1;  // its field behaviour steps it again
    }
    // Advances the light animations, then carries the current light's values into the light data
    // the pipeline draws with. The animations advance even if there is no world or pipeline to
    // show them.
    void StepEventLightAnimations(float dt) override {
        LightAnimeList* animations = GetLightAnimeList();
        if (animations == nullptr) return;
        animations->Update(dt);
        // Asked after the step, so the blending below is skipped while no animation is running.
        if (!animations->IsAnyPlaying()) return;
        CScnGameWorld* world = GetScnGameWorld();
        varo::CRenderPipeline* pipeline = GetMainPipeline();
        if (world == nullptr || pipeline == nullptr || pipeline->m_lightData == nullptr) return;
        const uint16_t overrideIndex = world->GetCameraValues().lightIndex;
        // The camera's light index wins unless it is 0xFFFF, which means none: 7 uses light 7,
        // while 0xFFFF falls back to the light the world currently uses. That fallback may be
        // 0xFFFF as well, and then there is no light to blend.
        const uint16_t index = overrideIndex != 0xFFFF ? overrideIndex : GetCurrentLightIndex(*world);
        const varo::CLightData* current = index != 0xFFFF ? varo::GetLightData(index) : nullptr;
        // If the pipeline already points at the current light, blending would only write the light
        // onto itself.
        if (current == nullptr || current == pipeline->m_lightData) return;
        // Light and post-processing parameters are blended by separate calls, and both are needed
        // for the whole light. The pipeline keeps its own light data object; only the contents
        // change.
        varo::CLightData::BlendLightParamsTo(pipeline->m_lightData, current, 1.0f);
        varo::CLightData::BlendPostParamsTo(pipeline->m_lightData, current, 1.0f);
    }

    // The second argument has no effect here. False is returned only when the character has no
    // model.
    bool ApplyCharaWind(MapObject& object, bool) override {
        varo::CObject* model = ModelOf(object);
        if (model == nullptr) return false;
        // The wind of the map's wind areas at the character, on top of its own light's wind.
        auto* light = dynamic_cast<CCharaLightData*>(model->FindProperty("CCharaLightData"_h));
        // The position is the fourth column of the 3 x 4 world matrix, one component from each
        // row.
        const varo::TMatrix34& m = model->GetWorldMatrix();
        varo::TVector3 v;
        // A character without light data passes null for its own parameters, and the wind is still
        // calculated and sent.
        CMapWindManager::CalcWindAt(v, varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]),
                                    light != nullptr ? &light->m_params : nullptr);
        // Packed into three consecutive floats, as the event takes an array with its count.
        float wind[3] = {v.x, v.y, v.z};
        model->SendEvent("SetWind"_h, wind, 3);
        return true;
    }

    // A talk layer's motion on the character's model: on the track of its layer kind (the body's
    // layers share track 0; kinds 4 and 5 are the face layers 1 and 2), from its start fraction at
    // its speed.
    uint32_t PlayTalkMotion(MapObject& object, const EV_TALK_MOTION_REQUEST& request, uint8_t layerKind) override {
        varo::gmdCAnimation* animation = AnimationOf(object);
        uint32_t handle = 0;
        // Motion id 0 is refused before anything is started. A refused start also ends with 0, so
        // a nonzero result means a motion was begun.
        if (animation == nullptr || request.motionId == 0 ||
            animation->PlayAnime(&handle, request.motionId, request.flags, layerKind, 0, 0) == 0)
            return 0;
        animation->SetBlend(request.blendTime, 0);
        // The entry exists only once PlayAnime has succeeded, so speed, start frame and layer are
        // set afterwards.
        if (PlayEntry* entry = EntryOf(object, handle)) {
            entry->m_speed = request.speed;
            // An empty or reversed range leaves the frame where the start put it.
            if (entry->m_endFrame > entry->m_startFrame) {
                const float first = entry->m_startFrame;
                // Maps the fraction onto the motion's own range: frames 10 to 50 with a start
                // position of 0.25 begin at frame 20.
                entry->m_frame = first + (static_cast<float>(entry->m_endFrame) - first) * request.startPosition;
            }
            entry->m_motionLayer = layerKind == 4 ? 1 : layerKind == 5 ? 2 : entry->m_motionLayer;
        }
        return handle;
    }
    // Reaching the end does not make a motion dead here; the entry only has to be active, carry a
    // motion and not be void. IsMotionAtEnd answers the other question.
    bool IsMotionLive(MapObject& object, uint32_t playHandle) override {
        const PlayEntry* entry = EntryOf(object, playHandle);
        return entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0 && entry->m_void == 0;
    }
    bool IsMotionAtEnd(MapObject& object, uint32_t playHandle) override {
        const PlayEntry* entry = EntryOf(object, playHandle);
        // A missing entry counts as finished, so a wait for the end cannot hang on a handle that
        // no longer leads anywhere.
        return entry == nullptr || entry->m_reachedEnd != 0;
    }
    void SetMotionWeight(MapObject& object, uint32_t playHandle, float weight) override {
        if (PlayEntry* entry = EntryOf(object, playHandle)) entry->m_weight = weight;
    }
    // Looks the entry up first, so a handle that is 0 or has already lost its entry does not reach
    // Stop.
    void StopMotion(MapObject& object, uint32_t playHandle) override {
        varo::gmdCAnimation* animation = AnimationOf(object);
        varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        if (player != nullptr && player->GetEntry(playHandle) != nullptr) player->Stop(playHandle, false);
    }
    // A motion still runs on the track: it has a motion that has not gone void and has not come
    // to its end this frame.
    bool IsCharaMotionPlaying(MapObject& object, uint8_t track) override {
        varo::gmdCAnimation* animation = AnimationOf(object);
        varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        uint32_t handle = 0;
        // The track is searched for its play entry, as the caller has no handle. Finding none
        // means nothing is playing.
        if (player == nullptr || varo::FindMotionPlayEntry(player, &handle, track, 0) == 0) return false;
        const PlayEntry* entry = player->GetEntry(handle);
        // Stricter than IsMotionLive: an entry that has reached its end no longer counts as
        // playing, although it may still be live.
        return entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0 && entry->m_void == 0 &&
               entry->m_reachedEnd == 0;
    }

    // Returns the map object handle of the first NPC in list order whose object has this character
    // id, or 0 for none. With duplicates the later ones are not seen.
    uint32_t FindNpcByChara(uint32_t charaId) override {
        CCharaNpcController* npcs = GetNpcController();
        CScnGameWorld* world = GetScnGameWorld();
        // Id 0 is turned away, since it would otherwise match the first object whose own id is 0.
        if (npcs == nullptr || world == nullptr || charaId == 0) return 0;
        for (const CNpcData& npc : npcs->GetNpcs()) {
            const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(npc.mapObjectHandle);
            // An NPC whose map object cannot be found is passed over, and the search goes on.
            if (object != nullptr && object->charaId == charaId) return npc.mapObjectHandle;
        }
        return 0;
    }
    void RegisterFieldMapBlocks(CEventPlayer& player, uint32_t mapIndex) override {
        cmd_event::RegisterArrangementMaps(player, mapIndex, true);
    }
    void ClearNpcEventMarks() override {
        if (CCharaNpcController* npcs = GetNpcController()) npcs->ClearNpcEventMarks();
    }
    // Puts the controlled member back at x, y and z. The fourth value and the flag are not used;
    // the character keeps the yaw it has now.
    void RestoreLeader(const float (&position)[4], bool) override {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle);
        if (leader == nullptr) return;
        leader->position = {position[0], position[1], position[2]};
        leader->placed = 1;
        // The placed position and yaw are filled in along with the live position, so the two agree
        // when the placement is taken up.
        leader->placedPosition = leader->position;
        leader->placedYaw = leader->rotation.y;
    }
    void RefreshControlFlags() override { UpdateCtrlFlag(); }
    void ReapplyMapTypeParams() override {
        if (CScnGameWorld* world = GetScnGameWorld()) ApplyMapTypeParams(*world, 0);
    }
    void ApplyEventEndRequests(const EVENT_END_REQUESTS& requests) override {
        // Done before the world is looked up, so a requested camera turn takes effect even when
        // there is no world.
        if (requests.turnSet != 0) varo::RotateMainCamera(requests.turn[0], requests.turn[1]);
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        // Everything that follows hangs on placeSet: a placeParty request without a place does
        // nothing.
        if (requests.placeSet != 0) {
            const varo::TVector3 position(requests.place[0], requests.place[1], requests.place[2]);
            if (MapObject* leader = FindControlledMember(*world)) {
                // Unlike RestoreLeader this writes only the placement, with the yaw taken from
                // place[3], and leaves the live position alone.
                leader->placed = 1;
                leader->placedPosition = position;
                leader->placedYaw = requests.place[3];
            }
            if (requests.placeParty != 0) {
                // If the map has no configuration, the camera parameters stay as they are, but the
                // party is placed all the same.
                if (const MAP_DATA_INFO* map = FindMapConfigData(world->GetWorldMapId())) {
                    const float values[4] = {map->camera[0], map->camera[1], map->camera[2], map->camera[3]};
                    SetFieldCameraParams(*world, values);
                }
                // Comes after the leader's own placement, since the others are arranged around the
                // same position and yaw.
                PlacePartyAroundLeader(*world, position, requests.place[3], nullptr, true);
            }
        }
    }

    varo::LuaStateFunction GetGeneralCommandRegistrar() override { return &funcLuaCommand; }

    // Fills the parts of the event camera that are not yet active with the main camera's present
    // values, so those parts start where the picture is now. Nothing is written unless the event
    // camera, the main camera and the chase camera all exist.
    bool HandChaseToEventCamera() override {
        auto* event = dynamic_cast<CCameraCtrlEvent*>(varo::FindCameraComponent("CCameraCtrlEvent"_h));
        varo::CCamera* camera = varo::GetCamera(0);
        if (event == nullptr || camera == nullptr || varo::FindCameraComponent("CCameraCtrlChase"_h) == nullptr)
            return false;
        // The chase camera drives the main camera until now: its values are the camera's.
        const uint32_t active = event->GetActive();
        // Each part is tested by itself, so a value the event has already set is not overwritten.
        // If only the field of view is active, then eye, reference point, roll, near and far come
        // from the main camera.
        if ((active & CCameraCtrlEvent::kBitEye) == 0) event->SetEye(camera->GetEye(), 1.0f);
        if ((active & CCameraCtrlEvent::kBitRef) == 0) event->SetRef(camera->GetRef(), 1.0f);
        if ((active & CCameraCtrlEvent::kBitRoll) == 0) event->SetRoll(camera->GetRoll(), 1.0f);
        if ((active & CCameraCtrlEvent::kBitFov) == 0) event->SetFov(camera->GetFov(), 1.0f);
        if ((active & CCameraCtrlEvent::kBitNear) == 0) event->SetNear(camera->GetNear());
        if ((active & CCameraCtrlEvent::kBitFar) == 0) event->SetFar(camera->GetFar());
        // Tests the bits read before the copying above, so it tells whether the event itself had
        // already set the eye or the reference point. With only the field of view active the
        // result is false.
        return (active & (CCameraCtrlEvent::kBitEye | CCameraCtrlEvent::kBitRef)) != 0;
    }
    void SetChaseCamera(bool enable, bool restart) override {
        auto* chase = dynamic_cast<CCameraCtrlChase*>(varo::FindCameraComponent("CCameraCtrlChase"_h));
        if (chase == nullptr) return;
        chase->SetEnable(enable);
        chase->SetResyncPending(restart);
    }
    // Turns object handles into the name hashes of their models and publishes them as the camera
    // group. Handles without an object or model are dropped without leaving a gap: three handles
    // with the second missing give two names.
    void PublishEventGroup(const uint32_t* handles, uint32_t count) override {
        uint32_t names[kEventCameraGroupCapacity];
        uint32_t n = 0;
        CScnGameWorld* world = GetScnGameWorld();
        // The capacity limits the names found, not the handles tried, so dropped handles use up no
        // room. A null list or a missing world ends the loop at once.
        for (uint32_t i = 0; world != nullptr && handles != nullptr && i < count && n < kEventCameraGroupCapacity; ++i) {
            MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handles[i]);
            if (varo::CObject* model = object != nullptr ? ModelOf(*object) : nullptr) names[n++] = model->GetNameCrc();
        }
        // Called even with no names, in which case an empty group is published.
        SetEventCameraGroup(names, n);
    }
    void RestoreFieldCamera() override {
        // The event's camera blocks are forgotten first, even if there is no world whose camera
        // could be restored.
        ForgetEventCameraBlocks();
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        // Without a configuration for the map the camera parameters remain unchanged.
        if (const MAP_DATA_INFO* map = FindMapConfigData(world->GetWorldMapId())) {
            const float values[4] = {map->camera[0], map->camera[1], map->camera[2], map->camera[3]};
            SetFieldCameraParams(*world, values);
        }
    }
    void MarkCameraCut() override { SetCameraCutMarker(true); }
    void ApplyCameraMove(uint32_t kind, uint32_t controllerHash, const float (&value)[3]) override {
        // The cast also filters by type: a hash that leads to another kind of camera component, or
        // to none, is ignored.
        auto* camera = dynamic_cast<CCameraCtrlEvent*>(varo::FindCameraComponent(controllerHash));
        if (camera == nullptr) return;
        const varo::TVector3 v(value[0], value[1], value[2]);
        switch (kind) {
            case kEventMoveCameraPosition: camera->SetEye(v, 1.0f); break;
            case kEventMoveCameraRef: camera->SetRef(v, 1.0f); break;
            // Field of view and roll are single numbers and use only value[0]; the vector built
            // above matters only for the position and the reference point.
            case kEventMoveCameraFov: camera->SetFov(value[0], 1.0f); break;
            case kEventMoveCameraRoll: camera->SetRoll(value[0], 1.0f); break;
            default: break;
        }
    }
};

// Defined before the link that refers to it: objects in one source file are initialised in order
// of definition and destroyed in reverse, so the host outlives its link.
CEventPlayerHost g_host;
const EventHostLink g_hostLink(g_host);

}  // namespace event_player_host_detail

}  // namespace vesk
