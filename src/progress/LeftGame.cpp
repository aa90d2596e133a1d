/*
 * Defines the three hook pointers, null until functions are installed in them.
 */
#include "progress/LeftGame.hpp"

std::optional<LeftGame::Waiting> (*LeftGame::load)(int) = nullptr;
std::optional<int> (*LeftGame::peek)(int) = nullptr;
void (*LeftGame::remove)(int) = nullptr;
