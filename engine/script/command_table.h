// Script command tables: scripts call native commands by the CRC-32 of their name. A Lua
// category is one global C function ("funcLuaCommand", ...) over a table whose entries stay in
// declaration order and whose pointer index is in hash order: sorted by the compiler for the
// game's constant tables, or at the first registration of a table that is not. The event tables'
// types live here too; their sorted arrays and their lookup are the game's. Within and across
// tables every hash is unique, so a search never chooses between equal keys. Nothing here allocates or hashes text at run time.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/foundation/seq/lua_arg_cursor.h"

struct lua_State;

namespace varo {

// What a command handler is given for one call. Argument k (from 0, after the hash) lies at
// stack index base + 1 + k. Readers never look past `argumentCount`: an absent argument reads
// as 0, 0.0, false, null, and its type tests answer false. Pushers make room on the Lua stack
// first, so a handler may push any number of results; a push that cannot get room is refused.
struct LuaCommandContext : LuaArgCursor {
    uint32_t argumentCount = 0;  // script arguments after the hash

    // Argument k. Numbers truncate toward zero (32-bit: NaN or out of range gives INT32_MIN;
    // 64-bit: INT64_MIN); hashes, handles and ids are the low 32 bits of the 64-bit value.
    int32_t GetInt(int32_t k) const;
    int64_t GetInt64(int32_t k) const;
    uint32_t GetNumber(int32_t k) const;  // a hash, handle or id
    float GetFloat(int32_t k) const;
    double GetDouble(int32_t k) const;
    bool GetBool(int32_t k) const;
    const char* GetString(int32_t k) const;  // null unless a string or a number
    void* GetPointer(int32_t k) const;  // light or full user data, else null
    bool IsNumber(int32_t k) const;
    bool IsString(int32_t k) const;
    bool IsUserData(int32_t k) const;  // a full user data
    bool IsBool(int32_t k) const;

    // The argument numbered by the cursor, then the cursor moves on. (These hide the unchecked
    // readers of LuaArgCursor.)
    int32_t GetInt();
    int64_t GetInt64();
    uint32_t GetNumber();
    float GetFloat();
    double GetDouble();
    bool GetBool();
    const char* GetString();
    void* GetPointer();
    bool IsNumber() const;
    bool IsString() const;
    bool IsUserData() const;
    bool IsBool() const;
    bool HasMore() const;  // an argument remains for the cursor

    // Results. Each answers whether the value was pushed.
    bool PushBool(bool value);
    bool PushInt(int32_t value);
    bool PushUnsigned(uint32_t value);
    bool PushFloat(float value);
    bool PushString(const char* text);  // null pushes nil
    bool PushUserData(void* pointer);  // a light user data
    // Makes room for `count` more results at once (a handler pushing many values in a row).
    bool ReserveResults(int32_t count);

    // The light user data pointer of a global (for example "menuObj"), null when it is absent or
    // of another type. The stack is left as it was.
    void* GetGlobalPointer(const char* name) const;
};
static_assert(std::is_trivially_destructible_v<LuaCommandContext>,
              "a context lives across a longjmp boundary");

using LuaCommandHandler = bool (*)(LuaCommandContext* context, uint32_t argumentCount);

// One command of a Lua category.
struct LuaCommandEntry {
    LuaCommandHandler handler;
    uint32_t nameHash;
};
static_assert(sizeof(LuaCommandEntry) == 16);

// A registrar installs a category's global into a Lua state (script owners hand these to their
// script objects).
using LuaCommandRegistrar = void (*)(lua_State* L);

// One Lua category. `entries` and `index` are static arrays of `count` elements; the index is
// built once, by the compiler (command_table_build.h) or by the first registration, and never
// cleared.
struct LuaCommandTable {
    const LuaCommandEntry* entries;
    const LuaCommandEntry** index;
    uint32_t count;
    bool built;
    const char* globalName;
    LuaNativeFn entryFunction;  // the C function stored under globalName
};

// Orders an index of entry addresses by unsigned hash (an exchange sort: equal hashes are never
// swapped). Usable at compile time.
constexpr void SortLuaCommandIndex(const LuaCommandEntry** index, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (index[i]->nameHash > index[j]->nameHash) {
                const LuaCommandEntry* swap = index[i];
                index[i] = index[j];
                index[j] = swap;
            }
        }
    }
}
// Fills the index with the entries' addresses and sorts it; the entries keep their order. Sets
// `built`.
void FillLuaCommandIndex(LuaCommandTable& table);
// The entry of `nameHash` in the built index (bisection, upper middle), or null.
const LuaCommandEntry* FindLuaCommand(const LuaCommandTable& table, uint32_t nameHash);
// The search and call of one command: false when the index is not built; otherwise the hash is
// read at stack index base + 1 (a number truncated through 64 bits, low 32 bits; any other value
// 0), the base becomes 1 and the handler of that hash runs with the context and n - 1, the number
// of values after the hash. False when no entry matches. `n` counts the values from the hash on.
bool DispatchLuaCommand(const LuaCommandTable& table, LuaCommandContext* context, uint32_t n);
// A category's dispatch of one call: false when no value came (n 0), else DispatchLuaCommand.
bool DispatchLuaCommandCategory(const LuaCommandTable& table, LuaCommandContext* context, uint32_t n);
// The body of a category's entry function: dispatches (hash first, arguments after) and returns
// the number of values the script receives: those the handler pushed, or one boolean.
int RunLuaCommandEntry(LuaCommandTable& table, lua_State* L);
// Makes the category's global function available in the state: builds the index when it is not
// built (the first registration in any state), then sets the global (again in the same state
// replaces it with the same function).
void RegisterLuaCommandFunction(LuaCommandTable& table, lua_State* L);
// The head of an event command record; the event system's records begin with it and handlers
// reach the rest of their record from it.
struct EventCommandRecord {
    uint32_t nameHash;
};

// What an event command handler is given for one call.
struct EventCommandContext {
    void* player;  // the event system's shared work object
    void* track;  // the runner that executes the record (may be null)
    uint8_t skip;  // 1 while the event is being skipped (every remaining command runs at once)
};

// Result codes of event handlers that the dispatch and the runner rely on.
inline constexpr uint8_t kEventCommandFinished = 0;
inline constexpr uint8_t kEventCommandAgain = 2;  // not finished: call again on the next step
inline constexpr uint8_t kEventCommandUnknown = 255;  // no table knows the command

using EventCommandHandler = uint8_t (*)(const EventCommandRecord* record, EventCommandContext* context);

// One event command. Note the order: hash first.
struct EventCommandEntry {
    uint32_t nameHash;
    EventCommandHandler handler;
};
static_assert(sizeof(EventCommandEntry) == 16);

struct EventCommandTable {
    const EventCommandEntry* entries;  // ascending unsigned hash
    uint16_t count;
    EventCommandHandler defaultHandler;  // what a lookup yields when nothing matches
};

// Orders entries by unsigned hash in place (the exchange sort: each entry against every later
// one). Usable at compile time, so a table can be sorted before the program starts.
constexpr void SortEventCommandEntries(EventCommandEntry* entries, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (entries[i].nameHash > entries[j].nameHash) {
                EventCommandEntry swap = entries[i];
                entries[i] = entries[j];
                entries[j] = swap;
            }
        }
    }
}

}  // namespace varo
