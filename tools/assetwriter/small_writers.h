// Writers of the small asset files: lip-sync tracks ("lip" and a zero byte, 112-byte header,
// keys of {time, shape, intensity}; no byte-order flag) and light probe files ("SHM" and a zero
// byte, 64-byte header with counts and section positions, then named entries, candidate lists
// and probe positions followed by their coefficient blocks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetwriter/asset_image.h"

namespace varo::assetwriter {

struct LipSyncKey {
    float time = 0.0f;
    uint8_t shape = 0;
    uint16_t intensity = 0;
};

struct LipSyncSpec {
    float duration = 0.0f;
    std::vector<LipSyncKey> keys{};
};

AssetImage WriteLipSync(const LipSyncSpec& spec);

struct ShmSpec {
    std::vector<std::string> names{};  // named entries
    std::vector<uint16_t> candidates{};  // one candidate list of 16-bit probe numbers
    std::vector<std::array<float, 4>> positions{};
    std::vector<std::array<float, 36>> coefficients{};  // per probe: nine vectors of four
};

AssetImage WriteShm(const ShmSpec& spec);

}  // namespace varo::assetwriter
