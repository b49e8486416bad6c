// CModelController: the game's registry of stand-alone models (props, event actors, battle and
// map figures, menu models). A fixed table of entries keyed by the model name's hash hands out
// value handles (MDL_HANDLE); every change that touches resources is a request, queued and run
// once per frame by ProcessRequests, and a request whose model went away meanwhile is dropped.
// Queries and playing an animation act at once. A handle is valid while its slot holds the same
// name hash and index (no generation: a slot reused for a model of the same name answers old
// handles of that name). Main thread only. One controller per game world, reached through a
// global pointer.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {
class CObject;
class CResShMesh;
}

namespace vesk {

struct MDL_HANDLE {
    uint32_t serial = 0;  // the model name's hash
    int32_t index = -1;  // slot in the model list
};

struct MDL_OBJECT {
    uint32_t nameHash = 0;
    int32_t index = -1;
    varo::CObject* object = nullptr;

    static constexpr auto kListKey = &MDL_OBJECT::nameHash;
};

struct MDL_CREATE_INFO {
    uint8_t loadFlag = 0;
    const char* name = nullptr;
    const char* path = nullptr;
    varo::CObject* parent = nullptr;  // null: the current root object
    uint8_t loadKind = 0;  // 0 object file, 1 skeleton or pack
    uint8_t memoryArea = 0;
};

struct MDL_PLAY_STATE {
    uint32_t motionHash = 0;
    uint32_t playHandle = 0;
    float progress = 0.0f;
    uint32_t loopCount = 0;
    uint8_t endFlag = 0;
    uint8_t track = 0;
};

enum ModelRequestKind : int32_t {
    kMdlRequestFree = 0,
    kMdlRequestAddModel = 1,
    kMdlRequestLoadMesh = 2,
    kMdlRequestSetMesh = 3,
    kMdlRequestReleaseMesh = 4,
    kMdlRequestLoadTexture = 5,
    kMdlRequestLoadAnime = 6,
    kMdlRequestRemoveAnime = 7,
    kMdlRequestLoadCollision = 8,
    kMdlRequestReleaseModel = 9,
    kMdlRequestLoadShMesh = 10,
    kMdlRequestLoadNaviMesh = 11,
};

struct ModelRequest {
    int32_t kind = kMdlRequestFree;
    uint32_t serial = 0;
    int32_t index = -1;
    alignas(8) uint8_t payload[128] = {};
};

struct ModelRequestArray {
    uint32_t count = 0;
    ModelRequest* items = nullptr;
    uint32_t capacity = 0;
    uint8_t allocatorId = 0;
};

using ModelList = varo::CListData<MDL_OBJECT, uint32_t, varo::CListDataMemory<1>,
                                  varo::CListDataRefIF<MDL_OBJECT, uint32_t, 1>>;

// A callback on one model's object, run by the callback step while the model lives; it answers
// whether it wants the next step too.
using ModelObjectCallback = bool (*)(varo::CObject* object, void* user);
struct MDL_CALLBACK {
    MDL_HANDLE handle;
    ModelObjectCallback callback = nullptr;  // null: a free entry
    void* user = nullptr;
};

// The light probes of a map model belong to the map's annotation property (a map root that is not
// cut into blocks), which the map module defines above the models: it answers this seam
// (game/system/seam.h). Without an answer a light-probe request is refused.
class IMapLightProbes {
public:
    // Whether the object carries the annotation that keeps a light-probe set.
    virtual bool TakesLightProbes(varo::CObject* object) const = 0;
    // Hands the annotation its (new) light-probe set.
    virtual void SetLightProbes(varo::CObject* object, varo::CResShMesh* resource) const = 0;

protected:
    ~IMapLightProbes() = default;
};

class CModelController {
public:
    static constexpr uint8_t kListArea = 7;  // the model list's buffer
    static constexpr uint8_t kRequestArea = 36;  // the request items

    CModelController() = default;
    virtual ~CModelController();
    CModelController(const CModelController&) = delete;
    CModelController& operator=(const CModelController&) = delete;

    // The model list with its key index and a request array of `requestCapacity` items; false
    // (nothing kept) when either cannot be made.
    bool Init(uint8_t allocatorId, uint16_t capacity, uint32_t requestCapacity);
    // Frees the request items, deletes every model object, releases the list.
    void Term();
    // Deletes every model's object and frees every slot (the list stays). The program's teardown
    // calls it before the root object goes, which would otherwise free objects the list still names.
    void DeleteAllModels();
    bool IsCreated() const { return m_models.GetBuffer() != nullptr; }

    // Creation: the entry with its object, then a kind-1 request for its file. The shared empty
    // handle {0, -1} when the name is taken, the list is full or the object cannot be made.
    const MDL_HANDLE* AddModel(const MDL_CREATE_INFO& info);
    MDL_OBJECT* CreateModelEntry(const MDL_CREATE_INFO& info);

    // Queued operations: true when queued (no handle check at queue time).
    bool LoadMesh(const MDL_HANDLE& handle, const char* path, int32_t row, uint8_t install);
    bool SetMesh(const MDL_HANDLE& handle, uint32_t meshHash, int32_t row);
    bool ReleaseMesh(const MDL_HANDLE& handle, uint32_t meshHash);
    bool LoadTexture(const MDL_HANDLE& handle, const char* path);
    bool LoadAnime(const MDL_HANDLE& handle, const char* path, uint8_t loadFlag);
    bool RemoveAnime(const MDL_HANDLE& handle, int32_t selector, uint32_t animeHash);
    bool LoadCollision(const MDL_HANDLE& handle, const char* path);
    bool ReleaseModel(const MDL_HANDLE& handle);
    // A request of `kind` with only the handle: queued when the array has room and its next entry
    // is free, else refused (false).
    bool QueueHandleRequest(int32_t kind, const MDL_HANDLE& handle);
    bool LoadShMesh(const MDL_HANDLE& handle, const char* path);
    bool LoadNaviMesh(const MDL_HANDLE& handle, const char* path, uint8_t loadFlag);

    // Immediate operations (false / null / 0 for an invalid handle or a model without object).
    varo::CObject* GetModelObject(const MDL_HANDLE& handle) const;
    bool IsObjectLoading(const MDL_HANDLE& handle) const;
    bool IsModelLoading(const MDL_HANDLE& handle) const;
    bool IsAnimeLoading(const MDL_HANDLE& handle) const;
    // The model's animation plays: its player has an active entry with a motion that has not
    // gone void (no kind of it is left to resolve or resolved).
    bool IsAnimePlaying(const MDL_HANDLE& handle) const;
    bool IsMeshLoaded(const MDL_HANDLE& handle, uint32_t meshHash) const;
    // The model of the handle exists, has its object and is not busy loading.
    bool IsModelReady(const MDL_HANDLE& handle) const;
    // A request of the kind for the handle's model waits in the queue.
    bool HasQueuedRequest(const MDL_HANDLE& handle, int32_t kind) const;
    // A request of any kind for the handle's model waits in the queue.
    bool HasAnyQueuedRequest(const MDL_HANDLE& handle) const;
    uint32_t PlayAnime(const MDL_HANDLE& handle, uint32_t motionHash, int32_t flags, float blendTime, uint8_t track,
                       int32_t startFrame);
    bool GetPlayState(MDL_PLAY_STATE* out, const MDL_HANDLE& handle, uint32_t playHandle) const;
    bool GetMotionState(MDL_PLAY_STATE* out, const MDL_HANDLE& handle, uint32_t track) const;
    bool RewindAnime(const MDL_HANDLE& handle);
    bool AttachTo(const MDL_HANDLE& handle, const MDL_HANDLE& parent, uint32_t boneHash);
    bool AttachToName(const MDL_HANDLE& handle, uint32_t parentHash, uint32_t boneHash);
    void DeleteModelNow(MDL_OBJECT* entry);

    // Once per frame: runs every queued request in queue order, then compacts the array.
    void ProcessRequests();

    // The per-object callbacks (at most kCallbackCapacity): false for a null callback, a handle
    // that names no model, or a full table.
    static constexpr uint32_t kCallbackCapacity = 32;
    bool AddModelCallback(const MDL_HANDLE& handle, ModelObjectCallback callback, void* user);
    // The callback step: each callback whose model still has its object runs; a callback that
    // answers false, and every callback of a model that has gone, is dropped.
    void UpdateModelCallbacks();
    uint32_t GetModelCallbackCount() const;

    bool IsValid(const MDL_HANDLE& handle) const { return Resolve(handle) != nullptr; }
    MDL_OBJECT* Resolve(const MDL_HANDLE& handle) const;
    const ModelRequestArray& GetRequests() const { return m_requests; }
    bool IsPending() const { return m_pending; }
    ModelList& GetModels() { return m_models; }

    // Whether the models of a draw group are shown (all are by default); the field hides groups
    // 1 and 4 while another scene covers it. Groups past the table read as shown.
    static constexpr uint32_t kDrawGroupCount = 8;
    bool IsDrawGroupShown(uint32_t group) const { return group >= kDrawGroupCount || m_groupShown[group] != 0; }
    void SetDrawGroupShown(uint32_t group, bool shown) {
        if (group < kDrawGroupCount) m_groupShown[group] = shown ? 1 : 0;
    }

private:
    // Writes the request when there is room; a path copy of a refused push is freed here.
    bool Push(int32_t kind, const MDL_HANDLE& handle, const void* payload, uint32_t size, char* pathCopy);
    char* CopyPath(const char* path) const;
    void FreeRequestPath(ModelRequest& request) const;
    bool RunRequest(ModelRequest& request, MDL_OBJECT& entry);

    ModelList m_models;
    MDL_CALLBACK m_callbacks[kCallbackCapacity];
    uint8_t m_allocatorId = 0;
    ModelRequestArray m_requests;
    uint8_t m_stringAllocatorId = 0;
    bool m_pending = false;
    uint8_t m_groupShown[kDrawGroupCount] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// Copy of a text in memory of the allocator (null for null).
char* DuplicateString(const char* text, uint8_t allocatorId);

// The controller of the game world, or null.
CModelController* GetModelController();
CModelController* SetModelController(CModelController* controller);
varo::CObject* GetModelObject(const MDL_HANDLE& handle);
// The callback step of the published controller (nothing without one).
void UpdateModelCallbacks();

// The file name and extension rules of the requests: false when the path's file name is shorter
// than 2 characters, ends in '.', or has no '.' after its first character. `outExt` points into
// `path` after the last such dot.
bool SplitModelPath(const char* path, const char** outName, const char** outExt);

}  // namespace vesk
