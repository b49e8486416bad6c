// Readers of what engine/config/cfg_reader.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/config/cfg_reader.h"

namespace varo {

struct CfgBinReaderPeek {
    static CfgTextErrorInfo GetTextLastError(const CfgBinReader& o) { return o.m_text.lastError; }
    static bool HasSecondSection(const CfgBinReader& o) { return o.m_hasSecond; }
    static bool HasFooter(const CfgBinReader& o) { return o.m_hasFooter; }
    static uint32_t GetEntriesRead(const CfgBinReader& o) { return o.m_entriesRead; }
    static const uint8_t* GetFooter(const CfgBinReader& o) { return o.m_footer; }
    // Offset of the entry that stopped a walk because it did not fit (reported as bad data); 0
    // when none did.
    static uint32_t GetBadEntryOffset(const CfgBinReader& o) { return o.m_badEntryOffset; }
    // Bisections run by FindTagReader (the last hit saves them); for tests and tuning.
    static uint32_t GetBisectionCount(const CfgBinReader& o) { return o.m_bisections; }
};

}  // namespace varo
