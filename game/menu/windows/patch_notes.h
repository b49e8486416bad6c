// Patch-note notices: four rows {title, body, notice bit, version}. The main menu shows the first
// row whose version is not above the application's and whose bit is not yet in the shown mask,
// adding the bit once the window is open. Pure selection and naming here; the window and the mask's
// storage belong to the callers.
#pragma once

#include <array>
#include <cstdint>

namespace vesk {

struct PatchNoteRow {
    uint32_t titleHash;  // 0: the default title "patchnotes_title"
    uint32_t bodyHash;  // 0: a body text named from the version
    uint32_t bit;
    uint16_t major;
    uint16_t minor;
};

inline constexpr uint32_t kPatchNoteCount = 4;
inline constexpr uint16_t kAppVersionMajor = 3;
inline constexpr uint16_t kAppVersionMinor = 1;

const std::array<PatchNoteRow, kPatchNoteCount>& GetPatchNoteRows();

// The first eligible row under mask, or -1.
int32_t FindEligiblePatchNote(uint32_t shownMask, uint16_t appMajor = kAppVersionMajor,
                              uint16_t appMinor = kAppVersionMinor);

// The body text name of a row whose body hash is 0: "patchnotes_patch%u_%02u" (minor non-zero)
// or "patchnotes_patch%u_%u" (minor 0). Returns the characters written (cut to fit).
uint32_t FormatPatchNoteBodyName(const PatchNoteRow& row, char* buffer, uint32_t capacity);

// The title and body text hashes of a row. textExists tells whether a text id exists (null:
// every text exists).
struct PatchNoteTexts {
    uint32_t titleHash;
    uint32_t bodyHash;
};
PatchNoteTexts GetPatchNoteTexts(const PatchNoteRow& row, bool (*textExists)(uint32_t textHash));

// Shows the first eligible notice through openWindow (title, body; true once open) and adds its
// bit to *mask when the window opened. False when none is eligible or the window did not open.
bool ShowPatchNote(uint32_t* mask, bool (*openWindow)(uint32_t titleHash, uint32_t bodyHash),
                   bool (*textExists)(uint32_t textHash) = nullptr);
// Adds the bits of every eligible notice to *mask, one after another, without any window.
void MarkEligiblePatchNotesShown(uint32_t* mask);
// The same over the game's own record, the global integer flag "notified_update_info": with
// queryOnly, whether a notice is pending; with markAll, every pending notice marked without a
// window (true when one was pending); otherwise the first pending notice shown in the general
// window (text 124: body, title, version) and marked, the next one following when it closes
// (false when none is pending or the window does not open).
bool ShowPendingUpdateNote(bool queryOnly, bool markAll);
// Whether the last ShowPendingUpdateNote marked a notice.
bool WasUpdateNoteShown();
// One pending notice over the system save's notice mask, its bit set only when its window opened
// (the next follows when it closes); the answer also goes to *result when given.
bool ShowPendingUpdateNoteSystem(uint8_t* result);

}  // namespace vesk
