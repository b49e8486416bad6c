// Private to platform/physics: conversions between our records and Bullet's, and the parts of a
// scene that hold Bullet objects (its query tree and its simulation mirror).
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/physics/physics_types.h"

namespace plat::physics {

// Boxes keep a small rounding for the sweeps' convex tests; rays meet the exact box.
inline constexpr float kBoxMargin = 0.001f;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.q), ToBt(p.p));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// A list that keeps its first N entries in place and goes to the heap only past them: a query's
// candidates and hits are few, and queries run hundreds of times a frame, so the common case
// must not allocate. T is a plain record (copied by assignment). The inline room is left
// unmade until an entry is pushed: a query keeps several of these lists on its stack, and making
// every slot of them (a few kilobytes of default hit records) cost more than a query that finds
// nothing.
template <class T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);

public:
    SmallVector() = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    T* begin() { return Data(); }
    T* end() { return Data() + m_size; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    T& front() { return Data()[0]; }
    const T& front() const { return Data()[0]; }
    T& operator[](std::size_t i) { return Data()[i]; }
    const T& operator[](std::size_t i) const { return Data()[i]; }
    // Empties the list; storage taken from the heap is kept for the next entries.
    void clear() { m_size = 0; }
    void push_back(const T& value) {
        if (m_size == Capacity()) Grow();
        std::construct_at(Data() + m_size, value);
        ++m_size;
    }
    // Keeps the entries `keep` answers true for, in order.
    template <class Pred>
    void keep_if(Pred keep) {
        T* data = Data();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_size; ++i) {
            if (keep(data[i])) data[kept++] = data[i];
        }
        m_size = kept;
    }
    // Sorts stably by `less` (insertion sort while the list is short: no scratch room).
    template <class Less>
    void stable_sort(Less less) {
        if (m_size > 32) {
            std::stable_sort(begin(), end(), less);
            return;
        }
        T* data = Data();
        for (std::size_t i = 1; i < m_size; ++i) {
            const T value = data[i];
            std::size_t j = i;
            for (; j > 0 && less(value, data[j - 1]); --j) data[j] = data[j - 1];
            data[j] = value;
        }
    }

private:
    T* Data() { return m_heap.empty() ? m_room.items : m_heap.data(); }
    const T* Data() const { return m_heap.empty() ? m_room.items : m_heap.data(); }
    std::size_t Capacity() const { return m_heap.empty() ? N : m_heap.size(); }
    void Grow() {
        std::vector<T> next(Capacity() * 2);
        std::copy(begin(), end(), next.begin());
        m_heap.swap(next);
    }

    union InlineRoom {
        InlineRoom() {}
        T items[N];
    };
    InlineRoom m_room;  // entries [0, m_size) are made; the rest is raw room
    std::vector<T> m_heap;  // used as raw room: its size is the capacity
    std::size_t m_size = 0;
};

// The scene's tree of query shapes (one leaf per shape with the query flag, data = the Shape).
// Changed only under the scene's write lock; read by any number of queries at once.
struct QueryTree {
    btDbvt tree;
};

}  // namespace plat::physics
