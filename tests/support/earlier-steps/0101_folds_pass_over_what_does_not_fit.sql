-- A fold merges each key on its own: a key whose merged row would not fit its
-- columns (a sum past the money type) stays as its deltas, which the readers
-- sum exactly, and is given back to the program, which records it; every other
-- key is merged. Another transaction's fold over the same rows still stops the
-- whole fold, which then gives way.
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
  DECLARE failed SMALLINT;
BEGIN
  FOR SELECT pd_pk FROM StockTotal WHERE sbt_id > :above
      GROUP BY pd_pk HAVING :above > 0 OR COUNT(*) > 1 INTO :p DO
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
END^

CREATE OR ALTER PROCEDURE fold_collect_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
AS
  DECLARE c VARCHAR(20);
  DECLARE nm VARCHAR(200);
  DECLARE sd CHAR(1);
  DECLARE m VARCHAR(7);
  DECLARE k BIGINT;
  DECLARE r INTEGER;
  DECLARE n INTEGER;
  DECLARE ts_total NUMERIC(18,4);
  DECLARE ts_total_n INTEGER;
  DECLARE ts_supply NUMERIC(18,4);
  DECLARE ts_supply_n INTEGER;
  DECLARE ts_tax NUMERIC(18,4);
  DECLARE ts_tax_n INTEGER;
  DECLARE ts_discount NUMERIC(18,4);
  DECLARE ts_discount_n INTEGER;
  DECLARE cb_total NUMERIC(18,4);
  DECLARE cb_total_n INTEGER;
  DECLARE cb_cash NUMERIC(18,4);
  DECLARE cb_cash_n INTEGER;
  DECLARE cb_card NUMERIC(18,4);
  DECLARE cb_card_n INTEGER;
  DECLARE cb_draft NUMERIC(18,4);
  DECLARE cb_draft_n INTEGER;
  DECLARE cb_discount NUMERIC(18,4);
  DECLARE cb_discount_n INTEGER;
  DECLARE failed SMALLINT;
BEGIN
  FOR SELECT cust_pk, cust_name, cbt_side, cbt_month FROM CollectTotal WHERE cbt_id > :above
      GROUP BY cust_pk, cust_name, cbt_side, cbt_month HAVING :above > 0 OR COUNT(*) > 1
      INTO :c, :nm, :sd, :m DO
  BEGIN
    failed = 0;
    BEGIN
      SELECT MIN(cbt_id), COUNT(*), SUM(cbt_rows),
             SUM(ts_total), SUM(ts_total_n), SUM(ts_supply), SUM(ts_supply_n), SUM(ts_tax), SUM(ts_tax_n),
             SUM(ts_discount), SUM(ts_discount_n), SUM(cb_total), SUM(cb_total_n), SUM(cb_cash), SUM(cb_cash_n),
             SUM(cb_card), SUM(cb_card_n), SUM(cb_draft), SUM(cb_draft_n), SUM(cb_discount), SUM(cb_discount_n)
        FROM CollectTotal
       WHERE cust_pk = :c AND cust_name IS NOT DISTINCT FROM :nm AND cbt_side = :sd AND cbt_month = :m
        INTO :k, :n, :r,
             :ts_total, :ts_total_n, :ts_supply, :ts_supply_n, :ts_tax, :ts_tax_n,
             :ts_discount, :ts_discount_n, :cb_total, :cb_total_n, :cb_cash, :cb_cash_n,
             :cb_card, :cb_card_n, :cb_draft, :cb_draft_n, :cb_discount, :cb_discount_n;
      IF (r = 0) THEN
        DELETE FROM CollectTotal
         WHERE cust_pk = :c AND cust_name IS NOT DISTINCT FROM :nm AND cbt_side = :sd AND cbt_month = :m;
      ELSE IF (n > 1) THEN
      BEGIN
        UPDATE CollectTotal SET cbt_rows = :r,
               ts_total = :ts_total, ts_total_n = :ts_total_n, ts_supply = :ts_supply, ts_supply_n = :ts_supply_n,
               ts_tax = :ts_tax, ts_tax_n = :ts_tax_n, ts_discount = :ts_discount, ts_discount_n = :ts_discount_n,
               cb_total = :cb_total, cb_total_n = :cb_total_n, cb_cash = :cb_cash, cb_cash_n = :cb_cash_n,
               cb_card = :cb_card, cb_card_n = :cb_card_n, cb_draft = :cb_draft, cb_draft_n = :cb_draft_n,
               cb_discount = :cb_discount, cb_discount_n = :cb_discount_n
         WHERE cbt_id = :k;
        DELETE FROM CollectTotal
         WHERE cust_pk = :c AND cust_name IS NOT DISTINCT FROM :nm AND cbt_side = :sd AND cbt_month = :m AND cbt_id <> :k;
      END
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
        EXCEPTION;
      WHEN ANY DO
        failed = 1;
    END
    IF (failed = 1) THEN
    BEGIN
      skipped = c || ' ' || sd || ' ' || m;
      SUSPEND;
    END
  END
END^

CREATE OR ALTER PROCEDURE fold_sale_org_totals (above BIGINT)
RETURNS (skipped VARCHAR(100))
AS
  DECLARE k VARCHAR(11);
  DECLARE emo VARCHAR(20);
  DECLARE emp VARCHAR(20);
  DECLARE id BIGINT;
  DECLARE n INTEGER;
  DECLARE r BIGINT;
  DECLARE q BIGINT;
  DECLARE qn BIGINT;
  DECLARE s NUMERIC(18,4);
  DECLARE sn BIGINT;
  DECLARE t NUMERIC(18,4);
  DECLARE tn BIGINT;
  DECLARE failed SMALLINT;
BEGIN
  FOR SELECT sot_key, emo_pk, emp_pk FROM SaleOrgTotal WHERE sot_id > :above
      GROUP BY sot_key, emo_pk, emp_pk HAVING :above > 0 OR COUNT(*) > 1
      INTO :k, :emo, :emp DO
  BEGIN
    failed = 0;
    BEGIN
      SELECT MIN(sot_id), COUNT(*), SUM(sot_rows), SUM(sot_qty), SUM(sot_qty_n),
             SUM(sot_supply), SUM(sot_supply_n), SUM(sot_tax), SUM(sot_tax_n)
        FROM SaleOrgTotal
       WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp
        INTO :id, :n, :r, :q, :qn, :s, :sn, :t, :tn;
      IF (r = 0) THEN
        DELETE FROM SaleOrgTotal
         WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp;
      ELSE IF (n > 1) THEN
      BEGIN
        UPDATE SaleOrgTotal SET sot_rows = :r, sot_qty = :q, sot_qty_n = :qn, sot_supply = :s,
               sot_supply_n = :sn, sot_tax = :t, sot_tax_n = :tn
         WHERE sot_id = :id;
        DELETE FROM SaleOrgTotal
         WHERE sot_key = :k AND emo_pk IS NOT DISTINCT FROM :emo AND emp_pk IS NOT DISTINCT FROM :emp AND sot_id <> :id;
      END
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
        EXCEPTION;
      WHEN ANY DO
        failed = 1;
    END
    IF (failed = 1) THEN
    BEGIN
      skipped = k || ' ' || COALESCE(emo, '') || ' ' || COALESCE(emp, '');
      SUSPEND;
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
  DECLARE id BIGINT;
  DECLARE n INTEGER;
  DECLARE r BIGINT;
  DECLARE q BIGINT;
  DECLARE qn BIGINT;
  DECLARE s NUMERIC(18,4);
  DECLARE sn BIGINT;
  DECLARE t NUMERIC(18,4);
  DECLARE tn BIGINT;
  DECLARE failed SMALLINT;
BEGIN
  FOR SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name FROM LineMonthTotal WHERE lmt_id > :above
      GROUP BY lmt_side, lmt_key, pd_pk, pd_code, pd_name HAVING :above > 0 OR COUNT(*) > 1
      INTO :sd, :k, :p, :c, :nm DO
  BEGIN
    failed = 0;
    BEGIN
      SELECT MIN(lmt_id), COUNT(*), SUM(lmt_rows), SUM(lmt_qty), SUM(lmt_qty_n),
             SUM(lmt_supply), SUM(lmt_supply_n), SUM(lmt_tax), SUM(lmt_tax_n)
        FROM LineMonthTotal
       WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
         AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm
        INTO :id, :n, :r, :q, :qn, :s, :sn, :t, :tn;
      IF (r = 0) THEN
        DELETE FROM LineMonthTotal
         WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
           AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm;
      ELSE IF (n > 1) THEN
      BEGIN
        UPDATE LineMonthTotal SET lmt_rows = :r, lmt_qty = :q, lmt_qty_n = :qn, lmt_supply = :s,
               lmt_supply_n = :sn, lmt_tax = :t, lmt_tax_n = :tn
         WHERE lmt_id = :id;
        DELETE FROM LineMonthTotal
         WHERE lmt_side = :sd AND lmt_key = :k AND pd_pk IS NOT DISTINCT FROM :p
           AND pd_code IS NOT DISTINCT FROM :c AND pd_name IS NOT DISTINCT FROM :nm AND lmt_id <> :id;
      END
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
        EXCEPTION;
      WHEN ANY DO
        failed = 1;
    END
    IF (failed = 1) THEN
    BEGIN
      skipped = sd || ' ' || k || ' ' || COALESCE(p, '');
      SUSPEND;
    END
  END
END^
SET TERM ; ^
