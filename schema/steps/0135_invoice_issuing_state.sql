-- A sales invoice being sent to the tax service: the database connection
-- (its attachment) of the PC sending it, from the moment the send reads what it
-- signs until the approval number is stored or the service refused it. Every PC
-- sees it; a mark whose connection is gone was left by a send that ended midway.
ALTER TABLE taxSale1 ADD ts_issuing VARCHAR(20);
ALTER TABLE taxFreeSale1 ADD ts_issuing VARCHAR(20);
