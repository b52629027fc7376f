-- A line of an amended sales invoice names the line it changes: the row that
-- first gave that line and its place there. Empty on a line that is its own
-- (a first invoice's, a second sheet's, one a user added to a supply change).
ALTER TABLE taxSale2 ADD pd_refPk VARCHAR(17);
ALTER TABLE taxSale2 ADD pd_refOrd VARCHAR(2);
ALTER TABLE taxFreeSale2 ADD pd_refPk VARCHAR(17);
ALTER TABLE taxFreeSale2 ADD pd_refOrd VARCHAR(2);
