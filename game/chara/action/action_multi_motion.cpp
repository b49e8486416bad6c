// Multi-motion weights and the run lean of CCharaAction. An action whose motion has a multi-motion
// record plays extra motions on tracks 20.. beside its main motion; every frame the record's rule
// name sets their weights (standing against moving, stairs up and down, the fixed pairs). A run
// leans into its turns through two additive motions whose weight follows the smoothed turn rate.
// Every weight stays in [0, 1]; a missing entry is left alone.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_component.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/property/custom_param_records.h"
#include "engine/object/object.h"
#include "game/chara/action/action_layer_weights.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_queries.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"

namespace vesk {
using varo::operator""_h;

namespace action_multi_motion_detail {

// Turns the character's state into motion weights on numbered tracks of the animation player.
// UpdateMultiMotionWeights first swaps the action variant when the condition calls for it, then
// hands the playing motion's record to ApplyMultiMotionRule, fades what a replaced motion left
// behind, and last serves the extension layers and the bow, whose weights go to the weapon's own
// player. UpdateRunLean works apart from that path and keeps a smoothed turn rate and lean between
// frames. Several rules read back the weights they set last time, so the update is meant to run
// once a frame with that frame's dt.
constexpr float kMultiPi = 3.14159265f;
// Motion i of a record sits on track 20 + i, so a rule's entry index and its track differ by this
// constant.
constexpr uint8_t kMultiTrackExtra = 20;
// The permanent motion takes the track just below the layers, so layer i lands on
// kActLayerFirstTrack + i.
constexpr uint8_t kMultiTrackExtMotion = kActLayerFirstTrack - 1;
constexpr uint8_t kMultiLeanTracks[2] = {100, 110};
// Added per call, not scaled by dt: a full crossfade between standing and moving takes 20 calls.
constexpr float kMultiFunyaStep = 0.05f;
constexpr float kMultiStairsAngle = 0.34906585f;  // 20 degrees
// Cosine of kMultiStairsAngle; the two constants must change together.
constexpr float kMultiCosStairs = 0.9396926f;
// Turn rates in radians per second: below 15 degrees a second there is no lean, from 80 on it is
// full.
constexpr float kMultiLeanStart = 15.0f * kMultiPi / 180.0f;
constexpr float kMultiLeanFull = 80.0f * kMultiPi / 180.0f;
constexpr uint64_t kMultiAttrChargeMove = 0x80000000ull;
constexpr uint8_t kMultiGroundSlider = 4;

float MultiClamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace action_multi_motion_detail

using namespace action_multi_motion_detail;

// The variant swaps come first because they can change the playing motion, and the rule step below
// reads part.playingMotion to find its record. Without a player only the swaps have an effect.
void CCharaAction::UpdateMultiMotionWeights(float dt) {
    ActionPart& part = m_current;
    // 1. A charge move plays the variant of its action that suits the present condition at once.
    if (part.actionData != nullptr && (part.actionData->attributes & kMultiAttrChargeMove) != 0) {
        const CBasicActData* suited = FindActionData(part.actionData->actionId, &m_frame.condition);
        // Comparing with playedData restarts the motion only when the suited variant changes;
        // without it the action would start over on each frame the condition holds.
        if (suited != nullptr && suited != part.playedData) {
            PlayActionInPart(part, part.actionData->actionId, 0.0f, true);
            part.playedData = suited;
        }
    }
    // 2. So does a slider action while the character stands on the slider.
    if (part.actionId == kActIdSlider && m_frame.condition.ground == kMultiGroundSlider && part.actionData != nullptr) {
        const CBasicActData* suited = FindActionData(part.actionData->actionId, &m_frame.condition);
        if (suited != nullptr && suited != part.playedData) {
            PlayActionInPart(part, part.actionData->actionId, 0.2f, false);
            part.playedData = suited;
        }
    }
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return;
    // 3. The rule of the playing motion's record.
    if (part.motionsUsed != 0) {
        if (const ACT_MULTI_MOT_INFO* info = FindMultiMotInfo(part.playingMotion)) ApplyMultiMotionRule(*info, player, dt);
    }
    // 4. The extra motions of a replaced main motion fade out with its blend.
    const ACT_MULTI_MOT_INFO* before =
        m_previousMainMotion != 0 && m_previousMainMotion != part.playingMotion ? FindMultiMotInfo(m_previousMainMotion)
                                                                                 : nullptr;
    // Runs after the rule and looks up the same tracks, so during a blend these weights are the
    // last ones written. Once the blend is over nothing here touches them.
    if (before != nullptr && player->IsBlending()) {
        if (before->handlerName == "GUARD_MOVE"_h) {
            // A fade of zero length counts as finished. With 0.1 elapsed of 0.4, progress is 0.25
            // and both tracks get weight 0.75.
            const float progress = player->m_fadeLength > 0.0f ? player->m_fadeElapsed / player->m_fadeLength : 1.0f;
            for (uint8_t track = kMultiTrackExtra; track <= kMultiTrackExtra + 1; ++track) {
                if (varo::PLAY_MANAGE_INFO* e = player->FindEntryOn(track, 0)) e->m_weight = MultiClamp01(1.0f - progress);
            }
        } else if (before->handlerName == "SLIDER_MOVE"_h) {
            // The slider's three motions drop out at once instead of fading, and the balance
            // returns to the middle so the next slide does not start leaning.
            for (uint8_t track = kMultiTrackExtra; track <= kMultiTrackExtra + 2; ++track) {
                if (varo::PLAY_MANAGE_INFO* e = player->FindEntryOn(track, 0)) e->m_weight = 0.0f;
            }
            part.sliderBalance = 0.5f;
        }
    }
    // 5. The set's permanent extra motion.
    UpdateExtMotion(animation, player);
    // 6. A bow draws as its model's draw parameter says.
    if (m_bowMotions != 0) UpdateBowDraw(player);
}

// Weighs the three draw motions on tracks 1 to 3 of the weapon's player. False means the player or
// one of the three entries is missing, and then no weight has been touched; true also covers the
// cases where the weights are deliberately left as they were.
bool ApplyBowDrawWeights(varo::gmdCObjPlayAnime* weaponPlayer, const float* draw, bool jumpBlending) {
    if (weaponPlayer == nullptr) return false;
    varo::PLAY_MANAGE_INFO* entries[3] = {};
    for (uint8_t i = 0; i < 3; ++i) {
        entries[i] = weaponPlayer->FindEntryOn(static_cast<uint8_t>(1 + i), 0);
        if (entries[i] == nullptr) return false;
    }
    float w[3];
    if (jumpBlending) {
        // While a jump blends in, the middle motion alone shows, whatever the draw value is; this
        // branch does not need a draw value at all.
        w[0] = 0.0f, w[1] = 1.0f, w[2] = 0.0f;
    } else {
        // A NaN has to stop here: both comparisons in MultiClamp01 are false for it, so it would
        // reach the weights unchanged.
        if (draw == nullptr || !std::isfinite(*draw)) return true;
        const float p = *draw;
        if (p <= 0.0f) {
            w[0] = 0.01f, w[1] = 1.0f, w[2] = 0.01f;
        } else if (p >= 2.0f) {
            // From 2 on, the second motion hands over to the third: 2.5 gives 0, 0.5, 0.5. At
            // exactly 2 the result is 0, 1, 0, which is also where the branch below ends, so there
            // is no jump between them.
            w[0] = 0.0f, w[1] = 1.0f - (p - 2.0f), w[2] = p - 2.0f;
        } else if (p >= 1.0f) {
            // From 1 to 2 the first motion hands over to the second: 1.25 gives 0.75, 0.25, 0.
            w[0] = 2.0f - p, w[1] = p - 1.0f, w[2] = 0.0f;
        } else {
            return true;  // part-way into the first pull: the weights stay
        }
    }
    // Past the full pull the weights would leave [0, 1].
    for (uint32_t i = 0; i < 3; ++i) entries[i]->m_weight = MultiClamp01(w[i]);
    return true;
}

// Looks up the parameter set by the weapon's name, then the draw parameter inside it. Zero stands
// for not found at each stage.
uint32_t FindBowDrawParam(const varo::CObject* weapon) {
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (weapon == nullptr || params == nullptr) return 0;
    const uint32_t set = params->FindSet(weapon->GetNameCrc().value);
    return set != 0 ? params->FindParam(kActBowDrawParam, set) : 0;
}

// The player passed in is the character's and only tells whether a jump is blending; the weights
// are written to the weapon's player.
void CCharaAction::UpdateBowDraw(varo::gmdCObjPlayAnime* player) {
    varo::CObject* weapon = FindBattleWeaponObject();
    varo::gmdCAnimation* animation = weapon != nullptr ? varo::FindAnimation(weapon) : nullptr;
    if (animation == nullptr) return;
    // A parameter handle names whatever lives in its slot later: it is kept for one weapon only.
    if (m_bowDrawWeapon != weapon->GetSearchHandle() || m_bowDrawParam == 0) {
        m_bowDrawWeapon = weapon->GetSearchHandle();
        m_bowDrawParam = FindBowDrawParam(weapon);
    }
    const varo::TVector4* value = m_bowDrawParam != 0 ? varo::GetCustomParamValue(m_bowDrawParam) : nullptr;
    const ActionPart& part = m_current;
    const bool jump = part.actionId == kActIdJump || part.actionId == kActIdJumpIn || part.actionId == kActIdJumpOut;
    const float draw = value != nullptr ? value->x : 0.0f;
    // Without a value a null pointer is passed, not the 0 in draw, since 0 would set the weights
    // for an undrawn bow instead of leaving them.
    ApplyBowDrawWeights(animation->GetPlayer(), value != nullptr ? &draw : nullptr, jump && player->IsBlending());
}

// The first call with a key starts the motion and its layers; later calls only weigh the layers. A
// key without a record still plays its motion, just with no layers on top.
void CCharaAction::UpdateExtMotion(varo::gmdCAnimation* animation, varo::gmdCObjPlayAnime* player) {
    const CActCfg* config = GetReadyActCfg();
    const uint32_t key = config != nullptr ? config->m_settings.extMotValue : 0;
    if (key == 0) return;
    const ACT_MULTI_MOT_INFO* info = FindMultiMotInfo(key);
    if (m_extMotionStarted != 0) {
        if (info != nullptr) ApplyExtMotionLayerWeights(*info, player);
        return;
    }
    m_extMotionStarted = 1;
    animation->PlayAnime(&m_extMotionHandle, key, 0, kMultiTrackExtMotion, 0, 0);
    const uint32_t count = info != nullptr ? (info->count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info->count
                                                                                               : ACT_MULTI_MOT_INFO::kMotionCapacity)
                                           : 0;
    // Holds the index of the last layer, not the number of layers: three motions store 2, and both
    // none and one store 0.
    if (m_pActParam != nullptr) m_pActParam->m_extMotionLayers = static_cast<uint8_t>(count > 0 ? count - 1 : 0);
    // The first layer shows, the others wait for their handler. (A sync link to the track-30
    // motion would make the player weigh each layer by that motion's weight, over the handler's.)
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t handle = 0;
        animation->PlayAnime(&handle, info->motions[i], 0, static_cast<uint8_t>(kMultiTrackExtMotion + 1 + i), 0, 0);
        if (varo::PLAY_MANAGE_INFO* layer = handle != 0 ? player->GetEntry(handle) : nullptr)
            layer->m_weight = i == 0 ? 1.0f : 0.0f;
    }
}

void CCharaAction::ApplyExtMotionLayerWeights(const ACT_MULTI_MOT_INFO& info, varo::gmdCObjPlayAnime* player) {
    // The rule the set's name selects weighs the layers; an unknown name leaves their weights.
    if (LayerWeightHandler handler = FindLayerWeightHandler(info.handlerName)) handler(&info, player, m_pActParam);
}

// Chooses the rule by the hash of its name; a name that matches no branch leaves the weights as
// they are. Speeds, aim and slider balance are written back to the current part, so they carry
// over to the next frame.
void CCharaAction::ApplyMultiMotionRule(const ACT_MULTI_MOT_INFO& info, varo::gmdCObjPlayAnime* player, float dt) {
    ActionPart& part = m_current;
    varo::PLAY_MANAGE_INFO* entries[ACT_MULTI_MOT_INFO::kMotionCapacity] = {};
    const uint32_t count = info.count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info.count : ACT_MULTI_MOT_INFO::kMotionCapacity;
    // Entries are looked up once and may be null. The set and get helpers below skip a missing
    // entry, so a rule can name an index the record does not fill; get then reads 0.
    for (uint32_t i = 0; i < count; ++i) entries[i] = player->FindEntryOn(static_cast<uint8_t>(kMultiTrackExtra + i), 0);
    auto set = [&](uint32_t i, float w) {
        if (i < count && entries[i] != nullptr) entries[i]->m_weight = MultiClamp01(w);
    };
    auto get = [&](uint32_t i) { return i < count && entries[i] != nullptr ? entries[i]->m_weight : 0.0f; };
    const uint32_t rule = info.handlerName;
    if (rule == "GUARD_MOVE"_h || rule == "TALK_MUL"_h || rule == "STAND_FLY"_h || rule == "CHUDAIN_BOMBER"_h ||
        rule == "MANTICORE_TURN_TAIL"_h) {
        set(0, 1.0f);
        set(1, 1.0f);
        // The bomber's extra motions pose the model every frame: its pose counts as changed.
        if (rule == "CHUDAIN_BOMBER"_h) {
            if (varo::gmdCObjModelComponent* model = varo::FindModelComponent(GetObject())) model->m_changed = 1;
        }
        if (rule == "MANTICORE_TURN_TAIL"_h && count > 1 && entries[1] != nullptr) entries[1]->m_speed = 3.5f;
    } else if (rule == "LONG_LANGE_CHARGE"_h) {
        CCharaActParam* p = m_pActParam;
        // Draining takes precedence over aiming. At a rate of 0.5 and dt of 0.02 both weights lose
        // 0.01 a frame and stop at 0.
        if (p != nullptr && p->m_chargeDrainRate > 0.0f) {
            // The charge drains: both aim weights fall away.
            set(1, get(1) - p->m_chargeDrainRate * dt);
            set(2, get(2) - p->m_chargeDrainRate * dt);
        } else if (p == nullptr || p->m_aimFrozen == 0) {
            ActTargetPoint target;
            varo::CObject* owner = GetObject();
            bool found = false;
            // A fixed point wins over a tracked target, which is then not even queried.
            if (part.fixedTargetSet != 0) {
                target.position = part.fixedTarget;
                found = true;
            } else {
                found = part.target != 0 && owner != nullptr &&
                        GetActTargetPoint(part.target, part.targetPart, part.targetMode != 0, m_frame.position,
                                          m_frame.rotation.y, &target);
            }
            if (found) {
                // Chest to chest: each body's position raised by half its height.
                const float ownHeight = m_pCharaParam != nullptr ? m_pCharaParam->m_height : 0.0f;
                const varo::TVector3 from(m_frame.position.x, m_frame.position.y + ownHeight * 0.5f, m_frame.position.z);
                const varo::TVector3 to(target.position.x, target.position.y + target.height * 0.5f, target.position.z);
                const varo::TVector3 aim = varo::NormalizeVec3(varo::SubVec3(to, from));
                // aim.y is the sine of the elevation, from -1 to 1. The value closes 25 * dt of
                // the gap, half of it at dt 0.02. Its sign picks the entry: 0.3 gives entry 2
                // weight 0.3 and entry 1 zero, and -0.3 the reverse.
                part.aimValue += (aim.y - part.aimValue) * dt * 25.0f;
                set(1, std::fmax(-part.aimValue, 0.0f));
                set(2, std::fmax(part.aimValue, 0.0f));
            } else {
                set(1, 0.0f);
                set(2, 0.0f);
                // Back to level, so the next target is eased in from straight ahead and not from
                // the last one's height.
                part.aimValue = 0.0f;
            }
        }
    } else if (rule == "SLIDER_MOVE"_h) {
        CMapGimmickRef* slider = FindMapGimmickRef(GetObject());
        if (slider != nullptr && m_frame.condition.colState <= 1) {
            // 0.5 is square across the slider's axis; the balance leans to either side of it.
            const float yaw = m_frame.rotation.y;
            const varo::TVector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // returns NaN.
            const float cosine = std::fmax(-1.0f, std::fmin(1.0f, varo::DotVec3(forward, slider->m_sliderAxis)));
            const float s = std::acos(cosine) / kMultiPi;
            float& b = part.sliderBalance;
            // Across the axis s is 0.5, along it 0 or 1. The factor 12 makes a side motion full at
            // 1/12 from the middle, or 15 degrees of yaw: b = 0.55 gives weights 0.6, 0.4 and 0.
            b += (s - b) * dt * 3.0f;
            set(0, (b - 0.5f) * 12.0f);
            set(1, 1.0f - std::fabs(0.5f - b) * 12.0f);
            set(2, (0.5f - b) * 12.0f);
        }
    } else if (rule == "DORARANARGA_MOVE"_h) {
        const varo::TVector3 dir = m_MoveDir;
        // With no move direction the weights of the last movement stay.
        if (dir.x != 0.0f || dir.y != 0.0f || dir.z != 0.0f) {
            const float horizontal = std::sqrt(dir.x * dir.x + dir.z * dir.z);
            // A purely vertical move has no heading, so its sideways angle is taken as 0.
            // Otherwise the heading uses the same x, z order as the yaw, which makes the
            // difference the turn away from the facing.
            const float m = horizontal > 0.0f ? varo::WrapAnglePi(std::atan2(dir.x, dir.z) - m_frame.rotation.y) : 0.0f;
            const float o = std::atan2(dir.y, horizontal);
            // Entry 0 the body; 1 up, 2 down, 3 right, 4 left, each by its own limit in degrees.
            auto bend = [](float angle, float limitDegrees) {
                const float degrees = std::fabs(angle) * 180.0f / kMultiPi;
                // The squared share keeps small angles subtle: 30 degrees against a limit of 60
                // gives 0.25, not 0.5. A limit of 0 gives full weight at the slightest angle and
                // avoids the division.
                const float share = limitDegrees > 0.0f ? std::fmin(degrees / limitDegrees, 1.0f) : (degrees > 0.0f ? 1.0f : 0.0f);
                return share * share;
            };
            set(0, 1.0f);
            set(1, o > 0.0f ? bend(o, info.rates[1]) : 0.0f);
            set(2, o < 0.0f ? bend(o, info.rates[2]) : 0.0f);
            set(3, m > 0.0f ? bend(m, info.rates[3]) : 0.0f);
            set(4, m < 0.0f ? bend(m, info.rates[4]) : 0.0f);
        }
    } else if (rule == "ABSORP_FUNYA"_h || rule == "ABSORP_FUNYA_MOVE"_h) {
        // The two names share one rule and differ only in which entry holds the standing motion.
        const uint32_t standing = rule == "ABSORP_FUNYA"_h ? 0 : 1;
        const uint32_t moving = 1 - standing;
        const uint8_t level = m_frame.condition.moveLv;
        const uint8_t previousLevel = m_previous.condition.moveLv;
        // On the action's first frame, when the character was moving before but no movement is
        // requested now, the moving motion starts at full weight. The branches below then fade it
        // from there, 0.05 a call, so the pose does not snap to standing.
        if (m_request.condition.moveLv == 0 && (previousLevel == 2 || previousLevel == 3) && part.actionTime <= dt) {
            set(standing, 0.0f);
            set(moving, 1.0f);
        } else if (level == 2 || level == 3) {
            const float w = std::fmin(get(moving) + kMultiFunyaStep, 1.0f);
            set(moving, w);
            set(standing, 1.0f - w);
        } else {
            const float w = std::fmin(get(standing) + kMultiFunyaStep, 1.0f);
            set(standing, w);
            set(moving, 1.0f - w);
        }
    } else if (rule == "STAIRS"_h) {
        const float base = part.actionData != nullptr && part.actionData->moveSpeed > 0.0f ? part.actionData->moveSpeed : 0.0f;
        // A negative rate means the record gives no speed for that motion, and the action's own
        // speed is used; 0 is a real speed of 0.
        const float s1 = info.rates[0] >= 0.0f ? info.rates[0] : base;
        const float s2 = info.rates[1] >= 0.0f ? info.rates[1] : base;
        const float s3 = info.rates[2] >= 0.0f ? info.rates[2] : base;
        float v = 0.0f;
        if (count > 1 && m_pActParam != nullptr && varo::LengthVec3(m_MoveDir) > 0.0f) {
            // The slope along the move: the ground normal leaning against the move climbs.
            const varo::TVector3 n = m_pActParam->m_colNormal;
            const float along = -varo::DotVec3(n, varo::NormalizeVec3(varo::TVector3(m_MoveDir.x, 0.0f, m_MoveDir.z)));
            const float angle = std::asin(std::fmax(-1.0f, std::fmin(1.0f, along)));
            // v is the slope as a signed share of the stairs angle, positive uphill: a 10 degree
            // climb gives 0.5, so the level and the upward motion get half each. It stays 0 while
            // standing still.
            v = angle / kMultiStairsAngle;
            // Recovers last frame's v from the weights, since no member stores it: a downward
            // weight of 0.4 reads as -0.4. From there v closes 6 * dt of the gap, a tenth at 60
            // frames a second. When entry 0 is at full weight the new slope is taken directly.
            if (get(0) < 1.0f) {
                const float u = get(1) > 0.0f ? -get(1) : get(2);
                v = u + (v - u) * 6.0f * dt;
            }
            v = std::fmax(-1.0f, std::fmin(1.0f, v));
            // While motions blend, a slope of any size counts as full stairs up or down.
            if (m_frame.blending != 0 && v != 0.0f) v = v > 0.0f ? 1.0f : -1.0f;
        }
        const float w0 = 1.0f - std::fabs(v), w1 = std::fmax(-v, 0.0f), w2 = std::fmax(v, 0.0f);
        set(0, w0);
        set(1, w1);
        set(2, w2);
        // The speed is mixed by the same weights as the motions, so the feet and the movement
        // agree. On a full slope it is cut to its horizontal part: a stairs speed of 3 becomes
        // about 2.82.
        float speed = w0 * s1 + w1 * s2 + w2 * s3;
        if (std::fabs(v) >= 1.0f) speed *= kMultiCosStairs;
        part.moveSpeed = speed;
    }
}

// The handles are zeroed even when no player is left to stop them, so UpdateRunLean will start the
// motions afresh instead of using stale ones.
void CCharaAction::ClearLeanMotions() {
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    for (uint32_t& handle : m_leanMotions) {
        if (player != nullptr && handle != 0) player->Stop(handle, false);
        handle = 0;
    }
    m_lean = 0.0f;
}

// Works in two halves: the lean value is updated whether or not the main motion has an entry, and
// the weights only when it has one. A dt of 0 returns first because the turn rate divides by it.
void CCharaAction::UpdateRunLean(float dt) {
    if (dt <= 0.0f) return;
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    varo::PLAY_MANAGE_INFO* main = player != nullptr && m_mainMotion != 0 ? player->GetEntry(m_mainMotion) : nullptr;
    // The turn this frame.
    const float yaw = m_CurrentRot.y;
    float h = varo::WrapAnglePi(yaw - m_previousYaw);
    // Stored on each call and not just while running; otherwise a run would begin with all the
    // turning done since the last one.
    m_previousYaw = yaw;
    const bool attack = m_pActParam != nullptr && m_pActParam->m_isAttackMode;
    if (m_current.actionId == kActIdRun && !attack) {
        // More than a full circle a second, over 6 degrees in a frame at 60 a second, counts as a
        // jump in facing and not as a turn.
        if (std::fabs(h) / dt > 2.0f * kMultiPi) h = 0.0f;
        const bool growing = (m_turnRate >= 0.0f) == (h >= 0.0f) && std::fabs(m_turnRate) <= std::fabs(h / dt);
        const float k = growing ? 0.5f : 0.25f;
        // A low-pass filter that settles at h / dt for a steady turn. The larger k lets the rate
        // build up slowly, the smaller one lets it fall off or reverse faster.
        m_turnRate = (m_turnRate * k + h) / (k + dt);
        const float a = std::fabs(m_turnRate);
        if (a > kMultiLeanFull) m_turnRate = m_turnRate > 0.0f ? kMultiLeanFull : -kMultiLeanFull;
        float target = 0.0f;
        if (a > kMultiLeanStart) {
            const float b = std::fmin((a - kMultiLeanStart) / (kMultiLeanFull - kMultiLeanStart), 1.0f);
            // The curve b(b + 1)/2 runs from 0 to 1 and starts gently: 47.5 degrees a second is
            // halfway, b = 0.5, and gives a target of 0.375.
            target = (m_turnRate > 0.0f ? 1.0f : -1.0f) * b * (b + 1.0f) * 0.5f;
        }
        float e = 3.0f * (m_pCharaParam != nullptr ? m_pCharaParam->m_deltaBankRate : 0.1f);
        // While the lean grows on one side, its step scales with the lean's square plus a small
        // floor: it starts slowly and speeds up, and without the floor it could never leave 0.
        // Easing back or changing sides skips this and runs at double rate.
        if ((m_lean >= 0.0f) == (target >= 0.0f) && std::fabs(target) >= std::fabs(m_lean))
            e *= m_lean * m_lean * (1.0f - 0.15f * 0.1f) + 0.15f * 0.1f;
        else
            e *= 2.0f;
        // The exponent is 1 at 60 frames a second and smaller for longer frames, which raises the
        // share covered: 0.04 becomes 0.2 at 30. The cap at 1 keeps the lean from passing its
        // target.
        m_lean += (target - m_lean) * std::fmin(std::pow(e, 1.0f / (60.0f * dt)), 1.0f);
    } else {
        m_turnRate = 0.0f;
        const float step = 60.0f * dt * (m_pCharaParam != nullptr ? m_pCharaParam->m_addBankRate : 0.01f);
        // Outside a run the lean returns to 0 in a straight line and stops there without crossing
        // over: at the fallback rate a full lean takes 100 frames at 60 a second.
        m_lean = m_lean > 0.0f ? std::fmax(0.0f, m_lean - step) : std::fmin(0.0f, m_lean + step);
    }
    // A non-null main also proves that the player and the animation exist, and the loop below
    // relies on that.
    if (main == nullptr) return;
    // The lean motions follow the main motion when the model has them.
    static const uint32_t kLeanNames[2] = {varo::CalcNameHash("走り1加算左1"), varo::CalcNameHash("走り1加算右1")};
    for (uint32_t i = 0; i < 2; ++i) {
        // Started on first need and tried again while the handle is 0, so a model without these
        // motions simply runs without them.
        if (m_leanMotions[i] == 0 && HasMotion(kLeanNames[i], GetObject()))
            animation->PlayAnime(&m_leanMotions[i], kLeanNames[i], 0, kMultiLeanTracks[i], 0, 0);
        varo::PLAY_MANAGE_INFO* lean = m_leanMotions[i] != 0 ? player->GetEntry(m_leanMotions[i]) : nullptr;
        if (lean == nullptr) continue;
        const float span = static_cast<float>(lean->m_endFrame) - static_cast<float>(lean->m_startFrame);
        // Puts the lean motion at the same share of its length as the main motion, so the steps
        // stay in phase even when the two differ in length.
        lean->m_frame = lean->m_startFrame + span * main->GetNormalizedPosition();
        lean->m_weight = i == 0 ? (m_lean >= 0.0f ? std::fabs(m_lean) : 0.0f) : (m_lean < 0.0f ? std::fabs(m_lean) : 0.0f);
    }
    // The main motion gives up what the lean takes: a lean of -0.3 leaves it 0.7 and gives the
    // second lean motion 0.3. With no lean motion started its weight is not touched.
    if (m_leanMotions[0] != 0 || m_leanMotions[1] != 0) main->m_weight = 1.0f - std::fabs(m_lean);
}

}  // namespace vesk
