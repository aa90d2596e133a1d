#include "board/BoardHooks.hpp"

std::function<void(BoardSound)> BoardHooks::sound;
std::function<void()> BoardHooks::levelStarting;
std::function<void(bool)> BoardHooks::clockRuns;
std::function<void()> BoardHooks::boardMoved;
std::function<void()> BoardHooks::starLanded;
std::function<void(float)> BoardHooks::bonusTime;
std::function<int()> BoardHooks::popupScored;
std::function<void(int)> BoardHooks::leavingLevel;
std::function<bool()> BoardHooks::levelOver;
