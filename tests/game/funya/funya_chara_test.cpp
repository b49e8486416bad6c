// The funya character records on a world's object table: each record's game character and its
// release, handles that go stale, the appearance through the frame update and its lock, throws
// as particles given back to the pool, and one frame's movement worked out from a move request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/chara/easy_action.h"
#include "game/chara/chara_collision.h"
#include "game/funya/funya_facial.h"
#include "game/funya/funya_manager.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaCharaTest : public test::FunyaFixture {
protected:
    CFunyaCharaManager& Charas() { return funya->GetCharaManager(); }
    uint32_t Make(uint8_t large, uint32_t unit = 0x00010007u) {
        FUNYA_CHARA_CREATE_INFO info;
        info.large = large;
        info.unitHandle = unit;
        info.position[0] = 2.0f;
        info.yaw = 0.5f;
        return Charas().CreateChara(info);
    }
    MapObject* ObjectOf(uint32_t handle) {
        const FUNYA_CHARA* chara = Charas().GetChara(handle);
        return chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    }
};

TEST_F(FunyaCharaTest, ARecordMakesItsGameCharacterAndReleasesItWithTheRecord) {
    const uint32_t small = Make(0);
    const uint32_t large = Make(1, 0x00020008u);
    ASSERT_NE(small, 0u);
    MapObject* object = ObjectOf(small);
    ASSERT_NE(object, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "funya_%08x", small);
    EXPECT_STREQ(object->name, name);
    EXPECT_EQ(object->idHash, 0x00010007u);  // found by its unit's handle
    EXPECT_EQ(object->kind, CFunyaCharaManager::kObjectKind);
    EXPECT_EQ(object->position.x, 2.0f);
    EXPECT_EQ(object->rotation.y, 0.5f);
    EXPECT_GE(object->scale.x, 0.8f);
    EXPECT_LT(object->scale.x, 1.1f);
    EXPECT_EQ(object->scale.y, object->scale.x);
    EXPECT_EQ(object->scale.z, object->scale.x);
    const MapObject& leader = *ObjectOf(large);
    EXPECT_EQ(leader.kind, CFunyaCharaManager::kObjectKindLarge);
    EXPECT_EQ(leader.scale.x, 1.2f);
    EXPECT_EQ(leader.scale.z, 1.2f);

    EXPECT_EQ(Charas().FindByCharaHandle(0), nullptr);  // free records hold 0 too
    EXPECT_EQ(Charas().FindByCharaHandle(leader.handle), Charas().GetChara(large));

    const uint32_t objectHandle = object->handle;
    Charas().DeleteChara(small);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(objectHandle), nullptr);
    EXPECT_EQ(Charas().GetChara(small), nullptr);
    const uint32_t again = Make(0);
    EXPECT_EQ(again & 0xFFFFu, 0u);  // the freed index, a new serial
    EXPECT_NE(again, small);
    EXPECT_EQ(Charas().GetChara(small), nullptr);
}

TEST_F(FunyaCharaTest, TheFrameUpdateBuildsAShownModelAndKeepsItWhileTheAppearanceIsLocked) {
    const uint32_t handle = Make(0);
    ASSERT_TRUE(Charas().RequestShow(handle));
    EXPECT_TRUE(Charas().IsCharaLoading(handle));
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(Charas().GetChara(handle)->m_showState, kFunyaShown);
    EXPECT_EQ(ObjectOf(handle)->loadState, kMapObjectLoadRequested);  // asked for in the same update

    ObjectOf(handle)->loadState = kMapObjectLoadReady;  // as the character builder leaves it
    Charas().RequestHide(handle);
    Charas().m_appearanceLocked = 1;
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(ObjectOf(handle)->loadState, kMapObjectLoadReady);
    Charas().m_appearanceLocked = 0;
    Charas().Update(1.0f / 30.0f);
    EXPECT_NE(ObjectOf(handle)->loadState, kMapObjectLoadReady);
}

TEST_F(FunyaCharaTest, ThrownCharactersGiveTheirParticlesBackSoThePoolNeverRunsDry) {
    const uint32_t handle = Make(0);
    ParticlePool& pool = Charas().GetParticlePool();
    ASSERT_TRUE(pool.IsCreated());
    FUNYA_THROW_REQ thrown;
    thrown.position[1] = 1.0f;
    thrown.velocity[1] = 2.0f;
    thrown.life = 0.05f;
    // Many more throws than the pool has particles, each landing before the next.
    for (uint32_t i = 0; i < 3 * CFunyaCharaManager::kParticleCount; ++i) {
        Charas().ThrowAsParticle(handle, thrown);
        ASSERT_NE(Charas().GetParticleObj(handle), nullptr) << "throw " << i;
        Charas().UpdateParticles(0.1f);  // its life runs out
        Charas().UpdateParticles(0.1f);  // and its particle goes back
        EXPECT_EQ(pool.GetLiveCount(), 0u) << "throw " << i;
    }
    // A throw replaced by another releases the first particle.
    Charas().ThrowAsParticle(handle, thrown);
    Charas().ThrowAsParticle(handle, thrown);
    Charas().UpdateParticles(0.0f);
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    EXPECT_EQ(Charas().CountParticleObjs(), 1u);
    Charas().DeleteChara(handle);
    Charas().UpdateParticles(0.0f);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    EXPECT_EQ(Charas().CountParticleObjs(), 0u);
}

struct MoveCase {
    const char* name;
    int32_t mode;
    uint8_t reqFlags;
    float dir[3];
    float targetYaw;
    float addMove[3];
    int32_t wantMode;
    uint8_t wantMove;
    uint8_t wantPlace;
};

TEST_F(FunyaCharaTest, OneFramesMovementFollowsTheRequest) {
    const MoveCase cases[] = {
        {"turn already there", kFunyaMoveTurn, 0, {0, 0, 0}, 0.505f, {0, 0, 0}, kFunyaMoveStop, 0, 0},
        {"turn", kFunyaMoveTurn, 0, {0, 0, 0}, 1.5f, {0, 0, 0}, kFunyaMoveTurn, 0, 0},
        {"run", kFunyaMoveRun, kFunyaReqMove, {1, 0, 0}, 0.0f, {0, 0, 0}, kFunyaMoveRun, 1, 0},
        {"run without a direction turns", kFunyaMoveRun, kFunyaReqMove, {0, 0, 0}, 1.5f, {0, 0, 0}, kFunyaMoveTurn, 0, 0},
        {"placed whatever the mode", kFunyaMoveRun, kFunyaReqPlace, {4, 5, 6}, 1.0f, {0, 0, 0}, kFunyaMoveStop, 0, 1},
        {"displacement turning back", kFunyaMoveRun, kFunyaReqMove, {0, 0, 1}, 0.0f, {0, 0, -9}, kFunyaMoveStop, 0, 0},
    };
    for (const MoveCase& c : cases) {
        FUNYA_CHARA chara;
        chara.m_yaw = 0.5f;
        chara.m_walkSpeed = 0.2f;
        chara.m_runSpeed = 3.0f;
        chara.m_moveSpeed = 3.0f;
        chara.m_lastMoveMode = kFunyaMoveRun;
        chara.m_mode = c.mode;
        chara.m_reqFlags = c.reqFlags;
        std::memcpy(chara.m_dir, c.dir, sizeof chara.m_dir);
        std::memcpy(chara.m_addMove, c.addMove, sizeof chara.m_addMove);
        chara.m_targetYaw = c.targetYaw;
        FUNYA_MOVE_INPUT input;
        input.dt = 1.0f / 30.0f;
        input.framePhase = 1;  // not the record's probe phase
        FUNYA_MOVE_OUTPUT out;
        ComputeFunyaMove(Charas(), input, chara, out);
        EXPECT_EQ(out.mode, c.wantMode) << c.name;
        EXPECT_EQ((out.flags & kFunyaOutMove) != 0, c.wantMove != 0) << c.name;
        EXPECT_EQ((out.flags & kFunyaOutPlace) != 0, c.wantPlace != 0) << c.name;
        if (c.wantPlace != 0) {
            EXPECT_EQ(out.vel[0], 4.0f);
            EXPECT_EQ(out.vel[2], 6.0f);
            EXPECT_EQ(out.yaw, 1.0f);
        }
    }
}

TEST_F(FunyaCharaTest, TheSpeedClosesOnTheRunSpeedByTheSmoothingFactor) {
    FUNYA_CHARA chara;
    chara.m_runSpeed = 3.0f;
    chara.m_walkSpeed = 0.2f;
    float expected = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        chara.m_mode = kFunyaMoveRun;
        chara.m_reqFlags = kFunyaReqMove;
        chara.m_speed = 0.0f;  // the mode's speed
        chara.m_dir[0] = 1.0f;
        FUNYA_MOVE_INPUT input;
        input.dt = 0.05f;
        FUNYA_MOVE_OUTPUT out;
        ComputeFunyaMove(Charas(), input, chara, out);
        expected = (1.0f - 4.8f * 0.05f) * expected + 4.8f * 0.05f * 3.0f;
        EXPECT_FLOAT_EQ(chara.m_moveSpeed, expected) << frame;
        EXPECT_FLOAT_EQ(out.vel[0], expected);
    }
    EXPECT_GT(chara.m_moveSpeed, 2.9f);
}

TEST_F(FunyaCharaTest, RequestsAreTakenOnceAndTheFrameHandsThemToTheGameCharacter) {
    const uint32_t first = Make(0);
    const uint32_t handle = Make(0);
    const float up[3] = {0.0f, 4.0f, 1.0f};
    ASSERT_TRUE(Charas().RequestJump(handle, up));
    Charas().GetChara(handle)->m_jumpActive = 1;  // as the frame starts it
    EXPECT_FALSE(Charas().RequestJump(handle, up));
    EXPECT_FALSE(Charas().RequestJumpEx(handle, up, 0, 0));
    EXPECT_TRUE(Charas().RequestJumpEx(handle, up, 0, 1));
    EXPECT_EQ(Charas().GetChara(handle)->m_jumpAttack, 0);
    Charas().GetJumpHit(handle & 0xFFFFu).nameHash = 0x77;
    EXPECT_EQ(Charas().FindByJumpHit(0x77), handle);  // not the first record
    EXPECT_EQ(Charas().FindByJumpHit(0), 0u);
    static_cast<void>(first);

    // A placement asked for this frame: a second request of the frame does not replace it.
    FUNYA_MOVE_REQ place;
    place.m_reqFlags = kFunyaReqPlace | kFunyaReqTaken;
    place.m_dir[0] = 5.0f;
    place.m_dir[2] = -1.0f;
    place.m_targetYaw = 0.25f;
    Charas().SetMoveRequest(handle, place);
    FUNYA_MOVE_REQ walk;
    walk.m_mode = kFunyaMoveWalk;
    walk.m_reqFlags = kFunyaReqMove;
    Charas().SetMoveRequest(handle, walk);
    EXPECT_EQ(Charas().GetChara(handle)->m_mode, kFunyaMoveNone);
    Charas().Update(1.0f / 30.0f);
    const MapObject& object = *ObjectOf(handle);
    EXPECT_EQ(object.placed, 1);
    EXPECT_EQ(object.placedPosition.x, 5.0f);
    EXPECT_EQ(object.placedPosition.z, -1.0f);
    EXPECT_EQ(object.placedYaw, 0.25f);
    EXPECT_EQ(Charas().GetChara(handle)->m_reqFlags, 0);  // consumed by the frame
    EXPECT_EQ(Charas().GetChara(handle)->m_mode, kFunyaMoveNone);
}

// The jump reads the ground from the character's controller when it has one: its state, slide
// flag and ground normal; the drive's flag stands only for a character without a controller.
TEST_F(FunyaCharaTest, TheJumpReadsTheGroundFromTheCharactersController) {
    const uint32_t handle = Make(0);
    FUNYA_CHARA& chara = *Charas().GetChara(handle);
    MapObject& object = *ObjectOf(handle);
    object.loadState = kMapObjectLoadReady;
    chara.m_active = 1;
    object.drive.airborne = 1;
    chara.m_jumpState = kFunyaJumpFalling;
    chara.m_fallTime = 0.5f;
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpFalling);  // still in the air by the drive's word

    CCharaCollision body;  // a controller that stands on nothing yet: not airborne
    object.components.collision = &body;
    chara.m_sliding = 1;
    chara.m_groundNormal[0] = 0.5f;
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpNone);  // landed, as the controller says
    EXPECT_EQ(chara.m_jumpActive, 0);
    EXPECT_EQ(chara.m_sliding, 0);
    EXPECT_EQ(chara.m_groundNormal[0], body.GetGroundNormal().x);
    EXPECT_EQ(chara.m_fallTime, -1.0f);
    object.components.collision = nullptr;
}

// A jump rises until gravity's speed overtakes its rise; then it falls, and a fall that never
// lands ends after ten seconds.
TEST_F(FunyaCharaTest, AJumpFallsOnceGravityOvertakesItsRiseAndAnEndlessFallEndsAfterTenSeconds) {
    const uint32_t handle = Make(0);
    FUNYA_CHARA& chara = *Charas().GetChara(handle);
    MapObject& object = *ObjectOf(handle);
    object.loadState = kMapObjectLoadReady;
    chara.m_active = 1;
    CCharaCollision body;
    object.components.collision = &body;
    chara.m_jumpState = kFunyaJumpRising;
    chara.m_jumpActive = 1;
    chara.m_jumpVec[1] = 4.0f;

    CharaCollisionPeek::SetAirborne(body, 3.5f);  // still rising
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpRising);
    CharaCollisionPeek::SetAirborne(body, 4.5f);  // the apex is passed
    Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpFalling);
    EXPECT_GE(chara.m_fallTime, 0.0f);
    EXPECT_LT(chara.m_fallTime, 0.1f);
    for (int i = 0; i < 290 && chara.m_jumpState == kFunyaJumpFalling; ++i) Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpFalling);  // 10 s of falling not yet over
    for (int i = 0; i < 20 && chara.m_jumpState == kFunyaJumpFalling; ++i) Charas().Update(1.0f / 30.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpNone);
    EXPECT_EQ(chara.m_jumpActive, 0);
    EXPECT_EQ(chara.m_jumpVec[1], 0.0f);
    object.components.collision = nullptr;
}

// A soft stop lets the action leave through its end; a hard one empties the main slot at once and
// asks for the base action again, so the character does not stand frozen in the stopped motion.
TEST_F(FunyaCharaTest, AStoppedActionEndsThroughItsRouteOrAtOnceWithTheBaseActionWanted) {
    // The funya act data as loaded: one action set.
    cfgw::Writer file;
    file.Entry("ACT_SET_BEGIN").Int(1);
    file.Entry("ACT_SET").Str("WALK").Str("walk_s").Str("walk_l").Str("walk_e").Float(-1.0f);
    const std::vector<uint8_t> image = file.Build();
    RES_EA_ACT_DATA data;
    ASSERT_TRUE(ReadEasyActionData(&data, image.data(), static_cast<uint32_t>(image.size()), 36));
    EaActRegistry& registry = Charas().GetEaSet().GetRegistry();
    EA_ACT_DATA* entry = registry.GetElement(registry.InsertKey("funyaCommonAct"_h));
    ASSERT_NE(entry, nullptr);
    entry->data = &data;
    data.AddRef();
    for (const bool soft : {true, false}) {
        SCOPED_TRACE(soft);
        const uint32_t handle = Make(0);
        EA_ACT_PLAYER* player = Charas().GetEaSet().FindPlayer(Charas().GetChara(handle)->m_eaObject);
        ASSERT_NE(player, nullptr);
        EA_ACT_EX_INFO walk;
        walk.nameHash = "WALK"_h;
        const uint32_t playId = Charas().PlayRequestAction(handle, walk);
        ASSERT_NE(playId, 0u);
        player->flags = static_cast<uint8_t>(player->flags & ~kEaFlagBaseWanted);
        EXPECT_FALSE(Charas().StopAction(handle, soft, playId + 1));  // not the playing id
        EXPECT_TRUE(Charas().StopAction(handle, soft, playId));
        if (soft) {
            EXPECT_EQ(player->main.nameHash, "WALK"_h);
            EXPECT_NE(player->flags & kEaFlagLoopOver, 0);
            EXPECT_EQ(player->phase, 1u);
        } else {
            EXPECT_EQ(player->main.nameHash, 0u);
            EXPECT_NE(player->flags & kEaFlagBaseWanted, 0);
            EXPECT_FALSE(Charas().IsActionPlaying(handle, playId));
        }
        Charas().DeleteChara(handle);
    }
    entry->data = nullptr;
    data.Release();
}

TEST_F(FunyaCharaTest, AnExpressionPlaysTheBaseMotionAndItsPositionsInTheFollowingSlots) {
    const uint32_t handle = Make(1);
    MapObject& object = *ObjectOf(handle);
    const auto slot = [&object](uint32_t i) { return object.motions.GetEntries()[i].halves[0]; };
    // The common act data is not there: no face, the positions take its slot.
    FUNYA_FACE_REQ onlyB;
    onlyB.type = 7;  // as random
    onlyB.positionB = "表情位置3L"_h;
    onlyB.weightB = 0.25f;
    const FUNYA_FACE_RESULT played = PlayFunyaFacialMotion(object.handle, onlyB);
    EXPECT_EQ(played.face, 0u);
    EXPECT_EQ(slot(2).motion, static_cast<uint32_t>("フニャフニャ1L"_h));
    EXPECT_EQ(slot(3).motion, static_cast<uint32_t>("表情位置3L"_h));
    EXPECT_EQ(slot(3).blend, 0.25f);
    EXPECT_EQ(played.positionA, 0u);
    EXPECT_EQ(played.requestPairs[2], static_cast<uint32_t>("表情位置3L"_h));

    // A funya's own expression without a facial record: the default position at full weight.
    const FUNYA_FACE_RESULT own = PlayFunyaFacialMotionAuto(object.handle);
    EXPECT_EQ(own.positionA, static_cast<uint32_t>("表情位置1L"_h));
    EXPECT_EQ(own.weightA, 1.0f);
    EXPECT_EQ(own.positionB, 0u);
    // Another character draws a pair of positions.
    const uint32_t other = Make(0);
    const FUNYA_FACE_RESULT drawn = PlayFunyaFacialMotionAuto(ObjectOf(other)->handle);
    EXPECT_NE(drawn.positionA, 0u);
    EXPECT_NE(drawn.positionB, 0u);
    EXPECT_EQ(PlayFunyaFacialMotionAuto(0x7FFF0001u).positionA, 0u);  // a stale handle plays nothing
}

// A menu character's Funya face reaches the same expression through the field's answer: the face
// it was given, else the Funya's own.
TEST_F(FunyaCharaTest, AMenuFunyasFaceIsPlayedThroughTheFieldsAnswer) {
    const IKingdomMenuCharaModel* field = Seam<IKingdomMenuCharaModel>::Get();
    ASSERT_NE(field, nullptr);
    const uint32_t handle = Make(1);
    MapObject& object = *ObjectOf(handle);
    const auto slot = [&object](uint32_t i) { return object.motions.GetEntries()[i].halves[0]; };
    KingdomCharaFunyaFace face;
    face.positionB = "表情位置3L"_h;
    face.weightB = 0.25f;
    field->PlayFunyaFacial(object.handle, &face);
    EXPECT_EQ(slot(2).motion, static_cast<uint32_t>("フニャフニャ1L"_h));
    EXPECT_EQ(slot(3).motion, static_cast<uint32_t>("表情位置3L"_h));
    EXPECT_EQ(slot(3).blend, 0.25f);
    field->PlayFunyaFacial(object.handle, nullptr);
    EXPECT_EQ(slot(3).motion, static_cast<uint32_t>("表情位置1L"_h)) << "its own face";
    EXPECT_EQ(slot(3).blend, 1.0f);
    field->PlayFunyaFacial(0, &face);  // no object: nothing
}

}  // namespace
}  // namespace vesk
