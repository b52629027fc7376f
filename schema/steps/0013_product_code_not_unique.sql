-- Product codes are free text: two products may share one. The code stays
-- indexed for the lookups by code, without the uniqueness.
DROP INDEX ux_prod1_code;
CREATE INDEX ix_prod1_code ON prod1 (pd_code);
