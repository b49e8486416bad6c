// Save file handles over a scripted controller: the handle limit, write stepping within a frame,
// failures (refused begin, failed step), reads into a given buffer and into a supplied one, and
// controller selection.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/save/save_manager.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kSaveArea = 7;

// Step answers come from a script per file (busy until the script runs out, then done). File
// records are numbered in opening order; a failed step leaves code -77 for the close.
class ScriptedController : public ISaveController {
public:
    // The failed mark is set by a step and read by CloseFile, which is how a step's failure
    // reaches the last result.
    struct File : SaveFileRecord {
        uint64_t id = 0;
        bool failed = false;
    };
    bool Mount(const char*, bool, bool, void*) override { return true; }
    void Unmount() override {}
    bool DeleteSlot(const char*) override { return false; }
    bool GetMountResult(bool& failed, SAVE_RESULT& out) override {
        failed = false;
        out = {};
        return true;
    }
    bool IsUnmounted() override { return true; }
    bool GetDeleteResult(bool& failed, SAVE_RESULT& out) override { return GetMountResult(failed, out); }
    // The attempt is logged before the refusal is decided, so begun also holds refused opens.
    // Numbers come from a pre-increment and start at 1, which makes the first file "w1" or "r1" in
    // steps.
    SaveFileRecord* OpenFile(const char* fileName, bool write) override {
        begun.push_back(std::string(fileName) + (write ? ":w" : ":r"));
        last = {};
        if (refuse) {
            last.code = -3;
            return nullptr;
        }
        files.push_back(std::make_unique<File>());
        files.back()->id = ++lastOperation;
        return files.back().get();
    }
    // The result is rebuilt from this file's own mark, so an earlier file's failure does not leak
    // into it. The File object stays owned by files; only the caller's pointer is cleared.
    void CloseFile(SaveFileRecord*& file) override {
        auto* f = static_cast<File*>(file);
        ended.push_back(f->id);
        last = {};
        if (f->failed) last.code = -77;
        file = nullptr;
    }
    int32_t WriteStep(SaveFileRecord*& file, const void* data, uint32_t size, uint32_t) override {
        auto* f = static_cast<File*>(file);
        steps.push_back("w" + std::to_string(f->id));
        // Recorded on each step, busy or not, so written holds the bytes of whichever file was
        // stepped last.
        written.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        const int32_t answer = NextAnswer();
        f->failed = answer == kSaveStepFailed;
        return answer;
    }
    int32_t ReadStep(SaveFileRecord*& file, void* buffer, uint32_t size, uint32_t) override {
        auto* f = static_cast<File*>(file);
        steps.push_back("r" + std::to_string(f->id));
        const int32_t answer = NextAnswer();
        f->failed = answer == kSaveStepFailed;
        // The buffer is filled only by the step that completes, and by the smaller of the two
        // sizes: a 3-byte buffer gets 1, 2, 3 out of the five stored bytes.
        if (answer == kSaveStepDone) std::memcpy(buffer, stored.data(), std::min<size_t>(size, stored.size()));
        return answer;
    }
    int32_t EnumerateSlots(void*, uint32_t, uint32_t& count, void*) override {
        count = 0;
        return 0;
    }
    bool AllowsParallelWrites() override { return allowSecondWrite; }
    bool GetFileSize(const char* fileName, uint32_t& size) override {
        // Names other than data.bin report their own length as the size, so a test can tell which
        // name was asked for: "abc" gives 3.
        size = std::string(fileName) == "data.bin" ? static_cast<uint32_t>(stored.size())
                                                   : static_cast<uint32_t>(std::strlen(fileName));
        return true;
    }
    bool GetLastResult(SAVE_RESULT* out) override {
        if (out != nullptr) *out = last;
        return last.code != 0;
    }

    // One queue serves all files of this controller in the order they are stepped, so with two
    // files running the first answer goes to the file stepped first.
    int32_t NextAnswer() {
        if (answers.empty()) return 0;
        const int32_t a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<std::unique_ptr<File>> files;
    SAVE_RESULT last;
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
        // Index 0 is in use after Init, index 1 is an empty entry and index 2 is the one that
        // SelectController can switch to.
        ISaveController* controllers[] = {&controller, nullptr, &second};
        ASSERT_TRUE(manager.Init(kSaveArea, controllers, 3));
    }
    void TearDown() override {
        // Term has to come before the count, since the manager holds the handle list's buffer
        // until then.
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
        h = manager.CreateHandle();
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(manager.IsIdle(h));
        EXPECT_STREQ(manager.FindHandle(h)->fileName, "data.bin");
    }
    EXPECT_EQ(manager.CreateHandle(), 0u);
    EXPECT_TRUE(manager.CloseHandle(handles[1]));
    EXPECT_FALSE(manager.CloseHandle(handles[1]));
    const uint32_t again = manager.CreateHandle();
    EXPECT_NE(again, 0u);
    // The number of a closed handle is not handed out again by the next create, so a caller still
    // holding the old number does not reach the new handle.
    EXPECT_NE(again, handles[1]);
}

TEST_F(SaveHandles, UnknownHandlesAnswerFalseOrIdle) {
    uint8_t result[kSaveResultSize];
    uint32_t size = 0;
    char buffer[4];
    for (const uint32_t h : {0u, 99u}) {
        // An unknown handle counts as idle, so code that waits for idle also stops waiting when
        // the handle has been closed.
        EXPECT_TRUE(manager.IsIdle(h));
        EXPECT_FALSE(manager.StartWrite(h, buffer, 4, 0));
        EXPECT_FALSE(manager.StartRead(h, buffer, 4, 0));
        EXPECT_FALSE(manager.GetFileSize(h, &size));
        EXPECT_FALSE(manager.CopyData(h, buffer, 4));
        EXPECT_FALSE(manager.GetResult(h, nullptr, result));
        EXPECT_FALSE(manager.SetFileName(h, "x"));
        EXPECT_FALSE(manager.CloseHandle(h));
    }
    EXPECT_TRUE(controller.begun.empty());
}

TEST_F(SaveHandles, WriteStepsUntilDoneAndSecondWriteWaitsForPermission) {
    const uint32_t a = manager.CreateHandle();
    const uint32_t b = manager.CreateHandle();
    ASSERT_TRUE(manager.SetFileName(b, "slot01.bin"));
    const uint8_t bytes[] = {9, 8, 7};
    ASSERT_TRUE(manager.StartWrite(a, bytes, 3, 0));
    ASSERT_TRUE(manager.StartWrite(b, bytes, 2, 0));
    EXPECT_FALSE(manager.StartWrite(a, bytes, 3, 0));  // busy handle
    EXPECT_EQ(controller.begun, (std::vector<std::string>{"data.bin:w", "slot01.bin:w"}));

    // The single busy answer goes to a. If b were stepped too, it would find the script empty,
    // finish, and leave a "w2" in steps.
    controller.answers = {kSaveStepBusy};  // a stays busy; b is not stepped in this frame
    manager.Update();
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"w1"}));
    controller.allowSecondWrite = true;
    // With parallel writes allowed, both are stepped in one frame: a takes the busy answer and b
    // takes the 0. The last bytes written are therefore b's two, 9 and 8, and only operation 2 is
    // ended.
    controller.answers = {kSaveStepBusy, 0};
    manager.Update();  // a busy again, b done
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"w1", "w1", "w2"}));
    EXPECT_FALSE(manager.IsIdle(a));
    EXPECT_TRUE(manager.IsIdle(b));
    EXPECT_EQ(controller.written, (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(controller.ended, (std::vector<uint64_t>{2}));
    // Closing a running handle ends its operation.
    EXPECT_TRUE(manager.CloseHandle(a));
    EXPECT_EQ(controller.ended, (std::vector<uint64_t>{2, 1}));
}

TEST_F(SaveHandles, RefusedBeginAndFailedStepSetTheErrorFlag) {
    const uint32_t h = manager.CreateHandle();
    uint8_t result[kSaveResultSize];
    bool error = false;
    const uint8_t bytes[] = {1};
    controller.refuse = true;
    // A refused open leaves nothing running: the start returns false, the handle stays idle and
    // the error flag is already set without an Update.
    EXPECT_FALSE(manager.StartWrite(h, bytes, 1, 0));
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_TRUE(error);
    EXPECT_TRUE(manager.IsIdle(h));

    controller.refuse = false;
    ASSERT_TRUE(manager.StartWrite(h, bytes, 1, 0));
    // A start that succeeds clears the error left by the refused one, even before its first step.
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_FALSE(error);
    controller.answers = {kSaveStepFailed};
    manager.Update();
    EXPECT_TRUE(manager.IsIdle(h));
    ASSERT_TRUE(manager.GetResult(h, &error, result));
    EXPECT_TRUE(error);
    int32_t code = 0;
    // The code sits in the first bytes of the result. The copy avoids reading an int32_t through a
    // byte array that may not be aligned for it.
    std::memcpy(&code, result, sizeof code);
    // The controller produces -77 only in CloseFile, so seeing it here shows that the manager
    // closes the file first and fetches the result afterwards.
    EXPECT_EQ(code, -77);
    // Only the second write is ended, because the refused one never had a file to close.
    EXPECT_EQ(controller.ended.size(), 1u);
}

TEST_F(SaveHandles, ReadIntoBufferAndIntoSuppliedBuffer) {
    const uint32_t h = manager.CreateHandle();
    uint8_t buffer[3] = {};
    ASSERT_TRUE(manager.StartRead(h, buffer, sizeof buffer, 0));
    manager.Update();
    ASSERT_TRUE(manager.IsIdle(h));
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(ReadBuffers(), 0u);

    // Without a buffer the manager takes one of the file's size from its area, freed at close.
    ASSERT_TRUE(manager.StartRead(h, nullptr, 0, 0));
    // The first Update takes this busy answer and the second finds the script empty and completes,
    // which is why two are needed. CopyData is refused in between.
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
    ASSERT_TRUE(manager.StartRead(h, nullptr, 0, 0));
    manager.Update();
    // Still one block: the buffer of the earlier read was released when this one was taken.
    EXPECT_EQ(ReadBuffers(), 1u);
    EXPECT_TRUE(manager.CloseHandle(h));
    EXPECT_EQ(ReadBuffers(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0u);
}

TEST_F(SaveHandles, SelectControllerAndFileSize) {
    EXPECT_FALSE(manager.SelectController(1));  // empty entry
    EXPECT_FALSE(manager.SelectController(3));  // beyond the count
    // While busy, the switch to a valid entry is refused; the same call succeeds once the flag is
    // cleared.
    manager.SetBusy(true);
    EXPECT_FALSE(manager.SelectController(2));
    manager.SetBusy(false);
    EXPECT_TRUE(manager.SelectController(2));
    EXPECT_EQ(manager.GetCurrentController(), &second);
    const uint32_t h = manager.CreateHandle();
    ASSERT_TRUE(manager.SetFileName(h, "abc"));
    // A refused name leaves the earlier one in place: the size read below is 3, the length of
    // "abc".
    EXPECT_FALSE(manager.SetFileName(h, std::string(80, 'n').c_str()));  // does not fit
    uint32_t size = 0;
    ASSERT_TRUE(manager.GetFileSize(h, &size));
    EXPECT_EQ(size, 3u);
}

TEST(SaveHandlesNoController, WriteIsRefusedWithError) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kSaveArea});
    CSaveManager manager;
    EXPECT_EQ(manager.CreateHandle(), 0u);  // not set up
    // An empty controller list is a valid set-up: handles can be created, but a write is refused
    // with the error flag, and Update and Term must cope with having no controller to call.
    ASSERT_TRUE(manager.Init(kSaveArea, nullptr, 0));
    const uint32_t h = manager.CreateHandle();
    const uint8_t bytes[] = {1};
    EXPECT_FALSE(manager.StartWrite(h, bytes, 1, 0));
    EXPECT_TRUE(manager.FindHandle(h)->error);
    manager.Update();
    manager.Term();
}

}  // namespace
}  // namespace varo
