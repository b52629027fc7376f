-- The monthly sums per product kept apart from their deltas. An index by
-- product put each save's delta rows on as many index pages as the save has
-- products, each written out at the commit; a delta now names neither month
-- nor product in an index of its own (the columns below stay empty), so that
-- its entries fall together with the other deltas. The fold finds a month's
-- kept row by these columns, which it fills as it merges the deltas into it.
-- The program makes the sums anew after this step.
ALTER TABLE StockMonthTotal ADD SMT_KEPT_PD VARCHAR(20), ADD SMT_KEPT_KEY VARCHAR(11);
DROP INDEX ix_stockmonthtotal_prod;
CREATE INDEX ix_stockmonthtotal_kept ON StockMonthTotal (SMT_KEPT_PD, SMT_KEPT_KEY);
ALTER TABLE LineMonthTotal ADD LMT_KEPT_SIDE CHAR(1), ADD LMT_KEPT_KEY VARCHAR(11), ADD LMT_KEPT_PD VARCHAR(20);
DROP INDEX ix_linemonthtotal_key;
-- A period reads its months by side and key.
CREATE INDEX ix_linemonthtotal_key ON LineMonthTotal (LMT_SIDE, LMT_KEY);
CREATE INDEX ix_linemonthtotal_kept ON LineMonthTotal (LMT_KEPT_SIDE, LMT_KEPT_KEY, LMT_KEPT_PD);
