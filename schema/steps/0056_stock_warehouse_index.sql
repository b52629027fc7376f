-- The stock of one warehouse (stock list, initial stock, adjustment entry and
-- history) reads the warehouse's rows by date instead of the whole book.
CREATE INDEX ix_stockbook_wh_date ON StockBook (HQ2_PK, SB_DATE);
