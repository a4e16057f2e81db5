#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// One line "engine: <text>\n" on standard output, cut at 16380 characters; safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// printf-style formatting into a new string; empty when no scratch memory can be had.
std::string formatToString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the text of each log line also goes; null for none.
using LogSink = void (*)(const char* text);
void setLogSink(LogSink sink);
// The debug console's way in, asked before the sink above; the director binds it.
void setConsoleLogSink(LogSink sink);

} // namespace engine
