// The one-place step's holds and its range pass over the placed-object tables.
#include "game/map/dungeon/oneplace_step.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/sound/sound_manager.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/loaded_table.h"
#include "game/world/map/map_queries.h"
#include "game/data/maps/oneplace_config.h"
#include "game/event/event_controller.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/party/ride_records.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/map_func_points.h"
#include "game/map/gimmicks/tbox_reservations.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/menu/battle/battle_popups.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace oneplace_step_detail {

constexpr uint32_t kTeleSpotEffect = "ee03400"_h;

// An effect nobody holds ends: holding it means a fade-out that ends at once, renewed each frame.
void HoldPlacedEffect(uint32_t handle, float seconds) {
    varo::GetEffectController()->SetFadeOut(handle, seconds);
}

float OnePlaceDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The indexes of the non-zero bytes of `bytes` (a multiple of eight long), in order, eight bytes
// looked at in one test.
template <class Visit>
void ForEachMarked(const uint8_t* bytes, uint32_t count, Visit visit) {
    for (uint32_t first = 0; first < count; first += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, bytes + first, sizeof eight);
        if (eight == 0) continue;
        for (uint32_t i = first; i < first + 8; ++i) {
            if (bytes[i] != 0) visit(i);
        }
    }
}

// A spot's effect let go far away: it fades out over its fade property's time (found only, never
// added) and is held until then.
void FadeOutSpotEffect(uint32_t handle) {
    float time = 0.0f;
    varo::CObject* object = varo::GetEffectObject(handle);
    varo::CObjectLink* link = object != nullptr ? object->FindProperty("CEffectObjFadeProperty"_h) : nullptr;
    if (auto* fade = dynamic_cast<varo::CEffectObjFadeProperty*>(link)) {
        varo::StartEffectFade(*fade);
        time = fade->m_fadeOutTime;
    }
    HoldPlacedEffect(handle, time);
}

uint32_t PlayPlacedEffect(uint32_t effectId, const varo::TVector3& position) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

void UpdateTeleSpotsByRange(TeleSpotTable& spots, const varo::TVector3& leader, bool suspended) {
    for (uint32_t i = 0; i < TeleSpotTable::kCapacity; ++i) {
        TeleSpotInfo& spot = spots.records[i];
        if (spot.id == 0 || spot.disabled != 0) continue;
        if (suspended) {
            // Gone at once, no fade: its sound off, and nobody holds it any more.
            if (spot.effectHandle != 0) {
                if (CMotionSoundComponent* sound = FindMotionSoundComponent(varo::GetEffectObject(spot.effectHandle)))
                    sound->SetEnable(false);
                spot.effectHandle = 0;
            }
            continue;
        }
        const float d = OnePlaceDistanceSq(leader, spot.position);
        if (d > kOnePlaceFarSq) {
            if (spot.effectHandle != 0) FadeOutSpotEffect(spot.effectHandle);
            spot.effectHandle = 0;
        } else if (spot.effectHandle != 0) {
            HoldPlacedEffect(spot.effectHandle, 0.0f);
        } else if (d < kOnePlaceNearSq) {
            // A failed play leaves the handle 0: the next frame tries again.
            spot.effectHandle = PlayPlacedEffect(kTeleSpotEffect, spot.position);
            if (spot.effectHandle != 0) HoldPlacedEffect(spot.effectHandle, 0.0f);
        }
    }
}

bool IsPlacedModelBuilt(const MapObject& object) {
    return object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging ||
           object.loadState == kMapObjectLoadReady;
}

// Near: the model is asked for unless it is built or being built. Far: a built model is released.
void KeepHitableModel(CMapObjectManager& objects, uint32_t handle, bool near) {
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return;
    if (near && !IsPlacedModelBuilt(*object)) object->loadState = kMapObjectLoadRequested;
    if (!near && IsPlacedModelBuilt(*object)) ReleaseMapObjectModel(*object);
}

// Near (the marks of a walk without branches over the positions): the models asked for and the
// collision registered. Far: only the props the pass made something for are looked at.
void UpdateHitablesByRange(CMapObjectManager& objects, HitableObjTable& hitables, const varo::TVector3& leader) {
    const IOnePlaceBattleLinks* links = Seam<IOnePlaceBattleLinks>::Get();
    static_assert(HitableObjTable::kCapacity % 8 == 0);
    alignas(8) uint8_t nearMarks[HitableObjTable::kCapacity];
    alignas(8) uint8_t farMarks[HitableObjTable::kCapacity];
    {
        const float x = leader.x;
        const float z = leader.z;
        const HitableObjInfo* records = hitables.records;
        const uint8_t* held = hitables.held;
        for (uint32_t i = 0; i < HitableObjTable::kCapacity; ++i) {
            const float dx = records[i].position.x - x;
            const float dz = records[i].position.z - z;
            const float d = dx * dx + dz * dz;
            nearMarks[i] = static_cast<uint8_t>(d < kOnePlaceNearSq);
            farMarks[i] = static_cast<uint8_t>(static_cast<uint32_t>(d > kOnePlaceFarSq) & held[i]);
        }
    }
    ForEachMarked(farMarks, HitableObjTable::kCapacity, [&](uint32_t i) {
        HitableObjInfo& prop = hitables.records[i];
        if (prop.id == 0) hitables.held[i] = 0;
        if (prop.id == 0 || prop.broken != 0) return;
        hitables.held[i] = 0;
        KeepHitableModel(objects, prop.intactHandle, false);
        KeepHitableModel(objects, prop.brokenHandle, false);
        DropHitableCollision(prop);
    });
    ForEachMarked(nearMarks, HitableObjTable::kCapacity, [&](uint32_t i) {
        HitableObjInfo& prop = hitables.records[i];
        if (prop.id == 0 || prop.broken != 0) return;
        hitables.held[i] = 1;
        KeepHitableModel(objects, prop.intactHandle, true);
        KeepHitableModel(objects, prop.brokenHandle, true);
        if (prop.collisionId == 0 && links != nullptr) prop.collisionId = links->AddHitableCollision(prop);
    });
}

void UpdateArmyFlagsByRange(CMapObjectManager& objects, ArmyMissionFlagTable& flags, const varo::TVector3& leader) {
    const IOnePlaceBattleLinks* links = Seam<IOnePlaceBattleLinks>::Get();
    for (uint32_t i = 0; i < ArmyMissionFlagTable::kCapacity; ++i) {
        ArmyMissionFlagInfo& flag = flags.records[i];
        if (flag.data == nullptr || flag.missionId == 0) continue;
        const float d = OnePlaceDistanceSq(leader, flag.flagPosition);
        MapObject* object = objects.FindMapObjectByHandle(flag.objectHandle);
        if (d < kArmyFlagNearSq) {
            if (flag.objectHandle == 0) continue;  // a flag without its object shows nothing
            if (object != nullptr) {
                if (!IsPlacedModelBuilt(*object)) objects.UnloadMapObject(flag.objectHandle);
                varo::CObject* engine = FindMapObjectCharaObject(*object);
                if (engine != nullptr && engine->IsActiveInHierarchy() &&
                    engine->FindProperty("CDynamicAnimeComponent"_h, false) != nullptr &&
                    flag.clothReset == 0) {
                    engine->SendEvent("ResetCloth"_h);
                    flag.clothReset = 1;
                }
            }
            if (flag.effectHandle == 0) {
                const bool cleared = links != nullptr && links->IsArmyMissionCleared(flag.missionId);
                flag.effectHandle = PlayPlacedEffect(cleared ? "ea01610"_h : "ea01600"_h, flag.flagPosition);
            }
            if (flag.effectHandle != 0) HoldPlacedEffect(flag.effectHandle, 0.0f);
        } else if (d > kArmyFlagFarSq) {
            if (object != nullptr && IsPlacedModelBuilt(*object)) {
                ReleaseMapObjectModel(*object);
                flag.clothReset = 0;
            }
            if (flag.effectHandle != 0) {
                FadeOutSpotEffect(flag.effectHandle);
                flag.effectHandle = 0;
            }
        } else if (flag.effectHandle != 0) {
            HoldPlacedEffect(flag.effectHandle, 0.0f);
        }
    }
}

// The effect an item spot (box kinds 3 to 6) shows while the leader is near.
uint32_t ItemSpotEffect(uint8_t kind) {
    switch (kind) {
        case 3:
            return "ee03020"_h;
        case 4:
            return "ee03040"_h;
        case 5:
            return "ee03030"_h;
        default:
            return "ee03010"_h;
    }
}

// Whether an item spot standing on a map piece is drawn: only on the map it was placed on, and
// while the piece, when this frame's map pass met it, has its map object (a block not streamed
// in leaves its spots undrawn).
bool IsItemSpotPieceShown(const MapTables& maps, const TBoxInfo& spot, uint32_t mapId) {
    if (mapId == 0 || spot.mapId != mapId) return false;
    for (uint32_t i = 0; i < maps.activeMapCount && i < varo::kActiveMapCapacity; ++i) {
        const varo::ActiveMapRecord& piece = maps.activeMaps[i];
        if (piece.blockId == spot.areaId || (piece.blockId == 0 && piece.mapId == spot.areaId)) return piece.objectPresent != 0;
    }
    return true;
}

// Far: a built box model is released and a spot's effect fades out. Nearer: an unopened item
// spot shows its effect (drawn while the map piece under it is shown); a model box asks for its
// model once the leader is near. Three walks: one without branches over the positions marks the
// boxes within the far radius (the compiler makes it a few boxes at a time); the far rule then
// runs only for the boxes that hold something (the dense held bytes) and are not marked, and the
// nearer rules only for the marked ones. A far box that holds nothing is never read past its
// position, nor its object looked up.
void UpdateTreasureBoxesByRange(CMapObjectManager& objects, TBoxTable& boxes, const MapTables& maps, uint32_t mapId,
                                const varo::TVector3& leader, bool suspended) {
    static_assert(TBoxTable::kCapacity % 8 == 0);
    alignas(8) uint8_t within[TBoxTable::kCapacity] = {};
    if (!suspended) {
        // Copies the marks cannot alias, so that the walk keeps them in registers.
        const float x = leader.x;
        const float z = leader.z;
        const TBoxInfo* records = boxes.records;
        for (uint32_t i = 0; i < TBoxTable::kCapacity; ++i) {
            const float dx = records[i].position.x - x;
            const float dz = records[i].position.z - z;
            within[i] = static_cast<uint8_t>(dx * dx + dz * dz <= kOnePlaceFarSq);
        }
    }
    ForEachMarked(boxes.held, TBoxTable::kCapacity, [&](uint32_t i) {
        if (within[i] != 0) return;
        boxes.held[i] = 0;
        TBoxInfo& box = boxes.records[i];
        if (box.id == 0) return;
        if (box.objectHandle != 0) {
            MapObject* object = objects.FindMapObjectByHandle(box.objectHandle);
            if (object != nullptr && IsPlacedModelBuilt(*object)) ReleaseMapObjectModel(*object);
        }
        if (box.effectHandle != 0) {
            FadeOutSpotEffect(box.effectHandle);
            box.effectHandle = 0;
        }
    });
    ForEachMarked(within, TBoxTable::kCapacity, [&](uint32_t i) {
        TBoxInfo& box = boxes.records[i];
        if (box.id == 0) return;
        if (box.boxType >= 3 && box.boxType <= 6) {
            if (box.opened != 0) return;
            if (box.effectHandle == 0) box.effectHandle = PlayPlacedEffect(ItemSpotEffect(box.boxType), box.position);
            if (box.effectHandle == 0) return;
            boxes.held[i] = 1;
            HoldPlacedEffect(box.effectHandle, 0.0f);
            if (box.areaId != 0) {
                const bool visible = IsItemSpotPieceShown(maps, box, mapId);
                if (varo::CObject* effect = varo::GetEffectObject(box.effectHandle)) effect->SetFlag(varo::kObjectDisplay, visible);
            }
        } else if (box.objectHandle != 0 && OnePlaceDistanceSq(leader, box.position) < kOnePlaceNearSq) {
            MapObject* object = objects.FindMapObjectByHandle(box.objectHandle);
            if (object == nullptr) return;
            boxes.held[i] = 1;
            if (!IsPlacedModelBuilt(*object)) RequestTBoxModel(objects, box);
        }
    });
}

void UpdateShipVisibility(CMapObjectManager& objects, const ShipInfo& ship, const varo::TVector3& leader) {
    if (ship.present == 0) return;
    MapObject* object = objects.FindMapObjectByHandle(ship.objectHandle);
    if (object == nullptr) return;
    const float d = OnePlaceDistanceSq(leader, ship.position);
    if (d < kOnePlaceNearSq) object->flags0 |= kMapObjectVisible;
    if (d > kOnePlaceFarSq) object->flags0 &= static_cast<uint8_t>(~kMapObjectVisible);
}

}  // namespace oneplace_step_detail

void UpdateFunyaJizoEffects(CScnGameWorld& world) {
    using namespace oneplace_step_detail;
    constexpr uint32_t kJizoEventEffect = "ee03110"_h;
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return;
    for (uint32_t i = 0; i < FunyaJizoTable::kCapacity; ++i) {
        FunyaJizoInfo& statue = tables->funyaJizos.records[i];
        if (statue.conditionMet == 0 && statue.effectHandle != 0) HoldPlacedEffect(statue.effectHandle, 0.0f);
        if (statue.byteA == 0) {
            statue.eventEffectHandle = 0;
            continue;
        }
        if (statue.eventEffectHandle != 0) {
            HoldPlacedEffect(statue.eventEffectHandle, 0.0f);
            continue;
        }
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        request.effectId = kJizoEventEffect;
        varo::CEffectObjComponent* component = varo::CreateEffect(request);
        varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
        if (effect == nullptr || effect->GetSearchHandle() == 0) continue;  // tried again next frame
        statue.eventEffectHandle = effect->GetSearchHandle();
        HoldPlacedEffect(statue.eventEffectHandle, 0.0f);
        const MapObject* record = objects.FindMapObjectByHandle(statue.objectHandle);
        const varo::CObject* object = record != nullptr ? FindMapObjectCharaObject(*record) : nullptr;
        if (object != nullptr) effect->SetAttachKey(object->GetNameCrc(), "c_gbl"_h);
    }
}

void HoldMonumentEffects(MapObjectTables& tables) {
    for (uint32_t i = 0; i < MonuTable::kCapacity; ++i) {
        const MonuInfo& monument = tables.monuments.records[i];
        if (monument.effectHandle != 0) oneplace_step_detail::HoldPlacedEffect(monument.effectHandle, 0.0f);
    }
}

void HoldRandomDungeonObjEffects(MapObjectTables& tables) {
    for (uint32_t i = 0; i < RandomDungeonObjTable::kCapacity; ++i) {
        const RandomDungeonObjInfo& object = tables.dungeonObjects.records[i];
        // The used byte: a statue once used glows no more.
        if (object.objectType != RandomDungeonObjInfo::kHealStation || object.used != 0) continue;
        if (object.effectHandle != 0) oneplace_step_detail::HoldPlacedEffect(object.effectHandle, 0.0f);
    }
}

void UpdateHitableFadeOuts(CScnGameWorld& world, float dt) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return;
    for (uint32_t i = 0; i < HitableObjTable::kCapacity; ++i) {
        HitableObjInfo& prop = tables->hitables.records[i];
        if (prop.id == 0) continue;
        if (prop.value >= 0.0f) {
            prop.value -= dt;
            MapObject* pieces = objects.FindMapObjectByHandle(prop.brokenHandle);
            if (prop.value < 1.0f && pieces != nullptr && pieces->fade.alpha == pieces->fade.targetAlpha) {
                FadeMapObject(*pieces, 0.0f, prop.value);
            }
            if (prop.value < 0.0f) prop.expired = 1;
        }
        if (prop.expired != 0 && prop.brokenHandle != 0) {
            if (MapObject* pieces = objects.FindMapObjectByHandle(prop.brokenHandle)) {
                ReleaseMapObjectModel(*pieces);
                ResetMapObject(*pieces);
            }
            prop.brokenHandle = 0;
        }
    }
}

void UpdateShipPlaceRecord(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr || tables->ship.present == 0) return;
    ShipInfo& ship = tables->ship;
    const MapObject* object = objects.FindMapObjectByHandle(ship.objectHandle);
    if (object == nullptr) return;
    if (object->placed != 0) {
        ship.position = object->placedPosition;
        ship.rotation = varo::TVector4(0.0f, object->placedYaw, 0.0f, RideInfo::kYawOnlyMarker);
        ship.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    } else {
        ship.position = object->position;
        ship.rotation = varo::TVector4(object->rotation.x, object->rotation.y, object->rotation.z, RideInfo::kYawOnlyMarker);
        ship.scale = object->scale;
    }
}

void UpdatePlacedObjectsByRange(CScnGameWorld& world) {
    const MapObject* leader = FindControlledMember(world);
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (leader == nullptr || tables == nullptr) return;
    const varo::TVector3 at = leader->position;
    const IOnePlaceSuspension* suspension = Seam<IOnePlaceSuspension>::Get();
    const bool suspended = suspension != nullptr && suspension->IsFieldSuspended();
    oneplace_step_detail::UpdateTreasureBoxesByRange(objects, tables->tboxes, world.GetMapTables(), world.GetWorldMapId(),
                                                     at, suspended);
    oneplace_step_detail::UpdateTeleSpotsByRange(tables->teleSpots, at, suspended);
    oneplace_step_detail::UpdateHitablesByRange(objects, tables->hitables, at);
    oneplace_step_detail::UpdateShipVisibility(objects, tables->ship, at);
    oneplace_step_detail::UpdateArmyFlagsByRange(objects, tables->armyFlags, at);
}

void DropHitableCollision(HitableObjInfo& prop) {
    if (prop.collisionId == 0) return;
    if (const IOnePlaceBattleLinks* links = Seam<IOnePlaceBattleLinks>::Get()) links->RemoveHitableCollision(prop.collisionId);
    prop.collisionId = 0;
}

namespace oneplace_sound_detail {

constexpr float kUnkeptRange = 100.0f;  // an area that plays nothing and has no maximum distance
constexpr float kReachSlack = 5.0f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kSoundKeepAlive = 0.1f;

// The range an area's reach adds to its points: false when the area can be in range of nothing
// (yet). `keep` is cleared when the reach must be worked out again next time.
bool SoundAreaRange(const SoundAreaInfo& area, float* range, bool* keep) {
    *keep = true;
    if (area.maxDistance >= 0.0f) {
        *range = area.maxDistance;
        return area.maxDistance > 0.0f;
    }
    if (area.playHandle == 0) {
        *range = kUnkeptRange;
        *keep = false;
        return true;
    }
    // Only a prepared cue knows its reach.
    const varo::CSoundManager::PlayObject* object = varo::GetSoundManager().FindPlayObject(area.playHandle);
    varo::SOUND_VOICE_INFO info{};
    if (object == nullptr || object->state != varo::CSoundManager::kObjectPlaying ||
        !varo::GetSoundManager().GetPlayInfo(area.playHandle, &info))
        return false;
    *range = info.settings.maxDistance;
    return *range > 0.0f;
}

float SoundDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The turn of a source: angle a about the x axis, then angle b about the y axis.
void SoundPointRotation(const SoundAreaPoint& point, float (&q)[4]) {
    const float sa = std::sin(point.angleA * 0.5f), ca = std::cos(point.angleA * 0.5f);
    const float sb = std::sin(point.angleB * 0.5f), cb = std::cos(point.angleB * 0.5f);
    // (0, sb, 0, cb) * (sa, 0, 0, ca)
    q[0] = cb * sa;
    q[1] = sb * ca;
    q[2] = -sb * sa;
    q[3] = cb * ca;
}

}  // namespace oneplace_sound_detail

namespace oneplace_sound_detail {

// The reach of an area not worked out yet: its centre and squared reach, kept in the area when
// they can be; false while it can be in range of nothing.
[[gnu::noinline]] bool WorkOutSoundAreaReach(SoundAreaInfo& area, varo::TVector3* centre, float* reachSq) {
    float range = 0.0f;
    bool keep = true;
    if (!SoundAreaRange(area, &range, &keep)) return false;
    if (area.points == nullptr || area.pointCount == 0) return false;
    varo::TVector3 sum;
    for (uint32_t i = 0; i < area.pointCount; ++i) {
        sum.x += area.points[i].position.x;
        sum.y += area.points[i].position.y;
        sum.z += area.points[i].position.z;
    }
    const float n = static_cast<float>(area.pointCount);
    *centre = varo::TVector3(sum.x / n, sum.y / n, sum.z / n);
    float farthestSq = 0.0f;
    for (uint32_t i = 0; i < area.pointCount; ++i) {
        const float d = SoundDistanceSq(*centre, area.points[i].position);
        if (d > farthestSq) farthestSq = d;
    }
    const float reach = std::sqrt(farthestSq) + range + kReachSlack;
    *reachSq = reach * reach;
    if (keep) {
        area.centre = *centre;
        area.reachSq = *reachSq;
    }
    return true;
}

// IsSoundAreaInRange with the sound manager's presence looked up once by the caller; a kept
// reach is a distance test in place.
inline bool IsSoundAreaInRangeOf(SoundAreaInfo& area, const varo::TVector3& position, bool haveSound) {
    varo::TVector3 centre = area.centre;
    float reachSq = area.reachSq;
    if (reachSq < 0.0f && (!haveSound || !WorkOutSoundAreaReach(area, &centre, &reachSq))) return false;
    if (reachSq == 0.0f) return true;
    return SoundDistanceSq(position, centre) <= reachSq;
}

}  // namespace oneplace_sound_detail

bool IsSoundAreaInRange(SoundAreaInfo& area, const varo::TVector3& position) {
    return oneplace_sound_detail::IsSoundAreaInRangeOf(area, position, GetGameSoundManager() != nullptr);
}

void StartSoundArea(SoundAreaInfo& area, uint32_t count) {
    using namespace oneplace_sound_detail;
    if (area.points == nullptr || count == 0) return;
    if (count > area.pointCount) count = area.pointCount;
    varo::SOUND_POINT sources[256];
    if (count > 256) count = 256;
    for (uint32_t i = 0; i < count; ++i) {
        const SoundAreaPoint& point = area.points[i];
        sources[i].position = varo::TVector4(point.position.x, point.position.y, point.position.z, 0.0f);
        float q[4];
        SoundPointRotation(point, q);
        sources[i].direction = varo::TVector4(q[0], q[1], q[2], q[3]);
    }
    // Volume and pitch as recorded; the stop time matches the per-frame keep-alive, so an area
    // that is no longer refreshed goes quiet as soon after.
    GAME_SOUND_PARAM params;
    params.volume = 1.0f;
    params.pitch = 1.0f;
    params.stopTime = kSoundKeepAlive;
    params.points = sources;
    params.pointCount = count;
    params.useDirection = 1;
    if (area.minDistance >= 0.0f && area.maxDistance >= 0.0f) {
        params.distanceFlag = 1;
        params.minDistance = area.minDistance;
        params.maxDistance = area.maxDistance;
    }
    if (area.innerAngle >= 0.0f && area.outerAngle >= 0.0f) {
        params.coneFlag = 1;
        params.coneInside = area.innerAngle * kRadiansToDegrees;
        params.coneOutside = area.outerAngle * kRadiansToDegrees;
    }
    area.playHandle = PlayGameSoundCue(GetGameSoundManager(), nullptr, area.cueId, &params);
}

void UpdateSoundAreas(CScnGameWorld& world, bool kingdomMenu) {
    if ((EventFlagWord() & kEventFlagSoundAreasOff) != 0) return;
    const MapObject* leader = FindControlledMember(world);
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (leader == nullptr || tables == nullptr) return;
    const varo::CCamera* camera = varo::GetCurrentCamera();
    const varo::TVector3 listener = kingdomMenu && camera != nullptr ? camera->GetGlobalRef() : leader->position;
    uint32_t kept = 0;
    const bool haveSound = GetGameSoundManager() != nullptr;
    for (uint32_t i = 0; i < SoundAreaTable::kCapacity; ++i) {
        SoundAreaInfo& area = tables->soundAreas.records[i];
        if (area.id == 0) continue;
        if (kept == kSoundAreaKeepLimit) break;
        if (!oneplace_sound_detail::IsSoundAreaInRangeOf(area, listener, haveSound)) {
            if (area.playHandle != 0) StopGameSound(area.playHandle, 0.0f);
            area.playHandle = 0;
            continue;
        }
        if (area.playHandle != 0 && !IsSoundPlaying(area.playHandle)) area.playHandle = 0;
        if (area.playHandle == 0 && area.pointCount != 0) StartSoundArea(area, area.pointCount);
        if (area.playHandle == 0) continue;
        ++kept;
        varo::GetSoundManager().SetStopTimer(area.playHandle, oneplace_sound_detail::kSoundKeepAlive);
    }
}

void UpdatePopUpPoints(CScnGameWorld& world) {
    constexpr float kPi = 3.14159265f;
    const MapObject* leader = FindControlledMember(world);
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (leader == nullptr || tables == nullptr) return;
    // Which way the camera looks, on the ground.
    const varo::CCamera* camera = varo::GetCurrentCamera();
    float lookX = 0.0f, lookZ = 0.0f;
    if (camera != nullptr) {
        const varo::TVector3& eye = camera->GetEye();
        const varo::TVector3& ref = camera->GetRef();
        const float theta = std::atan2(ref.x - eye.x, ref.z - eye.z);
        lookX = std::sin(theta);
        lookZ = std::cos(theta);
    }
    const varo::CScreenEffectController* screen = varo::GetScreenEffectController();
    const bool screenBusy = varo::IsFadeOutComplete(varo::GetFadeSlotSet()) ||
                            (screen != nullptr && (screen->activeMode == 1 || screen->activeMode == 2));
    BattlePopupTable& popups = GetBattlePopupTable();
    for (uint32_t i = 0; i < PopUpTable::kCapacity; ++i) {
        PopUpInfo& point = tables->popUps.records[i];
        if (point.id == 0) continue;
        bool inside = AreaShape::ContainsPoint(point.shape, leader->position, 0.0f);
        if (inside && camera != nullptr && point.cone != 0) {
            // Seen from the front: the point faces against the camera's look within half the cone.
            const float facing = -(std::sin(point.viewYaw) * lookX + std::cos(point.viewYaw) * lookZ);
            inside = facing > std::cos(static_cast<float>(point.cone) * kPi / 180.0f * 0.5f);
        }
        if (!inside) {
            point.shown = 0;  // no longer kept: it closes by itself
            continue;
        }
        if (screenBusy) continue;
        if (point.shown == 0) {
            BattlePopupRequest request;
            request.position = point.viewPosition;
            request.extraId = point.popUpId;
            request.displayTime = -1.0f;
            request.group = -1;
            request.stay = 1;
            point.popUpHandle = AddBattlePopup(popups, kPopupMapName, request).value;
            if (point.popUpHandle != 0) point.shown = 1;
        }
        // A stale handle is not kept; the point stays shown, so no second pop-up opens meanwhile.
        if (point.shown == 1 && FindBattlePopup(popups, SlotHandle{point.popUpHandle}) != nullptr) {
            KeepBattlePopupAlive(SlotHandle{point.popUpHandle});
        }
    }
}

void SetupPopUpPoints(MapObjectTables& tables) {
    for (PopUpInfo& point : tables.popUps.records) point = PopUpInfo{};
    const GDSOneplaceConfig* config = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const uint32_t count = config != nullptr ? config->m_popUps.GetCount() : 0;
    uint32_t slot = 0;
    for (uint32_t r = 0; r < count; ++r) {
        const OneplacePopUpRecord& record = config->m_popUps.Data()[r];
        if (record.condition != nullptr && !EvaluateCondition(record.condition)) continue;
        if (slot == PopUpTable::kCapacity) break;
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        if (group == nullptr) continue;
        PopUpInfo& point = tables.popUps.records[slot];
        if (group->kind != 0) {
            if (const AreaShape* shape = FindLayoutGroupOnly(record.nameHash)) point.shape = *shape;
        }
        const LayoutPoint* view = FindLayoutGroup(record.viewGroupId);
        if (view == nullptr) view = group;
        std::memcpy(&point.viewWords[0], &view->secondAngle, sizeof point.viewWords[0]);
        point.viewWords[1] = view->id;
        point.viewByte = view->kind;
        point.viewPosition = varo::TVector3(view->x, view->y, view->z);
        point.viewYaw = view->yaw;
        point.id = record.id;
        point.position = varo::TVector3(group->x, group->y, group->z);
        point.yaw = group->yaw;
        point.shown = 0;
        point.popUpId = record.popUpId;
        point.popUpHandle = 0;
        point.cone = record.cone;
        ++slot;
    }
}

bool IsKingdomMenuListening(const CScnGameWorld& world) {
    if (GetMapKind(world.GetWorldMapId()) != kMapKindKingdom) return false;
    const varo::CMenuObject* menu = varo::GetMenuObject("kingdom_menu"_h);
    return menu != nullptr && menu->IsRunning();
}

void UpdateOnePlaceObjects(CScnGameWorld& world, float dt) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return;
    UpdateSoundAreas(world, IsKingdomMenuListening(world));
    UpdateHitableFadeOuts(world, dt);
    HoldFuncPointEffects(*tables);
    UpdateCroverGimmicks(world, dt);
    UpdateTBoxReservations(objects, dt);
    UpdatePopUpPoints(world);
    UpdateFunyaJizoEffects(world);
    HoldMonumentEffects(*tables);
    HoldRandomDungeonObjEffects(*tables);
    UpdateShipPlaceRecord(world);
    if (dt != 0.0f) UpdateShipAndAirShip(objects, FindControlledMember(world) != nullptr);
    UpdatePlacedObjectsByRange(world);
}

}  // namespace vesk
