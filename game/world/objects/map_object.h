// MapObject: one record of the 512-slot field object table, with its motion-slot block, its five
// part slots and twenty resource slots, and the placed-object entry of the map-object manager.
// A record is constructed once with its table and reset (ResetMapObject) each time its slot is
// taken or released; a reset keeps what the model build still owns (part and resource slots,
// the two reference-counted pointers) and the top bit of the two flag words. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/model/model_controller.h"
#include "game/world/fixed_record_table.h"

namespace varo {
class CObject;
class CObjectLink;
class gmdCObjModel;
class gmdCObjModelComponent;
class CResBase;
class CResObjectLoadListener;
}  // namespace varo

namespace vesk {

// Load state of a record's model (and of the placed-object entries).
enum MapObjectLoadState : int32_t {
    kMapObjectLoadFailed = -1,
    kMapObjectLoadNone = 0,
    kMapObjectLoadRequested = 1,
    kMapObjectLoadBuilding = 2,
    kMapObjectLoadStaging = 3,
    kMapObjectLoadReady = 4,
};

// Requested, building or staging: the states of a record, or of one of its slots, still loading.
inline bool IsMapObjectLoadingState(int64_t state) {
    return state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging;
}

// ---- The motion-slot block ----

// One half (current or follow-up) of a motion request entry.
struct MOT_MNG_ENTRY_HALF {
    uint32_t motion = 0;  // name hash of the motion
    int32_t mode = 0;
    int32_t start = 0;
    float blend = -1.0f;  // -1: the default blend
    uint8_t valid = 0;
};
struct MOT_MNG_ENTRY {
    MOT_MNG_ENTRY_HALF halves[2];
};
struct MOT_MNG_SUB_ENTRY {
    uint64_t key = 0;
    uint32_t word = 0;
    uint8_t flag = 0;
};

class IMotMng {
public:
    virtual uint32_t GetNum() const { return 0; }
    virtual MOT_MNG_ENTRY* GetEntries() { return nullptr; }
    virtual MOT_MNG_SUB_ENTRY* GetSubEntries() { return nullptr; }

protected:
    ~IMotMng() = default;
};

template <uint32_t N>
class MotMngBase : public IMotMng {
public:
    MotMngBase() { Clear(); }
    ~MotMngBase() { Clear(); }
    MotMngBase(const MotMngBase&) = default;
    MotMngBase& operator=(const MotMngBase&) = default;

    uint32_t GetNum() const override { return N; }
    MOT_MNG_ENTRY* GetEntries() override { return m_entries; }
    MOT_MNG_SUB_ENTRY* GetSubEntries() override { return m_subEntries; }
    // Both counts 0 and every entry and sub-entry back to its defaults.
    void Clear() {
        m_count = 0;
        m_subCount = 0;
        for (MOT_MNG_ENTRY& e : m_entries) e = MOT_MNG_ENTRY{};
        for (MOT_MNG_SUB_ENTRY& e : m_subEntries) e = MOT_MNG_SUB_ENTRY{};
    }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetSubCount() const { return m_subCount; }

private:
    uint32_t m_count = 0;
    MOT_MNG_ENTRY m_entries[N];
    uint32_t m_subCount = 0;
    MOT_MNG_SUB_ENTRY m_subEntries[N];
};

// ---- Part and resource slots (filled by the character builder) ----

// A slot's load state changes only through its MapObject (SetPartLoadState, EmptyPartSlot and
// the resource counterparts), which keeps the record's mask of loading slots with it.
struct MAP_OBJECT_PART_SLOT {
    int32_t partId = -1;  // the part slot number of the model; -1: empty
    char name[128] = {};
    uint64_t word64 = 0;
    uint32_t nameHash = 0;  // of the file's base name
    uint32_t loadedPart = 0;  // the part id now loaded (0: none)

    MAP_OBJECT_PART_SLOT() = default;
    MAP_OBJECT_PART_SLOT(const MAP_OBJECT_PART_SLOT&) = default;
    uint32_t LoadState() const { return loadState; }

private:
    friend struct MapObject;
    MAP_OBJECT_PART_SLOT& operator=(const MAP_OBJECT_PART_SLOT&) = default;
    uint32_t loadState = 0;
};

struct MAP_OBJECT_RES_SLOT {
    uint32_t word = 0;  // the tag: bits naming who asked for the file (0: free)
    char name[128] = {};
    uint64_t word64 = 0;
    uint32_t kind = 6;  // file kind by extension (0-5), 6 none
    uint8_t posted = 0;  // its load request went to the model controller
    uint32_t pathId = 0;  // given by the requester, else the base-name hash
    uint32_t nameHash = 0;  // of the file's base name

    MAP_OBJECT_RES_SLOT() = default;
    MAP_OBJECT_RES_SLOT(const MAP_OBJECT_RES_SLOT&) = default;
    uint32_t LoadState() const { return loadState; }

private:
    friend struct MapObject;
    MAP_OBJECT_RES_SLOT& operator=(const MAP_OBJECT_RES_SLOT&) = default;
    uint32_t loadState = 0;
};

// What a character's data gives of its collision size; not a character while `valid` is 0.
struct CHARA_COLLISION_SIZE {
    uint8_t valid = 0;
    float radius = 0.0f;
    float height = 0.0f;
};

struct FACIAL_STATE {
    uint32_t expression = 0;  // name hash of the expression
    float weight = 1.0f;
    float blendTime = 0.3f;
    float values[2] = {1.0f, 1.0f};
    uint32_t active = 0;
};

// Asks for a face: the name and the first two values as given; the last two follow the first when
// they are negative (a script that leaves them out passes -1). Pending until the facial update.
void SetFacialMotionRequest(FACIAL_STATE& request, uint32_t motion, float weight, float blendTime, float third,
                            float fourth);

// Bits of the users' first and second flag bytes.
inline constexpr uint8_t kMapObjectVisible = 0x01;
inline constexpr uint8_t kMapObjectWeaponShownNow = 0x02;  // a weapon's decision, set at once
inline constexpr uint8_t kMapObjectShown = 0x04;
inline constexpr uint8_t kMapObjectContact = 0x01;  // second byte
inline constexpr uint8_t kMapObjectCollision = 0x02;  // second byte
inline constexpr uint8_t kMapObjectBattle = 0x04;  // second byte: the character takes part in battles
inline constexpr uint8_t kMapObjectLightFollow = 0x80;  // light flags
// Both bits in the first flag word: the player is not lit by the light of the block it stands in
// (unless the block says kBlockLightForEveryone) but by the light of the map place at its feet.
inline constexpr uint32_t kMapObjectOwnLightFlags = 0x100010u;
inline constexpr uint8_t kMapObjectStatusEncounter = 0x2;  // status
inline constexpr uint8_t kMapObjectLightSnap = 0x01;
inline constexpr uint32_t kMapObjectStateRiding = 0x1;  // state word
inline constexpr uint8_t kMapObjectHideNearCamera = 0x02;  // stateFlags: fades out near the camera
inline constexpr uint8_t kMapObjectMinimapHidden = 0x20;  // mapFlags
inline constexpr uint8_t kMapObjectEventCutMark = 0x80;  // eventFlags

// A character's fade: the alpha the scenes over the field ask for (the alpha it fades to, the
// alpha it stands at and the time left of the fade, 0: there; `pending` until the character's
// per-frame update has handed the request to its model), and the effect fade of a weapon or
// body whose builder gave it one (`present`): fading in (showing) or out with an effect at a
// height, its end setting the shown bit to the direction.
struct MAP_OBJECT_FADE {
    float targetAlpha = 1.0f;
    float alpha = 1.0f;
    float time = 0.0f;
    uint8_t pending = 0;
    uint8_t override = 0;  // the request is taken even while the character is hidden near the camera
    uint8_t present = 0;
    uint32_t ownEffects[2] = {};  // the record's own fade-in and fade-out effects (0: none)
    uint8_t running = 0;
    uint8_t showing = 0;  // the running fade's direction
    uint32_t effectId = 0;
    float height = 0.0f;
};

// One message of a character's queue: what (kind), a value word and an argument.
struct MAP_OBJECT_MESSAGE {
    uint32_t kind = 0;  // 0 = free entry
    uint32_t value = 0;
    uint32_t argument = 0;
};

// The surfaces a character's collision part touched this frame, and its two ready marks.
struct MAP_OBJECT_CONTACTS {
    static constexpr uint32_t kCapacity = 16;
    uint8_t ready[2] = {};
    uint32_t count = 0;
    uint32_t ids[kCapacity] = {};  // surface ids
};

// ---- What a character's drivers ask of its movement and motion code ----

// One binding of the character's motion name list: a name its action player plays ("NPC_STAND",
// "NPC_WALK", ...) and the motion that plays for it.
struct MAP_OBJECT_MOTION_NAME {
    uint32_t name = 0;
    uint32_t motion = 0;
};

// Look-at modes of a character.
inline constexpr uint8_t kCharaLookAtNone = 0;
inline constexpr uint8_t kCharaLookAtObject = 1;  // a field object (by handle) and a bone
inline constexpr uint8_t kCharaLookAtPoint = 2;

// A scripted control of the character that the player's input must not fight: `takeOver` while a
// door passage walks the leader up to a door and plays its door motion (the player's move input
// is ignored meanwhile), `arrived` once it stands at the door. Both are given back when the
// passage ends, and by a gimmick that lets the character go.
struct MAP_OBJECT_CONTROL {
    uint8_t takeOver = 0;
    uint8_t arrived = 0;
};

// Written each frame by the character's driver (the NPC step, the leader's look-ahead) and read
// by the character's movement and action code; the read-back half is written by that code.
struct MAP_OBJECT_DRIVE {
    static constexpr uint32_t kMotionNames = 12;
    uint8_t isNpc = 0;
    uint8_t hidden = 0;
    uint8_t moving = 0;
    uint8_t turning = 0;
    varo::TVector3 moveVector;
    // Set by the NPC step when it wrote this frame's move; the character update takes it once as
    // the record's move request, so a step that does not run (held, in an event) moves nothing.
    uint8_t npcMoveWritten = 0;
    float yaw = 0.0f;
    float turnLimit = -1.0f;  // -1 none, pi while a forced turn runs
    float speedScale = 1.0f;
    uint32_t moveMode = 2;  // 3 runs
    // The explicit motion request (played as a motion of the action player's state 5).
    uint32_t motionHash = 0;
    uint8_t motionModeFlag = 0;  // played once, not looped
    uint8_t motionRestart = 0;
    uint8_t motionPending = 0;
    float blendTime = -1.0f;  // -1: unchanged
    // An action request: its parameter word and the serial that tells a new request from the
    // last (the member's action serial, raised for each request; -1 or 0 before the first).
    uint32_t actionParameter = 0;
    int32_t actionSerial = 0;
    // The player's move input of this frame: its direction bits (1 right, 2 left, 4 forward, 8
    // back), and the option byte of the player's look-at.
    uint8_t moveBits = 0;
    uint8_t lookAtOption = 0;
    uint8_t lookAtMode = kCharaLookAtNone;
    uint32_t lookAtTarget = 0;  // a field object handle
    uint32_t lookAtBone = 0;
    varo::TVector3 lookAtPoint;
    uint8_t warp = 0;
    varo::TVector3 warpPosition;
    float warpYaw = 0.0f;
    // An army figure's movement flags (bit 1: its group is not under a relocation order) and the
    // place its soldier step last saw it at; written by the army soldier step.
    uint8_t armyMoveFlags = 0;
    varo::TVector3 armyPrevPosition;
    uint8_t facialPending = 0;
    uint32_t facial = 0;
    MAP_OBJECT_MOTION_NAME motionNames[kMotionNames];
    uint8_t motionNameCount = 0;
    // The appearance part ids the character was built with (the NPCs compare them with the
    // game status's to rebuild a changed character).
    uint32_t lookParts[4] = {};
    // The leader's look-ahead: turning side (0 none, 1 left, 2 right) and angle (radians).
    uint8_t turnSide = 0;
    float turnAngle = 0.0f;
    // ---- written back by the character's own code ----
    uint8_t motionDone = 0;
    uint32_t currentMotion = 0;
    uint32_t movementState = 0;  // the body's ground state: 1 on the ground, 2 in the air, 0 none
    uint8_t airborne = 0;  // off the ground (jumping or falling)
    // The movement controller's look position (read while its state is above 1) and the ground
    // it stands on: the contact point, held while `groundContactSet`.
    varo::TVector3 lookPosition;
    varo::TVector3 groundContact;
    uint8_t groundContactSet = 0;
    float groundOffset = 0.0f;  // the height of the position above the body's foot
    float tallness = 0.0f;
    uint8_t shapeKind = 0;  // 1 capsule, 7 box; 0 none
    float shapeLength = 0.0f;
    float shapeHeight = 0.0f;
};

// ---- What the character builder keeps of a built character ----

class CCharaCtrlAction;
class CCharaCollision;
class CCharaMoveCtrl;
class CCharaAction;
class CCharaActParam;
class CCharaParam;
class CColCollection;
class CCharaFadeComponent;
class CRideCharaCtrlBase;

// The components the builder made or found, in record order; null when the character has none.
// They live on the record's model object: the release clears them with the model.
struct MAP_OBJECT_COMPONENTS {
    CCharaCtrlAction* ctrlAction = nullptr;
    CCharaCollision* collision = nullptr;
    CCharaMoveCtrl* moveCtrl = nullptr;
    CCharaAction* action = nullptr;
    CCharaActParam* actParam = nullptr;
    CCharaParam* param = nullptr;
    CColCollection* colCollection = nullptr;
    varo::CObjectLink* lookAt = nullptr;  // gmdCLookAtComponent
    varo::CObjectLink* ikHuman = nullptr;  // gmdCObjModelIK
    varo::CObjectLink* ikZozoz = nullptr;
    varo::CObjectLink* facial = nullptr;  // CCharaFacial
    CCharaFadeComponent* fade = nullptr;
    CRideCharaCtrlBase* ride = nullptr;
    varo::gmdCObjModelComponent* modelComponent = nullptr;  // the model's own, which plays its alpha
    // The model the model object embeds (null when it is no model object): found once here, as a
    // type test of the object costs a walk of its class tree every time.
    varo::gmdCObjModel* embeddedModel = nullptr;
};

// The four opaque values a creator hands to the part-collision registration.
struct MAP_OBJECT_COL_PARAMS {
    uint32_t word = 0;
    float a = 0.0f;
    float b = 0.0f;
    uint32_t flags = 0;
};

struct MapObject;
// Called once when the builder has added the components (step 3), with the record, its model
// object and the creator's data.
using MapObjectBuildCallback = void (*)(MapObject& object, varo::CObject* engineObject, void* data);
// Called when the wall check of the transform sync finds the way blocked.
using MapObjectWallCallback = void (*)(MapObject& object);
// Called by the character builder to put the object on the ground (its position, and its model's).
using MapObjectGroundCallback = void (*)(MapObject& object);

// A look-at request: mode 1 looks at a point of an object (the object's handle in `object`, the
// point's name hash in `point`, "HEAD" when 0), mode 2 at `position`; a wait of 0 or more is the
// look-at's hold time; `reset` asks for the look-at's default pair; `turn` goes to the action.
struct MAP_OBJECT_LOOK_AT_REQUEST {
    int32_t mode = 0;
    uint32_t object = 0;
    uint32_t point = 0;
    varo::TVector3 position;
    float wait = -1.0f;
    uint8_t reset = 0;
    uint8_t turn = 0;
};

// The battle's block on a character's object. The battle part is made when the object's battle
// character is added and cleared when that character goes: the battle writes who fights in it each
// frame and takes the requests the field leaves in it. The stance is the object's own (a field
// character draws its weapons outside battle too) and outlives the battle part.
struct MAP_OBJECT_BATTLE {
    uint8_t present = 0;
    // 1 while the character holds its weapons drawn (the serious stance).
    uint8_t stance = 0;
    uint32_t paramId = 0;  // the battle character's parameter id
    uint8_t deadOrDying = 0;
    // What the battle shows the field of its character each frame: the ids of its added statuses
    // (bit n: status id n) and the funya it has absorbed (its two counts summed).
    varo::Bits128 statusSet;
    uint32_t absorbedFunya = 0;
    // What the field tells the battle of its character's body each frame: down, hidden, awake,
    // held by a state that keeps it from acting, and its command flags (any set one blocks the
    // golden ball's pick-up).
    uint8_t down = 0;
    uint8_t hidden = 0;
    uint8_t awake = 0;
    uint8_t unable = 0;
    uint8_t cmdFlags = 0;
    // Seconds the field keeps the serious stance held although the character left the fight.
    float stanceHoldTime = 0.0f;
    // The battle's look-at at its character's target is in force.
    uint8_t lookAt = 0;
    // The stage of the body's death as the field plays it; a dying character is dead once the stage
    // moves on from the one it died in.
    uint32_t deathState = 0;
    // Requests that live one battle frame: the battle moves them onto its character and clears them.
    uint8_t frameRequests[2] = {};
    // Set when the character is hidden away; the next battle frame makes it movable and collidable
    // again (the mark is taken then).
    uint8_t deleteMark = 0;
    // A save request keeps bit 0 of the object's second flag byte, a restore clears it and keeps
    // the position the object stands at in `savedPosition`; both are taken by the next battle frame.
    uint8_t saveRequest = 0;
    uint8_t restoreRequest = 0;
    varo::TVector3 savedPosition;
    // The MP gauge shown in segments: their count (0: none; the character parameter's) and the
    // gauge value in segments.
    uint32_t gaugeSegments = 0;
    float gaugeValue = 0.0f;
};

// The battle part of the block back to its defaults; the object's stance stays.
inline void ClearMapObjectBattle(MAP_OBJECT_BATTLE& block) {
    const uint8_t stance = block.stance;
    block = MAP_OBJECT_BATTLE{};
    block.stance = stance;
}

// ---- The record ----

struct MapObject {
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kModelFileSize = 256;
    static constexpr uint32_t kPartSlots = 5;
    static constexpr uint32_t kResourceSlots = 20;
    static constexpr uint32_t kKeptFlagBit = 0x80000000u;

    // The defaults, then ResetMapObject.
    MapObject();
    // Drops the two reference-counted pointers.
    ~MapObject();
    MapObject(const MapObject&) = delete;
    MapObject& operator=(const MapObject&) = delete;

    char name[kNameSize];
    uint32_t nameHash;
    uint32_t nameWord;
    varo::TVector3 position;
    varo::TVector3 rotation;
    varo::TVector3 scale;
    uint32_t applyFlags;  // bits 0-2 become the model object's flag bits 0-2 when the model is made
    int32_t loadState;  // MapObjectLoadState
    uint32_t handle;  // the slot handle, set when the slot is taken
    MDL_HANDLE model;  // {0, -1}: the shared empty model handle
    uint32_t wordA;
    uint32_t wordB;
    int32_t attribute;  // of the creation description; 2 after a reset
    uint32_t idHash;  // the creation description's id, or the name hash
    uint32_t charaId;  // the model comes from the character's model list
    uint32_t modelId;  // used when the character gives no model
    char modelFile[kModelFileSize];  // when set, it names the model directly
    uint32_t createWords[6];
    uint32_t wordC;
    uint8_t byteA;
    uint8_t byteB;  // a reset clears only bit 0
    uint8_t byteC;
    uint32_t wordD;
    float valueA;
    uint16_t halfA;
    uint8_t byteD;
    uint8_t bytesA[11];
    uint64_t longA;
    uint32_t wordE;
    uint8_t flagA;
    varo::TVector3 vectorA;
    uint32_t wordF;
    float valueB;
    varo::TVector4 vectorB;
    uint64_t longB;
    uint32_t wordG;
    uint16_t halfB;
    uint16_t halfC;
    uint32_t wordH;
    uint32_t wordsB[6];
    uint32_t wordI;
    uint32_t flagWords[2];  // a reset keeps bit 31 of each; [0]: kMapObjectOwnLightFlags
    uint32_t wordsC[3];
    MotMngBase<6> motions;
    float valueC;
    uint64_t longC;  // 1.0 in its low word
    uint32_t wordsD[2];
    FACIAL_STATE facial;
    FACIAL_STATE facialSecond;
    varo::TVector4 vectorC;
    uint64_t longsD[3];
    uint32_t block10[10];
    uint32_t block16[16];
    uint64_t longE;
    varo::CResBase* refs[2];  // reference counted: the record holds one reference of each
    TFixedRecordTable<MAP_OBJECT_PART_SLOT, kPartSlots> parts;
    TFixedRecordTable<MAP_OBJECT_RES_SLOT, kResourceSlots> resources;
    // Bit i (parts) and bit kPartSlots + i (resources) are set while that slot's state is a
    // loading one, so a loading test reads one word instead of every slot record.
    uint32_t loadingSlots = 0;
    void SetPartLoadState(uint32_t index, uint32_t state);
    void SetResourceLoadState(uint32_t index, uint32_t state);
    // The slot back to its defaults (state 0).
    void EmptyPartSlot(uint32_t index);
    void EmptyResourceSlot(uint32_t index);
    uint8_t endFlags[2];
    varo::TVector3 vectorD;
    varo::TVector3 vectorE;
    uint32_t wordJ;
    // Set by the character builder from the character's collision data.
    CHARA_COLLISION_SIZE charaSize;
    // The character builder's step (0 idle) and the model id it took the model file from (0: the
    // record's own file).
    int32_t buildStep;
    uint32_t resolvedModelId;
    // Taken at creation from the model record of a kind-0x60 character's base model (its second
    // value); 0 when the character has no such record.
    uint32_t modelValue;
    // The map actor the builder registered with the model (-1 none); it goes with the model.
    int32_t actorId;

    // ---- Written by the field's users of the table; a reset clears them all ----
    uint32_t kind;  // object kind bits of the creation description
    int32_t group;  // the creation description's builder group
    // The builder's options, mapped from the creation's three flag bytes (MapCreationFlags).
    uint32_t buildOpt;
    uint8_t buildOptEx;
    uint8_t flags0;  // kMapObjectVisible, kMapObjectWeaponShownNow, kMapObjectShown
    uint8_t flags1;  // kMapObjectContact, kMapObjectCollision
    // The character builder's flags A-D, taken from the creation's three flag bytes as they were
    // given (A, B, C; D none): the run-time bits that later share flags0 and flags1 do not count.
    uint8_t buildFlags[4];
    // The root node's translation, cached while the record has a model.
    varo::TVector3 rootPosition;
    // A placement the next update applies (position and yaw).
    uint8_t placed;
    varo::TVector3 placedPosition;
    float placedYaw;
    // A displacement the next update applies through the movement controller.
    uint8_t moveRequest;
    varo::TVector3 moveDelta;
    // A velocity from outside the character's own movement, carried each frame while its action
    // parameters switch it on (units per second).
    varo::TVector3 externalVelocity;
    MAP_OBJECT_CONTACTS contacts;
    static constexpr uint32_t kMessageCapacity = 32;
    MAP_OBJECT_MESSAGE messages[kMessageCapacity];
    // A display request the next update consumes (three values and its byte).
    float displayRequest[3];
    uint8_t displayRequestSet;
    MAP_OBJECT_FADE fade;
    // The object this one hangs on and the bone it hangs at: a field object handle (kind 0, 0:
    // none) or a map entry index (kind 1, -1: none). `attachPending` until the model hangs there;
    // `attachOwnVisibility`: the parent's visibility does not count for this one.
    uint32_t attachParent;
    uint32_t attachBone;
    uint8_t attachKind;
    uint8_t attachPending;
    uint8_t attachOwnVisibility;
    // Reloads the character builder owes the record: its changed part models, its effect file.
    uint8_t partsReload;
    uint8_t effectsReload;
    // The rest of the creation description: two values and a byte.
    float createValues[2];
    uint8_t createByte;
    uint8_t modelHidden;  // the model is not drawn (a battle's escape)
    // The battle's target table never lists the character while this is set.
    uint8_t untargetableMark;
    uint8_t escapeRun;  // the character runs off the battle along escapeDirection
    varo::TVector3 escapeDirection;
    uint32_t modelFlags;  // of the creation description, for the character builder
    uint8_t onSpecialMap;  // made on a map of kind 3, 6 or 7
    // kMapObjectLightFollow: the character's light blends towards the light of the map place it
    // stands in (its builder sets it); kMapObjectLightSnap: the next blend lands at once.
    uint8_t lightFlags;
    // Set while the character talks in an event's talk window (the player's talk).
    uint8_t inTalk;
    // Set while an event has taken the character over (it and a party member's weapons): cleared
    // when the event gives it back.
    uint8_t eventControlled;
    // The character's two colour words: an event that takes the character over writes its own
    // (0, the party leader's first its event colour) and gives the saved ones back at its end; a
    // battle record of the character keeps a copy.
    uint32_t colourWords[2];
    // The event flag byte: bit 7 (kMapObjectEventCutMark) set for the event's characters at each
    // cut.
    uint8_t eventFlags;
    // The character's field behaviour node as events touch it: its active flag (a cut of an
    // event of kind 1 clears it) and the re-place request an event move leaves, with its timer
    // (-1.0: at once).
    uint8_t behaviorActive;
    uint8_t behaviorReplace;
    float behaviorReplaceTimer;
    // kMapObjectMinimapHidden: the minimap and the map screen mark nothing for the character.
    uint8_t mapFlags;
    // The character state word the state rules are matched against; bit 0: riding (the airship
    // while the party is aboard).
    uint32_t stateWord;
    // The character's status bits; free movement clears kMapObjectStatusEncounter of the player
    // as it files a pending encounter's battle.
    uint8_t status;
    MAP_OBJECT_DRIVE drive;
    MAP_OBJECT_CONTROL control;
    // The character's gimmick binding: `gimmickHeld` while a gimmick holds it in its action, with
    // the name hash of the object whose gimmick reference names that gimmick's type.
    uint8_t gimmickHeld;
    uint32_t gimmickNameHash;
    // The placed object the character carries (a field object handle, 0: none); the battle
    // camera frames it beside the character.
    uint32_t carriedObject;
    // How far the character's build has come: 0 until it is under way, 1.0 once it is built.
    float readyRatio;
    // The frames the record's effect step ran since its reset (free movement and the airship
    // flight step the player's object in the frames the player has free control).
    uint32_t effectSteps;

    // ---- The character builder's part (game/chara/mapobject/map_object_build.h) ----
    uint32_t colEntry;  // the part-collision registration (0: none)
    uint32_t colSkipType;  // which collisions a battle script has the character pass through (0: none)
    uint32_t effectFlagEntry;  // the always-effect request slot (0: none)
    int32_t sceneIndex;  // the scene the model object is bound to: 1 main, 2 field (reset), 3 menu
    uint32_t sourceId;  // handed to the part-collision registration
    MAP_OBJECT_COL_PARAMS colParams;
    int32_t variant;  // which of the character's four models, scales and colours (0-3)
    // Per-frame switches: bit 0 IK on, bit 1 hide near the camera, bit 2 the move keeps facing,
    // bit 3 root motion, bit 4 a collision reset asked for, bit 5, bit 6 the record leads the
    // transform sync.
    uint8_t stateFlags;
    uint8_t lookAtEnabled;
    uint8_t loadFlags;  // bit 0 the character's motion files, bit 1 its "500" motion, bit 3 their events
    uint8_t noEffectFiles;
    // The character id whose own sound bank the record holds (0: none; given back with the model).
    uint32_t charaSoundBankId;
    uint32_t wantedParts[kPartSlots];  // the part ids the five part slots should hold (0: none)
    // The "HEAD" and "EYE" points of the matrix cache (bit 31 is kept across rebuilds) and the
    // bones they follow (bit 31: the bone was found).
    uint32_t headPoint;
    uint32_t eyePoint;
    uint32_t headBone;
    varo::TVector3 headBoneOffset;
    uint32_t headBoneCrc;
    uint32_t eyeBone;
    uint32_t eyeBoneCrc;
    uint32_t customParamSet;  // the record's custom parameter set (0: none)
    MapObjectBuildCallback buildCallback;
    void* buildCallbackData;
    MAP_OBJECT_COMPONENTS components;
    // The model is kept from drawing while its extra files load; the hold byte keeps it one
    // frame longer.
    uint8_t hideUntilLoaded;
    uint8_t hideUntilLoadedHold;
    uint8_t clothPaused;  // the cloth's pause byte as the update last wrote it
    // The stop bit of a battle character's object: set while a menu holds the field (the
    // character builds and updates go on under the menu), it keeps the model's animation still.
    uint8_t battleStopped;
    // An element's mark on the character (state 2: struck by element 1), its switch and the
    // seconds it has left; the per-frame update clears all three when the time runs out.
    uint8_t elementState;
    uint8_t elementSwitch;
    float elementTimer;
    // The IK switch (`stateFlags` bit 0) as the human IK last took it: the field hands it a
    // change only, so the action player's own choice of chains stands between changes.
    uint8_t ikSwitchApplied;
    MAP_OBJECT_BATTLE battle;

    // ---- Requests the per-frame update consumes once (game/chara/mapobject/map_object_update.h) ----
    // The pending warp is `placed` with its position and yaw; what it keeps:
    uint8_t warpKeepGround;
    uint8_t warpKeepAction;
    uint8_t warpKeepController;
    uint8_t warpResetActor;
    uint8_t warpClothReset;
    uint8_t applyPosition;  // copy position (and yaw) to the model object once
    uint8_t applyScale;
    // The move request is `moveRequest` with `moveDelta` as its vector; with it:
    uint8_t moveKeepFacing;
    uint8_t moveActionState;
    uint8_t moveControlOption;
    uint8_t moveIsAbsolute;  // the vector is a per-frame offset, not a velocity
    float moveTargetYaw;
    float moveTurnSpeed;  // 9.0 when 0 or less
    float moveSpeedRate;  // 1.0 at reset
    MAP_OBJECT_LOOK_AT_REQUEST lookAt;
    // A move command for the action parameters.
    uint8_t commandPending;
    uint32_t commandTarget;
    float commandSpeed;
    uint8_t commandDirect;
    uint8_t nearHidden;  // faded out because it came too close to the camera
    varo::TVector4 headOffset;  // offset of the near-camera test point
    uint8_t outsideArea;  // set each frame: a free character whose area is not active
    varo::TVector3 lastValidPosition;
    MapObjectWallCallback wallCallback;
    uint8_t wallCheck;
    // Set by a creator that places its object on the ground its own way: the builder calls it
    // instead of its own ground ray, with the two positions the creator gave.
    MapObjectGroundCallback groundCallback;
    varo::TVector3 groundReferencePosition;
    varo::TVector3 groundFallbackPosition;
    // Seconds the character is still kept from harm after the battle protected it (the party at
    // a battle's start); 0: not protected.
    float protectionTimer;

    // The record's effect step: counts the frame in effectSteps.
    void StepEffects() { ++effectSteps; }

    bool HasModel() const { return model.serial != 0; }
    float GetYaw() const { return rotation.y; }
};

// Every default of the record, except the part slots, the resource slots and the two
// reference-counted pointers, which stay; the two flag words keep bit 31. Callers release the
// record's model first when it had one.
void ResetMapObject(MapObject& object);
// A blow of element 1 marks the character with element state 2 for 0.4-1.4 s (random channel 2)
// and turns its element switch on; other elements leave it as it is.
void SetObjectElementState(MapObject& object, uint8_t element);
// One frame of the element mark: its time runs down, and at its end the mark and switch go.
void StepObjectElementState(MapObject& object, float dt);
// Asks the character to fade to `targetAlpha` over `time` seconds; a time that is not positive
// sets the alpha at once. The character's per-frame update plays the fade on its model.
void FadeMapObject(MapObject& object, float targetAlpha, float time);
// One frame of a fade that no model plays (the record's alpha moves toward its target over the
// time left); the character update runs it for characters without a model to fade.
void StepMapObjectFade(MapObject& object, float dt);

// ---- The map-object manager's placed-object entry ----

struct PlacedObjectEntry {
    PlacedObjectEntry() = default;
    // Clears the entry, its byte and its load state.
    ~PlacedObjectEntry();
    PlacedObjectEntry(const PlacedObjectEntry&) = default;
    PlacedObjectEntry& operator=(const PlacedObjectEntry&) = default;

    uint32_t words[10] = {};
    varo::TVector3 scale{1.0f, 1.0f, 1.0f};
    varo::TVector4 rotation{0.0f, 0.0f, 0.0f, 10.0f};  // the yaw-only identity
    varo::TVector3 position;
    uint8_t byteA = 0;
    int32_t loadState = kMapObjectLoadNone;
    uint32_t wordA = 0xFFFFFFFFu;
    uint32_t wordB = 0;
    uint32_t wordC = 0xFFFFFFFFu;
    void* pointers[2] = {};
    uint32_t pair[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t wordD = 0;
    uint8_t bytesB[2] = {1, 1};
    uint32_t loadStage = 0;
};

// The map-object manager's second placed-object entry: free while its first word is -1.
struct PlacedSubEntry {
    int32_t id = -1;
    uint32_t words[7] = {};
};

// ---- Component lookups on an object ----

// The component of that class on the object, or a new one from the class's registered creator
// (enable byte as given) when absent; null when the class cannot be made.
varo::CObjectLink* FindOrAddCharaEditParam(varo::CObject* object, bool enable);
varo::CObjectLink* FindOrAddPointLightCtrlChr(varo::CObject* object, bool enable);
varo::CObjectLink* FindOrAddRefMapLightData(varo::CObject* object, bool enable);
// The object's first resource-object load listener, or null.
varo::CResObjectLoadListener* FindResObjectLoadListener(varo::CObject* object);

}  // namespace vesk
