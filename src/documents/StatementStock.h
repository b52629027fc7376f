#pragma once
#include "books/StockBook.h"

#include <vector>

struct SaleStatement;

// The stock-book rows of a sales statement, Sale rows one per line with a
// product, in line order. The store hands them to a StatementStockWriter
// (books/StockBook.h) inside its transaction.
std::vector<StockRow> saleStockRows(const SaleStatement& s);
