// The "HomeScene": the home menu, and the music and sound players.
#pragma once

void buildHomeScene();
