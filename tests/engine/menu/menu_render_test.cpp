// The menu renderer's set-up and render list, and the menu simple-animation configuration request
// and its teardown.
#include "engine/menu/menu_render.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_simple_anime_config.h"
#include "engine/model/res_model_kinds.h"
#include "tests/engine/menu/drawn_menu_part.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(MenuRender, SetupMakesItCurrentWithTheStartupShaders) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    // 0x180 is 0x80 | 0x100, the two phases driven by hand here and in the next test through
    // UpdatePhase80 and UpdatePhase100.
    EXPECT_EQ(CMenuRender::StaticComponentType()->GetPhaseMask(), 0x180u);
    auto* render = new CMenuRender();
    // A refused set-up must leave no current renderer behind. The null check that follows also
    // relies on no earlier test leaving one current.
    EXPECT_FALSE(render->Setup(nullptr));
    EXPECT_EQ(GetCurrentMenuRender(), nullptr);
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    EXPECT_EQ(GetCurrentMenuRender(), render);
    EXPECT_EQ(render->GetRenderScale(), 1.0f);
    const uint32_t expected[CMenuRender::kShaderCount] = {
        "Depth"_h,         "Depth"_h,         "InstanceDraw"_h,          "InstanceDrawIndirect"_h,
        "InstanceDepth"_h, "InstanceDepth"_h, "InstanceDepthIndirect"_h, "InstanceDepthIndirect"_h};
    // The order matters, since GetShaderHash is asked by index; a mismatch prints the index that
    // differs.
    for (uint32_t i = 0; i < CMenuRender::kShaderCount; ++i)
        EXPECT_EQ(render->GetShaderHash(i), expected[i]) << i;
    EXPECT_EQ(render->GetEntry(0).m_pass, 2u);

    // 512 appends fit; the next is dropped for the frame; phase 0x100 empties the list.
    CMenuRender::RENDER_INIT_INFO info;
    // Both values are probes: the 9 must come through to the stored entry, while the 1 must come
    // out as 0.
    info.m_sortValue = 9;
    info.m_skip = 1;
    for (uint32_t i = 0; i < CMenuRender::kEntryCount; ++i) ASSERT_TRUE(render->Append(info)) << i;
    EXPECT_FALSE(render->Append(info));
    EXPECT_EQ(render->GetEntryCount(), CMenuRender::kEntryCount);
    EXPECT_EQ(render->GetEntry(511).m_sortValue, 9u);
    EXPECT_EQ(render->GetEntry(511).m_skip, 0u);  // an appended entry is never skipped
    render->UpdatePhase100();
    EXPECT_EQ(render->GetEntryCount(), 0u);
    // The list was emptied just before, so the refusal below comes from the disabled state and not
    // from a full list.
    render->SetEnabled(false);
    EXPECT_FALSE(render->Append(info));

    // Detaching ends the current role but leaves the object alive, so the same renderer can be set
    // up again and then deleted while current.
    render->Detach();
    EXPECT_EQ(GetCurrentMenuRender(), nullptr);
    EXPECT_EQ(render->IsActive(), 0u);
    render->Setup(&GetMenuRenderStartupSetup());
    delete render;  // leaving for good also stops it being current
    EXPECT_EQ(GetCurrentMenuRender(), nullptr);
}

using test::DrawnMenuPart;

TEST(MenuRender, PassesDrawBySortValueEqualValuesInReverseAndDepthRunsDeepestFirst) {
    auto* render = new CMenuRender();
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    std::string log;
    DrawnMenuPart a(&log, 'A'), b(&log, 'B'), c(&log, 'C'), d(&log, 'D'), e(&log, 'E'), w(&log, 'W'), x(&log, 'X'),
        late(&log, 'L');
    // ASSERT_TRUE leaves just the lambda when it fails; the test body goes on and the log
    // comparison then shows the missing letter.
    const auto add = [&](CComponent* part, uint32_t sort, uint32_t pass, uint32_t depthBit, float depth) {
        CMenuRender::RENDER_INIT_INFO info;
        info.m_pComponent = part;
        info.m_sortValue = sort;
        info.m_pass = pass;
        info.m_depthEntry = depthBit;
        info.m_depth = depth;
        ASSERT_TRUE(render->Append(info));
    };
    // Three parts share the value 5 and come out as C, B, A, between D with 1 and E with 9.
    add(&a, 5, 2, 0, 0.0f);
    add(&b, 5, 2, 0, 0.0f);
    add(&c, 5, 2, 0, 0.0f);
    add(&d, 1, 2, 0, 0.0f);
    add(&e, 9, 2, 0, 0.0f);
    // Sort value 3 would place these two between D and C; the depth bit takes them out of that
    // order, and depth 4 goes before depth 1.
    add(&w, 3, 2, 1, 1.0f);  // world-placed: drawn first, the deeper one before
    add(&x, 3, 2, 1, 4.0f);
    // The lowest sort value of all, yet drawn last: pass 3 waits for phase 0x100, and sorting
    // counts only within a pass.
    add(&late, 0, 3, 0, 0.0f);
    render->UpdatePhase80();
    EXPECT_EQ(log, "XWDCBAE");
    render->UpdatePhase100();
    // The log keeps growing, so one added L also shows that pass 2 is not drawn a second time.
    EXPECT_EQ(log, "XWDCBAEL");
    EXPECT_EQ(render->GetEntryCount(), 0u);
    delete render;
}

TEST(MenuSimpleAnimeConfig, KeyedByBaseNameRequestedOnceAndCancelledAtTeardown) {
    // Both slash kinds end a folder name, so "a/b/c.bin" and "c.bin" give the same hash; an empty
    // or null path gives 0.
    const struct {
        const char* path;
        uint32_t hash;
    } kNames[] = {
        {"a/b/c.bin", "c.bin"_h}, {"c.bin", "c.bin"_h}, {"x\\y.bin", "y.bin"_h}, {"", 0}, {nullptr, 0}};
    for (const auto& n : kNames) EXPECT_EQ(CalcResourceBaseNameHash(n.path), n.hash);

    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {7});
    // The current list is shared state, so the old one is kept and put back at the end.
    TResList<CResSimpleAnime>* previous = TResListRegistry<CResSimpleAnime>::SetCurrentList(nullptr);
    EXPECT_EQ(RequestMenuSimpleAnimeConfig(), nullptr);  // no list: nothing
    TResList<CResSimpleAnime> list;
    ASSERT_TRUE(list.CreateResourceList(7, 4));
    TResListRegistry<CResSimpleAnime>::SetCurrentList(&list);
    CResLoadManager loads;
    ASSERT_TRUE(loads.Create(7, 4));
    CResLoadManager* previousLoads = CResLoadManager::SetCurrent(&loads);

    CResSimpleAnime* config = RequestMenuSimpleAnimeConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetNameHash(), "menu_simple_anime_config.cfg.bin"_h);
    EXPECT_EQ(FindMenuSimpleAnimeConfig(), config);
    ASSERT_NE(loads.Find(config->GetNameHash()), nullptr);
    // The pointer handed back carries no reference of its own, so the caller has none to release.
    EXPECT_EQ(config->GetRefCount(), 1u);  // the load entry's
    EXPECT_EQ(RequestMenuSimpleAnimeConfig(), config);  // one load per resource
    EXPECT_EQ(loads.GetCount(), 1u);

    CancelMenuSimpleAnimeConfigLoad();
    EXPECT_EQ(loads.Find(config->GetNameHash()), nullptr);
    // Cancelling drops the load's reference but leaves the resource in its list, which is why
    // config can still be read here.
    EXPECT_EQ(config->GetRefCount(), 0u);
    // With no load left to cancel, a repeated call must do nothing.
    CancelMenuSimpleAnimeConfigLoad();

    CResLoadManager::SetCurrent(previousLoads);
    loads.Release();
    list.Release();
    TResListRegistry<CResSimpleAnime>::SetCurrentList(previous);
    // Counted after both releases, since the list and the load manager were created in area 7 as
    // well.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
