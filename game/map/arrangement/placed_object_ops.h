// The script side's operations on the placed funya jizo statues and teleport spots: opening a
// statue or activating a spot sets its game flag and checks the trophies that count them (also
// for an id that no slot holds, which sets no flag), and a statue's event-running byte.
#pragma once

#include <cstdint>

namespace vesk {

class FunyaJizoInfo;
class TeleSpotInfo;

// The first slot holding the id; null for id 0, without a world or when none holds it.
FunyaJizoInfo* FindFunyaJizo(uint32_t id);
TeleSpotInfo* FindTeleSpotSlot(uint32_t id);

void ActivateFunyaJizo(uint32_t id);
void ActivateTeleSpot(uint32_t id);
void SetFunyaJizoEventRunning(uint32_t id, uint8_t running);

}  // namespace vesk
