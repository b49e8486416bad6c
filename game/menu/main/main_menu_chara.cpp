// The main menu's 3D characters and its background effect (see main_menu.h): ten records of
// field objects made under menu names, their weapon objects, motions, turning and fades. A record
// only ever names field objects by handle, so a table reset under it leaves stale handles that
// find nothing. Main thread only.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/model/model_display.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/runtime/frame_clock.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object_model.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/world/party/chara_slots.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/menu/main/main_menu.h"
#include "game/model/model_controller.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace main_menu_chara_detail {

using varo::operator""_h;

// The motion that stands in for whatever the model lacks, and the one each of the five idle
// motions below returns to.
constexpr uint32_t kMenuCharaStandMotion = "立ち1L"_h;
// Indexed by PlayMenuCharaMotion's kind minus one, so the order is part of that method's contract:
// kind 1 is the first idle, kind 5 the surprised reaction.
constexpr uint32_t kMenuCharaIdleMotions[5] = {"立ち1アイドリング1"_h, "立ち1アイドリング2"_h, "立ち1アイドリング3"_h,
                                      "立ち1アイドリング4"_h, "立ち1驚き1"_h};
constexpr uint32_t kMenuCharaPartyCreationFlags = 0x400;
constexpr float kMenuCharaCreationDelay = 0.1f;
constexpr float kMenuCharaAppearWait = 0.02f;
// Radians added per update, not scaled by the frame time, so the turning speed follows the update
// rate: a full turn takes about 157 updates.
constexpr float kMenuCharaStickTurn = 0.04f;
// Taken from alpha per update, also without the frame time. From an alpha of 1 the steps are 0.6,
// 0.2 and then below zero, so a fade ends on its third update.
constexpr float kMenuCharaFadeStep = 0.4f;
constexpr float kMenuCharaTwoPi = 6.2831855f;
constexpr uint32_t kMenuCharaPartyOrderCount = 7;
constexpr uint32_t kMenuCharaSecondWeaponSlot = 1;
constexpr uint32_t kMenuCharaSpecialBaseId = "cp00040"_h;
constexpr uint32_t kMenuCharaMainBgLayer = "main_bg"_h;
constexpr uint32_t kMenuCharaDodivSkillLayer = "dodiv_skill_list"_h;
constexpr uint32_t kMenuCharaBgEffect = "ee99000"_h;
constexpr float kMenuCharaBgFadeTime = 0.1f;

CMapObjectManager* MenuCharaObjects() {
    return GetMapObjectManager();
}

// Handle 0 means no object and is not looked up. Look the object up again for each use instead of
// keeping the pointer: a stale handle then gives null, which the callers test for.
MapObject* MenuCharaObject(uint32_t handle) {
    CMapObjectManager* objects = MenuCharaObjects();
    return objects != nullptr && handle != 0 ? objects->FindMapObjectByHandle(handle) : nullptr;
}

// The states in which an object may already own a model, complete or in progress;
// RequestMenuCharaBuild has to release it before asking for another.
bool IsMenuCharaBuiltState(int32_t state) {
    return state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging || state == kMapObjectLoadReady;
}

// The model object of a loaded record, or null.
varo::CObject* MenuCharaLoadedModel(const MapObject* object) {
    // Ready is required, not merely built: during building and staging this answers null, so
    // callers leave the model alone until the load has finished.
    return object != nullptr && object->loadState == kMapObjectLoadReady ? GetModelObject(object->model) : nullptr;
}

// A record just taken may still hold a built model from a slot reused at once: it goes, and the
// record asks for its own build.
void RequestMenuCharaBuild(MapObject& object) {
    if (IsMenuCharaBuiltState(object.loadState)) ReleaseMapObjectModel(object);
    // Written last because the check above decides from the old state whether there is a model to
    // release.
    object.loadState = kMapObjectLoadRequested;
}

// Answers the standing motion for id 0, for a missing field interface and for a motion the model
// does not have. A caller for whom 0 means "nothing" has to test for it before calling, as
// PlayMenuCharaRequest does for the next motion.
uint32_t MenuCharaMotionOrStand(uint32_t motion, varo::CObject* model) {
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    return motion != 0 && field != nullptr && field->HasMotion(motion, model) ? motion : kMenuCharaStandMotion;
}

// The item of weapon slot 0 or 1 of a character: a registered weapon by choice (below 128), else
// the worn one; when the choice names no record, the worn one.
ItemHandle MenuCharaWeaponItem(CharaHandle chara, uint32_t slot, uint8_t choice) {
    const CharaListEntry* entry = GetCharaStatus(chara);
    if (entry == nullptr || entry->status == nullptr || slot > kMenuCharaSecondWeaponSlot) return ItemHandle{};
    const VS_CHARA_STATUS_P& status = *entry->status;
    // Each slot has three registered weapons, so only choices 0-2 index the arrays and any larger
    // value means the worn weapon. Slot 1 with choice 2 reads wepon_slotHdl_sub[2]; if that handle
    // has no item record, equip_hadle[1] is used.
    if (choice < 3) {
        const ItemHandle registered = slot == 0 ? status.wepon_slotHdl_main[choice] : status.wepon_slotHdl_sub[choice];
        if (GetItemRecordOfHandle(registered) != nullptr) return registered;
    }
    return status.equip_hadle[slot];
}

// The "TYPE" tag of a weapon motion file is filled with "510"; other tags stay.
bool BuildMenuWeaponMotionFile(char* out, uint32_t capacity, uint32_t motionId) {
    // False, with no path to use, when the motion table is not loaded, the id is 0 or the path
    // cannot be built. The caller then makes the weapon without a motion file, so a failure here
    // does not cost the weapon itself.
    const GDSCharaMotion* motions = LoadedGameTable<GDSCharaMotion>(GameDataSlot::CharaMotion);
    char raw[kCharaPathCapacity] = {};
    if (motions == nullptr || motionId == 0 || !motions->BuildMotionSetPath(raw, sizeof raw, motionId, false)) return false;
    const varo::NamedTagEntry tags[] = {{"TYPE"_h, "510"}};
    // One entry in the table: "<TYPE>" in the raw path becomes "510", and a tag with another name
    // is kept as it is written.
    varo::NamedTagTable table{tags, 1};
    const varo::DelimitedTagDesc desc{&varo::ExpandNamedTagOrKeep, '<', '>'};
    return varo::ReplaceDelimitedText(out, capacity, raw, desc, &table);
}

// Asks the model for one more extra file (an animation) through a free resource slot.
void AddMenuWeaponMotionFile(MapObject& object, const char* path) {
    // A slot counts as free when its name is empty. If none is free the loop runs out and the file
    // is silently not added.
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) {
        MAP_OBJECT_RES_SLOT& slot = object.resources.records[i];
        if (slot.name[0] != '\0') continue;
        // Emptied before the name is written, so that clearing what the slot held before cannot
        // touch the new request.
        object.EmptyResourceSlot(i);
        std::snprintf(slot.name, sizeof slot.name, "%s", path);
        object.SetResourceLoadState(i, kCharaSlotRequested);
        // The count has to reach past the highest slot in use, and it is only ever raised here:
        // taking slot 4 with a count of 2 makes it 5, while taking slot 0 with a count of 2 leaves
        // it at 2.
        if (object.resources.count < i + 1) object.resources.count = i + 1;
        return;
    }
}

// The yaw that turns +Z from `from` toward `to` (0 when they stand on one vertical line).
float MenuCharaYawToward(const varo::TVector3& from, const varo::TVector3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    // X comes first in atan2 because the angle is measured from +Z: a target straight along +Z
    // gives 0, one along +X gives a quarter turn (about 1.571).
    return dx == 0.0f && dz == 0.0f ? 0.0f : std::atan2(dx, dz);
}

// The look-at rotation from `from` toward `to` (up +Y) as a quaternion: a yaw then a pitch.
varo::TVector4 MenuBgLookAtQuaternion(const varo::TVector3& from, const varo::TVector3& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    const float yaw = flat == 0.0f ? 0.0f : std::atan2(dx, dz);
    // The height is negated because a positive turn about X tips +Z downward. From the origin to
    // (0, 3, 4) the yaw is 0 and the pitch about -0.644, which gives the quaternion (-0.316, 0, 0,
    // 0.949). Straight above or below, flat is 0 and the pitch becomes a quarter turn.
    const float pitch = std::atan2(-dy, flat);
    const float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f);
    const float cp = std::cos(pitch * 0.5f), sp = std::sin(pitch * 0.5f);
    // q = qYaw(Y) * qPitch(X)
    return varo::TVector4(cy * sp, sy * cp, -sy * sp, cy * cp);
}

// Every cloth of the model starts again from its rest pose, and its secondary motion settles
// with its full count of sub-steps.
void ResetMenuCharaCloth(varo::CObject* model) {
    uint8_t mode = 0;  // a full reset
    model->SendEvent("ResetCloth"_h, &mode, 1);
}

void SetMenuCharaDisplayBit(MapObject& object, uint32_t bit, bool on) {
    object.applyFlags = on ? (object.applyFlags | bit) : (object.applyFlags & ~bit);
}

}  // namespace main_menu_chara_detail

using namespace main_menu_chara_detail;

// Takes the first free record, or answers null when all are in use. Only the fields below are
// written; the others are expected to hold their defaults, which ReleaseMenuChara restores when it
// frees a record. A new field that must start clean therefore needs a default in the struct or a
// line here.
MAIN_MENU_CHARA_INFO* CMainMenu::RegisterMenuChara(uint32_t tag, uint32_t baseId, uint32_t flags, bool deferred) {
    for (uint32_t i = 0; i < kMainMenuCharaCount; ++i) {
        MAIN_MENU_CHARA_INFO& record = m_menuCharas[i];
        if (record.used != 0) continue;
        record.pendingBaseId = baseId;
        record.creationFlags = flags;
        record.tag = tag;
        record.used = 1;
        record.creationWait = 0.0f;
        record.creationPending = 1;
        // The result is not checked: if creation fails, the record stays pending and
        // UpdateMenuCharas tries again later, so the caller gets a valid record either way.
        if (!deferred) CreateMenuCharaModel(record, i);
        return &record;
    }
    return nullptr;
}

MAIN_MENU_CHARA_INFO* CMainMenu::RegisterMenuCharaByHandle(uint32_t tag, uint32_t charaHandle, uint32_t flags,
                                                           bool deferred) {
    if (charaHandle == 0) return nullptr;
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(CharaHandle{charaHandle});
    if (base == nullptr) return nullptr;
    MAIN_MENU_CHARA_INFO* record = RegisterMenuChara(tag, base->charaId, flags, deferred);
    // Set only after registration, which works from the base id alone. AttachMenuCharaWeapon needs
    // this handle, so a character registered only by base id gets no weapon object.
    if (record != nullptr) record->charaHandle = charaHandle;
    return record;
}

uint32_t CMainMenu::RegisterPartyMenuCharas(uint32_t kind, uint32_t tag, bool deferred) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return 0;
    CGDDPartyStatus& party = data->partyStatus;
    uint32_t start = 0;
    uint32_t limit = 0;
    const bool mainOnly = kind == "main_party"_h;
    // Starts at the selected party position, but empty positions are skipped, so if that one has
    // no member the next one that has is taken. A selection outside the seven positions registers
    // nobody.
    if (kind == "select_one"_h) {
        if (m_selectedMember >= kMenuCharaPartyOrderCount) return 0;
        start = m_selectedMember;
        limit = 1;
    } else if (mainOnly) {
        limit = 3;
    } else if (kind == "main_party_all"_h) {
        limit = 6;
    }
    uint32_t count = 0;
    for (uint32_t i = start; i < kMenuCharaPartyOrderCount; ++i) {
        const CharaHandle handle = party.m_Collection.handles[i];
        const PARTY_CHARA_INFO_P* member = handle ? party.FindPartyMember(handle) : nullptr;
        if (member == nullptr) continue;
        if (mainOnly && !member->isMain) continue;
        // Only members actually registered count toward the limit. With "main_party_all" a guest
        // in the third position does not use up one of the six places, and the loop goes on to the
        // seventh position.
        if (member->partyType == kPartyCharaRegular &&
            RegisterMenuCharaByHandle(tag, handle.value, kMenuCharaPartyCreationFlags, deferred) != nullptr)
            ++count;
        // A kind without a limit of its own stops after the first member that passed.
        if (count >= limit) break;
    }
    return count;
}

// Nothing in the record changes until the object exists, so a failed call can be repeated with the
// same arguments.
bool CMainMenu::CreateMenuCharaModel(MAIN_MENU_CHARA_INFO& record, uint32_t index) {
    CMapObjectManager* objects = MenuCharaObjects();
    if (objects == nullptr) return false;
    char name[MapObject::kNameSize];
    // The record's index makes the name unique among the ten, and a reused record uses the same
    // name again.
    std::snprintf(name, sizeof name, "main_menu_chara_%u", index);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = record.pendingBaseId;
    desc.charaId = record.pendingBaseId;
    desc.flags = varo::kObjectDefaultFlags;
    desc.kind = record.creationFlags;
    desc.words[0] = 2;
    desc.words[1] = 9;
    desc.words[2] = 0x2A00;
    desc.words[3] = 32;
    const uint32_t handle = objects->CreateMapObject(desc);
    MapObject* object = objects->FindMapObjectByHandle(handle);
    if (object == nullptr) return false;  // a full table: the record stays pending and tries again
    object->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    RequestMenuCharaBuild(*object);
    LoadMapObjectParts(*object);
    LoadMapObjectEffectFiles(*object);
    record.drawWait = kMenuCharaAppearWait;
    record.modelHandle = handle;
    // The rotation at creation is kept as the fixed base. StepMenuChara adds yawOffset to it
    // afresh each time, so the turning does not pile up in the object's own rotation.
    record.baseRotation = object->rotation;
    record.pendingBaseId = 0;
    record.creationWait = 0.0f;
    record.creationPending = 0;
    return true;
}

// Counts from 0 over the used records with this tag, in table order. If records 0, 1 and 2 carry
// tags A, B and A, (A, 1) is record 2. The number is a position, not an identity: once record 0 is
// released, record 2 answers to (A, 0).
MAIN_MENU_CHARA_INFO* CMainMenu::FindMenuChara(uint32_t tag, uint32_t n) {
    uint32_t seen = 0;
    for (MAIN_MENU_CHARA_INFO& record : m_menuCharas) {
        if (record.used == 0 || record.tag != tag) continue;
        if (seen++ == n) return &record;
    }
    return nullptr;
}

// Moves the object at once instead of at the next step. The object's position is set even while it
// loads; the model follows only when it is ready, and StepMenuChara repeats both from the record.
void CMainMenu::ApplyMenuCharaPosition(const MAIN_MENU_CHARA_INFO& record) {
    MapObject* object = MenuCharaObject(record.modelHandle);
    if (object == nullptr) return;
    object->position = record.position;
    if (varo::CObject* model = MenuCharaLoadedModel(object)) model->SetLocalPos(record.position);
}

// Replaces all fields, including the handles, the tag and the used mark, and deletes no objects.
// The source should start as a copy of the same record, or the target loses track of the model and
// weapons it owns.
bool CMainMenu::OverwriteMenuChara(uint32_t tag, uint32_t n, const MAIN_MENU_CHARA_INFO& record) {
    MAIN_MENU_CHARA_INFO* target = FindMenuChara(tag, n);
    if (target == nullptr) return false;
    *target = record;
    return true;
}

bool CMainMenu::AttachMenuCharaWeapon(MAIN_MENU_CHARA_INFO& record, uint32_t slot) {
    CMapObjectManager* objects = MenuCharaObjects();
    if (objects == nullptr || record.charaHandle == 0 || slot > kMenuCharaSecondWeaponSlot) return false;
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(CharaHandle{record.charaHandle});
    if (base == nullptr) return false;
    // The override, when set, is used for either slot and comes before both the registered and the
    // worn weapon.
    const ItemHandle item = record.weaponItemOverride != 0 ? ItemHandle{record.weaponItemOverride}
                                                           : MenuCharaWeaponItem(CharaHandle{record.charaHandle}, slot,
                                                                              record.weaponChoice);
    const ItemEquipmentRecord* equipment = GetKind30RecordOfHandle(item);
    if (equipment == nullptr) return false;
    // Model ids of the main and second weapon, then their motion ids.
    const uint32_t modelId = static_cast<uint32_t>(equipment->modelValues[slot]);
    const uint32_t motionId = static_cast<uint32_t>(equipment->modelValues[2 + slot]);
    const uint8_t typeCode = static_cast<uint8_t>(equipment->header.headWord2 & 0xFF);
    char path[kCharaPathCapacity];
    if (modelId == 0 || !BuildCharaModelFileName(path, sizeof path, modelId)) return false;

    uint32_t& weaponHandle = record.weaponHandles[slot];
    // Compared by file, not by item, so two items that share a model file do not cause a reload.
    if (const MapObject* held = objects->FindMapObjectByHandle(weaponHandle)) {
        // The same model file: the object stays, nothing reloads.
        if (varo::CalcNameHash(held->modelFile) == varo::CalcNameHash(path)) return true;
    }
    // The object's name depends only on the character and the slot, so the old weapon goes before
    // the new one is made under the same name. The handle is cleared with it, so a failed creation
    // leaves 0, not a stale handle.
    objects->DeleteMapObject(weaponHandle);
    weaponHandle = 0;
    char name[MapObject::kNameSize];
    std::snprintf(name, sizeof name, "menu_wp_%08x_w%u", record.charaHandle, slot);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.kind = kMapObjectKindMenuWeapon;
    desc.flags = varo::kObjectDefaultFlags;
    desc.words[0] = 1;
    desc.words[1] = 2;
    desc.words[2] = 1024;
    desc.words[3] = 512;
    desc.words[4] = 0;
    desc.modelPath = path;
    weaponHandle = objects->CreateMapObject(desc);
    MapObject* weapon = objects->FindMapObjectByHandle(weaponHandle);
    if (weapon == nullptr) {
        weaponHandle = 0;
        return false;
    }
    weapon->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    char motionFile[kCharaPathCapacity];
    // Added before the build is requested, so that the file is already in the object's list when
    // its loading starts.
    if (BuildMenuWeaponMotionFile(motionFile, sizeof motionFile, motionId)) AddMenuWeaponMotionFile(*weapon, motionFile);
    RequestMenuCharaBuild(*weapon);
    uint32_t bone = 0;
    // This base character ignores the slot and picks the bone by weapon type alone: "c_wph1" for
    // '=', otherwise "r_wph1". For the others the main weapon goes to "r_wph1" and the second to
    // "l_wph1", or to "l_shl1" when its type is '<'.
    if (base->charaId == kMenuCharaSpecialBaseId) {
        bone = typeCode == '=' ? "c_wph1"_h : "r_wph1"_h;
    } else if (slot == 0) {
        bone = "r_wph1"_h;
    } else {
        bone = typeCode == '<' ? "l_shl1"_h : "l_wph1"_h;
    }
    objects->AttachMapObject(weaponHandle, record.modelHandle, bone);
    return true;
}

// which is 0 or 1 for a single slot and 2 for both. The shown mark is cleared along with the
// handle, so StepMenuChara stops waiting for that weapon.
void CMainMenu::ReleaseMenuCharaWeapon(MAIN_MENU_CHARA_INFO& record, uint32_t which) {
    CMapObjectManager* objects = MenuCharaObjects();
    for (uint32_t slot = 0; slot < 2; ++slot) {
        if (which != 2 && which != slot) continue;
        if (objects != nullptr) objects->DeleteMapObject(record.weaponHandles[slot]);
        record.weaponHandles[slot] = 0;
        (slot == 0 ? record.mainWeaponShown : record.secondWeaponShown) = 0;
    }
}

void CMainMenu::ReleaseMenuChara(MAIN_MENU_CHARA_INFO& record) {
    if (record.used == 0) return;
    // The weapons go first, while the record still names them and the model they are attached to
    // still exists.
    ReleaseMenuCharaWeapon(record, 2);
    if (CMapObjectManager* objects = MenuCharaObjects()) objects->DeleteMapObject(record.modelHandle);
    // Everything but these three creation fields returns to its default, which also clears the
    // used mark and frees the record. The kept values do no harm, since RegisterMenuChara
    // overwrites all three.
    MAIN_MENU_CHARA_INFO reset;
    reset.pendingBaseId = record.pendingBaseId;
    reset.creationWait = record.creationWait;
    reset.creationFlags = record.creationFlags;
    record = reset;
}

void CMainMenu::UnregisterAllMenuCharas(bool immediate) {
    for (MAIN_MENU_CHARA_INFO& record : m_menuCharas) {
        if (record.used == 0) continue;
        if (immediate) {
            ReleaseMenuChara(record);
        } else {
            // Only a request: the record stays in use until StepMenuChara has faded it out. One
            // that is still pending or loading is first created, loaded and shown, and fades after
            // that.
            record.fadeOutRequested = 1;
        }
    }
}

void CMainMenu::UnregisterMenuCharaTag(uint32_t tag, bool immediate) {
    // Tag 0 is refused, so records registered under it can be removed only through
    // UnregisterAllMenuCharas.
    if (tag == 0) return;
    for (MAIN_MENU_CHARA_INFO& record : m_menuCharas) {
        if (record.used == 0 || record.tag != tag) continue;
        if (immediate) {
            ReleaseMenuChara(record);
        } else {
            record.fadeOutRequested = 1;
        }
    }
}

void CMainMenu::HideMenuCharas(bool hide) {
    for (MAIN_MENU_CHARA_INFO& record : m_menuCharas) {
        // A model still loading takes the bits too: its builder hands them to the model.
        MapObject* object = record.used != 0 ? MenuCharaObject(record.modelHandle) : nullptr;
        if (object == nullptr) continue;
        // Both bits are needed because StepMenuChara rewrites kObjectDisplay for a loaded
        // character from its draw wait; kObjectEnable2 is the one it leaves as set here.
        SetMenuCharaDisplayBit(*object, varo::kObjectEnable2, !hide);
        SetMenuCharaDisplayBit(*object, varo::kObjectDisplay, !hide);
    }
}

void CMainMenu::PlayMenuCharaRequest(MAIN_MENU_CHARA_INFO& record, uint32_t motion, uint32_t nextMotion, float blend,
                                     uint8_t slot) {
    const MapObject* object = MenuCharaObject(record.modelHandle);
    varo::CObject* model = MenuCharaLoadedModel(object);
    CModelController* models = GetModelController();
    if (model == nullptr || models == nullptr) return;
    const uint32_t played = MenuCharaMotionOrStand(motion, model);
    // 0 stays 0 here and means that nothing follows; passed through the fallback it would queue
    // the standing motion instead.
    record.queuedNextMotion = nextMotion != 0 ? MenuCharaMotionOrStand(nextMotion, model) : 0;
    record.playSlot = slot;
    // Started without the loop flag. The play handle is kept so that StepMenuChara can tell when
    // this motion has ended and start the queued one.
    record.playHandle = models->PlayAnime(object->model, played, 0, blend, slot, -1);
}

void CMainMenu::PlayMenuCharaMotionEx(MAIN_MENU_CHARA_INFO& record, uint32_t motion, float blend, uint32_t nextMotion,
                                      bool resetOnChange) {
    const MapObject* object = MenuCharaObject(record.modelHandle);
    if (MenuCharaLoadedModel(object) != nullptr && record.firstMotionPlayed != 0) {
        // Asked before the request below, which would otherwise make the new motion look as if it
        // had been playing already. The comparison uses the id asked for, so a motion replaced by
        // the standing one counts as a change each time.
        const bool alreadyPlaying = IsMenuCharaPlayingMotion(record, motion);
        PlayMenuCharaRequest(record, motion, nextMotion, blend, 0);
        if (resetOnChange && !alreadyPlaying) {
            record.clothResetRequested = 1;
            record.drawWait = kMenuCharaAppearWait;
        }
        return;
    }
    // Not ready: the request becomes the first motion.
    if (nextMotion != 0) {
        record.firstMotion = motion;
        record.firstNextMotion = nextMotion;
    } else {
        // A single motion is stored as the next one with no first; StepMenuChara then plays it as
        // the first motion with nothing queued behind it.
        record.firstMotion = 0;
        record.firstNextMotion = motion;
    }
    record.firstBlend = blend;
}

// False only for a kind outside 1-5. With a valid kind it answers true even when the model is not
// loaded, and in that case the request is dropped, not kept for later.
bool CMainMenu::PlayMenuCharaMotion(MAIN_MENU_CHARA_INFO& record, uint32_t kind, float blend) {
    if (kind < 1 || kind > 5) return false;
    if (MenuCharaLoadedModel(MenuCharaObject(record.modelHandle)) != nullptr)
        PlayMenuCharaRequest(record, kMenuCharaIdleMotions[kind - 1], kMenuCharaStandMotion, blend, 0);
    return true;
}

bool CMainMenu::MenuCharaHasMotion(const MAIN_MENU_CHARA_INFO& record, uint32_t motion) const {
    varo::CObject* model = MenuCharaLoadedModel(MenuCharaObject(record.modelHandle));
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    return model != nullptr && field != nullptr && field->HasMotion(motion, model);
}

bool CMainMenu::IsMenuCharaPlayingMotion(const MAIN_MENU_CHARA_INFO& record, uint32_t motion) const {
    const MapObject* object = MenuCharaObject(record.modelHandle);
    CModelController* models = GetModelController();
    if (MenuCharaLoadedModel(object) == nullptr || models == nullptr || motion == 0) return false;
    MDL_PLAY_STATE state;
    return models->GetMotionState(&state, object->model, record.playSlot) && state.motionHash == motion;
}

void CMainMenu::UpdateMenuCharas() {
    MENU_CHARA_FRAME frame;
    frame.dt = varo::GetFrameTime();
    frame.timeScale = varo::GetGlobalTimeScale();
    if (const varo::CCamera* camera = varo::GetCamera(0)) {
        frame.hasCamera = true;
        frame.cameraEye = camera->GetEye();
    }
    // Without a camera or a pad the frame keeps its defaults, so the look-at and the stick turning
    // have nothing to act on.
    if (const varo::CPadArray* pads = varo::GetFirstPadArray()) frame.stickX = pads->GetAxis(varo::kPadAxisRightX);
    UpdateMenuCharas(frame);
}

void CMainMenu::UpdateMenuCharas(const MENU_CHARA_FRAME& frame) {
    if (MenuCharaObjects() == nullptr) return;
    for (uint32_t i = 0; i < kMainMenuCharaCount; ++i) {
        MAIN_MENU_CHARA_INFO& record = m_menuCharas[i];
        if (record.used == 0 || record.creationPending == 0) continue;
        // The wait must go past 0.1: at 0.033 per update it reaches 0.099 on the third and
        // creation runs on the fourth. A failed creation does not reset it, so from then on each
        // update tries again.
        record.creationWait += frame.dt;
        if (record.creationWait > kMenuCharaCreationDelay) CreateMenuCharaModel(record, i);
    }
    for (MAIN_MENU_CHARA_INFO& record : m_menuCharas) {
        if (record.used != 0 && record.creationPending == 0) StepMenuChara(record, frame);
    }
}

void CMainMenu::StepMenuChara(MAIN_MENU_CHARA_INFO& record, const MENU_CHARA_FRAME& frame) {
    CMapObjectManager* objects = MenuCharaObjects();
    MapObject* object = MenuCharaObject(record.modelHandle);
    // Until the model is ready nothing below runs, so requests for weapons, motions and fading
    // stay in the record until then.
    if (objects == nullptr || object == nullptr || object->loadState != kMapObjectLoadReady) return;
    // One weapon model at a time: the one asked for replaces the other.
    if (record.secondWeaponRequested != 0) {
        AttachMenuCharaWeapon(record, 1);
        ReleaseMenuCharaWeapon(record, 0);
        record.secondWeaponRequested = 0;
        record.secondWeaponShown = 1;
    }
    if (record.mainWeaponRequested != 0) {
        AttachMenuCharaWeapon(record, 0);
        ReleaseMenuCharaWeapon(record, 1);
        record.mainWeaponRequested = 0;
        // Set even when no weapon could be attached; the wait below therefore checks the handle as
        // well as this mark.
        record.mainWeaponShown = 1;
    }
    object = MenuCharaObject(record.modelHandle);  // the weapon objects came from the same table
    varo::CObject* model = MenuCharaLoadedModel(object);
    if (model == nullptr) return;
    const uint8_t shown[2] = {record.mainWeaponShown, record.secondWeaponShown};
    for (uint32_t slot = 0; slot < 2; ++slot) {
        if (shown[slot] == 0 || record.weaponHandles[slot] == 0) continue;
        const MapObject* weapon = MenuCharaObject(record.weaponHandles[slot]);
        // A weapon that failed to load is not waited for.
        if (weapon != nullptr && weapon->loadState != kMapObjectLoadReady && weapon->loadState != kMapObjectLoadFailed)
            return;
    }
    if (record.firstMotionPlayed == 0) {
        const uint32_t first = record.firstMotion != 0 ? record.firstMotion : record.firstNextMotion;
        const uint32_t next = record.firstMotion != 0 ? record.firstNextMotion : 0;
        // The character takes its light at once, its cloth and secondary motion settle anew.
        object->lightFlags |= kMapObjectLightSnap;
        ResetMenuCharaCloth(model);
        varo::AddCharaReflectionProbe(model);  // one per character: a second call keeps the first
        PlayMenuCharaRequest(record, first, next, record.firstBlend, record.firstMotionSlot);
        record.firstMotionPlayed = 1;
    } else if (record.queuedNextMotion != 0) {
        CModelController* models = GetModelController();
        MDL_PLAY_STATE state;
        const bool playing = models != nullptr && models->GetPlayState(&state, object->model, record.playHandle);
        // The queued motion starts once the current one has ended or can no longer be found, and
        // it is the one that loops. Without a model controller it stays queued for a later update.
        if (models != nullptr && (!playing || state.endFlag != 0)) {
            record.playHandle = models->PlayAnime(object->model, record.queuedNextMotion, kCharaMotionLoop, 0.0f,
                                                  record.playSlot, -1);
            record.queuedNextMotion = 0;
        }
    }
    if (record.clothResetRequested != 0) {
        ResetMenuCharaCloth(model);
        record.clothResetRequested = 0;
    }

    object->position = record.position;
    if (record.scale != object->scale.x || record.scale != object->scale.y || record.scale != object->scale.z)
        object->scale = varo::TVector3(record.scale, record.scale, record.scale);
    // Replaces the offset on each update, so while this is on a stick turn lasts only for the
    // update that made it.
    if (record.lookAtCamera != 0 && frame.hasCamera) record.yawOffset = MenuCharaYawToward(record.position, frame.cameraEye);
    if (record.stickTurning != 0 && frame.stickX != 0.0f) {
        const varo::CMenuLayerObject* skills = FindLayerObject(kMenuCharaDodivSkillLayer, 0);
        // The stick's sign alone counts, not how far it is pushed, and it does nothing while the
        // skill list layer is open.
        if (skills == nullptr || skills->IsClosed()) record.yawOffset += frame.stickX > 0.0f ? kMenuCharaStickTurn : -kMenuCharaStickTurn;
    }
    // Past a full turn either way the offset starts again at 0, nearly the same facing. The
    // negated comparison also catches NaN, which fails both tests when written the plain way, and
    // resets it.
    if (record.yawOffset > kMenuCharaTwoPi || !(record.yawOffset >= -kMenuCharaTwoPi)) record.yawOffset = 0.0f;
    object->rotation = varo::TVector3(record.baseRotation.x, record.baseRotation.y + record.yawOffset,
                                      record.baseRotation.z);
    model->SetLocalPos(object->position);
    // The marker in the fourth component tells the model that the first three are Euler angles,
    // not part of a quaternion.
    model->SetLocalRot(
        varo::TVector4(object->rotation.x, object->rotation.y, object->rotation.z, varo::CObject::kEulerMarker));
    model->SetLocalScale(object->scale);

    bool visible = true;
    // The update that uses up the wait still hides the model; it appears on the next one. The wait
    // follows the global time scale, so at a scale of 0 the model stays hidden.
    if (record.drawWait > 0.0f) {
        record.drawWait -= frame.dt * frame.timeScale;
        visible = false;
    }
    SetMenuCharaDisplayBit(*object, varo::kObjectDisplay, visible);
    // Fading waits until the model is visible, so a character removed while its draw wait runs
    // does not use up its fade unseen.
    if (visible && record.fadeOutRequested != 0) {
        record.alpha -= kMenuCharaFadeStep;
        if (record.alpha <= 0.0f) {
            record.alpha = 0.0f;
            record.fadeOutDone = 1;
        }
    }
    FadeMapObject(*object, record.alpha, 0.0f);
    // Must stay last: it deletes the object and resets the record, so neither can be used after
    // it.
    if (record.fadeOutDone != 0) ReleaseMenuChara(record);
}

void CMainMenu::UpdateBgEffect() {
    const varo::CMenuLayerObject* background = FindLayerObject(kMenuCharaMainBgLayer, 0);
    if (background == nullptr || background->m_activeState != varo::CMenuLayerObject::kActive) return;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    varo::TVector3 cameraEye;
    if (field == nullptr || !field->GetMenuCameraEye(cameraEye)) return;
    // The handle is looked up again on each call. When the effect no longer exists the lookup
    // gives null and a new one is made below.
    if (varo::CEffectObjComponent* effect = m_bgEffectHandle != 0 ? varo::GetEffectComponent(m_bgEffectHandle) : nullptr) {
        if (background->m_closing != 0) {
            // The fade is requested once; repeating it on each update while the layer closes could
            // start it over.
            if (m_bgEffectFading == 0) varo::SetEffectFadeOut(m_bgEffectHandle, kMenuCharaBgFadeTime);
            m_bgEffectFading = 1;
        } else {
            effect->SetHold(0.0f);
        }
        return;
    }
    varo::EFFECT_PLAY_PARAM param;
    varo::InitEffectPlayParam(&param);
    param.effectId = kMenuCharaBgEffect;
    param.position = varo::TVector3(0.0f, 0.0f, 0.0f);
    // The rotation is worked out only here, from the camera's place at this moment; later calls do
    // not turn the effect after the camera.
    param.rotation = MenuBgLookAtQuaternion(param.position, cameraEye);
    param.flagA = 9;
    varo::CEffectObjComponent* effect = varo::CreateEffect(param);
    // A failed creation stores 0, so the next call simply tries again.
    m_bgEffectHandle = effect != nullptr && effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
    m_bgEffectFading = 0;
}

}  // namespace vesk
