// The global bit flags as the table classes read them (a map caption shown once, a special
// monster already met). The flags are play data, above the tables, so the play data installs its
// reader (a seam, game/system/seam.h); without a reader every flag reads as clear.
#pragma once

#include <cstdint>

namespace vesk {

class ITableFlagReader {
public:
    // Whether the global bit flag whose name hash `hash` points at is set.
    virtual bool IsGlobalBitFlagSet(const uint32_t* hash) const = 0;

protected:
    ~ITableFlagReader() = default;
};

// The flag through the installed reader; false without one.
bool IsTableGlobalBitFlagSet(const uint32_t* hash);

}  // namespace vesk
