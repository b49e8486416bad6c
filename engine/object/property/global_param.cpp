// The global parameter registry's list, lookups and value access by name hashes.
#include "engine/object/property/global_param.h"

#include "engine/foundation/hash.h"
#include "engine/object/property/property_class_data.h"

namespace varo {

// The members have constant initial values, so the list is valid and empty before any start-up
// code runs, and static initialisers in other source files can register records in whatever order
// they run.
GlobalParamRegistryList GlobalParamRegistry;

// Links the caller's record in place and keeps the name pointer, so both must outlive the list. A
// record may go in only once: appending the current tail again would link it to itself, and a
// lookup that finds no match would never end. Hashes are not compared here; a second record with
// the same hash is counted, but FindGlobalParam keeps answering with the first.
GlobalParamRegistration* RegisterGlobalParam(GlobalParamRegistryList& list, GlobalParamRegistration* record,
                                             const char* name, GlobalParamInstanceFn getInstance,
                                             GlobalParamTableFn getTable) {
    if (record == nullptr) return nullptr;
    record->m_pName = name;
    record->m_nameHash = CalcNameHash(name);
    record->m_getInstance = getInstance;
    record->m_getTable = getTable;
    record->m_pNext = nullptr;
    if (list.m_pTail == nullptr) {
        list.m_pHead = record;
    } else {
        list.m_pTail->m_pNext = record;
    }
    list.m_pTail = record;
    ++list.m_count;
    return record;
}

GlobalParamRegistration* RegisterGlobalParam(GlobalParamRegistration* record, const char* name,
                                             GlobalParamInstanceFn getInstance, GlobalParamTableFn getTable) {
    return RegisterGlobalParam(GlobalParamRegistry, record, name, getInstance, getTable);
}

GlobalParamRegistration* FindGlobalParam(const GlobalParamRegistryList& list, uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (GlobalParamRegistration* r = list.m_pHead; r != nullptr; r = r->m_pNext) {
        if (r->m_nameHash == nameHash) return r;
    }
    return nullptr;
}

GlobalParamRegistration* FindGlobalParam(uint32_t nameHash) {
    return FindGlobalParam(GlobalParamRegistry, nameHash);
}

GlobalParamRegistration* GetGlobalParams() {
    return GlobalParamRegistry.m_pHead;
}

uint32_t GetGlobalParamCount() {
    return GlobalParamRegistry.m_count;
}

// Works on a record that is already in the list and replaces only its getters, so its place, name
// and hash stay. The checks all precede the writes: a refused call leaves the old pair whole,
// never one new getter beside one old.
bool BindGlobalParam(uint32_t nameHash, GlobalParamInstanceFn getInstance, GlobalParamTableFn getTable) {
    GlobalParamRegistration* r = FindGlobalParam(nameHash);
    if (r == nullptr || getInstance == nullptr || getTable == nullptr || !IsGlobalParamPlaceholder(r))
        return false;
    r->m_getInstance = getInstance;
    r->m_getTable = getTable;
    return true;
}

const PropertyDesc* FindGlobalParamValue(uint32_t setHash, uint32_t valueHash, void** outObject) {
    const GlobalParamRegistration* r = FindGlobalParam(setHash);
    if (r == nullptr || r->m_getInstance == nullptr || r->m_getTable == nullptr) return nullptr;
    void* object = r->m_getInstance();
    if (object == nullptr) return nullptr;
    // The table is asked for with the live object in hand, which is why the instance getter runs
    // first and a null object ends the lookup.
    const PropertyDescTable* table = r->m_getTable(object);
    if (table == nullptr) return nullptr;
    const PropertyDesc* desc = table->Find(valueHash);
    // The object is handed out only together with a descriptor; on failure *outObject keeps what
    // the caller put there, so callers test the descriptor and not the object.
    if (desc != nullptr && outObject != nullptr) *outObject = object;
    return desc;
}

bool SetGlobalParamValue(uint32_t setHash, uint32_t valueHash, const ParamValue& value) {
    void* object = nullptr;
    const PropertyDesc* desc = FindGlobalParamValue(setHash, valueHash, &object);
    return desc != nullptr && desc->SetValue(object, value, 0);
}

bool SetGlobalParamRaw(uint32_t setHash, uint32_t valueHash, const void* source, uint32_t length) {
    void* object = nullptr;
    const PropertyDesc* desc = FindGlobalParamValue(setHash, valueHash, &object);
    if (desc == nullptr || desc->m_copyIn == nullptr || source == nullptr) return false;
    // Length 0 is not an empty write for a copy-in that uses ReadCopyInNumber: it then takes
    // `source` for a ParamValue record.
    return desc->m_copyIn(desc, object, source, length, 0);
}

bool GetGlobalParamRaw(uint32_t setHash, uint32_t valueHash, void* dest, uint32_t length) {
    void* object = nullptr;
    const PropertyDesc* desc = FindGlobalParamValue(setHash, valueHash, &object);
    if (desc == nullptr || desc->m_copyOut == nullptr || dest == nullptr) return false;
    return desc->m_copyOut(desc, object, dest, length, 0);
}

namespace global_param_detail {

// The set's object and table; false when the set or either is missing.
bool GetSetObjectAndTable(uint32_t setHash, void** object, const PropertyDescTable** table) {
    const GlobalParamRegistration* r = FindGlobalParam(setHash);
    if (r == nullptr || r->m_getInstance == nullptr || r->m_getTable == nullptr) return false;
    *object = r->m_getInstance();
    if (*object == nullptr) return false;
    *table = r->m_getTable(*object);
    return *table != nullptr;
}

}  // namespace global_param_detail

// True means that the set and its stored data were both found, not that a value was written:
// stored names without a descriptor and refused values leave no trace in the answer.
bool ApplyStoredParameters(uint32_t setHash) {
    void* object = nullptr;
    const PropertyDescTable* table = nullptr;
    if (!global_param_detail::GetSetObjectAndTable(setHash, &object, &table)) return false;
    const CResProperty* stored = GetResPropertyManager()->FindData(setHash);
    if (stored == nullptr) return false;
    const ParamValueTable& values = stored->GetAppliedValues();
    // The descriptors drive the order, not the stored records: one descriptor takes all its
    // matching values before the next is tried. In VARO_PROP_RECORD_ARRAY this puts "ParamsNum",
    // which reserves the array, ahead of "Param", wherever the two stand in the stored data.
    for (const PropertyDescTable* t = table; t != nullptr; t = t->m_base) {
        for (uint32_t d = 0; d < t->m_count; ++d) {
            const PropertyDesc& desc = t->m_entries[d];
            for (uint32_t i = 0; i < values.m_count; ++i) {
                const PropertyValueRecord& r = values.m_pRecords[i];
                // A record with a parent link belongs to a group opened by an earlier record, so
                // its hash must not be matched against this set's own members.
                if (r.m_nameHash != desc.m_nameHash || r.m_parentLink != 0) continue;
                desc.SetValue(object, r.m_value, r.m_elementIndex);  // a refused value is skipped
            }
        }
    }
    return true;
}

bool ApplyParameterValues(uint32_t setHash, uint32_t count, const ParamNameValue* values) {
    void* object = nullptr;
    const PropertyDescTable* table = nullptr;
    if (!global_param_detail::GetSetObjectAndTable(setHash, &object, &table)) return false;
    // Here the caller's order decides, and for a name given twice the last accepted value stays. A
    // null `values` writes nothing and still answers true.
    for (uint32_t i = 0; i < count && values != nullptr; ++i) {
        const PropertyDesc* desc = table->Find(values[i].m_nameHash);
        if (desc != nullptr) desc->SetValue(object, values[i].m_value, 0);
    }
    return true;
}

}  // namespace varo
