// The parameter-array file reader: arrays by kind, records built by their kind's construct and
// filled by property name; every block of a load on one chain, freed together.
#include "engine/file/param_array.h"

#include <array>
#include <cstring>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/object/type_desc.h"

namespace varo {
namespace param_array_detail {

// Each block of a table is led by a link to the block taken before it.
struct alignas(16) BlockLink {
    BlockLink* next;
};

void FreeChain(BlockLink* chain, uint8_t areaId) {
    while (chain != nullptr) {
        // The link lies in the block's own first bytes, so it is read before the block is freed.
        // With kAreaNotOwned set in the area id the chain is walked but no block is handed back.
        BlockLink* next = chain->next;
        if ((areaId & kAreaNotOwned) == 0) FreeToAllocator(chain, areaId & kAreaIdMask);
        chain = next;
    }
}

// A PARAM entry past the 64th of a record is dropped, and so is a fifth value of one entry;
// ReadParam checks both limits before it writes into the fixed arrays.
constexpr uint32_t kMaxParams = 64;
constexpr uint32_t kMaxValues = 4;

struct PendingParam {
    uint32_t nameHash;
    uint32_t index;  // the element the value goes to (occurrences of the name before it)
    uint32_t valueCount;
    ParamValue values[kMaxValues];
};

// The state of one load, living on ReadParamArray's stack and reached by the tag handlers through
// the cursor's user data. Null elements mean that no usable array is open and a null element that
// no record is open; the handlers test these instead of tracking the nesting.
struct ParamArrayStage {
    CParamArray* table = nullptr;
    uint8_t areaId = 0;
    uint32_t totalBytes = 0;
    BlockLink* chain = nullptr;
    ParamArrayDescriptor* descriptors = nullptr;
    uint32_t descriptorCount = 0;
    const ParamKindEntry* kind = nullptr;  // the current array's kind (null: none)
    uint8_t* elements = nullptr;
    uint32_t count = 0;
    uint8_t* element = nullptr;
    uint32_t elementIndex = 0;
    PendingParam params[kMaxParams];
    uint32_t paramCount = 0;

    // A zero-filled block on the chain, or null.
    void* Take(uint32_t bytes) {
        // The sum is made in 64 bits so a request near 4 GB cannot wrap. The link takes 16 bytes,
        // so the memory behind it keeps the block's 16-byte alignment: Take(40) asks for 56 bytes,
        // returns block + 16 and adds 40 to totalBytes.
        const uint64_t total = uint64_t{bytes} + sizeof(BlockLink);
        auto* link = static_cast<BlockLink*>(AllocateZeroedFromAllocator(total, areaId & kAreaIdMask, {16, 0}));
        if (link == nullptr) return nullptr;
        link->next = chain;
        chain = link;
        totalBytes += bytes;
        return link + 1;
    }
};

ParamArrayStage* StageOf(CParamCursor& cursor) {
    return static_cast<ParamArrayStage*>(cursor.GetUserData());
}

int32_t ReadArrayBegin(CParamCursor& cursor) {
    ParamArrayStage* stage = StageOf(cursor);
    if (stage == nullptr) return 0;
    // The array before is forgotten first, so that each early return below leaves elements null
    // and a following PARAM_BGN opens no record.
    stage->elementIndex = 0;
    stage->kind = nullptr;
    stage->elements = nullptr;
    stage->element = nullptr;
    const uint32_t kindHash = cursor.GetHash();
    const int32_t count = cursor.GetInt();
    if (count <= 0) return 0;
    const ParamKindEntry* kind = stage->table->GetKindTable();
    while (kind != nullptr && kind->name != nullptr && kind->nameHash != kindHash) ++kind;
    ParamArrayDescriptor* descriptor = nullptr;
    for (uint32_t i = 0; i < stage->descriptorCount && descriptor == nullptr; ++i) {
        // A descriptor is free while its tag hash and its elements are both still zero from the
        // zero-filled block; arrays take descriptors in file order.
        if (stage->descriptors[i].tagHash == 0 && stage->descriptors[i].elements == nullptr)
            descriptor = &stage->descriptors[i];
    }
    // An unknown kind or no descriptor left: the array's entries are ignored.
    if (kind == nullptr || kind->name == nullptr || descriptor == nullptr || kind->recordSize == 0) return 0;
    // Multiplied in 64 bits: 70000 records of 70000 bytes give 4900000000, which is over the
    // 32-bit limit and refused, where a 32-bit product would wrap to 605032704 and leave the block
    // too small.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * kind->recordSize;
    void* elements = bytes <= 0xFFFFFFFFu ? stage->Take(static_cast<uint32_t>(bytes)) : nullptr;
    if (elements == nullptr) {
        ReportBadEntry(cursor, "array of %d records: %llu bytes the memory area cannot serve", count,
                       static_cast<unsigned long long>(bytes));
        return 0;
    }
    *descriptor = {elements, static_cast<uint32_t>(count), {0, 0, 0}, kind->tagHash};
    stage->kind = kind;
    stage->elements = static_cast<uint8_t*>(elements);
    // This is the count the file declares, not the number of records it goes on to supply. Records
    // never closed by PARAM_END stay zero-filled, without their construct having run.
    stage->count = static_cast<uint32_t>(count);
    return 1;
}

int32_t ReadArrayEnd(CParamCursor& cursor) {
    ParamArrayStage* stage = StageOf(cursor);
    if (stage == nullptr) return 0;
    stage->kind = nullptr;
    stage->elements = nullptr;
    stage->element = nullptr;
    return 1;
}

int32_t ReadParamBegin(CParamCursor& cursor) {
    ParamArrayStage* stage = StageOf(cursor);
    if (stage == nullptr) return 0;
    stage->paramCount = 0;
    stage->element = nullptr;
    // Records beyond the declared count get no element, so the entries that follow find element
    // null and write nothing past the block.
    if (stage->elements == nullptr || stage->elementIndex >= stage->count) return 0;
    stage->element = stage->elements + size_t{stage->elementIndex} * stage->kind->recordSize;
    return 1;
}

int32_t ReadParam(CParamCursor& cursor) {
    ParamArrayStage* stage = StageOf(cursor);
    if (stage == nullptr || stage->element == nullptr || !cursor.HasValue() || stage->paramCount >= kMaxParams)
        return 0;
    PendingParam& param = stage->params[stage->paramCount];
    param.nameHash = cursor.GetHash();
    param.index = 0;
    // Each earlier entry of the same name raises the index by one: names A, B, A get 0, 0 and 1,
    // so repeated entries fill an array field in order. An entry with a name and no value sets
    // nothing later but still counts here.
    for (uint32_t i = 0; i < stage->paramCount; ++i) {
        if (stage->params[i].nameHash == param.nameHash) ++param.index;
    }
    param.valueCount = 0;
    while (cursor.HasValue() && param.valueCount < kMaxValues) {
        ParamValue& value = param.values[param.valueCount++];
        switch (cursor.PeekType()) {
            case 1: value = ParamValue::Int(cursor.GetInt()); break;
            case 2: value = ParamValue::Float(cursor.GetFloat()); break;
            default: value = ParamValue::Text(cursor.GetStringOrEmpty()); break;
        }
    }
    ++stage->paramCount;
    return 1;
}

// A text given for a name-hash field is stored as its hash.
ParamValue FieldValue(const PropertyDesc& desc, const ParamValue& value) {
    if (value.m_type == kParamText && desc.m_type == GetTypeDesc<hash32>())
        return ParamValue::UInt(CalcNameHash(value.GetText()));
    return value;
}

int32_t ReadParamEnd(CParamCursor& cursor) {
    ParamArrayStage* stage = StageOf(cursor);
    if (stage == nullptr || stage->element == nullptr) return 0;
    // The record is built only now, before the gathered entries are applied, so construct cannot
    // overwrite values from the file. When construct returns null the fields are skipped, yet the
    // element index still moves on.
    void* element = stage->kind->construct != nullptr ? stage->kind->construct(stage->element) : stage->element;
    const PropertyDescTable* fields = stage->kind->getTable != nullptr ? stage->kind->getTable() : nullptr;
    for (uint32_t i = 0; element != nullptr && fields != nullptr && i < stage->paramCount; ++i) {
        const PendingParam& param = stage->params[i];
        const PropertyDesc* desc = fields->Find(param.nameHash);
        if (desc == nullptr || param.valueCount == 0) continue;
        if (desc->m_type->Has(kTypePointer)) {
            // A pointer field of a record holds one text of the file; a number is never written
            // through it (it would land wherever the text, or the empty text, lies).
            if (param.index == 0 && param.values[0].m_type == kParamText)
                desc->SetValue(element, FieldValue(*desc, param.values[0]), 0);
            continue;
        }
        if (param.valueCount == 1) {
            desc->SetValue(element, FieldValue(*desc, param.values[0]), param.index);
        } else {
            // Several values fill consecutive elements of the field (a vector).
            for (uint32_t v = 0; v < param.valueCount; ++v) desc->SetValue(element, FieldValue(*desc, param.values[v]), v);
        }
    }
    ++stage->elementIndex;
    stage->element = nullptr;
    stage->paramCount = 0;
    return 1;
}

constinit std::array g_paramArrayRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"ARRAY_BGN"_h, &ReadArrayBegin},
    {"ARRAY_END"_h, &ReadArrayEnd},
    {"PARAM_BGN"_h, &ReadParamBegin},
    {"PARAM"_h, &ReadParam},
    {"PARAM_END"_h, &ReadParamEnd},
    {0, nullptr},
}));
constinit TagDispatchTable g_paramArrayTags = MakeSortedTagTable(g_paramArrayRows);

bool LoadParamArrayCallback(uint8_t areaId, CResData* table, void* data, uint32_t size) {
    return ReadParamArray(static_cast<CParamArray*>(table), areaId, data, size);
}

}  // namespace param_array_detail

CParamArray::~CParamArray() {
    Release();
    m_kinds.Clear();
}

void CParamArray::ClearLists() {
    m_kinds.Clear();
    m_pStrings = nullptr;
}

const ParamArrayDescriptor* CParamArray::FindArray(uint32_t tagHash) const {
    // Tag hash 0 marks the descriptors no array took, so it is refused rather than matched to one
    // of them.
    if (!IsLoaded() || tagHash == 0) return nullptr;
    return FindRecordById(m_kinds, tagHash);
}

ResDataLoadFn CParamArray::GetLoadCallback() {
    return &param_array_detail::LoadParamArrayCallback;
}

bool ReadParamArray(CParamArray* table, uint8_t areaId, const void* image, uint32_t size) {
    using namespace param_array_detail;
    if (table == nullptr || (areaId & kAreaIdMask) == 0 || image == nullptr || size == 0 || table->IsLoaded())
        return false;
    CfgBinReader reader;
    reader.SetTagTable(g_paramArrayTags);
    reader.Open(image, size);
    if (!reader.IsBinary()) return false;

    ParamArrayStage stage;
    stage.table = table;
    stage.areaId = areaId;
    bool ok = true;
    const uint32_t stringBytes = reader.GetStringTableSize();
    char* strings = nullptr;
    if (stringBytes != 0) {
        strings = static_cast<char*>(stage.Take(stringBytes));
        uint32_t needed = 0;
        if (strings == nullptr || reader.CopyStringTable(strings, stringBytes, &needed) == nullptr) ok = false;
    }
    uint32_t kinds = 0;
    // One descriptor is made per kind, which also bounds how many arrays a file can fill. A class
    // with no kinds gets none, and its load can still succeed with every array ignored.
    for (const ParamKindEntry* kind = table->GetKindTable(); kind != nullptr && kind->name != nullptr; ++kind) ++kinds;
    if (ok && kinds != 0) {
        stage.descriptors =
            static_cast<ParamArrayDescriptor*>(stage.Take(kinds * static_cast<uint32_t>(sizeof(ParamArrayDescriptor))));
        stage.descriptorCount = stage.descriptors != nullptr ? kinds : 0;
        ok = stage.descriptors != nullptr;
    }
    reader.SetUserData(&stage);
    // Nothing has been written to the table up to here, so a failure only has to free the chain.
    if (!ok || !reader.Walk()) {
        FreeChain(stage.chain, areaId);
        return false;
    }
    table->m_pFirstBlock = stage.chain;
    table->m_pStrings = strings;
    table->m_kinds.Init(stage.descriptors, stage.descriptorCount);
    table->m_kinds.SortOnce();
    table->SetAllocatorId(areaId);
    // FindArray answers only for a loaded table, so the list is sorted and the table marked loaded
    // before FinishLoad, where a derived class may look up its arrays.
    table->MarkLoaded(&ReleaseParamArray, stage.totalBytes);
    table->FinishLoad(areaId);
    return true;
}

void ReleaseParamArray(uint8_t areaId, CResData* resource) {
    auto* table = static_cast<CParamArray*>(resource);
    if (table == nullptr) return;
    // ReleaseParts runs while the records still exist, since a derived class may need to read
    // them. Only then is the chain freed, and the pointers into it are cleared after that.
    table->ReleaseParts();
    param_array_detail::FreeChain(static_cast<param_array_detail::BlockLink*>(table->m_pFirstBlock), areaId);
    table->m_pFirstBlock = nullptr;
    table->ClearLists();
    table->ClearLoaded();
}

}  // namespace varo
