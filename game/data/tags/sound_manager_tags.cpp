// The tag table of the sound event files that the game sound manager reads (one file per
// event: events, their pages and the pages' parameters).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/sound_manager_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

// ---- common/sound/event/<EVENT>.cfg.bin ----

VARO_PENDING_TAG_READER(ReadSoundEventFile_SOUND_EVENT_, "common/sound/event/<EVENT>.cfg.bin", "SOUND_EVENT_")
VARO_PENDING_TAG_READER(ReadSoundEventFile_EVENT, "common/sound/event/<EVENT>.cfg.bin", "EVENT")
VARO_PENDING_TAG_READER(ReadSoundEventFile_Tail_SOUND_EVENT, "common/sound/event/<EVENT>.cfg.bin",
                        "_SOUND_EVENT")
VARO_PENDING_TAG_READER(ReadSoundEventFile_SOUND_EVENT_PAGE_, "common/sound/event/<EVENT>.cfg.bin",
                        "SOUND_EVENT_PAGE_")
VARO_PENDING_TAG_READER(ReadSoundEventFile_EVENT_PAGE, "common/sound/event/<EVENT>.cfg.bin", "EVENT_PAGE")
VARO_PENDING_TAG_READER(ReadSoundEventFile_Tail_SOUND_EVENT_PAGE, "common/sound/event/<EVENT>.cfg.bin",
                        "_SOUND_EVENT_PAGE")
VARO_PENDING_TAG_READER(ReadSoundEventFile_SOUND_EVENT_PARAM_, "common/sound/event/<EVENT>.cfg.bin",
                        "SOUND_EVENT_PARAM_")
VARO_PENDING_TAG_READER(ReadSoundEventFile_PARAM, "common/sound/event/<EVENT>.cfg.bin", "PARAM")
VARO_PENDING_TAG_READER(ReadSoundEventFile_Tail_SOUND_EVENT_PARAM, "common/sound/event/<EVENT>.cfg.bin",
                        "_SOUND_EVENT_PARAM")

namespace {

constinit std::array g_soundEventFileRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SOUND_EVENT_"_h, &ReadSoundEventFile_SOUND_EVENT_},
    {"EVENT"_h, &ReadSoundEventFile_EVENT},
    {"_SOUND_EVENT"_h, &ReadSoundEventFile_Tail_SOUND_EVENT},
    {"SOUND_EVENT_PAGE_"_h, &ReadSoundEventFile_SOUND_EVENT_PAGE_},
    {"EVENT_PAGE"_h, &ReadSoundEventFile_EVENT_PAGE},
    {"_SOUND_EVENT_PAGE"_h, &ReadSoundEventFile_Tail_SOUND_EVENT_PAGE},
    {"SOUND_EVENT_PARAM_"_h, &ReadSoundEventFile_SOUND_EVENT_PARAM_},
    {"PARAM"_h, &ReadSoundEventFile_PARAM},
    {"_SOUND_EVENT_PARAM"_h, &ReadSoundEventFile_Tail_SOUND_EVENT_PARAM},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_soundEventFileTable = varo::MakeSortedTagTable(g_soundEventFileRows);
const char* const kSoundEventFileTagNames[] = {
    "SOUND_EVENT_",       "EVENT",      "_SOUND_EVENT",
    "SOUND_EVENT_PAGE_",  "EVENT_PAGE", "_SOUND_EVENT_PAGE",
    "SOUND_EVENT_PARAM_", "PARAM",      "_SOUND_EVENT_PARAM",
};
static_assert(std::size(kSoundEventFileTagNames) + 1 == std::size(g_soundEventFileRows));
varo::TagCatalogueEntry g_soundEventFileCatalogue{"common/sound/event/<EVENT>.cfg.bin",
                                                  &g_soundEventFileTable, kSoundEventFileTagNames,
                                                  static_cast<uint16_t>(std::size(kSoundEventFileTagNames))};
const varo::TagCatalogueRegistrar kSoundEventFileRegistrar(g_soundEventFileCatalogue);

}  // namespace

varo::TagDispatchTable& GetSoundEventFileTagTable() {
    return g_soundEventFileTable;
}

}  // namespace vesk
