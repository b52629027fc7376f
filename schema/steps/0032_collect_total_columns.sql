-- The period summaries of the receivable and payable reports take whole months
-- from the running sums instead of every row of the period: the sums gain every
-- money column of the book and the customer name each row stored (a customer
-- renamed is listed once per name, as from the rows). A column's count tells a
-- sum of no values (shown empty) from a sum of zero; the rows' count tells a
-- month whose rows were all removed. The program makes the sums anew from the
-- rows after this step.
ALTER TABLE CollectTotal ADD CUST_NAME VARCHAR(200);
ALTER TABLE CollectTotal ADD CBT_ROWS INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_TOTAL_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_SUPPLY NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_SUPPLY_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_TAX NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_TAX_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_DISCOUNT NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD TS_DISCOUNT_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_TOTAL_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_CASH NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_CASH_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_CARD NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_CARD_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_DRAFT NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_DRAFT_N INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_DISCOUNT NUMERIC(18,4) DEFAULT 0 NOT NULL;
ALTER TABLE CollectTotal ADD CB_DISCOUNT_N INTEGER DEFAULT 0 NOT NULL;
-- A period of every customer reads its months by side and month.
CREATE INDEX ix_collecttotal_month ON CollectTotal (CBT_SIDE, CBT_MONTH);
