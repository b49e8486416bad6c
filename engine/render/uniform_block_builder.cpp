// The reuse builder: content-keyed pooled constant buffers. Keys are the CRC-32 of the request's
// bytes zero-padded to whole rows, seeded with the device context, so the caller's memory is
// never read past `size`. Every entry keeps a copy of what was uploaded: a key hit whose bytes
// differ (a CRC collision) is rebuilt instead of returning another request's contents.
#include "engine/render/uniform_block_builder.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {

// Turns a request's bytes into a constant buffer, reusing pooled ones where it can. Build hashes
// the bytes, looks the key up in the map, and on a miss refills a free pooled buffer, makes a new
// one, or falls back to a temporary that lives until the next BeginFrame. Three records have to
// change together: the map entry, its size-list slot, and the slot's bitmap bit with the free
// count. BeginFrame clears the bits, so listed slots become free while their entries keep contents
// for later hits. Build returns null until Init has succeeded, and again after Release.
constexpr uint8_t kBuilderListArea = 1;
constexpr uint8_t kBuilderBlockArea = 2;

// Rounds up to 16-byte rows: 20 bytes give (20 + 15) / 16 = 2 rows, and 0 bytes give 0. The sum is
// 64-bit because a size close to the 32-bit limit would wrap to a tiny row count.
uint64_t BuilderRowsOf(uint32_t size) {
    return (uint64_t{size} + 15) / 16;
}

// True when `shadow` holds exactly `size` bytes of data (zeros for no data) followed by zeros.
bool BuilderSameContents(const uint8_t* shadow, uint32_t shadowBytes, const void* data, uint32_t size,
                         uint32_t bytes) {
    if (shadow == nullptr || shadowBytes != bytes) return false;
    const auto* src = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t expected = (src != nullptr && i < size) ? src[i] : 0;
        if (shadow[i] != expected) return false;
    }
    return true;
}

// Needs `size` no larger than `bytes`, or the memset length would wrap. 20 bytes padded to 32 are
// 20 copied and 12 zeroed; null data zeroes all 32.
void BuilderFillPadded(uint8_t* out, const void* data, uint32_t size, uint32_t bytes) {
    const uint32_t given = data != nullptr ? size : 0;
    if (given != 0) std::memcpy(out, data, given);
    std::memset(out + given, 0, bytes - given);
}

}  // namespace

uint32_t CReuseUniformBlockBuilder::MakeKey(const void* data, uint32_t size, uint32_t seed) {
    const uint32_t bytes = static_cast<uint32_t>(BuilderRowsOf(size) * 16);
    // Null data gets the bare seed at any size, so null requests of 16 and 32 bytes share a key.
    // The length check in BuilderSameContents tells them apart.
    if (data == nullptr || bytes == 0) return seed;
    uint32_t key = 0;
    CalcCrc32Buffer(&key, data, size, &seed);
    static const uint8_t kZeros[16] = {};
    // The padding is at most 15 bytes, so the 16 zeros suffice. The second call is seeded with the
    // first result, which carries the CRC on over the padding.
    if (bytes > size) {
        const uint32_t previous = key;
        CalcCrc32Buffer(&key, kZeros, bytes - size, &previous);
    }
    return key;
}

bool CReuseUniformBlockBuilder::Init() {
    Release();
    // Set after Release, which still needs the old id to free an earlier bitmap.
    m_allocatorIds[0] = kBuilderListArea;
    m_allocatorIds[1] = kBuilderBlockArea;
    m_entries.clear();
    if (!m_sizeList.Create(m_allocatorIds[0], kSizeListCapacity, true)) {
        Release();
        return false;
    }
    // One bit per list slot: 128 words of 32 bits cover the 4096 slots. Changing either constant
    // means changing the other.
    m_pBitmap = static_cast<uint32_t*>(AllocateFromAllocator(kBitmapWords * 4u, m_allocatorIds[0], {16, 0}));
    if (m_pBitmap == nullptr) {
        Release();
        return false;
    }
    std::memset(m_pBitmap, 0, kBitmapWords * 4u);
    m_wordCount = kBitmapWords;
    m_freeCount = 0;
    return true;
}

// Pointers to temporary blocks end here. Pooled blocks stay in the map, but from now on any of
// them may be refilled for another request.
void CReuseUniformBlockBuilder::BeginFrame() {
    for (auto& temporary : m_temporaries) temporary->Release();
    m_temporaries.clear();
    if (m_pBitmap == nullptr) return;
    std::memset(m_pBitmap, 0, m_wordCount * 4u);
    m_freeCount = m_sizeList.GetCount();
}

void CReuseUniformBlockBuilder::Release() {
    // An id with bit 7 set means the bitmap is not handed back to the allocator.
    if (m_pBitmap != nullptr && (m_allocatorIds[0] & 0x80) == 0)
        FreeToAllocator(m_pBitmap, m_allocatorIds[0]);
    m_pBitmap = nullptr;
    m_wordCount = 0;
    for (auto& [key, entry] : m_entries) {
        entry.block.Release();
        entry.word = 0;
        entry.slot = kListNone;
    }
    m_entries.clear();
    for (auto& temporary : m_temporaries) temporary->Release();
    m_temporaries.clear();
    m_sizeList.Release();
    m_freeCount = 0;
}

const CUniformBlock* CReuseUniformBlockBuilder::FindBlock(uint32_t key) const {
    const auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.block.GetDeviceBuffer() != nullptr ? &it->second.block
                                                                                  : nullptr;
}

// Returns the slot of the smallest unused buffer with at least `rows` rows, or kListNone. It
// relies on the key index being ordered by row count and marks nothing; the caller sets the bit
// and lowers the free count.
uint16_t CReuseUniformBlockBuilder::TakeFreeSlot(uint32_t rows) {
    const uint16_t* index = m_sizeList.GetKeyIndex();
    const uint32_t n = m_sizeList.GetCount();
    if (index == nullptr || n == 0) return kListNone;
    auto rowsAt = [&](uint32_t position) { return m_sizeList.GetElementAt(index[position])->rows; };
    // First position whose row count is at least `rows` (an exact one when any exists).
    uint32_t lo = 0, hi = n;
    // With row counts 1, 2, 2, 4 and a request for 3, mid 2 moves lo to 3, then mid 3 moves hi to
    // 3, so the search ends at the 4-row buffer. When all are too small it ends at n.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (rowsAt(mid) < rows) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const uint32_t p = lo;
    if (p < n) {
        if (!IsSlotUsed(index[p])) return index[p];
        for (uint32_t q = p; q-- > 0 && rowsAt(q) >= rows;) {
            if (!IsSlotUsed(index[q])) return index[q];
        }
    }
    // Walking upwards in row count makes the first free slot the tightest fit left.
    for (uint32_t q = p; q < n; ++q) {
        if (!IsSlotUsed(index[q])) return index[q];
    }
    return kListNone;
}

bool CReuseUniformBlockBuilder::Upload(Entry& entry, const void* data, uint32_t size, uint32_t bytes,
                                       plat::gfx::Context* context) {
    // shadowBytes is the padded size of the request, not the capacity of the buffer, since later
    // hits compare request against request.
    if (entry.shadowBytes != bytes) {
        entry.shadow = std::make_unique<uint8_t[]>(bytes);
        entry.shadowBytes = bytes;
    }
    BuilderFillPadded(entry.shadow.get(), data, size, bytes);
    MapBufferScope scope(&entry.block, context);
    if (!MapBufferWriteDiscard(&scope)) {
        // The buffer keeps its old bytes; the copy must not claim otherwise.
        entry.shadowBytes = 0;
        entry.shadow.reset();
        return false;
    }
    std::memcpy(scope.write, entry.shadow.get(), bytes);
    // A larger pooled buffer keeps no bytes of its previous contents past the new ones.
    const uint32_t blockBytes = entry.block.GetByteSize();
    // For 32 bytes in a 64-byte buffer, the last 32 are zeroed.
    if (blockBytes > bytes) std::memset(scope.write + bytes, 0, blockBytes - bytes);
    ++m_uploads;
    return true;
}

void CReuseUniformBlockBuilder::DropEntryBlock(Entry& entry) {
    if (entry.slot != kListNone) {
        // A used slot has already left the free count, so only its bit is cleared. An unused one
        // is still counted and has to be taken off.
        if (IsSlotUsed(entry.slot)) {
            m_pBitmap[entry.slot >> 5] &= ~(1u << (entry.slot & 31));
        } else if (m_freeCount > 0) {
            --m_freeCount;
        }
        m_sizeList.Remove(m_sizeList.GetNodeAt(entry.slot));
        entry.slot = kListNone;
    }
    entry.block.Release();
    // Build puts another buffer into this same entry, so the block goes back to its default state
    // instead of staying a released one.
    std::destroy_at(&entry.block);
    std::construct_at(&entry.block);
    entry.shadow.reset();
    entry.shadowBytes = 0;
}

// Touches neither the map nor the size list and keeps no shadow, so a temporary is never found
// again by its contents.
CUniformBlock* CReuseUniformBlockBuilder::BuildTemporary(const void* data, uint32_t size, uint32_t rows,
                                                         plat::gfx::Context* context) {
    const uint32_t bytes = rows * 16;
    auto block = std::make_unique<CUniformBlock>();
    if (!block->Create(m_allocatorIds[1], rows, CUniformBlock::kKindConstant, nullptr, 16)) {
        block->Release();
        return nullptr;
    }
    {
        MapBufferScope scope(block.get(), context);
        if (MapBufferWriteDiscard(&scope)) {
            BuilderFillPadded(scope.write, data, size, bytes);
            ++m_uploads;
        }
    }
    // The vector holds pointers, so its growth does not move blocks already handed out this frame.
    m_temporaries.push_back(std::move(block));
    return m_temporaries.back().get();
}

CUniformBlock* CReuseUniformBlockBuilder::Build(const void* data, uint32_t size, plat::gfx::Context* context,
                                                bool force) {
    if (m_pBitmap == nullptr) return nullptr;
    const uint64_t rows64 = BuilderRowsOf(size);
    // Checked in 64 bits before the row count is narrowed below.
    if (rows64 * 16 > plat::gfx::kMaxConstantBufferBytes) return nullptr;
    const auto rows = static_cast<uint32_t>(rows64);
    const uint32_t bytes = rows * 16;
    const auto seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    const uint32_t key = MakeKey(data, size, seed);

    // This inserts an empty entry on a miss, so each later path must either give it a buffer or
    // erase it. References to std::map entries survive the insertion and erasure of others.
    auto [it, inserted] = m_entries.try_emplace(key);
    Entry& entry = it->second;
    const bool present = !inserted && entry.block.GetDeviceBuffer() != nullptr;
    if (present && !force && BuilderSameContents(entry.shadow.get(), entry.shadowBytes, data, size, bytes)) {
        // Only the first hit in a frame takes the slot out of the free count; repeats find the bit
        // set.
        if (!IsSlotUsed(entry.slot)) {
            MarkSlot(entry.slot);
            if (m_freeCount > 0) --m_freeCount;
        }
        return &entry.block;
    }

    // A pooled buffer that is free this frame and large enough.
    if (m_freeCount > 0) {
        const uint16_t s = TakeFreeSlot(rows);
        if (s != kListNone) {
            MarkSlot(s);
            --m_freeCount;
            UniformBlockSizeData* sizeData = m_sizeList.GetElementAt(s);
            // An equal key means the slot is this entry's own, so its buffer is refilled in place.
            // Otherwise the buffer changes key: block and shadow move over before the old entry is
            // erased, and the slot is relabelled.
            if (sizeData->key != key) {
                // The entry's own block (forced or collided) gives way to the pooled one.
                if (present) DropEntryBlock(entry);
                auto old = m_entries.find(sizeData->key);
                if (old != m_entries.end()) {
                    entry.block.MoveFrom(old->second.block);
                    entry.shadow = std::move(old->second.shadow);
                    entry.shadowBytes = old->second.shadowBytes;
                    m_entries.erase(old);
                }
                entry.slot = s;
                sizeData->key = key;
            }
            Upload(entry, data, size, bytes, context);
            return &entry.block;
        }
    }

    // A new buffer.
    if (present) DropEntryBlock(entry);
    if (m_sizeList.IsFull()) {
        m_entries.erase(it);
        return BuildTemporary(data, size, rows, context);
    }
    plat::gfx::Buffer* buffer = nullptr;
    plat::gfx::Device* device = GetRenderDevice();
    plat::gfx::BufferDesc desc;
    desc.byteWidth = bytes;
    desc.usage = plat::gfx::Usage::kDynamic;
    desc.bindFlags = plat::gfx::bind::kConstantBuffer;
    desc.cpuAccess = plat::gfx::cpu_access::kWrite;
    if (bytes == 0 || device == nullptr || plat::gfx::Failed(device->CreateBuffer(desc, nullptr, &buffer))) {
        m_entries.erase(it);
        return nullptr;
    }
    ++m_creates;
    entry.block.AdoptConstantBuffer(buffer, m_allocatorIds[1], rows, bytes);
    ListNode* node = m_sizeList.CopyInsert(UniformBlockSizeData{rows, key});
    entry.slot = m_sizeList.GetSlot(node);
    // The free count stays as it is, because this slot was never counted as free.
    MarkSlot(entry.slot);
    Upload(entry, data, size, bytes, context);
    return &entry.block;
}

}  // namespace varo
