-- The monthly sums of the sales lines move with the lines, whoever writes them:
-- the trigger adds a delta row per line written or removed, the fold merges
-- them (as the stock and balance sums).
SET TERM ^ ;
CREATE TRIGGER transsale2_org_totals FOR TransSale2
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
-- Merges into one row the deltas of every key and owner that gained rows above
-- the id given; with 0, of every one that has more than one row. A key left
-- without lines goes.
CREATE OR ALTER PROCEDURE fold_sale_org_totals (above BIGINT)
AS
  DECLARE k VARCHAR(11);
  DECLARE emo VARCHAR(20);
  DECLARE emp VARCHAR(20);
  DECLARE id BIGINT;
  DECLARE n INTEGER;
  DECLARE r BIGINT;
  DECLARE q BIGINT;
  DECLARE qn BIGINT;
  DECLARE s NUMERIC(18,4);
  DECLARE sn BIGINT;
  DECLARE t NUMERIC(18,4);
  DECLARE tn BIGINT;
BEGIN
  FOR SELECT sot_key, emo_pk, emp_pk FROM SaleOrgTotal WHERE sot_id > :above
      GROUP BY sot_key, emo_pk, emp_pk HAVING :above > 0 OR COUNT(*) > 1
      INTO :k, :emo, :emp DO
  BEGIN
    SELECT MIN(sot_id), COUNT(*), SUM(sot_rows), SUM(sot_qty), SUM(sot_qty_n),
           SUM(sot_supply), SUM(sot_supply_n), SUM(sot_tax), SUM(sot_tax_n)
      FROM SaleOrgTotal
     WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp
      INTO :id, :n, :r, :q, :qn, :s, :sn, :t, :tn;
    IF (r = 0) THEN
      DELETE FROM SaleOrgTotal
       WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp;
    ELSE IF (n > 1) THEN
    BEGIN
      UPDATE SaleOrgTotal SET sot_rows = :r, sot_qty = :q, sot_qty_n = :qn, sot_supply = :s,
             sot_supply_n = :sn, sot_tax = :t, sot_tax_n = :tn
       WHERE sot_id = :id;
      DELETE FROM SaleOrgTotal
       WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp AND sot_id <> :id;
    END
  END
END^
SET TERM ; ^
