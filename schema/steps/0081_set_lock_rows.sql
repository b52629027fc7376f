-- The sets' rows, and the keys of the adjustment batches already stored.
INSERT INTO SetLock (SL_NAME) VALUES ('SAI');
INSERT INTO SetLock (SL_NAME) VALUES ('CBI');
INSERT INTO StockBatch (SB_PK)
  SELECT DISTINCT SB_PK FROM StockBook WHERE SB_ORIGIN = 'SAD' AND CHAR_LENGTH(SB_PK) <= 17;
