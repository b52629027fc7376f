-- The issuance right among the rights offered for granting.
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxDoc', '전자세금계산서 전송', '1', '056');
