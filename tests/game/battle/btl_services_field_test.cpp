// The battle services that act on the field: generated enemies that strayed from their group's
// territory warp back to their slot's place, and a breakable part of a field object's battle
// character breaks on request with its effect.
#include "game/battle/btl_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/save/party/party_status.h"
#include "game/world/objects/map_object.h"
#include "tests/game/battle/generated_enemy_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Keeps a copy of the position, because the player receives it by reference and the caller's array
// may be gone when the test looks at it.
struct PlayedEffect {
    uint32_t name;
    float at[3];
};
// Outlives a single test, so SetUp empties it; otherwise counts and handles would carry over.
std::vector<PlayedEffect> g_played;
// Stands in for the effect player. The handle is formed after the push, so the first effect gets
// 0x7001 and the second 0x7002: never 0, and different for each effect within a test.
uint32_t RecordEffect(uint32_t name, const float (&at)[3]) {
    g_played.push_back({name, {at[0], at[1], at[2]}});
    return 0x7000u + static_cast<uint32_t>(g_played.size());
}

// A part condition that refuses whatever it is asked, used to hold back a part that is otherwise
// breakable.
bool PartConditionFails(BtlCharaWork&, const void*, int32_t) { return false; }

// Places one generated enemy with a field object in group 40, slot 41, and records effects instead
// of playing them. The tests then move the enemy's body, give it parts or enter it in the party,
// and look at what the services did to the body.
class BtlServicesFieldTest : public test::GeneratedEnemyFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the generator, data root and battle used below are
        // its members.
        GeneratedEnemyFixture::SetUp();
        previousPlayer = SetBtlEffectPlayer(&RecordEffect);
        g_played.clear();
        root.SetCharaParams({{300, 400, nullptr}});
        GENERATE_GROUP_INFO* group = generator->AddGenerateGroup(40, kGenerateGroupField);
        ASSERT_NE(group, nullptr);
        group->areaB.x = 0.0f;
        group->areaB.y = 0.0f;
        group->areaB.z = 0.0f;
        group->areaB.a = 10.0f;  // the territory: 10.5 across the ground
        // The enemy is spawned at (4, -2) with yaw 1.5. These are the values a warp has to bring
        // back, and they differ from the territory's centre at 0, so returning to the centre would
        // be noticed.
        enemy = SpawnGeneratedEnemy(40, 41, 300, 400, 4.0f, -2.0f, 1.5f);
        ASSERT_NE(Enemy(), nullptr);
        ASSERT_NE(Body(), nullptr);
    }
    void TearDown() override {
        // The player is put back before the base fixture takes the battle down, the reverse of
        // SetUp.
        SetBtlEffectPlayer(previousPlayer);
        GeneratedEnemyFixture::TearDown();
    }
    // Both accessors look the character up again by its handle instead of keeping a pointer. Body
    // dereferences the result, so the enemy must still exist.
    BtlCharaWork* Enemy() { return battle->GetChara(enemy); }
    MapObject* Body() { return GetBtlCharaMapObject(*Enemy()); }

    uint32_t enemy = 0;

private:
    BtlEffectPlayFn previousPlayer = nullptr;
};

TEST_F(BtlServicesFieldTest, StrayedEnemiesWarpBackToTheirSlotsPlace) {
    // Distance is taken across the ground and height is tested apart from it. The radius itself
    // counts as outside: 10.5 returns, while (3, 3), about 4.2 away, does not. A rate of 2 widens
    // the territory enough to hold 12, and a rate of 0 turns the return off even at 30.
    struct Case {
        const char* what;
        varo::TVector3 at;
        float rate;
        uint8_t finished;
        bool returned;
    } cases[] = {
        {"inside", {3.0f, 0.0f, 3.0f}, 1.0f, 0, false},
        {"beyond the radius", {12.0f, 0.0f, 0.0f}, 1.0f, 0, true},
        {"at the radius", {10.5f, 0.0f, 0.0f}, 1.0f, 0, true},
        {"inside a radius scaled up", {12.0f, 0.0f, 0.0f}, 2.0f, 0, false},
        {"50 above", {1.0f, 50.0f, 0.0f}, 1.0f, 0, true},
        {"49 below", {1.0f, -49.0f, 0.0f}, 1.0f, 0, false},
        {"no radius", {30.0f, 0.0f, 0.0f}, 0.0f, 0, false},
        {"its slot on the way out", {30.0f, 0.0f, 0.0f}, 1.0f, 1, false},
    };
    for (const Case& c : cases) {
        MapObject& body = *Body();
        body.position = c.at;
        // Both fields start at the opposite of what a warp leaves, so an untouched body can be
        // told from a returned one. They are reset for each case because the body is shared.
        body.placed = 0;
        body.moveRequest = 1;
        // Written in every pass, as the last case marks the slot finished and the checks after the
        // loop need it cleared again.
        generator->FindChara(41)->finished = c.finished;
        // The result counts returned characters; with one enemy in the group it is 1 or 0.
        EXPECT_EQ(ReturnCharasToBattleArea(*battle, 40, c.rate, true), c.returned ? 1u : 0u) << c.what;
        EXPECT_EQ(body.placed, c.returned ? 1 : 0) << c.what;
        if (!c.returned) continue;
        EXPECT_FLOAT_EQ(body.placedPosition.x, 4.0f) << c.what;
        EXPECT_FLOAT_EQ(body.placedPosition.z, -2.0f) << c.what;
        EXPECT_FLOAT_EQ(body.placedYaw, 1.5f) << c.what;
        EXPECT_EQ(body.moveRequest, 0) << c.what;
    }
    generator->FindChara(41)->finished = 0;
    // At 30 the enemy would be returned, so the zeros that follow come from the unknown group and
    // then from the dead flag, not from its position.
    Body()->position = varo::TVector3(30.0f, 0.0f, 0.0f);
    EXPECT_EQ(ReturnCharasToBattleArea(*battle, 99, 1.0f, true), 0u);  // no such group
    Enemy()->dead = 1;
    EXPECT_EQ(ReturnCharasToBattleArea(*battle, 40, 1.0f, true), 0u);
}

TEST_F(BtlServicesFieldTest, ABreakablePartOfAFieldObjectBreaksOnRequestWithItsEffect) {
    // Three parts on one enemy separate the reasons for refusal: the shell lacks the breakable
    // flag, the tail has it but its condition fails, and the horn meets both demands.
    CBattleCharaPartData* horn = battle->m_partDataList.Add(enemy);
    CBattleCharaPartData* shell = battle->m_partDataList.Add(enemy);
    CBattleCharaPartData* tail = battle->m_partDataList.Add(enemy);
    horn->partId = "horn"_h;
    horn->partFlags = kBtlPartBreakable;
    shell->partId = "shell"_h;  // not breakable
    tail->partId = "tail"_h;
    tail->partFlags = kBtlPartBreakable;
    tail->conditionLists[kBtlPartMeshConditions].entries[0].fn = &PartConditionFails;
    // The entry takes part once count includes it, so function and count are set together.
    tail->conditionLists[kBtlPartMeshConditions].count = 1;
    const uint32_t object = Enemy()->objectHandle;
    EXPECT_FALSE(BreakPartOfObject(*battle, object, "shell"_h));
    EXPECT_FALSE(BreakPartOfObject(*battle, object, "tail"_h));
    EXPECT_FALSE(BreakPartOfObject(*battle, object, "wing"_h));
    // The part name is right here and the object handle is wrong, so the refusal comes from the
    // object.
    EXPECT_FALSE(BreakPartOfObject(*battle, object + 0x10000u, "horn"_h));
    EXPECT_TRUE(g_played.empty());
    // Joining the two bytes with OR gives 0 just when neither part was marked, so a refused
    // request leaves no trace.
    EXPECT_EQ(shell->breakRequested | tail->breakRequested, 0);
    ASSERT_TRUE(BreakPartOfObject(*battle, object, "horn"_h));
    EXPECT_EQ(horn->breakRequested, 1);
    ASSERT_EQ(g_played.size(), 1u);
    EXPECT_EQ(g_played[0].name, "default_charge_break"_h);
    EXPECT_FLOAT_EQ(g_played[0].at[0], Body()->position.x);  // a part without shapes: at the body
    EXPECT_FLOAT_EQ(g_played[0].at[2], Body()->position.z);
    // The handle returned by the recorder for its first effect is kept on the part, which lets a
    // later request ask whether that effect still exists.
    EXPECT_EQ(horn->breakEffect, 0x7001u);
    // Its effect is gone (no such object): a new one plays.
    ASSERT_TRUE(BreakPartOfObject(*battle, object, "horn"_h));
    EXPECT_EQ(g_played.size(), 2u);
}

// The party at a battle's start: members whose battle character has a field object are protected
// for three seconds; one without an object, a stale handle and a free entry are passed over.
TEST_F(BtlServicesFieldTest, ThePartyIsProtectedThroughItsFieldObjectsAndEachCharacterAppearsOnce) {
    // Four entries cover the four outcomes: a member with a field object, one without, one whose
    // battle handle is stale, and an entry whose own handle is unset although its battle handle is
    // good.
    PartyMemberWork* members = root.Data().partyStatus.work.members;
    const uint32_t bodiless = battle->AddEnemyChara(0, 0);
    ASSERT_NE(bodiless, 0u);
    members[0] = PartyMemberWork{};
    members[0].handle = CharaHandle{21u};
    members[0].battleCharaHandle = enemy;
    members[1] = PartyMemberWork{};
    members[1].handle = CharaHandle{22u};
    members[1].battleCharaHandle = bodiless;
    members[2] = PartyMemberWork{};
    members[2].handle = CharaHandle{23u};
    members[2].battleCharaHandle = enemy + 0x10000u;
    members[3] = PartyMemberWork{};
    members[3].battleCharaHandle = enemy;  // a free entry
    EXPECT_EQ(Body()->protectionTimer, 0.0f);
    // Of the four entries just the first counts, giving 1. The fourth names the same enemy, so a
    // result of 2 would mean that free entries are being used.
    EXPECT_EQ(SetPartyGuardTime(*battle), 1u);
    EXPECT_FLOAT_EQ(Body()->protectionTimer, 3.0f);
    EXPECT_EQ(PlayPartyHitEffect(*battle, nullptr), 0u);

    // Clears any fade left from spawning, so the alpha and time read below come from the spawn
    // effect.
    Body()->fade = MAP_OBJECT_FADE{};
    EXPECT_FALSE(StartCharaSpawnEffect(*battle, bodiless));
    EXPECT_FALSE(StartCharaSpawnEffect(*battle, enemy + 0x10000u));
    ASSERT_TRUE(StartCharaSpawnEffect(*battle, enemy));
    EXPECT_EQ(Body()->fade.alpha, 0.0f);
    EXPECT_EQ(Body()->fade.targetAlpha, 1.0f);
    EXPECT_FLOAT_EQ(Body()->fade.time, kCharaSpawnFadeTime);
    // Stepping by the whole fade time brings alpha from 0 to 1. The refused second start must
    // leave it at 1, since a restart would set it to 0 and hide the character again.
    StepMapObjectFade(*Body(), kCharaSpawnFadeTime);
    EXPECT_FALSE(StartCharaSpawnEffect(*battle, enemy));  // once per character
    EXPECT_EQ(Body()->fade.alpha, 1.0f);
}

}  // namespace
}  // namespace vesk
