/*
 * Puts temporary platforms into the field world. Each is an entry in a table of limited capacity
 * that waits for its condition and delay, then gets an effect object with a box collision until
 * its life time or a delete request ends it. UpdateFootings moves them through these states, tests
 * the leader against them and keeps the touched command groups for its next call. It also advances
 * the command timers that PlayFootingCommands uses up, so commands need both calls.
 * InitFootingManager must create the table before footings can be added.
 */
#include "game/battle/footing_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/footing_config.h"
#include "game/data/loaded_table.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_col_meshes.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace footing_detail {

constexpr uint32_t kOneplaceBox = 4;
constexpr uint32_t kFootingEffectTag = 7;
constexpr float kPickUpTime = 4.0f;
// How far above or below its place the player may stand and still keep a footing from appearing.
constexpr float kSpawnBlockHeight = 2.0f;

// Without the random channel the answer is 0, which puts a randomly placed command at minus its
// offsets.
float FootingRandom01() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

uint32_t FootingRandomBelow(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->Rand(n) : 0;
}

// A battle runs while the play status holds the battle area the player stands in.
bool BattleRunning() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->partyStatus.work.battle.encounterId != 0;
}

// Footings keep search handles instead of pointers because the effect object can vanish by itself.
// Each use looks it up again and takes null, also for handle 0, as gone.
varo::CObject* FindFootingObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The map object record of the party member the player controls, or null.
MapObject* LeaderRecord(CScnGameWorld& world) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr ? objects->FindMapObjectByHandle(world.GetControlledPartySlot().objectHandle) : nullptr;
}

// The footing under the leader vanished: the character is told it is off the ground and its
// collision is to be reset, so that it falls instead of standing on nothing.
void MarkLeaderFootingLost(CScnGameWorld& world) {
    if (MapObject* leader = LeaderRecord(world)) {
        leader->drive.airborne = 1;
        leader->stateFlags |= 0x10;
    }
}

void QueueTrigger(uint8_t kind, uint32_t id) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, id, 0);
}

uint32_t CreateFootingEffect(const CFootingManager::SETTING_FOOTING_INFO& footing) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = footing.effectId;
    request.position = footing.position;
    request.tag = kFootingEffectTag;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

void SyncCollisions() {
    SyncGimmickCollisions(GetOneplaceColList(), GetMapColMeshList(), &GetColShapeList());
}

void RemoveFootingCollision(uint32_t id) {
    RemoveOnePlaceCollision(GetOneplaceColList(), GetMapColMeshList(), id);
}

// The object holds itself through its gimmick effect property (so it never fades while it is a
// footing) and gets a box collision of the footing's size under the trigger id.
void AttachFootingCollision(const CFootingManager::SETTING_FOOTING_INFO& footing, varo::CObject& object) {
    HoldGimmickEffect(object, object.GetSearchHandle());
    ONEPLACE_COL_INFO volume;
    volume.id = footing.triggerId;
    // The collision goes where the object stands, not to the footing's stored place, so a respawn
    // finds an object that has moved.
    const varo::TVector3& at = object.GetLocalPos();
    volume.position[0] = at.x;
    volume.position[1] = at.y;
    volume.position[2] = at.z;
    volume.rotation[0] = 0.0f;
    volume.rotation[1] = footing.yaw;
    volume.rotation[2] = 0.0f;
    volume.rotation[3] = 10.0f;
    volume.size[0] = footing.size.x * 0.5f;
    volume.size[1] = footing.size.y * 0.5f;
    volume.size[2] = footing.size.z * 0.5f;
    volume.word = kOneplaceBox;
    volume.updateRequest = 1;
    std::snprintf(volume.name, sizeof volume.name, "Footing_%08x", footing.triggerId);
    AddOnePlaceCollision(GetOneplaceColList(), volume);
    SyncCollisions();
    object.SetLocalRotXYZ(varo::TVector3(0.0f, footing.yaw, 0.0f));
}

// The object's hold let go: without deletion the effect fades out by itself.
void ReleaseFootingObject(uint32_t handle, bool deleteObject) {
    varo::CObject* object = FindFootingObject(handle);
    if (object == nullptr) return;
    // An object with the property is let go through it in both cases. One without it is touched
    // only when deletion is asked for.
    if (auto* holder = varo::FindComponent<CMapGimmickEffectProperty>(object)) {
        holder->m_hold = false;
        holder->ReleaseHeldEffect(deleteObject);
    } else if (deleteObject) {
        object->RequestDelete();
    }
}

void FillCommand(CFootingManager::FOOTING_COMMAND& out, const FootingCommand* data, int32_t groupBit, float holdTime,
                 uint8_t maxCount, uint8_t level, float interval) {
    // Resetting the whole command first gives the running timer and count their defaults, and
    // without data the id and offsets keep theirs too.
    out = CFootingManager::FOOTING_COMMAND{};
    // The group later shifts a 64-bit 1, which is undefined for negative counts and from 64 up.
    // Group 63 stays; 64 becomes -1, which the step skips.
    out.groupBit = groupBit >= 0 && groupBit < 64 ? groupBit : -1;
    out.holdTime = holdTime;
    // 255 becomes -1, the mark for no limit. 200 becomes -56, and the cast in PlayFootingCommand
    // reads it as 200 again.
    out.maxCount = static_cast<int8_t>(maxCount);
    out.level = static_cast<int8_t>(level);
    out.interval = interval;
    if (data == nullptr) return;
    out.commandId = data->second;
    out.battleRequest = data->switch3;
    out.positionMode = data->value4;
    out.requestBytes[0] = data->switch8;
    out.requestBytes[1] = data->switch9;
    for (uint32_t i = 0; i < 3; ++i) out.offset[i] = data->values[i];
}

}  // namespace footing_detail

using namespace footing_detail;

// Clears the state the footings share, not the footings themselves. ResetAllFootings does not call
// this, so the level, the stage counter and the camera mark survive it.
void CFootingManager::ClearFields() {
    touchMask[0] = touchMask[1] = 0;
    playerOnFooting = touched = pickUpPlayed = announce = 0;
    level = stageCounter = 0;
}

bool CFootingManager::InitFootingManager() {
    ClearFields();
    return m_footings.Create(kAreaId, kCapacity, true);
}

void CFootingManager::TermFootingManager() {
    ClearFields();
    // Must come before the release, since the objects and collisions are reached only through the
    // table's entries.
    DeleteAllFootings();
    m_footings.Release();
}

// An id can be in the table once, so creating a preset again leaves its standing footings alone
// and adds only those missing.
bool CFootingManager::CanAddFooting(uint32_t id) const {
    return m_footings.IsCreated() && !m_footings.IsFull() && Find(id) == nullptr;
}

// The preset's values: the place gives position and yaw, the body the effect and the size; the
// first command's start delay is a float, the second's chance an integer percent.
bool CFootingManager::AddFooting(const FootingEntry* item, uint32_t id) {
    if (item == nullptr || !CanAddFooting(id)) return false;
    SETTING_FOOTING_INFO footing;
    footing.id = varo::hash32{id};
    footing.triggerId = id;
    if (const FootingLayout* place = item->layout) {
        footing.position = varo::TVector3(place->values[0], place->values[1], place->values[2]);
        footing.yaw = place->value5;
    }
    if (const FootingEffect* body = item->effect) {
        footing.effectId = body->second;
        footing.size = varo::TVector3(body->values[0], body->values[1], body->values[2]);
    }
    footing.condition = item->condition;
    footing.follow = item->values3To4[0];
    footing.spawnDelay = item->values3To4[1];
    footing.lifeTime = item->values20To21[0];
    footing.respawnTime = item->values20To21[1];
    footing.level = static_cast<int8_t>(item->values18To19[0]);
    footing.requiredLevel = static_cast<int8_t>(item->values18To19[1]);
    footing.announces = item->switch24;
    FillCommand(footing.commands[0], item->firstCommand, item->value6, item->value7, item->value9, item->value22,
                item->firstCommandFloats[0]);
    footing.commands[0].startDelay = item->firstCommandFloats[1];
    FillCommand(footing.commands[1], item->secondCommand, item->value12, item->value13, item->value15,
                item->value23, item->value17);
    footing.commands[1].chance = static_cast<uint32_t>(item->value16);
    // The area reaches one footing height above and below the place, so that a character on the
    // top face stands inside it.
    footing.area.kind = AreaShape::kBox;
    // Sideways the area takes half the size, vertically the whole: a size of 4 x 1 x 6 gives 2, 1
    // and 3, while the collision box gets 0.5 for the height.
    footing.area.a = footing.size.x * 0.5f;
    footing.area.b = footing.size.y;
    footing.area.c = footing.size.z * 0.5f;
    return m_footings.CopyInsert(footing) != nullptr;
}

// The layout's name becomes the footing's id, so entries without a layout are passed over. True
// means that the preset was found; single footings can still be refused.
bool CFootingManager::CreatePresetFooting(uint32_t presetId) {
    if (presetId == 0) return false;
    const GDSFootingConfig* table = LoadedGameTable<GDSFootingConfig>(GameDataSlot::FootingConfig);
    const FootingConfigRecord* preset = table != nullptr ? table->FindFooting(presetId) : nullptr;
    if (preset == nullptr) return false;
    for (uint32_t i = 0; i < preset->footingCount; ++i) {
        const FootingEntry* item = GDSFootingConfig::GetFootingEntry(preset, i);
        if (item != nullptr && item->layout != nullptr) AddFooting(item, item->layout->name);
    }
    return true;
}

// Lets the effect fade by itself. The reference is dead after the removal, so a loop over the
// table must have moved on before calling this.
void CFootingManager::DeleteFooting(SETTING_FOOTING_INFO& footing) {
    if (FindFootingObject(footing.objectHandle) != nullptr) {
        RemoveFootingCollision(footing.triggerId);
        ReleaseFootingObject(footing.objectHandle, false);
    }
    m_footings.RemoveElement(&footing);
}

void CFootingManager::ResetAllFootings() {
    while (m_footings.IsCreated() && m_footings.begin() != m_footings.end()) DeleteFooting(*m_footings.begin());
    // UpdateFootings returns early on an empty table and leaves the masks as they are, so old bits
    // would make the groups of new footings look touched.
    touchMask[0] = touchMask[1] = 0;
}

// Unlike ResetAllFootings, this asks for the effect objects to be deleted instead of fading, and
// clears the shared state as well.
void CFootingManager::DeleteAllFootings() {
    while (m_footings.IsCreated() && m_footings.begin() != m_footings.end()) {
        SETTING_FOOTING_INFO* footing = &*m_footings.begin();
        footing->deleteRequest = 1;
        if (FindFootingObject(footing->objectHandle) != nullptr) {
            RemoveFootingCollision(footing->triggerId);
            ReleaseFootingObject(footing->objectHandle, true);
        }
        footing->objectHandle = 0;
        m_footings.RemoveElement(footing);
    }
    ClearFields();
}

bool CFootingManager::IsNearFooting(uint32_t id, const varo::TVector3& position, float distance) const {
    const SETTING_FOOTING_INFO* footing = m_footings.IsCreated() ? Find(id) : nullptr;
    if (footing == nullptr) return false;
    const float dx = footing->position.x - position.x;
    const float dy = footing->position.y - position.y;
    const float dz = footing->position.z - position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < distance;
}

// The answer dates from the last UpdateFootings; a footing that has not appeared yet answers 0.
uint8_t CFootingManager::IsFootingTouched(uint32_t id) const {
    const SETTING_FOOTING_INFO* footing = m_footings.IsCreated() ? Find(id) : nullptr;
    return footing != nullptr && footing->spawned != 0 ? footing->playerOn : 0;
}

// Makes one attempt per update. An early return leaves the footing waiting for the next one unless
// it requested deletion. The delay starts only after the condition has passed.
void CFootingManager::SpawnFooting(SETTING_FOOTING_INFO& footing, const varo::TVector3& player, float dt) {
    // A matching level passes without asking the condition. Otherwise the condition decides, again
    // in each update until it holds. Without one, a required level of -1 passes and a different
    // level drops the footing: at level 1, a required 2 is removed.
    if (footing.conditionPassed == 0 && footing.requiredLevel != level) {
        if (footing.condition != nullptr) {
            if (!EvaluateCondition(footing.condition)) return;
        } else if (footing.requiredLevel != -1) {
            footing.deleteRequest = 1;
            return;
        }
    }
    // Remembered from here on, so a level or condition that changes during the delay no longer
    // holds the footing back.
    footing.conditionPassed = 1;
    if (footing.spawnDelay > 0.0f && footing.spawnTimer < footing.spawnDelay) {
        footing.spawnTimer += dt;
        return;
    }
    // Not while the player stands on the place (within a reach of its height).
    const varo::TVector3 atPlace(player.x, footing.position.y, player.z);
    // The tested point has the footing's own height, so the area only decides sideways and the
    // height has its own limit. A player 1.5 above the place blocks the footing, one 2.5 above
    // does not.
    if (AreaShape::Contains(footing.area, footing.position, footing.yaw, atPlace, 0.0f) &&
        std::fabs(player.y - footing.position.y) <= kSpawnBlockHeight) {
        return;
    }
    const uint32_t handle = CreateFootingEffect(footing);
    varo::CObject* object = FindFootingObject(handle);
    if (object == nullptr) {
        // Failed attempts are repeated in later updates until their count exceeds the limit. The
        // delete request then makes UpdateFootings remove the entry in the same pass.
        if (++footing.spawnFailures > kMaxSpawnFailures) {
            footing.spawned = 1;
            footing.deleteRequest = 1;
        }
        return;
    }
    footing.objectHandle = handle;
    footing.spawned = 1;
    AttachFootingCollision(footing, *object);
    QueueTrigger(kTriggerFootingSpawned, footing.triggerId);
    // Only the first footing to appear in a battle gets the camera; the mark stays until
    // ClearFields.
    if (pickUpPlayed == 0 && BattleRunning()) {
        BTL_PICKUP_CAMERA_BLOCK block;
        block.camera[0] = 0.1f;
        block.camera[1] = 0.4f;
        PlayPickUpCamera(kPickUpTime, object->GetNameCrc(), block);
        pickUpPlayed = 1;
    }
}

// The entry and its handle stay in the table, so that RespawnFooting can take up the object again
// if it still exists.
void CFootingManager::DespawnFooting(SETTING_FOOTING_INFO& footing) {
    if (FindFootingObject(footing.objectHandle) == nullptr) return;
    RemoveFootingCollision(footing.triggerId);
    ReleaseFootingObject(footing.objectHandle, false);
}

// A footing whose object still stands gets its collision back; else a new effect is made.
void CFootingManager::RespawnFooting(SETTING_FOOTING_INFO& footing) {
    varo::CObject* object = FindFootingObject(footing.objectHandle);
    if (object == nullptr) {
        const uint32_t handle = CreateFootingEffect(footing);
        object = FindFootingObject(handle);
        if (object == nullptr) return;
        footing.objectHandle = handle;
        footing.spawned = 1;
        AttachFootingCollision(footing, *object);
        QueueTrigger(kTriggerFootingSpawned, footing.triggerId);
        return;
    }
    // Attaching also renews the hold that DespawnFooting let go.
    AttachFootingCollision(footing, *object);
}

// Footings of one group share their touch. The step reads the groups of the last update and
// gathers those of this one in masks, so the order of the footings in the table does not matter.
// The answer is true while the first command counts the footing as occupied.
bool CFootingManager::StepFootingCommands(SETTING_FOOTING_INFO& footing, float dt, uint64_t (&masks)[2]) {
    bool occupied = false;
    FOOTING_COMMAND& a = footing.commands[0];
    if (a.groupBit != -1) {
        const uint64_t bit = uint64_t{1} << a.groupBit;
        const bool wasTouched = (touchMask[0] & bit) != 0;
        // The first command runs on for its hold time after the group was left. With a hold time
        // of 2, an absence of 1.5 seconds changes nothing; beyond 2 the command stops and must
        // wait for its start delay again.
        if (footing.playerOn != 0 || a.awayTimer < a.holdTime || wasTouched) {
            occupied = true;
            if (a.commandId != 0) {
                if (a.started == 0 && !(a.startDelay > a.timer)) {
                    // The timer first measures the start delay, then jumps to the interval so that
                    // the first play need not wait for a whole one. With a delay of 1 and an
                    // interval of 3 it counts from 0 to 1, then continues from 3.
                    a.timer = a.interval;
                    a.started = 1;
                }
                a.timer += dt;
            }
            if (footing.playerOn != 0) masks[0] |= bit;
            a.awayTimer = wasTouched ? 0.0f : a.awayTimer + dt;
        } else {
            a.awayTimer += dt;
        }
        if (a.awayTimer > a.holdTime) {
            a.started = 0;
            a.timer = 0.0f;
        }
    }
    FOOTING_COMMAND& b = footing.commands[1];
    if (b.groupBit != -1) {
        const uint64_t bit = uint64_t{1} << b.groupBit;
        // The second command has no hold time. Its timer advances only while the group was touched
        // in the last update or the player stands here, and it never makes the footing occupied.
        if ((touchMask[1] & bit) != 0 || footing.playerOn != 0) {
            if (b.commandId != 0) {
                if (b.started == 0 && b.timer >= 0.0f) {
                    b.timer = b.interval;
                    b.started = 1;
                }
                b.timer += dt;
            }
            if (footing.playerOn == 0) {
                b.awayTimer += dt;
            } else {
                masks[1] |= bit;
            }
        }
    }
    return occupied;
}

void CFootingManager::UpdateFootings(float dt) {
    // Without footings, a world or a leader record no timer advances, so delays and life times
    // stand still as well.
    if (!m_footings.IsCreated() || m_footings.GetCount() == 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const MapObject* leader = LeaderRecord(*world);
    if (leader == nullptr) return;
    const varo::TVector3 player = leader->position;
    const bool onGround = leader->drive.movementState < 2;
    // In the air the flag lasts as long as the last update touched a group; on the ground the end
    // of this method decides.
    if (leader->drive.airborne != 0 && touchMask[0] == 0 && touchMask[1] == 0) playerOnFooting = 0;

    uint64_t masks[2] = {};
    bool occupied = false;
    for (auto it = m_footings.begin(); it != m_footings.end();) {
        SETTING_FOOTING_INFO& footing = *it;
        ++it;  // a removal below leaves the next element where it is
        if (footing.spawned == 0) {
            SpawnFooting(footing, player, dt);
        } else {
            // The footing adopts the place its effect object has moved to, so the touch test and
            // the commands follow it.
            if (footing.follow > 0.0f) {
                if (const varo::CObject* object = FindFootingObject(footing.objectHandle)) {
                    footing.position = object->GetLocalPos();
                    footing.yaw = 0.0f;
                }
            }
            // The area reaches a full height downwards, so a second limit keeps out a player
            // underneath: with a height of 2 the player must be higher than 0.5 below the place,
            // and also on the ground.
            footing.playerOn = AreaShape::Contains(footing.area, footing.position, footing.yaw, player, 0.0f) &&
                                       player.y > footing.position.y - footing.size.y * 0.25f && onGround
                                   ? 1
                                   : 0;
            const bool alive = !(footing.lifeTime > 0.0f && footing.lifeTimer > footing.lifeTime);
            if (alive) {
                if (footing.playerOn != 0) {
                    occupied = true;
                    if (footing.triggerSent == 0) {
                        QueueTrigger(kTriggerFootingStoodOn, footing.triggerId);
                        footing.triggerSent = 1;
                    }
                    playerOnFooting = 1;
                    touched = 1;
                    // The level only rises here, and each rise starts the stages from 0 again.
                    if (footing.level > level) {
                        level = footing.level;
                        stageCounter = 0;
                    }
                    announce = footing.announces;
                }
                if (StepFootingCommands(footing, dt, masks)) occupied = true;
            }
            if (footing.deleteRequest == 0) {
                // Only the step that carries the timer past the life time despawns the footing:
                // with a life time of 5, the one from 4.99 to 5.01. Later updates skip this and
                // count the respawn wait, if there is one.
                if (footing.lifeTime > 0.0f && footing.lifeTimer < footing.lifeTime) {
                    footing.lifeTimer += dt;
                    if (footing.lifeTimer > footing.lifeTime) {
                        DespawnFooting(footing);
                        if (footing.playerOn != 0) MarkLeaderFootingLost(*world);
                    }
                }
                if (footing.respawnTime > 0.0f && footing.lifeTime > 0.0f && footing.lifeTimer > footing.lifeTime) {
                    footing.respawnTimer += dt;
                    if (footing.respawnTimer > footing.respawnTime) {
                        footing.lifeTimer = 0.0f;
                        footing.respawnTimer = 0.0f;
                        RespawnFooting(footing);
                    }
                }
            }
        }
        // Comes last because the footing must not be used after its removal.
        if (footing.deleteRequest != 0) DeleteFooting(footing);
    }
    // Being in the air does not count as leaving, so a jump from one footing to the next raises no
    // stage.
    if (onGround && !occupied) {
        playerOnFooting = 0;
        if (touched != 0 && level > 0) QueueTrigger(kTriggerFootingLeft, 0);
        // The flag comes from the footing stood on last and is cleared below, so one departure
        // counts one stage. The trigger id is the hash of the number as text, "3" for the third
        // stage.
        if (announce != 0 && stageCounter < kMaxStageCounter) {
            ++stageCounter;
            char text[8];
            std::snprintf(text, sizeof text, "%d", stageCounter);
            QueueTrigger(kTriggerFootingStage, varo::HashName(text));
        }
        announce = 0;
    }
    touchMask[0] = masks[0];
    touchMask[1] = masks[1];
}

void CFootingManager::PlayFootingCommands(uint32_t battleChara) {
    if (!m_footings.IsCreated()) return;
    for (SETTING_FOOTING_INFO& footing : m_footings) {
        PlayFootingCommand(battleChara, footing.commands[0], footing.position, false);
        PlayFootingCommand(battleChara, footing.commands[1], footing.position, true);
    }
}

void CFootingManager::PlayFootingCommand(uint32_t battleChara, FOOTING_COMMAND& command, const varo::TVector3& place,
                                         bool chanceRoll) {
    if (command.commandId == 0) return;
    // From the stage equal to the command's level the interval doubles: with level 2 and interval
    // 3, stages 0 and 1 wait 3 seconds, later ones 6. Level -1 never slows the command.
    const float factor = command.level != -1 && command.level <= stageCounter ? 2.0f : 1.0f;
    if (command.started == 0 || command.timer < command.interval * factor) return;
    // Reset before the other checks, so a lost chance roll or a missing battle costs a whole
    // interval instead of being tried again on the next call.
    command.timer = 0.0f;
    if (command.maxCount != -1 && command.count >= static_cast<uint8_t>(command.maxCount)) return;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || !BattleRunning()) return;
    // Only the second command rolls. A chance of 30 passes for rolls 0 to 29, and a chance of 0
    // never passes.
    if (chanceRoll && FootingRandomBelow(100) >= command.chance) return;
    // A mode other than 0 and 1 keeps this zero offset and plays at the footing's own place.
    varo::TVector3 at(0.0f, 0.0f, 0.0f);
    if (command.positionMode == 0) {
        at = varo::TVector3(command.offset[0], command.offset[1], command.offset[2]);
    } else if (command.positionMode == 1) {
        float c[3];
        // Spreads each axis between minus and plus its offset: for an offset of 3, a random value
        // of 0 gives -3, 0.5 gives 0 and 1 gives 3.
        for (uint32_t i = 0; i < 3; ++i) c[i] = 2.0f * command.offset[i] * FootingRandom01() - command.offset[i];
        at = varo::TVector3(c[0], c[1], c[2]);
    }
    at = varo::TVector3(at.x + place.x, at.y + place.y, at.z + place.z);
    if (command.battleRequest == 0) {
        // An effect that did not start is not counted against the maximum.
        if (!PlayFootingEffectCommand(battleChara, command.commandId, at)) return;
        if (command.maxCount != -1) ++command.count;
        return;
    }
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = battleChara;
    request.cmdId = command.commandId;
    request.reqFlag = command.requestBytes[0];
    request.option = command.requestBytes[1];
    if (!battle->CheckCmdRequest(nullptr, request)) return;
    if (command.maxCount != -1) ++command.count;
}

bool CFootingManager::PlayFootingEffectCommand(uint32_t battleChara, uint32_t commandId, const varo::TVector3& at) {
    // A command whose first effect entry is the generator bullet would be fired by a generated
    // enemy; which enemy and which bullet record are not known to the footing, so it plays nothing.
    BTL_CMD_DATA_LOOKUP data;
    if (LookupBtlCmdData(commandId, data) && data.effectId == kFootingBulletEffectEntry) return false;
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    start.effect = FindCmdEffectData(commandId);
    start.ownBattleChara = battleChara;
    start.position = at;
    start.atPosition = 1;
    varo::CObject* effect = StartNextCmdEffect(start);
    if (effect == nullptr) return false;
    // The hit is tied to the battle character passed in, since the footing itself is no fighter.
    SetCmdEffectHitOfChara(effect, commandId, battleChara, 0.0f);
    return true;
}

}  // namespace vesk
