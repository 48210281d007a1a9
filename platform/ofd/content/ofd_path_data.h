// Abbreviated path data, the compact text form of a path: "M 0 0 L 10 0 B ... C".
#pragma once

#include <string>
#include <string_view>

#include "platform/base/ca_path.h"

// Commands: S and M start a figure at (x y); L x y; Q x1 y1 x y; B x1 y1 x2 y2 x y;
// A rx ry rotation large-arc sweep x y (an elliptical arc, converted to Beziers); C and Z
// close the figure. The numbers of a command may repeat without the letter (a repeated M
// continues as L). Numbers may be separated by white space or commas, and a letter need not
// be followed by a space. Anything else (an unknown command, a missing or unreadable
// number, NaN, infinity) makes the whole text invalid: the function returns false and
// leaves `out` empty, and `error` (when given) says what was wrong and where.
bool OFD_ParseAbbreviatedData(std::string_view text, CCA_Path& out, std::string* error = nullptr);

// Appends the elliptical arc from the path's current point to (x, y), given as SVG gives it
// (radii, x-axis rotation in degrees, large-arc and sweep flags), as cubic Beziers of at
// most 90 degrees each. Radii too small to reach are scaled up; a zero radius draws a line;
// an arc to the current point draws nothing.
void OFD_AppendArc(CCA_Path& path, float rx, float ry, float rotationDegrees, bool largeArc,
                   bool sweep, float x, float y);

// The path written back: M, L, B and C, numbers in shortest form.
std::string OFD_FormatAbbreviatedData(const CCA_Path& path);
