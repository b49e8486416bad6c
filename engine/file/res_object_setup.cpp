// Object set-up from object resources, and the load listener component.
#include "engine/file/res_object_setup.h"

#include <cstdio>
#include <new>

#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property.h"
#include "engine/object/property/res_property.h"

namespace varo {

namespace {

constexpr hash32 kResObjectListenerClass = "CResObjectLoadListener"_h;
constexpr hash32 kSetupResObjEvent = "SetupResObj"_h;

enum class EntryOutcome : uint8_t { kCreated, kFailed, kSettingOnly };

// A class that makes no object ("ParticleSetup") handles the entry itself: its creator is handed
// the entry's property records as the stored values of a resource entry that owns nothing, and
// answers the null link, which counts as created.
// The entry's property records as the stored values of a resource property that owns nothing.
struct ResObjectEntryView {
    CResProperty view;
    ResObjectEntryView(ResObjectEntry& entry, ClassRegistration* registration) {
        static_assert(sizeof(ResObjectProperty) == sizeof(PropertyValueRecord));
        view.m_classHash = entry.classHash;
        view.m_pRegistration = registration;
        view.m_ownValues.m_allocatorId = kAreaNotOwned;
        view.m_ownValues.m_pRecords = reinterpret_cast<PropertyValueRecord*>(entry.properties.records);
        view.m_ownValues.m_count = entry.properties.records != nullptr ? entry.properties.count : 0;
    }
    // The records stay the resource's: the view lets go of them before it is destroyed.
    ~ResObjectEntryView() {
        view.m_ownValues.m_pRecords = nullptr;
        view.m_ownValues.m_count = 0;
    }
};

EntryOutcome HandResObjectEntry(CObject* object, ResObjectEntry& entry, ClassRegistration* registration) {
    ResObjectEntryView entryView(entry, registration);
    CProperty* made = CreateFromResProperty(object, object->GetMemHandle(), &entryView.view);
    return made != nullptr ? EntryOutcome::kCreated : EntryOutcome::kFailed;
}

// The instance made for an entry takes the entry's property records (the object file's values
// for that class), then starts: its registration with its type. An entry naming a class nobody
// registered is a named setting (a "MenuCollisionSetting" block, say) read later by whoever owns
// it: it makes nothing and is no failure, so the answer does not depend on where such an entry
// stands in the file.
EntryOutcome CreateResObjectEntryInstance(CObject* object, ResObjectEntry& entry) {
    ClassRegistration* registration = FindClassRegistration(entry.classHash);
    if (registration == nullptr && GetCreateOverride() == nullptr) {
        return EntryOutcome::kSettingOnly;
    }
    if (registration != nullptr && registration->m_objectSize == 0 && GetCreateOverride() == nullptr) {
        return HandResObjectEntry(object, entry, registration);
    }
    // Made unstarted: a class that starts by what its values say (a texture swap loading the
    // path it was given) must not start once without them and then again with them.
    CProperty* instance = CreateRegisteredObjectUnstarted(object, object->GetMemHandle(), entry.classHash);
    if (instance == nullptr) {
        // The override had nothing for it either: a setting as above.
        return FindClassRegistration(entry.classHash) == nullptr ? EntryOutcome::kSettingOnly
                                                                 : EntryOutcome::kFailed;
    }
    if (instance == GetNullLink()) return EntryOutcome::kCreated;
    if (entry.properties.records != nullptr && entry.properties.count != 0) {
        // The values arrive the way every stored value does, through the class's own apply step,
        // so a class that sets itself up from them (a collision collection counting its parts and
        // groups) does so; the view does not outlive this call, so the instance lets go of it.
        ResObjectEntryView entryView(entry, FindClassRegistration(entry.classHash));
        instance->ApplyResProperty(&entryView.view);
        instance->ForgetResProperty(&entryView.view);
    }
    instance->Register();
    return EntryOutcome::kCreated;
}

}  // namespace

bool SetupFromResource(CObject* object, CResObject* resource) {
    if (object == nullptr || resource == nullptr) return false;
    if (!resource->IsLoaded()) {
        object->SetFlag(kObjectResSetUp, true);
        return false;
    }
    bool result = true;
    if (ResObjectFunction skeletonType = resource->GetSkeletonTypeFunction()) {
        result = skeletonType(object, &resource->GetList(0), 0);
    }
    const bool skeletonFailed = !result;
    bool entriesRan = false;
    ResObjectEntry* entries = resource->GetEntries();
    for (uint32_t i = 0; entries != nullptr && i < resource->GetEntryCount(); ++i) {
        if (entries[i].created != 0) continue;
        const EntryOutcome outcome = CreateResObjectEntryInstance(object, entries[i]);
        if (outcome == EntryOutcome::kSettingOnly) continue;
        result = outcome == EntryOutcome::kCreated;
        entriesRan = true;
    }
    if (ResObjectFunction setup = resource->GetSetupFunction()) {
        result = setup(object, &resource->GetList(1), 0);
        entriesRan = true;
    }
    // Each step replaces the answer of the one before; a lost failure is at least reported.
    if (skeletonFailed && entriesRan && result) {
        std::fprintf(stderr, "SetupFromResource: skeleton-type function of %08X failed\n",
                     resource->GetNameHash());
    }
    object->SetFlag(kObjectResSetUp, true);
    object->SendEvent(kSetupResObjEvent);
    return result;
}

bool ApplyResObject(CObject* object, CResObject* resource) {
    if (object == nullptr || resource == nullptr) return false;
    if (resource->IsLoaded()) return SetupFromResource(object, resource);
    CProperty* listener = CreateRegisteredObject(object, object->GetMemHandle(), kResObjectListenerClass);
    return listener != nullptr && listener != GetNullLink();
}

bool SetResObject(CObject* object, uint8_t option0, uint8_t option1, CResObject* resource) {
    if (object == nullptr || resource == nullptr) return false;
    resource->AddRef();
    if (auto* previous = static_cast<CResObject*>(object->m_pResObject)) previous->DecRef();
    object->m_pResObject = resource;
    object->m_resObjectAllocId[0] = option0;
    object->m_resObjectAllocId[1] = option1;
    return ApplyResObject(object, resource);
}

CComponentType* CResObjectLoadListener::StaticComponentType() {
    static CComponentType type("CResObjectLoadListener", kPhase01);
    return &type;
}

CProperty* CResObjectLoadListener::Create(uint8_t allocatorId, void* memory, CObject*, CResProperty*) {
    void* place = memory;
    if (place == nullptr) {
        place = AllocateFromAllocator(sizeof(CResObjectLoadListener), allocatorId & kAreaIdMask, {16, 0});
        if (place == nullptr) return nullptr;
    }
    auto* listener = ::new (place) CResObjectLoadListener();
    listener->SetMemHandle(allocatorId);
    return listener;
}

void CResObjectLoadListener::UpdatePhase01() {
    CObject* object = GetObject();
    if (object == nullptr) return;
    auto* resource = static_cast<CResObject*>(object->m_pResObject);
    if (resource != nullptr && resource->IsLoadPending()) return;
    if (resource != nullptr && (m_accept == nullptr || m_accept(object))) SetupFromResource(object, resource);
    // Last use of this listener: the removal destroys it.
    object->RemoveProperty(this);
}

}  // namespace varo
