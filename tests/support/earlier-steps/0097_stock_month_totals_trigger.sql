-- The stock book's monthly sums move with its rows, whoever writes them: a
-- delta row per row written or removed, merged by the stock fold.
SET TERM ^ ;
CREATE TRIGGER stockbook_month_totals FOR StockBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 2
AS
  DECLARE q BIGINT;
  DECLARE a NUMERIC(18,4);
BEGIN
  IF (NOT INSERTING) THEN
  BEGIN
    q = CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT);
    -- A sales row's amount as the profit reads it: a whole quantity multiplies exactly.
    a = NULL;
    IF (OLD.sb_origin = 'TRS') THEN
      a = CASE WHEN OLD.pd_qty = TRUNC(OLD.pd_qty) AND ABS(OLD.pd_qty) < 1e15
               THEN OLD.pd_price * CAST(OLD.pd_qty AS BIGINT)
               ELSE CAST(OLD.pd_price * OLD.pd_qty AS NUMERIC(18,4)) END;
    INSERT INTO StockMonthTotal (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                 smt_sale_amt, smt_sale_amt_n, smt_sale_mg)
    VALUES (sale_total_key(OLD.sb_date), OLD.pd_pk, -1,
            -(CASE OLD.sb_io WHEN '1' THEN COALESCE(:q, 0) WHEN '2' THEN -COALESCE(:q, 0) ELSE 0 END),
            IIF(OLD.sb_origin = 'TRS', -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(:q, 0), 0),
            IIF(OLD.sb_origin = 'TRS' AND :q IS NOT NULL, -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(:a, 0), 0),
            IIF(OLD.sb_origin = 'TRS' AND OLD.pd_price IS NOT NULL AND :q IS NOT NULL, -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(OLD.mg_amt, 0), 0));
  END
  IF (NOT DELETING) THEN
  BEGIN
    q = CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT);
    -- A sales row's amount as the profit reads it: a whole quantity multiplies exactly.
    a = NULL;
    IF (NEW.sb_origin = 'TRS') THEN
      a = CASE WHEN NEW.pd_qty = TRUNC(NEW.pd_qty) AND ABS(NEW.pd_qty) < 1e15
               THEN NEW.pd_price * CAST(NEW.pd_qty AS BIGINT)
               ELSE CAST(NEW.pd_price * NEW.pd_qty AS NUMERIC(18,4)) END;
    INSERT INTO StockMonthTotal (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                 smt_sale_amt, smt_sale_amt_n, smt_sale_mg)
    VALUES (sale_total_key(NEW.sb_date), NEW.pd_pk, 1,
            CASE NEW.sb_io WHEN '1' THEN COALESCE(:q, 0) WHEN '2' THEN -COALESCE(:q, 0) ELSE 0 END,
            IIF(NEW.sb_origin = 'TRS', 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(:q, 0), 0),
            IIF(NEW.sb_origin = 'TRS' AND :q IS NOT NULL, 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(:a, 0), 0),
            IIF(NEW.sb_origin = 'TRS' AND NEW.pd_price IS NOT NULL AND :q IS NOT NULL, 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(NEW.mg_amt, 0), 0));
  END
END^
-- The stock fold merges each product's monthly deltas with its running totals;
-- a month left without rows goes.
CREATE OR ALTER PROCEDURE fold_stock_totals (above BIGINT)
AS
  DECLARE p VARCHAR(20);
  DECLARE w VARCHAR(20);
  DECLARE m VARCHAR(11);
  DECLARE k BIGINT;
  DECLARE s BIGINT;
  DECLARE r BIGINT;
  DECLARE n INTEGER;
  DECLARE sr BIGINT;
  DECLARE sq BIGINT;
  DECLARE sqn BIGINT;
  DECLARE sa NUMERIC(18,4);
  DECLARE san BIGINT;
  DECLARE sm NUMERIC(18,4);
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
    FOR SELECT smt_key, MIN(smt_id), SUM(smt_rows), SUM(smt_qty), SUM(smt_sale_rows), SUM(smt_sale_qty),
               SUM(smt_sale_qty_n), SUM(smt_sale_amt), SUM(smt_sale_amt_n), SUM(smt_sale_mg)
          FROM StockMonthTotal WHERE pd_pk = :p
         GROUP BY smt_key HAVING COUNT(*) > 1 OR SUM(smt_rows) = 0
          INTO :m, :k, :r, :s, :sr, :sq, :sqn, :sa, :san, :sm DO
    BEGIN
      IF (r = 0) THEN
        DELETE FROM StockMonthTotal WHERE pd_pk = :p AND smt_key = :m;
      ELSE
      BEGIN
        UPDATE StockMonthTotal SET smt_rows = :r, smt_qty = :s, smt_sale_rows = :sr, smt_sale_qty = :sq,
               smt_sale_qty_n = :sqn, smt_sale_amt = :sa, smt_sale_amt_n = :san, smt_sale_mg = :sm
         WHERE smt_id = :k;
        DELETE FROM StockMonthTotal WHERE pd_pk = :p AND smt_key = :m AND smt_id <> :k;
      END
    END
  END
END^
SET TERM ; ^
