// The map configuration set: paths, requests, the loading test and the release.
#include "game/world/map/map_config_set.h"

#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/maps/map_config.h"

namespace vesk {
namespace map_config_set_detail {

using varo::operator""_h;

// Finds, requests, watches and releases the configuration files of one map, with the kind number
// as the common index for name hash, load callback and resource. LoadMapConfigSet stores the base
// path, folder name and map name first, because BuildMapConfigPath fills them into the path text
// of each kind. The requested array marks the kinds whose request succeeded; the loading test and
// the release go by it, so kinds without a path take no part. The destructor runs the release as
// well, and a released set can be loaded again.
constexpr uint32_t kNames[kMapConfigCount] = {
    "MapPlacmentConfig"_h,   "MapObstruction"_h,      "MapPointlight"_h,       "MapEffectObjectConfig"_h,
    "MapEnvDataConfig"_h,    "MapRailCamConfig"_h,    "MapModelFuncPointConfig"_h, "SoundObjConfig"_h,
    "SoundObjLayout"_h,      "EnvSoundRangeConfig"_h, "EnvSoundRangeLayout"_h, "MapValidConfig"_h,
    "MapMinimapConfig"_h,    "MapColMeshFlagConfig"_h,
};
constexpr uint32_t kDataNamedPath = "DataNamedPath"_h;

}  // namespace map_config_set_detail

// Some kinds share a format: placement with obstruction, and the sound object layout with the
// environment sound range layout. A kind added to the table needs a case here and in Get, or it
// yields null.
varo::ResDataLoadFn GetMapConfigLoadFn(uint32_t kind) {
    switch (kind) {
        case kMapConfigPlacement:
        case kMapConfigObstruction:
            return GDSMapPlacementConfig::GetLoadCallback();
        case kMapConfigPointlight: return GDSMapPointlightConfig::GetLoadCallback();
        case kMapConfigEffectObject: return GDSMapEffectObjectConfig::GetLoadCallback();
        case kMapConfigEnvData: return GDSMapEnvDataConfig::GetLoadCallback();
        case kMapConfigRailCam: return GDSRailCamera::GetLoadCallback();
        case kMapConfigFuncPoint: return GDSMapFuncPointConfig::GetLoadCallback();
        case kMapConfigSoundObj: return GDSSoundObjConfig::GetLoadCallback();
        case kMapConfigSoundObjLayout:
        case kMapConfigEnvSoundRangeLayout:
            return GDSLayoutConfig::GetLoadCallback();
        case kMapConfigEnvSoundRange: return GDSEnvSoundRange::GetLoadCallback();
        case kMapConfigValid: return GDSMapValidConfig::GetLoadCallback();
        case kMapConfigMinimap: return GDSMapMinimap::GetLoadCallback();
        case kMapConfigColMeshFlag: return GDSColMeshFlagConfig::GetLoadCallback();
        default: return nullptr;
    }
}

namespace map_config_set_detail {

// The capacity must be at least 1, since capacity - 1 would wrap at 0. The text needs no
// terminator, which lets a piece from the middle of a path be copied: with capacity 16 and length
// 20, 15 bytes and a terminator are written.
void CopyCut(char* out, uint32_t capacity, const char* text, uint32_t length) {
    const uint32_t n = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace map_config_set_detail

MapConfigSet::~MapConfigSet() {
    // Runs before the member resources are destroyed, so a pending load is cancelled while its
    // target still exists.
    ReleaseMapConfigSet(*this);
}

MapConfigSet* CreateMapConfigSet() {
    return new MapConfigSet();
}

// Null for an unknown kind; the loops in this file stay below kMapConfigCount and use the result
// unchecked.
varo::CResData* MapConfigSet::Get(uint32_t kind) {
    switch (kind) {
        case kMapConfigPlacement: return &placement;
        case kMapConfigObstruction: return &obstruction;
        case kMapConfigPointlight: return &pointlight;
        case kMapConfigEffectObject: return &effectObject;
        case kMapConfigEnvData: return &envData;
        case kMapConfigRailCam: return &railCam;
        case kMapConfigFuncPoint: return &funcPoint;
        case kMapConfigSoundObj: return &soundObj;
        case kMapConfigSoundObjLayout: return &soundObjLayout;
        case kMapConfigEnvSoundRange: return &envSoundRange;
        case kMapConfigEnvSoundRangeLayout: return &envSoundRangeLayout;
        case kMapConfigValid: return &valid;
        case kMapConfigMinimap: return &minimap;
        case kMapConfigColMeshFlag: return &colMeshFlag;
        default: return nullptr;
    }
}

uint32_t GetMapConfigNameHash(uint32_t kind) {
    // The kind is the position in kNames, so the table's order must follow the kMapConfig values.
    // An unknown kind gives 0.
    return kind < kMapConfigCount ? map_config_set_detail::kNames[kind] : 0;
}

void SetMapBasePath(MapConfigSet& set, const char* path) {
    // A null path leaves the earlier base path, folder name and hash as they are.
    if (path == nullptr) return;
    const size_t length = std::strlen(path);
    if (length >= MapConfigSet::kPathCapacity) {
        varo::ReportBadData({"map base path", varo::kNoDataOffset, nullptr, 0}, "%zu characters do not fit 255", length);
    }
    map_config_set_detail::CopyCut(set.basePath, MapConfigSet::kPathCapacity, path, static_cast<uint32_t>(length));
    size_t begin = 0;
    size_t end = 0;
    // Searches the full path, not the stored copy, so cutting basePath does not change the folder
    // name found.
    FindLastPathComponent(path, length, &begin, &end);
    const uint32_t folderLength = static_cast<uint32_t>(end - begin);
    if (folderLength >= MapConfigSet::kFolderCapacity) {
        varo::ReportBadData({"map base path", varo::kNoDataOffset, nullptr, 0},
                            "folder name of %u characters kept cut to 15", folderLength);
    }
    map_config_set_detail::CopyCut(set.folderName, MapConfigSet::kFolderCapacity, path + begin, folderLength);
    // The hash names the whole folder, so a cut copy never makes two folders one.
    set.nameHash = varo::HashName(std::string_view(path + begin, folderLength));
}

bool BuildMapConfigPath(const MapConfigSet& set, uint32_t kind, char* out, uint32_t capacity) {
    using varo::operator""_h;
    if (out == nullptr || capacity == 0 || kind >= kMapConfigCount) return false;
    // Emptied before the lookup, so a kind without a path text leaves an empty string behind, not
    // old contents.
    out[0] = '\0';
    const char* text = varo::GetClassPropertyString(map_config_set_detail::kDataNamedPath, GetMapConfigNameHash(kind));
    if (text == nullptr) return false;
    varo::NamedTagEntry entries[2];
    uint32_t count = 0;
    // The collision mesh flag file is named by the map name given to LoadMapConfigSet; the other
    // kinds use the base path and the folder name taken from it.
    if (kind == kMapConfigColMeshFlag) {
        entries[count++] = {"MAP"_h, set.mapName};
    } else {
        entries[count++] = {"MAP_BASE_PATH"_h, set.basePath};
        entries[count++] = {"MAP"_h, set.folderName};
    }
    varo::NamedTagTable table{entries, count};
    if (!varo::ReplaceDelimitedText(out, capacity, text, varo::kNamedTagDesc, &table)) {
        varo::ReportBadData({"DataNamedPath", varo::kNoDataOffset, nullptr, GetMapConfigNameHash(kind)},
                            "the map path does not fit %u bytes", capacity);
        // The replacement may have written part of the path before running out of room, so the
        // partial result is wiped.
        out[0] = '\0';
        return false;
    }
    return true;
}

void LoadMapConfigSet(MapConfigSet& set, uint8_t allocatorId, const char* basePath, const char* mapName) {
    set.allocatorId = allocatorId;
    // Has to come before the loop, which builds its paths from these fields.
    SetMapBasePath(set, basePath);
    std::memset(set.mapName, 0, sizeof set.mapName);
    // Copies at most one byte less than the folder capacity into the zeroed buffer, which leaves a
    // terminator even for a name that is cut.
    if (mapName != nullptr) std::strncpy(set.mapName, mapName, MapConfigSet::kFolderCapacity - 1);
    for (uint32_t kind = 0; kind < kMapConfigCount; ++kind) {
        if (set.requested[kind] != 0) continue;  // loading starts once
        char path[MapConfigSet::kPathCapacity];
        // A kind without a usable path is passed over and stays unrequested; a later call tries it
        // again.
        if (!BuildMapConfigPath(set, kind, path, sizeof path)) continue;
        varo::CResData* resource = set.Get(kind);
        // Callback and name hash are set before the request, so they are in place when loading
        // begins; the release also uses the hash to remove a pending load.
        resource->SetLoadCallback(GetMapConfigLoadFn(kind));
        resource->SetNameHash(GetMapConfigNameHash(kind));
        // Marked only on success, so that the release gives back exactly the references that were
        // taken.
        if (varo::AcquireResource(allocatorId, resource, path)) set.requested[kind] = 1;
    }
}

bool IsMapConfigSetLoading(const MapConfigSet& set) {
    for (uint32_t kind = 0; kind < kMapConfigCount; ++kind) {
        const varo::CResData* resource = set.Get(kind);
        // A load marked done without being loaded counts as finished, so a cancelled one does not
        // hold up the caller. False therefore means that nothing is pending, not that the data is
        // there.
        if (set.requested[kind] != 0 && !resource->IsLoaded() && !resource->IsLoadDone()) return true;
    }
    return false;
}

void ReleaseMapConfigSet(MapConfigSet& set) {
    // Reverse table order: the last requested goes first.
    for (uint32_t kind = kMapConfigCount; kind-- > 0;) {
        // Skipping unrequested kinds makes a second release harmless, such as the destructor's
        // after an explicit call.
        if (set.requested[kind] == 0) continue;
        varo::CResData* resource = set.Get(kind);
        // A load still on its way would deliver into a set that may be gone: it ends here.
        if (!resource->IsLoadDone() && resource->GetLoadHandle() != 0) {
            // The file request is cancelled first, then the load manager's entry is removed if a
            // manager exists, and the resource is marked done before its reference is released.
            varo::CResLoadManager::GetFiles().Cancel(resource->GetLoadHandle());
            if (varo::CResLoadManager* loads = varo::CResLoadManager::GetCurrent())
                loads->Remove(resource->GetNameHash(), true);
            resource->SetLoadDone();
        }
        varo::ReleaseResourceReference(resource);
        // Cleared so that a later LoadMapConfigSet requests this kind again.
        set.requested[kind] = 0;
    }
    std::memset(set.folderName, 0, sizeof set.folderName);
    std::memset(set.basePath, 0, sizeof set.basePath);
    std::memset(set.mapName, 0, sizeof set.mapName);
    set.nameHash = 0;
}

}  // namespace vesk
