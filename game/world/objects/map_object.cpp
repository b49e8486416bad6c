// The field object record's defaults, its reset and the component lookups on its objects.
#include "game/world/objects/map_object.h"

#include <cstring>

#include "engine/file/res_base.h"
#include "engine/file/res_object_setup.h"
#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"

namespace vesk {

using varo::operator""_h;

namespace map_object_detail {

// The face a reset gives `facial`: NORMAL at full weight, marked active, so the record starts with
// a request already standing.
const FACIAL_STATE kFacialNormal{"NORMAL"_h, 1.0f, 0.3f, {1.0f, 1.0f}, 1};
// The reset value of `facialSecond`: no expression and inactive, with the same weight and blend
// time as the normal face.
const FACIAL_STATE kFacialEmpty{0, 1.0f, 0.3f, {1.0f, 1.0f}, 0};

// Looks the component up first and creates it only when that finds nothing, so repeated calls do
// not stack duplicates. `enable` counts only for a component made here: one that was already on
// the object comes back with its enable state untouched. A null object gives null.
varo::CObjectLink* FindOrAdd(varo::CObject* object, uint32_t classHash, bool enable) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty(classHash, false);
    if (link != nullptr) return link;
    link = object->FindProperty(classHash, true);
    // The cast yields null both for a failed creation and for a link that is no CComponent; either
    // way the enable step is skipped and the link is returned as it is.
    if (auto* component = dynamic_cast<varo::CComponent*>(link)) component->SetEnable(enable);
    return link;
}

}  // namespace map_object_detail

// The members set here are those ResetMapObject leaves alone (`refs`) or only masks (`flagWords`,
// `headPoint`, `eyePoint`, `byteB`). They have no initialisers of their own, so they need a value
// before the reset reads them; otherwise indeterminate bits would pass through its masks.
MapObject::MapObject() {
    refs[0] = refs[1] = nullptr;
    flagWords[0] = flagWords[1] = 0;
    headPoint = eyePoint = 0;
    byteB = 0;
    ResetMapObject(*this);
}

MapObject::~MapObject() {
    // Bound by reference so that the null is written to the record's own pointer. This is where
    // the references are dropped; ResetMapObject never touches them.
    for (varo::CResBase*& ref : refs) {
        if (ref != nullptr) ref->DecRef();
        ref = nullptr;
    }
}

void SetFacialMotionRequest(FACIAL_STATE& request, uint32_t motion, float weight, float blendTime, float third,
                            float fourth) {
    request.expression = motion;
    request.weight = weight;
    request.blendTime = blendTime;
    // Zero counts as a given value; only a negative one falls back to the weight. With weight 0.5,
    // third -1 and fourth 0.2 the values become 0.5 and 0.2.
    request.values[0] = third >= 0.0f ? third : weight;
    request.values[1] = fourth >= 0.0f ? fourth : weight;
    request.active = 1;
}

void SetObjectElementState(MapObject& object, uint8_t element) {
    if (element != 1) return;
    varo::IRand* random = varo::GetRandomChannel(2);
    object.elementState = 2;
    // The time is set, not added, so a second blow restarts the mark. Without a random channel it
    // lasts exactly 0.4 s.
    object.elementTimer = 0.4f + (random != nullptr ? random->RandFloat() : 0.0f);
    object.elementSwitch = 1;
}

void StepObjectElementState(MapObject& object, float dt) {
    // With neither mark nor switch set the timer is left alone, so it does not run below zero on
    // unmarked objects.
    if (object.elementState == 0 && object.elementSwitch == 0) return;
    object.elementTimer -= dt;
    // Reaching exactly zero ends the mark: 0.5 s stepped by 0.25 is gone after the second step.
    if (object.elementTimer > 0.0f) return;
    object.elementState = 0;
    object.elementSwitch = 0;
    object.elementTimer = 0.0f;
}

// Handles, registrations and pointers are simply overwritten here and nothing is given back
// through them, so whatever they stand for must be released beforehand. `loadingSlots` stays
// untouched together with the part and resource slots it mirrors; clearing it alone would make
// loading slots look idle.
void ResetMapObject(MapObject& o) {
    std::memset(o.name, 0, sizeof o.name);
    o.nameHash = 0;
    o.nameWord = 0;
    o.position = varo::TVector3();
    o.rotation = varo::TVector3();
    o.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    o.applyFlags = 0;
    o.loadState = kMapObjectLoadNone;
    o.handle = 0;
    o.model = MDL_HANDLE{};
    o.wordA = 0xFFFFFFFFu;
    o.wordB = 0;
    o.attribute = 2;
    o.idHash = 0;
    o.charaId = 0;
    o.modelId = 0;
    std::memset(o.modelFile, 0, sizeof o.modelFile);
    std::memset(o.createWords, 0, sizeof o.createWords);
    o.wordC = 0;
    o.byteA = 0;
    o.byteB = static_cast<uint8_t>(o.byteB & ~1u);
    o.byteC = 0;
    o.wordD = 0;
    o.valueA = -1.0f;
    o.halfA = 0;
    o.byteD = 0;
    std::memset(o.bytesA, 0, sizeof o.bytesA);
    o.longA = 0;
    o.wordE = 0;
    o.flagA = 0;
    o.vectorA = varo::TVector3();
    o.wordF = 0;
    o.valueB = 1.0f;
    o.vectorB = varo::TVector4();
    o.longB = 0;
    o.wordG = 0x10000;
    o.halfB = 0;
    o.halfC = 0;
    o.wordH = 0;
    std::memset(o.wordsB, 0, sizeof o.wordsB);
    o.wordI = 0;
    // Everything below bit 31 goes, kMapObjectOwnLightFlags included: 0x80100010 becomes
    // 0x80000000.
    o.flagWords[0] &= MapObject::kKeptFlagBit;
    o.flagWords[1] &= MapObject::kKeptFlagBit;
    std::memset(o.wordsC, 0, sizeof o.wordsC);
    o.motions.Clear();
    o.valueC = 1.0f;
    const float one = 1.0f;
    uint32_t oneBits = 0;
    // Copies the float's bit pattern; a plain assignment to the integer would store the number 1
    // instead. The high word of `longC` ends up 0.
    std::memcpy(&oneBits, &one, sizeof oneBits);
    o.longC = oneBits;
    std::memset(o.wordsD, 0, sizeof o.wordsD);
    o.facial = map_object_detail::kFacialNormal;
    o.facialSecond = map_object_detail::kFacialEmpty;
    o.vectorC = varo::TVector4();
    std::memset(o.longsD, 0, sizeof o.longsD);
    std::memset(o.block10, 0, sizeof o.block10);
    std::memset(o.block16, 0, sizeof o.block16);
    o.longE = 0;
    o.endFlags[0] = o.endFlags[1] = 0;
    o.vectorD = varo::TVector3();
    o.vectorE = varo::TVector3();
    o.wordJ = 0;
    o.charaSize = CHARA_COLLISION_SIZE{};
    o.buildStep = 0;
    o.resolvedModelId = 0;
    o.modelValue = 0;
    o.actorId = -1;
    o.kind = 0;
    o.group = 0;
    o.buildOpt = 0;
    o.buildOptEx = 0;
    o.flags0 = 0;
    std::memset(o.buildFlags, 0, sizeof o.buildFlags);
    o.flags1 = 0;
    o.rootPosition = varo::TVector3();
    o.placed = 0;
    o.placedPosition = varo::TVector3();
    o.placedYaw = 0.0f;
    o.moveRequest = 0;
    o.moveDelta = varo::TVector3();
    o.externalVelocity = varo::TVector3();
    o.contacts = MAP_OBJECT_CONTACTS{};
    for (MAP_OBJECT_MESSAGE& message : o.messages) message = MAP_OBJECT_MESSAGE{};
    o.displayRequest[0] = o.displayRequest[1] = o.displayRequest[2] = 0.0f;
    o.displayRequestSet = 0;
    o.fade = MAP_OBJECT_FADE{};
    o.attachParent = 0;
    o.attachBone = 0;
    o.attachKind = 0;
    o.attachPending = 0;
    o.attachOwnVisibility = 0;
    o.partsReload = 0;
    o.effectsReload = 0;
    o.createValues[0] = o.createValues[1] = 0.0f;
    o.createByte = 0;
    o.modelHidden = 0;
    o.untargetableMark = 0;
    o.escapeRun = 0;
    o.escapeDirection = varo::TVector3();
    o.modelFlags = 0;
    o.onSpecialMap = 0;
    o.lightFlags = 0;
    o.inTalk = 0;
    o.eventControlled = 0;
    o.colourWords[0] = o.colourWords[1] = 0;
    o.eventFlags = 0;
    o.behaviorActive = 1;
    o.behaviorReplace = 0;
    o.behaviorReplaceTimer = 0.0f;
    o.mapFlags = 0;
    o.stateWord = 0;
    o.status = 0;
    o.drive = MAP_OBJECT_DRIVE{};
    o.control = MAP_OBJECT_CONTROL{};
    o.gimmickHeld = 0;
    o.gimmickNameHash = 0;
    o.carriedObject = 0;
    o.readyRatio = 0.0f;
    o.effectSteps = 0;
    o.colEntry = 0;
    o.colSkipType = 0;
    o.effectFlagEntry = 0;
    o.sceneIndex = 2;
    o.sourceId = 0;
    o.colParams = MAP_OBJECT_COL_PARAMS{};
    o.variant = 0;
    o.stateFlags = 0;
    o.lookAtEnabled = 0;
    o.loadFlags = 0;
    o.noEffectFiles = 0;
    o.charaSoundBankId = 0;
    std::memset(o.wantedParts, 0, sizeof o.wantedParts);
    // The points' top bits stay with the record across rebuilds.
    o.headPoint &= MapObject::kKeptFlagBit;
    o.eyePoint &= MapObject::kKeptFlagBit;
    o.headBone = 0;
    o.headBoneOffset = varo::TVector3();
    o.headBoneCrc = 0;
    o.eyeBone = 0;
    o.eyeBoneCrc = 0;
    o.customParamSet = 0;
    o.buildCallback = nullptr;
    o.buildCallbackData = nullptr;
    // Only forgets the pointers. The components belong to the model object and are not destroyed
    // here.
    o.components = MAP_OBJECT_COMPONENTS{};
    o.hideUntilLoaded = 0;
    o.hideUntilLoadedHold = 0;
    o.clothPaused = 0;
    o.battleStopped = 0;
    o.elementState = 0;
    o.elementSwitch = 0;
    o.elementTimer = 0.0f;
    o.protectionTimer = 0.0f;
    o.ikSwitchApplied = 0;
    // Clears the stance too, unlike ClearMapObjectBattle, which carries it over.
    o.battle = MAP_OBJECT_BATTLE{};
    o.warpKeepGround = o.warpKeepAction = o.warpKeepController = o.warpResetActor = o.warpClothReset = 0;
    o.applyPosition = o.applyScale = 0;
    o.moveKeepFacing = o.moveActionState = o.moveControlOption = o.moveIsAbsolute = 0;
    o.moveTargetYaw = 0.0f;
    o.moveTurnSpeed = 0.0f;
    o.moveSpeedRate = 1.0f;
    o.lookAt = MAP_OBJECT_LOOK_AT_REQUEST{};
    o.commandPending = 0;
    o.commandTarget = 0;
    o.commandSpeed = 0.0f;
    o.commandDirect = 0;
    o.nearHidden = 0;
    o.headOffset = varo::TVector4();
    o.outsideArea = 0;
    o.lastValidPosition = varo::TVector3();
    o.wallCallback = nullptr;
    o.wallCheck = 0;
    o.groundCallback = nullptr;
    o.groundReferencePosition = varo::TVector3();
    o.groundFallbackPosition = varo::TVector3();
}

// The current alpha is the starting point, so a new request during a running fade continues from
// where that one stands.
void FadeMapObject(MapObject& object, float targetAlpha, float time) {
    object.fade.targetAlpha = targetAlpha;
    object.fade.time = time > 0.0f ? time : 0.0f;
    object.fade.pending = 1;
    // `pending` stays set for an immediate change as well, so the new alpha still counts as a
    // request to be handed on.
    if (time <= 0.0f) object.fade.alpha = targetAlpha;
}

void StepMapObjectFade(MapObject& object, float dt) {
    MAP_OBJECT_FADE& fade = object.fade;
    // Cleared before the early return, so that a request with no time left is also taken.
    fade.pending = 0;
    if (fade.time <= 0.0f) return;
    // A remainder below a microsecond is rounding of the steps: the fade is there.
    if (dt >= fade.time - 1e-6f) {
        fade.alpha = fade.targetAlpha;
        fade.time = 0.0f;
    } else {
        // Moving by the share dt / time of what remains gives a linear fade. From alpha 1 to 0
        // over 1 s with steps of 0.25, the first step gives 0.75 with 0.75 s left, the second 0.75
        // - 0.75 * (0.25 / 0.75) = 0.5.
        fade.alpha += (fade.targetAlpha - fade.alpha) * (dt / fade.time);
        fade.time -= dt;
    }
}

namespace {

// Sets the bit for states 1 to 3 and clears it for others. A failed state held as 0xFFFFFFFF
// widens to a large positive number, so it also counts as not loading.
uint32_t WithSlotBit(uint32_t mask, uint32_t bit, uint32_t state) {
    return IsMapObjectLoadingState(state) ? mask | (1u << bit) : mask & ~(1u << bit);
}

}  // namespace

void MapObject::SetPartLoadState(uint32_t index, uint32_t state) {
    parts.At(index).loadState = state;
    // The index is held to the last part slot because a larger one would reach into the resource
    // bits: bit 5 is resource slot 0.
    loadingSlots = WithSlotBit(loadingSlots, index < kPartSlots ? index : kPartSlots - 1, state);
}

void MapObject::SetResourceLoadState(uint32_t index, uint32_t state) {
    resources.At(index).loadState = state;
    // Resource bits follow the five part bits: slot 3 uses bit 8 and slot 19 bit 24, which still
    // fits the 32-bit mask.
    loadingSlots = WithSlotBit(loadingSlots, kPartSlots + (index < kResourceSlots ? index : kResourceSlots - 1), state);
}

void MapObject::EmptyPartSlot(uint32_t index) {
    parts.At(index) = MAP_OBJECT_PART_SLOT{};
    // The assignment has already zeroed the slot's state, but not its bit in `loadingSlots`. Going
    // through the setter clears that too; otherwise an emptied slot would keep the record looking
    // as if it were loading.
    SetPartLoadState(index, 0);
}

void MapObject::EmptyResourceSlot(uint32_t index) {
    resources.At(index) = MAP_OBJECT_RES_SLOT{};
    SetResourceLoadState(index, 0);
}

// Frees nothing: whatever `pointers` refers to is left to its owner.
PlacedObjectEntry::~PlacedObjectEntry() {
    std::memset(words, 0, sizeof words);
    byteA = 0;
    loadState = kMapObjectLoadNone;
}

varo::CObjectLink* FindOrAddCharaEditParam(varo::CObject* object, bool enable) {
    return map_object_detail::FindOrAdd(object, "CCharaEditParam"_h, enable);
}

varo::CObjectLink* FindOrAddPointLightCtrlChr(varo::CObject* object, bool enable) {
    return map_object_detail::FindOrAdd(object, "CPointLightCtrlChr"_h, enable);
}

varo::CObjectLink* FindOrAddRefMapLightData(varo::CObject* object, bool enable) {
    return map_object_detail::FindOrAdd(object, "CRefMapLightData"_h, enable);
}

// Walks the property chain and tests each link by type, so classes derived from the listener match
// too. It never adds one.
varo::CResObjectLoadListener* FindResObjectLoadListener(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* listener = dynamic_cast<varo::CResObjectLoadListener*>(link)) return listener;
    }
    return nullptr;
}

}  // namespace vesk
