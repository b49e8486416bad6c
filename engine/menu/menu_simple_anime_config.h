// The menu simple-animation configuration: one CResSimpleAnime keyed by the CRC-32 of its file's
// base name, requested once by the start-up and loaded through the resource load manager (one
// load per resource). The menu simple-animation components find it by that name later.
#pragma once

#include <cstdint>

namespace varo {

class CResSimpleAnime;

inline constexpr const char* kMenuSimpleAnimeConfigPath =
    "common/menu/config/menu_simple_anime_config.cfg.bin";

// The key of a resource requested by base name: the CRC-32 of the text after the last '/' or
// '\' (the whole name when there is none); 0 for an empty name.
uint32_t CalcResourceBaseNameHash(const char* path);

// Finds or creates the resource in the current simple-animation list and, unless it is loaded,
// loading or its load is over, queues its file (the load entry holds one reference). Null without
// a list or when the list is full.
CResSimpleAnime* RequestMenuSimpleAnimeConfig();
// The resource of the configuration in the current list, or null.
CResSimpleAnime* FindMenuSimpleAnimeConfig();
// Teardown, before the resource lists go: ends a load still outstanding (its entry and its
// reference leave the load manager), so no load entry outlives the resource. Safe when nothing
// was requested, and twice.
void CancelMenuSimpleAnimeConfigLoad();

}  // namespace varo
