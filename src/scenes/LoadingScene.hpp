// The "Loading" scene: it only hands over to the home menu.
#pragma once

void buildLoadingScene();
