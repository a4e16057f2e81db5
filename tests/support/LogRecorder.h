#pragma once

#include "base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// Records the log lines while it lives, each without its closing newline; the sink is cleared at
// the end, so it must not outlive another capture.
class LogRecorder
{
public:
    LogRecorder()
    {
        lines().clear();
        engine::setLogSink([](const char* text) {
            std::string line(text);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines().push_back(line);
        });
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
    bool has(const std::string& line) const
    {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        return std::any_of(lines().begin(), lines().end(),
                           [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; });
    }
    const std::vector<std::string>& all() const { return lines(); }

    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> recorded;
        return recorded;
    }
};

} // namespace testsupport
