-- Purchase orders: header and lines. Nothing else is written with an order.
-- The header keeps snapshots of the company, the supplier and the person in
-- charge as they were at saving.
CREATE TABLE POrder1 (
  po_pk            VARCHAR(17) NOT NULL,
  po_date          VARCHAR(10),
  po_date2         VARCHAR(10),
  pd_name          VARCHAR(100),
  hq_pk            VARCHAR(20),
  hq_ein           VARCHAR(12),
  hq_cname         VARCHAR(200),
  hq_ceo           VARCHAR(100),
  emo_pk           VARCHAR(20),
  emo_name         VARCHAR(50),
  emp_pk           VARCHAR(20),
  emp_name         VARCHAR(50),
  emp_pn           VARCHAR(70),
  emp_mail         VARCHAR(100),
  cust_pk          VARCHAR(20),
  cust_name        VARCHAR(200),
  cust_cp_name     VARCHAR(50),
  cust_cp_contact  VARCHAR(70),
  po_total         NUMERIC(18,4),
  po_supply        NUMERIC(18,4),
  po_tax           NUMERIC(18,4),
  po_memo          VARCHAR(100),
  po_line          INTEGER,
  po_con1          VARCHAR(100),
  po_remark1       VARCHAR(200),
  po_remark2       VARCHAR(200),
  po_remark3       VARCHAR(200),
  po_remark4       VARCHAR(200),
  CONSTRAINT pk_porder1 PRIMARY KEY (po_pk)
);
-- The order list reads by period and by supplier and period.
CREATE INDEX ix_porder1_date_pk ON POrder1 (po_date, po_pk);
CREATE INDEX ix_porder1_cust_date ON POrder1 (cust_pk, po_date);

-- One row per line; the order text is two digits or more, so that line 100
-- sorts after line 99.
CREATE TABLE POrder2 (
  po_pk       VARCHAR(17) NOT NULL,
  po_ord      VARCHAR(6) NOT NULL,
  po_date     VARCHAR(10),
  po_date2    VARCHAR(10),
  pd_pk       VARCHAR(20),
  pd_code     VARCHAR(30),
  pd_name     VARCHAR(100),
  pd_size     VARCHAR(50),
  pd_qty      DOUBLE PRECISION,
  pd_unit     VARCHAR(30),
  pd_price    VARCHAR(30),
  pd_supply   NUMERIC(18,4),
  pd_tax      NUMERIC(18,4),
  pd_sum      NUMERIC(18,4),
  pd_duty     VARCHAR(1),
  pd_vat      VARCHAR(1),
  po_etc      VARCHAR(100),
  pdo_org_pk  VARCHAR(20),
  hq_pk       VARCHAR(20),
  hq_ein      VARCHAR(12),
  cust_pk     VARCHAR(20),
  cust_name   VARCHAR(200),
  emo_pk      VARCHAR(20),
  emp_pk      VARCHAR(20),
  emp_name    VARCHAR(50),
  CONSTRAINT pk_porder2 PRIMARY KEY (po_pk, po_ord)
);
