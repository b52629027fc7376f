-- A save's room check of the stock sums, before its commit: every key the
-- transaction wrote (its own deltas: a row's rdb$record_version is the
-- transaction that wrote it), with all the kept rows and deltas of that key,
-- must fit its columns as the fold would make it. A key another transaction
-- left past its columns is not this save's concern. Plain sums first: the
-- engine sums exactly and refuses a sum only when its running total leaves the
-- type, so a check that runs through has every sum inside its column. Only
-- when one is refused (a sum past the limit, or one that passes it on the way
-- with amounts of both signs) is each sum taken again in two parts, which
-- answers exactly. The monthly deltas' table holds only what came since the
-- last fold, and is read whole.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_stock (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE q0 BIGINT;
  DECLARE q1 BIGINT;
  DECLARE a0 NUMERIC(18,4);
  DECLARE a1 NUMERIC(18,4);
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE l1 BIGINT;
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
  DECLARE h3 BIGINT;
  DECLARE m3 NUMERIC(18,4);
BEGIN
  fits = 1;
  BEGIN
    FOR SELECT SUM(t.sbt_qty)
          FROM (SELECT DISTINCT pd_pk FROM StockTotal
                 WHERE sbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
          JOIN StockTotal t ON t.pd_pk = d.pd_pk
         GROUP BY t.pd_pk INTO :q0 DO fits = 1;
    FOR SELECT SUM(t.sbw_qty)
          FROM (SELECT DISTINCT pd_pk FROM StockTotal
                 WHERE sbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
          JOIN StockTotalWh t ON t.pd_pk = d.pd_pk
         GROUP BY t.pd_pk, t.hq2_pk INTO :q0 DO fits = 1;
    FOR SELECT SUM(t.smt_qty), SUM(t.smt_sale_qty), SUM(t.smt_sale_amt), SUM(t.smt_sale_mg)
          FROM (SELECT x.pd_pk, x.smt_key, x.smt_qty, x.smt_sale_qty, x.smt_sale_amt, x.smt_sale_mg
                  FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthDelta
                         WHERE rdb$record_version = CURRENT_TRANSACTION) d
                  JOIN StockMonthDelta x ON x.pd_pk = d.pd_pk AND x.smt_key = d.smt_key
                UNION ALL
                SELECT d.pd_pk, d.smt_key, t.smt_qty, t.smt_sale_qty, t.smt_sale_amt, t.smt_sale_mg
                  FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthDelta
                         WHERE rdb$record_version = CURRENT_TRANSACTION) d
                  JOIN StockMonthTotal t ON t.smt_kept_pd = d.pd_pk AND t.smt_kept_key = d.smt_key) t
         GROUP BY t.pd_pk, t.smt_key INTO :q0, :q1, :a0, :a1 DO fits = 1;
    WHEN ANY DO
      fits = NULL;
  END
  IF (fits IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  FOR SELECT SUM(t.sbt_qty / 100000000), SUM(MOD(t.sbt_qty, 100000000))
        FROM (SELECT DISTINCT pd_pk FROM StockTotal
               WHERE sbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
        JOIN StockTotal t ON t.pd_pk = d.pd_pk
       GROUP BY t.pd_pk
        INTO :h0, :l0 DO
    IF (qty_sum_fits(h0, l0) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  FOR SELECT SUM(t.sbw_qty / 100000000), SUM(MOD(t.sbw_qty, 100000000))
        FROM (SELECT DISTINCT pd_pk FROM StockTotal
               WHERE sbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
        JOIN StockTotalWh t ON t.pd_pk = d.pd_pk
       GROUP BY t.pd_pk, t.hq2_pk
        INTO :h0, :l0 DO
    IF (qty_sum_fits(h0, l0) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  FOR SELECT SUM(t.smt_qty / 100000000), SUM(MOD(t.smt_qty, 100000000)),
             SUM(t.smt_sale_qty / 100000000), SUM(MOD(t.smt_sale_qty, 100000000)),
             SUM(CAST(TRUNC(t.smt_sale_amt) AS BIGINT)), SUM(t.smt_sale_amt - TRUNC(t.smt_sale_amt)),
             SUM(CAST(TRUNC(t.smt_sale_mg) AS BIGINT)), SUM(t.smt_sale_mg - TRUNC(t.smt_sale_mg))
        FROM (SELECT x.pd_pk, x.smt_key, x.smt_qty, x.smt_sale_qty, x.smt_sale_amt, x.smt_sale_mg
                FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN StockMonthDelta x ON x.pd_pk = d.pd_pk AND x.smt_key = d.smt_key
              UNION ALL
              SELECT d.pd_pk, d.smt_key, t.smt_qty, t.smt_sale_qty, t.smt_sale_amt, t.smt_sale_mg
                FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthDelta
                       WHERE rdb$record_version = CURRENT_TRANSACTION) d
                JOIN StockMonthTotal t ON t.smt_kept_pd = d.pd_pk AND t.smt_kept_key = d.smt_key) t
       GROUP BY t.pd_pk, t.smt_key
        INTO :h0, :l0, :h1, :l1, :h2, :m2, :h3, :m3 DO
    IF (qty_sum_fits(h0, l0) = 0
        OR qty_sum_fits(h1, l1) = 0
        OR money_sum_fits(h2, m2) = 0
        OR money_sum_fits(h3, m3) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  fits = 1;
  SUSPEND;
END^
SET TERM ; ^
