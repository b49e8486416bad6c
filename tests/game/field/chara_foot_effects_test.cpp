// Footprints, jumps and landings over a ground box whose surface record carries material bits:
// the row of the lowest set bit, the defaults of ground without bits, the large characters' row
// words, the movement test and its force bit, the foot's nodes, the "s11" rule while wading, the
// event's attach codes, the motion events that call them, and the foot shadows a step asks for.
#include "game/field/motion/chara_foot_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/component.h"
#include "engine/object/property/param_value.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/res_texture.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_water_effect.h"
#include "game/collision/col_collection.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/effect/projection_effect_state.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/game/effect/projection_effect_state_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;
using varo::TVector3;

// Every play makes a plain object; plays can be refused.
class FootEffects final : public varo::IEffectController {
public:
    // Installs this object as the global effect controller and keeps the one it replaced. The
    // destructor puts that one back, so nested instances have to end in reverse order, as locals
    // do.
    FootEffects() : m_previous(varo::SetEffectController(this)) {}
    ~FootEffects() override { varo::SetEffectController(m_previous); }
    // Logs the request before it looks at `refuse`, so a refused play still counts in `plays`. An
    // empty `plays` therefore means that no effect was asked for, while a null result alone
    // doesn't tell the two cases apart.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        if (refuse) return nullptr;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "fx", nullptr, 0);
        if (object == nullptr) return nullptr;
        // Position and scale are copied onto the object so that a test can read the request's
        // effect on either side. Rotation and attachment are not set here, so what a test finds of
        // them on the object was put there after this call returned.
        object->SetLocalPos(request.position);
        object->SetLocalScale(request.scale);
        m_components.push_back(std::make_unique<varo::CEffectObjComponent>());
        m_components.back()->SetObject(object);
        return m_components.back().get();
    }
    // Finds a created effect by its search handle, or gives null when no kept component has an
    // object with that handle. Effects stay findable until this controller goes, which is how an
    // effect counts as still living in the tests that send the same event again.
    varo::CObject* GetEffectObject(uint32_t handle) override {
        for (const auto& c : m_components) {
            if (c->GetObject() != nullptr && c->GetObject()->GetSearchHandle() == handle) return c->GetObject();
        }
        return nullptr;
    }
    varo::CEffectObjComponent* Last() const { return m_components.empty() ? nullptr : m_components.back().get(); }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    bool refuse = false;

private:
    varo::IEffectController* m_previous;
    // Held by unique_ptr so that the raw component pointers handed out by CreateEffect and Last
    // stay good when the vector grows.
    std::vector<std::unique_ptr<varo::CEffectObjComponent>> m_components;
};

// Ids that differ by role, so the id in a logged play tells which word of the dirt row was picked.
// A row lists the name hash, then footprint, jump, large jump, landing and large landing.
constexpr int32_t kDirtFoot = 0x1001, kDirtJump = 0x1002, kDirtJumpBig = 0x1003, kDirtLand = 0x1004,
                  kDirtLandBig = 0x1005;
constexpr int32_t kWaterFoot = 0x2001;

// Fixture with three ground rows, two character records and a three-bone model that has action and
// character parameters. No ground exists until a test calls Ground, so a test without that call
// sees the path that falls back to the character's own material bits.
class FootEffectsTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        // Rows by material bit: 0 grass (no footprint), 1 dirt, 2 the wading ground "s11".
        rows = {EffectGroundAttribute{{static_cast<int32_t>("grass"_h), 0, 0x11, 0x12, 0x13, 0x14}},
                EffectGroundAttribute{{static_cast<int32_t>("dirt"_h), kDirtFoot, kDirtJump, kDirtJumpBig, kDirtLand,
                                       kDirtLandBig}},
                EffectGroundAttribute{{static_cast<int32_t>("s11"_h), kWaterFoot, 0x31, 0x32, 0x33, 0x34}}};
        GDSEffectConfig* effects = data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        // The table is given a pointer into `rows` with its size, so the vector must not be
        // resized while a test runs. A row's index is its bit's number: mask 0x2 is bit 1 and
        // picks rows[1], while 0x8 is bit 3 and lies past these three rows.
        effects->m_groundAttributes.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        effects->MarkLoaded(nullptr, 0);
        bases = {CHARA_BASE_INFO{}, CHARA_BASE_INFO{}};
        bases[0].charaId = 100;
        // Character 100 takes the ordinary jump and landing words and character 200, of size class
        // 10, the large ones. A test switches between them by writing m_charaId on the same model.
        bases[0].sizeClass = 20;
        bases[1].charaId = 200;
        bases[1].sizeClass = 10;
        GDSCharaBase* table = data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        table->m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
        table->MarkLoaded(nullptr, 0);

        // The two foot bones differ in height and side, left at (0.1, 0.1, 0) and right at (-0.1,
        // 0.2, 0), so a position alone shows which bone was used. Limb 0 resolves to l_l4 and limb
        // 1 to r_l3.
        chara = MakeModel("walker", {varo::assetwriter::SkeletonBone{.name = "root"},
                                      varo::assetwriter::SkeletonBone{.name = "l_l4", .parent = 0,
                                                                      .translation = {0.1f, 0.1f, 0.0f}},
                                      varo::assetwriter::SkeletonBone{.name = "r_l3", .parent = 0,
                                                                      .translation = {-0.1f, 0.2f, 0.0f}}});
        ASSERT_NE(chara, nullptr);
        act = FindOrAddCharaActParam(chara);
        param = AddCharaParam(chara);
        ASSERT_TRUE(act != nullptr && param != nullptr);
        // The ordinary-sized character is the starting point; the jump and landing cases overwrite
        // this id.
        param->m_charaId = 100;
    }
    // Empties the two tables while the vectors behind them still exist, and before the base
    // fixture is taken down.
    void TearDown() override {
        data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig)->m_groundAttributes.Clear();
        data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Clear();
        ObjectPhysicsFixture::TearDown();
    }
    // Ground whose top lies at y = 0 and whose surface record holds `material`.
    void Ground(uint32_t material) {
        // The box is given by half extents: half a unit high and centred at y = -0.5, it reaches
        // up to y = 0 and spans 5 units to each side. Tests that want no ground under the probe
        // lift the character to y = 5 or leave out this call.
        plat::physics::RigidActor* actor =
            AddStatic(plat::physics::Geometry::Box({5.0f, 0.5f, 5.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}}, {0x1});
        plat::physics::ShapeAttributes attributes;
        // The first attribute word is the one the foot code reads as the material mask.
        attributes.words[0] = material;
        actor->GetShape(0)->SetAttributes(attributes);
    }
    std::vector<EffectGroundAttribute> rows;
    std::vector<CHARA_BASE_INFO> bases;
    test::PlayDataRootFixture data;
    varo::CModelObject* chara = nullptr;
    CCharaActParam* act = nullptr;
    CCharaParam* param = nullptr;
};

TEST_F(FootEffectsTest, AFootprintTakesTheRowOfTheGroundUnderTheFootAndTheCharactersTurn) {
    FootEffects effects;
    Ground(0x0006);  // bits 1 and 2: the lowest, dirt
    // A quarter turn about y: sin 45° and cos 45° are both 0.7071. The foot bone swings around the
    // root with it but stays well over the box.
    chara->SetLocalRot(varo::TVector4(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    varo::CObject* print = PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1);
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].effectId, static_cast<uint32_t>(kDirtFoot));
    // The bone is 0.1 above the ground, so a height of 0 shows that the effect is placed at the
    // probe's hit and not at the bone.
    EXPECT_NEAR(effects.plays[0].position.y, 0.0f, 1e-4f);  // on the ground below the foot
    EXPECT_NEAR(print->GetLocalRot().y, 0.70710678f, 1e-4f);
    // The second node stands in for a first the model lacks; neither: nothing.
    ASSERT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(1), 0, 1), nullptr);
    // Neither limb 3 nor limb 9 gives a node that this model has, so both calls end with null
    // before an effect is requested.
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(3), 0, 1), nullptr);
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(9), 0, 1), nullptr);
    // Grass has no footprint; a hidden character leaves none.
    act->m_charaColGroundMat = 0;
    // Clearing the display flag is enough to stop the footprint, though the ground, the node and
    // the force flag are the same as in the first call.
    chara->SetFlag(varo::kObjectDisplay, false);
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    chara->SetFlag(varo::kObjectDisplay, true);
    // The two prints that succeeded are the only requests. The null results above came from an
    // early return and not from a controller that refused.
    EXPECT_EQ(effects.plays.size(), 2u);
}

TEST_F(FootEffectsTest, AStepOnSoftGroundLeavesADecalOfItsFootFacingTheCharactersWay) {
    // The decal state is shared by the whole process, so this test sets it up itself and releases
    // it at the end.
    ProjectionEffectState& decals = ProjectionEffectState::Get();
    ASSERT_TRUE(decals.Init(4));
    varo::test::TexPackWriter writer;
    writer.AddImage("foot_01", 4, 4).AddImage("foot_02", 4, 4);
    const auto bytes = writer.Build();
    void* image = varo::AllocateFromAllocator(bytes.size(), 7, {16, 0});
    ASSERT_NE(image, nullptr);
    std::memcpy(image, bytes.data(), bytes.size());
    varo::CResTexture pack;
    ASSERT_TRUE(pack.Setup(7, image, static_cast<uint32_t>(bytes.size())));
    // The pipeline is given the address of a local pack. It is set back to null at the end of the
    // test, before `pack` goes out of scope.
    varo::GetRenderPipeline().SetPack(varo::CRenderPipeline::kPackFoot, &pack);
    FootEffects effects;
    // 0x0080 is bit 7, far past the three effect rows. That keeps the two outputs of a step apart:
    // the effect lookup finds nothing and the call returns null, yet the decal is still added.
    Ground(0x0080);  // sand: takes footprints, and has no effect row here
    chara->SetLocalRot(varo::TVector4(0.0f, 0.70710678f, 0.0f, 0.70710678f));  // facing +x
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(1), 0, 1), nullptr);
    // Decals are counted here because the return value speaks for the effect object alone. Both
    // calls above returned null and still left one decal each.
    ASSERT_EQ(decals.GetCount(), 2u);
    const FOOTPRINT_ENTRY& left = decals.GetEntries()[0];
    EXPECT_EQ(left.textureIndex, pack.FindTextureIndex("foot_01"_h));
    EXPECT_EQ(decals.GetEntries()[1].textureIndex, pack.FindTextureIndex("foot_02"_h));
    // The entry keeps the material mask of the ground that was hit, unreduced to a bit number.
    EXPECT_EQ(left.mask, 0x0080u);
    // Column 3 of the rows holds the translation, so [1][3] is the decal's height.
    EXPECT_NEAR(left.rows[1][3], 0.0f, 1e-4f);  // on the ground under the foot
    EXPECT_NEAR(left.rows[2][0], 1.2f, 1e-4f);  // its length along the facing
    // Unforced, a character standing still leaves none; nor does ground without footprints.
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), "走り1L"_h, 0), nullptr);
    // The opposite of the sand case: dirt has an effect row, so the forced step below plays its
    // effect, but it leaves no decal and the count stays at 2.
    act->m_charaColGroundMat = 0x2;
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));  // off the sand, on the character's dirt bits
    PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1);
    EXPECT_EQ(decals.GetCount(), 2u);
    varo::GetRenderPipeline().SetPack(varo::CRenderPipeline::kPackFoot, nullptr);
    decals.Release();
}

TEST_F(FootEffectsTest, AStepOnGroundAsksForTheShadowItsCollectionNamesForThatFoot) {
    FootEffects effects;
    ProjectionEffectState& shadows = ProjectionEffectState::Get();
    // The request list belongs to shared state. It is emptied first so that entries from an
    // earlier test can't shift the counts.
    shadows.Reset();
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    // Clears the global world pointer on leaving the test, also when an ASSERT returns early. It
    // is declared after `world`, so it runs first and the global does not outlive the object it
    // points to.
    struct WorldScope {
        ~WorldScope() { SetScnGameWorld(nullptr); }
    } worldScope;
    auto* collection = dynamic_cast<CColCollection*>(chara->FindProperty("CColCollection"_h, true));
    ASSERT_NE(collection, nullptr);
    // The left foot's shadow is an ellipse (x, z, y of its three values), the right one's a
    // sphere of one value; a part following another node comes first and is passed over.
    // The character's root has no shadow.
    const struct {
        // The node decides which part belongs to a foot: the step looks for the part that follows
        // the foot's bone. The hip part's radius of 9 would show at once in the scale if the first
        // part were taken regardless.
        uint32_t name, node;
        uint8_t kind;
        float params[3];
    } parts[] = {{"hip_shadow"_h, "c_c2"_h, 1, {9.0f}},
                 {"l_shadow"_h, "l_l4"_h, 8, {0.3f, 0.4f, 0.5f}},
                 {"r_shadow"_h, "r_l3"_h, 1, {0.7f}}};
    // The group refers to its parts by name, so the same hash goes into the part and into the
    // group's slot. Both are filled in before SetUp runs over the collection.
    COL_GROUP_INFO& group = collection->m_aColGroup[0];
    group.groupNameCrc = varo::hash32("foot_shadow_col"_h);
    for (uint32_t i = 0; i < 3; ++i) {
        COL_PART_INFO& part = collection->m_ColPartInfo[i];
        part.partNameCrc = varo::hash32(parts[i].name);
        part.nullNameCrc = varo::hash32(parts[i].node);
        part.shapeType = parts[i].kind;
        for (int k = 0; k < 3; ++k) part.params[k] = parts[i].params[k];
        group.partNameCrc[i] = {varo::hash32(parts[i].name), 0};
    }
    collection->SetUp();
    Ground(0x0002);

    // Expected scale and bone position for each limb. The left part's values (0.3, 0.4, 0.5) come
    // out as scale (0.3, 0.5, 0.4), second and third exchanged, and the right part's single 0.7
    // fills all three axes.
    const struct {
        int32_t limb;
        TVector3 scale, foot;
    } steps[] = {{0, TVector3(0.3f, 0.5f, 0.4f), TVector3(0.1f, 0.1f, 0.0f)},
                 {1, TVector3(0.7f, 0.7f, 0.7f), TVector3(-0.1f, 0.2f, 0.0f)}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.limb);
        // The count before the step is also the index of the request it adds, so the check proves
        // that one step asks for exactly one shadow and then reads that very entry.
        const uint32_t before = vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows);
        ASSERT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(step.limb), 0, 1), nullptr);
        ASSERT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows), before + 1);
        const FOOT_SHADOW_REQUEST& r =
            vesk::ProjectionEffectStatePeek::GetFootShadowRequests(shadows)[before];
        EXPECT_NEAR(r.scale.x, step.scale.x, 1e-6f);
        EXPECT_NEAR(r.scale.y, step.scale.y, 1e-6f);
        EXPECT_NEAR(r.scale.z, step.scale.z, 1e-6f);
        // A request carries two points: the hit on the ground at y = 0 and, further down, the bone
        // itself at 0.1 or 0.2. They share x because the probe goes straight down.
        EXPECT_NEAR(r.hitPoint.y, 0.0f, 1e-4f);
        EXPECT_NEAR(r.hitPoint.x, step.foot.x, 1e-4f);
        EXPECT_NEAR(r.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(r.footPosition.x, step.foot.x, 1e-5f);
        EXPECT_NEAR(r.footPosition.y, step.foot.y, 1e-5f);
        EXPECT_EQ(r.material, 0x0002u);
        EXPECT_EQ(r.unshown, 0);  // no field record
    }
    // The character's field record tells whether it is shown (visible or shown bits).
    MAP_OBJECT_DESC desc;
    // The record is tied to the model by name: it is called "walker" like the model, so looking it
    // up by the model's name hash finds it. The ASSERT below secures that link before the flags
    // are tried.
    desc.name = "walker";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    MapObject* record = world->GetMapObjects().FindMapObjectByHandle(handle);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(world->GetMapObjects().FindMapObjectById(chara->GetNameCrc()), record);
    // Either bit alone makes the character count as shown. With both clear the shadow is still
    // requested, but marked `unshown`.
    for (const uint8_t flags : {uint8_t{0}, kMapObjectVisible, kMapObjectShown}) {
        record->flags0 = flags;
        PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1);
        EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowRequests(
                      shadows)[vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows) - 1]
                      .unshown,
                  flags == 0 ? 1 : 0);
    }
    // The frame hands the requests to its draw copy and starts the next with none.
    const uint32_t asked = vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows);
    // Five requests are waiting here, two from the limbs and three from the flag rounds. The phase
    // call moves them over to the draw side, leaving the request count at 0 for the checks that
    // follow.
    ProjectionEffectsPhase(varo::kPhase08, 0.0f, FOOTPRINT_SETTINGS{});
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowDrawCount(shadows), asked);
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows), 0u);
    // No ground under the probe, a foot the collection does not name, or no field table: none.
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    // The character's own dirt bits would be enough for the footprint effect in mid-air. A shadow
    // needs a real hit, so this step adds none.
    act->m_charaColGroundMat = 0x2;
    PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1);
    // Back over the ground, so that the next step differs from a working one in its foot node
    // alone.
    chara->SetLocalPos(TVector3(0.0f, 0.0f, 0.0f));
    PlayFootprintEffect(chara, FootNodes{"root"_h, 0}, 0, 1);
    // The same limb 0 step that asked for a shadow earlier asks for none once no world is set.
    SetScnGameWorld(nullptr);
    PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1);
    EXPECT_EQ(vesk::ProjectionEffectStatePeek::GetFootShadowRequestCount(shadows), 0u);
    // A full frame drops further requests.
    for (uint32_t i = 0; i < ProjectionEffectState::kFootShadowMax; ++i) EXPECT_TRUE(shadows.RequestFootShadow({}));
    // The list was empty before the loop, so exactly kFootShadowMax requests fit. The next one is
    // turned down with false and overwrites nothing the caller can see through the result.
    EXPECT_FALSE(shadows.RequestFootShadow({}));
    // The map object goes while its world still exists, and the shared shadow state is left empty
    // for later tests.
    world->GetMapObjects().Reset();
    shadows.Reset();
}

TEST_F(FootEffectsTest, WithoutGroundBelowTheFootprintUsesTheCharactersBitsAtTheFoot) {
    FootEffects effects;
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    act->m_charaColGroundMat = 0x2;
    ASSERT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    EXPECT_EQ(effects.plays[0].effectId, static_cast<uint32_t>(kDirtFoot));
    // The character stands at 5 and the left bone is 0.1 above its root, so without a hit the
    // effect sits at the bone, 5.1, and takes its material from m_charaColGroundMat.
    EXPECT_NEAR(effects.plays[0].position.y, 5.1f, 1e-4f);
    act->m_charaColGroundMat = 0;  // no bits: no footprint
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    // Bit 3 would need a fourth row. A bit without a row gives no effect; the lookup neither wraps
    // around nor falls to another row.
    act->m_charaColGroundMat = 0x8;  // a bit past the table
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
}

TEST_F(FootEffectsTest, UnforcedFootprintsNeedAMovingCharacterOnARunMotionOrRunning) {
    FootEffects effects;
    // The material and position set here would give a footprint if it were forced, as the test
    // above shows. Every null below is therefore due to the movement test.
    act->m_charaColGroundMat = 0x2;
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), "走り1L"_h, 0), nullptr);  // no action
    CCharaAction* action = FindOrAddCharaAction(chara);
    // The remaining steps write to the action's fields, so they are skipped where the component
    // can't be made.
    if (action == nullptr) GTEST_SKIP() << "the action component cannot be made here";
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), "走り1L"_h, 0), nullptr);  // standing still
    // The speed stays at 2 from here on. The walk motion's null below is then due to the motion
    // name, not to standing still.
    action->m_MoveSpeed = 2.0f;
    EXPECT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(0), "走り1L"_h, 0), nullptr);
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), "歩き1L"_h, 0), nullptr);
    // With move state 3 the walk motion leaves a footprint as well, so the state can stand in for
    // a run motion's name.
    act->m_moveState = 3;
    EXPECT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(0), "歩き1L"_h, 0), nullptr);
    // The move state goes back to a value that doesn't count as running, so that the footprint
    // that follows is owed to m_forceFootprint alone.
    act->m_moveState = 2;
    action->m_forceFootprint = 1;
    EXPECT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(0), "歩き1L"_h, 0), nullptr);
    EXPECT_EQ(effects.plays.size(), 3u);
}

TEST_F(FootEffectsTest, JumpsAndLandingsTakeTheirRowWordsOrTheDefaults) {
    FootEffects effects;
    struct Case {
        uint32_t bits;
        uint32_t charaId;
        bool landing;
        uint32_t played;  // 0: nothing
    };
    // No bits and bits without a row are different cases: mask 0 plays the default effect, while
    // 0x10, bit 4, plays nothing. 0x6 has bits 1 and 2 set and takes the dirt row for bit 1.
    const Case cases[] = {
        {0, 100, false, "ee01000"_h},
        {0, 100, true, "ee01010"_h},
        {0x2, 100, false, static_cast<uint32_t>(kDirtJump)},
        {0x2, 200, false, static_cast<uint32_t>(kDirtJumpBig)},  // size class 10
        {0x6, 100, true, static_cast<uint32_t>(kDirtLand)},
        {0x2, 200, true, static_cast<uint32_t>(kDirtLandBig)},
        {0x10, 100, false, 0},  // past the table
    };
    for (const Case& c : cases) {
        act->m_charaColGroundMat = c.bits;
        param->m_charaId = c.charaId;
        // Cleared for each case so that plays[0] is the request of the case at hand.
        effects.plays.clear();
        varo::CObject* made = c.landing ? PlayLandingEffect(chara, nullptr, 0) : PlayJumpEffect(chara, nullptr, 0);
        if (c.played == 0) {
            EXPECT_EQ(made, nullptr) << c.bits;
            EXPECT_TRUE(effects.plays.empty());
            continue;
        }
        ASSERT_NE(made, nullptr) << c.bits << " " << c.charaId;
        ASSERT_EQ(effects.plays.size(), 1u);
        EXPECT_EQ(effects.plays[0].effectId, c.played) << c.bits << " " << c.charaId << " " << c.landing;
    }
    // Without action parameters nothing plays; a refused play gives null.
    effects.refuse = true;
    // With no material bits a default effect would be requested, so the null here comes from the
    // controller's refusal.
    act->m_charaColGroundMat = 0;
    EXPECT_EQ(PlayJumpEffect(chara, nullptr, 0), nullptr);
    // The fixture adds action parameters to `chara` alone, so this second model has none. Plays
    // are allowed again before it is tried, which leaves the missing parameters as the reason for
    // null.
    varo::CModelObject* bare = MakeModel("bare", {varo::assetwriter::SkeletonBone{.name = "root"}});
    effects.refuse = false;
    EXPECT_EQ(PlayLandingEffect(bare, nullptr, 0), nullptr);
}

TEST_F(FootEffectsTest, TheEventCodesAttachOffsetAndScaleAndAShortCodeEndsTheReading) {
    FootEffects effects;
    // Code 2 takes a node name, 7 one number, 6 an offset of three floats and 9 a scale of three.
    // The first three codes use entries 0 to 7. Code 9 stands at entry 8 and needs 9 to 11, but
    // the list holds 11 entries and ends at 10.
    ParamValue codes[] = {ParamValue::Int(2), ParamValue::UInt("l_l4"_h), ParamValue::Int(7), ParamValue::Int(2),
                          ParamValue::Int(6), ParamValue::Float(0.0f), ParamValue::Float(0.5f), ParamValue::Float(0.0f),
                          ParamValue::Int(9), ParamValue::Float(2.0f), ParamValue::Float(3.0f)};
    varo::CObject* jump = PlayJumpEffect(chara, codes, 11);  // the scale code lacks its third value
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->GetAttachTargetCrc(), chara->GetNameCrc());
    // The value 2 after code 7 appears on the object as inherit flags 24. The landing below leaves
    // code 7 out and gets 0.
    EXPECT_EQ(jump->GetInheritFlags(), 24u);
    EXPECT_FLOAT_EQ(jump->GetLocalPosOffset().y, 0.5f);
    // The cut-off scale is dropped as a whole: x stays 1 although a value for it was present. The
    // codes read before it keep their effect.
    EXPECT_FLOAT_EQ(jump->GetLocalScale().x, 1.0f);
    // The same codes with scale ahead of offset, ten entries and all complete. The two may come in
    // either order.
    ParamValue scaled[] = {ParamValue::Int(2), ParamValue::UInt("l_l4"_h), ParamValue::Int(9), ParamValue::Float(2.0f),
                           ParamValue::Float(3.0f), ParamValue::Float(4.0f), ParamValue::Int(6),
                           ParamValue::Float(1.0f), ParamValue::Float(1.0f), ParamValue::Float(1.0f)};
    varo::CObject* land = PlayLandingEffect(chara, scaled, 10);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->GetInheritFlags(), 0u);
    EXPECT_FLOAT_EQ(land->GetLocalScale().z, 4.0f);
    EXPECT_FLOAT_EQ(land->GetLocalPosOffset().x, 1.0f);
    // Another code ends the list: the attach node after it is never read.
    ParamValue stop[] = {ParamValue::Int(5), ParamValue::Int(1), ParamValue::Int(2), ParamValue::UInt("l_l4"_h)};
    varo::CObject* plain = PlayJumpEffect(chara, stop, 4);
    ASSERT_NE(plain, nullptr);
    // A target of 0 means not attached. The effect itself still plays, since an ended list takes
    // away only the options that come after.
    EXPECT_EQ(plain->GetAttachTargetCrc(), 0u);
}

TEST_F(FootEffectsTest, TheWadingGroundIsSilentWhileTheWaterProbesTouchWater) {
    FootEffects effects;
    act->m_charaColGroundMat = 0x4;  // "s11"
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    // The dry run first: the same ground and character do play a footprint and a jump. These are
    // the two plays counted at the end.
    ASSERT_NE(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    ASSERT_NE(PlayJumpEffect(chara, nullptr, 0), nullptr);
    // A water probe in water: the water effects stand for the footprint.
    auto* water = dynamic_cast<CCharaWaterEffectComponent*>(chara->FindProperty("CCharaWaterEffectComponent"_h, true));
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->SetupParams(1));
    // The probe runs between the two foot bones, from about (-0.1, 5.2) to (0.1, 5.1). The box
    // added below reaches from -6 to 6 on each axis, so the whole probe lies inside it.
    water->GetParams()[0].startNull = "r_l3"_h;
    water->GetParams()[0].endNull = "l_l4"_h;
    water->m_isForcedUpdate = true;
    AddStatic(plat::physics::Geometry::Box({6.0f, 6.0f, 6.0f}), plat::physics::Pose{{0.0f, 0.0f, 0.0f}}, {0x40});
    // The component gets its times before the update, and it is this update that counts the hits
    // the foot code goes by.
    water->SetTimes(1.0f / 30.0f, 1.0f);
    water->UpdatePhase02();
    // Without a hit the null results below would prove nothing about water, so the test stops here
    // if the probe found none.
    ASSERT_GT(water->GetWaterHitCount(), 0u);
    EXPECT_EQ(PlayFootprintEffect(chara, GetLimbFootNodes(0), 0, 1), nullptr);
    EXPECT_EQ(PlayJumpEffect(chara, nullptr, 0), nullptr);
    EXPECT_EQ(effects.plays.size(), 2u);
}

TEST_F(FootEffectsTest, TheMotionEventsCallTheFootJumpAndLandingEffects) {
    FootEffects effects;
    act->m_charaColGroundMat = 0x2;
    chara->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    CCharaMotEvent events;
    events.SetObject(chara);
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    // Builds the four arguments a motion event carries: its value list, the motion's name, five
    // timing floats and a key. The list is passed by pointer into `params`, which is a by-value
    // parameter and so lives until SendEvent returns. An empty list is sent as an array of length
    // 0.
    const auto send = [&](const char* name, std::vector<ParamValue> params) {
        ParamValue args[4] = {params.empty() ? ParamValue{0, varo::kParamArray, 0}
                                             : ParamValue::Values(params.data(), static_cast<uint32_t>(params.size())),
                              ParamValue::UInt("走り1L"_h), ParamValue::Array32(varo::kParamFloat, timing, 5),
                              ParamValue::UInt(1)};
        return events.SendEvent(varo::CalcNameHash(name), args, 4);
    };
    // Limb 0 with the force flag: its footprint, and the last foot remembered.
    act->m_footSide = 1;
    // The fourth value is the force flag. It is needed because this character has no movement, so
    // the run motion's name alone would not do.
    EXPECT_TRUE(send("OnEventFoot", {ParamValue::Int(0), ParamValue::Int(0), ParamValue::Int(0), ParamValue::Int(1)}));
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].effectId, static_cast<uint32_t>(kDirtFoot));
    // It was set to 1 before the event, so 0 shows that the event wrote the limb.
    EXPECT_EQ(act->m_footSide, 0);
    // A named bone stands for limb 0.
    EXPECT_TRUE(send("OnEventFoot", {ParamValue::Int(5), ParamValue::UInt("r_l3"_h), ParamValue::Int(0),
                                     ParamValue::Int(1)}));
    EXPECT_EQ(effects.plays.size(), 2u);
    // 5 + 0.2 is the height of r_l3. Limb 0's own bone would have given 5.1, so the named bone was
    // used.
    EXPECT_NEAR(effects.plays[1].position.y, 5.2f, 1e-4f);
    EXPECT_TRUE(send("OnEventJumpEffect", {}));
    EXPECT_TRUE(send("OnEventLandingEffect", {ParamValue::Int(2), ParamValue::UInt("l_l4"_h)}));
    ASSERT_EQ(effects.plays.size(), 4u);
    EXPECT_EQ(effects.plays[2].effectId, static_cast<uint32_t>(kDirtJump));
    EXPECT_EQ(effects.plays[3].effectId, static_cast<uint32_t>(kDirtLand));
    effects.refuse = true;
    // The handler's result follows the play: when no effect was made, SendEvent gives false.
    EXPECT_FALSE(send("OnEventJumpEffect", {}));
    // Detaches the component from the character before the local is destroyed.
    events.SetObject(nullptr);
}

// The effect event's codes: the colour copy, the rotation in degrees, the values kept with the
// event's record (19 setting 13), one live effect per key, and a short code ending the list.
TEST_F(FootEffectsTest, TheEffectEventPlaysOnceAKeyAndKeepsItsCodesWithTheRecord) {
    FootEffects effects;
    // Event records outlive a single test, and one left under the same character, motion and key
    // could be taken for this test's own. They are cleared at both ends.
    ClearMotEventEffectRecords();
    chara->GetModel().m_colour = varo::TVector4(0.5f, 0.25f, 1.0f, 0.75f);
    const float timing[5] = {0.5f, 1.0f / 30.0f, 0.2f, 1.0f, 0.4f};  // current, per frame, event frame
    const auto apply = [&](std::vector<ParamValue> codes, uint32_t key) {
        ParamValue args[4] = {ParamValue::Values(codes.data(), static_cast<uint32_t>(codes.size())),
                              ParamValue::UInt("attack"_h), ParamValue::Array32(varo::kParamFloat, timing, 5),
                              ParamValue::UInt(key)};
        return ApplyCmdEffParam(chara, args, 4);
    };
    // Codes of different lengths share one flat list: 8 takes three floats and 18 two numbers. The
    // closing 6 is therefore the second value of 18, checked below as hitCount[1], and not an
    // offset code.
    const std::vector<ParamValue> codes = {
        ParamValue::Int(0),  ParamValue::UInt("ef_slash"_h), ParamValue::Int(17), ParamValue::Int(1),
        ParamValue::Int(8),  ParamValue::Float(0.0f),       ParamValue::Float(90.0f), ParamValue::Float(0.0f),
        ParamValue::Int(7),  ParamValue::Int(5),            ParamValue::Int(10), ParamValue::Float(2.5f),
        ParamValue::Int(11), ParamValue::Int(3),            ParamValue::Int(12), ParamValue::Int(9),
        ParamValue::Int(13), ParamValue::Int(0),            ParamValue::Int(16), ParamValue::Int(0),
        ParamValue::Int(18), ParamValue::Int(4),            ParamValue::Int(6)};
    varo::CObject* effect = apply(codes, 1);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].attachTarget, chara->GetNameCrc());
    // 90 degrees in the list becomes pi / 2 radians on the object.
    EXPECT_NEAR(effect->GetLocalRot().y, 1.5707963f, 1e-6f);
    ASSERT_NE(effects.Last(), nullptr);
    // The model's four colour channels are all different, so matching entries 1 and 3 also show
    // that their order was kept.
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetColour(*effects.Last())[1], 0.25f);
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetColour(*effects.Last())[3], 0.75f);
    float started = 0.0f;
    const MotEventEffectParams* kept = FindMotEventEffectRecord(chara, "attack"_h, 1, &started);
    ASSERT_NE(kept, nullptr);
    // The current frame 0.5 less the event's frame 0.2 leaves 0.3 frames, and at 1/30 second per
    // frame that is 0.01 seconds already gone when the effect starts.
    EXPECT_NEAR(started, 0.3f / 30.0f, 1e-6f);
    EXPECT_EQ(kept->recordWord, 5);
    EXPECT_FLOAT_EQ(kept->recordTime, 2.5f);
    EXPECT_EQ(kept->recordIndex, 3);
    EXPECT_EQ(kept->recordByte, 9u);
    EXPECT_FALSE(kept->recordFlagA);
    EXPECT_FALSE(kept->recordFlagB);
    EXPECT_TRUE(kept->copyModelColour);
    ASSERT_TRUE(kept->hasHitCount);
    EXPECT_EQ(kept->hitCount[1], 6);
    // The same key again while its effect lives: that effect, nothing new.
    EXPECT_EQ(apply(codes, 1), effect);
    // The repeated event returned the same object without a new request: the record for this key
    // led back to the living effect.
    EXPECT_EQ(effects.plays.size(), 1u);
    // 19 sets 13 as well; a code whose values the list lacks ends the reading.
    ASSERT_NE(apply({ParamValue::Int(0), ParamValue::UInt("ef_slash"_h), ParamValue::Int(13), ParamValue::Int(0),
                     ParamValue::Int(19), ParamValue::Int(1), ParamValue::Int(6), ParamValue::Float(1.0f),
                     ParamValue::Float(2.0f)},
                    2),
              nullptr);
    // Code 13 with 0 was followed by 19 with 1, and the later code won. The closing offset had two
    // of its three floats, so it was dropped and offset[0] stays 0 even though a 1 was given for
    // it.
    kept = FindMotEventEffectRecord(chara, "attack"_h, 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->recordFlagA);
    EXPECT_EQ(kept->offset[0], 0.0f);
    // An empty list or no effect id plays nothing.
    EXPECT_EQ(apply({ParamValue::Int(3), ParamValue::Int(1)}, 3), nullptr);
    // The list without an effect id added no request, so the two plays are those of keys 1 and 2.
    EXPECT_EQ(effects.plays.size(), 2u);
    ClearMotEventEffectRecords();
}

// The character's motion-event effect list takes the event's record; a later event with the same
// effect id and match id renews that record and plays nothing new.
TEST_F(FootEffectsTest, TheEffectEventFillsTheCharactersEffectListAndAMatchRenewsIt) {
    FootEffects effects;
    ClearMotEventEffectRecords();
    const float timing[5] = {0.5f, 1.0f / 30.0f, 0.2f, 0.5f, 0.6f};
    const auto apply = [&](std::vector<ParamValue> codes, uint32_t key) {
        ParamValue args[4] = {ParamValue::Values(codes.data(), static_cast<uint32_t>(codes.size())),
                              ParamValue::UInt("guard"_h), ParamValue::Array32(varo::kParamFloat, timing, 5),
                              ParamValue::UInt(key)};
        return ApplyCmdEffParam(chara, args, 4);
    };
    // The codes land in the list's record as follows: 10 in endTime, 11 in matchId, 12 in endMode
    // and 16 in keep.
    const std::vector<ParamValue> codes = {ParamValue::Int(0),  ParamValue::UInt("ef_guard"_h), ParamValue::Int(10),
                                           ParamValue::Float(1.5f), ParamValue::Int(11), ParamValue::Int(2),
                                           ParamValue::Int(12), ParamValue::Int(3),  ParamValue::Int(16),
                                           ParamValue::Int(0)};
    varo::CObject* effect = apply(codes, 1);
    ASSERT_NE(effect, nullptr);
    CMotEvEffectComponent* list = FindOrAddMotEvEffectComponent(chara, false);
    ASSERT_NE(list, nullptr);
    // The list is searched by the effect object's handle, so this also shows that the record was
    // tied to the object that was played.
    const MOTEV_EFFECT_INFO* record = list->FindByEffect(effect->GetSearchHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->effectId, "ef_guard"_h);
    EXPECT_FLOAT_EQ(record->endTime, 1.5f);
    EXPECT_EQ(record->matchId, 2);
    EXPECT_EQ(record->endMode, 3u);
    EXPECT_EQ(record->keep, 0u);
    EXPECT_EQ(record->skipOnce, 1u);
    // Another key of the same effect and match id: the running effect, no new play.
    EXPECT_EQ(apply(codes, 2), effect);
    // Key 2 has no record of its own, so the key can't have led to the running effect. Effect id
    // and match id did, and the list still holds one entry.
    EXPECT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(list->GetCount(), 1u);
    ClearMotEventEffectRecords();
}

// The weapon trail's own effects play as the character's trail variation allows: not with an
// entry whose allow byte is 0, with one that allows them or with no entry at all.
TEST_F(FootEffectsTest, TheTrailsEffectsPlayOnlyWhereTheVariationAllowsThem) {
    FootEffects effects;
    ClearMotEventEffectRecords();
    const float timing[5] = {0.5f, 1.0f / 30.0f, 0.2f, 0.5f, 0.6f};
    // Raised on every call. With a fixed key a second event would be given the effect already
    // living under it, and the variation would not be tested.
    uint32_t key = 0;
    const auto apply = [&](uint32_t effectId) {
        ParamValue codes[2] = {ParamValue::Int(0), ParamValue::UInt(effectId)};
        ParamValue args[4] = {ParamValue::Values(codes, 2), ParamValue::UInt("slash"_h),
                              ParamValue::Array32(varo::kParamFloat, timing, 5), ParamValue::UInt(++key)};
        return ApplyCmdEffParam(chara, args, 4) != nullptr;
    };
    GDSEffectLocusConfig* loci = data.Root().GetTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    LocusDefineRecord entry{};  // the default entry
    // The table reads `entry` in place: the later writes to flag5 take effect without another
    // Init. It must be cleared before this local goes out of scope.
    loci->m_loci.Init(&entry, 1);
    loci->MarkLoaded(nullptr, 0);
    EXPECT_FALSE(apply("el10000"_h));
    EXPECT_TRUE(apply("ef_other"_h));  // not one of the trail's
    entry.flag5 = 1;
    EXPECT_TRUE(apply("el10000"_h));
    // Set back to 0 before the table is emptied, so that the play below is owed to the missing
    // entry and not to an allow byte left at 1.
    entry.flag5 = 0;
    loci->m_loci.Clear();
    EXPECT_TRUE(apply("el50000"_h));
    // Undoes MarkLoaded as well, so that the table doesn't stay marked as loaded with nothing in
    // it.
    loci->ClearLoaded();
    ClearMotEventEffectRecords();
}

}  // namespace
}  // namespace vesk
