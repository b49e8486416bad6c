// The effect resource: its four references, loaded and pending tests, and its object.
#include "engine/file/res_effect_base.h"

#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace varo {

namespace {

// Keeps up to four resources alive through reference counts and ties them to one scene object
// known only by its handle. IsLoaded and IsLoadPending ask the resources held at that moment, so
// no load state is stored here, and SetupObject joins resource and object. The object is looked up
// by handle at each use; handle 0, no search or a null result all mean there is no object.
CObject* FindEffectObject(uint32_t handle) {
    IObjectSearch* search = GetObjectSearch();
    return handle != 0 && search != nullptr ? search->Get(handle) : nullptr;
}

}  // namespace

void CResEffectBase::SetResource(uint32_t place, CResBase* resource) {
    if (resource == nullptr || place >= 4) return;
    // The new reference comes first, so storing the resource already in this place never takes its
    // count to 0: 1 goes to 2 and back to 1.
    resource->AddRef();
    if (m_pResources[place] != nullptr) m_pResources[place]->DecRef();
    m_pResources[place] = resource;
}

void CResEffectBase::SetResource2(CResObject* resource) {
    SetResource(1, resource);
}

// A second run, as when the destructor follows a sweep's Release, finds null places and handle 0,
// so no reference is dropped twice.
void CResEffectBase::Release() {
    for (CResBase*& resource : m_pResources) {
        if (resource != nullptr) resource->DecRef();
        resource = nullptr;
    }
    if (CObject* object = FindEffectObject(m_objectHandle)) object->RequestDelete();
    m_objectHandle = 0;
    m_objectSetUp = 0;
    m_effectKind = 0;
    m_secondAllocatorId = 0;
    for (uint32_t& motion : m_stageMotions) motion = 0;
    m_fileName[0] = '\0';
    m_dataSize = 0;
    m_headerWord = 0;
}

bool CResEffectBase::IsLoaded() const {
    if (m_pResources[0] == nullptr && m_pResources[1] == nullptr) return false;
    for (const CResBase* resource : m_pResources) {
        if (resource != nullptr && !resource->IsLoaded()) return false;
    }
    return true;
}

bool CResEffectBase::IsLoadPending() const {
    if (m_pResources[0] == nullptr && m_pResources[1] == nullptr) return false;
    for (const CResBase* resource : m_pResources) {
        if (resource != nullptr && resource->IsLoadPending()) return true;
    }
    return false;
}

// Only the second place has to be loaded here; unlike in IsLoaded, the first may still be loading.
bool CResEffectBase::SetupObject(uint8_t flag0, uint8_t flag1, uint32_t value) {
    auto* second = static_cast<CResObject*>(m_pResources[1]);
    if (m_objectSetUp != 0 || second == nullptr || !second->IsLoaded()) return false;
    CObject* object = FindEffectObject(m_objectHandle);
    if (object == nullptr) return false;
    object->SetGroupValue(value);
    m_objectSetUp = 1;
    if (!SetResObject(object, flag0, flag1, second)) {
        CObject::Delete(object);
        m_objectHandle = 0;
        return false;
    }
    return true;
}

}  // namespace varo
