-- The folds read the deltas' tables whole, in key order, and merge each key on
-- its own into its kept row (the lowest, when two folds made one each), which
-- the first fold of a key adds. A key whose merged row would not fit its
-- columns keeps its deltas, copied as kept rows of their key, which the readers
-- sum exactly, and is given back to the program, which records it. The deltas
-- summed are the ones this transaction sees, the same that go at the end.
-- Another transaction's fold over the same rows still stops the whole fold,
-- which then gives way.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE fold_stock_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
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
  DECLARE started SMALLINT = 0;
  DECLARE kr BIGINT;
  DECLARE ks BIGINT;
  DECLARE ksr BIGINT;
  DECLARE ksq BIGINT;
  DECLARE ksqn BIGINT;
  DECLARE ksa NUMERIC(18,4);
  DECLARE ksan BIGINT;
  DECLARE ksm NUMERIC(18,4);
  DECLARE last_ SMALLINT;
  DECLARE rp VARCHAR(20);
  DECLARE rm VARCHAR(11);
  DECLARE xr BIGINT;
  DECLARE xs BIGINT;
  DECLARE xsr BIGINT;
  DECLARE xsq BIGINT;
  DECLARE xsqn BIGINT;
  DECLARE xsa NUMERIC(18,4);
  DECLARE xsan BIGINT;
  DECLARE xsm NUMERIC(18,4);
  DECLARE bad SMALLINT = 0;
  DECLARE failed SMALLINT;
  DECLARE passed VARCHAR(8000) = '|';
BEGIN
  -- A last empty row closes the last key.
  FOR SELECT 0, pd_pk, smt_key, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
             smt_sale_amt, smt_sale_amt_n, smt_sale_mg
        FROM StockMonthDelta
      UNION ALL
      SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database
       ORDER BY 1, 2, 3
        INTO :last_, :rp, :rm, :xr, :xs, :xsr, :xsq, :xsqn, :xsa, :xsan, :xsm DO
  BEGIN
    IF (started = 1 AND (last_ = 1 OR rp IS DISTINCT FROM p OR rm IS DISTINCT FROM m)) THEN
    BEGIN
      failed = bad;
      IF (failed = 0) THEN
      BEGIN
        SELECT MIN(smt_id), COALESCE(SUM(smt_rows), 0), COALESCE(SUM(smt_qty), 0), COALESCE(SUM(smt_sale_rows), 0),
               COALESCE(SUM(smt_sale_qty), 0), COALESCE(SUM(smt_sale_qty_n), 0), COALESCE(SUM(smt_sale_amt), 0),
               COALESCE(SUM(smt_sale_amt_n), 0), COALESCE(SUM(smt_sale_mg), 0)
          FROM StockMonthTotal WHERE smt_kept_pd = :p AND smt_kept_key = :m
          INTO :k, :kr, :ks, :ksr, :ksq, :ksqn, :ksa, :ksan, :ksm;
        IF (k IS NOT NULL) THEN
          DELETE FROM StockMonthTotal WHERE smt_kept_pd = :p AND smt_kept_key = :m AND smt_id <> :k;
        -- A month left without rows goes.
        IF (r + kr = 0) THEN
          DELETE FROM StockMonthTotal WHERE smt_id = :k;
        ELSE IF (k IS NULL) THEN
          INSERT INTO StockMonthTotal (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                       smt_sale_amt, smt_sale_amt_n, smt_sale_mg, smt_kept_pd, smt_kept_key)
          VALUES (:m, :p, :r, :s, :sr, :sq, :sqn, :sa, :san, :sm, :p, :m);
        ELSE
          UPDATE StockMonthTotal SET smt_rows = :r + :kr, smt_qty = :s + :ks, smt_sale_rows = :sr + :ksr,
                 smt_sale_qty = :sq + :ksq, smt_sale_qty_n = :sqn + :ksqn, smt_sale_amt = :sa + :ksa,
                 smt_sale_amt_n = :san + :ksan, smt_sale_mg = :sm + :ksm
           WHERE smt_id = :k;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
          EXCEPTION;
        WHEN ANY DO
          failed = 1;
      END
      IF (failed = 1) THEN
      BEGIN
        -- Kept as they are, as rows of their key, so that the deltas' delete
        -- below loses nothing.
        INSERT INTO StockMonthTotal (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                     smt_sale_amt, smt_sale_amt_n, smt_sale_mg, smt_kept_pd, smt_kept_key)
        SELECT smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n, smt_sale_amt,
               smt_sale_amt_n, smt_sale_mg, pd_pk, smt_key
          FROM StockMonthDelta WHERE pd_pk = :p AND smt_key = :m;
        IF (POSITION('|' || p || '|' IN passed) = 0) THEN
        BEGIN
          IF (CHAR_LENGTH(passed) + CHAR_LENGTH(p) < 7990) THEN
            passed = passed || p || '|';
          skipped = p;
          SUSPEND;
        END
      END
    END
    IF (last_ = 0) THEN
    BEGIN
      IF (started = 0 OR rp IS DISTINCT FROM p OR rm IS DISTINCT FROM m) THEN
      BEGIN
        p = rp; m = rm; started = 1; bad = 0;
        r = xr; s = xs; sr = xsr; sq = xsq; sqn = xsqn; sa = xsa; san = xsan; sm = xsm;
      END
      ELSE IF (bad = 0) THEN
      BEGIN
        r = r + xr; s = s + xs; sr = sr + xsr; sq = sq + xsq; sqn = sqn + xsqn;
        sa = sa + xsa; san = san + xsan; sm = sm + xsm;
        WHEN ANY DO
          bad = 1;
      END
    END
  END
  DELETE FROM StockMonthDelta;

  -- The running totals of a product whose month was left stay as they are too.
  FOR SELECT pd_pk FROM StockTotal WHERE sbt_id > :above
      GROUP BY pd_pk HAVING :above > 0 OR COUNT(*) > 1 INTO :p DO
  BEGIN
    IF (POSITION('|' || p || '|' IN passed) = 0) THEN
    BEGIN
      failed = 0;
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
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
          EXCEPTION;
        WHEN ANY DO
          failed = 1;
      END
      IF (failed = 1) THEN
      BEGIN
        skipped = p;
        SUSPEND;
      END
    END
  END
END^
SET TERM ; ^
