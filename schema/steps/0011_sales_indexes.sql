-- The period reports read the sales lines of a period, for all customers or for
-- one: without these they scan every line ever sold.
CREATE INDEX ix_transsale2_date ON TransSale2 (ts_date);
CREATE INDEX ix_transsale2_cust_date ON TransSale2 (cust_pk, ts_date);
