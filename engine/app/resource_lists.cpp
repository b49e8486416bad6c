// The shell's table of resource lists: creation, sweep and release orders.
#include "engine/app/resource_lists.h"

#include <cstring>
#include <iterator>

#include "engine/effect/res_effect_kinds.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_object.h"
#include "engine/file/res_pack.h"
#include "engine/file/res_ref_anime.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/res_menu_data.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_model_kinds.h"
#include "engine/physics/res_apex.h"
#include "engine/physics/res_physics_kinds.h"
#include "engine/render/device/res_compute_shader.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/system_config.h"
#include "engine/script/res_script_kinds.h"

namespace varo {
namespace resource_lists_detail {

// Creates, sweeps and releases the resource lists from two tables of rows, where each row ties a
// class name to a capacity setting and a set of list operations. Creation walks the tables in row
// order, while sweeping and releasing walk their own lists of names and look each row up again.
// The tables are writable because the game fills in the operations of its own kinds at start-up,
// which has to happen before the early lists are created. The load manager and the data registry
// have no row and are handled by explicit calls at fixed points.
constexpr int32_t kFontListCapacity = 19;

// Creation order; the load manager and the data registry are created separately at their place.
ResourceListRow g_earlyRows[] = {
    {"CResTexture", "RES_TEXTURE_NUM"_h, 1024, &kResourceListOpsOf<CResTexture>},
    {"CResFont", 0, kFontListCapacity, &kResourceListOpsOf<CResFont>},
    {"CResSkeleton", "RES_SKELETON_NUM"_h, 1024, &kResourceListOpsOf<CResSkeleton>},
    {"CResMesh", "RES_MESH_NUM"_h, 1024, &kResourceListOpsOf<CResMesh>},
    {"CResPack", "RES_PACK_NUM"_h, 1024, &kResourceListOpsOf<CResPack>},
    {"CResAnime", "RES_ANIME_NUM"_h, 2048, &kResourceListOpsOf<CResAnime>},
    {"CResRefAnime", "RES_REF_ANIME_NUM"_h, 128, &kResourceListOpsOf<CResRefAnime>},
    {"CResMotEvent", "RES_MOT_EVENT_NUM"_h, 1024, &kResourceListOpsOf<CResMotEvent>},
    {"CResSimpleAnime", "RES_SIMPLE_ANIME_NUM"_h, 64, &kResourceListOpsOf<CResSimpleAnime>},
    {"CResObject", "RES_OBJECT_NUM"_h, 1024, &kResourceListOpsOf<CResObject>},
    {"CResInputCtrl", "RES_INPUT_CTRL_NUM"_h, 64, &kResourceListOpsOf<CResInputCtrl>},
    {"CResMenuData", "RES_MENU_NUM"_h, 64, &kResourceListOpsOf<CResMenuData>},
    {"CResPhysxCol", "RES_PHYSX_COL_NUM"_h, 256, &kResourceListOpsOf<CResPhysxCol>},
    {"CResPxCollection", "RES_PX_COLLECTION_NUM"_h, 256, &kResourceListOpsOf<CResPxCollection>},
    {"CResNaviMesh", "RES_NAVI_MESH_NUM"_h, 256, &kResourceListOpsOf<CResNaviMesh>},
    {"CResApex", "RES_APEX_NUM"_h, 256, &kResourceListOpsOf<CResApex>},
    {"CResComputeShader", "RES_CS_NUM"_h, 32, &kResourceListOpsOf<CResComputeShader>},
    {"CResLipSync", "RES_LIP_SYNC_NUM"_h, 32, &kResourceListOpsOf<CResLipSync>},
    {"CResShMesh", "RES_SH_MESH_NUM"_h, 32, &kResourceListOpsOf<CResShMesh>},
    {"CResDynamicAnime", "RES_DYNAMIC_ANIME_NUM"_h, 64, &kResourceListOpsOf<CResDynamicAnime>},
    {"CResLua", "RES_LUA_NUM"_h, 192, &kResourceListOpsOf<CResLua>},
    {"vrqCSequence_Res", "RES_SEQUENCE_NUM"_h, 512, &kResourceListOpsOf<vrqCSequence_Res>},
    {"CActCfg", "RES_ACT_CFG_NUM"_h, 64, nullptr},
    {"RES_EA_ACT_DATA", "RES_EASY_ACTION_NUM"_h, 64, nullptr},
    {"RES_EASY_ROUTE_DATA", "RES_EASY_ROUTE_NUM"_h, 64, nullptr},
};
// The data registry is created right after the input mappings.
constexpr const char* kDataRegistryAfter = "CResInputCtrl";

// These rows are kept apart so that CreateLateResourceLists can run as a second step; lookup by
// name, sweeping and releasing treat both tables alike.
ResourceListRow g_lateRows[] = {
    {"CResEffectBase", "RES_EFFECT_NUM"_h, 1024, &kResourceListOpsOf<CResEffectBase>},
    {"CResParticleSet", "RES_PARTICLE_NUM"_h, 512, &kResourceListOpsOf<CResParticleSet>},
    {"CResLineEff", "RES_LINE_EFFECT_NUM"_h, 256, &kResourceListOpsOf<CResLineEff>},
};

// The simple animations and the input mappings are never swept: they stay until released.
constexpr const char* kSweepOrder[] = {
    "CResLua",          "vrqCSequence_Res",  "CActCfg",      "RES_EA_ACT_DATA", "RES_EASY_ROUTE_DATA",
    "CResFont",         "CResRefAnime",      "CResMotEvent", "CResAnime",       "CResMesh",
    "CResSkeleton",     "CResPack",          "CResTexture",  "CResObject",      "CResEffectBase",
    "CResParticleSet",  "CResLineEff",       "CResMenuData", "CResPhysxCol",    "CResPxCollection",
    "CResApex",         "CResComputeShader", "CResLipSync",  "CResShMesh",      "CResNaviMesh",
    "CResDynamicAnime",
};

// Names all 28 rows, including the two kinds the sweep leaves out. A new kind needs its name here
// as well as a row: a name that matches no row is skipped silently, and a row that is not named
// here keeps its list at teardown.
constexpr const char* kReleaseOrder[] = {
    "CResNaviMesh",     "CResMenuData",     "CResRefAnime",     "CResMotEvent",        "CResAnime",
    "CResMesh",         "CResSkeleton",     "CResSimpleAnime",  "CResParticleSet",     "CResLineEff",
    "CResEffectBase",   "CResPack",         "CResFont",         "CResObject",          "CResLua",
    "vrqCSequence_Res", "CActCfg",          "RES_EA_ACT_DATA",  "RES_EASY_ROUTE_DATA", "CResInputCtrl",
    "CResLipSync",      "CResShMesh",       "CResDynamicAnime", "CResTexture",         "CResComputeShader",
    "CResApex",         "CResPxCollection", "CResPhysxCol",
};

// Number of load records when RES_LOAD_NUM is not configured.
constexpr int32_t kResLoadDefault = 768;

// Compares by text, not by pointer, so callers may pass any string with the same characters. The
// early rows are searched first and the first match wins, so a name must stay unique across both
// tables. The result is writable, which InstallResourceListOps relies on.
ResourceListRow* FindRow(const char* name) {
    for (ResourceListRow& row : g_earlyRows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    for (ResourceListRow& row : g_lateRows) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

// A row without operations counts as success, so game kinds that were not installed do not raise
// the failure count. Installing them after this has run does not create their list.
bool CreateRow(const ResourceListRow& row) {
    if (row.ops == nullptr || row.ops->create == nullptr) return true;
    return row.ops->create(kResListAreaId, GetResourceListCapacity(row));
}

}  // namespace resource_lists_detail

using namespace resource_lists_detail;

// Stores the pointer, not a copy, so the operations must live as long as the lists are used. A
// second call for the same name replaces the first, and null operations turn the row back into a
// skipped one.
bool InstallResourceListOps(const char* name, const ResourceListOps* ops) {
    ResourceListRow* row = name != nullptr ? FindRow(name) : nullptr;
    if (row == nullptr) return false;
    row->ops = ops;
    return true;
}

// With a key hash of 0 the configuration is not asked at all: the font row gives 19 whatever the
// settings say.
uint32_t GetResourceListCapacity(const ResourceListRow& row) {
    // A negative setting gives no list; the list clamps values above its 16-bit range.
    if (row.keyHash == 0) return row.defaultCapacity < 0 ? 0u : static_cast<uint32_t>(row.defaultCapacity);
    return GetSystemConfigCount(row.keyHash, row.defaultCapacity);
}

uint32_t CreateResourceLists() {
    uint32_t failed = 0;
    const int32_t loads = GetSystemConfigValue("RES_LOAD_NUM"_h, kResLoadDefault);
    // A negative setting becomes 0 before the cast; cast directly, -1 would ask for 4294967295
    // records.
    if (!CResLoadManager::GetBuiltIn().Create(kResListAreaId, loads < 0 ? 0u : static_cast<uint32_t>(loads)))
        ++failed;
    for (const ResourceListRow& row : g_earlyRows) {
        if (!CreateRow(row)) ++failed;
        // Tested apart from the row's own result, so the data registry is created even if the
        // input mappings' list failed. With the load manager, 25 rows and the registry, the count
        // returned can reach 27.
        if (std::strcmp(row.name, kDataRegistryAfter) == 0 && !CreateResDataRegistry()) ++failed;
    }
    return failed;
}

uint32_t CreateLateResourceLists() {
    uint32_t failed = 0;
    for (const ResourceListRow& row : g_lateRows) {
        if (!CreateRow(row)) ++failed;
    }
    return failed;
}

// Rows are looked up again on each call, so operations installed since the last sweep take part at
// once. Kinds without a sweep operation add nothing to the sum.
uint32_t SweepResourceLists() {
    uint32_t removed = 0;
    for (const char* name : kSweepOrder) {
        const ResourceListRow* row = FindRow(name);
        if (row != nullptr && row->ops != nullptr && row->ops->sweep != nullptr) removed += row->ops->sweep();
    }
    return removed;
}

void ReleaseResourceLists() {
    // The load records go first: a record still loading points at a resource inside one of the
    // lists, and cancelling it after that list's memory is gone would touch freed memory.
    CResLoadManager::GetBuiltIn().Release();
    // The packs' lists go after the lists of the meshes, skeletons and motions their entries are:
    // a pack released then leaves its entry resources alone, they are gone with their lists.
    CResPack::SetShutdown(true);
    // Follows the release table and not the reverse of creation: textures, for instance, are
    // created first but go only after the meshes and packs.
    for (const char* name : kReleaseOrder) {
        const ResourceListRow* row = FindRow(name);
        if (row != nullptr && row->ops != nullptr && row->ops->release != nullptr) row->ops->release();
    }
    // The flag covers just the loop above, so packs released after a later start-up handle their
    // entries normally again.
    CResPack::SetShutdown(false);
    ReleaseResDataRegistry();
}

// Gives the live table, so operations installed later show through the returned pointer. The count
// may be null.
const ResourceListRow* GetResourceListRows(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(std::size(g_earlyRows));
    return g_earlyRows;
}

const ResourceListRow* GetLateResourceListRows(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(std::size(g_lateRows));
    return g_lateRows;
}

}  // namespace varo
