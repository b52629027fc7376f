-- Whether a save's sums still fit their columns, asked of the database before
-- the save's commit: the sums of every key the save reached (the keys of the
-- deltas above those folded, or of the deltas not merged yet), as the fold
-- would make them. Procedures, so that the statements are compiled once per
-- connection rather than at every save. Each sum is taken in two parts that
-- cannot overflow on the way (money as whole won and the rest, quantities in
-- ten-thousandths as hundreds of millions and the rest) and put together
-- exactly; only a sum past its column's range does not fit.
SET TERM ^ ;
CREATE OR ALTER FUNCTION money_sum_fits (hi BIGINT, lo NUMERIC(18,4)) RETURNS SMALLINT
AS
  DECLARE w BIGINT;
  DECLARE f NUMERIC(18,4);
  DECLARE t NUMERIC(18,4);
BEGIN
  w = hi + CAST(TRUNC(lo) AS BIGINT);
  f = lo - TRUNC(lo);
  -- One sign for both parts, so that the whole part alone never overflows
  -- where the sum would fit.
  IF (w > 0 AND f < 0) THEN
  BEGIN
    w = w - 1;
    f = f + 1;
  END
  ELSE IF (w < 0 AND f > 0) THEN
  BEGIN
    w = w + 1;
    f = f - 1;
  END
  BEGIN
    t = w + f;
    WHEN ANY DO
      RETURN 0;
  END
  RETURN 1;
END^
CREATE OR ALTER FUNCTION qty_sum_fits (hi BIGINT, lo BIGINT) RETURNS SMALLINT
AS
  DECLARE w BIGINT;
  DECLARE f BIGINT;
  DECLARE t BIGINT;
BEGIN
  w = hi + lo / 100000000;
  f = MOD(lo, 100000000);
  IF (w > 0 AND f < 0) THEN
  BEGIN
    w = w - 1;
    f = f + 100000000;
  END
  ELSE IF (w < 0 AND f > 0) THEN
  BEGIN
    w = w + 1;
    f = f - 100000000;
  END
  BEGIN
    t = w * 100000000 + f;
    WHEN ANY DO
      RETURN 0;
  END
  RETURN 1;
END^
CREATE OR ALTER PROCEDURE room_stock (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE l1 BIGINT;
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
  DECLARE h3 BIGINT;
  DECLARE m3 NUMERIC(18,4);
BEGIN
  FOR SELECT SUM(t.sbt_qty / 100000000), SUM(MOD(t.sbt_qty, 100000000))
        FROM (SELECT DISTINCT pd_pk FROM StockTotal WHERE sbt_id > :above) d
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
        FROM (SELECT DISTINCT pd_pk FROM StockTotal WHERE sbt_id > :above) d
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
        FROM (SELECT pd_pk, smt_key, smt_qty, smt_sale_qty, smt_sale_amt, smt_sale_mg FROM StockMonthTotal WHERE smt_kept_pd IS NULL
              UNION ALL
              SELECT d.pd_pk, d.smt_key, t.smt_qty, t.smt_sale_qty, t.smt_sale_amt, t.smt_sale_mg
                FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthTotal WHERE smt_kept_pd IS NULL) d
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
CREATE OR ALTER PROCEDURE room_collect (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE h0 BIGINT;
  DECLARE m0 NUMERIC(18,4);
  DECLARE h1 BIGINT;
  DECLARE m1 NUMERIC(18,4);
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
  DECLARE h3 BIGINT;
  DECLARE m3 NUMERIC(18,4);
  DECLARE h4 BIGINT;
  DECLARE m4 NUMERIC(18,4);
  DECLARE h5 BIGINT;
  DECLARE m5 NUMERIC(18,4);
  DECLARE h6 BIGINT;
  DECLARE m6 NUMERIC(18,4);
  DECLARE h7 BIGINT;
  DECLARE m7 NUMERIC(18,4);
  DECLARE h8 BIGINT;
  DECLARE m8 NUMERIC(18,4);
BEGIN
  FOR SELECT SUM(CAST(TRUNC(t.ts_total) AS BIGINT)), SUM(t.ts_total - TRUNC(t.ts_total)),
             SUM(CAST(TRUNC(t.ts_supply) AS BIGINT)), SUM(t.ts_supply - TRUNC(t.ts_supply)),
             SUM(CAST(TRUNC(t.ts_tax) AS BIGINT)), SUM(t.ts_tax - TRUNC(t.ts_tax)),
             SUM(CAST(TRUNC(t.ts_discount) AS BIGINT)), SUM(t.ts_discount - TRUNC(t.ts_discount)),
             SUM(CAST(TRUNC(t.cb_total) AS BIGINT)), SUM(t.cb_total - TRUNC(t.cb_total)),
             SUM(CAST(TRUNC(t.cb_cash) AS BIGINT)), SUM(t.cb_cash - TRUNC(t.cb_cash)),
             SUM(CAST(TRUNC(t.cb_card) AS BIGINT)), SUM(t.cb_card - TRUNC(t.cb_card)),
             SUM(CAST(TRUNC(t.cb_draft) AS BIGINT)), SUM(t.cb_draft - TRUNC(t.cb_draft)),
             SUM(CAST(TRUNC(t.cb_discount) AS BIGINT)), SUM(t.cb_discount - TRUNC(t.cb_discount))
        FROM (SELECT DISTINCT cust_pk, cbt_side, cbt_month, cust_name FROM CollectTotal WHERE cbt_id > :above) d
        JOIN CollectTotal t ON t.cust_pk = d.cust_pk AND t.cbt_side = d.cbt_side AND t.cbt_month = d.cbt_month
                           AND t.cust_name IS NOT DISTINCT FROM d.cust_name
       GROUP BY t.cust_pk, t.cbt_side, t.cbt_month, t.cust_name
        INTO :h0, :m0, :h1, :m1, :h2, :m2, :h3, :m3, :h4, :m4, :h5, :m5, :h6, :m6, :h7, :m7, :h8, :m8 DO
    IF (money_sum_fits(h0, m0) = 0
        OR money_sum_fits(h1, m1) = 0
        OR money_sum_fits(h2, m2) = 0
        OR money_sum_fits(h3, m3) = 0
        OR money_sum_fits(h4, m4) = 0
        OR money_sum_fits(h5, m5) = 0
        OR money_sum_fits(h6, m6) = 0
        OR money_sum_fits(h7, m7) = 0
        OR money_sum_fits(h8, m8) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  fits = 1;
  SUSPEND;
END^
CREATE OR ALTER PROCEDURE room_sale_org (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE m1 NUMERIC(18,4);
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
BEGIN
  FOR SELECT SUM(t.sot_qty / 100000000), SUM(MOD(t.sot_qty, 100000000)),
             SUM(CAST(TRUNC(t.sot_supply) AS BIGINT)), SUM(t.sot_supply - TRUNC(t.sot_supply)),
             SUM(CAST(TRUNC(t.sot_tax) AS BIGINT)), SUM(t.sot_tax - TRUNC(t.sot_tax))
        FROM (SELECT DISTINCT sot_key, emo_pk, emp_pk FROM SaleOrgTotal WHERE sot_id > :above) d
        JOIN SaleOrgTotal t ON t.sot_key = d.sot_key AND t.emo_pk IS NOT DISTINCT FROM d.emo_pk
                           AND t.emp_pk IS NOT DISTINCT FROM d.emp_pk
       GROUP BY t.sot_key, t.emo_pk, t.emp_pk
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
CREATE OR ALTER PROCEDURE room_line_month 
RETURNS (fits SMALLINT)
AS
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE m1 NUMERIC(18,4);
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
BEGIN
  FOR SELECT SUM(t.lmt_qty / 100000000), SUM(MOD(t.lmt_qty, 100000000)),
             SUM(CAST(TRUNC(t.lmt_supply) AS BIGINT)), SUM(t.lmt_supply - TRUNC(t.lmt_supply)),
             SUM(CAST(TRUNC(t.lmt_tax) AS BIGINT)), SUM(t.lmt_tax - TRUNC(t.lmt_tax))
        FROM (SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_qty, lmt_supply, lmt_tax
                FROM LineMonthTotal WHERE lmt_kept_side IS NULL
              UNION ALL
              SELECT d.lmt_side, d.lmt_key, d.pd_pk, d.pd_code, d.pd_name, t.lmt_qty, t.lmt_supply, t.lmt_tax
                FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name
                        FROM LineMonthTotal WHERE lmt_kept_side IS NULL) d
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
