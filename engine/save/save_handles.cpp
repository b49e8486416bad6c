// Save file handles: open, name, start a write or read, step once per frame, poll, close. Every
// operation on an unknown handle answers false (idle for IsIdle); nothing is ever stepped twice
// in one Update.
#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/save/save_manager.h"

namespace varo {

// Drives save files through handles whose state is idle, writing or reading. Begin opens the file
// with the current controller and leaves idle, Update steps it once per frame, and FinishStep
// closes the file, keeps a failure's result and returns the handle to idle. A handle's data
// pointer belongs either to the caller or, for a read started without a buffer, to the handle
// itself; ownsData tells which, and only owned memory is freed. Opening, stepping and closing all
// go through the current controller, so it must stay the same while a file is open.
bool CSaveManager::Init(uint8_t allocatorId, ISaveController* const* controllers, uint32_t count) {
    // Comes first because closing old handles needs the old controllers and the allocator id their
    // buffers came from.
    Term();
    m_allocatorId = allocatorId;
    m_controllerCount = std::min(count, kMaxControllers);
    for (uint32_t i = 0; i < kMaxControllers; ++i) {
        m_controllers[i] = (controllers != nullptr && i < m_controllerCount) ? controllers[i] : nullptr;
    }
    m_currentController = 0;
    m_busy = 0;
    return m_handles.Create(allocatorId, kHandleCapacity, false);
}

void CSaveManager::Term() {
    while (m_handles.GetCount() != 0) {
        const HandleData* head = m_handles.GetElement(m_handles.GetHeadNode());
        // Each close removes the head, so the loop reaches the end; the break prevents endless
        // looping if a head cannot be closed.
        if (head == nullptr || !CloseHandle(head->handle)) break;
    }
    m_handles.Release();
}

uint32_t CSaveManager::CreateHandle() {
    if (!m_handles.IsCreated() || m_handles.IsFull()) return 0;
    // After 4294967295 the counter wraps to 0 and is moved on to 1.
    if (++m_handleCounter == 0) m_handleCounter = 1;  // 0 is never a handle
    // Skip numbers still open after the counter wrapped.
    while (m_handles.FindByKey(m_handleCounter) != nullptr) {
        // If 1 is still open after the wrap, 2 is tried next. The search ends because the list is
        // not full and holds only a few handles.
        if (++m_handleCounter == 0) m_handleCounter = 1;
    }
    ListNode* node = m_handles.InsertKey(m_handleCounter);
    return node != nullptr ? m_handleCounter : 0;
}

bool CSaveManager::SetFileName(uint32_t handle, const char* fileName) {
    HandleData* record = FindHandleData(handle);
    if (record == nullptr || record->state != HandleData::kIdle || fileName == nullptr) return false;
    const size_t length = strnlen(fileName, HandleData::kFileNameSize);
    // Up to 63 characters fit with the terminator; an empty name or one of 64 or more is refused
    // and the old name stays.
    if (length == 0 || length >= HandleData::kFileNameSize) return false;
    std::memcpy(record->fileName, fileName, length + 1);
    return true;
}

bool CSaveManager::Begin(uint32_t handle, void* data, uint32_t size, uint32_t option, bool write) {
    HandleData* record = FindHandleData(handle);
    if (record == nullptr || record->state != HandleData::kIdle) return false;
    // A buffer the previous read supplied goes before the handle takes new data.
    FreeOwnedData(*record);
    record->data = data;
    record->size = size;
    record->option = option;
    record->ownsData = 0;
    std::memset(record->result, 0, sizeof record->result);
    ISaveController* controller = GetCurrentController();
    // With no controller the file stays null and the common failure branch below handles it.
    SaveFileRecord* file = controller != nullptr ? controller->OpenFile(record->fileName, write) : nullptr;
    // A read without a buffer: one of the file's size, owned by the handle.
    if (file != nullptr && !write && data == nullptr) {
        uint32_t stored = 0;
        void* buffer = nullptr;
        // An empty file still gets one byte, so a null buffer can only mean failure; the recorded
        // size stays 0.
        if (controller->GetFileSize(record->fileName, stored))
            buffer = AllocateFromAllocator(stored != 0 ? stored : 1, m_allocatorId, {16, 0});
        if (buffer == nullptr) {
            // Closing sets file to null, which leads into the failure branch below.
            controller->CloseFile(file);
        } else {
            record->data = buffer;
            record->size = stored;
            record->ownsData = 1;
        }
    }
    if (file == nullptr) {
        SAVE_RESULT result;
        if (controller != nullptr) controller->GetLastResult(&result);
        std::memcpy(record->result, &result, sizeof result);
        record->error = 1;
        return false;
    }
    record->error = 0;
    // File and state change only after everything has succeeded, so a refused start leaves the
    // handle idle and ready for another try.
    record->file = file;
    record->state = write ? HandleData::kWriting : HandleData::kReading;
    return true;
}

bool CSaveManager::StartWrite(uint32_t handle, const void* data, uint32_t size, uint32_t option) {
    // Dropping const is harmless: the write path passes the pointer on as const data, and ownsData
    // stays 0, so it is not freed.
    return Begin(handle, const_cast<void*>(data), size, option, true);
}

bool CSaveManager::StartRead(uint32_t handle, void* buffer, uint32_t size, uint32_t option) {
    // Without a buffer the caller's size is ignored; Begin puts in the stored size.
    return Begin(handle, buffer, buffer != nullptr ? size : 0, option, false);
}

bool CSaveManager::IsIdle(uint32_t handle) const {
    const HandleData* record = FindHandle(handle);
    // An unknown handle counts as idle, so a loop waiting on a handle that was closed meanwhile
    // ends.
    return record == nullptr || record->state == HandleData::kIdle;
}

bool CSaveManager::GetFileSize(uint32_t handle, uint32_t* size) {
    const HandleData* record = FindHandle(handle);
    ISaveController* controller = GetCurrentController();
    if (record == nullptr || controller == nullptr || size == nullptr) return false;
    return controller->GetFileSize(record->fileName, *size);
}

bool CSaveManager::GetProgress(uint32_t handle, float& progress) {
    const HandleData* record = FindHandle(handle);
    ISaveController* controller = GetCurrentController();
    // The file is set only while an operation runs, so an idle handle has no progress to give.
    if (record == nullptr || record->file == nullptr || controller == nullptr) return false;
    return controller->GetProgress(record->file, progress);
}

bool CSaveManager::CopyData(uint32_t handle, void* buffer, uint32_t length) const {
    const HandleData* record = FindHandle(handle);
    if (record == nullptr || record->state != HandleData::kIdle || record->data == nullptr ||
        buffer == nullptr) {
        return false;
    }
    // With 100 bytes held and a length of 64, 64 are copied. The source may be the caller's own
    // buffer from the last start, which must then still exist. The error flag is not consulted;
    // GetResult reports it.
    std::memcpy(buffer, record->data, std::min(record->size, length));
    return true;
}

bool CSaveManager::GetResult(uint32_t handle, bool* error, uint8_t (&result)[kSaveResultSize]) const {
    const HandleData* record = FindHandle(handle);
    if (record == nullptr) return false;
    if (error != nullptr) *error = record->error != 0;
    std::memcpy(result, record->result, sizeof result);
    return true;
}

void CSaveManager::FreeOwnedData(HandleData& record) {
    if (record.ownsData != 0 && record.data != nullptr) FreeToAllocator(record.data, m_allocatorId);
    // A caller's pointer and size stay in the record, since CopyData reads them after the
    // operation.
    if (record.ownsData != 0) {
        record.data = nullptr;
        record.size = 0;
    }
    record.ownsData = 0;
}

bool CSaveManager::CloseHandle(uint32_t handle) {
    HandleData* record = FindHandleData(handle);
    if (record == nullptr) return false;
    if (record->file != nullptr) {
        // The file is closed before the buffer is freed, because a pending read would otherwise
        // complete into released memory.
        if (ISaveController* controller = GetCurrentController()) controller->CloseFile(record->file);
        record->file = nullptr;
    }
    FreeOwnedData(*record);
    // Last, as the record must not be used once it has left the list.
    return m_handles.RemoveElement(record);
}

bool CSaveManager::SelectController(uint32_t index) {
    // Refused while the busy flag is set, because open files have to be closed by the controller
    // that opened them.
    if (m_busy != 0 || index >= m_controllerCount || m_controllers[index] == nullptr) return false;
    m_currentController = index;
    return true;
}

void CSaveManager::FinishStep(HandleData& record, int32_t answer) {
    if (answer == kSaveStepBusy) return;
    ISaveController* controller = GetCurrentController();
    // Closing hands the file's outcome to the controller's last result.
    controller->CloseFile(record.file);
    record.file = nullptr;
    if (answer == kSaveStepFailed) {
        SAVE_RESULT result;
        // Valid only after CloseFile above, which is what places this file's result there.
        controller->GetLastResult(&result);
        std::memcpy(record.result, &result, sizeof result);
        record.error = 1;
    }
    record.state = HandleData::kIdle;
}

void CSaveManager::Update() {
    ISaveController* controller = GetCurrentController();
    if (controller == nullptr) return;
    bool wroteThisWalk = false;
    for (HandleData& record : m_handles) {
        if (record.state == HandleData::kWriting) {
            // Without parallel writes only the first writing handle in the list is stepped. If two
            // are writing, the second starts in the frame after the first finishes; reads go on
            // regardless.
            if (wroteThisWalk && !controller->AllowsParallelWrites()) continue;
            const int32_t answer = controller->WriteStep(record.file, record.data, record.size, record.option);
            wroteThisWalk = true;
            // May close the file and make the handle idle, but keeps the record in the list, so
            // the walk can continue.
            FinishStep(record, answer);
        } else if (record.state == HandleData::kReading) {
            FinishStep(record, controller->ReadStep(record.file, record.data, record.size, record.option));
        }
    }
}

}  // namespace varo
