CREATE OR ALTER VIEW LineMonthSums (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n, lmt_supply,
                           lmt_supply_n, lmt_tax, lmt_tax_n) AS
SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n, lmt_supply, lmt_supply_n, lmt_tax,
       lmt_tax_n FROM LineMonthTotal
UNION ALL
SELECT lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n, lmt_supply, lmt_supply_n, lmt_tax,
       lmt_tax_n FROM LineMonthDelta;
