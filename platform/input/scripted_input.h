// plat::input scripted input: a text file of frame-stamped changes to the virtual devices, replayed
// into this layer as frames pass, so a headless run sees the same key, button and axis changes
// every time. One change per line, '#' starts a comment:
//     <frame> key <key> down|up            virtual key: 0x0D, 13, A..Z, 0..9 or a name (RETURN, ...)
//     <frame> mouse <button> down|up       left, right, middle, x1, x2
//     <frame> cursor <x> <y>               screen position
//     <frame> xinput <user> connect|disconnect
//     <frame> xinput <user> button <button> down|up   A, B, X, Y, START, BACK, UP, DOWN, LEFT,
//                                                     RIGHT, LB, RB, LS, RS, or a mask
//     <frame> xinput <user> axis <axis> <value>       lx, ly, rx, ry (-32768..32767), lt, rt (0..255)
//     <frame> window close                 the window's close button (the title bar's close)
//     <frame> end                          the run ends after this frame (at most one such line,
//                                          no change stamped after it)
// Changes come in frame order (the end line may stand anywhere). A file with any malformed line
// or a change stamped before the one above it is refused whole with the line's number, so a
// replay never runs half of what was meant. Changes of one frame apply in file order. Headless,
// they set the virtual devices; a windowed run installs a sink that sends them through the window
// system's own event queue instead, so they take the road a person's input takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::input {

class ScriptedInput {
public:
    // Replaces the script. False (with "line N: why" in *error, and nothing kept) for a line that
    // does not parse, a frame out of range or out of order, or more than kMaxEvents changes.
    bool Parse(const std::string& text, std::string* error);
    // Reads the file (at most kMaxFileSize bytes) and parses it. A file is a whole run, so one
    // without its end line (empty, or cut before it) is refused too, with its last line's number.
    bool LoadFile(const char* path, std::string* error);
    // Applies, in order, every change stamped with a frame up to and including `frame` that was
    // not applied yet; the number applied.
    uint32_t ApplyUpTo(uint32_t frame);
    uint32_t GetEventCount() const { return static_cast<uint32_t>(m_events.size()); }
    uint32_t GetAppliedCount() const { return m_next; }
    bool IsFinished() const { return m_next >= m_events.size(); }
    // The frame of the next change to apply; kNoEnd when every change was applied.
    uint32_t GetNextFrame() const { return IsFinished() ? kNoEnd : m_events[m_next].frame; }
    // The frame of the end line; kNoEnd without one.
    static constexpr uint32_t kNoEnd = 0xFFFFFFFFu;
    uint32_t GetEndFrame() const { return m_endFrame; }
    bool HasEnd() const { return m_endFrame != kNoEnd; }

    static constexpr uint32_t kMaxEvents = 1u << 20;
    static constexpr uint32_t kMaxFileSize = 16u << 20;

    struct Event {
        enum Kind : uint8_t { kKey, kCursor, kPadConnect, kPadButton, kPadAxis, kEnd, kWindowClose } kind;
        uint32_t frame;
        uint32_t target;  // virtual key, or pad user
        uint32_t code;  // button mask or axis index
        int32_t a, b;  // down flag / cursor x, y / axis value
    };

private:
    std::vector<Event> m_events;
    uint32_t m_next = 0;
    uint32_t m_endFrame = kNoEnd;
};

// Where replayed changes go instead of the virtual devices; null: the virtual devices.
class IScriptedInputSink {
public:
    virtual ~IScriptedInputSink() = default;
    virtual void Apply(const ScriptedInput::Event& event) = 0;
};
IScriptedInputSink* SetScriptedInputSink(IScriptedInputSink* sink);
// A change applied to the virtual devices (what a replay does without a sink).
void ApplyToVirtualDevices(const ScriptedInput::Event& event);
// The name a key has in the script (RETURN, A, ...), else its code as 0xNN.
void FormatScriptKey(uint32_t virtualKey, char (&out)[12]);

}  // namespace plat::input
