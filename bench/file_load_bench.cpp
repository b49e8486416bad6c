// Loading 1,000 small files (4 KB) through the file load request ring (file layer, archive kit
// loader thread, completions in the per-frame update), and the same files as 1,000 resources
// through the resource lists and the resource load manager, against a plain open/read/close loop
// over the same files on the same warm page cache. Reports files per second, the time per
// request, and the ratio against read().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/file_operate.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_raw_data.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "platform/fs/fs.h"

namespace {

// Compares three ways of reading one shared set of temporary files. The ring and resource
// benchmarks first install an allocator table, then build the file layer and the managers on top
// of it, and take everything down in the opposite order. Both queue all their requests first and
// then turn a loop on the calling thread, which waits for the loader, steps the file layer and
// steps the file manager until no request is left. A plain read pass made before each of those
// loops supplies the time their ratios divide by.
constexpr int kBenchFileCount = 1000;
constexpr size_t kBenchFileSize = 4096;

class BenchMallocAllocator : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& request) override {
        const size_t alignment = request.alignment < 16 ? 16 : request.alignment;
        // aligned_alloc expects a size that is a multiple of the alignment, so the size is rounded
        // up: 4100 bytes at alignment 16 become 4112.
        return std::aligned_alloc(alignment, (request.size + alignment - 1) / alignment * alignment);
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 0;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0xFFFFFFFFu; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

struct BenchFiles {
    std::string root;
    std::vector<std::string> names;  // relative to the data root
    BenchFiles() {
        // The process id keeps two runs at the same time in separate directories; with a shared
        // one, the first to finish would delete the other's files.
        root = (std::filesystem::temp_directory_path() / ("varo_file_load_bench_" + std::to_string(getpid())))
                   .string();
        std::filesystem::create_directories(root + "/data/small");
        std::string bytes(kBenchFileSize, 'x');
        for (int i = 0; i < kBenchFileCount; ++i) {
            names.push_back("small/f" + std::to_string(i) + ".bin");
            const int fd =
                ::open((root + "/data/" + names.back()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                // A failed write takes the name out again, which is why later counts and averages
                // use names.size() and not the constant.
                if (::write(fd, bytes.data(), bytes.size()) < 0) names.pop_back();
                ::close(fd);
            }
        }
    }
    ~BenchFiles() {
        std::error_code error;
        // The error_code overload reports a failed removal without throwing filesystem_error,
        // which would end the process if it left this destructor.
        std::filesystem::remove_all(root, error);
    }
};

BenchFiles& GetBenchFiles() {
    // Built on the first call and shared by all the benchmarks here, so the files are written once
    // and removed at process exit.
    static BenchFiles files;
    return files;
}

// One pass of open/read/close over every file; the seconds it took.
double PlainReadPass(const BenchFiles& files, std::vector<char>& buffer) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : files.names) {
        const int fd = ::open((files.root + "/data/" + name).c_str(), O_RDONLY);
        if (fd < 0) continue;
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A plain integer is enough because completions run in the manager's update on the benchmark's own
// thread, not on the loader thread.
uint32_t g_benchCompleted = 0;
bool BenchComplete(uint32_t, void* buffer, uint32_t, void*) {
    // A completion without a buffer is not counted, so it shows up as a mismatch with the number
    // of files after the pass.
    if (buffer != nullptr) ++g_benchCompleted;
    return true;
}

void BM_PlainRead(benchmark::State& state) {
    BenchFiles& files = GetBenchFiles();
    std::vector<char> buffer(kBenchFileSize);
    for (auto _ : state) PlainReadPass(files, buffer);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.names.size()));
    // This flag multiplies the value by the iterations and divides by the elapsed time: 1,000
    // files over 10 iterations in 0.05 s give 200,000 files per second.
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(files.names.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_RequestRing(benchmark::State& state) {
    BenchFiles& files = GetBenchFiles();
    BenchMallocAllocator allocator;
    varo::IAllocator* entries[varo::kAreaCount] = {};
    // Slot 6 is the allocator id handed to the file layer below; every slot not set here stays
    // null.
    entries[5] = entries[6] = &allocator;
    varo::InstallAllocatorTable(entries);

    varo::CCriFileOperate operate;
    varo::CCriFileOperate::InitInfo info = varo::CCriFileOperate::MakeDefaultInitInfo(2048);
    info.rootPath = files.root.c_str();
    info.loaderThreads = static_cast<uint32_t>(state.range(0));
    operate.SetAllocatorId(6);
    operate.Initialize(info);
    varo::SetFileOperate(&operate, "data/");
    varo::FileLoadManager manager;
    varo::FILE_LOADER_INIT init;
    init.timeBudgetMs = 0.0f;
    manager.Initialize(init);

    std::vector<char> buffer(kBenchFileSize);
    // Taken once, outside the timed loop, so the ratio sets the average ring pass against this
    // single pass.
    const double readSeconds = PlainReadPass(files, buffer);
    double ringSeconds = 0.0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_benchCompleted = 0;
        for (const std::string& name : files.names) {
            varo::FILE_LOAD_DESC desc;
            desc.completeCallback = &BenchComplete;
            manager.Request(name.c_str(), desc);
        }
        // The order matters within a turn: the loader goes idle first, the file layer then picks
        // up its results, and the manager's update comes last so it can complete requests in the
        // same turn. Each turn counts as one frame, with no pacing between them.
        while (manager.GetRequestCount() != 0) {
            plat::fs::WaitLoaderIdle();
            operate.Update();
            manager.Update();
            ++frames;
        }
        ringSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (g_benchCompleted != files.names.size()) state.SkipWithError("a load failed");
    }
    const double passes = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.names.size()));
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(files.names.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    // For example, 0.02 s over 4 passes of 1,000 files is 5 microseconds per request.
    state.counters["us_per_request"] = ringSeconds / passes / static_cast<double>(files.names.size()) * 1e6;
    state.counters["frames_per_pass"] = static_cast<double>(frames) / passes;
    state.counters["ratio_vs_read"] = readSeconds > 0.0 ? ringSeconds / passes / readSeconds : 0.0;

    // The manager goes before the file layer it loads through. The global pointer is cleared
    // because operate is a local, and the allocator table is reset last, once nothing built on it
    // is left running.
    manager.Finalize();
    operate.Finalize();
    varo::SetFileOperate(nullptr, nullptr);
    varo::ResetAllAllocators();
}
// Argument: loader threads (0 reads inside the server step, 1 on the loader thread).
BENCHMARK(BM_RequestRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same 1,000 files as resources: each requested by path through the resource list and the
// resource load manager, set up from its bytes on arrival, then released and swept. Reports
// resources per second, the time per resource and the ratio against plain read(). Each pass
// gets a fresh file layer (set up and torn down outside the timing), so a pass measures the
// requests, loads, completions and the sweep only.
struct BenchResource : varo::CResRawData {};

// Owns one complete resource loading stack for a single pass. The constructor builds it from the
// file layer up and makes it current, keeping the managers that were current before; the
// destructor releases it from the list down and puts those back, so no global pointer is left
// aimed at a destroyed layer.
struct BenchResourceLayer {
    varo::CCriFileOperate operate;
    varo::FileLoadManager manager;
    varo::CResLoadManager loads;
    varo::TResList<BenchResource> list;
    varo::FileLoadManager* previousFiles = nullptr;
    varo::CResLoadManager* previousLoads = nullptr;

    BenchResourceLayer(const BenchFiles& files, uint32_t loaderThreads) {
        varo::CCriFileOperate::InitInfo info = varo::CCriFileOperate::MakeDefaultInitInfo(2048);
        info.rootPath = files.root.c_str();
        info.loaderThreads = loaderThreads;
        operate.SetAllocatorId(6);
        operate.Initialize(info);
        varo::SetFileOperate(&operate, "data/");
        varo::FILE_LOADER_INIT init;
        init.timeBudgetMs = 0.0f;
        manager.Initialize(init);
        previousFiles = varo::CResLoadManager::SetFileLoadManager(&manager);
        loads.Create(varo::kResListAreaId, 2048);
        previousLoads = varo::CResLoadManager::SetCurrent(&loads);
        list.CreateResourceList(varo::kResListAreaId, 2048);
    }
    ~BenchResourceLayer() {
        list.Release();
        loads.Release();
        varo::CResLoadManager::SetCurrent(previousLoads);
        varo::CResLoadManager::SetFileLoadManager(previousFiles);
        manager.Finalize();
        operate.Finalize();
        varo::SetFileOperate(nullptr, nullptr);
    }
};

void BM_ResourceRequests(benchmark::State& state) {
    BenchFiles& files = GetBenchFiles();
    BenchMallocAllocator allocator;
    varo::IAllocator* entries[varo::kAreaCount] = {};
    // The slots cover the file layer's id 6, the area of the resource lists, and the 20 passed
    // with each resource request below.
    entries[5] = entries[6] = entries[varo::kResListAreaId] = entries[20] = &allocator;
    varo::InstallAllocatorTable(entries);

    std::vector<char> buffer(kBenchFileSize);
    const double readSeconds = PlainReadPass(files, buffer);
    double seconds = 0.0;
    std::vector<BenchResource*> held;
    // Reserved up front so that push_back does not reallocate inside the timed part.
    held.reserve(files.names.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<BenchResourceLayer>(files, static_cast<uint32_t>(state.range(0)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        held.clear();
        for (const std::string& name : files.names) {
            BenchResource* r = varo::RequestResource<BenchResource, &varo::SetupResourceKind<BenchResource>>(
                name.c_str(), 20, &layer->list);
            if (r != nullptr) {
                // This reference keeps the resource from being swept as unreferenced until its
                // loaded state has been read below. A null result is not held, so it lowers the
                // loaded count and fails the pass.
                r->AddRef();
                held.push_back(r);
            }
        }
        while (layer->manager.GetRequestCount() != 0) {
            plat::fs::WaitLoaderIdle();
            layer->operate.Update();
            layer->manager.Update();
            // Sweeping at the end of the turn means that the turn in which the request count
            // reaches zero still sweeps the loads it completed.
            layer->loads.Sweep();
        }
        size_t loaded = 0;
        for (BenchResource* r : held) {
            loaded += r->IsLoaded() ? 1 : 0;
            r->DecRef();
        }
        // The references were dropped just above, so the list can now let these resources go; the
        // cost belongs to the measured pass.
        layer->list.SweepUnreferenced();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // The pointers in held must not be used after this; the next pass clears them before it
        // adds new ones.
        layer.reset();
        state.ResumeTiming();
        if (loaded != files.names.size()) state.SkipWithError("a resource did not load");
    }
    const double passes = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.names.size()));
    state.counters["resources_per_s"] = benchmark::Counter(static_cast<double>(files.names.size()),
                                                           benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us_per_resource"] = seconds / passes / static_cast<double>(files.names.size()) * 1e6;
    state.counters["ratio_vs_read"] = readSeconds > 0.0 ? seconds / passes / readSeconds : 0.0;
    varo::ResetAllAllocators();
}
BENCHMARK(BM_ResourceRequests)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
