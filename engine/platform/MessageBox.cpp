/*
 * Prints each alert to standard error and appends it to a list held for the whole process, which
 * callers read by reference and can clear.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace engine {
namespace {

std::vector<MessageBoxRecord>& shownMessageBoxes()
{
    static std::vector<MessageBoxRecord> records;
    return records;
}

} // namespace

void showMessageBox(const char* message, const char* title)
{
    MessageBoxRecord record;
    // The flag tells a null title from an empty one, as both are stored as an empty string.
    record.hasTitle = title != nullptr;
    record.title = title != nullptr ? title : "";
    record.hasMessage = message != nullptr;
    record.message = message != nullptr ? message : "";
    std::fprintf(stderr, "message box: %s: %s [OK]\n", record.title.c_str(), record.message.c_str());
    shownMessageBoxes().push_back(std::move(record));
}

const std::vector<MessageBoxRecord>& getShownMessageBoxes()
{
    return shownMessageBoxes();
}

void clearShownMessageBoxes()
{
    shownMessageBoxes().clear();
}

} // namespace engine
