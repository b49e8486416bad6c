// The bits of CObject::m_flags, one enum for every module that reads or sets them. A new object
// carries kObjectDefaultFlags; bits 0x8 and 0x10 are owned by the deletion path and nobody else
// sets them.
#pragma once

#include <cstdint>

namespace varo {

enum ObjectFlag : uint16_t {
    kObjectEnabled = 0x1,  // the object and its components take part in the frame
    kObjectEnable2 = 0x2,  // second enable; some component classes read it as "animate"
    kObjectDisplay = 0x4,  // drawn when set here and on every ancestor (and 0x8 clear)
    kObjectPendingDelete = 0x8,  // queued for deletion; inactive for its components
    kObjectReleased = 0x10,  // released: out of the tree, properties destroyed
    kObjectResSetUp = 0x20,  // set up from its resource
    kObjectTimeIndependent = 0x40,  // components take m_stepScale alone as their time factor
    kObjectRoot = 0x80,  // activity does not look above this object
    kObjectSurvivesAttachParent = 0x100,  // moves to the parent's parent when its attach parent goes
};

inline constexpr uint16_t kObjectDefaultFlags = kObjectEnabled | kObjectEnable2 | kObjectDisplay;

}  // namespace varo
