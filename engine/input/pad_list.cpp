// The static pads and the start-up's pad list.
#include "engine/input/pad_list.h"

#include "engine/input/ds4/pad_ps4.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad_steam.h"
#include "engine/input/win_pads.h"

namespace varo {
namespace pad_list_detail {
CKeyboardPad g_keyboardPad;
CPadWin g_padWin;
CPadXinputWin g_padXinput;
CPadPS4ForWin g_padPS4;
CPadSteam g_padSteam;
// Points at the static pads above and owns none of them; the pad array keeps this address, not a
// copy.
CPad* g_padList[kPadListCapacity] = {};
uint32_t g_padCount = 0;
}  // namespace pad_list_detail

using namespace pad_list_detail;

CKeyboardPad& GetKeyboardPad() {
    return g_keyboardPad;
}
CPadWin& GetDirectInputPad() {
    return g_padWin;
}
CPadXinputWin& GetXInputPad() {
    return g_padXinput;
}
CPadPS4ForWin& GetPS4Pad() {
    return g_padPS4;
}
CPadSteam& GetSteamPad() {
    return g_padSteam;
}

uint32_t SetupPadList(uint64_t window) {
    // The keyboard pad is not marked, so arbitration never suppresses it.
    g_padWin.MarkArbitrated();
    g_padXinput.MarkArbitrated();
    g_padSteam.MarkArbitrated();
    g_padPS4.SetUserNumber(1);
    g_padPS4.SetPortNumber(0);
    g_padPS4.MarkArbitrated();
    // Releasing first lets the setup run again; the pad then takes its device from the new scan.
    ReleaseDirectInputDevices();
    ScanDirectInputDevices(window);
    g_padWin.SetDevice(GetFirstDirectInputDevice());

    g_padCount = 0;
    // The order sets priority, because an active arbitrated pad suppresses those before it: the
    // store pad comes first, then DualShock 4, XInput and DirectInput.
    g_padList[g_padCount++] = &g_keyboardPad;
    g_padList[g_padCount++] = &g_padWin;
    g_padList[g_padCount++] = &g_padXinput;
    g_padList[g_padCount++] = &g_padPS4;
    // The action lookup waits until the interface has started.
    if (InitControllerInterface()) {
        g_padSteam.LookUpActions();
        g_padList[g_padCount++] = &g_padSteam;
    }
    GetStaticPadArray()->SetPads(g_padList, g_padCount);
    return g_padCount;
}

void ReleasePadList() {
    // The array lets go of the list before the entries are cleared.
    GetStaticPadArray()->SetPads(nullptr, 0);
    g_padCount = 0;
    for (CPad*& pad : g_padList) pad = nullptr;
    // The pad drops its device before the devices are released.
    g_padWin.SetDevice(0);
    ReleaseDirectInputDevices();
    // The DualShock 4 pad never ends its layer; the teardown does, so no thread outlives the run.
    HidPadTerminate();
}

CPad* const* GetPadList() {
    return g_padList;
}

uint32_t GetPadListCount() {
    return g_padCount;
}

namespace pad_list_detail {
// The store pad takes part only when the store's controller interface started (it is then last).
bool StorePadListed() {
    // The count test keeps the index from wrapping below 0 on an empty list.
    return g_padCount != 0 && g_padList[g_padCount - 1] == &g_padSteam;
}
}  // namespace pad_list_detail

// The keyboard pad does not count as a controller.
bool IsAnyControllerConnected() {
    return (StorePadListed() && g_padSteam.IsConnected()) || g_padPS4.IsConnected() || g_padXinput.IsConnected() ||
           g_padWin.IsConnected();
}

bool IsDualShock4InUse() {
    constexpr uint16_t kPlayStation4Controller = 5;
    if (StorePadListed() && g_padSteam.IsConnected() && g_padSteam.GetInputType() == kPlayStation4Controller)
        return true;
    return g_padPS4.IsOpened() && g_padPS4.IsConnected();
}

}  // namespace varo
