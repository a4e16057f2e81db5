#pragma once

// The gallery draws every screen of the game from the real content pack at the sizes players
// use (1024 x 768 and 1136 x 640), checks each frame and writes it to build/gallery/, where
// index.html shows the sizes side by side with what the checks found. The checks: every visible
// label reads at 3 : 1 or more against what lies behind it; no label or button passes the screen's
// edge or its popup's or banner's bounds, and no label its bar's or slice's; no two sibling
// buttons cover more than a quarter of the smaller one; no missing-frame placeholder is drawn.
// Screens are drawn as a player's run draws them, without the developer menu; the screens of the
// group "debug menu" alone are drawn with it.
//
// Adding a screen: in the file of its group (or a new *Screens.cpp here, which the build picks
// up), write
//
//     GALLERY_SCREEN("bars", "top bar, village")
//     {
//         screen.scene->CreateTopBar(1, screen.village());
//     }
//
// The body builds the screen on a fresh running scene (`screen.scene`, a KVScene of the kind given
// with GALLERY_SCREEN_OF, 2 by default), or runs a scene of the game in its place with
// `screen.show(MainMenuScene::create(1))`, which is then the one drawn. Each screen starts with a
// new player and the demo configuration. It may add nodes, open popups, set hooks (and clear
// them again in `screen.cleanUps`, run after the picture) and ask for frames to pass
// (`screen.settle`) before the picture is taken. A screen that still fails a check names it and
// the node it covers (a part of the node's path) and the reason in `screen.waive("contrast",
// "Label \"GP", "why")`, which keeps the finding in the index but lets the run pass. A waiver
// that covers no finding fails the run: its reason is no longer true.

#include "Config/VillageDefinition.h"
#include "UI/KVScene.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gallery {

// A scene that asks nothing of the game: a stand-in for the screens that are not scenes. Its
// backdrop is the village's grass, so that what floats over a scene is judged on a scene.
class GalleryScene : public KVScene
{
public:
    static GalleryScene* create(int sceneType);
    bool init() override;

    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}

private:
    explicit GalleryScene(int sceneType) : KVScene(sceneType) {}
};

// What a screen's body works with.
struct Screen
{
    GalleryScene* scene = nullptr;
    float width = 0;
    float height = 0;
    float settle = 0.5f; // seconds of frames before the picture
    struct Waiver
    {
        std::string check;
        std::string node; // a part of the covered node's path
        std::string reason;
        bool used = false;
    };
    std::vector<Waiver> waivers;
    std::vector<std::function<void()>> cleanUps; // run after the picture, last first

    void waive(const std::string& check, const std::string& node, const std::string& reason)
    {
        waivers.push_back({check, node, reason, false});
    }
    // Runs `scene` (entered, its transition done) as the screen drawn instead of `scene`.
    void show(engine::Scene* shown);
    engine::Scene* drawn() const { return mpShown != nullptr ? mpShown : scene; }
    // A village of the demo pack, alive for the screen.
    VillageDefinition* village();

    VillageDefinition mVillage{2};
    engine::Scene* mpShown = nullptr;
};

struct Registration
{
    std::string group;
    std::string name;
    int sceneType;
    std::function<void(Screen&)> build;
};

std::vector<Registration>& registrations();

struct Registrar
{
    Registrar(const char* group, const char* name, int sceneType, void (*build)(Screen&))
    {
        registrations().push_back({group, name, sceneType, build});
    }
};

} // namespace gallery

#define GALLERY_CONCAT_(a, b) a##b
#define GALLERY_CONCAT(a, b) GALLERY_CONCAT_(a, b)
// A screen on a scene of the given kind (2, a village, by default).
#define GALLERY_SCREEN_OF(group, name, sceneType)                                                             \
    static void GALLERY_CONCAT(galleryScreen_, __LINE__)(gallery::Screen & screen);                            \
    static const gallery::Registrar GALLERY_CONCAT(galleryRegistrar_, __LINE__)(                               \
        group, name, sceneType, &GALLERY_CONCAT(galleryScreen_, __LINE__));                                    \
    static void GALLERY_CONCAT(galleryScreen_, __LINE__)([[maybe_unused]] gallery::Screen & screen)
#define GALLERY_SCREEN(group, name) GALLERY_SCREEN_OF(group, name, 2)
