// The command effect instance table, its update passes and the script step (see
// cmd_eff_instance.h). The update walk counts the in-use records it has seen before the walk
// starts, so a record released during the walk never hides a later one that frame.
#include "game/battle/bullets/cmd_eff_instance.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_eff_scripts.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/save/game_data_container.h"
#include "game/event/event_controller.h"
#include "game/system/script_command_sets.h"

namespace vesk {
namespace cmd_eff_instance_detail {

using varo::operator""_h;

constexpr uint8_t kCmdEffScriptStateArea = 26;

// The one manager behind all functions here. Its m_records stays null until Init and becomes null
// again in TermCmdEffectInstances, which is why the functions test it before touching the table.
CCmdEffectInstanceManager g_cmdEffInstances;
CMD_EFF_INSTANCE g_cmdEffRecords[kCmdEffInstanceMax];
uint16_t g_cmdEffSerial = 0;

// The serial goes in the high 16 bits and the slot in the low 16, so serial 1 in slot 3 gives
// 0x00010003. The serial skips 0 when it wraps, which keeps a handle for slot 0 from being 0, the
// value that means no instance.
uint32_t NextCmdEffHandle(uint32_t slot) {
    if (++g_cmdEffSerial == 0) g_cmdEffSerial = 1;
    return (uint32_t{g_cmdEffSerial} << 16) | slot;
}

// Finds the lowest free slot without reserving it; the slot is taken once TakeCmdEffRecord sets
// inUse. A caller may therefore still give up after this call and has nothing to undo. -1 means a
// full table or one not set up.
int32_t TakeFreeCmdEffSlot() {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    if (m.m_records == nullptr) return -1;
    for (uint32_t i = 0; i < m.m_requested; ++i) {
        if (m.m_records[i].inUse == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// Copies just the identity of the start. The remaining fields rely on ResetCmdEffRecord having run
// when the slot was last freed, so a new field in the record needs a line there as well.
void CopyCmdEffStart(CMD_EFF_INSTANCE& r, const CMD_EFF_INSTANCE_START& s) {
    r.cmdEffDef = s.cmdEffDef;
    r.phase = s.phase;
    r.ownChara = s.ownChara;
    r.targetChara = s.targetChara;
    r.ownBattleChara = s.ownBattleChara;
    r.targetBattleChara = s.targetBattleChara;
    r.playCmd = s.playCmd;
}

// Back to the initial values; the script is released and the program destroyed.
void ResetCmdEffRecord(CMD_EFF_INSTANCE& r) {
    // The script and the program are the resources a record owns, so they go before the plain
    // fields. The program gets OnRelease while it is still intact, then it is deleted. m_inUse is
    // not touched here: FinishCmdEffRecord lowers it by one and ClearCmdEffectInstances sets it to
    // 0.
    r.script.Release();
    if (r.program != nullptr) {
        r.program->OnRelease();
        delete r.program;
    }
    r.program = nullptr;
    r.cmdEffDef = nullptr;
    r.phase = 0;
    r.ownChara = r.targetChara = r.ownBattleChara = r.targetBattleChara = r.playCmd = 0;
    for (int i = 0; i < 3; ++i) {
        r.effects[i] = 0;
        r.released[i] = 0;
    }
    r.handle = 0;
    // Negative means that a release sets no life and does not stop the effect; StartChargeEffects
    // replaces it with the definition's value.
    r.releaseLife = -1.0f;
    r.chargeLevel = 0;
    r.cancelled = r.levelChanged = 0;
    r.heldEffect = 0;
    r.position = r.aim = r.firstPlace = varo::TVector3{0.0f, 0.0f, 0.0f};
    r.aimScaleXZ = r.aimScaleY = 1.0f;
    r.placed = r.aimLocal = 0;
    r.step = 0;
    r.kind = 0;
    r.inUse = 0;
}

// The record of a slot taken for a start: handle, kind, in use, counted.
CMD_EFF_INSTANCE* TakeCmdEffRecord(int32_t slot, const CMD_EFF_INSTANCE_START& start, uint8_t kind) {
    CMD_EFF_INSTANCE& r = g_cmdEffInstances.m_records[slot];
    CopyCmdEffStart(r, start);
    r.handle = NextCmdEffHandle(static_cast<uint32_t>(slot));
    r.kind = kind;
    r.step = 0;
    r.inUse = 1;
    // The table walks stop once they have seen this many records in use, so a count that is too
    // low would hide records in higher slots.
    ++g_cmdEffInstances.m_inUse;
    return &r;
}

// The phase is checked before it indexes the eight phases, and a scriptId of 0 means that the
// phase has no script. Callers get the same null for that, for a missing table and for an unknown
// id.
const CmdEffScriptDef* FindCmdEffScriptDefOf(const CmdEffDefineInfo* define, uint8_t phase) {
    if (define == nullptr || phase >= 8 || define->phases[phase].scriptId == 0) return nullptr;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    return table != nullptr ? table->FindScriptDefine(static_cast<uint32_t>(define->phases[phase].scriptId)) : nullptr;
}

void SetCmdEffNumber(varo::CObjLua& script, const char* name, double number) {
    varo::ScriptValue v{};
    v.type = varo::kScriptFloat;
    v.count = 1;
    v.value.f = static_cast<float>(number);
    script.SetGlobal(name, v);
}

void RegisterCmdEffScriptCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kEffect);
    RegisterScriptCommands(L, ScriptCommandSet::kBattle);
    RegisterScriptCommands(L, ScriptCommandSet::kCamera);
}

void SetCmdEffGlobals(CMD_EFF_INSTANCE& r) {
    varo::CObjLua& s = r.script;
    if (!s.HasScript()) return;
    SetCmdEffNumber(s, "g_cmd_id", r.cmdEffDef != nullptr ? r.cmdEffDef->id : 0);
    SetCmdEffNumber(s, "g_phase", r.phase);
    SetCmdEffNumber(s, "g_own_chara_hdl", r.ownChara);
    SetCmdEffNumber(s, "g_trg_chara_hdl", r.targetChara);
    SetCmdEffNumber(s, "g_play_cmd_hdl", r.playCmd);
    SetCmdEffNumber(s, "g_own_btl_hdl", r.ownBattleChara);
    SetCmdEffNumber(s, "g_trg_btl_hdl", r.targetBattleChara);
    // The identity globals above are set even without a definition or with a phase out of range;
    // the parameters below need both, since they are read from the phase's own entry.
    if (r.cmdEffDef == nullptr || r.phase >= 8) return;
    for (uint32_t i = 0; i < 8; ++i) {
        const varo::ParamValue& p = r.cmdEffDef->phases[r.phase].scriptParams[i];
        char name[24];
        // Gives g_ext_param_00 to g_ext_param_07, 14 characters and the terminator, well within
        // the 24 bytes.
        std::snprintf(name, sizeof(name), "g_ext_param_%02u", i);
        varo::ScriptValue v{};
        v.count = 1;
        switch (p.m_type) {
            case varo::kParamInt:
            case varo::kParamUInt:
            case varo::kParamFloat:
                v.type = varo::kScriptFloat;
                // The script sees one number type, so integers are converted to float here;
                // unsigned ones are read through the 64-bit getter, signed ones through GetInt.
                v.value.f = p.m_type == varo::kParamFloat ? p.GetFloat() : p.m_type == varo::kParamInt
                                                                               ? static_cast<float>(p.GetInt())
                                                                               : static_cast<float>(p.GetInt64());
                break;
            case varo::kParamText:
                v.type = varo::kScriptString;
                v.value.s = p.GetText();
                break;
            case varo::kParamPointer:
            // An array reaches the script as a bare pointer with a count of 1, so its length is
            // not passed along.
            case varo::kParamArray:
                v.type = varo::kScriptPointer;
                v.value.p = p.GetPointer();
                break;
            default: continue;  // unset parameters set no global
        }
        s.SetGlobal(name, v);
    }
}

// The step value moves from 0 (waiting for the source) over 1 (globals to set) to 2 (running). The
// blocks are consecutive ifs, not a switch, so a script whose source is ready passes through all
// three and runs its first Step in the same call. A source not ready yet just returns and is tried
// again at the next update.
void StepCmdEffScript(CMD_EFF_INSTANCE& r) {
    varo::CObjLua& s = r.script;
    if (r.step == 0) {
        if (!s.IsSourceReady()) return;
        if (!s.Start()) {
            r.step = kCmdEffInstanceDone;
            return;
        }
        // The commands have to be registered before Step is first resumed, because the script's
        // code may call them from its first line.
        s.WithState(&RegisterCmdEffScriptCommands);
        r.step = 1;
    }
    if (r.step == 1) {
        if (!s.IsSourceReady()) return;
        SetCmdEffGlobals(r);
        r.step = 2;
    }
    if (r.step == 2) {
        // A script without a Step function ends its instance here instead of staying in the table
        // forever.
        if (!s.HasScript() || !s.HasFunction("Step")) {
            r.step = kCmdEffInstanceDone;
            return;
        }
        varo::ScriptValue result = varo::ScriptValue::None();
        // A false result from Resume ends the instance; as long as it is true, the next update
        // resumes Step again.
        if (!s.Resume("Step", nullptr, 0, &result, 1)) r.step = kCmdEffInstanceDone;
    }
}

bool CmdEffCommandExists(uint32_t handle) {
    CBattleManager* manager = GetBattleManager();
    return manager != nullptr && manager->GetCmdInfo(handle) != nullptr;
}

// 0 is an empty handle slot and is answered without asking the effect controller.
bool CmdEffEffectExists(uint32_t handle) {
    return handle != 0 && varo::GetEffectController()->GetEffectObject(handle) != nullptr;
}

// A charge instance lives until its fired effect is released or gone; a cancelled one until
// none of its three effects exists any more.
void StepChargeInstance(CMD_EFF_INSTANCE& r) {
    if (r.cancelled == 0) {
        // An effects[2] of 0 means not fired yet, so a charge still being held does not end here.
        // Once fired, either an explicit release or the effect ending by itself finishes the
        // instance.
        if (r.released[2] != 0 || (r.effects[2] != 0 && !CmdEffEffectExists(r.effects[2]))) r.step = kCmdEffInstanceDone;
    } else if (!CmdEffEffectExists(r.effects[0]) && !CmdEffEffectExists(r.effects[1]) &&
               !CmdEffEffectExists(r.effects[2])) {
        r.step = kCmdEffInstanceDone;
    }
}

// A held effect is kept for this frame while its command runs, so an auto-ending effect goes on.
void StepHeldEffectInstance(CMD_EFF_INSTANCE& r) {
    // The command decides the lifetime. If the effect disappears first, the record stays, holding
    // nothing, until the command is gone or another function marks it done.
    if (!CmdEffCommandExists(r.playCmd)) {
        r.step = kCmdEffInstanceDone;
    } else if (varo::CEffectObjComponent* effect = varo::GetEffectController()->GetEffectComponent(r.heldEffect)) {
        effect->SetHold(0.0f);
    }
}

// The aim follows how far the bullet's start placement has moved since the first update.
void StepAimInstance(CMD_EFF_INSTANCE& r) {
    if (!CmdEffCommandExists(r.playCmd)) {
        r.step = kCmdEffInstanceDone;
        return;
    }
    // A local aim stays as it was given; it needs no placement and just waits to be read or for
    // its command to end.
    if (r.aimLocal != 0) return;
    const CmdEffBulletInfo* bullet = r.cmdEffDef != nullptr ? r.cmdEffDef->bullet : nullptr;
    CMD_EFF_PLACE_REQ request;
    request.objectA = GetMapObjectEngineObject(r.ownChara);
    request.objectB = GetMapObjectEngineObject(r.targetChara);
    if (bullet != nullptr) {
        request.posDef = bullet->startPosKind;
        request.baseSelector = bullet->value31;
    }
    CMD_EFF_PLACE_RESULT placed;
    // Without a bullet the request is incomplete; the test order keeps it from being resolved.
    // Either failure ends the instance, so a later read finds no aim from it.
    if (bullet == nullptr || ResolveCmdEffectPlacement(&placed, request) == nullptr) {
        r.step = kCmdEffInstanceDone;
        return;
    }
    // The first update only stores the reference placement and leaves the aim unchanged, as there
    // is no movement to apply yet.
    if (r.placed == 0) {
        r.placed = 1;
        r.firstPlace = placed.position;
        return;
    }
    varo::TVector3 aim(r.aim.x + placed.position.x - r.firstPlace.x, r.aim.y + placed.position.y - r.firstPlace.y,
                       r.aim.z + placed.position.z - r.firstPlace.z);
    const float length = std::sqrt(aim.x * aim.x + aim.y * aim.y + aim.z * aim.z);
    // With an aim of (0, 0, 1) and a placement 1 further along x, the sum (1, 0, 1) has length
    // 1.414 and becomes about (0.707, 0, 0.707). A zero sum is kept as it is to avoid dividing by
    // zero.
    if (length > 0.0f) aim = varo::TVector3(aim.x / length, aim.y / length, aim.z / length);
    r.aim = aim;
}

// Reading the aim ends the instance; a world aim is scaled by its two factors.
varo::TVector3 ReadAimInstance(CMD_EFF_INSTANCE& r) {
    // Marking it done makes the read one-shot; the record itself stays in place until the next
    // update pass frees it, so the reference is still valid for the lines below. With factors 2
    // for x and z and 1 for y, (0.6, 0, 0.8) is returned as (1.2, 0, 1.6).
    r.step = kCmdEffInstanceDone;
    if (r.aimLocal != 0) return r.aim;
    return varo::TVector3{r.aim.x * r.aimScaleXZ, r.aim.y * r.aimScaleY, r.aim.z * r.aimScaleXZ};
}

// Advances one record by its kind. The step functions never free the record, they only set step to
// done, so they can go on using it after that; the freeing is left to FinishCmdEffRecord.
void StepCmdEffRecord(CMD_EFF_INSTANCE& r, float frameTime) {
    switch (r.kind) {
        case kCmdEffInstLua: StepCmdEffScript(r); break;
        case kCmdEffInstProgram: {
            const float time[2] = {frameTime, 1.0f};
            if (r.program == nullptr || !r.program->Step(time)) r.step = kCmdEffInstanceDone;
            break;
        }
        case kCmdEffInstCharge: StepChargeInstance(r); break;
        case kCmdEffInstHeld: StepHeldEffectInstance(r); break;
        case kCmdEffInstAim: StepAimInstance(r); break;
        default: r.step = kCmdEffInstanceDone; break;
    }
}

// Does nothing for a record that is still running, so the update pass can call it after every
// step. The reset also clears step and inUse, which makes the slot free for the next start.
void FinishCmdEffRecord(CMD_EFF_INSTANCE& r) {
    if (r.step != kCmdEffInstanceDone) return;
    ResetCmdEffRecord(r);
    if (g_cmdEffInstances.m_inUse > 0) --g_cmdEffInstances.m_inUse;
}

bool g_cmdEffUpdateSuspended = false;

// The work of the engine's "CCmdEffectUtility" manager row (phases 0x2 and 0x4).
bool CmdEffUtilityWork(uint32_t phase, float) {
    // While blocked, neither pass runs: instances are frozen with their state kept, and they
    // continue from there afterwards.
    if (IsCmdEffUpdateBlocked()) return false;
    if (phase == varo::kPhase02) UpdateCmdEffectInstances(varo::GetFrameTime());
    if (phase == varo::kPhase04) TrackCmdEffectInstances();
    return false;
}

}  // namespace cmd_eff_instance_detail

using namespace cmd_eff_instance_detail;

// Keeps the pointer to the command's definition rather than a copy, so the definition has to
// outlive the program. The four handles arrive in the order own character, target character, own
// battle character, target battle character.
void ICmdEffectScriptProg::Init(const CMD_EFF_PROG_INIT& init) {
    m_nameHash = init.nameHash;
    m_allocatorId = init.allocatorId;
    m_cmdEffDef = init.cmdEffDef;
    m_phase = init.phase;
    for (int i = 0; i < 4; ++i) m_handles[i] = init.handles[i];
}

void CCmdEffectScriptProg_Test::Init(const CMD_EFF_PROG_INIT& init) {
    ICmdEffectScriptProg::Init(init);
    m_elapsed = 0.0f;
}

// Waits for the phase's first script parameter, then plays the phase's effect once at the owner,
// raised by the second parameter. True asks for another step, false ends the instance. With a wait
// of 0.5 and steps of 0.25, the first step returns true and the second plays the effect. If the
// owner is gone by then, it ends without one.
bool CCmdEffectScriptProg_Test::Step(const float* time) {
    m_elapsed += time != nullptr ? time[0] : 0.0f;
    const CmdEffPhase* phase = m_cmdEffDef != nullptr && m_phase < 8 ? &m_cmdEffDef->phases[m_phase] : nullptr;
    if (phase == nullptr) return false;
    if (m_elapsed < phase->scriptParams[0].GetFloat()) return true;
    if (varo::CObject* owner = GetMapObjectEngineObject(m_handles[0])) {
        varo::EFFECT_PLAY_PARAM play;
        varo::InitEffectPlayParam(&play);
        play.effectId = static_cast<uint32_t>(phase->value2);
        play.position = CmdEffObjectPosition(owner);
        play.position.y += phase->scriptParams[1].GetFloat();
        play.flagB = 5;
        varo::GetEffectController()->CreateEffect(play);
    }
    return false;
}

bool CCmdEffectInstanceManager::Init(uint8_t recordAllocatorId, uint8_t scriptGroup, uint8_t programAllocatorId,
                                     uint32_t capacity) {
    // The limit is the size of the static table that m_records is pointed at below. A refused
    // capacity leaves an existing setup untouched.
    if (capacity == 0 || capacity > kCmdEffInstanceMax) return false;
    RegisterCmdEffectUtilityType();
    // Has to come before the new sizes are stored, because the clearing walks the old m_requested.
    // A smaller new size set first would leave scripts and programs in the higher slots
    // unreleased.
    if (m_capacity != 0) ClearCmdEffectInstances();
    m_recordAllocatorId = static_cast<uint8_t>(recordAllocatorId | 0x80u);  // the table is not owned
    m_scriptGroup = scriptGroup;
    m_programAllocatorId = programAllocatorId;
    m_records = g_cmdEffRecords;
    // The three sizes must agree: lookups by handle or slot are bounded by m_capacity, while the
    // walks and the search for a free slot use m_requested.
    m_capacity = m_capacity2 = m_requested = capacity;
    m_inUse = 0;
    return true;
}

// Either condition is enough. The charge functions test it as well, so during a running event a
// charge cannot be started, levelled, fired or ended.
bool IsCmdEffUpdateBlocked() {
    return g_cmdEffUpdateSuspended || GetEventController().IsRunning();
}

CCmdEffectInstanceManager& GetCmdEffectInstanceManager() {
    return g_cmdEffInstances;
}

void ClearCmdEffectInstances() {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    if (m.m_records == nullptr) return;
    // Resets records whatever their step, without waiting for them to finish. The count is set to
    // 0 afterwards in one go, since ResetCmdEffRecord leaves it alone.
    for (uint32_t i = 0; i < m.m_requested; ++i) {
        if (m.m_records[i].inUse != 0) ResetCmdEffRecord(m.m_records[i]);
    }
    m.m_inUse = 0;
}

void TermCmdEffectInstances() {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    if (m.m_capacity == 0) return;
    // The records must be cleared while m_records still points at them; after the pointer is
    // dropped their scripts and programs could no longer be reached from here.
    ClearCmdEffectInstances();
    m.m_records = nullptr;
    m.m_capacity = m.m_capacity2 = m.m_requested = 0;
}

// Starts the script of the command's phase: a definition with a name runs as Lua, one without a
// name as a built-in program chosen by hash. The slot and the definition are both checked before
// the record is taken, so the early returns leave the table unchanged.
void StartCmdEffectInstance(float time, const CMD_EFF_INSTANCE_START& start) {
    const int32_t slot = TakeFreeCmdEffSlot();
    if (slot < 0) return;
    const CmdEffScriptDef* def = FindCmdEffScriptDefOf(start.cmdEffDef, start.phase);
    if (def == nullptr) return;
    CMD_EFF_INSTANCE* r = TakeCmdEffRecord(slot, start, kCmdEffInstLua);
    if (def->name != nullptr && def->name[0] != '\0') {
        r->script.Register(kCmdEffScriptStateArea, g_cmdEffInstances.m_scriptGroup);
        r->script.SetSource(def->name, 1);
    } else {
        r->kind = kCmdEffInstProgram;
        if (def->nameHash == "Test"_h) {
            // If the allocation fails, the pointer is null and the start takes the same path as an
            // unknown program hash.
            r->program = new (std::nothrow) CCmdEffectScriptProg_Test;
        }
        if (r->program != nullptr) {
            CMD_EFF_PROG_INIT init;
            init.nameHash = def->nameHash;
            init.allocatorId = g_cmdEffInstances.m_programAllocatorId;
            init.cmdEffDef = start.cmdEffDef;
            init.phase = start.phase;
            init.handles[0] = start.ownChara;
            init.handles[1] = start.targetChara;
            init.handles[2] = start.ownBattleChara;
            init.handles[3] = start.targetBattleChara;
            r->program->Init(init);
        } else {
            // The record is already counted as in use, so it is marked done and left for the next
            // update pass to free.
            r->step = kCmdEffInstanceDone;
        }
    }
    // The first step runs at once, not at the next update. A time of 0 or less is replaced by the
    // current frame time. If this step already finishes the instance, its record still stays
    // listed until the update pass.
    if (r->step != kCmdEffInstanceDone) StepCmdEffRecord(*r, time > 0.0f ? time : varo::GetFrameTime());
}

// A null effects array counts as three empty handles. Bit 0 of flags starts the instance as
// cancelled: it then takes no charge calls and lives until none of its effects exists.
uint32_t StartCmdEffectInstanceKind3(const CMD_EFF_INSTANCE_START& start, const uint32_t effects[3], uint8_t flags) {
    const int32_t slot = TakeFreeCmdEffSlot();
    if (slot < 0) return 0;
    CMD_EFF_INSTANCE* r = TakeCmdEffRecord(slot, start, kCmdEffInstCharge);
    for (int i = 0; i < 3; ++i) r->effects[i] = effects != nullptr ? effects[i] : 0;
    r->cancelled = (flags & 1u) != 0 ? 1 : 0;
    return r->handle;
}

// start.playCmd has to name a running command, as the first update ends the instance if that
// command cannot be found.
uint32_t StartHeldEffectInstance(const CMD_EFF_INSTANCE_START& start, uint32_t effectHandle) {
    const int32_t slot = TakeFreeCmdEffSlot();
    if (slot < 0) return 0;
    CMD_EFF_INSTANCE* r = TakeCmdEffRecord(slot, start, kCmdEffInstHeld);
    r->heldEffect = effectHandle;
    return r->handle;
}

uint32_t StartAimInstance(const CMD_EFF_INSTANCE_START& start, const varo::TVector3& aim, bool local) {
    const int32_t slot = TakeFreeCmdEffSlot();
    if (slot < 0) return 0;
    CMD_EFF_INSTANCE* r = TakeCmdEffRecord(slot, start, kCmdEffInstAim);
    r->aim = aim;
    r->aimLocal = local ? 1 : 0;
    return r->handle;
}

// The slot comes from the low 16 bits, then the whole handle is compared. After slot 3 has been
// reused, an old 0x00010003 meets a record holding 0x00020003 and gives null instead of the newer
// instance.
CMD_EFF_INSTANCE* FindCmdEffectInstance(uint32_t handle) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || m.m_records == nullptr || slot >= m.m_capacity) return nullptr;
    CMD_EFF_INSTANCE& r = m.m_records[slot];
    return r.inUse != 0 && r.handle == handle ? &r : nullptr;
}

// Points at the three handles inside the record, not at a copy. Once the instance is freed they
// read as 0 and later belong to whichever instance takes the slot, so the pointer should not be
// kept across updates.
const uint32_t* GetCmdEffectInstance(uint32_t handle) {
    CMD_EFF_INSTANCE* r = FindCmdEffectInstance(handle);
    return r != nullptr ? r->effects : nullptr;
}

// Returns a slot index, not a handle, with -1 for none. The index is what GetCmdEffectInstancePos,
// GetCmdEffectInstanceEffect and EndCmdEffectInstance take.
int32_t FindCmdEffectInstanceOfKind4(uint32_t ownerHandle) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    uint32_t seen = 0;
    for (uint32_t i = 0; m.m_records != nullptr && i < m.m_requested && seen < m.m_inUse; ++i) {
        const CMD_EFF_INSTANCE& r = m.m_records[i];
        if (r.inUse == 0) continue;
        ++seen;
        // One already taken over stays listed until the next instance pass frees it; it holds
        // nothing any more.
        if (r.kind == kCmdEffInstHeld && r.ownChara == ownerHandle && r.step != kCmdEffInstanceDone) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Takes the owner's first pending aim in slot order and uses it up. Without one, out is zero and
// outLocal is left as it was, so the caller has to give outLocal a value beforehand.
void GetCmdEffectAimOffset(varo::TVector3* out, uint32_t ownerHandle, uint8_t* outLocal) {
    if (out == nullptr) return;
    *out = varo::TVector3{0.0f, 0.0f, 0.0f};
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    for (uint32_t i = 0; m.m_records != nullptr && i < m.m_requested; ++i) {
        CMD_EFF_INSTANCE& r = m.m_records[i];
        // The done test keeps an aim that was read earlier in the frame, but not freed yet, from
        // being handed out again.
        if (r.inUse == 0 || r.kind != kCmdEffInstAim || r.ownChara != ownerHandle || r.step == kCmdEffInstanceDone) {
            continue;
        }
        if (outLocal != nullptr) *outLocal = r.aimLocal;
        *out = ReadAimInstance(r);
        return;
    }
}

varo::TVector3 GetCmdEffectInstancePos(uint32_t slot) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    // Only the range of the slot is checked. A slot that has been freed gives the zero position
    // its reset left behind, not a failure.
    if (m.m_records == nullptr || slot >= m.m_capacity) return varo::TVector3{0.0f, 0.0f, 0.0f};
    return m.m_records[slot].position;
}

uint32_t GetCmdEffectInstanceEffect(uint32_t slot) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    return m.m_records != nullptr && slot < m.m_capacity ? m.m_records[slot].heldEffect : 0;
}

void EndCmdEffectInstance(uint32_t slot) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    // Marks without freeing, so the slot's position and held effect can still be read until the
    // next update pass. For a held effect this also ends the renewal of its hold.
    if (m.m_records != nullptr && slot < m.m_capacity) m.m_records[slot].step = kCmdEffInstanceDone;
}

void UpdateCmdEffectInstances(float frameTime) {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    // With slots 0, 1 and 2 in use and slot 0 finishing, m_inUse drops to 2. A walk against the
    // live count would stop after slot 1; against the saved 3 it still reaches slot 2.
    const uint32_t count = m.m_inUse;
    uint32_t seen = 0;
    for (uint32_t i = 0; m.m_records != nullptr && i < m.m_requested && seen < count; ++i) {
        CMD_EFF_INSTANCE& r = m.m_records[i];
        if (r.inUse == 0) continue;
        ++seen;
        // A record marked done since the last pass, by EndCmdEffectInstance or a read aim for
        // example, is freed without another step.
        if (r.step != kCmdEffInstanceDone) StepCmdEffRecord(r, frameTime);
        FinishCmdEffRecord(r);
    }
}

// Copies the held effects' current positions into their records. Nothing is freed here, so the
// live count can bound the walk directly. When an effect is gone, the record keeps the last
// position seen, which GetCmdEffectInstancePos goes on returning.
void TrackCmdEffectInstances() {
    CCmdEffectInstanceManager& m = g_cmdEffInstances;
    uint32_t seen = 0;
    for (uint32_t i = 0; m.m_records != nullptr && i < m.m_requested && seen < m.m_inUse; ++i) {
        CMD_EFF_INSTANCE& r = m.m_records[i];
        if (r.inUse == 0) continue;
        ++seen;
        if (r.kind != kCmdEffInstHeld) continue;
        if (varo::CObject* effect = varo::GetEffectController()->GetEffectObject(r.heldEffect)) {
            r.position = CmdEffObjectPosition(effect);
        }
    }
}

void RegisterCmdEffectUtilityType() {
    // The row exists from the engine's start-up; made here too for a manager set up without it.
    varo::GetManagerComponentType(varo::ManagerType::kCmdEffectUtility, varo::kPhase02 | varo::kPhase04);
    // The work may be called while no table is set up; both passes then end at once on their
    // m_records test.
    varo::SetManagerWork(varo::ManagerType::kCmdEffectUtility, &CmdEffUtilityWork);
}

}  // namespace vesk
