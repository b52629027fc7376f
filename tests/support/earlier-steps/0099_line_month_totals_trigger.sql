-- The lines' monthly sums per product move with the lines, whoever writes
-- them: a delta row per line written or removed, merged by the fold.
SET TERM ^ ;
CREATE TRIGGER transsale2_month_totals FOR TransSale2
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF (NOT INSERTING AND OLD.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('S', sale_total_key(OLD.ts_date), OLD.pd_pk, OLD.pd_code, OLD.pd_name, -1,
            -COALESCE(CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT), 0), IIF(OLD.pd_qty IS NULL, 0, -1),
            -COALESCE(OLD.pd_supply, 0), IIF(OLD.pd_supply IS NULL, 0, -1),
            -COALESCE(OLD.pd_tax, 0), IIF(OLD.pd_tax IS NULL, 0, -1));
  IF (NOT DELETING AND NEW.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('S', sale_total_key(NEW.ts_date), NEW.pd_pk, NEW.pd_code, NEW.pd_name, 1,
            COALESCE(CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT), 0), IIF(NEW.pd_qty IS NULL, 0, 1),
            COALESCE(NEW.pd_supply, 0), IIF(NEW.pd_supply IS NULL, 0, 1),
            COALESCE(NEW.pd_tax, 0), IIF(NEW.pd_tax IS NULL, 0, 1));
END^
CREATE TRIGGER transpurc2_month_totals FOR TransPurc2
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF (NOT INSERTING AND OLD.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('P', sale_total_key(OLD.ts_date), OLD.pd_pk, OLD.pd_code, OLD.pd_name, -1,
            -COALESCE(CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT), 0), IIF(OLD.pd_qty IS NULL, 0, -1),
            -COALESCE(OLD.pd_supply, 0), IIF(OLD.pd_supply IS NULL, 0, -1),
            -COALESCE(OLD.pd_tax, 0), IIF(OLD.pd_tax IS NULL, 0, -1));
  IF (NOT DELETING AND NEW.ts_date IS NOT NULL) THEN
    INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n)
    VALUES ('P', sale_total_key(NEW.ts_date), NEW.pd_pk, NEW.pd_code, NEW.pd_name, 1,
            COALESCE(CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT), 0), IIF(NEW.pd_qty IS NULL, 0, 1),
            COALESCE(NEW.pd_supply, 0), IIF(NEW.pd_supply IS NULL, 0, 1),
            COALESCE(NEW.pd_tax, 0), IIF(NEW.pd_tax IS NULL, 0, 1));
END^
-- Merges into one row the deltas of every month and product that gained rows
-- above the id given; with 0, of every one that has more than one row. A month
-- left without lines goes.
CREATE OR ALTER PROCEDURE fold_line_month_totals (above BIGINT)
AS
  DECLARE sd CHAR(1);
  DECLARE k VARCHAR(11);
  DECLARE p VARCHAR(20);
  DECLARE c VARCHAR(30);
  DECLARE nm VARCHAR(100);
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
  FOR SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthTotal WHERE lmt_id > :above
      GROUP BY lmt_side, lmt_key, pd_pk, pd_code, pd_name HAVING :above > 0 OR COUNT(*) > 1
      INTO :sd, :k, :p, :c, :nm DO
  BEGIN
    SELECT MIN(lmt_id), COUNT(*), SUM(lmt_rows), SUM(lmt_qty), SUM(lmt_qty_n),
           SUM(lmt_supply), SUM(lmt_supply_n), SUM(lmt_tax), SUM(lmt_tax_n)
      FROM LineMonthTotal
     WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
       AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm
      INTO :id, :n, :r, :q, :qn, :s, :sn, :t, :tn;
    IF (r = 0) THEN
      DELETE FROM LineMonthTotal
       WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
         AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm;
    ELSE IF (n > 1) THEN
    BEGIN
      UPDATE LineMonthTotal SET lmt_rows = :r, lmt_qty = :q, lmt_qty_n = :qn, lmt_supply = :s,
             lmt_supply_n = :sn, lmt_tax = :t, lmt_tax_n = :tn
       WHERE lmt_id = :id;
      DELETE FROM LineMonthTotal
       WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
         AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm AND lmt_id <> :id;
    END
  END
END^
SET TERM ; ^
