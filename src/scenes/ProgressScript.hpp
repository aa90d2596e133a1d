// Script extensions for progress and the menus: the "prefs" and "progress"
// dumps and the "force" step that ends a level the quick way.
#pragma once

void registerProgressScript();
