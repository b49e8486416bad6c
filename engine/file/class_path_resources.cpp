// Data groups and named paths read from property classes, and the requests they make.
#include "engine/file/class_path_resources.h"

#include <cstring>

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_data.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"

namespace varo {
namespace class_path_detail {

// Size of the buffer that LoadClassPathResources expands a path into: 255 characters and the
// terminator. A longer template is cut by ExpandPathTemplate.
constexpr uint32_t kPathBufferSize = 256;

// Null stands both for a missing manager and for an unknown class. The pointer leads to the
// property's own table, not to a copy, and so do the texts later taken from it.
const ParamValueTable* FindClassValues(uint32_t classHash) {
    CResPropertyManager* manager = GetResPropertyManager();
    const CResProperty* property = manager != nullptr ? manager->FindData(classHash) : nullptr;
    return property != nullptr ? &property->GetAppliedValues() : nullptr;
}

// A single value as a name hash: texts are hashed, floats count as their integer part.
uint32_t HashOfValue(const ParamValue& value) {
    // 0 means "no usable name" throughout this code: TextOf finds nothing for it and
    // LoadClassPathResources skips it.
    if (value.m_type == kParamText) return value.GetText() != nullptr ? CalcNameHash(value.GetText()) : 0;
    if (value.m_type == kParamArray || value.m_type == kParamPointer || value.m_type == kParamNone) return 0;
    return static_cast<uint32_t>(value.GetInt(0));
}

// Walks the names of a group's "Paths" (one value, an array, or the name repeated), calling
// visit(index, name hash) until it answers false. The number of names visited.
template <class Visit>
uint32_t ForEachPathName(const ParamValueTable& values, Visit visit) {
    constexpr uint32_t kPaths = "Paths"_h;
    uint32_t index = 0;
    // The walk goes on after a match because the name may be repeated, and the index runs on
    // across records: an array of two names followed by a single one gives indices 0, 1 and 2.
    for (uint32_t r = 0; r < values.m_count; ++r) {
        const PropertyValueRecord& record = values.m_pRecords[r];
        if (record.m_nameHash != kPaths) continue;
        const ParamValue& value = record.m_value;
        if (value.m_type == kParamArray) {
            const ParamValue* elements = value.GetValues();
            for (uint32_t i = 0; elements != nullptr && i < value.m_count; ++i) {
                // The index advances before the answer is tested, so the name that stops the walk
                // is counted too: stopping at the third name returns 3.
                if (!visit(index++, HashOfValue(elements[i]))) return index;
            }
        } else if (value.m_count > 1 && value.m_type <= kParamFloat) {
            // Several numbers packed into one value: each is taken as a name hash directly,
            // without going through HashOfValue.
            for (uint32_t i = 0; i < value.m_count; ++i) {
                if (!visit(index++, static_cast<uint32_t>(value.GetInt(i)))) return index;
            }
        } else if (value.m_count > 1 && value.m_type == kParamText) {
            // Several texts in one value are held as an array of ParamValue behind the pointer,
            // and each is hashed on its own.
            const auto* texts = static_cast<const ParamValue*>(value.GetPointer());
            for (uint32_t i = 0; texts != nullptr && i < value.m_count; ++i) {
                if (!visit(index++, HashOfValue(texts[i]))) return index;
            }
        } else {
            // A value that holds nothing usable still takes an index, with the hash 0, so the
            // names after it keep their positions.
            if (!visit(index++, HashOfValue(value))) return index;
        }
    }
    return index;
}

const char* TextOf(const ParamValueTable& values, uint32_t keyHash) {
    if (keyHash == 0) return nullptr;
    const PropertyValueRecord* record = values.Find(keyHash);
    return record != nullptr ? record->m_value.GetText() : nullptr;
}


// The resources whose group load found their file missing or empty, newest over oldest.
struct AbsentFile {
    // Only a key compared by address, never followed, so an entry takes no reference. Null marks
    // an unused slot.
    const CResData* resource = nullptr;
    char shown[kDataPathCapacity] = {};
};
constexpr uint32_t kAbsentFileCapacity = 64;
AbsentFile g_absentFiles[kAbsentFileCapacity];
// The slot that the next new resource takes. After slot 63 it returns to 0 and overwrites what is
// there.
uint32_t g_absentNext = 0;

void NoteAbsentFile(const CResData* resource, const char* path) {
    AbsentFile* entry = nullptr;
    for (AbsentFile& e : g_absentFiles) {
        // A resource noted before reuses its slot, so it has at most one entry and pushes no other
        // out.
        if (e.resource == resource) entry = &e;
    }
    if (entry == nullptr) {
        entry = &g_absentFiles[g_absentNext];
        g_absentNext = (g_absentNext + 1) % kAbsentFileCapacity;
    }
    entry->resource = resource;
    GetDataFilePath(path, entry->shown);
}

}  // namespace class_path_detail

const char* GetAbsentDataFile(const CResData* resource) {
    // Entries are not erased when their resource loads later. The loaded test keeps such an old
    // entry from being reported, and the null test keeps unused slots from matching.
    if (resource == nullptr || resource->IsLoaded()) return nullptr;
    for (const class_path_detail::AbsentFile& e : class_path_detail::g_absentFiles) {
        if (e.resource == resource) return e.shown;
    }
    return nullptr;
}

bool ExpandPathTemplate(char* out, uint32_t capacity, const char* text, const TextTagArgs* tags) {
    if (out == nullptr || capacity == 0 || text == nullptr) return false;
    // The output is emptied before the text is read, so `text` must not lie in the same buffer.
    out[0] = '\0';
    if (tags != nullptr && tags->count != 0) {
        NamedTagTable table{tags->entries, tags->count};
        if (ReplaceDelimitedText(out, capacity, text, kNamedTagDesc, &table)) return true;
    }
    // Starts again at out[0], over whatever a failed replacement left. strncpy adds no terminator
    // when the text fills the space, so the last byte is set separately.
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
    return true;
}

const char* GetClassPropertyString(uint32_t classHash, uint32_t keyHash) {
    const ParamValueTable* values = class_path_detail::FindClassValues(classHash);
    return values != nullptr ? class_path_detail::TextOf(*values, keyHash) : nullptr;
}

const char* GetClassPathString(uint32_t groupHash, uint32_t index) {
    using namespace class_path_detail;
    const ParamValueTable* values = FindClassValues(groupHash);
    if (values == nullptr) return nullptr;
    uint32_t name = 0;
    bool found = false;
    // The visitor answers true to pass a name and false to stop: for index 2 it passes 0 and 1,
    // then keeps the hash of the third.
    ForEachPathName(*values, [&](uint32_t i, uint32_t hash) {
        if (i != index) return true;
        name = hash;
        found = true;
        return false;
    });
    return found ? TextOf(*values, name) : nullptr;
}

// Counts names as listed, including those without a path or a registered resource, so
// GetClassPathString can give null for an index below this count.
uint32_t GetClassPathCount(uint32_t groupHash) {
    const ParamValueTable* values = class_path_detail::FindClassValues(groupHash);
    return values != nullptr ? class_path_detail::ForEachPathName(*values, [](uint32_t, uint32_t) { return true; })
                             : 0;
}

bool ReportAbsentDataFile(const char* path, const char* outcome) {
    if (path == nullptr) return false;
    const uint32_t size = GetFileSize(path);
    // GetFileSize answers UINT32_MAX when it gets no size; a measured 0 is an empty file. The two
    // get different wording in the report.
    const bool measured = size != UINT32_MAX;
    if (measured && size != 0) return false;
    char shown[kDataPathCapacity];
    GetDataFilePath(path, shown);
    ReportBadData({shown}, "%s: %s", measured ? "the file is empty" : "the file is missing or cannot be opened",
                  outcome != nullptr ? outcome : "the load gets nothing");
    return true;
}

bool ReportAbsentDataFileOnce(const char* path, const char* outcome) {
    static constexpr uint32_t kCapacity = 64;
    static uint32_t reported[kCapacity] = {};
    static uint32_t next = 0;
    if (path == nullptr) return false;
    const uint32_t key = CalcNameHash(path);
    for (const uint32_t seen : reported) {
        if (seen == key) return false;
    }
    // Only a path that was reported is remembered. A file that is present now is measured again at
    // the next call, and can still be reported if it has gone by then.
    if (!ReportAbsentDataFile(path, outcome)) return false;
    // A ring: the 65th different path replaces the first, which may then be reported again.
    reported[next] = key;
    next = (next + 1) % kCapacity;
    return true;
}

bool LoadClassPathResources(uint8_t areaId, uint32_t groupHash, const TextTagArgs* tags) {
    using namespace class_path_detail;
    const ParamValueTable* values = FindClassValues(groupHash);
    if (values == nullptr) return false;
    bool result = true;
    ForEachPathName(*values, [&](uint32_t, uint32_t name) {
        if (name == 0) return true;
        const char* path = TextOf(*values, name);
        CResData* resource = FindResource(name);
        // Such a name is passed over without making the result false; only a refused request does
        // that.
        if (path == nullptr || resource == nullptr) return true;
        char expanded[kPathBufferSize];
        ExpandPathTemplate(expanded, sizeof(expanded), path, tags);
        // Must be read before AcquireResource takes its reference. It limits the file check to the
        // request that finds the resource unreferenced, so later groups sharing it do not report
        // the file again.
        const bool firstReference = resource->GetRefCount() == 0;
        if (!AcquireResource(areaId, resource, expanded)) result = false;
        // A data group's file that is not there or holds nothing: what its table would have held
        // is gone without a word otherwise (a battle that cannot be won, a menu that never opens).
        else if (firstReference && ReportAbsentDataFile(expanded, "the data group's table from it stays empty"))
            NoteAbsentFile(resource, expanded);
        return true;
    });
    return result;
}

// False also for a missing group. Not busy and not loaded together can mean a read that ended
// without contents, so a wait on AreClassPathResourcesLoaded alone may not end.
bool IsClassPathResourceBusy(uint32_t groupHash) {
    using namespace class_path_detail;
    const ParamValueTable* values = FindClassValues(groupHash);
    if (values == nullptr) return false;
    bool busy = false;
    ForEachPathName(*values, [&](uint32_t, uint32_t name) {
        const CResData* resource = FindResource(name);
        if (resource != nullptr && resource->IsLoadPending()) busy = true;
        return !busy;
    });
    return busy;
}

bool AreClassPathResourcesLoaded(uint32_t groupHash) {
    using namespace class_path_detail;
    const ParamValueTable* values = FindClassValues(groupHash);
    if (values == nullptr) return false;
    // Stays true when nothing is listed; names without a registered resource do not hold it back.
    bool loaded = true;
    ForEachPathName(*values, [&](uint32_t, uint32_t name) {
        const CResData* resource = FindResource(name);
        if (resource != nullptr && !resource->IsLoaded()) loaded = false;
        return loaded;
    });
    return loaded;
}

// Goes through the names as the load does, so a name listed twice is acquired twice and given back
// twice.
bool ReleaseClassPathResources(uint32_t groupHash) {
    using namespace class_path_detail;
    const ParamValueTable* values = FindClassValues(groupHash);
    if (values == nullptr) return false;
    bool result = true;
    ForEachPathName(*values, [&](uint32_t, uint32_t name) {
        CResData* resource = FindResource(name);
        if (resource == nullptr) {
            // The walk continues, so the remaining resources still give their references back.
            result = false;
        } else if (resource->GetRefCount() != 0) {
            // A resource released already is not released again.
            DropResourceReference(resource);
        }
        return true;
    });
    return result;
}

bool DropResourceReference(CResData* resource) {
    if (resource == nullptr) return false;
    resource->DecRef();
    // Tested after the decrement: with two groups holding the resource, the first drop goes from 2
    // to 1 and keeps the data, the second reaches 0 and releases it.
    if (resource->GetRefCount() == 0) resource->Release();
    return true;
}

}  // namespace varo
