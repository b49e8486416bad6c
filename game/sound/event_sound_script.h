// EventSoundScript: the timed sound script of a cutscene event. Two timelines of commands
// ({time, command name hash, first argument, argument count}, in ascending time order) and one
// pool of arguments come from the event's sound file; Update runs each timeline's commands up to
// its clock, once each, dispatching by name hash to the sixteen "EV_SND_CMD_" handlers, which
// play music, ambient sound, event streams and voices through the game and engine sound
// managers. Memory comes from one area (35 by default). Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class EventSoundScript {
public:
    struct Command {
        float time;
        uint32_t nameHash;
        uint32_t firstArgument;
        uint32_t argumentCount;
    };
    enum ArgumentKind : uint32_t { kStoredText = 0, kStoredInt = 1, kStoredFloat = 2 };
    struct StoredArgument {
        uint32_t kind;
        union {
            const char* text;
            int64_t integer;
            double number;
        };
    };
    enum HandlerKind : uint32_t { kArgInt = 0, kArgFloat = 1, kArgText = 2 };
    struct HandlerArgument {
        uint32_t kind;
        union {
            int64_t integer;
            double number;
            const char* text;
        };
        float AsFloat() const {
            return kind == kArgFloat ? static_cast<float>(number) : kind == kArgInt ? static_cast<float>(integer) : 0.0f;
        }
    };
    using Handler = bool (*)(const HandlerArgument* args, uint32_t count, EventSoundScript& script);

    explicit EventSoundScript(uint8_t areaId = 35) : m_areaId(areaId) {}
    ~EventSoundScript() { Release(); }
    EventSoundScript(const EventSoundScript&) = delete;
    EventSoundScript& operator=(const EventSoundScript&) = delete;

    // Parses a binary configuration image (the text form is not read here); false, with nothing
    // read, for a null buffer, size 0 or a text image. A string table that cannot be copied (no
    // memory, or a first byte of 0) refuses the file, the script left as it was: its texts would
    // point into the file's bytes, which the caller frees. Defined with the file's tag readers.
    bool Load(const void* data, uint32_t size);
    void Update(float time0, float time1);
    // Frees everything, fades the event stream and voice out over 0.25 s and clears the state.
    void Release();

    // What the tag readers build with (a full timeline or pool ignores more).
    void BeginTimeline(uint32_t timeline, int32_t count);
    void AddCommand(uint32_t timeline, const Command& command);
    void BeginArguments(int32_t count);
    void AddArgument(const StoredArgument& argument);
    // Room (zeroed, one byte more than asked) for a string table copy, not yet the script's;
    // null when it cannot be had. KeepStrings makes it the table text arguments point into (the
    // previous one freed; freed with the script), DropStrings gives a refused copy back.
    char* AllocateStrings(uint32_t size);
    void KeepStrings(char* copy);
    void DropStrings(char* copy);
    const char* GetStrings() const { return m_strings; }

    uint32_t GetCommandCount(uint32_t timeline) const { return timeline < 2 ? m_lines[timeline].count : 0; }
    float GetLastTime(uint32_t timeline) const { return timeline < 2 ? m_lines[timeline].lastTime : 0.0f; }

    uint8_t m_loaded = 0;
    uint32_t m_eventStream = 0;
    uint32_t m_voice = 0;
    uint8_t m_bgmPrepared = 0;
    uint8_t m_ambientPrepared = 0;

    // The handler of a command name hash (null when none).
    static Handler FindHandler(uint32_t nameHash);

private:
    friend struct EventSoundScriptPeek;  // read accessors only tests use

    struct Timeline {
        Command* commands = nullptr;
        uint32_t capacity = 0;
        uint32_t count = 0;
        uint32_t cursor = 0;
        float lastTime = -1.0f;
    };
    void FreeTimeline(Timeline& line);
    void RunTimeline(Timeline& line, float time);
    void RunCommand(const Command& command);

    Timeline m_lines[2];
    uint8_t m_areaId;
    StoredArgument* m_arguments = nullptr;
    uint32_t m_argumentCapacity = 0;
    uint32_t m_argumentCount = 0;
    char* m_strings = nullptr;
};

}  // namespace vesk
