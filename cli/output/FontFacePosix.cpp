/*
 * Returns a fixed path without checking that a file exists there.
 */
#include "FontFace.h"

std::string defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
