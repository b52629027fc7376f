-- A save's room check of the balances per customer, side and month, as room_stock's: every key the
-- transaction wrote, with all the rows of that key, plain sums first, then in
-- two parts when one is refused.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_collect (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE a0 NUMERIC(18,4);
  DECLARE a1 NUMERIC(18,4);
  DECLARE a2 NUMERIC(18,4);
  DECLARE a3 NUMERIC(18,4);
  DECLARE a4 NUMERIC(18,4);
  DECLARE a5 NUMERIC(18,4);
  DECLARE a6 NUMERIC(18,4);
  DECLARE a7 NUMERIC(18,4);
  DECLARE a8 NUMERIC(18,4);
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
  fits = 1;
  BEGIN
    FOR SELECT SUM(t.ts_total), SUM(t.ts_supply), SUM(t.ts_tax), SUM(t.ts_discount), SUM(t.cb_total),
               SUM(t.cb_cash), SUM(t.cb_card), SUM(t.cb_draft), SUM(t.cb_discount)
          FROM (SELECT DISTINCT cust_pk, cbt_side, cbt_month, cust_name FROM CollectTotal
                 WHERE cbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
          JOIN CollectTotal t ON t.cust_pk = d.cust_pk AND t.cbt_side = d.cbt_side AND t.cbt_month = d.cbt_month
                             AND t.cust_name IS NOT DISTINCT FROM d.cust_name
         GROUP BY t.cust_pk, t.cbt_side, t.cbt_month, t.cust_name
          INTO :a0, :a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8 DO fits = 1;
    WHEN ANY DO
      fits = NULL;
  END
  IF (fits IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  FOR SELECT SUM(CAST(TRUNC(t.ts_total) AS BIGINT)), SUM(t.ts_total - TRUNC(t.ts_total)),
             SUM(CAST(TRUNC(t.ts_supply) AS BIGINT)), SUM(t.ts_supply - TRUNC(t.ts_supply)),
             SUM(CAST(TRUNC(t.ts_tax) AS BIGINT)), SUM(t.ts_tax - TRUNC(t.ts_tax)),
             SUM(CAST(TRUNC(t.ts_discount) AS BIGINT)), SUM(t.ts_discount - TRUNC(t.ts_discount)),
             SUM(CAST(TRUNC(t.cb_total) AS BIGINT)), SUM(t.cb_total - TRUNC(t.cb_total)),
             SUM(CAST(TRUNC(t.cb_cash) AS BIGINT)), SUM(t.cb_cash - TRUNC(t.cb_cash)),
             SUM(CAST(TRUNC(t.cb_card) AS BIGINT)), SUM(t.cb_card - TRUNC(t.cb_card)),
             SUM(CAST(TRUNC(t.cb_draft) AS BIGINT)), SUM(t.cb_draft - TRUNC(t.cb_draft)),
             SUM(CAST(TRUNC(t.cb_discount) AS BIGINT)), SUM(t.cb_discount - TRUNC(t.cb_discount))
        FROM (SELECT DISTINCT cust_pk, cbt_side, cbt_month, cust_name FROM CollectTotal
               WHERE cbt_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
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
SET TERM ; ^
