// The platform layer object, its callbacks and the per-frame step.
#include "engine/save/steam_utility.h"

#include <cstdio>
#include <mutex>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "platform/store/store_controller.h"

namespace varo {
namespace steam_utility_detail {

// Runs the store platform layer on one global object whose fields carry its state from frame to
// frame. InitPlatform starts the store and builds the callbacks object; RunPlatformFrame then does
// the work in a fixed order: stats request, stats store, callback pump, controller slots. Store
// events reach OnEvent, which passes stats results to OnStatsReceived and OnStatsStored; these
// only set fields that the next frame step reads. RequestStatsStore likewise just raises a flag
// for a frame step to act on.
CSteamUtilityInternal g_utility;

struct LanguageEntry {
    uint32_t hash;
    int32_t language;
};
constexpr const char* kLanguageNames[] = {
    "arabic",   "bulgarian",  "schinese",  "tchinese",  "czech",   "danish",     "dutch",
    "english",  "finnish",    "french",    "german",    "greek",   "hungarian",  "italian",
    "japanese", "koreana",    "norwegian", "polish",    "portuguese", "brazilian", "romanian",
    "russian",  "spanish",    "swedish",   "thai",      "turkish", "ukrainian"};
// Parallel to kLanguageNames, so both arrays must change together: "english" is entry 7 and gives
// 1, "japanese" is entry 14 and gives 0. A listed name with -1 ends up like an unknown one, and
// "portuguese" and "brazilian" share 4.
constexpr int32_t kLanguageIndices[] = {13, -1, 17, 16, -1, 8,  5, 1, 9, 2,  6, -1, -1, 7,
                                        0,  18, 10, 14, 4,  4,  -1, 12, 3, 11, -1, 15, -1};
static_assert(std::size(kLanguageNames) == 27 && std::size(kLanguageIndices) == 27);

// The hashes are made once, under the static guard, on first use.
const LanguageEntry* GetLanguageTable() {
    static const auto table = [] {
        struct Table {
            LanguageEntry entries[27];
        } t{};
        for (size_t i = 0; i < 27; ++i) t.entries[i] = {CalcNameHash(kLanguageNames[i]), kLanguageIndices[i]};
        return t;
    }();
    return table.entries;
}

bool ControllerConnected(const uint64_t* handles, uint32_t count, uint64_t handle) {
    for (uint32_t i = 0; i < count; ++i) {
        if (handles[i] == handle) return true;
    }
    return false;
}

}  // namespace steam_utility_detail

using namespace steam_utility_detail;

// Only the low 24 bits of the application id are kept, so 0x1234567 becomes 0x234567; OnEvent
// compares event game ids with that value.
CSteamCallbacks::CSteamCallbacks(CSteamUtilityInternal* owner, uint64_t appId)
    : m_owner(owner), m_gameId(appId & 0xFFFFFFu) {
    m_listener = plat::store::AddStoreListener(&CSteamCallbacks::OnEvent, this);
}

CSteamCallbacks::~CSteamCallbacks() {
    plat::store::RemoveStoreListener(m_listener);
}

// The listener is a plain function, so the object comes back through the context pointer given at
// registration.
void CSteamCallbacks::OnEvent(void* context, const plat::store::StoreEvent& event) {
    auto* self = static_cast<CSteamCallbacks*>(context);
    using Kind = plat::store::StoreEventKind;
    if (event.kind == Kind::kOverlayActivated) {  // not tied to a game id
        self->m_overlayActive = event.active != 0 ? 1 : 0;
        return;
    }
    if (event.gameId != self->m_gameId) return;
    if (event.kind == Kind::kStatsReceived) OnStatsReceived(event.result, event.userId);
    if (event.kind == Kind::kStatsStored) OnStatsStored(event.result);
}

CSteamUtilityInternal& GetSteamUtility() {
    return g_utility;
}

uint16_t InitPlatform(const PLATFORM_INIT& init) {
    CSteamUtilityInternal& u = g_utility;
    // A repeated start first tears down the old layer. This must come before m_allocatorId is
    // overwritten, because the old callbacks object is freed with the id it was allocated with.
    if (u.m_initialised != 0) ShutdownPlatform();
    if (!plat::store::StartStore()) return 2;
    u.m_allocatorId = init.allocatorId;
    u.m_storeInterval = init.storeInterval;
    void* memory = AllocateFromAllocator(sizeof(CSteamCallbacks), u.m_allocatorId, {16});
    if (memory == nullptr) {
        // m_initialised is still 0 here, so ShutdownPlatform would not stop the store later; it
        // has to be stopped on this path.
        plat::store::ShutdownStore();
        return 2;
    }
    u.m_pCallbacks = ::new (memory) CSteamCallbacks(&u, plat::store::GetStoreAppId());
    u.m_initialised = 1;
    return 0;
}

// Can be called in any state, since each release is guarded by its own flag or pointer.
// Controllers and the listener go before the store they depend on. The settle time and store
// interval keep their values.
void ShutdownPlatform() {
    CSteamUtilityInternal& u = g_utility;
    ShutdownControllers();
    if (u.m_pCallbacks != nullptr) {
        // The object was built with placement new, so its destructor, which removes the listener,
        // is called by hand before the memory is returned.
        u.m_pCallbacks->~CSteamCallbacks();
        FreeToAllocator(u.m_pCallbacks, u.m_allocatorId);
        u.m_pCallbacks = nullptr;
    }
    u.m_statsUser = CSteamUtilityInternal::kInvalidUser;
    u.m_statsRequested = 0;
    u.m_statsStoreRequested = 0;
    u.m_storeCooldown = 0.0f;
    u.m_previousCounter = 0;
    for (CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) slot = {};
    if (u.m_initialised != 0) plat::store::ShutdownStore();
    u.m_initialised = 0;
}

bool IsPlatformInitialised() {
    return g_utility.m_initialised != 0;
}

void RunPlatformFrame() {
    CSteamUtilityInternal& u = g_utility;
    // 1: the time since the previous frame.
    const uint64_t now = GetPerformanceCounter();
    // A zero counter means there is no previous frame: the first step after a start measures 0
    // seconds.
    const float elapsed = u.m_previousCounter == 0 ? 0.0f : static_cast<float>(TicksToSeconds(u.m_previousCounter, now));
    u.m_previousCounter = now;
    // 2: the user's stats, until they arrive.
    if (u.m_statsUser == CSteamUtilityInternal::kInvalidUser && u.m_statsRequested == 0) {
        if (plat::store::RequestCurrentStats()) u.m_statsRequested = 1;
    }
    // 3-4: one store per interval, only once the stats are there; requests meanwhile merge.
    bool storeNow = true;
    // The cooldown may end in the same frame that allows a store: 0.01 left minus 0.016 elapsed is
    // below zero, so storeNow is true. Once at or below zero it is left alone until the next store
    // resets it.
    if (u.m_storeCooldown > 0.0f) {
        u.m_storeCooldown -= elapsed;
        storeNow = !(u.m_storeCooldown > 0.0f);
    }
    // A request made before the stats arrive keeps its flag and is served by the first frame step
    // that finds a valid user.
    if (storeNow && u.m_statsStoreRequested != 0 && u.m_statsUser != CSteamUtilityInternal::kInvalidUser) {
        plat::store::StoreUserStats();
        u.m_storeCooldown = u.m_storeInterval;
        u.m_statsStoreRequested = 0;
    }
    // 5: callbacks and call results (the storage completions among them).
    plat::store::RunStoreCallbacks();
    ReportStoreStatsDamage();
    // 6: the controller slots, while the overlay does not hold the controllers.
    if (u.m_controllersInitialised != 0 && !IsOverlayActive()) UpdateControllers(elapsed);
}

void ReportStoreStatsDamage() {
    plat::store::StatsFileFault fault;
    if (!plat::store::TakeStatsFileFault(&fault)) return;
    ReportBadData({fault.path.c_str(), fault.offset, "stats line"}, "%s (%u damaged line(s))",
                  fault.what, fault.damagedLines);
}

// Receiving a valid user is what opens the way for stores in RunPlatformFrame. A failed result
// leaves m_statsUser as it was.
void OnStatsReceived(int32_t result, uint64_t user) {
    if (result == plat::store::kStoreResultOk) g_utility.m_statsUser = user;
    g_utility.m_statsRequested = 0;  // a failed receive is asked for again next frame
}

void OnStatsStored(int32_t result) {
    // A stat broke a constraint and was reverted: fetch the stats again.
    if (result == plat::store::kStoreResultInvalidParam) {
        // Clearing the user does two things: the next frame step requests the stats again, and
        // stores wait until they have arrived.
        g_utility.m_statsUser = CSteamUtilityInternal::kInvalidUser;
        g_utility.m_statsRequested = 0;
    }
}

int32_t FindPlatformLanguage(const char* name) {
    // A null or empty name is looked up as hash 0 without calling CalcNameHash.
    const uint32_t hash = name == nullptr || name[0] == '\0' ? 0 : CalcNameHash(name);
    const LanguageEntry* table = GetLanguageTable();
    for (size_t i = 0; i < 27; ++i) {
        if (table[i].hash == hash) return table[i].language;
    }
    return -1;
}

int32_t GetPlatformGameLanguage() {
    if (g_utility.m_initialised == 0) return -1;
    return FindPlatformLanguage(plat::store::GetStoreGameLanguage().c_str());
}

bool RequestStatsStore() {
    g_utility.m_statsStoreRequested = 1;
    return true;
}

bool IsOverlayActive() {
    return g_utility.m_pCallbacks != nullptr && g_utility.m_pCallbacks->IsOverlayActive();
}

bool InitControllers() {
    CSteamUtilityInternal& u = g_utility;
    if (u.m_controllersInitialised != 0) return true;
    if (!plat::store::StartStoreController()) return false;
    u.m_controllersInitialised = 1;
    // The controller frame is run once before the first query, and the zero elapsed time makes
    // pads found now claimable at once, without the settle time.
    plat::store::RunControllerFrame();
    UpdateControllers(0.0f);
    return true;
}

void ShutdownControllers() {
    if (g_utility.m_controllersInitialised != 0) plat::store::ShutdownStoreController();
    g_utility.m_controllersInitialised = 0;
}

uint32_t GetPlatformInstallFolder(char* out, uint32_t capacity, bool lastComponentOnly) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = '\0';
    if (g_utility.m_initialised == 0) return 0;
    char full[256];
    const uint32_t length = plat::store::GetStoreInstallDirectory(full, sizeof full);
    uint32_t start = 0;
    if (lastComponentOnly) {
        // With "C:/games/foo/" the length is 13; end drops to 12, cutting the last separator, and
        // start walks back to 9, leaving "foo".
        uint32_t end = length;
        while (end > 0 && (full[end - 1] == '/' || full[end - 1] == '\\')) --end;  // a trailing separator
        full[end] = '\0';
        start = end;
        while (start > 0 && full[start - 1] != '/' && full[start - 1] != '\\') --start;
    }
    const int written = std::snprintf(out, capacity, "%s", full + start);
    if (written < 0) return 0;
    // snprintf returns the full length even when it cuts the text. For "foo" and a capacity of 3
    // it returns 3 but writes "fo", so the result is 2.
    return static_cast<uint32_t>(written) < capacity ? static_cast<uint32_t>(written) : capacity - 1;
}

uint64_t GetPlatformAppId() {
    return g_utility.m_initialised != 0 ? plat::store::GetStoreAppId() : 0;
}

bool IsPlatformUserSignedIn() {
    return g_utility.m_initialised != 0 && plat::store::IsStoreUserSignedIn();
}

uint64_t GetPlatformStatsUser() {
    return g_utility.m_statsUser;
}

// Matches the slots to the connected pads in three passes: free the lost ones, add the new ones,
// then advance the settle times. Freeing first makes room for new pads. A lost pad also loses its
// claim, and must settle again if it returns.
void UpdateControllers(float elapsed) {
    CSteamUtilityInternal& u = g_utility;
    uint64_t handles[CSteamUtilityInternal::kControllerSlots] = {};
    const uint32_t count = plat::store::GetConnectedControllers(handles, CSteamUtilityInternal::kControllerSlots);
    for (CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) {
        if (slot.handle != 0 && !ControllerConnected(handles, count, slot.handle)) slot = {};
    }
    for (uint32_t i = 0; i < count; ++i) {
        bool known = false;
        for (const CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) known |= slot.handle == handles[i];
        if (known) continue;
        for (CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) {
            if (slot.handle != 0) continue;
            slot = {handles[i], 0, 0.0f};
            break;
        }
    }
    for (CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) {
        if (slot.handle == 0) continue;
        // Without elapsed time every occupied slot becomes ready, including those still settling.
        // Otherwise time adds up to the limit: with a settle time of 1.0 and frames of 0.4 s, a
        // new pad reads 0.4, 0.8, then 1.0, and can be claimed after the third frame.
        if (!(elapsed > 0.0f)) {
            slot.readyTime = u.m_controllerSettleTime;
        } else if (slot.readyTime < u.m_controllerSettleTime) {
            slot.readyTime += elapsed;
            if (slot.readyTime > u.m_controllerSettleTime) slot.readyTime = u.m_controllerSettleTime;
        }
    }
}

// Hands out the first settled, unclaimed pad in slot order. When there is none it returns false
// and leaves handle untouched.
bool ClaimController(uint64_t& handle) {
    CSteamUtilityInternal& u = g_utility;
    for (CSteamUtilityInternal::ControllerSlot& slot : u.m_controllers) {
        if (slot.handle == 0 || slot.claimed != 0 || slot.readyTime < u.m_controllerSettleTime) continue;
        slot.claimed = 1;
        handle = slot.handle;
        return true;
    }
    return false;
}

void ReleaseController(uint64_t handle) {
    for (CSteamUtilityInternal::ControllerSlot& slot : g_utility.m_controllers) {
        if (slot.claimed != 0 && slot.handle == handle) {
            // Handle and ready time stay, so the pad can be claimed again right away.
            slot.claimed = 0;
            return;
        }
    }
}

bool IsControllerClaimed(uint64_t handle) {
    for (const CSteamUtilityInternal::ControllerSlot& slot : g_utility.m_controllers) {
        if (slot.claimed != 0 && slot.handle == handle) return true;
    }
    return false;
}

}  // namespace varo
