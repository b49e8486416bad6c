// The road trace ("quorvel2: road: " lines) of what a program-level test plays, as the headless
// program prints it: on and stdout captured while the capture lives (or until Lines()), then the
// lines in order without their prefix. One capture at a time (it takes gtest's stdout capture).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/system/run_trace.h"
#include "tests/support/road_line.h"

namespace varo::test {

class RoadTraceCapture {
public:
    RoadTraceCapture() {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        vesk::SetRoadTrace(true);
    }
    ~RoadTraceCapture() { Stop(); }
    RoadTraceCapture(const RoadTraceCapture&) = delete;
    RoadTraceCapture& operator=(const RoadTraceCapture&) = delete;

    // The road lines printed since the capture began that start with one of `kinds` ("battle",
    // "scene SceneBattle", ...; every road line when empty); the capture ends with the first call.
    const std::vector<std::string>& Lines(const std::vector<std::string>& kinds = {}) {
        Stop();
        m_filtered.clear();
        for (const std::string& line : m_lines) {
            bool keep = kinds.empty();
            for (const std::string& kind : kinds) keep = keep || line.rfind(kind, 0) == 0;
            if (keep) m_filtered.push_back(line);
        }
        return m_filtered;
    }

private:
    void Stop() {
        if (m_stopped) return;
        m_stopped = true;
        vesk::SetRoadTrace(false);
        std::fflush(stdout);
        std::istringstream text(::testing::internal::GetCapturedStdout());
        static const std::string kPrefix = "quorvel2: road: ";
        for (std::string line; std::getline(text, line);) {
            if (line.rfind(kPrefix, 0) == 0) m_lines.push_back(RoadLineText(line.substr(kPrefix.size())));
        }
    }
    bool m_stopped = false;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_filtered;
};

}  // namespace varo::test
