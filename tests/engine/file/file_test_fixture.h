// A data folder in a temporary directory with the file operate object installed over it:
// memory areas 5, 6 and 20 from a counting test allocator, the root directory at the folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

class FileLayerFixture {
public:
    // Files are written before Start; handleCount 0 reads through plain POSIX files.
    void Start(uint32_t loaderThreads, int32_t handleCount = 64) {
        plat::fs::ClearFaults();
        CCriFileOperate::InitInfo info = CCriFileOperate::MakeDefaultInitInfo(256);
        info.rootPath = folder.Path().c_str();
        info.handleCount = handleCount;
        info.loaderThreads = loaderThreads;
        files.SetAllocatorId(6);
        ASSERT_TRUE(files.Initialize(info));
        SetFileOperate(&files, "data/");
    }
    void Stop() {
        files.Finalize();
        SetFileOperate(nullptr, nullptr);
        FreeCpkList();
        plat::fs::ClearFaults();
    }
    // Parses and installs an archive list written as the text form would be.
    bool InstallList(const cfgw::Writer& writer) {
        const std::vector<uint8_t> image = writer.Build();
        if (!ParseCpkList(image.data(), static_cast<uint32_t>(image.size()))) return false;
        files.SetFileList(GetCpkList(), GetCpkListCount());
        return true;
    }

    TempFolder folder;
    TestAllocator alloc;
    AllocatorTableScope scope{&alloc, {5, 6, 20}};
    CCriFileOperate files;
};

}  // namespace varo::test
