SET TERM ^ ;
CREATE OR ALTER PROCEDURE fold_sale_org_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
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
  DECLARE failed SMALLINT;
BEGIN
  FOR SELECT sot_key, emo_pk, emp_pk FROM SaleOrgTotal WHERE sot_id > :above
      GROUP BY sot_key, emo_pk, emp_pk HAVING :above > 0 OR COUNT(*) > 1
      INTO :k, :emo, :emp DO
  BEGIN
    failed = 0;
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
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
        EXCEPTION;
      WHEN ANY DO
        failed = 1;
    END
    IF (failed = 1) THEN
    BEGIN
      skipped = k || ' ' || COALESCE(emo, '') || ' ' || COALESCE(emp, '');
      SUSPEND;
    END
  END
END^
SET TERM ; ^
