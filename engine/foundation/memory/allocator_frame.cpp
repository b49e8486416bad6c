// The critical section of the thread-safe allocators: a std::recursive_mutex created and
// deleted explicitly, with a depth count kept under the section itself.
#include "engine/foundation/memory/allocator_frame.h"

namespace varo {

CMutualExclusive::~CMutualExclusive() {
    Delete();
}

void CMutualExclusive::Initialize() {
    if (m_section.has_value()) return;
    m_section.emplace();
    m_depth = 0;
}

bool CMutualExclusive::Delete() {
    if (!m_section.has_value()) return true;
    if (!m_section->try_lock()) return false;  // another thread holds it
    const bool held = m_depth != 0;  // this thread holds it
    m_section->unlock();
    if (held) return false;
    m_section.reset();
    return true;
}

void CMutualExclusive::Lock() {
    if (!m_section.has_value()) return;
    m_section->lock();
    ++m_depth;
}

void CMutualExclusive::Unlock() {
    if (!m_section.has_value() || m_depth == 0) return;
    --m_depth;
    m_section->unlock();
}

}  // namespace varo
