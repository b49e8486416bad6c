// The resource property manager: adding, replacing, finding and releasing class data, the
// current-manager pointer with its default instance, and the start-up fill from the file list.
#include "engine/object/property/property_class_data.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property_file.h"
#include "engine/runtime/error_code.h"

namespace varo {
namespace property_class_data_detail {

// Keeps one resource property per class hash and decides which manager answers lookups. Records
// read from data files go from LoadPropertyClassFiles through AddClasses and AddClass to
// CreateData, which needs the base class to be in the list already, so both file order and record
// order matter. Init has to run before AddClass, because the manager's allocator gives the area id
// stored with each property. The object system asks through two replaceable hook pointers, and the
// engine's own hook functions answer from the current manager.
TStartupObject<CResPropertyManager> g_defaultManager;
CResPropertyManager* g_currentManager = nullptr;

void ConstructDefaultManager() {
    InstallDefaultInstance(g_currentManager, g_defaultManager.Construct());
}

void DestroyDefaultManager() {
    // The current pointer is dealt with first, while the default manager it may name still exists.
    ClearDefaultInstance(g_currentManager, g_defaultManager.Get());
    g_defaultManager.Destroy();
}

VARO_STARTUP_RECORD(kDefaultResPropertyManager, StartupKind::kStaticObject, kStartupRankObject,
                    &ConstructDefaultManager, &DestroyDefaultManager, nullptr);

}  // namespace property_class_data_detail

bool CResPropertyManager::Init(IAllocator* allocator) {
    if (allocator == nullptr) return false;
    // The old list is given up before the allocator changes, so Init can be called again. A null
    // allocator returns earlier and leaves the present list as it was.
    m_list.Release();
    m_pAllocator = allocator;
    CListDataMemory<1> memory;
    memory.SetAllocator(allocator);
    return m_list.Create(memory, kCapacity, true);
}

void CResPropertyManager::Release() {
    m_list.Release();
}

CResProperty* CResPropertyManager::CreateData(uint8_t allocatorId, const PropertyClassInfo* record) const {
    if (record == nullptr) return nullptr;
    CResProperty* base = nullptr;
    // A base hash of 0 means no base was named. Whether that is acceptable is decided after Setup,
    // from the registration and the explicit-no-base mark.
    if (record->m_baseNameCrc != 0) {
        base = FindData(record->m_baseNameCrc);
        if (base == nullptr) return nullptr;  // a base class is added before its derived classes
    }
    void* memory = AllocateFromAllocator(sizeof(CResProperty), allocatorId, {16, 0});
    if (memory == nullptr) return nullptr;
    CResProperty* resProperty = ::new (memory) CResProperty();
    const bool ok = resProperty->Setup(allocatorId, *record, base);
    if (!ok || (resProperty->m_pRegistration == nullptr && resProperty->m_explicitNoBase == 0)) {
        // The object is already constructed here, so it has to go through its destructor as well
        // as being freed.
        ReleaseData(resProperty, allocatorId);
        return nullptr;
    }
    return resProperty;
}

// Undoes the placement new of CreateData: destructor first, then the memory. The id must be the
// one the memory was allocated with. Null is ignored.
void CResPropertyManager::ReleaseData(CResProperty* resProperty, uint8_t allocatorId) {
    if (resProperty == nullptr) return;
    resProperty->~CResProperty();
    FreeToAllocator(resProperty, allocatorId);
}

bool CResPropertyManager::AddClass(const PropertyClassInfo* record) {
    if (record == nullptr || m_pAllocator == nullptr || record->m_nameCrc == 0) return false;
    if (FindClassData(record->m_nameCrc) != nullptr) return false;
    // The list node is taken before the property is built, so a full list fails before any
    // property memory is spent. In return, a failed CreateData has to take the node out again, or
    // an element without a property would block later adds of the same hash.
    ListNode* node = m_list.InsertKey(record->m_nameCrc);
    if (node == nullptr) return false;
    const uint8_t id = static_cast<uint8_t>(m_pAllocator->GetId());
    CResProperty* resProperty = CreateData(id, record);
    if (resProperty == nullptr) {
        m_list.Remove(node);
        return false;
    }
    CPropertyClassData* element = m_list.GetElement(node);
    // The list frees the property with the id stored beside it, so the two fields must be set
    // together and name the same area.
    element->m_allocatorId = id;
    element->m_pResProperty = resProperty;
    return true;
}

void CResPropertyManager::RemoveClass(uint32_t classHash) {
    m_list.RemoveByKey(classHash);
}

bool CResPropertyManager::CanReplaceClass(uint32_t classHash) const {
    const CResProperty* resProperty = FindData(classHash);
    if (resProperty == nullptr) return true;
    const ClassRegistration* r = resProperty->m_pRegistration;
    // Live objects count against the class only when the registration carries its own name hash. A
    // property that points to the registration of another class is not held back by that class's
    // objects.
    if (r != nullptr && r->m_nameHash == classHash && r->m_liveCount > 0) return false;
    // Looking at direct bases is enough: a more distant descendant reaches this class through a
    // direct child, and that child already refuses the replacement.
    for (const CPropertyClassData& element : m_list) {
        if (element.m_pResProperty != nullptr && element.m_pResProperty->m_pBase == resProperty) return false;
    }
    return true;
}

uint32_t CResPropertyManager::AddClasses(PropertyDataSet& set, bool replace) {
    uint32_t added = 0;
    for (uint32_t i = 0; i < set.GetClassCount(); ++i) {
        PropertyClassInfo* record = set.GetClass(i);
        if (record == nullptr) continue;
        if (record->m_instPoolWarningNum == 0) record->m_instPoolWarningNum = record->m_instPoolNum;
        if (FindClassData(record->m_nameCrc) != nullptr) {
            if (!replace || !CanReplaceClass(record->m_nameCrc)) continue;
            // The old entry has to go first, since AddClass refuses a hash that is already
            // present.
            RemoveClass(record->m_nameCrc);
        }
        // With records A, then B built on A, both are added. In the order B, A, with A not yet in
        // the manager, B is refused and the count is 1. A replaced class counts as added too.
        if (AddClass(record)) ++added;
    }
    return added;
}

CResPropertyManager::CPropertyClassData* CResPropertyManager::FindClassData(uint32_t classHash) const {
    return m_list.FindByKey(classHash);
}

CResProperty* CResPropertyManager::FindData(uint32_t classHash) const {
    const CPropertyClassData* element = FindClassData(classHash);
    // Null stands for both an absent class and an element whose property is not set yet, as during
    // AddClass.
    return element != nullptr ? element->m_pResProperty : nullptr;
}

CResPropertyManager* GetResPropertyManager() {
    using namespace property_class_data_detail;
    return g_currentManager != nullptr ? g_currentManager : g_defaultManager.Get();
}

CResPropertyManager* SetCurrentResPropertyManager(CResPropertyManager* manager) {
    using namespace property_class_data_detail;
    CResPropertyManager* const previous = g_currentManager;
    g_currentManager = manager != nullptr ? manager : g_defaultManager.Get();
    // The result is the raw pointer and may be null. Passing it back later then selects the
    // default manager.
    return previous;
}

int32_t LoadPropertyClassFiles(CResPropertyManager* manager, const PropertyFileEntry* entries, uint32_t count,
                               PropertyFileLoadFn load, void* user) {
    // Tested before the manager and the loader, so a missing list is reported even when those are
    // null as well. A list that is present but has a count of 0 simply gives 0.
    if (entries == nullptr) {
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return -1;
    }
    if (manager == nullptr || load == nullptr) return 0;
    int32_t added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].path == nullptr) continue;
        PropertyDataSet set;
        if (load(user, entries[i].path, &set)) {
            added += static_cast<int32_t>(manager->AddClasses(set, entries[i].replace != 0));
        }
        // Runs after a failed load too, so a partly filled set is released before the next file.
        set.ClearAll();
    }
    return added;
}

namespace property_class_hooks_detail {
PropertyClassLookupFn g_propertyClassLookup = nullptr;
ComponentTypeRegistrationFn g_componentTypeRegistration = nullptr;
}  // namespace property_class_hooks_detail

PropertyClassLookupFn SetPropertyClassLookupHook(PropertyClassLookupFn hook) {
    const PropertyClassLookupFn previous = property_class_hooks_detail::g_propertyClassLookup;
    property_class_hooks_detail::g_propertyClassLookup = hook;
    return previous;
}

ComponentTypeRegistrationFn SetComponentTypeRegistrationHook(ComponentTypeRegistrationFn hook) {
    const ComponentTypeRegistrationFn previous = property_class_hooks_detail::g_componentTypeRegistration;
    property_class_hooks_detail::g_componentTypeRegistration = hook;
    return previous;
}

PropertyClassLookupFn GetPropertyClassLookupHook() {
    return property_class_hooks_detail::g_propertyClassLookup;
}

ComponentTypeRegistrationFn GetComponentTypeRegistrationHook() {
    return property_class_hooks_detail::g_componentTypeRegistration;
}

CResProperty* LookupPropertyClass(uint32_t classHash) {
    const PropertyClassLookupFn hook = property_class_hooks_detail::g_propertyClassLookup;
    // Hash 0 never reaches the hook, so an installed lookup need not handle it.
    return hook != nullptr && classHash != 0 ? hook(classHash) : nullptr;
}

bool ApplyComponentTypeRegistration(uint32_t typeNameHash, int32_t* priority) {
    const ComponentTypeRegistrationFn hook = property_class_hooks_detail::g_componentTypeRegistration;
    return hook != nullptr && priority != nullptr && hook(typeNameHash, priority);
}

CResProperty* FindPropertyClassInCurrentManager(uint32_t classHash) {
    const CResPropertyManager* manager = GetResPropertyManager();
    return manager != nullptr && classHash != 0 ? manager->FindData(classHash) : nullptr;
}

bool ComponentTypePriorityFromClassData(uint32_t typeNameHash, int32_t* outPriority) {
    // Goes through the lookup hook, not straight to the manager. With the registration hook
    // installed but no lookup hook, the answer is false and the priority stays untouched.
    const CResProperty* data = LookupPropertyClass(typeNameHash);
    if (data == nullptr || outPriority == nullptr) return false;
    *outPriority = data->m_priority;
    return true;
}

}  // namespace varo
