-- One counter per amendment of a chain: two PCs amending one invoice at the
-- same moment cannot both store the same counter. A database that already
-- holds such duplicates stops here, naming them, before any index is made.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE dup VARCHAR(500) = '';
BEGIN
  SELECT LIST(TRIM(t) || ' ' || COALESCE(p, '') || '/' || COALESCE(c, '') || '/' || COALESCE(o, ''), ', ')
    FROM (SELECT FIRST 5 'taxSale1' AS t, ts_oriPk AS p, ts_amendCnt AS c, ts_amendOrd AS o
            FROM taxSale1
           WHERE ts_oriPk IS NOT NULL OR ts_amendCnt IS NOT NULL OR ts_amendOrd IS NOT NULL
           GROUP BY ts_oriPk, ts_amendCnt, ts_amendOrd
          HAVING COUNT(*) > 1
          UNION ALL
          SELECT FIRST 5 'taxFreeSale1', ts_oriPk, ts_amendCnt, ts_amendOrd
            FROM taxFreeSale1
           WHERE ts_oriPk IS NOT NULL OR ts_amendCnt IS NOT NULL OR ts_amendOrd IS NOT NULL
           GROUP BY ts_oriPk, ts_amendCnt, ts_amendOrd
          HAVING COUNT(*) > 1)
    INTO :dup;
  IF (COALESCE(dup, '') <> '') THEN
    EXCEPTION qvl_step_stopped '수정(세금)계산서의 수정차수가 중복된 자료가 있어 데이터베이스를 갱신하지 못했습니다. '
      || '중복된 자료(표 당초키/수정차수/장): ' || dup;
END^
SET TERM ; ^
CREATE UNIQUE INDEX ux_taxsale1_chain ON taxSale1 (ts_oriPk, ts_amendCnt, ts_amendOrd);
CREATE UNIQUE INDEX ux_taxfreesale1_chain ON taxFreeSale1 (ts_oriPk, ts_amendCnt, ts_amendOrd);
