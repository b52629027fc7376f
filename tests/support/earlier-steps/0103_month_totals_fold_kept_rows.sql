-- The folds merge the monthly deltas into the months' kept rows, found by
-- their kept columns rather than by product. The deltas are read once, in key
-- order, and each key is merged on its own: a key whose merged row would not
-- fit its columns (a sum past the money type) keeps its deltas, marked as kept
-- rows of their key, which the readers sum exactly, and is given back to the
-- program, which records it; every other key is merged. Another transaction's
-- fold over the same rows still stops the whole fold, which then gives way.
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
  DECLARE d BIGINT;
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
  DECLARE rid BIGINT;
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
  -- Every month's deltas, whoever wrote them, into the month's kept row (the
  -- lowest, when two folds made one each); the first delta becomes it when the
  -- month has none. A month left without rows goes. The deltas summed are the
  -- ones this transaction sees, the same that go at the end. A last empty row
  -- closes the last key.
  FOR SELECT 0, smt_id, pd_pk, smt_key, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
             smt_sale_amt, smt_sale_amt_n, smt_sale_mg
        FROM StockMonthTotal WHERE smt_kept_pd IS NULL
      UNION ALL
      SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database
       ORDER BY 1, 3, 4, 2
        INTO :last_, :rid, :rp, :rm, :xr, :xs, :xsr, :xsq, :xsqn, :xsa, :xsan, :xsm DO
  BEGIN
    IF (d IS NOT NULL AND (last_ = 1 OR rp IS DISTINCT FROM p OR rm IS DISTINCT FROM m)) THEN
    BEGIN
      failed = bad;
      IF (failed = 0) THEN
      BEGIN
        SELECT MIN(smt_id), COALESCE(SUM(smt_rows), 0), COALESCE(SUM(smt_qty), 0), COALESCE(SUM(smt_sale_rows), 0),
               COALESCE(SUM(smt_sale_qty), 0), COALESCE(SUM(smt_sale_qty_n), 0), COALESCE(SUM(smt_sale_amt), 0),
               COALESCE(SUM(smt_sale_amt_n), 0), COALESCE(SUM(smt_sale_mg), 0)
          FROM StockMonthTotal WHERE smt_kept_pd = :p AND smt_kept_key = :m
          INTO :k, :kr, :ks, :ksr, :ksq, :ksqn, :ksa, :ksan, :ksm;
        IF (k IS NULL) THEN
          k = d;
        ELSE
          DELETE FROM StockMonthTotal WHERE smt_kept_pd = :p AND smt_kept_key = :m AND smt_id <> :k;
        IF (r + kr = 0) THEN
          DELETE FROM StockMonthTotal WHERE smt_id = :k;
        ELSE
          UPDATE StockMonthTotal SET smt_rows = :r + :kr, smt_qty = :s + :ks, smt_sale_rows = :sr + :ksr,
                 smt_sale_qty = :sq + :ksq, smt_sale_qty_n = :sqn + :ksqn, smt_sale_amt = :sa + :ksa,
                 smt_sale_amt_n = :san + :ksan, smt_sale_mg = :sm + :ksm, smt_kept_pd = :p, smt_kept_key = :m
           WHERE smt_id = :k;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
          EXCEPTION;
        WHEN ANY DO
          failed = 1;
      END
      IF (failed = 1) THEN
      BEGIN
        -- Kept as they are, so that the deltas' delete below spares them.
        UPDATE StockMonthTotal SET smt_kept_pd = :p, smt_kept_key = :m
         WHERE smt_kept_pd IS NULL AND pd_pk = :p AND smt_key = :m;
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
      IF (d IS NULL OR rp IS DISTINCT FROM p OR rm IS DISTINCT FROM m) THEN
      BEGIN
        p = rp; m = rm; d = rid; bad = 0;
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
  DELETE FROM StockMonthTotal WHERE smt_kept_pd IS NULL;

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
CREATE OR ALTER PROCEDURE fold_line_month_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
AS
  DECLARE sd CHAR(1);
  DECLARE k VARCHAR(11);
  DECLARE p VARCHAR(20);
  DECLARE c VARCHAR(30);
  DECLARE nm VARCHAR(100);
  DECLARE d BIGINT;
  DECLARE id BIGINT;
  DECLARE r BIGINT;
  DECLARE q BIGINT;
  DECLARE qn BIGINT;
  DECLARE s NUMERIC(18,4);
  DECLARE sn BIGINT;
  DECLARE t NUMERIC(18,4);
  DECLARE tn BIGINT;
  DECLARE kr BIGINT;
  DECLARE kq BIGINT;
  DECLARE kqn BIGINT;
  DECLARE ks NUMERIC(18,4);
  DECLARE ksn BIGINT;
  DECLARE kt NUMERIC(18,4);
  DECLARE ktn BIGINT;
  DECLARE last_ SMALLINT;
  DECLARE rid BIGINT;
  DECLARE rsd CHAR(1);
  DECLARE rk VARCHAR(11);
  DECLARE rp VARCHAR(20);
  DECLARE rc VARCHAR(30);
  DECLARE rnm VARCHAR(100);
  DECLARE xr BIGINT;
  DECLARE xq BIGINT;
  DECLARE xqn BIGINT;
  DECLARE xs NUMERIC(18,4);
  DECLARE xsn BIGINT;
  DECLARE xt NUMERIC(18,4);
  DECLARE xtn BIGINT;
  DECLARE bad SMALLINT = 0;
  DECLARE failed SMALLINT;
BEGIN
  -- Every month's deltas, whoever wrote them, into the kept row of the month
  -- and product as the lines name it (key, code, name); the first delta
  -- becomes it when there is none. A month left without lines goes. The
  -- deltas summed are the ones this transaction sees, the same that go at the
  -- end. A last empty row closes the last key.
  FOR SELECT 0, lmt_id, lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
             lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n
        FROM LineMonthTotal WHERE lmt_kept_side IS NULL
      UNION ALL
      SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database
       ORDER BY 1, 3, 4, 5, 6, 7, 2
        INTO :last_, :rid, :rsd, :rk, :rp, :rc, :rnm, :xr, :xq, :xqn, :xs, :xsn, :xt, :xtn DO
  BEGIN
    IF (d IS NOT NULL AND (last_ = 1 OR rsd IS DISTINCT FROM sd OR rk IS DISTINCT FROM k OR rp IS DISTINCT FROM p
                           OR rc IS DISTINCT FROM c OR rnm IS DISTINCT FROM nm)) THEN
    BEGIN
      failed = bad;
      IF (failed = 0) THEN
      BEGIN
        SELECT MIN(lmt_id), COALESCE(SUM(lmt_rows), 0), COALESCE(SUM(lmt_qty), 0), COALESCE(SUM(lmt_qty_n), 0),
               COALESCE(SUM(lmt_supply), 0), COALESCE(SUM(lmt_supply_n), 0), COALESCE(SUM(lmt_tax), 0),
               COALESCE(SUM(lmt_tax_n), 0)
          FROM LineMonthTotal
         WHERE lmt_kept_side = :sd AND lmt_kept_key = :k AND lmt_kept_pd IS NOT DISTINCT FROM :p
           AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm
          INTO :id, :kr, :kq, :kqn, :ks, :ksn, :kt, :ktn;
        IF (id IS NULL) THEN
          id = d;
        ELSE
          DELETE FROM LineMonthTotal
           WHERE lmt_kept_side = :sd AND lmt_kept_key = :k AND lmt_kept_pd IS NOT DISTINCT FROM :p
             AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm AND lmt_id <> :id;
        IF (r + kr = 0) THEN
          DELETE FROM LineMonthTotal WHERE lmt_id = :id;
        ELSE
          UPDATE LineMonthTotal SET lmt_rows = :r + :kr, lmt_qty = :q + :kq, lmt_qty_n = :qn + :kqn,
                 lmt_supply = :s + :ks, lmt_supply_n = :sn + :ksn, lmt_tax = :t + :kt, lmt_tax_n = :tn + :ktn,
                 lmt_kept_side = :sd, lmt_kept_key = :k, lmt_kept_pd = :p
           WHERE lmt_id = :id;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
          EXCEPTION;
        WHEN ANY DO
          failed = 1;
      END
      IF (failed = 1) THEN
      BEGIN
        -- Kept as they are, so that the deltas' delete below spares them.
        UPDATE LineMonthTotal SET lmt_kept_side = :sd, lmt_kept_key = :k, lmt_kept_pd = :p
         WHERE lmt_kept_side IS NULL AND lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
           AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm;
        skipped = sd || ' ' || k || ' ' || COALESCE(p, '');
        SUSPEND;
      END
    END
    IF (last_ = 0) THEN
    BEGIN
      IF (d IS NULL OR rsd IS DISTINCT FROM sd OR rk IS DISTINCT FROM k OR rp IS DISTINCT FROM p
          OR rc IS DISTINCT FROM c OR rnm IS DISTINCT FROM nm) THEN
      BEGIN
        sd = rsd; k = rk; p = rp; c = rc; nm = rnm; d = rid; bad = 0;
        r = xr; q = xq; qn = xqn; s = xs; sn = xsn; t = xt; tn = xtn;
      END
      ELSE IF (bad = 0) THEN
      BEGIN
        r = r + xr; q = q + xq; qn = qn + xqn; s = s + xs; sn = sn + xsn; t = t + xt; tn = tn + xtn;
        WHEN ANY DO
          bad = 1;
      END
    END
  END
  DELETE FROM LineMonthTotal WHERE lmt_kept_side IS NULL;
END^
SET TERM ; ^
