// Ruled tables of a page image: frames of horizontal and vertical rules, and the cells they
// enclose, with the row and column each cell starts in.
#pragma once

#include <vector>

#include "engine_model.h"
#include "engine_pix.h"

namespace qvengine {

struct Cell {
    int left = 0, top = 0, right = 0, bottom = 0;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
};

struct Table {
    int left = 0, top = 0, right = 0, bottom = 0;
    int rows = 0, columns = 0;
    std::vector<Cell> cells;  // in reading order: by top, then left
};

const ModelSetting* TableSettings();
std::vector<Table> FindTables(PIX* image, const EngineModel& model);

}  // namespace qvengine
