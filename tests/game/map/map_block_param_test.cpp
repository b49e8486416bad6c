// Block maps: the child list read from the block's nodes, which children get a map (gimmick
// variants only when their group chose them), the model path a child map asks for, the
// set-up of a child map, creating and deleting single children, and forwarding to the children.
#include "game/map/map_block_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/map/map_block_param_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using varo::kInvalidMapIndex;

// Records what the block asks of the map controller; map slots are handed out from 100 up.
class RecordingMaps : public varo::IMapController {
public:
    // Keeps copies of the values the tests compare, so they can be read long after the creating
    // call has returned. An empty transform means the block passed a null pointer for it.
    struct Made {
        std::string name;
        uint32_t dataId;
        uint32_t parent;
        std::vector<float> transform;
        uint32_t slot;
        uint8_t enable = 0;
        uint8_t enable2 = 0;
    };
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t* out, const varo::MapCreateInfo& info) override {
        // The slot comes from the running counter, so the order of creation shows in the numbers:
        // the first map of a test gets 100, the second 101. Slots are not reused after a release.
        Made m{info.name, info.dataId, info.parent, {}, next++, info.enable, info.enable2};
        // Reads ten floats, so whoever creates a map has to pass at least ten. The tests below
        // read the z angle at index 5, the Euler marker at 6 and the position at 7 to 9.
        if (info.transform != nullptr) m.transform.assign(info.transform, info.transform + 10);
        made.push_back(m);
        *out = m.slot;
        return true;
    }
    // Recorded like an ordinary creation, so the counts taken from made cover both kinds.
    bool CreateMapKept(uint8_t a, uint32_t* out, const varo::MapCreateInfo& info) override { return CreateMap(a, out, info); }
    bool IsKindLoading(uint8_t) override { return false; }
    // One slot at a time can be reported as loading. The initial kInvalidMapIndex matches none of
    // the slots handed out, so nothing loads until a test sets this.
    bool IsMapLoading(uint32_t index) override { return index == loading; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    // Notes the index without checking that it was handed out or is still in use, so releasing a
    // map twice would show up as an extra entry in the tests' counts.
    bool ReleaseMap(uint32_t index) override {
        released.push_back(index);
        return true;
    }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    // Resolves a single slot to an object. Tests that leave objectSlot alone get null for their
    // child maps, so a child's set-up runs there without an object to place.
    varo::CObject* GetMapObject(uint32_t index) override { return index == objectSlot ? object : nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    // Holds only the latest batch, since the list is cleared on each call, and keeps the hashes
    // but not their arguments.
    uint8_t SendMapMessage(uint32_t index, varo::MapMessageBatch* message, uint8_t) override {
        messageTo = index;
        batch.clear();
        for (uint32_t i = 0; i < message->count; ++i) batch.push_back(message->entries[i].hash);
        return 1;
    }
    // Events pile up over the whole test, so later expectations count the earlier ones too.
    uint8_t SendMapEvent(uint32_t index, const uint32_t* hash, void**, uint32_t, uint8_t) override {
        events.emplace_back(index, *hash);
        return 1;
    }
    uint32_t GetCurrentMap() override { return kInvalidMapIndex; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return kInvalidMapIndex; }

    uint32_t next = 100;
    uint32_t loading = kInvalidMapIndex;
    std::vector<Made> made;
    std::vector<uint32_t> released;
    std::vector<std::pair<uint32_t, uint32_t>> events;
    std::vector<uint32_t> batch;
    uint32_t messageTo = kInvalidMapIndex;
    uint32_t objectSlot = kInvalidMapIndex;
    varo::CObject* object = nullptr;
};

// The property file reader's callback. It ignores the file name and hands over the image that user
// points to, so no file on disk is needed.
bool LoadDefinitions(void* user, const char*, varo::PropertyDataSet* out) {
    const auto* image = static_cast<const std::vector<uint8_t>*>(user);
    return out->Load(7, image->data(), static_cast<uint32_t>(image->size()));
}

// Runs a block on its own, without a CObject as its root, over eight nodes. The setup holds
// pointers to the fixture's members, so a test can change the choice or the conditions after
// creation and have the block see it on its next validity check, without another Setup.
class MapBlockParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("PROP_INFO_BGN").Str("DataNamedPath").Str("");
        w.Entry("INFO_PARAM_BGN");
        w.Entry("INFO_PARAM_END");
        // The one path pattern the block can find. The base path comes from the setup and the
        // model name from the cut child name: map/f01 and model give map/f01/mdl/model.mdl.
        w.Entry("PROP_PARAM").Str("MapBlockModel").Str("<MAP_BASE_PATH>/mdl/<MDL_NAME>.mdl");
        w.Entry("PROP_INFO_END");
        m_definitions = w.Build();
        ASSERT_TRUE(m_properties.Init(&m_alloc));
        m_previousProperties = varo::SetCurrentResPropertyManager(&m_properties);
        const varo::PropertyFileEntry entry{"paths", 0, 0};
        ASSERT_EQ(varo::LoadPropertyClassFiles(&m_properties, &entry, 1, &LoadDefinitions, &m_definitions), 1);
        m_previousMaps = varo::SetMapController(&m_maps);

        // Node 1 is the block; node 6 hangs under another block and is none of its business.
        m_nodes[0].name = "root";
        m_nodes[1] = {"bk_a", 0};
        // The only node with its transform written out: scale, rotation as a quaternion, then
        // position. The position (1, 2, 3) is looked for again in the created map's transform.
        m_nodes[2] = {"model_r_wall_01", 1, {1, 1, 1}, {0, 0, 0, 1}, {1, 2, 3}};
        m_nodes[3] = {"model_i_tree_a", 1};
        m_nodes[4] = {"rand_mdl_a2_box", 1};
        m_nodes[5] = {"rand_mdl_a3_box", 1};
        m_nodes[6] = {"model_r_other", 0};
        m_nodes[7] = {"light_g_sun", 1};
        // The count must match the length of m_nodes, since it tells a valid node index from one
        // beyond the table.
        m_data = {m_nodes, 8};
        // The mask has one bit for each variant number: 1 << 2 is 4, so in group 'a' variant 2 is
        // chosen and variant 3 is not.
        m_choice = {static_cast<uint16_t>(1u << 2), 3, 'a'};
        m_setup.mapName = "f01";
        m_setup.basePath = "map/f01";
        m_setup.data = &m_data;
        m_setup.nodeIndex = 1;
        m_setup.memWord = 4096;
        m_setup.choices = &m_choice;
        m_setup.choiceCount = 1;
        m_setup.attachedLightSlot = 7;
        // The condition that holds belongs to the variant that was not chosen. This separates the
        // two rules: if a condition alone were enough, variant 3 would get a map.
        m_conditions = {{"rand_mdl_a3_box_f01"_h, true}};
        m_setup.validity.config = &m_valid;
        Conditions();
    }
    // The validity configuration's "object" conditions by child id (a "block" one beside them
    // must not count); ids without an entry have none.
    void Conditions() {
        // Rebuilds the whole table from m_conditions. Changing that map has no effect on the block
        // until this runs again.
        m_records.clear();
        for (const auto& [id, holds] : m_conditions) {
            // The "block" record comes first and never holds. A lookup that went by id alone and
            // took the first match would find it and keep away children whose "object" condition
            // holds.
            m_records.push_back({static_cast<int32_t>(id), static_cast<int32_t>("block"_h), Never()});
            m_records.push_back({static_cast<int32_t>(id), static_cast<int32_t>("object"_h), holds ? Holds() : Never()});
        }
        m_valid.m_funcPoints.Reset();
        m_valid.m_funcPoints.Init(m_records.data(), static_cast<uint32_t>(m_records.size()));
        // This leaves the configuration loaded whatever it was before, so a test that wants it
        // unloaded has to clear it after this call. The check avoids marking it a second time when
        // a test swaps conditions.
        if (!m_valid.IsLoaded()) m_valid.MarkLoaded(nullptr, 0);
    }
    // The bytes are static because the records hold just a pointer to them and are evaluated long
    // after this function has returned.
    static const ConditionBuffer* Holds() {
        static const uint8_t kHolds[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
        return reinterpret_cast<const ConditionBuffer*>(kHolds);
    }
    static const ConditionBuffer* Never() {
        static const ConditionBuffer kNever{1, 0, 0, {0}};
        return &kNever;
    }
    void TearDown() override {
        m_valid.ClearLoaded();
        m_valid.m_funcPoints.Reset();
        // Detaching releases the child maps through the current map controller, so it has to come
        // before the previous controller is put back. Otherwise m_maps would not hear of the
        // releases.
        m_block.Detach();
        varo::SetMapController(m_previousMaps);
        varo::SetCurrentResPropertyManager(m_previousProperties);
    }
    // Sends the creation message the way the controller would: the fifth argument points to the
    // block's own slot. The sixth is optional and its presence is told by the argument count; a 0
    // there builds the children without creating their maps.
    bool Create(uint32_t ownSlot = 9, uint8_t* first = nullptr) {
        m_block.Setup(m_setup);
        void* args[6] = {nullptr, nullptr, nullptr, nullptr, &ownSlot, first};
        return m_block.OnMessage(map_event::kCtrlOnCreate, args, first != nullptr ? 6 : 5, nullptr);
    }
    std::vector<std::string> MadeNames() const {
        std::vector<std::string> names;
        for (const auto& m : m_maps.made) names.push_back(m.name);
        return names;
    }

    // Members are destroyed in reverse order of declaration, so the order here matters: m_block
    // goes first, while the nodes, choice and conditions its setup points to still exist, and the
    // allocator goes last, after those that may hold its memory.
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7}};
    varo::CResPropertyManager m_properties;
    varo::CResPropertyManager* m_previousProperties = nullptr;
    std::vector<uint8_t> m_definitions;
    RecordingMaps m_maps;
    varo::IMapController* m_previousMaps = nullptr;
    MapArrangeNode m_nodes[8];
    MapArrangeData m_data;
    GimmickGroupChoice m_choice;
    std::map<uint32_t, bool> m_conditions;
    std::vector<MapFpValidInfo> m_records;
    GDSMapValidConfig m_valid;
    MapBlockSetup m_setup;
    CMapBlockParam m_block;
};

// Needs neither a setup nor a root object: the defaults come from the constructor, and the name
// parser is a free function.
TEST(MapBlockParamDefaults, PropertyDefaultsAndVariantNames) {
    CMapBlockParam block;
    EXPECT_EQ(block.floorNum, 1);
    EXPECT_FLOAT_EQ(block.parallaxCubemap_scl.x, 1.1920929e-7f);
    EXPECT_FLOAT_EQ(block.floorRange_scl.y, 0.01f);
    EXPECT_FLOAT_EQ(block.floorRange_rot.w, 1.0f);
    // 5 is 1 + 4, the shown and the drawn bit together, so a new block starts with both on. The
    // last test of this file switches them off one at a time.
    EXPECT_EQ(block.GetEnableBits(), 5u);
    EXPECT_FALSE(block.m_is_enable_map_lighting);

    // After the prefix comes the group letter, then the variant number. The number may have
    // several digits, as b12 gives 12, or be absent, as c gives 0. A missing letter or another
    // prefix refuses the name.
    struct Case {
        const char* name;
        bool ok;
        uint8_t group, bit;
    } cases[] = {{"rand_mdl_a3_box", true, 'a', 3},
                 {"rand_mdl_b12", true, 'b', 12},
                 {"rand_mdl_c", true, 'c', 0},
                 {"rand_mdl_", false, 0, 0},
                 {"model_r_a1", false, 0, 0}};
    for (const Case& c : cases) {
        uint8_t group = 0, bit = 0;
        EXPECT_EQ(ParseGimmickVariantName(c.name, &group, &bit), c.ok) << c.name;
        // The outputs are compared only when the name was accepted. What they hold after a refusal
        // is left open.
        if (c.ok) {
            EXPECT_EQ(group, c.group) << c.name;
            EXPECT_EQ(bit, c.bit) << c.name;
        }
    }
}

// Nodes 2 to 5 hang under the block and become its children. Node 6 has the root as its parent and
// so stays out.
TEST_F(MapBlockParamTest, CreationBuildsTheChildListAndMapsOnlyChosenVariants) {
    ASSERT_TRUE(Create());
    EXPECT_TRUE(m_block.IsReady());
    EXPECT_EQ(m_block.GetMemSize(), 4096u);
    EXPECT_EQ(vesk::MapBlockParamPeek::GetOwnSlot(m_block), 9u);
    ASSERT_EQ(m_block.GetChildCount(), 4u);  // two models, the instanced one, two variants; the light is no child
    // The list is sorted by id, not by node order, and the strict comparison also rules out two
    // children with one id. That is why the tests look children up by id instead of by index.
    for (uint32_t i = 1; i < m_block.GetChildCount(); ++i) EXPECT_LT(m_block.GetChild(i - 1)->id, m_block.GetChild(i)->id);

    // An ordinary model's id is the hash of the node name with the map name appended, while its
    // model id is the hash of the node name alone.
    const BlockChild* wall = m_block.FindChild("model_r_wall_01_f01"_h);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->kind, kBlockChildModel);
    EXPECT_EQ(wall->modelId, static_cast<uint32_t>("model_r_wall_01"_h));
    // An instanced model is found under the bare node name, with no map name behind it.
    const BlockChild* tree = m_block.FindChild("model_i_tree_a"_h);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->modelId, static_cast<uint32_t>("model"_h));  // the name up to its first '_'

    // Variant 3 of group 'a' was not chosen: it never gets a map, though its condition holds.
    const std::vector<std::string> names = MadeNames();
    // The three are the wall, the tree and variant 2.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), "rand_mdl_a2_box_f01"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "rand_mdl_a3_box_f01"), names.end());
    EXPECT_EQ(m_block.FindChild("rand_mdl_a3_box_f01"_h)->slot, kInvalidMapIndex);
    // The exists flag follows the condition and the slot follows the group's choice as well, so a
    // child can be flagged as existing and still have no map. A set flag alone does not mean there
    // is a slot to use.
    EXPECT_EQ(m_block.FindChild("rand_mdl_a3_box_f01"_h)->flags, kBlockChildExists | kBlockChildHasCondition);
    EXPECT_EQ(m_block.FindChild("rand_mdl_a2_box_f01"_h)->flags, kBlockChildExists);
    // 9 is the own slot that Create passes by default: the block names itself as the parent of its
    // children's maps.
    for (const auto& m : m_maps.made) EXPECT_EQ(m.parent, 9u);
    // Node transforms travel as Euler angles marked by 10.
    for (const auto& m : m_maps.made) {
        if (m.name != "model_r_wall_01_f01") continue;
        ASSERT_EQ(m.transform.size(), 10u);
        EXPECT_FLOAT_EQ(m.transform[6], 10.0f);
        EXPECT_FLOAT_EQ(m.transform[7], 1.0f);
        EXPECT_FLOAT_EQ(m.transform[9], 3.0f);
    }

    // A later validity check still keeps the unchosen variant away, and maps nothing twice.
    EXPECT_TRUE(m_block.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr));
    EXPECT_EQ(m_maps.made.size(), 3u);
    // Only the mask behind the setup's pointer changes. The block must read it anew at each check;
    // a copy taken at set-up would keep variant 2 alive.
    m_choice.mask = 1u << 3;  // the room now chose variant 3 instead
    m_block.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr);
    EXPECT_EQ(m_maps.made.back().name, "rand_mdl_a3_box_f01");
    EXPECT_EQ(m_maps.released.size(), 1u);  // variant 2's map went
    EXPECT_EQ(m_block.FindChild("rand_mdl_a2_box_f01"_h)->slot, kInvalidMapIndex);
}

TEST_F(MapBlockParamTest, ConditionsDecideWhichChildrenHaveMaps) {
    m_conditions["model_i_tree_a"_h] = false;
    Conditions();
    ASSERT_TRUE(Create());
    // This pointer is read again after each check below, which relies on a check updating the
    // children in place. If it rebuilt the list, the pointer would go stale.
    const BlockChild* tree = m_block.FindChild("model_i_tree_a"_h);
    // With a condition that fails, the exists flag is missing and only the mark that there is a
    // condition remains.
    EXPECT_EQ(tree->flags, kBlockChildHasCondition);
    EXPECT_EQ(tree->slot, kInvalidMapIndex);
    EXPECT_EQ(m_maps.made.size(), 2u);  // the wall and the chosen variant, which have no condition

    // Not checked again while the validity configuration is not ready.
    m_conditions["model_i_tree_a"_h] = true;
    Conditions();
    // Has to follow Conditions(), which marks the configuration as loaded. In the other order the
    // check would run, and the tree would get its map too early.
    m_valid.ClearLoaded();
    m_block.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr);
    EXPECT_EQ(tree->slot, kInvalidMapIndex);
    m_valid.MarkLoaded(nullptr, 0);
    m_block.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr);
    EXPECT_NE(tree->slot, kInvalidMapIndex);
    m_conditions["model_i_tree_a"_h] = false;
    Conditions();
    // Taken before the check, because the check sets the child's slot back to kInvalidMapIndex and
    // the released number could no longer be compared.
    const uint32_t slot = tree->slot;
    m_block.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr);
    EXPECT_EQ(tree->slot, kInvalidMapIndex);
    EXPECT_EQ(m_maps.released.back(), slot);
}

TEST_F(MapBlockParamTest, RebuildingKeepsChildrenButCreatesNoMaps) {
    // With a first flag of 0 the child list is complete but every slot stays empty, so the maps
    // have to be asked for one by one.
    uint8_t first = 0;
    ASSERT_TRUE(Create(9, &first));
    EXPECT_EQ(m_block.GetChildCount(), 4u);
    EXPECT_TRUE(m_maps.made.empty());
    // A single child is created and deleted on request; an unknown id answers false.
    uint32_t id = "model_i_tree_a"_h;
    void* args[1] = {&id};
    EXPECT_TRUE(m_block.OnMessage(map_event::kOnCreateObject, args, 1, nullptr));
    ASSERT_EQ(m_maps.made.size(), 1u);
    // The creation made no maps, so this is the first one and gets slot 100.
    EXPECT_EQ(m_block.FindChild(id)->slot, 100u);
    EXPECT_TRUE(m_block.OnMessage(map_event::kOnDeleteObject, args, 1, nullptr));
    EXPECT_EQ(m_maps.released, std::vector<uint32_t>{100});
    EXPECT_EQ(m_block.FindChild(id)->slot, kInvalidMapIndex);
    uint32_t unknown = "nothing"_h;
    void* none[1] = {&unknown};
    EXPECT_FALSE(m_block.OnMessage(map_event::kOnCreateObject, none, 1, nullptr));
}

TEST_F(MapBlockParamTest, ModelPathsCutTheNameAndRefuseUnknownIds) {
    ASSERT_TRUE(Create());
    // The name gives the path and the id decides whether there is one; the two are checked apart.
    // "plain" belongs to no child but is answered because its id is known, and having no '_' it is
    // used whole.
    struct Case {
        const char* name;
        uint32_t id;
        const char* path;  // null: refused
    } cases[] = {
        {"model_r_wall_01_f01", "model_r_wall_01"_h, "map/f01/mdl/model.mdl"},
        {"rand_mdl_a2_box_f01", "rand_mdl_a2_box"_h, "map/f01/mdl/rand_mdl.mdl"},  // variants cut at the second '_'
        {"plain", "model_r_wall_01"_h, "map/f01/mdl/plain.mdl"},
        {"model_i_tree_a", "model_i_tree_a"_h, nullptr},  // in neither list
    };
    for (const Case& c : cases) {
        char path[64] = "x";
        // In these requests the second argument points to the room in the buffer. It is set afresh
        // for each case, so one answer cannot shorten the room of the next.
        uint32_t size = sizeof path;
        uint32_t id = c.id;
        void* args[4] = {path, &size, const_cast<char*>(c.name), &id};
        const bool ok = m_block.OnMessage(map_event::kCtrlOnGetPath, args, 4, nullptr);
        EXPECT_EQ(ok, c.path != nullptr) << c.name;
        if (c.path != nullptr) {
            EXPECT_STREQ(path, c.path) << c.name;
        }
    }
    // A child's model file that is not there is named, once however often it is asked for.
    for (uint32_t ask = 0; ask < 2; ++ask) {
        char path[64];
        uint32_t size = sizeof path;
        uint32_t id = "model_r_wall_01"_h;
        // The id is a known one, so the request is answered although the file is absent. The name
        // is used nowhere else in this test, so the first ask is the first for this path. The
        // second ask succeeds too but adds no report, which leaves the earlier one as the last.
        void* args[4] = {path, &size, const_cast<char*>("lostchild_r_wall_01"), &id};
        const uint32_t before = varo::GetBadDataReportCount();
        ASSERT_TRUE(m_block.OnMessage(map_event::kCtrlOnGetPath, args, 4, nullptr));
        EXPECT_EQ(varo::GetBadDataReportCount(), before + (ask == 0 ? 1u : 0u)) << ask;
        char report[256];
        varo::CopyLastBadDataReport(report, sizeof report);
        EXPECT_NE(std::string(report).find("map/f01/mdl/lostchild.mdl"), std::string::npos) << report;
    }
    // A buffer too small refuses rather than cutting the path.
    char small[8];
    uint32_t size = sizeof small;
    uint32_t id = "model_r_wall_01"_h;
    void* args[4] = {small, &size, const_cast<char*>("model_r"), &id};
    EXPECT_FALSE(m_block.OnMessage(map_event::kCtrlOnGetPath, args, 4, nullptr));
}

TEST_F(MapBlockParamTest, ChildInitAndForwardingGoThroughTheController) {
    ASSERT_TRUE(Create());
    // Slot 100 is the first child map. The controller has no object for it here, and the set-up
    // still succeeds and sends its messages.
    uint32_t slot = 100;
    void* init[1] = {&slot};
    EXPECT_TRUE(m_block.OnMessage(map_event::kCtrlOnChildInit, init, 1, nullptr));
    EXPECT_EQ(m_maps.messageTo, 100u);
    // Compared as a whole vector, so the order of the messages counts as well as their presence,
    // and they have to arrive in one batch.
    const std::vector<uint32_t> expected = {map_event::kOnInstanceNaviMesh, map_event::kOnSetInstancingObj,
                                            map_event::kCtrlOnAttachLight, map_event::kCtrlOnSetCulling,
                                            map_event::kCtrlOnSetCubemap,  map_event::kCtrlOnSetMapData};
    EXPECT_EQ(m_maps.batch, expected);

    // Forwarded events reach every child that has a map; unknown events answer false.
    EXPECT_TRUE(m_block.OnMessage(map_event::kOnPlayMotion, nullptr, 0, nullptr));
    // One event for each of the three child maps; the unchosen variant has no slot and is passed
    // over.
    EXPECT_EQ(m_maps.events.size(), 3u);
    for (const auto& [index, hash] : m_maps.events) EXPECT_EQ(hash, map_event::kOnPlayMotion);
    EXPECT_FALSE(m_block.OnMessage("OnNothingKnown"_h, nullptr, 0, nullptr));
    // A batch runs entry by entry.
    varo::MapMessageEntry entries[2] = {{map_event::kOnSetLodEnable, nullptr, 0}, {"OnNothingKnown"_h, nullptr, 0}};
    varo::MapMessageBatch batch{entries, 2};
    void* args[1] = {&batch};
    EXPECT_TRUE(m_block.OnMessage(map_event::kMapMessageInfo, args, 1, nullptr));
    EXPECT_EQ(m_maps.events.size(), 6u);

    // Loading children hold the block back; detaching releases every child map.
    EXPECT_TRUE(m_block.AreChildrenLoaded());
    // 101 is the second of the three child maps: a single one still loading is enough to hold the
    // block back.
    m_maps.loading = 101;
    EXPECT_FALSE(m_block.AreChildrenLoaded());
    m_block.Detach();
    EXPECT_EQ(m_maps.released.size(), 3u);
    EXPECT_EQ(m_block.GetChildCount(), 0u);
}

TEST_F(MapBlockParamTest, NodesOfABrokenTableAreSkipped) {
    // The table has 8 nodes. Creation still succeeds, since a block without children is a valid
    // one.
    m_setup.nodeIndex = 40;  // beyond the table: no children, no maps
    ASSERT_TRUE(Create());
    EXPECT_EQ(m_block.GetChildCount(), 0u);
    EXPECT_TRUE(m_maps.made.empty());
    m_setup.data = nullptr;
    // Creates the same block a second time, now without a node table at all.
    ASSERT_TRUE(Create());
    EXPECT_EQ(m_block.GetChildCount(), 0u);
}

// Gives blocks a real root object, which baking, the shown and drawn state and the component
// lookup need. Tests that give a block children detach it themselves, while the local nodes its
// setup points to still exist and m_maps is still the controller.
class MapBlockComponentTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        m_previousMaps = varo::SetMapController(&m_maps);
    }
    void TearDown() override {
        varo::SetMapController(m_previousMaps);
        m_placement.Release();
        m_placement.ClearLists();
        ObjectSystemTest::TearDown();
    }
    // Block "bk_a": variant 0 bakes a crate (one transform) and two barrels; variant 1 keeps
    // one barrel where the file put it.
    void LoadPlacements(const std::vector<std::array<float, 9>>& srts) {
        cfgw::Writer w;
        w.Entry("BLOCK_LIST_BEG").Int(2);
        // Both variants draw on the same name list: variant 0 takes crate and barrel, variant 1
        // barrel alone.
        w.Entry("BLOCK").Str("bk_a").Int(0).Int(2).Int(0).Int(1);
        w.Entry("BLOCK").Str("bk_a").Int(1).Int(1).Int(1).Int(0);
        w.Entry("BLOCK_LIST_END");
        w.Entry("NAME_LIST_BEG").Int(2);
        w.Entry("NAME").Str("crate").Int(0).Int(1);
        // Transform 0 is the crate's and the rest are barrels, so three rows give barrels at 1 and
        // 2. The list must not be empty, or the count would become -1.
        w.Entry("NAME").Str("barrel").Int(1).Int(static_cast<int32_t>(srts.size() - 1));
        w.Entry("NAME_LIST_END");
        w.Entry("SRT_LIST_BEG").Int(static_cast<int32_t>(srts.size()));
        for (const auto& srt : srts) {
            // Nine floats in a row: scale, Euler angles, position. They come back as rows 0, 1 and
            // 2 of a placement transform.
            auto& e = w.Entry("SRT");
            for (float f : srt) e.Float(f);
        }
        w.Entry("SRT_LIST_END");
        m_image = w.Build();
        ASSERT_TRUE(LoadMapPlacementConfig(&m_placement, kArea, m_image.data(), static_cast<uint32_t>(m_image.size())));
    }

    RecordingMaps m_maps;
    varo::IMapController* m_previousMaps = nullptr;
    GDSMapPlacementConfig m_placement;
    std::vector<uint8_t> m_image;
};

TEST_F(MapBlockComponentTest, PlacedObjectsAreBakedIntoTheBlockRootsSpace) {
    const float kPi = 3.14159265f;
    // Pitches of a quarter turn either way take the straight up/down path of the angle split.
    LoadPlacements({{1, 1, 1, 0, 0, 0, 1, 0, 0},
                    {2, 1, 1, 0.3f, kPi / 2, 0.2f, 0, 0, 5},
                    {1, 1, 3, 0.5f, -kPi / 2, 0, 0, 1, 0}});
    MapArrangeNode nodes[3];
    nodes[0].name = "root";
    nodes[1] = {"bk_a", 0};
    nodes[2] = {"model_i_lamp", 1};
    MapArrangeData data{nodes, 3};
    MapBlockSetup setup;
    setup.mapName = "f01";
    setup.data = &data;
    setup.nodeIndex = 1;
    setup.placement = &m_placement;

    varo::CObject* root = Make("bk_a");
    // The root has to stand in its place before the creation message, because the placed
    // transforms are baked with its world matrix at that moment. Moving it afterwards would leave
    // them where they were.
    root->SetLocalPos(varo::TVector3(10, 0, 0));
    root->SetLocalRotXYZ(varo::TVector3(0, 0, kPi / 2));  // a quarter turn about z
    CMapBlockParam* block = FindOrAddComponent<CMapBlockParam>(root, true);
    ASSERT_NE(block, nullptr);
    block->Setup(setup);
    uint32_t own = 3;
    void* args[5] = {nullptr, nullptr, nullptr, nullptr, &own};
    ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
    ASSERT_EQ(block->GetChildCount(), 3u);
    // The number at the end counts the names within the block's variant from 1: crate is 1 and
    // barrel 2 here. In variant 1, where barrel stands alone, it becomes 1.
    const BlockChild* crate = block->FindChild("crate_f01_00000001"_h);
    const BlockChild* barrel = block->FindChild("barrel_f01_00000002"_h);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(crate->modelId, static_cast<uint32_t>("crate"_h));
    EXPECT_EQ(crate->flags, kBlockChildExists | kBlockChildBaked);
    EXPECT_EQ(barrel->transformCount, 2u);

    // The crate's map is made at its world place; the barrels wait for their instances.
    ASSERT_EQ(m_maps.made.size(), 3u);
    for (const auto& m : m_maps.made) {
        if (m.name == "crate_f01_00000001") {
            ASSERT_EQ(m.transform.size(), 10u);
            EXPECT_NEAR(m.transform[7], 10.0f, 1e-5f);  // (1, 0, 0) turned to (0, 1, 0), then moved
            EXPECT_NEAR(m.transform[8], 1.0f, 1e-5f);
            EXPECT_NEAR(m.transform[5], kPi / 2, 1e-5f);
            EXPECT_FLOAT_EQ(m.transform[6], 10.0f);
        } else if (m.name == "barrel_f01_00000002") {
            // A single map stands for both barrels, so no one transform would fit it and none is
            // passed.
            EXPECT_TRUE(m.transform.empty());
        }
    }
    // Every baked transform rebuilds the block root's matrix times the file's.
    const varo::TMatrix34 world = root->GetWorldMatrix();
    // Barrel 0 at (0, 0, 5) lands at (10, 0, 5); barrel 1 at (0, 1, 0) turns to (-1, 0, 0) and
    // lands at (9, 0, 0). Matrices are compared instead of angles, because at a pitch of a quarter
    // turn different angle triples describe the same rotation.
    for (uint32_t i = 0; i < barrel->transformCount; ++i) {
        const MapPlacementTransform& baked = barrel->transforms[i];
        // The file's rows serve as the input of the comparison, so baking must write to transforms
        // of its own. Were it to overwrite these, the root's matrix would be applied twice in the
        // expected value.
        const MapPlacementTransform* file = m_placement.GetNameTransform(m_placement.GetBlockName(
            m_placement.FindMapPlacementBlock(0, "bk_a"_h), 1), i);
        varo::TMatrix34 local = varo::EulerToMatrix34(varo::TVector3(file->rows[1][0], file->rows[1][1], file->rows[1][2]));
        varo::TMatrix34 again = varo::EulerToMatrix34(varo::TVector3(baked.rows[1][0], baked.rows[1][1], baked.rows[1][2]));
        for (int r = 0; r < 3; ++r) {
            // Each column is multiplied by its own axis scale, which is rotation times scale: the
            // scale acts first, along the object's own axes. The position then fills the fourth
            // column.
            for (int c = 0; c < 3; ++c) local.m[r][c] *= file->rows[0][c];
            local.m[r][3] = file->rows[2][r];
            for (int c = 0; c < 3; ++c) again.m[r][c] *= baked.rows[0][c];
            again.m[r][3] = baked.rows[2][r];
        }
        varo::TMatrix34 expected;
        varo::MulMatrix34(expected, world, local);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(again.m[r][c], expected.m[r][c], 1e-4f) << i << " " << r << c;
        }
    }

    // A child placed by a transform list keeps its place when it is set up; a child placed by its
    // node takes on the block root's turn and place.
    varo::CObject* child = Make("child");
    child->SetLocalPos(varo::TVector3(1, 2, 3));
    // Euler angles again, marked by 10 in w, in the same form as the transforms given to the maps.
    child->SetLocalRot(varo::TVector4(0, 0, 0.5f, 10));
    m_maps.object = child;
    uint32_t slot = crate->slot;
    void* init[1] = {&slot};
    m_maps.objectSlot = slot;
    ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnChildInit, init, 1, nullptr));
    EXPECT_FLOAT_EQ(child->GetLocalPos().x, 1.0f);
    // init still points to slot, so the new value reaches the next message without a new argument
    // list. The same child object now answers for the lamp's slot, with its position still at (1,
    // 2, 3).
    slot = m_maps.objectSlot = block->FindChild("model_i_lamp"_h)->slot;
    ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnChildInit, init, 1, nullptr));
    // The root's position is added without turning the child's own: (1, 2, 3) + (10, 0, 0) is (11,
    // 2, 3). Turned by the root first, it would have come to (8, 1, 3). The z angles are added in
    // the same way, and the marker in w must stay 10.
    EXPECT_FLOAT_EQ(child->GetLocalPos().x, 11.0f);
    EXPECT_FLOAT_EQ(child->GetLocalPos().y, 2.0f);
    EXPECT_NEAR(child->GetLocalRot().z, 0.5f + kPi / 2, 1e-5f);
    EXPECT_FLOAT_EQ(child->GetLocalRot().w, 10.0f);

    // Placement variant 1 keeps the file's transform and does not bake.
    block->Detach();
    CMapBlockParam other;
    setup.placementVariant = 1;
    other.Setup(setup);
    ASSERT_TRUE(other.OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
    ASSERT_EQ(other.GetChildCount(), 2u);
    const BlockChild* kept = other.FindChild("barrel_f01_00000001"_h);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->flags, kBlockChildExists);
    // The addresses are compared, not the values: an unbaked child points straight into the
    // placement configuration, which therefore has to outlive the block.
    EXPECT_EQ(kept->transforms, m_placement.GetNameTransform(m_placement.GetBlockName(
        m_placement.FindMapPlacementBlock(1, "bk_a"_h), 0), 0));
    other.Detach();
}

// A child map is shown as the block root is active in its hierarchy and drawn as the root is
// drawn there: a root under a parent kept from drawing gives its children undrawn maps that are
// still shown.
TEST_F(MapBlockComponentTest, ChildMapsTakeTheRootsShownAndDrawnState) {
    MapArrangeNode nodes[3];
    nodes[0].name = "root";
    nodes[1] = {"bk_a", 0};
    nodes[2] = {"model_i_lamp", 1};
    MapArrangeData data{nodes, 3};
    MapBlockSetup setup;
    setup.mapName = "f01";
    setup.data = &data;
    setup.nodeIndex = 1;
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn);
        varo::CObject* parent = Make(drawn ? "area_drawn" : "area_undrawn");
        // The flag is cleared on the parent and not on the root, so the block must ask for the
        // state through the hierarchy; the root's own flag would give the wrong answer.
        parent->SetFlag(varo::kObjectDisplay, drawn);
        varo::CObject* root = Make(drawn ? "bk_drawn" : "bk_undrawn", parent);
        CMapBlockParam* block = FindOrAddComponent<CMapBlockParam>(root, true);
        ASSERT_NE(block, nullptr);
        block->Setup(setup);
        uint32_t own = 3;
        void* args[5] = {nullptr, nullptr, nullptr, nullptr, &own};
        // Both passes share m_maps, so without this the second would find the first one's map at
        // index 0.
        m_maps.made.clear();
        ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
        ASSERT_EQ(m_maps.made.size(), 1u);
        EXPECT_EQ(m_maps.made[0].enable, 1u);
        EXPECT_EQ(m_maps.made[0].enable2, drawn ? 1u : 0u);
        block->Detach();
    }

    // The block's own map entry, when in use, has its say as well: its enable bytes.
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* before = SetScnGameWorld(world.get());
    // Index 3 is the own slot handed over in the creation message below; this is how the block
    // finds its entry.
    MapEntry& own = world->GetMapTables().entries[3];
    own.dataId = "bk_a"_h;
    own.enable = 1;
    own.enable2 = 0;
    // This root has no parent and is not kept from drawing, so the 0 expected in enable2 can come
    // only from the map entry.
    varo::CObject* root = Make("bk_own");
    CMapBlockParam* block = FindOrAddComponent<CMapBlockParam>(root, true);
    ASSERT_NE(block, nullptr);
    block->Setup(setup);
    uint32_t slot = 3;
    void* args[5] = {nullptr, nullptr, nullptr, nullptr, &slot};
    m_maps.made.clear();
    ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
    ASSERT_EQ(m_maps.made.size(), 1u);
    EXPECT_EQ(m_maps.made[0].enable, 1u);
    EXPECT_EQ(m_maps.made[0].enable2, 0u);
    block->Detach();
    // The former world goes back before the test's own one is destroyed at the end of the scope,
    // so the global does not keep a pointer to a freed object.
    SetScnGameWorld(before);
}

TEST_F(MapBlockComponentTest, FindOrAddMakesOneBlockParamByClassName) {
    varo::CObject* object = Make("bk_a");
    // A null object gives null even when adding is allowed, and without permission to add, a
    // missing component gives null instead of being made.
    EXPECT_EQ(FindOrAddComponent<CMapBlockParam>(nullptr, true), nullptr);
    EXPECT_EQ(FindOrAddComponent<CMapBlockParam>(object, false), nullptr);
    CMapBlockParam* block = FindOrAddComponent<CMapBlockParam>(object, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetObject(), object);
    EXPECT_EQ(block->floorNum, 1);  // made with its defaults
    EXPECT_EQ(FindOrAddComponent<CMapBlockParam>(object, true), block);  // never a second one

    // The floor range box: scaled, turned and moved; its inverse maps the box onto the unit box.
    block->floorRange_scl = varo::TVector3(2, 4, 8);
    block->floorRange_rot = varo::TVector4(0, 0, 0.70710678f, 0.70710678f);  // a quarter turn about z
    block->floorRange_pos = varo::TVector3(10, 0, 1);
    block->floorNum = 3;
    MapBlockSetup setup;
    block->Setup(setup);
    uint32_t own = 0;
    void* args[5] = {nullptr, nullptr, nullptr, nullptr, &own};
    ASSERT_TRUE(block->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
    EXPECT_EQ(block->GetFloorNumber(), 3);
    // (10, 2, 1) is the box's x axis end (2 long, turned onto y).
    const varo::TVector3 p = varo::TransformPointByMatrix34(block->GetFloorRangeInverse(), varo::TVector3(10, 2, 1));
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);

    // The enable bits drive the root's visible and drawn flags.
    EXPECT_TRUE(object->HasFlag(0x1));
    EXPECT_TRUE(object->HasFlag(0x4));
    uint8_t off = 0;
    uint32_t drawn = 4;
    // The first argument is the new state and the second the mask of bits it applies to. Clearing
    // 4 in 5 leaves 1, so the object loses its drawn flag and keeps the visible one.
    void* enable[2] = {&off, &drawn};
    EXPECT_TRUE(block->OnMessage(map_event::kOnSetEnable, enable, 2, nullptr));
    EXPECT_EQ(block->GetEnableBits(), 1u);
    EXPECT_TRUE(object->HasFlag(0x1));
    EXPECT_FALSE(object->HasFlag(0x4));
    void* visible[1] = {&off};  // bits default to 1
    block->OnMessage(map_event::kOnSetEnable, visible, 1, nullptr);
    EXPECT_FALSE(object->HasFlag(0x1));
}

}  // namespace
}  // namespace vesk
