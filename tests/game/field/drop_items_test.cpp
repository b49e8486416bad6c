// Drop items on a small item table: classification, models and effects by kind, the spawn's
// refusals and eviction (a refused spawn and a lying treasure chest never lose anything), the
// throw from an owner, pick-up radii and collectors, the flight into the leader and the grant,
// the bounce-back of a full inventory, lifetimes, resting particles, the battle stash, and the get
// effect a collected drop plays on its collector.
#include "game/battle/enemies/drop_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/items/item_config.h"
#include "game/field/hud/world_hud.h"
#include "game/save/access/item_grants.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/world/dropped_treasure.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/ride_records.h"
#include "tests/support/peek/game/battle/enemies/drop_items_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

// One tenth of a second per frame. The frame counts in the tests rest on this step, so 14 frames
// mean 1.4 s and 40 frames mean 4 s; a different step moves them past the delays they check.
constexpr float kDt = 0.1f;

// Gives each test a fresh world with a leader at the origin in party slot 0, and a hand-made item
// table of nine records. Serials start at 1 with the first spawn, which is why tests can ask for
// Drop(1) or Drop(2) directly.
class DropItemsTest : public ::testing::Test {
protected:
    // The record vectors are filled completely before the lists are given their data() pointers
    // and counts. A failed assertion in here keeps the test body from running, while TearDown
    // still runs.
    void SetUp() override {
        m_consume.resize(1);
        m_consume[0].header = Header("potion", kItemConsume, 1);
        m_equipment.resize(1);
        m_equipment[0].header = Header("sword", kItemEquipment, 63);
        m_unique.resize(1);
        m_unique[0].header = Header("uniq", kItemUnique, 63);
        m_unique[0].baseItemId = "sword"_h;
        // The first character of the second string becomes the sub-kind byte: x to | are the
        // consecutive codes 120 to 124, and a is 97. Classification tells the pick-ups apart by
        // this byte, so changing a character changes the expected kind.
        const char* pickUps[6][2] = {{"soul_g", "x"}, {"soul_b", "y"}, {"nice", "z"},
                                     {"gold", "{"},   {"pink", "|"},   {"bitem", "a"}};
        m_battle.resize(6);
        for (uint32_t i = 0; i < 6; ++i) {
            m_battle[i].header = Header(pickUps[i][0], kItemBattle, static_cast<uint8_t>(pickUps[i][1][0]));
            // The index leads from an item id to its row in the list of its kind; the row starts
            // again at 0 for each of the other kinds below.
            m_index.push_back({m_battle[i].header.itemId, static_cast<int16_t>(i), kItemBattle});
        }
        m_index.push_back({"potion"_h, 0, kItemConsume});
        m_index.push_back({"sword"_h, 0, kItemEquipment});
        m_index.push_back({"uniq"_h, 0, kItemUnique});
        GDSItemConfig& items = Items();
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.unique.Init(m_unique.data(), 1);
        items.m_lists.battle.Init(m_battle.data(), 6);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The ids are name hashes, so entries appended in reading order are not in id order.
        // Sorting has to wait until all nine are in.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        SetScnGameWorld(&world);
        InitInfoQueues(world);
        leader = AddObject("hero", TVector3());
        world.SetPartyHandle(0, leader);
        // The flag word and the random channels live outside the fixture, so they are set here to
        // keep a test from depending on the one before it. The fixed seed makes the throws repeat
        // from run to run.
        SetFunyaCtrlFlagWord(0);
        varo::SeedRandomChannels(3);
        ASSERT_TRUE(drops.Init());
    }
    // The manager shuts down while the scene world and item lists are still in place. The global
    // world pointer and the lists are then cleared before the members they refer to are destroyed.
    void TearDown() override {
        drops.Shutdown();
        SetScnGameWorld(nullptr);
        SetFunyaCtrlFlagWord(0);
        Items().ClearLists();
    }
    GDSItemConfig& Items() { return *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    // A stack limit of 1 means that one potion already fills its stack, which the full-inventory
    // test depends on.
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.stackMax = 1;
        return h;
    }
    // The position is written through the handle after creation, since the descriptor here carries
    // just a name. The returned handle serves as a party member or as the owner of a drop.
    uint32_t AddObject(const char* name, const TVector3& at) {
        MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world.GetMapObjects().CreateMapObject(desc);
        world.GetMapObjects().FindMapObjectByHandle(handle)->position = at;
        return handle;
    }
    // Sets no owner, so the drop appears at the given position instead of being thrown. For money
    // the itemId argument carries the amount, as in 500 for 500 coins. A lifetime of -1 means no
    // time limit.
    bool Spawn(int32_t kind, uint32_t itemId, const TVector3& at, float lifetime = -1.0f) {
        DROP_ITEM_SPAWN_INFO request;
        request.kind = kind;
        request.itemId = itemId;
        request.position = at;
        request.lifetime = lifetime;
        return drops.SpawnDropItem(request);
    }
    // Gives null once the drop has left the list. Look the drop up again after a frame instead of
    // keeping the pointer, because a frame can remove it.
    DROP_ITEM_OBJECT* Drop(uint32_t serial) { return drops.FindDrop(serial); }
    // One field frame of the drop step.
    void Frame(float dt = kDt) {
        // The order matters for counting frames: Update marks an expired drop, and SyncParticles
        // takes it out of the list, so within this loop a drop marked at the end of one frame is
        // still found until the next.
        drops.CheckPickup();
        drops.SyncParticles(dt);
        drops.Update(dt);
    }
    // Whether the world's announce log holds a message of `kind` with that first value.
    bool HasMessage(uint32_t kind, uint32_t arg0) {
        // Walks the pending entries without consuming them, so a loop condition can ask again
        // every frame. Entries without data are skipped before their values are read.
        InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
        for (const INFO_QUEUE_ENTRY* e = log.pending; e != nullptr; e = e->next) {
            const auto* m = static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data);
            if (e->kind == kind && m != nullptr && m->values[0] == arg0) return true;
        }
        return false;
    }

    // Declaration order is also lifetime order: the data root is built before the world and the
    // manager, and destroyed after both.
    test::PlayDataRootFixture data;
    CScnGameWorld world;
    CDropItemManager drops;
    uint32_t leader = 0;
    // Backing storage of the item lists. Growing one of these after SetUp could move the records
    // away from the pointer its list was given.
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemUniqueRecord> m_unique;
    std::vector<ItemBattleRecord> m_battle;
    std::vector<ItemIndexRecord> m_index;
};

// The battle item with sub-kind a matches none of the special pick-ups and still counts as a soul,
// while equipment and unique items both become treasure chests. Item id and value must come
// through unchanged, whatever the kind.
TEST_F(DropItemsTest, ClassificationByTheItemTable) {
    struct Case {
        const char* item;
        int32_t kind;
    };
    const Case cases[] = {{"soul_g", DROP_KIND_SOUL},      {"soul_b", DROP_KIND_SOUL},
                          {"bitem", DROP_KIND_SOUL},       {"nice", DROP_KIND_NICE_BALL},
                          {"gold", DROP_KIND_GOLDEN_BALL}, {"pink", DROP_KIND_PINK_SOUL},
                          {"sword", DROP_KIND_TREASURE},   {"uniq", DROP_KIND_TREASURE},
                          {"potion", DROP_KIND_ITEM}};
    for (const Case& c : cases) {
        int32_t kind = 0;
        uint32_t item = 0;
        int32_t value = 0;
        ClassifyDropItem(&kind, &item, &value, varo::CalcNameHash(c.item), 0x205);
        EXPECT_EQ(kind, c.kind) << c.item;
        EXPECT_EQ(item, varo::CalcNameHash(c.item));
        EXPECT_EQ(value, 0x205);
    }
    // The outputs start at 9 so that an untouched variable can be told from one that was reset to
    // 0.
    int32_t kind = 9;
    uint32_t item = 9;
    int32_t value = 9;
    ClassifyDropItem(&kind, &item, &value, "nothing"_h, 1);
    EXPECT_EQ(kind, 9);  // no record: nothing changes
    EXPECT_EQ(item, 9u);
}

TEST_F(DropItemsTest, ModelsEffectsAndSparklesByKind) {
    // The amount picks the money model, and the step lies just above 1000: 1000 still has the
    // smaller number, 1001 has the next. The last argument picks a variant, where 1 and 6 give
    // different models for the same amount.
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_MONEY, 1000, 0, 1), "mdl_i00210000"_h);
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_MONEY, 1001, 0, 1), "mdl_i00220000"_h);
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_MONEY, 1001, 0, 6), "mdl_i00220010"_h);
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_ITEM, 0, 0, 7), "mdl_i00230010"_h);
    // 0x104 counts as chest type 4, so the 0x100 bit takes no part in choosing the type.
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_TREASURE, 0, 0x104, 2), "mdl_i00240050"_h);  // chest type 4
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_TREASURE, 0, 5, 3), "mdl_i00250040"_h);
    // Type 6 has no model but does have a sparkle, as checked below; a model hash of 0 therefore
    // does not mean that the drop shows nothing.
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_TREASURE, 0, 6, 1), 0u);
    EXPECT_EQ(GetDropItemModelHash(DROP_KIND_SOUL, 0, 0, 1), 0u);
    EXPECT_EQ(GetDropItemSparkleHash(DROP_KIND_TREASURE, 6), "eb01210"_h);
    EXPECT_EQ(GetDropItemSparkleHash(DROP_KIND_TREASURE, 4), "eb01350"_h);
    EXPECT_EQ(GetDropItemSparkleHash(DROP_KIND_MONEY, 4), "eb01210"_h);
    EXPECT_EQ(GetDropItemEffectHash(DROP_KIND_SOUL, "soul_g"_h), "eb01110"_h);
    EXPECT_EQ(GetDropItemEffectHash(DROP_KIND_SOUL, "soul_b"_h), "eb01120"_h);
    // Being of the soul kind is not enough for an effect: the item id decides, and this one has
    // none.
    EXPECT_EQ(GetDropItemEffectHash(DROP_KIND_SOUL, "bitem"_h), 0u);
    EXPECT_EQ(GetDropItemEffectHash(DROP_KIND_GOLDEN_BALL, 0), "eb01130"_h);
    EXPECT_EQ(GetDropItemEffectHash(DROP_KIND_MONEY, 0), 0u);
    EXPECT_EQ(drops.GetDropCountOfKind(8), 0);
}

// Two limits are at work: 63 drops that are not golden balls, and one golden ball beside them, 64
// together. The chest takes serial 1 and the potions 2 to 63, so serial 2 is the oldest drop that
// may be evicted.
TEST_F(DropItemsTest, TheOldestGivesWayButTreasureChestsAndRefusedSpawnsLoseNothing) {
    ASSERT_TRUE(Spawn(DROP_KIND_TREASURE, "sword"_h, TVector3()));
    const uint32_t chestSlot = Drop(1)->treasureSlot;
    ASSERT_NE(chestSlot, 0u);
    for (int i = 0; i < 62; ++i) ASSERT_TRUE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3()));
    EXPECT_EQ(vesk::DropItemManagerPeek::GetNonGoldenCount(drops), 63);
    ASSERT_TRUE(Spawn(DROP_KIND_GOLDEN_BALL, "gold"_h, TVector3()));
    // The second ball is refused outright, since one is already flying; it neither replaces the
    // first nor pushes out another drop.
    EXPECT_FALSE(Spawn(DROP_KIND_GOLDEN_BALL, "gold"_h, TVector3()));
    EXPECT_EQ(drops.GetDrops().GetCount(), 64u);

    // Refusals come first: nothing is evicted for them.
    SetFunyaCtrlFlagWord(0x4 | 0x40);
    EXPECT_FALSE(Spawn(DROP_KIND_SOUL, "soul_b"_h, TVector3()));
    EXPECT_FALSE(Spawn(DROP_KIND_NICE_BALL, "nice"_h, TVector3()));
    // This potion would be the first to go. Finding it still here shows that the flags are checked
    // before room is made.
    EXPECT_NE(Drop(2), nullptr);
    SetFunyaCtrlFlagWord(0);

    // The 64th non-golden drop evicts the oldest that is not a chest; the item waits in the stash.
    EXPECT_FALSE(drops.IsStashChanged());
    ASSERT_TRUE(Spawn(DROP_KIND_SOUL, "soul_g"_h, TVector3()));
    EXPECT_EQ(Drop(2), nullptr);
    EXPECT_TRUE(drops.IsStashChanged());
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[0].kind, DROP_KIND_ITEM);
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[0].itemId, "potion"_h);
    // Empties the stash again, so the evicted potion does not linger there for the rest of the
    // test.
    drops.ResetDropStash();
    EXPECT_NE(Drop(1), nullptr);
    EXPECT_NE(GetDroppedTreasureSlot(chestSlot), nullptr);
    // One drop left and one came, so the total stays at 63 while the potions go from 62 to 61.
    EXPECT_EQ(vesk::DropItemManagerPeek::GetNonGoldenCount(drops), 63);
    EXPECT_EQ(drops.GetDropCountOfKind(DROP_KIND_ITEM), 61);

    // With only chests left to evict, a spawn is refused and every chest keeps its slot.
    drops.ClearAll(false);
    // Clearing with false gives the chest slots back, in contrast to the clearing with true at the
    // end of this test.
    EXPECT_EQ(GetDroppedTreasureSlot(chestSlot), nullptr);
    std::vector<uint32_t> slots;
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(Spawn(DROP_KIND_TREASURE, "sword"_h, TVector3()));
        // The counter holds the next serial to hand out, so one less is the drop just spawned.
        // Serials go on counting after ClearAll, which rules out fixed numbers here.
        slots.push_back(drops.FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1)->treasureSlot);
    }
    EXPECT_FALSE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3()));
    EXPECT_EQ(drops.GetDropCountOfKind(DROP_KIND_TREASURE), 63);
    for (uint32_t slot : slots) EXPECT_NE(GetDroppedTreasureSlot(slot), nullptr);
    drops.ClearAll(true);  // keeping the slots
    for (uint32_t slot : slots) EXPECT_NE(GetDroppedTreasureSlot(slot), nullptr);
}

TEST_F(DropItemsTest, AnOwnerThrowsTheDropFromHalfItsHeight) {
    const uint32_t figure = AddObject("enemy", TVector3(10.0f, 0.0f, 0.0f));
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(figure);
    object->charaSize = CHARA_COLLISION_SIZE{1, 0.5f, 2.0f};
    const uint32_t bare = AddObject("pot", TVector3(-10.0f, 0.0f, 0.0f));
    struct Case {
        uint32_t owner;
        float lift;
        float out;
    };
    for (const Case& c : {Case{figure, 1.0f, 0.75f}, Case{bare, 0.5f, 1.5f}}) {
        DROP_ITEM_SPAWN_INFO request;
        request.owner = c.owner;
        request.kind = DROP_KIND_ITEM;
        request.itemId = "potion"_h;
        // A far-off position that must not show up in the result: with an owner, the throw starts
        // from the owner instead.
        request.position = TVector3(99.0f, 99.0f, 99.0f);
        ASSERT_TRUE(drops.SpawnDropItem(request));
        const DROP_ITEM_OBJECT& drop = *Drop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1);
        const TVector3& from = world.GetMapObjects().FindMapObjectByHandle(c.owner)->position;
        EXPECT_FLOAT_EQ(drop.position.y, c.lift);
        EXPECT_FLOAT_EQ(drop.position.x, from.x);
        // The direction of the throw is random, so the test measures the distance from the owner
        // and the length of the velocity, not single coordinates. The drop itself begins at the
        // owner's x, while spawnPosition lies beside the owner.
        const float dx = drop.spawnPosition.x - from.x;
        const float dz = drop.spawnPosition.z - from.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), c.out, 1e-5f);
        EXPECT_NEAR(std::sqrt(drop.velocity.x * drop.velocity.x + drop.velocity.z * drop.velocity.z), 4.0f, 1e-4f);
        // The upward speed is drawn from 2.4 up to but not including 4.8, and the yaw from one
        // full turn in radians, likewise without its upper end.
        EXPECT_GE(drop.velocity.y, 2.4f);
        EXPECT_LT(drop.velocity.y, 4.8f);
        EXPECT_GE(drop.yaw, 0.0f);
        EXPECT_LT(drop.yaw, 6.2831855f);
        EXPECT_EQ(drop.heightOffset, 0.0f);
        EXPECT_EQ(drop.lifetime, -1.0f);
    }
    DROP_ITEM_SPAWN_INFO ignored;
    ignored.owner = figure;
    // The owner is still named, but the given position counts again. The soul keeps yaw 0 and
    // hovers 0.3 up, where the thrown item above has no height offset.
    ignored.ignoreOwner = 1;
    ignored.kind = DROP_KIND_SOUL;
    ignored.itemId = "soul_g"_h;
    ignored.position = TVector3(1.0f, 2.0f, 3.0f);
    ignored.lifetime = 4.0f;
    ASSERT_TRUE(drops.SpawnDropItem(ignored));
    const DROP_ITEM_OBJECT& soul = *Drop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1);
    EXPECT_EQ(soul.position.z, 3.0f);
    EXPECT_EQ(soul.yaw, 0.0f);
    EXPECT_FLOAT_EQ(soul.heightOffset, 0.3f);
    EXPECT_EQ(soul.lifetime, 4.0f);
}

// Follows one drop through its whole life: a waiting time, the pick-up check, the flight to the
// collector, the grant and the removal. The money is compared exactly, so a second grant would
// show as 1000.
TEST_F(DropItemsTest, MoneyFliesIntoTheLeaderAndIsGrantedOnce) {
    ASSERT_TRUE(Spawn(DROP_KIND_MONEY, 500, TVector3(1.0f, 0.0f, 0.0f)));
    for (int i = 0; i < 14; ++i) Frame();
    EXPECT_EQ(Drop(1)->pickUpEnabled, 0);  // 1.4 s: not yet
    // Allows up to 1.7 s in all instead of naming one exact frame, since sums of 0.1 are not exact
    // in floating point.
    for (int i = 0; i < 3 && Drop(1)->absorbing == 0; ++i) Frame();
    const DROP_ITEM_OBJECT* drop = Drop(1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->absorbing, 1);
    EXPECT_EQ(drop->collector, leader);
    for (int i = 0; i < 10 && Drop(1) != nullptr; ++i) Frame();
    EXPECT_EQ(Drop(1), nullptr);
    EXPECT_EQ(data.Data().playData.m_Permanent.money, 500);
    EXPECT_TRUE(HasMessage(2, 500));
    EXPECT_EQ(drops.GetDropCountOfKind(DROP_KIND_MONEY), 0);
    // Removal must also give the physics particle back, or the pool would slowly fill up with
    // particles of collected drops.
    EXPECT_EQ(drops.GetParticlePool().GetLiveCount(), 0u);
}

// Keeps the effect ids played; makes nothing.
class DropGetEffectPlays final : public varo::IEffectController {
public:
    // SetEffectController returns the controller it replaces. It is kept here and put back by the
    // destructor, so the swap lasts exactly as long as this object, even when an assertion leaves
    // the test early.
    DropGetEffectPlays() : m_previous(varo::SetEffectController(this)) {}
    ~DropGetEffectPlays() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        return nullptr;
    }
    std::vector<uint32_t> played;

private:
    varo::IEffectController* m_previous;
};

// The get effect of money is the command effect "item_get_treasure": its phase 6 plays as the
// leader takes the money in.
TEST_F(DropItemsTest, CollectedMoneyPlaysItsGetEffect) {
    // These locals are what the table points to, so its lists are cleared at the end of the test,
    // before the locals go out of scope.
    CmdEffPosDef place{};
    std::vector<CmdEffDefineInfo> defines(1);
    defines[0].id = "item_get_treasure"_h;
    defines[0].phases[6].pos = &place;
    defines[0].phases[6].value2 = 0x6006;
    auto* effects = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    effects->m_effectDefines.Init(defines.data(), 1);
    effects->MarkLoaded(nullptr, 0);
    // The fixture's own Init ran while the effect table was still empty, so without this second
    // call the new definition would not be found.
    ASSERT_TRUE(drops.Init());  // it looks its get effects up again
    DropGetEffectPlays plays;
    ASSERT_TRUE(Spawn(DROP_KIND_MONEY, 500, TVector3(1.0f, 0.0f, 0.0f)));
    for (int i = 0; i < 40 && Drop(1) != nullptr; ++i) Frame();
    EXPECT_EQ(Drop(1), nullptr);
    // The whole list is compared, so the effect must be played exactly once and no other effect
    // may be requested on the way.
    EXPECT_EQ(plays.played, std::vector<uint32_t>{0x6006u});
    effects->ClearLists();
}

// The leader stands at x 0 and the follower at x 20, so each x tells both distances. At 19 the
// potion is 1 away from the follower and still stays, because an ordinary item goes to the leader;
// a soul at 18 goes to the follower.
TEST_F(DropItemsTest, PickUpRadiiAndWhoMayCollect) {
    const uint32_t follower = AddObject("friend", TVector3(20.0f, 0.0f, 0.0f));
    world.SetPartyHandle(1, follower);
    struct Case {
        const char* what;
        int32_t kind;
        const char* item;
        TVector3 at;
        bool battle;
        bool ship;
        uint32_t collector;  // 0: nobody
    };
    const Case cases[] = {
        {"an item within 6 of the leader", DROP_KIND_ITEM, "potion", TVector3(5.5f, 0, 0), false, false, 1},
        {"an item only near the follower", DROP_KIND_ITEM, "potion", TVector3(19.0f, 0, 0), false, false, 0},
        {"a soul near the follower", DROP_KIND_SOUL, "soul_g", TVector3(18.0f, 0, 0), false, false, 2},
        {"a soul beyond its radius of 3", DROP_KIND_SOUL, "soul_g", TVector3(3.5f, 0, 0), false, false, 0},
        {"a nice ball within 7", DROP_KIND_NICE_BALL, "nice", TVector3(6.5f, 0, 0), false, false, 1},
        {"in battle mode 1.5", DROP_KIND_ITEM, "potion", TVector3(1.6f, 0, 0), true, false, 0},
        {"in battle mode, close", DROP_KIND_ITEM, "potion", TVector3(1.4f, 0, 0), true, false, 1},
        {"aboard the ship 2", DROP_KIND_PINK_SOUL, "pink", TVector3(1.9f, 0, 0), true, true, 1},
    };
    for (const Case& c : cases) {
        drops.ClearAll(false);
        // Both modes are written for every case, so none inherits them from the one before. The
        // ship case has battle on as well: 1.9 is outside the battle radius of 1.5, so the pick-up
        // shows that the ship's radius of 2 takes precedence.
        data.Data().phaseStatus.m_battleWord = c.battle ? 1 : 0;
        world.GetMapObjects().GetShip()->aboard = c.ship ? 1 : 0;
        ASSERT_TRUE(Spawn(c.kind, varo::CalcNameHash(c.item), c.at)) << c.what;
        DROP_ITEM_OBJECT& drop = *Drop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1);
        // Skips the waiting time. No frame runs in between, so the drop is still at the exact
        // distance of its case.
        drop.pickUpEnabled = 1;
        drops.CheckPickup();
        const uint32_t expected = c.collector == 1 ? leader : c.collector == 2 ? follower : 0;
        EXPECT_EQ(drop.collector, expected) << c.what;
        EXPECT_EQ(drop.absorbing, expected != 0 ? 1 : 0) << c.what;
    }
    drops.ClearAll(false);
    data.Data().phaseStatus.m_battleWord = 0;
    world.GetMapObjects().GetShip()->aboard = 0;
    // At a distance of 1 with both modes off this potion would be collected, so the pause is what
    // keeps absorbing at 0.
    ASSERT_TRUE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3(1.0f, 0.0f, 0.0f)));
    Drop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1)->pickUpEnabled = 1;
    drops.SetPaused(true);
    drops.CheckPickup();
    EXPECT_EQ(Drop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1)->absorbing, 0);
}

// The refused item goes back to a free drop under the same serial: neither absorbing nor
// collected, without a collector, and with a longer delay that keeps it from flying straight back
// in.
TEST_F(DropItemsTest, AFullInventoryThrowsTheItemOutAgain) {
    ASSERT_TRUE(ResolveItemGrant("potion"_h, 1, nullptr).value != 0);  // the one the stack holds
    ASSERT_TRUE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3(0.5f, 0.0f, 0.0f)));
    for (int i = 0; i < 30 && !HasMessage(8, "potion"_h); ++i) Frame();
    ASSERT_TRUE(HasMessage(8, "potion"_h));
    const DROP_ITEM_OBJECT* drop = Drop(1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->absorbing, 0);
    EXPECT_EQ(drop->collected, 0);
    EXPECT_EQ(drop->collector, 0u);
    EXPECT_EQ(drop->pickUpDelay, 5.0f);
    EXPECT_GE(drop->particle, 0);  // a new particle to fall on
    // Four seconds, still within the delay of five.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(Drop(1)->pickUpEnabled, 0);  // the 5 s delay holds
}

TEST_F(DropItemsTest, ALifetimeEndsTheDropAndHoldsTheRestForAFrame) {
    ASSERT_TRUE(Spawn(DROP_KIND_SOUL, "soul_g"_h, TVector3(30.0f, 0, 0), 1.0f));
    ASSERT_TRUE(Spawn(DROP_KIND_SOUL, "soul_g"_h, TVector3(30.0f, 0, 0)));
    // One step reaches the first soul's limit of 1.0. The second keeps age 0 because the update
    // ends for this frame at the expired drop.
    drops.Update(1.0f);
    EXPECT_EQ(Drop(1)->remove, 1);
    EXPECT_EQ(Drop(2)->age, 0.0f);
    // A step of zero moves no time on; the call is made for the removal of marked drops.
    drops.SyncParticles(0.0f);
    EXPECT_EQ(Drop(1), nullptr);
    EXPECT_EQ(drops.GetDropCountOfKind(DROP_KIND_SOUL), 1);
}

TEST_F(DropItemsTest, ARestingItemLeavesThePhysicsAfterASecond) {
    ASSERT_TRUE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3(40.0f, 1.0f, 0.0f)));
    EXPECT_EQ(drops.GetParticlePool().GetLiveCount(), 1u);
    for (int i = 0; i < 12; ++i) Frame();  // the particle never moves here: it rests
    const DROP_ITEM_OBJECT& drop = *Drop(1);
    EXPECT_EQ(drop.particle, -1);
    EXPECT_EQ(drop.position.x, 40.0f);
    // The drop lets go of its particle index at once, but the pool gets the particle back in the
    // following frame, hence this extra one.
    Frame();
    EXPECT_EQ(drops.GetParticlePool().GetLiveCount(), 0u);
}

TEST_F(DropItemsTest, TheStashCarriesLyingDropsBackAndKeepsWhatItCannotPlace) {
    ASSERT_TRUE(Spawn(DROP_KIND_ITEM, "potion"_h, TVector3(50.0f, 0, 0)));
    ASSERT_TRUE(Spawn(DROP_KIND_TREASURE, "sword"_h, TVector3(50.0f, 0, 0)));
    ASSERT_TRUE(Spawn(DROP_KIND_SOUL, "soul_g"_h, TVector3(50.0f, 0, 0)));
    const uint32_t slot = Drop(2)->treasureSlot;
    // Takes in the potion and the chest, in that order, but not the soul. The stashed drops are
    // marked collected and stay in the list until it is cleared.
    drops.StashDropItems();
    EXPECT_TRUE(drops.IsStashChanged());
    EXPECT_EQ(Drop(1)->collected, 1);
    EXPECT_EQ(Drop(3)->collected, 0);
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[1].kind, DROP_KIND_TREASURE);
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[2].kind, DROP_KIND_NONE);
    // The stash entry refers to the chest's slot, so the slot has to survive the clearing. Passing
    // false here would release it.
    drops.ClearAll(true);

    drops.FlushDropStash(leader);
    EXPECT_FALSE(drops.IsStashChanged());
    EXPECT_EQ(drops.GetDropCountOfKind(DROP_KIND_ITEM), 1);
    // The first three spawns used serials 1 to 3, so the flush gives 4 to the potion and 5 to the
    // chest.
    const DROP_ITEM_OBJECT* chest = Drop(5);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->treasureSlot, slot);  // the given slot, still valid, is used again
    EXPECT_EQ(chest->position.y, 0.5f);  // at the leader, half the default height up
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[0].kind, DROP_KIND_NONE);

    // A flush that cannot place an entry keeps it for later.
    drops.ClearAll(false);
    // Fills the field with drops that cannot be evicted, so the flush below finds no room for the
    // money.
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(Spawn(DROP_KIND_TREASURE, "sword"_h, TVector3()));
    ASSERT_TRUE(drops.AddToDropStash({DROP_KIND_MONEY, 30, 0, 0, 0}));
    EXPECT_FALSE(drops.AddToDropStash({DROP_KIND_SOUL, 1, 0, 0, 0}));
    drops.FlushDropStash(leader);
    EXPECT_TRUE(drops.IsStashChanged());
    EXPECT_EQ(vesk::DropItemManagerPeek::GetStash(drops)[0].kind, DROP_KIND_MONEY);
    drops.ResetDropStash();
    EXPECT_FALSE(drops.IsStashChanged());
}

TEST_F(DropItemsTest, TheGoldenBallBobsWandersAndLeaves) {
    const TVector3 leaderAt(0.0f, 0.0f, 10.0f);
    // The direction points at the leader, and the middle value 0.5 adds no tilt. Without a leader,
    // the next call goes from the second point towards the first, and the value 1.0 tilts it by
    // the full 15 degrees.
    TVector3 dir = GoldenBallStartDirection(TVector3(), TVector3(), &leaderAt, 0.5f);
    EXPECT_NEAR(dir.z, 1.0f, 1e-6f);
    dir = GoldenBallStartDirection(TVector3(0.0f, 0.0f, 2.0f), TVector3(), nullptr, 1.0f);
    EXPECT_NEAR(dir.y, -std::sin(0.2617994f), 1e-5f);  // turned about x by 15 degrees
    EXPECT_NEAR(dir.z, std::cos(0.2617994f), 1e-5f);

    // The flight function works on a bare object, so no manager or world is involved. The ball
    // starts from a zero position and takes its height from the spawn point: 5.0 plus 0.3.
    DROP_ITEM_OBJECT ball;
    ball.kind = DROP_KIND_GOLDEN_BALL;
    ball.spawnPosition = TVector3(0.0f, 5.0f, 0.0f);
    ball.velocity = TVector3(1.0f, 0.0f, 0.0f);
    UpdateGoldenBallFlight(kDt, ball);
    EXPECT_NEAR(ball.position.y, 5.3f, 1e-5f);  // no bob at age 0
    // The heading wanders, so the horizontal distance is checked instead of x: 2.8 times 0.1 s is
    // 0.28.
    EXPECT_NEAR(std::hypot(ball.position.x, ball.position.z), 0.28f, 1e-5f);  // speed 2.8
    EXPECT_FLOAT_EQ(ball.lifetime, 19.248f);

    ball.age = 19.248f;  // the end of the exit: speed 8, tilted up by 80 degrees
    ball.position = TVector3();
    ball.velocity = TVector3(1.0f, 0.0f, 0.0f);
    UpdateGoldenBallFlight(kDt, ball);
    // At speed 8 one step covers 0.8. Height divided by this length is the sine of the climb
    // angle, compared with the sine of 80 degrees in radians.
    const float length = std::sqrt(ball.position.x * ball.position.x + ball.position.y * ball.position.y +
                                   ball.position.z * ball.position.z);
    EXPECT_NEAR(length, 0.8f, 1e-4f);
    EXPECT_NEAR(ball.position.y / length, std::sin(1.3962634f), 1e-4f);

    // A zero vector cannot be normalised without dividing by zero, and a NaN position would spread
    // into every later step.
    ball.velocity = TVector3();  // no heading at all: it stays a number
    ball.age = 15.0f;
    UpdateGoldenBallFlight(kDt, ball);
    EXPECT_TRUE(std::isfinite(ball.position.x) && std::isfinite(ball.position.y));

    // For other kinds the function leaves the object alone; the lifetime it gives a golden ball
    // would show here instead of -1.
    DROP_ITEM_OBJECT item;
    item.kind = DROP_KIND_ITEM;
    UpdateGoldenBallFlight(kDt, item);
    EXPECT_EQ(item.lifetime, -1.0f);
}

}  // namespace
}  // namespace vesk
