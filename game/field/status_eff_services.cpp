// What the status visuals' effect objects and sounds take from the field, the tables and the
// game's sounds (see IStatusEffServices in game/effect/status_eff_component.h).
#include <cstring>

#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/sound/sound_controller.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/loaded_table.h"
#include "game/effect/status_eff_component.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_set.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace status_eff_services_detail {

// Passed to FindMotionSeRecord together with a name hash, so the names looked up in
// FindStatusSounds are matched within this table.
constexpr uint32_t kStatusSoundTable = 3;  // the status-effect motion sound table
// FollowSound arms the stop timer with this value again on each call, so it has to stay longer
// than the gap between two calls; a shorter one would end a sound that is still being followed.
constexpr float kSoundFollowStop = 0.06f;  // a sound no longer followed ends this long after

varo::SOUND_POINT StatusSoundPoint(const float at[3]) {
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(at[0], at[1], at[2], 0.0f);
    return point;
}

// Holds no fields: each call looks its answer up afresh, and a playing sound is known only by the
// handle that PlaySound returned and the caller passes back. That is why one const instance can
// serve every status visual.
class CStatusEffServices final : public IStatusEffServices {
public:
    // Follows a chain of ids: the attachment id picks an icon record, whose values2to4 hold the
    // effect id, the position kind and the scale kind in that order, and each kind is then
    // narrowed to one definition for this character. All the failure returns come before the first
    // write, so `out` is untouched when the result is false.
    bool FindAttachment(varo::CObject* owner, uint32_t attachmentId, STATUS_EFF_ATTACH* out) const override {
        const auto* statuses = LoadedGameTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig);
        const auto* commands = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        const EffIconRecord* icon = statuses != nullptr ? statuses->FindIcon(attachmentId) : nullptr;
        if (icon == nullptr || commands == nullptr || out == nullptr) return false;
        // The character's own entries, else its class's, else the default ones.
        const CCharaParam* param = owner != nullptr ? FindCharaParam(owner) : nullptr;
        // An owner without parameters is not a failure: the lookups below still run, with
        // character id 0 and size class 0.
        const uint32_t charaId = param != nullptr ? param->m_charaId : 0;
        const uint8_t sizeClass = param != nullptr ? GetCharaSizeClass(charaId) : 0;
        const CmdEffPosKindItem* pos = GDSCmdEffConfig::FindKindDefinition(
            commands->FindPosKind(static_cast<uint32_t>(icon->values2to4[1])), charaId, sizeClass, 0);
        const CmdEffSclKindItem* scl = GDSCmdEffConfig::FindKindDefinition(
            commands->FindScaleKind(static_cast<uint32_t>(icon->values2to4[2])), charaId, sizeClass, 0);
        if (pos == nullptr || scl == nullptr) return false;
        out->effectId = static_cast<uint32_t>(icon->values2to4[0]);
        out->fadeTime = icon->value7;
        out->rotationMode = icon->value5;
        out->reattach = icon->value6;
        // The table's anchor kinds are renumbered into position modes: 1, 2 and 6 become 0, 1 and
        // 2, and anything else, such as 3, becomes 3.
        switch (pos->anchorKind) {
            case 1: out->positionMode = 0; break;
            case 2: out->positionMode = 1; break;
            case 6: out->positionMode = 2; break;
            default: out->positionMode = 3; break;  // placed at the character's origin, nothing inherited
        }
        // For these two kinds anchorInt carries the hash of a node name, so its bits are copied as
        // they are, without a numeric conversion. For other kinds nodeNameHash keeps what the
        // caller's struct held.
        if (pos->anchorKind == 1 || pos->anchorKind == 2) std::memcpy(&out->nodeNameHash, &pos->anchorInt, sizeof(uint32_t));
        out->offsetScale = pos->heightFactor;
        for (int i = 0; i < 3; ++i) out->offset[i] = pos->offset[i];
        out->scale = scl->scale;
        // Bit 0 wins over bit 1, so flags of 3 give mode 0. With neither bit set scaleMode is not
        // written, and the value already in `out` stands.
        if ((scl->flags & 1u) != 0) {
            out->scaleMode = 0;
        } else if ((scl->flags & 2u) != 0) {
            out->scaleMode = 1;
        }
        return true;
    }

    // Flattens the record's groups into two parallel arrays and stops at four entries, the size of
    // both arrays. With groups of 3 and 2 sounds, entries 0 to 2 come from the first, entry 3 from
    // the second, and the fifth sound is dropped. Entries at or past the returned count are not
    // written.
    uint32_t FindStatusSounds(uint32_t nameHash, uint32_t kinds[4], uint32_t ids[4]) const override {
        const MotionSoundModel* record = FindMotionSeRecord(kStatusSoundTable, nameHash);
        if (record == nullptr || record->firstMotion == nullptr) return 0;
        uint32_t n = 0;
        for (int32_t g = 0; g < record->motionCount && n < 4; ++g) {
            const MotionSoundMotion& group = record->firstMotion[g];
            // The null test sits in the loop condition so that a group without a sound list is
            // skipped while the groups after it are still read.
            for (int32_t k = 0; group.firstSound != nullptr && k < group.soundCount && n < 4; ++k) {
                kinds[n] = static_cast<uint32_t>(group.value1);
                ids[n] = static_cast<uint32_t>(group.firstSound[k].value1);
                ++n;
            }
        }
        return n;
    }

    bool IsPartyLeader(varo::CObject* owner) const override {
        return IsMotEventPartyLeader(FindMotEventFieldObject(owner));
    }

    // One shared bit is enough: a kind of 4 passes a mask of 6. A mask of 0 gives false for every
    // object.
    bool FieldObjectHasBits(varo::CObject* owner, uint32_t mask) const override {
        if (owner == nullptr || owner->GetNameCrc() == 0) return false;
        const MapObject* object = FindMotEventFieldObject(owner);
        return object != nullptr && (object->kind & mask) != 0;
    }

    bool GetCharaSize(varo::CObject* owner, float* height, float* width) const override {
        const CCharaParam* param = owner != nullptr ? FindCharaParam(owner) : nullptr;
        if (param == nullptr) return false;
        *height = param->m_height;
        *width = param->m_width;
        return true;
    }

    // Casts straight down along negative y for at most `length`, and writes `distance` only when
    // something was hit.
    bool FindGroundBelow(const float from[3], float length, float* distance) const override {
        const uint32_t words[4] = {0x101u, 0, 0, 0};
        varo::RAY_QUERY_INFO query;
        varo::InitRaycastQuery(query, varo::TVector4(from[0], from[1], from[2], 1.0f), varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f),
                               length, words, varo::kRayOutDistance, 0.0f);
        varo::RAY_HIT_RESULT hit;
        varo::ClearHitResult(hit);
        // The negated comparison also turns away a NaN distance, which a plain `<= 0` test would
        // let through. It stands first so that no ray is cast for an empty length.
        if (!(query.distance > 0.0f) || varo::RaycastQuery(query, &hit, 1) == 0) return false;
        *distance = hit.distance;
        return true;
    }

    uint32_t PlaySound(uint32_t soundId, const float at[3]) const override {
        const varo::SOUND_POINT point = StatusSoundPoint(at);
        GAME_SOUND_PARAM params;
        // `params` refers to the point by address, so the point has to be a named local that lives
        // until the play call returns.
        params.points = &point;
        params.pointCount = 1;
        return PlayGameSoundCue(GetGameSoundManager(), nullptr, soundId, &params);
    }

    // Meant to be called again and again while the sound is wanted: each call moves the sound and
    // puts off its stop. Once the calls cease the timer runs out, so no explicit stop is needed.
    // False tells the caller that the handle names no valid sound any more.
    bool FollowSound(uint32_t handle, const float at[3]) const override {
        if (!IsGameSoundValid(handle)) return false;
        SetGameSoundPoint(handle, StatusSoundPoint(at));
        SetGameSoundStopTimer(handle, kSoundFollowStop);
        return true;
    }

    void PauseSound(uint32_t handle, bool pause) const override {
        if (!IsGameSoundValid(handle)) return;
        if (pause) {
            PauseGameSound(handle);
        } else {
            ResumeGameSound(handle);
        }
    }
};

// Objects at namespace scope in one source file are constructed from top to bottom, so the
// instance has to stay above the link that takes it.
const CStatusEffServices g_statusEffServices;
const SeamLink<IStatusEffServices> g_statusEffServicesLink(g_statusEffServices);

}  // namespace status_eff_services_detail
}  // namespace vesk
