-- The money book: one row per sale, purchase, collection, payment and initial
-- balance. Balances are never stored; they are summed from this table.
-- Statements end with ';' at the end of a line.

CREATE TABLE CollectBook (
  cb_pk          VARCHAR(18) NOT NULL,
  ts_pk          VARCHAR(17),
  cb_date        VARCHAR(10),
  cb_io          VARCHAR(1),
  cb_origin      VARCHAR(3),
  cust_pk        VARCHAR(20),
  cust_name      VARCHAR(200),
  ts_total       NUMERIC(18,4),
  ts_supply      NUMERIC(18,4),
  ts_tax         NUMERIC(18,4),
  ts_receivable  NUMERIC(18,4),
  ts_discount    NUMERIC(18,4),
  ts_memo        VARCHAR(100),
  ts_roundoff    NUMERIC(18,4),
  cb_total       NUMERIC(18,4),
  cb_cash        NUMERIC(18,4),
  cb_card        NUMERIC(18,4),
  cb_draft       NUMERIC(18,4),
  cb_discount    NUMERIC(18,4),
  cb_memo        VARCHAR(50),
  emo_pk         VARCHAR(20),
  emo_name       VARCHAR(50),
  emp_pk         VARCHAR(20),
  emp_name       VARCHAR(50),
  -- Two PCs can pass the key test at the same moment; the second insert fails here.
  CONSTRAINT pk_collectbook PRIMARY KEY (cb_pk)
);
-- Every balance is one customer's rows up to a date (and, on one day, up to a key).
CREATE INDEX ix_collectbook_cust_date ON CollectBook (cust_pk, cb_date, cb_pk);
-- Lists by kind and period; the initial balances are replaced by kind.
CREATE INDEX ix_collectbook_origin_date ON CollectBook (cb_origin, cb_date);
-- A statement's typed-in collection is found by the statement's key.
CREATE INDEX ix_collectbook_ts_pk ON CollectBook (ts_pk);
