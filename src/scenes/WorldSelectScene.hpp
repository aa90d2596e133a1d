// The "WorldSelect" scene: the three world pages, their dots and title, back.
#pragma once

void buildWorldSelectScene();
