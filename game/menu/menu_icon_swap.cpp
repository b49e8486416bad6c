// The icon swap component of menu layer models (see menu_icon_swap.h).
#include "game/menu/menu_icon_swap.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/menu_create_primitive.h"
#include "game/menu/menu_icon_manager.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace icon_swap_detail {

// Run at start-up through the class registration record below it; GetOrAddIconSwapComponent later
// creates the component by this same name hash, so both must use the same string.
void CompleteIconSwapClass() {
    varo::CompleteAndBindClass<CMenuIconSwapComponent>("CMenuIconSwapComponent"_h);
}
VARO_STARTUP_RECORD(kIconSwapClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteIconSwapClass, nullptr, nullptr);

// The path of a kind 1 to 3 picture; empty when its table or record is missing.
void BuildIconSwapPath(const CMenuIconSwapComponent::ICON_SWAP_SLOT& slot, char (&path)[256]) {
    path[0] = '\0';
    // For a character face, slot.a is the character id and the whole path comes from the shared
    // icon path builder; the leaf book table is not consulted.
    if (slot.kind == CMenuIconSwapComponent::kCharaFace) {
        char chara[kCharaIconPathCapacity];
        if (BuildCharaIconFileById(chara, slot.a)) std::snprintf(path, sizeof path, "%s", chara);
        return;
    }
    // For the two picture kinds slot.a is the key of a leaf book record, and the kind picks which
    // of its two image names is used.
    const auto* table = LoadedGameTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
    const LeafBookNewsRecord* record = table != nullptr ? table->FindLeafBookRecord(slot.a) : nullptr;
    if (record == nullptr) return;
    const char* name = slot.kind == CMenuIconSwapComponent::kPictureFirst ? record->image : record->secondImage;
    if (name == nullptr || name[0] == '\0') return;
    // An image named "abc" gives "#/menu/icom/db06_img/abc.q7tx". An empty path tells
    // FindSlotTexture that there is nothing to request yet.
    const int written = std::snprintf(path, sizeof path, "#/menu/icom/db06_img/%s.q7tx", name);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) path[0] = '\0';  // never a cut path
}

}  // namespace icon_swap_detail

varo::CComponentType* CMenuIconSwapComponent::StaticComponentType() {
    // The phase given here matches UpdatePhase08, where waiting icons are put on the layer.
    static varo::CComponentType s_type("CMenuIconSwapComponent", varo::kPhase08);
    return &s_type;
}

CMenuIconSwapComponent::CMenuIconSwapComponent() {
    // The layer's identity arrives through OnMessage, so the component has to take messages. A
    // textureSlot of 0 marks a slot as free, which is the state the loop below gives the table.
    m_receivesMessages = 1;
    for (ICON_SWAP_SLOT& slot : m_slots) slot = ICON_SWAP_SLOT{0, 0, 0, 0, 0, 0, nullptr, false, true, 0};
}

// Takes the layer's identity from the set-up message: menu id, layer hash and, when a third value
// is sent, the layer's offset. With two values the offset is 0. The message counts as handled even
// when its arguments are null or too few, and the stored identity is then left as it was.
bool CMenuIconSwapComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args != nullptr && count >= 2) {
        m_menuId = args[0];
        m_layerHash = args[1];
        m_layerOffset = count >= 3 ? args[2] : 0;
        // The menu's heap ids are copied here because FindSlotTexture needs m_allocatorId to
        // request a texture long after the message. If the menu is not found they keep their
        // earlier values.
        if (varo::CMenuObject* menu = varo::GetMenuObject(m_menuId)) {
            m_allocatorId = menu->m_layerHeapId;
            m_secondAllocatorId = menu->m_layerModelHeapId;
        }
    }
    return true;
}

// Looks the layer up by its identity on every call and keeps no pointer, so a layer or menu that
// can't be found gives null. Callers have to test for that.
varo::CMenuLayerObject* CMenuIconSwapComponent::Layer() const {
    varo::CMenuObject* menu = m_menuId != 0 ? varo::GetMenuObject(m_menuId) : nullptr;
    return menu != nullptr ? menu->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
}

// Gives back what the slot holds, by kind, and has to run while slot.kind and slot.a still
// describe the old icon. For that reason SetIcon calls it before writing the new request into the
// slot.
void CMenuIconSwapComponent::ReleaseSlot(ICON_SWAP_SLOT& slot) {
    if (slot.a != 0) {
        switch (slot.kind) {
        case kItemIcon:
            if (CMenuIconManager* manager = GetMenuIconManager()) manager->ReleaseItemIcon(slot.iconHandle);
            break;
        case kCharaFace:
        case kPictureFirst:
        case kPictureSecond:
            // This pairs with the AddRef in FindSlotTexture. The texture is null when the picture
            // was set but its load was not yet requested.
            if (slot.texture != nullptr) slot.texture->DecRef();
            break;
        case kGroupTexture:
            // Pairs with the AcquireResourceGroup in SetIcon. The use is taken as soon as the icon
            // is set, so it has to be given back even if the texture was never applied.
            varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), slot.a);
            break;
        default:
            break;
        }
    }
    slot.iconHandle = 0;
    slot.texture = nullptr;
}

void CMenuIconSwapComponent::ReleaseAll() {
    for (ICON_SWAP_SLOT& slot : m_slots) {
        if (slot.textureSlot != 0) ReleaseSlot(slot);
    }
}

void CMenuIconSwapComponent::Detach() {
    // The held icons, textures and groups go back before the base class detaches the component.
    ReleaseAll();
    varo::CComponent::Detach();
}

// Assigns an icon to one texture slot of the layer. Here it only takes hold of the resources and
// stores the request; UpdatePhase08 puts the texture on the layer once it is loaded. A request
// whose a is 0 clears the icon: the old one is released, and the update then skips the slot.
void CMenuIconSwapComponent::SetIcon(const ICON_SWAP_REQUEST& request) {
    ICON_SWAP_SLOT* slot = nullptr;
    for (ICON_SWAP_SLOT& s : m_slots) {
        // Slots are filled from the front and a used one keeps its textureSlot, so reaching a free
        // slot proves that no later slot has this hash. When the table is full and nothing
        // matches, the request is dropped.
        if (s.textureSlot == request.textureSlot || s.textureSlot == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return;
    // Repeating a request with the same nonzero a, b and c changes nothing, so callers may send it
    // again without dropping references or hiding a node that is already showing its icon.
    if (slot->a != 0 && slot->a == request.a && slot->b == request.b && slot->c == request.c) return;
    ReleaseSlot(*slot);
    // A hash of 0 is the mark of a free slot. Storing such a request would make the slot look free
    // while it held resources, and ReleaseAll would pass it over.
    if (request.textureSlot == 0) return;
    slot->node = request.node;
    slot->textureSlot = request.textureSlot;
    slot->a = request.a;
    slot->b = request.b;
    slot->c = request.c;
    slot->kind = request.kind;
    slot->showWhenApplied = request.showWhenApplied != 0;
    // Puts the slot back among those UpdatePhase08 tries to apply.
    slot->applied = false;
    if (slot->kind == kItemIcon) {
        const ItemHeader* item = GetItemRecordResolved(slot->a);
        CMenuIconManager* manager = GetMenuIconManager();
        // The resolved record's id replaces the requested one because FindSlotTexture uses slot.a
        // as the texture hash within the icon's pack. Without a record the id stays as requested
        // and the handle is 0, so no texture is ever found for it.
        if (item != nullptr) slot->a = item->itemId;
        slot->iconHandle = item != nullptr && manager != nullptr ? manager->AcquireItemIconById(item->itemId) : 0;
    } else if (slot->kind == kGroupTexture) {
        // The group is held from here on, while the three picture kinds wait for the first
        // FindSlotTexture call to request their texture.
        varo::AcquireResourceGroup(varo::GetResourceGroupRef(), slot->a);
    }
    // Hides the node so that its previous picture does not show while the new one loads.
    // UpdatePhase08 shows it again if showWhenApplied is set; a request with a equal to 0 leaves
    // it hidden.
    if (request.hideUntilApplied != 0) {
        if (varo::CMenuLayerObject* layer = Layer()) layer->SetNodeVisible(slot->node, false);
    }
}

// Finds the pack and the texture in it for a slot, and returns false while either is not ready.
// False is no final failure: the slot stays unapplied and the next update asks again. For the
// picture kinds the first call also starts the load.
bool CMenuIconSwapComponent::FindSlotTexture(ICON_SWAP_SLOT& slot, uint32_t* packHash, uint32_t* textureHash) {
    *packHash = 0;
    switch (slot.kind) {
    case kItemIcon: {
        CMenuIconManager* manager = GetMenuIconManager();
        // The handle is 0 when the item had no record, the manager was missing or the request
        // could not be made, and the icon then stays unapplied.
        if (slot.iconHandle == 0 || manager == nullptr) return false;
        *packHash = manager->GetItemIconPack(slot.iconHandle);
        *textureHash = slot.a;
        break;
    }
    case kCharaFace:
    case kPictureFirst:
    case kPictureSecond: {
        // The request is made once; later calls find slot.texture set and merely poll it. A failed
        // request leaves it null, so the next update tries again.
        if (slot.texture == nullptr) {
            char path[256];
            icon_swap_detail::BuildIconSwapPath(slot, path);
            if (path[0] == '\0') return false;
            slot.texture = varo::RequestTextureLoad(m_allocatorId, path, true);
            if (slot.texture == nullptr) return false;
            // The slot's own reference, kept until ReleaseSlot, holds the texture while the layer
            // shows it.
            slot.texture->AddRef();
        }
        // Both tests are needed: a load that is no longer pending may still have ended without a
        // loaded texture.
        if (slot.texture->IsLoadPending() || !slot.texture->IsLoaded()) return false;
        *packHash = slot.texture->GetNameHash();
        *textureHash = slot.b;
        break;
    }
    case kGroupTexture: {
        // Waits for the whole group, since the search below looks through loaded packs and could
        // miss one that is still on its way.
        if (varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), slot.a)) return false;
        const varo::CResTexture* pack = FindResourceGroupTexture(slot.a, slot.b, slot.c);
        *packHash = pack != nullptr ? pack->GetNameHash() : 0;
        *textureHash = slot.c;
        break;
    }
    default:
        return false;
    }
    // A pack hash of 0 means that the group holds no loaded pack for this texture, so the slot
    // goes on waiting.
    return *packHash != 0;
}

// Tries the slots that have an icon but have not shown it yet. A slot that is not ready, or that
// the layer refuses, keeps applied false and is tried again at the next update; an applied slot
// costs nothing more until SetIcon changes it.
void CMenuIconSwapComponent::UpdatePhase08() {
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr) return;
    bool anyApplied = false;
    for (ICON_SWAP_SLOT& slot : m_slots) {
        if (slot.textureSlot == 0 || slot.a == 0 || slot.applied) continue;
        uint32_t pack = 0;
        uint32_t texture = 0;
        if (!FindSlotTexture(slot, &pack, &texture)) continue;
        if (!layer->SetTexture(pack, texture, slot.textureSlot, 0, false)) continue;
        slot.applied = true;
        anyApplied = true;
        // The node is shown after its texture is set, so the old picture does not appear in
        // between.
        if (slot.showWhenApplied) layer->SetNodeVisible(slot.node, true);
    }
    // Done once after the loop, however many slots changed, and left out when none did.
    if (anyApplied) layer->ApplyTextures();
}

void CMenuIconSwapComponent::SetLayer(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset) {
    // Sends the set-up message to itself, so a component added after the layer's set-up stores its
    // identity and heap ids by the same path as one that received the real message.
    uint32_t args[3] = {menuId, layerHash, layerOffset};
    OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr);
}

CMenuIconSwapComponent* GetOrAddIconSwapComponent(varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr) return nullptr;
    if (CMenuIconSwapComponent* swap = FindMenuIconSwap(model)) return swap;
    auto* swap = dynamic_cast<CMenuIconSwapComponent*>(
        varo::CreateRegisteredObject(model, layer.m_heapId, "CMenuIconSwapComponent"_h));
    // A new component knows no layer, and without this call Layer() would return null and its
    // icons would never be applied.
    if (swap != nullptr) swap->SetLayer(layer.GetMenuId(), layer.m_nameHash, layer.m_instance);
    return swap;
}

bool SetEnemyTypeIcon(varo::CMenuLayerObject& layer, uint32_t flags, uint32_t nodeHash) {
    static constexpr struct {
        uint32_t flag;
        uint32_t icon;
    } kEnemyTypeIcons[] = {{0x8, "mon_ic06"_h},  {0x10, "mon_ic01"_h}, {0x20, "mon_ic04"_h},
                           {0x40, "mon_ic05"_h}, {0x80, "mon_ic02"_h}, {0x100, "mon_ic03"_h}};
    uint32_t icon = 0;
    // The first matching row wins, so the row order is a priority when several flags are set:
    // flags 0x60 hold 0x20 and 0x40, and give "mon_ic04". Flags outside the table are ignored.
    for (const auto& type : kEnemyTypeIcons) {
        if ((flags & type.flag) != 0) {
            icon = type.icon;
            break;
        }
    }
    CMenuIconSwapComponent* swap = GetOrAddIconSwapComponent(layer);
    if (swap != nullptr) {
        ICON_SWAP_REQUEST request;
        request.node = nodeHash;
        request.textureSlot = "btl_emy_type"_h;
        request.a = "common"_h;
        request.b = "common"_h;
        request.c = icon;
        request.kind = CMenuIconSwapComponent::kGroupTexture;
        request.showWhenApplied = 1;
        request.hideUntilApplied = 1;
        swap->SetIcon(request);
    }
    // Tells whether a known flag was set, not whether the layer could take the icon.
    return icon != 0;
}

uint32_t MakeFaceTextureHash(const char* modelName, uint32_t number, uint32_t size) {
    static constexpr char kSizeLetters[3] = {'s', 'm', 'l'};
    // The size indexes kSizeLetters, so anything above 2 must be turned away here.
    if (modelName == nullptr || modelName[0] == '\0' || size > 2) return 0;
    char name[96];
    // Model name "abc", number 10 and size 1 give "abc_m010"; the number is padded to three
    // digits.
    std::snprintf(name, sizeof name, "%s_%c%03u", modelName, kSizeLetters[size], number);
    return varo::CalcNameHash(name);
}

uint32_t GetCharaFaceTextureHash(uint32_t charaId, uint32_t number, uint32_t size) {
    return charaId != 0 ? MakeFaceTextureHash(GetCharaIconNameById(charaId), number, size) : 0;
}

namespace {

// The base record of the party member at `position`, counting the regular members in party
// order; null past the members, or when a member has no party entry.
const CHARA_BASE_INFO* FaceIconPartyMemberBase(const CGDDPartyStatus& party, uint32_t position) {
    uint32_t counted = 0;
    for (uint32_t slot = 0; slot < 6; ++slot) {
        const CharaHandle handle = party.m_Collection.handles[slot];
        // The first empty handle ends the walk, so members are expected to fill the slots from the
        // front.
        if (handle == CharaHandle{}) return nullptr;
        const PARTY_CHARA_INFO_P* entry = nullptr;
        for (const PARTY_CHARA_INFO_P& info : party.m_InfoPermanent.partyList.m_buffer) {
            if (info.charaHdl == handle) {
                entry = &info;
                break;
            }
        }
        if (entry == nullptr) return nullptr;
        // Other party types take up a slot but no position. With a regular member, another type
        // and a regular member in slots 0 to 2, position 1 is the member in slot 2.
        if (entry->partyType != kPartyCharaRegular) continue;
        if (counted++ == position) return GetCharaBaseOfStatus(handle);
    }
    return nullptr;
}

}  // namespace

bool SetMemberFaceIcon(varo::CMenuObject& menu, uint32_t layerHash, uint32_t instance, uint32_t partyPosition,
                       uint32_t size, uint32_t slotHash, uint32_t charaId, uint32_t nodeHash) {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    const CHARA_BASE_INFO* base =
        charaId != 0 ? GetCharaBase(charaId) : FaceIconPartyMemberBase(data->partyStatus, partyPosition);
    if (base == nullptr) return false;
    varo::CMenuLayerObject* layer = menu.FindLayerObject(layerHash, instance);
    CMenuIconSwapComponent* swap = layer != nullptr ? GetOrAddIconSwapComponent(*layer) : nullptr;
    if (swap == nullptr) return false;
    // Without a given slot, the name is read from the naming property on the model of the layer's
    // instance 0, whichever instance is being set. If that is missing too, the hash stays 0 and
    // SetIcon stores nothing, though this function still returns true.
    if (slotHash == 0) {
        const varo::CMenuLayerObject* first = menu.FindLayerObject(layerHash, 0);
        varo::CObject* model = first != nullptr ? first->GetModelObject() : nullptr;
        varo::CObjectLink* property = model != nullptr ? model->FindProperty("CMenuNamingSetting"_h, false) : nullptr;
        const auto* naming = dynamic_cast<const varo::CMenuNamingSetting*>(property);
        if (naming != nullptr) slotHash = naming->GetName("swapIcon"_h, 0);
    }
    ICON_SWAP_REQUEST request;
    request.node = nodeHash;
    request.textureSlot = slotHash;
    request.kind = CMenuIconSwapComponent::kCharaFace;
    request.a = base->charaId;
    request.b = GetCharaFaceTextureHash(base->charaId, 10, size);
    request.c = 0;
    request.showWhenApplied = 1;
    request.hideUntilApplied = 1;
    swap->SetIcon(request);
    return true;
}

uint32_t GetLevelDiffClass(int32_t levelA, int32_t levelB) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    // Positive when levelA is the higher one: levels 30 and 20 give 10. The thresholds themselves
    // belong to the gap they name, so a gap equal to "Higher" already counts as class 0.
    const int32_t d = levelA - levelB;
    if (d >= tuning.enemyStatusLvDifference_Higher) return 0;
    if (d >= tuning.enemyStatusLvDifference_High) return 1;
    if (d <= tuning.enemyStatusLvDifference_Low) return 4;
    if (d <= tuning.enemyStatusLvDifference_Lower) return 3;
    return 2;
}

uint32_t GetFunyaIconName(uint32_t kind) {
    static constexpr uint32_t kFunyaIcons[6] = {"fnya01"_h, "fnya02"_h, "fnya03"_h,
                                                "fnya04"_h, "fnya05"_h, "fnya06"_h};
    // Kinds count from 0, so kind 2 is "fnya03"; 6 and above give 0.
    return kind < 6 ? kFunyaIcons[kind] : 0;
}

uint32_t GetBrandIconName(uint32_t kind) {
    static constexpr uint32_t kBrandIcons[4] = {"brand01"_h, "brand02"_h, "brand03"_h, "brand04"_h};
    // Kinds count from 1 and the four icons repeat: kind 5 gives "brand01" and kind 8 gives
    // "brand04". Kind 0 and kinds above 8 give 0.
    return kind >= 1 && kind <= 8 ? kBrandIcons[(kind - 1) % 4] : 0;
}

// ---- Status-effect icons ----

namespace status_icon_detail {

constexpr int32_t kFirstShownStatus = 1;
constexpr int32_t kLastShownStatus = 74;
// Serves as both the group id and the icon type key when the status pack is looked up.
constexpr uint32_t kStatusGroupHash = varo::ConstCrc32("status");

// Reads the icon from the record's value3 and the priority from value2. On failure the outputs are
// left untouched.
bool FindGameStatusIconParam(uint32_t statusId, int32_t* id, uint32_t* iconHash, uint32_t* priority) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAddStatus* table =
        root != nullptr ? root->GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus) : nullptr;
    const AddStatusDisplayRecord* record = table != nullptr ? table->FindAddStatusDisplay(statusId) : nullptr;
    if (record == nullptr) return false;
    *id = static_cast<int32_t>(record->id);
    *iconHash = record->value3;
    *priority = record->value2;
    return true;
}

varo::CResTexture* FindStatusPackOf(uint32_t iconHash) {
    return FindResourceGroupTexture(kStatusGroupHash, kStatusGroupHash, iconHash);
}

bool FindGameStatusIconTexture(uint32_t iconHash, uint32_t* textureIndex) {
    const varo::CResTexture* pack = FindStatusPackOf(iconHash);
    if (pack == nullptr) return false;
    const uint32_t index = pack->FindTextureIndex(iconHash);
    // An index at or past the texture count means that the pack does not hold this icon.
    if (index >= pack->GetTextureCount()) return false;
    *textureIndex = index;
    return true;
}

varo::CMenuLayerObject* FindStatusIconLayer(uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr ? menu->FindLayerObject(layerHash, instance) : nullptr;
}

// A null member stands for the game's own lookup, which GameStatusIconLookups fills in on a copy.
StatusIconLookups g_statusIconLookups;

// Whether a shown status is in the set and has a display record: its id, icon and priority.
bool ReadShownStatusIcon(const varo::Bits128& statuses, int32_t status, const StatusIconLookups& lookups, int32_t* id,
                         uint32_t* iconHash, uint32_t* priority) {
    // One bit for each status across two 64-bit words: status 70 is bit 6 of word 1. When the bit
    // is clear the outputs are not written, so callers must not read them after a false result.
    if ((statuses.word[status / 64] & (uint64_t{1} << (status % 64))) == 0) return false;
    *id = -1;
    *iconHash = 0;
    *priority = kStatusIconEmptyPriority;
    return lookups.findParam != nullptr && lookups.findParam(static_cast<uint32_t>(status), id, iconHash, priority);
}

// The statuses a handle holds (none for 0, or without the battle).
varo::Bits128 ReadStatusIconSet(uint32_t statusHandle) {
    varo::Bits128 statuses{};
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    // Cleared again on failure, so that nothing a failed read may have written is taken for a
    // status.
    if (statusHandle == 0 || battle == nullptr || !battle->ReadStatusSet(statusHandle, statuses)) statuses = {};
    return statuses;
}

// The lookups a test set, with the game's own where it set none.
StatusIconLookups GameStatusIconLookups() {
    StatusIconLookups lookups = g_statusIconLookups;
    if (lookups.findParam == nullptr) lookups.findParam = &FindGameStatusIconParam;
    if (lookups.findIcon == nullptr) lookups.findIcon = &FindGameStatusIconTexture;
    return lookups;
}

}  // namespace status_icon_detail

// Returns the lookups that were in force, so the caller can put them back afterwards.
StatusIconLookups SetStatusIconLookups(const StatusIconLookups& lookups) {
    const StatusIconLookups previous = status_icon_detail::g_statusIconLookups;
    status_icon_detail::g_statusIconLookups = lookups;
    return previous;
}

uint32_t ChooseStatusIcons(STATUS_ICON_RECORD (&out)[kStatusIconRecordCount], const varo::Bits128& statuses,
                           const StatusIconLookups& lookups) {
    using namespace status_icon_detail;
    for (STATUS_ICON_RECORD& record : out) record = STATUS_ICON_RECORD{};
    uint32_t count = 0;
    // Statuses are taken in number order until the records are full, and the sort comes
    // afterwards. With more statuses than records, the lower-numbered ones are kept whatever their
    // priority.
    for (int32_t status = kFirstShownStatus; status <= kLastShownStatus && count < kStatusIconRecordCount; ++status) {
        int32_t id;
        uint32_t iconHash, priority;
        if (!ReadShownStatusIcon(statuses, status, lookups, &id, &iconHash, &priority)) continue;
        uint32_t textureIndex = 0;
        // A status without an icon in the pack leaves its record empty: were its priority kept,
        // the empty record would sort ahead of the shown ones and leave a gap in the row.
        if (lookups.findIcon == nullptr || !lookups.findIcon(iconHash, &textureIndex)) continue;
        out[count++] = STATUS_ICON_RECORD{id, priority, iconHash, textureIndex};
    }
    if (count > 0) {
        // Lower values come first, and equal priorities keep status order: statuses 5 and 9 with
        // the same priority stay 5, then 9. The sort covers the empty records too, so their
        // default priority must not be below that of a shown one.
        std::stable_sort(std::begin(out), std::end(out), [](const STATUS_ICON_RECORD& a, const STATUS_ICON_RECORD& b) {
            return a.priority < b.priority;
        });
    }
    return count;
}

uint32_t CollectStatusIcons(STATUS_ICON_RECORD (&out)[kStatusIconRecordCount], uint32_t statusHandle) {
    using namespace status_icon_detail;
    return ChooseStatusIcons(out, ReadStatusIconSet(statusHandle), GameStatusIconLookups());
}

void SetStatusIconNodes(uint32_t menuId, uint32_t layerHash, uint32_t instance, const char* nodePrefix,
                        const char* texturePrefix, uint32_t statusHandle) {
    using namespace status_icon_detail;
    STATUS_ICON_RECORD icons[kStatusIconRecordCount];
    CollectStatusIcons(icons, statusHandle);
    varo::CMenuLayerObject* layer = FindStatusIconLayer(menuId, layerHash, instance);
    if (layer == nullptr || nodePrefix == nullptr) return;
    char name[96];
    for (uint32_t i = 0; i < kStatusIconRecordCount; ++i) {
        std::snprintf(name, sizeof name, "%s%02u", nodePrefix, i);
        const bool filled = icons[i].paramId != -1;
        // The node's name is hashed before the buffer is reused for the texture slot's name below.
        layer->SetNodeVisible(varo::CalcNameHash(name), filled);
        if (!filled) continue;
        // The first three icons get a texture. With a prefix "ic", record 2 goes to the slot
        // "ic02".
        if (i < 3 && texturePrefix != nullptr) {
            std::snprintf(name, sizeof name, "%s%02u", texturePrefix, i);
            layer->SetTexture("ic_status00.q7tx"_h, icons[i].iconHash, varo::CalcNameHash(name), 0, false);
        }
        // A filled fourth record shows its node without setting a texture and ends the walk. With
        // three icons or fewer this is not reached, and the remaining nodes are hidden.
        if (i == 3) break;
    }
}

uint32_t ChooseUnitStatusIcons(uint32_t* icons, uint32_t capacity, const varo::Bits128& statuses,
                               const StatusIconLookups& lookups) {
    using namespace status_icon_detail;
    constexpr uint32_t kSkippedIcon = varo::ConstCrc32("st_icon030");
    struct UNIT_ICON {
        uint32_t priority;
        uint32_t icon;
    };
    UNIT_ICON chosen[varo::CRefModelMenuPrimitive::kQuadCapacity];
    // Keeps the count within the local array, whatever capacity the caller passes; icons must have
    // room for the lesser of the two.
    capacity = std::min(capacity, varo::CRefModelMenuPrimitive::kQuadCapacity);
    uint32_t count = 0;
    for (int32_t status = kFirstShownStatus; status <= kLastShownStatus && count < capacity; ++status) {
        int32_t id;
        uint32_t iconHash, priority;
        if (!ReadShownStatusIcon(statuses, status, lookups, &id, &iconHash, &priority)) continue;
        // This icon is left out before it is counted, so it takes no place in the row.
        if (iconHash == kSkippedIcon) continue;
        chosen[count++] = UNIT_ICON{priority, iconHash};
    }
    // Sorts just the filled part, since the rest of the array is uninitialised. Whether the pack
    // has an icon's texture is not tested here; SetUnitStatusIcons does that for each quad.
    std::stable_sort(chosen, chosen + count, [](const UNIT_ICON& a, const UNIT_ICON& b) { return a.priority < b.priority; });
    for (uint32_t i = 0; i < count; ++i) icons[i] = chosen[i].icon;
    return count;
}

uint32_t SetUnitStatusIcons(varo::CMenuLayerObject& layer, uint32_t statusHandle) {
    using namespace status_icon_detail;
    varo::CRefModelMenuPrimitive* primitive = layer.FindPrimitive(0);
    if (primitive == nullptr) return 0;
    uint32_t icons[varo::CRefModelMenuPrimitive::kQuadCapacity];
    const uint32_t quads = primitive->GetQuadCount();
    const uint32_t count = ChooseUnitStatusIcons(icons, quads, ReadStatusIconSet(statusHandle), GameStatusIconLookups());
    uint32_t shown = 0;
    // Goes through the primitive's quads to the end, not just to count, so quads left over from a
    // longer list are switched off.
    for (uint32_t k = 0; k < quads; ++k) {
        varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(k);
        if (quad == nullptr) continue;
        varo::CResTexture* pack = k < count ? FindStatusPackOf(icons[k]) : nullptr;
        const uint32_t index = pack != nullptr ? pack->FindTextureIndex(icons[k]) : 0;
        // The null test has to come first because the count is read from the pack.
        if (pack == nullptr || index >= pack->GetTextureCount()) {
            quad->enabled = 0;
            continue;
        }
        SetDigitQuadTexture(*quad, *pack, index);
        quad->enabled = 1;
        ++shown;
    }
    return shown;
}

uint32_t StatusIconPrimitiveName(uint32_t layerHash, const char* namePart, uint32_t instance) {
    char name[96];
    // Has to match the name CreateStatusIconPrimitive builds, or SetStatusIconQuads would not find
    // the primitive. Layer hash 12, part "_st" and instance 0 give "12_st0".
    std::snprintf(name, sizeof name, "%u%s%u", layerHash, namePart != nullptr ? namePart : "", instance);
    return varo::CalcNameHash(name);
}

varo::CRefModelMenuPrimitive* CreateStatusIconPrimitive(uint32_t menuId, uint32_t layerHash, uint32_t instance,
                                                         uint32_t texturePackHash, uint32_t quadCount,
                                                         const char* namePart, const char* quadNodePrefix,
                                                         uint32_t value, uint32_t* outQuadNumbers, uint32_t firstIndex) {
    using namespace status_icon_detail;
    (void)texturePackHash;  // the quads take their textures from the "status" group's pack
    (void)value;
    varo::CMenuLayerObject* layer = FindStatusIconLayer(menuId, layerHash, instance);
    if (layer == nullptr) return nullptr;
    char name[96];
    std::snprintf(name, sizeof name, "%u%s%u", layerHash, namePart != nullptr ? namePart : "", instance);
    const uint32_t nameHash = varo::CalcNameHash(name);
    // A second call returns the existing primitive and writes nothing to outQuadNumbers, so the
    // caller has to keep the numbers from the first one.
    if (varo::CRefModelMenuPrimitive* made = layer->FindPrimitive(nameHash)) return made;
    varo::CRefModelMenuPrimitive* primitive = layer->CreatePrimitive(0, 0, 0, name);
    if (primitive == nullptr) return nullptr;
    primitive->Clear();
    varo::CRefModelMenuPrimitive::QUAD quad;
    constexpr uint32_t kFirstIcon = varo::ConstCrc32("st_icon001");
    // Gives the quads a starting texture when the status pack is loaded. They are disabled in
    // either case until SetStatusIconQuads fills them.
    if (varo::CResTexture* pack = FindStatusPackOf(kFirstIcon)) {
        const uint32_t index = pack->FindTextureIndex(kFirstIcon);
        if (index < pack->GetTextureCount()) SetDigitQuadTexture(quad, *pack, index);
    }
    quad.enabled = 0;
    for (uint32_t i = 0; i < quadCount; ++i) {
        // The same quad is reused for each turn, so the node must be reset, or a quad without a
        // bone would follow the bone of the one before.
        quad.nodeIndex = 0;
        quad.followNode = 0;
        if (quadNodePrefix != nullptr) {
            // firstIndex shifts the numbering of the nodes: prefix "ic" and firstIndex 4 give
            // "ic04", "ic05" and so on.
            std::snprintf(name, sizeof name, "%s%02u", quadNodePrefix, firstIndex + i);
            const uint16_t bone = varo::FindMenuLayerBone(*layer, varo::CalcNameHash(name));
            if (bone != 0xFFFF) {
                quad.nodeIndex = bone;
                quad.followNode = 1;
            }
        }
        // Stays 0 when the primitive is full, and SetStatusIconQuads skips that number.
        uint32_t number = 0;
        if (primitive->GetQuadCount() < varo::CRefModelMenuPrimitive::kQuadCapacity) primitive->AddQuad(quad, &number);
        if (outQuadNumbers != nullptr) outQuadNumbers[i] = number;
    }
    return primitive;
}

// Fills the quads made by CreateStatusIconPrimitive, record i going to quadNumbers[i]. The array
// must hold count entries, or as many as there are records if that is fewer. Returns how many
// quads show an icon.
uint32_t SetStatusIconQuads(uint32_t menuId, uint32_t layerHash, uint32_t instance, uint32_t count,
                            const char* namePart, uint32_t statusHandle, const uint32_t* quadNumbers) {
    using namespace status_icon_detail;
    STATUS_ICON_RECORD icons[kStatusIconRecordCount];
    CollectStatusIcons(icons, statusHandle);
    varo::CMenuLayerObject* layer = FindStatusIconLayer(menuId, layerHash, instance);
    varo::CRefModelMenuPrimitive* primitive =
        layer != nullptr ? layer->FindPrimitive(StatusIconPrimitiveName(layerHash, namePart, instance)) : nullptr;
    if (primitive == nullptr || quadNumbers == nullptr) return 0;
    uint32_t shown = 0;
    for (uint32_t i = 0; i < kStatusIconRecordCount && i < count; ++i) {
        if (quadNumbers[i] == 0) continue;
        // Quad numbers start at 1, leaving 0 for "no quad", while EditQuad takes an index from 0.
        varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(quadNumbers[i] - 1);
        if (quad == nullptr) continue;
        // An empty record has paramId -1 and so finds no pack, which switches its quad off.
        varo::CResTexture* pack = icons[i].paramId != -1 ? FindStatusPackOf(icons[i].iconHash) : nullptr;
        if (pack == nullptr) {
            quad->enabled = 0;
            continue;
        }
        // The texture index was found when the record was chosen, so it is not looked up again
        // here.
        SetDigitQuadTexture(*quad, *pack, icons[i].textureIndex);
        quad->enabled = 1;
        ++shown;
    }
    return shown;
}

CMenuIconSwapComponent* FindMenuIconSwap(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CMenuIconSwapComponent*>(object->FindProperty("CMenuIconSwapComponent"_h, false));
}

}  // namespace vesk
