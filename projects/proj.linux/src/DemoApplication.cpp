/*
 * Sets up the view and the frame rate at launch, then builds one scene and hands it to the
 * director. The scene is stacked by z order: the gradient at -1, the board's pieces at the
 * default, the confetti at 1 and the title at 2. Launch fails without a GL view or a scene, while
 * a missing gradient, title or particle file just leaves that part out. Going to the background
 * stops the director's animation and coming back starts it again.
 */
#include "DemoApplication.h"

#include "ContentLoader.h"

#include "actions/DelayTime.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "core/Director.h"
#include "platform/GLView.h"
#include "scene/LayerGradient.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

namespace {

// A board of farm pieces that breathe one after another, under the game's title.
void buildBoard(engine::Scene* scene, const engine::Size& size)
{
    static const char* const kPieces[] = {"piece_apple.png", "piece_carrot.png", "piece_egg.png",
                                          "piece_grapes.png", "piece_bread.png", "piece_clover.png"};
    constexpr int kColumns = 7;
    constexpr int kRows = 5;
    constexpr float kCell = 84.0f;
    // The centre of the first cell, with the columns centred across the width: at 1024 points,
    // (1024 - 588) / 2 + 42 = 260.
    const engine::Vec2 origin((size.width - kColumns * kCell) / 2.0f + kCell / 2.0f, 120.0f);

    // Missing pieces show the error texture; the board is still laid out.
    ContentLoader::loadSheet("Atlases/puzzles.plist");
    for (int row = 0; row < kRows; ++row)
    {
        for (int column = 0; column < kColumns; ++column)
        {
            // Mixes the pieces without a random source, so each run shows the same board: row 1,
            // column 2 gives (7 + 22 + 2) % 6 = 1, the carrot.
            const char* name = kPieces[(row * 7 + column * 11 + row * column) % 6];
            engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(name);
            if (piece == nullptr)
                continue;
            // A piece fills 85 % of its cell's width; the lower bound of 1 keeps an empty frame
            // from dividing by zero.
            const float fit = kCell * 0.85f / std::max(piece->getContentSize().width, 1.0f);
            piece->setScale(fit);
            piece->setPosition(engine::Vec2(origin.x + column * kCell, origin.y + row * kCell));
            scene->addChild(piece);

            // The first delay grows along the diagonals, from 0 s to 0.5 s at the far corner. It
            // is inside the repeated sequence, so a cycle lasts 1.4 s to 1.9 s depending on the
            // cell.
            auto* breathe = engine::Sequence::create(
                engine::DelayTime::create(0.05f * static_cast<float>(row + column)),
                engine::ScaleTo::create(0.4f, fit * 1.12f), engine::ScaleTo::create(0.4f, fit),
                engine::DelayTime::create(0.6f));
            if (breathe != nullptr)
                piece->runAction(engine::RepeatForever::create(breathe));
        }
    }
}

} // namespace

bool DemoApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director->getOpenGLView();
    if (glView == nullptr)
        return false;

    glView->setDesignResolutionSize(1024.0f, 768.0f, engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60.0);

    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return false;
    // Read after the design resolution is set, since the layout below is in design points.
    const engine::Size size = director->getWinSize();

    if (auto* sky = engine::LayerGradient::create(engine::Color4B(64, 128, 200, 255),
                                                  engine::Color4B(40, 110, 60, 255)))
        scene->addChild(sky, -1);
    buildBoard(scene, size);

    if (engine::Label* title = engine::Label::createWithSystemFont("Korvalle 2", "Marker Felt", 64.0f))
    {
        title->setTextColor(engine::Color4B(255, 236, 170, 255));
        title->enableShadow();
        title->setPosition(engine::Vec2(size.width / 2.0f, size.height - 90.0f));
        scene->addChild(title, 2);
    }
    if (engine::ParticleSystemQuad* sparkle = ContentLoader::loadParticles("Particles/confetti_particle.plist"))
    {
        sparkle->setPosition(engine::Vec2(size.width / 2.0f, size.height - 60.0f));
        scene->addChild(sparkle, 1);
    }

    director->runWithScene(scene);
    return true;
}

void DemoApplication::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}
