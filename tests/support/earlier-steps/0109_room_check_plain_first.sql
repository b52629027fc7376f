-- A save's room check asks plain sums first: the engine sums the money type
-- and 64-bit quantities exactly and refuses a sum only when its running total
-- leaves the type, so a check that runs through has every sum inside its
-- column. Only when one is refused (a sum past the limit, or one that passes it
-- on the way with amounts of both signs) is each sum taken again in its two
-- parts by room_save, which answers exactly. The plain sums cost a save about
-- two thirds of the parts'.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_fits (stock_above BIGINT, collect_above BIGINT, org_above BIGINT, lines SMALLINT)
RETURNS (fits SMALLINT)
AS
  DECLARE q0 BIGINT;
  DECLARE q1 BIGINT;
  DECLARE m0 NUMERIC(18,4);
  DECLARE m1 NUMERIC(18,4);
  DECLARE m2 NUMERIC(18,4);
  DECLARE m3 NUMERIC(18,4);
  DECLARE m4 NUMERIC(18,4);
  DECLARE m5 NUMERIC(18,4);
  DECLARE m6 NUMERIC(18,4);
  DECLARE m7 NUMERIC(18,4);
  DECLARE m8 NUMERIC(18,4);
BEGIN
  fits = 1;
  BEGIN
    IF (stock_above IS NOT NULL) THEN
    BEGIN
      FOR SELECT SUM(t.sbt_qty)
            FROM (SELECT DISTINCT pd_pk FROM StockTotal WHERE sbt_id > :stock_above) d
            JOIN StockTotal t ON t.pd_pk = d.pd_pk
           GROUP BY t.pd_pk INTO :q0 DO fits = 1;
      FOR SELECT SUM(t.sbw_qty)
            FROM (SELECT DISTINCT pd_pk FROM StockTotal WHERE sbt_id > :stock_above) d
            JOIN StockTotalWh t ON t.pd_pk = d.pd_pk
           GROUP BY t.pd_pk, t.hq2_pk INTO :q0 DO fits = 1;
      FOR SELECT SUM(t.smt_qty), SUM(t.smt_sale_qty), SUM(t.smt_sale_amt), SUM(t.smt_sale_mg)
            FROM (SELECT pd_pk, smt_key, smt_qty, smt_sale_qty, smt_sale_amt, smt_sale_mg FROM StockMonthDelta
                  UNION ALL
                  SELECT d.pd_pk, d.smt_key, t.smt_qty, t.smt_sale_qty, t.smt_sale_amt, t.smt_sale_mg
                    FROM (SELECT DISTINCT pd_pk, smt_key FROM StockMonthDelta) d
                    JOIN StockMonthTotal t ON t.smt_kept_pd = d.pd_pk AND t.smt_kept_key = d.smt_key) t
           GROUP BY t.pd_pk, t.smt_key INTO :q0, :q1, :m0, :m1 DO fits = 1;
    END
    IF (collect_above IS NOT NULL) THEN
      FOR SELECT SUM(t.ts_total), SUM(t.ts_supply), SUM(t.ts_tax), SUM(t.ts_discount), SUM(t.cb_total),
                 SUM(t.cb_cash), SUM(t.cb_card), SUM(t.cb_draft), SUM(t.cb_discount)
            FROM (SELECT DISTINCT cust_pk, cbt_side, cbt_month, cust_name FROM CollectTotal WHERE cbt_id > :collect_above) d
            JOIN CollectTotal t ON t.cust_pk = d.cust_pk AND t.cbt_side = d.cbt_side AND t.cbt_month = d.cbt_month
                               AND t.cust_name IS NOT DISTINCT FROM d.cust_name
           GROUP BY t.cust_pk, t.cbt_side, t.cbt_month, t.cust_name
            INTO :m0, :m1, :m2, :m3, :m4, :m5, :m6, :m7, :m8 DO fits = 1;
    IF (org_above IS NOT NULL) THEN
      FOR SELECT SUM(t.sot_qty), SUM(t.sot_supply), SUM(t.sot_tax)
            FROM (SELECT DISTINCT sot_key, emo_pk, emp_pk FROM SaleOrgTotal WHERE sot_id > :org_above) d
            JOIN SaleOrgTotal t ON t.sot_key = d.sot_key AND t.emo_pk IS NOT DISTINCT FROM d.emo_pk
                               AND t.emp_pk IS NOT DISTINCT FROM d.emp_pk
           GROUP BY t.sot_key, t.emo_pk, t.emp_pk INTO :q0, :m0, :m1 DO fits = 1;
    IF (lines IS NOT NULL) THEN
      FOR SELECT SUM(t.lmt_qty), SUM(t.lmt_supply), SUM(t.lmt_tax)
            FROM (SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_qty, lmt_supply, lmt_tax
                    FROM LineMonthDelta
                  UNION ALL
                  SELECT d.lmt_side, d.lmt_key, d.pd_pk, d.pd_code, d.pd_name, t.lmt_qty, t.lmt_supply, t.lmt_tax
                    FROM (SELECT DISTINCT lmt_side, lmt_key, pd_pk, pd_code, pd_name
                            FROM LineMonthDelta) d
                    JOIN LineMonthTotal t ON t.lmt_kept_side = d.lmt_side AND t.lmt_kept_key = d.lmt_key
                                         AND t.lmt_kept_pd IS NOT DISTINCT FROM d.pd_pk
                                         AND t.pd_code IS NOT DISTINCT FROM d.pd_code
                                         AND t.pd_name IS NOT DISTINCT FROM d.pd_name) t
           GROUP BY t.lmt_side, t.lmt_key, t.pd_pk, t.pd_code, t.pd_name INTO :q0, :m0, :m1 DO fits = 1;
    WHEN ANY DO
      fits = NULL;
  END
  IF (fits IS NULL) THEN
    SELECT fits FROM room_save(:stock_above, :collect_above, :org_above, :lines) INTO :fits;
  SUSPEND;
END^
SET TERM ; ^
