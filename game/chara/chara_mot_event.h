// CCharaMotEvent: the property that turns the motion events a character's animation delivers
// into game behaviour. It owns no state; its one table of 109 {event name hash, handler} rows is
// built once (hashed, then exchange-sorted ascending by hash) by the start-up pass with the other
// tables, under a one-time guard that also covers a lookup made before that pass, and every event
// bisects it. An event without a row, or whose handler is not bound yet, does nothing and answers
// false. Also the reading of an event's typed arguments into MotionEventArgs. The handlers run on
// the main thread only (the model module delivers motion keys there); other messages that reach
// the property from other threads end in the read-only lookup.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

// (owner, argument list, argument count) -> handled.
using MotionEventHandler = bool (*)(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);

struct MotionEventEntry {
    uint32_t nameHash = 0;
    MotionEventHandler handler = nullptr;
    const char* name = nullptr;
};

struct MotionEventTable {
    const MotionEventEntry* entries = nullptr;
    uint16_t count = 0;
    MotionEventHandler defaultHandler = nullptr;
};

inline constexpr uint16_t kMotionEventCount = 109;

// One named event of the handlers' list: its name as the motion files spell it and its handler.
struct NamedMotionEvent {
    const char* name;
    MotionEventHandler handler = nullptr;  // null: the event is known but refused (false)
};

// The handlers act on the field party and on battle characters, above the characters: the field
// module answers this seam (game/system/seam.h) with the list of the kMotionEventCount events
// in their written order. Without an answer the table is empty and every event is unknown.
class IMotionEventHandlers {
public:
    virtual const NamedMotionEvent* GetNamedEvents() const = 0;

protected:
    ~IMotionEventHandlers() = default;
};

// The table, built by the start-up pass or the first call before it (thread-safe), read only
// afterwards.
const MotionEventTable& GetMotionEventTable();
// The handler whose row has `key` in entries sorted ascending by unsigned key (the lower-middle
// bisection of the sequence tables), else `fallback`.
MotionEventHandler BisectHandlerTable(uint32_t key, const MotionEventEntry* entries, uint16_t count,
                                      MotionEventHandler fallback);
// The row of the event, or null.
const MotionEventEntry* FindMotionEventEntry(uint32_t nameHash);
// The event's handler, or the table's default (none).
MotionEventHandler FindMotionEventHandler(uint32_t nameHash);

class CCharaMotEvent : public varo::TAddPropertyCreator<CCharaMotEvent, varo::CProperty> {
public:
    CCharaMotEvent();
    // The motion events: the handler of the name with the owner and the arguments (an array of
    // `count` typed values); false without one.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    bool SendEvent(uint32_t hash, const varo::ParamValue* args, uint32_t count);
};

bool CompleteCharaMotEventClass();

// The object's motion-event property, made by class name when it has none; null without an
// object or when it cannot be made. The character builder gives one to every field character.
CCharaMotEvent* FindOrAddCharaMotEvent(varo::CObject* object);

// The typed arguments of a motion event as a handler reads them: the first argument's data and
// element count, an integer from the second, five floats from the third (its first, fifth,
// second, third and fourth element) and an integer from the fourth.
struct MotionEventArgs {
    const void* data = nullptr;
    uint32_t count = 0;
    int32_t integerA = 0;
    float vector[5] = {};
    int32_t integerB = 0;
};

// Reads as many of the four arguments as `count` gives (none for 0 or a null list); elements a
// short third argument lacks read as 0. Returns the number of arguments read.
uint32_t UnpackMotionEventArgs(MotionEventArgs& args, const varo::ParamValue* values, uint32_t count);

}  // namespace vesk
