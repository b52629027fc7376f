-- Nothing reads the stock book's monthly sums by their ids (the stock fold
-- follows the running totals' ids): their descending index only cost every
-- stock row written an entry and every save a page more.
DROP INDEX ix_stockmonthtotal_id_desc;
