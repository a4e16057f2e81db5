#pragma once

namespace engine {

class Label;

// The layout of an atlas label: letter positions, line wrapping and alignment. It works on the
// label's layout fields directly; the label calls it from its `alignText`.
class LabelTextFormatter
{
public:
    // Places every letter and sets the label's content size. False for an empty text.
    static bool createStringSprites(Label* label);
    // Breaks lines so none is wider than the label's maximum line width; replaces the label's
    // current text.
    static bool multilineText(Label* label);
    // Shifts the letters of each line for centre or right alignment.
    static bool alignText(Label* label);
};

} // namespace engine
