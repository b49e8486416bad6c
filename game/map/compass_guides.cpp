// The compass guides: creation, re-attachment, aim and fades.
#include "game/map/compass_guides.h"

#include <algorithm>
#include <cmath>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/map/menu_random_dungeon.h"

namespace vesk {
namespace compass_guides_detail {

// Creates, aims and fades the compass effects around the controlled party member, with all state
// in the floor record's guide slots. StartCompassGuides fills slots whose effect is missing,
// UpdateCompassGuides then moves and fades them each frame, and HideCompassGuides marks them faded
// so that the update stops raising their alpha. An effect can end on its own, so a slot's handle
// is looked up again before its effect is used, and a slot whose effect is gone is cleared for
// reuse.
constexpr uint32_t kBaseEffect = "ee02500"_h;
constexpr uint32_t kExitEffect = "ee02510"_h;
constexpr uint32_t kBoxEffect = "ee02520"_h;
constexpr uint32_t kStatueEffect = "ee02530"_h;
constexpr uint32_t kAttachMode = 5;
constexpr uint32_t kResearch[6] = {"ktech4107_01"_h, "ktech4107_02"_h, "ktech4108_01"_h,
                                   "ktech4108_02"_h, "ktech4109_01"_h, "ktech4109_02"_h};

// The guides ring the player at half its character's height (1 for a record without a
// character's collision size).
float GuideHeight(const MapObject& player) {
    return player.charaSize.valid != 0 ? player.charaSize.height * 0.5f : 1.0f;
}

// The result of one lookup. A non-null object implies a non-null world, so callers that have
// tested the object may use the world without another check.
struct Player {
    CScnGameWorld* world = nullptr;
    const MapObject* object = nullptr;
    uint32_t handle = 0;
};

// The controlled member's field object while its handle is live.
Player FindPlayer() {
    Player p;
    p.world = GetScnGameWorld();
    if (p.world == nullptr) return p;
    p.handle = GetControlledPartyHandle(*p.world);
    p.object = p.world->GetMapObjects().FindMapObjectByHandle(p.handle);
    return p;
}

// The world's treasure-box records, or null while the map-object tables do not exist.
const TBoxTable* BoxTable(CScnGameWorld& world) {
    const MapObjectTables* tables = world.GetMapObjects().GetTables();
    return tables != nullptr ? &tables->tboxes : nullptr;
}

bool IsBoxTarget(const TBoxInfo& box) {
    // A non-zero object handle is required as well as an unopened box, so a record with no object
    // in the field gets no pointer.
    return (box.boxType == 1 || box.boxType == 2) && box.opened == 0 && box.objectHandle != 0;
}

bool Plays(const GuideEffectSlot& slot) {
    return slot.effectHandle != 0 && varo::GetEffectComponent(slot.effectHandle) != nullptr;
}

// Plays a guide effect on the player into the slot (cleared first).
void PlayInto(GuideEffectSlot& slot, uint32_t effectId, const MapObject& player, uint16_t objectIndex) {
    // Clearing first means a failed creation leaves the slot inactive with its fade time at its
    // default, and a later StartCompassGuides can try again.
    slot = GuideEffectSlot{};
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = varo::TVector3(0.0f, GuideHeight(player), 0.0f);
    request.attachTarget = player.nameHash;
    request.transformMode = kAttachMode;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    if (object == nullptr || object->GetSearchHandle() == 0) return;
    slot.effectHandle = object->GetSearchHandle();
    // For a box this is its index in the treasure-box table, by which the update finds the target
    // again; the other guides pass 0.
    slot.objectIndex = objectIndex;
    slot.active = 1;
}

void Reattach(const GuideEffectSlot& slot, const MapObject& player) {
    // Runs for every slot when the controlled character changes. The height is set again too,
    // since the new character may be taller or shorter: a height of 1.8 puts the effect at 0.9.
    if (slot.active == 0) return;
    if (varo::CObject* object = varo::GetEffectObject(slot.effectHandle)) {
        object->SetAttachKey(player.nameHash, 0);
        object->SetLocalPos(varo::TVector3(0.0f, GuideHeight(player), 0.0f));
    }
}

// The effect's own play entry gets the frame of the fraction.
void SetGuideFrame(varo::CObject& object, const varo::CEffectObjComponent& component, float fraction) {
    for (varo::CObjectLink* link = object.GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        auto* animation = dynamic_cast<varo::gmdCAnimation*>(link);
        if (animation == nullptr) continue;
        varo::gmdCObjPlayAnime* player = animation->GetPlayer();
        varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry =
            player != nullptr ? player->GetEntry(component.GetPlayHandle()) : nullptr;
        if (entry != nullptr) {
            // The fraction picks a point in the entry's frame span: a span of 60 frames at 0.5
            // gives frame 30. Written each update, it makes the animation show distance instead of
            // running with time.
            entry->m_frame = static_cast<float>(entry->m_endFrame - entry->m_startFrame) * fraction;
            entry->m_changed = 1;
        }
        // Only the first animation among the object's properties is considered, even when it has
        // no matching entry.
        return;
    }
}

// Turns the effect toward the target and sets its frame; whether the target shows.
bool AimGuideEffect(uint32_t handle, const float (&target)[4], const varo::TVector3& from, uint32_t range) {
    const float dx = target[0] - from.x;
    const float dy = target[1] - from.y;
    const float dz = target[2] - from.z;
    // Distance counts height as well, while the rotation below is about the vertical only, so a
    // target on another level looks farther away but does not tilt the pointer.
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With x as the first argument, yaw 0 faces +Z and a target straight along +X gives a quarter
    // turn.
    const float yaw = std::atan2(dx, dz);
    bool visible = true;
    const float fraction = GuideFrameFraction(distance, range, visible);
    varo::CObject* object = varo::GetEffectObject(handle);
    varo::CEffectObjComponent* component = varo::GetEffectComponent(handle);
    if (object != nullptr) object->SetLocalRot(varo::TVector4(0.0f, yaw, 0.0f, varo::CObject::kEulerMarker));
    if (object != nullptr && component != nullptr) SetGuideFrame(*object, *component, fraction);
    return visible;
}

// A slot whose effect is gone is cleared; true while it still plays.
bool KeepIfPlaying(GuideEffectSlot& slot) {
    // Tests and clears in one step, so callers must not use the slot's earlier values after a
    // false result.
    if (Plays(slot)) return true;
    slot = GuideEffectSlot{};
    return false;
}

template <class F>
void ForEachSlot(RandomDungeonFloor& floor, F f) {
    f(floor.baseGuide);
    f(floor.exitGuide);
    f(floor.statueGuide);
    for (GuideEffectSlot& slot : floor.boxGuides) f(slot);
}

}  // namespace compass_guides_detail

using namespace compass_guides_detail;

float GuideFrameFraction(float distance, uint32_t range, bool& visible) {
    visible = true;
    if (distance <= 5.0f) return 0.0f;
    // The factor is 1/95, so the fraction would reach 1 at distance 100. With range 80, distance
    // 52.5 gives 0.5.
    const float g = (distance - 5.0f) * 0.010526316f;
    // The cap of 0.7 is reached at distance 71.5; farther targets keep that frame and stay
    // visible.
    if (range >= kGuideUnlimitedRange) return std::min(g, 0.7f);
    // A distance equal to the range already counts as out of range. Targets within 5 units
    // returned earlier and show whatever the range.
    if (distance < static_cast<float>(range)) return std::min(g, 1.0f);
    visible = false;
    return 1.0f;
}

float FadeGuideEffect(GuideEffectSlot& slot, bool fadeIn, float dt) {
    float alpha = 0.0f;
    if (fadeIn) {
        if (slot.fadeTime > kGuideFadeTime) {
            alpha = 1.0f;
        } else {
            // The timer is clamped at both ends, so a long frame cannot overshoot, and a fade
            // reversed halfway continues from its current alpha. From 0.1 with dt 0.05 it becomes
            // 0.15: alpha 0.75, particle alpha 0.5625.
            slot.fadeTime = std::min(slot.fadeTime + dt, kGuideFadeTime);
            alpha = slot.fadeTime >= kGuideFadeTime ? 1.0f : slot.fadeTime * 5.0f;
        }
    } else if (slot.fadeTime > 0.0f) {
        slot.fadeTime = std::max(slot.fadeTime - dt, 0.0f);
        alpha = slot.fadeTime * 5.0f;
    }
    // The timer has already advanced by here, so the returned alpha is valid even for a slot
    // without a live effect.
    if (varo::CEffectObjComponent* component = slot.effectHandle != 0 ? varo::GetEffectComponent(slot.effectHandle) : nullptr) {
        component->SetAlpha(alpha);
        // The particles fade with the square, so the pointer thins out faster than its frame.
        varo::GetParticleController()->SetEffectParticleAlpha(slot.effectHandle, alpha * alpha);
    }
    return alpha;
}

bool HasCompassResearch() {
    for (uint32_t technology : kResearch) {
        if (IsTechnologyResearched(technology)) return true;
    }
    return false;
}

void ToggleCompassGuide(bool keepHidden) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return;
    const bool wasOn = floor->compassOn != 0;
    // Must be stored before StartCompassGuides, which returns at once while the compass is off.
    // With keepHidden the state flips on but no effect is created.
    floor->compassOn = wasOn ? 0 : 1;
    if (!wasOn && !keepHidden) StartCompassGuides(*floor);
    if (floor->compassOn == 0) HideCompassGuides(*floor, false);
    UpdateRandomDungeonHud();
}

void StartCompassGuides(RandomDungeonFloor& floor) {
    const Player player = FindPlayer();
    if (floor.compassOn == 0 || IsFieldBattleRunning() || player.object == nullptr) return;
    // Set only when still empty. Overwriting an older handle here would hide a change of character
    // from UpdateCompassGuides, which compares against it to decide on re-attaching.
    if (floor.lastPlayerHandle == 0) floor.lastPlayerHandle = player.handle;
    const MapObject& p = *player.object;
    if (floor.boxGuideRange != 0) {
        const TBoxTable* boxes = BoxTable(*player.world);
        const uint32_t boxCount = boxes != nullptr ? std::min<uint32_t>(boxes->count, TBoxTable::kCapacity) : 0;
        for (uint16_t i = 0; i < boxCount; ++i) {
            if (!IsBoxTarget(boxes->records[i])) continue;
            bool playing = false;
            // Looks for a slot that already serves this box, so repeated starts do not stack
            // pointers. Slots whose effect has ended are cleared on the way and become free for
            // the search below.
            for (GuideEffectSlot& slot : floor.boxGuides) {
                if (slot.active == 0 || slot.objectIndex != i) continue;
                if (KeepIfPlaying(slot)) playing = true;
            }
            if (playing) continue;
            // Takes the first free slot; when all are in use the box simply gets no pointer.
            for (GuideEffectSlot& slot : floor.boxGuides) {
                if (slot.active != 0) continue;
                PlayInto(slot, kBoxEffect, p, i);
                break;
            }
        }
    }
    // The statue's pointer, unless the floor's statue has been used.
    const MapObjectTables* tables = player.world->GetMapObjects().GetTables();
    const bool statueUsed = tables != nullptr && GetRandomDungeonObjKind5Flag(tables->dungeonObjects) != 0;
    if (floor.layout.statueCount != 0 && floor.statueGuideRange != 0 && !statueUsed) {
        if (floor.statueGuide.active == 0 || !Plays(floor.statueGuide))
            PlayInto(floor.statueGuide, kStatueEffect, p, 0);
    }
    if (floor.exitGuideRange != 0) {
        if (floor.exitGuide.active == 0 || !Plays(floor.exitGuide))
            PlayInto(floor.exitGuide, kExitEffect, p, 0);
    } else if (floor.boxGuideRange == 0 && !(floor.layout.statueCount != 0 && floor.statueGuideRange != 0)) {
        // With exit, box and statue guides all ruled out there is nothing for the base ring to
        // accompany, so it is not created.
        return;
    }
    if (!(floor.baseGuide.active != 0 && Plays(floor.baseGuide)))
        PlayInto(floor.baseGuide, kBaseEffect, p, 0);
}

bool IsFieldBattleRunning() {
    const GameDataTableSet* data = GetGameDataContainer();
    // The battle manager lives for the whole run: only the play state's battle group tells a
    // running field battle.
    return data != nullptr && data->partyStatus.work.battle.encounterId != 0;
}

void HideCompassGuidesForBattle() {
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) HideCompassGuides(*floor, false);
}

void RestartCompassGuidesAfterBattle() {
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) StartCompassGuides(*floor);
}

void HideCompassGuides(RandomDungeonFloor& floor, bool immediate) {
    // Set even for an immediate call, which does nothing else: the next update then re-attaches
    // every active slot although the player handle is unchanged.
    floor.forceGuideRefresh = 1;
    if (immediate) return;
    ForEachSlot(floor, [](GuideEffectSlot& slot) {
        if (slot.active == 0) return;
        varo::SetEffectFadeOut(slot.effectHandle, kGuideFadeTime);
        // Without this mark the update would see a target in range and raise the alpha again
        // during the fade-out.
        slot.faded = 1;
    });
}

void UpdateCompassGuides(RandomDungeonFloor& floor, float dt) {
    const Player player = FindPlayer();
    // Returning before the refresh flag is cleared keeps a pending re-attachment for the first
    // frame that has a player again.
    if (player.object == nullptr) return;
    const MapObject& p = *player.object;
    if (player.handle != floor.lastPlayerHandle || floor.forceGuideRefresh != 0) {
        floor.lastPlayerHandle = player.handle;
        ForEachSlot(floor, [&p](GuideEffectSlot& slot) { Reattach(slot, p); });
    }
    floor.forceGuideRefresh = 0;
    if (floor.baseGuide.active != 0 && KeepIfPlaying(floor.baseGuide)) {
        // The base ring has no target or range, so only the faded mark decides its direction.
        FadeGuideEffect(floor.baseGuide, floor.baseGuide.faded == 0, dt);
    }
    struct Pointer {
        // A reference, so that clearing a dead slot through the pointer changes the floor record
        // itself.
        GuideEffectSlot& slot;
        const float (&target)[4];
        uint32_t range;
    };
    const Pointer pointers[2] = {
        {floor.exitGuide, floor.layout.points[kFloorExit].position, floor.exitGuideRange},
        {floor.statueGuide, floor.layout.points[kFloorStatue].position, floor.statueGuideRange}};
    for (const Pointer& pointer : pointers) {
        if (pointer.slot.active == 0 || !KeepIfPlaying(pointer.slot)) continue;
        const bool visible =
            AimGuideEffect(pointer.slot.effectHandle, pointer.target, p.position, pointer.range);
        // Out of range the effect is faded to zero but kept in its slot, so walking back into
        // range fades it in without creating it anew.
        FadeGuideEffect(pointer.slot, visible && pointer.slot.faded == 0, dt);
    }
    const TBoxTable* boxes = BoxTable(*player.world);
    for (GuideEffectSlot& slot : floor.boxGuides) {
        if (slot.active == 0) continue;
        // The index was stored when the pointer was created, so it is checked against the table's
        // present count before the record is read.
        if (boxes == nullptr || slot.objectIndex >= std::min<uint32_t>(boxes->count, TBoxTable::kCapacity)) {
            slot = GuideEffectSlot{};
            continue;
        }
        const TBoxInfo& box = boxes->records[slot.objectIndex];
        // Boxes are tested every frame: once one is opened or loses its object, its slot is
        // released and can serve another box at the next start.
        if (box.opened != 0 || box.objectHandle == 0) {
            slot = GuideEffectSlot{};
            continue;
        }
        if (!KeepIfPlaying(slot)) continue;
        // The fourth value only fits the layout points' four-float form; the aim reads the first
        // three.
        const float target[4] = {box.position.x, box.position.y, box.position.z, 0.0f};
        const bool visible = AimGuideEffect(slot.effectHandle, target, p.position, floor.boxGuideRange);
        FadeGuideEffect(slot, visible && slot.faded == 0, dt);
    }
}

void SetGuideSlotHandle(RandomDungeonFloor& floor, uint32_t handle, uint32_t which) {
    GuideEffectSlot* slot = which == 2 ? &floor.exitGuide : which == 3 ? &floor.statueGuide : nullptr;
    if (slot == nullptr) return;
    // Only the handle and the active mark change; the slot's fade time and faded mark carry over.
    slot->effectHandle = handle;
    slot->active = 1;
}

}  // namespace vesk
