// CResMenuCameraData: the one table of named menu cameras, read once at start-up from
// "common/menu/config/menu_camera_config.cfg.bin" (binary form only). Cameras stay in file order
// and a lookup takes the first with the name hash; each camera owns two entries of the vector
// table (eye, then target). A bad or absent file leaves the table empty: every lookup gives null
// and every vector the zero vector. Read-only after the load; main thread for load and release.
#pragma once

#include <cstdint>

#include "engine/camera/camera_setting.h"
#include "engine/config/cfg_types.h"
#include "engine/file/res_data.h"
#include "engine/foundation/math_types.h"
#include "engine/menu/menu_key_table.h"

namespace varo {

struct MENU_CAMERA_INFO {
    uint32_t nameHash;
    CAMERA_SETTING setting;
};
static_assert(sizeof(MENU_CAMERA_INFO) == 96);

// The most cameras one file may announce: every vector index must fit below 0xFFFF.
inline constexpr uint32_t kMenuCameraMaxCount = 0x7FFF;
// The load-context flags of the menu camera readers.
inline constexpr uint32_t kMenuCameraLoadFlag = 0x4D434D44u;

// What the readers fill while a file is walked: the two tables (owned until the camera data
// takes them over), the next free record and vector, and the bytes counted so far.
struct MenuCameraLoader {
    KeyTable<MENU_CAMERA_INFO> infos;
    KeyTable<TVector4> vectors;
    uint32_t infoUsed = 0;
    uint32_t vectorUsed = 0;
    uint32_t byteTotal = 0;
    uint8_t allocatorId = 0;

    // Frees both tables when still owned (nothing after a successful load).
    void Release() {
        vectors.Release();
        infos.Release();
    }
};

// Tag readers of the menu camera file; each works only on a MenuCameraLoader handed in as the
// load context with kMenuCameraLoadFlag.
int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO(CParamCursor& cursor);
int32_t ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_END(CParamCursor& cursor);

class CResMenuCameraData : public CResData {
public:
    CResMenuCameraData() = default;
    ~CResMenuCameraData() override;  // only empties the tables; Release returns the memory

    // The process-wide instance, built on the first call.
    static CResMenuCameraData& GetInstance();

    // Fills data from a file image with the tables' memory from allocatorId. False for a null
    // image or size 0; true with data untouched when the image has no binary entries. The loader
    // (null: a local one) holds the tables while the file is walked; on success data takes them.
    static bool Parse(CResMenuCameraData* data, uint8_t allocatorId, const void* image, uint32_t size,
                      MenuCameraLoader* loader = nullptr);
    // CResData: parses into this resource with the constant memory area.
    bool Parse(const void* image, uint32_t size) override;

    // The settings of the first camera with the name hash; null for 0 or when absent.
    const CAMERA_SETTING* FindCamera(uint32_t nameHash) const;
    // Copies vector entry index to out; the zero vector at or past the vector count.
    void GetVector(uint16_t index, TVector4* out) const;

    // Returns both tables to their memory area (unless not owned) and marks the data unloaded.
    // Safe when nothing was loaded and twice.
    void Release() override;
    bool IsLoaded() const override { return m_loaded != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_byteTotal; }

    uint32_t GetCameraCount() const { return m_infos.count; }
    uint32_t GetVectorCount() const { return m_vectors.count; }

private:
    KeyTable<MENU_CAMERA_INFO> m_infos;
    KeyTable<TVector4> m_vectors;
    uint32_t m_byteTotal = 0;
    uint8_t m_loaded = 0;
    uint8_t m_hasReleaseStep = 0;
};

}  // namespace varo
