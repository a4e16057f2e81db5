#pragma once

#include <map>
#include <string>

class Puzzle;

// The eight direction pictures of a piece whose kind has them: key d (0 to 7) names
// "<base>_0<i>.png" with d = i mod 8, so direction 0 is the eighth picture.
class DirectionalImageSet
{
public:
    DirectionalImageSet(const std::string& imageName, Puzzle* owner);

    int GetDirection() const { return miDirection; }
    // The entry with the smallest key not below the direction; "" when there is none.
    std::string GetCurrentImageName() const;
    // Loads the direction's animation into the owner when the direction changes.
    void SetDirection(int direction);

private:
    int miDirection = 1;
    std::string msBaseName;
    std::map<int, std::string> mImages;
    Puzzle* mpOwner;
};
