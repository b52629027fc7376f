-- Pay slips: one header row per slip and one row per pay or deduction line.
-- Amounts are money with four decimals; months are stored as "01".."12" so
-- that pb_year || pb_month orders the slips.
CREATE TABLE PayBook1 (
  pb_pk       VARCHAR(17) NOT NULL PRIMARY KEY,
  emp_pk      VARCHAR(20) NOT NULL,
  emp_code    VARCHAR(30),
  emp_name    VARCHAR(30),
  emp_depfam  VARCHAR(30),
  emp_tax     VARCHAR(30),
  emo_pk      VARCHAR(17),
  emo_name    VARCHAR(100),
  emp_pos     VARCHAR(100),
  pb_year     VARCHAR(4) NOT NULL,
  pb_month    VARCHAR(2) NOT NULL,
  pb_date     VARCHAR(10),
  pb_paytax   NUMERIC(18,4),
  pb_payfree  NUMERIC(18,4),
  pb_paysum   NUMERIC(18,4),
  pb_cutsum   NUMERIC(18,4),
  pb_final    NUMERIC(18,4)
);
-- One slip per employee and month; two PCs cannot both add the second.
CREATE UNIQUE INDEX ux_paybook1_month ON PayBook1 (emp_pk, pb_year, pb_month);
CREATE INDEX ix_paybook1_period ON PayBook1 (pb_year, pb_month);

-- A line keeps the item's code, name, formula and flags of the day the slip
-- was made. pi_class is "P" (pay) or "C" (deduction); pb_ord "01".. per class.
CREATE TABLE PayBook2 (
  pb_pk        VARCHAR(17) NOT NULL,
  pb_year      VARCHAR(4),
  pb_month     VARCHAR(2),
  pb_ord       VARCHAR(2) NOT NULL,
  emp_pk       VARCHAR(20),
  pi_class     VARCHAR(1) NOT NULL,
  pi_pk        VARCHAR(17),
  pi_code      VARCHAR(3),
  pi_name      VARCHAR(40),
  pi_count     VARCHAR(1),
  pi_formula   VARCHAR(50),
  pi_tax       VARCHAR(1),
  pi_paycount  NUMERIC(18,4),
  pi_payunit   NUMERIC(18,4),
  pi_paysum    NUMERIC(18,4),
  CONSTRAINT pk_paybook2 PRIMARY KEY (pb_pk, pi_class, pb_ord)
);
