// The remote-storage save controller and the save services start.
#include "engine/save/save_controller_steam.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/save/save_manager.h"
#include "engine/save/steam_utility.h"
#include "platform/store/store.h"

namespace varo {

namespace save_controller_steam_detail {
// Maps a save slot onto remote file names and turns the store's asynchronous calls into steps that
// are polled. OpenFile hands out one of the controller's fixed records, ReadStep or WriteStep
// starts the call and answers busy, and a completion callback marks the record done for a later
// step to report. CloseFile then moves the record's outcome into the controller's shared last
// result, which the mount, delete and open paths also write, so a result has to be read before the
// next operation replaces it. The manager below is handed out only between a successful start and
// the end of the services.
CSaveManager g_saveServicesManager;
bool g_saveServicesStarted = false;

// A completed call: the record is done, with the platform's code when it was not OK (or the
// step's own code when the platform gave none).
void FinishCall(CSaveControllerSteam::Data& record, const plat::store::StoreEvent& event, int32_t noCode) {
    record.busy = 0;
    record.done = 1;
    // With result 0 on a failed read the record gets noCode, -4; a nonzero failure result is kept
    // as it came.
    if (event.result != plat::store::kStoreResultOk) record.result.code = event.result != 0 ? event.result : noCode;
}

void OnReadDone(void* context, const plat::store::StoreEvent& event) {
    auto& record = *static_cast<CSaveControllerSteam::Data*>(context);
    // The call has been delivered, so its id is cleared first; otherwise a later Reset would try
    // to cancel it.
    record.readCall = 0;
    // A successful event only says the data is ready. The bytes reach the caller's buffer in this
    // completion call, so that buffer must stay valid until then.
    if (event.result == plat::store::kStoreResultOk &&
        !plat::store::RemoteReadAsyncComplete(event.call, record.readDestination, record.size)) {
        // The event is const, so a copy carries the failure through the same path as a failed
        // call.
        plat::store::StoreEvent failed = event;
        failed.result = plat::store::kStoreResultFail;
        FinishCall(record, failed, CSaveControllerSteam::kCodeReadNotStarted);
        return;
    }
    FinishCall(record, event, CSaveControllerSteam::kCodeReadNotStarted);
}

void OnWriteDone(void* context, const plat::store::StoreEvent& event) {
    auto& record = *static_cast<CSaveControllerSteam::Data*>(context);
    record.writeCall = 0;
    FinishCall(record, event, CSaveControllerSteam::kCodeWriteNotStarted);
}

}  // namespace save_controller_steam_detail

using namespace save_controller_steam_detail;

void CSaveControllerSteam::Data::Reset() {
    // The callbacks hold this record's address. Pending calls are withdrawn before the fields are
    // cleared, or a late completion would mark a record that may already serve another file.
    if (readCall != 0) plat::store::CancelStoreCallResult(readCall);
    if (writeCall != 0) plat::store::CancelStoreCallResult(writeCall);
    *this = Data{};
}

CSaveControllerSteam::~CSaveControllerSteam() {
    for (Data& record : m_files) record.Reset();
}

CSaveControllerSteam& GetSaveControllerSteam() {
    static CSaveControllerSteam controller;
    return controller;
}

bool CSaveControllerSteam::Mount(const char* slot, bool, bool, void*) {
    m_lastResult = {};
    if (m_mounted != 0) {
        // The earlier mount stays in force; only the last result tells of the refusal.
        m_lastResult.code = kCodeAlreadyMounted;
        return false;
    }
    if (slot == nullptr) slot = "";
    // Names longer than 31 characters are cut to fit m_slot with its terminator.
    std::snprintf(m_slot, sizeof m_slot, "%s", slot);
    m_mounted = 1;
    return true;
}

void CSaveControllerSteam::Unmount() {
    m_mounted = 0;
    m_lastResult = {};
}

bool CSaveControllerSteam::DeleteSlot(const char* slot) {
    m_lastResult = {};
    // Also answers false, with code 0, when the remote storage holds no files at all.
    const uint32_t count = plat::store::GetRemoteFileCount();
    if (count == 0 || slot == nullptr) return false;
    // The slash keeps slots with a common beginning apart: "save1/" matches "save1/data.bin" but
    // not "save10/data.bin".
    const std::string prefix = std::string(slot) + "/";
    std::vector<std::string> files;
    std::string name;
    // Names are gathered before anything is deleted, because the walk goes by index and a deletion
    // could change which file an index means.
    for (uint32_t i = 0; i < count; ++i) {
        if (plat::store::GetRemoteFileNameAndSize(i, &name, nullptr) && name.compare(0, prefix.size(), prefix) == 0)
            files.push_back(name);
    }
    if (files.empty()) {
        m_lastResult.code = kCodeNothingToDelete;
        return false;
    }
    for (const std::string& file : files) {
        if (!plat::store::RemoteDelete(file.c_str())) return false;
    }
    RequestStatsStore();
    return true;
}

bool CSaveControllerSteam::GetMountResult(bool& failed, SAVE_RESULT& out) {
    // Mount finishes within its own call, so the outcome is always ready. A mount refused because
    // a slot was already mounted still counts as failed here, through its code.
    failed = m_mounted == 0 || m_lastResult.code != 0;
    out = m_lastResult;
    return true;
}

bool CSaveControllerSteam::GetDeleteResult(bool& failed, SAVE_RESULT& out) {
    failed = m_lastResult.code != 0;
    out = m_lastResult;
    return true;
}

SaveFileRecord* CSaveControllerSteam::OpenFile(const char* file, bool write) {
    if (m_mounted == 0 || file == nullptr) {
        m_lastResult.code = kCodeCannotOpen;
        return nullptr;
    }
    for (Data& record : m_files) {
        // At most four files are open at once; a fifth open falls out of the loop and gets null
        // with kCodeCannotOpen.
        if (record.inUse != 0) continue;
        // Clears the result and done flag, so that the first step starts a call instead of
        // reporting an old outcome.
        record.Reset();
        // Slot "save1" and file "data.bin" give "save1/data.bin", the form DeleteSlot and
        // EnumerateSlots rely on.
        std::snprintf(record.path, sizeof record.path, "%s/%s", m_slot, file);
        record.inUse = 1;
        record.openedForWriting = write ? 1 : 0;
        return &record;
    }
    m_lastResult.code = kCodeCannotOpen;
    return nullptr;
}

void CSaveControllerSteam::CloseFile(SaveFileRecord*& file) {
    if (file == nullptr) return;
    Data& record = *static_cast<Data*>(file);
    if (record.openedForWriting != 0 && record.result.code == 0) RequestStatsStore();
    // Must come before Reset, which wipes the record's result; callers fetch it through
    // GetLastResult after closing.
    m_lastResult = record.result;
    record.Reset();
    file = nullptr;
}

int32_t CSaveControllerSteam::ReadStep(SaveFileRecord*& file, void* buffer, uint32_t size, uint32_t) {
    if (file == nullptr) return kSaveStepFailed;
    Data& record = *static_cast<Data*>(file);
    // The first call starts the read and answers busy, calls before the completion answer busy
    // again, and once done is set each further call repeats the same final answer without reading
    // again.
    if (record.busy != 0) return kSaveStepBusy;
    if (record.done != 0) return record.result.code != 0 ? kSaveStepFailed : kSaveStepDone;
    const uint64_t call = plat::store::RemoteReadAsync(record.path, 0, size);
    if (call == 0) {
        // The record is neither busy nor done here, so another step on it would try to start the
        // read anew.
        record.result.code = kCodeReadNotStarted;
        return kSaveStepFailed;
    }
    // Destination and size are stored before the callback is registered, since OnReadDone takes
    // both from the record.
    record.readDestination = buffer;
    record.size = size;
    record.readCall = call;
    plat::store::SetStoreCallResult(call, &OnReadDone, &record);
    record.busy = 1;
    record.done = 0;
    return kSaveStepBusy;
}

int32_t CSaveControllerSteam::WriteStep(SaveFileRecord*& file, const void* data, uint32_t size, uint32_t) {
    if (file == nullptr) return kSaveStepFailed;
    Data& record = *static_cast<Data*>(file);
    if (record.busy != 0) return kSaveStepBusy;
    // Same sequence as ReadStep: done is set only by the completion, and the outcome then stays
    // until the file is closed.
    if (record.done != 0) return record.result.code != 0 ? kSaveStepFailed : kSaveStepDone;
    const uint64_t call = plat::store::RemoteWriteAsync(record.path, data, size);
    if (call == 0) {
        record.result.code = kCodeWriteNotStarted;
        return kSaveStepFailed;
    }
    record.writeSource = data;
    record.size = size;
    record.writeCall = call;
    plat::store::SetStoreCallResult(call, &OnWriteDone, &record);
    record.busy = 1;
    record.done = 0;
    return kSaveStepBusy;
}

int32_t CSaveControllerSteam::EnumerateSlots(void* names, uint32_t max, uint32_t& count, void*) {
    auto* entries = static_cast<char(*)[kSaveSlotNameSize]>(names);
    uint32_t found = 0;
    if (entries != nullptr) {
        const uint32_t files = plat::store::GetRemoteFileCount();
        std::string name;
        int32_t size = 0;
        // Several files can belong to one slot, so the walk is bounded by the slots found, not by
        // the files seen.
        for (uint32_t i = 0; i < files && found < max; ++i) {
            if (!plat::store::GetRemoteFileNameAndSize(i, &name, &size)) continue;
            // A file beside the slot folders (the instance guard's lock among them) is no save.
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            if (size == 0) {
                // Not a slot (nothing can load from it), but not passed over without a word.
                std::fprintf(stderr, "save: %s/%s refused: the file is empty\n", plat::store::GetSaveFolder().c_str(),
                             name.c_str());
                continue;
            }
            char slot[kSaveSlotNameSize] = {};
            // Keeps the part before the slash, at most 31 characters: "save1/data.bin" gives
            // "save1".
            std::snprintf(slot, sizeof slot, "%.*s", static_cast<int>(slash), name.c_str());
            bool seen = false;
            for (uint32_t k = 0; k < found && !seen; ++k) seen = std::strcmp(entries[k], slot) == 0;
            // The whole zero-filled entry is copied, so no old bytes remain after the name.
            if (!seen) std::memcpy(entries[found++], slot, sizeof slot);
        }
    }
    // The listing is complete after one call, so the answer is never the one that asks for another
    // frame.
    count = found;
    return 0;
}

bool CSaveControllerSteam::GetFileSize(const char* file, uint32_t& size) {
    if (file == nullptr) return false;
    char path[256];
    std::snprintf(path, sizeof path, "%s/%s", m_slot, file);
    const int32_t stored = plat::store::RemoteSize(path);
    // A negative size means no usable file; the caller's size is then left as it was.
    if (stored < 0) return false;
    size = static_cast<uint32_t>(stored);
    return true;
}

bool CSaveControllerSteam::GetLastResult(SAVE_RESULT* out) {
    if (out != nullptr) *out = m_lastResult;
    return m_lastResult.code != 0;
}

bool StartSaveServices(const SAVE_SERVICES_DESC& desc) {
    // Runs before the description is checked, so a refused start also leaves the earlier services
    // ended.
    EndSaveServices();
    if (desc.controllers == nullptr || desc.controllerCount == 0) return false;
    g_saveServicesManager.InitRequestSlots();
    g_saveServicesStarted = g_saveServicesManager.Init(desc.allocatorId, desc.controllers, desc.controllerCount);
    return g_saveServicesStarted;
}

void EndSaveServices() {
    // Term closes open handles through their controller, so the installed controllers must still
    // exist at this point.
    if (g_saveServicesStarted) g_saveServicesManager.Term();
    g_saveServicesStarted = false;
}

CSaveManager* GetSaveManager() {
    return g_saveServicesStarted ? &g_saveServicesManager : nullptr;
}

}  // namespace varo
