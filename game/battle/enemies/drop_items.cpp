// Drop items: the manager's life, spawning, classification, models and effects by kind, removal,
// clearing and the battle stash.
#include "game/battle/enemies/drop_items.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/battle/enemies/drop_items_internal.h"
#include "game/world/objects/map_object.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/world/dropped_treasure.h"
#include "game/system/game_system_registry.h"

namespace vesk {

using varo::operator""_h;
using varo::TVector3;
using drop_items_detail::kThrowSpeed;
using drop_items_detail::kPickUpKind;
using drop_items_detail::kSubGreenSoul;
using drop_items_detail::kSubBlueSoul;
using drop_items_detail::kSubNiceBall;
using drop_items_detail::kSubGoldenBall;
using drop_items_detail::kSubPinkSoul;
using drop_items_detail::FindObject;
using drop_items_detail::ObjectHeight;
using drop_items_detail::ObjectRadius;
using drop_items_detail::PartyObject;
using drop_items_detail::LeaderSlot;
using drop_items_detail::CurrentMapKind;
using drop_items_detail::IsMapKind367;
using drop_items_detail::ItemSubCode;
using drop_items_detail::Random01;
using drop_items_detail::PlayEffectAt;
using drop_items_detail::EffectObject;

namespace drop_items_detail {

constexpr float kTwoPi = 6.2831855f;

// Set by MakeDropItems only after Init has succeeded and cleared by ReleaseDropItems, so
// GetDropItemManager gives null outside that span.
CDropItemManager* g_manager = nullptr;

// The particle pool's creation record and the values adjusted after it.
PARTICLE_POOL_CONFIG DropParticleConfig() {
    PARTICLE_POOL_CONFIG config;
    const float values[9] = {10.0f, 0.43f, 0.0143f, 0.0286f, 0.5f, 0.5f, 0.5f, 0.1f, 0.01f};
    for (uint32_t i = 0; i < 9; ++i) config.values[i] = values[i];
    config.particleFlag = 1;
    return config;
}

// Has to run after the pool's Create, as in Init: it changes the live pool, turning off the
// particle flag that the configuration sets. The acceleration along negative y is what makes
// thrown drops fall.
void AdjustDropParticles(ParticlePool& pool) {
    pool.SetValue(5, 0.8f);
    pool.SetValue(9, 1.0f);
    pool.SetValue(6, 0.65f);
    pool.SetValue(7, 1.0f);
    pool.SetParticleFlag(false);
    pool.SetExternalAcceleration(TVector3(0.0f, -10.0f, 0.0f));
    const uint32_t words[4] = {(1u << 16) | (1u << 24), 0, 0, 0};
    pool.SetFilterWords(words);
}

// A weight of 0 gives the first value and 1 the second. SpawnDropItem uses this to blend a random
// throw with the requested direction; weights outside 0 to 1 are not clamped.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Relies on the kinds from DROP_KIND_ITEM to DROP_KIND_MONEY having neighbouring values. A kind
// inserted between them would also lie without expiring, be for the leader alone and enter the
// stash.
bool IsLyingKind(int32_t kind) {
    return kind >= DROP_KIND_ITEM && kind <= DROP_KIND_MONEY;
}

}  // namespace drop_items_detail

using drop_items_detail::kTwoPi;
using drop_items_detail::DropParticleConfig;
using drop_items_detail::AdjustDropParticles;
using drop_items_detail::Lerp;
using drop_items_detail::IsLyingKind;
using drop_items_detail::g_manager;

// ---- classification, models and effects ----

void ClassifyDropItem(int32_t* kind, uint32_t* itemId, int32_t* value, uint32_t id, int32_t itemValue) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSItemConfig* items = root != nullptr ? root->GetTable<GDSItemConfig>(GameDataSlot::ItemConfig) : nullptr;
    const ItemHeader* header = items != nullptr ? items->FindItem(id) : nullptr;
    // An unknown id leaves all three outputs untouched, so the caller has to set them beforehand.
    // A found header also proves that the item table is there, which the lookups below depend on.
    if (header == nullptr || kind == nullptr || itemId == nullptr || value == nullptr) return;
    if (header->kind == kPickUpKind) {
        switch (header->category) {
            case kSubNiceBall: *kind = DROP_KIND_NICE_BALL; break;
            case kSubGoldenBall: *kind = DROP_KIND_GOLDEN_BALL; break;
            case kSubPinkSoul: *kind = DROP_KIND_PINK_SOUL; break;
            // Green and blue souls both end up here as DROP_KIND_SOUL. They are told apart later
            // from the item id through ItemSubCode.
            default: *kind = DROP_KIND_SOUL; break;
        }
    } else {
        uint32_t followed = id;
        // A kind-40 item is judged by its base item: if that is equipment, the drop becomes a
        // chest. The drop itself still carries the original id.
        if (const ItemUniqueRecord* unique = items->FindKind40Item(id)) followed = unique->baseItemId;
        const ItemIndexRecord* index = items->FindItemIndex(followed);
        const bool equipment = index != nullptr && index->kind == kItemEquipment && items->FindItem(followed) != nullptr;
        *kind = equipment ? DROP_KIND_TREASURE : DROP_KIND_ITEM;
    }
    *itemId = id;
    *value = itemValue;
}

const char* GetDropItemModelName(int32_t kind, uint32_t itemId, int32_t value, uint8_t mapKind) {
    const bool variant = IsMapKind367(mapKind);
    switch (kind) {
        case DROP_KIND_ITEM:
            return variant ? "mdl_i00230010" : "mdl_i00230000";
        case DROP_KIND_TREASURE: {
            // Rows are chosen by chest type, columns by map variant. Rows 4 and 5 are not in
            // numeric order (0050 comes before 0040), and kChestSparkles has the same arrangement,
            // so the two tables must be changed together.
            static const char* const kChests[6][2] = {
                {"mdl_i00240000", "mdl_i00250000"}, {"mdl_i00240010", "mdl_i00250010"},
                {"mdl_i00240020", "mdl_i00250020"}, {"mdl_i00240030", "mdl_i00250030"},
                {"mdl_i00240050", "mdl_i00250050"}, {"mdl_i00240040", "mdl_i00250040"},
            };
            // Only the low byte is the chest type. A value of 0x1203 gives 3, hence mdl_i00240030
            // or, on a variant map, mdl_i00250030; a low byte of 6 or more gives no model.
            const uint32_t chest = static_cast<uint32_t>(value) & 0xFFu;
            return chest < 6 ? kChests[chest][variant ? 1 : 0] : nullptr;
        }
        case DROP_KIND_MONEY:
            // For money, itemId is the amount: 1000 still uses the first pair of models, 1001 the
            // second.
            if (itemId <= 1000) return variant ? "mdl_i00210010" : "mdl_i00210000";
            return variant ? "mdl_i00220010" : "mdl_i00220000";
        default:
            return nullptr;
    }
}

// Gives 0 where GetDropItemModelName has no name, so that "no model" can be told without a string.
uint32_t GetDropItemModelHash(int32_t kind, uint32_t itemId, int32_t value, uint8_t mapKind) {
    const char* name = GetDropItemModelName(kind, itemId, value, mapKind);
    return name != nullptr ? varo::CalcNameHash(name) : 0;
}

// Covers the kinds that are shown by an effect. A result of 0 sends SpawnDropItem on to look for a
// model; a soul that is neither green nor blue has neither of the two.
uint32_t GetDropItemEffectHash(int32_t kind, uint32_t itemId) {
    switch (kind) {
        case DROP_KIND_SOUL: {
            const uint8_t sub = ItemSubCode(itemId);
            if (sub == kSubGreenSoul) return "eb01110"_h;
            if (sub == kSubBlueSoul) return "eb01120"_h;
            return 0;
        }
        case DROP_KIND_NICE_BALL: return "eb01100"_h;
        case DROP_KIND_GOLDEN_BALL: return "eb01130"_h;
        case DROP_KIND_PINK_SOUL: return "eb01150"_h;
        default: return 0;
    }
}

uint32_t GetDropItemSparkleHash(int32_t kind, int32_t value) {
    if (kind != DROP_KIND_TREASURE) return "eb01210"_h;
    static constexpr uint32_t kChestSparkles[6] = {"eb01300"_h, "eb01310"_h, "eb01320"_h,
                                                   "eb01330"_h, "eb01350"_h, "eb01340"_h};
    const uint32_t chest = static_cast<uint32_t>(value) & 0xFFu;
    // A chest type outside the table falls back to the sparkle of the other lying drops, whereas
    // the model lookup gives nothing for it.
    return chest < 6 ? kChestSparkles[chest] : "eb01210"_h;
}

// ---- life ----

bool CDropItemManager::Init() {
    // A list that exists already is kept. When creating it fails, Init stops here, and
    // MakeDropItems then destroys the manager.
    if (!m_drops.IsCreated() && !m_drops.Create(kAreaId, kCapacity, true)) return false;
    m_particles.Create(kAreaId, kCapacity, DropParticleConfig());
    AdjustDropParticles(m_particles);
    m_serialCounter = 0;
    m_paused = 0;
    m_hidden = 0;
    m_nonGoldenCount = 0;
    for (int32_t& count : m_kindCounts) count = 0;
    // The order is fixed by GetGetEffectData, which reads these results by index: 0 for items,
    // chests and money, 1 and 2 for green and blue souls, 3 and 4 for the nice and golden balls.
    static constexpr uint32_t kCommon[5] = {"item_get_treasure"_h, "item_get_soul_green"_h, "item_get_soul_blue"_h,
                                            "item_get_nice_ball"_h, "item_get_goden_ball"_h};
    // Clearing all entries first matters for index 5, which the list does not fill: null there is
    // the sign to look the pink soul's effect up on first use.
    for (const CmdEffDefineInfo*& effect : m_getEffects) effect = nullptr;
    ResolveCmdEffDefineList(m_getEffects, kCommon, 5);
    return true;
}

void CDropItemManager::Shutdown() {
    if (!m_drops.IsCreated()) return;
    // The drops go first, because removing them releases models, treasure slots and particles
    // through the list and pool that are torn down afterwards.
    ClearAll(false);
    ResetDropStash();
    m_drops.Release();
    m_particles.Destroy();
}

// Null covers both a list not yet created and a serial whose drop has gone, so a serial may be
// kept longer than its drop.
DROP_ITEM_OBJECT* CDropItemManager::FindDrop(uint32_t serial) {
    return m_drops.IsCreated() ? m_drops.FindByKey(serial) : nullptr;
}

int32_t CDropItemManager::GetDropCountOfKind(int32_t kind) const {
    return kind >= 0 && kind < static_cast<int32_t>(kKindCount) ? m_kindCounts[kind] : 0;
}

const CmdEffDefineInfo* CDropItemManager::GetGetEffectData(int32_t kind, uint32_t itemId) {
    switch (kind) {
        case DROP_KIND_NONE:
        case DROP_KIND_ITEM:
        case DROP_KIND_TREASURE:
        case DROP_KIND_MONEY:
            return m_getEffects[0];
        case DROP_KIND_SOUL: {
            const uint8_t sub = ItemSubCode(itemId);
            if (sub == kSubGreenSoul) return m_getEffects[1];
            return sub == kSubBlueSoul ? m_getEffects[2] : nullptr;
        }
        case DROP_KIND_NICE_BALL: return m_getEffects[3];
        case DROP_KIND_GOLDEN_BALL: return m_getEffects[4];
        case DROP_KIND_PINK_SOUL:
            // Looked up on the first pink soul and then kept. While the lookup gives null, it is
            // tried again on each call.
            if (m_getEffects[5] == nullptr) m_getEffects[5] = FindCmdEffectData("item_get_soul_pink"_h);
            return m_getEffects[5];
        default:
            return nullptr;
    }
}

void CDropItemManager::PlayGetEffect(uint32_t collector, int32_t kind, uint32_t itemId) {
    CMD_EFFECT_START start;
    // The defaults go in first so that they cannot overwrite the effect, owner and mode set after
    // them.
    InitCmdBulletParam(&start);
    start.effect = GetGetEffectData(kind, itemId);
    start.owner = collector;
    start.mode = 6;
    StartNextCmdEffect(start);
}

// ---- spawning ----

DROP_ITEM_OBJECT* CDropItemManager::FindEvictionVictim(int32_t kind) {
    // Null has two meanings: there is still room, or nothing may be evicted. SpawnDropItem tells
    // them apart by testing the count again. Golden balls stay outside this limit.
    if (kind == DROP_KIND_GOLDEN_BALL || m_nonGoldenCount < static_cast<int32_t>(kNonGoldenCapacity)) return nullptr;
    DROP_ITEM_OBJECT* victim = nullptr;
    for (DROP_ITEM_OBJECT& drop : m_drops) {
        // A lying treasure chest holds its play-data slot: it never gives way.
        if (drop.kind == DROP_KIND_GOLDEN_BALL || drop.kind == DROP_KIND_TREASURE) continue;
        // Serials rise with each spawn, so the smallest one belongs to the oldest drop.
        if (victim == nullptr || drop.serial < victim->serial) victim = &drop;
    }
    return victim;
}

bool CDropItemManager::AddParticleFor(DROP_ITEM_OBJECT& drop) {
    // Position first, then velocity: the pool takes both as one run of six floats.
    const float particle[6] = {drop.position.x, drop.position.y, drop.position.z,
                               drop.velocity.x, drop.velocity.y, drop.velocity.z};
    uint32_t index = 0;
    uint32_t count = 0;
    if (!m_particles.AddParticle(particle, &index, &count)) {
        // A failed add may still have handed out an index, which a nonzero count shows; it is
        // queued for release so that it is not lost. The drop then carries -1, the mark for no
        // particle.
        if (count != 0) m_particles.QueueRelease(index);
        drop.particle = -1;
        return false;
    }
    drop.particle = static_cast<int32_t>(index);
    return true;
}

// Setting -1 afterwards makes repeated calls harmless, which Update needs, as it calls this on
// each frame of the absorb flight. The release itself waits for FlushReleases.
void CDropItemManager::ReleaseParticleOf(DROP_ITEM_OBJECT& drop) {
    if (drop.particle >= 0) m_particles.QueueRelease(static_cast<uint32_t>(drop.particle));
    drop.particle = -1;
}

bool CDropItemManager::SpawnDropItem(const DROP_ITEM_SPAWN_INFO& request) {
    // A spawn first checks the limits, then makes room, fills a new record, works out the throw
    // and finally attaches an effect or model. The counts are raised last and are undone in
    // RemoveDropItem.
    if (!m_drops.IsCreated()) return false;
    const int32_t kind = request.kind;
    // Every refusal comes before anything changes, so a refused spawn evicts nothing.
    if (kind == DROP_KIND_GOLDEN_BALL && m_kindCounts[DROP_KIND_GOLDEN_BALL] > 0) return false;
    const uint32_t ctrl = GetFunyaCtrlFlagWord();
    if (kind == DROP_KIND_NICE_BALL && (ctrl & 0x40u) != 0) return false;
    if (kind == DROP_KIND_SOUL && ItemSubCode(request.itemId) == kSubBlueSoul && (ctrl & 0x4u) != 0) return false;
    DROP_ITEM_OBJECT* victim = FindEvictionVictim(kind);
    // The limit is reached and only chests fill it, so nothing can give way and the spawn is
    // refused.
    if (victim == nullptr && kind != DROP_KIND_GOLDEN_BALL &&
        m_nonGoldenCount >= static_cast<int32_t>(kNonGoldenCapacity)) {
        return false;
    }
    // A golden ball has no victim to replace, so it needs a free node of its own.
    if (victim == nullptr && m_drops.IsFull()) return false;
    if (victim != nullptr) {
        // An item or money giving way is kept in the stash, to be dropped again at the player's
        // feet, instead of being lost.
        if (IsLyingKind(victim->kind)) {
            AddToDropStash(DROP_ITEM_STASH_ENTRY{victim->kind, victim->itemId, victim->attribute, victim->treasureSlot,
                                                 victim->value});
        }
        // The victim has to go before the insert, since its node may be the last one to be had,
        // and after the stash entry is copied, since removal clears its record.
        RemoveDropItem(*victim, false, false);
    }

    // The list node first, then the treasure slot.
    if (m_serialCounter == 0) m_serialCounter = 1;
    const uint32_t serial = m_serialCounter;
    varo::ListNode* node = m_drops.InsertKey(serial);
    if (node == nullptr) return false;
    ++m_serialCounter;
    DROP_ITEM_OBJECT& drop = *m_drops.GetElement(node);
    // The reset also wipes the serial, so it is written back at once; FindEvictionVictim compares
    // it and Update passes it to Collect.
    drop = DROP_ITEM_OBJECT{};
    drop.serial = serial;
    drop.spawnPosition = request.position;
    drop.lifetime = request.lifetime;
    drop.kind = kind;
    drop.itemId = request.itemId;
    drop.attribute = request.attribute;
    drop.treasureSlot = request.treasureSlot;
    drop.value = request.value;
    drop.heightOffset = 0.3f;
    if (kind == DROP_KIND_TREASURE) {
        // A chest coming from the stash brings its old slot and keeps it if it still exists. In
        // all other cases a new slot is allocated from the request.
        ObjectStatusRecord* slot = request.useGivenSlot != 0 ? GetDroppedTreasureSlot(request.treasureSlot) : nullptr;
        uint32_t handle = slot != nullptr ? request.treasureSlot : 0;
        if (slot == nullptr) {
            DROPPED_TREASURE_REQUEST alloc;
            alloc.itemId = request.itemId;
            alloc.attribute = static_cast<uint8_t>(request.attribute & 0xFFu);
            alloc.words[0] = request.treasureWords[0];
            alloc.words[1] = request.treasureWords[1];
            alloc.flag = 1;
            const GameDataTableSet* data = GetGameDataContainer();
            alloc.difficulty = data != nullptr ? data->playData.m_Permanent.m_GameDifficulty : 0;
            handle = AllocDroppedTreasureSlot(alloc);
            slot = GetDroppedTreasureSlot(handle);
        }
        // If no slot could be had the chest still spawns with handle 0, which RemoveDropItem takes
        // as nothing to free.
        drop.treasureSlot = slot != nullptr ? handle : 0;
        if (slot != nullptr) {
            // The slot decides the chest type, which replaces the low byte only: 0x1234 with type
            // 3 becomes 0x1203. This must come before the model is chosen below, as that reads the
            // same byte.
            drop.value = static_cast<int32_t>((static_cast<uint32_t>(drop.value) & ~0xFFu) |
                                              GetDroppedTreasureChestType(*slot));
        }
    }
    // Lying kinds ignore the requested lifetime, since Update expires only drops whose lifetime is
    // 0 or more, and they are shown without the 0.3 lift of the floating kinds.
    if (IsLyingKind(kind)) {
        drop.lifetime = -1.0f;
        drop.heightOffset = 0.0f;
    }

    const TVector3& dir = request.direction;
    const float r1 = Random01();
    const float r2 = Random01();
    // A weight of 0 throws in a random horizontal direction, 1 along the requested one. The height
    // is left at 0 here and set separately below.
    const float w = request.horizontalWeight;
    const TVector3 throwDir =
        varo::NormalizeVec3(TVector3(Lerp(2.0f * r1 - 1.0f, dir.x, w), 0.0f, Lerp(2.0f * r2 - 1.0f, dir.z, w)));
    const MapObject* owner = request.ignoreOwner == 0 ? FindObject(request.owner) : nullptr;
    // With an owner, the drop starts at half the owner's height while spawnPosition moves out by
    // one and a half radii along the throw: a radius of 0.4 gives 0.6. The spawn effect plays at
    // that outer point. Without an owner both are the requested position.
    if (owner != nullptr) {
        drop.spawnPosition = owner->position;
        drop.position = varo::AddVec3(owner->position, TVector3(0.0f, ObjectHeight(*owner, 1.0f) * 0.5f, 0.0f));
        drop.yaw = Random01() * kTwoPi;
        drop.spawnPosition = varo::AddVec3(drop.spawnPosition, varo::ScaleVec3(throwDir, ObjectRadius(*owner, 1.0f) * 1.5f));
    } else {
        drop.spawnPosition = request.position;
        drop.position = request.position;
    }
    const float r3 = Random01();
    drop.velocity = varo::ScaleVec3(throwDir, kThrowSpeed);
    // The upward speed does not depend on the horizontal throw. With vertical weight 0 and a draw
    // of 0.5 it is 1.2 * 3.0 = 3.6; with weight 1 it is 1.2 times the requested y.
    drop.velocity.y = 1.2f * Lerp((r3 + 1.0f) * 2.0f, dir.y, request.verticalWeight);
    if (kind != DROP_KIND_GOLDEN_BALL) {
        AddParticleFor(drop);
    } else {
        const MapObject* leader = FindObject(PartyObject(LeaderSlot()));
        // This replaces the throw velocity computed above, as a golden ball has no particle and
        // flies by its own rule. The leader's position is passed as null when the leader has no
        // object.
        drop.velocity = GoldenBallStartDirection(request.direction, drop.spawnPosition,
                                                 leader != nullptr ? &leader->position : nullptr, Random01());
    }

    // A given effect wins over the kind's own effect, and that over a model. The drop takes charge
    // of the given handle: RemoveDropItem deletes its object unless told to keep it.
    if (request.effect != 0) {
        drop.carriedEffect = request.effect;
    } else if (const uint32_t effect = GetDropItemEffectHash(kind, drop.itemId)) {
        drop.carriedEffect = PlayEffectAt(effect, drop.spawnPosition);
    } else if (const char* model = GetDropItemModelName(kind, drop.itemId, drop.value, CurrentMapKind())) {
        if (CModelController* models = GetModelController()) {
            char name[32];
            // The serial makes the name unique among live drops: serial 26 gives
            // dropitem_0000001a, well within the 32 characters.
            std::snprintf(name, sizeof name, "dropitem_%08x", serial);
            // The description word 0x0F00: an object file (load kind 0) in the character
            // objects' area, whose memory goes back when the model is released (area 0 would
            // name memory owned elsewhere, never given back).
            MDL_CREATE_INFO info;
            info.name = name;
            info.path = model;
            info.loadKind = 0;
            info.memoryArea = kModelArea;
            drop.model = *models->AddModel(info);
            if (kind == DROP_KIND_TREASURE && drop.model.serial != 0) {
                models->PlayAnime(drop.model, "loop"_h, 0, 0.0f, 0, 0);
            }
        }
    }
    // A kind outside the table is counted under 0. RemoveDropItem folds it the same way, so the
    // two counts stay in balance.
    ++m_kindCounts[kind >= 0 && kind < static_cast<int32_t>(kKindCount) ? kind : 0];
    if (kind != DROP_KIND_GOLDEN_BALL) ++m_nonGoldenCount;
    return true;
}

// ---- removal ----

void CDropItemManager::RemoveDropItem(DROP_ITEM_OBJECT& drop, bool keepEffect, bool keepTreasureSlot) {
    // With keepEffect the handle is only forgotten and the effect is left to itself. The same goes
    // for the treasure slot, which callers keep when something else still refers to it.
    if (!keepEffect) {
        if (varo::CObject* effect = EffectObject(drop.carriedEffect)) effect->RequestDelete();
    }
    drop.carriedEffect = 0;
    if (drop.model.serial != 0) {
        if (CModelController* models = GetModelController()) models->ReleaseModel(drop.model);
    }
    drop.model = MDL_HANDLE{};
    ReleaseParticleOf(drop);
    if (!keepTreasureSlot && drop.treasureSlot != 0) FreeDroppedTreasureSlot(drop.treasureSlot);
    const int32_t kind = drop.kind >= 0 && drop.kind < static_cast<int32_t>(kKindCount) ? drop.kind : 0;
    // For a golden ball this lets the next one spawn, as SpawnDropItem refuses a second while the
    // count is above 0.
    if (m_kindCounts[kind] > 0) --m_kindCounts[kind];
    if (drop.kind != DROP_KIND_GOLDEN_BALL && m_nonGoldenCount > 0) --m_nonGoldenCount;
    // The node goes back to the free chain with its record cleared to the defaults.
    m_drops.RemoveElement(&drop);
}

void CDropItemManager::ClearAll(bool keepTreasureSlots) {
    if (!m_drops.IsCreated()) return;
    varo::ListNode* node = m_drops.GetHeadNode();
    while (node != nullptr) {
        varo::ListNode* next = m_drops.GetNextNode(node);
        RemoveDropItem(*m_drops.GetElement(node), false, keepTreasureSlots);
        node = next;
    }
    // SyncParticles returns early on an empty list, so releases queued here would otherwise wait
    // until another drop exists.
    m_particles.FlushReleases();
    m_nonGoldenCount = 0;
}

// Touches models only, not effects, and leaves m_hidden alone. Present sets the same flag from
// m_hidden, so this state lasts only until Present next reaches the drop.
void CDropItemManager::SetModelsHidden(bool hidden) {
    for (const DROP_ITEM_OBJECT& drop : m_drops) {
        varo::CObject* object = drop.model.serial != 0 ? GetModelObject(drop.model) : nullptr;
        if (object != nullptr) object->SetFlag(varo::kObjectDisplay, !hidden);
    }
}

void CDropItemManager::SetParticlesInScene(bool inScene) {
    if (inScene) {
        m_particles.AddToScene();
    } else {
        m_particles.RemoveFromScene();
    }
}

// ---- the stash ----

void CDropItemManager::StashDropItems() {
    for (DROP_ITEM_OBJECT& drop : m_drops) {
        // The collected mark set below keeps a drop from being stashed twice, and also makes
        // Collect refuse it, so it cannot be granted as well.
        if (drop.collected != 0 || !IsLyingKind(drop.kind)) continue;
        DROP_ITEM_STASH_ENTRY* free = nullptr;
        for (DROP_ITEM_STASH_ENTRY& entry : m_stash) {
            if (entry.kind == DROP_KIND_NONE) {
                free = &entry;
                break;
            }
        }
        // With the stash full the drop stays as it is, uncollected, and can still be picked up.
        if (free == nullptr) continue;
        *free = DROP_ITEM_STASH_ENTRY{drop.kind, drop.itemId, drop.attribute, drop.treasureSlot, drop.value};
        m_stashChanged = 1;
        // The drop stays in the list. The entry now holds the same treasure slot, so the list has
        // to be cleared with keepTreasureSlots set; otherwise the slot is freed, and a later flush
        // can only allocate a new one without the original treasureWords.
        drop.collected = 1;
    }
}

void CDropItemManager::FlushDropStash(uint32_t leaderHandle) {
    bool kept = false;
    for (DROP_ITEM_STASH_ENTRY& entry : m_stash) {
        if (entry.kind == DROP_KIND_NONE) continue;
        DROP_ITEM_SPAWN_INFO request;
        request.owner = leaderHandle;
        request.kind = entry.kind;
        request.itemId = entry.itemId;
        request.attribute = entry.attribute;
        request.treasureSlot = entry.treasureSlot;
        request.value = entry.value;
        // Asks SpawnDropItem to go on using the chest's existing slot instead of allocating a
        // second one for the same chest.
        request.useGivenSlot = 1;
        // An entry whose spawn is refused stays for a later flush: the item is never lost.
        if (SpawnDropItem(request)) {
            // Cleared only after the spawn: that call may itself stash an evicted drop, and an
            // entry emptied too early could be taken by it and then wiped here.
            entry = DROP_ITEM_STASH_ENTRY{};
        } else {
            kept = true;
        }
    }
    m_stashChanged = kept ? 1 : 0;
}

// Takes the first free entry. False means that the kind is not a lying one or that no entry is
// free; nothing is changed then.
bool CDropItemManager::AddToDropStash(const DROP_ITEM_STASH_ENTRY& entry) {
    if (!IsLyingKind(entry.kind)) return false;
    for (DROP_ITEM_STASH_ENTRY& free : m_stash) {
        if (free.kind != DROP_KIND_NONE) continue;
        free = entry;
        m_stashChanged = 1;
        return true;
    }
    return false;
}

void CDropItemManager::ResetDropStash() {
    for (DROP_ITEM_STASH_ENTRY& entry : m_stash) entry = DROP_ITEM_STASH_ENTRY{};
    m_stashChanged = 0;
}

// ---- the run's manager: game system 24 ----

CDropItemManager* GetDropItemManager() {
    return g_manager;
}

namespace drop_items_detail {

bool MakeDropItems() {
    // A second call keeps the existing manager and reports success.
    if (g_manager != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CDropItemManager), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    // The manager is built in place in a block from the allocator, so undoing it takes two steps,
    // an explicit destructor call and then freeing to the same area. A plain delete would not
    // match.
    auto* manager = ::new (block) CDropItemManager();
    if (!manager->Init()) {
        manager->~CDropItemManager();
        varo::FreeToAllocator(block, kGameSystemAreaId);
        return false;
    }
    g_manager = manager;
    return true;
}
// Empties the manager but keeps it, its list and its particle pool. Treasure slots of the drops
// are freed, and serials go on counting.
void ResetDropItems() {
    if (g_manager == nullptr) return;
    g_manager->ClearAll(false);
    g_manager->ResetDropStash();
}
void ReleaseDropItems() {
    if (g_manager == nullptr) return;
    // The destructor has to run before the block is freed, and the pointer is cleared last so that
    // MakeDropItems can build a new manager later.
    g_manager->~CDropItemManager();
    varo::FreeToAllocator(g_manager, kGameSystemAreaId);
    g_manager = nullptr;
}

const GAME_SYSTEM_HOOKS kDropItems{24, "drop items", &MakeDropItems, &ResetDropItems, &ReleaseDropItems};
// Stands after kDropItems because objects at namespace scope are initialized in the order of their
// definitions, and the registrar's constructor takes those hooks.
const CGameSystemRegistrar g_dropItems(kDropItems);

}  // namespace drop_items_detail
}  // namespace vesk
