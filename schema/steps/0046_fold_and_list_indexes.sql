-- The fold after a save starts from the highest delta id; an ascending key
-- cannot answer max(), a descending index answers it at once, whatever the
-- length of the history.
CREATE DESCENDING INDEX ix_collecttotal_id_desc ON CollectTotal (CBT_ID);
CREATE DESCENDING INDEX ix_stocktotal_id_desc ON StockTotal (SBT_ID);
-- The product list's order in full, so its first rows come without sorting
-- every product; the picker's (code, name) order is this index's prefix.
CREATE INDEX ix_prod1_code_name_pk ON prod1 (pd_code, pd_name, pd_pk);
DROP INDEX ix_prod1_code_name;
