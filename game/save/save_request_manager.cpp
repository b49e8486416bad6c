// The save request manager: requests in the engine save manager's four records, their steps
// (silent, dialog, slot list), the storage sequence they share, the slot-list filter and the
// Windows save-data dialog. A request's step state is progress[0..2] {state, done, result}, its
// storage sequence progress[3..5].
#include "game/save/save_request_manager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/error_code.h"
#include "platform/store/store.h"

namespace vesk {
namespace save_request_detail {

using varo::operator""_h;

// Runs saves, loads, deletes and slot listings a little at a time: a Request call fills a free
// record, and Update calls that record's step function until the step sets its done word. All of
// it works through this one pointer, which Init sets and Term clears, so Init has to come first.
// SilentStep and DialogStep enumerate and filter the slots before they enter RunSequence, which
// decides from that list whether a slot is new. A finished record keeps its state, error and
// loaded data until ReleaseRequest or Term resets it.
CSaveRequestManager* g_manager = nullptr;
// Neither Init nor Term resets this counter, so an id from an ended manager is not handed out
// again until the counter wraps.
uint32_t g_nextRequestId = 1;
CSaveDataDialogWin g_dialogWin;

// Zero means success, so cleared progress words already read as success. A step that only sets
// done therefore ends well, and each failing path has to write its result itself. Update turns
// these values into request states.
constexpr uint32_t kStepResultOk = 0;
constexpr uint32_t kStepResultFailed = 1;
constexpr uint32_t kStepResultCancelled = 2;

// The members are references into the record's progress words, so writing through a StepState
// changes the request, and clearing progress changes what an existing StepState reads.
struct StepState {
    uint32_t& state;
    uint32_t& done;
    uint32_t& result;
};
StepState Step(SAVE_REQUEST& r) {
    return {r.progress[0], r.progress[1], r.progress[2]};
}
StepState Sequence(SAVE_REQUEST& r) {
    return {r.progress[3], r.progress[4], r.progress[5]};
}

// Does not test g_manager, so callers must know that a manager exists: the steps run from Update,
// and ReleaseRequest has already found a record. The result can be null, and callers check for
// that.
varo::ISaveController* Controller() {
    return g_manager->m_pFiles->GetCurrentController();
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The user slot number of a name "USERDATAnn": exactly two digits, below 32; -1 otherwise.
int32_t UserSlotNumber(const char* name) {
    // The digits are tested left to right, so a short name stops at its terminator: "USERDATA7"
    // fails on the second digit. "USERDATA31" gives 31, while "USERDATA32" and "USERDATA031" give
    // -1. ListStep uses the result as an array index and relies on this range.
    if (!StartsWith(name, "USERDATA")) return -1;
    const char* digits = name + 8;
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9' || digits[2] != '\0') return -1;
    const int32_t number = (digits[0] - '0') * 10 + (digits[1] - '0');
    return number < static_cast<int32_t>(kSaveUserSlots) ? number : -1;
}

// The parameter record's slot kind, number, context and callback, whatever the request kind.
struct ParamView {
    uint8_t kind = 0;
    uint8_t confirm = 1;
    // Points into the parameter record so that DialogStep can write back the slot the user picked.
    // It stays null for a slot-list request.
    uint16_t* number = nullptr;
    void* context = nullptr;
    SaveRequestCallback callback = nullptr;
    const void* image = nullptr;
};
// StartRequest points param at the record's own copy of the parameters, so a write through number
// changes that copy and not the caller's structure. The casts trust kindFlags to match the type
// that was copied in; any kind other than save, load or delete is read as a list.
ParamView ViewParam(SAVE_REQUEST& r) {
    ParamView v;
    if (r.kindFlags == kSaveKindSave) {
        auto* p = static_cast<SAVE_WRITE_PARAM*>(r.param);
        v = {p->slotKind, p->confirm, &p->slotNumber, p->context, p->callback, p->image};
    } else if (r.kindFlags == kSaveKindLoad) {
        auto* p = static_cast<SAVE_READ_PARAM*>(r.param);
        v = {p->slotKind, p->confirm, &p->slotNumber, p->context, p->callback, nullptr};
    } else if (r.kindFlags == kSaveKindDelete) {
        auto* p = static_cast<SAVE_DELETE_PARAM*>(r.param);
        v = {p->slotKind, p->confirm, &p->slotNumber, p->context, p->callback, nullptr};
    } else {
        auto* p = static_cast<SAVE_LIST_PARAM*>(r.param);
        v.context = p->context;
        v.callback = p->callback;
    }
    return v;
}

bool InList(const SAVE_REQUEST& r, const char* name) {
    for (uint32_t i = 0; i < r.listedNameCount && i < kSaveSlotListSize; ++i) {
        if (std::strcmp(r.listedNames[i], name) == 0) return true;
    }
    return false;
}

// Keeps only the slots a request of this kind may use.
void FilterSlotList(SAVE_REQUEST& r, uint8_t kind) {
    // The count is a reference to the record's own, so the clamp and every later change take
    // effect in the request. After the clamp it can bound the loops over listedNames and numbers.
    uint32_t& count = r.listedNameCount;
    if (count > kSaveSlotListSize) count = kSaveSlotListSize;
    if (count == 0) return;
    const auto keepFirst = [&](const char* prefix) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!StartsWith(r.listedNames[i], prefix)) continue;
            // The kept name lies inside the array that is about to be cleared, so it goes through
            // a local copy. With no match the list ends up empty.
            char kept[32];
            std::memcpy(kept, r.listedNames[i], sizeof kept);
            std::memset(r.listedNames, 0, sizeof r.listedNames);
            std::memcpy(r.listedNames[0], kept, sizeof kept);
            count = 1;
            return;
        }
        std::memset(r.listedNames, 0, sizeof r.listedNames);
        count = 0;
    };
    if (kind == kSaveSlotSystem) return keepFirst("SYSTEM");
    if (kind == kSaveSlotAutosave) return keepFirst("AUTOSAVE");
    // An unknown slot kind leaves nothing usable, so the list is emptied.
    if (kind != kSaveSlotUser) {
        std::memset(r.listedNames, 0, sizeof r.listedNames);
        count = 0;
        return;
    }
    int32_t numbers[kSaveSlotListSize];
    uint32_t found = 0;
    bool autosave = false;
    for (uint32_t i = 0; i < count; ++i) {
        // Names are reduced to numbers before the list is cleared and rebuilt from them. Names
        // that are neither valid user slots nor an autosave taken for a load drop out here.
        const int32_t number = UserSlotNumber(r.listedNames[i]);
        if (number >= 0) numbers[found++] = number;
        if (r.kindFlags == kSaveKindLoad && StartsWith(r.listedNames[i], "AUTOSAVE")) autosave = true;
    }
    std::memset(r.listedNames, 0, sizeof r.listedNames);
    uint32_t at = 0;
    // The autosave goes first and only for a load, however many names matched the prefix. A load
    // with USERDATA03, AUTOSAVE, SYSTEM ends as AUTOSAVE, USERDATA03 with a count of 2. Each
    // output name comes from a different input name, so the rebuilt list cannot outgrow the old
    // one.
    if (autosave) std::snprintf(r.listedNames[at++], 32, "AUTOSAVE");
    for (uint32_t i = 0; i < found; ++i) std::snprintf(r.listedNames[at++], 32, "USERDATA%02u", static_cast<unsigned>(numbers[i]));
    count = at;
}

// Fills the dialog parameters from the request; false for a request that is no save, load or delete.
bool BuildDialogParam(SAVE_REQUEST& r) {
    if (r.kindFlags != kSaveKindSave && r.kindFlags != kSaveKindLoad && r.kindFlags != kSaveKindDelete) return false;
    const ParamView v = ViewParam(r);
    SAVE_DIALOG_PARAM& d = r.dialog;
    d = {};
    d.flags = r.kindFlags;
    d.slotKind = v.kind;
    std::snprintf(d.slotName, sizeof d.slotName, "%s", r.fileName);
    // The dialog gets a pointer to the request's own list, not a copy, so the list must stay in
    // place while the dialog uses these parameters.
    d.slotList = r.listedNames;
    d.slotCount = r.listedNameCount;
    d.result = r.result;
    // The flags start as the request kind. Bit 28 is added when the request already carries an
    // error, and bit 16 further down when the parameter's confirm is 0.
    if (r.result.code != 0) d.flags |= 1u << 28;
    d.buffer = g_manager->m_pDialogBuffer[1];
    d.bufferSize = g_manager->m_dialogBufferSize[1];
    if (r.kindFlags == kSaveKindSave) {
        if (v.kind == kSaveSlotSystem && !InList(r, "SYSTEM")) std::snprintf(d.proposedName, 32, "SYSTEM");
        if (v.kind == kSaveSlotAutosave && !InList(r, "AUTOSAVE")) std::snprintf(d.proposedName, 32, "AUTOSAVE");
        // Proposes the lowest user number not in the list: with USERDATA00 and USERDATA02 present
        // it is USERDATA01. When every user slot is taken the proposed name stays empty.
        if (v.kind == kSaveSlotUser && r.listedNameCount < kSaveUserSlots) {
            for (uint32_t n = 0; n < kSaveUserSlots; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "USERDATA%02u", n);
                if (InList(r, name)) continue;
                std::memcpy(d.proposedName, name, sizeof name);
                break;
            }
        }
        // The image goes along only with a proposed new slot; a save that can only overwrite sends
        // none.
        if (d.proposedName[0] != '\0') d.image = v.image;
    } else if (v.kind == kSaveSlotUser && r.listedNameCount != 0 && !InList(r, r.fileName)) {
        std::snprintf(d.slotName, sizeof d.slotName, "%s", r.listedNames[0]);
    }
    d.context = v.context;
    if (v.confirm == 0) d.flags |= 1u << 16;
    return true;
}

// The dialog receives the address of this function's own parameter, so that pointer is good only
// during the call.
void ShowProgress(SAVE_REQUEST& r, float progress) {
    if (g_manager->m_pDialog != nullptr && r.silent == 0) g_manager->m_pDialog->SetValue(0, &progress, 0);
}

// One step of the storage sequence (mount, read or write, unmount; or delete).
void RunSequence(SAVE_REQUEST& r) {
    StepState s = Sequence(r);
    varo::CSaveManager& files = *g_manager->m_pFiles;
    varo::ISaveController* controller = Controller();
    const bool save = r.kindFlags == kSaveKindSave;
    const bool load = r.kindFlags == kSaveKindLoad;
    const auto fail = [&] {
        s.result = kStepResultFailed;
        s.done = 1;
    };
    // Used once the slot is mounted. It leaves done at 0 and moves to state 7, so the slot is
    // still unmounted before the request ends; the failed result survives because states 7 and 8
    // do not touch it.
    const auto failAndClose = [&] {
        files.CloseHandle(r.storageHandle);
        r.storageHandle = 0;
        s.result = kStepResultFailed;
        s.state = 7;
    };
    if (controller == nullptr) return fail();
    switch (s.state) {
        case 0:
            s.state = r.kindFlags == kSaveKindDelete ? 9 : 1;
            return;
        case 1: {
            // Another request holds the controller's one mounted slot: wait for it to let go
            // rather than fail with no error to show.
            if (!controller->IsUnmounted()) return;
            // Depends on the enumeration that ran before: a save to a name missing from the list
            // is mounted as a new slot.
            const bool newSlot = save && !InList(r, r.fileName);
            uint8_t scratch[64] = {};
            if (!controller->Mount(r.fileName, !load, newSlot, scratch)) return fail();
            s.state = 2;
            return;
        }
        case 2: {
            bool failed = false;
            // False means the mount has not finished, and the request stays in this state.
            if (!controller->GetMountResult(failed, r.result)) return;
            if (failed) return fail();
            if (save) s.state = 3;
            else if (load) s.state = 5;
            else fail();
            return;
        }
        case 3: {
            r.storageHandle = files.CreateHandle();
            // No handle was opened, so there is nothing to close, but the mounted slot still has
            // to be released through state 7.
            if (r.storageHandle == 0) {
                s.result = kStepResultFailed;
                s.state = 7;
                return;
            }
            const auto* p = static_cast<const SAVE_WRITE_PARAM*>(r.param);
            if (!files.StartWrite(r.storageHandle, p->data, p->size, controller->GetFileMode())) return failAndClose();
            s.state = 4;
            return;
        }
        case 4:
        // Writing and reading share this state code, since both only poll the handle until the
        // transfer ends.
        case 6: {
            bool error = false;
            uint8_t result[varo::kSaveResultSize];
            files.GetResult(r.storageHandle, &error, result);
            // The error is looked at before IsIdle. In the other order, a transfer that had failed
            // and gone idle would move on to state 7 with its result still reading as success.
            if (error) {
                std::memcpy(&r.result, result, sizeof r.result);
                return failAndClose();
            }
            float progress = 0.0f;
            if (files.GetProgress(r.storageHandle, progress)) ShowProgress(r, progress);
            if (!files.IsIdle(r.storageHandle)) return;
            files.CloseHandle(r.storageHandle);
            r.storageHandle = 0;
            s.state = 7;
            return;
        }
        case 5: {
            r.storageHandle = files.CreateHandle();
            if (r.storageHandle == 0) {
                s.result = kStepResultFailed;
                s.state = 7;
                return;
            }
            uint32_t size = 0;
            // The size is needed before the read because the buffer is allocated to fit it
            // exactly. An empty file counts as a failure.
            if (!files.GetFileSize(r.storageHandle, &size) || size == 0) return failAndClose();
            r.dataSize = size;
            // The buffer belongs to the request from here on, even if StartRead fails;
            // FreeLoadBuffer gives it back on release or in Term.
            r.readBuffer = varo::AllocateFromAllocator(size, g_manager->m_bufferAllocatorId, {16, 0});
            if (r.readBuffer == nullptr) return failAndClose();
            if (!files.StartRead(r.storageHandle, r.readBuffer, size, controller->GetFileMode())) return failAndClose();
            s.state = 6;
            return;
        }
        case 7:
            controller->Unmount();
            s.state = 8;
            return;
        case 8:
            // done waits until the controller reports the unmount complete, which is the same
            // condition that state 1 of another request waits for.
            if (!controller->IsUnmounted()) return;
            s.state = 11;
            s.done = 1;
            return;
        case 9:
            if (!controller->DeleteSlot(r.fileName)) {
                // The controller's own codes (nothing to delete) stay with it.
                return fail();
            }
            s.state = 10;
            return;
        case 10: {
            float progress = 0.0f;
            if (g_manager->m_pDialog != nullptr && r.silent == 0 && controller->GetProgress(nullptr, progress))
                ShowProgress(r, progress);
            bool failed = false;
            // False means the delete is still under way. An error from the controller lands in
            // r.result for the dialog and the caller.
            if (!controller->GetDeleteResult(failed, r.result)) return;
            if (failed) return fail();
            s.state = 11;
            s.done = 1;
            return;
        }
        default:
            s.done = 1;
            return;
    }
}

// Enumeration in two calls; true once the slot list is complete.
bool Enumerate(SAVE_REQUEST& r, StepState& s) {
    varo::ISaveController* controller = Controller();
    if (controller == nullptr) {
        s.result = kStepResultFailed;
        s.done = 1;
        return false;
    }
    char scratch[varo::kSaveSlotNameSize] = {};
    if (s.state == 1) {
        if (controller->EnumerateSlots(r.listedNames, kSaveSlotListSize, r.listedNameCount, scratch) == 2) return false;
        s.state = 2;
    }
    uint32_t scratchCount = 0;
    if (controller->EnumerateSlots(scratch, 1, scratchCount, nullptr) == 1) return false;
    // ListStep and later loops walk the list by this count, so it must not exceed the array.
    if (r.listedNameCount > kSaveSlotListSize) r.listedNameCount = kSaveSlotListSize;
    return true;
}

// Clears the step words, the sequence words and the error together, so the next step starts again
// at enumeration. runCount is not among them and keeps counting.
void ResetRun(SAVE_REQUEST& r) {
    for (uint32_t& word : r.progress) word = 0;
    r.result = {};
}

void SilentStep(varo::CSaveManager*, SAVE_REQUEST* request) {
    SAVE_REQUEST& r = *request;
    StepState s = Step(r);
    ISaveDataDialog* dialog = g_manager->m_pDialog;
    switch (s.state) {
        case 0:
            s.state = 1;
            [[fallthrough]];
        case 1:
        case 2:
            if (!Enumerate(r, s)) return;
            if (r.kindFlags != kSaveKindSave && r.kindFlags != kSaveKindLoad && r.kindFlags != kSaveKindDelete) {
                s.result = kStepResultFailed;
                s.done = 1;
                return;
            }
            // The filter runs after the kind check because ViewParam gives no slot kind for other
            // requests.
            FilterSlotList(r, ViewParam(r).kind);
            s.state = 3;
            return;
        case 3:
            RunSequence(r);
            if (Sequence(r).done == 0) return;
            s.result = Sequence(r).result;
            // The dialog opens only to report an error, and only if the request asked for that and
            // a dialog exists. State 10 has no case of its own, so the default branch ends the
            // request on the next step.
            s.state = dialog != nullptr && r.loadOption != 0 && r.result.code != 0 ? 5 : 10;
            return;
        case 5:
            // If the dialog cannot be opened, the request ends with the result already taken from
            // the storage sequence, so the failure is still reported.
            if (!BuildDialogParam(r) || !dialog->Open(r.dialog)) {
                s.done = 1;
                return;
            }
            s.state = 6;
            return;
        case 6: {
            dialog->Update(r.dialog);
            SAVE_DIALOG_ANSWER answer;
            dialog->GetAnswer(answer);
            if (answer.answer == 0) return;
            dialog->Close(r.dialog);
            const bool kindFailed = GetSaveErrorKind(r.result.code) == kSaveErrorFailed;
            // A failed save is run again, a bounded number of times, unless the user cancelled.
            if (r.kindFlags == kSaveKindSave && answer.answer != 2 && kindFailed && ++r.runCount < CSaveRequestManager::kMaxSaveRuns) {
                ResetRun(r);
                return;
            }
            s.state = 10;
            return;
        }
        default:
            s.done = 1;
            return;
    }
}

// StartRequest chooses this step only when the manager has a dialog, which is why the pointer is
// used without a null test.
void DialogStep(varo::CSaveManager*, SAVE_REQUEST* request) {
    SAVE_REQUEST& r = *request;
    StepState s = Step(r);
    ISaveDataDialog* dialog = g_manager->m_pDialog;
    switch (s.state) {
        case 0:
            s.state = 1;
            [[fallthrough]];
        case 1:
        case 2:
            if (!Enumerate(r, s)) return;
            if (r.kindFlags != kSaveKindSave && r.kindFlags != kSaveKindLoad && r.kindFlags != kSaveKindDelete) {
                s.result = kStepResultFailed;
                s.done = 1;
                return;
            }
            FilterSlotList(r, ViewParam(r).kind);
            s.state = 3;
            return;
        case 3:
            if (!BuildDialogParam(r) || !dialog->Open(r.dialog)) {
                s.result = kStepResultFailed;
                s.done = 1;
                return;
            }
            s.state = 4;
            return;
        case 4: {
            dialog->Update(r.dialog);
            SAVE_DIALOG_ANSWER answer;
            dialog->GetAnswer(answer);
            // Answer 1 runs the sequence on the chosen slot, 2 cancels, 3 closes and keeps the
            // result so far, and 4 fails. With any other value, 0 included, the dialog stays open
            // and is asked again on the next step.
            if (answer.answer == 1) {
                answer.slotName[sizeof answer.slotName - 1] = '\0';
                std::snprintf(r.fileName, sizeof r.fileName, "%s", answer.slotName);
                const int32_t number = UserSlotNumber(r.fileName);
                // If the user picks USERDATA07, 7 is stored in the request's copy of the
                // parameters. For a system slot or an autosave the number stays as it was.
                if (number >= 0) *ViewParam(r).number = static_cast<uint16_t>(number);
                // Several choices can be made in one open dialog. Without this reset, the sequence
                // would still be at state 11 with done set from the previous run, and the new
                // choice would do nothing.
                for (uint32_t i = 3; i < 6; ++i) r.progress[i] = 0;
                s.state = 5;
            } else if (answer.answer == 2) {
                s.result = kStepResultCancelled;
                s.state = 7;
            } else if (answer.answer == 3) {
                s.state = 7;
            } else if (answer.answer == 4) {
                s.result = kStepResultFailed;
                s.state = 7;
            }
            return;
        }
        case 5:
            // The dialog gets its update on each step while storage is working, not only while it
            // waits for an answer.
            dialog->Update(r.dialog);
            RunSequence(r);
            if (Sequence(r).done == 0) return;
            s.result = Sequence(r).result;
            if (r.result.code != 0) dialog->SetValue(2, &r.result, 0);
            dialog->SetValue(1, nullptr, r.result.code != 0 ? 1 : 0);
            // Control goes back to the dialog rather than ending the request; the result is kept
            // until an answer closes it.
            s.state = 4;
            return;
        case 7:
            dialog->Close(r.dialog);
            s.state = 8;
            return;
        default:
            s.done = 1;
            return;
    }
}

void ListStep(varo::CSaveManager*, SAVE_REQUEST* request) {
    SAVE_REQUEST& r = *request;
    StepState s = Step(r);
    if (s.state == 0) s.state = 1;
    if (!Enumerate(r, s)) return;
    // This is the caller's memory, reached through a pointer in the copied parameters, so it must
    // stay valid until the listing has finished. It is written only once the enumeration is
    // complete.
    SAVE_SLOT_PRESENCE* presence = static_cast<SAVE_LIST_PARAM*>(r.param)->presence;
    std::memset(presence, 0, sizeof *presence);
    for (uint32_t i = 0; i < r.listedNameCount; ++i) {
        const char* name = r.listedNames[i];
        if (name[0] == '\0') continue;
        if (std::strcmp(name, "SYSTEM") == 0) presence->system = 1;
        if (std::strcmp(name, "AUTOSAVE") == 0) presence->autosave = 1;
        const int32_t number = UserSlotNumber(name);
        if (number >= 0) presence->user[number] = 1;
    }
    s.state = 3;
    s.result = kStepResultOk;
    s.done = 1;
}

// Id 0 marks a free record, so it is turned away here and never matches one.
SAVE_REQUEST* FindRequest(uint32_t id) {
    if (g_manager == nullptr || id == 0) return nullptr;
    for (uint32_t i = 0; i < varo::CSaveManager::kRequestSlotCount; ++i) {
        SAVE_REQUEST* r = g_manager->m_pFiles->GetRequestSlot(i);
        if (r->requestId == id) return r;
    }
    return nullptr;
}

uint32_t NextRequestId() {
    for (;;) {
        const uint32_t id = g_nextRequestId++;
        // Skips 0 when the counter wraps and skips ids that a record still holds, so a request
        // kept for a long time cannot share its id with a new one.
        if (id != 0 && FindRequest(id) == nullptr) return id;
    }
}

// Takes a free record for a request of `kindFlags` on the named slot; null when none is free.
SAVE_REQUEST* StartRequest(uint32_t kindFlags, uint8_t slotKind, uint16_t number, bool silent, const void* param,
                           size_t paramSize) {
    if (g_manager == nullptr) return nullptr;
    char name[128];
    CSaveRequestManager::MakeSlotName(slotKind, number, name);
    // MakeSlotName leaves the name empty for an unknown slot kind, and the request is refused
    // before a record is taken.
    if (name[0] == '\0') return nullptr;
    SAVE_REQUEST* r = nullptr;
    for (uint32_t i = 0; i < varo::CSaveManager::kRequestSlotCount && r == nullptr; ++i) {
        SAVE_REQUEST* candidate = g_manager->m_pFiles->GetRequestSlot(i);
        if (candidate->requestId == 0) r = candidate;
    }
    if (r == nullptr) return nullptr;
    r->requestId = NextRequestId();
    r->state = kSaveRequestRunning;
    r->kindFlags = kindFlags;
    // Without a dialog every request becomes silent, whatever the caller asked for.
    r->silent = silent || g_manager->m_pDialog == nullptr ? 1 : 0;
    // Copies the structure but not what its pointers lead to: the save data, the image and the
    // context must still be valid when later Update calls use them. paramSize must fit in
    // inlineParam.
    std::memcpy(r->inlineParam, param, paramSize);
    r->param = r->inlineParam;
    std::memcpy(r->fileName, name, sizeof name);
    r->step = r->silent != 0 ? &SilentStep : &DialogStep;
    return r;
}

// When the allocator id carries the not-owned bit, the memory is left alone and only the pointer
// is dropped. Clearing the pointer makes a second call do nothing.
void FreeLoadBuffer(SAVE_REQUEST& r) {
    if (r.readBuffer != nullptr && (g_manager->m_bufferAllocatorId & varo::kAreaNotOwned) == 0)
        varo::FreeToAllocator(r.readBuffer, g_manager->m_bufferAllocatorId);
    r.readBuffer = nullptr;
}

}  // namespace save_request_detail

using namespace save_request_detail;

uint16_t GetSaveErrorKind(int32_t code) {
    if (code == 0) return kSaveErrorNone;
    // Codes -2 and 9 count as no data, and every other nonzero code as a failure: 9 gives
    // kSaveErrorNoData, 5 gives kSaveErrorFailed.
    if (code == -2 || code == 9) return kSaveErrorNoData;
    return kSaveErrorFailed;
}

bool CSaveDataDialogWin::Open(const SAVE_DIALOG_PARAM& param) {
    // Opening shows nothing yet. It clears the previous answer, so that it cannot end the new
    // dialog at once, and keeps the error and flags for Update.
    m_answer = {};
    m_result = param.result;
    m_flags = param.flags;
    return true;
}

void CSaveDataDialogWin::Update(const SAVE_DIALOG_PARAM&) {
    if (m_result.code == 0) return;
    // The table's text speaks of the store client's installation folder; the box also names the
    // folder this program keeps its saves in, where the player can look.
    const std::string detail = "Save folder: " + plat::store::GetSaveFolder();
    varo::ShowErrorCodeMessage((m_flags & kSaveKindSave) != 0 ? "ErrorCode_SaveLoad_SaveError"_h
                                                                : "ErrorCode_SaveLoad_LoadError"_h,
                               false, detail.c_str());
    // Any nonzero answer ends the wait in SilentStep, while DialogStep takes 4 as a failure.
    // Either way the dialog is closed next, so the message is not repeated.
    m_answer.answer = 4;
}

void CSaveDataDialogWin::SetValue(int32_t which, const void* pointer, uint32_t) {
    // Only value 2, the error, is kept, and the next Update shows it. Progress (0) and the
    // end-of-run notice (1) have no effect here.
    if (which == 2 && pointer != nullptr) m_result = *static_cast<const SAVE_RESULT*>(pointer);
}

CSaveDataDialogWin& GetSaveDataDialogWin() {
    return g_dialogWin;
}

// Numbers are padded to two digits, so 7 becomes USERDATA07, the form UserSlotNumber expects. An
// unknown kind gives an empty name.
void CSaveRequestManager::MakeSlotName(uint8_t kind, uint32_t number, char (&name)[128]) {
    name[0] = '\0';
    if (kind == kSaveSlotSystem) std::snprintf(name, sizeof name, "SYSTEM");
    if (kind == kSaveSlotAutosave) std::snprintf(name, sizeof name, "AUTOSAVE");
    if (kind == kSaveSlotUser) std::snprintf(name, sizeof name, "USERDATA%02u", number);
}

bool CSaveRequestManager::Init(const SAVE_REQUEST_MANAGER_INIT& init) {
    // The old manager and its requests go first, before the new settings are checked, so a failed
    // Init leaves no manager at all.
    Term();
    if (init.files == nullptr) return false;
    void* memory = varo::AllocateZeroedFromAllocator(sizeof(CSaveRequestManager), init.allocatorId, {16});
    if (memory == nullptr) return false;
    g_manager = ::new (memory) CSaveRequestManager();
    g_manager->m_allocatorId = init.allocatorId;
    g_manager->m_bufferAllocatorId = init.bufferAllocatorId;
    g_manager->m_pFiles = init.files;
    g_manager->m_pDialog = init.dialog;
    init.files->InitRequestSlots();
    return true;
}

void CSaveRequestManager::Term() {
    if (g_manager == nullptr) return;
    for (uint32_t i = 0; i < varo::CSaveManager::kRequestSlotCount; ++i) {
        SAVE_REQUEST* r = g_manager->m_pFiles->GetRequestSlot(i);
        // The handle is closed before the buffer is freed, because a read in progress may still be
        // filling that buffer.
        if (r->storageHandle != 0) g_manager->m_pFiles->CloseHandle(r->storageHandle);
        FreeLoadBuffer(*r);  // a request nobody released still gives its buffer back
        r->Reset();
    }
    for (uint32_t i = 0; i < 2; ++i) {
        if (g_manager->m_pDialogBuffer[i] != nullptr) varo::FreeToAllocator(g_manager->m_pDialogBuffer[i], g_manager->m_allocatorId);
    }
    // The id is needed to free the manager's memory but is stored inside that memory, so it is
    // copied out before the destructor runs.
    const uint8_t area = g_manager->m_allocatorId;
    g_manager->~CSaveRequestManager();
    varo::FreeToAllocator(g_manager, area);
    g_manager = nullptr;
}

bool CSaveRequestManager::IsCreated() {
    return g_manager != nullptr;
}

void CSaveRequestManager::Update() {
    if (g_manager == nullptr) return;
    // The files go first, so that the steps below see the progress and results of this update.
    g_manager->m_pFiles->Update();
    for (uint32_t i = 0; i < varo::CSaveManager::kRequestSlotCount; ++i) {
        SAVE_REQUEST& r = *g_manager->m_pFiles->GetRequestSlot(i);
        // Finished requests are skipped but keep their record, which lets the caller read the
        // outcome until it releases them.
        if (r.state != kSaveRequestRunning || r.step == nullptr) continue;
        r.step(g_manager->m_pFiles, &r);
        if (r.progress[1] == 0) continue;
        const uint32_t result = r.progress[2];
        r.state = result == kStepResultOk          ? kSaveRequestSucceeded
                  : result == kStepResultFailed    ? kSaveRequestFailed
                  : result == kStepResultCancelled ? kSaveRequestCancelled
                                                   : kSaveRequestFree;
        const ParamView v = ViewParam(r);
        // The state is already final here, so the callback can query the request or release it.
        // The loop does not touch this record afterwards.
        if (v.callback != nullptr) v.callback(r.requestId, v.context);
        if (g_manager == nullptr) return;  // a callback may end the manager
    }
}

uint32_t CSaveRequestManager::RequestSave(const SAVE_WRITE_PARAM& param, bool silent) {
    if (param.data == nullptr || param.size == 0) return 0;
    SAVE_REQUEST* r = StartRequest(kSaveKindSave, param.slotKind, param.slotNumber, silent, &param, sizeof param);
    return r != nullptr ? r->requestId : 0;
}

uint32_t CSaveRequestManager::RequestLoad(const SAVE_READ_PARAM& param, bool silent) {
    SAVE_REQUEST* r = StartRequest(kSaveKindLoad, param.slotKind, param.slotNumber, silent, &param, sizeof param);
    if (r == nullptr) return 0;
    // SilentStep reads this to decide whether a failed load opens the error dialog.
    r->loadOption = param.reportErrors;
    return r->requestId;
}

uint32_t CSaveRequestManager::RequestDelete(const SAVE_DELETE_PARAM& param, bool silent) {
    SAVE_REQUEST* r = StartRequest(kSaveKindDelete, param.slotKind, param.slotNumber, silent, &param, sizeof param);
    return r != nullptr ? r->requestId : 0;
}

uint32_t CSaveRequestManager::RequestSlotList(const SAVE_LIST_PARAM& param) {
    if (param.presence == nullptr) return 0;
    // The system slot is passed only to get a valid name past StartRequest; ListStep does not use
    // it. The step chosen there is replaced below, before any Update can run it.
    SAVE_REQUEST* r = StartRequest(kSaveKindList, kSaveSlotSystem, 0, true, &param, sizeof param);
    if (r == nullptr) return 0;
    r->silent = 0;
    r->step = &ListStep;
    return r->requestId;
}

uint32_t CSaveRequestManager::GetRequestState(uint32_t id) {
    const SAVE_REQUEST* r = FindRequest(id);
    // An unknown or already released id reads the same as a free record.
    return r != nullptr ? r->state : kSaveRequestFree;
}

bool CSaveRequestManager::GetRequestError(uint32_t id, SAVE_ERROR_KIND* out) {
    const SAVE_REQUEST* r = FindRequest(id);
    if (r == nullptr || out == nullptr) return false;
    *out = {};
    // The kind comes from the storage error code alone. A request can fail with code 0, for
    // example when there is no controller, and then gives kSaveErrorNone, so success has to be
    // judged by GetRequestState.
    out->kind = GetSaveErrorKind(r->result.code);
    return true;
}

bool CSaveRequestManager::GetRequestResult(uint32_t id, SAVE_RESULT* out) {
    const SAVE_REQUEST* r = FindRequest(id);
    if (r == nullptr || out == nullptr) return false;
    *out = r->result;
    return true;
}

bool CSaveRequestManager::GetLoadedData(uint32_t id, const void*& data, uint32_t& size) {
    const SAVE_REQUEST* r = FindRequest(id);
    // The pointer handed out still belongs to the request and is good until ReleaseRequest or
    // Term. On false, the outputs are left unchanged.
    if (r == nullptr || r->kindFlags != kSaveKindLoad || r->state != kSaveRequestSucceeded) return false;
    data = r->readBuffer;
    size = r->dataSize;
    return true;
}

void CSaveRequestManager::ReportRefusedSlot(uint32_t id, const char* why) {
    // The slot name comes from the record, so this has to be called before the request is
    // released.
    const SAVE_REQUEST* r = FindRequest(id);
    if (r == nullptr || r->fileName[0] == '\0') return;
    const std::string inFolder = std::string(r->fileName) + "/data.bin";
    // The store is asked for the file size only when the caller gives no reason; a negative size,
    // zero and a positive size each select their own text.
    if (why == nullptr) {
        const int32_t size = plat::store::RemoteSize(inFolder.c_str());
        why = size < 0 ? "the file is missing or cannot be opened" : size == 0 ? "the file is empty" : "the file cannot be read";
    }
    std::fprintf(stderr, "save: slot %s refused (%s/%s): %s\n", r->fileName, plat::store::GetSaveFolder().c_str(),
                 inFolder.c_str(), why);
}

void CSaveRequestManager::ReleaseRequest(uint32_t id) {
    SAVE_REQUEST* r = FindRequest(id);
    if (r == nullptr) return;
    if (r->storageHandle != 0) g_manager->m_pFiles->CloseHandle(r->storageHandle);
    // A request let go of while it holds the mounted slot gives the slot back.
    const uint32_t sequence = r->progress[3];
    varo::ISaveController* controller = Controller();
    // The sequence is in states 2 to 8 from a successful Mount call until the unmount completes.
    // States 9 and 10 belong to a delete, which mounts nothing, and a request that is no longer
    // running is left out.
    if (r->state == kSaveRequestRunning && sequence >= 2 && sequence <= 8 && controller != nullptr) controller->Unmount();
    FreeLoadBuffer(*r);
    r->Reset();
}

bool CSaveRequestManager::IsAnyRequestRunning() {
    if (g_manager == nullptr) return false;
    for (uint32_t i = 0; i < varo::CSaveManager::kRequestSlotCount; ++i) {
        // Requests that have finished but were not released do not count as running.
        if (g_manager->m_pFiles->GetRequestSlot(i)->state == kSaveRequestRunning) return true;
    }
    return false;
}

}  // namespace vesk
