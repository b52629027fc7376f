#pragma once
#include <QApplication>
#include <exception>
#include <functional>

// The application object: every exception that escapes an event handler lands in
// one handler (the main window's) instead of ending the program.
class QvlApplication : public QApplication {
public:
    QvlApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    using ExceptionHandler = std::function<void(std::exception_ptr)>;
    static void setExceptionHandler(ExceptionHandler h);
    // Hands an exception caught elsewhere (a queued call) to the handler.
    static void handleException(std::exception_ptr e);

    // Qt's own texts (file and folder pickers, message-box buttons) in Korean, from
    // the translations installed with Qt; false when they are not installed.
    static bool installKoreanTranslations();
};
