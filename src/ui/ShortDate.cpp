/*
 * Keeps the one date format that date boxes and date texts share. install stores it, sets an event
 * filter on the application that formats each date box as it is polished, and reformats the boxes
 * that exist already.
 */
#include "ui/ShortDate.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QPointer>

namespace ShortDate {
namespace {
struct Setting {
    QString format = QStringLiteral("yyyy-MM-dd");
    QChar separator = QLatin1Char('-');
};

Setting& setting()
{
    static Setting s;
    return s;
}

// Every date box takes the format when it is first readied for showing.
class DateBoxes : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish)
            if (auto* box = qobject_cast<QDateEdit*>(watched))
                box->setDisplayFormat(setting().format);
        return false;
    }
};
}

void install(const QString& fmt, QChar sep)
{
    setting() = Setting{fmt, sep};
    if (!qApp)
        return;
    // The application owns the filter. A second install finds it still there and adds no other; if
    // the application has been destroyed, the pointer is null again.
    static QPointer<DateBoxes> filter;
    if (!filter) {
        filter = new DateBoxes(qApp);
        qApp->installEventFilter(filter);
    }
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QDateEdit*>(w))
            box->setDisplayFormat(fmt);
}

QString format()
{
    return setting().format;
}

QChar separator()
{
    return setting().separator;
}

QString text(const QDate& date)
{
    return date.toString(setting().format);
}
}
