/*
 * Builds the common frame of the compose dialogs: a button row, a hidden caller field and an empty
 * body layout. A dialog fills body() and then calls finish(), which fixes the size, so widgets
 * added later get no extra room.
 */
#include "messaging/MessageDialog.h"

#include "ui/Named.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MessageDialog::MessageDialog(ComposeTarget* compose, const char* name, const QString& caption, int width, int height)
    : QDialog(compose->composeWindow()), m_compose(compose), m_size(width, height)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));
    sbOK = namedButton(this, "sbOK", QStringLiteral("선택완료"));
    sbOK->setToolTip(QStringLiteral("선택한 항목을 [메시지 등록]으로\r\n이동합니다."));
    edClient = named(new QLineEdit(this), "edClient");
    edClient->hide();
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(sbOK);
    top->addWidget(sbExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    m_body = new QVBoxLayout;
    root->addLayout(m_body, 1);
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);
}

void MessageDialog::finish()
{
    // The larger of declared size and layout need wins per side: 400x300 with a hint of 420x280
    // gives 420x300.
    resize(m_size.expandedTo(minimumSizeHint()));
    setFixedSize(size());
    WindowRegistry::fixedWindowFrame(this);
}
