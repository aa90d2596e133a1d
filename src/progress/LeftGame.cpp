#include "progress/LeftGame.hpp"

std::function<std::optional<LeftGame::Waiting>(int)> LeftGame::load;
std::function<std::optional<int>(int)> LeftGame::peek;
std::function<void(int)> LeftGame::remove;
