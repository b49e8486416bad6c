// DRAW_NODE: one entry of a frame's draw list (the device unit's list or a draw interface's).
// A node is taken from a memory area with 16-byte alignment and never freed on its own; the
// area's policy returns it. Its callback runs later on the worker of the draw context that
// records it, as callback(context, user data, parameter). Invariant: a list is linked both ways
// and its last node's next is null.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;

using DrawNodeCallback = void (*)(CDrawContext* context, uint64_t userData, uint64_t parameter);

struct alignas(16) DRAW_NODE {
    uint64_t tag;  // 0 when appended by the device unit; left as allocated by a draw interface
    DrawNodeCallback callback;  // may be null in a draw interface's list (marks)
    uint64_t userData;
    uint64_t parameter;
    uint64_t extra;  // the extra word of CDrawIF::AddCallbackWithData, else 0
    DRAW_NODE* previous;
    DRAW_NODE* next;
};
static_assert(sizeof(DRAW_NODE) == 64);

// A list of nodes {first, last, count}; zeroed by its initialiser.
struct DRAW_NODE_LIST {
    DRAW_NODE* first = nullptr;
    DRAW_NODE* last = nullptr;
    uint32_t count = 0;
};

// Links `node` after the list's last node (or makes it the first) and counts it.
void LinkDrawNode(DRAW_NODE_LIST* list, DRAW_NODE* node);

// ---- typed node records ------------------------------------------------------------------------
// A callback that takes its user data as a record,
//     void Callback(CDrawContext* context, R* record, uint64_t parameter)
// or its parameter as a second record,
//     void Callback(CDrawContext* context, R* record, P* second),
// is appended as the node DrawNodeOf<&Callback> makes: the node keeps the records' addresses and
// only this adapter turns them back, so the appender and the callback agree on the records' types
// at compile time and no call site turns a pointer into an integer.
template <auto Callback>
struct DrawNodeOf;

template <class R, void (*Callback)(CDrawContext*, R*, uint64_t)>
struct DrawNodeOf<Callback> {
    using Record = R;
    using Parameter = uint64_t;
    static void Run(CDrawContext* context, uint64_t record, uint64_t parameter) {
        Callback(context, reinterpret_cast<R*>(record), parameter);
    }
    static uint64_t RecordWord(R* record) { return reinterpret_cast<uint64_t>(record); }
    static uint64_t ParameterWord(uint64_t parameter) { return parameter; }
};

template <class R, class P, void (*Callback)(CDrawContext*, R*, P*)>
struct DrawNodeOf<Callback> {
    using Record = R;
    using Parameter = P*;
    static void Run(CDrawContext* context, uint64_t record, uint64_t parameter) {
        Callback(context, reinterpret_cast<R*>(record), reinterpret_cast<P*>(parameter));
    }
    static uint64_t RecordWord(R* record) { return reinterpret_cast<uint64_t>(record); }
    static uint64_t ParameterWord(P* parameter) { return reinterpret_cast<uint64_t>(parameter); }
    // The second record of a node of this callback (for walks over a list).
    static P* ParameterOf(const DRAW_NODE& node) { return reinterpret_cast<P*>(node.parameter); }
};

// The callback word of a typed node (what a node list holds, and what tests compare with).
template <auto Callback>
inline constexpr DrawNodeCallback kDrawNode = &DrawNodeOf<Callback>::Run;

}  // namespace varo
