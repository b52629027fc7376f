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
-- Two PCs adding "u5" and "U5" at once both pass the check before the insert.
CREATE UNIQUE INDEX ux_userdata_upper_id ON UserData COMPUTED BY (upper(ud_id));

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

-- Country codes (ISO 3166-1 alpha-3) with their Korean names.
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AFG', '아프가니스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ALA', '올란드 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ALB', '알바니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DZA', '알제리');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ASM', '아메리칸사모아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AND', '안도라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AGO', '앙골라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AIA', '앵귈라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ATA', '남극');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ATG', '앤티가 바부다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ARG', '아르헨티나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ARM', '아르메니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ABW', '아루바');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AUS', '호주');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AUT', '오스트리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('AZE', '아제르바이잔');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BHS', '바하마');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BHR', '바레인');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BGD', '방글라데시');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BRB', '바베이도스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BLR', '벨라루스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BEL', '벨기에');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BLZ', '벨리즈');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BEN', '베냉');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BMU', '버뮤다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BTN', '부탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BOL', '볼리비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BES', '보네르, 신트외스타티우스, 사바');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BIH', '보스니아 헤르체고비나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BWA', '보츠와나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BVT', '부베 섬');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BRA', '브라질');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IOT', '영국령 인도양 지역');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BRN', '브루나이');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BGR', '불가리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BFA', '부르키나파소');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BDI', '부룬디');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CPV', '카보베르데');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KHM', '캄보디아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CMR', '카메룬');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CAN', '캐나다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CYM', '케이맨 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CAF', '중앙아프리카 공화국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TCD', '차드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CHL', '칠레');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CHN', '중국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CXR', '크리스마스 섬');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CCK', '코코스 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('COL', '콜롬비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('COM', '코모로');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('COG', '콩고');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('COD', '콩고 민주 공화국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('COK', '쿡 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CRI', '코스타리카');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CIV', '코트디부아르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HRV', '크로아티아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CUB', '쿠바');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CUW', '퀴라소');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CYP', '키프로스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CZE', '체코');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DNK', '덴마크');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DJI', '지부티');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DMA', '도미니카 연방');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DOM', '도미니카 공화국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ECU', '에콰도르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('EGY', '이집트');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SLV', '엘살바도르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GNQ', '적도 기니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ERI', '에리트레아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('EST', '에스토니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SWZ', '에스와티니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ETH', '에티오피아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FLK', '포클랜드 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FRO', '페로 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FJI', '피지');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FIN', '핀란드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FRA', '프랑스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GUF', '프랑스령 기아나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PYF', '프랑스령 폴리네시아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ATF', '프랑스령 남방 및 남극 지역');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GAB', '가봉');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GMB', '감비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GEO', '조지아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('DEU', '독일');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GHA', '가나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GIB', '지브롤터');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GRC', '그리스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GRL', '그린란드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GRD', '그레나다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GLP', '과들루프');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GUM', '괌');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GTM', '과테말라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GGY', '건지');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GIN', '기니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GNB', '기니비사우');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GUY', '가이아나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HTI', '아이티');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HMD', '허드 맥도널드 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VAT', '바티칸 시국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HND', '온두라스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HKG', '홍콩');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('HUN', '헝가리');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ISL', '아이슬란드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IND', '인도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IDN', '인도네시아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IRN', '이란');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IRQ', '이라크');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IRL', '아일랜드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('IMN', '맨 섬');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ISR', '이스라엘');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ITA', '이탈리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('JAM', '자메이카');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('JPN', '일본');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('JEY', '저지');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('JOR', '요르단');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KAZ', '카자흐스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KEN', '케냐');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KIR', '키리바시');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PRK', '북한');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KOR', '대한민국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KWT', '쿠웨이트');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KGZ', '키르기스스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LAO', '라오스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LVA', '라트비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LBN', '레바논');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LSO', '레소토');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LBR', '라이베리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LBY', '리비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LIE', '리히텐슈타인');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LTU', '리투아니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LUX', '룩셈부르크');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MAC', '마카오');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MDG', '마다가스카르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MWI', '말라위');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MYS', '말레이시아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MDV', '몰디브');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MLI', '말리');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MLT', '몰타');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MHL', '마셜 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MTQ', '마르티니크');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MRT', '모리타니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MUS', '모리셔스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MYT', '마요트');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MEX', '멕시코');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('FSM', '미크로네시아 연방');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MDA', '몰도바');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MCO', '모나코');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MNG', '몽골');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MNE', '몬테네그로');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MSR', '몬트세랫');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MAR', '모로코');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MOZ', '모잠비크');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MMR', '미얀마');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NAM', '나미비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NRU', '나우루');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NPL', '네팔');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NLD', '네덜란드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NCL', '누벨칼레도니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NZL', '뉴질랜드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NIC', '니카라과');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NER', '니제르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NGA', '나이지리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NIU', '니우에');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NFK', '노퍽 섬');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MKD', '북마케도니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MNP', '북마리아나 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('NOR', '노르웨이');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('OMN', '오만');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PAK', '파키스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PLW', '팔라우');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PSE', '팔레스타인');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PAN', '파나마');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PNG', '파푸아뉴기니');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PRY', '파라과이');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PER', '페루');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PHL', '필리핀');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PCN', '핏케언 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('POL', '폴란드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PRT', '포르투갈');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('PRI', '푸에르토리코');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('QAT', '카타르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('REU', '레위니옹');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ROU', '루마니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('RUS', '러시아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('RWA', '르완다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('BLM', '생바르텔레미');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SHN', '세인트헬레나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('KNA', '세인트키츠 네비스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LCA', '세인트루시아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('MAF', '생마르탱');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SPM', '생피에르 미클롱');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VCT', '세인트빈센트 그레나딘');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('WSM', '사모아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SMR', '산마리노');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('STP', '상투메 프린시페');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SAU', '사우디아라비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SEN', '세네갈');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SRB', '세르비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SYC', '세이셸');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SLE', '시에라리온');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SGP', '싱가포르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SXM', '신트마르턴');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SVK', '슬로바키아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SVN', '슬로베니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SLB', '솔로몬 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SOM', '소말리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ZAF', '남아프리카 공화국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SGS', '사우스조지아 사우스샌드위치 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SSD', '남수단');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ESP', '스페인');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('LKA', '스리랑카');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SDN', '수단');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SUR', '수리남');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SJM', '스발바르 얀마옌');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SWE', '스웨덴');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('CHE', '스위스');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('SYR', '시리아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TWN', '대만');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TJK', '타지키스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TZA', '탄자니아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('THA', '태국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TLS', '동티모르');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TGO', '토고');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TKL', '토켈라우');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TON', '통가');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TTO', '트리니다드 토바고');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TUN', '튀니지');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TUR', '튀르키예');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TKM', '투르크메니스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TCA', '터크스 케이커스 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('TUV', '투발루');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('UGA', '우간다');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('UKR', '우크라이나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ARE', '아랍에미리트');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('GBR', '영국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('USA', '미국');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('UMI', '미국령 군소 제도');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('URY', '우루과이');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('UZB', '우즈베키스탄');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VUT', '바누아투');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VEN', '베네수엘라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VNM', '베트남');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VGB', '영국령 버진아일랜드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('VIR', '미국령 버진아일랜드');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('WLF', '왈리스 푸투나');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ESH', '서사하라');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('YEM', '예멘');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ZMB', '잠비아');
INSERT INTO CountryCode (cc_alpha3, cc_name) VALUES ('ZWE', '짐바브웨');

-- Stay-status codes of foreign employees.
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('A-1', '외교');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('A-2', '공무');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('A-3', '협정');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('B-1', '사증면제');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('B-2', '관광통과');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('C-1', '일시취재');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('C-3', '단기방문');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('C-4', '단기취업');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-1', '문화예술');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-2', '유학');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-3', '기술연수');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-4', '일반연수');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-5', '취재');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-6', '종교');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-7', '주재');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-8', '기업투자');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-9', '무역경영');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('D-10', '구직');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-1', '교수');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-2', '회화지도');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-3', '연구');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-4', '기술지도');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-5', '전문직업');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-6', '예술흥행');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-7', '특정활동');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-8', '계절근로');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-9', '비전문취업');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('E-10', '선원취업');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-1', '방문동거');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-2', '거주');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-3', '동반');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-4', '재외동포');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-5', '영주');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('F-6', '결혼이민');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('G-1', '기타');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('H-1', '관광취업');
INSERT INTO Emp_StayStatus (ess_code, ess_name) VALUES ('H-2', '방문취업');
