// The event controller binding: the forwarders with and without a bound controller, the
// "CEventUtility" phases and the release.
#include "engine/script/event_controller_iface.h"

#include <gtest/gtest.h>

#include <string>

namespace varo {
namespace {

// Writes each stepping or command call into one string, so a single comparison checks order,
// arguments and number of calls. The two const queries leave no trace; they answer true, which an
// unbound forwarder does not.
class RecordingEventController final : public IEventController {
public:
    void Terminate() override { log += "term;"; }
    void Update(float frameTime, float fps) override {
        // std::to_string gives a float six decimals, so 0.5 is logged as 0.500000.
        log += "update " + std::to_string(frameTime) + " " + std::to_string(static_cast<int>(fps)) + ";";
    }
    void LateUpdate(float frameTime) override { log += "late " + std::to_string(frameTime) + ";"; }
    bool Start(uint32_t eventId) override {
        log += "start " + std::to_string(eventId) + ";";
        // Refusing id 0 lets a test see that StartEvent passes the controller's own answer back.
        return eventId != 0;
    }
    bool IsWaitingForCut() const override { return true; }
    void ReleaseHold() override { log += "hold;"; }
    bool IsRunning() const override { return true; }
    void End() override { log += "end;"; }
    std::string log;
};

// The binding is global, so it is cleared when the test ends and cannot reach the next one.
struct EventBindingScope {
    ~EventBindingScope() { BindEventController(nullptr); }
};

TEST(EventControllerBinding, UnboundForwardersAnswerFalseAndReleaseOnlyClears) {
    EventBindingScope scope;
    BindEventController(nullptr);
    EXPECT_FALSE(StartEvent(5));
    EXPECT_FALSE(QueryEventState());
    EXPECT_FALSE(IsEventRunning());
    ClearEventFlag();
    EndEvent();
    // With nothing bound this phase still reports success; only the end phase below reports the
    // lack of a controller.
    EXPECT_TRUE(EventUtilityPhase(0x2, 0.5f));
    EXPECT_FALSE(EventEndUtilityPhase(0x4, 0.5f));  // no event system
    ReleaseEventController();
    EXPECT_EQ(GetBoundEventController(), nullptr);
}

TEST(EventControllerBinding, BoundControllerIsSteppedForwardedAndTerminatedOnce) {
    EventBindingScope scope;
    RecordingEventController events;
    BindEventController(&events);
    EXPECT_TRUE(EventUtilityPhase(0x2, 0.5f));
    EXPECT_TRUE(EventUtilityPhase(0x4, 0.25f));
    EXPECT_TRUE(EventUtilityPhase(0x1, 0.25f));  // no work in other phases
    EXPECT_TRUE(EventEndUtilityPhase(0x4, 0.25f));
    EXPECT_TRUE(StartEvent(7));
    EXPECT_FALSE(StartEvent(0));
    EXPECT_TRUE(QueryEventState());
    EXPECT_TRUE(IsEventRunning());
    ClearEventFlag();
    EndEvent();
    // Phase 0x2 became Update and 0x4 LateUpdate, while 0x1 and the end phase logged nothing. The
    // refused start 0 still reached the controller.
    EXPECT_EQ(events.log, "update 0.500000 60;late 0.250000;start 7;start 0;hold;end;");
    events.log.clear();
    ReleaseEventController();
    // The first release unbound the controller, so this one finds nothing to terminate.
    ReleaseEventController();
    EXPECT_EQ(events.log, "term;");
    EXPECT_EQ(GetBoundEventController(), nullptr);
}

}  // namespace
}  // namespace varo
