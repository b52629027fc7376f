#pragma once
#include "master/CallerTargets.h"

class LineGrid;

// Which of a product's prices a line takes as its unit price.
enum class LinePrice { Sale, Purchase };

// The document screens' part of ProductLineTarget: writes the chosen product
// into line `row` of the grid, into the columns its layout names for the
// product (prices in display form), leaving every other cell of the line as it
// is. False when the row is no line of the grid.
bool writeProductLine(LineGrid& grid, int row, const ProductChoice& p, LinePrice price);
