-- Electronic issuance has a right of its own: the accounts that already work the
-- sales tax invoices keep issuing them.
INSERT INTO UserMenu (ud_pk, ud_id, ml_name)
  SELECT DISTINCT u.ud_pk, u.ud_id, 'frmTaxDoc' FROM UserMenu u
  WHERE u.ml_name IN ('frmTaxSale', 'frmTaxFreeSale')
    AND NOT EXISTS (SELECT 1 FROM UserMenu x WHERE x.ud_pk = u.ud_pk AND x.ml_name = 'frmTaxDoc');
