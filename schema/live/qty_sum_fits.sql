-- The same for quantities in ten-thousandths, as hundreds of millions and the rest.
SET TERM ^ ;
CREATE OR ALTER FUNCTION qty_sum_fits (hi BIGINT, lo BIGINT) RETURNS SMALLINT
AS
  DECLARE w BIGINT;
  DECLARE f BIGINT;
  DECLARE t BIGINT;
BEGIN
  w = hi + lo / 100000000;
  f = MOD(lo, 100000000);
  IF (w > 0 AND f < 0) THEN
  BEGIN
    w = w - 1;
    f = f + 100000000;
  END
  ELSE IF (w < 0 AND f > 0) THEN
  BEGIN
    w = w + 1;
    f = f - 100000000;
  END
  BEGIN
    t = w * 100000000 + f;
    WHEN ANY DO
      RETURN 0;
  END
  RETURN 1;
END^
SET TERM ; ^
