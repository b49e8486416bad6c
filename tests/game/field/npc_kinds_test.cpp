// NPC behaviour kinds on the program's field world: facing a speaker (turn completion by angle and
// movement state, the end by duration or by the talk motion), the scripted move with its
// triggers, the idle and notice timers, and the step's writes to the NPC's character.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/field/field_handlers.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_step.h"
#include "game/model/model_controller.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class NpcKindsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        context.dt = 0.1f;
        for (uint32_t i = 0; i < 4; ++i) context.ranges[i] = npcs->GetDefaultRange(i);
        context.focusId = 0xF0C5;
        context.hasFocus = true;
    }
    // An NPC with its field character (at the origin, facing +z), standing at one point.
    CNpcData* NpcWithCharacter(uint32_t id) {
        NpcRoutePoint point;
        NpcPlacementRecord placement;
        placement.points = &point;
        placement.pointCount = 1;
        NpcCreateInfo info;
        info.npcId = id;
        info.source.mode = kNpcSourcePlacement;
        info.source.placement = &placement;
        if (npcs->CreateNpc(info, 0) == 0) return nullptr;
        return npcs->FindNpcData(id);
    }
    MapObject& Character(const CNpcData* npc) { return Object(npc->mapObjectHandle); }
    // A talk with the focus at `degrees` off the NPC's facing, distance 2.
    void Talk(CNpcData* npc, float degrees, float duration, uint8_t returns) {
        const float a = degrees * kNpcDegree;
        context.focusPosition = varo::TVector3(2.0f * std::sin(a), 0.0f, 2.0f * std::cos(a));
        NpcTalkInfo talk;
        talk.targetId = context.focusId;
        talk.duration = duration;
        talk.returns = returns;
        npcs->BeginNpcTalk(npc->npcId, talk);
        npcs->UpdateNpcEvents(context);
    }
    void Step(CNpcData* npc, int frames = 1) {
        for (int i = 0; i < frames; ++i) StepNpc(*npcs, *npc, context);
    }

    NpcUpdateContext context;
};

TEST_F(NpcKindsTest, AFaceCompletesByItsRemainingAngleAndTheMovementState) {
    struct Case {
        float degrees;
        uint32_t movementState;
        bool keepPointYaw;
        uint8_t slot;
        uint8_t turning;
    };
    // Under 30 degrees at once; in movement state 10 only under 1 degree; 90 keeps turning. An
    // NPC that keeps its single point's yaw faces that yaw when the speaker is within 30 degrees.
    for (const Case& c : {Case{20, 0, false, kNpcSlotAfterTalk, 0}, Case{20, 10, false, kNpcSlotStand, 1},
                          Case{0.5f, 10, false, kNpcSlotAfterTalk, 1}, Case{5, 10, false, kNpcSlotStand, 1},
                          Case{90, 0, false, kNpcSlotStand, 1}, Case{20, 10, true, kNpcSlotAfterTalk, 1}}) {
        CNpcData* npc = NpcWithCharacter(0x100);
        ASSERT_NE(npc, nullptr);
        if (!c.keepPointYaw) npc->flags &= ~kNpcKeepPointYaw;
        Character(npc).drive.movementState = c.movementState;
        Talk(npc, c.degrees, 0.0f, 0);
        ASSERT_EQ(npc->CurrentKind(), kNpcKindFace);
        Step(npc, 2);  // the first frame keeps the yaw, the second turns
        EXPECT_EQ(npc->actionSlot, c.slot) << c.degrees << " " << c.movementState;
        EXPECT_EQ(Character(npc).drive.turning, c.turning) << c.degrees << " " << c.movementState;
        npcs->RemoveNpc(0x100);
    }
}

TEST_F(NpcKindsTest, AFaceEndsAfterItsDurationOrWhenItsMotionIsDone) {
    CNpcData* npc = NpcWithCharacter(0x200);
    ASSERT_NE(npc, nullptr);
    Talk(npc, 0.0f, 5.0f, 0);
    Step(npc, 45);
    EXPECT_EQ(npc->CurrentKind(), kNpcKindFace);
    Step(npc, 10);
    EXPECT_EQ(npc->CurrentKind(), kNpcKindStand);  // back to where it was
    EXPECT_GT(npc->stand.waitTime, 2.5f);  // it stands a while (3.2 s) before it goes on

    // Without a duration it ends only when its motion is done and it is to return.
    for (const uint8_t returns : {uint8_t{0}, uint8_t{1}}) {
        npc->ChangeKind(kNpcKindStand);
        Talk(npc, 0.0f, 0.0f, returns);
        Step(npc, 30);
        EXPECT_EQ(npc->CurrentKind(), kNpcKindFace);
        Character(npc).drive.motionDone = 1;
        Step(npc, 2);
        EXPECT_EQ(npc->CurrentKind(), returns != 0 ? kNpcKindStand : kNpcKindFace) << int(returns);
        Character(npc).drive.motionDone = 0;
    }
}

TEST_F(NpcKindsTest, EndFacingActsOnlyOnAFacingNpc) {
    CNpcData* npc = NpcWithCharacter(0x300);
    ASSERT_NE(npc, nullptr);
    EXPECT_FALSE(npcs->EndNpcFacing(0x300));
    EXPECT_FALSE(npcs->EndNpcFacing(0x999));
    Talk(npc, 0.0f, 60.0f, 0);
    EXPECT_TRUE(vesk::CharaNpcControllerPeek::IsTalkActive(*npcs));
    npcs->EndNpcTalk();
    EXPECT_FALSE(vesk::CharaNpcControllerPeek::IsTalkActive(*npcs));
    EXPECT_FLOAT_EQ(npc->face.duration, 0.01f);
    Step(npc, 3);
    EXPECT_EQ(npc->CurrentKind(), kNpcKindStand);
}

TEST_F(NpcKindsTest, AScriptedWalkFiresMoveOnArrivalAndAllWhenItsTimeRunsOut) {
    AcceptTriggers({99});
    NpcCreateInfo info;
    info.npcId = 0x400;
    info.baseKind = kNpcKindStand;
    info.source.mode = kNpcSourcePlacement;
    CNpcData* npc = npcs->AddNpcData(info);  // no character: the record walks itself
    ASSERT_NE(npc, nullptr);
    NpcMoveTiming timing;
    timing.motionTime = 1.0f;
    ASSERT_TRUE(npcs->SetNpcMoveTiming(0x400, timing));
    NpcMoveTarget target;
    target.mode = 4;
    target.position = varo::TVector3(0.0f, 0.0f, 2.0f);
    ASSERT_TRUE(npcs->SetNpcMoveTarget(0x400, target));
    std::vector<uint32_t> fired;
    for (int i = 0; i < 120; ++i) {
        Step(npc);
        for (const TRIGGER_SCRIPT_ENTRY& entry : TakeQueued()) {
            EXPECT_EQ(entry.kind, 99);
            EXPECT_EQ(entry.id, 0x400u);
            fired.push_back(entry.argument);
        }
        if (fired.size() == 2) break;
    }
    ASSERT_EQ(fired, (std::vector<uint32_t>{"MOVE"_h, "ALL"_h}));
    EXPECT_NEAR(npc->position.z, 2.0f, 0.31f);
    Step(npc);
    EXPECT_EQ(npc->CurrentKind(), kNpcKindStand);  // the kind it was in
    EXPECT_EQ(npc->move.mode, 0u);
}

TEST_F(NpcKindsTest, AStandingNpcIdlesAndItsNoticePlaysOnce) {
    CNpcData* npc = NpcWithCharacter(0x500);
    ASSERT_NE(npc, nullptr);
    npc->idleMin = npc->idleMax = 0.5f;
    Step(npc, 8);
    EXPECT_EQ(npc->actionSlot, kNpcSlotIdle);
    // The idle motion is an explicit one, played once.
    EXPECT_EQ(Character(npc).drive.motionHash, "idol"_h);
    EXPECT_EQ(Character(npc).drive.motionModeFlag, 1);
    Character(npc).drive.motionDone = 1;
    Step(npc);
    EXPECT_EQ(npc->actionSlot, kNpcSlotStand);
    Character(npc).drive.motionDone = 0;

    npc->flags |= kNpcNoticeOn;
    npc->idleMin = npc->idleMax = 50.0f;
    npc->idleTimer = -1.0f;
    ASSERT_TRUE(npcs->RequestNpcNotice(0x500));
    Step(npc);
    EXPECT_EQ(npc->actionSlot, kNpcSlotNotice);
    EXPECT_FLOAT_EQ(npc->notice.countdown, 5.0f);
    Character(npc).drive.motionDone = 1;
    Step(npc);
    Character(npc).drive.motionDone = 0;
    EXPECT_EQ(npc->actionSlot, kNpcSlotStand);
    ASSERT_TRUE(npcs->RequestNpcNotice(0x500));  // within the recast time: no second notice
    Step(npc);
    EXPECT_EQ(npc->actionSlot, kNpcSlotStand);
}

TEST_F(NpcKindsTest, TheStepWritesItsMoveAndLookAtToTheCharacter) {
    CNpcData* npc = NpcWithCharacter(0x600);
    ASSERT_NE(npc, nullptr);
    const uint32_t player = AddObject("focus", varo::TVector3(0, 0, 1));
    Object(player).idHash = context.focusId;
    npc->ChangeKind(kNpcKindStand);
    npc->sensedTarget = context.focusId;
    Step(npc, 2);
    const MAP_OBJECT_DRIVE& drive = Character(npc).drive;
    EXPECT_EQ(drive.isNpc, 1);
    EXPECT_EQ(drive.hidden, 1);  // not built yet
    EXPECT_EQ(drive.moving, 0);
    EXPECT_EQ(drive.lookAtMode, kCharaLookAtObject);
    EXPECT_EQ(drive.lookAtTarget, player);
    EXPECT_EQ(drive.lookAtBone, "c_head"_h);
}

// The step senses where the character's head looks: the yaw of its head bone's forward axis
// turned by the character's own yaw (an NPC whose facing follows its head shows that yaw), and
// a built character is marked shown. Without the bone the head looks where the character does.
TEST_F(NpcKindsTest, TheStepSensesTheHeadYawFromTheCharactersHeadBone) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    const float turn = 0.5f;
    varo::assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"},
                  {.name = "c_head", .parent = 0, .rotation = {0, std::sin(turn * 0.5f), 0, std::cos(turn * 0.5f)},
                   .translation = {0, 1.5f, 0}}};
    std::vector<uint8_t> image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    varo::CResSkeleton skeleton;
    ASSERT_TRUE(skeleton.Setup(varo::kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));

    CNpcData* npc = NpcWithCharacter(0x700);
    ASSERT_NE(npc, nullptr);
    npc->flags |= kNpcYawFollowsHead;
    MapObject& character = Character(npc);
    MDL_CREATE_INFO info;
    info.name = "npc_head";
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    character.model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    varo::CObject* model = world->GetModelController().GetModelObject(character.model);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(varo::GetObjectModel(model)->SetSkeleton(&skeleton));
    character.loadState = kMapObjectLoadReady;
    character.rotation.y = 0.25f;
    character.headBone = 0x80000000u | 1u;
    Step(npc);
    EXPECT_NEAR(npc->headYaw, 0.75f, 1e-4f);
    EXPECT_NEAR(npc->displayedYaw, 0.75f, 1e-4f);
    EXPECT_EQ(character.drive.hidden, 0);
    character.headBone = 0;  // no head bone found at the build
    Step(npc);
    EXPECT_NEAR(npc->headYaw, npc->yaw, 1e-6f);

    varo::GetObjectModel(model)->SetSkeleton(nullptr);
    world->GetMapObjects().Reset();
    world->GetModelController().Term();
    SetModelController(previousModels);
}

// Every behaviour kind finds its own handler among the field handler rows; kinds 0 and 4 and
// kinds past the last get the table's default, which keeps the kind, and a row given no record
// does nothing.
TEST(NpcStateHandlerTest, EachKindFindsItsHandler) {
    const FieldRecordHandler keep = GetFieldHandlerTable().defaultValue;
    const struct {
        uint32_t kind;
        FieldRecordHandler handler;
    } cases[] = {{0, keep},
                 {1, &field_handler::NpcRouteWalk},
                 {2, &field_handler::NpcFace},
                 {3, &field_handler::NpcStand},
                 {4, keep},
                 {5, &field_handler::NpcWander},
                 {6, &field_handler::NpcGuided},
                 {7, &field_handler::NpcScriptedMove},
                 {8, keep},
                 {63, keep}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindFieldHandler(c.kind), c.handler) << c.kind;
        EXPECT_EQ(FindFieldHandler(c.kind)(nullptr), kFieldNotHandled) << c.kind;
    }
}

}  // namespace
}  // namespace vesk
