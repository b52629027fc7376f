-- A send's mark names the PC that made it, so that after a restart that PC
-- tells its own send cut off midway as its own, with the time it can be sent
-- again, and another PC names the PC whose send holds the row.
ALTER TABLE taxSale1 ADD ts_issueBy VARCHAR(100);
ALTER TABLE taxFreeSale1 ADD ts_issueBy VARCHAR(100);
