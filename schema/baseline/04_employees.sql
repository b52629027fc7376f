-- Employees, their postings and the pay book's dependants.
-- Statements end with ';' at the end of a line.

-- Every value is kept as text. A key is a 17-character time key, counted up
-- while taken. The lengths follow the screen fields, which count bytes of
-- code page 949, so a column of n characters always holds what they let through.
CREATE TABLE emp (
  emp_pk           VARCHAR(20) NOT NULL PRIMARY KEY,
  emp_code         VARCHAR(30),
  emp_name         VARCHAR(30),
  emp_date1        VARCHAR(10),
  emp_local        VARCHAR(1),
  emp_ssn          VARCHAR(14),
  emp_aliennum     VARCHAR(14),
  cc_alpha3        VARCHAR(3),
  emp_passport     VARCHAR(9),
  ess_code         VARCHAR(10),
  emp_pn           VARCHAR(20),
  emp_hp           VARCHAR(20),
  emp_mail         VARCHAR(50),
  emp_an1          VARCHAR(20),
  emp_an2          VARCHAR(20),
  emp_an3          VARCHAR(20),
  emp_zip          VARCHAR(7),
  emp_addr         VARCHAR(100),
  emp_memo         VARCHAR(40),
  emp_date2        VARCHAR(10),
  -- Written only by the pay book's employee pay basics; empty for a new employee.
  emp_tax          VARCHAR(30) DEFAULT '',
  emp_basepay      VARCHAR(30) DEFAULT '',
  emp_basepayfree  VARCHAR(30) DEFAULT '',
  emp_npy          VARCHAR(30) DEFAULT '',
  emp_np           VARCHAR(30) DEFAULT '',
  emp_npp          VARCHAR(30) DEFAULT '',
  emp_hiy          VARCHAR(30) DEFAULT '',
  emp_hi           VARCHAR(30) DEFAULT '',
  emp_hip          VARCHAR(30) DEFAULT '',
  emp_lcy          VARCHAR(30) DEFAULT '',
  emp_lc           VARCHAR(30) DEFAULT '',
  emp_eiy          VARCHAR(30) DEFAULT '',
  emp_ei           VARCHAR(30) DEFAULT '',
  emp_eip          VARCHAR(30) DEFAULT '',
  emp_depfam       VARCHAR(30) DEFAULT '',
  emp_pbdate       VARCHAR(10) DEFAULT ''
);
-- The list is read by number, the search result and the pay book by name.
CREATE INDEX ix_emp_code ON emp (emp_code);
CREATE INDEX ix_emp_name ON emp (emp_name);

-- One row per posting: from emp_pdate ("    -  -  " when saved without a
-- date) the employee is in department emo_pk ('' for none) as emp_pos.
-- A posting is named by employee and date; the writers replace rather than
-- add a second one of the same date, and the unique key holds that for two PCs.
-- The current posting is the one with the greatest date, found through this
-- key; the members of a department through emo_pk.
CREATE TABLE emp_log (
  emp_pk     VARCHAR(20) NOT NULL,
  emp_pdate  VARCHAR(10) NOT NULL,
  emp_pos    VARCHAR(100),
  emo_pk     VARCHAR(17)
);
CREATE UNIQUE INDEX ux_emp_log_date ON emp_log (emp_pk, emp_pdate);
CREATE INDEX ix_emp_log_org ON emp_log (emo_pk);

-- The pay book's dependants of an employee, in emf_ord order.
CREATE TABLE emp_fam (
  emp_pk    VARCHAR(20) NOT NULL,
  emf_ord   VARCHAR(2),
  emf_name  VARCHAR(30),
  emf_ssn   VARCHAR(14),
  emf_rel   VARCHAR(20)
);
CREATE INDEX ix_emp_fam_emp ON emp_fam (emp_pk, emf_ord);
