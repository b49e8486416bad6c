// The information, tutorial, trophy and save sequence commands: the phase in its three forms,
// captions cut at a character boundary (Japanese text included) and queued on the caption queue,
// tutorial requests by kind, the argument test, the continue point (cleared with too few
// arguments) and the automatic save refused while both request slots are busy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/save/game_save_control.h"
#include "game/world/info_queue.h"
#include "game/world/tutorial_queue.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqRef;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

// A caption handler that keeps what it is given.
class RecordingCaptions final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return false; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool) override { return false; }
    bool Show(INFO_QUEUE_ENTRY&, bool) override { return true; }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool, bool) override {
        *static_cast<CAPTION_MESSAGE*>(entry.data) = *static_cast<const CAPTION_MESSAGE*>(message);
        return true;
    }
    void* GetEntry(uint32_t index) override { return index < kSlotCount ? &slots[index] : nullptr; }
    void ResetEntry(uint32_t index) override { slots[index] = CAPTION_MESSAGE{}; }
    CAPTION_MESSAGE slots[kSlotCount];
};

// A general window handler that keeps what it is given.
class RecordingGeneralWindows final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return false; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool) override { return false; }
    bool Show(INFO_QUEUE_ENTRY&, bool) override { return true; }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool, bool) override {
        *static_cast<GENERAL_WIN_MESSAGE*>(entry.data) = *static_cast<const GENERAL_WIN_MESSAGE*>(message);
        return true;
    }
    void* GetEntry(uint32_t index) override { return index < kSlotCount ? &slots[index] : nullptr; }
    void ResetEntry(uint32_t index) override { slots[index] = GENERAL_WIN_MESSAGE{}; }
    GENERAL_WIN_MESSAGE slots[kSlotCount];
};

class SeqInfoSaveCommandsTest : public test::FieldWorldFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST(SeqTextCut, TextsAreCutAtACharacterBoundary) {
    char out[8];
    EXPECT_EQ(sc::CopyTextCut(out, sizeof out, "abc"), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(sc::CopyTextCut(out, sizeof out, "abcdefghij"), 7u);
    EXPECT_STREQ(out, "abcdefg");
    // "あいう" is three 3-byte characters: 7 bytes hold two of them, never half of the third.
    EXPECT_EQ(sc::CopyTextCut(out, sizeof out, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"), 6u);
    EXPECT_STREQ(out, "\xE3\x81\x82\xE3\x81\x84");
    EXPECT_EQ(sc::CopyTextCut(out, 3, "\xE3\x81\x82"), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(sc::CopyTextCut(out, sizeof out, nullptr), 0u);
    EXPECT_STREQ(out, "");
}

TEST_F(SeqInfoSaveCommandsTest, ThePhaseIsStoredInItsThreeForms) {
    PHASE_INFO& phase = root.Data().phaseStatus.m_Parmanent.m_currentPhase;
    const PHASE_INFO saved = phase;
    phase.chapter_no = 3;
    phase.sub_phase_no = 12;
    const int32_t l0 = test::SeqCommandHarness::kLocal0;
    EXPECT_EQ(seq.Run(sc::GetPhaseCmd, {SeqRef(l0), SeqRef(l0 + 1), SeqRef(l0 + 2)}), 1);
    EXPECT_EQ(seq.Local(0)->ToUnsigned(), 30012u);
    EXPECT_EQ(seq.Local(1)->ToUnsigned(), 3u);
    EXPECT_EQ(seq.Local(2)->ToUnsigned(), 12u);
    EXPECT_EQ(seq.Local(0)->m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.Call(sc::GetPhaseCmd, {SeqRef(l0)}), sc::kSeqCommandNotHandled);
    phase = saved;
    EXPECT_EQ(seq.Run(sc::HasArgumentsCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(seq.Run(sc::HasArgumentsCmd, {}), 0);
}

TEST_F(SeqInfoSaveCommandsTest, CaptionsAreCutAndQueuedAndTutorialsQueuedByKind) {
    RecordingCaptions captions;
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueCaption);
    BindInfoQueueHandler(queue, &captions);
    // 40 characters: the first 31 are queued.
    EXPECT_EQ(seq.Run(sc::PushCaptionTextCmd, {SeqText("0123456789012345678901234567890123456789")}), 1);
    ASSERT_EQ(GetWaitingInfoMessageCount(queue), 1u);
    EXPECT_STREQ(captions.slots[0].title, "0123456789012345678901234567890");
    // Eleven 3-byte characters (33 bytes): ten fit whole in 31 bytes.
    std::string japanese;
    for (int i = 0; i < 11; ++i) japanese += "\xE3\x81\x82";
    EXPECT_EQ(seq.Run(sc::PushCaptionTextCmd, {SeqText(japanese.c_str())}), 1);
    EXPECT_EQ(std::strlen(captions.slots[1].title), 30u);
    EXPECT_EQ(seq.Run(sc::PushCaptionTextCmd, {SeqInt(5)}), 0);  // no text
    EXPECT_EQ(seq.Call(sc::PushCaptionTextCmd, {}), sc::kSeqCommandNotHandled);
    // A caption no table holds: 0.
    EXPECT_EQ(seq.Run(sc::ShowMapCaptionCmd, {SeqText("caption")}), 0);
    ClearInfoQueue(queue);
    BindInfoQueueHandler(queue, nullptr);

    seq.Call(sc::QueueRealtimeTutorialCmd, {SeqText("tut_a")});
    const SlotHandle hint{seq.result.ToUnsigned()};
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    seq.Call(sc::QueueTutorialPageCmd, {SeqText("tut_b")});
    const SlotHandle page{seq.result.ToUnsigned()};
    TutorialQueue& tutorials = world->GetTutorialQueue();
    ASSERT_NE(tutorials.FindSlot(hint), nullptr);
    ASSERT_NE(tutorials.FindSlot(page), nullptr);
    EXPECT_EQ(tutorials.FindSlot(hint)->kind, kTutorialRealtimeHint);
    EXPECT_EQ(tutorials.FindSlot(page)->tutorialId, "tut_b"_h);
    EXPECT_EQ(tutorials.FindSlot(page)->kind, kTutorialPage);
    EXPECT_EQ(seq.Call(sc::QueueTutorialPageCmd, {}), sc::kSeqCommandNotHandled);
    // Starting takes the handle the queueing gave back (a name starts nothing); the page's window,
    // made and waiting for the menu scene to open it, counts as running.
    EXPECT_EQ(seq.Run(sc::IsTutorialRunningCmd, {}), 0);
    EXPECT_EQ(seq.Run(sc::StartTutorialCmd, {SeqText("tut_b")}), 1);
    EXPECT_EQ(tutorials.GetCurrent().tutorialId, 0u);
    EXPECT_EQ(seq.Run(sc::StartTutorialCmd, {SeqInt(static_cast<int32_t>(page.value))}), 1);
    EXPECT_EQ(tutorials.GetCurrent().tutorialId, "tut_b"_h);
    EXPECT_EQ(tutorials.FindSlot(page), nullptr);
    EXPECT_EQ(seq.Run(sc::IsTutorialRunningCmd, {SeqText("tut_b")}), 1);
    EXPECT_EQ(seq.Run(sc::IsTutorialRunningCmd, {SeqText("tut_a")}), 0);
    EXPECT_EQ(seq.Run(sc::EndTutorialCmd, {}), 1);
    EXPECT_EQ(tutorials.GetCurrent().tutorialId, 0u);
    EXPECT_EQ(seq.Run(sc::IsTutorialRunningCmd, {}), 0);
    EXPECT_EQ(seq.Run(sc::ResetTutorialsCmd, {}), 1);
    EXPECT_EQ(tutorials.FindSlot(hint), nullptr);
    // One page waits for free movement after the event; a second is refused, the first kept.
    EXPECT_EQ(seq.Run(sc::ReserveEventTutorialCmd, {SeqText("tut_c")}), 1);
    EXPECT_EQ(seq.Run(sc::ReserveEventTutorialCmd, {SeqText("tut_d")}), 0);
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(tutorials), "tut_c"_h);
    EXPECT_TRUE(tutorials.PushPending());
    EXPECT_EQ(tutorials.GetPendingHead()->tutorialId, "tut_c"_h);
    EXPECT_EQ(tutorials.GetPendingHead()->kind, kTutorialPage);
    tutorials.Clear();
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(sc::ReserveEventTutorialCmd, {SeqText("tut_c")}), 0);
    EXPECT_EQ(seq.Run(sc::QueueTutorialPageCmd, {SeqText("tut_b")}), 0);
    EXPECT_EQ(seq.Run(sc::PushAnnounceCmd, {SeqInt(1), SeqInt(2)}), 0);
    EXPECT_EQ(seq.Run(sc::ShowGeneralInfoCmd, {}), 0);
    SetScnGameWorld(world.get());
}

// A general window message keeps its own copy of the sequence's text, cut at a character boundary
// when longer than its 127 bytes; its values and flags come from the arguments.
TEST_F(SeqInfoSaveCommandsTest, GeneralWindowMessagesKeepTheirOwnText) {
    RecordingGeneralWindows windows;
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueGeneralWindow);
    BindInfoQueueHandler(queue, &windows);
    auto text = std::make_unique<std::string>("menu_funcs_a");
    seq.Call(sc::PushGeneralInfoCmd, {SeqInt(0x10003), SeqInt(4), SeqInt(5), SeqText(text->c_str()), SeqInt(1),
                                      SeqInt(6), SeqInt(7), SeqInt(1)});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    const uint32_t handle = seq.result.ToUnsigned();
    ASSERT_NE(handle, 0u);
    text.reset();  // the sequence's text is gone; the message still names its set
    INFO_QUEUE_ENTRY* entry = FindInfoMessage(queue, handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, 3u);  // the low 16 bits of the kind
    const auto* message = static_cast<const GENERAL_WIN_MESSAGE*>(entry->data);
    ASSERT_NE(message->name, nullptr);
    EXPECT_STREQ(message->name, "menu_funcs_a");
    const uint32_t values[4] = {4, 5, 6, 7};
    EXPECT_EQ(std::memcmp(message->values, values, sizeof values), 0);
    EXPECT_FLOAT_EQ(message->time, 2.0f);
    EXPECT_EQ(message->extra, 1);
    EXPECT_EQ(message->force, 1);

    // Untimed, without text or the optional integers; then 50 three-byte characters, of which 42
    // fit whole in 127 bytes.
    seq.Call(sc::PushGeneralInfoCmd, {SeqInt(2), SeqInt(1), SeqInt(2)});
    const auto* plain = static_cast<const GENERAL_WIN_MESSAGE*>(FindInfoMessage(queue, seq.result.ToUnsigned())->data);
    EXPECT_EQ(plain->name, nullptr);
    EXPECT_FLOAT_EQ(plain->time, 0.0f);
    EXPECT_EQ(plain->values[2], 0u);
    EXPECT_EQ(plain->force, 0);
    std::string japanese;
    for (int i = 0; i < 50; ++i) japanese += "\xE3\x81\x82";
    seq.Call(sc::PushGeneralInfoCmd, {SeqInt(2), SeqInt(1), SeqInt(2), SeqText(japanese.c_str())});
    const auto* cut = static_cast<const GENERAL_WIN_MESSAGE*>(FindInfoMessage(queue, seq.result.ToUnsigned())->data);
    ASSERT_NE(cut->name, nullptr);
    EXPECT_EQ(std::string(cut->name), japanese.substr(0, 126));

    // Too few arguments, or no world: unsigned 0 and nothing queued.
    const uint32_t waiting = GetWaitingInfoMessageCount(queue);
    seq.Call(sc::PushGeneralInfoCmd, {SeqInt(2), SeqInt(1)});
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    SetScnGameWorld(nullptr);
    seq.Call(sc::PushGeneralInfoCmd, {SeqInt(2), SeqInt(1), SeqInt(2)});
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    SetScnGameWorld(world.get());
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), waiting);
    ClearInfoQueue(queue);
    BindInfoQueueHandler(queue, nullptr);
}

TEST_F(SeqInfoSaveCommandsTest, TheContinuePointAndTheAutomaticSave) {
    GameSaveControl& save = GetGameSaveControl();
    EXPECT_EQ(seq.Run(sc::SetSaveLocationCmd, {SeqUInt(7), SeqUInt(8), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f),
                                               SeqFloat(90.0f)}),
              1);
    EXPECT_EQ(save.continueMapId, 7u);
    EXPECT_EQ(save.continuePhase, 8u);
    EXPECT_FLOAT_EQ(save.continuePos[2], 3.0f);
    EXPECT_FLOAT_EQ(save.continuePos[3], 1.5707963f);
    // Five arguments clear the stored location.
    EXPECT_EQ(seq.Run(sc::SetSaveLocationCmd, {SeqUInt(7), SeqUInt(8), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f)}), 1);
    EXPECT_EQ(save.continueMapId, 0u);
    EXPECT_FLOAT_EQ(save.continuePos[0], 0.0f);
    EXPECT_FLOAT_EQ(save.continuePos[3], 0.0f);

    // Both request slots busy: no save.
    const SaveRequestSlot kept[2] = {save.slots[0], save.slots[1]};
    save.slots[0].requestId = 5;
    save.slots[1].requestId = 6;
    EXPECT_EQ(seq.Run(sc::AutoSaveCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    save.slots[0] = kept[0];
    save.slots[1] = kept[1];
    EXPECT_EQ(seq.Run(sc::SaveAtLocationCmd, {SeqText("w01"), SeqFloat(1.0f)}), 0);  // five needed
}

}  // namespace
}  // namespace vesk
