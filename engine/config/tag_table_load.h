// The one way a table loader reads a configuration file through its tag table: either form
// (binary or text), the loader context handed to every reader, and the sort-index builders that
// the file's list heads push popped back when the walk ends, however many indexes the file gave.
// A builder therefore never outlives the load that pushed it.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace varo {

// The stack of pending sort-index builders belongs to the game data code; it lends the loader
// its depth and a pop back to an earlier depth. Each thread that loads has its own stack.
struct SortIndexStackHooks {
    uint32_t (*depth)();
    void (*popTo)(uint32_t depth);
};
// Installs the hooks (null: none; loads then leave the stack alone).
void SetSortIndexStackHooks(const SortIndexStackHooks* hooks);

// The file whose bytes the calling thread is reading, named for what a load reports about it (a
// file that ends short of what it announced); null when the reader was handed bytes without a
// name. A scope names it for its lifetime and puts the previous name back at its end.
const char* GetConfigSourceName();
class ConfigSourceScope {
public:
    explicit ConfigSourceScope(const char* name);
    ~ConfigSourceScope();
    ConfigSourceScope(const ConfigSourceScope&) = delete;
    ConfigSourceScope& operator=(const ConfigSourceScope&) = delete;

private:
    const char* m_previous;
};

// Loads image through table with context as the readers' user data (may be null). False for a
// null image, a size of 0 or a null table; otherwise the walk's answer (binary) or the text
// parser's (text). Builders pushed during the load are popped before it returns.
bool LoadTagTableImage(TagDispatchTable& table, const void* image, uint32_t size, CfgLoadContext* context);

}  // namespace varo
