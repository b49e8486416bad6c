// The start-up inventory of static lists and objects, their capacity keys, and their records.
#include "engine/object/static_objects.h"

#include <iterator>
#include <mutex>
#include <optional>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/runtime/system_config.h"

namespace varo {
namespace static_objects_detail {

constexpr StaticListCapacityRow kStaticListCapacities[] = {
    // Resource lists, one per resource type.
    {"CResTexture", "RES_TEXTURE_NUM"_h, 1024},
    {"CResSkeleton", "RES_SKELETON_NUM"_h, 1024},
    {"CResMesh", "RES_MESH_NUM"_h, 1024},
    {"CResPack", "RES_PACK_NUM"_h, 1024},
    {"CResAnime", "RES_ANIME_NUM"_h, 2048},
    {"CResRefAnime", "RES_REF_ANIME_NUM"_h, 128},
    {"CResMotEvent", "RES_MOT_EVENT_NUM"_h, 1024},
    {"CResSimpleAnime", "RES_SIMPLE_ANIME_NUM"_h, 64},
    {"CResObject", "RES_OBJECT_NUM"_h, 1024},
    {"CResInputCtrl", "RES_INPUT_CTRL_NUM"_h, 64},
    {"CResMenuData", "RES_MENU_NUM"_h, 64},
    {"CResPhysxCol", "RES_PHYSX_COL_NUM"_h, 256},
    {"CResPxCollection", "RES_PX_COLLECTION_NUM"_h, 256},
    {"CResNaviMesh", "RES_NAVI_MESH_NUM"_h, 256},
    {"CResApex", "RES_APEX_NUM"_h, 256},
    {"CResComputeShader", "RES_CS_NUM"_h, 32},
    {"CResLipSync", "RES_LIP_SYNC_NUM"_h, 32},
    {"CResShMesh", "RES_SH_MESH_NUM"_h, 32},
    {"CResDynamicAnime", "RES_DYNAMIC_ANIME_NUM"_h, 64},
    {"CResLua", "RES_LUA_NUM"_h, 192},
    {"vrqCSequence_Res", "RES_SEQUENCE_NUM"_h, 512},
    {"CActCfg", "RES_ACT_CFG_NUM"_h, 64},
    {"RES_EA_ACT_DATA", "RES_EASY_ACTION_NUM"_h, 64},
    {"RES_EASY_ROUTE_DATA", "RES_EASY_ROUTE_NUM"_h, 64},
    {"CResEffectBase", "RES_EFFECT_NUM"_h, 1024},
    {"CResParticleSet", "RES_PARTICLE_NUM"_h, 512},
    {"CResLineEff", "RES_LINE_EFFECT_NUM"_h, 256},
    // Other lists, pools and managers.
    {"CResLoadManager::RES", "RES_LOAD_NUM"_h, 768},
    {"CResData", "RES_DATA_NUM"_h, 512},
    {"HOLD_FUNC_INFO", "HOLD_FUNC_NUM"_h, 64},
    {"CPhysicsCloth", "CLOTH_NUM"_h, 128},
    {"PROPERTY_VALUE", "PROPERTY_VALUE_NUM"_h, 64},
    {"DRAWING_PREDICATION_OBJECT", "DRAWING_PREDICATION_NUM"_h, 4096},
    {"CSaveRes::SAVE_RES_INFO", "SAVE_RES_NUM"_h, 1024},
    {"CFileLoaderBg::CacheNode", "FILE_LOADER_BG_CACHE_NUM"_h, 2048},
    {"font pool", "FONT_POOL_NUM"_h, 512},
    {"POINT_LIGHT_HDL", "POINT_LIGHT_NUM"_h, 512},
    {"CMatrixCacheList", "MATRIX_CACHE_NUM"_h, 4096},
};

consteval bool CapacityKeysUnique() {
    for (std::size_t i = 0; i < std::size(kStaticListCapacities); ++i) {
        for (std::size_t j = i + 1; j < std::size(kStaticListCapacities); ++j) {
            if (kStaticListCapacities[i].keyHash == kStaticListCapacities[j].keyHash) return false;
        }
    }
    return true;
}
static_assert(CapacityKeysUnique());

// Objects built here, objects of their classes' own units and the one built on first use; every
// row names an object that exists, so none is left pending.
constexpr StaticObjectEntry kStaticObjectInventory[] = {
    {"CMutualExclusive (start-up lock)", StaticObjectState::kBuilt},
    {"std::mutex (start-up lock)", StaticObjectState::kBuilt},
    {"resource lists (27 types, current-list pointers)", StaticObjectState::kStatic},
    {"CResLoadManager::RES list", StaticObjectState::kStatic},
    {"CResData list", StaticObjectState::kStatic},
    {"CResPropertyManager::CPropertyClassData list", StaticObjectState::kStatic},
    {"gmdCShareObjAnimeList", StaticObjectState::kStatic},
    {"CCommonModuleLua", StaticObjectState::kStatic},
    {"CObjLuaManager (256 free slots)", StaticObjectState::kBuilt},
    {"CInputCtrl list", StaticObjectState::kStatic},
    {"CVertexBuffer (default)", StaticObjectState::kStatic},
    {"HOLD_FUNC_INFO lists", StaticObjectState::kStatic},
    {"CSystemFont::DATA list", StaticObjectState::kStatic},
    {"CMovieController::MOVIE_OBJ_INFO list", StaticObjectState::kStatic},
    {"CPhysicsCloth list", StaticObjectState::kStatic},
    {"COLOR_OBJECT list", StaticObjectState::kStatic},
    {"DRAWING_PREDICATION_OBJECT list", StaticObjectState::kStatic},
    {"CSaveRes::SAVE_RES_INFO list", StaticObjectState::kStatic},
    {"CVSKConfigLoader::INFO list", StaticObjectState::kStatic},
    {"CMostionSoundManager motion list", StaticObjectState::kStatic},
    {"CFileLoaderBg::CacheNode list", StaticObjectState::kStatic},
    {"CParticleDrawObj::PTL_SHADER_INFO list", StaticObjectState::kStatic},
    {"font pool", StaticObjectState::kStatic},
    {"memory pool list", StaticObjectState::kStatic},
    {"CShaderLibrary", StaticObjectState::kStatic},
    {"CEffectManager", StaticObjectState::kStatic},
    {"POINT_LIGHT_HDL list", StaticObjectState::kStatic},
    {"CMatrixCacheList", StaticObjectState::kStatic},
    {"CCustomParamCtrl", StaticObjectState::kStatic},
    {"CSoundManager lists", StaticObjectState::kStatic},
    {"CCriFileOperate", StaticObjectState::kStatic},
    {"gmdCObjPlayAnime lists", StaticObjectState::kStatic},
    {"CLightManager", StaticObjectState::kBuilt},
    {"CLightObject array (128)", StaticObjectState::kStatic},
    {"parallel work queues (gmdCObjModelComponent, CParticleObjComponentJob)", StaticObjectState::kFirstUse},
    {"drawing-predication draw records (4)", StaticObjectState::kStatic},
    {"CParticleController, CLineEffController, CLocusEffectController", StaticObjectState::kStatic},
    {"CEventController", StaticObjectState::kStatic},
    {"CObjectSearchList", StaticObjectState::kStatic},
    {"CPhysxImmediateStepper (four tasks, no event)", StaticObjectState::kStatic},
    {"physics callback objects", StaticObjectState::kStatic},
    {"input devices", StaticObjectState::kStatic},
    {"draw index and vertex buffers, GDSMenuKbGaijiConfig", StaticObjectState::kStatic},
    {"CResText (error text holder)", StaticObjectState::kStatic},
    {"CProperty null link", StaticObjectState::kStatic},
    {"default heap allocator", StaticObjectState::kStatic},
    {"scene-side table of 32 entries", StaticObjectState::kStatic},
    {"battle hit registration requests (32)", StaticObjectState::kStatic},
    {"name tables built by their owners (MEV_SYS_, CMD_, ARMY_MENU_VAL_, LIST_CMD_, FACIAL_TYPE_)",
     StaticObjectState::kStatic},
};
constexpr uint32_t kInventoryCount = static_cast<uint32_t>(std::size(kStaticObjectInventory));

TStartupObject<CMutualExclusive> g_startupSection;
std::mutex g_startupMutex;  // constant-initialised; nothing to build

void PendingStaticObject() {}

// One record per object, in inventory order; the built ones share the construct/destroy pair.
struct InventoryRecords {
    StartupRecord records[kInventoryCount];
    std::optional<StartupRegistrar> registrars[kInventoryCount];
    InventoryRecords() {
        for (uint32_t i = 0; i < kInventoryCount; ++i) {
            const bool built = kStaticObjectInventory[i].state == StaticObjectState::kBuilt;
            records[i] = {kStaticObjectInventory[i].name,
                          StartupKind::kStaticObject,
                          kStartupRankObject,
                          built && i == 0 ? &ConstructStaticObjects : &PendingStaticObject,
                          built && i == 0 ? &DestroyStaticObjects : nullptr,
                          nullptr};
            registrars[i].emplace(records[i]);
        }
    }
};
InventoryRecords g_inventoryRecords;

}  // namespace static_objects_detail

const StaticListCapacityRow* GetStaticListCapacityRows(uint32_t* count) {
    if (count != nullptr)
        *count = static_cast<uint32_t>(std::size(static_objects_detail::kStaticListCapacities));
    return static_objects_detail::kStaticListCapacities;
}

uint32_t GetStaticListDefaultCapacity(uint32_t keyHash) {
    for (const StaticListCapacityRow& row : static_objects_detail::kStaticListCapacities) {
        if (row.keyHash == keyHash) return row.defaultCapacity;
    }
    return 0;
}

uint32_t GetStaticListCapacity(uint32_t keyHash) {
    const uint32_t fallback = GetStaticListDefaultCapacity(keyHash);
    const int32_t value = GetSystemConfigValue(keyHash, static_cast<int32_t>(fallback));
    if (value < 0) return 0;
    return value > 0xFFFF ? 0xFFFFu : static_cast<uint32_t>(value);
}

const StaticObjectEntry* GetStaticObjectInventory(uint32_t* count) {
    if (count != nullptr) *count = static_objects_detail::kInventoryCount;
    return static_objects_detail::kStaticObjectInventory;
}

CMutualExclusive* GetStartupCriticalSection() {
    return static_objects_detail::g_startupSection.Get();
}

void ConstructStaticObjects() {
    CMutualExclusive* section = static_objects_detail::g_startupSection.Construct();
    section->Initialize();
}

void DestroyStaticObjects() {
    static_objects_detail::g_startupSection.Destroy();
}

}  // namespace varo
