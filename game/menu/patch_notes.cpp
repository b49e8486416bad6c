// The patch-note rows and their selection.
#include "game/menu/patch_notes.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/text_format.h"
#include "game/menu/menu_access.h"
#include "game/save/flag_queries.h"

namespace vesk {

using varo::operator""_h;
namespace patch_notes_detail {
using varo::operator""_h;

// Finds the first note that the app version has reached and the mask does not yet mark, opens a
// window for it and sets its bit. ShowPendingUpdateNote ties this to the game: it reads the mask
// from a global flag, works on a local copy and writes that back. Table order is the order of
// showing, one note per call. Marking all sets the bits without opening a window.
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

int32_t FindEligiblePatchNote(uint32_t shownMask, uint16_t appMajor, uint16_t appMinor) {
    for (uint32_t i = 0; i < kPatchNoteCount; ++i) {
        const PatchNoteRow& row = patch_notes_detail::kPatchNoteRows[i];
        // The minor number matters only when the majors are equal: a 1.3 row counts for app 1.3,
        // 1.4 and 2.0, but not for 1.2.
        const bool released = row.major < appMajor || (row.major == appMajor && row.minor <= appMinor);
        if (released && (shownMask & row.bit) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t FormatPatchNoteBodyName(const PatchNoteRow& row, char* buffer, uint32_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    // A minor of 0 is printed as a single digit and others with two: 1.3 gives
    // patchnotes_patch1_03, 2.0 gives patchnotes_patch2_0. GetPatchNoteTexts hashes this name, so
    // the spelling must match the text's name exactly.
    return row.minor != 0 ? varo::FormatToBuffer(buffer, capacity, "patchnotes_patch%u_%02u",
                                                 unsigned{row.major}, unsigned{row.minor})
                          : varo::FormatToBuffer(buffer, capacity, "patchnotes_patch%u_%u",
                                                 unsigned{row.major}, unsigned{row.minor});
}

PatchNoteTexts GetPatchNoteTexts(const PatchNoteRow& row, bool (*textExists)(uint32_t textHash)) {
    PatchNoteTexts texts{"patchnotes_title"_h, row.bodyHash};
    // Without a textExists callback the row's own title is taken as present.
    if (row.titleHash != 0 && (textExists == nullptr || textExists(row.titleHash)))
        texts.titleHash = row.titleHash;
    if (texts.bodyHash == 0) {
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
    // The bit is set only after the window has opened, so a failed open leaves the note pending.
    if (!openWindow(texts.titleHash, texts.bodyHash)) return false;
    *mask |= row.bit;
    return true;
}

void MarkEligiblePatchNotesShown(uint32_t* mask) {
    if (mask == nullptr) return;
    // Each pass sets the bit of the row just found, which moves the search on. A row with bit 0
    // would be found forever.
    for (int32_t index = FindEligiblePatchNote(*mask); index >= 0; index = FindEligiblePatchNote(*mask)) {
        *mask |= patch_notes_detail::kPatchNoteRows[index].bit;
    }
}

bool ShowPendingUpdateNote(bool queryOnly, bool markAll) {
    static constexpr uint32_t kNotifiedFlag = varo::ConstCrc32("notified_update_info");
    uint32_t mask = static_cast<uint32_t>(GetGlobalIntFlag(&kNotifiedFlag));
    const bool pending = FindEligiblePatchNote(mask) >= 0;
    // A query leaves the flag and the windows untouched.
    if (queryOnly || !pending) return pending;
    bool shown = true;
    if (markAll) {
        MarkEligiblePatchNotesShown(&mask);
    } else {
        shown = ShowPatchNote(&mask, [](uint32_t, uint32_t) {
            return OpenMenuScreen(varo::ConstCrc32("general_window"), 1);
        });
    }
    SetGlobalIntFlag(&kNotifiedFlag, static_cast<int32_t>(mask));
    return shown;
}

}  // namespace vesk
