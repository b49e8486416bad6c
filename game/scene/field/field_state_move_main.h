// Field state 3: free movement, the state the field rests in while the player walks the map and
// from which every other field situation is reached. Each frame decides in a fixed order: the
// requests for other states first, then the waits for what must finish, then the player's own
// actions and the field's per-frame duties. The once-per-visit map-entry set-up runs on the
// first frame nothing else holds the field. Its code is split over field_state_move_main.cpp
// (entry, frame, leave), field_state_move_setup.cpp (the map-entry set-up and the heads-up
// reset), field_state_move_menus.cpp (the menu keys) and field_state_move_areas.cpp (battle
// areas). Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/field/field_state_machine.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

class CScnGameWorld;
struct MapObject;
struct MENU_SCENE_REQUEST;

// What the heads-up reset of a map entry reads and writes of the state that runs it (free
// movement, and airship flight, which shares the reset): the current map's two flag bits, the
// two menu limits, the fade-in time an event chose and the position the fade-in starts from.
struct FREE_MOVE_HUD_FLAGS {
    uint8_t mapFlagTimer = 0;  // bit 1 of the map record's flags: the area clock runs
    uint8_t mapFlagPartyStep = 0;  // bit 0: the party and enemy generation steps run
    uint8_t mainMenuLocked = 0;  // "main_menu" is not allowed by the common limits
    uint8_t battleItemMenuLocked = 0;  // nor "battle_item_menu"
    float fadeInTime = -1.0f;  // not above 0: 0.5 s
    uint8_t hasFadePosition = 0;
    float fadePosition[3] = {};
};

class MoveMainState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

    // The set-up of one visit: heads-up, funya field mode, rewards, the visit flag, the
    // encounter reset, the leader's position, the snapshot and the autosave, the dungeon's
    // heads-up and arrival, the kingdom guide, the inventory overflow menu, enemy generation
    // and the start-of-field triggers.
    static void RunMapEntrySetup(MoveMainState& state, FieldStateContext& context);
    // The map-entry reset of the heads-up and the menu state; fades in when the screen is black.
    static void ResetFieldHud(FREE_MOVE_HUD_FLAGS& flags);
    bool IsSetupDone() const { return m_setupDone != 0; }

private:
    enum class Step : uint8_t { kContinue, kKeep, kFinish };

    // Update's parts in their order; each answers whether the frame goes on.
    Step UpdateRequests(FieldStateContext& context, CScnGameWorld& world);
    Step UpdateWaits(FieldStateContext& context, CScnGameWorld& world);
    bool UpdateFreeFrame(FieldStateContext& context, CScnGameWorld& world, MapObject* player);
    void UpdateWalkingDistance(const MapObject* player);
    bool UpdateAirshipCall(FieldStateContext& context, CScnGameWorld& world, const MapObject* player);
    // The menu keys (field_state_move_menus.cpp): true when a menu request was filed.
    bool UpdateMenus(FieldStateContext& context, CScnGameWorld& world);
    // Battle areas (field_state_move_areas.cpp).
    void UpdateBattleAreas(CScnGameWorld& world, float dt);
    void UpdateBattleAreaClock(CScnGameWorld& world, float dt);
    void EnterBattleArea(CScnGameWorld& world, uint32_t areaId);
    void LeaveBattleArea(CScnGameWorld& world);
    void ClearBattleArea(CScnGameWorld& world, uint32_t areaId);
    void ReportSaveError(CScnGameWorld& world);

    FREE_MOVE_HUD_FLAGS m_hud;
    uint8_t m_setupDone = 0;
    uint8_t m_versionTriggerPending = 0;
    uint8_t m_afterMapJump = 0;
    uint8_t m_afterEvent = 0;
    uint8_t m_afterMenu = 0;
    uint8_t m_hasLastPosition = 0;
    float m_lastPosition[3] = {};
    uint8_t m_waitFadeStarted = 0;
    uint8_t m_areaActionSeen = 0;
    uint8_t m_saveErrorPending = 0;
    uint8_t m_saveStartFailed = 0;
    uint8_t m_rideBlocksMenu = 0;
    friend struct MoveMainStatePeek;  // read accessors only tests use
};

}  // namespace vesk
