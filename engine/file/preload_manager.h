// PreLoadManager: keeps hidden model objects alive so that what the game is about to show finds
// its files loaded. Requests come in eight categories with fixed limits and hold up to two
// preloaded objects, which are shared and reference counted by model id. The game supplies its
// data queries and the model controller through two interfaces installed at start-up, so the
// engine never sees game headers. Main thread only. Invariant: every object's reference count
// equals the number of request slots holding its model id.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace varo {

inline constexpr uint32_t kPreLoadCategoryCount = 8;
inline constexpr uint32_t kPreLoadCategoryCleared = 8;
inline constexpr uint32_t kPreLoadRequestCapacity = 122;
inline constexpr uint32_t kPreLoadPathCapacity = 128;  // text buffers, terminator included
inline constexpr uint32_t kPreLoadCategoryLimits[kPreLoadCategoryCount] = {6, 5, 5, 1, 1, 56, 16, 32};
inline constexpr uint32_t kPreLoadKindModel = 15;
inline constexpr uint32_t kPreLoadKindPath = 19;
inline constexpr uint32_t kModelCommandLoadPath = 6;
inline constexpr uint32_t kModelCommandDestroy = 9;

// One preload request (the game's record; keyed by id, several categories may share an id).
struct PRE_LOAD_MNG_DATA {
    uint32_t category = kPreLoadCategoryCleared;
    uint32_t id = 0;
    uint32_t modelIds[2] = {0, 0};  // preloaded objects held (0 = none)
    static constexpr auto kListKey = &PRE_LOAD_MNG_DATA::id;
};
static_assert(sizeof(PRE_LOAD_MNG_DATA) == 16);

// The model controller's handle of an object: the handle word and its check word (-1 = empty).
struct PreLoadObjectHandle {
    uint32_t handle = 0;
    int32_t check = -1;
};

// One preloaded object (keyed by model id).
struct PRE_LOAD_DATA {
    uint32_t modelId = 0;
    uint32_t objectHandle = 0;
    int32_t objectHandleCheck = -1;
    uint32_t referenceCount = 0;
    uint8_t isNew = 0;  // created this frame
    static constexpr auto kListKey = &PRE_LOAD_DATA::modelId;
};
static_assert(sizeof(PRE_LOAD_DATA) == 20);

using PreLoadRequestList = CListData<PRE_LOAD_MNG_DATA, uint32_t, CListDataMemory<1>,
                                     CListDataRefIF<PRE_LOAD_MNG_DATA, uint32_t, 1>>;
using PreLoadObjectList =
    CListData<PRE_LOAD_DATA, uint32_t, CListDataMemory<1>, CListDataRefIF<PRE_LOAD_DATA, uint32_t, 1>>;

// The game data preloading reads. Texts are written into `out` (kPreLoadPathCapacity bytes).
class IPreLoadGameData {
public:
    virtual ~IPreLoadGameData() = default;
    // The two model ids of a preloadable id; false (ids untouched) when it has none.
    virtual bool GetModelIds(uint32_t id, uint32_t outModelIds[2]) = 0;
    virtual bool IsModelTableReady() = 0;
    virtual const char* GetModelFolderPrefix() = 0;
    // The model's name in the model table, or null when the table does not know the model.
    virtual const char* GetModelName(uint32_t modelId) = 0;
    // Extra model path `kind` (0 or 1) of (id, model index).
    virtual bool GetExtraModelPath(uint32_t id, uint32_t index, uint32_t kind, char* out) = 0;
    // The path of a category-7 object id.
    virtual bool GetObjectPath(uint32_t id, char* out) = 0;
    // The preload path record of a category-3/4 id: its path and suffix texts (either may be null).
    virtual bool FindPreLoadPath(uint32_t id, const char** outPath, const char** outSuffix) = 0;
};

// The model controller operations preloading uses.
class IPreLoadModelControl {
public:
    virtual ~IPreLoadModelControl() = default;
    virtual PreLoadObjectHandle CreateObject(const char* name, const char* path, uint32_t kind) = 0;
    // True while the handle still names the object it was made for.
    virtual bool ResolveObject(PreLoadObjectHandle handle) = 0;
    virtual void ClearObjectFlags(PreLoadObjectHandle handle, uint32_t mask) = 0;
    // Finds or creates the object's animation component and sets its preload flag.
    virtual void SetAnimationPreloadFlag(PreLoadObjectHandle handle) = 0;
    virtual void DestroyObject(PreLoadObjectHandle handle) = 0;
    virtual bool IsObjectLoading(PreLoadObjectHandle handle) = 0;
    virtual bool HasCommandRoom() = 0;
    // Queues command 6 (load `path` into the object, with `argument`) or 9 (destroy); false when full.
    virtual bool QueueCommand(uint32_t command, PreLoadObjectHandle handle, const char* path,
                              uint32_t argument) = 0;
};

class PreLoadManager {
public:
    PreLoadManager() = default;
    // The lists are not released here (their areas may be gone at exit): Finalize and
    // ReleaseObjectList do that.
    ~PreLoadManager() = default;
    PreLoadManager(const PreLoadManager&) = delete;
    PreLoadManager& operator=(const PreLoadManager&) = delete;

    void SetServices(IPreLoadGameData* gameData, IPreLoadModelControl* models);

    // The object list, made by the game with its allocator area and capacity.
    bool CreateObjectList(uint8_t areaId, uint32_t capacity);
    // Creates the request list (122, keyed, the object list's area) and zeroes the counts; false
    // without an object list or when the request list cannot be made.
    bool Initialize();
    // Releases the request list (the object list stays with its creator: ReleaseObjectList).
    void Finalize();
    void ReleaseObjectList();

    bool Add(uint32_t id, uint32_t category);  // categories 0, 1, 2, 5, 6
    bool AddByPath(uint32_t id, uint32_t category);  // categories 3, 4
    bool AddObject(uint32_t id);  // category 7
    void RemoveObject(uint32_t id);
    void Remove(uint32_t id, uint32_t category);
    PRE_LOAD_MNG_DATA* Find(uint32_t id, uint32_t category) const;
    bool CanAdd(uint32_t category) const;
    // True while an object held by a request of the category still loads its files.
    bool IsLoading(uint32_t category) const;
    uint32_t GetRequestCount(uint32_t category) const {
        return category < kPreLoadCategoryCount ? m_counts[category] : 0;
    }

    void ClearRequests();
    // Every preloaded object is destroyed: queued while the controller has room, directly otherwise.
    void ClearObjects();
    void Update();

    bool PreloadObject(uint32_t modelId, const char* path, uint32_t kind);
    void ReleaseObject(uint32_t modelId);
    bool LoadIntoObject(uint32_t modelId, const char* path);

    // Category wrappers.
    bool Add0(uint32_t id) { return Add(id, 0); }
    bool Add1(uint32_t id) { return Add(id, 1); }
    bool Add2(uint32_t id) { return Add(id, 2); }
    bool Add3(uint32_t id) { return AddByPath(id, 3); }
    bool Add4(uint32_t id) { return AddByPath(id, 4); }
    bool Add5(uint32_t id) { return Add(id, 5); }
    bool Add6(uint32_t id) { return Add(id, 6); }
    void Remove0(uint32_t id) { Remove(id, 0); }
    void Remove1(uint32_t id) { Remove(id, 1); }
    void Remove2(uint32_t id) { Remove(id, 2); }
    void Remove3(uint32_t id) { Remove(id, 3); }
    void Remove4(uint32_t id) { Remove(id, 4); }
    void Remove5(uint32_t id) { Remove(id, 5); }
    void Remove6(uint32_t id) { Remove(id, 6); }

    const PRE_LOAD_DATA* FindObject(uint32_t modelId) const;
    const PreLoadObjectList& GetObjectList() const { return m_objects; }

private:
    void PreloadModel(uint32_t id, uint32_t index, uint32_t modelId, bool withSecondExtra);
    PRE_LOAD_MNG_DATA* AppendRequest(uint32_t id, uint32_t category, uint32_t firstModel);
    void RemoveRequest(PRE_LOAD_MNG_DATA* request, bool bothModels);

    IPreLoadGameData* m_gameData = nullptr;
    IPreLoadModelControl* m_models = nullptr;
    PreLoadObjectList m_objects;
    PreLoadRequestList m_requests;
    uint8_t m_areaId = 0;
    uint32_t m_counts[kPreLoadCategoryCount] = {};
    friend struct PreLoadManagerPeek;  // read accessors only tests use
};

// The process's one manager.
PreLoadManager& GetPreLoadManager();

}  // namespace varo
