// The patch-note rows and their selection.
#include "game/menu/windows/patch_notes.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/data/text_queries.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

using varo::operator""_h;
namespace patch_notes_detail {
using varo::operator""_h;

// The order of the rows is the order of showing, since the search takes the first match. Each row
// needs a non-zero bit of its own, because that bit alone records that the note was shown. The
// first and last rows name no body, so theirs comes from the version.
constexpr std::array<PatchNoteRow, kPatchNoteCount> kPatchNoteRows = {{
    {0, 0, 1, 1, 3},
    {0, "patchnotes_DLC1_01"_h, 2, 2, 0},
    {0, "patchnotes_DLC2_01"_h, 4, 3, 0},
    {0, 0, 8, 4, 0},
}};
}  // namespace patch_notes_detail

const std::array<PatchNoteRow, kPatchNoteCount>& GetPatchNoteRows() {
    return patch_notes_detail::kPatchNoteRows;
}

// The row's version and the mask both decide. At version 3.1 a mask of 0 gives row 0, a mask of 1
// gives row 1, and a mask of 7 gives -1, since the row for 4.0 is above the application's version.
int32_t FindEligiblePatchNote(uint32_t shownMask, uint16_t appMajor, uint16_t appMinor) {
    for (uint32_t i = 0; i < kPatchNoteCount; ++i) {
        const PatchNoteRow& row = patch_notes_detail::kPatchNoteRows[i];
        // The minor number counts only when the majors are equal: at 3.1 the row for 1.3 passes
        // although 3 is above 1.
        const bool released = row.major < appMajor || (row.major == appMajor && row.minor <= appMinor);
        if (released && (shownMask & row.bit) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t FormatPatchNoteBodyName(const PatchNoteRow& row, char* buffer, uint32_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    // The two forms give different names and so different hashes: 1.3 becomes
    // "patchnotes_patch1_03", while 4.0 becomes "patchnotes_patch4_0" and not "_00".
    return row.minor != 0 ? varo::FormatToBuffer(buffer, capacity, "patchnotes_patch%u_%02u",
                                                 unsigned{row.major}, unsigned{row.minor})
                          : varo::FormatToBuffer(buffer, capacity, "patchnotes_patch%u_%u",
                                                 unsigned{row.major}, unsigned{row.minor});
}

PatchNoteTexts GetPatchNoteTexts(const PatchNoteRow& row, bool (*textExists)(uint32_t textHash)) {
    PatchNoteTexts texts{"patchnotes_title"_h, row.bodyHash};
    // A row's own title replaces the default only when its text exists; the body hash is passed on
    // without such a check.
    if (row.titleHash != 0 && (textExists == nullptr || textExists(row.titleHash)))
        texts.titleHash = row.titleHash;
    if (texts.bodyHash == 0) {
        // Two 16-bit numbers give at most 27 characters and the terminator, so the name is never
        // cut and its hash is that of the whole name.
        char name[64];
        FormatPatchNoteBodyName(row, name, sizeof name);
        texts.bodyHash = varo::CalcNameHash(name);
    }
    return texts;
}

bool ShowPatchNote(uint32_t* mask, bool (*openWindow)(uint32_t titleHash, uint32_t bodyHash),
                   bool (*textExists)(uint32_t textHash)) {
    if (mask == nullptr || openWindow == nullptr) return false;
    const int32_t index = FindEligiblePatchNote(*mask);
    if (index < 0) return false;
    const PatchNoteRow& row = patch_notes_detail::kPatchNoteRows[index];
    const PatchNoteTexts texts = GetPatchNoteTexts(row, textExists);
    // The bit is added only after this succeeds, so a note whose window was refused stays pending
    // for the next call.
    if (!openWindow(texts.titleHash, texts.bodyHash)) return false;
    *mask |= row.bit;
    return true;
}

void MarkEligiblePatchNotesShown(uint32_t* mask) {
    if (mask == nullptr) return;
    // Each pass sets a bit that was clear, so the search moves on and the loop ends: 0 becomes 1,
    // 3, then 7 at version 3.1. Bit 8 stays clear, which leaves the note for 4.0 pending for a
    // later version.
    for (int32_t index = FindEligiblePatchNote(*mask); index >= 0; index = FindEligiblePatchNote(*mask)) {
        *mask |= patch_notes_detail::kPatchNoteRows[index].bit;
    }
}

namespace patch_notes_detail {

constexpr uint32_t kNotifiedUpdateFlag = varo::ConstCrc32("notified_update_info");
constexpr uint32_t kUpdateNoteWindowText = 124;
constexpr float kUpdateNoteWindowScript = 2.0f;
// Written by ShowPendingUpdateNote alone, and not when it only queries; the system save's variant
// leaves it as it is.
bool g_updateNoteShown = false;

bool UpdateNoteTextExists(uint32_t textHash) {
    return TextOf(GetSystemTextById(textHash)) != nullptr;
}

// Each note's window, once closed, brings the next pending one.
void OnUpdateNoteClosed(int32_t, void*) {
    // The closed note's bit was stored when its window opened, so this call finds the one after
    // it, or ends the chain when none is left.
    ShowPendingUpdateNote(false, false);
}
void OnSystemUpdateNoteClosed(int32_t, void*) {
    ShowPendingUpdateNoteSystem(nullptr);
}

bool OpenUpdateNoteWindow(const PatchNoteRow& row, GeneralWindowCloseFn onClose) {
    const PatchNoteTexts texts = GetPatchNoteTexts(row, &UpdateNoteTextExists);
    // The request holds the address of this local message, so that pointer is good only until this
    // function returns.
    GENERAL_WINDOW_MSG message;
    message.head.textId = kUpdateNoteWindowText;
    message.head.values[0] = texts.bodyHash;
    message.head.values[1] = texts.titleHash;
    message.head.values[2] = row.major;
    message.head.values[3] = row.minor;
    message.head.scriptNumber = kUpdateNoteWindowScript;
    message.head.closeCallback = onClose;
    message.backResult = 1;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.replace = true;
    return OpenGeneralWindow(request);
}

}  // namespace patch_notes_detail

bool ShowPendingUpdateNote(bool queryOnly, bool markAll) {
    using namespace patch_notes_detail;
    uint32_t mask = static_cast<uint32_t>(GetGlobalIntFlag(&kNotifiedUpdateFlag));
    int32_t index = FindEligiblePatchNote(mask);
    // A query leaves before the shown flag is reset, so asking changes nothing.
    if (queryOnly) return index >= 0;
    g_updateNoteShown = false;
    if (index < 0) return false;
    do {
        const PatchNoteRow& row = kPatchNoteRows[index];
        // With markAll the test stops at its first half and no window is opened. Otherwise a
        // refused window returns before the mask is stored, and the note stays pending.
        if (!markAll && !OpenUpdateNoteWindow(row, &OnUpdateNoteClosed)) return false;
        mask |= row.bit;
        // The mask is stored in every round, so the flag matches the notes handled so far.
        SetGlobalIntFlag(&kNotifiedUpdateFlag, static_cast<int32_t>(mask));
        g_updateNoteShown = true;
        index = FindEligiblePatchNote(mask);
    } while (markAll && index >= 0);
    return true;
}

// Closing a note's window calls ShowPendingUpdateNote again, so after the last note of a chain has
// closed this answers false.
bool WasUpdateNoteShown() {
    return patch_notes_detail::g_updateNoteShown;
}

bool ShowPendingUpdateNoteSystem(uint8_t* result) {
    using namespace patch_notes_detail;
    CSystemSaveData* system = GetSystemSaveDataPart();
    bool shown = false;
    if (system != nullptr) {
        const int32_t index = FindEligiblePatchNote(system->m_NotifiedUpdateInfo);
        if (index >= 0 && OpenUpdateNoteWindow(kPatchNoteRows[index], &OnSystemUpdateNoteClosed)) {
            system->m_NotifiedUpdateInfo |= kPatchNoteRows[index].bit;
            shown = true;
        }
    }
    // Written on every path, so the caller reads 0 also without a system save or a pending note.
    if (result != nullptr) *result = shown ? 1 : 0;
    return shown;
}

}  // namespace vesk
