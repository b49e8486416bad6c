// The leaf book: for each news item that has appeared, its id, the order in which it appeared,
// how many of its comments are released and the emotion stamp the player put on it. Up to 200
// items, filled from the front; a free entry has id 0. A full book refuses further items silently.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/save_block.h"

namespace vesk {

struct VS_LEAF_BOOK_FLAG_INST_DATA {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 newsID;  // 0 = free
    uint8_t emoStampType;
    uint8_t commentUpdateStatus;
    uint16_t addNumber;
};
static_assert(sizeof(VS_LEAF_BOOK_FLAG_INST_DATA) == 8);

struct VS_LEAF_BOOK_FLAG_STATUS_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    VS_LEAF_BOOK_FLAG_INST_DATA InstData[200];
    uint16_t addNewsNum;  // the order number the next item receives
    uint16_t padding1602;
};
static_assert(sizeof(VS_LEAF_BOOK_FLAG_STATUS_P) == 1604);

class CGDDLeafBookFlagStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 11;
    static constexpr uint32_t kEntryCount = 200;

    static const varo::PropertyDescTable* PropertyTable();

    CGDDLeafBookFlagStatus() { ResetLeafBook(); }

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(VS_LEAF_BOOK_FLAG_STATUS_P); }
    void* GetData() override { return &m_Permanent; }

    VS_LEAF_BOOK_FLAG_INST_DATA* GetLeafBookEntry(uint16_t entry);
    // Adds the item with the next order number unless it is present or the book is full.
    void AddLeafBookNews(const uint32_t* newsId);
    uint16_t GetLeafBookNewsAddNumber(const uint32_t* newsId) const;
    uint8_t GetLeafBookCommentStatus(const uint32_t* newsId) const;
    // Writes into the item's entry, or takes the first free entry for it (order number 0).
    void SetLeafBookCommentStatus(const uint32_t* newsId, uint8_t value);
    uint8_t GetLeafBookEmoStamp(const uint32_t* newsId) const;
    void SetLeafBookEmoStamp(const uint32_t* newsId, uint8_t value);
    void ResetLeafBook();

    VS_LEAF_BOOK_FLAG_STATUS_P m_Permanent;

private:
    const VS_LEAF_BOOK_FLAG_INST_DATA* Find(const uint32_t* newsId) const;
    VS_LEAF_BOOK_FLAG_INST_DATA* FindOrTake(const uint32_t* newsId);
};

}  // namespace vesk
