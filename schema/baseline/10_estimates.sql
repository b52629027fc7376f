-- Estimates: header and lines. Nothing else is written with an estimate.
-- Statements end with ';' at the end of a line.

-- The header keeps snapshots of the company, the addressee and the employee
-- as they were at saving.
CREATE TABLE Estim1 (
  es_pk            VARCHAR(17) NOT NULL,
  es_date          VARCHAR(10),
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
  es_total         NUMERIC(18,4),
  es_supply        NUMERIC(18,4),
  es_tax           NUMERIC(18,4),
  es_discount      NUMERIC(18,4),
  es_memo          VARCHAR(100),
  es_line          INTEGER,
  es_con1          VARCHAR(100),
  es_con2          VARCHAR(100),
  es_remark1       VARCHAR(200),
  es_remark2       VARCHAR(200),
  es_remark3       VARCHAR(200),
  es_remark4       VARCHAR(200),
  CONSTRAINT pk_estim1 PRIMARY KEY (es_pk)
);
-- The estimate list reads by period and by customer and period.
CREATE INDEX ix_estim1_date ON Estim1 (es_date);
CREATE INDEX ix_estim1_cust_date ON Estim1 (cust_pk, es_date);

-- One row per line. The order text is as wide as the estimate's line count
-- needs (two digits at least), so that text order is line order.
CREATE TABLE Estim2 (
  es_pk       VARCHAR(17) NOT NULL,
  es_ord      VARCHAR(6) NOT NULL,
  es_date     VARCHAR(10),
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
  es_etc      VARCHAR(100),
  pdo_org_pk  VARCHAR(20),
  hq_pk       VARCHAR(20),
  hq_ein      VARCHAR(12),
  cust_pk     VARCHAR(20),
  cust_name   VARCHAR(200),
  emo_pk      VARCHAR(20),
  emp_pk      VARCHAR(20),
  emp_name    VARCHAR(50),
  CONSTRAINT pk_estim2 PRIMARY KEY (es_pk, es_ord)
);
