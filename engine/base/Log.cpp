#include "base/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kLogBufferSize = 16392;
constexpr std::size_t kLogLimit = 16381; // bytes including the terminating zero
constexpr std::size_t kFormatBufferSize = 102400;
constexpr char kPrefix[] = "engine: ";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

std::atomic<LogSink> gSink{nullptr};
std::atomic<LogSink> gConsoleSink{nullptr};

} // namespace

void setLogSink(LogSink sink)
{
    gSink.store(sink);
}

void setConsoleLogSink(LogSink sink)
{
    gConsoleSink.store(sink);
}

void logv(const char* format, va_list args)
{
    // The prefix goes in front of the text in one buffer: the line is formatted once and written
    // whole, rather than formatted again through "engine: %s".
    char line[kPrefixLength + kLogBufferSize];
    std::memcpy(line, kPrefix, kPrefixLength);
    char* buffer = line + kPrefixLength;
    int written = std::vsnprintf(buffer, kLogLimit, format, args);
    std::size_t length = 0;
    if (written > 0)
        length = static_cast<std::size_t>(written) < kLogLimit - 1 ? static_cast<std::size_t>(written)
                                                                    : kLogLimit - 1;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    // Up to the first zero, as a "%s" took it: a text with a zero in it ends there.
    std::fwrite(line, 1, kPrefixLength + std::strlen(buffer), stdout);
    std::fflush(stdout);
    if (LogSink console = gConsoleSink.load())
        console(buffer);
    if (LogSink sink = gSink.load())
        sink(buffer);
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

std::string formatToString(const char* format, ...)
{
    std::string result;
    char* scratch = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (scratch == nullptr)
        return result;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(scratch, kFormatBufferSize, format, args);
    va_end(args);
    if (written >= 0)
        result.assign(scratch);
    std::free(scratch);
    return result;
}

} // namespace engine
