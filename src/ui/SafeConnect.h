#pragma once
#include "ui/Application.h"

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// An exception that leaves a slot is undefined in Qt. Screens connect their
// slots through onSignal: whatever escapes (a DbError above all) goes to the
// program's one error handler, which shows the database's text and reconnects
// after a lost connection (-902).
//
//   onSignal(sbOk, &QPushButton::clicked, this, [this] { sbOkClick(); });
//
// The slot may take the signal's arguments or none; it may be a member
// function of the receiver, which is then the context.

// Runs f and hands anything it throws to the error handler; false when it threw.
template <class F>
bool runGuarded(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        QvlApplication::handleException(std::current_exception());
        return false;
    }
}

template <class Sender, class Signal, class Slot>
QMetaObject::Connection onSignal(Sender* sender, Signal signal, const QObject* context, Slot slot)
{
    return QObject::connect(sender, signal, context, [slot = std::move(slot)](auto&&... args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<Slot&, decltype(args)...>)
                slot(std::forward<decltype(args)>(args)...);
            else
                slot();
        });
    });
}

template <class Sender, class Signal, class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
QMetaObject::Connection onSignal(Sender* sender, Signal signal, Receiver* receiver, Method method)
{
    return onSignal(sender, signal, static_cast<const QObject*>(receiver), [receiver, method](auto&&... args) {
        if constexpr (std::is_invocable_v<Method, Receiver*, decltype(args)...>)
            std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
        else
            std::invoke(method, receiver);
    });
}
