-- Purchase statements: header, lines and the purchase price log.
-- The header keeps snapshots of the company, the supplier and the employee as
-- they were at saving, and the payable balance shown then.
CREATE TABLE TransPurc1 (
  ts_pk          VARCHAR(17) NOT NULL,
  ts_date        VARCHAR(10),
  hq_pk          VARCHAR(20),
  hq_ein         VARCHAR(12),
  hq_ein2        VARCHAR(4),
  hq_cname       VARCHAR(200),
  hq_ceo         VARCHAR(100),
  hq_addr        VARCHAR(200),
  hq_biz         VARCHAR(100),
  hq_bcat        VARCHAR(100),
  hq_pn          VARCHAR(30),
  hq_fax         VARCHAR(30),
  cust_pk        VARCHAR(20),
  cust_ein       VARCHAR(14),
  cust_ein2      VARCHAR(4),
  cust_name      VARCHAR(200),
  cust_ceo       VARCHAR(100),
  cust_addr      VARCHAR(200),
  cust_biz       VARCHAR(100),
  cust_bcat      VARCHAR(100),
  cust_addr2     VARCHAR(200),
  cust_zip       VARCHAR(10),
  cust_cp_pn     VARCHAR(30),
  cust_cp_name   VARCHAR(50),
  pd_name        VARCHAR(100),
  ts_total       NUMERIC(18,4),
  ts_supply      NUMERIC(18,4),
  ts_tax         NUMERIC(18,4),
  ts_receivable  NUMERIC(18,4),
  ts_sum         NUMERIC(18,4),
  ts_discount    NUMERIC(18,4),
  ts_memo        VARCHAR(100),
  ts_line        INTEGER,
  hq2_pk         VARCHAR(20),
  hq2_name       VARCHAR(30),
  ts_shipdate    VARCHAR(10),
  emo_pk         VARCHAR(20),
  emo_name       VARCHAR(50),
  emp_pk         VARCHAR(20),
  emp_name       VARCHAR(50),
  emp_pn         VARCHAR(30),
  emp_mail       VARCHAR(100),
  CONSTRAINT pk_transpurc1 PRIMARY KEY (ts_pk)
);
-- The purchase list reads by period and by supplier and period.
CREATE INDEX ix_transpurc1_date_pk ON TransPurc1 (ts_date, ts_pk);
CREATE INDEX ix_transpurc1_cust_date ON TransPurc1 (cust_pk, ts_date);

-- One row per line; the order text is three digits or more, so that line 100
-- sorts after line 99.
CREATE TABLE TransPurc2 (
  ts_pk       VARCHAR(17) NOT NULL,
  ts_ord      VARCHAR(6) NOT NULL,
  ts_date     VARCHAR(10),
  pd_pk       VARCHAR(20),
  pd_code     VARCHAR(30),
  pd_name     VARCHAR(100),
  pd_size     VARCHAR(50),
  pd_qty      DOUBLE PRECISION,
  pd_unit     VARCHAR(30),
  pd_price    VARCHAR(30),
  pd_supply   NUMERIC(18,4),
  pd_tax      NUMERIC(18,4),
  pdo_org_pk  VARCHAR(20),
  hq_pk       VARCHAR(20),
  hq_ein      VARCHAR(12),
  cust_pk     VARCHAR(20),
  cust_name   VARCHAR(200),
  emo_pk      VARCHAR(20),
  emp_pk      VARCHAR(20),
  emp_name    VARCHAR(50),
  pd_duty     VARCHAR(1),
  ts_etc      VARCHAR(100),
  pd_sum      NUMERIC(18,4),
  pd_vat      VARCHAR(1),
  CONSTRAINT pk_transpurc2 PRIMARY KEY (ts_pk, ts_ord)
);
-- Purchases of a product, of a period, of a supplier and period (reports).
CREATE INDEX ix_transpurc2_pd_date ON TransPurc2 (pd_pk, ts_date);
CREATE INDEX ix_transpurc2_date ON TransPurc2 (ts_date);
CREATE INDEX ix_transpurc2_cust_date ON TransPurc2 (cust_pk, ts_date);

-- The purchase price log: what the company paid a supplier for a product.
CREATE TABLE CPI_Log (
  ts_pk     VARCHAR(17) NOT NULL,
  cp_date   VARCHAR(10),
  cust_pk   VARCHAR(20),
  pd_pk     VARCHAR(20),
  pd_code   VARCHAR(30),
  cp_price  VARCHAR(30),
  pd_vat    VARCHAR(1)
);
CREATE INDEX ix_cpi_log_ts_pk ON CPI_Log (ts_pk);
-- The last price of a product from a supplier walks this index from its newest end.
CREATE DESCENDING INDEX ix_cpi_log_last ON CPI_Log (cust_pk, pd_pk, cp_date, ts_pk);
