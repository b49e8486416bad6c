// Model draw lists on the recording device: priority ranges and masks, depth order and the
// equal-key insertion rule, pass filters, hooks between priorities and their cap, predication,
// instanced meshes drawn directly or from an argument buffer.

#include "engine/pipeline/model_draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/math.h"
#include "engine/foundation/occlusion_query_pool.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/render_buffer.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/render_device.h"
#include "engine/render/uniform_block.h"
#include "tests/engine/render/draw_test_support.h"

namespace varo::test {
namespace {

using varo::operator""_h;

// What the range callback did, in order: "m<model>:<priority>" per drawn mesh (seen through the
// material set-up, which then refuses so no geometry is needed) and "h<priority>" per hook call.
std::vector<std::string>& Events() {
    // One log shared by the whole test binary, so it outlives a single test. The fixture's
    // constructor empties it, and tests that run a list more than once clear it between runs where
    // they compare the full contents.
    static std::vector<std::string> events;
    return events;
}

// The model points at this object's own group, the group at the two vectors' storage, and
// setupUser at the object itself. A fixture must therefore stay at one address and outlive the
// runs of the list it was added to.
struct ModelFixture {
    DRAW_MODEL model;
    std::vector<DRAW_MESH> meshes;
    DRAW_MESH_GROUP group;
    std::vector<DRAW_MATERIAL> materials;  // one per mesh, so the set-up knows the mesh
    int id = 0;

    // One group, meshes at `priorities` (ascending), each priority + offset when fixed < 0.
    ModelFixture(int modelId, std::vector<uint16_t> priorities, int8_t fixed = -1, float z = -5.0f)
        : id(modelId) {
        for (uint16_t i = 0; i < priorities.size(); ++i) {
            DRAW_MESH mesh;
            mesh.priority = priorities[i];
            mesh.index = i;
            mesh.firstMaterial = i;
            mesh.materialCount = 1;
            meshes.push_back(mesh);
            // One bit per priority: 8 and 10 give 0x100 | 0x400 = 0x500. The guard is needed
            // because shifting a 64-bit value by 64 or more is undefined; such a priority sets no
            // bit here.
            if (priorities[i] < 64) group.prioritySet |= uint64_t{1} << priorities[i];
        }
        // Sized in one step before the data pointers below are taken. Growing either vector
        // afterwards could move its elements and leave the group pointing at freed storage.
        materials.resize(meshes.size());
        group.meshes = meshes.data();
        group.meshCount = static_cast<uint16_t>(meshes.size());
        group.materials = materials.data();
        group.materialCount = static_cast<uint16_t>(materials.size());
        group.loaded = 1;
        model.groups = &group;
        model.groupCount = 1;
        model.fixedPriority = fixed;
        // Always-draw keeps culling out of tests that are not about it; the predication test
        // clears this bit to bring culling back.
        model.flags = kDrawModelCastShadow | kDrawModelAlwaysDraw;
        model.world = GetIdentityMatrix34();
        // The 3x4 matrix keeps its translation in column 3, so this moves the model along z. The
        // default of -5 puts it 5 units ahead of an identity camera looking down -z.
        model.world.m[2][3] = z;
        model.boxHalf = TVector3(0.5f, 0.5f, 0.5f);
        model.setupMaterial = &Record;
        model.setupUser = this;
    }
    // A copy would keep pointers into the source's group, meshes and materials, and would record
    // under the source's id.
    ModelFixture(const ModelFixture&) = delete;

    // Recovers the mesh index by subtracting the start of the materials array from the address it
    // receives. This works because mesh i uses material i, and it needs a reference to the array
    // element itself, not to a copy.
    static bool Record(CDrawContext&, const DRAW_MODEL&, const DRAW_MATERIAL& material, void* user) {
        const ModelFixture* self = static_cast<const ModelFixture*>(user);
        const size_t mesh = static_cast<size_t>(&material - self->materials.data());
        // Logs the effective priority, after the model's fixed value or offset, so a shifted mesh
        // shows as 7 and not as its stored 5.
        const uint32_t priority = MeshDrawPriority(self->model, self->meshes[mesh]);
        Events().push_back("m" + std::to_string(self->id) + ":" + std::to_string(priority));
        return false;
    }
};

// The event is logged before the result is worked out, so priority 12 still appears in the log
// even though the call for it returns false.
bool RecordingHook(const DRAW_HOOK_ARGS& args) {
    Events().push_back("h" + std::to_string(args.priority));
    return args.priority < 12;  // work up to priority 12
}

class ModelDrawListTest : public DrawContextTest {
protected:
    ModelDrawListTest() { Events().clear(); }

    void Run(DrawObjectList& list, const DRAW_RANGE_REQUEST& request) {
        // Calls the range callback directly on the test's context, with no draw node or device
        // unit in between.
        DrawObjectRangeCb(m_context.get(), &list, &request);
    }

    // Fields not set here, such as mask and order, keep their defaults; tests that care about them
    // change the returned request.
    static DRAW_RANGE_REQUEST Range(uint16_t first, uint16_t end, uint8_t kind = kDrawPassColor) {
        DRAW_RANGE_REQUEST r;
        r.first = first;
        r.end = end;
        r.passKind = kind;
        return r;
    }
};

TEST_F(ModelDrawListTest, RangeAndMaskSelectPriorities) {
    // Priorities 8 and 21 fall outside the range, 16 and 19 fall inside it but are masked off, and
    // 10 checks that the first priority is included.
    ModelFixture a(1, {8, 10, 12, 15, 16, 19, 21});
    DrawObjectList list;
    ASSERT_TRUE(list.Add(&a.model, nullptr));
    EXPECT_NE(a.model.flags & kDrawModelRegistered, 0);
    DRAW_RANGE_REQUEST request = Range(10, 20);
    // Bit n of the mask stands for priority n. 0xF shifted by 16 covers bits 16 to 19, and the
    // inversion leaves the other bits set.
    request.mask = ~(uint64_t{0xF} << 16);  // excludes 16 to 19
    Run(list, request);
    EXPECT_EQ(Events(), (std::vector<std::string>{"m1:10", "m1:12", "m1:15"}));
}

TEST_F(ModelDrawListTest, NegativePriorityByteSpreadsOverRangesAndOffsetShifts) {
    ModelFixture a(1, {5, 25});
    // A fixed value of 0 or more replaces the priorities of both meshes, so 5 and 25 both become
    // 22. The default of -1 leaves the meshes their own.
    ModelFixture fixed(2, {5, 25}, 22);  // both meshes at 22
    ModelFixture shifted(3, {5, 25});
    shifted.model.priorityOffset = 2;  // 7 and 27
    DrawObjectList list;
    for (ModelFixture* f : {&a, &fixed, &shifted}) ASSERT_TRUE(list.Add(&f->model, nullptr));
    Run(list, Range(0, 10));
    Run(list, Range(20, 30));
    // Priority sorts ahead of the order in which models were added: in the second range both
    // meshes of model 2 at 22 come before model 1's at 25. In the first range model 2 is absent,
    // although its mesh stores 5.
    EXPECT_EQ(Events(), (std::vector<std::string>{"m1:5", "m3:7", "m2:22", "m2:22", "m1:25", "m3:27"}));
}

TEST_F(ModelDrawListTest, DepthOrderFollowsTheRequest) {
    ModelFixture near(1, {10}, -1, -2.0f), mid(2, {10}, -1, -5.0f), far(3, {10}, -1, -8.0f);
    DrawObjectList list;
    // Added as middle, far, near, so neither expected order can come out of plain insertion order.
    for (ModelFixture* f : {&mid, &far, &near}) ASSERT_TRUE(list.Add(&f->model, nullptr));
    DRAW_RANGE_REQUEST request = Range(0, 64);
    // Order 1 draws the nearest first, at depths 2, 5, 8; order 0 below gives the reverse for the
    // same list.
    request.order = 1;
    Run(list, request);
    EXPECT_EQ(Events(), (std::vector<std::string>{"m1:10", "m2:10", "m3:10"}));
    Events().clear();
    request.order = 0;
    Run(list, request);
    EXPECT_EQ(Events(), (std::vector<std::string>{"m3:10", "m2:10", "m1:10"}));
}

// A key not smaller than the last one is appended; any other goes before the first entry that is
// not smaller than it. For 1, 5, 3, 3: 5 is appended, the first 3 goes before 5, and the second 3
// goes before the first 3, giving 0, 3, 2, 1. Equal keys can thus end up in reverse order of
// arrival, which a stable sort would not reproduce.
TEST(ModelDrawListSort, EqualKeysFollowTheInsertionRule) {
    // {keys inserted in order} -> resulting order of insertion indices.
    struct Case {
        std::vector<float> keys;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{1, 1}, {0, 1}},  // equal to the last key: appended
        {{1, 3, 1}, {2, 0, 1}},  // a larger key present: before the earlier equal one
        {{1, 5, 3, 3}, {0, 3, 2, 1}},  // in the middle: before the existing equal key
        {{2, 1, 3}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        // Allocated at full size up front: the chain links entries by address, and the index of an
        // entry is read back as its distance from the start of this vector.
        std::vector<DRAW_SORT_ENTRY> entries(c.keys.size());
        DRAW_SORT_CHAIN chain;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            entries[i].key = c.keys[i];
            InsertSortEntry(&chain, &entries[i]);
        }
        std::vector<int> order;
        for (DRAW_SORT_ENTRY* e = chain.first; e != nullptr; e = e->next)
            order.push_back(static_cast<int>(e - entries.data()));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(chain.count, c.keys.size());
        // The tail pointer has to follow each append, because the insertion rule compares new keys
        // with the last one.
        EXPECT_EQ(chain.last - entries.data(), c.order.back());
    }
}

// Builds a reference chain with one InsertSortEntry call per model, then expects SelectDrawObjects
// to return the same sequence, ties included. Whatever way the selection sorts, it has to keep the
// insertion rule for equal depths.
TEST_F(ModelDrawListTest, SelectionOrderMatchesOneByOneInsertion) {
    // Depths with many ties, in an order where equal keys arrive both as the largest and not.
    const float depths[] = {3, 1, 3, 2, 5, 2, 2, 5, 1, 4, 5, 3, 6, 6, 2, 0, 6};
    // Held by pointer so that growing the vector leaves the fixtures in place; the list already
    // refers to the earlier ones.
    std::vector<std::unique_ptr<ModelFixture>> models;
    DrawObjectList list;
    std::vector<DRAW_SORT_ENTRY> reference(std::size(depths));
    DRAW_SORT_CHAIN expected;
    for (size_t i = 0; i < std::size(depths); ++i) {
        models.push_back(
            std::make_unique<ModelFixture>(static_cast<int>(i), std::vector<uint16_t>{10}, -1, -depths[i]));
        ASSERT_TRUE(list.Add(&models.back()->model, nullptr));
        reference[i].key = depths[i];
        InsertSortEntry(&expected, &reference[i]);
    }
    DRAW_RANGE_REQUEST request = Range(0, 64);
    // With order 1 nearer models come first, which matches the ascending depths used as reference
    // keys.
    request.order = 1;
    const DRAW_SORT_CHAIN chain =
        SelectDrawObjects(list, request, {GetIdentityMatrix44(), GetIdentityMatrix44()}, 41);
    ASSERT_EQ(chain.count, expected.count);
    const DRAW_SORT_ENTRY* want = expected.first;
    // Both chains are walked in step. The counts were asserted equal above, so the reference chain
    // should not end early.
    for (const DRAW_SORT_ENTRY* got = chain.first; got != nullptr; got = got->next, want = want->next) {
        ASSERT_NE(want, nullptr);
        // The position of the reference entry in its vector is also the index of the model added
        // in the same loop step, which lets the two chains be compared by model.
        EXPECT_EQ(got->node->model, &models[static_cast<size_t>(want - reference.data())]->model);
        if (got->next != nullptr) {
            // Checks the backward links too, since a chain with correct next pointers could still
            // have wrong previous ones.
            EXPECT_EQ(got->next->previous, got);
        }
    }
    EXPECT_EQ(chain.last->next, nullptr);
}

TEST_F(ModelDrawListTest, PassKindsFilterModelsAndMeshes) {
    ModelFixture plain(1, {10});
    ModelFixture noShadow(2, {10});
    noShadow.model.flags &= ~kDrawModelCastShadow;
    ModelFixture background(3, {10});
    background.model.flags |= kDrawModelResBackground;
    ModelFixture excluded(4, {10, 11});
    // The two meshes carry opposite exclusions, so model 4 shows up in each pass with exactly one
    // of them: 10 in colour and depth, 11 in shadow.
    excluded.meshes[0].flags = kDrawMeshNotInShadow;
    excluded.meshes[1].flags = kDrawMeshNotInColorOrDepth;
    ModelFixture hidden(5, {10, 11});
    // One byte per mesh, with bit k hiding it in pass kind k. Mesh 0 is hidden in the colour pass
    // alone, and mesh 1 has no bit set. The model keeps a pointer to this array, so it must live
    // until the last run.
    const uint8_t hiddenKinds[2] = {1u << kDrawPassColor, 0};
    hidden.model.meshHiddenKinds = hiddenKinds;
    hidden.model.meshHiddenCount = 2;
    // Layer 0 needs bit 0, and 0x2 has bit 1 alone, so this mesh is missing from all three passes
    // even though its hidden byte is 0.
    hidden.meshes[1].layerBits = 0x2;  // model layer 0 is not in it
    DrawObjectList list;
    for (ModelFixture* f : {&plain, &noShadow, &background, &excluded, &hidden})
        ASSERT_TRUE(list.Add(&f->model, nullptr));
    const std::vector<std::string> expected[3] = {
        {"m1:10", "m2:10", "m3:10", "m4:10"},  // colour
        {"m1:10", "m5:10", "m4:11"},  // shadow: casters only, no background; priority first
        {"m1:10", "m2:10", "m4:10", "m5:10"},  // depth pre-pass: no background
    };
    // The kind doubles as the index into expected, so that array must stay in the order colour,
    // shadow, depth. The models share one depth, and ties keep the order in which they were added.
    for (uint8_t kind = 0; kind < 3; ++kind) {
        Events().clear();
        Run(list, Range(0, 64, kind));
        EXPECT_EQ(Events(), expected[kind]) << "kind " << int(kind);
    }
}

TEST_F(ModelDrawListTest, HooksRunAfterEachPriorityAndStopWhenDone) {
    ModelFixture a(1, {10, 11, 14});
    DrawObjectList list;
    ASSERT_TRUE(list.Add(&a.model, nullptr));
    ASSERT_TRUE(list.AddHook(&RecordingHook));
    // Starts at 9, where there is no mesh, to show that a hook does not depend on one; the hook at
    // 12 shows the same in the middle of the range.
    Run(list, Range(9, 20));
    // The hook runs at every priority up to 12, where it reports no more work; meshes go on.
    EXPECT_EQ(Events(), (std::vector<std::string>{"h9", "m1:10", "h10", "m1:11", "h11", "h12", "m1:14"}));
}

TEST_F(ModelDrawListTest, HooksAreCappedAtEight) {
    DrawObjectList list;
    // The same function is added eight times and accepted each time, so duplicates take up slots
    // of their own.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(list.AddHook(&RecordingHook));
    EXPECT_FALSE(list.AddHook(&RecordingHook));
    EXPECT_EQ(list.GetHookCount(), 8);
    // An empty list still runs the hooks for the range it is given.
    Run(list, Range(12, 14));
    // Each of the eight entries runs at 12 and reports that it is done, so nothing is logged for
    // 13.
    EXPECT_EQ(Events().size(), 8u);
}

// A unit that only collects the frame's draw nodes.
class RangeNodeUnit final : public CDeviceUnit {
public:
    RangeNodeUnit() { m_allocatorIds[0] = m_allocatorIds[1] = m_allocatorIds[2] = 3; }
    bool InitCompute() override { return true; }
    void Present(uint32_t) override {}
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
};

// Effects drawn through the hooks need the range even where the list holds no model: a list with
// hooks queues its range node and the hooks run for it; a list with neither queues nothing.
TEST_F(ModelDrawListTest, AListWithHooksButNoModelsStillDrawsItsRange) {
    RangeNodeUnit unit;
    // DrawRange takes no unit as an argument, yet its node is counted in this one, so the unit has
    // to exist and have begun its frame before the list queues anything.
    unit.BeginFrame();
    DrawObjectList list;
    list.DrawRange(Range(11, 14));
    EXPECT_EQ(unit.GetNodeCount(), 0u);
    ASSERT_TRUE(list.AddHook(&RecordingHook));
    list.DrawRange(Range(11, 14));
    ASSERT_EQ(unit.GetNodeCount(), 1u);
    const DRAW_NODE* node = unit.GetFirstNode();
    EXPECT_EQ(node->callback, kDrawNode<&DrawObjectRangeCb>);
    // Plays the node by hand. The request given to DrawRange was a temporary that is gone by now,
    // so the node's data must not depend on it.
    node->callback(m_context.get(), node->userData, node->parameter);
    EXPECT_EQ(Events(), (std::vector<std::string>{"h11", "h12"}));
}

TEST_F(ModelDrawListTest, PredicationFollowsBytesKindAndNearness) {
    plat::gfx::Query* query = nullptr;
    ASSERT_EQ(m_device.CreatePredicate({plat::gfx::QueryKind::kOcclusionPredicate, 0}, &query),
              plat::gfx::Result::kOk);
    OcclusionQueryEntry predicate;
    predicate.object = query;
    ModelFixture a(1, {10});
    a.meshes[0].predicate = &predicate;
    a.model.flags &= ~kDrawModelAlwaysDraw;  // culled and near-tested against the identity camera
    a.model.world.m[2][3] = 0.5f;  // inside the clip box, away from the near plane
    a.model.boxHalf = TVector3(0.1f, 0.1f, 0.1f);

    // Counts the commands that bind this query as the predicate during one run. The log keeps
    // growing across runs, so counting starts at its size before the run, and predication calls
    // without this query are ignored.
    const auto predicatedDraws = [&](DrawObjectList& list, uint8_t kind) {
        const size_t before = Log().size();
        Run(list, Range(0, 64, kind));
        int set = 0;
        for (size_t i = before; i < Log().size(); ++i) {
            const plat::gfx::Command& c = Log()[i];
            if (c.op == plat::gfx::CommandOp::kSetPredication && c.objectCount == 1 &&
                Log().Objects(c)[0].object == query) {
                ++set;
            }
        }
        return set;
    };
    DrawObjectList list;
    ASSERT_TRUE(list.Add(&a.model, nullptr));
    EXPECT_EQ(predicatedDraws(list, kDrawPassColor), 1);
    // The first byte enables predication as such and the second extends it to shadow passes. With
    // 1, 0 the colour and depth passes still use the query; with 0, 1 the colour pass does not.
    list.SetPredication(1, 0);
    EXPECT_EQ(predicatedDraws(list, kDrawPassShadow), 0);  // shadow passes need both bytes
    EXPECT_EQ(predicatedDraws(list, kDrawPassDepth), 1);
    list.SetPredication(0, 1);
    EXPECT_EQ(predicatedDraws(list, kDrawPassColor), 0);
    list.SetPredication(1, 1);
    // The half size is 0.1, so the box now spans z from -0.05 to 0.15 and crosses 0; at 0.5 it
    // spanned 0.4 to 0.6. Both bytes are on here, which leaves nearness as the reason for the
    // missing predicate.
    a.model.world.m[2][3] = 0.05f;  // the box reaches the camera plane: "near"
    EXPECT_EQ(predicatedDraws(list, kDrawPassColor), 0);
    // Five runs have been made so far, and one event for each shows that leaving out the predicate
    // does not leave out the mesh.
    EXPECT_EQ(Events().size(), 5u);  // the mesh was drawn every time
    a.model.world.m[2][3] = 3.0f;  // beyond the far plane: culled
    Events().clear();
    predicatedDraws(list, kDrawPassColor);
    EXPECT_TRUE(Events().empty());
    query->Release();
}

TEST_F(ModelDrawListTest, InstancedMeshesDrawDirectlyOrFromTheirArgumentBuffer) {
    using plat::gfx::CommandOp;
    // The buffer classes below are created without a device argument, so the shared device objects
    // must be set first.
    SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), nullptr});
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    CVertexBuffer vb;
    CIndexBuffer ib;
    ASSERT_TRUE(vb.Create(1, vertices, 12, 3));
    ASSERT_TRUE(ib.Create(1, indices, 3, plat::gfx::Format::kR16Uint));
    // Ten words make 40 bytes, room for two sets of five indexed indirect arguments; the offset of
    // 20 used below is the start of the second set.
    const uint32_t words[10] = {};
    const plat::gfx::BufferDesc argsDesc{
        sizeof(words), plat::gfx::Usage::kDefault, 0, 0, plat::gfx::misc::kDrawIndirectArgs, 0};
    plat::gfx::SubresourceData initial{words, 0, 0};
    plat::gfx::Buffer* argsBuffer = nullptr;
    ASSERT_EQ(m_device.CreateBuffer(argsDesc, &initial, &argsBuffer), plat::gfx::Result::kOk);
    CUniformBlock args;
    // From here the buffer is managed through args, whose Release at the end takes the place of a
    // direct release of argsBuffer.
    args.AdoptConstantBuffer(argsBuffer, 1, 1, sizeof(words));

    ModelFixture a(1, {10});
    // Returns true so that drawing goes on to the geometry, unlike Record. A lambda converted to a
    // function pointer cannot capture, so the program comes in through the user pointer.
    a.model.setupMaterial = [](CDrawContext& context, const DRAW_MODEL&, const DRAW_MATERIAL&, void* user) {
        context.SetProgram(static_cast<const SHADER_PROGRAM*>(user));
        return true;
    };
    a.model.setupUser = m_program;
    DRAW_INSTANCE_LIST instances;
    a.meshes[0].vertices = &vb;
    a.meshes[0].indices = &ib;
    a.meshes[0].instances = &instances;
    DrawObjectList list;
    // The first name serves draws with a CPU count, the second draws from an argument buffer.
    // Their different pass counts make the choice visible: one direct draw against two indirect
    // ones.
    list.SetInstanceTechniques(kDrawPassColor, "main"_h, "two_pass"_h);  // one pass, two passes
    ASSERT_TRUE(list.Add(&a.model, nullptr));

    struct Case {
        uint32_t count;
        const CUniformBlock* args;
        uint32_t offset;
        uint32_t direct, indirect;
    };
    // The argument buffer decides the path whenever it is set, so a CPU count of 0 skips the draw
    // only when there is no buffer.
    const Case kCases[] = {
        {0, nullptr, 0, 0, 0},  // nothing to draw
        {7, nullptr, 0, 1, 0},  // CPU count: one direct draw of "main"
        {7, &args, 20, 0, 2},  // the argument buffer wins, through both passes of "two_pass"
        {0, &args, 0, 0, 2},  // the culling passes own the count
    };
    for (const Case& c : kCases) {
        instances.count = c.count;
        instances.indirectArgs = c.args;
        instances.indirectOffset = c.offset;
        // Emptied for each case so that the counts below belong to one run.
        m_deferred->ClearLog();
        Run(list, Range(0, 64));
        EXPECT_EQ(Log().Count(CommandOp::kDrawIndexedInstanced), c.direct) << c.count;
        EXPECT_EQ(Log().Count(CommandOp::kDrawIndexedInstancedIndirect), c.indirect) << c.count;
        for (const plat::gfx::Command& cmd : Log()) {
            if (cmd.op == CommandOp::kDrawIndexedInstanced) {
                // For a direct draw the second recorded argument is the instance count; for an
                // indirect one the first is the byte offset into the argument buffer.
                EXPECT_EQ(cmd.args[1], c.count);
            }
            if (cmd.op != CommandOp::kDrawIndexedInstancedIndirect) continue;
            EXPECT_EQ(cmd.args[0], c.offset);
            EXPECT_EQ(Log().Objects(cmd)[0].object, argsBuffer);
        }
    }
    EXPECT_EQ(m_deferred->GetStats().invalidCalls, 0u);
    // The instance list was declared after the fixture and is destroyed before it, so the mesh
    // lets go of it here.
    a.meshes[0].instances = nullptr;
    args.Release();
    vb.Release();
    ib.Release();
    // Puts the shared device objects back to empty, so later tests do not pick up this fixture's
    // device.
    SetRenderDeviceObjects({});
}

TEST_F(ModelDrawListTest, StatesAreRestoredAndTheListCallbackBracketsTheRange) {
    // Static because the callback below is a lambda without captures and can reach nothing local;
    // it is cleared next because static contents would survive a repeated run.
    static std::vector<uint32_t> stages;
    stages.clear();
    DrawObjectList list;
    list.SetCallback([](CDrawContext&, uint32_t stage, void*) { stages.push_back(stage); }, nullptr);
    ModelFixture a(1, {10});
    ASSERT_TRUE(list.Add(&a.model, nullptr));
    // Both the stack depth and a state value are taken before the run: the depth shows a push
    // without its pop, the value a state that was changed and not put back.
    const uint8_t depth = m_context->GetRenderStateDepth();
    const uint8_t cull = m_context->GetRenderState(render_state::kCullMode);
    Run(list, Range(0, 64));
    EXPECT_EQ(stages, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(m_context->GetRenderStateDepth(), depth);
    EXPECT_EQ(m_context->GetRenderState(render_state::kCullMode), cull);
}

TEST_F(ModelDrawListTest, ModelsSetTheWorldKindsAndLeaveTheProjectionsAlone) {
    ModelFixture a(1, {10});
    a.model.setupMaterial = [](CDrawContext&, const DRAW_MODEL&, const DRAW_MATERIAL&, void*) {
        return true;
    };
    a.model.world.m[0][3] = 3.0f;  // a translation the world kinds must carry
    // The previous world gets the same translation, so transforms 2 and 6 are both expected to
    // hold 3 in the checks below.
    a.model.prevWorld = a.model.world;
    DrawObjectList list;
    ASSERT_TRUE(list.Add(&a.model, nullptr));
    TMatrix44 projection = GetIdentityMatrix44();
    projection.m[0][0] = 2.0f;
    TMatrix44 prevProjection = GetIdentityMatrix44();
    prevProjection.m[1][1] = 4.0f;
    // The two projections differ from identity and from each other, so a run that reset, overwrote
    // or swapped them would fail the byte comparison.
    m_context->SetTransform(0, projection);
    m_context->SetTransform(3, prevProjection);
    Run(list, Range(0, 64));
    EXPECT_EQ(std::memcmp(&m_context->GetTransform(0), &projection, sizeof projection), 0);
    EXPECT_EQ(std::memcmp(&m_context->GetTransform(3), &prevProjection, sizeof prevProjection), 0);
    EXPECT_EQ(m_context->GetTransform(2).m[3][0], 3.0f);  // row-vector: translation in row 3
    EXPECT_EQ(m_context->GetTransform(6).m[3][0], 3.0f);
}

TEST(ModelDrawListBillboard, FacesTheCameraAndKeepsScale) {
    TMatrix44 camera = GetIdentityMatrix44();  // at (0, 0, 10), looking down -z, up +y
    camera.m[3][2] = 10.0f;
    TMatrix34 world = GetIdentityMatrix34();
    for (uint32_t r = 0; r < 3; ++r) world.m[r][r] = 2.0f;
    world.m[0][3] = 10.0f;  // at (10, 0, 0): the camera is up-left along -x, +z
    const TVector4 noTurn{0, 0, 0, 1};
    const TMatrix34 faced = MakeBillboardMatrix(world, 1, noTurn, camera);
    // From (10, 0, 0) to the camera at (0, 0, 10) is (-10, 0, 10), or (-0.707, 0, 0.707) at unit
    // length. Scaled by 2 that gives about 1.414 per component, found in column 2 of the result.
    const float s = 2.0f / std::sqrt(2.0f);
    EXPECT_NEAR(faced.m[0][2], -s, 1e-5f);  // z axis toward the camera, length 2
    EXPECT_NEAR(faced.m[2][2], s, 1e-5f);
    EXPECT_NEAR(faced.m[1][1], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(faced.m[0][3], 10.0f);
    // Kind 2 keeps its own up axis; straight above the camera it is left unchanged.
    TMatrix34 above = world;
    above.m[0][3] = 0.0f;
    above.m[2][3] = 10.0f;
    // The model is now at (0, -5, 10), so the way to the camera is (0, 5, 0), parallel to its own
    // up axis. No sideways part is left to turn toward, hence the unchanged matrix.
    above.m[1][3] = -5.0f;
    const TMatrix34 same = MakeBillboardMatrix(above, 2, noTurn, camera);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(same.m[r][c], above.m[r][c]);
    // Kind 3 takes the camera's axes negated.
    const TMatrix34 screen = MakeBillboardMatrix(world, 3, noTurn, camera);
    // The camera's axes are those of the identity, so negating them and applying the scale of 2
    // gives -2 on the diagonal.
    EXPECT_NEAR(screen.m[0][0], -2.0f, 1e-5f);
    EXPECT_NEAR(screen.m[2][2], -2.0f, 1e-5f);
}

TEST(ModelDrawListReset, PredicationBytesAndSamplerRecords) {
    CRenderPipeline& block = GetRenderPipeline();
    // The pipeline block is shared by the whole process, so its three bytes are saved here and
    // restored below. The checks in between are EXPECTs, which do not leave the test on failure,
    // so the restore is still reached.
    const uint8_t saved[3] = {block.m_predicationEnable, block.m_predicationSupported,
                              block.m_predicationShadow};
    SAMPLER_OVERRIDE_RECORD record = GetTextureFilterOverride(1);
    struct Case {
        uint8_t enable, supported, shadow, first, second;
    };
    // The first byte is enable and supported together; the second also needs shadow. So 1, 1, 0
    // gives 1 and 0, while 1, 0, 1 gives 0 and 0.
    for (const Case c :
         {Case{1, 1, 1, 1, 1}, Case{1, 1, 0, 1, 0}, Case{1, 0, 1, 0, 0}, Case{0, 1, 1, 0, 0}}) {
        block.m_predicationEnable = c.enable;
        block.m_predicationSupported = c.supported;
        block.m_predicationShadow = c.shadow;
        // Derives the list's two bytes from the block, so the block must be filled in first.
        ResetMainDrawObjectList(block, &record);
        EXPECT_EQ(GetMainDrawObjectList().m_predication[0], c.first);
        EXPECT_EQ(GetMainDrawObjectList().m_predication[1], c.second);
    }
    EXPECT_EQ(GetCurrentDrawObjectList(), &GetMainDrawObjectList());
    // The reset also made the main list the current one; this undoes it so that the list does not
    // stay current after the test.
    ClearCurrentDrawObjectList(&GetMainDrawObjectList());
    block.m_predicationEnable = saved[0];
    block.m_predicationSupported = saved[1];
    block.m_predicationShadow = saved[2];
    EXPECT_EQ(GetTextureFilterOverride(0).filterBits, 255u);
    EXPECT_EQ(GetTextureFilterOverride(2).filterBits, 1u);
    EXPECT_EQ(GetTextureFilterOverride(3).enabled, 0);
}

}  // namespace
}  // namespace varo::test
