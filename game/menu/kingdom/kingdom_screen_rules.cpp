// The kingdom screen's arithmetic (see kingdom_screen_rules.h).
#include "game/menu/kingdom/kingdom_screen_rules.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {

using varo::operator""_h;

uint32_t KingdomOutputWidth(const KingdomScreenInput& in) {
    return in.outputW != 0 ? in.outputW : in.renderW;
}

uint32_t KingdomOutputHeight(const KingdomScreenInput& in) {
    return in.outputH != 0 ? in.outputH : in.renderH;
}

// Modes 1 and 4 are first reduced to 2 or 3, then each remaining mode sets a scale and, by
// alignment, an offset. With the mapping off, a zero size or a mode outside 1-5, the result is the
// identity: offsets 0, scales 1.
KingdomScreenMapping CalcKingdomScreenMapping(const KingdomScreenInput& in) {
    KingdomScreenMapping m;
    if (!in.mappingOn) return m;
    const uint32_t wo = KingdomOutputWidth(in), ho = KingdomOutputHeight(in);
    const uint32_t c = in.renderW * (in.layout == 1 || in.layout == 2 ? 2u : 1u);
    const uint32_t d = in.renderH * (in.layout == 2 ? 2u : 1u);
    const float a = in.aspect;
    const uint8_t g = in.alignment;
    uint8_t mode = in.fitMode;
    // An aspect of 1.2 turns mode 1 into 3, which scales X by 1.2, and mode 4 into 2, which scales
    // Y by 1/1.2. At exactly 1 or below the two swap.
    if (mode == 1) mode = a > 1.0f ? 3 : 2;
    else if (mode == 4) mode = a > 1.0f ? 2 : 3;
    // A size of 0 leaves nothing to scale by.
    if (c == 0 || d == 0) return m;
    // In each bit pair a value of 0 or 1 step leaves the offset at 0, the centred value halves it
    // and the highest value keeps it whole. An alignment of 0x0A centres both axes.
    const bool vCentre = (g & 0xC) == 8, hCentre = (g & 3) == 2;
    if (mode == 2) {
        m.scaleY = 1.0f / a;
        if ((g & 0xC) > 4) {
            // The height the image takes at the full output width, less the output height. Render
            // 1280x720 on output 1920x1200 with layout 0 gives 720 * 1920 / 1280 - 1200 = -120, or
            // -60 when centred. The product is taken in 64 bits because two 32-bit sizes can
            // overflow 32.
            m.offsetY = static_cast<float>(static_cast<uint64_t>(d) * wo) / static_cast<float>(c) - static_cast<float>(ho);
            if (vCentre) m.offsetY *= 0.5f;
        }
    } else if (mode == 3) {
        m.scaleX = a;
        if ((g & 3) > 1) {
            m.offsetX = static_cast<float>(static_cast<uint64_t>(c) * ho) / static_cast<float>(d) - static_cast<float>(wo);
            if (hCentre) m.offsetX *= 0.5f;
        }
    } else if (mode == 5) {
        // Both axes take the width's ratio, so the proportions stay. For 1280 on 1920 the scale is
        // 1.5 and the full X offset (1280 - 1920) / 1.5, about -426.7.
        m.scaleX = m.scaleY = static_cast<float>(wo) / static_cast<float>(c);
        if (m.scaleX == 0.0f) return KingdomScreenMapping{};
        if ((g & 3) > 1) {
            m.offsetX = (static_cast<float>(c) - static_cast<float>(wo)) / m.scaleX;
            if (hCentre) m.offsetX *= 0.5f;
        }
        if ((g & 0xC) > 4) {
            m.offsetY = (static_cast<float>(d) - static_cast<float>(ho)) / m.scaleY;
            if (vCentre) m.offsetY *= 0.5f;
        }
    }
    return m;
}

// 0.5 s left gives 0, 0.25 s gives 1 - 0.0625 = 0.9375. The time must not exceed 0.5: 0.6 already
// gives about -1.07, a point behind the start.
float KingdomCursorEase(float easeTime) {
    const float t = std::max(easeTime, 0.0f) * 2.0f;
    const float t2 = t * t;
    return 1.0f - t2 * t2;
}

float KingdomCameraSpeed(bool hasRecord, float normalSpeed, float fastSpeed, bool speedUp) {
    if (!hasRecord) return 3.0f;
    return speedUp ? fastSpeed : normalSpeed;
}

float KingdomZoomedDistance(float distance, float zoomDelta, float speed) {
    return std::max(10.0f, distance + zoomDelta * speed);
}

bool IsKingdomClick(float pressX, float pressY, float lastX, float lastY, float pressTime, float decideWait) {
    const float dx = lastX - pressX, dy = lastY - pressY;
    // The distance is compared squared, so 2.0 stands for sqrt(2) pixels: a move of (1, 1) is
    // still a click, one of (2, 0) only if the press was short enough.
    return dx * dx + dy * dy <= 2.0f || pressTime <= decideWait;
}

// The limit must not be negative, since std::clamp requires its lower bound not to exceed the
// upper.
float ClampKingdomDragDelta(float delta, float limit) {
    return std::clamp(delta, -limit, limit);
}

// The order of the tests is the priority, and it follows the enum, not the struct's field order.
// Nothing is cleared here, so a request stays first until the caller resets it.
KingdomRequest NextKingdomRequest(const KingdomRequests& r) {
    if (r.focus != 0) return KingdomRequest::kFocus;
    if (r.construct != 0) return KingdomRequest::kConstruct;
    if (r.castleLevelUp != 0) return KingdomRequest::kCastleLevelUp;
    if (r.abilityDone != 0) return KingdomRequest::kAbilityDone;
    if (r.charaLevelUp != 0) return KingdomRequest::kCharaLevelUp;
    if (r.mainInfo != 0) return KingdomRequest::kMainInfo;
    if (r.money != 0) return KingdomRequest::kMoney;
    return KingdomRequest::kNone;
}

int8_t KingdomRequestSubState(KingdomRequest request) {
    switch (request) {
    case KingdomRequest::kFocus: return 1;
    case KingdomRequest::kConstruct: return 2;
    case KingdomRequest::kCastleLevelUp: return 3;
    case KingdomRequest::kAbilityDone: return 4;
    case KingdomRequest::kCharaLevelUp: return 5;
    case KingdomRequest::kMainInfo: return 6;
    case KingdomRequest::kMoney: return 7;
    case KingdomRequest::kNone: break;
    }
    return 0;
}

uint32_t KingdomBuildingMenuGroup(uint8_t kind, uint8_t level, uint8_t function) {
    if (kind != kKingdomTypeCastle) {
        // The level is tested before the function, so an unbuilt training building still opens on
        // the "other" group. The castle skips both tests and keeps its group even at level 0.
        if (level == 0) kind = 5;
        else if (function == kKingdomFunctionTraining) kind = 0;
    }
    switch (kind) {
    case 1: return "kingdom_building_castle"_h;
    case 0:
    case 2:
    case 3: return "kingdom_building_placement"_h;
    case 4: return "kingdom_building_special"_h;
    case 5: return "kingdom_building_other"_h;
    default: return 0;
    }
}

KingdomMarkerLook KingdomMarkerLookOf(const KingdomMarkerFacts& f) {
    KingdomMarkerLook look;
    look.font = "kdm_bln_br02_font"_h;
    if (f.kind == kKingdomTypeCastle) {
        look.kind = kKingdomMarkerCastle;
    } else if (f.level == 0) {
        look.kind = kKingdomMarkerUnbuilt;
    } else if (f.kind == 5) {
        look.kind = kKingdomMarkerOther;
    } else {
        // The font set at the top stays when only some of the places are filled. Zero workers is
        // tested first, so a building with capacity 0 counts as empty, not as full.
        if (f.workers == 0) look.font = "kdm_bln_r02_font"_h;
        else if (f.workers == f.capacity) look.font = "kdm_bln_b02_font"_h;
        // A running development hides whether the building can be entered; at progress 1 it shows
        // as developed for as long as the flag stays set.
        if (f.developing) look.kind = f.progress >= 1.0f ? kKingdomMarkerDeveloped : kKingdomMarkerDeveloping;
        else look.kind = f.enterable ? kKingdomMarkerBuilt : kKingdomMarkerClosed;
    }
    return look;
}

bool IsKingdomBuildingEnterable(bool openAll, bool open03, bool usableEarly) {
    return openAll || (open03 && usableEarly);
}

// The levels must ascend, as the search stops at the first that is too high. With minimums 1, 3,
// 5, level 4 stops at the 5 and gives entry 1, level 0 gives 0 and level 9 gives 2.
int32_t PickKingdomMarkerOffset(const uint8_t* minimumLevels, uint32_t count, uint8_t level) {
    if (minimumLevels == nullptr || count == 0) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (minimumLevels[i] > level) return i == 0 ? 0 : static_cast<int32_t>(i) - 1;
    }
    return static_cast<int32_t>(count) - 1;
}

}  // namespace vesk
