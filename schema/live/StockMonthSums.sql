-- The sums as the readers take them: kept rows and deltas alike. A reader's
-- conditions reach both tables (the kept rows through their key index).
CREATE OR ALTER VIEW StockMonthSums (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,
                            smt_sale_amt, smt_sale_amt_n, smt_sale_mg) AS
SELECT smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n, smt_sale_amt, smt_sale_amt_n,
       smt_sale_mg FROM StockMonthTotal
UNION ALL
SELECT smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n, smt_sale_amt, smt_sale_amt_n,
       smt_sale_mg FROM StockMonthDelta;
