// The store setting under one mutex (the store-client watch thread may read it).
#include "platform/store/store.h"

#include <mutex>

namespace plat::store {
namespace store_detail {
std::mutex g_storeLock;
StoreSetting g_storeSetting;
std::vector<uint64_t> g_openedPages;
}  // namespace store_detail

void SetStoreSetting(const StoreSetting& setting) {
    std::lock_guard<std::mutex> lock(store_detail::g_storeLock);
    store_detail::g_storeSetting = setting;
}

StoreSetting GetStoreSetting() {
    std::lock_guard<std::mutex> lock(store_detail::g_storeLock);
    return store_detail::g_storeSetting;
}

void SetOverlayActive(bool active) {
    std::lock_guard<std::mutex> lock(store_detail::g_storeLock);
    store_detail::g_storeSetting.overlayActive = active;
}

void ActivateOverlayToStore(uint64_t appId, uint32_t /*option*/) {
    std::lock_guard<std::mutex> lock(store_detail::g_storeLock);
    store_detail::g_openedPages.push_back(appId);
    store_detail::g_storeSetting.overlayActive = true;
}

std::vector<uint64_t> TakeOpenedStorePages() {
    std::lock_guard<std::mutex> lock(store_detail::g_storeLock);
    std::vector<uint64_t> pages;
    pages.swap(store_detail::g_openedPages);
    return pages;
}

}  // namespace plat::store
