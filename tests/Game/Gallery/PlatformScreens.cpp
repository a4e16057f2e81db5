#include "Gallery.h"

#include "LocalGameKit.h"

#include "support/TempDir.h"

#include <memory>

GALLERY_SCREEN("platform", "games-service sign-in view")
{
    auto documents = std::make_shared<testsupport::TempDir>();
    auto kit = std::make_shared<LocalGameKit>(documents->path());
    kit->presentSignInView(std::make_shared<GameKitLayer::SignInView>());
    screen.cleanUps.push_back([kit, documents]() mutable {
        kit.reset();
        documents.reset();
    });
}
