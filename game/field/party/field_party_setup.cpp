// The field party's set-up: which members get a field object and a battle character on this map,
// what a changed member rebuilds, where new members stand, and the refresh of the weapons and
// battle data after it. The enemies' hate of the member leading before the set-up passes to the
// one first in the party order after it.
#include <cstdio>

#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/chara/action/chara_action_state.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/maps/map_config.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/hold_flags.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/party/party_status.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

using varo::operator""_h;
using namespace field_party_detail;

namespace field_party_setup_detail {

constexpr uint32_t kModelPreloadCategory = 0;
constexpr uint32_t kTownPartyDisplay = "flg_townpartydisplay_on"_h;
// A bit of the global hold-flag word that keeps kind-2 members off the field.
constexpr uint32_t kHoldNoGuests = 0x4000;
// The map record's flag of a map without kind-2 members.
constexpr int32_t kMapNoGuests = 0x8;

// The create description of a member's field object (its fixed values belong to the character
// builder and the map objects).
constexpr uint8_t kPartyFlags0 = 191;
constexpr uint8_t kPartyFlags1 = 0xFB;
constexpr uint8_t kPartyBuildFlagsD = 0x10;  // the members' movement component runs
constexpr uint32_t kPartySetMasks[2] = {0x70EC387, 0x6058005};

// What the map shows of the party.
struct DisplayRule {
    bool wholeParty = false;  // every present member, not the leader alone
    bool guestsAllowed = false;  // kind-2 members
    bool battleCharas = false;  // members get battle characters
    bool onT01 = false;  // kind-3 members appear
    bool vehicleHides = false;  // a new member is hidden: the party rides over the world map
    uint32_t mapKindFlag = 0;
};

// The party as its member entries show it after the refresh of step 2: whether the member's look
// and model resource changed since its entry last recorded them.
struct MemberChange {
    bool look = false;
    bool model = false;
};

// An enemy's hate of the member it fought, carried over the set-up.
struct SavedHate {
    uint32_t handle;
    float value;
};

// The look of a member: its model (its base record, whose id names its model in the model list),
// the four look parts and a digest of them.
struct MemberLook {
    uint32_t model = 0;
    uint32_t parts[4] = {};
    uint32_t look = 0;
};

MemberLook LookOf(CharaHandle handle) {
    MemberLook out;
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(handle);
    if (base == nullptr) return out;
    out.model = base->charaId;
    GetCharaLookParts(out.parts, base->charaId);
    const uint32_t zero = 0;
    varo::CalcCrc32Buffer(&out.look, out.parts, sizeof out.parts, &zero);
    return out;
}

void SetBit(uint8_t& flags, uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

bool IsShown(const PARTY_CHARA_INFO_P& member, const DisplayRule& rule) {
    if (member.partyType == kPartyCharaGuest2) return rule.guestsAllowed;
    if (member.partyType == kPartyCharaGuest3) return rule.onT01;
    return rule.wholeParty ? member.isMain : member.isLeader;
}

// Whether a member without a field object gets one.
bool GetsObject(const PARTY_CHARA_INFO_P& member, const DisplayRule& rule) {
    if (member.partyType == kPartyCharaGuest3 && !rule.onT01) return false;
    return (rule.wholeParty ? member.isMain : member.isLeader) ||
           (member.partyType == kPartyCharaGuest2 && rule.guestsAllowed) || member.partyType == kPartyCharaGuest3;
}

DisplayRule MakeDisplayRule(CScnGameWorld& world) {
    DisplayRule rule;
    const uint8_t kind = WorldMapKind(world);
    rule.wholeParty = IsFieldMapKind(kind) || GetGlobalBitFlag(&kTownPartyDisplay);
    const MAP_DATA_INFO* config = world.GetWorldMapConfig();
    rule.guestsAllowed = kind != 6 && (GetGlobalHoldFlags() & kHoldNoGuests) == 0 &&
                         !(config != nullptr && (config->flags & kMapNoGuests) != 0);
    rule.battleCharas = !IsMapKindOf367(kind);
    rule.onT01 = world.GetWorldMapId() == "t01"_h;
    const MapObjectTables* rides = std::as_const(world.GetMapObjects()).GetTables();
    const bool riding = (rides != nullptr && rides->ship.aboard != 0) || world.IsAirshipRiding();
    rule.vehicleHides = riding && kind == 3;
    rule.mapKindFlag = IsMapKindOf367(kind) ? 1u : 0u;
    return rule;
}

// Step 2: every member of the line-up has an entry and battle data; the entries take the members'
// current model and look, and `changes` (by entry) tells which changed.
void RefreshDerivedPartyData(CGDDPartyStatus& party, MemberChange (&changes)[7]) {
    party.RecountMembers();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    for (const PARTY_CHARA_INFO_P& member : party.m_InfoPermanent.partyList.m_buffer) {
        if (!member.charaHdl) continue;
        PartyMemberWork* work = party.FindMemberWork(member.charaHdl);
        for (uint32_t i = 0; i < 7 && work == nullptr; ++i) {
            if (!party.work.members[i].handle) work = &party.work.members[i];  // the first free entry
        }
        if (work == nullptr) continue;
        if (work->handle != member.charaHdl) {
            *work = PartyMemberWork{};
            work->handle = member.charaHdl;
        }
        const MemberLook look = LookOf(member.charaHdl);
        MemberChange& change = changes[work - party.work.members];
        change.model = work->words[kMemberModelHash] != look.model;
        change.look = work->words[kMemberLook] != look.look;
        work->words[kMemberModelHash] = look.model;
        for (uint32_t i = 0; i < 4; ++i) work->words[kMemberLookFirst + i] = look.parts[i];
        work->words[kMemberLook] = look.look;
        if (table == nullptr) continue;
        const BtlCharaData* data = table->GetBtlCharaData(work->battleDataId);
        if (data == nullptr || data->statusHandle != member.charaHdl) work->battleDataId = table->CreateBtlCharaData(member.charaHdl);
    }
}

void FreePlacement(CGDDPartyStatus& party, CharaHandle handle) {
    for (PartyPlacementSlot& slot : party.work.memberPlacement) {
        if (slot.handle == handle) slot.handle = CharaHandle{};
    }
}

const PartyPlacementSlot* FindPlacement(const CGDDPartyStatus& party, CharaHandle handle) {
    for (const PartyPlacementSlot& slot : party.work.memberPlacement) {
        if (handle && slot.handle == handle) return &slot;
    }
    return nullptr;
}

void PlaceAt(MapObject& object, const varo::TVector3& position, float yaw) {
    object.placedPosition = position;
    object.placedYaw = yaw;
    object.placed = 1;
}

void ExchangePlaces(MapObject& a, MapObject& b) {
    const varo::TVector3 position = a.placed ? a.placedPosition : a.position;
    const float yaw = a.placed ? a.placedYaw : a.GetYaw();
    PlaceAt(a, b.placed ? b.placedPosition : b.position, b.placed ? b.placedYaw : b.GetYaw());
    PlaceAt(b, position, yaw);
}

uint32_t CreateMemberBattleChara(CBattleManager& battle, const PARTY_CHARA_INFO_P& member, PartyMemberWork& work) {
    BTL_PARTY_CHARA_REQUEST request;
    request.objectHandle = work.words[kMemberObjectHandle];
    request.charaHandle = member.charaHdl;
    request.dataHandle = work.battleDataId;
    request.controlled = member.isLeader ? 1 : 0;
    request.role1 = member.partyType == kPartyCharaGuest1 ? 1 : 0;
    const uint32_t handle = battle.AddPartyChara(request);
    if (BtlCharaWork* chara = battle.GetChara(handle)) {
        const bool guest2 = member.partyType == kPartyCharaGuest2;
        chara->partyMarks[0] = guest2 ? 1 : 0;
        chara->partyMarks[1] = guest2 || member.subInfo_isNoBattleJoin ? 1 : 0;
        chara->partyMarks[2] = guest2 || member.partyType == kPartyCharaGuest1 ? 1 : 0;
    }
    if (handle != 0) SetupBtlCharaCollision(battle, handle);  // its body joins the battle collision list
    work.battleCharaHandle = handle;
    return handle;
}

void AddModelPreload(uint32_t model) {
    if (model != 0) varo::GetPreLoadManager().Add(model, kModelPreloadCategory);
}

void RemoveModelPreload(uint32_t model) {
    if (model != 0) varo::GetPreLoadManager().Remove(model, kModelPreloadCategory);
}

// Step 6.1: a member that has its field object keeps it, refreshed for the map.
bool RefreshMemberObject(CScnGameWorld& world, CGDDPartyStatus& party, const PARTY_CHARA_INFO_P& member,
                         PartyMemberWork& work, MapObject& object, const MemberChange& change, const DisplayRule& rule,
                         bool restore, bool contact, uint32_t previousControlled) {
    bool changed = false;
    CBattleManager* battle = GetBattleManager();
    if (!rule.battleCharas || member.partyType == kPartyCharaGuest3) {
        if (battle != nullptr && battle->DeleteChara(work.battleCharaHandle)) {
            changed = true;
            if (!rule.vehicleHides) object.flags1 |= kMapObjectCollision;
        }
        work.battleCharaHandle = 0;
    } else if (battle != nullptr && battle->GetChara(work.battleCharaHandle) == nullptr) {
        changed = CreateMemberBattleChara(*battle, member, work) != 0 || changed;
    }
    if (change.look) {
        LoadMapObjectParts(object);
        LoadMapObjectEffectFiles(object);
        SetBit(object.flags1, kMapObjectBattle, rule.battleCharas);
        changed = true;
    }
    object.createWords[3] = rule.mapKindFlag;
    object.modelId = work.words[kMemberModelHash];
    // An object whose build is under way (or failed) starts it again; one that was never asked to
    // load has nothing to build.
    const bool built = object.loadState == kMapObjectLoadReady;
    const bool building = !built && object.loadState != kMapObjectLoadNone;
    if (built && change.model) {
        LoadMapObjectParts(object);
        SetBit(object.flags1, kMapObjectContact, contact);
        changed = true;
    } else if (building) {
        world.GetMapObjects().UnloadMapObject(object.handle);
        LoadMapObjectParts(object);
        LoadMapObjectEffectFiles(object);
        SetBit(object.flags1, kMapObjectContact, contact);
    }
    if (restore) {
        if (const PartyPlacementSlot* saved = FindPlacement(party, member.charaHdl)) {
            PlaceAt(object, varo::TVector3(saved->posRot[0], saved->posRot[1], saved->posRot[2]), saved->posRot[3]);
            FreePlacement(party, member.charaHdl);
        }
    } else if (rule.wholeParty && !change.look && party.m_Collection.handles[0] == member.charaHdl &&
               object.handle != previousControlled) {
        if (MapObject* before = world.GetMapObjects().FindMapObjectByHandle(previousControlled)) {
            ExchangePlaces(object, *before);
        }
    }
    return changed;
}

// Where new members that are not in the first four places of the party order stand: after the
// first slot that was free before the set-up, in the order they come.
struct NewMemberPlaces {
    uint32_t firstFree = kFieldPartySlotCount;
    uint32_t taken = 0;
};

// Step 6.2: a member without a field object gets one when the map shows it.
bool CreateMemberObject(CScnGameWorld& world, CGDDPartyStatus& party, const PARTY_CHARA_INFO_P& member,
                        PartyMemberWork& work, const DisplayRule& rule, bool contact, const varo::TVector3& notedPosition,
                        float notedYaw, NewMemberPlaces& places) {
    if (!GetsObject(member, rule)) return false;
    AddModelPreload(work.words[kMemberModelHash]);
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x", member.charaHdl.value);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.charaId = 0;
    desc.values[0] = 3.0f;
    // The guests of types 2 and 3 are told apart by their kind bits (0x10000 in place of 0x1),
    // which are no display bits. Every member is shown and animated as the creation bytes below
    // say, as the NPCs are: taking the kind's 1 for the display bits left the member active but
    // never drawn.
    desc.kind = member.partyType == kPartyCharaGuest2 || member.partyType == kPartyCharaGuest3 ? kMapObjectKindZozoz
                                                                                               : kMapObjectKindParty;
    desc.words[0] = kPartySetMasks[0];
    desc.words[1] = kPartySetMasks[1];
    desc.words[2] = member.partyType != kPartyCharaGuest2 ? 1u : 0u;
    desc.words[3] = rule.mapKindFlag;
    desc.words[4] = 2;
    desc.words[5] = 0;
    desc.group = kMapObjectWalkerGroup;
    desc.flags0 = kPartyFlags0;
    desc.buildFlagsD = kPartyBuildFlagsD;
    desc.flags1 = static_cast<uint8_t>(kPartyFlags1 | (rule.battleCharas ? kMapObjectBattle : 0));
    desc.byteValue = 6;
    const uint8_t creationFlags[3] = {desc.flags0, desc.flags1, desc.byteValue};
    desc.flags = MapCreationFlags(creationFlags, desc.kind).dispFlags;
    desc.values[1] = 1.0f;
    desc.modelHash = work.words[kMemberModelHash];
    CMapObjectManager& objects = world.GetMapObjects();
    const uint32_t handle = objects.CreateMapObject(desc);
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return false;  // a full table: the member stays without an object
    work.words[kMemberObjectHandle] = handle;
    if (rule.vehicleHides) {
        object->displayRequest[0] = object->displayRequest[1] = object->displayRequest[2] = 0.0f;
        object->displayRequestSet = 1;
        SetBit(object->flags0, kMapObjectVisible, false);
        SetBit(object->flags1, kMapObjectCollision, false);
    }
    object->loadState = kMapObjectLoadRequested;
    LoadMapObjectParts(*object);
    LoadMapObjectEffectFiles(*object);
    SetBit(object->flags1, kMapObjectContact, contact);

    if (const PartyPlacementSlot* saved = FindPlacement(party, member.charaHdl)) {
        PlaceAt(*object, varo::TVector3(saved->posRot[0], saved->posRot[1], saved->posRot[2]), saved->posRot[3]);
    } else if (!member.isLeader) {  // the map entry places the leader
        const int32_t position = party.m_Collection.IndexOf(member.charaHdl);
        uint32_t index = kFieldPartySlotCount;
        if (position >= 0 && position < 4) {
            index = static_cast<uint32_t>(position);
        } else if (places.firstFree < kFieldPartySlotCount) {
            index = places.firstFree + places.taken;
            ++places.taken;
        } else {
            ++places.taken;
        }
        if (index <= 3) {
            const MapObject* leader = FindControlledMember(world);
            const varo::TVector3 origin = leader == nullptr ? notedPosition : leader->placed ? leader->placedPosition : leader->position;
            const float yaw = leader == nullptr ? notedYaw : leader->placed ? leader->placedYaw : leader->GetYaw();
            varo::TVector3 point = PlaceFollowerOffset(origin, yaw, index);
            if (index != 0) point = PushOutOfWalls(origin, point, CollisionRadius(*object, 0.4f));
            PlaceAt(*object, point, yaw);
        }
    }
    CBattleManager* battle = GetBattleManager();
    if (rule.battleCharas && member.partyType != kPartyCharaGuest3 && battle != nullptr) {
        CreateMemberBattleChara(*battle, member, work);
    }
    return true;
}

}  // namespace field_party_setup_detail

using namespace field_party_setup_detail;

bool SetupFieldParty(CScnGameWorld& world, bool contact) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    CMapObjectManager& objects = world.GetMapObjects();
    CBattleManager* battle = GetBattleManager();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();

    // 1. What the set-up keeps of the party as it stood.
    const bool restore = world.GetRestoreSavedPositions() != 0;
    world.SetRestoreSavedPositions(0);
    const MapObject* controlled = FindControlledMember(world);
    const uint32_t previousControlled = controlled != nullptr ? controlled->handle : 0;
    const varo::TVector3 notedPosition = controlled == nullptr  ? varo::TVector3()
                                         : controlled->placed ? controlled->placedPosition
                                                              : controlled->position;
    const float notedYaw = controlled == nullptr ? 0.0f : controlled->placed ? controlled->placedYaw : controlled->GetYaw();
    SavedHate saved[kBtlCharaCount];
    uint32_t savedCount = 0;
    if (battle != nullptr) {
        const uint32_t target = world.GetControlledPartySlot().battleCharaHandle & 0xFFFFu;
        for (const BtlCharaWork& chara : battle->m_charas) {
            if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0) continue;
            saved[savedCount++] = SavedHate{chara.inUse, target < kBtlCharaCount ? chara.hate[target] : -1.0f};
        }
    }
    NewMemberPlaces places;
    for (uint32_t i = 0; i < kFieldPartySlotCount && places.firstFree == kFieldPartySlotCount; ++i) {
        if (objects.FindMapObjectByHandle(world.GetFieldPartySlot(i).objectHandle) == nullptr) places.firstFree = i;
    }

    // 2. and 3. The members' entries brought up to date; what the map shows.
    MemberChange changes[7] = {};
    RefreshDerivedPartyData(*party, changes);
    const DisplayRule rule = MakeDisplayRule(world);

    // 4. Model preloads of the present members.
    for (const PARTY_CHARA_INFO_P& member : party->m_InfoPermanent.partyList.m_buffer) {
        const PartyMemberWork* work = member.charaHdl ? party->FindMemberWork(member.charaHdl) : nullptr;
        if (work == nullptr) continue;
        if (member.isMain) {
            AddModelPreload(work->words[kMemberModelHash]);
        } else {
            RemoveModelPreload(work->words[kMemberModelHash]);
        }
    }

    // 5. Members that left or that the map does not show lose their objects.
    bool changed = false;
    for (PartyMemberWork& work : party->work.members) {
        if (!work.handle) continue;
        const PARTY_CHARA_INFO_P* member = party->FindPartyMember(work.handle);
        if (member != nullptr && IsShown(*member, rule)) continue;
        if (objects.DeleteMapObject(work.words[kMemberObjectHandle])) {
            if (battle != nullptr) battle->DeleteChara(work.battleCharaHandle);
            work.battleCharaHandle = 0;
            changed = true;
        }
        work.words[kMemberObjectHandle] = 0;
        FreePlacement(*party, work.handle);
        if (member == nullptr) {
            RemoveModelPreload(work.words[kMemberModelHash]);
            if (table != nullptr) table->ReleaseBtlCharaData(work.battleDataId);
            party->ClearMemberWork(work.handle);
        }
    }

    // 6. Members with an object refreshed, the others given one when the map shows them.
    for (const PARTY_CHARA_INFO_P& member : party->m_InfoPermanent.partyList.m_buffer) {
        PartyMemberWork* work = member.charaHdl ? party->FindMemberWork(member.charaHdl) : nullptr;
        if (work == nullptr) continue;
        const MemberChange& change = changes[work - party->work.members];
        if (MapObject* object = MemberObject(world, *work)) {
            changed = RefreshMemberObject(world, *party, member, *work, *object, change, rule, restore, contact,
                                          previousControlled) ||
                      changed;
        } else {
            work->words[kMemberObjectHandle] = 0;
            changed = CreateMemberObject(world, *party, member, *work, rule, contact, notedPosition, notedYaw, places) ||
                      changed;
        }
    }

    // 7. The slots, the weapons and the battle data follow the new party.
    SelectFieldPartyMembers(world);
    RefreshPartyCharas(world);
    RefreshPartyBattleData(world, 0);
    world.SetPartyRebuilt(true);

    // 8. The enemies' hate of the old leader now holds the first member of the party order.
    const PartyMemberWork* first = party->FindMemberWork(party->m_Collection.handles[0]);
    const uint32_t firstIndex = first != nullptr && first->battleCharaHandle != 0 ? first->battleCharaHandle & 0xFFFFu
                                                                                   : kBtlCharaCount;
    if (battle != nullptr && firstIndex < kBtlCharaCount) {
        for (uint32_t i = 0; i < savedCount; ++i) {
            if (BtlCharaWork* enemy = battle->GetChara(saved[i].handle)) enemy->hate[firstIndex] = saved[i].value;
        }
    }
    return changed;
}

void RefreshPartyCharas(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    for (const PartyMemberWork& work : party->work.members) {
        const MapObject* object = work.handle ? MemberObject(world, work) : nullptr;
        if (object == nullptr) continue;
        ApplyPartyWeaponStance(world, object->handle, object->battle.stance != 0, 0, false, false, 0, false);
    }
}

void ResetPartyActions(CScnGameWorld& world) {
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        if (MapObject* object = world.GetMapObjects().FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle)) {
            ResetCharaActionState(*object);
        }
    }
}

namespace field_party_setup_seam_detail {

// A door passage re-applies the party's weapon display as it starts.
class CDoorPartyDisplay final : public IDoorPartyDisplay {
public:
    void RefreshPartyCharas(CScnGameWorld& world) const override { vesk::RefreshPartyCharas(world); }
};

const CDoorPartyDisplay g_doorPartyDisplay;
const SeamLink<IDoorPartyDisplay> g_doorPartyDisplayLink(g_doorPartyDisplay);

}  // namespace field_party_setup_seam_detail

}  // namespace vesk
