-- A whole book's lines are read page by page; the order must name one line per
-- position (a statement's lines share its date and key), and the index keeps
-- the first rows quick in that order.
CREATE INDEX ix_transsale2_date_pk_ord ON TransSale2 (ts_date, ts_pk, ts_ord);
CREATE INDEX ix_transpurc2_date_pk_ord ON TransPurc2 (ts_date, ts_pk, ts_ord);
DROP INDEX ix_transsale2_date_pk;
DROP INDEX ix_transpurc2_date_pk;
