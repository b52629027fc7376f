-- Reference database: the right names offered for granting.

CREATE TABLE MenuList (
  ml_name   VARCHAR(40) NOT NULL PRIMARY KEY,
  ml_info   VARCHAR(100),
  ml_use    VARCHAR(1),
  ml_order  VARCHAR(3)
);

INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmHQ', '회사정보', '1', '001');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmEmp', '사원정보', '1', '002');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmProd', '상품정보', '1', '003');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmCust', '거래처정보', '1', '004');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPurcOrder', '발주서', '1', '005');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTransPurc', '매입 거래명세서', '1', '006');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxPurc', '매입 세금계산서', '1', '007');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxFreePurc', '매입 계산서', '1', '008');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmProdPriceCust2', '거래처별 구매단가 옵션 설정', '1', '009');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPriceRecordIn', '구매단가 변동이력 조회', '1', '010');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmEstim', '견적서', '1', '011');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTransSale', '매출 거래명세서', '1', '012');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxSale', '매출 세금계산서', '1', '013');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmSelectIssue', '매출 수정세금계산서', '1', '014');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxFreeSale', '매출 계산서', '1', '015');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmSelectIssueFree', '매출 수정계산서', '1', '016');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmProdPrice', '상품 판매단가표 조회', '1', '017');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmProdPriceCust', '거래처별 판매단가 옵션 설정', '1', '018');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPriceRecordOut', '판매단가 변동이력 조회', '1', '019');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmStockAdjustInitial', '상품재고 초기이월', '1', '020');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmStockAdjust', '상품재고 조정', '1', '021');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmStockList', '재고 조회', '1', '022');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmInventory', '재고수불장', '1', '023');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmCollectInitial', '수금정보 초기이월', '1', '024');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPayment', '지급금 관리', '1', '025');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportPayment', '미지급금 집계(기간별)', '1', '026');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportPaymentCust', '미지급금 집계(거래처별)', '1', '027');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmCollect', '수금 관리', '1', '028');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportCollect', '미수금 집계(기간별 집계)', '1', '029');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportCollectCust', '미수금 집계(거래처별 내역)', '1', '030');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportCollectOrg', '미수금 집계(영업주체별 집계)', '1', '031');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportCollectOrgList', '미수금 집계(영업주체별 내역)', '1', '032');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportPurcDate', '매입현황(기간별)', '1', '033');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportPurcCust', '매입현황(거래처별)', '1', '034');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportPurcProd', '매입현황(상품별)', '1', '035');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportSaleDate', '매출현황(기간별)', '1', '036');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportSaleCust', '매출현황(거래처별)', '1', '037');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportSaleProd', '매출현황(상품별)', '1', '038');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportSaleOrg', '매출현황(영업주체별)', '1', '039');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmReportProfit', '매출이익 조회', '1', '040');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmLedger', '거래처원장 (매출)', '1', '041');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxInvoiceTable', '세금계산서 합계표', '1', '042');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmTaxFInvoiceTable', '계산서 합계표', '1', '043');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPayBookItem', '급여/공제항목 관리', '1', '044');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPayBookSet', '사원별 급여계산 기초자료', '1', '045');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPayBook', '급여명세서', '1', '046');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmPayBookReport', '급여대장', '1', '047');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmSendMsgAdd', '문자전송', '1', '048');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmSendMsg', '문자전송 결과', '1', '049');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmUserOption', '사용자 설정', '1', '050');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmUserAccount', '사용자 계정 및 사용권한 설정', '1', '051');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmFindPrinter', '프린터 설정', '1', '052');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmUserPageOption', '전산용지 설정', '1', '053');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmDataBackup', '데이터 백업 및 복원', '1', '054');
INSERT INTO MenuList (ml_name, ml_info, ml_use, ml_order) VALUES ('frmQVInfo', '제품 정보', '1', '055');
