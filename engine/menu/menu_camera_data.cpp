// The menu camera table and its three tag readers. The readers write only through the loader in
// their load context, and every record and vector index is checked against the counts the list
// head announced, so a file that lies about its counts can drop records but never write outside.
#include "engine/menu/menu_camera_data.h"

#include <limits>

#include "engine/config/config.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/menu/menu_file_tags.h"

namespace varo {

namespace menu_camera_data_detail {

// Loads the menu cameras of a config image into two tables, one of camera records and one of the
// points they refer to by index. Parse sets up a loader and walks the entries; the list head
// allocates both tables in it, and each camera record then fills one info and two vectors. The
// head has to come first, since without it there is no slot to write to. When the walk is over the
// tables move into CResMenuCameraData, where FindCamera and GetVector read them.
constexpr float kMenuCameraDegToRad = kPi / 180.0f;

MenuCameraLoader* MenuCameraLoaderOf(CParamCursor& cursor) {
    CfgLoadContext* context = cursor.GetLoadContext();
    // The context's object pointer carries no type, so the flag set by Parse is what makes the
    // cast below valid. With any other context the readers return 0.
    if (context == nullptr || context->flags != kMenuCameraLoadFlag || context->object == nullptr)
        return nullptr;
    return static_cast<MenuCameraLoader*>(context->object);
}

template <class T>
bool AllocMenuCameraTable(KeyTable<T>& table, uint32_t count, uint8_t allocatorId) {
    // The product is formed in 64 bits so that a large count cannot wrap to a small block. On
    // failure the table is left as it was.
    void* block = AllocateZeroedFromAllocator(uint64_t{count} * sizeof(T), allocatorId, {16, 0});
    if (block == nullptr) return false;
    table.records = static_cast<T*>(block);
    table.count = count;
    table.sorted = 0;
    table.allocatorId = allocatorId;
    return true;
}

uint32_t MenuCameraTableBytes(const MenuCameraLoader& loader) {
    return static_cast<uint32_t>(uint64_t{loader.infos.count} * sizeof(MENU_CAMERA_INFO) +
                                 uint64_t{loader.vectors.count} * sizeof(TVector4));
}

// The aspect ratio as the division gives it; a height of 0 is left to IEEE (infinity, or NaN for
// 0 / 0) without dividing by zero.
float MenuCameraAspect(uint16_t width, uint16_t height) {
    if (height != 0) return static_cast<float>(width) / static_cast<float>(height);
    return width != 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace menu_camera_data_detail

// "MENU_CAMERA_INFO_LIST_BEG" count: a new list replaces whatever an earlier head allocated.
int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_BEG(CParamCursor& cursor) {
    using namespace menu_camera_data_detail;
    MenuCameraLoader* loader = MenuCameraLoaderOf(cursor);
    if (loader == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    // Must come before Release, as it works from the counts of the tables being dropped. On a
    // first head those are 0 and nothing is taken off.
    loader->byteTotal -= MenuCameraTableBytes(*loader);
    loader->Release();
    loader->infoUsed = 0;
    loader->vectorUsed = 0;
    if (count <= 0) return 1;
    if (static_cast<uint32_t>(count) > kMenuCameraMaxCount) {
        ReportBadEntry(cursor, "camera count %d above %u", count, kMenuCameraMaxCount);
        return 0;
    }
    const uint32_t cameras = static_cast<uint32_t>(count);
    if (!AllocMenuCameraTable(loader->infos, cameras, loader->allocatorId)) return 0;
    if (!AllocMenuCameraTable(loader->vectors, cameras * 2, loader->allocatorId)) {
        // Both tables exist or neither does. The byte total is raised only after this point, so a
        // failed head adds nothing to it.
        loader->infos.Release();
        return 0;
    }
    loader->byteTotal += MenuCameraTableBytes(*loader);
    return 1;
}

int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO(CParamCursor& cursor) {
    using namespace menu_camera_data_detail;
    MenuCameraLoader* loader = MenuCameraLoaderOf(cursor);
    if (loader == nullptr || !cursor.HasValue()) return 0;
    MENU_CAMERA_INFO* info = loader->infos.At(loader->infoUsed);
    // Both tables are checked before anything is written. A head of 2 cameras gives 4 vectors; a
    // third camera would need 4 + 2 and is refused.
    if (info == nullptr || uint64_t{loader->vectorUsed} + 2 > loader->vectors.count) {
        ReportBadEntry(cursor, "a camera past the %u the list head declared", loader->infos.count);
        return 0;
    }
    // The two counters advance together, so camera 0 owns vectors 0 and 1, and camera 2 owns
    // vectors 4 and 5: first the eye, then the target.
    const uint32_t eye = loader->vectorUsed;
    TVector4* vectors = loader->vectors.records;

    *info = MENU_CAMERA_INFO{};
    info->nameHash = cursor.GetHash().value;
    for (uint32_t point = 0; point < 2; ++point) {
        // Read into locals one by one, because C++ does not fix the order in which constructor
        // arguments are evaluated and the cursor hands out values in sequence.
        const float x = cursor.GetFloat();
        const float y = cursor.GetFloat();
        const float z = cursor.GetFloat();
        vectors[eye + point] = TVector4(x, y, z, 0.0f);
    }
    CAMERA_SETTING& setting = info->setting;
    setting.width = static_cast<uint16_t>(cursor.GetInt());
    setting.height = static_cast<uint16_t>(cursor.GetInt());
    // Tests the stored 16-bit value, so a height of 65536 arrives here as 0 too.
    if (setting.height == 0) {
        // No aspect ratio can be made from it: the record is dropped and its slots stay free.
        ReportBadEntry(cursor, "camera 0x%08X has height 0: dropped", info->nameHash);
        *info = MENU_CAMERA_INFO{};
        // The points were already written, so they are cleared again. The counters have not moved,
        // and the next camera takes the same slots.
        vectors[eye] = vectors[eye + 1] = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
        return 0;
    }
    setting.aspect = MenuCameraAspect(setting.width, setting.height);
    const float degrees = cursor.GetFloat();
    const float alternative = cursor.GetFloat();
    // A positive first value is in degrees: 45 becomes about 0.785. Otherwise the second value is
    // taken unconverted. Both are read in either case, or the fields after them would shift.
    setting.angle = degrees > 0.0f ? degrees * kMenuCameraDegToRad : alternative;
    setting.nearClip = cursor.GetFloat();
    setting.farClip = cursor.GetFloat();
    setting.roll = cursor.GetFloat();
    setting.perspective = cursor.GetInt() != 0 ? 1 : 0;
    setting.aspectMode = kCameraAspectModeHorizontal;
    for (float& extra : setting.extra) extra = cursor.GetFloat();
    setting.kindHash = cursor.GetHash().value;
    setting.eyeIndex = static_cast<uint16_t>(eye);
    setting.targetIndex = static_cast<uint16_t>(eye + 1);

    ++loader->infoUsed;
    loader->vectorUsed += 2;
    return 1;
}

// The table stays in file order: nothing to do.
int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_END(CParamCursor& cursor) {
    return menu_camera_data_detail::MenuCameraLoaderOf(cursor) != nullptr ? 1 : 0;
}

CResMenuCameraData::~CResMenuCameraData() {
    m_infos = {};
    m_vectors = {};
}

CResMenuCameraData& CResMenuCameraData::GetInstance() {
    static CResMenuCameraData s_menuCameraData;
    return s_menuCameraData;
}

bool CResMenuCameraData::Parse(CResMenuCameraData* data, uint8_t allocatorId, const void* image,
                               uint32_t size, MenuCameraLoader* loader) {
    if (data == nullptr || image == nullptr || size == 0) return false;
    MenuCameraLoader localLoader;
    MenuCameraLoader& work = loader != nullptr ? *loader : localLoader;
    work.Release();
    // Reset only after Release, which needs the old table pointers to give back what a caller's
    // loader still held.
    work = MenuCameraLoader{};
    work.allocatorId = allocatorId;

    CfgBinReader reader;
    const bool hasTable = reader.SetTagTable(GetMenuCameraConfigTagTable());
    if (!reader.Open(image, size)) return false;
    work.byteTotal = reader.GetStringTableSize();
    // An image that opens but has nothing to read is a success, and whatever an earlier load put
    // into data stays.
    if (!hasTable || reader.GetTagRowCount() == 0 || !reader.IsBinary() || reader.GetEntryCount() == 0 ||
        reader.GetFirstEntry() == nullptr)
        return true;

    CfgLoadContext context{&work, allocatorId, {}, kMenuCameraLoadFlag};
    reader.SetLoadContext(&context);
    // The body is empty because the tag readers do the work while the entries are walked.
    while (reader.ReadNext(true) != nullptr) {
    }

    // A second load replaces the first: its memory goes back before the new tables move in.
    data->Release();
    TakeKeyTable(data->m_infos, work.infos);
    TakeKeyTable(data->m_vectors, work.vectors);
    // Set after data->Release(), which clears all of these fields.
    data->m_allocatorId = allocatorId;
    data->m_byteTotal = work.byteTotal;
    data->m_hasReleaseStep = 1;
    data->m_loaded = 1;
    return true;
}

bool CResMenuCameraData::Parse(const void* image, uint32_t size) {
    return Parse(this, kAreaConstant, image, size);
}

const CAMERA_SETTING* CResMenuCameraData::FindCamera(uint32_t nameHash) const {
    // The count is the one the head announced, so dropped cameras leave zeroed records at the end.
    // Refusing hash 0 keeps a search from returning one of them.
    if (nameHash == 0 || m_infos.records == nullptr) return nullptr;
    // The table is unsorted, hence the linear search; of two cameras with one name the first in
    // the file wins. The pointer returned leads into the table and ends with Release or the next
    // load.
    for (uint32_t i = 0; i < m_infos.count; ++i) {
        if (m_infos.records[i].nameHash == nameHash) return &m_infos.records[i].setting;
    }
    return nullptr;
}

void CResMenuCameraData::GetVector(uint16_t index, TVector4* out) const {
    if (out == nullptr) return;
    const TVector4* entry = m_vectors.At(index);
    *out = entry != nullptr ? *entry : TVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

void CResMenuCameraData::Release() {
    m_infos.Release();
    m_vectors.Release();
    m_hasReleaseStep = 0;
    m_byteTotal = 0;
    m_loaded = 0;
    m_allocatorId = 0;
}

}  // namespace varo
