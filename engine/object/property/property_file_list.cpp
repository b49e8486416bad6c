// Reading the property file list: entries and their path copies grow in area-8 blocks while the
// file is read; the readers work only on a load context marked as a property file list.
#include "engine/object/property/property_file_list.h"

#include <cstring>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/property/property_tags.h"

namespace varo {
namespace property_file_list_detail {

constexpr uint8_t kListAreaId = 8;
constexpr uint32_t kListLoadFlags = 0x50464C53u;  // 'PFLS'

PropertyFilesLoaderFn g_propertyFilesLoader = nullptr;

struct PathListState {
    PropertyFileEntry* entries = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint8_t async = 0;
    bool failed = false;  // a path could not be kept

    void Free() {
        for (uint32_t i = 0; i < count; ++i) FreeToAllocator(const_cast<char*>(entries[i].path), kListAreaId);
        if (entries != nullptr) FreeToAllocator(entries, kListAreaId);
        entries = nullptr;
        count = capacity = 0;
    }
    bool Append(const char* path, uint8_t replace) {
        if (count == capacity) {
            const uint32_t grown = capacity == 0 ? 16 : capacity * 2;
            auto* bigger = static_cast<PropertyFileEntry*>(
                AllocateFromAllocator(uint64_t{grown} * sizeof(PropertyFileEntry), kListAreaId));
            if (bigger == nullptr) return false;
            if (count != 0)
                std::memcpy(static_cast<void*>(bigger), entries, count * sizeof(PropertyFileEntry));
            if (entries != nullptr) FreeToAllocator(entries, kListAreaId);
            entries = bigger;
            capacity = grown;
        }
        const size_t length = std::strlen(path);
        auto* copy = static_cast<char*>(AllocateFromAllocator(length + 1, kListAreaId));
        if (copy == nullptr) return false;
        std::memcpy(copy, path, length + 1);
        entries[count++] = PropertyFileEntry{copy, replace, async};
        return true;
    }
};
static_assert(sizeof(PropertyFileEntry) == 16);

PathListState* StateOf(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kListLoadFlags) return nullptr;
    return static_cast<PathListState*>(context->object);
}

}  // namespace property_file_list_detail

PropertyFilesLoaderFn SetPropertyFilesLoader(PropertyFilesLoaderFn loader) {
    const PropertyFilesLoaderFn previous = property_file_list_detail::g_propertyFilesLoader;
    property_file_list_detail::g_propertyFilesLoader = loader;
    return previous;
}

int32_t ReadPropertyFileList_PATH_BGN(CParamCursor& cursor) {
    property_file_list_detail::PathListState* state = property_file_list_detail::StateOf(cursor);
    if (state == nullptr) return 0;
    state->Free();
    return 1;
}

int32_t ReadPropertyFileList_PATH_END(CParamCursor& cursor) {
    return property_file_list_detail::StateOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadPropertyFileList_PATH(CParamCursor& cursor) {
    property_file_list_detail::PathListState* state = property_file_list_detail::StateOf(cursor);
    if (state == nullptr) return 0;
    const char* path = cursor.GetString();
    if (path == nullptr) return 0;
    const uint8_t replace = (cursor.GetRemaining() != 0 && cursor.GetInt() > 0) ? 1 : 0;
    if (!state->Append(path, replace)) {
        state->failed = true;
        return 0;
    }
    return 1;
}

int32_t ReadPropertyFileList_ASYNC_LOAD(CParamCursor& cursor) {
    property_file_list_detail::PathListState* state = property_file_list_detail::StateOf(cursor);
    if (state == nullptr) return 0;
    if (cursor.GetRemaining() != 0) state->async = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

bool LoadPropertyFileList(const void* bytes, uint32_t size) {
    using namespace property_file_list_detail;
    PathListState state;
    CfgLoadContext context{&state, kListAreaId, {}, kListLoadFlags};
    LoadTagTableImage(GetPropertyFileListTagTable(), bytes, size, &context);
    const bool listed = state.count != 0;
    if (listed && g_propertyFilesLoader != nullptr) g_propertyFilesLoader(state.entries, state.count);
    state.Free();
    return listed;
}

}  // namespace varo
