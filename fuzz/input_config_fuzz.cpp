// The input control file ("common/input/input_ctrl.cfg.bin", either form) as the start-up reads
// it (`CreateInputControlResources` into the current input-control resource list), then every
// control made a live input control as the scenes make them, evaluated for a few frames (no
// device attached, as before the pads connect), asked for its actions, axes and repeats by the
// names it holds, and given the next control's commands as a replacement layout the way key
// assignment installs one. Everything is given back: no block may stay.
#include <vector>

#include "engine/file/res_list.h"
#include "engine/input/input_config.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_override.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_input_config {

namespace {

using namespace varo;

constexpr uint8_t kListArea = 7;
constexpr uint32_t kResourceCapacity = 16;  // the start-up list is small too; a full list skips

volatile uint32_t g_sink = 0;

// The resources of the list in list order.
std::vector<CResInputCtrl*> Resources(TResList<CResInputCtrl>& list) {
    std::vector<CResInputCtrl*> out;
    const ListNode* links = list.GetLinks();
    for (uint16_t slot = list.GetUsedHead(); links != nullptr && slot < list.GetCapacity(); slot = links[slot].next)
        out.push_back(list.GetElementAt(slot));
    return out;
}

// What the game asks a control each frame, by the action names its commands hold.
void AskControl(const CInputCtrl& control) {
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = control.GetCommands(&count);
    uint32_t names[kMapActionCount] = {};
    uint32_t seen = 0;
    for (uint32_t i = 0; commands != nullptr && i < count; ++i) {
        const INPUT_CMD_INFO& command = commands[i];
        if (i < kMapActionCount) names[i] = command.actionHash;
        seen += control.IsActionOn(command.actionHash) ? 1u : 0u;
        seen += control.GetActionBit(command.actionHash);
        seen += control.GetActionAxis(command.actionHash) != 0.0f ? 1u : 0u;
        seen += control.IsRepeatPulse(uint64_t{1} << (command.actionBit & 63)) ? 1u : 0u;
    }
    uint8_t bits[kMapActionCount];
    seen += static_cast<uint32_t>(control.MapActions(names, bits));
    g_sink = g_sink + seen + static_cast<uint32_t>(control.GetGroupMask());
}

}  // namespace

VARO_FUZZ_TARGET(input_config) {
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        TResList<CResInputCtrl> resources;
        CInputCtrlList controls;
        if (!resources.CreateResourceList(kListArea, kResourceCapacity) || !controls.CreateList(kResourceCapacity))
            __builtin_trap();
        TResList<CResInputCtrl>* previous = TResListRegistry<CResInputCtrl>::SetCurrentList(&resources);
        // Controls of one name share their resource (the last one's data): a count of its own.
        g_sink = g_sink + CreateInputControlResources(data, static_cast<uint32_t>(size));
        TResListRegistry<CResInputCtrl>::SetCurrentList(previous);

        const std::vector<CResInputCtrl*> loaded = Resources(resources);
        std::vector<CInputCtrl*> live;
        for (CResInputCtrl* resource : loaded) {
            CInputCtrl* control = controls.Insert(kInputTimerAllocatorId, resource->GetNameHash(), resource);
            if (control == nullptr) continue;  // a second control of the same name, or no room
            control->SetEnabled(true);
            live.push_back(control);
        }
        for (int frame = 0; frame < 3; ++frame) {
            controls.UpdateAll(1.0f / 30.0f);
            for (const CInputCtrl* control : live) AskControl(*control);
        }
        // A replacement layout: the next control's commands over this one's, as key assignment
        // merges an alternative layout of the file into a control.
        CInputOverrideManager overrides;
        overrides.SetAllocatorId(kListArea);
        for (size_t i = 0; i + 1 < live.size(); ++i) {
            uint32_t count = 0;
            const INPUT_CMD_INFO* commands = live[i + 1]->GetCommands(&count);
            InputOverrideSet* layout = overrides.ApplyInputOverride(live[i]->GetResource(), commands, count);
            if (layout == nullptr || layout->sourceId != live[i]->GetKey()) continue;
            live[i]->SetOverride(layout);
            controls.UpdateAll(1.0f / 30.0f);
            AskControl(*live[i]);
            if (layout->FindEntry(commands != nullptr && count != 0 ? commands[0].actionHash : 0) != nullptr) g_sink = g_sink + 1;
            live[i]->ClearOverride();
        }
        overrides.RemoveAllInputOverrides();
        controls.Release();
        resources.Release();
    }
    fuzz::ExpectLiveBlocks(before, "input controls");
    return 0;
}

}  // namespace fuzz_input_config
