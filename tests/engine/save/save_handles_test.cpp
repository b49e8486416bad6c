// Save file handles over a scripted controller: the handle limit, write stepping within a frame,
// failures (refused begin, failed step), reads into a given buffer and into a supplied one, and
// controller selection.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/save/save_manager.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kSaveArea = 7;

// Step answers come from a script per operation (busy until the script runs out, then done).
class ScriptedController : public ISaveController {
public:
    uint64_t BeginOperation(const char* fileName, SaveOperationKind kind) override {
        begun.push_back(std::string(fileName) + (kind == SaveOperationKind::kWrite ? ":w" : ":r"));
        if (refuse) return 0;
        return ++lastOperation;
    }
    int32_t StepWrite(uint64_t operation, const void* data, uint32_t size, uint32_t) override {
        steps.push_back("w" + std::to_string(operation));
        written.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return NextAnswer();
    }
    int32_t StepRead(uint64_t operation, void** data, uint32_t* size, uint32_t,
                     uint8_t allocatorId) override {
        steps.push_back("r" + std::to_string(operation));
        const int32_t answer = NextAnswer();
        if (answer == kSaveStepBusy || answer == kSaveStepFailed) return answer;
        if (*data == nullptr) {
            *data = AllocateFromAllocator(stored.size(), allocatorId);
            *size = static_cast<uint32_t>(stored.size());
        } else {
            *size = std::min<uint32_t>(*size, static_cast<uint32_t>(stored.size()));
        }
        std::memcpy(*data, stored.data(), *size);
        return answer;
    }
    bool CanStartAnotherWrite() override { return allowSecondWrite; }
    void EndOperation(uint64_t operation) override { ended.push_back(operation); }
    bool GetFileSize(const char* fileName, uint32_t* size) override {
        *size = static_cast<uint32_t>(std::strlen(fileName));
        return true;
    }
    void DescribeFailure(uint64_t, uint8_t (&result)[kSaveResultSize]) override {
        std::memset(result, 0, sizeof result);
        const int32_t code = -77;
        std::memcpy(result, &code, sizeof code);
    }
    bool IsStorageEnabled() override { return true; }
    bool IsStorageAvailable() override { return true; }

    int32_t NextAnswer() {
        if (answers.empty()) return 0;
        const int32_t a = answers.front();
        answers.pop_front();
        return a;
    }

    bool refuse = false;
    bool allowSecondWrite = false;
    uint64_t lastOperation = 0;
    std::deque<int32_t> answers;
    std::vector<uint8_t> stored = {1, 2, 3, 4, 5};
    std::vector<uint8_t> written;
    std::vector<std::string> begun, steps;
    std::vector<uint64_t> ended;
};

class SaveHandles : public ::testing::Test {
protected:
    void SetUp() override {
        ISaveController* controllers[] = {&controller, nullptr, &second};
        ASSERT_TRUE(manager.Init(kSaveArea, controllers, 3));
    }
    void TearDown() override {
        manager.Term();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);  // the handle list's buffer too
    }
    // Blocks beyond the handle list's buffer.
    uint64_t ReadBuffers() const { return alloc.LiveBlocks() - 1; }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kSaveArea}};
    ScriptedController controller, second;
    CSaveManager manager;
};

TEST_F(SaveHandles, FifthHandleFailsAndNumbersSkipZero) {
    uint32_t handles[4];
    for (uint32_t& h : handles) {
        h = manager.Open();
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(manager.IsIdle(h));
        EXPECT_STREQ(manager.FindHandle(h)->fileName, "data.bin");
    }
    EXPECT_EQ(manager.Open(), 0u);
    EXPECT_TRUE(manager.Close(handles[1]));
    EXPECT_FALSE(manager.Close(handles[1]));
    const uint32_t again = manager.Open();
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, handles[1]);
}

TEST_F(SaveHandles, UnknownHandlesAnswerFalseOrIdle) {
    uint8_t result[kSaveResultSize];
    uint32_t size = 0;
    char buffer[4];
    for (const uint32_t h : {0u, 99u}) {
        EXPECT_TRUE(manager.IsIdle(h));
        EXPECT_FALSE(manager.Write(h, buffer, 4, 0));
        EXPECT_FALSE(manager.Read(h, buffer, 4, 0));
        EXPECT_FALSE(manager.GetFileSize(h, &size));
        EXPECT_FALSE(manager.CopyData(h, buffer, 4));
        EXPECT_FALSE(manager.GetResult(h, nullptr, result));
        EXPECT_FALSE(manager.SetFileName(h, "x"));
        EXPECT_FALSE(manager.Close(h));
    }
    EXPECT_TRUE(controller.begun.empty());
}

TEST_F(SaveHandles, WriteStepsUntilDoneAndSecondWriteWaitsForPermission) {
    const uint32_t a = manager.Open();
    const uint32_t b = manager.Open();
    ASSERT_TRUE(manager.SetFileName(b, "slot01.bin"));
    const uint8_t bytes[] = {9, 8, 7};
    ASSERT_TRUE(manager.Write(a, bytes, 3, 0));
    ASSERT_TRUE(manager.Write(b, bytes, 2, 0));
    EXPECT_FALSE(manager.Write(a, bytes, 3, 0));  // busy handle
    EXPECT_EQ(controller.begun, (std::vector<std::string>{"data.bin:w", "slot01.bin:w"}));

    controller.answers = {kSaveStepBusy};  // a stays busy; b is not stepped in this frame
    manager.Update();
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"w1"}));
    controller.allowSecondWrite = true;
    controller.answers = {kSaveStepBusy, 0};
    manager.Update();  // a busy again, b done
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"w1", "w1", "w2"}));
    EXPECT_FALSE(manager.IsIdle(a));
    EXPECT_TRUE(manager.IsIdle(b));
    EXPECT_EQ(controller.written, (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(controller.ended, (std::vector<uint64_t>{2}));
    // Closing a running handle ends its operation.
    EXPECT_TRUE(manager.Close(a));
    EXPECT_EQ(controller.ended, (std::vector<uint64_t>{2, 1}));
}

TEST_F(SaveHandles, RefusedBeginAndFailedStepSetTheErrorFlag) {
    const uint32_t h = manager.Open();
    uint8_t result[kSaveResultSize];
    bool error = false;
    const uint8_t bytes[] = {1};
    controller.refuse = true;
    EXPECT_FALSE(manager.Write(h, bytes, 1, 0));
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_TRUE(error);
    EXPECT_TRUE(manager.IsIdle(h));

    controller.refuse = false;
    ASSERT_TRUE(manager.Write(h, bytes, 1, 0));
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_FALSE(error);
    controller.answers = {kSaveStepFailed};
    manager.Update();
    EXPECT_TRUE(manager.IsIdle(h));
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_TRUE(error);
    int32_t code = 0;
    std::memcpy(&code, result, sizeof code);
    EXPECT_EQ(code, -77);
    EXPECT_EQ(controller.ended.size(), 1u);
}

TEST_F(SaveHandles, ReadIntoBufferAndIntoSuppliedBuffer) {
    const uint32_t h = manager.Open();
    uint8_t buffer[3] = {};
    ASSERT_TRUE(manager.Read(h, buffer, sizeof buffer, 0));
    manager.Update();
    ASSERT_TRUE(manager.IsIdle(h));
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(ReadBuffers(), 0u);

    // Without a buffer the controller supplies one from the manager's area, freed at close.
    ASSERT_TRUE(manager.Read(h, nullptr, 0, 0));
    controller.answers = {kSaveStepBusy};
    uint8_t copy[8] = {};
    EXPECT_FALSE(manager.CopyData(h, copy, sizeof copy));  // not idle
    manager.Update();
    manager.Update();
    ASSERT_TRUE(manager.IsIdle(h));
    EXPECT_EQ(ReadBuffers(), 1u);
    ASSERT_TRUE(manager.CopyData(h, copy, 2));
    EXPECT_EQ(copy[1], 2);
    EXPECT_EQ(copy[2], 0);  // only the length asked for
    ASSERT_TRUE(manager.CopyData(h, copy, sizeof copy));
    EXPECT_EQ(copy[4], 5);
    EXPECT_EQ(copy[5], 0);  // only the bytes read
    // A second supplied read lets go of the first buffer.
    ASSERT_TRUE(manager.Read(h, nullptr, 0, 0));
    manager.Update();
    EXPECT_EQ(ReadBuffers(), 1u);
    EXPECT_TRUE(manager.Close(h));
    EXPECT_EQ(ReadBuffers(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0u);
}

TEST_F(SaveHandles, SelectControllerAndFileSize) {
    EXPECT_FALSE(manager.SelectController(1));  // empty entry
    EXPECT_FALSE(manager.SelectController(3));  // beyond the count
    manager.SetBusy(true);
    EXPECT_FALSE(manager.SelectController(2));
    manager.SetBusy(false);
    EXPECT_TRUE(manager.SelectController(2));
    EXPECT_EQ(manager.GetCurrentController(), &second);
    const uint32_t h = manager.Open();
    ASSERT_TRUE(manager.SetFileName(h, "abc"));
    EXPECT_FALSE(manager.SetFileName(h, std::string(80, 'n').c_str()));  // does not fit
    uint32_t size = 0;
    ASSERT_TRUE(manager.GetFileSize(h, &size));
    EXPECT_EQ(size, 3u);
}

TEST(SaveHandlesNoController, WriteIsRefusedWithError) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kSaveArea});
    CSaveManager manager;
    EXPECT_EQ(manager.Open(), 0u);  // not set up
    ASSERT_TRUE(manager.Init(kSaveArea, nullptr, 0));
    const uint32_t h = manager.Open();
    const uint8_t bytes[] = {1};
    EXPECT_FALSE(manager.Write(h, bytes, 1, 0));
    EXPECT_TRUE(manager.FindHandle(h)->error);
    manager.Update();
    manager.Term();
}

}  // namespace
}  // namespace varo
