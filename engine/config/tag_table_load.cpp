// Loading one image through a tag table, with the sort-index stack restored afterwards.
#include "engine/config/tag_table_load.h"

#include "engine/config/cfg_reader.h"

namespace varo {
namespace {
const SortIndexStackHooks* g_tagTableLoadSortIndexHooks = nullptr;
thread_local const char* t_configSourceName = nullptr;
}  // namespace

const char* GetConfigSourceName() {
    return t_configSourceName;
}

ConfigSourceScope::ConfigSourceScope(const char* name) : m_previous(t_configSourceName) {
    t_configSourceName = name;
}

ConfigSourceScope::~ConfigSourceScope() {
    t_configSourceName = m_previous;
}

void SetSortIndexStackHooks(const SortIndexStackHooks* hooks) {
    g_tagTableLoadSortIndexHooks = hooks;
}

bool LoadTagTableImage(TagDispatchTable& table, const void* image, uint32_t size, CfgLoadContext* context) {
    if (image == nullptr || size == 0 || table.rows == nullptr) return false;
    CfgBinReader reader;
    if (!reader.SetTagTable(table)) return false;
    if (context != nullptr) reader.SetLoadContext(context);
    reader.Open(image, size);
    const SortIndexStackHooks* hooks = g_tagTableLoadSortIndexHooks;
    const bool scoped = hooks != nullptr && hooks->depth != nullptr && hooks->popTo != nullptr;
    const uint32_t depth = scoped ? hooks->depth() : 0;
    const bool loaded = reader.IsBinary() ? reader.Walk() : reader.ParseText();
    // A file that announced more indexes than it gave leaves its builders pushed; they point into
    // this load's records and must not receive the next file's indexes.
    if (scoped && hooks->depth() > depth) hooks->popTo(depth);
    return loaded;
}

}  // namespace varo
