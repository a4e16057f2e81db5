#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

class PuzzleDefinition;

// The text key of one property flag of a piece: "pf_" and the flag's bit value.
std::string GetPuzzlePropertyTextKey(std::int32_t flag, const PuzzleDefinition* puzzle);
// A bulleted line of the key's text wrapped to `width`; `kind` and `known` choose the look of the
// almanac's lines, of which these popups use kind 4, known. Null when nothing can be drawn.
engine::Node* CreatePuzzleInfoLine(int kind, const std::string& textKey, bool known, float width);
