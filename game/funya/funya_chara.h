// The funya character records: 105 records that tie each funya unit to its place in the world,
// addressed by handles {slot, program-wide serial skipping 0}; a record is free while its handle
// is 0. Each record in use owns a game character (a field object "funya_%08x" of the map object
// table), an easy-action object of the funya act data ("funyaCommonAct", registered under its
// name hash once per field visit; its id is 0 until then), the collision shapes its model's
// build registers in the battle collision list, a jump-attack hit volume and, while thrown, a
// physics particle. The record also carries the per-frame move request the behaviour code fills
// (the leading fields, consumed and reset by every frame update) and the state of the frame
// update and of the movement. The appearance lock set by the scene states keeps the frame update
// from building or unloading models. Main thread only.
//
// The particle pool runs on our physics layer's integrator: the parameter record it is created
// with (restitution- and friction-like values) is kept as given and has no effect there.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/bullets/particle_pool.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/funya/funya_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;

enum FunyaShowState : int32_t {
    kFunyaHidden = 0,
    kFunyaShowRequested = 1,
    kFunyaShown = 2,
    kFunyaHideRequested = 3,
};

// Move modes of a move request and of the movement's result.
enum FunyaMoveMode : int32_t {
    kFunyaMoveStop = 0,
    kFunyaMoveWalk = 1,
    kFunyaMoveRun = 2,
    kFunyaMoveTurn = 3,
    kFunyaMoveNone = 4,  // no mode asked for: counts as a stop
};

// Bits of a move request's flag byte.
inline constexpr uint8_t kFunyaReqMove = 0x01;
inline constexpr uint8_t kFunyaReqKeepFacing = 0x02;
inline constexpr uint8_t kFunyaReqPlace = 0x04;  // place at m_dir with yaw m_targetYaw
inline constexpr uint8_t kFunyaReqSnap = 0x08;
inline constexpr uint8_t kFunyaReqFilterOff = 0x10;
inline constexpr uint8_t kFunyaReqClearPush = 0x20;
inline constexpr uint8_t kFunyaReqIgnoreAddMove = 0x40;
inline constexpr uint8_t kFunyaReqTaken = 0x80;  // already set this frame: not overwritten

// Jump states.
enum FunyaJumpState : int32_t {
    kFunyaJumpNone = 0,
    kFunyaJumpRequested = 1,
    kFunyaJumpStarted = 2,
    kFunyaJumpRising = 3,
    kFunyaJumpFalling = 4,
};

// The move request a requester writes into a record (SetMoveRequest copies all of it).
struct FUNYA_MOVE_REQ {
    float m_pos[3] = {};
    float m_yaw = 0.0f;
    float m_dir[3] = {};
    float m_targetYaw = 0.0f;
    float m_speed = -1.0f;  // 0 or less: the mode's speed
    int32_t m_mode = kFunyaMoveNone;
    float m_addMove[3] = {};
    uint8_t m_reqFlags = 0;  // kFunyaReq* bits
};

struct FUNYA_CHARA : FUNYA_MOVE_REQ {
    uint32_t m_handle = 0;  // 0: free
    uint32_t m_unitHandle = 0;  // the owning unit
    uint32_t m_charaBaseId = 0;
    uint32_t m_charaHandle = 0;  // its game character (map object); 0: none
    uint32_t m_colOwner = 0;  // its shapes' owner in the battle collision list; 0: none
    int32_t m_showState = kFunyaHidden;
    uint32_t m_eaObject = 0;  // its easy-action object; 0: none
    uint32_t m_motionHandle = 0;  // the motion last started for the easy-action object (0: none)
    uint32_t m_stopMotionHandle = 0;
    uint32_t m_playId = 0;  // the action last started through PlayAction
    uint8_t m_playFlag = 0;
    float m_playVecA[3] = {};
    float m_playVecB[3] = {};
    uint8_t m_tickFlag = 0;
    float m_tickTime = -1.0f;
    uint32_t m_sidePlayId = 0;
    uint32_t m_jumpPlayId = 0;
    uint32_t m_jumpMotion = 0;
    uint8_t m_jumpActive = 0;
    uint8_t m_jumpAttack = 0;
    int32_t m_jumpState = kFunyaJumpNone;
    float m_jumpVec[3] = {};  // horizontal x, upward speed, horizontal z
    uint8_t m_jumpMove = 0;
    float m_fallTime = -1.0f;  // below 0 while on the ground
    uint8_t m_sliding = 0;
    float m_groundNormal[3] = {};
    float m_idleTime = -1.0f;  // below 0: a new wait is drawn
    uint32_t m_idleMotion = 0;
    uint32_t m_particleKey = 0;  // its particle object's key; 0 none, kFunyaParticleLost lost
    uint32_t m_face[9] = {};  // {face, position, weight bits, two words, four player words}
    uint8_t m_facePending = 0;
    float m_moveVel[3] = {};
    float m_moveSpeed = 0.0f;
    int32_t m_lastMoveMode = kFunyaMoveStop;
    float m_walkSpeed = 0.0f;
    float m_runSpeed = 0.0f;
    uint8_t m_stepping = 0;
    float m_stepTime = 0.0f;
    float m_stepTopY = 0.0f;
    uint8_t m_large = 0;
    uint8_t m_active = 0;  // takes part in the frame update
    uint8_t m_followRequested = 0;
    uint8_t m_probePhase = 0;
    uint8_t m_stepBlocked = 0;
};

inline constexpr uint32_t kFunyaParticleLost = 0xFFFFFFFFu;

// The jump-attack hit entry of the record with the same index.
struct FUNYA_JUMP_HIT {
    uint32_t nameHash = 0;
    uint64_t hitHandle = 0;  // 0: no hit volume
    uint8_t release = 0;
};

struct FUNYA_CHARA_CREATE_INFO {
    uint32_t charaBaseId = 0;
    uint8_t large = 0;
    uint32_t unitHandle = 0;
    float position[3] = {};
    float yaw = 0.0f;
};

// An action to start on a record's easy-action object.
struct FUNYA_ACTION_REQ {
    uint32_t actionId = 0;  // name hash of the action set
    float vecA[3] = {};
    float vecB[3] = {};
    float value = -1.0f;  // the loop time handed to the player; -1 none
    uint8_t flag = 0;  // kept in m_playFlag (the action steers the movement)
    uint8_t flag2 = 0;
    uint32_t retargetId = 0;
    uint32_t retargetValue = 0;
};

struct FUNYA_THROW_REQ {
    float position[3] = {};
    float velocity[3] = {};
    float life = 0.0f;
};

class CFunyaCharaManager {
public:
    static constexpr uint8_t kAreaId = 36;
    static constexpr const char* kActDataPath = "common/action/funya/act_funya.cfg.bin";
    static constexpr uint32_t kParticleCount = 210;
    static constexpr uint32_t kParticleObjCount = 420;
    static constexpr uint32_t kMaxColShapes = 64;
    // The game characters' object kinds and character ids (the large variant leads a squad).
    static constexpr uint32_t kObjectKind = 64;
    static constexpr uint32_t kObjectKindLarge = 32;
    static constexpr uint32_t kCharaId = 101630883;
    static constexpr uint32_t kCharaIdLarge = 101696419;

    struct PARTICLE_OBJ {
        uint32_t key = 0;  // 0: entry free
        uint32_t index = 0xFFFFFFFFu;  // the pool's particle; -1 none
        float position[3] = {};
        float life = 0.0f;
        uint8_t done = 0;
    };

    // The easy-action data list (one entry, players for 105), the particle objects and the
    // particle pool; the id, the lock and the frame phase cleared. False when the list cannot be
    // made (a missing pool leaves the characters without throws).
    bool Init();
    // Registers the act data when its id is 0 and keeps the id; false when it was registered
    // already or the registration failed.
    bool LoadActData();
    // Every record deleted, every particle object freed, the players stopped, the data's
    // reference dropped; the id, the lock and the phase 0.
    void Clear();
    // The particles and the pool released, the data list emptied.
    void Term();

    // The first free record with a new handle, its game character and easy-action object made;
    // 0 when all 105 are in use.
    uint32_t CreateChara(const FUNYA_CHARA_CREATE_INFO& info);
    // The game character, the easy-action object, the particle and the collision shapes gone,
    // the record back to its defaults; nothing for a stale handle.
    void DeleteChara(uint32_t handle);
    FUNYA_CHARA* GetChara(uint32_t handle);
    const FUNYA_CHARA* GetChara(uint32_t handle) const;
    // The first record in use whose game character is `charaHandle`; null for 0.
    FUNYA_CHARA* FindByCharaHandle(uint32_t charaHandle);
    // True while the record's appearance is asked for or its game character still loads; false
    // for a stale handle.
    bool IsCharaLoading(uint32_t handle) const;
    // Whether the record's built game character's easy-action object plays that play id.
    bool IsActionPlaying(uint32_t handle, uint32_t playId) const;
    // The character's easy-action object plays an action or holds a queued one.
    bool IsActionBusy(uint32_t handle) const;
    // The character's easy-action object plays any action.
    bool IsAnyActionPlaying(uint32_t handle) const;
    // The character's game character is in play: building, staging or ready.
    bool IsObjectActive(uint32_t handle) const;
    // The game character's position; false when the character or its game character is gone.
    bool GetObjectPosition(uint32_t handle, varo::TVector3& out) const;
    // The act data's file still loads (its id registered, referenced and pending).
    bool IsActDataLoading() const;
    const EA_ACT_DATA* GetActData() const { return m_eaSet.FindEaActData(m_actDataId); }

    // ---- operations of the behaviour code ----
    // Starts the action; its play id (kept in m_playId), 0 when none starts.
    uint32_t PlayAction(uint32_t handle, const FUNYA_ACTION_REQ& request);
    // Starts an action the caller describes (its phase motions and loop time) as the character's
    // main action, taking over from the one running; its play id, 0 when none starts. The first
    // keeps the id in m_playId, the second in m_sidePlayId.
    uint32_t PlayRequestAction(uint32_t handle, const EA_ACT_EX_INFO& request);
    uint32_t PlaySideAction(uint32_t handle, const EA_ACT_EX_INFO& request);
    // Queues the act data's action `actionId` with its own values: its play id, 0 when none.
    uint32_t GetActionInfo(uint32_t handle, uint32_t actionId);
    // PlayAction kept as the jump's action; an action that carries its own jump vector (flag
    // set, upward speed above 0) starts the jump at once.
    uint32_t PlayJumpAction(uint32_t handle, const FUNYA_ACTION_REQ& request);
    // Soft: the action finishes through its end phase; hard: the main action ends now. False
    // when the object does not play the id.
    bool StopAction(uint32_t handle, bool soft, uint32_t playId);
    void StopSideAction(uint32_t handle);
    // Sets the easy-action object's wait flag, which its player clears once the character's
    // motion answers; false without the object.
    bool HoldAction(uint32_t handle);
    // The easy-action object's route state, 3 when the data loads or no main action runs.
    uint32_t GetRouteState(uint32_t handle) const;
    // A jump along `vector` (x, upward speed, z) that attacks; false while a jump runs.
    bool RequestJump(uint32_t handle, const float (&vector)[3]);
    bool RequestJumpEx(uint32_t handle, const float (&vector)[3], uint8_t move, uint8_t force);
    // The handle of the first record in use whose jump-hit entry holds the name hash; 0 when none.
    uint32_t FindByJumpHit(uint32_t nameHash) const;
    bool RequestShow(uint32_t handle);
    void RequestHide(uint32_t handle);
    void SetActive(uint32_t handle, uint8_t value);
    // Copies the whole request unless the record's request was already taken this frame.
    void SetMoveRequest(uint32_t handle, const FUNYA_MOVE_REQ& request);
    void AddMove(uint32_t handle, const float (&vector)[3]);
    // The character flies as a physics particle for the request's life; from the next frame the
    // movement places it at the particle. A full pool or list leaves it on the ground.
    void ThrowAsParticle(uint32_t handle, const FUNYA_THROW_REQ& request);
    const PARTICLE_OBJ* GetParticleObj(uint32_t handle) const;
    // The record's particle object marked done (freed at the next particle step).
    void ReleaseParticle(uint32_t handle);

    // ---- the frame ----
    // Every easy-action player steps, the particles, then each record: its jump hit, its
    // appearance, its display flags and collision shapes, and (active) its face, jump, idle,
    // tick and movement; then the frame phase moves on.
    void Update(float dt);
    // The particle objects follow their particles; the done ones give their particles back.
    void UpdateParticles(float dt);
    // Every listed particle given back to the pool and the list emptied.
    void ClearParticles();
    uint32_t CountParticleObjs() const;
    EaActManager& GetEaSet() { return m_eaSet; }
    ParticlePool& GetParticlePool() { return m_particles; }
    FUNYA_JUMP_HIT& GetJumpHit(uint32_t index) { return m_jumpHit[index < kFunyaUnitCount ? index : 0]; }
    // Record number `index` (in use or free); null at 105 or beyond.
    FUNYA_CHARA* GetCharaAt(uint32_t index) { return index < kFunyaUnitCount ? &m_chara[index] : nullptr; }

    uint8_t m_appearanceLocked = 0;  // while set, models are neither built nor unloaded

    // The game character's model was built: its collision shapes registered once. 1 when they
    // are (or were), 0 when the model gives none.
    static int32_t FunyaModelBuiltCallback(MapObject& object, FUNYA_CHARA& chara);

private:
    EA_ACT_PLAYER* PlayerOf(const FUNYA_CHARA& chara) const { return m_eaSet.FindPlayer(chara.m_eaObject); }
    MapObject* ObjectOf(const FUNYA_CHARA& chara) const;
    void ShowChara(FUNYA_CHARA& chara);
    void HideChara(FUNYA_CHARA& chara);
    void SyncCharaFlags(FUNYA_CHARA& chara);
    void UpdateColShapes(FUNYA_CHARA& chara);
    void UpdateFace(FUNYA_CHARA& chara);
    void UpdateJump(FUNYA_CHARA& chara, float dt);
    void UpdateIdle(FUNYA_CHARA& chara, float dt);
    void UpdateTick(FUNYA_CHARA& chara, float dt);
    void UpdateJumpHit(uint32_t index);
    void MoveChara(FUNYA_CHARA& chara, float dt);

    FUNYA_CHARA m_chara[kFunyaUnitCount];
    EaActManager m_eaSet;
    uint32_t m_actDataId = 0;
    uint8_t m_framePhase = 0;
    FUNYA_JUMP_HIT m_jumpHit[kFunyaUnitCount];
    ParticlePool m_particles;
    PARTICLE_OBJ m_particleObjs[kParticleObjCount];
    friend struct FunyaCharaManagerPeek;  // read accessors only tests use
};

// ---- the movement (funya_move.cpp) ----

struct FUNYA_MOVE_INPUT {
    float dt = 0.0f;
    uint8_t acting = 0;  // the easy-action object plays an action
    uint8_t routeActive = 0;  // its route state is 1
    uint8_t routeMove = 0;  // it plays m_playId with m_playFlag set
    uint8_t framePhase = 0;
};

// Bits of the movement result's flag bytes.
inline constexpr uint8_t kFunyaOutMove = 0x01;
inline constexpr uint8_t kFunyaOutTurn = 0x02;
inline constexpr uint8_t kFunyaOutTurnLimit = 0x04;
inline constexpr uint8_t kFunyaOutPlace = 0x08;
inline constexpr uint8_t kFunyaOutSnap = 0x10;
inline constexpr uint8_t kFunyaOutJumping = 0x20;
inline constexpr uint8_t kFunyaOutStepping = 0x80;
inline constexpr uint8_t kFunyaOut2FilterOff = 0x02;
inline constexpr uint8_t kFunyaOut2ClearPushA = 0x04;
inline constexpr uint8_t kFunyaOut2NoGravity = 0x08;
inline constexpr uint8_t kFunyaOut2ClearPushB = 0x10;
inline constexpr uint8_t kFunyaOut2SquadMoves = 0x20;

struct FUNYA_MOVE_OUTPUT {
    int32_t mode = kFunyaMoveStop;
    float vel[3] = {};  // with kFunyaOutPlace: the position to place at
    float yaw = 0.0f;
    float riseSpeed = 0.0f;
    float curYaw = 0.0f;
    uint8_t flags = 0;
    uint8_t flags2 = 0;
};

// Mode, speed, facing and steering of one frame; the rise of the step probe.
float ComputeFunyaMove(const CFunyaCharaManager& manager, const FUNYA_MOVE_INPUT& input, FUNYA_CHARA& chara,
                       FUNYA_MOVE_OUTPUT& out);
// Walls (every fourth frame, in the record's own phase) and steps ahead; the rise of this frame.
float ProbeFunyaStep(const FUNYA_MOVE_INPUT& input, FUNYA_CHARA& chara, FUNYA_MOVE_OUTPUT& out);
// The result handed to the game character's map object.
void ApplyFunyaMove(float dt, uint32_t charaHandle, const FUNYA_MOVE_OUTPUT& out);

// The program-wide counter of the jump-attack hit volumes' names ("funya_hit_%u", from 0), for
// tests.
void ResetFunyaJumpHitCounter();

}  // namespace vesk
