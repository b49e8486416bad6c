// The scene manager: eight scene slots, a queue of 32 requests (start, remove down to, suspend,
// resume) worked off once per frame before the component phases, and the stepping of the
// current chain (newest first, parents after) in phases 0x1, 0x2, 0x4, 0x8, 0x40, 0x80 and 0x100.
// A scene is addressed by the CRC-32 of its name and its slot; {0, 255} means none. The manager
// owns its scenes and frees each when it is removed and at shutdown. A reference whose slot now
// holds another scene (or none) is "already gone": removing it removes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"

namespace vesk {

enum class SceneRequestKind : int32_t { kStart = 0, kRemove = 1, kSuspend = 2, kResume = 3 };

struct SceneRequest {
    SceneRequestKind kind = SceneRequestKind::kStart;
    uint32_t nameHash = 0;
    uint8_t slot = kNoSceneSlot;  // kRemove: 255 is the current scene
    uint32_t flags = 0;  // bit 0 (kStart): keep the current scene active
    char name[16] = {};  // kStart: the root object's name, 15 characters at most
};
inline constexpr uint32_t kSceneKeepActive = 0x1;

// Request builders filled in a caller's record.
SceneRequest* MakeRemoveSceneRequest(SceneRequest* out, uint32_t nameHash);
SceneRequest* MakeSuspendSceneRequest(SceneRequest* out, uint32_t nameHash);

class CSceneManager {
public:
    static constexpr uint32_t kSlotCount = 8;
    static constexpr uint32_t kRequestCapacity = 32;
    static constexpr uint8_t kDefaultAllocatorId = 36;  // "SCENE_OBJ"
    static constexpr uint8_t kMemoryNotOwned = 0x80;  // allocator id bit: scenes are not freed

    // Start-up: allocator id 36, the "RootScene" object (child of the engine's root) from that
    // area, empty slots and queue, no current scene, logo flag 1. False when the object cannot
    // be made.
    bool InitSceneManager();
    // Once per frame before the first component phase: the queued requests in order (requests
    // queued meanwhile are worked off in the same pass), then the readiness poll.
    void ProcessSceneRequests();
    // The component type's work: every started, ready and active scene of the current chain,
    // newest first. False for phases 0x10 and 0x20 (no scene steps there).
    bool StepScenesForPhase(uint32_t phase, float dt);
    // Ends the current chain (newest first, with OnEnd), destroys scenes off the chain without
    // it, deletes "RootScene" at once and empties everything.
    bool DestroyAllScenes();

    bool QueueSceneRequest(const SceneRequest& request);
    bool RequestRemoveSceneByName(uint32_t nameHash);
    bool RequestRemoveScene(const SceneRef& ref);
    bool RequestPopScene();

    uint8_t FindFreeSceneSlot() const;
    CScene* FindScene(uint32_t nameHash) const;
    CScene* GetSceneByRef(const SceneRef& ref) const;
    // The scene of a reference only while its slot still holds that scene (same name hash).
    CScene* GetLiveScene(const SceneRef& ref) const;
    bool HasPendingSceneRequests() const { return m_requestCount != 0; }
    void SetSceneHiddenByName(uint32_t nameHash, bool hidden);
    bool BroadcastSceneMessage(const uint32_t* key, const void* value, bool apply);
    bool AttachObjectToScene(varo::CObject* object, uint32_t nameHash);
    // Sets or clears bit 0x1, 0x2 or 0x4 of the named scene's root object flags.
    void SetSceneRootFlag(uint32_t nameHash, uint16_t bit, bool on);

    // Places a constructed scene in a free slot and queues its start. On a full queue the scene
    // is destroyed and its slot freed again ({0, 255}), so nobody waits for a scene that never
    // starts.
    SceneRef AddScene(CScene* scene, const char* name, const SceneParam* params, uint32_t flags);
    // Destroys a scene that never started (no OnEnd) and frees its memory.
    void DiscardScene(CScene* scene);

    uint8_t m_allocatorId = 0;
    varo::CObject* m_pRootScene = nullptr;
    CScene* m_slots[kSlotCount] = {};
    SceneRef m_current;
    SceneRequest m_requests[kRequestCapacity];
    uint32_t m_requestCount = 0;
    uint8_t m_logoFlag = 1;

private:
    CScene* CurrentScene() const;
    void StartScene(const SceneRequest& request);
    void RemoveScenes(const SceneRequest& request);
    // OnEnd, the root object's deferred deletion, the destructor, the memory, the slot.
    void EndScene(CScene* scene, bool callEnd);
};

// The process-wide manager (null before the start-up made it and after the teardown).
CSceneManager* GetSceneManager();
// Start-up: initialises the manager when the "RootScene" object does not exist yet and
// publishes it.
bool StartSceneManager();
// Teardown: DestroyAllScenes, then the allocator id and the global pointer cleared.
void ReleaseSceneManager();

// The global forms: false, none or nothing without a manager.
void ProcessSceneRequests();
bool RequestRemoveSceneByName(uint32_t nameHash);
bool RequestRemoveScene(const SceneRef& ref);
bool RequestPopScene();
bool QueueSceneRequest(const SceneRequest& request);
uint8_t FindFreeSceneSlot();
CScene* FindScene(uint32_t nameHash);
CScene* GetSceneByRef(const SceneRef& ref);
// The scene of a reference while its slot still holds it (same name hash); null otherwise.
CScene* GetLiveScene(const SceneRef& ref);
bool HasPendingSceneRequests();
void SetSceneHiddenByName(uint32_t nameHash, bool hidden);
bool BroadcastSceneMessage(const uint32_t* key, const void* value, bool apply);
bool AttachObjectToScene(varo::CObject* object, uint32_t nameHash);
void SetSceneRootFlag(uint32_t nameHash, uint16_t bit, bool on);
// The program's trace of the run (game/system/run_trace.h; off unless the program turns it on):
// one line for each scene started or ended, for each state a scene's machine enters, and for the
// events and talks the run passes through.
void SetSceneTrace(bool on);
void TraceSceneState(const char* sceneName, uint8_t state);

// The logo flag: 1 without a manager.
uint8_t GetSceneLogoFlag();
void SetSceneLogoFlag(uint8_t value);

// The two global scene-changed bytes (process-wide, with or without a manager); the field
// scene's end sets both.
uint8_t (&GetSceneChangedBytes())[2];
void SetSceneChangedBytes();

}  // namespace vesk
