// CScnStateTrg: the one place where the field is asked to change scene or map. Script commands,
// menus, gimmicks and the world file a request in one of five records (map jump, event, menu,
// inner menu, game over); the field's free-movement state polls them. A record passes through
// 0 none, 1 requested, 2 in progress, 3 done; a new request is taken only in state 0 or 3, so a
// waiting or running request is never overwritten (a forced map jump may replace a waiting one;
// the game-over request always takes). Main thread only.
#pragma once

#include <cstdint>

#include "game/save/map_change_param.h"

namespace varo {
class CObject;
}

namespace vesk {

enum SceneRequestState : int32_t { kRequestNone = 0, kRequestWaiting = 1, kRequestRunning = 2, kRequestDone = 3 };

struct MapJumpRequest {
    int32_t state = 0;
    uint32_t destinationMap = 0;
    uint32_t pointName = 0;
    uint32_t layoutGroup = 0;
    int32_t entryArgument = 0;
    float position[3] = {};
    float yaw = 0.0f;
    uint8_t hasPosition = 0;
    uint8_t facing = 0;
    uint8_t warp = 0;
    uint8_t musicRefresh = 0;
    uint8_t noLoadingScreen = 0;
    uint8_t enemyOption = 0;
    int32_t fadeColour = 0;
    uint32_t teleSpotId = 0;
    uint8_t returnToDungeon = 0;
    uint8_t byId = 0;  // filed by a jump id
    uint32_t battleAreaId = 0;  // a return from a battle map: the battle it came from
    float cameraEye[3] = {};  // the camera when the request was filed (battle and id jumps)
    float cameraTarget[3] = {};
    MAP_CHANGE_PARAM parameters{};
};

struct EventRequest {
    int32_t state = 0;
    uint32_t eventId = 0;
};

// The menu and inner-menu records: w0 is the menu id hash, the others its parameters.
struct MENU_SCENE_REQUEST {
    int32_t state = 0;
    uint32_t words[7] = {};
    uint8_t option = 0;  // the menu state's keep-area-test option
};

struct GameOverRequest {
    int32_t state = 0;
    uint8_t argument = 0;
};

void ClearMapJumpRequest(MapJumpRequest* record);

class CScnStateTrg {
public:
    CScnStateTrg();

    // Accepted in state 0 or 3, or with `force` also in 1 (never while running).
    bool RequestMapJump(const MapJumpRequest& request, bool force);
    bool RequestEvent(uint32_t eventId);
    bool RequestMenuScene(const MENU_SCENE_REQUEST& request);
    // Only while the menu scene runs (menu request state 2).
    bool RequestInnerMenu(const MENU_SCENE_REQUEST& request);
    // Always taken.
    bool RequestGameOver(uint8_t argument);
    // A phase update is due, or any request waits.
    bool IsSceneChangePending() const;
    void ResetSceneRequests();

    MapJumpRequest m_mapJump;
    EventRequest m_event;
    MENU_SCENE_REQUEST m_menu;
    MENU_SCENE_REQUEST m_innerMenu;
    GameOverRequest m_gameOver;
};

CScnStateTrg& GetScnStateTrg();

// (The party-defeat check and attaching an object to a scene's root are the scenes': scene_triggers.h
// in game/scene.)

}  // namespace vesk
