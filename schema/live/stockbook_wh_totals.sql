-- The warehouse totals move with the book's rows, whoever writes them; the
-- program rebuilds them from the book after a change of tables. The fold of the stock
-- totals merges the warehouse deltas of the products it folds.
SET TERM ^ ;
CREATE OR ALTER TRIGGER stockbook_wh_totals FOR StockBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF (NOT INSERTING) THEN
    INSERT INTO StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)
    VALUES (OLD.pd_pk, COALESCE(OLD.hq2_pk, ''),
            -(CASE OLD.sb_io WHEN '1' THEN ROUND(COALESCE(OLD.pd_qty, 0) * 10000)
                             WHEN '2' THEN -ROUND(COALESCE(OLD.pd_qty, 0) * 10000) ELSE 0 END), -1);
  IF (NOT DELETING) THEN
    INSERT INTO StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)
    VALUES (NEW.pd_pk, COALESCE(NEW.hq2_pk, ''),
            CASE NEW.sb_io WHEN '1' THEN ROUND(COALESCE(NEW.pd_qty, 0) * 10000)
                           WHEN '2' THEN -ROUND(COALESCE(NEW.pd_qty, 0) * 10000) ELSE 0 END, 1);
END^
SET TERM ; ^
