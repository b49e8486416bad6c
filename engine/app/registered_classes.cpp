// The registered classes: one line per class, in registration order, which is the order lookups
// walk. A class whose subsystem is not built yet has its name, a reserved object size and a
// creator that answers null and says so (VARO_PENDING_CLASS). A built engine class has its
// creator and size on its line; a built game class is marked VARO_GAME_CLASS and completed at
// start-up (CompleteClassRegistration). Lines are never reordered, added or removed.
#include <array>
#include <cstddef>
#include <utility>

#include "engine/app/registered_classes.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_out_anim.h"
#include "engine/effect/line_eff_root.h"
#include "engine/effect/line_operate_param.h"
#include "engine/effect/particle_custom_shader.h"
#include "engine/effect/particle_obj.h"
#include "engine/effect/particle_set.h"
#include "engine/file/res_object_setup.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/omni_shadow.h"
#include "engine/menu/menu_list_view.h"
#include "engine/model/anime/animation.h"
#include "engine/model/custom_mesh_visible.h"
#include "engine/model/custom_param_material.h"
#include "engine/model/custom_param_pose.h"
#include "engine/model/anime/dynamic_anime_component.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model_component.h"
#include "engine/model/shake_component.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param_property.h"
#include "engine/object/property/res_property.h"
#include "engine/movie/movie_object_component.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/physbody/rigid_body_component.h"
#include "engine/physics/map_mesh_collider.h"
#include "engine/physics/navi_mesh.h"

namespace varo {
namespace registered_classes_detail {

struct ClassLine {
    const char* name;
    ClassCreatorFn creator;  // null: not built yet
    uint32_t objectSize;
    uint8_t noAllocScope;
    void (*bind)(ClassRegistration*) = nullptr;  // lets the class count its live objects
};

// The line of a built class T: its creator, size and live-count binding.
#define VARO_BUILT_CLASS(name, T) \
    { name, &T::Create, static_cast<uint32_t>(sizeof(T)), 0, &T::BindRegistration }

// Object size kept for a class that is not built yet (the class's issue gives its real size).
inline constexpr uint32_t kReservedClassSize = 256;

// The set-up classes make nothing: they hand the owner and the record to their controller and
// answer the null link.
CProperty* CreateParticleSetup(uint8_t, void*, CObject* owner, CResProperty* record) {
    if (record != nullptr) {
        const ParamValueTable& values = record->GetAppliedValues();
        GetParticleController()->SetupFromParameters(owner, values.m_pRecords, values.m_count);
    }
    return GetNullLink();
}

CProperty* CreateLineEffSetup(uint8_t, void*, CObject* owner, CResProperty* record) {
    if (record != nullptr) SetupLineEffFromValues(owner, &record->GetAppliedValues(), record);
    return GetNullLink();
}

#define VARO_PENDING_CLASS(name) \
    { name, nullptr, kReservedClassSize, 0 }

// A game class: the engine cannot name the game's types, so its line holds the name and a
// reserved size, and the game's start-up completes it with its creator and real size before
// anything is created by name.
#define VARO_GAME_CLASS(name) \
    { name, nullptr, kReservedClassSize, 0 }

// clang-format off
constexpr ClassLine kClassLines[] = {
    VARO_GAME_CLASS("CColCollection"),
    VARO_GAME_CLASS("CAmryBattleCharaParam"),
    VARO_GAME_CLASS("CArmyHitCmdObj"),
    VARO_BUILT_CLASS("gmdCAnimation", gmdCAnimation),
    VARO_GAME_CLASS("CCharaCollision"),
    VARO_BUILT_CLASS("CMapMeshNavi", CMapMeshNavi),
    VARO_GAME_CLASS("CCharaFacial"),
    VARO_GAME_CLASS("CSkySphere"),
    VARO_GAME_CLASS("CCharaAction"),
    VARO_GAME_CLASS("CCharaActParam"),
    VARO_GAME_CLASS("CCharaParam"),
    VARO_GAME_CLASS("CEffectObjComponent"),
    VARO_GAME_CLASS("CEffectObjFadeProperty"),
    VARO_GAME_CLASS("CCameraCtrlChase"),
    VARO_GAME_CLASS("CCameraCtrlBattle"),
    VARO_GAME_CLASS("CStatusEffComponent"),
    VARO_GAME_CLASS("CMapGimmick"),
    VARO_GAME_CLASS("CCharaLightData"),
    VARO_BUILT_CLASS("CLightData", CLightData),
    VARO_GAME_CLASS("CMenuMap"),
    VARO_GAME_CLASS("CMenuText"),
    VARO_GAME_CLASS("CRefModelMenuText"),
    VARO_GAME_CLASS("CMotionSoundComponent"),
    VARO_GAME_CLASS("CCameraCtrlPickUp"),
    VARO_GAME_CLASS("CCameraCtrlMenu"),
    VARO_GAME_CLASS("CCmdBulletComponent"),
    VARO_BUILT_CLASS("gmdCObjModelComponent", gmdCObjModelComponent),
    VARO_BUILT_CLASS("CPhysicsRigidbodyComponent", CPhysicsRigidbodyComponent),
    VARO_GAME_CLASS("CFunyaBurstProperty"),
    VARO_GAME_CLASS("CMenuRateAnimeCtrl"),
    VARO_GAME_CLASS("CFunyaWeaponParam"),
    VARO_GAME_CLASS("CCharaCtrlAction"),
    VARO_GAME_CLASS("CCharaMoveCtrl"),
    VARO_GAME_CLASS("CChrAlwaysEffComponent"),
    VARO_GAME_CLASS("CChrAlwaysEff_CallbackComponent"),
    VARO_GAME_CLASS("CCharaWaterWetComponent"),
    VARO_GAME_CLASS("CBattleCmdObjHitedProperty"),
    VARO_GAME_CLASS("CBattleCmdObjModelParam"),
    VARO_GAME_CLASS("CCharaMotEvent"),
    VARO_GAME_CLASS("CMotEvEffectComponent"),
    VARO_GAME_CLASS("CEffFadeInOutComponent"),
    VARO_GAME_CLASS("CCharaFadeComponent"),
    VARO_GAME_CLASS("CCharaEffectLoadProperty"),
    VARO_GAME_CLASS("CBattleCmdEffParam"),
    VARO_GAME_CLASS("CEffectHitCallbackProperty"),
    VARO_GAME_CLASS("CScalingAlongGroundComponent"),
    VARO_GAME_CLASS("CColorFadeComponent"),
    VARO_GAME_CLASS("CColDynamic"),
    VARO_GAME_CLASS("CEnemyHihidori"),
    VARO_GAME_CLASS("CEnemyScriptComponent"),
    VARO_BUILT_CLASS("CShakeComponent", CShakeComponent),
    VARO_GAME_CLASS("CRefStepScaleComponent"),
    VARO_GAME_CLASS("CCameraCtrlSpecialAttack"),
    VARO_GAME_CLASS("CCameraCtrlSuperSaiyan"),
    {"CResObjectLoadListener", &CResObjectLoadListener::Create, sizeof(CResObjectLoadListener), 0},
    VARO_GAME_CLASS("CEnemyBalemodeen"),
    VARO_GAME_CLASS("CEnemyMandla"),
    VARO_GAME_CLASS("CPutGroundComponent"),
    VARO_GAME_CLASS("CPutGroundPoseComponent"),
    VARO_GAME_CLASS("CEnemyUruderacon"),
    VARO_GAME_CLASS("CBattleTargetProperty"),
    VARO_GAME_CLASS("CCameraCtrlEvent"),
    VARO_GAME_CLASS("CCameraCtrlShake"),
    VARO_GAME_CLASS("CCameraCtrlFixPos"),
    VARO_GAME_CLASS("CCameraCtrlFootPlace"),
    VARO_GAME_CLASS("CCameraCtrlGimmick"),
    VARO_GAME_CLASS("CCameraCtrlInterPolate"),
    VARO_GAME_CLASS("CCameraCtrlKingdom"),
    VARO_GAME_CLASS("CCameraCtrlOffset"),
    VARO_GAME_CLASS("CMenuIconDraw"),
    VARO_GAME_CLASS("CMenuRender"),
    VARO_GAME_CLASS("CAttachInterpComponent"),
    VARO_GAME_CLASS("CAttachPlayerComponent"),
    VARO_GAME_CLASS("CBoneOffsetProperty"),
    VARO_BUILT_CLASS("gmdCLookAtComponent", gmdCLookAtComponent),
    VARO_GAME_CLASS("CMapGimmickRef"),
    VARO_GAME_CLASS("gmdCObjModelIK"),
    VARO_GAME_CLASS("CCharaAlphaState"),
    VARO_GAME_CLASS("CCharaCopyPoseComp"),
    VARO_GAME_CLASS("CRopeComponent"),
    VARO_GAME_CLASS("CMeshVisbleTimerComponent"),
    VARO_GAME_CLASS("CCharaEffectAlwaysProperty"),
    VARO_GAME_CLASS("CCharaMoveNAnimComp"),
    VARO_GAME_CLASS("CCharaReflectionProbe"),
    VARO_BUILT_CLASS("CPhysicsClothComponent", CPhysicsClothComponent),
    VARO_GAME_CLASS("CCharaSelfShadow"),
    VARO_GAME_CLASS("CCharaWaterEffectComponent"),
    VARO_GAME_CLASS("CCharaVoice"),
    VARO_GAME_CLASS("CLittleModelWaistIkComp"),
    VARO_GAME_CLASS("CCharaEditParam"),
    VARO_GAME_CLASS("CCharaIBLParam"),
    VARO_GAME_CLASS("CMapLightData"),
    VARO_GAME_CLASS("CCharaMetalAdvParam"),
    VARO_GAME_CLASS("CRideCharaAirShipCtrl"),
    VARO_BUILT_CLASS("CEffObjLineOperateParam", CEffObjLineOperateParam),
    VARO_GAME_CLASS("CRideCharaShipCtrl"),
    VARO_BUILT_CLASS("IParticleMonitoringComponent", IParticleMonitoringComponent),
    VARO_BUILT_CLASS("CParticleSetComponent", CParticleSetComponent),
    VARO_BUILT_CLASS("CMenuListView", CMenuListView),
    VARO_GAME_CLASS("CDrawSettingCallBackMenuScissor"),
    VARO_GAME_CLASS("CMenuSaveLoadListView"),
    VARO_GAME_CLASS("CMenuNamingSetting"),
    VARO_GAME_CLASS("CMenuCreatePrimitiveComponent"),
    VARO_GAME_CLASS("CDrawLetterBox"),
    VARO_GAME_CLASS("CMenuKingdomPeopleListView"),
    VARO_GAME_CLASS("CMenuIconSwapComponent"),
    VARO_GAME_CLASS("CMenuKingdomBuildingListView"),
    VARO_GAME_CLASS("CMenuKingdomAbilityListView"),
    VARO_GAME_CLASS("CMenuKingdomRecipeListView"),
    VARO_GAME_CLASS("CMenuKingdomMaterialListView"),
    VARO_GAME_CLASS("CMenuFunyaDevListView"),
    VARO_GAME_CLASS("CMenuFunyaGrowListView"),
    VARO_GAME_CLASS("CMenuFunyaGrowItemListView"),
    VARO_GAME_CLASS("CMenuEquipDevListView"),
    VARO_GAME_CLASS("CMenuMagicDevListView"),
    VARO_GAME_CLASS("CMenuDodivDevListView"),
    VARO_GAME_CLASS("CMenuMusicListView"),
    VARO_GAME_CLASS("CMenuCookListView"),
    VARO_GAME_CLASS("CKingdomMenuChara3D"),
    VARO_GAME_CLASS("CMapDoor"),
    VARO_GAME_CLASS("CMapArrangementParam"),
    VARO_GAME_CLASS("CMapAnnotateParam"),
    VARO_GAME_CLASS("CMapGimmickEffectProperty"),
    VARO_GAME_CLASS("CMapGimmickObjHolder"),
    VARO_GAME_CLASS("CMapGimmickFloatObj"),
    VARO_GAME_CLASS("CCharaAccelVec"),
    VARO_GAME_CLASS("CPointLightSetUBProperty"),
    VARO_GAME_CLASS("CMenuAttachLocator"),
    VARO_GAME_CLASS("CMenuInventoryEquipView"),
    VARO_GAME_CLASS("CMenuSkillView"),
    VARO_GAME_CLASS("CMenuQuestListView"),
    VARO_GAME_CLASS("CMenuCtrlTextComponent"),
    VARO_GAME_CLASS("CMainComponent"),
    VARO_GAME_CLASS("CMainEndComponent"),
    VARO_GAME_CLASS("CMenuMapCtrl"),
    VARO_GAME_CLASS("CMenuStrategyFunyaList"),
    VARO_GAME_CLASS("CMenuPlayDataMemoryListView"),
    VARO_GAME_CLASS("CMenuOptionView"),
    VARO_GAME_CLASS("CMenuCountUpCtrl"),
    VARO_GAME_CLASS("CMenuCursorCtrl"),
    VARO_GAME_CLASS("CMenuEulaView"),
    VARO_GAME_CLASS("CMenuChangeMaterialColor"),
    VARO_GAME_CLASS("CMenuArmySoldierView"),
    VARO_GAME_CLASS("CMenuFocusDeactiveMouse"),
    VARO_GAME_CLASS("CMenuAlphaFadeComponent"),
    VARO_GAME_CLASS("CMenuTextScrollComponent"),
    VARO_GAME_CLASS("CMenuDodivView"),
    VARO_GAME_CLASS("CMenuDodivSkillView"),
    VARO_GAME_CLASS("CMenuRenderComponent"),
    VARO_GAME_CLASS("CMenuMinimap"),
    VARO_GAME_CLASS("CLocusEffectComponent"),
    VARO_GAME_CLASS("CLocusMonitorComponent"),
    VARO_GAME_CLASS("CSparkCreaterComponent"),
    VARO_GAME_CLASS("CAttachEffRotComponent"),
    VARO_GAME_CLASS("CCharaFadeMonitoringComponent"),
    VARO_GAME_CLASS("CEffectCullingProperty"),
    VARO_GAME_CLASS("CGameEffectObjComponent"),
    VARO_GAME_CLASS("CEffectLightData"),
    VARO_BUILT_CLASS("CEffectObjOutAnimProperty", CEffectObjOutAnimProperty),
    VARO_BUILT_CLASS("CParticleObjComponent", CParticleObjComponent),
    VARO_GAME_CLASS("CWindMoveComponent"),
    VARO_BUILT_CLASS("CLineEffRootComponent", CLineEffRootComponent),
    VARO_BUILT_CLASS("CResLineLifeTimeSyncProperty", CResLineLifeTimeSyncProperty),
    VARO_GAME_CLASS("CParticleRootComponent"),
    VARO_GAME_CLASS("CObjectPtlMoveComponent"),
    VARO_GAME_CLASS("CProjEffData"),
    VARO_GAME_CLASS("CEventEffMoveComponent"),
    VARO_GAME_CLASS("CMenuEventOnePictureFilter"),
    VARO_GAME_CLASS("CCameraAnimeCtrl"),
    VARO_GAME_CLASS("CMovieModelComponent"),
    VARO_BUILT_CLASS("CMovieObjectComponent", CMovieObjectComponent),
    VARO_BUILT_CLASS("COmnidirectionalShadow", COmnidirectionalShadow),
    VARO_GAME_CLASS("CFadeMapPointLight"),
    VARO_BUILT_CLASS("CDynamicAnimeComponent", CDynamicAnimeComponent),
    VARO_GAME_CLASS("CMenuAnimation"),
    VARO_GAME_CLASS("gmdCObjModelLodInfo"),
    VARO_BUILT_CLASS("CCustomShaderParam", CCustomShaderParam),
    VARO_BUILT_CLASS("CCustomParamProperty", CCustomParamProperty),
    VARO_BUILT_CLASS("CCustomParamRefBone", CCustomParamRefBone),
    VARO_BUILT_CLASS("CCustomAnimeRandom", CCustomAnimeRandom),
    VARO_BUILT_CLASS("CCustomAddPose", CCustomAddPose),
    VARO_BUILT_CLASS("CCustomAddMaterial", CCustomAddMaterial),
    VARO_BUILT_CLASS("CSetupMeshVisible", CSetupMeshVisible),
    VARO_GAME_CLASS("CReferenceLoopAnimeComponent"),
    VARO_BUILT_CLASS("CObjEnableSwitch", CObjEnableSwitch),
    VARO_BUILT_CLASS("CObjEnableSwitchMonitor", CObjEnableSwitchMonitor),
    VARO_GAME_CLASS("CMenuRefMaterialSync"),
    VARO_GAME_CLASS("CMenuSimpleAnimation"),
    VARO_GAME_CLASS("CCustomLightData"),
    VARO_GAME_CLASS("CCustomPointLight"),
    VARO_GAME_CLASS("CPointLightCtrlChr"),
    VARO_GAME_CLASS("CPointLightNearSearch"),
    VARO_BUILT_CLASS("CPxMapMeshCollider", CPxMapMeshCollider),
    VARO_GAME_CLASS("CMapBlockParam"),
    VARO_GAME_CLASS("CMapRsCtrlFromMaterial"),
    VARO_GAME_CLASS("CRefMapLightData"),
    VARO_GAME_CLASS("CSkyParam"),
    VARO_GAME_CLASS("CMenuArmyBriefingChrListView"),
    VARO_GAME_CLASS("CMenuBattleItemView"),
    VARO_GAME_CLASS("CRefModelMenuPrimitive"),
    VARO_GAME_CLASS("CMenuLocalizeTextureSwap"),
    VARO_GAME_CLASS("CMenuMapHideProperty"),
    VARO_GAME_CLASS("CMenuRefModelFadeCtrl"),
    VARO_GAME_CLASS("CMenuSliceProperty"),
    VARO_GAME_CLASS("CMenuSoundCmdProperty"),
    VARO_GAME_CLASS("CMenuDisenchantListView"),
    VARO_GAME_CLASS("CMenuHelpListView"),
    VARO_GAME_CLASS("CMenuKingdomMaterialStockView"),
    VARO_GAME_CLASS("CMenuSpecialMonsterView"),
    VARO_GAME_CLASS("CMenuLeafBookView"),
    VARO_GAME_CLASS("CMenuFunyaPictorialBook"),
    VARO_GAME_CLASS("CMenuLeafBookNewsView"),
    VARO_GAME_CLASS("CMenuSkillEffectView"),
    VARO_GAME_CLASS("CMenuTalentPictorialBook"),
    VARO_GAME_CLASS("CMenuMapListView"),
    VARO_GAME_CLASS("CMenuShopListView"),
    VARO_GAME_CLASS("CMenuShopSellListView"),
    VARO_BUILT_CLASS("CPtlTimerComponent", CPtlTimerComponent),
    VARO_BUILT_CLASS("CParticleCustomShaderParam", CParticleCustomShaderParam),
    {"ParticleSetup", &registered_classes_detail::CreateParticleSetup, 0, 1},
    VARO_GAME_CLASS("CRefModelMenuCollision"),
    VARO_BUILT_CLASS("CSimpleAnimation", CSimpleAnimation),
    VARO_BUILT_CLASS("CResParticleLifeTimeSyncProperty", CResParticleLifeTimeSyncProperty),
    {"LineEffSetup", &registered_classes_detail::CreateLineEffSetup, 0, 1},
};
// clang-format on
#undef VARO_PENDING_CLASS
#undef VARO_BUILT_CLASS

static_assert(std::size(kClassLines) == kRegisteredClassCount);

template <size_t I>
CProperty* PendingCreator(uint8_t, void*, CObject*, CResProperty*) {
    ReportPendingClassCreator(kClassLines[I].name);
    return nullptr;
}

template <size_t... I>
constexpr std::array<ClassCreatorFn, sizeof...(I)> MakePendingCreators(std::index_sequence<I...>) {
    return {&PendingCreator<I>...};
}
constexpr auto kPendingCreators = MakePendingCreators(std::make_index_sequence<kRegisteredClassCount>());

constinit ClassRegistration g_classRegistrations[kRegisteredClassCount];

void RegisterAllClasses() {
    for (size_t i = 0; i < kRegisteredClassCount; ++i) {
        const ClassLine& line = kClassLines[i];
        RegisterClassPool(&g_classRegistrations[i], line.name,
                          line.creator != nullptr ? line.creator : kPendingCreators[i], line.objectSize,
                          line.noAllocScope);
        if (line.bind != nullptr) line.bind(&g_classRegistrations[i]);
    }
}

VARO_STARTUP_RECORD(kClassRegistrationRecord, StartupKind::kClassRegistration, kStartupRankObject,
                    &RegisterAllClasses, nullptr, nullptr);

}  // namespace registered_classes_detail

bool IsClassCreatorPending(const ClassRegistration* registration) {
    if (registration == nullptr) return false;
    for (ClassCreatorFn pending : registered_classes_detail::kPendingCreators) {
        if (registration->m_creator == pending) return true;
    }
    return false;
}

const char* GetRegisteredClassName(uint32_t index) {
    return index < kRegisteredClassCount ? registered_classes_detail::kClassLines[index].name : nullptr;
}

}  // namespace varo
