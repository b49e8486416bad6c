// The life of the game's world services. Each service registers one constant record (its number
// in the creation order, 1..43, and its create, reset and release hooks); the registry never
// depends on the services. CreateGameSystems makes every registered service in number order (a
// service whose memory is not there stays absent, and calling it again makes only what is
// missing); ResetGameSystems resets the made services in the fixed reset order;
// DestroyGameSystems releases them in the fixed release order. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint16_t kGameSystemCount = 43;
inline constexpr uint8_t kGameSystemAreaId = 7;

enum GameSystemNumber : uint16_t {
    kGameSystemFieldWorld = 1,
    kGameSystemScreenFade = 4,
    kGameSystemScreenEffect = 5,
    kGameSystemGameDataRoot = 6,
    kGameSystemPreLoadObjects = 7,
    kGameSystemPreLoadRequests = 8,
    kGameSystemFunyaUnits = 20,
    kGameSystemSaveControl = 35,
    kGameSystemOrbMission = 38,
    kGameSystemWindSettings = 41,
};

struct GAME_SYSTEM_HOOKS {
    uint16_t number = 0;  // creation order, 1..kGameSystemCount
    const char* name = "";
    bool (*create)() = nullptr;  // makes the service and runs its setup; false: it stays absent
    void (*reset)() = nullptr;  // null: not reset between field scenes
    void (*release)() = nullptr;  // gives everything back; null: nothing to give back
};

// A static registrar only links its record; CreateGameSystems checks and orders them.
class CGameSystemRegistrar {
public:
    explicit CGameSystemRegistrar(const GAME_SYSTEM_HOOKS& hooks);
    CGameSystemRegistrar(const CGameSystemRegistrar&) = delete;
    CGameSystemRegistrar& operator=(const CGameSystemRegistrar&) = delete;

    const GAME_SYSTEM_HOOKS& m_hooks;
    CGameSystemRegistrar* m_pNext;
};

// False when two records share a number, a number is out of range, or a service failed.
bool CreateGameSystems();
void ResetGameSystems();
void DestroyGameSystems();
bool IsGameSystemCreated(uint16_t number);
// The order ResetGameSystems and DestroyGameSystems follow (for tests and tools).
const uint16_t* GetGameSystemResetOrder(uint32_t* count);
const uint16_t* GetGameSystemReleaseOrder(uint32_t* count);

}  // namespace vesk
