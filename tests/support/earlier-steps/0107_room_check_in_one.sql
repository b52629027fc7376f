-- A save's room check in one statement: each sum the save reached (an id of
-- its first unmerged delta, or 1 for the lines' monthly sums), the others
-- NULL. One statement prepared per save instead of one for each sum.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE room_save (stock_above BIGINT, collect_above BIGINT, org_above BIGINT, lines SMALLINT)
RETURNS (fits SMALLINT)
AS
BEGIN
  fits = 1;
  IF (stock_above IS NOT NULL) THEN
    SELECT fits FROM room_stock(:stock_above) INTO :fits;
  IF (fits = 1 AND collect_above IS NOT NULL) THEN
    SELECT fits FROM room_collect(:collect_above) INTO :fits;
  IF (fits = 1 AND org_above IS NOT NULL) THEN
    SELECT fits FROM room_sale_org(:org_above) INTO :fits;
  IF (fits = 1 AND lines IS NOT NULL) THEN
    SELECT fits FROM room_line_month INTO :fits;
  SUSPEND;
END^
SET TERM ; ^
