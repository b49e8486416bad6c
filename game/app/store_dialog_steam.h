// vesk::CStoreDialogSteam: the store dialog on the store platform's overlay. Open shows the
// game's store page (when the platform has a friends interface and the overlay is enabled);
// the dialog counts as open until the overlay has been closed and at least one second passed.
#pragma once

#include <cstdint>

#include "engine/app/store_dialog.h"

namespace vesk {

class CStoreDialogSteam : public varo::IStoreDialog {
public:
    // The application id comes from the store platform.
    CStoreDialogSteam();
    bool Open() override;
    bool Update(float seconds) override;
    bool IsOpen() override;

    float GetElapsed() const { return m_elapsed; }

private:
    uint32_t m_overlayOption = 0;
    uint64_t m_appId = 0;
    float m_elapsed = 0.0f;
};

}  // namespace vesk
