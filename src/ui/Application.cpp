#include "ui/Application.h"
#include "ui/Messages.h"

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

bool QvlApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return true;
    }
}
