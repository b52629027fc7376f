-- Customers and their contact persons.
-- Statements end with ';' at the end of a line.

-- Every value is kept as text. A key is a 17-character time key, counted up
-- while taken; the key is unique by the table's own constraint too, so two
-- PCs that pick the same key at once cannot both store it. The lengths follow
-- the screen fields, which count bytes of code page 949, so a column of n
-- characters always holds what they let through. Registration numbers are the
-- texts of their masks ("123-45-67890", blanks where nothing was typed).
CREATE TABLE cust (
  cust_pk      VARCHAR(20) NOT NULL,
  cust_cat1    VARCHAR(1),
  cust_cat2    VARCHAR(1),
  cust_name    VARCHAR(200),
  cust_ein     VARCHAR(12),
  cust_ein2    VARCHAR(4),
  cust_ceo     VARCHAR(100),
  cust_ssn     VARCHAR(14),
  cust_addr    VARCHAR(100),
  cust_biz     VARCHAR(100),
  cust_bcat    VARCHAR(100),
  cust_pn      VARCHAR(30),
  cust_fax     VARCHAR(30),
  cust_addr2   VARCHAR(100),
  cust_zip     VARCHAR(7),
  cust_email   VARCHAR(50),
  cust_memo    VARCHAR(40),
  cust_enable  VARCHAR(1),
  emo_pk       VARCHAR(20) DEFAULT '',
  emp_pk       VARCHAR(20) DEFAULT '',
  cust_org_pk  VARCHAR(20) DEFAULT '',
  cust_td      VARCHAR(1) DEFAULT '',
  CONSTRAINT pk_cust PRIMARY KEY (cust_pk)
);
-- The list pages read one kind by name; the pickers and the search page by name.
CREATE INDEX ix_cust_kind_name ON cust (cust_cat1, cust_name);
CREATE INDEX ix_cust_name ON cust (cust_name);
-- Deleting a group releases its customers.
CREATE INDEX ix_cust_org ON cust (cust_org_pk);

-- One row per contact person, rewritten with its customer on every save and
-- read back by customer in cust_cp_ord order ("01", "02", ...). cust_ein and
-- cust_name are the customer's at that save. A contact's key is made when it
-- is added and never changes; the screens keep it unique within the customer.
CREATE TABLE cust_cp (
  cust_cp_pk     VARCHAR(20) NOT NULL,
  cust_pk        VARCHAR(20) NOT NULL,
  cust_ein       VARCHAR(12),
  cust_name      VARCHAR(200),
  cust_cp_org    VARCHAR(40),
  cust_cp_name   VARCHAR(30),
  cust_cp_pn     VARCHAR(20),
  cust_cp_mail   VARCHAR(40),
  cust_cp_hp     VARCHAR(20),
  cust_cp_fax    VARCHAR(20),
  cust_cp_date1  VARCHAR(10),
  cust_cp_date2  VARCHAR(10),
  cust_cp_ord    VARCHAR(4),
  cust_cp_memo   VARCHAR(50),
  CONSTRAINT pk_cust_cp PRIMARY KEY (cust_pk, cust_cp_pk)
);
CREATE INDEX ix_cust_cp_ord ON cust_cp (cust_pk, cust_cp_ord);
-- The text-message screens list every contact by the copied customer name.
CREATE INDEX ix_cust_cp_name ON cust_cp (cust_name);
