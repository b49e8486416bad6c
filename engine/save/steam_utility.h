// The store platform layer as the engine drives it: start-up and shut-down, the per-frame step
// (the user-stats request, the stats store at most once per store interval and never before the
// stats arrived, the platform's callback pump, the controller slots), the four platform callbacks,
// the game language from the platform's language name, and sixteen controller slots for the pad
// layer. One global object; main thread only (callbacks run inside the per-frame pump).
#pragma once

#include <cstdint>

#include "platform/store/store.h"

namespace varo {

class CSteamUtilityInternal;

// The callbacks the layer listens to, registered while the object lives.
class CSteamCallbacks {
public:
    CSteamCallbacks(CSteamUtilityInternal* owner, uint64_t appId);
    ~CSteamCallbacks();
    CSteamCallbacks(const CSteamCallbacks&) = delete;
    CSteamCallbacks& operator=(const CSteamCallbacks&) = delete;

    bool IsOverlayActive() const { return m_overlayActive != 0; }
    uint64_t GetGameId() const { return m_gameId; }

private:
    static void OnEvent(void* context, const plat::store::StoreEvent& event);

    uint32_t m_listener = 0;
    [[maybe_unused]] CSteamUtilityInternal* m_owner = nullptr;  // kept with the record; no event needs it yet
    uint64_t m_gameId = 0;  // the application id in the low 24 bits
    uint8_t m_overlayActive = 0;
};

class CSteamUtilityInternal {
public:
    static constexpr uint32_t kControllerSlots = 16;
    static constexpr uint64_t kInvalidUser = 0;

    struct ControllerSlot {
        uint64_t handle = 0;  // 0: empty
        uint8_t claimed = 0;
        float readyTime = 0.0f;
    };

    float m_controllerSettleTime = 1.0f;
    uint8_t m_initialised = 0;
    uint64_t m_previousCounter = 0;
    uint8_t m_statsRequested = 0;
    uint8_t m_statsStoreRequested = 0;
    float m_storeCooldown = 0.0f;
    float m_storeInterval = 0.0f;
    uint8_t m_allocatorId = 0;
    uint64_t m_statsUser = kInvalidUser;
    CSteamCallbacks* m_pCallbacks = nullptr;
    uint8_t m_controllersInitialised = 0;
    ControllerSlot m_controllers[kControllerSlots];
};

struct PLATFORM_INIT {
    uint8_t allocatorId = 0;
    float storeInterval = 3.0f;
};

// The one platform layer object.
CSteamUtilityInternal& GetSteamUtility();

// 0 on success, 2 when the platform does not start (the layer stays uninitialised).
uint16_t InitPlatform(const PLATFORM_INIT& init);
void ShutdownPlatform();
bool IsPlatformInitialised();
// The per-frame step; the shell calls it at the top of every frame while initialised.
void RunPlatformFrame();
// Reports the damage the store layer found in its stats file since the last call (its file and
// the first damaged line's offset), once for each read. The frame step calls it after the
// callbacks (a stats store may read the file first); the achievement controller after its Init.
void ReportStoreStatsDamage();
// The game's language index for the platform's language name; -1 when the layer is not
// initialised or the name is unknown.
int32_t GetPlatformGameLanguage();
// The language index of a platform language name (-1 for an unknown or empty one).
int32_t FindPlatformLanguage(const char* name);
// Asks for a stats store (merged with others until the next store); always true.
bool RequestStatsStore();
bool IsOverlayActive();

// Offered by the layer, not asked for by the game: the install folder into out[capacity] (its
// last path component only when asked; empty while not initialised) and its length, the
// application id, whether a user is signed in, and the user whose stats arrived (0 until then).
uint32_t GetPlatformInstallFolder(char* out, uint32_t capacity, bool lastComponentOnly);
uint64_t GetPlatformAppId();
bool IsPlatformUserSignedIn();
uint64_t GetPlatformStatsUser();

// Controller slots for the pad layer.
bool InitControllers();
void ShutdownControllers();
void UpdateControllers(float elapsed);
bool ClaimController(uint64_t& handle);
void ReleaseController(uint64_t handle);
bool IsControllerClaimed(uint64_t handle);

// Called by the callbacks object.
void OnStatsReceived(int32_t result, uint64_t user);
void OnStatsStored(int32_t result);

}  // namespace varo
