// The current camera: the one view that lighting, effects and the near-light search read this
// frame; null when no camera is current. Main thread only.
#pragma once

namespace varo {

class CCamera;

CCamera* GetCurrentCamera();
// Makes `camera` current (null: none); returns the previous one.
CCamera* SetCurrentCamera(CCamera* camera);

}  // namespace varo
