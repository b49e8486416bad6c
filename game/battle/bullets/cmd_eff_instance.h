// Command effect instances: running behaviour a battle command attaches to one of its phases (a
// Lua script stepped each frame, a built-in program, charge effects kept until released, an effect
// held in a hand, an aim vector), one record each in a fixed table of at most 256. Handles are
// serial << 16 | slot with a serial that never is 0, so a stale handle never names a reused slot.
// A finished record (step 3) is freed in the next update pass. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/script/obj_lua.h"

namespace vesk {

struct CmdEffDefineInfo;
struct CMD_EFF_PHASE_PLAY;

inline constexpr uint32_t kCmdEffInstanceMax = 256;
inline constexpr uint8_t kCmdEffInstanceDone = 3;

enum CmdEffInstanceKind : uint8_t {
    kCmdEffInstLua = 1,
    kCmdEffInstProgram = 2,
    kCmdEffInstCharge = 3,
    kCmdEffInstHeld = 4,
    kCmdEffInstAim = 5,
};

struct CMD_EFF_INSTANCE_START {
    const CmdEffDefineInfo* cmdEffDef = nullptr;
    uint8_t phase = 0;
    uint32_t ownChara = 0;
    uint32_t targetChara = 0;
    uint32_t ownBattleChara = 0;
    uint32_t targetBattleChara = 0;
    uint32_t playCmd = 0;
};

// What a program is started with.
struct CMD_EFF_PROG_INIT {
    uint32_t nameHash = 0;
    uint32_t allocatorId = 0;
    const CmdEffDefineInfo* cmdEffDef = nullptr;
    uint8_t phase = 0;
    uint32_t handles[4] = {};  // own chara, target chara, own battle chara, target battle chara
};

class ICmdEffectScriptProg {
public:
    virtual ~ICmdEffectScriptProg() = default;
    virtual void Init(const CMD_EFF_PROG_INIT& init);
    // time[0] the frame time; true keeps the program running.
    virtual bool Step(const float* /*time*/) { return false; }
    virtual void OnRelease() {}

    uint32_t m_nameHash = 0;
    uint32_t m_allocatorId = 0;
    const CmdEffDefineInfo* m_cmdEffDef = nullptr;
    uint8_t m_phase = 0;
    uint32_t m_handles[4] = {};
};

// Waits the phase's first extra parameter in seconds, then plays the phase's effect at the owner
// raised by the second one.
class CCmdEffectScriptProg_Test : public ICmdEffectScriptProg {
public:
    ~CCmdEffectScriptProg_Test() override = default;
    void Init(const CMD_EFF_PROG_INIT& init) override;
    bool Step(const float* time) override;

    float m_elapsed = 0.0f;
};

struct CMD_EFF_INSTANCE {
    const CmdEffDefineInfo* cmdEffDef = nullptr;
    uint8_t phase = 0;
    uint32_t ownChara = 0;
    uint32_t targetChara = 0;
    uint32_t ownBattleChara = 0;
    uint32_t targetBattleChara = 0;
    uint32_t playCmd = 0;
    uint32_t effects[3] = {};
    uint32_t handle = 0;
    float releaseLife = -1.0f;
    uint16_t chargeLevel = 0;
    uint8_t released[3] = {};
    uint8_t cancelled = 0;
    uint8_t levelChanged = 0;
    uint32_t heldEffect = 0;
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    varo::TVector3 aim{0.0f, 0.0f, 0.0f};
    varo::TVector3 firstPlace{0.0f, 0.0f, 0.0f};
    float aimScaleXZ = 1.0f;
    float aimScaleY = 1.0f;
    uint8_t placed = 0;
    uint8_t aimLocal = 0;
    varo::CObjLua script;
    ICmdEffectScriptProg* program = nullptr;
    uint8_t step = 0;
    uint8_t kind = 0;
    uint8_t inUse = 0;
};

class CCmdEffectInstanceManager {
public:
    virtual ~CCmdEffectInstanceManager() = default;
    // The records come from a fixed table: a capacity of 0 or above 256 is refused.
    virtual bool Init(uint8_t recordAllocatorId, uint8_t scriptGroup, uint8_t programAllocatorId, uint32_t capacity);

    uint8_t m_recordAllocatorId = 0;
    uint8_t m_scriptGroup = 0;
    uint8_t m_programAllocatorId = 0;
    uint32_t m_capacity = 0;  // 0: not initialised
    CMD_EFF_INSTANCE* m_records = nullptr;
    uint32_t m_capacity2 = 0;
    uint32_t m_requested = 0;
    uint32_t m_inUse = 0;
};

CCmdEffectInstanceManager& GetCmdEffectInstanceManager();
void TermCmdEffectInstances();
void ClearCmdEffectInstances();

// Starts a script or program instance from the definition's phase and steps it once with the
// frame time; nothing when the table is full or the phase names no script definition.
void StartCmdEffectInstance(float time, const CMD_EFF_INSTANCE_START& start);
// A charge instance over three effects; its handle, 0 when the table is full.
uint32_t StartCmdEffectInstanceKind3(const CMD_EFF_INSTANCE_START& start, const uint32_t effects[3], uint8_t flags);
uint32_t StartHeldEffectInstance(const CMD_EFF_INSTANCE_START& start, uint32_t effectHandle);
uint32_t StartAimInstance(const CMD_EFF_INSTANCE_START& start, const varo::TVector3& aim, bool local);

const uint32_t* GetCmdEffectInstance(uint32_t handle);
CMD_EFF_INSTANCE* FindCmdEffectInstance(uint32_t handle);
// The slot of the owner's first held effect that has not ended, or -1.
int32_t FindCmdEffectInstanceOfKind4(uint32_t ownerHandle);
void GetCmdEffectAimOffset(varo::TVector3* out, uint32_t ownerHandle, uint8_t* outLocal);
varo::TVector3 GetCmdEffectInstancePos(uint32_t slot);
uint32_t GetCmdEffectInstanceEffect(uint32_t slot);
void EndCmdEffectInstance(uint32_t slot);

// ---- Charge effects: the effects that grow on a character while its command charges, kept in
// a kind-3 instance {main, second, fired}. None of these acts while the command effect update
// is blocked, and the last three act only on a live, uncancelled charge instance.
//
// Starts the main effect (and the second one when the charge definition names one) with the
// motions of level entry `level` and records them in a new charge instance; its handle (also in
// *outHandle), 0 when nothing was started: no charge definition or level entry, an entry that
// names "none", a failed spawn, or a full table (the effects already spawned play on).
uint32_t StartChargeEffects(uint32_t* outHandle, const CMD_EFF_PHASE_PLAY& record, uint16_t level);
// Called each frame while the command charges: a higher level is kept, and with `apply` a new
// level's motions go to the unreleased effects and its level-up effect plays (on the battle
// character's object where the entry places it, else at the main effect). Every call with a
// level the definition has holds the unreleased effects for this frame.
void UpdateChargeLevel(uint32_t handle, const CmdEffDefineInfo* define, uint32_t battleChara, uint16_t level,
                       bool apply);
// Fires the charge once: the fire effect is spawned for the current level, or, with the
// definition's hand-over byte, the main effect becomes the fired one. True when the fired effect
// got the hold time.
bool FireChargeEffect(uint32_t handle, const CMD_EFF_PHASE_PLAY& record);
inline constexpr uint8_t kChargeEffectsAll = 255;
// With `cancel` every effect fades out, its motion sounds fade with it (at least 0.4 s) and it
// is stopped; the instance is cancelled. Without, the effects `index` chooses (0-2 one; bit 7
// all three) are released: each plays its end motion and then lives on for the definition's
// release life (0: stopped at once; negative: as long as its motion runs).
void TerminateChargeEffects(uint32_t handle, bool cancel, uint8_t index);
// The charge time a command must reach before its charge effects start (0 without a charge
// definition).
float GetCmdChargeStartTime(const CmdEffDefineInfo* define);
// The update suspension flag is set or an event runs: command effect instances neither step nor
// change.
bool IsCmdEffUpdateBlocked();

// The two update passes (the frame's component phases 0x2 and 0x4 call them).
void UpdateCmdEffectInstances(float frameTime);
void TrackCmdEffectInstances();
// Gives the engine's "CCmdEffectUtility" manager row its work, the two passes (Init does it).
void RegisterCmdEffectUtilityType();

}  // namespace vesk
