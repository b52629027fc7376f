-- The balances' deltas per customer, side and month: every row of a side with a
-- customer and a date counts, whether or not it carries a total.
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
