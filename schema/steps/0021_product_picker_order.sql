-- The product picker lists products by code and name: with the pair indexed
-- its first rows come without sorting the whole product master.
CREATE INDEX ix_prod1_code_name ON prod1 (pd_code, pd_name);
