/*
 * Keeps the list of lit pieces in step with the lights: a piece enters it once, and a dying light
 * tells each listed piece to forget it.
 */
#include "Board/MineLight.h"

#include "Board/Puzzle.h"

MineLight& MineLight::operator=(const MineLight& other)
{
    // The list is not assigned: the pieces still point at this light, not at `other`.
    mColour = other.mColour;
    mPosition = other.mPosition;
    mfIntensity = other.mfIntensity;
    return *this;
}

MineLight::~MineLight()
{
    // Each piece forgets it; the list is not touched again while it is walked.
    const std::vector<Puzzle*> lit = std::move(mvLitPieces);
    mvLitPieces.clear();
    for (Puzzle* piece : lit)
        piece->ForgetLight(this);
}

void MineLight::Lights(Puzzle* piece)
{
    if (std::find(mvLitPieces.begin(), mvLitPieces.end(), piece) == mvLitPieces.end())
        mvLitPieces.push_back(piece);
}

void MineLight::StopsLighting(Puzzle* piece)
{
    mvLitPieces.erase(std::remove(mvLitPieces.begin(), mvLitPieces.end(), piece), mvLitPieces.end());
}
