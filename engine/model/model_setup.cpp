// The model set-up handler, its set-up callback form and model objects made from object files.
#include "engine/model/model_setup.h"

#include <cstring>

#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/file/res_pack.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_object_pool.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"
#include "engine/object/setup_callbacks.h"
#include "engine/render/res_texture.h"

namespace varo {
namespace model_setup_detail {

// Builds a model object from the entries of an object file. SetupModelFromEntries takes the first
// entry as the model path, requests that pack or skeleton, walks the remaining entries to request
// textures, animations and motion events, then creates the model and gives it its meshes; the
// model component polls until the files are in. ModelObjectSetupCallback carries the same work
// into the generic object set-up callback once InstallModelSetupHandler has run. The pointer here
// is shared by every set-up: while it is null, animation files are still requested but handed to
// nobody.
IModelAnimationSetup* g_animationSetup = nullptr;

constexpr uint32_t kSkeletonAnime = "SkeletonAnime"_h;
constexpr uint32_t kMesh = "Mesh"_h;
constexpr uint32_t kMeshNum = "MeshNum"_h;
constexpr uint32_t kTexture = "Texture"_h;
constexpr uint32_t kAnime = "Anime"_h;
constexpr uint32_t kMotEvent = "MotEvent"_h;
constexpr uint32_t kLodNum = "LodNum"_h;
constexpr uint32_t kLocalPos = "localPos"_h;
constexpr uint32_t kLocalRot = "localRot"_h;
constexpr uint32_t kBoundingBox = "BoundingBox"_h;

// The text of an entry: its own, or that of the first element of a list.
const char* EntryText(const ParamValue& value) {
    if (value.m_type == kParamText) return value.GetText();
    // Count and pointer are both tested before element 0 is read, so an empty list gives null, as
    // a plain number does.
    if (value.m_type == kParamArray && value.m_count >= 1 && value.GetValues() != nullptr) {
        return value.GetValues()[0].GetText();
    }
    return nullptr;
}

// The extension: the text after the last '.', or null (path shorter than two characters or
// ending with '.').
const char* Extension(const char* path) {
    if (path == nullptr || std::strlen(path) < 2) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || dot[1] == '\0') return nullptr;
    return dot + 1;
}

bool HasDirectory(const char* name) {
    return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr;
}

// The model's directory and names put behind it, cut to the buffer.
class PathBuffer {
public:
    // Keeps everything up to and including the last separator: "chr/a/b.q7sk" gives "chr/a/" with
    // length 6. A path without a separator gives an empty directory, and names then stay as they
    // are.
    explicit PathBuffer(const char* modelPath) {
        size_t dir = 0;
        for (size_t i = 0; modelPath[i] != '\0'; ++i) {
            if (modelPath[i] == '/' || modelPath[i] == '\\') dir = i + 1;
        }
        if (dir >= kModelSetupPathBytes) dir = kModelSetupPathBytes - 1;
        std::memcpy(m_text, modelPath, dir);
        m_text[dir] = '\0';
        m_dirLength = dir;
    }
    // `name` behind the directory (cut to the room left).
    const char* Behind(const char* name) {
        // m_dirLength is at most kModelSetupPathBytes - 1, so this cannot wrap below zero; a
        // directory that fills the buffer leaves room 0 and the name is dropped.
        const size_t room = kModelSetupPathBytes - 1 - m_dirLength;
        size_t n = std::strlen(name);
        if (n > room) n = room;
        std::memcpy(m_text + m_dirLength, name, n);
        m_text[m_dirLength + n] = '\0';
        // Points into this object, and the next call writes over it: be done with one name before
        // asking for another.
        return m_text;
    }
    // A relative name (starting with '.' or without a directory part) behind the directory.
    const char* Resolve(const char* name) {
        // Dots are not folded: "../b.q7mt" behind "chr/a/" becomes "chr/a/../b.q7mt". A name with
        // a directory comes back as the caller's own pointer, not through the buffer.
        return name[0] == '.' || !HasDirectory(name) ? Behind(name) : name;
    }

private:
    char m_text[kModelSetupPathBytes] = {};
    size_t m_dirLength = 0;
};

// Mesh names are put behind the directory when they start with '.', are shorter than three
// characters, or have no separator between their first and last character.
bool MeshNameIsRelative(const char* name) {
    const size_t n = std::strlen(name);
    if (name[0] == '.' || n < 3) return true;
    // The first and last characters are left out of the search, so "/body.q7md" still counts as
    // relative while "chr/body.q7md" is taken as it stands. Resolve differs: there a leading
    // separator already counts as a directory.
    for (size_t i = 1; i + 1 < n; ++i) {
        if (name[i] == '/' || name[i] == '\\') return false;
    }
    return true;
}

bool IsPackExtension(const char* extension) {
    // Only four characters are compared, so "q7pkm" is a pack too; its fifth letter is looked at
    // in SetupModelFromEntries.
    return extension != nullptr && std::strncmp(extension, "q7pk", 4) == 0;
}

// A box value: integers and floats as floats, anything else 0.
float BoxValue(const ParamValue& value, uint32_t index) {
    // Two layouts are read: in a list `index` picks the element and that element's first number is
    // used; otherwise the entry itself holds the numbers and `index` goes to GetFloat. Only the
    // list case checks the index here, so the caller must have checked m_count.
    uint32_t type = value.m_type;
    if (type == kParamArray) {
        const ParamValue* elements = value.GetValues();
        if (elements == nullptr || index >= value.m_count) return 0.0f;
        type = elements[index].m_type;
        if (type != kParamInt && type != kParamUInt && type != kParamFloat) return 0.0f;
        return elements[index].GetFloat(0);
    }
    if (type != kParamInt && type != kParamUInt && type != kParamFloat) return 0.0f;
    return value.GetFloat(index);
}

// Reuses a component the object already has, so setting up the same object again does not add a
// second one.
gmdCObjModelComponent* FindOrAddModelComponent(CObject* object) {
    if (gmdCObjModelComponent* existing = FindModelComponent(object)) return existing;
    return AddModelComponent(object, 0);
}

}  // namespace model_setup_detail

// Stores the pointer without taking ownership and returns the one it replaces, so a caller can put
// that back later. Null switches the hand-over off.
IModelAnimationSetup* SetModelAnimationSetup(IModelAnimationSetup* setup) {
    IModelAnimationSetup* previous = model_setup_detail::g_animationSetup;
    model_setup_detail::g_animationSetup = setup;
    return previous;
}

// True means the set-up has been started, not that the files have arrived. The early tests fail
// before anything is requested; a false from a later step undoes nothing, so files already queued
// and a component already added remain.
bool SetupModelFromEntries(CObject* object, const ResObjectPropertyList* list) {
    using namespace model_setup_detail;
    if (object == nullptr || list == nullptr || list->records == nullptr || list->count == 0) return false;
    gmdCObjModel* model = GetObjectModel(object);
    if (model == nullptr) return false;  // only model objects take a model
    const ResObjectProperty* entries = list->records;
    const uint32_t count = list->count;

    // 1. The model path; a first "SkeletonAnime" entry is also read as an animation entry.
    const char* modelPath = EntryText(entries[0].value);
    if (modelPath == nullptr || modelPath[0] == '\0') return false;
    // With "SkeletonAnime" = "chr/a.q7pk" the loop starts at 0 and asks for the same key again,
    // which finds the pack requested below and passes it to AddPack.
    const uint32_t firstEntry = entries[0].nameHash == kSkeletonAnime ? 0u : 1u;

    // loadArea goes to every request, though texture and motion event requests ignore it and queue
    // with 0. secondArea goes to the companion blocks and to Create.
    const uint8_t loadArea = object->m_resObjectAllocId[0];
    const uint8_t secondArea = object->m_resObjectAllocId[1];

    // 2. Pack with its skeleton, or a skeleton.
    const char* modelExtension = Extension(modelPath);
    const bool isPack = IsPackExtension(modelExtension);
    // isPack guarantees four matching characters, so index 4 is at worst the terminator. "q7pkm"
    // gives true; plain "q7pk" gives false and passes companion area 0 below, asking for no
    // texture.
    const bool packTextures = isPack && modelExtension[4] == 'm';
    CResPack* pack = nullptr;
    CResSkeleton* skeleton = nullptr;
    if (isPack) {
        pack = RequestPackAndSkeleton(loadArea, packTextures ? secondArea : 0, modelPath, &skeleton, packTextures);
        if (pack == nullptr) return false;
    } else {
        skeleton = RequestSkeletonLoad(loadArea, modelPath);
        if (skeleton == nullptr) return false;
    }

    // 3. The model component.
    gmdCObjModelComponent* component = FindOrAddModelComponent(object);
    if (component == nullptr) return false;

    // 4-5. Directory, defaults and the collections.
    PathBuffer names(modelPath);
    // Used when the entries say nothing: a model with neither Mesh nor MeshNum still gets one
    // slot.
    uint32_t meshCount = 1;
    uint32_t lodCount = 8;
    MODEL_BOX box;
    // Pointers into the entries' own text, not copies. They wait here because slots exist only
    // after Create, which needs the final count.
    const char* meshPaths[kModelSetupMeshPaths] = {};
    uint32_t meshEntries = 0;
    CResTexture* textures[kModelSetupTextures] = {};
    uint32_t textureCount = 0;
    auto bindSkeleton = [&] {
        // Animation entries are handled before Create runs, so the skeleton is put on the model
        // first; one it already has is kept.
        if (model->GetSkeleton() == nullptr) model->SetSkeleton(skeleton);
    };

    // 6. The entries.
    for (uint32_t i = firstEntry; i < count; ++i) {
        const uint32_t key = entries[i].nameHash;
        const ParamValue& value = entries[i].value;
        if (key == kMesh) {
            const char* text = value.m_type == kParamText ? value.GetText() : nullptr;
            if (meshEntries < kModelSetupMeshPaths) {
                // The entry's position is its slot: with three Mesh entries and the second empty,
                // slots 0 and 2 get meshes and slot 1 stays bare. Entries beyond the array still
                // raise the count, but their paths are not kept.
                meshPaths[meshEntries] = text != nullptr && text[0] != '\0' ? text : nullptr;
            }
            ++meshEntries;  // every entry takes a slot
        } else if (key == kMeshNum) {
            meshCount = static_cast<uint32_t>(value.GetInt(0));
        } else if (key == kTexture) {
            const char* text = EntryText(value);
            if (text == nullptr || text[0] == '\0') continue;
            CResTexture* texture = RequestTextureForModel(loadArea, names.Resolve(text), false);
            if (texture == nullptr) continue;
            // Chains each texture to the one before: distinct A, B, C without links of their own
            // give C to B to A, so lastTexture alone leads to all three. A link that already
            // exists is kept.
            if (textureCount != 0 && texture->GetNext() == nullptr && textures[textureCount - 1] != texture) {
                texture->SetNext(textures[textureCount - 1]);
            }
            if (textureCount < kModelSetupTextures) textures[textureCount++] = texture;  // extras are ignored
        } else if (key == kAnime || key == kSkeletonAnime) {
            bindSkeleton();
            const char* text = EntryText(value);
            const char* extension = text != nullptr ? Extension(text) : nullptr;
            if (extension == nullptr) continue;
            // Must come before the slot lookup, which gives 5 for a pack and would drop it.
            if (IsPackExtension(extension)) {
                CResPack* animePack = RequestPackLoad(loadArea, names.Resolve(text), secondArea, nullptr, true);
                if (animePack != nullptr && g_animationSetup != nullptr) g_animationSetup->AddPack(object, animePack);
                continue;
            }
            const uint32_t kind = AnimeExtensionSlot(extension);
            // "q7cm" (4) and unknown extensions (5) are dropped before anything is queued.
            if (kind > 3) continue;
            // Keyed by the whole resolved name: behind "chr/", "a.q7mt" and "chr/a.q7mt" share one
            // resource, while "./a.q7mt" gets its own.
            CResAnime* anime = RequestAnimeLoad(loadArea, names.Resolve(text), true);
            if (anime != nullptr && g_animationSetup != nullptr) {
                g_animationSetup->AddAnime(object, anime, kind);
            }
        } else if (key == kMotEvent) {
            bindSkeleton();
            const char* text = EntryText(value);
            if (text == nullptr || text[0] == '\0') continue;
            CResMotEvent* events = RequestMotionEventLoad(loadArea, names.Resolve(text), true);
            if (events != nullptr && g_animationSetup != nullptr) g_animationSetup->AddMotionEvent(object, events);
        } else if (key == kLodNum) {
            lodCount = static_cast<uint32_t>(value.GetInt(0));
        } else if (key == kLocalPos || key == kLocalRot) {
            // placement is the object's, set elsewhere
        } else if (key == kBoundingBox) {
            // Six numbers are needed: 0, 1, 0, 2, 4, 2 give centre (0, 1, 0) and size (2, 4, 2). A
            // shorter entry leaves the box at its default.
            if (value.m_count > 5) {
                box.centre = TVector3(BoxValue(value, 0), BoxValue(value, 1), BoxValue(value, 2));
                box.size = TVector3(BoxValue(value, 3), BoxValue(value, 4), BoxValue(value, 5));
            }
        } else if (const PropertyDescTable* table = object->GetPropertyTable()) {
            // Names not handled above are set as the object's own properties. localPos and
            // localRot stop at the empty branch and do not get here.
            table->SetValueByHash(key, object, value);
        }
    }
    CResTexture* lastTexture = textureCount != 0 ? textures[textureCount - 1] : nullptr;

    // 7. The pack's texture.
    if (packTextures && pack->GetDependency() == nullptr) {
        // SplitPack links the pack's meshes to this dependency when the bytes arrive, so it is set
        // right after the request. A Texture entry wins over the file named like the pack
        // ("x.q7pkm" gives "x.q7tx").
        CResTexture* texture = lastTexture != nullptr ? lastTexture : RequestTextureForModel(loadArea, modelPath, true);
        if (texture != nullptr) pack->SetDependency(texture);
    }

    // 8. The model.
    uint32_t slots = meshCount > meshEntries ? meshCount : meshEntries;
    // Without the limit the cast to uint8_t would turn 256 into 0. A negative MeshNum becomes a
    // huge unsigned value and also ends at 255.
    if (slots > 0xFF) slots = 0xFF;  // the model keeps at most its slot capacity anyway
    if (!model->Create(object->GetMemHandle(), secondArea, static_cast<uint8_t>(slots), skeleton, pack, lodCount,
                       &box)) {
        return false;
    }

    // 9. The meshes.
    const uint32_t collected = meshEntries < kModelSetupMeshPaths ? meshEntries : kModelSetupMeshPaths;
    for (uint32_t i = 0; i < collected && i < model->GetSlotCount(); ++i) {
        const char* name = meshPaths[i];
        if (name == nullptr) continue;
        const char* path = MeshNameIsRelative(name) ? names.Behind(name) : name;
        CResMesh* mesh = RequestMeshLoadWithTexture(loadArea, secondArea, path, skeleton, lastTexture);
        if (mesh == nullptr) continue;
        model->SetMesh(static_cast<uint8_t>(i), mesh);
        if (model->IsBusy()) component->SetEnableBuildStep(true);
    }

    // 10. The component polls the set-up; at once when the model file is there.
    component->SetEnableBuildStep(true);
    // A pack comes first because its skeleton is filled from the pack's bytes.
    CResBase* modelFile = pack != nullptr ? static_cast<CResBase*>(pack) : skeleton;
    if (modelFile != nullptr && modelFile->IsLoaded()) component->PollSetup();
    return true;
}

bool ModelObjectSetupCallback(CObject* object, const void* resData, uintptr_t) {
    return SetupModelFromEntries(object, static_cast<const ResObjectPropertyList*>(resData));
}

void InstallModelSetupHandler() {
    // The services can only be read here by swapping in an empty set; the old set is changed in
    // one field and put back, so the other callbacks survive.
    SetupCallbackServices services = SetSetupCallbackServices(SetupCallbackServices{});
    services.genericObjectSetup = &ModelObjectSetupCallback;
    SetSetupCallbackServices(services);
}

void RemoveModelSetupHandler() {
    SetupCallbackServices services = SetSetupCallbackServices(SetupCallbackServices{});
    // Cleared only if it is still this handler; one installed since then stays.
    if (services.genericObjectSetup == &ModelObjectSetupCallback) services.genericObjectSetup = nullptr;
    SetSetupCallbackServices(services);
}

CObject* CreateModelObjectFromFile(uint8_t allocatorId, uint8_t loadAreaId, uint8_t secondAreaId, const char* name,
                                   const char* path, CObject* parent, uint32_t searchList) {
    if (path == nullptr) return nullptr;
    // Requested before the object is made, so a failure here leaves no object to delete. Objects
    // made from the same path share one resource.
    CResObject* resource = RequestObjectLoad(loadAreaId, path, true);
    if (resource == nullptr) return nullptr;
    CModelObject* object = CreatePooledModelObject(allocatorId, name, parent, searchList);
    if (object == nullptr) return nullptr;
    if (!SetResObject(object, loadAreaId, secondAreaId, resource)) {
        // The caller gets null and could not delete the object itself.
        CObject::Delete(object);
        return nullptr;
    }
    return object;
}

}  // namespace varo
