// Registers the game's scenes and its script extensions with the engine.
#pragma once

namespace gf {
class Engine;
}

void registerGameScenes(gf::Engine& engine);
