// Parsing object set-up files. The shared parse state keeps three parameter node lists (set-up,
// set-up property, the open property record) and the chain of records read so far; the readers
// act only on a load context marked as this parse. Records and tables come from area 8.
#include "engine/script/object_setup_file.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/object/property/res_property.h"
#include "engine/script/object_setup_tags.h"

namespace varo {
namespace object_setup_detail {

// Turns the bytes of an object set-up file into a loaded object resource in two stages. The tag
// readers first fill one shared parse state, and ParseObjectSetupFile turns its node lists into
// tables and moves the records to an ObjectSetupResult. BuildObjectResource then copies these
// tables into flat blocks on the resource's own area, hands them to the resource and releases the
// parsed form. As the parse state is a single global, one parse has to finish before another
// begins, and even releasing a result drops the state's node lists.
constexpr uint32_t kObjectSetupLoadFlags = 0x4F535550u;  // 'OSUP'
constexpr uint8_t kArea = ObjectSetupResult::kAreaId;

// The record must stay the first member: ObjectSetupResult::Release casts a record pointer back to
// its link to free the block.
struct RecordLink {
    ObjectSetupRecord record;
    RecordLink* next = nullptr;
};

// The chain from head to tail owns its links until ParseObjectSetupFile hands them over;
// openRecord only points into it. It is null between records, which is how the parameter readers
// know to refuse.
struct ParseState {
    uint32_t objectNameHash = 0;
    uint32_t setupNameHash = 0;
    uint32_t setupPropNameHash = 0;
    PropertyNodeList setupNodes;
    PropertyNodeList setupPropNodes;
    PropertyNodeList recordNodes;
    bool inSetupProp = false;
    RecordLink* openRecord = nullptr;  // the record whose parameters are being read
    RecordLink* head = nullptr;
    RecordLink* tail = nullptr;
    uint32_t recordCount = 0;

    void FreeRecords() {
        for (RecordLink* link = head; link != nullptr;) {
            // Read before the block is freed, since the link itself lies in that block.
            RecordLink* next = link->next;
            link->record.params.Clear();
            FreeToAllocator(link->record.textBlock, kArea);
            link->~RecordLink();
            FreeToAllocator(link, kArea);
            link = next;
        }
        head = tail = openRecord = nullptr;
        recordCount = 0;
    }
    void ReleaseNodes() {
        setupNodes.Release();
        setupPropNodes.Release();
        recordNodes.Release();
    }
    // Back to the initial values; every list starts with its empty node.
    void Reset() {
        ReleaseNodes();
        FreeRecords();
        objectNameHash = setupNameHash = setupPropNameHash = 0;
        inSetupProp = false;
        for (PropertyNodeList* list : {&setupNodes, &setupPropNodes, &recordNodes})
            list->Setup(kArea, nullptr);
        // recordNodes is left out because ReadObjectSetup_PROP_INFO_BGN resets it for each record.
        // The two set-up lists are made ready here, so a file without their tags still ends with
        // lists that were set up.
        setupNodes.Reset();
        setupPropNodes.Reset();
    }
};

ParseState g_objectSetupState;

ParseState* StateOf(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    // The context carries its object as an untyped pointer, so the flags are the only proof that
    // the cast below is right. A reader reached from any other load gets null and answers 0.
    if (context == nullptr || context->flags != kObjectSetupLoadFlags) return nullptr;
    return static_cast<ParseState*>(context->object);
}

// A name value as its hash; 0 for an empty text.
uint32_t NameHashOf(CParamCursor& cursor) {
    return cursor.GetRemaining() != 0 ? static_cast<uint32_t>(cursor.GetHash()) : 0u;
}

// Builds the open record's table from its nodes and leaves the record.
void CloseRecord(ParseState& state) {
    // Makes a second call do nothing, so the end tag, the next begin tag and the end of the parse
    // can each close without asking who came first.
    if (state.openRecord == nullptr) return;
    ObjectSetupRecord& record = state.openRecord->record;
    record.params.Clear();
    FreeToAllocator(record.textBlock, kArea);
    record.textBlock = nullptr;
    // When the table cannot be built the record stays in the chain with its two hashes and no
    // parameters.
    if (!state.recordNodes.Finish(&record.params, &record.textBlock, &record.textBytes)) record.params = {};
    state.openRecord = nullptr;
}

bool FinishList(PropertyNodeList& nodes, ParamValueTable* table, char** text) {
    uint32_t bytes = 0;
    return nodes.Finish(table, text, &bytes);
}

}  // namespace object_setup_detail

using object_setup_detail::StateOf;

int32_t ReadObjectSetup_OBJ_BGN(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr) return 0;
    state->objectNameHash = object_setup_detail::NameHashOf(cursor);
    return 1;
}

int32_t ReadObjectSetup_OBJ_END(CParamCursor& cursor) {
    return StateOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadObjectSetup_SETUP_BGN(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 1) return 0;
    state->setupNameHash = object_setup_detail::NameHashOf(cursor);
    // A second set-up block starts over: its name and values replace those of the first.
    return state->setupNodes.Reset() ? 1 : 0;
}

int32_t ReadObjectSetup_SETUP_END(CParamCursor& cursor) {
    return StateOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadObjectSetup_SETUP_PARAM(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 2) return 0;
    // No begin tag is required for this: ParseState::Reset has already prepared the list, and the
    // end tag closes nothing.
    return state->setupNodes.AddValue(cursor, false) ? 1 : 0;
}

int32_t ReadObjectSetup_SETUP_PROP_BGN(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 1) return 0;
    state->setupPropNameHash = object_setup_detail::NameHashOf(cursor);
    // Values are taken only if the list could be reset; on failure the flag stays false and
    // ReadObjectSetup_SETUP_PROP_PARAM refuses them.
    state->inSetupProp = state->setupPropNodes.Reset();
    return state->inSetupProp ? 1 : 0;
}

int32_t ReadObjectSetup_SETUP_PROP_END(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr) return 0;
    state->inSetupProp = false;
    return 1;
}

int32_t ReadObjectSetup_SETUP_PROP_PARAM(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || !state->inSetupProp || cursor.GetCount() < 2) return 0;
    return state->setupPropNodes.AddValue(cursor, false) ? 1 : 0;
}

int32_t ReadObjectSetup_PROP_INFO_BGN(CParamCursor& cursor) {
    using namespace object_setup_detail;
    auto* state = StateOf(cursor);
    if (state == nullptr) return 0;
    CloseRecord(*state);  // a record left open keeps what it read
    void* memory = AllocateFromAllocator(sizeof(RecordLink), kArea);
    if (memory == nullptr) return 0;
    auto* link = new (memory) RecordLink();
    link->record.params.m_allocatorId = kArea;
    // Two reads in a row take the first and then the second value of the tag. The second is 0 when
    // nothing is left, which BuildObjectResource reads as "same as the first".
    link->record.classHash = NameHashOf(cursor);
    link->record.secondHash = NameHashOf(cursor);
    // Linked before the node list is reset, so the chain already owns the block if the reset
    // fails. The record then stays without parameters, and openRecord remains null so its
    // parameter tags are refused.
    if (state->tail != nullptr) {
        state->tail->next = link;
    } else {
        state->head = link;
    }
    state->tail = link;
    ++state->recordCount;
    if (!state->recordNodes.Reset()) return 0;
    state->openRecord = link;
    return 1;
}

int32_t ReadObjectSetup_PROP_INFO_END(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || state->openRecord == nullptr) return 0;
    object_setup_detail::CloseRecord(*state);
    return 1;
}

int32_t ReadObjectSetup_PROP_PARAM(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || state->openRecord == nullptr) return 0;
    return state->recordNodes.AddValue(cursor, false) ? 1 : 0;
}

int32_t ReadObjectSetup_PROP_PARAM_BGN(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || state->openRecord == nullptr) return 0;
    // The true opens a group: values added from here on belong to it until
    // ReadObjectSetup_PROP_PARAM_END ends it.
    return state->recordNodes.AddValue(cursor, true) ? 1 : 0;
}

int32_t ReadObjectSetup_PROP_PARAM_END(CParamCursor& cursor) {
    auto* state = StateOf(cursor);
    if (state == nullptr || state->openRecord == nullptr) return 0;
    state->recordNodes.EndGroup();
    return 1;
}

bool ParseObjectSetupFile(ObjectSetupResult* result, const void* bytes, uint32_t size) {
    using namespace object_setup_detail;
    if (result == nullptr) return false;
    // Comes before the state is reset, because releasing a result also releases the node lists of
    // the shared state.
    result->Release();
    if (bytes == nullptr || size == 0) return false;
    ParseState& state = g_objectSetupState;
    state.Reset();
    // Marks the load as this parse. The context lives on the stack, so it is valid only during the
    // call below.
    CfgLoadContext context{&state, kArea, {}, kObjectSetupLoadFlags};
    LoadTagTableImage(GetObjectSetupTagTable(), bytes, size, &context);
    // Covers a file that ends inside a record: its parameters are still only nodes, and its table
    // is built here.
    CloseRecord(state);

    result->objectNameHash = state.objectNameHash;
    result->setupNameHash = state.setupNameHash;
    result->setupPropNameHash = state.setupPropNameHash;
    FinishList(state.setupNodes, &result->setupParams, &result->setupText);
    FinishList(state.setupPropNodes, &result->setupPropParams, &result->setupPropText);
    result->recordAllocatorId = kArea;
    if (state.recordCount != 0) {
        // Multiplied in 64 bits so a large count cannot wrap to a small allocation.
        auto** array = static_cast<ObjectSetupRecord**>(
            AllocateFromAllocator(uint64_t{state.recordCount} * sizeof(ObjectSetupRecord*), kArea));
        // Without the array the records stay in the chain, FreeRecords below frees them, and the
        // result reports a count of 0.
        if (array != nullptr) {
            // The records move to the result: each keeps its link block, freed by Release.
            uint32_t i = 0;
            for (RecordLink* link = state.head; link != nullptr && i < state.recordCount; link = link->next)
                array[i++] = &link->record;
            result->records = array;
            result->recordCount = i;
            // Gives up the chain so FreeRecords below finds nothing; otherwise it would free links
            // the result now points at.
            state.head = state.tail = nullptr;
            state.recordCount = 0;
        }
    }
    state.ReleaseNodes();
    state.FreeRecords();  // only what could not be handed over
    return true;
}

void ObjectSetupResult::Release() {
    using namespace object_setup_detail;
    g_objectSetupState.ReleaseNodes();
    // With the not-owned bit set, tables are cleared and destructors run, but no block goes back
    // to an allocator.
    const bool owned = (recordAllocatorId & kAreaNotOwned) == 0;
    setupParams.Clear();
    setupPropParams.Clear();
    if (owned) {
        FreeToAllocator(setupText, kArea);
        FreeToAllocator(setupPropText, kArea);
    }
    setupText = setupPropText = nullptr;
    if (records != nullptr) {
        for (uint32_t i = 0; i < recordCount; ++i) {
            // Each record is the first member of its link block.
            auto* link = reinterpret_cast<RecordLink*>(records[i]);
            link->record.params.Clear();
            if (owned) FreeToAllocator(link->record.textBlock, kArea);
            link->~RecordLink();
            if (owned) FreeToAllocator(link, kArea);
        }
        if (owned) FreeToAllocator(records, recordAllocatorId);
    }
    records = nullptr;
    recordCount = 0;
}

namespace object_resource_build_detail {

static_assert(sizeof(ResObjectProperty) == sizeof(PropertyValueRecord));

// Rounds up to a multiple of 16: 0 stays 0, 1 becomes 16, 16 stays 16 and 17 becomes 32.
uint64_t AlignObjectBlock(uint64_t bytes) {
    return (bytes + 15) & ~uint64_t{15};
}

// Bytes of the elements and texts a table's values point at (beyond the records themselves).
uint64_t FlatPayloadBytes(const ParamValueTable& table) {
    uint64_t bytes = 0;
    for (uint32_t i = 0; table.m_pRecords != nullptr && i < table.m_count; ++i) {
        const ParamValue& v = table.m_pRecords[i].m_value;
        const bool single = v.m_count <= 1 && v.m_type != kParamArray;
        if (!single && v.m_data != 0)
            bytes += AlignObjectBlock(uint64_t{v.m_count} * GetParamElementBytes(v.m_type));
        bytes += ParamValueTable::GetValueTextBytes(v);
    }
    return bytes;
}

// Two records, an array of 12 bytes and a text of 5 with its terminator need 64 + 16 + 5 = 85
// bytes, rounded up to 96. The rounding lets a second list follow directly at an aligned address.
// An empty table gives 0, which callers take as "no block needed".
uint64_t FlatBytes(const ParamValueTable& table) {
    const uint32_t count = table.m_pRecords != nullptr ? table.m_count : 0;
    return AlignObjectBlock(uint64_t{count} * sizeof(ResObjectProperty) + FlatPayloadBytes(table));
}

char* CopyObjectText(const char* text, uint8_t** cursor) {
    if (text == nullptr) return nullptr;
    // The terminator is copied too, so the size counted for each text has to include it.
    const size_t n = std::strlen(text) + 1;
    char* out = reinterpret_cast<char*>(*cursor);
    std::memcpy(out, text, n);
    *cursor += n;
    return out;
}

// Writes the table's records into `out` (FlatBytes bytes): the 32-byte records first, then every
// array's elements (16-byte aligned) and every text. Opaque pointers and arrays below the first
// level become null. `classData` (may be null) gives each parameter its index in the class.
ResObjectPropertyList WriteFlatParams(const ParamValueTable& table, uint8_t* out,
                                      const CResProperty* classData) {
    ResObjectPropertyList list;
    const uint32_t count = table.m_pRecords != nullptr ? table.m_count : 0;
    if (count == 0) return list;
    auto* records = reinterpret_cast<ResObjectProperty*>(out);
    uint8_t* const payload = out + uint64_t{count} * sizeof(ResObjectProperty);
    uint8_t* arrays = payload;
    // Adds up the arrays first to learn where the texts begin. With two records and one 12-byte
    // array, arrays start at offset 64 and texts at 80. Texts go last because they need no
    // alignment and would push arrays off their 16-byte boundary.
    for (uint32_t i = 0; i < count; ++i) {
        const ParamValue& v = table.m_pRecords[i].m_value;
        if ((v.m_count > 1 || v.m_type == kParamArray) && v.m_data != 0)
            arrays += AlignObjectBlock(uint64_t{v.m_count} * GetParamElementBytes(v.m_type));
    }
    uint8_t* texts = arrays;
    arrays = payload;
    const ParamValueTable* classValues = classData != nullptr ? &classData->GetAppliedValues() : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const PropertyValueRecord& from = table.m_pRecords[i];
        ResObjectProperty& to = records[i];
        ::new (&to) ResObjectProperty();
        to.nameHash = from.m_nameHash;
        // A fallback: the class index below replaces it when the class knows the name, so the
        // third record of the class values gives 2.
        to.reserved = from.m_indexHint;
        if (classValues != nullptr) {
            if (const PropertyValueRecord* known = classValues->Find(from.m_nameHash))
                to.reserved = static_cast<uint32_t>(known - classValues->m_pRecords);
        }
        std::memcpy(&to.extra, &from.m_descendantCount, sizeof to.extra);
        const ParamValue& v = from.m_value;
        to.value = v;
        if (v.m_type == kParamText && v.m_count <= 1) {
            to.value.SetPointer(CopyObjectText(v.GetText(), &texts));
        } else if (v.m_type == kParamPointer && v.m_count <= 1) {
            to.value.m_data = 0;
        } else if (v.HoldsPointer()) {
            to.value.m_data = 0;
            // Skips the cursor step as well, just as the sizing loops count nothing for an array
            // without data.
            if (v.m_data == 0) continue;
            const uint64_t bytes = uint64_t{v.m_count} * GetParamElementBytes(v.m_type);
            std::memcpy(arrays, v.GetPointer(), bytes);
            to.value.SetPointer(arrays);
            if (v.m_type == kParamArray) {
                auto* elements = reinterpret_cast<ParamValue*>(arrays);
                for (uint32_t e = 0; e < v.m_count; ++e) {
                    // The copied element still holds the source's text address, so the text is
                    // read through it before the pointer is replaced by the copy.
                    if (elements[e].m_type == kParamText && elements[e].m_count <= 1) {
                        elements[e].SetPointer(CopyObjectText(elements[e].GetText(), &texts));
                    } else if (elements[e].HoldsPointer()) {
                        elements[e].m_data = 0;
                    }
                }
            }
            arrays += AlignObjectBlock(bytes);
        }
    }
    list.records = records;
    list.count = count;
    // Leaves out the records and the final rounding: the 85-byte example reports 21.
    list.byteCount = static_cast<uint32_t>(FlatPayloadBytes(table));
    return list;
}

}  // namespace object_resource_build_detail

// Refuses a resource that is already loaded, so contents in use are not replaced. It answers true
// only after Setup has accepted the contents.
bool BuildObjectResource(CResObject* resource, const void* data, uint32_t size) {
    using namespace object_resource_build_detail;
    if (resource == nullptr || data == nullptr || size == 0 || resource->IsLoaded()) return false;
    ObjectSetupResult parsed;
    if (!ParseObjectSetupFile(&parsed, data, size)) return false;
    uint8_t area = static_cast<uint8_t>(resource->GetAllocatorId() & kAreaIdMask);
    // An id whose area bits are all 0 falls back to the constant area.
    if (area == 0) area = kAreaConstant;

    ResObjectContents contents;
    contents.skeletonTypeHash = parsed.setupNameHash;
    contents.setupHash = parsed.setupPropNameHash;
    const uint32_t count = parsed.recordCount;
    bool ok = true;
    // The two parameter lists have a block of their own, so a file with lists and no records
    // keeps them too.
    const uint64_t list0 = FlatBytes(parsed.setupParams);
    const uint64_t listTotal = list0 + FlatBytes(parsed.setupPropParams);
    if (listTotal != 0) {
        auto* lists = static_cast<uint8_t*>(AllocateZeroedFromAllocator(listTotal, area, {16, 0}));
        ok = lists != nullptr;
        if (ok) {
            contents.listBlock = lists;
            contents.lists[0] = WriteFlatParams(parsed.setupParams, lists, nullptr);
            contents.lists[1] = WriteFlatParams(parsed.setupPropParams, lists + list0, nullptr);
        }
    }
    if (ok && count != 0) {
        const uint64_t entryBytes = uint64_t{count} * sizeof(ResObjectEntry);
        auto* block = static_cast<uint8_t*>(AllocateZeroedFromAllocator(entryBytes, area, {16, 0}));
        ok = block != nullptr;
        if (ok) {
            contents.entries = reinterpret_cast<ResObjectEntry*>(block);
            contents.entryCount = count;
            // Each entry is constructed before any parameters are allocated, so the failure path
            // can test the block pointer of entries that were never reached.
            for (uint32_t i = 0; i < count; ++i) ::new (&contents.entries[i]) ResObjectEntry();
        }
        for (uint32_t i = 0; ok && i < count; ++i) {
            const ObjectSetupRecord& record = *parsed.records[i];
            ResObjectEntry& entry = contents.entries[i];
            entry.nameHash = record.classHash;
            // The property class defaults to the name: with hashes A and 0 the entry is A of class
            // A, with A and B it is A of class B.
            entry.classHash = record.secondHash != 0 ? record.secondHash : record.classHash;
            const uint64_t bytes = FlatBytes(record.params);
            // A record without parameters keeps its entry with both hashes and has no block.
            if (bytes == 0) continue;
            auto* params = static_cast<uint8_t*>(AllocateZeroedFromAllocator(bytes, area, {16, 0}));
            if (params == nullptr) {
                ok = false;
                break;
            }
            entry.block = params;
            entry.blockAllocatorId = area;
            // The lookup uses the resolved class hash. An unknown class gives null, and the
            // parameters then keep their index hints.
            entry.properties = WriteFlatParams(record.params, params, LookupPropertyClass(entry.classHash));
            entry.blockCount = entry.properties.count;
        }
    }
    // On success the blocks belong to the resource. On failure they are freed below, so Setup must
    // not keep any of them when it answers false.
    if (ok) ok = resource->Setup(area, contents);
    if (!ok) {
        // count is the parsed number even when the entry array was never allocated, hence the test
        // of contents.entries in the loop. The parameter blocks go before the array that holds
        // their addresses.
        for (uint32_t i = 0; contents.entries != nullptr && i < count; ++i) {
            if (contents.entries[i].block != nullptr) FreeToAllocator(contents.entries[i].block, area);
        }
        if (contents.entries != nullptr) FreeToAllocator(contents.entries, area);
        if (contents.listBlock != nullptr) FreeToAllocator(contents.listBlock, area);
    }
    // Runs on success and failure alike, and only after WriteFlatParams has finished reading the
    // parsed tables.
    parsed.Release();
    return ok;
}

}  // namespace varo
