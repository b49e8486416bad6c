// The hide masks: field table, lookups by map id and cell access.
#include "game/save/map_menu_hide_mask.h"

#include <cstddef>
#include <cstring>

#include "engine/foundation/hash.h"

namespace vesk {

// clang-format off
#define VESK_HIDE_MASK_PROP(field, map, floors, size) VARO_PROP(field),
// Keeps one bit grid per map inside a single data record and finds a grid through the map id word
// stored straight after its bits. A layout table built from the same field list as the record
// gives each grid's offset, floor count and side, so grids of different sizes can be handled as
// plain word arrays. FindMask walks that table and hands the queries and setters a view into the
// record. The constructor has to write the ids before a lookup can succeed, and clearing must
// leave them alone.
VARO_PROPERTY_TABLE(CGDDMapMenuHideMask::PERMANENT, nullptr){
    VESK_HIDE_MASKS(VESK_HIDE_MASK_PROP)
} VARO_PROPERTY_TABLE_END;
#undef VESK_HIDE_MASK_PROP

VARO_PROPERTY_TABLE(CGDDMapMenuHideMask, nullptr){
    VARO_PROP(m_permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace hide_mask_detail {

// One row per mask replaces the template arguments at run time. The offset comes from offsetof, so
// the rows follow the record if a field is added or resized.
struct MaskLayout {
    uint32_t offset;  // of the bits within the record
    uint32_t floors;
    uint32_t size;
    uint32_t mapHash;
};

using Permanent = CGDDMapMenuHideMask::PERMANENT;
#define VESK_HIDE_MASK_LAYOUT(field, map, floors, size) \
    {static_cast<uint32_t>(offsetof(Permanent, field)), floors, size, varo::ConstCrc32(map)},
constexpr MaskLayout kMasks[] = {VESK_HIDE_MASKS(VESK_HIDE_MASK_LAYOUT)};
#undef VESK_HIDE_MASK_LAYOUT
static_assert(std::size(kMasks) == 53);

// Also the index of the mask's id word, which follows the bits directly: for "d01" 2 * 64 * 64 /
// 32 = 256, so words 0-255 are bits and word 256 is the id.
uint32_t WordsOf(const MaskLayout& m) {
    return m.floors * m.size * m.size / 32;
}

// The const is cast away so that the const FindMask can serve the setters too; const callers must
// only read through the result.
uint32_t* BitsOf(const Permanent& record, const MaskLayout& m) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(const_cast<Permanent*>(&record)) +
                                       m.offset);
}

}  // namespace hide_mask_detail

CGDDMapMenuHideMask::CGDDMapMenuHideMask() {
    std::memset(static_cast<void*>(&m_permanent), 0, sizeof m_permanent);
    for (const hide_mask_detail::MaskLayout& m : hide_mask_detail::kMasks) {
        hide_mask_detail::BitsOf(m_permanent, m)[hide_mask_detail::WordsOf(m)] = m.mapHash;
    }
}

bool CGDDMapMenuHideMask::FindMask(const uint32_t* mapId, MaskView* view) const {
    if (mapId == nullptr) return false;
    for (const hide_mask_detail::MaskLayout& m : hide_mask_detail::kMasks) {
        uint32_t* bits = hide_mask_detail::BitsOf(m_permanent, m);
        // Compares with the id in the record, not with mapHash in the layout row.
        if (bits[hide_mask_detail::WordsOf(m)] == *mapId) {
            *view = MaskView{bits, m.floors, m.size};
            return true;
        }
    }
    return false;
}

uint32_t CGDDMapMenuHideMask::GetHideMaskFloorCount(const uint32_t* mapId) const {
    MaskView v;
    return FindMask(mapId, &v) ? v.floors : 0;
}

uint32_t CGDDMapMenuHideMask::GetHideMaskSize(const uint32_t* mapId) const {
    MaskView v;
    return FindMask(mapId, &v) ? v.size : 0;
}

const uint32_t* CGDDMapMenuHideMask::GetHideMaskFloorData(const uint32_t* mapId, uint32_t floor) const {
    MaskView v;
    // FindMask must be tested first, as the view is filled only when it succeeds.
    if (!FindMask(mapId, &v) || floor >= v.floors) return nullptr;
    return v.bits + floor * (v.size * v.size / 32);
}

uint32_t CGDDMapMenuHideMask::GetHideMaskBit(const uint32_t* mapId, uint32_t floor, uint32_t x,
                                             uint32_t y) const {
    MaskView v;
    if (!FindMask(mapId, &v) || floor >= v.floors || x >= v.size || y >= v.size) return 1;
    // Cell (5, 2) of floor 1 in a 64 grid: 4096 + 128 + 5 = 4229, which is word 132, bit 5.
    const uint32_t n = floor * v.size * v.size + y * v.size + x;
    return v.bits[n / 32] >> (n % 32) & 1u;
}

void CGDDMapMenuHideMask::SetHideMaskBit(const uint32_t* mapId, uint32_t floor, uint32_t x, uint32_t y) {
    MaskView v;
    if (!FindMask(mapId, &v) || floor >= v.floors || x >= v.size || y >= v.size) return;
    const uint32_t n = floor * v.size * v.size + y * v.size + x;
    v.bits[n / 32] |= 1u << (n % 32);
}

void CGDDMapMenuHideMask::UncoverHideMaskFloor(const uint32_t* mapId, uint32_t floor) {
    MaskView v;
    if (!FindMask(mapId, &v) || floor >= v.floors) return;
    const uint32_t words = v.size * v.size / 32;
    std::memset(v.bits + floor * words, 0xFF, words * 4);
}

void CGDDMapMenuHideMask::ResetHideMask() {
    for (const hide_mask_detail::MaskLayout& m : hide_mask_detail::kMasks) {
        // Stops just before the id word; wiping that too would make the map impossible to find.
        std::memset(hide_mask_detail::BitsOf(m_permanent, m), 0, hide_mask_detail::WordsOf(m) * 4);
    }
}

// The work mask lies outside PERMANENT, so GetData does not cover it.
void CGDDMapMenuHideMask::ClearWorkMask() {
    std::memset(m_workMask, 0, sizeof m_workMask);
    m_workValue = 0;
}

}  // namespace vesk
