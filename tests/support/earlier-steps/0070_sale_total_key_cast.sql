-- The month key of a sales line's date, worked out for every line saved and
-- every line of a rebuild: a date counts in its month exactly when it reads
-- back unchanged as a calendar date ("yyyy-mm-dd"), which the engine's own
-- date conversion decides; any other text (no date, another form, a day the
-- calendar does not have) is kept under its exact text. Same keys as before
-- for every date of years 1 to 9999, without a pattern match per line.
SET TERM ^ ;
CREATE OR ALTER FUNCTION sale_total_key (d VARCHAR(10)) RETURNS VARCHAR(11)
AS
BEGIN
  IF (CHAR_LENGTH(d) = 10 AND SUBSTRING(d FROM 5 FOR 1) = '-' AND SUBSTRING(d FROM 8 FOR 1) = '-') THEN
  BEGIN
    IF (CAST(CAST(d AS DATE) AS VARCHAR(10)) = d) THEN
      RETURN 'M' || SUBSTRING(d FROM 1 FOR 7);
    WHEN ANY DO
      RETURN 'D' || d;
  END
  RETURN 'D' || d;
END^
SET TERM ; ^
