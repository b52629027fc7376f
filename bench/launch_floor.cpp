// The floor of the program's launch: a plain Qt Widgets process doing what the
// start-up must do before the sign-in is seen, and nothing else. The splash (a
// picture-sized label and the notice, centred, painted at once), the same busy
// loop behind it, then the main window: a multiple-document area, the full main
// menu (the same menus, items and separators), the status bar with its date
// panel and the never-shown panel of session fields; the sign-in form as a child
// window in the middle; the window shown maximised under the caption "floor : (상호)".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* volatile g_text = nullptr;

QFont face(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QWidget* splash()
{
    auto* w = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    w->setFixedSize(400, 151);
    auto* picture = new QLabel(QStringLiteral("쿼비아"), w);
    picture->setFixedSize(400, 150);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFont(face(40, true));
    auto* notice = new QLabel(QStringLiteral("이 프로그램은 저작권법의 보호를 받습니다."), w);
    notice->setFont(face(13));
    notice->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    notice->setGeometry(0, 130, 400, 20);
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - w->rect().center());
    return w;
}

// The main menu's shape: a menu's caption, then its items ("-" a separator,
// ">" opens an inner menu, "<" closes it).
const char* const kMenus[][26] = {
    {"기본정보", "회사정보", "사원정보", "상품정보", "거래처정보"},
    {"매입자료", "발주서", "매입 거래명세서", "-", "매입 세금계산서", "-", "매입 계산서", "-", "거래처별 구매단가 옵션 설정",
     "구매단가 변동이력 조회"},
    {"매출자료", "견적서", "-", "매출 거래명세서", "-", "매출 세금계산서", "매출 수정세금계산서", "-", "매출 계산서",
     "매출 수정계산서", "-", "상품 판매단가표 조회", "거래처별 판매단가 옵션 설정", "판매단가 변동이력 조회"},
    {"재고관리", "상품재고 초기이월", "상품재고 조정", "-", "재고 조회", "재고수불장"},
    {"금전관리", "수금정보 초기이월", "-", "지급금 관리", ">미지급금 집계", "미지급금 집계(기간별)", "미지급금 집계(거래처별)", "<", "-",
     "수금 관리", ">미수금 집계", "미수금 집계(기간별 집계)", "미수금 집계(거래처별 내역)", "-", "미수금 집계(영업주체별 집계)",
     "미수금 집계(영업주체별 내역)", "<"},
    {"보고서", ">매입자료 조회", "매입현황(기간별)", "매입현황(거래처별)", "매입현황(상품별)", "<", "-", ">매출자료 조회",
     "매출현황(기간별)", "매출현황(거래처별)", "매출현황(상품별)", "매출현황(영업주체별)", "-", "매출이익 조회", "거래처원장 (매출)", "<",
     "-", "세금계산서 합계표", "계산서 합계표"},
    {"급여관리", "급여/공제항목 관리", "사원별 급여계산 기초자료", "급여명세서", "급여대장"},
    {"알림기능", "문자전송", "문자전송 결과"},
    {"환경설정", "사용자 설정", "사용자 계정 및 사용권한 설정", "-", "프린터 설정", "전산용지 설정", "-", "데이터 백업 및 복원"},
    {"도움말", "프로그램 공지", "알림 보기", "-", "제품 정보"},
};

void buildMenu(QMenuBar* bar)
{
    for (const auto& items : kMenus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(items[0]));
        QMenu* outer = nullptr;
        for (int i = 1; i < 26 && items[i]; ++i) {
            const QString item = QString::fromUtf8(items[i]);
            if (item == QLatin1String("-")) {
                menu->addSeparator();
            } else if (item.startsWith(QLatin1Char('>'))) {
                outer = menu;
                menu = menu->addMenu(item.mid(1));
            } else if (item == QLatin1String("<")) {
                menu = outer;
            } else {
                QObject::connect(menu->addAction(item), &QAction::triggered, [] {});
            }
        }
    }
    for (const char* item : {"업데이트", "1:1 문의하기", "사용팁 [Ctrl+T]"})
        bar->addAction(QString::fromUtf8(item));
}

// The never-shown fields of the session: 40 line boxes, 5 check boxes, 2 memos
// and 2 lists, as many as the main window holds.
QWidget* sessionFields(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    for (int i = 0; i < 40; ++i)
        layout->addWidget(new QLineEdit(panel));
    for (int i = 0; i < 5; ++i)
        layout->addWidget(new QCheckBox(panel));
    for (int i = 0; i < 2; ++i) {
        layout->addWidget(new QPlainTextEdit(panel));
        layout->addWidget(new QComboBox(panel));
    }
    panel->hide();
    return panel;
}

QWidget* signIn()
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("로그인"));
    w->setFixedSize(417, 339);
    auto* id = new QLineEdit(QStringLiteral("client1"), w);
    auto* pw = new QLineEdit(w);
    pw->setEchoMode(QLineEdit::Password);
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("[추가 PC용]"), w), 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("아이디"), w), 1, 0);
    g->addWidget(id, 1, 1);
    g->addWidget(new QCheckBox(QStringLiteral("저장"), w), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("비밀번호"), w), 2, 0);
    g->addWidget(pw, 2, 1);
    g->addWidget(new QLabel(w), 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("[서버 IP]"), w), 4, 0);
    g->addWidget(new QLineEdit(w), 4, 1);
    g->addWidget(new QToolButton(w), 4, 2);
    g->addWidget(new QLabel(QStringLiteral("[서버 폴더]"), w), 5, 0);
    g->addWidget(new QLineEdit(w), 5, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   * 서버 접속에 문제가 있으면, [?]를 클릭하십시오."), w), 6, 0, 1, 3);
    auto* hint = new QLabel(QStringLiteral("* 처음 설치한 계정의 비밀번호는 설치 안내서(README)에 있습니다."), w);
    hint->setWordWrap(true);
    g->addWidget(hint, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("확인"), w));
    buttons->addWidget(new QPushButton(QStringLiteral("취소"), w));
    g->addLayout(buttons, 8, 0, 1, 3);
    return w;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(face(16));
    QWidget* s = splash();
    s->show();
    s->repaint();
    QApplication::processEvents();
    for (int counter = 0; counter != 30000001; ++counter)
        g_text = "Ready";

    QMainWindow main;
    auto* mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.setWindowTitle(QStringLiteral("floor : (상호)"));
    sessionFields(&main);
    buildMenu(main.menuBar());
    main.statusBar()->addWidget(new QLabel(QStringLiteral(" 날짜 :"), main.statusBar()));
    delete s;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    QMdiSubWindow* sub = mdi->addSubWindow(signIn());
    sub->show();
    main.showMaximized();
    const QRect area = mdi->viewport()->rect();
    sub->move((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2);
    return QApplication::exec();
}
