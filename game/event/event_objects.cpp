// The event objects of a part: registration, lookup, the wait for them to be built, the map
// messages, the cut's character reset and the release at the part's end.
#include "game/event/event_objects.h"

#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/effect/effect_manager.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/movie/movie_controller.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"

namespace vesk {
using varo::operator""_h;

namespace event_objects_detail {

// Looks the list up afresh on each call, so the functions that use it act on whichever part is
// current at that moment. ClearPart and Release take a part number instead and go through GetPart.
EventObjectList& CurrentList(CEventPlayer& player) {
    return player.GetCurrentPart().objects;
}

// Gives null for a missing world, for handle 0 and for an object that is no longer found, so
// callers need just one null test before they touch the character.
MapObject* FindFieldObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The map index of a registered map object, or the invalid index.
uint32_t MapIndexOf(CEventPlayer& player, uint32_t nameHash) {
    // The kind has to be checked because all kinds share one list: the target of a character or an
    // effect is a handle, and used as a map index it would point at an unrelated map.
    const EvObjInfo* info = FindEventObjectByKey(player, nameHash);
    return info != nullptr && info->kind == kEventObjectMap ? info->target : varo::kInvalidMapIndex;
}

}  // namespace event_objects_detail

using namespace event_objects_detail;

// All checks come before the insert, so a refused name leaves the list as it was. `extra` is kept
// for characters and maps and dropped for the other kinds.
uint32_t RegisterEventObject(CEventPlayer& player, const char* name, uint32_t kind, uint32_t target, uint8_t extra) {
    if (name == nullptr || name[0] == '\0' || kind < kEventObjectChara || kind > kEventObjectEffect) return 0;
    // A name may fill the whole array (no terminator then); a longer one is refused.
    const size_t length = strnlen(name, kEventObjectNameSize + 1);
    if (length > kEventObjectNameSize) {
        // `%.40s` bounds the printed text, so an overlong name can't flood the report.
        varo::ReportBadData({"event data", varo::kNoDataOffset, "event object", 0},
                            "object name \"%.40s...\" has more than %u characters; it is not registered", name,
                            kEventObjectNameSize);
        return 0;
    }
    EventObjectList& list = CurrentList(player);
    if (!list.IsCreated()) return 0;
    const uint32_t hash = varo::CalcNameHash(name);
    // Names are compared by hash alone and the first registration wins: its target and kind stay
    // as they are, and the second caller gets 0.
    if (list.FindByKey(hash) != nullptr) return 0;
    varo::ListNode* node = list.InsertKey(hash);
    EvObjInfo* info = list.GetElement(node);
    // A full list ends here, before anything is written.
    if (info == nullptr) return 0;
    *info = EvObjInfo{};
    // The reset above also wiped the field the list uses as its key (kListKey), so the hash is put
    // back; without it the record would no longer match its own name.
    info->nameHash = hash;
    std::memcpy(info->name, name, length);  // the rest of the array stays zero
    info->kind = kind;
    info->target = target;
    if (kind == kEventObjectChara) info->assigned = extra;
    if (kind == kEventObjectMap) info->registered = extra;
    // A field character the event takes over gets its movement switches back at the end,
    // whatever the event's commands do to them.
    if (const MapObject* object = kind == kEventObjectChara && extra != 0 ? FindFieldObject(target) : nullptr) {
        // The whole byte is kept here, and Release picks out the bits in kEventSavedMovementBits
        // when it restores them.
        info->saved.movementFlags = object->buildFlags[3];
        info->saved.movementSaved = 1;
    }
    // Slot 5 with kind 2 gives 0x20005. Kinds start at 1, so even slot 0 gives a handle other than
    // 0 (0x10000 for a character), which leaves 0 free to mean no object.
    info->handle = MakeEventObjectHandle(list.GetSlot(node), kind);
    return info->handle;
}

uint32_t ResolveEventObject(const CEventPlayer& player, const varo::ParamValue& argument) {
    switch (argument.m_type) {
        case varo::kParamText: {
            // A text argument holding more than one string counts as no name.
            const char* text = argument.m_count <= 1 ? argument.GetText() : nullptr;
            if (text == nullptr || text[0] == '\0') return 0;
            const EventObjectList& list = player.GetCurrentPart().objects;
            const EvObjInfo* info = list.IsCreated() ? list.FindByKey(varo::CalcNameHash(text)) : nullptr;
            return info != nullptr ? info->handle : 0;
        }
        case varo::kParamInt:
        case varo::kParamUInt:
        case varo::kParamArray:
            // The number is passed on unchecked; GetEventObject decides later whether a record
            // answers to it.
            return static_cast<uint32_t>(argument.GetInt(0));
        default:
            return 0;
    }
}

// The low 16 bits choose the slot, then the whole handle is compared. With 0x20005, slot 5 is
// read; if a character now sits there, its handle is 0x10005 and the result is null.
EvObjInfo* GetEventObject(CEventPlayer& player, uint32_t handle) {
    if (handle == 0) return nullptr;
    EventObjectList& list = CurrentList(player);
    EvObjInfo* info = list.GetElementAt(static_cast<uint16_t>(handle & 0xFFFFu));
    return info != nullptr && info->handle == handle ? info : nullptr;
}

EvObjInfo* FindEventObjectByKey(CEventPlayer& player, uint32_t nameHash) {
    EventObjectList& list = CurrentList(player);
    return list.IsCreated() && nameHash != 0 ? list.FindByKey(nameHash) : nullptr;
}

namespace EventObjects {

// Only forgets the records and gives nothing back to the field or the maps. That is the work of
// Release, which needs the records and so has to run before this; the motion reservations are
// emptied here and not there.
void ClearPart(CEventPlayer& player, uint32_t part) {
    EVENT_PART& p = player.GetPart(part);
    if (p.objects.IsCreated()) p.objects.Clear();
    if (p.reservations.IsCreated()) p.reservations.Clear();
}

namespace {
// A character the event made waits for its motion sounds: the first pass binds the set named by
// its motion-sound id to a new component and starts the set's voice bank; later passes wait
// while the component's banks load. A character without a model, set or component is done.
bool IsEventCharaSoundBuilding(EvObjInfo& info, MapObject& object) {
    // Characters taken from the field are left out, as are those without a motion-sound id. The
    // done mark makes the outcome final, so later passes stop here.
    if (info.assigned != 0 || info.motionSoundId == 0 || info.motionSoundDone != 0) return false;
    CScnGameWorld* world = GetScnGameWorld();
    varo::CObject* model =
        world != nullptr && object.HasModel() ? world->GetModelController().GetModelObject(object.model) : nullptr;
    // Taken on the passes after the binding, and also when the model already had a component,
    // whose set is then left alone.
    if (CMotionSoundComponent* held = model != nullptr ? FindMotionSoundComponent(model) : nullptr) {
        if (held->IsSoundBankLoading()) return true;
        info.motionSoundDone = 1;
        return false;
    }
    const MotionSoundModel* set = model != nullptr ? FindMotionSeRecord(0, info.motionSoundId) : nullptr;
    CMotionSoundComponent* sounds = set != nullptr ? FindOrAddMotionSoundComponent(model, 0) : nullptr;
    // One test for three cases: no model, no set for the id, or no component to be had. Each is
    // marked done, since waiting on would hold up the part for good.
    if (sounds == nullptr) {
        info.motionSoundDone = 1;
        return false;
    }
    sounds->BindSoundSet(set, nullptr);
    LoadVoiceEventBank(sounds);
    // Reports busy without asking the component, so at least one more pass follows and reads its
    // loading state above.
    return true;
}

// A character that is gone counts as built; otherwise the wait would never end.
bool IsCharaBuilding(EvObjInfo& info) {
    MapObject* object = FindFieldObject(info.target);
    if (object == nullptr) return false;
    // The model's load must be over before the sounds are looked at: the sound step marks a
    // character without a model as done, so during the load it would lose its motion sounds for
    // the whole event.
    if (object->loadState > kMapObjectLoadNone && object->loadState < kMapObjectLoadReady) return true;
    return IsEventCharaSoundBuilding(info, *object);
}

bool IsMapBuilding(EvObjInfo& info, varo::IMapController* maps) {
    if (maps == nullptr) return false;
    if (maps->IsMapLoading(info.target)) return true;
    // Sent once, after the map itself has loaded. This pass still reports busy, so any loading the
    // message sets off can be seen by the next one.
    if (info.activeRangePending != 0 && info.activeRangeDone == 0) {
        void* args[1] = {info.activeRangePosition};
        const uint32_t hash = "OnUpdateActiveRange"_h;
        maps->SendMapEvent(info.target, &hash, args, 1, 0);
        info.activeRangeDone = 1;
        return true;
    }
    // After the range update the wait covers loading maps in general, not just this one.
    return info.activeRangeDone != 0 && maps->IsAnyMapLoading();
}
}  // namespace

// More than a query: its passes also bind motion sounds and send the active range, so it has to be
// called repeatedly until it gives false. Because the first busy object ends the walk, those steps
// start for later objects only once the earlier ones are ready.
bool IsBuilding(CEventPlayer& player) {
    EventObjectList& list = CurrentList(player);
    varo::IMapController* maps = varo::GetMapController();
    if (list.IsCreated()) {
        for (EvObjInfo& info : list) {
            switch (info.kind) {
                case kEventObjectChara:
                    if (IsCharaBuilding(info)) return true;
                    break;
                case kEventObjectMap:
                    if (IsMapBuilding(info, maps)) return true;
                    break;
                case kEventObjectMovie:
                    if (IsMoviePreparing(info.target)) return true;
                    break;
                // Funya gimmicks and effects are not waited for.
                default:
                    break;
            }
        }
    }
    // The part's lights and the event's camera animation still loading.
    const EventLightSet& lights = player.GetCurrentPart().lights;
    if (lights.IsInUse() && lights.HasPendingLoads()) return true;
    if (player.IsCameraAnimeLoading()) return true;
    // The sounds still starting: the music's and the ambient sound's, and the part's two cues.
    const EventSoundPlayer& sound = player.GetCurrentPart().sound;
    for (uint32_t i = 0; i < 2; ++i) {
        // A cue of 0 means none is set and is skipped.
        if (sound.Cue(i) != 0 && IsGameSoundStarting(sound.Cue(i))) return true;
    }
    if (const CGameSoundManager* manager = GetGameSoundManager()) {
        if (IsGameSoundStarting(manager->GetBgmHandle()) || IsGameSoundStarting(manager->GetAmbientHandle())) return true;
    }
    return false;
}

uint8_t SendToMaps(CEventPlayer& player, uint32_t eventHash, void** args, uint32_t count, bool force) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return 0;
    uint8_t result = 0;
    if (!player.IsOnEventMap() || force) {
        result = maps->SendMapEvent(MapIndexOf(player, "ActiveScnMap"_h), &eventHash, args, count, 0);
    }
    if (player.IsOnEventMap() || force) {
        // When forced, both sends run and this result replaces the first one.
        result = maps->SendMapEvent(MapIndexOf(player, "EvMap_OnSetup"_h), &eventHash, args, count, 0);
    }
    return result;
}

// Characters that are gone are skipped. The host is called last for each one, so it sees the cut
// mark and the other changes made here.
void ResetCharacters(CEventPlayer& player) {
    EventObjectList& list = CurrentList(player);
    if (!list.IsCreated()) return;
    IEventHost* host = GetEventHost();
    const uint8_t kind = player.GetEnvironmentKind();
    for (EvObjInfo& info : list) {
        if (info.kind != kEventObjectChara) continue;
        MapObject* object = FindFieldObject(info.target);
        if (object == nullptr) continue;
        object->eventFlags = static_cast<uint8_t>(object->eventFlags | kMapObjectEventCutMark);
        // In an event of kind 1 its field behaviour rests from the cut on.
        if (kind == 1) object->behaviorActive = 0;
        info.windApplied = 0;
        // Its light lands on the light of the place it stands in at once rather than blending
        // over from the last cut (a light the event gave it stays).
        if (info.lightApplied == 0 && (object->lightFlags & kMapObjectLightFollow) != 0)
            object->lightFlags = static_cast<uint8_t>(object->lightFlags | kMapObjectLightSnap);
        if (host != nullptr) host->ResetCharaForCut(*object, kind);
    }
}

// Works on the part given, which need not be the current one. The records stay in place during the
// walk, because the restoring code reads them, and go together at the end.
void Release(CEventPlayer& player, uint32_t part) {
    EVENT_PART& p = player.GetPart(part);
    if (!p.objects.IsCreated()) return;
    IEventHost* host = GetEventHost();
    CScnGameWorld* world = GetScnGameWorld();
    varo::IMapController* maps = varo::GetMapController();
    for (EvObjInfo& info : p.objects) {
        switch (info.kind) {
            case kEventObjectChara: {
                // The eyes the event turned look ahead again (an offset its model took away
                // with it is gone already).
                varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
                // Done before the character is looked up, so the offsets are also removed when the
                // character itself no longer exists.
                for (uint32_t& eye : info.eyeOffsets) {
                    if (eye != 0 && offsets.IsCreated() && offsets.GetBoneOffset(eye) != nullptr) offsets.RemoveBoneOffset(eye);
                    eye = 0;
                }
                MapObject* object = FindFieldObject(info.target);
                if (object == nullptr) break;
                // A character made for the event has no earlier state to return to, so it is
                // deleted and the restoring below is skipped.
                if (info.assigned == 0) {
                    if (world != nullptr) world->GetMapObjects().DeleteMapObject(info.target);
                    break;
                }
                // Off what the event hung it on, where it stands (or where it stood before).
                if (info.attached != 0 && IsMapObjectAttached(*object)) DetachMapObject(*object);
                if (info.saved.positionSaved != 0) {
                    // Written after the detach, so the saved place is the one that stays.
                    object->position = {info.saved.position[0], info.saved.position[1], info.saved.position[2]};
                    object->rotation.y = info.saved.yaw;
                }
                // Has no saved mark of its own: a record whose scale was never filled in writes
                // its default of 1, 1, 1.
                object->scale = {info.saved.scale[0], info.saved.scale[1], info.saved.scale[2]};
                if (info.saved.movementSaved != 0) {
                    // Only the bits of the mask 0x1D come from the saved byte. With 0x30 now and
                    // 0x0F saved, 0x20 is kept and 0x0D is put in, giving 0x2D; changes to the
                    // other bits during the event survive.
                    object->buildFlags[3] = static_cast<uint8_t>((object->buildFlags[3] & ~kEventSavedMovementBits) |
                                                                 (info.saved.movementFlags & kEventSavedMovementBits));
                }
                FadeMapObject(*object, 1.0f, 0.0f);
                if (host != nullptr) {
                    host->ResetFacialMotion(*object, 0.3f);
                    // Gets the whole record for the rest of the saved state, so it must run before
                    // the list is cleared.
                    host->RestoreAssignedChara(*object, info);
                }
                break;
            }
            case kEventObjectMap:
                if (maps == nullptr) break;
                if (info.registered != 0) {
                    // A sub-map the event showed gets its own visibility back.
                    MapTables* tables = GetMapTables();
                    // Each saved value has its own mark, because 0 is a valid value to restore and
                    // can't stand for "not changed". The index is checked before it is used on the
                    // table.
                    if (info.savedActiveMark != 0 && tables != nullptr && info.target < kMapEntryCount) {
                        tables->entries[info.target].enable = info.savedActive;
                        // The table entry and the model's display flag are set together so that
                        // they agree; a map without a model gets just the entry.
                        if (varo::CObject* model = maps->GetMapObject(info.target))
                            model->SetFlag(varo::kObjectDisplay, info.savedActive != 0);
                    }
                    // Clipping, culling and a block's point-light fade go back to what they were.
                    if (info.savedClipMark != 0) {
                        uint8_t clip = info.savedClip;
                        void* args[1] = {&clip};
                        maps->SendMapEvent(info.target, &map_event::kOnSetClipEnable, args, 1, 0);
                    }
                    if (info.savedCullingMark != 0) {
                        uint8_t culling = info.savedCulling;
                        void* args[1] = {&culling};
                        maps->SendMapEvent(info.target, &map_event::kCtrlOnSetCulling, args, 1, 0);
                    }
                    if (info.savedLightMark != 0) {
                        uint32_t id = info.nameHash;
                        float value = info.savedLight;
                        float time = 0.0f;
                        void* args[3] = {&id, &value, &time};
                        maps->SendMapEvent(info.target, &map_event::kOnFadeBlockPointLight, args, 3, 0);
                    }
                    // The meshes the event hid show again ({any model, mesh, shown}, as the maps read it).
                    for (uint32_t mesh : info.meshHashes) {
                        // Unused entries of the fixed array are 0.
                        if (mesh == 0) continue;
                        uint32_t model = 0;
                        uint8_t on = 1;
                        void* args[3] = {&model, &mesh, &on};
                        maps->SendMapEvent(info.target, &map_event::kOnSetMeshVisible, args, 3, 0);
                    }
                } else if (info.target != maps->GetCurrentMap()) {
                    // A map loaded for the event that has meanwhile become the current one stays
                    // loaded, as the world is now using it.
                    maps->ReleaseMap(info.target);
                }
                break;
            case kEventObjectMovie:
                ReleaseMovie(info.target);
                break;
            case kEventObjectEffect:
                if (varo::IEffectController* effects = varo::GetEffectController()) {
                    // An effect that has already ended is no longer found and needs nothing.
                    if (varo::CObject* effect = effects->GetEffectObject(info.target)) effect->RequestDelete();
                }
                break;
            // A funya gimmick has nothing given back here; only its record goes.
            default:
                break;
        }
    }
    p.objects.Clear();
}

// The search stops at the first free slot, so a handle already entered is recognised only if the
// slots are filled without gaps. With A, 0, B in the slots, entering B again would store it a
// second time in the middle.
bool TrackEffect(CEventPlayer& player, uint32_t handle) {
    for (uint32_t& slot : player.GetCurrentPart().trackedEffects) {
        if (slot == handle) return true;
        if (slot != 0) continue;
        slot = handle;
        return true;
    }
    return false;
}

void RefreshTrackedEffects(CEventPlayer& player) {
    varo::IEffectController* effects = varo::GetEffectController();
    if (effects == nullptr) return;
    for (uint32_t handle : player.GetCurrentPart().trackedEffects) {
        // Slots hold event object handles, not effect handles, so each is looked up anew. Empty
        // slots and handles whose record is gone give null and are passed over.
        const EvObjInfo* info = GetEventObject(player, handle);
        if (info == nullptr || info->kind != kEventObjectEffect || info->refresh == 0) continue;
        effects->SetFadeOut(info->target, 0.0f);
    }
}

void FollowInterestObjects(CEventPlayer& player) {
    EventObjectList& list = CurrentList(player);
    IEventHost* host = GetEventHost();
    if (!list.IsCreated() || host == nullptr) return;
    for (const EvObjInfo& info : list) {
        // An interest id of 0 means the character has no interest object.
        if (info.kind != kEventObjectChara || info.interestId == 0) continue;
        if (MapObject* object = FindFieldObject(info.target)) host->FollowInterestObject(*object, info.interestId);
    }
}

}  // namespace EventObjects

}  // namespace vesk
