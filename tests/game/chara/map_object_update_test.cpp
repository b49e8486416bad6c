// The field characters' frame on built records whose models come from a world model controller
// that no frame drives: visibility from the apply bits and the attach target, the placement and
// the NPC warp, a move request (the record's own or handed to the control action or the action
// parameters), the fade asked of the record reaching the model's alpha, the
// display bits, and pending attachments to a field object or a map entry.
#include "game/chara/mapobject/map_object_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property.h"
#include "engine/physbody/physics_cloth_component.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/look/chara_hide_rules.h"
#include "game/chara/mapobject/map_object_attach.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/model_ik.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/act_cfg.h"
#include "game/funya/chara_state_rules.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/sound/motion_sound_component.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/world_tables.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/motion_sound_component_peek.h"
#include "tests/support/peek/engine/model/anime/look_at_peek.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/peek/game/chara/look/chara_facial_peek.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Stands in for the facial component: keeps the named events the character is sent.
class FacialRecorder final : public varo::CProperty {
public:
    FacialRecorder() {
        m_receivesMessages = 1;
        SetTypeName("CCharaFacial");
    }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        void** args = static_cast<void**>(argument);
        Event event{hash, count, *static_cast<uint32_t*>(args[0]), {}};
        for (int32_t i = 1; i < count && i < 5; ++i) event.values[i - 1] = *static_cast<float*>(args[i]);
        if (hash == "StopEmotion"_h) event.values[0] = *static_cast<float*>(args[0]);
        events.push_back(event);
        return true;
    }
    struct Event {
        uint32_t hash;
        int32_t count;
        uint32_t first;
        float values[4];
    };
    std::vector<Event> events;
};

constexpr uint32_t kAllApplyBits = varo::kObjectEnabled | varo::kObjectEnable2 | varo::kObjectDisplay;

class MapObjectUpdateTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        frame.dt = 0.5f;
        frame.camera = varo::GetIdentityMatrix44();
    }
    void TearDown() override {
        SetMapObjectNpcPostUpdateHook(nullptr);
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        test::FieldWorldFixture::TearDown();
    }

    CModelController& Models() { return world->GetModelController(); }
    // A built record with a model object (and its model component) of its name.
    MapObject& Built(const char* name, uint32_t applyFlags = kAllApplyBits) {
        MapObject& object = Object(AddObject(name, varo::TVector3()));
        MDL_CREATE_INFO info;
        info.name = name;
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        object.model = *Models().AddModel(info);
        Models().ProcessRequests();
        object.applyFlags = applyFlags;
        object.loadState = kMapObjectLoadReady;
        return object;
    }
    varo::CObject& Model(const MapObject& object) { return *Models().GetModelObject(object.model); }
    float Alpha(const MapObject& object) { return varo::GetObjectModel(&Model(object))->m_alpha; }
    // The records here skip the builder, which keeps their component pointers: the frame finds
    // what each test added to a model since.
    void Frame() {
        for (MapObject& object : world->GetMapObjects().GetTables()->objects.records) {
            if (object.handle != 0) FindMapObjectComponents(object);
        }
        UpdateFieldCharacters(world->GetMapObjects(), world->GetMapTables(), frame);
    }

    CModelController* previousModels = nullptr;
    MAP_OBJECT_FRAME frame;
    alignas(FacialRecorder) unsigned char facialStorage[sizeof(FacialRecorder)];
    // Outlives the records' teardown, which gives back the references the actions hold.
    CActCfg actionSet{"update_test_act"_h};
};

TEST_F(MapObjectUpdateTest, TheModelIsEnabledByTheFirstApplyBitAndByTheAttachTargetsActivity) {
    MapObject& body = Built("body");
    MapObject& weapon = Built("weapon");
    ASSERT_NE(varo::FindModelComponent(&Model(body)), nullptr);
    ASSERT_TRUE(world->GetMapObjects().AttachMapObject(weapon.handle, body.handle, "bone"_h));
    Frame();
    EXPECT_TRUE(Model(body).HasFlag(varo::kObjectEnabled));
    EXPECT_TRUE(Model(weapon).HasFlag(varo::kObjectEnabled));

    body.applyFlags = 0;
    Frame();
    EXPECT_FALSE(Model(body).HasFlag(varo::kObjectEnabled));
    EXPECT_FALSE(Model(weapon).HasFlag(varo::kObjectEnabled));  // the body went: so does its weapon
    weapon.attachOwnVisibility = 1;
    Frame();
    EXPECT_TRUE(Model(weapon).HasFlag(varo::kObjectEnabled));
    body.applyFlags = kAllApplyBits;
    Frame();
    EXPECT_TRUE(Model(body).HasFlag(varo::kObjectEnabled));

    // Its driver's hidden mark (an NPC's hidden model for its attachment) hides it as well.
    weapon.drive.hidden = 1;
    Frame();
    EXPECT_FALSE(Model(weapon).HasFlag(varo::kObjectEnabled));
    weapon.drive.hidden = 0;
    Frame();
    EXPECT_TRUE(Model(weapon).HasFlag(varo::kObjectEnabled));

    // A record that still builds keeps the bits its builder gave the model.
    MapObject& building = Built("building", 0);
    building.loadState = kMapObjectLoadStaging;
    Frame();
    EXPECT_TRUE(Model(building).HasFlag(varo::kObjectEnabled));
}

TEST_F(MapObjectUpdateTest, APlacementAndTheNpcWarpMoveRecordAndModelOnceAndWaitWhileHidden) {
    MapObject& chara = Built("chara", 0);
    chara.placed = 1;
    chara.placedPosition = varo::TVector3(1.0f, 2.0f, 3.0f);
    chara.placedYaw = 0.5f;
    chara.moveDelta = varo::TVector3(4.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(chara.placed, 1);  // hidden: the placement waits
    EXPECT_EQ(chara.position.x, 0.0f);

    chara.applyFlags = kAllApplyBits;
    Frame();
    EXPECT_EQ(chara.placed, 0);
    EXPECT_EQ(chara.position.z, 3.0f);
    EXPECT_EQ(chara.GetYaw(), 0.5f);
    EXPECT_EQ(Model(chara).GetLocalPos().y, 2.0f);
    EXPECT_EQ(Model(chara).GetLocalRot().y, 0.5f);
    EXPECT_EQ(chara.moveDelta.x, 0.0f);  // a move still asked for ends with the warp

    chara.position = varo::TVector3(9.0f, 9.0f, 9.0f);  // the record moves on; no new placement
    Frame();
    EXPECT_EQ(Model(chara).GetLocalPos().x, 1.0f);

    chara.drive.warp = 1;
    chara.drive.warpPosition = varo::TVector3(-1.0f, 0.0f, 5.0f);
    chara.drive.warpYaw = 1.5f;
    Frame();
    EXPECT_EQ(chara.drive.warp, 0);
    EXPECT_EQ(chara.drive.warpPosition.z, 0.0f);
    EXPECT_EQ(chara.position.x, -1.0f);
    EXPECT_EQ(Model(chara).GetLocalPos().z, 5.0f);
    EXPECT_EQ(Model(chara).GetLocalRot().y, 1.5f);
}

TEST_F(MapObjectUpdateTest, AMoveRequestMovesByItsVectorAsAVelocityOnce) {
    MapObject& chara = Built("chara");
    chara.position = varo::TVector3(1.0f, 0.0f, 1.0f);
    chara.rotation.y = 0.25f;
    chara.moveDelta = varo::TVector3(-2.0f, 0.0f, 4.0f);
    chara.moveRequest = 1;
    Frame();
    EXPECT_EQ(chara.moveRequest, 0);
    EXPECT_FLOAT_EQ(chara.position.x, 0.0f);
    EXPECT_FLOAT_EQ(chara.position.z, 3.0f);
    EXPECT_FLOAT_EQ(Model(chara).GetLocalPos().z, 3.0f);
    EXPECT_EQ(Model(chara).GetLocalRot().y, 0.25f);
    Frame();  // consumed: no further step
    EXPECT_FLOAT_EQ(chara.position.z, 3.0f);
    // Keeping its facing it turns to the target yaw and keeps its tilt.
    chara.rotation = varo::TVector3(0.1f, 0.25f, -0.2f);
    chara.moveDelta = varo::TVector3(1.0f, 0.0f, 0.0f);
    chara.moveKeepFacing = 1;
    chara.moveTargetYaw = 1.5f;
    chara.moveRequest = 1;
    Frame();
    EXPECT_EQ(chara.rotation.y, 1.5f);
    EXPECT_EQ(chara.rotation.x, 0.1f);
    EXPECT_EQ(chara.rotation.z, -0.2f);
}

// An NPC's own step drives its character: the move it wrote this frame becomes the record's move
// request once (a velocity; standing, a zero one; a turn in place turns it to the step's yaw), a
// frame the step did not write asks nothing, and a request already made for the record stands.
TEST_F(MapObjectUpdateTest, TheMoveAnNpcsStepWritesBecomesTheRecordsMoveRequestOnce) {
    MapObject& chara = Built("chara");
    chara.position = varo::TVector3(1.0f, 0.0f, 1.0f);
    chara.drive.isNpc = 1;
    chara.drive.moving = 1;
    chara.drive.moveVector = varo::TVector3(2.0f, 0.0f, 0.0f);
    chara.drive.npcMoveWritten = 1;
    Frame();
    EXPECT_FLOAT_EQ(chara.position.x, 2.0f);
    EXPECT_FLOAT_EQ(Model(chara).GetLocalPos().x, 2.0f);
    EXPECT_EQ(chara.drive.npcMoveWritten, 0);
    Frame();  // not written again (a held step): no request
    EXPECT_FLOAT_EQ(chara.position.x, 2.0f);
    EXPECT_EQ(chara.moveRequest, 0);
    chara.drive.moving = 0;
    chara.drive.turning = 1;
    chara.drive.yaw = 0.75f;
    chara.drive.npcMoveWritten = 1;
    Frame();
    EXPECT_FLOAT_EQ(chara.position.x, 2.0f);
    EXPECT_EQ(chara.rotation.y, 0.75f);
    chara.drive.moving = 1;
    chara.drive.turning = 0;
    chara.drive.npcMoveWritten = 1;
    chara.moveDelta = varo::TVector3(0.0f, 0.0f, 4.0f);
    chara.moveRequest = 1;
    Frame();
    EXPECT_FLOAT_EQ(chara.position.x, 2.0f);
    EXPECT_FLOAT_EQ(chara.position.z, 3.0f);
    // Not an NPC (the player, a follower): its drive is not a move request.
    chara.drive.isNpc = 0;
    chara.drive.npcMoveWritten = 1;
    Frame();
    EXPECT_FLOAT_EQ(chara.position.x, 2.0f);
}

// An NPC that moves itself (no action player) faces the way its step walks it; a turn of the
// step's own wins, and standing it keeps its facing.
TEST_F(MapObjectUpdateTest, AnNpcThatMovesItselfFacesTheWayItWalksUnlessItsStepTurnsIt) {
    MapObject& chara = Built("chara");
    chara.rotation.y = 0.3f;
    chara.drive.isNpc = 1;
    const auto step = [&](uint8_t moving, uint8_t turning, const varo::TVector3& vector, float yaw) {
        chara.drive.moving = moving;
        chara.drive.turning = turning;
        chara.drive.moveVector = vector;
        chara.drive.yaw = yaw;
        chara.drive.npcMoveWritten = 1;
        Frame();
    };
    step(1, 0, varo::TVector3(0.0f, 0.0f, -2.0f), 0.3f);
    EXPECT_FLOAT_EQ(chara.rotation.y, std::atan2(0.0f, -2.0f));
    EXPECT_FLOAT_EQ(Model(chara).GetLocalRot().y, std::atan2(0.0f, -2.0f));
    step(1, 0, varo::TVector3(-1.0f, 0.0f, 1.0f), 0.3f);
    EXPECT_FLOAT_EQ(chara.rotation.y, std::atan2(-1.0f, 1.0f));
    step(1, 1, varo::TVector3(2.0f, 0.0f, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ(chara.rotation.y, 0.4f);
    step(0, 0, varo::TVector3(2.0f, 0.0f, 0.0f), 0.9f);
    EXPECT_FLOAT_EQ(chara.rotation.y, 0.4f);
}

// The character's movement components take a move request in place of the record: the control
// action's queue while its owner animates, else the action player's goal in its parameters.
TEST_F(MapObjectUpdateTest, AMoveRequestGoesToTheControlActionOrTheActionParametersInsteadOfTheRecord) {
    CompleteCharaActParamClass();
    CompleteCharaActionClass();
    CompleteCharaCtrlActionClass();
    MapObject& acting = Built("acting");
    ASSERT_NE(FindOrAddCharaAction(&Model(acting)), nullptr);
    CCharaActParam* param = FindOrAddCharaActParam(&Model(acting));
    ASSERT_NE(param, nullptr);
    acting.position = varo::TVector3(1.0f, 0.0f, 1.0f);
    acting.rotation.y = 0.25f;
    acting.moveActionState = kCharaMoveRun;
    acting.moveSpeedRate = 0.5f;
    acting.moveDelta = varo::TVector3(3.0f, 0.0f, 4.0f);
    acting.moveRequest = 1;
    Frame();
    EXPECT_EQ(acting.moveRequest, 0);
    EXPECT_EQ(acting.position.x, 1.0f);  // the movement moves it, not the record
    EXPECT_FLOAT_EQ(param->m_refPosition.x, 1.6f);
    EXPECT_FLOAT_EQ(param->m_refPosition.z, 1.8f);
    EXPECT_FLOAT_EQ(param->m_moveDir.z, 0.8f);
    EXPECT_FLOAT_EQ(param->m_moveRot.y, std::atan2(3.0f, 4.0f));
    EXPECT_EQ(param->m_moveState, kCharaMoveRun);
    EXPECT_FLOAT_EQ(param->m_moveSpeed, 5.0f);
    EXPECT_FLOAT_EQ(param->m_moveSpeedRate, 0.5f);
    // The next frame asks nothing: the character stands where its record is, facing its yaw (a
    // move asked once ends with its frame); the speed stays for the movement to slow from.
    acting.position = varo::TVector3(2.0f, 0.0f, 3.0f);
    Frame();
    EXPECT_EQ(param->m_refPosition.x, 2.0f);
    EXPECT_EQ(param->m_refPosition.z, 3.0f);
    EXPECT_EQ(varo::LengthVec3(param->m_moveDir), 0.0f);
    EXPECT_EQ(param->m_moveRot.y, 0.25f);
    EXPECT_EQ(param->m_moveState, kCharaMoveStand);
    EXPECT_FLOAT_EQ(param->m_moveSpeed, 5.0f);
    acting.position = varo::TVector3(1.0f, 0.0f, 1.0f);

    // An action set that forbids moving drops the request.
    actionSet.m_loaded = 1;
    actionSet.m_settings.flags = kActSetNoMove;
    ASSERT_TRUE(FindCharaAction(&Model(acting))->SetActCfg(&actionSet));
    param->m_moveDir = varo::TVector3();
    acting.moveRequest = 1;
    Frame();
    EXPECT_EQ(acting.moveRequest, 0);
    EXPECT_EQ(param->m_moveDir.z, 0.0f);
    EXPECT_EQ(acting.position.x, 1.0f);
    actionSet.m_settings.flags = 0;

    // A zero vector: the goal is where the record stands, facing its yaw, standing.
    param->m_moveSpeed = 7.0f;
    acting.moveDelta = varo::TVector3();
    acting.moveRequest = 1;
    Frame();
    EXPECT_EQ(param->m_refPosition.x, 1.0f);
    EXPECT_EQ(param->m_moveDir.z, 0.0f);
    EXPECT_EQ(param->m_moveRot.y, 0.25f);
    EXPECT_EQ(param->m_moveState, kCharaMoveStand);
    EXPECT_EQ(param->m_moveSpeed, 7.0f);

    MapObject& controlled = Built("controlled");
    FindOrAddCharaActParam(&Model(controlled));
    auto* control = dynamic_cast<CCharaCtrlAction*>(
        varo::CreateRegisteredObject(&Model(controlled), kMapObjectModelArea, "CCharaCtrlAction"_h));
    ASSERT_NE(control, nullptr);
    control->ClearRequests();
    // Its control action owns its parameters' goal: a frame without a request leaves it.
    ASSERT_NE(FindOrAddCharaAction(&Model(controlled)), nullptr);
    FindCharaActParam(&Model(controlled))->m_moveDir = varo::TVector3(0.0f, 0.0f, 1.0f);
    Frame();
    EXPECT_EQ(FindCharaActParam(&Model(controlled))->m_moveDir.z, 1.0f);
    controlled.moveDelta = varo::TVector3(0.0f, 0.0f, 2.0f);
    controlled.moveRequest = 1;
    Frame();
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_EQ(control->GetRequests().entries[0].kind, kCtrlActMove);
    EXPECT_EQ(controlled.position.z, 0.0f);
    // Not animating (flag bit 1 off): the request is consumed without a command.
    controlled.applyFlags = varo::kObjectEnabled | varo::kObjectDisplay;
    Frame();
    ASSERT_FALSE(Model(controlled).HasFlag(varo::kObjectEnable2));
    control->ClearRequests();
    controlled.moveRequest = 1;
    Frame();
    EXPECT_EQ(controlled.moveRequest, 0);
    EXPECT_EQ(control->GetRequestCount(), 0u);
    EXPECT_EQ(controlled.position.z, 0.0f);
}

// An external velocity carries record and model while the action parameters switch it on and
// their move kind is not 4; without parameters nothing carries it.
TEST_F(MapObjectUpdateTest, AnExternalVelocityCarriesTheCharacterWhileItsParametersSwitchItOn) {
    CompleteCharaActParamClass();
    MapObject& bare = Built("unswitched");
    bare.externalVelocity = varo::TVector3(2.0f, 0.0f, 0.0f);
    MapObject& carried = Built("carried");
    CCharaActParam* param = FindOrAddCharaActParam(&Model(carried));
    ASSERT_NE(param, nullptr);
    carried.externalVelocity = varo::TVector3(2.0f, 0.0f, -4.0f);
    const struct {
        uint8_t on;
        uint8_t kind;
        float x;  // after the frame (dt 0.5)
    } cases[] = {{0, 0, 0.0f}, {1, 0, 1.0f}, {1, kCharaMoveKindNoCarry, 1.0f}, {1, 3, 2.0f}};
    for (const auto& c : cases) {
        param->m_velocityOn = c.on;
        param->m_moveKind = c.kind;
        Frame();
        EXPECT_FLOAT_EQ(carried.position.x, c.x) << int(c.on) << " " << int(c.kind);
        EXPECT_FLOAT_EQ(Model(carried).GetLocalPos().x, c.x);
    }
    EXPECT_FLOAT_EQ(carried.position.z, -4.0f);
    EXPECT_EQ(bare.position.x, 0.0f);
}

// A warp puts the action player back to its start: what it played belonged to where it stood.
TEST_F(MapObjectUpdateTest, AWarpResetsTheActionPlayersParts) {
    CompleteCharaActionClass();
    MapObject& chara = Built("chara");
    CCharaAction* action = FindOrAddCharaAction(&Model(chara));
    ASSERT_NE(action, nullptr);
    action->CurrentPart().actionId = kActIdWalk;
    Frame();
    EXPECT_EQ(action->GetCurrentPart().actionId, kActIdWalk);  // no warp: it plays on
    chara.placed = 1;
    chara.placedPosition = varo::TVector3(2.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(action->GetCurrentPart().actionId, 0);
}

TEST_F(MapObjectUpdateTest, AFadeAskedOfTheRecordReachesTheModelsAlphaAndTheRecordFollowsIt) {
    MapObject& body = Built("body");
    varo::gmdCObjModelComponent& component = *varo::FindModelComponent(&Model(body));
    FadeMapObject(body, 0.0f, 0.8f);
    Frame();
    EXPECT_EQ(body.fade.pending, 0);
    EXPECT_EQ(component.m_fadeTarget, 0.0f);
    EXPECT_EQ(component.m_fadeDuration, 0.8f);
    EXPECT_EQ(body.fade.time, 0.8f);  // none of it played yet
    EXPECT_EQ(body.fade.alpha, 1.0f);
    component.m_fadeElapsed = 0.6f;  // the model's fade plays on in its own phase
    varo::GetObjectModel(&Model(body))->m_alpha = 0.25f;
    Frame();
    EXPECT_EQ(component.m_fadeDuration, 0.8f);  // the request is not made again
    EXPECT_FLOAT_EQ(body.fade.time, 0.2f);
    EXPECT_EQ(body.fade.alpha, 0.25f);

    // A fade of no time lands at once; a hidden record's request waits for it to be shown.
    MapObject& other = Built("other", 0);
    FadeMapObject(other, 0.5f, 0.0f);
    Frame();
    EXPECT_EQ(other.fade.pending, 1);
    EXPECT_EQ(Alpha(other), 1.0f);
    other.applyFlags = kAllApplyBits;
    Frame();
    EXPECT_EQ(Alpha(other), 0.5f);
    EXPECT_EQ(other.fade.time, 0.0f);

    // An attached model takes its target's alpha at once, whatever it was asked.
    ASSERT_TRUE(world->GetMapObjects().AttachMapObject(other.handle, body.handle, "bone"_h));
    FadeMapObject(other, 1.0f, 2.0f);
    Frame();
    EXPECT_EQ(Alpha(other), 0.25f);
    EXPECT_EQ(other.fade.alpha, 0.25f);
}

TEST_F(MapObjectUpdateTest, TheDisplayBitsFollowTheApplyBitsTheAlphaTheSceneHideAndTheFadeComponent) {
    MapObject& chara = Built("chara", varo::kObjectEnabled);
    Frame();
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectEnable2));
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectDisplay));
    chara.applyFlags = kAllApplyBits;
    Frame();
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectEnable2));
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectDisplay));

    struct Case {
        const char* what;
        float alpha;
        uint8_t modelHidden;
        bool fadeComponent;
        uint8_t shown;
        bool drawn;
    } cases[] = {
        {"shown", 1.0f, 0, false, 0, true},
        {"faded out", 0.0f, 0, false, 0, false},
        {"hidden by a scene", 1.0f, 1, false, 0, false},
        {"its fade left it hidden", 1.0f, 0, true, 0, false},
        {"its fade left it shown", 1.0f, 0, true, kMapObjectShown, true},
    };
    for (const Case& c : cases) {
        chara.fade.present = c.fadeComponent ? 1 : 0;
        chara.flags0 = c.shown;
        chara.modelHidden = c.modelHidden;
        FadeMapObject(chara, c.alpha, 0.0f);
        Frame();
        EXPECT_EQ(Model(chara).HasFlag(varo::kObjectDisplay), c.drawn) << c.what;
        EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectEnabled)) << c.what;
    }

    // Attached: drawn only while its target is drawn.
    MapObject& body = Built("body", varo::kObjectEnabled);
    chara.fade.present = 0;
    chara.modelHidden = 0;
    ASSERT_TRUE(world->GetMapObjects().AttachMapObject(chara.handle, body.handle, "bone"_h));
    Frame();
    Frame();  // the body comes later in the table: its bits are there for the next frame
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectDisplay));
}

// The three hide tables, matched against the record's kind: the visibility table disables the
// model (a level-1 rule also mutes its motion sounds, a level-2 one leaves them), the animation
// table takes display bit 1 and the draw table bit 2; an emptied table gives everything back.
TEST_F(MapObjectUpdateTest, TheHideTablesHideAnimateAndDrawByTheCharactersKind) {
    MapObject& chara = Built("chara");
    chara.kind = 1u << 16;  // meets mask bit 0
    CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(&Model(chara), 7);
    ASSERT_NE(sounds, nullptr);
    struct Case {
        const char* what;
        uint32_t table;
        uint32_t level;
        uint32_t mask;
        bool enabled, animated, drawn, muted;
    };
    const Case cases[] = {
        {"visibility, level 1", kCharaHideVisible, 1, 0, false, true, true, true},
        {"visibility, level 2", kCharaHideVisible, 2, 0, false, true, true, false},
        {"visibility, a mask the kind does not meet", kCharaHideVisible, 1, 1u << 3, true, true, true, false},
        {"animation", kCharaHideAnimate, 3, 1u << 0, true, false, true, false},
        {"drawing", kCharaHideDraw, 3, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        ResetCharaHideRules();
        sounds->SetMute(false);
        Frame();
        ASSERT_TRUE(Model(chara).HasFlag(varo::kObjectEnabled)) << c.what;
        SetCharaHideRuleLevel(c.table, c.level, true, c.mask);
        Frame();
        EXPECT_EQ(Model(chara).HasFlag(varo::kObjectEnabled), c.enabled) << c.what;
        if (c.enabled) {
            EXPECT_EQ(Model(chara).HasFlag(varo::kObjectEnable2), c.animated) << c.what;
            EXPECT_EQ(Model(chara).HasFlag(varo::kObjectDisplay), c.drawn) << c.what;
        }
        EXPECT_EQ(vesk::MotionSoundComponentPeek::IsMuted(*sounds), c.muted) << c.what;
    }
    ResetCharaHideRules();
    Frame();
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectEnabled));
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectEnable2));
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectDisplay));
    // A table number past the three names none.
    SetCharaHideRuleLevel(kCharaHideTables, 3, true, 0);
    EXPECT_EQ(GetCharaHideRule(kCharaHideTables).levels[3].present, 0u);
}

TEST_F(MapObjectUpdateTest, EmotionsGoToTheFacialComponentOnceAndWaitWithoutIt) {
    MapObject& chara = Built("chara");
    Frame();  // no facial component: the reset's standing emotion waits
    EXPECT_EQ(chara.facial.active, 1);

    // Made in the fixture's storage: the object it joins destroys it (and frees nothing).
    FacialRecorder& facial = *::new (static_cast<void*>(facialStorage)) FacialRecorder();
    Model(chara).PushProperty(&facial);
    chara.facialSecond = FACIAL_STATE{"ANGRY"_h, 0.5f, 0.2f, {0.7f, 0.9f}, 1};
    Frame();
    ASSERT_EQ(facial.events.size(), 2u);
    EXPECT_EQ(facial.events[0].hash, "ChangeDefaultEmotion"_h);
    EXPECT_EQ(facial.events[0].count, 2);
    EXPECT_EQ(facial.events[0].first, "NORMAL"_h);
    EXPECT_EQ(facial.events[0].values[0], 1.0f);
    EXPECT_EQ(facial.events[1].hash, "ChangeEmotion"_h);
    EXPECT_EQ(facial.events[1].count, 5);
    EXPECT_EQ(facial.events[1].first, "ANGRY"_h);
    EXPECT_EQ(facial.events[1].values[1], 0.2f);
    EXPECT_EQ(facial.events[1].values[3], 0.9f);
    EXPECT_EQ(chara.facial.active, 0);
    EXPECT_EQ(chara.facialSecond.active, 0);
    Frame();
    EXPECT_EQ(facial.events.size(), 2u);  // each request once

    // An emotion of no name stops the emotion with its fade; it never changes to "no emotion".
    chara.facialSecond.expression = 0;
    chara.facialSecond.blendTime = 0.4f;
    chara.facialSecond.active = 1;
    Frame();
    ASSERT_EQ(facial.events.size(), 3u);
    EXPECT_EQ(facial.events[2].hash, "StopEmotion"_h);
    EXPECT_EQ(facial.events[2].count, 1);
    EXPECT_EQ(facial.events[2].values[0], 0.4f);
}

// The character's own facial component takes the record's emotions: the standing one as its
// default, the second with its strength following the mouth between the record's two values.
TEST_F(MapObjectUpdateTest, TheFacialComponentTakesTheRecordsEmotions) {
    MapObject& chara = Built("chara");
    auto* face = dynamic_cast<CCharaFacial*>(
        varo::CreateRegisteredObject(&Model(chara), kMapObjectModelArea, "CCharaFacial"_h));
    ASSERT_NE(face, nullptr);
    chara.facial = FACIAL_STATE{"JOY"_h, 0.5f, 0.0f, {0.0f, 0.0f}, 1};
    chara.facialSecond = FACIAL_STATE{"SAD"_h, 0.4f, 0.2f, {0.3f, 0.8f}, 1};
    Frame();
    EXPECT_EQ(chara.facial.active, 0);
    EXPECT_EQ(chara.facialSecond.active, 0);
    EXPECT_EQ(face->m_emotionDefaultAnimeName, face->ToFacialMotion("JOY"_h));
    EXPECT_FLOAT_EQ(face->m_emotionDefaultWeight, 0.5f);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).current[0].motion, face->ToFacialMotion("SAD"_h));
    EXPECT_FLOAT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).current[0].weight, 1.0f);
    EXPECT_TRUE(vesk::CharaFacialPeek::IntensityFollowsMouth(*face));
    // No name: the emotion goes back to the (new) default.
    chara.facialSecond.expression = 0;
    chara.facialSecond.active = 1;
    Frame();
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).current[0].motion, face->ToFacialMotion("JOY"_h));
    EXPECT_FALSE(vesk::CharaFacialPeek::IntensityFollowsMouth(*face));
}

// The record's look-at request aims a character's own look-at while the record looks: another
// character's head point (or a named point), a position; a target that cannot be found, or no
// look, lets it go (a turned look-at returns to rest). Each frame it looks, a wait of 0 or more
// becomes both hold values; a pending reset gives them their defaults once. Without the record's
// request an NPC looks where its own step has it look.
TEST_F(MapObjectUpdateTest, TheLookAtRequestAimsTheCharactersLookAtAndHoldsIt) {
    using Look = varo::gmdCLookAtComponent;
    MapObject& looker = Built("looker");
    MapObject& other = Built("other");
    auto* look = dynamic_cast<Look*>(
        varo::CreateRegisteredObject(&Model(looker), kMapObjectModelArea, "gmdCLookAtComponent"_h));
    ASSERT_NE(look, nullptr);
    looker.buildFlags[0] |= kBuildALookAt;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kIdle);  // not looking: an idle look-at stays idle

    looker.lookAtEnabled = 1;
    looker.lookAt.mode = 2;
    looker.lookAt.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    looker.lookAt.wait = 0.75f;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kFollow);
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    EXPECT_FLOAT_EQ(look->GetTargetPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 0.75f);
    EXPECT_FLOAT_EQ(varo::gmdCLookAtComponentPeek::GetHoldLength(*look), 0.75f);
    look->SetHoldTimes(0.1f);
    Frame();
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 0.75f);  // every frame it looks

    // A reset: the default pair, once; a wait below 0 writes nothing.
    look->m_default_hold_time = 2.0f;
    look->m_default_hold_length = 3.0f;
    looker.lookAt.wait = -1.0f;
    looker.lookAt.reset = 1;
    Frame();
    EXPECT_EQ(looker.lookAt.reset, 0);
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 2.0f);
    EXPECT_FLOAT_EQ(varo::gmdCLookAtComponentPeek::GetHoldLength(*look), 3.0f);
    look->SetHoldTimes(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 0.5f);

    // At another character: its head point unless the request names one.
    looker.lookAt.mode = 1;
    looker.lookAt.object = other.handle;
    looker.lookAt.point = 0;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kFollow);
    ASSERT_NE(look->GetTargetHandle(), 0u);
    EXPECT_EQ(look->GetTargetHandle(), other.headPoint & ~varo::MatrixCacheWord::kFlag);
    looker.lookAt.point = "c_spine"_h;
    Frame();
    EXPECT_NE(look->GetTargetHandle(), 0u);
    EXPECT_NE(look->GetTargetHandle(), other.headPoint & ~varo::MatrixCacheWord::kFlag);
    // A character that has gone: let go.
    looker.lookAt.object = 0x7FFF1234u;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kReturnStop);
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    // Looking nowhere lets go too, and keeps the hold as it was.
    looker.lookAt.object = other.handle;
    Frame();
    ASSERT_EQ(look->GetState(), Look::kFollow);
    looker.lookAtEnabled = 0;
    looker.lookAt.wait = 4.0f;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kReturnStop);
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 0.5f);

    // Not asked by the record, an NPC looks where its own step has it look.
    looker.drive.isNpc = 1;
    looker.drive.lookAtMode = kCharaLookAtPoint;
    looker.drive.lookAtPoint = varo::TVector3(0.0f, 1.5f, 9.0f);
    Frame();
    EXPECT_EQ(look->GetState(), Look::kFollow);
    EXPECT_FLOAT_EQ(look->GetTargetPosition().z, 9.0f);
    looker.drive.lookAtMode = kCharaLookAtObject;
    looker.drive.lookAtTarget = other.handle;
    looker.drive.lookAtBone = "HEAD"_h;
    Frame();
    EXPECT_EQ(look->GetTargetHandle() & ~varo::MatrixCacheWord::kFlag, other.headPoint & ~varo::MatrixCacheWord::kFlag);
    looker.lookAtEnabled = 1;  // the record's own request comes first
    looker.lookAt.mode = 2;
    Frame();
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    EXPECT_FLOAT_EQ(look->GetTargetPosition().z, 3.0f);
    looker.lookAtEnabled = 0;
    looker.drive.lookAtMode = kCharaLookAtNone;
    Frame();
    EXPECT_EQ(look->GetState(), Look::kReturnStop);
}

// With an action player the request goes to the action parameters: looking, with the look-at
// switch of the record; not looking, the target and position are cleared, unless the
// character's driver (the party, the player's control) has it look somewhere itself.
TEST_F(MapObjectUpdateTest, TheLookAtRequestOfACharacterWithActionsGoesToItsActionParameters) {
    CompleteCharaActParamClass();
    CompleteCharaActionClass();
    MapObject& chara = Built("acting");
    ASSERT_NE(FindOrAddCharaAction(&Model(chara)), nullptr);
    CCharaActParam* param = FindOrAddCharaActParam(&Model(chara));
    ASSERT_NE(param, nullptr);
    auto* look = dynamic_cast<varo::gmdCLookAtComponent*>(
        varo::CreateRegisteredObject(&Model(chara), kMapObjectModelArea, "gmdCLookAtComponent"_h));
    ASSERT_NE(look, nullptr);
    chara.buildFlags[0] |= kBuildALookAt;
    chara.buildFlags[3] |= kBuildDLookAtEnabled;
    chara.lookAtEnabled = 1;
    chara.lookAt.mode = 1;
    chara.lookAt.object = 0x00420007u;
    chara.lookAt.wait = 1.5f;
    chara.lookAt.turn = 1;
    Frame();
    EXPECT_EQ(param->m_lookAtRequest, 1);
    EXPECT_EQ(param->m_lookAtTarget, 0x00420007u);
    EXPECT_EQ(param->m_lookAtPart, "HEAD"_h);
    EXPECT_EQ(param->m_lookAtTurn, 1);  // the request's turn switch goes along
    EXPECT_FLOAT_EQ(look->GetHoldTime(), 1.5f);  // the hold is the look-at's own in both ways
    EXPECT_EQ(look->GetState(), varo::gmdCLookAtComponent::kIdle);  // the action player aims it
    chara.lookAt.mode = 2;
    chara.lookAt.position = varo::TVector3(0.0f, 1.0f, 5.0f);
    chara.buildFlags[3] &= static_cast<uint8_t>(~kBuildDLookAtEnabled);
    chara.lookAt.turn = 0;
    Frame();
    EXPECT_EQ(param->m_lookAtRequest, 0);
    EXPECT_EQ(param->m_lookAtPosFlag, 1);
    EXPECT_EQ(param->m_lookAtTurn, 0);
    EXPECT_FLOAT_EQ(param->m_lookAtPos.z, 5.0f);

    // Not looking while the driver looks at a point: its look stands.
    chara.lookAtEnabled = 0;
    chara.drive.lookAtMode = kCharaLookAtPoint;
    param->m_lookAtRequest = 1;
    Frame();
    EXPECT_EQ(param->m_lookAtRequest, 1);
    EXPECT_EQ(param->m_lookAtPosFlag, 1);
    // Nobody looks: cleared.
    chara.drive.lookAtMode = kCharaLookAtNone;
    Frame();
    EXPECT_EQ(param->m_lookAtRequest, 0);
    EXPECT_EQ(param->m_lookAtTarget, 0u);
    EXPECT_EQ(param->m_lookAtPosFlag, 0);
}

TEST_F(MapObjectUpdateTest, APendingAttachmentWaitsForBothModelsAndAGoneTargetCancelsIt) {
    MapObject& body = Built("body");
    MapObject& weapon = Object(AddObject("weapon", varo::TVector3()));
    std::snprintf(weapon.modelFile, sizeof weapon.modelFile, "%s", "chr/weapon.q7sk");
    CCharaActParam* carrier = FindOrAddCharaActParam(&Model(body));
    ASSERT_NE(carrier, nullptr);
    ASSERT_TRUE(world->GetMapObjects().AttachMapObject(weapon.handle, body.handle, "bone"_h));
    EXPECT_TRUE(IsMapObjectAttached(weapon));
    Frame();
    EXPECT_EQ(weapon.attachPending, 1);  // no model yet
    EXPECT_EQ(carrier->m_linkedObject, 0u);

    ASSERT_TRUE(RequestMapObjectLoad(weapon));
    Frame();
    EXPECT_EQ(weapon.attachPending, 0);
    EXPECT_EQ(Model(weapon).GetAttachTargetCrc(), body.model.serial);
    EXPECT_EQ(static_cast<uint32_t>(Model(weapon).GetAttachNameCrc()), "bone"_h);
    EXPECT_EQ(carrier->m_linkedObject, Model(weapon).GetSearchHandle());  // the carrier knows what it holds

    // A rebuilt model hangs where the last one hung.
    ReleaseMapObjectModel(weapon);
    Models().ProcessRequests();
    ASSERT_TRUE(RequestMapObjectLoad(weapon));
    EXPECT_EQ(weapon.attachPending, 1);
    Frame();
    EXPECT_EQ(Model(weapon).GetAttachTargetCrc(), body.model.serial);

    weapon.attachPending = 1;
    world->GetMapObjects().DeleteMapObject(body.handle);
    Frame();
    EXPECT_EQ(weapon.attachPending, 0);  // the target went: cancelled

    DetachMapObject(weapon);
    EXPECT_FALSE(IsMapObjectAttached(weapon));
    EXPECT_EQ(Model(weapon).GetAttachTargetCrc(), 0u);
}

TEST_F(MapObjectUpdateTest, AnAttachmentToAMapEntryNeedsAnEntryInUse) {
    MapObject& prop = Built("prop");
    MapObject& door = Built("door_model");
    MapEntry& entry = world->GetMapTables().entries[5];
    entry.dataId = "map"_h;
    entry.model = door.model;
    entry.object = &Model(door);

    AttachMapObjectToActor(prop, 5, "attp"_h, true);
    EXPECT_TRUE(IsMapObjectAttached(prop));
    Frame();
    EXPECT_EQ(prop.attachPending, 0);
    EXPECT_EQ(Model(prop).GetAttachTargetCrc(), door.model.serial);

    for (uint32_t index : {6u, 5000u}) {  // an entry not in use, an index past the table
        AttachMapObjectToActor(prop, index, "attp"_h, true);
        Frame();
        EXPECT_EQ(prop.attachPending, 0) << index;
    }
    AttachMapObjectToActor(prop, kMapObjectAttachNoMap, 0, true);
    EXPECT_FALSE(IsMapObjectAttached(prop));
    entry = MapEntry{};
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

using varo::operator""_h;

// The near-camera hiding with the 0.5 band: a character whose parameters make r = 1.9 + 0.5 is
// kept at 2.4 in front of the camera, fades out in 0.2 at 2.3 and back only beyond 2.9; a request
// waits while it is hidden unless it overrides.
TEST_F(MapObjectUpdateTest, ACharacterCloseToTheCameraFadesOutAndBackWithAHalfUnitBand) {
    MapObject& chara = Built("near");
    varo::CObject& model = Model(chara);
    auto* param = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(&model, 0, "CCharaParam"_h));
    ASSERT_NE(param, nullptr);
    param->m_width = 1.9f;
    param->m_height = 0.0f;  // the test point at the root
    SetMapObjectHideNearCamera(chara, true);
    varo::gmdCObjModelComponent& component = *varo::FindModelComponent(&model);
    struct Step {
        float depth;
        bool hidden;
        float target;
    } steps[] = {{2.4f, false, 1.0f}, {2.3f, true, 0.0f}, {2.8f, true, 0.0f}, {2.95f, false, 1.0f}};
    for (const Step& s : steps) {
        model.SetLocalPos(varo::TVector3(0.0f, 0.0f, -s.depth));  // the identity camera looks down -z
        Frame();
        EXPECT_EQ(chara.nearHidden != 0, s.hidden) << s.depth;
        EXPECT_FLOAT_EQ(component.m_fadeTarget, s.target) << s.depth;
    }
    model.SetLocalPos(varo::TVector3(0.0f, 0.0f, -1.0f));
    Frame();
    ASSERT_EQ(chara.nearHidden, 1);
    EXPECT_FLOAT_EQ(component.m_fadeDuration, 0.2f);
    FadeMapObject(chara, 0.5f, 0.0f);
    Frame();
    EXPECT_EQ(chara.fade.pending, 1);  // blocked while hidden
    // An override is taken while hidden (the test, still close, hides it again at once).
    chara.fade.override = 1;
    Frame();
    EXPECT_EQ(chara.fade.pending, 0);
    EXPECT_EQ(chara.fade.override, 0);
    EXPECT_EQ(chara.nearHidden, 1);
    // With the test switched off, a hidden character comes back: to the multiplier of this
    // frame's requests (none: full alpha).
    SetMapObjectHideNearCamera(chara, false);
    Frame();
    EXPECT_EQ(chara.nearHidden, 0);
    EXPECT_FLOAT_EQ(component.m_fadeTarget, 1.0f);
}

// A warp places the body's owner and asks the body to follow it there: afresh, or keeping what it
// knows of where it stands with keep-controller; the part collision hears of it.
TEST_F(MapObjectUpdateTest, AWarpTellsTheCollisionAndThePartCollisionOnce) {
    MapObject& chara = Built("warped");
    CCharaCollision* body = CreateCharaCollision(&Model(chara), 0);
    ASSERT_NE(body, nullptr);
    PART_COL_ENTRY entry;
    alignas(CColCollection) static unsigned char fakeCollection[sizeof(CColCollection)];
    entry.collection = reinterpret_cast<CColCollection*>(fakeCollection);  // never read here
    chara.colEntry = world->GetPartCollisions().Register(entry);
    ASSERT_NE(chara.colEntry, 0u);
    chara.placed = 1;
    chara.placedPosition = varo::TVector3(3.0f, 0.0f, 0.0f);
    chara.warpKeepController = 1;
    chara.warpKeepAction = 1;
    Frame();
    EXPECT_EQ(chara.placed, 0);
    EXPECT_EQ(chara.warpKeepController, 0);
    EXPECT_EQ(chara.warpKeepAction, 0);
    EXPECT_EQ(world->GetPartCollisions().Find(chara.colEntry)->warp, 1);
    EXPECT_EQ(Model(chara).GetLocalPos().x, 3.0f);
    EXPECT_TRUE(vesk::CharaCollisionPeek::IsWarpRequested(*body));
    EXPECT_TRUE(vesk::CharaCollisionPeek::IsWarpKeepingState(*body));
    MapObject& other = Built("warped_fresh");
    CCharaCollision* fresh = CreateCharaCollision(&Model(other), 0);
    ASSERT_NE(fresh, nullptr);
    other.placed = 1;
    other.placedPosition = varo::TVector3(-2.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(Model(other).GetLocalPos().x, -2.0f);
    EXPECT_TRUE(vesk::CharaCollisionPeek::IsWarpRequested(*fresh));
    EXPECT_FALSE(vesk::CharaCollisionPeek::IsWarpKeepingState(*fresh));
    world->GetPartCollisions().Release(chara.colEntry);
    chara.colEntry = 0;
}

// The ground the character's map actor stands on reaches its action parameters (material bits,
// ground type, surrounding material) and its body (the surface word) each frame; without an
// actor all of them are 0 again.
TEST_F(MapObjectUpdateTest, TheGroundUnderTheMapActorGivesTheSurfaceValuesAndTheBodyItsShape) {
    CompleteCharaActParamClass();
    MapObject& chara = Built("on_ground");
    CCharaActParam* param = FindOrAddCharaActParam(&Model(chara));
    ASSERT_NE(param, nullptr);
    CCharaCollision* body = CreateCharaCollision(&Model(chara), 0);
    ASSERT_NE(body, nullptr);
    MapActorEntry& actor = world->GetMapTables().actors[3];
    actor.index = 3;
    const uint32_t words[4] = {0xABCD0400u, 0x7F123456u, 0xFFFFFFF9u, 0x55u};
    for (int i = 0; i < 4; ++i) actor.floorAttributes[i] = words[i];
    chara.actorId = 3;
    Frame();
    EXPECT_EQ(param->m_charaColGroundMat, 0x0400u);  // water: the wading and wetting bit
    EXPECT_EQ(param->m_charaColGroundType, 9);
    EXPECT_EQ(param->m_charaColEnvMat, 0x123456u);
    EXPECT_EQ(vesk::CharaCollisionPeek::GetSurfaceValue(*body), 0x55u);
    // The body's shape is sensed with it: a capsule by its scaled radius, a box by its extent and
    // height.
    EXPECT_EQ(chara.drive.shapeKind, 1);
    body->m_shapeType = 1;
    body->m_radius = 0.5f;
    body->m_height = 1.8f;
    chara.scale = varo::TVector3(2.0f, 2.0f, 2.0f);
    Frame();
    EXPECT_EQ(chara.drive.shapeKind, 7);
    EXPECT_FLOAT_EQ(chara.drive.shapeLength, 1.0f);
    EXPECT_FLOAT_EQ(chara.drive.shapeHeight, 1.8f);
    chara.actorId = -1;
    Frame();
    EXPECT_EQ(param->m_charaColGroundMat, 0u);
    EXPECT_EQ(param->m_charaColGroundType, 0);
    EXPECT_EQ(param->m_charaColEnvMat, 0u);
    EXPECT_EQ(vesk::CharaCollisionPeek::GetSurfaceValue(*body), 0u);
    actor.Restore();
}

// A free character takes part only while its map actor's area is active: the actor's own
// area-active byte or the ready byte of the map record it stands in. Outside, its body is off
// and it is not drawn; a character not free (attached, of kind 0x10, or in the area of the actor
// the world singles out) stays. Its body is told the actor's area byte (the probe value), or the
// no-actor build bit while the actor has no map record of this frame.
TEST_F(MapObjectUpdateTest, AFreeCharacterOutsideAnActiveAreaLosesItsBodyAndIsNotDrawn) {
    MapTables& maps = world->GetMapTables();
    MapObject& chara = Built("roamer");
    CCharaCollision* body = CreateCharaCollision(&Model(chara), 0);
    ASSERT_NE(body, nullptr);
    chara.buildFlags[0] = kBuildACollision;
    chara.buildFlags[3] = kBuildDCollisionEnabled;
    MapActorEntry& actor = maps.actors[5];
    actor.index = 5;
    actor.probeValue = 3;
    MapActorEntry& leader = maps.actors[6];
    leader.index = 6;
    chara.actorId = 5;
    struct Case {
        const char* name;
        uint32_t records;  // the active-map records of this frame
        int32_t record;  // the one the actor stands in (-1: none)
        uint8_t ready;
        uint8_t marker;
        int32_t leaderRecord;  // the singled-out actor's record (-1: none singled out)
        uint32_t kind;
        uint8_t noActorBit;
        uint8_t outside;
        uint8_t areaByte;
    };
    const Case cases[] = {
        {"no record", 0, -1, 0, 0, -1, 0, 0, 0, 0},
        {"no record, no-actor bit", 0, -1, 0, 0, -1, 0, 1, 0, 1},
        {"record gone from the list", 1, 1, 0, 0, -1, 0, 1, 0, 1},
        {"area not ready", 1, 0, 0, 0, -1, 0, 0, 1, 3},
        {"area ready", 1, 0, 1, 0, -1, 0, 0, 0, 3},
        {"actor marked active", 1, 0, 0, 1, -1, 0, 0, 0, 3},
        {"not free by kind", 1, 0, 0, 0, -1, 0x10, 0, 0, 3},
        {"in the singled-out area", 2, 0, 0, 0, 0, 0, 0, 0, 3},
        {"singled-out elsewhere", 2, 0, 0, 0, 1, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        maps.activeMapCount = c.records;
        for (uint32_t i = 0; i < varo::kActiveMapCapacity; ++i) maps.activeMaps[i] = varo::ActiveMapRecord{};
        maps.activeMaps[0].ready = c.ready;
        actor.result.activeMap = c.record >= 0 ? &maps.activeMaps[c.record] : nullptr;
        actor.marker = c.marker;
        maps.designatedActorSet = c.leaderRecord >= 0 ? 1 : 0;
        maps.designatedActor = 6;
        leader.result.activeMap = c.leaderRecord >= 0 ? &maps.activeMaps[c.leaderRecord] : nullptr;
        chara.kind = c.kind;
        chara.buildFlags[2] = c.noActorBit != 0 ? kBuildCNoMapActor : 0;
        Frame();
        EXPECT_EQ(chara.outsideArea, c.outside) << c.name;
        EXPECT_EQ(body->GetEnable(), c.outside == 0) << c.name;
        EXPECT_EQ(Model(chara).HasFlag(varo::kObjectDisplay), c.outside == 0) << c.name;
        EXPECT_EQ(vesk::CharaCollisionPeek::GetAreaByte(*body), c.areaByte) << c.name;
    }
    maps.activeMapCount = 0;
    maps.designatedActorSet = 0;
    actor.Restore();
    leader.Restore();
}

// What the character's drivers read back of where it stands: the body's ground state (1 for a
// character that moves without a body, 0 for one that does not move itself) and the height of
// its position above the body's foot.
TEST_F(MapObjectUpdateTest, TheDriveReadsTheBodysGroundStateAndFootOffset) {
    MapObject& still = Built("standing_prop");
    Frame();
    EXPECT_EQ(still.drive.movementState, 0u);
    ASSERT_NE(varo::CreateRegisteredObject(&Model(still), 0, "CCharaMoveCtrl"_h), nullptr);
    still.drive.movementState = 9;
    Frame();
    EXPECT_EQ(still.drive.movementState, 1u);
    CCharaCollision* body = CreateCharaCollision(&Model(still), 0);
    ASSERT_NE(body, nullptr);
    for (uint8_t state : {kCharaColStateGrounded, kCharaColStateAirborne, kCharaColStateNone}) {
        body->m_charaColState = state;
        still.drive.groundOffset = 5.0f;
        Frame();
        EXPECT_EQ(still.drive.movementState, state);
        EXPECT_FLOAT_EQ(still.drive.groundOffset, body->GetFootOffset());
    }
}

// A move command for the action parameters, once: a target sets command 5; target 0 ends a
// running command 5.
TEST_F(MapObjectUpdateTest, AMoveCommandGoesToTheActionParametersOnce) {
    CompleteCharaActParamClass();
    MapObject& chara = Built("commanded");
    CCharaActParam* param = FindOrAddCharaActParam(&Model(chara));
    ASSERT_NE(param, nullptr);
    chara.commandPending = 1;
    chara.commandTarget = 0x1234;
    chara.commandSpeed = 2.0f;
    Frame();
    EXPECT_EQ(chara.commandPending, 0);
    EXPECT_EQ(param->m_moveCommand, CCharaActParam::kMoveCommandTarget);
    param->m_commandByte = 0;
    Frame();  // consumed: nothing again
    EXPECT_EQ(param->m_commandByte, 0);
    chara.commandPending = 1;
    chara.commandTarget = 0;
    Frame();
    EXPECT_EQ(param->m_moveCommand, 0);
    EXPECT_EQ(param->m_commandByte, 1);
}

// The model is kept from drawing while its extra files load, one frame longer with the hold byte;
// the fade handle's visible state counts too; the cloth pauses while the model does not animate.
TEST_F(MapObjectUpdateTest, AModelLoadingItsFilesOrFadedOutByItsHandleIsNotDrawn) {
    MapObject& chara = Built("loading");
    chara.hideUntilLoaded = 1;
    chara.hideUntilLoadedHold = 1;
    chara.resources.records[0].word = 1;
    chara.SetResourceLoadState(0, 2);
    Frame();
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectDisplay));
    chara.SetResourceLoadState(0, 4);
    Frame();
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectDisplay));  // the hold frame
    Frame();
    Frame();
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectDisplay));
    EXPECT_EQ(chara.hideUntilLoaded, 0);

    CCharaFadeComponent* fade = FindOrAddCharaFadeComponent(&Model(chara));
    ASSERT_NE(fade, nullptr);
    fade->SetVisibleNow(false);
    Frame();
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectDisplay));
    fade->SetVisibleNow(true);
    Frame();
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectDisplay));
    EXPECT_EQ(chara.clothPaused, 0);
    auto* cloth = dynamic_cast<varo::CPhysicsClothComponent*>(Model(chara).FindProperty("CPhysicsClothComponent"_h, true));
    ASSERT_NE(cloth, nullptr);
    chara.applyFlags = varo::kObjectEnabled | varo::kObjectDisplay;
    Frame();
    EXPECT_EQ(chara.clothPaused, 1);
    EXPECT_EQ(cloth->m_frozen, 1);
    chara.applyFlags = kAllApplyBits;
    Frame();
    EXPECT_EQ(chara.clothPaused, 0);
    EXPECT_EQ(cloth->m_frozen, 0);
    // A battle character stopped under a menu keeps still, cloth and all, and is still drawn.
    chara.battleStopped = 1;
    Frame();
    EXPECT_FALSE(Model(chara).HasFlag(varo::kObjectEnable2));
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectDisplay));
    EXPECT_EQ(cloth->m_frozen, 1);
    chara.battleStopped = 0;
    Frame();
    EXPECT_TRUE(Model(chara).HasFlag(varo::kObjectEnable2));
}

// Root motion (state bit 3): the record and its model move by the root bone's travel since the
// last frame, turned from the root's facing to the model's, and the yaw takes the root's turn; a
// model without the root bone "c_gbl" does not move.
TEST_F(MapObjectUpdateTest, RootMotionMovesTheRecordByTheRootBonesTravelTurnedToTheModel) {
    varo::assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"}, {.name = "c_gbl", .parent = 0}};
    std::vector<uint8_t> withRoot = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    spec.bones = {{.name = "root"}};
    std::vector<uint8_t> withoutRoot = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    varo::CResSkeleton skeletons[2];
    ASSERT_TRUE(skeletons[0].Setup(varo::kAreaNotOwned, withRoot.data(), static_cast<uint32_t>(withRoot.size())));
    ASSERT_TRUE(skeletons[1].Setup(varo::kAreaNotOwned, withoutRoot.data(), static_cast<uint32_t>(withoutRoot.size())));
    MapObject& walker = Built("root_walker");
    MapObject& still = Built("root_still");
    varo::gmdCAnimation* animations[2] = {};
    MapObject* records[2] = {&walker, &still};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(varo::GetObjectModel(&Model(*records[i]))->SetSkeleton(&skeletons[i]));
        animations[i] = varo::FindAnimation(&Model(*records[i]), true);
        ASSERT_NE(animations[i], nullptr);
        records[i]->stateFlags = 0x08;
    }
    Frame();  // the root bone is found: no travel yet
    ASSERT_TRUE(animations[0]->HasRootBone());
    EXPECT_FALSE(animations[1]->HasRootBone());
    EXPECT_FLOAT_EQ(walker.position.z, 0.0f);

    // The root walked 2 forward and turned by 0.25 while the model faces a quarter turn to its left.
    const float kQuarter = 1.5707963f;
    for (int i = 0; i < 2; ++i) {
        varo::gmdCAnimation& a = *animations[i];
        a.m_prevRootTranslation = varo::TVector3(0.0f, 0.0f, 1.0f);
        a.m_curRootTranslation = varo::TVector3(0.0f, 0.0f, 3.0f);
        a.m_prevYaw = 0.0f;
        a.m_curYaw = 0.25f;
        records[i]->rotation.y = 0.25f + kQuarter;
        Model(*records[i]).SetLocalRot(varo::TVector4(0.0f, 0.25f + kQuarter, 0.0f, varo::CObject::kEulerMarker));
    }
    Frame();
    EXPECT_NEAR(walker.position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(walker.position.z, 0.0f, 1e-5f);
    EXPECT_NEAR(Model(walker).GetLocalPos().x, 2.0f, 1e-5f);
    EXPECT_NEAR(walker.rotation.y, 0.5f + kQuarter, 1e-5f);
    EXPECT_FLOAT_EQ(still.position.x, 0.0f);
    EXPECT_FLOAT_EQ(still.rotation.y, 0.25f + kQuarter);
    EXPECT_NEAR(Model(walker).GetLocalRot().y, 0.5f + kQuarter, 1e-5f);
    // The skeletons go before the test's end; the models let go of them first.
    for (MapObject* record : records) varo::GetObjectModel(&Model(*record))->SetSkeleton(nullptr);
}

// A talk icon over a field object: a built object hangs it at the head bone (0.28 above it) or
// at the bone and offset of its character parameters, sized by its scale; an object not yet
// building, and a bone the model lacks, raise it from the position by the parameters' height.
TEST_F(MapObjectUpdateTest, ATalkIconHangsAtTheObjectsIconBoneOrAboveItsPosition) {
    varo::assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"},
                  {.name = "c_head", .parent = 0, .translation = {0, 1.5f, 0}},
                  {.name = "icon_bone", .parent = 0, .translation = {0.5f, 2, 0}}};
    std::vector<uint8_t> image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    varo::CResSkeleton skeleton;
    ASSERT_TRUE(skeleton.Setup(varo::kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
    MapObject& box = Built("icon_box");
    ASSERT_TRUE(varo::GetObjectModel(&Model(box))->SetSkeleton(&skeleton));
    box.position = varo::TVector3(1.0f, 0.0f, 2.0f);
    box.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    auto near = [](const varo::TVector3& a, float x, float y, float z) {
        return std::fabs(a.x - x) < 1e-4f && std::fabs(a.y - y) < 1e-4f && std::fabs(a.z - z) < 1e-4f;
    };
    varo::TVector3 at = GetTalkIconAnchor(box);
    EXPECT_TRUE(near(at, 1.0f, 1.78f, 2.0f)) << at.x << " " << at.y << " " << at.z;

    CCharaParam* param = AddCharaParam(&Model(box));
    ASSERT_NE(param, nullptr);
    param->m_iconBoneNameCrc = varo::hash32("icon_bone"_h);
    param->m_iconOffset = varo::TVector3(0.0f, 0.1f, 0.0f);
    param->m_height = 1.2f;
    FindMapObjectComponents(box);
    box.scale = varo::TVector3(2.0f, 2.0f, 2.0f);
    at = GetTalkIconAnchor(box);
    EXPECT_TRUE(near(at, 2.0f, 4.2f, 2.0f)) << at.x << " " << at.y << " " << at.z;
    // Turned a quarter about y, the bone's x becomes -z.
    box.rotation = varo::TVector3(0.0f, 1.5707963f, 0.0f);
    at = GetTalkIconAnchor(box);
    EXPECT_TRUE(near(at, 1.0f, 4.2f, 1.0f)) << at.x << " " << at.y << " " << at.z;
    box.rotation = varo::TVector3();

    param->m_iconBoneNameCrc = varo::hash32("no_such_bone"_h);
    at = GetTalkIconAnchor(box);
    EXPECT_TRUE(near(at, 1.0f, 1.2f, 2.0f)) << at.x << " " << at.y << " " << at.z;
    param->m_iconBoneNameCrc = varo::hash32();
    box.loadState = kMapObjectLoadRequested;  // its model not being built: no bone
    at = GetTalkIconAnchor(box);
    EXPECT_TRUE(near(at, 1.0f, 1.2f, 2.0f)) << at.x << " " << at.y << " " << at.z;
    varo::GetObjectModel(&Model(box))->SetSkeleton(nullptr);
}

void RecordWall(MapObject& object) {
    object.nearHidden = 7;  // a mark the test reads
}

// The transform sync: the record takes the model's position and yaw, or leads with its state bit
// 6; with the wall check, a clear way moves the last valid position (no physics scene: no walls).
TEST_F(MapObjectUpdateTest, TheTransformSyncCopiesTheModelBackUnlessTheRecordLeads) {
    MapObject& chara = Built("synced");
    Model(chara).SetLocalPos(varo::TVector3(4.0f, 1.0f, 2.0f));
    Model(chara).SetLocalRot(varo::TVector4(0.0f, 0.75f, 0.0f, varo::CObject::kEulerMarker));
    SyncMapObjectTransform(chara, frame);
    EXPECT_EQ(chara.position.x, 4.0f);
    EXPECT_EQ(chara.GetYaw(), 0.75f);
    chara.stateFlags = 0x40;
    chara.position = varo::TVector3(-1.0f, 0.0f, 0.0f);
    SyncMapObjectTransform(chara, frame);
    EXPECT_EQ(Model(chara).GetLocalPos().x, -1.0f);
    chara.stateFlags = 0;
    chara.wallCheck = 1;
    chara.wallCallback = &RecordWall;
    Model(chara).SetLocalPos(varo::TVector3(6.0f, 0.0f, 0.0f));
    SyncMapObjectTransform(chara, frame);
    EXPECT_EQ(chara.position.x, 6.0f);
    EXPECT_EQ(chara.lastValidPosition.x, 6.0f);
    EXPECT_NE(chara.nearHidden, 7);
}

// A party member's point light fades with the transform sync: in at three times its full
// intensity a second on the member the player controls, out on the others, kept within 0 and
// full; a light on another kind of character is left alone.
TEST_F(MapObjectUpdateTest, APartyMembersPointLightFadesInOnTheControlledMemberAndOutOnTheOthers) {
    MapObject& lead = Built("lit_leader");
    MapObject& other = Built("lit_member");
    MapObject& prop = Built("lit_prop");
    lead.kind = other.kind = kMapObjectKindParty;
    world->GetFieldPartySlot(0).objectHandle = lead.handle;
    auto light = [this](MapObject& object) {
        auto* l = dynamic_cast<varo::CPointLightCtrlChr*>(
            varo::CreateRegisteredObject(&Model(object), kMapObjectModelArea, "CPointLightCtrlChr"_h));
        if (l != nullptr) l->m_colorRate.w = 0.6f;
        return l;
    };
    varo::CPointLightCtrlChr* leadLight = light(lead);
    varo::CPointLightCtrlChr* otherLight = light(other);
    varo::CPointLightCtrlChr* propLight = light(prop);
    ASSERT_TRUE(leadLight != nullptr && otherLight != nullptr && propLight != nullptr);
    otherLight->SetLevel(0.6f);
    propLight->SetLevel(0.3f);
    frame.dt = 0.1f;
    const float leadLevels[] = {0.18f, 0.36f, 0.54f, 0.6f};
    const float otherLevels[] = {0.42f, 0.24f, 0.06f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        for (MapObject* object : {&lead, &other, &prop}) SyncMapObjectTransform(*object, frame);
        EXPECT_NEAR(leadLight->GetLevel(), leadLevels[i], 1e-5f) << i;
        EXPECT_NEAR(otherLight->GetLevel(), otherLevels[i], 1e-5f) << i;
        EXPECT_EQ(propLight->GetLevel(), 0.3f);
    }
    world->GetFieldPartySlot(0).objectHandle = player;
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

using varo::operator""_h;

// The IK switch of the record reaches the human IK as its chain mask (every chain or none) only
// when it changes, so a character whose switch is never set keeps the chains the action player
// chose; the Zozoz IK follows it as its enable.
TEST_F(MapObjectUpdateTest, TheIkSwitchGivesTheHumanIkAllItsChainsOrNoneOnAChange) {
    CompleteModelIKClass();  // done at start-up; a second call only answers false
    MapObject& human = Built("ik_human");
    auto* ik = dynamic_cast<gmdCObjModelIK*>(varo::CreateRegisteredObject(&Model(human), 0, "gmdCObjModelIK"_h));
    ASSERT_NE(ik, nullptr);
    ASSERT_TRUE(ik->SetupJointNum(2, 4, 0));
    ik->SetAllChainsAutomatic(false);  // as an action part without IK leaves it
    Frame();
    EXPECT_FALSE(ik->IsChainAutomatic(0));  // the switch never set: untouched
    ik->SetAllChainsAutomatic(true);
    Frame();
    EXPECT_TRUE(ik->IsChainAutomatic(0));
    struct Case {
        bool on;
        bool automatic;
    } cases[] = {{true, true}, {false, false}, {true, true}};
    for (const Case& k : cases) {
        human.stateFlags = static_cast<uint8_t>(k.on ? human.stateFlags | 0x01 : human.stateFlags & ~0x01);
        ik->SetAllChainsAutomatic(!k.automatic);
        Frame();
        EXPECT_EQ(ik->IsChainAutomatic(0), k.automatic) << k.on;
        EXPECT_EQ(ik->IsChainAutomatic(1), k.automatic) << k.on;
        EXPECT_FALSE(ik->IsChainAutomatic(2)) << k.on;  // beyond the chain count
        ik->SetAllChainsAutomatic(!k.automatic);  // the action player's choice between changes
        Frame();
        EXPECT_EQ(ik->IsChainAutomatic(0), !k.automatic) << k.on;
    }

    MapObject& zozoz = Built("ik_zozoz");
    zozoz.kind = 0x10000u;
    auto* big = dynamic_cast<gmdCObjModelIK*>(varo::CreateRegisteredObject(&Model(zozoz), 0, "gmdCObjModelIK"_h));
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(big->SetupJointNum(2, 4, 0));
    zozoz.stateFlags = 0x01;
    Frame();
    EXPECT_TRUE(big->GetEnable());
    EXPECT_TRUE(big->IsChainAutomatic(0));
    zozoz.stateFlags = 0;
    Frame();
    EXPECT_FALSE(big->GetEnable());
    EXPECT_TRUE(big->IsChainAutomatic(0));  // its chains are not the Zozoz switch
}

int g_npcHookCalls = 0;
uint8_t g_npcHookSawCommandPending = 0xFF;

// A hook installed for the NPCs runs once a frame for each NPC, after the frame has taken its
// command request; none runs for other characters, nor once removed.
TEST_F(MapObjectUpdateTest, TheNpcPostUpdateHookRunsOnceAFrameAfterTheUpdateForNpcsOnly) {
    EXPECT_EQ(GetMapObjectNpcPostUpdateHook(), nullptr);
    MapObject& npc = Built("npc_hooked");
    npc.drive.isNpc = 1;
    MapObject& hero = Built("hero_unhooked");
    g_npcHookCalls = 0;
    SetMapObjectNpcPostUpdateHook([](MapObject& object) {
        ++g_npcHookCalls;
        g_npcHookSawCommandPending = object.commandPending;
        EXPECT_EQ(object.drive.isNpc, 1);
    });
    for (int f = 1; f <= 3; ++f) {
        npc.commandPending = 1;
        hero.commandPending = 1;
        Frame();
        EXPECT_EQ(g_npcHookCalls, f);
        EXPECT_EQ(g_npcHookSawCommandPending, 0);  // the request was taken before it
    }
    npc.applyFlags = 0;  // hidden: the update stops before the hook
    Frame();
    EXPECT_EQ(g_npcHookCalls, 3);
    npc.applyFlags = kAllApplyBits;
    SetMapObjectNpcPostUpdateHook(nullptr);
    Frame();
    EXPECT_EQ(g_npcHookCalls, 3);
}

}  // namespace
}  // namespace vesk
