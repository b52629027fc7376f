-- Sales tax invoices (taxSale1/taxSale2) and tax-free invoices
-- (taxFreeSale1/taxFreeSale2): one header and one to four lines each. The
-- header keeps the buyer and the own company as they were at saving, the
-- payment split as the texts shown, the type code, the amendment chain and
-- the state of electronic issuance. The key is unique per header table.
CREATE TABLE taxSale1 (
  ts_pk           VARCHAR(17) NOT NULL,
  pd_name         VARCHAR(100),
  ts_date         VARCHAR(10),
  ts_total        NUMERIC(18,4),
  ts_supply       NUMERIC(18,4),
  ts_tax          NUMERIC(18,4),
  ts_cash         VARCHAR(30),
  ts_check        VARCHAR(30),
  ts_draft        VARCHAR(30),
  ts_receivable   VARCHAR(30),
  ts_memo         VARCHAR(100),
  ts_type         VARCHAR(10),
  ts_line         INTEGER,
  ts_typeCode     VARCHAR(4),
  ts_amendCode    VARCHAR(2),
  ts_oriIssueId   VARCHAR(24),
  ts_oriPk        VARCHAR(17),
  ts_prePk        VARCHAR(17),
  ts_amendCnt     VARCHAR(2),
  ts_amendOrd     VARCHAR(1),
  ts_local        VARCHAR(1),
  cust_pk         VARCHAR(20),
  cust_ein        VARCHAR(14),
  cust_ein2       VARCHAR(4),
  cust_name       VARCHAR(200),
  cust_ceo        VARCHAR(100),
  cust_cat1       VARCHAR(1),
  cust_addr       VARCHAR(200),
  cust_biz        VARCHAR(100),
  cust_bcat       VARCHAR(100),
  cust_cp_name    VARCHAR(50),
  cust_cp_pn      VARCHAR(30),
  cust_email1     VARCHAR(100),
  cust_email2     VARCHAR(100),
  hq_pk           VARCHAR(20),
  hq_ein          VARCHAR(12),
  hq_ein2         VARCHAR(4),
  hq_cName        VARCHAR(200),
  hq_ceo          VARCHAR(100),
  hq_addr         VARCHAR(200),
  hq_biz          VARCHAR(100),
  hq_bcat         VARCHAR(100),
  hq_pn           VARCHAR(30),
  hq_fax          VARCHAR(30),
  hq_email        VARCHAR(100),
  ts_refDocId     VARCHAR(50),
  ts_issueId      VARCHAR(24),
  ts_refdocstate  VARCHAR(1),
  ts_sendDate     VARCHAR(10),
  ts_result       VARCHAR(10),
  ts_otherCom     VARCHAR(1),
  CONSTRAINT pk_taxsale1 PRIMARY KEY (ts_pk)
);
-- The invoice lists read by period and by customer and period, in date and key
-- order; the amendments find an invoice by its approval number and a chain by
-- its first invoice.
CREATE INDEX ix_taxsale1_date_pk ON taxSale1 (ts_date, ts_pk);
CREATE INDEX ix_taxsale1_cust_date ON taxSale1 (cust_pk, ts_date);
CREATE INDEX ix_taxsale1_issueid ON taxSale1 (ts_issueId);
CREATE INDEX ix_taxsale1_oripk ON taxSale1 (ts_oriPk);

CREATE TABLE taxSale2 (
  ts_pk       VARCHAR(17) NOT NULL,
  ts_ord      VARCHAR(2) NOT NULL,
  ts_date     VARCHAR(10),
  pd_date     VARCHAR(5),
  pd_pk       VARCHAR(20),
  pd_name     VARCHAR(100),
  pd_size     VARCHAR(50),
  pd_qty      DOUBLE PRECISION,
  pd_price    VARCHAR(30),
  pd_supply   NUMERIC(18,4),
  pd_tax      NUMERIC(18,4),
  pd_memo     VARCHAR(100),
  cust_pk     VARCHAR(20),
  cust_name   VARCHAR(200),
  hq_pk       VARCHAR(20),
  hq_ein      VARCHAR(12),
  CONSTRAINT pk_taxsale2 PRIMARY KEY (ts_pk, ts_ord)
);

-- The tax-free invoice: the same without the tax and the local-credit mark.
CREATE TABLE taxFreeSale1 (
  ts_pk           VARCHAR(17) NOT NULL,
  pd_name         VARCHAR(100),
  ts_date         VARCHAR(10),
  ts_total        NUMERIC(18,4),
  ts_supply       NUMERIC(18,4),
  ts_cash         VARCHAR(30),
  ts_check        VARCHAR(30),
  ts_draft        VARCHAR(30),
  ts_receivable   VARCHAR(30),
  ts_memo         VARCHAR(100),
  ts_type         VARCHAR(10),
  ts_line         INTEGER,
  ts_typeCode     VARCHAR(4),
  ts_amendCode    VARCHAR(2),
  ts_oriIssueId   VARCHAR(24),
  ts_oriPk        VARCHAR(17),
  ts_prePk        VARCHAR(17),
  ts_amendCnt     VARCHAR(2),
  ts_amendOrd     VARCHAR(1),
  cust_pk         VARCHAR(20),
  cust_ein        VARCHAR(14),
  cust_ein2       VARCHAR(4),
  cust_name       VARCHAR(200),
  cust_ceo        VARCHAR(100),
  cust_cat1       VARCHAR(1),
  cust_addr       VARCHAR(200),
  cust_biz        VARCHAR(100),
  cust_bcat       VARCHAR(100),
  cust_cp_name    VARCHAR(50),
  cust_cp_pn      VARCHAR(30),
  cust_email1     VARCHAR(100),
  cust_email2     VARCHAR(100),
  hq_pk           VARCHAR(20),
  hq_ein          VARCHAR(12),
  hq_ein2         VARCHAR(4),
  hq_cName        VARCHAR(200),
  hq_ceo          VARCHAR(100),
  hq_addr         VARCHAR(200),
  hq_biz          VARCHAR(100),
  hq_bcat         VARCHAR(100),
  hq_pn           VARCHAR(30),
  hq_fax          VARCHAR(30),
  hq_email        VARCHAR(100),
  ts_refDocId     VARCHAR(50),
  ts_issueId      VARCHAR(24),
  ts_refdocstate  VARCHAR(1),
  ts_sendDate     VARCHAR(10),
  ts_result       VARCHAR(10),
  ts_otherCom     VARCHAR(1),
  CONSTRAINT pk_taxfreesale1 PRIMARY KEY (ts_pk)
);
CREATE INDEX ix_taxfreesale1_date_pk ON taxFreeSale1 (ts_date, ts_pk);
CREATE INDEX ix_taxfreesale1_cust_date ON taxFreeSale1 (cust_pk, ts_date);
CREATE INDEX ix_taxfreesale1_issueid ON taxFreeSale1 (ts_issueId);
CREATE INDEX ix_taxfreesale1_oripk ON taxFreeSale1 (ts_oriPk);

CREATE TABLE taxFreeSale2 (
  ts_pk       VARCHAR(17) NOT NULL,
  ts_ord      VARCHAR(2) NOT NULL,
  ts_date     VARCHAR(10),
  pd_date     VARCHAR(5),
  pd_pk       VARCHAR(20),
  pd_name     VARCHAR(100),
  pd_size     VARCHAR(50),
  pd_qty      DOUBLE PRECISION,
  pd_price    VARCHAR(30),
  pd_supply   NUMERIC(18,4),
  pd_memo     VARCHAR(100),
  cust_pk     VARCHAR(20),
  cust_name   VARCHAR(200),
  hq_pk       VARCHAR(20),
  hq_ein      VARCHAR(12),
  CONSTRAINT pk_taxfreesale2 PRIMARY KEY (ts_pk, ts_ord)
);
