/*
 * Builds eight picture names from one image name and reloads the owner's animation as the
 * direction changes.
 */
#include "Board/DirectionalImageSet.h"

#include "Board/Puzzle.h"

#include <cstdio>

DirectionalImageSet::DirectionalImageSet(const std::string& imageName, Puzzle* owner)
    : msBaseName(imageName.substr(0, imageName.find('.'))), mpOwner(owner)
{
    for (int i = 1; i <= 8; ++i)
    {
        char name[256];
        std::snprintf(name, sizeof(name), "%s_0%i.png", msBaseName.c_str(), i);
        mImages[i % 8] = name;
    }
}

std::string DirectionalImageSet::GetCurrentImageName() const
{
    const auto found = mImages.lower_bound(miDirection);
    return found == mImages.end() ? std::string() : found->second;
}

void DirectionalImageSet::SetDirection(int direction)
{
    if (direction == miDirection)
        return;
    // A direction without a picture loads nothing but is still stored, so a repeat of it returns
    // early above.
    const auto found = mImages.find(direction);
    if (found != mImages.end() && mpOwner != nullptr)
        mpOwner->LoadAnimatedVisual(found->second);
    miDirection = direction;
}
