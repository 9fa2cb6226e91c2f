// What a screen reader says of the board's cars: a car's colour and kind,
// its place and the room it has (rows counted from the bottom, columns from
// the left, both from 1), and a move as it is made.
#pragma once

#include <string>

#include "model/block.h"

namespace Engine {
class SceneObject;
}

class BoardController;
class MapPlay;

namespace CarSpeech {

// "Red car", "Sky blue truck": the colour the car is drawn in.
std::string Kind(const Data::Block& block);
// "Red car, row 3, columns 1 to 2, can move right 1".
std::string Describe(const Data::Block& block, const MapPlay& play);
// "Red car right 2"; an undo "Undo, red car left 2"; the main car's last
// move adds "out through the exit".
std::string Move(const Data::Block& block, int cells, bool isUndo, bool solved);
// Names the car object by Describe, asked of the board each time.
void Attach(Engine::SceneObject& car, const BoardController& board, int blockId);

}  // namespace CarSpeech
