// The door controller: listing a map's doors from their configuration rows, each door's frame
// (its animations, collision meshes and navigation block follow its state), the player's passage
// through a door and the door scripts. A door's collision and navigation are switched exactly
// once per opening or closing: at the change timing while its animation plays, else when the
// animation ends or when there is none. Main thread only.
#include "game/map/gimmicks/map_door_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/physx_manager.h"
#include "engine/script/obj_lua.h"
#include "engine/script/lua_script.h"
#include "game/data/loaded_table.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/maps/map_door_config.h"
#include "game/data/events/event_condition.h"
#include "game/system/script_command_sets.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace map_door_controller_detail {

// Runs a map's doors as small state machines, together with one player passage and a pool of door
// scripts. UpdateMapDoors steps the scripts, then the passage, then the doors, so a request from
// either of the first two can act in the same update. Each listed door moves from closed through
// opening, open and closing, and its animation handle, progress and collisionSwitched flag say how
// far the move has come. AddMapDoor and ResetMapDoor take a door's starting state from
// configuration rows and saved flags. The doors and the passage live in the shared door manager,
// the scripts in a pool of their own.
void RegisterGeneralCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
}
void RegisterMapDoorCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kMapDoor);
}


using varo::operator""_h;

constexpr uint32_t kDoorLoopFlags = 0;
constexpr uint32_t kDoorOnceFlags = 0x10;
constexpr uint8_t kDoorScriptStateArea = 19;
constexpr uint8_t kDoorScriptResourceArea = 20;
constexpr float kDoorPi = 3.14159265358979f;
// Used twice: it caps each step of the walk and it is the speed from which StartDoorPassage works
// out the walk's time limit. Changing it moves both together.
constexpr float kPassageWalkSpeed = 5.7f;
// How long state 5 of the passage waits before it plays the lock sound.
constexpr float kPassageLockedHold = 0.75f;
constexpr float kPassageArrived = 0.02f;  // this close to the approach point the walk has arrived
constexpr float kPassageTurnTime = 0.6f;  // the turn to face the door takes the walk's first 0.6 s
// A locked passage waits for the character's check motion to end; a character whose motion
// never reports its end gives the passage up after this long, so the doors stay usable.
constexpr float kPassageMotionLimit = 10.0f;

struct DoorScriptSlot {
    varo::CObjLua script;
    uint8_t runState = 0;  // 0 bound, 1 started, 2 running "Step", 3 done
    uint8_t inUse = 0;
};
struct DoorScriptPool {
    DoorScriptSlot slots[kDoorScriptSlots];
    // Must equal the number of slots with inUse set, since StepDoorScripts stops its walk after
    // that many.
    uint32_t active = 0;
};
// Kept for the process: the script objects are never destroyed after the script system.
DoorScriptPool& DoorScripts() {
    static DoorScriptPool* pool = new DoorScriptPool();
    return *pool;
}

// The object is looked up by handle at each use instead of being kept as a pointer. Callers take
// null as a door without an object: UpdateMapDoors drops it, ResetMapDoor leaves it alone, and a
// passage through it ends.
varo::CObject* DoorObjectOf(const MAP_DOOR_INFO& door) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr ? search->Get(door.objectHandle) : nullptr;
}

// The configuration record naming the door object: the first in table order, or the last.
const MapDoorRecord* FindDoorRecordOfObject(uint32_t objectName, bool last) {
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    if (config == nullptr) return nullptr;
    const MapDoorRecord* found = nullptr;
    for (uint32_t i = 0; i < config->m_doors.GetCount(); ++i) {
        const MapDoorRecord* record = config->m_doors.At(static_cast<int32_t>(i));
        if (record == nullptr || record->objectName != objectName) continue;
        found = record;
        if (!last) break;
    }
    return found;
}

// What the door's configuration says of it: the first row whose condition holds chooses the
// door type (applied), whether it stands open (setting its flags) and whether it is locked;
// a door the rows do not open reads its flags. Without a record or a true row the door's own
// type applies.
struct DoorRowState {
    const MapDoorRecord* record = nullptr;
    bool opened = false;
    bool reverse = false;
    bool locked = false;
};
// Has side effects beyond its result: it overwrites the component's type values and, for an
// opening row, writes the saved flags. Callers must therefore run it before they read values such
// as the look-at height.
DoorRowState EvaluateDoorRows(uint32_t objectName, CMapDoor& door, bool lastRecord) {
    DoorRowState out;
    out.record = FindDoorRecordOfObject(objectName, lastRecord);
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    const MapDoorTemplate* row = nullptr;
    for (int32_t i = 0; out.record != nullptr && i < out.record->templateCount && row == nullptr; ++i) {
        // The config pointer needs no test of its own here, because the loop only runs with a
        // record, and a record can only come from a loaded table. A candidate without a condition
        // counts as true and ends the search.
        const MapDoorTemplate* candidate = config->GetDoorTemplate(out.record, i);
        if (candidate != nullptr && (candidate->condition == nullptr || EvaluateCondition(candidate->condition)))
            row = candidate;
    }
    bool openedByRow = false;
    if (row != nullptr) {
        ApplyMapDoorType(door, row->doorType);
        out.opened = openedByRow = row->opened != 0;
        out.locked = row->locked != 0;
        if (out.opened) {
            out.reverse = row->reversed != 0;
            SetMapDoorFlag(&out.record->flagName, 1);
            // The second bit is written even for a forward opening, so that an earlier reversed
            // one does not linger.
            SetMapDoorFlagSecondBit(&out.record->flagName, out.reverse ? 1 : 0);
        }
    } else {
        ApplyMapDoorType(door, door.m_doorTypeName);
    }
    // A row that says "not opened" does not force the door shut: with the saved flag set, the door
    // still counts as open. The row's lock setting is kept either way.
    if (out.record != nullptr && !openedByRow) {
        out.opened = GetMapDoorFlag(&out.record->flagName);
        out.reverse = GetMapDoorFlagSecondBit(&out.record->flagName);
    }
    return out;
}

// The door's flag id: that of its configuration record, else the one the record keeps.
uint32_t DoorFlagIdOf(const MAP_DOOR_INFO& door) {
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    const MapDoorRecord* record = config != nullptr && door.configId != 0 ? config->FindMapDoorRecord(door.configId) : nullptr;
    return record != nullptr ? record->flagName : door.flagId;
}

// The door's current animation: none (no component, no handle, a stale or unresolvable entry),
// still playing (with its progress) or ended.
enum class DoorAnimeRun : uint8_t { kNone, kPlaying, kEnded };
// Progress is written only for a live entry, so the caller's initial value stands otherwise.
// UpdateOneDoor treats "none" like "ended", which lets a door without a playing motion finish its
// move at once.
DoorAnimeRun QueryDoorAnime(varo::CObject& object, uint32_t handle, float* progress) {
    varo::gmdCAnimation* animation = handle != 0 ? varo::FindAnimation(&object) : nullptr;
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const varo::PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(handle) : nullptr;
    if (entry == nullptr || entry->m_active == 0 || entry->m_motionHash == 0 || entry->m_void != 0)
        return DoorAnimeRun::kNone;
    *progress = entry->GetNormalizedPosition();
    return entry->m_reachedEnd != 0 ? DoorAnimeRun::kEnded : DoorAnimeRun::kPlaying;
}

// The handle in the record is left as it was; PlayMapDoorAnime replaces it when it handles the
// next motion.
void StopDoorAnime(varo::CObject& object, MAP_DOOR_INFO& door) {
    varo::gmdCAnimation* animation = door.animation != 0 ? varo::FindAnimation(&object) : nullptr;
    if (varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr)
        player->Stop(door.animation, false);
}

// The collision (and navigation) of an opening or closing door switched, once.
void SwitchDoorOpen(MAP_DOOR_INFO& door) {
    SetMapDoorCollision(door.doorId, *door.door, true, door.reverse != 0);
    door.collisionSwitched = 1;
    UpdateMapDoorNavi(door, false);
}
void SwitchDoorClosed(MAP_DOOR_INFO& door) {
    // Reverse is passed as false because a closed door has both its forward and its reversed open
    // meshes off, whichever way it had opened.
    SetMapDoorCollision(door.doorId, *door.door, false, false);
    door.collisionSwitched = 1;
    UpdateMapDoorNavi(door, true);
}

// Clearing collisionSwitched arms the one switch of this move. The reverse flag is left alone, so
// a door opened from its back also plays its reversed closing motion.
void StartDoorClosing(varo::CObject& object, MAP_DOOR_INFO& door) {
    PlayMapDoorAnime(object, door, kDoorAnimeClosing);
    door.state = kMapDoorClosing;
    door.collisionSwitched = 0;
    door.progress = 0.0f;
}

// Advances one door by at most one state. The caller must have resolved both the object and
// door.door.
void UpdateOneDoor(varo::CObject& object, MAP_DOOR_INFO& door, float dt) {
    const CMapDoor& props = *door.door;
    // Clamped because the configured timing may exceed 1: for the collision that simply means the
    // end of the animation, while the excess serves as a waiting time in state 4 of the passage.
    const float timing = std::fmin(std::fmax(props.m_colChangeTiming, 0.0f), 1.0f);
    float progress = 0.0f;
    switch (door.state) {
        case kMapDoorClosed:
            // A request alone does not open the door; with an opening distance of 0 it stays
            // closed.
            if (props.m_distanceOpen > 0.0f && door.autoOpenRequest != 0) {
                PlayMapDoorAnime(object, door, kDoorAnimeOpening);
                door.state = kMapDoorOpening;
                door.collisionSwitched = 0;
                door.progress = 0.0f;
            }
            break;
        case kMapDoorOpening: {
            // Cleared throughout the opening, so that a mark from before cannot start the closing
            // timer as soon as the door stands open.
            door.far = 0;
            const DoorAnimeRun run = QueryDoorAnime(object, door.animation, &progress);
            if (run == DoorAnimeRun::kPlaying) {
                door.progress = progress;
                if (door.collisionSwitched == 0 && progress >= timing) SwitchDoorOpen(door);
                break;
            }
            // Ended or no animation: a door whose timing was never reached switches now.
            if (door.collisionSwitched == 0) SwitchDoorOpen(door);
            PlayMapDoorAnime(object, door, kDoorAnimeOpenLoop);
            door.state = kMapDoorOpen;
            // The opening has answered the request. Left set, it would make the open state below
            // apply collision and loop animation a second time.
            door.autoOpenRequest = 0;
            door.far = 0;
            door.closeTimer = 0.0f;
            break;
        }
        case kMapDoorOpen:
            // Serves doors that are open without having gone through the opening state: AddMapDoor
            // lists them with a request pending and leaves their collision and navigation to this
            // step. It also turns an open door to the other side when RequestMapDoorOpen changes
            // reverse.
            if (door.autoOpenRequest != 0) {
                SetMapDoorCollision(door.doorId, props, true, door.reverse != 0);
                PlayMapDoorAnime(object, door, kDoorAnimeOpenLoop);
                // The request stays pending until the loop has started or the object turns out to
                // have no animation component, so the step is tried again on later updates.
                if (door.animation != 0 || varo::FindAnimation(&object) == nullptr) door.autoOpenRequest = 0;
                UpdateMapDoorNavi(door, false);
            }
            if (props.m_distanceClose > 0.0f) {
                // Coming back into range sets the timer to 0, so the close time must pass in one
                // unbroken stretch. With a close time of 1.0 and updates of 0.25 s, the door
                // closes on the fourth update in a row with far set.
                door.closeTimer = door.far != 0 ? door.closeTimer + dt : 0.0f;
                // Only a door the player has left closes (a close time of 0 closes it at once then).
                if (door.far != 0 && door.closeTimer >= props.m_closeTime) {
                    StopDoorAnime(object, door);
                    StartDoorClosing(object, door);
                    const uint32_t flag = DoorFlagIdOf(door);
                    // The saved bits are cleared with the door, or the next AddMapDoor or
                    // ResetMapDoor could read them and stand it open again.
                    if (flag != 0) SetMapDoorFlags(flag, false, false);
                }
            }
            break;
        case kMapDoorClosing: {
            const DoorAnimeRun run = QueryDoorAnime(object, door.animation, &progress);
            if (run == DoorAnimeRun::kPlaying) {
                door.progress = progress;
                // The timing is mirrored for closing, so the collision changes at the same pose of
                // the door. With a timing of 0.3, opening switches at progress 0.3 and closing at
                // 0.7; a timing of 1 switches at the very start of the closing.
                if (door.collisionSwitched == 0 && timing >= 1.0f - progress) SwitchDoorClosed(door);
                break;
            }
            if (door.collisionSwitched == 0) SwitchDoorClosed(door);
            PlayMapDoorAnime(object, door, kDoorAnimeClosedLoop);
            door.state = kMapDoorClosed;
            // A request that arrived while the door was closing is dropped here, so the door comes
            // to rest closed.
            door.autoOpenRequest = 0;
            door.far = 0;
            break;
        }
        default:
            break;
    }
}

// ---- the passage ----

MapObject* PassageCharacter(const MapDoorPassage& passage) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr && passage.character != 0 ? objects->FindMapObjectByHandle(passage.character) : nullptr;
}

void SetPassingDoor(bool on) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().passingDoor = on ? 1 : 0;
}

// The one way a running passage finishes, also when the controller is reset. State 6 and door 0
// mark it as over.
void EndDoorPassage() {
    MapDoorPassage& passage = GetMapDoorManager().passage;
    if (passage.door != 0) TraceRoad("door 0x%08X passage ends", passage.door);
    // The character's control is given back.
    if (MapObject* character = PassageCharacter(passage)) character->control = MAP_OBJECT_CONTROL{};
    passage.state = 6;
    passage.door = 0;
    passage.character = 0;
    passage.holding = 0;
    passage.holdTimer = 0.0f;
    SetPassingDoor(false);
}

// The door's yaw from its rotation (angles with a fourth component of 10 are turned into a
// quaternion first).
float DoorYawOf(const varo::CObject& object) {
    const varo::TVector4& r = object.GetLocalRot();
    const varo::TVector4 q = r.w == 10.0f ? varo::MakeQuatFromEulerZYX(r.x, r.y, r.z) : r;
    return std::atan2(-2.0f * (q.z * q.x - q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

// Scales the pair to length 1 in place. A pair of zeros stays as it is, which avoids a division by
// zero when the character stands exactly at the door's position.
void NormaliseDoorPair(float& a, float& b) {
    const float length = std::sqrt(a * a + b * b);
    if (length > 0.0f) {
        a /= length;
        b /= length;
    }
}

// The motion is compared as well as the done mark, so the end of some other motion does not count
// as the end of this one.
bool PassageMotionEnded(const MapObject& character, uint32_t motion) {
    return motion == 0 || (character.drive.motionDone != 0 && character.drive.currentMotion == motion);
}

// Steps the passage by one state at most: 0 sets up, 1 walks and then starts the character's
// motion, 3 waits and asks the door to open, 4 follows the opening, 5 plays out a passage that
// does not open the door.
void UpdateDoorPassage(float dt) {
    MapDoorPassage& passage = GetMapDoorManager().passage;
    if (passage.door == 0) return;
    MAP_DOOR_INFO* door = FindMapDoor(passage.door);
    MapObject* character = PassageCharacter(passage);
    varo::CObject* object = door != nullptr ? DoorObjectOf(*door) : nullptr;
    // Looked up afresh on each update. Losing the door, its object or the character ends the
    // passage, so that control is given back instead of staying taken.
    if (character == nullptr || door == nullptr || door->door == nullptr || object == nullptr) {
        EndDoorPassage();
        return;
    }
    const CMapDoor& props = *door->door;
    switch (passage.state) {
        case 0:
            // The turn in state 1 is blended from this yaw, so it is taken once, before the walk
            // begins to change the facing.
            passage.startYaw = character->GetYaw();
            passage.state = 1;
            if (CScnGameWorld* world = GetScnGameWorld()) {
                if (const IDoorPartyDisplay* party = Seam<IDoorPartyDisplay>::Get()) party->RefreshPartyCharas(*world);
            }
            break;
        case 1: {
            // The walk to the approach point (when there is one): at most kPassageWalkSpeed a
            // second, turning from the start yaw to face the door over its first 0.6 s, until the
            // character stands within 0.02 of the point or the walk's time limit is over.
            passage.walkElapsed += dt;
            // A limit of 0 means no walk: the code goes straight on to the arrival part in the
            // same update.
            if (passage.walkLimit > 0.0f && passage.walkElapsed < passage.walkLimit) {
                const float dx = passage.approachPoint.x - character->position.x;
                const float dz = passage.approachPoint.z - character->position.z;
                const float left = std::sqrt(dx * dx + dz * dz);
                if (left > kPassageArrived) {
                    float yaw = passage.doorYaw;
                    if (passage.walkElapsed < kPassageTurnTime && props.m_distanceOpenMotion != 0.0f) {
                        const float t = passage.walkElapsed / kPassageTurnTime;
                        // Eases out: the turn starts fast and slows down. After 0.3 s t is 0.5 and
                        // eased is 0.75, so three quarters of the turn are done at half the time.
                        // The difference is wrapped first, so the character turns the short way
                        // round.
                        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
                        const float turn = varo::WrapAngleHalfOpen(passage.doorYaw - passage.startYaw);
                        yaw = varo::WrapAngleHalfOpen(passage.startYaw + turn * eased);
                    }
                    // Never longer than the distance left, so the character does not overshoot the
                    // point. At 60 updates a second the cap is 0.095 per update; with 0.05 left
                    // the step is 0.05. The divisions by left below are sound because it is over
                    // 0.02 here.
                    const float step = std::min(left, kPassageWalkSpeed * dt);
                    character->moveRequest = 1;
                    character->moveIsAbsolute = 1;
                    character->moveKeepFacing = 1;
                    character->moveDelta = varo::TVector3(dx / left * step, 0.0f, dz / left * step);
                    character->moveTargetYaw = yaw;
                    break;
                }
            }
            // At the door: it faces the door and plays its door motion.
            character->control.arrived = 1;
            passage.walkLimit = 0.0f;
            // Sets the facing exactly, in case the walk ended before the turn did. A motion
            // distance of 0 means that the character is not turned at all.
            if (props.m_distanceOpenMotion != 0.0f) character->rotation.y = passage.doorYaw;
            const bool back = passage.backSide != 0;
            // Picks one of four motions: opening or checking, each from the front or from the
            // back. A hash of 0 means that there is none to play.
            if (passage.locked == 0) {
                passage.motion = back ? props.m_charAnimeRevOpenNameCrc : props.m_charAnimeOpenNameCrc;
            } else {
                passage.motion = back ? props.m_charAnimeRevCheckNameCrc : props.m_charAnimeCheckNameCrc;
            }
            MAP_OBJECT_DRIVE& drive = character->drive;
            drive.motionHash = passage.motion;
            drive.motionModeFlag = 1;
            drive.motionRestart = 1;
            drive.motionPending = passage.motion != 0 ? 1 : 0;
            // Cleared along with the new request, so that the end of an earlier motion is not
            // taken for the end of this one.
            drive.motionDone = 0;
            // Reused from here on: in state 5 it measures the time against kPassageMotionLimit and
            // no longer the walk.
            passage.walkElapsed = 0.0f;
            // Only an unlocked passage through a door that names an open loop motion goes on to
            // open it; any other goes to state 5.
            if (passage.locked == 0 && (props.m_animeOpenLoopNameCrc != 0 || props.m_animeRevOpenLoopNameCrc != 0)) {
                passage.state = 3;
            } else {
                passage.state = 5;
                passage.holdTimer = kPassageLockedHold;
            }
            break;
        }
        case 3:
            // Gives the character's motion time to reach the door before the door moves. The timer
            // comes from the door type's use time, and at 0 the request goes out on the first
            // update in this state.
            if (passage.waitTimer > 0.0f) passage.waitTimer -= dt;
            if (passage.waitTimer <= 0.0f) {
                RequestMapDoorOpen(*door, passage.backSide != 0);
                passage.state = 4;
                passage.holdTimer = 0.0f;
            }
            break;
        case 4: {
            const float timing = props.m_colChangeTiming;
            if (timing <= 1.0f) {
                // The passage may end before the door is fully open: with a timing of 0.4 the
                // character is free again once the opening has reached 0.4, the point at which the
                // collision switches.
                if (door->state == kMapDoorOpen || (door->progress >= timing && door->progress < 1.0f)) EndDoorPassage();
            } else if (door->state != kMapDoorOpen) {
                passage.holding = 0;
                // For a timing above 1, the timer first counts up to measure how long the door
                // takes to open.
                passage.holdTimer += dt;
            } else {
                // The character keeps still for the part of the opening time the timing asks.
                if (passage.holding == 0) {
                    passage.holding = 1;
                    // Turns the measured time into the wait that follows, once, guarded by the
                    // holding flag. With a timing of 1.25 and an opening of 0.8 s, the character
                    // stays for another 0.2 s.
                    passage.holdTimer = (timing - 1.0f) * passage.holdTimer;
                }
                passage.holdTimer -= dt;
                if (passage.holdTimer <= 0.0f) EndDoorPassage();
            }
            break;
        }
        case 5: {
            passage.walkElapsed += dt;
            bool holdDone = passage.holdTimer <= 0.0f;
            if (!holdDone) {
                // The timer is set to 0 as it runs out, so the sound plays once, at the
                // character's place. With a motion that ends sooner than the hold, the passage
                // ends first and the sound is not played.
                passage.holdTimer -= dt;
                if (passage.holdTimer <= 0.0f) {
                    passage.holdTimer = 0.0f;
                    PlayMapDoorSound(character->position, props.m_lockSoundNameCrc);
                    holdDone = true;
                }
            }
            // Without a motion the lock sound is what the player waits for.
            const bool ended = passage.motion != 0 ? PassageMotionEnded(*character, passage.motion) : holdDone;
            if (ended || passage.walkElapsed >= kPassageMotionLimit) EndDoorPassage();
            break;
        }
        default:
            break;
    }
}

// ---- the door scripts ----

void ReleaseDoorScript(DoorScriptSlot& slot) {
    slot.script.Release();
    slot.runState = 0;
    if (slot.inUse != 0 && DoorScripts().active != 0) --DoorScripts().active;
    slot.inUse = 0;
}

// Moves a script on by one run state per call. After the start, two more calls pass through states
// 1 and 2 before "Step" is first resumed on the call that finds state 2.
void StepDoorScript(DoorScriptSlot& slot) {
    varo::CObjLua& script = slot.script;
    switch (slot.runState) {
        case 0: {
            const varo::CResLua* chunk = script.GetResource();
            if (!script.IsSourceReady()) {
                // A script file that cannot be read never starts: its slot is given back.
                if (chunk == nullptr || chunk->IsLoadDone()) slot.runState = 3;
                break;
            }
            if (!script.Start()) {
                slot.runState = 3;
                break;
            }
            // The commands are registered right after the start, before "Step" is ever resumed, so
            // the function can use them from its first run.
            script.WithState(&RegisterGeneralCommands);
            script.WithState(&RegisterMapDoorCommands);
            slot.runState = 1;
            break;
        }
        case 1:
            slot.runState = 2;
            break;
        case 2:
            // A script is done when it has no "Step" function or when Resume returns false; the
            // slot is then given back at the end of this same call.
            if (!script.HasFunction("Step") || !script.Resume("Step", nullptr, 0, nullptr, 0)) slot.runState = 3;
            break;
        default:
            break;
    }
    if (slot.runState == 3) ReleaseDoorScript(slot);
}

void StepDoorScripts() {
    DoorScriptPool& pool = DoorScripts();
    // Copied first because a script that finishes lowers the live count during the walk. With two
    // scripts of which the first ends, testing pool.active would read 1 after one visit and skip
    // the second.
    const uint32_t live = pool.active;
    uint32_t walked = 0;
    for (DoorScriptSlot& slot : pool.slots) {
        if (walked >= live) break;
        if (slot.inUse == 0) continue;
        ++walked;
        StepDoorScript(slot);
    }
}

void ReleaseDoorScripts() {
    for (DoorScriptSlot& slot : DoorScripts().slots) {
        // Looks at the script and resource too, so that a slot still holding either is emptied
        // even when it is not marked as in use.
        if (slot.inUse != 0 || slot.script.GetScript() != nullptr || slot.script.GetResource() != nullptr)
            ReleaseDoorScript(slot);
    }
    DoorScripts().active = 0;
}

}  // namespace map_door_controller_detail

using namespace map_door_controller_detail;

// ---- listing ----------------------------------------------------------------------------------

bool ApplyMapDoorType(CMapDoor& door, uint32_t typeNameHash) {
    const auto* types = LoadedGameTable<GDSMapDoorTypeConfig>(GameDataSlot::MapDoorTypeConfig);
    const MapDoorTypeRecord* type = types != nullptr ? types->FindMapDoorTypeRecord(typeNameHash) : nullptr;
    if (type == nullptr) return false;
    door.m_distanceOpen = type->distanceOpen;
    door.m_distanceClose = type->distanceClose;
    door.m_closeTime = type->closeTime;
    door.m_colChangeTiming = type->colChangeTiming;
    door.m_charAnimeOpenNameCrc = type->charaAnimes[0];
    door.m_charAnimeRevOpenNameCrc = type->charaAnimes[1];
    door.m_charAnimeCheckNameCrc = type->charaAnimes[2];
    door.m_charAnimeRevCheckNameCrc = type->charaAnimes[3];
    door.m_lockMessageId = type->lockMessage;
    door.m_distanceOpenMotion = type->distanceOpenMotion;
    door.m_lookAtHeight = type->lookAtHeight;
    door.m_isAuto = type->isAuto != 0;
    return true;
}

// Works like ApplyMapDoorType, but looks the sounds up by the model's name: without a group the
// door keeps the sounds it has.
bool ApplyMapDoorSound(CMapDoor& door, uint32_t modelNameHash) {
    const auto* sounds = LoadedGameTable<GDSMapDoorSoundConfig>(GameDataSlot::MapDoorSoundConfig);
    const DoorSeGroupRecord* group = sounds != nullptr ? sounds->FindDoorSounds(modelNameHash) : nullptr;
    if (group == nullptr) return false;
    door.m_openSoundNameCrc = group->openSound;
    door.m_closeSoundNameCrc = group->closeSound;
    door.m_lockSoundNameCrc = group->lockSound;
    return true;
}

// Falls back to the type named "default" when the door's own type is unknown. If that is missing
// too, the component's values stay as they were.
void CMapDoor::Register() {
    if (!ApplyMapDoorType(*this, m_doorTypeName)) ApplyMapDoorType(*this, "default"_h);
}

bool ApplyMapDoorTypeToDoor(uint32_t hash) {
    MAP_DOOR_INFO* door = FindMapDoor(hash);
    return door != nullptr && door->door != nullptr && ApplyMapDoorType(*door->door, hash);
}

MAP_DOOR_INFO* AddMapDoor(varo::CObject& object, CMapDoor& door) {
    MapDoorList& list = GetMapDoorManager().doors;
    const uint32_t objectName = object.GetNameCrc();
    // Refuses an object without a name, which is the list's key, or without a search handle,
    // through which later updates find it. An object that is already listed is refused too, so
    // adding twice gives null the second time.
    if (!list.IsCreated() || list.IsFull() || objectName == 0 || object.GetSearchHandle() == 0 || list.FindByKey(objectName) != nullptr) return nullptr;
    // Has to run first, since it applies the door type whose look-at height is used below.
    const DoorRowState rows = EvaluateDoorRows(objectName, door, false);
    MAP_DOOR_INFO info;
    info.configId = rows.record != nullptr ? rows.record->id : 0;
    info.doorId = objectName;
    info.objectHandle = object.GetSearchHandle();
    info.door = &door;
    info.state = rows.opened ? kMapDoorOpen : kMapDoorClosed;
    info.autoOpenRequest = rows.opened ? 1 : 0;
    const varo::TVector3& at = object.GetLocalPos();
    info.lookAt[0] = at.x;
    info.lookAt[1] = at.y + door.m_lookAtHeight;
    info.lookAt[2] = at.z;
    info.reverse = rows.reverse ? 1 : 0;
    info.flagId = rows.record != nullptr ? rows.record->flagName : 0;
    info.locked = rows.locked ? 1 : 0;
    PlayMapDoorAnime(object, info, rows.opened ? kDoorAnimeOpenLoop : kDoorAnimeClosedLoop);
    // Only a closed door gets its collision here. An open one gets it on its first update, through
    // the request set above.
    if (!rows.opened) SetMapDoorCollision(objectName, door, false, false);
    // The list stores a copy, so later changes must go through the returned element and not
    // through the local record.
    return list.GetElement(list.CopyInsert(info));
}

// Takes the door off the list only; its collision overrides and navigation block stay as they last
// were set.
bool RemoveMapDoor(uint32_t objectNameHash) {
    MapDoorList& list = GetMapDoorManager().doors;
    return objectNameHash != 0 && list.FindByKey(objectNameHash) != nullptr && list.RemoveByKey(objectNameHash);
}

// Blocks or frees the navigation links in an area built from the object's place and the door's
// opening distance. A slot of 0xFFFF applies the area without naming a slot. False means that the
// object or the component could not be found.
bool UpdateMapDoorNavi(const MAP_DOOR_INFO& door, bool blocked, uint32_t slot) {
    const varo::CObject* object = varo::FindObjectBySearchHandle(door.objectHandle);
    if (object == nullptr || door.door == nullptr) return false;
    const AreaShape area = CMapNaviMeshManager::MakeDoorArea(object->GetLocalPos(), object->GetLocalRot().y,
                                                             object->GetLocalScale().y, door.door->m_distanceOpen);
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    if (slot != 0xFFFF) {
        navi.BlockNaviLinksInSlot(slot, area, 0.0f, blocked);
    } else {
        navi.BlockNaviLinksInShape(area, 0.0f, blocked);
    }
    return true;
}

// ---- animations and collision -------------------------------------------------------------------

void PlayMapDoorSound(const varo::TVector3& position, uint32_t sound) {
    // A hash of 0 stands for "no sound", so callers can pass an unset name without testing it.
    if (sound == 0) return;
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(position.x, position.y, position.z, 0.0f);
    GAME_SOUND_PARAM params;
    params.volume = 1.0f;
    params.pitch = 1.0f;
    params.points = &point;
    params.pointCount = 1;
    PlayGameSoundCue(GetGameSoundManager(), nullptr, sound, &params);
}

// Starts the motion for the given kind and keeps its handle in the record. Door.reverse must be
// set beforehand, as it chooses between the two motion sets. Without an animation component or
// door properties nothing changes, not even the handle.
void PlayMapDoorAnime(varo::CObject& object, MAP_DOOR_INFO& door, uint32_t kind) {
    varo::gmdCAnimation* animation = varo::FindAnimation(&object);
    if (animation == nullptr || door.door == nullptr) return;
    const CMapDoor& props = *door.door;
    const bool reverse = door.reverse != 0;
    uint32_t motion = 0;
    uint32_t flags = kDoorLoopFlags;
    uint32_t sound = 0;
    switch (kind) {
        case kDoorAnimeClosedLoop:
            motion = props.m_animeCloseLoopNameCrc;
            break;
        case kDoorAnimeOpenLoop:
            motion = reverse ? props.m_animeRevOpenLoopNameCrc : props.m_animeOpenLoopNameCrc;
            break;
        case kDoorAnimeClosing:
            StopDoorAnime(object, door);
            motion = reverse ? props.m_animeRevCloseNameCrc : props.m_animeCloseNameCrc;
            flags = kDoorOnceFlags;
            sound = props.m_closeSoundNameCrc;
            break;
        case kDoorAnimeOpening:
            motion = reverse ? props.m_animeRevOpenNameCrc : props.m_animeOpenNameCrc;
            flags = kDoorOnceFlags;
            sound = props.m_openSoundNameCrc;
            break;
        default:
            return;
    }
    uint32_t handle = 0;
    const bool started = motion != 0 && animation->PlayAnime(&handle, motion, flags, 0, 0, 0) != 0;
    // A missing or failed motion leaves the handle at 0. QueryDoorAnime then reports none, and the
    // next update completes the opening or closing without waiting.
    door.animation = started ? handle : 0;
    // The sound belongs to a started motion, so a door without an opening motion opens silently.
    // The loops leave the sound at 0.
    if (started) PlayMapDoorSound(object.GetLocalPos(), sound);
}

// The closed mesh and the first extra mesh stand while the door is closed; the open mesh and the
// second extra mesh while it is open; the reverse-open mesh and the third extra mesh while it is
// open from its back.
void SetMapDoorCollision(uint32_t objectNameHash, const CMapDoor& door, bool open, bool reverse) {
    MapInstanceOverrides& overrides = GetMapInstanceOverrides();
    const struct {
        uint32_t mesh;
        bool on;
    } meshes[6] = {
        {door.m_colCloseMeshName, !open},          {door.m_exColName[0], !open},
        {door.m_colOpenMeshName, open && !reverse}, {door.m_exColName[1], open && !reverse},
        {door.m_colRevOpenMeshName, open && reverse}, {door.m_exColName[2], open && reverse},
    };
    for (const auto& m : meshes) {
        if (m.mesh != 0) overrides.SetCollisionOverride(objectNameHash, m.mesh, m.on);
    }
    overrides.ApplyMoves(varo::GetPhysXScene(), 0, false);
}

// ---- the controller -----------------------------------------------------------------------------

void ResetMapDoorController() {
    ReleaseDoorScripts();
    MapDoorManager& manager = GetMapDoorManager();
    // A running passage is ended properly before its record is wiped; wiping alone would leave the
    // character's control taken and the world's passing mark set.
    if (manager.passage.door != 0) EndDoorPassage();
    manager.passage = MapDoorPassage{};
    manager.nearestDoor = 0;
    if (manager.doors.IsCreated()) manager.doors.Clear();
}

// Setting the same map again clears nothing. The first map after an id of 0 is only recorded, so
// doors and flags from before survive it.
void SetMapDoorMap(uint32_t mapId) {
    MapDoorManager& manager = GetMapDoorManager();
    if (mapId != manager.currentMapId && manager.currentMapId != 0) {
        ResetMapDoorController();
        ClearMapLocalFlags();
    }
    manager.currentMapId = mapId;
}

MAP_DOOR_INFO* FindMapDoor(uint32_t objectNameHash) {
    MapDoorList& list = GetMapDoorManager().doors;
    return objectNameHash != 0 && list.IsCreated() ? list.FindByKey(objectNameHash) : nullptr;
}

// Gathers the keys first and then resets door by door, so each reset looks up its own record.
void ResetMapDoors() {
    uint32_t keys[kMapDoorCapacity];
    uint32_t count = 0;
    for (const MAP_DOOR_INFO& door : GetMapDoorManager().doors) {
        if (count < kMapDoorCapacity) keys[count++] = door.doorId;
    }
    for (uint32_t i = 0; i < count; ++i) ResetMapDoor(keys[i]);
}

// Sets the door to the end of its configured state without showing the move. With the state set to
// opening or closing and a handle of 0, the next UpdateOneDoor finds no animation, switches
// collision and navigation, and starts the matching loop, with no opening or closing motion or
// sound.
void ResetMapDoor(uint32_t objectNameHash) {
    MAP_DOOR_INFO* door = FindMapDoor(objectNameHash);
    if (door == nullptr || door->door == nullptr || DoorObjectOf(*door) == nullptr) return;
    const DoorRowState rows = EvaluateDoorRows(objectNameHash, *door->door, true);
    if (rows.opened) {
        door->reverse = rows.reverse ? 1 : 0;
        door->state = kMapDoorOpening;
    } else {
        door->state = kMapDoorClosing;
    }
    door->collisionSwitched = 0;
    door->animation = 0;
    door->locked = rows.locked ? 1 : 0;
}

// Acts at once and in any state, unlike RequestMapDoorOpen, which waits for UpdateOneDoor. Without
// animation, or without an object, the handle becomes 0 and the next update completes the opening.
void OpenMapDoor(uint32_t objectNameHash, bool animate, bool reverse) {
    MAP_DOOR_INFO* door = FindMapDoor(objectNameHash);
    if (door == nullptr) return;
    // Set before the motion is started, because PlayMapDoorAnime reads it to choose the side.
    door->reverse = reverse ? 1 : 0;
    varo::CObject* object = animate ? DoorObjectOf(*door) : nullptr;
    if (object != nullptr) {
        PlayMapDoorAnime(*object, *door, kDoorAnimeOpening);
    } else {
        door->animation = 0;
    }
    door->state = kMapDoorOpening;
    door->collisionSwitched = 0;
    door->progress = 0.0f;
}

// Leaves the reverse flag alone, so the closing motion matches the side from which the door was
// opened. The saved flags are not changed here either.
void CloseMapDoor(uint32_t objectNameHash, bool animate) {
    MAP_DOOR_INFO* door = FindMapDoor(objectNameHash);
    if (door == nullptr) return;
    varo::CObject* object = animate ? DoorObjectOf(*door) : nullptr;
    if (object != nullptr) {
        PlayMapDoorAnime(*object, *door, kDoorAnimeClosing);
    } else {
        door->animation = 0;
    }
    door->state = kMapDoorClosing;
    door->collisionSwitched = 0;
    door->progress = 0.0f;
}

// Only leaves a mark; the door's next update acts on it. A closed door then starts to open if its
// opening distance allows it, and an open one reapplies its collision for the given side.
void RequestMapDoorOpen(MAP_DOOR_INFO& door, bool reverse) {
    door.autoOpenRequest = 1;
    door.reverse = reverse ? 1 : 0;
}

void RequestMapDoorOpen(uint32_t objectNameHash, bool reverse) {
    if (MAP_DOOR_INFO* door = FindMapDoor(objectNameHash)) RequestMapDoorOpen(*door, reverse);
}

// Writes both saved bits together, so clearing the opened bit with reverse false leaves no old
// direction behind.
void SetMapDoorFlags(uint32_t doorFlagId, bool opened, bool reverse) {
    SetMapDoorFlag(&doorFlagId, opened ? 1 : 0);
    SetMapDoorFlagSecondBit(&doorFlagId, reverse ? 1 : 0);
}

void UpdateMapDoors(float dt) {
    StepDoorScripts();
    UpdateDoorPassage(dt);
    MapDoorList& list = GetMapDoorManager().doors;
    if (!list.IsCreated()) return;
    uint32_t gone[kMapDoorCapacity];
    uint32_t goneCount = 0;
    for (MAP_DOOR_INFO& door : list) {
        varo::CObject* object = DoorObjectOf(door);
        if (object != nullptr && door.door == nullptr)
            door.door = dynamic_cast<CMapDoor*>(object->FindProperty("CMapDoor"_h));
        if (object == nullptr || door.door == nullptr) {
            // Collected and removed after the loop, so the list does not change while it is being
            // walked.
            if (goneCount < kMapDoorCapacity) gone[goneCount++] = door.doorId;
            continue;
        }
        const uint32_t before = door.state;
        UpdateOneDoor(*object, door, dt);
        // The bound keeps the state within the four names below, which are indexed by the state's
        // value and must stay in that order.
        if (door.state != before && door.state < 4) {
            static const char* const kStates[] = {"closed", "open", "closing", "opening"};
            TraceRoad("door 0x%08X %s", door.doorId, kStates[door.state]);
        }
    }
    for (uint32_t i = 0; i < goneCount; ++i) list.RemoveByKey(gone[i]);
}

// ---- the passage --------------------------------------------------------------------------------

bool StartDoorPassage(uint32_t objectNameHash, bool locked, bool* outBackSide) {
    if (outBackSide != nullptr) *outBackSide = false;
    MapDoorPassage& passage = GetMapDoorManager().passage;
    if (objectNameHash == 0 || IsDoorPassageActive()) return false;
    passage = MapDoorPassage{};
    passage.door = objectNameHash;
    passage.locked = locked ? 1 : 0;
    CScnGameWorld* world = GetScnGameWorld();
    passage.character = world != nullptr ? GetControlledPartyHandle(*world) : 0;
    // Without its door, character or door object the next update ends the passage.
    MAP_DOOR_INFO* door = FindMapDoor(objectNameHash);
    const MapObject* character = PassageCharacter(passage);
    const varo::CObject* object = door != nullptr ? DoorObjectOf(*door) : nullptr;
    if (door == nullptr || door->door == nullptr || character == nullptr || object == nullptr) return false;

    const CMapDoor& props = *door->door;
    const float yaw = DoorYawOf(*object);
    const float distance = props.m_distanceOpenMotion;
    float s = std::sin(yaw);
    float c = std::cos(yaw);
    NormaliseDoorPair(s, c);
    const float side = varo::WrapAngleHalfOpen(yaw + kDoorPi * 0.5f);
    float h = std::sin(side);
    float l = std::cos(side);
    NormaliseDoorPair(h, l);
    const varo::TVector3& at = object->GetLocalPos();
    float dx = at.x - character->position.x;
    float dz = at.z - character->position.z;
    NormaliseDoorPair(dx, dz);
    const varo::TVector3 front(s, 0.0f, c);
    // Equals the door's front direction times the direction from character to door, so 0 or more
    // means that the character stands behind the door. With yaw 0 and the door at the origin, a
    // character at z = -2 gives 1: back side, approach point at z = -distance, facing yaw 0. At z
    // = 2 it gives -1: front side, point at z = +distance, facing pi.
    if (dz * h - dx * l >= 0.0f) {
        passage.approachPoint = varo::TVector3(at.x - s * distance, at.y, at.z - c * distance);
        passage.approachDirection = front;
        passage.doorYaw = yaw;
        passage.backSide = 1;
    } else {
        passage.approachPoint = varo::TVector3(at.x + s * distance, at.y, at.z + c * distance);
        passage.approachDirection = varo::TVector3(-s, 0.0f, -c);
        passage.doorYaw = varo::WrapAngleHalfOpen(yaw + kDoorPi);
        passage.backSide = 0;
    }
    if (outBackSide != nullptr) *outBackSide = passage.backSide != 0;
    const varo::TVector3 toPoint(passage.approachPoint.x - character->position.x, 0.0f,
                                 passage.approachPoint.z - character->position.z);
    const float walk = std::sqrt(toPoint.x * toPoint.x + toPoint.z * toPoint.z);
    // The time at walking speed plus 0.1 s, with 30 percent to spare, so a blocked character does
    // not walk forever. A walk of 2.85 gives (0.5 + 0.1) * 1.3 = 0.78 s. A distance of 0.02 or
    // less, or a motion distance of 0, skips the walk.
    passage.walkLimit = walk > 0.02f && distance != 0.0f ? (walk / kPassageWalkSpeed + 0.1f) * 1.3f : 0.0f;
    passage.state = 0;
    const auto* types = LoadedGameTable<GDSMapDoorTypeConfig>(GameDataSlot::MapDoorTypeConfig);
    const MapDoorTypeRecord* type = types != nullptr ? types->FindMapDoorTypeOrDefault(props.m_doorTypeName) : nullptr;
    passage.waitTimer = type != nullptr ? type->useTime : 0.0f;
    // The passage takes the character's control over until it ends.
    if (MapObject* walker = PassageCharacter(passage)) {
        walker->control.takeOver = 1;
        walker->control.arrived = 0;
    }
    SetPassingDoor(true);
    TraceRoad("door 0x%08X passage begins from its %s", objectNameHash, passage.backSide != 0 ? "back" : "front");
    return true;
}

// A passage counts as active from its first update, when state 0 becomes 1, until EndDoorPassage
// writes 6.
bool IsDoorPassageActive() {
    const uint32_t state = GetMapDoorManager().passage.state;
    return state != 0 && state != 6;
}

// ---- the door scripts ---------------------------------------------------------------------------

bool StartDoorScript() {
    DoorScriptPool& pool = DoorScripts();
    for (DoorScriptSlot& slot : pool.slots) {
        if (slot.inUse != 0) continue;
        slot.script.Register(kDoorScriptStateArea, kDoorScriptResourceArea);
        slot.script.SetSource(kDoorScriptPath, 0);
        // The mark and the count must be set before the step, because a script that fails at once
        // is released there and lowers the count again.
        slot.inUse = 1;
        slot.runState = 0;
        ++pool.active;
        StepDoorScript(slot);
        return true;
    }
    return false;
}

// Includes scripts that are still loading, as a slot counts from the moment it is taken.
uint32_t GetActiveDoorScriptCount() {
    return DoorScripts().active;
}

}  // namespace vesk
