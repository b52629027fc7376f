SET TERM ^ ;
CREATE OR ALTER TRIGGER transsale2_month_totals FOR TransSale2
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF (NOT INSERTING AND OLD.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthDelta (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('S', sale_total_key(OLD.ts_date), OLD.pd_pk, OLD.pd_code, OLD.pd_name, -1,
            -COALESCE(CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT), 0), IIF(OLD.pd_qty IS NULL, 0, -1),
            -COALESCE(OLD.pd_supply, 0), IIF(OLD.pd_supply IS NULL, 0, -1),
            -COALESCE(OLD.pd_tax, 0), IIF(OLD.pd_tax IS NULL, 0, -1));
  IF (NOT DELETING AND NEW.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthDelta (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('S', sale_total_key(NEW.ts_date), NEW.pd_pk, NEW.pd_code, NEW.pd_name, 1,
            COALESCE(CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT), 0), IIF(NEW.pd_qty IS NULL, 0, 1),
            COALESCE(NEW.pd_supply, 0), IIF(NEW.pd_supply IS NULL, 0, 1),
            COALESCE(NEW.pd_tax, 0), IIF(NEW.pd_tax IS NULL, 0, 1));
END^
SET TERM ; ^
