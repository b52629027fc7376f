/*
 * Keeps one screen per name: a second add() under a name replaces the first, and an unknown name
 * finds nullptr.
 */
#include "master/CallerRegistry.h"

#include <QHash>
#include <QPointer>

namespace CallerRegistry {
namespace {
QHash<QString, QPointer<QObject>>& screens()
{
    static QHash<QString, QPointer<QObject>> s;
    return s;
}
}

void add(const QString& formVar, QObject* screen)
{
    screens().insert(formVar, screen);
}

QObject* find(const QString& formVar)
{
    return screens().value(formVar).data();
}
}
