// Writes animation files (tags "Q7MT", "Q7MA", "Q7TP", "Q7CM", "Q7VS", "Q7LA"; header 64 bytes):
// the motion table at the data area start, then tracks and curves (at units of 4 << shift bytes),
// scales, name hashes, target hashes, the motion order, key times and key data (at units of
// 4 << 2 x shift bytes), the name table and the mask rows (16-byte units). Versions below 104 get
// the older curve record (u16 first key time at 8, u16 key count at 10).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetwriter/asset_image.h"

namespace varo::assetwriter {

struct AnimeCurve {
    uint8_t kind = 0;
    uint8_t encoding = 1;  // 1 plain, 2 unsigned normalised, 3 signed normalised
    uint8_t interpolate = 1;
    uint8_t width = 4;  // bytes per component: 1, 2 or 4
    uint8_t components = 1;
    uint8_t scaleIndex = 0;
    uint8_t subIndex = 0;
    std::vector<uint16_t> times{};
    // Per key, `components` values: integers stored as such for widths 1 and 2, floats for 4.
    std::vector<std::vector<double>> keys{};
    // The position (in the file's curve order) of an earlier curve whose key times and key data
    // this one uses; -1 for its own.
    int shareKeysWith = -1;
};

struct AnimeTrack {
    std::string target{};
    std::vector<AnimeCurve> curves{};
};

struct AnimeMotion {
    std::string name{};
    uint16_t start = 0;
    uint16_t end = 0;
    uint8_t flags = 0;  // bit 0 additive
    uint8_t rate = 30;
    std::string mask{};  // name of a mask, or empty for none
    std::vector<AnimeTrack> tracks{};
};

struct AnimeMask {
    std::string name{};
    std::vector<float> weights{};  // per target, in target order
};

struct AnimeSpec {
    std::string tag = "Q7MT";
    uint16_t version = 104;
    uint8_t shift = 0;
    // Targets in order; names the tracks use and this list lacks are appended in first use.
    std::vector<std::string> targets{};
    std::vector<float> scales{1.0f};
    std::vector<AnimeMask> masks{};  // written sorted by name hash
    std::vector<AnimeMotion> motions{};
};

// Byte positions of a written animation's tables, for tests that corrupt them.
struct AnimeLayout {
    size_t dataStart = 0, tracks = 0, curves = 0, scales = 0, hashes = 0, targets = 0, order = 0, keyTimes = 0,
           keyData = 0, names = 0, masks = 0;
    std::vector<size_t> curveKeyData{};  // per curve (file order): its key bytes
};

AssetImage WriteAnime(const AnimeSpec& spec, AnimeLayout* layout = nullptr);

}  // namespace varo::assetwriter
