-- Products and the unit list.
-- Statements end with ';' at the end of a line.

CREATE TABLE prod1 (
  pd_pk        VARCHAR(20) NOT NULL PRIMARY KEY,
  pd_code      VARCHAR(30) NOT NULL,
  pd_name      VARCHAR(100),
  pd_size      VARCHAR(50),
  pd_unit      VARCHAR(30),
  pd_prc_out   VARCHAR(30),
  pd_prc_in    VARCHAR(30),
  pd_stock     BIGINT,
  pd_duty      VARCHAR(1),
  pd_memo      VARCHAR(40),
  pd_enable    VARCHAR(1),
  pdo_org_pk   VARCHAR(20),
  pd_sprc1     VARCHAR(30), pd_sprcmemo1  VARCHAR(40),
  pd_sprc2     VARCHAR(30), pd_sprcmemo2  VARCHAR(40),
  pd_sprc3     VARCHAR(30), pd_sprcmemo3  VARCHAR(40),
  pd_sprc4     VARCHAR(30), pd_sprcmemo4  VARCHAR(40),
  pd_sprc5     VARCHAR(30), pd_sprcmemo5  VARCHAR(40),
  pd_sprc6     VARCHAR(30), pd_sprcmemo6  VARCHAR(40),
  pd_sprc7     VARCHAR(30), pd_sprcmemo7  VARCHAR(40),
  pd_sprc8     VARCHAR(30), pd_sprcmemo8  VARCHAR(40),
  pd_sprc9     VARCHAR(30), pd_sprcmemo9  VARCHAR(40),
  pd_sprc10    VARCHAR(30), pd_sprcmemo10 VARCHAR(40)
);
-- Two PCs proposing the same automatic code at once must not both store it.
CREATE UNIQUE INDEX ux_prod1_code ON prod1 (pd_code);
CREATE INDEX ix_prod1_name ON prod1 (pd_name);
CREATE INDEX ix_prod1_org ON prod1 (pdo_org_pk);

CREATE TABLE prod_unit (
  pdu_ord   VARCHAR(4) NOT NULL,
  pdu_name  VARCHAR(30)
);
