// Script command dispatch: the Lua entry functions' steps, the sorted index of a category and the
// checked argument readers of a command context. Everything on a Lua stack here is a longjmp
// boundary: no object with a destructor is alive across a Lua call.
#include "engine/script/command_table.h"

#include <lua.hpp>

#include "engine/foundation/float_convert.h"

namespace varo {

namespace cmdtab {

// Argument k is present when the count covers it; an absent one is never touched on the stack.
inline bool HasCommandArg(const LuaCommandContext& c, int32_t k) {
    return k >= 0 && static_cast<uint32_t>(k) < c.argumentCount;
}

inline int CommandArgIndex(const LuaCommandContext& c, int32_t k) {
    return c.base + 1 + k;
}

inline LuaArgReader CommandArgReader(const LuaCommandContext& c) {
    return LuaArgReader{c.L, c.base};
}

}  // namespace cmdtab

int32_t LuaCommandContext::GetInt(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetInt(k) : 0;
}
int64_t LuaCommandContext::GetInt64(int32_t k) const {
    if (!cmdtab::HasCommandArg(*this, k)) return 0;
    return TruncToI64(static_cast<double>(lua_tonumberx(L, cmdtab::CommandArgIndex(*this, k), nullptr)));
}
uint32_t LuaCommandContext::GetNumber(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetNumber(k) : 0u;
}
float LuaCommandContext::GetFloat(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetFloat(k) : 0.0f;
}
double LuaCommandContext::GetDouble(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetDouble(k) : 0.0;
}
bool LuaCommandContext::GetBool(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) && cmdtab::CommandArgReader(*this).GetBool(k);
}
const char* LuaCommandContext::GetString(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetString(k) : nullptr;
}
void* LuaCommandContext::GetPointer(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) ? cmdtab::CommandArgReader(*this).GetPointer(k) : nullptr;
}
bool LuaCommandContext::IsNumber(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) && cmdtab::CommandArgReader(*this).IsNumber(k);
}
bool LuaCommandContext::IsString(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) && cmdtab::CommandArgReader(*this).IsString(k);
}
bool LuaCommandContext::IsUserData(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) && cmdtab::CommandArgReader(*this).IsUserData(k);
}
bool LuaCommandContext::IsBool(int32_t k) const {
    return cmdtab::HasCommandArg(*this, k) && cmdtab::CommandArgReader(*this).IsBool(k);
}

int32_t LuaCommandContext::GetInt() {
    return GetInt(cursor++);
}
int64_t LuaCommandContext::GetInt64() {
    return GetInt64(cursor++);
}
uint32_t LuaCommandContext::GetNumber() {
    return GetNumber(cursor++);
}
float LuaCommandContext::GetFloat() {
    return GetFloat(cursor++);
}
double LuaCommandContext::GetDouble() {
    return GetDouble(cursor++);
}
bool LuaCommandContext::GetBool() {
    return GetBool(cursor++);
}
const char* LuaCommandContext::GetString() {
    return GetString(cursor++);
}
void* LuaCommandContext::GetPointer() {
    return GetPointer(cursor++);
}
bool LuaCommandContext::IsNumber() const {
    return IsNumber(cursor);
}
bool LuaCommandContext::IsString() const {
    return IsString(cursor);
}
bool LuaCommandContext::IsUserData() const {
    return IsUserData(cursor);
}
bool LuaCommandContext::IsBool() const {
    return IsBool(cursor);
}
bool LuaCommandContext::HasMore() const {
    // Against the count, not the stack top: values the handler already pushed are not arguments.
    return cmdtab::HasCommandArg(*this, cursor);
}

bool LuaCommandContext::ReserveResults(int32_t count) {
    return count <= 0 || lua_checkstack(L, count) != 0;
}
bool LuaCommandContext::PushBool(bool value) {
    if (!ReserveResults(1)) return false;
    LuaPushBool(L, value);
    return true;
}
bool LuaCommandContext::PushInt(int32_t value) {
    if (!ReserveResults(1)) return false;
    LuaPushInt(L, value);
    return true;
}
bool LuaCommandContext::PushUnsigned(uint32_t value) {
    if (!ReserveResults(1)) return false;
    LuaPushUnsigned(L, value);
    return true;
}
bool LuaCommandContext::PushFloat(float value) {
    if (!ReserveResults(1)) return false;
    LuaPushFloat(L, value);
    return true;
}
bool LuaCommandContext::PushString(const char* text) {
    if (!ReserveResults(1)) return false;
    LuaPushString(L, text);
    return true;
}
bool LuaCommandContext::PushUserData(void* pointer) {
    if (!ReserveResults(1)) return false;
    LuaPushPointer(L, pointer);
    return true;
}

void* LuaCommandContext::GetGlobalPointer(const char* name) const {
    if (!lua_checkstack(L, 1)) return nullptr;
    lua_getglobal(L, name);
    void* pointer = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_settop(L, -2);
    return pointer;
}

void FillLuaCommandIndex(LuaCommandTable& table) {
    const uint32_t n = table.count;
    for (uint32_t i = 0; i < n; ++i) table.index[i] = &table.entries[i];
    SortLuaCommandIndex(table.index, n);
    table.built = true;
}

const LuaCommandEntry* FindLuaCommand(const LuaCommandTable& table, uint32_t nameHash) {
    if (!table.built) return nullptr;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(table.count) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;  // the upper middle
        const LuaCommandEntry* entry = table.index[mid];
        if (nameHash == entry->nameHash) return entry;
        if (nameHash > entry->nameHash) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return nullptr;
}

bool DispatchLuaCommand(const LuaCommandTable& table, LuaCommandContext* context, uint32_t n) {
    if (!table.built || n == 0) return false;
    // A string that reads as a number converts as Lua converts it; any other value gives 0, and
    // a number beyond the 64-bit range gives 0 too. No command has hash 0 (the empty name).
    const uint32_t key =
        TruncToU32(static_cast<double>(lua_tonumberx(context->L, context->base + 1, nullptr)));
    context->base = 1;
    context->argumentCount = n - 1;
    const LuaCommandEntry* entry = FindLuaCommand(table, key);
    if (entry == nullptr || entry->handler == nullptr) return false;
    return entry->handler(context, n - 1);
}

bool DispatchLuaCommandCategory(const LuaCommandTable& table, LuaCommandContext* context, uint32_t n) {
    return n != 0 && DispatchLuaCommand(table, context, n);
}

int RunLuaCommandEntry(LuaCommandTable& table, lua_State* L) {
    const int n = lua_gettop(L);
    LuaCommandContext context;
    context.L = L;
    context.cursor = 0;
    context.base = 0;
    context.argumentCount = 0;
    const bool result = DispatchLuaCommandCategory(table, &context, n > 0 ? static_cast<uint32_t>(n) : 0u);
    const int top = lua_gettop(L);
    // A handler that left nothing gives the script its bool. One that dropped values below its
    // arguments must not make us report a negative count to Lua: it too gives the bool.
    if (top <= n) {
        lua_pushboolean(L, result ? 1 : 0);
        return 1;
    }
    return top - n;
}

void RegisterLuaCommandFunction(LuaCommandTable& table, lua_State* L) {
    if (L == nullptr) return;
    if (!table.built) FillLuaCommandIndex(table);
    lua_pushcclosure(L, table.entryFunction, 0);
    lua_setglobal(L, table.globalName);
}

}  // namespace varo
