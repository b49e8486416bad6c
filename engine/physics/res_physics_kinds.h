// The physics resource kinds: PXCL collision files (a head, a table of filter words per mesh and
// a serialized collection made into objects when loaded), plain serialized collections kept as
// bytes for their users to read (".pxc.bin") (navigation meshes are in navi_mesh.h); the
// cloth assets are in res_apex.h. Collision resources and collections are keyed by the name hash of the file name
// (the text after the path's last '/' or '\'), so one file reached from two folders is one
// resource. Every offset and length a PXCL head gives is checked against the file's bytes.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/file/res_raw_data.h"
#include "engine/physics/navi_mesh.h"

namespace plat::physics {
class Collection;
}

namespace varo {

// The PXCL head (48 bytes, little-endian unless the byte-order flag is 1).
struct PXCL_HEADER {
    char tag[4];  // "PXCL"
    uint16_t headerSize;  // 48
    uint16_t version;  // not tested
    uint8_t byteOrder;  // 1: the head's fields are in the other byte order
    uint8_t headByte;  // 1
    uint16_t dataOffset;  // data area, in 4-byte words from the file start
    uint32_t dataSize;
    uint8_t reserved0[16];
    uint32_t collectionSize;  // bytes of the serialized collection
    uint8_t reserved1[4];
    uint16_t collectionOffset;  // in 4-byte words from the data area
    uint16_t filterTableOffset;  // in 4-byte words from the data area
    uint8_t reserved2[4];
};
static_assert(sizeof(PXCL_HEADER) == 48);

class CResPhysxCol : public CResBase {
public:
    explicit CResPhysxCol(uint32_t nameHash = 0);
    ~CResPhysxCol() override { Release(); }

    // Takes the file: false for another tag, or a head whose ranges leave the file (the file is
    // then neither kept nor freed here). A file of the other byte order has its head (and filter
    // words) converted in place; its flag still reads 1. A collection that cannot be read leaves
    // the resource loaded without one.
    bool SetData(uint8_t areaId, void* image, uint32_t size);
    void Release() override;
    bool IsLoaded() const override;
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override;

    const PXCL_HEADER& GetHeader() const { return *m_pImage; }
    // image + 4 x (data offset + collection offset).
    const uint8_t* GetCollectionBytes() const;
    plat::physics::Collection* GetCollection() const { return m_pCollection; }
    // Word `index` of the filter table, 0 past its end.
    uint32_t GetFilterWord(uint32_t index) const;
    uint32_t GetFilterWordCount() const { return m_filterWords; }

    static const PXCL_HEADER& GetDefaultImage();

private:
    const PXCL_HEADER* m_pImage;
    uint32_t m_size = 0;
    plat::physics::Collection* m_pCollection = nullptr;
    void* m_pRaw = nullptr;  // the collection's memory block
    uint32_t m_filterWords = 0;  // words from the filter table to the end of the file
};

class CResPxCollection : public CResBase {
public:
    explicit CResPxCollection(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResPxCollection() override { Release(); }

    bool SetData(uint8_t areaId, void* data, uint32_t size);
    void Release() override;
    bool IsLoaded() const override { return m_pData != nullptr; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_size; }

    // The bytes, writable: each user reads its own collection from them, which stamps the
    // platform tag in place.
    uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_size; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_size = 0;
};


// The map-mesh collision resource of a path, got or made under the file name's hash; a new one is
// queued for loading. Null for an empty path or a full list.
CResPhysxCol* RequestMapColLoad(const char* path);
// The collection of a path, got or made under the file name's hash; a new one is queued on the
// memory area `heap` (the load holds a reference until its completion). Callers take their own
// reference.
CResPxCollection* RequestPxCollectionLoad(uint8_t heap, const char* path);

// The area map-mesh collision files are loaded into.
inline constexpr uint8_t kMapColLoadArea = 7;

}  // namespace varo
