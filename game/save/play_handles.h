// The character and item handles: bits 0-11 the index in the list or collection, bits 12-15 the
// kind (the list), bits 16-31 the index + 1, so no valid handle is 0. There is no generation: a
// slot that is reused issues the same value again, and an entry repeats its own handle so that a
// lookup compares all 32 bits. The two handles share the layout but are distinct types.
#pragma once

#include <cstdint>

namespace vesk {
namespace util {

template <class Tag>
struct GENERIC_HANDLE {
    static constexpr bool kPropertyPlainValue = true;
    static constexpr uint32_t kIndexBits = 12;
    static constexpr uint32_t kKindBits = 4;

    uint32_t value = 0;

    static constexpr GENERIC_HANDLE Make(uint32_t index, uint32_t kind) {
        return GENERIC_HANDLE{(index + 1) << 16 | (kind & 15u) << 12 | (index & 4095u)};
    }
    constexpr uint32_t Index() const { return value & 4095u; }
    constexpr uint32_t Kind() const { return value >> 12 & 15u; }
    explicit constexpr operator bool() const { return value != 0; }
    friend constexpr bool operator==(const GENERIC_HANDLE&, const GENERIC_HANDLE&) = default;
};

}  // namespace util

struct CharaHandleTag;
struct ItemHandleTag;
using CharaHandle = util::GENERIC_HANDLE<CharaHandleTag>;
using ItemHandle = util::GENERIC_HANDLE<ItemHandleTag>;
static_assert(sizeof(CharaHandle) == 4 && sizeof(ItemHandle) == 4);
static_assert(CharaHandle::Make(0, 0).value == 0x00010000u);
static_assert(CharaHandle::Make(5, 3).value == 0x00063005u);

}  // namespace vesk
