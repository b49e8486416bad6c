// CDropItemManager: everything that falls on the ground in the field and in field battles (items,
// treasure chests, money, souls, nice balls, the golden ball, pink souls). A drop is thrown out as
// a particle of the manager's particle pool (the golden ball flies a scripted path instead),
// shown as a model or a carried effect, picked up when a party member comes near, flown into the
// collector and granted once. Lying items, chests and money survive a battle's end in the stash
// and are thrown out again at the player in the field. At most 64 drops, one of them the golden
// ball; a spawn is refused before anything is evicted, and a treasure chest is never evicted.
// One manager for the run (game system 24). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "game/battle/bullets/particle_pool.h"
#include "game/model/model_controller.h"

namespace varo {
class CObject;
}

namespace vesk {

struct CmdEffDefineInfo;

enum DropKind : int32_t {
    DROP_KIND_NONE = 0,
    DROP_KIND_ITEM = 1,
    DROP_KIND_TREASURE = 2,
    DROP_KIND_MONEY = 3,  // the item id is the amount
    DROP_KIND_SOUL = 4,
    DROP_KIND_NICE_BALL = 5,
    DROP_KIND_GOLDEN_BALL = 6,
    DROP_KIND_PINK_SOUL = 7,
};

struct DROP_ITEM_OBJECT {
    uint32_t serial = 0;
    varo::TVector3 spawnPosition;  // the golden ball: its y is the base height of its flight
    varo::TVector3 position;
    float yaw = 0.0f;
    varo::TVector3 velocity;  // the golden ball: its unit flight direction
    uint32_t collector = 0;  // slot handle of the party member that picked it up
    uint32_t carriedEffect = 0;
    uint32_t sparkleEffect = 0;
    MDL_HANDLE model;
    int32_t particle = -1;
    int32_t kind = DROP_KIND_NONE;
    uint32_t itemId = 0;
    uint32_t attribute = 0;
    uint32_t treasureSlot = 0;
    int32_t value = 0;  // a treasure chest: its low byte is the chest type
    float age = 0.0f;
    float absorbSpeed = 0.0f;
    float heightOffset = 0.0f;
    float lifetime = -1.0f;
    float pickUpDelay = 0.0f;
    float restTime = 0.0f;
    uint8_t remove = 0;
    uint8_t absorbing = 0;
    uint8_t collected = 0;
    uint8_t pickUpEnabled = 0;

    static constexpr auto kListKey = &DROP_ITEM_OBJECT::serial;
};

struct DROP_ITEM_SPAWN_INFO {
    uint32_t owner = 0;  // slot handle of the object that drops it
    uint32_t effect = 0;  // an effect the caller made for the drop (0: the manager makes one)
    varo::TVector3 position;  // used without a live owner or with ignoreOwner
    float lifetime = -1.0f;
    varo::TVector3 direction;  // the preferred throw direction
    float horizontalWeight = 0.0f;  // weight of the preferred direction against a random one
    float verticalWeight = 0.0f;
    uint8_t ignoreOwner = 0;
    uint32_t treasureWords[2] = {};
    uint8_t useGivenSlot = 0;
    int32_t kind = DROP_KIND_NONE;
    uint32_t itemId = 0;
    uint32_t attribute = 0;
    uint32_t treasureSlot = 0;
    int32_t value = 0;
};

struct DROP_ITEM_STASH_ENTRY {
    int32_t kind = DROP_KIND_NONE;  // 0: free
    uint32_t itemId = 0;
    uint32_t attribute = 0;
    uint32_t treasureSlot = 0;
    int32_t value = 0;
};

// Fills the kind, item id and value words of a spawn request for an item id: a pick-up of the
// item table (category '2') by its sub-code, else a treasure chest for an item of kind 30 (a
// kind-40 item followed to the item it names), else an item. Without a record nothing changes.
void ClassifyDropItem(int32_t* kind, uint32_t* itemId, int32_t* value, uint32_t id, int32_t itemValue);
// The name hash of the drop's model (kinds 1-3), else 0; `mapKind` picks the variant of maps of
// kind 3, 6 and 7.
uint32_t GetDropItemModelHash(int32_t kind, uint32_t itemId, int32_t value, uint8_t mapKind);
// The model's name (the same choice as GetDropItemModelHash), or null.
const char* GetDropItemModelName(int32_t kind, uint32_t itemId, int32_t value, uint8_t mapKind);
// The name hash of the carried effect of kinds 4-7, else 0.
uint32_t GetDropItemEffectHash(int32_t kind, uint32_t itemId);
// The sparkle over a lying item, chest (by chest type) or money drop.
uint32_t GetDropItemSparkleHash(int32_t kind, int32_t value);

class CDropItemManager {
public:
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint32_t kNonGoldenCapacity = 63;
    static constexpr uint32_t kStashCount = 64;
    static constexpr uint8_t kAreaId = 7;
    static constexpr uint8_t kModelArea = 15;  // the drop models' objects (character objects)
    static constexpr uint32_t kKindCount = 8;

    struct DropIF : varo::CListDataRefIF<DROP_ITEM_OBJECT, unsigned int, 1> {
        static void Destroy(DROP_ITEM_OBJECT*) {}
    };
    using DropList = varo::CListData<DROP_ITEM_OBJECT, unsigned int, varo::CListDataMemory<1>, DropIF>;

    CDropItemManager() = default;
    ~CDropItemManager() { Shutdown(); }
    CDropItemManager(const CDropItemManager&) = delete;
    CDropItemManager& operator=(const CDropItemManager&) = delete;

    // The list (64 keyed nodes) and the particle pool, both on area 7, the counters 0 and the five
    // common get effects resolved. False when the list cannot be made.
    bool Init();
    // ClearAll(false), the stash emptied, the list and the pool released.
    void Shutdown();
    bool IsCreated() const { return m_drops.IsCreated(); }

    bool SpawnDropItem(const DROP_ITEM_SPAWN_INFO& request);
    // The step "CSceneRpg110::DropItem" runs these three in order.
    void CheckPickup();
    void SyncParticles(float dt);
    void Update(float dt);
    // From the field's camera update: the drop models' character light follows the map light of
    // the place they lie in.
    void UpdateLighting(float dt);
    // Every drop removed (its treasure slot freed unless kept), the releases flushed.
    void ClearAll(bool keepTreasureSlots);
    void SetModelsHidden(bool hidden);
    void SetParticlesInScene(bool inScene);

    // The stash: lying kinds 1-3 of a won battle carried back to the field.
    void StashDropItems();
    void FlushDropStash(uint32_t leaderHandle);
    bool AddToDropStash(const DROP_ITEM_STASH_ENTRY& entry);
    void ResetDropStash();
    bool IsStashChanged() const { return m_stashChanged != 0; }

    // The live count of a kind; 0 for kinds outside 0-7.
    int32_t GetDropCountOfKind(int32_t kind) const;
    void SetPaused(bool paused) { m_paused = paused ? 1 : 0; }
    void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsHidden() const { return m_hidden != 0; }

    DropList& GetDrops() { return m_drops; }
    DROP_ITEM_OBJECT* FindDrop(uint32_t serial);
    ParticlePool& GetParticlePool() { return m_particles; }
    // The get effect record of a kind (the pink soul's resolved on first use); null when none.
    const CmdEffDefineInfo* GetGetEffectData(int32_t kind, uint32_t itemId);

private:
    DROP_ITEM_OBJECT* FindEvictionVictim(int32_t kind);
    void RemoveDropItem(DROP_ITEM_OBJECT& drop, bool keepEffect, bool keepTreasureSlot);
    bool Collect(uint32_t serial);
    void PlayGetEffect(uint32_t collector, int32_t kind, uint32_t itemId);
    bool AddParticleFor(DROP_ITEM_OBJECT& drop);
    void ReleaseParticleOf(DROP_ITEM_OBJECT& drop);
    void Present(DROP_ITEM_OBJECT& drop);
    varo::CObject* ShownObject(const DROP_ITEM_OBJECT& drop) const;

    DropList m_drops;
    const CmdEffDefineInfo* m_getEffects[6] = {};
    uint32_t m_serialCounter = 0;
    ParticlePool m_particles;
    int32_t m_kindCounts[kKindCount] = {};
    uint8_t m_paused = 0;
    uint8_t m_hidden = 0;
    int32_t m_nonGoldenCount = 0;
    DROP_ITEM_STASH_ENTRY m_stash[kStashCount];
    uint8_t m_stashChanged = 0;
    friend struct DropItemManagerPeek;  // read accessors only tests use
};

// The run's manager (made by the game-system set-up); null before it or after its release.
CDropItemManager* GetDropItemManager();

// The golden ball's scripted flight for one frame; nothing for any other kind.
void UpdateGoldenBallFlight(float dt, DROP_ITEM_OBJECT& drop);
// The golden ball's start direction: the request's, or towards the leader without one, turned
// about the world's x axis by (r - 0.5) x 30 degrees.
varo::TVector3 GoldenBallStartDirection(const varo::TVector3& requested, const varo::TVector3& spawn,
                                        const varo::TVector3* leader, float r);

}  // namespace vesk
