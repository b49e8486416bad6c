// plat::store: the store platform as the shell sees it so far: whether it is available, its
// application id, whether its friends interface exists, and the overlay (enabled, active, and
// the store pages it was asked to open, recorded). A setting that tests and the shell install;
// the default is "not available". It cannot show an overlay or reach a store.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::store {

struct StoreSetting {
    bool available = false;
    bool friendsInterface = true;
    bool overlayEnabled = true;
    bool overlayActive = false;
    uint64_t appId = 0;
};

void SetStoreSetting(const StoreSetting& setting);
StoreSetting GetStoreSetting();
void SetOverlayActive(bool active);

// ActivateGameOverlayToStore: recorded; the overlay becomes active.
void ActivateOverlayToStore(uint64_t appId, uint32_t option);
std::vector<uint64_t> TakeOpenedStorePages();

}  // namespace plat::store
