// Effect controller interfaces: a controller that overrides nothing answers "no" everywhere, the
// particle controller base's own bodies (settings, particle-set release, event to the whole tree
// children first), and the current-controller pointers.
#include "engine/effect/effect_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/effect/res_effect_kinds.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/object_link.h"
#include "engine/object/property/param_value.h"
#include "tests/engine/object/object_fixture.h"

namespace varo {
namespace {

// These three compile with empty bodies because the interfaces have a default for each function,
// so a controller overrides only what it supports.
class NothingParticles final : public IParticleController {};
class NothingLineEff final : public ILineEffController {};
class NothingLocus final : public ILocusEffectController {};

// Null pointers are passed on purpose: the defaults must answer without looking at their
// arguments. ReleaseParticleSet returns nothing, so for it the test is only that the call comes
// back.
TEST(EffectControllerDefaults, OverridingNothingAnswersNoEverywhere) {
    NothingParticles p;
    TVector3 offset{};
    PARTICLE_PARAM_REQUEST request;
    EXPECT_FALSE(p.Init(PARTICLE_CONTROLLER_SETTING{}));
    EXPECT_EQ(p.LoadParticleSet("ptl", 0), nullptr);
    p.ReleaseParticleSet(1);
    EXPECT_EQ(p.CreateParticleSet(PARTICLE_SET_CREATE{}), nullptr);
    EXPECT_FALSE(p.OnMotionEvent(nullptr, nullptr));
    EXPECT_FALSE(p.SetupFromParameters(nullptr, nullptr, 0));
    EXPECT_FALSE(p.SendEventToAll(1, nullptr, 0));
    EXPECT_FALSE(p.GetWind(offset, &offset));
    EXPECT_EQ(p.PickRandomChannel(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(p.GetParticleSearchList(), 0);
    EXPECT_EQ(p.GetParticleSetHandle(5), 0u);
    EXPECT_EQ(p.GetParticleSetObject(5), nullptr);
    EXPECT_FALSE(p.ApplyParticleCommand(request));
    EXPECT_EQ(p.GetMaxParticleCount(nullptr, kParticleEstimateExtraTime), 0u);
    EXPECT_FALSE(p.GetParticleWind(nullptr, nullptr));
    PARTICLE_UPDATE_SETTINGS settings;
    EXPECT_FALSE(p.GetStepParams(&settings));

    NothingLineEff l;
    EXPECT_FALSE(l.Update(0x2));
    EXPECT_EQ(l.RequestLineEffect("line", 0), nullptr);
    EXPECT_EQ(l.CreateLineEffectObject(nullptr), 0u);
    EXPECT_EQ(l.FindLineEffectComponent(3), nullptr);
    EXPECT_FALSE(l.Setup(nullptr, nullptr));

    NothingLocus k;
    EXPECT_FALSE(k.Init(LOCUS_EFFECT_CONTROLLER_SETTING{}));
    EXPECT_EQ(k.CreateLocusObject(nullptr), 0u);
    EXPECT_EQ(k.FindLocusObject(3), 0u);
}

TEST(EffectControllerDefaults, SettingsRecordsCarryTheStartupValues) {
    const PARTICLE_CONTROLLER_SETTING p;
    EXPECT_EQ(p.resourceArea, 24);
    EXPECT_EQ(p.gpuResourceArea, 25);
    EXPECT_EQ(p.objectArea, 23);
    EXPECT_EQ(p.prebuildTag, 2u);
    EXPECT_EQ(p.value, 2);
    EXPECT_EQ(p.searchList, 1);
    const LINE_EFF_CONTROLLER_SETTING l;
    // Packs three fields into one number, so 121 stands for the digits 1, 2 and 1 in that order.
    EXPECT_EQ(l.value1 * 100 + l.value2 * 10 + l.value3, 121u);
    const PARTICLE_UPDATE_SETTINGS u;
    // The literal is the float nearest to 1/30, which is why an exact comparison works.
    EXPECT_EQ(u.stepTime, 0.033333335f);
    EXPECT_EQ(u.value, 2000);
    EXPECT_EQ(u.flag, 1);
}

TEST(EffectControllerDefaults, ParticleBaseBodies) {
    CParticleControllerBase base;
    EXPECT_EQ(base.GetSetting().resourceArea, 0);  // zero until Init
    PARTICLE_CONTROLLER_SETTING s;
    // Only this field differs from the defaults. The searchList of 1 read back below therefore
    // shows that Init takes over the whole record and not just the changed field.
    s.prebuildTag = 9;
    EXPECT_TRUE(base.Init(s));
    EXPECT_EQ(base.GetSetting().prebuildTag, 9u);
    EXPECT_EQ(base.GetSetting().searchList, 1);
    TVector3 offset{};
    EXPECT_FALSE(base.GetWind(offset, &offset));
    // Unlike the bare interface, the base answers true here, even for null pointers, while its
    // GetWind still answers false.
    EXPECT_TRUE(base.GetParticleWind(nullptr, nullptr));
    PARTICLE_UPDATE_SETTINGS settings;
    settings.value = 7;
    // True means the settings may be used as they are: the base writes nothing into them, so the 7
    // survives.
    EXPECT_TRUE(base.GetStepParams(&settings));
    EXPECT_EQ(settings.value, 7);  // left as the engine set it
}

// The base hands the first parameter of a set-up list on as a motion event entry (a text value
// only) and answers true whatever the list holds.
TEST(EffectControllerDefaults, SetupFromParametersHandsOnTheFirstParameter) {
    // SetupFromParameters reaches this override through the virtual call, which makes the entry it
    // builds visible. Text is copied into a std::string at once, and a null value is stored as
    // "(none)" because a std::string can't be built from a null pointer.
    struct Recording final : CParticleControllerBase {
        bool OnMotionEvent(CObject*, const PARTICLE_EVENT_ENTRY* entry) override {
            seen.push_back({entry->keyHash, entry->value != nullptr ? entry->value : "(none)"});
            return true;
        }
        std::vector<std::pair<uint32_t, std::string>> seen;
    };
    // A parameter carries the hash of its name, not the name, so the cases compare hashes.
    auto record = [](const char* name, ParamValue value) {
        PropertyValueRecord r;
        r.m_nameHash = CalcNameHash(name);
        r.m_value = value;
        return r;
    };
    // The hash and value are compared only when an event is expected, so the empty case can leave
    // them 0 and null.
    struct Case {
        std::vector<PropertyValueRecord> params;
        size_t events;
        uint32_t hash;
        const char* value;
    };
    // The first parameter is chosen by position, not by name. Of two "File" entries only
    // "ptl/fire" arrives, and a leading "Scale" is handed on although a "File" follows. An integer
    // value still causes an event, but with a null text. An empty list causes no event and still
    // answers true.
    const Case cases[] = {
        {{record("File", ParamValue::Text("ptl/fire")), record("File", ParamValue::Text("ptl/ice"))}, 1,
         "File"_h, "ptl/fire"},
        {{record("File", ParamValue::Int(3))}, 1, "File"_h, "(none)"},
        {{record("Scale", ParamValue::Text("ptl/fire")), record("File", ParamValue::Text("ptl/ice"))}, 1,
         "Scale"_h, "ptl/fire"},
        {{}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        Recording controller;
        EXPECT_TRUE(controller.SetupFromParameters(nullptr, c.params.empty() ? nullptr : c.params.data(),
                                                   static_cast<uint32_t>(c.params.size())));
        // Stops the test on a wrong count, because seen[0] is read below.
        ASSERT_EQ(controller.seen.size(), c.events);
        if (c.events == 0) continue;
        EXPECT_EQ(controller.seen[0].first, c.hash);
        EXPECT_EQ(controller.seen[0].second, c.value);
    }
}

TEST(EffectControllerDefaults, ReleaseParticleSetLowersAboveZeroOnly) {
    // The allocator is declared before the scope that points to it, so it is destroyed after that
    // scope.
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kResListAreaId});
    CParticleControllerBase base;
    TResList<CResParticleSet> list;
    // The current list is shared by the whole process. The former one is kept here and put back at
    // the end, as otherwise the registry would go on pointing at a local list after the test.
    TResList<CResParticleSet>* const previous = TResListRegistry<CResParticleSet>::SetCurrentList(nullptr);
    base.ReleaseParticleSet("ptl_fire"_h);  // no current list: nothing happens
    ASSERT_TRUE(list.CreateResourceList(kResListAreaId, 4));
    TResListRegistry<CResParticleSet>::SetCurrentList(&list);
    CResParticleSet* fire = list.AddWithKey("ptl_fire"_h);
    ASSERT_NE(fire, nullptr);
    // Adding an entry gives it no reference, so these two calls bring the count to 2. The releases
    // then take it to 1, leave it alone for the unlisted name, take it to 0 and hold it there.
    fire->AddRef();
    fire->AddRef();
    base.ReleaseParticleSet("ptl_fire"_h);
    EXPECT_EQ(fire->GetRefCount(), 1u);
    base.ReleaseParticleSet("ptl_ice"_h);  // not listed
    EXPECT_EQ(fire->GetRefCount(), 1u);
    base.ReleaseParticleSet("ptl_fire"_h);
    base.ReleaseParticleSet("ptl_fire"_h);  // already 0: stays 0
    EXPECT_EQ(fire->GetRefCount(), 0u);
    TResListRegistry<CResParticleSet>::SetCurrentList(previous);
    list.Release();
}

TEST(EffectControllerDefaults, CurrentControllersFallBackToTheBase) {
    NothingParticles p;
    NothingLocus k;
    // Read before anything is set, so the last checks can show that setting null brings back these
    // same objects and not merely some non-null controller.
    IParticleController* base = GetParticleController();
    ILocusEffectController* locusBase = GetLocusEffectController();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(locusBase, nullptr);
    SetParticleController(&p);
    SetLocusEffectController(&k);
    EXPECT_EQ(GetParticleController(), &p);
    EXPECT_EQ(GetLocusEffectController(), &k);
    // The setter returns the controller it replaces, which lets a caller restore it later.
    EXPECT_EQ(SetParticleController(nullptr), &p);
    EXPECT_EQ(SetLocusEffectController(nullptr), &k);
    EXPECT_EQ(GetParticleController(), base);
    EXPECT_EQ(GetLocusEffectController(), locusBase);
}

// The forwarding functions reach the current line-effect and locus controllers with their
// arguments unchanged, and answer no once the do-nothing bases are back.
class RecordingLineEff final : public ILineEffController {
public:
    // The answers are chosen to differ from the defaults (true, 11, a non-null pointer), so a
    // forwarding function that went to the base instead would show.
    bool Update(uint32_t phase) override { return phase == 0x8; }
    CResLineEff* RequestLineEffect(const char* name, uint32_t flags) override {
        path = name;
        requestFlags = flags;
        // The pointer serves only as a recognisable value to compare. No CResLineEff exists behind
        // it, so it must not be dereferenced.
        return reinterpret_cast<CResLineEff*>(this);
    }
    uint32_t CreateLineEffectObject(const LINE_EFFECT_REQUEST*) override { return 11; }
    CLineEffRootComponent* FindLineEffectComponent(uint32_t handle) override {
        found = handle;
        return nullptr;
    }
    // True only if the record pointer arrives unchanged; the test passes the controller's own
    // address as the record.
    bool Setup(CObject*, const void* record) override { return record == this; }
    std::string path;
    uint32_t requestFlags = 0;
    uint32_t found = 0;
};
class RecordingLocus final : public ILocusEffectController {
public:
    // Returning the argument plus one checks both directions at once: 9 goes in, 10 comes out.
    uint32_t FindLocusObject(uint32_t nameHash) override { return nameHash + 1; }
};

TEST(EffectControllerDefaults, ForwardingFunctionsReachTheCurrentControllers) {
    RecordingLineEff line;
    RecordingLocus locus;
    SetLineEffController(&line);
    SetLocusEffectController(&locus);
    // Only the phase reaches Update, which takes no time argument.
    EXPECT_TRUE(LineEffUtilityPhaseCallback(0x8, 0.0f));
    EXPECT_FALSE(LineEffUtilityPhaseCallback(0x2, 0.0f));
    EXPECT_EQ(RequestLineEffectResource("trail.bin", 3), reinterpret_cast<CResLineEff*>(&line));
    EXPECT_EQ(line.path, "trail.bin");
    EXPECT_EQ(line.requestFlags, 3u);
    EXPECT_EQ(CreateLineEffect(nullptr), 11u);
    // The recorder returns null just as the default does, so the handle saved in found is the
    // proof that the call arrived.
    EXPECT_EQ(FindLineEffectRoot(42), nullptr);
    EXPECT_EQ(line.found, 42u);
    EXPECT_TRUE(SetupLineEffOwner(nullptr, &line));
    EXPECT_EQ(FindLocusEffect(9), 10u);
    // Both controllers are locals, so the current pointers have to be reset before the test
    // returns. The calls after this check that the defaults are back.
    SetLineEffController(nullptr);
    SetLocusEffectController(nullptr);
    EXPECT_FALSE(LineEffUtilityPhaseCallback(0x8, 0.0f));
    EXPECT_EQ(RequestLineEffectResource("trail.bin", 0), nullptr);
    EXPECT_EQ(CreateLineEffect(nullptr), 0u);
    EXPECT_FALSE(SetupLineEffOwner(nullptr, &line));
    EXPECT_EQ(FindLocusEffect(9), 0u);
}

// A link that records the name of the object it is on when a message arrives.
class NameRecorder : public CObjectLink {
public:
    // The recorder borrows the vector, which must outlive it. The handle 7 is the same allocator
    // id that Make takes the memory from, and the two have to stay in step.
    explicit NameRecorder(std::vector<std::string>* seen) : m_seen(seen) {
        m_receivesMessages = 1;
        SetMemHandle(7);
    }
    bool OnMessage(uint32_t hash, void*, int32_t, const void*) override {
        // Other messages are not recorded but still get the answer true.
        if (hash == "EV_PTL_STOP"_h) m_seen->push_back(GetObject()->GetName());
        return true;
    }
    // Builds the recorder by placement new in allocator memory aligned to 16, instead of using the
    // ordinary heap.
    static NameRecorder* Make(std::vector<std::string>* seen) {
        void* memory = AllocateFromAllocator(sizeof(NameRecorder), 7, ALLOC_ALIGN{16, 0});
        return ::new (memory) NameRecorder(seen);
    }

private:
    std::vector<std::string>* m_seen;
};

class ParticleTreeEvent : public test::ObjectSystemTest {};

TEST_F(ParticleTreeEvent, SendsToEveryObjectChildrenFirst) {
    std::vector<std::string> seen;
    CObject* root = Make("root");
    CObject* a = Make("a", root);
    CObject* a1 = Make("a1", a);
    CObject* b = Make("b", root);
    // The recorders are attached in the order root, a, a1, b and share one vector, so the order
    // seen later comes from the walk through the tree and not from the attaching.
    for (CObject* o : {root, a, a1, b}) o->PushProperty(NameRecorder::Make(&seen));
    CParticleControllerBase base;
    EXPECT_TRUE(base.SendEventToAll("EV_PTL_STOP"_h, nullptr, 0));
    // A node is recorded after its whole subtree: a1 comes before a, then the sibling b, and root
    // comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a", "b", "root"}));
}

}  // namespace
}  // namespace varo
