#pragma once
#include <QStringList>

class QLineEdit;
class QWidget;

// Texts loaded into boxes too narrow for them show their beginning, the way a
// form is read: every line edit under root gets its cursor at the start.
void showTextStarts(QWidget* root);
// The box is at least as wide as the widest of the texts.
void fitWidthTo(QLineEdit* box, const QStringList& texts);
