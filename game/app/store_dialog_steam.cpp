// The open flag is process-wide, as the platform's overlay is.
#include "game/app/store_dialog_steam.h"

#include "platform/store/store.h"

namespace vesk {
namespace store_dialog_steam_detail {
bool g_storeDialogOpen = false;
}

CStoreDialogSteam::CStoreDialogSteam() : m_appId(plat::store::GetStoreSetting().appId) {}

// When the platform lacks a friends interface or its overlay is disabled, the flag and the elapsed
// time keep their earlier values.
bool CStoreDialogSteam::Open() {
    const plat::store::StoreSetting store = plat::store::GetStoreSetting();
    if (!store.friendsInterface || !store.overlayEnabled) return false;
    plat::store::ActivateOverlayToStore(m_appId, m_overlayOption);
    m_elapsed = 0.0f;
    store_dialog_steam_detail::g_storeDialogOpen = true;
    return true;
}

bool CStoreDialogSteam::Update(float seconds) {
    if (!store_dialog_steam_detail::g_storeDialogOpen) return true;
    m_elapsed += seconds;
    // After steps of 0.6 and 0.3 seconds the sum is 0.9, so the overlay is not asked about yet.
    // False comes back only when the overlay is still active after that second.
    if (m_elapsed < 1.0f) return true;
    if (plat::store::GetStoreSetting().overlayActive) return false;
    store_dialog_steam_detail::g_storeDialogOpen = false;
    return true;
}

bool CStoreDialogSteam::IsOpen() {
    return store_dialog_steam_detail::g_storeDialogOpen;
}

}  // namespace vesk
