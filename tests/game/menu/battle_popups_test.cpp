// The battle popups: the layer pool's owner check, the popup table's slots, handles and groups,
// and a popup's timeline on a layout instance of an open "popup_menu" screen.
#include "game/menu/battle/battle_popups.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_anime.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/model_component.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/windows/menu_popup.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/game/menu/menu_controller_scope.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Arbitrary keys standing in for layout name hashes. The pool compares them by value, so no real
// layout is needed; kEmpty is the one registered with zero instances.
constexpr uint32_t kLayoutA = 0xA0u;
constexpr uint32_t kLayoutB = 0xB0u;
constexpr uint32_t kEmpty = 0xC0u;

TEST(MenuPopupPool, InstancesAreLentLowestFirstAndOnlyToTheirOwner) {
    CMenuPopup pool;
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 1), CMenuPopup::kNoLayer);  // no owner table yet
    // Each entry pairs a layout with its number of instances, and the pool lays them end to end in
    // one owner table: kLayoutA takes slots 0 to 2, kLayoutB 3 and 4, kEmpty none. That gives the
    // 5 slots and the first slot 3 checked below.
    const CMenuPopup::LAYER_DEF defs[] = {{kLayoutA, 3}, {kLayoutB, 2}, {kEmpty, 0}};
    pool.OpenInitialGroup(defs, 3);
    EXPECT_EQ(pool.GetSlotCount(), 5u);
    EXPECT_EQ(pool.FindLayer(kLayoutB)->firstSlot, 3u);

    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 11), 0u);
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 12), 1u);
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 13), 2u);
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 14), 3u);  // all taken: the count, nothing stored
    EXPECT_FALSE(pool.IsOwner(kLayoutA, 3, 14));
    // AllocPopupLayer returns an index within the layout, while GetOwner takes a slot of the whole
    // table. Instance 0 of kLayoutB is therefore read back as slot 3 + 0.
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutB, 21), 0u);
    EXPECT_EQ(pool.GetOwner(3), 21u);
    EXPECT_EQ(pool.AllocPopupLayer(kEmpty, 31), 0u);  // no instance to store the owner in
    EXPECT_FALSE(pool.IsOwner(kEmpty, 0, 31));
    // A layout the pool does not list gives kNoLayer, unlike a listed layout with nothing free,
    // which gives its instance count. A caller has to treat both as no instance.
    EXPECT_EQ(pool.AllocPopupLayer(0xD0u, 41), CMenuPopup::kNoLayer);

    EXPECT_FALSE(pool.FreePopupLayer(kLayoutA, 1, 99));  // another popup's instance
    EXPECT_FALSE(pool.IsOwner(kLayoutA, 1, 99));
    EXPECT_TRUE(pool.FreePopupLayer(kLayoutA, 1, 12));
    // The first release cleared the owner, so popup 12 no longer matches and a repeated release is
    // refused. Instance 1 is then the lowest free one, with 0 and 2 still lent, and goes to popup
    // 15.
    EXPECT_FALSE(pool.FreePopupLayer(kLayoutA, 1, 12));
    EXPECT_EQ(pool.AllocPopupLayer(kLayoutA, 15), 1u);
}

TEST(MenuPopupPool, AReopenedScreenGetsAFreshPool) {
    test::MenuControllerScope menus;
    EXPECT_EQ(GetMenuPopup(), nullptr);
    ASSERT_TRUE(menus.controller.OpenScreen("popup_menu"_h, 0));
    CMenuPopup* pool = GetMenuPopup();
    ASSERT_NE(pool, nullptr);
    const CMenuPopup::LAYER_DEF defs[] = {{kLayoutA, 2}};
    pool->OpenInitialGroup(defs, 1);
    ASSERT_EQ(pool->AllocPopupLayer(kLayoutA, 7), 0u);
    ASSERT_TRUE(menus.controller.CloseScreen("popup_menu"_h));
    EXPECT_EQ(GetMenuPopup(), nullptr);
    ASSERT_TRUE(menus.controller.OpenScreen("popup_menu"_h, 0));
    // The pool is looked up again because it goes with its screen: GetMenuPopup gave null after
    // the close. A pointer kept from before must not be used on the reopened screen.
    pool = GetMenuPopup();
    ASSERT_NE(pool, nullptr);
    EXPECT_FALSE(pool->IsOwner(kLayoutA, 0, 7));
    ResetMenuPopup();
}

// Gives each test an empty table and opens no popup screen, so a popup here can be added, found
// and merged but ends at its first update. The timeline fixture builds on it and adds the screen.
class BattlePopupTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattlePopupCounters();
        ResetBattlePopups(table);
    }
    void TearDown() override {
        // The popups are released before the pool is reset, as each of them may still hold a
        // layout instance.
        ClearBattlePopups(table);
        ResetMenuPopup();
    }
    BattlePopupTable table;
};

TEST_F(BattlePopupTableTest, AFullTableRefusesAndAFinishedPopupsSlotIsTheNextOneUsed) {
    BattlePopupRequest request;
    SlotHandle handles[BattlePopupTable::kCapacity];
    for (SlotHandle& handle : handles) {
        handle = AddBattlePopup(table, kPopupDamage, request);
        ASSERT_TRUE(handle);
    }
    // A refused add returns a handle that tests false, so callers must check it before use. The
    // first handles show the numbering: generations begin at 1, and slots are filled in order from
    // 0.
    EXPECT_FALSE(AddBattlePopup(table, kPopupDamage, request));
    EXPECT_EQ(handles[0].Generation(), 1u);
    EXPECT_EQ(handles[5].Slot(), 5u);

    // Without the popup screen every popup ends at its first step.
    ReleaseBattlePopupSlot(table, 40);
    // Slot 40 is now the single free one, so the next add has to land there. Its new generation is
    // what makes handles[40] fail the lookup although the slot is occupied again.
    EXPECT_EQ(table.usedCount, BattlePopupTable::kCapacity - 1);
    const SlotHandle reused = AddBattlePopup(table, kPopupDamage, request);
    EXPECT_EQ(reused.Slot(), 40u);
    EXPECT_EQ(FindBattlePopup(table, handles[40]), nullptr);  // the old handle is stale
    UpdateBattlePopups(table, 0.016f);
    EXPECT_EQ(table.usedCount, 0u);
}

TEST_F(BattlePopupTableTest, TheHandleGenerationSkipsZeroAndStartsAgainAtAReset) {
    BattlePopupRequest request;
    SlotHandle handle;
    // Each add is released at once, so the table never fills and the generation rises by one per
    // pass: 1 on the first, 65535 on the last. The next sixteen-bit value would be 0, which is
    // skipped, so the following add gets 1.
    for (uint32_t i = 0; i < 65535; ++i) {
        handle = AddBattlePopup(table, kPopupDamage, request);
        ReleaseBattlePopupSlot(table, handle.Slot());
    }
    EXPECT_EQ(handle.Generation(), 65535u);
    EXPECT_EQ(AddBattlePopup(table, kPopupDamage, request).Generation(), 1u);
    AddBattlePopup(table, kPopupDamage, request);
    // The reset drops two live popups and also restarts the generations. Numbers from before it
    // can therefore come up again, and a handle should not be kept across a reset.
    ResetBattlePopups(table);
    EXPECT_EQ(table.usedCount, 0u);
    EXPECT_EQ(AddBattlePopup(table, kPopupDamage, request).Generation(), 1u);
}

TEST_F(BattlePopupTableTest, ARequestOfTheSameGroupAndKindAddsItsValue) {
    BattlePopupRequest request;
    request.group = 4;
    request.value = 10;
    const SlotHandle first = AddBattlePopup(table, kPopupDamage, request);
    request.value = 5;
    // The second request creates nothing: it finds the live popup of group 4 and the same kind,
    // returns that popup's handle and adds its value, 10 + 5 = 15. The caller cannot tell a merge
    // from a new popup except by comparing handles.
    EXPECT_EQ(AddBattlePopup(table, kPopupDamage, request), first);
    EXPECT_EQ(FindBattlePopup(table, first)->value, 15);
    EXPECT_NE(AddBattlePopup(table, kPopupExp, request), first);  // another kind: a popup of its own
    // A group beyond the table is no group: it takes a slot and its release touches no group.
    request.group = 300;
    const SlotHandle loose = AddBattlePopup(table, kPopupDamage, request);
    // The out-of-range group 300 is stored as -1, the mark for no group, so a later release cannot
    // index past groupPopups.
    EXPECT_EQ(FindBattlePopup(table, loose)->group, -1);
    ClearBattlePopups(table);
    EXPECT_EQ(table.usedCount, 0u);
    // Clearing also empties the group's entry. If it stayed, the next request for group 4 would
    // add its value to a popup that is gone.
    EXPECT_EQ(table.groupPopups[4], -1);
}

TEST_F(BattlePopupTableTest, TheKindAndFlagsChooseTheLayoutAndSwitches) {
    struct Case {
        int32_t kind;
        uint32_t flags;
        uint32_t layout;
        uint8_t scatter, follow, depthScale;
    };
    // The damage rows use bit 9 for guard, bit 8 for critical and bit 1 for the enemy side.
    // Critical alone keeps the plain layout; it takes bit 8 together with bit 1 to get
    // "battle_damage_crt". For an item-get popup, bit 0 selects the layout that follows a
    // character.
    const Case cases[] = {
        {kPopupDamage, 1u << 9, "battle_damage_guard"_h, 1, 0, 1},
        {kPopupDamage, (1u << 8) | 2u, "battle_damage_crt"_h, 1, 0, 1},
        {kPopupDamage, 1u << 8, "battle_damage"_h, 1, 0, 1},
        {kPopupNice, 2, "popup_nice_field_s"_h, 0, 1, 0},
        {kPopupItemGet, 0, "popup_item_get"_h, 0, 0, 0},
        {kPopupItemGet, 1, "popup_item_get_chara"_h, 0, 1, 0},
        {kPopupMapName, 0, "popup_mapname"_h, 0, 0, 1},
    };
    test::MenuControllerScope menus;
    ASSERT_TRUE(menus.controller.OpenScreen("popup_menu"_h, 0));
    for (const Case& c : cases) {
        BattlePopupRequest request;
        request.flags = c.flags;
        // No update runs here: the layout and the three switches are settled when the popup is
        // added, even though the pool has no instance to lend it.
        const BattlePopup* popup = FindBattlePopup(table, AddBattlePopup(table, c.kind, request));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->layerHash, c.layout) << c.kind << " " << c.flags;
        EXPECT_EQ(popup->scatter, c.scatter) << c.kind;
        EXPECT_EQ(popup->follow, c.follow) << c.kind;
        EXPECT_EQ(popup->depthScale, c.depthScale) << c.kind;
        // The id is what the pool stores as an instance's owner, and 0 there means free, so a
        // popup must never be given 0.
        EXPECT_NE(popup->popupId, 0u);
    }
}

// A popup over a field character stands at the character, raised by its share of the body height;
// a target that is not a live field object leaves the request's own position.
class BattlePopupAnchor : public test::FieldWorldFixture {};

TEST_F(BattlePopupAnchor, APopupStandsOverItsLiveTargetAndElsewhereAtItsPosition) {
    BattlePopupTable table;
    ResetBattlePopups(table);
    const uint32_t chara = AddObject("chara", varo::TVector3(2.0f, 1.0f, -3.0f));
    // The last member is the body height. With the height factor 0.5 the popup stands at y = 1 +
    // 0.5 x 1.5 = 1.75, while the request's position of 9, 9, 9 is ignored as long as the target
    // is found.
    Object(chara).charaSize = CHARA_COLLISION_SIZE{1, 0.4f, 1.5f};
    BattlePopupRequest request;
    request.target = chara;
    request.heightFactor = 0.5f;
    request.position = varo::TVector3(9.0f, 9.0f, 9.0f);
    const BattlePopup* over = FindBattlePopup(table, AddBattlePopup(table, kPopupExp, request));
    ASSERT_NE(over, nullptr);
    EXPECT_FLOAT_EQ(over->basePosition.x, 2.0f);
    EXPECT_FLOAT_EQ(over->basePosition.y, 1.75f);
    EXPECT_FLOAT_EQ(over->position.z, -3.0f);
    request.target = chara + 1;  // no such object
    const BattlePopup* lost = FindBattlePopup(table, AddBattlePopup(table, kPopupExp, request));
    // With the target gone, the height factor is not applied either: y stays at the requested 9.0,
    // since there is no body height to take a share of.
    EXPECT_FLOAT_EQ(lost->basePosition.y, 9.0f);
    ClearBattlePopups(table);
}

TEST(BattlePopupScale, DepthScalesTheWayTheMapKindSays) {
    // With false the scale rises by 0.0625 per unit of depth between 3 and 7, then more slowly,
    // about 0.047 per unit up to 10, and it goes on past 1.0.
    EXPECT_FLOAT_EQ(GetPopupDepthScale(3.0f, false), 0.75f);
    EXPECT_FLOAT_EQ(GetPopupDepthScale(7.0f, false), 1.0f);
    EXPECT_NEAR(GetPopupDepthScale(10.0f, false), 1.141f, 0.001f);
    // With true the scale is held between 0.005 close by and 1.0 far away. Depth 12.55 gives
    // 0.5025, exactly midway between those two ends.
    EXPECT_FLOAT_EQ(GetPopupDepthScale(0.05f, true), 0.005f);
    EXPECT_FLOAT_EQ(GetPopupDepthScale(30.0f, true), 1.0f);
    EXPECT_NEAR(GetPopupDepthScale(12.55f, true), 0.5025f, 0.0001f);
}

// A popup on an instance of "battle_nice" (two instances, each a layer object of the screen).
class BattlePopupTimeline : public BattlePopupTableTest {
protected:
    void SetUp() override {
        BattlePopupTableTest::SetUp();
        ASSERT_TRUE(menus.controller.OpenScreen("popup_menu"_h, 0));
        screen = varo::GetMenuObject("popup_menu"_h);
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < 2; ++i) {
            varo::CMenuLayerObject* layer = screen->AddLayerObject("battle_nice"_h);
            ASSERT_NE(layer, nullptr);
            // No menu frame runs in these tests, so the layer's set-up is marked as done by hand.
            layer->m_setupPending = 0;
        }
        for (const uint32_t name : {"battle_damage"_h, "battle_balloon"_h, "battle_balloon"_h}) {
            varo::CMenuLayerObject* layer = screen->AddLayerObject(name);
            ASSERT_NE(layer, nullptr);
            layer->m_setupPending = 0;
            // The damage number test reads this as bit 0x1 of m_disableBits: still set right after
            // the popup is added, cleared by the first step that fills the layout.
            layer->SetDisabled(false, 0x1);  // the pool lends its instances switched off
        }
        // The counts must match the layers added above, because the index the pool lends is used
        // as the layer's instance number. In the owner table the nice layout takes slots 0 and 1,
        // damage 2 and balloon 3 and 4.
        const CMenuPopup::LAYER_DEF defs[] = {{"battle_nice"_h, 2}, {"battle_damage"_h, 1}, {"battle_balloon"_h, 2}};
        GetMenuPopup()->OpenInitialGroup(defs, 3);
    }
    // Works only while the popup lives, as a stale handle gives null. Tests that look at a layer
    // after its popup has ended must fetch the pointer beforehand; the layer itself belongs to the
    // screen and stays.
    varo::CMenuLayerObject* LayerOf(SlotHandle handle) {
        const BattlePopup* popup = FindBattlePopup(table, handle);
        return popup != nullptr ? screen->FindLayerObject(popup->layerHash, popup->layerInstance) : nullptr;
    }
    static bool Drawn(const varo::CMenuLayerObject* layer) { return (layer->m_hideBits & 0x40) == 0; }

    // A member rather than a local, so the screen is still open when TearDown clears the popups;
    // members are destroyed after TearDown has run.
    test::MenuControllerScope menus;
    varo::CMenuObject* screen = nullptr;
};

TEST_F(BattlePopupTimeline, APopupOpensShowsForItsTimeThenClosesAndGivesItsInstanceBack) {
    BattlePopupRequest request;
    // The times are sums of powers of two, so the float arithmetic is exact and 0.5 s is reached
    // in precisely four steps of 0.125.
    request.displayTime = 0.5f;
    const SlotHandle handle = AddBattlePopup(table, kPopupNice, request);
    varo::CMenuLayerObject* layer = LayerOf(handle);
    ASSERT_NE(layer, nullptr);
    UpdateBattlePopups(table, 0.125f);
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateOpening);
    EXPECT_TRUE(Drawn(layer));
    // These layers have no model and so no opening motion to wait for, which lets the popup pass
    // to shown on its second step. That step does not count toward the display time: three more
    // leave it shown and the fourth closes it.
    UpdateBattlePopups(table, 0.125f);
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateShown);
    for (int i = 0; i < 3; ++i) UpdateBattlePopups(table, 0.125f);
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateShown);
    UpdateBattlePopups(table, 0.125f);  // 0.5 s shown
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateClosing);
    UpdateBattlePopups(table, 0.125f);
    EXPECT_EQ(FindBattlePopup(table, handle), nullptr);
    EXPECT_EQ(table.usedCount, 0u);
    EXPECT_NE(layer->m_hideBits & 0x01, 0);
    // Slot 0 is the first "battle_nice" instance. Owner 0 means it can be lent again, and hide bit
    // 0x01 keeps the returned layer off the screen meanwhile.
    EXPECT_EQ(GetMenuPopup()->GetOwner(0), 0u);
}

TEST_F(BattlePopupTimeline, AStartDelayHoldsThePopupBackUntilItHasPassed) {
    BattlePopupRequest request;
    request.startDelay = 1.0f;
    request.displayTime = 1.0f;
    const SlotHandle handle = AddBattlePopup(table, kPopupNice, request);
    UpdateBattlePopups(table, 0.4f);
    UpdateBattlePopups(table, 0.4f);
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateNew);
    // The third step brings the total to 1.2 s. The popup opens in that same step, and the
    // remaining delay is held at 0 instead of falling to -0.2.
    UpdateBattlePopups(table, 0.4f);
    EXPECT_EQ(FindBattlePopup(table, handle)->state, kPopupStateOpening);
    EXPECT_FLOAT_EQ(FindBattlePopup(table, handle)->startDelay, 0.0f);
}

TEST_F(BattlePopupTimeline, AStayingPopupLastsWhileRenewedAndClosesOneStepAfterItIsNot) {
    BattlePopupRequest request;
    request.stay = 1;
    // KeepBattlePopupAlive takes a handle and no table, so it acts on the game's shared table. The
    // test has to use that one, resetting it first and clearing it at the end, because the fixture
    // looks after its own table only.
    BattlePopupTable& game = GetBattlePopupTable();
    ResetBattlePopups(game);
    const SlotHandle handle = AddBattlePopup(game, kPopupNice, request);
    for (int i = 0; i < 10; ++i) {
        UpdateBattlePopups(game, 0.1f);
        // The renewal comes after the update and covers the following step. The one made in the
        // last pass therefore still carries the popup through the first update after the loop.
        KeepBattlePopupAlive(handle);
    }
    EXPECT_EQ(FindBattlePopup(game, handle)->state, kPopupStateShown);
    UpdateBattlePopups(game, 0.1f);  // renewed before this step: still up
    ASSERT_NE(FindBattlePopup(game, handle), nullptr);
    UpdateBattlePopups(game, 0.1f);  // no renewal: dismissed, its display time gone
    EXPECT_EQ(FindBattlePopup(game, handle)->state, kPopupStateClosing);
    UpdateBattlePopups(game, 0.1f);
    EXPECT_EQ(FindBattlePopup(game, handle), nullptr);
    ClearBattlePopups(game);
}

TEST_F(BattlePopupTimeline, HiddenBitsHideThePopupsThatDoNotIgnoreThemWhileTheyRunOn) {
    BattlePopupRequest request;
    request.displayTime = -1.0f;
    const SlotHandle hidden = AddBattlePopup(table, kPopupNice, request);
    // The request is read when a popup is added, so changing the mask now affects the second popup
    // and leaves the first without it.
    request.ignoreMask = kPopupsEvent;
    const SlotHandle shown = AddBattlePopup(table, kPopupNice, request);
    table.hiddenBits = kPopupsEvent;
    UpdateBattlePopups(table, 0.1f);
    UpdateBattlePopups(table, 0.1f);
    EXPECT_FALSE(Drawn(LayerOf(hidden)));
    EXPECT_TRUE(Drawn(LayerOf(shown)));
    // Being hidden affects drawing alone: the popup has moved on from opening to shown, so it will
    // not start over when the bits are cleared.
    EXPECT_EQ(FindBattlePopup(table, hidden)->state, kPopupStateShown);
    table.running = 0;  // a paused table steps nothing
    UpdateBattlePopups(table, 10.0f);
    table.running = 1;
    EXPECT_EQ(table.usedCount, 2u);
}

TEST_F(BattlePopupTimeline, ADismissalWithAFinishedPopupsHandleLeavesTheSlotsNewPopupAlone) {
    BattlePopupRequest request;
    request.displayTime = -1.0f;
    BattlePopupTable& game = GetBattlePopupTable();
    ResetBattlePopups(game);
    const SlotHandle old = AddBattlePopup(game, kPopupNice, request);
    // Dismissing a popup that has not opened yet does not remove it at once. It still takes its
    // four steps: opening, shown, closing, then released.
    DismissBattlePopup(old);
    for (int i = 0; i < 4; ++i) UpdateBattlePopups(game, 0.1f);  // opens, shows, closes at once
    ASSERT_EQ(FindBattlePopup(game, old), nullptr);
    const SlotHandle fresh = AddBattlePopup(game, kPopupNice, request);
    ASSERT_EQ(fresh.Slot(), old.Slot());
    // The old handle names the same slot but an earlier generation, so the call finds no popup and
    // does nothing. Checking the slot alone would dismiss the new one.
    DismissBattlePopup(old);
    EXPECT_EQ(FindBattlePopup(game, fresh)->dismissed, 0);
    ClearBattlePopups(game);
}

TEST_F(BattlePopupTimeline, APopupWithoutAFreeInstanceEndsAtItsFirstStep) {
    BattlePopupRequest request;
    request.displayTime = -1.0f;
    AddBattlePopup(table, kPopupNice, request);
    AddBattlePopup(table, kPopupNice, request);
    const SlotHandle third = AddBattlePopup(table, kPopupNice, request);
    // The add itself succeeds and stores the index 2, which equals the layout's instance count and
    // so names no instance. The popup holds a table slot until its first step finds that it owns
    // nothing.
    EXPECT_EQ(FindBattlePopup(table, third)->layerInstance, 2u);
    UpdateBattlePopups(table, 0.1f);
    EXPECT_EQ(FindBattlePopup(table, third), nullptr);
    EXPECT_EQ(table.usedCount, 2u);
}

// The damage number's content: its magnitude (the most negative value included), and the
// layout instance switched on once filled and off again when given back.
TEST_F(BattlePopupTimeline, ADamageNumberIsFilledWithItsMagnitudeAndItsInstanceEnabledUntilReleased) {
    BattlePopupRequest request;
    request.displayTime = 0.1f;
    request.value = -250;
    const SlotHandle handle = AddBattlePopup(table, kPopupDamage, request);
    varo::CMenuLayerObject* layer = LayerOf(handle);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->m_disableBits & 0x1, 0u);
    UpdateBattlePopups(table, 0.05f);
    EXPECT_STREQ(FindBattlePopup(table, handle)->text, "250");
    EXPECT_EQ(layer->m_disableBits & 0x1, 0u);
    // The four steps are: shown, 0.05 s counted, 0.1 s reached and closing, then released.
    for (int i = 0; i < 4; ++i) UpdateBattlePopups(table, 0.05f);
    ASSERT_EQ(FindBattlePopup(table, handle), nullptr);
    EXPECT_NE(layer->m_disableBits & 0x1, 0u);

    // Negating this value overflows a signed 32-bit integer, so the magnitude has to be formed in
    // an unsigned or wider type. The layout has a single instance, so this popup can be filled
    // only because the first one gave it back.
    request.value = INT32_MIN;
    const SlotHandle lowest = AddBattlePopup(table, kPopupDamage, request);
    UpdateBattlePopups(table, 0.05f);
    EXPECT_STREQ(FindBattlePopup(table, lowest)->text, "2147483648");
}

// A balloon opens toward the side of the screen it is not on: animation 4 on the left half,
// 5 on the right; without a camera it keeps 4.
TEST_F(BattlePopupTimeline, ABalloonOnTheRightHalfOfTheScreenUsesItsSecondAnimation) {
    BattlePopupRequest request;
    request.displayTime = -1.0f;
    request.position = varo::TVector3(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(FindBattlePopup(table, AddBattlePopup(table, kPopupBalloon, request))->animation, 4u);
    // Gives the balloon instance back, so that the two popups below can have one each.
    ClearBattlePopups(table);

    auto owned = std::make_unique<varo::CCamera>("popup_camera");
    varo::CCamera* camera = owned.get();
    varo::CCamera* previous = varo::SetCurrentCamera(camera);
    camera->SetEye(varo::TVector3(0.0f, 0.0f, -10.0f));
    camera->SetRef(varo::TVector3(0.0f, 0.0f, 0.0f));
    // Projecting onto a screen of size 1 by 1 makes 0.5 the middle. The test takes the side from
    // the camera's own matrices and so does not depend on which way x runs on the screen.
    const float right = varo::ProjectToScreen(request.position, 1.0f, 1.0f, camera->UpdateView(),
                                              camera->GetProjection()).x;
    ASSERT_NE(right, 0.5f);  // x = 3 and x = -3 lie on opposite halves
    const SlotHandle a = AddBattlePopup(table, kPopupBalloon, request);
    request.position.x = -3.0f;
    const SlotHandle b = AddBattlePopup(table, kPopupBalloon, request);
    EXPECT_EQ(FindBattlePopup(table, a)->animation, right > 0.5f ? 5u : 4u);
    EXPECT_EQ(FindBattlePopup(table, b)->animation, right > 0.5f ? 4u : 5u);
    // The earlier camera is put back before the owning pointer destroys this one, or the current
    // camera would be left dangling.
    varo::SetCurrentCamera(previous);
}

// A popup on a layout model with an animation player: it waits for its opening motion, and its
// layout is moved and scaled by its depth in front of the camera every frame.
class BattlePopupOnAModel : public varo::test::CustomParamTest {
protected:
    // A minimal controller that answers for one screen, which is itself the popup pool. Installed
    // as the current controller, it lets GetMenuPopup and the layer lookups work without the real
    // menu system.
    class PopupScreenController final : public varo::IMenuController {
    public:
        varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
            return menuId == screen.m_menuId ? &screen : nullptr;
        }
        CMenuPopup screen;
    };
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        // The order matters: the animation context is created from pointers to the play lists and
        // the shared lists, so both must exist first. TearDown goes the other way and releases the
        // context before either of them.
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        object = MakeModel("popup_layout");
        ASSERT_NE(object, nullptr);
        animation = varo::FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
        ASSERT_NE(varo::CreateRegisteredObject(object, 0, "CMenuAnimation"_h), nullptr);
        varo::gmdCObjModelComponent* component = varo::FindModelComponent(object);
        ASSERT_NE(component, nullptr);
        ASSERT_TRUE(component->PollSetup());  // the layout model is set up
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        // Gives the screen its id. The controller compares against it, so GetMenuPopup would find
        // nothing before this call.
        controller.screen.Reset("popup_menu"_h);
        layer = controller.screen.AddLayerObject("popup_mapname"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = object;
        ASSERT_NE(GetMenuPopup(), nullptr);
        const CMenuPopup::LAYER_DEF defs[] = {{"popup_mapname"_h, 1}};
        GetMenuPopup()->OpenInitialGroup(defs, 1);
        ResetBattlePopupCounters();
        ResetBattlePopups(table);
    }
    void TearDown() override {
        ClearBattlePopups(table);
        ResetMenuPopup();
        // The layer only borrows the model, so the link is cut before the screen is reset and the
        // object tree is deleted.
        if (layer != nullptr) layer->m_model = nullptr;  // the fixture owns the model
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        // Deleting the root only queues objects, so the queue is flushed here while the animation
        // context and lists they may refer to still exist.
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        varo::test::CustomParamTest::TearDown();
    }
    varo::CModelObject* object = nullptr;
    varo::gmdCAnimation* animation = nullptr;
    PopupScreenController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    BattlePopupTable table;
};

TEST_F(BattlePopupOnAModel, ThePopupWaitsForItsOpeningAndIsScaledByItsDepth) {
    varo::CCamera camera("popup_depth_camera");
    varo::CCamera* was = varo::SetCurrentCamera(&camera);
    camera.SetEye(varo::TVector3(0.0f, 0.0f, -3.0f));
    camera.SetRef(varo::TVector3(0.0f, 0.0f, 0.0f));
    BattlePopupRequest request;
    request.displayTime = 1.0f;
    request.position = varo::TVector3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(layer->CanAnimate());
    const SlotHandle handle = AddBattlePopup(table, kPopupMapName, request);
    UpdateBattlePopups(table, 0.1f);
    const BattlePopup* popup = FindBattlePopup(table, handle);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->state, kPopupStateOpening);
    varo::PLAY_MANAGE_INFO* open = animation->GetPlayer()->FindEntryOn(0, 0);
    ASSERT_NE(open, nullptr);  // the opening motion started on track 0
    // Gives the motion a length of 30 frames. Updating the popup table does not advance the
    // player, so the popup stays in opening until the player is updated by hand past that end.
    open->m_endFrame = 30;
    UpdateBattlePopups(table, 0.1f);
    EXPECT_EQ(popup->state, kPopupStateOpening);  // still opening
    EXPECT_NEAR(object->GetLocalScale().x, 0.75f, 1e-4f);  // depth 3
    animation->GetPlayer()->Update(1.0f, 1.0f, 0xFFFF);  // past its end
    UpdateBattlePopups(table, 0.1f);
    EXPECT_EQ(popup->state, kPopupStateShown);

    camera.SetEye(varo::TVector3(0.0f, 0.0f, -10.0f));
    // Only the camera has moved, from 3 to 10 in front of the popup, and the scale follows from
    // 0.75 to 1.141. It is worked out anew on each step, not fixed at opening.
    UpdateBattlePopups(table, 0.1f);
    EXPECT_NEAR(object->GetLocalScale().x, 1.141f, 1e-3f);  // depth 10
    varo::SetCurrentCamera(was);
}

TEST(BattlePopupDigits, TheDigitStyleFollowsTheSideCriticalGuardAndHealBits) {
    constexpr uint32_t kParty = 1u << 0, kEnemy = 1u << 1, kPoison = 1u << 3, kCure = 1u << 4,
                       kCureMp = 1u << 5, kCritical = 1u << 8, kGuard = 1u << 9, kB = 1u << 11,
                       kWe = 1u << 12, kNoDamage = 1u << 13;
    // The rows fix an order of precedence: poison beats cure, both replace the side's style, and
    // guard beats critical. For an enemy the endings are joined in the order crt, we, b, and flags
    // without a side count as enemy.
    const struct {
        uint32_t flags;
        const char* style;
    } cases[] = {
        {kParty, "_party"},
        {kParty | kCritical, "_party_crt"},
        {kParty | kGuard | kCritical, "_party_guard"},
        {kEnemy, "_enemy"},
        {kEnemy | kCritical, "_enemy_crt"},
        {kEnemy | kCritical | kWe | kB, "_enemy_crt_we_b"},
        {kEnemy | kCritical | kB, "_enemy_crt_b"},
        {kEnemy | kWe, "_enemy_we"},
        {kEnemy | kGuard, "_enemy_guard"},
        {0, "_enemy"},
        {kEnemy | kPoison, "_poison"},
        {kParty | kPoison | kCure, "_poison"},
        {kParty | kCure, "_cure"},
        {kEnemy | kCureMp, "_cure_mp"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPopupDigitStyle(c.flags), varo::CalcNameHash(c.style)) << c.style;
    // The no-damage bit overrides even poison and gives 0, meaning no digit style at all.
    EXPECT_EQ(GetPopupDigitStyle(kEnemy | kNoDamage | kPoison), 0u);
}

TEST(BattlePopupDigits, TheDigitScaleIsTheFirstThresholdsScaleTheValueDoesNotExceed) {
    CMainMenuParam& param = GetMainMenuParam();
    // The parameters are shared by the whole program, so they are copied and restored at the end.
    // The checks in between are EXPECT, which do not leave the function, so the restore is reached
    // even when one fails.
    const CMainMenuParam saved = param;
    EXPECT_FLOAT_EQ(GetPopupDigitScale(12345), 1.0f);  // the defaults
    param.m_damagePop_sCompDamage00 = 100;
    param.m_damagePop_sCompDamage01 = 1000;
    param.m_damagePop_sCompDamage02 = 10000;
    param.m_damagePop_fScaleDamage00 = 0.8f;
    param.m_damagePop_fScaleDamage01 = 1.0f;
    param.m_damagePop_fScaleDamage02 = 1.2f;
    param.m_damagePop_fMaxScaleDamage = 1.5f;
    EXPECT_FLOAT_EQ(GetPopupDigitScale(100), 0.8f);
    // Each threshold includes its own value: 100 still takes the first scale and 101 the second. A
    // value above the last threshold, such as 20000, takes the maximum scale.
    EXPECT_FLOAT_EQ(GetPopupDigitScale(101), 1.0f);
    EXPECT_FLOAT_EQ(GetPopupDigitScale(10000), 1.2f);
    EXPECT_FLOAT_EQ(GetPopupDigitScale(20000), 1.5f);
    EXPECT_FLOAT_EQ(GetPopupDigitScale(-250), 0.8f);  // signed: a heal's negative value is small
    param = saved;
}

TEST(BattlePopupMapName, ThePlateStretchesWithTheNamesWidthBetweenItsTwoSizes) {
    EXPECT_FLOAT_EQ(GetMapNamePlateRate(100.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetMapNamePlateRate(240.0f), 0.0f);
    // The rate is linear between the widths 240 and 860 and held to 0 and 1 outside them: (550 -
    // 240) / (860 - 240) = 310 / 620 = 0.5.
    EXPECT_FLOAT_EQ(GetMapNamePlateRate(550.0f), 0.5f);
    EXPECT_FLOAT_EQ(GetMapNamePlateRate(860.0f), 1.0f);
    EXPECT_FLOAT_EQ(GetMapNamePlateRate(2000.0f), 1.0f);
}

// An item-get popup asks its layout's icon swap for the item's icon, or for the key item mark
// when it names no item.
TEST_F(BattlePopupOnAModel, AnItemGetPopupShowsTheItemsIconOrTheKeyItemMark) {
    varo::CMenuLayerObject* item = controller.screen.AddLayerObject("popup_item_get"_h);
    ASSERT_NE(item, nullptr);
    item->m_setupPending = 0;
    item->m_model = object;
    const CMenuPopup::LAYER_DEF defs[] = {{"popup_item_get"_h, 1}};
    GetMenuPopup()->OpenInitialGroup(defs, 1);
    // A non-zero extraId is passed on as the item whose icon is wanted. With 0 the icon is a named
    // texture instead, and the value chooses it: 1 gives "iex0003" and 2 gives "iex0001".
    const struct {
        uint32_t extraId;
        int32_t value;
        uint8_t kind;
        uint32_t a, b, c;
    } cases[] = {
        {0x1234, 0, CMenuIconSwapComponent::kItemIcon, 0x1234, 0, 0},
        {0, 1, CMenuIconSwapComponent::kGroupTexture, "item"_h, "key"_h, "iex0003"_h},
        {0, 2, CMenuIconSwapComponent::kGroupTexture, "item"_h, "key"_h, "iex0001"_h},
    };
    for (const auto& c : cases) {
        BattlePopupRequest request;
        request.displayTime = 1.0f;
        request.extraId = c.extraId;
        request.value = c.value;
        const SlotHandle handle = AddBattlePopup(table, kPopupItemGet, request);
        ASSERT_TRUE(handle);
        UpdateBattlePopups(table, 0.1f);
        const CMenuIconSwapComponent* icons = FindMenuIconSwap(object);
        ASSERT_NE(icons, nullptr);
        const CMenuIconSwapComponent::ICON_SWAP_SLOT& slot = icons->GetSlot(0);
        EXPECT_EQ(slot.node, "_220_icon00"_h);
        EXPECT_EQ(slot.textureSlot, "ic_dmy_00"_h);
        EXPECT_EQ(slot.kind, c.kind);
        EXPECT_EQ(slot.a, c.a);
        EXPECT_EQ(slot.b, c.b);
        EXPECT_EQ(slot.c, c.c);
        // The layout has one instance, so it must be given back before the next case, or that
        // popup would end at its first step without filling the icon.
        ClearBattlePopups(table);
        ResetBattlePopups(table);
    }
    // TearDown unhooks only the fixture's own layer, so this second borrower of the model is
    // unhooked here.
    item->m_model = nullptr;
}

}  // namespace
}  // namespace vesk
