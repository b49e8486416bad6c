// The battle manager's services: typed event posters and their serials, the control bytes saved
// once and given back, the trance charge's bounds, the HP bar's least rate, the side code, the
// item-effect checks and part upkeep.
#include "game/battle/btl_services.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/btl_events.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_global_param.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/game/battle/battle_world_fixture.h"

namespace vesk {
namespace {

// Gives each test its own initialised battle manager on top of the physics fixture. Characters
// added through it start without battle data or commands, so a test that needs either sets it up
// itself, and handles are only meaningful within that test.
class BtlServicesTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        // Init runs once the physics fixture is up. The assertion stops the test early, because
        // the tests use the manager's lists straight away.
        ASSERT_TRUE(manager->Init());
    }
    void TearDown() override {
        // The manager is destroyed while the physics fixture still stands, and the global
        // parameters return to their defaults so a changed value cannot reach the next test.
        manager.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(BtlServicesTest, EventPostersCarryTheirTypeAndParameterAndSkipSerialZero) {
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    // Starts at the largest serial: the first event takes 0xFFFFFFFF, the counter wraps to 0, and
    // the second event has to take 1.
    manager->m_eventSerial = 0xFFFFFFFFu;
    ASSERT_TRUE(PostBtlEventItemDrop(*manager, chara, 42));
    ASSERT_TRUE(PostBtlEventNiceBall(*manager, chara));  // the serial wrapped: 0 is skipped
    // Finds an event by its serial, going from list node to element. It returns null for an absent
    // serial, which lets the test show that nothing was filed under 0.
    auto find = [&](uint32_t serial) -> const BtlEventData* {
        varo::ListNode* node = manager->m_eventList.Find(serial);
        return node != nullptr ? manager->m_eventList.GetElement(node) : nullptr;
    };
    const BtlEventData* drop = find(0xFFFFFFFFu);
    const BtlEventData* ball = find(1u);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(find(0u), nullptr);
    EXPECT_EQ(drop->type, static_cast<uint32_t>(kBtlEventItemDrop));
    // The item drop carries the caller's 42 in its first value. The nice-ball poster takes no such
    // parameter and fills in 1 by itself.
    EXPECT_EQ(drop->values[0].data, 42u);
    EXPECT_EQ(drop->values[0].type, 1u);
    EXPECT_EQ(ball->type, static_cast<uint32_t>(kBtlEventNiceBall));
    EXPECT_EQ(ball->values[0].data, 1u);
    EXPECT_EQ(ball->chara, chara);
}

TEST_F(BtlServicesTest, ControlBytesAreSavedOnceAndGivenBack) {
    const uint32_t a = manager->AddEnemyChara(0, 0);
    const uint32_t b = manager->AddEnemyChara(0, 0);
    manager->GetChara(a)->protect[2] = 7;
    // Putting b on the party side while a keeps the side it was added with lets the write by side
    // be checked on both.
    manager->GetChara(b)->sideFlags = kBtlSideParty;
    SaveCharaControlFlags(*manager);
    // Enabling must come after the save: it sets byte 0 to 1, as the later check on a shows, and
    // the restore is expected to bring back the 0 from before.
    EnableCharaControlFlags(*manager);
    manager->GetChara(a)->protect[2] = 9;
    // Byte 2 is now 9. If this second save replaced the copy, the restore would give 9 instead of
    // the original 7.
    SaveCharaControlFlags(*manager);  // already saved: the first copy stays
    // Writes 5 into control byte 0 of the characters matching the party mask. So b changes to 5
    // and a keeps the 1 it got from enabling.
    SetCharaFlagBySide(*manager, 0, 5, kBtlSidePartyMask);
    EXPECT_EQ(manager->GetChara(b)->protect[0], 5);
    EXPECT_EQ(manager->GetChara(a)->protect[0], 1);
    RestoreCharaControlFlags(*manager);
    EXPECT_EQ(manager->GetChara(a)->protect[2], 7);
    EXPECT_EQ(manager->GetChara(a)->protect[0], 0);
    // The restore also drops the saved mark. If it stayed set, a later save would be taken for a
    // repeat and skipped.
    EXPECT_EQ(manager->GetChara(a)->protectSaved, 0);
    // The code follows from the side flags: a party member reads 0x12 and a character left on its
    // default side 0x29.
    EXPECT_EQ(GetCharaSideCode(*manager->GetChara(b)), 0x12u);
    EXPECT_EQ(GetCharaSideCode(*manager->GetChara(a)), 0x29u);
}

TEST_F(BtlServicesTest, TheTranceChargeAndTheHpBarStayInTheirBounds) {
    AddTranceCharge(*manager, 5.0f);
    // 5 - 8 would leave -3, so the charge stops at 0. Adding 50 then runs into the upper bound,
    // which is read from the global parameters rather than written as a number here.
    AddTranceCharge(*manager, -8.0f);
    EXPECT_FLOAT_EQ(manager->tranceCharge, 0.0f);
    AddTranceCharge(*manager, 50.0f);
    EXPECT_FLOAT_EQ(manager->tranceCharge, GetBattleGlobalParam().tranceChargeTime);
    // One HP of 1000 is a rate of 0.001 and is raised to 0.02, so a living character still shows a
    // sliver of bar. Zero HP stays at 0, and a maximum of 0 gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(GetCharaHpBarRate(1, 1000), 0.02f);
    EXPECT_FLOAT_EQ(GetCharaHpBarRate(0, 1000), 0.0f);
    EXPECT_FLOAT_EQ(GetCharaHpBarRate(500, 1000), 0.5f);
    EXPECT_FLOAT_EQ(GetCharaHpBarRate(5, 0), 0.0f);
}

TEST_F(BtlServicesTest, ItemEffectsActOnlyWhereTheyWouldChangeSomething) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(table.get());
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    manager->GetChara(chara)->dataHandle = 250;
    BtlCharaData& data = table->m_slots[250];
    // The slot is cleared before its handle is written; the other way round the assignment would
    // wipe the handle again.
    data = BtlCharaData{};
    data.handle = SlotHandle{250};
    struct Case {
        uint32_t hp, maxHp, maxMp;
        float mp;
        uint32_t effect;
        bool expected;
    };
    // Each row gives HP, maximum HP, maximum MP, MP, effect id and the answer. Effect 1001 works
    // at 50 of 100 HP, and 1005 is refused at full HP. Effect 1011 works at 4 of 10 MP, and 1016
    // is refused at full MP. Effect 1014 needs HP at 0: it passes there and fails at 5. Effect
    // 1015 fails at 0 HP although MP is missing, and the unknown id 999 fails.
    const Case cases[] = {
        {50, 100, 10, 10.0f, 1001, true},   {100, 100, 10, 10.0f, 1005, false}, {0, 100, 10, 0.0f, 1015, false},
        {50, 100, 10, 4.0f, 1011, true},    {50, 100, 10, 10.0f, 1016, false},  {1, 100, 10, 10.0f, 1002, true},
        {0, 100, 10, 10.0f, 1014, true},    {5, 100, 10, 10.0f, 1014, false},   {5, 100, 10, 10.0f, 1003, false},
        {5, 100, 10, 10.0f, 999, false},
    };
    for (const Case& c : cases) {
        data.curHp = c.hp;
        data.maxHp = c.maxHp;
        data.curMp = c.mp;
        data.maxMp = c.maxMp;
        EXPECT_EQ(CanApplyItemEffect(*manager, chara, c.effect, 1), c.expected) << c.effect << " hp " << c.hp;
    }
    EXPECT_FALSE(CanApplyItemEffect(*manager, chara + 0x10000, 1002, 0));
    SetBtlCharaDataTable(previous);
}

TEST_F(BtlServicesTest, RestoredPartsGetTheirHpBackAndRemovedPartsAreGone) {
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    CBattleCharaPartData* part = manager->m_partDataList.Add(chara);
    ASSERT_NE(part, nullptr);
    // A part with no HP left and the broken mark set. Restoring has to undo both, since HP alone
    // would leave it broken.
    part->maxHp = 30;
    part->hp = 0;
    part->broken = 1;
    RestoreCharaParts(*manager, chara);
    EXPECT_EQ(part->hp, 30);
    EXPECT_EQ(part->broken, 0);
    RemoveCharaParts(*manager, chara);
    EXPECT_FALSE(manager->m_partDataList.HasParts(chara));
    // The list is empty, so even 0, the value an unused entry may hold, is not found.
    EXPECT_TRUE(IsDodivTargetListed(*manager, 0) == false);
    manager->dodivTargets[0] = 77;
    // The count decides how many entries are searched, so it is raised along with the entry
    // written.
    manager->dodivTargetCount = 1;
    EXPECT_TRUE(IsDodivTargetListed(*manager, 77));
}

// One part goes by its id and the others stay in order; flag bits clear on every part of the
// character only.
TEST_F(BtlServicesTest, OnePartIsRemovedByItsIdAndPartFlagsClearPerCharacter) {
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    const uint32_t other = manager->AddEnemyChara(0, 0);
    CBattleCharaPartData* arm = manager->m_partDataList.Add(chara);
    CBattleCharaPartData* head = manager->m_partDataList.Add(chara);
    CBattleCharaPartData* tail = manager->m_partDataList.Add(chara);
    CBattleCharaPartData* foreign = manager->m_partDataList.Add(other);
    arm->partId = 1;
    head->partId = 2;
    tail->partId = 3;
    // The other character's part shares id 2 with the head, so a removal that looked at the id
    // alone could take the wrong one.
    foreign->partId = 2;
    // Two bits are set so that clearing 0x10 can be seen to leave 0x01 in place.
    for (CBattleCharaPartData* p : {arm, head, tail, foreign}) p->partFlags = 0x11;
    EXPECT_TRUE(RemoveCharaPart(*manager, chara, 2));
    EXPECT_FALSE(RemoveCharaPart(*manager, chara, 2));
    EXPECT_FALSE(RemoveCharaPart(*manager, chara + 0x10000u, 1));
    // Four parts were added and one was removed. The repeated removal and the one with a stale
    // handle changed nothing.
    EXPECT_EQ(manager->m_partDataList.GetCount(), 3u);
    // First and Next walk the parts of a single character: arm, then tail, then null. The foreign
    // part is in the same list but is not reached.
    CBattleCharaPartData* first = manager->m_partDataList.First(chara);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->partId, 1u);
    ASSERT_NE(manager->m_partDataList.Next(first), nullptr);
    EXPECT_EQ(manager->m_partDataList.Next(first)->partId, 3u);
    EXPECT_EQ(manager->m_partDataList.Next(manager->m_partDataList.Next(first)), nullptr);
    EXPECT_EQ(foreign->partId, 2u);
    ClearCharaPartFlags(*manager, chara, 0x10);
    EXPECT_EQ(arm->partFlags, 0x01u);
    EXPECT_EQ(tail->partFlags, 0x01u);
    EXPECT_EQ(foreign->partFlags, 0x11u);
}

TEST_F(BtlServicesTest, CommandObjectMarksAndCommandTestsNeedWhatTheyName) {
    BTL_CMD_OBJ* object = manager->m_cmdObjList.Add();
    ASSERT_NE(object, nullptr);
    object->key = 0x55;
    EXPECT_TRUE(MarkCmdObjDeleted(*manager, 0x55));
    // Marking sets a flag on the object; the object itself is still there to be read afterwards.
    EXPECT_EQ(object->deleted, 1);
    EXPECT_FALSE(MarkCmdObjDeleted(*manager, 0x56));
    // Key 0 names no object, so it is refused.
    EXPECT_FALSE(MarkCmdObjDeleted(*manager, 0));
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    EXPECT_FALSE(IsCharaCmdRunning(*manager, chara, 1));  // no command
    EXPECT_FALSE(IsCharaCmdRunning(*manager, chara + 0x10000, 1));
    // The character exists but has no battle data behind it, so the status calls must answer false
    // instead of reaching for a slot.
    EXPECT_FALSE(HasCharaStatus(*manager, chara, 3));  // no battle data
    EXPECT_FALSE(RemoveCharaStatusGroup(*manager, chara, 3));
}

// The running-command and status tests answer for the character named, and clearing by side
// empties the added statuses of the matching sides only.
TEST_F(BtlServicesTest, RunningCommandAndStatusTestsAnswerForTheirCharacterAndSidesAreCleared) {
    test::BattleDataTables tables;
    // Adds a character on the given side and connects it to its data slot and a status slot.
    // Status 3 is switched on by setting bit 3 of the first word directly, without a status
    // record. The status slot has to be allocated before it can be looked up for that.
    const auto fighter = [&](uint32_t side, uint16_t slot) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        tables.data.m_slots[slot].handle = SlotHandle{slot};
        tables.data.m_slots[slot].addStatusSlot = tables.statuses.AllocChara(slot);
        tables.statuses.GetChara(tables.data.m_slots[slot].addStatusSlot)->statusSet.word[0] = uint64_t{1} << 3;
        return handle;
    };
    const uint32_t member = fighter(kBtlSideParty, 2);
    const uint32_t enemy = fighter(kBtlSideStandard, 3);
    // One running command, id 7 in phase 2, belongs to the enemy. The party member has none, so
    // any true answer for it would come from another character's command.
    BTL_CMD_INFO record;
    record.owner = enemy;
    record.cmdId = 7;
    record.state = kBtlCmdRunning;
    record.phase = 2;
    ASSERT_NE(manager->m_cmdList.AddBtlCmdInfo(record), nullptr);
    struct Case {
        uint32_t chara, cmdId;
        uint8_t phase;
        // The two answers are kept apart because one test compares the command id and the other
        // the phase. The second row misses on both, and the third has the right numbers but the
        // wrong owner.
        bool running, inPhase;
    } cases[] = {
        {enemy, 7, 2, true, true},   {enemy, 8, 3, false, false},  {member, 7, 2, false, false},
        {enemy + 0x10000u, 7, 2, false, false},  // stale handle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCharaCmdRunning(*manager, c.chara, c.cmdId), c.running) << c.chara << " " << c.cmdId;
        EXPECT_EQ(IsCharaCmdPhase(*manager, c.chara, c.phase), c.inPhase) << c.chara << " " << int{c.phase};
    }
    EXPECT_TRUE(HasCharaStatus(*manager, member, 3));
    EXPECT_FALSE(HasCharaStatus(*manager, member, 4));
    EXPECT_TRUE(HasCharaStatus(*manager, enemy, 3));
    // The enemy mask empties the enemy's statuses and leaves the member's. The party mask then
    // clears the member's, so both directions are covered.
    manager->ClearStatusesBySide(kBtlSideEnemyMask);
    EXPECT_TRUE(HasCharaStatus(*manager, member, 3));
    EXPECT_FALSE(HasCharaStatus(*manager, enemy, 3));
    manager->ClearStatusesBySide(kBtlSidePartyMask);
    EXPECT_FALSE(HasCharaStatus(*manager, member, 3));
}

// The command-list services: busy while a command has not started, turning an owner's commands to
// a new target, ending those aimed at a character and an owner's commands of one id.
TEST_F(BtlServicesTest, CommandServicesTurnAndEndTheCommandsTheyName) {
    const uint32_t owner = manager->AddEnemyChara(0, 0);
    const uint32_t foe = manager->AddEnemyChara(0, 0);
    const uint32_t other = manager->AddEnemyChara(0, 0);
    // Adds a command with one target and returns its handle, or 0 if the list did not take it.
    // Handles are returned rather than pointers because the tests look commands up again.
    const auto add = [&](uint32_t who, uint32_t cmdId, uint32_t state, uint32_t target) {
        BTL_CMD_INFO record;
        record.owner = who;
        record.cmdId = cmdId;
        record.state = state;
        record.targets[0].handle = target;
        record.targets[0].kind = 1;
        BTL_CMD_INFO* added = manager->m_cmdList.AddBtlCmdInfo(record);
        return added != nullptr ? added->handle : 0u;
    };
    // Waiting and held commands have not started and count as busy; running and ending ones do
    // not.
    struct Case {
        uint32_t state;
        bool busy;
    } cases[] = {{kBtlCmdWaiting, true}, {kBtlCmdHeld, true}, {kBtlCmdRunning, false}, {kBtlCmdEnding, false}};
    for (const Case& c : cases) {
        const uint32_t handle = add(owner, 5, c.state, foe);
        EXPECT_EQ(IsCmdListBusy(*manager, handle), c.busy) << c.state;
        // Each command is removed again, which checks the stale handle and keeps the list empty
        // for the counts below.
        manager->m_cmdList.RemoveBtlCmdInfo(handle);
        EXPECT_FALSE(IsCmdListBusy(*manager, handle));  // stale
    }
    // Commands a and b are the owner's, both aimed at the foe. Command c has a's id and target but
    // another owner, and d is aimed at the owner. Each later call should touch some of these and
    // leave the rest.
    const uint32_t a = add(owner, 5, kBtlCmdRunning, foe);
    const uint32_t b = add(owner, 6, kBtlCmdWaiting, foe);
    const uint32_t c = add(other, 5, kBtlCmdRunning, foe);
    const uint32_t d = add(other, 7, kBtlCmdRunning, owner);
    BTL_CMD_INFO& cmdA = *manager->m_cmdList.FindBtlCmdInfo(a);
    // A sub value belongs to the old target, so it is set here to show that turning the command
    // clears it.
    cmdA.targets[0].sub = 0x99;
    // Counts a and b. Command c stays on the foe because it has another owner, and d does not
    // count, since the owner is its target and not its owner.
    EXPECT_EQ(RetargetCharaCmd(*manager, owner, other), 2u);
    EXPECT_EQ(cmdA.targets[0].handle, other);
    EXPECT_EQ(cmdA.targets[0].sub, 0u);
    EXPECT_EQ(manager->m_cmdList.FindBtlCmdInfo(c)->targets[0].handle, foe);
    EXPECT_EQ(RetargetCharaCmd(*manager, owner, other + 0x10000u), 0u);  // stale target
    // Depends on the retargeting above: a and b now aim at the other character, so c is the one
    // command left on the foe. Without that step the count would be 3.
    EXPECT_EQ(EndCharaCmdByTarget(*manager, foe), 1u);  // only c still aims at the foe
    EXPECT_EQ(manager->m_cmdList.FindBtlCmdInfo(c)->endRequested, 1);
    EXPECT_EQ(cmdA.endRequested, 0);
    // Both owner and id must match. Command b has id 6 and is asked to end, while a, of the same
    // owner with id 5, carries on.
    EXPECT_EQ(EndCharaCmdOf(*manager, owner, 6), 1u);
    EXPECT_EQ(manager->m_cmdList.FindBtlCmdInfo(b)->endRequested, 1);
    EXPECT_EQ(cmdA.endRequested, 0);
    EXPECT_EQ(manager->m_cmdList.FindBtlCmdInfo(d)->endRequested, 0);
    // Target 0 stands for no character, so no command is ended, even though unused target entries
    // may hold 0.
    EXPECT_EQ(EndCharaCmdByTarget(*manager, 0), 0u);
}

// The first command object within a squared distance, by its model or else its hit shape; the
// writer moves and switches the shapes it is given.
TEST_F(BtlServicesTest, CommandObjectsAreFoundInRangeAndShapesWritten) {
    ASSERT_TRUE(manager->m_colList.IsCreated());
    // Adds a command object whose place comes from a sphere moved along x; element [0][3] of the
    // transform is the x translation. The shape's handle is stored as hitColKey, the link by which
    // the search finds it.
    const auto addShaped = [&](float x) {
        HIT_COL_REGIST_INFO r;
        InitHitColRegistInfo(&r);
        r.ownerId = 1;
        r.shapeKind = kColSphere;
        r.enable = 1;
        r.transform.m[0][3] = x;
        uint32_t colHandle = 0;
        EXPECT_NE(manager->m_colList.AddShapes(&colHandle, &r, 1), 0u);
        BTL_CMD_OBJ* object = manager->m_cmdObjList.Add();
        object->hitColKey = colHandle;
        return object;
    };
    BTL_CMD_OBJ* bare = manager->m_cmdObjList.Add();  // neither model nor shape: never found
    ASSERT_NE(bare, nullptr);
    // The far object is added before the near one on purpose, so list order and distance disagree
    // and the search shows which it follows.
    BTL_CMD_OBJ* far = addShaped(10.0f);
    BTL_CMD_OBJ* near = addShaped(3.0f);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // The limit is a squared distance: 3 * 3 = 9 is just enough, and 8.9 is not. With 200 both
    // objects qualify, at 100 and 9, and the one earlier in the list is returned although it is
    // further away.
    EXPECT_EQ(FindCmdObjInRange(*manager, origin, 9.0f), near);  // at 3 exactly: within
    EXPECT_EQ(FindCmdObjInRange(*manager, origin, 8.9f), nullptr);
    EXPECT_EQ(FindCmdObjInRange(*manager, origin, 200.0f), far);  // the first in list order
    // Moves the near shape from x = 3 to x = 1. The hasTransform mark goes with the new transform,
    // and enable keeps the shape on.
    COL_SHAPE_UPDATE update{};
    update.transform = MakeColIdentity();
    update.transform.m[0][3] = 1.0f;
    update.enable = 1;
    update.hasTransform = 1;
    WriteColInfo(*manager, near->hitColKey, &update, 1);
    EXPECT_FLOAT_EQ(manager->m_colList.FindEntry(near->hitColKey)->transform.m[0][3], 1.0f);
    // The object is now found within 1 * 1 = 1, so the search reads the shape's current place and
    // not the one it was added with.
    EXPECT_EQ(FindCmdObjInRange(*manager, origin, 1.0f), near);
    WriteColInfo(*manager, near->hitColKey, nullptr, 0);  // no updates: every shape off
    EXPECT_EQ(manager->m_colList.FindEntry(near->hitColKey)->enable, 0);
    WriteColInfo(*manager, 0, &update, 1);  // nothing for no handle
}

}  // namespace
}  // namespace vesk
