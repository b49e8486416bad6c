// Setting a model object up from its object resource: the "gmdCObject" set-up handler turns the
// entries of the resource's set-up list (skeleton or pack, meshes, textures, animations, motion
// events, level-of-detail count, bounding box) into the object's model component and model, and
// hands every other entry to the object's own properties. Collections are bounded (64 mesh paths,
// 32 textures) and every name made from the model's directory fits a 256-byte buffer. Main thread.
#pragma once

#include <cstdint>

namespace varo {

class CObject;
class CResAnime;
class CResMotEvent;
class CResPack;
struct ResObjectPropertyList;

// Where the handler puts the animation files it requested: the object's animation component
// (created when missing). The animation component installs it; without one the animation
// entries are requested and left alone.
class IModelAnimationSetup {
public:
    virtual ~IModelAnimationSetup() = default;
    // An animation of kind 0 "q7mt", 1 "q7ma", 2 "q7tp" or 3 "q7vs".
    virtual bool AddAnime(CObject* object, CResAnime* anime, uint32_t kind) = 0;
    // Every animation of a pack.
    virtual bool AddPack(CObject* object, CResPack* pack) = 0;
    virtual bool AddMotionEvent(CObject* object, CResMotEvent* events) = 0;
};
// Installs the receiver (null: none); returns the previous one.
IModelAnimationSetup* SetModelAnimationSetup(IModelAnimationSetup* setup);

inline constexpr uint32_t kModelSetupMeshPaths = 64;
inline constexpr uint32_t kModelSetupTextures = 32;
inline constexpr uint32_t kModelSetupPathBytes = 256;

// The model handler: (object, the resource's set-up list) -> true once the model component and
// model exist and every load has started; false when there is no model path or the skeleton or
// pack request, the component or the model creation fails (what was made stays).
bool SetupModelFromEntries(CObject* object, const ResObjectPropertyList* entries);

// The set-up callback form of the handler ("gmdCObject"; "gmdMenuObj" runs it too).
bool ModelObjectSetupCallback(CObject* object, const void* resData, uintptr_t value);

// Installs the handler as the object system's generic object set-up (start-up); the teardown
// takes it out again (only when it is still the installed one).
void InstallModelSetupHandler();
void RemoveModelSetupHandler();

// A new model object set up from the object file `path`: the resource is requested in area
// `loadAreaId`, the object made from the model object pool under `parent` and the resource
// attached with the two allocator ids. Null when the request or the object fails, or the attach
// fails (the object is then destroyed).
CObject* CreateModelObjectFromFile(uint8_t allocatorId, uint8_t loadAreaId, uint8_t secondAreaId, const char* name,
                                   const char* path, CObject* parent, uint32_t searchList);

}  // namespace varo
