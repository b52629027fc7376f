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
    // the translations installed with Qt and the few they lack; the pickers are
    // Qt's own (a system picker would speak the system's language), and dates
    // are written the Korean way. False when Qt's translations are not installed.
    static bool installKoreanTranslations();

    // Hints (tooltips) in their own colours, black on light yellow, whatever
    // the widget they belong to paints behind itself (a transparent label over a
    // button made them black boxes).
    static void installToolTips();

    // Text boxes that take no typing drawn in the window's grey, whenever they
    // become read-only; the white of a typed box again when they no longer are.
    static void installReadOnlyLook();
};
