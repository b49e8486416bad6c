// Command effect starts: a request names a command effect record ("CMD_EFFECT_DEFINE_INFO"), the
// object that owns it and the phase of the record that plays; StartNextCmdEffect plays it at once
// and answers the effect object it made. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleCmdEffParam;
class CBattleManager;
class CCmdBulletComponent;
struct BTL_CMD_INFO;
struct BtlCharaWork;
struct CmdEffDefineInfo;

// The funya side of a command's bursts: a command whose character carries element points makes
// a burst record as it starts, and every effect object its phases make names that record, which
// keeps it alive while the object lives. A landed blow of a bombing character that holds a
// burst sets the burst off where it struck.
class IFunyaCmdBursts {
public:
    virtual void OnCmdStarted(BtlCharaWork& owner, uint32_t cmdId) const = 0;
    virtual void MarkCmdEffect(varo::CObject* effect, uint32_t cmdHandle) const = 0;
    virtual void OnBombHit(const BtlCharaWork& attacker, uint32_t cmdHandle, const float (&contact)[3]) const = 0;

protected:
    ~IFunyaCmdBursts() = default;
};

struct CMD_EFFECT_START {
    const CmdEffDefineInfo* effect = nullptr;
    uint32_t owner = 0;  // map object handle of the owner (0: none)
    uint32_t ownerObject = 0;  // search handle of the owner, used when owner is 0
    uint32_t ownBattleChara = 0;  // battle character handle (0: none)
    // The start's mode word: which of the record's eight phases plays (0 the plain effect, 4 the
    // hit phase, ...). A mode of 8 or more plays nothing.
    uint32_t mode = 0;
    // With atPosition set the effect plays at `position` (world) instead of where the phase's
    // position definition puts it around the owner.
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    uint8_t atPosition = 0;
};

// The object's command effect parameter (added when it has none) takes the running command's hit
// block, command, owner, definition, main target and squad, so its hits count as the command's.
// False without an object.
bool SetCmdObjHitFromCmd(varo::CObject* object, const BTL_CMD_INFO& cmd);
// The same with another definition than the command's own; false also without a definition.
bool SetCmdObjHitFromDef(varo::CObject* object, const CmdEffDefineInfo* define, const BTL_CMD_INFO& cmd);
// The command effect record of an id (name hash), or null (no table, not loaded, unknown id).
const CmdEffDefineInfo* FindCmdEffectData(uint32_t id);
// Fills each null entry of `defines` with the record of the matching id of `ids` (an entry already
// set is kept); true when afterwards every one of the `count` entries is set.
bool ResolveCmdEffDefineList(const CmdEffDefineInfo** defines, const uint32_t* ids, uint32_t count);
// The start record's defaults.
void InitCmdBulletParam(CMD_EFFECT_START* start);
// Plays the record's phase of the start's mode where the phase's position definition places it
// around the owner; the effect object made, or null without a record, for a phase with nothing to
// play, a phase that runs a script (its instance plays on its own) or when no effect can be made.
varo::CObject* StartNextCmdEffect(const CMD_EFFECT_START& start);
// The same for the record of an effect id on a battle character; null for an unknown id.
varo::CObject* StartCmdEffectOfChara(uint32_t effectId, const BtlCharaWork& chara, uint32_t mode);
// The hit block of a command effect started for a battle character: the character's attacker
// values and the hit values of the effect id, the record's hit scale, one hit with the first
// direction value. False without an object.
bool SetCmdEffectHitOfChara(varo::CObject* effect, uint32_t effectId, uint32_t battleChara, float firstValue);

// Plays one phase (1-5) of a running command's effect definition. A non-zero id filter must equal
// the command id; an already started phase answers true. The hit phase 4 gives its effect the
// command's hit data and makes its "OnEventHit" objects. *outEffect (when 0) gets the effect's
// object handle.
bool StartCmdPhaseEffect(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t* idFilter,
                         uint32_t* outEffect, float rate);
// The command objects of an effect's "OnEventHit" events: one per event (repeated motions counted
// again, at most 32) sharing the damage, or one open object following the motion's hit window
// when there is none. With a command they are its event objects, without one the parameter's.
// The number made; 0 without a parameter, hit part or effect.
uint32_t OnCmdEventHit(CBattleManager& manager, BTL_CMD_INFO* cmd, CBattleCmdEffParam* param,
                       varo::CObject* effect);
// The same for a count of events already found; the effect's count of "OnEventHit" events.
uint32_t OnCmdEventHitOfCount(CBattleManager& manager, BTL_CMD_INFO* cmd, CBattleCmdEffParam* param,
                              varo::CObject* effect, uint32_t count);
uint32_t CountCmdEffectEventHits(varo::CObject* effect, const CBattleCmdEffParam& param);

// What action commands and effect scripts give a command bullet: its start point, flags and bytes.
struct CMD_HIT_EFFECT_VALUES {
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    uint8_t placeAtPosition = 0;
    uint8_t effFlags = 0;
    uint8_t variant = 0;
    // The object (search handle) the bullet's object hangs on once made, following it where it
    // goes; 0 none. A bullet put with an effect stays with that effect.
    uint32_t attachTo = 0;
};
// A bullet of the definition `defineId` fired for the command; null without a definition, its
// bullet or when the bullet is not made. With `attachTo` the bullet's object hangs on that object
// at its place (a gone object: the bullet stays where it was made).
CCmdBulletComponent* CreateCmdHitEffect(CBattleManager& manager, uint32_t defineId, BTL_CMD_INFO& cmd,
                                        const CMD_HIT_EFFECT_VALUES& values);
// Plays the definition's hit phase for the command (once unless forced) and makes its event hit
// objects; false when nothing was started.
bool StartCmdEffectSeqStep(CBattleManager& manager, uint32_t defineId, BTL_CMD_INFO& cmd, bool force);
// Fires the bullet of the command's definition for a phase (1-5); *outBullet (when 0) gets the
// bullet object's handle. False outside 1-5 or on a filter mismatch. `offsetRotation` (radians,
// null none) turns the bullets of the kinds that carry one.
bool ShootCmdPhaseBullet(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t idFilter,
                         uint32_t* outBullet, float value, const varo::TVector3* position,
                         const varo::TVector3* offsetRotation = nullptr);

}  // namespace vesk
