// A typed seam between two game modules. The lower module declares the interface it needs from
// above (a narrow abstract class in its own header) and calls it through Seam<I>::Get(); the
// module above that answers it defines one implementation and installs it with one static
// SeamLink<I>, so it is in place before the main code runs in every program (the game is linked
// whole). Until a link is constructed Get() is null and the caller takes its documented fallback.
// One implementation per interface: a second link is a programmer error. Nothing is found by
// name. Main thread use only after start-up; the pointer never changes once linked.
#pragma once

#include "engine/foundation/assertion.h"

namespace vesk {

template <class Interface>
class SeamLink;

template <class Interface>
class Seam {
public:
    static const Interface* Get() { return s_impl; }

private:
    friend class SeamLink<Interface>;
    inline static const Interface* s_impl = nullptr;
};

template <class Interface>
class SeamLink {
public:
    explicit SeamLink(const Interface& impl) {
        VARO_ASSERT(Seam<Interface>::s_impl == nullptr, "a seam has one implementation");
        Seam<Interface>::s_impl = &impl;
    }
    SeamLink(const SeamLink&) = delete;
    SeamLink& operator=(const SeamLink&) = delete;
};

}  // namespace vesk
