// The default effect manager: pre-builds, effect objects and their reservations, the current
// controller with its forwarding functions, and the start-up's choice of manager.
#include "engine/effect/effect_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/effect/unique_object_name.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_object.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"

namespace varo {
namespace effect_manager_detail {

using varo::operator""_h;

// Places of the effect resource's sub-resources.
constexpr uint32_t kPlaceModelData = 0;
constexpr uint32_t kPlaceObject = 1;
constexpr uint32_t kPlaceModelPack = 2;

constexpr uint8_t kAreaEffectObjects = 23;
constexpr uint8_t kAreaEffectResources = 24;
constexpr uint8_t kAreaEffectResourcesGpu = 25;
// SetupEffectObject passes this for whichever stage it starts, while PlayAnimeOnObject passes 0
// instead for a stage of kind 1.
constexpr uint32_t kPlayMotionFlags = 0x10;

// Starts with every entry null, so each use in this code tests the entry it is about to call.
EFFECT_MODEL_OPS g_effectModelOps;

// Constant initialisation makes the base controller usable before any dynamic initialiser runs, so
// early calls through the pointer below find a valid object.
constinit IEffectController g_baseEffectController;
// Points at the base object instead of null when no manager is current, which is why the
// forwarding functions call through it without a test.
IEffectController* g_effectController = &g_baseEffectController;

CEffectManagerDefault g_defaultEffectManager;

// Fits the start-up's function signature; the group and culling counts have no use in the default
// manager.
bool InitDefaultEffectManager(uint32_t objectCount, uint32_t, uint32_t) {
    return g_defaultEffectManager.Init(objectCount);
}

constexpr EFFECT_MANAGER_STARTUP kDefaultStartup{&g_defaultEffectManager, &InitDefaultEffectManager};
EFFECT_MANAGER_STARTUP g_effectManagerStartup = kDefaultStartup;

// Null while no list is current, so callers test the result before they walk or search it.
TResList<CResEffectBase>* EffectResourceList() {
    return TResListRegistry<CResEffectBase>::GetCurrentList();
}

// Handle 0 means no object and is answered without a search; a missing search list also gives
// null.
CObject* FindObjectByHandle(uint32_t handle) {
    IObjectSearch* search = GetObjectSearch();
    return handle != 0 && search != nullptr ? search->Get(handle) : nullptr;
}

// The cast is unchecked: whatever sits in this place must really be a CResObject. An empty place
// comes back as null.
CResObject* ObjectResourceOf(const CResEffectBase* resource) {
    return static_cast<CResObject*>(resource->GetResource(kPlaceObject));
}

// The part after the last '/' or '\'.
const char* BaseNameOf(const char* path) {
    // "effect/fire/a.q7sk" gives "a.q7sk", a path without separators comes back whole, and one
    // ending in a separator gives "". The result points into the argument.
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

// The part after the last '.', or "" without one.
const char* ExtensionOf(const char* baseName) {
    // Expects a base name, so that a dot in a folder name is not mistaken for the extension.
    // "a.b.q7pk" gives "q7pk".
    const char* dot = std::strrchr(baseName, '.');
    return dot != nullptr ? dot + 1 : "";
}

// The stage index bit 7 asks for: the first stage with a motion, 0 when none has one.
uint8_t ResolveStartStage(uint8_t startStage, const EFFECT_MOTION_STAGE (&stages)[3]) {
    // Without bit 7 the index is taken as it is, with 3 to 127 falling back to 0. The default 255
    // has bit 7 set, so motions {0, 5, 9} resolve to stage 1.
    if ((startStage & 0x80u) == 0) return startStage < 3 ? startStage : 0;
    for (uint8_t i = 0; i < 3; ++i) {
        if (stages[i].motionHash != 0) return i;
    }
    return 0;
}

// The "m_isEnableChandeInToOut" switch of the object's out-animation property.
bool ReadOutAnimInToOut(CObject* object) {
    CObjectLink* link = nullptr;
    const PropertyDesc* desc =
        object->FindPropertyByName("m_isEnableChandeInToOut"_h, "CEffectObjOutAnimProperty"_h, &link);
    // Stays 0 unless the property is found and its copy succeeds, so an object without the switch
    // reads as off.
    uint8_t value = 0;
    return desc != nullptr && link != nullptr && desc->m_copyOut != nullptr &&
           desc->m_copyOut(desc, link, &value, 1, 0) && value != 0;
}

}  // namespace effect_manager_detail

namespace effect_mgr = effect_manager_detail;

// ---- the play request ----

void InitEffectPlayParam(EFFECT_PLAY_PARAM* param) {
    if (param != nullptr) *param = EFFECT_PLAY_PARAM{};
}

void ResetEffectPlayStages(EFFECT_PLAY_PARAM* param) {
    if (param == nullptr) return;
    // Each stage's kind equals its index, the same layout a default request has.
    for (uint8_t i = 0; i < 3; ++i) param->stages[i] = {0, i};
}

void SetEffectModelOps(const EFFECT_MODEL_OPS* ops) {
    // The table is copied, so the caller's own may go away afterwards; later changes to it have no
    // effect until it is installed again.
    effect_mgr::g_effectModelOps = ops != nullptr ? *ops : EFFECT_MODEL_OPS{};
}

const EFFECT_MODEL_OPS& GetEffectModelOps() {
    return effect_mgr::g_effectModelOps;
}

uint32_t PlayAnimeOnObject(CEffectObjComponent* effect) {
    CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    const EFFECT_MODEL_OPS& ops = effect_mgr::g_effectModelOps;
    if (object == nullptr || ops.playMotion == nullptr) return 0;
    const EFFECT_MOTION_STAGE& stage = effect->GetStage(effect->GetCurrentStage());
    if (stage.motionHash == 0) return 0;
    // A missing canPlayMotion counts as permission, so a model layer may leave that entry out.
    if (ops.canPlayMotion != nullptr && !ops.canPlayMotion(object, stage.motionHash)) return 0;
    // A loop stage loops; the others play once.
    const uint32_t flags = stage.kind == 1 ? 0u : effect_mgr::kPlayMotionFlags;
    const uint32_t handle = ops.playMotion(object, stage.motionHash, flags);
    // A failed play leaves the earlier handle in the component, whereas the set-up of a model
    // effect stores 0.
    if (handle != 0) effect->SetPlayHandle(handle);
    return handle;
}

// ---- the default manager ----

bool CEffectManagerDefault::Init(uint32_t reservationCapacity) {
    m_allocatorId = effect_mgr::kAreaEffectResources;
    m_secondAllocatorId = effect_mgr::kAreaEffectResourcesGpu;
    m_objectAllocatorId = effect_mgr::kAreaEffectObjects;
    m_preBuildTag = 2;
    m_searchList = 1;
    // A root that still resolves is kept, so a repeated Init does not make a second one and the
    // objects under it survive.
    if (effect_mgr::FindObjectByHandle(m_rootHandle) == nullptr) {
        CObject* root =
            CreatePooledObject(effect_mgr::kAreaEffectObjects, "PreReadEffObjRoot", GetRootObject(), 0);
        // A root that could not be made does not fail Init, whose answer depends on the
        // reservation list alone; PreBuild then passes a null parent.
        m_rootHandle = root != nullptr ? root->GetSearchHandle() : 0;
    }
    // A repeated Init discards the plays still queued before it creates the list with the new
    // capacity.
    if (m_reserveList.IsCreated()) m_reserveList.Release();
    m_reserveList.SetEqualKeyFirst(false);
    return m_reserveList.Create(effect_mgr::kAreaEffectResources, reservationCapacity, true);
}

void CEffectManagerDefault::Attach() {
    SetEffectController(this);
}

void CEffectManagerDefault::Detach() {
    // Clear must run before the swap: afterwards the call would reach the do-nothing base and the
    // manager would keep its contents. It acts on whichever controller is current, not necessarily
    // the default manager.
    effect_mgr::g_effectController->Clear();
    SetEffectController(nullptr);
}

void CEffectManagerDefault::Clear() {
    if (CObject* root = effect_mgr::FindObjectByHandle(m_rootHandle)) CObject::Delete(root);
    // With the handle at 0 a second Clear finds no root to delete, and a later Init makes a new
    // one.
    m_rootHandle = 0;
    m_reserveList.Release();
    m_allocatorId = 0;
    m_secondAllocatorId = 0;
}

void CEffectManagerDefault::UpdateResources(float) {
    TResList<CResEffectBase>* list = effect_mgr::EffectResourceList();
    if (list == nullptr) return;
    for (CResEffectBase& resource : *list) {
        // The flag makes the finishing work happen once per entry. An entry with nothing in its
        // object place is passed over on every call and stays unmarked.
        if (resource.IsObjectSetUp()) continue;
        CResObject* objectResource = effect_mgr::ObjectResourceOf(&resource);
        if (objectResource == nullptr || !objectResource->IsLoaded()) continue;
        if (CObject* object = effect_mgr::FindObjectByHandle(resource.GetObjectHandle())) {
            // The tag is 2 after Init; it marks the object before the resource's contents are put
            // into it.
            object->SetTag(static_cast<uint32_t>(m_preBuildTag));
            if (!SetResObject(object, m_allocatorId, m_secondAllocatorId, objectResource)) {
                CObject::Delete(object);
                // The handle goes with the deleted object, so the entry does not keep naming
                // something that is gone.
                resource.SetObjectHandle(0);
            }
        }
        // Reached after a failed set-up and for an object that no longer exists as well, so
        // neither is tried again on the next frame.
        resource.SetObjectSetUp(true);
    }
}

void CEffectManagerDefault::Update(float frameTime) {
    if (!m_reserveList.IsCreated()) return;
    const ListNode* links = m_reserveList.GetLinks();
    uint16_t slot = m_reserveList.GetUsedHead();
    while (slot < m_reserveList.GetCapacity()) {
        // Taken before the body runs, since this reservation may be removed from the list below.
        const uint16_t next = links[slot].next;
        PLAY_RESERVE* reserve = m_reserveList.GetElementAt(slot);
        // With a wait of 0.05 s and frames of 0.02 s the value goes 0.03, 0.01, then below 0, so
        // the play can start on the third update.
        if (reserve->waitTime > 0.0f) reserve->waitTime -= frameTime;
        bool done = false;
        // Looked up by id on each update instead of holding a pointer, so a resource that has left
        // the list merely counts as not ready.
        CResEffectBase* resource = FindEffectResource(reserve->effectId);
        if (resource != nullptr && resource->IsLoaded() && reserve->waitTime <= 0.0f) {
            CObject* object = effect_mgr::FindObjectByHandle(reserve->objectHandle);
            // The object may have been deleted while it waited; the cast then gives null, and the
            // reservation ends without starting anything.
            if (auto* model = dynamic_cast<CModelObject*>(object)) {
                SetupEffectObject(model, resource, reserve->param);
                // Sent after the set-up, so a receiver sees the object with its effect already
                // applied.
                model->SendEvent("MsgReservePlay"_h);
            }
            done = true;
        }
        // Counts down together with the wait, so the limit includes the delay: after a 10 s delay
        // about 20 s of the 30 remain for the load. It is lowered after the start test, which
        // gives the last update a chance to start the play.
        if (reserve->timeLimit > 0.0f) reserve->timeLimit -= frameTime;
        if (done || reserve->timeLimit <= 0.0f) m_reserveList.Remove(m_reserveList.GetNodeAt(slot));
        slot = next;
    }
}

CResEffectBase* CEffectManagerDefault::PreBuild(const EFFECT_PREBUILD_KEY& key) {
    TResList<CResEffectBase>* list = effect_mgr::EffectResourceList();
    if (list == nullptr) return nullptr;
    if (CResEffectBase* found = list->FindByHash(key.effectId)) {
        // The entry is returned as it stands: the path in the key is not read, and the load may
        // still be running.
        found->AddRef();
        return found;
    }
    CResEffectBase* entry = list->AddWithKey(key.effectId);
    if (entry == nullptr) return nullptr;
    const char* path = key.path != nullptr ? key.path : "";
    const char* baseName = effect_mgr::BaseNameOf(path);
    // A name of exactly kFileNameSize characters or more is not cut short; the entry's name buffer
    // is then left untouched.
    if (std::strlen(baseName) < CResEffectBase::kFileNameSize) {
        std::snprintf(entry->GetFileNameBuffer(), CResEffectBase::kFileNameSize, "%s", baseName);
    }
    const char* extension = effect_mgr::ExtensionOf(baseName);
    const EFFECT_MODEL_OPS& ops = effect_mgr::g_effectModelOps;
    // Only the first four characters are compared, so longer extensions that begin this way match
    // too.
    if (std::strncmp(extension, "q7pk", 4) == 0) {
        // The fifth character is safe to read because four have matched; at worst it is the
        // terminator. "q7pkm" selects the second allocator, 25 after Init, while plain "q7pk"
        // gives 0.
        const uint8_t second = extension[4] == 'm' ? m_secondAllocatorId : 0;
        CResBase* data = nullptr;
        CResBase* pack =
            ops.requestPack != nullptr ? ops.requestPack(path, m_allocatorId, second, &data) : nullptr;
        if (pack == nullptr) return nullptr;
        entry->SetResource3(pack);
        entry->SetResource1(data);
        entry->SetEffectKind(1);
        entry->SetSecondAllocatorId(second);
    } else if (std::strncmp(extension, "q7sk", 4) == 0) {
        // This request gets the base name without its folders, unlike the other two branches,
        // which pass the full path.
        CResBase* data = ops.requestData != nullptr ? ops.requestData(baseName, m_allocatorId) : nullptr;
        if (data == nullptr) return nullptr;
        entry->SetResource1(data);
        entry->SetEffectKind(0);
        entry->SetSecondAllocatorId(m_secondAllocatorId);
    } else {
        // Any other extension, or none, is treated as an object file.
        entry->SetEffectKind(2);
        CResObject* objectResource =
            RequestResource<CResObject, &CResObject::SetupFromFile>(path, m_allocatorId);
        if (objectResource == nullptr) return nullptr;
        entry->SetResource2(objectResource);
        char name[kUniqueObjectNameSize];
        // Effect 0x12 with name hash 0xabc gives "PreBuild_00000012_00000abc" as the starting
        // name.
        std::snprintf(name, sizeof name, "PreBuild_%08x_%08x", key.effectId, objectResource->GetNameHash());
        MakeUniqueObjectName(name, m_searchList);
        CModelObject* object = CreatePooledModelObject(
            m_allocatorId, name, effect_mgr::FindObjectByHandle(m_rootHandle), m_searchList);
        if (object == nullptr) return nullptr;
        // Disabled and hidden, the object only holds the pre-built contents, which UpdateResources
        // fills in once the object file has loaded.
        object->SetFlag(kObjectEnabled, false);
        object->SetFlag(kObjectDisplay, false);
        // The entry keeps a search handle, not a pointer, so UpdateResources can tell when the
        // object has been deleted.
        entry->SetObjectHandle(object->GetSearchHandle());
    }
    // Taken last, so a new entry gains its first reference only after the requests of its branch
    // have succeeded.
    entry->AddRef();
    return entry;
}

CEffectObjComponent* CEffectManagerDefault::CreateEffect(const EFFECT_PLAY_PARAM& request) {
    char name[kUniqueObjectNameSize];
    // Effect 0x1a with the counter at 3 gives "eff_0000001a_00000003", so repeated plays of one
    // effect start from different names.
    std::snprintf(name, sizeof name, "eff_%08x_%08x", request.effectId, m_objectCounter);
    // Advances before any of the failure tests, so a request that comes to nothing still uses up
    // its number.
    ++m_objectCounter;
    // With every variant taken a second object would share a name: nothing is made, and the
    // caller's lost effect is said.
    if (!MakeUniqueObjectName(name, m_searchList)) {
        std::fprintf(stderr, "CreateEffect: every variant of the object name %s is taken; effect %08x not made\n",
                     name, static_cast<unsigned>(request.effectId));
        return nullptr;
    }
    CResEffectBase* resource = FindEffectResource(request.effectId);
    // An effect that was not pre-built ends here, before any object is made for it.
    if (resource == nullptr) return nullptr;
    bool reserved = false;
    CObject* object = CreateEffectObject(name, resource, request, &reserved);
    if (object == nullptr) return nullptr;
    // The caller gets the component at once although the effect has not started; Update runs
    // SetupEffectObject later with the stored request.
    if (reserved) return FindEffectObjComponent(object);
    return SetupEffectObject(object, resource, request);
}

CObject* CEffectManagerDefault::CreateEffectObject(const char* name, CResEffectBase* resource,
                                                   const EFFECT_PLAY_PARAM& request, bool* outReserved) {
    // Cleared first, so the early returns below also leave the caller a defined answer.
    if (outReserved != nullptr) *outReserved = false;
    CModelObject* object =
        CreatePooledModelObject(effect_mgr::kAreaEffectObjects, name, request.parent, m_searchList);
    if (object == nullptr) return nullptr;
    // A component already on the object is reused; one is created only when none is found.
    CEffectObjComponent* component = FindEffectObjComponent(object);
    if (component == nullptr) {
        CProperty* made =
            CreateRegisteredObject(object, effect_mgr::kAreaEffectObjects, "CEffectObjComponent"_h);
        // Creation can answer with null or with the null link; both are ruled out before the cast,
        // and an object of another type becomes null through it.
        component =
            made != nullptr && made != GetNullLink() ? dynamic_cast<CEffectObjComponent*>(made) : nullptr;
    }
    if (component == nullptr) {
        // An object without its effect component would never be driven or deleted: it goes now.
        CObject::Delete(object);
        return nullptr;
    }
    object->SetLocalPos(request.position);
    object->SetLocalRot(request.rotation);
    object->SetLocalScale(request.scale);
    // Without a target the bone and the inherit flags in the request are ignored.
    if (request.attachTarget != 0) {
        object->SetAttachKey(request.attachTarget, request.attachBone);
        object->SetInheritFlags(request.transformMode);
    }
    component->SetResource(resource);
    // The reference for this object is taken here and not in SetupEffectObject, so an immediate
    // play and a reserved one each count once.
    resource->AddRef();
    // Both conditions are needed for an immediate start: a loaded resource with a delay of 0.5 s
    // is still reserved.
    if (resource->IsLoaded() && request.delay <= 0.0f) return object;
    PLAY_RESERVE reserve;
    reserve.objectHandle = object->GetSearchHandle();
    // The whole request is copied, so the caller's structure may go away while the play waits. The
    // parent in it remains a plain pointer, but the object was already created under it.
    reserve.param = request;
    reserve.effectId = request.effectId;
    reserve.waitTime = request.delay;
    reserve.timeLimit = kReserveTimeLimit;
    // Set only when the list took the entry, which tells CreateEffect not to start the effect
    // itself.
    if (outReserved != nullptr) *outReserved = m_reserveList.CopyInsert(reserve) != nullptr;
    return object;
}

CEffectObjComponent* CEffectManagerDefault::SetupEffectObject(CObject* object, CResEffectBase* resource,
                                                              const EFFECT_PLAY_PARAM& request) {
    CEffectObjComponent* component = FindEffectObjComponent(object);
    if (component == nullptr || resource == nullptr) return nullptr;
    const EFFECT_MODEL_OPS& ops = effect_mgr::g_effectModelOps;
    // The kind was set by PreBuild: 1 for a model pack, 0 for model data alone, 2 for an object
    // file.
    switch (resource->GetEffectKind()) {
        case 0:
        case 1: {
            CResBase* pack = resource->GetResource(effect_mgr::kPlaceModelPack);
            // The model has to exist before an animation is attached or a motion played, so a
            // failed build returns before the stages are touched.
            if (ops.buildModel == nullptr ||
                !ops.buildModel(object, resource->GetResource(effect_mgr::kPlaceModelData), pack,
                                effect_mgr::kAreaEffectObjects, resource->GetSecondAllocatorId())) {
                return nullptr;
            }
            // Without a pack, as PreBuild leaves kind 0, there is no animation: the effect keeps
            // its built model and gets play handle 0.
            const bool animation =
                pack != nullptr && ops.attachAnimation != nullptr && ops.attachAnimation(object, pack);
            // Must come before the motion is read below, because it fills the stages and picks the
            // current one.
            SelectMotionStages(component, resource, request);
            uint32_t handle = 0;
            if (animation) {
                const uint32_t motion = component->GetStage(component->GetCurrentStage()).motionHash;
                const bool playable = ops.canPlayMotion == nullptr || ops.canPlayMotion(object, motion);
                if (playable && ops.playMotion != nullptr)
                    handle = ops.playMotion(object, motion, effect_mgr::kPlayMotionFlags);
            }
            // Stored even when it is 0, so a handle from an earlier play does not remain in the
            // component.
            component->SetPlayHandle(handle);
            break;
        }
        case 2: {
            CResObject* objectResource = effect_mgr::ObjectResourceOf(resource);
            // The resource must be loaded and have no load pending before its contents are applied
            // to the object.
            if (objectResource == nullptr || !objectResource->IsLoaded() || objectResource->IsLoadPending() ||
                !SetResObject(object, m_allocatorId, m_secondAllocatorId, objectResource)) {
                return nullptr;
            }
            SelectMotionStages(component, resource, request);
            // Here the animation comes with the object file, so the object itself is asked whether
            // it has one; nothing is attached from a pack.
            if (ops.hasAnimation != nullptr && ops.playMotion != nullptr && ops.hasAnimation(object)) {
                const uint32_t motion = component->GetStage(component->GetCurrentStage()).motionHash;
                component->SetPlayHandle(ops.playMotion(object, motion, effect_mgr::kPlayMotionFlags));
            }
            if (object->FindProperty("CEffectObjOutAnimProperty"_h) != nullptr) {
                // Mode 2 when the property's switch is on, 1 when it is off; an object without the
                // property keeps the mode its component already had.
                component->SetOutAnimMode(effect_mgr::ReadOutAnimInToOut(object) ? 2 : 1);
            }
            break;
        }
        // An unknown kind builds nothing, yet the component is still returned and the caller sees
        // a success.
        default:
            break;
    }
    return component;
}

CResEffectBase* CEffectManagerDefault::FindEffectResource(uint32_t effectId) {
    TResList<CResEffectBase>* list = effect_mgr::EffectResourceList();
    return list != nullptr ? list->FindByHash(effectId) : nullptr;
}

CObject* CEffectManagerDefault::GetEffectObject(uint32_t handle) {
    return effect_mgr::FindObjectByHandle(handle);
}

CEffectObjComponent* CEffectManagerDefault::GetEffectComponent(uint32_t handle) {
    return FindEffectObjComponent(effect_mgr::FindObjectByHandle(handle));
}

void CEffectManagerDefault::ReleaseEffectResource(uint32_t effectId) {
    // Lowers the count and nothing more; the entry is not taken out of the list here.
    if (CResEffectBase* resource = FindEffectResource(effectId)) resource->DecRef();
}

void CEffectManagerDefault::ReleaseAllEffectResources() {
    TResList<CResEffectBase>* list = effect_mgr::EffectResourceList();
    if (list == nullptr) return;
    // Takes one reference from each entry, not all of them: a count of 3 becomes 2.
    for (CResEffectBase& resource : *list) resource.DecRef();
}

void CEffectManagerDefault::SetFadeOut(uint32_t handle, float seconds) {
    if (CEffectObjComponent* component = GetEffectComponent(handle)) component->SetHold(seconds);
}

void SelectMotionStages(CEffectObjComponent* component, const CResEffectBase* resource,
                        const EFFECT_PLAY_PARAM& request) {
    if (component == nullptr) return;
    // One named motion is enough for the request to supply all three stages. A request of {0, 5,
    // 0} leaves stages 0 and 2 empty and does not fill them from the resource.
    const bool requestNames = request.stages[0].motionHash != 0 || request.stages[1].motionHash != 0 ||
                              request.stages[2].motionHash != 0;
    EFFECT_MOTION_STAGE stages[3];
    for (uint8_t i = 0; i < 3; ++i) {
        const uint32_t motion = requestNames          ? request.stages[i].motionHash
                                : resource != nullptr ? resource->GetStageMotion(i)
                                                      : 0;
        // Kept locally as well because the start stage is resolved from these values: {0, 5, 0}
        // with start stage 255 makes stage 1 current.
        stages[i] = {motion, i};
        component->SetStage(i, motion, i);
    }
    component->SetCurrentStage(effect_mgr::ResolveStartStage(request.startStage, stages));
}

// ---- the current controller ----

IEffectController* GetEffectController() {
    return effect_mgr::g_effectController;
}

IEffectController* SetEffectController(IEffectController* controller) {
    IEffectController* const previous = effect_mgr::g_effectController;
    effect_mgr::g_effectController = controller != nullptr ? controller : &effect_mgr::g_baseEffectController;
    // Lets a caller put the former controller back later; this may be the do-nothing base, which
    // is equally valid to pass in.
    return previous;
}

bool HasEffectController() {
    return effect_mgr::g_effectController != &effect_mgr::g_baseEffectController;
}

bool EffectUtilityPhaseCallback(uint32_t phase, float stepTime) {
    IEffectController* controller = effect_mgr::g_effectController;
    // The phase is compared as a whole value, not as bits: a combined 0x3 matches no case and does
    // nothing. Unknown phases also return true.
    switch (phase) {
        case 0x1:
            controller->UpdateResources(stepTime);
            break;
        case 0x2:
            controller->Update(stepTime);
            break;
        case 0x4:
            controller->PostUpdate();
            break;
        case 0x8:
            controller->PreDraw();
            break;
        default:
            break;
    }
    return true;
}

CResEffectBase* PreBuildEffect(const EFFECT_PREBUILD_KEY& key) {
    return effect_mgr::g_effectController->PreBuild(key);
}
CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) {
    return effect_mgr::g_effectController->CreateEffect(request);
}
CResEffectBase* FindEffectResource(const uint32_t* effectId) {
    return effectId != nullptr ? effect_mgr::g_effectController->FindEffectResource(*effectId) : nullptr;
}
CObject* GetEffectObject(uint32_t handle) {
    return effect_mgr::g_effectController->GetEffectObject(handle);
}
CEffectObjComponent* GetEffectComponent(uint32_t handle) {
    return effect_mgr::g_effectController->GetEffectComponent(handle);
}
bool PreBuildEffectGroup(uint32_t groupId) {
    return effect_mgr::g_effectController->PreBuildGroup(groupId);
}
CResEffectBase* LoadEffectResource(uint32_t effectId) {
    return effect_mgr::g_effectController->PreBuildById(effectId);
}
void ReleaseEffectResource(const uint32_t* effectId) {
    if (effectId != nullptr) effect_mgr::g_effectController->ReleaseEffectResource(*effectId);
}
void ReleaseAllEffectResources() {
    effect_mgr::g_effectController->ReleaseAllEffectResources();
}
void ReleaseEffectGroup(uint32_t groupId) {
    effect_mgr::g_effectController->ReleaseEffectGroup(groupId);
}
void SetEffectFadeOut(uint32_t handle, float seconds) {
    effect_mgr::g_effectController->SetFadeOut(handle, seconds);
}
void SetEffectFlagsByTag(uint32_t flags, bool set, uint32_t tagMask) {
    effect_mgr::g_effectController->SetFlagsByTag(flags, set, tagMask);
}
bool QueryEffectLoadState(uint32_t kind, uint32_t effectId) {
    return effect_mgr::g_effectController->QueryLoadState(kind, effectId);
}

// ---- start-up and teardown ----

void SetEffectManagerStartup(const EFFECT_MANAGER_STARTUP* startup) {
    // A table without a controller counts as no table, so the stored start-up has a controller to
    // publish in either case. The table is copied.
    effect_mgr::g_effectManagerStartup =
        startup != nullptr && startup->controller != nullptr ? *startup : effect_mgr::kDefaultStartup;
}

bool StartEffectManager(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount) {
    const EFFECT_MANAGER_STARTUP startup = effect_mgr::g_effectManagerStartup;
    bool started = false;
    // Without a current effect resource list the initialisation is skipped, and the start is
    // reported as failed.
    if (effect_mgr::EffectResourceList() != nullptr && startup.init != nullptr) {
        started = startup.init(objectCount, groupCount, cullingCount);
    }
    // Comes after the initialisation, during which the former controller is still the current one.
    SetEffectController(startup.controller);
    return started;
}

void StopEffectManager() {
    // Works on the current controller whatever its type. A second call clears the do-nothing base,
    // which has no effect.
    CEffectManagerDefault::Detach();
}

}  // namespace varo
