-- Application shell: accounts, rights, user log, company, warehouses, settings.
-- Statements end with ';' at the end of a line.

CREATE TABLE UserData (
  ud_pk     VARCHAR(20) NOT NULL PRIMARY KEY,
  ud_id     VARCHAR(30) NOT NULL,
  ud_pw     VARCHAR(128),
  ud_hp     VARCHAR(30),
  ud_email  VARCHAR(100),
  ud_memo   VARCHAR(200),
  ud_class  VARCHAR(1)
);
CREATE INDEX ix_userdata_id ON UserData (ud_id);

CREATE TABLE UserMenu (
  ud_pk    VARCHAR(20) NOT NULL,
  ud_id    VARCHAR(30),
  ml_name  VARCHAR(40) NOT NULL
);
CREATE INDEX ix_usermenu_pk ON UserMenu (ud_pk, ml_name);

CREATE TABLE UserLog (
  log_pk        VARCHAR(17) NOT NULL,
  log_date      VARCHAR(10),
  home_id       VARCHAR(50),
  user_id       VARCHAR(30),
  user_type     VARCHAR(1),
  user_pip      VARCHAR(40),
  user_ip       VARCHAR(40),
  log_form      VARCHAR(40),
  log_event     VARCHAR(40),
  log_eventobj  VARCHAR(40)
);
CREATE INDEX ix_userlog_pk ON UserLog (log_pk);

CREATE TABLE hq1 (
  hq_pk       VARCHAR(20) NOT NULL PRIMARY KEY,
  hq_cname    VARCHAR(200),
  hq_ein      VARCHAR(12),
  hq_ein2     VARCHAR(4),
  hq_crn      VARCHAR(14),
  hq_ceo      VARCHAR(100),
  hq_ssn      VARCHAR(14),
  hq_addr     VARCHAR(100),
  hq_biz      VARCHAR(100),
  hq_bcat     VARCHAR(100),
  hq_pn       VARCHAR(30),
  hq_fax      VARCHAR(30),
  hq_memo     VARCHAR(40),
  hq_rate     VARCHAR(10),
  hq_cp_org   VARCHAR(40),
  hq_cp_name  VARCHAR(30),
  hq_cp_pn    VARCHAR(20),
  hq_cp_mail  VARCHAR(40),
  hq_sms      VARCHAR(1)
);

CREATE TABLE hq2 (
  hq_pk     VARCHAR(20),
  hq2_pk    VARCHAR(20) NOT NULL PRIMARY KEY,
  hq2_name  VARCHAR(30),
  hq2_emp   VARCHAR(30),
  hq2_pn    VARCHAR(20),
  hq2_addr  VARCHAR(100),
  hq2_memo  VARCHAR(40),
  hq2_ord   VARCHAR(2)
);
CREATE INDEX ix_hq2_name ON hq2 (hq2_name);

CREATE TABLE uo_server (
  uo_ip    VARCHAR(40),
  uo_path  VARCHAR(100)
);

CREATE TABLE uo_site (
  uo_id  VARCHAR(50),
  uo_pw  VARCHAR(50)
);

CREATE TABLE uo_stamp (
  UD_PK       VARCHAR(20) NOT NULL,
  UO_StampEs  VARCHAR(255),
  UO_StampTs  VARCHAR(255),
  UO_StampTa  VARCHAR(255)
);
CREATE INDEX ix_uo_stamp_ud ON uo_stamp (UD_PK);

CREATE TABLE UO_TEXT (
  UD_PK          VARCHAR(20) NOT NULL,
  UO_TextEs1     VARCHAR(100),
  UO_TextEs2     VARCHAR(100),
  UO_TextEs3     VARCHAR(100),
  UO_TextEs4     VARCHAR(100),
  UO_TextPo1     VARCHAR(100),
  UO_TextPo2     VARCHAR(100),
  UO_TextPo3     VARCHAR(100),
  UO_TextPo4     VARCHAR(100),
  UO_TextTs1     VARCHAR(100),
  UO_TextTs2     VARCHAR(100),
  UO_TextTa      VARCHAR(100),
  UO_TextTf      VARCHAR(100),
  UO_PRT_REC     VARCHAR(1),
  UO_PRT_PRC     VARCHAR(1),
  UO_TextGlobal  VARCHAR(1)
);
CREATE INDEX ix_uo_text_ud ON UO_TEXT (UD_PK);

CREATE TABLE UO_PAPER (
  UD_PK       VARCHAR(20),
  UO_TAS_USE  VARCHAR(1),
  UO_TAS_L    VARCHAR(10),
  UO_TAS_T    VARCHAR(10),
  UO_TFS_USE  VARCHAR(1),
  UO_TFS_L    VARCHAR(10),
  UO_TFS_T    VARCHAR(10),
  UO_TRS_USE  VARCHAR(1),
  UO_TRS_L    VARCHAR(10),
  UO_TRS_T    VARCHAR(10)
);
CREATE INDEX ix_uo_paper_ud ON UO_PAPER (UD_PK);

CREATE TABLE CountryCode (
  cc_alpha3  VARCHAR(3) NOT NULL PRIMARY KEY,
  cc_name    VARCHAR(100)
);

CREATE TABLE Emp_StayStatus (
  ess_code  VARCHAR(10) NOT NULL PRIMARY KEY,
  ess_name  VARCHAR(100)
);
