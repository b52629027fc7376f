-- The kinds of kept sums owed a comparison with their rows (after an unclean
-- end or a page conversion), one row a kind, by its name in the program.
-- Every PC reads them: while a kind is here, its figures are read from the
-- rows and a save's room check adds up the rows of the keys it wrote.
CREATE TABLE KeptSumsOwed (
  kso_kind VARCHAR(40) NOT NULL PRIMARY KEY
);
