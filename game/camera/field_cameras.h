// The field's camera controllers on camera 0: made when the field starts, in the order and with
// the priorities of the system configuration ("CAMERA_CTRL_BASE", "_INTERPOLATE", "_PRODUCTION",
// "_SHECK"; 0 when absent), switched between the chase and the battle camera as battles begin
// and end, and removed when the field ends. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

class CCameraCtrlChase;
class CCameraCtrlBattle;
class CRailCamera;
class CScnGameWorld;

// Creates the chase (enabled), battle, interpolation (default rates), pick-up, offset,
// transformation, shake and gimmick controllers, the others disabled, then sets up the field's rail camera
// on them. False when camera 0 is missing or a controller cannot be made (those made stay;
// FieldCamerasEnd removes them).
bool FieldCamerasStart();
// The per-frame switch: a battle starting hands the camera from the chase to the battle
// controller (reset from the camera at its next update); its end hands it back and resynchronises
// the chase controller from the camera. Nothing while the state does not change.
void FieldCamerasSetBattle(bool inBattle);
// Removes every controller FieldCamerasStart made, a kingdom or menu camera still there, and
// releases the rail camera.
void FieldCamerasEnd();
// The global in-field-battle byte: 1 while the field cameras are switched to a battle. The field
// scene's end clears it (with or without a camera 0 to remove controllers from).
uint8_t GetInFieldBattleByte();
void ClearInFieldBattleByte();
// The field's rail camera (set up by FieldCamerasStart).
CRailCamera& GetFieldRailCamera();
// The rail camera's frame after the field camera: the world's rail-used mark is cleared; when the
// controlled member stands in a map block with a rail and the world's rail-off switch is clear,
// the rail camera follows it along the block's rail (a pending restart request of the world is
// handed to the rail camera first, and cleared once the rail camera has taken it).
void UpdateFieldRailCamera(CScnGameWorld& world, CRailCamera& rail, float dt);

// Camera 0's chase controller, or null.
CCameraCtrlChase* FindChaseCamera();

}  // namespace vesk
