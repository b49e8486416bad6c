// The tag table of the sound event files that the game sound manager reads (one file per
// event: events, their pages and the pages' parameters).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/sound_manager_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/sound/event_sound_script.h"

namespace vesk {

using varo::operator""_h;

// ---- common/sound/event/<EVENT>.cfg.bin ----

namespace sound_event_tags_detail {
// The load context marks the object as a sound script; anything else is not read into.
constexpr uint32_t kScriptContextFlags = "EventSoundScript"_h;

EventSoundScript* ScriptOf(varo::CParamCursor& cursor) {
    const varo::CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kScriptContextFlags) return nullptr;
    return static_cast<EventSoundScript*>(context->object);
}

int32_t BeginTimeline(varo::CParamCursor& cursor, uint32_t timeline) {
    EventSoundScript* script = ScriptOf(cursor);
    if (script == nullptr || cursor.GetRemaining() < 1) return 0;
    script->BeginTimeline(timeline, cursor.GetInt());
    return 1;
}

int32_t AddCommand(varo::CParamCursor& cursor, uint32_t timeline) {
    EventSoundScript* script = ScriptOf(cursor);
    if (script == nullptr || cursor.GetRemaining() < 4) return 0;
    EventSoundScript::Command command;
    command.time = cursor.GetFloat();
    command.nameHash = cursor.GetHash().value;
    command.firstArgument = static_cast<uint32_t>(cursor.GetInt());
    command.argumentCount = static_cast<uint32_t>(cursor.GetInt());
    script->AddCommand(timeline, command);
    return 1;
}
}  // namespace sound_event_tags_detail

int32_t ReadSoundEventFile_SOUND_EVENT_(varo::CParamCursor& cursor) {
    return sound_event_tags_detail::BeginTimeline(cursor, 0);
}

int32_t ReadSoundEventFile_EVENT(varo::CParamCursor& cursor) {
    return sound_event_tags_detail::AddCommand(cursor, 0);
}

int32_t ReadSoundEventFile_Tail_SOUND_EVENT(varo::CParamCursor&) {
    return 1;
}

int32_t ReadSoundEventFile_SOUND_EVENT_PAGE_(varo::CParamCursor& cursor) {
    return sound_event_tags_detail::BeginTimeline(cursor, 1);
}

int32_t ReadSoundEventFile_EVENT_PAGE(varo::CParamCursor& cursor) {
    return sound_event_tags_detail::AddCommand(cursor, 1);
}

int32_t ReadSoundEventFile_Tail_SOUND_EVENT_PAGE(varo::CParamCursor&) {
    return 1;
}

int32_t ReadSoundEventFile_SOUND_EVENT_PARAM_(varo::CParamCursor& cursor) {
    EventSoundScript* script = sound_event_tags_detail::ScriptOf(cursor);
    if (script == nullptr || cursor.GetRemaining() < 1) return 0;
    script->BeginArguments(cursor.GetInt());
    return 1;
}

int32_t ReadSoundEventFile_PARAM(varo::CParamCursor& cursor) {
    EventSoundScript* script = sound_event_tags_detail::ScriptOf(cursor);
    if (script == nullptr) return 0;
    while (cursor.GetRemaining() > 0) {
        EventSoundScript::StoredArgument argument{};
        const int32_t type = cursor.PeekType();
        if (type == varo::kCfgFloat) {
            argument.kind = EventSoundScript::kStoredFloat;
            argument.number = cursor.GetFloat();
        } else if (type == varo::kCfgInt) {
            argument.kind = EventSoundScript::kStoredInt;
            argument.integer = cursor.GetInt();
        } else {
            // Texts (of either string kind) point into the script's copy of the string table.
            argument.kind = EventSoundScript::kStoredText;
            argument.text = cursor.GetStringOrEmpty();
        }
        script->AddArgument(argument);
    }
    return 1;
}

int32_t ReadSoundEventFile_Tail_SOUND_EVENT_PARAM(varo::CParamCursor&) {
    return 1;
}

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

// The script's load lives with the tag readers it walks the file with.
bool EventSoundScript::Load(const void* data, uint32_t size) {
    if (data == nullptr || size == 0) return false;
    varo::CfgBinReader reader;
    reader.SetTagTable(GetSoundEventFileTagTable());
    varo::CfgLoadContext context{this, m_areaId, {}, sound_event_tags_detail::kScriptContextFlags};
    reader.SetLoadContext(&context);
    reader.SetSuppressDefault(true);
    reader.Open(data, size);
    if (!reader.IsBinary()) return false;
    // Texts point into the script's own copy of the string table, never into the file: a table
    // that cannot be copied refuses the file before anything of the script changes.
    const uint32_t strings = reader.GetStringTableSize();
    if (strings > 0) {
        char* copy = AllocateStrings(strings);
        if (copy == nullptr) return false;
        if (reader.CopyStringTable(copy, strings, nullptr) == nullptr) {
            varo::ReportBadData({"sound event file"}, "the string table of %u bytes starts with a zero byte", strings);
            DropStrings(copy);
            return false;
        }
        KeepStrings(copy);
    }
    reader.Walk();
    return true;
}

}  // namespace vesk
