// CMenuIconSwapComponent: icons that change at run time on the nodes of a menu layer's model, in
// up to 12 texture slots. A request names the node, the model's texture slot and what to show
// (an item icon, a character face, a database picture or a texture of a resource group); the
// component loads what the request needs and, once it is there, puts the texture into the slot
// and shows the node. Slots fill in order and keep their texture slot; what a slot held is given
// back when a new request replaces it and when the component goes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CRefModelMenuPrimitive;
class CMenuLayerObject;
class CMenuObject;
class CResTexture;
}  // namespace varo

namespace vesk {

struct ICON_SWAP_REQUEST {
    uint32_t node = 0;
    uint32_t textureSlot = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint8_t kind = 0;
    uint8_t showWhenApplied = 1;
    uint8_t hideUntilApplied = 0;
};

class CMenuIconSwapComponent
    : public varo::TAddPropertyCreator<CMenuIconSwapComponent, varo::TComponent<CMenuIconSwapComponent>> {
public:
    static constexpr uint32_t kSlotCount = 12;
    // 0 item icon (a: item id), 1 character face (a: character, b: texture), 2 and 3 database
    // picture by the record's first or second name (a: record, b: texture), 4 texture of a
    // resource group (a: group, b: entry, c: texture). Kinds above 4 are never shown.
    enum Kind : uint8_t { kItemIcon = 0, kCharaFace = 1, kPictureFirst = 2, kPictureSecond = 3, kGroupTexture = 4 };

    struct ICON_SWAP_SLOT {
        uint32_t node;
        uint32_t textureSlot;  // 0: free
        uint32_t a;
        uint32_t b;
        uint32_t c;
        uint32_t iconHandle;  // kind 0
        varo::CResTexture* texture;  // kinds 1 to 3, one reference
        bool applied;
        bool showWhenApplied;
        uint8_t kind;
    };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuIconSwapComponent"; }

    CMenuIconSwapComponent();
    ~CMenuIconSwapComponent() override { ReleaseAll(); }
    CMenuIconSwapComponent(const CMenuIconSwapComponent&) = delete;
    CMenuIconSwapComponent& operator=(const CMenuIconSwapComponent&) = delete;

    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer offset}: the layer it serves.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    // Puts every loaded, unapplied icon into its texture slot.
    void UpdatePhase08() override;

    // The slot of the request's texture slot (else the first free one) takes the request; the
    // same non-zero a with the same b and c changes nothing. Nothing when every slot holds
    // another texture slot.
    void SetIcon(const ICON_SWAP_REQUEST& request);
    // The layer it serves, as its set-up event gives it (for a component made by a caller).
    void SetLayer(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset);

    const ICON_SWAP_SLOT& GetSlot(uint32_t index) const { return m_slots[index < kSlotCount ? index : 0]; }

private:
    varo::CMenuLayerObject* Layer() const;
    void ReleaseSlot(ICON_SWAP_SLOT& slot);
    void ReleaseAll();
    // The pack and texture to show for a slot, once they are there (pack 0 until then).
    bool FindSlotTexture(ICON_SWAP_SLOT& slot, uint32_t* packHash, uint32_t* textureHash);

    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    uint8_t m_allocatorId = 27;
    uint8_t m_secondAllocatorId = 29;
    ICON_SWAP_SLOT m_slots[kSlotCount];
};

// The layer model's icon swap component, or null.
CMenuIconSwapComponent* FindMenuIconSwap(varo::CObject* object);
// The layer model's icon swap component, made by its class and set to the layer when missing;
// null without a model or when it cannot be made.
CMenuIconSwapComponent* GetOrAddIconSwapComponent(varo::CMenuLayerObject& layer);
// The enemy-type icon of the first flag set (0x8, 0x10, 0x20, 0x40, 0x80, 0x100) into the
// texture slot "btl_emy_type" of the node, from the "common" resource group; no flag clears the
// slot. Whether an icon was chosen.
bool SetEnemyTypeIcon(varo::CMenuLayerObject& layer, uint32_t flags, uint32_t nodeHash);
// The hash of a face texture name: the model name, the size letter ("s", "m", "l" for sizes 0
// to 2) and the number in three places ("ch001_m010"). 0 without a name or for another size.
uint32_t MakeFaceTextureHash(const char* modelName, uint32_t number, uint32_t size);
// The face texture hash of a character base record: MakeFaceTextureHash of its icon name (the
// borrowed record's when it names another). 0 for id 0 or a record the table lacks.
uint32_t GetCharaFaceTextureHash(uint32_t charaId, uint32_t number, uint32_t size);
// The face of a party member into copy `instance` of the menu's layer: with a character id, that
// character; with id 0, the member at `partyPosition` (from 0) of the party order, counting only
// the members whose party entry is a regular one (a member without an entry ends the walk). A
// slot hash of 0 takes the first name of the "swapIcon" naming group of the layer's first copy.
// False without game data, the layer, the character or its icon swap component.
bool SetMemberFaceIcon(varo::CMenuObject& menu, uint32_t layerHash, uint32_t instance, uint32_t partyPosition,
                       uint32_t size, uint32_t slotHash, uint32_t charaId, uint32_t nodeHash);
// The level-difference class of an enemy (a - b against the battle tuning): 0 far higher,
// 1 higher, 4 lower, 3 far lower (only when its threshold lies above the lower one), else 2.
uint32_t GetLevelDiffClass(int32_t levelA, int32_t levelB);
// The icon name hash of a funya kind ("fnya01" to "fnya06" for 0 to 5) and of a brand kind
// ("brand01" to "brand04" for 1 to 4, and again for 5 to 8); 0 for any other kind.
uint32_t GetFunyaIconName(uint32_t kind);
uint32_t GetBrandIconName(uint32_t kind);

// ---- Status-effect icons of a battle actor ----
// One shown status: its parameter id (-1 empty), priority (99 empty; lower shows first), icon
// name hash and texture index in the "status" pack.
struct STATUS_ICON_RECORD {
    int32_t paramId = -1;
    uint32_t priority = 99;
    uint32_t iconHash = 0;
    uint32_t textureIndex = 0;
};
inline constexpr uint32_t kStatusIconRecordCount = 10;
inline constexpr uint32_t kStatusIconEmptyPriority = 99;
// Where the icon choice looks: a status's display record (id, icon hash, priority; false when
// the status has none) and an icon's texture index in the "status" pack (false when absent).
struct StatusIconLookups {
    bool (*findParam)(uint32_t statusId, int32_t* id, uint32_t* iconHash, uint32_t* priority) = nullptr;
    bool (*findIcon)(uint32_t iconHash, uint32_t* textureIndex) = nullptr;
};
// The icon choice: statuses 1 to 74 of the set in ascending order, each with a display record
// and an icon in the pack, at most ten, then sorted by ascending priority (equal priorities keep
// the status order). The rest stay empty. The count filled.
uint32_t ChooseStatusIcons(STATUS_ICON_RECORD (&out)[kStatusIconRecordCount], const varo::Bits128& statuses,
                           const StatusIconLookups& lookups);
// The same for an actor's added-status handle, read through the battle's heads-up link, with the
// game data's display records and the "status" resource group; all empty for a stale handle or
// without a battle.
uint32_t CollectStatusIcons(STATUS_ICON_RECORD (&out)[kStatusIconRecordCount], uint32_t statusHandle);
// Where CollectStatusIcons looks (a null function: the game data's records, the "status" group);
// the previous lookups are returned. For tests whose data has no status icons.
StatusIconLookups SetStatusIconLookups(const StatusIconLookups& lookups);
// Nodes "%s%02u" (node prefix, 0-9) shown for filled records and hidden for empty ones; the
// first three icons go into the materials "%s%02u" (texture prefix) from "ic_status00.q7tx";
// a filled fourth record ends the walk after its node is shown.
void SetStatusIconNodes(uint32_t menuId, uint32_t layerHash, uint32_t instance, const char* nodePrefix,
                        const char* texturePrefix, uint32_t statusHandle);
// A unit's icon row, as the main menu's member panels show it: the statuses 1 to 74 of the set
// with a display record whose icon is not "st_icon030" (the row has no room for that one), in
// status order, at most `capacity` (and 64), then sorted by ascending priority (equal priorities
// keep the status order). Their icon hashes into `icons`; the count.
uint32_t ChooseUnitStatusIcons(uint32_t* icons, uint32_t capacity, const varo::Bits128& statuses,
                               const StatusIconLookups& lookups);
// The actor's row on the layer's first primitive: quad k shows icon k from the "status" pack, the
// other quads (and one whose icon the pack lacks) are hidden. The count shown; nothing without
// a primitive.
uint32_t SetUnitStatusIcons(varo::CMenuLayerObject& layer, uint32_t statusHandle);
// The hash of a layer copy's status primitive name, "%u%s%u" (layer hash, name part, instance).
uint32_t StatusIconPrimitiveName(uint32_t layerHash, const char* namePart, uint32_t instance);
// The layer copy's status primitive, made when missing: one quad per icon (at most 64) at the
// model bones "%s%02u" (quad node prefix, first index + i), each starting hidden on the "status"
// pack's "st_icon001"; out[i] gets the quad's number from 1 (0 when the primitive is full).
// Null without the menu, the layer or a model that can take the primitive.
varo::CRefModelMenuPrimitive* CreateStatusIconPrimitive(uint32_t menuId, uint32_t layerHash, uint32_t instance,
                                                         uint32_t texturePackHash, uint32_t quadCount,
                                                         const char* namePart, const char* quadNodePrefix,
                                                         uint32_t value, uint32_t* outQuadNumbers, uint32_t firstIndex);
// The actor's icons onto the primitive's quads: for i below 10 and `count`, quad number
// quadNumbers[i] (0 skips) shows record i's texture, or is hidden when record i is empty.
// The count of quads shown.
uint32_t SetStatusIconQuads(uint32_t menuId, uint32_t layerHash, uint32_t instance, uint32_t count,
                            const char* namePart, uint32_t statusHandle, const uint32_t* quadNumbers);

}  // namespace vesk
