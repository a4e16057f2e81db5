#pragma once

#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord
{
    bool hasTitle = false;
    std::string title;
    bool hasMessage = false;
    std::string message;
};

// Shows an alert with one "OK" button and returns at once. Here it is written to standard error
// and kept in a list (which a window may show as an overlay); null texts stay absent.
void showMessageBox(const char* message, const char* title);

// Every message box shown since the start or the last clear, oldest first.
const std::vector<MessageBoxRecord>& getShownMessageBoxes();
void clearShownMessageBoxes();

} // namespace engine
