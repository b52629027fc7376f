SET TERM ^ ;
CREATE OR ALTER PROCEDURE fold_line_month_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
AS
  DECLARE sd CHAR(1);
  DECLARE k VARCHAR(11);
  DECLARE p VARCHAR(20);
  DECLARE c VARCHAR(30);
  DECLARE nm VARCHAR(100);
  DECLARE started SMALLINT = 0;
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
  -- Into the kept row of the month and product as the lines name it (key,
  -- code, name). A last empty row closes the last key.
  FOR SELECT 0, lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
             lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n
        FROM LineMonthDelta
      UNION ALL
      SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database
       ORDER BY 1, 2, 3, 4, 5, 6
        INTO :last_, :rsd, :rk, :rp, :rc, :rnm, :xr, :xq, :xqn, :xs, :xsn, :xt, :xtn DO
  BEGIN
    IF (started = 1 AND (last_ = 1 OR rsd IS DISTINCT FROM sd OR rk IS DISTINCT FROM k OR rp IS DISTINCT FROM p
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
        IF (id IS NOT NULL) THEN
          DELETE FROM LineMonthTotal
           WHERE lmt_kept_side = :sd AND lmt_kept_key = :k AND lmt_kept_pd IS NOT DISTINCT FROM :p
             AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm AND lmt_id <> :id;
        -- A month left without lines goes.
        IF (r + kr = 0) THEN
          DELETE FROM LineMonthTotal WHERE lmt_id = :id;
        ELSE IF (id IS NULL) THEN
          INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                      lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n, lmt_kept_side, lmt_kept_key,
                                      lmt_kept_pd)
          VALUES (:sd, :k, :p, :c, :nm, :r, :q, :qn, :s, :sn, :t, :tn, :sd, :k, :p);
        ELSE
          UPDATE LineMonthTotal SET lmt_rows = :r + :kr, lmt_qty = :q + :kq, lmt_qty_n = :qn + :kqn,
                 lmt_supply = :s + :ks, lmt_supply_n = :sn + :ksn, lmt_tax = :t + :kt, lmt_tax_n = :tn + :ktn
           WHERE lmt_id = :id;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
          EXCEPTION;
        WHEN ANY DO
          failed = 1;
      END
      IF (failed = 1) THEN
      BEGIN
        -- Kept as they are, as rows of their key, so that the deltas' delete
        -- below loses nothing.
        INSERT INTO LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,
                                    lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n, lmt_kept_side, lmt_kept_key,
                                    lmt_kept_pd)
        SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n, lmt_supply, lmt_supply_n,
               lmt_tax, lmt_tax_n, lmt_side, lmt_key, pd_pk
          FROM LineMonthDelta
         WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
           AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm;
        skipped = sd || ' ' || k || ' ' || COALESCE(p, '');
        SUSPEND;
      END
    END
    IF (last_ = 0) THEN
    BEGIN
      IF (started = 0 OR rsd IS DISTINCT FROM sd OR rk IS DISTINCT FROM k OR rp IS DISTINCT FROM p
          OR rc IS DISTINCT FROM c OR rnm IS DISTINCT FROM nm) THEN
      BEGIN
        sd = rsd; k = rk; p = rp; c = rc; nm = rnm; started = 1; bad = 0;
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
  DELETE FROM LineMonthDelta;
END^
SET TERM ; ^
