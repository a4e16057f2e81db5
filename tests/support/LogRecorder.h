#pragma once

#include "base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// Records the log lines while it lives, for stages that keep none of their own; the sink is
// cleared at the end, so it must not outlive another capture.
class LogRecorder
{
public:
    LogRecorder()
    {
        lines().clear();
        engine::setLogSink([](const char* text) { lines().emplace_back(text); });
    }
    ~LogRecorder() { engine::setLogSink(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Lines holding `text`.
    int count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(lines().begin(), lines().end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    const std::vector<std::string>& all() const { return lines(); }

private:
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> recorded;
        return recorded;
    }
};

} // namespace testsupport
