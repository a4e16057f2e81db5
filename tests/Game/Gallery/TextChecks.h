#pragma once

#include "FrameChecks.h"

#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace gallery {

// The keys of a string table: the first field of every line after the header.
std::set<std::string> readTextKeys(const std::string& path);

// The pattern of texts that only stand in for one ("DE: ...", "About the ...", "Counter 1020"),
// or empty when the text is none of them.
std::string placeholderPattern(const std::string& text);

// What the shown labels say, judged as a player reads them: a label showing a key of `keys` or a
// text shaped like a key, or a placeholder, is a "text" finding naming the node and the text.
std::vector<Finding> checkTexts(engine::Node* root, const std::set<std::string>& keys);

// Findings for the keys whose lookup gave an empty text, from the log lines the string table
// writes for them.
std::vector<Finding> emptyTextFindings(const std::vector<std::string>& logLines);

} // namespace gallery
