// The funya characters' frame: the easy-action players and particles, then per record its
// appearance, display flags, collision shapes, face, jump, idles, tick and movement.
#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/easy_action_player.h"
#include "game/collision/col_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/loaded_table.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_facial.h"
#include "game/funya/funya_support.h"
#include "game/funya/funya_units.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {
using varo::operator""_h;

namespace funya_chara_update_detail {

constexpr uint32_t kJumpUp = "ジャンプ上"_h;
constexpr uint32_t kJumpDown = "ジャンプ下"_h;
constexpr uint32_t kIdleMotions[4] = {"アイドリング1"_h, "アイドリング2"_h, "アイドリング3"_h, "アイドリング4"_h};
constexpr uint32_t kDefaultFace = "楽01"_h;
constexpr uint32_t kHoldAction = "つかまり"_h;
constexpr uint32_t kDefaultFacePosition = "表情位置1L"_h;
// Display bits of the game character's flag byte the update keeps in step.
constexpr uint8_t kDisplayActive = 0x02;
constexpr uint8_t kDisplayMoving = 0x04;
// UpdateJump ends a fall once its timer passes this many seconds, so a funya that finds no ground
// still leaves the falling state. With a dt of 0.5 the timer reads 10.0 after twenty steps, which
// is not yet past the limit; the next step ends the fall.
constexpr float kLongestFall = 10.0f;

MapObject* FindObject(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The building and staging states count as built too, so Update stops calling ShowChara once
// loading is under way, and a hide request already takes effect on an object that is still being
// built.
bool IsBuiltObject(const MapObject& object) {
    return object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging ||
           object.loadState == kMapObjectLoadReady;
}

// The result stays in [0, 1): a draw of 1.0 is swapped for the largest float below one, and a
// missing channel gives 0. Callers scale it, so 5 + 3 * Draw() with a draw of 0.5 is 6.5 seconds.
float Draw() {
    varo::IRand* random = varo::GetRandomChannel(0);
    const float r = random != nullptr ? random->RandFloat() : 0.0f;
    return r < 1.0f ? r : 0.99999994f;
}

// The player plays a main action or one of its queued ones.
bool IsActing(const EA_ACT_PLAYER* player) {
    return player != nullptr && IsEaActPlaying(player, 0);
}

FUNYA_ACTION_REQ MotionRequest(uint32_t action) {
    FUNYA_ACTION_REQ request;
    request.actionId = action;
    request.vecB[2] = 1.0f;
    return request;
}

}  // namespace funya_chara_update_detail

using namespace funya_chara_update_detail;

// The players and particles advance before the records, so the play checks made for a character
// see this frame's state of its player. MoveChara comes last in a record's turn because it
// consumes the move request.
void CFunyaCharaManager::Update(float dt) {
    for (uint32_t slot = 0; slot < m_eaSet.GetPlayerCount(); ++slot) {
        EA_ACT_PLAYER* player = m_eaSet.GetPlayerAt(slot);
        if (player->handle != 0) UpdateEaActPlayer(player, dt);
    }
    UpdateParticles(dt);
    for (uint32_t index = 0; index < kFunyaUnitCount; ++index) {
        // This must run before the empty-record test: a record whose handle has become 0 may still
        // own a jump hit volume, and UpdateJumpHit is what removes it.
        UpdateJumpHit(index);
        FUNYA_CHARA& chara = m_chara[index];
        if (chara.m_handle == 0) continue;
        if (chara.m_showState == kFunyaShowRequested) chara.m_showState = kFunyaShown;
        // The lock stops only the calls that build or release a model. Flags, collision shapes,
        // animation and movement go on, and a show or hide request waits in m_showState until the
        // lock is lifted.
        if (m_appearanceLocked == 0) {
            const MapObject* object = ObjectOf(chara);
            const bool built = object != nullptr && IsBuiltObject(*object);
            if ((chara.m_showState == kFunyaShowRequested || chara.m_showState == kFunyaShown) && !built) ShowChara(chara);
            if (chara.m_showState == kFunyaHideRequested && built) HideChara(chara);
        }
        SyncCharaFlags(chara);
        UpdateColShapes(chara);
        // An inactive record skips its face, jump, idle and tick but still reaches MoveChara. The
        // appear task relies on that: it places a character along its flight before it sets
        // m_active.
        if (chara.m_active != 0) {
            UpdateFace(chara);
            UpdateJump(chara, dt);
            UpdateIdle(chara, dt);
            UpdateTick(chara, dt);
        }
        MoveChara(chara, dt);
    }
    // The phase runs 0, 1, 2, 3 and back to 0. It steps once per frame, after the loop, so all
    // records of one frame hand the same phase to their movement.
    m_framePhase = static_cast<uint8_t>((m_framePhase + 1u) & 3u);
}

void CFunyaCharaManager::ShowChara(FUNYA_CHARA& chara) {
    MapObject* object = ObjectOf(chara);
    if (object == nullptr || IsBuiltObject(*object)) return;
    // A squad's leader shows its facial record's face (the default one without a record); the
    // followers draw theirs at random.
    for (uint32_t& word : chara.m_face) word = 0;
    if (object->kind == kObjectKindLarge) {
        const GDSCharaBase* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
        const FunyaFacialRecord* facial =
            bases != nullptr && chara.m_charaBaseId != 0 ? bases->FindFunyaFacial(chara.m_charaBaseId) : nullptr;
        float weightA = 1.0f;
        float weightB = 0.0f;
        if (facial != nullptr) {
            chara.m_face[0] = static_cast<uint32_t>(facial->value2);
            chara.m_face[1] = static_cast<uint32_t>(facial->pairs[0].value);
            weightA = facial->pairs[0].weight;
            chara.m_face[3] = static_cast<uint32_t>(facial->pairs[1].value);
            weightB = facial->pairs[1].weight;
        } else {
            chara.m_face[0] = kDefaultFace;
            chara.m_face[1] = kDefaultFacePosition;
        }
        // Words 2 and 4 of m_face carry floats as raw bits: 1.0f is stored as 0x3F800000.
        // UpdateFace reads them back with the same kind of memcpy; a numeric cast would turn a
        // weight of 0.5 into 0.
        std::memcpy(&chara.m_face[2], &weightA, sizeof weightA);
        std::memcpy(&chara.m_face[4], &weightB, sizeof weightB);
    }
    // For an active character UpdateFace picks this up later in the same frame. Face word 0 left
    // at zero makes it ask for a random face.
    chara.m_facePending = 1;
    chara.m_motionHandle = 0;
    if (object->loadState == kMapObjectLoadNone) UnloadMapObject(*object);
}

void CFunyaCharaManager::HideChara(FUNYA_CHARA& chara) {
    // Clearing the motion handle here lets SyncCharaFlags, which runs next for this record, drop
    // the moving bit in the same frame.
    chara.m_motionHandle = 0;
    if (MapObject* object = ObjectOf(chara)) ReleaseMapObjectModel(*object);
}

void CFunyaCharaManager::SyncCharaFlags(FUNYA_CHARA& chara) {
    MapObject* object = ObjectOf(chara);
    if (object == nullptr) return;
    uint8_t flags = object->flags0;
    // Only the two display bits are touched and the others are kept. Flags of 0x01 become 0x07 for
    // an active character with a motion, 0x03 without one, and 0x01 again when it is inactive.
    flags = static_cast<uint8_t>(chara.m_active != 0 ? flags | kDisplayActive : flags & ~kDisplayActive);
    const bool moving = chara.m_active != 0 && chara.m_motionHandle != 0;
    flags = static_cast<uint8_t>(moving ? flags | kDisplayMoving : flags & ~kDisplayMoving);
    if (flags != object->flags0) object->flags0 = flags;
}

void CFunyaCharaManager::UpdateColShapes(FUNYA_CHARA& chara) {
    if (chara.m_colOwner == 0) return;
    const MapObject* object = ObjectOf(chara);
    CBattleManager* battle = GetBattleManager();
    if (object == nullptr || battle == nullptr || !battle->m_colList.IsCreated()) return;
    BTL_CHARA_COL_SHAPE shapes[kMaxColShapes];
    const uint32_t count = GetBtlCharaColSet(*object, 0, shapes, kMaxColShapes);
    if (count == 0) return;
    COL_SHAPE_UPDATE updates[kMaxColShapes];
    for (uint32_t i = 0; i < count; ++i) {
        updates[i] = COL_SHAPE_UPDATE{};
        updates[i].transform = shapes[i].transform;
        updates[i].hasTransform = 1;
        // The shapes stay registered while the model is not built; they are just passed on as
        // disabled, so a hidden funya needs no new registration when it is shown again.
        updates[i].enable = IsBuiltObject(*object) ? 1 : 0;
    }
    battle->m_colList.SetShape(chara.m_colOwner, updates, count);
}

void CFunyaCharaManager::UpdateFace(FUNYA_CHARA& chara) {
    if (chara.m_facePending == 0) return;
    // The mark is cleared before the object is looked up, so a pending face on a character without
    // an object is dropped, not retried.
    chara.m_facePending = 0;
    if (ObjectOf(chara) == nullptr) return;
    FUNYA_FACE_REQ request;
    request.type = chara.m_face[0] == 0 ? kFunyaFacialRandom : kFunyaFacialNormal;
    request.face = chara.m_face[0];
    request.positionA = chara.m_face[1];
    std::memcpy(&request.weightA, &chara.m_face[2], sizeof request.weightA);
    request.positionB = chara.m_face[3];
    std::memcpy(&request.weightB, &chara.m_face[4], sizeof request.weightB);
    const FUNYA_FACE_RESULT played = PlayFunyaFacialMotion(chara.m_charaHandle, request);
    // The played face replaces the requested one, random choice included. The copy takes the size
    // of m_face from the result, so the two layouts must match word for word.
    std::memcpy(chara.m_face, &played, sizeof chara.m_face);
}

// Drives the jump states: requested, started once the jump-up motion plays, rising at the first
// airborne frame, falling past the apex, and none again on landing or after the longest fall. A
// walk off a ledge enters directly at falling.
void CFunyaCharaManager::UpdateJump(FUNYA_CHARA& chara, float dt) {
    const MapObject* object = ObjectOf(chara);
    EA_ACT_PLAYER* player = PlayerOf(chara);
    if (object == nullptr || !IsBuiltObject(*object)) return;
    // The character controller says whether the funya is off the ground and what it stands on;
    // without one (a character not yet given its collision) the drive's written-back flag stands.
    const CCharaCollision* collision = object->components.collision;
    bool airborne = object->drive.airborne != 0;
    if (collision != nullptr) {
        airborne = collision->GetCharaColState() == kCharaColStateAirborne;
        chara.m_sliding = collision->IsSlopeLimitOver() ? 1 : 0;
        const varo::TVector3& normal = collision->GetGroundNormal();
        chara.m_groundNormal[0] = normal.x;
        chara.m_groundNormal[1] = normal.y;
        chara.m_groundNormal[2] = normal.z;
    }
    // A negative time means that no fall is being timed. The ledge branch at the end tests for it,
    // so touching the ground is what allows the next ledge fall to start.
    if (!airborne) chara.m_fallTime = -1.0f;
    const bool jumpPlaying = chara.m_jumpPlayId != 0 && IsEaActPlaying(player, chara.m_jumpPlayId);
    if (!jumpPlaying) chara.m_jumpPlayId = 0;
    if (chara.m_sidePlayId != 0 && !IsEaActPlaying(player, chara.m_sidePlayId)) chara.m_sidePlayId = 0;
    // Started is kept until the character is really off the ground. The landing test below looks
    // only for rising and falling, so the grounded frames just after take-off do not end the jump.
    if (chara.m_jumpState == kFunyaJumpStarted && airborne) chara.m_jumpState = kFunyaJumpRising;

    bool end = false;
    if (airborne) {
        // Past the apex (gravity has overtaken the jump's rise): the jump-up motion ends and the
        // fall is timed.
        if (chara.m_jumpState == kFunyaJumpRising && collision != nullptr &&
            collision->GetFallSpeed() > chara.m_jumpVec[1]) {
            if (chara.m_jumpMotion != 0 && IsEaActPlaying(player, chara.m_jumpMotion)) EndEaActLoop(player);
            chara.m_jumpState = kFunyaJumpFalling;
            chara.m_fallTime = 0.0f;
        }
        if (chara.m_jumpState == kFunyaJumpFalling) {
            chara.m_fallTime += dt;
            end = chara.m_fallTime > kLongestFall;
        }
    } else {
        end = chara.m_jumpState == kFunyaJumpRising || chara.m_jumpState == kFunyaJumpFalling;
    }
    if (end) {
        if (chara.m_jumpMotion != 0 && IsEaActPlaying(player, chara.m_jumpMotion)) RestartEaAct(player, false);
        if (jumpPlaying) EndEaActLoop(player);
        chara.m_jumpPlayId = 0;
        chara.m_jumpMotion = 0;
        chara.m_jumpVec[0] = chara.m_jumpVec[1] = chara.m_jumpVec[2] = 0.0f;
        chara.m_jumpMove = 0;
        chara.m_jumpActive = 0;
        chara.m_jumpAttack = 0;
        chara.m_jumpState = kFunyaJumpNone;
        chara.m_playFlag = 0;
        // When the time limit ends a fall in mid-air, the time stays above 10 instead of going
        // negative. The ledge branch then cannot start another fall motion until the ground has
        // been touched.
        chara.m_fallTime = airborne ? chara.m_fallTime : -1.0f;
    }

    if (chara.m_jumpState == kFunyaJumpRequested) {
        chara.m_jumpState = kFunyaJumpNone;
        // The request was already taken out of its state above, so a jump asked for during another
        // action, or one whose motion fails to start, is dropped and not kept for later.
        if (!IsActing(player)) {
            const uint32_t playId = PlayAction(chara.m_handle, MotionRequest(kJumpUp));
            if (playId != 0) {
                chara.m_jumpMotion = playId;
                chara.m_jumpState = kFunyaJumpStarted;
                chara.m_jumpActive = 1;
            }
        }
    } else if (airborne && chara.m_fallTime < 0.0f && chara.m_stepping == 0 && !IsActing(player)) {
        // Walked off a ledge: the fall plays without a jump.
        const uint32_t playId = PlayAction(chara.m_handle, MotionRequest(kJumpDown));
        // Starting in the falling state with the timer at 0 lets landing or the time limit end
        // this fall through the same cleanup as a real jump.
        if (playId != 0) {
            chara.m_jumpMotion = playId;
            chara.m_jumpVec[0] = chara.m_jumpVec[1] = chara.m_jumpVec[2] = 0.0f;
            chara.m_jumpState = kFunyaJumpFalling;
            chara.m_fallTime = 0.0f;
            chara.m_jumpActive = 1;
        }
    }
}

void CFunyaCharaManager::UpdateIdle(FUNYA_CHARA& chara, float dt) {
    EA_ACT_PLAYER* player = PlayerOf(chara);
    if (chara.m_idleMotion != 0) {
        if (!IsEaActPlaying(player, chara.m_idleMotion)) {
            chara.m_idleMotion = 0;
        } else if (chara.m_lastMoveMode != kFunyaMoveStop) {
            ResetEaActSlots(player);
            if (player->main.nameHash != 0) EndEaActLoop(player);
            chara.m_idleMotion = 0;
        }
    }
    if (IsActing(player)) {
        // While something plays, an idle wait with less than two seconds left is thrown away and
        // drawn anew later; a longer one is frozen. With 1.5 s left the next wait is a fresh 5 to
        // 8 s, with 4 s left it goes on from 4.
        if (chara.m_idleTime < 2.0f) chara.m_idleTime = -1.0f;
        return;
    }
    if (chara.m_lastMoveMode != kFunyaMoveStop) return;
    if (chara.m_idleTime < 0.0f) chara.m_idleTime = 5.0f + 3.0f * Draw();
    chara.m_idleTime -= dt;
    if (chara.m_idleTime < 0.0f) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const uint32_t pick = random != nullptr ? random->Rand(4) : 0;
        chara.m_idleMotion = PlayAction(chara.m_handle, MotionRequest(kIdleMotions[pick & 3u]));
    }
}

void CFunyaCharaManager::UpdateTick(FUNYA_CHARA& chara, float dt) {
    chara.m_tickFlag = 0;
    if (chara.m_followRequested != 0) return;
    const bool runningFree = chara.m_lastMoveMode == kFunyaMoveRun && !IsActing(PlayerOf(chara));
    // The wait is redrawn on every frame in which the funya is not running free, so the first tick
    // comes 1 to 3 seconds after a free run begins. Later ticks follow at one-second steps, and
    // m_tickFlag lasts a single frame.
    if (!runningFree) chara.m_tickTime = 1.0f + 2.0f * Draw();
    chara.m_tickTime -= dt;
    if (chara.m_tickTime < 0.0f) {
        chara.m_tickTime = 1.0f;
        chara.m_tickFlag = 1;
    }
}

namespace funya_jump_hit_detail {

uint32_t g_jumpHitCounter = 0;

// The squad slot of the character's unit (its hits count as that squad's); 0 outside a squad.
int16_t SquadSlotOf(const FUNYA_CHARA& chara) {
    const FUNYA_UNIT* unit = GetFunyaUnit(chara.m_unitHandle);
    return unit != nullptr ? static_cast<int16_t>(FunyaMemberHandle{unit->memberHandle}.Slot()) : 0;
}
constexpr uint32_t kJumpHitRayFilter = 0x2402;

// A sphere of 0.2 on the party's side at the character, for the jump attack's command.
bool SpawnJumpHit(const MapObject& object, int16_t squadSlot, FUNYA_JUMP_HIT& hit) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    // The number rises on every attempt, failed ones included, so a retry is made under a new key.
    const uint32_t key = MakeCmdObjKey("funya_hit_%u", g_jumpHitCounter++);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = key;
    request.cmdId = "FUNYA_JUMP_ATK"_h;
    request.sideFlags = kBtlSidePartyMask;
    request.mask = kCmdObjMaskPartySide;
    request.funyaSquad = squadSlot;
    request.active = 1;
    request.noRehit = 1;
    request.singleShape = 1;
    BuildBtlHitParam(request.cmdId, BtlHitParam{}, request.hitParam);
    request.hasPosition = 1;
    request.position[0] = object.position.x;
    request.position[1] = object.position.y;
    request.position[2] = object.position.z;
    request.shapeCount = 1;
    request.shapes[0].kind = 1;
    request.shapes[0].size[0] = 0.2f;
    const BTL_CMD_OBJ* made = SpawnBtlCmdObj(*battle, request);
    // A full list makes no volume; the next frame tries again.
    if (made == nullptr || made->hitColKey == 0) {
        // An object without a hit volume could not be tracked by the hit record, whose hitHandle
        // would stay 0, so it is removed under its key before the failure is reported.
        if (made != nullptr) battle->DeleteCmdObjsAndHits(key);
        return false;
    }
    hit.nameHash = key;
    hit.hitHandle = made->hitColKey;
    return true;
}

}  // namespace funya_jump_hit_detail

void ResetFunyaJumpHitCounter() {
    funya_jump_hit_detail::g_jumpHitCounter = 0;
}

void CFunyaCharaManager::UpdateJumpHit(uint32_t index) {
    using namespace funya_jump_hit_detail;
    FUNYA_JUMP_HIT& hit = m_jumpHit[index];
    FUNYA_CHARA& chara = m_chara[index];
    const MapObject* object = chara.m_handle != 0 ? ObjectOf(chara) : nullptr;
    // A zero hitHandle means that no volume is live. The frame that makes one returns at once, so
    // following the character begins on the next frame.
    if (hit.hitHandle == 0) {
        hit.release = 0;
        if (object != nullptr && chara.m_jumpAttack != 0) SpawnJumpHit(*object, SquadSlotOf(chara), hit);
        return;
    }
    CBattleManager* battle = GetBattleManager();
    if (object == nullptr || chara.m_jumpAttack == 0 || hit.release != 0 || battle == nullptr) {
        if (battle != nullptr) battle->DeleteCmdObjsAndHits(hit.nameHash);
        hit = FUNYA_JUMP_HIT{};
        return;
    }
    COL_INFO* entry = battle->m_colList.FindEntry(static_cast<uint32_t>(hit.hitHandle));
    if (entry == nullptr) return;
    // The old place has to be read before the new transform is written over it, since the
    // difference of the two is this frame's travel.
    const varo::TVector3 from(entry->transform.m[0][3], entry->transform.m[1][3], entry->transform.m[2][3]);
    const varo::TVector3 to = object->position;
    varo::TMatrix34 matrix = varo::MakeRotationYMatrix34(chara.m_yaw);
    matrix.m[0][3] = to.x;
    matrix.m[1][3] = to.y;
    matrix.m[2][3] = to.z;
    entry->transform = matrix;
    const varo::TVector3 moved(to.x - from.x, to.y - from.y, to.z - from.z);
    const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    // A volume that has not moved has no direction, and the division below would be by zero.
    // Written with a negation, the test also stops on a NaN distance.
    if (!(distance > 0.0f)) return;
    // What the volume passed through on its way: a wall or floor it ran into ends the attack.
    const uint32_t filter[4] = {kJumpHitRayFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(to.x, to.y, to.z, 1.0f),
                           varo::TVector4(moved.x / distance, moved.y / distance, moved.z / distance, 0.0f),
                           0.8f * distance, filter, 0, 0.0f);
    varo::RAY_HIT_RESULT result;
    if (varo::RaycastQuery(query, &result, 1) == 0) return;
    const float position[3] = {to.x, to.y, to.z};
    OnFunyaJumpAttackHit(hit.nameHash, position);
}

void CFunyaCharaManager::MoveChara(FUNYA_CHARA& chara, float dt) {
    EA_ACT_PLAYER* player = PlayerOf(chara);
    FUNYA_MOVE_INPUT input;
    input.dt = dt;
    input.framePhase = m_framePhase;
    input.acting = IsActing(player) ? 1 : 0;
    if (input.acting != 0) {
        // The play flag alone is not enough: the action it was set for must still be the one
        // playing. Route state 2 clears the flag, so from the next frame on the action no longer
        // moves the character by its route.
        input.routeMove = chara.m_playFlag != 0 && IsEaActPlaying(player, chara.m_playId) ? 1 : 0;
        if (input.routeMove != 0) {
            const uint32_t route = GetEaRouteState(player);
            if (route == 1) input.routeActive = 1;
            if (route == 2) chara.m_playFlag = 0;
        }
    }
    FUNYA_MOVE_OUTPUT out;
    ComputeFunyaMove(*this, input, chara, out);
    // The request is consumed: the next frame starts from no request.
    chara.m_dir[0] = chara.m_dir[1] = chara.m_dir[2] = 0.0f;
    chara.m_addMove[0] = chara.m_addMove[1] = chara.m_addMove[2] = 0.0f;
    chara.m_targetYaw = 0.0f;
    // A speed of -1 stands for none given, as in the follow task's requests. Because all of this
    // is wiped each frame, whoever steers a funya has to send its request again every frame.
    chara.m_speed = -1.0f;
    chara.m_mode = kFunyaMoveNone;
    chara.m_reqFlags = 0;
    if (chara.m_followRequested != 0) out.flags2 |= kFunyaOut2SquadMoves;
    ApplyFunyaMove(dt, chara.m_charaHandle, out);
    // A character without a player is still moved; only the motion choice and the hold entry need
    // one.
    if (player == nullptr) return;
    // The move mode picks which of the base action's motions plays; a change asks the player to
    // play its base action again.
    SetEaActVariant(player, out.mode);
    // A hold lasts one frame: its entry leaves the priority list (a new head is played again).
    RemoveEaAction(player, kHoldAction);
}

}  // namespace vesk
