#include "ui/Application.h"
#include "ui/Messages.h"
#include "platform/Module.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QHash>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QTreeView>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace {
// Texts of Qt's file pickers that Qt's Korean translation leaves in English.
class KoreanSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        static const QHash<QString, QString> texts{
            {QStringLiteral("QAbstractFileIconProvider|Folder"), QStringLiteral("폴더")},
            {QStringLiteral("QAbstractFileIconProvider|Drive"), QStringLiteral("드라이브")},
            {QStringLiteral("QAbstractFileIconProvider|File"), QStringLiteral("파일")},
            {QStringLiteral("QAbstractFileIconProvider|%1 File"), QStringLiteral("%1 파일")},
            {QStringLiteral("QFileDialog|Date Modified"), QStringLiteral("수정한 날짜")},
        };
        return texts.value(QLatin1String(context) + QLatin1Char('|') + QLatin1String(source));
    }
};

// Shows a widget's hint itself, tied to the nearest widget that carries no
// style sheet of its own or from above: the hint's label would take such a sheet
// (a transparent background) as its own.
class ToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->toolTip().isEmpty())
            return false;
        QWidget* anchor = w;
        for (QWidget* p = w; p; p = p->parentWidget())
            if (!p->styleSheet().isEmpty())
                anchor = p->parentWidget();
        if (anchor == w)
            return false;
        auto* help = static_cast<QHelpEvent*>(e);
        if (anchor)
            QToolTip::showText(help->globalPos(), w->toolTip(), anchor, QRect(w->mapTo(anchor, QPoint(0, 0)), w->size()));
        else
            QToolTip::showText(help->globalPos(), w->toolTip());
        return true;
    }
};

// Qt's file pickers open at a size where the archives' dated names, their sizes
// and types are cut to a few letters: each opens large enough for them, the
// name taking what the other columns leave.
class FileDialogs : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto* d = qobject_cast<QFileDialog*>(watched);
        if (!d || d->property("qvlSized").toBool())
            return false;
        d->setProperty("qvlSized", true);
        const QRect room = (d->screen() ? d->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        const QSize size(std::min(std::max(d->width(), 900), room.width() * 9 / 10),
                         std::min(std::max(d->height(), 540), room.height() * 9 / 10));
        d->resize(size);
        const QWidget* over = d->parentWidget() ? d->parentWidget()->window() : nullptr;
        const QPoint centre = over ? over->geometry().center() : room.center();
        d->move(std::clamp(centre.x() - size.width() / 2, room.left(), room.right() - size.width()),
                std::clamp(centre.y() - size.height() / 2, room.top(), room.bottom() - size.height()));
        if (auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* h = tree->header();
            h->setStretchLastSection(false);
            for (int i = 1; i < h->count(); ++i)
                h->setSectionResizeMode(i, QHeaderView::ResizeToContents);
            h->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        // The places beside it ("컴퓨터", the home folder) whole, once their
        // items know their size.
        if (auto* side = d->findChild<QListView*>(QStringLiteral("sidebar")))
            QTimer::singleShot(0, side, [side, most = size.width() / 4] {
                side->setMinimumWidth(std::min(side->sizeHintForColumn(0) + 2 * side->frameWidth() + 8, most));
            });
        return false;
    }
};

// A box that takes no typing is drawn in the window's grey, as Windows draws
// one, so that nobody types into it and loses the keys; a list's own text and
// a number box's keep their look, since they change by their arrows.
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Polish && e->type() != QEvent::ReadOnlyChange)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || qobject_cast<QComboBox*>(box->parentWidget()) || qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
            return false;
        const bool grey = box->isReadOnly();
        if (box->property(kGrey).toBool() == grey)
            return false;
        QPalette p = box->palette();
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            const char* kept = g == QPalette::Active ? kActiveBase : kInactiveBase;
            if (grey) {
                box->setProperty(kept, p.brush(g, QPalette::Base));
                p.setBrush(g, QPalette::Base, p.brush(g, QPalette::Window));
            } else {
                p.setBrush(g, QPalette::Base, box->property(kept).value<QBrush>());
            }
        }
        box->setProperty(kGrey, grey);
        box->setPalette(p);
        return false;
    }

private:
    static constexpr const char* kGrey = "qvlReadOnlyLook";
    static constexpr const char* kActiveBase = "qvlActiveBase";
    static constexpr const char* kInactiveBase = "qvlInactiveBase";
};

QvlApplication::ExceptionHandler& handler()
{
    static QvlApplication::ExceptionHandler h;
    return h;
}
}

namespace {
// Dates the system writes for Qt (the file pickers' date column) are Korean;
// read by Qt when the application object is made.
int& koreanDates(int& argc)
{
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "ko_KR.UTF-8");
    return argc;
}
}

QvlApplication::QvlApplication(int& argc, char** argv) : QApplication(koreanDates(argc), argv)
{
    installToolTips();
    installReadOnlyLook();
    // A module that cannot be loaded where no screen would say so (the network module).
    Module::setNotice([](const QString& message) { Msg::show(message); });
}

void QvlApplication::installToolTips()
{
    if (!qApp)
        return;
    static QPointer<ToolTips> filter;
    if (filter)
        return;
    filter = new ToolTips(qApp);
    qApp->installEventFilter(filter);
    qApp->installEventFilter(new FileDialogs(qApp));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    tips.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    tips.setColor(QPalette::WindowText, Qt::black);
    QToolTip::setPalette(tips);
}

void QvlApplication::installReadOnlyLook()
{
    static QPointer<ReadOnlyLook> filter;
    if (qApp && !filter) {
        filter = new ReadOnlyLook(qApp);
        qApp->installEventFilter(filter);
    }
}

void QvlApplication::setExceptionHandler(ExceptionHandler h)
{
    handler() = std::move(h);
}

void QvlApplication::handleException(std::exception_ptr e)
{
    if (handler()) {
        handler()(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Msg::error(QString::fromStdString(ex.what()));
    } catch (...) {
        Msg::error(QStringLiteral("알 수 없는 오류가 발생했습니다."));
    }
}

bool QvlApplication::installKoreanTranslations()
{
    if (!qApp)
        return false;
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Searched before Qt's own (the last installed is asked first).
    QCoreApplication::installTranslator(new KoreanSupplement(qApp));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    installed = t;
    return true;
}

bool QvlApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return true;
    }
}
