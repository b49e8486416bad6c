// Save manager request slots: a constructed slot and a reset slot are equal field by field.
#include "engine/save/save_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// A free slot is not all zeros: kindFlags, loadOption, dialog.flags and dialog.slotKind are 1, so
// clearing the memory would not be enough. The param pointer must refer to this slot's own
// inlineParam, which is why the slot is taken by reference and the addresses are compared.
void ExpectFreeSlot(const CSaveManager::RequestSlot& slot) {
    EXPECT_EQ(slot.requestId, 0u);
    EXPECT_EQ(slot.state, 0u);
    EXPECT_EQ(slot.kindFlags, 1u);
    EXPECT_EQ(slot.silent, 0);
    EXPECT_EQ(slot.param, static_cast<const void*>(slot.inlineParam));
    EXPECT_EQ(slot.readBuffer, nullptr);
    EXPECT_EQ(slot.dataSize, 0u);
    EXPECT_EQ(slot.storageHandle, 0u);
    EXPECT_EQ(slot.step, nullptr);
    EXPECT_EQ(slot.dialog.flags, 1u);
    EXPECT_EQ(slot.dialog.slotKind, 1);
    EXPECT_EQ(slot.dialog.result.code, 0);
    EXPECT_EQ(slot.dialog.proposedName[0], '\0');
    EXPECT_EQ(slot.fileName[0], '\0');
    EXPECT_EQ(slot.listedNames[33][0], '\0');
    EXPECT_EQ(slot.listedNameCount, 0u);
    EXPECT_EQ(slot.GetResultCode(), 0);
    EXPECT_EQ(slot.loadOption, 1);
    EXPECT_EQ(slot.runCount, 0);
    for (uint8_t b : slot.inlineParam) EXPECT_EQ(b, 0);
    for (uint32_t p : slot.progress) EXPECT_EQ(p, 0u);
}

TEST(SaveRequestSlot, AResetSlotAfterAReadEqualsAConstructedOne) {
    CSaveManager manager;
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {30});
    manager.SetAllocatorId(30);
    manager.InitRequestSlots();
    CSaveManager::RequestSlot* slot = manager.GetRequestSlot(2);
    ASSERT_NE(slot, nullptr);
    ExpectFreeSlot(*slot);
    // A finished read request.
    slot->requestId = 7;
    slot->state = 2;
    slot->kindFlags = 2;
    slot->silent = 1;
    std::memset(slot->inlineParam, 0xAB, 48);
    // Points into another slot, so the reset has to restore the pointer and not just clear the
    // bytes.
    slot->param = manager.GetRequestSlot(3)->inlineParam;
    // Taken from the area given to SetAllocatorId, since ReleaseRequestSlot has to free it; the
    // live block count of 0 below proves that it did.
    slot->readBuffer = AllocateFromAllocator(100, 30);
    slot->dataSize = 100;
    slot->storageHandle = 9;
    slot->dialog.flags = 0;
    slot->dialog.result.code = 5;
    std::strcpy(slot->fileName, "save00.bin");
    std::strcpy(slot->listedNames[0], "save00.bin");
    slot->listedNameCount = 1;
    slot->result.code = 3;
    slot->runCount = 2;
    slot->loadOption = 0;
    slot->progress[1] = 1;
    manager.ReleaseRequestSlot(2);
    // The pointer is still usable, because releasing resets the slot in place.
    ExpectFreeSlot(*slot);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(manager.GetRequestSlot(4), nullptr);
    // The temporary lives until the call ends, so its param can be compared with its own storage.
    ExpectFreeSlot(CSaveManager::RequestSlot());
}

}  // namespace
}  // namespace varo
