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

}  // namespace varo
