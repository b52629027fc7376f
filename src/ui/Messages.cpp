#include "ui/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QAbstractButton>
#include <algorithm>

namespace Msg {
namespace {
Handler& handler()
{
    static Handler h;
    return h;
}

bool g_unattended = false;

QMessageBox::Icon iconOf(Kind k)
{
    switch (k) {
    case Kind::Information: return QMessageBox::Information;
    case Kind::Warning: return QMessageBox::Warning;
    case Kind::Error: return QMessageBox::Critical;
    case Kind::Confirmation: return QMessageBox::Question;
    case Kind::Plain:
    case Kind::Note: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(Buttons b)
{
    switch (b) {
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}
}

void setUnattended(bool on)
{
    g_unattended = on;
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

QString programTitle()
{
    return QStringLiteral("쿼비아");
}

Result dialog(const Request& r)
{
    if (handler())
        return handler()(r);
    if (g_unattended) {
        qWarning("%s", qUtf8Printable(QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        switch (r.buttons) {
        case Buttons::Ok: return ResultOk;
        case Buttons::YesNo: return ResultNo;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel: return ResultCancel;
        }
    }
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(iconOf(r.kind), r.title.isEmpty() ? programTitle() : r.title, text,
                    buttonsOf(r.buttons), QApplication::activeWindow());
    // A message is not a window to resize: the window manager offers no maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QMessageBox::StandardButton yesNo[] = {QMessageBox::Yes, QMessageBox::No};
    for (int i = 0; i < std::min<int>(r.captions.size(), 2); ++i)
        if (QAbstractButton* b = box.button(yesNo[i]))
            b->setText(r.captions[i]);
    if (r.noByDefault)
        box.setDefaultButton(QMessageBox::No);
    if (r.colour.isValid()) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QFont f = label->font();
            f.setBold(true);
            f.setPointSize(11);
            label->setFont(f);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, r.colour);
            label->setPalette(p);
        }
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return ResultYes;
    case QMessageBox::No: return ResultNo;
    case QMessageBox::Cancel: return ResultCancel;
    default: return ResultOk;
    }
}

void show(const QString& text) { dialog({text, Kind::Plain, Buttons::Ok, {}}); }

void note(QWidget* field, const QString& text)
{
    if (handler() || g_unattended || !field) {
        dialog({text, Kind::Note, Buttons::Ok, {}});
        return;
    }
    // One note at a time, under the field, gone after a while or with its field.
    // It is drawn inside the field's own window, never as a window of its own:
    // the display hands a click to the topmost window under the pointer, and
    // under a window manager a separate note window took the click meant for the
    // box it covered, whatever it asked for. Inside the window the note is
    // passed over by every click and takes no keyboard focus.
    QWidget* window = field->window();
    static QPointer<QLabel> shown;
    if (shown && shown->parentWidget() != window)
        delete shown;
    if (!shown) {
        shown = new QLabel(window);
        shown->setObjectName(QStringLiteral("msgNote"));
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setForegroundRole(QPalette::ToolTipText);
        shown->setBackgroundRole(QPalette::ToolTipBase);
        shown->setPalette(QToolTip::palette());
        shown->setAutoFillBackground(true);
        shown->setMargin(4);
        shown->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* timer = new QTimer(shown);
        timer->setObjectName(QStringLiteral("msgNoteTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, shown, &QWidget::hide);
    }
    static QMetaObject::Connection withField;
    QObject::disconnect(withField);
    withField = QObject::connect(field, &QObject::destroyed, shown, &QWidget::hide);
    shown->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    shown->adjustSize();
    // Under the field, or over it when the window ends first; never past the window's edges.
    const QPoint fieldAt = field->mapTo(window, QPoint(0, 0));
    QPoint at(fieldAt.x(), fieldAt.y() + field->height() + 2);
    if (at.y() + shown->height() > window->height())
        at.setY(fieldAt.y() - shown->height() - 2);
    at.setX(std::max(0, std::min(at.x(), window->width() - shown->width())));
    at.setY(std::max(0, at.y()));
    shown->move(at);
    shown->show();
    shown->raise();
    if (auto* timer = shown->findChild<QTimer*>(QStringLiteral("msgNoteTimer")))
        timer->start(4000);
}
void showAll(const QStringList& texts)
{
    for (const QString& t : texts)
        show(t);
}
void info(const QString& text) { dialog({text, Kind::Information, Buttons::Ok, {}}); }
void warning(const QString& text) { dialog({text, Kind::Warning, Buttons::Ok, {}}); }
void error(const QString& text) { dialog({text, Kind::Error, Buttons::Ok, {}}); }

bool askYesNo(const QString& text, Kind kind, bool noByDefault)
{
    Request r{text, kind, Buttons::YesNo, {}};
    r.noByDefault = noByDefault;
    return dialog(r) == ResultYes;
}

}
