-- The warehouse totals move with the book's rows, whoever writes them; the
-- program rebuilds them from the book after the steps. The fold of the stock
-- totals merges the warehouse deltas of the products it folds.
SET TERM ^ ;
CREATE TRIGGER stockbook_wh_totals FOR StockBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF (NOT INSERTING) THEN
    INSERT INTO StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)
    VALUES (OLD.pd_pk, COALESCE(OLD.hq2_pk, ''),
            -(CASE OLD.sb_io WHEN '1' THEN ROUND(COALESCE(OLD.pd_qty, 0) * 10000)
                             WHEN '2' THEN -ROUND(COALESCE(OLD.pd_qty, 0) * 10000) ELSE 0 END), -1);
  IF (NOT DELETING) THEN
    INSERT INTO StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)
    VALUES (NEW.pd_pk, COALESCE(NEW.hq2_pk, ''),
            CASE NEW.sb_io WHEN '1' THEN ROUND(COALESCE(NEW.pd_qty, 0) * 10000)
                           WHEN '2' THEN -ROUND(COALESCE(NEW.pd_qty, 0) * 10000) ELSE 0 END, 1);
END^
CREATE OR ALTER PROCEDURE fold_stock_totals (above BIGINT)
AS
  DECLARE p VARCHAR(20);
  DECLARE w VARCHAR(20);
  DECLARE k BIGINT;
  DECLARE s BIGINT;
  DECLARE r BIGINT;
  DECLARE n INTEGER;
BEGIN
  FOR SELECT pd_pk FROM StockTotal WHERE sbt_id > :above
      GROUP BY pd_pk HAVING :above > 0 OR COUNT(*) > 1 INTO :p DO
  BEGIN
    SELECT MIN(sbt_id), SUM(sbt_qty), COUNT(*) FROM StockTotal WHERE pd_pk = :p INTO :k, :s, :n;
    IF (n > 1) THEN
    BEGIN
      UPDATE StockTotal SET sbt_qty = :s WHERE sbt_id = :k;
      DELETE FROM StockTotal WHERE pd_pk = :p AND sbt_id <> :k;
    END
    FOR SELECT hq2_pk, MIN(sbw_id), SUM(sbw_qty), SUM(sbw_rows) FROM StockTotalWh WHERE pd_pk = :p
        GROUP BY hq2_pk HAVING COUNT(*) > 1 INTO :w, :k, :s, :r DO
    BEGIN
      UPDATE StockTotalWh SET sbw_qty = :s, sbw_rows = :r WHERE sbw_id = :k;
      DELETE FROM StockTotalWh WHERE pd_pk = :p AND hq2_pk = :w AND sbw_id <> :k;
    END
  END
END^
SET TERM ; ^
