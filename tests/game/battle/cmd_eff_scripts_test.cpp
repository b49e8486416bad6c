// The resident command effect script references: every named script of both lists gains one
// reference per acquire (a name listed twice gains two) and loses them again on release, empty
// names are skipped, and an unloaded table touches nothing.
#include "game/battle/bullets/cmd_eff_scripts.h"

#include <gtest/gtest.h>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/battle/battle_config.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(CmdEffScripts, BothListsAreReferencedAndReleasedByName) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResLua> scripts;
    ASSERT_TRUE(scripts.CreateResourceList(varo::kResListAreaId, 8));
    varo::TResList<varo::CResLua>* const previous = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&scripts);
    test::PlayDataRootFixture data;
    auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    ASSERT_NE(table, nullptr);
    CmdEffScriptDef commands[3] = {{"fx/a.lua.bin", 0, 1}, {"", 0, 2}, {"fx/b.lua.bin", 0, 3}};
    CmdEffScriptDef bullets[2] = {{"fx/a.lua.bin", 0, 1}, {nullptr, 0, 2}};
    table->m_scriptDefines.Init(commands, 3);
    table->m_bulletScriptDefines.Init(bullets, 2);

    AcquireCmdEffScripts();  // not loaded yet: nothing requested
    EXPECT_EQ(scripts.FindByHash(varo::CalcNameHash("fx/a.lua.bin")), nullptr);

    table->MarkLoaded(nullptr, 0);
    AcquireCmdEffScripts();
    AcquireCmdEffScripts();
    varo::CResLua* a = scripts.FindByHash(varo::CalcNameHash("fx/a.lua.bin"));
    varo::CResLua* b = scripts.FindByHash(varo::CalcNameHash("fx/b.lua.bin"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetRefCount(), 4u);
    EXPECT_EQ(b->GetRefCount(), 2u);
    ReleaseCmdEffScripts();
    EXPECT_EQ(a->GetRefCount(), 2u);
    EXPECT_EQ(b->GetRefCount(), 1u);
    ReleaseCmdEffScripts();
    ReleaseCmdEffScripts();  // unbalanced: stays at 0
    EXPECT_EQ(a->GetRefCount(), 0u);
    EXPECT_EQ(b->GetRefCount(), 0u);

    table->m_scriptDefines.Reset();
    table->m_bulletScriptDefines.Reset();
    data.Unload(GameDataSlot::CmdEffConfig);
    varo::TResListRegistry<varo::CResLua>::SetCurrentList(previous);
    scripts.Release();
}

}  // namespace
}  // namespace vesk
