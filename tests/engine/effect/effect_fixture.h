// Shared fixture of the effect manager tests: a tracked allocator for the start-up area and the
// effect areas, the object system, the effect and object resource lists, and model operations
// that record what the manager asks of the model layer. Everything is released after the test and
// checked for leaks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

// A sub-resource whose loaded state the test sets.
class FakeEffectSubResource : public CResBase {
public:
    // Does nothing, so a release by the code under test can't destroy a fake. Their lifetime
    // belongs to FakeModelLayer or to the fixture's m_extra.
    void Release() override {}
    bool IsLoaded() const override { return m_loaded; }
    bool IsLoadPending() const override { return m_pending; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
    // The two flags are independent. Both false stands for a load that failed, and pending without
    // loaded for one still on its way.
    bool m_loaded = true;
    bool m_pending = false;
};

// What the fake model layer was asked.
struct FakeModelLayer {
    // The request functions hand out the addresses of these two members, so the layer must live as
    // long as any effect entry that holds them.
    FakeEffectSubResource pack;
    FakeEffectSubResource data;
    // Makes both request functions return null. The request is still written to the list first, so
    // a test can see that it was made.
    bool requestsFail = false;
    bool buildFails = false;
    std::vector<std::string> requests;  // "pack:<path>:<alloc>:<alloc2>", "data:<name>:<alloc>"
    uint32_t builds = 0;
    std::vector<uint32_t> playedMotions;
    std::vector<uint32_t> playFlags;
};

class EffectManagerTestBase : public ::testing::Test {
public:
    // The model operations are plain functions without a user pointer, so they find the current
    // test's layer through this static. It is set in SetUp and is null between tests.
    static inline FakeModelLayer* s_model = nullptr;

protected:
    void SetUp() override;
    void TearDown() override;

    // An effect resource with the id whose data sub-resource is the fake (kind 0), loaded or not,
    // with default stage motions.
    CResEffectBase* AddModelEffect(uint32_t effectId, bool loaded, uint32_t m0 = 0, uint32_t m1 = 0,
                                   uint32_t m2 = 0);
    CObject* FindObjectNamed(const char* name);

    TestAllocator m_alloc{"EFFTEST"};
    // Routes the four areas to one tracked allocator, so the leak check in TearDown covers them
    // together. It is declared after m_alloc because it takes that member's address.
    AllocatorTableScope m_scope{&m_alloc, {7, 23, 24, 25}};
    FakeModelLayer m_model;
    // Owns the fakes made by AddModelEffect; TearDown deletes them.
    std::vector<FakeEffectSubResource*> m_extra;
};

namespace effect_fixture_detail {

// Logs the request and then answers. On failure outData is left unwritten. For "fx/pk/eb003.q7pkm"
// with the allocators 24 and 25 the line reads "pack:fx/pk/eb003.q7pkm:24:25"; snprintf cuts off
// anything beyond 159 characters.
inline CResBase* RequestPack(const char* path, uint8_t alloc, uint8_t alloc2, CResBase** outData) {
    FakeModelLayer* m = EffectManagerTestBase::s_model;
    char line[160];
    std::snprintf(line, sizeof line, "pack:%s:%u:%u", path, alloc, alloc2);
    m->requests.emplace_back(line);
    if (m->requestsFail) return nullptr;
    *outData = &m->data;
    return &m->pack;
}

inline CResBase* RequestData(const char* baseName, uint8_t alloc) {
    FakeModelLayer* m = EffectManagerTestBase::s_model;
    char line[160];
    std::snprintf(line, sizeof line, "data:%s:%u", baseName, alloc);
    m->requests.emplace_back(line);
    return m->requestsFail ? nullptr : &m->data;
}

inline bool BuildModel(CObject*, CResBase*, CResBase*, uint8_t, uint8_t) {
    // Counted before the result is chosen, so builds gives the number of attempts, failed ones
    // included.
    ++EffectManagerTestBase::s_model->builds;
    return !EffectManagerTestBase::s_model->buildFails;
}

// Succeeds only for an effect that has a pack. One with just a data resource counts as having no
// animation.
inline bool AttachAnimation(CObject*, CResBase* pack) {
    return pack != nullptr;
}

inline uint32_t PlayMotion(CObject*, uint32_t motion, uint32_t flags) {
    FakeModelLayer* m = EffectManagerTestBase::s_model;
    m->playedMotions.push_back(motion);
    m->playFlags.push_back(flags);
    // The size is read after the push, so the first handle is 0x101 and no motion gets 0.
    return 0x100u + static_cast<uint32_t>(m->playedMotions.size());
}

}  // namespace effect_fixture_detail

// The order matters: registration and the object system come before the first object, and the
// "world" object exists before a manager hangs its own root below it. A derived fixture calls this
// first and then starts its manager.
inline void EffectManagerTestBase::SetUp() {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    ASSERT_TRUE(InitObjectSystem(256, 64, 64));
    CreateObjectInArea<CObject>(7, "world", nullptr, 0);
    ASSERT_TRUE(TResListRegistry<CResEffectBase>::CreateResourceList(7, 16));
    ASSERT_TRUE(TResListRegistry<CResObject>::CreateResourceList(7, 16));
    s_model = &m_model;
    EFFECT_MODEL_OPS ops;
    ops.requestPack = &effect_fixture_detail::RequestPack;
    ops.requestData = &effect_fixture_detail::RequestData;
    ops.buildModel = &effect_fixture_detail::BuildModel;
    ops.attachAnimation = &effect_fixture_detail::AttachAnimation;
    ops.playMotion = &effect_fixture_detail::PlayMotion;
    SetEffectModelOps(&ops);
}

inline void EffectManagerTestBase::TearDown() {
    // The manager stops while the object system and the resource lists it works with still exist.
    StopEffectManager();
    SetEffectModelOps(nullptr);
    // Objects first: effect components hold references into the resource list.
    if (CObject* root = GetRootObject()) CObject::Delete(root);
    // Empties the queue of deletions now, so that components still waiting there give back their
    // references before the lists go.
    FlushPendingDeletes();
    TResListRegistry<CResEffectBase>::ReleaseList();
    TResListRegistry<CResObject>::ReleaseList();
    TermObjectSystem();
    ResetObjectRoots();
    // Only after the lists are released, since until then their entries still point at these
    // fakes.
    for (FakeEffectSubResource* r : m_extra) delete r;
    s_model = nullptr;
    // Comes last, when everything made through the four areas should have been returned.
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    EXPECT_EQ(m_alloc.BadFrees(), 0u);
}

// Returns null if the list gives no entry, before a fake is made. The entry starts without a
// reference, and a stage motion of 0 means that the stage has none.
inline CResEffectBase* EffectManagerTestBase::AddModelEffect(uint32_t effectId, bool loaded, uint32_t m0,
                                                             uint32_t m1, uint32_t m2) {
    CResEffectBase* entry = TResListRegistry<CResEffectBase>::GetCurrentList()->AddWithKey(effectId);
    if (entry == nullptr) return nullptr;
    auto* data = new FakeEffectSubResource;
    data->m_loaded = loaded;
    m_extra.push_back(data);
    // SetResource1 fills the slot that GetResource(0) reads; tests use that call and a cast to get
    // back to the fake and change its state.
    entry->SetResource1(data);
    entry->SetEffectKind(0);
    entry->SetStageMotion(0, m0);
    entry->SetStageMotion(1, m1);
    entry->SetStageMotion(2, m2);
    return entry;
}

// Looks the name up by hash in search list 1, where a handle of 0 means that nothing was found.
inline CObject* EffectManagerTestBase::FindObjectNamed(const char* name) {
    IObjectSearch* search = GetObjectSearch();
    const uint32_t handle = search->FindByName(CalcNameHash(name), 1);
    return handle != 0 ? search->Get(handle) : nullptr;
}

}  // namespace varo::test
