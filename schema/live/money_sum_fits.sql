-- Whether a sum taken in two parts that cannot overflow on the way (money as
-- whole won and the rest) fits the money type, put together exactly. The room
-- checks ask it when a plain sum was refused.
SET TERM ^ ;
CREATE OR ALTER FUNCTION money_sum_fits (hi BIGINT, lo NUMERIC(18,4)) RETURNS SMALLINT
AS
  DECLARE w BIGINT;
  DECLARE f NUMERIC(18,4);
  DECLARE t NUMERIC(18,4);
BEGIN
  w = hi + CAST(TRUNC(lo) AS BIGINT);
  f = lo - TRUNC(lo);
  -- One sign for both parts, so that the whole part alone never overflows
  -- where the sum would fit.
  IF (w > 0 AND f < 0) THEN
  BEGIN
    w = w - 1;
    f = f + 1;
  END
  ELSE IF (w < 0 AND f > 0) THEN
  BEGIN
    w = w + 1;
    f = f - 1;
  END
  BEGIN
    t = w + f;
    WHEN ANY DO
      RETURN 0;
  END
  RETURN 1;
END^
SET TERM ; ^
