-- The running totals are folded product by product right after the writes that
-- added to them, so that a reader of current stock never has to: the fold finds
-- one product's rows here instead of reading the whole table.
CREATE INDEX ix_stocktotal_prod ON StockTotal (PD_PK);
-- Moves on every change of the product master, whoever makes it (this program,
-- another PC, a statement by hand), so that a product list kept between the
-- picker's openings knows cheaply whether it must be read again. A sequence
-- stands outside transactions: a change rolled back moves it too, which only
-- costs one reading more.
CREATE SEQUENCE prod1_changes;
