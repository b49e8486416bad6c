// Requests of the model resources by file path: each finds the resource by the CRC-32 of its file
// name (or of the whole path) in its class's list or makes it there, and queues its file with
// the resource load manager once, with the completion that builds the resource from the bytes.
// Packs are split into their entry resources on arrival; meshes and packs also queue their
// companion block ("x.q7mg"). Names made from a path are built in local 256-byte buffers; the
// caller's path is never written. Main thread only. The `keep` flags are the load option the
// load manager gives no meaning to; they are accepted and not acted upon.
#pragma once

#include <cstdint>

namespace varo {

class CResAnime;
class CResDynamicAnime;
class CResLipSync;
class CResMesh;
class CResMotEvent;
class CResObject;
class CResPack;
class CResShMesh;
class CResSkeleton;
class CResTexture;
template <class T>
class TResList;

// The animation slot of an animation file's extension (the characters after its last dot): its
// first four characters "q7mt" 0, "q7ma" 1, "q7tp" 2, "q7vs" 3, "q7cm" 4; any other extension,
// fewer than four characters, or null 5.
inline constexpr uint32_t kNoAnimeExtensionSlot = 5;
uint32_t AnimeExtensionSlot(const char* extension);

// The key of a path: the name hash of its file name part.
uint32_t FileNameKey(const char* path);
// The companion file name of a path (extension letters 3 and 4 made "mg", cut there) into `out`
// (256 bytes); false when the path has no extension of at least two letters or is too long.
bool MakeCompanionPath(const char* path, char* out);

CResPack* RequestPackLoad(uint8_t area, const char* path, uint8_t companionArea, CResTexture* texture, bool keep);
// The pack (with its texture when asked and a companion area is given) and the skeleton named
// like it ("x.q7pk" gives "x.q7sk"), got or made but not loaded here.
CResPack* RequestPackAndSkeleton(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton** outSkeleton,
                                 bool withTexture);
CResSkeleton* RequestSkeletonLoad(uint8_t area, const char* path);
// Links the skeleton and the texture pack (also for a mesh that exists already) and, for a new
// mesh, queues the file and its companion.
CResMesh* RequestMeshLoad(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton* skeleton,
                          CResTexture* texture);
CResMesh* RequestMeshLoadWithTexture(uint8_t area, uint8_t companionArea, const char* path, CResSkeleton* skeleton,
                                     CResTexture* texture);
CResTexture* RequestTextureLoad(uint8_t area, const char* path, bool keep);
// A path beginning "common" is read from "#"; with `changeExtension` the extension is "q7tx".
CResTexture* RequestTextureForModel(uint8_t area, const char* path, bool changeExtension);
// Keyed by the whole name, in `list` or the animation context's list; an existing animation that
// is neither loaded, loading nor done is queued again.
CResAnime* RequestAnimeLoad(uint8_t area, const char* name, bool keep, TResList<CResAnime>* list = nullptr);
CResObject* RequestObjectLoad(uint8_t area, const char* path, bool keep);
CResLipSync* RequestLipSyncLoad(uint8_t area, const char* path);
CResMotEvent* RequestMotionEventLoad(uint8_t area, const char* path, bool keep);
// A dynamic animation (cloth setting) file, keyed by the name hash of the whole path; its bytes
// are its data.
CResDynamicAnime* RequestDynamicAnimeLoad(uint8_t area, const char* path);
// A map's light probes, keyed by the name hash of the file name.
CResShMesh* RequestShMeshLoad(uint8_t area, const char* path);

// Completions (load manager callbacks; user data: the resource).
bool OnPackLoaded(uint32_t requestId, void* data, uint32_t size, void* user);
bool OnPackMeshCompanionLoaded(uint32_t requestId, void* data, uint32_t size, void* user);
bool OnMeshCompanionLoaded(uint32_t requestId, void* data, uint32_t size, void* user);

// The memory area lip-sync files load into.
inline constexpr uint8_t kLipSyncDataArea = 15;

}  // namespace varo
