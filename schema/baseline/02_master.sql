-- Master data: group trees.
-- Statements end with ';' at the end of a line.

-- Group trees: one row per node, carrying the ids, codes and names of the node
-- and its ancestors. Keys are 17-character time keys; codes and names are kept
-- as typed (the add and rename dialogs let through 30 and 50 characters).
CREATE TABLE prod_org (
  pdo_org_pk     VARCHAR(17) NOT NULL PRIMARY KEY,
  pdo_level      VARCHAR(1),
  pdo_cat1_id    VARCHAR(17),
  pdo_cat1_code  VARCHAR(30),
  pdo_cat1_name  VARCHAR(50),
  pdo_cat2_id    VARCHAR(17),
  pdo_cat2_code  VARCHAR(30),
  pdo_cat2_name  VARCHAR(50),
  pdo_cat3_id    VARCHAR(17),
  pdo_cat3_code  VARCHAR(30),
  pdo_cat3_name  VARCHAR(50)
);
-- A rename or delete finds a node's subtree by the id of the node's level.
CREATE INDEX ix_prod_org_cat1 ON prod_org (pdo_cat1_id);
CREATE INDEX ix_prod_org_cat2 ON prod_org (pdo_cat2_id);
CREATE INDEX ix_prod_org_cat3 ON prod_org (pdo_cat3_id);

CREATE TABLE cust_org (
  cust_org_pk    VARCHAR(17) NOT NULL PRIMARY KEY,
  cso_level      VARCHAR(1),
  cso_cat1_id    VARCHAR(17),
  cso_cat1_code  VARCHAR(30),
  cso_cat1_name  VARCHAR(50),
  cso_cat2_id    VARCHAR(17),
  cso_cat2_code  VARCHAR(30),
  cso_cat2_name  VARCHAR(50),
  cso_cat3_id    VARCHAR(17),
  cso_cat3_code  VARCHAR(30),
  cso_cat3_name  VARCHAR(50)
);
CREATE INDEX ix_cust_org_cat1 ON cust_org (cso_cat1_id);
CREATE INDEX ix_cust_org_cat2 ON cust_org (cso_cat2_id);
CREATE INDEX ix_cust_org_cat3 ON cust_org (cso_cat3_id);

CREATE TABLE emp_org (
  emo_pk         VARCHAR(17) NOT NULL PRIMARY KEY,
  emo_level      VARCHAR(1),
  emo_cat1_id    VARCHAR(17),
  emo_cat1_code  VARCHAR(30),
  emo_cat1_name  VARCHAR(50),
  emo_cat2_id    VARCHAR(17),
  emo_cat2_code  VARCHAR(30),
  emo_cat2_name  VARCHAR(50),
  emo_cat3_id    VARCHAR(17),
  emo_cat3_code  VARCHAR(30),
  emo_cat3_name  VARCHAR(50)
);
CREATE INDEX ix_emp_org_cat1 ON emp_org (emo_cat1_id);
CREATE INDEX ix_emp_org_cat2 ON emp_org (emo_cat2_id);
CREATE INDEX ix_emp_org_cat3 ON emp_org (emo_cat3_id);
