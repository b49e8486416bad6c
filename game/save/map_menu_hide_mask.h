// Which cells of each map's screen the player has uncovered: 53 masks, one per map that has a map
// screen, each F floors of an S x S grid (the world map 256 x 256, the others 64 x 64 with one to
// seven floors) and the name hash of its map. Cell (x, y) of floor f is bit f S^2 + y S + x, in
// little-endian 32-bit words; 1 = uncovered. A map is found by the id stored in its mask (loaded
// with the mask), testing the masks in field order. Cells outside the grid are never touched.
#pragma once

#include <cstdint>

#include "game/save/save_block.h"

namespace vesk {

template <uint32_t F, uint32_t S>
struct MAP_MENU_HIDE_MASK_INFO {
    static constexpr bool kPropertyPlainValue = true;
    static constexpr uint32_t kFloors = F;
    static constexpr uint32_t kSize = S;
    static constexpr uint32_t kWordsPerFloor = S * S / 32;
    uint32_t bits[F * kWordsPerFloor];
    uint32_t mapId;
};

// The masks in field order: field name, map name, floors, grid size.
#define VESK_HIDE_MASKS(X)    \
    X(m_world, "w01", 1, 256) \
    X(m_d01, "d01", 2, 64)    \
    X(m_d02, "d02", 2, 64)    \
    X(m_d03, "d03", 1, 64)    \
    X(m_d04, "d04", 3, 64)    \
    X(m_d05, "d05", 7, 64)    \
    X(m_d07, "d07", 1, 64)    \
    X(m_d08, "d08", 4, 64)    \
    X(m_s30, "s30", 1, 64)    \
    X(m_s31, "s31", 1, 64)    \
    X(m_s32, "s32", 1, 64)    \
    X(m_s33, "s33", 1, 64)    \
    X(m_s34, "s34", 1, 64)    \
    X(m_s35, "s35", 1, 64)    \
    X(m_s36, "s36", 1, 64)    \
    X(m_s37, "s37", 1, 64)    \
    X(m_s39, "s39", 1, 64)    \
    X(m_s40, "s40", 1, 64)    \
    X(m_s41, "s41", 1, 64)    \
    X(m_s42, "s42", 1, 64)    \
    X(m_s43, "s43", 1, 64)    \
    X(m_s44, "s44", 1, 64)    \
    X(m_s45, "s45", 1, 64)    \
    X(m_s46, "s46", 1, 64)    \
    X(m_s47, "s47", 1, 64)    \
    X(m_s48, "s48", 1, 64)    \
    X(m_s49, "s49", 1, 64)    \
    X(m_s50, "s50", 1, 64)    \
    X(m_s51, "s51", 1, 64)    \
    X(m_s52, "s52", 1, 64)    \
    X(m_s53, "s53", 1, 64)    \
    X(m_s54, "s54", 1, 64)    \
    X(m_s55, "s55", 1, 64)    \
    X(m_s56, "s56", 1, 64)    \
    X(m_s57, "s57", 1, 64)    \
    X(m_s58, "s58", 1, 64)    \
    X(m_s59, "s59", 1, 64)    \
    X(m_s60, "s60", 1, 64)    \
    X(m_s61, "s61", 1, 64)    \
    X(m_s62, "s62", 1, 64)    \
    X(m_s63, "s63", 1, 64)    \
    X(m_s64, "s64", 1, 64)    \
    X(m_s65, "s65", 1, 64)    \
    X(m_s69, "s69", 1, 64)    \
    X(m_s71, "s71", 1, 64)    \
    X(m_s72, "s72", 1, 64)    \
    X(m_s73, "s73", 1, 64)    \
    X(m_s74, "s74", 1, 64)    \
    X(m_s75, "s75", 1, 64)    \
    X(m_s76, "s76", 1, 64)    \
    X(m_s77, "s77", 1, 64)    \
    X(m_s78, "s78", 1, 64)    \
    X(m_s79, "s79", 1, 64)

class CGDDMapMenuHideMask : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 9;

    struct PERMANENT {
        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
#define VESK_HIDE_MASK_MEMBER(field, map, floors, size) MAP_MENU_HIDE_MASK_INFO<floors, size> field;
        VESK_HIDE_MASKS(VESK_HIDE_MASK_MEMBER)
#undef VESK_HIDE_MASK_MEMBER
    };

    static const varo::PropertyDescTable* PropertyTable();

    // Writes the 53 map ids and clears every bit.
    CGDDMapMenuHideMask();

    uint32_t GetTypeId() const override {
        return kTypeId;
    }
    const SaveFieldTable* GetFieldTable() const override {
        return PropertyTable();
    }
    uint32_t GetVersion() const override {
        return 1;
    }
    uint32_t GetDataSize() const override {
        return sizeof(PERMANENT);
    }
    void* GetData() override {
        return &m_permanent;
    }

    // F of the map's mask, 0 when no mask has the id.
    uint32_t GetHideMaskFloorCount(const uint32_t* mapId) const;
    // S of the map's mask, 0 when no mask has the id.
    uint32_t GetHideMaskSize(const uint32_t* mapId) const;
    // The floor's first word; null when no mask has the id or the floor is not below F.
    const uint32_t* GetHideMaskFloorData(const uint32_t* mapId, uint32_t floor) const;
    // The cell's bit; 1 when the map, floor or cell lies outside the masks.
    uint32_t GetHideMaskBit(const uint32_t* mapId, uint32_t floor, uint32_t x, uint32_t y) const;
    // Sets the cell's bit (never clears); nothing outside the map's grid and floors.
    void SetHideMaskBit(const uint32_t* mapId, uint32_t floor, uint32_t x, uint32_t y);
    // Every bit of the floor set.
    void UncoverHideMaskFloor(const uint32_t* mapId, uint32_t floor);
    // Every mask's bits cleared; the map ids stay.
    void ResetHideMask();
    void ClearWorkMask();

    PERMANENT m_permanent;
    uint8_t m_workMask[512] = {};
    uint32_t m_workValue = 0;

private:
    struct MaskView {
        uint32_t* bits;
        uint32_t floors;
        uint32_t size;
    };
    bool FindMask(const uint32_t* mapId, MaskView* view) const;
};

static_assert(sizeof(CGDDMapMenuHideMask::PERMANENT) == 41684);

}  // namespace vesk
