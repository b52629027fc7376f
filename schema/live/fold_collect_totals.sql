SET TERM ^ ;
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
SET TERM ; ^
