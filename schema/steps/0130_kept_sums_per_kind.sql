-- Making the kept sums anew notes here, for its transaction only, the keys
-- whose sums do not fit their columns: those stay a row for each book row.
CREATE GLOBAL TEMPORARY TABLE KeptRebuildKey (
  K0 VARCHAR(254),
  K1 VARCHAR(254),
  K2 VARCHAR(254),
  K3 VARCHAR(254),
  K4 VARCHAR(254)
) ON COMMIT DELETE ROWS;
-- A save's room check is one procedure for each kind of kept sum, all of them
-- with the same parameter; the check of four fixed kinds in one goes, where an
-- earlier version made it, before the live code changes what it calls.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM rdb$procedures WHERE rdb$procedure_name = 'ROOM_FITS')) THEN
    EXECUTE STATEMENT 'DROP PROCEDURE room_fits';
  IF (EXISTS(SELECT 1 FROM rdb$procedures WHERE rdb$procedure_name = 'ROOM_SAVE')) THEN
    EXECUTE STATEMENT 'DROP PROCEDURE room_save';
END^
SET TERM ; ^
