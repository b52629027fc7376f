-- A save that replaces a whole set (a warehouse's initial stock, the initial
-- balances) first locks the set's row here, so that a second PC saving the same
-- set waits for the first and then replaces what the first stored, instead of
-- both deleting the old rows and both inserting theirs.
CREATE TABLE SetLock (
  SL_NAME   VARCHAR(20) NOT NULL PRIMARY KEY,
  SL_COUNT  INTEGER DEFAULT 0 NOT NULL
);

-- The key of every stock adjustment batch, kept unique here: StockBook holds a
-- batch's rows under one key and cannot refuse a second batch under it.
CREATE TABLE StockBatch (
  SB_PK  VARCHAR(17) NOT NULL PRIMARY KEY
);
