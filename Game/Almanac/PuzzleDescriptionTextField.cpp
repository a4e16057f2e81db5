/*
 * Supplies the text of a piece's description to the scrolling field it derives from. create stores
 * the piece and initialises the field, and CreateTextNode turns the piece's name and body keys
 * into the node that is scrolled.
 */
#include "Almanac/PuzzleDescriptionTextField.h"

#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"

PuzzleDescriptionTextField* PuzzleDescriptionTextField::create(const PuzzleDefinition* puzzle,
                                                               const engine::Size& viewSize)
{
    auto* field = new PuzzleDescriptionTextField();
    // Set before init, so a CreateTextNode call made during init already finds the piece and does
    // not return the empty node.
    field->mpPuzzle = puzzle;
    if (!field->init(viewSize))
    {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

engine::Node* PuzzleDescriptionTextField::CreateTextNode()
{
    if (mpPuzzle == nullptr)
        return engine::Node::create();
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    // Without a localisation manager the key itself is shown. A piece with no description lines
    // and the name key PIECE looks up PIECE_DESC for its body.
    auto text = [strings](const std::string& key) { return strings != nullptr ? strings->GetString(key) : key; };
    // A kind with its own description lines uses the first; the others follow the name.
    const std::string bodyKey =
        mpPuzzle->mvDescriptionKeys.empty() ? mpPuzzle->msNameKey + "_DESC" : mpPuzzle->mvDescriptionKeys.front();
    return CreateHeaderAndBody(text(mpPuzzle->msNameKey), text(bodyKey), static_cast<unsigned int>(mViewSize.width));
}
