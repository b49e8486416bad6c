// CCommonModuleLua: the one owner of the common Lua modules, the chunks every script may INCLUDE.
// It loads the module list file, requests each chunk it names (one reference held per stored
// chunk, never more entries than the list announced), answers whether anything is still loading
// and releases it all at the end. One static instance, reached through GetCommonModuleLua().
#pragma once

#include <cstdint>

#include "engine/file/res_data_memory.h"

namespace varo {

class CResLua;
class CParamCursor;

class CCommonModuleLua {
public:
    // Sets the global owner when none is set.
    CCommonModuleLua();
    // Clears the global owner when it is this one (Release is the caller's, before).
    virtual ~CCommonModuleLua();
    CCommonModuleLua(const CCommonModuleLua&) = delete;
    CCommonModuleLua& operator=(const CCommonModuleLua&) = delete;

    // Requests the module list file on area 7 (list parsed when it arrives).
    static void Request(const char* fileName);
    // The list file's completion: walks the file with the module tag table. False when the file
    // does not open.
    static bool OnListLoaded(uint8_t areaId, CResData* listFile, void* data, uint32_t size);
    // True while the list file is pending or a stored chunk is neither loaded nor done loading (a
    // chunk whose load failed does not hold the caller forever); false without owner.
    static bool IsLoading();
    // Drops every chunk reference, frees the array, and releases the list file's request.
    static void Release();

    // Tag readers' operations (context object: the owner).
    bool BeginList(int32_t capacity);
    bool AddModule(const char* fileName);
    // INCLUDE of a chunk that is not a module: the owner holds one reference on it (up to
    // kIncludeHoldCapacity chunks, until Release) so that the load it started is not dropped by
    // the load manager's sweep for want of a holder.
    void HoldIncluded(CResLua* chunk);
    bool IsModule(const CResLua* chunk) const;
    static constexpr uint32_t kIncludeHoldCapacity = 16;

    uint8_t GetAreaId() const { return m_areaId; }
    uint32_t GetModuleCount() const { return m_moduleCount; }
    uint32_t GetModuleCapacity() const { return m_moduleCapacity; }
    CResLua* GetModule(uint32_t index) const { return index < m_moduleCount ? m_pModules[index] : nullptr; }
    CResDataMemory& GetListFile() { return m_listFile; }

    // Loader flag of the readers' context: a reader only works on a context with this flag.
    static constexpr uint32_t kLoadFlag = 0x434D4C00u;  // "CML"

private:
    void ReleaseModules();

    uint8_t m_areaId = 7;
    CResDataMemory m_listFile;
    CResLua** m_pModules = nullptr;
    uint32_t m_moduleCount = 0;
    uint32_t m_moduleCapacity = 0;
    CResLua* m_includeHolds[kIncludeHoldCapacity] = {};
    uint32_t m_includeHoldCount = 0;
    friend struct CommonModuleLuaPeek;  // read accessors only tests use
};

// The readers of the module list's tags ("..._LIST_BEG" int n, "..." file name, "..._LIST_END"),
// bound into the catalogue's table; each answers 1 when it took the entry.
int32_t ReadCommonModuleListBegin(CParamCursor& cursor);
int32_t ReadCommonModule(CParamCursor& cursor);
int32_t ReadCommonModuleListEnd(CParamCursor& cursor);

// The owner (null before the static instance starts and after it ends).
CCommonModuleLua* GetCommonModuleLua();
// Replaces the owner (tests); returns the previous one.
CCommonModuleLua* SetCommonModuleLua(CCommonModuleLua* owner);

}  // namespace varo

namespace vesk {
using CCommonModuleLua = varo::CCommonModuleLua;
}  // namespace vesk
