-- The folds merge the monthly deltas into the months' kept rows, found by
-- their kept columns rather than by product.
SET TERM ^ ;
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
  DECLARE d BIGINT;
  DECLARE kr BIGINT;
  DECLARE ks BIGINT;
  DECLARE ksr BIGINT;
  DECLARE ksq BIGINT;
  DECLARE ksqn BIGINT;
  DECLARE ksa NUMERIC(18,4);
  DECLARE ksan BIGINT;
  DECLARE ksm NUMERIC(18,4);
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
  -- Every month's deltas, whoever wrote them, into the month's kept row (the
  -- lowest, when two folds made one each); the first delta becomes it when the
  -- month has none. A month left without rows goes. The deltas summed are the
  -- ones this transaction sees, the same that go at the end.
  FOR SELECT smt_key, pd_pk, MIN(smt_id), SUM(smt_rows), SUM(smt_qty), SUM(smt_sale_rows), SUM(smt_sale_qty),
             SUM(smt_sale_qty_n), SUM(smt_sale_amt), SUM(smt_sale_amt_n), SUM(smt_sale_mg)
        FROM StockMonthTotal WHERE smt_kept_pd IS NULL
       GROUP BY smt_key, pd_pk
        INTO :m, :p, :d, :r, :s, :sr, :sq, :sqn, :sa, :san, :sm DO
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
  END
  DELETE FROM StockMonthTotal WHERE smt_kept_pd IS NULL;
END^
CREATE OR ALTER PROCEDURE fold_line_month_totals (above BIGINT)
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
BEGIN
  -- Every month's deltas, whoever wrote them, into the kept row of the month
  -- and product as the lines name it (key, code, name); the first delta
  -- becomes it when there is none. A month left without lines goes. The
  -- deltas summed are the ones this transaction sees, the same that go at the end.
  FOR SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, MIN(lmt_id), SUM(lmt_rows), SUM(lmt_qty), SUM(lmt_qty_n),
             SUM(lmt_supply), SUM(lmt_supply_n), SUM(lmt_tax), SUM(lmt_tax_n)
        FROM LineMonthTotal WHERE lmt_kept_side IS NULL
       GROUP BY lmt_side, lmt_key, pd_pk, pd_code, pd_name
        INTO :sd, :k, :p, :c, :nm, :d, :r, :q, :qn, :s, :sn, :t, :tn DO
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
  END
  DELETE FROM LineMonthTotal WHERE lmt_kept_side IS NULL;
END^
SET TERM ; ^
