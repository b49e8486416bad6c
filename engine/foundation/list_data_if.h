// Element interface policies of the fixed-capacity lists: how an element is constructed in a
// slot, how its life ends when it leaves the list, and where its key lies. Every policy builds
// a default element in place; they differ in destruction and key. Keys are compared as unsigned
// integers of the key type's width, whatever the key type is (integer, hash, handle record).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// The key member of an element type. T names it with
//     static constexpr auto kListKey = &T::m_key;
// (a member of a base class works too), or specialises ListKeyAccess<T>.
template <class T>
struct ListKeyAccess {
    static auto Get(const T& element) { return element.*T::kListKey; }
    template <class K>
    static void Set(T& element, const K& key) {
        using Member = std::remove_cvref_t<decltype(element.*T::kListKey)>;
        element.*T::kListKey = static_cast<Member>(key);
    }
};

// A 128-bit key compares as two unsigned 64-bit halves, the first eight bytes first.
__extension__ using ListKeyBits128 = unsigned __int128;

// The unsigned integer a key is compared as: integers and enums by value, anything else (hash32,
// handle records of 1, 2, 4, 8 or 16 bytes) by its bytes.
template <class Key>
auto ListKeyBits(const Key& key) {
    if constexpr (std::is_integral_v<Key> || std::is_enum_v<Key>) {
        return static_cast<std::make_unsigned_t<Key>>(key);
    } else if constexpr (sizeof(Key) == 16) {
        static_assert(std::is_trivially_copyable_v<Key>, "list keys are compared by their bytes");
        uint64_t halves[2];
        std::memcpy(halves, &key, sizeof halves);
        return (ListKeyBits128{halves[0]} << 64) | ListKeyBits128{halves[1]};
    } else {
        static_assert(std::is_trivially_copyable_v<Key>, "list keys are compared by their bytes");
        static_assert(sizeof(Key) == 1 || sizeof(Key) == 2 || sizeof(Key) == 4 || sizeof(Key) == 8,
                      "list keys are 8, 16, 32, 64 or 128 bits wide");
        using Bits =
            std::conditional_t<sizeof(Key) == 1, uint8_t,
                               std::conditional_t<sizeof(Key) == 2, uint16_t,
                                                  std::conditional_t<sizeof(Key) == 4, uint32_t, uint64_t>>>;
        Bits bits;
        std::memcpy(&bits, &key, sizeof bits);
        return bits;
    }
}

namespace list_if_detail {
template <class Key, class Value>
Key MakeKey(const Value& value) {
    if constexpr (std::is_same_v<Key, Value>) {
        return value;
    } else {
        return static_cast<Key>(value);
    }
}

// The keyed part shared by the policies whose key is a member of the element itself.
template <class T, class Key>
struct MemberKey {
    static Key GetKey(const T& element) { return MakeKey<Key>(ListKeyAccess<T>::Get(element)); }
    static void SetKey(T& element, const Key& key) { ListKeyAccess<T>::Set(element, key); }
};

// The keyed part of the pointer policies: the key is read through the pointer; a null
// pointer has key 0.
template <class P, class Key>
struct PointeeKey {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
    static Key GetKey(const P& element) {
        return element != nullptr ? MakeKey<Key>(ListKeyAccess<Pointee>::Get(*element)) : Key{};
    }
};
}  // namespace list_if_detail

// Plain records: nothing to do when an element leaves.
template <class T, class Key = uint32_t, int N = 1>
struct CListDataDataIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    // Value-initialising a trivially default-constructible record zero-fills it (list records
    // hold numbers and plain pointers, never pointers to members, whose null is not zero bytes).
    static constexpr bool kConstructsZeros = std::is_trivially_default_constructible_v<T>;
    static void Destroy(T*) {}
    // The Destroy above: a policy derived from this one that declares its own is not this.
    static constexpr void (*kDestroyDoesNothing)(T*) = &Destroy;
};

// Records that may hold references: the destructor drops what the element holds.
template <class T, class Key = uint32_t, int N = 1>
struct CListDataRefIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T* element) { std::destroy_at(element); }
};

// Resource objects stored in place: the resource lets go of its contents (Release), then its
// destructor runs. The key is the resource's name hash (its kListKey member).
template <class T, class Key = uint32_t, int N = 1>
struct CListDataResBaseIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T* element) {
        element->Release();
        std::destroy_at(element);
    }
};

// Records {allocator id byte, ..., owned pointer}: T names the two members with
//     static constexpr auto kListOwnerId = &T::m_allocatorId;   // uint8_t
//     static constexpr auto kListOwned = &T::m_pObject;         // pointer
// On destruction the pointed object is finalised (its destructor), its memory is given back to
// the area of the id unless bit 7 says it is not owned, and the pointer is cleared.
template <class T, class Key = uint32_t, int N = 1>
struct CListDataRefReleaseIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T* element) {
        auto* owned = element->*T::kListOwned;
        if (owned == nullptr) return;
        const uint8_t id = element->*T::kListOwnerId;
        std::destroy_at(owned);
        FreeToAllocator(const_cast<void*>(static_cast<const void*>(owned)), id);
        element->*T::kListOwned = nullptr;
    }
};

// Pointers to objects: the object is terminated (Term) when its pointer leaves; the key is a
// 32-bit field of the object (its kListKey member).
template <class P, class Key = uint32_t, int N = 1>
struct CListDataPtrIF : list_if_detail::PointeeKey<P, Key> {
    static_assert(std::is_pointer_v<P>);
    static void Construct(P* element) { ::new (static_cast<void*>(element)) P(nullptr); }
    static void Destroy(P* element) {
        if (*element != nullptr) (*element)->Term();
    }
};

// Pointers to resources, each holding one reference: leaving drops it (DecRef). The key is the
// resource's name hash. The reference count is changed through a pointer to const, as the
// holders of such lists only read the resources.
template <class P, class Key = uint32_t, int N = 1>
struct CListDataResRefPtrIF : list_if_detail::PointeeKey<P, Key> {
    static_assert(std::is_pointer_v<P>);
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
    static void Construct(P* element) { ::new (static_cast<void*>(element)) P(nullptr); }
    static void Destroy(P* element) {
        if (*element != nullptr) const_cast<Pointee*>(*element)->DecRef();
    }
};

// Input control records: leaving runs the control's clean-up (Release).
template <class T, class Key = uint32_t, int N = 1>
struct CListDataInputCtrlIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T* element) { element->Release(); }
};

// Font glyph records: nothing to do when an element leaves.
template <class T, class Key = uint32_t, int N = 1>
struct CListDataHandleIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T*) {}
};

}  // namespace varo
