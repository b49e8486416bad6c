// The property lookups the script and sequence commands share.
#include "game/command/property_access.h"

#include "engine/object/property/global_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/object/type_desc.h"

namespace vesk {

// Resolves hashes to a property description plus the instance it applies to, either on a live
// object or in a global parameter set. Both finders put their result through
// IsRefusedCommandProperty and write the out pointer only on success, so a caller must test the
// returned description before using the target.
bool IsRefusedCommandProperty(const varo::PropertyDesc& desc) {
    return desc.m_type == nullptr || desc.m_type->Has(varo::kTypeClass) || desc.m_type->Has(varo::kTypeArray);
}

bool IsTextCommandProperty(const varo::PropertyDesc& desc) {
    // The size test leaves out a member wider than one pointer: with 8-byte pointers, two side by
    // side make 16 and are not a text.
    return desc.m_type != nullptr && desc.m_type->Has(varo::kTypePointer) && desc.m_type->m_elementSize == 1 &&
           desc.m_size == sizeof(const char*);
}

const varo::PropertyDesc* FindCommandObjectProperty(uint32_t objectHash, uint32_t propertyHash, uint32_t componentHash,
                                                    void** outTarget) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    varo::CObject* object = search != nullptr ? search->Get(search->FindByName(objectHash, 255)) : nullptr;
    if (object == nullptr) return nullptr;
    // Starts null because the choice of target below reads it even if the search leaves it unset.
    varo::CObjectLink* link = nullptr;
    const varo::PropertyDesc* desc = object->FindPropertyByName(propertyHash, componentHash, &link);
    if (desc == nullptr || IsRefusedCommandProperty(*desc)) return nullptr;
    *outTarget = link != nullptr ? static_cast<void*>(link) : static_cast<void*>(object);
    return desc;
}

const varo::PropertyDesc* FindCommandParamProperty(uint32_t setHash, uint32_t propertyHash, void** outSet) {
    const varo::GlobalParamRegistration* record = varo::FindGlobalParam(setHash);
    if (record == nullptr || record->m_getInstance == nullptr || record->m_getTable == nullptr) return nullptr;
    void* set = record->m_getInstance();
    // The table is asked for through the live instance, so a set without one ends as null and
    // m_getTable is not called.
    const varo::PropertyDescTable* table = set != nullptr ? record->m_getTable(set) : nullptr;
    const varo::PropertyDesc* desc = table != nullptr ? table->Find(propertyHash) : nullptr;
    if (desc == nullptr || IsRefusedCommandProperty(*desc)) return nullptr;
    *outSet = set;
    return desc;
}

}  // namespace vesk
