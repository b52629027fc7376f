-- Every product's stock over all its rows (StockTotal) is kept by the database
-- itself: whatever writes the stock book, the program, another version or a
-- hand-made statement, the totals move with the rows. The trigger only adds
-- delta rows, so two PCs moving one product never wait on each other; readers
-- fold the deltas. After this step the program rebuilds the totals once.
SET TERM ^ ;
CREATE TRIGGER stockbook_totals FOR StockBook
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE units BIGINT;
BEGIN
  IF (NOT INSERTING) THEN
  BEGIN
    units = CASE OLD.sb_io WHEN '1' THEN ROUND(COALESCE(OLD.pd_qty, 0) * 10000)
                           WHEN '2' THEN -ROUND(COALESCE(OLD.pd_qty, 0) * 10000) ELSE 0 END;
    IF (units <> 0) THEN
      INSERT INTO StockTotal (pd_pk, sbt_qty) VALUES (OLD.pd_pk, -:units);
  END
  IF (NOT DELETING) THEN
  BEGIN
    units = CASE NEW.sb_io WHEN '1' THEN ROUND(COALESCE(NEW.pd_qty, 0) * 10000)
                           WHEN '2' THEN -ROUND(COALESCE(NEW.pd_qty, 0) * 10000) ELSE 0 END;
    IF (units <> 0) THEN
      INSERT INTO StockTotal (pd_pk, sbt_qty) VALUES (NEW.pd_pk, :units);
  END
END^
SET TERM ; ^
