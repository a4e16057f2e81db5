#include "text/LabelTextFormatter.h"

#include "TextFixture.h"
#include "base/Log.h"
#include "text/Label.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void recordLog(const char* text)
{
    logLines().push_back(text);
}

} // namespace

class LabelTextFormatterTest : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        _font = writeBitmapFont();
    }

    Label* label(const std::string& text, TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0)
    {
        Label* made = Label::createWithBMFont(_font, text, alignment, maxLineWidth);
        EXPECT_NE(made, nullptr);
        made->getContentSize(); // lays the text out
        return made;
    }

    static Vec2 position(Label* label, int index)
    {
        return label->getLettersInfo()[static_cast<std::size_t>(index)].position;
    }

    std::string _font;
};

TEST_F(LabelTextFormatterTest, LettersSitOnTheirLinesWithKerning)
{
    Label* two = label("AB\nA");
    EXPECT_EQ(two->getStringNumLines(), 2);
    EXPECT_EQ(two->getContentSize().height, 28.0f);
    // y is the top of the cell: the line's top (28) less the offset of 1.
    // Kerning closes the pair by moving its second letter.
    EXPECT_EQ(position(two, 0), Vec2(0, 27));
    EXPECT_EQ(position(two, 1), Vec2(10, 27));
    EXPECT_EQ(position(two, 3), Vec2(0, 13));
    EXPECT_EQ(two->getContentSize().width, 22.0f);
}

TEST_F(LabelTextFormatterTest, TrailingLineBreakOpensNoLine)
{
    Label* plain = label("AA");
    Label* trailing = label("AA\n");
    EXPECT_EQ(trailing->getStringNumLines(), 1);
    EXPECT_EQ(trailing->getContentSize().height, plain->getContentSize().height);
    EXPECT_EQ(label("")->getStringNumLines(), 0);
}

TEST_F(LabelTextFormatterTest, BoxHeightCutsOffTheLinesThatDoNotFit)
{
    Label* boxed = label("A\nA\nA");
    boxed->setDimensions(0, 28);
    boxed->getContentSize();
    // A, the break, A and the second break: the third line is not recorded.
    EXPECT_EQ(boxed->getLimitShowCount(), 4);
    EXPECT_EQ(position(boxed, 0).y, 27.0f);
    EXPECT_EQ(boxed->getContentSize().height, 28.0f);
}

TEST_F(LabelTextFormatterTest, WrappingMovesWholeWords)
{
    Label* wrapped = label("AA AA AA", TextHAlignment::LEFT, 40);
    EXPECT_EQ(wrapped->getStringNumLines(), 3);
    const std::vector<LetterInfo>& letters = wrapped->getLettersInfo();
    // "AA\nAA\nAA": each line starts at x 0, one line lower.
    EXPECT_EQ(position(wrapped, 3), Vec2(0, 41 - 14));
    EXPECT_EQ(position(wrapped, 6), Vec2(0, 41 - 28));
    EXPECT_FALSE(letters[2].def.validDefinition);
    EXPECT_LE(wrapped->getContentSize().width, 40.0f);
}

TEST_F(LabelTextFormatterTest, CJKBreaksBetweenCharactersAndLatinStartsAWord)
{
    Label* cjk = label("\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x80", TextHAlignment::LEFT, 40);
    EXPECT_EQ(cjk->getStringNumLines(), 2);
    // Three fit on the first line (right edge 34), the fourth starts the second.
    EXPECT_EQ(position(cjk, 4), Vec2(0, 13));

    // Without spaces, "AAAA" after a CJK letter moves as one word.
    Label* mixed = label("\xE4\xB8\x80\xE4\xB8\x80"
                         "AAA",
                         TextHAlignment::LEFT, 40);
    EXPECT_EQ(mixed->getStringNumLines(), 2);
    EXPECT_EQ(position(mixed, 3), Vec2(0, 13));
}

TEST_F(LabelTextFormatterTest, CentreAlignmentShiftsByHalfTheSpareWidth)
{
    // "AA A" is 40 wide: its last cell ends at 30 + 10.
    Label* centred = label("AA A", TextHAlignment::CENTER);
    centred->setDimensions(100, 0);
    centred->getContentSize();
    EXPECT_EQ(position(centred, 0).x, 30.0f);
    EXPECT_EQ(position(centred, 3).x, 60.0f);
    EXPECT_EQ(centred->getContentSize().width, 100.0f);

    Label* right = label("AA\nA", TextHAlignment::RIGHT);
    right->setDimensions(50, 0);
    right->getContentSize();
    EXPECT_EQ(position(right, 1).x, 40.0f);
    EXPECT_EQ(position(right, 3).x, 40.0f);
}

TEST_F(LabelTextFormatterTest, MissingLetterIsLoggedRecordedInvalidAndDoesNotAdvance)
{
    logLines().clear();
    setLogSink(recordLog);
    Label* missing = label("AZA");
    setLogSink(nullptr);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("WARNING: can't find letter definition in font file for letter: Z"), std::string::npos);
    EXPECT_FALSE(missing->getLettersInfo()[1].def.validDefinition);
    EXPECT_EQ(position(missing, 2).x, 12.0f);
}
