// The field's own states: start-up (1), map set-up (2), the two map-change states (4, 5), the
// phase update (6) and the random dungeon's set-up and floor start (11, 12). A map change always
// runs 4 and 5, then 2 (a dungeon floor: 11 before 5 and 12 in place of 2), driven by the
// map-jump request, which 4 marks running and 5 marks done. Free movement (3) is in
// field_state_move_main.h and the hand-over states in field_hand_over_states.h. Each state's code
// is in its own field_state_*.cpp. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/sequence_runner.h"
#include "game/scene/field/field_state_machine.h"

namespace vesk {

class CScnGameWorld;

// 1: a new game goes to the phase update, a loaded one is brought up to date and jumps to its
// saved place (both through the install wait while data still installs).
class InitState final : public IFieldState {
public:
    void Enter(FieldStateContext&) override {}
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext&) override {}
};

// 2: the party, the NPCs, the camera and the listener placed on the map just built.
class MapInitState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint8_t m_phase = 0;  // 0 waiting, 1 settle, 2 finish
};

// 4: the current map left behind (fade or the battle zoom, the map's data and objects released,
// the dungeon entered, restored or left).
class PreMapJumpState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint8_t m_keepMapData = 0;
    uint8_t m_sameMap = 0;
    uint8_t m_zoomPending = 0;
    uint8_t m_phase = 1;  // 0 camera zoom wait, 1 fade wait
    float m_zoomDistance = 0.0f;
    float m_zoomFactor = 1.0f;
    float m_zoomTarget = 0.0f;
    float m_elapsed = 0.0f;
};

// 5: the destination made the active map ("ActiveScnMap"), built and entered.
class MapJumpState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint32_t m_previousMap = 0;
    uint8_t m_toBattleMap = 0;
    uint8_t m_resumeDirectly = 0;
    uint8_t m_sameMap = 0;
    uint8_t m_buildPhase = 0;  // 0, 1, 2
    uint8_t m_aiRequested = 0;  // the battle AI configurations were asked for on this jump
};

// 6: the story moves from the current phase to the next one: its data and sequences, its
// command label, the phase trigger, and the field's people and objects rebuilt for it.
class PhaseUpdateState final : public IFieldState {
public:
    static constexpr uint32_t kSequenceArgumentCount = 8;

    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

    const varo::vrqCSequence_Obj& GetSequence() const { return m_sequence; }

private:
    bool UpdateWait(FieldStateContext& context, CScnGameWorld& world);

    uint8_t m_step = 0;  // 0..5
    uint8_t m_enemiesPending = 0;
    varo::vrqCSequence_Obj m_sequence;
};

// 11: the dungeon's floor prepared after the pre-jump chose the dungeon, before the map jump.
class RandomDungeonSetupState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint8_t m_phase = 0;  // 0 waiting, 1 prepared
};

// 12: the map set-up of a dungeon floor: the party at the floor's start, the dungeon's heads-up.
class RandomDungeonInitState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint8_t m_phase = 0;  // 0 waiting, 1 settle, 2 finish
    uint8_t m_mapKind = 0;
};

// What the map's set-up, the phase update and a dungeon floor's start share.
// The party of the map: the line-up's field objects made, the four field slots filled, nothing
// left running from the last map.
void SetUpMapParty(CScnGameWorld& world);
// The funya squads on the map `mapId` the party has just reached: acting, their leaders reset to
// follow, on field maps (kinds 2, 4 and 8); resting, their tasks cleared, elsewhere.
void SetUpMapFunya(uint32_t mapId);
// While a funya unit's character is still being built.
bool IsFunyaBusy();
// The map's people and things for the quests as they now stand: the quests re-evaluated, then
// the NPCs (when `npcs`) and the map objects set up, with `lockRecords` between the play data's
// object-record lock and unlock.
void SetUpMapPeopleAndObjects(CScnGameWorld& world, bool npcs, bool lockRecords);
// The listener between the player and the point two units behind it, by the map's rate, facing
// the player's way.
void PlaceListenerBehindPlayer(CScnGameWorld& world);
// While the effect manager still loads effects.
bool IsEffectManagerBusy();
// Both trigger runners once (general first), in this frame: the scripts of a trigger that has
// just fired start now rather than in the field's next frame.
void RunTriggerScriptsNow(CScnGameWorld& world);

// The map script's path: every "<MAP>" of the template replaced by the map's name. False (and out
// empty) when the path does not fit, so that a cut path never names another script.
inline constexpr uint32_t kMapScriptPathCapacity = 128;
bool BuildMapScriptPath(const char* pathTemplate, const char* mapName, char (&out)[kMapScriptPathCapacity]);

}  // namespace vesk
