// CParamArray: a data table whose records are typed by kind rather than by tag. A derived class
// names its kinds in a kind table (name, property table, construct, record size, name hash, tag
// hash, alignment; ended by a null name); the file opens one array per kind ("ARRAY_BGN" name,
// count), and sets each record's fields by property name between "PARAM_BGN" and "PARAM_END".
// A record is built with its kind's construct (the defaults) before its fields are applied. All
// the table's blocks hang on one chain from the first block and are freed together; strings
// point into the table's copy of the file's string table. Main thread only.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"

namespace varo {

struct PropertyDescTable;

struct ParamKindEntry {
    const char* name;  // null ends the table
    const PropertyDescTable* (*getTable)();
    void* (*construct)(void* record);  // the defaults in place; null for a null record
    uint32_t recordSize;
    uint32_t nameHash;
    uint32_t tagHash;
    uint8_t alignment;
};

// One array of the file: its records and the tag hash of its kind (the list's key).
struct ParamArrayDescriptor {
    void* elements;
    uint32_t count;
    uint32_t reserved[3];
    uint32_t tagHash;
    static uint64_t GetKey(const ParamArrayDescriptor& d) { return d.tagHash; }
};

class CParamArray : public CResData {
public:
    CParamArray() = default;
    ~CParamArray() override;

    // The class's kind table (ended by an entry whose name is null).
    virtual const ParamKindEntry* GetKindTable() const = 0;
    // Run when a load is over, with its memory area (derived tables finish their arrays here).
    virtual void FinishLoad(uint8_t areaId) { (void)areaId; }
    // The class's release of its own parts, before the memory goes.
    virtual void ReleaseParts() {}
    void ClearLists() override;

    // The array of the kind whose tag hash this is, or null (not loaded, none in the file).
    const ParamArrayDescriptor* FindArray(uint32_t tagHash) const;
    template <class T>
    T* GetRecords(uint32_t tagHash, uint32_t* count) const {
        const ParamArrayDescriptor* array = FindArray(tagHash);
        if (count != nullptr) *count = array != nullptr ? array->count : 0;
        return array != nullptr ? static_cast<T*>(array->elements) : nullptr;
    }

    static ResDataLoadFn GetLoadCallback();

    void* m_pFirstBlock = nullptr;  // the chain of every block of the table
    char* m_pStrings = nullptr;
    TRecordList<ParamArrayDescriptor> m_kinds;
};

// Fills the table from a binary parameter-array image with memory from `areaId`. False (nothing
// changed) for a null table, area id 0, no image, a text-form image or a loaded table.
bool ReadParamArray(CParamArray* table, uint8_t areaId, const void* image, uint32_t size);
// The release callback: ReleaseParts, every block freed, the arrays forgotten.
void ReleaseParamArray(uint8_t areaId, CResData* table);

}  // namespace varo
