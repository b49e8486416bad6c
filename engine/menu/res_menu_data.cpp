// The menu data resource and its tag readers. Every list shares one record counter that each list
// head resets, so a record is taken only while its own list is the one open (after its head,
// before its end and another list's head); a record elsewhere is dropped and reported, which also
// keeps a sorted table sorted. A head takes the count it announces, however few records follow
// (the rest stay zero-filled; sorting them costs little, see ShakerSortByKey); a table the memory
// area cannot serve is reported and left empty. After the walk, a group's base range and a focus
// group's entry range that leave their tables are cut to them.
#include "engine/menu/res_menu_data.h"

#include <algorithm>
#include <cstring>

#include "engine/config/cfg_format.h"
#include "engine/config/config.h"
#include "engine/config/record_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_file_tags.h"

namespace varo {

namespace res_menu_data_detail {

// Turns a binary menu data image into six record tables, a command group index and one string
// block. Parse walks the entries; the tag readers reach the shared MenuDataLoader through the load
// context and fill the record at its counter, between the BeginList and EndList of their list.
// Ranges are cut and command runs grouped only after the walk, when the tables are complete. The
// loader holds the memory until the last steps of Parse move it into the resource, so a refused
// image leaves the resource as it was.
constexpr uint32_t kDefaultGroupHash = "default"_h;
constexpr uint32_t kCommonGroupHash = "common"_h;

// The context carries its object untyped, so the flag is compared before the cast: it is what says
// that the object is a MenuDataLoader. A reader run under another context gets null and returns 0
// without taking a value.
template <class Values>
MenuDataLoader* LoaderOf(const Values& values) {
    CfgLoadContext* context = values.GetLoadContext();
    if (context == nullptr || context->flags != kMenuDataLoadFlag || context->object == nullptr) return nullptr;
    return static_cast<MenuDataLoader*>(context->object);
}

// A list head: the previous table of the list goes, the counter restarts, and `count` zeroed
// records are taken (none for a count of 0 or less, or when the memory is refused).
template <class T>
int32_t BeginList(CParamCursor& cursor, KeyTable<T> MenuDataLoader::*table) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    KeyTable<T>& list = loader->*table;
    // A second head for the same list drops what the first one collected, so the last list of a
    // kind wins.
    list.Release();
    loader->counter = 0;
    // The list is opened before its count is looked at. Records after a head that announces none,
    // or whose memory was refused, are therefore reported as past the count and not as outside the
    // list.
    loader->openList = &list;
    const int32_t count = cursor.GetInt();
    if (count <= 0) return 1;
    // The product is made in 64 bits so that it cannot wrap. With 32-byte records, 200000000 of
    // them need 6400000000 bytes; in 32 bits that would become 2105032704 and pass for a block
    // that is far too small. Anything above 32 bits is refused before the allocator is asked.
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    void* block =
        bytes <= 0xFFFFFFFFu ? AllocateZeroedFromAllocator(bytes, loader->allocatorId, {16, 0}) : nullptr;
    if (block == nullptr) {
        ReportBadEntry(cursor, "list head announces %d records: %llu bytes the memory area cannot serve",
                       count, static_cast<unsigned long long>(bytes));
        return 0;
    }
    list.records = static_cast<T*>(block);
    list.count = static_cast<uint32_t>(count);
    list.sorted = 0;
    list.allocatorId = loader->allocatorId;
    loader->byteTotal += static_cast<uint32_t>(uint64_t(count) * sizeof(T));
    return 1;
}

// The record at the counter, or null (reported) outside its list: before its list head (another
// list's head came last, or its list ended), or past the announced count.
// The values go by value (a cursor by reference): a reader's values stay its own.
template <class T, class Values>
T* CurrentRecord(Values cursor, MenuDataLoader& loader, KeyTable<T>& list) {
    // Lists are told apart by the address of their table in the loader, so this works for all
    // record types with one pointer.
    if (loader.openList != &list) {
        ReportBadEntry(cursor, "a record outside its list");
        return nullptr;
    }
    T* record = list.At(loader.counter);
    if (record == nullptr) ReportBadEntry(cursor, "a record past the %u its list head announced", list.count);
    return record;
}

// A list end: later records of the list are outside it.
template <class T>
int32_t EndList(CParamCursor& cursor, KeyTable<T> MenuDataLoader::*table) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    // Only the list's own end closes it; an end tag of another kind leaves the open list open.
    if (loader->openList == &(loader->*table)) loader->openList = nullptr;
    return 1;
}

template <class T>
void SortTable(KeyTable<T>& table, uint32_t T::*key) {
    SortKeyTable(table, key);
}

// Takes the values by reference because reading moves on to the next value, which the calling
// reader must see. Zero and negative numbers both count as false.
template <class Values>
bool FlagOf(Values& values) {
    return values.GetInt() > 0;
}

// Cuts [first, first + count) to a table of `size` records.
void ClampRange(uint16_t& first, uint16_t& count, uint32_t size, const char* what) {
    // The sum is made in 32 bits, so two 16-bit values cannot wrap past the test. In a table of
    // 10, first 8 with count 5 is cut to 2 records, and first 12 to none, with first set back to
    // 0. The cut is below the old count, so it fits 16 bits.
    if (uint32_t{first} + count <= size) return;
    const uint16_t cut = first >= size ? 0 : static_cast<uint16_t>(size - first);
    ReportBadData({"menu data", kNoDataOffset, what, 0}, "range of %u records from %u leaves a table of %u; cut to %u", count,
                  first, size, cut);
    if (cut == 0) first = 0;
    count = cut;
}

}  // namespace res_menu_data_detail

// Used when Parse gives up after the string copy was made. The strings go back only to an area
// that owns its blocks: an id of 0 or one with kAreaNotOwned set leaves the block alone. After a
// successful Parse the resource owns the strings and the pointer here is already null.
void MenuDataLoader::Release() {
    layers.Release();
    bases.Release();
    groups.Release();
    focusBases.Release();
    focusGroups.Release();
    commands.Release();
    if (strings != nullptr && allocatorId != 0 && (allocatorId & kAreaNotOwned) == 0)
        FreeToAllocator(strings, allocatorId);
    strings = nullptr;
}

// Moves a string pointer from the image's string table to the same offset in the loader's copy:
// imageStrings + 24 becomes strings + 24. Records thus never point into the image, which Setup
// frees after the parse. A text outside the table, or any text when the copy could not be made,
// becomes null, except that an empty one becomes a static empty string.
const char* MenuDataLoader::Rebase(const char* text) const {
    if (text == nullptr) return nullptr;
    if (strings != nullptr && imageStrings != nullptr && text >= imageStrings && text < imageStrings + stringBytes)
        return strings + (text - imageStrings);
    return text[0] == '\0' ? "" : nullptr;
}

using namespace res_menu_data_detail;

int32_t ReadMenuData_MENU_LAYER_INFO_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::layers);
}

int32_t ReadMenuData_MENU_LAYER_INFO(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_LAYER_INFO* info = CurrentRecord(values, *loader, loader->layers);
    if (info == nullptr) return 0;
    // The getters take the values one after another, so the order of these statements is the
    // column order of the record and must not change.
    info->layerHash = values.GetHash().value;
    info->focusHash = info->layerHash;
    info->objectName = loader->Rebase(values.GetString());
    info->resourcePath = loader->Rebase(values.GetString());
    info->instanceCount = static_cast<uint16_t>(values.GetInt());
    // The last four values are optional. A record that ends early keeps the zeros of its freshly
    // allocated slot.
    if (values.HasValue()) info->screenAlignH = static_cast<uint16_t>(values.GetInt());
    if (values.HasValue()) info->screenAlignV = static_cast<uint16_t>(values.GetInt());
    // The file holds whole percent: 95 becomes 0.95.
    if (values.HasValue()) info->safeRateH = static_cast<float>(values.GetInt()) * 0.01f;
    if (values.HasValue()) info->safeRateV = static_cast<float>(values.GetInt()) * 0.01f;
    // The counter moves only once a record has been accepted and filled, so a dropped record
    // leaves no gap.
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_LAYER_INFO_LIST_END(CParamCursor& cursor) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    // Sorted while the list is complete but before it is closed; FindLayerInfo searches by this
    // key. The whole announced count takes part, including slots that no record filled.
    SortTable(loader->layers, &MENU_LAYER_INFO::layerHash);
    return EndList(cursor, &MenuDataLoader::layers);
}

int32_t ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::bases);
}

int32_t ReadMenuData_MENU_LAYER_GROUP_BASE(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_LAYER_GROUP_BASE* base = CurrentRecord(values, *loader, loader->bases);
    if (base == nullptr) return 0;
    base->layerHash = values.GetHash().value;
    base->control = FlagOf(values);
    base->autoOpen = FlagOf(values);
    base->openOrder = values.GetInt();
    if (values.HasValue()) base->fifthValue = values.GetInt();
    if (values.HasValue()) base->wait = FlagOf(values);
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_END(CParamCursor& cursor) {
    // The bases stay in file order because the groups refer to them by index; sorting them would
    // make each firstBase point at other records.
    return EndList(cursor, &MenuDataLoader::bases);
}

int32_t ReadMenuData_MENU_LAYER_GROUP_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::groups);
}

// The group is filled at the counter; its reference record completes it and moves on.
int32_t ReadMenuData_MENU_LAYER_GROUP(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_LAYER_GROUP* group = CurrentRecord(values, *loader, loader->groups);
    if (group == nullptr) return 0;
    *group = MENU_LAYER_GROUP{};
    group->nameHash = values.GetHash().value;
    group->name = loader->Rebase(values.GetString());
    group->hasScript = FlagOf(values);
    // The counter stays where it is, so the reference record that follows finds the same group. A
    // group without one is overwritten by the next group.
    return 1;
}

int32_t ReadMenuData_MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_LAYER_GROUP* group = CurrentRecord(values, *loader, loader->groups);
    if (group == nullptr) return 0;
    // The range is stored as read. The base list may come later in the file, so Parse checks it
    // after the walk.
    group->firstBase = static_cast<uint16_t>(values.GetInt());
    group->baseCount = static_cast<uint16_t>(values.GetInt());
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_LAYER_GROUP_LIST_END(CParamCursor& cursor) {
    // File order is kept here too: GetStartGroup takes the first group that is not the common one.
    return EndList(cursor, &MenuDataLoader::groups);
}

int32_t ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::focusBases);
}

int32_t ReadMenuData_MENU_FOCUS_BASE_INFO(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_FOCUS_BASE_INFO* info = CurrentRecord(values, *loader, loader->focusBases);
    if (info == nullptr) return 0;
    info->focusAnime = values.GetHash().value;
    info->target = values.GetHash().value;
    info->kind = static_cast<uint16_t>(values.GetInt());
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_END(CParamCursor& cursor) {
    // Not sorted, since focus groups name their entries by index into this table.
    return EndList(cursor, &MenuDataLoader::focusBases);
}

int32_t ReadMenuData_MENU_FOCUS_GROUP_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::focusGroups);
}

int32_t ReadMenuData_MENU_FOCUS_GROUP(CParamCursor& cursor) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    MENU_FOCUS_GROUP* group = CurrentRecord(cursor, *loader, loader->focusGroups);
    if (group == nullptr) return 0;
    *group = MENU_FOCUS_GROUP{};
    group->nameHash = cursor.GetHash().value;
    group->ctrlPriority = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

int32_t ReadMenuData_MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO(CParamCursor& cursor) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    MENU_FOCUS_GROUP* group = CurrentRecord(cursor, *loader, loader->focusGroups);
    if (group == nullptr) return 0;
    group->firstEntry = static_cast<uint16_t>(cursor.GetInt());
    group->entryCount = static_cast<uint16_t>(cursor.GetInt());
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_FOCUS_GROUP_LIST_END(CParamCursor& cursor) {
    MenuDataLoader* loader = LoaderOf(cursor);
    if (loader == nullptr) return 0;
    // Sorting moves whole groups, so their entry ranges travel with them. GetFocusGroupIndex
    // counts in this sorted order, not in file order.
    SortTable(loader->focusGroups, &MENU_FOCUS_GROUP::nameHash);
    return EndList(cursor, &MenuDataLoader::focusGroups);
}

int32_t ReadMenuData_MENU_CMD_INFO_LIST_BEG(CParamCursor& cursor) {
    return BeginList(cursor, &MenuDataLoader::commands);
}

int32_t ReadMenuData_MENU_CMD_INFO(CParamValues values) {
    MenuDataLoader* loader = LoaderOf(values);
    if (loader == nullptr) return 0;
    MENU_CMD_INFO* info = CurrentRecord(values, *loader, loader->commands);
    if (info == nullptr) return 0;
    info->groupHash = values.GetHash().value;
    info->keyInput = values.GetHash().value;
    info->padInput = values.GetHash().value;
    info->name = loader->Rebase(values.GetString());
    // The hash is taken from the rebased name, so a command whose name is empty or could not be
    // kept gets hash 0.
    info->commandHash = info->name != nullptr && info->name[0] != '\0' ? CalcNameHash(info->name) : 0;
    info->arg1 = values.GetHash().value;
    info->arg2 = values.GetHash().value;
    if (values.HasValue()) info->flag = FlagOf(values);
    ++loader->counter;
    return 1;
}

int32_t ReadMenuData_MENU_CMD_INFO_LIST_END(CParamCursor& cursor) {
    // Commands keep their file order, because Parse builds the command groups from neighbouring
    // records.
    return EndList(cursor, &MenuDataLoader::commands);
}

CResMenuData::~CResMenuData() {
    // The memory went back in the release step (or is not owned); only the tables are emptied.
    m_layers = {};
    m_bases = {};
    m_groups = {};
    m_focusBases = {};
    m_focusGroups = {};
    m_commands = {};
    m_cmdGroups = {};
    m_strings = nullptr;
}

// Works in three stages: open and check the image, let the tag readers fill a local loader, then
// move the result into the resource. Each refusal returns false before the third stage, so a
// resource that was already loaded keeps its old contents.
bool CResMenuData::Parse(CResMenuData* resource, uint8_t allocatorId, const void* image, uint32_t size) {
    if (resource == nullptr || allocatorId == 0) return false;
    // Refused bytes are reported (the file, from the load's data file scope): a menu whose data
    // is refused in silence opens on nothing, and what waits on it has no word of why.
    if (image == nullptr || size == 0) {
        ReportBadData({"menu data", 0}, "no bytes (an empty file): the menu has no layers");
        return false;
    }
    CfgBinReader reader;
    const bool hasTable = reader.SetTagTable(GetMenuDataTagTable());
    if (!reader.Open(image, size) || !reader.IsBinary()) {
        // The reader reports an image of neither form itself; one more report would say it twice.
        if (!reader.IsNeitherForm())
            ReportBadData({"menu data", 0}, "not a binary menu data image (%u bytes): the menu has no layers", size);
        return false;
    }

    MenuDataLoader loader;
    loader.allocatorId = allocatorId;
    loader.stringBytes = reader.GetStringTableSize();
    // String 0 serves as the start of the string table; Rebase measures its offsets from here.
    loader.imageStrings = reader.GetString(0);
    if (loader.stringBytes != 0 && loader.imageStrings != nullptr) {
        loader.strings = static_cast<char*>(AllocateFromAllocator(loader.stringBytes, allocatorId, {16, 0}));
        if (loader.strings != nullptr) std::memcpy(loader.strings, loader.imageStrings, loader.stringBytes);
    }
    loader.byteTotal = loader.stringBytes;
    // The string copy already exists at this point, so leaving early has to release the loader.
    if (!hasTable || reader.GetTagRowCount() == 0 || reader.GetEntryCount() == 0) {
        if (reader.GetEntryCount() == 0) ReportBadData({"menu data", 0}, "a binary image with no entries: the menu has no layers");
        loader.Release();
        return false;
    }
    // The flag set here is the one LoaderOf asks for; without it the readers would do nothing.
    CfgLoadContext context{&loader, allocatorId, {}, kMenuDataLoadFlag};
    reader.SetLoadContext(&context);
    // The body is empty because the work happens in the tag readers that the walk calls; it ends
    // when no entry is left.
    while (reader.ReadNext(true) != nullptr) {
    }

    // Ranges that leave their tables are cut, so every lookup stays inside.
    for (uint32_t i = 0; i < loader.groups.count; ++i) {
        MENU_LAYER_GROUP& group = loader.groups.records[i];
        ClampRange(group.firstBase, group.baseCount, loader.bases.count, "MENU_LAYER_GROUP");
    }
    for (uint32_t i = 0; i < loader.focusGroups.count; ++i) {
        MENU_FOCUS_GROUP& group = loader.focusGroups.records[i];
        ClampRange(group.firstEntry, group.entryCount, loader.focusBases.count, "MENU_FOCUS_GROUP");
    }

    // The command groups: a run of equal group hashes in file order is one group.
    KeyTable<MENU_CMD_GROUP> cmdGroups;
    // The runs are counted first so that the table can be allocated once at its exact size. Group
    // hashes A A B A make three runs of 2, 1 and 1 commands, so a group whose commands are split
    // in the file gets two entries with the same hash.
    uint32_t runs = 0;
    for (uint32_t i = 0; i < loader.commands.count; ++i) {
        if (i == 0 || loader.commands.records[i].groupHash != loader.commands.records[i - 1].groupHash) ++runs;
    }
    if (runs != 0) {
        void* block = AllocateZeroedFromAllocator(uint64_t{runs} * sizeof(MENU_CMD_GROUP), allocatorId, {16, 0});
        // A refused block leaves the group table empty and the load goes on; the commands
        // themselves are kept.
        if (block != nullptr) {
            cmdGroups.records = static_cast<MENU_CMD_GROUP*>(block);
            cmdGroups.count = runs;
            cmdGroups.allocatorId = allocatorId;
            uint32_t at = 0;
            for (uint32_t i = 0; i < loader.commands.count; ++i) {
                const uint32_t hash = loader.commands.records[i].groupHash;
                if (i != 0 && hash == loader.commands.records[i - 1].groupHash) {
                    // The index at - 1 is valid because the first command always starts a run.
                    ++cmdGroups.records[at - 1].commandCount;
                    continue;
                }
                // A run starts with its first command's index and a count of 1. Hash 0 is filed
                // under the default group, so commands without a group are found by
                // GetDefaultCmdGroup.
                cmdGroups.records[at++] = {hash != 0 ? hash : kDefaultGroupHash, static_cast<int32_t>(i), 1};
            }
            // Sorting has to wait until all runs are built, since counting relies on the newest
            // run being last. The stored indices stay right because the commands do not move.
            SortTable(cmdGroups, &MENU_CMD_GROUP::groupHash);
            loader.byteTotal += runs * static_cast<uint32_t>(sizeof(MENU_CMD_GROUP));
        }
    }

    // A resource loaded before gives its memory back before the new tables move in.
    if (resource->IsLoaded()) resource->CResData::Release();
    TakeKeyTable(resource->m_layers, loader.layers);
    TakeKeyTable(resource->m_bases, loader.bases);
    TakeKeyTable(resource->m_groups, loader.groups);
    TakeKeyTable(resource->m_focusBases, loader.focusBases);
    TakeKeyTable(resource->m_focusGroups, loader.focusGroups);
    TakeKeyTable(resource->m_commands, loader.commands);
    TakeKeyTable(resource->m_cmdGroups, cmdGroups);
    resource->m_strings = loader.strings;
    // The resource owns the block from here on; clearing the pointer keeps the loader from freeing
    // it as well.
    loader.strings = nullptr;
    resource->SetAllocatorId(allocatorId);
    // Hands over the function that undoes this load, together with the bytes it accounts for.
    resource->MarkLoaded(&CResMenuData::ReleaseStep, loader.byteTotal);
    return true;
}

void CResMenuData::ReleaseTables() {
    m_layers.Release();
    m_bases.Release();
    m_groups.Release();
    m_focusBases.Release();
    m_focusGroups.Release();
    m_commands.Release();
    m_cmdGroups.Release();
    // The same ownership rule as in the loader, but with the resource's own id, which therefore
    // has to be intact when this runs.
    if (m_strings != nullptr && m_allocatorId != 0 && (m_allocatorId & kAreaNotOwned) == 0)
        FreeToAllocator(m_strings, m_allocatorId);
    m_strings = nullptr;
}

void CResMenuData::ReleaseStep(uint8_t, CResData* resource) {
    auto* data = static_cast<CResMenuData*>(resource);
    // The tables go first because freeing the strings needs the allocator id that the last step
    // clears.
    data->ReleaseTables();
    data->ClearLoaded();
    data->SetAllocatorId(0);
}

bool CResMenuData::Parse(const void* image, uint32_t size) {
    // The four-argument Parse refuses id 0, so a resource that has no area yet uses the constant
    // area.
    return Parse(this, m_allocatorId != 0 ? m_allocatorId : static_cast<uint8_t>(kAreaConstant), image, size);
}

bool CResMenuData::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (!Parse(this, allocatorId, data, size)) return false;
    // The image can go because records and strings were copied out of it. When Parse fails, data
    // is not freed and stays with the caller.
    if ((allocatorId & kAreaNotOwned) == 0) FreeToAllocator(data, allocatorId & kAreaIdMask);
    return true;
}

const MENU_LAYER_INFO* CResMenuData::FindLayerInfo(uint32_t layerHash) const {
    // Hash 0 is refused because slots that no record filled carry it, and a search for 0 could
    // return one of them.
    return layerHash != 0 ? FindMenuRecord(m_layers, layerHash, &MENU_LAYER_INFO::layerHash) : nullptr;
}

const MENU_LAYER_GROUP* CResMenuData::FindLayerGroup(uint32_t nameHash) const {
    if (nameHash == 0) return nullptr;
    // A linear scan, as the groups are not sorted; of two groups with the same name the first in
    // the file is returned.
    for (uint32_t i = 0; i < m_groups.count; ++i) {
        if (m_groups.records[i].nameHash == nameHash) return &m_groups.records[i];
    }
    return nullptr;
}

bool CResMenuData::FindLayerGroupIndex(uint32_t nameHash, uint32_t* index) const {
    if (nameHash == 0) return false;
    for (uint32_t i = 0; i < m_groups.count; ++i) {
        const MENU_LAYER_GROUP& group = m_groups.records[i];
        // Stricter than FindLayerGroup: a group whose name text could not be kept is passed over
        // here, though its hash still matches there.
        if (group.name != nullptr && group.nameHash == nameHash) {
            if (index != nullptr) *index = i;
            return true;
        }
    }
    return false;
}

const MENU_LAYER_GROUP* CResMenuData::GetCommonGroup() const {
    return FindLayerGroup(kCommonGroupHash);
}

const MENU_LAYER_GROUP* CResMenuData::GetStartGroup() const {
    // The first group in file order that is not the common group; null when the file has no other.
    for (uint32_t i = 0; i < m_groups.count; ++i) {
        if (m_groups.records[i].nameHash != kCommonGroupHash) return &m_groups.records[i];
    }
    return nullptr;
}

const MENU_FOCUS_GROUP* CResMenuData::FindFocusGroup(uint32_t nameHash) const {
    return nameHash != 0 ? FindMenuRecord(m_focusGroups, nameHash, &MENU_FOCUS_GROUP::nameHash) : nullptr;
}

uint32_t CResMenuData::GetFocusGroupIndex(uint32_t nameHash) const {
    const MENU_FOCUS_GROUP* group = FindFocusGroup(nameHash);
    // The table's count stands for not found: with 12 groups, valid answers are 0 to 11 and 12
    // means none.
    return group != nullptr ? static_cast<uint32_t>(group - m_focusGroups.records) : m_focusGroups.count;
}

const MENU_FOCUS_BASE_INFO* CResMenuData::GetFocusEntry(uint32_t nameHash, int32_t n) const {
    const MENU_FOCUS_GROUP* group = FindFocusGroup(nameHash);
    if (group == nullptr) return nullptr;
    // An n outside the group falls back to its first entry. For a group with first entry 20 and 3
    // entries, n = 1 reads record 21, while n = 7 and n = -1 both read record 20.
    const uint32_t m = n >= 0 && n < group->entryCount ? static_cast<uint32_t>(n) : 0;
    return m_focusBases.At(uint32_t{group->firstEntry} + m);
}

const MENU_CMD_GROUP* CResMenuData::FindCmdGroup(uint32_t groupHash) const {
    // No test for 0 is needed: Parse files hash 0 under the default group, so no stored group
    // carries it.
    return FindMenuRecord(m_cmdGroups, groupHash, &MENU_CMD_GROUP::groupHash);
}

const MENU_CMD_GROUP* CResMenuData::GetDefaultCmdGroup() const {
    return FindCmdGroup(kDefaultGroupHash);
}

}  // namespace varo
