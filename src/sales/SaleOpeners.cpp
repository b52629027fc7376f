/*
 * Opens a sales statement screen by its registered name and writes the key into its edPK; a screen
 * without that field still opens, and nullptr means none was opened.
 */
#include "sales/SaleOpeners.h"

#include "shell/ScreenRegistry.h"

#include <QLineEdit>
#include <QWidget>

namespace {
QWidget* openWithKey(const char* screen, const QString& key)
{
    QWidget* w = ScreenRegistry::open(QLatin1String(screen));
    if (!w)
        return nullptr;
    if (auto* pk = w->findChild<QLineEdit*>(QStringLiteral("edPK")))
        pk->setText(key);
    return w;
}
}

QWidget* openTransSaleEdit(const QString& key)
{
    return openWithKey("frmTransSaleEdit", key);
}

QWidget* openTransSaleView(const QString& key)
{
    return openWithKey("frmTransSaleView", key);
}
