// Messages queued on the field world's general-window queue by the script and sequence commands.
// A message names its script function set by a text the caller passed; the queue keeps that name
// for as long as the message waits, longer than the caller's text lives, so the name is copied
// into storage of the commands' own, one 128-byte buffer per queue entry. A longer name is cut at
// a UTF-8 character boundary and reported. Main thread only.
#pragma once

#include <cstdint>

#include "game/world/info_queue.h"

namespace vesk {

// Queues the message (its name ignored) with the given name copied; the handle, 0 when the queue
// refused it.
uint32_t QueueGeneralWindowMessage(InfoQueue& queue, uint32_t kind, GENERAL_WIN_MESSAGE message, const char* name);

}  // namespace vesk
