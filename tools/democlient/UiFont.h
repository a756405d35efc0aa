// A font that shows Chinese text: the first CJK face the system has, else the GUI font.
#pragma once

#include <windows.h>

// pixels: character height; the caller deletes the font (a stock font ignores that).
HFONT makeCjkFont(int pixels, int weight);
