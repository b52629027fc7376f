-- Text messages sent from the program: one row per send that reached at least
-- one recipient, one row per recipient the service accepted, and the number
-- accepted per send day, kept apart from the history so that a send whose
-- history could not be stored still counts against the daily limit.
CREATE TABLE SendMsg1 (
  SM_PK     VARCHAR(17) NOT NULL PRIMARY KEY,
  SM_USER   VARCHAR(30),
  SM_DATE   VARCHAR(10),
  SM_TIME   VARCHAR(8),
  SM_TYPE   VARCHAR(3),
  SM_MSG    VARCHAR(2000),
  SM_PHONE  VARCHAR(20),
  SM_COUNT  INTEGER
);
CREATE INDEX ix_sendmsg1_date ON SendMsg1 (SM_DATE, SM_TIME, SM_PK);

CREATE TABLE SendMsg2 (
  SM_PK        VARCHAR(17) NOT NULL,
  SM_ORD       VARCHAR(5) NOT NULL,
  SM_CUSTNAME  VARCHAR(200),
  SM_CPNAME    VARCHAR(100),
  SM_CPHP      VARCHAR(40),
  CONSTRAINT pk_sendmsg2 PRIMARY KEY (SM_PK, SM_ORD)
);

CREATE TABLE SendMsgDay (
  SD_DATE   VARCHAR(10) NOT NULL PRIMARY KEY,
  SD_COUNT  INTEGER NOT NULL
);
