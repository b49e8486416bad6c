// Parsing and replay of the scripted input file.
#include "platform/input/scripted_input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/input/keyboard_mouse.h"
#include "platform/input/xinput.h"
#include "platform/os/window.h"

namespace plat::input {
namespace scripted_input_detail {

// Turns script text into a list of frame-stamped changes and plays them back as frames pass. Parse
// hands each line to ParseLine, which uses the name tables and small word parsers, then checks the
// order of the changes across lines and stores the list only when the whole text is accepted.
// LoadFile adds the size limit and demands an end line. ApplyUpTo walks the list once, forwards
// only, and passes each due change to the installed sink or, without one, to
// ApplyToVirtualDevices.
struct Name {
    const char* name;
    uint32_t value;
};

// Names must be upper case, because LookUp raises the script's word before comparing. Order
// matters as well: FormatScriptKey takes the first name with a matching code, so 0x0D is written
// RETURN, not ENTER.
constexpr Name kKeyNames[] = {
    {"BACK", 0x08},  {"TAB", 0x09},    {"RETURN", 0x0D}, {"ENTER", 0x0D},  {"SHIFT", 0x10}, {"CONTROL", 0x11},
    {"ALT", 0x12},   {"ESCAPE", 0x1B}, {"SPACE", 0x20},  {"PAGEUP", 0x21}, {"PAGEDOWN", 0x22},
    {"END", 0x23},   {"HOME", 0x24},   {"LEFT", 0x25},   {"UP", 0x26},     {"RIGHT", 0x27},  {"DOWN", 0x28},
    {"INSERT", 0x2D}, {"DELETE", 0x2E}, {"LSHIFT", 0xA0}, {"RSHIFT", 0xA1}, {"LCONTROL", 0xA2},
    {"RCONTROL", 0xA3}, {"LALT", 0xA4}, {"RALT", 0xA5},
};
// The values are virtual keys, which lets a mouse button travel as an ordinary kKey event.
constexpr Name kMouseNames[] = {{"LEFT", 0x01}, {"RIGHT", 0x02}, {"MIDDLE", 0x04}, {"X1", 0x05}, {"X2", 0x06}};
constexpr Name kPadButtonNames[] = {
    {"UP", 0x0001},  {"DOWN", 0x0002}, {"LEFT", 0x0004}, {"RIGHT", 0x0008}, {"START", 0x0010},
    {"BACK", 0x0020}, {"LS", 0x0040},  {"RS", 0x0080},   {"LB", 0x0100},    {"RB", 0x0200},
    {"A", 0x1000},   {"B", 0x2000},    {"X", 0x4000},    {"Y", 0x8000},
};
// The values are indexes, not masks: 0 to 3 pick a stick in ApplyToVirtualDevices, 4 and 5 a
// trigger. ParseLine relies on triggers starting at 4 to choose the range.
constexpr Name kAxisNames[] = {{"LX", 0}, {"LY", 1}, {"RX", 2}, {"RY", 3}, {"LT", 4}, {"RT", 5}};

std::string Upper(std::string text) {
    // The step through unsigned char is needed where char is signed: toupper is undefined for
    // negative values other than EOF, which bytes above 0x7F would become.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

template <size_t N>
bool LookUp(const Name (&names)[N], const std::string& word, uint32_t* out) {
    const std::string upper = Upper(word);
    for (const Name& n : names) {
        if (upper == n.name) {
            *out = n.value;
            return true;
        }
    }
    return false;
}

// A whole decimal or 0x-prefixed hexadecimal number within [lo, hi].
bool ParseNumber(const std::string& word, int64_t lo, int64_t hi, int64_t* out) {
    if (word.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so a stale error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    // The end pointer catches words with no digits and words with a tail such as "12x"; errno
    // catches values too big for long long, which would otherwise come back clamped.
    if (errno != 0 || end == word.c_str() || *end != '\0' || value < lo || value > hi) return false;
    *out = value;
    return true;
}

// Numbers are tried first, so "13" and "0x0D" both name virtual key 13; single characters and then
// the name table follow. On failure *out is left alone.
bool ParseKey(const std::string& word, uint32_t* out) {
    int64_t n = 0;
    if (ParseNumber(word, 0, 255, &n)) {
        *out = static_cast<uint32_t>(n);
        return true;
    }
    // Letter keys have their upper-case ASCII code as virtual key, so "w" and "W" both give 0x57.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        *out = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(word[0])));
        return true;
    }
    return LookUp(kKeyNames, word, out);
}

bool ParseUpDown(const std::string& word, int32_t* down) {
    const std::string upper = Upper(word);
    if (upper == "DOWN") *down = 1;
    else if (upper == "UP") *down = 0;
    else return false;
    return true;
}

// One line into an event; an empty or comment line gives no event. False with *why on failure.
bool ParseLine(const std::string& line, bool* hasEvent, ScriptedInput::Event* event, std::string* why) {
    *hasEvent = false;
    // Without a '#', find returns npos and substr keeps the whole line.
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> words;
    // Splitting on whitespace also drops the carriage return of a CRLF line, which getline leaves
    // at the end.
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return true;
    int64_t frame = 0;
    if (!ParseNumber(words[0], 0, UINT32_MAX, &frame)) {
        *why = "a frame number (0 or more) must come first";
        return false;
    }
    *event = {};
    event->frame = static_cast<uint32_t>(frame);
    // A line holding only a frame gets an empty kind, matches no branch and ends in the last else,
    // which has its own message for it.
    const std::string kind = words.size() > 1 ? Upper(words[1]) : "";
    // n counts all words including frame and device, so the message subtracts 2: "cursor" needs 4
    // words and is said to take 2 values.
    auto count = [&](size_t n) {
        if (words.size() == n) return true;
        *why = "'" + words[1] + "' takes " + std::to_string(n - 2) + " values";
        return false;
    };
    if (kind == "END") {
        if (!count(2)) return false;
        event->kind = ScriptedInput::Event::kEnd;
    } else if (kind == "WINDOW") {
        if (!count(3)) return false;
        if (Upper(words[2]) != "CLOSE") {
            *why = "unknown window change '" + words[2] + "'";
            return false;
        }
        event->kind = ScriptedInput::Event::kWindowClose;
    } else if (kind == "KEY" || kind == "MOUSE") {
        if (!count(4)) return false;
        // Keys and mouse buttons share one event kind; only the table used to find the target
        // differs.
        event->kind = ScriptedInput::Event::kKey;
        const bool key = kind == "KEY";
        if (!(key ? ParseKey(words[2], &event->target) : LookUp(kMouseNames, words[2], &event->target))) {
            *why = "unknown " + std::string(key ? "key" : "mouse button") + " '" + words[2] + "'";
            return false;
        }
        if (!ParseUpDown(words[3], &event->a)) {
            *why = "expected down or up, not '" + words[3] + "'";
            return false;
        }
    } else if (kind == "CURSOR") {
        if (!count(4)) return false;
        int64_t x = 0, y = 0;
        if (!ParseNumber(words[2], INT32_MIN, INT32_MAX, &x) || !ParseNumber(words[3], INT32_MIN, INT32_MAX, &y)) {
            *why = "cursor x and y must be whole numbers";
            return false;
        }
        event->kind = ScriptedInput::Event::kCursor;
        event->a = static_cast<int32_t>(x);
        event->b = static_cast<int32_t>(y);
    } else if (kind == "XINPUT") {
        int64_t user = 0;
        // The size test comes first, so words[2] and words[3] exist when they are read. The user
        // limit keeps the target a valid slot index.
        if (words.size() < 4 || !ParseNumber(words[2], 0, kXInputUserCount - 1, &user)) {
            *why = "xinput needs a user 0..3 and a change";
            return false;
        }
        event->target = static_cast<uint32_t>(user);
        const std::string what = Upper(words[3]);
        if (what == "CONNECT" || what == "DISCONNECT") {
            if (!count(4)) return false;
            event->kind = ScriptedInput::Event::kPadConnect;
            event->a = what == "CONNECT" ? 1 : 0;
        } else if (what == "BUTTON") {
            if (!count(6)) return false;
            int64_t mask = 0;
            // A mask may join several buttons: 0x3000 works A and B together. Zero is refused as
            // it would change nothing, and a name is not a number, so it falls through to the
            // table.
            if (ParseNumber(words[4], 1, 0xFFFF, &mask)) {
                event->code = static_cast<uint32_t>(mask);
            } else if (!LookUp(kPadButtonNames, words[4], &event->code)) {
                *why = "unknown pad button '" + words[4] + "'";
                return false;
            }
            if (!ParseUpDown(words[5], &event->a)) {
                *why = "expected down or up, not '" + words[5] + "'";
                return false;
            }
            event->kind = ScriptedInput::Event::kPadButton;
        } else if (what == "AXIS") {
            if (!count(6)) return false;
            if (!LookUp(kAxisNames, words[4], &event->code)) {
                *why = "unknown axis '" + words[4] + "'";
                return false;
            }
            const bool trigger = event->code >= 4;
            int64_t value = 0;
            // Checking the range here is what lets ApplyToVirtualDevices narrow the value to
            // int16_t or uint8_t without loss.
            if (!ParseNumber(words[5], trigger ? 0 : -32768, trigger ? 255 : 32767, &value)) {
                *why = std::string("axis value out of range ") + (trigger ? "0..255" : "-32768..32767");
                return false;
            }
            event->kind = ScriptedInput::Event::kPadAxis;
            event->a = static_cast<int32_t>(value);
        } else {
            *why = "unknown xinput change '" + words[3] + "'";
            return false;
        }
    } else {
        *why = words.size() > 1 ? "unknown device '" + words[1] + "'" : "a device must follow the frame";
        return false;
    }
    *hasEvent = true;
    return true;
}

// Not owned: nothing here deletes it, so a sink must stay alive until it is replaced or set back
// to null.
IScriptedInputSink* g_scriptSink = nullptr;

void Apply(const ScriptedInput::Event& e) {
    // A sink takes the change over completely; the virtual devices see it only if the sink passes
    // it on.
    if (g_scriptSink != nullptr) {
        g_scriptSink->Apply(e);
        return;
    }
    ApplyToVirtualDevices(e);
}

}  // namespace scripted_input_detail

using namespace scripted_input_detail;

IScriptedInputSink* SetScriptedInputSink(IScriptedInputSink* sink) {
    IScriptedInputSink* previous = g_scriptSink;
    g_scriptSink = sink;
    // The former sink is returned so that a caller can put it back when done.
    return previous;
}

void FormatScriptKey(uint32_t virtualKey, char (&out)[12]) {
    for (const Name& n : kKeyNames) {
        if (n.value == virtualKey) {
            // The longest names, such as PAGEDOWN and LCONTROL, have 8 characters, so they fit the
            // 12-byte buffer with their terminator. A longer table entry would be cut by snprintf.
            std::snprintf(out, sizeof out, "%s", n.name);
            return;
        }
    }
    // Digit and letter keys carry their ASCII codes, so the code itself is the character to print.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        std::snprintf(out, sizeof out, "%c", static_cast<char>(virtualKey));
        return;
    }
    std::snprintf(out, sizeof out, "0x%02X", virtualKey & 0xFFu);
}

void ApplyToVirtualDevices(const ScriptedInput::Event& e) {
    switch (e.kind) {
        case ScriptedInput::Event::kKey:
            SetKeyDown(e.target, e.a != 0);
            break;
        case ScriptedInput::Event::kCursor:
            SetCursorScreenPos(e.a, e.b);
            break;
        case ScriptedInput::Event::kPadConnect: {
            // Pad changes read the whole slot, alter one part and write it back, so the other
            // buttons, axes and the connected flag keep their values.
            XInputSlot slot = GetXInputSlot(e.target);
            slot.connected = e.a != 0;
            SetXInputSlot(e.target, slot);
            break;
        }
        case ScriptedInput::Event::kPadButton: {
            XInputSlot slot = GetXInputSlot(e.target);
            const auto mask = static_cast<uint16_t>(e.code);
            // Only the bits in the mask change: with START and A held (0x1010), releasing A
            // (0x1000) leaves 0x0010.
            slot.gamepad.buttons = e.a != 0 ? (slot.gamepad.buttons | mask) : (slot.gamepad.buttons & ~mask);
            SetXInputSlot(e.target, slot);
            break;
        }
        // Parse keeps the end line out of the event list, so a replay does not reach this case; an
        // event passed in directly does nothing.
        case ScriptedInput::Event::kEnd:
            break;
        case ScriptedInput::Event::kWindowClose:
            // The close button: the window system's close command to the game window.
            if (const uint64_t window = os::GetMainWindow(); window != 0)
                os::PostWindowMessageTo(window, os::kMsgSysCommand, os::kSysCommandClose, 0);
            break;
        case ScriptedInput::Event::kPadAxis: {
            XInputSlot slot = GetXInputSlot(e.target);
            XInputGamepad& g = slot.gamepad;
            // The order must match indexes 0 to 3 of kAxisNames, or a script would move the wrong
            // stick.
            int16_t* sticks[4] = {&g.thumbLX, &g.thumbLY, &g.thumbRX, &g.thumbRY};
            if (e.code < 4) *sticks[e.code] = static_cast<int16_t>(e.a);
            if (e.code == 4) g.leftTrigger = static_cast<uint8_t>(e.a);
            if (e.code == 5) g.rightTrigger = static_cast<uint8_t>(e.a);
            SetXInputSlot(e.target, slot);
            break;
        }
    }
}

bool ScriptedInput::Parse(const std::string& text, std::string* error) {
    // Everything is collected in locals and moved into the members at the very end, so a refused
    // text leaves the current script and its replay position as they were.
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    uint32_t number = 0;
    uint32_t endFrame = kNoEnd;
    uint32_t endLine = 0;
    uint32_t latestFrame = 0;
    uint32_t latestLine = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches what a text editor
        // shows.
        ++number;
        bool hasEvent = false;
        Event event{};
        std::string why;
        if (!ParseLine(line, &hasEvent, &event, &why)) {
            if (error != nullptr) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (!hasEvent) continue;
        // The end line becomes a frame number, not an event. Skipping the order check below is
        // what allows it to stand anywhere in the text.
        if (event.kind == Event::kEnd) {
            if (endFrame != kNoEnd) {
                if (error != nullptr) *error = "line " + std::to_string(number) + ": a second end line";
                return false;
            }
            endFrame = event.frame;
            endLine = number;
            continue;
        }
        // A change stamped before the one above it is a slip in the file (a frame mistyped or
        // lines moved), and replayed in any order it would run a different road than was written.
        if (latestLine != 0 && event.frame < latestFrame) {
            if (error != nullptr)
                *error = "line " + std::to_string(number) + ": frame " + std::to_string(event.frame) +
                         " comes after frame " + std::to_string(latestFrame) + " (line " + std::to_string(latestLine) +
                         "): changes must be in frame order";
            return false;
        }
        latestFrame = event.frame;
        latestLine = number;
        // Tested before adding, so exactly kMaxEvents changes are accepted and the next one is
        // refused.
        if (events.size() >= kMaxEvents) {
            if (error != nullptr) *error = "line " + std::to_string(number) + ": more than " +
                                           std::to_string(kMaxEvents) + " changes";
            return false;
        }
        events.push_back(event);
    }
    // This has to wait for the whole text, since the end line may come first. As changes are in
    // order, checking the last one covers them all: with the end at 100, a change at 100 passes
    // and one at 101 is refused.
    if (endFrame != kNoEnd && !events.empty() && latestFrame > endFrame) {
        if (error != nullptr)
            *error = "line " + std::to_string(latestLine) + ": a change after the end line (line " +
                     std::to_string(endLine) + ")";
        return false;
    }
    m_events = std::move(events);
    m_next = 0;
    m_endFrame = endFrame;
    return true;
}

bool ScriptedInput::LoadFile(const char* path, std::string* error) {
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        if (error != nullptr) *error = std::string("cannot open ") + (path != nullptr ? path : "(no path)");
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so the text never grows past the limit and a file of exactly
        // kMaxFileSize bytes still loads.
        if (text.size() + n > kMaxFileSize) {
            tooLarge = true;
            break;
        }
        text.append(buffer, n);
    }
    std::fclose(file);
    if (tooLarge) {
        if (error != nullptr) *error = std::string(path) + ": larger than " + std::to_string(kMaxFileSize) + " bytes";
        return false;
    }
    // Parsed into a temporary because a missing end line is noticed only after Parse has
    // succeeded; parsing in place would already have replaced the current script.
    ScriptedInput parsed;
    if (!parsed.Parse(text, error)) {
        if (error != nullptr) *error = std::string(path) + ": " + *error;
        return false;
    }
    if (!parsed.HasEnd()) {
        // An empty or half-written file: the line after which its end line should have come.
        uint32_t lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
        // A last line without a newline counts as well: "a\nb" has one newline but two lines.
        if (!text.empty() && text.back() != '\n') ++lines;
        if (error != nullptr)
            *error = std::string(path) + ": line " + std::to_string(lines > 0 ? lines : 1) +
                     (text.empty() ? ": the file is empty, with no end line" : ": the file ends without its end line") +
                     " (\"<frame> end\")";
        return false;
    }
    *this = std::move(parsed);
    return true;
}

// Frames may be skipped: going from 5 straight to 9 applies everything stamped 6 to 9 in one call.
// A frame lower than before applies nothing, as m_next never moves back here.
uint32_t ScriptedInput::ApplyUpTo(uint32_t frame) {
    uint32_t applied = 0;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        // m_next moves on before the change is delivered, so a sink asking GetAppliedCount finds
        // it already counted. The event is passed by reference into m_events, so a sink must not
        // reload this script while handling it.
        Apply(m_events[m_next++]);
        ++applied;
    }
    return applied;
}

}  // namespace plat::input
