// The field character builder's step machine (see map_object_build.h). Every step either
// finishes and names the next one or returns to be tried again next frame; a step that fails
// releases what it made and leaves the record at -1 with one report. The record's flag bits reach
// its model only when the build finishes: a model object without its enable bit takes no part in
// the frame, so its load would never complete.
#include "game/chara/mapobject/map_object_build.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_base.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"
#include "engine/physics/ray_query.h"
#include "game/effect/chr_always_eff.h"
#include "game/chara/action/action_configs.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/look/chara_effect_load.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/light/chara_light_data.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_attach.h"
#include "game/chara/mapobject/map_object_build_internal.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/collision/col_collection.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/effect_config.h"
#include "game/data/game_data_root.h"
#include "game/data/record_lookups.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/system/run_trace.h"
#include "game/world/party/chara_slots.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
using varo::operator""_h;

namespace map_object_build_detail {

constexpr uint16_t kAppliedObjectFlags = varo::kObjectEnabled | varo::kObjectEnable2 | varo::kObjectDisplay;
constexpr uint32_t kKindPartyMember = 0x1;
constexpr uint32_t kKindMeshGroups = 0x60;
constexpr uint32_t kKindOwnLight = 0x10;
constexpr uint32_t kKindHitableProp = 0x4000;
constexpr uint32_t kKindEnemy = 0x10000;
constexpr uint32_t kKindAirship = 0x400000;
constexpr float kGroundSnapDepth = -1.0f;

void Report(const MapObject& object, const char* what) {
    varo::ReportBadData({"field character", varo::kNoDataOffset, object.name[0] != '\0' ? object.name : "(unnamed)"},
                        "%s (character 0x%08X, model 0x%08X, file \"%.64s\")", what, object.charaId, object.modelId,
                        object.modelFile);
}

// Releases what the build made and marks the record failed; it stays so until it is rebuilt.
void FailBuild(MapObject& object, const char* what) {
    Report(object, what);
    ReleaseMapObjectModel(object);
    object.loadState = kMapObjectLoadFailed;
}

bool IsSlotLoading(uint32_t state) {
    return state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging;
}

// The filter word of the character's collision and its map actor: the airship's, the one of the
// kinds that stand on moving floors, else the plain one.
uint32_t CollisionFilterOf(uint32_t kind) {
    if ((kind & kKindAirship) != 0) return 0x1000u;
    return (kind & 0x10061u) != 0 ? 0x4101u : 0x101u;
}

// True while a model named like the record is still in the controller with its release queued:
// the controller refuses a name that is still taken, so the new model waits for that release.
bool IsNameReleasePending(CModelController& models, const MapObject& object) {
    const uint32_t key = varo::CalcNameHash(object.name);
    const MDL_OBJECT* entry = key != 0 ? models.GetModels().GetElement(models.GetModels().Find(key)) : nullptr;
    return entry != nullptr && models.HasQueuedRequest(MDL_HANDLE{entry->nameHash, entry->index}, kMdlRequestReleaseModel);
}

// Whether a resource finished without its data (missing or unreadable file).
bool HasFailed(const varo::CResBase* resource) {
    return resource != nullptr && !resource->IsLoadPending() && !resource->IsLoaded();
}

enum class ModelLoad { kLoading, kReady, kFailed };

// Where the record's model stands: its creation request not run yet or its files still loading;
// ready with its object file set up or its skeleton loaded; failed when it went away, when one of
// those files finished without data, or when its request named nothing it could load.
ModelLoad CheckModelLoad(CModelController& models, const MDL_HANDLE& handle) {
    varo::CObject* object = models.GetModelObject(handle);
    if (object == nullptr) return ModelLoad::kFailed;
    if (models.HasQueuedRequest(handle, kMdlRequestAddModel)) return ModelLoad::kLoading;
    const auto* resource = static_cast<const varo::CResBase*>(object->m_pResObject);
    const varo::gmdCObjModel* model = varo::GetObjectModel(object);
    const varo::CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    if (HasFailed(resource) || HasFailed(skeleton)) return ModelLoad::kFailed;
    if (models.IsModelLoading(handle)) return ModelLoad::kLoading;
    if (resource != nullptr && resource->IsLoaded() && object->HasFlag(varo::kObjectResSetUp)) return ModelLoad::kReady;
    if (resource == nullptr && skeleton != nullptr && skeleton->IsLoaded()) return ModelLoad::kReady;
    return ModelLoad::kFailed;
}

template <class T>
T* Made(varo::CProperty* link) {
    return link != nullptr && link != varo::GetNullLink() ? dynamic_cast<T*>(link) : nullptr;
}

// Whether a class or component preset of that name can make something now: a class that is not
// built yet is passed over quietly, as the steps skip what they cannot add.
bool CanCreateByName(uint32_t createHash) {
    const varo::ClassRegistration* registration = varo::FindClassRegistration(createHash);
    if (registration == nullptr) {
        const varo::CResPropertyManager* manager = varo::GetResPropertyManager();
        const varo::CResProperty* preset = manager != nullptr ? manager->FindData(createHash) : nullptr;
        registration = preset != nullptr ? preset->m_pRegistration : nullptr;
    }
    return registration != nullptr && !varo::IsClassCreatorPending(registration);
}

varo::CProperty* CreateByName(varo::CObject* object, uint32_t createHash) {
    if (!CanCreateByName(createHash)) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, createHash);
    return made != varo::GetNullLink() ? made : nullptr;
}

// The object's link of the class, else one made by name (a class or a component preset); null
// when neither exists or the registry cannot make the class.
varo::CObjectLink* FindOrAddByName(varo::CObject* object, uint32_t classHash, uint32_t createHash) {
    if (varo::CObjectLink* found = object->FindProperty(classHash, false)) return found;
    return CreateByName(object, createHash);
}

void SetLinkEnabled(varo::CObjectLink* link, bool on) {
    if (auto* component = dynamic_cast<varo::CComponent*>(link)) component->SetEnable(on);
}

// The base name of a path without its folders and extension, hashed; 0 for none.
uint32_t HashOfBareName(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    char bare[64];
    uint32_t n = 0;
    while (name[n] != '\0' && name[n] != '.' && n + 1 < sizeof bare) {
        bare[n] = name[n];
        ++n;
    }
    bare[n] = '\0';
    return n != 0 ? varo::CalcNameHash(bare) : 0u;
}

// ---- step 1: the action resources ----

void StepResources(MapObject& object) {
    if ((object.buildFlags[0] & kBuildAWithActions) != 0 && object.refs[0] == nullptr) {
        char path[kCharaPathCapacity];
        if (BuildCharaActionFileName(path, sizeof path, object.charaId))
            object.refs[0] = BindActionConfig(path, kMapObjectModelArea);
    }
    object.buildStep = kMapObjectBuildModel;
}

// ---- step 2: the model and its first set-up ----

// Step 2.8: the motion sounds of the model's base name.
void AddMotionSounds(varo::CObject* engineObject, const char* modelPath) {
    const MotionSoundModel* set = FindMotionSeRecord(0, HashOfBareName(modelPath));
    if (set == nullptr) return;
    CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(engineObject, 0);
    if (sounds == nullptr) return;
    sounds->SetMute(false);
    char bank[CMotionSoundComponent::kBankPathCapacity];
    sounds->BindSoundSet(set, GDSMotionSoundConfig::BuildRecordPath(set, bank, sizeof bank) ? bank : nullptr);
}

// Step 2.10: the always-on effects and their definitions (the path's hash for the hitable props).
void AddAlwaysEffects(MapObject& object, varo::CObject* engineObject) {
    CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(engineObject);
    if (effects == nullptr) effects = AddChrAlwaysEffComponent(engineObject);
    if (effects == nullptr) return;
    const uint32_t key = object.kind == kKindHitableProp ? (object.modelFile[0] != '\0' ? varo::CalcNameHash(object.modelFile) : 0u)
                                                         : object.resolvedModelId;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEffChrAlways* table = root != nullptr ? root->GetTable<GDSEffChrAlways>(GameDataSlot::EffChrAlways) : nullptr;
    const EffChrAlwaysDefine* define = table != nullptr && table->IsLoaded() && key != 0 ? table->FindEffChrAlwaysRecord(key) : nullptr;
    effects->Setup(define, nullptr);
}

void StepModel(MapObject& object) {
    CModelController* models = GetModelController();
    if (models == nullptr || !models->IsCreated()) {
        FailBuild(object, "no model controller to make the model");
        return;
    }
    // The action set the build waits for.
    const varo::CResBase* actions = object.refs[0];
    if (actions != nullptr && actions->IsLoadPending()) return;
    if (object.HasModel()) {  // asked again while it still had its model: that one goes first
        models->ReleaseModel(object.model);
        object.model = MDL_HANDLE{};
        return;
    }
    if (IsNameReleasePending(*models, object)) return;
    if (!RequestMapObjectLoad(object)) {
        object.loadState = kMapObjectLoadFailed;
        return;
    }
    varo::CObject* engineObject = models->GetModelObject(object.model);
    char modelPath[MapObject::kModelFileSize];
    uint32_t unused = 0;
    BuildMapObjectModelFileName(object, modelPath, sizeof modelPath, &unused);
    // 2.2: parts, animation and the effect files.
    object.partsReload = 0;
    object.effectsReload = 0;
    LoadMapObjectParts(object, *models);
    varo::FindAnimation(engineObject, true);
    LoadMapObjectEffectFiles(object, *models);
    // 2.3: kept from drawing while its extra files load.
    object.hideUntilLoaded = 0;
    if (IsMapObjectExtraLoading(object)) {
        object.hideUntilLoaded = 1;
        object.hideUntilLoadedHold = 1;
    }
    // 2.5: the maps place the character from here on: its map, floor and light.
    AddMapObjectActor(object);
    // 2.6: a new model hangs where the record's last one hung.
    if (IsMapObjectAttached(object)) object.attachPending = 1;
    FindOrAddCharaMotEvent(engineObject);  // 2.7: its motions' events
    AddMotionSounds(engineObject, modelPath);  // 2.8
    // The character's own bank, named by its motion set, while it has its model.
    if (object.charaId != 0 && object.charaSoundBankId == 0) {
        CGameSoundManager* sound = GetGameSoundManager();
        if (sound != nullptr && sound->LoadCharaSoundBank(object.charaId, GetMapObjectVariant(object))) {
            object.charaSoundBankId = object.charaId;
            TraceRun("chara: 0x%08X loads its own sound bank", object.charaId);
        }
    }
    // 2.9: the character's effect groups.
    if (HasCharaEffectDef(object.resolvedModelId)) {
        if (CCharaEffectLoadProperty* preload = AddCharaEffectLoadProperty(engineObject))
            preload->Load(object.resolvedModelId, GetCharaEffectGroupMask(object.kind));
    }
    AddAlwaysEffects(object, engineObject);  // 2.10
    object.components.fade = FindOrAddCharaFadeComponent(engineObject);  // 2.11
    // 2.12: an attached character trails its node.
    if (IsMapObjectAttached(object) && (object.buildFlags[1] & kMapObjectBuildBAttachInterp) != 0)
        FindOrAddAttachInterpComponent(engineObject);
    // 2.13: the points are made again at step 4; their top bits stay.
    object.headPoint &= MapObject::kKeptFlagBit;
    object.eyePoint &= MapObject::kKeptFlagBit;
    object.buildStep = kMapObjectBuildComponents;
}

// ---- step 3: the components ----

// 3.1: the record's scale, times the character's scale of the variant, times "localScale".
void ApplyScale(MapObject& object, varo::CObject* engineObject) {
    varo::TVector3 scale = object.scale;
    if ((object.buildFlags[2] & kBuildCNoTableScale) == 0) {
        const float s = GetMapObjectCharaScale(object);
        scale = varo::TVector3(scale.x * s, scale.y * s, scale.z * s);
    }
    if (const varo::ParamValue* local = FindOwnerStoredValue(engineObject, "localScale"_h)) {
        const bool several = local->m_count > 1 || local->m_type == varo::kParamArray;
        const float x = local->GetFloat(0);
        scale.x *= x;
        scale.y *= several && local->m_count > 1 ? local->GetFloat(1) : x;
        scale.z *= several && local->m_count > 2 ? local->GetFloat(2) : x;
    }
    engineObject->SetLocalScale(scale);
}

// 3.3: the character's parameters: the preset of its parameter number, else the plain class.
CCharaParam* AddParameters(MapObject& object, varo::CObject* engineObject) {
    CCharaParam* param = FindCharaParam(engineObject);
    if (param == nullptr && object.charaId != 0) {
        const CHARA_BASE_INFO* chara = GetCharaBase(object.charaId);
        const uint32_t preset = chara != nullptr ? chara->value6 : 0u;
        if (preset != 0) {
            char name[32];
            std::snprintf(name, sizeof name, "CCharaParam_%02u", preset);
            param = Made<CCharaParam>(CreateByName(engineObject, varo::CalcNameHash(name)));
        }
    }
    if (param == nullptr) param = AddCharaParam(engineObject);
    if (param != nullptr) param->m_charaId = object.charaId;
    return param;
}

// 3.8: the character controller, or a ground snap by a ray without one (or by the creator's
// ground callback, which places the object first).
void AddCollision(MapObject& object, varo::CObject* engineObject, const CCharaParam* param) {
    const uint8_t d = object.buildFlags[3];
    if (object.groundCallback != nullptr) object.groundCallback(object);
    if ((object.buildFlags[0] & kBuildACollision) != 0) {
        CCharaCollision* body = FindCharaCollision(engineObject);
        if (body == nullptr) body = CreateCharaCollision(engineObject, 0);
        object.components.collision = body;
        if (body == nullptr) return;
        body->CreateController((d & kBuildDControllerOption) != 0 ? 1 : 0);
        body->SetCharaControllerFilter(CollisionFilterOf(object.kind));
        body->SetEnable((d & kBuildDCollisionEnabled) != 0);
        body->SetKindByte((object.kind & kKindPartyMember) != 0 ? 1 : 0);
        body->RequestWarpToOwner();
        if ((d & kBuildDGroundSnap) != 0) body->RequestGroundSnap(kGroundSnapDepth);
        SetCharaCollisionPostWalkHook(&TakeMapObjectBodyPositions);
        return;
    }
    // The characters the world's walking rules give a body keep it.
    AddMapObjectBody(object, engineObject);
    object.components.collision = FindCharaCollision(engineObject);
    if (object.components.collision != nullptr || (d & kBuildDGroundSnap) == 0 || object.groundCallback != nullptr) return;
    const float h = param != nullptr ? param->m_height : 1.2f;
    const uint32_t filter[4] = {2u, 0u, 0u, 0u};
    varo::RAY_QUERY_INFO ray;
    varo::InitRaycastQuery(ray, varo::TVector4(object.position.x, object.position.y + h, object.position.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), 2.0f * h, filter, varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (varo::RaycastAny(ray, hit)) {
        object.placed = 1;
        object.placedPosition = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
        object.placedYaw = object.rotation.y;
    }
}

// 3.10: the part collision, registered with the field world.
void AddColCollection(MapObject& object, varo::CObject* engineObject) {
    CColCollection* collection = FindColCollection(engineObject);
    if (collection == nullptr && (object.buildFlags[0] & kBuildAColCollection) != 0)
        collection = Made<CColCollection>(CreateByName(engineObject, "CColCollection_Human"_h));
    object.components.colCollection = collection;
    CScnGameWorld* world = GetScnGameWorld();
    if (collection == nullptr || world == nullptr) return;
    PART_COL_ENTRY entry;
    entry.objectId = engineObject->GetNameCrc();
    entry.kind = object.kind;
    entry.word = object.colParams.word;
    entry.a = object.colParams.a;
    entry.b = object.colParams.b;
    entry.flags = object.colParams.flags;
    entry.recordHandle = object.handle;
    entry.sourceId = object.sourceId;
    entry.colSkipType = object.colSkipType;  // a rebuilt character keeps what a script set
    entry.active = (object.buildFlags[3] & kBuildDPartCollisionActive) != 0 ? 1 : 0;
    entry.collection = collection;
    if (object.colEntry != 0) world->GetPartCollisions().Release(object.colEntry);
    object.colEntry = world->GetPartCollisions().Register(entry);
}

void StepComponents(MapObject& object) {
    CModelController* models = GetModelController();
    const ModelLoad load = models != nullptr ? CheckModelLoad(*models, object.model) : ModelLoad::kFailed;
    if (load == ModelLoad::kLoading) return;
    if (load == ModelLoad::kFailed) {
        FailBuild(object, "the model did not load");
        return;
    }
    varo::CObject* engineObject = models->GetModelObject(object.model);
    MAP_OBJECT_COMPONENTS& c = object.components;
    ApplyScale(object, engineObject);  // 3.1
    // 3.2: the cloth's file beside the model's.
    if (engineObject->FindProperty("CPhysicsClothComponent"_h, false) != nullptr) SetupMapObjectCloth(object, engineObject);
    c.param = AddParameters(object, engineObject);  // 3.3
    // 3.4 - 3.6: the control action, the action parameters, the action player and the movement.
    c.actParam = SetupMapObjectActParam(object, engineObject);
    c.ctrlAction = FindCharaCtrlAction(engineObject);
    c.action = SetupMapObjectAction(object, engineObject);
    if (c.action != nullptr && object.refs[0] != nullptr) c.action->SetActCfg(static_cast<CActCfg*>(object.refs[0]));
    c.moveCtrl = dynamic_cast<CCharaMoveCtrl*>(engineObject->FindProperty("CCharaMoveCtrl"_h, false));
    c.ride = AddMapObjectRideCtrl(object, engineObject);  // 3.7
    AddCollision(object, engineObject, c.param);  // 3.8
    // 3.9: the outline fade, the status effects, the light.
    if ((object.buildFlags[1] & kBuildBAlphaState) != 0) FindOrAddByName(engineObject, "CCharaAlphaState"_h, "CCharaAlphaState"_h);
    if ((object.buildFlags[1] & kBuildBStatusEffect) != 0)
        FindOrAddByName(engineObject, "CStatusEffComponent"_h, "CStatusEffComponent"_h);
    if ((object.buildFlags[1] & kBuildBLightData) != 0 && engineObject->FindProperty("CCharaLightData"_h, false) == nullptr) {
        auto* light = Made<CCharaLightData>(CreateByName(engineObject, "CCharaLightData"_h));
        if (light != nullptr && (object.kind & kKindOwnLight) != 0) light->m_isUpdateParam = false;
    }
    AddColCollection(object, engineObject);  // 3.10
    // 3.11: an always-effect request slot of the field world.
    if ((object.buildFlags[1] & kBuildBAlwaysEffectSlot) != 0 && object.effectFlagEntry == 0) {
        if (CScnGameWorld* world = GetScnGameWorld())
            object.effectFlagEntry = world->GetObjectFlagPulses().Add(engineObject->GetNameCrc());
    }
    // 3.12: water, shadow and point light (a class the registry cannot make makes nothing).
    if ((object.buildFlags[1] & kBuildBWaterEffect) != 0)
        FindOrAddByName(engineObject, "CCharaWaterEffectComponent"_h, "CCharaWaterEffectComponent_Human"_h);
    if ((object.buildFlags[2] & kBuildCShadow) != 0)
        FindOrAddByName(engineObject, "COmnidirectionalShadow"_h, "COmnidirectionalShadow"_h);
    if ((object.buildFlags[2] & kBuildCPointLight) != 0 && CanCreateByName("CPointLightCtrlChr"_h))
        FindOrAddPointLightCtrlChr(engineObject, true);
    // 3.13: the character's own light follows the map light of its place.
    if ((object.kind & kKindOwnLight) != 0) {
        object.lightFlags = static_cast<uint8_t>(object.lightFlags | kMapObjectLightFollow);
        if (CanCreateByName("CRefMapLightData"_h)) SetLinkEnabled(FindOrAddRefMapLightData(engineObject, true), true);
    }
    EnsureMapObjectCustomParams(object);  // 3.14
    if (object.buildCallback != nullptr) object.buildCallback(object, engineObject, object.buildCallbackData);
    object.loadState = kMapObjectLoadStaging;
    object.buildStep = kMapObjectBuildFinish;
}

// ---- step 4: finishing ----

// A small model whose object file gives it the waist IK keeps the character on the ground with
// that alone: it gets no IK preset.
bool HasLittleModelWaistIk(varo::CObject* engineObject) {
    return engineObject->FindProperty("CLittleModelWaistIkComp"_h, false) != nullptr;
}

// 4.4: the human or the Zozoz IK (a class the registry cannot make makes nothing).
void AddIk(MapObject& object, varo::CObject* engineObject) {
    const bool zozoz = object.kind == kKindEnemy;
    varo::CObjectLink* ik = engineObject->FindProperty("gmdCObjModelIK"_h, false);
    if (ik == nullptr && (object.buildFlags[1] & kBuildBIk) != 0 && !HasLittleModelWaistIk(engineObject))
        ik = CreateByName(engineObject, zozoz ? "gmdCObjModelIK_Zozoz"_h : "gmdCObjModelIK_Human"_h);
    (zozoz ? object.components.ikZozoz : object.components.ikHuman) = ik;
}

void StepFinish(MapObject& object) {
    CModelController* models = GetModelController();
    if (models != nullptr && (models->IsModelLoading(object.model) || IsMapObjectExtraLoading(object))) return;
    varo::CObject* engineObject = models != nullptr ? models->GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) {
        FailBuild(object, "the model went away while it was built");
        return;
    }
    const uint16_t flags = static_cast<uint16_t>((engineObject->GetFlags() & ~kAppliedObjectFlags) |
                                                 (object.applyFlags & kAppliedObjectFlags));
    engineObject->SetFlags(flags);
    MAP_OBJECT_COMPONENTS& c = object.components;
    // 4.1: the action player runs; the look-at follows the build flags.
    EnableMapObjectAction(object, engineObject);
    c.lookAt = engineObject->FindProperty("gmdCLookAtComponent"_h, false);
    if (c.lookAt != nullptr) {
        const bool on = (object.buildFlags[0] & kBuildALookAt) != 0 && (object.buildFlags[3] & kBuildDLookAtEnabled) != 0;
        if (auto* look = dynamic_cast<varo::gmdCLookAtComponent*>(c.lookAt)) look->UseDefaultPreset();
        SetLinkEnabled(c.lookAt, on);
        object.lookAtEnabled = on ? 1 : 0;
    }
    // 4.2, 4.3: the head and eye points.
    object.headBone = FindMapObjectPointBone(*engineObject, "HEAD"_h, &object.headBoneCrc);
    if (const varo::gmdCObjModel* model = varo::GetObjectModel(engineObject); model != nullptr && object.headBone != 0) {
        // The posed bone, or its bind pose while the model has not been posed yet.
        varo::TMatrix34 head;
        if (model->GetBoneModelMatrix(static_cast<uint16_t>(object.headBone & 0xFFFFu), head))
            object.headBoneOffset = varo::TVector3(head.m[0][3], head.m[1][3], head.m[2][3]);
    }
    // How tall the character stands, for its drivers (an NPC's pursuit waits for a figure at
    // least 1 tall): the height of its head above its feet, none without a head bone.
    object.drive.tallness = (object.headBone & 0x80000000u) != 0 ? object.headBoneOffset.y * object.scale.y : 0.0f;
    object.eyeBone = FindMapObjectPointBone(*engineObject, "EYE"_h, &object.eyeBoneCrc);
    RefreshMapObjectPoints(object);
    AddIk(object, engineObject);  // 4.4
    if ((object.buildFlags[1] & kBuildBFacial) != 0)  // 4.5
        c.facial = FindOrAddByName(engineObject, "CCharaFacial"_h, "CCharaFacial"_h);
    else
        c.facial = engineObject->FindProperty("CCharaFacial"_h, false);
    SetupMapObjectPhysicsFiles(object, engineObject);  // 4.6
    ApplyMapObjectColours(object);  // 4.7
    FindMapObjectComponents(object);
    object.buildStep = kMapObjectBuildDone;
    // 4.8: the mesh groups of the kinds that have them (the model table keeps no mesh-group word:
    // the kind decides).
    if ((object.kind & kKindMeshGroups) != 0) {
        bool on = true;
        void* args[1] = {&on};
        engineObject->SendEvent("Update_meshGroup"_h, args, 1);
    }
}

}  // namespace map_object_build_detail

using namespace map_object_build_detail;

uint32_t GetMapObjectMotionSoundKey(const MapObject& object) {
    char path[MapObject::kModelFileSize];
    uint32_t unused = 0;
    return BuildMapObjectModelFileName(object, path, sizeof path, &unused) ? HashOfBareName(path) : 0u;
}

uint32_t GetMapObjectVariant(const MapObject& object) {
    return object.variant >= 0 && object.variant <= 3 ? static_cast<uint32_t>(object.variant) : 0u;
}

float GetMapObjectCharaScale(const MapObject& object) {
    const CHARA_BASE_INFO* chara = object.charaId != 0 ? GetCharaBase(object.charaId) : nullptr;
    if (chara == nullptr) return 1.0f;
    // The character record keeps two variant scales; the later variants take the first.
    const uint32_t variant = GetMapObjectVariant(object);
    return chara->scales[variant < 2 ? variant : 0];
}

bool BuildMapObjectModelFileName(const MapObject& object, char* out, uint32_t capacity, uint32_t* outModelId) {
    if (outModelId != nullptr) *outModelId = 0;
    if (out == nullptr || capacity == 0) return false;
    if (object.modelFile[0] != '\0') {
        const int written = std::snprintf(out, capacity, "%s", object.modelFile);
        return written > 0 && static_cast<uint32_t>(written) < capacity;
    }
    uint32_t modelId = 0;
    if (object.charaId != 0) {
        // The four model ids of the character with its model and costume changes applied: the
        // one of the variant, else the first.
        uint32_t ids[4];
        GetCharaLookParts(ids, object.charaId);
        modelId = ids[GetMapObjectVariant(object)];
        if (modelId == 0) modelId = ids[0];
    }
    if (modelId == 0) modelId = object.modelId;
    if (modelId == 0 || !BuildCharaModelFileName(out, capacity, modelId)) return false;
    if (outModelId != nullptr) *outModelId = modelId;
    return true;
}

uint8_t GetMapObjectModelLoadKind(const char* path) {
    const char* ext = nullptr;
    if (!SplitModelPath(path, nullptr, &ext)) return 0;
    return std::strncmp(ext, "objb", 4) != 0 ? 1 : 0;
}

bool RequestMapObjectLoad(MapObject& object) {
    CModelController* models = GetModelController();
    char path[MapObject::kModelFileSize];
    uint32_t modelId = 0;
    if (!BuildMapObjectModelFileName(object, path, sizeof path, &modelId)) {
        Report(object, "no model file can be named");
        return false;
    }
    object.resolvedModelId = modelId;
    if (object.name[0] == '\0') {  // the model is found by the name: a nameless one is no model
        Report(object, "a model needs the record's name");
        return false;
    }
    MDL_CREATE_INFO info;
    info.name = object.name;
    info.path = path;
    info.loadKind = GetMapObjectModelLoadKind(path);
    info.memoryArea = kMapObjectModelArea;
    const MDL_HANDLE handle = models != nullptr ? *models->AddModel(info) : MDL_HANDLE{};
    varo::CObject* engineObject = handle.serial != 0 ? models->GetModelObject(handle) : nullptr;
    if (engineObject == nullptr) {
        Report(object, "the model cannot be made (its name is taken or the model table is full)");
        return false;
    }
    object.model = handle;
    // A new model hangs where the record's last one hung.
    if (IsMapObjectAttached(object)) object.attachPending = 1;
    engineObject->SetLocalPos(object.position);
    engineObject->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
    engineObject->SetLocalScale(object.scale);
    object.rootPosition = object.position;
    return true;
}

void UpdateMapObjectBuild(MapObject& object) {
    if (object.loadState < 0) return;
    if (object.loadState == kMapObjectLoadRequested) {
        object.buildStep = kMapObjectBuildResources;
        object.loadState = kMapObjectLoadBuilding;
        object.readyRatio = 0.0f;
        return;
    }
    if (object.loadState != kMapObjectLoadBuilding && object.loadState != kMapObjectLoadStaging) return;
    switch (object.buildStep) {
        case kMapObjectBuildResources:
            StepResources(object);
            break;
        case kMapObjectBuildModel:
            StepModel(object);
            break;
        case kMapObjectBuildComponents:
            StepComponents(object);
            break;
        case kMapObjectBuildFinish:
            StepFinish(object);
            break;
        case kMapObjectBuildDone:
            object.loadState = kMapObjectLoadReady;
            break;
        default:  // building without a step: start over
            object.buildStep = kMapObjectBuildResources;
            break;
    }
    // The share of the build done: it reaches 1.0 only with the record built.
    if (object.loadState == kMapObjectLoadReady) {
        object.readyRatio = 1.0f;
    } else if (object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging) {
        const int32_t done = object.buildStep > 0 ? object.buildStep - 1 : 0;
        object.readyRatio = static_cast<float>(done) / static_cast<float>(kMapObjectBuildDone);
    } else {
        object.readyRatio = 0.0f;
    }
}

void StepMapObjectLoads(MapObject& object) {
    PollExtraSlots(object);
    // A part that finished loading this frame takes its colours.
    const bool partsLoading = IsMapObjectPartLoading(object);
    PollPartSlots(object);
    if (partsLoading && !IsMapObjectPartLoading(object)) ApplyMapObjectPartParams(object);
    // The reloads a built character was asked for (its parts or its effect files changed).
    if (object.loadState == kMapObjectLoadReady && (object.partsReload != 0 || object.effectsReload != 0)) {
        if (CModelController* models = GetModelController()) {
            if (object.partsReload != 0) LoadMapObjectParts(object, *models);
            if (object.effectsReload != 0) LoadMapObjectEffectFiles(object, *models);
        }
        object.partsReload = 0;
        object.effectsReload = 0;
    }
    UpdateMapObjectBuild(object);
}

void BuildMapObjects(CMapObjectManager& objects) {
    if (!objects.IsCreated()) return;
    for (MapObject& object : objects.GetTables()->objects.records) {
        if (object.handle == 0) continue;
        const bool reload = object.loadState == kMapObjectLoadReady && (object.partsReload != 0 || object.effectsReload != 0);
        if (reload || IsMapObjectLoading(object)) StepMapObjectLoads(object);
    }
}

bool BuildMapObjects() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    BuildMapObjects(world->GetMapObjects());
    return true;
}

void RebuildMapObject(MapObject& object) {
    if (object.handle == 0) return;
    if (IsMapObjectBuildActive(object)) ReleaseMapObjectModel(object);
    object.loadState = kMapObjectLoadRequested;
}

bool IsMapObjectBuildActive(const MapObject& object) {
    return object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging ||
           object.loadState == kMapObjectLoadReady;
}

void RequestMapObjectRebuild(MapObject& object) {
    // The data id sits in the path's second 32-bit word; it is read without assuming alignment.
    uint32_t dataId = 0;
    std::memcpy(&dataId, object.modelFile + sizeof(uint32_t), sizeof dataId);
    if (dataId != 0 && !IsMapObjectBuildActive(object)) object.loadState = kMapObjectLoadRequested;
}

bool IsMapObjectExtraLoading(const MapObject& object) {
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (IsSlotLoading(slot.LoadState())) return true;
    }
    return false;
}

bool IsMapObjectPartLoading(const MapObject& object) {
    for (const MAP_OBJECT_PART_SLOT& slot : object.parts.records) {
        if (IsSlotLoading(slot.LoadState())) return true;
    }
    return false;
}

bool HasMapObjectPartChange(const MapObject& object) {
    if (object.charaId == 0 || !object.HasModel()) return false;
    for (uint32_t i = 0; i < MapObject::kPartSlots; ++i) {
        const uint32_t wanted = object.wantedParts[i];
        if (wanted != 0 && wanted != object.parts.records[i].loadedPart) return true;
    }
    return false;
}

}  // namespace vesk
