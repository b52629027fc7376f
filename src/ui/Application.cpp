#include "ui/Application.h"
#include "ui/Messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QvlApplication::ExceptionHandler& handler()
{
    static QvlApplication::ExceptionHandler h;
    return h;
}
}

QvlApplication::QvlApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
