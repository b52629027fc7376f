-- Per-customer price options and the names of the ten special sale prices.
-- Statements end with ';' at the end of a line.

-- The unit price a sales document proposes for a product and customer:
-- '00' basic price, '99' last price, '01'..'10' special price 1 to 10.
-- One row per customer and product; saves match on the key.
CREATE TABLE ProdPrice (
  cust_pk   VARCHAR(20) NOT NULL,
  pd_pk     VARCHAR(20) NOT NULL,
  prc_type  VARCHAR(2),
  CONSTRAINT pk_ProdPrice PRIMARY KEY (cust_pk, pd_pk)
);

-- The purchase side: '00' basic purchase price, '99' last purchase price.
CREATE TABLE ProdPrice2 (
  cust_pk   VARCHAR(20) NOT NULL,
  pd_pk     VARCHAR(20) NOT NULL,
  prc_type  VARCHAR(2),
  CONSTRAINT pk_ProdPrice2 PRIMARY KEY (cust_pk, pd_pk)
);

-- Shipped with the database; the program only reads them.
CREATE TABLE ProdPriceName (
  PriceCode  VARCHAR(2) NOT NULL PRIMARY KEY,
  PriceName  VARCHAR(30)
);
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('01', '도매가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('02', '소매가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('03', '대리점가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('04', '회원가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('05', '우수고객가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('06', '현금가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('07', '행사가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('08', '특판가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('09', '온라인가');
INSERT INTO ProdPriceName (PriceCode, PriceName) VALUES ('10', '직원가');
