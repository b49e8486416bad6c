// The generator's frame for ready and waiting slots: the spawn gate (engagement, suppression,
// spawn quota, most alive) and the respawn held until the leader is 90 away.
#include "game/battle/enemies/enemy_generate_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class EnemyGenerateUpdateTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        manager = std::make_unique<EnemyGenerateManager>();
        m_previous = SetEnemyGenerateManager(manager.get());
    }
    void TearDown() override {
        manager->Reset();
        SetEnemyGenerateManager(m_previous);
        manager.reset();
        FieldWorldFixture::TearDown();
    }

    std::unique_ptr<EnemyGenerateManager> manager;

private:
    EnemyGenerateManager* m_previous = nullptr;
};

// A ready slot spawns unless its group is engaged (and the slot does not ignore that), is
// suppressed, has spawned its quota or has its most alive; then it waits. An extra slot spawns
// past the gate.
TEST_F(EnemyGenerateUpdateTest, TheSpawnGateSendsReadySlotsBackToWaiting) {
    struct Case {
        const char* what;
        uint8_t active, ignoreActive, suppressed, extra;
        int16_t quota, spawned;
        uint8_t alive;
        uint32_t state;
    };
    const Case cases[] = {
        {"free", 0, 0, 0, 0, 0, 0, 0, kGenerateSpawned},
        {"engaged", 1, 0, 0, 0, 0, 0, 0, kGenerateWaiting},
        {"engaged, ignored", 1, 1, 0, 0, 0, 0, 0, kGenerateSpawned},
        {"suppressed", 0, 0, 1, 0, 0, 0, 0, kGenerateWaiting},
        {"quota spawned", 0, 0, 0, 0, 2, 2, 0, kGenerateWaiting},
        {"below quota", 0, 0, 0, 0, 2, 1, 0, kGenerateSpawned},
        {"most alive", 0, 0, 0, 0, 0, 0, 2, kGenerateWaiting},
        {"most alive, extra", 0, 0, 0, 1, 0, 0, 2, kGenerateSpawned},
    };
    for (const Case& c : cases) {
        manager->Reset();
        manager->generationEnabled = 1;
        GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(1, kGenerateGroupField);
        ASSERT_NE(group, nullptr);
        group->maxAlive = 2;
        group->groupActive = c.active;
        group->ignoreActive = c.ignoreActive;
        group->suppressed = c.suppressed;
        group->quota = c.quota;
        group->spawned = c.spawned;
        group->alive = c.alive;
        GENERATE_CHARA_INFO* slot = manager->AddGenerateChara(10, 1);
        ASSERT_NE(slot, nullptr);
        slot->state = kGenerateReady;
        slot->extra = c.extra;
        manager->Update(0.1f);
        EXPECT_EQ(slot->state, c.state) << c.what;
        EXPECT_EQ(slot->fieldObject != 0, c.state == kGenerateSpawned) << c.what;
    }
}

// A slot cleared near an arrival point holds its respawn while the leader stays within 90 of
// its group's centre; from farther away the hold ends and the slot gets ready once its timer ran.
TEST_F(EnemyGenerateUpdateTest, AHeldRespawnWaitsForTheLeaderToGoNinetyAway) {
    manager->generationEnabled = 1;
    GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(1, kGenerateGroupSymbol);
    ASSERT_NE(group, nullptr);
    group->maxAlive = 1;
    group->areaB.kind = AreaShape::kCylinder;
    group->areaB.x = 80.0f;
    GENERATE_CHARA_INFO* slot = manager->AddGenerateChara(10, 1);
    slot->state = kGenerateWaiting;
    slot->respawn = 1;
    slot->holdRespawn = 1;
    slot->respawnTimer = 0.0f;
    manager->Update(0.1f);
    EXPECT_EQ(slot->state, kGenerateWaiting);
    EXPECT_EQ(slot->holdRespawn, 1);
    Object(player).position.x = -15.0f;  // 95 away
    manager->Update(0.1f);
    EXPECT_EQ(slot->holdRespawn, 0);
    EXPECT_EQ(slot->state, kGenerateReady);
}

}  // namespace
}  // namespace vesk
