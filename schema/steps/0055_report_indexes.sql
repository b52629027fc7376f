-- The status reports and price histories read lines by period in statement
-- order, by product group, department and employee with the date, and the
-- price logs by product and date.
CREATE INDEX ix_transsale2_date_pk ON TransSale2 (ts_date, ts_pk);
CREATE INDEX ix_transpurc2_date_pk ON TransPurc2 (ts_date, ts_pk);
CREATE INDEX ix_transsale2_org_date ON TransSale2 (pdo_org_pk, ts_date);
CREATE INDEX ix_transpurc2_org_date ON TransPurc2 (pdo_org_pk, ts_date);
CREATE INDEX ix_transsale2_emo_date ON TransSale2 (emo_pk, ts_date);
CREATE INDEX ix_transsale2_emp_date ON TransSale2 (emp_pk, ts_date);
CREATE INDEX ix_cpo_log_pd_date ON CPO_Log (pd_pk, cp_date);
CREATE INDEX ix_cpi_log_pd_date ON CPI_Log (pd_pk, cp_date);
