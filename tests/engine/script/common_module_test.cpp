// The common module owner over the file layer (list file, module chunks, loading state, release)
// and the seven script globals, INCLUDE included.
#include "engine/script/common_module_lua.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/script/lua_globals.h"
#include "engine/script/lua_script.h"
#include "engine/script/res_script_kinds.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/engine/script/common_module_lua_peek.h"

namespace varo {
namespace {

// Stands the owner on a real file layer under a temporary set of data files. The managers, the
// chunk list and the owner are reached through process-wide current pointers, so SetUp swaps this
// fixture's objects in and TearDown puts the earlier ones back.
class CommonModuleTest : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        cfgw::Writer list;
        // The number after LIST_BEG becomes the owner's module capacity. With 3 announced and four
        // names following, m1, broken and missing take indices 0, 1 and 2.
        list.Entry("LUA_COMMON_MODULE_LIST_BEG").Int(3);
        list.Entry("LUA_COMMON_MODULE").Str("script/m1.lua.bin");
        list.Entry("LUA_COMMON_MODULE").Str("script/broken.lua.bin");
        list.Entry("LUA_COMMON_MODULE").Str("script/missing.lua.bin");
        list.Entry("LUA_COMMON_MODULE").Str("script/m2.lua.bin");  // beyond the announced 3
        list.Entry("LUA_COMMON_MODULE_LIST_END");
        ASSERT_TRUE(folder.Write("data/script/common.cfg.bin", list.Build()));
        ASSERT_TRUE(folder.Write("data/script/m1.lua.bin", "function helper() return 41 end shared = 1"));
        ASSERT_TRUE(folder.Write("data/script/m2.lua.bin", "m2 = true"));
        ASSERT_TRUE(folder.Write("data/script/broken.lua.bin", "local a = 1\nerror('module fails')"));
        ASSERT_TRUE(folder.Write("data/script/other.lua.bin", "other = 5"));
        // Slots that are not named here stay null; the named areas all draw on the one counting
        // allocator, which is what lets TearDown check for leaks.
        IAllocator* entries[kAreaCount] = {};
        for (uint8_t id : {uint8_t{5}, uint8_t{6}, uint8_t{20}, kResListAreaId}) entries[id] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        // Each of these setters returns the pointer it replaces, and TearDown needs that to
        // restore it.
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 16));
        ASSERT_TRUE(m_chunks.CreateResourceList(kResListAreaId, 16));
        m_previousChunks = TResListRegistry<CResLua>::SetCurrentList(&m_chunks);
        m_previousOwner = SetCommonModuleLua(&m_owner);
    }
    void TearDown() override {
        // The script state and the owner let go first. The static Release acts on the installed
        // owner, so it has to run before the previous owner is put back.
        m_script.Release();
        CCommonModuleLua::Release();
        SetCommonModuleLua(m_previousOwner);
        TResListRegistry<CResLua>::SetCurrentList(m_previousChunks);
        m_loads.Release();  // entries first: they point at chunks
        m_chunks.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        // Checked after Stop, once everything set up above has been released, so a block left by
        // any test in this fixture fails that test.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // One pass waits for the loader to go idle, so the tests count passes and do not depend on
    // disk timing. Load entries are swept before chunks: an entry holds a reference to its chunk,
    // and a chunk freed by the first sweep can then leave in the second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
            m_chunks.SweepUnreferenced();
        }
    }
    void StartScript() {
        m_script.CreateState(&alloc);
        // A failed ASSERT leaves only this helper, not the test that called it; the globals are
        // then not registered.
        ASSERT_NE(m_script.GetState(), nullptr);
        RegisterCommonGlobals(m_script.GetState());
    }
    // INCLUDE's one result, as a string ("true", "false" or the error text).
    std::string Include(const char* name) {
        lua_State* L = m_script.GetState();
        lua_getglobal(L, "INCLUDE");
        lua_pushstring(L, name);
        // LUA_OK is expected even for a module that fails, since INCLUDE catches the error and
        // returns its message as an ordinary result.
        EXPECT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK);
        // The text is copied into a std::string before the pop, because Lua's pointer is only good
        // while the value is on the stack.
        std::string result =
            lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    TResList<CResLua> m_chunks;
    CCommonModuleLua m_owner;
    CLuaScript m_script;
    // What was installed before SetUp; null is a valid value to put back.
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    TResList<CResLua>* m_previousChunks = nullptr;
    CCommonModuleLua* m_previousOwner = nullptr;
};

TEST_F(CommonModuleTest, LoadsTheListAndItsModulesThenReleasesEverything) {
    EXPECT_FALSE(CCommonModuleLua::IsLoading());  // never requested
    CCommonModuleLua::Request("script/common.cfg.bin");
    EXPECT_TRUE(CCommonModuleLua::IsLoading());  // the list has not arrived
    EXPECT_EQ(m_owner.GetListFile().GetRefCount(), 2u);  // the owner's and the load entry's
    // The bound turns a load that never finishes into a failed assertion below, not an endless
    // loop.
    for (int i = 0; i < 4 && !m_owner.GetListFile().IsLoaded(); ++i) Frames(1);
    // The list arrived: three entries stored (the fourth is beyond the announced capacity).
    ASSERT_EQ(m_owner.GetModuleCount(), 3u);
    EXPECT_EQ(m_owner.GetModuleCapacity(), 3u);
    EXPECT_TRUE(m_owner.GetListFile().IsLoaded());
    // A name dropped for lack of capacity is not requested either, so it has no chunk.
    EXPECT_EQ(m_chunks.FindByHash(CalcNameHash("script/m2.lua.bin")), nullptr);
    for (int i = 0; i < 6 && CCommonModuleLua::IsLoading(); ++i) Frames(1);
    // Loaded, except the missing one, whose finished load no longer holds the caller.
    EXPECT_FALSE(CCommonModuleLua::IsLoading());
    EXPECT_TRUE(m_owner.GetModule(0)->IsLoaded());
    EXPECT_FALSE(m_owner.GetModule(2)->IsLoaded());
    // The load entry has dropped its reference, as the list file's did, and only the owner's
    // remains.
    EXPECT_EQ(m_owner.GetModule(0)->GetRefCount(), 1u);

    CCommonModuleLua::Release();
    EXPECT_EQ(m_owner.GetModuleCount(), 0u);
    EXPECT_EQ(m_owner.GetListFile().GetRefCount(), 0u);
    EXPECT_EQ(m_owner.GetListFile().GetNameHash(), 0u);
    EXPECT_FALSE(CCommonModuleLua::IsLoading());
    // One more pass lets the sweep take out the chunks the owner no longer references.
    Frames(1);
    EXPECT_EQ(m_chunks.GetCount(), 0u);
    // Released twice: nothing more happens.
    CCommonModuleLua::Release();
}

TEST_F(CommonModuleTest, ReleaseWhileTheListIsLoadingCancelsIt) {
    CCommonModuleLua::Request("script/common.cfg.bin");
    CCommonModuleLua::Release();
    // No pass has run since the request, so the entry was still pending and Release itself removed
    // it. The passes below show that nothing arrives late and fills the module list.
    EXPECT_EQ(m_loads.GetCount(), 0u);
    EXPECT_EQ(m_owner.GetListFile().GetRefCount(), 0u);
    Frames(2);
    EXPECT_EQ(m_owner.GetModuleCount(), 0u);
}

TEST_F(CommonModuleTest, ADamagedListRequestsNothingAndEndsLoading) {
    cfgw::Writer list;
    list.Entry("LUA_COMMON_MODULE_LIST_BEG").Int(1);
    list.Entry("LUA_COMMON_MODULE").Str("script/m1.lua.bin");
    cfgw::Knobs knobs;
    knobs.truncateAt = 6;  // not even a whole header
    ASSERT_TRUE(folder.Write("data/script/garbage.cfg.bin", list.Build(knobs)));
    CCommonModuleLua::Request("script/garbage.cfg.bin");
    Frames(2);
    // A list that cannot be read still counts as finished; a caller polling IsLoading would
    // otherwise wait for ever.
    EXPECT_FALSE(CCommonModuleLua::IsLoading());
    EXPECT_EQ(m_owner.GetModuleCount(), 0u);
    CCommonModuleLua::Request("script/nowhere.cfg.bin");  // counted again, not reloaded
    // The owner keeps the list file it already has, whatever path is passed, and only counts up: 1
    // after the first load, 2 here, 1 after the Release below. The last reference goes in
    // TearDown, so every Request needs its own Release.
    EXPECT_EQ(m_owner.GetListFile().GetRefCount(), 2u);
    CCommonModuleLua::Release();
    EXPECT_EQ(m_owner.GetListFile().GetRefCount(), 1u);
}

TEST_F(CommonModuleTest, IncludeRunsModulesInTheCallersState) {
    CCommonModuleLua::Request("script/common.cfg.bin");
    for (int i = 0; i < 8 && CCommonModuleLua::IsLoading(); ++i) Frames(1);
    StartScript();
    EXPECT_EQ(Include("script/m1.lua.bin"), "true");
    EXPECT_TRUE(m_script.IsFunction("helper"));
    // A plain Lua number is read back as a float, hence value.f.
    EXPECT_EQ(m_script.GetGlobal("shared").value.f, 1.0f);
    // A module that raises an error hands back its message; the state goes on.
    const std::string message = Include("script/broken.lua.bin");
    // The error is raised on the module's second line, and Lua puts that position in front of the
    // message. The chunk name before it is not checked.
    EXPECT_NE(message.find(":2: module fails"), std::string::npos) << message;
    EXPECT_EQ(Include("script/missing.lua.bin"), "false");
    // Not a module: the first call starts the load and answers false; the owner holds the chunk,
    // so the load survives the sweeps and a later call runs it.
    EXPECT_EQ(Include("script/other.lua.bin"), "false");
    EXPECT_EQ(varo::CommonModuleLuaPeek::GetIncludeHoldCount(m_owner), 1u);
    Frames(3);
    EXPECT_EQ(Include("script/other.lua.bin"), "true");
    EXPECT_EQ(m_script.GetGlobal("other").value.f, 5.0f);
    // Neither the successful calls nor the failing one left anything on the caller's stack.
    EXPECT_EQ(lua_gettop(m_script.GetState()), 0);
}

TEST(LuaGlobalsTest, HashesAndMessageFunctions) {
    test::TestAllocator alloc;
    CLuaScript script;
    script.CreateState(&alloc);
    ASSERT_NE(script.GetState(), nullptr);
    RegisterCommonGlobals(script.GetState());
    struct Case {
        const char* expression;
        uint32_t type;
        uint32_t bits;
    };
    const uint32_t hash12 = CalcNameHash("12");
    const Case cases[] = {
        {"CRC32('')", kScriptInt, 0},  // 0 comes back as the float 0.0
        {"BASE_CRC32('')", kScriptInt, 0},
        {"CRC32('abc')", kScriptUnsigned, 0x352441C2u},
        {"BASE_CRC32('abc')", kScriptUnsigned, 0x352441C2u},
        {"CRC32(12)", kScriptUnsigned, hash12},  // a number is hashed as its text
        {"CRC32({})", kScriptInt, 0},
        {"BASE_CRC32(nil)", kScriptInt, 0},
    };
    for (const Case& c : cases) {
        // ASSERT matters here: if the chunk failed, v would still hold the previous row's result.
        ASSERT_TRUE(script.RunString((std::string("v = ") + c.expression).c_str())) << c.expression;
        const ScriptValue v = script.GetGlobal("v");
        // An empty string and an argument that cannot be hashed both give 0, so a script cannot
        // tell them apart by the result.
        if (c.bits == 0) {
            EXPECT_EQ(v.type, kScriptFloat) << c.expression;
            EXPECT_EQ(v.value.f, 0.0f) << c.expression;
        } else {
            EXPECT_EQ(v.type, c.type) << c.expression;
            EXPECT_EQ(v.value.u, c.bits) << c.expression;
        }
    }
    // ASSERT(false) does not stop the chunk, since n is set after it. Lua's own print returns
    // nothing, so a count of 1 shows that the registered one is in place.
    ASSERT_TRUE(
        script.RunString("a = print('x', {}, 3) b = PRINT() c = WARNING(1) d = ASSERT(false) "
                         "n = select('#', print())"));
    for (const char* name : {"a", "b", "c", "d"}) {
        const ScriptValue v = script.GetGlobal(name);
        // A boolean is read back as kScriptInt 1 or 0, while the number 1 in n comes back as the
        // float 1.0. The four functions therefore answer true, not 1.
        EXPECT_EQ(v.type, kScriptInt) << name;
        EXPECT_EQ(v.value.i, 1) << name;
    }
    EXPECT_EQ(script.GetGlobal("n").value.f, 1.0f);
    // INCLUDE without an owner answers false.
    CCommonModuleLua* previous = SetCommonModuleLua(nullptr);
    ASSERT_TRUE(script.RunString("inc = INCLUDE('script/m1.lua.bin')"));
    EXPECT_EQ(script.GetGlobal("inc").value.i, 0);
    EXPECT_EQ(script.GetGlobal("inc").type, kScriptInt);
    SetCommonModuleLua(previous);
    // The state's memory comes from alloc, so it must be closed before the blocks are counted.
    script.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
