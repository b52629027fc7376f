-- The rows a save added to the sums per department and employee, by a name a
-- plan can give: while the sums are owed a comparison, the save's room check
-- reaches them by it instead of reading every kept row.
CREATE INDEX ix_saleorgtotal_id ON SaleOrgTotal (SOT_ID);
