// Script extensions of the board (`gemfall script`):
//   "start": {"play": {"mode": 1, "level": N}}  level N with its record, as the level map starts it
//   "start": {"play": {"mode": 0}}              classic mode, as the home menu starts it
//   "start": {"board": {...}}                   the play scene with a given board instead of the random fill
//   {"swap": [[x1, y1], [x2, y2]]}              a swap through the real input path
//   {"destroy": [x, y]}                         the destroy sequence of the jewel there
//   {"dump": "board"}                           the board and the play flags (and "board_x", where
//                                               the board object stands while it slides in)
#pragma once

void registerBoardScript();
