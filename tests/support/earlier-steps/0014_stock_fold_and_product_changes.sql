-- The running totals are folded product by product right after the writes that
-- added to them, so that a reader of current stock never has to: the fold finds
-- one product's rows here instead of reading the whole table.
CREATE INDEX ix_stocktotal_prod ON StockTotal (PD_PK);
SET TERM ^ ;
-- Merges into one row the deltas of every product that gained rows above the
-- id given; with 0, of every product that has more than one row. Rows another
-- transaction has not committed are not seen and stay as they are.
CREATE PROCEDURE fold_stock_totals (above BIGINT)
AS
  DECLARE p VARCHAR(20);
  DECLARE k BIGINT;
  DECLARE s BIGINT;
  DECLARE n INTEGER;
BEGIN
  FOR SELECT pd_pk FROM StockTotal WHERE sbt_id > :above
      GROUP BY pd_pk HAVING :above > 0 OR COUNT(*) > 1 INTO :p DO
  BEGIN
    SELECT MIN(sbt_id), SUM(sbt_qty), COUNT(*) FROM StockTotal WHERE pd_pk = :p INTO :k, :s, :n;
    IF (n > 1) THEN
    BEGIN
      UPDATE StockTotal SET sbt_qty = :s WHERE sbt_id = :k;
      DELETE FROM StockTotal WHERE pd_pk = :p AND sbt_id <> :k;
    END
  END
END^
SET TERM ; ^
-- Moves on every change of the product master, whoever makes it (this program,
-- another PC, a statement by hand), so that a product list kept between the
-- picker's openings knows cheaply whether it must be read again. A sequence
-- stands outside transactions: a change rolled back moves it too, which only
-- costs one reading more.
CREATE SEQUENCE prod1_changes;
SET TERM ^ ;
CREATE TRIGGER prod1_changes FOR Prod1
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE n BIGINT;
BEGIN
  n = GEN_ID(prod1_changes, 1);
END^
SET TERM ; ^
