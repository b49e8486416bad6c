// plat::os process-wide memory barrier: makes every running thread of this process pass a full
// memory barrier before the call returns (Linux membarrier, private expedited). It lets a hot
// path that one thread runs again and again go without a locked instruction, while the rare
// thread that takes it over pays for both: the owner's plain stores are visible to the taker
// after the barrier, and the owner's loads after it see what the taker stored before it.
#pragma once

namespace plat::os {

// True when the system offers the barrier (registered on the first call; fixed for the run).
bool HasProcessBarrier();
// The barrier; a full fence of the calling thread only when HasProcessBarrier() is false.
void ProcessBarrier();

}  // namespace plat::os
