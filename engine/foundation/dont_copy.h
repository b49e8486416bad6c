// Non-copyable base: classes that own buffers, chains or registrations derive from it so that a
// copy can never share (and later double-free) what the original owns. Moving is not offered
// either; such objects stay where they were built.
#pragma once

namespace varo {

class CDontCopy {
public:
    CDontCopy(const CDontCopy&) = delete;
    CDontCopy& operator=(const CDontCopy&) = delete;

protected:
    CDontCopy() = default;
    ~CDontCopy() = default;
};

}  // namespace varo
