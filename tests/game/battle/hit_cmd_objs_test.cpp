// Hit command objects: shapes copied from a model's shape set where the bones are (cut at the
// request's capacity), guard shapes, the collision mask of a block's first effect filter, the
// "OnEventHit" objects with their shares, the single object of a motion without events, and a
// command effect's spawned object making its hit object through the running command.
#include "game/battle/hits/hit_cmd_objs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Parts named by (part, bone, offset) in a set; a bone of 0 leaves the part unbound.
struct PartSpec {
    // The hash must not be zero: AddColSet takes the first entry with a zero partNameCrc as the
    // end of the parts in use, so a part named 0 would be written over by the next set.
    uint32_t name;
    uint32_t bone;
    // Measured from the bone for a bound part, and used directly as the position for an unbound
    // one.
    varo::TVector4 offset;
};

// Writes one named set into the collection's tables. The first call fills group 0 and a later call
// fills group 1, chosen by m_ColGroupNum, so a collection holds two sets at most through this
// helper and a third call would overwrite the second.
void AddColSet(CColCollection& collection, uint32_t setName, const std::vector<PartSpec>& parts) {
    COL_GROUP_INFO& set = collection.m_aColGroup[collection.m_ColGroupNum == 0 ? 0 : 1];
    set.groupNameCrc = varo::hash32(setName);
    // The part table is shared by all sets of the collection. A second set therefore starts at the
    // first unused entry, so that the parts of the earlier set stay intact.
    uint32_t first = 0;
    while (first < kColPartMax && uint32_t(collection.m_ColPartInfo[first].partNameCrc) != 0) ++first;
    // There is no bound check here: the caller keeps first plus the number of parts within
    // kColPartMax, and the number of parts within the set's own name list. The largest set in
    // these tests has ten parts.
    for (uint32_t i = 0; i < parts.size(); ++i) {
        COL_PART_INFO& part = collection.m_ColPartInfo[first + i];
        part.partNameCrc = varo::hash32(parts[i].name);
        part.nullNameCrc = varo::hash32(parts[i].bone);
        part.shapeType = kColSphere;
        // The sphere's radius, which the shape copy is expected to hand on as size[0].
        part.params[0] = 0.5f;
        part.offsetPos = parts[i].offset;
        // A set refers to its parts by name and not by index, so the hash here has to equal the
        // partNameCrc written above.
        set.partNameCrc[i] = {varo::hash32(parts[i].name), 0};
    }
    // Has to run after the tables are filled. The helper itself never raises m_ColGroupNum, yet
    // its next call reads it to choose the group.
    collection.SetUp();
}

// Gives each test its own manager, which is passed to the tested functions directly and is not
// published through SetBattleManager. The command record and the hit block are members, so the
// pointers that effects hold to them stay valid for the whole test.
class HitCmdObjTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        // The character, command object and collision lists have to exist before a test adds a
        // character or an object.
        ASSERT_TRUE(manager->CreateLists(7));
        command.cmdId = 4711;
        // The block only points at the record. Effects receive a copy of the block, so a test can
        // clear the pointer in its copy without touching this one.
        block.cmd = &command;
    }
    void TearDown() override {
        // The manager goes first, in the reverse order of SetUp, so that its objects and shapes
        // are gone before the physics fixture under them is taken down.
        manager.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // Builds a model of two bones with the arm 2 units along x from the root, and points
    // `collection` at this model. A second call moves `collection` to the newer model, so sets
    // added afterwards land there.
    varo::CModelObject* Model(const char* name) {
        varo::CModelObject* model =
            MakeModel(name, {{.name = "root"}, {.name = "arm", .parent = 0, .translation = {2, 0, 0}}});
        collection = dynamic_cast<CColCollection*>(model->FindProperty("CColCollection"_h, true));
        return model;
    }
    // An effect object whose "cmn_hit" set holds one sphere.
    varo::CObject* Effect(CBattleCmdEffParam*& param) {
        varo::CObject* effect = MakeObject("effect");
        auto* c = dynamic_cast<CColCollection*>(effect->FindProperty("CColCollection"_h, true));
        AddColSet(*c, "cmn_hit"_h, {{"ball"_h, 0, {0, 0, 0, 0}}});
        // The parameter belongs to the effect object, and the caller's reference is only a view of
        // it. m_hitPart is not set here: the tests use the value it already has, and change it
        // when they need a missing set.
        param = FindOrAddCmdEffParam(effect);
        param->m_hitParam = block;
        param->m_cmdDefine = &define;
        return effect;
    }

    std::unique_ptr<CBattleManager> manager;
    // Collection of the model that Model() made last, not owned; null until the first call.
    CColCollection* collection = nullptr;
    BtlCmdRecord command{};
    BtlHitParam block;
    // Zeroed, so there is no creation callback until a test sets callbackId.
    CmdEffDefineInfo define{};
};

TEST_F(HitCmdObjTest, ShapesAreCopiedWhereTheirBonesAreAndALargeSetIsCut) {
    varo::CModelObject* model = Model("chara");
    // With the model at z = 4, the arm at x = 2 and the part's offset at y = 1, the fist has to
    // end up at (2, 1, 4). Each axis comes from a different source, so a lost term shows on its
    // own axis.
    model->SetLocalPos(varo::TVector3(0.0f, 0.0f, 4.0f));
    AddColSet(*collection, "cmn_hit"_h, {{"fist"_h, "arm"_h, {0, 1, 0, 0}}, {"loose"_h, 0, {0, 0, 3, 0}}});
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    ASSERT_TRUE(FillCmdObjShapesFromModel(request, model, "cmn_hit"_h));
    EXPECT_EQ(request.model, model->GetSearchHandle());
    EXPECT_EQ(request.colSetId, "cmn_hit"_h);
    EXPECT_EQ(request.hasModel, 1);
    ASSERT_EQ(request.shapeCount, 2u);
    EXPECT_NEAR(request.shapes[0].x, 2.0f, 1e-4f);  // on the arm of the moved model
    EXPECT_NEAR(request.shapes[0].y, 1.0f, 1e-4f);
    EXPECT_NEAR(request.shapes[0].z, 4.0f, 1e-4f);
    EXPECT_EQ(request.shapes[0].kind, kColSphere);
    EXPECT_FLOAT_EQ(request.shapes[0].size[0], 0.5f);
    EXPECT_EQ(request.shapes[0].subId, "fist"_h);
    // An unbound part does not follow the model: its z stays 3, where adding the model's position
    // would give 7.
    EXPECT_NEAR(request.shapes[1].z, 3.0f, 1e-4f);  // unbound: at its offset

    // The same set is now read as guard shapes. That fill writes the guard fields only, so
    // hasModel and model keep the values InitBtlCmdObjReq gave them.
    BTL_CMD_OBJ_REQ guard;
    InitBtlCmdObjReq(guard);
    ASSERT_TRUE(FillCmdObjGuardShapesFromModel(guard, model, "cmn_hit"_h));
    EXPECT_EQ(guard.guardSetId, "cmn_hit"_h);
    EXPECT_EQ(guard.guardShapeCount, 2u);
    EXPECT_EQ(guard.guardSideFlags, kCmdObjGuardSideFlags);
    EXPECT_EQ(guard.hasModel, 0);
    EXPECT_EQ(guard.model, 0u);

    // The fills fail for a set id of 0, for a name the collection lacks, and for an object that
    // has no such set at all.
    EXPECT_FALSE(FillCmdObjShapesFromModel(request, model, 0));
    EXPECT_FALSE(FillCmdObjShapesFromModel(request, model, "missing"_h));
    EXPECT_FALSE(FillCmdObjGuardShapesFromModel(guard, MakeObject("bare"), "cmn_hit"_h));

    // Ten parts: eight hit shapes (four guard shapes) are taken, and each cut is reported once.
    varo::CModelObject* big = Model("big");
    std::vector<PartSpec> ten;
    // The x offset equals the part's index, so the position of a copied shape tells which part it
    // came from.
    for (uint32_t i = 0; i < 10; ++i) ten.push_back({varo::HashName(std::to_string(i)), 0, {float(i), 0, 0, 0}});
    AddColSet(*collection, "wide"_h, ten);
    // The report counter is shared by the whole process, so the test compares differences and not
    // absolute values.
    const uint32_t reports = varo::GetBadDataReportCount();
    ASSERT_TRUE(FillCmdObjShapesFromModel(request, big, "wide"_h));
    EXPECT_EQ(request.shapeCount, kCmdObjHitShapeMax);
    // Entry 7 holding x = 7 shows that the first eight parts are kept in order from entry 0,
    // although the request was filled before and not initialised again.
    EXPECT_FLOAT_EQ(request.shapes[7].x, 7.0f);
    ASSERT_TRUE(FillCmdObjGuardShapesFromModel(guard, big, "wide"_h));
    EXPECT_EQ(guard.guardShapeCount, kCmdObjGuardShapeMax);
    // One report comes from the hit fill and one from the guard fill: cutting the same set for the
    // two uses counts separately.
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 2u);
    // The next attack's objects are cut the same way without another report.
    ASSERT_TRUE(FillCmdObjShapesFromModel(request, big, "wide"_h));
    EXPECT_EQ(request.shapeCount, kCmdObjHitShapeMax);
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 2u);
}

// The masks are written as plain numbers, so the test does not move along with the constants. 59
// is 41 | 18, the union of the two one-sided masks, and 0 finds nobody.
TEST(CmdObjCollisionMask, TheFirstEffectFilterAndTheSideChooseTheMask) {
    struct Case {
        int filter;  // -1: no effect entry
        uint32_t side;
        uint32_t mask;
    };
    // Side 0x40 gives 18 without a filter but 41 with filter 7, so the filter can turn the choice
    // round. Filters 8 and 9 give 59 and filters 0 and 11 give 0 for the sides tried here.
    const Case cases[] = {
        {-1, 0x01, 41}, {-1, 0x40, 18}, {1, 0x08, 41}, {10, 0x10, 18}, {3, 0x02, 18},
        {7, 0x40, 41},  {9, 0x01, 59},  {8, 0x40, 59}, {11, 0x01, 0},  {0, 0x40, 0},
    };
    for (const Case& c : cases) {
        BtlCmdSteffRecord steff{};
        // For -1 the cast gives 255, but that value is never read, because the record is then not
        // attached to the block.
        steff.byteValue = static_cast<uint8_t>(c.filter);
        BtlHitParam block;
        if (c.filter >= 0) {
            block.steffs = &steff;
            block.steffCount = 1;
        }
        EXPECT_EQ(GetCmdObjCollisionMask(block, c.side), c.mask) << c.filter << " " << c.side;
    }
}

// With a share rate the last object takes the rate and the others split the rest evenly: for 3
// events at 0.5 the last gets 0.5 and the first two get (1 - 0.5) / 2 = 0.25 each. Without a rate
// all get 1/3.
TEST_F(HitCmdObjTest, EventHitObjectsShareTheDamage) {
    struct Case {
        uint32_t events;
        float rate;  // 0: no hit property
        std::vector<float> shares;
    };
    const Case cases[] = {
        {3, 0.5f, {0.25f, 0.25f, 0.5f}},
        {3, 0.0f, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {1, 0.5f, {1.0f}},  // one object: no share tail
    };
    for (const Case& c : cases) {
        CBattleCmdEffParam* param = nullptr;
        varo::CObject* effect = Effect(param);
        // The effect's hit block keeps a pointer to this local, so the effect is released at the
        // end of the same pass, before the property goes out of scope.
        BTL_HIT_PROPERTY property;
        property.shareRate = c.rate;
        if (c.rate > 0.0f) param->m_hitParam.property = &property;
        // An assertion and not an expectation, since the loop below reads as many entries of
        // m_eventObjs as there are events.
        ASSERT_EQ(CreateEventHitCmdObjsOfCount(*manager, nullptr, effect, *param, c.events), c.events);
        for (uint32_t i = 0; i < c.events; ++i) {
            BTL_CMD_OBJ* o = manager->m_cmdObjList.Get(param->m_eventObjs[i]);
            ASSERT_NE(o, nullptr) << i;
            // No character was passed, so the owner field of the key is 0. The effect's search
            // handle and the index keep the keys of different effects and events apart.
            EXPECT_EQ(o->key, MakeCmdObjKey("cmdHIT_%08x_%08x_%02u", 0u, effect->GetSearchHandle(), i));
            EXPECT_EQ(o->cmdId, 4711u);
            EXPECT_EQ(o->pulsed, 1);  // waits for the events' pulses
            EXPECT_EQ(o->active, 0);
            EXPECT_NEAR(o->hitParam.share.share, c.shares[i], 1e-6f) << i;
            // The last-hit mark needs more than one object: with a single event the first object
            // is also the last one, yet it is not marked and takes the full share of 1.
            EXPECT_EQ(o->hitParam.share.lastHit, c.events > 1 && i == c.events - 1 ? 1 : 0);
            EXPECT_EQ(o->hitParam.share.multiHit, c.events > 1 ? 1 : 0);
            EXPECT_EQ(o->hitParam.share.lastHitRate, 0);
        }
        ClearCmdObjs(*manager, false);
        // The objects were cleared from the manager first. Leftovers from these passes would also
        // spoil the final count, which looks at the whole list.
        effect->Release();
    }
    // More than 32 events still give 32 objects.
    CBattleCmdEffParam* param = nullptr;
    varo::CObject* effect = Effect(param);
    // The returned count is the number of objects made, not the number asked for: 40 events give
    // 32.
    EXPECT_EQ(CreateEventHitCmdObjsOfCount(*manager, nullptr, effect, *param, 40), kEventHitObjMax);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), kEventHitObjMax);
}

TEST_F(HitCmdObjTest, AMotionWithoutEventsGivesOneOpenObjectWithTheMotionWindow) {
    CBattleCmdEffParam* param = nullptr;
    varo::CObject* effect = Effect(param);
    // This callback id is what the 0x02 flag of the collision entry, checked below, depends on.
    define.callbackId = "CB_CommandCreate"_h;
    const uint32_t owner = manager->AddEnemyChara(0, 1);
    // The effect has no motion events to count, so one object is made that is active at once and
    // follows the motion's window, instead of waiting for pulses.
    EXPECT_EQ(CreateEventHitCmdObjs(*manager, manager->GetChara(owner), effect, *param), 1u);
    BTL_CMD_OBJ* o = manager->m_cmdObjList.Get(param->m_eventObjs[0]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->active, 1);
    EXPECT_EQ(o->motionWindow, 1);
    EXPECT_EQ(o->pulsed, 0);
    EXPECT_EQ(o->owner, owner);
    const COL_INFO* entry = manager->m_colList.FindEntry(o->hitColKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->flags[0] & 0x02, 0x02);  // made for the creation callback
    EXPECT_EQ(entry->mask, kCmdObjMaskPartySide);  // an enemy's hit finds the party

    // Nothing without the definition, the command record or the hit part.
    ClearCmdObjs(*manager, false);
    // Each step restores what the step before took away, so exactly one requirement is missing at
    // a time. The list was emptied first, so the final count of 0 proves that none of the refused
    // calls left an object behind.
    param->m_cmdDefine = nullptr;
    EXPECT_EQ(CreateEventHitCmdObjs(*manager, nullptr, effect, *param), 0u);
    param->m_cmdDefine = &define;
    param->m_hitParam.cmd = nullptr;
    EXPECT_EQ(CreateEventHitCmdObjs(*manager, nullptr, effect, *param), 0u);
    param->m_hitParam.cmd = &command;
    param->m_hitPart = 0;
    EXPECT_EQ(CreateEventHitCmdObjs(*manager, nullptr, effect, *param), 0u);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
}

TEST_F(HitCmdObjTest, ACommandEffectObjectsEventObjectTakesItsParameterAndItsShapeSets) {
    CBattleCmdEffParam* param = nullptr;
    varo::CObject* effect = Effect(param);
    auto* c = dynamic_cast<CColCollection*>(effect->FindProperty("CColCollection"_h, true));
    AddColSet(*c, "guard_set"_h, {{"shield"_h, 0, {0, 0, 1, 0}}});
    BTL_CMD_INFO& cmd = manager->m_cmds[1];
    // The low half of the handle equals the index in m_cmds, here 1. The other tests keep to this
    // as well, with 0x00050002 in entry 2.
    cmd.handle = 0x00020001u;
    // This count becomes the last field of the object's key, next to the index 2 passed to the
    // spawn.
    cmd.eventObjCount = 4;
    param->m_cmdHandle = cmd.handle;
    param->m_cmdId = 4711;
    param->m_funyaSquad = 3;
    param->m_guardSet = "guard_set"_h;
    // The initialiser's first value is the target's handle and its last one the kind, here 1.
    param->m_target = BTL_CMD_TARGET{0x10009u, 0, 1};
    BTL_CMD_OBJ* o = SpawnCmdEffObj(*manager, effect, *param, 2, true);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->key, MakeCmdObjKey("cmdEff%08x_%08x_%02u_%02u", uint32_t(effect->GetNameCrc()), 0x00020001u, 2u, 4u));
    EXPECT_EQ(o->pulsed, 1);
    EXPECT_EQ(o->active, 0);
    EXPECT_EQ(o->funyaSquad, 3);
    EXPECT_EQ(o->target.handle, 0x10009u);
    EXPECT_EQ(o->guardShapeCount, 1u);
    EXPECT_EQ(o->guardSetId, "guard_set"_h);
    // The guard volume has its own collision entry and key, separate from those of the hit volume,
    // so the two are looked up and checked independently.
    EXPECT_EQ(manager->m_colList.FindEntry(o->guardColKey)->group, kCmdObjGuardSideFlags);
    // A squad without an owner is on the party's side: its hits look for the enemies.
    EXPECT_EQ(manager->m_colList.FindEntry(o->hitColKey)->mask, kCmdObjMaskEnemySide);
    // A set name the effect's collection lacks makes the spawn return null, even though the guard
    // set is still there.
    param->m_hitPart = "no_such_set"_h;
    EXPECT_EQ(SpawnCmdEffObj(*manager, effect, *param, 3, true), nullptr);
}

TEST_F(HitCmdObjTest, AKeptHitObjectNeedsASlotIdsAndAnOwnerWithAModel) {
    // The missing field object is what makes the last case below fail, although all of its
    // arguments are valid.
    const uint32_t owner = manager->AddEnemyChara(0, 1);  // no field object, so no model
    struct Case {
        uint32_t owner, cmdId, setId, slot;
    };
    // In order: a slot out of range, no command id, no set id, a handle with the right low half
    // but another upper half, and valid arguments whose owner has no model.
    for (const Case& c : {Case{owner, 5, "cmn_hit"_h, 6}, Case{owner, 0, "cmn_hit"_h, 0}, Case{owner, 5, 0, 0},
                          Case{owner + 0x10000u, 5, "cmn_hit"_h, 0}, Case{owner, 5, "cmn_hit"_h, 0}}) {
        EXPECT_FALSE(EnsureCharaHitCmdObj(*manager, c.owner, c.cmdId, c.setId, c.slot)) << c.slot;
    }
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
    // A character's object under a key needs a live owner too.
    varo::CModelObject* model = Model("chara");
    AddColSet(*collection, "cmn_hit"_h, {{"fist"_h, "arm"_h, {0, 0, 0, 0}}});
    // Adding 0x10000 changes only the upper half of the handle. It no longer names the living
    // character, so a matching low half is not enough.
    EXPECT_EQ(SpawnCmdObjForChara(*manager, "k"_h, owner + 0x10000u, block, model, "cmn_hit"_h), nullptr);
    // The same owner without a model is accepted here, because the model is passed in and the
    // owner only has to be alive.
    BTL_CMD_OBJ* o = SpawnCmdObjForChara(*manager, "k"_h, owner, block, model, "cmn_hit"_h);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->key, "k"_h);
    EXPECT_EQ(o->hasModel, 1);
    EXPECT_EQ(o->model, model->GetSearchHandle());
    // Not pulsed, it is active from its spawn: its shape is enabled and can strike.
    EXPECT_EQ(o->active, 1);
    const COL_INFO* shape = manager->m_colList.FindEntry(o->hitColKey);
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->enable, 0);
}

// A manually placed object belongs to a command of the character and stands at its field object:
// without either nothing is placed and no slot of the command is taken.
TEST_F(HitCmdObjTest, AManualObjectNeedsACommandOfTheCharacterAndItsFieldObject) {
    const uint32_t owner = manager->AddEnemyChara(0, 1);  // no field object
    BtlCharaWork* chara = manager->GetChara(owner);
    ASSERT_NE(chara, nullptr);
    const int32_t first = 5, second = 9;
    EXPECT_EQ(SpawnManualCmdObj(*manager, *chara, &first, &second, 2), nullptr);  // no command
    // Now the character has a running command, which leaves the missing field object as the only
    // reason for the next call to fail.
    BTL_CMD_INFO& cmd = manager->m_cmds[2];
    cmd.handle = 0x00050002u;
    cmd.cmdId = 4711;
    cmd.owner = owner;
    cmd.state = kBtlCmdRunning;
    EXPECT_EQ(SpawnManualCmdObj(*manager, *chara, &first, &second, 2), nullptr);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
    // A failed placement must not use up an entry of the command's object list, so all entries are
    // still 0.
    for (const uint32_t object : cmd.objects) EXPECT_EQ(object, 0u);
}

// The command effect's spawned object through the running command of a published manager: the
// property names the command's owner and definition, and its hit object carries the command.
TEST(CmdEffHitObjects, AnAttachedEffectObjectMakesItsHitObjectForTheRunningCommand) {
    test::PlayDataRootFixture data;
    // Registration comes before the object system, and both come before the first object is
    // created. The end of the test takes the object system down again, so the next test can start
    // it anew.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    {
        std::vector<BtlCmdRecord> commands(1);
        commands[0].cmdId = 4711;
        // Links the command to its effect entries: one entry, starting at index 0 of the second
        // table.
        commands[0].firstSteffIndex = 0;
        commands[0].steffCount = 1;
        std::vector<BtlCmdSteffRecord> steffs(1);
        steffs[0].byteValue = 9;  // both sides
        GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        // The table works on the test's own storage: this index block and the two vectors. They
        // have to outlive its use, so the table is cleared before the block ends.
        uint16_t index[1];
        table.m_commands.Init(commands.data(), 1);
        table.m_commands.AttachBlock(index, 1);
        // Sorting needs both the records and the attached index block, so it comes after these two
        // steps.
        table.m_commands.SortIndexBlock();
        table.m_steffs.Init(steffs.data(), 1);
        table.MarkLoaded(nullptr, 0);

        auto manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        // From here the manager can be reached by code that looks it up globally. The previous one
        // is kept so that it can be put back.
        CBattleManager* previous = SetBattleManager(manager.get());
        const uint32_t owner = manager->AddEnemyChara(0, 1);
        BTL_CMD_INFO& cmd = manager->m_cmds[2];
        cmd.handle = 0x00050002u;
        cmd.cmdId = 4711;
        cmd.owner = owner;

        varo::CObject* shot = varo::CreateObjectInArea<varo::CObject>(7, "shot", nullptr, 0);
        auto* c = dynamic_cast<CColCollection*>(shot->FindProperty("CColCollection"_h, true));
        AddColSet(*c, "cmn_hit"_h, {{"ball"_h, 0, {0, 0, 0, 0}}});
        CmdEffDefineInfo define{};
        // The context names the command by its handle only. The owner and the command record
        // checked below have to be found through the manager and the table.
        CmdEffSpawnContext context{manager.get(), 77, cmd.handle, nullptr, &define};
        EXPECT_TRUE(AttachCmdEffParam(context, shot));
        // Returns the property that the attach call just added, as the owner and command values
        // checked next show.
        CBattleCmdEffParam* p = FindOrAddCmdEffParam(shot);
        EXPECT_EQ(p->m_owner, owner);
        EXPECT_EQ(p->m_cmdHandle, cmd.handle);
        EXPECT_EQ(p->m_cmdDefine, &define);
        // The address is compared, not the content: the block points at the table's record itself
        // and holds no copy.
        EXPECT_EQ(p->m_hitParam.cmd, &commands[0]);
        EXPECT_EQ(cmd.hitObjectCount, 1u);
        BTL_CMD_OBJ* hit = manager->m_cmdObjList.Get(p->m_eventObjs[0]);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->cmdId, 4711u);
        EXPECT_EQ(hit->owner, owner);
        // The owner is an enemy, whose hits would otherwise look for the party. The filter value 9
        // of the command's effect entry widens the mask to both sides.
        EXPECT_EQ(manager->m_colList.FindEntry(hit->hitColKey)->mask, kCmdObjMaskBothSides);

        // Without the effect's definition no hit object is made.
        varo::CObject* plain = varo::CreateObjectInArea<varo::CObject>(7, "plain", nullptr, 0);
        // The attach still succeeds and adds its property. Only the hit object is left out, so the
        // counts stay at 1.
        context.define = nullptr;
        EXPECT_TRUE(AttachCmdEffParam(context, plain));
        EXPECT_EQ(cmd.hitObjectCount, 1u);
        EXPECT_EQ(manager->m_cmdObjList.GetCount(), 1u);

        // The previous manager is put back before this one is destroyed, so the global pointer
        // never names a dead manager. The effect objects are deleted after that, and the table
        // lets go of the vectors while they still exist.
        SetBattleManager(previous);
        manager.reset();
        varo::CObject::Delete(shot);
        varo::CObject::Delete(plain);
        table.m_commands.Clear();
        table.m_steffs.Clear();
        data.Unload(GameDataSlot::BattleCmd);
    }
    // Deleting the root and flushing the pending deletes has to happen while the object system
    // still runs, hence before TermObjectSystem.
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// Mode 1 stands for the party's side and mode 0 for the enemy's. Kinds 1 and 10 look for the
// opposite side, 3 and 5 for the caster's own, 8 for both and 11 for neither. With mode 0, kind 5
// gives the enemy mask while kind 10 gives the party mask.
TEST(CmdEffHitObjects, AnEffectWithoutItsCharacterKeepsTheSideItWasCastFor) {
    struct Case {
        uint8_t mode;
        uint32_t targetHandle, targetKind, side, mask;
    } cases[] = {{1, 0, 0, kBtlSidePartyMask, kCmdObjMaskEnemySide},  // no target counts as kind 1
                 {0, 0, 0, kBtlSideEnemyMask, kCmdObjMaskPartySide},
                 {1, 9, 3, kBtlSidePartyMask, kCmdObjMaskPartySide},
                 {0, 9, 5, kBtlSideEnemyMask, kCmdObjMaskEnemySide},
                 {0, 9, 10, kBtlSideEnemyMask, kCmdObjMaskPartySide},
                 {1, 9, 8, kBtlSidePartyMask, kCmdObjMaskBothSides},
                 {0, 9, 11, kBtlSideEnemyMask, 0}};
    for (const Case& c : cases) {
        CBattleCmdEffParam param;
        param.m_hitMode = c.mode;
        // A target handle of 0 overrides the kind: the first two cases have kind 0 but get the
        // mask of kind 1.
        param.m_target = BTL_CMD_TARGET{c.targetHandle, 0, c.targetKind};
        uint32_t side = 0, mask = 0;
        CmdEffObjDefaultSide(param, side, mask);
        EXPECT_EQ(side, c.side) << int(c.mode) << " " << c.targetKind;
        EXPECT_EQ(mask, c.mask) << int(c.mode) << " " << c.targetKind;
    }
}

// An effect's hit key through the published manager: a target of kind 4 spreads one more volume
// to every other active battle character, and once the caster is gone the effect's volumes keep
// the side it was cast for when it has its record (without the record they take the hit filter).
TEST(CmdEffHitObjects, AHitKeyOfASpreadEffectAimsAtEveryOtherActiveCharacter) {
    test::PlayDataRootFixture data;
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    {
        std::vector<BtlCmdRecord> commands(1);
        commands[0].cmdId = 4711;
        commands[0].firstSteffIndex = 0;
        commands[0].steffCount = 1;
        std::vector<BtlCmdSteffRecord> steffs(1);
        steffs[0].byteValue = 9;  // both sides
        GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        uint16_t index[1];
        table.m_commands.Init(commands.data(), 1);
        table.m_commands.AttachBlock(index, 1);
        table.m_commands.SortIndexBlock();
        table.m_steffs.Init(steffs.data(), 1);
        table.MarkLoaded(nullptr, 0);

        auto manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        CBattleManager* previous = SetBattleManager(manager.get());
        const uint32_t caster = manager->AddEnemyChara(0, 1);
        const uint32_t aimed = manager->AddEnemyChara(0, 1);
        const uint32_t other = manager->AddEnemyChara(0, 1);
        const uint32_t resting = manager->AddEnemyChara(0, 1);
        ASSERT_NE(resting, 0u);
        // All four characters are added as enemies. Turning the caster to the party's side before
        // the attach is what gives the effect a hit mode of 1.
        manager->GetChara(caster)->sideFlags = kBtlSideParty;
        for (const uint32_t h : {caster, aimed, other}) manager->GetChara(h)->active = 1;
        // Differs from `other` only in being inactive, so it shows that the spread passes over
        // such characters.
        manager->GetChara(resting)->active = 0;
        BTL_CMD_INFO& cmd = manager->m_cmds[2];
        cmd.handle = 0x00050002u;
        cmd.cmdId = 4711;
        cmd.owner = caster;

        varo::CObject* shot = varo::CreateObjectInArea<varo::CObject>(7, "shot", nullptr, 0);
        auto* c = dynamic_cast<CColCollection*>(shot->FindProperty("CColCollection"_h, true));
        AddColSet(*c, "cmn_hit"_h, {{"ball"_h, 0, {0, 0, 0, 0}}});
        // Without a definition the attach makes no hit object, so the volumes checked below come
        // from the motion event alone.
        CmdEffSpawnContext context{manager.get(), 77, cmd.handle, nullptr, nullptr};
        ASSERT_TRUE(AttachCmdEffParam(context, shot));
        CBattleCmdEffParam* p = FindOrAddCmdEffParam(shot);
        EXPECT_EQ(p->m_hitMode, 1);  // cast from the party's side
        p->m_hitPart = "cmn_hit"_h;
        p->m_target = BTL_CMD_TARGET{aimed, 0, 4};

        const float timing[5] = {0.5f, 1.0f, 0.45f, 0.45f, 0.4f};
        // The event argument refers to this array and does not copy it. Later steps therefore
        // change slot[0] and pass the same args again.
        varo::ParamValue slot[1] = {varo::ParamValue::Int(5)};
        varo::ParamValue args[4] = {varo::ParamValue::Values(slot, 1), varo::ParamValue::UInt("attack"_h),
                                    varo::ParamValue::Array32(varo::kParamFloat, timing, 5), varo::ParamValue::UInt(1)};
        ASSERT_TRUE(OnMotEventHit(shot, args, 4));
        const BTL_CMD_OBJ* first = manager->m_cmdObjList.Get(p->m_eventObjs[5]);
        // The event names index 5 and the spread volume takes the next one, 6. Index 7 stays empty
        // because `other` is the only further active character.
        const BTL_CMD_OBJ* spread = manager->m_cmdObjList.Get(p->m_eventObjs[6]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(first->target.handle, aimed);
        EXPECT_EQ(first->target.kind, 4u);
        EXPECT_EQ(spread->target.handle, other);  // not the caster, the stored target or a resting one
        // The extra volume has kind 1 and not 4, so it aims at one character.
        EXPECT_EQ(spread->target.kind, 1u);
        EXPECT_EQ(first->pulse, 1);
        EXPECT_EQ(spread->pulse, 1);
        EXPECT_EQ(p->m_eventObjs[7], 0u);

        // The caster gone: with its record the effect's volume keeps the party's side.
        ASSERT_TRUE(manager->DeleteChara(caster));
        // An empty target ends the spread, so each of the next events makes a single volume.
        p->m_target = BTL_CMD_TARGET{};
        CmdEffBulletInfo record{};
        struct Case {
            const CmdEffBulletInfo* record;
            // Each case uses an index that has not been used yet, so the object found there was
            // made by this event and not by an earlier one.
            int32_t slot;
            uint32_t mask;
        } cases[] = {{&record, 9, kCmdObjMaskEnemySide}, {nullptr, 10, kCmdObjMaskBothSides}};
        for (const Case& k : cases) {
            p->record = k.record;
            slot[0] = varo::ParamValue::Int(k.slot);
            ASSERT_TRUE(OnMotEventHit(shot, args, 4));
            const BTL_CMD_OBJ* made = manager->m_cmdObjList.Get(p->m_eventObjs[k.slot]);
            ASSERT_NE(made, nullptr) << k.slot;
            EXPECT_EQ(manager->m_colList.FindEntry(made->hitColKey)->mask, k.mask) << k.slot;
        }
        // There are 32 entries, 0 to 31, so 32 is the first index past the end and the event is
        // refused.
        slot[0] = varo::ParamValue::Int(32);
        EXPECT_FALSE(OnMotEventHit(shot, args, 4));

        SetBattleManager(previous);
        manager.reset();
        varo::CObject::Delete(shot);
        table.m_commands.Clear();
        table.m_steffs.Clear();
        data.Unload(GameDataSlot::BattleCmd);
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

}  // namespace
}  // namespace vesk
