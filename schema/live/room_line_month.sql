-- A save's room check of the monthly sums of the lines per product, as room_stock's: every key the
-- transaction wrote, with all the rows of that key, plain sums first, then in
-- two parts when one is refused.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_line_month (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE q0 BIGINT;
  DECLARE a0 NUMERIC(18,4);
  DECLARE a1 NUMERIC(18,4);
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE m1 NUMERIC(18,4);
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
BEGIN
  fits = 1;
  BEGIN
    FOR SELECT SUM(t.lmt_qty), SUM(t.lmt_supply), SUM(t.lmt_tax)
        FROM (SELECT x.lmt_side, x.lmt_key, x.pd_pk, x.pd_code, x.pd_name, x.lmt_qty, x.lmt_supply, x.lmt_tax
                FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN LineMonthDelta x ON x.lmt_side = d.lmt_side AND x.lmt_key = d.lmt_key
                                     AND x.pd_pk IS NOT DISTINCT FROM d.pd_pk
                                     AND x.pd_code IS NOT DISTINCT FROM d.pd_code
                                     AND x.pd_name IS NOT DISTINCT FROM d.pd_name
              UNION ALL
              SELECT d.lmt_side, d.lmt_key, d.pd_pk, d.pd_code, d.pd_name, t.lmt_qty, t.lmt_supply, t.lmt_tax
                FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN LineMonthTotal t ON t.lmt_kept_side = d.lmt_side AND t.lmt_kept_key = d.lmt_key
                                     AND t.lmt_kept_pd IS NOT DISTINCT FROM d.pd_pk
                                     AND t.pd_code IS NOT DISTINCT FROM d.pd_code
                                     AND t.pd_name IS NOT DISTINCT FROM d.pd_name) t
         GROUP BY t.lmt_side, t.lmt_key, t.pd_pk, t.pd_code, t.pd_name INTO :q0, :a0, :a1 DO fits = 1;
    WHEN ANY DO
      fits = NULL;
  END
  IF (fits IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  FOR SELECT SUM(t.lmt_qty / 100000000), SUM(MOD(t.lmt_qty, 100000000)),
             SUM(CAST(TRUNC(t.lmt_supply) AS BIGINT)), SUM(t.lmt_supply - TRUNC(t.lmt_supply)),
             SUM(CAST(TRUNC(t.lmt_tax) AS BIGINT)), SUM(t.lmt_tax - TRUNC(t.lmt_tax))
        FROM (SELECT x.lmt_side, x.lmt_key, x.pd_pk, x.pd_code, x.pd_name, x.lmt_qty, x.lmt_supply, x.lmt_tax
                FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN LineMonthDelta x ON x.lmt_side = d.lmt_side AND x.lmt_key = d.lmt_key
                                     AND x.pd_pk IS NOT DISTINCT FROM d.pd_pk
                                     AND x.pd_code IS NOT DISTINCT FROM d.pd_code
                                     AND x.pd_name IS NOT DISTINCT FROM d.pd_name
              UNION ALL
              SELECT d.lmt_side, d.lmt_key, d.pd_pk, d.pd_code, d.pd_name, t.lmt_qty, t.lmt_supply, t.lmt_tax
                FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN LineMonthTotal t ON t.lmt_kept_side = d.lmt_side AND t.lmt_kept_key = d.lmt_key
                                     AND t.lmt_kept_pd IS NOT DISTINCT FROM d.pd_pk
                                     AND t.pd_code IS NOT DISTINCT FROM d.pd_code
                                     AND t.pd_name IS NOT DISTINCT FROM d.pd_name) t
       -- The fold's own keys: a month's product as its lines name it.
       GROUP BY t.lmt_side, t.lmt_key, t.pd_pk, t.pd_code, t.pd_name
        INTO :h0, :l0, :h1, :m1, :h2, :m2 DO
    IF (qty_sum_fits(h0, l0) = 0
        OR money_sum_fits(h1, m1) = 0
        OR money_sum_fits(h2, m2) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  fits = 1;
  SUSPEND;
END^
SET TERM ; ^
