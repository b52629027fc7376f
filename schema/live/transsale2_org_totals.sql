-- The monthly sums of the sales lines move with the lines, whoever writes them:
-- the trigger adds a delta row per line written or removed, the fold merges
-- them (as the stock and balance sums).
SET TERM ^ ;
CREATE OR ALTER TRIGGER transsale2_org_totals FOR TransSale2
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (NOT INSERTING AND OLD.ts_date IS NOT NULL) THEN
    INSERT INTO SaleOrgTotal (sot_key, emo_pk, emp_pk, sot_rows, sot_qty, sot_qty_n,
                              sot_supply, sot_supply_n, sot_tax, sot_tax_n)
    VALUES (sale_total_key(OLD.ts_date), OLD.emo_pk, OLD.emp_pk, -1,
            -COALESCE(CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT), 0), IIF(OLD.pd_qty IS NULL, 0, -1),
            -COALESCE(OLD.pd_supply, 0), IIF(OLD.pd_supply IS NULL, 0, -1),
            -COALESCE(OLD.pd_tax, 0), IIF(OLD.pd_tax IS NULL, 0, -1));
  IF (NOT DELETING AND NEW.ts_date IS NOT NULL) THEN
    INSERT INTO SaleOrgTotal (sot_key, emo_pk, emp_pk, sot_rows, sot_qty, sot_qty_n,
                              sot_supply, sot_supply_n, sot_tax, sot_tax_n)
    VALUES (sale_total_key(NEW.ts_date), NEW.emo_pk, NEW.emp_pk, 1,
            COALESCE(CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT), 0), IIF(NEW.pd_qty IS NULL, 0, 1),
            COALESCE(NEW.pd_supply, 0), IIF(NEW.pd_supply IS NULL, 0, 1),
            COALESCE(NEW.pd_tax, 0), IIF(NEW.pd_tax IS NULL, 0, 1));
END^
SET TERM ; ^
