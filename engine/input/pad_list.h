// The process's pads (static objects, built before main) and the pad list of the start-up: the
// keyboard pad, the DirectInput pad, the XInput pad, the DualShock 4 pad and, when the store
// platform's controller interface is available, the store-platform pad, in this order, given to
// the static pad array. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CPad;
class CKeyboardPad;
class CPadWin;
class CPadXinputWin;
class CPadPS4ForWin;
class CPadSteam;

inline constexpr uint32_t kPadListCapacity = 5;

CKeyboardPad& GetKeyboardPad();
CPadWin& GetDirectInputPad();
CPadXinputWin& GetXInputPad();
CPadPS4ForWin& GetPS4Pad();
CPadSteam& GetSteamPad();

// Marks the controllers arbitrated, scans DirectInput with the window (the DirectInput pad takes
// the first device), gives the DualShock 4 pad user 1 and port 0, looks up the store pad's actions
// when the controller interface starts, builds the list and gives it to the static pad array.
// The number of pads listed.
uint32_t SetupPadList(uint64_t window);
// Empties the list (the array keeps none), releases the DirectInput devices and ends the
// DualShock 4 pad layer.
void ReleasePadList();
CPad* const* GetPadList();
uint32_t GetPadListCount();

// The frame start's controller presence: the store pad (when listed), the DualShock 4 pad, the
// XInput pad or the DirectInput pad was connected at its last update.
bool IsAnyControllerConnected();
// The store reports a PlayStation 4 controller (input type 5) as the active one and the store
// pad is connected, or else the DualShock 4 pad was opened and is connected.
bool IsDualShock4InUse();

}  // namespace varo
