SET TERM ^ ;
CREATE OR ALTER PROCEDURE purc_statement_version (k VARCHAR(40))
RETURNS (v VARCHAR(400))
AS
  DECLARE h BIGINT;
  DECLARE n INTEGER;
  DECLARE lo BIGINT;
  DECLARE hi BIGINT;
  DECLARE s BIGINT;
BEGIN
  SELECT rdb$record_version FROM TransPurc1 WHERE ts_pk = :k INTO :h;
  IF (h IS NULL) THEN EXIT;
  v = h;
  SELECT COUNT(*), MIN(rdb$record_version), MAX(rdb$record_version), SUM(rdb$record_version)
    FROM TransPurc2 WHERE ts_pk = :k INTO :n, :lo, :hi, :s;
  v = v || '/' || n || ',' || COALESCE(lo, 0) || ',' || COALESCE(hi, 0) || ',' || COALESCE(s, 0);
  SELECT COUNT(*), MIN(rdb$record_version), MAX(rdb$record_version), SUM(rdb$record_version)
    FROM CollectBook WHERE cb_pk = :k AND cb_origin = 'TRP' INTO :n, :lo, :hi, :s;
  v = v || '/' || n || ',' || COALESCE(lo, 0) || ',' || COALESCE(hi, 0) || ',' || COALESCE(s, 0);
  SUSPEND;
END^
SET TERM ; ^
