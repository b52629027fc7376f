SET TERM ^ ;
CREATE OR ALTER TRIGGER stockbook_month_totals FOR StockBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 2
AS
  DECLARE q BIGINT;
  DECLARE a NUMERIC(18,4);
BEGIN
  IF (NOT INSERTING) THEN
  BEGIN
    q = CAST(ROUND(OLD.pd_qty * 10000) AS BIGINT);
    -- A sales row's amount as the profit reads it: a whole quantity multiplies exactly.
    a = NULL;
    IF (OLD.sb_origin = 'TRS') THEN
      a = CASE WHEN OLD.pd_qty = TRUNC(OLD.pd_qty) AND ABS(OLD.pd_qty) < 1e15
               THEN OLD.pd_price * CAST(OLD.pd_qty AS BIGINT)
               ELSE CAST(OLD.pd_price * OLD.pd_qty AS NUMERIC(18,4)) END;
    INSERT INTO StockMonthDelta (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                 smt_sale_amt, smt_sale_amt_n, smt_sale_mg)
    VALUES (sale_total_key(OLD.sb_date), OLD.pd_pk, -1,
            -(CASE OLD.sb_io WHEN '1' THEN COALESCE(:q, 0) WHEN '2' THEN -COALESCE(:q, 0) ELSE 0 END),
            IIF(OLD.sb_origin = 'TRS', -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(:q, 0), 0),
            IIF(OLD.sb_origin = 'TRS' AND :q IS NOT NULL, -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(:a, 0), 0),
            IIF(OLD.sb_origin = 'TRS' AND OLD.pd_price IS NOT NULL AND :q IS NOT NULL, -1, 0),
            IIF(OLD.sb_origin = 'TRS', -COALESCE(OLD.mg_amt, 0), 0));
  END
  IF (NOT DELETING) THEN
  BEGIN
    q = CAST(ROUND(NEW.pd_qty * 10000) AS BIGINT);
    -- A sales row's amount as the profit reads it: a whole quantity multiplies exactly.
    a = NULL;
    IF (NEW.sb_origin = 'TRS') THEN
      a = CASE WHEN NEW.pd_qty = TRUNC(NEW.pd_qty) AND ABS(NEW.pd_qty) < 1e15
               THEN NEW.pd_price * CAST(NEW.pd_qty AS BIGINT)
               ELSE CAST(NEW.pd_price * NEW.pd_qty AS NUMERIC(18,4)) END;
    INSERT INTO StockMonthDelta (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                                 smt_sale_amt, smt_sale_amt_n, smt_sale_mg)
    VALUES (sale_total_key(NEW.sb_date), NEW.pd_pk, 1,
            CASE NEW.sb_io WHEN '1' THEN COALESCE(:q, 0) WHEN '2' THEN -COALESCE(:q, 0) ELSE 0 END,
            IIF(NEW.sb_origin = 'TRS', 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(:q, 0), 0),
            IIF(NEW.sb_origin = 'TRS' AND :q IS NOT NULL, 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(:a, 0), 0),
            IIF(NEW.sb_origin = 'TRS' AND NEW.pd_price IS NOT NULL AND :q IS NOT NULL, 1, 0),
            IIF(NEW.sb_origin = 'TRS', COALESCE(NEW.mg_amt, 0), 0));
  END
END^
SET TERM ; ^
