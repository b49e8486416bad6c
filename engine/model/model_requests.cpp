// The model resource requests, the pack split and the companion completions.
#include "engine/model/model_requests.h"

#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_object.h"
#include "engine/file/res_pack.h"
#include "engine/file/res_ref_anime.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/bisect.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/path_text.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/asset_header.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_model_kinds.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/res_texture.h"

namespace varo {
namespace model_requests_detail {

constexpr size_t kPathCapacity = 256;

// The common request: the resource of `key` (got or made); a new one, or one whose last load
// never started, is queued once. `queued` tells whether this call queued it.
template <class T>
T* Request(uint32_t key, const char* path, uint8_t area, FileCompleteCallback callback, TResList<T>* list,
           bool* queued = nullptr) {
    if (queued != nullptr) *queued = false;
    if (path == nullptr || path[0] == '\0') return nullptr;
    bool needsLoad = false;
    T* resource = FindOrCreateResource<T>(key, &needsLoad, list);
    if (resource == nullptr || !needsLoad) return resource;
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(key) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return resource;
    const uint32_t id = manager->Load(entry, path, callback, area, 0);
    if (queued != nullptr) *queued = id != 0;
    return resource;
}

// Queues a companion block straight with the file loader; the resource holds one reference until
// the completion has run.
bool QueueCompanion(CResBase* resource, const char* path, uint8_t area, FileCompleteCallback callback) {
    char companion[kPathCapacity];
    if (resource == nullptr || !MakeCompanionPath(path, companion)) return false;
    FILE_LOAD_DESC desc;
    desc.completeCallback = callback;
    desc.userData = resource;
    desc.allocatorId = area != 0 ? area : kResDefaultDataArea;
    resource->AddRef();
    if (CResLoadManager::GetFiles().Request(companion, desc) != 0) return true;
    resource->DecRef();
    return false;
}

// Gives refused bytes back to the area of the load they came with.
void FreeLoadData(void* data, uint8_t areaId) {
    if (data != nullptr && areaId != 0 && (areaId & kResNotOwnedBit) == 0) FreeToAllocator(data, areaId & kAreaIdMask);
}

// The completion of a skeleton, mesh or animation file: the common one's steps, except that an
// image refused for a version above its kind's limit has already gone back to its area through
// the set-up, so only the bytes of other refusals are freed here (each block freed once).
template <class T>
bool OnAssetLoaded(uint32_t requestId, void* data, uint32_t size, void* user) {
    auto* resource = static_cast<T*>(static_cast<CResBase*>(user));
    if (resource == nullptr) return true;
    const uint8_t area = CResLoadManager::GetFiles().GetAllocator(requestId);
    EndResourceLoadEntry(resource);
    if (data == nullptr) {
        // The file is absent or could not be read: said once, so that a model that shows
        // nothing of it says why.
        ReportBadData({"model asset", kNoDataOffset, nullptr, resource->GetNameHash()}, "its file could not be read");
        return true;
    }
    bool givenBack = false;
    if (!resource->Setup(area, data, size, &givenBack)) {
        if (!givenBack && (area & kResNotOwnedBit) == 0) FreeToAllocator(data, area & kAreaIdMask);
        resource->SetLoadDone();
    }
    return true;
}

// Copies `path` into `out` (256 bytes); false when it does not fit.
bool CopyPath(const char* path, char* out) {
    const size_t length = std::strlen(path);
    if (length >= kPathCapacity) return false;
    std::memcpy(out, path, length + 1);
    return true;
}

// An entry resource of a pack: got or made, and set up from the bytes in the pack when it is
// neither loaded nor loading (the pack owns the bytes: allocator id 0).
template <class T, class SetupFn>
T* SetUpEntry(uint32_t key, SetupFn setup) {
    T* resource = GetOrAddResource<T>(key);
    if (resource != nullptr && !resource->IsLoaded() && !resource->IsLoadPending() && setup(*resource)) {
        resource->SetLoadDone();
    }
    return resource;
}

bool TagIs(const uint8_t* asset, const char (&tag)[5]) {
    return std::memcmp(asset, tag, 4) == 0;
}

void SplitPack(CResPack* pack, uint8_t area) {
    const auto* base = reinterpret_cast<const uint8_t*>(pack->GetHeader());
    const uint8_t* end = base + pack->GetDataSize();
    CResSkeleton* skeleton = nullptr;
    CResTexture* texture = dynamic_cast<CResTexture*>(pack->GetDependency());
    // The name-hash table is in this machine's order (an entry's own copy may not be).
    const auto* hashes = reinterpret_cast<const uint8_t*>(pack->GetHashTable());
    for (uint32_t i = 0; hashes != nullptr && i < pack->GetEntryCount(); ++i) {
        const uint8_t* entry = pack->GetEntry(i);
        if (entry == nullptr || entry + 8 > end) continue;
        const uint32_t key = LoadU32(hashes + 4u * i);
        uint8_t* asset = const_cast<uint8_t*>(entry + 4);
        const auto size = static_cast<uint32_t>(end - asset);
        CResBase* made = nullptr;
        if (TagIs(asset, "Q7RA")) {
            made = SetUpEntry<CResRefAnime>(key, [&](CResRefAnime& r) { return r.Setup(0, asset, size); });
        } else if (TagIs(asset, "Q7CM") || TagIs(asset, "Q7MA") || TagIs(asset, "Q7MT") || TagIs(asset, "Q7TP") ||
                   TagIs(asset, "Q7VS")) {
            // The pack owns the image; the keys decoded for sampling live in the pack's area.
            made = SetUpEntry<CResAnime>(key, [&](CResAnime& r) {
                if (!r.Setup(0, asset, size)) return false;
                r.DecodeKeysToFloat(area & kAreaIdMask);
                return true;
            });
        } else if (TagIs(asset, "Q7SK")) {
            skeleton = SetUpEntry<CResSkeleton>(key, [&](CResSkeleton& r) { return r.Setup(0, asset, size); });
            made = skeleton;
        } else if (TagIs(asset, "Q7MD")) {
            CResMesh* mesh = GetOrAddResource<CResMesh>(key);
            if (mesh != nullptr && !mesh->IsLoaded() && !mesh->IsLoadPending()) {
                mesh->LinkSkeleton(skeleton, true);
                mesh->LinkTexturePack(texture, true);
                mesh->SetupHeader(0, area & kAreaIdMask, asset, size);  // loaded once its companion arrives
            }
            made = mesh;
        }
        if (made != nullptr) pack->BindEntry(i, made);
    }
}

}  // namespace model_requests_detail

using namespace model_requests_detail;

namespace model_requests_detail {

struct AnimeExtensionRow {
    uint32_t tag;  // the four characters, first character lowest
    uint32_t slot;
};

constexpr uint32_t AnimeExtensionTag(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Sorted by tag when the program is built, so every lookup (from any thread) only reads it.
struct AnimeExtensionTable {
    AnimeExtensionRow rows[5];
};
constexpr AnimeExtensionTable MakeAnimeExtensionTable() {
    AnimeExtensionTable t{{{AnimeExtensionTag("q7mt"), 0},
                           {AnimeExtensionTag("q7ma"), 1},
                           {AnimeExtensionTag("q7tp"), 2},
                           {AnimeExtensionTag("q7vs"), 3},
                           {AnimeExtensionTag("q7cm"), 4}}};
    for (uint32_t i = 0; i < 5; ++i) {
        for (uint32_t j = i + 1; j < 5; ++j) {
            if (t.rows[j].tag < t.rows[i].tag) {
                const AnimeExtensionRow held = t.rows[i];
                t.rows[i] = t.rows[j];
                t.rows[j] = held;
            }
        }
    }
    return t;
}
constexpr AnimeExtensionTable kAnimeExtensions = MakeAnimeExtensionTable();

}  // namespace model_requests_detail

uint32_t AnimeExtensionSlot(const char* extension) {
    using namespace model_requests_detail;
    if (extension == nullptr) return kNoAnimeExtensionSlot;
    for (uint32_t i = 0; i < 4; ++i) {
        if (extension[i] == '\0') return kNoAnimeExtensionSlot;
    }
    const int32_t at = Bisect(
        5, AnimeExtensionTag(extension), [](int32_t i) { return kAnimeExtensions.rows[i].tag; },
        [](uint32_t a, uint32_t b) { return a < b; }, BisectRounding::kDown);
    return at >= 0 ? kAnimeExtensions.rows[at].slot : kNoAnimeExtensionSlot;
}

uint32_t FileNameKey(const char* path) {
    return path != nullptr ? CalcNameHash(FindFileName(path)) : 0;
}

bool MakeCompanionPath(const char* path, char* out) {
    if (path == nullptr || out == nullptr || !CopyPath(path, out)) return false;
    char* extension = const_cast<char*>(FindFileExtension(out));
    if (extension == nullptr || extension[0] == '\0' || extension[1] == '\0') return false;
    if (static_cast<size_t>(extension - out) + 5 > kPathCapacity) return false;
    extension[2] = 'm';
    extension[3] = 'g';
    extension[4] = '\0';
    return true;
}

// ---- members ----

CResPack* RequestPackLoad(uint8_t area, const char* path, uint8_t companionArea, CResTexture* texture, bool) {
    bool queued = false;
    CResPack* pack = Request<CResPack>(FileNameKey(path), path, area, &OnPackLoaded, nullptr, &queued);
    if (pack == nullptr || !queued) return pack;
    if (texture != nullptr && pack->GetDependency() == nullptr) pack->SetDependency(texture);
    if (companionArea != 0) pack->SetCompanionArea(companionArea);
    if (pack->GetCompanionArea() != 0)
        QueueCompanion(pack, path, pack->GetCompanionArea(), &OnPackMeshCompanionLoaded);
    return pack;
}

CResPack* RequestPackAndSkeleton(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton** outSkeleton,
                                 bool withTexture) {
    CResTexture* texture = nullptr;
    if (withTexture && companionArea != 0) texture = RequestTextureForModel(area, path, true);
    CResPack* pack = RequestPackLoad(area, path, companionArea, texture, true);
    if (outSkeleton != nullptr) {
        *outSkeleton = nullptr;
        char name[kPathCapacity];
        if (path != nullptr && CopyPath(FindFileName(path), name)) {
            char* extension = const_cast<char*>(FindFileExtension(name));
            if (extension != nullptr && std::strlen(extension) >= 4) {
                extension[2] = 's';
                extension[4] = '\0';
            }
            *outSkeleton = GetOrAddResource<CResSkeleton>(CalcNameHash(name));
        }
    }
    return pack;
}

CResSkeleton* RequestSkeletonLoad(uint8_t area, const char* path) {
    bool queued = false;
    CResSkeleton* skeleton =
        Request<CResSkeleton>(FileNameKey(path), path, area, &OnAssetLoaded<CResSkeleton>, nullptr, &queued);
    // A model without its skeleton is never built: named, since it would only stay unseen.
    if (queued) ReportAbsentDataFileOnce(path, "the models built on the skeleton are not made");
    return skeleton;
}

CResMesh* RequestMeshLoad(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton* skeleton,
                          CResTexture* texture) {
    bool queued = false;
    CResMesh* mesh =
        Request<CResMesh>(FileNameKey(path), path, area, &OnAssetLoaded<CResMesh>, nullptr, &queued);
    if (mesh == nullptr) return nullptr;
    mesh->LinkSkeleton(skeleton, false);
    mesh->LinkTexturePack(texture, false);
    if (queued) QueueCompanion(mesh, path, companionArea, &OnMeshCompanionLoaded);
    return mesh;
}

CResMesh* RequestMeshLoadWithTexture(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton* skeleton,
                                     CResTexture* texture) {
    CResTexture* own = RequestTextureForModel(area, path, true);
    if (own == nullptr) {
        own = texture;
    } else if (texture != nullptr && own->GetNext() == nullptr) {
        own->SetNext(texture);
    }
    return RequestMeshLoad(area, companionArea, path, skeleton, own);
}

CResTexture* RequestTextureLoad(uint8_t, const char* path, bool) {
    return Request<CResTexture>(FileNameKey(path), path, 0, &ResLoadCallback<&SetupResourceKind<CResTexture>>,
                                nullptr);
}

CResTexture* RequestTextureForModel(uint8_t area, const char* path, bool changeExtension) {
    char texturePath[kPathCapacity];
    if (path == nullptr) return nullptr;
    if (std::strncmp(path, "common", 6) == 0) {
        if (std::strlen(path) - 5 >= kPathCapacity) return nullptr;
        texturePath[0] = '#';
        std::memcpy(texturePath + 1, path + 6, std::strlen(path + 6) + 1);
    } else if (!CopyPath(path, texturePath)) {
        return nullptr;
    }
    if (changeExtension) {
        char* extension = const_cast<char*>(FindFileExtension(texturePath));
        if (extension != nullptr) {
            if (static_cast<size_t>(extension - texturePath) + 5 > kPathCapacity) return nullptr;
            std::memcpy(extension, "q7tx", 5);
        }
    }
    return RequestTextureLoad(area, texturePath, true);
}

CResAnime* RequestAnimeLoad(uint8_t area, const char* name, bool, TResList<CResAnime>* list) {
    if (list == nullptr && GetAnimationContext() != nullptr) list = GetAnimationContext()->m_pAnimes;
    const uint32_t key = name != nullptr ? CalcNameHash(name) : 0;
    return Request<CResAnime>(key, name, area, &OnAssetLoaded<CResAnime>, list);
}

CResObject* RequestObjectLoad(uint8_t, const char* path, bool) {
    const uint32_t key = path != nullptr ? CalcNameHash(path) : 0;
    return Request<CResObject>(key, path, 0, &ResLoadCallback<&CResObject::SetupFromFile>, nullptr);
}

CResLipSync* RequestLipSyncLoad(uint8_t, const char* path) {
    const uint32_t key = path != nullptr ? CalcNameHash(path) : 0;
    return Request<CResLipSync>(key, path, kLipSyncDataArea, &ResLoadCallback<&SetupResourceKind<CResLipSync>>,
                                nullptr);
}

CResMotEvent* RequestMotionEventLoad(uint8_t, const char* path, bool) {
    return Request<CResMotEvent>(FileNameKey(path), path, 0, &ResLoadCallback<&SetupResourceKind<CResMotEvent>>,
                                 nullptr);
}

CResDynamicAnime* RequestDynamicAnimeLoad(uint8_t area, const char* path) {
    const uint32_t key = path != nullptr ? CalcNameHash(path) : 0;
    return Request<CResDynamicAnime>(key, path, area, &ResLoadCallback<&SetupResourceKind<CResDynamicAnime>>,
                                     nullptr);
}

CResShMesh* RequestShMeshLoad(uint8_t area, const char* path) {
    return Request<CResShMesh>(FileNameKey(path), path, area, &ResLoadCallback<&SetupResourceKind<CResShMesh>>,
                               nullptr);
}

// ---- completions ----

bool OnPackLoaded(uint32_t requestId, void* data, uint32_t size, void* user) {
    auto* pack = static_cast<CResPack*>(static_cast<CResBase*>(user));
    if (pack == nullptr) return true;
    const uint8_t area = CResLoadManager::GetFiles().GetAllocator(requestId);
    EndResourceLoadEntry(pack);
    if (data == nullptr) {
        ReportBadData({"model pack", kNoDataOffset, nullptr, pack->GetNameHash()}, "its file could not be read");
        return true;
    }
    if (!pack->Setup(area, data, size)) {
        FreeLoadData(data, area);
        pack->SetLoadDone();
        return true;
    }
    SplitPack(pack, area);
    return true;
}

namespace model_requests_detail {
// The companion step shared by single meshes and packs: held back while the owner's header is
// still coming, handed to the mesh when it has none yet, otherwise given back.
bool DeliverCompanion(CResBase* owner, CResMesh* mesh, uint32_t requestId, void* data, uint32_t size) {
    const uint8_t area = CResLoadManager::GetFiles().GetAllocator(requestId);
    if (data != nullptr && !owner->IsLoaded() && owner->IsLoadPending()) return false;
    if (data != nullptr) {
        if (mesh != nullptr && !mesh->HasGpuData() && mesh->SetupGpuData(area, data, size)) {
            mesh->SetLoadDone();
        } else {
            if (mesh != nullptr && !mesh->HasGpuData()) {
                ReportBadData({"mesh vertex data", 0}, "%u bytes that do not hold the primitives its mesh header gives",
                              size);
                mesh->MarkGpuDataFailed();
            }
            FreeLoadData(data, area);
        }
    } else if (mesh != nullptr && !mesh->HasGpuData()) {
        mesh->MarkGpuDataFailed();  // the block could not be read
    }
    owner->DecRef();
    return true;
}
}  // namespace model_requests_detail

bool OnMeshCompanionLoaded(uint32_t requestId, void* data, uint32_t size, void* user) {
    auto* mesh = static_cast<CResMesh*>(static_cast<CResBase*>(user));
    if (mesh == nullptr) return true;
    // A block that cannot be read fails the mesh's vertex data, whether or not its header is in.
    if (data == nullptr && !mesh->HasGpuData()) mesh->MarkGpuDataFailed();
    return DeliverCompanion(mesh, mesh->IsLoaded() ? mesh : nullptr, requestId, data, size);
}

bool OnPackMeshCompanionLoaded(uint32_t requestId, void* data, uint32_t size, void* user) {
    auto* pack = static_cast<CResPack*>(static_cast<CResBase*>(user));
    if (pack == nullptr) return true;
    CResMesh* mesh = nullptr;
    CResBase** entries = pack->GetEntryPointers();
    const uint8_t* end = reinterpret_cast<const uint8_t*>(pack->GetHeader()) + pack->GetDataSize();
    for (uint32_t i = 0; entries != nullptr && i < pack->GetEntryCount() && mesh == nullptr; ++i) {
        const uint8_t* entry = pack->GetEntry(i);
        if (entry != nullptr && entry + 8 <= end && TagIs(entry + 4, "Q7MD")) mesh = dynamic_cast<CResMesh*>(entries[i]);
    }
    return DeliverCompanion(pack, mesh, requestId, data, size);
}

}  // namespace varo
