-- Trans2Tax: one row per conversion of a sales statement into a tax invoice
-- (TT_TYPE "1") or a tax-free invoice ("2"); a statement converted twice has
-- two rows. Nothing changes or deletes them. Looked up by the statement's key.
CREATE TABLE Trans2Tax (
  TT_PK       VARCHAR(17) NOT NULL,
  TT_DATE     VARCHAR(10),
  TT_TYPE     VARCHAR(1),
  TRS_PK      VARCHAR(17),
  TRS_DATE    VARCHAR(10),
  TRS_PDNAME  VARCHAR(100),
  TRS_LINE    INTEGER,
  TRS_LINE_T  INTEGER,
  TRS_SUPPLY  NUMERIC(18,4),
  TRS_TAX     NUMERIC(18,4),
  TAS_PK      VARCHAR(17),
  TAS_DATE    VARCHAR(10),
  TAS_SUPPLY  NUMERIC(18,4),
  TAS_TAX     NUMERIC(18,4),
  CONSTRAINT pk_trans2tax PRIMARY KEY (TT_PK)
);
CREATE INDEX ix_trans2tax_trs_pk ON Trans2Tax (TRS_PK);
