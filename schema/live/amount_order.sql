-- The order of an amount column when a long listing is sorted by its heading
-- in the database: a money text, a number or an amount kept as display text
-- ("12,500") by its value; a text that is no amount (empty, words) as NULL,
-- before every amount, as the grid sorts such cells.
SET TERM ^ ;
CREATE OR ALTER FUNCTION amount_order (t VARCHAR(60)) RETURNS NUMERIC(18,4)
AS
BEGIN
  RETURN CAST(REPLACE(TRIM(t), ',', '') AS NUMERIC(18,4));
  WHEN ANY DO
    RETURN NULL;
END^
SET TERM ; ^
