-- A send's mark on the invoice it sends holds for a bounded time: the moment
-- (the server's clock) until which the send may still reach the tax service.
-- The send renews it with each write of its state and gives each call to the
-- service a deadline well inside it; once it has passed, the send writes no
-- more and another PC may ask the service what it holds and settle the row.
ALTER TABLE taxSale1 ADD ts_issueUntil TIMESTAMP;
ALTER TABLE taxFreeSale1 ADD ts_issueUntil TIMESTAMP;
-- The locked rows that stood for a sending PC's connection kept a transaction
-- open for as long as that PC ran: the mark no longer needs them.
DROP TABLE Attachment;
