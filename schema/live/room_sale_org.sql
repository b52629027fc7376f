-- A save's room check of the sales per department and employee, as room_stock's: every key the
-- transaction wrote, with all the rows of that key, plain sums first, then in
-- two parts when one is refused.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_sale_org (above BIGINT)
RETURNS (fits SMALLINT)
AS
  DECLARE q0 BIGINT;
  DECLARE a0 NUMERIC(18,4);
  DECLARE a1 NUMERIC(18,4);
  DECLARE h0 BIGINT;
  DECLARE l0 BIGINT;
  DECLARE h1 BIGINT;
  DECLARE m1 NUMERIC(18,4);
  DECLARE h2 BIGINT;
  DECLARE m2 NUMERIC(18,4);
BEGIN
  fits = 1;
  BEGIN
    FOR SELECT SUM(t.sot_qty), SUM(t.sot_supply), SUM(t.sot_tax)
          FROM (SELECT DISTINCT sot_key, emo_pk, emp_pk FROM SaleOrgTotal
                 WHERE sot_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
          JOIN SaleOrgTotal t ON t.sot_key = d.sot_key AND t.emo_pk IS NOT DISTINCT FROM d.emo_pk
                             AND t.emp_pk IS NOT DISTINCT FROM d.emp_pk
         GROUP BY t.sot_key, t.emo_pk, t.emp_pk INTO :q0, :a0, :a1 DO fits = 1;
    WHEN ANY DO
      fits = NULL;
  END
  IF (fits IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  FOR SELECT SUM(t.sot_qty / 100000000), SUM(MOD(t.sot_qty, 100000000)),
             SUM(CAST(TRUNC(t.sot_supply) AS BIGINT)), SUM(t.sot_supply - TRUNC(t.sot_supply)),
             SUM(CAST(TRUNC(t.sot_tax) AS BIGINT)), SUM(t.sot_tax - TRUNC(t.sot_tax))
        FROM (SELECT DISTINCT sot_key, emo_pk, emp_pk FROM SaleOrgTotal
               WHERE sot_id > :above AND rdb$record_version = CURRENT_TRANSACTION) d
        JOIN SaleOrgTotal t ON t.sot_key = d.sot_key AND t.emo_pk IS NOT DISTINCT FROM d.emo_pk
                           AND t.emp_pk IS NOT DISTINCT FROM d.emp_pk
       GROUP BY t.sot_key, t.emo_pk, t.emp_pk
        INTO :h0, :l0, :h1, :m1, :h2, :m2 DO
    IF (qty_sum_fits(h0, l0) = 0
        OR money_sum_fits(h1, m1) = 0
        OR money_sum_fits(h2, m2) = 0) THEN
    BEGIN
      fits = 0;
      SUSPEND;
      EXIT;
    END
  fits = 1;
  SUSPEND;
END^
SET TERM ; ^
