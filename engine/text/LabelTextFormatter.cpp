/*
 * Lays out an atlas label by reading and writing its fields. createStringSprites walks the current
 * text with a pen and records letter positions; multilineText uses those positions to choose line
 * breaks and replaces the text; alignText shifts whole lines sideways. The order matters: wrapping
 * needs an earlier placement, the wrapped text must be placed again, and alignment expects fresh
 * left-aligned positions. Placement computes in pixels and stores points, with y growing upwards.
 */
#include "text/LabelTextFormatter.h"

#include "base/Log.h"
#include "director/Director.h"
#include "text/Label.h"
#include "text/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// isUnicodeSpace accepts line breaks, so they are removed too.
void trimTrailingSpace(std::u16string& text)
{
    while (!text.empty() && isUnicodeSpace(text.back()))
        text.pop_back();
}

bool isOnlySpaces(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' '; });
}

} // namespace

// The line count, line height and kernings must already match the current text, since the first
// line's start and the letter positions come from them. For an empty text it returns before
// touching the content size.
bool LabelTextFormatter::createStringSprites(Label* label)
{
    label->_limitShowCount = 0;
    const std::u16string& text = label->_currentUTF16String;
    if (text.empty())
        return false;

    const float csf = contentScaleFactor();
    const float lineHeight = label->_commonLineHeight;
    const auto totalHeight = static_cast<unsigned>(lineHeight * static_cast<float>(label->_currNumLines));
    int nextY = 0;
    unsigned contentHeight = totalHeight;
    if (label->_labelHeight == 0)
        nextY = static_cast<int>(totalHeight);
    else
    {
        const float boxHeight = csf * static_cast<float>(label->_labelHeight);
        // A box too short for the text counts only whole lines: with a height of 50 and three
        // lines of 20, contentHeight is 40. Centring then starts at (50 + 40) / 2 = 45, and two
        // lines take 45 to 25 and 25 to 5, leaving 5 free above and below.
        if (boxHeight < static_cast<float>(totalHeight) && lineHeight > 0.0f)
            contentHeight = static_cast<unsigned>(lineHeight * static_cast<float>(static_cast<int>(boxHeight / lineHeight)));
        switch (label->_vAlignment)
        {
        case TextVAlignment::TOP:
            nextY = static_cast<int>(boxHeight);
            break;
        case TextVAlignment::CENTER:
            nextY = static_cast<int>((boxHeight + static_cast<float>(contentHeight)) / 2.0f);
            break;
        case TextVAlignment::BOTTOM:
            nextY = static_cast<int>(contentHeight);
            break;
        default:
            nextY = static_cast<int>(totalHeight);
            break;
        }
    }

    const bool tight = label->_currentLabelType == Label::LabelType::TTF && label->_tightVerticalBounds;
    float topMost = 0.0f;
    float bottomClip = 0.0f;
    int lineIndex = 0;
    bool firstInLine = true;
    int penX = 0;
    int longestLine = 0;
    FontLetterDefinition def;
    const std::vector<int>& kernings = label->_horizontalKernings;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        def = FontLetterDefinition();
        if (!label->_fontAtlas->getLetterDefinitionForChar(c, def))
        {
            def.offsetX = -1.0f;
            def.offsetY = -1.0f;
            def.xAdvance = -1;
            def.validDefinition = false;
        }
        const int letterIndex = static_cast<int>(i);

        if (c == u'\n')
        {
            label->recordPlaceholderInfo(letterIndex);
            // The room is checked only at line breaks, so the first line is placed even in a box
            // lower than one line.
            nextY -= static_cast<int>(lineHeight);
            // The next line would start below the box.
            if (lineHeight > static_cast<float>(nextY))
                break;
            penX = 0;
            ++lineIndex;
            firstInLine = true;
            continue;
        }

        // topMost is the smallest gap above the glyphs of the first line; bottomClip starts afresh
        // on each line, so the last line with glyphs decides it. Glyphs without height are left
        // out.
        if (tight && def.height > 0.0f)
        {
            const auto clip = static_cast<float>(def.clipBottom);
            if (firstInLine)
            {
                bottomClip = clip;
                if (lineIndex == 0)
                    topMost = def.offsetY;
                firstInLine = false;
            }
            else
            {
                bottomClip = std::min(bottomClip, clip);
                if (lineIndex == 0)
                    topMost = std::min(topMost, def.offsetY);
            }
        }

        const int kerning = i < kernings.size() ? kernings[i] : 0;
        // Offsets, advances and kernings are in pixels, hence the division. The kerning moves this
        // letter and, through the pen, those after it.
        const Vec2 position(static_cast<float>(penX + static_cast<int>(def.offsetX) + kerning) / csf,
                            static_cast<float>(nextY - static_cast<int>(def.offsetY)) / csf);
        label->recordLetterInfo(position, def, letterIndex);
        // A character missing from the font is still recorded under its index, but it does not
        // move the pen.
        if (def.validDefinition)
        {
            penX += def.xAdvance + kerning;
            longestLine = std::max(longestLine, penX);
        }
        else
            log("WARNING: can't find letter definition in font file for letter: %c", static_cast<int>(c));
    }

    // A last glyph wider than its advance is not cut.
    float width = static_cast<float>(longestLine);
    // def still holds the last character examined. At scale 1, a glyph 12 wide that advances 10
    // turns a longest line of 100 into 102.
    if (csf * def.width > static_cast<float>(def.xAdvance))
        width = csf * def.width + static_cast<float>(longestLine - def.xAdvance);
    float height = label->_labelHeight > 0 ? csf * static_cast<float>(label->_labelHeight) : static_cast<float>(contentHeight);

    if (tight)
    {
        // The height loses both gaps, in whole points, while the letters move down by the lower
        // one alone: at scale 1, gaps of 4 above and 6 below turn a height of 60 into 50 and lower
        // the letters by 6.
        height -= csf * static_cast<float>(static_cast<int>((topMost + bottomClip) / csf));
        for (int i = 0; i < label->_limitShowCount; ++i)
            label->_lettersInfo[static_cast<std::size_t>(i)].position.y -= bottomClip / csf;
    }
    label->setContentSize(Size(width / csf, height / csf));
    return true;
}

// Line widths are differences between positions of the earlier placement, times the label's
// horizontal scale. At scale 1, with letters 10 wide and a limit of 50, "aaa bbb" overflows at the
// second b, whose right edge is at 60, and the whole word moves to a new line. A word longer than
// the limit is not split unless it holds CJK characters.
bool LabelTextFormatter::multilineText(Label* label)
{
    const float limit = static_cast<float>(label->_maxLineWidth);
    const float scaleX = label->getScaleX();
    const std::u16string& text = label->_currentUTF16String;
    const int letterCount = std::min(label->_limitShowCount, static_cast<int>(text.size()));

    std::u16string wrapped;
    std::u16string lastWord;
    bool startOfLine = false;
    bool startOfWord = false;
    float startOfLineX = -1.0f;
    float startOfWordX = -1.0f;

    auto endLine = [&]() {
        trimTrailingSpace(lastWord);
        lastWord.push_back(u'\n');
        wrapped += lastWord;
        lastWord.clear();
        startOfWord = startOfLine = false;
        startOfWordX = startOfLineX = -1.0f;
    };

    int i = 0;
    while (i < letterCount)
    {
        // Placeholders: line breaks end the line; letters missing from the font are dropped.
        const LetterInfo* info = &label->_lettersInfo[static_cast<std::size_t>(i)];
        while (!info->def.validDefinition)
        {
            if (text[static_cast<std::size_t>(i)] == u'\n')
                endLine();
            if (++i >= letterCount)
                break;
            info = &label->_lettersInfo[static_cast<std::size_t>(i)];
        }
        if (i >= letterCount)
            break;

        const char16_t c = text[static_cast<std::size_t>(i)];
        if (!startOfWord)
            startOfWordX = scaleX * info->position.x;
        // After a word wraps, startOfLine is false but startOfWord is true, so the new line is
        // measured from the start of the word carried over.
        if (!startOfLine)
            startOfLineX = startOfWordX;

        const bool space = isUnicodeSpace(c);
        const bool cjk = isCJKUnicode(c);
        if (space || (!lastWord.empty() && isCJKUnicode(lastWord.back()) && !cjk))
        {
            if (space)
                lastWord.push_back(c);
            wrapped += lastWord;
            lastWord.clear();
            if (!space)
                lastWord.push_back(c);
            startOfLine = true;
            startOfWord = false;
            startOfWordX = -1.0f;
            ++i;
            continue;
        }

        const float right = scaleX * (info->position.x + info->contentSize.width);
        // A letter wider than a whole line stays where it is.
        if (right - startOfLineX > limit && startOfLine)
        {
            if (!cjk)
            {
                lastWord.push_back(c);
                if (isOnlySpaces(wrapped))
                    wrapped.clear();
                else
                {
                    // This also takes off a break added earlier: each further letter of an
                    // overlong word comes back here, and without the trim the breaks would pile up
                    // as empty lines.
                    trimTrailingSpace(wrapped);
                    if (!wrapped.empty())
                        wrapped.push_back(u'\n');
                }
                startOfLine = false;
                startOfLineX = -1.0f;
                startOfWord = true;
                ++i;
            }
            else
                endLine(); // the same letter starts the next line
            // endLine leaves the index alone but clears startOfLine, so the same letter cannot
            // overflow again and the loop moves on.
            continue;
        }
        lastWord.push_back(c);
        startOfLine = startOfWord = true;
        ++i;
    }
    wrapped += lastWord;

    // The line count and kernings are computed from the new text, so it is stored first. Its
    // indices may no longer match _lettersInfo until the letters are placed again.
    label->_currentUTF16String = wrapped;
    label->computeStringNumLines();
    label->computeHorizontalKernings(label->_currentUTF16String);
    return true;
}

bool LabelTextFormatter::alignText(Label* label)
{
    const Size size = label->_contentSize;
    const float labelWidth = static_cast<float>(label->_labelWidth);
    // A fixed width only widens the content; wider text keeps its own width.
    if (size.width < labelWidth)
        label->setContentSize(Size(labelWidth, size.height));
    const float width = label->_contentSize.width;

    const std::u16string& text = label->_currentUTF16String;
    int lineNumber = 0;
    int previousLetters = 0;
    int lineLength = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        const char16_t c = i < text.size() ? text[i] : u'\0';
        if (c != u'\n' && c != u'\0')
        {
            ++lineLength;
            continue;
        }
        if (lineLength == 0)
        {
            ++lineNumber;
            continue;
        }
        // Each break passed takes up an index, which lineNumber adds: for "ab", a break and "cde",
        // the second line ends at 2 + 1 + 3 - 1 = 5, the index of the e.
        const int index = previousLetters + lineNumber + lineLength - 1;
        // Lines cut off at the bottom of the box have no letters to move.
        if (index < 0 || index >= label->_limitShowCount)
            break;
        const LetterInfo& last = label->_lettersInfo[static_cast<std::size_t>(index)];
        if (!last.def.validDefinition)
            continue; // the line goes on into the next one

        const float lineRight = last.position.x + last.contentSize.width;
        // With a width of 100 and a line ending at 60, the shift is 40 for right and 20 for centre
        // alignment. Centring the same positions twice would add another 10.
        float shift = 0.0f;
        if (label->_hAlignment == TextHAlignment::RIGHT)
            shift = width - lineRight;
        else if (label->_hAlignment == TextHAlignment::CENTER)
            shift = width / 2.0f - lineRight / 2.0f;
        if (shift != 0.0f)
        {
            for (int j = 0; j < lineLength; ++j)
            {
                const int letter = previousLetters + lineNumber + j;
                if (letter < label->_limitShowCount)
                    label->_lettersInfo[static_cast<std::size_t>(letter)].position.x += shift;
            }
        }
        ++lineNumber;
        previousLetters += lineLength;
        lineLength = 0;
    }
    return true;
}

} // namespace engine
