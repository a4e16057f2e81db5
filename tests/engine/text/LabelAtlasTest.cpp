/*
 * Checks how LabelAtlas turns a string into textured quads cut from a grid image. The character
 * code less the start character picks the cell, counted along the rows, and each character is
 * placed one cell width further right. The tests read the quads straight from the label's texture
 * atlas, so nothing is drawn.
 */
#include "text/LabelAtlas.h"

#include "TextFixture.h"
#include "renderer/TextureAtlas.h"
#include "textures/Texture2D.h"

#include <vector>

using namespace engine;

class LabelAtlasTest : public TextFixture
{
protected:
    // A 120 x 64 digits image: two rows of ten 12 x 32 cells.
    Texture2D* digits()
    {
        auto* texture = new Texture2D();
        const std::vector<unsigned char> pixels(120 * 64 * 4, 255);
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 120, 64, Size(120, 64)));
        // Keeps the reference that came with new, so the texture lasts until TearDown.
        _textures.push_back(texture);
        return texture;
    }

    void TearDown() override
    {
        for (Texture2D* texture : _textures)
            texture->release();
        TextFixture::TearDown();
    }

    std::vector<Texture2D*> _textures;
};

TEST_F(LabelAtlasTest, EachCharacterDrawsItsCell)
{
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_TRUE(label->initWithString("10", digits(), 12, 32, '0'));
    // Two characters of 12 give 24; the height is one cell.
    EXPECT_EQ(label->getContentSize(), Size(24, 32));
    EXPECT_EQ(label->getQuadsToDraw(), 2);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = -1, Label = '10'>");

    const TexturedQuad* quads = label->getTextureAtlas()->getQuads();
    // "1" is cell 1 of the first row, "0" cell 0.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoord.u, 12.0f / 120.0f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoord.u, 24.0f / 120.0f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoord.v, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoord.u, 0.0f);
    // Positions have y upwards: the top left corner is at 32 and the bottom right at 0.
    EXPECT_EQ(quads[1].tl.position.x, 12.0f);
    EXPECT_EQ(quads[1].tl.position.y, 32.0f);
    EXPECT_EQ(quads[1].br.position.x, 24.0f);
    EXPECT_EQ(quads[1].br.position.y, 0.0f);
}

TEST_F(LabelAtlasTest, CharactersBelowTheFirstWrapAroundAndTextsGrow)
{
    LabelAtlas* label = LabelAtlas::create();
    // Starting from an empty text makes the atlas grow to 12 quads in the next step.
    ASSERT_TRUE(label->initWithString("", digits(), 12, 32, '0'));
    // '/' is one below '0': cell 255, row 25 of a 10-wide grid.
    label->setString("/12345678901");
    EXPECT_EQ(label->getQuadsToDraw(), 12);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 12);
    const TexturedQuad& wrapped = label->getTextureAtlas()->getQuads()[0];
    // 255 % 10 = 5 and 255 / 10 = 25, so v is 12.5, past the image and not clamped.
    EXPECT_FLOAT_EQ(wrapped.tl.texCoord.u, 5 * 12.0f / 120.0f);
    EXPECT_FLOAT_EQ(wrapped.tl.texCoord.v, 25 * 32.0f / 64.0f);

    EXPECT_FALSE(LabelAtlas::create()->initWithString("1", nullptr, 12, 32, '0'));
}
