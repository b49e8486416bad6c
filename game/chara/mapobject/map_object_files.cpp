// The character builder's files: the extra-file slots (kinds by extension, tags, releases), the
// part-model slots, the motion and effect event files a character loads, and the cloth and
// physics files beside the model (see map_object_build.h).
#include <cstdio>
#include <cstring>

#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/dynamic_anime_component.h"
#include "engine/object/object.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/physbody/rigid_body_component.h"
#include "game/chara/look/chara_effect_load.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_build_internal.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/access/chara_appearance.h"
#include "game/world/party/chara_slots.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/model/model_controller.h"

namespace vesk {
using varo::operator""_h;

namespace map_object_files_detail {

struct FileKindEntry {
    uint32_t tag;  // the extension's first four characters as a 32-bit value, first character lowest
    uint32_t kind;
};

// The array reference takes exactly four characters and the terminator, so a literal of another
// length does not compile. Each character goes through uint8_t first so that one above 0x7F cannot
// sign-extend over the higher bytes. "mevb" gives 0x6276656D.
constexpr uint32_t ExtensionTag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Sorted by tag once, at compile time, so a lookup bisects.
constexpr auto MakeFileKinds() {
    // The array sits in a struct because a function cannot return a plain array by value.
    struct Table {
        FileKindEntry entries[6];
    } table{{{ExtensionTag("q7mt"), kMapObjectFileMaterial},
             {ExtensionTag("q7ma"), kMapObjectFileMaterialAnime},
             {ExtensionTag("q7tp"), kMapObjectFileTexturePack},
             {ExtensionTag("q7vs"), kMapObjectFileVertexShader},
             {ExtensionTag("mevb"), kMapObjectFileMotionEvent},
             {ExtensionTag("q7pk"), kMapObjectFilePack}}};
    // A plain exchange sort that can run in a constant expression. The count 6 also stands in the
    // array size above and in the bounds of GetMapObjectFileKind; a new kind has to change them
    // all together.
    for (uint32_t i = 0; i < 6; ++i) {
        for (uint32_t j = i + 1; j < 6; ++j) {
            if (table.entries[j].tag < table.entries[i].tag) {
                const FileKindEntry held = table.entries[i];
                table.entries[i] = table.entries[j];
                table.entries[j] = held;
            }
        }
    }
    return table;
}
constexpr auto kFileKinds = MakeFileKinds();

// The base name: the text after the last '/' or '\' (searched from the second-last character).
const char* BaseNameOf(const char* path) {
    const size_t length = std::strlen(path);
    // An empty path would make length - 1 wrap around, and a single character has no name after a
    // separator.
    if (length < 2) return path;
    // The decrement in the condition makes the first tested index length - 2, so a closing
    // separator is not taken as the split: "a/b/" gives "b/", not an empty name.
    for (size_t i = length - 1; i-- > 0;) {
        if (path[i] == '/' || path[i] == '\\') return path + i + 1;
    }
    return path;
}

void CopyPath(char (&out)[128], const char* path) {
    // A path longer than 127 characters is cut here. The name hashes are taken from the caller's
    // full path, so they do not change with the cut.
    std::snprintf(out, sizeof out, "%s", path);
}

bool IsSlotLoadingOrLoaded(uint32_t state) {
    return state >= 2 && state <= 4;
}

// The model controller request that lets go of an extra slot's file (kind 7) and the slot freed.
void ReleaseExtraSlot(MapObject& object, MAP_OBJECT_RES_SLOT& slot) {
    // The request reads the slot's kind and hash, so it has to come before the slot is emptied.
    // Without a controller or a model only the slot is freed.
    if (CModelController* models = GetModelController(); models != nullptr && object.HasModel())
        models->RemoveAnime(object.model, static_cast<int32_t>(slot.kind), slot.nameHash);
    // The index comes from the slot's address, so the slot must be an element of this object's own
    // records and not a copy.
    object.EmptyResourceSlot(static_cast<uint32_t>(&slot - object.resources.records));
}

// A motion file by one of the character's name builders, with its tag.
template <class Build>
bool AddCharaFile(MapObject& object, uint32_t tag, Build build) {
    char path[kCharaPathCapacity];
    // The result tells only whether a file name could be built. What AddMapObjectResource answers
    // is not passed on, so a full table does not make this false.
    if (!build(path, static_cast<uint32_t>(sizeof path))) return false;
    AddMapObjectResource(object, MAP_OBJECT_RESOURCE{0, tag, path});
    return true;
}

// The model's file name stem: the model file without its folders and extension.
bool ModelStem(const MapObject& object, char* out, uint32_t capacity) {
    char path[MapObject::kModelFileSize];
    if (!BuildMapObjectModelFileName(object, path, sizeof path, nullptr)) return false;
    const char* name = BaseNameOf(path);
    uint32_t n = 0;
    // The stem ends at the first '.', whereas ReplaceModelExtension cuts at the last: "x/abc.d.e"
    // gives "abc" here. The n + 1 bound keeps room for the terminator, and a longer stem is cut to
    // fit.
    while (name[n] != '\0' && name[n] != '.' && n + 1 < capacity) {
        out[n] = name[n];
        ++n;
    }
    out[n] = '\0';
    // A name that begins with '.' leaves an empty stem, which counts as a failure.
    return n != 0;
}

// The model file with its extension (from the last '.') replaced; false without an extension.
bool ReplaceModelExtension(const MapObject& object, char* out, uint32_t capacity, const char* extension) {
    char path[MapObject::kModelFileSize];
    if (!BuildMapObjectModelFileName(object, path, sizeof path, nullptr)) return false;
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || dot == path) return false;
    // snprintf returns the length it wanted to write, so a result at or above the capacity means
    // the name was cut, and the check below refuses it.
    const int written = std::snprintf(out, capacity, "%.*s%s", static_cast<int>(dot - path), path, extension);
    return written > 0 && static_cast<uint32_t>(written) < capacity;
}

}  // namespace map_object_files_detail

using namespace map_object_files_detail;

uint32_t GetMapObjectFileKind(const char* path) {
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    // An extension shorter than four characters has no tag. A longer one is judged by its first
    // four alone, and case matters because the bytes are compared as they are.
    if (dot == nullptr || std::strlen(dot + 1) < 4) return kMapObjectFileNone;
    const char text[5] = {dot[1], dot[2], dot[3], dot[4], '\0'};
    const uint32_t tag = ExtensionTag(text);
    uint32_t low = 0;
    uint32_t high = 6;
    // The search ends with low at the first entry whose tag is not smaller than the wanted one.
    // When all tags are smaller low is 6, so the range test must come before the entry is read.
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (kFileKinds.entries[middle].tag < tag) low = middle + 1;
        else high = middle;
    }
    return low < 6 && kFileKinds.entries[low].tag == tag ? kFileKinds.entries[low].kind : kMapObjectFileNone;
}

bool AddMapObjectResource(MapObject& object, const MAP_OBJECT_RESOURCE& resource) {
    if (resource.path == nullptr) return false;
    // The hash covers the base name without its folders. Two files of the same name in different
    // folders, asked for with the same tag, therefore count as one resource, and the second
    // request returns true without taking a slot.
    const uint32_t nameHash = varo::CalcNameHash(BaseNameOf(resource.path));
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (slot.word != 0 && slot.word == resource.tag && slot.nameHash == nameHash) return true;
    }
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) {
        MAP_OBJECT_RES_SLOT& slot = object.resources.records[i];
        // A nonzero word marks a slot as taken, so a resource needs a nonzero tag; with tag 0 its
        // slot would still read as free and the next request would overwrite it.
        if (slot.word != 0) continue;
        const uint32_t kind = GetMapObjectFileKind(resource.path);
        if (kind >= kMapObjectFileNone) return false;  // a kind the model cannot take: the slot stays free
        object.EmptyResourceSlot(i);
        slot.word = resource.tag;
        // The name hash stands in for a missing path id, which lets ReleaseMapObjectExtra find
        // files that were added with id 0, as the character files here are.
        slot.pathId = resource.pathId != 0 ? resource.pathId : nameHash;
        slot.nameHash = nameHash;
        slot.word64 = nameHash;
        CopyPath(slot.name, resource.path);
        slot.kind = kind;
        object.SetResourceLoadState(i, kCharaSlotRequested);
        // The count is one past the highest slot filled, not the number of files: filling slot 3
        // of an empty table makes it 4.
        if (object.resources.count < i + 1) object.resources.count = i + 1;
        return true;
    }
    return false;
}

bool AddMapObjectResourceByHandle(CMapObjectManager& manager, uint32_t handle, const MAP_OBJECT_RESOURCE& resource) {
    MapObject* object = manager.FindMapObjectByHandle(handle);
    // Here the path id is required; the fallback to the name hash in AddMapObjectResource is not
    // open to this caller.
    if (object == nullptr || resource.pathId == 0) return false;
    return AddMapObjectResource(*object, resource);
}

bool ReleaseMapObjectExtra(MapObject& object, uint32_t pathId) {
    for (MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        // The search goes on after a match because slots with different tags can share a path id.
        // The result is true even when nothing matched.
        if (slot.word != 0 && slot.pathId == pathId) ReleaseExtraSlot(object, slot);
    }
    return true;
}

bool ReleaseMapObjectExtras(MapObject& object, uint32_t tagMask) {
    for (MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        // One shared bit is enough, so a mask can name several tags at once: mask 0x6 releases
        // slots tagged 0x2 and slots tagged 0x4. A free slot has word 0 and matches no mask.
        if ((slot.word & tagMask) != 0) ReleaseExtraSlot(object, slot);
    }
    return true;
}

// Returns 0 for a refused call, 1 when the file was newly requested and 2 when the slot already
// loads or holds it. LoadMapObjectParts depends on the difference between 1 and 2.
int32_t SetMapObjectPart(MapObject& object, int32_t slot, const char* path) {
    if (path == nullptr || path[0] == '\0' || slot < 0 || static_cast<uint32_t>(slot) >= MapObject::kPartSlots) return 0;
    MAP_OBJECT_PART_SLOT& part = object.parts.records[slot];
    const uint32_t nameHash = varo::CalcNameHash(BaseNameOf(path));
    if (part.partId >= 0 && part.nameHash == nameHash && IsSlotLoadingOrLoaded(part.LoadState())) return 2;
    // The file loading or loaded before goes first.
    if (IsSlotLoadingOrLoaded(part.LoadState()) && object.HasModel()) {
        // The model knows the old mesh by the old hash, so the release has to come before the slot
        // is emptied and given the new hash.
        if (CModelController* models = GetModelController()) models->ReleaseMesh(object.model, part.nameHash);
    }
    // Emptying the slot must not lose the part number, so it is carried over. LoadMapObjectParts
    // replaces it with the wanted part once the call has succeeded.
    const uint32_t loaded = part.loadedPart;
    object.EmptyPartSlot(static_cast<uint32_t>(slot));
    part.partId = slot;
    part.nameHash = nameHash;
    part.word64 = nameHash;
    part.loadedPart = loaded;
    CopyPath(part.name, path);
    object.SetPartLoadState(static_cast<uint32_t>(slot), kCharaSlotRequested);
    if (object.parts.count < static_cast<uint32_t>(slot) + 1) object.parts.count = static_cast<uint32_t>(slot) + 1;
    return 1;
}

bool LoadMapObjectParts(MapObject& object, CModelController& models) {
    if (object.charaId == 0 || models.GetModelObject(object.model) == nullptr) return false;
    for (uint32_t i = 0; i < MapObject::kPartSlots; ++i) {
        const uint32_t wanted = object.wantedParts[i];
        MAP_OBJECT_PART_SLOT& part = object.parts.records[i];
        // Part 0 means that nothing is wanted: whatever the slot holds stays there and is not
        // released.
        if (wanted == 0 || wanted == part.loadedPart) continue;
        char path[kCharaPathCapacity];
        // A name that cannot be built leaves loadedPart as it was, so the next call tries this
        // slot again while the others go on.
        if (!BuildPartsFileName(path, sizeof path, wanted, wanted, static_cast<uint8_t>(i))) continue;
        // The slot holds (or now loads) the wanted part; the same file already there is kept and
        // takes the part's colours at once (a loading one takes them when it is in).
        const int32_t set = SetMapObjectPart(object, static_cast<int32_t>(i), path);
        if (set != 0) part.loadedPart = wanted;
        if (set == 2) ApplyMapObjectPartParams(object);
    }
    return true;
}

bool LoadMapObjectEffectFiles(MapObject& object, CModelController& models) {
    // A false further down leaves the files added so far in their slots. Calling again does not
    // double them, since AddMapObjectResource recognises the same tag and name.
    if (object.charaId == 0 || models.GetModelObject(object.model) == nullptr) return false;
    const uint32_t chara = object.charaId;
    const uint32_t variant = GetMapObjectVariant(object);
    if ((object.loadFlags & 0x1) != 0) {
        // The character's motions ("010"): the first is required.
        if (!AddCharaFile(object, kMapObjectTagMotion, [&](char* out, uint32_t capacity) {
                return BuildCharaPartMotionFileName(out, capacity, chara, variant, 0);
            }))
            return false;
        // The sub motion is optional: its result is dropped, and a character without one goes on
        // loading.
        AddCharaFile(object, kMapObjectTagMotion, [&](char* out, uint32_t capacity) {
            return BuildCharaSubMotionFileName(out, capacity, chara, variant, 0);
        });
        // Flag 0x8 adds event files only to a motion set that is itself asked for. Flags 0x9 load
        // the motions and their events, while 0x8 alone loads neither.
        if ((object.loadFlags & 0x8) != 0) {
            if (!AddCharaFile(object, kMapObjectTagMotionEvent, [&](char* out, uint32_t capacity) {
                    return BuildCharaPartMotionEventFileName(out, capacity, chara, variant);
                }))
                return false;
            AddCharaFile(object, kMapObjectTagMotionEvent, [&](char* out, uint32_t capacity) {
                return BuildCharaSubMotionEventFileName(out, capacity, chara, variant);
            });
        }
    }
    if (object.noEffectFiles == 0) {
        // The effect event files are optional (a model without effects on its motions has
        // none): only one that is there is asked for, so that no build asks for a file that
        // cannot load.
        char stem[64];
        // One buffer serves both effect paths, since AddMapObjectResource copies the text into its
        // slot before returning.
        char path[kCharaPathCapacity];
        if (ModelStem(object, stem, sizeof stem) && MakeCharaEffectEventPath(path, sizeof path, stem) &&
            varo::FileExists(path))
            AddMapObjectResource(object, MAP_OBJECT_RESOURCE{0, kMapObjectTagEffectEvent, path});
        // The second file goes by the resolved model's effect name. If that gives the same file as
        // the stem did, the add finds the slot already taken by it and changes nothing.
        if (MakeCharaEffectEventPath(path, sizeof path, GetCharaEffectDefName(object.resolvedModelId)) &&
            varo::FileExists(path))
            AddMapObjectResource(object, MAP_OBJECT_RESOURCE{0, kMapObjectTagEffectEvent, path});
    }
    if ((object.loadFlags & 0x2) != 0) {
        if (!AddCharaFile(object, kMapObjectTagMotion500, [&](char* out, uint32_t capacity) {
                return BuildCharaMotionFileName(out, capacity, chara, variant);
            }))
            return false;
        // Unlike the sub motion's events above, this event file is required once both flags are
        // set.
        if ((object.loadFlags & 0x8) != 0 &&
            !AddCharaFile(object, kMapObjectTagMotion500Event, [&](char* out, uint32_t capacity) {
                return BuildCharaMotionEffFileName(out, capacity, chara, variant);
            }))
            return false;
    }
    return true;
}

void SetupMapObjectCloth(const MapObject& object, varo::CObject* engineObject) {
    // The engine object must not be null, as it is used without a test. An object without a cloth
    // component is left alone.
    auto* cloth = dynamic_cast<varo::CPhysicsClothComponent*>(engineObject->FindProperty("CPhysicsClothComponent"_h, false));
    char path[MapObject::kModelFileSize];
    if (cloth == nullptr || !ReplaceModelExtension(object, path, sizeof path, ".apc")) return;
    // A "common" file is named from the data root.
    char named[MapObject::kModelFileSize];
    const char* file = path;
    // The first six characters and their separator are dropped: "common/x.apc" becomes "#/x.apc".
    // The length test comes before path[6] is read and makes sure that a name remains after the
    // separator. The result is five characters shorter than the path, so it fits the buffer.
    if (std::strstr(path, "common") != nullptr && std::strlen(path) > 7 && (path[6] == '/' || path[6] == '\\')) {
        std::snprintf(named, sizeof named, "#/%s", path + 7);
        file = named;
    }
    cloth->SetClothResource(file);
}

void SetupMapObjectPhysicsFiles(const MapObject& object, varo::CObject* engineObject) {
    char path[MapObject::kModelFileSize];
    auto* sway = dynamic_cast<varo::CDynamicAnimeComponent*>(engineObject->FindProperty("CDynamicAnimeComponent"_h, false));
    // The file is loaded only while the component has no instances, so a repeated setup does not
    // load it a second time.
    if (sway != nullptr && sway->GetInstanceCount() == 0 && ReplaceModelExtension(object, path, sizeof path, ".clobin"))
        sway->LoadFile(path);
    if (varo::CPhysicsRigidbodyComponent* body = varo::FindRigidbodyComponent(engineObject)) {
        // The collection has no such test: each call with a rigid body component and a usable
        // model name asks for it again.
        if (ReplaceModelExtension(object, path, sizeof path, ".pxc.bin")) body->LoadCollection(path);
    }
}

}  // namespace vesk
