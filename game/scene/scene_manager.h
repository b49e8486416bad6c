// The scene manager as far as the start-up needs it: eight scene slots, a queue of 32 scene
// requests, the memory area scenes come from and the root scene object; and the creation of the
// root game scene CSceneMain. A scene is addressed by the CRC-32 of its name and its slot;
// {0, 255} means no scene. A full slot table or a failed allocation creates nothing; a full
// request queue still creates the scene but takes no record. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

struct SCENE_PARAM_ENTRY {
    uint32_t value[4];  // a 16-byte value; its first word is the value's kind
    uint32_t word;
};
static_assert(sizeof(SCENE_PARAM_ENTRY) == 20);

struct SCENE_PARAM_BLOCK {
    SCENE_PARAM_ENTRY entries[8];
};
static_assert(sizeof(SCENE_PARAM_BLOCK) == 160);

struct SCENE_REF {
    uint32_t nameHash;
    uint8_t slot;
};
inline constexpr uint8_t kNoSceneSlot = 255;

struct SCENE_REQUEST {
    uint32_t kind;  // 0: created
    uint32_t nameHash;
    uint8_t slot;
    uint32_t reserved;
    char name[16];
};

class CScene {
public:
    CScene() = default;
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    uint32_t m_nameHash = 0;
    uint8_t m_slot = kNoSceneSlot;
    SCENE_PARAM_BLOCK m_params = {};  // every entry's first word 0
};

// The root game scene: it loads the common data and then creates the title scene.
class CSceneMain final : public CScene {};

class CSceneManager {
public:
    static constexpr uint32_t kSlotCount = 8;
    static constexpr uint32_t kRequestCapacity = 32;

    uint8_t m_allocatorId = 36;  // "SCENE_OBJ"
    CScene* m_slots[kSlotCount] = {};
    SCENE_REQUEST m_requests[kRequestCapacity] = {};
    uint32_t m_requestCount = 0;
    varo::CObject* m_pRootScene = nullptr;

    // First free slot, or -1.
    int32_t FindFreeSlot() const;
    // Appends a request (name cut to 15 characters); false when the queue is full.
    bool QueueRequest(uint32_t kind, uint32_t nameHash, uint8_t slot, const char* name);
    // Takes the queued requests (the manager's per-frame work).
    uint32_t HandleRequests();
    // Destroys every scene and the root scene object.
    void Release();
};

// The process-wide manager (null before the start-up creates it and after the teardown).
CSceneManager* GetSceneManager();
// Creates the manager and its root scene object ("RootScene") when missing, and publishes it.
bool StartSceneManager();
void ReleaseSceneManager();

// Creates scene T in the first free slot, named `name`, with an optional parameter block.
SCENE_REF CreateSceneNamed(SCENE_REF* out, const SCENE_PARAM_BLOCK* params, const char* name, uint32_t size,
                           CScene* (*construct)(void* memory));

template <class T>
SCENE_REF* CreateScene(SCENE_REF* out, const SCENE_PARAM_BLOCK* params);
template <>
SCENE_REF* CreateScene<CSceneMain>(SCENE_REF* out, const SCENE_PARAM_BLOCK* params);

// The parameter block the start-up passes to the first scene.
SCENE_PARAM_BLOCK MakeFirstSceneParams();
// The start-up's first scene: "SceneMain" with MakeFirstSceneParams, when the manager exists.
bool CreateFirstScene();

}  // namespace vesk
