// The program: the process entry (single instance, start-up, paced frames, quick exit). The
// start-up and the teardown are the shell's step tables with the game's steps installed; every
// step, scene and scene state is printed as it runs. --window opens the game window on SDL and
// reads the keyboard, mouse and pads (the default when a display is present), --headless runs
// without one (the default otherwise); --help lists the flags. A windowed run is paced to 60 Hz
// by sleeping and runs until the end menu or a quit; a windowed replay of --input sends the
// script's changes through SDL's own event queue. Headless runs step their clock by 1/60 s a
// frame and start a frame only once the file loader has read what earlier frames asked for, so a
// run on the same data and input goes the same way every time (their local time runs with their
// frames too and their random generators start from fixed seeds, so the saves they write match
// byte for byte); they never pace, and a failed
// start-up ends them with status 1. They end themselves after --frames frames (default 3; 0 runs
// until the quit message) through the end request; --input FILE replays a scripted input file
// into the input layer, frame by frame, and its end line (which the file must have) ends the run
// after that frame (then --frames counts only when given); --fail STEP makes a start-up step
// fail; --save DIR is the store's save folder (default: the data folder's "save").
// --map-jumps N has the field leave the map it is on for the same map N times once the heap
// probes are done, and prints the heap in use after each round trip.
// --field-frames N ends the run after N field frames (in place of the script's end line);
// --frame-stats prints what the field frames cost the frame thread, hand-offs to other threads
// among it, and the resident memory; --heap-peak the largest heap in use at a frame's end;
// --stats the sound device's counts (frames played, underruns) and the graphics device's (draws,
// pipelines built, memory blocks); --sound-trace a line for each
// sound as it starts, with its frame. A windowed run plays its sound on an SDL audio device, a
// headless one only when SDL_AUDIODRIVER is set. A headless run prints its road (see SetRoadTrace), and the
// heap in use 600 frames before its end (when the end is known from the start) and at its end.
// --gfx vulkan|record picks the graphics device: a windowed run draws on Vulkan, a headless one
// on Vulkan off-screen when a driver is there and on the recorder when not (a line says which);
// when Vulkan was asked for and cannot be had the run ends with status 1 and what is missing,
// unless --gfx-fallback lets the recorder stand in. --screenshot FRAME=FILE.png (repeatable)
// writes the presented image after that frame.
#include <csignal>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <atomic>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/app_term.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/app/frame_services_engine.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/menu/text/res_font.h"
#include "engine/render/res_texture.h"
#include "engine/sound/sound_manager.h"
#include "engine/runtime/error_code.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/random_channels.h"
#include "engine/runtime/startup_log.h"
#include "engine/runtime/system_config.h"
#include "engine/runtime/thread_utility.h"
#include "engine/render/device/device_unit.h"
#include "engine/model/model_component.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/render_device.h"
#include "engine/render/render_target.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/png_image.h"
#include "platform/os/process.h"
#include "platform/os/process_barrier.h"
#include "platform/os/registry.h"
#include "platform/store/store.h"
#include "game/app/main_component.h"
#include "game/army/army_battle_manager.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/quest_queries.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/input/pad_vibration.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/flag_config.h"
#include "game/data/record_lookups.h"
#include "game/world/map/map_queries.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/trigger_config.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_events.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"
#include "game/world/scene_state_trg.h"
#include "game/app/startup_wiring.h"
#include "game/memory/memory_setup.h"
#include "game/scene/scene_manager.h"
#include "game/system/run_trace.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input.h"
#include "platform/os/sdl_window_system.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/funya/funya_manager.h"

#if defined(VARO_SANITIZER_HEAP)
// The sanitizer runtime's count of the bytes currently allocated.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using varo::operator""_h;

struct Options {
    bool headless = false;  // --headless asked; after the choice: the run has no window
    bool window = false;  // --window asked
    bool help = false;  // --help: the flags listed, nothing run
    std::string dataRoot = "data";
    uint32_t frames = 3;  // 0: run until the quit message
    bool framesGiven = false;
    std::vector<std::string> failSteps;  // start-up steps told to fail (--fail NAME)
    std::string inputScript;  // scripted input file (--input FILE)
    std::string saveFolder;  // the store's save folder (--save DIR); empty: <data>/save
    uint32_t mapJumps = 0;  // round trips to the same map after the heap probes (--map-jumps N)
    uint32_t fieldFrames = 0;  // --field-frames N: end after N field frames (0: no such end)
    bool frameStats = false;  // --frame-stats: the field frames' costs printed at the end
    bool heapPeak = false;  // --heap-peak: the largest heap in use at a frame's end, printed at the end
    bool stats = false;  // --stats: the sound device's counts (underruns among them), printed at the end
    bool soundTrace = false;  // --sound-trace: a line for each sound as it starts, with its frame
    std::string gfx;  // --gfx vulkan|record; empty: by the run (see ChooseGraphicsDevice)
    bool gfxFallback = false;  // --gfx-fallback: the recorder when Vulkan cannot be had
    struct Screenshot {
        uint32_t frame = 0;
        std::string file;
    };
    std::vector<Screenshot> screenshots;  // --screenshot FRAME=FILE.png
};

// A count given on the command line: decimal digits only, within 32 bits. Anything else (a word,
// a sign, a number that does not fit) is refused with a message, since read loosely it would turn
// into 0 (a run without end) or into a count cut to 32 bits.
bool ParseCount(const char* option, const char* text, uint32_t* out) {
    uint64_t value = 0;
    bool digits = text[0] != '\0';
    for (const char* c = text; digits && *c != '\0'; ++c) {
        digits = *c >= '0' && *c <= '9';
        value = value * 10u + static_cast<uint64_t>(*c - '0');
        if (value > UINT32_MAX) digits = false;
    }
    if (!digits) {
        std::fprintf(stderr, "quorvel2: %s takes a whole number from 0 to %u, not '%s'\n", option, UINT32_MAX, text);
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}
// Every flag, for --help and after a refused command line.
constexpr const char* kUsage =
    "usage: quorvel2 [flags]\n"
    "  --window          open the game window and play from the keyboard and pads (the default\n"
    "                    when a display is present: DISPLAY or WAYLAND_DISPLAY set)\n"
    "  --headless        run with no window, no pacing and fixed 1/60 s frames (the default\n"
    "                    without a display)\n"
    "  --data DIR        the built data folder (default: data)\n"
    "  --save DIR        the save folder (default: the data folder's save)\n"
    "  --input FILE      replay a scripted input file (see the README); its end line ends the run\n"
    "  --frames N        end after N frames (headless default 3; 0: until the quit message)\n"
    "  --fail STEP       make a start-up step fail\n"
    "  --map-jumps N     leave the field's map for the same map N times after the heap probes\n"
    "  --field-frames N  end after N field frames\n"
    "  --frame-stats     print what the field frames cost\n"
    "  --heap-peak       print the largest heap in use at a frame's end\n"
    "  --stats           print the sound device's counts (underruns among them) and the graphics\n"
    "                    device's (draws, pipelines built, memory blocks) at the end\n"
    "  --sound-trace     print a line for each sound as it starts, with its frame\n"
    "  --gfx vulkan|record  the graphics device (default: Vulkan for a window; headless, Vulkan\n"
    "                    off-screen when a driver is present, the recorder otherwise)\n"
    "  --gfx-fallback    draw on the recorder when Vulkan was asked for and cannot be had\n"
    "  --screenshot FRAME=FILE.png  write the presented image after that frame (repeatable)\n"
    "  --help            print these flags and exit\n";

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            options->headless = true;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            options->window = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            options->help = true;
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options->dataRoot = argv[++i];
        } else if (std::strcmp(argv[i], "--fail") == 0 && i + 1 < argc) {
            options->failSteps.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            options->inputScript = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            if (!ParseCount("--frames", argv[++i], &options->frames)) return false;
            options->framesGiven = true;
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            options->saveFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--map-jumps") == 0 && i + 1 < argc) {
            if (!ParseCount("--map-jumps", argv[++i], &options->mapJumps)) return false;
        } else if (std::strcmp(argv[i], "--field-frames") == 0 && i + 1 < argc) {
            if (!ParseCount("--field-frames", argv[++i], &options->fieldFrames)) return false;
        } else if (std::strcmp(argv[i], "--frame-stats") == 0) {
            options->frameStats = true;
        } else if (std::strcmp(argv[i], "--heap-peak") == 0) {
            options->heapPeak = true;
        } else if (std::strcmp(argv[i], "--stats") == 0) {
            options->stats = true;
        } else if (std::strcmp(argv[i], "--sound-trace") == 0) {
            options->soundTrace = true;
        } else if (std::strcmp(argv[i], "--gfx") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "vulkan") == 0 || std::strcmp(argv[i + 1], "record") == 0)) {
            options->gfx = argv[++i];
        } else if (std::strcmp(argv[i], "--gfx-fallback") == 0) {
            options->gfxFallback = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            const char* spec = argv[++i];
            char* end = nullptr;
            const unsigned long frame = std::strtoul(spec, &end, 10);
            if (end == spec || *end != '=' || end[1] == '\0' || frame == 0 || frame > UINT32_MAX) {
                std::fprintf(stderr, "quorvel2: --screenshot wants FRAME=FILE.png (a frame from 1), not %s\n", spec);
                return false;
            }
            options->screenshots.push_back({static_cast<uint32_t>(frame), end + 1});
        } else {
            std::fprintf(stderr, "quorvel2: unknown or incomplete flag '%s'\n%s", argv[i], kUsage);
            return false;
        }
    }
    if (options->headless && options->window) {
        std::fprintf(stderr, "quorvel2: --window and --headless exclude each other\n%s", kUsage);
        return false;
    }
    return true;
}

bool DisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// The window or not: --window or --headless as asked, else a window where a display is present.
// A window that cannot be opened ends a run that asked for one; a run that only found a display
// variable goes on headless. False: the run ends (the reason printed).
bool ChooseWindow(Options* options) {
    const bool wanted = options->window || (!options->headless && DisplayPresent());
    options->headless = true;
    if (!wanted) return true;
    std::string error;
    if (!plat::os::StartSdlWindowSystem(&error)) {
        if (options->window) {
            std::fprintf(stderr, "quorvel2: the game window cannot be opened: %s\n", error.c_str());
            return false;
        }
        std::fprintf(stderr, "quorvel2: no display can be opened (%s): running headless\n", error.c_str());
        return true;
    }
    // The exit finishers run newest first: the input lets go of its pads and sinks before the
    // window system it reads from stops.
    if (plat::input::StartSdlInput()) plat::os::AddExitFinisher(&plat::input::StopSdlInput);
    options->headless = false;
    return true;
}

const char* DescribeArea(const varo::IAllocator* allocator) {
    if (allocator->GetSize() != 0xFFFFFFFFu)
        return allocator->SupportsGroups() ? "memory staff" : "double buffer";
    return allocator->SupportsGroups() ? "managed heap" : "managed heap + pool";
}

void ReportMemoryAreas() {
    std::printf("memory areas (current area %u):\n", varo::CurrentAreaId);
    for (uint32_t id = 0; id < varo::kAreaCount; ++id) {
        const varo::IAllocator* allocator = varo::GetAllocator(static_cast<uint8_t>(id));
        uint32_t shared = 0;
        while (shared < id && varo::GetAllocator(static_cast<uint8_t>(shared)) != allocator) ++shared;
        if (allocator == nullptr) {
            std::printf("  %2u %-22s (empty)\n", id, varo::kAreaNames[id]);
        } else if (shared < id) {
            std::printf("  %2u %-22s alias of area %u\n", id, varo::kAreaNames[id], shared);
        } else if (allocator->GetSize() == 0xFFFFFFFFu) {
            std::printf("  %2u %-22s %s\n", id, varo::kAreaNames[id], DescribeArea(allocator));
        } else {
            std::printf("  %2u %-22s %s, %u bytes\n", id, varo::kAreaNames[id], DescribeArea(allocator),
                        allocator->GetSize());
        }
    }
    std::printf("small-block pool: %u blocks of %u bytes\n", vesk::GetSmallBlockPool().GetCapacity(),
                vesk::GetSmallBlockPool().GetElementSize());
}

// A static whose destructor would speak: a normal end is a quick exit, so it never does. It
// speaks only to a test that asks (QUORVEL2_EXIT_WITNESS set), never to a person.
struct ExitWitness {
    ~ExitWitness() {
        if (std::getenv("QUORVEL2_EXIT_WITNESS") != nullptr) std::fprintf(stderr, "quorvel2: static destructors ran\n");
    }
} g_exitWitness;

Options g_options;
plat::input::ScriptedInput g_inputScript;

// The field frames at which the heap in use is printed: a steady field holds it flat between them.
constexpr uint32_t kHeapProbeFrames[2] = {120, 360};

size_t HeapInUse() {
#if defined(VARO_SANITIZER_HEAP)
    return __sanitizer_get_current_allocated_bytes();
#else
    // The arenas' chunks in use and the blocks large enough to be mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Resident memory now (pages of /proc/self/statm), in bytes; 0 when it cannot be read.
uint64_t ResidentBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

uint64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t WallNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

// --frame-stats: from the field frame the heap is first probed at to the last field frame, the
// frame thread's wall and CPU time (the shutdown after the last frame is no field frame's cost),
// what it spent handing work to other threads (posting, waking, waiting), the resident memory then
// and at the end, the heap at the end, and the field frame from which the field's NPCs were all
// placed and loaded (a window that starts before it would count loading as frame cost).
struct FieldFrameStats {
    static constexpr uint32_t kFirstFrame = 120;
    void AfterFieldFrame(uint32_t fieldFrame) {
        if (!g_options.frameStats) return;
        if (fieldFrame == kFirstFrame) {
            varo::SetThreadJobHandOffStats(&handOff);
            startWall = WallNs();
            startCpu = ThreadCpuNs();
            startResident = ResidentBytes();
        }
        if (fieldFrame >= kFirstFrame) {
            lastFrame = fieldFrame;
            endWall = WallNs();
            endCpu = ThreadCpuNs();
        }
        const vesk::CCharaNpcController* controller = vesk::GetNpcController();
        npcs = controller != nullptr && controller->GetNpcs().IsCreated() ? controller->GetNpcs().GetCount() : 0;
        builtNpcs = 0;
        if (npcs != 0) {
            for (const vesk::CNpcData& npc : controller->GetNpcs()) builtNpcs += vesk::IsNpcObjectReady(npc) ? 1 : 0;
        }
        if (!NpcsPlacedAndLoaded(controller)) {
            settledFrame = 0;
        } else if (settledFrame == 0 || npcs != settledNpcs) {
            settledFrame = fieldFrame;
            settledNpcs = npcs;
        }
    }
    static bool NpcsPlacedAndLoaded(const vesk::CCharaNpcController* controller) {
        if (controller == nullptr || controller->IsLoading()) return false;
        if (!controller->GetNpcs().IsCreated()) return true;
        for (const vesk::CNpcData& npc : controller->GetNpcs()) {
            if (!npc.IsLoaded()) return false;
        }
        return true;
    }
    void Print() const {
        if (!g_options.frameStats || lastFrame <= kFirstFrame) return;
        const uint32_t frames = lastFrame - kFirstFrame;
        const double wallMs = static_cast<double>(endWall - startWall) / 1e6;
        const double cpuMs = static_cast<double>(endCpu - startCpu) / 1e6;
        const double handOffMs = static_cast<double>(handOff.postNs + handOff.waitNs) / 1e6;
        std::printf("quorvel2: frame stats: %u field frames, %.3f ms wall, %.3f ms frame-thread CPU, %.1f frames/s\n",
                    frames, wallMs, cpuMs, wallMs > 0.0 ? frames * 1000.0 / wallMs : 0.0);
        std::printf("quorvel2: frame stats: hand-off %.3f ms (%.2f%% of the frame thread's wall time): "
                    "%u posts %.3f ms, %u waits %.3f ms\n",
                    handOffMs, wallMs > 0.0 ? 100.0 * handOffMs / wallMs : 0.0, handOff.posts,
                    static_cast<double>(handOff.postNs) / 1e6, handOff.waits, static_cast<double>(handOff.waitNs) / 1e6);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("quorvel2: frame stats: resident %.2f MB at field frame %u, %.2f MB at the end, peak %.2f MB; "
                    "heap in use at the end %zu bytes\n",
                    static_cast<double>(startResident) / 1048576.0, kFirstFrame,
                    static_cast<double>(ResidentBytes()) / 1048576.0, static_cast<double>(usage.ru_maxrss) / 1024.0,
                    HeapInUse());
        std::printf("quorvel2: frame stats: %u NPCs at the last field frame (%u built), placed and loaded from field "
                    "frame %u\n",
                    npcs, builtNpcs, settledFrame);
    }
    varo::JobHandOffStats handOff;
    uint64_t startWall = 0;
    uint64_t startCpu = 0;
    uint64_t endWall = 0;
    uint64_t endCpu = 0;
    uint64_t startResident = 0;
    uint32_t lastFrame = 0;
    uint32_t npcs = 0;
    uint32_t builtNpcs = 0;  // NPCs whose character is built (out of the field's build range: not)
    uint32_t settledFrame = 0;  // 0: not placed and loaded at the last field frame
    uint32_t settledNpcs = 0;
} g_frameStats;


// Frames a field rests in free movement after a round trip before the heap is measured: the
// releases the leave asked for have been swept by then.
constexpr uint32_t kMapJumpSettleFrames = 120;

// Counts the frames the field scene has run and prints the heap in use at the probe frames; then
// (--map-jumps) sends the field from the map it is on to the same map, again and again, and
// prints the heap once each round trip has settled in free movement.
struct FieldFrameProbe {
    void AfterFrame() {
        if (vesk::FindScene("SceneRpg"_h) == nullptr) {
            shownMap = 0;
            return;
        }
        ++fieldFrames;
        ReportMapChange();
        g_frameStats.AfterFieldFrame(fieldFrames);
        for (uint32_t probe : kHeapProbeFrames) {
            if (fieldFrames == probe)
                std::printf("quorvel2: heap in use at field frame %u: %zu bytes\n", probe, HeapInUse());
        }
        if (fieldFrames > kHeapProbeFrames[1] && jumpsDone < g_options.mapJumps) StepMapJumps();
    }
    void StepMapJumps() {
        vesk::CSceneRpg* field = vesk::CurrentFieldScene();
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        if (field == nullptr || world == nullptr) return;
        const bool moving = field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain &&
                            !vesk::GetScnStateTrg().IsSceneChangePending();
        if (!jumping) {
            if (!moving) return;
            const vesk::MapTables& maps = world->GetMapTables();
            if (maps.activeMap >= vesk::kMapEntryCount || !maps.entries[maps.activeMap].IsUsed()) return;
            vesk::MapJumpRequest request;
            vesk::ClearMapJumpRequest(&request);
            request.destinationMap = maps.entries[maps.activeMap].dataId;
            jumping = vesk::GetScnStateTrg().RequestMapJump(request, true);
            left = false;
            settled = 0;
            return;
        }
        if (!moving) {
            left = true;
            settled = 0;
            return;
        }
        if (!left || ++settled < kMapJumpSettleFrames) return;
        ++jumpsDone;
        jumping = false;
        std::printf("quorvel2: heap in use after map jump %u: %zu bytes\n", jumpsDone, HeapInUse());
    }
    // Each map the field arrives on, by name and kind, as its map jump makes it the world's map
    // (a road's way from map to map).
    void ReportMapChange() {
        const vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        const uint32_t map = world != nullptr ? world->GetWorldMapId() : 0;
        if (map == shownMap) return;
        shownMap = map;
        if (map == 0) return;
        const vesk::MAP_DATA_INFO* record = vesk::FindMapConfigData(map);
        std::printf("quorvel2: field arrives on map %s (kind %u)\n",
                    record != nullptr && record->code != nullptr ? record->code : "-", vesk::GetMapKind(map));
    }
    uint32_t fieldFrames = 0;
    uint32_t shownMap = 0;
    uint32_t jumpsDone = 0;
    uint32_t settled = 0;
    bool jumping = false;
    bool left = false;
} g_fieldProbe;

// A run whose end frame is known from the start prints the heap in use this many frames before
// it and at the end: a road that settles holds it flat between them.
constexpr uint32_t kLastFramesHeapWindow = 600;

// The frame the run ends on as known from the start: the frame budget or the script's end line,
// the earlier of them; 0 when neither is known, or when a field-frame budget may end it first.
uint32_t KnownEndFrame() {
    if (g_options.fieldFrames != 0) return 0;
    uint32_t end = g_options.frames;
    if (g_inputScript.HasEnd() && (end == 0 || g_inputScript.GetEndFrame() < end)) end = g_inputScript.GetEndFrame();
    return end;
}

// The frames a headless run has stepped, for its clock's local time (read on any thread).
std::atomic<uint32_t> g_headlessFrames{0};

// The frame running (1 from the first frame's message pump on; 0 during the start-up), the one
// each road line names.
uint32_t g_roadFrame = 0;
uint32_t RoadFrame() {
    return g_roadFrame;
}

// A replayed key pressed and released again before any input read it reached no one: the road
// says so, so a script whose press came at the wrong frame shows where.
void ReportUnreadKeyPresses(uint32_t frame) {
    for (const uint32_t key : plat::input::TakeUnreadKeyPresses()) {
        char name[12];
        plat::input::FormatScriptKey(key, name);
        vesk::TraceRoad("input: key %s was pressed and released before frame %u without being read", name, frame);
    }
}

// Counts frames and asks for the end once the headless budget is spent.
class HeadlessFrameServices final : public varo::CEngineFrameServices {
public:
    // The scripted input of the coming frame reaches the input layer before the frame reads it
    // (a windowed run's through the window system's event queue, which the pump then drains).
    bool PumpMessages() override {
        g_roadFrame = m_frames + 1;
        if (!g_options.inputScript.empty()) ReportUnreadKeyPresses(g_roadFrame);
        g_inputScript.ApplyUpTo(m_frames + 1);
        return CEngineFrameServices::PumpMessages();
    }
    void UpdateScenes() override {
        CEngineFrameServices::UpdateScenes();
        ++m_frames;
        g_headlessFrames.store(m_frames, std::memory_order_relaxed);
        g_fieldProbe.AfterFrame();
        if (m_frames == 1) m_endFrame = KnownEndFrame();
        if (g_options.heapPeak) m_heapPeak = std::max(m_heapPeak, HeapInUse());
        if (m_endFrame > kLastFramesHeapWindow && m_frames == m_endFrame - kLastFramesHeapWindow) {
            std::printf("quorvel2: heap in use %u frames before the end: %zu bytes (frame %u)\n", kLastFramesHeapWindow,
                        HeapInUse(), m_frames);
        }
        const bool budgetSpent = g_options.frames != 0 && m_frames >= g_options.frames;
        // A field-frame budget replaces the script's end line.
        const bool scriptEnded =
            g_options.fieldFrames == 0 && g_inputScript.HasEnd() && m_frames >= g_inputScript.GetEndFrame();
        const bool fieldSpent = g_options.fieldFrames != 0 && g_fieldProbe.fieldFrames >= g_options.fieldFrames;
        if ((budgetSpent || scriptEnded || fieldSpent) && !varo::IsAppEndRequested()) {
            std::printf("quorvel2: heap in use at the end: %zu bytes (frame %u)\n", HeapInUse(), m_frames);
            varo::RequestAppEnd();
        }
    }
    // After the frame's present: the screenshots asked for at this frame, and the end of the run
    // when the graphics device was lost.
    void DeviceFinishAndPresent(bool limiting) override {
        CEngineFrameServices::DeviceFinishAndPresent(limiting);
        if (m_frames != m_shotFrame) {  // the teardown presents once more after the last frame
            m_shotFrame = m_frames;
            for (const Options::Screenshot& shot : g_options.screenshots) {
                if (shot.frame == m_frames) TakeScreenshot(shot.file);
            }
        }
        plat::gfx::Device* device = varo::GetRenderDevice();
        if (device != nullptr && device->GetBackendStats().deviceLost && !m_deviceLost) {
            m_deviceLost = true;
            std::fprintf(stderr, "quorvel2: the graphics device was lost: ending the run\n");
            varo::RequestAppEnd();
        }
    }
    // A window shows the back buffer's colour and ignores its alpha, which the passes leave as
    // they please (often 0): the picture is written as it is seen, opaque.
    static bool WriteOpaquePng(const std::string& file, plat::gfx::RgbaImage* image, std::string* error) {
        for (size_t p = 3; p < image->pixels.size(); p += 4) image->pixels[p] = 255;
        return plat::gfx::WritePng(file, *image, error);
    }
    void TakeScreenshot(const std::string& file) {
        varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit();
        varo::RenderTarget* target = unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
        plat::gfx::SwapChain* chain = target != nullptr && target->swap != nullptr ? target->swap->swapChain : nullptr;
        plat::gfx::Device* device = varo::GetRenderDevice();
        std::string error = "no swap chain to read";
        plat::gfx::RgbaImage image;
        if (chain != nullptr && device != nullptr &&
            plat::gfx::Succeeded(plat::gfx::ReadTextureRgba(device, chain->GetBackBufferTexture(), &image, &error)) &&
            WriteOpaquePng(file, &image, &error)) {
            std::printf("quorvel2: screenshot of frame %u: %s (%ux%u)\n", m_frames, file.c_str(), image.width,
                        image.height);
            const plat::gfx::BackendStats stats = device->GetBackendStats();
            std::printf("quorvel2: graphics at frame %u: %llu pipelines built (%llu in the last frame), %llu draws "
                        "with the plain stand-in of a shader without a program, %llu runs of draws recorded by "
                        "draw workers\n",
                        m_frames, static_cast<unsigned long long>(stats.pipelinesBuilt),
                        static_cast<unsigned long long>(stats.pipelinesBuiltLastFrame),
                        static_cast<unsigned long long>(stats.drawsWithoutProgram),
                        static_cast<unsigned long long>(stats.workerPiecesExecuted));
            const varo::MODEL_RENDER_STATS models = varo::GetModelRenderStats();
            std::printf("quorvel2: drawing by frame %u: %llu draws without a shader effect so far; the default "
                        "model list's last frame: %u models, %u primitives\n",
                        m_frames, static_cast<unsigned long long>(varo::CountDrawsWithoutEffect()), models.models,
                        models.primitives);
            return;
        }
        std::fprintf(stderr, "quorvel2: no screenshot of frame %u: %s\n", m_frames, error.c_str());
        m_screenshotFailed = true;
    }
    uint32_t m_frames = 0;
    uint32_t m_shotFrame = 0;
    bool m_deviceLost = false;
    bool m_screenshotFailed = false;
    uint32_t m_endFrame = 0;  // 0: not known from the start
    size_t m_heapPeak = 0;  // --heap-peak
};
HeadlessFrameServices g_headlessServices;

// --sound-trace: each sound as it gets its voice, in the frame whose sound update starts it (the
// frames counted as the headless budget counts them: the frames already ended).
void TraceSoundStart(uint32_t cueKey, uint32_t bankKey, float volume) {
    std::printf("quorvel2: sound: frame %u: cue 0x%08X of bank 0x%08X starts at volume %.3f\n",
                g_headlessServices.m_frames, cueKey, bankKey, volume);
}

// --stats: what the sound device played, and how often the frames fell behind it.
void PrintAudioStats() {
    const plat::audio::OutputStats audio = plat::audio::GetOutputStats();
    if (audio.driver[0] == '\0') {
        std::printf("quorvel2: stats: audio: no device\n");
        return;
    }
    std::printf("quorvel2: stats: audio: driver %s, %llu frames mixed, %llu played, %u underruns (%llu frames of "
                "silence), %u waits for room, %llu frames dropped\n",
                audio.driver, static_cast<unsigned long long>(audio.framesMixed),
                static_cast<unsigned long long>(audio.framesPlayed), audio.underruns,
                static_cast<unsigned long long>(audio.silentFrames), audio.waits,
                static_cast<unsigned long long>(audio.droppedFrames));
}

// --stats: what the graphics device built and drew. After a road's first pass through a scene its
// pipelines are all made, so the last frame builds none; the recorder's counts are all zero.
void PrintGraphicsStats() {
    plat::gfx::Device* device = varo::GetRenderDevice();
    if (device == nullptr) {
        std::printf("quorvel2: stats: graphics: no device\n");
        return;
    }
    const plat::gfx::BackendStats stats = device->GetBackendStats();
    std::printf("quorvel2: stats: graphics: %llu frames submitted, %llu draws (%llu with the plain stand-in), "
                "%llu runs of draws recorded by draw workers, "
                "%llu pipelines built (%llu in the last frame), %llu device-memory blocks alive of %llu "
                "allocations, %llu validation messages\n",
                static_cast<unsigned long long>(stats.framesSubmitted),
                static_cast<unsigned long long>(stats.drawsSubmitted),
                static_cast<unsigned long long>(stats.drawsWithoutProgram),
                static_cast<unsigned long long>(stats.workerPiecesExecuted),
                static_cast<unsigned long long>(stats.pipelinesBuilt),
                static_cast<unsigned long long>(stats.pipelinesBuiltLastFrame),
                static_cast<unsigned long long>(stats.memoryBlocks),
                static_cast<unsigned long long>(stats.memoryAllocations),
                static_cast<unsigned long long>(stats.validationMessages));
}

// A headless run's clock: the counter is the machine's, but its local time runs with its frames
// (one second each 60 frames from midnight, on 1 January 2026, the hours wrapping within that
// day), so the same input writes the same saves, their date and time included, run after run.
bool HeadlessLocalTime(varo::LocalDateTime* out) {
    const uint32_t seconds = g_headlessFrames.load(std::memory_order_relaxed) / 60u;
    *out = {2026, 1, 1, static_cast<int32_t>(seconds / 3600u % 24u), static_cast<int32_t>(seconds / 60u % 60u),
            static_cast<int32_t>(seconds % 60u)};
    return true;
}
uint64_t HeadlessCounter() {
    return WallNs();
}
uint64_t HeadlessFrequency() {
    return 1000000000ull;
}
void HeadlessSleep(uint64_t ticks) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ticks / 1000000000ull);
    t.tv_nsec = static_cast<long>(ticks % 1000000000ull);
    nanosleep(&t, nullptr);
}
constexpr varo::ClockSource kHeadlessClock{&HeadlessCounter, &HeadlessFrequency, &HeadlessLocalTime, &HeadlessSleep};

// A headless run's generators start from fixed seeds instead of the machine's random device: each
// generator made takes the next of a counted sequence, and the application's channels are seeded
// once more in channel order before the start-up, so which thread first touches a channel does not
// change what it draws.
constexpr uint32_t kHeadlessSeed = 0x5EED0000u;
std::atomic<uint32_t> g_headlessSeeds{0};
uint32_t HeadlessSeed() {
    return kHeadlessSeed + 0x100u + g_headlessSeeds.fetch_add(1, std::memory_order_relaxed);
}

// A headless frame: 1/60 s, begun once the loader thread has read everything queued so far and
// the sound thread has parsed every bank handed to it (a bank the field waits for is then ready
// on the same frame run after run, whatever the machine's load).
double HeadlessFrameTime(double) {
    plat::fs::WaitLoaderIdle();
    varo::GetSoundManager().WaitThreadIdle();
    return 1.0 / 60.0;
}

bool StartUp() {
    const varo::StartupResult registration = varo::RunStartupRegistration();
    if (registration.status != varo::StartupStatus::kOk) {
        std::fprintf(stderr, "start-up registration failed\n");
        return false;
    }
    varo::SetSystemConfigDataRoot(g_options.dataRoot.c_str());
    plat::store::StoreSetting store = plat::store::GetStoreSetting();
    store.saveFolder = g_options.saveFolder.empty() ? g_options.dataRoot + "/save" : g_options.saveFolder;
    plat::store::SetStoreSetting(store);
    varo::SetAppGameHooks(vesk::GameStartupHooks());
    for (const std::string& step : g_options.failSteps) {
        if (!varo::StartupLog::Inject(step.c_str())) {
            std::fprintf(stderr, "start-up: the failure of %s cannot be asked for\n", step.c_str());
            return false;
        }
    }
    varo::StartupLog::SetEcho(true);
    vesk::SetSceneTrace(true);
    // The run prints its road: the scenes, field states, events, battles and menus it passes
    // through, one "quorvel2: road: " line each, with the frame it came in.
    vesk::SetRoadTrace(true);
    vesk::SetRoadTraceFrameSource(&RoadFrame);
    if (!varo::AppInit()) return false;

    std::printf("quorvel2: started (%u steps), data folder %s\n", varo::StartupLog::GetCount(),
                g_options.dataRoot.c_str());
    ReportMemoryAreas();
    varo::SetFrameServices(&g_headlessServices);
    return true;
}

// The graphics device of the run, into the gfx setting the device unit makes its device from.
bool ChooseGraphicsDevice() {
    plat::gfx::GfxSetting setting = plat::gfx::GetGfxSetting();
    std::string why;
    bool vulkan = false;
    if (g_options.gfx == "record") {
        vulkan = false;
    } else if (g_options.gfx == "vulkan" || !g_options.headless) {
        vulkan = plat::gfx::IsVulkanAvailable(&why);
        if (!vulkan && !g_options.gfxFallback) {
            std::fprintf(stderr, "quorvel2: no Vulkan graphics device: %s\n", why.c_str());
            return false;
        }
        if (!vulkan) std::printf("quorvel2: no Vulkan graphics device: %s; the recorder stands in\n", why.c_str());
    } else {
        vulkan = plat::gfx::IsVulkanAvailable(&why);
    }
    setting.device.backend = vulkan ? plat::gfx::BackendKind::kVulkan : plat::gfx::BackendKind::kRecord;
    // VARO_GFX_VALIDATION=1: the Vulkan validation layers check the run (their messages on stderr).
    if (const char* validation = std::getenv("VARO_GFX_VALIDATION"); validation != nullptr && validation[0] == '1')
        setting.device.validation = vulkan;
    if (vulkan) {
        // The pipeline cache sits with the screen settings.
        const std::string registry = plat::os::GetRegistryFilePath();
        const size_t slash = registry.rfind('/');
        setting.device.pipelineCacheFile =
            (slash == std::string::npos ? std::string(".") : registry.substr(0, slash)) + "/pipeline_cache.bin";
    }
    plat::gfx::SetGfxSetting(setting);
    std::printf("quorvel2: graphics device: %s\n",
                !vulkan ? "recorder" : g_options.headless ? "vulkan, off-screen" : "vulkan");
    return true;
}

// After a failed start-up: the step that failed is the last one the start-up recorded.
void TearDown() {
    const uint32_t steps = varo::StartupLog::GetCount();
    const char* failed = steps > 0 ? varo::StartupLog::At(steps - 1) : nullptr;
    varo::AppTerm();
    std::fflush(stdout);
    std::fprintf(stderr, "quorvel2: start-up failed at step %s, torn down\n", failed != nullptr ? failed : "(none)");
    if (const std::string device = plat::gfx::GetLastDeviceError(); !device.empty())
        std::fprintf(stderr, "quorvel2: the graphics device could not be made: %s\n", device.c_str());
}

// The field world as the run left it: the active map and its blocks, the party, the NPCs and the
// trigger tables with their sequences.
void ReportFieldWorld() {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    if (world == nullptr) {
        std::printf("quorvel2: field world: none\n");
        return;
    }
    vesk::CSceneRpg* field = vesk::CurrentFieldScene();
    if (field != nullptr) std::printf("quorvel2: field state: %u\n", field->GetMachine().GetCurrentNumber());
    else std::printf("quorvel2: field state: none\n");
    const vesk::MapTables& maps = world->GetMapTables();
    const vesk::MapEntry* active = maps.activeMap < vesk::kMapEntryCount ? &maps.entries[maps.activeMap] : nullptr;
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    if (active == nullptr || !active->IsUsed()) {
        std::printf("quorvel2: field map: none\n");
    } else {
        const vesk::MAP_DATA_INFO* record = vesk::FindMapConfigData(active->dataId);
        char name[64];
        if (record != nullptr && record->code != nullptr) std::snprintf(name, sizeof name, "%s", record->code);
        else std::snprintf(name, sizeof name, "0x%08X", active->dataId);
        const vesk::CMapArrangementParam* arrangement =
            active->object != nullptr ? vesk::FindArrangementParam(active->object) : nullptr;
        uint32_t blocks = 0;
        uint32_t loaded = 0;
        for (uint32_t i = 0; arrangement != nullptr && i < arrangement->GetBlockCount(); ++i) {
            ++blocks;
            if (arrangement->GetBlock(i)->slot != varo::kInvalidMapIndex) ++loaded;
        }
        std::printf("quorvel2: field map: %s, %u blocks (%u loaded)\n", name, blocks, loaded);
    }
    uint32_t placed = 0;
    uint32_t built = 0;
    for (uint32_t slot = 0; slot < vesk::CScnGameWorld::kPartySlotCount; ++slot) {
        const uint32_t handle = world->GetPartyHandle(slot);
        if (handle == 0) continue;
        ++placed;
        if (world->GetMapObjects().FindMapObjectByHandle(handle) != nullptr) ++built;
    }
    std::printf("quorvel2: field party: %u placed, %u built\n", placed, built);
    if (const vesk::MapObject* leader = vesk::FindControlledMember(*world)) {
        std::printf("quorvel2: field leader at (%.2f, %.2f, %.2f), facing %.2f\n", leader->position.x,
                    leader->position.y, leader->position.z, leader->rotation.y);
    }
    const vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    std::printf("quorvel2: field NPCs: %u built\n", npcs != nullptr ? npcs->GetNpcs().GetCount() : 0u);
    if (npcs != nullptr) {
        for (const vesk::CNpcData& npc : npcs->GetNpcs()) {
            const vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(npc.mapObjectHandle);
            if (body == nullptr) continue;
            std::printf("quorvel2: field NPC 0x%08X at (%.2f, %.2f, %.2f)\n", npc.npcId, body->position.x,
                        body->position.y, body->position.z);
        }
    }
    auto rows = [root](vesk::GameDataSlot slot) {
        const auto* t = root != nullptr ? root->GetTable<vesk::GDSTriggerConfig>(slot) : nullptr;
        return t != nullptr && t->IsLoaded() ? t->m_rows.GetCount() : 0u;
    };
    auto sequence = [world](uint32_t slot) {
        varo::vrqCSequence_Res* const* held = world->GetSequenceSlot(slot);
        return held != nullptr && *held != nullptr && (*held)->IsLoaded() ? "loaded" : "none";
    };
    std::printf("quorvel2: field triggers: common %u rows, map %u rows (sequence %s), phase %u rows (sequence %s)\n",
                rows(vesk::GameDataSlot::CommonTriggerConfig), rows(vesk::GameDataSlot::MapTriggerConfig),
                sequence(vesk::kWorldSeqMapTrigger), rows(vesk::GameDataSlot::PhaseTriggerConfig),
                sequence(vesk::kWorldSeqPhaseTrigger));
}

// The army's play data: the missions won, the sample mission's cleared flag and the herbs (item
// 1001, the sample mission's reward) held.
void ReportArmyPlayData(vesk::GameDataTableSet& data) {
    std::printf("quorvel2: play data: army missions won %u, mi0100 cleared: %s, herbs held %u\n",
                data.playData.m_Permanent.m_clearArmyMissionNum,
                vesk::IsArmyMissionCleared(varo::CalcNameHash("mi0100")) ? "yes" : "no",
                vesk::GetItemCountResolved(1001, false, false, false));
    // The enemy forces the last army battle had on the field: its troops' units.
    std::printf("quorvel2: play data: army enemy units standing at most %u\n",
                vesk::GetArmyBattleManager().m_mostEnemyUnits);
    // How near the enemy troops came to the player's troop, in whole metres (rounded up).
    const float approach = vesk::GetArmyBattleManager().m_closestEnemyApproach;
    if (approach >= 0.0f)
        std::printf("quorvel2: play data: army enemy troops came within %u m of the player's troop\n",
                    static_cast<uint32_t>(std::ceil(approach)));
    // Whether the units' engagement sensors found their foes (a unit took a target).
    if (vesk::GetArmyBattleManager().m_unitTargetsTaken != 0)
        std::printf("quorvel2: play data: army units took targets\n");
    // Which of the player's unit slots fought: their units took targets.
    if (const uint8_t slots = vesk::GetArmyBattleManager().m_playerUnitsTargeting; slots != 0) {
        std::printf("quorvel2: play data: army player unit slots that took targets:");
        for (uint32_t k = 0; k < 4; ++k) {
            if ((slots & (1u << k)) != 0) std::printf(" %u", k);
        }
        std::printf("\n");
    }
    // What the fight cost each side, and whether it was won by it: no enemy forces left on the
    // field (trigger 226) before any of the mission's timers ran out.
    const vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    std::printf("quorvel2: play data: army soldiers lost: player's %u, enemy's %u; enemy troops beaten %u\n",
                army.m_soldiersLost[0], army.m_soldiersLost[1], army.m_enemyTroopsBeaten);
    if (army.m_noEnemyForcesLeft != 0 && army.m_missionTimerEnded == 0)
        std::printf("quorvel2: play data: army battle won by the fight: no enemy forces left before the timer ran out\n");
}

// The party's funya: each held funya's parameter id, its squad slot and its followers, and the
// orders the player gave the squads.
void ReportFunyaPlayData(vesk::GameDataTableSet& data) {
    for (const vesk::CharaHandle handle : data.partyStatus.m_FunyaCollection.handles) {
        const vesk::VS_CHARA_STATUS_P* status = handle ? data.charaStatus.GetCharaStatus(handle) : nullptr;
        if (status == nullptr) continue;
        std::printf("quorvel2: play data: funya 0x%08X in squad slot %u with %u followers\n", status->param_id_crc.value,
                    static_cast<unsigned>(vesk::GetFunyaSquadSlotOf(handle.value)), status->funyaNum);
    }
    std::printf("quorvel2: play data: %u funya orders given\n", data.playData.m_Permanent.m_OrderFunyaCnt);
}

// The map screens' uncovered cells: each floor (from 1) of a map's mask with any cell uncovered.
void ReportMapScreenMasks(const vesk::CGDDMapMenuHideMask& masks) {
    struct Shape {
        const char* map;
        uint32_t floors;
        uint32_t size;
    };
    static constexpr Shape kShapes[] = {
#define VESK_HIDE_MASK_SHAPE(field, map, floors, size) {map, floors, size},
        VESK_HIDE_MASKS(VESK_HIDE_MASK_SHAPE)
#undef VESK_HIDE_MASK_SHAPE
    };
    for (const Shape& shape : kShapes) {
        const uint32_t id = varo::CalcNameHash(shape.map);
        for (uint32_t floor = 0; floor < shape.floors; ++floor) {
            const uint32_t* words = masks.GetHideMaskFloorData(&id, floor);
            uint32_t cells = 0;
            for (uint32_t w = 0; words != nullptr && w < shape.size * shape.size / 32; ++w) cells += std::popcount(words[w]);
            if (cells != 0)
                std::printf("quorvel2: play data: map screen of %s floor %u: %u cells uncovered\n", shape.map, floor + 1,
                            cells);
        }
    }
}

// The play data the run leaves (what a save of it holds): the saved position, the global bit
// flags set (by their numbers in the flag table) and the number of talks heard.
void ReportPlayData() {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    if (data == nullptr) {
        std::printf("quorvel2: play data: none\n");
        return;
    }
    // The map the party stands on (the last map jump's destination) and its kind.
    const uint32_t mapId = data->playData.m_Permanent.m_map_id.value;
    const vesk::MAP_DATA_INFO* map = vesk::FindMapConfigData(mapId);
    std::printf("quorvel2: play data: map %s (0x%08X), kind %u\n",
                map != nullptr && map->code != nullptr ? map->code : "-", mapId, vesk::GetMapKind(mapId));
    const float* at = data->playData.m_Permanent.m_pos;
    std::printf("quorvel2: play data: saved position (%.2f, %.2f, %.2f), facing %.2f\n", at[0], at[1], at[2], at[3]);
    std::string set;
    if (const vesk::GDSFlagConfig* flags = vesk::GetFlagConfig()) {
        for (uint16_t i = 0; const vesk::FLAG_INFO_PARAM* flag = flags->FlagRecordAt(0, i); ++i) {
            if (vesk::GetGlobalBitFlag(&flag->nameHash)) set += " " + std::to_string(flag->index);
        }
    }
    std::printf("quorvel2: play data: global bit flags set:%s\n", set.empty() ? " none" : set.c_str());
    uint32_t heard = 0;
    for (const auto& id : data->phaseStatus.m_Parmanent.m_NpcTalkIdArrayP) heard += id.value != 0 ? 1u : 0u;
    std::printf("quorvel2: play data: %u talks heard\n", heard);
    // The treasure boxes: how many were ever opened, and the opened bits of the map's boxes (their
    // flag numbers, from 0).
    std::string boxes;
    for (uint16_t i = 0; i < 64; ++i) {
        if (vesk::GetGlobalTBoxFlag(&mapId, i)) boxes += " " + std::to_string(i);
    }
    std::printf("quorvel2: play data: treasure boxes opened %u; box flags set on the map:%s\n",
                static_cast<unsigned>(data->playData.m_Permanent.m_GetTBox), boxes.empty() ? " none" : boxes.c_str());
    ReportArmyPlayData(*data);
    ReportMapScreenMasks(data->mapMenuHideMask);
    // The party's growth and purse: each member's level and experience, and the money.
    for (const vesk::PartyMemberWork& member : data->partyStatus.work.members) {
        const vesk::VS_CHARA_STATUS_P* status = member.handle ? data->charaStatus.GetCharaStatus(member.handle) : nullptr;
        if (status == nullptr) continue;
        std::printf("quorvel2: play data: member 0x%08X level %u, experience %u\n", status->param_id_crc.value,
                    status->nowLv & 0xFFu, status->nowExp);
    }
    std::printf("quorvel2: play data: money %d\n", data->playData.m_Permanent.money);
    std::printf("quorvel2: play data: %u enemies defeated\n", data->playData.m_Permanent.m_killEnemyNum);
    ReportFunyaPlayData(*data);
}

// The battle characters the run leaves: each one's side (party or enemy), parameter id, level and
// hit points.
void ReportBattleCharas() {
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    if (battle == nullptr) return;
    for (const vesk::BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0) continue;
        const vesk::BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
        const char* side = (chara.sideFlags & vesk::kBtlSideEnemyMask) != 0 ? "enemy" : "party";
        std::printf("quorvel2: battle chara: %s 0x%08X level %u, hp %u of %u%s\n", side, chara.charaId,
                    data != nullptr ? data->level : 0u, data != nullptr ? data->curHp : 0u,
                    data != nullptr ? data->maxHp : 0u, chara.dead != 0 ? ", dead" : "");
    }
}

// What the shop and the inn leave in the play data besides the money (reported above): the held
// counts of the sample goods (the herb 1001, the potion 1002 and the sword 3001), and each party
// member's HP and MP as its battle data holds them.
void ReportShopPlayData() {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    if (data == nullptr) return;
    std::printf("quorvel2: play data: items 1001 x%u, 1002 x%u, 3001 x%u\n",
                data->inventoryStatus.GetItemCount(1001, false, false), data->inventoryStatus.GetItemCount(1002, false, false),
                data->inventoryStatus.GetItemCount(3001, false, false));
    const vesk::CBtlCharaDataTable* battle = vesk::GetBtlCharaDataTable();
    if (battle == nullptr) return;
    // Members are numbered from 1 in party order (their battle data handles carry a generation).
    uint32_t number = 0;
    for (const vesk::PARTY_CHARA_INFO_P& entry : data->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!entry.charaHdl) continue;
        ++number;
        const vesk::PartyMemberWork* member = data->partyStatus.FindMemberWork(entry.charaHdl);
        if (member == nullptr || member->battleDataId == 0) continue;
        const vesk::BtlCharaData* chara = battle->GetBtlCharaData(member->battleDataId);
        if (chara == nullptr) continue;
        std::printf("quorvel2: play data: member %u HP %d/%d, MP %d/%d\n", static_cast<unsigned>(number),
                    static_cast<int>(chara->curHp), static_cast<int>(chara->maxHp), static_cast<int>(chara->curMp),
                    static_cast<int>(chara->maxMp));
    }
}

// The kingdom the run leaves: its points, each built or vacant building (its id, level, the
// parameter ids of the residents at work there, the ability it develops), and its residents
// (their parameter ids and the building each works at). Ids are printed as hex name hashes.
std::string KingdomReportId(uint32_t id) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

void ReportKingdomPlayData() {
    const vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const vesk::CGDDKingdomStatus* kingdom = vesk::GetKingdomStatus();
    if (data == nullptr || kingdom == nullptr) return;
    std::printf("quorvel2: play data: kingdom points %d\n", data->playData.m_Permanent.m_kingdom_point);
    for (const vesk::KINGDOM_BUILDING_DATA_P& b : kingdom->m_Parmanent.m_buildingData) {
        if (!b.hdl || b.buildingID == 0) continue;
        std::string workers;
        for (const auto& w : b.worker) {
            const vesk::KINGDOM_CHARA_DATA_P* r = w.hdl ? kingdom->GetResident(w.hdl) : nullptr;
            if (r != nullptr) workers += " " + KingdomReportId(r->paramID);
        }
        std::printf("quorvel2: play data: kingdom building %s level %u, workers:%s, developing %s\n",
                    KingdomReportId(b.buildingID).c_str(), b.level, workers.empty() ? " none" : workers.c_str(),
                    b.devAbilityID != 0 ? KingdomReportId(b.devAbilityID).c_str() : "nothing");
    }
    for (const vesk::KINGDOM_CHARA_DATA_P& r : kingdom->m_Parmanent.m_charaData) {
        if (!r.hdl) continue;
        std::printf("quorvel2: play data: kingdom resident %s works at %s\n", KingdomReportId(r.paramID).c_str(),
                    r.buildingID != 0 ? KingdomReportId(r.buildingID).c_str() : "nothing");
    }
}

// What the battles' drops left besides the money (reported above): the souls and balls the party
// picked up, and the green and blue souls among them.
void ReportDropPlayData() {
    const vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    if (data == nullptr) return;
    const auto& play = data->playData.m_Permanent;
    std::printf("quorvel2: play data: souls picked up %u (green %u, blue %u)\n", static_cast<unsigned>(play.m_GetSoul),
                play.m_GetSoulGreen, play.m_GetSoulBlue);
}

// What the main menu's pages leave: each party member's main weapon (the item id of the piece
// worn in slot 0, 0 for none) and the step of the sample story quest (kind 5, number 1: 0 not
// taken, 2 and on its steps, 255 cleared).
void ReportMainMenuPlayData() {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    if (data == nullptr) return;
    for (const vesk::PartyMemberWork& member : data->partyStatus.work.members) {
        const vesk::VS_CHARA_STATUS_P* status = member.handle ? data->charaStatus.GetCharaStatus(member.handle) : nullptr;
        if (status == nullptr) continue;
        const vesk::VS_INVINFO_EQUIPMENT_P* weapon = data->inventoryStatus.GetEquipmentRecordOfHandle(status->equip_hadle[0]);
        std::printf("quorvel2: play data: member 0x%08X main weapon %u\n", status->param_id_crc.value,
                    weapon != nullptr ? weapon->item_id_crc : 0u);
    }
    std::printf("quorvel2: play data: story quest 1002 step %u\n", vesk::GetQuestState(5, 1));
    std::printf("quorvel2: play data: quest 1001 step %u\n", vesk::GetQuestState(0, 1));
}

// The options the run leaves in the system save data: the pad vibration switch and whether the
// vibration table's off switch follows it.
void ReportSystemSaveData() {
    const vesk::CSystemSaveData* save = vesk::GetSystemSaveDataPart();
    if (save == nullptr) return;
    std::printf("quorvel2: system save: vibration %s, vibration off switch %s\n", save->m_Vibration ? "on" : "off",
                vesk::GetPadVibrationRequests().IsOff() ? "set" : "clear");
}

void ShutdownStore() {
    varo::SetThreadJobHandOffStats(nullptr);
    g_frameStats.Print();
    ReportBattleCharas();
    ReportFieldWorld();
    ReportPlayData();
    ReportShopPlayData();
    ReportKingdomPlayData();
    ReportDropPlayData();
    ReportMainMenuPlayData();
    ReportSystemSaveData();
    // A text that drew a character its font lacks showed the font's first glyph in its place.
    uint32_t missingCode = 0;
    if (const uint32_t missing = varo::CountMissingGlyphLookups(&missingCode); missing != 0)
        std::printf("quorvel2: text: %u characters drawn that their font lacks (the last U+%04X)\n", missing,
                    missingCode);
    // A draw whose effect the shader library lacks drew the fallback magenta in its place.
    uint32_t fallbackTechnique = 0;
    if (const uint64_t fallbacks = varo::CountFallbackEffectDraws(&fallbackTechnique); fallbacks != 0)
        std::printf("quorvel2: graphics: %llu draws with the fallback effect Error (the last asked for technique "
                    "0x%08X)\n",
                    static_cast<unsigned long long>(fallbacks), fallbackTechnique);
    // Draws that chose no shader effect (or a technique their effect lacks) drew nothing at all.
    if (const uint64_t dropped = varo::CountDrawsWithoutEffect(); dropped != 0)
        std::printf("quorvel2: draws without a shader effect (nothing drawn): %llu\n",
                    static_cast<unsigned long long>(dropped));
    {
        const varo::MODEL_RENDER_STATS models = varo::GetModelRenderStats();
        std::printf("quorvel2: default model list, last frame: %u models, %u primitives\n", models.models,
                    models.primitives);
    }
    std::printf("quorvel2: shut down after %u frames (%u in the field)\n", g_headlessServices.m_frames,
                g_fieldProbe.fieldFrames);
    if (g_options.stats) {
        PrintAudioStats();
        PrintGraphicsStats();
    }
    if (g_options.heapPeak)
        std::printf("quorvel2: heap peak: %zu bytes (the largest in use at a frame's end)\n", g_headlessServices.m_heapPeak);
    if (!g_options.inputScript.empty()) {
        std::printf("quorvel2: input script: %u of %u changes replayed\n", g_inputScript.GetAppliedCount(),
                    g_inputScript.GetEventCount());
    }
    uint32_t stageTypes = 0;
    for (uint32_t i = 0; i < varo::kPriorityStageCount; ++i) {
        if (varo::GetPriorityStageType(static_cast<varo::PriorityStage>(i)) != nullptr) ++stageTypes;
    }
    const vesk::CMainComponent* main = vesk::FindMainComponent();
    uint32_t packsLoaded = 0;
    if (main != nullptr) {
        for (const varo::CResTexture* pack :
             {main->m_pCharaTexturePack, main->m_pCubemapPack, main->m_pPostEffectPack, main->m_pNoisePack}) {
            if (pack != nullptr && pack->IsLoaded()) ++packsLoaded;
        }
    }
    std::printf("quorvel2: %u common texture packs loaded\n", packsLoaded);
    uint32_t packsBound = 0;
    if (main != nullptr && main->m_pPipeline != nullptr) {
        using Pipeline = varo::CRenderPipeline;
        for (Pipeline::PackSlot slot : {Pipeline::kPackEdgeTone, Pipeline::kPackCubemap, Pipeline::kPackLensFlare,
                                        Pipeline::kPackNoise}) {
            if (main->m_pPipeline->GetPack(slot) != nullptr) ++packsBound;
        }
    }
    std::printf("quorvel2: %u common texture packs bound in the pipeline\n", packsBound);
    std::printf("quorvel2: %u draw-priority types, pipeline %s\n", stageTypes,
                main != nullptr && main->m_pPipeline != nullptr ? "bound" : "not bound");
    // A run whose device was lost, or whose screenshots could not be written, did not do its job.
    if (g_headlessServices.m_deviceLost || g_headlessServices.m_screenshotFailed) {
        std::fflush(stdout);
        plat::os::QuickExit(1);
    }
}

// A headless run has nobody to answer the title's question after the system save failed to be
// written anew: it stops, naming the folder it was given, rather than play on with saves that
// can never be kept.
void StopOnUnwritableSaveFolder(const char* folder) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "quorvel2: the save folder %s cannot be written (read-only, not a folder, or full): a headless run "
                 "stops here\n",
                 folder);
    plat::os::QuickExit(1);
}

// A headless run whose road waits on a file that is missing, empty or damaged would stand still
// until its frames run out and end as if it had played: it stops, naming the file.
void StopOnBadData(const char* file, const char* what) {
    std::fflush(stdout);
    std::fprintf(stderr, "quorvel2: %s is missing, empty or damaged (%s): a headless run stops here\n", file, what);
    plat::os::QuickExit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Whole lines, in the order written, when stdout and stderr go to one file or pipe: a report
    // on stderr never lands in the middle of a line of the run's trace.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A write past a file-size limit then fails as a full disk does (the save removes its
    // temporary file and reports) instead of ending the process in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    // The process-wide barrier the graphics contexts hand over with is registered while this is
    // the only thread: the kernel then has no other thread to wait for, where the first context,
    // made once the workers run, waited a scheduler grace period (10-30 ms) in the middle of the
    // start-up.
    (void)plat::os::HasProcessBarrier();
    if (!ParseOptions(argc, argv, &g_options)) return 2;
    if (g_options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!g_options.inputScript.empty()) {
        std::string error;
        if (!g_inputScript.LoadFile(g_options.inputScript.c_str(), &error)) {
            std::fprintf(stderr, "quorvel2: input script refused: %s\n", error.c_str());
            return 2;
        }
        // A script with an end line runs to it; a frame budget then counts only when given.
        if (g_inputScript.HasEnd() && !g_options.framesGiven) g_options.frames = 0;
    }
    if (g_options.fieldFrames != 0 && !g_options.framesGiven) g_options.frames = 0;
    if (!ChooseWindow(&g_options)) return 2;
    // A person's windowed run goes on until the window's end menu or a quit.
    if (!g_options.headless && g_options.inputScript.empty() && !g_options.framesGiven) g_options.frames = 0;
    varo::AppStages stages;
    // A screen whose files cannot be read is named and closed rather than left standing.
    vesk::CMenuController::EnableBrokenScreenSweep(true);
    stages.init = &StartUp;
    stages.term = &TearDown;
    stages.shutdownStore = &ShutdownStore;
    // A headless run, and any replay of a script, steps fixed 1/60 s frames on the frames' own
    // local time and seeds, so the script's frame numbers and the saves hold run after run.
    if (g_options.headless || !g_options.inputScript.empty()) {
        varo::SetClockSource(&kHeadlessClock);
        varo::SetRandomSeedSource(&HeadlessSeed);
        varo::SeedRandomChannels(kHeadlessSeed);
        stages.frameTime = &HeadlessFrameTime;
        varo::SetFixedStepFrames(true);
        if (g_options.headless) {
            vesk::SetSystemSaveUnwritableStop(&StopOnUnwritableSaveFolder);
            varo::SetBadDataStop(&StopOnBadData);
        }
    }
    // No display to pace for headless, whatever the system save's options say; a window is paced
    // by the sleeping pacer until the graphics device presents in step with the display.
    stages.unpaced = g_options.headless;
    stages.sleepingPacer = !g_options.headless;
    if (!ChooseGraphicsDevice()) return 1;
    varo::SetAppStages(stages);
    // A windowed run plays its sound on a device; a headless one only when the environment names
    // an audio driver, so that headless runs stay what they were unless asked.
    plat::audio::SetDeviceOutput(!g_options.headless || plat::audio::IsDeviceAskedForByEnvironment());
    if (g_options.soundTrace) varo::GetSoundManager().SetPlayStartHook(&TraceSoundStart);
    const int32_t code = varo::RunProcessEntry();
    // A normal run ends inside the entry with status 0, so coming back means the start-up failed
    // (its error was shown and it was torn down): a headless run says so in its status, so that a
    // script or CI can tell it from a good run.
    if (g_options.headless && code == 0) return 1;
    return code;
}
