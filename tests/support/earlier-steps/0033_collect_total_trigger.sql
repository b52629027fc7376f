-- The running sums' trigger and fold with the columns of the step before: every
-- row of a side with a customer and a date counts, whether or not it carries a
-- total.
SET TERM ^ ;
CREATE OR ALTER TRIGGER collectbook_totals FOR CollectBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE side CHAR(1);
BEGIN
  IF (NOT INSERTING) THEN
  BEGIN
    side = CASE WHEN OLD.cb_origin IN ('TRS', 'CBC', 'CBI') THEN 'R'
                WHEN OLD.cb_origin IN ('TRP', 'CBP') THEN 'P' END;
    IF (side IS NOT NULL AND OLD.cust_pk IS NOT NULL AND OLD.cb_date IS NOT NULL) THEN
      INSERT INTO CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, cbt_rows,
                                ts_total, ts_total_n, ts_supply, ts_supply_n, ts_tax, ts_tax_n,
                                ts_discount, ts_discount_n, cb_total, cb_total_n, cb_cash, cb_cash_n,
                                cb_card, cb_card_n, cb_draft, cb_draft_n, cb_discount, cb_discount_n)
      VALUES (OLD.cust_pk, OLD.cust_name, :side, LEFT(OLD.cb_date, 7), -1,
              -COALESCE(OLD.ts_total, 0), IIF(OLD.ts_total IS NULL, 0, -1),
              -COALESCE(OLD.ts_supply, 0), IIF(OLD.ts_supply IS NULL, 0, -1),
              -COALESCE(OLD.ts_tax, 0), IIF(OLD.ts_tax IS NULL, 0, -1),
              -COALESCE(OLD.ts_discount, 0), IIF(OLD.ts_discount IS NULL, 0, -1),
              -COALESCE(OLD.cb_total, 0), IIF(OLD.cb_total IS NULL, 0, -1),
              -COALESCE(OLD.cb_cash, 0), IIF(OLD.cb_cash IS NULL, 0, -1),
              -COALESCE(OLD.cb_card, 0), IIF(OLD.cb_card IS NULL, 0, -1),
              -COALESCE(OLD.cb_draft, 0), IIF(OLD.cb_draft IS NULL, 0, -1),
              -COALESCE(OLD.cb_discount, 0), IIF(OLD.cb_discount IS NULL, 0, -1));
  END
  IF (NOT DELETING) THEN
  BEGIN
    side = CASE WHEN NEW.cb_origin IN ('TRS', 'CBC', 'CBI') THEN 'R'
                WHEN NEW.cb_origin IN ('TRP', 'CBP') THEN 'P' END;
    IF (side IS NOT NULL AND NEW.cust_pk IS NOT NULL AND NEW.cb_date IS NOT NULL) THEN
      INSERT INTO CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, cbt_rows,
                                ts_total, ts_total_n, ts_supply, ts_supply_n, ts_tax, ts_tax_n,
                                ts_discount, ts_discount_n, cb_total, cb_total_n, cb_cash, cb_cash_n,
                                cb_card, cb_card_n, cb_draft, cb_draft_n, cb_discount, cb_discount_n)
      VALUES (NEW.cust_pk, NEW.cust_name, :side, LEFT(NEW.cb_date, 7), 1,
              COALESCE(NEW.ts_total, 0), IIF(NEW.ts_total IS NULL, 0, 1),
              COALESCE(NEW.ts_supply, 0), IIF(NEW.ts_supply IS NULL, 0, 1),
              COALESCE(NEW.ts_tax, 0), IIF(NEW.ts_tax IS NULL, 0, 1),
              COALESCE(NEW.ts_discount, 0), IIF(NEW.ts_discount IS NULL, 0, 1),
              COALESCE(NEW.cb_total, 0), IIF(NEW.cb_total IS NULL, 0, 1),
              COALESCE(NEW.cb_cash, 0), IIF(NEW.cb_cash IS NULL, 0, 1),
              COALESCE(NEW.cb_card, 0), IIF(NEW.cb_card IS NULL, 0, 1),
              COALESCE(NEW.cb_draft, 0), IIF(NEW.cb_draft IS NULL, 0, 1),
              COALESCE(NEW.cb_discount, 0), IIF(NEW.cb_discount IS NULL, 0, 1));
  END
END^
SET TERM ; ^
SET TERM ^ ;
-- Merges into one row the deltas of every customer, name, side and month that
-- gained rows above the id given; with 0, of every one that has more than one
-- row. A month left without rows goes.
CREATE OR ALTER PROCEDURE fold_collect_totals (above BIGINT)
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
BEGIN
  FOR SELECT cust_pk, cust_name, cbt_side, cbt_month FROM CollectTotal WHERE cbt_id > :above
      GROUP BY cust_pk, cust_name, cbt_side, cbt_month HAVING :above > 0 OR COUNT(*) > 1
      INTO :c, :nm, :sd, :m DO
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
  END
END^
SET TERM ; ^
