-- The pay book's pay and deduction items and the yearly editions of the
-- social insurance rates with the floors and ceilings of their bases.

-- One row per item. A code is unique within its class ("1" pay, "0"
-- deduction); formulas name items by it. Flags are "1"/"0".
CREATE TABLE PayBookItem (
  pi_pk       VARCHAR(17) NOT NULL PRIMARY KEY,
  pi_class    VARCHAR(1),
  pi_code     VARCHAR(3),
  pi_name     VARCHAR(40),
  pi_count    VARCHAR(1),
  pi_formula  VARCHAR(50),
  pi_tax      VARCHAR(1),
  pi_use      VARCHAR(1),
  pi_basic    VARCHAR(1)
);
CREATE UNIQUE INDEX ux_paybookitem_code ON PayBookItem (pi_class, pi_code);

-- One edition per year (pr_year "yyyy"): a month uses the latest edition of
-- its year or before. Rates in percent; a base at or below its floor pays the
-- floor premium, at or above its ceiling the ceiling premium (won).
CREATE TABLE PayRate (
  pr_year      VARCHAR(4) NOT NULL PRIMARY KEY,
  pr_np        NUMERIC(18,4),
  pr_hi        NUMERIC(18,4),
  pr_lc        NUMERIC(18,4),
  pr_ei        NUMERIC(18,4),
  pr_np_low    NUMERIC(18,4),
  pr_np_lowp   NUMERIC(18,4),
  pr_np_high   NUMERIC(18,4),
  pr_np_highp  NUMERIC(18,4),
  pr_hi_low    NUMERIC(18,4),
  pr_hi_lowp   NUMERIC(18,4),
  pr_hi_high   NUMERIC(18,4),
  pr_hi_highp  NUMERIC(18,4)
);

-- The items with a fixed role on the pay slip; required, so never deleted.
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000001', '1', 'P01', '기본급', '0', '', '1', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000002', '1', 'P02', '식대', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000003', '1', 'P03', '자가운전보조금', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000004', '0', 'C01', '국민연금', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000005', '0', 'C02', '건강보험', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000006', '0', 'C03', '장기요양보험', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000007', '0', 'C04', '고용보험', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000008', '0', 'C05', '소득세', '0', '', '0', '1', '1');
INSERT INTO PayBookItem (pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic)
  VALUES ('00000000000000009', '0', 'C06', '지방소득세', '0', '', '0', '1', '1');

-- The first edition: the figures the program was made with.
INSERT INTO PayRate (pr_year, pr_np, pr_hi, pr_lc, pr_ei,
                     pr_np_low, pr_np_lowp, pr_np_high, pr_np_highp,
                     pr_hi_low, pr_hi_lowp, pr_hi_high, pr_hi_highp)
  VALUES ('2019', 4.5, 3.23, 8.51, 0.65,
          300000, 13500, 4680000, 210600,
          280000, 9040, 99250000, 3205700);
