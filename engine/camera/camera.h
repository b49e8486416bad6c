// CCamera: a view in the world: the eye position, the reference (look-at) point and the up vector.
// This is the part that lighting reads; projection, matrices and the camera list join it later.
// The up vector starts as +Y; a camera whose eye equals its reference point has no view direction
// and readers must handle that.
#pragma once

#include "engine/foundation/math_types.h"

namespace varo {

class CCamera {
public:
    CCamera() = default;

    const TVector3& GetEye() const { return m_eye; }
    const TVector3& GetRef() const { return m_ref; }
    const TVector3& GetUp() const { return m_up; }
    void SetEye(const TVector3& eye) { m_eye = eye; }
    void SetRef(const TVector3& ref) { m_ref = ref; }
    void SetUp(const TVector3& up) { m_up = up; }

private:
    TVector3 m_eye{0.0f, 0.0f, 0.0f};
    TVector3 m_ref{0.0f, 0.0f, -1.0f};
    TVector3 m_up{0.0f, 1.0f, 0.0f};
};

}  // namespace varo
